/*
 * Tests the spreadsheet layer end to end. sheet::read turns xlsx, ods and xls files into a
 * Workbook of named, sparse sheets of cell texts, and sheet::write stores xlsx and ods. Every
 * failure is a sheet::Error whose message names the file. Xls files are read through a separate
 * reader program whose output frames xlsFromFrames decodes. The tests build such frames by hand,
 * put shell scripts in that program's place by moving the reader folder and restoring it, and
 * generate small zip-based files with libzip to probe the limits on rows, columns, cell count,
 * text length, nesting and memory.
 */
#include "platform/sheet/Spreadsheet.h"
#include "platform/sheet/XlsCerceve.h"
#include "tests/support/KotuTablolar.h"
#include "tests/support/TepeBellek.h"
#include "tests/support/VakaAdi.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <zip.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace {

// Absolute path of a checked-in test file, under the source directory that Qt Test compiles in.
QString fixture(const QString& name) {
    return QStringLiteral(QT_TESTCASE_SOURCEDIR "/platform/sheet/data/") + name;
}

// Expected text of one cell; sheets are 0-based, rows and columns 1-based, and an empty text means
// the cell must be empty.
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

// Runs the same cell checks on each fixture; the file name is the parameter and also names the
// test.
class ReadsIndependentFiles : public ::testing::TestWithParam<const char*> {};

TEST_P(ReadsIndependentFiles, CellForCell) {
    // read chooses the reader for each of the three kinds by itself.
    const sheet::Workbook book = sheet::read(fixture(QString::fromLatin1(GetParam())));
    ASSERT_EQ(book.sheets.size(), 2u);
    EXPECT_EQ(book.sheets[0].name(), QStringLiteral("Aboneler"));
    EXPECT_EQ(book.sheets[1].name(), QStringLiteral("Boşluklu"));
    // Texts keep inner, leading and trailing spaces, line breaks and the decimal comma, and an
    // empty expected text checks that a cell is empty.
    for (const Cell& c : kOrnek)
        EXPECT_EQ(book.sheets[c.sheet].text(c.row, c.column), QString::fromUtf8(c.text))
            << "sheet " << c.sheet << " row " << c.row << " column " << c.column;
    // the used range of the second sheet starts at C4: its last row is 7, not 4
    EXPECT_EQ(book.sheets[0].lastRow(), 6);
    EXPECT_EQ(book.sheets[0].lastColumn(), 7);
    // The second sheet ends at row 7 and column E (5), both taken from its cells.
    EXPECT_EQ(book.sheets[1].lastRow(), 7);
    EXPECT_EQ(book.sheets[1].lastColumn(), 5);
}

INSTANTIATE_TEST_SUITE_P(ThreeKinds, ReadsIndependentFiles, ::testing::Values("ornek.xlsx", "ornek.ods", "ornek.xls"), vaka::AlanAdi{[](const char* d) { return d; }});

TEST(SpreadsheetRead, TruthValuesAndTheKindOfAFileWithoutAKnownExtension) {
    const sheet::Workbook xlsx = sheet::read(fixture(QStringLiteral("ornek.xlsx")));
    // An xlsx truth value reads as DOĞRU or YANLIŞ, while the ods file holds the number 1 instead.
    EXPECT_EQ(xlsx.sheets[0].text(2, 7), QStringLiteral("DOĞRU"));
    EXPECT_EQ(xlsx.sheets[0].text(3, 7), QStringLiteral("YANLIŞ"));
    // LibreOffice keeps a truth value as the number of a TRUE() formula
    const sheet::Workbook ods = sheet::read(fixture(QStringLiteral("ornek.ods")));
    EXPECT_EQ(ods.sheets[0].text(2, 7), QStringLiteral("1"));

    QTemporaryDir dir;
    for (const char* name : {"ornek.xlsx", "ornek.ods", "ornek.xls"}) {
        // Dots become underscores, so the copy's only extension is .dat and its kind must be found
        // from its content.
        const QString copy = dir.filePath(QString::fromLatin1(name).replace(u'.', u'_') + QStringLiteral(".dat"));
        ASSERT_TRUE(QFile::copy(fixture(QString::fromLatin1(name)), copy));
        EXPECT_EQ(sheet::read(copy).sheets[0].text(2, 2), QStringLiteral("Çağlayan")) << name;
    }
}

