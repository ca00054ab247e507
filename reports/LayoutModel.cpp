/*
 * Reads and edits a report layout stored as a tree of StreamObject values. Layout holds the
 * top-level objects; LayoutPage, LayoutBand and LayoutElement each wrap a pointer to one object
 * and turn its stored properties into millimetres, fonts, colours and page settings. The setters
 * compare with what is stored before writing, so an edit rewrites only what changed and leaves
 * unchanged properties in their stored form. A flag carried by each wrapper separates text pages,
 * sized in characters and lines, from graphic pages, sized in tenths of a millimetre alongside
 * pixel bounds. Free functions map hint key lists, colour names, band identifiers, tags and event
 * handler names to and from their stored text.
 */
#include "reports/LayoutModel.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>
#include <functional>

namespace rapor {

// ---------------------------------------------------------------------------
// Hint key lists

HintList::HintList(const QString& text) {
    // A line ends at CR LF, at a lone CR or at a lone LF; a last line
    // without an end counts, an empty text after the last end does not.
    QString line;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lines_ << line;
            line.clear();
            // A CR directly followed by LF is one line end; skipping the LF stops it from adding
            // an empty line. Example: "a=1\r\nb=2\n" gives "a=1" and "b=2", while "a\r\r" gives
            // "a" and one empty line.
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else {
            line += c;
        }
    }
    if (!line.isEmpty())
        lines_ << line;
}

