/*
 * Draws the progress widget into an off-screen image on every paint and then copies that image to
 * the widget in one step. The frame comes from BorderStyle and Ctl3D, the filled part is sized
 * from Percent and drawn in plain colours or in the two pictures, and the DisplayText is laid over
 * it by exclusive-or. Each setter stores a changed value and schedules a repaint with update().
 * SetPosition is the exception: it repaints at once through repaint(), so a long loop that never
 * returns to the event loop still sees the bar move.
 */
#include "components/MVProgress.h"

#include "data/GenelForm.h"

#include <QImage>
#include <QPainter>

#include <cmath>

namespace {
// Delphi's Round: halves go to the even neighbour.
long long roundEven(double v) { return std::llrint(v); }
} // namespace

TMVProgress::TMVProgress(QWidget* parent)
    : QWidget(parent), backColor_(TColorToQColor(0xFFFFFF)), foreColor_(TColorToQColor(0xFF0000)) {
    // Same size as sizeHint, so a bar created in code without a layout starts at its preferred
    // size.
    resize(100, 35);
}

TMVProgress::~TMVProgress() = default;

void TMVProgress::SetBackColor(const QColor& Value) {
    if (Value == backColor_)
        return;
    backColor_ = Value;
    update();
}

void TMVProgress::SetForeColor(const QColor& Value) {
    if (Value == foreColor_)
        return;
    foreColor_ = Value;
    update();
}

void TMVProgress::SetBorderStyle(TBorderStyle Value) {
    if (Value == borderStyle_)
        return;
    borderStyle_ = Value;
    update();
}

void TMVProgress::SetCtl3D(bool Value) {
    if (Value == ctl3D_)
        return;
    ctl3D_ = Value;
    update();
}

void TMVProgress::SetPosition(double Value) {
    // Bounds come from 0 and Max; Min plays no part here. With Max 100, SetPosition(150) and
    // SetPosition(-1) both leave the position unchanged and draw nothing.
    if (Value == position_ || Value < 0 || Value > max_)
        return;
    position_ = Value;
    // repaint() paints synchronously, unlike update() in the other setters, which only queues the
    // paint.
    if (isVisible())
        repaint();
}

void TMVProgress::SetMax(double Value) {
    if (Value == max_)
        return;
    max_ = Value;
    update();
}

void TMVProgress::SetMin(double Value) {
    if (Value < 0)
        return;
    // min_ is not read by Percent, DisplayText or paintEvent.
    min_ = Value;
}

void TMVProgress::SetShowText(bool Value) {
    if (Value == showText_)
        return;
    showText_ = Value;
    update();
}

void TMVProgress::SetShowPosition(bool Value) {
    if (Value == showPosition_)
        return;
    showPosition_ = Value;
    update();
}

void TMVProgress::SetBackImage(const QPixmap& Value) {
    backImage_ = Value;
    update();
}

void TMVProgress::SetForeImage(const QPixmap& Value) {
    foreImage_ = Value;
    update();
}

void TMVProgress::SetOriention(TOreiention Value) {
    if (Value == oriention_)
        return;
    oriention_ = Value;
    position_ = 0;
    update();
}

void TMVProgress::SetStatement(const QString& Value) {
    if (Value == statement_)
        return;
    statement_ = Value;
    update();
}

double TMVProgress::Percent() const {
    if (max_ <= 0)
        return 0;
    // For example, position 30 with max 60 gives 30 / 0.6 = 50.
    return position_ / (max_ / 100.0);
}

QString TMVProgress::DisplayText() const {
    QString t = statement_;
    if (showPosition_)
        t += QStringLiteral(" (%1/%2)").arg(roundEven(position_)).arg(roundEven(max_));
    t += QStringLiteral(" %") + QString::number(roundEven(Percent()));
    return t;
}

