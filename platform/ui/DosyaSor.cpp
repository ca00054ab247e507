/*
 * Asks for a file to save under through Qt's own save dialog rather than the desktop's, and
 * returns the first chosen path trimmed, or an empty text when cancelled or nothing was chosen.
 */
#include "platform/ui/DosyaSor.h"

#include <QFileDialog>

namespace ui {

QString KaydetmeDosyasiSor(QWidget* Ust, const QString& Baslik, const QString& Uzanti, const QString& Suzgec) {
    QFileDialog d(Ust, Baslik);
    d.setObjectName(QStringLiteral("SaveDialog1"));
    d.setOption(QFileDialog::DontUseNativeDialog);
    d.setAcceptMode(QFileDialog::AcceptSave);
    d.setFileMode(QFileDialog::AnyFile);
    d.setDefaultSuffix(Uzanti);
    d.setNameFilter(Suzgec);
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty())
        return {};
    return d.selectedFiles().first().trimmed();
}

} // namespace ui
