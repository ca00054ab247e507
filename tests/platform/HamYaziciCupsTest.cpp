// Raw printing through a real CUPS scheduler on loopback: the job leaves
// the queue's socket backend byte for byte as DosyaYazdir was given it.
#include "platform/devices/HamYazici.h"

#include "tests/support/CupsSunucusu.h"
#include "tests/support/TempDatabase.h"

#include <QFile>
#include <QTcpServer>

#include <cups/cups.h>


#include <gtest/gtest.h>

using testsupport::CupsSunucusu;

namespace {

void yaz(const QString& yol, const QByteArray& b) {
    QFile f(yol);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(b) == b.size());
}

// Every byte value, over and over: no byte may be dropped, translated or
// taken for the end of the job.
QByteArray herBayt(int boy) {
    QByteArray b(boy, '\0');
    for (int i = 0; i < boy; ++i)
        b[i] = char(i * 7 % 256);
    return b;
}

class HamYaziciCups : public ::testing::Test {
protected:
    void SetUp() override {
        if (const QString neden = CupsSunucusu::eksik(); !neden.isEmpty())
            GTEST_SKIP() << neden.toStdString();
        sunucu_ = std::make_unique<CupsSunucusu>();
        ASSERT_TRUE(sunucu_->calisiyor()) << sunucu_->hata().toStdString();
        ASSERT_TRUE(sunucu_->kuyrukEkle("Fis", true)) << sunucu_->hata().toStdString();
        ASSERT_TRUE(sunucu_->kuyrukEkle("Etiket")) << sunucu_->hata().toStdString();
    }

    testsupport::TempDir dir_;
    std::unique_ptr<CupsSunucusu> sunucu_;
};

struct CupsIsi {
    const char* ad;
    const char* yazici;   // "" = the default printer
    const char* kuyruk;   // where the job arrives
    QByteArray bayt;
};

class HamYaziciCupsIs : public HamYaziciCups, public ::testing::WithParamInterface<CupsIsi> {};

TEST_P(HamYaziciCupsIs, BytesArriveUnchangedAtTheQueue) {
    const CupsIsi& c = GetParam();
    yaz(dir_.file("is.prn"), c.bayt);
    const int kod = DosyaYazdir(dir_.file("is.prn"), QString::fromUtf8(c.yazici));
    ASSERT_EQ(kod, 0) << YazdirmaHatasi(kod).toStdString();
    const std::optional<QByteArray> gelen = sunucu_->sonrakiIs(QString::fromUtf8(c.kuyruk));
    ASSERT_TRUE(gelen) << sunucu_->gunluk().toStdString();
    EXPECT_EQ(gelen->toHex(' '), c.bayt.toHex(' '));
    EXPECT_EQ(sunucu_->bekleyenIs("Fis") + sunucu_->bekleyenIs("Etiket"), 0) << "one job, on one queue";
}

INSTANTIATE_TEST_SUITE_P(
    Cups, HamYaziciCupsIs,
    ::testing::Values(
        // reset, condensed, "Ğüşİıç" in code page 1254, a NUL, form feed
        CupsIsi{"ControlCodesAndTurkishLetters", "Etiket", "Etiket",
                QByteArray("\x1b@\x1b" "C\x14\x0f" "\xd0\xfc\xfe\xdd\xfd\xe7 PLAKA\r\n\x00\x12\x0c", 22)},
        CupsIsi{"DefaultPrinter", "", "Fis", QByteArray("\x1b@FIS NO 12\r\n\x0c")},
        CupsIsi{"LargeJobWithEveryByteValue", "Fis", "Fis", herBayt(300000)}),
    [](const auto& i) { return std::string(i.param.ad); });

TEST_F(HamYaziciCups, AQueueTheServerDoesNotHaveGivesAReasonAndPrintsNothing) {
    yaz(dir_.file("is.prn"), "\x1b@X\x0c");
    const int kod = DosyaYazdir(dir_.file("is.prn"), "Yok_Boyle_Yazici");
    EXPECT_NE(kod, 0);
    const QString neden = YazdirmaHatasi(kod);
    EXPECT_TRUE(neden.contains(QString::fromUtf8("yazıcı bulunamadı"))) << neden.toStdString();
    // a later job on a real queue still goes through, and is the only one
    EXPECT_EQ(DosyaYazdir(dir_.file("is.prn"), "Fis"), 0);
    const std::optional<QByteArray> gelen = sunucu_->sonrakiIs("Fis");
    ASSERT_TRUE(gelen);
    EXPECT_EQ(*gelen, QByteArray("\x1b@X\x0c"));
    EXPECT_EQ(sunucu_->bekleyenIs("Etiket"), 0);
}

// A server that is not there is told by its system error, not as a queue
// the server does not have (which is what libcups would make of both).
TEST(HamYaziciCupsYok, AServerOutOfReachIsToldByTheSystemsReason) {
    testsupport::TempDir dir;
    yaz(dir.file("is.prn"), "\x1b@X\x0c");
    QTcpServer bos;
    ASSERT_TRUE(bos.listen(QHostAddress::LocalHost));
    const QByteArray sunucu = "127.0.0.1:" + QByteArray::number(bos.serverPort());
    bos.close();
    const QByteArray eski = qgetenv("CUPS_SERVER");
    const bool vardi = qEnvironmentVariableIsSet("CUPS_SERVER");
    qputenv("CUPS_SERVER", sunucu);
    cupsSetServer(nullptr);
    const int kod = DosyaYazdir(dir.file("is.prn"), "Fis");
    if (vardi)
        qputenv("CUPS_SERVER", eski);
    else
        qunsetenv("CUPS_SERVER");
    cupsSetServer(nullptr);
    // libcups gives the failed connection's errno (refused, or "host is
    // down" once every address failed)
    EXPECT_GT(kod, 0);
    EXPECT_LT(kod, 0x400) << "a system error, not a refusal of a server: " << YazdirmaHatasi(kod).toStdString();
}

} // namespace
