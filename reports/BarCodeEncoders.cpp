/*
 * Turns a code string into a BarCodeSymbol for one of ten symbologies: a run of bar and space
 * elements measured in modules, plus text groups that say where the readable text goes.
 * encodeBarCode picks the encoder by type. Each encoder checks its input, throwing BarCodeError
 * with a readable message, computes or verifies the check characters, and feeds table patterns to
 * an ElementBuilder. The builder merges neighbouring elements of one colour, so the element
 * indices kept as text-group bounds count merged elements and are read from b.size() between
 * digits. The check-digit, UPC-E expansion, Code 11 check and Code 128 value functions can also be
 * called on their own.
 */
#include "reports/BarCodeEncoders.h"

#include <array>
#include <limits>

namespace rapor {

namespace {

// Each name's position is its TBarCodeType value: barCodeTypeName indexes this array with the
// enum, and barCodeTypeFromName turns a found index back into it, so the order has to follow the
// enum.
constexpr std::array<const char*, 10> kTypeNames = {
    "UPC_A", "UPC_E", "EAN_8", "EAN_13", "Interleaved2of5",
    "Codabar", "Code11", "Code39", "Code93", "Code128",
};

// Collects bars and spaces; a run of the same colour that arrives in two
// pieces (a guard followed by a digit that starts with a bar) becomes one.
class ElementBuilder {
public:
    // Same-colour pieces add their widths, and the merged element is a guard when either piece
    // was. For example, addModules("0001101") after a bar yields a 3-module space, a 2-module bar,
    // a 1-module space and a 1-module bar.
    void add(bool bar, double modules, bool guard = false) {
        if (!elements.empty() && elements.back().bar == bar) {
            elements.back().modules += modules;
            elements.back().guard = elements.back().guard || guard;
            return;
        }
        // Leading spaces are dropped, so every symbol's element list begins with a bar and holds
        // no quiet zone.
        if (elements.empty() && !bar)
            return;   // a symbol starts with its first bar
        elements.push_back({bar, modules, guard});
    }
    // "1" modules are bars, "0" spaces, e.g. "0001101".
    void addModules(const char* pattern, bool guard = false) {
        for (const char* p = pattern; *p; ++p)
            add(*p == '1', 1, guard);
    }
    // Element widths, bar first: "211214" (modular symbologies).
    void addWidths(const char* widths) {
        bool bar = true;
        // Each digit is a width in modules, and colours alternate starting from a bar: "211214"
        // gives bar 2, space 1, bar 1, space 2, bar 1, space 4.
        for (const char* p = widths; *p; ++p, bar = !bar)
            add(bar, *p - '0');
    }
    // Narrow and wide elements, bar first: "0001101" with 1 = wide.
    void addNarrowWide(const char* pattern) {
        bool bar = true;
        // A 1 gives one element kWideToNarrow modules wide, and a 0 gives one element of a single
        // module.
        for (const char* p = pattern; *p; ++p, bar = !bar)
            add(bar, *p == '1' ? kWideToNarrow : 1.0);
    }
    int size() const { return int(elements.size()); }

