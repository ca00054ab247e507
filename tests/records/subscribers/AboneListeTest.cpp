// The subscriber list on a real database: its filters, typed into the
// form's own edits, against the subscribers they must list; the balances
// of subscribers with and without movements; the card opened from a row.
#include "components/MVRXDBGrid.h"
#include "components/MvFiltreCalcEdit.h"
#include "components/MvDBCustomEdit.h"
#include "components/MvFiltreDateEdit.h"
#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "platform/db/DataSet.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SilentAbort.h"
#include "records/subscribers/F_AboneU.h"
#include "records/subscribers/K_AboneU.h"
#include "tests/support/DataModuleFixture.h"
#include "tests/support/SqlSatir.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QThread>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <set>
#include <vector>

using namespace testsupport;

namespace {

struct Abone {
    double kod;
    const char* adi;
    const char* soyadi;
    const char* isyeri;
    const char* plaka;
    const char* marka;
    QDate bitis;
    const char* aktif;
};

// Movements per plate: charged, paid.
struct Hareket {
    const char* plaka;
    double ucret;
    double odenen;
};

const Abone kAboneler[] = {
    {1, "ALİ", "Yılmaz", "Işık Ltd", "34 AB 100", "Fiat", QDate(2024, 5, 31), "1"},
    {2, "ali", "Kaya", "Demir AŞ", "06 CD 200", "Ford", QDate(2024, 6, 15), "1"},
    {3, "Valide", "İnce", "ışıklı", "34 EF 300", "fiat", QDate(2024, 7, 1), "0"},
    {4, "Alım", "Öz", "", "35 GH 400", "Renault", QDate(2024, 6, 1), "1"},
    {5, "Şükrü", "Çelik", "O'Neil", "06 34 500", "Opel", QDate(2023, 12, 31), "1"},
};

const Hareket kHareketler[] = {
    {"34 AB 100", 100, 40},    // balance 60
    {"34 AB 100", 20, 20},     // balance 60 in all
    {"06 CD 200", 50, 80},     // balance -30
    {"35 GH 400", 10, 0},      // balance 10
    {"35 GH 400", 0, 0},
    // 34 EF 300 and 06 34 500 have no movement: balance 0
};

struct Durum {
    const char* ad;
    std::function<void(TF_AboneF&)> filtre;
    std::set<double> beklenen;
};

void PrintTo(const Durum& d, std::ostream* os) { *os << d.ad; }

class AboneListeFixture : public ::testing::Test {
protected:
    void SetUp() override {
        QDir().mkpath(IniDizini());
        for (const Abone& a : kAboneler)
            sqlSatirEkle(dm->Vandrel_DB, QStringLiteral("ABONE"),
                         {{"BLABONEKODU", a.kod},
                          {"ADI", QString::fromUtf8(a.adi)},
                          {"SOYADI", QString::fromUtf8(a.soyadi)},
                          {"ISYERIADI", QString::fromUtf8(a.isyeri)},
                          {"PLAKA", QString::fromUtf8(a.plaka)},
                          {"MARKA", QString::fromUtf8(a.marka)},
                          {"ABONELIKBITIS", a.bitis},
                          {"AKTIF", QString::fromLatin1(a.aktif)}});
        double k = 1;
        for (const Hareket& h : kHareketler)
            sqlSatirEkle(dm->Vandrel_DB, QStringLiteral("HAREKET"),
                         {{"BLHRKKODU", k++},
                          {"PLAKA", QString::fromUtf8(h.plaka)},
                          {"GIRISTARIHI", QDate(2024, 5, 1)},
                          {"GIRISSAATI", QTime(9, 0)},
                          {"ARACDURUM", QStringLiteral("O")},
                          {"TOPLAMUCRET", h.ucret},
                          {"ODENEN", h.odenen}});
        KullaniciAdi = QStringLiteral("SYSDBA");
        YetkiliGiris = true;
    }

    std::set<double> listelenen() {
        std::set<double> s;
        db::DataSet& q = dm->AboneAra2_Ds;
        q.fetchAll();
        const int c = q.fieldByName(QStringLiteral("BLABONEKODU")).index();
        for (int r = 0; r < q.recordCount(); ++r)
            s.insert(q.fieldValue(r, c).toDouble());
        return s;
    }

