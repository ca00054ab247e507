// Saved grid layouts: the ".agr" file byte for byte as the grid writes it,
// loading it back, the one-time conversion of the older record file,
// and a save that cannot write its file.
#include "components/MVRXDBGrid.h"
#include "platform/ini/IniFile.h"
#include "platform/text/Cp1254.h"
#include "tests/support/TempDatabase.h"

#include "tests/support/FileSizeLimit.h"
#include "tests/support/VakaAdi.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <csignal>
#include <ostream>
#include <sys/resource.h>

using testsupport::TempDir;

namespace {

QByteArray cp(const char* utf8) { return text::toCp1254(QString::fromUtf8(utf8)); }

// One column section of a layout file: its keys in the order the grid
// writes them, code page 1254, CR LF.
QByteArray section(const char* field, int index, const char* color, bool visible, int width, const char* font,
                   const char* fontColor, int size, const char* styles = "0000") {
    // Each section opens with [FIELD] and closes with a blank line. The four characters of styles
    // are '0' or '1', in key order: bold, italic, underline and strikeout.
    QByteArray s = cp("[") + cp(field) + "]\r\n";
    s += "INDEX=" + QByteArray::number(index) + "\r\n";
    s += cp("COLOR=") + cp(color) + "\r\n";
    s += QByteArray("VISIBLE=") + (visible ? "1" : "0") + "\r\n";
    s += "WIDTH=" + QByteArray::number(width) + "\r\n";
    s += cp("FONT_NAME=") + cp(font) + "\r\n";
    s += cp("FONT_COLOR=") + cp(fontColor) + "\r\n";
    s += "FONT_SIZE=" + QByteArray::number(size) + "\r\n";
    const char* keys[] = {"FONT_BOLD", "FONT_ITALIC", "FONT_UNDERLINE", "FONT_STRIKEOUT"};
    for (int i = 0; i < 4; ++i)
        s += QByteArray(keys[i]) + "=" + styles[i] + "\r\n";
    return s + "\r\n";
}

// The grid section holding the fixed column count.
QByteArray selfGrid(int fixed) { return "[SELFGRID]\r\nFIXEDCOLS=" + QByteArray::number(fixed) + "\r\n\r\n"; }

TColumn col(const QString& field, const QString& caption, int width) {
    TColumn c;
    c.FieldName = field;
    c.Title.Caption = caption;
    c.Width = width;
    return c;
}

class GridLayout : public ::testing::Test {
protected:
    void SetUp() override {
        QDir().mkpath(dir.file("Ini"));
        // These four columns keep the defaults that saved files show when no layout has been
        // loaded: clWindow, MS Sans Serif, clWindowText and size 8.
        grid.setColumns({col("PLAKA", "Plaka", 50), col("GIRISTARIHI", QString::fromUtf8("Giriş Tarihi"), 60),
                         col("TOPLAMUCRET", QString::fromUtf8("Ücret"), 70), col("ACIKLA", QString::fromUtf8("Açıklama"), 80)});
    }

