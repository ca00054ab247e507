/*
 * A data-bound table grid that keeps its own column list (columns_) and sends field names and
 * captions to the dataset model, and widths and visibility to the view. The model in turn reads
 * each cell's colour, font, alignment and read-only flag from that same list. A borderless second
 * table view sits over the left edge to show the fixed columns; it shares the model and the
 * selection model and follows the vertical scroll bar. Optional date and check-box editors are
 * moved over the current cell when its field is a date or carries tag 123, and they pass
 * navigation keys back to the grid. Layouts are saved to and loaded from a sectioned .agr text
 * file with one section per field, and an older fixed-record .ini file is converted when a layout
 * is loaded.
 */
#include "components/MVRXDBGrid.h"

#include "components/DBGCustomize.h"
#include "components/GridExport.h"
#include "platform/db/DataSet.h"
#include "platform/ini/IniFile.h"
#include "platform/sys/WholeFile.h"
#include "platform/text/Cp1254.h"
#include "platform/ui/SilentAbort.h"

#include <QCoreApplication>
#include <QCalendarWidget>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>

#include <array>

// ---------------------------------------------------------------- colours

namespace {

// Pairs a colour number with its name, so ColorToString and StringToColor can look it up in both
// directions.
struct ColorName {
    TColor value;
    const char* name;
};

// The colour names in the order of the colour table the layout files are
// written with: a number that has two names takes the first.
constexpr std::array<ColorName, 52> kColorNames{{
    {clBlack, "clBlack"},
    {clMaroon, "clMaroon"},
    {clGreen, "clGreen"},
    {clOlive, "clOlive"},
    {clNavy, "clNavy"},
    {clPurple, "clPurple"},
    {clTeal, "clTeal"},
    {clGray, "clGray"},
    {clSilver, "clSilver"},
    {clRed, "clRed"},
    {clLime, "clLime"},
    {clYellow, "clYellow"},
    {clBlue, "clBlue"},
    {clFuchsia, "clFuchsia"},
    {clAqua, "clAqua"},
    {clWhite, "clWhite"},
    {clMoneyGreen, "clMoneyGreen"},
    {clSkyBlue, "clSkyBlue"},
    {clCream, "clCream"},
    {clMedGray, "clMedGray"},
    {clActiveBorder, "clActiveBorder"},
    {clActiveCaption, "clActiveCaption"},
    {clAppWorkSpace, "clAppWorkSpace"},
    {clBackground, "clBackground"},
    {clBtnFace, "clBtnFace"},
    {clBtnHighlight, "clBtnHighlight"},
    {clBtnShadow, "clBtnShadow"},
    {clBtnText, "clBtnText"},
    {clCaptionText, "clCaptionText"},
    {clDefault, "clDefault"},
    {clGradientActiveCaption, "clGradientActiveCaption"},
    {clGradientInactiveCaption, "clGradientInactiveCaption"},
    {clGrayText, "clGrayText"},
    {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"},
    {clHotLight, "clHotLight"},
    {clInactiveBorder, "clInactiveBorder"},
    {clInactiveCaption, "clInactiveCaption"},
    {clInactiveCaptionText, "clInactiveCaptionText"},
    {clInfoBk, "clInfoBk"},
    {clInfoText, "clInfoText"},
    {clMenu, "clMenu"},
    {clMenuBar, "clMenuBar"},
    {clMenuHighlight, "clMenuHighlight"},
    {clMenuText, "clMenuText"},
    {clNone, "clNone"},
    {clScrollBar, "clScrollBar"},
    {cl3DDkShadow, "cl3DDkShadow"},
    {cl3DLight, "cl3DLight"},
    {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"},
    {clWindowText, "clWindowText"},
}};

// A whole number as the classic StrToInt reads it: optional sign, decimal
// digits, or hexadecimal after "$" or "0x"; 32 bits.
std::optional<qint32> parseInteger(const QString& text) {
    QString s = text.trimmed();
    bool negative = false;
    // The sign is taken before any base prefix, so "-$10" reads as -16 and "$-10" is rejected.
    if (!s.isEmpty() && (s[0] == u'-' || s[0] == u'+')) {
        negative = s[0] == u'-';
        s.remove(0, 1);
    }
    int base = 10;
    if (s.startsWith(u'$')) {
        base = 16;
        s.remove(0, 1);
    } else if (s.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        s.remove(0, 2);
    }
    // "", "-", "$" and "0x" alone give no number.
    if (s.isEmpty())
        return std::nullopt;
    // Only ASCII digits are accepted, plus a to f in either case in base 16, so toULongLong never
    // sees spaces or other scripts' digits.
    for (const QChar c : s)
        if (!(c.isDigit() && c.unicode() < 128) &&
            !(base == 16 && ((c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'))))
            return std::nullopt;
    bool ok = false;
    const qulonglong v = s.toULongLong(&ok, base);
    if (!ok)
        return std::nullopt;
    if (base == 16) {
        // Any 32-bit pattern is allowed in hex and wraps to a signed value: "$FFFFFFFF" gives -1,
        // and "-$1" gives 0u - 1 = 0xFFFFFFFF, which is also -1.
        if (v > 0xFFFFFFFFull)
            return std::nullopt;
        const auto bits = static_cast<quint32>(v);
        return static_cast<qint32>(negative ? 0u - bits : bits);
    }
    // Decimal must fit a signed 32-bit value: "-2147483648" passes, but "2147483648" fails.
    if (v > (negative ? 0x80000000ull : 0x7FFFFFFFull))
        return std::nullopt;
    return static_cast<qint32>(negative ? -static_cast<qint64>(v) : static_cast<qint64>(v));
}

// Maps the low byte of a system colour number to a palette role. The group is Disabled for 17 and
// 19 and Active otherwise, and every index not listed falls back to Button.
QPalette::ColorRole systemRole(int index, QPalette::ColorGroup& group) {
    group = QPalette::Active;
    switch (index) {
    case 1: case 4: case 30: return QPalette::Window;                  // background, menu, menu bar
    case 2: case 13: case 27: case 29: return QPalette::Highlight;     // captions, highlight
    case 3: case 28: return QPalette::Mid;                             // inactive captions
    case 5: return QPalette::Base;                                     // window
    case 6: case 21: return QPalette::Shadow;                          // frame, dark 3D shadow
    case 7: return QPalette::WindowText;                               // menu text
    case 8: return QPalette::Text;                                     // window text
    case 9: case 14: return QPalette::HighlightedText;                 // caption text, highlight text
    case 12: case 16: return QPalette::Dark;                           // workspace, button shadow
    case 17: group = QPalette::Disabled; return QPalette::Text;        // grey text
    case 18: return QPalette::ButtonText;
    case 19: group = QPalette::Disabled; return QPalette::WindowText;  // inactive caption text
    case 20: return QPalette::Light;                                   // button highlight
    case 22: return QPalette::Midlight;                                // 3D light
    case 23: return QPalette::ToolTipText;
    case 24: return QPalette::ToolTipBase;
    case 26: return QPalette::Link;                                    // hot light
    default: return QPalette::Button;                                  // scroll bar, borders, button face
    }
}

} // namespace

// A number with no name is written as "$" and eight upper-case hex digits, so 0x123456 becomes
// "$00123456". Negative values print as their 32-bit pattern.
QString ColorToString(TColor color) {
    for (const ColorName& c : kColorNames)
        if (c.value == color)
            return QString::fromLatin1(c.name);
    return QStringLiteral("$") + QStringLiteral("%1").arg(static_cast<quint32>(color), 8, 16, QChar(u'0')).toUpper();
}

// Names are tried first and without regard to case, so "CLRED" is read as clRed; anything else
// goes through parseInteger.
std::optional<TColor> StringToColor(const QString& text) {
    for (const ColorName& c : kColorNames)
        if (text.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0)
            return c.value;
    return parseInteger(text);
}

// clDefault gives an invalid QColor, which callers take as "keep the widget's own colour". A high
// byte of 0xFF marks a system colour taken from the palette. Otherwise the low byte is red, the
// next is green and the third is blue, so 0x0000FF is pure red.
QColor toQColor(TColor color, const QPalette& palette) {
    if (color == clNone)
        return QColor(Qt::transparent);
    if (color == clDefault)
        return QColor();
    const auto u = static_cast<quint32>(color);
    if ((u & 0xFF000000u) == 0xFF000000u) {
        QPalette::ColorGroup group;
        const QPalette::ColorRole role = systemRole(static_cast<int>(u & 0xFF), group);
        return palette.color(group, role);
    }
    return QColor(static_cast<int>(u & 0xFF), static_cast<int>((u >> 8) & 0xFF), static_cast<int>((u >> 16) & 0xFF));
}

TColor fromQColor(const QColor& color) {
    const QColor c = color.toRgb();
    // The inverse of the plain-colour branch of toQColor: alpha is dropped, and the result is
    // never a system colour or clNone.
    return static_cast<TColor>(c.red() | (c.green() << 8) | (c.blue() << 16));
}

QFont TGridFont::toQFont() const {
    QFont f(Name);
    // A size of 0 or less falls back to 8 points.
    f.setPointSize(Size > 0 ? Size : 8);
    f.setBold(Bold);
    f.setItalic(Italic);
    f.setUnderline(Underline);
    f.setStrikeOut(StrikeOut);
    return f;
}

void TGridFont::assign(const QFont& font) {
    Name = font.family();
    // Fonts sized in pixels report pointSize -1; in that case the stored Size is kept.
    if (font.pointSize() > 0)
        Size = font.pointSize();
    Bold = font.bold();
    Italic = font.italic();
    Underline = font.underline();
    StrikeOut = font.strikeOut();
}

// ---------------------------------------------------------------- model

// The dataset model with the grid's columns: colours, fonts, alignment and
// read-only columns.
class TMVRXDBGridModel : public ui::DataSetModel {
public:
    explicit TMVRXDBGridModel(TMVRXDBGrid* grid) : ui::DataSetModel(grid), grid_(grid) {}

    // Font, colour and alignment roles come from the grid column at the same index. Other roles,
    // and columns past the end of columns_, are answered by the base model.
    QVariant data(const QModelIndex& index, int role) const override {
        if (index.isValid() && index.column() < grid_->columns_.size()) {
            const TColumn& c = grid_->columns_[index.column()];
            switch (role) {
            case Qt::FontRole: return c.Font.toQFont();
            case Qt::BackgroundRole: return brush(c.Color);
            case Qt::ForegroundRole: return brush(c.Font.Color);
            case Qt::TextAlignmentRole: return QVariant::fromValue(grid_->columnAlignment(index.column()));
            default: break;
            }
        }
        return ui::DataSetModel::data(index, role);
    }

    // Only horizontal headers inside columns_ take the title font and colours; everything else
    // comes from the base model.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Horizontal && section >= 0 && section < grid_->columns_.size()) {
            const TColumnTitle& t = grid_->columns_[section].Title;
            switch (role) {
            case Qt::FontRole: return t.Font.toQFont();
            case Qt::BackgroundRole: return brush(t.Color);
            case Qt::ForegroundRole: return brush(t.Font.Color);
            default: break;
            }
        }
        return ui::DataSetModel::headerData(section, orientation, role);
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        Qt::ItemFlags fl = ui::DataSetModel::flags(index);
        // Either the whole grid being read-only or the column's own ReadOnly flag removes
        // editability; the base flags are otherwise kept.
        if (grid_->readOnly_ || (index.isValid() && index.column() < grid_->columns_.size() &&
                                 grid_->columns_[index.column()].ReadOnly))
            fl &= ~Qt::ItemIsEditable;
        return fl;
    }

private:
    // An invalid colour (clDefault) yields an empty QVariant, so the view falls back to its
    // default brush.
    QVariant brush(TColor c) const {
        const QColor q = toQColor(c, grid_->palette());
        return q.isValid() ? QVariant(QBrush(q)) : QVariant();
    }

    // Not owned: the grid owns this model and deletes it in its destructor.
    TMVRXDBGrid* grid_;
};

// ---------------------------------------------------------------- layout file

namespace {

// Section name for settings that belong to the whole grid rather than to one field.
const QString kSelfGrid = QStringLiteral("SELFGRID");

// Extension as the classic ExtractFileExt gives it: from the last '.' of the
// file name on.
QString extractFileExt(const QString& path) {
    // Only '/' counts as a separator: "dir/x.ini" gives ".ini", while "a.b/c" gives "" because the
    // dot lies before the last slash.
    const qsizetype slash = path.lastIndexOf(u'/');
    const qsizetype dot = path.lastIndexOf(u'.');
    return dot > slash ? path.mid(dot) : QString();
}

// "data/grid.ini" becomes "data/grid.agr", and "grid" becomes "grid.agr".
QString changeFileExt(const QString& path, const QString& ext) {
    const qsizetype slash = path.lastIndexOf(u'/');
    const qsizetype dot = path.lastIndexOf(u'.');
    return (dot > slash ? path.left(dot) : path) + ext;
}

// Trim as the classic one: every character up to the blank goes.
QString trimControl(const QString& s) {
    qsizetype b = 0, e = s.size();
    while (b < e && s[b].unicode() <= u' ')
        ++b;
    while (e > b && s[e - 1].unicode() <= u' ')
        --e;
    return s.mid(b, e - b);
}

// The layout file kept in memory and written whole: sections in order, each
// written as "[Name]", its lines and one empty line; code page 1254, CR LF.
// Reading drops blank lines, comments and anything before the first
// section, so a saved file holds sections only.
class LayoutIni {
public:
    // A missing file simply starts empty; only an open or read error on an existing file sets
    // readFailed_, which later blocks save.
    explicit LayoutIni(const QString& path) : path_(path) {
        if (!QFileInfo::exists(path))
            return;
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            readFailed_ = true;
            return;
        }
        const QByteArray bytes = f.readAll();
        if (f.error() != QFileDevice::NoError) {
            readFailed_ = true;
            return;
        }
        const QString all = text::fromCp1254(bytes);
        Section* current = nullptr;
        qsizetype start = 0;
        // Lines end at CR, LF or CR LF; the CR LF pair counts as one break.
        while (start < all.size()) {
            qsizetype i = start;
            while (i < all.size() && all[i] != u'\r' && all[i] != u'\n')
                ++i;
            const QString s = trimControl(all.mid(start, i - start));
            if (i < all.size() && all[i] == u'\r' && i + 1 < all.size() && all[i + 1] == u'\n')
                ++i;
            start = i + 1;
            if (s.isEmpty() || s[0] == u';')
                continue;
            // A header is kept even if its name repeats, but lookups by name only ever find the
            // first section with that name.
            if (s[0] == u'[' && s.back() == u']') {
                sections_.push_back({trimControl(s.mid(1, s.size() - 2)), {}});
                current = &sections_.back();
            } else if (current) {
                const qsizetype eq = s.indexOf(u'=');
                // Spaces around '=' are dropped, so "Width = 80" is stored as "Width=80"; a line
                // without '=' is kept as it is.
                current->lines << (eq >= 0 ? trimControl(s.left(eq)) + u'=' + trimControl(s.mid(eq + 1)) : s);
            }
        }
    }

    // Removes only the first section whose name matches, ignoring case.
    void eraseSection(const QString& name) {
        for (auto it = sections_.begin(); it != sections_.end(); ++it)
            if (it->name.compare(name, Qt::CaseInsensitive) == 0) {
                sections_.erase(it);
                return;
            }
    }

    // Finds or appends the section, then replaces the first line with the same key (ignoring case)
    // in place, so key order is kept; a new key is appended.
    void writeString(const QString& section, const QString& key, const QString& value) {
        Section* s = nullptr;
        for (Section& x : sections_)
            if (x.name.compare(section, Qt::CaseInsensitive) == 0) {
                s = &x;
                break;
            }
        if (!s) {
            sections_.push_back({section, {}});
            s = &sections_.back();
        }
        const QString line = key + u'=' + value;
        for (QString& l : s->lines) {
            const qsizetype eq = l.indexOf(u'=');
            if (eq >= 0 && l.left(eq).compare(key, Qt::CaseInsensitive) == 0) {
                l = line;
                return;
            }
        }
        s->lines << line;
    }

    // Writes the file through a temporary one, so that a failed write leaves
    // the previous file whole. A file that exists but could not be read is
    // never overwritten (its other sections would be lost).
    bool save(QString* error) {
        if (readFailed_) {
            *error = QStringLiteral("the existing file could not be read");
            return false;
        }
        QString all;
        for (const Section& s : sections_) {
            // Each section becomes "[Name]", its lines, and a blank line, all with CR LF endings.
            all += u'[' + s.name + u']' + QStringLiteral("\r\n");
            for (const QString& l : s.lines)
                all += l + QStringLiteral("\r\n");
            all += QStringLiteral("\r\n");
        }
        return sys::writeWholeFile(path_, text::toCp1254(all), error);
    }

private:
    struct Section {
        QString name;
        QStringList lines;
    };
    // Target path of save; nothing is written until save is called.
    QString path_;
    std::vector<Section> sections_;
    bool readFailed_ = false;
};

// Ends the loading of a layout at the first value it cannot use (a negative
// index, an unknown colour name); what was applied before it stays.
struct LayoutStop {};

// Lets a colour that cannot be read abort the rest of YerlesimYukle through its LayoutStop
// handler.
TColor colorOrStop(const QString& text) {
    if (const auto c = StringToColor(text))
        return *c;
    throw LayoutStop();
}

// One record of the older layout file.
constexpr int kLegacyRecord = 492;

QString shortString(const QByteArray& rec, int at) {
    // The length byte is capped at 50, so the read never goes past the 51-byte field that starts
    // at 'at'.
    const int len = std::min<int>(static_cast<unsigned char>(rec[at]), 50);
    return text::fromCp1254(rec.constData() + at + 1, len);
}

qint32 int32At(const QByteArray& rec, int at) {
    // Little-endian: bytes 01 00 00 00 give 1, and bytes FF FF FF FF give -1.
    quint32 v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(rec[at + i]);
    return static_cast<qint32>(v);
}

qint16 int16At(const QByteArray& rec, int at) {
    return static_cast<qint16>(static_cast<unsigned char>(rec[at]) | (static_cast<unsigned char>(rec[at + 1]) << 8));
}

// Bit 0 is bold, bit 1 italic, bit 2 underline and bit 3 strike-out; a byte of 5 gives bold and
// underline.
void setFontStyle(TGridFont& f, int bits) {
    f.Bold = bits & 1;
    f.Italic = bits & 2;
    f.Underline = bits & 4;
    f.StrikeOut = bits & 8;
}

bool sameField(const QString& a, const QString& b) {
    // An empty field name never matches, so an editor with no field is bound to no column.
    return !a.isEmpty() && a.compare(b, Qt::CaseInsensitive) == 0;
}

void sendKey(QWidget* target, int key) {
    // Only the press is sent; the target's keyPressEvent does the move.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
}

// The field's Tag: 123 marks a flag column for the check-box editor.
int fieldTag(const db::Field& f) {
    return f.tag();
}

db::Field* findField(db::DataSetBase* ds, const QString& name) {
    // Returns null when there is no dataset, when it is not active, or when the name is empty.
    return ds && ds->active() && !name.isEmpty() ? ds->findField(name) : nullptr;
}

} // namespace

// ---------------------------------------------------------------- in-cell editors

TMvDGDateEdit::TMvDGDateEdit(QWidget* parent) : QDateEdit(parent) {
    setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    setCalendarPopup(true);
    // The lowest date that can be entered stands for "no date"; see userChanged and loadFromField.
    setMinimumDate(QDate(100, 1, 1));
    setSpecialValueText(QStringLiteral(" "));   // the minimum stands for an empty date
    connect(this, &QDateEdit::dateChanged, this, &TMvDGDateEdit::userChanged);
}

void TMvDGDateEdit::setDataSource(db::DataSetBase* dataSet) { ds_ = dataSet; }

void TMvDGDateEdit::setDataField(const QString& field) { field_ = field; }

void TMvDGDateEdit::loadFromField() {
    // loading_ keeps the dateChanged signal fired by setDate from writing the loaded value
    // straight back into the field.
    loading_ = true;
    const db::Field* f = findField(ds_, field_);
    // A missing field or a null value shows the minimum date, which is displayed as the blank
    // special text.
    setDate(f && !f->isNull() ? f->asDate() : minimumDate());
    loading_ = false;
}

void TMvDGDateEdit::userChanged(const QDate& d) {
    if (loading_)
        return;
    db::Field* f = findField(ds_, field_);
    if (!f)
        return;
    // Puts the dataset into edit mode and writes null when the user picks the minimum date, so
    // clearing the date clears the field.
    ui::runGuarded([&] {
        ds_->edit();
        f->setValue(d == minimumDate() ? QVariant() : QVariant(d));
    });
}

bool TMvDGDateEdit::calendarOpen() const {
    const QCalendarWidget* c = calendarWidget();
    // The popup calendar lives in its own top-level window; while it is open, Enter must go to it
    // rather than move the grid.
    return c && c->window() != window() && c->window()->isVisible();
}

bool TMvDGDateEdit::event(QEvent* e) {
    // Tab is this editor's own key: it acts as Enter.
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Tab) {
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        keyPressEvent(&enter);
        return true;
    }
    return QDateEdit::event(e);
}

void TMvDGDateEdit::keyPressEvent(QKeyEvent* e) {
    const int key = e->key();
    // Up and Down go back to the grid and move the row there; with no DBGrid set, every key
    // behaves as in a plain QDateEdit.
    if (DBGrid && (key == Qt::Key_Up || key == Qt::Key_Down)) {
        DBGrid->setFocus();
        sendKey(DBGrid, key);
        return;
    }
    // Enter leaves the cell by sending Tab to the grid, which moves to the next cell through
    // tab-key navigation.
    if (DBGrid && (key == Qt::Key_Return || key == Qt::Key_Enter) && !calendarOpen()) {
        DBGrid->setFocus();
        sendKey(DBGrid, Qt::Key_Tab);
        return;
    }
    QDateEdit::keyPressEvent(e);
}

TMvDGCheckBox::TMvDGCheckBox(QWidget* parent) : QCheckBox(parent) {
    // clicked fires on user clicks and click(), but not on setChecked, so loadFromField does not
    // write the field back.
    connect(this, &QCheckBox::clicked, this, &TMvDGCheckBox::Click);
}

void TMvDGCheckBox::setDataSource(db::DataSetBase* dataSet) { ds_ = dataSet; }

void TMvDGCheckBox::setDataField(const QString& field) { field_ = field; }

void TMvDGCheckBox::loadFromField() {
    const db::Field* f = findField(ds_, field_);
    if (!f) {
        setChecked(false);
        return;
    }
    // A Boolean field shows null as unchecked; any other type is checked only when its text equals
    // ValueChecked, ignoring case.
    if (f->type() == db::FieldType::Boolean)
        setChecked(!f->isNull() && f->value().toBool());
    else
        setChecked(f->asString().compare(ValueChecked, Qt::CaseInsensitive) == 0);
}

void TMvDGCheckBox::Click() {
    const qsizetype semi = Caption2.indexOf(u';');
    // A Caption2 of "A;B" shows "A" when checked and "B" when unchecked; without a ';' the text
    // stays unchanged.
    if (semi >= 0)
        setText(isChecked() ? Caption2.left(semi) : Caption2.mid(semi + 1));
    db::Field* f = findField(ds_, field_);
    if (!f)
        return;
    const bool on = isChecked();
    // Boolean fields take true or false; any other type takes the ValueChecked or ValueUnchecked
    // text.
    ui::runGuarded([&] {
        ds_->edit();
        if (f->type() == db::FieldType::Boolean)
            f->setValue(on);
        else
            f->setValue(on ? ValueChecked : ValueUnchecked);
    });
}

bool TMvDGCheckBox::event(QEvent* e) {
    // Tab is handled here, before focus handling, and acts as Enter so that it leaves the cell
    // through the grid.
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Tab) {
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        keyPressEvent(&enter);
        return true;
    }
    return QCheckBox::event(e);
}

void TMvDGCheckBox::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (DBGrid) {
            DBGrid->setFocus();
            // Returns to the grid and repeats the arrow there, so the row changes just as it would
            // in the grid.
            sendKey(DBGrid, e->key());
        }
        return;
    case Qt::Key_Left:
    case Qt::Key_Right:
        return;   // the arrows are this editor's own keys
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter goes back to the grid as Tab, which moves to the next cell.
        if (DBGrid) {
            DBGrid->setFocus();
            sendKey(DBGrid, Qt::Key_Tab);
        }
        return;
    default:
        QCheckBox::keyPressEvent(e);
    }
}

