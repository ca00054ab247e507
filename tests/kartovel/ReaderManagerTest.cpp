// The reader manager over real loopback sockets and a pseudo-terminal, with
// the readers played by test peers.
#include "kartovel/ReaderManager.h"
#include "tests/kartovel/OkuyucuEsi.h"
#include "tests/support/Bekle.h"
#include "tests/support/BosPort.h"

#include <gtest/gtest.h>

#include <QTcpServer>
#include <QThread>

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
    // Each list gets the reader's Name() in the order the manager emitted the signal, so tests can
    // compare it with an expected QStringList and index it by join order.
    QStringList katilan, ayrilan;
    // One entry for each OnReceviceText, in arrival order, pairing the sending reader's Name()
    // with the text it handed on.
    QList<QPair<QString, QString>> metinler;  // reader name, text
    // The lambdas are connected with no context object, so each emission of the three signals
    // appends to this instance for as long as m keeps the connections.
    explicit Olaylar(TReaderManager& m) {
        QObject::connect(&m, &TReaderManager::OnConnected, [this](IReader* r) { katilan << r->Name(); });
        QObject::connect(&m, &TReaderManager::OnDisconnected, [this](IReader* r) { ayrilan << r->Name(); });
        // The quint8 argument is ignored; only the reader's name and the text are recorded.
        QObject::connect(&m, &TReaderManager::OnReceviceText,
                         [this](IReader* r, quint8, const QString& t) { metinler.append({r->Name(), t}); });
    }
};

// Reply hook for a test peer: it answers every command with "o", whatever its number or parameter.
std::optional<QByteArray> o(const Komut&) { return QByteArray("o"); }

} // namespace

// The manager listens on one port; one peer answers commands and one never does, and a blocking
// command on the silent one must not stall the other's traffic.
TEST(ReaderManager, ListeningReadersJoinAnswerCommandsTimeOutAndLeaveWithoutHoldingUpTheOthers) {
    TReaderManager m;
    Olaylar ol(m);
    const quint16 port = testsupport::bosPort();
    ASSERT_TRUE(m.Listen(port));
    EXPECT_TRUE(m.Active());
    // Listen while already active fails rather than opening the port a second time.
    EXPECT_FALSE(m.Listen(port)) << "a second listen while active";

    TcpOkuyucu cevapli, sessiz;
    // Only cevapli gets a reply hook here, so a command sent to sessiz can only time out.
    cevapli.toplayici.yanitla = o;
    ASSERT_TRUE(cevapli.baglan(port));
    // Each join is awaited before the next peer connects, so katilan and Readers() list cevapli
    // first, and the index and order checks below depend on that.
    ASSERT_TRUE(bekle([&] { return ol.katilan.size() == 1; }, 5000));
    ASSERT_TRUE(sessiz.baglan(port));
    ASSERT_TRUE(bekle([&] { return ol.katilan.size() == 2; }, 5000));

    // A listening reader's name is "address:port" with the peer's port; seen from the peer's side,
    // that is the socket's localPort().
    const QString ad1 = QStringLiteral("127.0.0.1:") + QString::number(cevapli.soket->localPort());
    const QString ad2 = QStringLiteral("127.0.0.1:") + QString::number(sessiz.soket->localPort());
    EXPECT_EQ(ol.katilan, QStringList({ad1, ad2}));
    ASSERT_EQ(m.Readers().Count(), 2);
    EXPECT_EQ(m.Readers().Item(0)->Name(), ad1);
    // Index 2 with a count of 2 is past the end and yields nullptr.
    EXPECT_EQ(m.Readers().Item(2), nullptr);
    EXPECT_TRUE(m.Readers().Contains(ad2));
    // Contains matches the whole name, so the bare address without ":port" is not found.
    EXPECT_FALSE(m.Readers().Contains(QStringLiteral("127.0.0.1")));

    // A command with its reply.
    QString yanit;
    // SendData blocks until the reply or the 5000 ms timeout; on success yanit receives the reply
    // text.
    ASSERT_TRUE(m.Readers().ItemByName(ad1)->SendData(150, 10, QString(), yanit, 5000));
    EXPECT_EQ(yanit, QStringLiteral("o"));
    // The peer recorded the line as "C" + sequence number 1, then the two numbers, then the empty
    // parameter after the last colon.
    EXPECT_EQ(cevapli.satirlar(), QList<QByteArray>({"C1:150:10:"}));

    // A reader that never answers: the command times out, and meanwhile
    // the other reader's card is handed on.
    QTimer::singleShot(50, [&] { cevapli.gonder("T150:K0112345678\n"); });
    // Preset so the check below shows that a failed SendData leaves yanit as it was.
    yanit = QStringLiteral("önceki");
    // No reply within 400 ms: SendData returns false.
    EXPECT_FALSE(m.Readers().ItemByName(ad2)->SendData(150, 11, QString(), yanit, 400));
    EXPECT_EQ(yanit, QStringLiteral("önceki"));
    // Checked without waiting: the card arrived during the blocked call, not afterwards.
    ASSERT_EQ(ol.metinler.size(), 1);
    EXPECT_EQ(ol.metinler[0], qMakePair(ad1, QStringLiteral("K0112345678")));
    // Sequence numbers are kept per reader, so the first command on sessiz is also C1.
    ASSERT_TRUE(bekle([&] { return sessiz.satirlar().size() == 1; }, 5000));
    EXPECT_EQ(sessiz.satirlar()[0], QByteArray("C1:150:11:"));

    // The late reply of the first command answers no later one.
    sessiz.gonder("R1:a11\n");
    EXPECT_FALSE(m.Readers().ItemByName(ad2)->SendData(150, 10, QString(), yanit, 300));
    // A command that cannot be carried is not sent.
    EXPECT_FALSE(m.Readers().ItemByName(ad1)->SendData(150, 28, QStringLiteral("a\nb"), yanit, 300));

    // A reader that leaves.
    cevapli.soket->disconnectFromHost();
    // Closing from the peer side emits OnDisconnected for that reader and removes it from
    // Readers().
    ASSERT_TRUE(bekle([&] { return ol.ayrilan.size() == 1; }, 5000));
    EXPECT_EQ(ol.ayrilan, QStringList({ad1}));
    EXPECT_EQ(m.Readers().Count(), 1);

    // Stopping sends every reader away and closes the port.
    EXPECT_TRUE(m.Stop());
    EXPECT_EQ(ol.ayrilan, QStringList({ad1, ad2}));
    EXPECT_EQ(m.Readers().Count(), 0);
    EXPECT_FALSE(m.Active());
    // The peer sees its socket closed by the manager.
    ASSERT_TRUE(bekle([&] { return sessiz.soket->state() == QAbstractSocket::UnconnectedState; }, 5000));
    TcpOkuyucu gec;
    // After Stop the port is closed: either the connection fails, or it gets through without any
    // OnConnected within 500 ms. The && makes the expectation hold in both cases.
    EXPECT_FALSE(gec.baglan(port) && bekle([&] { return ol.katilan.size() > 2; }, 500));
}

