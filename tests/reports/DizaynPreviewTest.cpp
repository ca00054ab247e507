// The layout runner: layouts built through the model, written to a file and
// read back, run over memory tables; graphic pages checked from their
// pixels, barcodes read back by zbarimg, text jobs and printed PDF jobs
// taken from the raw spool folder.
#include "reports/DizaynPreviewU.h"

#include "platform/db/DataSet.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SilentAbort.h"
#include "reports/StBarCode.h"
#include "reports/Yazicilar.h"
#include "tests/reports/RaporTestYardimci.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QGuiApplication>
#include <QScrollArea>
#include <QTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace rapor;
using db::FieldType;

namespace {

// Builds a QString from a UTF-8 literal; used where the test data holds letters outside ASCII,
// such as the Turkish names of the text-page list.
QString u(const char* s) { return QString::fromUtf8(s); }

// Every millimetre position below is turned into pixels as mm / 25.4 * kDpi. At 100 dpi, 17 mm is
// pixel column 67 and a 4 mm mark is about 16 pixels, so a column through a mark crosses a solid
// run of dark pixels.
constexpr double kDpi = 100; // rendering resolution of the pixel checks

// Sets VANDREL_YAZICI_KLASORU for a test and puts back what was there.
class SpoolKlasoru {
public:
    // Records whether the variable existed and what it held before overwriting it, so the
    // destructor can tell an unset variable from one set to an empty value. The path is encoded
    // with QFile::encodeName.
    explicit SpoolKlasoru(const QString& yol) : vardi_(qEnvironmentVariableIsSet(kAd)), eski_(qgetenv(kAd)) {
        qputenv(kAd, QFile::encodeName(yol));
    }
    // Runs when the test's scope ends, also after an ASSERT returns early, so one test's spool
    // folder does not reach the next. A variable that did not exist before is removed rather than
    // left set to an empty value.
    ~SpoolKlasoru() {
        if (vardi_)
            qputenv(kAd, eski_);
        else
            qunsetenv(kAd);
    }

private:
    // The environment variable these tests point at a fresh temporary folder; each test then reads
    // the printed jobs back as files from that folder.
    static constexpr const char* kAd = "VANDREL_YAZICI_KLASORU";
    // Whether the variable was set at construction; checked in place of testing eski_ for
    // emptiness.
    bool vardi_;
    // The value seen at construction, put back unchanged when vardi_ is true.
    QByteArray eski_;
};

// A page of `lengthMm` x 100 mm with 5 mm margins.
LayoutPage sayfaKur(Layout& l, double lengthMm, int columns = 1) {
    // The returned LayoutPage is used as a handle: callers change its settings and bands and then
    // run `l`, never writing the page back, so those changes must reach the layout.
    LayoutPage p = l.pages().front();
    GraphicPageSettings s;
    // The width is 100 mm for every caller. With 5 mm margins the printable width is 90 mm, and a
    // band's x = 0 lands 5 mm from the paper's edge, which is why the checks add 5 to element
    // positions.
    s.widthMm = 100;
    // With a length of 100 the printable height is 90 mm: nine 10 mm lines, or seven between a 10
    // mm header and a 10 mm footer (90 - 20 = 70).
    s.lengthMm = lengthMm;
    s.topMarginMm = s.bottomMarginMm = s.leftMarginMm = s.rightMarginMm = 5;
    // More than one column lays records side by side as on a label sheet; the label-sheet cases
    // pass 0 and 3 through here.
    s.columns = columns;
    // `s` starts from default-constructed settings, so any field not set above takes its default
    // rather than the page's previous value.
    p.setGraphicSettings(s);
    return p;
}

// A filled black square that marks where a band printed, at `xMm` from
// the band's left edge.
LayoutElement isaret(LayoutBand& b, const QString& ad, double xMm, double yMm = 2, double boyMm = 4) {
    // A Shape with the qrsRectangle ident and a black brush fills its box, giving one solid dark
    // block that koyuSerileri counts as a single run.
    LayoutElement e = b.addElement(ElementKind::Shape, ad);
    // By default the mark sits 2 mm below the band's top and is 4 mm square. In a 10 mm band it
    // spans 2 to 6 mm, the next line's mark spans 12 to 16 mm, and the 6 mm gap keeps the two runs
    // apart.
    e.setGeometryMm(QRectF(xMm, yMm, boyMm, boyMm));
    e.setIdent("Shape", "qrsRectangle");
    // Colour value 0 is the black of the mark, far below both darkness thresholds used by the
    // checks.
    e.object().set("Brush.Color", vclColorValue(0));
    return e;
}

// Vertical runs of dark pixels down the column at `xMm` of the page
// (distance from the paper's left edge).
int koyuSerileri(const QImage& img, double xMm) {
    // The millimetre column is rounded to a pixel column, and no bounds check is made. A 100 mm
    // page is about 394 pixels wide at 100 dpi, so xMm must stay below 100.
    const int x = int(std::lround(xMm / 25.4 * kDpi));
    // `seri` counts runs, and `icinde` remembers whether the previous pixel was dark. A 16-pixel
    // mark therefore counts once, and a light gap before the next mark starts a new count.
    int seri = 0;
    bool icinde = false;
    for (int y = 0; y < img.height(); ++y) {
        // A gray value below 100 counts as dark.
        const bool koyu = qGray(img.pixel(x, y)) < 100;
        // A run is counted only on its first dark pixel.
        if (koyu && !icinde)
            ++seri;
        icinde = koyu;
    }
    // Example: marks at 7–11 mm and 17–21 mm down the column give 2, and a column with no ink
    // gives 0.
    return seri;
}

// True when some pixel in the area (mm) is dark.
bool koyuVar(const QImage& img, const QRectF& mm) {
    // Pixels per millimetre, about 3.94 at 100 dpi.
    const double k = kDpi / 25.4;
    // Each coordinate is truncated, and QRect(x, y, w, h) ends at x + w - 1. So QRectF(55, 87, 4,
    // 4) covers pixels 216..230 across and 342..356 down.
    const QRect r(int(mm.left() * k), int(mm.top() * k), int(mm.width() * k), int(mm.height() * k));
    // Pixels outside the image are skipped rather than read, so an area hanging over the page edge
    // is checked only where it overlaps. The threshold here is 128, looser than koyuSerileri's
    // 100.
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (x >= 0 && y >= 0 && x < img.width() && y < img.height() && qGray(img.pixel(x, y)) < 128)
                return true;
    // An area with no pixel inside the image, or of zero size, gives false.
    return false;
}

// Fixture for the runner tests. It owns a temporary folder for layout files, one report component,
// and the memory tables that the component's data callback hands out by name.
class Rapor : public ::testing::Test {
protected:
    void SetUp() override {
        // Every layout file is written into dizin_, so an unusable temporary folder stops the test
        // before anything is written.
        ASSERT_TRUE(dizin_.isValid());
        // The component asks for data sets by name through this callback. A name with no
        // registered table leaves `ds` as the component passed it, which is how tests give a run
        // data it is not offered (BASKAFORM, YOK).
        rapor_.OnGetDataSet = [this](TMvRapor*, const QString& ad, db::DataSetBase*& ds) {
            const auto it = tablolar_.find(ad);
            if (it != tablolar_.end())
                ds = it->second;
        };
    }

    // Written to a file and read back, as every run reads its layout.
    Layout dosyadan(const Layout& l, const QString& ad = "rapor.mlf") {
        const QString yol = dizin_.filePath(ad);
        // Writing and reading back sends every test through the file format, so a property that is
        // kept in memory but not stored fails here too.
        l.write(yol);
        // Every call with the default name overwrites rapor.mlf. The returned Layout is what was
        // read at this moment, so a later write for another layout does not change it.
        return Layout::read(yol);
    }
    QString kaydet(const Layout& l, const QString& ad) {
        // Writes without reading back and returns the path, for runs through TMvRapor::Print and
        // Preview, which read the file themselves.
        const QString yol = dizin_.filePath(ad);
        l.write(yol);
        return yol;
    }

    GrafikRapor hazirla(const Layout& l) {
        // bagla has to bind the layout before grafikHazirla. An EXPECT is used because ASSERT
        // cannot sit in a function returning a value, so pages are still prepared after a failed
        // bind.
        RaporCalismasi c(&rapor_, dosyadan(l));
        EXPECT_TRUE(c.bagla());
        return c.grafikHazirla();
    }

    // A table LISTE with SIRA 1..n and the given extra string columns.
    db::MemTable& tablo(const QString& ad, int n, const std::map<QString, QStringList>& sutunlar = {}) {
        // Each table is a separate heap object, so the pointer stored in tablolar_ stays valid
        // while sahip_ grows.
        auto t = std::make_unique<db::MemTable>(ad);
        // SIRA holds 1..n, so every table has a column even when no extra ones are given.
        t->addField("SIRA", FieldType::Integer);
        for (const auto& [s, v] : sutunlar)
            t->addField(s, s == "BAS" ? FieldType::Boolean : FieldType::String, 60);
        t->open();
        for (int i = 0; i < n; ++i) {
            t->append();
            t->fieldByName("SIRA").setValue(i + 1);
            for (const auto& [s, v] : sutunlar)
                if (i < v.size() && !v[i].isNull())
                    t->fieldByName(s).setValue(s == "BAS" ? QVariant(v[i] == "1") : QVariant(v[i]));
            t->post();
        }
        db::MemTable& r = *t;
        // Registering under the name lets the SetUp callback hand this table out. Calling again
        // with the same name replaces the mapping, while the earlier table stays alive in sahip_.
        tablolar_[ad] = &r;
        sahip_.push_back(std::move(t));
        return r;
    }