// ---------------------------------------------------------------- grid

TMVRXDBGrid::TMVRXDBGrid(QWidget* parent) : QTableView(parent) {
    model_ = new TMVRXDBGridModel(this);
    QTableView::setModel(model_);
    verticalHeader()->hide();
    // Rows are as high as the font plus 6 pixels; the overlay copies this height so its rows line
    // up.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setTabKeyNavigation(true);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Sections can be dragged, but each move is undone and replayed into columns_ by
    // sectionMovedByUser.
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);

    // The fixed-column overlay shares the model and the selection model, so its current cell and
    // selection always match the main view. NoFocus keeps the keys going to the main grid.
    frozen_ = new QTableView(this);
    frozen_->setObjectName(QStringLiteral("FixedColumns"));
    frozen_->setModel(model_);
    frozen_->setSelectionModel(selectionModel());
    frozen_->setFocusPolicy(Qt::NoFocus);
    frozen_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    frozen_->verticalHeader()->hide();
    frozen_->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
    frozen_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    frozen_->horizontalHeader()->setSectionsClickable(false);
    frozen_->horizontalHeader()->setHighlightSections(false);
    frozen_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozen_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozen_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    frozen_->setFrameShape(QFrame::NoFrame);
    frozen_->hide();
    // The overlay is stacked above the viewport so that it paints on top of the scrolled cells.
    viewport()->stackUnder(frozen_);

    // The two scroll bars mirror each other; setValue with an equal value emits nothing, so the
    // pair does not loop.
    connect(verticalScrollBar(), &QAbstractSlider::valueChanged, frozen_->verticalScrollBar(),
            &QAbstractSlider::setValue);
    connect(frozen_->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(),
            &QAbstractSlider::setValue);
    // At the top of a list read from its end (or from a key), the rows
    // before come in as the view reaches them.
    connect(verticalScrollBar(), &QAbstractSlider::valueChanged, this, [this](int v) {
        if (v == verticalScrollBar()->minimum())
            rowsBeforeIn();
    });
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, &TMVRXDBGrid::columnResized);
    connect(horizontalHeader(), &QHeaderView::sectionMoved, this, &TMVRXDBGrid::sectionMovedByUser);
    connect(model_, &QAbstractItemModel::modelReset, this, &TMVRXDBGrid::modelWasReset);
    // A row change made by the dataset, not by the view, must still move the editors.
    connect(model_, &ui::DataSetModel::currentRowChanged, this, [this] { placeCellEditors(); });
    model_->attachView(this);
}