    std::vector<BarElement> elements;
};

bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Only ASCII 0-9 pass; digits of other scripts, which QChar::isDigit would accept, are rejected.
void requireDigits(const QString& code, const char* symbology) {
    for (QChar c : code)
        if (!isAsciiDigit(c))
            throw BarCodeError(QStringLiteral("%1 takes digits only; \"%2\" is not one")
                                   .arg(QLatin1String(symbology), QString(c)));
}

void requireNotEmpty(const QString& code) {
    if (code.isEmpty())
        throw BarCodeError(QStringLiteral("the code is empty"));
}

// Control characters are named by their code so that error messages stay printable.
QString charName(QChar c) {
    if (c.unicode() < 32 || c.unicode() == 127)
        return QStringLiteral("character %1").arg(c.unicode());
    return QStringLiteral("\"%1\"").arg(c);
}

// ----- EAN / UPC ------------------------------------------------------------

constexpr std::array<const char*, 10> kEanL = {
    "0001101", "0011001", "0010011", "0111101", "0100011",
    "0110001", "0101111", "0111011", "0110111", "0001011",
};
constexpr std::array<const char*, 10> kEanG = {
    "0100111", "0110011", "0011011", "0100001", "0011101",
    "0111001", "0000101", "0010001", "0001001", "0010111",
};
constexpr std::array<const char*, 10> kEanR = {
    "1110010", "1100110", "1101100", "1000010", "1011100",
    "1001110", "1010000", "1000100", "1001000", "1110100",
};
// Odd (L) and even (G) parity of the left half, chosen by EAN-13's first digit.
constexpr std::array<const char*, 10> kEan13Parity = {
    "LLLLLL", "LLGLGG", "LLGGLG", "LLGGGL", "LGLLGG",
    "LGGLLG", "LGGGLL", "LGLGLG", "LGLGGL", "LGGLGL",
};
// UPC-E parity of the six digits for number system 0, chosen by the check
// digit; number system 1 swaps odd and even.
constexpr std::array<const char*, 10> kUpcEParity = {
    "GGGLLL", "GGLGLL", "GGLLGL", "GGLLLG", "GLGGLL",
    "GLLGGL", "GLLLGG", "GLGLGL", "GLGLLG", "GLLGLG",
};

// There is no range check here: callers have already passed the string through requireDigits, and
// i must lie inside it.
int digitAt(const QString& s, int i) { return s.at(i).unicode() - '0'; }

// Takes a code of `dataLength` digits (check digit computed) or of
// `dataLength + 1` digits (check digit verified) and gives all digits.
QString withCheckDigit(const QString& code, int dataLength, const char* symbology) {
    // For example, EAN-8 with "1234567" gets its check digit appended, while an 8-digit code comes
    // back unchanged only when its last digit equals the computed one.
    requireNotEmpty(code);
    requireDigits(code, symbology);
    if (code.size() == dataLength)
        return code + QChar('0' + eanUpcCheckDigit(code));
    if (code.size() == dataLength + 1) {
        const int expected = eanUpcCheckDigit(code.left(dataLength));
        if (digitAt(code, dataLength) != expected)
            throw BarCodeError(QStringLiteral("%1 check digit of %2 is %3, not %4")
                                   .arg(QLatin1String(symbology), code.left(dataLength))
                                   .arg(expected)
                                   .arg(code.at(dataLength)));
        return code;
    }
    throw BarCodeError(QStringLiteral("%1 takes %2 digits, or %3 with the check digit; \"%4\" has %5")
                           .arg(QLatin1String(symbology))
                           .arg(dataLength)
                           .arg(dataLength + 1)
                           .arg(code)
                           .arg(code.size()));
}

// Any parity letter other than L or G selects the right-hand R patterns.
void addEanDigit(ElementBuilder& b, int digit, char parity, bool guard = false) {
    const char* pattern = parity == 'L' ? kEanL[digit] : parity == 'G' ? kEanG[digit] : kEanR[digit];
    b.addModules(pattern, guard);
}

BarTextGroup under(const QString& text, int from, int to) {
    return {text, BarTextGroup::Place::Under, from, to};
}

BarCodeSymbol encodeEan13Like(const QString& digits, TBarCodeType type) {
    // UPC-A is EAN-13 with a leading 0: all six left digits in odd parity.
    const bool upcA = type == TBarCodeType::bcUPC_A;
    // The 12 UPC-A digits become 13, so the indices below are the same for both types.
    const QString all = upcA ? QStringLiteral("0") + digits : digits;
    // The first digit is carried only by the parity choice of the left six digits; it has no bars
    // of its own.
    const char* parity = kEan13Parity[digitAt(all, 0)];
    ElementBuilder b;
    b.addModules("101", true);
    // Every left-half digit starts with a space and ends with a bar, every
    // right-half digit the other way round, so the element count between
    // digits marks where each digit's elements begin.
    const int leftStart = b.size();
    int upcLeftText = leftStart;
    for (int i = 0; i < 6; ++i) {
        addEanDigit(b, digitAt(all, 1 + i), parity[i], upcA && i == 0);
        if (i == 0)
            upcLeftText = b.size();
    }
    const int leftEnd = b.size();
    b.addModules("01010", true);
    const int rightStart = b.size();
    int upcRightTextEnd = rightStart;
    for (int i = 0; i < 6; ++i) {
        // Taken before the last digit is added, so UPC-A's right under-text stops short of the
        // digit printed outside.
        if (i == 5)
            upcRightTextEnd = b.size();
        addEanDigit(b, digitAt(all, 7 + i), 'R', upcA && i == 5);
    }
    const int rightEnd = b.size();
    b.addModules("101", true);

    BarCodeSymbol s;
    s.type = type;
    s.text = digits;
    if (upcA) {
        // The first and last digits are printed outside; their bars are drawn
        // as tall as the guards.
        s.textGroups = {
            {digits.left(1), BarTextGroup::Place::LeftOutside, 0, 0},
            under(digits.mid(1, 5), upcLeftText, leftEnd),
            under(digits.mid(6, 5), rightStart, upcRightTextEnd),
            {digits.right(1), BarTextGroup::Place::RightOutside, 0, 0},
        };
    } else {
        // EAN-13 prints its first digit outside on the left, and the other twelve in two groups of
        // six under the halves.
        s.textGroups = {
            {digits.left(1), BarTextGroup::Place::LeftOutside, 0, 0},
            under(digits.mid(1, 6), leftStart, leftEnd),
            under(digits.mid(7, 6), rightStart, rightEnd),
        };
    }
    s.elements = std::move(b.elements);
    return s;
}

BarCodeSymbol encodeEan8(const QString& code) {
    const QString digits = withCheckDigit(code, 7, "EAN-8");
    ElementBuilder b;
    b.addModules("101", true);
    const int leftStart = b.size();
    for (int i = 0; i < 4; ++i)
        addEanDigit(b, digitAt(digits, i), 'L');
    const int leftEnd = b.size();
    b.addModules("01010", true);
    const int rightStart = b.size();
    for (int i = 4; i < 8; ++i)
        addEanDigit(b, digitAt(digits, i), 'R');
    const int rightEnd = b.size();
    b.addModules("101", true);

    BarCodeSymbol s;
    s.type = TBarCodeType::bcEAN_8;
    s.text = digits;
    // EAN-8 has no outside digits: four sit under each half, the eighth digit being the check.
    s.textGroups = {under(digits.left(4), leftStart, leftEnd), under(digits.mid(4), rightStart, rightEnd)};
    s.elements = std::move(b.elements);
    return s;
}

// The number system digit and the six digits of a UPC-E code, plus its
// check digit when the code carries one (-1 otherwise).
struct UpcEParts {
    int numberSystem = 0;
    QString six;
    int givenCheck = -1;
};

// Six digits mean number system 0 and no check; seven add a leading number system; eight also add
// a trailing check digit. For example, "01234565" splits into 0, "123456" and 5.
UpcEParts splitUpcE(const QString& code) {
    requireNotEmpty(code);
    requireDigits(code, "UPC-E");
    UpcEParts p;
    switch (code.size()) {
    case 6:
        p.six = code;
        break;
    case 7:
    case 8:
        p.numberSystem = digitAt(code, 0);
        p.six = code.mid(1, 6);
        if (code.size() == 8)
            p.givenCheck = digitAt(code, 7);
        break;
    default:
        throw BarCodeError(QStringLiteral("UPC-E takes 6 digits, 7 with the number system or 8 with the "
                                          "check digit; \"%1\" has %2")
                               .arg(code)
                               .arg(code.size()));
    }
    if (p.numberSystem > 1)
        throw BarCodeError(QStringLiteral("UPC-E number system is 0 or 1, not %1").arg(p.numberSystem));
    return p;
}

// The eleven UPC-A digits (without check digit) of number system + six digits.
QString upcEToUpcA(int numberSystem, const QString& d) {
    // The last of the six digits picks the layout. With number system 0, "123453" gives "0" +
    // "123" + "00000" + "45" = "01230000045", and "123450" gives "0" + "12" + "0" + "0000" + "345"
    // = "01200000345".
    const QString ns = QString::number(numberSystem);
    const QChar last = d.at(5);
    if (last <= QLatin1Char('2'))
        return ns + d.left(2) + last + QStringLiteral("0000") + d.mid(2, 3);
    if (last == QLatin1Char('3'))
        return ns + d.left(3) + QStringLiteral("00000") + d.mid(3, 2);
    if (last == QLatin1Char('4'))
        return ns + d.left(4) + QStringLiteral("00000") + d.mid(4, 1);
    return ns + d.left(5) + QStringLiteral("0000") + last;
}

BarCodeSymbol encodeUpcE(const QString& code) {
    const UpcEParts p = splitUpcE(code);
    // The check digit comes from the expanded UPC-A number, not from the six digits.
    const int check = eanUpcCheckDigit(upcEToUpcA(p.numberSystem, p.six));
    if (p.givenCheck >= 0 && p.givenCheck != check)
        throw BarCodeError(QStringLiteral("UPC-E check digit of %1 is %2, not %3")
                               .arg(code.left(7))
                               .arg(check)
                               .arg(p.givenCheck));
    // The check digit is not drawn as bars; only the parity pattern of the six digits carries it.
    const char* parity = kUpcEParity[check];
    ElementBuilder b;
    b.addModules("101", true);
    const int dataStart = b.size();
    for (int i = 0; i < 6; ++i) {
        char side = parity[i];
        if (p.numberSystem == 1)
            side = side == 'L' ? 'G' : 'L';
        addEanDigit(b, digitAt(p.six, i), side);
    }
    const int dataEnd = b.size();
    // UPC-E has no middle guard; its six data digits run from the start guard straight to this
    // six-module end guard.
    b.addModules("010101", true);

    BarCodeSymbol s;
    s.type = TBarCodeType::bcUPC_E;
    s.text = QString::number(p.numberSystem) + p.six + QString::number(check);
    s.textGroups = {
        {QString::number(p.numberSystem), BarTextGroup::Place::LeftOutside, 0, 0},
        under(p.six, dataStart, dataEnd),
        {QString::number(check), BarTextGroup::Place::RightOutside, 0, 0},
    };
    s.elements = std::move(b.elements);
    return s;
}

// ----- Interleaved 2 of 5 ---------------------------------------------------

constexpr std::array<const char*, 10> kI25 = {
    "00110", "10001", "01001", "11000", "00101",
    "10100", "01100", "00011", "10010", "01010",
};

BarCodeSymbol encodeI25(const QString& code) {
    requireNotEmpty(code);
    requireDigits(code, "Interleaved 2 of 5");
    // An odd count gets a leading 0 because digits go in pairs, so "123" is encoded and printed as
    // "0123".
    const QString digits = code.size() % 2 ? QStringLiteral("0") + code : code;
    ElementBuilder b;
    b.addNarrowWide("0000");
    // Each pair interleaves: the first digit's five widths become the bars and the second digit's
    // the spaces, alternating bar and space.
    for (int i = 0; i < digits.size(); i += 2) {
        const char* bars = kI25[digitAt(digits, i)];
        const char* spaces = kI25[digitAt(digits, i + 1)];
        for (int k = 0; k < 5; ++k) {
            b.add(true, bars[k] == '1' ? kWideToNarrow : 1.0);
            b.add(false, spaces[k] == '1' ? kWideToNarrow : 1.0);
        }
    }
    // The stop pattern is a wide bar, a narrow space and a narrow bar; the start above is four
    // narrow elements.
    b.addNarrowWide("100");

    BarCodeSymbol s;
    s.type = TBarCodeType::bcInterleaved2of5;
    s.text = digits;
    s.elements = std::move(b.elements);
    s.textGroups = {under(digits, 0, int(s.elements.size()))};
    return s;
}

// ----- Codabar --------------------------------------------------------------

int codabarIndex(QChar c) {
    // Upper-casing lets a-d stand for the start/stop letters, which sit at positions 16 to 19.
    static const QString chars = QStringLiteral("0123456789-$:/.+ABCD");
    return chars.indexOf(c.toUpper());
}

constexpr std::array<const char*, 20> kCodabar = {
    "0000011", "0000110", "0001001", "1100000", "0010010",
    "1000010", "0100001", "0100100", "0110000", "1001000",
    "0001100", "0011000", "1000101", "1010001", "1010100",
    "0010101", "0011010", "0101001", "0001011", "0001110",
};

bool isCodabarStartStop(QChar c) { return codabarIndex(c) >= 16; }

BarCodeSymbol encodeCodabar(const QString& code) {
    requireNotEmpty(code);
    QString full = code;
    // A code not already framed by start/stop letters at both ends is wrapped in A, so "123"
    // becomes "A123A"; a framed "a12b" stays as given.
    if (!(code.size() >= 2 && isCodabarStartStop(code.front()) && isCodabarStartStop(code.back())))
        full = QStringLiteral("A") + code + QStringLiteral("A");
    // Reached by a framed code of just two letters, such as "AB". A lone "A" is instead wrapped
    // into "AAA" and stopped below, because its middle A is a start/stop letter.
    if (full.size() < 3)
        throw BarCodeError(QStringLiteral("Codabar needs a character between start and stop"));
    ElementBuilder b;
    for (int i = 0; i < full.size(); ++i) {
        const int index = codabarIndex(full.at(i));
        const bool edge = i == 0 || i == full.size() - 1;
        if (index < 0 || (!edge && index >= 16))
            throw BarCodeError(QStringLiteral("Codabar cannot encode %1").arg(charName(full.at(i))));
        // Characters are separated by one narrow space.
        if (i > 0)
            b.add(false, 1);
        b.addNarrowWide(kCodabar[index]);
    }
    BarCodeSymbol s;
    s.type = TBarCodeType::bcCodabar;
    // The printed text is the code as typed, without any added A's.
    s.text = code;
    s.elements = std::move(b.elements);
    s.textGroups = {under(code, 0, int(s.elements.size()))};
    return s;
}

// ----- Code 11 --------------------------------------------------------------

constexpr std::array<const char*, 11> kCode11 = {
    "00001", "10001", "01001", "11000", "00101", "10100",
    "01100", "00011", "10010", "10000", "00100",
};
constexpr const char* kCode11StartStop = "00110";

int code11Value(QChar c) {
    if (isAsciiDigit(c))
        return c.unicode() - '0';
    if (c == QLatin1Char('-'))
        return 10;
    return -1;
}

QChar code11Char(int value) { return value == 10 ? QLatin1Char('-') : QChar('0' + value); }

// Weighted sum from the right, weights 1 .. maxWeight repeating, modulo 11.
int code11Check(const std::vector<int>& values, int maxWeight) {
    // For example, "12" gives 2 × 1 + 1 × 2 = 4 from the right, so the check is 4; a result of 10
    // is drawn as "-".
    int sum = 0;
    int weight = 1;
    for (auto it = values.rbegin(); it != values.rend(); ++it) {
        sum += *it * weight;
        weight = weight == maxWeight ? 1 : weight + 1;
    }
    return sum % 11;
}

std::vector<int> code11Values(const QString& code) {
    requireNotEmpty(code);
    std::vector<int> values;
    for (QChar c : code) {
        const int v = code11Value(c);
        if (v < 0)
            throw BarCodeError(QStringLiteral("Code 11 cannot encode %1").arg(charName(c)));
        values.push_back(v);
    }
    return values;
}

BarCodeSymbol encodeCode11(const QString& code) {
    std::vector<int> values = code11Values(code);
    // With more than ten data characters, a second check follows, computed with weights up to 9
    // over the data and the first check.
    const bool twoChecks = values.size() > 10;
    values.push_back(code11Check(values, 10));
    if (twoChecks)
        values.push_back(code11Check(values, 9));
    ElementBuilder b;
    b.addNarrowWide(kCode11StartStop);
    for (int v : values) {
        // A narrow space comes before every character, including the first one after the start
        // pattern.
        b.add(false, 1);
        b.addNarrowWide(kCode11[v]);
    }
    b.add(false, 1);
    b.addNarrowWide(kCode11StartStop);
    BarCodeSymbol s;
    s.type = TBarCodeType::bcCode11;
    s.text = code;
    s.elements = std::move(b.elements);
    s.textGroups = {under(code, 0, int(s.elements.size()))};
    return s;
}

// ----- Code 39 and Code 93 --------------------------------------------------

// The 43 characters both symbologies share, in Code 93's value order.
const QString& code39Chars() {
    // A character's position here is its value in both symbologies; index 43 of the Code 39 table
    // is the * start/stop.
    static const QString chars = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%");
    return chars;
}

// Nine elements, bar first, 1 = wide; in the order of code39Chars(), then *.
constexpr std::array<const char*, 44> kCode39 = {
    "000110100", "100100001", "001100001", "101100000", "000110001", "100110000",
    "001110000", "000100101", "100100100", "001100100", "100001001", "001001001",
    "101001000", "000011001", "100011000", "001011000", "000001101", "100001100",
    "001001100", "000011100", "100000011", "001000011", "101000010", "000010011",
    "100010010", "001010010", "000000111", "100000110", "001000110", "000010110",
    "110000001", "011000001", "111000000", "010010001", "110010000", "011010000",
    "010000101", "110000100", "011000100", "010101000", "010100010", "010001010",
    "000101010", "010010100",
};
constexpr int kCode39Star = 43;

std::vector<int> code39Values(const QString& data, const char* symbology) {
    std::vector<int> values;
    for (QChar c : data) {
        const int v = code39Chars().indexOf(c);
        if (v < 0 || c.unicode() > 127)
            throw BarCodeError(QStringLiteral("%1 cannot encode %2").arg(QLatin1String(symbology), charName(c)));
        values.push_back(v);
    }
    return values;
}

BarCodeSymbol encodeCode39(const QString& code) {
    requireNotEmpty(code);
    const QChar star = QLatin1Char('*');
    QString data = code;
    // "*ABC*" is encoded as "ABC", with its own stars serving as start and stop. A lone "*" is not
    // stripped and fails below as an unencodable character.
    if (code.size() >= 2 && code.front() == star && code.back() == star)
        data = code.mid(1, code.size() - 2);
    if (data.isEmpty())
        throw BarCodeError(QStringLiteral("Code 39 needs a character between start and stop"));
    const std::vector<int> values = code39Values(data, "Code 39");
    ElementBuilder b;
    b.addNarrowWide(kCode39[kCode39Star]);
    for (int v : values) {
        b.add(false, 1);
        b.addNarrowWide(kCode39[v]);
    }
    b.add(false, 1);
    b.addNarrowWide(kCode39[kCode39Star]);
    BarCodeSymbol s;
    s.type = TBarCodeType::bcCode39;
    s.text = code;
    s.elements = std::move(b.elements);
    s.textGroups = {under(code, 0, int(s.elements.size()))};
    return s;
}

// Nine modules each: values 0..42 as code39Chars(), 43..46 the shift
// characters ($) (%) (/) (+), then start/stop.
constexpr std::array<const char*, 48> kCode93 = {
    "100010100", "101001000", "101000100", "101000010", "100101000", "100100100",
    "100100010", "101010000", "100010010", "100001010", "110101000", "110100100",
    "110100010", "110010100", "110010010", "110001010", "101101000", "101100100",
    "101100010", "100110100", "100011010", "101011000", "101001100", "101000110",
    "100101100", "100010110", "110110100", "110110010", "110101100", "110100110",
    "110010110", "110011010", "101101100", "101100110", "100110110", "100111010",
    "100101110", "111010100", "111010010", "111001010", "101101110", "101110110",
    "110101110", "100100110", "111011010", "111010110", "100110010", "101011110",
};
constexpr int kCode93StartStop = 47;

// Same weighting as Code 11 but modulo 47, so the result can be 43 to 46, beyond the 43 shared
// characters.
int code93Check(const std::vector<int>& values, int maxWeight) {
    int sum = 0;
    int weight = 1;
    for (auto it = values.rbegin(); it != values.rend(); ++it) {
        sum += *it * weight;
        weight = weight == maxWeight ? 1 : weight + 1;
    }
    return sum % 47;
}

BarCodeSymbol encodeCode93(const QString& code) {
    requireNotEmpty(code);
    std::vector<int> values = code39Values(code, "Code 93");
    // The first check (weights up to 20) is pushed before the second (weights up to 15) is
    // computed, so the second also covers the first.
    values.push_back(code93Check(values, 20));
    values.push_back(code93Check(values, 15));
    ElementBuilder b;
    b.addModules(kCode93[kCode93StartStop]);
    for (int v : values)
        b.addModules(kCode93[v]);
    b.addModules(kCode93[kCode93StartStop]);
    b.addModules("1");   // termination bar
    BarCodeSymbol s;
    s.type = TBarCodeType::bcCode93;
    s.text = code;
    s.elements = std::move(b.elements);
    s.textGroups = {under(code, 0, int(s.elements.size()))};
    return s;
}

// ----- Code 128 -------------------------------------------------------------

constexpr std::array<const char*, 107> kCode128 = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212",
    "221213", "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221",
    "223211", "221132", "221231", "213212", "223112", "312131", "311222", "321122", "321221",
    "312212", "322112", "322211", "212123", "212321", "232121", "111323", "131123", "131321",
    "112313", "132113", "132311", "211313", "231113", "231311", "112133", "112331", "132131",
    "113123", "113321", "133121", "313121", "211331", "231131", "213113", "213311", "213131",
    "311123", "311321", "331121", "312113", "312311", "332111", "314111", "221411", "431111",
    "111224", "111422", "121124", "121421", "141122", "141221", "112214", "112412", "122114",
    "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111", "111242",
    "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311",
    "113141", "114131", "311141", "411131", "211412", "211214", "211232", "2331112",
};
constexpr int kShift = 98;
constexpr int kCodeC = 99;
constexpr int kCodeB = 100;
constexpr int kCodeA = 101;
constexpr int kStartA = 103;
constexpr int kStop = 106;

enum Set { SetA = 0, SetB = 1, SetC = 2 };

// Set A holds ASCII 0-95 and set B holds 32-127, so every ASCII character is in at least one of
// them.
bool inSetA(ushort c) { return c < 96; }
bool inSetB(ushort c) { return c >= 32 && c < 128; }
bool inSet(int set, ushort c) { return set == SetA ? inSetA(c) : inSetB(c); }
// In set A, codes 32-95 map to 0-63 and controls 0-31 map to 64-95; in set B the value is c - 32.
// For example, "A" (65) is 33 in both sets, and a carriage return (13) is 77 in A.
int valueIn(int set, ushort c) { return set == SetA ? (c >= 32 ? c - 32 : c + 64) : c - 32; }
int switchTo(int set) { return set == SetA ? kCodeA : set == SetB ? kCodeB : kCodeC; }

} // namespace

