#pragma once
// File and folder search below one folder, with filters on attributes,
// size, date and content. The backup windows list database files and
// backup files with it.
//
// Attributes on Linux: a folder has foDirectory, a name beginning with "."
// foHidden, an entry whose owner may not write it foReadOnly; nothing has the
// system, volume or archive bits. A file is kept only when each of its
// attribute bits is among the chosen options.
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

enum TFileOpt : int {
    foReadOnly = 1,
    foHidden = 2,
    foSysFile = 4,
    foVolumeID = 8,
    foDirectory = 16,
    foArchive = 32,
    foAnyFile = 63,
};
// A set of TFileOpt: the sum of the chosen values.
using TFileOpts = int;

// Kind of the size and date bounds. fsMax keeps files of at least FileSize
// KB (dated on or after FileDate), fsMin files of at most FileSize KB
// (dated on or before FileDate), fsEqual exactly.
enum class TFileSt { fsMax, fsMin, fsEqual };

class TMvFindFile : public QObject {
    Q_OBJECT

public:
    explicit TMvFindFile(QObject* Owner = nullptr);

    QString CurDirectory = QStringLiteral("/");
    // Name pattern ("*" and "?"; letter case ignored; "*.*" is every name).
    QString FileName = QStringLiteral("*.*");
    TFileOpts FileOptions = foAnyFile;
    // Size bound in KB; 0: no size filter.
    int FileSize = 0;
    // Text a file must contain on one of its lines (letter case ignored);
    // empty: no content filter.
    QString FileContents;
    TFileSt FileState = TFileSt::fsMax;
    // Date bound; invalid: no date filter.
    QDateTime FileDate;
    // Search the sub-folders too (never one whose name begins with ".").
    bool SubFiles = false;
    QString About() const { return QStringLiteral("s1.04"); }

    // The result of the last scan: full paths, or bare names.
    const QStringList& Files() const { return files_; }

    // Files of CurDirectory (and, with SubFiles, of its sub-folders, after
    // the folder's own files) that pass every filter.
    void ScanFiles(bool SadeceAd, bool Sirala);
    // The sub-folders of CurDirectory, each followed by its own sub-folders
    // when SubFiles.
    void ScanDirectories(bool SadeceAd, bool Sirala);

    // The attribute bits of an entry (see above).
    static int Nitelikler(const QString& Yol);
    // Whether a name matches a pattern of FileName's kind.
    static bool AdUyar(const QString& Ad, const QString& Desen);

private:
    void dosyalariTara(const QString& Klasor, bool SadeceAd);
    void klasorleriTara(const QString& Klasor, bool SadeceAd);
    bool boyutUyar(qint64 Bayt) const;
    bool tarihUyar(const QDateTime& Tarih) const;
    bool icerikUyar(const QString& Yol) const;
    void sirala();

    QStringList files_;
};
