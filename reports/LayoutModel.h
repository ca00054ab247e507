#pragma once
// The layout model: typed views over the object tree of a layout file
// (LayoutStream.h). A view reads and writes its properties in the tree, so
// that whatever a view does not know stays as it was read and is saved
// unchanged; a setter that is given the value already stored leaves the
// stored bytes (and their tag) alone.
//
// A view points into the tree: it stays valid until objects are added to or
// removed from the list that holds its object.
//
// Units and defaults used by the reader, the writer and the runner alike:
// - Graphic pages and their printables keep QuickReport's geometry in tenths
//   of a millimetre as extended values: a page's "Page.Values" is (bottom
//   margin, length, left margin, width, right margin, top margin, column
//   space), a printable's "Size.Values" is (height, left, top, width), a
//   band's "Size.Values" is (height, width). The model speaks millimetres.
//   Left/Top/Width/Height of graphic objects are screen pixels at 96 dpi and
//   zoom 100 (kScreenDpi); when "Size.Values" is absent they give the size.
// - Text pages count in characters and lines: the page's Width is its
//   columns, Height its lines, "Page.LeftMargin" and the other margins are
//   characters and lines; a text element's Left/Top/Width/Height and a text
//   band's Height are characters and lines too.
// - A property absent from a file has the value a new object of its class
//   starts with; the defaults are the constants below.
#include "reports/LayoutStream.h"

#include <QRect>
#include <QRectF>
#include <QStringList>

#include <optional>
#include <vector>

namespace rapor {

inline constexpr double kScreenDpi = 96.0;

// Defaults of a graphic page: A4 portrait, 10 mm margins, one column.
inline constexpr double kDefaultPageLengthMm = 297.0;
inline constexpr double kDefaultPageWidthMm = 210.0;
inline constexpr double kDefaultPageMarginMm = 10.0;
// Defaults of a text page: 80 columns on 66 lines (11-inch fanfold paper at
// six lines per inch), no margins.
inline constexpr int kDefaultTextColumns = 80;
inline constexpr int kDefaultTextLines = 66;
// Default font of graphic elements.
inline constexpr int kDefaultFontSize = 10;
inline const char* const kDefaultFontName = "Arial";

// The text-layout marker: a checked check box of this name makes a layout a
// text layout.
inline const char* const kTextMarkerName = "CheckZReport";

// ---------------------------------------------------------------------------
// Hint key lists

// The lines of a Hint: "NAME=value" separated by CR LF. Names compare
// without regard to letter case; the first line of a name wins.
class HintList {
public:
    HintList() = default;
    explicit HintList(const QString& text);

