// The movement list on a real database: its filters, set in the form's own
// controls, against a day of movements with known sums; the subtotals and
// the count over the same condition; the daily report's defaults; the
// photograph file names.
#include "components/MvBtnEdit.h"
#include "components/MvFiltreDateEdit.h"
#include "components/MvTimeEdit.h"
#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "mainwindow/AnaFormU.h"
#include "platform/db/DataSet.h"
#include "platform/ui/MessageService.h"
#include "records/movements/F_HareketU.h"
#include "tests/records/movements/HareketSatirlari.h"
#include "tests/support/ListelenenKodlar.h"

#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <cmath>
#include <functional>
#include <set>

using namespace testsupport;

namespace {

struct Durum {
    const char* ad;
    std::function<void(TF_HareketF&)> filtre;
    std::set<int> beklenen;
    double toplam;
    double odenen;
};

void PrintTo(const Durum& d, std::ostream* os) { *os << d.ad; }

class HareketListeFixture : public ::testing::Test {
protected:
    void SetUp() override {
        QDir().mkpath(IniDizini());
        hareketler::yaz(dm->Vandrel_DB);
        KullaniciAdi = QStringLiteral("SYSDBA");
        YetkiliGiris = true;
        HassasiyetAyarla(2);
    }
    void TearDown() override {
        RaporModu.clear();
        PesinCalisma = false;
    }

    std::set<int> listelenen() { return testsupport::listelenenKodlar(dm->HareketAra_Ds); }

    ConnectedDataModule dm;
    ui::ScriptedResponder kutular;
};

class HareketListeTest : public HareketListeFixture, public ::testing::WithParamInterface<Durum> {};

TEST_P(HareketListeTest, FilterTotalsAndCountAgree) {
    TF_HareketF f;
    f.FormShow();
    GetParam().filtre(f);
    f.IQGrapFiltreleClick();
    EXPECT_EQ(listelenen(), GetParam().beklenen);
    f.AltToplamHesapla();
    EXPECT_EQ(f.LabelUcretToplami->text(), QString::number(GetParam().toplam, 'f', 2).replace('.', ','));
    EXPECT_EQ(f.LabelTahsilEdilen->text(), QString::number(GetParam().odenen, 'f', 2).replace('.', ','));
    EXPECT_EQ(f.LabelTahsilEdilmeyen->text(),
              QString::number(GetParam().toplam - GetParam().odenen, 'f', 2).replace('.', ','));
    // The totals row of the print layouts holds the same texts.
    EXPECT_EQ(dm->Rx_T.fieldByName(QStringLiteral("TOPLAMUCRET")).asString(), f.LabelUcretToplami->text());
    f.ButtonSayiClick();
    EXPECT_EQ(f.KayitSayisi(), static_cast<int>(GetParam().beklenen.size()));
    EXPECT_EQ(kutular.count(), 0);
}

void islem(TF_HareketF& f, int i) { f.RadioGroupISLEM->button(i)->setChecked(true); }
void cikisGunu(TF_HareketF& f) {
    f.DateEditCikis1->SetDate(hareketler::D);
    f.DateEditCikis2->SetDate(hareketler::D);
}

INSTANTIATE_TEST_SUITE_P(
    Filtreler, HareketListeTest,
    ::testing::Values(
        Durum{"Hepsi", [](TF_HareketF&) {}, {1, 2, 3, 4, 5, 6, 7, 8, 11, 12}, 202, 190},
        // An exit "to" date without a time keeps the day's last minute; a
        // stay that left at midnight belongs to the next day.
        Durum{"CikisGunu", cikisGunu, {1, 2, 4, 5, 6, 7, 12}, 137, 125},
        Durum{"CikisSaatiSiniri",
              [](TF_HareketF& f) {
                  cikisGunu(f);
                  f.TimeEditCikis2->SetText(QStringLiteral("23:59"));
              },
              {1, 4, 5, 6, 7, 12}, 117, 110},
        Durum{"GirisSaatAraligi",
              [](TF_HareketF& f) {
                  f.DateEditGiris1->SetDate(hareketler::D);
                  f.TimeEditGiris1->SetText(QStringLiteral("10:00"));
                  f.DateEditGiris2->SetDate(hareketler::D);
                  f.TimeEditGiris2->SetText(QStringLiteral("16:00"));
              },
              {4, 5, 6, 7, 8}, 7, 0},
        Durum{"IptalEdilenler", [](TF_HareketF& f) { islem(f, 3); }, {4}, 7, 0},
        Durum{"IptalEdilmeyenler", [](TF_HareketF& f) { islem(f, 4); }, {1, 2, 3, 5, 6, 7, 8, 11, 12}, 195, 190},
        Durum{"Nakit", [](TF_HareketF& f) { islem(f, 0); }, {1, 3, 5, 8, 11, 12}, 175, 175},
        Durum{"AboneCikislari", [](TF_HareketF& f) { islem(f, 2); }, {6, 7}, 0, 0},
        Durum{"Parkta", [](TF_HareketF& f) { islem(f, 6); }, {8}, 0, 0},
        Durum{"SadeceAbone", [](TF_HareketF& f) { islem(f, 7); }, {6, 7, 12}, 100, 100},
        Durum{"AbonelerHaric", [](TF_HareketF& f) { islem(f, 8); }, {1, 2, 3, 4, 5, 8, 11}, 102, 90},
        // A subscriber's main plate, typed in small letters, brings the
        // movements of the subscriber's other vehicle too.
        Durum{"AboneAnaPlakasi", [](TF_HareketF& f) { f.EditPlaka->setText(QStringLiteral("34 ab 100")); },
              {6, 7, 12}, 100, 100},
        Durum{"PlakaParcasi", [](TF_HareketF& f) { f.EditPlaka->setText(QStringLiteral("AA 1")); }, {1, 11}, 35, 35},
        Durum{"PlakaTirnak", [](TF_HareketF& f) { f.EditPlaka->setText(QStringLiteral("O'NEIL")); }, {}, 0, 0},
        Durum{"OzelTanim", [](TF_HareketF& f) { f.EditOzelTanim1->setText(QStringLiteral("uzatma")); }, {12}, 100,
              100},
        Durum{"SiralamaYokTers",
              [](TF_HareketF& f) {
                  f.RadioGroupSIRA->button(6)->setChecked(true);
                  f.CheckBoxSira->setChecked(true);
                  cikisGunu(f);
              },
              {1, 2, 4, 5, 6, 7, 12}, 137, 125}),
    [](const ::testing::TestParamInfo<Durum>& i) { return std::string(i.param.ad); });

// "Alt Toplam Hesapla" and "?" leave the window in use: the figures come
// from a connection of their own and equal what the database sums for the
// same rows. A filtering while they are computed shows the new filters'
// figures; the old computation's result, already on its way, never shows.
TEST_F(HareketListeFixture, FiguresComputedInTheBackgroundFollowTheLatestFilter) {
    TF_HareketF f;
    f.FormShow();
    f.IQGrapFiltreleClick();   // every movement: 202,00 charged
    f.AltToplamIste();
    f.SayiIste();
    EXPECT_TRUE(f.ToplamHesaplaniyor());
    EXPECT_EQ(f.LabelUcretToplami->text(), QStringLiteral("....."));
    f.Toplamlar.HepsiniBekle();   // the figures of every movement are on their way
    islem(f, 0);                  // "Nakit Ödemeler"
    f.IQGrapFiltreleClick();
    EXPECT_TRUE(f.ToplamHesaplaniyor());
    QCoreApplication::processEvents();
    EXPECT_NE(f.LabelUcretToplami->text(), QStringLiteral("202,00"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.ToplamHesaplaniyor(); }, 60000));
    f.Toplamlar.HepsiniBekle();
    QCoreApplication::processEvents();

