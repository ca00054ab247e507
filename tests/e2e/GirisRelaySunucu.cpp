// The server workstation's side of the login relay as a program of its own,
// for end-to-end tests:
//
//   girisrelay_sunucu <database password> [<staff row>...]
//
// The program folder is VANDREL_HOME. The main database "Data/VANDREL.FDB"
// is created with the current schema when missing; each staff row
// "BLPERKODU|ADI|SOYADI|TELEFONU|E_MAIL|USERNAME|USERPWD[|YETKILER]" (the
// rights separated by ",") is added to PERSONEL. The relay hands accepted
// staff the clients' database user of the settings file
// "Data/Ini/IstemciVeritabani.ini" (made when missing; the embedded engine
// has no users to make on a server). The relay then listens on a free port, which is printed as
// "PORT <n>" on a line of its own. The program ends when its standard input
// is closed.
#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "data/IstemciVtKullanicisi.h"
#include "data/MvKPassWordU.h"
#include "loginrelay/GirisRelayU.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "tests/support/TempProgram.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSocketNotifier>

#include <cstdio>
#include <exception>
#include <memory>
#include <unistd.h>

namespace {

void personelEkle(db::Database& vt, const QString& satir) {
    const QStringList a = satir.split(QChar('|'));
    if (a.size() != 7 && a.size() != 8)
        throw std::runtime_error("staff row needs 7 or 8 fields: " + satir.toStdString());
    db::Transaction tr(vt);
    db::Statement st(vt, &tr);
    st.prepare("INSERT INTO PERSONEL (BLPERKODU, ADI, SOYADI, TELEFONU, E_MAIL, USERNAME, USERPWD, YETKILER) "
               "VALUES (:K, :A, :S, :T, :E, :U, :P, :Y)");
    const char* adlar[] = {"K", "A", "S", "T", "E", "U", "P"};
    for (int i = 0; i < 7; ++i)
        st.setParam(QString::fromLatin1(adlar[i]), a[i]);
    st.setParam(QStringLiteral("Y"), a.size() == 8 ? a[7].split(QChar(',')).join(QStringLiteral("\r\n")) : QString());
    st.execute();
    tr.commit();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: girisrelay_sunucu <database password> [staff rows]\n");
        return 2;
    }
    db::onTerminationSignal([] { QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection); });

    int sonuc = 0;
    try {
        const QString dbYolu = DataDizini() + QStringLiteral("VANDREL.FDB");
        if (!QFileInfo::exists(dbYolu))
            testsupport::makeCurrentDatabase(dbYolu);

        auto dm = std::make_unique<TD_Genel>();
        D_Genel = dm.get();
        dm->Vandrel_DB.setParams(testsupport::embeddedParams(dbYolu));
        dm->Vandrel_DB.connect();
        for (int i = 2; i < args.size(); ++i)
            personelEkle(dm->Vandrel_DB, args[i]);

        TMvKPassword mv;
        mv.DatabaseSifresi = args[1];
        mv.VeritabaniYolu = DataDizini();
        TGirisRelay relay(mv);
        const TIstemciVtKullanicisi istemci = IstemciVtKullanicisiAyari(IstemciVtKullanicisiDosyasi(), true);
        relay.setIstemciVtKullanicisi(istemci.Adi, istemci.Sifre);
        relay.Baslat(0);
        std::printf("PORT %u\n", static_cast<unsigned>(relay.Port()));
        std::fflush(stdout);

        QSocketNotifier girdi(STDIN_FILENO, QSocketNotifier::Read);
        QObject::connect(&girdi, &QSocketNotifier::activated, &app, [&girdi] {
            char b[256];
            const ssize_t n = ::read(STDIN_FILENO, b, sizeof b);
            if (n <= 0) {
                girdi.setEnabled(false);
                QCoreApplication::quit();
            }
        });
        sonuc = app.exec();
        relay.Durdur();
        D_Genel = nullptr;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "girisrelay_sunucu: %s\n", e.what());
        D_Genel = nullptr;
        return 1;
    }
    return sonuc;
}
