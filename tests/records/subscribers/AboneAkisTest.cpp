// Subscribers through the real main window and vehicle engine: one made on
// the card with a further vehicle enters and leaves by typed plate; an
// expired one gets the warning, whose subscriber exit is written only once
// the subscription is valid again, and then to the movement the warning
// was opened for.
#include "components/BiDiDBNavigator.h"
#include "components/MvDBCustomEdit.h"
#include "records/KayitFormlariU.h"
#include "records/subscribers/AboneUyariU.h"
#include "records/payment/K_OdemeU.h"
#include "records/subscribers/K_AboneU.h"
#include "components/MvNotify.h"
#include "tests/mainwindow/AracAkisFixture.h"
#include "tests/support/Bekle.h"

#include <QAction>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QUdpSocket>

namespace {

using N = TBiDiDBNavigator;

// Runs Islem once the window Pencere points at is up (a window opened by
// the vehicle engine after its own nested work).
template <class T>
void acilinca(T*& Pencere, std::function<void(T&)> Islem) {
    // Polls every 5 ms until the window is visible, then runs the action once.
    auto* t = new QTimer;
    t->setInterval(5);
    // Pencere is captured by reference, so the poll sees the pointer once the engine sets it; it
    // must outlive the timer.
    QObject::connect(t, &QTimer::timeout, [t, &Pencere, Islem] {
        if (!Pencere || !Pencere->isVisible())
            return;
        // The timer stops and is released before the action runs, so it cannot fire again while
        // the action's clicks run nested event loops.
        t->stop();
        t->deleteLater();
        Islem(*Pencere);
    });
    t->start();
}

class AboneAkisTest : public AracAkisFixture {
protected:
    void SetUp() override {
        // The base setup runs first because it creates the main window that the record forms are
        // bound to.
        AracAkisFixture::SetUp();
        KayitFormlariniBagla(*f);
    }

    // Inserts an active subscriber who may park every day (PARKGIRISI 3), with the given end date.
    void abone(double kod, const QString& plaka, const QDate& bitis) {
        satirEkle(QStringLiteral("ABONE"), {{"BLABONEKODU", kod},
                                            {"ADI", QStringLiteral("Ayşe")},
                                            {"SOYADI", QStringLiteral("Yılmaz")},
                                            {"ISYERIADI", QStringLiteral("Işık Ltd")},
                                            {"PLAKA", plaka},
                                            {"AKTIF", QStringLiteral("1")},
                                            {"PARKGIRISI", 3},
                                            {"ABONELIKBITIS", bitis}});
    }

