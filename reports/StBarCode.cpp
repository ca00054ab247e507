/*
 * Turns an encoded symbol into a drawing. barCodeGeometry lays out the left edge of each element
 * in mils. A bar module is barWidth wide and a space module is barWidth divided by the ratio.
 * paint converts mils to device units at dotsPerInch/1000, shrinking the symbol to fit the rect
 * when needed. It then draws black bars on white, with guard bars reaching down into the text
 * band, followed by the text groups under the bars or beside them. image runs paint over the whole
 * of a white picture whose resolution is set to the same dpi.
 */
#include "reports/StBarCode.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace rapor {

namespace {

// Rejects NaN and infinities as well as zero and negative values.
bool positive(double v) { return std::isfinite(v) && v > 0; }

// Text widths of the digits printed outside the symbol (EAN-13, UPC-A,
// UPC-E), with a gap of a quarter of a digit between text and bars.
struct OutsideText {
    double left = 0;
    double right = 0;
    double gap = 0;
};

// Only a side that has a text group gets a width, and that width includes the gap. If a side has
// several groups, the last one sets the width.
OutsideText outsideText(const BarCodeSymbol& symbol, const QFontMetricsF& fm) {
    OutsideText o;
    o.gap = fm.horizontalAdvance(QLatin1Char('0')) / 4;
    for (const BarTextGroup& g : symbol.textGroups) {
        if (g.place == BarTextGroup::Place::LeftOutside)
            o.left = fm.horizontalAdvance(g.text) + o.gap;
        else if (g.place == BarTextGroup::Place::RightOutside)
            o.right = fm.horizontalAdvance(g.text) + o.gap;
    }
    return o;
}

} // namespace

BarCodeGeometry barCodeGeometry(const BarCodeSymbol& symbol, double barWidth, double barToSpaceRatio) {
    if (!positive(barWidth))
        throw BarCodeError(QStringLiteral("the bar width must be a positive number"));
    if (!positive(barToSpaceRatio))
        throw BarCodeError(QStringLiteral("the bar-to-space ratio must be a positive number"));
    // Example: barWidth 10 and ratio 2 make each space module 5 mils. A 2-module bar then spans 20
    // mils and a 3-module space spans 15.
    const double spaceWidth = barWidth / barToSpaceRatio;
    BarCodeGeometry g;
    g.elementLeft.reserve(symbol.elements.size() + 1);
    double x = 0;
    for (const BarElement& e : symbol.elements) {
        g.elementLeft.push_back(x);
        x += e.modules * (e.bar ? barWidth : spaceWidth);
    }
    // The list holds one more entry than there are elements. Element i spans entries i to i+1, and
    // the last entry is the full width. An empty symbol gives one entry of 0 and a width of 0.
    g.elementLeft.push_back(x);
    g.width = x;
    return g;
}

BarCodeSymbol TStBarCode::symbol() const { return encodeBarCode(BarcodeType, Code); }

