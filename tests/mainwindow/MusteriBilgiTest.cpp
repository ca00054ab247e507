// The customer information screen: the reset record, what it shows, its
// hide timer, and the record the payment screen sends it.
#include "lanes/F_MusteriBilgiU.h"
#include "tests/mainwindow/AnaFFixture.h"
#include "tests/records/payment/OdemeFixture.h"
#include "tests/support/Bekle.h"

#include <QLabel>
#include <QPointer>
#include <QTimer>

namespace {

// Fixture for the customer screen tests: each test starts with HassasiyetAyarla(2) applied, and
// teardown deletes whatever screen F_MusteriBilgiF still points at, which is harmless when a test
// closed it and the variable is already null.
class MusteriBilgiTest : public AnaFFixture {
protected:
    void SetUp() override {
        AnaFFixture::SetUp();
        HassasiyetAyarla(2);
    }
    void TearDown() override {
        delete F_MusteriBilgiF;
        AnaFFixture::TearDown();
    }

    // A filled record built on the reset one. GirisTarihi carries only the date and GirisSaati
    // only the time (on 1899-12-30); the screen joins them, so this record shows as 16.05.2024 -
    // 07:05:09.
    static TMusteriEkranBilgisiRec kayit() {
        TMusteriEkranBilgisiRec b;
        MusteriEkranBilgisiSifirla(b);
        b.Plaka = QStringLiteral("34 ÇĞ 123");
        b.Tutar = QStringLiteral("1.234,50");
        b.GirisTarihi = QDateTime(QDate(2024, 5, 16), QTime(0, 0));
        b.GirisSaati = QDateTime(QDate(1899, 12, 30), QTime(7, 5, 9));
        b.Sure = QStringLiteral("1 Gun 3 Saat 10 Dk");
        return b;
    }
};

// Every field is first set away from its reset value, so each check below proves
// MusteriEkranBilgisiSifirla wrote it. The fixed clock makes today 2024-05-17: the dates and
// GirisSaati become midnight, and only CikisSaati keeps the full time 14:30:15.
TEST_F(MusteriBilgiTest, ResetRecordStartsFromTodayAndNow) {
    saat->setDateTime(QDateTime(QDate(2024, 5, 17), QTime(14, 30, 15)));
    TMusteriEkranBilgisiRec b;
    b.Plaka = "X";
    b.Aciklama = "Y";
    b.OdemeSekli = "Z";
    b.EskiBorc = b.EkUcret = b.Diger = 3;
    b.BorcDahil = b.ParkUcretiDahil = false;
    b.Abone = b.Ucretsiz = true;
    b.YikamaTuru = 2;
    MusteriEkranBilgisiSifirla(b);
    const QDateTime bugun(QDate(2024, 5, 17), QTime(0, 0));
    EXPECT_TRUE(b.Plaka.isEmpty());
    EXPECT_TRUE(b.Aciklama.isEmpty());
    EXPECT_TRUE(b.OdemeSekli.isEmpty());
    EXPECT_EQ(b.Tutar, "0");
    EXPECT_EQ(b.Sure, "0");
    EXPECT_EQ(b.GirisTarihi, bugun);
    EXPECT_EQ(b.GirisSaati, bugun);
    EXPECT_EQ(b.CikisTarihi, bugun);
    EXPECT_EQ(b.CikisSaati, QDateTime(QDate(2024, 5, 17), QTime(14, 30, 15)));
    EXPECT_EQ(b.EskiBorc, 0);
    EXPECT_EQ(b.EkUcret, 0);
    EXPECT_EQ(b.Diger, 0);
    EXPECT_TRUE(b.BorcDahil);
    EXPECT_TRUE(b.ParkUcretiDahil);
    EXPECT_FALSE(b.Abone);
    EXPECT_FALSE(b.Ucretsiz);
    EXPECT_EQ(b.YikamaTuru, 0);
}

// The constructor stores the new screen in F_MusteriBilgiF. A fresh screen shows an empty plate,
// an amount of 0,00 and neither mark.
TEST_F(MusteriBilgiTest, ShowsTheRecordAndTheMarks) {
    auto* m = new TF_MusteriBilgiF;
    EXPECT_EQ(F_MusteriBilgiF, m);
    EXPECT_TRUE(m->LabelPlaka->text().isEmpty());
    EXPECT_EQ(m->LCDTutar->Metin(), QStringLiteral("0,00"));
    EXPECT_FALSE(m->LabelAbone->isVisibleTo(m));
    EXPECT_FALSE(m->LabelUcretsiz->isVisibleTo(m));
    EXPECT_EQ(m->size(), QSize(1024, 700));
    EXPECT_TRUE(m->windowFlags() & Qt::FramelessWindowHint);

    TMusteriEkranBilgisiRec b = kayit();
    b.Abone = true;
    m->BilgiGoster(b);
    EXPECT_EQ(m->LabelPlaka->text(), QStringLiteral("34 ÇĞ 123"));
    EXPECT_EQ(m->LCDTutar->Metin(), QStringLiteral("1.234,50"));
    // The display reads the text as a number too: in 1.234,50 the point groups thousands and the
    // comma starts the decimals, giving 1234.5.
    EXPECT_DOUBLE_EQ(m->LCDTutar->value(), 1234.5);
    EXPECT_EQ(m->LabelGirisZamani->text(), QStringLiteral("16.05.2024 - 07:05:09"));
    EXPECT_EQ(m->LabelSure->text(), QStringLiteral("1 Gun 3 Saat 10 Dk"));
    EXPECT_TRUE(m->LabelAbone->isVisibleTo(m));
    EXPECT_FALSE(m->LabelUcretsiz->isVisibleTo(m));

    // The two marks follow their own flags, so turning one off and the other on swaps which label
    // is visible.
    b.Abone = false;
    b.Ucretsiz = true;
    m->BilgiGoster(b);
    EXPECT_FALSE(m->LabelAbone->isVisibleTo(m));
    EXPECT_TRUE(m->LabelUcretsiz->isVisibleTo(m));

    // Temizle empties the labels, hides the marks and sets the amount back to 0,00.
    m->Temizle();
    EXPECT_TRUE(m->LabelPlaka->text().isEmpty());
    EXPECT_TRUE(m->LabelGirisZamani->text().isEmpty());
    EXPECT_TRUE(m->LabelSure->text().isEmpty());
    EXPECT_FALSE(m->LabelUcretsiz->isVisibleTo(m));
    EXPECT_EQ(m->LCDTutar->Metin(), QStringLiteral("0,00"));
}

TEST_F(MusteriBilgiTest, HideTimerFollowsTheStationsDisplayTime) {
    struct Durum {
        const char* deger;
        bool calisir;
        int aralik;
    };
    // Text that is not a number, zero, a negative value and an empty value all leave the timer
    // stopped. Only a positive value starts it, read as seconds: 7 gives 7000 ms.
    const Durum durumlar[] = {{"abc", false, 0}, {"0", false, 0}, {"-3", false, 0}, {"", false, 0}, {"7", true, 7000}};
    auto* m = new TF_MusteriBilgiF;
    // One screen is reused for every case. The last case, 7, leaves the timer running, so the call
    // after the loop shows that a timer firing clears the screen and stops itself.
    for (const Durum& d : durumlar) {
        SCOPED_TRACE(d.deger);
        f->FsAyar.WriteValue(QStringLiteral("MUSTERIMONGOSTERSURE"), QString::fromLatin1(d.deger));
        m->BilgiGoster(kayit());
        EXPECT_EQ(m->Timer1->isActive(), d.calisir);
        if (d.calisir) {
            EXPECT_EQ(m->Timer1->interval(), d.aralik);
        }
        // Without a running timer the figures stay.
        EXPECT_EQ(m->LabelPlaka->text(), QStringLiteral("34 ÇĞ 123"));
    }
    // The timer clears the screen and stops.
    m->Timer1Timer();
    EXPECT_TRUE(m->LabelPlaka->text().isEmpty());
    EXPECT_FALSE(m->Timer1->isActive());

    // A new update stops a running timer and starts it again.
    f->FsAyar.WriteValue(QStringLiteral("MUSTERIMONGOSTERSURE"), QStringLiteral("1"));
    // With a value of 1 the real timer fires after about 1000 ms, well inside the 5000 ms that
    // bekle polls.
    m->BilgiGoster(kayit());
    ASSERT_TRUE(m->Timer1->isActive());
    EXPECT_TRUE(testsupport::bekle([m] { return m->LabelPlaka->text().isEmpty(); }, 5000));
    EXPECT_FALSE(m->Timer1->isActive());
}

TEST_F(MusteriBilgiTest, ClosingFreesTheScreenAndClearsItsVariable) {
    // QPointer turns null once the widget is destroyed, so it can show the deferred deletion
    // happened.
    QPointer<TF_MusteriBilgiF> m(new TF_MusteriBilgiF);
    m->show();
    m->close();
    // Closing clears the global variable right away, even though the widget itself is deleted
    // later.
    EXPECT_EQ(F_MusteriBilgiF, nullptr);
    EXPECT_TRUE(testsupport::bekle([&m] {
        // Delivers pending DeferredDelete events on each poll, so the deferred deletion is carried
        // out within the wait.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return m.isNull();
    }, 5000));
}

// ---------------------------------------------------------------------------
// The record the payment screen sends

class MusteriEkraniOdemeTest : public OdemeFixture {};

TEST_F(MusteriEkraniOdemeTest, PaymentScreenSendsItsFiguresAndClearsTheScreenWhenItCloses) {
    auto* m = new TF_MusteriBilgiF;
    // A display time of 0 keeps the timer stopped, so the figures stay on screen for the checks
    // below.
    istasyon(QStringLiteral("MUSTERIMONGOSTERSURE"), QStringLiteral("0"));
    const QString plaka = QStringLiteral("34 MB 34");
    eskiHareket(plaka, 10, 0);
    arac(plaka, {{"EKUCRET", 3.0}});
    TK_OdemeF& e = ac(plaka);
    // Each change on the payment screen sends the record again, so SonBilgi already holds the last
    // state when it is read.
    e.chkDahilEt->setChecked(true);
    e.RadioGroup1->SetItemIndex(1);
    e.RadioGroupGiris->SetItemIndex(2);

    const TMusteriEkranBilgisiRec& b = m->SonBilgi;
    EXPECT_EQ(b.Plaka, plaka);
    EXPECT_EQ(b.Tutar, e.LCDUcret->Metin());
    // The 10 of old debt counts only because chkDahilEt is checked. The EKUCRET of 3 on the
    // vehicle row lands in Diger, not EkUcret.
    EXPECT_EQ(b.Tutar, QStringLiteral("28,00"));   // wash 15 + debt 10 + other 3
    EXPECT_EQ(b.GirisTarihi, QDateTime(QDate(2024, 5, 17), QTime(0, 0)));
    EXPECT_EQ(b.GirisSaati.time(), QTime(8, 0));
    EXPECT_EQ(b.Sure, QStringLiteral("2 Saat 0 Dk"));
    EXPECT_DOUBLE_EQ(b.EskiBorc, 10.0);
    EXPECT_TRUE(b.BorcDahil);
    EXPECT_EQ(b.EkUcret, 0.0);
    EXPECT_EQ(b.Aciklama, QStringLiteral("Dış Yıkama"));
    EXPECT_DOUBLE_EQ(b.Diger, 3.0);
    // The payment screen sends false here, although the reset record starts this flag at true.
    EXPECT_FALSE(b.ParkUcretiDahil);
    EXPECT_EQ(b.OdemeSekli, QStringLiteral("Kredi Kartı"));
    EXPECT_FALSE(b.Abone);
    EXPECT_FALSE(b.Ucretsiz);
    EXPECT_EQ(b.YikamaTuru, 2);

    EXPECT_EQ(m->LabelPlaka->text(), plaka);
    EXPECT_EQ(m->LCDTutar->Metin(), QStringLiteral("28,00"));
    EXPECT_EQ(m->LabelGirisZamani->text(), QStringLiteral("17.05.2024 - 08:00:00"));
    EXPECT_EQ(m->LabelSure->text(), QStringLiteral("2 Saat 0 Dk"));
    EXPECT_FALSE(m->Timer1->isActive());

    // Closing the payment screen also empties the customer screen back to 0,00.
    e.FormClose();
    EXPECT_TRUE(m->LabelPlaka->text().isEmpty());
    EXPECT_EQ(m->LCDTutar->Metin(), QStringLiteral("0,00"));
}

// Abone comes from the main window's AboneBilgi codes being set. Ucretsiz comes from the vehicle
// row's ODEMETURU of -2.
TEST_F(MusteriEkraniOdemeTest, SubscriberAndFreeMarksComeFromTheMainWindowAndTheRow) {
    auto* m = new TF_MusteriBilgiF;
    f->AboneBilgi.AboneKodu = 9;
    f->AboneBilgi.TarifeKodu = 5;
    arac(QStringLiteral("34 MB 35"), {{"ODEMETURU", -2}});
    TK_OdemeF& e = ac(QStringLiteral("34 MB 35"));
    EXPECT_TRUE(m->SonBilgi.Abone);
    EXPECT_TRUE(m->SonBilgi.Ucretsiz);
    EXPECT_TRUE(m->LabelAbone->isVisibleTo(m));
    EXPECT_TRUE(m->LabelUcretsiz->isVisibleTo(m));
    EXPECT_EQ(m->SonBilgi.OdemeSekli, QStringLiteral("Nakit"));
    EXPECT_EQ(m->SonBilgi.Aciklama, QStringLiteral("Yok"));
    (void)e;
}

} // namespace

