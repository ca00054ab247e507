#pragma once
// Small helpers of the control tests: running posted events, acting on a
// modal window once its loop runs, and sending keys and mouse events.
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace bilesentest {

inline void pump() {
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// Runs `f` on the modal window once its loop runs.
inline void atModal(std::function<void(QWidget*)> f) {
    QTimer::singleShot(0, [f] {
        QWidget* w = QApplication::activeModalWidget();
        if (w)
            f(w);
    });
}

// Closes the open pop-up menu once its loop runs.
inline void closePopupSoon() {
    QTimer::singleShot(0, [] {
        if (QWidget* p = QApplication::activePopupWidget())
            p->close();
    });
}

inline bool key(QWidget* w, int k, const QString& text = QString(), Qt::KeyboardModifiers mods = Qt::NoModifier,
                QEvent::Type type = QEvent::KeyPress, bool autoRepeat = false) {
    QKeyEvent e(type, k, mods, text, autoRepeat);
    QApplication::sendEvent(w, &e);
    return e.isAccepted();
}

inline void keyClick(QWidget* w, int k, const QString& text = QString(), Qt::KeyboardModifiers mods = Qt::NoModifier) {
    key(w, k, text, mods, QEvent::KeyPress);
    key(w, k, text, mods, QEvent::KeyRelease);
}

// Types the text one character at a time.
inline void type(QWidget* w, const QString& text) {
    for (QChar c : text) {
        int k = c.toUpper().unicode();
        if (c == u' ')
            k = Qt::Key_Space;
        keyClick(w, k, QString(c));
    }
}

inline void mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// A move with the left button held.
inline void mouseDrag(QWidget* w, QPoint at) {
    QMouseEvent e(QEvent::MouseMove, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::LeftButton,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

inline void mouseClick(QWidget* w, QPoint at = QPoint(-1, -1)) {
    if (at == QPoint(-1, -1))
        at = w->rect().center();
    mouse(w, QEvent::MouseButtonPress, at);
    mouse(w, QEvent::MouseButtonRelease, at);
}

} // namespace bilesentest