    ConnectedDataModule dm;
    ui::ScriptedResponder kutular;
};

class AboneListeTest : public AboneListeFixture, public ::testing::WithParamInterface<Durum> {};

TEST_P(AboneListeTest, FilterListsExactlyTheMatchingSubscribers) {
    TF_AboneF f;
    GetParam().filtre(f);
    f.IQGrapFiltreleClick();
    EXPECT_EQ(listelenen(), GetParam().beklenen);
    EXPECT_EQ(f.KayitSayisi(), static_cast<int>(GetParam().beklenen.size()));
}

void ad(TF_AboneF& f, const char* t) { f.EditADI->setText(QString::fromUtf8(t)); }

INSTANTIATE_TEST_SUITE_P(
    Filtreler, AboneListeTest,
    ::testing::Values(
        Durum{"Hepsi", [](TF_AboneF&) {}, {1, 2, 3, 4, 5}},
        // "ali" is "ALİ" in Turkish upper case, on both sides: ALİ, ali and
        // Valide (VALİDE) but not Alım (ALIM).
        Durum{"AdTurkce", [](TF_AboneF& f) { ad(f, "ali"); }, {1, 2, 3}},
        Durum{"AdBuyukI", [](TF_AboneF& f) { ad(f, "ALI"); }, {4}},
        Durum{"SoyadNoktaliI", [](TF_AboneF& f) { f.EditSOYADI->setText(QStringLiteral("ince")); }, {3}},
        Durum{"IsyeriNoktasizI", [](TF_AboneF& f) { f.EditISYERI->setText(QStringLiteral("ışık")); }, {1, 3}},
        Durum{"IsyeriTirnak", [](TF_AboneF& f) { f.EditISYERI->setText(QStringLiteral("o'neil")); }, {5}},
        // The plate matches at its start only.
        Durum{"PlakaBasi", [](TF_AboneF& f) { f.EditPLAKA->setText(QStringLiteral("34")); }, {1, 3}},
        Durum{"Marka", [](TF_AboneF& f) { f.EditMARKA->setText(QStringLiteral("fİat")); }, {1, 3}},
        Durum{"KodAraligi",
              [](TF_AboneF& f) {
                  f.EditKOD1->setText(QStringLiteral("2"));
                  f.EditKOD2->setText(QStringLiteral("4"));
              },
              {2, 3, 4}},
        Durum{"BitisAraligiUclarDahil",
              [](TF_AboneF& f) {
                  f.DateEditTARIH1->SetDate(QDate(2024, 5, 31));
                  f.DateEditTARIH2->SetDate(QDate(2024, 6, 15));
              },
              {1, 2, 4}},
        // A subscriber without movements has a balance of 0.
        Durum{"BakiyeUstSinirHareketsizDahil", [](TF_AboneF& f) { f.CalcEditBAKIYE2->SetValue(10); }, {2, 3, 4, 5}},
        Durum{"BakiyeNegatifAltSinir", [](TF_AboneF& f) { f.CalcEditBAKIYE1->SetValue(-5); }, {1, 3, 4, 5}},
        Durum{"BakiyeAltSinir", [](TF_AboneF& f) { f.CalcEditBAKIYE1->SetValue(10); }, {1, 4}},
        Durum{"BakiyeSifirYok", [](TF_AboneF& f) { f.CalcEditBAKIYE1->SetValue(0); }, {1, 2, 3, 4, 5}},
        Durum{"Birlikte",
              [](TF_AboneF& f) {
                  ad(f, "i");
                  f.CalcEditBAKIYE2->SetValue(-1);
              },
              {2}}),
    [](const ::testing::TestParamInfo<Durum>& i) { return std::string(i.param.ad); });

using AboneListeFormTest = AboneListeFixture;

TEST_F(AboneListeFormTest, TotalsAndOrderComeFromTheDatabase) {
    TF_AboneF f;
    f.RadioGroupSIRA->button(2)->setChecked(true);   // surname
    f.CheckBoxTERS->setChecked(true);
    f.IQGrapFiltreleClick();
    db::DataSet& q = dm->AboneAra2_Ds;
    q.fetchAll();
    QStringList soyadlar;
    for (q.first(); !q.eof(); q.next())
        soyadlar << q.fieldByName(QStringLiteral("SOYADI")).asString();
    EXPECT_EQ(soyadlar, (QStringList{"Yılmaz", "Öz", "Kaya", "İnce", "Çelik"}));

    ASSERT_TRUE(q.locate(QStringLiteral("BLABONEKODU"), 1.0));
    EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("TPL_UCRET")).asFloat(), 120);
    EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("TPL_ODENEN")).asFloat(), 60);
    EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("TPL_BAKIYE")).asFloat(), 60);
    ASSERT_TRUE(q.locate(QStringLiteral("BLABONEKODU"), 3.0));
    EXPECT_FALSE(q.fieldByName(QStringLiteral("TPL_BAKIYE")).isNull());
    EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("TPL_BAKIYE")).asFloat(), 0);
    EXPECT_FALSE(q.fieldByName(QStringLiteral("AKTIF_STR")).value().toBool());
}

TEST_F(AboneListeFormTest, SortChoiceIsKeptForTheNextOpening) {
    {
        TF_AboneF f;
        f.RadioGroupSIRA->button(4)->setChecked(true);
        f.CheckBoxTERS->setChecked(true);
        f.reject();
    }
    TF_AboneF f;
    EXPECT_EQ(f.RadioGroupSIRA->checkedId(), 4);
    EXPECT_TRUE(f.CheckBoxTERS->isChecked());
}

TEST_F(AboneListeFormTest, EmptyListOpensNoCard) {
    TF_AboneF f;
    ad(f, "yok böyle biri");
    f.IQGrapFiltreleClick();
    ASSERT_EQ(f.KayitSayisi(), 0);
    f.ToolButtonKartAcClick();
    ASSERT_EQ(kutular.records().size(), 1u);
    EXPECT_EQ(kutular.records()[0].text, QStringLiteral("Listelenmiş kayıt bulunamadı..."));
    EXPECT_EQ(kutular.records()[0].caption, QStringLiteral("Bilgi"));
    EXPECT_EQ(K_AboneF, nullptr);
}

// A block of PSQL (its :names are its own variables), committed.
void blokCalistir(db::Database& Vt, const char* Sql) {
    db::Transaction tr(Vt);
    db::Statement st(Vt, &tr);
    st.setParamCheck(false);
    st.execute(QString::fromUtf8(Sql));
    tr.commit();
}

// Movements that owe, that are paid, partly paid, paid in full with
// amounts a double cannot hold exactly, without amounts, and of a plate
// written in other letters (plates are matched exactly, so "34 ef 300"
// belongs to no subscriber).
// The amounts have cents: a two-decimal site's (a list sums them as the
// site's money shows them).
struct BakiyeListesi : AboneListeFixture {
    void SetUp() override {
        AboneListeFixture::SetUp();
        basamak_ = OndalikBasamak;
        HassasiyetAyarla(2);
        const struct {
            const char* plaka;
            QVariant ucret, odenen;
        } ekler[] = {
            {"34 AB 100", 10.1, 10.1},  {"34 AB 100", 0.3, 0.1},     {"34 EF 300", {}, {}},
            {"34 EF 300", 15.5, {}},    {"34 ef 300", 99.0, 0.0},    {"06 34 500", 7.25, 7.25},
            {"06 34 500", 0.7, 0.7},
        };
        double k = 100;
        for (const auto& e : ekler) {
            SqlAlanlar alanlar{{"BLHRKKODU", k++},
                               {"PLAKA", QString::fromLatin1(e.plaka)},
                               {"GIRISTARIHI", QDate(2024, 5, 2)},
                               {"ARACDURUM", QStringLiteral("O")}};
            if (e.ucret.isValid())
                alanlar.emplace_back("TOPLAMUCRET", e.ucret);
            if (e.odenen.isValid())
                alanlar.emplace_back("ODENEN", e.odenen);
            sqlSatirEkle(dm->Vandrel_DB, QStringLiteral("HAREKET"), alanlar);
        }
    }
    void TearDown() override {
        HassasiyetAyarla(basamak_);
        AboneListeFixture::TearDown();
    }
    int basamak_ = 0;
};