// In client mode the manager dials out to a reader, here a QTcpServer that wraps the accepted
// socket in a test peer.
TEST(ReaderManager, AsClientItConnectsToAReaderThatLeavesWhenItsConnectionCloses) {
    QTcpServer okuyucuSunucusu;
    ASSERT_TRUE(okuyucuSunucusu.listen(QHostAddress::LocalHost, 0));
    std::unique_ptr<TcpOkuyucu> okuyucu;
    QObject::connect(&okuyucuSunucusu, &QTcpServer::newConnection, [&] {
        okuyucu = std::make_unique<TcpOkuyucu>(okuyucuSunucusu.nextPendingConnection());
        // Command 21 gets "o" only when its parameter is 14 characters long and "x" otherwise; any
        // other command gets no reply.
        okuyucu->toplayici.yanitla = [](const Komut& k) -> std::optional<QByteArray> {
            if (k.komut == "21")
                return k.parametre.size() == 14 ? QByteArray("o") : QByteArray("x");
            return std::nullopt;
        };
    });

    TReaderManager m;
    Olaylar ol(m);
    // In client mode the reader's name is the server's address and its listening port.
    const QString ad = QStringLiteral("127.0.0.1:") + QString::number(okuyucuSunucusu.serverPort());
    // Connect returns only once connected, and OnConnected has already been emitted, so katilan is
    // checked without waiting.
    ASSERT_TRUE(m.Connect(QStringLiteral("127.0.0.1"), okuyucuSunucusu.serverPort()));
    EXPECT_TRUE(m.Active());
    EXPECT_EQ(ol.katilan, QStringList({ad}));
    // The server accepts asynchronously, so the peer object exists only after newConnection has
    // run.
    ASSERT_TRUE(bekle([&] { return okuyucu != nullptr; }, 5000));

    // A line ending in "\r\n" is accepted, and the text handed on is the part after "T1:" without
    // the '\r'.
    okuyucu->gonder("T1:K01ABCDEFGH\r\n");
    ASSERT_TRUE(bekle([&] { return ol.metinler.size() == 1; }, 5000));
    EXPECT_EQ(ol.metinler[0], qMakePair(ad, QStringLiteral("K01ABCDEFGH")));

    QString yanit;
    // The parameter has exactly 14 characters, so the peer answers "o"; a wrong length would come
    // back as "x" and fail the comparison.
    EXPECT_TRUE(m.Readers().Item(0)->SendData(150, 21, QStringLiteral("09070301050312"), yanit, 5000));
    EXPECT_EQ(yanit, QStringLiteral("o"));
    // Sent without waiting: the reader gets it, nobody waits for a reply.
    EXPECT_TRUE(m.Readers().Item(0)->SendCommand(150, 28, QStringLiteral("+")));
    ASSERT_TRUE(bekle([&] { return okuyucu->satirlar().size() == 2; }, 5000));
    EXPECT_EQ(okuyucu->satirlar()[1], QByteArray("C2:150:28:+"));

    // With its only reader gone and automatic reconnecting left unset here, the client-mode
    // manager is no longer Active.
    okuyucu->soket->disconnectFromHost();
    ASSERT_TRUE(bekle([&] { return ol.ayrilan.size() == 1; }, 5000));
    EXPECT_FALSE(m.Active());

    // Nobody listens there any more.
    okuyucuSunucusu.close();
    // Bounds how long the failing Connect below can take.
    m.BaglanmaZamanAsimi = 2000;
    // The server port is closed now, so Connect fails and the manager stays inactive.
    EXPECT_FALSE(m.Connect(QStringLiteral("127.0.0.1"), okuyucuSunucusu.serverPort()));
    EXPECT_FALSE(m.Active());
}

// The serial reader is a pseudo-terminal peer; the manager opens its path as a COM port.
TEST(ReaderManager, TheSerialReaderJoinsWithThePortAnswersCommandsTimesOutAndLeavesWhenItCloses) {
    SeriOkuyucu okuyucu;
    ASSERT_TRUE(okuyucu.pty.Hazir());
    // Only command 11 is answered, with "a11"; command 10 below gets no reply.
    okuyucu.toplayici.yanitla = [](const Komut& k) -> std::optional<QByteArray> {
        if (k.komut == "11")
            return QByteArray("a11");
        return std::nullopt;
    };
    TReaderManager m;
    Olaylar ol(m);
    // On failure, Hata() holds the reason, which is printed with the assertion.
    ASSERT_TRUE(m.OpenComPort(okuyucu.pty.Yol(), 115200)) << m.Hata().toStdString();
    okuyucu.pty.Birak();
    EXPECT_TRUE(m.Active());
    // A serial reader is named by its port path.
    EXPECT_EQ(ol.katilan, QStringList({okuyucu.pty.Yol()}));

    okuyucu.pty.Yaz("T150:K0187654321\n");
    ASSERT_TRUE(bekle([&] { return ol.metinler.size() == 1; }, 5000));
    EXPECT_EQ(ol.metinler[0], qMakePair(okuyucu.pty.Yol(), QStringLiteral("K0187654321")));

    QString yanit;
    IReader* r = m.Readers().Item(0);
    ASSERT_TRUE(r->SendData(150, 11, QString(), yanit, 5000));
    EXPECT_EQ(yanit, QStringLiteral("a11"));
    // The unanswered command times out after 300 ms, but it was still written, as C2, which the
    // line check below shows.
    EXPECT_FALSE(r->SendData(150, 10, QString(), yanit, 300));
    ASSERT_TRUE(bekle([&] { return okuyucu.satirlar().size() == 2; }, 5000));
    // Sequence numbers run 1, 2 on this reader whether or not a reply came.
    EXPECT_EQ(okuyucu.satirlar(), QList<QByteArray>({"C1:150:11:", "C2:150:10:"}));

    EXPECT_TRUE(m.Stop());
    EXPECT_EQ(ol.ayrilan, QStringList({okuyucu.pty.Yol()}));
    EXPECT_FALSE(m.Active());

    TReaderManager yok;
    // A path that cannot be opened makes OpenComPort fail and leaves the manager inactive.
    EXPECT_FALSE(yok.OpenComPort(QStringLiteral("/dev/kartovel-yok"), 115200));
    EXPECT_FALSE(yok.Active());
}

