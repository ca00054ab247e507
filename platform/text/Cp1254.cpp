/*
 * Converts between QString and a single-byte code page: bytes below 0x80 keep their code point,
 * and the 128 higher bytes go through one table. Encoding looks characters up in a reverse map
 * built once from that table. toCp1254 writes '?' for any character the map lacks, and
 * firstUnencodable, fitsCp1254 and cp1254Refusal report the first such character.
 */
#include "platform/text/Cp1254.h"

#include <array>
#include <unordered_map>

namespace text {
namespace {

// Characters of the bytes 0x80..0xFF.
constexpr std::array<char16_t, 128> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x008E, 0x008F, // 88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x009E, 0x0178, // 98
    0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7, // A0
    0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF, // A8
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7, // B0
    0x00B8, 0x00B9, 0x00BA, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF, // B8
    0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7, // C0
    0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF, // C8
    0x011E, 0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x00D7, // D0
    0x00D8, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x0130, 0x015E, 0x00DF, // D8
    0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7, // E0
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF, // E8
    0x011F, 0x00F1, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x00F7, // F0
    0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x0131, 0x015F, 0x00FF, // F8
};

const std::unordered_map<char16_t, char>& reverseTable() {
    // Filled once, on first use, by the immediately invoked lambda, and shared by all later calls.
    static const auto table = [] {
        std::unordered_map<char16_t, char> m;
        for (int i = 0; i < 128; ++i)
            m.emplace(kHigh[i], static_cast<char>(0x80 + i));
        return m;
    }();
    return table;
}

bool encodeOne(QChar c, char& out) {
    const char16_t u = c.unicode();
    // Below 0x80 the unit is its own byte; anything else needs a reverse-table entry.
    if (u < 0x80) {
        out = static_cast<char>(u);
        return true;
    }
    const auto& rev = reverseTable();
    auto it = rev.find(u);
    if (it == rev.end())
        return false;
    out = it->second;
    return true;
}

} // namespace

QString fromCp1254(const char* data, int size) {
    QString s;
    // One byte gives one UTF-16 unit, so the string is sized once and filled in place.
    s.resize(size);
    QChar* out = s.data();
    for (int i = 0; i < size; ++i) {
        const unsigned char b = static_cast<unsigned char>(data[i]);
        out[i] = b < 0x80 ? QChar(b) : QChar(kHigh[b - 0x80]);
    }
    return s;
}

QString fromCp1254(const QByteArray& bytes) {
    return fromCp1254(bytes.constData(), static_cast<int>(bytes.size()));
}

QByteArray toCp1254(const QString& s, bool* ok) {
    QByteArray out;
    out.resize(s.size());
    bool all = true;
    for (qsizetype i = 0; i < s.size(); ++i) {
        char b;
        if (!encodeOne(s[i], b)) {
            b = '?';
            all = false;
        }
        out[i] = b;
    }
    if (ok)
        *ok = all;
    return out;
}

bool fitsCp1254(const QString& s) {
    // A null QChar means nothing failed, so an empty string fits.
    return firstUnencodable(s).isNull();
}

QChar firstUnencodable(const QString& s) {
    char b;
    for (QChar c : s)
        if (!encodeOne(c, b))
            return c;
    return QChar();
}

QString cp1254Refusal(const QString& s) {
    char b;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (encodeOne(s[i], b))
            continue;
        // a character beyond the first plane is named whole, not by half
        const qsizetype n = s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate() ? 2 : 1;
        return QStringLiteral("\"%1\" karakteri Türkçe kod sayfasında (1254) bulunmadığı için yazılamaz.")
            .arg(s.mid(i, n));
    }
    // Empty when every character can be encoded.
    return QString();
}

} // namespace text