TMVRXDBGrid::~TMVRXDBGrid() {
    // the model goes first, so it lets go of the dataset while the grid is whole
    delete model_;
    model_ = nullptr;
}

void TMVRXDBGrid::setDataSet(db::DataSetBase* dataSet) { model_->setDataSet(dataSet); }

db::DataSetBase* TMVRXDBGrid::dataSet() const { return model_->dataSet(); }

bool TMVRXDBGrid::dataSetActive() const { return dataSet() && dataSet()->active(); }

ui::DataSetModel* TMVRXDBGrid::dataModel() const { return model_; }

TColumn TMVRXDBGrid::defaultColumn(const db::Field& f) const {
    TColumn c;
    c.FieldName = f.name();
    // The caption falls back to the field name when no display label is set.
    c.Title.Caption = f.props().displayLabel.isEmpty() ? f.name() : f.props().displayLabel;
    c.Color = color_;
    int chars = 10;
    switch (f.type()) {
    case db::FieldType::String: chars = std::max(f.size(), 1); break;
    case db::FieldType::Integer: chars = 11; break;
    case db::FieldType::BigInt: chars = 15; break;
    case db::FieldType::DateTime: chars = 18; break;
    case db::FieldType::Boolean: chars = 5; break;
    default: break;
    }
    const QFontMetrics cell(c.Font.toQFont()), title(c.Title.Font.toQFont());
    // Width comes from a character count per type, using the '0' width, or from the caption if
    // that is wider, plus 4. A 20-character string at 7 pixels per digit gives 144 unless the
    // title is wider.
    c.Width = std::max(chars * cell.horizontalAdvance(u'0'), title.horizontalAdvance(c.Title.Caption)) + 4;
    // a flag shown as words ("Kazalı;Kazasız") is as wide as its longer word
    if (f.type() == db::FieldType::Boolean && f.props().displayFormat.contains(u';'))
        for (const QString& s : f.props().displayFormat.split(u';'))
            c.Width = std::max(c.Width, cell.horizontalAdvance(s) + 12);
    return c;
}