    // Holds this test's layout files and is removed with the fixture.
    QTemporaryDir dizin_;
    TMvRapor rapor_;
    // Maps a name to its table for the data callback; it does not own the tables.
    std::map<QString, db::DataSetBase*> tablolar_;
    // Owns the tables made by `tablo`. Tests that build their own table keep it alive in their own
    // unique_ptr and register it by hand.
    std::vector<std::unique_ptr<db::MemTable>> sahip_;
};

// ---------------------------------------------------------------------------
// Bands and page breaks

struct SayfalamaDurumu {
    const char* ad;
    // Records in LISTE.
    int kayit;
    std::vector<int> satirlar; // detail lines on each page
};

class Sayfalama : public Rapor, public ::testing::WithParamInterface<SayfalamaDurumu> {};

TEST_P(Sayfalama, DetailLinesFillThePageBetweenHeaderAndFooter) {
    const SayfalamaDurumu& c = GetParam();
    tablo("LISTE", c.kayit);
    Layout l = Layout::newGraphic();
    LayoutPage p = sayfaKur(l, 100); // 90 mm inside the margins
    // The page's data set gives one detail line per LISTE record.
    p.setHint(HintList("DATASET=LISTE\r\n"));
    // The header and footer take 10 mm each, leaving 70 mm, so seven 10 mm lines fit on a page.
    LayoutBand ust = p.addBand(BandKind::PageHeader, 10);
    // The header and footer marks share the column 50 mm into the band, so that column shows
    // exactly two runs on every page, even a page without lines.
    isaret(ust, "UstIsaret", 50);
    LayoutBand alt = p.addBand(BandKind::PageFooter, 10);
    isaret(alt, "AltIsaret", 50);
    // A new graphic page already has a detail band; it is fetched, not added.
    LayoutBand detay = *p.band(BandKind::Detail);
    detay.setHeight(10);
    isaret(detay, "Satir", 10);
    const GrafikRapor r = hazirla(l);
    // There is one page per entry of satirlar. With 0 records there is still one page carrying
    // header and footer; with 8 records there are 7 + 1.
    ASSERT_EQ(r.sayfaSayisi(), int(c.satirlar.size()));
    for (int s = 0; s < r.sayfaSayisi(); ++s) {
        const QImage img = r.resim(s, kDpi);
        // Column 5 + 12 mm crosses the detail marks, which sit 10 to 14 mm into the band, plus the
        // margin.
        EXPECT_EQ(koyuSerileri(img, 5 + 12), c.satirlar[size_t(s)]) << "page " << s + 1;
        EXPECT_EQ(koyuSerileri(img, 5 + 52), 2) << "header and footer on page " << s + 1;
        // The page bottom is at 95 mm; minus the 10 mm footer that is 85 mm, and the mark's 2 mm
        // offset puts it at 87 mm.
        EXPECT_TRUE(koyuVar(img, QRectF(55, 87, 4, 4))) << "the footer sits at the bottom of page " << s + 1;
    }
}

// ExactlyFull shows that 7 records do not start an empty second page; ThreePages splits 20 as 7 +
// 7 + 6.
INSTANTIATE_TEST_SUITE_P(Runner, Sayfalama,
                         ::testing::Values(SayfalamaDurumu{"Empty", 0, {0}}, SayfalamaDurumu{"One", 1, {1}},
                                           SayfalamaDurumu{"ExactlyFull", 7, {7}},
                                           SayfalamaDurumu{"OneOver", 8, {7, 1}},
                                           SayfalamaDurumu{"ThreePages", 20, {7, 7, 6}}),
                         [](const auto& i) { return std::string(i.param.ad); });

TEST_F(Rapor, TitleOnTheFirstPageOnlySummaryAfterTheLastLine) {
    tablo("LISTE", 10);
    Layout l = Layout::newGraphic();
    LayoutPage p = sayfaKur(l, 100);
    p.setHint(HintList("DATASET=LISTE\r\n"));
    // The title band's mark is at x 70, pixel column 77 mm once the margin is added.
    LayoutBand baslik = p.addBand(BandKind::Title, 10);
    isaret(baslik, "Baslik", 70);
    // The summary's mark is at x 80, column 87 mm on paper.
    LayoutBand ozet = p.addBand(BandKind::Summary, 10);
    isaret(ozet, "Ozet", 80);
    LayoutBand detay = *p.band(BandKind::Detail);
    detay.setHeight(10);
    isaret(detay, "Satir", 10);
    const GrafikRapor r = hazirla(l);
    // 90 mm: title and 8 lines, then 2 lines and the summary
    ASSERT_EQ(r.sayfaSayisi(), 2);
    const QImage s1 = r.resim(0, kDpi), s2 = r.resim(1, kDpi);
    // The title prints once, on the first page only.
    EXPECT_EQ(koyuSerileri(s1, 77), 1);
    EXPECT_EQ(koyuSerileri(s2, 77), 0);
    // Page 1 holds the 10 mm title plus 8 lines of 10 mm, which fills the 90 mm.
    EXPECT_EQ(koyuSerileri(s1, 17), 8);
    EXPECT_EQ(koyuSerileri(s2, 17), 2);
    EXPECT_EQ(koyuSerileri(s1, 87), 0);
    EXPECT_EQ(koyuSerileri(s2, 87), 1);
    EXPECT_TRUE(koyuVar(s2, QRectF(85, 27, 4, 4))) << "the summary follows the last line";
}

TEST_F(Rapor, GroupBandsAroundEachValueAndSubDetailLinesAfterEachRecord) {
    // Records A, A, B make two groups.
    tablo("LISTE", 3, {{"GRUP", {"A", "A", "B"}}});
    // Both ALT records print under every LISTE record.
    tablo("ALT", 2);
    Layout l = Layout::newGraphic();
    // The tallest page, so all 13 band lines of 6 mm (78 mm) fit on one page.
    LayoutPage p = sayfaKur(l, 297);
    p.setHint(HintList("DATASET=LISTE\r\n"));
    // bands first: adding one moves the others
    p.addBand(BandKind::GroupHeader, 6);
    p.addBand(BandKind::GroupFooter, 6);
    p.addBand(BandKind::SubDetail, 6);
    LayoutBand grup = *p.band(BandKind::GroupHeader);
    LayoutBand grupSonu = *p.band(BandKind::GroupFooter);
    LayoutBand detay = *p.band(BandKind::Detail);
    LayoutBand alt = *p.band(BandKind::SubDetail);
    // The group header's expression: a new group starts when the value of GRUP changes.
    grup.setText("Expression", "GRUP");
    isaret(grup, "GrupBasi", 20, 1, 3);
    // Links the header to its footer through the footer band's name.
    grup.setIdent("FooterBand", grupSonu.name().toLatin1());
    isaret(grupSonu, "GrupSonu", 30, 1, 3);
    detay.setHeight(6);
    isaret(detay, "Satir", 10, 1, 3);
    // The sub-detail band has its own data set, and ALT is walked in full for each LISTE record.
    alt.setHint(HintList("DATASET=ALT\r\n"));
    isaret(alt, "AltSatir", 40, 1, 3);
    const GrafikRapor r = hazirla(l);
    ASSERT_EQ(r.sayfaSayisi(), 1);
    const QImage img = r.resim(0, kDpi);
    // Column 26 mm crosses the header marks, which sit 20–23 mm into the band, plus the margin.
    EXPECT_EQ(koyuSerileri(img, 5 + 21), 2) << "a header for A and one for B";
    EXPECT_EQ(koyuSerileri(img, 5 + 31), 2) << "a footer after A and one after B";
    EXPECT_EQ(koyuSerileri(img, 5 + 11), 3);
    // 3 records × 2 ALT lines = 6 runs.
    EXPECT_EQ(koyuSerileri(img, 5 + 41), 6) << "both sub-detail lines after every record";
    // order: header A, line 1 and its two sub lines, line 2 and its two, footer A, header B ...
    const double satir = 6;
    EXPECT_TRUE(koyuVar(img, QRectF(5 + 20, 5 + 0 * satir + 1, 3, 3)));
    EXPECT_TRUE(koyuVar(img, QRectF(5 + 10, 5 + 1 * satir + 1, 3, 3)));
    EXPECT_TRUE(koyuVar(img, QRectF(5 + 40, 5 + 2 * satir + 1, 3, 3)));
    EXPECT_TRUE(koyuVar(img, QRectF(5 + 30, 5 + 7 * satir + 1, 3, 3)));
    EXPECT_TRUE(koyuVar(img, QRectF(5 + 20, 5 + 8 * satir + 1, 3, 3)));
    EXPECT_TRUE(koyuVar(img, QRectF(5 + 30, 5 + 12 * satir + 1, 3, 3)));
}

TEST_F(Rapor, ANewPageCommandAndASuppressedLineOfTheRecord) {
    // The runner reads these columns for each record. In QR_SATIRIPTAL both "True" and "1"
    // suppress the line, while the empty string does not.
    tablo("LISTE", 5,
          {{"QR_KOMUT", {"", "", "NEWPAGE", "", ""}}, {"QR_SATIRIPTAL", {"", "True", "", "", "1"}}});
    Layout l = Layout::newGraphic();
    LayoutPage p = sayfaKur(l, 100);
    p.setHint(HintList("DATASET=LISTE\r\n"));
    LayoutBand detay = *p.band(BandKind::Detail);
    detay.setHeight(10);
    isaret(detay, "Satir", 10);
    const GrafikRapor r = hazirla(l);
    // line 2 and 5 are suppressed; line 3 starts page 2
    ASSERT_EQ(r.sayfaSayisi(), 2);
    EXPECT_EQ(koyuSerileri(r.resim(0, kDpi), 17), 1);
    EXPECT_EQ(koyuSerileri(r.resim(1, kDpi), 17), 2);
}

// ---------------------------------------------------------------------------
// Page options over a three-page list

TEST_F(Rapor, PrintOptionDecidesOnWhichPagesALabelPrints) {
    // 20 records of 10 mm under a 10 mm header leave 80 mm, so 8 lines a page: 8 + 8 + 4 on three
    // pages.
    tablo("LISTE", 20);
    Layout l = Layout::newGraphic();
    LayoutPage p = sayfaKur(l, 100);
    p.setHint(HintList("DATASET=LISTE\r\n"));
    LayoutBand ust = p.addBand(BandKind::PageHeader, 10);
    // option -> label at x = 5 + 15 * option
    for (int secenek = 0; secenek <= 5; ++secenek) {
        LayoutElement e = ust.addElement(ElementKind::Label, QStringLiteral("Secenek%1").arg(secenek));
        e.setCaption("MM");
        LayoutFont f;
        f.size = 16;
        e.setFont(f);
        // The label sits at x = 15 × option in the band and 5 + 15 × option on paper. Label 4
        // carries print option 7.
        e.setGeometryMm(QRectF(15 * secenek, 1, 10, 8));
        // Label 5 gets no print option at all, the case that prints on every page.
        if (secenek < 5)
            e.setHintKey(kKeyPrintOption, QString::number(secenek == 4 ? 7 : secenek));
    }
    LayoutBand detay = *p.band(BandKind::Detail);
    detay.setHeight(10);
    const GrafikRapor r = hazirla(l);
    ASSERT_EQ(r.sayfaSayisi(), 3);
    // pages 1, 2, 3 for options 0, 1, 2, 3, 7 and no option
    const std::vector<std::array<bool, 3>> beklenen = {{true, false, false}, {false, false, true},
                                                       {false, true, true},  {true, true, false},
                                                       {true, true, true},   {true, true, true}};
    // Rows of beklenen follow the labels: option 0 prints only on the first page, 1 only on the
    // last, 2 on all but the first, 3 on all but the last, and 7 and no option on every page.
    for (int s = 0; s < 3; ++s) {
        const QImage img = r.resim(s, kDpi);
        for (int secenek = 0; secenek <= 5; ++secenek)
            EXPECT_EQ(koyuVar(img, QRectF(5 + 15 * secenek, 5, 10, 10)), beklenen[size_t(secenek)][size_t(s)])
                << "option row " << secenek << " on page " << s + 1;
    }
}

TEST_F(Rapor, OnAOnePageReportTheLastPageIsTheFirst) {
    // Two records fit on one page, which is then both the first page and the last.
    tablo("LISTE", 2);
    Layout l = Layout::newGraphic();
    LayoutPage p = sayfaKur(l, 100);
    p.setHint(HintList("DATASET=LISTE\r\n"));
    LayoutBand ust = p.addBand(BandKind::PageHeader, 10);
    // As in the three-page test, option 1 prints on the last page and option 3 on every page but
    // the last, so on a single page only option 1 shows.
    for (int secenek : {1, 3}) {
        LayoutElement e = ust.addElement(ElementKind::Label, QStringLiteral("Secenek%1").arg(secenek));
        e.setCaption("MM");
        e.setGeometryMm(QRectF(15 * secenek, 1, 10, 8));
        e.setHintKey(kKeyPrintOption, QString::number(secenek));
    }
    const GrafikRapor r = hazirla(l);
    ASSERT_EQ(r.sayfaSayisi(), 1);
    const QImage img = r.resim(0, kDpi);
    EXPECT_TRUE(koyuVar(img, QRectF(5 + 15, 5, 10, 10))) << "option 1 prints on the only page";
    EXPECT_FALSE(koyuVar(img, QRectF(5 + 45, 5, 10, 10))) << "option 3 does not";
}

TEST_F(Rapor, TwoGraphicPagesPrintOneAfterTheOtherWithPageNumbersRunningOn) {
    tablo("LISTE", 12);
    Layout l = Layout::newGraphic();
    // A second layout page is run after the first has printed all its records.
    l.addPage();
    // Each page gets 100 × 100 mm with 5 mm margins. The loop variable is a handle, so setting it
    // changes the layout.
    for (LayoutPage p : l.pages()) {
        GraphicPageSettings s;
        s.widthMm = 100;
        s.lengthMm = 100;
        s.topMarginMm = s.bottomMarginMm = s.leftMarginMm = s.rightMarginMm = 5;
        p.setGraphicSettings(s);
    }
    // Only the first page gets a data set. The second has none, and its detail band prints once.
    LayoutPage liste = l.pages()[0];
    liste.setHint(HintList("DATASET=LISTE\r\n"));
    LayoutBand d1 = *liste.band(BandKind::Detail);
    d1.setHeight(10);
    // Nine 10 mm lines fit a page, so the 12 records print as 9 + 3.
    isaret(d1, "Satir", 10);
    LayoutBand d2 = *l.pages()[1].band(BandKind::Detail);
    d2.setHeight(10);
    isaret(d2, "Son", 30);
    LayoutElement son = d2.addElement(ElementKind::Label, "SonSayfada");
    son.setCaption("MM");
    son.setGeometryMm(QRectF(50, 1, 10, 8));
    // Option 1 prints only on the last page of the whole run, which is the third page.
    son.setHintKey(kKeyPrintOption, "1");
    // A system-data element that prints the page number, placed 70 mm into the band.
    LayoutElement no = d2.addElement(ElementKind::SysData, "SayfaNo");
    no.setIdent("Data", "qrsPageNumber");
    no.setGeometryMm(QRectF(70, 1, 10, 8));
    const GrafikRapor r = hazirla(l);
    ASSERT_EQ(r.sayfaSayisi(), 3) << "nine and three lines, then the second page";
    EXPECT_EQ(koyuSerileri(r.resim(0, kDpi), 17), 9);
    EXPECT_EQ(koyuSerileri(r.resim(1, kDpi), 17), 3);
    // Page 2 does not carry the second layout page's mark: that layout page starts a printed page
    // of its own.
    EXPECT_EQ(koyuSerileri(r.resim(1, kDpi), 37), 0);
    const QImage ucuncu = r.resim(2, kDpi);
    EXPECT_EQ(koyuSerileri(ucuncu, 37), 1);
    EXPECT_TRUE(koyuVar(ucuncu, QRectF(55, 5, 10, 10))) << "the last page of all is the last page";
    // the page number is 3: the same pixels as a label "3"
    Layout ornek = Layout::newGraphic();
    // A reference layout with a plain label "3" at the same place, so the number is checked by
    // comparing pixels instead of reading text back.
    LayoutPage op = sayfaKur(ornek, 100);
    LayoutElement uc = op.band(BandKind::Detail)->addElement(ElementKind::Label, "Uc");
    uc.setCaption("3");
    uc.setGeometryMm(QRectF(70, 1, 10, 8));
    // The square from 75 to 90 mm across and 0 to 15 mm down covers the page-number box at 75..85
    // mm on paper, with room around it.
    const QRect alan(int(75 / 25.4 * kDpi), 0, int(15 / 25.4 * kDpi), int(15 / 25.4 * kDpi));
    // Only that area is compared, so the other marks on the third page do not matter.
    EXPECT_TRUE(ucuncu.copy(alan) == hazirla(ornek).resim(0, kDpi).copy(alan));
}

// ---------------------------------------------------------------------------
// Data-field Tag rules

struct EtiketDurumu {
    const char* ad;
    // The Tag set on the data field: 0 prints the whole text, a positive value picks a character,
    // and a negative value picks a record (see the cases below).
    qint64 tag;
    // Records in LISTE.
    int kayit;
    const char* beklenen; // the text printed on the first line
};

class VeriAlaniEtiketi : public Rapor, public ::testing::WithParamInterface<EtiketDurumu> {};

// The data field prints exactly what a plain label with the expected
// caption prints at the same place.
TEST_P(VeriAlaniEtiketi, TagSelectsACharacterOrARecord) {
    const EtiketDurumu& c = GetParam();
    // Names beyond the record count stay unused: with 2 records only ALFA and BETA exist.
    tablo("LISTE", c.kayit, {{"AD", {"ALFA", "BETA", "GAMMA", "DELTA"}}});
    // Builds the same layout twice: once with the bound data field under test, once with a plain
    // label showing the expected text at the same geometry.
    auto yerlesim = [&](bool veriAlani) {
        Layout l = Layout::newGraphic();
        LayoutPage p = sayfaKur(l, 100);
        p.setHint(HintList("DATASET=LISTE\r\n"));
        LayoutBand detay = *p.band(BandKind::Detail);
        detay.setHeight(10);
        LayoutElement e = detay.addElement(veriAlani ? ElementKind::DBText : ElementKind::Label, "Alan");
        e.setGeometryMm(QRectF(10, 1, 40, 8));
        if (veriAlani) {
            e.setHintKey(kKeyDataSet, "LISTE");
            e.setHintKey(kKeyDataField, "AD");
            e.setTag(c.tag);
        } else {
            e.setCaption(u(c.beklenen));
        }
        return l;
    };
    const GrafikRapor veri = hazirla(yerlesim(true));
    // Each run reads its own file before the next call to dosyadan overwrites rapor.mlf.
    const GrafikRapor ornek = hazirla(yerlesim(false));
    ASSERT_GE(veri.sayfaSayisi(), 1);
    // Only the top 15 mm across the full width is compared: the margin and the first 10 mm line,
    // where the field prints.
    const QImage a = veri.resim(0, kDpi).copy(0, 0, int(100 / 25.4 * kDpi), int(15 / 25.4 * kDpi));
    const QImage b = ornek.resim(0, kDpi).copy(0, 0, int(100 / 25.4 * kDpi), int(15 / 25.4 * kDpi));
    EXPECT_TRUE(a == b) << "the first line does not print \"" << c.beklenen << "\"";
    // The ink check in the field's area, 15..60 mm across and 5..14 mm down, stops the comparison
    // from passing when both pages lack the text: no ink is allowed when nothing is expected, and
    // some ink otherwise.
    if (std::string(c.beklenen).empty())
        EXPECT_FALSE(koyuVar(veri.resim(0, kDpi), QRectF(15, 5, 45, 9)));
    else
        EXPECT_TRUE(koyuVar(veri.resim(0, kDpi), QRectF(15, 5, 45, 9)));
}

// Tag 2 picks L, the second character of ALFA, and tag 9 lies past its four characters and prints
// nothing. Tag -3 picks the third record, GAMMA, on the first line; with only 2 records there is
// no third one and nothing prints.
INSTANTIATE_TEST_SUITE_P(Runner, VeriAlaniEtiketi,
                         ::testing::Values(EtiketDurumu{"WholeText", 0, 3, "ALFA"},
                                           EtiketDurumu{"SecondCharacter", 2, 3, "L"},
                                           EtiketDurumu{"CharacterBeyondTheText", 9, 3, ""},
                                           EtiketDurumu{"ThirdRecord", -3, 4, "GAMMA"},
                                           EtiketDurumu{"FirstRecord", -1, 4, "ALFA"},
                                           EtiketDurumu{"RecordBeyondTheDataset", -3, 2, ""}),
                         [](const auto& i) { return std::string(i.param.ad); });

TEST_F(Rapor, ARecordTagLeavesTheDatasetWhereItWas) {
    // The table is kept so its state can be checked after the run.
    db::MemTable& t = tablo("LISTE", 4, {{"AD", {"ALFA", "BETA", "GAMMA", "DELTA"}}});
    Layout l = Layout::newGraphic();
    LayoutPage p = sayfaKur(l, 100);
    p.setHint(HintList("DATASET=LISTE\r\n"));
    LayoutBand detay = *p.band(BandKind::Detail);
    detay.setHeight(10);
    // A mark at x 60 on every line counts that all four records still print.
    isaret(detay, "Satir", 60);
    LayoutElement e = detay.addElement(ElementKind::DBText, "Alan");
    e.setHintKey(kKeyDataSet, "LISTE");
    e.setHintKey(kKeyDataField, "AD");
    // -2 makes every line print the second record's AD. The checks below show that reading that
    // record neither skips lines of the walk nor leaves the table's controls disabled.
    e.setTag(-2);
    const GrafikRapor r = hazirla(l);
    // Column 67 mm is the mark at 60 + 2 mm plus the 5 mm margin.
    EXPECT_EQ(koyuSerileri(r.resim(0, kDpi), 67), 4) << "every record still prints its line";
    EXPECT_FALSE(t.controlsDisabled());
}

// ---------------------------------------------------------------------------
// Detail-line styling

struct EkDurumu {
    const char* ad;
    // The QR_EK value of each record: KEY=VALUE items, each closed by '|'.
    QStringList ek;
    std::vector<QRgb> zemin; // background of each line
};

class SatirEki : public Rapor, public ::testing::WithParamInterface<EkDurumu> {};

TEST_P(SatirEki, ColourItemsOfTheRecordColourTheLine) {
    const EkDurumu& c = GetParam();
    // One record per entry of `ek`.
    tablo("LISTE", int(c.ek.size()), {{"QR_EK", c.ek}});
    Layout l = Layout::newGraphic();
    LayoutPage p = sayfaKur(l, 100);
    p.setHint(HintList("DATASET=LISTE\r\n"));
    LayoutBand detay = *p.band(BandKind::Detail);
    // The band has no elements, so only a band colour taken from the items can change the sampled
    // pixels.
    detay.setHeight(10);
    const QImage img = hazirla(l).resim(0, kDpi);
    for (size_t i = 0; i < c.zemin.size(); ++i) {
        const int y = int((5 + 10 * i + 5) / 25.4 * kDpi);
        // Compares RGB only, masking off the alpha byte that pixel() returns.
        EXPECT_EQ(img.pixel(int(50 / 25.4 * kDpi), y) & 0xFFFFFF, c.zemin[i] & 0xFFFFFF) << "line " << i + 1;
    }
}

// QRgb values in 0xRRGGBB order.
constexpr QRgb kBeyaz = 0xFFFFFF, kKirmizi = 0xFF0000, kMavi = 0x0000FF;

// An empty record keeps the colour of the record before it. $FF0000 gives blue, so a $ value is
// read with its bytes in the order opposite to QRgb. A record whose items are all bad stays white,
// and in the last record the bad FONT.SIZE is skipped while COLOR=clBlue still applies.
INSTANTIATE_TEST_SUITE_P(
    Runner, SatirEki,
    ::testing::Values(EkDurumu{"ItemWithoutItsBarChangesNothing", {"COLOR=clRed"}, {kBeyaz}},
                      EkDurumu{"ClosedItemColours", {"COLOR=clRed|"}, {kKirmizi}},
                      EkDurumu{"AnEmptyRecordKeepsTheColour", {"COLOR=clRed|", "", "COLOR=$FF0000|"},
                               {kKirmizi, kKirmizi, kMavi}},
                      EkDurumu{"ABadItemIsSkippedTheRestApplies",
                               {"COLOR=nocolour|FONT.SIZE=abc|", "FONT.SIZE=x|COLOR=clBlue|"}, {kBeyaz, kMavi}}),
    [](const auto& i) { return std::string(i.param.ad); });

// ---------------------------------------------------------------------------
// Invoice paging

struct FaturaDurumu {
    const char* ad;
    // Extra page-hint lines appended after the data-set line.
    const char* hint;
    int kayit;
    // Detail lines on each page.
    std::vector<int> satirlar;
};

class FaturaSayfalama : public Rapor, public ::testing::WithParamInterface<FaturaDurumu> {};

TEST_P(FaturaSayfalama, AFixedNumberOfItemLinesOnEachPage) {
    const FaturaDurumu& c = GetParam();
    tablo("LISTE", c.kayit);
    Layout l = Layout::newGraphic();
    // A tall page, so breaks come from HAREKETSAYISI and never from the paper.
    LayoutPage p = sayfaKur(l, 297);
    p.setHint(HintList(QStringLiteral("DATASET=LISTE\r\n") + u(c.hint)));
    LayoutBand detay = *p.band(BandKind::Detail);
    // 3 mm lines with 2 mm marks at the band's top; 25 lines take 75 mm, well inside the page.
    detay.setHeight(3);
    isaret(detay, "Satir", 10, 0, 2);
    const GrafikRapor r = hazirla(l);
    ASSERT_EQ(r.sayfaSayisi(), int(c.satirlar.size()));
    // Column 16 mm crosses the marks, which sit 10–12 mm into the band, plus the margin.
    for (int s = 0; s < r.sayfaSayisi(); ++s)
        EXPECT_EQ(koyuSerileri(r.resim(s, kDpi), 16), c.satirlar[size_t(s)]) << "page " << s + 1;
}

// HAREKETSAYISI is the number of item lines per page; 0, negative and non-numeric values count as
// 10. Without that key, HAREKETALANIYUKSEKLIK alone causes no fixed break, so 12 lines land on one
// page.
INSTANTIATE_TEST_SUITE_P(
    Runner, FaturaSayfalama,
    ::testing::Values(FaturaDurumu{"BreaksAfterTenAndTwentyNotAfter25", "HAREKETSAYISI=10\r\n", 25, {10, 10, 5}},
                      FaturaDurumu{"NoEmptyPageAfterAFullLastPage", "HAREKETSAYISI=10\r\n", 20, {10, 10}},
                      FaturaDurumu{"ZeroLinesMeansTen", "HAREKETSAYISI=0\r\n", 12, {10, 2}},
                      FaturaDurumu{"NegativeLinesMeansTen", "HAREKETSAYISI=-4\r\n", 12, {10, 2}},
                      FaturaDurumu{"NotANumberMeansTen", "HAREKETSAYISI=abc\r\n", 11, {10, 1}},
                      FaturaDurumu{"FourLinesAPage", "HAREKETSAYISI=4\r\nHAREKETALANIYUKSEKLIK=40\r\n", 9, {4, 4, 1}},
                      FaturaDurumu{"NoInvoiceKeyNoFixedBreak", "HAREKETALANIYUKSEKLIK=40\r\n", 12, {12}}),
    [](const auto& i) { return std::string(i.param.ad); });

TEST_F(Rapor, InvoiceLinesTakeTheLineAreaShare) {
    tablo("LISTE", 3);
    Layout l = Layout::newGraphic();
    LayoutPage p = sayfaKur(l, 297);
    // 60 mm for 4 lines: a line every 15 mm, whatever the band's own height
    p.setHint(HintList("DATASET=LISTE\r\nHAREKETSAYISI=4\r\nHAREKETALANIYUKSEKLIK=60\r\n"));
    LayoutBand detay = *p.band(BandKind::Detail);
    // A 5 mm band, whose own height the 15 mm share overrides.
    detay.setHeight(5);
    isaret(detay, "Satir", 10, 0, 2);
    const QImage img = hazirla(l).resim(0, kDpi);
    for (int i = 0; i < 3; ++i) {
        // Line i's mark starts at 5 + 15i mm: 5, 20 and 35 mm.
        EXPECT_TRUE(koyuVar(img, QRectF(15, 5 + 15 * i, 4, 2))) << "line " << i + 1;
        // Nothing lies 5 to 13 mm below each line's top, so the next line is not placed at the
        // band's 5 mm height.
        EXPECT_FALSE(koyuVar(img, QRectF(15, 5 + 15 * i + 5, 4, 8))) << "gap after line " << i + 1;
    }
}

// ---------------------------------------------------------------------------
// Label sheets

struct EtiketSayfasiDurumu {
    const char* ad;
    // Columns of the sheet; 0 is treated as one.
    int kolon;
    const char* olay;   // stored BeforePrint of the detail band
    QStringList bas;    // BAS of each record
    std::vector<std::vector<bool>> dolu; // per printed line, per column: printed
};

class EtiketSayfasi : public Rapor, public ::testing::WithParamInterface<EtiketSayfasiDurumu> {};

TEST_P(EtiketSayfasi, RecordsSideBySideOnePerColumn) {
    const EtiketSayfasiDurumu& c = GetParam();
    tablo("LISTE", int(c.bas.size()), {{"BAS", c.bas}});
    Layout l = Layout::newGraphic();
    // A tall page with c.kolon columns.
    LayoutPage p = sayfaKur(l, 297, c.kolon);
    p.setHint(HintList("DATASET=LISTE\r\n"));
    LayoutBand detay = *p.band(BandKind::Detail);
    detay.setHeight(10);
    // Only the exact name MQrEtiketDetayBeforePrint turns the label-sheet handling on; the same
    // name with an extra character is ignored.
    detay.setEventName("BeforePrint", u(c.olay));
    // Three marks at x 5, 35 and 65 mm in the band.
    for (int k = 0; k < 3; ++k) {
        LayoutElement e = isaret(detay, QStringLiteral("Kolon%1").arg(k), 5 + 30 * k);
        // HelpContext 0, 1 or 2 gives the sheet column the mark belongs to.
        e.setHelpContext(k);
    }
    const QImage img = hazirla(l).resim(0, kDpi);
    for (int k = 0; k < 3; ++k) {
        int beklenen = 0;
        // The expected run count for a column is the number of printed lines in which that column
        // is filled.
        for (const auto& satir : c.dolu)
            beklenen += satir[size_t(k)] ? 1 : 0;
        // The column's centre is the 5 mm margin plus the mark's x (5 + 30k) plus half its 4 mm
        // width.
        EXPECT_EQ(koyuSerileri(img, 5 + 5 + 30 * k + 2), beklenen) << "column " << k;
        for (size_t s = 0; s < c.dolu.size(); ++s)
            EXPECT_EQ(koyuVar(img, QRectF(5 + 5 + 30 * k, 5 + 10 * s + 2, 4, 4)), bool(c.dolu[s][size_t(k)]))
                << "line " << s + 1 << " column " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Runner, EtiketSayfasi,
    ::testing::Values(
        EtiketSayfasiDurumu{"FiveRecordsOnThreeColumns", 3, "MQrEtiketDetayBeforePrint", {"0", "0", "0", "0", "0"},
                            {{true, true, true}, {true, true, false}}},
        EtiketSayfasiDurumu{"BasSwitchesOffAndTheNextRecordOn", 3, "MQrEtiketDetayBeforePrint",
                            {"1", "0", "1", "0", "0", "1"}, {{false, true, false}, {true, true, false}}},
        // elements of no column of the sheet print on every line
        EtiketSayfasiDurumu{"NoColumnsMeansOne", 0, "MQrEtiketDetayBeforePrint", {"0", "1", "0"},
                            {{true, true, true}, {false, true, true}, {true, true, true}}},
        EtiketSayfasiDurumu{"AnyOtherEventNameIsIgnored", 3, "MQrEtiketDetayBeforePrintX", {"0", "0"},
                            {{true, true, true}, {true, true, true}}}),
    [](const auto& i) { return std::string(i.param.ad); });

// ---------------------------------------------------------------------------
// Barcodes


TEST_F(Rapor, DataBarcodesPrintTheFieldOfEachRecordAndAnUnencodableOneIsLeftOut) {
    // The middle value is the one the test expects to be left out as unencodable.
    tablo("LISTE", 3, {{"KOD", {"ARAC-0042", u("kötü"), "GIRIS 77"}}});
    Layout l = Layout::newGraphic();
    LayoutPage p = sayfaKur(l, 297);
    p.setHint(HintList("DATASET=LISTE\r\n"));
    LayoutBand detay = *p.band(BandKind::Detail);
    // 30 mm lines keep each 20 mm symbol in its own strip.
    detay.setHeight(30);
    isaret(detay, "Satir", 80);
    LayoutElement b = detay.addElement(ElementKind::DBBarCode, "Barkod");
    b.setGeometryMm(QRectF(5, 2, 70, 20));
    b.setIdent("BarcodeType", "bcCode128");
    b.setExtended("BarWidth", 15);
    b.setHintKey(kKeyDataSet, "LISTE");
    b.setHintKey(kKeyDataField, "KOD");
    const GrafikRapor r = hazirla(l);
    ASSERT_EQ(r.sayfaSayisi(), 1);
    // Rendered at 300 dpi for the barcode reader; the mark count below uses a separate 100 dpi
    // render.
    const QImage img = r.resim(0, 300);
    // The mark at 80 + 2 mm plus the margin is at 87 mm, and all three lines print it.
    EXPECT_EQ(koyuSerileri(r.resim(0, kDpi), 87), 3) << "the line of the bad code prints too";
    // each line's symbol on its own
    QStringList okunan;
    for (int s = 0; s < 3; ++s)
        okunan += raportest::barkodlariOku(img.copy(0, int((5 + 30 * s) / 25.4 * 300), img.width(), int(30 / 25.4 * 300)));
    // The unencodable value yields no symbol, which leaves two readings, each prefixed with its
    // symbology.
    EXPECT_EQ(okunan, (QStringList{"CODE-128:ARAC-0042", "CODE-128:GIRIS 77"}));
}

// ---------------------------------------------------------------------------
// Text pages

struct MetinDurumu {
    const char* ad;
    // Page width in columns, handed to metinListesi.
    int kolon;
    int kopya;
    // The expected job for one copy.
    QByteArray bayt;
};

class MetinSayfasi : public Rapor, public ::testing::WithParamInterface<MetinDurumu> {};

TEST_P(MetinSayfasi, TheRawJobHasItsControlCodesAndPlainLetters) {
    const MetinDurumu& c = GetParam();
    // Fixes the printer list for the test; the printer that was current before the run is checked
    // again at the end.
    raportest::SabitYazicilar yazicilar;
    QTemporaryDir spool;
    // Jobs land in this empty folder, so after the run its file list is exactly the jobs printed.
    SpoolKlasoru klasor(spool.path());
    tablo("LISTE", 4, {{"AD", {u("Ağaç"), u("Işık İnce"), u("Öğün"), u("Çiçek Şükrü")}}});
    const Layout l = raportest::metinListesi(c.kolon);

    // Printer index 1 is chosen for the run, and its job file name starts with Etiket-.
    rapor_.OnGetPrinterIndex = [](TMvRapor*, int& i) { i = 1; };
    // Two copies must give the one-copy bytes twice within the same job.
    rapor_.OnGetPrinterCopies = [&](TMvRapor*, int& k) { k = c.kopya; };
    rapor_.setCalistirici(std::make_shared<TDizaynPreviewF>());
    rapor_.Print(kaydet(l, "metin.mlf"));

    const QStringList isler = QDir(spool.path()).entryList(QDir::Files);
    // Exactly one file: the copies go into one job, not one file each.
    ASSERT_EQ(isler.size(), 1) << isler.join(' ').toStdString();
    EXPECT_TRUE(isler[0].startsWith("Etiket-")) << isler[0].toStdString();
    QByteArray beklenen;
    for (int k = 0; k < c.kopya; ++k)
        beklenen += c.bayt;
    // Compared as hex with spaces, so a mismatch shows which byte differs.
    EXPECT_EQ(raportest::okuBayt(spool.filePath(isler[0])).toHex(' '), beklenen.toHex(' '));
    EXPECT_EQ(Yazicilar::gecerliAd(), "Kasa") << "the printer of the run was given back";
}

// WideIsCondensed: 160 columns give the condensed variant of the same two pages.
INSTANTIATE_TEST_SUITE_P(
    Runner, MetinSayfasi,
    ::testing::Values(MetinDurumu{"TwoPages", 40, 1, raportest::kMetinIkiSayfa},
                      MetinDurumu{"TwoCopies", 40, 2, raportest::kMetinIkiSayfa},
                      MetinDurumu{"WideIsCondensed", 160, 1, raportest::kMetinIkiSayfaSikisik}),
    [](const auto& i) { return std::string(i.param.ad); });

TEST_F(Rapor, ATimeFieldOfATextPagePrintsWithSeconds) {
    // A table of its own, because `tablo` makes only integer, string and Boolean columns.
    auto t = std::make_unique<db::MemTable>("LISTE");
    t->addField("GIRISSAATI", FieldType::Time);
    t->addField("TARIH", FieldType::Date);
    t->open();
    t->append();
    t->fieldByName("GIRISSAATI").setValue(QTime(9, 5, 7));
    t->fieldByName("TARIH").setValue(QDate(2024, 3, 1));
    t->post();
    // Registered by hand; `t` stays alive until the test returns, after the run.
    tablolar_["LISTE"] = t.get();
    Layout l = Layout::newText();
    LayoutPage p = l.pages().front();
    p.setHint(HintList("DATASET=LISTE\r\n"));
    LayoutBand detay = *p.band(BandKind::Detail);
    // Text pages are measured in characters and lines; the band is one line high.
    detay.setHeight(1);
    // The time goes at column 0 and the date at column 10, each 10 characters wide.
    for (const auto& [ad, sol] : std::vector<std::pair<QString, int>>{{"GIRISSAATI", 0}, {"TARIH", 10}}) {
        LayoutElement e = detay.addElement(ElementKind::TextLabel, ad);
        e.setBounds(QRect(sol, 0, 10, 1));
        e.setHintKey(kKeyDataSet, "LISTE");
        e.setHintKey(kKeyDataField, ad);
    }
    RaporCalismasi c(&rapor_, dosyadan(l));
    ASSERT_TRUE(c.bagla());
    const MetinRapor m = c.metinHazirla();
    // The time prints as 09:05:07, eight characters padded to its 10 columns, followed by the
    // date, then CR LF.
    EXPECT_TRUE(m.bayt.contains("09:05:07  01.03.2024\r\n")) << m.bayt.toStdString();
}

// Page sizes outside what a printer can print are refused with a message
// before anything is drawn (a few bytes of layout must not ask for a
// picture of many gigabytes); sizes a printer takes run.
TEST_F(Rapor, PagesNoPrinterCanPrintAreRefusedWithAMessage) {
    tablo("LISTE", 2);
    struct Durum {
        const char* ad;
        double genislik, uzunluk;
        bool yazilir;
    };
    // Sizes are in millimetres, so a kilometre is 1e6. 3e12 mm is more pixels than an int holds
    // even at one pixel per millimetre. Zero, negative and NaN widths are refused too.
    const Durum durumlar[] = {
        {"A4", 210, 297, true},
        {"a long roll", 80, 2000, true},
        {"a page of a kilometre", 1e6, 297, false},
        {"beyond any int", 3e12, 3e12, false},
        {"no width", 0, 297, false},
        {"negative", -210, 297, false},
        {"not a number", std::nan(""), 297, false},
    };
    for (const Durum& d : durumlar) {
        SCOPED_TRACE(d.ad);
        Layout l = Layout::newGraphic();
        LayoutPage p = l.pages().front();
        GraphicPageSettings g;
        g.widthMm = d.genislik;
        g.lengthMm = d.uzunluk;
        // Only width and length are set; every other field keeps its default.
        p.setGraphicSettings(g);
        p.setHint(HintList("DATASET=LISTE\r\n"));
        RaporCalismasi c(&rapor_, dosyadan(l));
        // Binding succeeds for every size; any refusal comes from grafikHazirla.
        ASSERT_TRUE(c.bagla());
        if (d.yazilir) {
            EXPECT_NO_THROW(c.grafikHazirla());
            continue;
        }
        try {
            c.grafikHazirla();
            ADD_FAILURE() << "no refusal";
        } catch (const std::runtime_error& e) {
            // The refusal is a std::runtime_error whose message begins with the text the user is
            // shown.
            EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QStringLiteral("Sayfa boyutu yazdırılamaz"))) << e.what();
        }
    }
    // A text page of a million columns.
    Layout t = Layout::newText();
    LayoutPage tp = t.pages().front();
    TextPageSettings ts;
    // A million columns per line.
    ts.columns = 1000000;
    tp.setTextSettings(ts);
    tp.setHint(HintList("DATASET=LISTE\r\n"));
    RaporCalismasi c(&rapor_, dosyadan(t));
    ASSERT_TRUE(c.bagla());
    // Text pages are refused the same way, by an exception from metinHazirla.
    EXPECT_THROW(c.metinHazirla(), std::runtime_error);
}

