/*
 * Tests the report layout model. It checks hint texts read as case-insensitive KEY=value lines,
 * hint numbers written with either decimal separator, print options, invoice settings and their
 * defaults, data-field tag rules, event-handler binding and VCL colour names. It then builds whole
 * layouts through the page, band and element wrappers and checks them. Most checks are
 * parameterised tables, one row per input with its expected result. The layout tests save to a
 * temporary file and read it back to check several rules: the marker rule for text layouts, page
 * naming, the stored byte forms, that prototype and run-time-only objects never reach the bytes,
 * and that unknown properties and objects survive edits.
 */
#include "reports/LayoutModel.h"
#include "tests/support/VakaAdi.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <optional>

using namespace rapor;

namespace {

// Turns UTF-8 literals into QStrings so that captions with non-ASCII letters compare correctly.
// QString::fromLatin1 would split their multi-byte letters into several characters.
QString u(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// --- Hint key lists ----------------------------------------------------------

struct HintCase {
    const char* text;
    const char* key;
    const char* value; // nullptr: the key is absent
};

// Each row checks one parsing rule. CRLF, LF and CR all end a line, and the last line needs no
// terminator. Key names ignore case. Only the first "=" splits, so a value may hold "=". A key
// must match whole, so DATASETX is not DATASET. A line without "=" gives no key. An empty value is
// present but empty.
const HintCase kHintCases[] = {
    {"DATASET=HAREKET\r\nDATAFIELD=PLAKA\r\n", "DATAFIELD", "PLAKA"},
    {"DATASET=HAREKET\r\nDATAFIELD=PLAKA", "DATAFIELD", "PLAKA"},       // no end after the last line
    {"DATASET=HAREKET\nDATAFIELD=PLAKA\n", "DATAFIELD", "PLAKA"},       // lone line feeds
    {"DATASET=HAREKET\rDATAFIELD=PLAKA", "DATAFIELD", "PLAKA"},         // lone carriage returns
    {"dataset=HAREKET\r\n", "DATASET", "HAREKET"},                       // names ignore letter case
    {"DATASET=A\r\nDATASET=B\r\n", "DATASET", "A"},                     // the first line wins
    {"PARAMETRE=FIRMA=ADI\r\n", "PARAMETRE", "FIRMA=ADI"},               // "=" in a value
    {"DATASETX=1\r\n", "DATASET", nullptr},
    {"Fiş yazısı\r\n", "DATASET", nullptr},                             // a plain hint text
    {"", "DATASET", nullptr},
    {"GRUPADI=\r\n", "GRUPADI", ""},
};

class HintRead : public ::testing::TestWithParam<HintCase> {};

TEST_P(HintRead, FindsTheKey) {
    const HintCase& c = GetParam();
    const HintList h(u(c.text));
    // has() must agree with the row's value being non-null. This is the only check that tells
    // "GRUPADI=" from an absent key, because QString compares a null string equal to an empty one.
    EXPECT_EQ(h.has(c.key), c.value != nullptr);
    EXPECT_EQ(h.value(c.key), c.value ? u(c.value) : QString());
}

// The lambda joins the key and the hint text into the string that the name generator turns into
// each generated test's name.
INSTANTIATE_TEST_SUITE_P(Table, HintRead, ::testing::ValuesIn(kHintCases), vaka::AlanAdi{[](const HintCase& c) { return std::string(c.key) + " in " + c.text; }});

// Trace: the new DATAFIELD line goes to the end. The DATASET line is replaced in place and takes
// the spelling passed to set, so "dataset=B" stays first. The empty PRINTOPTION value removes that
// line. This gives "dataset=B\r\nDATAFIELD=PLAKA\r\n". Removing every key leaves no text at all,
// not a bare line end.
TEST(HintList, SetAddsReplacesAndRemovesLines) {
    HintList h(QStringLiteral("DATASET=A\r\nPRINTOPTION=2\r\n"));
    h.set("DATAFIELD", "PLAKA");
    h.set("dataset", "B");
    h.set("PRINTOPTION", "");
    EXPECT_EQ(h.text(), QStringLiteral("dataset=B\r\nDATAFIELD=PLAKA\r\n"));
    h.set("DATASET", "");
    h.set("DATAFIELD", "");
    EXPECT_EQ(h.text(), QString());
}

struct NumberCase {
    const char* text;
    std::optional<double> number;
};

// Comma and dot both act as the decimal separator. Surrounding spaces are trimmed, and ",5", "12,"
// and an exponent are accepted. Grouped forms, more than one separator, an inner space, inf, nan,
// hex and empty text all give no number.
const NumberCase kNumberCases[] = {
    {"12.5", 12.5},   {"12,5", 12.5},  {" 100 ", 100.0}, {"-3", -3.0},    {",5", 0.5},
    {"75", 75.0},     {"1e3", 1000.0}, {"12,", 12.0},    {"", std::nullopt}, {"abc", std::nullopt},
    {"1.234,5", std::nullopt},         {"1,2,3", std::nullopt},             {"1 2", std::nullopt},
    {"inf", std::nullopt},             {"nan", std::nullopt},               {"0x10", std::nullopt},
};

class HintNumber : public ::testing::TestWithParam<NumberCase> {};

TEST_P(HintNumber, ReadsEitherDecimalSeparator) {
    EXPECT_EQ(hintNumber(QString::fromUtf8(GetParam().text)), GetParam().number) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Table, HintNumber, ::testing::ValuesIn(kNumberCases), vaka::AlanAdi{[](const NumberCase& c) { return c.text; }});

TEST(HintNumber, WrittenNumbersReadBack) {
    // Each value must come back exactly, including 1/3. So formatHintNumber writes enough digits
    // to restore the same double, and always uses a comma.
    for (double d : {75.0, 0.5, 150.25, -3.0, 1.0 / 3.0}) {
        const QString s = formatHintNumber(d);
        EXPECT_FALSE(s.contains(QLatin1Char('.'))) << qPrintable(s);
        EXPECT_EQ(hintNumber(s), d) << qPrintable(s);
    }
    // Whole numbers are written with no fraction part.
    EXPECT_EQ(formatHintNumber(75), QStringLiteral("75"));
    EXPECT_EQ(formatHintNumber(12.5), QStringLiteral("12,5"));
}

struct PrintOptionCase {
    const char* hint;
    PrintOption option;
};

// Only 0 to 3 select a restricted option. Any other integer, an empty value, letters and even
// "2.0" fall back to EveryPage, so the option is not read as a hint number. Spaces around the
// digits are allowed, and so are a lower-case key and other keys on other lines.
const PrintOptionCase kPrintOptionCases[] = {
    {"PRINTOPTION=0", PrintOption::FirstPageOnly},
    {"PRINTOPTION=1", PrintOption::LastPageOnly},
    {"PRINTOPTION=2", PrintOption::NotFirstPage},
    {"PRINTOPTION=3", PrintOption::NotLastPage},
    {"PRINTOPTION=4", PrintOption::EveryPage},
    {"PRINTOPTION=7", PrintOption::EveryPage},
    {"PRINTOPTION=-1", PrintOption::EveryPage},
    {"PRINTOPTION=x", PrintOption::EveryPage},
    {"PRINTOPTION=2.0", PrintOption::EveryPage},
    {"PRINTOPTION=", PrintOption::EveryPage},
    {"PRINTOPTION= 3 ", PrintOption::NotLastPage},
    {"printoption=1", PrintOption::LastPageOnly},
    {"DATASET=A\r\nPRINTOPTION=0\r\n", PrintOption::FirstPageOnly},
    {"DATASET=A", PrintOption::EveryPage},
};

class PrintOptionRead : public ::testing::TestWithParam<PrintOptionCase> {};

TEST_P(PrintOptionRead, ZeroToThreeElseEveryPage) {
    EXPECT_EQ(printOption(HintList(QString::fromLatin1(GetParam().hint))), GetParam().option) << GetParam().hint;
}

INSTANTIATE_TEST_SUITE_P(Table, PrintOptionRead, ::testing::ValuesIn(kPrintOptionCases), vaka::AlanAdi{[](const PrintOptionCase& c) { return c.hint; }});

struct InvoiceCase {
    const char* hint;
    bool invoice;
    double start;
    double area;
    int lines;
};

// isInvoiceHint is true exactly when HAREKETSAYISI is present, even with a bad value. Missing,
// non-numeric, zero or negative height and count fall back to 100 and 10, and the start falls back
// to 0. The height accepts either separator.
const InvoiceCase kInvoiceCases[] = {
    {"HAREKETBASLANGIC=75\r\nHAREKETALANIYUKSEKLIK=200\r\nHAREKETSAYISI=40\r\n", true, 75, 200, 40},
    {"HAREKETBASLANGIC=75\r\nHAREKETALANIYUKSEKLIK=200\r\n", false, 75, 200, 10},
    {"HAREKETSAYISI=25", true, 0, 100, 25},
    {"HAREKETALANIYUKSEKLIK=150,5\r\nHAREKETSAYISI=35", true, 0, 150.5, 35},
    {"HAREKETALANIYUKSEKLIK=150.5\r\nHAREKETSAYISI=35", true, 0, 150.5, 35},
    {"HAREKETALANIYUKSEKLIK=abc\r\nHAREKETSAYISI=abc", true, 0, 100, 10},
    {"HAREKETALANIYUKSEKLIK=0\r\nHAREKETSAYISI=0", true, 0, 100, 10},
    {"HAREKETALANIYUKSEKLIK=-20\r\nHAREKETSAYISI=-5", true, 0, 100, 10},
    {"HAREKETSAYISI=", true, 0, 100, 10},
    {"hareketsayisi=12", true, 0, 100, 12},
    {"", false, 0, 100, 10},
};

class InvoiceRead : public ::testing::TestWithParam<InvoiceCase> {};

TEST_P(InvoiceRead, KeysAndDefaults) {
    const InvoiceCase& c = GetParam();
    const HintList h(QString::fromLatin1(c.hint));
    EXPECT_EQ(isInvoiceHint(h), c.invoice);
    const InvoiceSettings s = invoiceSettings(h);
    EXPECT_EQ(s.lineAreaStart, c.start);
    EXPECT_EQ(s.lineAreaHeight, c.area);
    EXPECT_EQ(s.linesPerPage, c.lines);
    // The line height is area divided by lines. The first row gives 200 / 40 = 5, and the
    // all-default rows give 100 / 10 = 10.
    EXPECT_EQ(s.lineHeight(), c.area / c.lines);
}

INSTANTIATE_TEST_SUITE_P(Table, InvoiceRead, ::testing::ValuesIn(kInvoiceCases), vaka::AlanAdi{[](const InvoiceCase& c) { return c.hint; }});

// --- Tag rules, events, colours ------------------------------------------

TEST(TagRules, DataFieldTags) {
    // A tag of 0 means the whole field. A positive n selects character n, and -1 to -99 select
    // record n. The boundary rows show that -100 and below revert to Whole with number 0.
    const struct {
        qint64 tag;
        DataFieldTag::Kind kind;
        int number;
    } cases[] = {
        {0, DataFieldTag::Whole, 0},       {1, DataFieldTag::Character, 1}, {12, DataFieldTag::Character, 12},
        {-1, DataFieldTag::Record, 1},     {-3, DataFieldTag::Record, 3},  {-100, DataFieldTag::Whole, 0},
        {-1250, DataFieldTag::Whole, 0},   {-99, DataFieldTag::Record, 99},
    };
    for (const auto& c : cases) {
        const DataFieldTag t = dataFieldTag(c.tag);
        EXPECT_EQ(t.kind, c.kind) << c.tag;
        EXPECT_EQ(t.number, c.number) << c.tag;
    }
}

struct HandlerCase {
    const char* className;
    const char* event;
    const char* stored;
    PrintHandler bound;
};

// A stored handler binds only on the right event and class. The stored name itself ignores case.
// CustomLabelPrint binds on OnPrint of label classes but not on a shape. MQRBeforePrint binds only
// on TQuickRep, and NormalDetailBandBeforePrint only on TQRBand, not on TZRBand.
// FaturaDetayBeforePrint does not bind on AfterPrint. Unknown and empty names give None.
const HandlerCase kHandlerCases[] = {
    {"TQRLabel", "OnPrint", "CustomLabelPrint", PrintHandler::CustomLabelPrint},
    {"TQRDBText", "OnPrint", "customlabelprint", PrintHandler::CustomLabelPrint},
    {"TMvQrLabel", "OnPrint", "CustomLabelPrint", PrintHandler::CustomLabelPrint},
    {"TQRLabel", "BeforePrint", "CustomLabelPrint", PrintHandler::None},
    {"TQRLabel", "OnPrint", "FormClose", PrintHandler::None},
    {"TQRLabel", "OnPrint", "MQRBeforePrint", PrintHandler::None},
    {"TZRLabel", "BeforePrint", "ZrLabelBeforePrint", PrintHandler::ZrLabelBeforePrint},
    {"TZRTotalLabel", "BeforePrint", "ZrLabelBeforePrint", PrintHandler::ZrLabelBeforePrint},
    {"TQRBand", "BeforePrint", "NormalDetailBandBeforePrint", PrintHandler::NormalDetailBandBeforePrint},
    {"TQRBand", "BeforePrint", "FaturaDetayBeforePrint", PrintHandler::FaturaDetayBeforePrint},
    {"TQRBand", "BeforePrint", "DetayBeforePrint", PrintHandler::DetayBeforePrint},
    {"TQRBand", "BeforePrint", "MQrEtiketDetayBeforePrint", PrintHandler::MQrEtiketDetayBeforePrint},
    {"TQRBand", "AfterPrint", "FaturaDetayAfterPrint", PrintHandler::FaturaDetayAfterPrint},
    {"TQRSubDetail", "AfterPrint", "FaturaSubDetailAfterPrint", PrintHandler::FaturaSubDetailAfterPrint},
    {"TQRBand", "AfterPrint", "FaturaDetayBeforePrint", PrintHandler::None},
    {"TQRBand", "BeforePrint", "MQRBeforePrint", PrintHandler::None},
    {"TQuickRep", "BeforePrint", "MQRBeforePrint", PrintHandler::MQRBeforePrint},
    {"TQuickRep", "BeforePrint", "NormalDetailBandBeforePrint", PrintHandler::None},
    {"TZRBand", "BeforePrint", "NormalDetailBandBeforePrint", PrintHandler::None},
    {"TQRShape", "OnPrint", "CustomLabelPrint", PrintHandler::None},
    {"TQRBand", "BeforePrint", "", PrintHandler::None},
};

class HandlerBinding : public ::testing::TestWithParam<HandlerCase> {};

TEST_P(HandlerBinding, OnlyThePrintHandlersOfThatEventBind) {
    const HandlerCase& c = GetParam();
    EXPECT_EQ(boundHandler(c.className, c.event, QString::fromLatin1(c.stored)), c.bound)
        << c.className << "." << c.event << " = " << c.stored;
}

INSTANTIATE_TEST_SUITE_P(Table, HandlerBinding, ::testing::ValuesIn(kHandlerCases), vaka::AlanAdi{[](const HandlerCase& c) { return std::string(c.className) + " " + c.event + " " + c.stored; }});

TEST(VclColors, NamesAndNumbers) {
    const struct {
        const char* text;
        std::optional<qint64> color;
    } cases[] = {
        {"clRed", 0x0000FF},      {"clwhite", 0xFFFFFF},       {"$00FF0000", 0xFF0000},
        {"255", 255},             {"clWindowText", -16777208}, {"$FF000008", -16777208},
        {"clNone", 0x1FFFFFFF},   {" clBlue ", 0xFF0000},      {"bogus", std::nullopt},
        {"", std::nullopt},       {"$1FFFFFFFF", std::nullopt}, {"99999999999", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vclColorFromText(QString::fromLatin1(c.text)), c.color) << c.text;

    // When a number matches a named colour, vclColorValue writes the name as an identifier.
    // Otherwise it writes a plain integer.
    EXPECT_EQ(vclColorValue(0x0000FF).ident(), "clRed");
    EXPECT_EQ(vclColorValue(0xC0C0C0).ident(), "clSilver");
    EXPECT_EQ(vclColorValue(-16777208).ident(), "clWindowText");
    EXPECT_EQ(vclColorValue(0x123456).toInt(), 0x123456);
    // A colour name is honoured only as an identifier value. The same text stored as a string
    // gives no colour.
    EXPECT_EQ(vclColor(StreamValue::fromIdent("clNavy")), 0x800000);
    EXPECT_EQ(vclColor(StreamValue::fromString("clNavy")), std::nullopt);
}

// --- Layouts through the model -------------------------------------------

// Saves to a real file and reads it back.
Layout saveAndReload(const Layout& l) {
    // QTemporaryDir deletes its directory when it goes out of scope, so the file exists only
    // during the write and the read. The returned Layout must hold everything it needs in memory.
    QTemporaryDir dir;
    const QString path = dir.filePath("rapor.mlf");
    l.write(path);
    return Layout::read(path);
}

// A layout is text exactly when its marker check box is checked. Unchecking it makes the layout
// graphic, and checking it on a graphic layout makes it text. Each state survives a save and
// reload.
TEST(LayoutKind, TheMarkerRule) {
    Layout text = Layout::newText();
    EXPECT_TRUE(text.isText());
    EXPECT_TRUE(saveAndReload(text).isText());

    text.setTextMarker(false); // unchecked: a graphic layout
    EXPECT_FALSE(text.isText());
    EXPECT_FALSE(saveAndReload(text).isText());

    Layout graphic = Layout::newGraphic();
    EXPECT_FALSE(graphic.isText());
    graphic.setTextMarker(true);
    EXPECT_TRUE(saveAndReload(graphic).isText());

    // a check box of another name does not count
    Layout other = Layout::newGraphic();
    // This box matches the marker's class and is checked. The rule must therefore key on the
    // marker's name as well.
    StreamObject box;
    box.className = "TCheckBox";
    box.name = "CheckBox1";
    box.set("Checked", StreamValue::fromBool(true));
    other.objects.push_back(box);
    EXPECT_FALSE(other.isText());
}

TEST(LayoutKind, TheMarkerOfANewTextLayout) {
    const Layout l = Layout::newText();
    ASSERT_FALSE(l.objects.empty());
    const StreamObject& m = l.objects.front();
    EXPECT_EQ(m.className, "TCheckBox");
    EXPECT_EQ(m.name, "CheckZReport");
    // LayoutNode takes a non-const pointer, hence the const_cast on the const layout's first
    // object. The marker sits first, at 100 by 17.
    EXPECT_EQ(LayoutNode(const_cast<StreamObject*>(&m)).bounds(), QRect(0, 0, 100, 17));
    EXPECT_TRUE(m.find("Checked")->toBool());
}

TEST(LayoutPages, NamesCountPagesOfTheirKindAndStayFree) {
    Layout l = Layout::newGraphic();
    // a designer prototype page never counts
    StreamObject proto;
    proto.className = "TQuickRep";
    proto.name = "DizaynSablon";
    proto.set("Tag", StreamValue::fromInt(kTagPrototype));
    l.objects.insert(l.objects.begin(), proto);

    EXPECT_EQ(l.addPage().name(), "Report2");
    EXPECT_EQ(l.addPage().name(), "Report3");
    EXPECT_EQ(l.graphicPageCount(), 3);
    // removePage reports whether a page of that name was found.
    ASSERT_TRUE(l.removePage("Report2"));
    // two pages are left: "Report3" is taken, the next free number follows
    EXPECT_EQ(l.addPage().name(), "Report4");

    QStringList names;
    for (const LayoutPage& p : l.pages())
        names << p.name();
    EXPECT_EQ(names, (QStringList{"Report1", "Report3", "Report4"}));

    // Text and graphic pages are counted apart. A new text layout already holds Report1.
    Layout t = Layout::newText();
    EXPECT_EQ(t.pages().front().name(), "Report1");
    EXPECT_EQ(t.addPage().name(), "Report2");
    EXPECT_EQ(t.textPageCount(), 2);
    EXPECT_EQ(t.graphicPageCount(), 0);
}

TEST(LayoutPages, PageValuesAreTenthsOfAMillimetreInTheirOrder) {
    StreamObject o;
    o.className = "TQuickRep";
    o.name = "Report1";
    std::vector<StreamValue> values;
    for (double v : {150.0, 2970.0, 100.0, 2100.0, 120.0, 80.0, 25.0})
        values.push_back(StreamValue::fromExtended(v));
    o.set("Page.Values", StreamValue::fromList(values));
    o.set("Page.PaperSize", StreamValue::fromIdent("Custom"));
    o.set("Page.Columns", StreamValue::fromInt(3));
    const GraphicPageSettings s = LayoutPage(&o).graphicSettings();
    EXPECT_EQ(s.bottomMarginMm, 15.0);
    EXPECT_EQ(s.lengthMm, 297.0);
    EXPECT_EQ(s.leftMarginMm, 10.0);
    EXPECT_EQ(s.widthMm, 210.0);
    EXPECT_EQ(s.rightMarginMm, 12.0);
    EXPECT_EQ(s.topMarginMm, 8.0);
    EXPECT_EQ(s.columnSpaceMm, 2.5);
    EXPECT_EQ(s.columns, 3);
    EXPECT_EQ(s.paperSize, "Custom");
    EXPECT_EQ(s.orientation, "poPortrait"); // absent: the default
}

TEST(LayoutElements, FontSizeFromTheStoredForms) {
    const struct {
        std::optional<int> fontSize;
        std::optional<int> height;
        int size;
    } cases[] = {
        {12, -13, 12}, {std::nullopt, -13, 10}, {std::nullopt, -16, 12}, {std::nullopt, 19, 14},
        {std::nullopt, std::nullopt, kDefaultFontSize},
    };
    for (const auto& c : cases) {
        StreamObject o;
        o.className = "TQRLabel";
        if (c.fontSize)
            o.set("FontSize", StreamValue::fromInt(*c.fontSize));
        if (c.height)
            o.set("Font.Height", StreamValue::fromInt(*c.height));
        EXPECT_EQ(LayoutElement(&o, false).font().size, c.size);
    }
}

TEST(LayoutElements, DirectionSetsTheAngle) {
    const struct {
        const char* direction;
        int escapement;
    } cases[] = {{"fldLeftRight", 0}, {"fldRightLeft", -1800}, {"fldUpDown", -900}, {"fldDownUp", 900}};
    for (const auto& c : cases) {
        StreamObject o;
        o.className = "TMvQrLabel";
        LayoutElement e(&o, false);
        e.setDirection(c.direction);
        EXPECT_EQ(e.escapement(), c.escapement) << c.direction;
        EXPECT_EQ(e.direction(), c.direction);
    }
}

TEST(LayoutElements, SettingTheStoredValueKeepsTheStoredBytes) {
    // as another program may have written them: a small number in an int32,
    // a short text in the long form, 0.1 mm in a full extended
    StreamObject o;
    o.className = "TQRLabel";
    o.name = "QRLabel1";
    // The values are built by hand with explicit tags, so they differ from the smallest form that
    // a changed value takes below.
    StreamValue left;
    left.tag = ValueTag::Int32;
    left.integer = 5;
    o.set("Left", left);
    StreamValue caption;
    caption.tag = ValueTag::LString;
    caption.bytes = "ab";
    o.set("Caption", caption);
    Extended80 tenth;
    // The extended value is given as ten raw bytes. This checks that those exact bytes are written
    // back rather than a re-encoding of the number.
    tenth.bytes = {0xCD, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xFB, 0x3F};
    o.set("Size.Values", StreamValue::fromList({StreamValue::fromExtended(tenth), StreamValue::fromExtended(tenth),
                                                StreamValue::fromExtended(tenth), StreamValue::fromExtended(tenth)}));
    const QByteArray before = writeLayout({o});

    LayoutElement e(&o, false);
    // Setting the value already stored, including writing back the geometry just read, must leave
    // every stored value and so every written byte unchanged.
    e.setInteger("Left", 5);
    e.setCaption("ab");
    e.setGeometryMm(e.geometryMm());
    EXPECT_EQ(writeLayout({o}).toHex(' '), before.toHex(' '));

    // a changed value takes the smallest tag and the short form
    e.setInteger("Left", 6);
    e.setCaption("abc");
    EXPECT_EQ(o.find("Left")->tag, ValueTag::Int8);
    EXPECT_EQ(o.find("Caption")->tag, ValueTag::String);
}

// A graphic layout with one of everything, built through the model.
Layout graphicLayout() {
    Layout l = Layout::newGraphic();
    LayoutPage p1 = l.pages().front();
    GraphicPageSettings s;
    s.paperSize = "Custom";
    s.lengthMm = 150.5;
    s.widthMm = 80;
    s.topMarginMm = 5;
    s.columns = 2;
    s.columnSpaceMm = 3.25;
    p1.setGraphicSettings(s);
    HintList ph;
    // Numbers go through formatHintNumber, so 62.5 is stored with a comma and read back through
    // hintNumber.
    ph.set(kKeyLineAreaStart, formatHintNumber(75));
    ph.set(kKeyLineAreaHeight, formatHintNumber(62.5));
    ph.set(kKeyLinesPerPage, "25");
    p1.setHint(ph);
    p1.setEventName("BeforePrint", "MQRBeforePrint");

    p1.addBand(BandKind::PageHeader, 20);
    // The new graphic page already has a Detail band, which is looked up rather than added.
    LayoutBand detail = *p1.band(BandKind::Detail);
    detail.setHeight(12.5);
    LayoutBand sub = p1.addBand(BandKind::SubDetail, 6);
    // Detail is looked up again after addBand instead of reusing the earlier wrapper. That wrapper
    // holds a pointer into the page's child list, and adding a band can reallocate that list.
    detail = *p1.band(BandKind::Detail);
    detail.setLinkBand(sub.name());
    detail.setEventName("BeforePrint", "FaturaDetayBeforePrint");

    LayoutElement label = detail.addElement(ElementKind::Label, "QRLabel1");
    label.setCaption(u("Giriş Saati"));
    label.setGeometryMm(QRectF(2, 1.5, 30, 5));
    LayoutFont f;
    f.name = "Tahoma";
    f.size = 12;
    f.bold = true;
    f.underline = true;
    f.color = 0x0000FF;
    label.setFont(f);
    label.setAlignment(TextAlignment::Center);
    label.setColor(0xC0DCC0);
    label.setAutoSize(false);
    label.setWordWrap(false);
    label.setFrame(LayoutFrame{true, false, true, false, 2});
    label.setHintKey(kKeyParameter, "FIRMAADI");
    // Print option 1 is read back as LastPageOnly in the round trip.
    label.setHintKey(kKeyPrintOption, "1");

    LayoutElement field = detail.addElement(ElementKind::DBText, "QRDBText1");
    // By the tag rule, -2 selects record 2 of the data field.
    field.setTag(-2);
    field.setHelpContext(1);
    field.setHintKey(kKeyDataSet, "HAREKET");
    field.setHintKey(kKeyDataField, "PLAKA");
    field.setHintKey(kKeyGroup, u("Hareketler"));
    field.setDataField("HAREKET.PLAKA");

    LayoutElement memo = detail.addElement(ElementKind::Memo, "QRMemo1");
    memo.setLines({u("Birinci satır"), QString(), u("Üçüncü")});
    LayoutElement rotated = detail.addElement(ElementKind::RotatedLabel, "MvQrLabel1");
    rotated.setDirection("fldDownUp");
    LayoutElement bar = detail.addElement(ElementKind::BarCode, "StBarCode1");
    bar.setIdent("BarcodeType", "bcCode128");
    bar.setText("Code", "ABC-123");
    bar.setExtended("BarToSpaceRatio", 2.5);

    // the designer's prototype and a run-time barcode picture never reach the file
    LayoutElement proto = detail.addElement(ElementKind::Label, "Dpst_TQRLabel");
    proto.setTag(kTagPrototype);
    LayoutElement runtime = detail.addElement(ElementKind::Image, "StBarCode1Resim");
    runtime.setTag(kTagRunTimeOnly);

    // The second page comes with its own Detail band, which holds the one expression element
    // checked later.
    LayoutPage p2 = l.addPage();
    p2.band(BandKind::Detail)->addElement(ElementKind::Expr, "QRExpr1").setExpression("SUM(TUTAR)");
    return l;
}

TEST(LayoutRoundTrip, AGraphicLayoutComesBackAsBuilt) {
    Layout built = graphicLayout();
    Layout back = saveAndReload(built);
    EXPECT_FALSE(back.isText());
    ASSERT_EQ(back.pages().size(), 2u);
    LayoutPage p1 = back.pages()[0];
    EXPECT_EQ(p1.name(), "Report1");
    EXPECT_EQ(back.pages()[1].name(), "Report2");
    // The whole settings struct must match, not only the fields checked one by one below.
    EXPECT_EQ(p1.graphicSettings(), built.pages()[0].graphicSettings());
    EXPECT_EQ(p1.graphicSettings().lengthMm, 150.5);
    EXPECT_EQ(p1.graphicSettings().columnSpaceMm, 3.25);
    EXPECT_TRUE(p1.isInvoice());
    EXPECT_EQ(p1.invoice().lineAreaHeight, 62.5);
    EXPECT_EQ(p1.invoice().linesPerPage, 25);
    EXPECT_EQ(boundHandler(p1.className(), "BeforePrint", p1.eventName("BeforePrint")), PrintHandler::MQRBeforePrint);

    EXPECT_TRUE(p1.hasBand(BandKind::PageHeader));
    EXPECT_FALSE(p1.hasBand(BandKind::Title));
    LayoutBand detail = *p1.band(BandKind::Detail);
    EXPECT_EQ(detail.height(), 12.5);
    EXPECT_EQ(p1.band(BandKind::PageHeader)->height(), 20.0);
    EXPECT_EQ(detail.linkBand(), p1.band(BandKind::SubDetail)->name());
    EXPECT_EQ(p1.band(BandKind::SubDetail)->className(), "TQRSubDetail");

    QStringList names;
    for (const LayoutElement& e : p1.elements())
        names << e.name();
    // Elements come back in insertion order, and the prototype label and the run-time picture are
    // absent because they were never written.
    EXPECT_EQ(names, (QStringList{"QRLabel1", "QRDBText1", "QRMemo1", "MvQrLabel1", "StBarCode1"}));

    const LayoutElement label = p1.elements()[0];
    EXPECT_EQ(label.kind(), ElementKind::Label);
    EXPECT_EQ(label.caption(), u("Giriş Saati"));
    EXPECT_EQ(label.geometryMm(), QRectF(2, 1.5, 30, 5));
    const LayoutFont f = label.font();
    EXPECT_EQ(f.name, "Tahoma");
    EXPECT_EQ(f.size, 12);
    EXPECT_TRUE(f.bold && f.underline && !f.italic && !f.strikeOut);
    EXPECT_EQ(f.color, 0x0000FF);
    EXPECT_EQ(label.alignment(), TextAlignment::Center);
    EXPECT_EQ(label.color(), 0xC0DCC0);
    // The colour 0xC0DCC0 matches a named colour, so it is stored as the identifier clMoneyGreen.
    EXPECT_EQ(label.object().find("Color")->ident(), "clMoneyGreen");
    EXPECT_EQ(p1.elements()[1].color(), 0xFFFFFF); // absent: white
    EXPECT_FALSE(label.autoSize());
    EXPECT_FALSE(label.wordWrap());
    EXPECT_EQ(label.frame(), (LayoutFrame{true, false, true, false, 2}));
    EXPECT_EQ(label.parameterKey(), "FIRMAADI");
    EXPECT_EQ(label.printOption(), PrintOption::LastPageOnly);

    const LayoutElement field = p1.elements()[1];
    EXPECT_EQ(field.tag(), -2);
    EXPECT_EQ(dataFieldTag(field.tag()).kind, DataFieldTag::Record);
    EXPECT_EQ(field.helpContext(), 1);
    EXPECT_EQ(field.dataSetKey(), "HAREKET");
    EXPECT_EQ(field.dataFieldKey(), "PLAKA");
    EXPECT_EQ(field.groupKey(), u("Hareketler"));
    EXPECT_EQ(field.dataField(), "HAREKET.PLAKA");
    EXPECT_TRUE(field.autoSize()); // a data field starts auto-sized

    EXPECT_EQ(p1.elements()[2].lines(), (QStringList{u("Birinci satır"), QString(), u("Üçüncü")}));
    EXPECT_EQ(p1.elements()[3].escapement(), 900);
    const LayoutElement bar = p1.elements()[4];
    EXPECT_EQ(bar.ident("BarcodeType"), "bcCode128");
    EXPECT_EQ(bar.text("Code"), "ABC-123");
    EXPECT_EQ(bar.number("BarToSpaceRatio"), 2.5);

    EXPECT_EQ(back.pages()[1].elements().front().expression(), "SUM(TUTAR)");

    // the reloaded layout saves to the same bytes
    EXPECT_EQ(back.bytes(), saveAndReload(back).bytes());
}

TEST(LayoutRoundTrip, ThreeTextPagesKeepTheirOrderNamesAndSettings) {
    Layout l = Layout::newText();
    l.addPage();
    l.addPage();
    ASSERT_EQ(l.pages().size(), 3u);
    // reorder: the last page first, as a user may have arranged them
    std::rotate(l.objects.begin() + 1, l.objects.begin() + 3, l.objects.end());

    // After the rotation the first page is Report3, and only this page gets non-default settings.
    LayoutPage first = l.pages()[0];
    TextPageSettings ts;
    ts.columns = 160;
    ts.lines = 72;
    ts.leftMargin = 1;
    ts.topMargin = 2;
    first.setTextSettings(ts);
    first.setHint(HintList(QStringLiteral("HAREKETBASLANGIC=16\r\nHAREKETALANIYUKSEKLIK=35\r\nHAREKETSAYISI=35\r\n")));
    first.addBand(BandKind::ColumnHeader, 15);
    first.band(BandKind::Detail)->setHeight(35);
    LayoutBand detail = *first.band(BandKind::Detail);
    LayoutElement label = detail.addElement(ElementKind::TextLabel, "ZRLabel1");
    label.setBounds(QRect(4, 0, 20, 1));
    LayoutFont f;
    f.bold = true;
    f.italic = true;
    label.setFont(f);
    label.setFrame(LayoutFrame{false, true, false, false, 1});
    label.setHintKey(kKeyDataSet, "ABONE");
    label.setHintKey(kKeyDataField, "ADI");
    label.setEventName("BeforePrint", "ZrLabelBeforePrint");
    LayoutElement total = detail.addElement(ElementKind::TextTotalLabel, "ZRTotalLabel1");
    // The total label's Level identifier names the band it sums over, here the Detail band.
    total.setIdent("Level", detail.name().toLatin1());
    detail.addElement(ElementKind::TextSystemLabel, "ZRSystemLabel1").setIdent("DataKind", "zsdPage");

    Layout back = saveAndReload(l);
    EXPECT_TRUE(back.isText());
    QStringList names;
    for (const LayoutPage& p : back.pages())
        names << p.name();
    // Page order and names survive the reload as arranged, not renumbered.
    EXPECT_EQ(names, (QStringList{"Report3", "Report1", "Report2"}));

    LayoutPage p = back.pages()[0];
    EXPECT_TRUE(p.isText());
    EXPECT_EQ(p.textSettings(), ts);
    EXPECT_TRUE(p.isInvoice());
    EXPECT_EQ(p.invoice().linesPerPage, 35);
    EXPECT_EQ(p.band(BandKind::ColumnHeader)->height(), 15.0);
    EXPECT_EQ(p.band(BandKind::Detail)->height(), 35.0);
    EXPECT_EQ(p.band(BandKind::Detail)->ident("BandType"), "zbtDetail");
    ASSERT_EQ(p.elements().size(), 3u);
    const LayoutElement back1 = p.elements()[0];
    EXPECT_TRUE(back1.onTextPage());
    EXPECT_EQ(back1.kind(), ElementKind::TextLabel);
    EXPECT_EQ(back1.bounds(), QRect(4, 0, 20, 1));
    EXPECT_TRUE(back1.font().bold && back1.font().italic && !back1.font().underline);
    EXPECT_EQ(back1.frame().bottom, true);
    EXPECT_EQ(back1.object().find("Frame.DrawBottom")->tag, ValueTag::Int8); // text pages: numbers
    EXPECT_EQ(back1.dataFieldKey(), "ADI");
    EXPECT_EQ(boundHandler(back1.className(), "BeforePrint", back1.eventName("BeforePrint")),
              PrintHandler::ZrLabelBeforePrint);
    EXPECT_EQ(p.elements()[1].ident("Level"), p.band(BandKind::Detail)->name().toLatin1());
    EXPECT_EQ(p.elements()[2].kind(), ElementKind::TextSystemLabel);
    // the other pages kept their own settings
    EXPECT_EQ(back.pages()[1].textSettings(), TextPageSettings{});
}

TEST(LayoutRoundTrip, PrototypesAnywhereAreNeverSaved) {
    Layout l = graphicLayout();
    // a prototype page, and prototypes at the top and deep down
    StreamObject protoPage = l.objects.front();
    protoPage.name = "SablonSayfa";
    protoPage.set("Tag", StreamValue::fromInt(kTagPrototype));
    l.objects.push_back(protoPage);
    StreamObject panel;
    panel.className = "TPanel";
    panel.name = "PrototipPaneli";
    panel.set("Tag", StreamValue::fromInt(kTagPrototype));
    l.objects.insert(l.objects.begin(), panel);

    const QByteArray bytes = l.bytes();
    // This also covers the nested prototype label and run-time picture from graphicLayout, which
    // sit inside a band on a kept page.
    for (const char* name : {"SablonSayfa", "PrototipPaneli", "Dpst_TQRLabel", "StBarCode1Resim"})
        EXPECT_FALSE(bytes.contains(name)) << name;
    // Reading the bytes back finds only the two real graphic pages and none of the dropped names.
    Layout back = Layout::fromBytes(bytes, "x.mlf");
    EXPECT_EQ(back.graphicPageCount(), 2);
    EXPECT_FALSE(back.hasName("Dpst_TQRLabel"));
    EXPECT_TRUE(back.hasName("QRLabel1"));
}

TEST(LayoutRoundTrip, UnknownPartsOfAPageSurviveModelEdits) {
    Layout l = graphicLayout();
    LayoutPage p = l.pages().front();
    // A set property that the model has no accessor for must still be written and read back.
    p.object().set("SomeFutureOption", StreamValue::fromSet({"foA", "foB"}));
    StreamObject alien;
    alien.className = "TQRChart";
    alien.name = "QRChart1";
    // The explicit length keeps the leading zero byte, which would otherwise end the literal.
    alien.set("Series.Data", StreamValue::fromBinary(QByteArray("\x00\x01\x02", 3)));
    // The chart is pushed straight into the band's children, bypassing the model, as an object the
    // model does not know.
    p.band(BandKind::Detail)->object().children.push_back(alien);

    Layout back = saveAndReload(l);
    LayoutPage bp = back.pages().front();
    // The edits go through the model after one reload. The second reload then checks that both the
    // edits and the unknown parts are kept.
    bp.band(BandKind::Detail)->setHeight(40);
    bp.elements().front().setCaption("Yeni");
    Layout again = saveAndReload(back);
    LayoutPage ap = again.pages().front();
    EXPECT_EQ(ap.object().find("SomeFutureOption")->setItems, (std::vector<QByteArray>{"foA", "foB"}));
    const StreamObject* chart = ap.object().findObject("QRChart1");
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->find("Series.Data")->bytes, QByteArray("\x00\x01\x02", 3));
    EXPECT_EQ(ap.band(BandKind::Detail)->height(), 40.0);
    EXPECT_EQ(ap.elements().front().caption(), "Yeni");
}

TEST(Palette, KindsAndPrototypes) {
    // Each palette class name must map back to its own kind. Summing the bool textPage counts the
    // entries allowed on text pages, and exactly 3 are.
    EXPECT_EQ(palette().size(), 17u);
    int textKinds = 0;
    for (const PaletteEntry& e : palette()) {
        EXPECT_EQ(elementKind(e.className), e.kind) << e.className;
        textKinds += e.textPage;
    }
    EXPECT_EQ(textKinds, 3);
    // A class outside the palette maps to Other.
    EXPECT_EQ(elementKind("TQRChart"), ElementKind::Other);
    // The designer's data-bound picture is no palette entry but prints as
    // a picture.
    EXPECT_EQ(elementKind("TMvQrBarcodeImage"), ElementKind::Image);
}

} // namespace