void TMVRXDBGrid::modelWasReset() {
    // Columns are rebuilt from the fields only until the first explicit change (customize), and
    // never during applyColumns, whose own reset must keep columns_.
    if (defaultColumns_ && !applying_) {
        columns_.clear();
        for (int i = 0; i < model_->columnCount(); ++i) {
            const db::Field* f = model_->fieldAt(i);
            if (f) {
                columns_.push_back(defaultColumn(*f));
            } else {
                TColumn c;
                // A model column with no matching field keeps just its name and title, with
                // default settings.
                c.FieldName = model_->columns().at(i).fieldName;
                c.Title.Caption = model_->columns().at(i).title;
                columns_.push_back(c);
            }
        }
    }
    applyViewState();
    placeCellEditors();
}

// From here on, model resets keep columns_ as they are instead of rebuilding it from the fields.
void TMVRXDBGrid::customize() { defaultColumns_ = false; }

void TMVRXDBGrid::setColumns(const QList<TColumn>& columns) {
    customize();
    columns_ = columns;
    applyColumns();
}

void TMVRXDBGrid::setColumn(int i, const TColumn& column) {
    if (i < 0 || i >= columns_.size())
        return;
    customize();
    columns_[i] = column;
    applyColumns();
}

void TMVRXDBGrid::addColumn(const QString& fieldName, const QString& caption, int width) {
    customize();
    TColumn c;
    // Starts from the field's defaults when the field exists; the grid colour, the given caption
    // and a width of 0 or more then override them.
    if (const db::Field* f = findField(dataSet(), fieldName))
        c = defaultColumn(*f);
    c.FieldName = fieldName;
    c.Color = color_;
    if (!caption.isEmpty())
        c.Title.Caption = caption;
    else if (c.Title.Caption.isEmpty())
        c.Title.Caption = fieldName;
    if (width >= 0)
        c.Width = width;
    columns_.push_back(c);
    applyColumns();
}