// Checked up front, so only characters 0-127 reach the search below.
std::vector<int> code128Values(const QString& code) {
    requireNotEmpty(code);
    for (QChar c : code)
        if (c.unicode() > 127)
            throw BarCodeError(QStringLiteral("Code 128 cannot encode %1").arg(charName(c)));
    const int n = int(code.size());
    auto ch = [&](int i) { return code.at(i).unicode(); };
    auto digitPair = [&](int i) { return i + 1 < n && isAsciiDigit(code.at(i)) && isAsciiDigit(code.at(i + 1)); };

    // cost[i][set]: fewest code characters for code[i..] when set `set` is
    // current at i. A set change at i is worth it only to encode at i, so
    // the direct costs of all three sets are computed before the changes.
    enum class Step { Encode, Shift, Switch, None };
    // A quarter of the int range, so adding 1 or 2 to it cannot overflow.
    constexpr int kInf = std::numeric_limits<int>::max() / 4;
    // Row n stays 0 in every set, since an empty remainder costs nothing.
    std::vector<std::array<int, 3>> cost(n + 1, {0, 0, 0});
    std::vector<std::array<Step, 3>> step(n + 1, {Step::None, Step::None, Step::None});
    std::vector<std::array<int, 3>> target(n + 1, {0, 0, 0});
    // Preference among equal costs: stay, then B, C, A.
    constexpr std::array<int, 3> order = {SetB, SetC, SetA};
    for (int i = n - 1; i >= 0; --i) {
        std::array<int, 3> direct = {kInf, kInf, kInf};
        std::array<Step, 3> directStep = {Step::None, Step::None, Step::None};
        for (int set : {SetA, SetB}) {
            if (inSet(set, ch(i))) {
                direct[set] = 1 + cost[i + 1][set];
                directStep[set] = Step::Encode;
            } else if (inSet(1 - set, ch(i))) {
                direct[set] = 2 + cost[i + 1][set];
                directStep[set] = Step::Shift;
            }
        }
        // Set C encodes only two digits at once; elsewhere its direct cost stays infinite, so
        // being in C there costs a switch.
        if (digitPair(i)) {
            direct[SetC] = 1 + cost[i + 2][SetC];
            directStep[SetC] = Step::Encode;
        }
        for (int set = 0; set < 3; ++set) {
            cost[i][set] = direct[set];
            step[i][set] = directStep[set];
            for (int other : order) {
                // Only a strictly lower cost replaces the current choice, so staying beats an
                // equal switch, and earlier sets in order win ties.
                if (other != set && direct[other] < kInf && 1 + direct[other] < cost[i][set]) {
                    cost[i][set] = 1 + direct[other];
                    step[i][set] = Step::Switch;
                    target[i][set] = other;
                }
            }
        }
    }
    // For example, with "1234", set C costs 2 (12, 34), while B costs 4 directly or 3 via a switch
    // to C, so the symbol starts in C.
    int set = order[0];
    for (int s : order)
        if (cost[0][s] < cost[0][set])
            set = s;

    // Start codes follow the set numbers: 103 for A, 104 for B and 105 for C.
    std::vector<int> values{kStartA + set};
    for (int i = 0; i < n;) {
        switch (step[i][set]) {
        case Step::Switch:
            // The target was chosen by its direct step, so the next pass encodes or shifts at the
            // same i without moving on.
            set = target[i][set];
            values.push_back(switchTo(set));
            continue;
        case Step::Shift:
            values.push_back(kShift);
            values.push_back(valueIn(1 - set, ch(i)));
            ++i;
            break;
        case Step::Encode:
            if (set == SetC) {
                // Two digits become one value from 0 to 99; "34" gives 34.
                values.push_back((ch(i) - '0') * 10 + (ch(i + 1) - '0'));
                i += 2;
            } else {
                values.push_back(valueIn(set, ch(i)));
                ++i;
            }
            break;
        case Step::None:
            throw BarCodeError(QStringLiteral("Code 128 cannot encode %1").arg(charName(code.at(i))));
        }
    }
    // The start value counts once and each later value is weighted by its position: start B (104)
    // with "A" (33) gives 104 + 33 = 137, and 137 % 103 = 34.
    int sum = values.front();
    for (size_t k = 1; k < values.size(); ++k)
        sum += values[k] * int(k);
    values.push_back(sum % 103);
    return values;
}