// Sizes stored one property each (Page.Width, Page.Length, the margins;
// Size.Left, Size.Top, Size.Width, Size.Height) are read as millimetres.
TEST_F(Rapor, SizesStoredAsSeparatePropertiesAreRead) {
    Layout l = Layout::newGraphic();
    LayoutPage p = l.pages().front();
    StreamObject& o = p.object();
    // With the combined Page.Values removed, graphicSettings has to take each size from its own
    // property.
    o.remove("Page.Values");
    o.set("Page.Width", StreamValue::fromExtended(100.0));
    o.set("Page.Length", StreamValue::fromExtended(150.0));
    o.set("Page.LeftMargin", StreamValue::fromExtended(7.0));
    o.set("Page.TopMargin", StreamValue::fromExtended(8.0));
    o.set("Page.RightMargin", StreamValue::fromExtended(9.0));
    o.set("Page.BottomMargin", StreamValue::fromExtended(11.0));
    const GraphicPageSettings g = p.graphicSettings();
    EXPECT_DOUBLE_EQ(g.widthMm, 100.0);
    EXPECT_DOUBLE_EQ(g.lengthMm, 150.0);
    EXPECT_DOUBLE_EQ(g.leftMarginMm, 7.0);
    EXPECT_DOUBLE_EQ(g.topMarginMm, 8.0);
    EXPECT_DOUBLE_EQ(g.rightMarginMm, 9.0);
    EXPECT_DOUBLE_EQ(g.bottomMarginMm, 11.0);

    LayoutBand detay = *p.band(BandKind::Detail);
    // The same for a band's height.
    detay.object().remove("Size.Values");
    detay.object().set("Size.Height", StreamValue::fromExtended(12.5));
    EXPECT_DOUBLE_EQ(detay.height(), 12.5);
    LayoutElement e = detay.addElement(ElementKind::Label, "Etiket");
    // And for an element's box.
    e.object().remove("Size.Values");
    e.object().set("Size.Left", StreamValue::fromExtended(10.0));
    e.object().set("Size.Top", StreamValue::fromExtended(2.0));
    e.object().set("Size.Width", StreamValue::fromExtended(30.0));
    e.object().set("Size.Height", StreamValue::fromExtended(5.0));
    EXPECT_EQ(e.geometryMm(), QRectF(10.0, 2.0, 30.0, 5.0));
}