TEST(SpreadsheetRead, RefusesWhatIsNoReadableWorkbook) {
    QTemporaryDir dir;
    // Writes the bytes under the given name in the temporary folder and returns the full path.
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
    // A missing file, bytes of the wrong kind, an unknown extension and an empty file all throw
    // sheet::Error.
    for (const QString& path : cases)
        EXPECT_THROW(sheet::read(path), sheet::Error) << path.toStdString();

    // a workbook cut short in the middle
    QFile whole(fixture(QStringLiteral("ornek.xlsx")));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    // Only the first 2000 bytes of a valid workbook, refused like the other cases.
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
    // Texts with a double space, leading and trailing spaces, a tab, a newline, XML special
    // characters and a phone-like number that must stay text go into rows 1 to 6 of column B.
    const QString texts[] = {QStringLiteral("Şükrü Çağlayan"), QStringLiteral("  iki  boşluk "),
                             QStringLiteral("sekme\tarada"), QStringLiteral("iki\nsatır"),
                             QStringLiteral("<&\"'>"), QStringLiteral("0532 111 22 33")};
    int row = 0;
    for (const QString& t : texts)
        s.setText(++row, 2, t);
    // A far cell at row 200, column 30 checks that lastRow follows the written cells.
    s.setText(200, 30, QStringLiteral("uzak"));
    s.style(1, 2).bold = true;
    s.style(1, 2).backColor = 0xEAF4FBu;
    s.style(2, 2).align = sheet::HAlign::Center;
    s.merge({3, 3, 3, 5});
    // The text is set after the merge and must still read back.
    s.setText(3, 3, QStringLiteral("birleşik"));
    s.columnWidths[2] = 141;
    s.rowHeights[1] = 40;
    book.sheets[1].setText(1, 1, QStringLiteral("ikinci"));
    // Style, merge and size settings are written, but only texts and sheet names are checked on
    // the way back.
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
    // No file named .~ followed by the file name and .yaziliyor is left beside the written one.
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
    // A first good write, whose bytes are kept for comparison after the failing write.
    sheet::write(book, xlsx);
    QFile f(xlsx);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();

    // a sheet name the format does not allow fails the write
    sheet::Workbook bad = book;
    bad.sheets[0].setText(1, 1, QStringLiteral("yeni"));
    bad.sheets.emplace_back(QStringLiteral("a[b]"));
    // Brackets in a sheet name make the whole write fail; the old file keeps its exact bytes, and
    // the folder, hidden files included, still holds only that file.
    EXPECT_THROW(sheet::write(bad, xlsx), sheet::Error);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);

    // Xls cannot be written, and the refused write creates no file; a workbook with no sheets is
    // refused too.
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
    // Refused: an empty name, a missing row or column, row 0, digits before letters, a sign,
    // column XFE past the last, and letters after the row.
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

// ---------------------------------------------------------------------------
// Files from outside that crashed the reader or made it take gigabytes:
// each ends in a message that names the file, and the program reading it
// (this test program) goes on.

struct HostileFile {
    // A checked-in file the reader must refuse, with a piece of text its error message must
    // contain.
    const char* name;
    const char* says;   // part of the message
};

// Makes gtest print only the file name when it shows a parameter.
void PrintTo(const HostileFile& h, std::ostream* os) { *os << h.name; }

class HostileFiles : public ::testing::TestWithParam<HostileFile> {};

TEST_P(HostileFiles, EndInAMessageNamingTheFile) {
    const QString path = fixture(QString::fromLatin1(GetParam().name));
    // Checked first, so that a missing fixture cannot pass as a refusal.
    ASSERT_TRUE(QFileInfo::exists(path));
    try {
        sheet::read(path);
        ADD_FAILURE() << "read without an error";
    } catch (const sheet::Error& e) {
        // The message begins with the full path and contains the expected piece.
        EXPECT_TRUE(e.message().startsWith(path)) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QString::fromUtf8(GetParam().says))) << e.message().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Repro, HostileFiles,
    ::testing::Values(HostileFile{"xls_crash1.xls", "okunamadı"},          // reads outside the library's buffer
                      HostileFile{"damaged_xls_crash.xls", "okunamadı"},   // crashed the library
                      HostileFile{"o_repeat.ods", "çok dolu hücre"},       // one cell repeated over a whole sheet
                      HostileFile{"x_bigrow.xlsx", "satır 2000000000"}),   // a cell two billion rows down
    [](const ::testing::TestParamInfo<HostileFile>& i) {
        // Dots become underscores, because gtest test names may hold only letters, digits and
        // underscores.
        QString n = QString::fromLatin1(i.param.name);
        n.replace(u'.', u'_');
        return n.toStdString();
    });

// Spreadsheet files of a few lines made here, as a zip of the given parts.
QString zipFile(const QString& path, const std::vector<std::pair<const char*, QByteArray>>& parts) {
    int err = 0;
    // ZIP_TRUNCATE replaces whatever archive is already at the path.
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    EXPECT_NE(z, nullptr);
    for (const auto& [name, bytes] : parts) {
        // Each part is copied into a malloc buffer handed to libzip with freep set to 1, so libzip
        // frees that buffer itself.
        auto* copy = static_cast<char*>(malloc(static_cast<size_t>(bytes.size())));
        memcpy(copy, bytes.constData(), static_cast<size_t>(bytes.size()));
        zip_source_t* s = zip_source_buffer(z, copy, static_cast<zip_uint64_t>(bytes.size()), 1);
        // Part names are stored flagged as UTF-8.
        EXPECT_GE(zip_file_add(z, name, s, ZIP_FL_ENC_UTF_8), 0) << name;
    }
    // zip_close writes the archive; a failure is reported through gtest, but the path is returned
    // either way.
    EXPECT_EQ(zip_close(z), 0);
    return path;
}