    // The state letter of one movement row, looked up by its code.
    QString durum(double kod) {
        return deger(QStringLiteral("SELECT ARACDURUM FROM HAREKET WHERE BLHRKKODU=:K"), {{"K", kod}}).toString();
    }
};

TEST_F(AboneAkisTest, SubscriberMadeOnTheCardEntersAndLeavesWithItsFurtherVehicle) {
    bool dolduruldu = false;
    // A zero-delay timer runs once the menu action below has opened the modal card, so the card is
    // filled from inside its own event loop.
    QTimer::singleShot(0, [&] {
        TK_AboneF* k = K_AboneF;
        ASSERT_NE(k, nullptr);
        k->BiDiDBNavigator1->BtnClick(N::nbInsert);
        k->DBEditADI->setText(QStringLiteral("Ayşe"));
        k->DBEditSOYADI->setText(QStringLiteral("Yılmaz"));
        k->DBEditPLAKA->setFocus();
        // The plate is typed in lower case; the stored row must show it in upper case.
        QTest::keyClicks(k->DBEditPLAKA, QStringLiteral("34 ab 12"));
        k->DBDateABONELIKBITIS->setDate(QDate(2024, 6, 30));
        k->BiDiDBNavigator1->BtnClick(N::nbPost);
        // After posting, the dataset must have left edit mode; otherwise the messages shown are
        // printed.
        ASSERT_FALSE(dm->Abone_Ds.editing()) << kutular().join('|').toStdString();

        k->PageControl1->setCurrentWidget(k->TabAraclar);
        k->BiDiDBNavigator2->BtnClick(N::nbInsert);
        k->DBEditSOFOR->setText(QStringLiteral("Mehmet Demir"));
        k->DBEditAracPLAKA->setFocus();
        QTest::keyClicks(k->DBEditAracPLAKA, QStringLiteral("06 xy 34"));
        // The card's main navigator posts here, and the vehicle dataset must still leave edit
        // mode, as the next check requires.
        k->BiDiDBNavigator1->BtnClick(N::nbPost);
        EXPECT_FALSE(dm->Arac_Ds.editing());
        dolduruldu = true;
        // Closing the card ends its modal loop, so the trigger below returns.
        k->reject();
    });
    f->MenuOgesi(QStringLiteral("YeniKursiyer1"))->trigger();
    // An ASSERT inside the lambda returns only from the lambda, so this flag proves the filling
    // ran to the end.
    ASSERT_TRUE(dolduruldu);
    EXPECT_EQ(K_AboneF, nullptr);

    const auto aboneler = satirlar(QStringLiteral("SELECT BLABONEKODU, PLAKA, AKTIF, ABONELIKBITIS FROM ABONE"));
    ASSERT_EQ(aboneler.size(), 1u);
    EXPECT_EQ(aboneler[0].at("PLAKA").toString(), QStringLiteral("34 AB 12"));
    EXPECT_EQ(aboneler[0].at("AKTIF").toString(), QStringLiteral("1"));
    const auto araclar = satirlar(QStringLiteral("SELECT BLABONEKODU, PLAKA, SOFOR FROM ARAC"));
    ASSERT_EQ(araclar.size(), 1u);
    EXPECT_EQ(araclar[0].at("PLAKA").toString(), QStringLiteral("06 XY 34"));
    // The further vehicle is linked to the subscriber's code.
    EXPECT_EQ(araclar[0].at("BLABONEKODU").toDouble(), aboneler[0].at("BLABONEKODU").toDouble());

    // The first reading of the further vehicle's plate is an entry, and the labels show its
    // driver's name split into first and last name.
    plakaGir(QStringLiteral("06 xy 34"));
    auto h = hareketler(QStringLiteral("06 XY 34"));
    ASSERT_EQ(h.size(), 1u);
    EXPECT_EQ(h[0]["ARACDURUM"].toString(), QStringLiteral("I"));
    EXPECT_EQ(f->LabelAdi->text(), QStringLiteral("Mehmet"));
    EXPECT_EQ(f->LabelSoyadi->text(), QStringLiteral("Demir"));

    // Zeroed before the same plate is read again; that second reading must turn the inside
    // movement into an exit.
    GirisBeklemeSayaci = 0;
    plakaGir(QStringLiteral("06 XY 34"));
    h = hareketler(QStringLiteral("06 XY 34"));
    ASSERT_EQ(h.size(), 1u);
    EXPECT_EQ(h[0]["ARACDURUM"].toString(), QStringLiteral("O"));
    // A subscriber exit records payment type -1, with no fee.
    EXPECT_EQ(h[0]["ODEMETURU"].toInt(), -1);
}

TEST_F(AboneAkisTest, ExpiredSubscriberExitWaitsForTheExtensionAndWritesItsOwnMovement) {
    // The subscription ended on 10 May, before the stay on 17 May, so the exit raises the warning.
    abone(1, QStringLiteral("34 EX 100"), QDate(2024, 5, 10));
    bariyer(QStringLiteral("CIKISBARIYER"), QStringLiteral("True"));
    // A text-mode receipt for subscriber exits.
    istasyon(QStringLiteral("MAKBUZYAZABONE"), QStringLiteral("True"));
    istasyon(QStringLiteral("MAKBUZYAZTIP"), QStringLiteral("1"));
    istasyon(QStringLiteral("MAKBUZYAZICI"), QStringLiteral("MAKBUZ"));
    // The receipt template prints the plate and the exit user; the spooled bytes later show these
    // as "34 EX 100" and "SYSDBA".
    const QString sablon = dm.home.file(QStringLiteral("makbuz.txt"));
    QFile sablonDosyasi(sablon);
    ASSERT_TRUE(sablonDosyasi.open(QIODevice::WriteOnly));
    sablonDosyasi.write("[PLAKA] [CIKAN]\r\n");
    sablonDosyasi.close();
    istasyon(QStringLiteral("MAKBUZTASARIM"), sablon);
    const double kendi = iceridekiArac(QStringLiteral("34 EX 100"), an(2024, 5, 17, 8, 0));
    // A second vehicle inside, which the movement dataset is later moved to, to prove the exit
    // still goes to the first vehicle.
    const double baska = iceridekiArac(QStringLiteral("35 ZZ 99"), an(2024, 5, 17, 8, 30));

    QString uyari, baslik;
    double acildigiHareket = 0;
    // Registered before the plate is read; the warning opens inside plakaGir's nested work.
    acilinca<TAboneUyariF>(AboneUyariF, [&](TAboneUyariF& w) {
        TAboneUyariF* u = &w;
        uyari = u->Label1->text();
        baslik = u->windowTitle();
        // The movement the warning was opened for, checked after the flow against the vehicle's
        // own code.
        acildigiHareket = u->HareketKodu();

        // Still expired: told so, nothing written, the warning stays.
        u->Button2->click();
        EXPECT_EQ(kutular().last(), QStringLiteral("Abonelik süresi bitmiş"));
        EXPECT_EQ(durum(kendi), QStringLiteral("I"));
        EXPECT_TRUE(u->isVisible());

        // The card was extended meanwhile, and the movement dataset moved
        // on to another vehicle while messages were shown.
        calistir(QStringLiteral("UPDATE ABONE SET ABONELIKBITIS='2024-06-30' WHERE BLABONEKODU=1"));
        f->HareketSorgula(QStringLiteral("PLAKA"), QStringLiteral("35 ZZ 99"));
        // The subscription is now valid, so this click writes the exit and closes the warning.
        u->Button2->click();
    });
    plakaGir(QStringLiteral("34 EX 100"));

    EXPECT_EQ(uyari, QStringLiteral("Bu abonenin abonelik süresi dolmuş."));
    EXPECT_EQ(baslik, QStringLiteral("Uyarı"));
    // The warning was opened for the expired vehicle's own movement, not the other vehicle's.
    EXPECT_EQ(acildigiHareket, kendi);
    EXPECT_EQ(AboneUyariF, nullptr);
    const auto h = hareketler(QStringLiteral("34 EX 100"));
    ASSERT_EQ(h.size(), 1u);
    EXPECT_EQ(h[0].at("ARACDURUM").toString(), QStringLiteral("O"));
    EXPECT_EQ(h[0].at("ODEMETURU").toInt(), -1);
    EXPECT_EQ(h[0].at("CIKISTARIHI").toDate(), QDate(2024, 5, 17));
    // The other vehicle, where the dataset last pointed, is still inside.
    EXPECT_EQ(durum(baska), QStringLiteral("I"));
    EXPECT_TRUE(f->EditPlaka->text().isEmpty());
    // 44 days from 17 May to the new end of 30 June: 14 days left in May plus 30 in June.
    EXPECT_EQ(f->LabelKalan->text(), QStringLiteral("44 Gün"));
    // The exit relay was pulsed and the receipt printed, once.
    EXPECT_EQ(paralelDegerleri(), std::vector<int>{2});
    ASSERT_EQ(spoolDosyalari().size(), 1u);
    EXPECT_EQ(spoolBaytlari(spoolDosyalari()[0]), "34 EX 100 SYSDBA\r\n");
}

// A subscriber who may not park today, or whose subscription ended, leaves
// through the payment screen and pays the tariff's fee, as the entry told
// them; a valid one leaves as a subscriber.
TEST_F(AboneAkisTest, ExcludedAndExpiredSubscribersPayTheTariffsFee) {
    // Tariff 5 charges 5 for stays up to 24 hours, so each two-hour stay below costs 5.
    tarife(5, QStringLiteral("Otomobil"), {{"BITIS1", 24.0}, {"UCRET1", 5.0}, {"GUNLUK", 30.0}});
    struct Durum {
        const char* ad;
        QDate bugun;            // the exit day (entry 08:00, exit 10:00)
        QDate bitis;            // end of the subscription
        int parkGirisi;         // 0 no Saturday, 1 no Sunday, 2 neither, 3 every day
        bool uyari;             // the expired-subscription warning comes first
        bool odemeEkrani;       // the payment screen completes the exit
        QVariant toplam, odenen;
        int odemeTuru;
    };
    // 18 May 2024 is a Saturday, 19 May a Sunday and 17 May a Friday, so the day and PARKGIRISI
    // pair decide each case.
    const Durum durumlar[] = {
        {"Saturday excluded", QDate(2024, 5, 18), QDate(2024, 6, 30), 0, false, true, 5.0, 5.0, 0},
        {"Sunday excluded", QDate(2024, 5, 19), QDate(2024, 6, 30), 1, false, true, 5.0, 5.0, 0},
        {"weekend excluded, on a Saturday", QDate(2024, 5, 18), QDate(2024, 6, 30), 2, false, true, 5.0, 5.0, 0},
        {"expired, normal exit from the warning", QDate(2024, 5, 17), QDate(2024, 5, 10), 3, true, true, 5.0, 5.0,
         0},
        {"valid on a Saturday it may park", QDate(2024, 5, 18), QDate(2024, 6, 30), 1, false, false, QVariant(),
         QVariant(), -1},
    };
    int n = 0;
    for (const Durum& d : durumlar) {
        SCOPED_TRACE(d.ad);
        // Each case has its own plate and subscriber code, "34 HS 10" with code 20 onwards, so
        // rows from earlier cases do not match.
        const QString plaka = QStringLiteral("34 HS %1").arg(10 + n);
        satirEkle(QStringLiteral("ABONE"), {{"BLABONEKODU", 20.0 + n},
                                            {"ADI", QStringLiteral("Ayşe")},
                                            {"SOYADI", QStringLiteral("Yılmaz")},
                                            {"PLAKA", plaka},
                                            {"AKTIF", QStringLiteral("1")},
                                            {"PARKGIRISI", d.parkGirisi},
                                            {"ABONELIKBITIS", d.bitis}});
        ++n;
        // The clock is set to 10:00 on the exit day, and the entry is stored at 08:00 on the same
        // day.
        saatiKur(QDateTime(d.bugun, QTime(10, 0)));
        const double kod = iceridekiArac(plaka, QDateTime(d.bugun, QTime(8, 0)));
        bool uyariGoruldu = false, ekranGoruldu = false;
        double gosterilen = -1;
        // Button3 leaves the warning by the normal exit, which must lead on to the payment screen.
        if (d.uyari)
            acilinca<TAboneUyariF>(AboneUyariF, [&](TAboneUyariF& w) {
                uyariGoruldu = true;
                w.Button3->click();
            });
        if (d.odemeEkrani)
            acilinca<TK_OdemeF>(K_OdemeF, [&](TK_OdemeF& e) {
                ekranGoruldu = true;
                // Reads the fee the screen shows, then completes the payment with its confirm
                // button.
                gosterilen = e.RxCalcEdit1->Value();
                e.MvWinButton1Click();
            });
        GirisBeklemeSayaci = 0;
        // Selects tariff 5, defined above; the exit fee is computed from it.
        ASSERT_TRUE(f->UcretTuruSec(5));
        plakaGir(plaka);
        EXPECT_EQ(uyariGoruldu, d.uyari);
        EXPECT_EQ(ekranGoruldu, d.odemeEkrani) << kutular().join('|').toStdString();
        // The fee is the subscriber's tariff's fee for the stay (never 0),
        // as shown on the payment screen and written.
        const double ucret = d.odemeEkrani ? gosterilen : 0.0;
        if (d.odemeEkrani) {
            EXPECT_GT(gosterilen, 0.0);
        }
        const auto h = hareketler(plaka);
        ASSERT_EQ(h.size(), 1u);
        // The exit updates the entry's own movement row; no new row is added.
        EXPECT_EQ(h[0].at("BLHRKKODU").toDouble(), kod);
        EXPECT_EQ(h[0].at("ARACDURUM").toString(), QStringLiteral("O"));
        EXPECT_DOUBLE_EQ(h[0].at("TOPLAMUCRET").toDouble(), ucret);
        EXPECT_DOUBLE_EQ(h[0].at("ODENEN").toDouble(), ucret);
        EXPECT_EQ(h[0].at("ODEMETURU").toInt(), d.odemeTuru);
    }
}

TEST_F(AboneAkisTest, WarningOpensTheCardOfAFurtherVehicleAndClosingLeavesItInside) {
    abone(5, QStringLiteral("34 AN 55"), QDate(2024, 5, 1));
    // A further vehicle of subscriber 5, whose subscription ended on 1 May, so reading it raises
    // the warning.
    satirEkle(QStringLiteral("ARAC"), {{"BLARACKODU", 1.0}, {"BLABONEKODU", 5.0}, {"PLAKA", QStringLiteral("34 DG 66")}});
    const double kod = iceridekiArac(QStringLiteral("34 DG 66"), an(2024, 5, 17, 9, 0));

    double kartKodu = 0;
    acilinca<TAboneUyariF>(AboneUyariF, [&](TAboneUyariF& w) {
        TAboneUyariF* u = &w;
        // The card poll is started before Button1 is clicked, because the card opens modally
        // inside that click.
        acilinca<TK_AboneF>(K_AboneF, [&](TK_AboneF& k) {
            // The card is positioned on the owning subscriber, code 5, not on the vehicle.
            kartKodu = dm->Abone_Ds.fieldByName(QStringLiteral("BLABONEKODU")).asFloat();
            k.reject();
        });
        u->Button1->click();
        // Button4 closes the warning without an exit, so the movement stays inside.
        u->Button4->click();
    });
    plakaGir(QStringLiteral("34 DG 66"));
    EXPECT_EQ(kartKodu, 5.0);
    EXPECT_EQ(durum(kod), QStringLiteral("I"));
}

TEST_F(AboneAkisTest, WarningForAPlateWithoutACardSaysSo) {
    f->EditPlaka->setText(QStringLiteral("99 yok 1"));
    // A bare warning with no movement; the typed plate matches no subscriber, so Button1 shows a
    // message and opens no card.
    TAboneUyariF bos;
    bos.Button1Click();
    EXPECT_EQ(kutular().last(), QStringLiteral("Abone kartı bulunamadı"));
    EXPECT_EQ(K_AboneF, nullptr);
}

// The card's keys step through the subscribers and insert, post and cancel
// wherever the focus is on the card.
TEST_F(AboneAkisTest, TheCardsKeysMoveAndEditTheSubscriber) {
    for (double kod : {1.0, 2.0, 3.0})
        abone(kod, QStringLiteral("34 AK %1").arg(kod), QDate(2024, 6, 30));
    // The dataset starts on subscriber 1 before the card opens, so the key steps are traced from a
    // known record.
    dm->Abone_Ds.open();
    ASSERT_TRUE(dm->Abone_Ds.locate(QStringLiteral("BLABONEKODU"), 1.0));
    std::vector<double> kodlar;
    bool eklemede = false, iptalEdildi = false;
    acilinca<TK_AboneF>(K_AboneF, [&](TK_AboneF& k) {
        k.activateWindow();
        QApplication::setActiveWindow(&k);
        k.DBEditADI->setFocus();
        QWindow* w = k.windowHandle();
        // Sends a press and a release to the card's window, then records the current subscriber
        // code.
        auto tus = [&](int t, Qt::KeyboardModifiers m) {
            qt_handleKeyEvent(w, QEvent::KeyPress, t, m);
            qt_handleKeyEvent(w, QEvent::KeyRelease, t, m);
            kodlar.push_back(dm->Abone_Ds.fieldByName(QStringLiteral("BLABONEKODU")).asFloat());
        };
        // From 1 the four keys move to 2, 3, 2 and then 1, which is the list checked after the
        // card closes.
        tus(Qt::Key_PageDown, Qt::NoModifier);
        tus(Qt::Key_PageDown, Qt::ControlModifier);
        tus(Qt::Key_PageUp, Qt::NoModifier);
        tus(Qt::Key_PageUp, Qt::ControlModifier);
        // Ctrl+F2 must put the dataset in insert mode, and F3 must cancel it back to browse; the
        // count of 3 below shows nothing was posted.
        qt_handleKeyEvent(w, QEvent::KeyPress, Qt::Key_F2, Qt::ControlModifier);
        eklemede = dm->Abone_Ds.state() == db::DataSetState::Insert;
        qt_handleKeyEvent(w, QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier);
        iptalEdildi = dm->Abone_Ds.state() == db::DataSetState::Browse;
        k.reject();
    });
    // Opens the card modally; the poll above drives it and closes it.
    f->FormAc(QStringLiteral("TK_AboneF"));
    EXPECT_EQ(kodlar, (std::vector<double>{2, 3, 2, 1}));
    EXPECT_TRUE(eklemede);
    EXPECT_TRUE(iptalEdildi);
    EXPECT_EQ(deger(QStringLiteral("SELECT COUNT(*) FROM ABONE"), {}).toInt(), 3);
}

} // namespace

