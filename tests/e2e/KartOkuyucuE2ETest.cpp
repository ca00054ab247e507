// The built Vandrel2, logged in by itself as the administrator on a
// database that holds subscribers, with the card port on: a card agent on
// loopback sends its datagrams; only the one of a registered subscriber at
// the entry reader becomes a movement.
#include "platform/db/Database.h"
#include "platform/text/Cp1254.h"
#include "tests/e2e/CalisanProgram.h"
#include "tests/support/BosPort.h"
#include "tests/support/UdpTutan.h"
#include "tests/support/SqlSatir.h"
#include "tests/support/TempDatabase.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QUdpSocket>

#include <csignal>

namespace {

// The card-reader agent's datagram: code page 1254 text without a
// terminator, "CIHAZID=" + reader + ";KARTID=" + card, with
// "KONTPARAM=" + parameter + ";" in front when a control parameter is set.
QByteArray kartDatagrami(const QString& Okuyucu, const QString& Kart, const QString& KontParam = QString()) {
    QString t;
    if (!KontParam.isEmpty())
        t += QStringLiteral("KONTPARAM=") + KontParam + QStringLiteral(";");
    t += QStringLiteral("CIHAZID=") + Okuyucu + QStringLiteral(";KARTID=") + Kart;
    return text::toCp1254(t);
}

class KartOkuyucuE2E : public ::testing::Test {
protected:
    void SetUp() override {
        vt = vandrel.file("Data/VANDREL.FDB");
        testsupport::makeCurrentDatabase(vt);
        db::Database d;
        d.setParams(testsupport::embeddedParams(vt));
        d.connect();
        auto abone = [&d](double kod, const QVariant& plaka, const QString& kart, const QString& aktif) {
            testsupport::sqlSatirEkle(d, QStringLiteral("ABONE"),
                                      {{"BLABONEKODU", kod},
                                       {"ADI", QStringLiteral("Ayşe")},
                                       {"SOYADI", QStringLiteral("Yılmaz")},
                                       {"PLAKA", plaka},
                                       {"KARTNO", kart},
                                       {"AKTIF", aktif},
                                       {"PARKGIRISI", 3},
                                       {"UYAR", 1},
                                       {"ABONELIKBITIS", QDate::currentDate().addDays(30)}});
        };
        abone(1, QStringLiteral("34 KRT 01"), QStringLiteral("12345678"), QStringLiteral("1"));
        abone(2, QVariant(), QStringLiteral("22222222"), QStringLiteral("1"));
        abone(3, QStringLiteral("34 KRT 03"), QStringLiteral("33333333"), QStringLiteral("0"));
        d.disconnect();

        // The administrator's login is remembered: the dialog presses
        // "Tamam" by itself. The login relay gets a free port.
        const quint16 relayPortu = testsupport::bosPort();
        ASSERT_NE(relayPortu, 0);
        vandrel.yoneticiHatirlansin(relayPortu);

        QUdpSocket s;
        ASSERT_TRUE(s.bind(QHostAddress::LocalHost, 0));
        kartPortu = s.localPort();
        s.close();
        ASSERT_TRUE(vandrel.istasyonAyarla({{"OZELOKUYUCUKULLAN", "True"},
                                            {"OZELOKUYUCUPORT", QString::number(kartPortu)},
                                            {"OZELOKUYUGIRISID", "192.168.5.20"},
                                            {"OZELOKUYUCIKISID", "192.168.5.21"},
                                            {"OZELOKUYUCUDINLEMEADRESI", "127.0.0.1"}}));
    }

    e2e::CalisanProgram vandrel;
    QString vt;
    quint16 kartPortu = 0;
};

} // namespace

TEST_F(KartOkuyucuE2E, TheRegisteredSubscribersCardAtTheEntryReaderIsTheOnlyMovement) {
    ASSERT_TRUE(vandrel.baslat());

    // The card port opens at the end of the start-up, after the login.
    ASSERT_TRUE(vandrel.bekle([&] { return testsupport::udpTutuyor(vandrel.program.processId(), kartPortu); }, 240000, "the card port opened", 50));

    QUdpSocket ajan;
    ASSERT_TRUE(ajan.bind(QHostAddress::LocalHost, 0));
    const QByteArray datagramlar[] = {
        QByteArray("\x00\xff;=;==\x80", 8),
        kartDatagrami(QStringLiteral("192.168.5.99"), QStringLiteral("12345678")),            // another reader
        kartDatagrami(QStringLiteral("192.168.5.20"), QStringLiteral("12345678"), QStringLiteral("K")),
        kartDatagrami(QStringLiteral("192.168.5.20"), QStringLiteral("22222222")),            // no plate
        kartDatagrami(QStringLiteral("192.168.5.20"), QStringLiteral("33333333")),            // not active
        kartDatagrami(QStringLiteral("192.168.5.20"), QStringLiteral("44444444")),            // unknown card
        kartDatagrami(QStringLiteral("192.168.5.20"), QString()),
        kartDatagrami(QStringLiteral("192.168.5.21"), QStringLiteral("12345678")),            // exit: not inside
        kartDatagrami(QStringLiteral("192.168.5.20"), QStringLiteral("12345678")),
        kartDatagrami(QStringLiteral("192.168.5.20"), QStringLiteral("12345678")),            // inside already
    };
    for (const QByteArray& d : datagramlar) {
        ajan.writeDatagram(d, QHostAddress::LocalHost, kartPortu);
        ajan.waitForBytesWritten(1000);
    }
    // The database file belongs to the running program: it is read after
    // the program has ended in order.
    testsupport::bekle([] { return false; }, 8000, 50);
    ASSERT_TRUE(vandrel.calisiyor()) << "a datagram ended the program";
    ASSERT_TRUE(vandrel.sinyalle(SIGTERM, 30000));
    EXPECT_EQ(vandrel.program.exitCode(), 0);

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