TEST(ReaderManager, AFloodingReaderFillsABoundedQueueAndAnotherReaderStillGetsThrough) {
    // Twenty thousand readings reach the agent's socket at once.
    constexpr int kSayi = 20000;
    TReaderManager m;
    Olaylar ol(m);
    int doldu = 0;
    // Expected to fire exactly once for the whole flood, at the first text dropped.
    QObject::connect(&m, &TReaderManager::KuyrukDoldu, [&] { ++doldu; });
    // Every drop after the first is counted out loud here.
    m.AtilanBildirmeMs = 0;
    QList<int> atiliyor, bosaldi;
    QObject::connect(&m, &TReaderManager::OkumalarAtiliyor, [&](IReader*, int n) { atiliyor << n; });
    // Emitted once when the queue has drained, carrying the total dropped.
    QObject::connect(&m, &TReaderManager::KuyrukBosaldi, [&](IReader*, int n) {
        bosaldi << n;
        // Said after the last text kept.
        EXPECT_EQ(ol.metinler.size() + m.AtilanMetin(), kSayi);
    });
    const quint16 port = testsupport::bosPort();
    ASSERT_TRUE(m.Listen(port));
    TcpOkuyucu sel, diger;
    ASSERT_TRUE(sel.baglan(port));
    ASSERT_TRUE(diger.baglan(port));
    ASSERT_TRUE(bekle([&] { return ol.katilan.size() == 2; }, 5000));

    // Lines "T1:K01" + 10000000..10019999, for example i = 100 gives "T1:K0110000100\n", so every
    // text is 11 characters.
    QByteArray sel_;
    for (int i = 0; i < kSayi; ++i)
        sel_ += "T1:K01" + QByteArray::number(10000000 + i) + '\n';
    sel.soket->write(sel_);
    // Flushes the whole batch into the connection before the unterminated tail is sent.
    while (sel.soket->bytesToWrite() > 0)
        ASSERT_TRUE(sel.soket->waitForBytesWritten(5000));
    // A line without an end never grows the buffer without bound.
    sel.gonder(QByteArray(100000, 'x'));

    // Waits until every one of the kSayi lines is either in metinler or counted by AtilanMetin.
    ASSERT_TRUE(bekle([&] { return ol.metinler.size() + m.AtilanMetin() == kSayi; }, 30000));
    EXPECT_GT(m.AtilanMetin(), 0);
    // At least a full queue of EnFazlaBekleyen texts was kept.
    EXPECT_GE(ol.metinler.size(), TReaderManager::EnFazlaBekleyen);
    EXPECT_EQ(doldu, 1);
    // The count while dropping goes on, and the whole of it once.
    ASSERT_TRUE(bekle([&] { return !bosaldi.isEmpty(); }, 5000));
    // KuyrukBosaldi fired once, with the total dropped.
    EXPECT_EQ(bosaldi, QList<int>({m.AtilanMetin()}));
    // The first drop is reported only through KuyrukDoldu, so the running reports number total − 1
    // and run 2..total; with 500 dropped, 499 reports from 2 to 500.
    ASSERT_EQ(atiliyor.size(), m.AtilanMetin() - 1);
    EXPECT_EQ(atiliyor.first(), 2);
    EXPECT_EQ(atiliyor.last(), m.AtilanMetin());
    // The texts handed on are the first ones, in order.
    EXPECT_EQ(ol.metinler.first().second, QStringLiteral("K0110000000"));
    EXPECT_EQ(ol.metinler[100].second, QStringLiteral("K0110000100"));

    // After the flood, a card from the other reader is still handed on.
    diger.gonder("T2:K0199999999\n");
    ASSERT_TRUE(bekle([&] { return !ol.metinler.isEmpty() && ol.metinler.last().second == "K0199999999"; }, 5000));
    // The leading '\n' ends the 100000-byte 'x' line, which is dropped as one bad line; the card
    // after it is handed on normally.
    sel.gonder("\nT1:K0155555555\n");
    ASSERT_TRUE(bekle([&] { return ol.metinler.last().second == "K0155555555"; }, 5000));
    EXPECT_EQ(m.AtilanSatir(), 1);
}

// ---------------------------------------------------------------------------
// The listening port: who may become a reader, silent connections, the
// limit of connections.

namespace {

// One case of the allowed-reader check: where the manager listens, which networks are allowed, and
// whether each of the two source addresses should be taken.
struct IzinDurumu {
    const char* ad;
    const char* dinleme;   // the address listened on
    const char* izinli;    // the allowed readers ("-": unset)
    bool birdenGelen;      // from 127.0.0.1 (to the listened address)
    bool ikidenGelen;      // from 127.0.0.2
};

class OkuyucuIzni : public ::testing::TestWithParam<IzinDurumu> {};

} // namespace

// For each source, an accepted peer joins and its card is handed on; a refused one is closed,
// named by its address in BaglantiReddedildi, and its line never arrives.
TEST_P(OkuyucuIzni, OnlyReadersOfTheAllowedNetworksJoinAndTheOthersAreClosedAtOnce) {
    const IzinDurumu& d = GetParam();
    TReaderManager m;
    Olaylar ol(m);
    QStringList reddedilen;
    QObject::connect(&m, &TReaderManager::BaglantiReddedildi,
                     [&](const QString& a, const QString&) { reddedilen << a; });
    m.DinlemeAdresi = QHostAddress(QString::fromLatin1(d.dinleme));
    // "-" leaves the allowed networks at their default.
    if (QByteArray(d.izinli) != "-")
        m.IzinliAglariAyarla(kartovel::AgListesi(QString::fromLatin1(d.izinli)));
    const quint16 port = testsupport::bosPort();
    ASSERT_TRUE(m.Listen(port)) << m.Hata().toStdString();
    const QHostAddress hedef =
        m.DinlemeAdresi == QHostAddress(QHostAddress::AnyIPv4) ? QHostAddress(QHostAddress::LocalHost) : m.DinlemeAdresi;

    int beklenenKatilan = 0, beklenenRed = 0;
    // Both sources are tried in turn, each paired with whether it should be accepted.
    for (const auto& [kaynak, kabul] : {std::pair{"127.0.0.1", d.birdenGelen}, std::pair{"127.0.0.2", d.ikidenGelen}}) {
        SCOPED_TRACE(kaynak);
        TcpOkuyucu o;
        // The peer binds its local end to the source address, so the manager sees that address as
        // the remote one.
        ASSERT_TRUE(o.baglan(port, QHostAddress(QString::fromLatin1(kaynak)), hedef));
        if (kabul) {
            ++beklenenKatilan;
            ASSERT_TRUE(bekle([&] { return ol.katilan.size() == beklenenKatilan; }, 5000));
            // The joined reader's name starts with the source address followed by ':'.
            EXPECT_TRUE(ol.katilan.last().startsWith(QString::fromLatin1(kaynak) + ':'));
            // Its card is taken.
            o.gonder("T150:K0112345678\n");
            ASSERT_TRUE(bekle([&] { return ol.metinler.size() == beklenenKatilan; }, 5000));
        } else {
            ++beklenenRed;
            // Closed by the agent before it could say anything.
            ASSERT_TRUE(bekle([&] { return o.soket->state() == QAbstractSocket::UnconnectedState; }, 5000));
            // BaglantiReddedildi gives the bare source address, with no port.
            EXPECT_EQ(reddedilen.last(), QString::fromLatin1(kaynak));
            // Sent after the close; the final count of metinler shows it never reached the
            // manager.
            o.gonder("T150:K0187654321\n");
        }
        o.soket->abort();
        // Each source ends with no reader left, so the next one starts from an empty list.
        ASSERT_TRUE(bekle([&] { return m.Readers().Count() == 0; }, 5000));
    }
    // Always false, so this just runs the event loop for 100 ms and lets any late signal land
    // before the counts are checked.
    testsupport::bekle([] { return false; }, 100);
    EXPECT_EQ(ol.katilan.size(), beklenenKatilan);
    EXPECT_EQ(ol.metinler.size(), beklenenKatilan);
    EXPECT_EQ(m.ReddedilenBaglanti(), beklenenRed);
    EXPECT_EQ(reddedilen.size(), beklenenRed);
}

