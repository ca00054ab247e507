// Rotated labels: direction and angle, where the turned caption is placed,
// and where its ink lands when painted.
#include "reports/MvQrLabel.h"
#include "tests/support/VakaAdi.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace rapor;

namespace {

// ----- direction and angle --------------------------------------------------

TEST(MvQrLabel, DirectionSetsEscapment) {
    // Each direction maps to one escapment in tenths of a degree. Calling setEscapment(450) first
    // shows that the direction overwrites any earlier angle. normalizedEscapment brings the
    // negative angles into 0..3599, for example -900 + 3600 = 2700.
    const struct {
        TMvLabelDir dir;
        int escapment;
        int normalized;
    } cases[] = {{fldLeftRight, 0, 0}, {fldRightLeft, -1800, 1800}, {fldUpDown, -900, 2700}, {fldDownUp, 900, 900}};
    for (const auto& c : cases) {
        TMvQrLabel l;
        l.setEscapment(450);
        l.setDirection(c.dir);
        EXPECT_EQ(l.Direction(), c.dir);
        EXPECT_EQ(l.Escapment(), c.escapment) << int(c.dir);
        EXPECT_EQ(normalizedEscapment(l.Escapment()), c.normalized) << int(c.dir);
    }
}

TEST(MvQrLabel, NewLabelIsAutoSizedLeftAlignedAndLevel) {
    // A new label has AutoSize on, left alignment and escapment 0.
    TMvQrLabel l;
    EXPECT_TRUE(l.AutoSize);
    EXPECT_EQ(l.Alignment(), taLeftJustify);
    EXPECT_EQ(l.Escapment(), 0);
}

TEST(MvQrLabel, OnlyANewValueAsksForARepaint) {
    TMvQrLabel l;
    // Repaint is called back on each real change, and the counter records how many times.
    int repaints = 0;
    l.Repaint = [&] { ++repaints; };
    // Each step gives the expected running total. Setting 0 on a new label and setting 900 a
    // second time change nothing, and taLeftJustify is already the default. fldUpDown moves the
    // angle from 900 to -900, so it counts.
    const struct {
        std::function<void()> change;
        int repaintsAfter;
    } steps[] = {
        {[&] { l.setEscapment(0); }, 0},       {[&] { l.setEscapment(900); }, 1},
        {[&] { l.setEscapment(900); }, 1},     {[&] { l.setAlignment(taLeftJustify); }, 1},
        {[&] { l.setAlignment(taCenter); }, 2}, {[&] { l.setDirection(fldUpDown); }, 3},
    };
    for (const auto& s : steps) {
        s.change();
        EXPECT_EQ(repaints, s.repaintsAfter);
    }
}

TEST(MvQrLabel, NormalizedEscapmentAddsFullTurns) {
    // Full turns of 3600 are added or removed until the angle lies in 0..3599: 4500 - 3600 = 900,
    // -4500 + 7200 = 2700, and 3599 stays as it is.
    const int cases[][2] = {{0, 0}, {-900, 2700}, {-1800, 1800}, {3600, 0}, {4500, 900}, {-4500, 2700}, {3599, 3599}};
    for (const auto& c : cases)
        EXPECT_EQ(normalizedEscapment(c[0]), c[1]) << c[0];
}

// ----- placement ------------------------------------------------------------

struct PlacementCase {
    int escapment;
    QPoint origin;
    QSize box;
};

// Prints a case as its angle in test output instead of its raw bytes.
void PrintTo(const PlacementCase& c, std::ostream* os) {
    *os << "angle " << c.escapment;
}

class RotatedPlacement : public ::testing::TestWithParam<PlacementCase> {};

// A caption 100 wide and 20 high.
TEST_P(RotatedPlacement, OriginAndBoxOfTheTurnedCaption) {
    // At 900 and -900 the 100 x 20 box turns into 20 x 100. A full extra turn (4500) places like
    // 900, and -1800 places like 1800. The origin is where the caption starts inside the box: (0,
    // 100) at 900 is the box's bottom left. At 450 each side of the box is 70 + 14 = 84.
    const PlacementCase& c = GetParam();
    const RotatedTextPlacement p = rotatedTextPlacement(c.escapment, QSize(100, 20));
    EXPECT_EQ(p.origin, c.origin) << c.escapment;
    EXPECT_EQ(p.box, c.box) << c.escapment;
}

// sin 45° = cos 45° = 0.7071: 100 · 0.7071 = 70.71 -> 70, 20 · 0.7071 = 14.14 -> 14.
INSTANTIATE_TEST_SUITE_P(Angles, RotatedPlacement,
                         ::testing::Values(PlacementCase{900, {0, 100}, {20, 100}},
                                           PlacementCase{-1800, {100, 20}, {100, 20}},
                                           PlacementCase{1800, {100, 20}, {100, 20}},
                                           PlacementCase{-900, {20, 0}, {20, 100}},
                                           PlacementCase{450, {0, 70}, {84, 84}},
                                           PlacementCase{1350, {70, 84}, {84, 84}},
                                           PlacementCase{2250, {84, 14}, {84, 84}},
                                           PlacementCase{3150, {14, 0}, {84, 84}},
                                           PlacementCase{4500, {0, 100}, {20, 100}}), vaka::Adi());

struct AlignCase {
    int escapment;
    TAlignment alignment;
    QPoint origin;
};

void PrintTo(const AlignCase& c, std::ostream* os) {
    *os << "angle " << c.escapment << ", alignment " << int(c.alignment);
}

class RotatedAlignment : public ::testing::TestWithParam<AlignCase> {};

// The 100 x 20 caption in a label of 200 x 150 that keeps its size.
TEST_P(RotatedAlignment, MovesTheOriginInsideTheLabel) {
    const AlignCase& c = GetParam();
    const RotatedTextPlacement p = rotatedTextPlacement(c.escapment, QSize(100, 20));
    // Inside 200 x 150 the box moves along the text direction. At 900, left alignment starts the
    // text at the bottom (y 150), right alignment puts the box at the top (origin y 100), and
    // center gives (150 - 100) / 2 + 100 = 125. At 450, left puts the 84-square box at the bottom
    // left, giving origin (0, 150 - 84 + 70) = (0, 136). Right puts it at the top right, giving
    // (200 - 84, 70) = (116, 70), and center lands halfway at (58, 103).
    EXPECT_EQ(alignedRotatedOrigin(p, c.escapment, c.alignment, QSize(200, 150)), c.origin)
        << c.escapment << " alignment " << int(c.alignment);
}

INSTANTIATE_TEST_SUITE_P(Alignments, RotatedAlignment,
                         ::testing::Values(AlignCase{900, taLeftJustify, {0, 150}},
                                           AlignCase{900, taRightJustify, {0, 100}},
                                           AlignCase{900, taCenter, {0, 125}},
                                           AlignCase{1800, taLeftJustify, {200, 150}},
                                           AlignCase{1800, taRightJustify, {100, 150}},
                                           AlignCase{1800, taCenter, {150, 150}},
                                           AlignCase{2700, taLeftJustify, {200, 0}},
                                           AlignCase{2700, taRightJustify, {200, 50}},
                                           AlignCase{2700, taCenter, {200, 25}},
                                           AlignCase{450, taLeftJustify, {0, 136}},
                                           AlignCase{450, taRightJustify, {116, 70}},
                                           AlignCase{450, taCenter, {58, 103}}), vaka::Adi());

TEST(MvQrLabel, AutoSizeTakesTheTurnedCaptionsSize) {
    // A small image serves as the paint device, so the expected sizes come from the same metrics
    // the label measures against.
    QImage device(10, 10, QImage::Format_RGB32);
    TMvQrLabel l;
    l.Font = QFont(QStringLiteral("DejaVu Sans"), 20);
    const QString caption = QStringLiteral("Vandrel fişi");
    const QFontMetrics fm(l.Font, &device);
    const int w = fm.horizontalAdvance(caption);
    const int h = fm.height();
    // Turned by 900 or -900, the measured width and height swap. With AutoSize off, the size
    // passed in, 33 x 44, comes back unchanged.
    const struct {
        int escapment;
        bool autoSize;
        QSize size;
    } cases[] = {
        {0, true, {w, h}},        {900, true, {h, w}},        {1800, true, {w, h}},
        {-900, true, {h, w}},     {900, false, {33, 44}},
    };
    for (const auto& c : cases) {
        l.setEscapment(c.escapment);
        l.AutoSize = c.autoSize;
        EXPECT_EQ(l.autoSizeFor(caption, &device, QSize(33, 44)), c.size) << c.escapment;
    }
}

// ----- where the ink lands --------------------------------------------------

constexpr int kMargin = 20;

QImage paintLabel(const TMvQrLabel& l, const QSize& labelSize, int zoom = 100) {
    // A green margin of kMargin on every side shows any ink painted outside the label.
    QImage img(labelSize + QSize(2 * kMargin, 2 * kMargin), QImage::Format_RGB32);
    img.fill(Qt::green);
    QPainter p(&img);
    l.paint(p, QRect(QPoint(kMargin, kMargin), labelSize), zoom);
    return img;
}

// Gray below 100 counts as ink. The green background has a qGray of 127 and the yellow label
// colour 215, so neither counts.
bool dark(QRgb c) { return qGray(c) < 100; }

QRect inkBox(const QImage& img) {
    // The box starts null and grows by union with each dark pixel, so it stays null when nothing
    // is dark.
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (dark(img.pixel(x, y)))
                box |= QRect(x, y, 1, 1);
    return box;
}

// Dark pixels in the first and in the second half of `box`, split across
// its width (horizontal) or its height.
std::pair<int, int> halves(const QImage& img, const QRect& box, bool horizontal) {
    int first = 0;
    int second = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            if (dark(img.pixel(x, y))) {
                // Pixels on the centre line count toward the second half.
                const bool inFirst = horizontal ? x < box.center().x() : y < box.center().y();
                (inFirst ? first : second)++;
            }
    return {first, second};
}

enum class Shape { Wide, Tall, Square };
// Unchecked skips the half comparison for that case.
enum class Heavy { Top, Bottom, Left, Right, Unchecked };

struct InkCase {
    int escapment;
    TAlignment alignment;
    Shape shape;
    bool atLeft, atRight, atTop, atBottom;   // sides of the label the ink lies against
    Heavy heavy;                             // where the bars of the Ts are
};

void PrintTo(const InkCase& c, std::ostream* os) {
    *os << "angle " << c.escapment << ", alignment " << int(c.alignment);
}

class RotatedInk : public ::testing::TestWithParam<InkCase> {};

TEST_P(RotatedInk, LandsWhereTheAngleAndAlignmentPutIt) {
    const InkCase& c = GetParam();
    TMvQrLabel l;
    l.Caption = QStringLiteral("TTTTTT");
    l.Font = QFont(QStringLiteral("DejaVu Sans"), 28);
    l.AutoSize = false;
    l.setEscapment(c.escapment);
    l.setAlignment(c.alignment);
    const QSize labelSize(400, 400);
    const QImage img = paintLabel(l, labelSize);
    const QRect label(QPoint(kMargin, kMargin), labelSize);
    const QRect ink = inkBox(img);
    ASSERT_FALSE(ink.isNull()) << "caption painted at " << c.escapment;
    EXPECT_TRUE(label.contains(ink)) << "clipped to the label";

    const QFontMetrics fm(l.Font, &img);
    // A side counts as touched when the gap to it is at most half the font height.
    const int near = fm.height() / 2;   // glyph side bearings and leading
    switch (c.shape) {
    case Shape::Wide:
        EXPECT_GT(ink.width(), 2 * ink.height()) << c.escapment;
        break;
    case Shape::Tall:
        EXPECT_GT(ink.height(), 2 * ink.width()) << c.escapment;
        break;
    case Shape::Square:
        // Turned by 45 degrees, the ink box is roughly square. Its width is the run times cos 45,
        // about 0.71 of the advance, so a width above half the advance shows the whole caption was
        // painted.
        EXPECT_LT(std::abs(ink.width() - ink.height()), ink.width() / 3) << c.escapment;
        // the whole caption is there: its run is the box's diagonal
        EXPECT_GT(ink.width(), fm.horizontalAdvance(l.Caption) / 2) << c.escapment;
        break;
    }
    // A side listed as touched must lie within near pixels, and every other side must lie farther
    // away.
    auto check = [&](bool expected, int gap, const char* side) {
        if (expected)
            EXPECT_LE(gap, near) << side << " at " << c.escapment;
        else
            EXPECT_GT(gap, near) << "not " << side << " at " << c.escapment;
    };
    check(c.atLeft, ink.left() - label.left(), "left");
    check(c.atRight, label.right() - ink.right(), "right");
    check(c.atTop, ink.top() - label.top(), "top");
    check(c.atBottom, label.bottom() - ink.bottom(), "bottom");

    if (c.heavy == Heavy::Unchecked)
        return;
    // The bars of the Ts sit at the tops of the glyphs, so the half holding more ink shows which
    // way the letter tops face.
    const bool horizontal = c.heavy == Heavy::Left || c.heavy == Heavy::Right;
    const auto [first, second] = halves(img, ink, horizontal);
    if (c.heavy == Heavy::Top || c.heavy == Heavy::Left)
        EXPECT_GT(first, second) << c.escapment;
    else
        EXPECT_GT(second, first) << c.escapment;
}

INSTANTIATE_TEST_SUITE_P(
    Angles, RotatedInk,
    ::testing::Values(
        // level text: top left, the bars of the Ts on top
        InkCase{0, taLeftJustify, Shape::Wide, true, false, true, false, Heavy::Top},
        InkCase{0, taRightJustify, Shape::Wide, false, true, true, false, Heavy::Top},
        // bottom to top, starting at the bottom; the tops of the letters face left
        InkCase{900, taLeftJustify, Shape::Tall, true, false, false, true, Heavy::Left},
        InkCase{900, taRightJustify, Shape::Tall, true, false, true, false, Heavy::Left},
        // upside down, starting at the right
        InkCase{-1800, taLeftJustify, Shape::Wide, false, true, false, true, Heavy::Bottom},
        // top to bottom, starting at the top; the tops face right
        InkCase{-900, taLeftJustify, Shape::Tall, false, true, true, false, Heavy::Right},
        InkCase{2700, taRightJustify, Shape::Tall, false, true, false, true, Heavy::Right},
        // rising at 45 degrees from the bottom left
        InkCase{450, taLeftJustify, Shape::Square, true, false, false, true, Heavy::Unchecked}), vaka::Adi());

// Doubling both the zoom and the label size should double the ink. Height, which runs along the
// turned text here, gets a tighter tolerance than width.
TEST(RotatedInk, ZoomScalesTheCaptionWithTheLabel) {
    TMvQrLabel l;
    l.Caption = QStringLiteral("TTTTTT");
    l.Font = QFont(QStringLiteral("DejaVu Sans"), 16);
    l.AutoSize = false;
    l.setDirection(fldDownUp);
    const QRect at100 = inkBox(paintLabel(l, QSize(150, 300), 100));
    const QRect at200 = inkBox(paintLabel(l, QSize(300, 600), 200));
    ASSERT_FALSE(at100.isNull());
    EXPECT_NEAR(double(at200.height()) / at100.height(), 2.0, 0.15);
    EXPECT_NEAR(double(at200.width()) / at100.width(), 2.0, 0.3);
    // the caption starts at the bottom in both
    EXPECT_NEAR(kMargin + 300 - at100.bottom(), 0, 8);
    EXPECT_NEAR(kMargin + 600 - at200.bottom(), 0, 16);
}

TEST(RotatedInk, TransparentLabelLeavesTheBackground) {
    const struct {
        bool transparent;
        QRgb corner;
    } cases[] = {{true, QColor(Qt::green).rgb()}, {false, QColor(Qt::yellow).rgb()}};
    // Pixel (98, 2) near the label's top right shows what lies behind the caption: green when the
    // label is transparent, the label's yellow Color otherwise. Pixel (2, 2) lies in the margin
    // and must stay green either way.
    for (const auto& c : cases) {
        TMvQrLabel l;
        l.Caption = QStringLiteral("T");
        l.Color = Qt::yellow;
        l.Transparent = c.transparent;
        l.AutoSize = false;
        l.setEscapment(900);
        const QImage img = paintLabel(l, QSize(100, 100));
        EXPECT_EQ(img.pixel(kMargin + 98, kMargin + 2), c.corner) << c.transparent;
        EXPECT_EQ(img.pixel(2, 2), QColor(Qt::green).rgb()) << "nothing outside the label";
    }
}

// ----- data field -----------------------------------------------------------

TEST(MvQrDBText, PrintsTheFieldTextOrItsStoredCaption) {
    // fieldText is an empty optional when the dataset lacks the field, while an empty QString
    // means the field exists and holds no text.
    const struct {
        const char* dataSet;
        const char* dataField;
        std::optional<QString> fieldText;   // set when the dataset has the field
        const char* printed;
    } cases[] = {
        {"Hareket_Ds", "PLAKA", QStringLiteral("34 ABC 123"), "34 ABC 123"},
        {"Hareket_Ds", "PLAKA", QString(), ""},                   // the field is there and empty
        {"Hareket_Ds", "PLAKA", std::nullopt, "PLAKA"},           // field missing: stored caption
        {"", "PLAKA", QStringLiteral("34 ABC 123"), "PLAKA"},     // no dataset bound
    };
    for (const auto& c : cases) {
        // The field's text is printed whenever a dataset is bound and has the field, even when
        // that text is empty. Otherwise the stored caption is printed, which setDataField has set
        // to the field name.
        TMvQrDBText t;
        t.DataSet = QString::fromLatin1(c.dataSet);
        t.setDataField(QString::fromLatin1(c.dataField));
        EXPECT_EQ(t.printCaption(c.fieldText), QString::fromLatin1(c.printed)) << c.dataSet << "." << c.dataField;
    }
}

TEST(MvQrDBText, NewFieldShowsItsNameAsCaption) {
    TMvQrDBText t;
    int repaints = 0;
    t.Repaint = [&] { ++repaints; };
    t.Caption = QStringLiteral("eski");
    // Setting a different field replaces the caption with the field name and repaints once.
    // Setting the same field again keeps a caption typed by hand and does not repaint.
    t.setDataField(QStringLiteral("PLAKA"));
    EXPECT_EQ(t.Caption, QStringLiteral("PLAKA"));
    EXPECT_EQ(repaints, 1);
    t.Caption = QStringLiteral("elle");
    t.setDataField(QStringLiteral("PLAKA"));
    EXPECT_EQ(t.Caption, QStringLiteral("elle")) << "the same field leaves the caption";
    EXPECT_EQ(repaints, 1);
}

} // namespace