QString odsFile(const QString& path, const QByteArray& tableBody) {
    // A minimal content.xml holding one table named S around the given rows; mimetype is the only
    // other part.
    const QByteArray content =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content "
        "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body><office:spreadsheet>"
        "<table:table table:name=\"S\">" +
        tableBody + "</table:table></office:spreadsheet></office:body></office:document-content>";
    return zipFile(path, {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"}, {"content.xml", content}});
}

QString xlsxFile(const QString& path, const QByteArray& sheetData) {
    // A minimal one-sheet xlsx whose dimension claims the whole sheet, A1:XFD1048576, so the used
    // range must come from the cells, not from this claim.
    return zipFile(
        path,
        {{"[Content_Types].xml",
          "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
          "<Default Extension=\"xml\" ContentType=\"application/xml\"/></Types>"},
         {"xl/workbook.xml",
          "<?xml version=\"1.0\"?><workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
          "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
          "<sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
         {"xl/_rels/workbook.xml.rels",
          "<?xml version=\"1.0\"?><Relationships "
          "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
          "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
          "Target=\"worksheets/sheet1.xml\"/></Relationships>"},
         {"xl/worksheets/sheet1.xml",
          "<?xml version=\"1.0\"?><worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
          "<dimension ref=\"A1:XFD1048576\"/><sheetData>" +
              sheetData + "</sheetData></worksheet>"}});
}

// One string cell; a columns value above 1 adds number-columns-repeated, so odsText("b", 3) stands
// for three cells.
QByteArray odsText(const char* t, int columns = 1) {
    return "<table:table-cell office:value-type=\"string\"" +
           (columns > 1 ? " table:number-columns-repeated=\"" + QByteArray::number(columns) + "\"" : QByteArray()) +
           "><text:p>" + t + "</text:p></table:table-cell>";
}

// Wraps cells in a row; a rows value above 1 adds number-rows-repeated.
QByteArray odsRow(const QByteArray& cells, int rows = 1) {
    return "<table:table-row" +
           (rows > 1 ? " table:number-rows-repeated=\"" + QByteArray::number(rows) + "\"" : QByteArray()) + ">" +
           cells + "</table:table-row>";
}

// An inline-string cell at the given reference.
QByteArray xlsxCell(const char* ref, const char* t) {
    return QByteArray("<c r=\"") + ref + "\" t=\"inlineStr\"><is><t>" + t + "</t></is></c>";
}

// The reader keeps what the formats allow and refuses the rest, whatever
// a file claims: cells at the last row and column are read, one beyond is
// refused, repeats are counted before they are made, and the empty filler
// a spreadsheet program writes up to the end of a sheet costs nothing.
struct LimitCase {
    // ods picks the generator and body is the table or sheetData content; refusal, when set, is
    // text the error must contain.
    const char* name;
    bool ods;
    QByteArray body;
    const char* refusal;   // nullptr: read; then `cell` holds "row,column=text"
    const char* cell;
};

void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

class SheetLimits : public ::testing::TestWithParam<LimitCase> {};

TEST_P(SheetLimits, ReadOrRefused) {
    const LimitCase& c = GetParam();
    QTemporaryDir dir;
    const QString path = c.ods ? odsFile(dir.filePath(QStringLiteral("a.ods")), c.body)
                               : xlsxFile(dir.filePath(QStringLiteral("a.xlsx")), c.body);
    // A refused case checks only that the message contains the text.
    if (c.refusal) {
        try {
            sheet::read(path);
            ADD_FAILURE() << "no refusal";
        } catch (const sheet::Error& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.refusal))) << e.message().toStdString();
        }
        return;
    }
    const sheet::Workbook book = sheet::read(path);
    ASSERT_EQ(book.sheets.size(), 1u);
    // cell is parsed as row,column=text; that cell must hold the text and also be the sheet's last
    // row and column.
    const QStringList where = QString::fromLatin1(c.cell).split(u'=');
    const QStringList rc = where[0].split(u',');
    const sheet::Sheet& s = book.sheets[0];
    EXPECT_EQ(s.text(rc[0].toInt(), rc[1].toInt()), where[1]);
    EXPECT_EQ(s.lastRow(), rc[0].toInt());
    EXPECT_EQ(s.lastColumn(), rc[1].toInt());
}

// A row of 16384 empty cells repeated 1048575 times. After one real row it reaches exactly the
// last row and column of a sheet while holding no cell, so lastRow stays 1.
const QByteArray kFiller = odsRow("<table:table-cell table:number-columns-repeated=\"16384\"/>", 1048575);

