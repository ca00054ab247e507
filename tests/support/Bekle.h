#pragma once
// Processes events until a condition holds; false when it never did (the
// limit only keeps a broken test from hanging).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <functional>

namespace testsupport {

inline bool bekle(const std::function<bool()>& kosul, int enFazlaMs = 30000) {
    QElapsedTimer t;
    t.start();
    while (!kosul()) {
        if (t.elapsed() > enFazlaMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

} // namespace testsupport
