/*
 * Tests for TMvExcel, which connects to a workbook file when SetActive(true) is called and then
 * reads and writes cells by column and row on the current sheet. DosyaAdi, SayfaNo and ExcelTuru
 * must be set before SetActive(true). Reads, counts and Save without a connection raise
 * EMvExcelHatasi. Failed connects and failed saves also raise it and leave the object inactive.
 * Each test works inside its own temporary directory.
 */
#include "components/MvExcel.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// The directory is removed with the fixture, so files written by one test never reach another.
class MvExcelTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

// The two readers parse the same cell text differently. For example, "12,50 TL" gives 1250 as an
// integer but 12.5 as a floating value, and "1.234" gives 1 but 1234. A text too large for int
// throws.
TEST_F(MvExcelTest, NumbersFromCellTexts) {
    TMvExcel x;
    x.SetDosyaAdi(path(QStringLiteral("yeni.xlsx")));
    x.SetActive(true);
    struct {
        const char* text;
        int asInt;
        double asExt;
    } cases[] = {
        {"12,50 TL", 1250, 12.5}, {"1.234", 1, 1234},     {"-5,5", 0, 5.5}, {"", 0, 0},
        {"abc", 0, 0},            {"1,2,3", 123, 0},      {"007", 7, 7},    {"TL 45", 0, 45},
        {"99999999999", -1, 99999999999.0},
    };
    int row = 0;
    for (const auto& c : cases)
        x.SetDeger2(1, ++row, QString::fromUtf8(c.text));
    row = 0;
    for (const auto& c : cases) {
        ++row;
        // A negative asInt marks the case where GetIntValue must throw.
        if (c.asInt < 0)
            EXPECT_THROW(x.GetIntValue(1, row), EMvExcelHatasi) << c.text;
        else
            EXPECT_EQ(x.GetIntValue(1, row), c.asInt) << c.text;
        EXPECT_DOUBLE_EQ(x.GetExtValue(1, row), c.asExt) << c.text;
    }
}

// Every refused call reports the same message. After that, a failed connect, whether from a
// missing sheet or from a file that is no workbook, must leave Active false and reads still
// refused.
TEST_F(MvExcelTest, ReadsRefuseWithoutAConnectionAndAFailedConnectLeavesNone) {
    TMvExcel x;
    auto baglantiYok = [&](auto f) {
        try {
            f();
            ADD_FAILURE() << "no error";
        } catch (const EMvExcelHatasi& e) {
            EXPECT_EQ(e.Mesaj(), QStringLiteral("Baglanti Kurulmadı..."));
        }
    };
    baglantiYok([&] { x.GetStrValue(1, 1); });
    baglantiYok([&] { x.UsedRows(); });
    baglantiYok([&] { x.UsedColums(); });
    baglantiYok([&] { x.Save(); });

    // a new workbook has three sheets: the fourth does not exist
    x.SetDosyaAdi(path(QStringLiteral("a.xlsx")));
    x.SetSayfaNo(4);
    EXPECT_THROW(x.SetActive(true), EMvExcelHatasi);
    EXPECT_FALSE(x.Active());
    // a file that is no workbook
    QFile f(path(QStringLiteral("bozuk.ods")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("bozuk");
    f.close();
    // The sheet goes back to 1 so that the second failure comes from the file's content alone.
    x.SetSayfaNo(1);
    x.SetDosyaAdi(f.fileName());
    EXPECT_THROW(x.SetActive(true), EMvExcelHatasi);
    EXPECT_FALSE(x.Active());
    baglantiYok([&] { x.GetStrValue(1, 1); });
}

TEST_F(MvExcelTest, NewWorkbooksAreStoredAsTheKindSays) {
    // OpenOffice's kind stores the empty workbook at once, with "/" for "\"
    TMvExcel oo;
    oo.SetExcelTuru(TExcelTuru::OOExcel);
    oo.SetDosyaAdi(dir.path() + QStringLiteral("\\bos.ods"));
    oo.SetActive(true);
    EXPECT_EQ(oo.DosyaAdi(), path(QStringLiteral("bos.ods")));
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("bos.ods"))));
    EXPECT_EQ(oo.UsedRows(), 0);
    oo.SetActive(false);

    // Excel's kind keeps it in memory until Save; disconnecting drops changes
    TMvExcel ms;
    ms.SetDosyaAdi(path(QStringLiteral("liste.xlsx")));
    ms.SetActive(true);
    EXPECT_FALSE(QFileInfo::exists(ms.DosyaAdi()));
    ms.SayfaSec(QStringLiteral("Sayfa2"));
    ms.SetDeger(1, 1, QStringLiteral("Başlık"), 0, 14, QStringLiteral("Arial"), 0x0000FF, 0xFBF4EA, 2, 1, 0, -1);
    ms.SetDeger3(3, 5, QStringLiteral("ikinci sayfa"));
    ms.SetHucreBirlestir(QStringLiteral("A1"), QStringLiteral("C1"));
    ms.SetColumsWidth(2, 141);
    ms.SetColumsAutoWidth(3);
    ms.SetRowsHeight(1, 40);
    ms.Save();
    ms.SetDeger2(1, 2, QStringLiteral("kaydedilmedi"));
    ms.SetActive(false);

    ms.SetSayfaNo(2);
    ms.SetActive(true);
    EXPECT_EQ(ms.GetStrValue(1, 1), QStringLiteral("Başlık"));
    EXPECT_EQ(ms.GetStrValue(3, 5), QStringLiteral("ikinci sayfa"));
    // Row 2 was written after Save, so the reopened sheet has nothing there.
    EXPECT_EQ(ms.GetStrValue(1, 2), QString());
    // The counts reach the furthest cell written, which is row 5 and column 3 from SetDeger3(3, 5,
    // ...).
    EXPECT_EQ(ms.UsedRows(), 5);
    EXPECT_EQ(ms.UsedColums(), 3);
    EXPECT_THROW(ms.SayfaSec(QStringLiteral("Sayfa9")), EMvExcelHatasi);
    ms.SetActive(false);
}

