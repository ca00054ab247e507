// The main window's outside equipment against devices played by the test:
// the barrier and loop controller and both LED displays on pseudo-terminal
// pairs, the plate-recognition box on a UDP socket on loopback, the relays
// on the parallel port's recording stand-in, the screens on the offscreen
// platform's one monitor; entries go through the engine to a real database.
#include "lanes/BariyerRoleU.h"
#include "lanes/D_MetcomU.h"
#include "lanes/F_KapasiteU.h"
#include "lanes/F_MusteriBilgiU.h"
#include "lanes/PtsBaglantiU.h"
#include "platform/devices/SeriPort.h"
#include "tests/mainwindow/AracAkisFixture.h"
#include "tests/support/Bekle.h"
#include "tests/support/PtyCifti.h"

#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUdpSocket>

#include <memory>
#include <random>
#include <utility>
#include <vector>

using testsupport::PtyCifti;

namespace {

// The controller's and the displays' frames, as the devices expect them.
QByteArray bariyerCercevesi(const char* no) { return QByteArray("\x02") + 'B' + no + '\x03'; }
// A loop event frame is STX, 'L', one digit character, then ETX.
QByteArray dongu(char rakam) { return QByteArray("\x02") + 'L' + rakam + '\x03'; }
QByteArray ledSatiri(int indeks, const QByteArray& on) {
    return QByteArray("\x02") + char(0x0F + indeks) + on;
}

} // namespace

// This fixture writes port settings files that the program reads when a device routine is called.
// It can also replace the camera command with a recorder.
class CihazTest : public AracAkisFixture {
protected:
    // Points a port settings file of the program folder at a device.
    void portDosyasi(const char* ad, const QString& aygit) {
        // Inside this void helper, ASSERT_TRUE ends only the helper on failure, and the calling
        // test goes on.
        TSeriPortAyarlari a;
        a.Port = aygit;
        a.BaudHizi = 9600;
        ASSERT_TRUE(a.Yaz(dm.home.file(QString::fromLatin1(ad))));
    }
    // These are pairs of (camera id, command) in the order they were asked for.
    std::vector<std::pair<int, int>> kameraKomutlari;
    void kameralariKaydet() {
        f->Cihazlar.KameraKomutu = [this](int id, int komut) { kameraKomutlari.emplace_back(id, komut); };
    }
};

// --- Barrier commands to the controller ---

TEST_F(CihazTest, BarrierCommandsGoToTheControllerOnceWithTheExactBytes) {
    // The program writes to the path given by Yol(), and the test reads the other end of the pair.
    PtyCifti kutu;
    ASSERT_TRUE(kutu.Hazir());
    portDosyasi("ptscomport.ini", kutu.Yol());
    istasyon("PTSGIRISBARIYERID", "12");
    istasyon("PTSGIRIS2BARIYERID", "3");
    istasyon("PTSCIKISBARIYERID", "4");
    f->PtsComAc();
    ASSERT_TRUE(f->PtsPortAcik);
    // A controller port that opens raises no message.
    EXPECT_EQ(cevaplar.count(), 0);

    struct Durum {
        const char* ad;
        std::function<void()> islem;
        QByteArray beklenen;
    };
    // When the lane is -1, the operator stub answers 2, so that case sends lane 2's number "3".
    f->Formlar.BariyerSec = [] { return 2; };
    const std::vector<Durum> durumlar = {
        {"entry lane 1", [&] { f->GirisBariyeriAc(1); }, bariyerCercevesi("12")},
        {"entry lane 2", [&] { f->GirisBariyeriAc(2); }, bariyerCercevesi("3")},
        {"lane chosen by the operator", [&] { f->GirisBariyeriAc(-1); }, bariyerCercevesi("3")},
        {"exit", [&] { f->CikisBariyeriAc(); }, bariyerCercevesi("4")},
        {"no such lane", [&] { f->GirisBariyeriAc(3); }, QByteArray()},
    };
    // Each case reads what arrived right after its own call, so an unsent frame or a repeated one
    // fails on that case.
    for (const Durum& d : durumlar) {
        d.islem();
        EXPECT_EQ(kutu.Oku(), d.beklenen) << d.ad;
    }

    // A lane without a barrier number sends nothing.
    istasyon("PTSGIRIS2BARIYERID", "0");
    istasyon("PTSCIKISBARIYERID", "0");
    f->PtsComAc();
    f->GirisBariyeriAc(2);
    f->CikisBariyeriAc();
    EXPECT_EQ(kutu.Oku(), QByteArray());
    // Lane 1 keeps its number 12 through the reopen.
    f->GirisBariyeriAc(1);
    EXPECT_EQ(kutu.Oku(), bariyerCercevesi("12"));
}

// --- Loop events ---

