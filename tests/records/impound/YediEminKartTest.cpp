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

} // namespace
