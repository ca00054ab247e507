#pragma once
// The save dialog of the program's own look: overwriting asks, the file
// type's extension is added when the name has none.
#include <QString>

class QWidget;

namespace ui {

// The file the user chooses to save under, or an empty text when the
// dialog was cancelled. Suzgec is the dialog's type line, such as
// "PDF Dosyalari (*.pdf)"; Uzanti the extension added to a bare name.
QString KaydetmeDosyasiSor(QWidget* Ust, const QString& Baslik, const QString& Uzanti, const QString& Suzgec);

} // namespace ui