// A name holding ESC @ (printer reset) and a form feed prints as its
// letters only: the job is byte for byte the job of the same name without
// them, so its one reset is the job's own at its start.
TEST_F(Rapor, ControlBytesInFieldValuesDoNotReachATextPage) {
    // Builds a one-record text layout holding the given name and returns the job bytes. The table
    // is unregistered before it is destroyed at the end of the lambda, so the map never holds a
    // dangling pointer and the next call registers a fresh LISTE.
    auto is = [this](const QString& ad) {
        auto t = std::make_unique<db::MemTable>("LISTE");
        t->addField("ADI", FieldType::String, 40);
        t->open();
        t->append();
        t->fieldByName("ADI").setValue(ad);
        t->post();
        tablolar_["LISTE"] = t.get();
        Layout l = Layout::newText();
        LayoutPage p = l.pages().front();
        p.setHint(HintList("DATASET=LISTE\r\n"));
        LayoutBand detay = *p.band(BandKind::Detail);
        detay.setHeight(1);
        LayoutElement e = detay.addElement(ElementKind::TextLabel, "ADI");
        e.setBounds(QRect(0, 0, 20, 1));
        e.setHintKey(kKeyDataSet, "LISTE");
        e.setHintKey(kKeyDataField, "ADI");
        RaporCalismasi c(&rapor_, dosyadan(l));
        EXPECT_TRUE(c.bagla());
        const QByteArray bayt = c.metinHazirla().bayt;
        tablolar_.erase("LISTE");
        return bayt;
    };
    // Escape, form feed, bell, delete and shift-out bytes are mixed into the name.
    const QByteArray kirli = is(QStringLiteral("Ay\x1B@\x0C\x07se\x7F\x0E"));
    // Only control bytes go; '@' is a plain letter and stays, leaving "Ay@se".
    EXPECT_TRUE(kirli.contains("Ay@se")) << kirli.toStdString();
    EXPECT_EQ(kirli.toHex().toStdString(), is(QStringLiteral("Ay@se")).toHex().toStdString());
    // The job still starts with ESC @, and the next check shows it is the only one.
    EXPECT_TRUE(kirli.startsWith("\x1B@"));
    EXPECT_EQ(kirli.count("\x1B@"), 1);
}

