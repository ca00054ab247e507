// The card port on loopback: datagrams come through byte for byte, in the
// order they were sent, with their sender; the port is given back when
// closed.
#include "lanes/KartSunucusuU.h"
#include "tests/support/Bekle.h"

#include <gtest/gtest.h>

#include <QUdpSocket>

namespace {

struct Gelen {
    QByteArray veri;
    QHostAddress gonderen;
};

} // namespace

TEST(KartSunucusu, DatagramsComeThroughByteForByteInOrderWithTheirSender) {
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
    for (int i = 0; i < int(std::size(durumlar)); ++i) {
        SCOPED_TRACE(durumlar[i].ad);
        EXPECT_EQ(gelen[i].veri, durumlar[i].veri);
        EXPECT_TRUE(gelen[i].gonderen.isEqual(QHostAddress(QStringLiteral("127.0.0.2")),
                                              QHostAddress::TolerantConversion))
            << gelen[i].gonderen.toString().toStdString();
    }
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
