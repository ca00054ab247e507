// The card relay of the built window: readings from a TCP/IP reader and a
// serial reader played by test peers, the datagrams checked as the bytes a
// UDP socket on 127.0.0.1 receives.
#include "kartovel/MdvReader.h"
#include "tests/kartovel/KartovelOrtam.h"
#include "tests/kartovel/OkuyucuEsi.h"
#include "tests/support/Bekle.h"
#include "tests/support/BosPort.h"

#include "platform/text/Cp1254.h"
#include "platform/ui/MessageService.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QUdpSocket>

#include <memory>

using testkartovel::KartovelOrtam;
using testkartovel::SeriOkuyucu;
using testkartovel::TcpOkuyucu;
using testsupport::bekle;

namespace {

// Selects the reader path a case drives: a TCP/IP peer or a serial pseudo-terminal.
enum class Yol { Tcp, Usb };

struct Durum {
    const char* ad;
    Yol yol;
    const char* kontParam;
    std::vector<QByteArray> okumalar;      // the reader's texts, in order
    std::vector<QByteArray> datagramlar;   // "@" stands for the reader id
    int onaylar;                           // acknowledgements back to a TCP/IP reader
};

// kSon.mid(3) drops the "K01", so its datagram carries "KARTID=ZZZZZZZZ".
const QByteArray kSon = "K01ZZZZZZZZ";  // a last card, so that everything before it has arrived

class KartAktarma : public ::testing::TestWithParam<Durum> {
protected:
    // The receiver is bound first because its system-chosen port goes into UDPPort. The reader
    // files must exist before the form is made, because the form reads them when it starts.
    void SetUp() override {
        ASSERT_TRUE(alici.bind(QHostAddress::LocalHost, 0));
        tcpPort = testsupport::bosPort();
        const Durum& d = GetParam();
        // KontParam is converted with toCp1254 before it goes into the file. OtoBaglanti=1 with
        // appserver=1 makes the agent listen at start, and tcplogkaydet=1 turns on the reading log
        // checked later.
        QByteArray tcp = "[TCPReader]\r\nPort=" + QByteArray::number(tcpPort) +
                         "\r\nUDPPort=" + QByteArray::number(alici.localPort()) + "\r\nKontParam=" + text::toCp1254(QString::fromUtf8(d.kontParam)) +
                         "\r\nOtoBaglanti=1\r\nappclient=0\r\nappserver=1\r\ntcplogkaydet=1\r\n";
        ASSERT_TRUE(ortam.dosyaYaz(QStringLiteral("tcpreader.ini"), tcp));
        // Only the USB cases make a pseudo-terminal. Its path becomes Comport, with datagrams
        // (BroadCast) and logging ticked.
        if (d.yol == Yol::Usb) {
            seri = std::make_unique<SeriOkuyucu>();
            ASSERT_TRUE(seri->pty.Hazir());
            ASSERT_TRUE(ortam.dosyaYaz(QStringLiteral("usbreader.ini"),
                                       "[ComReader]\r\nComport=" + seri->pty.Yol().toLocal8Bit() +
                                           "\r\nOtoBaglanti=1\r\nBroadCast=1\r\nusblogkaydet=1\r\n"));
        }
        form = std::make_unique<TForm1>();
        ASSERT_TRUE(form->Calisabilir());
        ASSERT_TRUE(form->TCPBaglanildi());
        if (d.yol == Yol::Tcp) {
            ASSERT_TRUE(tcpOkuyucu.baglan(tcpPort));
            // Readings sent before the agent has taken the connection into its reader list would
            // risk being lost, so the test waits up to 5 s for the single reader.
            ASSERT_TRUE(bekle([&] { return form->TCPManager()->Readers().Count() == 1; }, 5000));
            // On the TCP/IP path a card's CIHAZID is the peer's address; on the serial path it is
            // the device path.
            okuyucuId = "127.0.0.1";
        } else {
            ASSERT_TRUE(form->SeriPortAcik());
            seri->pty.Birak();
            okuyucuId = seri->pty.Yol().toLocal8Bit();
        }
    }

    // Each reading is framed as reader number 150 and ends with a newline, so "K0112345678" is
    // sent as "T150:K0112345678\n".
    void oku(const QByteArray& metin) {
        const QByteArray satir = "T150:" + metin + '\n';
        if (GetParam().yol == Yol::Tcp)
            tcpOkuyucu.gonder(satir);
        else
            seri->pty.Yaz(satir);
    }

