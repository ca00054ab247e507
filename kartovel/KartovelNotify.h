#pragma once
// The agent's build of the notification pop-ups: TMvNotify with the agent's
// size and colours (150 x 150, from RGB 232,255,255 to aqua) and pop-ups
// that differ in a few points: a 20 x 20 close picture at NotifyWidth - 30,
// 6 from the top; the labels in the menu font; a left-button release
// anywhere on the pop-up, its title or its text closes it, and a click on
// the pop-up's own surface counts as a click on its text. It offers no
// CloseNotify and no ClearNotify.
#include "components/MvNotify.h"

#include <QObject>

namespace kartovel {

class TKartovelNotify : public QObject {
    Q_OBJECT

public:
    explicit TKartovelNotify(QObject* Ust = nullptr);

    void Notify(const QString& Title, const QString& Text, const QString& ClickID, int Duration,
                const QColor& Start = QColor(), const QColor& End = QColor(), bool ShowOptions = false,
                const QString& Sound = QString());

    TMvNotify& Bilesen() { return notify_; }

protected:
    bool eventFilter(QObject* Nesne, QEvent* Olay) override;

private:
    void uyarla(TNotifyForm* F);

    TMvNotify notify_;
};

} // namespace kartovel
