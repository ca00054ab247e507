// Barcode pictures: rendered into an image, written as PNG and read back by
// zbarimg (a real decoder), and measured pixel by pixel for bar width,
// bar-to-space ratio, text and guard bars.
#include "reports/StBarCode.h"
#include "tests/support/VakaAdi.h"

#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace rapor;

namespace {

// Every test places the symbol's area at (kQuiet, kQuiet), so rows and columns inside it are found
// as kQuiet plus an offset, such as kQuiet + 20.
constexpr int kQuiet = 80;   // white pixels around the symbol for the decoder

// Renders the barcode into a `rect`-sized area with a white quiet zone
// around it.
QImage renderWithQuietZone(const TStBarCode& bc, const QSize& area, double dpi) {
    // The image is the area plus kQuiet on each side: a 1400 x 200 area gives a 1560 x 360 image.
    QImage img(area + QSize(2 * kQuiet, 2 * kQuiet), QImage::Format_RGB32);
    img.fill(Qt::white);
    // Converts dots per inch to the dots per metre QImage stores, rounded to the nearest whole
    // number: 300 dpi gives 11811.02, stored as 11811, which the saved PNG then carries.
    const int dpm = int(dpi / 0.0254 + 0.5);
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    QPainter p(&img);
    // The symbol gets exactly the area's rectangle, shifted by the quiet zone, and the dpi with
    // which it turns mils into pixels.
    bc.paint(p, QRectF(QPointF(kQuiet, kQuiet), QSizeF(area)), dpi);
    return img;
}

// Lines "TYPE:data" that zbarimg prints for the symbols it finds in `img`.
QStringList decode(const QImage& img, QString* error) {
    // The folder and the PNG in it are removed when dir goes out of scope, which is after zbarimg
    // has finished with the file.
    QTemporaryDir dir;
    if (!dir.isValid()) {
        *error = QStringLiteral("no temporary folder");
        return {};
    }
    const QString path = dir.filePath(QStringLiteral("barcode.png"));
    // PNG is lossless, so the decoder reads the same pixels the measuring helpers see.
    if (!img.save(path, "PNG")) {
        *error = QStringLiteral("cannot write ") + path;
        return {};
    }
    QProcess zbar;
    // Every symbology the decoder knows on, UPC-A and UPC-E told apart from EAN-13.
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("-q"), QStringLiteral("--set"), QStringLiteral("*.enable=1"),
                                           QStringLiteral("--set"), QStringLiteral("upca.enable=1"),
                                           QStringLiteral("--set"), QStringLiteral("i25.min-length=2"), path});
    // A decoder that cannot start is reported through error, which the callers assert empty, so a
    // missing tool is told apart from a symbol that was not found.
    if (!zbar.waitForStarted(10000)) {
        *error = QStringLiteral("zbarimg could not be started (package zbar-tools): ") + zbar.errorString();
        return {};
    }
    // With -q the output holds only the symbols found, one per line; a picture with no readable
    // symbol gives an empty list with error left empty.
    zbar.waitForFinished(30000);
    const QString out = QString::fromUtf8(zbar.readAllStandardOutput());
    // SkipEmptyParts drops the piece after the final newline, so one symbol gives a list of
    // exactly one line.
    return out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Lengths of the runs of dark and light pixels along row `y` between the
// first and the last dark pixel; the first run is dark.
std::vector<int> runsOfRow(const QImage& img, int y) {
    // An all-light row yields no runs. Example: a row "..XX.X.." (X dark) gives {2, 1, 1}; since
    // the span starts and ends on dark pixels, the number of runs is always odd.
    std::vector<int> runs;
    int first = -1;
    int last = -1;
    for (int x = 0; x < img.width(); ++x) {
        // Dark means a gray value below 128; every helper here uses the same threshold.
        if (qGray(img.pixel(x, y)) < 128) {
            if (first < 0)
                first = x;
            last = x;
        }
    }
    if (first < 0)
        return runs;
    bool dark = true;
    int length = 0;
    for (int x = first; x <= last; ++x) {
        const bool d = qGray(img.pixel(x, y)) < 128;
        if (d == dark) {
            ++length;
        } else {
            // A change of colour closes the current run and starts the next one with this pixel.
            runs.push_back(length);
            dark = d;
            length = 1;
        }
    }
    // The span ends on a dark pixel, so the last run pushed is always dark.
    runs.push_back(length);
    return runs;
}

// How many pixels of column `x` are dark from row `y0` down, without a gap.
int darkRunDown(const QImage& img, int x, int y0) {
    // Returns 0 when the starting pixel is light, and stops at the image's bottom edge.
    int y = y0;
    while (y < img.height() && qGray(img.pixel(x, y)) < 128)
        ++y;
    return y - y0;
}

