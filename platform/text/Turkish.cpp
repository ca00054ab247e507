#include "platform/text/Turkish.h"

#include "platform/text/Cp1254.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QTime>

#include <array>
#include <cmath>

namespace text {
namespace {

constexpr char16_t kCapitalIDot = 0x0130;   // İ
constexpr char16_t kSmallDotless = 0x0131;  // ı

bool inCp1254(QChar c) {
    // ASCII is accepted directly; any other character is tested by asking the code page whether it
    // can hold it.
    return c.unicode() < 0x80 || fitsCp1254(QString(c));
}

// A case mapping that stays inside the code page for code page letters,
// as Windows' ANSI case conversion does.
QChar mapCase(QChar c, QChar mapped) {
    if (mapped == c)
        return c;
    // A code page letter whose mapped form the code page cannot hold stays as it is, so case
    // mapping never turns encodable text into unencodable text. Characters outside the code page
    // map freely.
    if (inCp1254(c) && !inCp1254(mapped))
        return c;
    return mapped;
}

QChar upperOne(QChar c) {
    switch (c.unicode()) {
    case u'i': return QChar(kCapitalIDot);
    case kSmallDotless: return QChar(u'I');
    default: return mapCase(c, c.toUpper());
    }
}

QChar lowerOne(QChar c) {
    switch (c.unicode()) {
    case u'I': return QChar(kSmallDotless);
    case kCapitalIDot: return QChar(u'i');
    default: return mapCase(c, c.toLower());
    }
}

// Primary sort weight of an upper-case character in the Turkish alphabet.
// Signs come first (by code), then digits, then letters; each Turkish
// letter with a mark follows its plain letter, other accented letters share
// the weight of their base letter (the accent only breaks ties).
constexpr int kDigits = 0x10000;
constexpr int kLetters = 0x20000;
constexpr int kOtherLetters = 0x30000;

int letterWeight(char16_t base, bool turkishMark) {
    // Each plain letter takes an even slot and its marked letter the odd slot after it: C is
    // kLetters + 4, Ç is kLetters + 5 and D is kLetters + 6.
    return kLetters + (base - u'A') * 2 + (turkishMark ? 1 : 0);
}

int primaryWeight(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'A' && u <= u'Z')
        return letterWeight(u, false);
    if (u >= u'0' && u <= u'9')
        return kDigits + (u - u'0');
    switch (u) {
    case 0x00C7: return letterWeight(u'C', true);  // Ç
    case 0x011E: return letterWeight(u'G', true);  // Ğ
    case kCapitalIDot: return letterWeight(u'I', true);
    case 0x00D6: return letterWeight(u'O', true);  // Ö
    case 0x015E: return letterWeight(u'S', true);  // Ş
    case 0x00DC: return letterWeight(u'U', true);  // Ü
    default: break;
    }
    // Another letter whose decomposition starts with a Latin letter sorts with that letter, as À
    // does with A. Letters without such a decomposition sort after all Latin letters, by their
    // code.
    if (c.isLetter()) {
        const QString dec = c.decomposition();
        if (!dec.isEmpty()) {
            const char16_t b = dec.at(0).toUpper().unicode();
            if (b >= u'A' && b <= u'Z')
                return letterWeight(b, false);
        }
        return kOtherLetters + u;
    }
    // Signs keep their own code, which is below kDigits for any UTF-16 unit.
    return u;
}

// Digits of |v| rounded to 15 significant figures and the position of the
// decimal point: |v| = 0.d1 d2 ... d15 * 10^point.
struct DecimalDigits {
    QString digits;
    int point = 0;
};

DecimalDigits decimalDigits(double v) {
    const QString e = QString::number(std::fabs(v), 'e', 14);  // d.ddd...e+XX
    const qsizetype ePos = e.indexOf(u'e');
    DecimalDigits d;
    // Trailing zeros are kept, so there are always 15 digits: 1234.5 gives "123450000000000" with
    // point 4.
    d.digits = e.left(1) + e.mid(2, ePos - 2);
    d.point = e.mid(ePos + 1).toInt() + 1;
    return d;
}

// Adds one to a string of decimal digits; returns false on carry out.
bool incrementDigits(QString& s) {
    // Example: "199" becomes "200" and returns true. "99" becomes "00" and returns false, so the
    // caller prepends 1.
    for (qsizetype i = s.size() - 1; i >= 0; --i) {
        if (s[i] != u'9') {
            s[i] = QChar(s[i].unicode() + 1);
            return true;
        }
        s[i] = u'0';
    }
    return false;
}

QString twoDigits(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QChar(u'0'));
}

} // namespace