INSTANTIATE_TEST_SUITE_P(
    Izinler, OkuyucuIzni,
    ::testing::Values(IzinDurumu{"DefaultTheComputersOwnNetworks", "0.0.0.0", "-", true, true},
                      IzinDurumu{"OneAllowedReaderAddress", "0.0.0.0", "127.0.0.2", false, true},
                      IzinDurumu{"AnAllowedNetwork", "0.0.0.0", "10.0.0.0/8, 127.0.0.2/31", false, true},
                      IzinDurumu{"AListWithoutThePeers", "0.0.0.0", "192.168.1.10", false, false},
                      IzinDurumu{"ListeningOnOneAddressOnly", "127.0.0.2", "-", true, true}),
    [](const ::testing::TestParamInfo<IzinDurumu>& i) { return std::string(i.param.ad); });

// A connection silent for BostaZamanAsimiMs is sent a check command and closed if it does not
// answer; one that answers or reads cards stays.
TEST(ReaderManager, ASilentConnectionIsAskedWhetherItWorksAndClosedWhenItDoesNotAnswer) {
    TReaderManager m;
    Olaylar ol(m);
    QStringList kapatilan;
    QObject::connect(&m, &TReaderManager::BostaKapatildi, [&](IReader* r) { kapatilan << r->Name(); });
    m.BostaZamanAsimiMs = 300;
    // The check goes out as command 10 with reader number 7, for example "C1:7:10:".
    m.YoklamaOkuyucuNo = 7;
    const quint16 port = testsupport::bosPort();
    ASSERT_TRUE(m.Listen(port));
    TcpOkuyucu sessiz, cevapli, kartli;
    cevapli.toplayici.yanitla = o;
    ASSERT_TRUE(sessiz.baglan(port));
    ASSERT_TRUE(cevapli.baglan(port));
    ASSERT_TRUE(kartli.baglan(port));
    ASSERT_TRUE(bekle([&] { return ol.katilan.size() == 3; }, 5000));
    // sessiz connected first and, once all three joins are awaited, is the first name in katilan.
    const QString sessizAdi = ol.katilan[0];

    // A reader that reads cards now and then is never asked.
    QTimer kartZamani;
    // A card every 100 ms, shorter than the 300 ms silence limit, so kartli is never checked, and
    // its peer records no command lines.
    QObject::connect(&kartZamani, &QTimer::timeout, [&] { kartli.gonder("T7:K0112345678\n"); });
    kartZamani.start(100);
    ASSERT_TRUE(bekle([&] { return sessiz.soket->state() == QAbstractSocket::UnconnectedState; }, 10000));
    // Closed for idleness: BostaKapatildi and OnDisconnected both name only the silent connection.
    EXPECT_EQ(kapatilan, QStringList({sessizAdi}));
    EXPECT_EQ(ol.ayrilan, QStringList({sessizAdi}));
    // The silent one was asked with the alive check before it was closed.
    EXPECT_EQ(sessiz.satirlar(), QList<QByteArray>({"C1:7:10:"}));

    // The one that answers stays, asked again after each silence.
    testsupport::bekle([] { return false; }, 1000);
    kartZamani.stop();
    EXPECT_EQ(m.Readers().Count(), 2);
    EXPECT_GE(cevapli.satirlar().size(), 2);
    for (const QByteArray& s : cevapli.satirlar())
        EXPECT_TRUE(s.startsWith('C') && s.endsWith(":7:10:")) << s.toStdString();
    EXPECT_TRUE(kartli.satirlar().isEmpty());
    // Only the silent connection was counted as closed for idleness.
    EXPECT_EQ(m.KapatilanBosta(), 1);
}

namespace {

// Connections from the given address, each of them waited for until the
// manager has taken it (and made room for it).
struct Kalabalik {
    // The peers are held by pointer so each socket stays at one address while the vector grows.
    std::vector<std::unique_ptr<TcpOkuyucu>> baglantilar;
    // Connects one more peer from kaynak and waits for one more OnConnected; false if either fails
    // within the timeout. Once it returns, the manager has taken the connection and made room for
    // it if needed.
    bool ac(TReaderManager& m, Olaylar& ol, quint16 port, const QHostAddress& kaynak) {
        const int once = ol.katilan.size();
        baglantilar.push_back(std::make_unique<TcpOkuyucu>());
        return baglantilar.back()->baglan(port, kaynak) && bekle([&] { return ol.katilan.size() == once + 1; }, 5000);
    }
    // Counts the peers whose sockets are still connected on the client side, so it drops as the
    // manager closes connections to make room.
    int acik() const {
        int n = 0;
        for (const auto& b : baglantilar)
            n += b->soket->state() == QAbstractSocket::ConnectedState;
        return n;
    }
};

QHostAddress adres(const QString& a) { return QHostAddress(a); }

} // namespace

