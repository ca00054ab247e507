// Every way money is taken, on a whole-lira site and on a two-decimal site:
// what a path stores is the amount the site's money shows, it is income of
// the cash book, and the cash book ("Genel Kasa Raporu") and the entry and
// exit report add up to the amounts the rows show.
#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "platform/db/DataSet.h"
#include "platform/db/Transaction.h"
#include "platform/ui/SilentAbort.h"
#include "components/MvDBCustomEdit.h"
#include "platform/text/FormatFloat.h"
#include "records/cashbook/F_KasaHrU.h"
#include "records/movements/HareketSorgusu.h"
#include "records/movements/HareketToplamlari.h"
#include "records/movements/K_HareketU.h"
#include "records/subscribers/K_AboneUzatU.h"
#include "records/vehicles/K_UcretAlU.h"
#include "records/vehicles/K_YikamaU.h"
#include "tests/records/KayitFormFixture.h"
#include "tests/support/ListelenenKodlar.h"
#include "vehicleflow/PtsIslemU.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <cmath>
#include <functional>

namespace {

struct Site {
    const char* ad;
    int basamak;
};

class ParaYollari : public KayitFormFixture, public ::testing::WithParamInterface<Site> {
public:
    void SetUp() override {
        KayitFormFixture::SetUp();
        ayar(QStringLiteral("HASSASIYET"), GetParam().basamak);
        dm->SayiFormatlariAyarla();
        // Up to a day 12.50.
        tarife(9, QStringLiteral("Kuruşlu"), {{"BITIS1", 24.0}, {"UCRET1", 12.5}, {"GUNLUK", 40.0}});
    }
    void TearDown() override {
        HassasiyetAyarla(2);
        KayitFormFixture::TearDown();
    }

    bool iki() const { return GetParam().basamak == 2; }