// The limits are 1048576 rows and 16384 columns (XFD). A row number past any integer is reported
// as written. Ods repeats are refused when they overrun: 16385 columns, or 1 + 1048576 rows
// reaching row 1048577. 1000 × 2001 = 2,001,000 cells is refused as too many, while a row of a
// plus three b's, repeated four times, ends at 4,4.
INSTANTIATE_TEST_SUITE_P(
    Cases, SheetLimits,
    ::testing::Values(
        LimitCase{"XlsxLastCellOfTheSheet", false, "<row r=\"1048576\">" + xlsxCell("XFD1048576", "son") + "</row>",
                  nullptr, "1048576,16384=son"},
        LimitCase{"XlsxRowBeyondTheSheet", false, "<row r=\"1048577\">" + xlsxCell("A1048577", "x") + "</row>",
                  "satır 1048577", nullptr},
        LimitCase{"XlsxColumnBeyondTheSheet", false, "<row r=\"1\">" + xlsxCell("XFE1", "x") + "</row>", "XFE1",
                  nullptr},
        LimitCase{"XlsxRowNumberBeyondAnyInteger", false,
                  "<row r=\"99999999999\"><c t=\"inlineStr\"><is><t>x</t></is></c></row>", "satır 99999999999",
                  nullptr},
        LimitCase{"OdsFillerUpToTheEndOfTheSheet", true, odsRow(odsText("ilk")) + kFiller, nullptr, "1,1=ilk"},
        LimitCase{"OdsRepeatWithinTheLimits", true, odsRow(odsText("a") + odsText("b", 3), 4), nullptr, "4,4=b"},
        LimitCase{"OdsColumnsRepeatedBeyondTheSheet", true, odsRow(odsText("x", 16385)), "sütun 16385", nullptr},
        LimitCase{"OdsRowsRepeatedBeyondTheSheet", true, odsRow(odsText("x")) + odsRow(odsText("y"), 1048576),
                  "satır 1048577", nullptr},
        LimitCase{"OdsMoreCellsThanAWorkbookMayHold", true, odsRow(odsText("x", 1000), 2001), "çok dolu hücre",
                  nullptr}),
    [](const ::testing::TestParamInfo<LimitCase>& i) { return std::string(i.param.name); });

TEST(SpreadsheetCells, KeptSparselyAndRefusedBeyondTheSheet) {
    sheet::Sheet s;
    // Only stored cells count, so a cell at the far corner costs one entry, not a full grid.
    s.setText(sheet::kMaxRows, sheet::kMaxColumns, QStringLiteral("uç"));
    s.setText(2, 3, QStringLiteral("iç"));
    EXPECT_EQ(s.cellCount(), 2);
    EXPECT_EQ(s.lastRow(), sheet::kMaxRows);
    EXPECT_EQ(s.lastColumn(), sheet::kMaxColumns);
    EXPECT_EQ(s.text(sheet::kMaxRows, sheet::kMaxColumns), QStringLiteral("uç"));
    EXPECT_EQ(s.text(sheet::kMaxRows - 1, 1), QString());
    s.setText(sheet::kMaxRows, sheet::kMaxColumns, QString());   // emptied: no longer counted or last
    EXPECT_EQ(s.cellCount(), 1);
    // lastRow and lastColumn fall back to the remaining cell at 2,3.
    EXPECT_EQ(s.lastRow(), 2);
    EXPECT_EQ(s.lastColumn(), 3);
    // A row or column past the limits, row 0 and column -1 all throw.
    for (const auto& [row, column] : {std::pair{sheet::kMaxRows + 1, 1}, std::pair{1, sheet::kMaxColumns + 1},
                                      std::pair{0, 1}, std::pair{1, -1}})
        EXPECT_THROW(s.setText(row, column, QStringLiteral("x")), sheet::Error) << row << "," << column;
}

// ---------------------------------------------------------------------------
// The frames of the ".xls" reader program, read back: every way they can be
// broken is an error naming the file, never a read beyond them.

namespace f = sheet::xlscerceve;

std::string frames(const std::function<void(std::string&)>& body) {
    // A frame stream starts with the kMagic bytes, and body appends the frames after them.
    std::string s(f::kMagic, sizeof f::kMagic);
    body(s);
    return s;
}

// Sheet frame: the Sheet kind byte, a 32-bit length from putU32, then the name's bytes; cells that
// follow belong to this sheet.
void sheetFrame(std::string& s, const std::string& name) {
    s += static_cast<char>(f::Sheet);
    f::putU32(s, static_cast<std::uint32_t>(name.size()));
    s += name;
}

// Cell frame: the Cell kind byte, a 32-bit row and a 16-bit column (both 0-based), a byte for the
// cell's kind, then a 32-bit length and the value's bytes.
void cellFrame(std::string& s, std::uint32_t row, std::uint16_t column, std::uint8_t kind, const std::string& value) {
    s += static_cast<char>(f::Cell);
    f::putU32(s, row);
    f::putU16(s, column);
    s += static_cast<char>(kind);
    f::putU32(s, static_cast<std::uint32_t>(value.size()));
    s += value;
}

// An eight-byte value from putU64, the size Int and Double cells carry.
std::string number(std::uint64_t bits) {
    std::string s;
    f::putU64(s, bits);
    return s;
}

