// The server workstation as a program of its own, for end-to-end tests:
//
//   sunucu_istasyonu [<staff row>...]
//
// It starts as the program does on the program folder VANDREL_HOME and logs
// in through its login dialog as the administrator ("SYSDBA" with the
// default administrator password) with "Program Server Olarak Çalışacak"
// ticked and relay port 0 (a free port). The login makes the main database
// "Data/VANDREL.FDB" when it is missing, opens it (through the Firebird
// server on 127.0.0.1 when VANDREL_ENGINE=server), brings it up to date and
// starts the login relay. Each staff row (see e2e::personelSatiri) is then
// added to PERSONEL through the program's own connection, and the program
// prints
//
//   HAZIR <relay port> <database name>
//
// on a line of its own. It closes its main window, as the user would, when
// its standard input is closed. Every message box is written to standard
// error and gets its default answer.
#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "mainwindow/AnaFormU.h"
#include "loginrelay/GirisRelayU.h"
#include "platform/ui/MessageService.h"
#include "tests/e2e/GirisSurucu.h"

#include <QApplication>
#include <QTcpServer>
#include <QSocketNotifier>

#include <cstdio>
#include <exception>
#include <memory>
#include <unistd.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    db::onTerminationSignal([] { QMetaObject::invokeMethod(qApp, [] { QApplication::closeAllWindows(); }); });

    ui::Messages::setResponder([](const ui::MessageRecord& r) {
        std::fprintf(stderr, "sunucu_istasyonu: box \"%s\": %s\n", qPrintable(r.caption), qPrintable(r.text));
        return r.defaultAnswer;
    });

    auto dGenel = std::make_unique<TD_Genel>();
    D_Genel = dGenel.get();
    int sonuc = 1;
    {
        TAnaF anaF;
        anaF.Baglanti.VeritabaniBaglan = [&] {
            // A relay port that is free now (the client reads it from the
            // line printed once the workstation is ready).
            QTcpServer bos;
            const QString relayPortu =
                bos.listen(QHostAddress::AnyIPv4, 0) ? QString::number(bos.serverPort()) : QStringLiteral("3055");
            bos.close();
            e2e::GirisSurucu giris(anaF.MvKPassword1, {QStringLiteral("SYSDBA"), TMvKPassword::VarsayilanYoneticiSifresi(),
                                                       true, QString(), relayPortu});
            anaF.MvKPassword1.Execute();
            if (!giris.kabul() || !D_Genel->Vandrel_DB.connected()) {
                std::fprintf(stderr, "sunucu_istasyonu: the login was not accepted\n");
                return false;
            }
            if (!anaF.GirisRelay->Dinliyor()) {
                std::fprintf(stderr, "sunucu_istasyonu: the login relay does not listen\n");
                return false;
            }
            try {
                for (int i = 1; i < args.size(); ++i)
                    e2e::personelEkle(D_Genel->Vandrel_DB, e2e::personelSatirindan(args[i]));
            } catch (const std::exception& e) {
                std::fprintf(stderr, "sunucu_istasyonu: %s\n", e.what());
                return false;
            }
            std::printf("HAZIR %u %s\n", unsigned(anaF.GirisRelay->Port()),
                        qPrintable(D_Genel->Vandrel_DB.params().database));
            std::fflush(stdout);
            sonuc = 0;
            return true;
        };

        QSocketNotifier girdi(STDIN_FILENO, QSocketNotifier::Read);
        QObject::connect(&girdi, &QSocketNotifier::activated, &anaF, [&girdi, &anaF] {
            char b[256];
            if (::read(STDIN_FILENO, b, sizeof b) <= 0) {
                girdi.setEnabled(false);
                anaF.close();
            }
        });

        anaF.showMaximized();
        app.exec();
    }
    D_Genel = nullptr;
    return sonuc;
}
