/*
 * Implements the masked time edit on a plain line edit. Editing works on a raw form of the text,
 * with separators at positions 2 and 5 and a space in each empty digit place. Text reads it from
 * the display, ShowRaw writes it back with the mask character, and the setters, HandleKey and
 * Normalize change it in between. Losing the focus runs Normalize, then OnExit if Leaving agrees.
 */
#include "components/MvTimeEdit.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>

#include <cmath>
#include <memory>

namespace {

// Delphi's StrToIntDef(s, 0) for a two-character part: leading blanks are
// skipped, anything but digits after them gives 0.
int partValue(const QString& part) {
    QString s = part;
    // Only leading blanks are stripped, so " 7" reads 7 while "7 " reads 0.
    while (!s.isEmpty() && s.front() == u' ')
        s.remove(0, 1);
    if (s.isEmpty())
        return 0;
    for (QChar c : s)
        if (!c.isDigit() || c.unicode() > 0x7F)
            return 0;
    return s.toInt();
}

bool isBlankPart(const QString& part) { return part == QLatin1String("  "); }

// "x " -> "x0", " x" -> "0x".
QString completePart(QString part) {
    if (part.size() != 2)
        return part;
    if (part[0] != u' ' && part[1] == u' ')
        part[1] = u'0';
    else if (part[0] == u' ' && part[1] != u' ')
        part[0] = u'0';
    return part;
}

QString twoDigits(int v) { return QString::number(v).rightJustified(2, u'0'); }

} // namespace

TMvTimeEdit::TMvTimeEdit(QWidget* parent) : QLineEdit(parent) {
    setDragEnabled(false);
    setAcceptDrops(false);
    ShowRaw(QString(), 0);
}

TMvTimeEdit::~TMvTimeEdit() {
    OnExit = nullptr;
}

QString TMvTimeEdit::EditMask() const {
    QString m = QStringLiteral("!99") + separator_ + QStringLiteral("99");
    if (format_ == AtfSSDDSS)
        m += separator_ + QStringLiteral("99");
    return m + QStringLiteral(";1;") + maskChar_;
}

QString TMvTimeEdit::RawFromDisplay(const QString& display, QChar sep, QChar mask) const {
    // Separator places take the current separator. Other places keep only digits, so the mask, the
    // separator, any other character and places past the display's end all become spaces.
    QString raw(Length(), u' ');
    for (int i = 0; i < Length(); ++i) {
        if (IsSeparatorAt(i)) {
            raw[i] = separator_;
            continue;
        }
        const QChar c = i < display.size() ? display[i] : QChar(u' ');
        raw[i] = (c == mask || c == sep || !c.isDigit()) ? QChar(u' ') : c;
    }
    return raw;
}

QString TMvTimeEdit::Text() const { return RawFromDisplay(QLineEdit::text(), separator_, maskChar_); }

void TMvTimeEdit::ShowRaw(const QString& raw, int cursor) {
    QString display(Length(), u' ');
    for (int i = 0; i < Length(); ++i) {
        if (IsSeparatorAt(i)) {
            display[i] = separator_;
            continue;
        }
        const QChar c = i < raw.size() ? raw[i] : QChar(u' ');
        // Only ASCII digits show and every other place shows the mask, so the display always has
        // the format's length.
        display[i] = c.isDigit() && c.unicode() <= 0x7F ? c : maskChar_;
    }
    const int at = std::clamp(cursor, 0, Length());
    if (display != QLineEdit::text()) {
        QLineEdit::setText(display);
        setCursorPosition(at);
    } else if (at != cursorPosition()) {
        setCursorPosition(at);
    }
}

void TMvTimeEdit::SetText(const QString& Value) {
    // Places are copied without realigning: "07:05" shows as it is, but "7:05" becomes raw "7: 5 "
    // and shows "7_:5_".
    QString raw(Length(), u' ');
    for (int i = 0; i < Length() && i < Value.size(); ++i)
        if (!IsSeparatorAt(i))
            raw[i] = Value[i];
    ShowRaw(raw, cursorPosition());
}