QString turkishUpper(const QString& s) {
    QString out = s;
    for (QChar& c : out)
        c = upperOne(c);
    return out;
}

QString turkishLower(const QString& s) {
    QString out = s;
    for (QChar& c : out)
        c = lowerOne(c);
    return out;
}

int compareTurkishCI(const QString& a, const QString& b) {
    const QString ua = turkishUpper(a);
    const QString ub = turkishUpper(b);
    const qsizetype n = std::min(ua.size(), ub.size());
    for (qsizetype i = 0; i < n; ++i) {
        const int wa = primaryWeight(ua[i]);
        const int wb = primaryWeight(ub[i]);
        if (wa != wb)
            return wa < wb ? -1 : 1;
    }
    // A prefix sorts first. Only texts equal in weight and length fall through to the code-unit
    // comparison of their upper forms, which breaks ties such as À against A.
    if (ua.size() != ub.size())
        return ua.size() < ub.size() ? -1 : 1;
    const int tie = ua.compare(ub);
    return tie < 0 ? -1 : (tie > 0 ? 1 : 0);
}

bool equalsTurkishCI(const QString& a, const QString& b) {
    // Upper-casing maps each unit to exactly one unit, so a size mismatch already settles
    // inequality.
    return a.size() == b.size() && turkishUpper(a) == turkishUpper(b);
}

QString asciiFold(const QString& s) {
    QString out = s;
    for (QChar& c : out) {
        switch (c.unicode()) {
        case 0x00E7: c = u'c'; break;  // ç
        case 0x00C7: c = u'C'; break;  // Ç
        case 0x011F: c = u'g'; break;  // ğ
        case 0x011E: c = u'G'; break;  // Ğ
        case kSmallDotless: c = u'i'; break;
        case kCapitalIDot: c = u'I'; break;
        case 0x00F6: c = u'o'; break;  // ö
        case 0x00D6: c = u'O'; break;  // Ö
        case 0x015F: c = u's'; break;  // ş
        case 0x015E: c = u'S'; break;  // Ş
        case 0x00FC: c = u'u'; break;  // ü
        case 0x00DC: c = u'U'; break;  // Ü
        default: break;
        }
    }
    return out;
}

QString formatDate(const QDate& d) {
    if (!d.isValid())
        return QString();
    return twoDigits(d.day()) + u'.' + twoDigits(d.month()) + u'.'
        + QStringLiteral("%1").arg(d.year(), 4, 10, QChar(u'0'));
}

QString formatTime(const QTime& t) {
    if (!t.isValid())
        return QString();
    return twoDigits(t.hour()) + u':' + twoDigits(t.minute()) + u':' + twoDigits(t.second());
}

QString formatDateTime(const QDateTime& dt) {
    if (!dt.isValid())
        return QString();
    return formatDate(dt.date()) + u' ' + formatTime(dt.time());
}

