// The cash list on a real database, over the same day of movements as the
// movement list: which rows are cash, the transaction day of manual,
// prepaid and other movements, income and expense totals, and key ranges
// that reach the database only as numbers.
#include "components/MvFiltreDateEdit.h"
#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "mainwindow/AnaFormU.h"
#include "platform/db/DataSet.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/ui/MessageService.h"
#include "records/cashbook/F_KasaHrU.h"
#include "records/cashbook/K_KasaHrU.h"
#include "records/movements/HareketSorgusu.h"
#include "components/MVRXDBGrid.h"
#include "components/MvDBCustomEdit.h"
#include "platform/text/FormatFloat.h"
#include "platform/ui/DataSetModel.h"
#include "tests/support/SqlSatir.h"
#include "tests/records/movements/HareketSatirlari.h"
#include "tests/support/ListelenenKodlar.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTest>

#include <functional>
#include <memory>
#include <set>

using namespace testsupport;

namespace {

struct Durum {
    const char* ad;
    std::function<void(TF_KasaHrF&)> filtre;
    std::set<int> beklenen;
    double gelir;
    double gider;
    const char* tur;   // the totals row's "Tutar Türü"
};

void PrintTo(const Durum& d, std::ostream* os) { *os << d.ad; }

class KasaListeFixture : public ::testing::Test {
protected:
    void SetUp() override {
        QDir().mkpath(IniDizini());
        hareketler::yaz(dm->Vandrel_DB);
        KullaniciAdi = QStringLiteral("SYSDBA");
        YetkiliGiris = true;
        HassasiyetAyarla(2);
    }
    void TearDown() override { GunlukKasaRaporu = false; }

    std::set<int> listelenen() { return testsupport::listelenenKodlar(dm->KasaHrAra_Ds); }