namespace {

// The lowest row of the display's picture with ink in it (-1: none).
int enAltSatir(TLcdGosterge& g, const QString& metin) {
    // Draws the text, grabs the widget, and scans rows from the bottom up. The first row holding a
    // pixel darker than gray 100 counts as ink. This relies on the caller's white background.
    g.MetinYaz(metin);
    const QImage r = g.grab().toImage();
    for (int y = r.height() - 1; y >= 0; --y)
        for (int x = 0; x < r.width(); ++x)
            if (qGray(r.pixel(x, y)) < 100)
                return y;
    return -1;
}

} // namespace

// The amount display writes the decimal comma as the amount boxes do: a
// comma whose tail hangs below the digits, not a point on their line; the
// thousands points are left out.
TEST(LcdGosterge, DecimalCommaHangsBelowTheDigitsAndThousandsPointsAreLeftOut) {
    TLcdGosterge g(7);
    // No frame and a white background filling black digits, so only the digits and the comma can
    // pass enAltSatir's darkness test.
    g.setFrameShape(QFrame::NoFrame);
    QPalette p = g.palette();
    p.setColor(QPalette::Window, Qt::white);
    p.setColor(QPalette::WindowText, Qt::black);
    g.setPalette(p);
    g.setAutoFillBackground(true);
    g.resize(280, 80);
    const int rakamlar = enAltSatir(g, QStringLiteral("2426"));
    ASSERT_GE(rakamlar, 0);
    // A lower last ink row with the comma shows that its tail hangs below the digits' baseline.
    EXPECT_GT(enAltSatir(g, QStringLiteral("24,26")), rakamlar);
    EXPECT_EQ(g.Metin(), QStringLiteral("24,26"));
    g.MetinYaz(QStringLiteral("1.234,50"));
    const QImage binli = g.grab().toImage();
    g.MetinYaz(QStringLiteral("1234,50"));
    // Identical pictures with and without the thousands point show that the point draws nothing
    // and takes up no room.
    EXPECT_EQ(binli, g.grab().toImage());
}
