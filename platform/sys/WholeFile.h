#pragma once
// Writing a file as a whole: the bytes go to a temporary file beside it,
// which takes the old file's place only once every byte reached the disk.
// A failed write leaves the previous file as it was. The file is its
// owner's alone (0600), whatever the umask and the old file's mode.
#include <QByteArray>
#include <QFile>
#include <QString>

namespace sys {

// Returns false on failure, with the reason in `error` when given.
bool writeWholeFile(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// Opens `file` with `mode` (appending logs): a new file is made its owner's
// alone (0600) from the start, and an existing one that others could read
// is closed to them. Returns what QFile::open returns.
bool openOwnerOnly(QFile& file, QIODevice::OpenMode mode);

} // namespace sys