namespace {

BarCodeSymbol encodeCode128(const QString& code) {
    ElementBuilder b;
    for (int v : code128Values(code))
        b.addWidths(kCode128[v]);
    // kStop selects the stop pattern, which comes after the check value that the values already
    // end with.
    b.addWidths(kCode128[kStop]);
    BarCodeSymbol s;
    s.type = TBarCodeType::bcCode128;
    s.text = code;
    s.elements = std::move(b.elements);
    s.textGroups = {under(code, 0, int(s.elements.size()))};
    return s;
}

} // namespace

BarCodeError::BarCodeError(const QString& message) : std::runtime_error(message.toStdString()) {}

QString barCodeTypeName(TBarCodeType type) { return QLatin1String(kTypeNames[size_t(type)]); }

bool barCodeTypeFromName(const QString& name, TBarCodeType* type) {
    // For example, " bcCode39 " and "code39" both find Code39; the prefix and the names are
    // compared without regard to case.
    QString bare = name.trimmed();
    if (bare.startsWith(QLatin1String("bc"), Qt::CaseInsensitive))
        bare = bare.mid(2);
    // *type is written only when a name matches; otherwise it keeps its old value and false comes
    // back.
    for (size_t i = 0; i < kTypeNames.size(); ++i) {
        if (bare.compare(QLatin1String(kTypeNames[i]), Qt::CaseInsensitive) == 0) {
            *type = TBarCodeType(i);
            return true;
        }
    }
    return false;
}

