/*
 * Checks the serial-port layer in three groups: TComDataPacket, which cuts a byte stream into the
 * text found between a start marker and a stop marker; TSeriPortAyarlari, which reads and writes
 * port settings in an ini file and falls back to fixed defaults; and TSeriPort, opened on one end
 * of the terminal pair PtyCifti provides, so that bytes written on either side can be read on the
 * other. The splitter tests go through paketler, which feeds chunks in order and collects each
 * emitted packet. The port tests cover open, reopen, close and the Koptu signal sent when the far
 * end goes away.
 */
#include "platform/devices/SeriPort.h"
#include "tests/support/PtyCifti.h"
#include "tests/support/TempDatabase.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>

#include <memory>
#include <random>
#include <vector>

using testsupport::PtyCifti;
using testsupport::TempDir;

namespace {

// One-byte start and stop markers that frame every packet fed to the splitter below.
const QByteArray STX(1, '\x02');
const QByteArray ETX(1, '\x03');

// Runs a new splitter over the chunks in order, as successive reads would arrive, and returns the
// texts of its Paket signals in the order they were sent.
QStringList paketler(const std::vector<QByteArray>& Parcalar, int* Sinyal = nullptr) {
    // A fresh splitter on each call, so no half-read packet carries over from one case into the
    // next.
    TComDataPacket p;
    p.BaslangicMetniAyarla(STX);
    p.BitisMetniAyarla(ETX);
    QStringList l;
    // The lambda is connected without a context object, so it runs directly inside the emit and
    // each packet is already in the list when VeriEkle returns.
    QObject::connect(&p, &TComDataPacket::Paket, [&](const QString& s) { l << s; });
    for (const QByteArray& b : Parcalar)
        p.VeriEkle(b);
    return l;
}

} // namespace

// --- Packet splitter ---

TEST(ComDataPacket, CutsTheStreamIntoTheTextBetweenStartAndStop) {
    struct Durum {
        const char* ad;
        std::vector<QByteArray> parcalar;
        QStringList beklenen;
    };
    // Ten bytes past EnBuyukBoy, so a body this long exceeds the splitter's limit whether or not a
    // stop follows it.
    const QByteArray uzun(TComDataPacket::EnBuyukBoy + 10, 'x');
    // Each case lists its chunks as separate reads; e.g. "split over reads" delivers STX+"L" and
    // then "2"+ETX, and the splitter must join them into "L2".
    const std::vector<Durum> durumlar = {
        {"one packet", {STX + "L1" + ETX}, {"L1"}},
        {"split over reads", {STX + "L", "2" + ETX}, {"L2"}},
        {"one byte at a time", {STX, "L", "3", ETX}, {"L3"}},
        {"two in one read", {STX + "L1" + ETX + STX + "L2" + ETX}, {"L1", "L2"}},
        {"noise before the start is dropped", {"zz" + ETX + "L9" + STX + "L4" + ETX}, {"L4"}},
        {"a stop without a start is nothing", {"L1" + ETX}, {}},
        {"a start inside a packet starts it again", {STX + "L" + STX + "L5" + ETX}, {"L5"}},
        {"an unended packet that grows too long is dropped", {STX + uzun, STX + "L6" + ETX}, {"L6"}},
        {"an over-long packet with its stop is dropped", {STX + uzun + ETX + STX + "L7" + ETX}, {"L7"}},
        {"an empty packet", {STX + ETX}, {""}},
        {"bytes above 0x7f pass as Latin-1", {STX + "L\xb2" + ETX}, {QString::fromLatin1("L\xb2")}},
    };
    for (const Durum& d : durumlar)
        EXPECT_EQ(paketler(d.parcalar), d.beklenen) << d.ad;
}

