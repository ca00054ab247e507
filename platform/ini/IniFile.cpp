/*
 * Keeps an ini file in memory as a vector of lines, each marked as a section header, a key line or
 * anything else, so an edit changes only the lines it must and every other line is written back as
 * it was read. Each public read or write first calls refresh, which reloads from disk when no
 * unsaved change is pending and either the last read failed or the file's stat stamp has changed.
 * Look-ups go through findSection, which gives the line range of the first section of that name,
 * and then findKey inside that range. Writes edit lines_ in place and end in changed, which marks
 * the object modified and saves at once under autoSave. save joins each line's text and line end,
 * converts the result to code page 1254 and records the new stamp.
 */
#include "platform/ini/IniFile.h"

#include "platform/sys/WholeFile.h"
#include "platform/text/Cp1254.h"

#include <QFile>

#include <sys/stat.h>

#include <limits>
#include <optional>

namespace ini {
namespace {

const QString kCrLf = QStringLiteral("\r\n");

// The blanks Windows removes around names and values.
bool isBlank(QChar c) {
    const char16_t u = c.unicode();
    return u == u' ' || u == u'\t' || u == u'\v' || u == u'\f';
}

// Removes only the four isBlank characters from both ends, so a CR, LF or other Unicode space
// stays part of the text; an all-blank input gives an empty string.
QString trimBlanks(QStringView s) {
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && isBlank(s[b]))
        ++b;
    while (e > b && isBlank(s[e - 1]))
        --e;
    return s.mid(b, e - b).toString();
}

// Qt's case-insensitive compare, so "Main" and "MAIN" name the same section or key.
bool sameName(const QString& a, const QString& b) {
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

// A line break inside a name or value would split its line.
QString oneLine(const QString& s) {
    QString out = s;
    out.replace(u'\r', u' ');
    out.replace(u'\n', u' ');
    return out;
}

// Delphi's StrToIntDef after TIniFile's "0x" -> "$" step.
std::optional<int> delphiInteger(QString s) {
    // The swap happens only when something follows the "0x": a bare "0x" stays as it is and then
    // fails on the 'x'.
    if (s.size() > 2 && s[0] == u'0' && (s[1] == u'x' || s[1] == u'X'))
        s = u'$' + s.mid(2);
    qsizetype i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) {
        negative = s[i] == u'-';
        ++i;
    }
    bool hex = false;
    // After the sign, a '$' or a bare 'x' also starts hexadecimal, so "-$10" and "x10" are both
    // read as hex.
    if (i < s.size() && (s[i] == u'$' || s[i] == u'x' || s[i] == u'X')) {
        hex = true;
        ++i;
    }
    // A sign or prefix with no digits after it, or an empty text, gives no number.
    if (i >= s.size())
        return std::nullopt;
    unsigned long long v = 0;
    // The decimal limit is one above INT_MAX so that "-2147483648" can pass; hex may use all 32
    // bits.
    const unsigned long long limit = hex ? 0xFFFFFFFFull : 0x80000000ull;
    for (; i < s.size(); ++i) {
        const char16_t u = s[i].unicode();
        unsigned d = 0;
        if (u >= u'0' && u <= u'9')
            d = u - u'0';
        else if (hex && u >= u'a' && u <= u'f')
            d = u - u'a' + 10;
        else if (hex && u >= u'A' && u <= u'F')
            d = u - u'A' + 10;
        else
            return std::nullopt;
        v = v * (hex ? 16 : 10) + d;
        // Checking after every digit keeps v far from overflowing its 64 bits.
        if (v > limit)
            return std::nullopt;
    }
    if (hex) {
        // Hex keeps the 32-bit pattern, so "$FFFFFFFF" gives -1; a minus sign then negates modulo
        // 2^32, so "-$1" also gives -1.
        const auto bits = static_cast<int>(static_cast<unsigned int>(v));
        return negative ? static_cast<int>(0u - static_cast<unsigned int>(bits)) : bits;
    }
    // "2147483648" gives no number, while "-2147483648" reaches INT_MIN on the next line.
    if (!negative && v > static_cast<unsigned long long>(std::numeric_limits<int>::max()))
        return std::nullopt;
    return negative ? static_cast<int>(-static_cast<long long>(v)) : static_cast<int>(v);
}

} // namespace

// The exception text names only the file; the reason from save is kept apart for the caller.
IniFileError::IniFileError(const QString& fileName, const QString& reason)
    : std::runtime_error(QStringLiteral("Unable to write to %1").arg(fileName).toStdString()),
      fileName_(fileName),
      reason_(reason) {}

// The file is read at once: a missing file leaves no lines, and an unreadable one sets
// readFailed_.
IniFile::IniFile(const QString& path) : path_(path) {
    load();
}

