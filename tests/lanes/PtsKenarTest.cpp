// The readings set aside, on real files in a temporary TEMP folder: what a
// record says is read back whole, old records (a reason line beside the
// journal file) stay readable, a record goes with its files and nothing
// outside the folder, and the link puts the reading it was handing over
// into the store with its lane and reason.
#include "lanes/PtsBaglantiU.h"
#include "lanes/PtsKenarU.h"
#include "tests/support/Bekle.h"
#include "tests/support/Resim.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>

using testsupport::bekle;

namespace {

class PtsKenarTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Kok.isValid());
        Temp = Kok.filePath(QStringLiteral("TEMP"));
        ASSERT_TRUE(QDir().mkpath(Temp));
    }

    static TClientPacket okuma(const QString& Plaka, quint8 Kamera, const QDateTime& Zaman, const QByteArray& Jpeg) {
        TClientPacket p;
        p.Kind = 1;
        p.CameraId = Kamera;
        p.Plate = Plaka;
        p.Jpeg = Jpeg;
        p.Zaman = Zaman;
        for (int i = 0; i < 16; ++i)
            p.Raw[size_t(i)] = quint8(0xB0 + i);
        return p;
    }
    QString dosya(const QString& Ad, const char* Uzanti) const {
        return QDir(TPtsKenar::KlasorAdi(Temp)).filePath(Ad + QLatin1String(Uzanti));
    }
    QString resimYaz(const QString& Yol, const QByteArray& Jpeg) const {
        QFile f(Yol);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Jpeg);
        return Yol;
    }

    QTemporaryDir Kok;
    QString Temp;
};

}  // namespace

// Every kind of record comes back as it was written, oldest first,
// whatever order they were set aside in; a reason or fault text of several
// lines stays one value.
TEST_F(PtsKenarTest, RecordsComeBackWholeInTheOrderTheyWereRead) {
    TPtsKenar Depo(Temp);
    const QDateTime t0(QDate(2024, 5, 17), QTime(10, 0, 0, 250));
    struct Durum {
        QString plaka;
        int serit, kod, saniye;
        QString neden, ayrinti;
        double hareket;
    };
    const std::vector<Durum> durumlar = {
        {"34 TEK 1", 0, PtsKenarTekrarCikis, 30, "Bu araç az önce çıkış yaptı. Tekrarlanan okuma kenara ayrıldı.", "", 0},
        {"34 RED 1", 1, PtsKenarHata, 10, "Veritabanı okumayı kabul etmedi: Bu araç alınmaz",
         "exception 1\nE_RED\nBu araç alınmaz\r\nAt trigger 'T_RED'", 0},
        {"OKUNAMADI", 2, PtsKenarKilit, 20,
         "İşlem yapmaya çalıştığınız kayıt başka bir kullanıcı tarafından düzenlenmektedir", "", 0},
        {"06 DBL 6", 1, PtsKenarTekrarGiris, 20, "Bu araç daha önce giriş yapmış. Tekrar giriş yapılamaz.", "", 4711},
    };
    for (const Durum& d : durumlar) {
        TPtsKenarKaydi k;
        k.Plaka = d.plaka;
        k.Serit = d.serit;
        k.Kod = d.kod;
        k.Neden = d.neden;
        k.Ayrinti = d.ayrinti;
        k.Hareket = d.hareket;
        k.Zaman = t0.addSecs(d.saniye);
        const QByteArray jpeg = testsupport::yaziliJpeg(d.plaka, QSize(80, 40));
        ASSERT_FALSE(Depo.Ekle(okuma(d.plaka, 7, QDateTime(), jpeg), k).isEmpty()) << d.plaka.toStdString();
    }
    EXPECT_EQ(Depo.Sayi(), 4);
    const QList<TPtsKenarKaydi> l = Depo.Kayitlar();
    ASSERT_EQ(l.size(), 4);
    QStringList sira;
    for (const TPtsKenarKaydi& k : l)
        sira << k.Plaka;
    // two of the same second keep the order they were set aside in
    EXPECT_EQ(sira, QStringList({"34 RED 1", "OKUNAMADI", "06 DBL 6", "34 TEK 1"}));
    for (const TPtsKenarKaydi& k : l) {
        const auto d = *std::find_if(durumlar.begin(), durumlar.end(), [&](const Durum& x) { return x.plaka == k.Plaka; });
        SCOPED_TRACE(k.Plaka.toStdString());
        EXPECT_EQ(k.Serit, d.serit);
        EXPECT_EQ(k.Kod, d.kod);
        EXPECT_EQ(k.Neden, d.neden);
        EXPECT_EQ(k.Zaman, t0.addSecs(d.saniye));
        EXPECT_EQ(k.Hareket, d.hareket);
        EXPECT_EQ(k.Ayrinti.contains(QLatin1Char('\n')), false);
        if (!d.ayrinti.isEmpty())
            EXPECT_TRUE(k.Ayrinti.contains(QStringLiteral("E_RED / Bu araç alınmaz / At trigger"))) << k.Ayrinti.toStdString();
        // the reading itself, to carry it out again
        TClientPacket p;
        ASSERT_TRUE(Depo.Okuma(k.Ad, p));
        EXPECT_EQ(p.Plate, k.Plaka);
        EXPECT_EQ(p.CameraId, 7);
        EXPECT_EQ(p.Raw[15], 0xBF);
        EXPECT_EQ(p.Jpeg, testsupport::yaziliJpeg(k.Plaka, QSize(80, 40)));
        EXPECT_TRUE(p.Image.isNull());  // not decoded: the list shows it from its JPEG
        EXPECT_EQ(p.Zaman, k.Zaman);
        // a person reading the folder sees plate and reason first
        QFile t(dosya(k.Ad, ".txt"));
        ASSERT_TRUE(t.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(t.readLine()).trimmed(), k.Plaka + QStringLiteral(" : ") + d.neden);
    }
}

