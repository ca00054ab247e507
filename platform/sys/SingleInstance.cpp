/*
 * Holds an exclusive, non-blocking flock on a per-name lock file. The open descriptor fd_ is both
 * the lock and the state, so tryLock returns early once the lock is held. release, which the
 * destructor also runs, unlocks and closes the descriptor.
 */
#include "platform/sys/SingleInstance.h"

#include "platform/sys/IoError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace sys {

namespace {

QString lockFolderAndName(const QString& name) {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // The runtime folder is taken only when it is set, is a folder and is writable; otherwise uid
    // 1000 would give /tmp/<name>-1000.lock.
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir() && QFileInfo(runtime).isWritable())
        return QDir(runtime).filePath(name + QStringLiteral(".lock"));
    // /tmp is shared by all users: one file per user.
    return QStringLiteral("/tmp/%1-%2.lock").arg(name).arg(::getuid());
}

} // namespace

SingleInstance::SingleInstance(const QString& name) : path_(lockFolderAndName(name)) {}

SingleInstance::~SingleInstance() {
    release();
}

bool SingleInstance::tryLock() {
    if (fd_ >= 0)
        return true;
    // Close-on-exec: a program started from here must not inherit the lock.
    const QByteArray file = QFile::encodeName(path_);
    int fd = ::open(file.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        throw IoError(QStringLiteral("I/O error: cannot open lock file %1: %2")
                          .arg(path_, QString::fromLocal8Bit(std::strerror(errno))));
    int rc;
    do {
        // Retried only while a signal interrupts the call.
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const int err = errno;
        ::close(fd);
        // EWOULDBLOCK means another descriptor holds the lock; errno was saved before close could
        // change it.
        if (err == EWOULDBLOCK)
            return false;
        throw IoError(QStringLiteral("I/O error: cannot lock %1: %2")
                          .arg(path_, QString::fromLocal8Bit(std::strerror(err))));
    }
    fd_ = fd;
    return true;
}

void SingleInstance::release() {
    if (fd_ < 0)
        return;
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
}

} // namespace sys
