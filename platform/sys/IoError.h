#pragma once
// A file or folder operation failed (the program's input/output error).
#include <QString>
#include <stdexcept>

namespace sys {

class IoError : public std::runtime_error {
public:
    explicit IoError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

} // namespace sys