// The link's journal file is moved in, not copied; a record set aside by
// an earlier version (the reason line alone) is read from that line and
// its journal file, its lane from its camera.
TEST_F(PtsKenarTest, AJournalFileIsMovedInAndAnOldRecordStaysReadable) {
    const QString gunluk = TPtsBaglanti::GunlukKlasoru(Temp);
    ASSERT_TRUE(QDir().mkpath(gunluk));
    const QDateTime t(QDate(2024, 5, 17), QTime(11, 30));
    const QByteArray jpeg = testsupport::yaziliJpeg(QStringLiteral("34 GUN 1"), QSize(80, 40));
    const QString yol = QDir(gunluk).filePath(QStringLiteral("20240517113000000_0000000042.pts"));
    TClientPacket p = okuma(QStringLiteral("34 GUN 1"), 12, t, jpeg);
    p.ResimDosyasi = resimYaz(QDir(Temp).filePath(QStringLiteral("20240517113000000.jpg")), jpeg);
    ASSERT_TRUE(TPtsKenar::GunlukYaz(yol, p));

    TPtsKenar Depo(Temp);
    Depo.KameraSeridi = [](int Kamera) { return Kamera == 12 ? 2 : -1; };
    TPtsKenarKaydi k;
    k.Plaka = p.Plate;
    k.Serit = 2;
    // time and picture not given: the journal file's
    k.Neden = QStringLiteral("Okuma işlenemedi");
    const QString ad = Depo.GunluguAyir(yol, k);
    EXPECT_EQ(ad, QStringLiteral("20240517113000000_0000000042"));
    EXPECT_FALSE(QFile::exists(yol));
    EXPECT_TRUE(QFile::exists(dosya(ad, ".pts")));

    // As an earlier version left it: "PLATE : REASON" and nothing more.
    const QString eski = QStringLiteral("20240517090000000_0000000007");
    TClientPacket e = okuma(QStringLiteral("06 ESKI 7"), 12, QDateTime(QDate(2024, 5, 17), QTime(9, 0)), jpeg);
    e.ResimDosyasi = QDir(Temp).filePath(QStringLiteral("eski.jpg"));
    ASSERT_TRUE(TPtsKenar::GunlukYaz(dosya(eski, ".pts"), e));
    QFile t1(dosya(eski, ".txt"));
    ASSERT_TRUE(t1.open(QIODevice::WriteOnly));
    t1.write(QStringLiteral("06 ESKI 7 : Hareket bulunamadı: 12\n").toUtf8());
    t1.close();

    const QList<TPtsKenarKaydi> l = Depo.Kayitlar();
    ASSERT_EQ(l.size(), 2);
    EXPECT_EQ(l[0].Ad, eski);
    EXPECT_EQ(l[0].Plaka, "06 ESKI 7");
    EXPECT_EQ(l[0].Neden, "Hareket bulunamadı: 12");
    EXPECT_EQ(l[0].Zaman, QDateTime(QDate(2024, 5, 17), QTime(9, 0)));
    EXPECT_EQ(l[0].Serit, 2);
    EXPECT_EQ(l[0].Resim, e.ResimDosyasi);
    EXPECT_EQ(l[1].Plaka, "34 GUN 1");
    EXPECT_EQ(l[1].Zaman, t);
    EXPECT_EQ(l[1].Resim, p.ResimDosyasi);
    EXPECT_EQ(l[1].Serit, 2);
}

