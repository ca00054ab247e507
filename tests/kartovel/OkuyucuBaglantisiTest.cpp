// The agent's window keeps its readers: a serial reader unplugged and
// plugged back (a pseudo-terminal closed and made again behind the same
// device path), a TCP/IP reader that starts after the agent; where the
// datagrams go; the saved monitor file.
#include "kartovel/MdvReader.h"
#include "tests/kartovel/KartovelOrtam.h"
#include "tests/kartovel/OkuyucuEsi.h"
#include "tests/support/Bekle.h"
#include "tests/support/BosPort.h"

#include "platform/ui/MessageService.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUdpSocket>

#include <memory>
#include <time.h>

using testkartovel::KartovelOrtam;
using testkartovel::SeriOkuyucu;
using testkartovel::TcpOkuyucu;
using testsupport::bekle;

namespace {

// CPU time of this process (every thread), in seconds.
double islemciSuresi() {
    // CLOCK_PROCESS_CPUTIME_ID counts CPU time of every thread, so a busy loop on any thread shows
    // up in it.
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    // For example, tv_sec 1 and tv_nsec 500000000 give 1.5 seconds.
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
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

class OkuyucuBaglantisi : public ::testing::Test {
protected:
    // Port 0 lets the system choose a free port; udpPortu then writes that port into the reader
    // files.
    void SetUp() override { ASSERT_TRUE(alici.bind(QHostAddress::LocalHost, 0)); }
    QByteArray udpPortu() const { return QByteArray::number(alici.localPort()); }

    KartovelOrtam ortam;
    ui::ScriptedResponder kutular;
    QUdpSocket alici;
};

} // namespace

TEST_F(OkuyucuBaglantisi, AnUnpluggedSerialReaderLeavesWithoutSpinningAndIsOpenedAgainWhenItIsBack) {
    // The device path stays, the device behind it changes (a name of its
    // own: serial ports are locked by the name of their file).
    const QString aygit =
        ortam.file(QStringLiteral("ttyKart%1").arg(QCoreApplication::applicationPid()));
    auto okuyucu = std::make_unique<SeriOkuyucu>();
    ASSERT_TRUE(okuyucu->pty.Hazir());
    // The agent is given only the link's path, so the pseudo-terminal behind it can be swapped
    // without changing Comport.
    ASSERT_TRUE(QFile::link(okuyucu->pty.Yol(), aygit));
    // This tcpreader.ini has no OtoBaglanti, so only the serial path is used, with datagrams sent
    // to the receiver.
    ASSERT_TRUE(ortam.dosyaYaz(QStringLiteral("tcpreader.ini"), "[TCPReader]\r\nUDPPort=" + udpPortu() + "\r\n"));
    ASSERT_TRUE(ortam.dosyaYaz(QStringLiteral("usbreader.ini"), "[ComReader]\r\nComport=" + aygit.toLocal8Bit() +
                                                                    "\r\nOtoBaglanti=1\r\nBroadCast=1\r\n"));
    TForm1 f;
    ASSERT_TRUE(f.SeriPortAcik());
    okuyucu->pty.Birak();
    ASSERT_EQ(f.lstUSBOkuyucular->count(), 1);
    okuyucu->pty.Yaz("T150:K0111111111\n");
    ASSERT_TRUE(bekle([&] { return alici.hasPendingDatagrams(); }, 5000));
    // The CIHAZID is the link path the agent opened, not the pseudo-terminal's own path.
    EXPECT_EQ(datagramlar(alici), QList<QByteArray>({"CIHAZID=" + aygit.toLocal8Bit() + ";KARTID=11111111"}));

    // Unplugged: the reader leaves the list with its line on the monitor,
    // and the agent waits quietly.
    const double cpu0 = islemciSuresi();
    QElapsedTimer saat;
    saat.start();
    // The device file goes with the device, as a USB adapter's does: left
    // behind, the path would name the next terminal another program opens
    // under the freed number.
    okuyucu.reset();
    ASSERT_TRUE(QFile::remove(aygit));
    {
        // The agent's own event loop, as it runs all day.
        QEventLoop dongu;
        // Two real seconds of event loop, so any retry timers or socket notifiers in the agent
        // actually run.
        QTimer::singleShot(2000, &dongu, &QEventLoop::quit);
        dongu.exec();
    }
    const double cpu = islemciSuresi() - cpu0;
    const double gecen = saat.elapsed() / 1000.0;
    // CPU time must stay under a quarter of the elapsed time; after 2 s that is under 0.5 s.
    EXPECT_LT(cpu, 0.25 * gecen) << "CPU " << cpu << " s in " << gecen << " s while the device was away";
    EXPECT_EQ(f.lstUSBOkuyucular->count(), 0);
    EXPECT_TRUE(f.Memo1->toPlainText().contains(aygit + QStringLiteral(" --> !!! USB Cihaz Bağlantısı kesildi")));
    EXPECT_TRUE(f.Memo1->toPlainText().contains(QStringLiteral("!!! Seri port (USB) kapandı (")));
    // The port still counts as open and the button still offers closing it, because the agent
    // keeps waiting for the device to come back.
    EXPECT_TRUE(f.SeriPortAcik());
    EXPECT_EQ(f.btnOpenPort->text(), QStringLiteral("Seri Port Kapat (USB)"));

    // Plugged back: the reader is there again, chosen, and its cards go out.
    okuyucu = std::make_unique<SeriOkuyucu>();
    ASSERT_TRUE(okuyucu->pty.Hazir());
    ASSERT_TRUE(QFile::link(okuyucu->pty.Yol(), aygit));
    // Up to 10 s for the agent to find the device at the same path again.
    ASSERT_TRUE(bekle([&] { return f.lstUSBOkuyucular->count() == 1; }, 10000));
    okuyucu->pty.Birak();
    // The returning reader is expected to be the selected row.
    EXPECT_EQ(f.lstUSBOkuyucular->currentRow(), 0);
    EXPECT_TRUE(f.Memo1->toPlainText().endsWith(aygit + QStringLiteral(" --> USB Cihazı Bağlandı")));
    okuyucu->pty.Yaz("T150:K0122222222\n");
    ASSERT_TRUE(bekle([&] { return alici.hasPendingDatagrams(); }, 5000));
    EXPECT_EQ(datagramlar(alici), QList<QByteArray>({"CIHAZID=" + aygit.toLocal8Bit() + ";KARTID=22222222"}));
}

TEST_F(OkuyucuBaglantisi, AReaderThatStartsAfterTheAgentIsConnectedToAndAgainAfterItDrops) {
    const quint16 port = testsupport::bosPort();
    ASSERT_TRUE(ortam.dosyaYaz(QStringLiteral("tcpreader.ini"),
                               "[TCPReader]\r\nSunucu=127.0.0.1\r\nPort=" + QByteArray::number(port) + "\r\nUDPPort=" +
                                   udpPortu() + "\r\nOtoBaglanti=1\r\nappclient=1\r\nappserver=0\r\n"));
    TForm1 f;
    // Nobody there yet: the agent stays on it and says when it tries again.
    EXPECT_TRUE(f.TCPBaglanildi());
    EXPECT_EQ(f.btnConnect->text(), QStringLiteral("TCP/IP Bağlantıyı Kes"));
    const QString hedef = QStringLiteral("127.0.0.1:") + QString::number(port);
    EXPECT_TRUE(f.Memo1->toPlainText().contains(QStringLiteral("!!! TCP/IP Kart okuyucuya bağlanılamadı (") + hedef +
                                                QStringLiteral(": Connection refused), 1 sn sonra yeniden denenecek.")))
        << f.Memo1->toPlainText().toStdString();

    // Waiting 1.5 s while the retries are 1 s apart means at least one more attempt fails before
    // the server starts.
    bekle([] { return false; }, 1500, 10);
    QTcpServer okuyucuSunucusu;
    ASSERT_TRUE(okuyucuSunucusu.listen(QHostAddress::LocalHost, port));
    std::unique_ptr<TcpOkuyucu> okuyucu;
    // Each new connection replaces okuyucu with a peer around the accepted socket; the waits below
    // look for that.
    QObject::connect(&okuyucuSunucusu, &QTcpServer::newConnection,
                     [&] { okuyucu = std::make_unique<TcpOkuyucu>(okuyucuSunucusu.nextPendingConnection()); });
    ASSERT_TRUE(bekle([&] { return okuyucu != nullptr && f.lstTCPOkuyucular->count() == 1; }, 15000));
    EXPECT_EQ(f.lstTCPOkuyucular->currentRow(), 0);
    okuyucu->gonder("T150:K0112345678\n");
    ASSERT_TRUE(bekle([&] { return alici.hasPendingDatagrams(); }, 5000));
    EXPECT_EQ(datagramlar(alici), QList<QByteArray>({"CIHAZID=127.0.0.1;KARTID=12345678"}));
    ASSERT_TRUE(bekle([&] { return okuyucu->satirlar().size() == 1; }, 5000));
    // The reader number 150 of the sent frame comes back in the acknowledgement.
    EXPECT_EQ(okuyucu->satirlar()[0], QByteArray("C1:150:28:+"));

    // The reader drops and comes back by itself.
    okuyucu->soket->abort();
    okuyucu.reset();
    ASSERT_TRUE(bekle([&] { return okuyucu != nullptr && f.lstTCPOkuyucular->count() == 1; }, 15000));
    EXPECT_TRUE(f.Memo1->toPlainText().contains(hedef + QStringLiteral(" --> !!! TCP/IP Cihaz Bağlantısı kesildi")));
    EXPECT_TRUE(f.Memo1->toPlainText().contains(QStringLiteral("(") + hedef +
                                                QStringLiteral(": bağlantı kesildi), 1 sn sonra yeniden denenecek.")));
    EXPECT_TRUE(f.TCPBaglanildi());
    okuyucu->gonder("T150:K0187654321\n");
    ASSERT_TRUE(bekle([&] { return alici.hasPendingDatagrams(); }, 5000));
    EXPECT_EQ(datagramlar(alici), QList<QByteArray>({"CIHAZID=127.0.0.1;KARTID=87654321"}));

    // Cut by hand, it stays cut.
    kutular.enqueue(ui::Messages::Answer::Yes);
    f.btnConnect->click();
    EXPECT_FALSE(f.TCPBaglanildi());
    EXPECT_FALSE(f.TCPManager()->Active());
    // The agent is expected to close its side, leaving the peer's socket unconnected.
    ASSERT_TRUE(bekle([&] { return okuyucu->soket->state() == QAbstractSocket::UnconnectedState; }, 5000));
    okuyucu.reset();
    // A reconnect would set okuyucu again through the newConnection handler, so null after 1.5 s
    // shows that no retry came.
    bekle([] { return false; }, 1500, 10);
    EXPECT_EQ(okuyucu, nullptr);
}

// Each failed listen is reported on the monitor at start without a box, and with a warning box
// when the button is clicked. A client connection cut by hand is reported as not being retried.
TEST_F(OkuyucuBaglantisi, AListenThatFailsIsSaidAtStartAndOnTheButtonAndACutConnectionPromisesNoRetry) {
    struct Durum {
        const char* ad;
        const char* dinleme;  // DinlemeAdresi
        bool portDolu;        // another program listens on the port
        const char* neden;
    };
    const Durum durumlar[] = {
        {"a port taken", "0.0.0.0", true, "port başka bir program tarafından kullanılıyor"},
        {"an address of another computer", "192.0.2.1", false, "192.0.2.1 bu bilgisayarın adresi değil"},
        {"an address of another computer mapped into IPv6", "::ffff:192.0.2.1", false,
         "::ffff:192.0.2.1 bu bilgisayarın adresi değil"},
    };
    for (const Durum& d : durumlar) {
        SCOPED_TRACE(d.ad);
        const quint16 port = testsupport::bosPort();
        auto baska = std::make_unique<QTcpServer>();
        if (d.portDolu) {
            ASSERT_TRUE(baska->listen(QHostAddress::Any, port));
        }
        ASSERT_TRUE(ortam.dosyaYaz(QStringLiteral("kartovel.ini"),
                                   QByteArray("[Kartovel]\r\nDagiticiAdres=127.0.0.1\r\nDinlemeAdresi=") + d.dinleme +
                                       "\r\n"));
        ASSERT_TRUE(ortam.dosyaYaz(QStringLiteral("tcpreader.ini"),
                                   "[TCPReader]\r\nPort=" + QByteArray::number(port) + "\r\nUDPPort=" + udpPortu() +
                                       "\r\nOtoBaglanti=1\r\nappclient=0\r\nappserver=1\r\n"));
        // Counting before the form is made lets each case check only the boxes it caused.
        const int once = kutular.count();
        TForm1 f;
        const QString satir = QStringLiteral("TCP/IP ") + QString::number(port) +
                              QStringLiteral(" Nolu Port Dinlenemedi (") + QString::fromUtf8(d.neden) +
                              QStringLiteral(").");
        // At start: on the monitor, with no box holding the start up.
        EXPECT_FALSE(f.TCPBaglanildi());
        EXPECT_FALSE(f.TCPManager()->Active());
        EXPECT_EQ(f.btnConnect->text(), QStringLiteral("TCP/IP Dinle"));
        EXPECT_TRUE(f.Memo1->toPlainText().contains(QStringLiteral("!!! ") + satir)) << f.Memo1->toPlainText().toStdString();
        EXPECT_EQ(kutular.count(), once);

        // On the button: on the monitor and to the operator.
        kutular.enqueue(ui::Messages::Answer::Ok);
        f.btnConnect->click();
        EXPECT_FALSE(f.TCPBaglanildi());
        ASSERT_EQ(kutular.count(), once + 1);
        EXPECT_EQ(kutular.last().caption, QStringLiteral("TCP/IP Dinle"));
        EXPECT_EQ(kutular.last().text, satir);
        EXPECT_EQ(kutular.last().icon, ui::Messages::Icon::Warning);
        EXPECT_TRUE(f.Memo1->toPlainText().endsWith(QStringLiteral("!!! ") + satir));

        // Once the port is free it listens.
        if (d.portDolu) {
            // Freeing the port lets the next click listen, with no new box.
            baska.reset();
            f.btnConnect->click();
            EXPECT_TRUE(f.TCPBaglanildi());
            EXPECT_EQ(kutular.count(), once + 1);
        }
    }

    // As a client trying a reader that is not there, the cut by hand ends
    // the retries and the monitor says so last.
    const quint16 port = testsupport::bosPort();
    ASSERT_TRUE(ortam.dosyaYaz(QStringLiteral("tcpreader.ini"),
                               "[TCPReader]\r\nSunucu=127.0.0.1\r\nPort=" + QByteArray::number(port) + "\r\nUDPPort=" +
                                   udpPortu() + "\r\nOtoBaglanti=1\r\nappclient=1\r\nappserver=0\r\n"));
    TForm1 f;
    ASSERT_TRUE(f.TCPBaglanildi());
    // With nothing on the port, the newest monitor line is expected to be the retry notice.
    ASSERT_TRUE(f.Memo1->toPlainText().endsWith(QStringLiteral(" sn sonra yeniden denenecek.")));
    kutular.enqueue(ui::Messages::Answer::Yes);
    f.btnConnect->click();
    EXPECT_FALSE(f.TCPBaglanildi());
    const QString son = QStringLiteral("!!! TCP/IP Kart okuyucu bağlantısı kesildi (127.0.0.1:") + QString::number(port) +
                        QStringLiteral("), yeniden denenmeyecek.");
    EXPECT_TRUE(f.Memo1->toPlainText().endsWith(son)) << f.Memo1->toPlainText().toStdString();
    // After 1.5 s the cut line must still be the last one, so no further attempt was logged.
    bekle([] { return false; }, 1500, 10);
    EXPECT_TRUE(f.Memo1->toPlainText().endsWith(son));
}

// An address is used as it is, and a host name is resolved and reported on the monitor. An empty
// DagiticiAdres is reported at start, and every reading is then reported as not sent.
TEST_F(OkuyucuBaglantisi, TheDatagramsGoToTheAddressOrHostNameOfTheSettingsAndAnEmptyOneIsSaid) {
    struct Durum {
        const char* ad;
        QByteArray adres;
        bool gider;
        const char* satir;  // on the monitor
    };
    const Durum durumlar[] = {
        {"an address", "127.0.0.1", true, nullptr},
        {"a host name", "localhost", true, "Kart okumaları localhost (127.0.0.1) adresine gönderilecek."},
        {"empty", "", false, "!!! kartovel.ini: DagiticiAdres boş, kart okumaları gönderilmeyecek."},
    };
    for (const Durum& d : durumlar) {
        SCOPED_TRACE(d.ad);
        const quint16 port = testsupport::bosPort();
        // Each case rewrites kartovel.ini before its form is made, because the form reads the
        // address at start.
        ASSERT_TRUE(ortam.dosyaYaz(QStringLiteral("kartovel.ini"), "[Kartovel]\r\nDagiticiAdres=" + d.adres + "\r\n"));
        ASSERT_TRUE(ortam.dosyaYaz(QStringLiteral("tcpreader.ini"),
                                   "[TCPReader]\r\nPort=" + QByteArray::number(port) + "\r\nUDPPort=" + udpPortu() +
                                       "\r\nOtoBaglanti=1\r\nappclient=0\r\nappserver=1\r\n"));
        TForm1 f;
        ASSERT_TRUE(f.TCPBaglanildi());
        // The plain-address case expects no particular line, so nothing is checked for it here.
        if (d.satir)
            EXPECT_TRUE(f.Memo1->toPlainText().contains(QString::fromUtf8(d.satir)))
                << f.Memo1->toPlainText().toStdString();
        TcpOkuyucu okuyucu;
        ASSERT_TRUE(okuyucu.baglan(port));
        ASSERT_TRUE(bekle([&] { return f.lstTCPOkuyucular->count() == 1; }, 5000));
        okuyucu.gonder("T150:K0112345678\n");
        // The acknowledgement shows the agent has handled the card; the 200 ms pause then gives
        // the datagram time to arrive.
        ASSERT_TRUE(bekle([&] { return okuyucu.satirlar().size() == 1; }, 5000));
        bekle([] { return false; }, 200);
        if (d.gider) {
            EXPECT_EQ(datagramlar(alici), QList<QByteArray>({"CIHAZID=127.0.0.1;KARTID=12345678"}));
        } else {
            EXPECT_TRUE(datagramlar(alici).isEmpty());
            EXPECT_TRUE(f.Memo1->toPlainText().contains(QStringLiteral("!!! Dağıtıcı adresi yok, kart okuması gönderilmedi.")));
        }
    }
}

// The saved monitor text is written through the file dialog, in a single-byte encoding with CR LF
// line ends, and only the owner may read or write it.
TEST_F(OkuyucuBaglantisi, TheSavedMonitorIsReadableByItsOwnerOnly) {
    TForm1 f;
    f.MonitoreYaz(QStringLiteral("10.0.0.5:1989 --> TCP/IP Cihazı Bağlandı"));
    const QString dosya = ortam.file(QStringLiteral("monitor.txt"));
    // click blocks in the dialog's modal loop. A zero-delay timer fires inside that loop, where
    // the dialog is the active modal widget.
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        d->selectFile(dosya);
        static_cast<QDialog*>(d)->accept();
    });
    f.btnKaydet->click();
    QFile k(dosya);
    ASSERT_TRUE(k.open(QIODevice::ReadOnly));
    // Each non-ASCII letter of the line is expected as one byte, and the line ends with CR LF.
    EXPECT_TRUE(k.readAll().contains("10.0.0.5:1989 --> TCP/IP Cihaz\xfd Ba\xf0land\xfd\r\n"));
    // The User bits are masked out because they stand for the current user. Only owner read and
    // write may remain, so group and others get nothing.
    EXPECT_EQ(QFile::permissions(dosya) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_TRUE(f.Memo1->toPlainText().endsWith(QStringLiteral(" Monitör Kaydedildi.")));
}
