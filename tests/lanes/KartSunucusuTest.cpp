// The card port on loopback: datagrams come through byte for byte, each
// reader's in the order they were sent, with their sender; one reader's
// flood neither delays nor costs another reader's cards; the port is given
// back when closed.
#include "lanes/KartSunucusuU.h"
#include "tests/support/Bekle.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThread>
#include <QUdpSocket>

#include <algorithm>
#include <functional>

namespace {

struct Gelen {
    QByteArray veri;
    QHostAddress gonderen;
};

} // namespace

TEST(KartSunucusu, DatagramsComeThroughByteForByteInEachReadersOrderWithTheirSender) {
    TKartSunucusu s;
    QList<Gelen> gelen;
    QObject::connect(&s, &TKartSunucusu::Datagram,
                     [&](const QByteArray& v, const QHostAddress& g) { gelen.append({v, g}); });
    ASSERT_TRUE(s.Ac(QHostAddress::LocalHost, 0)) << s.Hata().toStdString();
    ASSERT_TRUE(s.Acik());
    const quint16 port = s.Port();
    ASSERT_NE(port, 0);

    struct Durum {
        const char* ad;
        QByteArray veri;
    };
    const Durum durumlar[] = {
        {"a card", "CIHAZID=10.0.0.5;KARTID=12345678"},
        {"a card with the control parameter", "KONTPARAM=K1;CIHAZID=10.0.0.5;KARTID=12345678"},
        {"every byte value", [] {
             QByteArray b;
             for (int i = 0; i < 256; ++i)
                 b += char(i);
             return b;
         }()},
        {"code page 1254 letters", "CIHAZID=\xDE\xFD\xF0;KARTID=\xC7\xD6\xDC\xDD"},
        {"nothing", QByteArray()},
        {"a large one", QByteArray(8000, 'x')},
    };
    QUdpSocket ajan;
    ASSERT_TRUE(ajan.bind(QHostAddress(QStringLiteral("127.0.0.2")), 0));
    for (const Durum& d : durumlar)
        ASSERT_EQ(ajan.writeDatagram(d.veri, QHostAddress::LocalHost, port), d.veri.size()) << d.ad;
    ASSERT_TRUE(testsupport::bekle([&] { return gelen.size() == int(std::size(durumlar)); }, 10000));
    // Each reader's datagrams in the order they were sent (the readers
    // take turns).
    auto okuyucuSirasiyla = [](QList<QByteArray> v) {
        std::stable_sort(v.begin(), v.end(), [](const QByteArray& a, const QByteArray& b) {
            const QHostAddress h(QStringLiteral("127.0.0.2"));
            return TKartSunucusu::OkuyucuAnahtari(a, h) < TKartSunucusu::OkuyucuAnahtari(b, h);
        });
        return v;
    };
    QList<QByteArray> gonderilen, alinan;
    for (const Durum& d : durumlar)
        gonderilen << d.veri;
    for (const Gelen& g : gelen) {
        alinan << g.veri;
        EXPECT_TRUE(g.gonderen.isEqual(QHostAddress(QStringLiteral("127.0.0.2")), QHostAddress::TolerantConversion))
            << g.gonderen.toString().toStdString();
    }
    EXPECT_EQ(okuyucuSirasiyla(alinan), okuyucuSirasiyla(gonderilen));
    EXPECT_EQ(s.Kuyruga(), qint64(std::size(durumlar)));
    EXPECT_EQ(s.Islenen(), qint64(std::size(durumlar)));
    EXPECT_EQ(s.Atilan(), 0);

    // Closed, the port is free again and nothing more comes.
    s.Kapat();
    EXPECT_FALSE(s.Acik());
    QUdpSocket baska;
    EXPECT_TRUE(baska.bind(QHostAddress::LocalHost, port, QUdpSocket::DontShareAddress));
}

TEST(KartSunucusu, APortHeldByAnotherProgramAloneCannotBeOpened) {
    QUdpSocket baska;
    ASSERT_TRUE(baska.bind(QHostAddress::AnyIPv4, 0, QUdpSocket::DontShareAddress));
    TKartSunucusu s;
    for (const QHostAddress& a : {QHostAddress(QHostAddress::Any), QHostAddress(QHostAddress::AnyIPv4),
                                  QHostAddress(QHostAddress::LocalHost)}) {
        SCOPED_TRACE(a.toString().toStdString());
        EXPECT_FALSE(s.Ac(a, baska.localPort()));
        EXPECT_FALSE(s.Acik());
        EXPECT_FALSE(s.Hata().isEmpty());
    }
}

namespace {

// Sends `Sayi` cards of reader `Cihaz`, card numbers from `Ilk` on.
void kartlar(QUdpSocket& Ajan, quint16 Port, const QByteArray& Cihaz, int Ilk, int Sayi) {
    for (int i = Ilk; i < Ilk + Sayi; ++i) {
        const QByteArray d = "CIHAZID=" + Cihaz + ";KARTID=" + QByteArray::number(i);
        ASSERT_EQ(Ajan.writeDatagram(d, QHostAddress::LocalHost, Port), d.size()) << i;
    }
}

QByteArray cihazi(const QByteArray& Veri) { return Veri.mid(8, Veri.indexOf(';') - 8); }

// Waits for the reader thread without running the event loop: nothing is
// handed on meanwhile.
bool olaysizBekle(const std::function<bool()>& Kosul, int EnFazlaMs = 10000) {
    QElapsedTimer t;
    t.start();
    while (!Kosul()) {
        if (t.elapsed() > EnFazlaMs)
            return false;
        QThread::msleep(5);
    }
    return true;
}

} // namespace

