/*
 * Decides which spreadsheet kind a path holds, either by its extension or by its first bytes, and
 * implements the in-memory sheet. A sheet is a sparse map from row to column to text, with a
 * running cell count, notes on texts that were cut and styles per cell. Sheet keeps the rule that
 * no empty text is stored, and cellCount, lastRow and lastColumn all rely on it. The file also
 * turns numbers and 1900-system date serials into cell texts and parses cell names such as "B3".
 */
#include "platform/sheet/Spreadsheet.h"

#include "platform/text/FormatFloat.h"
#include "platform/text/Turkish.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <optional>
#include <tuple>

namespace sheet {

Error::Error(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}

namespace {

std::optional<FileKind> byExtension(const QString& path) {
    // The suffix is lower-cased, so "DATA.XLSX" matches as well.
    const QString ext = QFileInfo(path).suffix().toLower();
    if (ext == QLatin1String("xls"))
        return FileKind::Xls;
    if (ext == QLatin1String("xlsx") || ext == QLatin1String("xlsm"))
        return FileKind::Xlsx;
    if (ext == QLatin1String("ods"))
        return FileKind::Ods;
    return std::nullopt;
}

// Nothing when the bytes are none of the kinds; Error when the file cannot
// be opened.
std::optional<FileKind> byContent(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw Error(path + QStringLiteral(" dosyası açılamadı."));
    // Eighty bytes are enough for both the signature and the first zip entry's name.
    const QByteArray head = f.read(80);
    if (head.startsWith(QByteArray::fromHex("D0CF11E0A1B11AE1")))
        return FileKind::Xls;
    // The file name in a zip local header starts at byte 30, and "mimetype" is 8 characters long.
    if (head.startsWith("PK\x03\x04")) {
        // an OpenDocument file begins with its uncompressed "mimetype" entry
        return head.mid(30, 8) == "mimetype" ? FileKind::Ods : FileKind::Xlsx;
    }
    return std::nullopt;
}

QString notASpreadsheet(const QString& path) { return path + QStringLiteral(" bir hesap tablosu dosyası değil."); }

} // namespace

FileKind kindOf(const QString& path) {
    // A known extension decides at once without opening the file, so a missing file with such a
    // name raises no Error here.
    if (const auto k = byExtension(path))
        return *k;
    if (const auto k = byContent(path))
        return *k;
    throw Error(notASpreadsheet(path));
}

FileKind contentKindOf(const QString& path) {
    // The bytes come first; this call raises Error when the file cannot be opened, even if its
    // extension is known.
    if (const auto k = byContent(path))
        return *k;
    if (const auto k = byExtension(path))
        return *k;
    throw Error(notASpreadsheet(path));
}

bool CellStyle::operator<(const CellStyle& o) const {
    // Compares the fields in this order, one after another; an absent colour sorts before any
    // present one.
    auto key = [](const CellStyle& s) {
        return std::tie(s.numberFormat, s.fontSize, s.fontName, s.fontColor, s.backColor, s.align, s.bold, s.italic,
                        s.underline);
    };
    return key(*this) < key(o);
}

// Equality is derived from operator<, so it agrees with the ordering used by any map keyed on
// styles.
bool CellStyle::operator==(const CellStyle& o) const { return !(*this < o) && !(o < *this); }

QString Sheet::text(int row, int column) const {
    const auto r = rows_.find(row);
    if (r == rows_.end())
        return QString();
    const auto c = r->second.find(column);
    return c == r->second.end() ? QString() : c->second;
}

qint64 Sheet::fullLength(int row, int column) const {
    const auto f = fullLengths_.find({row, column});
    // A cell with no note of a cut text reports its current length.
    return f != fullLengths_.end() ? f->second : text(row, column).size();
}

void Sheet::setFullLength(int row, int column, qint64 length) {
    // Only a length greater than the stored text is recorded, so cells that were not cut have no
    // entry.
    if (length > text(row, column).size())
        fullLengths_[{row, column}] = length;
}

void Sheet::setText(int row, int column, const QString& text) {
    if (row < 1 || column < 1 || row > kMaxRows || column > kMaxColumns)
        throw Error(QStringLiteral("Geçersiz hücre: satır %1, sütun %2 (bir sayfada en çok %3 satır, %4 sütun "
                                   "olabilir).")
                        .arg(row)
                        .arg(column)
                        .arg(QLocale(QLocale::Turkish, QLocale::Turkey).toString(kMaxRows))
                        .arg(QLocale(QLocale::Turkish, QLocale::Turkey).toString(kMaxColumns)));
    // A new text makes any earlier note of a cut obsolete.
    fullLengths_.erase({row, column});
    // An empty text removes the cell, and removes its row once the row is empty, so rows_ never
    // holds empty texts or empty rows.
    if (text.isEmpty()) {
        const auto r = rows_.find(row);
        if (r != rows_.end() && r->second.erase(column) > 0) {
            --cells_;
            if (r->second.empty())
                rows_.erase(r);
        }
        return;
    }
    auto& r = rows_[row];
    // The count grows only when a new column was inserted; replacing an existing text leaves it
    // unchanged.
    if (r.insert_or_assign(column, text).second)
        ++cells_;
}

int Sheet::lastRow() const { return rows_.empty() ? 0 : rows_.rbegin()->first; }

int Sheet::nextRow(int row) const {
    // lower_bound gives the first row numbered row or higher.
    const auto r = rows_.lower_bound(row);
    return r == rows_.end() ? 0 : r->first;
}

int Sheet::lastColumn() const {
    int last = 0;
    for (const auto& [row, cells] : rows_)
        last = std::max(last, cells.rbegin()->first);
    return last;
}

// operator[] creates a default style the first time a cell is asked for.
CellStyle& Sheet::style(int row, int column) { return styles_[{row, column}]; }

const CellStyle* Sheet::findStyle(int row, int column) const {
    const auto it = styles_.find({row, column});
    return it == styles_.end() ? nullptr : &it->second;
}

QString numberText(double value) { return text::floatToStr(value); }

QString serialDateText(double serial, bool timeOnly) {
    if (!std::isfinite(serial) || serial < 0 || serial > 2958466)   // beyond 9999-12-31
        return numberText(serial);
    qint64 days = static_cast<qint64>(std::floor(serial));
    // Rounding can reach a full day: 1.9999999 rounds to 86400 s and becomes day 2 at 00:00:00.
    qint64 seconds = std::llround((serial - static_cast<double>(days)) * 86400.0);
    if (seconds >= 86400) {
        ++days;
        seconds -= 86400;
    }
    const QTime time = QTime(0, 0).addSecs(static_cast<int>(seconds));
    // Day 0 with a time of day gives only the time; day 0 at midnight gives the date 31.12.1899.
    if (timeOnly || (days == 0 && seconds > 0))
        return text::formatTime(time);
    // the 1900 system counts a 29 February 1900 that never was: day 60
    const QDate base = days < 60 ? QDate(1899, 12, 31) : QDate(1899, 12, 30);
    // Serial 1 is 1 January 1900, serials 59 and 60 both give 28 February 1900, and 61 gives 1
    // March; 45000.5 gives a date with 12:00:00.
    const QDate date = base.addDays(days);
    return seconds == 0 ? text::formatDate(date) : text::formatDateTime(QDateTime(date, time));
}

std::optional<std::pair<int, int>> cellName(const QString& name) {
    int i = 0, column = 0;
    // Letters count as base 26 from A=1: "b3" becomes "B3", which gives column 2 and row 3.
    const QString s = name.trimmed().toUpper();
    while (i < s.size() && s[i] >= u'A' && s[i] <= u'Z') {
        column = column * 26 + (s[i].unicode() - u'A' + 1);
        // Anything beyond column 16384, such as "XFE", names no cell.
        if (column > 16384)
            return std::nullopt;
        ++i;
    }
    if (i == 0 || i == s.size())
        return std::nullopt;
    bool ok = false;
    const int row = s.mid(i).toInt(&ok);
    // The digit check rejects a row that starts with a sign or a blank, even where toInt alone
    // would accept it.
    if (!ok || row < 1 || !s[i].isDigit())
        return std::nullopt;
    return std::make_pair(row, column);
}

} // namespace sheet