TEST_F(CihazTest, ALoopAtTheEntryWithTicketPrintingIsAnEntryThroughTheEngine) {
    PtyCifti kutu;
    ASSERT_TRUE(kutu.Hazir());
    portDosyasi("ptscomport.ini", kutu.Yol());
    // With the generator at 41, the next ticket is 42, and with six digits it becomes the plate
    // "000042" checked below.
    calistir(QStringLiteral("SET GENERATOR FIS_GEN TO 41"));
    ayar(QStringLiteral("FISBASAMAKSAYI"), QStringLiteral("6"));
    // Loop 2 is entry lane 1 and loop 3 is entry lane 2. Each one opens its lane's barrier (12 and
    // 5) and prints a ticket.
    istasyon("GIRISLOOPFISYAZDIR", "True");
    istasyon("PTSGIRISLOOPID", "2");
    istasyon("PTSGIRIS2LOOPID", "3");
    istasyon("PTSGIRISBARIYERID", "12");
    istasyon("PTSGIRIS2BARIYERID", "5");
    // The entry relay is bit 3, so its pulse is written as 1 << 3 = 8.
    bariyer("GIRISBARIYER", "True");
    bariyer("GIRISBIT", "3");
    f->PtsComAc();
    ASSERT_TRUE(f->PtsPortAcik);

    ASSERT_TRUE(kutu.Yaz(dongu('2')));
    ASSERT_TRUE(testsupport::bekle([&] { return hareketSayisi() == 1; }, 10000)) << kutular().join('|').toStdString();
    // The lane's barrier opens once, and the entry relay pulses.
    EXPECT_EQ(kutu.EnAz(5), bariyerCercevesi("12"));
    EXPECT_EQ(paralelDegerleri(), std::vector<int>{8});
    auto h = hareketler(QStringLiteral("000042"));
    ASSERT_EQ(h.size(), 1u);
    EXPECT_EQ(h.front()["ARACDURUM"].toString(), "I");

    // The second lane's loop, its packet split over two reads.
    GirisBeklemeSayaci = 0;
    // The frame is written in two pieces, so the reader must join bytes across reads before it
    // parses.
    ASSERT_TRUE(kutu.Yaz("\x02L"));
    ASSERT_TRUE(kutu.Yaz("3\x03"));
    ASSERT_TRUE(testsupport::bekle([&] { return hareketSayisi() == 2; }, 10000)) << kutular().join('|').toStdString();
    // Four bytes make the frame for lane number 5: STX, 'B', '5', ETX.
    EXPECT_EQ(kutu.EnAz(4), bariyerCercevesi("5"));
    EXPECT_EQ(hareketler(QStringLiteral("000043")).size(), 1u);
}

TEST_F(CihazTest, LoopPacketsTriggerTheCamerasOfTheirLanes) {
    istasyon("PTSGIRISKAMERAID", "1");
    istasyon("PTSGIRISKAMERA2ID", "2");
    istasyon("PTSCIKISKAMERAID", "3");
    struct Durum {
        const char* ad;
        int giris, giris2, cikis;
        QString paket;
        std::vector<std::pair<int, int>> beklenen;
    };
    // The fields are the loop ids of entry lane 1, entry lane 2 and the exit, and the packet as
    // the controller gives it. Command 21 goes to the camera of every lane whose loop matches. A
    // shared loop 2 reaches cameras 1 and 3, and ids left at 0 match "L0" for cameras 2 and 3. Any
    // other shape gives nothing.
    const std::vector<Durum> durumlar = {
        {"entry lane 1 only", 2, 4, 5, "L2", {{1, 21}}},
        {"entry lane 2", 2, 4, 5, "L4", {{2, 21}}},
        {"exit", 2, 4, 5, "L5", {{3, 21}}},
        {"one loop serving an entry lane and the exit", 2, 4, 2, "L2", {{1, 21}, {3, 21}}},
        {"a loop left at 0 answers to L0", 1, 0, 0, "L0", {{2, 21}, {3, 21}}},
        {"a letter", 2, 4, 5, "LA", {}},
        {"three characters", 2, 4, 5, "L22", {}},
        {"not a loop packet", 2, 4, 5, "B2", {}},
        {"empty", 2, 4, 5, "", {}},
    };
    kameralariKaydet();
    // The named device does not exist, so the port fails. Packets are then fed straight to the
    // packet handler.
    portDosyasi("ptscomport.ini", dm.home.file(QStringLiteral("yok/ttyS9")));
    for (const Durum& d : durumlar) {
        istasyon("PTSGIRISLOOPID", QString::number(d.giris));
        istasyon("PTSGIRIS2LOOPID", QString::number(d.giris2));
        istasyon("PTSCIKISLOOPID", QString::number(d.cikis));
        // The numbers are taken when the controller is set up; its port
        // fails here (no settings file names a device) and says so.
        f->PtsComAc();
        // The failed open's message and the previous case's commands are cleared, so each case
        // sees only its own results.
        cevaplar.clear();
        kameraKomutlari.clear();
        f->ComDataPacketPtsPacket(d.paket);
        EXPECT_EQ(kameraKomutlari, d.beklenen) << d.ad;
    }
    // Loop ticket printing is not set in this test, so none of these packets made an entry.
    EXPECT_EQ(hareketSayisi(), 0);

    // A camera id of 0 gets no command.
    istasyon("PTSGIRISKAMERAID", "0");
    istasyon("PTSGIRISLOOPID", "2");
    f->PtsComAc();
    kameraKomutlari.clear();
    f->ComDataPacketPtsPacket("L2");
    EXPECT_TRUE(kameraKomutlari.empty());
}

