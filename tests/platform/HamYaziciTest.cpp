#include "platform/devices/HamYazici.h"
#include "tests/support/TempDatabase.h"

#include <gtest/gtest.h>

#include <cups/cups.h>

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QSet>
#include <QTcpServer>

#include <atomic>
#include <sys/wait.h>
#include <unistd.h>
#include <thread>
#include <vector>

using testsupport::TempDir;

namespace {

// Sets (or clears) VANDREL_YAZICI_KLASORU for one test and puts back what
// was there before.
class YaziciKlasoru {
public:
    explicit YaziciKlasoru(const QString& Yol) {
        vardi_ = qEnvironmentVariableIsSet(Ad);
        eski_ = qgetenv(Ad);
        if (Yol.isNull())
            qunsetenv(Ad);
        else
            qputenv(Ad, QFile::encodeName(Yol));
    }
    ~YaziciKlasoru() {
        if (vardi_)
            qputenv(Ad, eski_);
        else
            qunsetenv(Ad);
    }

private:
    static constexpr const char* Ad = "VANDREL_YAZICI_KLASORU";
    bool vardi_ = false;
    QByteArray eski_;
};

QByteArray Oku(const QString& Yol) {
    QFile f(Yol);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << Yol.toStdString();
    return f.readAll();
}

void Yaz(const QString& Yol, const QByteArray& Veri) {
    QFile f(Yol);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << Yol.toStdString();
    ASSERT_EQ(f.write(Veri), Veri.size());
}

// Every file below Kok, hidden ones too, as paths relative to Kok.
QStringList TumDosyalar(const QString& Kok) {
    QStringList adlar;
    QDirIterator it(Kok, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        adlar << QDir(Kok).relativeFilePath(it.next());
    adlar.sort();
    return adlar;
}

// A ticket as a printer takes it: control codes, NUL, 0xFF and CR LF.
QByteArray Fis() {
    QByteArray veri = QByteArray::fromHex("1b401b2108") + "PLAKA 34 ABC 123\r\n"
                      + QByteArray::fromHex("00017f80feff");
    for (int i = 255; i >= 0; --i)
        veri += char(i);
    return veri + "\r\n" + QByteArray::fromHex("1d560000");
}

class HamYaziciKlasor : public ::testing::Test {
protected:
    void SetUp() override {
        kaynak = dir.file("print.prn");
        Yaz(kaynak, Fis());
    }
    QString kuyruk(const QString& Ad) const { return QDir(klasor).filePath(Ad); }

    TempDir dir;
    QString klasor = dir.file("TEMP/kuyruk"); // not there yet
    YaziciKlasoru ortam{klasor};
    QString kaynak;
};

} // namespace

TEST_F(HamYaziciKlasor, DosyaBaytiBaytinaKuyrugaYazilir) {
    ASSERT_FALSE(QDir(klasor).exists());
    EXPECT_EQ(DosyaYazdir(kaynak, "Fis"), 0);
    EXPECT_EQ(TumDosyalar(klasor), QStringList{"Fis-000001.prn"}); // no temporary file left
    EXPECT_EQ(Oku(kuyruk("Fis-000001.prn")), Fis());
    EXPECT_EQ(Oku(kaynak), Fis()); // the source stays as it was

    Yaz(kaynak, QByteArray());
    EXPECT_EQ(DosyaYazdir(kaynak, "Fis"), 0);
    EXPECT_EQ(Oku(kuyruk("Fis-000002.prn")), QByteArray());
}

TEST_F(HamYaziciKlasor, NumaraKuyruktakiEnBuyugunBirFazlasi) {
    ASSERT_TRUE(QDir().mkpath(klasor));
    for (const char* ad : {"Fis-000007.prn", "Fis-000002.prn", "Fis-12.prn", "Fis-000099.txt",
                           "Fisx-000050.prn", "fis-000030.prn", "xFis-000040.prn"})
        Yaz(kuyruk(ad), "eski");

    struct Adim {
        QString yazici;
        QString dosya;
    };
    const QList<Adim> adimlar = {
        {"Fis", "Fis-000008.prn"},
        {"Fis", "Fis-000009.prn"},
        {"Fisx", "Fisx-000051.prn"},
        {"Rapor", "Rapor-000001.prn"},
        {"", "varsayilan-000001.prn"},
        {"", "varsayilan-000002.prn"},
        {"Rapor", "Rapor-000002.prn"},
    };
    for (const Adim& a : adimlar) {
        Yaz(kaynak, a.dosya.toUtf8());
        EXPECT_EQ(DosyaYazdir(kaynak, a.yazici), 0) << a.dosya.toStdString();
        EXPECT_EQ(Oku(kuyruk(a.dosya)), a.dosya.toUtf8());
    }
    EXPECT_EQ(TumDosyalar(klasor).size(), 7 + adimlar.size());
    for (const char* ad : {"Fis-000007.prn", "Fis-000002.prn", "Fisx-000050.prn"})
        EXPECT_EQ(Oku(kuyruk(ad)), "eski") << ad;
}

TEST_F(HamYaziciKlasor, AyniAndaGelenIslerBirbirininUstuneYazilmaz) {
    // two writers race for the same numbers: each job must end in a file
    // of its own
    constexpr int IsSayisi = 40;
    std::vector<QString> kaynaklar;
    for (int i = 0; i < 2 * IsSayisi; ++i) {
        kaynaklar.push_back(dir.file(QStringLiteral("is%1.prn").arg(i)));
        Yaz(kaynaklar.back(), Fis() + QByteArray::number(i));
    }
    std::atomic<int> hatali{0};
    auto yazdir = [&](int ilk) {
        for (int i = ilk; i < ilk + IsSayisi; ++i)
            if (DosyaYazdir(kaynaklar[size_t(i)], "Fis") != 0)
                ++hatali;
    };
    std::thread a(yazdir, 0), b(yazdir, IsSayisi);
    a.join();
    b.join();
    EXPECT_EQ(hatali, 0);

    QStringList beklenen;
    for (int no = 1; no <= 2 * IsSayisi; ++no)
        beklenen << QStringLiteral("Fis-%1.prn").arg(no, 6, 10, QChar(u'0'));
    ASSERT_EQ(TumDosyalar(klasor), beklenen);
    QSet<QByteArray> icerikler;
    for (const QString& ad : beklenen)
        icerikler.insert(Oku(kuyruk(ad)));
    QSet<QByteArray> gonderilen;
    for (int i = 0; i < 2 * IsSayisi; ++i)
        gonderilen.insert(Fis() + QByteArray::number(i));
    EXPECT_EQ(icerikler, gonderilen);
}

TEST_F(HamYaziciKlasor, YaziciAdiKlasordenDisariCikamaz) {
    struct Durum {
        QString yazici;
        QString dosya;
    };
    const QList<Durum> durumlar = {
        {"../../kacak", "______kacak-000001.prn"},
        {"..", "__-000001.prn"},
        {"/tmp/x", "_tmp_x-000001.prn"},
        {"a/b\\c", "a_b_c-000001.prn"},
        {"Fiş Yazıcısı (2)", "Fiş_Yazıcısı__2_-000001.prn"},
        {"EPSON_TM-T20", "EPSON_TM-T20-000001.prn"},
    };
    QStringList beklenen;
    for (const Durum& d : durumlar) {
        EXPECT_EQ(DosyaYazdir(kaynak, d.yazici), 0) << d.yazici.toStdString();
        beklenen << "TEMP/kuyruk/" + d.dosya;
    }
    beklenen << "print.prn";
    beklenen.sort();
    EXPECT_EQ(TumDosyalar(dir.path()), beklenen);
    EXPECT_FALSE(QFile::exists("/tmp/x-000001.prn"));
}

TEST_F(HamYaziciKlasor, OkunamayanKaynakHataKoduVerirVeHicbirSeyYazmaz) {
    struct Durum {
        const char* neden;
        QString dosya;
        int kod;
    };
    const QList<Durum> durumlar = {
        {"missing", dir.file("yok.prn"), ENOENT},
        {"folder", dir.path(), EISDIR},
        {"no name", QString(), ENOENT},
    };
    for (const Durum& d : durumlar) {
        EXPECT_EQ(DosyaYazdir(d.dosya, "Fis"), d.kod) << d.neden;
        EXPECT_EQ(TumDosyalar(klasor), QStringList()) << d.neden; // no temporary file either
    }
}

TEST(HamYazici, KurulamayanKlasorHataKoduVerir) {
    TempDir dir;
    Yaz(dir.file("dosya"), "x");
    Yaz(dir.file("print.prn"), Fis());
    YaziciKlasoru ortam(dir.file("dosya/kuyruk")); // below a plain file
    EXPECT_NE(DosyaYazdir(dir.file("print.prn"), "Fis"), 0);
    EXPECT_EQ(TumDosyalar(dir.path()), (QStringList{"dosya", "print.prn"}));
}

// Without a spool folder the job goes to CUPS. Here no CUPS server runs:
// libcups is pointed at a loopback port nobody listens on, so that the
// test never reaches a printer even on a machine that has one.
TEST(HamYazici, CupsSunucusuYokkenHataKoduDonerVeBeklemez) {
    TempDir dir;
    Yaz(dir.file("print.prn"), Fis());
    YaziciKlasoru ortam{QString()};

    QTcpServer bos;
    ASSERT_TRUE(bos.listen(QHostAddress::LocalHost));
    const QByteArray sunucu = "127.0.0.1:" + QByteArray::number(bos.serverPort());
    bos.close();
    cupsSetServer(sunucu.constData());

    for (const QString& yazici : {QString(), QStringLiteral("Fis")}) {
        QElapsedTimer sure;
        sure.start();
        EXPECT_NE(DosyaYazdir(dir.file("print.prn"), yazici), 0) << yazici.toStdString();
        EXPECT_LT(sure.elapsed(), 5000) << yazici.toStdString();
    }
    // a missing file is told before any server is asked
    EXPECT_EQ(DosyaYazdir(dir.file("yok.prn"), "Fis"), ENOENT);
    cupsSetServer(nullptr);
}

TEST_F(HamYaziciKlasor, CokusunBiraktigiGeciciDosyalarAcilistaSilinir) {
    // A writer that ended in the middle of a job (its process is gone)
    // leaves its temporary file; the jobs, other files and the temporary
    // file of a writer that still runs stay.
    ASSERT_TRUE(QDir().mkpath(klasor));
    pid_t biten = ::fork();
    ASSERT_GE(biten, 0);
    if (biten == 0)
        ::_exit(0);
    ASSERT_EQ(::waitpid(biten, nullptr, 0), biten);
    const QString artik = QStringLiteral(".Fis-%1-0.tmp").arg(biten);
    const QString artik2 = QStringLiteral(".varsayilan-%1-3.tmp").arg(biten);
    const QString calisan = QStringLiteral(".Fis-%1-1.tmp").arg(::getppid());
    for (const QString& ad : {artik, artik2, calisan, QStringLiteral("Fis-000001.prn"),
                              QStringLiteral(".Fis-x-1.tmp"), QStringLiteral("not.tmp")})
        Yaz(kuyruk(ad), "x");

    EXPECT_EQ(HamYaziciArtiklariniSil(), 2);
    EXPECT_EQ(TumDosyalar(klasor),
              (QStringList{calisan, QStringLiteral(".Fis-x-1.tmp"), QStringLiteral("Fis-000001.prn"),
                           QStringLiteral("not.tmp")}));
    // The next job still takes the next number.
    EXPECT_EQ(DosyaYazdir(kaynak, "Fis"), 0);
    EXPECT_TRUE(QFile::exists(kuyruk("Fis-000002.prn")));
}

TEST(HamYazici, KlasorYokkenAcilisTemizligiHicbirSeyYapmaz) {
    YaziciKlasoru ortam{QString()};
    EXPECT_EQ(HamYaziciArtiklariniSil(), 0);
}
