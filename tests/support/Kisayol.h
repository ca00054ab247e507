#pragma once
// The key of a window: the QShortcut among the window's children that the
// key sequence starts; none when the window has no such key.
#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

namespace testsupport {

inline QShortcut* kisayolu(QWidget& Form, const QKeySequence& Tus) {
    for (QShortcut* s : Form.findChildren<QShortcut*>())
        if (s->key() == Tus)
            return s;
    return nullptr;
}

} // namespace testsupport