QString formatNumber(double v, int decimals, bool thousands) {
    if (!std::isfinite(v))
        return QString();
    if (decimals < 0)
        decimals = 0;

    const DecimalDigits d = decimalDigits(v);
    int point = d.point;
    // Example: 1234.5 with 2 decimals has point 4 and keep 6, so kept is "123450". 9.996 with 2
    // decimals keeps "999"; the next digit, 6, carries out of all three, and "1000" with point 2
    // gives "10,00".
    const int keep = point + decimals;  // digits left after rounding
    QString kept;
    if (keep >= 0) {
        kept = d.digits.left(keep);
        while (kept.size() < keep)
            kept += u'0';
        // With keep 0 the rounding rests on the first digit alone: 0.6 with no decimals has kept
        // "", the carry makes "1" with point 1, and the result is "1". A keep beyond the 15 digits
        // rounds on '0'.
        const QChar next = keep < d.digits.size() ? d.digits[keep] : QChar(u'0');
        if (next >= u'5' && !incrementDigits(kept)) {
            kept.prepend(u'1');
            ++point;
        }
    }
    // Below half of the last kept place the value rounds to zero.
    if (kept.isEmpty() && decimals + point < 0)
        point = -decimals;

    QString intPart;
    QString fracPart;
    if (point > 0) {
        intPart = kept.left(point);
        fracPart = kept.mid(point);
    } else {
        // A value below 1 gets zeros ahead of its digits, cut to the wanted decimals. 0.05 with
        // one decimal has point -1 and keep 0; rounding makes kept "1" with point 0, so fracPart
        // is "1" and the text is "0,1".
        fracPart = QString(-point, u'0') + kept;
        fracPart = fracPart.left(decimals);
    }
    while (fracPart.size() < decimals)
        fracPart += u'0';
    while (intPart.size() > 1 && intPart[0] == u'0')
        intPart.remove(0, 1);
    if (intPart.isEmpty())
        intPart = QStringLiteral("0");

    // The sign is dropped when every kept digit is 0, or none was kept, so -0.001 with two
    // decimals gives "0,00".
    bool zero = true;
    for (QChar c : kept)
        zero = zero && c == u'0';
    QString out;
    if (v < 0 && !zero)
        out += u'-';
    if (thousands) {
        // The first group takes the length's remainder by three, or three when it divides evenly:
        // "1234567" gives "1", then ".234" and ".567".
        const qsizetype lead = intPart.size() % 3 == 0 ? 3 : intPart.size() % 3;
        out += intPart.left(lead);
        for (qsizetype i = lead; i < intPart.size(); i += 3)
            out += u'.' + intPart.mid(i, 3);
    } else {
        out += intPart;
    }
    if (decimals > 0)
        out += u',' + fracPart;
    return out;
}

std::optional<double> parseNumber(const QString& s) {
    // The integer part is either a lead of one to three digits followed by at least one '.'-group
    // of three, or plain digits, possibly none. "12.34" fails because "34" is not a group of
    // three.
    static const QRegularExpression re(QStringLiteral(
        "^([+-]?)(\\d{1,3}(?:\\.\\d{3})+|\\d*)(?:,(\\d*))?$"));
    const QRegularExpressionMatch m = re.match(s.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    QString intPart = m.captured(2);
    const QString fracPart = m.captured(3);
    // A sign alone, or a comma with no digits, matches the pattern but holds no number.
    if (intPart.isEmpty() && fracPart.isEmpty())
        return std::nullopt;
    // The dots are removed and the comma becomes '.', so ",5" reads as "0.5" and "-1.234,5" as
    // "-1234.5".
    intPart.remove(u'.');
    QString plain = m.captured(1) + (intPart.isEmpty() ? QStringLiteral("0") : intPart);
    if (!fracPart.isEmpty())
        plain += u'.' + fracPart;
    bool ok = false;
    const double v = plain.toDouble(&ok);  // QString::toDouble ignores the locale
    if (!ok)
        return std::nullopt;
    return v;
}

QString dayName(int dayOfWeek) {
    static const std::array<const char16_t*, 7> names = {
        u"Pazartesi", u"Salı", u"Çarşamba", u"Perşembe", u"Cuma", u"Cumartesi", u"Pazar"};
    if (dayOfWeek < 1 || dayOfWeek > 7)
        return QString();
    return QString::fromUtf16(names[dayOfWeek - 1]);
}

QString monthName(int month) {
    static const std::array<const char16_t*, 12> names = {
        u"Ocak", u"Şubat", u"Mart", u"Nisan", u"Mayıs", u"Haziran",
        u"Temmuz", u"Ağustos", u"Eylül", u"Ekim", u"Kasım", u"Aralık"};
    if (month < 1 || month > 12)
        return QString();
    return QString::fromUtf16(names[month - 1]);
}

} // namespace text
