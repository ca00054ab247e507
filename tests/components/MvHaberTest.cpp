/*
 * Tests TMvHaber, which keeps its settings as KEY=value lines in a digest-checked file and plans a
 * request to the web service from them. The request runs on a worker thread against a local test
 * server, accepted replies go into the settings, and the news is later shown in a TBrowserF
 * window. A fake clock fixes the time, and webservis::Acici is swapped so that opened links are
 * recorded instead of opened. Tests call ZamanKontrol directly and move the clock between calls.
 */
#include "components/MvHaber.h"
#include "components/MvWebServis.h"
#include "platform/sys/Clock.h"
#include "tests/components/WebServisSunucusu.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

namespace {

// "haberayar.dat" made by hand from its layout: line 2 the Base64 of the
// list's lines each ended by CR LF, line 1 the upper-case MD5 of line 2 and
// its CR LF.
QByteArray elleDosya(const QStringList& l) {
    QByteArray metin;
    for (const QString& s : l)
        metin += s.toLatin1() + "\r\n";
    const QByteArray satir2 = metin.toBase64() + "\r\n";
    return QCryptographicHash::hash(satir2, QCryptographicHash::Md5).toHex().toUpper() + "\r\n" + satir2;
}

class MvHaberTest : public ::testing::Test {
protected:
    // The old opener is saved before it is replaced, so TearDown can put it back for later tests.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        h.DosyaAdi = dir.filePath("haberayar.dat");
        eskiAcici = webservis::Acici;
        webservis::Acici = [this](const QString& a) {
            acilanlar << a;
            return true;
        };
    }
    void TearDown() override { webservis::Acici = eskiAcici; }