// Enrolment on the real subscriber card: a card the reader sends while the
// cursor is in one of its card number fields goes into that field, and
// nothing else happens (no entry, no barrier, no notification); with the
// cursor anywhere else the same card is an entry again.
TEST_F(AboneAkisTest, ACardReadWhileACardNumberFieldHasTheFocusFillsThatFieldOnly) {
    abone(1, QStringLiteral("34 KRT 01"), QDate(2024, 6, 30));
    satirEkle(QStringLiteral("ARAC"), {{"BLARACKODU", 1.0},
                                       {"BLABONEKODU", 1.0},
                                       {"PLAKA", QStringLiteral("34 KRT 02")},
                                       {"SOFOR", QStringLiteral("Mehmet Demir")}});
    int girisBariyeri = 0;
    // Counts entry barrier commands instead of driving a device.
    f->Cihazlar.GirisBariyerKomutu = [&](int) { ++girisBariyeri; };
    // Binding to port 0 gets a free local port; the socket is closed so the reader can bind that
    // port itself.
    QUdpSocket s;
    ASSERT_TRUE(s.bind(QHostAddress::LocalHost, 0));
    const quint16 port = s.localPort();
    s.close();
    istasyon(QStringLiteral("OZELOKUYUCUKULLAN"), QStringLiteral("True"));
    istasyon(QStringLiteral("OZELOKUYUCUPORT"), QString::number(port));
    istasyon(QStringLiteral("OZELOKUYUCUDINLEMEADRESI"), QStringLiteral("127.0.0.1"));
    // The entry id matches the CIHAZID sent in each datagram.
    istasyon(QStringLiteral("OZELOKUYUGIRISID"), QStringLiteral("10.0.0.5"));
    ASSERT_TRUE(f->OzelOkuyucuAc());
    QUdpSocket ajan;
    ASSERT_TRUE(ajan.bind(QHostAddress::LocalHost, 0));
    auto okut = [&](const QByteArray& kart) {
        ajan.writeDatagram("CIHAZID=10.0.0.5;KARTID=" + kart, QHostAddress::LocalHost, port);
    };
    // Shown and still-queued notifications, so a pending one also counts.
    auto bildirimSayisi = [&] { return f->MvNotify1->GosterilenSayisi() + f->MvNotify1->KuyrukUzunlugu(); };

    // Member pointers to a field and its tab, so one loop covers both the subscriber's and the
    // vehicle's card number.
    struct Alan {
        const char* ad;
        TMvDBCustomEdit* TK_AboneF::*edit;
        QWidget* TK_AboneF::*sayfa;
        QByteArray kart;
    };
    const Alan alanlar[] = {
        {"the subscriber's card number", &TK_AboneF::DBEditAboneKartNo, &TK_AboneF::TabAbone, "12345678"},
        {"the further vehicle's card number", &TK_AboneF::DBEditAboneKartNoArac, &TK_AboneF::TabAraclar,
         "87654321"},
    };
    bool bitti = false;
    QTimer::singleShot(0, [&] {
        TK_AboneF* k = K_AboneF;
        ASSERT_NE(k, nullptr);
        // The card closes also when a check below gives up.
        auto kapat = qScopeGuard([&] {
            if (dm->Abone_Ds.editing())
                dm->Abone_Ds.cancel();
            if (dm->Arac_Ds.editing())
                dm->Arac_Ds.cancel();
            k->reject();
        });
        for (const Alan& a : alanlar) {
            SCOPED_TRACE(a.ad);
            k->PageControl1->setCurrentWidget(k->*a.sayfa);
            TMvDBCustomEdit* edit = k->*a.edit;
            edit->setFocus();
            ASSERT_EQ(k->focusWidget(), edit);
            okut(a.kart);
            // Waits up to 10 seconds for the datagram to reach the focused field.
            ASSERT_TRUE(testsupport::bekle([&] { return edit->text() == QString::fromLatin1(a.kart); }, 10000))
                << "the field shows \"" << edit->text().toStdString() << "\"";
            // A little longer: nothing else follows the reading.
            testsupport::bekle([] { return false; }, 200);
            EXPECT_EQ(hareketSayisi(), 0);
            EXPECT_EQ(girisBariyeri, 0);
            EXPECT_EQ(bildirimSayisi(), 0);
            // The subscriber is posted; for the vehicle field the vehicle navigator also posts the
            // vehicle row.
            k->BiDiDBNavigator1->BtnClick(N::nbPost);
            if (a.edit == &TK_AboneF::DBEditAboneKartNoArac)
                k->BiDiDBNavigator2->BtnClick(N::nbPost);
        }
        EXPECT_FALSE(dm->Abone_Ds.editing()) << kutular().join('|').toStdString();
        EXPECT_FALSE(dm->Arac_Ds.editing()) << kutular().join('|').toStdString();

        // With the cursor on the plate the card is the vehicle's entry.
        k->PageControl1->setCurrentWidget(k->TabAbone);
        k->DBEditPLAKA->setFocus();
        okut("87654321");
        // The same card read with focus on the plate gives one movement and one barrier command.
        EXPECT_TRUE(testsupport::bekle([&] { return hareketSayisi() == 1; }, 10000));
        EXPECT_EQ(girisBariyeri, 1);
        bitti = true;
    });
    // Opens the card; the zero-delay lambda above runs inside its modal loop.
    f->MenuOgesi(QStringLiteral("YeniKursiyer1"))->trigger();
    ASSERT_TRUE(bitti);
    // Both card numbers read into the fields were stored on their rows.
    EXPECT_EQ(deger(QStringLiteral("SELECT KARTNO FROM ABONE WHERE BLABONEKODU=1")).toString(), "12345678");
    EXPECT_EQ(deger(QStringLiteral("SELECT KARTNO FROM ARAC WHERE BLARACKODU=1")).toString(), "87654321");
    // The entry belongs to the further vehicle whose card number was read.
    const auto h = hareketler(QStringLiteral("34 KRT 02"));
    ASSERT_EQ(h.size(), 1u);
    EXPECT_EQ(h[0].at("ARACDURUM").toString(), QStringLiteral("I"));
}