TEST_F(BakiyeListesi, TotalsAreThePlatesWholeSumsAndTheBalanceFilterFollowsThem) {
    // Charged, paid and balance of each subscriber, summed by hand.
    const std::map<double, std::array<double, 3>> beklenen{
        {1, {130.4, 70.2, 60.2}}, {2, {50, 80, -30}}, {3, {15.5, 0, 15.5}},
        {4, {10, 0, 10}},         {5, {7.95, 7.95, 0}},
    };
    TF_AboneF f;
    f.IQGrapFiltreleClick();
    db::DataSet& q = dm->AboneAra2_Ds;
    q.fetchAll();
    ASSERT_EQ(q.recordCount(), 5);
    for (q.first(); !q.eof(); q.next()) {
        const double kod = q.fieldByName(QStringLiteral("BLABONEKODU")).asFloat();
        const auto& b = beklenen.at(kod);
        EXPECT_NEAR(q.fieldByName(QStringLiteral("TPL_UCRET")).asFloat(), b[0], 1e-9) << kod;
        EXPECT_NEAR(q.fieldByName(QStringLiteral("TPL_ODENEN")).asFloat(), b[1], 1e-9) << kod;
        EXPECT_NEAR(q.fieldByName(QStringLiteral("TPL_BAKIYE")).asFloat(), b[2], 1e-9) << kod;
    }

    // The balance filter lists those whose balance is within the bounds,
    // each bound included; the count is the database's, asked for before
    // any row beyond the first is fetched.
    const struct {
        double bas, bit;
        std::set<double> liste;
    } araliklar[] = {
        {10, 0, {1, 3, 4}},  {0, 10, {2, 4, 5}}, {15.5, 0, {1, 3}},      {-30, -30, {2}},
        {0, -0.01, {2}},     {0.01, 15.5, {3, 4}}, {60.3, 0, {}},        {-100, 100, {1, 2, 3, 4, 5}},
    };
    for (const auto& a : araliklar) {
        f.CalcEditBAKIYE1->SetValue(a.bas);
        f.CalcEditBAKIYE2->SetValue(a.bit);
        f.IQGrapFiltreleClick();
        EXPECT_EQ(f.KayitSayisi(), static_cast<int>(a.liste.size())) << a.bas << " " << a.bit;
        EXPECT_EQ(listelenen(), a.liste) << a.bas << " " << a.bit;
    }
}

// On a whole-lira site, rows stored with halves before amounts were kept at
// its precision: the balance is what the plate really owes, rounded once,
// the amount the payment screen asks: two old debts of 0,50 are 1 (not
// 1 + 1), and a debt of 12,50 paid as the 13 it was asked leaves 0 (not -1).
TEST_F(AboneListeFixture, BalanceIsWhatThePlateReallyOwesRoundedOnce) {
    const int basamak = OndalikBasamak;
    HassasiyetAyarla(0);
    auto geri = qScopeGuard([basamak] { HassasiyetAyarla(basamak); });
    const struct {
        double kod;
        const char* plaka;
        std::vector<std::pair<double, double>> hareketler;   // charged, paid
        double bakiye;
    } durumlar[] = {
        {61, "34 YR 61", {{0.5, 0}, {0.5, 0}}, 1},
        {62, "34 YR 62", {{12.5, 0}, {10, 23}}, 0},
        {63, "34 YR 63", {{12.5, 0}}, 13},
    };
    double k = 600;
    for (const auto& d : durumlar) {
        sqlSatirEkle(dm->Vandrel_DB, QStringLiteral("ABONE"),
                     {{"BLABONEKODU", d.kod}, {"PLAKA", QString::fromLatin1(d.plaka)}, {"AKTIF", QStringLiteral("1")}});
        for (const auto& [ucret, odenen] : d.hareketler)
            sqlSatirEkle(dm->Vandrel_DB, QStringLiteral("HAREKET"),
                         {{"BLHRKKODU", k++},
                          {"PLAKA", QString::fromLatin1(d.plaka)},
                          {"GIRISTARIHI", QDate(2024, 5, 2)},
                          {"ARACDURUM", QStringLiteral("O")},
                          {"TOPLAMUCRET", ucret},
                          {"ODENEN", odenen}});
    }
    TF_AboneF f;
    f.IQGrapFiltreleClick();
    db::DataSet& q = dm->AboneAra2_Ds;
    q.fetchAll();
    for (const auto& d : durumlar) {
        SCOPED_TRACE(d.plaka);
        ASSERT_TRUE(q.locate(QStringLiteral("BLABONEKODU"), d.kod));
        EXPECT_EQ(q.fieldByName(QStringLiteral("TPL_BAKIYE")).asFloat(), d.bakiye);
        EXPECT_EQ(PlakaBakiye(QString::fromLatin1(d.plaka)), d.bakiye);
    }
}

