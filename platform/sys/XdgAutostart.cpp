/*
 * Writes and removes desktop-entry files in the user's autostart folder. A command becomes its
 * Exec value in two layers: each word is quoted under the Exec rules, then the joined line is
 * escaped again as a key string. write builds the whole entry in memory and hands it to QSaveFile,
 * which replaces an old entry only on commit.
 */
#include "platform/sys/XdgAutostart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace sys {

namespace {

// A value of a desktop-entry key is a string in which a backslash starts
// an escape: "\\" stands for one backslash, "\n", "\t", "\r" for the
// control characters.
QString stringEscaped(const QString& value) {
    QString out;
    out.reserve(value.size() + 8);
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '\\': out += QLatin1String("\\\\"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\t': out += QLatin1String("\\t"); break;
        case '\r': out += QLatin1String("\\r"); break;
        default: out += c;
        }
    }
    return out;
}

// One word of Exec in double quotes: inside them '"', '`', '$' and '\' are
// preceded by a backslash; '%' starts a field code, so a literal one is
// doubled.
QString quotedWord(const QString& word) {
    QString out = QStringLiteral("\"");
    for (const QChar c : word) {
        switch (c.unicode()) {
        case '"':
        case '`':
        case '$':
        // The two layers traced: the word a$b\c becomes "a\$b\\c" here, and stringEscaped then
        // doubles each backslash, so the file holds "a\\$b\\\\c".
        case '\\': out += QLatin1Char('\\'); out += c; break;
        // A literal percent sign is doubled, so 50% becomes 50%%.
        case '%': out += QLatin1String("%%"); break;
        default: out += c;
        }
    }
    out += QLatin1Char('"');
    return out;
}

} // namespace

QString XdgAutostart::folder() {
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative value is ignored, the same as an unset one.
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    return base + QStringLiteral("autostart/");
}

QString XdgAutostart::entryPath(const QString& ad) {
    QString name;
    for (const QChar c : ad) {
        // Only ASCII letters and digits count, so a space or Ğ becomes '-', and names that differ
        // only in such characters share one file.
        const bool plain = (c.unicode() < 128 && c.isLetterOrNumber()) || c == QLatin1Char('-') ||
                           c == QLatin1Char('_') || c == QLatin1Char('.');
        name += plain ? c : QLatin1Char('-');
    }
    return folder() + name + QStringLiteral(".desktop");
}

QString XdgAutostart::execValue(const QStringList& command) {
    QStringList words;
    for (const QString& w : command)
        words << quotedWord(w);
    return stringEscaped(words.join(QLatin1Char(' ')));
}

bool XdgAutostart::write(const QString& ad, const QStringList& command) {
    // An empty command or an empty program name writes nothing.
    if (command.isEmpty() || command.first().isEmpty())
        return false;
    if (!QDir().mkpath(folder()))
        return false;
    QString text;
    text += QStringLiteral("[Desktop Entry]\n");
    text += QStringLiteral("Type=Application\n");
    text += QStringLiteral("Name=") + stringEscaped(ad) + QLatin1Char('\n');
    text += QStringLiteral("Exec=") + execValue(command) + QLatin1Char('\n');
    text += QStringLiteral("Terminal=false\n");
    text += QStringLiteral("X-GNOME-Autostart-enabled=true\n");
    QSaveFile f(entryPath(ad));
    if (!f.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = text.toUtf8();
    // A short write cancels, leaving any old entry as it was; otherwise commit decides the result.
    if (f.write(bytes) != bytes.size()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

bool XdgAutostart::remove(const QString& ad) {
    const QString path = entryPath(ad);
    // A dangling symlink reports that it does not exist, yet it is still deleted, which the
    // isSymLink test allows.
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return true;
    return QFile::remove(path);
}

} // namespace sys
