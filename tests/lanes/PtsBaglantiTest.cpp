// The plate-recognition link driven by peers on the loopback address that
// speak the camera box's frames and the plate-recognition box's HTTP
// readings and UDP commands byte for byte.
#include "data/Genel.h"
#include "data/MvStorage.h"
#include "lanes/D_MetcomU.h"
#include "data/Mesajlar.h"
#include "lanes/PtsBaglantiU.h"
#include "lanes/UPacket.h"
#include "platform/sys/Clock.h"
#include "tests/support/Bekle.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QNetworkDatagram>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QUdpSocket>
#include <gtest/gtest.h>
#include <map>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <optional>
#include <utility>

using testsupport::bekle;

namespace {

constexpr quint8 kGiris1 = 11, kGiris2 = 12, kCikis = 13;

QByteArray jpegResim(QColor Renk = Qt::darkGreen) {
    QImage Resim(24, 16, QImage::Format_RGB32);
    Resim.fill(Renk);
    QByteArray Veri;
    QBuffer Tampon(&Veri);
    Tampon.open(QIODevice::WriteOnly);
    Resim.save(&Tampon, "JPG");
    return Veri;
}

// A reading frame of the camera box: two ignored bytes, kind, camera,
// extra, 8 plate characters, 16 raw bytes, the picture length (signed,
// most significant byte first), the picture and 3 ignored bytes.
QByteArray kameraCercevesi(quint8 Kamera, const QByteArray& Plaka8, const QByteArray& Resim = {},
                           std::optional<qint32> Uzunluk = std::nullopt, quint8 Tur = 7, quint8 Ek = 9) {
    QByteArray c;
    c.append('\x55').append('\xAA').append(char(Tur)).append(char(Kamera)).append(char(Ek));
    c.append(Plaka8.leftJustified(8, ' ', true));
    for (int i = 0; i < 16; ++i)
        c.append(char(0xA0 + i));
    const qint32 n = Uzunluk.value_or(qint32(Resim.size()));
    c.append(char((n >> 24) & 0xFF)).append(char((n >> 16) & 0xFF)).append(char((n >> 8) & 0xFF)).append(char(n & 0xFF));
    c.append(Resim);
    c.append("\x03\x03\x03", 3);
    return c;
}

QByteArray komut(quint8 Kamera, quint8 No) {
    return QByteArray::fromRawData("\x02\x01\x01", 3) + char(Kamera) + char(No) + QByteArray("\x00\x00\x03", 3);
}

struct Okuma {
    bool Giris;
    int Serit;
    TClientPacket Paket;
};

class PtsBaglantiTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Temp.isValid());
        ASSERT_TRUE(Kutu.bind(QHostAddress::LocalHost, 0));
        Ayar.PTSKULLAN = true;
        Ayar.PTSTIP = 0;
        Ayar.PTSPORT = 0;  // a free port the system picks
        Ayar.PTSGIRISKAMERAID = kGiris1;
        Ayar.PTSGIRISKAMERA2ID = kGiris2;
        Ayar.PTSCIKISKAMERAID = kCikis;
        Ayar.PTSCIKISKAMERAIDMetni = QStringLiteral("13");
        Ayar.PTSGIRIS2MOD = 1;
        Ayar.DinlemeAdresi = QHostAddress::LocalHost;
        Ayar.KutuPortu = Kutu.localPort();
        Ayar.TempKlasoru = Temp.filePath(QStringLiteral("TEMP"));
        Ayar.PlakaZamanlayiciMs = 1;
        Ayar.YoksaySuresiMs = 0;  // no ignore window unless a test sets one
        QObject::connect(&Link, &TPtsBaglanti::PtsGiris, [this](int Serit, const TClientPacket& p) {
            Okunan.push_back({true, Serit, p});
        });
        QObject::connect(&Link, &TPtsBaglanti::PtsCikis, [this](const TClientPacket& p) {
            Okunan.push_back({false, 0, p});
        });
        Link.VeritabaniBagli(true);
    }

    void baslat() {
        ASSERT_TRUE(Link.PtsAyarla(Ayar));
        ASSERT_NE(Link.Port(), 0);
    }
    // Waits for the camera start-up and the end of its ignore window.
    void hazirBekle() {
        ASSERT_TRUE(bekle([&] { return Link.YoksayiliyorMu(); }));
        ASSERT_TRUE(bekle([&] { return !Link.YoksayiliyorMu(); }));
    }
    std::unique_ptr<QTcpSocket> baglan() {
        auto s = std::make_unique<QTcpSocket>();
        s->connectToHost(QHostAddress::LocalHost, Link.Port());
        EXPECT_TRUE(s->waitForConnected(5000));
        return s;
    }
    static void yaz(QTcpSocket& s, const QByteArray& Veri) {
        s.write(Veri);
        while (s.bytesToWrite() > 0 && s.state() == QAbstractSocket::ConnectedState)
            s.waitForBytesWritten(1000);
    }
    // A short quiet spell in which anything wrongly posted would arrive.
    static void sessizlik() { bekle([] { return false; }, 300); }
    QStringList resimDosyalari() const {
        return QDir(Ayar.TempKlasoru).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
    }

    QTemporaryDir Temp;
    QUdpSocket Kutu;  // the plate-recognition box's command port
    TPtsAyarlari Ayar;
    TPtsBaglanti Link;
    std::vector<Okuma> Okunan;
};

TEST(PaketTamponuTest, HoldsAtMostItsCapacityInArrivalOrderAndRefusesTheNextOne) {
    TTerminalPktBuffer Tampon(100);
    for (int i = 0; i < 100; ++i) {
        TBekleyenPaket p;
        p.Paket.Plate = QString::number(i);
        ASSERT_TRUE(Tampon.Push(p)) << i;
    }
    EXPECT_EQ(Tampon.Count(), 100);
    TBekleyenPaket Fazla;
    Fazla.Paket.Plate = QStringLiteral("fazla");
    EXPECT_FALSE(Tampon.Push(Fazla));
    EXPECT_EQ(Tampon.Count(), 100);
    // wrap round the ring twice: every reading comes out once, in order
    int Sonraki = 0, Yazilan = 100;
    for (int tur = 0; tur < 250; ++tur) {
        TBekleyenPaket p;
        ASSERT_TRUE(Tampon.Pop(p));
        EXPECT_EQ(p.Paket.Plate, QString::number(Sonraki++));
        TBekleyenPaket y;
        y.Paket.Plate = QString::number(Yazilan++);
        ASSERT_TRUE(Tampon.Push(y));
    }
    EXPECT_EQ(Tampon.Count(), 100);
    for (int i = 0; i < 100; ++i) {
        TBekleyenPaket p;
        ASSERT_TRUE(Tampon.Pop(p));
        EXPECT_EQ(p.Paket.Plate, QString::number(Sonraki++));
    }
    TBekleyenPaket Bos;
    EXPECT_FALSE(Tampon.Pop(Bos));
    EXPECT_EQ(Tampon.Count(), 0);
}

