/*
 * Binds a line edit to one field through TFieldDataLink: the link's callbacks refresh the text
 * through ShowFieldText and open or close the edit with the dataset's editing state, while Changed
 * writes each typed text to the field at once. Entering the edit records the field's value for
 * Esc; leaving it writes any pending text through UpdateRecord and takes the focus back when that
 * fails. showing_ marks text set from the field so Changed ignores it, and lastGood_ is the text a
 * refusal falls back to.
 */
#include "components/MvDBCustomEdit.h"

#include "components/MvBtnEdit.h"
#include "platform/text/Cp1254.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SilentAbort.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QTimer>

namespace {

// Invalid and null variants count as the same empty value, so two empty values are equal and an
// empty value never equals a non-empty one.
bool sameValue(const QVariant& a, const QVariant& b) {
    const bool an = !a.isValid() || a.isNull(), bn = !b.isValid() || b.isNull();
    if (an || bn)
        return an == bn;
    return a == b;
}

void showRefusal(const QString& text) {
    ui::Messages::ask(QStringLiteral("Bilgi"), text, ui::Messages::Buttons::Ok, ui::Messages::Icon::Warning,
                      ui::Messages::Answer::Ok);
}

} // namespace

// The line edit stays read-only until EditingChange sees the dataset editing; an active-state
// change is handled like a data change, so the text follows the dataset opening or closing.
TMvDBCustomEdit::TMvDBCustomEdit(QWidget* parent) : QLineEdit(parent) {
    button_ = new TMvEditButton(this);
    PlaceEditButton(this, button_, buttonWorks_ ? buttonWidth_ : 0);
    QLineEdit::setReadOnly(true);
    link_.OnDataChange = [this] { DataChange(); };
    link_.OnEditingChange = [this] { EditingChange(); };
    link_.OnActiveChange = [this] { DataChange(); };
    connect(this, &QLineEdit::textChanged, this, &TMvDBCustomEdit::Changed);
}

TMvDBCustomEdit::~TMvDBCustomEdit() {
    link_.OnDataChange = nullptr;
    link_.OnEditingChange = nullptr;
    link_.OnActiveChange = nullptr;
    OnExit = nullptr;
}

void TMvDBCustomEdit::SetReadOnly(bool Value) {
    link_.SetReadOnly(Value);
    EditingChange();
}

void TMvDBCustomEdit::SetButtonWorks(bool Value) {
    buttonWorks_ = Value;
    PlaceEditButton(this, button_, buttonWorks_ ? buttonWidth_ : 0);
}

void TMvDBCustomEdit::SetButtonWidth(int Value) {
    if (Value == buttonWidth_)
        return;
    buttonWidth_ = Value;
    PlaceEditButton(this, button_, buttonWorks_ ? buttonWidth_ : 0);
}

void TMvDBCustomEdit::ShowFieldText() {
    db::Field* f = link_.Field();
    // Edit text while the user is in the edit and the field can be changed, display text
    // otherwise; without a field the edit shows an empty text.
    const QString t = !f ? QString() : (entered_ && link_.CanModify()) ? link_.EditText() : link_.DisplayText();
    // (setting the length again would drop the selection)
    const int length = f && f->type() == db::FieldType::String && f->size() > 0 ? f->size() : 32767;
    if (length != maxLength())
        setMaxLength(length);
    showing_ = true;
    if (t != text())
        setText(t);
    showing_ = false;
    lastGood_ = t;
}

void TMvDBCustomEdit::DataChange() {
    // Esc takes the field back to what it held when this record's editing
    // began: a record reached while the edit kept the focus (the form's
    // navigator keys) is where it begins, not the record the focus came on.
    if (entered_ && !link_.Editing()) {
        db::Field* f = link_.Field();
        entryValue_ = f ? f->value() : QVariant();
    }
    ShowFieldText();
    link_.SetModified(false);
}

void TMvDBCustomEdit::EditingChange() {
    QLineEdit::setReadOnly(!link_.Editing());
}