    bool has(const QString& name) const;
    QString value(const QString& name) const;           // empty when absent
    // Sets the line of that name (appended when missing); an empty value
    // removes the line.
    void set(const QString& name, const QString& value);
    const QStringList& lines() const { return lines_; }
    // The Hint text: every line followed by CR LF (empty when no line).
    QString text() const;

private:
    int indexOf(const QString& name) const;
    QStringList lines_;
};

// Element keys.
inline const char* const kKeyDataSet = "DATASET";
inline const char* const kKeyDataField = "DATAFIELD";
inline const char* const kKeyGroup = "GRUPADI";
inline const char* const kKeyParameter = "PARAMETRE";
inline const char* const kKeyPrintOption = "PRINTOPTION";
// Invoice keys of a page.
inline const char* const kKeyLineAreaStart = "HAREKETBASLANGIC";
inline const char* const kKeyLineAreaHeight = "HAREKETALANIYUKSEKLIK";
inline const char* const kKeyLinesPerPage = "HAREKETSAYISI";

// A number of a Hint value, written with either decimal separator ("12.5"
// and "12,5"), so that a layout made on a workstation with another locale
// still reads. Empty when the text is not a number.
std::optional<double> hintNumber(const QString& text);
// A whole number of a Hint value ("20", also "20,0"); empty otherwise.
std::optional<int> hintInteger(const QString& text);
// A number as written into a Hint: shortest form, decimal comma.
QString formatHintNumber(double value);

// On which pages a label prints.
enum class PrintOption { FirstPageOnly = 0, LastPageOnly = 1, NotFirstPage = 2, NotLastPage = 3, EveryPage = 4 };
// The PRINTOPTION of a Hint: 0 to 3 as stored; absent, not a number or any
// other number means every page.
PrintOption printOption(const HintList& hint);
PrintOption printOptionFromText(const QString& value);

// A page is an invoice page exactly when its Hint has a HAREKETSAYISI line.
bool isInvoiceHint(const HintList& hint);

// The invoice settings of a page Hint as the runner uses them: the line
// area's height (default 100) and the lines per page (default 10); a
// missing value, one that is not a number and a value of 0 or less take the
// default. Millimetres on graphic pages, lines on text pages.
struct InvoiceSettings {
    double lineAreaStart = 0;     // HAREKETBASLANGIC (0 when absent)
    double lineAreaHeight = 100;  // HAREKETALANIYUKSEKLIK
    int linesPerPage = 10;        // HAREKETSAYISI
    double lineHeight() const { return lineAreaHeight / linesPerPage; }
};
InvoiceSettings invoiceSettings(const HintList& hint);

// ---------------------------------------------------------------------------
// Colours

// A VCL colour (TColor: $00BBGGRR, or a system colour $FF0000nn, clNone,
// clDefault) from its stored form: an identifier ("clRed") or a number.
std::optional<qint64> vclColor(const StreamValue& v);
// The same from text: a colour name, a decimal number or "$" and hex digits.
std::optional<qint64> vclColorFromText(const QString& text);
// The stored form of a colour: its name when it has one, else the number.
StreamValue vclColorValue(qint64 color);

// ---------------------------------------------------------------------------
// Tag rules

// Objects with these Tags are never part of a saved layout and are skipped
// by every page count and by the runner.
bool isLayoutTag(qint64 tag);

// What a data field's Tag asks of its text: the n-th character alone
// (n > 0), or the text of record number n of its dataset (Tag -n).
struct DataFieldTag {
    enum Kind { Whole, Character, Record } kind = Whole;
    int number = 0;
};
DataFieldTag dataFieldTag(qint64 tag);

// ---------------------------------------------------------------------------
// Kinds

enum class ElementKind {
    Label,            // TQRLabel
    DBText,           // TQRDBText
    Expr,             // TQRExpr
    SysData,          // TQRSysData
    Memo,             // TQRMemo
    Shape,            // TQRShape
    Image,            // TQRImage
    DBImage,          // TQRDBImage
    SubDetail,        // TQRSubDetail
    Band,             // TQRBand
    RotatedLabel,     // TMvQrLabel
    RotatedDBText,    // TMvQrDBText
    DBBarCode,        // TStDbBarCode
    BarCode,          // TStBarCode
    TextLabel,        // TZRLabel
    TextSystemLabel,  // TZRSystemLabel
    TextTotalLabel,   // TZRTotalLabel
    Other,
};

// The designer's palette: kind, class, palette hint and the prototype that
// the palette copies.
struct PaletteEntry {
    ElementKind kind;
    const char* className;
    const char* hint;
    const char* prototype;
    bool textPage; // belongs to text pages (otherwise to graphic pages)
};
const std::vector<PaletteEntry>& palette();
ElementKind elementKind(QByteArrayView className);
bool isGraphicPageClass(QByteArrayView className);   // TQuickRep
bool isTextPageClass(QByteArrayView className);      // TZReport
bool isBandClass(QByteArrayView className);          // graphic and text bands

// Band kinds. Graphic bands store them as "BandType" rbTitle, rbPageHeader,
// rbColumnHeader, rbDetail, rbPageFooter, rbSummary, rbGroupHeader,
// rbGroupFooter, rbSubDetail, rbChild, rbOverlay (absent: rbTitle). Text
// bands (TZRBand) store them as zbtHeader (the report's title),
// zbtPageHeader, zbtColumnHeader, zbtDetail, zbtPageFooter, zbtFooter (the
// report's summary), zbtGroupHeader, zbtGroupFooter, zbtSubDetail (absent:
// zbtDetail).
enum class BandKind {
    Title, PageHeader, ColumnHeader, Detail, PageFooter, Summary,
    GroupHeader, GroupFooter, SubDetail, Child, Overlay,
};
QByteArray bandTypeIdent(BandKind kind, bool textPage);
std::optional<BandKind> bandKindFromIdent(QByteArrayView ident);

// The nine print-time handlers that a stored event name may bind to.
enum class PrintHandler {
    None,
    CustomLabelPrint,            // OnPrint of a graphic label
    ZrLabelBeforePrint,          // BeforePrint of a text-page label
    NormalDetailBandBeforePrint, // BeforePrint of a graphic band
    FaturaDetayBeforePrint,      // BeforePrint of a graphic band
    DetayBeforePrint,            // BeforePrint of a graphic band
    MQrEtiketDetayBeforePrint,   // BeforePrint of a graphic band
    FaturaDetayAfterPrint,       // AfterPrint of a graphic band
    FaturaSubDetailAfterPrint,   // AfterPrint of a graphic band
    MQRBeforePrint,              // BeforePrint of a graphic page
};
// The handler that the event `eventProperty` (e.g. "BeforePrint") stored on
// an object of class `className` binds to: the stored name must be one of
// the nine handlers (letter case aside) and fit that event of that kind of
// object; anything else binds nothing.
PrintHandler boundHandler(QByteArrayView className, QByteArrayView eventProperty, const QString& storedName);
const char* handlerName(PrintHandler h);

// ---------------------------------------------------------------------------
// Views

// What every view shares: the object and typed access to its properties.
class LayoutNode {
public:
    explicit LayoutNode(StreamObject* object) : o_(object) {}

