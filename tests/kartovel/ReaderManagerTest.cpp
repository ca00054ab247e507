// The reader manager over real loopback sockets and a pseudo-terminal, with
// the readers played by test peers.
#include "kartovel/ReaderManager.h"
#include "tests/kartovel/OkuyucuEsi.h"
#include "tests/support/Bekle.h"
#include "tests/support/BosPort.h"

#include <gtest/gtest.h>

#include <QTcpServer>

#include <memory>
#include <vector>

using kartovel::IReader;
using kartovel::TReaderManager;
using testkartovel::Komut;
using testkartovel::SeriOkuyucu;
using testkartovel::TcpOkuyucu;
using testsupport::bekle;

namespace {

// Everything a manager reported, in order.
struct Olaylar {
    QStringList katilan, ayrilan;
    QList<QPair<QString, QString>> metinler;  // reader name, text
    explicit Olaylar(TReaderManager& m) {
        QObject::connect(&m, &TReaderManager::OnConnected, [this](IReader* r) { katilan << r->Name(); });
        QObject::connect(&m, &TReaderManager::OnDisconnected, [this](IReader* r) { ayrilan << r->Name(); });
        QObject::connect(&m, &TReaderManager::OnReceviceText,
                         [this](IReader* r, quint8, const QString& t) { metinler.append({r->Name(), t}); });
    }
};

std::optional<QByteArray> o(const Komut&) { return QByteArray("o"); }

} // namespace

TEST(ReaderManager, ListeningReadersJoinAnswerCommandsTimeOutAndLeaveWithoutHoldingUpTheOthers) {
    TReaderManager m;
    Olaylar ol(m);
    const quint16 port = testsupport::bosPort();
    ASSERT_TRUE(m.Listen(port));
    EXPECT_TRUE(m.Active());
    EXPECT_FALSE(m.Listen(port)) << "a second listen while active";

    TcpOkuyucu cevapli, sessiz;
    cevapli.toplayici.yanitla = o;
    ASSERT_TRUE(cevapli.baglan(port));
    ASSERT_TRUE(bekle([&] { return ol.katilan.size() == 1; }, 5000));
    ASSERT_TRUE(sessiz.baglan(port));
    ASSERT_TRUE(bekle([&] { return ol.katilan.size() == 2; }, 5000));

    const QString ad1 = QStringLiteral("127.0.0.1:") + QString::number(cevapli.soket->localPort());
    const QString ad2 = QStringLiteral("127.0.0.1:") + QString::number(sessiz.soket->localPort());
    EXPECT_EQ(ol.katilan, QStringList({ad1, ad2}));
    ASSERT_EQ(m.Readers().Count(), 2);
    EXPECT_EQ(m.Readers().Item(0)->Name(), ad1);
    EXPECT_EQ(m.Readers().Item(2), nullptr);
    EXPECT_TRUE(m.Readers().Contains(ad2));
    EXPECT_FALSE(m.Readers().Contains(QStringLiteral("127.0.0.1")));

    // A command with its reply.
    QString yanit;
    ASSERT_TRUE(m.Readers().ItemByName(ad1)->SendData(150, 10, QString(), yanit, 5000));
    EXPECT_EQ(yanit, QStringLiteral("o"));
    EXPECT_EQ(cevapli.satirlar(), QList<QByteArray>({"C1:150:10:"}));

    // A reader that never answers: the command times out, and meanwhile
    // the other reader's card is handed on.
    QTimer::singleShot(50, [&] { cevapli.gonder("T150:K0112345678\n"); });
    yanit = QStringLiteral("önceki");
    EXPECT_FALSE(m.Readers().ItemByName(ad2)->SendData(150, 11, QString(), yanit, 400));
    EXPECT_EQ(yanit, QStringLiteral("önceki"));
    ASSERT_EQ(ol.metinler.size(), 1);
    EXPECT_EQ(ol.metinler[0], qMakePair(ad1, QStringLiteral("K0112345678")));
    ASSERT_TRUE(bekle([&] { return sessiz.satirlar().size() == 1; }, 5000));
    EXPECT_EQ(sessiz.satirlar()[0], QByteArray("C1:150:11:"));

    // The late reply of the first command answers no later one.
    sessiz.gonder("R1:a11\n");
    EXPECT_FALSE(m.Readers().ItemByName(ad2)->SendData(150, 10, QString(), yanit, 300));
    // A command that cannot be carried is not sent.
    EXPECT_FALSE(m.Readers().ItemByName(ad1)->SendData(150, 28, QStringLiteral("a\nb"), yanit, 300));

    // A reader that leaves.
    cevapli.soket->disconnectFromHost();
    ASSERT_TRUE(bekle([&] { return ol.ayrilan.size() == 1; }, 5000));
    EXPECT_EQ(ol.ayrilan, QStringList({ad1}));
    EXPECT_EQ(m.Readers().Count(), 1);

    // Stopping sends every reader away and closes the port.
    EXPECT_TRUE(m.Stop());
    EXPECT_EQ(ol.ayrilan, QStringList({ad1, ad2}));
    EXPECT_EQ(m.Readers().Count(), 0);
    EXPECT_FALSE(m.Active());
    ASSERT_TRUE(bekle([&] { return sessiz.soket->state() == QAbstractSocket::UnconnectedState; }, 5000));
    TcpOkuyucu gec;
    EXPECT_FALSE(gec.baglan(port) && bekle([&] { return ol.katilan.size() > 2; }, 500));
}

