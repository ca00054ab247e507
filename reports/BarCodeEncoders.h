#pragma once
// Barcode symbologies as pure functions: a code text in, the symbol's
// sequence of bars and spaces out (widths in narrow modules), plus the
// human-readable text and where it goes. Nothing here paints; StBarCode
// turns a symbol into physical widths and pixels.
#include <QString>
#include <stdexcept>
#include <vector>

namespace rapor {

// The symbologies a barcode element can print, in the order of the
// property's list ("UPC_A" ... "Code128"); the ordinal is the stored value.
enum class TBarCodeType {
    bcUPC_A,
    bcUPC_E,
    bcEAN_8,
    bcEAN_13,
    bcInterleaved2of5,
    bcCodabar,
    bcCode11,
    bcCode39,
    bcCode93,
    bcCode128,
};

// The caption of a type in the barcode-type list: "UPC_A", "EAN_13", ...
QString barCodeTypeName(TBarCodeType type);
// A type from its list caption or its stored identifier ("UPC_A" or
// "bcUPC_A", any letter case); false when the text names no type.
bool barCodeTypeFromName(const QString& name, TBarCodeType* type);

// A code that the chosen symbology cannot encode (wrong characters, wrong
// length, a wrong check digit ...). The message says why, in plain words.
class BarCodeError : public std::runtime_error {
public:
    explicit BarCodeError(const QString& message);
};

// Wide elements of the two-width symbologies (Interleaved 2 of 5, Codabar,
// Code 11, Code 39) are this many narrow modules wide: the middle of the
// 2:1 ... 3:1 range these standards allow would read worse on coarse
// printers than the top of it.
inline constexpr double kWideToNarrow = 3.0;

// One bar or space. `modules` is its width in narrow modules (1..4 for the
// modular symbologies, 1 or kWideToNarrow for the two-width ones). Guard
// bars of EAN/UPC carry `guard`, so that they can be drawn taller.
struct BarElement {
    bool bar = true;
    double modules = 1;
    bool guard = false;
};

// A run of the human-readable text and where it is printed: under the
// elements [fromElement, toElement) centred, or outside the symbol to its
// left or right (the number system and check digits of EAN/UPC).
struct BarTextGroup {
    enum class Place { Under, LeftOutside, RightOutside };
    QString text;
    Place place = Place::Under;
    int fromElement = 0;
    int toElement = 0;
};

struct BarCodeSymbol {
    TBarCodeType type = TBarCodeType::bcCode128;
    std::vector<BarElement> elements;   // starts and ends with a bar, bars and spaces alternate
    QString text;                       // the human-readable text as a whole
    std::vector<BarTextGroup> textGroups;

    // Sum of all element widths in narrow modules.
    double totalModules() const;
};

// Encodes `code` in `type`. Throws BarCodeError when the code cannot be
// encoded; never returns an empty symbol.
//
// Rules per symbology:
// - EAN-13, EAN-8, UPC-A: digits only, either without the check digit
//   (12, 7, 11 digits; it is computed) or with it (13, 8, 12; it must be
//   right).
// - UPC-E: 6 digits (number system 0), 7 (number system 0 or 1 first) or 8
//   (number system, six digits, check digit, verified). The check digit is
//   that of the UPC-A number the six digits stand for.
// - Interleaved 2 of 5: digits only; an odd count gets a leading 0.
// - Codabar: 0-9 - $ : / . + between start and stop characters A-D; when
//   the code does not begin and end with one of A-D, A is used for both.
// - Code 11: 0-9 and -; check digit C is always added, K as well when the
//   code has more than 10 characters.
// - Code 39: 0-9 A-Z space - . $ / + %; the start and stop character * is
//   added, unless the code already begins and ends with it (a "*" anywhere
//   else is refused).
// - Code 93: the same 43 characters as Code 39; check characters C and K
//   are always added.
// - Code 128: ASCII 0-127; the code sets A, B and C are chosen so that the
//   symbol has the fewest code characters (shift and set changes included).
BarCodeSymbol encodeBarCode(TBarCodeType type, const QString& code);

// EAN/UPC check digit of a string of digits without its check digit
// (weights 3, 1, 3 ... from the right).
int eanUpcCheckDigit(const QString& digits);

// The UPC-A number (12 digits, check digit included) that a UPC-E code
// stands for. Accepts the same forms as encodeBarCode for UPC-E.
QString expandUpcE(const QString& code);

// Code 128 code values of `code` as encodeBarCode chooses them: the start
// character, the data and set changes, the check character; the stop
// character is not included.
std::vector<int> code128Values(const QString& code);

// The Code 11 check characters that encodeBarCode appends: C, or C and K
// when the code has more than 10 characters.
QString code11CheckChars(const QString& code);

} // namespace rapor
