#pragma once
// What the screens on further monitors (the customer screen, the capacity
// screen) share: a black window and its bold coloured labels.
#include <QColor>
#include <QSize>
#include <QString>

class QLabel;
class QWidget;

// Names the window, makes it delete itself when closed, paints it black,
// sizes it and centres it on the primary screen (the main window moves it
// to its monitor afterwards).
void EkranPenceresiHazirla(QWidget* Pencere, const QString& Ad, const QSize& Boyut);

// A bold label of Punto points in Renk; Aile names the font family (empty:
// the label's own font).
QLabel* EkranYazisi(QWidget* Ust, const QString& Ad, const QString& Metin, int Punto, const QColor& Renk,
                    const QString& Aile = QString());
