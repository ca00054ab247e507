#pragma once
// Start with the desktop session: an XDG autostart entry, a desktop-entry
// file in $XDG_CONFIG_HOME/autostart/ (~/.config/autostart/ when the
// variable is unset or not absolute) that the session starts at log-in.
#include <QString>
#include <QStringList>

namespace sys {

class XdgAutostart {
public:
    // The folder of the entries, ending with "/".
    static QString folder();

    // The entry's file for the name `ad`: the name with every character
    // outside letters, digits, "-", "_" and "." turned into "-", plus
    // ".desktop" ("Mordaven VANDREL" -> "Mordaven-VANDREL.desktop").
    static QString entryPath(const QString& ad);

    // Writes (or replaces) the entry `ad` that runs `command` (the program
    // first, then its arguments, each kept one argument). The folder is
    // created when missing. False, without a word, when it cannot be
    // written.
    static bool write(const QString& ad, const QStringList& command);

    // Deletes the entry `ad`; true when none is left.
    static bool remove(const QString& ad);

    // The value of the Exec key for `command`: every word in double quotes
    // with the characters the desktop-entry format reserves escaped.
    static QString execValue(const QStringList& command);
};

} // namespace sys