// Bounding rectangle of every dark pixel; it stays a null QRect when nothing is dark, which the
// refusal test checks with isNull.
QRect inkBox(const QImage& img) {
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) < 128)
                box |= QRect(x, y, 1, 1);
    return box;
}

// ----- decoded back ---------------------------------------------------------

struct DecodeCase {
    TBarCodeType type;
    const char* code;
    const char* decoded;   // zbarimg's "TYPE:data"
    double barWidth;       // mils
    // Whether the digits are printed under the bars; decoding is expected to succeed either way.
    bool showCode;
};

// gtest prints a failing parameter with this overload instead of its raw bytes.
void PrintTo(const DecodeCase& c, std::ostream* os) {
    *os << barCodeTypeName(c.type).toStdString() << " \"" << c.code << "\" at " << c.barWidth << " mils";
}

class DecodedBack : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodedBack, ByZbar) {
    const DecodeCase& c = GetParam();
    // TStDbBarCode takes its code through setFieldText instead of Code; the other tests use
    // TStBarCode.
    TStDbBarCode bc;
    bc.BarcodeType = c.type;
    bc.setFieldText(QString::fromLatin1(c.code));
    bc.BarWidth = c.barWidth;
    bc.ShowCode = c.showCode;
    bc.GuardHeight = 40;
    bc.Font = QFont(QStringLiteral("DejaVu Sans"), 9);
    // 1400 x 200 pixels at 300 dpi: at 10 mils one bar module is 10 x 0.3 = 3 pixels wide.
    const QImage img = renderWithQuietZone(bc, QSize(1400, 200), 300);
    QString error;
    const QStringList found = decode(img, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    // Exactly one line is expected, so a second symbol or a read as another symbology fails just
    // as no read does.
    EXPECT_EQ(found, QStringList{QString::fromLatin1(c.decoded)}) << barCodeTypeName(c.type).toStdString() << " "
                                                                  << c.code;
}

// The expected texts show what the encoder adds: EAN and UPC codes get their check digit
// ("400638133393" reads as "4006381333931"), an odd-length Interleaved 2 of 5 code gets a leading
// zero ("1234567" reads as "01234567"), a Codabar code without start and stop characters is framed
// by A, and Code 39 asterisks are read as start and stop, not as data.
INSTANTIATE_TEST_SUITE_P(
    Symbologies, DecodedBack,
    ::testing::Values(DecodeCase{TBarCodeType::bcEAN_13, "400638133393", "EAN-13:4006381333931", 10, true},
                      DecodeCase{TBarCodeType::bcEAN_13, "8690123456789", "EAN-13:8690123456789", 12, false},
                      DecodeCase{TBarCodeType::bcEAN_8, "9638507", "EAN-8:96385074", 10, true},
                      DecodeCase{TBarCodeType::bcUPC_A, "03600029145", "UPC-A:036000291452", 10, true},
                      DecodeCase{TBarCodeType::bcUPC_E, "0123456", "UPC-E:01234565", 10, true},
                      DecodeCase{TBarCodeType::bcInterleaved2of5, "12345670", "I2/5:12345670", 10, true},
                      DecodeCase{TBarCodeType::bcInterleaved2of5, "1234567", "I2/5:01234567", 10, false},
                      DecodeCase{TBarCodeType::bcCodabar, "A40156B", "Codabar:A40156B", 10, true},
                      DecodeCase{TBarCodeType::bcCodabar, "-$:/.+0123456789", "Codabar:A-$:/.+0123456789A", 10,
                                 false},
                      DecodeCase{TBarCodeType::bcCode39, "*34ABC123*", "CODE-39:34ABC123", 10, true},
                      DecodeCase{TBarCodeType::bcCode39, "CODE 39-$/+%.", "CODE-39:CODE 39-$/+%.", 10, true},
                      DecodeCase{TBarCodeType::bcCode93, "TEST93", "CODE-93:TEST93", 10, true},
                      DecodeCase{TBarCodeType::bcCode93, "VANDREL-2 $/+%.", "CODE-93:VANDREL-2 $/+%.", 10, false},
                      DecodeCase{TBarCodeType::bcCode128, "Hello, World!", "CODE-128:Hello, World!", 10, true},
                      DecodeCase{TBarCodeType::bcCode128, "abc12345678def", "CODE-128:abc12345678def", 10, true},
                      DecodeCase{TBarCodeType::bcCode128, "1234567890", "CODE-128:1234567890", 12, false},
                      DecodeCase{TBarCodeType::bcCode128, "34 ABC 123", "CODE-128:34 ABC 123", 7, true}), vaka::Adi());

TEST(DecodedBack, SymbolWiderThanItsAreaIsNarrowedNotCut) {
    // 12 mils at 300 dpi make this symbol far wider than 300 pixels.
    TStBarCode bc;
    bc.BarcodeType = TBarCodeType::bcCode128;
    bc.Code = QStringLiteral("VANDREL 2026");
    bc.ShowCode = false;
    // 300 pixels of area: all ink must stay within columns kQuiet to kQuiet + 299.
    const QSize area(300, 80);
    const QImage img = renderWithQuietZone(bc, area, 600);
    const QRect ink = inkBox(img);
    EXPECT_GE(ink.left(), kQuiet);
    EXPECT_LE(ink.right(), kQuiet + area.width() - 1);
    // Integer arithmetic makes the bound 300 * 9 / 10 = 270 pixels.
    EXPECT_GT(ink.width(), area.width() * 9 / 10) << "the symbol fills the area it has";
    QString error;
    // The narrowed symbol must still decode.
    EXPECT_EQ(decode(img, &error), QStringList{QStringLiteral("CODE-128:VANDREL 2026")}) << error.toStdString();
}

// ----- bar width and ratio --------------------------------------------------

struct WidthCase {
    TBarCodeType type;
    const char* code;
    double barWidth;   // mils; rendered at 1000 dpi, one pixel per mil
    // A space module is barWidth / ratio wide, so ratio 0.5 doubles the spaces and ratio 2 halves
    // them.
    double ratio;
};

void PrintTo(const WidthCase& c, std::ostream* os) {
    *os << barCodeTypeName(c.type).toStdString() << " at " << c.barWidth << " mils, ratio " << c.ratio;
}

class ModuleWidths : public ::testing::TestWithParam<WidthCase> {};

TEST_P(ModuleWidths, FollowBarWidthAndRatio) {
    const WidthCase& c = GetParam();
    TStBarCode bc;
    bc.BarcodeType = c.type;
    bc.Code = QString::fromLatin1(c.code);
    bc.BarWidth = c.barWidth;
    bc.BarToSpaceRatio = c.ratio;
    bc.ShowCode = false;
    // At 1000 dpi one mil is one pixel, so expected widths are in pixels; row kQuiet + 20 lies in
    // the middle of the 40-pixel-high area.
    const QImage img = renderWithQuietZone(bc, QSize(3000, 40), 1000);
    const std::vector<int> runs = runsOfRow(img, kQuiet + 20);

    const BarCodeSymbol sym = bc.symbol();
    // Equal counts need every element to show as a run of its own, none rounded away to zero
    // pixels.
    ASSERT_EQ(runs.size(), sym.elements.size());
    for (size_t i = 0; i < runs.size(); ++i) {
        const BarElement& e = sym.elements[i];
        // Example: Code 39 at 4 mils, ratio 2: a 1-module bar is 4 pixels, a 1-module space 2
        // pixels; the 1-pixel tolerance absorbs rounding to whole pixels.
        const double expected = e.modules * (e.bar ? c.barWidth : c.barWidth / c.ratio);
        EXPECT_NEAR(runs[i], expected, 1.0) << (e.bar ? "bar " : "space ") << i;
    }
}

// Ratios above, at and below 1 are covered; with 8 mils and ratio 4 a space module is 2 pixels.
INSTANTIATE_TEST_SUITE_P(Widths, ModuleWidths,
                         ::testing::Values(WidthCase{TBarCodeType::bcCode39, "A1", 4, 1},
                                           WidthCase{TBarCodeType::bcCode39, "A1", 4, 2},
                                           WidthCase{TBarCodeType::bcCode39, "A1", 6, 0.5},
                                           WidthCase{TBarCodeType::bcEAN_13, "400638133393", 5, 1},
                                           WidthCase{TBarCodeType::bcEAN_13, "400638133393", 6, 1.5},
                                           WidthCase{TBarCodeType::bcCode128, "Vandrel", 3, 0.75},
                                           WidthCase{TBarCodeType::bcInterleaved2of5, "1234", 8, 4}), vaka::Adi());

TEST(ModuleWidths, SymbolWidthIsTheSumOfBarsAndSpaces) {
    // Bars take the bar width, spaces the bar width divided by the ratio.
    const BarCodeSymbol sym = encodeBarCode(TBarCodeType::bcCode39, QStringLiteral("A"));
    double barModules = 0;
    double spaceModules = 0;
    // Each element adds its module count to the bar total or to the space total.
    for (const BarElement& e : sym.elements)
        (e.bar ? barModules : spaceModules) += e.modules;
    const struct {
        double width;
        double ratio;
    } cases[] = {{10, 1}, {10, 2}, {7.5, 0.5}, {12, 1.25}};
    for (const auto& c : cases) {
        // Example: {7.5, 0.5} makes a bar module 7.5 wide and a space module 15.
        const BarCodeGeometry g = barCodeGeometry(sym, c.width, c.ratio);
        EXPECT_DOUBLE_EQ(g.width, barModules * c.width + spaceModules * c.width / c.ratio)
            << c.width << " / " << c.ratio;
        // elementLeft holds each element's left edge plus one closing entry, the symbol's right
        // edge, which must equal the width.
        ASSERT_EQ(g.elementLeft.size(), sym.elements.size() + 1);
        EXPECT_DOUBLE_EQ(g.elementLeft.back(), g.width);
    }
}

// Zero, negative, NaN and infinite inputs must throw BarCodeError instead of returning a geometry.
TEST(ModuleWidths, NonPositiveWidthOrRatioIsRefused) {
    const BarCodeSymbol sym = encodeBarCode(TBarCodeType::bcCode128, QStringLiteral("1"));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double width;
        double ratio;
    } cases[] = {{0, 1}, {-12, 1}, {12, 0}, {12, -1}, {nan, 1}, {12, nan}, {inf, 1}};
    for (const auto& c : cases)
        EXPECT_THROW(barCodeGeometry(sym, c.width, c.ratio), BarCodeError) << c.width << " / " << c.ratio;
}

