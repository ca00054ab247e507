#pragma once
// A gradient drawn as a number of solid colour bands, as the classic
// controls paint their faces.
#include <QColor>
#include <QRect>

class QPainter;

enum class GradientDirection { TopToBottom, BottomToTop, LeftToRight, RightToLeft };

// Fills `r` from `begin` to `end` in `bands` bands (at least 1; more bands
// than pixels give one band per pixel).
void GradientFillRect(QPainter& p, const QRect& r, const QColor& begin, const QColor& end, GradientDirection dir,
                      int bands);