// A reader that floods the port does not put another reader's cards behind
// its own: with a flood waiting before and after it, the other reader's
// card is handed on within the first turns, and every reader's cards come
// in their own order.
TEST(KartSunucusu, AnotherReadersCardIsHandedOnWithoutWaitingBehindAFlood) {
    TKartSunucusu s;
    QList<QByteArray> gelen;
    QObject::connect(&s, &TKartSunucusu::Datagram, [&](const QByteArray& v, const QHostAddress&) { gelen.append(v); });
    ASSERT_TRUE(s.Ac(QHostAddress::LocalHost, 0)) << s.Hata().toStdString();
    QUdpSocket ajan;
    ASSERT_TRUE(ajan.bind(QHostAddress::LocalHost, 0));
    // Nothing is handed on while they are sent: the event loop does not run.
    kartlar(ajan, s.Port(), "SELAM", 0, 1000);
    kartlar(ajan, s.Port(), "cikis", 0, 1);
    kartlar(ajan, s.Port(), "SELAM", 1000, 1000);
    kartlar(ajan, s.Port(), "cikis", 1, 1);
    ASSERT_TRUE(olaysizBekle([&] { return s.Kuyruga() == 2002; })) << s.Kuyruga();
    ASSERT_TRUE(testsupport::bekle([&] { return gelen.size() == 2002; }, 20000));
    EXPECT_EQ(s.Atilan(), 0);
    QList<int> ikinci;
    QList<int> selam, cikis;
    for (int i = 0; i < gelen.size(); ++i) {
        const int kart = gelen[i].mid(gelen[i].indexOf("KARTID=") + 7).toInt();
        if (cihazi(gelen[i]) == "cikis") {
            ikinci << i;
            cikis << kart;
        } else {
            selam << kart;
        }
    }
    ASSERT_EQ(ikinci.size(), 2);
    EXPECT_LE(ikinci[0], 1) << "the card waited behind the flood";
    EXPECT_LE(ikinci[1], 3) << "the card waited behind the flood";
    EXPECT_EQ(cikis, (QList<int>{0, 1}));
    for (int i = 0; i < selam.size(); ++i)
        ASSERT_EQ(selam[i], i);
}

// A full queue makes room for a reader with fewer cards waiting at the cost
// of the flooding one: the quiet reader loses nothing, the flood's losses
// are counted and told once the queue has room.
TEST(KartSunucusu, AFullQueueDropsTheFloodingReadersCardsNotAnothers) {
    TKartSunucusu s;
    s.SinirAyarla(100);
    QList<QPair<QByteArray, QHostAddress>> gelen;
    qint64 bildirilen = 0;
    QObject::connect(&s, &TKartSunucusu::Datagram,
                     [&](const QByteArray& v, const QHostAddress& g) { gelen.append({v, g}); });
    QObject::connect(&s, &TKartSunucusu::Atildi, [&](qint64 n, int sinir) {
        bildirilen += n;
        EXPECT_EQ(sinir, 100);
    });
    ASSERT_TRUE(s.Ac(QHostAddress::LocalHost, 0)) << s.Hata().toStdString();
    QUdpSocket ajan;
    ASSERT_TRUE(ajan.bind(QHostAddress::LocalHost, 0));
    kartlar(ajan, s.Port(), "SELAM", 0, 300);
    kartlar(ajan, s.Port(), "cikis", 0, 10);
    kartlar(ajan, s.Port(), "SELAM", 300, 300);
    // Another host's reader of the same name is a reader of its own.
    QUdpSocket baska;
    ASSERT_TRUE(baska.bind(QHostAddress(QStringLiteral("127.0.0.2")), 0));
    kartlar(baska, s.Port(), "SELAM", 0, 10);
    // 600 of the flood came; the queue of 100 keeps 80 of them beside the
    // other two readers' 10 each.
    ASSERT_TRUE(olaysizBekle([&] { return s.Atilan() == 520; })) << s.Atilan();
    ASSERT_TRUE(testsupport::bekle([&] { return s.Bekleyen() == 0 && bildirilen == s.Atilan(); }, 20000));
    int cikis = 0, ikinciHost = 0, selam = 0;
    for (const auto& [v, g] : gelen) {
        if (cihazi(v) == "cikis")
            ++cikis;
        else if (g.isEqual(QHostAddress(QStringLiteral("127.0.0.2")), QHostAddress::TolerantConversion))
            ++ikinciHost;
        else
            ++selam;
    }
    EXPECT_EQ(cikis, 10);
    EXPECT_EQ(ikinciHost, 10);
    EXPECT_EQ(selam, 80);
    EXPECT_EQ(s.Islenen(), 100);
    EXPECT_EQ(TKartSunucusu::OkuyucuAnahtari("KARTID=1;cihazid=G1", QHostAddress(QStringLiteral("127.0.0.2"))),
              QByteArray("127.0.0.2|G1"));
    EXPECT_EQ(TKartSunucusu::OkuyucuAnahtari("CIHAZID=G1\r\nKARTID=1", QHostAddress(QStringLiteral("127.0.0.2"))),
              QByteArray("127.0.0.2|G1"));
    EXPECT_EQ(TKartSunucusu::OkuyucuAnahtari("xyz", QHostAddress::LocalHost), QByteArray("127.0.0.1|"));
}