void TMvTimeEdit::Relayout(QChar oldSeparator, QChar oldMask) {
    // Digits are read with the old separator and mask, so a changed mask character is not taken
    // for a digit. Going to the long format keeps hours and minutes and adds blank seconds; going
    // back drops the seconds.
    const QString display = QLineEdit::text();
    QString parts[3] = {QStringLiteral("  "), QStringLiteral("  "), QStringLiteral("  ")};
    for (int p = 0; p < 3; ++p) {
        const int at = p * 3;
        if (at + 1 >= display.size())
            break;
        for (int k = 0; k < 2; ++k) {
            const QChar c = display[at + k];
            parts[p][k] = (c == oldMask || c == oldSeparator || !c.isDigit()) ? QChar(u' ') : c;
        }
    }
    QString raw = parts[0] + separator_ + parts[1];
    if (format_ == AtfSSDDSS)
        raw += separator_ + parts[2];
    ShowRaw(raw, 0);
    Normalize();
}

void TMvTimeEdit::SetTimeSeperator(QChar Value) {
    if (Value == separator_)
        return;
    const QChar old = separator_;
    separator_ = Value;
    Relayout(old, maskChar_);
}

void TMvTimeEdit::SetMaskChar(QChar Value) {
    if (Value == maskChar_)
        return;
    const QChar old = maskChar_;
    maskChar_ = Value;
    Relayout(separator_, old);
}

void TMvTimeEdit::SetTimeFormat(TMvTimeFormat Value) {
    if (Value == format_)
        return;
    format_ = Value;
    Relayout(separator_, maskChar_);
}

double TMvTimeEdit::Time() const {
    const QString t = Text();
    if (isBlankPart(t.mid(0, 2)))
        return BlankTime;
    int h = partValue(t.mid(0, 2));
    int m = partValue(t.mid(3, 2));
    int s = format_ == AtfSSDDSS ? partValue(t.mid(6, 2)) : 0;
    if (h > 23)
        h = 0;
    if (m > 59)
        m = 0;
    if (s > 59)
        s = 0;
    // Example: "07:30" gives (25200 + 1800) / 86400 = 0.3125. "  :30" reads 1.0, because only the
    // hours decide blankness.
    return (h * 3600 + m * 60 + s) / 86400.0;
}

void TMvTimeEdit::SetTime(double Value) {
    if (Value == BlankTime) {
        ShowRaw(QString(), cursorPosition());
        return;
    }
    // Only the unsigned fraction counts, so 2.25 and -0.25 both show 06:00. 0.9999999999 rounds to
    // 86400000 ms, which the clamp makes 86399999, shown as 23:59:59 rather than 24:00.
    const double frac = std::fabs(Value - std::trunc(Value));
    qint64 ms = std::llround(frac * 86400000.0);
    ms = std::clamp<qint64>(ms, 0, 86399999);
    const int secs = static_cast<int>(ms / 1000);
    QString raw = twoDigits(secs / 3600) + separator_ + twoDigits(secs / 60 % 60);
    if (format_ == AtfSSDDSS)
        raw += separator_ + twoDigits(secs % 60);
    ShowRaw(raw, cursorPosition());
}

void TMvTimeEdit::Normalize() {
    const QString t = Text();
    QString h = completePart(t.mid(0, 2));
    QString m = completePart(t.mid(3, 2));
    QString s = format_ == AtfSSDDSS ? completePart(t.mid(6, 2)) : QString();
    // Parts are compared as strings. A lone 7 in the hours, "7_:__", completes to "70", which is
    // above "23", so it becomes "00:00". With blank hours the other parts stay as typed.
    if (h > QLatin1String("23"))
        h = QStringLiteral("00");
    if (!isBlankPart(h)) {
        if (isBlankPart(m) || m > QLatin1String("59"))
            m = QStringLiteral("00");
        if (format_ == AtfSSDDSS && !isBlankPart(m) && (isBlankPart(s) || s > QLatin1String("59")))
            s = QStringLiteral("00");
    }
    QString raw = h + separator_ + m;
    if (format_ == AtfSSDDSS)
        raw += separator_ + s;
    ShowRaw(raw, cursorPosition());
}

bool TMvTimeEdit::KeyPasses(QChar c) {
    return c == u'\b' || c == u'\r' || c == u'.' || (c >= u'0' && c <= u':');
}