void TMVProgress::paintEvent(QPaintEvent*) {
    const QSize s = size();
    if (s.isEmpty())
        return;
    // Every layer is composed here first, so the widget never shows a frame without its fill or a
    // fill without its text.
    QImage bar(s, QImage::Format_RGB32);
    bar.fill(backColor_);
    QPainter p(&bar);

    // frame
    int inset = 0;
    if (borderStyle_ == bsSingle) {
        const QPalette& pal = palette();
        // Two-pixel sunken frame: shadow on the outer top and left, highlight on the outer bottom
        // and right, then black and highlight one pixel further in.
        if (ctl3D_) {
            const QRect r = bar.rect();
            p.setPen(pal.color(QPalette::Dark));   // button shadow
            p.drawLine(r.topLeft(), r.topRight());
            p.drawLine(r.topLeft(), r.bottomLeft());
            p.setPen(pal.color(QPalette::Light));   // button highlight
            p.drawLine(r.bottomLeft(), r.bottomRight());
            p.drawLine(r.topRight(), r.bottomRight());
            const QRect i = r.adjusted(1, 1, -1, -1);
            p.setPen(Qt::black);
            p.drawLine(i.topLeft(), i.topRight());
            p.drawLine(i.topLeft(), i.bottomLeft());
            p.setPen(pal.color(QPalette::Light));   // highlight
            p.drawLine(i.bottomLeft(), i.bottomRight());
            p.drawLine(i.topRight(), i.bottomRight());
            inset = 2;
        } else {
            p.setPen(Qt::black);
            p.drawRect(bar.rect().adjusted(0, 0, -1, -1));
            inset = 1;
        }
    }
    // The fill area shrinks by the frame width: 2 pixels per side for the 3D frame, 1 for the
    // single frame, 0 with no border.
    const QRect inner = bar.rect().adjusted(inset, inset, -inset, -inset);
    const double pct = Percent();
    QRect filled;
    if (oriention_ == mvVertical) {
        // Width grows with the percentage, truncated: an inner width of 96 at 50% gives 48 pixels
        // from the left.
        const int w = static_cast<int>(inner.width() / 100.0 * pct);
        filled = QRect(inner.left(), inner.top(), w, inner.height());
    } else {
        const int h = static_cast<int>(inner.height() / 100.0 * pct);
        // Grows from the bottom edge: an inner height of 31 at 50% gives h = 15, so the fill
        // starts 14 rows above inner.bottom().
        filled = QRect(inner.left(), inner.bottom() - h + 1, inner.width(), h);
    }
    // Both pictures must be set for picture mode; if either is missing, colours are used. At
    // position 0 only the background is painted.
    if (backImage_.isNull() || foreImage_.isNull()) {
        p.fillRect(inner, backColor_);
        if (position_ > 0)
            p.fillRect(filled, foreColor_);
    } else if (oriention_ == mvVertical) {
        p.drawPixmap(inner, backImage_);
        if (filled.width() > 0) {
            // The source width scales with the filled share, so the picture is cropped rather than
            // squeezed. A 200-pixel picture with 48 of 96 pixels filled uses its left 100 pixels.
            const QRect src(0, 0, static_cast<int>(foreImage_.width() * filled.width() / double(inner.width())),
                            foreImage_.height());
            p.drawPixmap(filled, foreImage_, src);
        }
    } else {
        // upward: the remaining upper part of the back picture and the fore
        // picture, white being transparent in both
        auto whiteAsTransparent = [](const QPixmap& pm) {
            QPixmap out = pm;
            out.setMask(pm.createMaskFromColor(Qt::white));
            return out;
        };
        p.fillRect(inner, backColor_);
        // The part above the fill takes the top slice of the back picture in the same proportion
        // as it takes of the inner height.
        const QRect upper(inner.left(), inner.top(), inner.width(), inner.height() - filled.height());
        if (!upper.isEmpty())
            p.drawPixmap(upper, whiteAsTransparent(backImage_),
                         QRect(0, 0, backImage_.width(),
                               static_cast<int>(backImage_.height() * upper.height() / double(inner.height()))));
        if (!filled.isEmpty())
            p.drawPixmap(filled, whiteAsTransparent(foreImage_));
    }

    if (showText_) {
        // the text in white on black, combined by exclusive-or
        QImage text(s, QImage::Format_RGB32);
        // On a black background XOR leaves the bar unchanged, and the white glyphs invert the
        // bar's colours wherever they fall.
        text.fill(Qt::black);
        QPainter tp(&text);
        tp.setFont(font());
        tp.setPen(Qt::white);
        tp.drawText(text.rect(), Qt::AlignCenter, DisplayText());
        tp.end();
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        // The text image covers the whole widget, frame included, so the text stays centred on the
        // full size.
        p.drawImage(0, 0, text);
    }
    p.end();
    QPainter w(this);
    w.drawImage(0, 0, bar);
}
