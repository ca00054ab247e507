// What the movement card ("Hareket Kartı") can write into a parking row
// besides a plain payment: a payment below zero (money given back), and
// the amount kind "Gider" (money paid out). The cash book ("Genel Kasa
// Raporu") lists every such row and its totals are the amounts it shows;
// the entry and exit report's collected cash is the cash book's income
// less its expense over the same parking rows, row by row.
#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "components/MvDBCustomEdit.h"
#include "platform/db/Transaction.h"
#include "platform/ui/SilentAbort.h"
#include "records/cashbook/F_KasaHrU.h"
#include "records/movements/HareketSorgusu.h"
#include "records/movements/HareketToplamlari.h"
#include "records/movements/K_HareketU.h"
#include "tests/records/KayitFormFixture.h"
#include "tests/support/ListelenenKodlar.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLineEdit>

namespace {

class KasaRaporUyumu : public KayitFormFixture {
public:
    // A cash exit of 17.05.2024 as the lane or the payment screen stored it
    // (Tur: its amount kind, empty for none); returns its key.
    double cikis(const QString& Plaka, double Ucret, double Odenen, const QString& Tur) {
        Alanlar a{{"ARACDURUM", QStringLiteral("O")}, {"CIKISTARIHI", QDate(2024, 5, 17)},
                  {"CIKISSAATI", QTime(10, 0)},       {"ODEMETURU", 0},
                  {"KASA", QStringLiteral("0")},      {"TOPLAMUCRET", Ucret},
                  {"ODENEN", Odenen}};
        if (!Tur.isEmpty())
            a.emplace_back("TUTARTURU", Tur);
        return iceridekiArac(Plaka, QDateTime(QDate(2024, 5, 17), QTime(7, 0)), a);
    }

    // The row's payment typed on the movement card, and "Gider" chosen
    // there when Gider.
    void kartta(double Kod, const QString& Odenen, bool Gider = false) {
        TK_HareketF k;
        k.Ac(Kod);
        k.Hareket_Ds.edit();
        k.EditODENEN->setText(Odenen);
        if (Gider)
            k.RadioGroupTUTARTURU->button(0)->click();
        ASSERT_TRUE(ui::runGuarded([&] { k.Hareket_Ds.post(); }));
        ASSERT_FALSE(k.Hareket_Ds.editing()) << kutular().join('|').toStdString();
    }

    using KayitFormFixture::dm;
};

TEST_F(KasaRaporUyumu, CashBookAndEntryExitReportCountEveryAmountAlike) {
    // An exit without an amount kind (an automatic exit) whose charge was
    // given back on the card, below zero.
    const double geriVerilen = cikis(QStringLiteral("34 KR 1"), 10, 0, QString());
    kartta(geriVerilen, QStringLiteral("-5"));
    // An exit paid at the payment screen, then corrected below zero.
    const double duzeltilen = cikis(QStringLiteral("34 KR 2"), 8, 8, QStringLiteral("2"));
    kartta(duzeltilen, QStringLiteral("-3"));
    // An exit set to "Gider" on the card: its 7 went out.
    const double gider = cikis(QStringLiteral("34 KR 3"), 7, 7, QStringLiteral("2"));
    kartta(gider, QStringLiteral("7"), true);
    // A plain cash exit.
    const double gelir = cikis(QStringLiteral("34 KR 4"), 20, 20, QStringLiteral("2"));
    // The cash card's own expense of 4 and income of 6.
    std::set<int> kodlar{int(geriVerilen), int(duzeltilen), int(gider), int(gelir)};
    for (const auto& [tur, tutar] : {std::pair{"1", 4.0}, std::pair{"2", 6.0}}) {
        const double k = deger(QStringLiteral("SELECT GEN_ID(HAREKET_GEN, 1) FROM RDB$DATABASE")).toDouble();
        satirEkle(QStringLiteral("HAREKET"), {{"BLHRKKODU", k},
                                              {"KASA", QStringLiteral("1")},
                                              {"TUTARTURU", QString::fromLatin1(tur)},
                                              {"ODEMETURU", 0},
                                              {"ODENEN", tutar},
                                              {"CIKISTARIHI", QDate(2024, 5, 17)}});
        kodlar.insert(int(k));
    }
    // What the card wrote: the kind the payment is booked under.
    const std::pair<double, const char*> turler[] = {
        {geriVerilen, "2"}, {duzeltilen, "2"}, {gider, "1"}, {gelir, "2"}};
    for (const auto& [kod, tur] : turler)
        EXPECT_EQ(deger(QStringLiteral("SELECT TUTARTURU FROM HAREKET WHERE BLHRKKODU=:K"), {{"K", kod}}).toString(),
                  QLatin1String(tur))
            << kod;

    // "Genel Kasa Raporu": every row is listed, and its totals are the sums
    // of the amounts the rows show.
    dm->Vandrel_Tr.commitRetaining();
    TF_KasaHrF kasa;
    kasa.FormShow();
    kasa.IQGrapFiltreleClick();
    kasa.ToplamlariBekle();
    db::DataSet& q = dm->KasaHrAra_Ds;
    EXPECT_EQ(testsupport::listelenenKodlar(q), kodlar);
    double gosterilenGelir = 0, gosterilenGider = 0;
    for (q.first(); !q.eof(); q.next()) {
        gosterilenGelir += q.fieldByName(QStringLiteral("TUTAR_GELIR")).asFloat();
        gosterilenGider += q.fieldByName(QStringLiteral("TUTAR_GIDER")).asFloat();
    }
    ASSERT_EQ(kasa.Alt_T.recordCount(), 1);
    const double kasaGelir = kasa.Alt_T.fieldByName(QStringLiteral("GELIR")).asFloat();
    const double kasaGider = kasa.Alt_T.fieldByName(QStringLiteral("GIDER")).asFloat();
    EXPECT_DOUBLE_EQ(kasaGelir, 20 - 5 - 3 + 6.0);
    EXPECT_DOUBLE_EQ(kasaGider, 7 + 4.0);
    EXPECT_DOUBLE_EQ(gosterilenGelir, kasaGelir);
    EXPECT_DOUBLE_EQ(gosterilenGider, kasaGider);

    // The entry and exit report's "Nakit Ödemeler": the cash the parking
    // rows brought is the cash book's income less its expense without the
    // cash card's own rows; the charges are the rows' charges.
    THareketFiltresi filtre;
    filtre.Islem = THareketIslem::Nakit;
    db::Transaction tr(dm->Vandrel_DB);
    tr.start();
    const THareketToplami t = HareketToplami(dm->Vandrel_DB, tr, HareketListeSorgusu(filtre));
    tr.commit();
    EXPECT_EQ(t.Sayi, 4);
    EXPECT_DOUBLE_EQ(t.Ucret, 10 + 8 + 7 + 20.0);
    EXPECT_DOUBLE_EQ(t.Odenen, (kasaGelir - 6) - (kasaGider - 4));
    EXPECT_DOUBLE_EQ(t.Odenen, 20 - 5 - 3 - 7.0);
}

} // namespace
