// Time filters on a real database: a typed time stands for its whole
// minute, so "up to 12:30" keeps 12:30:45 and "after 12:30" leaves it out,
// alone and linked to a date edit (across midnight too); a half-typed time
// filters nothing instead of filtering by another time.
#include "components/MvFiltreDateEdit.h"
#include "components/MvFiltreTimeEdit.h"
#include "data/D_GenelU.h"
#include "tests/support/DataModuleFixture.h"
#include "tests/support/FiltreSonucu.h"
#include "tests/support/SqlSatir.h"

#include <gtest/gtest.h>

#include <memory>

using namespace testsupport;

namespace {

// Movements: key, date, time.
struct Satir {
    double kod;
    QDate tarih;
    QTime saat;
};
const Satir kSatirlar[] = {
    {1, QDate(2024, 5, 17), QTime(12, 29, 59)},
    {2, QDate(2024, 5, 17), QTime(12, 30, 0)},
    {3, QDate(2024, 5, 17), QTime(12, 30, 45)},
    {4, QDate(2024, 5, 17), QTime(12, 31, 0)},
    {5, QDate(2024, 5, 17), QTime(23, 59, 30)},
    {6, QDate(2024, 5, 18), QTime(0, 0, 10)},
};

struct Durum {
    const char* ad;
    const char* saat;
    TDateFilterType tip;
    bool tarihli;   // linked to a date edit on 17 May 2024
    QList<int> beklenen;
};

void PrintTo(const Durum& d, std::ostream* os) { *os << d.ad; }

class FiltreSaatDonem : public ::testing::TestWithParam<Durum> {
protected:
    void SetUp() override {
        for (const Satir& s : kSatirlar)
            sqlSatirEkle(dm->Vandrel_DB, QStringLiteral("HAREKET"),
                         {{"BLHRKKODU", s.kod}, {"GIRISTARIHI", s.tarih}, {"GIRISSAATI", s.saat}});
    }

    // The keys of the HAREKET rows the condition lets through.
    QList<int> kodlar(const QString& kosul) { return filtreKodlari(*dm, "HAREKET", "BLHRKKODU", kosul); }

    ConnectedDataModule dm;
};

TEST_P(FiltreSaatDonem, TypedTimeStandsForItsWholeMinute) {
    const Durum& d = GetParam();
    TMvFiltreTimeEdit saat;
    saat.F_FieldName = QStringLiteral("GIRISSAATI");
    saat.F_FilterType = d.tip;
    saat.SetText(QString::fromLatin1(d.saat));
    QString kosul;
    std::unique_ptr<TMvFiltreDateEdit> tarih;
    if (d.tarihli) {
        tarih = std::make_unique<TMvFiltreDateEdit>();
        tarih->F_FieldName = QStringLiteral("GIRISTARIHI");
        tarih->F_FilterType = d.tip;
        tarih->SetDate(QDate(2024, 5, 17));
        tarih->SetF_MvFltTimeEdit(&saat);
        saat.SetF_MvFltDateEdit(tarih.get());
        kosul = tarih->GetFilterCode(QString(), QString(), QString());
    } else {
        kosul = saat.GetFilterCode(QString(), QString());
    }
    EXPECT_EQ(kodlar(kosul), d.beklenen) << kosul.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Durumlar, FiltreSaatDonem,
    ::testing::Values(Durum{"KucukEsit", "12:30", dftKucukEsit, false, {1, 2, 3, 6}},
                      Durum{"Buyuk", "12:30", dftBuyuk, false, {4, 5}},
                      Durum{"Esit", "12:30", dftEsit, false, {2, 3}},
                      Durum{"EsitDegil", "12:30", dftEsitDegil, false, {1, 4, 5, 6}},
                      Durum{"Kucuk", "12:30", dftKucuk, false, {1, 6}},
                      Durum{"BuyukEsit", "12:30", dftBuyukEsit, false, {2, 3, 4, 5}},
                      Durum{"GununSonDakikasi", "23:59", dftKucukEsit, false, {1, 2, 3, 4, 5, 6}},
                      Durum{"GununSonDakikasindanSonra", "23:59", dftBuyuk, false, {}},
                      // half-typed: no condition rather than midnight or 07:00
                      Durum{"YarimSaat", "7 :  ", dftEsit, false, {1, 2, 3, 4, 5, 6}},
                      Durum{"GecersizSaat", "24:00", dftEsit, false, {1, 2, 3, 4, 5, 6}},
                      Durum{"TarihliKucukEsit", "12:30", dftKucukEsit, true, {1, 2, 3}},
                      Durum{"TarihliBuyuk", "12:30", dftBuyuk, true, {4, 5, 6}},
                      Durum{"TarihliEsit", "12:30", dftEsit, true, {2, 3}},
                      Durum{"TarihliGeceYarisi", "23:59", dftKucukEsit, true, {1, 2, 3, 4, 5}},
                      // a half-typed time leaves the date's own condition
                      Durum{"TarihliYarimSaat", "1 :30", dftKucukEsit, true, {1, 2, 3, 4, 5}}),
    [](const ::testing::TestParamInfo<Durum>& i) { return std::string(i.param.ad); });

} // namespace