    QByteArray read(const QString& name) {
        QFile f(dir.file(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    void write(const QString& name, const QByteArray& bytes) {
        QFile f(dir.file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    QStringList fieldOrder() {
        QStringList out;
        for (const TColumn& c : grid.columns())
            out << c.FieldName;
        return out;
    }
    // The grid is given the .ini path. The tests show the layout is kept in the same name with
    // .agr, while the .ini name holds the older record file.
    QString path() { return dir.file("Ini/TF_HareketF.ini"); }

    TempDir dir;
    TMVRXDBGrid grid;
};

// A layout file loaded and saved again comes back byte for byte, with
// colour names and numbers, a hidden column, font styles and Turkish letters.
TEST_F(GridLayout, ALayoutFileLoadedAndSavedComesBackByteForByte) {
    // The sections are listed with INDEX 0 to 3 in an order unlike the grid's, so loading must
    // reorder the columns by INDEX.
    const QByteArray original = section("ACIKLA", 0, "clWindow", true, 120, "Tahoma", "clWindowText", 8) +
                                section("PLAKA", 1, "$00C0FFFF", true, 90, "MS Sans Serif", "clRed", 10, "1000") +
                                section("GIRISTARIHI", 2, "clInfoBk", false, 70, "Arial Türkçe", "$00804000", 9, "0100") +
                                section("TOPLAMUCRET", 3, "clMoneyGreen", true, 85, "Courier New", "clWindowText", 12, "0111") +
                                selfGrid(1);
    write("Ini/TF_HareketF.agr", original);
    grid.YerlesimYukle(path());

    EXPECT_EQ(fieldOrder(), QStringList({"ACIKLA", "PLAKA", "GIRISTARIHI", "TOPLAMUCRET"}));
    EXPECT_EQ(grid.FixedCols(), 1);
    const TColumn& plaka = grid.column(1);
    EXPECT_EQ(plaka.Color, TColor(0x00C0FFFF));
    EXPECT_EQ(plaka.Width, 90);
    EXPECT_EQ(plaka.Font.Color, clRed);
    EXPECT_EQ(plaka.Font.Size, 10);
    EXPECT_TRUE(plaka.Font.Bold);
    EXPECT_FALSE(plaka.Font.Italic);
    EXPECT_EQ(plaka.Title.Caption, "Plaka") << "titles are not part of the layout";
    EXPECT_FALSE(grid.column(2).Visible);
    // A column loaded as hidden is hidden in the view as well, not just flagged.
    EXPECT_TRUE(grid.isColumnHidden(2));
    EXPECT_EQ(grid.column(2).Font.Name, QString::fromUtf8("Arial Türkçe"));
    EXPECT_EQ(grid.columnWidth(0), 120);

    grid.YerlesimKaydet(path());
    EXPECT_EQ(read("Ini/TF_HareketF.agr"), original);
    // Saving writes only the .agr file and never creates the older .ini.
    EXPECT_FALSE(QFile::exists(path())) << "no older layout file appears";
}

TEST_F(GridLayout, ErasedSectionsComeBackAtTheEndAndOthersStayAsTheyAre) {
    // This section names no column of the grid. It is kept, and it is written back first.
    const QByteArray foreign = "[ESKIALAN]\r\nINDEX=7\r\nWIDTH=5\r\n\r\n";
    write("Ini/TF_HareketF.agr", selfGrid(0) + foreign +
                                     section("TOPLAMUCRET", 0, "clWindow", true, 75, "Tahoma", "clWindowText", 8));
    grid.YerlesimYukle(path());
    EXPECT_EQ(fieldOrder(), QStringList({"TOPLAMUCRET", "PLAKA", "GIRISTARIHI", "ACIKLA"}));

    grid.YerlesimKaydet(path());
    const QByteArray expected = foreign +
                                section("TOPLAMUCRET", 0, "clWindow", true, 75, "Tahoma", "clWindowText", 8) +
                                section("PLAKA", 1, "clWindow", true, 50, "MS Sans Serif", "clWindowText", 8) +
                                section("GIRISTARIHI", 2, "clWindow", true, 60, "MS Sans Serif", "clWindowText", 8) +
                                section("ACIKLA", 3, "clWindow", true, 80, "MS Sans Serif", "clWindowText", 8) +
                                selfGrid(0);
    // On save, foreign sections come first, then the column sections by index, and the grid
    // section last, though it came first when loaded. Columns absent from the file keep their
    // defaults and follow in their current order.
    EXPECT_EQ(read("Ini/TF_HareketF.agr"), expected);
}

TEST_F(GridLayout, ColumnsWithoutFieldNamesWriteOnlyTheFixedColumns) {
    // Empty and all-blank field names produce no section, so only the grid section is written.
    grid.setColumns({col("", "Bir", 10), col("   ", "Iki", 20)});
    grid.YerlesimKaydet(dir.file("Ini/Bos_o.ini"));
    EXPECT_EQ(read("Ini/Bos_o.agr"), selfGrid(0));
}

TEST_F(GridLayout, AnIndexBeyondTheLastColumnMovesTheColumnToTheEnd) {
    QList<TColumn> ten;
    for (int i = 0; i < 10; ++i)
        ten << col(QStringLiteral("C%1").arg(i), QStringLiteral("Sütun %1").arg(i), 40);
    grid.setColumns(ten);
    write("Ini/TF_HareketF.agr", "[C2]\r\nINDEX=50\r\nWIDTH=33\r\n\r\n");
    grid.YerlesimYukle(path());
    // INDEX 50 is past the last of ten columns, so the column goes to the end instead of failing.
    EXPECT_EQ(fieldOrder(), QStringList({"C0", "C1", "C3", "C4", "C5", "C6", "C7", "C8", "C9", "C2"}));
    EXPECT_EQ(grid.column(9).Width, 33);
    EXPECT_EQ(grid.column(9).Font.Color, clWindow) << "a missing font colour reads as the window colour";
}

TEST_F(GridLayout, AnInvalidColourEndsTheLoadingWithWhatWasApplied) {
    // The invalid colour stops loading at that section. PLAKA's width is applied, but GIRISTARIHI
    // keeps 60. ACIKLA's move and FIXEDCOLS=2 are never reached.
    write("Ini/TF_HareketF.agr", "[PLAKA]\r\nINDEX=0\r\nWIDTH=111\r\n\r\n"
                                 "[GIRISTARIHI]\r\nINDEX=1\r\nCOLOR=mavi\r\nWIDTH=222\r\n\r\n"
                                 "[ACIKLA]\r\nINDEX=2\r\nWIDTH=333\r\n\r\n[SELFGRID]\r\nFIXEDCOLS=2\r\n\r\n");
    grid.YerlesimYukle(path());
    EXPECT_EQ(grid.column(0).Width, 111);
    EXPECT_EQ(grid.column(1).Width, 60);
    EXPECT_EQ(fieldOrder(), QStringList({"PLAKA", "GIRISTARIHI", "TOPLAMUCRET", "ACIKLA"}));
    EXPECT_EQ(grid.FixedCols(), 0);
}

// A record of the older layout file.
QByteArray legacyRecord(const char* field, const char* caption, int width, bool visible, TColor color) {
    // Builds a 492-byte zero-filled record. shortString writes a length byte followed by the code
    // page 1254 bytes, and int32 writes four bytes, least significant first.
    QByteArray r(492, '\0');
    auto shortString = [&](int at, const char* s) {
        const QByteArray b = cp(s);
        r[at] = static_cast<char>(b.size());
        for (int i = 0; i < b.size(); ++i)
            r[at + 1 + i] = b[i];
    };
    auto int32 = [&](int at, qint32 v) {
        for (int i = 0; i < 4; ++i)
            r[at + i] = static_cast<char>((static_cast<quint32>(v) >> (8 * i)) & 0xFF);
    };
    shortString(0, "Arial");
    r[52] = 9;
    r[54] = 1;   // bold title
    int32(56, clNavy);
    int32(60, clBtnFace);
    shortString(64, caption);
    shortString(115, "Tahoma");
    r[166] = 11;
    int32(168, clMaroon);
    r[172] = 2;   // italic cells
    int32(176, color);
    int32(180, width);
    r[184] = visible ? 1 : 0;
    shortString(185, field);
    r[236] = 1;
    r[237] = 1;
    return r;
}

TEST_F(GridLayout, AnOlderLayoutFileIsConvertedOnce) {
    // Four records of 492 bytes, one for each grid column, in the order the columns should take.
    write("Ini/TF_HareketF.ini", legacyRecord("ACIKLA", "Açıklama Notu", 140, true, clYellow) +
                                     legacyRecord("PLAKA", "Araç Plakası", 95, false, clWhite) +
                                     legacyRecord("TOPLAMUCRET", "Tutar", 65, true, 0x00112233) +
                                     legacyRecord("GIRISTARIHI", "Giriş", 75, true, clWindow));
    grid.YerlesimYukle(path());

    EXPECT_EQ(fieldOrder(), QStringList({"ACIKLA", "PLAKA", "TOPLAMUCRET", "GIRISTARIHI"}));
    const TColumn& c = grid.column(1);
    EXPECT_EQ(c.Title.Caption, QString::fromUtf8("Araç Plakası"));
    EXPECT_EQ(c.Title.Font.Name, "Arial");
    EXPECT_EQ(c.Title.Font.Size, 9);
    EXPECT_TRUE(c.Title.Font.Bold);
    EXPECT_EQ(c.Title.Font.Color, clNavy);
    EXPECT_EQ(c.Font.Name, "Tahoma");
    EXPECT_EQ(c.Font.Size, 11);
    EXPECT_TRUE(c.Font.Italic);
    EXPECT_EQ(c.Font.Color, clMaroon);
    EXPECT_EQ(c.Color, clWhite);
    EXPECT_EQ(c.Width, 95);
    EXPECT_FALSE(c.Visible);
    EXPECT_TRUE(c.ReadOnly);
    EXPECT_EQ(c.ButtonStyle, TColumnButtonStyle::cbsEllipsis);

    // After conversion, the record file is deleted and the layout lives only in the .agr file.
    EXPECT_FALSE(QFile::exists(path())) << "the older file is gone";
    // The converted layout takes the cell font from the records: Tahoma, clMaroon, 11 and italic,
    // which gives "0100". Titles are not written.
    EXPECT_EQ(read("Ini/TF_HareketF.agr"),
              section("ACIKLA", 0, "clYellow", true, 140, "Tahoma", "clMaroon", 11, "0100") +
                  section("PLAKA", 1, "clWhite", false, 95, "Tahoma", "clMaroon", 11, "0100") +
                  section("TOPLAMUCRET", 2, "$00112233", true, 65, "Tahoma", "clMaroon", 11, "0100") +
                  section("GIRISTARIHI", 3, "clWindow", true, 75, "Tahoma", "clMaroon", 11, "0100") + selfGrid(0));
}

TEST_F(GridLayout, AnOlderFileOfAnotherColumnCountIsDroppedAndTheLayoutWritten) {
    QList<TColumn> ten;
    for (int i = 0; i < 10; ++i)
        ten << col(QStringLiteral("C%1").arg(i), QStringLiteral("S%1").arg(i), 30 + i);
    grid.setColumns(ten);
    QByteArray nine;
    for (int i = 0; i < 9; ++i)
        nine += legacyRecord("X", "Y", 500, false, clRed);
    write("Ini/TF_HareketF.ini", nine);
    grid.YerlesimYukle(path());

    EXPECT_FALSE(QFile::exists(path()));
    EXPECT_EQ(grid.columns(), ten) << "the columns stay as they were";
    QByteArray expected;
    for (int i = 0; i < 10; ++i)
        expected += section(QStringLiteral("C%1").arg(i).toLatin1().constData(), i, "clWindow", true, 30 + i,
                            "MS Sans Serif", "clWindowText", 8);
    EXPECT_EQ(read("Ini/TF_HareketF.agr"), expected + selfGrid(0));
}

using testsupport::FileSizeLimit;

TEST_F(GridLayout, ASaveThatCannotWriteKeepsThePreviousFilesAndSaysSo) {
    const QByteArray previous = section("PLAKA", 0, "clRed", true, 99, "Tahoma", "clWindowText", 8) + selfGrid(0);
    write("Ini/TF_HareketF.agr", previous);
    write("Ini/TF_HareketF.ini", "older layout");
    bool thrown = false;
    {
        // The size cap makes writing the new .agr fail. The limit ends with the block, so the
        // later reads run without it.
        FileSizeLimit limit(64);
        ASSERT_TRUE(limit.ok());
        try {
            grid.YerlesimKaydet(path());
        } catch (const ini::IniFileError& e) {
            thrown = true;
            // The error names the .agr file, not the .ini path passed in.
            EXPECT_EQ(e.fileName(), dir.file("Ini/TF_HareketF.agr"));
        }
    }
    EXPECT_TRUE(thrown) << "the failure reaches the caller";
    EXPECT_EQ(read("Ini/TF_HareketF.agr"), previous);
    EXPECT_EQ(read("Ini/TF_HareketF.ini"), "older layout") << "the older layout stays until the new one is written";
    // Only the two earlier files remain, so a failed save leaves neither a partial file nor a
    // temporary one.
    EXPECT_EQ(QDir(dir.file("Ini")).entryList(QDir::Files).size(), 2) << "no temporary file is left";
}

struct ColorCase {
    const char* text;
    // nullopt means StringToColor rejects the text; written is then unused.
    std::optional<TColor> value;
    const char* written;   // how the value is written back
};

// Lets gtest print a case as its quoted text in failure messages.
void PrintTo(const ColorCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class GridLayoutColors : public ::testing::TestWithParam<ColorCase> {};

TEST_P(GridLayoutColors, ReadAndWrittenAsTheClassicNames) {
    const ColorCase& c = GetParam();
    EXPECT_EQ(StringToColor(QString::fromLatin1(c.text)), c.value);
    // Only an accepted text is written back, so rejected cases test parsing alone.
    if (c.value) {
        EXPECT_EQ(ColorToString(*c.value), QString::fromLatin1(c.written));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Names, GridLayoutColors,
    ::testing::Values(ColorCase{"clWindow", clWindow, "clWindow"}, ColorCase{"clwindowtext", clWindowText, "clWindowText"},
                      ColorCase{"clInfoBk", clInfoBk, "clInfoBk"}, ColorCase{"clMoneyGreen", clMoneyGreen, "clMoneyGreen"},
                      ColorCase{"$00FF8040", 0x00FF8040, "$00FF8040"}, ColorCase{"$00c0c0c0", clSilver, "clSilver"},
                      ColorCase{"16777215", clWhite, "clWhite"}, ColorCase{"-16777211", clWindow, "clWindow"},
                      ColorCase{"$FF000063", static_cast<TColor>(0xFF000063u), "$FF000063"},
                      ColorCase{"0x0000FF", clRed, "clRed"}, ColorCase{"mavi", std::nullopt, ""},
                      ColorCase{"", std::nullopt, ""}, ColorCase{"$1FFFFFFFF", std::nullopt, ""}), vaka::Adi());

// A style is set only where its key reads 1; any other number, a text or a
// missing key leaves it off, and a style set before loading is cleared.
TEST_F(GridLayout, AFontStyleIsSetOnlyWhereItsKeyReadsOne) {
    struct Case {
        const char* value;   // nullptr: the key is missing
        bool set;
    };
    // "$1" counts as one, and so sets the style, while 255, -1 and words do not.
    const Case cases[] = {{"1", true}, {"$1", true}, {"0", false}, {"2", false}, {"-1", false},
                          {"255", false}, {"evet", false}, {"", false}, {nullptr, false}};
    const char* keys[] = {"FONT_BOLD", "FONT_ITALIC", "FONT_UNDERLINE", "FONT_STRIKEOUT"};
    for (const Case& c : cases) {
        for (int k = 0; k < 4; ++k) {
            // Each file holds one section with INDEX and at most one style key, so each case
            // touches one style.
            QByteArray file = "[PLAKA]\r\nINDEX=0\r\n";
            if (c.value)
                file += QByteArray(keys[k]) + "=" + c.value + "\r\n";
            write("Ini/TF_HareketF.agr", file);
            TColumn before = grid.column(0);
            // All four styles are set before loading, so a style left on after loading would show
            // that the load failed to clear it.
            before.Font.Bold = before.Font.Italic = before.Font.Underline = before.Font.StrikeOut = true;
            auto cols = grid.columns();
            cols[0] = before;
            grid.setColumns(cols);
            grid.YerlesimYukle(path());
            const TGridFont& f = grid.column(0).Font;
            const bool got[] = {f.Bold, f.Italic, f.Underline, f.StrikeOut};
            for (int j = 0; j < 4; ++j)
                EXPECT_EQ(got[j], j == k && c.set)
                    << keys[k] << "=" << (c.value ? c.value : "<missing>") << ", style " << keys[j];
        }
    }
}

} // namespace
