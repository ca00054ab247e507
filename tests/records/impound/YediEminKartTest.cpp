// The impound card and list over the main window and a real database: a
// vehicle recorded on the card with its papers, its tow fee and its files,
// found in the list, and handed over at the payment screen, whose barrier
// waits for the stored hand-over.
#include "components/MVRXDBGrid.h"
#include "components/MvFiltreEdit.h"
#include "data/D_YediEminKurallar.h"
#include "data/MvDosyaU.h"
#include "records/impound/F_YedEminU.h"
#include "records/impound/K_YediEminU.h"
#include "records/impound/YediEminFormlariU.h"
#include "platform/text/FormatFloat.h"
#include "platform/ui/SilentAbort.h"
#include "tests/records/payment/OdemeFixture.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QImage>
#include <QTimer>

namespace {

class YediEminKart : public OdemeFixture {
protected:
    void SetUp() override {
        OdemeFixture::SetUp();
        YediEminBaglantilari();
        // Trucks listed by name in another order than their keys.
        satirEkle("CEKICI_FIRMA", {{"BLCFKODU", 1.0}, {"FIRMA", "Kurtarma"}});
        satirEkle("CEKICI", {{"BLCKKODU", 1.0}, {"BLCFKODU", 1.0}, {"ARACTANIM", "Zeta Vinç"}, {"KMBAZINDAUCRET", 4.0}});
        satirEkle("CEKICI", {{"BLCKKODU", 2.0}, {"BLCFKODU", 1.0}, {"ARACTANIM", "Alfa Vinç"}, {"KMBAZINDAUCRET", 6.0}});
        satirEkle("TRAFIKEKIP", {{"BLEKKODU", 1.0}, {"EKIPTANIM", "Merkez Ekibi"}});
        satirEkle("TRAFIKEKIP", {{"BLEKKODU", 2.0}, {"EKIPTANIM", "Çevre Ekibi"}});
    }
    void TearDown() override {
        delete K_YediEminF;
        delete F_YedEminF;
        YediEminParkUcreti = nullptr;
        YediEminOdemeHareketi = nullptr;
        OdemeFixture::TearDown();
    }

    TK_YediEminF& kartAc() {
        K_YediEminF = new TK_YediEminF(f.get());
        K_YediEminF->FormShow();
        return *K_YediEminF;
    }
    static void sec(QComboBox* c, const QString& metin) {
        const int i = c->findText(metin);
        ASSERT_GE(i, 0) << qPrintable(metin);
        c->setCurrentIndex(i);
        emit c->activated(i);
    }
    static void yaz(db::DataSetBase& ds, const char* alan, const QVariant& d) { ds.fieldByName(alan).setValue(d); }
    // The open card's control of a field.
    static QWidget* kontrol(const char* alan) {
        TAcikKart* k = D_Genel->AcikKart(QStringLiteral("TK_YediEminF"));
        QWidget* w = k ? k->Kontrol(QString::fromLatin1(alan)) : nullptr;
        if (!w)
            throw std::runtime_error(std::string("no control of ") + alan);
        return w;
    }

