/*
 * Implements an owner-drawn flat button. paintEvent draws the face as a plain colour or a
 * gradient, a black outline, the picture and caption centred together, a raised edge while not
 * pressed, and a focus frame. pressed_, hovered_ and mouseHeld_ carry the state between the mouse,
 * key, focus and enable handlers. The paths that complete a press end in Click, which sets the
 * window's modal result, runs OnClick or else the action, then emits clicked. A drop-down menu,
 * when set, opens on the press; the mouse path then clicks only if the button is still pressed
 * when the menu closes.
 */
#include "components/MvWinButton.h"

#include "components/GradientFill.h"
#include "data/GenelForm.h"

#include <QApplication>
#include <QBitmap>
#include <QEnterEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace {

QFont classicFont() {
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(8);
    f.setBold(true);
    return f;
}

// The picture with its transparent parts on the face colour.
QPixmap onFace(const QPixmap& pic, const QColor& face) {
    // The copy is opaque, so transparent parts show the face colour, also over a gradient. The
    // device pixel ratio is kept so the picture draws at its own size.
    QPixmap out(pic.size());
    out.setDevicePixelRatio(pic.devicePixelRatio());
    out.fill(face);
    QPainter p(&out);
    p.drawPixmap(0, 0, pic);
    return out;
}

} // namespace

TMvWinButton::TMvWinButton(QWidget* parent)
    : QWidget(parent),
      color_(TColorToQColor(0xFF8000)),
      raiseCol_(TColorToQColor(0xFFFFFF)),
      overCol_(TColorToQColor(0xFF0000)),
      grayedFont_(classicFont()),
      grayedColor_(QApplication::palette().color(QPalette::Disabled, QPalette::Text)),
      gradStart_(Qt::white),
      gradEnd_(Qt::white),
      fontColor_(Qt::black) {
    setFont(classicFont());
    resize(100, 30);
    setCursor(Qt::PointingHandCursor);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // The context-menu event is stopped here rather than passed to the parent; the right button
    // opens popupMenu_ from mousePressEvent instead.
    setContextMenuPolicy(Qt::PreventContextMenu);
    setAttribute(Qt::WA_Hover);
}

TMvWinButton::~TMvWinButton() = default;

QColor TMvWinButton::parentColorValue() const {
    const QWidget* p = parentWidget();
    return p ? p->palette().color(p->backgroundRole()) : palette().color(QPalette::Window);
}

QColor TMvWinButton::Color() const { return parentColor_ ? parentColorValue() : color_; }

void TMvWinButton::SetColor(const QColor& Value) {
    // Setting a colour always turns ParentColor off; the early return applies only when it is
    // already off and the colour is the same.
    if (!parentColor_ && Value == color_)
        return;
    color_ = Value;
    parentColor_ = false;
    update();
}

void TMvWinButton::SetParentColor(bool Value) {
    if (Value == parentColor_)
        return;
    parentColor_ = Value;
    update();
}

void TMvWinButton::SetRaiseCol(const QColor& Value) {
    if (Value == raiseCol_)
        return;
    raiseCol_ = Value;
    update();
}

void TMvWinButton::SetOverCol(const QColor& Value) {
    if (Value == overCol_)
        return;
    overCol_ = Value;
    update();
}

void TMvWinButton::SetGlpyh(const QPixmap& Value) {
    // A deep copy, so later changes to the caller's pixmap do not show; a glyph wins over the
    // image list.
    glyph_ = Value.copy();
    update();
}

void TMvWinButton::SetGlphyAlign(TPicPos Value) {
    if (Value == glyphAlign_)
        return;
    glyphAlign_ = Value;
    update();
}

void TMvWinButton::SetImages(TImageList* Value) {
    if (Value == images_)
        return;
    // Drops the previous list's link before linking the new one, so only the current list's
    // changes repaint the button.
    QObject::disconnect(imagesConn_);
    images_ = Value;
    if (Value)
        imagesConn_ = connect(Value, &TImageList::Changed, this, qOverload<>(&QWidget::update));
    update();
}

void TMvWinButton::SetImageIndex(int Value) {
    if (Value == imageIndex_)
        return;
    imageIndex_ = Value;
    update();
}

void TMvWinButton::SetGrayedFont(const QFont& Value) {
    grayedFont_ = Value;
    update();
}

void TMvWinButton::SetGrayedFontColor(const QColor& Value) {
    if (Value == grayedColor_)
        return;
    grayedColor_ = Value;
    update();
}

