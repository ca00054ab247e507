#pragma once
// What the ".xls" reader program (XlsOkuyucu, beside the program) writes on
// its standard output: a stream of frames, all numbers little-endian. The
// program reads an Excel 97-2003 file in a process of its own, so a file
// that leads the reading library astray ends that process, never the
// program that asked for the rows.
//
//   magic       "VXLS" 0x01
//   sheet       'S' u32 length, name (UTF-8)
//   cell        'C' u32 row (from 0), u16 column (from 0), u8 kind,
//               u32 length, value (kind Int: i64; Double: IEEE double;
//               the others: UTF-8 text)
//   end         'E'                           (the whole file was read)
//   refused     'R' u8 reason                 (nothing follows)
//
// Plain C++ with no library beyond the standard one: the reader program
// includes it too.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace sheet::xlscerceve {

inline constexpr char kMagic[5] = {'V', 'X', 'L', 'S', 0x01};

enum Frame : char { Sheet = 'S', Cell = 'C', End = 'E', Refused = 'R' };

enum Kind : std::uint8_t { Int = 1, Double = 2, Text = 3, Date = 4, DateTime = 5, Time = 6 };

enum Reason : std::uint8_t { Unreadable = 1, Encrypted = 2, OutOfMemory = 3 };

// Excel 97-2003 keeps at most this many rows and columns in a sheet.
inline constexpr std::uint32_t kMaxRows = 65536;
inline constexpr std::uint32_t kMaxColumns = 256;
// No sheet name or cell text of the format is longer than this; a longer
// one is a broken stream.
inline constexpr std::uint32_t kMaxText = 1u << 20;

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
