// Backup and restore of a main database with many movements through our
// services manager calls (db::Services), side by side with Firebird's own
// gbak on the same file in the same run (embedded engine, local paths, the
// same user and password). Each step runs once per round in both orders
// (ours first, then gbak first) so that neither side profits alone from a
// warm page cache; the columns are the mean wall time of each side in
// seconds and their ratio (ours / gbak), with the backup file sizes.
//
// Usage: bench_yedek [--hareket N] [--tur N] [--gbak PATH]
//   --hareket  movements in HAREKET (2000000)
//   --tur      rounds (1)
//   --gbak     the gbak program (/usr/bin/gbak)
#include "data/BosVeritabani.h"
#include "platform/db/Database.h"
#include "platform/db/Services.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "tests/support/TempDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

const char* const kKullanici = "SYSDBA";
const char* const kSifre = "masterkey";

void sql(db::Database& vt, const QString& metin) {
    db::Transaction tr(vt);
    db::Statement st(vt, &tr);
    st.setParamCheck(false);
    st.execute(metin);
    st.close();
    tr.commit();
}

// N movements in parts of a quarter million rows, one transaction each.
void hareketEkle(db::Database& vt, qint64 adet) {
    constexpr qint64 parca = 250000;
    for (qint64 bas = 1; bas <= adet; bas += parca) {
        const qint64 son = std::min(adet, bas + parca - 1);
        sql(vt, QStringLiteral(
                    "EXECUTE BLOCK AS DECLARE I BIGINT = %1; DECLARE G DATE; BEGIN WHILE (I <= %2) DO BEGIN "
                    "G = DATEADD(-MOD(I, 3000) DAY TO DATE '2026-03-01'); "
                    "INSERT INTO HAREKET (BLHRKKODU, HAREKETKODU, PLAKA, GIRISTARIHI, GIRISSAATI, CIKISTARIHI, "
                    "CIKISSAATI, TOPLAMUCRET, ODENEN, ODEMETURU, ARACDURUM, ABONE) VALUES (:I, 'FS' || :I, "
                    "'34 RG ' || (1000 + MOD(:I, 2000)), :G, TIME '08:00', :G, TIME '10:15', 12.5, 12.5, "
                    "MOD(:I, 4), 'C', 'H'); I = I + 1; END END")
                    .arg(bas)
                    .arg(son));
        std::fprintf(stderr, "  %lld hareket\n", static_cast<long long>(son));
    }
    sql(vt, QStringLiteral("SET GENERATOR HAREKET_GEN TO %1").arg(adet));
}

double sure(const std::function<void()>& is) {
    QElapsedTimer t;
    t.start();
    is();
    return t.nsecsElapsed() / 1e9;
}

void gbak(const QString& program, const QStringList& argumanlar) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, QStringList({"-user", kKullanici, "-password", kSifre}) + argumanlar);
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "gbak failed: %s\n", p.readAll().constData());
        std::exit(1);
    }
}

void sil(const QString& yol) { QFile::remove(yol); }

struct Olcum {
    double bizim = 0, gbak = 0;
};

void satir(const char* is, const Olcum& o, int tur, const QString& bizimDosya, const QString& gbakDosya) {
    const double b = o.bizim / tur, g = o.gbak / tur;
    std::printf("%-8s %12.2f %12.2f %8.3f %14lld %14lld\n", is, b, g, g > 0 ? b / g : 0.0,
                static_cast<long long>(QFileInfo(bizimDosya).size()),
                static_cast<long long>(QFileInfo(gbakDosya).size()));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    qint64 hareket = 2000000;
    int tur = 1;
    QString gbakProgrami = QStringLiteral("/usr/bin/gbak");
    for (int i = 1; i + 1 < argc; i += 2) {
        const QByteArray a(argv[i]);
        if (a == "--hareket")
            hareket = QByteArray(argv[i + 1]).toLongLong();
        else if (a == "--tur")
            tur = std::max(1, QByteArray(argv[i + 1]).toInt());
        else if (a == "--gbak")
            gbakProgrami = QString::fromLocal8Bit(argv[i + 1]);
    }

    testsupport::TempDir dir;
    const QString asil = dir.file("VANDREL.FDB");
    std::fprintf(stderr, "%lld hareketli veritabani: %s\n", static_cast<long long>(hareket), qPrintable(asil));
    {
        const db::ConnectParams p = testsupport::embeddedParams(asil);
        BosVeritabaniOlustur(p);
        db::Database vt;
        vt.setParams(p);
        vt.connect();
        hareketEkle(vt, hareket);
        vt.disconnect();
    }
    std::fprintf(stderr, "veritabani %lld bayt\n", static_cast<long long>(QFileInfo(asil).size()));

    db::Services servis({QString(), kKullanici, kSifre});
    const QString bizimYedek = dir.file("BIZIM.FBK"), gbakYedek = dir.file("GBAK.FBK");
    const QString bizimVt = dir.file("BIZIM.FDB"), gbakVt = dir.file("GBAK.FDB");
    const auto bizimYedekle = [&] { sil(bizimYedek); servis.backup(asil, bizimYedek); };
    const auto gbakYedekle = [&] { sil(gbakYedek); gbak(gbakProgrami, {"-b", asil, gbakYedek}); };
    const auto bizimGeriYukle = [&] { sil(bizimVt); servis.restore(bizimYedek, bizimVt, false); };
    const auto gbakGeriYukle = [&] { sil(gbakVt); gbak(gbakProgrami, {"-c", gbakYedek, gbakVt}); };

    Olcum yedek, geri;
    for (int t = 0; t < tur; ++t) {
        for (int sira = 0; sira < 2; ++sira) {
            if (sira == 0) {
                yedek.bizim += sure(bizimYedekle);
                yedek.gbak += sure(gbakYedekle);
                geri.bizim += sure(bizimGeriYukle);
                geri.gbak += sure(gbakGeriYukle);
            } else {
                yedek.gbak += sure(gbakYedekle);
                yedek.bizim += sure(bizimYedekle);
                geri.gbak += sure(gbakGeriYukle);
                geri.bizim += sure(bizimGeriYukle);
            }
            std::fprintf(stderr, "  tur %d/%d sira %d bitti\n", t + 1, tur, sira + 1);
        }
    }

    std::printf("%lld hareket, %d tur x 2 sira\n", static_cast<long long>(hareket), tur);
    std::printf("%-8s %12s %12s %8s %14s %14s\n", "islem", "bizim s", "gbak s", "oran", "bizim bayt", "gbak bayt");
    satir("yedek", yedek, 2 * tur, bizimYedek, gbakYedek);
    satir("geri", geri, 2 * tur, bizimVt, gbakVt);
    return 0;
}