    // An impound record typed on the card: truck "Zeta Vinç" (4 a km), 12.5
    // km and an extra fee of 20, tariff 5, arrived at 08:00.
    double kaydet(TK_YediEminF& k, const QString& plaka) {
        db::DataSet& ds = D_Genel->YediEmin_Ds;
        ds.append();
        yaz(ds, "EVRAKNO", "TUT-" + plaka);
        yaz(ds, "RPLAKA", plaka);
        yaz(ds, "RARACTIPI", "Otomobil");
        yaz(ds, "ARACGELISZAMANI", QTime(8, 0));
        sec(k.ComboBLEKKODU, "Merkez Ekibi");
        sec(k.ComboVANDRELTARIFESI, "Otomobil");
        yaz(ds, "MESAFEMIKTAR", 12.5);
        yaz(ds, "EKUCRET", 20.0);
        sec(k.ComboBLCKKODU, "Zeta Vinç");
        ds.post();
        return ds.fieldByName("BLYEKODU").asFloat();
    }
};

TEST_F(YediEminKart, TheCardStartsEmptyPairsEveryNameWithItsKeyAndComputesTheTowFee) {
    TK_YediEminF& k = kartAc();
    db::DataSet& ds = D_Genel->YediEmin_Ds;
    EXPECT_TRUE(ds.active());
    EXPECT_TRUE(ds.isEmpty()) << "opened from the menu: no record shown";

    ds.append();
    sec(k.ComboBLCKKODU, "Zeta Vinç");
    EXPECT_EQ(ds.fieldByName("BLCKKODU").asInteger(), 1);
    yaz(ds, "MESAFEMIKTAR", 12.5);
    yaz(ds, "EKUCRET", 20.0);
    EXPECT_DOUBLE_EQ(ds.fieldByName("TOPLAMODENMESIGEREKEN").asFloat(), 70.0);
    EXPECT_EQ(ds.fieldByName("MESAFE").asString(), "km");
    // Another truck, another fee per kilometre.
    sec(k.ComboBLCKKODU, "Alfa Vinç");
    EXPECT_EQ(ds.fieldByName("BLCKKODU").asInteger(), 2);
    EXPECT_DOUBLE_EQ(ds.fieldByName("TOPLAMODENMESIGEREKEN").asFloat(), 95.0);

    // Unticking the accident clears every accident field.
    k.CheckBoxKAZALI->click();
    k.CheckBoxOLUMLU->click();
    yaz(ds, "ILGILIKURUM", "Savcılık");
    yaz(ds, "KISAISIMLER", "A.B.");
    EXPECT_TRUE(k.GroupBoxKaza->isEnabled());
    EXPECT_TRUE(k.GroupBoxOlumlu->isEnabled());
    k.CheckBoxKAZALI->click();
    EXPECT_FALSE(k.GroupBoxKaza->isEnabled());
    EXPECT_TRUE(ds.fieldByName("ILGILIKURUM").isNull());
    EXPECT_TRUE(ds.fieldByName("KISAISIMLER").isNull());
    EXPECT_EQ(ds.fieldByName("OLUMLU").asString(), "0");
    EXPECT_EQ(ds.fieldByName("ARACLAKAZA").asString(), "0");
    ds.cancel();
}

TEST_F(YediEminKart, ARecordedVehicleWithItsFilesIsFoundInTheListAndHandedOverAtThePaymentScreen) {
    TK_YediEminF& k = kartAc();
    const double kod = kaydet(k, QStringLiteral("34 YE 700"));
    ASSERT_GT(kod, 0);
    EXPECT_DOUBLE_EQ(deger("SELECT COUNT(*) FROM HESAP").toDouble(), 1);
    EXPECT_NEAR(deger("SELECT ALACAK FROM HESAP").toDouble(), 70.0, 1e-6);
    EXPECT_EQ(deger("SELECT BLCFKODU FROM YEDIEMIN").toInt(), 1);

    // A photograph and a document, linked to the record.
    QImage foto(32, 24, QImage::Format_RGB32);
    foto.fill(Qt::blue);
    const QString fotoYolu = dm.home.file("foto.bmp");
    ASSERT_TRUE(foto.save(fotoYolu, "BMP"));
    const QString belge = dm.home.file("tutanak.pdf");
    {
        QFile b(belge);
        ASSERT_TRUE(b.open(QIODevice::WriteOnly));
        b.write("%PDF-1.4 tutanak");
    }
    k.DosyalariEkle({fotoYolu, belge, dm.home.file("yok.pdf")});
    EXPECT_EQ(deger("SELECT COUNT(*) FROM DOSYA WHERE BAGKODU = '" + QString::number(kod) + "'").toInt(), 2);
    db::DataSet& dosya = D_Genel->Dosya_DS;
    ASSERT_TRUE(dosya.locate("DOSYAADI", "foto.jpg"));
    EXPECT_FALSE(k.ImageResim->pixmap().isNull()) << "the photograph is shown";
    delete K_YediEminF;

    // Found in the list by its plate; the day count counts both days.
    F_YedEminF = new TF_YedEminF(f.get());
    F_YedEminF->show();
    F_YedEminF->findChild<TMvFiltreEdit*>("EditPlaka")->setText("YE 700");
    F_YedEminF->IQGrapFiltreleClick();
    db::DataSet& q = F_YedEminF->YedEmin_Q;
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.fieldByName("ARACTANIM").asString(), "Zeta Vinç");
    EXPECT_EQ(q.fieldByName("EKIPTANIM").asString(), "Merkez Ekibi");
    EXPECT_EQ(q.fieldByName("FIRMA").asString(), "Kurtarma");
    EXPECT_EQ(q.fieldByName("GUNFARKI").asInteger(), 0) << "no exit yet";
    F_YedEminF->findChild<TMvFiltreEdit*>("EditPlaka")->setText("YOK");
    F_YedEminF->IQGrapFiltreleClick();
    EXPECT_EQ(q.recordCount(), 0);
    delete F_YedEminF;

