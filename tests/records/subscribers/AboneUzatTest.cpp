// The subscription extension on a real database: the new end date over the
// weekdays not counted, the checks before anything is written, the end
// date and its fee written together, and a fee that cannot be written
// leaving the subscription as it was.
#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "platform/db/DataSet.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SilentAbort.h"
#include "records/subscribers/K_AboneUzatU.h"
#include "tests/support/DataModuleFixture.h"
#include "tests/support/SqlSatir.h"

#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>

#include <functional>

using namespace testsupport;

namespace {

// Drives the subscription-extension form against a live database. The end-date helpers are first
// checked on their own. Each fixture test then seeds one monthly tariff and one expired
// subscriber, opens a TK_AboneUzatF with FormShow, adjusts its controls and presses
// MvWinButton1Click. Answers queued in kutular decide each question the form asks, and kutular
// also records every message so the tests can count and read them. Results are read back both from
// the ABONE and HAREKET tables and from the shared Abone_Ds data set, so a write that reaches only
// one of them is caught.
TEST(YeniBitisTarihi, CountsOnlyTheDaysParked) {
    // Each row holds an old end date, a day count, a weekday mode and the expected end. Friday 13
    // March 2026 shows mode 3 skipping weekends: the ten weekdays 16–20 and 23–27 March end on 27
    // March. The same date shows mode 1 skipping Saturday but counting Sunday, and mode 4 counting
    // every calendar day.
    const struct {
        QDate bitis;
        int gun, islem;
        QDate beklenen;
    } durumlar[] = {
        {QDate(2025, 1, 31), 30, 4, QDate(2025, 3, 2)},    // 30 calendar days
        {QDate(2026, 3, 13), 10, 3, QDate(2026, 3, 27)},   // Friday to Friday, weekends skipped
        {QDate(2026, 3, 13), 10, 4, QDate(2026, 3, 23)},
        {QDate(2026, 3, 13), 1, 1, QDate(2026, 3, 15)},    // Saturday skipped
        {QDate(2026, 3, 13), 1, 2, QDate(2026, 3, 14)},
        {QDate(2024, 2, 28), 60, 4, QDate(2024, 4, 28)},   // leap year
    };
    // The leap-year row counts 29 February: 1 day to 29 February, 31 in March and 28 in April make
    // 60, which lands on 28 April 2024.
    for (const auto& d : durumlar)
        EXPECT_EQ(YeniBitisTarihi(d.bitis, d.gun, d.islem), d.beklenen) << d.bitis.toString().toStdString();
    // Without Saturdays the end date is never a Saturday.
    for (int i = 0; i < 14; ++i) {
        // Fourteen consecutive start days cover every weekday twice, so the check holds whatever
        // day the old end date falls on.
        EXPECT_NE(YeniBitisTarihi(QDate(2026, 3, 1).addDays(i), 10, 1).dayOfWeek(), Qt::Saturday);
        // Mode 3 likewise never ends on a Sunday, matching the weekend skip traced in the table
        // above.
        EXPECT_NE(YeniBitisTarihi(QDate(2026, 3, 1).addDays(i), 10, 3).dayOfWeek(), Qt::Sunday);
    }
    // Only these two inputs are pinned: 5 gives 30 days and 8 gives 60.
    EXPECT_EQ(UzatilacakGunSayisi(5), 30);
    EXPECT_EQ(UzatilacakGunSayisi(8), 60);
}

// Each test gets its own data module connection, a program clock fixed at 10 March 2026 11:00,
// tariff 9 priced 300, and subscriber 1, whose subscription ended on 31 January 2026 and so is
// already expired on the program date.
class AboneUzatTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkpath does nothing when the directory already exists, so this is harmless on a reused
        // machine.
        QDir().mkpath(IniDizini());
        // This user name is what the extension movement's CIKAN column is expected to hold.
        KullaniciAdi = QStringLiteral("KASIYER");
        YetkiliGiris = true;
        HassasiyetAyarla(2);
        // Date and time are both taken from one moment so they agree; the movement's GIRISTARIHI
        // checked below is this date.
        ProgramZamani = QDateTime(QDate(2026, 3, 10), QTime(11, 0));
        ProgramTarihi = ProgramZamani.date();
        ProgramSaati = ProgramZamani.time();
        // ABONELIKUCRETI 300 is the amount the form proposes as both the total and the paid sum.
        sqlSatirEkle(dm->Vandrel_DB, QStringLiteral("AYARUCRET"),
                     {{"BLUCRKODU", 9.0},
                      {"BLMASKODU", 0.0},
                      {"TANIMI", QStringLiteral("Aylık")},
                      {"TARIFE_TURU", 2},
                      {"ABONELIKUCRETI", 300.0}});
        // UCR_TURU 9 ties the subscriber to the tariff above. With PARKGIRISI 3 the form offers
        // the every-day extension: 31 January plus 30 days gives 2 March.
        sqlSatirEkle(dm->Vandrel_DB, QStringLiteral("ABONE"),
                     {{"BLABONEKODU", 1.0},
                      {"ADI", QStringLiteral("Ali")},
                      {"SOYADI", QStringLiteral("Yılmaz")},
                      {"PLAKA", QStringLiteral("34 AB 100")},
                      {"ABONELIKBITIS", QDate(2026, 1, 31)},
                      {"UCR_TURU", 9},
                      {"PARKGIRISI", 3},
                      {"AKTIF", QStringLiteral("1")}});
        // Restarting the generator makes any movement number it hands out independent of earlier
        // runs on the same database.
        sqlCalistir(dm->Vandrel_DB, QStringLiteral("ALTER SEQUENCE HAREKET_GEN RESTART WITH 100"));
        dm->Abone_Ds.open();
        // The form and the card checks read subscriber 1 through this shared data set, so it must
        // be open and positioned there; the assert stops the test if the seed row is missing.
        ASSERT_TRUE(dm->Abone_Ds.locate(QStringLiteral("BLABONEKODU"), 1.0));
    }
    // The clock is cleared so that later tests do not inherit 10 March 2026.
    void TearDown() override { ProgramZamani = QDateTime(); }

    // Queried from the table rather than from Abone_Ds, so it shows the stored value rather than
    // the data set's copy.
    QDate bitis() { return dm.scalar(QStringLiteral("SELECT ABONELIKBITIS FROM ABONE WHERE BLABONEKODU=1")).toDate(); }
    // Extension movements are found by their OZEL_TANIM1 marker. A count of zero after a refused
    // click shows that nothing was written.
    int uzatmaSayisi() {
        return dm.scalar(QStringLiteral("SELECT COUNT(*) FROM HAREKET WHERE OZEL_TANIM1='Abonelik Uzatma'")).toInt();
    }

    ConnectedDataModule dm;
    // Queued answers are handed out in order to the form's questions. Every message shown is
    // recorded with its caption and text, for count and last.
    ui::ScriptedResponder kutular;
};

