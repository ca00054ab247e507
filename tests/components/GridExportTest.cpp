// Grid exports: the text and HTML files byte for byte (code page 1254,
// Turkish letters, tabs, line breaks and quotes inside the data), the wide
// variant, the file numbering, the progress bar and the dataset walk.
#include "components/GridExport.h"
#include "components/MVProgress.h"
#include "components/MVRXDBGrid.h"
#include "platform/db/DataSet.h"
#include "platform/text/Cp1254.h"
#include "tests/support/TempDatabase.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>

using db::FieldType;
using testsupport::TempDir;

namespace {

// Converts a UTF-8 literal to code page 1254 bytes, so that expected file contents compare byte
// for byte with what the export writes.
QByteArray cp(const char* utf8) { return text::toCp1254(QString::fromUtf8(utf8)); }

// One call the export made to open its finished file, recorded by the test opener instead of
// launching a program.
struct Opened {
    QString program;
    QStringList arguments;
};

class GridExport : public ::testing::Test {
protected:
    // The three rows cover the awkward cases for both formats: a CR LF inside the memo, double
    // quotes and a tab, HTML markup, a single space, an empty name, a zero amount and a null KOD.
    void SetUp() override {
        t.addField("PLAKA", FieldType::String, 15);
        t.addField("AD", FieldType::String, 40);
        t.addField("TUTAR", FieldType::Float);
        t.addField("NOTU", FieldType::Memo);
        t.addField("KOD", FieldType::Integer);
        // The expected files show 1234.5 as 1.234,50 and -20 as -20,00, so the exports write this
        // displayed form rather than the raw number.
        t.props("TUTAR").displayFormat = ",0.00;-,0.00";
        t.open();
        add("34 ABC 1", "Şükrü Çağlar", 1234.5, "A\r\nB", 1);
        add("06 \"X\" 2", "Tab\tiçinde", -20, "<b>&amp;</b>", 2);
        add(" ", "", 0, "Satır1\nSatır2\rSon", QVariant());
        // Leaves the cursor on the first record before each test starts.
        t.first();

        TColumn plaka;
        plaka.FieldName = "PLAKA";
        plaka.Title.Caption = "Plaka";
        // This is what gives the Plaka cells the ALIGNCENTER class in the HTML file.
        plaka.Alignment = Qt::AlignHCenter;
        TColumn ad;
        ad.FieldName = "AD";
        ad.Title.Caption = QString::fromUtf8("Adı Soyadı");
        TColumn tutar;
        tutar.FieldName = "TUTAR";
        tutar.Title.Caption = "Tutar";
        TColumn notu;
        notu.FieldName = "NOTU";
        notu.Title.Caption = "Not";
        TColumn kod;
        kod.FieldName = "KOD";
        kod.Title.Caption = "Kod";
        // A hidden column is left out of both exports entirely: four columns appear, not five.
        kod.Visible = false;
        grid.setDataSet(&t);
        grid.setColumns({plaka, ad, tutar, notu, kod});

        // The hook replaces the program launcher for the whole test. The old hook is kept in
        // before and put back in TearDown. duringOpen lets a test inspect the grid's state at the
        // moment the file would be opened.
        before = gridexport::setOpener([this](const QString& p, const QStringList& a) {
            opened.push_back({p, a});
            if (duringOpen)
                duringOpen();
        });
        // The path has no extension: the text export appends a number and .txt, and the HTML
        // export appends only .html.
        base = dir.file("TEMP/Temp");
    }
    void TearDown() override { gridexport::setOpener(before); }

    // Appends and posts one row; passing QVariant() for kod leaves KOD null.
    void add(const char* plaka, const char* ad, double tutar, const char* notu, const QVariant& kod) {
        t.append();
        t.fieldByName("PLAKA").setValue(QString::fromUtf8(plaka));
        t.fieldByName("AD").setValue(QString::fromUtf8(ad));
        t.fieldByName("TUTAR").setValue(tutar);
        t.fieldByName("NOTU").setValue(QString::fromUtf8(notu));
        t.fieldByName("KOD").setValue(kod);
        t.post();
    }

    // A missing file reads as the "<missing>" marker, so it can never match expected content, not
    // even an empty one.
    static QByteArray read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    TempDir dir;
    db::MemTable t{"Liste_Mt"};
    TMVRXDBGrid grid;
    QString base;
    std::vector<Opened> opened;
    std::function<void()> duringOpen;
    gridexport::Opener before;
};

TEST_F(GridExport, TextFileKeepsOneRecordPerLineAndItsColumns) {
    // Mode 1 opens the file with xdg-open. Number 1 is the first free one, which gives Temp1.txt.
    const QString file = grid.ExceleAktar(base, 1, QString());
    EXPECT_EQ(file, base + "1.txt");
    // Columns are separated by tabs and rows end in CR LF. A CR LF pair, a lone LF or CR, and a
    // tab inside a value each become one space. Double quotes are dropped, while the markup stays
    // literal.
    const QByteArray expected = cp("Plaka\tAdı Soyadı\tTutar\tNot\r\n"
                                   "34 ABC 1\tŞükrü Çağlar\t1.234,50\tA B\r\n"
                                   "06 X 2\tTab içinde\t-20,00\t<b>&amp;</b>\r\n"
                                   " \t\t0,00\tSatır1 Satır2 Son\r\n");
    EXPECT_EQ(read(file), expected);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].program, "xdg-open");
    EXPECT_EQ(opened[0].arguments, QStringList{file});
}