// ---------------------------------------------------------------------------
// Runs through the component

TEST_F(Rapor, GraphicPagesPrintAsOneJobWithEveryCopy) {
    raportest::SabitYazicilar yazicilar;
    QTemporaryDir spool;
    SpoolKlasoru klasor(spool.path());
    // 10 records at nine a page make two pages.
    tablo("LISTE", 10);
    Layout l = Layout::newGraphic();
    LayoutPage p = sayfaKur(l, 100);
    p.setHint(HintList("DATASET=LISTE\r\n"));
    LayoutBand detay = *p.band(BandKind::Detail);
    detay.setHeight(10);
    isaret(detay, "Satir", 10);
    // Printer index 2 for this run; the job file name shows which printer took it.
    rapor_.OnGetPrinterIndex = [](TMvRapor*, int& i) { i = 2; };
    rapor_.OnGetPrinterCopies = [](TMvRapor*, int& k) { k = 3; };
    QString calisirkenYazici;
    // Records which printer is current during the run, to compare with the one current afterwards.
    rapor_.OnBeforeReportPrint = [&](TMvRapor*, StreamObject*) { calisirkenYazici = Yazicilar::gecerliAd(); };
    rapor_.setCalistirici(std::make_shared<TDizaynPreviewF>());
    rapor_.Print(kaydet(l, "liste.mlf"));
    EXPECT_EQ(calisirkenYazici, "Ofis PDF");
    EXPECT_EQ(Yazicilar::gecerliAd(), "Kasa");
    const QStringList isler = QDir(spool.path()).entryList(QDir::Files);
    ASSERT_EQ(isler.size(), 1);
    // The printer name's space becomes '_' in the job file name.
    EXPECT_TRUE(isler[0].startsWith("Ofis_PDF-")) << isler[0].toStdString();
    const QByteArray pdf = raportest::okuBayt(spool.filePath(isler[0]));
    ASSERT_TRUE(pdf.startsWith("%PDF"));
    // two pages (9 + 1 lines) three times over, 100 x 100 mm
    EXPECT_EQ(QString::fromLatin1(pdf).count(QRegularExpression("/Type\\s*/Page[^s]")), 6);
    // Width and height of the first MediaBox, in points.
    const QRegularExpressionMatch kutu =
        QRegularExpression("/MediaBox\\s*\\[\\s*0\\s+0\\s+([0-9.]+)\\s+([0-9.]+)").match(QString::fromLatin1(pdf));
    ASSERT_TRUE(kutu.hasMatch());
    // 100 mm is 100 / 25.4 × 72 ≈ 283.5 points, with 1 point of slack.
    EXPECT_NEAR(kutu.captured(1).toDouble(), 100 / 25.4 * 72, 1);
    EXPECT_NEAR(kutu.captured(2).toDouble(), 100 / 25.4 * 72, 1);
}

