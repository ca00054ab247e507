#pragma once
// Private window messages of the program. A message is a custom event type
// (QEvent::User + its number) posted to the window that handles it;
// TMesajOlayi carries the two message parameters where a message has them.
#include "data/GenelForm.h"   // WM_FORMHAZIR, posted by the form creator

#include <QEvent>
#include <QtGlobal>

constexpr QEvent::Type MesajOlayTipi(int mesajNo) {
    return static_cast<QEvent::Type>(QEvent::User + mesajNo);
}

static_assert(WM_FORMHAZIR == MesajOlayTipi(0x1400));
inline constexpr QEvent::Type WM_ACILIS = MesajOlayTipi(0x1410);
inline constexpr QEvent::Type WM_PTSGIRIS = MesajOlayTipi(0x1411);
inline constexpr QEvent::Type WM_PTSCIKIS = MesajOlayTipi(0x1412);
inline constexpr QEvent::Type WM_BILDIRIMKOMUTU = MesajOlayTipi(0x1413);

class TMesajOlayi : public QEvent {
public:
    explicit TMesajOlayi(QEvent::Type tip, qintptr wParam = 0, qintptr lParam = 0)
        : QEvent(tip), WParam(wParam), LParam(lParam) {}

    const qintptr WParam;
    const qintptr LParam;
};