    ConnectedDataModule dm;
    ui::ScriptedResponder kutular;
};

class KasaListeTest : public KasaListeFixture, public ::testing::WithParamInterface<Durum> {};

TEST_P(KasaListeTest, ListAndTotalsShareTheCondition) {
    TF_KasaHrF f;
    f.FormShow();
    GetParam().filtre(f);
    f.IQGrapFiltreleClick();
    EXPECT_EQ(listelenen(), GetParam().beklenen);
    f.ToplamlariBekle();
    db::MemTable& t = f.Alt_T;
    ASSERT_EQ(t.recordCount(), 1);
    EXPECT_DOUBLE_EQ(t.fieldByName(QStringLiteral("GELIR")).asFloat(), GetParam().gelir);
    EXPECT_DOUBLE_EQ(t.fieldByName(QStringLiteral("GIDER")).asFloat(), GetParam().gider);
    EXPECT_DOUBLE_EQ(t.fieldByName(QStringLiteral("BAKIYE")).asFloat(), std::abs(GetParam().gelir - GetParam().gider));
    EXPECT_EQ(t.fieldByName(QStringLiteral("TUTAR_TURU")).asString(), QString::fromUtf8(GetParam().tur));
    // The income and expense of the listed rows are the totals.
    double gelir = 0, gider = 0;
    db::DataSet& q = dm->KasaHrAra_Ds;
    for (int r = 0; r < q.recordCount(); ++r) {
        const double tutar = q.fieldValue(r, q.fieldByName(QStringLiteral("ODENEN")).index()).toDouble();
        (q.fieldValue(r, q.fieldByName(QStringLiteral("TUTARTURU")).index()).toString() == QLatin1String("2") ? gelir : gider) +=
            tutar;
    }
    EXPECT_DOUBLE_EQ(gelir, GetParam().gelir);
    EXPECT_DOUBLE_EQ(gider, GetParam().gider);
}

void gun(TF_KasaHrF& f) {
    f.DateEditIslem1->SetDate(hareketler::D);
    f.DateEditIslem2->SetDate(hareketler::D);
}

INSTANTIATE_TEST_SUITE_P(
    Filtreler, KasaListeTest,
    ::testing::Values(
        // Cash: payment kind 0 with an amount paid; card, cancelled, free
        // and subscriber rows are not.
        Durum{"Hepsi", [](TF_KasaHrF&) {}, {1, 3, 9, 10, 11, 12}, 205, 5, "Gelir"},
        // A manual entry counts on its date, a prepaid movement on its entry
        // day, any other on its exit day: the stay over midnight is not the
        // day's.
        Durum{"IslemGunu", gun, {1, 9, 10, 11, 12}, 165, 5, "Gelir"},
        Durum{"Gider",
              [](TF_KasaHrF& f) {
                  gun(f);
                  f.RadioGroupTUTARTURU->button(0)->setChecked(true);
              },
              {9}, 0, 5, "Gider"},
        Durum{"Gelir",
              [](TF_KasaHrF& f) {
                  gun(f);
                  f.RadioGroupTUTARTURU->button(1)->setChecked(true);
              },
              {1, 10, 11, 12}, 165, 0, "Gelir"},
        Durum{"KodAraligi",
              [](TF_KasaHrF& f) {
                  f.EditKod1->setText(QStringLiteral("1"));
                  f.EditKod2->setText(QStringLiteral("9"));
              },
              {1, 3, 9}, 50, 5, "Gelir"},
        // The special code ends with the text; the group contains it.
        Durum{"OzelKodSonu", [](TF_KasaHrF& f) { f.EditOzelKodu->setText(QStringLiteral("ab")); }, {9}, 0, 5, "Gider"},
        Durum{"Grup", [](TF_KasaHrF& f) { f.EditGrubu->setText(QStringLiteral("AB")); }, {9, 10}, 30, 5, "Gelir"},
        Durum{"EvrakTirnak", [](TF_KasaHrF& f) { f.EditEvrakNo->setText(QStringLiteral("x' OR '1'='1")); }, {}, 0, 0,
              ""},
        Durum{"CikisZamani",
              [](TF_KasaHrF& f) {
                  f.DateEditCikis1->SetDate(hareketler::D.addDays(1));
                  f.DateEditCikis2->SetDate(hareketler::D.addDays(1));
              },
              {3, 11}, 65, 0, "Gelir"}),
    [](const ::testing::TestParamInfo<Durum>& i) { return std::string(i.param.ad); });

// Key-range text that is not a number never reaches the database: pasted
// past the edit's filter, it is no bound at all.
TEST(KasaKodSiniri, OnlyDigitsAreABound) {
    EXPECT_EQ(KodSiniri(QStringLiteral(" 42 ")), std::optional<qint64>(42));
    for (const char* t : {"", "4a", "1 OR 1=1", "-3", "1e5", "12345678901234567"})
        EXPECT_FALSE(KodSiniri(QString::fromLatin1(t)).has_value()) << t;
    TKasaFiltresi f;
    f.KodBas = QStringLiteral("7");
    f.KodBit = QStringLiteral("1 OR 1=1");
    const TListeSorgusu s = KasaListeSorgusu(f);
    EXPECT_TRUE(s.Kosul.contains(QStringLiteral("BLHRKKODU>=:KOD1")));
    EXPECT_FALSE(s.Kosul.contains(QStringLiteral("OR 1=1")));
    EXPECT_FALSE(s.Kosul.contains(QStringLiteral(":KOD2")));
    EXPECT_TRUE(KasaToplamSql(s).endsWith(s.Kosul));
}

TEST_F(KasaListeFixture, KeyEditsTakeOnlyDigits) {
    TF_KasaHrF f;
    f.EditKod1->setFocus();
    f.EditKod1->insert(QStringLiteral("12"));
    f.EditKod1->insert(QStringLiteral("ab"));
    EXPECT_EQ(f.EditKod1->text(), QStringLiteral("12"));
}

// The daily report lists the day at once.
TEST_F(KasaListeFixture, DailyReportFiltersAtOnce) {
    ProgramTarihi = hareketler::D;
    GunlukKasaRaporu = true;
    TF_KasaHrF f;
    f.FormShow();
    EXPECT_EQ(listelenen(), (std::set<int>{1, 9, 10, 11, 12}));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Günlük Kasa Raporu"));
}

// Equal income and expense: a balance of 0 and no kind.
TEST_F(KasaListeFixture, EqualTotalsHaveNoKind) {
    sqlCalistir(dm->Vandrel_DB, QStringLiteral("UPDATE HAREKET SET ODENEN=165 WHERE BLHRKKODU=9"));
    TF_KasaHrF f;
    gun(f);
    f.IQGrapFiltreleClick();
    f.ToplamlariBekle();
    EXPECT_DOUBLE_EQ(f.Alt_T.fieldByName(QStringLiteral("BAKIYE")).asFloat(), 0);
    EXPECT_EQ(f.Alt_T.fieldByName(QStringLiteral("TUTAR_TURU")).asString(), QString());
}

// The totals come after the first page, from a connection of their own:
// the totals row is empty until they are in, a filter changed meanwhile
// shows its own totals (the day's expenses: 5, not the whole list's 205),
// and the window's connection reads the same pages for the general cash
// book's first page whatever the number of movements.
TEST_F(KasaListeFixture, FirstPageComesBeforeTheTotalsOfTheLatestFilter) {
    TF_KasaHrF f;
    f.IQGrapFiltreleClick();
    EXPECT_EQ(f.Alt_T.recordCount(), 0) << "no totals before they are computed";
    gun(f);
    f.RadioGroupTUTARTURU->button(0)->setChecked(true);
    f.IQGrapFiltreleClick();
    f.ToplamlariBekle();
    ASSERT_EQ(f.Alt_T.recordCount(), 1);
    EXPECT_DOUBLE_EQ(f.Alt_T.fieldByName(QStringLiteral("GIDER")).asFloat(), 5);
    EXPECT_DOUBLE_EQ(f.Alt_T.fieldByName(QStringLiteral("GELIR")).asFloat(), 0);
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(f.Alt_T.fieldByName(QStringLiteral("GELIR")).asFloat(), 0) << "the earlier filter's never come";

    auto ekle = [&](int Ilk, int Son) {
        db::Transaction tr(dm->Vandrel_DB);
        db::Statement st(dm->Vandrel_DB, &tr);
        st.setParamCheck(false);
        st.execute(QStringLiteral(
            "EXECUTE BLOCK AS DECLARE I INTEGER = %1; BEGIN WHILE (I <= %2) DO BEGIN "
            "INSERT INTO HAREKET (BLHRKKODU, PLAKA, GIRISTARIHI, GIRISSAATI, CIKISTARIHI, CIKISSAATI, ARACDURUM, "
            "TOPLAMUCRET, ODENEN, ODEMETURU, KASA, TUTARTURU) VALUES (:I, 'K ' || :I, DATE '2021-03-01', TIME '08:00', "
            "DATE '2021-03-01', TIME '09:00', 'O', 10, 10, 0, '0', '2'); I = I + 1; END END")
                       .arg(Ilk)
                       .arg(Son));
        tr.commit();
    };
    auto sayfalar = [&] { return testsupport::sayfaOkumalari(dm->Vandrel_DB); };
    auto ilkSayfa = [&] {
        f.Temizle();
        const qint64 once = sayfalar();
        f.IQGrapFiltreleClick();
        dm->KasaHrAra_Ds.fetchMore(50 - dm->KasaHrAra_Ds.recordCount());
        const qint64 okunan = sayfalar() - once;
        EXPECT_EQ(dm->KasaHrAra_Ds.recordCount(), 50);
        f.ToplamlariBekle();
        return okunan;
    };
    ekle(1000, 1499);
    const qint64 az = ilkSayfa();
    const double gelirAz = f.Alt_T.fieldByName(QStringLiteral("GELIR")).asFloat();
    ekle(1500, 5999);
    const qint64 cok = ilkSayfa();
    EXPECT_LE(cok, az * 12 / 10) << az << " pages at 500 movements";
    // the totals that follow count every movement
    EXPECT_DOUBLE_EQ(f.Alt_T.fieldByName(QStringLiteral("GELIR")).asFloat(), gelirAz + 4500 * 10);
}

// From the menu the card starts a new expense dated with the program date;
// closing it with Cancel keeps it open with the changes, Yes writes it.
TEST_F(KasaListeFixture, CardStartsANewExpense) {
    ProgramTarihi = hareketler::D;
    ASSERT_EQ(F_KasaHrF, nullptr);
    TK_KasaHrF k;
    k.FormShow();
    db::DataSet& ds = dm->KasaHr_Ds;
    ASSERT_TRUE(ds.editing());
    EXPECT_EQ(ds.fieldByName(QStringLiteral("KASA")).asString(), QStringLiteral("1"));
    EXPECT_EQ(ds.fieldByName(QStringLiteral("TUTARTURU")).asString(), QStringLiteral("1"));
    EXPECT_EQ(ds.fieldByName(QStringLiteral("CIKISTARIHI")).asDate(), hareketler::D);
    ds.fieldByName(QStringLiteral("ODENEN")).setValue(12.5);
    kutular.enqueue(ui::Messages::Answer::Cancel);
    EXPECT_FALSE(k.FormClose());
    EXPECT_TRUE(ds.editing());
    kutular.enqueue(ui::Messages::Answer::Yes);
    EXPECT_TRUE(k.FormClose());
    EXPECT_EQ(dm.scalar(QStringLiteral("SELECT COUNT(*) FROM HAREKET WHERE KASA='1' AND ODENEN=12.5")).toInt(), 1);
}

// Esc closes the card whichever of its fields holds the focus, through the
// card's own closing: a new entry is asked about (here: not saved), a row
// opened from the list closes at once.
TEST_F(KasaListeFixture, EscClosesTheCardFromEveryField) {
    ProgramTarihi = hareketler::D;
    for (const bool listeden : {false, true}) {
        std::unique_ptr<TF_KasaHrF> liste;
        if (listeden) {
            liste = std::make_unique<TF_KasaHrF>();
            F_KasaHrF = liste.get();
            liste->FormShow();
            liste->IQGrapFiltreleClick();
            ASSERT_FALSE(dm->KasaHrAra_Ds.isEmpty());
        }
        const auto geri = qScopeGuard([] { F_KasaHrF = nullptr; });
        for (const char* alan : {"DateEditCIKISTARIHI", "EditEVRAKNO", "EditODENEN", "EditACIKLA", "ButtonKapat"}) {
            SCOPED_TRACE(std::string(listeden ? "a listed row, " : "a new entry, ") + alan);
            TK_KasaHrF k;
            k.show();
            QApplication::setActiveWindow(&k);
            QWidget* w = k.findChild<QWidget*>(QString::fromLatin1(alan));
            ASSERT_NE(w, nullptr);
            w->setFocus();
            QCoreApplication::processEvents();
            if (!listeden)
                kutular.enqueue(ui::Messages::Answer::No);
            QTest::keyClick(w, Qt::Key_Escape);
            QCoreApplication::processEvents();
            EXPECT_FALSE(k.isVisible());
            ASSERT_EQ(kutular.count(), listeden ? 0 : 1);
            if (!listeden)
                EXPECT_EQ(kutular.last().text, QStringLiteral("Yapılan değişiklikler kaydedilsin mi?"));
            kutular.clear();
        }
    }
    EXPECT_EQ(dm.scalar(QStringLiteral("SELECT COUNT(*) FROM HAREKET WHERE KASA='1' AND ODENEN IS NULL")).toInt(), 0);
}

// Income of 0.10 and 0.20 against an expense of 0.30 is neither: the totals
// are compared as they show, at the car park's precision. The kind column
// of the list and of the totals row reads "Gelir" or "Gider", and the
// totals row shows its five titled columns only.
TEST_F(KasaListeFixture, TotalsAreComparedAtThePrecisionAndTheKindsReadAsWords) {
    int kod = 100;
    for (const auto& [tur, tutar] : {std::pair{"2", 0.10}, std::pair{"2", 0.20}, std::pair{"1", 0.30}})
        sqlSatirEkle(dm->Vandrel_DB, QStringLiteral("HAREKET"),
                     {{"BLHRKKODU", static_cast<double>(++kod)}, {"KASA", QStringLiteral("1")},
                      {"ODEMETURU", 0}, {"TUTARTURU", QString::fromLatin1(tur)}, {"ODENEN", tutar},
                      {"EVRAKNO", QStringLiteral("KURUS")}, {"CIKISTARIHI", hareketler::D}});
    TF_KasaHrF f;
    f.FormShow();
    f.EditEvrakNo->setText(QStringLiteral("KURUS"));
    f.IQGrapFiltreleClick();
    f.ToplamlariBekle();
    EXPECT_EQ(listelenen(), (std::set<int>{101, 102, 103}));
    EXPECT_EQ(f.Alt_T.fieldByName(QStringLiteral("BAKIYE")).asFloat(), 0.0);
    EXPECT_EQ(f.Alt_T.fieldByName(QStringLiteral("GELIR")).asFloat(), 0.30);
    EXPECT_EQ(f.Alt_T.fieldByName(QStringLiteral("TUTAR_TURU")).asString(), QString());

    // The list's kind column, as the grid shows it.
    QStringList turler;
    int kolon = -1;
    for (int c = 0; c < f.MVRXDBGrid1->columnCount(); ++c)
        if (f.MVRXDBGrid1->column(c).FieldName == QLatin1String("TUTARTURU2"))
            kolon = c;
    ASSERT_GE(kolon, 0);
    for (int r = 0; r < f.MVRXDBGrid1->model()->rowCount(); ++r)
        turler << f.MVRXDBGrid1->model()->index(r, kolon).data().toString();
    EXPECT_EQ(turler, (QStringList{"Gelir", "Gelir", "Gider"}));

    QStringList basliklar;
    for (int c = 0; c < f.MVRXDBGrid2->columnCount(); ++c)
        basliklar << f.MVRXDBGrid2->column(c).Title.Caption;
    EXPECT_EQ(basliklar, (QStringList{"Hesap", "Gelir Toplamı", "Gider Toplamı", "Kasa Bakiyesi", "Tutar Türü"}));
    EXPECT_EQ(f.MVRXDBGrid2->model()->columnCount(), 5);
}

// An amount typed on the cash card is booked as the card shows it.
struct KasaTutari {
    const char* ad;
    int basamak;          // the car park's decimals
    const char* yazilan;  // typed into "Tutarı"
    double saklanan;
};

class KasaKartiTutari : public KasaListeFixture, public ::testing::WithParamInterface<KasaTutari> {
protected:
    void TearDown() override {
        HassasiyetAyarla(2);
        KasaListeFixture::TearDown();
    }
};

TEST_P(KasaKartiTutari, TheTypedAmountIsBookedAsTheCardShowsIt) {
    HassasiyetAyarla(GetParam().basamak);
    ProgramTarihi = hareketler::D;
    TK_KasaHrF k;
    k.FormShow();
    db::DataSet& ds = dm->KasaHr_Ds;
    ASSERT_TRUE(ds.editing());
    ds.fieldByName(QStringLiteral("EVRAKNO")).setValue(QStringLiteral("TUTAR"));
    k.EditODENEN->setFocus();
    k.EditODENEN->selectAll();
    QTest::keyClicks(k.EditODENEN, QString::fromLatin1(GetParam().yazilan));
    QTest::keyClick(k.EditODENEN, Qt::Key_Return);
    // Taken as typed, and shown as taken once the edit is left.
    const double alinan = ds.fieldByName(QStringLiteral("ODENEN")).asFloat();
    const QString gosterilen = ui::fieldDisplayText(ds.fieldByName(QStringLiteral("ODENEN")));
    kutular.enqueue(ui::Messages::Answer::Yes);
    ASSERT_TRUE(k.FormClose()) << (kutular.count() ? kutular.last().text.toStdString() : "");
    const double saklanan =
        dm.scalar(QStringLiteral("SELECT ODENEN FROM HAREKET WHERE KASA='1' AND EVRAKNO='TUTAR'")).toDouble();
    EXPECT_EQ(saklanan, GetParam().saklanan);
    EXPECT_EQ(alinan, saklanan);
    EXPECT_EQ(gosterilen, text::formatFloat(ParaFormati, saklanan));
}

INSTANTIATE_TEST_SUITE_P(
    Tutarlar, KasaKartiTutari,
    ::testing::Values(KasaTutari{"WholeLiraSiteCentsTyped", 0, "12,34", 12},
                      KasaTutari{"WholeLiraSiteHalfGoesUp", 0, "12,5", 13},
                      KasaTutari{"TwoDecimalSiteCentsKept", 2, "12,34", 12.34},
                      KasaTutari{"TwoDecimalSiteThirdDecimalRounded", 2, "12,345", 12.35}),
    [](const ::testing::TestParamInfo<KasaTutari>& i) { return std::string(i.param.ad); });

} // namespace
