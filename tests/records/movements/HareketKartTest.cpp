// The movement card on a real database: its checks before a post, putting
// a movement back inside, and the subscriber's end date when a
// subscription extension is cancelled.
#include "components/MvDBCustomEdit.h"
#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "platform/db/DataSet.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SilentAbort.h"
#include "records/movements/K_HareketU.h"
#include "records/subscribers/K_AboneUzatU.h"
#include "tests/records/movements/HareketSatirlari.h"

#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QDir>

#include <functional>

using namespace testsupport;

namespace {

class HareketKartTest : public ::testing::Test {
protected:
    void SetUp() override {
        QDir().mkpath(IniDizini());
        hareketler::yaz(dm->Vandrel_DB);
        KullaniciAdi = QStringLiteral("KASIYER");
        YetkiliGiris = true;
    }

    QVariant deger(const QString& sql) { return dm.scalar(sql); }

    // Opens the card on movement Kod, changes it and posts; true when the
    // post went through.
    bool kaydet(TK_HareketF& k, double Kod, const std::function<void(db::DataSet&)>& degistir) {
        k.Ac(Kod);
        k.Hareket_Ds.edit();
        degistir(k.Hareket_Ds);
        const bool tamam = ui::runGuarded([&] { k.Hareket_Ds.post(); });
        return tamam && !k.Hareket_Ds.editing();
    }