// The controller is set up with entry loop 1 opening barrier 1 with ticket printing, and exit loop
// 2 triggering camera 3.
TEST_F(CihazTest, MalformedControllerBytesNeverOpenABarrierOrMakeAnEntry) {
    PtyCifti kutu;
    ASSERT_TRUE(kutu.Hazir());
    portDosyasi("ptscomport.ini", kutu.Yol());
    istasyon("GIRISLOOPFISYAZDIR", "True");
    istasyon("PTSGIRISLOOPID", "1");
    istasyon("PTSGIRISBARIYERID", "1");
    istasyon("PTSCIKISLOOPID", "2");
    istasyon("PTSCIKISKAMERAID", "3");
    bariyer("GIRISBARIYER", "True");
    kameralariKaydet();
    f->PtsComAc();
    ASSERT_TRUE(f->PtsPortAcik);

    // Each frame is broken in one way: no digit, a letter, two digits, a barrier frame, an empty
    // frame, a missing STX or ETX, a lowercase or spaced 'L', a NUL, a high byte, or a very long
    // digit run.
    const std::vector<QByteArray> bozuklar = {
        "\x02L\x03", "\x02LA\x03", "\x02L11\x03", "\x02" "B1\x03", "\x02\x03", "L1", "L1\x03", "\x02l1\x03",
        "\x02 L1\x03", QByteArray("\x02L\x00\x03", 4), "\x02L\xb1\x03", "\x02L1" + QByteArray(400, '1') + "\x03",
    };
    for (const QByteArray& b : bozuklar)
        ASSERT_TRUE(kutu.Yaz(b));
    // Random noise without the digits of the lanes' loops.
    std::mt19937 r(2024);
    std::uniform_int_distribution<int> bayt(0, 255);
    QByteArray gurultu;
    for (int i = 0; i < 20000; ++i) {
        char c = char(bayt(r));
        // (Loop 0 is the unset second lane's.)
        if (c == '0' || c == '1' || c == '2')
            c = '7';
        gurultu.append(c);
    }
    ASSERT_TRUE(kutu.Yaz(gurultu));
    // Whatever was left half-framed is ended, then nothing more comes.
    ASSERT_TRUE(kutu.Yaz("\x03"));
    // The test waits 500 for any barrier frame and expects none.
    EXPECT_EQ(kutu.Oku(500), QByteArray());
    EXPECT_EQ(hareketSayisi(), 0);
    EXPECT_TRUE(kameraKomutlari.empty());
    EXPECT_TRUE(paralelDegerleri().empty());
    EXPECT_EQ(cevaplar.count(), 0);

    // The controller still works afterwards.
    ASSERT_TRUE(kutu.Yaz(dongu('2')));
    EXPECT_TRUE(testsupport::bekle([&] { return !kameraKomutlari.empty(); }, 5000));
    EXPECT_EQ(kameraKomutlari, (std::vector<std::pair<int, int>>{{3, 21}}));
}

// The controller is set up first, so only the lost connection can stop the exit camera command.
TEST_F(CihazTest, LoopPacketsAreIgnoredWhileTheDatabaseIsNotConnected) {
    portDosyasi("ptscomport.ini", dm.home.file(QStringLiteral("yok/ttyS9")));
    istasyon("PTSCIKISKAMERAID", "3");
    istasyon("PTSCIKISLOOPID", "2");
    f->PtsComAc();
    kameralariKaydet();
    dm->Vandrel_DB.disconnect();
    f->ComDataPacketPtsPacket("L2");
    EXPECT_TRUE(kameraKomutlari.empty());
}

// --- Opening and reopening the ports ---

TEST_F(CihazTest, APortThatFailsToOpenShowsItsMessageOnceAndStaysOff) {
    // For each device, a settings file names a device that does not exist and its use key is
    // turned on. The routine that opens it must show one "Bilgi" message with that device's text.
    struct Durum {
        const char* ad;
        const char* dosya;
        const char* anahtar;
        const char* deger;
        std::function<void()> ac;
        QString mesaj;
    };
    const std::vector<Durum> durumlar = {
        {"controller", "ptscomport.ini", "PTSGIRISBARIYERID", "1", [&] { f->PtsComAc(); },
         QStringLiteral("Bariyer ve dedektör kontrol sistemi kullanılan com port açılamadı.")},
        {"customer LED", "musterileddisplaycomport.ini", "LEDMUSTERIEKRANKULLAN", "True", [&] { f->MusteriLedAc(); },
         QStringLiteral("Müşteri Led Display sistemi için kullanılan com port açılamadı.")},
        {"capacity LED", "leddisplaycomport.ini", "LEDDISPLAYKULLAN", "True", [&] { f->KapasiteLedAc(); },
         QStringLiteral("Led Display (Kapasite durum ekranı) sistemi için kullanılan com port açılamadı.")},
    };
    for (const Durum& d : durumlar) {
        portDosyasi(d.dosya, dm.home.file(QStringLiteral("yok/ttyS9")));
        istasyon(d.anahtar, d.deger);
        cevaplar.clear();
        d.ac();
        ASSERT_EQ(cevaplar.count(), 1) << d.ad;
        EXPECT_EQ(cevaplar.last().text, d.mesaj) << d.ad;
        EXPECT_EQ(cevaplar.last().caption, "Bilgi") << d.ad;
    }
    EXPECT_FALSE(f->PtsPortAcik);
    EXPECT_FALSE(f->MusteriLedAcik);
    EXPECT_FALSE(f->Cihazlar.KapasiteLedAcik());
    // The devices stay off: commands to them are skipped without a word.
    cevaplar.clear();
    f->GirisBariyeriAc(1);
    f->MusteriLedYaz("A");
    f->DolulukGuncelle();
    EXPECT_EQ(cevaplar.count(), 0);
}