// UsedRows is the last used row, not the number of filled rows: cells in rows 3 and 9 give 9, and
// columns 2 and 4 give 4.
TEST_F(MvExcelTest, UsedRowsCountsFromTheFirstRowAndFollowsSayfaNo) {
    TMvExcel x;
    x.SetDosyaAdi(path(QStringLiteral("b.ods")));
    x.SetActive(true);
    x.SetDeger2(2, 3, QStringLiteral("üçüncü satır"));
    x.SetDeger2(4, 9, QStringLiteral("dokuzuncu"));
    x.SayfaSec(QStringLiteral("Sayfa2"));
    x.SetDeger2(1, 1, QStringLiteral("başka"));
    // counted on sheet 1 although sheet 2 is current
    EXPECT_EQ(x.UsedRows(), 9);
    EXPECT_EQ(x.UsedColums(), 4);
    x.Save();
    x.SetActive(false);
    x.SetSayfaNo(2);
    x.SetActive(true);
    EXPECT_EQ(x.UsedRows(), 1);
    EXPECT_EQ(x.GetStrValue(1, 1), QStringLiteral("başka"));
}

TEST_F(MvExcelTest, AFailedSaveDisconnectsAndKeepsTheFile) {
    TMvExcel x;
    x.SetDosyaAdi(path(QStringLiteral("eski.xls")));
    x.SetActive(true);
    x.SetDeger2(1, 1, QStringLiteral("x"));
    EXPECT_THROW(x.Save(), EMvExcelHatasi);
    EXPECT_FALSE(x.Active());
    EXPECT_FALSE(QFileInfo::exists(x.DosyaAdi()));
}

// RenkDonustur swaps the lowest and the third byte, so 0x123456 becomes 0x563412, and applying it
// twice gives back the input.
TEST(MvExcelColours, RedAndBlueExchange) {
    EXPECT_EQ(TMvExcel::RenkDonustur(0x00FF0000u), 0x000000FFu);
    EXPECT_EQ(TMvExcel::RenkDonustur(0x00123456u), 0x00563412u);
    EXPECT_EQ(TMvExcel::RenkDonustur(TMvExcel::RenkDonustur(0x00ABCDEFu)), 0x00ABCDEFu);
}

} // namespace
