/*
 * Provides the embedded button of the button edits, with one default glyph shared by all of them,
 * and two helpers the edits call from their resize and paste handling: PlaceEditButton and
 * PasteWithoutLineBreaks.
 */
#include "components/MvEditButton.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QStyle>

#include <memory>

namespace {
// The shared picture; released when an edit button goes away and made
// again on next use.
std::unique_ptr<QPixmap>& sharedGlyph() {
    static std::unique_ptr<QPixmap> glyph;
    return glyph;
}
} // namespace

TMvEditButton::TMvEditButton(QWidget* parent) : TMvWinButton(parent) {
    setObjectName(QStringLiteral("EditButton"));
    SetCaption(QString());
    // Without a Tab stop, Tab moves from the edit to the next control instead of into its button.
    SetTabStop(false);
    SetColor(QApplication::palette().color(QPalette::Button));
}

TMvEditButton::~TMvEditButton() {
    sharedGlyph().reset();
}

QPixmap TMvEditButton::DefaultGlyph() {
    std::unique_ptr<QPixmap>& g = sharedGlyph();
    if (!g)
        g = std::make_unique<QPixmap>(QApplication::style()->standardIcon(QStyle::SP_DirOpenIcon).pixmap(16, 16));
    return *g;
}

void TMvEditButton::SetGlyphKind(TGlyphKind Value) {
    if (Value == glyphKind_)
        return;
    glyphKind_ = Value;
    // Switching to gkCustom keeps whatever glyph is shown.
    if (Value == gkDefault)
        SetGlpyh(DefaultGlyph());
}

void PlaceEditButton(QLineEdit* Edit, TMvEditButton* Button, int Width) {
    if (!Edit || !Button)
        return;
    const QRect r = Edit->rect();
    // A negative width counts as 0, and the text margin is the button's width plus 2 pixels.
    Button->setGeometry(r.width() - std::max(Width, 0), 0, std::max(Width, 0), r.height());
    Button->setVisible(Width > 1);
    Edit->setTextMargins(0, 0, std::max(Width, 0) + 2, 0);
}

bool PasteWithoutLineBreaks(QLineEdit* Edit) {
    if (!Edit || Edit->isReadOnly())
        return false;
    const QString text = Edit->text();
    const int start = Edit->hasSelectedText() ? Edit->selectionStart() : Edit->cursorPosition();
    const int length = Edit->hasSelectedText() ? static_cast<int>(Edit->selectedText().size()) : 0;
    QString clip = QGuiApplication::clipboard()->text();
    clip.remove(u'\r');
    clip.remove(u'\n');
    // For example "abcd" with "bc" selected and "x\ny" on the clipboard gives "axyd" with the
    // caret at 3.
    QString joined = text.left(start) + clip + text.mid(start + length);
    joined.remove(u'\r');
    joined.remove(u'\n');
    Edit->setText(joined);
    Edit->setCursorPosition(std::min<int>(start + static_cast<int>(clip.size()), static_cast<int>(joined.size())));
    return true;
}