void TStBarCode::paint(QPainter& painter, const QRectF& rect, double dotsPerInch) const {
    if (!positive(dotsPerInch))
        throw BarCodeError(QStringLiteral("the resolution must be a positive number"));
    const BarCodeSymbol sym = symbol();
    const BarCodeGeometry geo = barCodeGeometry(sym, BarWidth, BarToSpaceRatio);

    // Measuring against the device makes the text sizes match what is painted at that device's
    // resolution.
    const QFontMetricsF fm = painter.device() ? QFontMetricsF(Font, painter.device()) : QFontMetricsF(Font);
    const double textHeight = ShowCode ? fm.height() : 0;
    const OutsideText outside = ShowCode ? outsideText(sym, fm) : OutsideText{};

    const double unitsPerMil = dotsPerInch / 1000;
    const double room = rect.width() - outside.left - outside.right;
    if (room <= 0 || rect.height() <= textHeight)
        throw BarCodeError(QStringLiteral("a %1 x %2 area cannot hold the barcode")
                               .arg(rect.width())
                               .arg(rect.height()));
    // The scale only ever shrinks the symbol, never enlarges it. Example: at 300 dpi a 1000-mil
    // symbol needs 300 units; if the room is 200, the scale becomes 0.2 units per mil.
    double scale = unitsPerMil;
    if (geo.width * scale > room)
        scale = room / geo.width;

    const double x0 = rect.left() + outside.left;
    const double barTop = rect.top();
    const double barBottom = rect.bottom() - textHeight;
    // Guard bars extend GuardHeight mils into the text band but stop at the rect's bottom. Without
    // a guard height they end where the other bars do.
    const double guardBottom =
        positive(GuardHeight) ? std::min(rect.bottom(), barBottom + GuardHeight * unitsPerMil) : barBottom;

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    // The clip is intersected with any clip already set, so the white fill and the bars stay
    // inside the rect. Painter state is restored at the end.
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.fillRect(rect, Qt::white);
    // Bar edges are rounded to whole units so that equal modules come out
    // equally wide on the device.
    auto edge = [&](double mils) { return std::round(x0 + mils * scale); };
    for (size_t i = 0; i < sym.elements.size(); ++i) {
        const BarElement& e = sym.elements[i];
        if (!e.bar)
            continue;
        const double left = edge(geo.elementLeft[i]);
        const double right = edge(geo.elementLeft[i + 1]);
        const double bottom = e.guard ? guardBottom : barBottom;
        // A bar whose rounded edges meet still gets one unit of width.
        painter.fillRect(QRectF(left, barTop, std::max(right - left, 1.0), bottom - barTop), Qt::black);
    }

    if (ShowCode) {
        painter.setFont(Font);
        painter.setPen(Qt::black);
        // Rounded the same way as the bar edges, so the right-hand text starts a fixed gap after
        // the last bar as drawn.
        const double symbolRight = edge(geo.width);
        for (const BarTextGroup& g : sym.textGroups) {
            QRectF box;
            Qt::Alignment align = Qt::AlignTop;
            switch (g.place) {
            case BarTextGroup::Place::LeftOutside:
                // The box ends one gap before the bars, and right alignment keeps the digits close
                // to them.
                box = QRectF(rect.left(), barBottom, outside.left - outside.gap, textHeight);
                align |= Qt::AlignRight;
                break;
            case BarTextGroup::Place::RightOutside:
                box = QRectF(symbolRight + outside.gap, barBottom, outside.right - outside.gap, textHeight);
                align |= Qt::AlignLeft;
                break;
            case BarTextGroup::Place::Under: {
                // The text is centred between the left edges of fromElement and toElement.
                const double left = edge(geo.elementLeft[size_t(g.fromElement)]);
                const double right = edge(geo.elementLeft[size_t(g.toElement)]);
                box = QRectF(left, barBottom, right - left, textHeight);
                align |= Qt::AlignHCenter;
                break;
            }
            }
            // Text wider than its box is still drawn. The rect clip still applies to it.
            painter.drawText(box, int(align) | Qt::TextDontClip, g.text);
        }
    }
    painter.restore();
}

QImage TStBarCode::image(const QSize& size, double dotsPerInch) const {
    QImage img(size, QImage::Format_RGB32);
    img.fill(Qt::white);
    // Converts dots per inch to dots per metre. Example: 300 dpi gives 300 / 0.0254 ≈ 11811.
    const int dotsPerMeter = int(std::lround(dotsPerInch / 0.0254));
    img.setDotsPerMeterX(dotsPerMeter);
    img.setDotsPerMeterY(dotsPerMeter);
    QPainter painter(&img);
    // BarCodeError from paint propagates out of this call, and no image is returned.
    paint(painter, QRectF(QPointF(0, 0), QSizeF(size)), dotsPerInch);
    return img;
}

} // namespace rapor
