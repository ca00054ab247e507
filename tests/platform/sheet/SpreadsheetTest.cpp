#include "platform/sheet/Spreadsheet.h"
#include "tests/support/VakaAdi.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

QString fixture(const QString& name) {
    return QStringLiteral(QT_TESTCASE_SOURCEDIR "/platform/sheet/data/") + name;
}

struct Cell {
    int sheet, row, column;
    const char* text;
};

// ornek.xlsx as openpyxl wrote it (data/make_fixtures.py); LibreOffice
// converted it to ornek.ods and ornek.xls, which must read the same.
const Cell kOrnek[] = {
    {0, 1, 1, "Adı"},           {0, 1, 2, "Soyadı"},
    {0, 1, 7, "Aktif"},         {0, 2, 1, "Şükrü"},
    {0, 2, 2, "Çağlayan"},      {0, 2, 3, "34 ABC 123"},
    {0, 2, 4, "5321234567"},    {0, 2, 5, "05.03.2026"},
    {0, 2, 6, "12,5"},          {0, 3, 3, " 06 xyz 99 "},
    {0, 3, 4, "0532 111 22 33"}, {0, 3, 5, "31.12.2025 14:30:05"},
    {0, 3, 6, "-5,25"},         {0, 4, 1, "Ayşe  Nur"},
    {0, 4, 2, ""},              {0, 4, 3, "35 ığü 7"},
    {0, 4, 4, "0"},             {0, 4, 5, ""},
    {0, 4, 6, "1234567,891"},   {0, 5, 1, ""},
    {0, 6, 1, "iki\nsatır"},    {0, 6, 7, "42"},
    {1, 4, 3, "ilk"},           {1, 4, 4, "1"},
    {1, 7, 3, "son"},           {1, 7, 5, "0,5"},
    {1, 1, 1, ""},              {1, 7, 4, ""},
};

class ReadsIndependentFiles : public ::testing::TestWithParam<const char*> {};

TEST_P(ReadsIndependentFiles, CellForCell) {
    const sheet::Workbook book = sheet::read(fixture(QString::fromLatin1(GetParam())));
    ASSERT_EQ(book.sheets.size(), 2u);
    EXPECT_EQ(book.sheets[0].name(), QStringLiteral("Aboneler"));
    EXPECT_EQ(book.sheets[1].name(), QStringLiteral("Boşluklu"));
    for (const Cell& c : kOrnek)
        EXPECT_EQ(book.sheets[c.sheet].text(c.row, c.column), QString::fromUtf8(c.text))
            << "sheet " << c.sheet << " row " << c.row << " column " << c.column;
    // the used range of the second sheet starts at C4: its last row is 7, not 4
    EXPECT_EQ(book.sheets[0].lastRow(), 6);
    EXPECT_EQ(book.sheets[0].lastColumn(), 7);
    EXPECT_EQ(book.sheets[1].lastRow(), 7);
    EXPECT_EQ(book.sheets[1].lastColumn(), 5);
}

INSTANTIATE_TEST_SUITE_P(ThreeKinds, ReadsIndependentFiles, ::testing::Values("ornek.xlsx", "ornek.ods", "ornek.xls"), vaka::AlanAdi{[](const char* d) { return d; }});

TEST(SpreadsheetRead, TruthValuesAndTheKindOfAFileWithoutAKnownExtension) {
    const sheet::Workbook xlsx = sheet::read(fixture(QStringLiteral("ornek.xlsx")));
    EXPECT_EQ(xlsx.sheets[0].text(2, 7), QStringLiteral("DOĞRU"));
    EXPECT_EQ(xlsx.sheets[0].text(3, 7), QStringLiteral("YANLIŞ"));
    // LibreOffice keeps a truth value as the number of a TRUE() formula
    const sheet::Workbook ods = sheet::read(fixture(QStringLiteral("ornek.ods")));
    EXPECT_EQ(ods.sheets[0].text(2, 7), QStringLiteral("1"));

    QTemporaryDir dir;
    for (const char* name : {"ornek.xlsx", "ornek.ods", "ornek.xls"}) {
        const QString copy = dir.filePath(QString::fromLatin1(name).replace(u'.', u'_') + QStringLiteral(".dat"));
        ASSERT_TRUE(QFile::copy(fixture(QString::fromLatin1(name)), copy));
        EXPECT_EQ(sheet::read(copy).sheets[0].text(2, 2), QStringLiteral("Çağlayan")) << name;
    }
}