TEST_F(GridExport, HtmlFileByteForByteAndReplacedByTheNextExport) {
    const QString file = grid.HTMLyeAktar(base);
    EXPECT_EQ(file, base + ".html");
    // Unlike the text file, spaces become &nbsp, the blank and empty values become &nbsp alone,
    // and the markup is escaped. Tabs and line breaks are kept as they are. The numeric column
    // gets ALIGNRIGHT without any alignment being set.
    const QByteArray expected = cp(
        "<HTML>\r\n"
        "<STYLE TYPE=\"TEXT/CSS\"> TD {HEIGHT:12PX;FONT-FAMILY:TAHOMA;FONT-SIZE:12PX;BORDER-RIGHT:#000000 1px "
        "Solid;BORDER-BOTTOM:#000000 1px Solid}  .ALIGNRIGHT {TEXT-ALIGN : RIGHT} .ALIGNCENTER {TEXT-ALIGN:CENTER} "
        "</STYLE>\r\n"
        "<title>Rapor</title>\r\n"
        "<BODY>\r\n"
        "<TABLE BORDER= \"0\" CELLSPACING=\"0\" CELLPADDING=\"3\" style=\"BORDER-LEFT:#000000 1px "
        "Solid;BORDER-TOP:#000000 1px Solid\">\r\n"
        "<TR style=\"BACKGROUND=silver; color:black\"><TD><strong>Plaka</strong></TD><TD><strong>Adı&nbspSoyadı"
        "</strong></TD><TD><strong>Tutar</strong></TD><TD><strong>Not</strong></TD></TR>\r\n"
        "<TR><TD class=ALIGNCENTER>34&nbspABC&nbsp1</TD><TD>Şükrü&nbspÇağlar</TD><TD class=ALIGNRIGHT>1.234,50</TD>"
        "<TD>A\r\nB</TD></TR>\r\n"
        "<TR><TD class=ALIGNCENTER>06&nbspX&nbsp2</TD><TD>Tab\tiçinde</TD><TD class=ALIGNRIGHT>-20,00</TD>"
        "<TD>&lt;b&gt;&amp;amp;&lt;/b&gt;</TD></TR>\r\n"
        "<TR><TD>&nbsp</TD><TD>&nbsp</TD><TD class=ALIGNRIGHT>0,00</TD><TD>Satır1\nSatır2\rSon</TD></TR>\r\n"
        "</TABLE> </BODY> </HTML>\r\n");
    EXPECT_EQ(read(file), expected);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].arguments, QStringList{file});

    // a second export overwrites the file
    t.first();
    // Removing the first record changes the content. The missing name then proves the same .html
    // file was rewritten, because HTML output carries no number.
    t.remove();
    grid.HTMLyeAktar(base);
    EXPECT_FALSE(read(file).contains(cp("Şükrü")));
}

// With Azerice set, the file is UTF-16LE with an FF FE mark. The expectation shows '~' written as
// U+018F and '!' as U+0259.
TEST_F(GridExport, AzerbaijaniTextIsWideWithItsLetters) {
    grid.Azerice = true;
    t.first();
    t.edit();
    t.fieldByName("AD").setValue("~li!");
    t.post();
    const QByteArray bytes = read(grid.ExceleAktar(base, 1, QString()));
    ASSERT_GE(bytes.size(), 2);
    EXPECT_EQ(bytes.left(2), QByteArray("\xFF\xFE", 2));
    // Decodes the bytes after the 2-byte mark as UTF-16 code units, hence the halved size.
    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2),
                                            (bytes.size() - 2) / 2);
    EXPECT_TRUE(text.startsWith(QString::fromUtf8("Plaka\tAdı Soyadı\tTutar\tNot\r\n34 ABC 1\t\u018Fli\u0259\t")));
    EXPECT_TRUE(text.endsWith("Son\r\n"));
}

TEST_F(GridExport, AGridWithoutVisibleColumnsWritesEmptyLines) {
    QList<TColumn> cols = grid.columns();
    for (TColumn& c : cols)
        c.Visible = false;
    grid.setColumns(cols);
    // With every column hidden, the header and each of the three records still end in CR LF, which
    // gives four line ends.
    EXPECT_EQ(read(grid.ExceleAktar(base, 1, QString())), QByteArray("\r\n\r\n\r\n\r\n"));
}

