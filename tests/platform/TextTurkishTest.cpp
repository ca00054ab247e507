/*
 * Checks the Turkish text helpers: case mapping with dotted and dotless i, case-insensitive
 * comparison in Turkish alphabet order, folding Turkish letters to ASCII, date, time and number
 * formatting with a decimal comma, parsing such numbers back, and day and month names. Most checks
 * are tables run through parameterized tests, with each case named after one of its fields. A
 * final fixture switches both the Qt and the C library locales and expects every output to stay
 * the same.
 */
#include "platform/text/Turkish.h"
#include "tests/support/VakaAdi.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>

#include <clocale>
#include <limits>
#include <optional>
#include <string>
#include <vector>

using namespace text;

namespace {

// Turns the UTF-8 literals in these tables into QString.
QString u(const char* utf8) {
    return QString::fromUtf8(utf8);
}

struct CasePair {
    const char* lower;
    const char* upper;
};

// Pairs that map both ways.
const CasePair kCasePairs[] = {
    {"i", "İ"},
    {"ı", "I"},
    {"istanbul ırmak", "İSTANBUL IRMAK"},
    {"çğöşü", "ÇĞÖŞÜ"},
    {"abcxyz", "ABCXYZ"},
    {"àáâãäåæèéêëìíîïñòóôõøùúû", "ÀÁÂÃÄÅÆÈÉÊËÌÍÎÏÑÒÓÔÕØÙÚÛ"},
    {"šœÿ", "ŠŒŸ"},
    {"12 - ,.;€", "12 - ,.;€"},
    {"", ""},
};

class TurkishCase : public ::testing::TestWithParam<CasePair> {};

TEST_P(TurkishCase, UpperAndLowerAreTurkish) {
    EXPECT_EQ(turkishUpper(u(GetParam().lower)), u(GetParam().upper));
    EXPECT_EQ(turkishLower(u(GetParam().upper)), u(GetParam().lower));
}

INSTANTIATE_TEST_SUITE_P(Table, TurkishCase, ::testing::ValuesIn(kCasePairs), vaka::AlanAdi{[](const CasePair& c) { return c.lower; }});

TEST(TurkishCase, LettersWithoutACapitalInTheCodePageStay) {
    // The code page has no capital for ß and µ; Windows leaves them.
    EXPECT_EQ(turkishUpper(u("ßµ")), u("ßµ"));
    // Letters outside the code page still change case.
    EXPECT_EQ(turkishUpper(u("жω")), u("ЖΩ"));
}

struct CompareCase {
    const char* a;
    const char* b;
    // The expected sign of compareTurkishCI(a, b): -1, 0 or 1.
    int sign;
};

// The rows place each Turkish letter between its neighbours, e.g. c < ç < d, and check equality
// across case, e.g. istanbul and İSTANBUL.
const CompareCase kCompare[] = {
    {"istanbul", "İSTANBUL", 0},
    {"ırmak", "IRMAK", 0},
    {"Çorum", "çORUM", 0},
    {"i", "I", 1},   // İ follows I
    {"ı", "i", -1},
    {"c", "ç", -1},
    {"ç", "d", -1},
    {"g", "ğ", -1},
    {"ğ", "h", -1},
    {"o", "ö", -1},
    {"ö", "p", -1},
    {"s", "ş", -1},
    {"ş", "t", -1},
    {"u", "ü", -1},
    {"ü", "v", -1},
    {"Cide", "Çorum", -1},
    {"Şanlıurfa", "Zonguldak", -1},
    {"Sivas", "Şanlıurfa", -1},
    {"ab", "abc", -1},
    {"9", "a", -1},
    {"-", "0", -1},
    {"à", "b", -1},  // an accent does not move a letter past the next one
    {"a", "à", -1},
};

class TurkishCompare : public ::testing::TestWithParam<CompareCase> {};

// Reduces a comparison result to -1, 0 or 1, because the tests check only its sign; e.g. 7 gives 1
// and -3 gives -1.
int sign(int v) {
    return (v > 0) - (v < 0);
}

TEST_P(TurkishCompare, OrdersByTheTurkishAlphabetIgnoringCase) {
    const auto& c = GetParam();
    EXPECT_EQ(sign(compareTurkishCI(u(c.a), u(c.b))), c.sign) << c.a << " / " << c.b;
    // Swapping the arguments must flip the sign, and equalsTurkishCI must agree with a zero
    // result.
    EXPECT_EQ(sign(compareTurkishCI(u(c.b), u(c.a))), -c.sign) << c.b << " / " << c.a;
    EXPECT_EQ(equalsTurkishCI(u(c.a), u(c.b)), c.sign == 0);
}

INSTANTIATE_TEST_SUITE_P(Table, TurkishCompare, ::testing::ValuesIn(kCompare), vaka::AlanAdi{[](const CompareCase& c) { return std::string(c.a) + " vs " + c.b; }});

TEST(AsciiFold, ReplacesOnlyTheTurkishLetters) {
    // Only the Turkish letters change; other accented letters, digits and € pass through
    // untouched.
    EXPECT_EQ(asciiFold(u("çÇğĞıİöÖşŞüÜ")), QStringLiteral("cCgGiIoOsSuU"));
    EXPECT_EQ(asciiFold(u("Iğdır Şehir Öğr. 34 €àé")), u("Igdir Sehir Ogr. 34 €àé"));
}

TEST(TurkishFormat, DatesAndTimes) {
    EXPECT_EQ(formatDate(QDate(2009, 12, 31)), QStringLiteral("31.12.2009"));
    EXPECT_EQ(formatDate(QDate(2024, 2, 5)), QStringLiteral("05.02.2024"));
    // Years below 1000 are padded to four digits.
    EXPECT_EQ(formatDate(QDate(987, 1, 1)), QStringLiteral("01.01.0987"));
    EXPECT_EQ(formatTime(QTime(8, 5, 3)), QStringLiteral("08:05:03"));
    // Milliseconds are dropped rather than rounded: 23:59:59.999 stays 23:59:59.
    EXPECT_EQ(formatTime(QTime(23, 59, 59, 999)), QStringLiteral("23:59:59"));
    EXPECT_EQ(formatDateTime(QDateTime(QDate(2024, 2, 5), QTime(0, 0, 7))),
              QStringLiteral("05.02.2024 00:00:07"));
    // Invalid values give empty text.
    EXPECT_EQ(formatDate(QDate()), QString());
    EXPECT_EQ(formatTime(QTime()), QString());
    EXPECT_EQ(formatDateTime(QDateTime()), QString());
}

struct NumberCase {
    double v;
    int decimals;
    bool thousands;
    const char* expected;
};

const NumberCase kNumbers[] = {
    {1234.5, 2, true, "1.234,50"},
    {-1234.5, 2, true, "-1.234,50"},
    {1234.5, 2, false, "1234,50"},
    {0, 2, true, "0,00"},
    {10, 2, true, "10,00"},
    {999, 0, true, "999"},
    {1000, 0, true, "1.000"},
    {123456, 0, true, "123.456"},
    {1234567.891, 2, true, "1.234.567,89"},
    {1.005, 2, true, "1,01"},      // the double lies just below 1.005
    {1.45, 1, true, "1,5"},
    {2.675, 2, true, "2,68"},
    {0.1 + 0.2, 2, true, "0,30"},
    {2.5, 0, true, "3"},
    {-2.5, 0, true, "-3"},
    {0.5, 0, true, "1"},
    {0.05, 1, true, "0,1"},
    {0.049, 1, true, "0,0"},
    {999.995, 2, true, "1.000,00"},
    {-999.995, 2, true, "-1.000,00"},
    {-0.004, 2, true, "0,00"},     // no "-0,00"
    {0.001, 2, true, "0,00"},
    {1e-20, 2, true, "0,00"},
    {12.3456, 3, true, "12,346"},
    {0.000123, 6, true, "0,000123"},
    {1e15, 0, true, "1.000.000.000.000.000"},
    {1e20, 2, false, "100000000000000000000,00"},
    {5, -1, true, "5"},
};

class TurkishNumber : public ::testing::TestWithParam<NumberCase> {};

TEST_P(TurkishNumber, FormatsWithDecimalCommaAndRoundsHalfAway) {
    const auto& c = GetParam();
    EXPECT_EQ(formatNumber(c.v, c.decimals, c.thousands), QString::fromUtf8(c.expected))
        << c.v << " with " << c.decimals;
}

INSTANTIATE_TEST_SUITE_P(Table, TurkishNumber, ::testing::ValuesIn(kNumbers), vaka::AlanAdi{[](const NumberCase& c) { return c.expected; }});

TEST(TurkishNumber, NonFiniteGivesEmptyText) {
    // NaN and infinity have no text form, so the result is empty.
    EXPECT_EQ(formatNumber(std::numeric_limits<double>::quiet_NaN(), 2), QString());
    EXPECT_EQ(formatNumber(std::numeric_limits<double>::infinity(), 2), QString());
}

struct ParseCase {
    const char* text;
    // nullopt means the text must be rejected.
    std::optional<double> expected;
};

// Accepted: an optional sign, surrounding spaces, one comma as the decimal point and '.' before
// groups of exactly three digits. Rejected: a '.' before any other number of digits, more than one
// comma, letters, inner spaces and exponents. E.g. 1.234.567 reads as 1234567, but 1.2345 fails.
const ParseCase kParse[] = {
    {"1.234,50", 1234.5},
    {"1234,5", 1234.5},
    {"12", 12.0},
    {"-1.234,50", -1234.5},
    {"+3", 3.0},
    {" 7,25 ", 7.25},
    {",5", 0.5},
    {"5,", 5.0},
    {"1.234.567", 1234567.0},
    {"0,001", 0.001},
    {"", std::nullopt},
    {"   ", std::nullopt},
    {",", std::nullopt},
    {"-", std::nullopt},
    {"12.34", std::nullopt},      // '.' is no decimal point here
    {"1.2345", std::nullopt},
    {"1234.567", std::nullopt},   // a group of four before a separator
    {".123", std::nullopt},
    {"1,2,3", std::nullopt},
    {"1,234.5", std::nullopt},
    {"12a", std::nullopt},
    {"1 234", std::nullopt},
    {"1e5", std::nullopt},
};

class TurkishParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(TurkishParse, ReadsTurkishNumbers) {
    const auto& c = GetParam();
    const auto got = parseNumber(QString::fromUtf8(c.text));
    // Asserted first, so the values are compared only when both sides have one.
    ASSERT_EQ(got.has_value(), c.expected.has_value()) << '"' << c.text << '"';
    if (got) {
        EXPECT_DOUBLE_EQ(*got, *c.expected) << c.text;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, TurkishParse, ::testing::ValuesIn(kParse), vaka::AlanAdi{[](const ParseCase& c) { return c.text; }});

TEST(TurkishNumber, FormattedNumbersParseBack) {
    // Each value has at most two decimals, so formatting it to two places with thousands groups
    // and parsing it back gives the same double.
    for (double v : {0.0, 1234.5, -98765.43, 0.07, 1e9}) {
        const auto back = parseNumber(formatNumber(v, 2));
        ASSERT_TRUE(back.has_value()) << v;
        EXPECT_DOUBLE_EQ(*back, v);
    }
}

TEST(TurkishNames, DaysAndMonths) {
    const char* days[] = {"Pazartesi", "Salı", "Çarşamba", "Perşembe", "Cuma", "Cumartesi", "Pazar"};
    // dayName counts from 1 for Monday, the same numbering QDate::dayOfWeek uses.
    for (int d = 1; d <= 7; ++d)
        EXPECT_EQ(dayName(d), u(days[d - 1]));
    const char* months[] = {"Ocak", "Şubat", "Mart", "Nisan", "Mayıs", "Haziran",
                            "Temmuz", "Ağustos", "Eylül", "Ekim", "Kasım", "Aralık"};
    for (int m = 1; m <= 12; ++m)
        EXPECT_EQ(monthName(m), u(months[m - 1]));
    // Numbers out of range give empty text.
    EXPECT_EQ(dayName(0), QString());
    EXPECT_EQ(dayName(8), QString());
    EXPECT_EQ(monthName(0), QString());
    EXPECT_EQ(monthName(13), QString());
    // QDate's numbering matches.
    EXPECT_EQ(dayName(QDate(2024, 1, 1).dayOfWeek()), u("Pazartesi"));
}

// The machine's language must not change any output.
class TurkishFormatLocale : public ::testing::Test {
protected:
    // Resets Qt's default locale to C and restores the C library locale saved at construction, so
    // later tests do not inherit the locales set here.
    void TearDown() override {
        QLocale::setDefault(QLocale::c());
        std::setlocale(LC_ALL, savedC_.c_str());
    }
    // Copied into a std::string when the fixture is made, because the next setlocale call may
    // overwrite the text the returned pointer refers to.
    std::string savedC_ = std::setlocale(LC_ALL, nullptr);
};

TEST_F(TurkishFormatLocale, OutputsDoNotFollowTheMachineLocale) {
    // Evaluated on each call, so every output is produced under the locales in force at that
    // moment.
    const auto outputs = [] {
        return QStringList{
            formatNumber(1234567.5, 2), formatNumber(-0.5, 1), formatNumber(1.005, 2, false),
            formatDate(QDate(2024, 3, 9)), formatTime(QTime(14, 5, 6)),
            formatDateTime(QDateTime(QDate(2024, 3, 9), QTime(14, 5, 6))),
            QString::number(parseNumber(QStringLiteral("1.234,5")).value_or(-1), 'f', 2),
            turkishUpper(u("istanbul ırmak")), turkishLower(u("İSTANBUL IRMAK")),
            dayName(3), monthName(8)};
    };
    // parseNumber's result is printed with QString::number, which ignores the locale, hence
    // 1234.50 with a point.
    const QStringList expected{
        QStringLiteral("1.234.567,50"), QStringLiteral("-0,5"), QStringLiteral("1,01"),
        QStringLiteral("09.03.2024"), QStringLiteral("14:05:06"),
        QStringLiteral("09.03.2024 14:05:06"), QStringLiteral("1234.50"),
        u("İSTANBUL IRMAK"), u("istanbul ırmak"), u("Çarşamba"), u("Ağustos")};

    // Qt's default locale: English with '.' decimals, German with ',' decimals
    // and '.' groups, Turkish, and the C locale.
    const QLocale locales[] = {QLocale(QLocale::English, QLocale::UnitedStates),
                               QLocale(QLocale::German, QLocale::Germany),
                               QLocale(QLocale::Turkish, QLocale::Turkey), QLocale::c()};
    // The C library's locale as well; the C locales always exist, a German
    // one is used when the machine has it.
    std::vector<const char*> cLocales{"C", "C.UTF-8"};
    // Both spellings of each name are tried because systems differ in which one they install; only
    // the names setlocale accepts are kept.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "tr_TR.UTF-8", "tr_TR.utf8"})
        if (std::setlocale(LC_ALL, name))
            cLocales.push_back(name);

    for (const char* cName : cLocales) {
        // Each name is set again here, since the probing loop left the last accepted one in force.
        ASSERT_NE(std::setlocale(LC_ALL, cName), nullptr) << cName;
        for (const QLocale& l : locales) {
            QLocale::setDefault(l);
            EXPECT_EQ(outputs(), expected) << cName << " / " << l.name().toStdString();
        }
    }
}

} // namespace