TEST(BuildCommandPacketTest, FramesTheCameraAndCommand) {
    const struct {
        quint8 Kamera, Komut;
        QByteArray Beklenen;
    } Durumlar[] = {
        {3, 21, QByteArray::fromHex("0201010315000003")},
        {255, 11, QByteArray::fromHex("020101ff0b000003")},
        {0, 22, QByteArray::fromHex("0201010016000003")},
    };
    for (const auto& d : Durumlar)
        EXPECT_EQ(BuildCommandPacket(d.Kamera, d.Komut).toHex(), d.Beklenen.toHex());
}

TEST(PtsAyarlariTest, CopiesTheStationSettingsTheLinkWorksWith) {
    TMvStorage Ayar;
    const std::pair<const char*, const char*> Degerler[] = {
        {"PTSKULLAN", "True"}, {"PTSTIP", "1"}, {"PTSPORT", "7790"}, {"PTSGIRISKAMERAID", "4"},
        {"PTSGIRISKAMERA2ID", ""}, {"PTSCIKISKAMERAID", " 06"}, {"PTSGIRIS2MOD", "1"},
        {"PTSDINLEMEADRESI", "192.168.5.2"}, {"PTSIZINLIADRESLER", "192.168.5.10, 192.168.5.11;bogus"}};
    for (const auto& [Ad, Deger] : Degerler)
        Ayar.WriteValue(QString::fromLatin1(Ad), QString::fromLatin1(Deger));
    const TPtsAyarlari a = TPtsAyarlari::Oku(Ayar);
    EXPECT_TRUE(a.PTSKULLAN);
    EXPECT_EQ(a.PTSTIP, 1);
    EXPECT_EQ(a.PTSPORT, 7790);
    EXPECT_EQ(a.PTSGIRISKAMERAID, 4);
    EXPECT_EQ(a.PTSGIRISKAMERA2ID, 0);
    EXPECT_EQ(a.PTSCIKISKAMERAID, 6);
    EXPECT_EQ(a.PTSCIKISKAMERAIDMetni, QStringLiteral(" 06"));  // as stored, for the LED panel
    EXPECT_EQ(a.PTSGIRIS2MOD, 1);
    EXPECT_EQ(a.DinlemeAdresi, QHostAddress(QStringLiteral("192.168.5.2")));
    ASSERT_EQ(a.IzinliAdresler.size(), 3);
    EXPECT_EQ(a.IzinliAdresler[1], QHostAddress(QStringLiteral("192.168.5.11")));
    EXPECT_TRUE(a.IzinliAdresler[2].isNull());  // matches no host

    TMvStorage Bos;
    const TPtsAyarlari b = TPtsAyarlari::Oku(Bos);
    EXPECT_FALSE(b.PTSKULLAN);
    EXPECT_EQ(b.DinlemeAdresi, QHostAddress(QHostAddress::Any));
    EXPECT_TRUE(b.IzinliAdresler.isEmpty());
    EXPECT_EQ(b.KutuPortu, 8888);
    EXPECT_EQ(b.KutuAdresi, QHostAddress(QHostAddress::LocalHost));
}

// Readings handed over from another thread come to the main thread each
// with the message of its own camera, in arrival order; the ones the link
// must not take are never announced.
TEST_F(PtsBaglantiTest, HandOverPairsEveryMessageWithItsOwnReading) {
    baslat();
    const struct {
        int Kamera;
        QString Plaka;
        bool Alinir;
    } Durumlar[] = {
        {kGiris1, "34ABC01", true},
        {kCikis, "34ABC02", true},
        {99, "34ABC03", false},                   // no configured camera
        {kGiris2, "34ABC04", true},
        {kGiris1, "1234567890123456", false},     // longer than the plate column
        {kGiris1, "123456789012345", true},       // exactly as long as the column
        {kCikis, "", true},                       // an unread plate
        {0, "34ABC05", false},
    };
    QThread* Isi = QThread::create([&] {
        for (const auto& d : Durumlar) {
            TClientPacket p;
            p.CameraId = quint8(d.Kamera);
            p.Plate = d.Plaka;
            EXPECT_EQ(Link.PaketAktar(p), d.Alinir) << d.Plaka.toStdString();
        }
    });
    Isi->start();
    Isi->wait();
    delete Isi;
    ASSERT_TRUE(bekle([&] { return Okunan.size() >= 5; }));
    sessizlik();
    ASSERT_EQ(Okunan.size(), 5u);
    const struct {
        bool Giris;
        int Serit;
        const char* Plaka;
    } Beklenen[] = {{true, 1, "34ABC01"}, {false, 0, "34ABC02"}, {true, 2, "34ABC04"},
                    {true, 1, "123456789012345"}, {false, 0, ""}};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(Okunan[i].Giris, Beklenen[i].Giris) << i;
        EXPECT_EQ(Okunan[i].Serit, Beklenen[i].Serit) << i;
        EXPECT_EQ(Okunan[i].Paket.Plate, QString::fromLatin1(Beklenen[i].Plaka)) << i;
    }
    EXPECT_EQ(Link.PaketTamponu().Count(), 0);
}

TEST_F(PtsBaglantiTest, ReadingsAreDroppedDuringTheIgnoreWindowAndWithoutTheDatabase) {
    Ayar.YoksaySuresiMs = 60000;
    baslat();
    ASSERT_TRUE(bekle([&] { return Link.YoksayiliyorMu(); }));
    TClientPacket p;
    p.CameraId = kGiris1;
    p.Plate = QStringLiteral("34XY1");
    EXPECT_FALSE(Link.PaketAktar(p));
    EXPECT_TRUE(Link.PaketAktar(p, true));  // the debug panel's test reading
    Ayar.YoksaySuresiMs = 0;
    baslat();
    Link.VeritabaniBagli(false);
    EXPECT_FALSE(Link.PaketAktar(p));
    Link.VeritabaniBagli(true);
    EXPECT_TRUE(Link.PaketAktar(p));
    ASSERT_TRUE(bekle([&] { return Okunan.size() >= 2; }));
    sessizlik();
    EXPECT_EQ(Okunan.size(), 2u);
}

