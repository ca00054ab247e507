#pragma once
// What the reader programs (XlsOkuyucu for ".xls", TabloOkuyucu for
// ".xlsx" and ".ods", beside the program) write on their standard output:
// a stream of frames, all numbers little-endian. A spreadsheet file is read
// in a process of its own, under limits, so a file that leads a reader
// astray or asks for gigabytes ends that process, never the program that
// asked for the rows; the program takes the frames in as they come.
//
//   magic       "VXLS" 0x01
//   sheet       'S' u32 length, name (UTF-8)
//   cell        'C' u32 row (from 0), u16 column (from 0), u8 kind,
//               u32 length, value (kind Int: i64; Double and Serial: IEEE
//               double; the others: UTF-8 text)
//   cut         'L' u64 the whole length, in characters, of the text of
//               the cell just before, which was cut
//   progress    'P' u16 how much of the file was read, per mille
//   end         'E'                           (the whole file was read)
//   refused     'R' u8 reason [u32 length, detail (UTF-8)]
//                                             (nothing else follows)
//
// A text frame never holds more than kMaxCellText characters: a longer
// text is cut by the reader as it reads it, before it takes any memory.
//
// Plain C++ with no library beyond the standard one: the reader programs
// include it too.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace sheet::xlscerceve {

inline constexpr char kMagic[5] = {'V', 'X', 'L', 'S', 0x01};

enum Frame : char { Sheet = 'S', Cell = 'C', End = 'E', Refused = 'R', Progress = 'P', Cut = 'L' };

// Date: "yyyy-mm-dd"; DateTime: "yyyy-mm-dd hh:mm:ss"; Time: "hh:mm:ss";
// Serial: a date serial of the 1900 date system.
enum Kind : std::uint8_t { Int = 1, Double = 2, Text = 3, Date = 4, DateTime = 5, Time = 6, Serial = 7 };

// Why a file was refused; the detail names the part of the file, the cell
// or the row and column ("row column") it was refused at.
enum Reason : std::uint8_t {
    Unreadable = 1,       // detail: the part that is broken, or nothing
    Encrypted = 2,
    OutOfMemory = 3,
    TooManyCells = 4,     // more than kMaxCells texts
    TooMuchText = 5,      // more than kMaxAllText characters of text
    TooDeep = 6,          // detail: the part nesting its elements deeper than kMaxDepth
    OutOfRange = 7,       // detail: "row column" of a cell beyond the sheet
    BadCellName = 8,      // detail: the cell name
    MissingPart = 9,      // detail: the part
    PartTooBig = 10,      // detail: the part
    NoSharedText = 11,    // detail: the index that names no shared text
};

// Excel 97-2003 keeps at most this many rows and columns in a sheet.
inline constexpr std::uint32_t kMaxRows = 65536;
inline constexpr std::uint32_t kMaxColumns = 256;
// Characters a cell's text keeps: more than any column of the database
// holds, so nothing the program stores is lost by the cut.
inline constexpr std::uint32_t kMaxCellText = 1000;
// Bytes of a text frame (a sheet name or a cut cell text in UTF-8); a
// longer one is a broken stream.
inline constexpr std::uint32_t kMaxText = 4 * kMaxCellText;
inline constexpr std::uint32_t kMaxDetail = 256;
// The texts a workbook may hand over: cells, and characters of all of
// them together; and how deep the elements of a part may nest.
inline constexpr std::int64_t kMaxCells = 2000000;
inline constexpr std::int64_t kMaxAllText = std::int64_t(64) << 20;
inline constexpr int kMaxDepth = 100;

inline void putU16(std::string& out, std::uint16_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}

inline void putU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

inline void putU64(std::string& out, std::uint64_t v) {
    for (int i = 0; i < 8; ++i)
        out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// The bytes of the first `chars` characters of UTF-8 text.
inline std::size_t utf8Prefix(const char* s, std::size_t n, std::size_t chars) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            if (seen == chars)
                return i;
            ++seen;
        }
    }
    return n;
}

// Characters of UTF-8 text.
inline std::size_t utf8Length(const char* s, std::size_t n) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < n; ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80)
            ++chars;
    return chars;
}

// A text frame's length and bytes, cut to kMaxCellText characters.
inline void putText(std::string& out, const char* s, std::size_t n) {
    const std::size_t cut = utf8Prefix(s, n, kMaxCellText);
    putU32(out, static_cast<std::uint32_t>(cut));
    out.append(s, cut);
}

// After a cell frame: the whole length of its text when it was cut.
inline void putCut(std::string& out, std::uint64_t chars) {
    if (chars <= kMaxCellText)
        return;
    out += static_cast<char>(Cut);
    putU64(out, chars);
}

// Reads the frames' numbers from a buffer without ever stepping past it:
// every read says whether the bytes were there.
class Reader {
public:
    Reader(const char* data, std::size_t size) : p_(data), end_(data + size) {}

    std::size_t left() const { return static_cast<std::size_t>(end_ - p_); }

    bool bytes(std::size_t n, const char** out) {
        if (left() < n)
            return false;
        *out = p_;
        p_ += n;
        return true;
    }
    bool u8(std::uint8_t& v) {
        const char* b = nullptr;
        if (!bytes(1, &b))
            return false;
        v = static_cast<std::uint8_t>(b[0]);
        return true;
    }
    bool u16(std::uint16_t& v) {
        const char* b = nullptr;
        if (!bytes(2, &b))
            return false;
        v = static_cast<std::uint16_t>(static_cast<std::uint8_t>(b[0]) | (static_cast<std::uint8_t>(b[1]) << 8));
        return true;
    }
    bool u32(std::uint32_t& v) {
        const char* b = nullptr;
        if (!bytes(4, &b))
            return false;
        v = 0;
        for (int i = 3; i >= 0; --i)
            v = (v << 8) | static_cast<std::uint8_t>(b[i]);
        return true;
    }
    bool u64(std::uint64_t& v) {
        const char* b = nullptr;
        if (!bytes(8, &b))
            return false;
        v = 0;
        for (int i = 7; i >= 0; --i)
            v = (v << 8) | static_cast<std::uint8_t>(b[i]);
        return true;
    }

private:
    const char* p_;
    const char* end_;
};

} // namespace sheet::xlscerceve