TEST(ReaderManager, AsClientItConnectsToAReaderThatLeavesWhenItsConnectionCloses) {
    QTcpServer okuyucuSunucusu;
    ASSERT_TRUE(okuyucuSunucusu.listen(QHostAddress::LocalHost, 0));
    std::unique_ptr<TcpOkuyucu> okuyucu;
    QObject::connect(&okuyucuSunucusu, &QTcpServer::newConnection, [&] {
        okuyucu = std::make_unique<TcpOkuyucu>(okuyucuSunucusu.nextPendingConnection());
        okuyucu->toplayici.yanitla = [](const Komut& k) -> std::optional<QByteArray> {
            if (k.komut == "21")
                return k.parametre.size() == 14 ? QByteArray("o") : QByteArray("x");
            return std::nullopt;
        };
    });

    TReaderManager m;
    Olaylar ol(m);
    const QString ad = QStringLiteral("127.0.0.1:") + QString::number(okuyucuSunucusu.serverPort());
    ASSERT_TRUE(m.Connect(QStringLiteral("127.0.0.1"), okuyucuSunucusu.serverPort()));
    EXPECT_TRUE(m.Active());
    EXPECT_EQ(ol.katilan, QStringList({ad}));
    ASSERT_TRUE(bekle([&] { return okuyucu != nullptr; }, 5000));

    okuyucu->gonder("T1:K01ABCDEFGH\r\n");
    ASSERT_TRUE(bekle([&] { return ol.metinler.size() == 1; }, 5000));
    EXPECT_EQ(ol.metinler[0], qMakePair(ad, QStringLiteral("K01ABCDEFGH")));

    QString yanit;
    EXPECT_TRUE(m.Readers().Item(0)->SendData(150, 21, QStringLiteral("09070301050312"), yanit, 5000));
    EXPECT_EQ(yanit, QStringLiteral("o"));
    // Sent without waiting: the reader gets it, nobody waits for a reply.
    EXPECT_TRUE(m.Readers().Item(0)->SendCommand(150, 28, QStringLiteral("+")));
    ASSERT_TRUE(bekle([&] { return okuyucu->satirlar().size() == 2; }, 5000));
    EXPECT_EQ(okuyucu->satirlar()[1], QByteArray("C2:150:28:+"));

    okuyucu->soket->disconnectFromHost();
    ASSERT_TRUE(bekle([&] { return ol.ayrilan.size() == 1; }, 5000));
    EXPECT_FALSE(m.Active());

    // Nobody listens there any more.
    okuyucuSunucusu.close();
    m.BaglanmaZamanAsimi = 2000;
    EXPECT_FALSE(m.Connect(QStringLiteral("127.0.0.1"), okuyucuSunucusu.serverPort()));
    EXPECT_FALSE(m.Active());
}

