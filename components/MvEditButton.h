#pragma once
// The button embedded at the right edge of the button edits.
#include "components/MvWinButton.h"

class QLineEdit;

class TMvEditButton : public TMvWinButton {
    Q_OBJECT
    Q_PROPERTY(TGlyphKind GlyphKind READ GlyphKind WRITE SetGlyphKind)

public:
    enum TGlyphKind { gkCustom, gkDefault };
    Q_ENUM(TGlyphKind)

    explicit TMvEditButton(QWidget* parent = nullptr);
    ~TMvEditButton() override;

    // gkDefault shows the shared "open folder" picture as the glyph.
    TGlyphKind GlyphKind() const { return glyphKind_; }
    void SetGlyphKind(TGlyphKind Value);

    // The shared "open folder" picture, made on first use.
    static QPixmap DefaultGlyph();

private:
    TGlyphKind glyphKind_ = gkCustom;
};

// Puts the embedded button at the edit's right edge with the given width
// (hidden at a width of 1 or less) and keeps the edit's text clear of it.
void PlaceEditButton(QLineEdit* Edit, TMvEditButton* Button, int Width);

// The edit's paste without line breaks: the text before the selection, the
// clipboard text and the text after the selection are joined with every CR
// and LF removed; the caret goes after the inserted text. Returns false
// (nothing done) for a read-only edit.
bool PasteWithoutLineBreaks(QLineEdit* Edit);