TEST_F(CihazTest, SetUpRoutinesRunTwiceHoldOnePortEachAndFollowANewDevice) {
    PtyCifti pts, musteri, kapasite, yeniPts;
    ASSERT_TRUE(pts.Hazir() && musteri.Hazir() && kapasite.Hazir() && yeniPts.Hazir());
    portDosyasi("ptscomport.ini", pts.Yol());
    portDosyasi("musterileddisplaycomport.ini", musteri.Yol());
    portDosyasi("leddisplaycomport.ini", kapasite.Yol());
    istasyon("PTSCIKISBARIYERID", "7");
    istasyon("LEDMUSTERIEKRANKULLAN", "True");
    istasyon("LEDDISPLAYKULLAN", "True");
    // Each routine runs twice. The second run must reuse the open port and not open another
    // descriptor.
    for (int i = 0; i < 2; ++i) {
        f->PtsComAc();
        f->MusteriLedAc();
        f->KapasiteLedAc();
    }
    EXPECT_EQ(cevaplar.count(), 0) << kutular().join('|').toStdString();
    // The test holds one descriptor of each; the program one more.
    EXPECT_EQ(pts.AcikTanimlayicilar(), 2);
    EXPECT_EQ(musteri.AcikTanimlayicilar(), 2);
    EXPECT_EQ(kapasite.AcikTanimlayicilar(), 2);

    // The settings now name another controller: the first is let go.
    portDosyasi("ptscomport.ini", yeniPts.Yol());
    f->PtsComAc();
    EXPECT_EQ(pts.AcikTanimlayicilar(), 1);
    EXPECT_EQ(yeniPts.AcikTanimlayicilar(), 2);
    f->CikisBariyeriAc();
    EXPECT_EQ(yeniPts.EnAz(4), bariyerCercevesi("7"));
    EXPECT_EQ(pts.Oku(), QByteArray());

    // Switched off in the settings: the ports are closed.
    istasyon("PTSCIKISBARIYERID", "0");
    istasyon("LEDMUSTERIEKRANKULLAN", "False");
    istasyon("LEDDISPLAYKULLAN", "False");
    f->PtsComAc();
    f->MusteriLedAc();
    f->KapasiteLedAc();
    EXPECT_FALSE(f->PtsPortAcik);
    EXPECT_FALSE(f->MusteriLedAcik);
    EXPECT_FALSE(f->Cihazlar.KapasiteLedAcik());
    EXPECT_EQ(yeniPts.AcikTanimlayicilar(), 1);
    EXPECT_EQ(musteri.AcikTanimlayicilar(), 1);
    EXPECT_EQ(kapasite.AcikTanimlayicilar(), 1);
}

// --- LED displays ---

TEST_F(CihazTest, CustomerLedLinesAreCutAndPaddedToTenWithTheirFraming) {
    PtyCifti led;
    ASSERT_TRUE(led.Hazir());
    portDosyasi("musterileddisplaycomport.ini", led.Yol());
    istasyon("LEDMUSTERIEKRANKULLAN", "True");
    istasyon("MUSTERILEDDISPLAY1", "HOSGELDINIZ");
    istasyon("MUSTERILEDDISPLAY2", "VANDREL");
    istasyon("MUSTERILEDDISPLAY3", "");
    istasyon("MUSTERILEDDISPLAY4", "OTOPARK");

    // Opening shows the default lines.
    f->MusteriLedAc();
    ASSERT_TRUE(f->MusteriLedAcik);
    // Each line is cut or padded to 10 characters, so "HOSGELDINIZ" loses its last letter. Four
    // lines of 2 framing bytes plus 10 characters make the 48 bytes read.
    const QByteArray varsayilan = ledSatiri(0, "HOSGELDINI") + ledSatiri(1, "VANDREL   ") +
                                  ledSatiri(2, "          ") + ledSatiri(3, "OTOPARK   ");
    EXPECT_EQ(led.EnAz(48), varsayilan);

    struct Durum {
        const char* ad;
        QString metin;
        QByteArray beklenen;
    };
    // Lines are split at CRLF or LF. Only the first four lines are sent, and missing ones are
    // filled with blanks. The expected bytes for the Turkish letters are one byte each.
    const std::vector<Durum> durumlar = {
        {"13 characters are cut, an empty third line is blanks",
         QStringLiteral("34ABC12345678\r\nUCRET\r\n\r\n12,50 TL"),
         ledSatiri(0, "34ABC12345") + ledSatiri(1, "UCRET     ") + ledSatiri(2, "          ") +
             ledSatiri(3, "12,50 TL  ")},
        {"missing lines are blanks, Turkish letters in code page 1254", QStringLiteral("ŞİĞ"),
         ledSatiri(0, "\xde\xdd\xd0       ") + ledSatiri(1, "          ") + ledSatiri(2, "          ") +
             ledSatiri(3, "          ")},
        {"a fifth line is left out", QStringLiteral("1\n2\n3\n4\n5"),
         ledSatiri(0, "1         ") + ledSatiri(1, "2         ") + ledSatiri(2, "3         ") +
             ledSatiri(3, "4         ")},
    };
    for (const Durum& d : durumlar) {
        f->MusteriLedYaz(d.metin);
        EXPECT_EQ(led.EnAz(48), d.beklenen) << d.ad;
    }

    // The clear timer brings the default lines back and stops.
    f->MusteriLedDisplayTemizleTimer->start();
    f->MusteriLedDisplayTemizleTimerTimer();
    EXPECT_EQ(led.EnAz(48), varsayilan);
    EXPECT_FALSE(f->MusteriLedDisplayTemizleTimer->isActive());
}