// Wide elements count as kWideToNarrow modules each, so this is the symbol's width in narrow
// modules.
double BarCodeSymbol::totalModules() const {
    double sum = 0;
    for (const BarElement& e : elements)
        sum += e.modules;
    return sum;
}

// Weights alternate 3 and 1 starting from the rightmost digit: "12" gives 2 × 3 + 1 × 1 = 7, and a
// check of 3.
int eanUpcCheckDigit(const QString& digits) {
    requireDigits(digits, "EAN/UPC");
    int sum = 0;
    int weight = 3;
    for (int i = int(digits.size()) - 1; i >= 0; --i) {
        sum += digitAt(digits, i) * weight;
        weight = 4 - weight;
    }
    // The outer % 10 turns a sum that is already a multiple of 10 into check 0 rather than 10.
    return (10 - sum % 10) % 10;
}

// Returns the full 12-digit UPC-A number with its check digit, after verifying any check digit the
// code carries.
QString expandUpcE(const QString& code) {
    const UpcEParts p = splitUpcE(code);
    const QString eleven = upcEToUpcA(p.numberSystem, p.six);
    const int check = eanUpcCheckDigit(eleven);
    if (p.givenCheck >= 0 && p.givenCheck != check)
        throw BarCodeError(QStringLiteral("UPC-E check digit of %1 is %2, not %3")
                               .arg(code.left(7))
                               .arg(check)
                               .arg(p.givenCheck));
    return eleven + QString::number(check);
}