void TMVRXDBGrid::moveColumn(int from, int to) {
    if (from < 0 || from >= columns_.size() || to < 0 || to >= columns_.size() || from == to)
        return;
    customize();
    columns_.move(from, to);
    applyColumns();
}

void TMVRXDBGrid::beginUpdate() { ++updating_; }

void TMVRXDBGrid::endUpdate() {
    // Nesting is counted, and only the outermost endUpdate applies changes, and only if one was
    // held back. Begin, begin, change, end, end applies once, at the last end.
    if (updating_ > 0 && --updating_ == 0 && pending_) {
        pending_ = false;
        applyColumns();
    }
}

db::Field* TMVRXDBGrid::columnField(int i) const {
    if (i < 0 || i >= columns_.size())
        return nullptr;
    return findField(dataSet(), columns_[i].FieldName);
}

Qt::Alignment TMVRXDBGrid::columnAlignment(int i) const {
    if (i >= 0 && i < columns_.size() && columns_[i].Alignment)
        return *columns_[i].Alignment | Qt::AlignVCenter;
    if (const db::Field* f = columnField(i))
        return ui::fieldAlignment(*f);
    return Qt::AlignLeft | Qt::AlignVCenter;
}

void TMVRXDBGrid::setColor(TColor c) {
    color_ = c;
    QPalette p = palette();
    const QColor q = toQColor(c, p);
    // clDefault leaves the palette as it is, but color_ is still stored and given to columns added
    // later.
    if (q.isValid()) {
        p.setColor(QPalette::Base, q);
        setPalette(p);
    }
}

void TMVRXDBGrid::setFixedCols(int n) {
    n = std::max(n, 0);
    // With an active dataset, at least one column is kept out of the fixed part.
    if (dataSetActive() && columnCount() > 1)
        n = std::min(n, columnCount() - 1);
    fixedCols_ = n;
    updateFrozen();
}

void TMVRXDBGrid::setReadOnly(bool on) {
    readOnly_ = on;
    viewport()->update();
}