TEST_F(AboneUzatTest, WritesTheEndDateWithItsFee) {
    TK_AboneUzatF f;
    ASSERT_TRUE(f.FormShow());
    // Both amounts come from tariff 9's ABONELIKUCRETI, so a full payment is the default.
    EXPECT_DOUBLE_EQ(f.Tutar(), 300);
    EXPECT_DOUBLE_EQ(f.Odenen(), 300);
    // An expired subscription goes on from its old end date.
    EXPECT_EQ(f.DBDateYeniAboneTarihi->date(), QDate(2026, 3, 2));
    kutular.enqueue(ui::Messages::Answer::No);   // no receipt
    ASSERT_TRUE(f.MvWinButton1Click());
    EXPECT_EQ(bitis(), QDate(2026, 3, 2));
    const auto s = sqlSatirlar(dm->Vandrel_DB, QStringLiteral("SELECT * FROM HAREKET")).at(0);
    EXPECT_EQ(s.at("PLAKA").toString(), QStringLiteral("34 AB 100"));
    EXPECT_EQ(s.at("ARACDURUM").toString(), QStringLiteral("A"));
    EXPECT_DOUBLE_EQ(s.at("TOPLAMUCRET").toDouble(), 300);
    EXPECT_DOUBLE_EQ(s.at("ODENEN").toDouble(), 300);
    // ODEMETURU 0 marks a paid extension; the unpaid test below expects 1.
    EXPECT_EQ(s.at("ODEMETURU").toInt(), 0);
    EXPECT_EQ(s.at("TUTARTURU").toString(), QStringLiteral("2"));
    EXPECT_EQ(s.at("KASA").toString(), QStringLiteral("0"));
    // OZEL_TANIM2 joins the old and new end dates, each written dd.MM.yyyy, with '='.
    EXPECT_EQ(s.at("OZEL_TANIM2").toString(), QStringLiteral("31.01.2026=02.03.2026"));
    EXPECT_EQ(s.at("ACIKLA").toString(),
              QStringLiteral("(Eski Abone Tarihi :31.01.2026, Yeni Abone Tarihi :02.03.2026) (Uzatılan Gün : 30 Gün "
                             "(1 Ay), Abonelik Uzatma Şekli :Tüm hafta)"));
    // The movement is dated on the program date, 10 March, not on either end date.
    EXPECT_EQ(s.at("GIRISTARIHI").toDate(), QDate(2026, 3, 10));
    EXPECT_EQ(s.at("CIKAN").toString(), QStringLiteral("KASIYER"));
    EXPECT_TRUE(s.at("HAREKETKODU").isNull());
    // Only one message means that a first extension asks nothing beyond the receipt question.
    ASSERT_EQ(kutular.count(), 1);
    EXPECT_EQ(kutular.last().caption, QStringLiteral("Makbuz Yazdır"));
    // The card's subscriber shows the new date.
    EXPECT_EQ(dm->Abone_Ds.fieldByName(QStringLiteral("ABONELIKBITIS")).asDate(), QDate(2026, 3, 2));
}

