// Barcode encoders: check digits, accepted and refused codes, UPC-E
// expansion, Code 128 set choice, and the element widths each symbology
// is made of. The symbols themselves are read back by a real decoder in
// StBarCodeTest.
#include "reports/BarCodeEncoders.h"
#include "tests/support/VakaAdi.h"

#include <gtest/gtest.h>

using namespace rapor;

namespace {

// The text lives in one static buffer that each call overwrites, so the pointer is good only until
// the next call.
const char* typeLabel(TBarCodeType t) {
    static QByteArray s;
    s = barCodeTypeName(t).toLatin1();
    return s.constData();
}

// ----- check digits ---------------------------------------------------------

struct CheckCase {
    const char* digits;
    int check;
};

class EanUpcCheckDigit : public ::testing::TestWithParam<CheckCase> {};

// Expected values follow the 3,1,3,… weighting from the rightmost digit. For "9638507":
// 7·3+0+5·3+8+3·3+6+9·3 = 86, and 90−86 gives 4.
TEST_P(EanUpcCheckDigit, IsComputedFromTheRight) {
    EXPECT_EQ(eanUpcCheckDigit(QString::fromLatin1(GetParam().digits)), GetParam().check) << GetParam().digits;
}

// Each case is named after its digits.
INSTANTIATE_TEST_SUITE_P(Known, EanUpcCheckDigit,
                         ::testing::Values(CheckCase{"400638133393", 1},   // EAN-13
                                           CheckCase{"590123412345", 7},   // EAN-13
                                           CheckCase{"978020137962", 4},   // EAN-13 (book)
                                           CheckCase{"03600029145", 2},    // UPC-A
                                           CheckCase{"01234567890", 5},    // UPC-A
                                           CheckCase{"9638507", 4},        // EAN-8
                                           CheckCase{"01234500006", 5},    // UPC-A of UPC-E 0123456
                                           CheckCase{"00000000000", 0}), vaka::AlanAdi{[](const CheckCase& c) { return c.digits; }});

// ----- accepted codes and the text they print -------------------------------

struct AcceptCase {
    TBarCodeType type;
    const char* code;
    const char* text;   // human-readable text of the symbol
};

void PrintTo(const AcceptCase& c, std::ostream* os) {
    *os << typeLabel(c.type) << " \"" << c.code << "\"";
}

class AcceptedCode : public ::testing::TestWithParam<AcceptCase> {};

// Beyond the printed text, the element list must start and end with a bar, and every element must
// differ in kind from the one before it.
TEST_P(AcceptedCode, EncodesWithTheExpectedText) {
    const AcceptCase& c = GetParam();
    const BarCodeSymbol s = encodeBarCode(c.type, QString::fromLatin1(c.code));
    EXPECT_EQ(s.text, QString::fromLatin1(c.text)) << typeLabel(c.type) << " " << c.code;
    ASSERT_FALSE(s.elements.empty());
    EXPECT_TRUE(s.elements.front().bar);
    EXPECT_TRUE(s.elements.back().bar);
    for (size_t i = 1; i < s.elements.size(); ++i)
        ASSERT_NE(s.elements[i].bar, s.elements[i - 1].bar) << "bars and spaces alternate, element " << i;
}

// A code sent without its check digit gets one appended in the printed text. A six-digit UPC-E
// also gains the leading number system 0. An odd-length Interleaved 2 of 5 code gains a leading 0.
INSTANTIATE_TEST_SUITE_P(
    Codes, AcceptedCode,
    ::testing::Values(AcceptCase{TBarCodeType::bcEAN_13, "400638133393", "4006381333931"},
                      AcceptCase{TBarCodeType::bcEAN_13, "4006381333931", "4006381333931"},
                      AcceptCase{TBarCodeType::bcEAN_8, "9638507", "96385074"},
                      AcceptCase{TBarCodeType::bcEAN_8, "96385074", "96385074"},
                      AcceptCase{TBarCodeType::bcUPC_A, "03600029145", "036000291452"},
                      AcceptCase{TBarCodeType::bcUPC_A, "036000291452", "036000291452"},
                      AcceptCase{TBarCodeType::bcUPC_E, "123456", "01234565"},
                      AcceptCase{TBarCodeType::bcUPC_E, "0123456", "01234565"},
                      AcceptCase{TBarCodeType::bcUPC_E, "01234565", "01234565"},
                      AcceptCase{TBarCodeType::bcInterleaved2of5, "1234", "1234"},
                      AcceptCase{TBarCodeType::bcInterleaved2of5, "12345", "012345"},
                      AcceptCase{TBarCodeType::bcCodabar, "A1234B", "A1234B"},
                      AcceptCase{TBarCodeType::bcCodabar, "12-34", "12-34"},
                      AcceptCase{TBarCodeType::bcCode11, "123-45", "123-45"},
                      AcceptCase{TBarCodeType::bcCode39, "*34ABC123*", "*34ABC123*"},
                      AcceptCase{TBarCodeType::bcCode39, "CODE 39-$/+%.", "CODE 39-$/+%."},
                      AcceptCase{TBarCodeType::bcCode93, "TEST93", "TEST93"},
                      AcceptCase{TBarCodeType::bcCode128, "Hello, World!", "Hello, World!"}), vaka::Adi());

// ----- refused codes --------------------------------------------------------

struct RefuseCase {
    TBarCodeType type;
    const char* code;   // UTF-8
};

void PrintTo(const RefuseCase& c, std::ostream* os) {
    *os << typeLabel(c.type) << " \"" << c.code << "\"";
}

class RefusedCode : public ::testing::TestWithParam<RefuseCase> {};

TEST_P(RefusedCode, ThrowsItsOwnError) {
    const RefuseCase& c = GetParam();
    // The refusal must come as BarCodeError, not as any other exception.
    EXPECT_THROW(encodeBarCode(c.type, QString::fromUtf8(c.code)), BarCodeError)
        << typeLabel(c.type) << " \"" << c.code << "\"";
}

INSTANTIATE_TEST_SUITE_P(
    Codes, RefusedCode,
    ::testing::Values(RefuseCase{TBarCodeType::bcEAN_13, "40063813339A"},     // a letter
                      RefuseCase{TBarCodeType::bcEAN_13, "4006381333932"},    // wrong check digit
                      RefuseCase{TBarCodeType::bcEAN_13, "40063813339"},      // 11 digits
                      RefuseCase{TBarCodeType::bcEAN_13, "40063813339311"},   // 14 digits
                      RefuseCase{TBarCodeType::bcEAN_13, "٤٠٠٦٣٨١٣٣٣٩٣"},     // digits of another script
                      RefuseCase{TBarCodeType::bcEAN_8, "96385075"},
                      RefuseCase{TBarCodeType::bcEAN_8, "963850"},
                      RefuseCase{TBarCodeType::bcUPC_A, "036000291453"},
                      RefuseCase{TBarCodeType::bcUPC_A, "0360002914"},
                      RefuseCase{TBarCodeType::bcUPC_E, "2123456"},           // number system 2
                      RefuseCase{TBarCodeType::bcUPC_E, "01234566"},          // wrong check digit
                      RefuseCase{TBarCodeType::bcUPC_E, "12345"},
                      RefuseCase{TBarCodeType::bcUPC_E, "012345650"},
                      RefuseCase{TBarCodeType::bcInterleaved2of5, "12a4"},
                      RefuseCase{TBarCodeType::bcInterleaved2of5, "12 34"},
                      RefuseCase{TBarCodeType::bcCodabar, "12A34"},           // start character inside
                      RefuseCase{TBarCodeType::bcCodabar, "12*34"},
                      RefuseCase{TBarCodeType::bcCodabar, "AB"},               // nothing between
                      RefuseCase{TBarCodeType::bcCode11, "12.3"},
                      RefuseCase{TBarCodeType::bcCode39, "abc"},              // no lower case
                      RefuseCase{TBarCodeType::bcCode39, "A*B"},
                      RefuseCase{TBarCodeType::bcCode39, "**"},
                      RefuseCase{TBarCodeType::bcCode39, "34 ŞB 12"},        // Turkish letter
                      RefuseCase{TBarCodeType::bcCode93, "Test"},
                      RefuseCase{TBarCodeType::bcCode93, "A*B"},
                      RefuseCase{TBarCodeType::bcCode128, "Çay"},
                      RefuseCase{TBarCodeType::bcCode128, "€"}), vaka::Adi());

TEST(RefusedCode, EmptyCodeIsRefusedByEverySymbology) {
    // Walks the types as consecutive ints from bcUPC_A to bcCode128; an empty QString must be
    // refused by each.
    for (int t = int(TBarCodeType::bcUPC_A); t <= int(TBarCodeType::bcCode128); ++t)
        EXPECT_THROW(encodeBarCode(TBarCodeType(t), QString()), BarCodeError) << typeLabel(TBarCodeType(t));
}

// ----- UPC-E ----------------------------------------------------------------

struct UpcECase {
    const char* upcE;
    const char* upcA;
};

class UpcEExpansion : public ::testing::TestWithParam<UpcECase> {};

TEST_P(UpcEExpansion, GivesTheUpcANumber) {
    // The expected UPC-A strings end in their own check digit: "0123450" keeps the maker digits
    // "12", puts the last digit 0 after them, pads with zeros and ends with "345" and check 5.
    EXPECT_EQ(expandUpcE(QString::fromLatin1(GetParam().upcE)), QString::fromLatin1(GetParam().upcA))
        << GetParam().upcE;
}

// One case for each rule of the last of the six digits (0-2, 3, 4, 5-9),
// both number systems, and the three lengths of the code.
INSTANTIATE_TEST_SUITE_P(Rules, UpcEExpansion,
                         ::testing::Values(UpcECase{"01234565", "012345000065"},
                                           UpcECase{"0123456", "012345000065"},
                                           UpcECase{"123456", "012345000065"},
                                           UpcECase{"0123450", "012000003455"},
                                           UpcECase{"0123453", "012300000451"},
                                           UpcECase{"0123454", "012340000053"},
                                           UpcECase{"1654321", "165100004324"},
                                           UpcECase{"16543214", "165100004324"}), vaka::AlanAdi{[](const UpcECase& c) { return c.upcE; }});

// ----- Code 128 set choice --------------------------------------------------

struct Code128Case {
    const char* code;
    std::vector<int> values;   // start, data and set changes, check
};

class Code128Sets : public ::testing::TestWithParam<Code128Case> {};

// Values are symbol values: 103, 104 and 105 start sets A, B and C; 99 and 100 change to C and B;
// 98 shifts one character. The last value is the check: the start plus each value times its
// position, modulo 103. For "12345678": 105+12+2·34+3·56+4·78 = 665, and 665 mod 103 = 47.
TEST_P(Code128Sets, ChoosesTheShortestSequence) {
    EXPECT_EQ(code128Values(QString::fromLatin1(GetParam().code)), GetParam().values) << GetParam().code;
}

INSTANTIATE_TEST_SUITE_P(
    Codes, Code128Sets,
    ::testing::Values(
        // digits in pairs: set C from the start
        Code128Case{"12345678", {105, 12, 34, 56, 78, 47}},
        // letters then six digits: B, then a change to C
        Code128Case{"abc123456", {104, 65, 66, 67, 99, 12, 34, 56, 9}},
        // four digits then a letter: C, then a change to B
        Code128Case{"1234a", {105, 12, 34, 100, 65, 24}},
        // a letter then four digits
        Code128Case{"a1234", {104, 65, 99, 12, 34, 24}},
        // eight digits inside text: into C and back to B
        Code128Case{"abc12345678def", {104, 65, 66, 67, 99, 12, 34, 56, 78, 100, 68, 69, 70, 1}},
        // two digits inside text cost more through C than in B
        Code128Case{"ab12cd", {104, 65, 66, 17, 18, 67, 68, 34}},
        // one control character among lower case: a shift, not two changes
        Code128Case{"a\tb", {104, 65, 98, 73, 66, 24}},
        // control characters only: set A
        Code128Case{"\x01\x02", {103, 65, 66, 94}}), vaka::AlanAdi{[](const Code128Case& c) { return c.code; }});

// ----- Code 11 check characters ---------------------------------------------

struct Code11Case {
    const char* code;
    const char* checks;
};

class Code11Check : public ::testing::TestWithParam<Code11Case> {};

TEST_P(Code11Check, OneUpToTenCharactersTwoAbove) {
    // The expected strings follow the test's name: one check character for codes of up to ten
    // characters, and two for the eleven-character code.
    EXPECT_EQ(code11CheckChars(QString::fromLatin1(GetParam().code)), QString::fromLatin1(GetParam().checks))
        << GetParam().code;
}

INSTANTIATE_TEST_SUITE_P(Codes, Code11Check,
                         ::testing::Values(Code11Case{"123-45", "5"}, Code11Case{"0123456789", "0"},
                                           Code11Case{"12345678901", "4-"}), vaka::AlanAdi{[](const Code11Case& c) { return c.code; }});

// ----- start and stop characters --------------------------------------------

struct SameSymbolCase {
    TBarCodeType type;
    const char* a;
    const char* b;
};

void PrintTo(const SameSymbolCase& c, std::ostream* os) {
    *os << typeLabel(c.type) << " \"" << c.a << "\" / \"" << c.b << "\"";
}

class SameSymbol : public ::testing::TestWithParam<SameSymbolCase> {};

// Only widths are compared, element by element; the printed text of the two forms may differ.
TEST_P(SameSymbol, BothFormsGiveTheSameBars) {
    const SameSymbolCase& c = GetParam();
    const BarCodeSymbol a = encodeBarCode(c.type, QString::fromLatin1(c.a));
    const BarCodeSymbol b = encodeBarCode(c.type, QString::fromLatin1(c.b));
    ASSERT_EQ(a.elements.size(), b.elements.size()) << c.a << " / " << c.b;
    for (size_t i = 0; i < a.elements.size(); ++i)
        EXPECT_EQ(a.elements[i].modules, b.elements[i].modules) << "element " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Forms, SameSymbol,
    ::testing::Values(SameSymbolCase{TBarCodeType::bcCode39, "*34ABC123*", "34ABC123"},   // written start/stop
                      SameSymbolCase{TBarCodeType::bcCodabar, "A1234A", "1234"},          // default start/stop
                      SameSymbolCase{TBarCodeType::bcCodabar, "a1234a", "A1234A"},
                      SameSymbolCase{TBarCodeType::bcInterleaved2of5, "123", "0123"},      // odd count padded
                      SameSymbolCase{TBarCodeType::bcEAN_13, "400638133393", "4006381333931"},
                      SameSymbolCase{TBarCodeType::bcUPC_A, "03600029145", "036000291452"},
                      SameSymbolCase{TBarCodeType::bcUPC_E, "123456", "01234565"}), vaka::Adi());

// The UPC-A code with a 0 put in front gives the EAN-13 code compared here, and the two must give
// the same widths.
TEST(UpcA, BarsAreThoseOfEan13WithALeadingZero) {
    const BarCodeSymbol upc = encodeBarCode(TBarCodeType::bcUPC_A, QStringLiteral("036000291452"));
    const BarCodeSymbol ean = encodeBarCode(TBarCodeType::bcEAN_13, QStringLiteral("0036000291452"));
    ASSERT_EQ(upc.elements.size(), ean.elements.size());
    for (size_t i = 0; i < upc.elements.size(); ++i)
        EXPECT_EQ(upc.elements[i].modules, ean.elements[i].modules) << "element " << i;
}

TEST(Code39, StartAndStopAreTheStarPattern) {
    // * is narrow bar, wide space, narrow bar, narrow space, wide bar,
    // narrow space, wide bar, narrow space, narrow bar.
    const BarCodeSymbol s = encodeBarCode(TBarCodeType::bcCode39, QStringLiteral("A"));
    const std::vector<double> star = {1, 3, 1, 1, 3, 1, 3, 1, 1};
    // For "A" there are the start, the letter and the stop, 9 elements each, plus the two gaps
    // between them: 29.
    ASSERT_EQ(s.elements.size(), 9u * 3 + 2);
    for (size_t i = 0; i < star.size(); ++i) {
        // A wide element is kWideToNarrow modules and a narrow one is 1. The stop is read from the
        // last nine elements.
        EXPECT_EQ(s.elements[i].modules, star[i] == 3 ? kWideToNarrow : 1.0) << "start element " << i;
        EXPECT_EQ(s.elements[s.elements.size() - 9 + i].modules, star[i] == 3 ? kWideToNarrow : 1.0)
            << "stop element " << i;
    }
    // Element 9 is the gap right after the start character.
    EXPECT_EQ(s.elements[9].modules, 1.0) << "narrow gap between characters";
}

// ----- module counts of the fixed-length symbologies ------------------------

struct ModulesCase {
    TBarCodeType type;
    const char* code;
    double modules;
};

void PrintTo(const ModulesCase& c, std::ostream* os) {
    *os << typeLabel(c.type) << " \"" << c.code << "\"";
}

class SymbolWidth : public ::testing::TestWithParam<ModulesCase> {};

// The expected widths sum every element's modules. For Code 128 "12345678", set C packs the digits
// into four symbols, so start, four data symbols and check make 6×11, and the stop adds 13.
TEST_P(SymbolWidth, HasTheStandardNumberOfModules) {
    const ModulesCase& c = GetParam();
    EXPECT_DOUBLE_EQ(encodeBarCode(c.type, QString::fromLatin1(c.code)).totalModules(), c.modules)
        << typeLabel(c.type) << " " << c.code;
}

INSTANTIATE_TEST_SUITE_P(
    Symbols, SymbolWidth,
    ::testing::Values(ModulesCase{TBarCodeType::bcEAN_13, "400638133393", 95},
                      ModulesCase{TBarCodeType::bcUPC_A, "03600029145", 95},
                      ModulesCase{TBarCodeType::bcEAN_8, "9638507", 67},
                      ModulesCase{TBarCodeType::bcUPC_E, "0123456", 51},
                      // start, 5 characters, C, K, stop: 9 each, and the termination bar
                      ModulesCase{TBarCodeType::bcCode93, "TEST9", 9 * 9 + 1},
                      // start, 3 data characters, check: 11 each; stop 13
                      ModulesCase{TBarCodeType::bcCode128, "abc", 5 * 11 + 13},
                      ModulesCase{TBarCodeType::bcCode128, "12345678", 6 * 11 + 13}), vaka::Adi());

// ----- type names -----------------------------------------------------------

TEST(BarCodeTypeName, ListCaptionsAndStoredIdentifiersBothNameTheType) {
    // Names match with or without the "bc" prefix and in any case ("ean_13"). A caption with a
    // space, an empty name and the bare prefix are refused; on refusal the output is not checked.
    const struct {
        const char* name;
        bool known;
        TBarCodeType type;
    } cases[] = {
        {"UPC_A", true, TBarCodeType::bcUPC_A},          {"bcUPC_E", true, TBarCodeType::bcUPC_E},
        {"ean_13", true, TBarCodeType::bcEAN_13},        {"Interleaved2of5", true, TBarCodeType::bcInterleaved2of5},
        {"bcCode128", true, TBarCodeType::bcCode128},    {"Code 128", false, TBarCodeType::bcUPC_A},
        {"", false, TBarCodeType::bcUPC_A},              {"bc", false, TBarCodeType::bcUPC_A},
    };
    for (const auto& c : cases) {
        TBarCodeType t = TBarCodeType::bcUPC_A;
        EXPECT_EQ(barCodeTypeFromName(QString::fromLatin1(c.name), &t), c.known) << c.name;
        if (c.known) {
            EXPECT_EQ(t, c.type) << c.name;
        }
    }
    // Every type's own name must read back to the same type.
    for (int t = 0; t <= int(TBarCodeType::bcCode128); ++t) {
        TBarCodeType back = TBarCodeType::bcUPC_A;
        ASSERT_TRUE(barCodeTypeFromName(barCodeTypeName(TBarCodeType(t)), &back));
        EXPECT_EQ(int(back), t);
    }
}

} // namespace

