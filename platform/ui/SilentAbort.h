#pragma once
// The silent abort and the guard that runs event handlers.
//
// A handler that refuses or cancels a step shows its own message and then
// ends through ui::Abort(): the SilentAbort travels up to the place where the
// event was dispatched (runGuarded) and is dropped there without a word.
// Every other exception goes to the application-wide exception handler.
#include <exception>
#include <functional>

namespace ui {

class SilentAbort : public std::exception {
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

[[noreturn]] void Abort();

using ExceptionHandler = std::function<void(const std::exception&)>;

// Installs the application-wide handler (an empty function removes it) and
// returns the one installed before. Without a handler an error is written
// to the Qt warning log.
ExceptionHandler setExceptionHandler(ExceptionHandler handler);

// Runs `handler`; a SilentAbort ends it quietly, any other exception goes to
// the exception handler. Returns true when the handler ran to its end.
// Nothing escapes: use it wherever an event, timer or action is dispatched.
bool runGuarded(const std::function<void()>& handler);

} // namespace ui