void TMVRXDBGrid::applyColumns() {
    // Inside beginUpdate/endUpdate the work is only marked pending.
    if (updating_) {
        pending_ = true;
        return;
    }
    // applying_ stops modelWasReset from rebuilding columns_ and stops columnResized from writing
    // the view's widths back while the view is being set.
    ++applying_;
    QList<ui::DataSetModel::Column> wanted;
    for (const TColumn& c : columns_)
        wanted.push_back({c.FieldName, c.Title.Caption});
    const QList<ui::DataSetModel::Column> shown = model_->columns();
    bool same = wanted.size() == shown.size();
    for (qsizetype i = 0; same && i < wanted.size(); ++i)
        same = wanted[i].fieldName == shown[i].fieldName && wanted[i].title == shown[i].title;
    // The model is reset only if a name or title changed; a pure width or visibility change skips
    // the costly reset.
    if (!same)
        model_->setColumns(wanted);   // resets the model, which applies the view state
    else
        applyViewState();
    --applying_;
    horizontalHeader()->viewport()->update();
    viewport()->update();
}

void TMVRXDBGrid::applyViewState() {
    ++applying_;
    // Only the shorter of the two lists is applied when columns_ and the model differ in length.
    for (int i = 0; i < columns_.size() && i < model_->columnCount(); ++i) {
        setColumnHidden(i, !columns_[i].Visible);
        setColumnWidth(i, columns_[i].Width);
    }
    --applying_;
    updateFrozen();
}

int TMVRXDBGrid::effectiveFixedCols() const {
    // For example, FixedCols 3 with 2 columns gives 1, and with no columns gives 0.
    return std::clamp(fixedCols_, 0, std::max(columnCount() - 1, 0));
}

int TMVRXDBGrid::frozenWidth() const {
    int w = 0;
    // Hidden fixed columns add no width.
    for (int i = 0; i < effectiveFixedCols(); ++i)
        if (columns_[i].Visible)
            w += columns_[i].Width;
    return w;
}

void TMVRXDBGrid::updateFrozen() {
    const int n = effectiveFixedCols();
    // With no fixed columns, or only hidden ones, the overlay is hidden and the main view shows
    // everything.
    if (n == 0 || frozenWidth() == 0) {
        frozen_->hide();
        return;
    }
    for (int i = 0; i < model_->columnCount(); ++i) {
        const bool shown = i < n && i < columns_.size() && columns_[i].Visible;
        frozen_->setColumnHidden(i, !shown);
        if (shown)
            frozen_->setColumnWidth(i, columns_[i].Width);
    }
    frozen_->horizontalHeader()->setFixedHeight(horizontalHeader()->height());
    // The overlay sits inside the frame and covers the header plus the viewport height, exactly as
    // wide as the fixed columns.
    frozen_->setGeometry(frameWidth(), frameWidth(), frozenWidth(), viewport()->height() + horizontalHeader()->height());
    // The overlay must start at the main view's row offset, or its rows would be out of line after
    // it is shown.
    frozen_->verticalScrollBar()->setValue(verticalScrollBar()->value());
    frozen_->show();
}

void TMVRXDBGrid::columnResized(int logical, int, int newSize) {
    // Only user resizes of visible columns are stored; resizes made by applyViewState are ignored
    // through applying_.
    if (applying_ || logical < 0 || logical >= columns_.size() || isColumnHidden(logical))
        return;
    columns_[logical].Width = newSize;
    updateFrozen();
    placeCellEditors();
}

void TMVRXDBGrid::sectionMovedByUser(int, int oldVisual, int newVisual) {
    if (applying_)
        return;
    // The column itself moves, and every section goes back to its own place.
    QMetaObject::invokeMethod(
        this,
        [this, oldVisual, newVisual] {
            QHeaderView* h = horizontalHeader();
            ++applying_;
            for (int i = 0; i < h->count(); ++i)
                if (h->visualIndex(i) != i)
                    h->moveSection(h->visualIndex(i), i);
            --applying_;
            moveColumn(oldVisual, newVisual);
        },
        Qt::QueuedConnection);
}

void TMVRXDBGrid::resizeEvent(QResizeEvent* e) {
    QTableView::resizeEvent(e);
    updateFrozen();
    placeCellEditors();
}

void TMVRXDBGrid::updateGeometries() {
    QTableView::updateGeometries();
    // Checked because the base class can call this before the constructor has created the overlay.
    if (frozen_)
        updateFrozen();
}

void TMVRXDBGrid::scrollContentsBy(int dx, int dy) {
    QTableView::scrollContentsBy(dx, dy);
    // Editors are placed over cells by position, so every scroll has to move them.
    placeCellEditors();
}

void TMVRXDBGrid::scrollTo(const QModelIndex& index, ScrollHint hint) {
    const int n = effectiveFixedCols();
    if (!index.isValid() || n == 0) {
        QTableView::scrollTo(index, hint);
        return;
    }
    if (index.column() < n) {
        // a fixed column is always in view: only the rows scroll
        const int h = horizontalScrollBar()->value();
        QTableView::scrollTo(index, hint);
        horizontalScrollBar()->setValue(h);
        return;
    }
    QTableView::scrollTo(index, hint);
    const int left = visualRect(index).left();
    // A cell that lies partly under the overlay is scrolled clear of it: with frozenWidth 120 and
    // the cell at 80, the scroll value drops by 40.
    if (left < frozenWidth())
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - (frozenWidth() - left));
}

// ---------------------------------------------------------------- keys and in-cell editors

bool TMVRXDBGrid::editorBoundTo(const QWidget* editor, const QString& editorField, int column) const {
    // True when the editor exists and its field name matches the column's field, ignoring case.
    return editor && column >= 0 && column < columns_.size() && sameField(editorField, columns_[column].FieldName);
}

int TMVRXDBGrid::rowsBeforeIn() {
    db::DataSetBase* ds = dataSet();
    // readingBefore_ blocks re-entry, since the scrollTo below moves the scroll bar back through
    // its minimum handler.
    if (readingBefore_ || !ds || !ds->hasRowsBefore())
        return 0;
    readingBefore_ = true;
    int k = 0;
    // Up to 50 earlier rows per call. If 50 arrive, the former first row becomes row 50 and is
    // scrolled to the top, so the visible rows do not jump.
    ui::runGuarded([&] { k = ds->fetchBefore(50); });
    if (k > 0) {
        // the rows in view stay where they were
        updateGeometries();
        const int col = std::max(0, currentIndex().column());
        QTableView::scrollTo(model_->index(k, col), QAbstractItemView::PositionAtTop);
    }
    readingBefore_ = false;
    return k;
}

