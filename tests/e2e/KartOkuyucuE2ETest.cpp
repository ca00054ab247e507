// The built Vandrel2, logged in by itself as the administrator on a
// database that holds subscribers, with the card port on: a card agent on
// loopback sends its datagrams; only the one of a registered subscriber at
// the entry reader becomes a movement.
#include "data/MvKPassWordU.h"
#include "platform/db/Database.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/ini/IniFile.h"
#include "platform/text/Cp1254.h"
#include "tests/support/SqlSatir.h"
#include "tests/support/TempDatabase.h"
#include "tests/support/TempProgram.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTcpServer>
#include <QThread>
#include <QUdpSocket>

#include <csignal>

using testsupport::TempDir;

namespace {

bool bekle(const std::function<bool()>& kosul, int ms) {
    QElapsedTimer t;
    t.start();
    while (!kosul()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(50);
    }
    return true;
}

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

// True while someone holds the UDP port on the loopback address.
bool portTutuluyor(quint16 Port) {
    QUdpSocket s;
    return !s.bind(QHostAddress::LocalHost, Port, QUdpSocket::DontShareAddress);
}

class KartOkuyucuE2E : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(klasor.file("Data/Ini")));
        vt = klasor.file("Data/VANDREL.FDB");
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
        QTcpServer bos;
        ASSERT_TRUE(bos.listen(QHostAddress::AnyIPv4, 0));
        const quint16 relayPortu = bos.serverPort();
        bos.close();
        ini::IniFile ini(klasor.file("Data/Ini/KPassword.ini"));
        const QString b = QStringLiteral("FVasrasyilanAyar");
        ini.writeString(b, "FKullaniciAdi", "SYSDBA");
        ini.writeString(b, "FKullaniciSifresi", TMvKPassword::SifreKodla(TMvKPassword::VarsayilanYoneticiSifresi()));
        ini.writeString(b, "FSifremiHatirla", "-1");
        ini.writeString(b, "FServerCalisma", "-1");
        ini.writeString(b, "FServerPort", QString::number(relayPortu));

        QUdpSocket s;
        ASSERT_TRUE(s.bind(QHostAddress::LocalHost, 0));
        kartPortu = s.localPort();
        s.close();
        ini::IniFile ayar(klasor.file("Data/Ini/vandrelayar.Ini"));
        const QString m = QStringLiteral("MvStored");
        ayar.writeString(m, "OZELOKUYUCUKULLAN", "True");
        ayar.writeString(m, "OZELOKUYUCUPORT", QString::number(kartPortu));
        ayar.writeString(m, "OZELOKUYUGIRISID", "192.168.5.20");
        ayar.writeString(m, "OZELOKUYUCIKISID", "192.168.5.21");
        ayar.writeString(m, "OZELOKUYUCUDINLEMEADRESI", "127.0.0.1");
    }

    void TearDown() override {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(5000);
        }
    }

    TempDir klasor;
    TempDir calisma;
    QString vt;
    quint16 kartPortu = 0;
    QProcess program;
};

} // namespace

TEST_F(KartOkuyucuE2E, TheRegisteredSubscribersCardAtTheEntryReaderIsTheOnlyMovement) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VANDREL_HOME", klasor.path());
    env.insert("XDG_RUNTIME_DIR", calisma.path());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(QStringLiteral(VANDREL2), {QStringLiteral("-sp")});
    ASSERT_TRUE(program.waitForStarted(30000)) << program.errorString().toStdString();

    // The card port opens at the end of the start-up, after the login.
    ASSERT_TRUE(bekle([&] { return portTutuluyor(kartPortu) || program.state() == QProcess::NotRunning; }, 240000))
        << "the card port never opened";
    ASSERT_EQ(program.state(), QProcess::Running);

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
    bekle([] { return false; }, 8000);
    ASSERT_EQ(program.state(), QProcess::Running) << "a datagram ended the program";
    ASSERT_EQ(::kill(static_cast<pid_t>(program.processId()), SIGTERM), 0);
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitCode(), 0);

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