TEST_F(Rapor, ThePreviewPagesThroughTheReportAndPrintsFromIt) {
    raportest::SabitYazicilar yazicilar;
    QTemporaryDir spool;
    SpoolKlasoru klasor(spool.path());
    // 20 lines of 10 mm on 90 mm pages make 9 + 9 + 2, three pages.
    tablo("LISTE", 20);
    Layout l = Layout::newGraphic();
    LayoutPage p = sayfaKur(l, 100);
    p.setHint(HintList("DATASET=LISTE\r\n"));
    LayoutBand detay = *p.band(BandKind::Detail);
    isaret(detay, "Satir", 10);
    rapor_.setCalistirici(std::make_shared<TDizaynPreviewF>());
    // The 0-based page index seen after each step.
    std::vector<int> gorulen;
    int pencere = 0;
    // Preview blocks in a modal window, and this timer, firing inside that window's event loop,
    // drives it.
    QTimer zaman;
    QObject::connect(&zaman, &QTimer::timeout, [&] {
        // Ticks that come before the window is modal find nothing and wait for the next tick.
        auto* f = dynamic_cast<TRaporOnizlemeF*>(QApplication::activeModalWidget());
        if (!f)
            return;
        ++pencere;
        // Stopped once the window is found, so the steps run once even if the clicks spin the
        // event loop.
        zaman.stop();
        gorulen.push_back(f->gecerliSayfa());
        // From page 0: next goes to 1, last to 2, next stays at 2, previous goes to 1, and first
        // returns to 0.
        for (const char* dugme : {"SonrakiSayfa", "SonSayfa", "SonrakiSayfa", "OncekiSayfa", "IlkSayfa"}) {
            f->findChild<QPushButton*>(dugme)->click();
            gorulen.push_back(f->gecerliSayfa());
        }
        EXPECT_TRUE(QDir(spool.path()).entryList(QDir::Files).isEmpty()) << "a preview prints nothing by itself";
        f->findChild<QPushButton*>("Yazdir")->click();
        // Closing the window ends Preview.
        f->findChild<QPushButton*>("Kapat")->click();
    });
    // Polls every 5 ms.
    zaman.start(5);
    rapor_.Preview(kaydet(l, "onizleme.mlf"));
    EXPECT_EQ(pencere, 1);
    // 20 lines of 10 mm on 90 mm pages: three pages
    EXPECT_EQ(gorulen, (std::vector<int>{0, 1, 2, 2, 1, 0}));
    EXPECT_EQ(QDir(spool.path()).entryList(QDir::Files).size(), 1) << "printed from the preview";
}