    StreamObject& object() const { return *o_; }
    const QByteArray& className() const { return o_->className; }
    const QString& name() const { return o_->name; }
    void setName(const QString& name) { o_->name = name; }

    qint64 tag() const { return o_->tag(); }
    // Tag 0 is the default and is left out of the file.
    void setTag(qint64 tag);

    HintList hint() const;
    void setHint(const HintList& hint);

    // Typed reads: a property that is absent or holds a value of another
    // kind gives the default.
    qint64 integer(QByteArrayView property, qint64 def = 0) const;
    bool boolean(QByteArrayView property, bool def = false) const;
    double number(QByteArrayView property, double def = 0) const;
    QString text(QByteArrayView property, const QString& def = {}) const;
    QByteArray ident(QByteArrayView property, QByteArrayView def = {}) const;
    QStringList strings(QByteArrayView property) const;     // a list of strings
    std::vector<QByteArray> set(QByteArrayView property) const;

    // Typed writes: the stored value is left alone when it already equals
    // the new one.
    void setInteger(QByteArrayView property, qint64 v);
    void setBoolean(QByteArrayView property, bool v);
    void setExtended(QByteArrayView property, double v);
    void setText(QByteArrayView property, const QString& v);
    void setIdent(QByteArrayView property, QByteArrayView v);
    void setStrings(QByteArrayView property, const QStringList& lines);
    void setSet(QByteArrayView property, const std::vector<QByteArray>& items);

    // The handler name stored for an event ("OnPrint", "BeforePrint", ...),
    // empty when none is stored.
    QString eventName(QByteArrayView eventProperty) const;
    void setEventName(QByteArrayView eventProperty, const QString& handler);

    // Color: a VCL colour number; white when absent (the colour pages,
    // bands and printables start with) or not a colour.
    qint64 color() const;
    void setColor(qint64 color);

    // Pixel bounds (graphic) or character cells (text): Left, Top, Width,
    // Height.
    QRect bounds() const;
    void setBounds(const QRect& r);

protected:
    StreamObject* o_;
};

struct LayoutFont {
    QString name = QString::fromLatin1(kDefaultFontName);
    int size = kDefaultFontSize; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    qint64 color = 0;            // VCL colour number ($00BBGGRR); black
    bool operator==(const LayoutFont&) const = default;
};

struct LayoutFrame {
    bool top = false, bottom = false, left = false, right = false;
    int width = 1;
    bool operator==(const LayoutFrame&) const = default;
};

enum class TextAlignment { Left, Right, Center };

// An element on a band (or a band placed as an element: sub-details).
class LayoutElement : public LayoutNode {
public:
    LayoutElement(StreamObject* object, bool onTextPage) : LayoutNode(object), text_(onTextPage) {}

