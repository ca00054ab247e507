#pragma once
// Processes events until a condition holds, checking it every `araMs`;
// false when it never did (the limit only keeps a broken test from hanging).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <functional>

namespace testsupport {

inline bool bekle(const std::function<bool()>& kosul, int enFazlaMs = 30000, int araMs = 2) {
    QElapsedTimer t;
    t.start();
    while (!kosul()) {
        if (t.elapsed() > enFazlaMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(static_cast<unsigned long>(araMs));
    }
    return true;
}

} // namespace testsupport
