// The upgrade that books as income the exits stored before without the cash
// fields ("Direkt Çıkış" at the lane): every movement that took money gets
// them, nothing else changes.
#include "data/D_GenelU.h"
#include "data/GuncellemeMaddeleri.h"
#include "data/MvKPasswordGuncelle.h"
#include "tests/support/DataModuleFixture.h"
#include "tests/support/SqlSatir.h"

#include <gtest/gtest.h>

#include <QDir>

#include <algorithm>

namespace {

using testsupport::ConnectedDataModule;

const GuncellemeMaddesi& madde(const QString& ad) {
    const auto& m = GuncellemeMaddeleri();
    const auto i = std::find_if(m.begin(), m.end(), [&](const GuncellemeMaddesi& g) { return g.ad == ad; });
    if (i == m.end())
        throw std::runtime_error("no upgrade item " + ad.toStdString());
    return *i;
}

TEST(KasaGeliriGuncellemesi, BooksEveryMovementThatTookMoneyAndNothingElse) {
    ConnectedDataModule v;
    // The file as an earlier build left it: the item not yet applied.
    v.exec(QStringLiteral("DROP GENERATOR UPDATEGEN_KASAGELIRI"));
    struct Satir {
        int kod;
        const char* aciklama;
        QVariant odemeTuru, odenen;
        const char *kasa, *tutarTuru;                 // nullptr: NULL
        const char *sonrakiKasa, *sonrakiTur;         // after the upgrade
    };
    const QVariant bos;
    const Satir satirlar[] = {
        {1, "F8 exit, cash", 0, 1.0, "0", nullptr, "0", "2"},
        {2, "F8 exit of a row without KASA", 0, 12.5, nullptr, nullptr, "0", "2"},
        {3, "paid by credit card without a kind", 1, 5.0, "0", nullptr, "0", "2"},
        {4, "automatic exit, nothing taken", 0, 0.0, "0", nullptr, "0", nullptr},
        {5, "exit with nothing paid", 0, bos, "0", nullptr, "0", nullptr},
        {6, "cancelled", -2, 0.0, "0", nullptr, "0", nullptr},
        {7, "subscriber exit", -1, bos, "0", nullptr, "0", nullptr},
        {8, "expense of the cash book", 0, 9.0, "1", "1", "1", "1"},
        {9, "income of the payment screen", 0, 7.0, "0", "2", "0", "2"},
    };
    auto metin = [](const char* m) { return m ? QVariant(QString::fromLatin1(m)) : QVariant(); };
    for (const Satir& s : satirlar)
        testsupport::sqlSatirEkle(v->Vandrel_DB, QStringLiteral("HAREKET"),
                                  {{"BLHRKKODU", double(s.kod)},
                                   {"PLAKA", QStringLiteral("34 UP %1").arg(s.kod)},
                                   {"ARACDURUM", QStringLiteral("O")},
                                   {"ODEMETURU", s.odemeTuru},
                                   {"TOPLAMUCRET", s.odenen},
                                   {"ODENEN", s.odenen},
                                   {"KASA", metin(s.kasa)},
                                   {"TUTARTURU", metin(s.tutarTuru)}});

    EXPECT_TRUE(VeritabaniGuncelle(v->Vandrel_DB, v.home.path(), QStringLiteral("PXW_TURK"),
                                   {madde(QStringLiteral("Update_KasaGeliri"))}));
    EXPECT_TRUE(v->Vandrel_DB.generatorNames().contains(QStringLiteral("UPDATEGEN_KASAGELIRI")));
    for (const Satir& s : satirlar) {
        SCOPED_TRACE(s.aciklama);
        const auto r = testsupport::sqlSatirlar(v->Vandrel_DB,
                                                QStringLiteral("SELECT KASA, TUTARTURU FROM HAREKET WHERE BLHRKKODU=:K"),
                                                {{QStringLiteral("K"), double(s.kod)}});
        ASSERT_EQ(r.size(), 1u);
        auto ayni = [](const QVariant& d, const char* beklenen) {
            return beklenen ? !d.isNull() && d.toString() == QLatin1String(beklenen) : d.isNull();
        };
        EXPECT_TRUE(ayni(r[0].at(QStringLiteral("KASA")), s.sonrakiKasa)) << r[0].at(QStringLiteral("KASA")).toString().toStdString();
        EXPECT_TRUE(ayni(r[0].at(QStringLiteral("TUTARTURU")), s.sonrakiTur))
            << r[0].at(QStringLiteral("TUTARTURU")).toString().toStdString();
    }
    // Applied once: a second run finds the item in place and runs nothing.
    EXPECT_FALSE(VeritabaniGuncelle(v->Vandrel_DB, v.home.path(), QStringLiteral("PXW_TURK"),
                                    {madde(QStringLiteral("Update_KasaGeliri"))}));
}

} // namespace