// With 100 readings waiting the next one is refused and nothing waiting is
// lost: all 100 arrive, in order, each with its message.
TEST_F(PtsBaglantiTest, FullBufferRefusesTheNewReadingAndKeepsTheWaitingOnes) {
    baslat();
    for (int i = 0; i < 100; ++i) {
        TClientPacket p;
        p.CameraId = i % 2 ? kCikis : kGiris1;
        p.Plate = QStringLiteral("P%1").arg(i);
        ASSERT_TRUE(Link.PaketAktar(p)) << i;
    }
    TClientPacket Fazla;
    Fazla.CameraId = kGiris2;
    Fazla.Plate = QStringLiteral("FAZLA");
    Fazla.Image = QImage(8, 8, QImage::Format_RGB32);
    EXPECT_FALSE(Link.PaketAktar(Fazla));
    ASSERT_TRUE(bekle([&] { return Okunan.size() >= 100; }));
    sessizlik();
    ASSERT_EQ(Okunan.size(), 100u);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(Okunan[i].Paket.Plate, QStringLiteral("P%1").arg(i));
        EXPECT_EQ(Okunan[i].Giris, i % 2 == 0);
    }
    // room again: the next reading is taken
    EXPECT_TRUE(Link.PaketAktar(Fazla));
}

// A port another socket holds at the start (an outgoing connection's port
// on a busy machine, a program that has just ended) is not given up: the
// link tries it again and listens as soon as it is free, for either kind of
// server.
TEST_F(PtsBaglantiTest, APortHeldAtTheStartIsOpenedOnceItIsFree) {
    for (const int Tip : {0, 1}) {
        SCOPED_TRACE(Tip);
        // Held as an outgoing connection holds its port: bound, not listening.
        const int Tutan = ::socket(AF_INET, SOCK_STREAM, 0);
        ASSERT_GE(Tutan, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(::bind(Tutan, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        socklen_t n = sizeof a;
        ::getsockname(Tutan, reinterpret_cast<sockaddr*>(&a), &n);
        Ayar.PTSTIP = Tip;
        Ayar.PTSPORT = ntohs(a.sin_port);
        EXPECT_FALSE(Link.PtsAyarla(Ayar));
        EXPECT_EQ(Link.Port(), 0);
        bekle([] { return false; }, TPtsBaglanti::DinlemeTekrarMs + 500);
        EXPECT_EQ(Link.Port(), 0);
        ::close(Tutan);
        ASSERT_TRUE(bekle([&] { return Link.Port() == Ayar.PTSPORT; }, 4 * TPtsBaglanti::DinlemeTekrarMs));
        auto s = baglan();
        EXPECT_EQ(s->state(), QAbstractSocket::ConnectedState);
        // Stopped, it tries no more.
        Link.Durdur();
        EXPECT_EQ(Link.Port(), 0);
    }
}

// A lane that reads without pause keeps none of the window's timers
// waiting (the automatic entry confirmation is one): each reading takes
// the main thread a while, and a timer that comes due while readings still
// wait fires before the next of them is handed over, not after the queue
// has run dry.
TEST_F(PtsBaglantiTest, ATimerDueWhileReadingsWaitFiresBeforeTheRestAreHandedOver) {
    baslat();
    constexpr int Sayi = 30;
    QObject::connect(&Link, &TPtsBaglanti::PtsCikis, [](const TClientPacket&) { QThread::msleep(15); });
    for (int i = 0; i < Sayi; ++i) {
        TClientPacket p;
        p.CameraId = kCikis;
        p.Plate = QStringLiteral("P%1").arg(i);
        ASSERT_TRUE(Link.PaketAktar(p)) << i;
    }
    std::optional<size_t> TimerGeldiginde;
    QTimer::singleShot(40, [&] { TimerGeldiginde = Okunan.size(); });
    ASSERT_TRUE(bekle([&] { return Okunan.size() >= size_t(Sayi) && TimerGeldiginde; }));
    EXPECT_LT(*TimerGeldiginde, size_t(Sayi / 3)) << "the timer waited behind the readings";
    // Every reading still came, once and in order.
    sessizlik();
    ASSERT_EQ(Okunan.size(), size_t(Sayi));
    for (int i = 0; i < Sayi; ++i)
        EXPECT_EQ(Okunan[size_t(i)].Paket.Plate, QStringLiteral("P%1").arg(i));
}

// A reading carries the tick of its arrival at the link, not of its turn:
// one that waited behind others is known to have waited, and is dated when
// it arrived (readings that waited together behind a busy window keep the
// time between them). A tick set by the caller (a reading handed on) is
// kept.
TEST_F(PtsBaglantiTest, AReadingCarriesTheTickOfItsArrivalNotOfItsTurn) {
    sys::ScopedFakeClock Saat(QDateTime(QDate(2024, 5, 17), QTime(10, 0)), 1000);
    // The program clock is the system's here (no window's clock runs).
    const QDateTime Onceki = std::exchange(ProgramZamani, QDateTime());
    const auto Geri = qScopeGuard([&] { ProgramZamani = Onceki; });
    baslat();
    TClientPacket p;
    p.CameraId = kCikis;
    p.Plate = QStringLiteral("34ABC01");
    ASSERT_TRUE(Link.PaketAktar(p));
    Saat->advance(700);
    p.CameraId = kGiris1;
    p.Plate = QStringLiteral("34ABC02");
    ASSERT_TRUE(Link.PaketAktar(p));
    p.Plate = QStringLiteral("34ABC03");
    p.Geldi = 42;
    ASSERT_TRUE(Link.PaketAktar(p));
    // Their turns come long after.
    Saat->advance(5000);
    ASSERT_TRUE(bekle([&] { return Okunan.size() >= 3; }));
    sessizlik();
    ASSERT_EQ(Okunan.size(), 3u);
    EXPECT_EQ(Okunan[0].Paket.Geldi, std::optional<std::uint32_t>(1000));
    EXPECT_EQ(Okunan[1].Paket.Geldi, std::optional<std::uint32_t>(1700));
    EXPECT_EQ(Okunan[2].Paket.Geldi, std::optional<std::uint32_t>(42));
    EXPECT_EQ(Okunan[0].Paket.Zaman, QDateTime(QDate(2024, 5, 17), QTime(10, 0)));
    EXPECT_EQ(Okunan[1].Paket.Zaman, QDateTime(QDate(2024, 5, 17), QTime(10, 0, 0, 700)));
    EXPECT_EQ(Okunan[2].Paket.Zaman, QDateTime(QDate(2024, 5, 17), QTime(9, 59, 59, 42)));
}

// A box told "not now" sends the reading again until it gets through: it
// comes at the box's pace, not the car's. Once taken it is dated at its
// first offer (the car has been at the lane since), so that the time
// between two readings is the cars'. A reading taken at once keeps its own
// time, as do one behind it, one of another lane, and a taken reading the
// box sends again for want of the answer (a copy, the flow's to tell).
TEST_F(PtsBaglantiTest, AReadingToldNotNowIsDatedAtItsFirstOfferOnceItGetsThrough) {
    sys::ScopedFakeClock Saat(QDateTime(QDate(2024, 5, 17), QTime(10, 0)), 1000);
    const QDateTime Onceki = std::exchange(ProgramZamani, QDateTime());
    const auto Geri = qScopeGuard([&] { ProgramZamani = Onceki; });
    baslat();
    auto okuma = [](quint8 Kamera, const QString& Plaka) {
        TClientPacket p;
        p.CameraId = Kamera;
        p.Plate = Plaka;
        return p;
    };
    const QByteArray A = jpegResim(Qt::red), B = jpegResim(Qt::blue), C = jpegResim(Qt::yellow),
                     E = jpegResim(Qt::magenta);
    // The database is away: an unread car at entry 1 is told "not now",
    // twice; then it gets through.
    Link.VeritabaniBagli(false);
    EXPECT_EQ(Link.PaketKabul(okuma(kGiris1, QString()), A), PtsSonra);
    Saat->advance(3000);
    EXPECT_EQ(Link.PaketKabul(okuma(kGiris1, QString()), A), PtsSonra);
    Link.VeritabaniBagli(true);
    Saat->advance(1000);  // tick 5000
    EXPECT_EQ(Link.PaketKabul(okuma(kGiris1, QString()), A), PtsKabul);
    // A car behind it; a car at entry 2.
    Saat->advance(3000);  // 8000
    EXPECT_EQ(Link.PaketKabul(okuma(kGiris1, QString()), B), PtsKabul);
    EXPECT_EQ(Link.PaketKabul(okuma(kGiris2, QString()), C), PtsKabul);
    // An exit taken, and sent again half a second later; the first car's
    // reading sent again too.
    EXPECT_EQ(Link.PaketKabul(okuma(kCikis, QStringLiteral("34ABC01")), E), PtsKabul);
    Saat->advance(500);
    EXPECT_EQ(Link.PaketKabul(okuma(kCikis, QStringLiteral("34ABC01")), E), PtsKabul);
    EXPECT_EQ(Link.PaketKabul(okuma(kGiris1, QString()), A), PtsKabul);

    ASSERT_TRUE(bekle([&] { return Okunan.size() >= 6; }));
    sessizlik();
    ASSERT_EQ(Okunan.size(), 6u);
    // Each also knows when it got through (the lane could carry it out
    // from then on).
    const struct {
        int Serit;
        std::uint32_t Geldi;
        QTime Zaman, Kabul;
    } Beklenen[] = {
        {1, 1000, QTime(10, 0), QTime(10, 0, 4)},                   // A, at its first offer
        {1, 8000, QTime(10, 0, 7), QTime(10, 0, 7)},                // B
        {2, 8000, QTime(10, 0, 7), QTime(10, 0, 7)},                // C
        {0, 8000, QTime(10, 0, 7), QTime(10, 0, 7)},                // E
        {0, 8500, QTime(10, 0, 7, 500), QTime(10, 0, 7, 500)},      // E sent again
        {1, 8500, QTime(10, 0, 7, 500), QTime(10, 0, 7, 500)},      // A sent again
    };
    for (size_t i = 0; i < 6; ++i) {
        const TClientPacket& p = Okunan[i].Paket;
        EXPECT_EQ(Okunan[i].Serit, Beklenen[i].Serit) << i;
        EXPECT_EQ(p.Geldi, std::optional<std::uint32_t>(Beklenen[i].Geldi)) << i;
        EXPECT_EQ(p.Zaman, QDateTime(QDate(2024, 5, 17), Beklenen[i].Zaman)) << i;
        EXPECT_EQ(p.Kabul, QDateTime(QDate(2024, 5, 17), Beklenen[i].Kabul)) << i;
    }
}

// A database away for ten minutes at a busy car park: a car every 2 s at
// one of the three lanes, each told "not now", and the box offers every
// reading it holds again until it gets through. Once the database is back,
// every one of them is dated at its first offer, however many waited with
// it.
TEST_F(PtsBaglantiTest, EveryReadingToldNotNowIsKnownWhenItGetsThroughHoweverManyWaitedWithIt) {
    const QDateTime Basla(QDate(2024, 5, 17), QTime(10, 0));
    sys::ScopedFakeClock Saat(Basla, 1000);
    const QDateTime Onceki = std::exchange(ProgramZamani, QDateTime());
    const auto Geri = qScopeGuard([&] { ProgramZamani = Onceki; });
    baslat();
    constexpr int Arac = 300;
    // A camera frame of its own for every car (at least 1 KB); the even
    // ones unread.
    auto resim = [](int i) { return QByteArray::number(i).leftJustified(2048, 'x'); };
    auto okuma = [](int i) {
        TClientPacket p;
        p.CameraId = i % 3 == 0 ? kCikis : i % 3 == 1 ? kGiris1 : kGiris2;
        p.Plate = i % 2 == 0 ? QString() : QStringLiteral("34 T %1").arg(i);
        return p;
    };
    Link.VeritabaniBagli(false);
    for (int i = 0; i < Arac; ++i) {
        for (int j = 0; j <= i; ++j)
            ASSERT_EQ(Link.PaketKabul(okuma(j), resim(j)), PtsSonra);
        Saat->advance(2000);
    }
    Link.VeritabaniBagli(true);
    for (int i = 0; i < Arac;) {
        const int Yanit = Link.PaketKabul(okuma(i), resim(i));
        if (Yanit == PtsKabul)
            ++i;
        else  // the queue is full: the window takes some first
            ASSERT_TRUE(bekle([&] { return Okunan.size() >= size_t(i); }));
    }
    ASSERT_TRUE(bekle([&] { return Okunan.size() >= size_t(Arac); }));
    sessizlik();
    ASSERT_EQ(Okunan.size(), size_t(Arac));
    int IlkSunumunda = 0;
    qint64 EnCokSapma = 0;
    for (int i = 0; i < Arac; ++i) {
        const qint64 Sapma = Basla.addMSecs(qint64(i) * 2000).msecsTo(Okunan[size_t(i)].Paket.Zaman);
        IlkSunumunda += Sapma == 0;
        EnCokSapma = std::max(EnCokSapma, std::abs(Sapma));
    }
    EXPECT_EQ(IlkSunumunda, Arac) << "readings dated at their first offer";
    EXPECT_EQ(EnCokSapma, 0) << "ms between a reading's first offer and its date, at the most";
}

// The workstation restarted while the database was away: the box still
// holds the reading it was told "not now" for before the restart, and gets
// it through once the restarted link takes readings. The car has been at
// the lane since the first offer: the reading is dated then, as it would
// be without the restart. A file left half written by a crash costs the
// others nothing.
TEST_F(PtsBaglantiTest, AReadingToldNotNowBeforeARestartIsStillDatedAtItsFirstOffer) {
    sys::ScopedFakeClock Saat(QDateTime(QDate(2024, 5, 17), QTime(10, 0)), 1000);
    const QDateTime Onceki = std::exchange(ProgramZamani, QDateTime());
    const auto Geri = qScopeGuard([&] { ProgramZamani = Onceki; });
    baslat();
    TClientPacket p;
    p.CameraId = kGiris1;
    const QByteArray A = jpegResim(Qt::red), B = jpegResim(Qt::blue);
    Link.VeritabaniBagli(false);
    EXPECT_EQ(Link.PaketKabul(p, A), PtsSonra);
    Saat->advance(60000);
    EXPECT_EQ(Link.PaketKabul(p, A), PtsSonra);
    EXPECT_EQ(Link.PaketKabul(p, B), PtsSonra);
    Link.Durdur();
    {
        QFile f(QDir(Ayar.TempKlasoru).filePath(QStringLiteral("PtsSonraDenenen.dat")));
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("0a0b0c\t2024-05-17T09:5");
    }
    // Started again a minute later, the database back.
    Saat->advance(60000);
    TPtsBaglanti Yeni;
    std::vector<Okuma> Gelen;
    QObject::connect(&Yeni, &TPtsBaglanti::PtsGiris,
                     [&](int Serit, const TClientPacket& q) { Gelen.push_back({true, Serit, q}); });
    Yeni.VeritabaniBagli(true);
    ASSERT_TRUE(Yeni.PtsAyarla(Ayar));
    EXPECT_EQ(Yeni.PaketKabul(p, A), PtsKabul);
    EXPECT_EQ(Yeni.PaketKabul(p, B), PtsKabul);
    ASSERT_TRUE(bekle([&] { return Gelen.size() >= 2; }));
    EXPECT_EQ(Gelen[0].Paket.Zaman, QDateTime(QDate(2024, 5, 17), QTime(10, 0))) << "A not dated at its first offer";
    EXPECT_EQ(Gelen[1].Paket.Zaman, QDateTime(QDate(2024, 5, 17), QTime(10, 1))) << "B not dated at its first offer";
    Yeni.Durdur();
}

TEST_F(PtsBaglantiTest, CameraBoxGetsItsStartUpCommandsAndItsFramesBecomeReadings) {
    Ayar.YoksaySuresiMs = 30;
    baslat();
    hazirBekle();  // the start-up run when the server opened, with no box yet
    auto Kamera = baglan();
    QByteArray Beklenen = komut(kGiris1, 11) + komut(kGiris1, 20) + komut(kGiris1, 21) + komut(kGiris2, 11) +
                          komut(kGiris2, 20) + komut(kGiris2, 22) + komut(kCikis, 11) + komut(kCikis, 20) +
                          komut(kCikis, 21);
    QByteArray Gelen;
    ASSERT_TRUE(bekle([&] {
        Gelen += Kamera->readAll();
        return Gelen.size() >= Beklenen.size();
    }));
    EXPECT_EQ(Gelen.toHex(), Beklenen.toHex());
    ASSERT_TRUE(bekle([&] { return !Link.YoksayiliyorMu(); }));

    const QByteArray Jpeg = jpegResim();
    yaz(*Kamera, kameraCercevesi(kGiris2, "34 AB 12", Jpeg) + kameraCercevesi(kCikis, "06\xC7" "D99", {}) +
                     kameraCercevesi(kGiris1, "        ", {}, -5) + kameraCercevesi(77, "SKIPPED", Jpeg) +
                     kameraCercevesi(kCikis, "35ZZ9", Jpeg));
    ASSERT_TRUE(bekle([&] { return Okunan.size() >= 4; }));
    sessizlik();
    ASSERT_EQ(Okunan.size(), 4u);

    const TClientPacket& a = Okunan[0].Paket;
    EXPECT_TRUE(Okunan[0].Giris);
    EXPECT_EQ(Okunan[0].Serit, 2);
    EXPECT_EQ(a.Kind, 7);
    EXPECT_EQ(a.CameraId, kGiris2);
    EXPECT_EQ(a.Extra, 9);
    EXPECT_EQ(a.Plate, QStringLiteral("34 AB 12"));
    EXPECT_EQ(a.Raw[0], 0xA0);
    EXPECT_EQ(a.Raw[15], 0xAF);
    // kept as sent, not decoded (a decoded copy in every waiting reading
    // would hold its width x height x 4 bytes)
    EXPECT_TRUE(a.Image.isNull());
    EXPECT_FALSE(QImage::fromData(a.Jpeg, "JPG").isNull());
    EXPECT_EQ(a.Jpeg, Jpeg);
    ASSERT_FALSE(a.ResimDosyasi.isEmpty());
    QFile Dosya(a.ResimDosyasi);
    ASSERT_TRUE(Dosya.open(QIODevice::ReadOnly));
    EXPECT_EQ(Dosya.readAll(), Jpeg);
    EXPECT_TRUE(QFileInfo(a.ResimDosyasi).fileName().contains(QRegularExpression("^\\d{17}(_\\d+)?\\.jpg$")));

    // a plate in code page 1254, no picture
    EXPECT_FALSE(Okunan[1].Giris);
    EXPECT_EQ(Okunan[1].Paket.Plate, QStringLiteral("06ÇD99"));
    EXPECT_TRUE(Okunan[1].Paket.Image.isNull());
    EXPECT_TRUE(Okunan[1].Paket.ResimDosyasi.isEmpty());
    // eight blanks: no plate read; a negative length carries no picture
    EXPECT_EQ(Okunan[2].Serit, 1);
    EXPECT_TRUE(Okunan[2].Paket.Plate.isEmpty());
    EXPECT_TRUE(Okunan[2].Paket.Image.isNull());
    // the frame of an unknown camera was read whole: the next one is right
    EXPECT_EQ(Okunan[3].Paket.Plate, QStringLiteral("35ZZ9"));
    // every decoded picture has a file of its own, even within one
    // millisecond; the unknown camera's reading leaves none
    EXPECT_EQ(resimDosyalari().size(), 2);

    // a command from the main thread reaches the connected box
    Link.KameraKomutuGonder(3, 21);
    Gelen.clear();
    ASSERT_TRUE(bekle([&] {
        Gelen += Kamera->readAll();
        return Gelen.size() >= 8;
    }));
    EXPECT_EQ(Gelen.toHex(), QByteArray("0201010315000003"));
}

TEST_F(PtsBaglantiTest, WithNoCameraConfiguredFramesAreReadWholeAndDropped) {
    Ayar.PTSGIRISKAMERAID = Ayar.PTSGIRISKAMERA2ID = Ayar.PTSCIKISKAMERAID = 0;
    baslat();
    auto Kamera = baglan();
    yaz(*Kamera, kameraCercevesi(0, "34AB1", jpegResim()) + kameraCercevesi(0, "34AB2"));
    sessizlik();
    EXPECT_TRUE(Okunan.empty());
    EXPECT_EQ(Kamera->state(), QAbstractSocket::ConnectedState);
    // a command without any connected box does nothing
    Kamera->abort();
    bekle([&] { return false; }, 100);
    Link.KameraKomutuGonder(1, 21);
}

// A picture announced past the bound ends the connection before any of it
// is read; truncated or random frames never post a reading nor stop the
// server from serving the next box.
TEST_F(PtsBaglantiTest, OversizeAndBrokenFramesPostNothingAndTheServerGoesOn) {
    baslat();
    {
        auto Kamera = baglan();
        yaz(*Kamera, kameraCercevesi(kGiris1, "34BIG", {}, qint32(PtsResimSiniri + 1)).left(33) + QByteArray(4096, 'x'));
        ASSERT_TRUE(bekle([&] {
            Kamera->readAll();
            return Kamera->state() == QAbstractSocket::UnconnectedState;
        }));
    }
    auto* Rastgele = QRandomGenerator::global();
    for (int tur = 0; tur < 40; ++tur) {
        auto Kamera = baglan();
        QByteArray Cop(int(Rastgele->bounded(1, 200)), Qt::Uninitialized);
        for (char& c : Cop) {
            c = char(Rastgele->bounded(256));
            if (c == char(kGiris1) || c == char(kGiris2) || c == char(kCikis))
                c = char(200);  // no configured camera anywhere in the noise
        }
        if (tur % 2 == 0)  // a frame of a configured camera cut short
            Cop = kameraCercevesi(kGiris1, "34CUT", jpegResim()).left(int(Rastgele->bounded(1, 60)));
        yaz(*Kamera, Cop);
        Kamera->disconnectFromHost();
    }
    sessizlik();
    EXPECT_TRUE(Okunan.empty());
    auto Kamera = baglan();
    yaz(*Kamera, kameraCercevesi(kCikis, "34OK1"));
    ASSERT_TRUE(bekle([&] { return Okunan.size() == 1; }));
    EXPECT_EQ(Okunan[0].Paket.Plate, QStringLiteral("34OK1"));
}

// Three camera boxes at once, each a run of readings: every one is handled
// once and in its camera's order.
TEST_F(PtsBaglantiTest, BurstFromSeveralCamerasIsHandledOnceInOrderPerCamera) {
    baslat();
    const quint8 Kameralar[] = {kGiris1, kGiris2, kCikis};
    constexpr int Adet = 33;  // all three runs together fit in the buffer
    std::vector<std::unique_ptr<QTcpSocket>> Kutular;
    for (quint8 k : Kameralar) {
        Kutular.push_back(baglan());
        QByteArray Akis;
        for (int i = 0; i < Adet; ++i)
            Akis += kameraCercevesi(k, QByteArray::number(k) + "X" + QByteArray::number(i));
        Kutular.back()->write(Akis);
    }
    ASSERT_TRUE(bekle([&] { return Okunan.size() >= size_t(3 * Adet); }));
    sessizlik();
    ASSERT_EQ(Okunan.size(), size_t(3 * Adet));
    std::map<int, int> Sonraki;
    for (const Okuma& o : Okunan) {
        const int k = o.Paket.CameraId;
        EXPECT_EQ(o.Paket.Plate, QStringLiteral("%1X%2").arg(k).arg(Sonraki[k]));
        EXPECT_EQ(o.Giris, k != kCikis);
        ++Sonraki[k];
    }
    for (quint8 k : Kameralar)
        EXPECT_EQ(Sonraki[k], Adet);
}

// The plate-recognition box: one HTTP request per reading, answers read
// back as raw bytes.
class MetcomTest : public PtsBaglantiTest {
protected:
    void SetUp() override {
        PtsBaglantiTest::SetUp();
        Ayar.PTSTIP = 1;
    }
    // Sends one request and returns the status line of the answer, or an
    // empty text when the server closed without one.
    QByteArray istek(QTcpSocket& s, const QByteArray& Istek) {
        yaz(s, Istek);
        QByteArray Yanit;
        bekle([&] {
            Yanit += s.readAll();
            return Yanit.contains("\r\n\r\n") || s.state() != QAbstractSocket::ConnectedState;
        });
        Yanit += s.readAll();
        return Yanit.left(Yanit.indexOf("\r\n"));
    }
    static QByteArray okuma(const QByteArray& Plaka, const QByteArray& Kamera, const QByteArray& Govde) {
        return "POST / HTTP/1.1\r\nHost: 127.0.0.1\r\nPTS-Plaka: " + Plaka + "\r\nPTS-Kamera: " + Kamera +
               "\r\nContent-Length: " + QByteArray::number(Govde.size()) + "\r\n\r\n" + Govde;
    }
    QStringList datagramlar() {
        QStringList d;
        bekle([&] { return Kutu.hasPendingDatagrams(); }, 5000);
        while (Kutu.hasPendingDatagrams())
            d << QString::fromLatin1(Kutu.receiveDatagram().data());
        return d;
    }
};

TEST_F(MetcomTest, HttpReadingBecomesAnEntryAndTheBoxGetsTheBarrierAndPanelCommands) {
    baslat();
    auto Kutu1 = baglan();
    const QByteArray Jpeg = jpegResim();
    // Base64 with line breaks, as MIME encoders write it
    QByteArray Govde = Jpeg.toBase64();
    for (qsizetype i = 76; i < Govde.size(); i += 78)
        Govde.insert(i, "\r\n");
    EXPECT_EQ(istek(*Kutu1, okuma("  34 MT 77 ", "11", Govde)), "HTTP/1.1 200 OK");
    ASSERT_TRUE(bekle([&] { return Okunan.size() == 1; }));
    const TClientPacket& p = Okunan[0].Paket;
    EXPECT_TRUE(Okunan[0].Giris);
    EXPECT_EQ(Okunan[0].Serit, 1);
    EXPECT_EQ(p.Plate, QStringLiteral("34 MT 77"));
    EXPECT_EQ(p.Kind, 1);
    EXPECT_EQ(p.Extra, 0);
    EXPECT_EQ(p.Raw, (std::array<quint8, 16>{}));
    EXPECT_EQ(p.Jpeg, Jpeg);
    EXPECT_TRUE(p.Image.isNull());
    EXPECT_FALSE(QImage::fromData(p.Jpeg, "JPG").isNull());
    EXPECT_EQ(resimDosyalari().size(), 1);

    Link.Metcom().BariyerAc(1);
    Link.Metcom().BariyerAc(2);  // no new reading: an empty plate
    Link.Metcom().LedPanoYaz(QStringLiteral("HOSGELDIN "));
    QStringList d;
    ASSERT_TRUE(bekle([&] {
        d += datagramlar();
        return d.size() >= 3;
    }));
    EXPECT_EQ(d, (QStringList{"BARIYER|34 MT 77|1|METCOM PTS", "BARIYER||2|METCOM PTS", "LEDPANO|13|HOSGELDIN "}));

    // the same connection serves the next reading (an exit, bad picture)
    EXPECT_EQ(istek(*Kutu1, okuma("35EX1", "13", "not base64!")), "HTTP/1.1 200 OK");
    ASSERT_TRUE(bekle([&] { return Okunan.size() == 2; }));
    EXPECT_FALSE(Okunan[1].Giris);
    EXPECT_TRUE(Okunan[1].Paket.Image.isNull());
    EXPECT_TRUE(Okunan[1].Paket.ResimDosyasi.isEmpty());
    EXPECT_EQ(resimDosyalari().size(), 1);
}

TEST_F(MetcomTest, BadRequestsPostNothing) {
    baslat();
    const QByteArray Jpeg64 = jpegResim().toBase64();
    const struct {
        const char* Ad;
        QByteArray Istek;
        QByteArray Durum;  // empty: closed without an answer
    } Durumlar[] = {
        {"camera not a number", okuma("34AA1", "on bir", Jpeg64), "HTTP/1.1 400 Bad Request"},
        {"camera out of range", okuma("34AA1", "267", Jpeg64), "HTTP/1.1 400 Bad Request"},
        {"no camera header", "POST / HTTP/1.1\r\nPTS-Plaka: 34AA1\r\nContent-Length: 4\r\n\r\nAAAA", "HTTP/1.1 400 Bad Request"},
        // refused readings say so: the box does not take them for carried out
        {"empty body", okuma("34AA1", "11", ""), "HTTP/1.1 400 Bad Request"},
        {"unknown camera", okuma("34AA1", "99", Jpeg64), "HTTP/1.1 400 Bad Request"},
        {"plate too long", okuma("34AA1234567890123", "11", Jpeg64), "HTTP/1.1 400 Bad Request"},
        {"plate holding the command separator", okuma("34|AA|1", "11", Jpeg64), "HTTP/1.1 400 Bad Request"},
        {"broken request line", "HELLO\r\n\r\n", "HTTP/1.1 400 Bad Request"},
        {"header without colon", "POST / HTTP/1.1\r\nPTS-Plaka 34\r\n\r\n", "HTTP/1.1 400 Bad Request"},
        {"bad length", "POST / HTTP/1.1\r\nPTS-Kamera: 11\r\nContent-Length: -3\r\n\r\n", "HTTP/1.1 400 Bad Request"},
        {"oversize body", "POST / HTTP/1.1\r\nPTS-Kamera: 11\r\nContent-Length: 99999999999\r\n\r\n",
         "HTTP/1.1 413 Payload Too Large"},
        {"header past the bound", "POST / HTTP/1.1\r\nX: " + QByteArray(70 * 1024, 'a'), ""},
    };
    for (const auto& d : Durumlar) {
        auto s = baglan();
        EXPECT_EQ(istek(*s, d.Istek), d.Durum) << d.Ad;
    }
    sessizlik();
    EXPECT_TRUE(Okunan.empty());
    // a refused reading leaves no picture behind
    EXPECT_TRUE(resimDosyalari().isEmpty());
    auto s = baglan();
    EXPECT_EQ(istek(*s, okuma("34OK", "12", Jpeg64)), "HTTP/1.1 200 OK");
    ASSERT_TRUE(bekle([&] { return Okunan.size() == 1; }));
    EXPECT_EQ(Okunan[0].Serit, 2);
}

TEST_F(MetcomTest, OnlyTheAllowedHostsAreServed) {
    Ayar.IzinliAdresler = {QHostAddress(QStringLiteral("10.99.99.1"))};
    baslat();
    auto s = baglan();
    EXPECT_EQ(istek(*s, okuma("34AA1", "11", jpegResim().toBase64())), "");
    sessizlik();
    EXPECT_TRUE(Okunan.empty());

    Ayar.IzinliAdresler = {QHostAddress(QStringLiteral("10.99.99.1")), QHostAddress::LocalHost};
    baslat();
    auto t = baglan();
    EXPECT_EQ(istek(*t, okuma("34AA1", "11", jpegResim().toBase64())), "HTTP/1.1 200 OK");
    ASSERT_TRUE(bekle([&] { return Okunan.size() == 1; }));
}

TEST_F(MetcomTest, ChangingTheTypeSwitchesServersOnTheSamePort) {
    Ayar.PTSTIP = 0;
    baslat();
    const quint16 Port = Link.Port();
    Ayar.PTSTIP = 1;
    Ayar.PTSPORT = Port;
    baslat();
    EXPECT_EQ(Link.Port(), Port);
    EXPECT_TRUE(Link.Metcom().Calisiyor());
    Ayar.PTSKULLAN = false;
    ASSERT_TRUE(Link.PtsAyarla(Ayar));
    EXPECT_EQ(Link.Port(), 0);
}

}  // namespace

namespace {

// How many threads this process runs.
int isSayisi() { return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size()); }

class MetcomKabulTest : public MetcomTest {
protected:
    int gonder(const QByteArray& Plaka, const QByteArray& Kamera = "11") {
        auto s = baglan();
        const QByteArray Durum = istek(*s, okuma(Plaka, Kamera, jpegResim().toBase64()));
        const QList<QByteArray> p = Durum.split(' ');
        return p.size() >= 2 ? p[1].toInt() : 0;
    }
};

}  // namespace

// "200" only for a reading that will be carried out; a refused one gets an
// error status and leaves the box's next barrier command alone; "503" while
// starting up, without the database and with the queue full, so the box
// sends it again.
TEST_F(MetcomKabulTest, EveryReadingIsAnsweredByWhatBecomesOfIt) {
    baslat();
    // NUL and control bytes go, blanks are trimmed: as typed plates are
    EXPECT_EQ(gonder(QByteArray("  34AB\x01\x00\x00\x00 ", 12)), 200);
    ASSERT_TRUE(bekle([&] { return Okunan.size() == 1; }));
    EXPECT_EQ(Okunan[0].Paket.Plate, QStringLiteral("34AB"));
    EXPECT_TRUE(Okunan[0].Paket.Zaman.isValid());
    EXPECT_EQ(gonder("34|AB|9"), 400);
    EXPECT_EQ(gonder("ABCDEFGHIJKLMNOP"), 400);
    EXPECT_EQ(gonder("34CD1", "99"), 400);
    Link.Metcom().BariyerAc(9);
    EXPECT_EQ(datagramlar(), QStringList{"BARIYER|34AB|9|METCOM PTS"});

    Link.VeritabaniBagli(false);
    EXPECT_EQ(gonder("34DB1"), 503);
    Link.VeritabaniBagli(true);
    EXPECT_EQ(gonder("34DB1"), 200);
    ASSERT_TRUE(bekle([&] { return Okunan.size() == 2; }));

    // The window is busy: readings wait in the bounded queue; the one past
    // it is told to come again, and every one taken is carried out once,
    // in order, when the window is free.
    bool Mesgul = true;
    Link.Mesgul = [&] { return Mesgul; };
    auto Birak = qScopeGuard([&] { Link.Mesgul = nullptr; });
    for (int i = 0; i < Link.PaketTamponu().Capacity(); ++i)
        ASSERT_EQ(gonder("Q" + QByteArray::number(i)), 200) << i;
    EXPECT_EQ(gonder("QFAZLA"), 503);
    sessizlik();
    EXPECT_EQ(Okunan.size(), 2u);
    Mesgul = false;
    ASSERT_TRUE(bekle([&] { return Okunan.size() == size_t(2 + Link.PaketTamponu().Capacity()); }));
    sessizlik();
    ASSERT_EQ(Okunan.size(), size_t(2 + Link.PaketTamponu().Capacity()));
    for (int i = 0; i < Link.PaketTamponu().Capacity(); ++i)
        EXPECT_EQ(Okunan[size_t(2 + i)].Paket.Plate, QStringLiteral("Q%1").arg(i));
    EXPECT_TRUE(QDir(TPtsBaglanti::GunlukKlasoru(Ayar.TempKlasoru)).entryList({"*.pts"}, QDir::Files).isEmpty());

    // The start-up window after the camera set-up.
    Ayar.YoksaySuresiMs = 60000;
    baslat();
    ASSERT_TRUE(bekle([&] { return Link.YoksayiliyorMu(); }));
    EXPECT_EQ(gonder("34YS1"), 503);
}

// A reading answered "200" is on the disk: the program closed (or killed)
// before carrying it out carries it out at its next start, once.
TEST_F(MetcomKabulTest, AcceptedReadingsSurviveTheEndOfTheProgram) {
    {
        TPtsBaglanti Onceki;
        Onceki.VeritabaniBagli(true);
        Onceki.Mesgul = [] { return true; };  // a box stays open until the end
        int Gelen = 0;
        QObject::connect(&Onceki, &TPtsBaglanti::PtsGiris, [&](int, const TClientPacket&) { ++Gelen; });
        ASSERT_TRUE(Onceki.PtsAyarla(Ayar));
        const quint16 Port = Onceki.Port();
        for (const char* p : {"34J1", "34J2", "34J3"}) {
            QTcpSocket s;
            s.connectToHost(QHostAddress::LocalHost, Port);
            ASSERT_TRUE(s.waitForConnected(5000));
            EXPECT_EQ(istek(s, okuma(p, "11", jpegResim().toBase64())), "HTTP/1.1 200 OK");
        }
        sessizlik();
        EXPECT_EQ(Gelen, 0);
    }
    baslat();
    ASSERT_TRUE(bekle([&] { return Okunan.size() >= 3; }));
    sessizlik();
    ASSERT_EQ(Okunan.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Okunan[size_t(i)].Paket.Plate, QStringLiteral("34J%1").arg(i + 1));
        EXPECT_TRUE(Okunan[size_t(i)].Paket.Zaman.isValid());
        EXPECT_TRUE(Okunan[size_t(i)].Paket.Image.isNull());
        EXPECT_FALSE(QImage::fromData(Okunan[size_t(i)].Paket.Jpeg, "JPG").isNull());
    }
    EXPECT_TRUE(QDir(TPtsBaglanti::GunlukKlasoru(Ayar.TempKlasoru)).entryList({"*.pts"}, QDir::Files).isEmpty());
    // and never again
    Link.Durdur();
    Okunan.clear();
    baslat();
    sessizlik();
    EXPECT_TRUE(Okunan.empty());
}