    // The hand-over: refused once (the card is left without saving), the
    // vehicle stays and no barrier moves.
    const double hareket = deger("SELECT BLHRKKODU FROM HAREKET WHERE BLYEKODU = " + QString::number(kod)).toDouble();
    const std::size_t bariyerOnce = paralelDegerleri().size();
    QTimer::singleShot(0, [this] {
        ASSERT_TRUE(K_YediEminF);
        cevaplar.enqueue(ui::Messages::Answer::No);
        K_YediEminF->reject();
    });
    ac(QStringLiteral("34 YE 700")).MvWinButton1Click();
    EXPECT_EQ(satir(hareket).at("ARACDURUM").toString(), "I");
    EXPECT_TRUE(deger("SELECT CIKISTARIHI FROM YEDIEMIN").isNull());
    EXPECT_EQ(paralelDegerleri().size(), bariyerOnce);
    EXPECT_EQ(cikisBariyeri, 0);

    // Completed: the release team is named, the exit comes from the payment
    // screen, and the exit row takes the impound's total.
    bool tarihKapali = false;
    QTimer::singleShot(0, [this, &tarihKapali] {
        ASSERT_TRUE(K_YediEminF);
        tarihKapali = !K_YediEminF->DateEditCIKISTARIHI->isEnabled();
        sec(K_YediEminF->ComboCIKISTALIMATIVERENEKIPBLKODU, "Çevre Ekibi");
        yaz(D_Genel->YediEmin_Ds, "CIKISBELGENO", "C-9");
        cevaplar.enqueue(ui::Messages::Answer::Yes);
        K_YediEminF->reject();
    });
    ac(QStringLiteral("34 YE 700")).MvWinButton1Click();
    EXPECT_TRUE(tarihKapali);
    EXPECT_EQ(deger("SELECT CIKISTARIHI FROM YEDIEMIN").toDate(), QDate(2024, 5, 17));
    EXPECT_EQ(deger("SELECT CIKISTALIMATIVERENEKIPBLKODU FROM YEDIEMIN").toInt(), 2);
    // Tow fee 70 and two hours on tariff 5.
    karsilastir(satir(hareket), {{"ARACDURUM", "O"}, {"TOPLAMUCRET", 75.0}, {"EVRAKNO", "(TUT-34 YE 700) (C-9)"}});
    EXPECT_EQ(deger("SELECT COUNT(*) FROM HAREKET").toInt(), 1);
    EXPECT_EQ(deger("SELECT COUNT(*) FROM HESAP").toInt(), 1);
    EXPECT_GT(paralelDegerleri().size(), bariyerOnce) << "the barrier opens once the hand-over is stored";
}

// ---------------------------------------------------------------------------
// The money of a hand-over

// A vehicle towed 3.3 km by a truck of 7.35 a km (24.255) on the tariff
// named, arrived at 08:00; the clock stands at 10:00.
struct Teslim {
    const char* ad;
    int basamak;           // the site's decimals
    const char* tarife;    // chosen on the card; none: stored without the card on tariff 0
    double beklenen;       // shown, stored and taken; below 0: the first tariff's, whatever it is
};

class YediEminTeslim : public YediEminKart, public ::testing::WithParamInterface<Teslim> {
protected:
    void SetUp() override {
        YediEminKart::SetUp();
        ayar(QStringLiteral("HASSASIYET"), GetParam().basamak);
        dm->SayiFormatlariAyarla();
        satirEkle("CEKICI", {{"BLCKKODU", 3.0}, {"BLCFKODU", 1.0}, {"ARACTANIM", "Kuruş Vinç"}, {"KMBAZINDAUCRET", 7.35}});
    }
    void TearDown() override {
        HassasiyetAyarla(2);
        YediEminKart::TearDown();
    }