void TMVRXDBGrid::keyPressEvent(QKeyEvent* e) {
    const int key = e->key();
    const bool ctrl = e->modifiers().testFlag(Qt::ControlModifier);
    // When KeyVK_END is false, Ctrl+End is consumed and does nothing.
    if (!KeyVK_END && key == Qt::Key_End && ctrl) {
        e->accept();
        return;
    }
    // Ctrl+End and Ctrl+Home go to the dataset's last and first row, not
    // to the last and first row read so far; a list that reads backwards
    // reads only the page at its end.
    if (db::DataSetBase* ds = dataSet(); ds && ds->active() && ctrl && !ds->editing()) {
        if (key == Qt::Key_End && !ds->allFetched()) {
            ui::runGuarded([&] { ds->last(); });
            e->accept();
            return;
        }
        if (key == Qt::Key_Home && ds->hasRowsBefore()) {
            ui::runGuarded([&] { ds->first(); });
            e->accept();
            return;
        }
    }
    // Up or PageUp on the first row reads the earlier rows before the base class moves, so there
    // are rows to move onto.
    if ((key == Qt::Key_Up || key == Qt::Key_PageUp) && currentIndex().row() == 0)
        rowsBeforeIn();
    const int col = currentIndex().column();
    const bool onDate = Cont_DateEdit && editorBoundTo(Cont_DateEdit, Cont_DateEdit->DataField(), col);
    // The date editor takes precedence if both editors are bound to the same column.
    const bool onCheck = !onDate && Cont_CheckBox && editorBoundTo(Cont_CheckBox, Cont_CheckBox->DataField(), col);
    if (key == Qt::Key_F2 && (onDate || onCheck)) {
        QWidget* editor = onDate ? static_cast<QWidget*>(Cont_DateEdit) : static_cast<QWidget*>(Cont_CheckBox);
        if (editor->isVisible() && editor->isEnabled())
            editor->setFocus();
        e->accept();
        return;
    }
    const QString typed = e->text();
    // Printable characters other than Enter count as typing; control and navigation keys reach the
    // base class.
    const bool character = !typed.isEmpty() && typed[0].isPrint() && key != Qt::Key_Return && key != Qt::Key_Enter;
    if (character && onDate) {
        Cont_DateEdit->setFocus();
        // The key is sent again with its text, so typing into the cell starts editing the date
        // with that character.
        QKeyEvent copy(QEvent::KeyPress, key, e->modifiers(), typed);
        QCoreApplication::sendEvent(Cont_DateEdit, &copy);
        e->accept();
        return;
    }
    if (character && onCheck) {
        Cont_CheckBox->setFocus();
        // Space toggles the box; other characters only move focus to it.
        if (typed == QStringLiteral(" "))
            Cont_CheckBox->click();
        e->accept();
        return;
    }
    QTableView::keyPressEvent(e);
}

void TMVRXDBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    // The editor is hidden only when the column changes; a row change in the same column keeps it
    // and reloads it in placeCellEditors.
    if (previous.isValid() && (!current.isValid() || previous.column() != current.column()))
        colExit(previous.column());
    placeCellEditors();
}

void TMVRXDBGrid::colExit(int column) {
    if (Cont_DateEdit && editorBoundTo(Cont_DateEdit, Cont_DateEdit->DataField(), column))
        Cont_DateEdit->hide();
    else if (Cont_CheckBox && editorBoundTo(Cont_CheckBox, Cont_CheckBox->DataField(), column))
        Cont_CheckBox->hide();
}

void TMVRXDBGrid::placeCellEditors() {
    if (!Cont_DateEdit && !Cont_CheckBox)
        return;
    const QModelIndex cur = currentIndex();
    // Does nothing when no cell is current or the column has no field in the active dataset.
    db::Field* f = cur.isValid() ? columnField(cur.column()) : nullptr;
    if (!f)
        return;
    const TColumn& col = columns_[cur.column()];
    QWidget* editor = nullptr;
    // The editor is chosen by the field: date fields take the date editor, and fields with tag 123
    // take the check box. Each call re-binds the editor to the current field and reloads its
    // value.
    if (Cont_DateEdit && f->type() == db::FieldType::Date) {
        Cont_DateEdit->DBGrid = this;
        Cont_DateEdit->setDataSource(dataSet());
        Cont_DateEdit->setDataField(f->name());
        Cont_DateEdit->loadFromField();
        editor = Cont_DateEdit;
    } else if (Cont_CheckBox && fieldTag(*f) == 123) {
        Cont_CheckBox->DBGrid = this;
        Cont_CheckBox->setDataSource(dataSet());
        Cont_CheckBox->setDataField(f->name());
        Cont_CheckBox->loadFromField();
        editor = Cont_CheckBox;
    }
    if (!editor)
        return;
    // The editor takes the column's cell colours; invalid colours (clDefault) keep the editor's
    // own.
    QPalette p = editor->palette();
    const QColor back = toQColor(col.Color, palette()), fore = toQColor(col.Font.Color, palette());
    if (back.isValid()) {
        p.setColor(QPalette::Base, back);
        p.setColor(QPalette::Window, back);
    }
    if (fore.isValid()) {
        p.setColor(QPalette::Text, fore);
        p.setColor(QPalette::WindowText, fore);
    }
    editor->setPalette(p);
    const bool fixed = cur.column() < effectiveFixedCols();
    // Cells of fixed columns are measured in the overlay, because the main view draws them under
    // it.
    const QTableView* view = fixed ? frozen_ : this;
    const QRect cell = view->visualRect(cur);
    const QPoint global = view->viewport()->mapToGlobal(cell.topLeft());
    QWidget* parent = editor->parentWidget();
    // Mapped through global coordinates because the editor's parent may be any widget, or none.
    editor->setGeometry(QRect(parent ? parent->mapFromGlobal(global) : global, cell.size()));
    editor->show();
    editor->raise();
}

// ---------------------------------------------------------------- layout

void TMVRXDBGrid::YerlesimKaydet(const QString& path) {
    // Writes the .agr file next to the given path and keeps sections it does not rewrite, such as
    // fields that are not in this grid.
    const QString agr = changeFileExt(path, QStringLiteral(".agr"));
    LayoutIni ini(agr);
    for (int i = 0; i < columns_.size(); ++i) {
        const TColumn& c = columns_[i];
        // Columns with a blank field name are skipped, since they would produce a section with no
        // name.
        if (c.FieldName.trimmed().isEmpty())
            continue;
        const QString& s = c.FieldName;
        auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
        // Each section is erased and written afresh, so keys that are no longer written do not
        // remain in the file.
        ini.eraseSection(s);
        // INDEX is the column's position in columns_; YerlesimYukle moves the column back to it.
        ini.writeString(s, QStringLiteral("INDEX"), QString::number(i));
        ini.writeString(s, QStringLiteral("COLOR"), ColorToString(c.Color));
        ini.writeString(s, QStringLiteral("VISIBLE"), flag(c.Visible));
        ini.writeString(s, QStringLiteral("WIDTH"), QString::number(c.Width));
        ini.writeString(s, QStringLiteral("FONT_NAME"), c.Font.Name);
        ini.writeString(s, QStringLiteral("FONT_COLOR"), ColorToString(c.Font.Color));
        ini.writeString(s, QStringLiteral("FONT_SIZE"), QString::number(c.Font.Size));
        ini.writeString(s, QStringLiteral("FONT_BOLD"), flag(c.Font.Bold));
        ini.writeString(s, QStringLiteral("FONT_ITALIC"), flag(c.Font.Italic));
        ini.writeString(s, QStringLiteral("FONT_UNDERLINE"), flag(c.Font.Underline));
        ini.writeString(s, QStringLiteral("FONT_STRIKEOUT"), flag(c.Font.StrikeOut));
    }
    ini.eraseSection(kSelfGrid);
    ini.writeString(kSelfGrid, QStringLiteral("FIXEDCOLS"), QString::number(fixedCols_));
    QString error;
    if (!ini.save(&error))
        throw ini::IniFileError(agr, error);
    // The older layout goes only once the new one is safely written.
    if (extractFileExt(path) == QStringLiteral(".ini"))
        QFile::remove(path);
}