std::string doubleBits(double d) {
    std::uint64_t b = 0;
    // The double's bit pattern is copied into an integer with memcpy and sent in the same way.
    std::memcpy(&b, &d, sizeof b);
    return number(b);
}

// Copies every byte, zero bytes included, into a QByteArray.
QByteArray bytes(const std::string& s) { return QByteArray(s.data(), static_cast<qsizetype>(s.size())); }

TEST(XlsFrames, EveryKindOfCellBecomesItsText) {
    const std::string s = frames([](std::string& s) {
        sheetFrame(s, "Aboneler");
        cellFrame(s, 0, 0, f::Text, "Şükrü");
        f::putCut(s, 250000000);   // the text was cut from this many characters
        // -42 is sent as its 64-bit two's-complement pattern and must read back as -42.
        cellFrame(s, 0, 1, f::Int, number(static_cast<std::uint64_t>(-42)));
        cellFrame(s, 1, 0, f::Double, doubleBits(12.5));
        cellFrame(s, 1, 1, f::Date, "2026-03-05");
        // 0-based row 65535 and column 255, the last the format allows, become cell 65536,256.
        cellFrame(s, 65535, 255, f::DateTime, "2025-12-31 14:30:05");
        cellFrame(s, 2, 0, f::Time, "10:30:00");
        sheetFrame(s, "Boş");
        s += static_cast<char>(f::End);
    });
    // The file name is used only in messages.
    const sheet::Workbook book = sheet::xlsFromFrames(bytes(s), QStringLiteral("a.xls"));
    ASSERT_EQ(book.sheets.size(), 2u);
    EXPECT_EQ(book.sheets[1].name(), QStringLiteral("Boş"));
    const sheet::Sheet& a = book.sheets[0];
    EXPECT_EQ(a.name(), QStringLiteral("Aboneler"));
    EXPECT_EQ(a.text(1, 1), QStringLiteral("Şükrü"));
    // fullLength reports the length before the cut that putCut recorded; with no cut recorded it
    // is the text's own length, 3 for -42.
    EXPECT_EQ(a.fullLength(1, 1), 250000000);
    EXPECT_EQ(a.fullLength(1, 2), 3);
    EXPECT_EQ(a.text(1, 2), QStringLiteral("-42"));
    // Numbers use a decimal comma and dates use day.month.year, matching the other readers.
    EXPECT_EQ(a.text(2, 1), QStringLiteral("12,5"));
    EXPECT_EQ(a.text(2, 2), QStringLiteral("05.03.2026"));
    EXPECT_EQ(a.text(65536, 256), QStringLiteral("31.12.2025 14:30:05"));
    EXPECT_EQ(a.text(3, 1), QStringLiteral("10:30:00"));
}

// bytes is the whole stream, and says is text the error must contain.
struct BrokenFrames {
    const char* name;
    std::string bytes;
    const char* says;
};

void PrintTo(const BrokenFrames& b, std::ostream* os) { *os << b.name; }

class XlsFramesBroken : public ::testing::TestWithParam<BrokenFrames> {};

TEST_P(XlsFramesBroken, AreAnErrorNamingTheFile) {
    try {
        // No file is read; the path only has to appear at the start of the message.
        sheet::xlsFromFrames(bytes(GetParam().bytes), QStringLiteral("/yol/bozuk.xls"));
        ADD_FAILURE() << "no error";
    } catch (const sheet::Error& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("/yol/bozuk.xls"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QString::fromUtf8(GetParam().says))) << e.message().toStdString();
    }
}

// A sheet with one cell and no End frame, the base for the cut-short and trailing-byte cases.
const std::string kCell = frames([](std::string& s) {
    sheetFrame(s, "S");
    cellFrame(s, 0, 0, f::Text, "abc");
});

