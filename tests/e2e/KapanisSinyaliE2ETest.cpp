// The built Vandrel2 program ends on a termination signal whatever it shows
// at that moment: here the box that says the login relay cannot listen,
// open in the middle of the start-up login.
#include "tests/e2e/CalisanProgram.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTcpServer>

#include <csignal>

namespace {

class KapanisSinyali : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        // The relay port is taken: the login succeeds, then a box says the
        // relay cannot listen and waits for the user.
        ASSERT_TRUE(tutulan.listen(QHostAddress::AnyIPv4, 0));
        vandrel.yoneticiHatirlansin(tutulan.serverPort());
    }

    QTcpServer tutulan;
    e2e::CalisanProgram vandrel;
};

} // namespace

TEST_P(KapanisSinyali, TheProgramEndsWithinSecondsWhileABoxIsOpenInTheLogin) {
    ASSERT_TRUE(vandrel.baslat());

    // The login makes the database, then the relay makes its certificate
    // and fails to listen: the box opens right after the certificate.
    const QString sertifika = vandrel.file("Data/Ini/GirisRelaySertifika.pem");
    ASSERT_TRUE(vandrel.bekle([&] { return QFile::exists(sertifika); }, 120000, "the login reached the relay"));
    testsupport::bekle([] { return false; }, 1000, 20);
    ASSERT_TRUE(vandrel.calisiyor()) << "the program ended before the signal";

    // Far more than the program needs, far less than for ever.
    ASSERT_TRUE(vandrel.sinyalle(GetParam(), 20000));
    EXPECT_EQ(vandrel.program.exitStatus(), QProcess::NormalExit);
    // Ended in order (not by the watchdog), the activity log says so.
    EXPECT_EQ(vandrel.program.exitCode(), 0);
    const QString log = vandrel.zamanLogu();
    EXPECT_TRUE(log.contains(QStringLiteral("program kapandi"))) << log.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Sinyaller, KapanisSinyali, ::testing::Values(SIGTERM, SIGINT),
                         [](const ::testing::TestParamInfo<int>& i) {
                             return std::string(i.param == SIGTERM ? "SIGTERM" : "SIGINT");
                         });
