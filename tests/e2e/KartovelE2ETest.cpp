// The built Kartovel beside the built Vandrel2, each in a program folder of
// its own: a card reader played on loopback (Kartovel connects to it as its
// client) reads a subscriber's card; Kartovel relays it to 127.0.0.1 and
// acknowledges it to the reader; Vandrel2, logged in as the administrator,
// lets the subscriber in: one movement and one barrier command to the
// plate-recognition box (played by the test on loopback too).
#include "platform/db/Database.h"
#include "tests/e2e/CalisanProgram.h"
#include "tests/support/BosPort.h"
#include "tests/support/UdpTutan.h"
#include "tests/support/PtyCifti.h"
#include "tests/support/SqlSatir.h"
#include "tests/support/TempDatabase.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <memory>

#ifndef KARTOVEL
#error "KartovelE2ETest.cpp needs KARTOVEL, the path of the built Kartovel"
#endif

namespace {

bool dosyaYaz(const QString& yol, const QByteArray& veri) {
    QFile f(yol);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(veri) == veri.size();
}

// Starts the built agent on its own folder, without a desktop.
void kartovelBaslat(QProcess& Kartovel, testsupport::TempDir& Ev) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("KARTOVEL_HOME", Ev.path());
    env.insert("XDG_CONFIG_HOME", Ev.file("config"));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    Kartovel.setProcessEnvironment(env);
    Kartovel.setProcessChannelMode(QProcess::ForwardedChannels);
    Kartovel.start(QStringLiteral(KARTOVEL), {});
}

} // namespace