// With every place taken, a newcomer from another host displaces the oldest connection that has
// read no card; a host crowding in displaces only its own connections, and a reader that has read
// a card is never displaced.
TEST(ReaderManager, ConnectionsThatOnlyOpenedOrSaidOtherLinesNeverKeepAReaderOut) {
    TReaderManager m;
    Olaylar ol(m);
    QStringList yerAcan;
    QObject::connect(&m, &TReaderManager::YerAcmakIcinKapatildi, [&](IReader* r) { yerAcan << r->Name(); });
    const quint16 port = testsupport::bosPort();
    ASSERT_TRUE(m.Listen(port));
    // kSinir is the manager's limit of TCP readers.
    constexpr int kSinir = TReaderManager::EnFazlaTcpOkuyucu;
    constexpr int kAdres = 8;
    // Spreads the crowd over 127.0.1.1..127.0.1.8; for example i = 9 maps to 127.0.1.2.
    auto kalabalikAdresi = [](int i) { return adres(QStringLiteral("127.0.1.%1").arg(i % kAdres + 1)); };

    // Every place is taken by 8 hosts, each connection saying one line that
    // is no card reading: a reply, a text of another length, a broken text.
    Kalabalik bos;
    // A reply line, a text of the wrong length, and a text with control bytes: none of them counts
    // as a card reading.
    const QByteArray satirlar[] = {"R99:o\n", "T1:x\n", "T1:K01\x01\x02\x03\x04\x05\x06\x07\x08\n"};
    for (int i = 0; i < kSinir; ++i) {
        ASSERT_TRUE(bos.ac(m, ol, port, kalabalikAdresi(i))) << i;
        bos.baglantilar.back()->gonder(satirlar[i % 3]);
    }
    // Every third connection, i % 3 == 0, sent the reply line, which is no text; that is (kSinir +
    // 2) / 3 of them, and the other two kinds still arrive as texts. A limit of 64 would give 22
    // replies and 42 texts.
    ASSERT_TRUE(bekle([&] { return ol.metinler.size() == kSinir - (kSinir + 2) / 3; }, 5000));
    // All places are now taken.
    ASSERT_EQ(m.Readers().Count(), kSinir);

    // A reader comes: it takes the place of the connection there longest.
    TcpOkuyucu okuyucu;
    // A newcomer from a new host finds every place full.
    ASSERT_TRUE(okuyucu.baglan(port, adres(QStringLiteral("127.0.2.1"))));
    ASSERT_TRUE(bekle([&] { return ol.katilan.size() == kSinir + 1; }, 5000));
    const QString okuyucuAdi = ol.katilan.last();
    // The first crowd connection, the one there longest, is closed to make room for it.
    ASSERT_TRUE(bekle([&] { return bos.baglantilar[0]->soket->state() == QAbstractSocket::UnconnectedState; }, 5000));
    EXPECT_EQ(m.KapatilanBosta(), 1);
    // YerAcmakIcinKapatildi names that displaced connection, which is also counted by
    // KapatilanBosta.
    EXPECT_EQ(yerAcan, QStringList({ol.katilan[0]}));

    // Before it reads anything, the same hosts open as many again: each
    // takes its own oldest place, never the reader's.
    QStringList yerVeren;
    // YerVerdi reports a connection closed to make room for another from its own host.
    QObject::connect(&m, &TReaderManager::YerVerdi, [&](IReader* r) { yerVeren << r->Name(); });
    for (int i = 0; i < kSinir; ++i)
        ASSERT_TRUE(bos.ac(m, ol, port, kalabalikAdresi(i))) << i;
    ASSERT_TRUE(m.Readers().Contains(okuyucuAdi));
    EXPECT_EQ(yerVeren.size(), kSinir);
    EXPECT_EQ(yerAcan.size(), 1);
    okuyucu.gonder("T150:K0112345678\n");
    ASSERT_TRUE(bekle([&] { return !ol.metinler.isEmpty() && ol.metinler.last().first == okuyucuAdi; }, 5000));
    // The card text marks the newcomer with KartOkudu.
    EXPECT_TRUE(m.Readers().ItemByName(okuyucuAdi)->KartOkudu());

    // Once it has read, neither those hosts nor 64 others that only open
    // push it out.
    for (int i = 0; i < kSinir; ++i) {
        ASSERT_TRUE(bos.ac(m, ol, port, kalabalikAdresi(i))) << i;
        ASSERT_TRUE(bos.ac(m, ol, port, adres(QStringLiteral("127.0.3.%1").arg(i + 1)))) << i;
    }
    EXPECT_EQ(m.Readers().Count(), kSinir);
    EXPECT_TRUE(m.Readers().Contains(okuyucuAdi));
    EXPECT_FALSE(ol.ayrilan.contains(okuyucuAdi));
    // Every place except the reader's is held by a crowd connection.
    EXPECT_EQ(bos.acik(), kSinir - 1);
    EXPECT_FALSE(yerAcan.contains(okuyucuAdi));
    okuyucu.gonder("T150:K0187654321\n");
    ASSERT_TRUE(bekle([&] { return ol.metinler.last() == qMakePair(okuyucuAdi, QStringLiteral("K0187654321")); }, 5000));
    // So far every newcomer got a place by displacing someone; none was refused.
    EXPECT_EQ(m.ReddedilenBaglanti(), 0);

    // When every place holds a reader that read cards, a newcomer is
    // refused and the readers stay.
    for (auto& b : bos.baglantilar)
        if (b->soket->state() == QAbstractSocket::ConnectedState)
            b->gonder("T1:K0122222222\n");
    // Waits until every reader reports KartOkudu, leaving nothing that can be displaced.
    ASSERT_TRUE(bekle(
        [&] {
            for (int i = 0; i < m.Readers().Count(); ++i)
                if (!m.Readers().Item(i)->KartOkudu())
                    return false;
            return true;
        },
        5000));
    TcpOkuyucu fazla;
    ASSERT_TRUE(fazla.baglan(port, adres(QStringLiteral("127.0.4.1"))));
    // With no place to free, the newcomer is closed and counted as refused while the readers stay.
    ASSERT_TRUE(bekle([&] { return fazla.soket->state() == QAbstractSocket::UnconnectedState; }, 5000));
    EXPECT_EQ(m.ReddedilenBaglanti(), 1);
    EXPECT_EQ(m.Readers().Count(), kSinir);
    EXPECT_TRUE(m.Readers().Contains(okuyucuAdi));
}