// ----- text and guard bars --------------------------------------------------

TEST(BarCodeText, ShowCodeKeepsTheTextRowFreeOfBars) {
    // Without the text the bars reach the bottom row of the area; with it
    // they stop above the text row, which holds the digits.
    TStBarCode bc;
    bc.BarcodeType = TBarCodeType::bcCode128;
    bc.Code = QStringLiteral("1234567890");
    bc.Font = QFont(QStringLiteral("DejaVu Sans"), 10);
    const QSize area(1200, 150);
    // Five pixels under the area's top edge, where bars are drawn with and without the text.
    const int barRow = kQuiet + 5;
    // The last pixel row of the area.
    const int bottomRow = kQuiet + area.height() - 1;
    for (bool show : {false, true}) {
        bc.ShowCode = show;
        const QImage img = renderWithQuietZone(bc, area, 300);
        const size_t barRuns = runsOfRow(img, barRow).size();
        // More than 20 runs shows that a symbol was drawn at all before the rows are compared.
        ASSERT_GT(barRuns, 20u);
        // Metrics taken against the image, so the text height is in the image's own pixels at its
        // 300 dpi.
        const QFontMetrics fm(bc.Font, &img);
        // The text row is expected to be one font height tall at the bottom of the area.
        const int textTop = kQuiet + area.height() - fm.height();
        if (show) {
            // The leftmost ink column is a bar; its dark run from the area's top must end at
            // textTop, within a pixel.
            EXPECT_NEAR(darkRunDown(img, inkBox(img).left(), kQuiet), textTop - kQuiet, 1)
                << "bars stop above the text";
            // Counts dark pixels over the full width of the text row; more than 50 means digits
            // were drawn there.
            int textInk = 0;
            for (int y = textTop; y < kQuiet + area.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    textInk += qGray(img.pixel(x, y)) < 128;
            EXPECT_GT(textInk, 50) << "the digits are printed";
        } else {
            // The same run count as the bar row means every bar still crosses the area's last row.
            EXPECT_EQ(runsOfRow(img, bottomRow).size(), barRuns) << "bars reach the bottom";
        }
    }
}

TEST(BarCodeText, GuardBarsReachBelowTheOtherBars) {
    // EAN-13 at 1000 dpi: one pixel per mil, so GuardHeight 60 is 60 pixels.
    TStBarCode bc;
    bc.BarcodeType = TBarCodeType::bcEAN_13;
    bc.Code = QStringLiteral("400638133393");
    bc.BarWidth = 10;
    bc.Font = QFont(QStringLiteral("DejaVu Sans"), 8);
    const QSize area(1400, 600);
    const struct {
        double guardHeight;
        int extra;
    } cases[] = {{0, 0}, {60, 60}, {5000, -1}};   // -1: down to the bottom of the area
    for (const auto& c : cases) {
        bc.GuardHeight = c.guardHeight;
        const QImage img = renderWithQuietZone(bc, area, 1000);
        const std::vector<int> runs = runsOfRow(img, kQuiet + 10);
        ASSERT_EQ(runs.size(), 59u);   // 30 bars, 29 spaces
        // Column of the first dark pixel in the measured row, the symbol's left edge; -1 only for
        // an empty row, which the run count has just ruled out.
        const int symbolLeft = [&] {
            for (int x = 0; x < img.width(); ++x)
                if (qGray(img.pixel(x, kQuiet + 10)) < 128)
                    return x;
            return -1;
        }();
        const QFontMetrics fm(bc.Font, &img);
        // Data bars are expected to end one font height above the area's bottom.
        const int barHeight = area.height() - fm.height();
        // The middle of the first start-guard bar, away from its edges.
        const int startGuard = symbolLeft + runs[0] / 2;
        // elements 0-2 are the start guard, 3-6 the first digit; element 8
        // is the first bar of the second digit
        int x = symbolLeft;
        // Summing runs 0 to 7 from the left edge gives the left edge of element 8.
        for (int i = 0; i < 8; ++i)
            x += runs[size_t(i)];
        const int dataBar = x + runs[8] / 2;
        const int guardLength = darkRunDown(img, startGuard, kQuiet);
        EXPECT_NEAR(darkRunDown(img, dataBar, kQuiet), barHeight, 1) << "GuardHeight " << c.guardHeight;
        // With 600 pixels of area, GuardHeight 5000 cannot fit: the guard is expected to stop at
        // the area's bottom row instead.
        EXPECT_NEAR(guardLength, c.extra < 0 ? area.height() : barHeight + c.extra, 1)
            << "GuardHeight " << c.guardHeight;
    }
}

// ----- refusals never paint -------------------------------------------------

TEST(BarCodePaint, AnUnencodableCodeOrATooSmallAreaThrowsAndLeavesThePictureWhite) {
    // Two kinds of refusal: codes the symbology cannot encode, and areas too small for the symbol
    // with its text.
    const struct {
        TBarCodeType type;
        const char* code;
        QSize area;
        bool showCode;
    } cases[] = {
        {TBarCodeType::bcEAN_13, "4006381333932", QSize(400, 100), true},   // wrong check digit
        {TBarCodeType::bcCode39, "plaka", QSize(400, 100), true},
        {TBarCodeType::bcCode128, "", QSize(400, 100), true},
        {TBarCodeType::bcCode128, "123", QSize(400, 5), true},              // no room under the text
        {TBarCodeType::bcEAN_13, "400638133393", QSize(8, 100), true},      // no room beside the digits
    };
    for (const auto& c : cases) {
        TStBarCode bc;
        bc.BarcodeType = c.type;
        bc.Code = QString::fromLatin1(c.code);
        bc.ShowCode = c.showCode;
        // The picture is 10 pixels larger on each side and yellow, so any painting, a white
        // background included, would show.
        QImage img(c.area + QSize(20, 20), QImage::Format_RGB32);
        img.fill(Qt::yellow);
        QPainter p(&img);
        EXPECT_THROW(bc.paint(p, QRectF(10, 10, c.area.width(), c.area.height()), 300), BarCodeError) << c.code;
        // The painter is ended before the pixels are read.
        p.end();
        EXPECT_TRUE(inkBox(img).isNull()) << c.code;
        // Pixel (15, 15) lies inside the area; still yellow means not even a white background was
        // laid down before the throw.
        EXPECT_EQ(img.pixel(15, 15), QColor(Qt::yellow).rgb()) << "nothing painted for " << c.code;
    }
}

TEST(BarCodePaint, ImageIsWhiteAroundTheBarsAndCarriesItsResolution) {
    TStBarCode bc;
    bc.BarcodeType = TBarCodeType::bcCode93;
    bc.Code = QStringLiteral("PLAKA34");
    bc.ShowCode = false;
    // image() makes the picture itself, with no quiet zone: exactly the size asked for, at the
    // given dpi.
    const QImage img = bc.image(QSize(900, 120), 300);
    EXPECT_EQ(img.size(), QSize(900, 120));
    // Back from dots per metre: 11811 x 0.0254 is about 300.0.
    EXPECT_NEAR(img.dotsPerMeterX() * 0.0254, 300, 0.5);
    const QRect ink = inkBox(img);
    EXPECT_EQ(ink.left(), 0) << "bars start at the picture's left edge";
    EXPECT_EQ(ink.top(), 0);
    // start, 7 characters, 2 check characters, stop: 9 modules each, and
    // the termination bar; 12 mils at 300 dpi
    EXPECT_NEAR(ink.width(), 100 * 12 * 0.3, 2);
    // The right edge at mid height is white: the picture outside the symbol is background.
    EXPECT_EQ(img.pixel(899, 60), QColor(Qt::white).rgb());
}

} // namespace