TEST(ReaderManager, TheSerialReaderJoinsWithThePortAnswersCommandsTimesOutAndLeavesWhenItCloses) {
    SeriOkuyucu okuyucu;
    ASSERT_TRUE(okuyucu.pty.Hazir());
    okuyucu.toplayici.yanitla = [](const Komut& k) -> std::optional<QByteArray> {
        if (k.komut == "11")
            return QByteArray("a11");
        return std::nullopt;
    };
    TReaderManager m;
    Olaylar ol(m);
    ASSERT_TRUE(m.OpenComPort(okuyucu.pty.Yol(), 115200)) << m.Hata().toStdString();
    okuyucu.pty.Birak();
    EXPECT_TRUE(m.Active());
    EXPECT_EQ(ol.katilan, QStringList({okuyucu.pty.Yol()}));

    okuyucu.pty.Yaz("T150:K0187654321\n");
    ASSERT_TRUE(bekle([&] { return ol.metinler.size() == 1; }, 5000));
    EXPECT_EQ(ol.metinler[0], qMakePair(okuyucu.pty.Yol(), QStringLiteral("K0187654321")));

    QString yanit;
    IReader* r = m.Readers().Item(0);
    ASSERT_TRUE(r->SendData(150, 11, QString(), yanit, 5000));
    EXPECT_EQ(yanit, QStringLiteral("a11"));
    EXPECT_FALSE(r->SendData(150, 10, QString(), yanit, 300));
    ASSERT_TRUE(bekle([&] { return okuyucu.satirlar().size() == 2; }, 5000));
    EXPECT_EQ(okuyucu.satirlar(), QList<QByteArray>({"C1:150:11:", "C2:150:10:"}));

    EXPECT_TRUE(m.Stop());
    EXPECT_EQ(ol.ayrilan, QStringList({okuyucu.pty.Yol()}));
    EXPECT_FALSE(m.Active());

    TReaderManager yok;
    EXPECT_FALSE(yok.OpenComPort(QStringLiteral("/dev/kartovel-yok"), 115200));
    EXPECT_FALSE(yok.Active());
}

TEST(ReaderManager, AFloodingReaderFillsABoundedQueueAndAnotherReaderStillGetsThrough) {
    TReaderManager m;
    Olaylar ol(m);
    int doldu = 0;
    QObject::connect(&m, &TReaderManager::KuyrukDoldu, [&] { ++doldu; });
    const quint16 port = testsupport::bosPort();
    ASSERT_TRUE(m.Listen(port));
    TcpOkuyucu sel, diger;
    ASSERT_TRUE(sel.baglan(port));
    ASSERT_TRUE(diger.baglan(port));
    ASSERT_TRUE(bekle([&] { return ol.katilan.size() == 2; }, 5000));

    // Twenty thousand readings reach the agent's socket at once.
    constexpr int kSayi = 20000;
    QByteArray sel_;
    for (int i = 0; i < kSayi; ++i)
        sel_ += "T1:K01" + QByteArray::number(10000000 + i) + '\n';
    sel.soket->write(sel_);
    while (sel.soket->bytesToWrite() > 0)
        ASSERT_TRUE(sel.soket->waitForBytesWritten(5000));
    // A line without an end never grows the buffer without bound.
    sel.gonder(QByteArray(100000, 'x'));

    ASSERT_TRUE(bekle([&] { return ol.metinler.size() + m.AtilanMetin() == kSayi; }, 30000));
    EXPECT_GT(m.AtilanMetin(), 0);
    EXPECT_GE(ol.metinler.size(), TReaderManager::EnFazlaBekleyen);
    EXPECT_EQ(doldu, 1);
    // The texts handed on are the first ones, in order.
    EXPECT_EQ(ol.metinler.first().second, QStringLiteral("K0110000000"));
    EXPECT_EQ(ol.metinler[100].second, QStringLiteral("K0110000100"));

    diger.gonder("T2:K0199999999\n");
    ASSERT_TRUE(bekle([&] { return !ol.metinler.isEmpty() && ol.metinler.last().second == "K0199999999"; }, 5000));
    sel.gonder("\nT1:K0155555555\n");
    ASSERT_TRUE(bekle([&] { return ol.metinler.last().second == "K0155555555"; }, 5000));
    EXPECT_EQ(m.AtilanSatir(), 1);
}