    // Drains every pending datagram into a buffer of exactly the pending size, so none is cut
    // short.
    QList<QByteArray> alinan() {
        QList<QByteArray> l;
        while (alici.hasPendingDatagrams()) {
            QByteArray d(int(alici.pendingDatagramSize()), '\0');
            alici.readDatagram(d.data(), d.size());
            l << d;
        }
        return l;
    }

    KartovelOrtam ortam;
    ui::ScriptedResponder kutular;
    QUdpSocket alici;
    quint16 tcpPort = 0;
    TcpOkuyucu tcpOkuyucu;
    std::unique_ptr<SeriOkuyucu> seri;
    std::unique_ptr<TForm1> form;
    QByteArray okuyucuId;
};

} // namespace

TEST_P(KartAktarma, EachNewCardIsOneDatagramOfExactlyTheseBytes) {
    const Durum& d = GetParam();
    for (const QByteArray& m : d.okumalar)
        oku(m);
    oku(kSon);
    QList<QByteArray> gelen;
    // *d.kontParam is false for an empty string, so TCP/IP cases with no KontParam, and all USB
    // cases, expect no "KONTPARAM=" prefix.
    const QByteArray on = GetParam().yol == Yol::Tcp && *d.kontParam ? "KONTPARAM=" + text::toCp1254(QString::fromUtf8(d.kontParam)) + ";" : "";
    const QByteArray son = on + "CIHAZID=" + okuyucuId + ";KARTID=" + kSon.mid(3);
    // Datagrams are gathered over repeated polls for up to 10 s, until the last one gathered is
    // kSon's.
    ASSERT_TRUE(bekle([&] {
        gelen += alinan();
        return !gelen.isEmpty() && gelen.last() == son;
    }, 10000)) << "the last card's datagram did not come";
    // Removing kSon's datagram leaves exactly the datagrams the case's own readings produced.
    gelen.removeLast();
    QList<QByteArray> beklenen;
    for (QByteArray b : d.datagramlar)
        beklenen << b.replace("@", okuyucuId);
    EXPECT_EQ(gelen, beklenen);

    if (d.yol == Yol::Tcp) {
        // One "+" per relayed card, the last one included, with the page's
        // reader number.
        ASSERT_TRUE(bekle([&] { return tcpOkuyucu.satirlar().size() >= d.onaylar + 1; }, 5000));
        // A 100 ms pause lets any surplus acknowledgement arrive before the exact count is
        // checked.
        bekle([] { return false; }, 100);
        ASSERT_EQ(tcpOkuyucu.satirlar().size(), d.onaylar + 1);
        for (const QByteArray& s : tcpOkuyucu.satirlar())
            EXPECT_TRUE(s.startsWith('C') && s.endsWith(":150:28:+")) << s.toStdString();
    }

    // The reading log holds one line per relayed reading of a full card.
    QFile log(d.yol == Yol::Tcp ? form->TCPLogDosyasi() : form->USBLogDosyasi());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // An empty last piece after splitting on '\n' shows that the log ends with a complete line.
    const QList<QByteArray> satirlar = log.readAll().split('\n');
    EXPECT_TRUE(satirlar.last().isEmpty());
    EXPECT_TRUE(satirlar.first().startsWith("Saat : ")) << satirlar.first().toStdString();
    // Log lines end with CR LF, so after the split each line keeps its '\r'. The second-to-last
    // piece is kSon's line.
    EXPECT_TRUE(satirlar[satirlar.size() - 2].endsWith(" , Okuyucu : " + okuyucuId + " , Kart ID : " + kSon.mid(3) + "\r"));
    EXPECT_EQ(log.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup |
                                   QFileDevice::WriteOther),
              QFileDevice::Permissions());
}

