#pragma once
// One running instance per workstation user: a lock on a file named after
// the instance name ("VANDREL") in the user's runtime folder
// ($XDG_RUNTIME_DIR, or /tmp with the user id in the file name). The lock
// is an flock, so the system drops it when the process ends in any way.
#include <QString>

namespace sys {

class SingleInstance {
public:
    explicit SingleInstance(const QString& name = QStringLiteral("VANDREL"));
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when this object now holds the lock (or held it already); false
    // when another holder has it. Throws IoError when the lock file cannot
    // be opened.
    bool tryLock();
    bool isLocked() const { return fd_ >= 0; }
    void release();

    QString lockFilePath() const { return path_; }

private:
    QString path_;
    int fd_ = -1;
};

} // namespace sys