// Dismissing takes the record's two files and its picture in the TEMP
// folder; a picture elsewhere, another record and names that point out of
// the folder are left alone; carrying out again may keep the picture.
TEST_F(PtsKenarTest, ARecordGoesWithItsFilesAndNothingElse) {
    TPtsKenar Depo(Temp);
    const QByteArray jpeg = testsupport::yaziliJpeg(QStringLiteral("x"), QSize(40, 20));
    const QString icerde = resimYaz(QDir(Temp).filePath(QStringLiteral("a.jpg")), jpeg);
    const QString birak = resimYaz(QDir(Temp).filePath(QStringLiteral("b.jpg")), jpeg);
    const QString disarida = resimYaz(Kok.filePath(QStringLiteral("disarida.jpg")), jpeg);
    auto ekle = [&](const QString& plaka, const QString& resim) {
        TPtsKenarKaydi k;
        k.Plaka = plaka;
        k.Serit = 0;
        k.Resim = resim;
        k.Neden = QStringLiteral("neden");
        return Depo.Ekle(okuma(plaka, 13, QDateTime::currentDateTime(), jpeg), k);
    };
    const QString a = ekle(QStringLiteral("34 A 1"), icerde);
    const QString b = ekle(QStringLiteral("34 B 1"), disarida);
    const QString c = ekle(QStringLiteral("34 C 1"), birak);
    ASSERT_EQ(Depo.Sayi(), 3);

    for (const QString& kotu : {QStringLiteral("../PtsKenarda/") + a, QStringLiteral("/etc/passwd"), QString(),
                                QStringLiteral("yok")})
        EXPECT_FALSE(Depo.Sil(kotu)) << kotu.toStdString();
    EXPECT_EQ(Depo.Sayi(), 3);

    EXPECT_TRUE(Depo.Sil(a));
    EXPECT_FALSE(QFile::exists(dosya(a, ".pts")));
    EXPECT_FALSE(QFile::exists(dosya(a, ".txt")));
    EXPECT_FALSE(QFile::exists(icerde));
    EXPECT_TRUE(Depo.Sil(b));
    EXPECT_TRUE(QFile::exists(disarida));
    EXPECT_TRUE(Depo.Sil(c, true));
    EXPECT_TRUE(QFile::exists(birak));
    EXPECT_EQ(Depo.Sayi(), 0);
    EXPECT_FALSE(Depo.Sil(a));
}

