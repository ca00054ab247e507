#include "platform/sys/WholeFile.h"

#include <QSaveFile>

namespace sys {

bool writeWholeFile(const QString& path, const QByteArray& bytes, QString* error) {
    QSaveFile f(path);
    auto fail = [&] {
        if (error)
            *error = f.errorString();
        return false;
    };
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail();
    // The program's files are its user's alone: the new file is made
    // owner-only, also where it replaces one that others could read.
    if (!f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        fail();
        f.cancelWriting();
        return false;
    }
    // QSaveFile::commit() ignores a failing final flush (a full disk, the
    // size limit): the write and the flush are checked here, so that such a
    // file never takes the old one's place.
    if (f.write(bytes) != bytes.size() || !f.flush()) {
        fail();
        f.cancelWriting();
        return false;
    }
    if (!f.commit())
        return fail();
    return true;
}

bool openOwnerOnly(QFile& file, QIODevice::OpenMode mode) {
    const QFileDevice::Permissions sahip = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (!file.open(mode, sahip))
        return false;
    const QFileDevice::Permissions baskalari = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                               QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                               QFileDevice::WriteOther | QFileDevice::ExeOther;
    if (file.permissions() & baskalari)
        file.setPermissions(file.permissions() & ~baskalari);
    return true;
}

} // namespace sys
