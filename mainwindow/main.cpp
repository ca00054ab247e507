// Vandrel2: the car-park program.
#include "data/D_GenelU.h"
#include "platform/db/Database.h"
#include "mainwindow/AnaFormU.h"
#include "platform/sys/IoError.h"
#include "platform/sys/SingleInstance.h"

#include <QApplication>
#include <QScreen>
#include <QDebug>
#include <memory>

int main(int argc, char** argv) {
    // One instance per workstation; a second start ends without a word.
    // The lock stays held until the process ends.
    sys::SingleInstance tekKopya(QStringLiteral("VANDREL"));
    try {
        if (!tekKopya.tryLock())
            return 0;
    } catch (const sys::IoError& e) {
        qWarning().noquote() << e.what();
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(UygulamaBasligi));

    // "-sp": no splash window.
    [[maybe_unused]] const bool splashGoster =
        app.arguments().value(1).toLower() != QLatin1String("-sp");

    // A termination signal (log-out, shutdown) closes the program as the
    // user would, so the activity log and the database are closed properly.
    db::onTerminationSignal([] {
        QMetaObject::invokeMethod(qApp, [] { QApplication::closeAllWindows(); }, Qt::QueuedConnection);
    });

    auto dGenel = std::make_unique<TD_Genel>();
    D_Genel = dGenel.get();

    int sonuc = 0;
    {
        TAnaF anaF;
        // The start-up logs in through the login dialog.
        anaF.VeritabaniBaglan = [&anaF] {
            anaF.MvKPassword1.Execute();
            return D_Genel->Vandrel_DB.connected();
        };
        // Maximised also where no window manager does it.
        if (const QScreen* ekran = QGuiApplication::primaryScreen())
            anaF.setGeometry(ekran->availableGeometry());
        anaF.showMaximized();
        sonuc = app.exec();
    }
    D_Genel = nullptr;
    return sonuc;
}