TEST_F(GridExport, AFileOpenInTheSpreadsheetIsSkipped) {
    QDir().mkpath(dir.file("TEMP"));
    // A spreadsheet lock file for Temp1.txt makes the export treat that number as in use. It moves
    // on to 2 and never creates Temp1.txt.
    QFile lock(dir.file("TEMP/.~lock.Temp1.txt#"));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.close();
    EXPECT_EQ(grid.ExceleAktar(base, 1, QString()), base + "2.txt");
    EXPECT_FALSE(QFile::exists(base + "1.txt"));
}

TEST_F(GridExport, AFolderThatCannotBeWrittenEndsTheSearchWithAnError) {
    // Creating the TEMP folder fails, so the export throws. Even after the throw, controls are
    // re-enabled and afterScroll is handed back, and nothing is opened.
    QFile blocker(dir.file("TEMP"));   // a file where the folder should be
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    int scrolled = 0;
    t.afterScroll = [&](db::DataSetBase&) { ++scrolled; };
    EXPECT_THROW(grid.ExceleAktar(base, 1, QString()), gridexport::ExportError);
    EXPECT_TRUE(opened.empty());
    EXPECT_FALSE(t.controlsDisabled());
    EXPECT_TRUE(t.afterScroll != nullptr);
    EXPECT_THROW(grid.HTMLyeAktar(base), gridexport::ExportError);
}

TEST_F(GridExport, CalcModeAndAutomationMode) {
    // Mode 3 runs scalc from the given folder with -o and the file.
    const QString file = grid.ExceleAktar(base, 3, "/opt/calc/program");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].program, "/opt/calc/program/scalc");
    EXPECT_EQ(opened[0].arguments, QStringList({"-o", file}));

    QStatusBar bar;
    grid.StatusBar = &bar;
    // Mode 0 fails here. The progress bar it put on the status bar is removed on the way out, and
    // the opener is not called again.
    EXPECT_THROW(grid.ExceleAktar(base, 0, QString()), gridexport::ExportError);
    EXPECT_EQ(bar.findChild<TMVProgress*>(), nullptr) << "the progress bar is gone after the failure";
    EXPECT_EQ(opened.size(), 1u);
}

TEST_F(GridExport, WalksTheDataSetWithTheViewsAndTheScrollHandlerOff) {
    int scrolled = 0;
    t.afterScroll = [&](db::DataSetBase&) { ++scrolled; };
    ui::DataSetModel* model = grid.dataModel();
    int resets = 0;
    QObject::connect(model, &QAbstractItemModel::modelReset, [&] { ++resets; });
    // During the walk, views are disabled and afterScroll is detached. The handler then runs once,
    // the dataset stays at eof, and the model resets once.
    grid.ExceleAktar(base, 1, QString());
    EXPECT_EQ(scrolled, 1) << "the handler runs once afterwards";
    EXPECT_TRUE(t.eof());
    EXPECT_EQ(t.recNo(), 2) << "the dataset is left at its end";
    EXPECT_FALSE(t.controlsDisabled());
    EXPECT_EQ(resets, 1) << "the views catch up once";

    t.close();
    // A closed dataset exports nothing: both calls return an empty path and open no file.
    EXPECT_EQ(grid.ExceleAktar(base, 1, QString()), QString());
    EXPECT_EQ(grid.HTMLyeAktar(base), QString());
    EXPECT_EQ(opened.size(), 1u);
}

TEST_F(GridExport, ShowsTheProgressOnTheStatusBar) {
    QStatusBar bar;
    bar.resize(600, 22);
    bar.addWidget(new QLabel(QString::fromUtf8("Kayıt Sayısı")));
    bar.addWidget(new QLabel("3"));
    grid.StatusBar = &bar;
    TMVProgress* seen = nullptr;
    double position = -1, max = -1;
    QString statement;
    QRect geometry;
    // Runs while the file is being opened, which is after the walk but before the progress bar is
    // removed.
    duringOpen = [&] {
        seen = bar.findChild<TMVProgress*>();
        if (seen) {
            position = seen->Position();
            max = seen->Max();
            statement = seen->Statement();
            geometry = seen->geometry();
        }
    };
    grid.HTMLyeAktar(base);
    ASSERT_NE(seen, nullptr);
    // By the time the file is opened, the bar has reached its maximum: three records out of three.
    EXPECT_EQ(max, 3);
    EXPECT_EQ(position, 3);
    EXPECT_EQ(statement, QString::fromUtf8("HTML e Aktarılıyor... "));
    // The bar takes the status bar's remaining width from x 230, 2 pixels in from the top and
    // right.
    EXPECT_EQ(geometry, QRect(230, 2, 600 - 232, 22 - 2));
    EXPECT_EQ(bar.findChild<TMVProgress*>(), nullptr);
}

} // namespace
