/*
 * Searches CurDirectory for files or folders, and with SubFiles its sub-folders as well, filling
 * files_, which Files() returns. ScanFiles and ScanDirectories clear the list, check the start
 * folder, recurse through dosyalariTara or klasorleriTara, and sort when asked. Each regular file
 * passes through the name pattern, the attribute bits, then size, date and content, in that order,
 * so a file is read only after the cheaper checks pass. Every filter is a public field read during
 * the scan, so it must be set before the scan starts.
 */
#include "data/MvFindFile.h"

#include "platform/text/Cp1254.h"
#include "platform/text/Turkish.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace {

// Times of directory entries are compared to the second.
QDateTime saniyeye(const QDateTime& t) {
    // Drops the milliseconds: 10:00:05.700 becomes 10:00:05, so a bound and a file time within the
    // same second compare equal.
    QDateTime s = t;
    s.setTime(QTime(t.time().hour(), t.time().minute(), t.time().second()));
    return s;
}

} // namespace

TMvFindFile::TMvFindFile(QObject* Owner) : QObject(Owner) {}

int TMvFindFile::Nitelikler(const QString& Yol) {
    const QFileInfo fi(Yol);
    int n = 0;
    if (fi.isDir())
        n |= foDirectory;
    // A leading "." counts as hidden, for example ".bashrc"; a folder named so gets both
    // foDirectory and foHidden.
    if (fi.fileName().startsWith('.'))
        n |= foHidden;
    // The owner's write bit plays the read-only flag: a flag of the file,
    // the same whoever asks.
    if (!fi.permission(QFileDevice::WriteOwner))
        n |= foReadOnly;
    return n;
}

bool TMvFindFile::AdUyar(const QString& Ad, const QString& Desen) {
    // "*.*" must be caught here, because as a pattern it would need a dot and "README" would fail.
    if (Desen.isEmpty() || Desen == QLatin1String("*") || Desen == QLatin1String("*.*"))
        return true;
    QString rx;
    rx.reserve(Desen.size() * 2 + 4);
    // Each "*" becomes any run, each "?" exactly one character, and everything else is escaped:
    // "a?.txt" matches "ab.txt" but not "abc.txt".
    for (QChar c : Desen) {
        if (c == '*')
            rx += QLatin1String(".*");
        else if (c == '?')
            rx += '.';
        else
            rx += QRegularExpression::escape(QString(c));
    }
    const QRegularExpression re(QRegularExpression::anchoredPattern(rx),
                                QRegularExpression::CaseInsensitiveOption |
                                    QRegularExpression::DotMatchesEverythingOption);
    return re.match(Ad).hasMatch();
}

bool TMvFindFile::boyutUyar(qint64 Bayt) const {
    if (FileSize == 0)
        return true;
    // The fraction is kept, so with fsEqual and FileSize 2 only a 2048-byte file matches, while
    // 2100 bytes is 2.05 KB.
    const double kb = double(Bayt) / 1024.0;
    switch (FileState) {
    case TFileSt::fsMax:
        return kb >= FileSize;
    case TFileSt::fsMin:
        return kb <= FileSize;
    case TFileSt::fsEqual:
        return kb == FileSize;
    }
    return true;
}

bool TMvFindFile::tarihUyar(const QDateTime& Tarih) const {
    if (!FileDate.isValid())
        return true;
    const QDateTime d = saniyeye(Tarih), sinir = saniyeye(FileDate);
    switch (FileState) {
    case TFileSt::fsMax:
        return d >= sinir;
    case TFileSt::fsMin:
        return d <= sinir;
    case TFileSt::fsEqual:
        return d == sinir;
    }
    return true;
}

bool TMvFindFile::icerikUyar(const QString& Yol) const {
    if (FileContents.isEmpty())
        return true;
    QFile f(Yol);
    // A file that cannot be opened fails the filter and is left out.
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QString aranan = text::turkishLower(FileContents);
    static const QRegularExpression satirSonu(QStringLiteral("\r\n|\n|\r"));
    // The bytes are decoded as CP1254 and split at any line ending, so the searched text has to
    // lie within a single line.
    const QStringList satirlar = text::fromCp1254(f.readAll()).split(satirSonu);
    return std::any_of(satirlar.begin(), satirlar.end(),
                       [&](const QString& s) { return text::turkishLower(s).contains(aranan); });
}

void TMvFindFile::dosyalariTara(const QString& Klasor, bool SadeceAd) {
    // Runs once per folder, so the event loop keeps running during a deep scan.
    QCoreApplication::processEvents();
    const QDir dir(Klasor);
    // Regular files only: a pipe or a device would block the content
    // filter.
    const QFileInfoList girisler = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& fi : girisler) {
        if (!fi.isFile() || !AdUyar(fi.fileName(), FileName))
            continue;
        // Every attribute bit the entry has must be among the chosen options: with FileOptions
        // foReadOnly (1), a hidden read-only file (3) leaves 3 & ~1 = 2 and is dropped, while a
        // plain file (0) always passes.
        if ((Nitelikler(fi.filePath()) & ~FileOptions) != 0)
            continue;
        if (!boyutUyar(fi.size()) || !tarihUyar(fi.lastModified()) || !icerikUyar(fi.filePath()))
            continue;
        files_ << (SadeceAd ? fi.fileName() : fi.absoluteFilePath());
    }
    if (!SubFiles)
        return;
    // A linked folder is not followed: a link back up would never end.
    for (const QFileInfo& fi : dir.entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name))
        if (!fi.fileName().startsWith('.') && !fi.isSymLink())
            dosyalariTara(fi.absoluteFilePath(), SadeceAd);
}

void TMvFindFile::klasorleriTara(const QString& Klasor, bool SadeceAd) {
    QCoreApplication::processEvents();
    const QDir dir(Klasor);
    for (const QFileInfo& fi : dir.entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name)) {
        // Folders whose names begin with "." are never listed or entered, even though the listing
        // includes hidden entries.
        if (fi.fileName().startsWith('.'))
            continue;
        files_ << (SadeceAd ? fi.fileName() : fi.absoluteFilePath());
        if (SubFiles && !fi.isSymLink())
            klasorleriTara(fi.absoluteFilePath(), SadeceAd);
    }
}

void TMvFindFile::sirala() {
    // The stable sort keeps equal names in scan order; with bare names, entries from different
    // folders are mixed together.
    std::stable_sort(files_.begin(), files_.end(),
                     [](const QString& a, const QString& b) { return text::compareTurkishCI(a, b) < 0; });
}

void TMvFindFile::ScanFiles(bool SadeceAd, bool Sirala) {
    // The list is cleared first, so when CurDirectory is not a folder, Files() comes back empty.
    files_.clear();
    if (!QFileInfo(CurDirectory).isDir())
        return;
    dosyalariTara(CurDirectory, SadeceAd);
    if (Sirala)
        sirala();
}

void TMvFindFile::ScanDirectories(bool SadeceAd, bool Sirala) {
    files_.clear();
    if (!QFileInfo(CurDirectory).isDir())
        return;
    klasorleriTara(CurDirectory, SadeceAd);
    if (Sirala)
        sirala();
}
