// The document settings file: how its lines, values and numbers are read,
// and that it is written back as it was read, and never half.
#include "reports/BelgeAyarDosyasi.h"

#include "platform/sys/IoError.h"
#include "tests/reports/RaporTestYardimci.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempDatabase.h"

#include <gtest/gtest.h>

#include <QDir>

using rapor::BelgeAyarlari;
using rapor::BelgeRaporu;
using raportest::okuBayt;
using raportest::yazBayt;

namespace {

// A file as the settings dialog writes it, with Turkish letters in code
// page 1254 (0xDD İ, 0xFE ş, 0xE7 ç, 0xF0 ğ, 0xFD ı, 0xFC ü).
const QByteArray kDosya = "/opt/vandrel/Fi\xfe_ozel.mlf|\xc7\xfdk\xfd\xfe fi\xfei\r\n"
                          "[def]/opt/vandrel/\xdd\xe7 Temizlik.mlf|\r\n"
                          "/opt/vandrel/bos.mlf|a|b\r\n"
                          "[*]RAPORSECENEKLERINIGOSTER\r\n"
                          "[*]PRINTER=Ofis Yaz\xfd" "c\xfd" "s\xfd\r\n"
                          "[*]COPY=3\r\n";

TEST(BelgeAyarDosyasi, ReadsWhatTheDialogWroteAndWritesTheSameBytesBack) {
    const BelgeAyarlari a = BelgeAyarlari::oku(rapor::belgeAyarSatirlari(kDosya));
    const std::vector<BelgeRaporu> beklenen{
        {QStringLiteral("/opt/vandrel/Fiş_ozel.mlf"), QStringLiteral("Çıkış fişi"), false},
        {QStringLiteral("/opt/vandrel/İç Temizlik.mlf"), QString(), true},
        {QStringLiteral("/opt/vandrel/bos.mlf"), QStringLiteral("a|b"), false},
    };
    EXPECT_EQ(a.raporlar, beklenen);
    EXPECT_TRUE(a.sor);
    EXPECT_EQ(a.yazici, QStringLiteral("Ofis Yazıcısı"));
    EXPECT_EQ(a.kopya, 3);
    EXPECT_EQ(a.metin(), kDosya);

    testsupport::TempDir klasor;
    const QString yol = klasor.file("Ini/F_HareketF_ToolButtonYazdir.ini");
    a.yaz(yol);   // the folder is created
    EXPECT_EQ(okuBayt(yol), kDosya);
    EXPECT_EQ(BelgeAyarlari::oku(yol).metin(), kDosya);
}

struct OkumaDurumu {
    const char* ad;
    QByteArray dosya;
    std::vector<BelgeRaporu> raporlar;
    bool sor;
    QString yazici;
    int kopya;
    QByteArray yazilan;   // what saving the settings read gives
};

class BelgeAyarOkuma : public ::testing::TestWithParam<OkumaDurumu> {};

TEST_P(BelgeAyarOkuma, RowsAndSettings) {
    const OkumaDurumu& d = GetParam();
    const BelgeAyarlari a = BelgeAyarlari::oku(rapor::belgeAyarSatirlari(d.dosya));
    EXPECT_EQ(a.raporlar, d.raporlar);
    EXPECT_EQ(a.sor, d.sor);
    EXPECT_EQ(a.yazici, d.yazici);
    EXPECT_EQ(a.kopya, d.kopya);
    EXPECT_EQ(a.metin(), d.yazilan);
}

INSTANTIATE_TEST_SUITE_P(
    Durumlar, BelgeAyarOkuma,
    ::testing::Values(
        OkumaDurumu{"Empty", "", {}, false, "", 1, "[*]PRINTER=\r\n[*]COPY=1\r\n"},
        // A line without "|" is all path and gets its "|" when written.
        OkumaDurumu{"NoBarIsAllPath",
                    "[def]/r/a.mlf\r\n/r/b.mlf\r\n",
                    {{"/r/a.mlf", "", true}, {"/r/b.mlf", "", false}},
                    false,
                    "",
                    1,
                    "[def]/r/a.mlf|\r\n/r/b.mlf|\r\n[*]PRINTER=\r\n[*]COPY=1\r\n"},
        // Two marked rows stay marked, in their order.
        OkumaDurumu{"TwoDefRows",
                    "[def]/r/a.mlf|A\r\n[def]/r/b.mlf|B\r\n",
                    {{"/r/a.mlf", "A", true}, {"/r/b.mlf", "B", true}},
                    false,
                    "",
                    1,
                    "[def]/r/a.mlf|A\r\n[def]/r/b.mlf|B\r\n[*]PRINTER=\r\n[*]COPY=1\r\n"},
        // Lines ended by LF or CR alone, the last one without an end; the
        // asking line may stand anywhere, the settings in any order, and
        // their names in any letter case.
        OkumaDurumu{"OtherLineEndsAndOrder",
                    "[*]copy=2\n/r/a.mlf|A\r[*]RAPORSECENEKLERINIGOSTER\r\n[*]Printer=Kasa",
                    {{"/r/a.mlf", "A", false}},
                    true,
                    "Kasa",
                    2,
                    "/r/a.mlf|A\r\n[*]RAPORSECENEKLERINIGOSTER\r\n[*]PRINTER=Kasa\r\n[*]COPY=2\r\n"},
        // Another "[*]" line is a setting, never a layout; the first
        // printer line counts; the value keeps its blanks.
        OkumaDurumu{"FirstValueWins",
                    "[*]PRINTER= Kasa \r\n[*]PRINTER=Etiket\r\n[*]BASKA=1\r\n",
                    {},
                    false,
                    " Kasa ",
                    1,
                    "[*]PRINTER= Kasa \r\n[*]COPY=1\r\n"},
        OkumaDurumu{"CopiesNotANumber", "[*]COPY=iki\r\n", {}, false, "", 1, "[*]PRINTER=\r\n[*]COPY=1\r\n"}),
    [](const auto& i) { return std::string(i.param.ad); });

TEST(BelgeAyarDosyasi, NumbersAsTheSettingsAreRead) {
    const struct {
        const char* metin;
        int deger;
    } durumlar[] = {
        {"3", 3},       {" 4", 4},     {"+5", 5},       {"-2", -2},         {"$10", 16},  {"0x1F", 31},
        {"", 1},        {"4 ", 1},     {"iki", 1},      {"3,5", 1},         {"-", 1},     {"$", 1},
        {"2147483647", 2147483647},    {"2147483648", 1}, {"-2147483648", -2147483647 - 1},
    };
    for (const auto& d : durumlar)
        EXPECT_EQ(rapor::tamSayiOku(QString::fromLatin1(d.metin), 1), d.deger) << d.metin;
}

TEST(BelgeAyarDosyasi, MissingFileReadsAsNoLayoutsOneCopy) {
    testsupport::TempDir klasor;
    const BelgeAyarlari a = BelgeAyarlari::oku(klasor.file("yok.ini"));
    EXPECT_TRUE(a.raporlar.empty());
    EXPECT_FALSE(a.sor);
    EXPECT_TRUE(a.yazici.isEmpty());
    EXPECT_EQ(a.kopya, 1);
    EXPECT_TRUE(rapor::belgeAyarSatirlari(klasor.file("yok.ini")).isEmpty());
}

TEST(BelgeAyarDosyasi, AFailedWriteLeavesThePreviousFileWhole) {
    testsupport::TempDir klasor;
    const QString yol = klasor.file("fisayar.ini");
    yazBayt(yol, kDosya);

    BelgeAyarlari a;
    for (int i = 0; i < 200; ++i)
        a.raporlar.push_back({QStringLiteral("/uzun/bir/klasor/yolu/rapor%1.mlf").arg(i), QStringLiteral("Rapor"), false});
    {
        testsupport::FileSizeLimit sinir(1024);
        ASSERT_TRUE(sinir.ok());
        EXPECT_THROW(a.yaz(yol), sys::IoError);
    }
    EXPECT_EQ(okuBayt(yol), kDosya);
    EXPECT_EQ(QDir(klasor.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"fisayar.ini"})
        << "no half-written file stays behind";
}

} // namespace