    double kayit(const QString& plaka, const char* tarife) {
        db::DataSet& ds = D_Genel->YediEmin_Ds;
        TK_YediEminF& k = kartAc();
        ds.append();
        yaz(ds, "EVRAKNO", "TUT-" + plaka);
        yaz(ds, "RPLAKA", plaka);
        yaz(ds, "RARACTIPI", "Otomobil");
        yaz(ds, "ARACGELISZAMANI", QTime(8, 0));
        sec(k.ComboBLEKKODU, "Merkez Ekibi");
        sec(k.ComboVANDRELTARIFESI, QString::fromUtf8(tarife ? tarife : "Otomobil"));
        sec(k.ComboBLCKKODU, "Kuruş Vinç");
        yaz(ds, "MESAFEMIKTAR", 3.3);
        ds.post();
        const double kod = ds.fieldByName("BLYEKODU").asFloat();
        delete K_YediEminF;
        if (!tarife) {
            // A record of before, left on tariff 0.
            calistir(QStringLiteral("UPDATE YEDIEMIN SET VANDRELTARIFESI = 0"));
            calistir(QStringLiteral("UPDATE HAREKET SET UCR_TURU = 0 WHERE BLYEKODU IS NOT NULL"));
        }
        return kod;
    }

    // The hand-over at the payment screen: the release team is named on
    // the card, which is saved. Returns the amount the screen asked for.
    double teslimEt(const QString& plaka) {
        QTimer::singleShot(0, [this] {
            ASSERT_TRUE(K_YediEminF);
            sec(K_YediEminF->ComboCIKISTALIMATIVERENEKIPBLKODU, "Çevre Ekibi");
            cevaplar.enqueue(ui::Messages::Answer::Yes);
            K_YediEminF->reject();
        });
        TK_OdemeF& e = ac(plaka);
        const double istenen = e.RxCalcEdit1->Value();
        EXPECT_EQ(e.LCDUcret->Metin(), text::formatFloat(ParaFormati, istenen));
        e.MvWinButton1Click();
        return istenen;
    }
};

TEST_P(YediEminTeslim, TheScreenAndTheHandOverPriceOneTariffAndStoreWhatWasTaken) {
    const QString plaka = QStringLiteral("34 KRS 9");
    const double kod = kayit(plaka, GetParam().tarife);
    // The tow fee at the site's precision (kept in single-precision columns).
    const double cekme = GetParam().basamak == 0 ? 24.0 : 24.26;
    EXPECT_NEAR(deger("SELECT TOPLAMODENMESIGEREKEN FROM YEDIEMIN").toDouble(), cekme, 1e-5);
    EXPECT_NEAR(deger("SELECT ALACAK FROM HESAP WHERE BLYEKODU = " + QString::number(kod)).toDouble(), cekme, 1e-5);

    const double hareket = deger("SELECT BLHRKKODU FROM HAREKET WHERE BLYEKODU = " + QString::number(kod)).toDouble();
    const double istenen = teslimEt(plaka);
    if (GetParam().beklenen >= 0)
        EXPECT_EQ(istenen, GetParam().beklenen);
    EXPECT_GT(istenen, cekme) << "the stay is priced";
    const Satir s = satir(hareket);
    ASSERT_EQ(s.at("ARACDURUM").toString(), "O") << kutular().join('|').toStdString();
    EXPECT_EQ(s.at("TOPLAMUCRET").toDouble(), istenen);
    EXPECT_EQ(s.at("ODENEN").toDouble(), istenen);
    EXPECT_EQ(deger("SELECT VANDRELTARIFESI FROM YEDIEMIN").toDouble(), s.at("UCR_TURU").toDouble())
        << "the hand-over keeps the tariff the screen priced";
    EXPECT_EQ(PlakaBakiye(plaka, -1), 0.0);
}

