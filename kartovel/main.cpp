// Kartovel: the card-reader agent. One window with a tray icon; no
// single-instance guard and no command line.
#include "kartovel/MdvReader.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(TForm1::UygulamaBasligi));
    // The window hides to the tray; only a confirmed exit ends the program.
    QApplication::setQuitOnLastWindowClosed(false);
    TForm1 Form1;
    if (!Form1.Calisabilir())
        return 1;
    Form1.show();
    return app.exec();
}