TEST(ComDataPacket, RandomNoiseNeverGrowsIntoALongPacketAndValidOnesStillCome) {
    // A fixed seed gives the same noise on every run, so a failure can be repeated.
    std::mt19937 r(12345);
    // Chunks of 1 to 40 bytes with any value, STX and ETX included, so starts and stops fall in
    // random places.
    std::uniform_int_distribution<int> bayt(0, 255), boy(1, 40);
    std::vector<QByteArray> parcalar;
    for (int i = 0; i < 2000; ++i) {
        QByteArray b;
        for (int n = boy(r); n > 0; --n)
            b.append(char(bayt(r)));
        parcalar.push_back(b);
    }
    // A well-formed packet after the noise still comes through.
    parcalar.push_back(ETX + STX + "L8" + ETX);
    // The last chunk opens with ETX, so any packet left open by the noise is closed first; its STX
    // then begins the final packet, which must therefore be the last one emitted.
    const QStringList l = paketler(parcalar);
    ASSERT_FALSE(l.isEmpty());
    EXPECT_EQ(l.last(), "L8");
    // No run of random bytes may build a packet longer than the limit.
    for (const QString& s : l)
        EXPECT_LE(s.size(), TComDataPacket::EnBuyukBoy);
}

// --- Port settings files ---

TEST(SeriPortAyarlari, AMissingFileGivesTheDesignSettings) {
    TempDir d;
    // A file that does not exist is not an error: every field keeps its default.
    const TSeriPortAyarlari a = TSeriPortAyarlari::Oku(d.file("yok.ini"));
    EXPECT_EQ(a.Port, "COM1");
    // COM1 maps to /dev/ttyS0, just as COM4 gives /dev/ttyS3 below: the COM number minus one
    // becomes the ttyS index.
    EXPECT_EQ(a.AygitYolu(), "/dev/ttyS0");
    EXPECT_EQ(a.BaudHizi, 2400);
    EXPECT_EQ(a.VeriBiti, 8);
    EXPECT_EQ(a.Eslik, "None");
    EXPECT_EQ(a.DurBiti, "1");
    EXPECT_EQ(a.AkisKontrolu, "None");
    EXPECT_FALSE(a.DTR);
    EXPECT_FALSE(a.RTS);
}