// When stat fails, a Stamp with exists false is returned. Device, inode, size and nanosecond mtime
// together let refresh notice a file that was replaced or edited; 12 s 5 ns becomes 12000000005.
IniFile::Stamp IniFile::stampOf(const QString& path) {
    Stamp s;
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return s;
    s.exists = true;
    s.dev = st.st_dev;
    s.ino = st.st_ino;
    s.size = st.st_size;
    s.mtimeNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    return s;
}

// A line such as "  Key = 5" becomes a Key named "Key" with valuePos 7, just past the '='. A line
// with no non-blank character, a comment, a line without '=' or a line whose name is empty stays
// Other.
void IniFile::classify(Line& line) {
    line.kind = Kind::Other;
    line.name.clear();
    line.valuePos = 0;
    const QString& t = line.text;
    qsizetype b = 0;
    while (b < t.size() && isBlank(t[b]))
        ++b;
    if (b >= t.size())
        return;
    if (t[b] == u'[') {
        // The last ']' is used, so "[a]b]" names "a]b". A '[' line with no later ']' falls through
        // and can still be a key.
        const qsizetype close = t.lastIndexOf(u']');
        if (close > b) {
            line.kind = Kind::Section;
            line.name = trimBlanks(QStringView(t).mid(b + 1, close - b - 1));
            return;
        }
    }
    // A ';' marks a comment only as the first non-blank character; later in a line it is part of
    // the value.
    if (t[b] == u';')
        return;
    const qsizetype eq = t.indexOf(u'=', b);
    if (eq < 0)
        return;
    const QString name = trimBlanks(QStringView(t).mid(b, eq - b));
    if (name.isEmpty())
        return;
    line.kind = Kind::Key;
    line.name = name;
    line.valuePos = eq + 1;
}

void IniFile::load() {
    lines_.clear();
    readFailed_ = false;
    // The stamp is taken before reading, and it is kept even when the read fails, so refresh can
    // try again later.
    stamp_ = stampOf(path_);
    if (!stamp_.exists)
        return;
    QFile f(path_);
    // readFailed_ stops save from overwriting contents it never saw.
    if (!f.open(QIODevice::ReadOnly)) {
        readFailed_ = true;
        return;
    }
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        readFailed_ = true;
        return;
    }
    const QString all = text::fromCp1254(bytes);
    const qsizetype n = all.size();
    qsizetype start = 0;
    // Splitting on CR LF, a lone CR or a lone LF keeps each line end, so "a\r\r\nb" gives
    // "a"+"\r", ""+"\r\n" and "b"+"", and an empty file gives no lines.
    while (start < n) {
        qsizetype i = start;
        while (i < n && all[i] != u'\r' && all[i] != u'\n')
            ++i;
        Line line;
        line.text = all.mid(start, i - start);
        if (i < n) {
            if (all[i] == u'\r' && i + 1 < n && all[i + 1] == u'\n') {
                line.eol = kCrLf;
                i += 2;
            } else {
                line.eol = QString(all[i]);
                ++i;
            }
        }
        classify(line);
        lines_.push_back(std::move(line));
        start = i;
    }
}

void IniFile::refresh() {
    // While there are unsaved changes, a reload would throw them away, so the file on disk is
    // ignored until they are saved.
    if (modified_)
        return;
    if (readFailed_ || !(stampOf(path_) == stamp_))
        load();
}

// Only the first section of that name counts. Its range runs up to the next header or the end of
// the file, and lines above the first header belong to no section.
IniFile::Range IniFile::findSection(const QString& section) const {
    Range r;
    const qsizetype n = static_cast<qsizetype>(lines_.size());
    for (qsizetype i = 0; i < n; ++i) {
        if (lines_[i].kind == Kind::Section && sameName(lines_[i].name, section)) {
            r.header = i;
            break;
        }
    }
    if (r.header < 0)
        return r;
    r.end = r.header + 1;
    while (r.end < n && lines_[r.end].kind != Kind::Section)
        ++r.end;
    return r;
}

qsizetype IniFile::findKey(const Range& r, const QString& key) const {
    if (r.header < 0)
        return -1;
    for (qsizetype i = r.header + 1; i < r.end; ++i)
        if (lines_[i].kind == Kind::Key && sameName(lines_[i].name, key))
            return i;
    return -1;
}

void IniFile::insertLine(qsizetype at, const QString& lineText) {
    // A last line without a line end gets CR LF here; otherwise the new line's text would be
    // joined onto it.
    if (at > 0 && lines_[at - 1].eol.isEmpty())
        lines_[at - 1].eol = kCrLf;
    Line line;
    line.text = lineText;
    line.eol = kCrLf;
    classify(line);
    lines_.insert(lines_.begin() + at, std::move(line));
}

void IniFile::changed() {
    // The flag is set before the save, so if the save fails the object stays modified and the
    // change is still in memory when the exception leaves.
    modified_ = true;
    if (autoSave_ && !save())
        throw IniFileError(path_, error_);
}

