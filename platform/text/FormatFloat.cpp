/*
 * Turns a double into text, either by a format string or by the general format. formatFloat splits
 * the format into sections and picks one by the value's sign. render then reads that section
 * twice: scan counts its placeholders into a Layout, and a second walk writes digits, separators,
 * exponent and literal text in the section's order. Both steps work on a Decimal, the value's 15
 * significant digits taken from Qt's scientific text and rounded by roundTo, so no binary rounding
 * and no locale enter. When rounding leaves zero for a nonzero value, the zero section is rendered
 * instead.
 */
#include "platform/text/FormatFloat.h"

#include <QStringList>

#include <cmath>
#include <cstdlib>

namespace text {
namespace {

constexpr char16_t kDecimal = u',';
constexpr char16_t kThousands = u'.';

// A non-negative value as its decimal digits: value = 0.d1d2d3... x 10^exp,
// without trailing zeros. Zero has no digits.
struct Decimal {
    QString digits;
    int exp = 0;
    bool zero() const { return digits.isEmpty(); }
};

void dropTrailingZeros(Decimal& d) {
    qsizetype n = d.digits.size();
    while (n > 0 && d.digits[n - 1] == u'0')
        --n;
    d.digits.truncate(n);
    if (d.digits.isEmpty())
        d.exp = 0;
}

// The value's 15 significant digits.
Decimal toDecimal(double a) {
    Decimal d;
    if (a == 0)
        return d;
    // Fourteen digits after the point give 15 significant ones. 123.45 becomes
    // "1.23450000000000e+02", so digits start as "123450000000000" and exp is 2 + 1 = 3, meaning
    // 0.12345 x 10^3. Trailing zeros are then dropped, leaving "12345".
    const QString s = QString::number(a, 'e', 14);   // d.dddddddddddddde+XX
    const qsizetype e = s.indexOf(u'e');
    d.digits = s.left(1) + s.mid(2, e - 2);
    d.exp = s.mid(e + 1).toInt() + 1;
    dropTrailingZeros(d);
    return d;
}

// Keeps the first `keep` digits, rounding half away from zero.
void roundTo(Decimal& d, int keep) {
    if (d.zero() || keep >= d.digits.size())
        return;
    if (keep < 0) {
        d = Decimal();
        return;
    }
    // keep == 0 is allowed: 0.6 with keep 0 rounds up from an empty string, and the carry below
    // makes "1" with exp 1. Carry example: "995" with exp 1 (9.95) and keep 2 turns both 9s into
    // 0, prepends 1 to give "100" with exp 2, and is trimmed to "1", which is 10.
    const bool up = d.digits[keep] >= u'5';
    d.digits.truncate(keep);
    if (up) {
        qsizetype i = keep - 1;
        while (i >= 0 && d.digits[i] == u'9') {
            d.digits[i] = u'0';
            --i;
        }
        if (i < 0) {
            d.digits.prepend(u'1');
            ++d.exp;
        } else {
            d.digits[i] = QChar(static_cast<char16_t>(d.digits[i].unicode() + 1));
        }
    }
    dropTrailingZeros(d);
}

// The sections of a format, split at ';' outside quotes (three at most).
QStringList splitSections(const QString& format) {
    QStringList out;
    QString cur;
    char16_t quote = 0;
    for (const QChar c : format) {
        if (quote) {
            cur += c;
            if (c.unicode() == quote)
                quote = 0;
            continue;
        }
        if (c == u'"' || c == u'\'') {
            quote = c.unicode();
            cur += c;
        } else if (c == u';') {
            out << cur;
            cur.clear();
            // A third ';' ends the split, so it and everything after it are dropped and at most
            // three sections come back.
            if (out.size() == 3)
                return out;
        } else {
            cur += c;
        }
    }
    out << cur;
    return out;
}

bool isExponentAt(const QString& s, qsizetype i) {
    return (s[i] == u'E' || s[i] == u'e') && i + 1 < s.size() && (s[i + 1] == u'+' || s[i + 1] == u'-');
}

struct Layout {
    int intPlaces = 0;    // 0 and # before the decimal point
    int intMin = 0;       // integer digits always written (from the first 0 on)
    int fracPlaces = 0;   // 0 and # after it
    int fracMin = 0;      // decimals always written (up to the last 0)
    bool thousands = false;
    bool scientific = false;
    bool expAlwaysSign = false;
    int expDigits = 0;
};

Layout scan(const QString& s) {
    Layout l;
    char16_t quote = 0;
    bool pastPoint = false;
    int firstZero = -1;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (quote) {
            if (c.unicode() == quote)
                quote = 0;
            continue;
        }
        if (c == u'"' || c == u'\'') {
            quote = c.unicode();
        } else if (c == u'0' || c == u'#') {
            if (pastPoint) {
                // fracMin records the place of the last 0, so "0.0#" gives fracPlaces 2 and
                // fracMin 1.
                ++l.fracPlaces;
                if (c == u'0')
                    l.fracMin = l.fracPlaces;
            } else {
                if (c == u'0' && firstZero < 0)
                    firstZero = l.intPlaces;
                ++l.intPlaces;
            }
        } else if (c == u'.') {
            pastPoint = true;
        } else if (c == u',') {
            l.thousands = true;
        } else if (!l.scientific && isExponentAt(s, i)) {
            l.scientific = true;
            l.expAlwaysSign = s[i + 1] == u'+';
            // The sign after the E and at most four 0s belong to the exponent. i is left on the
            // last of them because the loop's ++i steps past it.
            i += 2;
            while (i < s.size() && s[i] == u'0' && l.expDigits < 4) {
                ++l.expDigits;
                ++i;
            }
            --i;
        }
    }
    // Integer digits from the first 0 on are always written. "#,##0" has four integer places with
    // the 0 at index 3, so intMin is 1 and zero prints as "0".
    l.intMin = firstZero < 0 ? 0 : l.intPlaces - firstZero;
    return l;
}

struct Rendered {
    QString text;
    bool zero = false;
};

// Formats a (>= 0) by one section; minus adds the leading sign.
Rendered render(const QString& section, double a, bool minus) {
    const Layout l = scan(section);
    Decimal d = toDecimal(a);
    QString intDigits, fracDigits, exponent;
    if (l.scientific) {
        const int places = l.intPlaces + l.fracPlaces;
        // Scientific keeps as many significant digits as there are placeholders. 12345 with
        // "0.00E+00" keeps "123", writes "1" and "23", and gets the exponent 5 - 1 = 4, giving
        // "1,23E+04".
        roundTo(d, places);
        QString all = d.digits.leftJustified(places, u'0');
        intDigits = all.left(l.intPlaces);
        fracDigits = all.mid(l.intPlaces);
        const int e = d.zero() ? 0 : d.exp - l.intPlaces;
        exponent = QString::number(std::abs(e)).rightJustified(l.expDigits, u'0');
        if (e < 0)
            exponent.prepend(u'-');
        else if (l.expAlwaysSign)
            exponent.prepend(u'+');
    } else {
        // Rounds at the last decimal place. 1.005 with "0.00" has digits "1005" and exp 1, so keep
        // is 3; the fourth digit, 5, rounds up to "101", giving "1,01".
        roundTo(d, d.exp + l.fracPlaces);
        if (d.exp > 0)
            intDigits = d.digits.left(d.exp).leftJustified(d.exp, u'0');
        const QString frac = d.exp >= 0 ? d.digits.mid(d.exp) : QString(-d.exp, u'0') + d.digits;
        fracDigits = frac.leftJustified(l.fracPlaces, u'0');
    }
    if (intDigits.size() < l.intMin)
        intDigits = intDigits.rightJustified(l.intMin, u'0');
    // Trailing zeros are trimmed only from the optional # places, never below fracMin.
    qsizetype keep = fracDigits.size();
    while (keep > l.fracMin && fracDigits[keep - 1] == u'0')
        --keep;
    fracDigits.truncate(keep);

    QString out;
    if (minus)
        out += u'-';
    const auto L = static_cast<int>(intDigits.size());
    int next = 0;   // next integer digit to write
    // Writes up to count integer digits. A group separator follows a digit when the number of
    // digits still to come is a nonzero multiple of three, so "1234" writes 1, '.', 2, 3, 4.
    auto writeInt = [&](int count) {
        for (int k = 0; k < count && next < L; ++k, ++next) {
            out += intDigits[next];
            const int remain = L - 1 - next;
            if (l.thousands && remain > 0 && remain % 3 == 0)
                out += kThousands;
        }
    };
    int intSeen = 0, fracSeen = 0;
    bool pastPoint = false, pointWritten = false, expWritten = false;
    char16_t quote = 0;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (quote) {
            if (c.unicode() == quote)
                quote = 0;
            else
                out += c;
            continue;
        }
        if (c == u'"' || c == u'\'') {
            quote = c.unicode();
        } else if (c == u'0' || c == u'#') {
            if (!pastPoint) {
                // The first integer placeholder takes every excess digit, so "0" with 1234 writes
                // all four. Later placeholders write a digit only once the digits left reach the
                // placeholders left, so short numbers are right-aligned and leading # places stay
                // empty.
                if (intSeen == 0 && L > l.intPlaces)
                    writeInt(L - l.intPlaces + 1);
                else if (L - next >= l.intPlaces - intSeen)
                    writeInt(1);
                ++intSeen;
            } else {
                writeInt(L - next);   // digits of a format without integer places
                if (fracSeen < fracDigits.size()) {
                    // The decimal separator is written only before the first decimal digit, so a
                    // value whose decimals were all trimmed gets no trailing comma.
                    if (!pointWritten) {
                        out += kDecimal;
                        pointWritten = true;
                    }
                    out += fracDigits[fracSeen];
                }
                ++fracSeen;
            }
        } else if (c == u'.') {
            // The point flushes any integer digits no placeholder has taken, as with ".00" and the
            // value 12, which gives "12,00".
            if (!pastPoint)
                writeInt(L - next);
            pastPoint = true;
        } else if (c == u',') {
            // thousands separators are placed with the digits
        } else if (l.scientific && !expWritten && isExponentAt(section, i)) {
            // Only the first exponent mark is replaced. Its sign and up to four 0s are skipped
            // here, because exponent already carries the sign and the padding.
            out += c;
            out += exponent;
            expWritten = true;
            i += 2;
            int skipped = 0;
            while (i < section.size() && section[i] == u'0' && skipped < 4) {
                ++skipped;
                ++i;
            }
            --i;
        } else {
            out += c;
        }
    }
    // zero reports the value after rounding; formatFloat uses it to switch to the zero section.
    return {out, d.zero()};
}

} // namespace

