// A new period's cleanup of a main database with many movements (the
// archive through the services manager, then the movements emptied but the
// vehicles inside), beside a plain backup and restore of the same file
// through the services manager. Wall times in seconds with the work done:
// movements in the file, movements deleted, movements kept.
//
// Usage: bench_temizleme [--hareket N]
//   --hareket  movements in HAREKET (2000000), one in ten still inside
#include "platform/db/Database.h"
#include "platform/db/Services.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "records/datatools/VeriArsiviU.h"
#include "tests/support/TempDatabase.h"
#include "tests/support/TempProgram.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>

#include <cstdio>

namespace {

qint64 sayi(db::Database& Vt, const QString& Sql) {
    db::Transaction tr(Vt);
    db::Statement q(Vt, &tr);
    q.execute(Sql);
    const qint64 n = q.fetch() ? q.value(0).toLongLong() : 0;
    q.close();
    tr.commit();
    return n;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    qint64 adet = 2000000;
    const QStringList a = app.arguments();
    if (const auto i = a.indexOf("--hareket"); i > 0 && i + 1 < a.size())
        adet = a[i + 1].toLongLong();

    testsupport::TempDir dir;
    const QString data = dir.file("Data");
    QDir().mkpath(data);
    const QString yol = data + "/VANDREL.FDB";
    testsupport::makeCurrentDatabase(yol);
    db::Database vt;
    vt.setParams(testsupport::embeddedParams(yol));
    vt.connect();
    for (qint64 bas = 1; bas <= adet; bas += 500000) {
        db::Transaction tr(vt);
        db::Statement st(vt, &tr);
        st.setParamCheck(false);
        st.execute(QStringLiteral("EXECUTE BLOCK AS DECLARE K BIGINT = %1; BEGIN WHILE (K <= %2) DO BEGIN "
                                  "INSERT INTO HAREKET (BLHRKKODU, PLAKA, GIRISTARIHI, TOPLAMUCRET, ARACDURUM) "
                                  "VALUES (:K, '06 TM ' || :K, DATE '2025-01-01', 40, "
                                  "IIF(MOD(:K, 10) = 0, 'I', 'C')); K = K + 1; END END")
                       .arg(bas)
                       .arg(std::min(adet, bas + 499999)));
        tr.commit();
    }
    vt.disconnect();
    std::fprintf(stderr, "%lld movements written\n", static_cast<long long>(adet));

    const db::ServiceParams servis{QString(), "SYSDBA", "masterkey"};
    QElapsedTimer t;
    t.start();
    {
        db::Services s(servis);
        s.backup(yol, dir.file("KOPYA.IBK"));
        s.restore(dir.file("KOPYA.IBK"), dir.file("KOPYA.FDB"), true);
    }
    const double yedek = t.nsecsElapsed() / 1e9;

    TVeriArsivi arsiv;
    arsiv.Servis = servis;
    arsiv.Veritabani = yol;
    arsiv.Klasor = data + "/YEDEKVERI";
    t.restart();
    arsiv.Temizle({4});
    const double temizlik = t.nsecsElapsed() / 1e9;

    vt.connect();
    const qint64 kalan = sayi(vt, "SELECT COUNT(*) FROM HAREKET");
    vt.disconnect();
    std::printf("movements %lld  deleted %lld  kept %lld\n", static_cast<long long>(adet),
                static_cast<long long>(adet - kalan), static_cast<long long>(kalan));
    std::printf("backup+restore (services)   %8.2f s\n", yedek);
    std::printf("cleanup (archive + delete)  %8.2f s  (%.2f x backup+restore)\n", temizlik, temizlik / yedek);
    return 0;
}
