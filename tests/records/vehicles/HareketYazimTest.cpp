// What the desk dialogs share when they write a movement: the typed amount
// (empty is 0, anything else that is no amount stops on its box) and the
// movement that enters and leaves at once, written whole or not at all.
#include "records/vehicles/HareketYazimU.h"
#include "tests/records/KayitFormFixture.h"

#include <QLineEdit>
#include <QScopeGuard>

namespace {

class HareketYazim : public KayitFormFixture {};

// The amount is taken as the site's money shows it: on a two-decimal site
// and on a whole-lira one (a half goes up).
TEST_F(HareketYazim, AnAmountBoxGivesItsAmountOrStopsOnTheBox) {
    struct Durum {
        const char* metin;
        std::optional<double> tutar;   // two decimals; none: refused
        double tamLira;                // on a whole-lira site
    } const durumlar[] = {
        {"", 0.0, 0},        {"   ", 0.0, 0},          {"12,50", 12.5, 13}, {" 1.234,5 ", 1234.5, 1235},
        {"0", 0.0, 0},       {"2,675", 2.68, 3},       {"12,34", 12.34, 12},
        {"-1", std::nullopt, 0}, {"abc", std::nullopt, 0}, {"12.34", std::nullopt, 0},
    };
    const int basamak = OndalikBasamak;
    auto geriKoy = qScopeGuard([basamak] { HassasiyetAyarla(basamak); });
    QLineEdit kutu;
    for (const int site : {2, 0})
    for (const Durum& d : durumlar) {
        SCOPED_TRACE(std::string(d.metin) + (site ? " (two decimals)" : " (whole lira)"));
        HassasiyetAyarla(site);
        kutu.setText(QString::fromUtf8(d.metin));
        const int once = kutular().size();
        if (d.tutar) {
            EXPECT_EQ(TutarAl(&kutu), site ? *d.tutar : d.tamLira);
            EXPECT_EQ(kutular().size(), once);
        } else {
            EXPECT_THROW(TutarAl(&kutu), ui::SilentAbort);
            ASSERT_EQ(kutular().size(), once + 1);
            EXPECT_EQ(kutular().last(), QString::fromUtf8("Geçerli bir tutar giriniz."));
        }
    }
}

TEST_F(HareketYazim, AClosedMovementIsWrittenWholeOrNotAtAll) {
    saatiKur(an(2024, 5, 17, 14, 5));
    db::DataSet& h = dm->Hareket_Ds;
    KapaliHareketYaz(h, {{"PLAKA", QStringLiteral("34 KH 1")}, {"TOPLAMUCRET", 25.0}, {"TUTARTURU", QStringLiteral("2")}});
    auto r = hareketler(QStringLiteral("34 KH 1"));
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0]["ARACDURUM"].toString(), "O");
    EXPECT_EQ(r[0]["GIRISTARIHI"].toDate(), QDate(2024, 5, 17));
    EXPECT_EQ(r[0]["CIKISTARIHI"].toDate(), QDate(2024, 5, 17));
    EXPECT_EQ(r[0]["GIRISSAATI"].toTime(), QTime(14, 5));
    EXPECT_EQ(r[0]["CIKISSAATI"].toTime(), QTime(14, 5));
    EXPECT_DOUBLE_EQ(r[0]["TOPLAMUCRET"].toDouble(), 25.0);

    // A field that cannot be written: no row, and the dataset is left
    // browsing for the next movement.
    const int sayi = hareketSayisi();
    EXPECT_ANY_THROW(KapaliHareketYaz(h, {{"PLAKA", QStringLiteral("34 KH 2")}, {"YOK_BOYLE_ALAN", 1}}));
    EXPECT_EQ(h.state(), db::DataSetState::Browse);
    EXPECT_EQ(hareketSayisi(), sayi);
    EXPECT_TRUE(hareketler(QStringLiteral("34 KH 2")).empty());
}

} // namespace
