/*
 * Tests the version checker and the about dialog against a local web server fixture, with a fake
 * clock, scripted message boxes and a recording browser opener. SetUp points the settings file
 * into a temporary directory and replaces two static hooks: webservis::Acici records each URL
 * instead of opening it, and DialogGoster shows the dialog, waits until its waiting panel hides,
 * hands it to the test's Sonra callback and closes it. TearDown restores both hooks, so every test
 * must go through this fixture or reset them itself.
 */
#include "components/MVSurumKontrol.h"
#include "components/MvNot.h"
#include "components/MvWebServis.h"
#include "platform/sys/Clock.h"
#include "platform/ui/MessageService.h"
#include "tests/components/WebServisSunucusu.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The expected results show the comparison working part by part as numbers: 10 beats 9 in "2.10.0"
// against "2.9.15", and leading zeros do not matter. A missing part acts as zero, so "2.1" equals
// "2.1.0" but is less than "2.1.1", and an empty string equals "0".
TEST(SurumKarsilastir, ParcaParcaSayiOlarak) {
    struct D {
        const char *a, *b;
        int sonuc;
    } durumlar[] = {{"2.10.0", "2.9.15", 1}, {"2.9.15", "2.10.0", -1}, {"2.08.01", "2.07.15", 1},
                    {"2.01.01.01", "2.01.01.01", 0}, {"2.1", "2.1.0", 0}, {"2.1", "2.1.1", -1},
                    {"10.0", "9.99.99", 1}, {"", "0", 0}};
    for (const D& d : durumlar)
        EXPECT_EQ(webservis::SurumKarsilastir(d.a, d.b), d.sonuc) << d.a << " " << d.b;
}

class SurumKontrolTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        k.AyarDosyasi = dir.filePath("guncellemeayar.ini");
        k.Caption = "Mordaven Vandrel";
        k.ProgName = "Vandrel";
        k.ProgKod = "VANDREL";
        // The leading "s" is part of the stored version, but the dialog test expects
        // LabelKullanilan to show "2.9.15", so the dialog displays it without the prefix.
        k.ProgVers = "s2.9.15";
        // The real opener is kept so TearDown can put it back; the replacement only records the
        // URL and reports success, so nothing is launched during tests.
        eskiAcici = webservis::Acici;
        webservis::Acici = [this](const QString& a) {
            acilanlar << a;
            return true;
        };
        // The wait ends when the dialog closes or PanelBekle hides, that is once the request has
        // finished, with a 20-second limit. Sonra then inspects or clicks the dialog, and close()
        // runs the dialog's closing code, which the first test expects to write the settings file.
        TMVSurumKontrol::DialogGoster = [this](QDialog* d) {
            f = static_cast<TSurumKontrolF*>(d);
            d->show();
            QTest::qWaitFor([this] { return !f->isVisible() || !f->PanelBekle->isVisible(); }, 20000);
            if (Sonra)
                Sonra(f);
            d->close();
        };
    }
    void TearDown() override {
        webservis::Acici = eskiAcici;
        TMVSurumKontrol::DialogGoster = nullptr;
    }

    // A fixed fake clock, so the automatic check test can move the current day forward step by
    // step.
    sys::ScopedFakeClock saat{QDateTime(QDate(2024, 3, 10), QTime(12, 0))};
    QTemporaryDir dir;
    // Local server: Cevap builds the reply body for each request, Istekler records each request
    // line, and Kok() gives the base URL.
    testweb::Sunucu sunucu;
    TMVSurumKontrol k;
    TSurumKontrolF* f = nullptr;
    std::function<void(TSurumKontrolF*)> Sonra;
    // Collects message boxes instead of showing them. count() is how many appeared, and enqueue
    // supplies answers.
    ui::ScriptedResponder kutular;
    QStringList acilanlar;
    std::function<bool(const QString&)> eskiAcici;
};