// The case names become the test names through the lambda at the end. Readings of seven or nine
// characters are not relayed and get no acknowledgement. A repeat of the last card is dropped
// until a reading that is not a full card, or a different card, comes in between.
// UsbEightCharacters sets PRM4, but its datagram carries no KONTPARAM prefix.
INSTANTIATE_TEST_SUITE_P(
    Kartlar, KartAktarma,
    ::testing::Values(
        Durum{"TcpEightCharacters", Yol::Tcp, "", {"K0112345678"}, {"CIHAZID=@;KARTID=12345678"}, 1},
        Durum{"TcpControlParameter", Yol::Tcp, "PRM4", {"K0112345678"}, {"KONTPARAM=PRM4;CIHAZID=@;KARTID=12345678"}, 1},
        Durum{"TcpSevenAndNine", Yol::Tcp, "", {"K011234567", "K01123456789"}, {}, 0},
        Durum{"TcpRepeatInsideWindow", Yol::Tcp, "", {"K0112345678", "K0112345678", "K0112345678"},
              {"CIHAZID=@;KARTID=12345678"}, 1},
        Durum{"TcpRepeatAfterCardTakenAway", Yol::Tcp, "", {"K0112345678", "K011234567", "K0112345678"},
              {"CIHAZID=@;KARTID=12345678", "CIHAZID=@;KARTID=12345678"}, 2},
        Durum{"TcpRepeatAfterNineCharacters", Yol::Tcp, "", {"K0112345678", "K01123456789", "K0112345678"},
              {"CIHAZID=@;KARTID=12345678", "CIHAZID=@;KARTID=12345678"}, 2},
        Durum{"TcpAnotherCardBetween", Yol::Tcp, "", {"K0111111111", "K0122222222", "K0111111111"},
              {"CIHAZID=@;KARTID=11111111", "CIHAZID=@;KARTID=22222222", "CIHAZID=@;KARTID=11111111"}, 3},
        Durum{"TcpTurkishLettersInCp1254", Yol::Tcp, "Ş1", {"K01\xC7\xD0\xDD\xD6\xDE\xDC\x31\x32"},
              {"KONTPARAM=\xDE\x31;CIHAZID=@;KARTID=\xC7\xD0\xDD\xD6\xDE\xDC\x31\x32"}, 1},
        // Texts that are no reading are dropped and leave the last card as it was.
        Durum{"TcpNoReadings", Yol::Tcp, "",
              {"K0112345678", "K01\x01\x32\x33\x34\x35\x36\x37\x38", "K0112345;78", "K0112345=78", "K01123456\x81\x38",
               "K01\x7f\x32\x33\x34\x35\x36\x37\x38", "K0112345678"},
              {"CIHAZID=@;KARTID=12345678"}, 1},
        Durum{"UsbEightCharacters", Yol::Usb, "PRM4", {"K0112345678"}, {"CIHAZID=@;KARTID=12345678"}, 0},
        Durum{"UsbSevenAndNine", Yol::Usb, "", {"K011234567", "K01123456789"}, {}, 0},
        Durum{"UsbRepeatInsideWindow", Yol::Usb, "", {"K0112345678", "K0112345678"}, {"CIHAZID=@;KARTID=12345678"}, 0},
        Durum{"UsbRepeatAfterCardTakenAway", Yol::Usb, "", {"K0112345678", "K011234567", "K0112345678"},
              {"CIHAZID=@;KARTID=12345678", "CIHAZID=@;KARTID=12345678"}, 0},
        Durum{"UsbNoReadings", Yol::Usb, "", {"K01\x1b\x32\x33\x34\x35\x36\x37\x38", "K01123456\x9d\x38"}, {}, 0}),
    [](const ::testing::TestParamInfo<Durum>& i) { return std::string(i.param.ad); });