QString floatToStr(double value) {
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    const Decimal d = toDecimal(std::fabs(value));
    if (d.zero())
        return QStringLiteral("0");
    const QString sign = value < 0 ? QStringLiteral("-") : QString();
    // Values with more than 15 integer digits, or below 0.00001, are written in scientific form.
    // 1e20 has digits "1" and exp 21, giving "1E20"; 1.5e-7 has digits "15" and exp -6, giving
    // "1,5E-7".
    if (d.exp > 15 || d.exp < -4) {
        QString mant = d.digits.left(1);
        if (d.digits.size() > 1)
            mant += kDecimal + d.digits.mid(1);
        const int e = d.exp - 1;
        return sign + mant + u'E' + (e < 0 ? QStringLiteral("-") : QString()) + QString::number(std::abs(e));
    }
    if (d.exp <= 0)
        return sign + u'0' + kDecimal + QString(-d.exp, u'0') + d.digits;
    const QString intPart = d.digits.left(d.exp).leftJustified(d.exp, u'0');
    const QString frac = d.digits.mid(d.exp);
    return sign + intPart + (frac.isEmpty() ? QString() : kDecimal + frac);
}

QString formatFloat(const QString& format, double value) {
    if (!std::isfinite(value))
        return floatToStr(value);
    const QStringList sections = splitSections(format);
    if (sections.front().isEmpty())
        return floatToStr(value);
    const double a = std::fabs(value);
    if (a >= 1e18)
        return floatToStr(value);
    auto pick = [&](int s) { return s < sections.size() && !sections[s].isEmpty() ? s : 0; };
    // Positive values use section 0, negative ones section 1 and zero section 2, each falling back
    // to section 0 when absent or empty. The '-' is added only when a negative value falls back to
    // section 0, so "0;(0)" prints -3 as "(3)".
    const int s = value > 0 ? 0 : value < 0 ? pick(1) : pick(2);
    const Rendered r = render(sections[s], a, value < 0 && s == 0);
    // -0.001 with "0.00" rounds to zero, so it is written by the zero section with 0.0 and gives
    // "0,00" rather than "-0,00".
    if (r.zero && value != 0)
        return render(sections[pick(2)], 0.0, false).text;
    return r.text;
}

} // namespace text