// The reply offers a newer version with a download link under the server's own root. Clicking
// SpeedButton1 must pass that exact link to the opener and show no message box.
TEST_F(SurumKontrolTest, YeniSurumOnerilirIndirmeAdresiTarayicidaAcilir) {
    sunucu.Cevap = [this](const testweb::Istek&) {
        return ("SURUM=2.10.0<br>DOWNLOADLINK=" + sunucu.Kok() + "/indir/vandrel.tar.gz").toLatin1();
    };
    Sonra = [this](TSurumKontrolF* d) {
        EXPECT_TRUE(d->GuncellemeVar());
        EXPECT_EQ(d->LabelDurum->text(), "Güncelleme Yapılmalı.");
        EXPECT_EQ(d->LabelSurum->text(), "2.10.0");
        EXPECT_EQ(d->LabelKullanilan->text(), "2.9.15");
        EXPECT_EQ(d->LabelUretici->text(), "MORDAVEN Yazılım");
        EXPECT_TRUE(d->PanelGuncelle->isVisible());
        EXPECT_FALSE(d->PanelTamam->isVisible());
        // the settings page stays hidden without OtoKontrol
        EXPECT_FALSE(d->PageControl1->isTabVisible(1));
        d->SpeedButton1->click();
    };
    k.Execute();
    ASSERT_EQ(sunucu.Istekler.size(), 1);
    // The program code goes in the prg query parameter, and exactly one request is made.
    EXPECT_EQ(sunucu.Istekler[0].satir, "GET /musteri/surumservis/versiyonkontrol.php?prg=VANDREL HTTP/1.1");
    EXPECT_EQ(acilanlar, QStringList{sunucu.Kok() + "/indir/vandrel.tar.gz"});
    EXPECT_EQ(kutular.count(), 0);
    // closing wrote the two settings: the box was unticked, the slider at 7
    const auto s = notlar::DosyaOku(k.AyarDosyasi);
    ASSERT_TRUE(s);
    EXPECT_EQ(notlar::Deger(*s, "OTOKONTROL"), "False");
    EXPECT_EQ(notlar::Deger(*s, "ARALIK"), "7");
}

// Equal, older, empty and unparseable versions must all show the up-to-date state. The fixture is
// reused across loop turns, and Sonra captures the current version so a failure names it.
TEST_F(SurumKontrolTest, EskiVeAyniSurumOnerilmez) {
    for (const char* surum : {"2.9.15", "2.9.9", "", "abc"}) {
        sunucu.Cevap = [surum](const testweb::Istek&) { return QByteArray("SURUM=") + surum; };
        Sonra = [surum](TSurumKontrolF* d) {
            EXPECT_FALSE(d->GuncellemeVar()) << surum;
            EXPECT_EQ(d->LabelDurum->text(), "Şu anda programın son sürümünü kullanmaktasınız.");
            EXPECT_TRUE(d->PanelTamam->isVisible());
        };
        k.Execute();
    }
}

// None of these four links may reach the opener. Each one must produce exactly one message box
// quoting the link; clear() resets the count for each turn.
TEST_F(SurumKontrolTest, BaskaSunucununIndirmeAdresiAcilmaz) {
    for (QString link : {QString("http://127.0.0.1:%1/x.tar.gz"), QString("https://example.com/x.tar.gz"),
                         QString("file:///bin/sh"), QString("https://u:p@127.0.0.1:%1/x")}) {
        // The port placeholder is filled with the fixture server's real port, so these links point
        // at the same host and port.
        if (link.contains("%1"))
            link = link.arg(sunucu.serverPort());
        sunucu.Cevap = [link](const testweb::Istek&) { return ("SURUM=3.0<br>DOWNLOADLINK=" + link).toLatin1(); };
        Sonra = [](TSurumKontrolF* d) { d->SpeedButton1->click(); };
        kutular.clear();
        k.Execute();
        EXPECT_TRUE(acilanlar.isEmpty()) << link.toStdString();
        ASSERT_EQ(kutular.count(), 1);
        EXPECT_TRUE(kutular.last().text.contains(link));
    }
}