void TMvWinButton::SetShowCaption(bool Value) {
    if (Value == showCaption_)
        return;
    showCaption_ = Value;
    update();
}

void TMvWinButton::SetGradient(TMvGradient Value) {
    if (Value == gradient_)
        return;
    gradient_ = Value;
    update();
}

void TMvWinButton::SetGradStartCl(const QColor& Value) {
    if (Value == gradStart_)
        return;
    gradStart_ = Value;
    update();
}

void TMvWinButton::SetGradEndCl(const QColor& Value) {
    if (Value == gradEnd_)
        return;
    gradEnd_ = Value;
    update();
}

void TMvWinButton::SetCaption(const QString& Value) {
    if (Value == caption_)
        return;
    caption_ = Value;
    update();
}

void TMvWinButton::SetFontColor(const QColor& Value) {
    if (Value == fontColor_)
        return;
    fontColor_ = Value;
    update();
}

void TMvWinButton::SetShowHint(bool Value) { showHint_ = Value; }

bool TMvWinButton::event(QEvent* e) {
    // While ShowHint is off, tool-tip events are swallowed; the tool-tip text itself stays.
    if (e->type() == QEvent::ToolTip && !showHint_)
        return true;
    return QWidget::event(e);
}

void TMvWinButton::SetTabStop(bool Value) {
    tabStop_ = Value;
    // Without TabStop the button cannot take focus, and neither the focus frame nor the
    // focus-driven caption colour is drawn.
    setFocusPolicy(Value ? Qt::StrongFocus : Qt::NoFocus);
    update();
}

void TMvWinButton::SetAction(QAction* Value) {
    if (Value == action_)
        return;
    QObject::disconnect(actionConn_);
    action_ = Value;
    // Clearing the action leaves the caption, enabled and visible state as the last action set
    // them.
    if (!Value)
        return;
    auto follow = [this] {
        if (!action_)
            return;
        SetCaption(action_->text());
        setEnabled(action_->isEnabled());
        setVisible(action_->isVisible());
        if (!action_->toolTip().isEmpty())
            setToolTip(action_->toolTip());
    };
    actionConn_ = connect(Value, &QAction::changed, this, follow);
    follow();
}

QColor TMvWinButton::CaptionColor() const {
    // Disabled wins over every other state; pressed, hovered or a tab-stop focus give OverCol.
    if (!isEnabled())
        return grayedColor_;
    if (pressed_ || hovered_ || (tabStop_ && hasFocus()))
        return overCol_;
    return fontColor_;
}

QPixmap TMvWinButton::WorkingPicture() const {
    if (!glyph_.isNull())
        return glyph_;
    if (images_)
        return images_->Picture(imageIndex_);
    return {};
}

void TMvWinButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const int w = width(), h = height();
    const QRect face(1, 1, w - 2, h - 2);
    const QColor faceColor = Color();
    // With a gradient the face colour is not filled, but onFace still backs the picture with it.
    switch (gradient_) {
    case grNone: p.fillRect(face, faceColor); break;
    case grTopToBottom: GradientFillRect(p, face, gradStart_, gradEnd_, GradientDirection::TopToBottom, 50); break;
    case grBottomToTop: GradientFillRect(p, face, gradStart_, gradEnd_, GradientDirection::BottomToTop, 50); break;
    case grLeftToRight: GradientFillRect(p, face, gradStart_, gradEnd_, GradientDirection::LeftToRight, 50); break;
    case grRightToLeft: GradientFillRect(p, face, gradStart_, gradEnd_, GradientDirection::RightToLeft, 50); break;
    }

    // Outlines: the whole control, and when not pressed a second one one
    // pixel in from the right and bottom.
    p.setPen(Qt::black);
    p.setBrush(Qt::NoBrush);
    p.drawRect(0, 0, w - 1, h - 1);
    if (!pressed_) {
        p.drawLine(w - 2, 1, w - 2, h - 2);
        p.drawLine(1, h - 2, w - 2, h - 2);
    }

    // Content: picture and caption centred together.
    const int offset = pressed_ ? 2 : 0;
    QPixmap pic = WorkingPicture();
    const bool fromList = glyph_.isNull() && !pic.isNull();
    const bool withCaption = showCaption_ && !caption_.isEmpty();
    p.setFont(font());
    const QFontMetrics fm(font());
    const QSize ts = withCaption ? QSize(fm.horizontalAdvance(caption_), fm.height()) : QSize();
    const QSize ps = pic.isNull() ? QSize() : pic.deviceIndependentSize().toSize();
    QPoint picAt, textAt;
    if (!pic.isNull() && withCaption) {
        switch (glyphAlign_) {
        case poLeft: {
            // Example: width 100, a 16-pixel picture and a 40-pixel caption give a total of 61 and
            // x = 19, so the picture starts at 19 and the text at 40.
            const int total = ps.width() + 5 + ts.width();
            const int x = (w - total) / 2;
            picAt = QPoint(x, (h - ps.height()) / 2);
            textAt = QPoint(x + ps.width() + 5, (h - ts.height()) / 2);
            break;
        }
        case poRight: {
            const int total = ts.width() + 5 + ps.width();
            const int x = (w - total) / 2;
            textAt = QPoint(x, (h - ts.height()) / 2);
            picAt = QPoint(x + ts.width() + 5, (h - ps.height()) / 2);
            break;
        }
        case poTop: {
            const int total = ps.height() + 3 + ts.height();
            const int y = (h - total) / 2;
            picAt = QPoint((w - ps.width()) / 2, y);
            textAt = QPoint((w - ts.width()) / 2, y + ps.height() + 3);
            break;
        }
        case poBottom: {
            const int total = ts.height() + ps.height();
            const int y = (h - total) / 2;
            textAt = QPoint((w - ts.width()) / 2, y);
            picAt = QPoint((w - ps.width()) / 2, y + ts.height());
            break;
        }
        }
    } else if (!pic.isNull()) {
        picAt = QPoint((w - ps.width()) / 2, (h - ps.height()) / 2);
    } else if (withCaption) {
        textAt = QPoint((w - ts.width()) / 2, (h - ts.height()) / 2);
    }
    const QPoint off(offset, offset);
    if (!pic.isNull()) {
        // Only a list picture is embossed when disabled; a glyph draws as it is. Pictures with
        // alpha use their alpha mask, others a mask taken from a corner colour.
        if (!isEnabled() && fromList) {
            // embossed: the mask in the highlight colour one pixel right
            // and down, then in the shadow colour
            const QBitmap mask = pic.hasAlphaChannel() ? QBitmap::fromImage(pic.toImage().createAlphaMask())
                                                        : pic.createHeuristicMask();
            QPixmap light(pic.size()), shadow(pic.size());
            light.fill(palette().color(QPalette::Light));
            shadow.fill(palette().color(QPalette::Dark));
            light.setMask(mask);
            shadow.setMask(mask);
            p.drawPixmap(picAt + off + QPoint(1, 1), light);
            p.drawPixmap(picAt + off, shadow);
        } else {
            p.drawPixmap(picAt + off, onFace(pic, faceColor));
        }
    }
    if (withCaption) {
        p.setPen(CaptionColor());
        p.drawText(QRect(textAt + off, ts), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, caption_);
    }

    if (!pressed_) {
        // The raised edge is drawn after the content, so it covers anything reaching the left and
        // top 2 pixels.
        p.fillRect(QRect(1, 1, 2, h - 2), raiseCol_);
        p.fillRect(QRect(1, 1, w - 2, 2), raiseCol_);
    }

    if (tabStop_ && hasFocus()) {
        QStyleOptionFocusRect opt;
        opt.initFrom(this);
        opt.rect = rect().adjusted(3, 3, -3, -3);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &opt, &p, this);
    }
}

void TMvWinButton::OpenDropDown() {
    if (!dropDownMenu_)
        return;
    // Any mouse grab is released so the menu gets the mouse. The menu records this button as
    // PopupComponent and opens below its bottom-left corner, and exec blocks until it closes.
    if (QWidget* grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    dropDownMenu_->setProperty("PopupComponent", QVariant::fromValue<QObject*>(this));
    dropDownMenu_->exec(mapToGlobal(QPoint(1, height() + 1)));
}

// Release handling after a drop-down: it clicks only if the press is still on when the menu has
// closed.
void TMvWinButton::MouseUpHandling() {
    const bool wasPressed = pressed_;
    mouseHeld_ = false;
    pressed_ = false;
    update();
    if (wasPressed)
        Click();
}

void TMvWinButton::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) {
        if (tabStop_ && focusPolicy() != Qt::NoFocus)
            setFocus(Qt::MouseFocusReason);
        if (isEnabled()) {
            mouseHeld_ = true;
            pressed_ = true;
            if (OnMouseDown)
                OnMouseDown(this, e->button(), e->modifiers(), e->position().toPoint());
            // repaint paints the pressed look at once, before the drop-down's exec blocks.
            repaint();
            if (dropDownMenu_) {
                // The menu runs a nested event loop in which the button may be deleted; the
                // guarded pointer keeps the code off a deleted button.
                QPointer<TMvWinButton> self(this);
                OpenDropDown();
                if (self)
                    MouseUpHandling();
            }
        }
    } else if (e->button() == Qt::RightButton && isEnabled() && popupMenu_) {
        popupMenu_->exec(e->globalPosition().toPoint());
    }
}