    ConnectedDataModule dm;
    ui::ScriptedResponder kutular;
};

void yaz(db::DataSet& ds, const char* alan, const QVariant& v) { ds.fieldByName(QString::fromLatin1(alan)).setValue(v); }

// Back inside: the stay is open again, with neither total nor payment.
TEST_F(HareketKartTest, BackInsideClearsExitTotalAndPayment) {
    TK_HareketF k;
    ASSERT_TRUE(kaydet(k, 1, [](db::DataSet& ds) { yaz(ds, "ARACDURUM", QStringLiteral("I")); }));
    const auto s = sqlSatirlar(dm->Vandrel_DB, QStringLiteral("SELECT * FROM HAREKET WHERE BLHRKKODU=1")).at(0);
    EXPECT_TRUE(s.at("CIKISTARIHI").isNull());
    EXPECT_EQ(s.at("ARACDURUM").toString(), QStringLiteral("I"));
    EXPECT_EQ(s.at("TOPLAMUCRET").toDouble(), 0.0);
    EXPECT_EQ(s.at("ODENEN").toDouble(), 0.0);
    EXPECT_EQ(s.at("ODEMETURU").toInt(), 0);
    EXPECT_EQ(s.at("GIREN").toString(), QStringLiteral("KASIYER"));
}

// Money typed on the card into a row without an amount kind (an automatic
// or a subscriber's exit) is income of the cash book, as the payment
// screen books it; a kind the operator chose stays, and a row that took
// nothing gets none.
TEST_F(HareketKartTest, MoneyTypedIntoARowWithoutAKindIsIncome) {
    const struct {
        const char* ad;
        const char* onceki;    // the row's kind before (nullptr: none)
        double toplam, odenen;
        const char* sonraki;   // after the post
    } durumlar[] = {
        {"PaidWithoutAKind", nullptr, 12, 12, "2"},
        {"PaidWithAnEmptyKind", "", 12, 12, "2"},
        {"ChargedOnlyWithoutAKind", nullptr, 12, 0, nullptr},
        {"PaidAsAnExpense", "1", 12, 12, "1"},
    };
    for (const auto& d : durumlar) {
        SCOPED_TRACE(d.ad);
        sqlCalistir(dm->Vandrel_DB, QStringLiteral("UPDATE HAREKET SET TUTARTURU=:T, KASA=NULL WHERE BLHRKKODU=5"),
                    {{"T", hareketler::v(d.onceki)}});
        TK_HareketF k;
        ASSERT_TRUE(kaydet(k, 5, [&](db::DataSet& ds) {
            yaz(ds, "TOPLAMUCRET", d.toplam);
            yaz(ds, "ODENEN", d.odenen);
        }));
        const auto s = sqlSatirlar(dm->Vandrel_DB, QStringLiteral("SELECT * FROM HAREKET WHERE BLHRKKODU=5")).at(0);
        if (d.sonraki) {
            EXPECT_EQ(s.at("TUTARTURU").toString(), QString::fromLatin1(d.sonraki));
        } else {
            EXPECT_TRUE(s.at("TUTARTURU").isNull());
        }
        if (d.sonraki && QLatin1String(d.sonraki) == QLatin1String("2") && !d.onceki)
            EXPECT_EQ(s.at("KASA").toString(), QStringLiteral("0"));
    }
}

// Each check stops the post with its message, in the order of the checks.
TEST_F(HareketKartTest, ChecksRefuseThePost) {
    const struct {
        const char* ad;
        double kod;
        std::function<void(db::DataSet&)> degistir;
        const char* mesaj;
    } durumlar[] = {
        {"GirisTarihiYok", 1, [](db::DataSet& ds) { yaz(ds, "GIRISTARIHI", QVariant()); }, " Giriş Tarihi boş geçilmez"},
        {"GirisSaatiYok", 1, [](db::DataSet& ds) { yaz(ds, "GIRISSAATI", QVariant()); }, " Giriş Saati boş geçilmez"},
        {"GirisCikistanSonra", 1,
         [](db::DataSet& ds) { yaz(ds, "GIRISTARIHI", hareketler::D.addDays(1)); },
         " Giriş Tarihi Çıkış Tarihinden büyük olamaz."},
        {"SaatCikistanSonra", 1, [](db::DataSet& ds) { yaz(ds, "GIRISSAATI", QTime(9, 30)); },
         " Giriş Saati Çıkış Saatinden büyük olamaz."},
        {"AboneKaydiYok", 1, [](db::DataSet& ds) { yaz(ds, "ODEMETURU", -1); },
         "34 AA 1 plakalı Aracın abone kaydı yok. Abone durumunu düzeltin."},
        {"ToplamYok", 5, [](db::DataSet& ds) { yaz(ds, "ARACDURUM", QStringLiteral("I")); },
         " Toplam Tutar bölümü boş geçilmez"},
        {"PlakaYok", 1, [](db::DataSet& ds) { yaz(ds, "PLAKA", QStringLiteral("  ")); }, " Araç Plakası boş geçilmez"},
    };
    for (const auto& d : durumlar) {
        SCOPED_TRACE(d.ad);
        kutular.clear();
        TK_HareketF k;
        EXPECT_FALSE(kaydet(k, d.kod, d.degistir));
        ASSERT_GE(kutular.count(), 1);
        EXPECT_EQ(kutular.last().text, QString::fromUtf8(d.mesaj));
        k.Hareket_Ds.cancel();
    }
    // nothing was written
    EXPECT_EQ(deger(QStringLiteral("SELECT ARACDURUM FROM HAREKET WHERE BLHRKKODU=5")).toString(), QStringLiteral("O"));
}

class UzatmaIptalTest : public HareketKartTest {
protected:
    double uzat() {
        TAboneUzatma u;
        u.AboneKodu = 1;
        u.Plaka = QStringLiteral("34 AB 100");
        u.EskiBitis = QDate(2026, 4, 30);
        u.YeniBitis = QDate(2026, 5, 30);
        u.Tutar = 300;
        u.Odenen = 300;
        u.GunMetni = UzatilacakGunMetni(5);
        u.IslemMetni = UzatmaIslemMetni(4);
        u.Tarih = hareketler::D;
        u.Saat = QTime(10, 0);
        u.Kullanici = KullaniciAdi;
        return AbonelikUzatmaYaz(*dm, u);
    }
    QDate bitis() { return deger(QStringLiteral("SELECT ABONELIKBITIS FROM ABONE WHERE BLABONEKODU=1")).toDate(); }
    void iptal(TK_HareketF& k, double kod) {
        ASSERT_TRUE(kaydet(k, kod, [](db::DataSet& ds) { yaz(ds, "ODEMETURU", -2); }));
    }
};

TEST_F(UzatmaIptalTest, CancellingRestoresThePreviousEndDate) {
    const double kod = uzat();
    ASSERT_EQ(bitis(), QDate(2026, 5, 30));
    EXPECT_EQ(deger(QStringLiteral("SELECT OZEL_TANIM2 FROM HAREKET WHERE BLHRKKODU=%1").arg(kod)).toString(),
              QStringLiteral("30.04.2026=30.05.2026"));
    TK_HareketF k;
    iptal(k, kod);
    EXPECT_EQ(bitis(), QDate(2026, 4, 30));
    EXPECT_EQ(kutular.last().text,
              QStringLiteral("Abone işlemi iptal edilmiş ve Abonenin Abonelik Bitiş Tarihi eski haline alınmıştır."));
    // Posting the cancelled movement again changes nothing more.
    kutular.clear();
    ASSERT_TRUE(kaydet(k, kod, [](db::DataSet& ds) { yaz(ds, "ACIKLA", QStringLiteral("not")); }));
    EXPECT_EQ(kutular.count(), 0);
    EXPECT_EQ(bitis(), QDate(2026, 4, 30));
}

// A later extension or a hand-set date is never overwritten.
TEST_F(UzatmaIptalTest, EndDateChangedSinceIsKept) {
    const double kod = uzat();
    sqlCalistir(dm->Vandrel_DB, QStringLiteral("UPDATE ABONE SET ABONELIKBITIS='2026-07-01' WHERE BLABONEKODU=1"));
    TK_HareketF k;
    iptal(k, kod);
    EXPECT_EQ(bitis(), QDate(2026, 7, 1));
    EXPECT_TRUE(kutular.last().text.startsWith(QStringLiteral("Abone işlemi iptal edilmiştir.")));
    EXPECT_EQ(deger(QStringLiteral("SELECT ODEMETURU FROM HAREKET WHERE BLHRKKODU=%1").arg(kod)).toInt(), -2);
}

// A text that holds no date saves the movement and says the date stays.
TEST_F(UzatmaIptalTest, NoDateInTheMovementIsReported) {
    sqlCalistir(dm->Vandrel_DB, QStringLiteral("UPDATE HAREKET SET OZEL_TANIM2='yok' WHERE BLHRKKODU=12"));
    TK_HareketF k;
    iptal(k, 12);
    EXPECT_EQ(bitis(), QDate(2026, 4, 30));
    EXPECT_TRUE(kutular.last().text.contains(QStringLiteral("Abonelik Tarihini Abone kaydından düzeltiniz.")));
    EXPECT_EQ(deger(QStringLiteral("SELECT ODEMETURU FROM HAREKET WHERE BLHRKKODU=12")).toInt(), -2);
}

} // namespace