TEST_F(Rapor, DataTheOpenFormDoesNotOfferPrintsNothingAndSaysSo) {
    raportest::SabitYazicilar yazicilar;
    QTemporaryDir spool;
    SpoolKlasoru klasor(spool.path());
    // Records the messages shown during the run; the count and last text are checked below.
    ui::ScriptedResponder kutular;
    Layout l = Layout::newGraphic();
    LayoutPage p = sayfaKur(l, 100);
    LayoutBand detay = *p.band(BandKind::Detail);
    for (const char* ad : {"A", "B"}) {
        LayoutElement e = detay.addElement(ElementKind::DBText, ad);
        // A data-set name no table is registered for.
        e.setHintKey(kKeyDataSet, "BASKAFORM");
        e.setHintKey(kKeyDataField, "PLAKA");
    }
    rapor_.setCalistirici(std::make_shared<TDizaynPreviewF>());
    rapor_.Print(kaydet(l, "baska.mlf"));
    // One message for the whole run, not one per element.
    ASSERT_EQ(kutular.count(), 1);
    EXPECT_EQ(kutular.last().text, "Bu raporu yazdirmak icin uygun raporlama formunda degilsiniz");
    EXPECT_TRUE(QDir(spool.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(Rapor, AParameterWithoutTextPrintsError) {
    Layout l = Layout::newGraphic();
    LayoutPage p = sayfaKur(l, 100);
    LayoutBand detay = *p.band(BandKind::Detail);
    LayoutElement e = detay.addElement(ElementKind::Label, "Param");
    e.setGeometryMm(QRectF(10, 1, 40, 8));
    // FIRMA is answered by OnGetParam below.
    e.setHintKey(kKeyParameter, "FIRMA");
    LayoutElement bos = detay.addElement(ElementKind::Label, "Bos");
    bos.setGeometryMm(QRectF(60, 1, 30, 8));
    // YOK gets no answer: the callback assigns nothing for it.
    bos.setHintKey(kKeyParameter, "YOK");
    rapor_.OnGetParam = [](TMvRapor*, StreamObject*&, const QString& ad, QString& v) {
        if (ad == "FIRMA")
            v = "ACME";
    };
    // The reference layout: plain labels with the text each parameter element should show, at the
    // same geometry.
    Layout ornek = Layout::newGraphic();
    LayoutPage op = sayfaKur(ornek, 100);
    LayoutBand od = *op.band(BandKind::Detail);
    od.addElement(ElementKind::Label, "Param").setGeometryMm(QRectF(10, 1, 40, 8));
    // elements().back() is the label just added.
    od.elements().back().setCaption("ACME");
    od.addElement(ElementKind::Label, "Bos").setGeometryMm(QRectF(60, 1, 30, 8));
    // An unanswered parameter prints the text ERROR.
    od.elements().back().setCaption("ERROR");
    // Whole pages are compared pixel for pixel.
    EXPECT_TRUE(hazirla(l).resim(0, kDpi) == hazirla(ornek).resim(0, kDpi));
}

TEST_F(Rapor, AFailedRunGivesThePrinterBackAndALaterRunWorks) {
    raportest::SabitYazicilar yazicilar;
    QTemporaryDir spool;
    SpoolKlasoru klasor(spool.path());
    rapor_.OnGetPrinterIndex = [](TMvRapor*, int& i) { i = 1; };
    rapor_.setCalistirici(std::make_shared<TDizaynPreviewF>());
    const QString bozuk = dizin_.filePath("bozuk.mlf");
    // A short file the layout reader cannot parse.
    raportest::yazBayt(bozuk, "TPF0\x07TQuickR");
    try {
        rapor_.Print(bozuk);
        ADD_FAILURE() << "a layout that cannot be read ends the run with its error";
    } catch (const LayoutReadError& e) {
        // Print lets LayoutReadError escape, with the file's path in its message.
        EXPECT_EQ(QString::fromUtf8(e.what()), bozuk + " can not be read");
    }
    // The printer current before the run is current again even though the run ended with an
    // exception.
    EXPECT_EQ(Yazicilar::gecerliAd(), "Kasa");
    EXPECT_TRUE(QDir(spool.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(Rapor, ATicketPrintsWhileAListIsBeingPrepared) {
    raportest::SabitYazicilar yazicilar;
    QTemporaryDir spool;
    SpoolKlasoru klasor(spool.path());
    tablo("LISTE", 12);
    tablo("FIS", 1);
    // the list: an invoice page on the office printer
    Layout liste = Layout::newGraphic();
    LayoutPage lp = sayfaKur(liste, 297);
    // HAREKETSAYISI=5 splits the 12 list lines as 5 + 5 + 2.
    lp.setHint(HintList("DATASET=LISTE\r\nHAREKETSAYISI=5\r\n"));
    LayoutBand ld = *lp.band(BandKind::Detail);
    isaret(ld, "Satir", 10, 0, 2);
    // the ticket: a text page on the ticket printer
    Layout fis = Layout::newText();
    LayoutPage fp = fis.pages().front();
    fp.setHint(HintList("DATASET=FIS\r\n"));
    LayoutBand fd = *fp.band(BandKind::Detail);
    fd.setHeight(1);
    LayoutElement no = fd.addElement(ElementKind::TextLabel, "No");
    no.setHintKey(kKeyDataSet, "FIS");
    no.setHintKey(kKeyDataField, "SIRA");
    const QString fisYolu = kaydet(fis, "fis.mlf");

    // A second component for the ticket with the same data callback, so it sees the same tables.
    TMvRapor fisRaporu;
    fisRaporu.OnGetDataSet = rapor_.OnGetDataSet;
    // The ticket goes to printer 0 and the list to printer 2.
    fisRaporu.OnGetPrinterIndex = [](TMvRapor*, int& i) { i = 0; };
    fisRaporu.setCalistirici(std::make_shared<TDizaynPreviewF>());
    rapor_.OnGetPrinterIndex = [](TMvRapor*, int& i) { i = 2; };
    // Counts the list's scroll steps; on the third one the ticket prints in the middle of the
    // list's run.
    int satir = 0;
    QString fisSonrasiYazici;
    rapor_.OnLabelPrint = [&](TMvRapor*, StreamObject*, QString&) {};
    // afterScroll is called on each move of LISTE's cursor.
    tablolar_["LISTE"]->afterScroll = [&](db::DataSetBase&) {
        if (++satir == 3) {
            // A nested Print, started while the list's run is still open.
            fisRaporu.Print(fisYolu);
            // The printer current right after the nested run ends.
            fisSonrasiYazici = Yazicilar::gecerliAd();
        }
    };
    rapor_.setCalistirici(std::make_shared<TDizaynPreviewF>());
    rapor_.Print(kaydet(liste, "liste.mlf"));
    EXPECT_EQ(fisSonrasiYazici, "Ofis PDF") << "the ticket gave the list's printer back";
    EXPECT_EQ(Yazicilar::gecerliAd(), "Kasa");
    QStringList isler = QDir(spool.path()).entryList(QDir::Files);
    // Sorted by name, the ticket's job comes first.
    isler.sort();
    ASSERT_EQ(isler.size(), 2) << isler.join(' ').toStdString();
    EXPECT_TRUE(isler[0].startsWith("Kasa-"));
    // The ticket job: ESC @, ESC C with 0x42, the record's SIRA 1 on a line, then a form feed, 9
    // bytes in all.
    EXPECT_EQ(raportest::okuBayt(spool.filePath(isler[0])), QByteArray("\x1b@\x1b" "C\x42" "1\r\n\x0c", 9));
    const QByteArray pdf = raportest::okuBayt(spool.filePath(isler[1]));
    // 3 pages show that the nested run did not disturb the list's paging.
    EXPECT_EQ(QString::fromLatin1(pdf).count(QRegularExpression("/Type\\s*/Page[^s]")), 3)
        << "12 lines, 5 to a page, whatever ran meanwhile";
}

TEST_F(Rapor, LayoutsComeFromTheCacheUntilTheFileChanges) {
    Layout l = Layout::newGraphic();
    sayfaKur(l, 100).band(BandKind::Detail)->addElement(ElementKind::Label, "Bir");
    const QString yol = kaydet(l, "onbellek.mlf");
    // yerlesimYukle returns the layout stored at the path.
    EXPECT_TRUE(yerlesimYukle(yol).hasName("Bir"));
    Layout ikinci = Layout::newGraphic();
    sayfaKur(ikinci, 100).band(BandKind::Detail)->addElement(ElementKind::Label, "IkiIki");
    // Rewriting the same path has to bring back the new layout.
    ikinci.write(yol);
    EXPECT_TRUE(yerlesimYukle(yol).hasName("IkiIki")) << "a rewritten file is read again";
    // A returned layout belongs to the caller: clearing its objects must not empty the cached one.
    Layout kopya = yerlesimYukle(yol);
    kopya.objects.clear();
    EXPECT_TRUE(yerlesimYukle(yol).hasName("IkiIki")) << "a caller's changes stay out of the cache";
}

// ---------------------------------------------------------------------------
// Barcodes bound through their Hint, sub-details under suppressed lines

TEST_F(Rapor, APlainBarcodeReadsItsDataAndAnUnknownDataNameStopsNothing) {
    tablo("LISTE", 1, {{"KOD", {"FS000042"}}});
    Layout l = Layout::newGraphic();
    LayoutPage p = sayfaKur(l, 120);
    p.setHint(HintList("DATASET=LISTE\r\n"));
    LayoutBand detay = *p.band(BandKind::Detail);
    // A 100 mm band holds three 20 mm barcodes spaced 30 mm apart.
    detay.setHeight(100);
    struct Barkod {
        const char* ad;
        const char* veri;    // data name of the Hint; empty: none
        const char* kayitli; // code stored with the barcode
    };
    // Veri is a plain barcode whose data set is answered. Yok is a plain barcode with an unknown
    // data set. DbYok is a data barcode with the same unknown name.
    const Barkod barkodlar[] = {{"Veri", "LISTE", "STORED"}, {"Yok", "YOK", "KAYITLI 1"}, {"DbYok", "YOK", "DB 2"}};
    double y = 2;
    for (const Barkod& b : barkodlar) {
        LayoutElement e =
            detay.addElement(QByteArray(b.ad) == "DbYok" ? ElementKind::DBBarCode : ElementKind::BarCode, b.ad);
        e.setGeometryMm(QRectF(5, y, 80, 20));
        // spelled as the barcode component stores it
        e.setIdent("BarCodeType", "bcCode39");
        // The code stored with the barcode, printed when no data is found.
        e.setText("Code", b.kayitli);
        e.setExtended("BarWidth", 15);
        e.setHintKey(kKeyDataSet, b.veri);
        e.setHintKey(kKeyDataField, "KOD");
        // The barcodes start at 2, 32 and 62 mm in the band.
        y += 30;
    }
    const GrafikRapor r = hazirla(l); // a data name nobody answers does not stop the run
    ASSERT_EQ(r.sayfaSayisi(), 1);
    // 300 dpi for the barcode reader.
    const QImage img = r.resim(0, 300);
    QStringList okunan;
    for (int i = 0; i < 3; ++i)
        okunan += raportest::barkodlariOku(img.copy(0, int((5 + 2 + 30 * i - 1) / 25.4 * 300), img.width(), int(24 / 25.4 * 300)));
    EXPECT_EQ(okunan, (QStringList{"CODE-39:FS000042", "CODE-39:KAYITLI 1", "CODE-39:FS000042"}))
        << "the field's text; the stored code where the data is unknown; a data barcode falls back to its "
           "field in the page's data";
}

TEST_F(Rapor, ASuppressedLineStillPrintsTheLinesUnderItsRecord) {
    // Record 1's line is suppressed.
    tablo("LISTE", 2, {{"QR_SATIRIPTAL", {"1", ""}}});
    tablo("ALT", 3);
    Layout l = Layout::newGraphic();
    LayoutPage p = sayfaKur(l, 297);
    p.setHint(HintList("DATASET=LISTE\r\n"));
    p.addBand(BandKind::SubDetail, 6);
    LayoutBand detay = *p.band(BandKind::Detail);
    LayoutBand alt = *p.band(BandKind::SubDetail);
    detay.setHeight(6);
    isaret(detay, "Satir", 10, 1, 3);
    alt.setHint(HintList("DATASET=ALT\r\n"));
    isaret(alt, "AltSatir", 40, 1, 3);
    const QImage img = hazirla(l).resim(0, kDpi);
    EXPECT_EQ(koyuSerileri(img, 5 + 11), 1) << "only the second record's line";
    // 3 ALT lines × 2 records = 6.
    EXPECT_EQ(koyuSerileri(img, 5 + 41), 6) << "the sub lines of both records";
}

TEST_F(Rapor, AWhiteBandLeavesTheSizeOfItsFirstShapeAlone) {
    Layout l = Layout::newGraphic();
    LayoutPage p = sayfaKur(l, 100);
    LayoutBand detay = *p.band(BandKind::Detail);
    detay.setHeight(40);
    // A 40 mm band coloured white, holding one 4 mm square.
    detay.object().set("Color", vclColorValue(0xFFFFFF));
    isaret(detay, "Kare", 10, 2, 4);
    const QImage img = hazirla(l).resim(0, kDpi);
    // Inside the square: 11..13 mm across and 3..5 mm down, band offsets plus the margin.
    EXPECT_TRUE(koyuVar(img, QRectF(5 + 11, 5 + 3, 2, 2)));
    // From 5 to 25 mm below the band's top in the square's column there is no ink, so the square
    // was not stretched to the band's height.
    EXPECT_FALSE(koyuVar(img, QRectF(5 + 10, 5 + 10, 4, 20))) << "the square stays 4 mm high";
}

// ---------------------------------------------------------------------------
// Text layouts of several pages, sub-detail lines, broken positions

TEST_F(Rapor, EveryTextPagePrintsIntoOneJobWithItsSubLines) {
    tablo("LISTE", 2, {{"AD", {"Bir", "Iki"}}});
    tablo("ALT", 2, {{"AD", {"a", "b"}}});
    Layout l = Layout::newText();
    // Sets up a 30 × 20 text page whose header holds a caption at column 0 and the page number at
    // column 20.
    auto sayfaHazirla = [](LayoutPage p, const char* baslik) {
        TextPageSettings s;
        s.columns = 30;
        s.lines = 20;
        p.setTextSettings(s);
        LayoutBand ust = p.addBand(BandKind::PageHeader, 1);
        LayoutElement b = ust.addElement(ElementKind::TextLabel, QString::fromLatin1(baslik));
        b.setCaption(QString::fromLatin1(baslik));
        b.setBounds(QRect(0, 0, 10, 1));
        LayoutElement no = ust.addElement(ElementKind::TextSystemLabel, QString::fromLatin1(baslik) + "No");
        no.setIdent("SystemItem", "zsiPageNumber");
        no.setBounds(QRect(20, 0, 3, 1));
        return p;
    };
    LayoutPage p1 = sayfaHazirla(l.pages().front(), "ILK");
    p1.setHint(HintList("DATASET=LISTE\r\n"));
    // Adds the sub-detail band, on the first page only.
    p1.addBand(BandKind::SubDetail, 1);
    LayoutBand detay = *p1.band(BandKind::Detail);
    detay.setHeight(1);
    LayoutElement ad = detay.addElement(ElementKind::TextLabel, "Ad");
    ad.setBounds(QRect(0, 0, 10, 1));
    ad.setHintKey(kKeyDataSet, "LISTE");
    ad.setHintKey(kKeyDataField, "AD");
    // positions no paper has: left out, the rest prints
    for (const QRect& r : {QRect(-3, 0, 5, 1), QRect(0, -1, 5, 1), QRect(4000, 0, 5, 1)}) {
        // freeName gives each bad element a name not already used.
        LayoutElement e = detay.addElement(ElementKind::TextLabel, l.freeName("Kotu"));
        e.setCaption("KOTU");
        // The three boxes lie left of the paper, above the band, and 4000 columns in on a
        // 30-column page.
        e.setBounds(r);
    }
    LayoutBand alt = *p1.band(BandKind::SubDetail);
    alt.setHint(HintList("DATASET=ALT\r\n"));
    LayoutElement altAd = alt.addElement(ElementKind::TextLabel, "AltAd");
    altAd.setBounds(QRect(2, 0, 10, 1));
    altAd.setHintKey(kKeyDataSet, "ALT");
    altAd.setHintKey(kKeyDataField, "AD");
    // The second page has no data set, so its header prints once.
    sayfaHazirla(l.addPage(), "IKINCI");

    RaporCalismasi c(&rapor_, dosyadan(l));
    ASSERT_TRUE(c.bagla());
    const MetinRapor m = c.metinHazirla();
    EXPECT_EQ(m.sayfaSayisi, 2);
    // The job opens with ESC @ and ESC C followed by 0x14, equal to the 20 lines set above. Each
    // page ends with a form feed. The page number follows its caption padded to column 20, and sub
    // lines at column 2 follow each record.
    EXPECT_EQ(m.bayt, QByteArray("\x1b@\x1b" "C\x14", 5) +
                          "ILK                 1\r\nBir\r\n  a\r\n  b\r\nIki\r\n  a\r\n  b\r\n\x0c"
                          "IKINCI              2\r\n\x0c");
}

// The preview opens on page 1 drawn at the zoom of the shown window (the
// page fills the view's width), in a window that fits the screen.
TEST_F(Rapor, ThePreviewShowsItsFirstPageAtTheWindowsZoomAndFitsTheScreen) {
    int cizilen = 0;
    // A 10-page A4 preview (210 × 297 mm) whose draw function counts calls and returns a white
    // page at the dpi it is asked for.
    TRaporOnizlemeF f(10, QSizeF(210, 297), [&](int, double dpi) {
        ++cizilen;
        // At least 1 × 1 pixel, so a tiny dpi never gives an empty image.
        QImage img(std::max(1, int(210 / 25.4 * dpi)), std::max(1, int(297 / 25.4 * dpi)), QImage::Format_RGB32);
        img.fill(Qt::white);
        return img;
    }, {});
    f.show();
    QCoreApplication::processEvents();
    const QScrollArea* alan = f.findChild<QScrollArea*>();
    ASSERT_NE(alan, nullptr);
    const QLabel* resim = qobject_cast<const QLabel*>(alan->widget());
    ASSERT_NE(resim, nullptr);
    EXPECT_EQ(f.gecerliSayfa(), 0);
    const int gorunen = alan->viewport()->width();
    // The drawn page is within 5% of the viewport's width: for an 800-pixel viewport, 760 to 840.
    EXPECT_NEAR(resim->pixmap().width(), gorunen, gorunen / 20) << "page 1 drawn for another window size";
    const QRect ekran = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE(f.height(), ekran.height());
    EXPECT_LE(f.width(), ekran.width());
}

TEST_F(Rapor, APrintThatFailsFromThePreviewIsToldAndThePreviewStays) {
    tablo("LISTE", 3);
    Layout l = Layout::newGraphic();
    LayoutPage p = sayfaKur(l, 100);
    p.setHint(HintList("DATASET=LISTE\r\n"));
    LayoutBand detay = *p.band(BandKind::Detail);
    isaret(detay, "Satir", 10);
    const GrafikRapor r = hazirla(l);
    QStringList hatalar;
    // Sends exceptions from the UI to this list; the previous handler is kept so it can be put
    // back.
    auto onceki = ui::setExceptionHandler([&](const std::exception& e) { hatalar << QString::fromUtf8(e.what()); });
    int deneme = 0;
    // The print action throws every time.
    TRaporOnizlemeF f(r, [&] {
        ++deneme;
        throw std::runtime_error("Yazici kapali");
    });
    f.show();
    f.findChild<QPushButton*>("Yazdir")->click();
    // A second click shows that the first failure left the window able to print again.
    f.findChild<QPushButton*>("Yazdir")->click();
    // Restored here, while hatalar still exists, because the handler captures it by reference.
    ui::setExceptionHandler(std::move(onceki));
    EXPECT_EQ(deneme, 2) << "the preview stays and can print again";
    EXPECT_EQ(hatalar, (QStringList{"Yazici kapali", "Yazici kapali"}));
    EXPECT_TRUE(f.isVisible());
}

TEST_F(Rapor, TextLabelsPrintTheirStylesAndTheRecordsItemsOnDetailLines) {
  // Record 1 carries bold, record 2 underline and italic, and record 3 no items.
  tablo(
      "LISTE", 3,
      {{"AD", {"Bir", "Iki", "Uc"}},
       {"QR_EK",
        {"FONT.STYLE=BOLD|", "FONT.STYLE=UNDERLINE|FONT.STYLE=ITALIC|", ""}}});
  Layout l = Layout::newText();
  LayoutPage p = l.pages().front();
  TextPageSettings s;
  s.columns = 20;
  // 10 lines a page, which appears as 0x0a after ESC C below.
  s.lines = 10;
  p.setTextSettings(s);
  p.setHint(HintList("DATASET=LISTE\r\n"));
  LayoutBand ust = p.addBand(BandKind::PageHeader, 1);
  LayoutElement baslik = ust.addElement(ElementKind::TextLabel, "Baslik");
  baslik.setCaption("AD");
  // The header caption sits at column 1, so one space comes before it.
  baslik.setBounds(QRect(1, 0, 5, 1));
  LayoutFont kalin = baslik.font();
  // The header label is bold through its own font.
  kalin.bold = true;
  baslik.setFont(kalin);
  LayoutBand detay = *p.band(BandKind::Detail);
  detay.setHeight(1);
  LayoutElement ad = detay.addElement(ElementKind::TextLabel, "Ad");
  ad.setBounds(QRect(0, 0, 5, 1));
  ad.setHintKey(kKeyDataSet, "LISTE");
  ad.setHintKey(kKeyDataField, "AD");
  ad.setFont(kalin); // the record's items decide on a detail line
  RaporCalismasi c(&rapor_, dosyadan(l));
  ASSERT_TRUE(c.bagla());
  const QByteArray b = c.metinHazirla().bayt;
  EXPECT_EQ(b.toHex(' ').toStdString(), (QByteArray("\x1b@\x1b"
                                                    "C\x0a",
                                                    5) +
                                         " \x1b"
                                         "EAD\x1b"
                                         "F\r\n" +
                                         "\x1b"
                                         "EBir\x1b"
                                         "F\r\n" +
                                         QByteArray("\x1b"
                                                    "4\x1b-\x01Iki\x1b"
                                                    "5\x1b-\x00\r\n",
                                                    15) +
                                         "Uc\r\n\x0c")
                                            .toHex(' ')
                                            .toStdString());
}

} // namespace
