/*
 * Paints a rectangle as n solid bands along the chosen axis, each band's colour stepped evenly
 * from the start colour to the end colour; the reversed directions swap the two colours rather
 * than the drawing order.
 */
#include "components/GradientFill.h"

#include <QPainter>

#include <algorithm>

void GradientFillRect(QPainter& p, const QRect& r, const QColor& begin, const QColor& end, GradientDirection dir,
                      int bands) {
    if (r.isEmpty())
        return;
    const bool vertical = dir == GradientDirection::TopToBottom || dir == GradientDirection::BottomToTop;
    const int length = vertical ? r.height() : r.width();
    const int n = std::clamp(bands, 1, std::max(1, length));
    const bool reversed = dir == GradientDirection::BottomToTop || dir == GradientDirection::RightToLeft;
    const QColor from = reversed ? end : begin;
    const QColor to = reversed ? begin : end;
    for (int i = 0; i < n; ++i) {
        // Band edges come from integer division: a height of 10 in 3 bands gives edges 0, 3, 6 and
        // 10, so the last band is 4 high, and red from 0 to 255 gives 0, 127 and 255.
        const int a = static_cast<int>(static_cast<long long>(i) * length / n);
        const int b = static_cast<int>(static_cast<long long>(i + 1) * length / n);
        if (b <= a)
            continue;
        auto mix = [&](int c0, int c1) { return n == 1 ? c0 : c0 + (c1 - c0) * i / (n - 1); };
        const QColor c(mix(from.red(), to.red()), mix(from.green(), to.green()), mix(from.blue(), to.blue()));
        const QRect band = vertical ? QRect(r.left(), r.top() + a, r.width(), b - a)
                                    : QRect(r.left() + a, r.top(), b - a, r.height());
        p.fillRect(band, c);
    }
}
