// Number texts of the grid cells: display formats by the classic
// format-string rules with the Turkish separators, and the general format
// of numbers without one.
#include "platform/text/FormatFloat.h"
#include "tests/support/VakaAdi.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

namespace {

// One case: a format string, the value given to it, and the exact text that formatFloat must
// return for it.
struct FormatCase {
    const char* format;
    double value;
    const char* expected;
};

// Lets gtest name a failing case by its format and value instead of printing the struct's bytes.
// The expected text is left out because the assertion already shows both texts.
void PrintTo(const FormatCase& c, std::ostream* os) { *os << '"' << c.format << "\" " << c.value; }

class DataSetModelFormatFloat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(DataSetModelFormatFloat, WritesTheClassicText) {
    const FormatCase& c = GetParam();
    // The format and the expected text are both read as UTF-8, so cases with non-ASCII literal
    // text such as 'sıfır' compare character by character.
    EXPECT_EQ(text::formatFloat(QString::fromUtf8(c.format), c.value), QString::fromUtf8(c.expected))
        << "format " << c.format << " value " << c.value;
}

// Each group pins one rule by its numbers. 1234567890.125 rounds to ",13" at two decimals.
// 999999.5 under "#,##0" carries across a thousands group to "1.000.000". A value that rounds to
// zero in the shown digits loses its minus sign or takes the zero section, as -0.001 does. 1e20
// falls back to the general text even under "0.00". The last argument of the macro names each
// instance.
INSTANTIATE_TEST_SUITE_P(
    Formats, DataSetModelFormatFloat,
    ::testing::Values(
        // the money format of two and of no decimals, and the plain number format
        FormatCase{",0.00;-,0.00", 1234.5, "1.234,50"},
        FormatCase{",0.00;-,0.00", -1234.5, "-1.234,50"},
        FormatCase{",0.00;-,0.00", 0, "0,00"},
        FormatCase{",0.00;-,0.00", 1234567890.125, "1.234.567.890,13"},
        FormatCase{",0.00;-,0.00", -0.001, "0,00"},   // no "-0,00"
        FormatCase{",0.;-,0.", 1234567.6, "1.234.568"},
        FormatCase{",0.;-,0.", 0.4, "0"},
        FormatCase{"0.00;-0.00", 1234.5, "1234,50"},
        FormatCase{",0.00;,0.00", -5, "5,00"},   // a negative section without a sign
        // thousands and optional digits
        FormatCase{"#,##0.00", 1234567.891, "1.234.567,89"},
        FormatCase{"#,##0.00", 0.5, "0,50"},
        FormatCase{"#,##0", 999999.5, "1.000.000"},
        FormatCase{"#,##0", 999, "999"},
        FormatCase{",0.##", 12.5, "12,5"},
        FormatCase{",0.##", 12, "12"},
        FormatCase{",0.##", 1234.567, "1.234,57"},
        FormatCase{"#.##", 0.5, ",5"},
        FormatCase{"000", 7, "007"},
        FormatCase{"0", 1234, "1234"},
        FormatCase{"0.000", 2.5, "2,500"},
        // rounding on the decimal digits, half away from zero
        FormatCase{"0.00", 1.005, "1,01"},
        FormatCase{"0.00", -3.14159, "-3,14"},
        FormatCase{"0.00", 0.995, "1,00"},
        FormatCase{"0", -0.5, "-1"},
        // sections and literal text
        FormatCase{"0.00;(0.00)", -2, "(2,00)"},
        FormatCase{"0.00;-0.00;\"yok\"", 0, "yok"},
        FormatCase{"0.00;-0.00;\"yok\"", -0.001, "yok"},
        FormatCase{"0.00;;'sıfır'", 0, "sıfır"},
        FormatCase{"\"TL \"0.00", 5, "TL 5,00"},
        FormatCase{",0.00 KB", 1536, "1.536,00 KB"},
        FormatCase{"0.00;-0.00", -7, "-7,00"},
        // scientific
        FormatCase{"0.00E+00", 1234.5, "1,23E+03"},
        FormatCase{"0.0E-0", 0.000123, "1,2E-4"},
        FormatCase{"0.0E-0", 1230, "1,2E3"},
        // the general format
        FormatCase{"", 1.5, "1,5"},
        FormatCase{"0.00", 1e20, "1E20"}), vaka::Adi());

// A value and the text that floatToStr must give for it when there is no format string.
struct GeneralCase {
    double value;
    const char* expected;
};

void PrintTo(const GeneralCase& c, std::ostream* os) { *os << c.value; }

class DataSetModelFloatToStr : public ::testing::TestWithParam<GeneralCase> {};

TEST_P(DataSetModelFloatToStr, WritesTheGeneralFormat) {
    EXPECT_EQ(text::floatToStr(GetParam().value), QString::fromUtf8(GetParam().expected)) << GetParam().value;
}

// These cases fix the limits of the general format. 0.1 + 0.2 shows as "0,3", so the text keeps
// fewer digits than a double carries. The 15-digit 999999999999999 stays whole, while 1e15 and
// wider values switch to exponent form; 123456789012345678 keeps 15 significant digits as
// "1,23456789012346E17". 0.00001 is written plainly but 1.5e-7 gets an exponent. NaN and negative
// infinity get fixed words.
INSTANTIATE_TEST_SUITE_P(General, DataSetModelFloatToStr,
                         ::testing::Values(GeneralCase{0, "0"}, GeneralCase{1.5, "1,5"}, GeneralCase{-2, "-2"},
                                           GeneralCase{0.1 + 0.2, "0,3"}, GeneralCase{123456.789, "123456,789"},
                                           GeneralCase{0.00001, "0,00001"}, GeneralCase{1.5e-7, "1,5E-7"},
                                           GeneralCase{1e20, "1E20"}, GeneralCase{1e15, "1E15"},
                                           GeneralCase{999999999999999.0, "999999999999999"},
                                           GeneralCase{123456789012345678.0, "1,23456789012346E17"},
                                           GeneralCase{std::numeric_limits<double>::quiet_NaN(), "NAN"},
                                           GeneralCase{-std::numeric_limits<double>::infinity(), "-INF"}), vaka::Adi());

} // namespace
