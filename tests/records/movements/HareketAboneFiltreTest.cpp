// The movement list's subscriber filters over movements entered every way
// the program enters them: typed at the plate box (a subscriber's row gets
// ABONE '1', anyone else's leaves it empty), read by the plate camera ('1'
// or '0'), read from a subscriber's card ('1'), and a subscription sale
// (ARACDURUM 'A'). The list, its subtotals and its count agree.
#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "mainwindow/AnaFormU.h"
#include "platform/db/DataSet.h"
#include "platform/ui/MessageService.h"
#include "records/movements/F_HareketU.h"
#include "tests/support/DataModuleFixture.h"
#include "tests/support/SqlSatir.h"
#include "tests/support/ListelenenKodlar.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDir>
#include <QLabel>

#include <set>

using namespace testsupport;

namespace {

const QDate kGun(2026, 4, 2);

struct Hareket {
    double kod;
    const char* plaka;
    const char* abone;   // nullptr: NULL
    const char* durum;
    double toplam;
    double odenen;
    int odeme;
};

// 1-2 typed, 3-5 camera, 6 card, 7 a subscription sale.
const Hareket kHareketler[] = {
    {1, "06 AA 1", nullptr, "O", 10, 10, 0},   // typed, not a subscriber
    {2, "06 AB 2", "1", "O", 0, 0, -1},        // typed, a subscriber
    {3, "06 AA 3", "0", "O", 20, 15, 0},       // camera, not a subscriber
    {4, "06 AA 4", "0", "I", 0, 0, 0},         // camera, not a subscriber, still inside
    {5, "06 AB 5", "1", "O", 4, 4, -1},        // camera, a subscriber
    {6, "06 AB 6", "1", "O", 0, 0, -1},        // card
    {7, "06 AB 2", nullptr, "A", 100, 60, 0},  // subscription sale
};

struct Durum {
    const char* ad;
    int islem;   // position in "İşlem Türü"
    std::set<int> beklenen;
    const char* toplam;
    const char* odenen;
    const char* kalan;
};

void PrintTo(const Durum& d, std::ostream* os) { *os << d.ad; }

class HareketAboneFiltre : public ::testing::TestWithParam<Durum> {
protected:
    void SetUp() override {
        QDir().mkpath(IniDizini());
        KullaniciAdi = QStringLiteral("SYSDBA");
        YetkiliGiris = true;
        HassasiyetAyarla(2);
        for (const Hareket& h : kHareketler)
            sqlSatirEkle(dm->Vandrel_DB, QStringLiteral("HAREKET"),
                         {{"BLHRKKODU", h.kod},
                          {"PLAKA", QString::fromLatin1(h.plaka)},
                          {"GIRISTARIHI", kGun},
                          {"GIRISSAATI", QTime(9, 0)},
                          {"CIKISTARIHI", QString::fromLatin1(h.durum) == QLatin1String("I") ? QVariant() : kGun},
                          {"CIKISSAATI", QString::fromLatin1(h.durum) == QLatin1String("I") ? QVariant() : QTime(10, 0)},
                          {"TOPLAMUCRET", h.toplam},
                          {"ODENEN", h.odenen},
                          {"ODEMETURU", h.odeme},
                          {"ARACDURUM", QString::fromLatin1(h.durum)},
                          {"ABONE", h.abone ? QVariant(QString::fromLatin1(h.abone)) : QVariant()},
                          {"KASA", QStringLiteral("0")},
                          {"TUTARTURU", QStringLiteral("2")},
                          {"PESIN", 0}});
    }

    std::set<int> listelenen() { return testsupport::listelenenKodlar(dm->HareketAra_Ds); }

    ConnectedDataModule dm;
    ui::ScriptedResponder kutular;
};

TEST_P(HareketAboneFiltre, ListSubtotalsAndCountCoverEveryWayOfEntry) {
    const Durum& d = GetParam();
    TF_HareketF f;
    f.FormShow();
    f.RadioGroupISLEM->button(d.islem)->setChecked(true);
    f.IQGrapFiltreleClick();
    EXPECT_EQ(listelenen(), d.beklenen);
    f.AltToplamHesapla();
    EXPECT_EQ(f.LabelUcretToplami->text(), QString::fromLatin1(d.toplam));
    EXPECT_EQ(f.LabelTahsilEdilen->text(), QString::fromLatin1(d.odenen));
    EXPECT_EQ(f.LabelTahsilEdilmeyen->text(), QString::fromLatin1(d.kalan));
    f.ButtonSayiClick();
    EXPECT_EQ(f.KayitSayisi(), static_cast<int>(d.beklenen.size()));
    EXPECT_EQ(kutular.count(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    GirisYollari, HareketAboneFiltre,
    ::testing::Values(
        // typed, camera and card subscribers and the sale; no ordinary car
        Durum{"SadeceAbone", 7, {2, 5, 6, 7}, "104,00", "64,00", "40,00"},
        // typed and camera ordinary cars, the one inside too
        Durum{"AbonelerHaric", 8, {1, 3, 4}, "30,00", "25,00", "5,00"},
        Durum{"Hepsi", 9, {1, 2, 3, 4, 5, 6, 7}, "134,00", "89,00", "45,00"}),
    [](const ::testing::TestParamInfo<Durum>& i) { return std::string(i.param.ad); });

} // namespace
