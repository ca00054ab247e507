/*
 * The caption constructor delegates to the first for the hand cursor; enter and leave events
 * toggle the font's bold flag, then pass the event on.
 */
#include "components/MvBitBtn.h"

TMvBitBtn::TMvBitBtn(QWidget* parent) : QPushButton(parent) {
    setCursor(Qt::PointingHandCursor);
}

TMvBitBtn::TMvBitBtn(const QString& caption, QWidget* parent) : TMvBitBtn(parent) {
    setText(caption);
}

void TMvBitBtn::enterEvent(QEnterEvent* e) {
    QFont f = font();
    f.setBold(true);
    setFont(f);
    QPushButton::enterEvent(e);
}

void TMvBitBtn::leaveEvent(QEvent* e) {
    QFont f = font();
    f.setBold(false);
    setFont(f);
    QPushButton::leaveEvent(e);
}