TEST_F(CihazTest, TheCapacityLedGetsTheOccupancyWhileItsPortIsOpen) {
    PtyCifti led;
    ASSERT_TRUE(led.Hazir());
    portDosyasi("leddisplaycomport.ini", led.Yol());
    ayar(QStringLiteral("KAPASITE"), 50);
    // Seven vehicles are inside against a capacity of 50.
    for (int i = 0; i < 7; ++i)
        iceridekiArac(QStringLiteral("34 K %1").arg(i), an(2024, 5, 17, 8, i));
    f->DolulukGuncelle();
    // Occupancy is updated here, but nothing is written while the display is not in use.
    EXPECT_EQ(led.Oku(), QByteArray());   // not in use yet

    istasyon("LEDDISPLAYKULLAN", "True");
    f->KapasiteLedAc();
    ASSERT_TRUE(f->Cihazlar.KapasiteLedAcik());
    // Shown as soon as the display is open, before any vehicle moves.
    EXPECT_EQ(led.EnAz(5), QByteArray("XD007"));
    f->DolulukGuncelle();
    // A later update sends the same frame again while the count is unchanged.
    EXPECT_EQ(led.EnAz(5), QByteArray("XD007"));
}

// --- The plate-recognition box ---

class CihazKutuTest : public CihazTest {
protected:
    // The test socket binds to a free loopback port (0 asks the system for one). Box mode is
    // selected, and the main window is linked to a new connection before every test.
    void SetUp() override {
        CihazTest::SetUp();
        ASSERT_TRUE(kutuSoketi.bind(QHostAddress::LocalHost, 0));
        istasyon("PTSTIP", "1");
        baglanti = std::make_unique<TPtsBaglanti>();
        f->PtsCihazlariniBagla(*baglanti);
    }
    void TearDown() override {
        // The link is destroyed before the base fixture's teardown runs.
        baglanti.reset();
        CihazTest::TearDown();
    }
    // The link's datagram settings as the station's settings give them,
    // sent to the test's socket.
    void kutuAyarlari() {
        // The station's settings are read, then the box address and port are replaced with the
        // test socket's before they are handed to the link.
        TPtsAyarlari a = TPtsAyarlari::Oku(f->FsAyar);
        a.KutuAdresi = QHostAddress::LocalHost;
        a.KutuPortu = kutuSoketi.localPort();
        baglanti->Metcom().AyarlariAl(a);
    }
    // Datagrams are collected until n have arrived or 5000 has passed. Another 150 is then spent
    // draining, so an extra or repeated datagram makes the list longer and the comparison fails.
    // With n = 0 this checks that nothing came.
    QStringList datagramlar(int n) {
        QStringList l;
        testsupport::bekle([&] {
            while (kutuSoketi.hasPendingDatagrams()) {
                // Each buffer is sized to the pending datagram, so it is read whole.
                QByteArray d(int(kutuSoketi.pendingDatagramSize()), 0);
                kutuSoketi.readDatagram(d.data(), d.size());
                l << QString::fromLatin1(d);
            }
            return l.size() >= n;
        }, 5000);
        testsupport::bekle([] { return false; }, 150);
        while (kutuSoketi.hasPendingDatagrams()) {
            QByteArray d(int(kutuSoketi.pendingDatagramSize()), 0);
            kutuSoketi.readDatagram(d.data(), d.size());
            l << QString::fromLatin1(d);
        }
        return l;
    }
    QUdpSocket kutuSoketi;
    std::unique_ptr<TPtsBaglanti> baglanti;
};