// One reader floods lines with no pause while two others read a card every 40 ms; only the
// flooding reader's queue may fill and drop texts.
TEST(ReaderManager, AReaderThatFloodsWithoutPauseNeverCostsTheOtherReadersTheirCards) {
    TReaderManager m;
    Olaylar ol(m);
    QStringList dolan;
    QObject::connect(&m, &TReaderManager::KuyrukDoldu, [&](IReader* r) { dolan << r->Name(); });
    // Each text takes a little while, as the agent's datagram, monitor line
    // and log line do.
    QObject::connect(&m, &TReaderManager::OnReceviceText, [](IReader*, quint8, const QString&) { QThread::usleep(30); });
    const quint16 port = testsupport::bosPort();
    ASSERT_TRUE(m.Listen(port));
    TcpOkuyucu sel;
    ASSERT_TRUE(sel.baglan(port, QHostAddress(QStringLiteral("127.0.0.2"))));
    std::vector<std::unique_ptr<TcpOkuyucu>> digerleri;
    for (const char* kaynak : {"127.0.0.3", "127.0.0.4"}) {
        digerleri.push_back(std::make_unique<TcpOkuyucu>());
        ASSERT_TRUE(digerleri.back()->baglan(port, QHostAddress(QString::fromLatin1(kaynak))));
    }
    // katilan is later indexed as flooder first, then the others in connect order; the slicing
    // below relies on that order.
    ASSERT_TRUE(bekle([&] { return ol.katilan.size() == 3; }, 5000));

    // The flood: lines without pause, as fast as the agent takes them.
    QByteArray parti;
    // A batch of 2000 card lines, each with an 11-character text.
    for (int i = 0; i < 2000; ++i)
        parti += "T1:K01" + QByteArray::number(20000000 + i) + '\n';
    qint64 selGonderilen = 0;
    QTimer sel_;
    QObject::connect(&sel_, &QTimer::timeout, [&] {
        // Writes another batch only while less than four batches are still waiting in the client's
        // buffer, keeping the flood going without unbounded growth; selGonderilen counts the lines
        // written.
        if (sel.soket->bytesToWrite() < 4 * parti.size()) {
            sel.soket->write(parti);
            selGonderilen += 2000;
        }
    });
    // An interval of 0 fires whenever the event loop is idle, so the flood runs alongside
    // everything else.
    sel_.start(0);
    // Waits until the flooder's queue has overflowed before the other readers start.
    ASSERT_TRUE(bekle([&] { return m.AtilanMetin() > 0; }, 10000)) << "the flood never filled the reader's queue";

    // Meanwhile the others read 18 cards each, one every 40 ms.
    constexpr int kKart = 18;
    int okunan = 0;
    QTimer kartlar;
    QObject::connect(&kartlar, &QTimer::timeout, [&] {
        for (size_t d = 0; d < digerleri.size(); ++d)
            digerleri[d]->gonder("T1:K01" + QByteArray::number(30000000 + 1000 * int(d) + okunan) + '\n');
        if (++okunan == kKart)
            kartlar.stop();
    });
    kartlar.start(40);
    auto kartlariOf = [&](size_t d) {
        QStringList l;
        // Reader d of digerleri is taken to be katilan[d + 1], since katilan[0] is the flooder.
        const QString ad = ol.katilan[int(d) + 1];
        for (const auto& [okuyucu, metin] : ol.metinler)
            if (okuyucu == ad)
                l << metin;
        return l;
    };
    // Waits until all kKart cards were sent and both other readers' cards were all handed on, even
    // with the flood still running.
    const bool hepsi = bekle(
        [&] { return okunan == kKart && kartlariOf(0).size() == kKart && kartlariOf(1).size() == kKart; }, 20000);
    // The flood is stopped before the assertion, whether or not the wait succeeded.
    sel_.stop();
    ASSERT_TRUE(hepsi) << kartlariOf(0).size() << " and " << kartlariOf(1).size() << " of " << kKart
                       << " cards handed on during the flood";
    for (size_t d = 0; d < digerleri.size(); ++d) {
        QStringList beklenen;
        for (int i = 0; i < kKart; ++i)
            beklenen << QStringLiteral("K01") + QString::number(30000000 + 1000 * int(d) + i);
        // Each other reader's cards arrived complete and in the order they were sent.
        EXPECT_EQ(kartlariOf(d), beklenen);
    }
    // Only the flooding reader lost texts, and it was said once.
    EXPECT_EQ(dolan, QStringList({ol.katilan[0]}));
    EXPECT_GT(m.AtilanMetin(), 0);
    // Some of the flood got through: fewer texts were dropped than lines were written.
    EXPECT_LT(m.AtilanMetin(), selGonderilen);
}

// A single host takes every place with silent connections; readers from other hosts then displace
// them oldest first, while the host itself only replaces its own connections.
TEST(ReaderManager, AHostThatFillsThePlacesWithIdleConnectionsGivesThemUpToTheReadersOfOtherHosts) {
    TReaderManager m;
    Olaylar ol(m);
    QStringList yerVeren, yerAcan;
    QObject::connect(&m, &TReaderManager::YerVerdi, [&](IReader* r) { yerVeren << r->Name(); });
    QObject::connect(&m, &TReaderManager::YerAcmakIcinKapatildi, [&](IReader* r) { yerAcan << r->Name(); });
    const quint16 port = testsupport::bosPort();
    ASSERT_TRUE(m.Listen(port));
    const QHostAddress ayniAdres = adres(QStringLiteral("127.0.0.2"));
    // One host takes every place with connections that say nothing, then
    // crowds in again: it only takes its own places.
    constexpr int kSinir = TReaderManager::EnFazlaTcpOkuyucu;
    Kalabalik kalabalik;
    // kSinir + 8 connections from one address; each of the last 8 displaces that host's own
    // oldest, so YerVerdi names the first 8 joined.
    for (int i = 0; i < kSinir + 8; ++i)
        ASSERT_TRUE(kalabalik.ac(m, ol, port, ayniAdres)) << i;
    EXPECT_EQ(m.Readers().Count(), kSinir);
    EXPECT_EQ(yerVeren, ol.katilan.mid(0, 8));
    // Every displacement so far was the host's own, so YerAcmakIcinKapatildi never fired.
    EXPECT_TRUE(yerAcan.isEmpty());

    // The readers of other hosts all get in, each in the place of one of
    // its connections, the oldest first, and their cards go through.
    constexpr int kOkuyucu = kSinir - 8;
    std::vector<std::unique_ptr<TcpOkuyucu>> okuyucular;
    for (int i = 0; i < kOkuyucu; ++i) {
        okuyucular.push_back(std::make_unique<TcpOkuyucu>());
        ASSERT_TRUE(okuyucular.back()->baglan(port, adres(QStringLiteral("127.0.3.%1").arg(i + 1))));
        // Each reader's join is awaited: kSinir + 8 crowd joins so far, plus one for each reader.
        ASSERT_TRUE(bekle([&] { return ol.katilan.size() == kSinir + 8 + i + 1; }, 5000));
    }
    // The displaced ones are the crowd connections still open, oldest first: katilan entries 8
    // onward.
    EXPECT_EQ(yerAcan, ol.katilan.mid(8, kOkuyucu));
    for (int i = 0; i < kOkuyucu; ++i)
        okuyucular[i]->gonder("T1:K01" + QByteArray::number(50000000 + i) + '\n');
    ASSERT_TRUE(bekle([&] { return ol.metinler.size() == kOkuyucu; }, 5000));
    // The 8 newest crowd connections remain.
    EXPECT_EQ(kalabalik.acik(), 8);
    // Crowding in again it still takes only its own places.
    ASSERT_TRUE(kalabalik.ac(m, ol, port, ayniAdres));
    EXPECT_EQ(m.Readers().Count(), kSinir);
    EXPECT_EQ(kalabalik.acik(), 8);
    for (const auto& o : okuyucular)
        EXPECT_EQ(o->soket->state(), QAbstractSocket::ConnectedState);
    EXPECT_EQ(m.ReddedilenBaglanti(), 0);
    EXPECT_EQ(yerVeren.size(), 9);
}

