// How long the first start of a new version takes on a large database: the
// upgrade items that index HAREKET, run on a file of many movements
// (VANDREL_BENCH_HAREKET, default 2,000,000) as it was before them.
//
// The file is made current, filled, and then the items named in
// VANDREL_BENCH_MADDELER (default: the lists' indexes, their descending
// twins and the index of the plate inside) are taken back out of it: their
// indexes and the generators that mark them applied are dropped. The upgrade
// at the connection then runs them as on a site's first start. Reported:
// each statement's time, each item's time, the whole upgrade's time, and
// the size of the file before and after (pages and MB), with the machine's
// load at the start and the end; README ("The first start of a new
// version") quotes the figures.
#include "bench/BenchOrtam.h"
#include "data/GuncellemeMaddeleri.h"
#include "data/MvKPasswordGuncelle.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "tests/support/TempDatabase.h"
#include "tests/support/TempProgram.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstdio>
#include <map>

namespace {

void yukYaz(const char* Ne) {
    QFile f(QStringLiteral("/proc/loadavg"));
    if (f.open(QIODevice::ReadOnly))
        std::printf("load average %s: %s\n", Ne, f.readLine().trimmed().constData());
}

void calistir(db::Database& Vt, const QString& Sql, bool HataOlabilir = false) {
    db::Transaction tr(Vt);
    db::Statement st(Vt, &tr);
    st.setParamCheck(false);
    try {
        st.execute(Sql);
        tr.commit();
    } catch (const db::DbError&) {
        if (!HataOlabilir)
            throw;
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int hareket = bench::ortamSayisi("VANDREL_BENCH_HAREKET", 2000000);
    const QStringList geriAlinan =
        qEnvironmentVariable("VANDREL_BENCH_MADDELER",
                             QStringLiteral("Update_ListeIndeksleri,Update_ListeTersIndeksleri,Update_IcerdeOkunamadi"))
            .split(QLatin1Char(','), Qt::SkipEmptyParts);
    yukYaz("at the start");

    testsupport::TempDir klasor;
    const QString yol = klasor.file(QStringLiteral("VANDREL.FDB"));
    testsupport::makeCurrentDatabase(yol);
    {
        QElapsedTimer t;
        t.start();
        db::Database vt;
        vt.setParams(testsupport::embeddedParams(yol));
        vt.connect();
        calistir(vt, QStringLiteral(
                         "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                         "INSERT INTO HAREKET (BLHRKKODU, HAREKETKODU, PLAKA, GIRISTARIHI, GIRISSAATI, CIKISTARIHI, "
                         "CIKISSAATI, ARACDURUM, TOPLAMUCRET, ODENEN, EVRAKNO, UCR_TURU) "
                         "VALUES (:I, 'FS' || :I, '34 AB ' || MOD(:I, 50000), "
                         "DATEADD(-MOD(:I, 3000) - 1 DAY TO CURRENT_DATE), CURRENT_TIME, "
                         "DATEADD(-MOD(:I, 3000) - 1 DAY TO CURRENT_DATE), CURRENT_TIME, 'O', MOD(:I, 90) + 10, "
                         "MOD(:I, 90) + 10, 'E' || MOD(:I, 100000), 1); I = I + 1; END END")
                         .arg(hareket));
        calistir(vt, QStringLiteral("SET GENERATOR HAREKET_GEN TO %1").arg(hareket + 1));
        // Back to the file before the items: their indexes and marks go.
        static const QRegularExpression indeks(QStringLiteral("^CREATE (?:UNIQUE |DESCENDING |ASCENDING )*INDEX (\\w+)"));
        static const QRegularExpression isaret(QStringLiteral("^CREATE GENERATOR (\\w+)"));
        int indeksler = 0;
        for (const GuncellemeMaddesi& m : GuncellemeMaddeleri()) {
            if (!geriAlinan.contains(m.ad))
                continue;
            for (const QString& satir : m.satirlar) {
                if (const auto e = indeks.match(satir); e.hasMatch()) {
                    calistir(vt, QStringLiteral("DROP INDEX ") + e.captured(1), true);
                    ++indeksler;
                } else if (const auto g = isaret.match(satir); g.hasMatch()) {
                    calistir(vt, QStringLiteral("DROP GENERATOR ") + g.captured(1), true);
                }
            }
        }
        vt.disconnect();
        std::printf("movements: %d (written in %.1f s); items taken back: %s (%d indexes dropped)\n", hareket,
                    t.elapsed() / 1000.0, qPrintable(geriAlinan.join(QStringLiteral(", "))), indeksler);
    }
    const qint64 once = QFileInfo(yol).size();

    std::map<QString, qint64> maddeSuresi;
    QElapsedTimer adimSaati, toplam;
    QString sonAd;
    int sonAdim = 0, sonAdet = 0;
    auto adimBitti = [&] {
        if (sonAd.isEmpty())
            return;
        const qint64 ms = adimSaati.elapsed();
        maddeSuresi[sonAd] += ms;
        std::printf("  %-32s statement %2d of %2d: %7.1f s\n", qPrintable(sonAd), sonAdim, sonAdet, ms / 1000.0);
        std::fflush(stdout);
    };
    const GuncellemeAdimi oncekiAdim = GuncellemeAdimiAyarla([&](const QString& ad, int adim, int adet) {
        adimBitti();
        sonAd = ad;
        sonAdim = adim;
        sonAdet = adet;
        adimSaati.start();
    });
    db::Database vt;
    db::Transaction tr(vt);
    vt.setDefaultTransaction(&tr);
    vt.setParams(testsupport::embeddedParams(yol));
    toplam.start();
    vt.connect();
    const bool calisti = VeritabaniGuncelle(vt, klasor.path(), QStringLiteral("PXW_TURK"));
    adimBitti();
    const qint64 hepsi = toplam.elapsed();
    GuncellemeAdimiAyarla(oncekiAdim);
    tr.commit();
    vt.disconnect();

    std::printf("upgrade %s on %d movements: %.1f s in all\n", calisti ? "ran" : "found nothing to do", hareket,
                hepsi / 1000.0);
    for (const auto& [ad, ms] : maddeSuresi)
        std::printf("  %-32s %7.1f s\n", qPrintable(ad), ms / 1000.0);
    const qint64 sonra = QFileInfo(yol).size();
    std::printf("file: %.0f MB before, %.0f MB after\n", once / 1048576.0, sonra / 1048576.0);
    yukYaz("at the end");
    return calisti ? 0 : 1;
}
