/*
 * Gives the windows on further monitors a common look. Each is a black, self-deleting window
 * centred on the primary screen, with bold coloured labels that callers place in their own
 * layouts.
 */
#include "lanes/EkranPenceresiU.h"

#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QPalette>
#include <QScreen>
#include <QWidget>

void EkranPenceresiHazirla(QWidget* Pencere, const QString& Ad, const QSize& Boyut) {
    Pencere->setObjectName(Ad);
    Pencere->setAttribute(Qt::WA_DeleteOnClose);
    Pencere->setAutoFillBackground(true);
    QPalette p = Pencere->palette();
    p.setColor(QPalette::Window, Qt::black);
    Pencere->setPalette(p);
    Pencere->resize(Boyut);
    if (QScreen* ekran = QGuiApplication::primaryScreen())
        Pencere->move(ekran->geometry().center() - Pencere->rect().center());
}

QLabel* EkranYazisi(QWidget* Ust, const QString& Ad, const QString& Metin, int Punto, const QColor& Renk,
                    const QString& Aile) {
    auto* l = new QLabel(Metin, Ust);
    l->setObjectName(Ad);
    // QFont(Aile) carries its own default size, which the next line replaces.
    QFont f = Aile.isEmpty() ? l->font() : QFont(Aile);
    f.setPointSize(Punto);
    f.setBold(true);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, Renk);
    l->setPalette(p);
    return l;
}
