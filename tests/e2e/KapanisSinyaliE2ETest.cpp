// The built Vandrel2 program ends on a termination signal whatever it shows
// at that moment: here the box that says the login relay cannot listen,
// open in the middle of the start-up login.
#include "data/Genel.h"
#include "data/MvKPassWordU.h"
#include "platform/ini/IniFile.h"
#include "tests/support/TempDatabase.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QThread>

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
        QThread::msleep(20);
    }
    return true;
}

class KapanisSinyali : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        // The relay port is taken: the login succeeds, then a box says the
        // relay cannot listen and waits for the user.
        ASSERT_TRUE(tutulan.listen(QHostAddress::AnyIPv4, 0));
        // The administrator's login is remembered: the dialog presses
        // "Tamam" by itself.
        ASSERT_TRUE(QDir().mkpath(klasor.file("Data/Ini")));
        ini::IniFile ini(klasor.file("Data/Ini/KPassword.ini"));
        const QString b = QStringLiteral("FVasrasyilanAyar");
        ini.writeString(b, "FKullaniciAdi", "SYSDBA");
        ini.writeString(b, "FKullaniciSifresi", TMvKPassword::SifreKodla(TMvKPassword::VarsayilanYoneticiSifresi()));
        ini.writeString(b, "FSifremiHatirla", "-1");
        ini.writeString(b, "FServerCalisma", "-1");
        ini.writeString(b, "FServerPort", QString::number(tutulan.serverPort()));
    }

    void TearDown() override {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(5000);
        }
    }

    TempDir klasor;
    TempDir calisma;
    QTcpServer tutulan;
    QProcess program;
};

} // namespace

TEST_P(KapanisSinyali, TheProgramEndsWithinSecondsWhileABoxIsOpenInTheLogin) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VANDREL_HOME", klasor.path());
    env.insert("XDG_RUNTIME_DIR", calisma.path());   // its own single-instance lock
    env.insert("QT_QPA_PLATFORM", "offscreen");
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(QStringLiteral(VANDREL2), {QStringLiteral("-sp")});
    ASSERT_TRUE(program.waitForStarted(30000)) << program.errorString().toStdString();

    // The login makes the database, then the relay makes its certificate
    // and fails to listen: the box opens right after the certificate.
    const QString sertifika = klasor.file("Data/Ini/GirisRelaySertifika.pem");
    ASSERT_TRUE(bekle([&] { return QFile::exists(sertifika) || program.state() == QProcess::NotRunning; }, 120000))
        << "the login did not reach the relay";
    ASSERT_EQ(program.state(), QProcess::Running) << "the program ended before the signal";
    bekle([] { return false; }, 1000);
    ASSERT_EQ(program.state(), QProcess::Running);

    ASSERT_EQ(::kill(static_cast<pid_t>(program.processId()), GetParam()), 0);
    // Far more than the program needs, far less than for ever.
    ASSERT_TRUE(program.waitForFinished(20000)) << "the program did not end after the signal";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    // Ended in order (not by the watchdog), the activity log says so.
    EXPECT_EQ(program.exitCode(), 0);
    QString log;
    for (const QFileInfo& f : QDir(klasor.file("timelog")).entryInfoList(QDir::Files)) {
        QFile d(f.filePath());
        if (d.open(QIODevice::ReadOnly))
            log += QString::fromLatin1(d.readAll());
    }
    EXPECT_TRUE(log.contains(QStringLiteral("program kapandi"))) << log.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Sinyaller, KapanisSinyali, ::testing::Values(SIGTERM, SIGINT),
                         [](const ::testing::TestParamInfo<int>& i) {
                             return std::string(i.param == SIGTERM ? "SIGTERM" : "SIGINT");
                         });