QString IniFile::readString(const QString& section, const QString& key, const QString& def) {
    refresh();
    const qsizetype k = findKey(findSection(section), key);
    if (k < 0)
        return def;
    QString v = trimBlanks(QStringView(lines_[k].text).mid(lines_[k].valuePos));
    // Quotes are removed only as a matching pair around the whole trimmed value: "\"ab\"" gives
    // ab, while a lone quote or 'a" stays as it is.
    if (v.size() >= 2 && (v[0] == u'"' || v[0] == u'\'') && v.back() == v[0])
        v = v.mid(1, v.size() - 2);
    return v;
}

QString IniFile::readRawString(const QString& section, const QString& key, const QString& def) {
    refresh();
    const qsizetype k = findKey(findSection(section), key);
    if (k < 0)
        return def;
    return lines_[k].text.mid(lines_[k].valuePos);
}

int IniFile::readInteger(const QString& section, const QString& key, int def) {
    // This reads the trimmed, unquoted text, so " $10 " gives 16; a missing key gives an empty
    // text, which fails to parse and falls back to def.
    return delphiInteger(readString(section, key)).value_or(def);
}

bool IniFile::readBool(const QString& section, const QString& key, bool def) {
    // A value that is not a number, such as "yes", gives def.
    return readInteger(section, key, def ? 1 : 0) != 0;
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value) {
    refresh();
    // The names are cleaned before the look-up, so that the look-up matches the text that will be
    // written.
    const QString s = oneLine(section);
    const QString k = oneLine(key);
    const QString v = oneLine(value);
    const Range r = findSection(s);
    if (r.header < 0) {
        // A missing section and its key are added together at the end of the file.
        const auto end = static_cast<qsizetype>(lines_.size());
        insertLine(end, u'[' + s + u']');
        insertLine(end + 1, k + u'=' + v);
        changed();
        return;
    }
    const qsizetype i = findKey(r, k);
    if (i >= 0) {
        Line& line = lines_[i];
        // Only the text after '=' is replaced, so the key's spelling and the spacing before '='
        // are kept; an identical result changes nothing and saves nothing.
        const QString newText = line.text.left(line.valuePos) + v;
        if (newText == line.text)
            return;
        line.text = newText;
        changed();
        return;
    }
    // A new key goes above the section's trailing blank lines, but never above the line just after
    // the header. For header, "a=1", blank, blank, it goes right after "a=1".
    qsizetype at = r.end;
    while (at > r.header + 1 && trimBlanks(lines_[at - 1].text).isEmpty())
        --at;
    insertLine(at, k + u'=' + v);
    changed();
}

void IniFile::writeInteger(const QString& section, const QString& key, int value) {
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString& section, const QString& key, bool value) {
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

QStringList IniFile::sections() {
    refresh();
    QStringList out;
    for (const Line& line : lines_)
        if (line.kind == Kind::Section)
            out << line.name;
    return out;
}

QStringList IniFile::keys(const QString& section) {
    refresh();
    QStringList out;
    const Range r = findSection(section);
    if (r.header < 0)
        return out;
    for (qsizetype i = r.header + 1; i < r.end; ++i)
        if (lines_[i].kind == Kind::Key)
            out << lines_[i].name;
    return out;
}

bool IniFile::sectionExists(const QString& section) {
    // A section counts as present only when it holds at least one key line.
    return !keys(section).isEmpty();
}

bool IniFile::valueExists(const QString& section, const QString& key) {
    refresh();
    return findKey(findSection(section), key) >= 0;
}

void IniFile::eraseSection(const QString& section) {
    refresh();
    bool any = false;
    // The section is searched for again after each erase because the indices shift; this removes
    // every section of that name.
    for (Range r = findSection(section); r.header >= 0; r = findSection(section)) {
        lines_.erase(lines_.begin() + r.header, lines_.begin() + r.end);
        any = true;
    }
    if (any)
        changed();
}

void IniFile::deleteKey(const QString& section, const QString& key) {
    refresh();
    Range r = findSection(section);
    bool any = false;
    // Shrinking r.end keeps the range in step with the shifted lines. Every copy of the key in the
    // first section of that name is removed.
    for (qsizetype k = findKey(r, key); k >= 0; k = findKey(r, key)) {
        lines_.erase(lines_.begin() + k);
        --r.end;
        any = true;
    }
    if (any)
        changed();
}

bool IniFile::save() {
    // refresh first, so an unmodified object writes the file's current contents and not stale
    // ones.
    refresh();
    if (readFailed_) {
        error_ = QStringLiteral("the existing file could not be read");
        return false;
    }
    QString all;
    for (const Line& line : lines_)
        all += line.text + line.eol;
    const QByteArray bytes = text::toCp1254(all);

    if (!sys::writeWholeFile(path_, bytes, &error_))
        return false;
    modified_ = false;
    // Taking the new stamp keeps the next refresh from treating this object's own write as a
    // foreign change.
    stamp_ = stampOf(path_);
    error_.clear();
    return true;
}

} // namespace ini
