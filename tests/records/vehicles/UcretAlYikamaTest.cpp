// The direct fee window (entries typed by hand, through the vehicle
// engine's entry checks) and the car-wash sale, on a real database.
#include "records/vehicles/K_UcretAlU.h"
#include "records/vehicles/K_YikamaU.h"
#include "platform/text/Turkish.h"
#include "tests/records/KayitFormFixture.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>

using A = ui::Messages::Answer;

namespace {

class UcretAlTest : public KayitFormFixture {
protected:
    void SetUp() override {
        KayitFormFixture::SetUp();
        // The setting is written before the first window is built; later tests that rebuild the
        // window still run after this SetUp.
        ayar(QStringLiteral("PLAKAKONTROL"), QStringLiteral("0"));
        pencere = std::make_unique<TK_UcretAlF>(*f);
    }
    void TearDown() override {
        // The window is destroyed before the fixture tears down the main form it was built over.
        pencere.reset();
        KayitFormFixture::TearDown();
    }
    // Only setText is used, so the typing-driven clearing checked in
    // TypingHoursClearsTheAmountAndTypingAnAmountClearsTheHours is not relied on here.
    void doldur(const QString& saat, const QString& dakika, const QString& ucret, const QString& plaka) {
        pencere->Saat->setText(saat);
        pencere->Dakika->setText(dakika);
        pencere->Ucret->setText(ucret);
        pencere->Plaka->setText(plaka);
    }
    std::unique_ptr<TK_UcretAlF> pencere;
};

// Each case moves the clock, builds a fresh window, fills it and presses OK. The expected entry
// time is the clock minus the hours and minutes typed: 10:00 less "1" and "30" is 08:30. At 00:20
// the same 1 h 30 goes to 22:50 of the day before. With "0" hours and a fee of "17,50" the vehicle
// enters at the clock time, and EKUCRET holds 17.5 on a two-decimal site or 18 on a whole-lira
// one.
TEST_F(UcretAlTest, BackDatedOrFixedFeeEntries) {
    struct Durum {
        const char* ad;
        QDateTime saat;
        QString s, d, u, plaka;
        QDateTime giris;
        double ekUcret;
        // Left at 0, so the cases that omit it run as a whole-lira site.
        int basamak = 0;   // the site's decimals
    };
    const int basamak = OndalikBasamak;
    // The site's precision is a shared setting; the guard puts back the value found at the start,
    // even when an ASSERT leaves the loop early.
    auto geriKoy = qScopeGuard([basamak] { HassasiyetAyarla(basamak); });
    const Durum durumlar[] = {
        {"1 h 30 min back", an(2024, 5, 17, 10, 0), "1", "30", "", "34 EL 1", an(2024, 5, 17, 8, 30), 0},
        {"across midnight the date moves back", an(2024, 5, 17, 0, 20), "1", "30", "", "34 EL 2",
         an(2024, 5, 16, 22, 50), 0},
        {"minutes alone", an(2024, 5, 17, 10, 0), "", "45", "", "34 EL 3", an(2024, 5, 17, 9, 15), 0},
        {"a fixed fee enters now", an(2024, 5, 17, 10, 0), "0", "0", "17,50", "34 EL 4", an(2024, 5, 17, 10, 0),
         17.5, 2},
        {"a fixed fee on a whole-lira site: as it shows", an(2024, 5, 17, 10, 0), "0", "0", "17,50", "34 EL 5",
         an(2024, 5, 17, 10, 0), 18, 0},
    };
    for (const Durum& d : durumlar) {
        SCOPED_TRACE(d.ad);
        HassasiyetAyarla(d.basamak);
        saatiKur(d.saat);
        // A new window is built after the clock and precision are set, so no text or result from
        // the previous case carries over.
        pencere = std::make_unique<TK_UcretAlF>(*f);
        doldur(d.s, d.d, d.u, d.plaka);
        pencere->Aciklama->setText(QStringLiteral("elle"));
        pencere->TamamClick();
        EXPECT_EQ(pencere->result(), QDialog::Accepted);
        auto h = hareketler(d.plaka);
        ASSERT_EQ(h.size(), 1u);
        // The entry moment is rebuilt from its separate date and time fields so that the midnight
        // case checks both at once.
        EXPECT_EQ(QDateTime(h[0]["GIRISTARIHI"].toDate(), h[0]["GIRISSAATI"].toTime()), d.giris);
        EXPECT_EQ(h[0]["ARACDURUM"].toString(), "I");
        EXPECT_EQ(h[0]["ACIKLA"].toString(), "elle");
        EXPECT_DOUBLE_EQ(h[0]["EKUCRET"].toDouble(), d.ekUcret);
    }
}

// The clearing follows keys typed into a box, which is why QTest::keyClicks is used after a plain
// setText. A "2" typed into the hours box sets the amount to "0". A "9" typed into the amount box
// sets both hours and minutes to "0".
TEST_F(UcretAlTest, TypingHoursClearsTheAmountAndTypingAnAmountClearsTheHours) {
    pencere->Ucret->setText(QStringLiteral("5"));
    QTest::keyClicks(pencere->Saat, QStringLiteral("2"));
    EXPECT_EQ(pencere->Ucret->text(), "0");
    QTest::keyClicks(pencere->Ucret, QStringLiteral("9"));
    EXPECT_EQ(pencere->Saat->text(), "0");
    EXPECT_EQ(pencere->Dakika->text(), "0");
}

TEST_F(UcretAlTest, EntryChecksOfThePlateBoxApply) {
    // The vehicle seeded here stays inside for every case, so the movement count that ends the
    // test starts at one.
    iceridekiArac(QStringLiteral("34 VAR 1"), an(2024, 5, 17, 8, 0));
    struct Durum {
        const char* ad;
        QString s, u, plaka;
        QString mesaj;
    };
    const Durum durumlar[] = {
        {"nothing to charge", "", "", "34 YOK 1", "Lütfen saat, dakika veya ücret girişi yapınız."},
        {"no plate", "1", "", "", "Plakayı giriniz"},
        {"already inside", "1", "", "34 var 1", "Bu araç daha önce giriş yapmış\r\nTekrar giriş yapılamaz"},
    };
    for (const Durum& d : durumlar) {
        SCOPED_TRACE(d.ad);
        // The recorded messages are cleared so that each case must show exactly one message.
        cevaplar.clear();
        pencere = std::make_unique<TK_UcretAlF>(*f);
        doldur(d.s, "", d.u, d.plaka);
        // The refusal may end TamamClick early; ui::runGuarded keeps that from ending the test.
        ui::runGuarded([this] { pencere->TamamClick(); });
        EXPECT_NE(pencere->result(), QDialog::Accepted);
        ASSERT_EQ(cevaplar.count(), 1);
        EXPECT_EQ(ui::Messages::withLineBreaks(cevaplar.last().text), ui::Messages::withLineBreaks(d.mesaj));
    }
    EXPECT_EQ(hareketSayisi(), 1);

    // A full car park asks first; "No" writes nothing.
    ayar(QStringLiteral("KAPASITE"), 1);
    // With a capacity of 1 and the seeded vehicle inside, the park is full. The answers are queued
    // before each click, so the first click is answered No and writes nothing. The second click,
    // on the same window, is answered Yes and writes the entry.
    pencere = std::make_unique<TK_UcretAlF>(*f);
    doldur("1", "", "", "34 DOLU 1");
    cevaplar.enqueue(A::No);
    pencere->TamamClick();
    EXPECT_TRUE(cevaplar.last().text.startsWith("Vandrel araç kapasitesi aşılmıştır."));
    EXPECT_EQ(hareketSayisi(), 1);
    cevaplar.enqueue(A::Yes);
    pencere->TamamClick();
    EXPECT_EQ(hareketler(QStringLiteral("34 DOLU 1")).size(), 1u);
}

// The exit panel's "Ücret Al" opens the window on the plate read at the
// exit: the plate is shown and cannot be changed, and the entry is written
// for that plate.
TEST_F(UcretAlTest, ThePrefilledPlateOfTheExitPanelIsLocked) {
    ASSERT_TRUE(f->Formlar.PtsUcretAl);
    QString gorulen;
    bool kilitli = false, salt = false;
    // The lambda drives the dialog while it is open modally. *alindi then tells whether a dialog
    // of that type was opened at all.
    auto alindi = modalda<TK_UcretAlF>([&](TK_UcretAlF& d) {
        gorulen = d.Plaka->text();
        kilitli = !d.Plaka->isEnabled();
        salt = d.Plaka->isReadOnly();
        EXPECT_TRUE(d.Saat->isEnabled());
        EXPECT_TRUE(d.Ucret->isEnabled());
        // Typing in the plate box changes nothing.
        QTest::keyClicks(d.Plaka, QStringLiteral("99"));
        d.Saat->setText(QStringLiteral("2"));
        d.ButtonTamam->click();
    });
    EXPECT_TRUE(f->Formlar.PtsUcretAl(QStringLiteral("34 UA 55"), {}));
    ASSERT_TRUE(*alindi);
    EXPECT_EQ(gorulen, QStringLiteral("34 UA 55"));
    EXPECT_TRUE(kilitli);
    EXPECT_TRUE(salt);
    EXPECT_EQ(hareketler(QStringLiteral("34 UA 55")).size(), 1u);
    EXPECT_TRUE(hareketler(QStringLiteral("34 UA 5599")).empty());

    // Opened by hand, the plate is free.
    TK_UcretAlF elle(*f);
    elle.show();
    EXPECT_TRUE(elle.Plaka->isEnabled());
    EXPECT_FALSE(elle.Plaka->isReadOnly());
}

class YikamaTest : public KayitFormFixture {
protected:
    void SetUp() override {
        KayitFormFixture::SetUp();
        // Tariff 41 holds one price for each of the three wash kinds; the tests choose it by its
        // name in the fee combo.
        tarife(41, QStringLiteral("Yıkamalı"), {{"ICYIKAMA", 20.0}, {"DISYIKAMA", 30.0}, {"ICDISYIKAMA", 45.0}});
    }
};

// Each wash kind comes with the column flagged "1", the text written into the descriptions and the
// tariff price. A paid case also checks that ODENEN equals the price, and an unpaid case that
// ODENEN is null. The chosen radio button's id is what ODEMETURU stores.
TEST_F(YikamaTest, AWashIsSoldAsAClosedMovement) {
    saatiKur(an(2024, 5, 17, 14, 5));
    struct Durum {
        const char* tur;
        QString plaka;
        bool odendi;
        int odemeSekli;
        const char* sutun;
        QString tanim;
        double fiyat;
    };
    const Durum durumlar[] = {
        {"İç Temizlik", "34 YK 1", true, 0, "ICYIKAMA", "İç yıkama", 20},
        {"Dış Yıkama", "34 YK 2", true, 1, "DISYIKAMA", "Dış yıkama", 30},
        {"Her İkisi", "34 YK 3", false, 0, "ICDISYIKAMA", "İç ve Dış yıkama", 45},
    };
    for (const Durum& d : durumlar) {
        SCOPED_TRACE(d.tur);
        TK_YikamaF y(*f, QString::fromUtf8(d.tur));
        // Choosing the tariff fills the amount due from that kind's column and copies it into the
        // amount paid.
        y.ComboUCRET->setCurrentIndex(y.ComboUCRET->findText(QStringLiteral("Yıkamalı")));
        EXPECT_EQ(text::parseNumber(y.EditOdenecek->text()), std::optional<double>(d.fiyat));
        EXPECT_EQ(y.EditOdenen->text(), y.EditOdenecek->text());
        y.EditPlaka->setText(d.plaka);
        y.CheckOdemeYapti->setChecked(d.odendi);
        y.RadioOdemeSekli->button(d.odemeSekli)->setChecked(true);
        // Return in the plate box is what saves here; no Kaydet call is made.
        QTest::keyClick(y.EditPlaka, Qt::Key_Return);
        EXPECT_EQ(y.result(), QDialog::Accepted);
        auto h = hareketler(d.plaka);
        ASSERT_EQ(h.size(), 1u);
        auto& r = h[0];
        EXPECT_EQ(r["ARACDURUM"].toString(), "O");
        EXPECT_EQ(r[d.sutun].toString(), "1");
        EXPECT_EQ(r["ACIKLA"].toString(), d.plaka + " " + d.tanim);
        EXPECT_EQ(r["OZEL_TANIM1"].toString(), d.tanim);
        EXPECT_EQ(r["OZEL_TANIM2"].toString(), d.tanim);
        EXPECT_DOUBLE_EQ(r["TOPLAMUCRET"].toDouble(), d.fiyat);
        // Unpaid, the wash stays as the plate's debt.
        if (d.odendi)
            EXPECT_DOUBLE_EQ(r["ODENEN"].toDouble(), d.fiyat);
        else
            EXPECT_TRUE(r["ODENEN"].isNull());
        EXPECT_EQ(r["TUTARTURU"].toString(), "2");
        EXPECT_EQ(r["ODEMETURU"].toInt(), d.odemeSekli);
        EXPECT_EQ(r["UCR_TURU"].toDouble(), 41.0);
        EXPECT_EQ(r["GIRISTARIHI"].toDate(), QDate(2024, 5, 17));
        EXPECT_EQ(r["CIKISSAATI"].toTime(), QTime(14, 5));
    }
}

TEST_F(YikamaTest, AnEmptyPlateAsksFirst) {
    TK_YikamaF y(*f, QStringLiteral("İç Temizlik"));
    // The answers are queued before each Kaydet: No leaves the table empty and Yes writes one
    // movement with no plate.
    cevaplar.enqueue(A::No);
    y.Kaydet();
    EXPECT_EQ(cevaplar.last().text, "Aracın plakasını girmediniz. Devam etmek istiyor musunuz?");
    EXPECT_EQ(hareketSayisi(), 0);
    cevaplar.enqueue(A::Yes);
    y.Kaydet();
    EXPECT_EQ(hareketSayisi(), 1);
}

TEST_F(YikamaTest, TheWashMenuItemOpensTheSaleWithItsKind) {
    int secili = -1;
    auto acildi = modalda<TK_YikamaF>([&](TK_YikamaF& y) {
        secili = y.YikamaIndeksi();
        y.reject();
    });
    // The menu item's name carries the kind, and the sale opens with wash index 1 selected.
    f->MenuOgesi(QStringLiteral("DYkama1"))->trigger();
    ASSERT_TRUE(*acildi);
    EXPECT_EQ(secili, 1);
}

} // namespace