bool TMVRXDBGrid::applyLegacyLayout(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // Integer division: with 3 columns a file of 1476 or of 1500 bytes passes, but a 1000-byte
    // file is removed and ignored.
    if (f.size() / kLegacyRecord != columnCount()) {
        f.close();
        QFile::remove(path);
        return false;
    }
    beginUpdate();
    customize();
    for (int i = 0; i < columnCount(); ++i) {
        const QByteArray rec = f.read(kLegacyRecord);
        // A short final record stops reading; the records read before it stay applied.
        if (rec.size() != kLegacyRecord)
            break;
        TColumn& c = columns_[i];
        c.Title.Font.Name = shortString(rec, 0);
        c.Title.Font.Size = int16At(rec, 52);
        setFontStyle(c.Title.Font, static_cast<unsigned char>(rec[54]));
        c.Title.Font.Color = int32At(rec, 56);
        c.Title.Color = int32At(rec, 60);
        c.Title.Caption = shortString(rec, 64);
        c.Font.Name = shortString(rec, 115);
        c.Font.Size = int16At(rec, 166);
        c.Font.Color = int32At(rec, 168);
        setFontStyle(c.Font, static_cast<unsigned char>(rec[172]));
        c.Color = int32At(rec, 176);
        c.Width = int32At(rec, 180);
        c.Visible = rec[184] != 0;
        c.FieldName = shortString(rec, 185);
        c.ReadOnly = rec[236] != 0;
        const int style = static_cast<unsigned char>(rec[237]);
        // Byte 1 gives cbsEllipsis and byte 2 gives cbsNone; any other value gives cbsAuto.
        c.ButtonStyle = style == 1 ? TColumnButtonStyle::cbsEllipsis
                        : style == 2 ? TColumnButtonStyle::cbsNone
                                     : TColumnButtonStyle::cbsAuto;
    }
    f.close();
    // pending_ is set so that endUpdate pushes the changed columns into the model and view.
    pending_ = true;
    endUpdate();
    return true;
}

void TMVRXDBGrid::YerlesimYukle(const QString& path) {
    // An existing older .ini file is applied and then saved as .agr; a successful save deletes the
    // .ini, so the conversion happens once.
    if (extractFileExt(path) == QStringLiteral(".ini") && QFileInfo::exists(path)) {
        applyLegacyLayout(path);
        YerlesimKaydet(path);
    }
    ini::IniFile ini(changeFileExt(path, QStringLiteral(".agr")));
    ini.setAutoSave(false);
    const QStringList sections = ini.sections();
    beginUpdate();
    try {
        for (int i = 0; i < sections.size(); ++i) {
            const QString& name = sections[i];
            int col = -1;
            // Section names match field names exactly, case included; sections with no matching
            // column are skipped.
            for (int j = 0; j < columns_.size() && col < 0; ++j)
                if (!name.isEmpty() && columns_[j].FieldName == name)
                    col = j;
            if (col < 0)
                continue;
            customize();
            // When INDEX is missing, the section's place in the file is used.
            const int index = ini.readInteger(name, QStringLiteral("INDEX"), i);
            if (index != col) {
                if (index < 0)
                    throw LayoutStop();
                // An index past the end goes to the last column. Later sections may move the
                // column again, so the final order follows the file order.
                const int to = std::min(index, columnCount() - 1);
                columns_.move(col, to);
                col = to;
            }
            TColumn& c = columns_[col];
            // Missing keys take the defaults given here, except WIDTH, which keeps the current
            // width.
            c.Color = colorOrStop(ini.readString(name, QStringLiteral("COLOR"), QStringLiteral("clWindow")));
            c.Visible = ini.readBool(name, QStringLiteral("VISIBLE"), true);
            c.Width = ini.readInteger(name, QStringLiteral("WIDTH"), c.Width);
            c.Font.Name = ini.readString(name, QStringLiteral("FONT_NAME"), QStringLiteral("MS Sans Serif"));
            c.Font.Color = colorOrStop(ini.readString(name, QStringLiteral("FONT_COLOR"), QStringLiteral("clWindow")));
            c.Font.Size = ini.readInteger(name, QStringLiteral("FONT_SIZE"), 8);
            // each style is set only by a key that reads exactly 1
            auto style = [&](const char* key) { return ini.readInteger(name, QLatin1String(key), 0) == 1; };
            c.Font.Bold = style("FONT_BOLD");
            c.Font.Italic = style("FONT_ITALIC");
            c.Font.Underline = style("FONT_UNDERLINE");
            c.Font.StrikeOut = style("FONT_STRIKEOUT");
        }
        if (ini.sectionExists(kSelfGrid))
            setFixedCols(ini.readInteger(kSelfGrid, QStringLiteral("FIXEDCOLS"), 0));
    } catch (const LayoutStop&) {
        // the columns applied so far stay: a damaged later section does not
        // undo the good ones before it
    }
    // endUpdate applies the loaded layout once, whether the loop finished or stopped.
    pending_ = true;
    endUpdate();
}

void TMVRXDBGrid::Ozellestir() {
    // Does nothing without an active dataset; OnCustomize runs only when the dialog is accepted.
    if (!dataSetActive())
        return;
    TCustomizeForm form(this);
    form.setGrid(this, color_);
    if (form.exec() == QDialog::Accepted && OnCustomize)
        OnCustomize(this);
}

QString TMVRXDBGrid::ExceleAktar(const QString& basePath, quint16 mode, const QString& calcFolder) {
    // Export is done in gridexport on the grid as it stands.
    return gridexport::ExceleAktar(*this, basePath, mode, calcFolder);
}

QString TMVRXDBGrid::HTMLyeAktar(const QString& basePath) { return gridexport::HTMLyeAktar(*this, basePath); }