void TMvDBCustomEdit::Changed(const QString& t) {
    if (showing_)
        return;
    if (const QString refusal = text::cp1254Refusal(t); !refusal.isEmpty()) {
        // Keeps the caret where it stood before the refused insertion: lastGood_ "ab" with "X"
        // typed at 1 gives "aXb" with the caret at 2, and 2 minus the one extra character puts it
        // back at 1.
        const int pos = cursorPosition() - static_cast<int>(t.size() - lastGood_.size());
        showing_ = true;
        setText(lastGood_);
        showing_ = false;
        setCursorPosition(std::clamp(pos, 0, static_cast<int>(lastGood_.size())));
        showRefusal(refusal);
        return;
    }
    lastGood_ = t;
    // Outside edit state the text is only remembered; nothing reaches the field.
    if (!link_.Editing())
        return;
    link_.SetModified(true);
    // A text with no valid value, such as half a number, stays in the edit only; UpdateRecord
    // refuses it when the edit is left.
    if (const std::optional<QVariant> v = link_.ValueFromText(t))
        ui::runGuarded([&] { link_.SetFieldValue(*v); });
}

bool TMvDBCustomEdit::UpdateRecord() {
    if (!link_.Modified() || !link_.Editing())
        return true;
    const std::optional<QVariant> v = link_.ValueFromText(text());
    if (!v) {
        showRefusal(link_.InvalidTextMessage(text()));
        return false;
    }
    // A failure the field raises is caught by runGuarded; the modified flag stays set, so the next
    // attempt writes again.
    if (!ui::runGuarded([&] { link_.SetFieldValue(*v); }))
        return false;
    link_.SetModified(false);
    return true;
}

bool TMvDBCustomEdit::WouldModify(const QKeyEvent* e) const {
    if (e->matches(QKeySequence::Cut) || e->matches(QKeySequence::Undo) || e->matches(QKeySequence::Redo) ||
        e->matches(QKeySequence::DeleteEndOfWord) || e->matches(QKeySequence::DeleteStartOfWord))
        return true;
    if (e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Delete)
        return true;
    const QString t = e->text();
    // Printable text counts; DEL and Ctrl or Meta combinations do not, so shortcuts such as Ctrl+C
    // leave the dataset as it is.
    return !t.isEmpty() && t[0] >= QChar(u' ') && t[0] != QChar(0x7F) &&
           !(e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
}

void TMvDBCustomEdit::Paste() {
    // with a read-only link, or a dataset that cannot be edited, the edit
    // stays read-only and pastes nothing
    if (link_.ReadOnly() || !ui::runGuarded([this] { link_.Edit(); }) || !link_.Editing())
        return;
    PasteWithoutLineBreaks(this);
}

void TMvDBCustomEdit::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        db::Field* f = link_.Field();
        // Esc restores the entry value only when it differs; otherwise the key gets QLineEdit's
        // own handling.
        if (entered_ && f && link_.Editing() && !sameValue(f->value(), entryValue_)) {
            ui::runGuarded([&] { link_.SetFieldValue(entryValue_); });
            ShowFieldText();
            link_.SetModified(false);
            selectAll();
            e->accept();
            return;
        }
        QLineEdit::keyPressEvent(e);
        return;
    }
    if (e->matches(QKeySequence::Paste)) {
        Paste();
        e->accept();
        return;
    }
    if (WouldModify(e) && !link_.Editing()) {
        // When edit state cannot be reached the key is swallowed, so the read-only text does not
        // change.
        if (!ui::runGuarded([this] { link_.Edit(); }) || !link_.Editing()) {
            e->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(e);
    if (mvedit_detail::isEnter(e))
        e->accept();
}

void TMvDBCustomEdit::focusInEvent(QFocusEvent* e) {
    QLineEdit::focusInEvent(e);
    // Focus coming back from another window or a popup menu is no new entry, so the value Esc
    // restores is kept.
    if (e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason)
        return;
    entered_ = true;
    db::Field* f = link_.Field();
    entryValue_ = f ? f->value() : QVariant();
    if (!link_.Modified())
        ShowFieldText();
    mvedit_detail::autoSelectOnFocus(this, autoSelect_, e);
}

void TMvDBCustomEdit::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    if (e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason || !entered_)
        return;
    // A refused text keeps entered_ set, and the focus is taken back on a zero timer, once the
    // current focus change has finished.
    if (!UpdateRecord()) {
        selectAll();
        QTimer::singleShot(0, this, [this] { setFocus(Qt::OtherFocusReason); });
        return;
    }
    entered_ = false;
    ShowFieldText();
    if (OnExit)
        OnExit(this);
}

void TMvDBCustomEdit::resizeEvent(QResizeEvent* e) {
    QLineEdit::resizeEvent(e);
    PlaceEditButton(this, button_, buttonWorks_ ? buttonWidth_ : 0);
}

void TMvDBCustomEdit::contextMenuEvent(QContextMenuEvent* e) {
    mvedit_detail::execContextMenu(this, e, [this] { Paste(); });
}
