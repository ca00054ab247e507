/*
 * Configures and paints the title band, a sunken frame of fixed height 30. Painting fills a
 * left-to-right gradient from the start colour to the end colour, draws the title at x 40, centred
 * vertically, and puts either a picture from the image list or a round bullet in the end colour at
 * the left end. Setters return early on an unchanged value and then redraw; title and image-index
 * changes also fire their callbacks. SetMenuItem and AssignComponent work only through these
 * setters, so they redraw and fire the same callbacks.
 */
#include "components/MVFormHeader.h"

#include "components/GradientFill.h"
#include "data/GenelForm.h"

#include <QPainter>

TMVFormHeader::TMVFormHeader(QWidget* parent, const QString& initialCaption)
    : QFrame(parent),
      startColor_(TColorToQColor(13538147)),
      endColor_(TColorToQColor(16773093)),
      title_(initialCaption) {
    titleFont_ = QFont(QStringLiteral("MS Sans Serif"));
    titleFont_.setPointSize(14);
    titleFont_.setBold(true);
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
    setFixedHeight(30);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

TMVFormHeader::~TMVFormHeader() = default;

QSize TMVFormHeader::sizeHint() const { return QSize(200, 30); }

void TMVFormHeader::SetStartColor(const QColor& Value) {
    if (Value == startColor_)
        return;
    startColor_ = Value;
    repaint();
}

void TMVFormHeader::SetEndColor(const QColor& Value) {
    if (Value == endColor_)
        return;
    endColor_ = Value;
    repaint();
}

// repaint draws at once, so the new title is already painted when OnTitleChange runs.
void TMVFormHeader::SetTitle(const QString& Value) {
    if (Value == title_)
        return;
    title_ = Value;
    repaint();
    if (OnTitleChange)
        OnTitleChange();
}

void TMVFormHeader::SetTitleFont(const QFont& Value) {
    titleFont_ = Value;
    update();
}

void TMVFormHeader::SetTitleFontColor(const QColor& Value) {
    titleColor_ = Value;
    update();
}

void TMVFormHeader::SetImageList(TImageList* Value) {
    if (Value == imageList_)
        return;
    // Drops the old list's Changed link first, so only the current list triggers redraws, and only
    // while the header is visible.
    QObject::disconnect(listConn_);
    imageList_ = Value;
    if (Value)
        listConn_ = connect(Value, &TImageList::Changed, this, [this] {
            if (isVisible())
                update();
        });
    update();
}

void TMVFormHeader::SetImageIndex(int Value) {
    if (Value == imageIndex_)
        return;
    imageIndex_ = Value;
    update();
    if (OnImageIndexChange)
        OnImageIndexChange();
}

void TMVFormHeader::SetMenuItem(QAction* Value) {
    menuItem_ = Value;
    if (!Value)
        return;
    // An action without the property gives -1, which paints the bullet instead of a picture.
    const QVariant index = Value->property("ImageIndex");
    SetImageIndex(index.isValid() ? index.toInt() : -1);
    QString caption = Value->text();
    caption.remove(u'&');
    SetTitle(caption);
}

void TMVFormHeader::AssignComponent(QWidget* Other, bool WithImages) {
    auto* other = qobject_cast<TMVFormHeader*>(Other);
    if (!other)
        return;
    SetTitleFontColor(other->TitleFontColor());
    SetStartColor(other->StartColor());
    SetEndColor(other->EndColor());
    if (WithImages) {
        SetImageList(other->ImageList());
        SetImageIndex(other->ImageIndex());
    }
}

void TMVFormHeader::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect c = rect();
    // The band is one pixel wider than the widget; clipping to contentsRect keeps the gradient off
    // the frame. Example: at height 30 the band starts at y 1 and is 27 high.
    const QRect band(c.left() + 1, c.top() + 1, c.width() + 1, c.height() - 3);
    p.setClipRect(contentsRect());
    GradientFillRect(p, band, startColor_, endColor_, GradientDirection::LeftToRight, 255);
    p.setClipping(false);

    p.setFont(titleFont_);
    p.setPen(titleColor_);
    const QFontMetrics fm(titleFont_);
    // Example: height 30 and font height 16 give y 7; the text baseline is then y plus the ascent.
    const int y = (height() - fm.height()) / 2;
    p.drawText(QPoint(40, y + fm.ascent()), title_);

    // With a picture chosen from a list the picture stands at the left end
    // (nothing when the list has no such picture); the round bullet only
    // when no picture is chosen.
    if (imageList_ && imageIndex_ >= 0) {
        const QPixmap pic = imageList_->Picture(imageIndex_);
        if (!pic.isNull())
            p.drawPixmap(5, (height() - pic.height()) / 2, pic);
    } else {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(endColor_);
        p.drawEllipse(QRect(15, (height() - 20) / 2, 20, 20));
    }
    // The frame is drawn last so that the gradient never covers it.
    drawFrame(&p);
}
