// Amounts with cents at the payment screen of a whole-lira site and of a
// two-decimal site: the amount the screen shows, the total stored on the
// movement and the amount taken are one number, and the plate owes nothing
// once it paid what it was asked.
#include "tests/records/payment/OdemeFixture.h"

#include "platform/text/FormatFloat.h"

#include <QTest>

#include <functional>

namespace {

struct Tutar {
    const char* ad;
    int basamak;                                                      // the site's decimals
    std::function<double(OdemeFixture&, const QString&)> hazirla;     // the vehicle; returns its movement's key
    std::function<void(TK_OdemeF&)> islem;                            // what the operator does
    double beklenen;                                                  // shown and taken
    double toplam;                                                    // the movement's stored total
};

class OdemeHassasiyet : public OdemeFixture, public ::testing::WithParamInterface<Tutar> {
public:
    void SetUp() override {
        OdemeFixture::SetUp();
        ayar(QStringLiteral("HASSASIYET"), GetParam().basamak);
        dm->SayiFormatlariAyarla();
        // 8: up to 24 hours 7.35.
        tarife(8, QStringLiteral("Kuruşlu"), {{"BITIS1", 24.0}, {"UCRET1", 7.35}, {"GUNLUK", 30.35}});
    }
    void TearDown() override {
        HassasiyetAyarla(2);
        OdemeFixture::TearDown();
    }

    // The fixture's helpers, for the cases.
    using OdemeFixture::arac;
    using OdemeFixture::calistir;
    using OdemeFixture::eskiHareket;
    using OdemeFixture::satirEkle;
};

TEST_P(OdemeHassasiyet, ShownStoredAndTakenAreOneNumber) {
    const QString plaka = QStringLiteral("34 KRS 1");
    const double kod = GetParam().hazirla(*this, plaka);
    TK_OdemeF& e = ac(plaka);
    GetParam().islem(e);

    const double b = GetParam().beklenen;
    const QString metin = text::formatFloat(ParaFormati, b);
    EXPECT_EQ(e.LCDUcret->Metin(), metin);
    EXPECT_EQ(e.RxCalcEdit1->text(), metin);
    EXPECT_EQ(e.RxCalcEdit1->Value(), b);

    e.MvWinButton1Click();
    const Satir s = satir(kod);
    ASSERT_EQ(s.at("ARACDURUM").toString(), QStringLiteral("O")) << kutular().join('|').toStdString();
    EXPECT_EQ(s.at("ODENEN").toDouble(), b);
    EXPECT_EQ(s.at("TOPLAMUCRET").toDouble(), GetParam().toplam);
    EXPECT_EQ(PlakaBakiye(plaka, -1), 0.0);
}

double parkEden(OdemeFixture& f, const QString& plaka) {
    return static_cast<OdemeHassasiyet&>(f).arac(plaka, {}, 8);
}

// An impound vehicle whose tow fee (3.3 km at 7.35) was stored with cents;
// the hand-over is recorded by the card.
double cekilen(OdemeFixture& f, const QString& plaka) {
    auto& o = static_cast<OdemeHassasiyet&>(f);
    o.satirEkle(QStringLiteral("YEDIEMIN"), {{"BLYEKODU", 9.0}, {"FIILIHACIZ", 0}});
    YediEminKartiGoster = [&o](double k, bool) {
        o.calistir(QStringLiteral("UPDATE YEDIEMIN SET CIKISTARIHI=:T WHERE BLYEKODU=:K"),
                   {{QStringLiteral("T"), QDate(2024, 5, 17)}, {QStringLiteral("K"), k}});
    };
    return o.arac(plaka, {{"BLYEKODU", 9.0}, {"TOPLAMUCRET", 24.255}}, 8);
}

double borclu(OdemeFixture& f, const QString& plaka) {
    auto& o = static_cast<OdemeHassasiyet&>(f);
    o.eskiHareket(plaka, 10.26, 0);
    return o.arac(plaka, {}, 8);
}

// An old debt of half the site's last place: asked as the money shows it
// (rounded up), and settled for good once paid so.
double yarimBorclu(OdemeFixture& f, const QString& plaka) {
    auto& o = static_cast<OdemeHassasiyet&>(f);
    o.eskiHareket(plaka, 10.5, 0);
    return o.arac(plaka, {}, 8);
}

// Two old debts of half a lira stored before amounts were kept at the
// site's precision: the plate owes 1,00, asked as 1 (not 1 + 1).
double ikiYarimBorclu(OdemeFixture& f, const QString& plaka) {
    auto& o = static_cast<OdemeHassasiyet&>(f);
    o.eskiHareket(plaka, 0.5, 0);
    o.eskiHareket(plaka, 0.5, 0);
    return o.arac(plaka, {}, 8);
}

double yarimKurusBorclu(OdemeFixture& f, const QString& plaka) {
    auto& o = static_cast<OdemeHassasiyet&>(f);
    o.eskiHareket(plaka, 10.255, 0);
    return o.arac(plaka, {}, 8);
}

void digerYaz(TK_OdemeF& e) {
    e.RxCalcEditDiger->setFocus();
    e.RxCalcEditDiger->selectAll();
    QTest::keyClicks(e.RxCalcEditDiger, QStringLiteral("12,34"));
    e.CheckBoxParkUcreti->setChecked(true);
}

INSTANTIATE_TEST_SUITE_P(
    Tutarlar, OdemeHassasiyet,
    ::testing::Values(
        Tutar{"WholeLiraFeeWithCents", 0, parkEden, [](TK_OdemeF&) {}, 7, 7},
        Tutar{"TwoDecimalFeeWithCents", 2, parkEden, [](TK_OdemeF&) {}, 7.35, 7.35},
        Tutar{"WholeLiraImpoundTowFeeWithCents", 0, cekilen, [](TK_OdemeF&) {}, 24 + 7, 24 + 7},
        Tutar{"TwoDecimalImpoundTowFeeWithCents", 2, cekilen, [](TK_OdemeF&) {}, 31.61, 31.61},
        Tutar{"WholeLiraOtherAmountTypedWithCents", 0, parkEden, digerYaz, 12 + 7, 12 + 7},
        Tutar{"TwoDecimalOtherAmountTypedWithCents", 2, parkEden, digerYaz, 19.69, 19.69},
        Tutar{"WholeLiraOldDebtWithCentsAdded", 0, borclu,
              [](TK_OdemeF& e) { e.chkDahilEt->setChecked(true); }, 10 + 7, 7},
        Tutar{"TwoDecimalOldDebtWithCentsAdded", 2, borclu,
              [](TK_OdemeF& e) { e.chkDahilEt->setChecked(true); }, 17.61, 7.35},
        Tutar{"WholeLiraOldDebtOfAHalfAdded", 0, yarimBorclu,
              [](TK_OdemeF& e) { e.chkDahilEt->setChecked(true); }, 11 + 7, 7},
        Tutar{"WholeLiraTwoOldDebtsOfAHalfAdded", 0, ikiYarimBorclu,
              [](TK_OdemeF& e) { e.chkDahilEt->setChecked(true); }, 1 + 7, 7},
        Tutar{"TwoDecimalOldDebtOfAHalfCentAdded", 2, yarimKurusBorclu,
              [](TK_OdemeF& e) { e.chkDahilEt->setChecked(true); }, 17.61, 7.35}),
    [](const ::testing::TestParamInfo<Tutar>& i) { return std::string(i.param.ad); });

} // namespace