TEST(KartovelE2E, ACardAtTheReaderReachesVandrel2ThroughKartovelAndOpensTheEntryBarrier) {
    e2e::CalisanProgram vandrel;
    const QString vt = vandrel.file("Data/VANDREL.FDB");
    testsupport::makeCurrentDatabase(vt);
    {
        db::Database d;
        d.setParams(testsupport::embeddedParams(vt));
        d.connect();
        testsupport::sqlSatirEkle(d, QStringLiteral("ABONE"),
                                  {{"BLABONEKODU", 1.0},
                                   {"ADI", QStringLiteral("Ayşe")},
                                   {"SOYADI", QStringLiteral("Yılmaz")},
                                   {"PLAKA", QStringLiteral("34 KRT 01")},
                                   {"KARTNO", QStringLiteral("12345678")},
                                   {"AKTIF", QStringLiteral("1")},
                                   {"PARKGIRISI", 3},
                                   {"UYAR", 1},
                                   {"ABONELIKBITIS", QDate::currentDate().addDays(30)}});
        d.disconnect();
    }
    vandrel.yoneticiHatirlansin(testsupport::bosPort());
    QUdpSocket kutu;
    ASSERT_TRUE(kutu.bind(QHostAddress::LocalHost, 0));
    const quint16 httpPort = testsupport::bosPort();
    quint16 kartPortu = 0;
    {
        QUdpSocket s;
        ASSERT_TRUE(s.bind(QHostAddress::LocalHost, 0));
        kartPortu = s.localPort();
    }
    ASSERT_TRUE(vandrel.istasyonAyarla({{"OZELOKUYUCUKULLAN", "True"},
                                        {"OZELOKUYUCUPORT", QString::number(kartPortu)},
                                        {"OZELOKUYUGIRISID", "127.0.0.1"},
                                        {"OZELOKUYUCIKISID", "127.0.0.2"},
                                        {"OZELOKUYUCUDINLEMEADRESI", "127.0.0.1"},
                                        {"PTSKULLAN", "True"},
                                        {"PTSTIP", "1"},
                                        {"PTSPORT", QString::number(httpPort)},
                                        {"PTSGIRISKAMERAID", "1"},
                                        {"PTSCIKISKAMERAID", "2"},
                                        {"PTSKUTUPORT", QString::number(kutu.localPort())},
                                        {"PTSDINLEMEADRESI", "127.0.0.1"}}));
    ASSERT_TRUE(vandrel.baslat());
    ASSERT_TRUE(vandrel.bekle([&] { return testsupport::udpTutuyor(vandrel.program.processId(), kartPortu); }, 240000, "the card port opened", 50));

    // The reader, and Kartovel connecting to it on its own at the start,
    // with its datagrams going to 127.0.0.1.
    QTcpServer okuyucu;
    ASSERT_TRUE(okuyucu.listen(QHostAddress::LocalHost, 0));
    testsupport::TempDir kartovelEvi;
    ASSERT_TRUE(dosyaYaz(kartovelEvi.file("kartovel.ini"), "[Kartovel]\r\nDagiticiAdres=127.0.0.1\r\n"));
    ASSERT_TRUE(dosyaYaz(kartovelEvi.file("tcpreader.ini"),
                         "[TCPReader]\r\nSunucu=127.0.0.1\r\nPort=" + QByteArray::number(okuyucu.serverPort()) +
                             "\r\nUDPPort=" + QByteArray::number(kartPortu) +
                             "\r\nKontParam=\r\nOtoBaglanti=1\r\nappclient=1\r\nappserver=0\r\n"));
    QProcess kartovel;
    kartovelBaslat(kartovel, kartovelEvi);
    ASSERT_TRUE(kartovel.waitForStarted(30000));
    ASSERT_TRUE(okuyucu.waitForNewConnection(60000)) << "Kartovel did not connect to the reader";
    std::unique_ptr<QTcpSocket> baglanti(okuyucu.nextPendingConnection());

    // A card is read; the reader gets its acknowledgement.
    baglanti->write("T150:K0112345678\n");
    ASSERT_TRUE(baglanti->waitForBytesWritten(5000));
    QByteArray onay;
    ASSERT_TRUE(testsupport::bekle([&] {
        if (baglanti->waitForReadyRead(20))
            onay += baglanti->readAll();
        return onay.contains('\n');
    }, 20000));
    EXPECT_TRUE(onay.startsWith("C") && onay.endsWith(":150:28:+\n")) << onay.toStdString();

    // The barrier of the entry lane opens through the box.
    QStringList komutlar;
    auto komutlariAl = [&] {
        while (kutu.hasPendingDatagrams()) {
            QByteArray d(int(kutu.pendingDatagramSize()), '\0');
            kutu.readDatagram(d.data(), d.size());
            if (!d.startsWith("LEDPANO|"))  // the display's idle lines
                komutlar << QString::fromLatin1(d);
        }
    };
    ASSERT_TRUE(vandrel.bekle([&] {
        komutlariAl();
        return !komutlar.isEmpty();
    }, 30000, "the barrier command"));
    // The same card again while it lies on the reader goes nowhere.
    baglanti->write("T150:K0112345678\n");
    baglanti->waitForBytesWritten(5000);
    testsupport::bekle([] { return false; }, 3000, 50);
    komutlariAl();
    ASSERT_EQ(komutlar.size(), 1) << komutlar.join(" / ").toStdString();
    EXPECT_TRUE(komutlar[0].startsWith(QStringLiteral("BARIYER|")) && komutlar[0].endsWith(QStringLiteral("|1|METCOM PTS")))
        << komutlar[0].toStdString();

    kartovel.kill();
    kartovel.waitForFinished(10000);
    ASSERT_TRUE(vandrel.calisiyor());
    ASSERT_TRUE(vandrel.sinyalle(SIGTERM, 30000));

    db::Database d;
    d.setParams(testsupport::embeddedParams(vt));
    d.connect();
    const auto satirlar = testsupport::sqlSatirlar(d, QStringLiteral("SELECT PLAKA, ABONE, ARACDURUM FROM HAREKET"));
    d.disconnect();
    ASSERT_EQ(satirlar.size(), 1u);
    EXPECT_EQ(satirlar[0].at("PLAKA").toString(), "34 KRT 01");
    EXPECT_EQ(satirlar[0].at("ABONE").toString(), "1");
    EXPECT_EQ(satirlar[0].at("ARACDURUM").toString(), "I");
}