TEST_F(AboneUzatTest, UnpaidExtensionOwesItsFee) {
    TK_AboneUzatF f;
    ASSERT_TRUE(f.FormShow());
    // Unchecking the payment box and picking button 2 of the payment group records a movement that
    // owes its whole fee.
    f.DBCheckOdeme->setChecked(false);
    f.DBRadioOdemeSekli->button(2)->setChecked(true);
    ASSERT_TRUE(f.MvWinButton1Click());
    const auto s = sqlSatirlar(dm->Vandrel_DB, QStringLiteral("SELECT * FROM HAREKET")).at(0);
    EXPECT_DOUBLE_EQ(s.at("ODENEN").toDouble(), 0);
    EXPECT_EQ(s.at("ODEMETURU").toInt(), 1);
}

// Each check stops before anything is written: an empty date before the
// earlier-date question, a payment above the total refused.
TEST_F(AboneUzatTest, ChecksStopBeforeWriting) {
    // Each case pairs a trace name with a change that breaks one rule and the single message that
    // rule shows.
    const struct {
        const char* ad;
        std::function<void(TK_AboneUzatF&)> hazirla;
        const char* mesaj;
    } durumlar[] = {
        {"TarihYok", [](TK_AboneUzatF& f) { f.DBDateYeniAboneTarihi->setDate(f.DBDateYeniAboneTarihi->minimumDate()); },
         "Abonelik bitiş tarihini girmediniz"},
        {"TutarYok", [](TK_AboneUzatF& f) { f.SetTutar(0); }, "Toplam tutarı giriniz"},
        {"FazlaOdeme", [](TK_AboneUzatF& f) { f.SetOdenen(400); }, "Ödenen tutar toplam tutardan büyük olamaz"},
        {"OdemeYok", [](TK_AboneUzatF& f) { f.SetOdenen(0); }, "Ödenen tutaru giriniz"},
    };
    for (const auto& d : durumlar) {
        SCOPED_TRACE(d.ad);
        // Cleared for each case, so the count of one refers to that case alone.
        kutular.clear();
        // A fresh form each time keeps one case's change from leaking into the next.
        TK_AboneUzatF f;
        ASSERT_TRUE(f.FormShow());
        d.hazirla(f);
        EXPECT_FALSE(f.MvWinButton1Click());
        ASSERT_EQ(kutular.count(), 1);
        // fromUtf8 is used because the expected texts are narrow UTF-8 literals that hold Turkish
        // letters.
        EXPECT_EQ(kutular.last().text, QString::fromUtf8(d.mesaj));
    }
    // An earlier date is asked about; No stops.
    kutular.clear();
    TK_AboneUzatF f;
    ASSERT_TRUE(f.FormShow());
    // 1 January 2026 lies before the current end of 31 January, which brings up the earlier-date
    // question.
    f.DBDateYeniAboneTarihi->setDate(QDate(2026, 1, 1));
    kutular.enqueue(ui::Messages::Answer::No);
    EXPECT_FALSE(f.MvWinButton1Click());
    EXPECT_TRUE(kutular.last().text.startsWith(QStringLiteral("Yeni seçilen abonelik bitiş tarihi")));
    // The table keeps the old end and no extension movement exists, so the refusal came before any
    // write.
    EXPECT_EQ(bitis(), QDate(2026, 1, 31));
    EXPECT_EQ(uzatmaSayisi(), 0);
}