// Ten readers share one address, as behind NAT; after they have read cards, neither their own
// address nor other hosts crowding in can displace them.
TEST(ReaderManager, ReadersBehindOneAddressKeepTheirPlacesWhenTheirHostAndOthersCrowdIn) {
    TReaderManager m;
    Olaylar ol(m);
    QStringList kapatilan;
    QObject::connect(&m, &TReaderManager::YerVerdi, [&](IReader* r) { kapatilan << r->Name(); });
    QObject::connect(&m, &TReaderManager::YerAcmakIcinKapatildi, [&](IReader* r) { kapatilan << r->Name(); });
    const quint16 port = testsupport::bosPort();
    ASSERT_TRUE(m.Listen(port));
    // Ten readers behind one address (a NAT) come up together, then read.
    const QHostAddress nat = adres(QStringLiteral("127.0.0.9"));
    constexpr int kOkuyucu = 10;
    constexpr int kSinir = TReaderManager::EnFazlaTcpOkuyucu;
    Kalabalik okuyucular;
    for (int i = 0; i < kOkuyucu; ++i)
        ASSERT_TRUE(okuyucular.ac(m, ol, port, nat));
    for (int i = 0; i < kOkuyucu; ++i)
        okuyucular.baglantilar[i]->gonder("T1:K01" + QByteArray::number(60000000 + i) + '\n');
    ASSERT_TRUE(bekle([&] { return ol.metinler.size() == kOkuyucu; }, 5000));
    // Snapshot of the ten readers' names, checked at the end.
    const QStringList okuyucuAdlari = ol.katilan;

    // Their host fills the other places and crowds in beyond them, and so
    // do other hosts, while the readers go on reading.
    Kalabalik bos;
    // Five rounds, each opening kSinir / kTur pairs, one from the shared address and one from
    // 127.0.4.1..3, after which every reader reads another card.
    constexpr int kTur = 5;
    for (int tur = 0; tur < kTur; ++tur) {
        for (int i = 0; i < kSinir / kTur; ++i) {
            ASSERT_TRUE(bos.ac(m, ol, port, nat));
            ASSERT_TRUE(bos.ac(m, ol, port, adres(QStringLiteral("127.0.4.%1").arg(i % 3 + 1))));
        }
        for (int i = 0; i < kOkuyucu; ++i)
            okuyucular.baglantilar[i]->gonder("T1:K01" + QByteArray::number(61000000 + 100 * tur + i) + '\n');
    }
    // One card from each reader in the first round, then one in each of the kTur rounds.
    ASSERT_TRUE(bekle([&] { return ol.metinler.size() == kOkuyucu * (kTur + 1); }, 5000));
    EXPECT_EQ(m.Readers().Count(), kSinir);
    EXPECT_EQ(okuyucular.acik(), kOkuyucu);
    for (const QString& ad : okuyucuAdlari) {
        EXPECT_TRUE(m.Readers().Contains(ad)) << ad.toStdString();
        EXPECT_FALSE(kapatilan.contains(ad)) << ad.toStdString();
    }
    // The crowd holds exactly the places not held by the readers.
    EXPECT_EQ(bos.acik(), kSinir - kOkuyucu);
    // Every crowd connection beyond those left open was closed to make room, by either signal, and
    // none of the readers was.
    EXPECT_EQ(kapatilan.size(), int(bos.baglantilar.size()) - (kSinir - kOkuyucu));
    EXPECT_EQ(m.ReddedilenBaglanti(), 0);
}

// Listen failures leave the manager inactive with a reason in Hata(); "::" takes both IPv4 and
// IPv6 peers.
TEST(ReaderManager, ListeningWhereItCannotSaysWhyAndDoubleColonTakesIPv4AndIPv6Readers) {
    struct Durum {
        const char* ad;
        const char* adres;   // listened on
        bool portDolu;       // another program listens on 127.0.0.1 and the port
        const char* hata;
    };
    const Durum durumlar[] = {
        {"an address of another computer", "192.0.2.1", false, "192.0.2.1 bu bilgisayarın adresi değil"},
        {"a port taken, every IPv4 address", "0.0.0.0", true, "port başka bir program tarafından kullanılıyor"},
        {"a port taken, one address", "127.0.0.1", true, "port başka bir program tarafından kullanılıyor"},
        {"a port taken, every address", "::", true, "port başka bir program tarafından kullanılıyor"},
        {"no address", "", false, "dinleme adresi geçerli bir adres değil"},
        {"an IPv4 address of another computer mapped into IPv6", "::ffff:192.0.2.1", false,
         "::ffff:192.0.2.1 bu bilgisayarın adresi değil"},
        {"a port taken, an IPv4 address mapped into IPv6", "::ffff:127.0.0.1", true,
         "port başka bir program tarafından kullanılıyor"},
        {"an IPv6 address of another computer", "2001:db8::1", false, "2001:db8::1 bu bilgisayarın adresi değil"},
    };
    for (const Durum& d : durumlar) {
        SCOPED_TRACE(d.ad);
        const quint16 port = testsupport::bosPort();
        QTcpServer baska;
        if (d.portDolu) {
            ASSERT_TRUE(baska.listen(QHostAddress::LocalHost, port));
        }
        TReaderManager m;
        // An empty string gives a null QHostAddress, which Listen rejects.
        m.DinlemeAdresi = QHostAddress(QString::fromLatin1(d.adres));
        EXPECT_FALSE(m.Listen(port));
        EXPECT_FALSE(m.Active());
        EXPECT_EQ(m.Hata(), QString::fromUtf8(d.hata));
    }

    // "::" takes readers of both kinds.
    TReaderManager m;
    Olaylar ol(m);
    m.DinlemeAdresi = QHostAddress(QStringLiteral("::"));
    const quint16 port = testsupport::bosPort();
    ASSERT_TRUE(m.Listen(port)) << m.Hata().toStdString();
    TcpOkuyucu dort, alti;
    ASSERT_TRUE(dort.baglan(port, QHostAddress(QStringLiteral("127.0.0.2")), QHostAddress(QStringLiteral("127.0.0.1"))));
    ASSERT_TRUE(bekle([&] { return ol.katilan.size() == 1; }, 5000));
    // The IPv6 peer dials ::1 with no source set; its name puts the address in brackets before the
    // port.
    ASSERT_TRUE(alti.baglan(port, QHostAddress(), QHostAddress(QHostAddress::LocalHostIPv6)));
    ASSERT_TRUE(bekle([&] { return ol.katilan.size() == 2; }, 5000));
    EXPECT_EQ(ol.katilan[0], QStringLiteral("127.0.0.2:") + QString::number(dort.soket->localPort()));
    EXPECT_EQ(ol.katilan[1], QStringLiteral("[::1]:") + QString::number(alti.soket->localPort()));
    dort.gonder("T1:K0112345678\n");
    alti.gonder("T1:K0187654321\n");
    ASSERT_TRUE(bekle([&] { return ol.metinler.size() == 2; }, 5000));

    // An IPv4 address written mapped into IPv6 is listened on as itself.
    TReaderManager eslenen;
    Olaylar ol2(eslenen);
    eslenen.DinlemeAdresi = QHostAddress(QStringLiteral("::ffff:127.0.0.1"));
    const quint16 port2 = testsupport::bosPort();
    ASSERT_TRUE(eslenen.Listen(port2)) << eslenen.Hata().toStdString();
    TcpOkuyucu dort2;
    ASSERT_TRUE(dort2.baglan(port2, QHostAddress(QStringLiteral("127.0.0.2")), QHostAddress(QStringLiteral("127.0.0.1"))));
    ASSERT_TRUE(bekle([&] { return ol2.katilan.size() == 1; }, 5000));
    EXPECT_EQ(ol2.katilan[0], QStringLiteral("127.0.0.2:") + QString::number(dort2.soket->localPort()));
}

