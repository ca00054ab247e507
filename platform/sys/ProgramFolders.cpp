/*
 * Builds folder paths under one base: the folder an environment variable names, or else the
 * executable's folder, created on each call. Each path part below the base is matched in any
 * letter case, exact spelling first. subDir creates any missing parts and returns a path ending
 * with a slash, while file lookups return the path as spelled on disk, or empty when nothing
 * matches.
 */
#include "platform/sys/ProgramFolders.h"

#include <sys/stat.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include "platform/sys/IoError.h"

namespace sys {

namespace {

QString withSlash(QString p) {
    if (!p.endsWith('/'))
        p += '/';
    return p;
}

QString executableDir() {
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // Without an application object the executable path comes from /proc/self/exe, and
    // section('/', 0, -2) drops its last part, the file name.
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section('/', 0, -2);
}

// The entry of `dir` called `part`, exact spelling first.
QString findEntry(const QString& dir, const QString& part) {
    QDir d(dir);
    if (d.exists(part))
        return d.filePath(part);
    // Reached only when the exact name is absent: the first case-insensitive match in name order
    // wins, hidden and system entries included.
    const QStringList entries =
        d.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDir::Name);
    for (const QString& e : entries)
        if (e.compare(part, Qt::CaseInsensitive) == 0)
            return d.filePath(e);
    return {};
}

QStringList partsOf(const QString& name) {
    // Empty parts are dropped, so "/Data//Ini/" gives the two parts Data and Ini.
    return name.split('/', Qt::SkipEmptyParts);
}

} // namespace

QString ProgramFolders::programDir() {
    const QString home = qEnvironmentVariable("VANDREL_HOME");
    QString dir = home.isEmpty() ? executableDir() : QDir(home).absolutePath();
    QDir().mkpath(dir);
    return withSlash(QDir::cleanPath(dir));
}

QString ProgramFolders::subDir(const QString& relative) {
    QString path = QDir::cleanPath(programDir());
    for (const QString& part : partsOf(relative)) {
        QString found = findEntry(path, part);
        // A match that is a file, not a folder, is passed over, and the part is used as spelled so
        // that mkpath below can create it.
        if (found.isEmpty() || !QFileInfo(found).isDir())
            found = QDir(path).filePath(part);
        path = found;
    }
    if (!QDir().mkpath(path))
        throw IoError(QStringLiteral("I/O error: cannot create folder ") + path);
    return withSlash(path);
}

QString ProgramFolders::dataDir() { return subDir(QStringLiteral("Data")); }
QString ProgramFolders::iniDir() { return subDir(QStringLiteral("Data/Ini")); }
QString ProgramFolders::tempDir() {
    const QString dir = subDir(QStringLiteral("TEMP"));
    // Plate photographs, report work files and mail attachments: the
    // program user's alone.
    const QByteArray ad = QFile::encodeName(dir);
    struct stat st {};
    // Any group or other bit makes the folder owner-only: masking with 07700 keeps the owner and
    // special bits, so 0755 becomes 0700.
    if (::stat(ad.constData(), &st) == 0 && (st.st_mode & 077) != 0)
        ::chmod(ad.constData(), st.st_mode & 07700);
    return dir;
}
QString ProgramFolders::timelogDir() { return subDir(QStringLiteral("timelog")); }
QString ProgramFolders::smsDir() { return subDir(QStringLiteral("SMS")); }
QString ProgramFolders::defDizaynDir() { return subDir(QStringLiteral("DefDizayn")); }

QString ProgramFolders::findFileCaseInsensitive(const QString& dir, const QString& name) {
    const QStringList parts = partsOf(name);
    if (parts.isEmpty())
        return {};
    QString path = QDir::cleanPath(dir);
    for (const QString& part : parts) {
        path = findEntry(path, part);
        if (path.isEmpty())
            return {};
    }
    return path;
}

QString ProgramFolders::resolve(const QString& dir, const QString& name) {
    const QString found = findFileCaseInsensitive(dir, name);
    if (!found.isEmpty())
        return found;
    return QDir(QDir::cleanPath(dir)).filePath(name);
}

} // namespace sys