// Connections cost no thread each, there is a cap on them, a quiet one
// makes room for the box, and a request that never ends is cut off.
TEST_F(MetcomKabulTest, IdleConnectionsHoldNoThreadAndNeverShutTheBoxOut) {
    Ayar.EnCokBaglanti = 64;
    Ayar.ZamanAsimiMs = 1500;
    baslat();
    const int Once = isSayisi();
    std::vector<std::unique_ptr<QTcpSocket>> Bos;
    for (int i = 0; i < 500; ++i)
        Bos.push_back(baglan());
    ASSERT_TRUE(bekle([&] { return Link.BaglantiSayisi() > 0; }));
    bekle([] { return false; }, 300);
    EXPECT_LE(Link.BaglantiSayisi(), 64);
    EXPECT_LE(isSayisi(), Once + 2);
    // the box still gets through
    EXPECT_EQ(gonder("34BOX1"), 200);
    ASSERT_TRUE(bekle([&] { return Okunan.size() == 1; }));

    // a header that never ends, and a connection that says nothing, are
    // closed after the time-out
    auto Yarim = baglan();
    yaz(*Yarim, "POST / HTTP/1.1\r\nPTS-Plaka: 34");
    auto Sessiz = baglan();
    ASSERT_TRUE(bekle([&] {
        Yarim->readAll();
        Sessiz->readAll();
        return Yarim->state() == QAbstractSocket::UnconnectedState &&
               Sessiz->state() == QAbstractSocket::UnconnectedState;
    }, 10000));
    Bos.clear();
    ASSERT_TRUE(bekle([&] { return Link.BaglantiSayisi() == 0; }, 10000));
}

// The camera box keeps its quiet connection (it waits for cars), but a
// frame begun must end in time.
TEST_F(PtsBaglantiTest, ACameraFrameThatNeverEndsIsCutOffButAQuietBoxStays) {
    Ayar.ZamanAsimiMs = 800;
    baslat();
    auto Sessiz = baglan();
    auto Yarim = baglan();
    yaz(*Yarim, kameraCercevesi(kGiris1, "34CUT", jpegResim()).left(20));
    ASSERT_TRUE(bekle([&] {
        Yarim->readAll();
        return Yarim->state() == QAbstractSocket::UnconnectedState;
    }, 10000));
    Sessiz->readAll();
    EXPECT_EQ(Sessiz->state(), QAbstractSocket::ConnectedState);
    yaz(*Sessiz, kameraCercevesi(kGiris1, "34OK9"));
    ASSERT_TRUE(bekle([&] { return Okunan.size() == 1; }));
    EXPECT_EQ(Okunan[0].Paket.Plate, QStringLiteral("34OK9"));
}
