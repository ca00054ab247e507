#pragma once
// Qt's own texts (the buttons and captions of the standard dialogs: save,
// open, colour, font, print, and the standard buttons) in Turkish, from the
// translation files of the system's Qt (Debian: qt6-translations-l10n).
#include <QString>

class QCoreApplication;

namespace ui {

// Installs Qt's Turkish translations on the application; false when the
// files are not there (Qt's English texts stay).
bool QtCevirileriniYukle(QCoreApplication& Uygulama);

// The file dialogs of the program (Qt's own, not the desktop's) show the
// size, type and date columns in Turkish whatever the system's language:
// every such dialog gets a model in front of its file list when it is
// shown. Installed on the application by QtCevirileriniYukle.
void DosyaPencereleriniTurkceYap(QCoreApplication& Uygulama);
// The type a file list shows for a file or folder: "Klasör", or the
// extension and "Dosyası" ("PDF Dosyası"), "Dosya" without an extension.
QString DosyaTuruTurkce(const QString& DosyaAdi, bool Klasor);

// Makes the breeze icon theme (Debian: breeze-icon-theme) the program's
// theme, so that menus, the tool bar and the standard buttons have their
// pictures; false when it is not installed (the desktop's theme stays).
bool IkonTemasiniKur();

} // namespace ui
