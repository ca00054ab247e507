// Rounding, formats, durations, receipt numbers and text conversions of
// unit Genel.
#include "data/Genel.h"
#include "platform/text/Turkish.h"
#include "tests/support/VakaAdi.h"

#include <gtest/gtest.h>

#include <QLocale>

namespace {

// ---------------------------------------------------------------------------
// Yuvarla

struct RoundCase {
    // tip selects the rounding: the cases use 0 for nearest with a half going to the even
    // neighbour, 1 for down and 2 for up; any other value gives 0. basamak is the number of
    // decimal digits kept, and a negative count rounds left of the point, so 1234.5 with -1 gives
    // 1230.
    int tip;
    double deger;
    int basamak;
    double expected;
};

// Used by gtest to print a failing parameter. Precision 17 shows the stored double in full, so a
// 0.1 + 0.2 input prints as 0.30000000000000004 rather than 0.3.
void PrintTo(const RoundCase& c, std::ostream* os) {
    *os << "Yuvarla(" << c.tip << ", " << std::setprecision(17) << c.deger << ", " << c.basamak << ")";
}

class Rounding : public ::testing::TestWithParam<RoundCase> {};

TEST_P(Rounding, GivesTheDecimalResultExactly) {
    const RoundCase& c = GetParam();
    // Exact comparison: the result must be the double nearest the decimal value.
    EXPECT_EQ(Yuvarla(c.tip, c.deger, c.basamak), c.expected);
}

// The cases treat the written decimal as exact. 2.675 is stored just under 2.675, yet nearest
// gives 2.68 (267.5 goes to the even 268) and down gives 2.67. 0.29 * 100 is 28.999999999999996 in
// binary, yet down keeps 0.29. 1.1 * 100 is 110.00000000000001, yet up keeps 1.1. For
// 30000000.001, scaling by 100 gives 3000000000.1, which is above the 32-bit int limit of
// 2147483647.
INSTANTIATE_TEST_SUITE_P(
    Genel, Rounding,
    ::testing::Values(
        // nearest, a half to the even neighbour
        RoundCase{0, 0.125, 2, 0.12}, RoundCase{0, 0.135, 2, 0.14}, RoundCase{0, 0.375, 2, 0.38},
        RoundCase{0, 12.5, 0, 12}, RoundCase{0, 13.5, 0, 14}, RoundCase{0, 12.51, 0, 13},
        RoundCase{0, 1.005, 2, 1.0}, RoundCase{0, 2.675, 2, 2.68}, RoundCase{0, 1e-20, 2, 0},
        RoundCase{0, 1234.5, -1, 1230},
        // down
        RoundCase{1, 0.29, 2, 0.29}, RoundCase{1, 1.1, 2, 1.1}, RoundCase{1, 0.57, 2, 0.57},
        RoundCase{1, 2.675, 2, 2.67}, RoundCase{1, 12.9, 0, 12}, RoundCase{1, 123456789.129, 2, 123456789.12},
        RoundCase{1, 0.1 + 0.2, 1, 0.3},
        // up
        RoundCase{2, 0.121, 2, 0.13}, RoundCase{2, 1.1, 2, 1.1}, RoundCase{2, 0.29, 2, 0.29},
        RoundCase{2, 0.7, 1, 0.7}, RoundCase{2, 12.3, 0, 13}, RoundCase{2, 1e-20, 2, 0.01},
        RoundCase{2, 30000000.001, 2, 30000000.01},   // beyond 32 bits once scaled
        RoundCase{2, 5, 2, 5},
        // not positive, unknown kind
        RoundCase{1, -5, 2, 0}, RoundCase{0, -0.5, 0, 0}, RoundCase{2, 0, 2, 0}, RoundCase{3, 5, 2, 0},
        RoundCase{-1, 5, 2, 0}), vaka::Adi());

// formatNumber with two digits writes a comma before the decimals. These checks show that the
// rounded doubles print as their decimal text with no stray trailing digit.
TEST(GenelYuvarla, RoundedAmountsPrintAsWritten) {
    EXPECT_EQ(text::formatNumber(Yuvarla(2, 1.1, 2), 2), "1,10");
    EXPECT_EQ(text::formatNumber(Yuvarla(1, 0.29, 2), 2), "0,29");
    EXPECT_EQ(text::formatNumber(Yuvarla(0, 0.125, 2), 2), "0,12");
}

// ---------------------------------------------------------------------------
// Formats: the same whatever the machine's locale

class FixedFormats : public ::testing::Test {
protected:
    // The default locale becomes German, whose decimal comma and month names differ from the
    // expected texts. A pass therefore shows that the formats do not follow the default locale.
    void SetUp() override {
        previous = QLocale();
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    // HassasiyetAyarla changes the globals ParaFormati, SayiFormati and OndalikBasamak. They are
    // put back to two digits so that later tests start from the same state.
    void TearDown() override {
        QLocale::setDefault(previous);
        HassasiyetAyarla(2);
    }
    QLocale previous;
};

// The digits are capped at five, so 7 still writes five zeros, and a negative count writes none.
// OndalikBasamak keeps the count exactly as given, for example 7 or -1. Each format has a positive
// section and a negative section separated by ';'.
TEST_F(FixedFormats, HassasiyetAyarlaBuildsMoneyAndNumberFormats) {
    struct Case {
        int n;
        const char* para;
        const char* sayi;
    } cases[] = {
        {2, ",0.00;-,0.00", "0.00;-0.00"},
        {0, ",0.;-,0.", "0.;-0."},
        {3, ",0.000;-,0.000", "0.000;-0.000"},
        {5, ",0.00000;-,0.00000", "0.00000;-0.00000"},
        {7, ",0.00000;-,0.00000", "0.00000;-0.00000"},
        {-1, ",0.;-,0.", "0.;-0."},
    };
    for (const Case& c : cases) {
        HassasiyetAyarla(c.n);
        EXPECT_EQ(ParaFormati, c.para) << c.n;
        EXPECT_EQ(SayiFormati, c.sayi) << c.n;
        EXPECT_EQ(OndalikBasamak, c.n);
    }
}

// The day has no leading zero, the month is the English three-letter abbreviation and the year has
// four digits. A null QDate gives 30.Dec.1899.
TEST_F(FixedFormats, SqlDateLiteralHasEnglishMonthsAndNoLeadingZeros) {
    struct Case {
        QDate d;
        const char* text;
    } cases[] = {
        {QDate(2009, 3, 5), "5.Mar.2009"}, {QDate(2010, 1, 1), "1.Jan.2010"}, {QDate(2024, 12, 31), "31.Dec.2024"},
        {QDate(2025, 5, 9), "9.May.2025"}, {QDate(), "30.Dec.1899"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TarihSqlMetni(c.d), c.text);
}

TEST_F(FixedFormats, RoundingIgnoresTheLocale) {
    EXPECT_EQ(Yuvarla(2, 1.1, 2), 1.1);
    EXPECT_EQ(Yuvarla(0, 0.125, 2), 0.12);
}

// ---------------------------------------------------------------------------
// Durations

TEST(GenelSure, SecondsFromEntryToExit) {
    // Entry at 23:00 and exit at 01:00 the next day give 7200 seconds. An exit at or before the
    // entry gives 0. Both times lose their milliseconds before subtracting, so 10:00:00.900 to
    // 10:00:01.100 counts as exactly 1.
    const QDate d(2025, 3, 10);
    struct Case {
        QDate girisT, cikisT;
        QTime girisS, cikisS;
        double expected;
    } cases[] = {
        {d, d, QTime(10, 0, 0), QTime(10, 30, 15), 1815},
        {d, d, QTime(10, 0, 0), QTime(10, 0, 0), 0},
        {d, d, QTime(10, 30, 0), QTime(10, 0, 0), 0},                          // exit before entry
        {d, d.addDays(1), QTime(23, 0, 0), QTime(1, 0, 0), 7200},
        {d, d.addDays(2), QTime(10, 0, 0), QTime(10, 0, 1), 2 * 86400 + 1},
        {d.addDays(1), d, QTime(1, 0, 0), QTime(2, 0, 0), 0},                  // entry after exit
        {d, d, QTime(10, 0, 0, 900), QTime(10, 0, 1, 100), 1},                 // milliseconds ignored
    };
    for (const Case& c : cases)
        EXPECT_EQ(SureSaniye(c.girisT, c.cikisT, c.girisS, c.cikisS), c.expected)
            << c.girisT.toString().toStdString() << " " << c.girisS.toString().toStdString();
}

// Days and hours appear only when they are not zero, but minutes always appear. For example, 90061
// seconds is 1 day, 1 hour, 1 minute and 1 second, and the final second is dropped. A negative
// duration reads "0 Dk".
TEST(GenelSure, DurationTextDropsTheSeconds) {
    struct Case {
        int saniye;
        const char* text;
    } cases[] = {
        {0, "0 Dk"},
        {59, "0 Dk"},
        {60, "1 Dk"},
        {7200, "2 Saat 0 Dk"},
        {3660, "1 Saat 1 Dk"},
        {86400, "1 Gun 0 Dk"},
        {86400 + 3600 + 60 + 1, "1 Gun 1 Saat 1 Dk"},
        {3 * 86400 + 120, "3 Gun 2 Dk"},
        {-60, "0 Dk"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SureMetni(c.saniye), c.text) << c.saniye;
}

// ---------------------------------------------------------------------------
// Receipt numbers

TEST(GenelSifirDoldur, PadsToTheConfiguredWidthAndNeverCuts) {
    // The width comes from the number at the start of the setting text. A setting with no number,
    // an empty setting or 0 leaves the text as it is. An empty text is padded to the full width.
    struct Case {
        const char* metin;
        QString ayar;
        const char* expected;
    } cases[] = {
        {"123", "6 Basamak", "000123"},
        {"123", QStringLiteral("8 Basamağa tamamla"), "00000123"},
        {"123456", "6", "123456"},
        // longer than the width: kept whole, so receipt numbers never repeat
        {"1234567", "6 Basamak", "1234567"},
        {"100000001", "8", "100000001"},
        {"", "4", "0000"},
        {"123", "Tamamlama", "123"},
        {"123", "", "123"},
        {"123", "0 Basamak", "123"},
        {"7", "9", "000000007"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SifirDoldur(c.metin, c.ayar), c.expected) << c.metin << " / " << c.ayar.toStdString();
}

// ---------------------------------------------------------------------------
// Text conversions

TEST(GenelMetin, TurkishUpperCase) {
    // Dotted i becomes İ and dotless ı becomes I. Letters outside Turkish and ASCII, such as é,
    // are left unchanged.
    struct Case {
        QString in, out;
    } cases[] = {
        {"istanbul", QStringLiteral("İSTANBUL")},
        {QStringLiteral("ılık ırmak"), "ILIK IRMAK"},
        {QStringLiteral("çğöşü ÇĞÖŞÜ İI"), QStringLiteral("ÇĞÖŞÜ ÇĞÖŞÜ İI")},
        {QStringLiteral("34 ab'12 é"), QStringLiteral("34 AB'12 é")},   // only Turkish and ASCII letters
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TurkceBuyukYaz(c.in), c.out) << c.in.toStdString();
}

// TurkceKarakterSil turns CR and LF into one space each, so "\r\n" gives two spaces.
// SmsMetinTemizle turns quotes, tabs, apostrophes, angle brackets and the acute accent into
// spaces. A CR LF pair becomes a single space, but a lone LF or a lone CR is kept.
TEST(GenelMetin, ReceiptAndSmsTexts) {
    EXPECT_EQ(TurkceKarakterSil(QStringLiteral("Çıkış\r\nÜcreti: ğş")), "Cikis  Ucreti: gs");
    EXPECT_EQ(TurkceKarakterSil(QStringLiteral("ÇĞÖÜİŞçğöüış")), "CGOUIScgouis");
    EXPECT_EQ(SmsMetinTemizle(QStringLiteral("Sayın \"Ali\"\t'x' <b>´\r\nİyi günler")),
              "Sayin  Ali   x   b   Iyi gunler");
    EXPECT_EQ(SmsMetinTemizle("a\nb\rc\r\nd"), "a\nb\rc d");
}

// Any number these cases accept comes out as 90-, the three-digit code, a dash and seven digits.
// Every rejected input gives twelve question marks.
TEST(GenelMetin, MobileNumbers) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"5321234567", "90-532-1234567"},
        {"05321234567", "90-532-1234567"},
        {"905321234567", "90-532-1234567"},
        {"+90 (532) 123-45-67", "90-532-1234567"},
        {"0532 123 45 67", "90-532-1234567"},
        {"02121234567", "????????????"},   // fixed line
        {"532123456", "????????????"},     // too short
        {"", "????????????"},
        {"   ", "????????????"},
        {"abc", "????????????"},
        {"9053212345678", "????????????"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GsmNumaraDuzelt(c.in), c.out) << c.in;
}

} // namespace