// Movements stored beyond the money boxes' bounds before the boxes had
// them: the list's totals add them as stored instead of failing ("Integer
// overflow"), the balance filter still compares them, and the list names
// the movements behind the totals it shows, as the cash book does.
TEST_F(AboneListeFixture, TotalsHoldMovementsBeyondTheBoundsAndNameThem) {
    const int basamak = OndalikBasamak;
    auto geri = qScopeGuard([basamak] { HassasiyetAyarla(basamak); });
    for (const double kod : {71.0, 72.0})
        sqlSatirEkle(dm->Vandrel_DB, QStringLiteral("ABONE"),
                     {{"BLABONEKODU", kod},
                      {"ADI", QStringLiteral("Sınır")},
                      {"PLAKA", QStringLiteral("34 SD %1").arg(kod)},
                      {"AKTIF", QStringLiteral("1")}});
    const struct {
        double kod;
        const char* plaka;
        double ucret, odenen;
    } hareketler[] = {
        {700, "34 SD 71", 12.34, 12.34},
        {701, "34 SD 71", 1e13, 1e13},   // beyond the bounds, paid
        {702, "34 SD 72", 10, 0},
        {703, "34 SD 72", 5e12, 0},      // beyond the bounds, owed
    };
    for (const auto& h : hareketler)
        sqlSatirEkle(dm->Vandrel_DB, QStringLiteral("HAREKET"),
                     {{"BLHRKKODU", h.kod},
                      {"PLAKA", QString::fromLatin1(h.plaka)},
                      {"GIRISTARIHI", QDate(2024, 5, 2)},
                      {"ARACDURUM", QStringLiteral("O")},
                      {"TOPLAMUCRET", h.ucret},
                      {"ODENEN", h.odenen}});
    const QString uyari = QStringLiteral("Toplamlar tam değildir: %1 hareketin tutarı 999.999.999 sınırını aşıyor "
                                         "(Bl.Kodu: %2). Bu hareketlerin tutarlarını hareket kartından düzeltiniz.");
    db::DataSet& q = dm->AboneAra2_Ds;
    for (const int b : {0, 2}) {
        SCOPED_TRACE(b);
        HassasiyetAyarla(b);
        const double kucuk = b == 0 ? 12 : 12.34;
        TF_AboneF f;
        kutular.clear();
        ASSERT_TRUE(ui::runGuarded([&] {
            f.IQGrapFiltreleClick();
            q.fetchAll();
        }));
        ASSERT_TRUE(q.locate(QStringLiteral("BLABONEKODU"), 71.0));
        EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("TPL_UCRET")).asFloat(), 1e13 + kucuk);
        EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("TPL_ODENEN")).asFloat(), 1e13 + kucuk);
        EXPECT_EQ(q.fieldByName(QStringLiteral("TPL_BAKIYE")).asFloat(), 0.0);
        ASSERT_TRUE(q.locate(QStringLiteral("BLABONEKODU"), 72.0));
        EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("TPL_UCRET")).asFloat(), 5e12 + 10);
        EXPECT_EQ(q.fieldByName(QStringLiteral("TPL_ODENEN")).asFloat(), 0.0);
        EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("TPL_BAKIYE")).asFloat(), 5e12 + 10);
        // Both movements named, in one box.
        ASSERT_EQ(kutular.records().size(), 1u);
        const QString metin = kutular.records()[0].text;
        EXPECT_TRUE(metin == uyari.arg(2).arg(QStringLiteral("701, 703")) ||
                    metin == uyari.arg(2).arg(QStringLiteral("703, 701")))
            << metin.toStdString();

        // A balance filter: the owing subscriber alone, and its movement.
        f.CalcEditBAKIYE1->SetValue(100);
        kutular.clear();
        ASSERT_TRUE(ui::runGuarded([&] { f.IQGrapFiltreleClick(); }));
        EXPECT_EQ(listelenen(), std::set<double>{72});
        EXPECT_EQ(f.KayitSayisi(), 1);
        ASSERT_EQ(kutular.records().size(), 1u);
        EXPECT_EQ(kutular.records()[0].text, uyari.arg(1).arg(QStringLiteral("703")));

        // Totals that hold no such movement: nothing said.
        f.CalcEditBAKIYE1->SetValue(0);
        f.EditADI->setText(QStringLiteral("ali"));
        kutular.clear();
        ASSERT_TRUE(ui::runGuarded([&] { f.IQGrapFiltreleClick(); }));
        EXPECT_EQ(listelenen(), (std::set<double>{1, 2, 3}));
        EXPECT_TRUE(kutular.records().empty()) << kutular.records()[0].text.toStdString();
    }
}