TEST_F(SurumKontrolTest, BaglantiYoksaMesajVerilir) {
    // No server listens on this port, so the request fails and the timeout message is the only
    // message box.
    qputenv("VANDREL_SERVIS_SUNUCUSU", "https://127.0.0.1:1");
    k.Execute();
    ASSERT_EQ(kutular.count(), 1);
    EXPECT_EQ(kutular.last().text, "İstek zaman aşımına uğradı.\r\nLütfen internet bağlantınızı kontrol ediniz.");
}

// Per the first test, the default interval is 7 days. No request happens until seven days after
// the first call, which created the file with that day as the last check. The dialog opened by the
// due check shows the settings tab, and the slider value set there (10) is saved as ARALIK.
TEST_F(SurumKontrolTest, OtomatikKontrolAraligindaCalisir) {
    sunucu.Cevap = [](const testweb::Istek&) { return QByteArray("SURUM=2.9.15"); };
    k.OtoKontrol = true;
    // no file: made with today as the last check, nothing asked
    k.OtoKontrolYap();
    EXPECT_TRUE(sunucu.Istekler.isEmpty());
    auto s = notlar::DosyaOku(k.AyarDosyasi);
    ASSERT_TRUE(s);
    EXPECT_EQ(notlar::Deger(*s, "OTOKONTROL"), "True");
    EXPECT_EQ(notlar::Deger(*s, "SONKONTROLYIL"), "2024");
    // six days later nothing, seven days later the check runs and the date moves
    saat->setDateTime(QDateTime(QDate(2024, 3, 16), QTime(12, 0)));
    k.OtoKontrolYap();
    EXPECT_TRUE(sunucu.Istekler.isEmpty());
    saat->setDateTime(QDateTime(QDate(2024, 3, 17), QTime(12, 0)));
    Sonra = [](TSurumKontrolF* d) {
        EXPECT_TRUE(d->PageControl1->isTabVisible(1));
        EXPECT_TRUE(d->CheckBoxOtoKontrol->isChecked());
        d->TrackBarOtoKontrol->setValue(10);
    };
    k.OtoKontrolYap();
    EXPECT_EQ(sunucu.Istekler.size(), 1);
    s = notlar::DosyaOku(k.AyarDosyasi);
    EXPECT_EQ(notlar::Deger(*s, "SONKONTROLGUN"), "17");
    EXPECT_EQ(notlar::Deger(*s, "ARALIK"), "10");
    EXPECT_EQ(notlar::Deger(*s, "OTOKONTROL"), "True");
}

// The about dialog copies Caption into the window title and the three texts into the named labels.
// DialogGoster is static, so it is reset before the flag is checked.
TEST(MVAbout, AdSurumVeUyari) {
    TMVAbout a;
    a.Caption = "Mordaven Vandrel s2.01.01.01";
    a.ProgramName = "Vandrel";
    a.ProgramVersion = "s2.01.01.01";
    a.UyariMetni = "Deneme sürümü";
    bool goruldu = false;
    TMVAbout::DialogGoster = [&goruldu](QDialog* d) {
        goruldu = true;
        EXPECT_EQ(d->windowTitle(), "Mordaven Vandrel s2.01.01.01");
        EXPECT_EQ(d->findChild<QLabel*>("LabelBaslik")->text(), "Vandrel");
        EXPECT_EQ(d->findChild<QLabel*>("LabelSurum")->text(), "s2.01.01.01");
        EXPECT_EQ(d->findChild<QLabel*>("PanelUyari")->text(), "Deneme sürümü");
    };
    a.Execute();
    TMVAbout::DialogGoster = nullptr;
    EXPECT_TRUE(goruldu);
}

} // namespace
