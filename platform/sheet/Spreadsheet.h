#pragma once
// Spreadsheet files read and written by the program itself: no spreadsheet
// program is driven. A workbook is a list of sheets of cell texts (with the
// looks a writer may give a cell). A file is read as the kind its first
// bytes show, whatever its name; it is written in the kind its extension
// names.
//
// Reading: ".xlsx" (Office Open XML) and ".ods" (OpenDocument) through
// the reader program TabloOkuyucu (libzip and expat), ".xls" (Excel
// 97-2003) through the reader program XlsOkuyucu (libfreexl). Every cell
// becomes the text the program works with: texts as
// they stand, numbers with a decimal comma and no thousands separator (at
// most 15 significant digits, whole numbers without decimals, so a phone
// number stays "5321234567"), dates "dd.MM.yyyy" (with " hh:mm:ss" when the
// value holds a time of day), times "hh:mm:ss", truth values "DOĞRU" and
// "YANLIŞ", error values as their code ("#N/A"). Formulas give their stored
// result. The looks of cells are not read.
//
// A file is always read apart: the reader program runs as a child process
// with limits on memory and time (XlsCerceve.h), so whatever a damaged or
// hostile file does ends there and becomes an Error here, and it hands
// over its cells as they are read. A file never makes the program take
// memory beyond what its cells need: a cell's text is cut to
// kMaxCellText characters while it is read (more than any column of the
// database holds), only cells holding a text are kept, a cell beyond the
// rows and columns its format allows is refused, and so is a workbook of
// more than kMaxCells texts or of more than kMaxAllText characters of text
// in all (a few bytes that repeat one cell over a whole sheet), or with
// elements nested deeper than kMaxDepth.
//
// Writing: ".xlsx" through libxlsxwriter, ".ods" through libzip; ".xls"
// cannot be written. The file is written beside the target under a
// temporary name and renamed over it only when complete, so a failed write
// leaves the old file as it was.
#include "platform/sheet/XlsCerceve.h"

#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace sheet {

// A file that cannot be read or written; the message is for the user.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message);
    const QString& message() const { return message_; }

private:
    QString message_;
};

enum class FileKind { Xls, Xlsx, Ods };

// The rows and columns of a sheet of ".xlsx" and ".ods" (".xls": 65,536 and
// 256), and the texts a workbook read from a file may hold.
inline constexpr int kMaxRows = 1048576;
inline constexpr int kMaxColumns = 16384;
inline constexpr qint64 kMaxCells = xlscerceve::kMaxCells;
inline constexpr int kMaxCellText = static_cast<int>(xlscerceve::kMaxCellText);
inline constexpr qint64 kMaxAllText = xlscerceve::kMaxAllText;
inline constexpr int kMaxDepth = xlscerceve::kMaxDepth;

// By extension (any letter case); otherwise by the file's first bytes (an
// OLE2 compound file is ".xls", a zip holding "mimetype" is ".ods", any
// other zip ".xlsx"). A file that is none of these, or missing without a
// known extension, raises Error. The kind a file is written in.
FileKind kindOf(const QString& path);
// The kind a file is read as: by its first bytes whatever its name says
// (an ".xlsx" named ".xls" is read as ".xlsx"); by its extension only when
// the bytes are none of the three kinds (its reader then says why it
// cannot read it). Error as kindOf.
FileKind contentKindOf(const QString& path);

enum class HAlign { General, Left, Center, Right };

// How a cell looks. Colours are 0xRRGGBB; a missing one keeps the default.
struct CellStyle {
    QString numberFormat;   // Excel's format code ("@", "0.00", ...), empty: General
    double fontSize = 0;    // points; 0: the default
    QString fontName;
    std::optional<unsigned> fontColor;
    std::optional<unsigned> backColor;
    HAlign align = HAlign::General;
    bool bold = false;
    bool italic = false;
    bool underline = false;

    bool operator<(const CellStyle& o) const;
    bool operator==(const CellStyle& o) const;
};

// A rectangle of cells, 1-based and inclusive.
struct Range {
    int firstRow = 1, firstColumn = 1, lastRow = 1, lastColumn = 1;
};

class Sheet {
public:
    explicit Sheet(QString name = {}) : name_(std::move(name)) {}

    const QString& name() const { return name_; }

    // Rows and columns from 1; a cell never written or read is empty. A
    // cell beyond kMaxRows or kMaxColumns raises Error.
    QString text(int row, int column) const;
    void setText(int row, int column, const QString& text);
    // The cells holding a text.
    qint64 cellCount() const { return cells_; }
    // How many characters a cell's text had in its file: more than the
    // text when the reader cut it (see kMaxCellText), else its length.
    qint64 fullLength(int row, int column) const;
    // Says that the text of the cell was cut from one of `length`
    // characters; a later setText of the cell forgets it.
    void setFullLength(int row, int column, qint64 length);

    // The last row and column holding a non-empty text; 0 for an empty sheet.
    int lastRow() const;
    int lastColumn() const;
    // The first row from `row` on that holds a text; 0 when none does.
    int nextRow(int row) const;

    CellStyle& style(int row, int column);   // made on first use
    const CellStyle* findStyle(int row, int column) const;
    const std::map<std::pair<int, int>, CellStyle>& styles() const { return styles_; }

    void merge(const Range& r) { merges_.push_back(r); }
    const std::vector<Range>& merges() const { return merges_; }

    // Sizes in screen pixels (".xlsx": a column of 7.5 pixels per
    // character, a row of 4/3 pixels per point; ".ods": 141 pixels are
    // 4 cm); a column marked to fit takes the width of
    // its longest text when written.
    std::map<int, double> columnWidths;
    std::map<int, double> rowHeights;
    std::vector<int> fittedColumns;

private:
    QString name_;
    std::map<int, std::map<int, QString>> rows_;   // row -> column -> text, no empty texts
    qint64 cells_ = 0;
    std::map<std::pair<int, int>, qint64> fullLengths_;   // of the texts that were cut
    std::map<std::pair<int, int>, CellStyle> styles_;
    std::vector<Range> merges_;
};

struct Workbook {
    std::vector<Sheet> sheets;
};

// What a caller is told while a file is read: how far the reader has come,
// per mille of the file (-1 before it says), about ten times a second and
// on the caller's thread, which may serve its own events meanwhile. False
// stops the read.
using Watch = std::function<bool(int permille)>;

// Raises Error for a file that cannot be read (the message names the file
// and, for a refused cell, its row and column, for a broken part the part);
// a lack of memory while reading, and a read stopped by `watch`, are such
// an Error too.
Workbook read(const QString& path, const Watch& watch = {});

// The folder of the reader programs XlsOkuyucu and TabloOkuyucu: the
// executable's own folder unless set. A reader is only ever run by its full
// path there.
QString xlsReaderFolder();
void setXlsReaderFolder(const QString& folder);
// The workbook that the frames of the ".xls" reader program hold; Error
// (naming `path`) when they are broken, cut short, beyond the format's
// limits, or say that the file could not be read.
Workbook xlsFromFrames(const QByteArray& frames, const QString& path);
// Raises Error for ".xls", for a workbook without sheets and for a file
// that cannot be written.
void write(const Workbook& book, const QString& path);

// The text of a number cell (see above).
QString numberText(double value);
// The text of a date serial of the 1900 date system (day 1 is 1 January 1900).
QString serialDateText(double serial, bool timeOnly = false);

// "B3" -> row 3, column 2; nothing for a text that names no cell.
std::optional<std::pair<int, int>> cellName(const QString& name);

} // namespace sheet