// A stream must start with the magic, consist of whole frames, give a sheet before any cell, stop
// exactly at End and use only known cell kinds. 0-based row 65536 and column 256 are reported
// 1-based as 65537 and 257.
INSTANTIATE_TEST_SUITE_P(
    Cases, XlsFramesBroken,
    ::testing::Values(
        BrokenFrames{"Nothing", "", "okunamadı"}, BrokenFrames{"NoMagic", "VXLS", "okunamadı"},
        BrokenFrames{"CutShortWithoutTheEnd", kCell, "okunamadı"},
        BrokenFrames{"CutInsideACell", kCell.substr(0, kCell.size() - 2), "okunamadı"},
        BrokenFrames{"BytesAfterTheEnd", kCell + "E" + "C", "okunamadı"},
        BrokenFrames{"CellBeforeAnySheet",
                     frames([](std::string& s) {
                         cellFrame(s, 0, 0, f::Text, "x");
                         s += static_cast<char>(f::End);
                     }),
                     "okunamadı"},
        BrokenFrames{"RowBeyondTheFormat",
                     frames([](std::string& s) {
                         sheetFrame(s, "S");
                         cellFrame(s, 65536, 0, f::Text, "x");
                         s += static_cast<char>(f::End);
                     }),
                     "satır 65537"},
        BrokenFrames{"ColumnBeyondTheFormat",
                     frames([](std::string& s) {
                         sheetFrame(s, "S");
                         cellFrame(s, 0, 256, f::Text, "x");
                         s += static_cast<char>(f::End);
                     }),
                     "sütun 257"},
        BrokenFrames{"LengthBeyondTheBytes",
                     frames([](std::string& s) {
                         s += static_cast<char>(f::Sheet);
                         // A name length far past the bytes that follow must be an error, not a
                         // read past the end.
                         f::putU32(s, 0xFFFFFFF0u);
                         s += "S";
                     }),
                     "okunamadı"},
        BrokenFrames{"NumberOfTheWrongSize",
                     frames([](std::string& s) {
                         sheetFrame(s, "S");
                         // Int cells carry eight bytes, so four is the wrong size.
                         cellFrame(s, 0, 0, f::Int, "1234");
                         s += static_cast<char>(f::End);
                     }),
                     "okunamadı"},
        BrokenFrames{"NotANumber",
                     frames([](std::string& s) {
                         sheetFrame(s, "S");
                         // A NaN double is refused.
                         cellFrame(s, 0, 0, f::Double, doubleBits(std::nan("")));
                         s += static_cast<char>(f::End);
                     }),
                     "okunamadı"},
        BrokenFrames{"UnknownKindOfCell",
                     frames([](std::string& s) {
                         sheetFrame(s, "S");
                         cellFrame(s, 0, 0, 99, "x");
                         s += static_cast<char>(f::End);
                     }),
                     "okunamadı"},
        BrokenFrames{"EncryptedFile", frames([](std::string& s) { s += "R\x02"; }), "şifreli"},
        BrokenFrames{"ReaderOutOfMemory", frames([](std::string& s) { s += "R\x03"; }), "bellek yetmedi"}),
    [](const ::testing::TestParamInfo<BrokenFrames>& i) { return std::string(i.param.name); });

// The reader program is looked for by its full path in its folder only: a
// folder without it gives a message naming where it was looked for.
TEST(XlsReader, MissingReaderProgramIsAMessage) {
    QTemporaryDir empty;
    // The reader folder is a process-wide setting, so it is saved and restored; the final read
    // shows the fixture reads again with the restored folder.
    const QString before = sheet::xlsReaderFolder();
    sheet::setXlsReaderFolder(empty.path());
    try {
        sheet::read(fixture(QStringLiteral("ornek.xls")));
        ADD_FAILURE() << "read without its reader";
    } catch (const sheet::Error& e) {
        // The message holds the full path where the program was looked for.
        EXPECT_TRUE(e.message().contains(empty.path() + QStringLiteral("/XlsOkuyucu"))) << e.message().toStdString();
    }
    sheet::setXlsReaderFolder(before);
    EXPECT_EQ(sheet::read(fixture(QStringLiteral("ornek.xls"))).sheets.size(), 2u);
}

// Whatever the reader program does, the caller gets a message naming the
// file: a crash, a failure, output that is no frames, or a flood of output.
// Each case is a stand-in reader program of the same name.
struct ReaderCase {
    // script is the body of a shell script run in the reader's place, and says is text the error
    // must contain.
    const char* name;
    const char* script;   // the stand-in's shell commands
    const char* says;
};

void PrintTo(const ReaderCase& c, std::ostream* os) { *os << c.name; }

class XlsReaderFailures : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(XlsReaderFailures, BecomeAMessageNamingTheFile) {
    QTemporaryDir dir;
    // A shell script named XlsOkuyucu, made executable for its owner, takes the reader's place in
    // a fresh folder.
    QFile reader(dir.filePath(QStringLiteral("XlsOkuyucu")));
    ASSERT_TRUE(reader.open(QIODevice::WriteOnly));
    reader.write(QByteArray("#!/bin/sh\n") + GetParam().script + "\n");
    reader.close();
    reader.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString before = sheet::xlsReaderFolder();
    sheet::setXlsReaderFolder(dir.path());
    const QString path = fixture(QStringLiteral("ornek.xls"));
    try {
        sheet::read(path);
        ADD_FAILURE() << "read without an error";
    } catch (const sheet::Error& e) {
        EXPECT_TRUE(e.message().startsWith(path)) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QString::fromUtf8(GetParam().says))) << e.message().toStdString();
    }
    // Restores the folder so that later tests use the real reader program.
    sheet::setXlsReaderFolder(before);
}