TEST_F(CihazKutuTest, BarrierAndLedCommandsGoToTheBoxAsDatagramsInstead) {
    PtyCifti kutu;
    ASSERT_TRUE(kutu.Hazir());
    portDosyasi("ptscomport.ini", kutu.Yol());
    istasyon("PTSGIRISKAMERAID", "1");
    istasyon("PTSGIRISKAMERA2ID", "2");
    istasyon("PTSCIKISKAMERAID", "4");
    istasyon("PTSGIRISBARIYERID", "9");
    istasyon("LEDMUSTERIEKRANKULLAN", "True");
    kutuAyarlari();
    f->PtsComAc();
    ASSERT_TRUE(f->PtsPortAcik);

    // The plate written here shows only in the next barrier datagram, and the ones after it carry
    // an empty plate field.
    baglanti->Metcom().SonPlakaYaz(QStringLiteral("34 ABC 12"));
    f->GirisBariyeriAc(1);
    // In box mode a barrier datagram carries the lane's camera id (1, 2, then 4), not the barrier
    // number 9.
    EXPECT_EQ(datagramlar(1), QStringList{"BARIYER|34 ABC 12|1|METCOM PTS"});
    f->GirisBariyeriAc(2);
    EXPECT_EQ(datagramlar(1), QStringList{"BARIYER||2|METCOM PTS"});
    f->CikisBariyeriAc();
    EXPECT_EQ(datagramlar(1), QStringList{"BARIYER||4|METCOM PTS"});
    f->MusteriLedYaz(QStringLiteral("34ABC12345678\r\nUCRET"));
    // The customer lines follow the same cut and padding to 10 as on the serial display, one
    // datagram per line, four in all.
    EXPECT_EQ(datagramlar(4), (QStringList{"LEDPANO|4|34ABC12345", "LEDPANO|4|UCRET     ", "LEDPANO|4|          ",
                                           "LEDPANO|4|          "}));
    // Nothing went to the serial controller or the LED port.
    EXPECT_EQ(kutu.Oku(), QByteArray());
}

// A site with the box and no controller: the barriers go to the box, and no
// controller port is opened or complained about at start; a loop id still
// asks for the controller.
TEST_F(CihazKutuTest, ABoxOnlySiteOpensNoControllerAndTellsNoError) {
    portDosyasi("ptscomport.ini", dm.home.file(QStringLiteral("yok/ttyS9")));
    istasyon("PTSGIRISKAMERAID", "1");
    istasyon("PTSCIKISKAMERAID", "2");
    kutuAyarlari();
    cevaplar.clear();
    f->PtsComAc();
    EXPECT_EQ(cevaplar.count(), 0);
    // Without a loop id the box stands in for the controller, so it counts as open and no port is
    // tried.
    EXPECT_TRUE(f->PtsPortAcik) << "the box stands for the controller";
    f->GirisBariyeriAc(1);
    f->CikisBariyeriAc();
    EXPECT_EQ(datagramlar(2), (QStringList{"BARIYER||1|METCOM PTS", "BARIYER||2|METCOM PTS"}));

    // A loop id needs the serial controller, so reopening tries the missing port and shows its one
    // message.
    istasyon("PTSGIRISLOOPID", "3");
    f->PtsComAc();
    ASSERT_EQ(cevaplar.count(), 1);
    EXPECT_EQ(cevaplar.last().text, QStringLiteral("Bariyer ve dedektör kontrol sistemi kullanılan com port açılamadı."));
}

TEST_F(CihazKutuTest, TheExitBarrierCommandIsSentEvenWithExitCameraIdZero) {
    istasyon("PTSGIRISKAMERAID", "0");
    istasyon("PTSCIKISKAMERAID", "0");
    kutuAyarlari();
    f->PtsComAc();
    EXPECT_TRUE(f->PtsPortAcik);
    EXPECT_EQ(cevaplar.count(), 0);
    f->CikisBariyeriAc();
    // The exit barrier is sent even with camera id 0, and it carries that 0.
    EXPECT_EQ(datagramlar(1), QStringList{"BARIYER||0|METCOM PTS"});
    // An entry lane without a camera id sends nothing.
    f->GirisBariyeriAc(1);
    EXPECT_EQ(datagramlar(0), QStringList());
}

// --- Parallel port ---

TEST_F(CihazTest, ANewPulseReplacesTheRunningOne) {
    bariyer("GIRISBARIYER", "True");
    bariyer("GIRISBIT", "3");
    bariyer("GIRISSURE", "3");
    bariyer("CIKISBARIYER", "True");
    bariyer("CIKISBIT", "1");
    bariyer("CIKISSURE", "5");
    // The entry pulse is bit 3 = 8 for 3 seconds (3000). The exit pulse that follows is bit 1 = 2
    // for 5000 and restarts the same timer.
    f->BariyerSinyali(1);
    EXPECT_EQ(f->Bariyer->Zamanlayici().interval(), 3000);
    EXPECT_TRUE(f->Bariyer->Zamanlayici().isActive());
    f->BariyerSinyali(2);
    EXPECT_EQ(f->Bariyer->Zamanlayici().interval(), 5000);
    EXPECT_TRUE(f->Bariyer->Zamanlayici().isActive());
    EXPECT_EQ(paralelDegerleri(), (std::vector<int>{8, 2}));
    // When the timer fires, it writes 0 to drop the relay and stops.
    f->TimerBariyerTimer();
    EXPECT_EQ(paralelDegerleri(), (std::vector<int>{8, 2, 0}));
    EXPECT_FALSE(f->Bariyer->Zamanlayici().isActive());
    // A relay not in use is left alone.
    bariyer("CIKISBARIYER", "False");
    f->BariyerSinyali(2);
    EXPECT_EQ(paralelDegerleri(), (std::vector<int>{8, 2, 0}));
}

