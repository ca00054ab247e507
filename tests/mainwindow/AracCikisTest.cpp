// Exit of a vehicle inside through the real main window and payment screen:
// the fee of the tariff, the payment written, the receipt, the exit relay
// and the occupancy count.
#include "tests/mainwindow/AracAkisFixture.h"

#include "records/payment/K_OdemeU.h"

#include <QLabel>

class AracCikisTest : public AracAkisFixture {
protected:
    // Stay from 9:30 to 13:00 is 3.5 hours, over two and within five, so it costs 18. The receipt
    // goes in text mode to printer MAKBUZ, whose spool jobs are named MAKBUZ-000001.prn and
    // onward.
    void SetUp() override {
        AracAkisFixture::SetUp();
        // Two hours for 10, up to five for 18, then 30.
        tarife(9, QStringLiteral("Saatlik"),
               {{"BITIS1", 2.0}, {"UCRET1", 10.0}, {"BITIS2", 5.0}, {"UCRET2", 18.0}, {"GUNLUK", 30.0}});
        ayar(QStringLiteral("KAPASITE"), 20);
        bariyer(QStringLiteral("CIKISBARIYER"), QStringLiteral("True"));
        istasyon(QStringLiteral("MAKBUZYAZ"), QStringLiteral("True"));
        istasyon(QStringLiteral("MAKBUZYAZTIP"), QStringLiteral("1"));
        istasyon(QStringLiteral("MAKBUZYAZICI"), QStringLiteral("MAKBUZ"));
        const QString yol = dm.home.file(QStringLiteral("makbuz.txt"));
        // The template file closes when SetUp returns, so its bytes are on disk before any exit
        // reads it.
        QFile f(yol);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[PLAKA] [TOPLAMUCRET] [ODENEN] [CIKAN]\r\n");
        istasyon(QStringLiteral("MAKBUZTASARIM"), yol);
    }

    // Presses Enter on the plate; the operator then answers the payment
    // screen with `islem` as soon as it shows.
    void odemeIle(const QString& plaka, std::function<void(TK_OdemeF&)> islem) {
        // The zero timer runs inside the event loop the modal payment screen opens during
        // plakaGir, so islem acts on the open screen; if no screen is open when it fires, nothing
        // is done and goruldu stays false.
        bool goruldu = false;
        QTimer::singleShot(0, [&] {
            if (K_OdemeF) {
                goruldu = true;
                islem(*K_OdemeF);
            }
        });
        plakaGir(plaka);
        EXPECT_TRUE(goruldu);
    }
};

// Occupancy is read before and after: the exit drops it from 2 to 1, the receipt fills plate, fee,
// paid amount and operator, and the exit relay writes 2 to the port.
TEST_F(AracCikisTest, PaidExitStoresTheFeePrintsTheReceiptAndFreesAPlace) {
    saatiKur(an(2024, 5, 17, 13, 0));
    iceridekiArac(QStringLiteral("34 ABC 12"), an(2024, 5, 17, 9, 30), {{"UCR_TURU", 9.0}});
    iceridekiArac(QStringLiteral("06 XY 123"), an(2024, 5, 17, 9, 0), {{"UCR_TURU", 9.0}});
    f->DolulukGuncelle();
    ASSERT_EQ(f->sLabelFX1->text(), "2 / 20");

    odemeIle(QStringLiteral("34 ABC 12"), [](TK_OdemeF& e) { e.MvWinButton1Click(); });

    auto r = hareketler(QStringLiteral("34 ABC 12")).at(0);
    EXPECT_EQ(r["ARACDURUM"].toString(), "O") << kutular().join('|').toStdString();
    EXPECT_EQ(r["CIKISTARIHI"].toDate(), QDate(2024, 5, 17));
    EXPECT_EQ(r["CIKISSAATI"].toTime(), QTime(13, 0));
    EXPECT_DOUBLE_EQ(r["TOPLAMUCRET"].toDouble(), 18.0);  // 3.5 hours
    EXPECT_DOUBLE_EQ(r["ODENEN"].toDouble(), 18.0);
    EXPECT_EQ(r["ODEMETURU"].toInt(), 0);
    EXPECT_EQ(r["CIKAN"].toString(), "SYSDBA");
    EXPECT_EQ(f->sLabelFX1->text(), "1 / 20");
    ASSERT_EQ(spoolDosyalari(), QStringList{QStringLiteral("MAKBUZ-000001.prn")});
    EXPECT_EQ(spoolBaytlari(spoolDosyalari()[0]), "34 ABC 12 18 18 SYSDBA\r\n");
    EXPECT_EQ(paralelDegerleri(), std::vector<int>{2});
    // The other vehicle is untouched.
    EXPECT_EQ(hareketler(QStringLiteral("06 XY 123")).at(0)["ARACDURUM"].toString(), "I");
}

// The whitelist line starts with one asterisk; a cancelled payment keeps it as it is, and a paid
// exit adds a second one.
TEST_F(AracCikisTest, CancelledPaymentKeepsTheVehicleInsideAndItsWhitelistPass) {
    QFile liste(QDir(dm.home.path()).filePath(QStringLiteral("plakalar.txt")));
    ASSERT_TRUE(liste.open(QIODevice::WriteOnly));
    liste.write("*34 ABC 12\r\n");
    liste.close();
    f->PlakaListesiYukle();
    iceridekiArac(QStringLiteral("34 ABC 12"), an(2024, 5, 17, 9, 30), {{"UCR_TURU", 9.0}});

    odemeIle(QStringLiteral("34 ABC 12"), [](TK_OdemeF& e) { e.reject(); });

    auto r = hareketler(QStringLiteral("34 ABC 12")).at(0);
    EXPECT_EQ(r["ARACDURUM"].toString(), "I");
    EXPECT_TRUE(r["CIKISTARIHI"].isNull());
    EXPECT_TRUE(spoolDosyalari().isEmpty());
    EXPECT_TRUE(paralelDegerleri().empty());
    ASSERT_TRUE(liste.open(QIODevice::ReadOnly));
    EXPECT_EQ(liste.readAll(), "*34 ABC 12\r\n");
    liste.close();

    // Paid the second time: the pass is used up.
    GirisBeklemeSayaci = 0;
    // The second attempt pays; the waiting count was cleared just before, so the first attempt
    // cannot hold it back.
    odemeIle(QStringLiteral("34 ABC 12"), [](TK_OdemeF& e) { e.MvWinButton1Click(); });
    EXPECT_EQ(hareketler(QStringLiteral("34 ABC 12")).at(0)["ARACDURUM"].toString(), "O");
    ASSERT_TRUE(liste.open(QIODevice::ReadOnly));
    EXPECT_EQ(liste.readAll(), "**34 ABC 12\r\n");
}
