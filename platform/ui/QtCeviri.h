#pragma once
// Qt's own texts (the buttons and captions of the standard dialogs: save,
// open, colour, font, print, and the standard buttons) in Turkish, from the
// translation files of the system's Qt (Debian: qt6-translations-l10n).
class QCoreApplication;

namespace ui {

// Installs Qt's Turkish translations on the application; false when the
// files are not there (Qt's English texts stay).
bool QtCevirileriniYukle(QCoreApplication& Uygulama);

// Makes the breeze icon theme (Debian: breeze-icon-theme) the program's
// theme, so that menus, the tool bar and the standard buttons have their
// pictures; false when it is not installed (the desktop's theme stays).
bool IkonTemasiniKur();

} // namespace ui