// Covers a crash by signal, a kill from outside, a failing exit, output that is not frames, a
// stream cut short, endless output without frames, and endless valid cells. For the last, b holds
// f repeated ten times, three times over, which makes 1000 frames, and the loop prints b until the
// cell limit refuses the read.
INSTANTIATE_TEST_SUITE_P(
    StandIns, XlsReaderFailures,
    ::testing::Values(ReaderCase{"Crashes", "printf 'VXLS\\001S'; kill -SEGV $$", "bozuk"},
                      // ended from outside: nothing is said of the file
                      ReaderCase{"KilledFromOutside", "printf 'VXLS\\001S'; kill -KILL $$",
                                 "dosyayı okuyan XlsOkuyucu programı beklenmedik biçimde sonlandı"},
                      ReaderCase{"FailsWithoutFrames", "exit 3", "okunamadı"},
                      ReaderCase{"WritesNoFrames", "echo 'A;B;C'", "okunamadı"},
                      ReaderCase{"StopsHalfWay", "printf 'VXLS\\001S\\005\\000\\000\\000Say'", "okunamadı"},
                      ReaderCase{"FloodsItsOutputWithoutFrames", "yes", "okunamadı"},
                      // one cell written over and over, a thousand frames a go
                      ReaderCase{"FloodsItsOutput",
                                 "f='C\\000\\000\\000\\000\\000\\000\\003\\001\\000\\000\\000x'; "
                                 "b=\"$f$f$f$f$f$f$f$f$f$f\"; b=\"$b$b$b$b$b$b$b$b$b$b\"; b=\"$b$b$b$b$b$b$b$b$b$b\"; "
                                 "printf 'VXLS\\001S\\001\\000\\000\\000S'; while :; do printf \"$b\"; done",
                                 "çok dolu hücre"}),
    [](const ::testing::TestParamInfo<ReaderCase>& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------------------
// Hostile files of a few kilobytes that unpack to hundreds of megabytes or
// nest their elements a million deep: each is read apart, with every text
// cut at kMaxCellText characters as it is read (between whole characters),
// or refused with a message naming the file and its part; this process
// never takes more than its cells need.

struct HostileSpreadsheet {
    // One generated file; make writes it into the given folder and returns its path.
    const char* name;
    std::function<QString(const QString& dir)> make;
    const char* refusal;      // nullptr: read
    int row, column;          // then the last cell
    qint64 cells;
    const char* last = nullptr;   // its text; nullptr: cut, as A1's
    char letter = 0;              // the text is this letter over and over, not uzunMetin()
    qint64 whole = 0;             // A1's length in the file
};

void PrintTo(const HostileSpreadsheet& h, std::ostream* os) { *os << h.name; }

class HostileSpreadsheets : public ::testing::TestWithParam<HostileSpreadsheet> {};

TEST_P(HostileSpreadsheets, AreReadApartWithinBoundsOrRefused) {
    const HostileSpreadsheet& c = GetParam();
    QTemporaryDir dir;
    // The file is built before tepebellek::sifirla and the reading of before, so generating it
    // lies outside the measured span.
    const QString path = c.make(dir.path());
    tepebellek::sifirla();
    const qint64 before = tepebellek::simdi();
    int watched = 0;
    try {
        // The callback counts its calls and lets the read go on; it must be called at least once,
        // even for a refused file.
        const sheet::Workbook book = sheet::read(path, [&](int) {
            ++watched;
            return true;
        });
        ASSERT_EQ(c.refusal, nullptr) << "read without a refusal";
        ASSERT_EQ(book.sheets.size(), 1u);
        const sheet::Sheet& s = book.sheets[0];
        EXPECT_EQ(s.cellCount(), c.cells);
        EXPECT_EQ(s.lastRow(), c.row);
        EXPECT_EQ(s.lastColumn(), c.column);
        // The expected cut text: kMaxCellText copies of letter, or kotutablo::uzunMetin of that
        // length.
        const QString cut = c.letter ? QString(sheet::kMaxCellText, QLatin1Char(c.letter))
                                     : QString::fromUtf8(kotutablo::uzunMetin(sheet::kMaxCellText));
        EXPECT_EQ(s.text(1, 1), cut);
        // fullLength keeps the length the text had in the file, even though the text itself is
        // cut.
        EXPECT_EQ(s.fullLength(1, 1), c.whole);
        EXPECT_EQ(s.text(c.row, c.column), c.last ? QString::fromUtf8(c.last) : cut);
    } catch (const sheet::Error& e) {
        // A refusal is only acceptable where the case names one.
        ASSERT_NE(c.refusal, nullptr) << e.message().toStdString();
        EXPECT_TRUE(e.message().startsWith(path)) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.refusal))) << e.message().toStdString();
    }
    EXPECT_GT(watched, 0);
    // the cells kept (at most 50,000 texts of 1,000 characters) and no more
    const qint64 peak = tepebellek::mb();
    // The value from tepebellek::mb may exceed the one taken before the read by less than 200.
    EXPECT_LT(peak - before, 200) << "peak " << peak << " MB, " << before << " MB before";
}

