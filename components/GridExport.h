#pragma once
// Exports of a data grid: the rows of its dataset, limited to the visible
// columns in column order, as tab-separated text for a spreadsheet program
// or as an HTML table, opened in an outside program afterwards.
//
// Text file: the title captions joined by tabs, then one line per record
// with the cells' display texts joined by tabs; in a cell every line break
// (CR LF, CR or LF) and every tab becomes one blank, so that a record stays
// one line of the same columns, and double quotes are removed. The file is
// <base>N.txt with the first N = 1, 2, ... whose file can be written and is
// not open in the spreadsheet program (its lock file ".~lock.<name>#"
// beside it); after 1000 numbers the export gives up with an error.
//
// HTML file: <base>.html, overwritten.
//
// Both are written in code page 1254, lines ending in CR LF; with the
// grid's Azerice on, as UTF-16 little-endian with a byte-order mark after
// the Azerbaijani letter substitution of each line.
#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>

class TMVRXDBGrid;

namespace gridexport {

// An export that could not write its file (or start its program).
class ExportError : public std::runtime_error {
public:
    explicit ExportError(const QString& message);
    const QString& message() const { return message_; }

private:
    QString message_;
};

// Starts the outside program that shows an exported file: the program and
// its arguments, never through a shell. Tests install a recorder. Returns
// the one installed before; an empty function restores the default.
using Opener = std::function<void(const QString& program, const QStringList& arguments)>;
Opener setOpener(Opener opener);

// How many file numbers the text export tries.
constexpr int kMaxFileNumber = 1000;

// One cell of the text file.
QString textCell(const QString& text);
// A caption or cell text for HTML: &, < and > as references, then each
// blank as "&nbsp".
QString htmlText(const QString& text);

// Mode 1: the text file, opened with the desktop's opener (the spreadsheet
// program); mode 3: the text file, opened with "scalc" from the calc folder
// ("-o" and the file). Any other mode asks for spreadsheet automation,
// which this system does not have: an ExportError, as on a machine without
// the spreadsheet program. Returns the file written; nothing without an
// open dataset.
QString ExceleAktar(TMVRXDBGrid& grid, const QString& basePath, quint16 mode, const QString& calcFolder);
QString HTMLyeAktar(TMVRXDBGrid& grid, const QString& basePath);

} // namespace gridexport