TEST_F(BakiyeListesi, CountShowsAfterTheFirstPageWithoutFetchingTheRest) {
    // 120 more subscribers owing 10 each: more than the grid's first pages.
    blokCalistir(dm->Vandrel_DB,
                 "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 120) DO BEGIN "
                 "INSERT INTO ABONE (BLABONEKODU, ADI, PLAKA, AKTIF) VALUES (1000 + :I, 'Ek ' || :I, 'T ' || :I, '1'); "
                 "INSERT INTO HAREKET (BLHRKKODU, PLAKA, ARACDURUM, TOPLAMUCRET, ODENEN) "
                 "VALUES (1000 + :I, 'T ' || :I, 'O', 10, 0); I = I + 1; END END");
    TF_AboneF f;
    f.CalcEditBAKIYE1->SetValue(10);
    f.IQGrapFiltreleClick();
    // (counted on a connection of its own)
    for (int i = 0; i < 1000 && f.StatusBar1Paneller[1]->text().isEmpty(); ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
    EXPECT_EQ(f.StatusBar1Paneller[1]->text(), QStringLiteral("123"));
    EXPECT_LT(dm->AboneAra2_Ds.recordCount(), 123);
    EXPECT_EQ(f.KayitSayisi(), 123);
}

// The pages the database reads for the list's first page, in each of its
// orders either way round and with a balance filter, stay what they are
// when the subscribers grow tenfold (each plate with the same history):
// no order sorts, and no filter tests, every subscriber before the page.
TEST_F(AboneListeFormTest, FirstPagesDoNotGrowWithTheSubscribers) {
    // Subscribers From..To, each plate with ten movements, two unpaid.
    auto ekle = [&](int Ilk, int Son) {
        const QByteArray sql = QStringLiteral(
            "EXECUTE BLOCK AS DECLARE I INTEGER = %1; DECLARE J INTEGER; BEGIN WHILE (I <= %2) DO BEGIN "
            "INSERT INTO ABONE (BLABONEKODU, ADI, SOYADI, ISYERIADI, PLAKA, MARKA, ABONELIKBITIS, AKTIF) "
            "VALUES (:I, 'Ad ' || :I, 'Soyad ' || MOD(:I * 7919, 10007), 'Firma ' || MOD(:I, 50), 'B ' || :I, "
            "'Marka ' || MOD(:I, 30), DATEADD(MOD(:I, 400) DAY TO DATE '2024-01-01'), '1'); J = 1; "
            "WHILE (J <= 10) DO BEGIN INSERT INTO HAREKET (BLHRKKODU, PLAKA, ARACDURUM, TOPLAMUCRET, ODENEN) "
            "VALUES (:I * 100 + :J, 'B ' || :I, 'O', 10, IIF(:J <= 2, 0, 10)); J = J + 1; END "
            "I = I + 1; END END").arg(Ilk).arg(Son).toUtf8();
        blokCalistir(dm->Vandrel_DB, sql.constData());
    };
    auto sayfalar = [&] { return testsupport::sayfaOkumalari(dm->Vandrel_DB); };
    TF_AboneF f;
    auto olc = [&] {
        std::vector<qint64> v;
        for (const double bakiye : {0.0, 20.0})
            for (int sira = 0; sira < 7; ++sira)
                for (const bool ters : {false, true}) {
                    f.CalcEditBAKIYE1->SetValue(bakiye);
                    f.RadioGroupSIRA->button(sira)->setChecked(true);
                    f.CheckBoxTERS->setChecked(ters);
                    const qint64 once = sayfalar();
                    f.IQGrapFiltreleClick();
                    dm->AboneAra2_Ds.fetchMore(50 - dm->AboneAra2_Ds.recordCount());
                    v.push_back(sayfalar() - once);
                    EXPECT_EQ(dm->AboneAra2_Ds.recordCount(), 50);
                }
        return v;
    };
    ekle(100, 299);
    const std::vector<qint64> az = olc();
    ekle(300, 2299);
    const std::vector<qint64> cok = olc();
    for (size_t i = 0; i < az.size(); ++i)
        EXPECT_LE(cok[i], az[i] * 12 / 10) << "balance " << (i >= 14) << ", order " << (i % 14) / 2
                                           << (i % 2 ? " reversed" : "");
}

// The list's last row (Ctrl+End, the navigator's last) is read from the
// other end of its order: in each order either way round, with and without
// a balance filter, the rows met walking back from the last are the list
// read forwards (names, surnames, makes and end dates partly empty), and
// the pages read for the last row stay what they are when the subscribers
// grow tenfold.
TEST_F(AboneListeFormTest, LastRowReadsOnlyTheLastPage) {
    // (every value of a column, NULL among them, comes with each balance:
    // a filter leaves no run of rows growing with the subscribers at the end)
    auto ekle = [&](int Ilk, int Son) {
        const QByteArray sql = QStringLiteral(
            "EXECUTE BLOCK AS DECLARE I INTEGER = %1; DECLARE J INTEGER; BEGIN WHILE (I <= %2) DO BEGIN "
            "INSERT INTO ABONE (BLABONEKODU, ADI, SOYADI, ISYERIADI, PLAKA, MARKA, ABONELIKBITIS, AKTIF) "
            "VALUES (:I, 'Ad ' || MOD(:I, 17), IIF(MOD(:I, 11) = 0, NULL, 'Soyad ' || MOD(:I * 7919, 10007)), "
            "'Firma ' || MOD(:I, 50), 'C ' || :I, IIF(MOD(:I, 8) = 0, NULL, 'Marka ' || MOD(:I, 29)), "
            "IIF(MOD(:I, 13) = 0, NULL, DATEADD(MOD(:I, 40) DAY TO DATE '2024-01-01')), '1'); J = 1; "
            "WHILE (J <= 10) DO BEGIN INSERT INTO HAREKET (BLHRKKODU, PLAKA, ARACDURUM, TOPLAMUCRET, ODENEN) "
            "VALUES (:I * 100 + :J, 'C ' || :I, 'O', 10, IIF(:J <= 2 + MOD(:I, 3), 0, 10)); J = J + 1; END "
            "I = I + 1; END END").arg(Ilk).arg(Son).toUtf8();
        blokCalistir(dm->Vandrel_DB, sql.constData());
    };
    auto sayfalar = [&] { return testsupport::sayfaOkumalari(dm->Vandrel_DB); };
    TF_AboneF f;
    db::DataSet& q = dm->AboneAra2_Ds;
    auto kod = [&] { return q.fieldByName(QStringLiteral("BLABONEKODU")).asFloat(); };
    auto her = [&](const std::function<void(const std::string&)>& Adim) {
        for (const double bakiye : {0.0, 30.0})
            for (int sira = 0; sira < 7; ++sira)
                for (const bool ters : {false, true}) {
                    f.CalcEditBAKIYE1->SetValue(bakiye);
                    f.RadioGroupSIRA->button(sira)->setChecked(true);
                    f.CheckBoxTERS->setChecked(ters);
                    Adim("balance " + std::to_string(bakiye > 0) + ", order " + std::to_string(sira) +
                         (ters ? " reversed" : ""));
                }
    };
    auto sonSayfasi = [&](std::vector<qint64>& v) {
        her([&](const std::string& ad) {
            f.IQGrapFiltreleClick();
            const qint64 once = sayfalar();
            q.last();
            v.push_back(sayfalar() - once);
            EXPECT_TRUE(q.eof()) << ad;
            EXPECT_LE(q.recordCount(), 60) << ad;
        });
    };
    ekle(100, 299);
    her([&](const std::string& ad) {
        f.IQGrapFiltreleClick();
        q.fetchAll();
        std::vector<double> ileri;
        for (q.first(); !q.eof(); q.next())
            ileri.push_back(kod());
        f.IQGrapFiltreleClick();
        q.last();
        std::vector<double> geri;
        for (;;) {
            geri.push_back(kod());
            q.prior();
            if (q.bof())
                break;
        }
        std::reverse(geri.begin(), geri.end());
        EXPECT_GT(ileri.size(), 60u) << ad;
        EXPECT_EQ(geri, ileri) << ad;
    });
    std::vector<qint64> az, cok;
    sonSayfasi(az);
    ekle(300, 2299);
    sonSayfasi(cok);
    ASSERT_EQ(az.size(), cok.size());
    for (size_t i = 0; i < az.size(); ++i)
        EXPECT_LE(cok[i], az[i] * 12 / 10) << "case " << i;
}

// A page of the list costs what its rows' totals read, at either end: with
// every plate carrying the same history the first page and the last read
// the same pages within half, in each order either way round and with a
// balance filter; and a page whose plates carry ten times the movements
// reads at most the pages those movements take (the totals are summed for
// the rows fetched, not for rows passed on the way to them).
TEST_F(AboneListeFormTest, FirstAndLastPagesCostWhatTheirRowsTotalsRead) {
    // Subscribers From..To, each plate with Adet movements, one unpaid.
    auto ekle = [&](int Ilk, int Son, int Adet) {
        const QByteArray sql = QStringLiteral(
            "EXECUTE BLOCK AS DECLARE I INTEGER = %1; DECLARE J INTEGER; BEGIN WHILE (I <= %2) DO BEGIN "
            "INSERT INTO ABONE (BLABONEKODU, ADI, SOYADI, ISYERIADI, PLAKA, MARKA, ABONELIKBITIS, AKTIF) "
            "VALUES (:I, 'Ad ' || MOD(:I, 23), 'Soyad ' || MOD(:I * 7919, 10007), 'Firma ' || MOD(:I, 50), "
            "'E ' || :I, IIF(MOD(:I, 8) = 0, NULL, 'Marka ' || MOD(:I, 29)), "
            "DATEADD(MOD(:I, 40) DAY TO DATE '2024-01-01'), '1'); J = 1; "
            "WHILE (J <= %3) DO BEGIN INSERT INTO HAREKET (BLHRKKODU, PLAKA, ARACDURUM, TOPLAMUCRET, ODENEN) "
            "VALUES (:I * 1000 + :J, 'E ' || :I, 'O', 10, IIF(:J = 1, 0, 10)); J = J + 1; END "
            "I = I + 1; END END").arg(Ilk).arg(Son).arg(Adet).toUtf8();
        blokCalistir(dm->Vandrel_DB, sql.constData());
    };
    auto sayfalar = [&] { return testsupport::sayfaOkumalari(dm->Vandrel_DB); };
    TF_AboneF f;
    db::DataSet& q = dm->AboneAra2_Ds;
    // Each order either way round, with and without a balance filter: the
    // pages the first page (50 rows) and the last read.
    struct Olcum {
        std::string ad;
        qint64 ilk, son;
    };
    auto olc = [&] {
        std::vector<Olcum> v;
        for (const double bakiye : {0.0, 5.0})
            for (int sira = 0; sira < 7; ++sira)
                for (const bool ters : {false, true}) {
                    f.CalcEditBAKIYE1->SetValue(bakiye);
                    f.RadioGroupSIRA->button(sira)->setChecked(true);
                    f.CheckBoxTERS->setChecked(ters);
                    Olcum o{"balance " + std::to_string(bakiye > 0) + ", order " + std::to_string(sira) +
                                (ters ? " reversed" : ""),
                            0, 0};
                    qint64 once = sayfalar();
                    f.IQGrapFiltreleClick();
                    q.fetchMore(50 - q.recordCount());
                    o.ilk = sayfalar() - once;
                    EXPECT_EQ(q.recordCount(), 50) << o.ad;
                    f.IQGrapFiltreleClick();
                    once = sayfalar();
                    q.last();
                    o.son = sayfalar() - once;
                    EXPECT_TRUE(q.eof()) << o.ad;
                    v.push_back(o);
                }
        return v;
    };
    ekle(100, 299, 2);
    const std::vector<Olcum> az = olc();
    for (const Olcum& o : az) {
        EXPECT_LE(o.son, o.ilk * 2) << o.ad << ": first page " << o.ilk << " pages, last " << o.son;
        EXPECT_LE(o.ilk, o.son * 2) << o.ad << ": first page " << o.ilk << " pages, last " << o.son;
    }
    // The same subscribers' plates with ten times the movements (2 -> 20):
    // a page reads more only by what the added movements take, a page of
    // data each at most.
    blokCalistir(dm->Vandrel_DB,
                 "EXECUTE BLOCK AS DECLARE I INTEGER = 100; DECLARE J INTEGER; BEGIN WHILE (I <= 299) DO BEGIN "
                 "J = 3; WHILE (J <= 20) DO BEGIN INSERT INTO HAREKET (BLHRKKODU, PLAKA, ARACDURUM, TOPLAMUCRET, "
                 "ODENEN) VALUES (:I * 1000 + :J, 'E ' || :I, 'O', 10, 10); J = J + 1; END I = I + 1; END END");
    const std::vector<Olcum> cok = olc();
    ASSERT_EQ(az.size(), cok.size());
    for (size_t i = 0; i < az.size(); ++i) {
        // 60 rows at most, 18 movements more each, read twice (charged and paid)
        EXPECT_LE(cok[i].ilk, az[i].ilk + 60 * 18 * 2 * 12 / 10) << az[i].ad;
        EXPECT_LE(cok[i].son, az[i].son + 60 * 18 * 2 * 12 / 10) << az[i].ad;
        EXPECT_LE(cok[i].son, cok[i].ilk * 2) << cok[i].ad;
        EXPECT_LE(cok[i].ilk, cok[i].son * 2) << cok[i].ad;
    }
}

// In the grid, Ctrl+End goes to the list's last row reading a page, the
// keys going up read the rows before as they are reached, every row once
// in the list's order, and Ctrl+Home goes back to the first.
TEST_F(AboneListeFormTest, GridKeysReachTheLastRowAndReadBackwardsFromIt) {
    blokCalistir(dm->Vandrel_DB,
                 "EXECUTE BLOCK AS DECLARE I INTEGER = 100; BEGIN WHILE (I < 400) DO BEGIN "
                 "INSERT INTO ABONE (BLABONEKODU, ADI, SOYADI, PLAKA, AKTIF, ABONELIKBITIS) "
                 "VALUES (:I, 'Ad ' || MOD(:I * 37, 101), 'Soyad', 'D ' || :I, '1', DATE '2025-01-01'); "
                 "I = I + 1; END END");
    TF_AboneF f;
    f.show();
    f.IQGrapFiltreleClick();
    db::DataSet& q = dm->AboneAra2_Ds;
    std::vector<double> ileri;
    {
        db::DataSet t(dm->Vandrel_DB, dm->Vandrel_Tr);
        t.setSelectSql(q.selectSql());
        t.open();
        for (; !t.eof(); t.next())
            ileri.push_back(t.fieldByName(QStringLiteral("BLABONEKODU")).asFloat());
    }
    ASSERT_EQ(ileri.size(), 305u);
    QApplication::processEvents();
    TMVRXDBGrid* grid = f.MVRXDBGrid1;
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
    EXPECT_LE(q.recordCount(), 60);
    EXPECT_EQ(q.fieldByName(QStringLiteral("BLABONEKODU")).asFloat(), ileri.back());
    EXPECT_EQ(grid->currentIndex().row(), q.recNo());

    for (int i = 0; i < 200 && (q.hasRowsBefore() || q.recNo() > 0); ++i)
        QTest::keyClick(grid, Qt::Key_PageUp);
    ASSERT_EQ(q.recordCount(), 305);
    EXPECT_EQ(q.recNo(), 0);
    std::vector<double> okunan;
    const int c = q.fieldByName(QStringLiteral("BLABONEKODU")).index();
    for (int r = 0; r < q.recordCount(); ++r)
        okunan.push_back(q.fieldValue(r, c).toDouble());
    EXPECT_EQ(okunan, ileri);

    QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(grid, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(q.fieldByName(QStringLiteral("BLABONEKODU")).asFloat(), ileri.front());
}

// The count of a list longer than its first fetch comes from a connection
// of its own while the window stays in use; a filter changed meanwhile
// shows its own count, never the earlier one's.
TEST_F(AboneListeFormTest, CountComesInTheBackgroundForTheLatestFilter) {
    TF_AboneF f;
    QLabel* panel = f.StatusBar1Paneller[1];
    auto bekle = [&] {
        for (int i = 0; i < 1000 && (f.SayimSuruyor() || panel->text().isEmpty()); ++i) {
            QApplication::processEvents();
            QThread::msleep(10);
        }
    };
    f.IQGrapFiltreleClick();
    EXPECT_TRUE(panel->text().isEmpty());
    QApplication::processEvents();   // the first page is shown: the count starts
    EXPECT_TRUE(f.SayimSuruyor());
    bekle();
    EXPECT_EQ(panel->text(), QStringLiteral("5"));

    ad(f, "ali");
    f.IQGrapFiltreleClick();
    QApplication::processEvents();
    ASSERT_TRUE(f.SayimSuruyor());
    ad(f, "ALI");
    f.IQGrapFiltreleClick();
    bekle();
    EXPECT_EQ(panel->text(), QStringLiteral("1"));
    for (int i = 0; i < 20; ++i) {   // nothing of the earlier filter comes after it
        QApplication::processEvents();
        QThread::msleep(10);
    }
    EXPECT_EQ(panel->text(), QStringLiteral("1"));
    EXPECT_EQ(f.KayitSayisi(), 1);
}

TEST_F(AboneListeFormTest, RowOpensItsCardAndTheListComesBackOnIt) {
    TF_AboneF f;
    f.IQGrapFiltreleClick();
    ASSERT_TRUE(dm->AboneAra2_Ds.locate(QStringLiteral("BLABONEKODU"), 4.0));
    QString kartAdi;
    QTimer::singleShot(0, [&] {
        if (K_AboneF) {
            kartAdi = K_AboneF->DBEditADI->text();
            K_AboneF->reject();
        }
    });
    f.ToolButtonKartAcClick();
    EXPECT_EQ(kartAdi, QStringLiteral("Alım"));
    EXPECT_EQ(K_AboneF, nullptr);
    EXPECT_EQ(dm->AboneAra2_Ds.fieldByName(QStringLiteral("BLABONEKODU")).asFloat(), 4.0);
}

// What the card writes shows in the list when it closes: the rows it
// changed in their places, a row that no longer meets the filter gone, a
// subscriber it added listed.
struct KartDurumu {
    const char* ad;
    std::function<void(db::DataSet&)> kartta;   // on Abone_Ds, standing on subscriber 4
    std::map<double, QString> liste;             // key -> first name
    double ucret4;                               // subscriber 4's charged total, when listed
};

void PrintTo(const KartDurumu& d, std::ostream* os) { *os << d.ad; }

void adiYaz(db::DataSet& a, const char* Ad) {
    a.edit();
    a.fieldByName(QStringLiteral("ADI")).setValue(QString::fromUtf8(Ad));
    a.post();
}

class AboneKartDonusu : public AboneListeFixture, public ::testing::WithParamInterface<KartDurumu> {};

TEST_P(AboneKartDonusu, ListShowsWhatTheCardWrote) {
    TF_AboneF f;
    ad(f, "al");
    f.IQGrapFiltreleClick();
    db::DataSet& q = dm->AboneAra2_Ds;
    q.fetchAll();
    ASSERT_TRUE(q.locate(QStringLiteral("BLABONEKODU"), 4.0));
    bool kartAcildi = false;
    QTimer::singleShot(0, [&] {
        if (!K_AboneF)
            return;
        kartAcildi = true;
        ui::runGuarded([&] { GetParam().kartta(dm->Abone_Ds); });
        K_AboneF->reject();
    });
    f.ToolButtonKartAcClick();
    ASSERT_TRUE(kartAcildi);
    EXPECT_TRUE(kutular.records().empty()) << kutular.records()[0].text.toStdString();

    std::map<double, QString> liste;
    const int kod = q.fieldByName(QStringLiteral("BLABONEKODU")).index(), adi = q.fieldByName(QStringLiteral("ADI")).index(),
              ucret = q.fieldByName(QStringLiteral("TPL_UCRET")).index();
    const bool dortte = q.fieldByName(QStringLiteral("BLABONEKODU")).asFloat() == 4.0;
    q.fetchAll();
    for (int r = 0; r < q.recordCount(); ++r) {
        liste[q.fieldValue(r, kod).toDouble()] = q.fieldValue(r, adi).toString();
        if (q.fieldValue(r, kod).toDouble() == 4.0) {
            EXPECT_DOUBLE_EQ(q.fieldValue(r, ucret).toDouble(), GetParam().ucret4);
        }
    }
    EXPECT_EQ(liste, GetParam().liste);
    EXPECT_EQ(f.KayitSayisi(), static_cast<int>(GetParam().liste.size()));
    // the list stands on the card's subscriber while it is listed
    EXPECT_EQ(dortte, GetParam().liste.count(4.0) == 1);
}

INSTANTIATE_TEST_SUITE_P(
    Kart, AboneKartDonusu,
    ::testing::Values(
        KartDurumu{"Degismedi", [](db::DataSet&) {}, {{1, "ALİ"}, {2, "ali"}, {3, "Valide"}, {4, "Alım"}}, 10},
        // its name and a new movement of its plate (an extension's fee)
        KartDurumu{"Duzenlendi",
                   [](db::DataSet& a) {
                       adiYaz(a, "Alime");
                       sqlSatirEkle(a.database(), QStringLiteral("HAREKET"),
                                    {{"BLHRKKODU", 90.0},
                                     {"PLAKA", QStringLiteral("35 GH 400")},
                                     {"GIRISTARIHI", QDate(2024, 5, 3)},
                                     {"ARACDURUM", QStringLiteral("O")},
                                     {"TOPLAMUCRET", 5.0}});
                   },
                   {{1, "ALİ"}, {2, "ali"}, {3, "Valide"}, {4, "Alime"}},
                   15},
        KartDurumu{"FiltredenCikti", [](db::DataSet& a) { adiYaz(a, "Veli"); },
                   {{1, "ALİ"}, {2, "ali"}, {3, "Valide"}}, 0},
        // another subscriber looked up and changed in the same card
        KartDurumu{"BaskasiDuzenlendi",
                   [](db::DataSet& a) {
                       ASSERT_TRUE(a.locate(QStringLiteral("BLABONEKODU"), 1.0));
                       adiYaz(a, "Alican");
                       ASSERT_TRUE(a.locate(QStringLiteral("BLABONEKODU"), 4.0));
                   },
                   {{1, "Alican"}, {2, "ali"}, {3, "Valide"}, {4, "Alım"}},
                   10},
        KartDurumu{"Eklendi",
                   [](db::DataSet& a) {
                       a.append();
                       a.fieldByName(QStringLiteral("BLABONEKODU")).setValue(50.0);
                       a.fieldByName(QStringLiteral("ADI")).setValue(QStringLiteral("Alp"));
                       a.fieldByName(QStringLiteral("SOYADI")).setValue(QStringLiteral("Er"));
                       a.fieldByName(QStringLiteral("PLAKA")).setValue(QStringLiteral("35 ZZ 999"));
                       a.post();
                       ASSERT_TRUE(a.locate(QStringLiteral("BLABONEKODU"), 4.0));
                   },
                   {{1, "ALİ"}, {2, "ali"}, {3, "Valide"}, {4, "Alım"}, {50, "Alp"}},
                   10},
        // the card's subscriber deleted: its row leaves, the list stays
        // where it was
        KartDurumu{"Silindi",
                   [](db::DataSet& a) {
                       ui::ScriptedResponder evet{ui::Messages::Answer::Yes};   // "silmek istiyor musunuz?"
                       a.remove();
                       EXPECT_EQ(evet.count(), 1);
                   },
                   {{1, "ALİ"}, {2, "ali"}, {3, "Valide"}},
                   0}),
    [](const ::testing::TestParamInfo<KartDurumu>& i) { return std::string(i.param.ad); });

// At the end of a long list (reached by Ctrl+End), a subscriber the card
// adds or deletes costs the list the rows it holds, not the subscribers
// before them: the pages read when the card closes stay what they are when
// the subscribers grow tenfold, and the list stands where it was (after a
// deletion on the row that took the deleted one's place).
TEST_F(AboneListeFormTest, CardAtTheEndOfALongListAddsAndDeletesInPlace) {
    auto ekle = [&](int Ilk, int Son) {
        const QByteArray sql = QStringLiteral(
            "EXECUTE BLOCK AS DECLARE I INTEGER = %1; DECLARE J INTEGER; BEGIN WHILE (I <= %2) DO BEGIN "
            "INSERT INTO ABONE (BLABONEKODU, ADI, SOYADI, PLAKA, AKTIF, ABONELIKBITIS) "
            "VALUES (:I, 'Ad ' || LPAD(:I, 8, '0'), 'Soyad', 'K ' || :I, '1', DATE '2025-01-01'); J = 1; "
            "WHILE (J <= 5) DO BEGIN INSERT INTO HAREKET (BLHRKKODU, PLAKA, ARACDURUM, TOPLAMUCRET, ODENEN) "
            "VALUES (:I * 100 + :J, 'K ' || :I, 'O', 10, 5); J = J + 1; END "
            "I = I + 1; END END").arg(Ilk).arg(Son).toUtf8();
        blokCalistir(dm->Vandrel_DB, sql.constData());
    };
    auto sayfalar = [&] { return testsupport::sayfaOkumalari(dm->Vandrel_DB); };
    TF_AboneF f;
    db::DataSet& q = dm->AboneAra2_Ds;
    auto kodu = [&] { return q.fieldByName(QStringLiteral("BLABONEKODU")).asFloat(); };
    double yeniKod = 900000;
    // The card opened on the fifth row from the end does Islem and closes:
    // the pages read from the card's opening on, the list's position.
    auto kartta = [&](const std::function<void(db::DataSet&)>& Islem, const char* Ne) {
        f.IQGrapFiltreleClick();
        QApplication::processEvents();
        q.last();
        q.setRecNo(q.recordCount() - 5);
        const int kodAlani = q.fieldByName(QStringLiteral("BLABONEKODU")).index();
        const double kod = kodu(), sonraki = q.fieldValue(q.recNo() + 1, kodAlani).toDouble();
        const int sondan = q.recordCount() - q.recNo();
        bool acildi = false;
        QTimer::singleShot(0, [&] {
            if (!K_AboneF)
                return;
            acildi = true;
            ui::runGuarded([&] { Islem(dm->Abone_Ds); });
            K_AboneF->reject();
        });
        const qint64 once = sayfalar();
        f.ToolButtonKartAcClick();
        const qint64 okunan = sayfalar() - once;
        EXPECT_TRUE(acildi) << Ne;
        EXPECT_LE(q.recordCount(), 60) << Ne;
        EXPECT_TRUE(kutular.records().empty()) << Ne << ": " << kutular.records()[0].text.toStdString();
        bool duruyor = false;
        for (int r = 0; r < q.recordCount(); ++r)
            duruyor = duruyor || q.fieldValue(r, kodAlani).toDouble() == kod;
        return std::tuple{okunan, kod, sonraki, sondan, duruyor};
    };
    auto yeni = [&](db::DataSet& a) {
        a.append();
        a.fieldByName(QStringLiteral("BLABONEKODU")).setValue(++yeniKod);
        a.fieldByName(QStringLiteral("ADI")).setValue(QStringLiteral("Ad 00000150"));   // among the first
        a.fieldByName(QStringLiteral("SOYADI")).setValue(QStringLiteral("Yeni"));
        a.fieldByName(QStringLiteral("PLAKA")).setValue(QStringLiteral("Y %1").arg(yeniKod));
        a.post();
    };
    auto sil = [&](db::DataSet& a) {
        ui::ScriptedResponder evet{ui::Messages::Answer::Yes};   // "silmek istiyor musunuz?"
        a.remove();
        EXPECT_EQ(evet.count(), 1);
    };
    std::vector<qint64> az, cok;
    for (const int boy : {300, 3000}) {
        ekle(boy == 300 ? 100 : 400, boy == 300 ? 399 : 3099);
        std::vector<qint64>& v = boy == 300 ? az : cok;
        {
            const auto [okunan, kod, sonraki, sondan, duruyor] = kartta(yeni, "add");
            v.push_back(okunan);
            EXPECT_EQ(kodu(), kod) << "add: the list stands on the card's subscriber";
            EXPECT_EQ(q.recordCount() - q.recNo(), sondan);
        }
        {
            const auto [okunan, kod, sonraki, sondan, duruyor] = kartta(sil, "delete");
            v.push_back(okunan);
            EXPECT_FALSE(duruyor) << "the deleted row left";
            EXPECT_EQ(kodu(), sonraki) << "delete: the next row took its place";
            EXPECT_EQ(q.recordCount() - q.recNo(), sondan - 1);
        }
    }
    for (size_t i = 0; i < az.size(); ++i)
        EXPECT_LE(cok[i], az[i] * 12 / 10 + 20) << (i ? "delete" : "add") << ": " << az[i] << " pages at 300, "
                                                << cok[i] << " at 3,300";
}

} // namespace