namespace {

// CPU time (user and system) of a running process, in seconds.
double islemciSuresi(qint64 pid) {
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray s = f.readAll();
    // The fields after the program's name in parentheses: utime and stime
    // are the 12th and 13th of them.
    const QList<QByteArray> alanlar = s.mid(s.lastIndexOf(')') + 2).split(' ');
    if (alanlar.size() < 13)
        return -1;
    return (alanlar[11].toDouble() + alanlar[12].toDouble()) / double(sysconf(_SC_CLK_TCK));
}

// True while the process holds the file open.
bool acikTutuyor(qint64 pid, const QString& yol) {
    const QDir d(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QString& ad : d.entryList(QDir::NoDotAndDotDot | QDir::System | QDir::Files | QDir::AllEntries))
        if (QFileInfo(d.filePath(ad)).symLinkTarget() == yol)
            return true;
    return false;
}

QString ptsler(qint64 pid) {
    QStringList l;
    const QDir d(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QString& ad : d.entryList(QDir::NoDotAndDotDot | QDir::System | QDir::Files | QDir::AllEntries))
        l << QFileInfo(d.filePath(ad)).symLinkTarget();
    return l.join(' ');
}

QList<QByteArray> datagramlar(QUdpSocket& s) {
    QList<QByteArray> l;
    while (s.hasPendingDatagrams()) {
        QByteArray d(int(s.pendingDatagramSize()), '\0');
        s.readDatagram(d.data(), d.size());
        l << d;
    }
    return l;
}

} // namespace

// The built Kartovel alone, started before its TCP/IP reader is up and with
// a serial reader that is unplugged for a while and plugged back: it
// connects to the TCP/IP reader once that starts, idles while the serial
// device is away and takes its cards again once it is back.
TEST(KartovelE2E, AReaderStartedAfterTheAgentAndASerialReaderPluggedBackBothReachTheDatagrams) {
    testsupport::TempDir kartovelEvi;
    QUdpSocket alici;
    ASSERT_TRUE(alici.bind(QHostAddress::LocalHost, 0));
    const quint16 okuyucuPortu = testsupport::bosPort();
    const QString aygit = kartovelEvi.file(QStringLiteral("ttyKartE2e%1").arg(QCoreApplication::applicationPid()));
    auto seri = std::make_unique<testsupport::PtyCifti>();
    ASSERT_TRUE(seri->Hazir());
    ASSERT_TRUE(QFile::link(seri->Yol(), aygit));
    ASSERT_TRUE(dosyaYaz(kartovelEvi.file("kartovel.ini"), "[Kartovel]\r\nDagiticiAdres=127.0.0.1\r\n"));
    ASSERT_TRUE(dosyaYaz(kartovelEvi.file("tcpreader.ini"),
                         "[TCPReader]\r\nSunucu=127.0.0.1\r\nPort=" + QByteArray::number(okuyucuPortu) +
                             "\r\nUDPPort=" + QByteArray::number(alici.localPort()) +
                             "\r\nOtoBaglanti=1\r\nappclient=1\r\nappserver=0\r\n"));
    ASSERT_TRUE(dosyaYaz(kartovelEvi.file("usbreader.ini"),
                         "[ComReader]\r\nComport=" + aygit.toLocal8Bit() + "\r\nOtoBaglanti=1\r\nBroadCast=1\r\n"));
    QProcess kartovel;
    kartovelBaslat(kartovel, kartovelEvi);
    ASSERT_TRUE(kartovel.waitForStarted(30000));
    auto bitir = qScopeGuard([&] {
        kartovel.kill();
        kartovel.waitForFinished(10000);
    });

    // The serial reader is there from the start.
    auto kartBekle = [&](const QByteArray& beklenen) {
        QList<QByteArray> gelen;
        testsupport::bekle([&] {
            gelen += datagramlar(alici);
            return !gelen.isEmpty();
        }, 30000, 20);
        return gelen == QList<QByteArray>{beklenen};
    };
    ASSERT_TRUE(testsupport::bekle([&] { return acikTutuyor(kartovel.processId(), seri->Yol()); }, 60000, 20));
    ASSERT_TRUE(seri->Yaz("T150:K0111111111\n"));
    EXPECT_TRUE(kartBekle("CIHAZID=" + aygit.toLocal8Bit() + ";KARTID=11111111"));
    seri->Birak();

    // The TCP/IP reader starts a few seconds after the agent.
    QTcpServer okuyucu;
    ASSERT_TRUE(okuyucu.listen(QHostAddress::LocalHost, okuyucuPortu));
    ASSERT_TRUE(okuyucu.waitForNewConnection(60000)) << "Kartovel did not connect to the reader that started late";
    std::unique_ptr<QTcpSocket> baglanti(okuyucu.nextPendingConnection());
    baglanti->write("T150:K0112345678\n");
    ASSERT_TRUE(baglanti->waitForBytesWritten(5000));
    EXPECT_TRUE(kartBekle("CIHAZID=127.0.0.1;KARTID=12345678"));

    // The serial device is unplugged: the agent waits without spinning.
    const double once = islemciSuresi(kartovel.processId());
    QElapsedTimer saat;
    saat.start();
    // The device file goes with the device: left behind, it would name the
    // next terminal another program opens under the freed number.
    seri.reset();
    ASSERT_TRUE(QFile::remove(aygit));
    testsupport::bekle([] { return false; }, 3000, 50);
    const double cpu = islemciSuresi(kartovel.processId()) - once;
    const double gecen = saat.elapsed() / 1000.0;
    ASSERT_GE(once, 0);
    EXPECT_LT(cpu, 0.25 * gecen) << "Kartovel used " << cpu << " s of CPU in " << gecen << " s";

    // Plugged back behind the same path: its cards go out again.
    seri = std::make_unique<testsupport::PtyCifti>();
    ASSERT_TRUE(seri->Hazir());
    ASSERT_TRUE(QFile::link(seri->Yol(), aygit));
    ASSERT_TRUE(testsupport::bekle([&] { return acikTutuyor(kartovel.processId(), seri->Yol()); }, 30000, 20))
        << "Kartovel did not open the device again " << seri->Yol().toStdString() << " : " << ptsler(kartovel.processId()).toStdString();
    seri->Birak();
    ASSERT_TRUE(seri->Yaz("T150:K0122222222\n"));
    EXPECT_TRUE(kartBekle("CIHAZID=" + aygit.toLocal8Bit() + ";KARTID=22222222"));
    EXPECT_EQ(kartovel.state(), QProcess::Running);
}