    ElementKind kind() const { return elementKind(className()); }
    bool onTextPage() const { return text_; }

    // Geometry in millimetres of a graphic printable (Size.Values, or the
    // pixel bounds when absent). Setting it writes both forms.
    QRectF geometryMm() const;
    void setGeometryMm(const QRectF& r);

    // Graphic elements: Font.Name, Font.Height (pixels at 96 dpi, negative:
    // character height) or FontSize (points), Font.Style, Font.Color. Text
    // labels: FontStyles only (fsBold, fsItalic, fsUnderline, fsStrikeOut).
    LayoutFont font() const;
    void setFont(const LayoutFont& f);

    TextAlignment alignment() const;           // Alignment: taLeftJustify (default), taRightJustify, taCenter
    void setAlignment(TextAlignment a);
    // AutoSize: true for a new label, data field, expression, system data
    // and rotated label; false for everything else.
    bool autoSize() const;
    void setAutoSize(bool v) { setBoolean("AutoSize", v); }
    bool autoStretch() const { return boolean("AutoStretch", false); }
    void setAutoStretch(bool v) { setBoolean("AutoStretch", v); }
    bool wordWrap() const { return boolean("WordWrap", true); }
    void setWordWrap(bool v) { setBoolean("WordWrap", v); }
    bool transparent() const { return boolean("Transparent", false); }
    void setTransparent(bool v) { setBoolean("Transparent", v); }

    // Frame.DrawTop/DrawBottom/DrawLeft/DrawRight (Booleans; integers on
    // text pages) and Frame.Width.
    LayoutFrame frame() const;
    void setFrame(const LayoutFrame& f);

    QString caption() const { return text("Caption"); }
    void setCaption(const QString& s) { setText("Caption", s); }
    QStringList lines() const { return strings("Lines.Strings"); }   // memos
    void setLines(const QStringList& l) { setStrings("Lines.Strings", l); }
    QString expression() const { return text("Expression"); }
    void setExpression(const QString& s) { setText("Expression", s); }
    QString mask() const { return text("Mask"); }

    // DataSet (a reference, stored by name) and DataField.
    QString dataSetName() const;
    QString dataField() const { return text("DataField"); }
    void setDataField(const QString& s) { setText("DataField", s); }

    // 0-based label column on label-sheet bands.
    int helpContext() const { return int(integer("HelpContext", 0)); }
    void setHelpContext(int c) { setInteger("HelpContext", c); }

    // Rotated labels: Escapment in tenths of a degree (0 when absent),
    // set with Direction as a pair.
    int escapement() const { return int(integer("Escapment", 0)); }
    QByteArray direction() const { return ident("Direction", "fldLeftRight"); }
    void setDirection(QByteArrayView direction);  // fldLeftRight, fldRightLeft, fldUpDown, fldDownUp

    // The Hint keys of an element.
    QString dataSetKey() const { return hint().value(kKeyDataSet); }
    QString dataFieldKey() const { return hint().value(kKeyDataField); }
    QString groupKey() const { return hint().value(kKeyGroup); }
    QString parameterKey() const { return hint().value(kKeyParameter); }
    PrintOption printOption() const { return rapor::printOption(hint()); }
    void setHintKey(const QString& key, const QString& value);

private:
    bool text_;
};

class LayoutBand : public LayoutNode {
public:
    LayoutBand(StreamObject* object, bool onTextPage) : LayoutNode(object), text_(onTextPage) {}

    bool onTextPage() const { return text_; }
    BandKind kind() const;
    // Height in millimetres (graphic: Size.Values, else pixels) or lines
    // (text: Height).
    double height() const;
    void setHeight(double h);

    // References to other bands, stored by name.
    QString linkBand() const { return reference("LinkBand"); }
    void setLinkBand(const QString& bandName);
    QString master() const { return reference("Master"); }
    bool forceNewPage() const { return boolean("ForceNewPage", false); }
    // Text bands: the band runs under a data controller of its own.
    bool hasController() const { return boolean("HasController", false); }

