/*
 * Drops a SilentAbort quietly and hands any other exception to one application-wide handler.
 * runGuarded catches every throw; report passes it to the handler in a function-local static slot,
 * or logs it when none is set. Anything the handler throws is caught in turn, so nothing leaves
 * runGuarded.
 */
#include "platform/ui/SilentAbort.h"

#include <QDebug>
#include <QString>
#include <stdexcept>

namespace ui {

namespace {

ExceptionHandler& handlerSlot() {
    static ExceptionHandler h;
    return h;
}

void report(const std::exception& e) {
    // A copy, so the handler may replace itself while it runs.
    ExceptionHandler h = handlerSlot();
    if (!h) {
        qWarning().noquote() << "Unhandled error:" << QString::fromUtf8(e.what());
        return;
    }
    // The handler shows boxes and may itself fail or abort; nothing of that
    // may leave the event dispatch.
    try {
        h(e);
    } catch (const SilentAbort&) {
    } catch (const std::exception& inner) {
        qWarning().noquote() << "Error in the exception handler:" << QString::fromUtf8(inner.what())
                             << "while handling:" << QString::fromUtf8(e.what());
    } catch (...) {
        qWarning().noquote() << "Unknown error in the exception handler while handling:"
                             << QString::fromUtf8(e.what());
    }
}

} // namespace

void Abort() {
    throw SilentAbort();
}

ExceptionHandler setExceptionHandler(ExceptionHandler handler) {
    ExceptionHandler previous = std::move(handlerSlot());
    handlerSlot() = std::move(handler);
    return previous;
}

bool runGuarded(const std::function<void()>& handler) {
    try {
        handler();
        return true;
    } catch (const SilentAbort&) {
    } catch (const std::exception& e) {
        report(e);
    } catch (...) {
        // Wrapped so that the handler always receives a std::exception.
        report(std::runtime_error("Unknown error"));
    }
    return false;
}

} // namespace ui