    void dosyaYaz(const QByteArray& b) {
        QFile f(h.DosyaAdi);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(b);
    }
    QByteArray dosya() {
        QFile f(h.DosyaAdi);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // A request due a minute ago, then the timer's check: the worker runs.
    void istekGonder() {
        // The BAGLANTI fields name a moment one minute before the fake clock, so the next check
        // finds the request due.
        h.Baslat("VANDREL", "s2.01.01.01", "TR");
        h.AyarYaz("BAGLAN", "1");
        h.AyarYaz("BAGLANTIYIL", "2024");
        h.AyarYaz("BAGLANTIAY", "3");
        h.AyarYaz("BAGLANTIGUN", "10");
        h.AyarYaz("BAGLANTISAAT", "11");
        h.AyarYaz("BAGLANTIDAKIKA", "59");
        h.ZamanKontrol();
        EXPECT_TRUE(h.IstekYapildi());
        // the worker waits on the server, which this thread serves
        ASSERT_TRUE(QTest::qWaitFor([this] { return !h.IsciCalisiyor(); }, 40000));
        EXPECT_EQ(sunucu.Istekler.size(), 1);
        // IsciBekle joins the finished worker, and sendPostedEvents handles the events still
        // queued for h, so the reply is applied before the checks.
        h.IsciBekle();
        QCoreApplication::sendPostedEvents(&h);
    }

    // Members are built in declaration order and destroyed in reverse, so the fake clock exists
    // before h and outlives it.
    sys::ScopedFakeClock saat{QDateTime(QDate(2024, 3, 10), QTime(12, 0))};
    QTemporaryDir dir;
    testweb::Sunucu sunucu;
    TMvHaber h;
    QStringList acilanlar;
    std::function<bool(const QString&)> eskiAcici;
};

// DosyaIcerigi must match the hand-built bytes exactly, DosyaOku must invert them, and a load
// followed by a save must write the file back unchanged.
TEST_F(MvHaberTest, DosyaElleYapilanlaBaytBaytAyni) {
    QStringList l = TMvHaber::VarsayilanAyarlar();
    l[l.indexOf("HABERLINK=")] = "HABERLINK=https://127.0.0.1/haber?id=3";
    EXPECT_EQ(TMvHaber::DosyaIcerigi(l), elleDosya(l));
    EXPECT_EQ(TMvHaber::DosyaOku(elleDosya(l)), l);
    // the state written and read back
    dosyaYaz(elleDosya(l));
    h.AyarYukle();
    EXPECT_EQ(h.Ayarlar(), l);
    h.AyarKaydet();
    EXPECT_EQ(dosya(), elleDosya(l));
}

// A wrong digest, or a right digest over a list without the expected header, falls back to the
// defaults rather than keeping any value read.
TEST_F(MvHaberTest, BozukDosyaVarsayilanlaraDoner) {
    const QStringList l = TMvHaber::VarsayilanAyarlar();
    QByteArray b = elleDosya(QStringList(l).replaceInStrings("GOSTER=0", "GOSTER=1"));
    b[0] = b[0] == 'A' ? 'B' : 'A';   // the digest line edited
    dosyaYaz(b);
    h.AyarYukle();
    EXPECT_EQ(h.Ayarlar(), l);
    // a right digest over a list without the header
    dosyaYaz(elleDosya({"KONTROLARALIK=9"}));
    h.AyarYukle();
    EXPECT_EQ(h.Ayarlar(), l);
}

// The first start plans a request 0 to 359 minutes ahead, starts the timer and saves the settings.
// A check before that moment sends nothing and re-arms the timer for 60000 ms.
TEST_F(MvHaberTest, IlkAcilistaIstekPlanlanir) {
    h.Baslat("VANDREL", "s2.01.01.01", "TR");
    EXPECT_EQ(h.Ayar("BAGLAN"), "1");
    const QDateTime t(QDate(h.Ayar("BAGLANTIYIL").toInt(), h.Ayar("BAGLANTIAY").toInt(), h.Ayar("BAGLANTIGUN").toInt()),
                      QTime(h.Ayar("BAGLANTISAAT").toInt(), h.Ayar("BAGLANTIDAKIKA").toInt()));
    const qint64 dk = saat->currentDateTime().secsTo(t) / 60;
    EXPECT_GE(dk, 0);
    EXPECT_LE(dk, 359);
    EXPECT_TRUE(h.Zamanlayici().isActive());
    EXPECT_EQ(TMvHaber::DosyaOku(dosya()), h.Ayarlar());
    // not yet due: the check waits another minute and asks nothing
    h.ZamanKontrol();
    EXPECT_FALSE(h.IstekYapildi());
    EXPECT_EQ(h.Zamanlayici().interval(), 60000);
}

// The reply is KEY=value pairs split by "<br>". HABERGENISLIK 5000 tests that the width is held to
// the screen, while the height of 300 is kept.
TEST_F(MvHaberTest, HaberIstenirVeZamanindaGosterilir) {
    sunucu.Cevap = [this](const testweb::Istek&) {
        return ("DURUM=OK<br>KONTROLARALIK=0<br>GOSTER=1<br>GOSTERYIL=2024<br>GOSTERAY=3<br>GOSTERGUN=10<br>"
                "GOSTERSAAT=14<br>GOSTERDAKIKA=30<br>HABERSURUM=7<br>HABERLINK=" +
                sunucu.Kok() + "/haber/7.html<br>HABERGENISLIK=5000<br>HABERYUKSEKLIK=300")
            .toLatin1();
    };
    bool hazir = false;
    h.OnHaberHazir = [&hazir] { hazir = true; };
    istekGonder();
    ASSERT_EQ(sunucu.Istekler.size(), 1);
    const testweb::Istek& i = sunucu.Istekler[0];
    EXPECT_TRUE(i.satir.startsWith("POST /musteri/haberservis.php "));
    EXPECT_TRUE(i.basliklar.contains("multipart/form-data"));
    EXPECT_TRUE(i.basliklar.contains("Chrome/10.0.648.151 Safari/534.16"));
    // the form's fields in their order
    const QByteArray g = i.govde;
    qsizetype son = -1;
    // indexOf gives -1 for a missing field, which fails against the previous position, so each
    // field must be present and come after the one before it.
    for (const char* alan : {"komut", "programkodu", "programsurumu", "haberlink", "habersurum", "dil", "dataversiyon"}) {
        const qsizetype p = g.indexOf(QByteArray("name=\"") + alan + "\"");
        EXPECT_GT(p, son) << alan;
        son = p;
    }
    EXPECT_TRUE(g.contains("\r\n\r\nHABER\r\n"));
    EXPECT_TRUE(g.contains("\r\n\r\nD41D8CD98F00B204E9800998ECF8427E\r\n"));   // MD5 of the empty link
    EXPECT_TRUE(hazir);
    EXPECT_EQ(h.Ayar("KONTROLYIL"), "2024");
    EXPECT_EQ(h.Ayar("KONTROLARALIK"), "0");
    EXPECT_EQ(h.Ayar("GOSTER"), "1");
    EXPECT_EQ(h.Ayar("HABERSURUM"), "7");
    EXPECT_TRUE(h.HaberVarMi());
    EXPECT_EQ(TMvHaber::DosyaOku(dosya()), h.Ayarlar());

    // before its time nothing shows, at its time the window comes
    saat->setDateTime(QDateTime(QDate(2024, 3, 10), QTime(14, 0)));
    // Before the GOSTER moment no window exists. A minute after it, the window opens, GOSTER is
    // reset to 0, and the link goes to the recorded opener.
    h.ZamanKontrol();
    EXPECT_FALSE(h.SonPencere());
    saat->setDateTime(QDateTime(QDate(2024, 3, 10), QTime(14, 31)));
    h.ZamanKontrol();
    ASSERT_TRUE(h.SonPencere());
    EXPECT_EQ(h.Ayar("GOSTER"), "0");
    TBrowserF* w = h.SonPencere();
    // the width is held inside the screen
    const QRect ekran = w->screen()->availableGeometry();
    EXPECT_LE(w->width(), ekran.width());
    EXPECT_EQ(w->height(), 300);
    EXPECT_TRUE(w->LabelAdres->text().contains(sunucu.Kok() + "/haber/7.html"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !acilanlar.isEmpty(); }, 3000));
    EXPECT_EQ(acilanlar, QStringList{sunucu.Kok() + "/haber/7.html"});
    w->close();