TEST(SpreadsheetRead, RefusesWhatIsNoReadableWorkbook) {
    QTemporaryDir dir;
    auto put = [&](const QString& name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    const QString cases[] = {
        dir.filePath(QStringLiteral("yok.xlsx")),                                  // missing
        put(QStringLiteral("metin.xlsx"), "Adı;Soyadı\r\n"),                     // not a zip
        put(QStringLiteral("metin.ods"), QByteArray(100, 'x')),
        put(QStringLiteral("metin.xls"), "PK\x03\x04 not really"),
        put(QStringLiteral("metin.txt"), "Adı\tSoyadı\r\n"),                    // no known kind
        put(QStringLiteral("bos.xlsx"), QByteArray()),
    };
    for (const QString& path : cases)
        EXPECT_THROW(sheet::read(path), sheet::Error) << path.toStdString();

    // a workbook cut short in the middle
    QFile whole(fixture(QStringLiteral("ornek.xlsx")));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QString cut = put(QStringLiteral("kesik.xlsx"), whole.readAll().left(2000));
    EXPECT_THROW(sheet::read(cut), sheet::Error);
}

// What the program writes, it reads back; the second sheet and the looks
// survive in a form the file keeps.
class WritesAndReadsBack : public ::testing::TestWithParam<const char*> {};

TEST_P(WritesAndReadsBack, TextsOfEverySheet) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromLatin1(GetParam()));
    sheet::Workbook book;
    book.sheets.emplace_back(QStringLiteral("Sayfa1"));
    book.sheets.emplace_back(QStringLiteral("Özet"));
    sheet::Sheet& s = book.sheets[0];
    const QString texts[] = {QStringLiteral("Şükrü Çağlayan"), QStringLiteral("  iki  boşluk "),
                             QStringLiteral("sekme\tarada"), QStringLiteral("iki\nsatır"),
                             QStringLiteral("<&\"'>"), QStringLiteral("0532 111 22 33")};
    int row = 0;
    for (const QString& t : texts)
        s.setText(++row, 2, t);
    s.setText(200, 30, QStringLiteral("uzak"));
    s.style(1, 2).bold = true;
    s.style(1, 2).backColor = 0xEAF4FBu;
    s.style(2, 2).align = sheet::HAlign::Center;
    s.merge({3, 3, 3, 5});
    s.setText(3, 3, QStringLiteral("birleşik"));
    s.columnWidths[2] = 141;
    s.rowHeights[1] = 40;
    book.sheets[1].setText(1, 1, QStringLiteral("ikinci"));
    sheet::write(book, path);

    const sheet::Workbook back = sheet::read(path);
    ASSERT_EQ(back.sheets.size(), 2u);
    EXPECT_EQ(back.sheets[1].name(), QStringLiteral("Özet"));
    row = 0;
    for (const QString& t : texts)
        EXPECT_EQ(back.sheets[0].text(++row, 2), t);
    EXPECT_EQ(back.sheets[0].text(3, 3), QStringLiteral("birleşik"));
    EXPECT_EQ(back.sheets[0].text(200, 30), QStringLiteral("uzak"));
    EXPECT_EQ(back.sheets[0].lastRow(), 200);
    EXPECT_EQ(back.sheets[1].text(1, 1), QStringLiteral("ikinci"));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral(".~") + QString::fromLatin1(GetParam()) +
                                                 QStringLiteral(".yaziliyor"))));
}

INSTANTIATE_TEST_SUITE_P(TwoKinds, WritesAndReadsBack, ::testing::Values("yeni.xlsx", "yeni.ods"), vaka::AlanAdi{[](const char* d) { return d; }});

TEST(SpreadsheetWrite, RefusesXlsAndLeavesTheOldFileWhole) {
    QTemporaryDir dir;
    sheet::Workbook book;
    book.sheets.emplace_back(QStringLiteral("Sayfa1"));
    book.sheets[0].setText(1, 1, QStringLiteral("eski"));
    const QString xlsx = dir.filePath(QStringLiteral("a.xlsx"));
    sheet::write(book, xlsx);
    QFile f(xlsx);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();

    // a sheet name the format does not allow fails the write
    sheet::Workbook bad = book;
    bad.sheets[0].setText(1, 1, QStringLiteral("yeni"));
    bad.sheets.emplace_back(QStringLiteral("a[b]"));
    EXPECT_THROW(sheet::write(bad, xlsx), sheet::Error);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);

    EXPECT_THROW(sheet::write(book, dir.filePath(QStringLiteral("b.xls"))), sheet::Error);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("b.xls"))));
    EXPECT_THROW(sheet::write(sheet::Workbook{}, dir.filePath(QStringLiteral("c.ods"))), sheet::Error);
}

TEST(SpreadsheetCells, NamesAndSerialDates) {
    struct {
        const char* name;
        int row, column;
    } names[] = {{"A1", 1, 1}, {"z9", 9, 26}, {"AA27", 27, 27}, {"BZ3", 3, 78}, {"XFD1048576", 1048576, 16384}};
    for (const auto& n : names) {
        const auto rc = sheet::cellName(QString::fromLatin1(n.name));
        ASSERT_TRUE(rc) << n.name;
        EXPECT_EQ(*rc, std::make_pair(n.row, n.column)) << n.name;
    }
    for (const char* bad : {"", "A", "12", "A0", "1A", "A-1", "XFE1", "A1B"})
        EXPECT_FALSE(sheet::cellName(QString::fromLatin1(bad))) << bad;

    struct {
        double serial;
        const char* text;
    } dates[] = {{1, "01.01.1900"}, {59, "28.02.1900"}, {61, "01.03.1900"}, {46086, "05.03.2026"},
                 {46022.6042245370, "31.12.2025 14:30:05"}, {0.5, "12:00:00"}, {45000.999999999, "16.03.2023"}, {45000.99998, "15.03.2023 23:59:58"}};
    for (const auto& d : dates)
        EXPECT_EQ(sheet::serialDateText(d.serial), QString::fromLatin1(d.text)) << d.serial;
}

} // namespace