// The link sets aside the reading it is handing over when its handler says
// so: the journal file goes into the store with the reading's lane, its
// reason and the fault's text; the readings carried out leave nothing.
TEST_F(PtsKenarTest, TheLinkSetsAsideTheReadingBeingHandedOverWithItsLane) {
    TPtsAyarlari a;
    a.PTSKULLAN = false;  // no server: readings are handed over as the debug panel does
    a.PTSGIRISKAMERAID = 11;
    a.PTSGIRISKAMERA2ID = 12;
    a.PTSCIKISKAMERAID = 13;
    a.TempKlasoru = Temp;
    TPtsBaglanti Link;
    ASSERT_TRUE(Link.PtsAyarla(a));
    Link.VeritabaniBagli(true);
    int islenen = 0;
    auto isle = [&](const TClientPacket& p) {
        ++islenen;
        if (p.Plate == QLatin1String("34 RED 2"))
            EXPECT_TRUE(Link.KenaraAyir(QStringLiteral("Veritabanı okumayı kabul etmedi"), PtsKenarHata,
                                        QStringLiteral("E_RED")));
        else if (p.Plate == QLatin1String("34 TEK 1"))
            Link.KenaraAyir(QStringLiteral("Bu araç az önce çıkış yaptı."), PtsKenarTekrarCikis);
    };
    QObject::connect(&Link, &TPtsBaglanti::PtsGiris, [&](int, const TClientPacket& p) { isle(p); });
    QObject::connect(&Link, &TPtsBaglanti::PtsCikis, [&](const TClientPacket& p) { isle(p); });
    // set aside outside a hand-over: nothing happens
    EXPECT_FALSE(Link.KenaraAyir(QStringLiteral("boş")));
    for (const auto& [plaka, kamera] : std::vector<std::pair<QString, quint8>>{
             {"34 ONCE 1", 11}, {"34 RED 2", 12}, {"34 TEK 1", 13}, {"34 SONRA 1", 11}})
        ASSERT_TRUE(Link.PaketAktar(okuma(plaka, kamera, QDateTime(), testsupport::yaziliJpeg(plaka, QSize(40, 20)))));
    ASSERT_TRUE(bekle([&] { return islenen == 4; }, 10000));
    EXPECT_TRUE(QDir(TPtsBaglanti::GunlukKlasoru(Temp)).entryList({"*.pts"}, QDir::Files).isEmpty());

    TPtsKenar Depo(Temp);
    const QList<TPtsKenarKaydi> l = Depo.Kayitlar();
    ASSERT_EQ(l.size(), 2);
    EXPECT_EQ(l[0].Plaka, "34 RED 2");
    EXPECT_EQ(l[0].Serit, 2);
    EXPECT_EQ(l[0].Kod, PtsKenarHata);
    EXPECT_EQ(l[0].Neden, "Veritabanı okumayı kabul etmedi");
    EXPECT_EQ(l[0].Ayrinti, "E_RED");
    EXPECT_TRUE(l[0].Zaman.isValid());
    EXPECT_EQ(l[1].Plaka, "34 TEK 1");
    EXPECT_EQ(l[1].Serit, 0);
    EXPECT_EQ(l[1].Kod, PtsKenarTekrarCikis);
    TClientPacket p;
    ASSERT_TRUE(Depo.Okuma(l[1].Ad, p));
    EXPECT_EQ(p.Jpeg, testsupport::yaziliJpeg(QStringLiteral("34 TEK 1"), QSize(40, 20)));
}

// A reading whose plate was not read says so on the line a person reads,
// while its record keeps the plate empty; the operator's hand-back mark
// goes with the journal file, and a journal file written before that mark
// existed still reads, unmarked.
TEST_F(PtsKenarTest, AnUnreadRecordSaysSoAndTheHandBackMarkGoesWithItsJournal) {
    TPtsKenar Depo(Temp);
    const QDateTime t(QDate(2024, 5, 17), QTime(18, 51, 18));
    const QByteArray jpeg = testsupport::yaziliJpeg(QStringLiteral("okunamadi"), QSize(80, 40));
    TClientPacket p = okuma(QString(), 1, t, jpeg);
    p.Elden = true;
    TPtsKenarKaydi k;
    k.Serit = 1;
    k.Kod = PtsKenarTekrarGiris;
    k.Neden = QStringLiteral("Bu giriş okuması daha önce alındı.");
    const QString ad = Depo.Ekle(p, k);
    ASSERT_FALSE(ad.isEmpty());
    QFile f(dosya(ad, ".txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readLine()), "OKUNAMADI : Bu giriş okuması daha önce alındı.\n");
    TPtsKenarKaydi geri;
    ASSERT_TRUE(Depo.Bul(ad, geri));
    EXPECT_EQ(geri.Plaka, "");
    TClientPacket okunan;
    ASSERT_TRUE(Depo.Okuma(ad, okunan));
    EXPECT_TRUE(okunan.Elden);
    EXPECT_EQ(okunan.Jpeg, jpeg);
    EXPECT_EQ(okunan.Zaman, t);

    // The same journal file without its last byte, as the version before
    // the mark wrote it.
    QFile pts(dosya(ad, ".pts"));
    ASSERT_TRUE(pts.open(QIODevice::ReadWrite));
    ASSERT_TRUE(pts.resize(pts.size() - 1));
    pts.close();
    TClientPacket eski;
    ASSERT_TRUE(Depo.Okuma(ad, eski));
    EXPECT_FALSE(eski.Elden);
    EXPECT_EQ(eski.Jpeg, jpeg);
    EXPECT_EQ(eski.Zaman, t);
}