void TMvWinButton::mouseReleaseEvent(QMouseEvent* e) {
    const bool wasPressed = pressed_;
    mouseHeld_ = false;
    pressed_ = false;
    update();
    QPointer<TMvWinButton> self(this);
    if (OnMouseUp)
        OnMouseUp(this, e->button(), e->modifiers(), e->position().toPoint());
    // Only a left release of a press that is still on clicks. A release outside the face, or after
    // a drop-down has already cleared pressed_, only resets the state. The guard covers an
    // OnMouseUp that deletes the button.
    if (self && wasPressed && e->button() == Qt::LeftButton)
        Click();
}

void TMvWinButton::mouseMoveEvent(QMouseEvent* e) {
    if (OnMouseMove)
        OnMouseMove(this, e->modifiers(), e->position().toPoint());
    if (mouseHeld_) {
        // leaving the face while the button is held releases the press,
        // coming back repeats it
        const bool inside = rect().contains(e->position().toPoint());
        if (inside != pressed_) {
            pressed_ = inside;
            hovered_ = inside;
            update();
        }
    }
}

void TMvWinButton::enterEvent(QEnterEvent*) {
    if (!isEnabled())
        return;
    hovered_ = true;
    // Coming back while the button is held presses it again.
    if (mouseHeld_)
        pressed_ = true;
    update();
}

void TMvWinButton::leaveEvent(QEvent*) {
    hovered_ = false;
    pressed_ = false;
    update();
}

void TMvWinButton::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Space) {
        // Auto-repeat is ignored so holding Space presses once, and the click comes on release.
        // With a drop-down the menu opens now and pressed_ is cleared, so the release does not
        // click.
        if (e->isAutoRepeat())
            return;
        if (!pressed_) {
            pressed_ = true;
            update();
        }
        if (dropDownMenu_) {
            QPointer<TMvWinButton> self(this);
            OpenDropDown();
            if (self) {
                pressed_ = false;   // the key-up handling with a drop-down menu
                update();
            }
        }
        return;
    }
    // Any other key cancels a Space press in progress, so Space down, another key, then Space up
    // does not click.
    if (pressed_) {
        pressed_ = false;
        update();
    }
    // Enter clicks at once on the press, with no release step, or opens the drop-down instead.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        if (dropDownMenu_)
            OpenDropDown();
        else
            Click();
        return;
    }
    QWidget::keyPressEvent(e);
}

void TMvWinButton::keyReleaseEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Space) {
        if (e->isAutoRepeat())
            return;
        // Releasing Space clicks a press that is still on; Click itself clears pressed_.
        if (pressed_ && !dropDownMenu_) {
            Click();
        } else if (pressed_) {
            pressed_ = false;
            update();
        }
        return;
    }
    if (pressed_) {
        pressed_ = false;
        update();
    }
    QWidget::keyReleaseEvent(e);
}

void TMvWinButton::focusInEvent(QFocusEvent* e) {
    pressed_ = false;
    mouseHeld_ = false;
    update();
    QWidget::focusInEvent(e);
}

void TMvWinButton::focusOutEvent(QFocusEvent* e) {
    pressed_ = false;
    mouseHeld_ = false;
    update();
    QWidget::focusOutEvent(e);
}

void TMvWinButton::changeEvent(QEvent* e) {
    if (e->type() == QEvent::EnabledChange) {
        // Disabling clears every state, so a re-enabled button does not come back pressed or hot.
        if (!isEnabled()) {
            pressed_ = false;
            mouseHeld_ = false;
            hovered_ = false;
        }
        update();
    }
    QWidget::changeEvent(e);
}

void TMvWinButton::Click() {
    // State is cleared before the handlers run, since they may delete the button. OnClick takes
    // precedence over the action, and clicked is emitted only if the button still exists.
    pressed_ = false;
    mouseHeld_ = false;
    update();
    QPointer<TMvWinButton> self(this);
    ModalSonucAyarla(window(), modalResult_);
    if (OnClick)
        OnClick(this);
    else if (action_)
        action_->trigger();
    if (self)
        emit clicked();
}