    // Elements placed on the band, in file order, prototypes included.
    std::vector<LayoutElement> elements() const;
    LayoutElement addElement(ElementKind kind, const QString& name);

private:
    QString reference(QByteArrayView property) const;
    bool text_;
};

struct GraphicPageSettings {
    QByteArray paperSize = "A4";          // Page.PaperSize (A4, Letter, ..., Custom)
    QByteArray orientation = "poPortrait";// Page.Orientation (poPortrait, poLandscape)
    double lengthMm = kDefaultPageLengthMm;
    double widthMm = kDefaultPageWidthMm;
    double topMarginMm = kDefaultPageMarginMm;
    double bottomMarginMm = kDefaultPageMarginMm;
    double leftMarginMm = kDefaultPageMarginMm;
    double rightMarginMm = kDefaultPageMarginMm;
    int columns = 1;                      // Page.Columns
    double columnSpaceMm = 0;
    QByteArray units = "MM";              // Units
    bool operator==(const GraphicPageSettings&) const = default;
};

struct TextPageSettings {
    int columns = kDefaultTextColumns;    // Width
    int lines = kDefaultTextLines;        // Height
    int leftMargin = 0, topMargin = 0, rightMargin = 0, bottomMargin = 0; // Page.*Margin
    bool operator==(const TextPageSettings&) const = default;
};

// What a printer can print: page sides from 5 mm to 2 m, text pages up to
// 1000 characters by 10000 lines.
inline constexpr double kMinPageMm = 5.0;
inline constexpr double kMaxPageMm = 2000.0;
inline constexpr int kMaxPageColumns = 50;
inline constexpr int kMaxTextColumns = 1000;
inline constexpr int kMaxTextLines = 10000;
// The message for a page that cannot be printed; empty when it can.
QString pageSizeError(const GraphicPageSettings& s);
QString pageSizeError(const TextPageSettings& s);

class LayoutPage : public LayoutNode {
public:
    explicit LayoutPage(StreamObject* object) : LayoutNode(object) {}

    bool isText() const { return isTextPageClass(className()); }

    GraphicPageSettings graphicSettings() const;
    void setGraphicSettings(const GraphicPageSettings& s);
    TextPageSettings textSettings() const;
    void setTextSettings(const TextPageSettings& s);

    // Bands directly on the page (sub-detail bands included), file order.
    std::vector<LayoutBand> bands() const;
    std::optional<LayoutBand> band(BandKind kind) const; // the first of that kind
    bool hasBand(BandKind kind) const { return band(kind).has_value(); }
    // Switches a standard band on (adding it with a free name when missing,
    // `height` in mm or lines) or off (removing every band of that kind).
    LayoutBand addBand(BandKind kind, double height);
    void removeBands(BandKind kind);

    // Every object under the page that is not a band (elements on bands,
    // nested ones too), file order.
    std::vector<LayoutElement> elements() const;

    bool isInvoice() const { return isInvoiceHint(hint()); }
    InvoiceSettings invoice() const { return invoiceSettings(hint()); }
};

// A whole layout: the top-level objects in stage order.
class Layout {
public:
    std::vector<StreamObject> objects;

    static Layout read(const QString& path);                 // LayoutReadError
    static Layout fromBytes(QByteArrayView bytes, const QString& pathForMessage);
    void write(const QString& path) const;                   // sys::IoError
    QByteArray bytes() const;

    // A new layout with its first page "Report1" (with a detail band); a
    // text layout starts with its marker.
    static Layout newGraphic();
    static Layout newText();

    // The marker rule: an object "CheckZReport" that is checked.
    bool isText() const;
    void setTextMarker(bool checked);

    // Pages of the layout's kind (Tag -100 skipped), stage order.
    std::vector<LayoutPage> pages();
    int graphicPageCount() const;  // TQuickRep, Tag -100 skipped
    int textPageCount() const;     // TZReport, Tag -100 skipped
    std::optional<LayoutPage> page(const QString& name);
    // Adds a page of the layout's kind named "Report" + (pages of that kind
    // + 1), or the next free number when that name is taken, with a detail
    // band.
    LayoutPage addPage();
    bool removePage(const QString& name);

    // True when some object anywhere in the layout has that name.
    bool hasName(const QString& name) const;
    // "<base><n>" with the smallest n >= 1 not used in the layout.
    QString freeName(const QString& base) const;
};

} // namespace rapor