// --- Barrier log panel ---

class CihazBariyerLogTest : public CihazTest {
protected:
    // Answers the panel's dialog once it shows: the reason, then a button.
    void paneliYanitla(const QString& aciklama, bool tamam) {
        // The menu action opens a modal dialog and blocks inside it, so this queued call runs in
        // the dialog's own loop. It records the title and the log type while the panel is open,
        // fills in the reason, then clicks the button.
        QTimer::singleShot(0, f.get(), [this, aciklama, tamam] {
            testsupport::bekle([] { return QApplication::activeModalWidget() != nullptr; }, 5000);
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            // If no dialog shows within 5000, nothing is recorded, so panelBasligi stays empty and
            // the title check fails.
            if (!d)
                return;
            panelBasligi = d->windowTitle();
            turPanelde = f->BariyerLogTuru;
            f->MemoBariyerLog->setPlainText(aciklama);
            (tamam ? f->sBtnTamam : f->sBtnVazgec)->click();
        });
    }
    int bariyerLogSayisi() { return deger(QStringLiteral("SELECT COUNT(*) FROM BARIYERLOG")).toInt(); }
    QString panelBasligi;
    // It stays -1 until a panel has been answered.
    int turPanelde = -1;
};

TEST_F(CihazBariyerLogTest, TamamWritesTheRowPulsesTheRelayAndOpensTheBarrier) {
    PtyCifti kutu;
    ASSERT_TRUE(kutu.Hazir());
    portDosyasi("ptscomport.ini", kutu.Yol());
    istasyon("PTSGIRISBARIYERID", "2");
    istasyon("PTSCIKISBARIYERID", "6");
    bariyer("GIRISBARIYER", "True");
    bariyer("GIRISBIT", "0");
    bariyer("CIKISBARIYER", "True");
    bariyer("CIKISBIT", "4");
    f->PtsComAc();
    saatiKur(an(2024, 5, 17, 11, 22, 33));

    struct Durum {
        int tur;
        QString aciklama;
        QByteArray komut;
        int paralel;
    };
    // Type 1 is the entry barrier: frame "2" and relay bit 0 = 1. Type 2 is the exit: frame "6"
    // and bit 4 = 16.
    const std::vector<Durum> durumlar = {
        {1, QStringLiteral("Ambulans geçişi"), bariyerCercevesi("2"), 1},
        {2, QStringLiteral("Arızalı kart; müşteri çağrıldı"), bariyerCercevesi("6"), 16},
    };
    for (const Durum& d : durumlar) {
        paneliYanitla(d.aciklama, true);
        if (d.tur == 1)
            f->MenuOgesi(QStringLiteral("GiriBariyeriniA1"))->trigger();
        else
            f->MenuOgesi(QStringLiteral("kBariyeriniA1"))->trigger();
        EXPECT_EQ(panelBasligi, QStringLiteral("Bariyer Log Açıklama"));
        EXPECT_EQ(turPanelde, d.tur);
        // The log type is back at 0 once the panel has closed.
        EXPECT_EQ(f->BariyerLogTuru, 0);
        const auto r = satirlar(QStringLiteral("SELECT * FROM BARIYERLOG WHERE ISLEMTURU=:T"), {{"T", d.tur}});
        ASSERT_EQ(r.size(), 1u) << d.tur;
        auto s = r.front();
        EXPECT_EQ(s["ACIKLAMA"].toString(), d.aciklama);
        EXPECT_EQ(s["TARIHI"].toDate(), QDate(2024, 5, 17));
        EXPECT_EQ(s["SAATI"].toTime(), QTime(11, 22, 33));
        EXPECT_EQ(s["KAYDEDEN"].toString(), "SYSDBA");
        EXPECT_EQ(kutu.EnAz(d.komut.size()), d.komut);
        EXPECT_EQ(paralelDegerleri().back(), d.paralel);
        // Ending the pulse here means the next case's last relay value is its own pulse.
        f->TimerBariyerTimer();
    }
    EXPECT_EQ(bariyerLogSayisi(), 2);
}

TEST_F(CihazBariyerLogTest, VazgecLeavesNoRowAndOpensNothing) {
    PtyCifti kutu;
    ASSERT_TRUE(kutu.Hazir());
    portDosyasi("ptscomport.ini", kutu.Yol());
    istasyon("PTSGIRISBARIYERID", "2");
    bariyer("GIRISBARIYER", "True");
    f->PtsComAc();
    paneliYanitla(QStringLiteral("deneme"), false);
    f->GiriBariyeriniA1Click();
    EXPECT_EQ(turPanelde, 1);
    EXPECT_EQ(bariyerLogSayisi(), 0);
    // The cancel leaves the log dataset out of editing, and no row is written.
    EXPECT_FALSE(dm->BariyerLog_Ds.editing());
    EXPECT_EQ(kutu.Oku(), QByteArray());
    EXPECT_TRUE(paralelDegerleri().empty());
}

// --- Screens and view options ---

