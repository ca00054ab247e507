// The upgrade that books as income the exits stored before without the cash
// fields ("Direkt Çıkış" at the lane, amounts typed on the movement card):
// every movement that took money gets them, nothing else changes, and the
// upgrade says what it added to the cash book, day by day with plates and
// sums, in its log and to the administrator.
#include "data/D_GenelU.h"
#include "data/GuncellemeMaddeleri.h"
#include "data/MvKPasswordGuncelle.h"
#include "tests/support/DataModuleFixture.h"
#include "tests/support/GuncellemeMaddesi.h"
#include "tests/support/SqlSatir.h"
#include "platform/text/Cp1254.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <algorithm>

namespace {

using testsupport::ConnectedDataModule;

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
        QDate gun = QDate(2024, 3, 14);               // exit date
        int pesin = 0;
    };
    const QVariant bos;
    const Satir satirlar[] = {
        {1, "F8 exit, cash", 0, 1.0, "0", nullptr, "0", "2"},
        {2, "F8 exit of a row without KASA", 0, 12.5, nullptr, nullptr, "0", "2", QDate(2024, 3, 15)},
        {3, "paid by credit card without a kind", 1, 5.0, "0", nullptr, "0", "2"},
        {4, "automatic exit, nothing taken", 0, 0.0, "0", nullptr, "0", nullptr},
        {5, "exit with nothing paid", 0, bos, "0", nullptr, "0", nullptr},
        {6, "cancelled", -2, 0.0, "0", nullptr, "0", nullptr},
        {7, "subscriber exit", -1, bos, "0", nullptr, "0", nullptr},
        {8, "expense of the cash book", 0, 9.0, "1", "1", "1", "1"},
        {9, "income of the payment screen", 0, 7.0, "0", "2", "0", "2"},
        {10, "fee typed on the movement card, empty kind", 0, 4.0, "0", "", "0", "2"},
        // counted on its entry day, 13.03, as the cash book counts it
        {11, "prepaid row without a kind", 0, 6.0, "0", nullptr, "0", "2", QDate(2024, 3, 16), 1},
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
                                   {"TUTARTURU", metin(s.tutarTuru)},
                                   {"GIRISTARIHI", QDate(2024, 3, 13)},
                                   {"CIKISTARIHI", s.gun},
                                   {"PESIN", s.pesin}});

    GuncellemeRaporuAl();
    EXPECT_TRUE(VeritabaniGuncelle(v->Vandrel_DB, v.home.path(), QStringLiteral("PXW_TURK"),
                                   {testsupport::guncellemeMaddesi(QStringLiteral("Update_KasaGeliri"))}));

    // What was added to the cash book (the cash rows only: a card payment
    // is not in it), as a whole and day by day with the plates and sums.
    const QStringList rapor = GuncellemeRaporuAl();
    ASSERT_EQ(rapor.size(), 4) << rapor.join('\n').toStdString();
    EXPECT_EQ(rapor[0], QStringLiteral("Kasa defterine gelir olarak eklenen nakit çıkışlar: 4 hareket, 3 gün "
                                       "(13.03.2024 - 15.03.2024), 4 plaka, toplam 23,50. Bu tutarları kasa "
                                       "kartından elle de girdiyseniz o kasa hareketlerini düzeltiniz."));
    EXPECT_EQ(rapor[1], QStringLiteral("13.03.2024: 1 hareket, toplam 6,00 (34 UP 11 = 6,00)"));
    EXPECT_TRUE(rapor[2].startsWith(QStringLiteral("14.03.2024: 2 hareket, toplam 5,00 ("))) << rapor[2].toStdString();
    EXPECT_TRUE(rapor[2].contains(QStringLiteral("34 UP 1 = 1,00")));
    EXPECT_TRUE(rapor[2].contains(QStringLiteral("34 UP 10 = 4,00")));
    EXPECT_EQ(rapor[3], QStringLiteral("15.03.2024: 1 hareket, toplam 12,50 (34 UP 2 = 12,50)"));
    // The same lines in the upgrade log, ahead of the booking itself.
    QFile log(QDir(v.home.path()).filePath(QString::fromLatin1(kGuncellemeLogDosyasi)));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString logMetni = text::fromCp1254(log.readAll());
    const qsizetype ozet = logMetni.indexOf(QStringLiteral("   Bilgi.. : ") + rapor[0]);
    EXPECT_GE(ozet, 0);
    EXPECT_GT(logMetni.indexOf(QStringLiteral("   Ok...   : UPDATE HAREKET SET TUTARTURU")), ozet);
    for (const QString& satir : rapor)
        EXPECT_TRUE(logMetni.contains(QStringLiteral("   Bilgi.. : ") + satir)) << satir.toStdString();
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
                                    {testsupport::guncellemeMaddesi(QStringLiteral("Update_KasaGeliri"))}));
    // The item for rows left without a kind since: nothing left, nothing said.
    v.exec(QStringLiteral("DROP GENERATOR UPDATEGEN_KASAGELIRIKART"));
    EXPECT_TRUE(VeritabaniGuncelle(v->Vandrel_DB, v.home.path(), QStringLiteral("PXW_TURK"),
                                   {testsupport::guncellemeMaddesi(QStringLiteral("Update_KasaGeliriKart"))}));
    EXPECT_TRUE(GuncellemeRaporuAl().isEmpty());
}

