#pragma once
// Code page 1254 (Windows Turkish): the one text encoding at every boundary
// of the program (files, database, serial lines, datagrams, print spool).
#include <QByteArray>
#include <QString>

namespace text {

// Bytes in code page 1254 to text. Every byte maps to one character; the
// five bytes the code page leaves undefined map to the C1 control with the
// same number, so any byte string survives a round trip unchanged.
QString fromCp1254(const QByteArray& bytes);
QString fromCp1254(const char* data, int size);

// Text to code page 1254. Characters the code page cannot hold become '?'.
// When `ok` is given it is set to false if any character was replaced.
QByteArray toCp1254(const QString& s, bool* ok = nullptr);

// True when every character of `s` has a code page 1254 byte.
bool fitsCp1254(const QString& s);

// The first character of `s` that code page 1254 cannot hold, or a null
// QChar when there is none (for the message shown to a user who typed it).
QChar firstUnencodable(const QString& s);

// The message shown to a user who typed or pasted `s` when code page 1254
// cannot hold one of its characters (naming the first such character);
// empty when all of `s` fits.
QString cp1254Refusal(const QString& s);

} // namespace text