    // The fixture's parts, for the paths below.
    using KayitFormFixture::dm;
    using KayitFormFixture::f;
    using KayitFormFixture::iceridekiArac;
    using KayitFormFixture::satirEkle;
};

// One way money is taken: it stores one movement of the plate.
struct Yol {
    const char* ad;
    QString plaka;
    std::function<void(ParaYollari&, const QString&)> al;
    double tamLira, ikiOndalik;   // the amount shown and stored on each site
    bool ucretli = true;          // the movement carries a charge (TOPLAMUCRET)
};

// "Direkt Çıkış (F8)" of a vehicle read at the exit lane after 3 hours.
void direktCikis(ParaYollari& t, const QString& p) {
    t.iceridekiArac(p, QDateTime(QDate(2024, 5, 17), QTime(7, 0)), {{"UCR_TURU", 9.0}});
    ASSERT_TRUE(t.f->PtsIslem->DirektCikis(p, {}, 9));
}

void yikamaSat(ParaYollari& t, const QString& p, const QString& tutar) {
    TK_YikamaF y(*t.f, QStringLiteral("İç Temizlik"));
    y.ComboUCRET->setCurrentIndex(y.ComboUCRET->findText(QStringLiteral("Kuruşlu")));
    y.EditOdenecek->setText(tutar);
    y.CheckOdemeYapti->setChecked(true);
    y.EditPlaka->setText(p);
    y.Kaydet();
    ASSERT_EQ(y.result(), QDialog::Accepted);
}

void masadaAl(ParaYollari& t, const QString& p) {
    TK_UcretAlF u(*t.f);
    u.HemenCikisHazirla(p, QStringLiteral("Masada"), 0);
    u.Ucret->setText(QStringLiteral("12,34"));
    u.TamamClick();
    ASSERT_EQ(u.result(), QDialog::Accepted);
}

void abonelikUzat(ParaYollari& t, const QString& p) {
    t.satirEkle(QStringLiteral("ABONE"), {{"BLABONEKODU", 77.0}, {"PLAKA", p}, {"ABONELIKBITIS", QDate(2024, 5, 20)}});
    TAboneUzatma u;
    u.AboneKodu = 77;
    u.Plaka = p;
    u.EskiBitis = QDate(2024, 5, 20);
    u.YeniBitis = QDate(2024, 6, 20);
    u.Tutar = u.Odenen = 24.255;
    u.GunMetni = QStringLiteral("30");
    u.IslemMetni = QStringLiteral("Günlük");
    u.Tarih = QDate(2024, 5, 17);
    u.Saat = QTime(10, 0);
    u.Kullanici = QStringLiteral("SYSDBA");
    AbonelikUzatmaYaz(*t.dm, u);
}

// Income typed on the cash card.
void kasaGeliri(ParaYollari& t, const QString& p) {
    db::DataSet& k = t.dm->KasaHr_Ds;
    if (!k.active())
        k.open();
    k.append();
    k.fieldByName(QStringLiteral("KASA")).setValue(QStringLiteral("1"));
    k.fieldByName(QStringLiteral("TUTARTURU")).setValue(QStringLiteral("2"));
    k.fieldByName(QStringLiteral("ODEMETURU")).setValue(0);
    k.fieldByName(QStringLiteral("CIKISTARIHI")).setValue(QDate(2024, 5, 17));
    k.fieldByName(QStringLiteral("PLAKA")).setValue(p);
    k.fieldByName(QStringLiteral("ODENEN")).setValue(2.675);
    k.post();
}

// An exit that took nothing and has no amount kind (an automatic or a
// subscriber's exit), whose fee the operator types afterwards on the
// movement card ("Hareket Kartı").
void hareketKartinda(ParaYollari& t, const QString& p) {
    const double kod = t.iceridekiArac(p, QDateTime(QDate(2024, 5, 17), QTime(7, 0)),
                                       {{"ARACDURUM", QStringLiteral("O")},
                                        {"CIKISTARIHI", QDate(2024, 5, 17)},
                                        {"CIKISSAATI", QTime(10, 0)},
                                        {"ODEMETURU", 0},
                                        {"KASA", QStringLiteral("0")}});
    TK_HareketF k;
    k.Ac(kod);
    k.Hareket_Ds.edit();
    k.EditTOPLAMUCRET->setText(QStringLiteral("12,5"));
    k.EditODENEN->setText(QStringLiteral("12,5"));
    ASSERT_TRUE(ui::runGuarded([&] { k.Hareket_Ds.post(); }));
}

const Yol kYollar[] = {
    {"exit at the lane with F8", QStringLiteral("34 PR 1"), direktCikis, 13, 12.5},
    {"car wash typed with a half", QStringLiteral("34 PR 2"),
     [](ParaYollari& t, const QString& p) { yikamaSat(t, p, QStringLiteral("12,5")); }, 13, 12.5},
    {"car wash typed with three decimals", QStringLiteral("34 PR 3"),
     [](ParaYollari& t, const QString& p) { yikamaSat(t, p, QStringLiteral("2,675")); }, 3, 2.68},
    {"fee paid at the desk", QStringLiteral("34 PR 4"), masadaAl, 12, 12.34},
    {"subscription extension", QStringLiteral("34 PR 5"), abonelikUzat, 24, 24.26},
    {"income on the cash card", QStringLiteral("34 PR 6"), kasaGeliri, 3, 2.68, false},
    {"fee typed on the movement card of an exit that took nothing", QStringLiteral("34 PR 7"), hareketKartinda, 13,
     12.5},
};

TEST_P(ParaYollari, EveryPathStoresWhatItShowsAndTheCashBookAddsIt) {
    // Sums in cents: what the site's money adds, with no binary remainder.
    qint64 toplam = 0, hareketToplami = 0;
    for (const Yol& y : kYollar) {
        SCOPED_TRACE(y.ad);
        y.al(*this, y.plaka);
        const double beklenen = iki() ? y.ikiOndalik : y.tamLira;
        const auto h = hareketler(y.plaka);
        ASSERT_EQ(h.size(), 1u);
        auto r = h.front();
        EXPECT_EQ(r["ODENEN"].toDouble(), beklenen);
        if (y.ucretli)
            EXPECT_EQ(r["TOPLAMUCRET"].toDouble(), beklenen);
        EXPECT_EQ(r["ODEMETURU"].toInt(), 0);
        EXPECT_EQ(r["TUTARTURU"].toString(), QStringLiteral("2")) << "income of the cash book";
        EXPECT_FALSE(r["KASA"].isNull());
        toplam += std::llround(beklenen * 100);
        if (y.ucretli)
            hareketToplami += std::llround(beklenen * 100);
    }

    // "Genel Kasa Raporu", every row.
    TF_KasaHrF kasa;
    kasa.FormShow();
    kasa.IQGrapFiltreleClick();
    kasa.ToplamlariBekle();
    ASSERT_EQ(kasa.Alt_T.recordCount(), 1);
    EXPECT_EQ(kasa.Alt_T.fieldByName(QStringLiteral("GELIR")).asFloat(), toplam / 100.0);
    EXPECT_EQ(testsupport::listelenenKodlar(dm->KasaHrAra_Ds).size(), std::size(kYollar));

    // The entry and exit report over the parking movements.
    THareketFiltresi filtre;
    filtre.CikisBas.Tarih = QDate(2024, 5, 17);
    const TListeSorgusu s = HareketListeSorgusu(filtre);
    db::Transaction tr(dm->Vandrel_DB);
    tr.start();
    const THareketToplami t = HareketToplami(dm->Vandrel_DB, tr, s);
    tr.commit();
    EXPECT_EQ(t.Ucret, hareketToplami / 100.0);
}

INSTANTIATE_TEST_SUITE_P(Siteler, ParaYollari,
                         ::testing::Values(Site{"WholeLira", 0}, Site{"TwoDecimals", 2}),
                         [](const ::testing::TestParamInfo<Site>& i) { return std::string(i.param.ad); });

} // namespace
