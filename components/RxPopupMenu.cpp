/*
 * Draws a menu with a left margin that its owner paints through OnDrawMargin.
 */
#include "components/RxPopupMenu.h"

#include <QPainter>
#include <QStyleOption>

TRxPopupMenu::TRxPopupMenu(QWidget* parent) : QMenu(parent) {}

void TRxPopupMenu::SetLeftMargin(int Value) {
    // Negative widths become zero; the contents margin moves the items right.
    leftMargin_ = std::max(0, Value);
    setContentsMargins(leftMargin_, 0, 0, 0);
}

QRect TRxPopupMenu::MarginRect() const {
    QStyleOption o;
    o.initFrom(this);
    const int fw = style()->pixelMetric(QStyle::PM_MenuPanelWidth, &o, this);
    // Inside the frame on top, left and bottom, leftMargin_ wide.
    return {fw, fw, leftMargin_, height() - 2 * fw};
}

void TRxPopupMenu::paintEvent(QPaintEvent* e) {
    QMenu::paintEvent(e);
    // Painted over the finished menu; skipped without margin or handler.
    if (leftMargin_ <= 0 || !OnDrawMargin)
        return;
    QPainter p(this);
    OnDrawMargin(p, MarginRect());
}