INSTANTIATE_TEST_SUITE_P(
    Teslimler, YediEminTeslim,
    ::testing::Values(Teslim{"WholeLiraNamedTariff", 0, "Otomobil", 24 + 5},
                      Teslim{"TwoDecimalNamedTariff", 2, "Otomobil", 29.26},
                      Teslim{"WholeLiraAnotherNamedTariff", 0, "Kamyon", 24 + 8},
                      // Left on tariff 0, which the site does not have: the
                      // screen offers its first tariff and the hand-over
                      // prices that one.
                      Teslim{"WholeLiraNoTariff", 0, nullptr, -1},
                      Teslim{"TwoDecimalNoTariff", 2, nullptr, -1}),
    [](const ::testing::TestParamInfo<Teslim>& i) { return std::string(i.param.ad); });

// The card saves no record on a tariff the site does not have.
TEST_F(YediEminKart, TheCardRefusesATariffTheSiteDoesNotHave) {
    for (const QVariant& tarife : {QVariant(0.0), QVariant(99.0), QVariant()}) {
        SCOPED_TRACE(tarife.toString().toStdString());
        TK_YediEminF& k = kartAc();
        db::DataSet& ds = D_Genel->YediEmin_Ds;
        ds.append();
        yaz(ds, "EVRAKNO", "TUT-T");
        yaz(ds, "RPLAKA", "34 TRF 0");
        yaz(ds, "RARACTIPI", "Otomobil");
        yaz(ds, "ARACGELISZAMANI", QTime(8, 0));
        sec(k.ComboBLEKKODU, "Merkez Ekibi");
        sec(k.ComboBLCKKODU, "Zeta Vinç");
        yaz(ds, "VANDRELTARIFESI", tarife);
        const int once = cevaplar.count();
        try {
            ds.post();
        } catch (const ui::SilentAbort&) {
        }
        ASSERT_EQ(cevaplar.count(), once + 1);
        EXPECT_EQ(cevaplar.last().text, QStringLiteral("Araca uygulanacak Vandrel tarifesini seçiniz !"));
        EXPECT_TRUE(ds.editing());
        ds.cancel();
        EXPECT_EQ(deger("SELECT COUNT(*) FROM YEDIEMIN").toInt(), 0);
        delete K_YediEminF;
    }
}

// The tow fee and the extra fee take no more than the largest amount: more
// is refused with the money boxes' message and nothing is stored.
TEST_F(YediEminKart, AnAmountLargerThanTheLargestIsNotSaved) {
    for (const char* alan : {"EKUCRET", "TOPLAMODENMESIGEREKEN"}) {
        SCOPED_TRACE(alan);
        TK_YediEminF& k = kartAc();
        db::DataSet& ds = D_Genel->YediEmin_Ds;
        ds.append();
        yaz(ds, "EVRAKNO", "TUT-B");
        yaz(ds, "RPLAKA", "34 BYK 1");
        yaz(ds, "RARACTIPI", "Otomobil");
        yaz(ds, "ARACGELISZAMANI", QTime(8, 0));
        sec(k.ComboBLEKKODU, "Merkez Ekibi");
        sec(k.ComboVANDRELTARIFESI, "Otomobil");
        sec(k.ComboBLCKKODU, "Zeta Vinç");
        yaz(ds, alan, 1000000000.0);
        const int once = cevaplar.count();
        try {
            ds.post();
        } catch (const ui::SilentAbort&) {
        }
        ASSERT_EQ(cevaplar.count(), once + 1);
        EXPECT_EQ(cevaplar.last().text, QStringLiteral("Bir tutar en fazla 999.999.999 olabilir."));
        EXPECT_TRUE(ds.editing());
        ds.cancel();
        EXPECT_EQ(deger("SELECT COUNT(*) FROM YEDIEMIN").toInt(), 0);
        EXPECT_EQ(deger("SELECT COUNT(*) FROM HESAP").toInt(), 0);
        delete K_YediEminF;
        K_YediEminF = nullptr;
    }
}