namespace {

// Resident memory of a running process, in kB; -1 when it cannot be read.
qint64 yerlesikBellek(qint64 pid) {
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& s : f.readAll().split('\n'))
        if (s.startsWith("VmRSS:"))
            return s.mid(6).trimmed().split(' ').first().toLongLong();
    return -1;
}

// A reader that sends card lines without pause from Kaynak to 127.0.0.1
// on its own thread, as fast as the agent takes them, until it is stopped.
class SelOkuyucu {
public:
    SelOkuyucu(const char* Kaynak, quint16 Port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        ::inet_pton(AF_INET, Kaynak, &a.sin_addr);
        sockaddr_in h{};
        h.sin_family = AF_INET;
        h.sin_port = htons(Port);
        ::inet_pton(AF_INET, "127.0.0.1", &h.sin_addr);
        bagli_ = fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
                 ::connect(fd_, reinterpret_cast<sockaddr*>(&h), sizeof h) == 0;
    }
    ~SelOkuyucu() {
        dur();
        if (fd_ >= 0)
            ::close(fd_);
    }
    bool Bagli() const { return bagli_; }
    void basla() {
        is_ = std::thread([this] {
            QByteArray parti;
            for (int i = 0; i < 4000; ++i)
                parti += "T1:K01" + QByteArray::number(20000000 + i) + '\n';
            while (!dur_) {
                qsizetype gonderilen = 0;
                while (!dur_ && gonderilen < parti.size()) {
                    const ssize_t n = ::send(fd_, parti.constData() + gonderilen, size_t(parti.size() - gonderilen),
                                             MSG_NOSIGNAL | MSG_DONTWAIT);
                    if (n > 0)
                        gonderilen += n;
                    else if (errno == EAGAIN || errno == EWOULDBLOCK)
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    else
                        return;
                }
                satir_ += 4000;
            }
        });
    }
    void dur() {
        dur_ = true;
        if (is_.joinable())
            is_.join();
    }
    qint64 Satir() const { return satir_; }

private:
    int fd_ = -1;
    bool bagli_ = false;
    std::atomic<bool> dur_{false};
    std::atomic<qint64> satir_{0};
    std::thread is_;
};

} // namespace