TEST(SeriPortAyarlari, WrittenSettingsReadBackAndMissingKeysKeepTheirDefaults) {
    TempDir d;
    TSeriPortAyarlari a;
    a.Port = "COM4";
    a.BaudHizi = 9600;
    a.VeriBiti = 7;
    a.Eslik = "Even";
    a.DurBiti = "2";
    a.AkisKontrolu = "Software";
    a.DTR = true;
    // RTS is left at its default, so the read-back also shows that a false value survives the
    // round trip.
    ASSERT_TRUE(a.Yaz(d.file("p.ini")));
    const TSeriPortAyarlari b = TSeriPortAyarlari::Oku(d.file("p.ini"));
    EXPECT_EQ(b.AygitYolu(), "/dev/ttyS3");
    EXPECT_EQ(b.BaudHizi, 9600);
    EXPECT_EQ(b.VeriBiti, 7);
    EXPECT_EQ(b.Eslik, "Even");
    EXPECT_EQ(b.DurBiti, "2");
    EXPECT_EQ(b.AkisKontrolu, "Software");
    EXPECT_TRUE(b.DTR);
    EXPECT_FALSE(b.RTS);

    QFile f(d.file("k.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Windows line ends, a full device path in place of a COM name, a baud rate that is not a
    // number and a data bit count out of range: the path is taken as written, while the two bad
    // numbers fall back to 2400 and 8.
    f.write("[ComPort]\r\nPort=/dev/ttyUSB1\r\nBaudRate=abc\r\nDataBits=12\r\n");
    f.close();
    const TSeriPortAyarlari c = TSeriPortAyarlari::Oku(d.file("k.ini"));
    EXPECT_EQ(c.AygitYolu(), "/dev/ttyUSB1");
    EXPECT_EQ(c.BaudHizi, 2400);
    EXPECT_EQ(c.VeriBiti, 8);
}

// --- The port on a terminal pair ---

TEST(SeriPort, SendsAndReceivesTheExactBytes) {
    // The port opens one end of the pair; the test holds the other end to read what the port sends
    // and to write what it should receive.
    PtyCifti cihaz;
    ASSERT_TRUE(cihaz.Hazir());
    TSeriPort port;
    TSeriPortAyarlari a;
    a.Port = cihaz.Yol();
    ASSERT_TRUE(port.Ac(a)) << port.Hata().toStdString();
    EXPECT_TRUE(port.Acik());

    // Seven bytes, including a NUL and 0xff; the length is given so the embedded NUL does not end
    // the array, and every byte must cross unchanged.
    const QByteArray giden("\x02" "B12\x03\x00\xff", 7);
    ASSERT_TRUE(port.Yaz(giden));
    EXPECT_EQ(cihaz.EnAz(giden.size()), giden);

    QByteArray gelen;
    // Data can arrive split over several VeriGeldi signals, so the parts are appended and the wait
    // ends on the total size.
    QObject::connect(&port, &TSeriPort::VeriGeldi, [&](const QByteArray& v) { gelen += v; });
    ASSERT_TRUE(cihaz.Yaz(QByteArray("\x02L1\x03")));
    EXPECT_TRUE(testsupport::bekle([&] { return gelen.size() >= 4; }, 5000));
    EXPECT_EQ(gelen, QByteArray("\x02L1\x03"));
}

TEST(SeriPort, OpeningAgainClosesThePortBeforeAndAClosedPortWritesNothing) {
    PtyCifti bir, iki;
    ASSERT_TRUE(bir.Hazir() && iki.Hazir());
    TSeriPort port;
    TSeriPortAyarlari a;
    a.Port = bir.Yol();
    ASSERT_TRUE(port.Ac(a));
    EXPECT_EQ(bir.AcikTanimlayicilar(), 2);   // the test's hold and the port
    a.Port = iki.Yol();
    ASSERT_TRUE(port.Ac(a));
    // Opening the second device closed the first: only the test's own descriptor is left on it.
    EXPECT_EQ(bir.AcikTanimlayicilar(), 1);
    EXPECT_EQ(iki.AcikTanimlayicilar(), 2);
    ASSERT_TRUE(port.Yaz("x"));
    EXPECT_EQ(iki.EnAz(1), "x");
    EXPECT_EQ(bir.Oku(), QByteArray());

    // After Kapat the port holds no descriptor, and a write fails without sending anything.
    port.Kapat();
    EXPECT_FALSE(port.Acik());
    EXPECT_EQ(iki.AcikTanimlayicilar(), 1);
    EXPECT_FALSE(port.Yaz("y"));
    EXPECT_EQ(iki.Oku(), QByteArray());
}

// A device that goes away closes the port and says so once; the port
// opens again on the next device.
TEST(SeriPort, ADeviceThatGoesAwayClosesThePortOnceAndItOpensAgain) {
    // Held through a pointer so the device can be destroyed partway through the test while the
    // port still has it open.
    auto cihaz = std::make_unique<PtyCifti>();
    ASSERT_TRUE(cihaz->Hazir());
    TSeriPort port;
    TSeriPortAyarlari a;
    a.Port = cihaz->Yol();
    ASSERT_TRUE(port.Ac(a));
    cihaz->Birak();
    QStringList nedenler;
    QObject::connect(&port, &TSeriPort::Koptu, [&](const QString& n) { nedenler << n; });
    // Destroying the pair removes the far end; the port has to notice this by itself, without any
    // read or write from the test.
    cihaz.reset();
    ASSERT_TRUE(testsupport::bekle([&] { return !nedenler.isEmpty(); }, 5000));
    // A further 200 ms with a condition that never holds lets any second Koptu arrive before the
    // count is checked.
    testsupport::bekle([] { return false; }, 200);
    EXPECT_EQ(nedenler.size(), 1);
    EXPECT_TRUE(nedenler[0].startsWith(a.Port + QStringLiteral(": "))) << nedenler[0].toStdString();
    EXPECT_FALSE(port.Acik());
    EXPECT_FALSE(port.Yaz("x"));

    // The same TSeriPort object opens a new device after the loss, so nothing left from the lost
    // connection blocks its reuse.
    PtyCifti yeni;
    ASSERT_TRUE(yeni.Hazir());
    a.Port = yeni.Yol();
    ASSERT_TRUE(port.Ac(a)) << port.Hata().toStdString();
    ASSERT_TRUE(port.Yaz("y"));
    EXPECT_EQ(yeni.EnAz(1), "y");
}

TEST(SeriPort, APortThatCannotBeOpenedSaysWhyAndStaysClosed) {
    TempDir d;
    TSeriPort port;
    TSeriPortAyarlari a;
    // A path inside the empty temporary folder, so opening it must fail.
    a.Port = d.file("ttyYok");
    EXPECT_FALSE(port.Ac(a));
    EXPECT_FALSE(port.Acik());
    EXPECT_TRUE(port.Hata().contains(a.Port)) << port.Hata().toStdString();
    EXPECT_FALSE(port.Yaz("x"));
}
