// Exits one after another: the screen's movement dataset and its statements
// are kept by the data module between screens, the tariffs are read once per
// opening. What one screen read must never reach the next one.
#include "tests/records/payment/OdemeFixture.h"

class OdemeArdisikTest : public OdemeFixture {};

// A second screen opened while the first is still open (a nested flow) gets
// a row of its own: completing it leaves the first screen on its vehicle,
// and each exit is written to its own movement.
TEST_F(OdemeArdisikTest, TwoScreensOpenAtOnceEachWriteTheirOwnRow) {
    const QString p1 = QStringLiteral("34 EK 1"), p2 = QStringLiteral("34 EK 2");
    const double k1 = arac(p1, {}, 5);
    const double k2 = arac(p2, {}, 6);
    TK_OdemeF& ilk = ac(p1);

    ASSERT_TRUE(f->HrkLocate(QStringLiteral("PLAKA"), p2));
    {
        TK_OdemeF ikinci(f.get());
        ikinci.FormShow();
        EXPECT_EQ(ikinci.LabelPlaka->text(), p2);
        ikinci.MvWinButton1Click();
        EXPECT_EQ(ikinci.result(), QDialog::Accepted);
    }
    EXPECT_EQ(ilk.HareketIslemDS.fieldByName(QStringLiteral("PLAKA")).asString(), p1);
    ilk.MvWinButton1Click();
    EXPECT_EQ(ilk.result(), QDialog::Accepted);
    EXPECT_TRUE(cevaplar.records().empty()) << cevaplar.last().text.toStdString();

    karsilastir(satir(k1), {{"ARACDURUM", QStringLiteral("O")}, {"TOPLAMUCRET", 5.0}, {"ODENEN", 5.0}});
    karsilastir(satir(k2), {{"ARACDURUM", QStringLiteral("O")}, {"TOPLAMUCRET", 8.0}, {"ODENEN", 8.0}});
}

// A tariff changed at another workstation between two exits prices the
// next one, its duration mode included: no screen carries the tariffs it
// read over to the next.
TEST_F(OdemeArdisikTest, ATariffChangedBetweenTwoExitsPricesTheNext) {
    struct Adim {
        const char* ad;
        const char* degisiklik;   // run before the exit; null: none
        QString ucret, sure;
        double toplam;
    };
    const Adim adimlar[] = {
        {"as set up", nullptr, QStringLiteral("5,00"), QStringLiteral("2 Saat 0 Dk"), 5.0},
        {"new price", "UPDATE AYARUCRET SET UCRET1=12 WHERE BLUCRKODU=5", QStringLiteral("12,00"),
         QStringLiteral("2 Saat 0 Dk"), 12.0},
        // Calendar days: the same date owes no day.
        {"calendar days", "UPDATE AYARUCRET SET SURE_HESABINI_SAATSIZYAP=1 WHERE BLUCRKODU=5",
         QStringLiteral("0,00"), QStringLiteral("0 Gün"), 0.0},
    };
    int n = 0;
    for (const Adim& a : adimlar) {
        SCOPED_TRACE(a.ad);
        const QString plaka = QStringLiteral("34 TD %1").arg(++n);
        const double kod = arac(plaka);
        if (a.degisiklik)
            calistir(QString::fromLatin1(a.degisiklik));
        TK_OdemeF& e = ac(plaka);
        EXPECT_EQ(e.LCDUcret->Metin(), a.ucret);
        EXPECT_EQ(e.LabelSure->text(), a.sure);
        e.MvWinButton1Click();
        karsilastir(satir(kod), {{"ARACDURUM", QStringLiteral("O")}, {"TOPLAMUCRET", a.toplam}});
    }
}