// Payments below zero (money given back) typed on the movement card into
// rows without an amount kind: the cash book counts them now, as the entry
// and exit report does, once they have their kind; the upgrade books them
// and says what it booked, and leaves every other row as it is.
TEST(KasaGeliriGuncellemesi, BooksPaymentsBelowZeroWithoutAKind) {
    ConnectedDataModule v;
    v.exec(QStringLiteral("DROP GENERATOR UPDATEGEN_KASAGELIRIEKSI"));
    struct Satir {
        int kod;
        const char* aciklama;
        int odemeTuru;
        double odenen;
        const char* tutarTuru;    // nullptr: NULL
        const char* sonrakiTur;   // after the upgrade
    };
    const Satir satirlar[] = {
        {1, "given back, no kind", 0, -5, nullptr, "2"},
        {2, "given back, empty kind", 0, -2.5, "", "2"},
        {3, "given back on a card payment, no kind", 1, -4, nullptr, "2"},
        {4, "given back, an expense already", 0, -1, "1", "1"},
        {5, "paid, no kind (the items before book these)", 0, 3, nullptr, nullptr},
        {6, "cancelled, nothing paid", -2, 0, nullptr, nullptr},
    };
    for (const Satir& s : satirlar)
        testsupport::sqlSatirEkle(v->Vandrel_DB, QStringLiteral("HAREKET"),
                                  {{"BLHRKKODU", double(s.kod)},
                                   {"PLAKA", QStringLiteral("34 EK %1").arg(s.kod)},
                                   {"ARACDURUM", QStringLiteral("O")},
                                   {"ODEMETURU", s.odemeTuru},
                                   {"TOPLAMUCRET", 10.0},
                                   {"ODENEN", s.odenen},
                                   {"KASA", QStringLiteral("0")},
                                   {"TUTARTURU", s.tutarTuru ? QVariant(QString::fromLatin1(s.tutarTuru)) : QVariant()},
                                   {"GIRISTARIHI", QDate(2024, 3, 14)},
                                   {"CIKISTARIHI", QDate(2024, 3, 14)}});
    const GuncellemeMaddesi& madde = testsupport::guncellemeMaddesi(QStringLiteral("Update_KasaGeliriEksi"));
    GuncellemeRaporuAl();
    EXPECT_TRUE(VeritabaniGuncelle(v->Vandrel_DB, v.home.path(), QStringLiteral("PXW_TURK"), {madde}));
    // The cash rows it booked (the card payment is not in the cash book).
    const QStringList rapor = GuncellemeRaporuAl();
    ASSERT_EQ(rapor.size(), 2) << rapor.join('\n').toStdString();
    EXPECT_EQ(rapor[0], QStringLiteral("Kasa defterine gelir olarak eklenen nakit çıkışlar: 2 hareket, 1 gün "
                                       "(14.03.2024 - 14.03.2024), 2 plaka, toplam -7,50. Bu tutarları kasa "
                                       "kartından elle de girdiyseniz o kasa hareketlerini düzeltiniz."));
    EXPECT_TRUE(rapor[1].startsWith(QStringLiteral("14.03.2024: 2 hareket, toplam -7,50 ("))) << rapor[1].toStdString();
    EXPECT_TRUE(rapor[1].contains(QStringLiteral("34 EK 2 = -2,50"))) << rapor[1].toStdString();
    for (const Satir& s : satirlar) {
        SCOPED_TRACE(s.aciklama);
        const QVariant tur = testsupport::sqlSatirlar(v->Vandrel_DB,
                                                      QStringLiteral("SELECT TUTARTURU FROM HAREKET WHERE BLHRKKODU=:K"),
                                                      {{QStringLiteral("K"), double(s.kod)}})
                                 .at(0)
                                 .at(QStringLiteral("TUTARTURU"));
        if (s.sonrakiTur)
            EXPECT_EQ(tur.toString(), QLatin1String(s.sonrakiTur));
        else
            EXPECT_TRUE(tur.isNull()) << tur.toString().toStdString();
    }
    // Applied once.
    EXPECT_FALSE(VeritabaniGuncelle(v->Vandrel_DB, v.home.path(), QStringLiteral("PXW_TURK"), {madde}));
}

} // namespace