    const auto dogrudan = sqlSatirlar(dm->Vandrel_DB, QStringLiteral("SELECT COUNT(*) AS SAYI, SUM(TOPLAMUCRET) AS "
                                                                     "UCRET, SUM(ODENEN) AS ODENEN FROM HAREKET "
                                                                     "WHERE KASA = '0' AND ODEMETURU = 0"));
    ASSERT_EQ(dogrudan.size(), 1u);
    const double ucret = dogrudan[0].at("UCRET").toDouble(), odenen = dogrudan[0].at("ODENEN").toDouble();
    const QString sayi = dogrudan[0].at("SAYI").toString();
    EXPECT_EQ(f.LabelUcretToplami->text(), QString::number(ucret, 'f', 2).replace('.', ','));
    EXPECT_EQ(f.LabelTahsilEdilen->text(), QString::number(odenen, 'f', 2).replace('.', ','));
    EXPECT_EQ(f.LabelTahsilEdilmeyen->text(), QString::number(ucret - odenen, 'f', 2).replace('.', ','));
    EXPECT_EQ(QString::number(f.KayitSayisi()), sayi);
    EXPECT_EQ(f.LabelKayitSayisi->text(), sayi);
    EXPECT_EQ(dm->Rx_T.fieldByName(QStringLiteral("TOPLAMUCRET")).asString(), f.LabelUcretToplami->text());
    // The figures of the current filters are kept: asking again shows them at once.
    f.LabelKayitSayisi->clear();
    f.SayiIste();
    EXPECT_FALSE(f.ToplamHesaplaniyor());
    EXPECT_EQ(f.LabelKayitSayisi->text(), sayi);
    EXPECT_EQ(kutular.count(), 0);
}