    // KONTROLARALIK 0 counts as one day: the next day plans again
    TMvHaber yarin;
    yarin.DosyaAdi = h.DosyaAdi;
    saat->setDateTime(QDateTime(QDate(2024, 3, 11), QTime(9, 0)));
    yarin.Baslat("VANDREL", "s2.01.01.01", "TR");
    EXPECT_EQ(yarin.Ayar("BAGLAN"), "1");
}

// ad names the generated test case; govde is the server's reply.
struct Cevap {
    const char* ad;
    QString govde;   // "%1" is the server's root
};

class MvHaberRed : public MvHaberTest, public ::testing::WithParamInterface<Cevap> {};

// Each reply here is rejected and leaves KONTROLYIL at -1, GOSTER at 0 and no news. The replies
// are an error text, a DURUM other than OK, an empty reply, and links with the http or file scheme
// or with a host or port other than the test server's.
TEST_P(MvHaberRed, CevapHicbirSeyDegistirmez) {
    sunucu.Cevap = [this](const testweb::Istek&) { return GetParam().govde.arg(sunucu.Kok()).toLatin1(); };
    istekGonder();
    EXPECT_EQ(h.Ayar("KONTROLYIL"), "-1");
    EXPECT_EQ(h.Ayar("GOSTER"), "0");
    EXPECT_FALSE(h.HaberVarMi());
}

INSTANTIATE_TEST_SUITE_P(
    Haber, MvHaberRed,
    ::testing::Values(Cevap{"Error", "ERROR no such program"}, Cevap{"NotOk", "DURUM=NO<br>GOSTER=1"},
                      Cevap{"Empty", ""},
                      Cevap{"HttpLink", "DURUM=OK<br>GOSTER=1<br>HABERLINK=http://127.0.0.1/x.html"},
                      Cevap{"OtherHost", "DURUM=OK<br>GOSTER=1<br>HABERLINK=https://example.com/x.html"},
                      Cevap{"OtherPort", "DURUM=OK<br>GOSTER=1<br>HABERLINK=https://127.0.0.1:1/x.html"},
                      Cevap{"FileLink", "DURUM=OK<br>GOSTER=1<br>HABERLINK=file:///bin/sh"}),
    [](const auto& i) { return std::string(i.param.ad); });

// This server is built with false and its certificate is not trusted, so HttpGet gives "ERROR" and
// the server records no request. The call runs on its own thread while qWaitFor keeps this thread
// serving.
TEST(MvHaberSertifika, GuvenilmeyenSertifikaylaIstekSayilmaz) {
    testweb::Sunucu sunucu(false);
    sunucu.Cevap = [](const testweb::Istek&) { return QByteArray("SURUM=9.9"); };
    QString cevap;
    QThread* t = QThread::create([&cevap] { cevap = webservis::HttpGet(webservis::Adres("/x")); });
    t->start();
    EXPECT_TRUE(QTest::qWaitFor([t] { return t->isFinished(); }, 20000));
    t->wait();
    delete t;
    EXPECT_EQ(cevap, "ERROR");
    EXPECT_TRUE(sunucu.Istekler.isEmpty());
}

} // namespace