void TMvTimeEdit::HandleKey(QKeyEvent* e) {
    const int n = Length();
    // Each branch edits the raw text and writes it back once through ShowRaw; separator places are
    // skipped, so they never change.
    QString raw = Text();
    int pos = cursorPosition();
    // clears the selected positions; true when there was a selection
    auto clearSelection = [&]() {
        if (!hasSelectedText())
            return false;
        const int a = selectionStart(), b = a + static_cast<int>(selectedText().size());
        for (int i = a; i < b && i < n; ++i)
            if (!IsSeparatorAt(i))
                raw[i] = u' ';
        pos = a;
        return true;
    };

    if (e->key() == Qt::Key_Backspace) {
        if (isReadOnly())
            return;
        if (!clearSelection()) {
            // Without a selection the nearest digit place left of the cursor is blanked: cursor 3
            // in "07:05" gives "0_:05" with the cursor at 1.
            int p = pos - 1;
            while (p >= 0 && IsSeparatorAt(p))
                --p;
            if (p < 0)
                return;
            raw[p] = u' ';
            pos = p;
        }
        ShowRaw(raw, pos);
        return;
    }
    if (e->key() == Qt::Key_Delete) {
        if (isReadOnly())
            return;
        if (!clearSelection()) {
            int p = pos;
            while (p < n && IsSeparatorAt(p))
                ++p;
            if (p >= n)
                return;
            raw[p] = u' ';
        }
        ShowRaw(raw, pos);
        return;
    }
    const QString t = e->text();
    const bool control = e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    if (!t.isEmpty() && !control && t[0] >= QChar(u' ')) {
        const QChar c = t[0];
        if (isReadOnly())
            return;
        if (c.isDigit()) {
            // A digit overwrites and the cursor skips any separator after it, so typing 0, 7, 0, 5
            // into a blank edit gives "07:05". A digit past the last place is dropped.
            clearSelection();
            int p = pos;
            while (p < n && IsSeparatorAt(p))
                ++p;
            if (p >= n)
                return;
            raw[p] = c;
            ++p;
            while (p < n && IsSeparatorAt(p))
                ++p;
            ShowRaw(raw, p);
        } else if (c == separator_) {
            // The separator key only moves the cursor past the next separator, for example from 1
            // to 3. Other characters the filter passes, such as ".", change nothing.
            int p = pos;
            while (p < n && !IsSeparatorAt(p))
                ++p;
            if (p < n)
                setCursorPosition(p + 1);
        }
        return;
    }
    // Navigation, selection, copy and Enter are the edit's usual handling.
    QLineEdit::keyPressEvent(e);
}

void TMvTimeEdit::keyPressEvent(QKeyEvent* e) {
    const QString t = e->text();
    const bool editingKey = e->matches(QKeySequence::Paste) || e->matches(QKeySequence::Cut) ||
                            e->matches(QKeySequence::Undo) || e->matches(QKeySequence::Redo);
    // Paste, cut, undo and redo are dropped. A key with text goes on only as Ctrl+C (0x03), Ctrl+A
    // (0x01), a KeyPasses character, Delete, Escape, Tab or Backtab; keys without text, such as
    // arrows, always go on.
    if (editingKey || (!t.isEmpty() && t[0] != QChar(0x03) && t[0] != QChar(0x01) && !KeyPasses(t[0]) &&
                       e->key() != Qt::Key_Delete && e->key() != Qt::Key_Escape && e->key() != Qt::Key_Tab &&
                       e->key() != Qt::Key_Backtab)) {
        e->accept();   // dropped by the key filter
        return;
    }
    HandleKey(e);
}

void TMvTimeEdit::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    // Focus lost to another window or to a popup, such as the context menu, is not leaving, so
    // there is no normalising and no OnExit.
    if (e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason)
        return;
    Normalize();
    if (!Leaving())
        return;
    if (OnExit)
        OnExit(this);
}

void TMvTimeEdit::contextMenuEvent(QContextMenuEvent* e) {
    // The editing actions are disabled by object name, matching what the key filter drops.
    std::unique_ptr<QMenu> menu(createStandardContextMenu());
    for (QAction* a : menu->actions()) {
        const QString n = a->objectName();
        if (n == QLatin1String("edit-paste") || n == QLatin1String("edit-cut") || n == QLatin1String("edit-delete") ||
            n == QLatin1String("edit-undo") || n == QLatin1String("edit-redo"))
            a->setEnabled(false);
    }
    menu->exec(e->globalPos());
}