// A card read on the TCP/IP path and then on the USB path is not sent again;
// with the USB box unticked, USB cards are shown and logged but not sent.
TEST(KartAktarmaYollar, TheLastCardIsSharedByBothPathsAndTheUsbBoxDecidesTheUsbDatagrams) {
    // Both readers feed one agent. The same card read on both paths should give only one datagram,
    // and with BroadCast unticked USB readings should give none while TCP/IP readings still go
    // out.
    KartovelOrtam ortam;
    ui::ScriptedResponder kutular;
    QUdpSocket alici;
    ASSERT_TRUE(alici.bind(QHostAddress::LocalHost, 0));
    const quint16 tcpPort = testsupport::bosPort();
    // Only Port, UDPPort and OtoBaglanti are given; appserver is left to its default, which the
    // first settings test shows as server mode.
    ASSERT_TRUE(ortam.dosyaYaz(QStringLiteral("tcpreader.ini"),
                               "[TCPReader]\r\nPort=" + QByteArray::number(tcpPort) + "\r\nUDPPort=" +
                                   QByteArray::number(alici.localPort()) + "\r\nOtoBaglanti=1\r\n"));
    SeriOkuyucu seri;
    ASSERT_TRUE(seri.pty.Hazir());
    ASSERT_TRUE(ortam.dosyaYaz(QStringLiteral("usbreader.ini"), "[ComReader]\r\nComport=" +
                                                                   seri.pty.Yol().toLocal8Bit() +
                                                                   "\r\nOtoBaglanti=1\r\nBroadCast=1\r\n"));
    TForm1 form;
    ASSERT_TRUE(form.SeriPortAcik());
    seri.pty.Birak();
    TcpOkuyucu tcp;
    ASSERT_TRUE(tcp.baglan(tcpPort));
    ASSERT_TRUE(bekle([&] { return form.TCPManager()->Readers().Count() == 1; }, 5000));

    QList<QByteArray> gelen;
    // Drains new datagrams into gelen on each poll and waits up to 10 s for the given datagram to
    // be the last one gathered.
    auto bekleDatagram = [&](const QByteArray& d) {
        return bekle([&] {
            while (alici.hasPendingDatagrams()) {
                QByteArray b(int(alici.pendingDatagramSize()), '\0');
                alici.readDatagram(b.data(), b.size());
                gelen << b;
            }
            return !gelen.isEmpty() && gelen.last() == d;
        }, 10000);
    };
    tcp.gonder("T1:K0112345678\n");
    ASSERT_TRUE(bekleDatagram("CIHAZID=127.0.0.1;KARTID=12345678"));
    // The first line repeats the card already relayed over TCP/IP, so only the second card should
    // produce a datagram.
    seri.pty.Yaz("T1:K0112345678\nT1:K0187654321\n");
    const QByteArray usb = "CIHAZID=" + seri.pty.Yol().toLocal8Bit() + ";KARTID=87654321";
    ASSERT_TRUE(bekleDatagram(usb));
    // Two datagrams in all show that the USB repeat of 12345678 sent nothing.
    EXPECT_EQ(gelen.size(), 2);
    EXPECT_EQ(form.edtKartID->text(), QStringLiteral("87654321"));

    form.chkBroadCast->setChecked(false);
    seri.pty.Yaz("T1:K0111111111\n");
    // No datagram is expected, so the edit showing the card is the only sign that the reading was
    // handled.
    ASSERT_TRUE(bekle([&] { return form.edtKartID->text() == QStringLiteral("11111111"); }, 5000));
    EXPECT_TRUE(form.Memo1->toPlainText().contains(QStringLiteral("USB CİHAZ KARTI OKUDU --> : CIHAZID=") +
                                                   seri.pty.Yol() + QStringLiteral(";KARTID=11111111")));
    tcp.gonder("T1:K0122222222\n");
    ASSERT_TRUE(bekleDatagram("CIHAZID=127.0.0.1;KARTID=22222222"));
    // A count of three shows that the USB card 11111111 added no datagram, while the TCP/IP path
    // still sends with the box unticked.
    EXPECT_EQ(gelen.size(), 3);
}

// Without a number in the UDP port edit nothing is sent.
TEST(KartAktarmaYollar, AUdpPortThatIsNoNumberSendsNothing) {
    KartovelOrtam ortam;
    ui::ScriptedResponder kutular;
    QUdpSocket alici;
    ASSERT_TRUE(alici.bind(QHostAddress::LocalHost, 0));
    const quint16 tcpPort = testsupport::bosPort();
    ASSERT_TRUE(ortam.dosyaYaz(QStringLiteral("tcpreader.ini"),
                               "[TCPReader]\r\nPort=" + QByteArray::number(tcpPort) + "\r\nUDPPort=" +
                                   QByteArray::number(alici.localPort()) + "\r\nOtoBaglanti=1\r\n"));
    TForm1 form;
    TcpOkuyucu tcp;
    ASSERT_TRUE(tcp.baglan(tcpPort));
    ASSERT_TRUE(bekle([&] { return form.TCPManager()->Readers().Count() == 1; }, 5000));
    // An empty edit gives no port number, so the card below should be taken but not sent.
    form.edtUDPPort->setText(QString());
    tcp.gonder("T1:K0112345678\n");
    // With nothing to receive, the test waits for SonKartID to show the card was handled before it
    // restores the port.
    ASSERT_TRUE(bekle([&] { return form.SonKartID() == QStringLiteral("12345678"); }, 5000));
    form.edtUDPPort->setText(QString::number(alici.localPort()));
    // A different card from the one before, so the repeat check cannot be what stops it.
    tcp.gonder("T1:K0187654321\n");
    // The first pending datagram must be the second card's, which shows the first card sent
    // nothing.
    ASSERT_TRUE(bekle([&] { return alici.hasPendingDatagrams(); }, 5000));
    QByteArray b(int(alici.pendingDatagramSize()), '\0');
    alici.readDatagram(b.data(), b.size());
    EXPECT_EQ(b, QByteArray("CIHAZID=127.0.0.1;KARTID=87654321"));
}
