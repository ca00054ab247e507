#pragma once
// The texts of an Excel 97-2003 file that hold a NUL character. libfreexl
// hands a cell's text over as a C string, so such a text reaches the
// reader cut at its first NUL; these are read here from the file itself
// (the "Workbook" stream of the compound file, its shared texts and its
// text cells), so that the reader can hand them over whole and the program
// can say what they hold.
//
// Only BIFF8 files are looked at; a file this reading does not understand
// (damaged, another version) gives nothing, and the reader goes on with
// what libfreexl gives. Every read is bounds-checked; no more memory is
// taken than the stream and the few texts found need.
#include <cstdint>
#include <map>
#include <string>
#include <tuple>

namespace nulmetin {

struct Metin {
    std::string utf8;          // at most kMaxCellText characters of it
    std::uint64_t uzunluk = 0; // its whole length, in characters
};

// (sheet, row, column), all from 0; the sheets in the order of their
// worksheets in the file.
using Hucre = std::tuple<unsigned int, unsigned int, unsigned int>;

std::map<Hucre, Metin> oku(const char* yol, std::size_t enFazlaKarakter);

} // namespace nulmetin