// A second extension on the same day is asked about.
TEST_F(AboneUzatTest, SecondExtensionOfTheDayIsAsked) {
    {
        // The first extension runs in its own scope, so its form is gone before the second one
        // opens. Its queued No answers the receipt question.
        TK_AboneUzatF f;
        ASSERT_TRUE(f.FormShow());
        kutular.enqueue(ui::Messages::Answer::No);
        ASSERT_TRUE(f.MvWinButton1Click());
    }
    kutular.clear();
    TK_AboneUzatF f;
    ASSERT_TRUE(f.FormShow());
    // This No answers the same-day question, so the second click stops there.
    kutular.enqueue(ui::Messages::Answer::No);
    EXPECT_FALSE(f.MvWinButton1Click());
    EXPECT_EQ(kutular.last().text,
              QStringLiteral("İlgili tarihe ait bir abonelik uzatma işlemi mevcut. Devam etmek istiyor musunuz?"));
    // Still one movement, the first extension's.
    EXPECT_EQ(uzatmaSayisi(), 1);
}

// The fee cannot be written (the database refuses the movement): the
// subscription keeps its end date and no movement is left behind.
TEST_F(AboneUzatTest, FeeThatCannotBePostedLeavesTheSubscription) {
    // The trigger rejects only inserts marked as an extension, so the movement write fails while
    // other writes are still allowed.
    sqlCalistir(dm->Vandrel_DB, QStringLiteral("CREATE EXCEPTION E_UCRET_YOK 'fee refused'"));
    sqlCalistir(dm->Vandrel_DB,
                QStringLiteral("CREATE TRIGGER T_UCRET_YOK FOR HAREKET BEFORE INSERT AS BEGIN "
                               "IF (NEW.OZEL_TANIM1 = 'Abonelik Uzatma') THEN EXCEPTION E_UCRET_YOK; END"));
    TK_AboneUzatF f;
    ASSERT_TRUE(f.FormShow());
    // runGuarded is expected to report the failed click as false.
    EXPECT_FALSE(ui::runGuarded([&] { f.MvWinButton1Click(); }));
    EXPECT_EQ(bitis(), QDate(2026, 1, 31));
    EXPECT_EQ(uzatmaSayisi(), 0);
    // The end date is unchanged both in the table and in the open Abone_Ds, so the date change did
    // not outlive the failed fee write.
    EXPECT_EQ(dm->Abone_Ds.fieldByName(QStringLiteral("ABONELIKBITIS")).asDate(), QDate(2026, 1, 31));
}

TEST_F(AboneUzatTest, MissingTariffDoesNotOpen) {
    // 77 matches none of the tariffs this fixture adds. YenidenAc reloads the data set so that the
    // form sees the new UCR_TURU.
    sqlCalistir(dm->Vandrel_DB, QStringLiteral("UPDATE ABONE SET UCR_TURU=77"));
    YenidenAc(dm->Abone_Ds);
    TK_AboneUzatF f;
    EXPECT_FALSE(f.FormShow());
    EXPECT_EQ(kutular.last().text, QStringLiteral("Bu abonenin ait olduğu tarife bulunamadı."));
}

// The weekdays start from the subscriber's parking days.
TEST_F(AboneUzatTest, WeekdaysFollowTheParkingDays) {
    // PARKGIRISI 2 selects button 3 of the extension-mode group. The proposed date is then
    // computed in that mode from the old end date, not from the program date.
    sqlCalistir(dm->Vandrel_DB, QStringLiteral("UPDATE ABONE SET PARKGIRISI=2"));
    YenidenAc(dm->Abone_Ds);
    TK_AboneUzatF f;
    ASSERT_TRUE(f.FormShow());
    EXPECT_EQ(f.DBRadioUzatmaIslem->checkedId(), 3);
    EXPECT_EQ(f.DBDateYeniAboneTarihi->date(), YeniBitisTarihi(QDate(2026, 1, 31), 30, 3));
}

} // namespace