// ---------------------------------------------------------------------------
// As a client: the reader is connected to again.

TEST(ReaderManager, AsClientItConnectsAgainWithABackOffToAReaderThatStartsLateOrDrops) {
    TReaderManager m;
    Olaylar ol(m);
    QList<int> beklemeler;
    QStringList nedenler;
    QObject::connect(&m, &TReaderManager::YenidenDenenecek, [&](const QString&, int ms, const QString& neden) {
        beklemeler << ms;
        nedenler << neden;
    });
    // Waits start at 100 ms and double up to the 400 ms cap: 100, 200, 400, 400, 400.
    m.OtomatikYenidenBaglan = true;
    m.IlkBeklemeMs = 100;
    m.EnUzunBeklemeMs = 400;
    const quint16 port = testsupport::bosPort();

    // Nobody listens yet: the first attempt fails and the manager goes on.
    EXPECT_FALSE(m.Connect(QStringLiteral("127.0.0.1"), port));
    EXPECT_TRUE(m.Active());
    ASSERT_TRUE(bekle([&] { return beklemeler.size() >= 5; }, 10000));
    EXPECT_EQ(beklemeler.mid(0, 5), QList<int>({100, 200, 400, 400, 400}));
    EXPECT_TRUE(ol.katilan.isEmpty());

    // The reader starts.
    QTcpServer okuyucuSunucusu;
    // Once the server listens on the same port, the next retry connects.
    ASSERT_TRUE(okuyucuSunucusu.listen(QHostAddress::LocalHost, port));
    std::unique_ptr<QTcpSocket> baglanti;
    QObject::connect(&okuyucuSunucusu, &QTcpServer::newConnection,
                     [&] { baglanti.reset(okuyucuSunucusu.nextPendingConnection()); });
    // Waits until both the manager has reported the join and the server has accepted.
    ASSERT_TRUE(bekle([&] { return ol.katilan.size() == 1 && baglanti; }, 5000));
    const QString ad = QStringLiteral("127.0.0.1:") + QString::number(port);
    EXPECT_EQ(ol.katilan, QStringList({ad}));
    baglanti->write("T150:K0112345678\n");
    ASSERT_TRUE(bekle([&] { return ol.metinler.size() == 1; }, 5000));

    // It drops: it is connected to again, the wait starting over.
    const int once = beklemeler.size();
    baglanti->abort();
    // Dropping the old pointer lets the wait below tell when the reconnect has been accepted.
    baglanti.reset();
    ASSERT_TRUE(bekle([&] { return ol.katilan.size() == 2 && baglanti; }, 5000));
    EXPECT_EQ(ol.ayrilan, QStringList({ad}));
    ASSERT_GT(beklemeler.size(), once);
    // After a drop the wait starts again from IlkBeklemeMs, with the reason string checked below.
    EXPECT_EQ(beklemeler[once], 100);
    EXPECT_EQ(nedenler[once], QStringLiteral("bağlantı kesildi"));
    EXPECT_TRUE(m.Active());

    // Stopped, it is not tried any more.
    EXPECT_TRUE(m.Stop());
    EXPECT_FALSE(m.Active());
    const int son = beklemeler.size();
    testsupport::bekle([] { return false; }, 500);
    EXPECT_EQ(beklemeler.size(), son);
    EXPECT_EQ(ol.katilan.size(), 2);
}

// ---------------------------------------------------------------------------
// Names of TCP/IP readers and the allowed networks

TEST(ReaderManager, ReaderNamesGiveTheirAddressForIPv4AndIPv6AndTheNetworkListIsRead) {
    struct Ad {
        const char* ad;
        const char* adres;
        quint16 port;
        const char* beklenenAd;
        const char* beklenenId;
    };
    const Ad adlar[] = {
        {"IPv4", "10.0.0.5", 5000, "10.0.0.5:5000", "10.0.0.5"},
        {"IPv4 mapped into IPv6", "::ffff:192.168.1.7", 1989, "192.168.1.7:1989", "192.168.1.7"},
        {"IPv6 loopback", "::1", 41000, "[::1]:41000", "::1"},
        {"IPv6", "fd00::1:5", 1989, "[fd00::1:5]:1989", "fd00::1:5"},
    };
    for (const Ad& a : adlar) {
        SCOPED_TRACE(a.ad);
        // TcpOkuyucuAdi writes IPv4 and IPv4-mapped addresses as "a.b.c.d:port" and IPv6 addresses
        // in brackets; OkuyucuAdresi takes the address back out without port or brackets.
        const QString ad = kartovel::TcpOkuyucuAdi(QHostAddress(QString::fromLatin1(a.adres)), a.port);
        EXPECT_EQ(ad, QString::fromLatin1(a.beklenenAd));
        EXPECT_EQ(kartovel::OkuyucuAdresi(ad), QString::fromLatin1(a.beklenenId));
    }
    // A serial reader's id is its whole name.
    EXPECT_EQ(kartovel::OkuyucuAdresi(QStringLiteral("/dev/ttyUSB0")), QStringLiteral("/dev/ttyUSB0"));

    QStringList gecersiz;
    const QList<kartovel::TAg> l =
        kartovel::AgListesi(QStringLiteral(" 127.0.0.2; 10.1.0.0/16,okuyucu  fd00::/8 10.0.0.300"), &gecersiz);
    ASSERT_EQ(l.size(), 3);
    EXPECT_EQ(l[0], kartovel::TAg(QHostAddress(QStringLiteral("127.0.0.2")), 32));
    EXPECT_EQ(l[1], kartovel::TAg(QHostAddress(QStringLiteral("10.1.0.0")), 16));
    // An IPv6 network keeps its given prefix length.
    EXPECT_EQ(l[2].second, 8);
    EXPECT_EQ(gecersiz, QStringList({QStringLiteral("okuyucu"), QStringLiteral("10.0.0.300")}));
}