// Once handed over, the money of the record stays as it was taken: the
// card shows its money fields read-only, and a change is refused.
// A distance read back from its single-precision column (3.3 km is stored
// as 3.29999995...) prices the tow at the distance's own scale: 3.3 km at
// 7.35 is 24.255, 24.26 at two decimals, when the record is opened again
// and its truck chosen anew.
TEST_F(YediEminKart, AStoredDistancePricesTheTowAtItsScale) {
    satirEkle("CEKICI", {{"BLCKKODU", 3.0}, {"BLCFKODU", 1.0}, {"ARACTANIM", "Kuruş Vinç"}, {"KMBAZINDAUCRET", 7.35}});
    satirEkle("YEDIEMIN", {{"BLYEKODU", 5.0},
                           {"EVRAKNO", "TUT-5"},
                           {"RPLAKA", "34 KM 33"},
                           {"ARACGELISTARIHI", QDate(2024, 5, 17)},
                           {"ARACGELISZAMANI", QTime(8, 0)},
                           {"BLCKKODU", 3.0},
                           {"MESAFEMIKTAR", 3.3},
                           {"EKUCRET", 0.0}});
    ASSERT_NE(deger("SELECT MESAFEMIKTAR FROM YEDIEMIN").toDouble(), 3.3) << "the column keeps single precision";
    AcilacakYediEminKodu = 5;
    TK_YediEminF& k = kartAc();
    AcilacakYediEminKodu = -1;
    db::DataSet& ds = D_Genel->YediEmin_Ds;
    ASSERT_FALSE(ds.isEmpty());
    ds.edit();
    sec(k.ComboBLCKKODU, "Zeta Vinç");
    sec(k.ComboBLCKKODU, "Kuruş Vinç");
    EXPECT_NEAR(ds.fieldByName("TOPLAMODENMESIGEREKEN").asFloat(), 24.26, 1e-5);
    ds.cancel();
}

TEST_F(YediEminKart, TheMoneyOfAReleasedRecordIsLocked) {
    TK_YediEminF& k = kartAc();
    const double kod = kaydet(k, QStringLiteral("34 YE 800"));
    delete K_YediEminF;
    QTimer::singleShot(0, [this] {
        ASSERT_TRUE(K_YediEminF);
        // Not yet released: the money can still change at the hand-over.
        EXPECT_TRUE(kontrol("EKUCRET")->isEnabled());
        sec(K_YediEminF->ComboCIKISTALIMATIVERENEKIPBLKODU, "Çevre Ekibi");
        cevaplar.enqueue(ui::Messages::Answer::Yes);
        K_YediEminF->reject();
    });
    ac(QStringLiteral("34 YE 800")).MvWinButton1Click();
    ekran.reset();
    const double hareket = deger("SELECT BLHRKKODU FROM HAREKET WHERE BLYEKODU = " + QString::number(kod)).toDouble();
    ASSERT_EQ(satir(hareket).at("ARACDURUM").toString(), "O");
    const double toplam = satir(hareket).at("TOPLAMUCRET").toDouble();

    AcilacakYediEminKodu = kod;
    kartAc();
    AcilacakYediEminKodu = -1;
    db::DataSet& ds = D_Genel->YediEmin_Ds;
    ASSERT_FALSE(ds.isEmpty());
    for (const char* ad : YediEminParaAlanlari)
        EXPECT_FALSE(kontrol(ad)->isEnabled()) << ad;
    EXPECT_TRUE(kontrol("CIKISACIKLAMA")->isEnabled());

    // A note may change; the fee may not.
    ds.edit();
    yaz(ds, "CIKISACIKLAMA", "Sahibine teslim");
    ds.post();
    ds.edit();
    yaz(ds, "EKUCRET", 50.0);
    const int once = cevaplar.count();
    try {
        ds.post();
    } catch (const ui::SilentAbort&) {
    }
    ASSERT_EQ(cevaplar.count(), once + 1);
    EXPECT_EQ(cevaplar.last().text, QStringLiteral("Çıkışı yapılmış aracın ücret bilgileri değiştirilemez !"));
    ds.cancel();
    EXPECT_EQ(deger("SELECT CIKISACIKLAMA FROM YEDIEMIN").toString(), "Sahibine teslim");
    EXPECT_EQ(deger("SELECT EKUCRET FROM YEDIEMIN").toDouble(), 20.0);
    EXPECT_NEAR(deger("SELECT ALACAK FROM HESAP").toDouble(), 70.0, 1e-6);
    EXPECT_EQ(satir(hareket).at("TOPLAMUCRET").toDouble(), toplam);
}

} // namespace