// Finds the first line whose text before its first '=' equals name, case ignored. Lines without
// '=' never match, and with duplicate keys only the first is seen by value() and set().
int HintList::indexOf(const QString& name) const {
    for (int i = 0; i < lines_.size(); ++i) {
        const QString& l = lines_[i];
        const qsizetype eq = l.indexOf(QLatin1Char('='));
        if (eq >= 0 && QStringView(l).left(eq).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool HintList::has(const QString& name) const {
    return indexOf(name) >= 0;
}

QString HintList::value(const QString& name) const {
    const int i = indexOf(name);
    // The value is everything after the first '=', so "k=a=b" gives "a=b"; a missing key and "k="
    // both give an empty string.
    return i < 0 ? QString() : lines_[i].mid(lines_[i].indexOf(QLatin1Char('=')) + 1);
}

void HintList::set(const QString& name, const QString& value) {
    const int i = indexOf(name);
    // An empty value deletes the first matching line rather than storing "name=", so has() turns
    // false unless a duplicate line remains.
    if (value.isEmpty()) {
        if (i >= 0)
            lines_.removeAt(i);
        return;
    }
    // A replaced line takes the caller's spelling of the name as well as the new value.
    const QString line = name + QLatin1Char('=') + value;
    if (i >= 0)
        lines_[i] = line;
    else
        lines_ << line;
}

// Every line, the last one included, ends in CR LF, so an empty list gives an empty text.
QString HintList::text() const {
    QString t;
    for (const QString& l : lines_)
        t += l + QStringLiteral("\r\n");
    return t;
}

// Accepts a plain decimal number after trimming, with '.' or ',' as the decimal mark and an
// optional exponent. Examples: " 1,5 " gives 1.5, ".5" gives 0.5 and "2e3" gives 2000; "1.234,5",
// "abc" and an empty text give nothing.
std::optional<double> hintNumber(const QString& text) {
    QString t = text.trimmed();
    if (t.contains(QLatin1Char('.')) && t.contains(QLatin1Char(',')))
        return std::nullopt; // a thousands separator: not one of ours
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    if (!number.match(t).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<int> hintInteger(const QString& text) {
    const std::optional<double> v = hintNumber(text);
    // Whole numbers only: "3,0" gives 3 and "3,5" gives nothing. The bound is checked on the
    // magnitude, so -2147483648 is refused as well.
    if (!v || *v != std::trunc(*v) || std::fabs(*v) > 2147483647.0)
        return std::nullopt;
    return static_cast<int>(*v);
}

QString formatHintNumber(double value) {
    QString s = QString::number(value, 'g', QLocale::FloatingPointShortest);
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    return s;
}

// Anything but a whole number from 0 to 3, including the empty text of a missing key, reads as
// EveryPage.
PrintOption printOptionFromText(const QString& value) {
    bool ok = false;
    const int n = value.trimmed().toInt(&ok);
    if (!ok || n < 0 || n > 3)
        return PrintOption::EveryPage;
    return static_cast<PrintOption>(n);
}

PrintOption printOption(const HintList& hint) {
    return printOptionFromText(hint.value(QString::fromLatin1(kKeyPrintOption)));
}

// Only the key's presence counts; a line "key=" with nothing after it still marks the hint.
bool isInvoiceHint(const HintList& hint) {
    return hint.has(QString::fromLatin1(kKeyLinesPerPage));
}

// A key that is missing or does not parse keeps the InvoiceSettings default. Area height and lines
// per page must also be above zero, while the area start takes any finite value.
InvoiceSettings invoiceSettings(const HintList& hint) {
    InvoiceSettings s;
    if (const auto v = hintNumber(hint.value(QString::fromLatin1(kKeyLineAreaStart))))
        s.lineAreaStart = *v;
    if (const auto v = hintNumber(hint.value(QString::fromLatin1(kKeyLineAreaHeight))); v && *v > 0)
        s.lineAreaHeight = *v;
    if (const auto v = hintInteger(hint.value(QString::fromLatin1(kKeyLinesPerPage))); v && *v > 0)
        s.linesPerPage = *v;
    return s;
}

// ---------------------------------------------------------------------------
// Colours

namespace {

struct NamedColor {
    const char* name;
    qint64 value;
};

// The colour names of the VCL with their TColor numbers.
constexpr NamedColor kColors[] = {
    {"clBlack", 0x000000},       {"clMaroon", 0x000080},  {"clGreen", 0x008000},
    {"clOlive", 0x008080},       {"clNavy", 0x800000},    {"clPurple", 0x800080},
    {"clTeal", 0x808000},        {"clGray", 0x808080},    {"clSilver", 0xC0C0C0},
    {"clRed", 0x0000FF},         {"clLime", 0x00FF00},    {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},        {"clFuchsia", 0xFF00FF}, {"clAqua", 0xFFFF00},
    {"clWhite", 0xFFFFFF},       {"clMoneyGreen", 0xC0DCC0}, {"clSkyBlue", 0xF0CAA6},
    {"clCream", 0xF0FBFF},       {"clMedGray", 0xA4A0A0},
    {"clLtGray", 0xC0C0C0},      {"clDkGray", 0x808080}, // aliases: read only
    {"clNone", 0x1FFFFFFF},      {"clDefault", 0x20000000},
    // system colours: $FF000000 + the system colour index
    {"clScrollBar", -16777216},  {"clBackground", -16777215}, {"clActiveCaption", -16777214},
    {"clInactiveCaption", -16777213}, {"clMenu", -16777212}, {"clWindow", -16777211},
    {"clWindowFrame", -16777210}, {"clMenuText", -16777209}, {"clWindowText", -16777208},
    {"clCaptionText", -16777207}, {"clActiveBorder", -16777206}, {"clInactiveBorder", -16777205},
    {"clAppWorkSpace", -16777204}, {"clHighlight", -16777203}, {"clHighlightText", -16777202},
    {"clBtnFace", -16777201},    {"clBtnShadow", -16777200}, {"clGrayText", -16777199},
    {"clBtnText", -16777198},    {"clInactiveCaptionText", -16777197}, {"clBtnHighlight", -16777196},
    {"cl3DDkShadow", -16777195}, {"cl3DLight", -16777194}, {"clInfoText", -16777193},
    {"clInfoBk", -16777192},
};

// Each alias shares its number with another entry, so vclColorValue() skips it and writes the
// other name; reading the alias still works.
bool isAlias(const NamedColor& c) {
    return qstrcmp(c.name, "clLtGray") == 0 || qstrcmp(c.name, "clDkGray") == 0;
}

} // namespace

// Tries names first, case ignored, then "$" with hexadecimal digits, then a decimal number. Hex up
// to 32 bits becomes a signed TColor, so "$FFFFFFFF" gives -1; a decimal value must already fit in
// qint32. Empty or unknown text gives nothing.
std::optional<qint64> vclColorFromText(const QString& text) {
    const QString t = text.trimmed();
    for (const NamedColor& c : kColors)
        if (t.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0)
            return c.value;
    bool ok = false;
    qint64 v = 0;
    if (t.startsWith(QLatin1Char('$'))) {
        const quint64 u = t.mid(1).toULongLong(&ok, 16);
        if (!ok || u > 0xFFFFFFFFULL)
            return std::nullopt;
        v = static_cast<qint32>(static_cast<quint32>(u)); // TColor is a signed 32-bit number
    } else {
        v = t.toLongLong(&ok);
        if (!ok || v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max())
            return std::nullopt;
    }
    return v;
}

std::optional<qint64> vclColor(const StreamValue& v) {
    // A stored integer is taken as it stands, without the qint32 range check that text gets;
    // identifiers go through the name table and any other kind of value gives nothing.
    if (v.isInteger())
        return v.integer;
    if (v.tag == ValueTag::Ident)
        return vclColorFromText(v.toText());
    return std::nullopt;
}

// Writes a name when the number has a non-alias entry and an integer otherwise, so colours from
// the table keep their readable form.
StreamValue vclColorValue(qint64 color) {
    for (const NamedColor& c : kColors)
        if (c.value == color && !isAlias(c))
            return StreamValue::fromIdent(c.name);
    return StreamValue::fromInt(color);
}

// ---------------------------------------------------------------------------
// Tag rules

bool isLayoutTag(qint64 tag) {
    // Objects carrying either special tag are left out of pages(), band(), the page counts and
    // dataFieldTag().
    return tag != kTagPrototype && tag != kTagRunTimeOnly;
}

// A positive tag names a character field, 7 giving {Character, 7}; a negative tag that is not
// special names a record field by its magnitude, -5 giving {Record, 5}. Zero, special tags and
// values beyond int give the default.
DataFieldTag dataFieldTag(qint64 tag) {
    if (tag > 0 && tag <= std::numeric_limits<int>::max())
        return {DataFieldTag::Character, int(tag)};
    if (tag < 0 && isLayoutTag(tag) && tag >= -std::numeric_limits<int>::max())
        return {DataFieldTag::Record, int(-tag)};
    return {};
}

// ---------------------------------------------------------------------------
// Kinds

const std::vector<PaletteEntry>& palette() {
    // Built once on first use. Order matters, because elementKind() and classOf() both take the
    // first matching entry.
    static const std::vector<PaletteEntry> entries = {
        {ElementKind::Label, "TQRLabel", "Metin ekle", "Dpst_TQRLabel", false},
        {ElementKind::DBText, "TQRDBText", "Veri alani ekle", "Dpst_TQRDbText", false},
        {ElementKind::Expr, "TQRExpr", "Expression ekle", "Dpst_TQRExpr", false},
        {ElementKind::SysData, "TQRSysData", "Sistem bilgisi ekle", "Dpst_TQRSysData", false},
        {ElementKind::Memo, "TQRMemo", "Cok satirli metin ekle", "Dpst_TQRMemo", false},
        {ElementKind::Shape, "TQRShape", "Sekil ekle", "Dpst_TQRShape", false},
        {ElementKind::Image, "TQRImage", "Resim ekle", "Dpst_TQRResim", false},
        {ElementKind::DBImage, "TQRDBImage", "DB Resim ekle", "Dpst_TQRDBImage", false},
        {ElementKind::SubDetail, "TQRSubDetail", "Alt detay ekle", "Dpst_TQRSubDetail", false},
        {ElementKind::Band, "TQRBand", "Band ekle", "Dpst_TQRBand", false},
        {ElementKind::RotatedLabel, "TMvQrLabel", "Dikey metin ekle", "Dpst_TQRLabelDikey", false},
        {ElementKind::RotatedDBText, "TMvQrDBText", "DB baglantili dikey metin ekle", "Dpst_TJvQrDbText", false},
        {ElementKind::DBBarCode, "TStDbBarCode", "DB baglantili barkod ekle", "Dpst_StDbBarCode", false},
        {ElementKind::BarCode, "TStBarCode", "Barkod ekle", "Dpst_StBarCode", false},
        {ElementKind::TextLabel, "TZRLabel", "Data alani veya metin ekle", "Dpst_TZrLabel", true},
        {ElementKind::TextSystemLabel, "TZRSystemLabel", "Sistem bilgisi ekle", "Dpst_TZrSystemLabel", true},
        {ElementKind::TextTotalLabel, "TZRTotalLabel", "Toplam Deger Alani Ekle", "Dpst_TlZRTotalLabel", true},
    };
    return entries;
}

// Class names match with case ignored; a class neither in the palette nor the data-bound picture
// below reads as Other.
ElementKind elementKind(QByteArrayView className) {
    for (const PaletteEntry& e : palette())
        if (className.compare(QByteArrayView(e.className), Qt::CaseInsensitive) == 0)
            return e.kind;
    // The designer's data-bound picture has no palette button; it paints and
    // prints as the picture it is.
    if (className.compare(QByteArrayView("TMvQrBarcodeImage"), Qt::CaseInsensitive) == 0)
        return ElementKind::Image;
    return ElementKind::Other;
}

namespace {
// Gives the class written for a new element; a kind with no palette entry gets the plain label
// class.
const char* classOf(ElementKind kind) {
    for (const PaletteEntry& e : palette())
        if (e.kind == kind)
            return e.className;
    return "TQRLabel";
}

bool classIs(QByteArrayView className, const char* name) {
    return className.compare(QByteArrayView(name), Qt::CaseInsensitive) == 0;
}
} // namespace

bool isGraphicPageClass(QByteArrayView className) {
    return classIs(className, "TQuickRep");
}

bool isTextPageClass(QByteArrayView className) {
    return classIs(className, "TZReport");
}

// Band classes of both page kinds count here; LayoutBand::kind() and eventOwner() tell them apart
// where it matters.
bool isBandClass(QByteArrayView className) {
    return classIs(className, "TQRBand") || classIs(className, "TQRSubDetail") ||
           classIs(className, "TQRChildBand") || classIs(className, "TQRGroup") ||
           classIs(className, "TZRBand");
}

namespace {

struct BandIdent {
    BandKind kind;
    const char* graphic;
    const char* text;
};

// Each band kind has one identifier per page kind, and the table is searched in both directions.
constexpr BandIdent kBandIdents[] = {
    {BandKind::Title, "rbTitle", "zbtHeader"},
    {BandKind::PageHeader, "rbPageHeader", "zbtPageHeader"},
    {BandKind::ColumnHeader, "rbColumnHeader", "zbtColumnHeader"},
    {BandKind::Detail, "rbDetail", "zbtDetail"},
    {BandKind::PageFooter, "rbPageFooter", "zbtPageFooter"},
    {BandKind::Summary, "rbSummary", "zbtFooter"},
    {BandKind::GroupHeader, "rbGroupHeader", "zbtGroupHeader"},
    {BandKind::GroupFooter, "rbGroupFooter", "zbtGroupFooter"},
    {BandKind::SubDetail, "rbSubDetail", "zbtSubDetail"},
    {BandKind::Child, "rbChild", "zbtChild"},
    {BandKind::Overlay, "rbOverlay", "zbtOverlay"},
};

// Names of bands that a page switches on.
const char* bandBaseName(BandKind kind) {
    switch (kind) {
    case BandKind::Title: return "TitleBand";
    case BandKind::PageHeader: return "PageHeaderBand";
    case BandKind::ColumnHeader: return "ColumnHeaderBand";
    case BandKind::Detail: return "DetailBand";
    case BandKind::PageFooter: return "PageFooterBand";
    case BandKind::Summary: return "SummaryBand";
    case BandKind::GroupHeader: return "GroupHeaderBand";
    case BandKind::GroupFooter: return "GroupFooterBand";
    case BandKind::SubDetail: return "SubDetailBand";
    case BandKind::Child: return "ChildBand";
    case BandKind::Overlay: return "OverlayBand";
    }
    return "Band";
}

} // namespace

// Picks the text-page or graphic-page identifier for BandType; a kind missing from the table gives
// an empty identifier.
QByteArray bandTypeIdent(BandKind kind, bool textPage) {
    for (const BandIdent& b : kBandIdents)
        if (b.kind == kind)
            return textPage ? b.text : b.graphic;
    return {};
}

// Accepts either page kind's identifier with case ignored, so "zbtFooter" and "rbSummary" both
// give Summary.
std::optional<BandKind> bandKindFromIdent(QByteArrayView ident) {
    for (const BandIdent& b : kBandIdents)
        if (classIs(ident, b.graphic) || classIs(ident, b.text))
            return b.kind;
    return std::nullopt;
}

// ---------------------------------------------------------------------------
// Event bindings

namespace {

enum class EventOwner { GraphicLabel, TextLabel, GraphicBand, GraphicPage, Other };

// Element kinds decide first. Of the band classes only TZRBand is left out of GraphicBand, so it
// ends as Other and binds no handler.
EventOwner eventOwner(QByteArrayView className) {
    switch (elementKind(className)) {
    case ElementKind::Label:
    case ElementKind::DBText:
    case ElementKind::Expr:
    case ElementKind::SysData:
    case ElementKind::Memo:
    case ElementKind::RotatedLabel:
    case ElementKind::RotatedDBText:
        return EventOwner::GraphicLabel;
    case ElementKind::TextLabel:
    case ElementKind::TextSystemLabel:
    case ElementKind::TextTotalLabel:
        return EventOwner::TextLabel;
    default:
        break;
    }
    if (isBandClass(className) && !classIs(className, "TZRBand"))
        return EventOwner::GraphicBand;
    if (isGraphicPageClass(className))
        return EventOwner::GraphicPage;
    return EventOwner::Other;
}

struct HandlerBinding {
    PrintHandler handler;
    const char* name;
    EventOwner owner;
    const char* event;
};

// Several handlers share an owner and an event; the stored name chooses among them.
constexpr HandlerBinding kHandlers[] = {
    {PrintHandler::CustomLabelPrint, "CustomLabelPrint", EventOwner::GraphicLabel, "OnPrint"},
    {PrintHandler::ZrLabelBeforePrint, "ZrLabelBeforePrint", EventOwner::TextLabel, "BeforePrint"},
    {PrintHandler::NormalDetailBandBeforePrint, "NormalDetailBandBeforePrint", EventOwner::GraphicBand, "BeforePrint"},
    {PrintHandler::FaturaDetayBeforePrint, "FaturaDetayBeforePrint", EventOwner::GraphicBand, "BeforePrint"},
    {PrintHandler::DetayBeforePrint, "DetayBeforePrint", EventOwner::GraphicBand, "BeforePrint"},
    {PrintHandler::MQrEtiketDetayBeforePrint, "MQrEtiketDetayBeforePrint", EventOwner::GraphicBand, "BeforePrint"},
    {PrintHandler::FaturaDetayAfterPrint, "FaturaDetayAfterPrint", EventOwner::GraphicBand, "AfterPrint"},
    {PrintHandler::FaturaSubDetailAfterPrint, "FaturaSubDetailAfterPrint", EventOwner::GraphicBand, "AfterPrint"},
    {PrintHandler::MQRBeforePrint, "MQRBeforePrint", EventOwner::GraphicPage, "BeforePrint"},
};

} // namespace

// A handler binds only when the owner group, the event property and the trimmed stored name all
// match, the last two with case ignored. Example: a TQRBand with BeforePrint set to
// "detaybeforeprint" gives DetayBeforePrint; the same name on a TZRBand gives None.
PrintHandler boundHandler(QByteArrayView className, QByteArrayView eventProperty, const QString& storedName) {
    const EventOwner owner = eventOwner(className);
    for (const HandlerBinding& b : kHandlers)
        if (b.owner == owner && classIs(eventProperty, b.event) &&
            storedName.trimmed().compare(QLatin1String(b.name), Qt::CaseInsensitive) == 0)
            return b.handler;
    return PrintHandler::None;
}

// None, and any handler not in the table, gives an empty name.
const char* handlerName(PrintHandler h) {
    for (const HandlerBinding& b : kHandlers)
        if (b.handler == h)
            return b.name;
    return "";
}

// ---------------------------------------------------------------------------
// LayoutNode

void LayoutNode::setTag(qint64 tag) {
    // A zero tag is kept by leaving the property out.
    if (tag == 0)
        o_->remove("Tag");
    else
        setInteger("Tag", tag);
}

HintList LayoutNode::hint() const {
    return HintList(text("Hint"));
}

void LayoutNode::setHint(const HintList& hint) {
    const QString t = hint.text();
    // An empty hint removes the property rather than storing an empty string.
    if (t.isEmpty())
        o_->remove("Hint");
    else
        setText("Hint", t);
}

qint64 LayoutNode::integer(QByteArrayView property, qint64 def) const {
    const StreamValue* v = o_->find(property);
    return v ? v->toInt(def) : def;
}

// A missing property gives def; a stored number counts as true when it is not zero.
bool LayoutNode::boolean(QByteArrayView property, bool def) const {
    const StreamValue* v = o_->find(property);
    if (!v)
        return def;
    if (v->isInteger()) // text pages keep some switches as numbers
        return v->integer != 0;
    return v->toBool(def);
}

double LayoutNode::number(QByteArrayView property, double def) const {
    const StreamValue* v = o_->find(property);
    return v ? v->toDouble(def) : def;
}

QString LayoutNode::text(QByteArrayView property, const QString& def) const {
    const StreamValue* v = o_->find(property);
    // Only text values count; a property stored as a number or identifier reads as def.
    return v && v->isText() ? v->toText() : def;
}

QByteArray LayoutNode::ident(QByteArrayView property, QByteArrayView def) const {
    const StreamValue* v = o_->find(property);
    return v && v->tag == ValueTag::Ident ? v->bytes : def.toByteArray();
}

QStringList LayoutNode::strings(QByteArrayView property) const {
    const StreamValue* v = o_->find(property);
    return v ? v->toStringList() : QStringList();
}

std::vector<QByteArray> LayoutNode::set(QByteArrayView property) const {
    const StreamValue* v = o_->find(property);
    return v && v->tag == ValueTag::Set ? v->setItems : std::vector<QByteArray>();
}

// The write is skipped when the stored value already has this kind and value, so an unchanged
// property keeps its stored form.
void LayoutNode::setInteger(QByteArrayView property, qint64 v) {
    const StreamValue* old = o_->find(property);
    if (old && old->isInteger() && old->integer == v)
        return;
    o_->set(property, StreamValue::fromInt(v));
}

// A stored number stays a number: with 0 stored, setting true writes 1; with 1 stored, setting
// true writes nothing.
void LayoutNode::setBoolean(QByteArrayView property, bool v) {
    const StreamValue* old = o_->find(property);
    if (old && old->isBool() && old->toBool() == v)
        return;
    if (old && old->isInteger()) { // a switch kept as a number stays a number
        if ((old->integer != 0) != v)
            o_->set(property, StreamValue::fromInt(v ? 1 : 0));
        return;
    }
    o_->set(property, StreamValue::fromBool(v));
}

// Compares as a number whatever kind is stored, so a stored integer 5 stays an integer when 5.0 is
// set.
void LayoutNode::setExtended(QByteArrayView property, double v) {
    const StreamValue* old = o_->find(property);
    if (old && old->isNumber() && old->toDouble() == v)
        return;
    o_->set(property, StreamValue::fromExtended(v));
}

void LayoutNode::setText(QByteArrayView property, const QString& v) {
    const StreamValue* old = o_->find(property);
    if (old && old->isText() && old->toText() == v)
        return;
    o_->set(property, StreamValue::fromString(v));
}

void LayoutNode::setIdent(QByteArrayView property, QByteArrayView v) {
    const StreamValue* old = o_->find(property);
    if (old && old->tag == ValueTag::Ident && old->bytes == v)
        return;
    o_->set(property, StreamValue::fromIdent(v));
}

void LayoutNode::setStrings(QByteArrayView property, const QStringList& lines) {
    // strings() reads a missing property as an empty list, so the find() check still creates the
    // property when an empty list is set.
    if (strings(property) == lines && o_->find(property))
        return;
    std::vector<StreamValue> items;
    for (const QString& l : lines)
        items.push_back(StreamValue::fromString(l));
    o_->set(property, StreamValue::fromList(std::move(items)));
}

void LayoutNode::setSet(QByteArrayView property, const std::vector<QByteArray>& items) {
    const StreamValue* old = o_->find(property);
    if (old && old->tag == ValueTag::Set && old->setItems == items)
        return;
    o_->set(property, StreamValue::fromSet(items));
}

// Only identifier values count as handler names; a missing property or another kind gives an empty
// name.
QString LayoutNode::eventName(QByteArrayView eventProperty) const {
    const StreamValue* v = o_->find(eventProperty);
    if (!v)
        return {};
    return v->tag == ValueTag::Ident ? v->toText() : QString();
}

// An empty handler name removes the binding; any other name is stored as a Latin-1 identifier.
void LayoutNode::setEventName(QByteArrayView eventProperty, const QString& handler) {
    if (handler.isEmpty())
        o_->remove(eventProperty);
    else
        setIdent(eventProperty, handler.toLatin1());
}

// A missing or unreadable colour reads as 0xFFFFFF, the number the table names clWhite.
qint64 LayoutNode::color() const {
    const StreamValue* v = o_->find("Color");
    return v ? vclColor(*v).value_or(0xFFFFFF) : 0xFFFFFF;
}

void LayoutNode::setColor(qint64 color) {
    const StreamValue* old = o_->find("Color");
    // Compares numbers, not names, so a colour stored as clLtGray stays as it is when set to its
    // own number.
    if (old && vclColor(*old) == color)
        return;
    o_->set("Color", vclColorValue(color));
}

QRect LayoutNode::bounds() const {
    return QRect(int(integer("Left")), int(integer("Top")), int(integer("Width")), int(integer("Height")));
}

void LayoutNode::setBounds(const QRect& r) {
    setInteger("Left", r.left());
    setInteger("Top", r.top());
    setInteger("Width", r.width());
    setInteger("Height", r.height());
}

// ---------------------------------------------------------------------------
// Geometry helpers

namespace {

// Rounds to whole pixels at kScreenDpi; 25.4 mm is one inch, so it gives exactly kScreenDpi
// pixels.
int mmToPixels(double mm) {
    return int(std::lround(mm * kScreenDpi / 25.4));
}

// Not rounded, so a fraction of a millimetre survives the conversion.
double pixelsToMm(double px) {
    return px * 25.4 / kScreenDpi;
}

// Values of an extended list property in tenths of a millimetre, as mm.
std::vector<double> valuesMm(const StreamObject& o, QByteArrayView property) {
    // Stored items are tenths of a millimetre, so 254 reads as 25.4 mm. A missing property or one
    // that is not a list gives an empty vector.
    std::vector<double> mm;
    if (const StreamValue* v = o.find(property); v && v->tag == ValueTag::List)
        for (const StreamValue& item : v->list)
            mm.push_back(item.toDouble() / 10.0);
    return mm;
}

// Writes the list, keeping each stored item that already has its value.
void setValuesMm(StreamObject& o, QByteArrayView property, const std::vector<double>& mm) {
    StreamValue* old = o.find(property);
    std::vector<StreamValue> items;
    for (size_t i = 0; i < mm.size(); ++i) {
        // compared the way valuesMm() reads, so a value read and set back
        // keeps its stored bytes
        if (old && old->tag == ValueTag::List && i < old->list.size() && old->list[i].isNumber() &&
            old->list[i].toDouble() / 10.0 == mm[i])
            items.push_back(old->list[i]);
        else
            items.push_back(StreamValue::fromExtended(mm[i] * 10.0));
    }
    // The new list has exactly mm.size() items, so a longer stored list is cut; the property is
    // written only when the list differs.
    if (old && old->tag == ValueTag::List && old->list == items)
        return;
    o.set(property, StreamValue::fromList(std::move(items)));
}

} // namespace

// ---------------------------------------------------------------------------
// LayoutElement

QRectF LayoutElement::geometryMm() const {
    const std::vector<double> v = valuesMm(*o_, "Size.Values");
    // Example: stored (50, 100, 20, 300) gives height 5, left 10, top 2 and width 30 mm.
    if (v.size() >= 4) // height, left, top, width
        return QRectF(v[1], v[2], v[3], v[0]);
    // Reached only when Size.Values is missing or holds fewer than four items.
    if (o_->find("Size.Left") || o_->find("Size.Top") || o_->find("Size.Width") || o_->find("Size.Height")) {
        // One property each, in millimetres; a missing one from the pixels.
        const QRect px = bounds();
        return QRectF(number("Size.Left", pixelsToMm(px.left())), number("Size.Top", pixelsToMm(px.top())),
                      number("Size.Width", pixelsToMm(px.width())), number("Size.Height", pixelsToMm(px.height())));
    }
    const QRect px = bounds();
    return QRectF(pixelsToMm(px.left()), pixelsToMm(px.top()), pixelsToMm(px.width()), pixelsToMm(px.height()));
}

void LayoutElement::setGeometryMm(const QRectF& r) {
    // Skips only when Size.Values exists and already reads as r. Geometry kept in single Size.*
    // properties gets a Size.Values list here, which geometryMm() then reads first.
    if (o_->find("Size.Values") && geometryMm() == r)
        return;
    setValuesMm(*o_, "Size.Values", {r.height(), r.left(), r.top(), r.width()});
    // Pixel bounds are updated alongside, rounded to whole pixels, so bounds() shows the same
    // place.
    setBounds(QRect(mmToPixels(r.left()), mmToPixels(r.top()), mmToPixels(r.width()), mmToPixels(r.height())));
}

namespace {

constexpr const char* kStyleNames[] = {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"};

// Reads style names by their ending, so that any prefix a text page's
// styles carry reads alike.
void readStyles(const std::vector<QByteArray>& items, LayoutFont& f) {
    // Any name ending in a style word counts, case ignored; unknown names are skipped, and no flag
    // is ever cleared here.
    for (const QByteArray& s : items) {
        const QByteArray l = s.toLower();
        if (l.endsWith("bold"))
            f.bold = true;
        else if (l.endsWith("italic"))
            f.italic = true;
        else if (l.endsWith("underline"))
            f.underline = true;
        else if (l.endsWith("strikeout"))
            f.strikeOut = true;
    }
}

// Style names come in a fixed order and only for set flags, so equal fonts give equal sets and
// setSet() can skip the write.
std::vector<QByteArray> styleItems(const LayoutFont& f) {
    std::vector<QByteArray> items;
    const bool on[] = {f.bold, f.italic, f.underline, f.strikeOut};
    for (int i = 0; i < 4; ++i)
        if (on[i])
            items.push_back(kStyleNames[i]);
    return items;
}

} // namespace

LayoutFont LayoutElement::font() const {
    LayoutFont f;
    // Text-page elements carry only style flags; name, size and colour keep their LayoutFont
    // defaults.
    if (text_) {
        readStyles(set("FontStyles"), f);
        return f;
    }
    f.name = text("Font.Name", f.name);
    // Size comes from the first usable of FontSize, Font.Height and Font.Size. Font.Height is in
    // pixels with its sign ignored, turned into points as |h| × 72 / kScreenDpi and rounded.
    if (const StreamValue* v = o_->find("FontSize"); v && v->isInteger() && v->integer > 0)
        f.size = int(v->integer);
    else if (const StreamValue* h = o_->find("Font.Height"); h && h->isInteger() && h->integer != 0)
        f.size = int(std::lround(std::abs(double(h->integer)) * 72.0 / kScreenDpi));
    else if (const StreamValue* s = o_->find("Font.Size"); s && s->isInteger() && s->integer > 0)
        f.size = int(s->integer);
    readStyles(set("Font.Style"), f);
    // An unreadable colour reads as 0; a missing one keeps the default.
    if (const StreamValue* c = o_->find("Font.Color"))
        f.color = vclColor(*c).value_or(0);
    return f;
}

void LayoutElement::setFont(const LayoutFont& f) {
    // Only what differs from the current reading is written, so a font read and set back unchanged
    // leaves the object untouched.
    if (font() == f)
        return;
    const LayoutFont old = font();
    if (text_) {
        setSet("FontStyles", styleItems(f));
        return;
    }
    setText("Font.Name", f.name);
    // Font.Height is rewritten only when the size changed or is missing, so a stored height that
    // rounds to the same size is kept; it is stored negative. FontSize, when already present, is
    // kept in step.
    if (old.size != f.size || !o_->find("Font.Height")) {
        setInteger("Font.Height", -std::lround(f.size * kScreenDpi / 72.0));
        if (o_->find("FontSize"))
            setInteger("FontSize", f.size);
    }
    if (old.bold != f.bold || old.italic != f.italic || old.underline != f.underline ||
        old.strikeOut != f.strikeOut || !o_->find("Font.Style"))
        setSet("Font.Style", styleItems(f));
    if (old.color != f.color || !o_->find("Font.Color"))
        o_->set("Font.Color", vclColorValue(f.color));
}

TextAlignment LayoutElement::alignment() const {
    const QByteArray a = ident("Alignment", "taLeftJustify");
    if (classIs(a, "taRightJustify"))
        return TextAlignment::Right;
    if (classIs(a, "taCenter"))
        return TextAlignment::Center;
    return TextAlignment::Left;
}

void LayoutElement::setAlignment(TextAlignment a) {
    // An unchanged alignment is still written when Alignment is missing, which makes a default
    // Left explicit.
    if (alignment() == a && o_->find("Alignment"))
        return;
    setIdent("Alignment", a == TextAlignment::Right    ? "taRightJustify"
                          : a == TextAlignment::Center ? "taCenter"
                                                       : "taLeftJustify");
}

// Label-like kinds size themselves when AutoSize is missing; other kinds, Memo among them, do not.
bool LayoutElement::autoSize() const {
    switch (kind()) {
    case ElementKind::Label:
    case ElementKind::DBText:
    case ElementKind::Expr:
    case ElementKind::SysData:
    case ElementKind::RotatedLabel:
    case ElementKind::RotatedDBText:
        return boolean("AutoSize", true);
    default:
        return boolean("AutoSize", false);
    }
}

LayoutFrame LayoutElement::frame() const {
    LayoutFrame f;
    f.top = boolean("Frame.DrawTop");
    f.bottom = boolean("Frame.DrawBottom");
    f.left = boolean("Frame.DrawLeft");
    f.right = boolean("Frame.DrawRight");
    // A missing frame width reads as 1.
    f.width = int(integer("Frame.Width", 1));
    return f;
}

void LayoutElement::setFrame(const LayoutFrame& f) {
    const std::pair<const char*, bool> sides[] = {
        {"Frame.DrawTop", f.top}, {"Frame.DrawBottom", f.bottom}, {"Frame.DrawLeft", f.left}, {"Frame.DrawRight", f.right}};
    // A side already stored goes through setBoolean(), which keeps its stored kind; only a new
    // side on a text page is created as a number.
    for (const auto& [property, on] : sides) {
        if (text_ && !o_->find(property))
            setInteger(property, on ? 1 : 0); // text pages keep their frame switches as numbers
        else
            setBoolean(property, on);
    }
    // The width is written only when it differs from the reading, so the default 1 is not added to
    // an object that lacks it.
    if (f.width != frame().width)
        setInteger("Frame.Width", f.width);
}

QString LayoutElement::dataSetName() const {
    const StreamValue* v = o_->find("DataSet");
    return v && v->tag == ValueTag::Ident ? v->toText() : QString();
}

void LayoutElement::setDirection(QByteArrayView direction) {
    // Any direction other than the three listed gets an escapement of 0, yet the identifier is
    // still stored as given.
    int escapement = 0;
    if (classIs(direction, "fldRightLeft"))
        escapement = -1800;
    else if (classIs(direction, "fldUpDown"))
        escapement = -900;
    else if (classIs(direction, "fldDownUp"))
        escapement = 900;
    setIdent("Direction", direction);
    setInteger("Escapment", escapement);
}

// Reads, changes and writes back the whole hint, so an empty value drops the key and an emptied
// hint drops the Hint property.
void LayoutElement::setHintKey(const QString& key, const QString& value) {
    HintList h = hint();
    h.set(key, value);
    setHint(h);
}

// ---------------------------------------------------------------------------
// LayoutBand

BandKind LayoutBand::kind() const {
    // Class names decide before BandType: a TQRGroup is always a group header, whatever BandType
    // says.
    if (classIs(className(), "TQRSubDetail"))
        return BandKind::SubDetail;
    if (classIs(className(), "TQRChildBand"))
        return BandKind::Child;
    if (classIs(className(), "TQRGroup"))
        return BandKind::GroupHeader;
    const QByteArray type = ident("BandType");
    if (const auto k = bandKindFromIdent(type))
        return *k;
    // Without a known BandType, a text band counts as detail and a graphic band as title.
    return text_ ? BandKind::Detail : BandKind::Title;
}

double LayoutBand::height() const {
    // Text bands count their height in lines, graphic bands in millimetres.
    if (text_)
        return double(integer("Height"));
    const std::vector<double> v = valuesMm(*o_, "Size.Values");
    if (!v.empty()) // height, width
        return v[0];
    if (o_->find("Size.Height"))
        return number("Size.Height");
    return pixelsToMm(double(integer("Height")));
}

void LayoutBand::setHeight(double h) {
    if (text_) {
        // Rounded half away from zero: 12.5 lines becomes 13.
        setInteger("Height", std::lround(h));
        return;
    }
    std::vector<double> v = valuesMm(*o_, "Size.Values");
    // Size.Values needs height and width; when fewer are stored, the width comes from the pixel
    // Width.
    if (v.size() < 2)
        v = {h, pixelsToMm(double(integer("Width")))};
    v[0] = h;
    setValuesMm(*o_, "Size.Values", v);
    setInteger("Height", mmToPixels(h));
}

QString LayoutBand::reference(QByteArrayView property) const {
    const StreamValue* v = o_->find(property);
    // A band reference is read only from an identifier; any other stored kind gives an empty name.
    return v && v->tag == ValueTag::Ident ? v->toText() : QString();
}

void LayoutBand::setLinkBand(const QString& bandName) {
    // An empty name removes the link rather than storing an empty identifier.
    if (bandName.isEmpty())
        o_->remove("LinkBand");
    else
        setIdent("LinkBand", bandName.toLatin1());
}

std::vector<LayoutElement> LayoutBand::elements() const {
    // Lists direct children only; each wrapper points into the band's own child objects.
    std::vector<LayoutElement> list;
    for (StreamObject& c : o_->children)
        list.emplace_back(&c, text_);
    return list;
}

LayoutElement LayoutBand::addElement(ElementKind kind, const QString& name) {
    StreamObject o;
    o.className = classOf(kind);
    o.name = name;
    o_->children.push_back(std::move(o));
    LayoutElement e(&o_->children.back(), text_);
    // A new element goes last with a default size: 10 characters by 1 line on a text page, or 65
    // by 17 pixels on a graphic page, whose millimetre geometry is taken from the same pixels.
    if (text_) {
        e.setBounds(QRect(0, 0, 10, 1));
    } else {
        e.setBounds(QRect(0, 0, 65, 17));
        e.setGeometryMm(QRectF(0, 0, pixelsToMm(65), pixelsToMm(17)));
    }
    // Only label kinds start with their name as caption.
    switch (kind) {
    case ElementKind::Label:
    case ElementKind::RotatedLabel:
    case ElementKind::TextLabel:
        e.setCaption(name);
        break;
    default:
        break;
    }
    return e;
}

// ---------------------------------------------------------------------------
// LayoutPage

namespace {
// Page.Values order: bottom margin, length, left margin, width, right
// margin, top margin, column space.
enum PageValue { PvBottom, PvLength, PvLeft, PvWidth, PvRight, PvTop, PvColumnSpace, PvCount };
} // namespace

GraphicPageSettings LayoutPage::graphicSettings() const {
    GraphicPageSettings s;
    s.paperSize = ident("Page.PaperSize", s.paperSize);
    s.orientation = ident("Page.Orientation", s.orientation);
    s.columns = int(integer("Page.Columns", s.columns));
    s.units = ident("Units", s.units);
    const std::vector<double> v = valuesMm(*o_, "Page.Values");
    // Page.Values counts only when it holds all seven items; a shorter list is ignored as a whole.
    if (v.size() >= PvCount) {
        s.bottomMarginMm = v[PvBottom];
        s.lengthMm = v[PvLength];
        s.leftMarginMm = v[PvLeft];
        s.widthMm = v[PvWidth];
        s.rightMarginMm = v[PvRight];
        s.topMarginMm = v[PvTop];
        s.columnSpaceMm = v[PvColumnSpace];
    } else {
        // The same sizes stored one property each, in millimetres.
        s.lengthMm = number("Page.Length", s.lengthMm);
        s.widthMm = number("Page.Width", s.widthMm);
        s.topMarginMm = number("Page.TopMargin", s.topMarginMm);
        s.bottomMarginMm = number("Page.BottomMargin", s.bottomMarginMm);
        s.leftMarginMm = number("Page.LeftMargin", s.leftMarginMm);
        s.rightMarginMm = number("Page.RightMargin", s.rightMarginMm);
        s.columnSpaceMm = number("Page.ColumnSpace", s.columnSpaceMm);
    }
    return s;
}

// Empty when the page can be printed, otherwise a message about the first problem: size first,
// then each margin and the column space, then the column count.
QString pageSizeError(const GraphicPageSettings& s) {
    // Sizes show one decimal; a value that is not finite shows as "?".
    auto olcu = [](double v) { return std::isfinite(v) ? QString::number(v, 'f', 1) : QStringLiteral("?"); };
    const bool boyutIyi = std::isfinite(s.widthMm) && std::isfinite(s.lengthMm) && s.widthMm >= kMinPageMm &&
                          s.lengthMm >= kMinPageMm && s.widthMm <= kMaxPageMm && s.lengthMm <= kMaxPageMm;
    if (!boyutIyi)
        return QStringLiteral("Sayfa boyutu yazdırılamaz: %1 x %2 mm. Sayfanın genişliği ve yüksekliği %3 ile %4 mm "
                              "arasında olmalıdır.")
            .arg(olcu(s.widthMm), olcu(s.lengthMm), QString::number(kMinPageMm, 'f', 0),
                 QString::number(kMaxPageMm, 'f', 0));
    for (double m : {s.topMarginMm, s.bottomMarginMm, s.leftMarginMm, s.rightMarginMm, s.columnSpaceMm})
        if (!std::isfinite(m) || m < -kMaxPageMm || m > kMaxPageMm)
            return QStringLiteral("Sayfa kenar boşlukları yazdırılamaz: %1 mm.").arg(olcu(m));
    // Zero columns pass this check; the upper bound is kMaxPageColumns.
    if (s.columns < 0 || s.columns > kMaxPageColumns)
        return QStringLiteral("Sayfa sütun sayısı yazdırılamaz: %1.").arg(s.columns);
    return {};
}

// Only the size in characters and lines is checked; text margins are not.
QString pageSizeError(const TextPageSettings& s) {
    if (s.columns < 1 || s.columns > kMaxTextColumns || s.lines < 1 || s.lines > kMaxTextLines)
        return QStringLiteral("Sayfa boyutu yazdırılamaz: %1 karakter x %2 satır. Genişlik 1 ile %3 karakter, "
                              "yükseklik 1 ile %4 satır arasında olmalıdır.")
            .arg(s.columns)
            .arg(s.lines)
            .arg(kMaxTextColumns)
            .arg(kMaxTextLines);
    return {};
}

// Always writes all seven Page.Values items, even for a page that kept separate Page.* sizes;
// those stay stored, but graphicSettings() reads Page.Values from then on. Nothing is checked
// here; pageSizeError() tells whether the values print.
void LayoutPage::setGraphicSettings(const GraphicPageSettings& s) {
    setIdent("Page.PaperSize", s.paperSize);
    setIdent("Page.Orientation", s.orientation);
    setInteger("Page.Columns", s.columns);
    setIdent("Units", s.units);
    std::vector<double> v(PvCount);
    v[PvBottom] = s.bottomMarginMm;
    v[PvLength] = s.lengthMm;
    v[PvLeft] = s.leftMarginMm;
    v[PvWidth] = s.widthMm;
    v[PvRight] = s.rightMarginMm;
    v[PvTop] = s.topMarginMm;
    v[PvColumnSpace] = s.columnSpaceMm;
    setValuesMm(*o_, "Page.Values", v);
}

TextPageSettings LayoutPage::textSettings() const {
    TextPageSettings s;
    // A text page's size is its own Width and Height, in characters and lines.
    s.columns = int(integer("Width", s.columns));
    s.lines = int(integer("Height", s.lines));
    s.leftMargin = int(integer("Page.LeftMargin"));
    s.topMargin = int(integer("Page.TopMargin"));
    s.rightMargin = int(integer("Page.RightMargin"));
    s.bottomMargin = int(integer("Page.BottomMargin"));
    return s;
}

void LayoutPage::setTextSettings(const TextPageSettings& s) {
    setInteger("Width", s.columns);
    setInteger("Height", s.lines);
    setInteger("Page.LeftMargin", s.leftMargin);
    setInteger("Page.TopMargin", s.topMargin);
    setInteger("Page.RightMargin", s.rightMargin);
    setInteger("Page.BottomMargin", s.bottomMargin);
}

// Lists band children whatever their tag; band() does the tag filtering.
std::vector<LayoutBand> LayoutPage::bands() const {
    std::vector<LayoutBand> list;
    const bool t = isText();
    for (StreamObject& c : o_->children)
        if (isBandClass(c.className))
            list.emplace_back(&c, t);
    return list;
}

// Returns the first band of the kind whose tag is not one of the special tags.
std::optional<LayoutBand> LayoutPage::band(BandKind kind) const {
    for (const LayoutBand& b : bands())
        if (b.kind() == kind && isLayoutTag(b.tag()))
            return b;
    return std::nullopt;
}

namespace {

// Every name used in or under `o`.
void collectNames(const StreamObject& o, QStringList& names) {
    // The root's own name is included, so a new band cannot take its page's name.
    names << o.name;
    for (const StreamObject& c : o.children)
        collectNames(c, names);
}

// A name free within `root`. A page names its new bands after itself
// ("Report1DetailBand1"), which keeps them apart from other pages' bands.
QString freeNameUnder(const StreamObject& root, const QString& base) {
    // Names are collected once; counting from 1, the first name not in use is returned, case
    // ignored. With "Report1DetailBand1" taken, base "Report1DetailBand" gives
    // "Report1DetailBand2".
    QStringList names;
    collectNames(root, names);
    for (int n = 1;; ++n) {
        const QString candidate = base + QString::number(n);
        if (!names.contains(candidate, Qt::CaseInsensitive))
            return candidate;
    }
}

} // namespace

LayoutBand LayoutPage::addBand(BandKind kind, double height) {
    // A usable band of this kind is returned as it is, and its height is left untouched.
    if (std::optional<LayoutBand> b = band(kind))
        return *b;
    const bool t = isText();
    StreamObject o;
    // Each text band is a TZRBand; graphic bands are TQRBand except sub-details.
    o.className = t ? "TZRBand" : (kind == BandKind::SubDetail ? "TQRSubDetail" : "TQRBand");
    QString base = QString::fromLatin1(bandBaseName(kind));
    // On a text page the name becomes, for example, "Report1ZRDetailBand1".
    if (t)
        base.prepend(QStringLiteral("ZR"));
    o.name = freeNameUnder(*o_, name() + base);
    o_->children.push_back(std::move(o));
    LayoutBand b(&o_->children.back(), t);
    if (t) {
        // A text band spans the page's full width in characters.
        b.setBounds(QRect(0, 0, textSettings().columns, int(std::lround(height))));
        b.setIdent("BandType", bandTypeIdent(kind, true));
    } else {
        const GraphicPageSettings s = graphicSettings();
        // A graphic band starts at the top-left margin and is as wide as the page between its side
        // margins, stored in pixels and in Size.Values as height and width.
        const double widthMm = s.widthMm - s.leftMarginMm - s.rightMarginMm;
        b.setBounds(QRect(mmToPixels(s.leftMarginMm), mmToPixels(s.topMarginMm), mmToPixels(widthMm),
                          mmToPixels(height)));
        setValuesMm(b.object(), "Size.Values", {height, widthMm});
        b.setIdent("BandType", bandTypeIdent(kind, false));
    }
    return b;
}

void LayoutPage::removeBands(BandKind kind) {
    auto& c = o_->children;
    const bool t = isText();
    // Unlike band(), tags are not checked, so special-tagged bands of the kind go too; the other
    // children keep their order.
    c.erase(std::remove_if(c.begin(), c.end(),
                           [&](StreamObject& o) {
                               return isBandClass(o.className) && LayoutBand(&o, t).kind() == kind;
                           }),
            c.end());
}

std::vector<LayoutElement> LayoutPage::elements() const {
    std::vector<LayoutElement> list;
    const bool t = isText();
    // Walks depth first, each object before its children. Bands are not listed but their children
    // are, and elements inside elements are listed too.
    std::function<void(StreamObject&)> walk = [&](StreamObject& parent) {
        for (StreamObject& c : parent.children) {
            if (!isBandClass(c.className))
                list.emplace_back(&c, t);
            walk(c);
        }
    };
    walk(*o_);
    return list;
}

// ---------------------------------------------------------------------------
// Layout

Layout Layout::read(const QString& path) {
    Layout l;
    l.objects = readLayoutFile(path);
    return l;
}

Layout Layout::fromBytes(QByteArrayView bytes, const QString& pathForMessage) {
    Layout l;
    l.objects = readLayout(bytes, pathForMessage);
    return l;
}

void Layout::write(const QString& path) const {
    writeLayoutFile(path, objects);
}

QByteArray Layout::bytes() const {
    return writeLayout(objects);
}

Layout Layout::newGraphic() {
    // Without a text marker the layout is graphic, so addPage() makes a graphic page.
    Layout l;
    l.addPage();
    return l;
}

Layout Layout::newText() {
    Layout l;
    // The marker is set before addPage(), which picks the page class from isText().
    l.setTextMarker(true);
    l.addPage();
    return l;
}

namespace {
// Returns the first marker found, searching the top-level objects in order with findObject().
const StreamObject* findMarker(const std::vector<StreamObject>& objects) {
    const QString name = QString::fromLatin1(kTextMarkerName);
    for (const StreamObject& o : objects)
        if (const StreamObject* m = o.findObject(name))
            return m;
    return nullptr;
}
} // namespace

// A layout is text only when the marker exists and Checked reads true; a missing marker or missing
// Checked means graphic.
bool Layout::isText() const {
    const StreamObject* m = findMarker(objects);
    if (!m)
        return false;
    const StreamValue* checked = m->find("Checked");
    return checked && checked->toBool(false);
}

void Layout::setTextMarker(bool checked) {
    // findMarker() gives a const pointer into objects, which this method owns and may change.
    StreamObject* m = const_cast<StreamObject*>(findMarker(objects));
    if (!m) {
        StreamObject o;
        o.className = "TCheckBox";
        o.name = QString::fromLatin1(kTextMarkerName);
        // A new marker goes first among the top-level objects, 100 by 17 pixels, with its name as
        // caption.
        objects.insert(objects.begin(), std::move(o));
        m = &objects.front();
        LayoutNode n(m);
        n.setBounds(QRect(0, 0, 100, 17));
        n.setText("Caption", QString::fromLatin1(kTextMarkerName));
    }
    LayoutNode n(m);
    if (checked)
        n.setBoolean("Checked", true);
    else
        m->remove("Checked"); // false is the check box's default and not stored
}

std::vector<LayoutPage> Layout::pages() {
    // Lists only pages of the layout's own kind; pages of the other kind stay in objects but are
    // not returned.
    const bool t = isText();
    std::vector<LayoutPage> list;
    for (StreamObject& o : objects)
        if ((t ? isTextPageClass(o.className) : isGraphicPageClass(o.className)) && isLayoutTag(o.tag()))
            list.emplace_back(&o);
    return list;
}

// Counts whatever the text marker says, unlike pages().
int Layout::graphicPageCount() const {
    int n = 0;
    for (const StreamObject& o : objects)
        if (isGraphicPageClass(o.className) && isLayoutTag(o.tag()))
            ++n;
    return n;
}

int Layout::textPageCount() const {
    int n = 0;
    for (const StreamObject& o : objects)
        if (isTextPageClass(o.className) && isLayoutTag(o.tag()))
            ++n;
    return n;
}

std::optional<LayoutPage> Layout::page(const QString& name) {
    // Names match with case ignored; only pages that pages() lists can be found.
    for (const LayoutPage& p : pages())
        if (p.name().compare(name, Qt::CaseInsensitive) == 0)
            return p;
    return std::nullopt;
}

// Looks at every name in each top-level object and all objects below it, case ignored.
bool Layout::hasName(const QString& name) const {
    for (const StreamObject& o : objects) {
        QStringList names;
        collectNames(o, names);
        if (names.contains(name, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// Counts like freeNameUnder() but over the whole layout: base "Label" gives "Label1" when that is
// free.
QString Layout::freeName(const QString& base) const {
    for (int n = 1;; ++n) {
        const QString candidate = base + QString::number(n);
        if (!hasName(candidate))
            return candidate;
    }
}

LayoutPage Layout::addPage() {
    const bool t = isText();
    // With Report1 and Report3 left after Report2 was deleted, the count gives "Report3", which is
    // taken, so the loop moves on to "Report4".
    int n = (t ? textPageCount() : graphicPageCount()) + 1;
    QString name = QStringLiteral("Report%1").arg(n);
    // after a page in the middle was deleted the count's name can be taken
    while (hasName(name))
        name = QStringLiteral("Report%1").arg(++n);

    StreamObject o;
    o.className = t ? "TZReport" : "TQuickRep";
    o.name = name;
    objects.push_back(std::move(o));
    LayoutPage p(&objects.back());
    if (t) {
        // Text pages start from TextPageSettings defaults with a one-line detail band; graphic
        // pages from GraphicPageSettings defaults with a 10 mm detail band and zoom 100.
        p.setTextSettings(TextPageSettings{});
        p.setBounds(QRect(0, 0, kDefaultTextColumns, kDefaultTextLines));
        // continuous paper, the whole report in the preview, no scissors line
        p.setIdent("Options.PaperType", "zptContinuous");
        p.setIdent("Options.PreviewMode", "zpmWholeReport");
        p.setBoolean("Options.ShowScissors", false);
        p.addBand(BandKind::Detail, 1);
    } else {
        const GraphicPageSettings s;
        // Pixel bounds come from the default paper size, rounded by mmToPixels().
        p.setBounds(QRect(0, 0, mmToPixels(s.widthMm), mmToPixels(s.lengthMm)));
        p.setGraphicSettings(s);
        p.setInteger("Zoom", 100);
        p.addBand(BandKind::Detail, 10);
    }
    return p;
}

// Removes the first page of either kind whose name matches, case ignored, whatever its tag; false
// when none matches.
bool Layout::removePage(const QString& name) {
    for (auto it = objects.begin(); it != objects.end(); ++it)
        if ((isGraphicPageClass(it->className) || isTextPageClass(it->className)) &&
            it->name.compare(name, Qt::CaseInsensitive) == 0) {
            objects.erase(it);
            return true;
        }
    return false;
}

} // namespace rapor