// The built Kartovel listening for TCP/IP readers while one of them sends
// lines without pause: the cards of another reader all go out, and the
// agent's memory does not grow with the flood.
TEST(KartovelE2E, AReaderThatFloodsTheListeningAgentCostsAnotherReaderNoCardAndTheAgentNoMemory) {
    testsupport::TempDir kartovelEvi;
    QUdpSocket alici;
    ASSERT_TRUE(alici.bind(QHostAddress::LocalHost, 0));
    alici.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 8 << 20);
    const quint16 port = testsupport::bosPort();
    ASSERT_TRUE(dosyaYaz(kartovelEvi.file("kartovel.ini"), "[Kartovel]\r\nDagiticiAdres=127.0.0.1\r\n"));
    ASSERT_TRUE(dosyaYaz(kartovelEvi.file("tcpreader.ini"),
                         "[TCPReader]\r\nPort=" + QByteArray::number(port) + "\r\nUDPPort=" +
                             QByteArray::number(alici.localPort()) +
                             "\r\nOtoBaglanti=1\r\nappclient=0\r\nappserver=1\r\ntcplogkaydet=1\r\n"));
    QProcess kartovel;
    kartovelBaslat(kartovel, kartovelEvi);
    ASSERT_TRUE(kartovel.waitForStarted(30000));
    auto bitir = qScopeGuard([&] {
        kartovel.kill();
        kartovel.waitForFinished(10000);
    });
    QTcpSocket okuyucu;
    ASSERT_TRUE(testsupport::bekle([&] {
        okuyucu.abort();
        okuyucu.bind(QHostAddress(QStringLiteral("127.0.0.3")), 0);
        okuyucu.connectToHost(QHostAddress::LocalHost, port);
        return okuyucu.waitForConnected(1000);
    }, 60000, 100)) << "Kartovel does not listen";
    SelOkuyucu sel("127.0.0.2", port);
    ASSERT_TRUE(sel.Bagli());
    testsupport::bekle([] { return false; }, 1000, 50);
    const qint64 basta = yerlesikBellek(kartovel.processId());
    ASSERT_GT(basta, 0);

    // Ten seconds of flood; meanwhile the other reader reads 18 cards.
    sel.basla();
    constexpr int kKart = 18;
    QSet<QByteArray> beklenen, gelen;
    QElapsedTimer saat;
    saat.start();
    qint64 enCok = basta;
    int selDatagram = 0;
    auto topla = [&] {
        for (const QByteArray& d : datagramlar(alici)) {
            if (d.startsWith("CIHAZID=127.0.0.3;"))
                gelen << d;
            else
                ++selDatagram;
        }
        enCok = std::max(enCok, yerlesikBellek(kartovel.processId()));
    };
    for (int i = 0; i < kKart; ++i) {
        const QByteArray kart = QByteArray::number(30000000 + i);
        beklenen << "CIHAZID=127.0.0.3;KARTID=" + kart;
        okuyucu.write("T1:K01" + kart + '\n');
        okuyucu.flush();
        testsupport::bekle([&] {
            topla();
            okuyucu.readAll();
            return saat.elapsed() >= (i + 1) * 10000 / kKart;
        }, 20000, 20);
    }
    testsupport::bekle([&] {
        topla();
        return gelen.size() == kKart;
    }, 10000, 20);
    sel.dur();
    EXPECT_EQ(gelen, beklenen) << gelen.size() << " of " << kKart << " cards relayed during the flood";
    EXPECT_GT(selDatagram, 0);
    EXPECT_GT(sel.Satir(), 100000) << "the flood was too slow to fill anything";
    // The flood used to take some 6 MB a second for good.
    EXPECT_LT(enCok - basta, 30 * 1024) << "resident memory " << basta << " kB before, up to " << enCok << " kB";
    EXPECT_EQ(kartovel.state(), QProcess::Running);
}
