/*
 * Wraps the shared TMvNotify pop-up component with the agent's own size, colours and click
 * behaviour. Notify lets the component build its pop-up, then finds the windows that did not exist
 * before the call and adjusts each one once. It also installs this object as their event filter.
 * The filter handles left-button releases: one on the pop-up's surface reports its click id, one
 * on its title closes it.
 */
#include "kartovel/KartovelNotify.h"

#include "components/NotifyU.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace kartovel {

namespace {

// Draws a 20 × 20 grey circle with an X on a transparent background; it replaces the picture of
// each new pop-up's Image1.
QPixmap kapatResmi() {
    QPixmap p(20, 20);
    p.fill(Qt::transparent);
    QPainter c(&p);
    c.setRenderHint(QPainter::Antialiasing);
    c.setPen(QPen(QColor(64, 64, 64), 2));
    c.drawEllipse(QRectF(1.5, 1.5, 17, 17));
    c.drawLine(6, 6, 14, 14);
    c.drawLine(14, 6, 6, 14);
    return p;
}

// Walks up the parent chain, so an event on the form or on any of its children leads to the pop-up
// that owns it; returns null when no ancestor is a TNotifyForm.
TNotifyForm* formu(QObject* o) {
    for (; o; o = o->parent())
        if (auto* f = qobject_cast<TNotifyForm*>(o))
            return f;
    return nullptr;
}

} // namespace

TKartovelNotify::TKartovelNotify(QObject* Ust) : QObject(Ust) {
    notify_.NotifyWidth = 150;
    notify_.NotifyHeight = 150;
    notify_.StartColor = TMvNotify::RenkNumarasi(16777192);
    notify_.EndColor = QColor(0, 255, 255);
    notify_.MaxNotify = -1;
}

void TKartovelNotify::Notify(const QString& Title, const QString& Text, const QString& ClickID, int Duration,
                             const QColor& Start, const QColor& End, bool ShowOptions, const QString& Sound) {
    // The windows are listed before the call so that only the pop-ups created by this call are
    // restyled and get the filter; windows already on screen are left as they are.
    const QList<TNotifyForm*> once = notify_.Pencereler();
    notify_.Notify(Title, Text, ClickID, Duration, Start, End, ShowOptions, Sound);
    for (TNotifyForm* f : notify_.Pencereler())
        if (!once.contains(f))
            uyarla(f);
}

void TKartovelNotify::uyarla(TNotifyForm* F) {
    F->Image1->setPixmap(kapatResmi());
    // With NotifyWidth 150 the picture sits at x 120, so it spans 120–140 and leaves 10 pixels to
    // the right edge.
    F->Image1->setGeometry(notify_.NotifyWidth - 30, 6, 20, 20);
    // The title starts at x 7 and ends 15 pixels before the picture: 120 − 15 = 105 wide, ending
    // at 112. qMax keeps the width at 0 if a narrower NotifyWidth would make it negative.
    F->LabelBaslik->setGeometry(7, 4, qMax(0, F->Image1->x() - 15), 23);
    QFont f = QApplication::font("QMenu");
    f.setBold(true);
    F->LabelBaslik->setFont(f);
    F->LabelNotify->setFont(f);
    F->installEventFilter(this);
    F->LabelBaslik->installEventFilter(this);
}

bool TKartovelNotify::eventFilter(QObject* Nesne, QEvent* Olay) {
    // Only left-button releases are handled; presses, moves and other buttons go on to the normal
    // handling.
    if (Olay->type() != QEvent::MouseButtonRelease || static_cast<QMouseEvent*>(Olay)->button() != Qt::LeftButton)
        return QObject::eventFilter(Nesne, Olay);
    TNotifyForm* f = formu(Nesne);
    if (!f)
        return QObject::eventFilter(Nesne, Olay);
    if (Nesne == f) {
        // The pop-up's own surface acts as its text: the click id is
        // reported and the pop-up closes.
        f->LabelNotifyClick();
        return true;
    }
    if (Nesne == f->LabelBaslik) {
        f->close();
        return true;
    }
    return QObject::eventFilter(Nesne, Olay);
}

} // namespace kartovel