// The 250 << 20 shared text is cut in A1 while the last cell, 1,3, keeps its short text among 3
// cells. 50 × 1000 inline cells and 300 × 100 = 30000 xls cells end at their last cells with cut
// texts. Nesting a million deep is refused, naming the part.
INSTANTIATE_TEST_SUITE_P(
    Generated, HostileSpreadsheets,
    ::testing::Values(
        HostileSpreadsheet{"OneSharedTextOf250MB",
                           [](const QString& d) { return kotutablo::tekUzunMetin(d + "/paylasilan.xlsx", 250 << 20); },
                           nullptr, 1, 3, 3, "34 UZN 1", 0, 250 << 20},
        HostileSpreadsheet{"FiftyThousandInlineCellsOf5000Characters",
                           [](const QString& d) { return kotutablo::uzunHucreler(d + "/hucreler.xlsx", 50, 1000, 5000); },
                           nullptr, 50, 1000, 50000, nullptr, 0, 5000},
        HostileSpreadsheet{"XlsTextOf8000CharactersIn30000Cells",
                           [](const QString& d) {
                               return kotutablo::xlsPaylasilan(d + "/paylasilan.xls", QByteArray(8000, 'x'), 300, 100);
                           },
                           nullptr, 300, 100, 30000, nullptr, 'x', 8000},
        HostileSpreadsheet{"OdsParagraphOf250MB",
                           [](const QString& d) { return kotutablo::uzunOds(d + "/paragraf.ods", 250 << 20); }, nullptr,
                           1, 1, 1, nullptr, 0, 250 << 20},
        HostileSpreadsheet{"XlsxRunsNestedAMillionDeep",
                           [](const QString& d) { return kotutablo::derinXlsx(d + "/derin.xlsx", 1000000); },
                           "xl/worksheets/sheet1.xml bölümünde öğeler çok derin", 0, 0, 0},
        HostileSpreadsheet{"OdsSpansNestedAMillionDeep",
                           [](const QString& d) { return kotutablo::derinOds(d + "/derin.ods", 1000000); },
                           "content.xml bölümünde öğeler çok derin", 0, 0, 0}),
    [](const ::testing::TestParamInfo<HostileSpreadsheet>& i) { return std::string(i.param.name); });

// The texts of a workbook are bounded as a whole too: more characters than
// kMaxAllText in cells that each stay under the cut is refused, naming the
// file; and a broken part is named with the file.
TEST(SpreadsheetBounds, TooMuchTextInAllAndABrokenPartAreRefusedNamingTheFile) {
    // Three files, each refused with its path first. 100 × 1000 cells of 700 characters,
    // 70,000,000 in all, exceed the total even though each stays under the cut. An unclosed t
    // element breaks the sheet part. Shared-string index 7 is missing when only one shared string
    // exists.
    QTemporaryDir dir;
    struct {
        QString path;
        const char* says;
    } cases[] = {
        {kotutablo::uzunHucreler(dir.filePath(QStringLiteral("cok.xlsx")), 100, 1000, 700),
         "metinler okunamayacak kadar uzun"},
        {kotutablo::xlsx(dir.filePath(QStringLiteral("bozuk.xlsx")), {{"<row><c t=\"inlineStr\"><is><t>x</is></row>", 1}}),
         "xl/worksheets/sheet1.xml bölümü okunamadı"},
        {kotutablo::xlsx(dir.filePath(QStringLiteral("paylasilan.xlsx")), {{"<row><c t=\"s\"><v>7</v></c></row>", 1}},
                         {{"<si><t>tek</t></si>", 1}}),
         "paylaşılan metin bulunamadı: 7"},
    };
    for (const auto& c : cases) {
        try {
            sheet::read(c.path);
            ADD_FAILURE() << c.says;
        } catch (const sheet::Error& e) {
            EXPECT_TRUE(e.message().startsWith(c.path)) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.says))) << e.message().toStdString();
        }
    }
}

// A read its caller stops ends at once in a message naming the file, for
// every kind, and leaves no reader behind.
TEST(SpreadsheetBounds, AReadStoppedByItsCallerEndsInAMessage) {
    // A read whose callback returns false stops with exactly the path followed by the stopped
    // text, for xlsx, ods and xls alike.
    QTemporaryDir dir;
    const QString files[] = {kotutablo::tekUzunMetin(dir.filePath(QStringLiteral("a.xlsx")), 250 << 20),
                             kotutablo::uzunOds(dir.filePath(QStringLiteral("a.ods")), 250 << 20),
                             fixture(QStringLiteral("ornek.xls"))};
    for (const QString& path : files) {
        try {
            // Returning false from the first call stops the read at once.
            sheet::read(path, [](int) { return false; });
            ADD_FAILURE() << path.toStdString();
        } catch (const sheet::Error& e) {
            EXPECT_EQ(e.message(), path + QStringLiteral(" dosyasının okunması durduruldu."));
        }
    }
    // Each thread's /proc children file lists its child processes; any entry means a reader
    // program outlived the stopped read.
    QDir proc(QStringLiteral("/proc/self/task"));
    int children = 0;
    for (const QString& t : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile f(proc.filePath(t + QStringLiteral("/children")));
        if (f.open(QIODevice::ReadOnly))
            children += f.readAll().trimmed().isEmpty() ? 0 : 1;
    }
    EXPECT_EQ(children, 0);
}

} // namespace
