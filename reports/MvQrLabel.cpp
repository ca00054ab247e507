/*
 * Works out where a turned caption sits inside a label, then paints it. A direction becomes an
 * angle, and any angle is folded into 0..3599. The text extent then gives an unturned top-left
 * origin and a turned box. For a label that does not size itself, the spare room moves that origin
 * by Alignment. Painting does this at 100 % and scales only the final origin by the zoom. The
 * setters call Repaint through changed() only when a value really changes, except the direction
 * setter, which always does.
 */
#include "reports/MvQrLabel.h"

#include <QFontMetrics>
#include <QPainter>

#include <cmath>
#include <numbers>

namespace rapor {

namespace {

// Toward zero, forgiving the last bits of a sine or cosine that should
// have given a whole number.
int truncated(double v) { return int(std::trunc(v + (v >= 0 ? 1e-9 : -1e-9))); }

// Tenths of a degree to radians: 900 gives pi/2.
double radians(int tenths) { return tenths * std::numbers::pi / 1800.0; }

QFont zoomedFont(const QFont& font, int zoomPercent) {
    if (zoomPercent == 100)
        return font;
    QFont f = font;
    // A point-sized font scales exactly. A pixel-sized one is rounded and kept at 1 pixel or more:
    // 12 px at 150 % gives 18.
    if (f.pointSizeF() > 0)
        f.setPointSizeF(f.pointSizeF() * zoomPercent / 100.0);
    else if (f.pixelSize() > 0)
        f.setPixelSize(std::max(1, int(std::lround(f.pixelSize() * zoomPercent / 100.0))));
    return f;
}

QSize textExtent(const QString& caption, const QFont& font, QPaintDevice* device) {
    // With no device, the metrics are those of the default screen.
    const QFontMetrics fm = device ? QFontMetrics(font, device) : QFontMetrics(font);
    return {fm.horizontalAdvance(caption), fm.height()};
}

// Rounds to the nearest value, away from zero on halves: 7 at 150 % is 10.5, which gives 11.
int scaled(int v, int zoomPercent) { return int(std::lround(v * zoomPercent / 100.0)); }

} // namespace

int escapmentOf(TMvLabelDir direction) {
    switch (direction) {
    case fldLeftRight:
        return 0;
    case fldRightLeft:
        return -1800;
    case fldUpDown:
        return -900;
    case fldDownUp:
        return 900;
    }
    // Reached only for a value outside the enum.
    return 0;
}

// C++ % keeps the sign of the left side, so adding 3600 before the second % folds in negatives:
// -900 gives 2700, and 4500 gives 900.
int normalizedEscapment(int escapment) { return ((escapment % 3600) + 3600) % 3600; }

RotatedTextPlacement rotatedTextPlacement(int escapment, const QSize& text) {
    const int t = normalizedEscapment(escapment);
    const double w = text.width();
    const double h = text.height();
    const double a = radians(t);
    RotatedTextPlacement p;
    if (t == 0) {
        p.origin = QPoint(0, 0);
    } else if (t <= 900) {
        // A 100×20 caption at 900 reads upward and starts at (0, 100), the bottom-left of its box.
        p.origin = QPoint(0, truncated(w * std::sin(a)));
    } else if (t <= 1800) {
        // Upside down at 1800, a 100×20 caption starts at (100, 20), the bottom-right corner of
        // its box.
        p.origin = QPoint(truncated(-w * std::cos(a)), truncated(w * std::sin(a) + h * std::cos(radians(1800 - t))));
    } else if (t <= 2700) {
        // At 2700 the caption reads downward, and a caption 20 high starts at (20, 0), the
        // top-right corner.
        p.origin = QPoint(truncated(-w * std::cos(a) + h * std::sin(radians(t - 1800))),
                          truncated(h * std::sin(radians(2700 - t))));
    } else {
        p.origin = QPoint(truncated(h * std::sin(radians(3600 - t))), 0);
    }
    // At 900 a 100×20 caption gives a 20×100 box; each part is truncated before it is added.
    p.box = QSize(std::abs(truncated(w * std::cos(a))) + std::abs(truncated(h * std::sin(a))),
                  std::abs(truncated(w * std::sin(a))) + std::abs(truncated(h * std::cos(a))));
    return p;
}

QPoint alignedRotatedOrigin(const RotatedTextPlacement& placement, int escapment, TAlignment alignment,
                            const QSize& labelSize) {
    const int t = normalizedEscapment(escapment);
    // The spare room can be negative when the caption is larger than the label; the caption then
    // crosses the edge and the clip cuts it.
    const int dx = labelSize.width() - placement.box.width();
    const int dy = labelSize.height() - placement.box.height();
    QPoint o = placement.origin;
    switch (alignment) {
    case taLeftJustify:
        // Example: at 900, in a 50×150 label with a 20×100 box, dy is 50, so (0, 100) becomes (0,
        // 150) and the upward text starts at the bottom edge.
        if (t <= 1800)
            o.ry() += dy;
        if (t > 900 && t <= 2700)
            o.rx() += dx;
        break;
    case taRightJustify:
        if (t < 900 || t >= 2700)
            o.rx() += dx;
        if (t >= 1800)
            o.ry() += dy;
        break;
    case taCenter:
        // At 900 and 2700 the caption stays against the side its top faces (left and right). At
        // 1800 it stays against the bottom. Only the other axis is centred.
        if (t == 2700)
            o.rx() += dx;
        else if (t != 900)
            o.rx() += dx / 2;
        if (t == 1800)
            o.ry() += dy;
        else
            o.ry() += dy / 2;
        break;
    }
    return o;
}

void TMvQrLabel::changed() {
    // Repaint may be empty; the new value is then only stored.
    if (Repaint)
        Repaint();
}

void TMvQrLabel::setDirection(TMvLabelDir direction) {
    m_direction = direction;
    m_escapment = escapmentOf(direction);
    changed();
}

void TMvQrLabel::setEscapment(int escapment) {
    if (escapment == m_escapment)
        return;
    m_escapment = escapment;
    changed();
}

void TMvQrLabel::setAlignment(TAlignment alignment) {
    if (alignment == m_alignment)
        return;
    m_alignment = alignment;
    changed();
}

QSize TMvQrLabel::autoSizeFor(const QString& caption, QPaintDevice* device, const QSize& current) const {
    if (!AutoSize)
        return current;
    return rotatedTextPlacement(m_escapment, textExtent(caption, Font, device)).box;
}

void TMvQrLabel::paint(QPainter& painter, const QRect& rect, int zoomPercent) const {
    paintCaption(painter, rect, Caption, zoomPercent);
}

void TMvQrLabel::paintCaption(QPainter& painter, const QRect& rect, const QString& caption, int zoomPercent) const {
    // A zero or negative zoom is taken as 100, so the divisions by zoomPercent below stay defined.
    if (zoomPercent <= 0)
        zoomPercent = 100;
    // Each return path restores the painter, undoing the clip, font, pen, translate and rotate.
    painter.save();
    painter.setClipRect(rect, Qt::IntersectClip);
    if (!Transparent)
        painter.fillRect(rect, Color);
    const QFont font = zoomedFont(Font, zoomPercent);
    painter.setFont(font);
    painter.setPen(FontColor);

    const int t = normalizedEscapment(m_escapment);
    if (t == 0) {
        // A plain label: one line at the top, placed by Alignment.
        const Qt::Alignment h = m_alignment == taRightJustify ? Qt::AlignRight
                                : m_alignment == taCenter     ? Qt::AlignHCenter
                                                              : Qt::AlignLeft;
        painter.drawText(rect, int(h | Qt::AlignTop) | Qt::TextSingleLine, caption);
        painter.restore();
        return;
    }

    // Laid out at 100 % in the label's own units, then scaled to the stage.
    const QSize extent = textExtent(caption, Font, painter.device());
    const RotatedTextPlacement placement = rotatedTextPlacement(t, extent);
    QPoint origin = placement.origin;
    if (!AutoSize) {
        // The zoomed rect is taken back to 100 %: 200 px at 200 % is a label 100 units wide.
        const QSize labelSize(int(std::lround(rect.width() * 100.0 / zoomPercent)),
                              int(std::lround(rect.height() * 100.0 / zoomPercent)));
        origin = alignedRotatedOrigin(placement, t, m_alignment, labelSize);
    }
    origin = QPoint(scaled(origin.x(), zoomPercent), scaled(origin.y(), zoomPercent));

    painter.translate(rect.topLeft() + origin);
    // Counter-clockwise on the page is a negative turn in Qt's y-down space.
    painter.rotate(-t / 10.0);
    const QFontMetrics fm(font, painter.device());
    // drawText places the baseline at the given point, so adding the ascent puts the caption's top
    // at the origin.
    painter.drawText(QPoint(0, fm.ascent()), caption);
    painter.restore();
}

void TMvQrDBText::setDataField(const QString& field) {
    // An unchanged field name leaves a caption that was edited since untouched.
    if (field == m_dataField)
        return;
    m_dataField = field;
    Caption = field;
    if (Repaint)
        Repaint();
}

QString TMvQrDBText::printCaption(const std::optional<QString>& fieldText) const {
    // All three must hold. With no dataset, no field, or no text for the field in the record, the
    // stored caption prints.
    if (!DataSet.isEmpty() && !m_dataField.isEmpty() && fieldText)
        return *fieldText;
    return Caption;
}

} // namespace rapor
