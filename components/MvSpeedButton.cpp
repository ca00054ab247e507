/*
 * Keeps a tool button's icon in step with one picture of an image list. Setting the list or the
 * index, a change of the list, or its destruction each recompute the glyph through UpdateGlyph,
 * which hands it to SetGlyph.
 */
#include "components/MvSpeedButton.h"

TMvSpeedButton::TMvSpeedButton(QWidget* parent) : QToolButton(parent) {
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
}

void TMvSpeedButton::SetImageList(TImageList* Value) {
    if (Value == imageList_)
        return;
    // Drops the change link of the previous list so its changes no longer reach this button.
    QObject::disconnect(listConn_);
    imageList_ = Value;
    if (Value) {
        listConn_ = connect(Value, &TImageList::Changed, this, &TMvSpeedButton::UpdateGlyph);
        // a list that goes away takes its picture with it
        connect(Value, &QObject::destroyed, this, [this] {
            imageList_ = nullptr;
            UpdateGlyph();
        });
    }
    UpdateGlyph();
}

void TMvSpeedButton::SetImageIndex(int Value) {
    if (Value == imageIndex_)
        return;
    imageIndex_ = Value;
    UpdateGlyph();
}

void TMvSpeedButton::SetGlyph(const QPixmap& Value) {
    glyph_ = Value;
    setIcon(Value.isNull() ? QIcon() : QIcon(Value));
    update();
}

void TMvSpeedButton::UpdateGlyph() {
    if (imageList_ && imageIndex_ >= 0)
        SetGlyph(imageList_->Picture(imageIndex_));
    else
        SetGlyph(QPixmap());
}
