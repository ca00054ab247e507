#pragma once
// Hostile spreadsheet files made at test time: a few kilobytes on disk
// that unpack to hundreds of megabytes (one huge text, tens of thousands of
// long cells) or nest their elements a million deep. Each part of the zip
// is written as pieces repeated, produced while libzip compresses them, so
// making a file never holds its unpacked text in memory.
#include <QByteArray>
#include <QString>

#include <utility>
#include <vector>

namespace kotutablo {

struct Parca {
    QByteArray metin;
    qint64 kez = 1;
};
using Bolum = std::vector<Parca>;

// A zip of the named parts, compressed.
QString zipYaz(const QString& yol, const std::vector<std::pair<QByteArray, Bolum>>& bolumler);

// An ".xlsx" of one sheet "S": `sayfa` is what <sheetData> holds,
// `paylasilan` the <si> items of the shared texts (none: no such part).
QString xlsx(const QString& yol, const Bolum& sayfa, const Bolum& paylasilan = {});
// An ".ods" of one table "S" holding `tablo`.
QString ods(const QString& yol, const Bolum& tablo);

// The bytes of a text of `karakter` characters: ASCII with "ğş" at
// characters 999 and 1000, where a reader that cuts at 1000 must cut
// between whole characters.
QByteArray uzunMetin(qint64 karakter);

// One shared text of `karakter` characters in A1, then "Veli" in B1 and
// the plate "34 UZN 1" in C1.
QString tekUzunMetin(const QString& yol, qint64 karakter);
// `satir` rows of `sutun` inline texts of `karakter` characters each.
QString uzunHucreler(const QString& yol, int satir, int sutun, qint64 karakter);
// A cell whose inline text nests `derinlik` runs inside one another.
QString derinXlsx(const QString& yol, qint64 derinlik);
// A cell whose paragraph nests `derinlik` spans inside one another.
QString derinOds(const QString& yol, qint64 derinlik);
// One cell whose paragraph holds a text of `karakter` characters.
QString uzunOds(const QString& yol, qint64 karakter);
// An Excel 97-2003 ".xls" (a compound file holding a BIFF8 workbook
// stream) of one sheet "S" whose `satir` x `sutun` cells all show the one
// shared text `metin` (ASCII, at most 8,000 characters).
QString xlsPaylasilan(const QString& yol, const QByteArray& metin, int satir, int sutun);

} // namespace kotutablo
