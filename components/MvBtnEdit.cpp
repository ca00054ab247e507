/*
 * The edit owns its embedded button and re-places it through PlaceEditButton after construction,
 * after each width change and on each resize. Keyboard and context-menu pastes both go through
 * Paste, and a textChanged handler strips any carriage return or line feed that still arrives. The
 * mvedit_detail helpers hold the key, focus and context-menu handling shared by the button edits.
 */
#include "components/MvBtnEdit.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>

namespace mvedit_detail {

bool isEnter(const QKeyEvent* e) {
    return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
}

void autoSelectOnFocus(QLineEdit* edit, bool autoSelect, const QFocusEvent* e) {
    // A mouse click places the cursor itself, so only focus gained another way selects the whole
    // text.
    if (autoSelect && e->reason() != Qt::MouseFocusReason)
        edit->selectAll();
}

void execContextMenu(QLineEdit* edit, QContextMenuEvent* e, const std::function<void()>& paste) {
    std::unique_ptr<QMenu> menu(edit->createStandardContextMenu());
    for (QAction* a : menu->actions())
        if (a->objectName() == QLatin1String("edit-paste")) {
            // The action's existing connections are dropped first, so the standard paste does not
            // run alongside the replacement.
            QObject::disconnect(a, &QAction::triggered, nullptr, nullptr);
            QObject::connect(a, &QAction::triggered, edit, paste);
        }
    menu->exec(e->globalPos());
}

} // namespace mvedit_detail

TMvBtnEdit::TMvBtnEdit(QWidget* parent) : QLineEdit(parent) {
    button_ = new TMvEditButton(this);
    connect(button_, &TMvWinButton::clicked, this, [this] { BtnClick(); });
    PlaceEditButton(this, button_, buttonWidth_);
    // A button without a picture of its own says that it opens a choice.
    button_->SetCaption(QStringLiteral("…"));
    // line breaks never stay in the text
    connect(this, &QLineEdit::textChanged, this, [this](const QString& t) {
        // setText below fires textChanged again; the cleaned text returns here, which ends the
        // recursion.
        if (!t.contains(u'\r') && !t.contains(u'\n'))
            return;
        const int pos = cursorPosition();
        QString clean = t;
        clean.remove(u'\r');
        clean.remove(u'\n');
        setText(clean);
        // The old cursor position may lie past the shortened text, so it is clamped to the new
        // length.
        setCursorPosition(std::min<int>(pos, static_cast<int>(clean.size())));
    });
}

TMvBtnEdit::~TMvBtnEdit() {
    OnBtnClick = nullptr;
}

void TMvBtnEdit::SetButtonWidht(int Value) {
    if (Value == buttonWidth_)
        return;
    buttonWidth_ = Value;
    PlaceEditButton(this, button_, buttonWidth_);
}

void TMvBtnEdit::BtnClick() {
    if (OnBtnClick)
        OnBtnClick(this);
}

void TMvBtnEdit::Paste() {
    // a read-only edit pastes nothing, as the usual handling does
    PasteWithoutLineBreaks(this);
}

void TMvBtnEdit::resizeEvent(QResizeEvent* e) {
    QLineEdit::resizeEvent(e);
    PlaceEditButton(this, button_, buttonWidth_);
}

void TMvBtnEdit::keyPressEvent(QKeyEvent* e) {
    // The paste shortcut is taken before QLineEdit sees it, so keyboard pastes also lose their
    // line breaks.
    if (e->matches(QKeySequence::Paste)) {
        Paste();
        e->accept();
        return;
    }
    QLineEdit::keyPressEvent(e);
    if (mvedit_detail::isEnter(e))
        e->accept();   // the form's key handling has seen it; it goes no further
}

void TMvBtnEdit::focusInEvent(QFocusEvent* e) {
    QLineEdit::focusInEvent(e);
    mvedit_detail::autoSelectOnFocus(this, autoSelect_, e);
}

void TMvBtnEdit::contextMenuEvent(QContextMenuEvent* e) {
    mvedit_detail::execContextMenu(this, e, [this] { Paste(); });
}