// ----- any text -------------------------------------------------------------

TEST(AnyCode, EncodesOrThrowsBarCodeErrorNeverAnythingElse) {
    // Random texts over digits, the symbologies' own characters, start and
    // stop characters, control characters and letters no symbology has.
    const QString pool = QStringLiteral("0123456789ABCDabcdXYZ*-$:/.+% \t\x01\x7f" "ÇŞİıçş€");
    // A fixed seed makes the same texts come out on every run. The arithmetic wraps modulo 2^32 in
    // quint32, and the low 8 bits are dropped.
    quint32 seed = 12345;
    auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (int t = int(TBarCodeType::bcUPC_A); t <= int(TBarCodeType::bcCode128); ++t) {
        for (int n = 0; n < 1500; ++n) {
            QString code;
            // Lengths run from 0 to 15, so the empty code is among the texts.
            const int length = int(next() % 16);
            for (int i = 0; i < length; ++i)
                code += pool.at(int(next() % pool.size()));
            // A BarCodeError is an accepted outcome and is swallowed. Any other std::exception
            // fails with the type and text. A symbol that is produced must have positive width,
            // and each text group must lie within 0 … elements.size().
            try {
                const BarCodeSymbol s = encodeBarCode(TBarCodeType(t), code);
                ASSERT_GT(s.totalModules(), 0);
                for (const BarTextGroup& g : s.textGroups) {
                    ASSERT_GE(g.fromElement, 0);
                    ASSERT_LE(g.fromElement, g.toElement);
                    ASSERT_LE(g.toElement, int(s.elements.size()));
                }
            } catch (const BarCodeError&) {
            } catch (const std::exception& e) {
                FAIL() << typeLabel(TBarCodeType(t)) << " \"" << code.toStdString() << "\": " << e.what();
            }
        }
    }
}