// Gives the one or two check characters that encodeCode11 appends, with "-" standing for value 10.
QString code11CheckChars(const QString& code) {
    std::vector<int> values = code11Values(code);
    const bool twoChecks = values.size() > 10;
    QString out;
    values.push_back(code11Check(values, 10));
    out += code11Char(values.back());
    if (twoChecks) {
        values.push_back(code11Check(values, 9));
        out += code11Char(values.back());
    }
    return out;
}

// UPC-A takes 11 data digits and EAN-13 takes 12, each optionally followed by its check digit.
BarCodeSymbol encodeBarCode(TBarCodeType type, const QString& code) {
    switch (type) {
    case TBarCodeType::bcUPC_A:
        return encodeEan13Like(withCheckDigit(code, 11, "UPC-A"), type);
    case TBarCodeType::bcUPC_E:
        return encodeUpcE(code);
    case TBarCodeType::bcEAN_8:
        return encodeEan8(code);
    case TBarCodeType::bcEAN_13:
        return encodeEan13Like(withCheckDigit(code, 12, "EAN-13"), type);
    case TBarCodeType::bcInterleaved2of5:
        return encodeI25(code);
    case TBarCodeType::bcCodabar:
        return encodeCodabar(code);
    case TBarCodeType::bcCode11:
        return encodeCode11(code);
    case TBarCodeType::bcCode39:
        return encodeCode39(code);
    case TBarCodeType::bcCode93:
        return encodeCode93(code);
    case TBarCodeType::bcCode128:
        return encodeCode128(code);
    }
    // Reached only by a type value outside the enumerators handled above.
    throw BarCodeError(QStringLiteral("unknown barcode type %1").arg(int(type)));
}

} // namespace rapor