TEST_F(CihazTest, ScreensOpenOnlyOnAMonitorThatExists) {
    // The offscreen platform has a single monitor, so only monitor 1 exists.
    ASSERT_EQ(QGuiApplication::screens().size(), 1);
    ayar(QStringLiteral("KAPASITE"), 20);
    iceridekiArac(QStringLiteral("06 A 1"), an(2024, 5, 17, 8, 0));
    struct Durum {
        const char* ad;
        const char* musteri;
        const char* musteriMonitor;
        const char* kapasite;
        const char* kapasiteMonitor;
        bool musteriAcik, kapasiteAcik;
    };
    // Monitor numbers start at 1, and an empty value means monitor 2. Only cases set to monitor 1
    // open a window on this computer.
    const std::vector<Durum> durumlar = {
        {"neither in use", "False", "1", "False", "1", false, false},
        {"monitor 2 on a one-monitor computer (the default)", "True", "", "True", "", false, false},
        {"monitor 3", "True", "3", "True", "3", false, false},
        {"monitor 0", "True", "0", "True", "0", false, false},
        {"both on monitor 1", "True", "1", "True", "1", true, true},
        {"only the capacity screen", "False", "1", "True", "1", false, true},
    };
    for (const Durum& d : durumlar) {
        istasyon("MUSTERIEKRANKULLAN", d.musteri);
        istasyon("MUSTERIEKRANMONITOR", d.musteriMonitor);
        istasyon("KAPASITEEKRANKULLAN", d.kapasite);
        istasyon("KAPASITEEKRANMONITOR", d.kapasiteMonitor);
        // Twice: the second run closes what the first opened.
        f->EkranlariAc();
        f->EkranlariAc();
        QApplication::processEvents();
        int musteriPencereleri = 0, kapasitePencereleri = 0;
        // Top-level windows of each screen type are counted, so a window left by an earlier run
        // would give 2.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            musteriPencereleri += qobject_cast<TF_MusteriBilgiF*>(w) != nullptr;
            kapasitePencereleri += qobject_cast<TF_KapasiteF*>(w) != nullptr;
        }
        EXPECT_EQ(musteriPencereleri, d.musteriAcik ? 1 : 0) << d.ad;
        EXPECT_EQ(kapasitePencereleri, d.kapasiteAcik ? 1 : 0) << d.ad;
        EXPECT_EQ(F_MusteriBilgiF != nullptr, d.musteriAcik) << d.ad;
        EXPECT_EQ(F_KapasiteF != nullptr, d.kapasiteAcik) << d.ad;
        EXPECT_EQ(f->StatusBar1Paneller[5]->text(),
                  d.musteriAcik ? QStringLiteral("Müşteri Ekranı Açık") : QStringLiteral("Müşteri Ekranı Kapalı"))
            << d.ad;
        EXPECT_EQ(f->StatusBar1Paneller[6]->text(),
                  d.kapasiteAcik ? QStringLiteral("Kapasite Ekranı Açık") : QStringLiteral("Kapasite Ekranı Kapalı"))
            << d.ad;
    }
    // The capacity screen got the occupancy when it opened, and follows it.
    ASSERT_NE(F_KapasiteF, nullptr);
    EXPECT_EQ(F_KapasiteF->LabelKapasite->text(), "20");
    EXPECT_EQ(F_KapasiteF->LabelDolu->text(), "1");
    EXPECT_EQ(F_KapasiteF->LabelBos->text(), "19");
    iceridekiArac(QStringLiteral("06 A 2"), an(2024, 5, 17, 8, 5));
    f->DolulukGuncelle();
    EXPECT_EQ(F_KapasiteF->LabelDolu->text(), "2");
    EXPECT_EQ(F_KapasiteF->LabelBos->text(), "18");
}

TEST_F(CihazTest, ViewOptionsHideTheirPartsOfTheEntryPanel) {
    // Qt reports a widget as visible only when it and every ancestor are shown, so the window must
    // be shown first.
    f->show();
    // The memo's parent widget stands for the whole extra-info section.
    QWidget* ekBilgi = f->MemoACIKLA->parentWidget();
    struct Durum {
        const char* anahtar;
        QWidget* parca;
    };
    const std::vector<Durum> durumlar = {
        {"GORUNUM_GIRISNEDENIBOLUMUNUGIZLE", f->RadioGroupGiris},
        {"GORUNUM_UCRETTURUBOLUMUNUGIZLE", f->ComboUCRET},
        {"GORUNUM_EKBILGILERBOLUMUNUGIZLE", ekBilgi},
    };
    for (const Durum& d : durumlar) {
        // One key is turned on at a time and the rest off. The case is identified by comparing the
        // entries' addresses.
        for (const Durum& e : durumlar)
            istasyon(e.anahtar, &e == &d ? "True" : "False");
        f->GorunumAyarla();
        for (const Durum& e : durumlar)
            EXPECT_EQ(e.parca->isVisible(), &e != &d) << d.anahtar << " / " << e.anahtar;
    }
    // With every key off, all three parts must show again.
    for (const Durum& e : durumlar)
        istasyon(e.anahtar, "False");
    f->GorunumAyarla();
    for (const Durum& e : durumlar)
        EXPECT_TRUE(e.parca->isVisible()) << e.anahtar;
}