TEST_F(HareketListeFixture, EmptyListTotalsShowZero) {
    TF_HareketF f;
    f.FormShow();
    f.DateEditGiris1->SetDate(QDate(2030, 1, 1));
    f.IQGrapFiltreleClick();
    f.AltToplamHesapla();
    EXPECT_EQ(f.LabelUcretToplami->text(), QStringLiteral("0,00"));
    EXPECT_EQ(f.LabelTahsilEdilmeyen->text(), QStringLiteral("0,00"));
}

TEST_F(HareketListeFixture, OrderFollowsTheSortChoice) {
    TF_HareketF f;
    f.FormShow();
    cikisGunu(f);
    f.IQGrapFiltreleClick();
    std::vector<int> sira;
    db::DataSet& q = dm->HareketAra_Ds;
    q.fetchAll();
    for (int r = 0; r < q.recordCount(); ++r)
        sira.push_back(static_cast<int>(q.fieldValue(r, q.fieldByName(QStringLiteral("BLHRKKODU")).index()).toDouble()));
    // entry date and time: 08:00, 09:30, 10:00, 12:00, 13:00, 16:00, 22:00
    EXPECT_EQ(sira, (std::vector<int>{1, 12, 4, 5, 6, 7, 2}));
    EXPECT_TRUE(f.SonSorgu().Siralama.startsWith(QStringLiteral("ORDER BY GIRISTARIHI+0")));
    f.CheckBoxSira->setChecked(true);
    f.IQGrapFiltreleClick();
    q.fetchAll();
    EXPECT_EQ(static_cast<int>(q.fieldValue(0, q.fieldByName(QStringLiteral("BLHRKKODU")).index()).toDouble()), 2);
}

// The daily report starts on the program date: on the exit date, or on the
// entry date in prepaid mode; "Hepsi" keeps it.
TEST_F(HareketListeFixture, DailyReportListsTheProgramDate) {
    ProgramTarihi = hareketler::D;
    RaporModu = QStringLiteral("GUNLUK");
    {
        TF_HareketF f;
        EXPECT_TRUE(f.Gunluk);
        f.FormShow();
        f.IQGrapHepsiClick();
        EXPECT_EQ(listelenen(), (std::set<int>{1, 2, 4, 5, 6, 7, 12}));
    }
    PesinCalisma = true;
    {
        TF_HareketF f;
        f.FormShow();
        f.IQGrapHepsiClick();
        EXPECT_EQ(listelenen(), (std::set<int>{1, 2, 4, 5, 6, 7, 8, 11, 12}));
    }
}

// The sort choice and the reverse box come back in the next run.
TEST_F(HareketListeFixture, SortChoiceIsRemembered) {
    {
        TF_HareketF f;
        f.RadioGroupSIRA->button(1)->setChecked(true);
        f.CheckBoxSira->setChecked(true);
        f.done(0);
    }
    TF_HareketF f;
    EXPECT_EQ(f.RadioGroupSIRA->checkedId(), 1);
    EXPECT_TRUE(f.CheckBoxSira->isChecked());
}

TEST_F(HareketListeFixture, CardCommandWithoutRowsSaysSo) {
    TF_HareketF f;
    f.ToolButtonKartiniAcClick();
    ASSERT_EQ(kutular.count(), 1);
    EXPECT_EQ(kutular.last().text, QStringLiteral("Listelenmiş kayıt bulunamadı..."));
}

// A plate never takes the photograph out of the chosen folder.
TEST(FotoDosyasi, StaysInTheChosenFolder) {
    const struct {
        const char* plaka;
        const char* beklenen;
    } durumlar[] = {
        {"34 AB 100", "/tmp/foto/34 AB 100 _7.jpg"},
        {"../../etc/passwd", "/tmp/foto/______etc_passwd _7.jpg"},
        {"..", "/tmp/foto/__ _7.jpg"},
        {"a\\b\x01" "c", "/tmp/foto/a_b_c _7.jpg"},
        {"x:*?\"<>|", "/tmp/foto/x_______ _7.jpg"},
    };
    for (const auto& d : durumlar) {
        EXPECT_EQ(FotoDosyaAdi(QStringLiteral("/tmp/foto"), QString::fromUtf8(d.plaka), 7),
                  QString::fromUtf8(d.beklenen))
            << d.plaka;
        EXPECT_EQ(FotoDosyaAdi(QStringLiteral("/tmp/foto/"), QString::fromUtf8(d.plaka), 7),
                  QString::fromUtf8(d.beklenen));
    }
}

} // namespace
