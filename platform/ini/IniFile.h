#pragma once
// Ini files as the Windows profile functions (GetPrivateProfileString /
// WritePrivateProfileString, behind Delphi's TIniFile) read and write them:
// "[Section]" lines, "Key=Value" lines, code page 1254 bytes, CR LF line
// ends for every line this class adds.
//
// The file's own text is kept line by line: sections, keys, comments, blank
// lines and any other line stay where they are and as they are, with their
// own line ends (CR LF, LF or CR, and a last line without one), so a file
// read and written back unchanged keeps its bytes.
//
// Look-up of section and key names ignores letter case. Values are read with
// the blanks around them removed, and a pair of matching quotes ('...' or
// "...") around the whole value removed, as Windows reads them. A key
// written again keeps its line; a new key goes after the last non-blank line
// of its section; a new section goes at the end of the file as
// "[Section]" CR LF "Key=Value" CR LF.
//
// Windows writes every change through to the file at once; so does this
// class while autoSave is on (the default). With autoSave off, changes stay
// in memory until save(). While there are no unsaved changes the object
// follows the file on disk: a change made by another IniFile object or
// another program is read again before the next read or write.
//
// Saving writes a temporary file beside the target and renames it over the
// target, so a failed save leaves the previous file whole.
//
// Text that code page 1254 cannot hold is written as '?'. A line break
// (CR or LF) inside a section name, key or value would split the line and
// corrupt the file; each one is written as a space instead.
#include <QString>
#include <QStringList>

#include <stdexcept>
#include <vector>

namespace ini {

// A write that could not reach the file; its message reads "Unable to
// write to <file>".
class IniFileError : public std::runtime_error {
public:
    IniFileError(const QString& fileName, const QString& reason);
    const QString& fileName() const { return fileName_; }
    const QString& reason() const { return reason_; }

private:
    QString fileName_;
    QString reason_;
};

class IniFile {
public:
    // Loads the file; a missing or unreadable file reads as empty.
    explicit IniFile(const QString& path);

    const QString& fileName() const { return path_; }

    // The value of the key (trimmed, outer quotes removed), or `def` when
    // the section or the key is not in the file. A key that is there with an
    // empty value gives an empty text.
    QString readString(const QString& section, const QString& key, const QString& def = QString());
    // The text after the key's '=' exactly as it stands on its line, with no
    // blanks or quotes removed, or `def` when the key is missing. For values
    // that must come back byte for byte.
    QString readRawString(const QString& section, const QString& key, const QString& def = QString());
    // The value as a whole number as Delphi reads it: optional sign, decimal
    // digits or hexadecimal after "$" or "0x"; anything else, or a number
    // outside 32 bits, gives `def`.
    int readInteger(const QString& section, const QString& key, int def);
    // readInteger with def as 1 or 0, then anything but 0 is true.
    bool readBool(const QString& section, const QString& key, bool def);

    // Each write saves the file at once while autoSave is on and throws
    // IniFileError when that save fails (the change stays in memory).
    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, int value);
    // Writes "1" or "0".
    void writeBool(const QString& section, const QString& key, bool value);

    // Section names in file order.
    QStringList sections();
    // Key names of the section in file order (lines without '=' and comment
    // lines starting with ';' are no keys).
    QStringList keys(const QString& section);
    // True when the section holds at least one key: a bare "[Section]" line
    // counts as missing, as the profile functions find no keys to list.
    bool sectionExists(const QString& section);
    bool valueExists(const QString& section, const QString& key);

    // Removes every section of that name with all its lines.
    void eraseSection(const QString& section);
    // Removes the key's lines from the section.
    void deleteKey(const QString& section, const QString& key);

    // Writes the whole file (also when nothing changed). False, with the
    // previous file left as it was, when the file cannot be written; also
    // false when the file exists but could not be read, so that its
    // unread contents are never overwritten.
    bool save();
    // Why the last save failed.
    const QString& errorString() const { return error_; }

    void setAutoSave(bool on) { autoSave_ = on; }
    bool autoSave() const { return autoSave_; }

    // True while changes wait for save().
    bool isModified() const { return modified_; }

private:
    enum class Kind { Other, Section, Key };
    struct Line {
        QString text;  // without the line end
        QString eol;   // "\r\n", "\n", "\r" or "" (last line of a file without one)
        Kind kind = Kind::Other;
        QString name;      // section or key name
        qsizetype valuePos = 0;  // key lines: index just after the '='
    };
    struct Stamp {
        bool exists = false;
        unsigned long long dev = 0, ino = 0;
        long long size = 0, mtimeNs = 0;
        bool operator==(const Stamp&) const = default;
    };
    struct Range {
        qsizetype header = -1;  // index of the "[...]" line, -1 when none
        qsizetype end = 0;      // one past the section's last line
    };

    static void classify(Line& line);
    static Stamp stampOf(const QString& path);
    void load();
    void refresh();
    Range findSection(const QString& section) const;
    qsizetype findKey(const Range& r, const QString& key) const;
    void insertLine(qsizetype at, const QString& text);
    void changed();

    QString path_;
    std::vector<Line> lines_;
    Stamp stamp_;
    bool readFailed_ = false;
    bool modified_ = false;
    bool autoSave_ = true;
    QString error_;
};

} // namespace ini
