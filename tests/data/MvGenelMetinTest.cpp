// SQL text fragments, date literals, number texts and text conversions of
// unit MvGenelU.
#include "data/MvGenelU.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <stdexcept>

namespace {

// Restores the collation setting after each test.
class Sql : public ::testing::Test {
protected:
    // Pins down the text helpers of MvGenelU with table-driven cases. The Sql fixture clears the
    // global CollateAdi after each test because SqlUpperDeger and SqlKosulOperator read it and one
    // test sets it. FixedTexts switches the default locale to German, which writes decimals with a
    // comma, to show that the number and date texts ignore the locale, then restores the saved
    // locale. The remaining tests check character and string conversions, including Turkish dotted
    // and dotless i.
    void TearDown() override { CollateAdi.clear(); }
};

TEST_F(Sql, TirnakliMetinQuotesAndDoublesApostrophes) {
    struct Case {
        QString metin;
        bool kirp;
        QString out;
    } cases[] = {
        {"", false, ""},
        {"", true, ""},
        {"abc", false, "'abc'"},
        {" abc ", false, "' abc '"},
        {" abc ", true, "'abc'"},
        {"   ", true, "''"},
        {"O'NEIL", false, "'O''NEIL'"},
        {"''", false, "''''''"},
        {QStringLiteral("ŞİŞLİ ığ"), false, QStringLiteral("'ŞİŞLİ ığ'")},
    };
    // Empty text stays empty without quotes, even when trimming. Whitespace trimmed to nothing
    // gives ''. Each apostrophe is doubled, so two apostrophes become four inside the outer pair.
    for (const Case& c : cases)
        EXPECT_EQ(TirnakliMetin(c.metin, c.kirp), c.out) << c.metin.toStdString();
}

TEST_F(Sql, ConditionOperators) {
    struct Case {
        QString deger;
        int op;
        QString out;
    } cases[] = {
        {"34 ab", 0, "=UPPER('34 ab')"},
        {"34 ab", 1, "<UPPER('34 ab')"},
        {"34 ab", 2, ">UPPER('34 ab')"},
        {"34 ab", 3, "<>UPPER('34 ab')"},
        {"34 ab", 4, "<=UPPER('34 ab')"},
        {"34 ab", 5, ">=UPPER('34 ab')"},
        {"34", 6, "LIKE UPPER('34%' ) ESCAPE '\\'"},
        {"34", 7, "NOT LIKE UPPER('34%' ) ESCAPE '\\'"},
        {"34", 8, "LIKE UPPER('%34%' ) ESCAPE '\\'"},
        {"34", 9, "NOT LIKE UPPER('%34%' ) ESCAPE '\\'"},
        {"34", 10, "IS NULL"},
        {"34", 11, "IS NOT NULL"},
        {"34", 12, ""},
        {"34", -1, ""},
        {"O'NEIL", 0, "=UPPER('O''NEIL')"},
        {"x') OR ('1'='1", 8, "LIKE UPPER('%x'') OR (''1''=''1%' ) ESCAPE '\\'"},
        {QStringLiteral("çğ"), 6, QStringLiteral("LIKE UPPER('çğ%' ) ESCAPE '\\'")},
        // typed wildcards and the escape character are text
        {"%_\\", 8, "LIKE UPPER('%\\%\\_\\\\%' ) ESCAPE '\\'"},
        {"", 0, "=UPPER('')"},
        {"", 6, "LIKE UPPER('%' ) ESCAPE '\\'"},
    };
    // Operators 0 to 5 compare, 6 and 7 match a prefix, 8 and 9 match a substring, and 10 and 11
    // test for NULL while ignoring the value. Any other number gives empty text. Quotes are
    // doubled, so injected text stays inside one literal, and %, _ and the backslash each get a
    // backslash before them.
    for (const Case& c : cases)
        EXPECT_EQ(SqlKosulOperator(c.deger, c.op), c.out) << c.deger.toStdString() << " " << c.op;
}

TEST_F(Sql, CollationIsAddedWhenSet) {
    // The name is trimmed. In the LIKE form COLLATE follows two spaces, and a name of only
    // whitespace adds nothing.
    CollateAdi = "  PXW_TURK ";
    EXPECT_EQ(SqlUpperDeger("a'b"), "UPPER('a''b' COLLATE PXW_TURK)");
    EXPECT_EQ(SqlKosulOperator("a", 0), "=UPPER('a' COLLATE PXW_TURK)");
    EXPECT_EQ(SqlKosulOperator("a", 8), "LIKE UPPER('%a%'  COLLATE PXW_TURK) ESCAPE '\\'");
    CollateAdi = "   ";
    EXPECT_EQ(SqlUpperDeger("a"), "UPPER('a')");
}

TEST_F(Sql, DateLiteralsAndValues) {
    const QDateTime t(QDate(2009, 3, 5), QTime(14, 7, 9));
    struct Case {
        QDateTime tarih;
        bool sadeceTarih;
        QString metin;   // TarihSqlMetin with default "YOK"
        QString deger;   // TarihSqlDeger
    } cases[] = {
        {t, false, "5.Mar.2009 14.7.9", "'5.Mar.2009 14.7.9'"},
        {t, true, "5.Mar.2009", "'5.Mar.2009'"},
        {QDateTime(QDate(2010, 1, 1), QTime(0, 0)), true, "1.Jan.2010", "'1.Jan.2010'"},
        {QDateTime(QDate(2010, 1, 1), QTime(0, 0)), false, "1.Jan.2010 0.0.0", "'1.Jan.2010 0.0.0'"},
        {QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59)), false, "31.Dec.2024 23.59.59", "'31.Dec.2024 23.59.59'"},
        {QDateTime(), false, "YOK", "NULL"},
        {QDateTime(QDate(1899, 12, 30), QTime(0, 0)), true, "YOK", "NULL"},
        {QDateTime(QDate(1800, 1, 1), QTime(0, 0)), true, "YOK", "NULL"},
    };
    // Dates are written day.Mon.year with English month abbreviations and an unpadded h.m.s time.
    // An invalid date and the two early dates give the default text and NULL.
    for (const Case& c : cases) {
        EXPECT_EQ(TarihSqlMetin(c.tarih, c.sadeceTarih, "YOK"), c.metin) << c.tarih.toString().toStdString();
        EXPECT_EQ(TarihSqlDeger(c.tarih, c.sadeceTarih), c.deger) << c.tarih.toString().toStdString();
    }
}

// Number and date texts keep their fixed form under any locale.
class FixedTexts : public ::testing::Test {
protected:
    void SetUp() override {
        previous = QLocale();
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    void TearDown() override { QLocale::setDefault(previous); }
    QLocale previous;
};

TEST_F(FixedTexts, SayiNoktaliWritesTheShortestTextWithADot) {
    struct Case {
        double sayi;
        const char* out;
    } cases[] = {
        {1.5, "1.5"},        {0, "0"},          {-2.25, "-2.25"},           {1.1, "1.1"},
        {0.1 + 0.2, "0.3"},  {100, "100"},      {1234567.891, "1234567.891"}, {1e20, "1E20"},
        {1.5e-7, "1.5E-7"},  {0.0001, "0.0001"}, {123456789012345.0, "123456789012345"},
    };
    // 0.1 + 0.2 still prints 0.3, and 15 digits print in full. Large or tiny values use a capital
    // E with no plus sign or zero padding.
    for (const Case& c : cases)
        EXPECT_EQ(SayiNoktali(c.sayi), c.out) << c.out;
}

TEST_F(FixedTexts, TarihBicimleReadsAnySeparator) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"5.3.2009", "05.03.2009"},
        {"05/03/2009", "05.03.2009"},
        {"31-12-2024", "31.12.2024"},
        {"1 2 2025", "01.02.2025"},
        {"29.2.2024", "29.02.2024"},
    };
    // Any non-digit separator is accepted, and day and month are zero-padded.
    for (const Case& c : cases)
        EXPECT_EQ(TarihBicimle(c.in), c.out) << c.in;
    // Rejected inputs include 31 February, 29 February in a non-leap year, letters, a missing
    // year, no separators and month 13.
    for (const char* bad : {"", "31.2.2024", "29.2.2023", "ab.3.2009", "5.3", "20090305", "5.13.2009"})
        EXPECT_THROW(TarihBicimle(bad), std::invalid_argument) << bad;
}

TEST(MvGenelMetin, SmallTextHelpers) {
    // Parts split on = are numbered from 1 and trimmed. A number past the end, or 0, gives empty
    // text.
    EXPECT_EQ(EsittirParcasi("Ad = Deger =son", 1), "Ad");
    EXPECT_EQ(EsittirParcasi("Ad = Deger =son", 2), "Deger");
    EXPECT_EQ(EsittirParcasi("Ad = Deger =son", 3), "son");
    EXPECT_EQ(EsittirParcasi("Ad = Deger =son", 4), "");
    EXPECT_EQ(EsittirParcasi("Ad", 0), "");

    QString bas = "x", son = "eski";
    // The split is at the last space. With no space, bas takes the whole text.
    SonBosluktaBol("Ali Veli Can", bas, son);
    EXPECT_EQ(bas, "Ali Veli");
    EXPECT_EQ(son, "Can");
    SonBosluktaBol("Tek", bas, son);
    EXPECT_EQ(bas, "Tek");
    EXPECT_EQ(son, "Can");   // left as it was

    // Only the first ampersand is dropped; the doubled pair and the later single one stay.
    EXPECT_EQ(AmpersandSil("&Dosya && &Kayıt"), QStringLiteral("Dosya && &Kayıt"));
    EXPECT_EQ(AmpersandSil("Yok"), "Yok");

    // ListedeVarMi compares case-sensitively. DizideVarMi finds nothing in an empty list but does
    // match an empty string.
    EXPECT_TRUE(ListedeVarMi("Abone", {"Kasa", "Abone"}));
    EXPECT_FALSE(ListedeVarMi("abone", {"Kasa", "Abone"}));
    EXPECT_FALSE(DizideVarMi("x", {}));
    EXPECT_TRUE(DizideVarMi("", {""}));
    EXPECT_EQ(DilCevir(QStringLiteral("Çıkış")), QStringLiteral("Çıkış"));
}

TEST(MvGenelMetin, TurkishUpperCaseForSearchTexts) {
    struct Case {
        QChar in, out;
    } harfler[] = {
        {'i', QChar(0x0130)},      {QChar(0x0130), QChar(0x0130)}, {QChar(0x0131), 'I'}, {'I', 'I'},
        {QChar(0xE7), QChar(0xC7)}, {QChar(0x11F), QChar(0x11E)},  {QChar(0xF6), QChar(0xD6)},
        {QChar(0x15F), QChar(0x15E)}, {QChar(0xFC), QChar(0xDC)},  {'a', 'A'}, {'z', 'Z'}, {'5', '5'},
        {'\'', QChar(0)},          {QChar(0xE9), QChar(0xE9)},     {QChar(0xC7), QChar(0xC7)},
    };
    // An apostrophe maps to NUL, and letters outside the Turkish set, such as é, stay as they are.
    // TurkceBuyuk drops apostrophes, so o'neil becomes ONEİL and '' becomes empty.
    for (const Case& c : harfler)
        EXPECT_EQ(TurkceBuyukHarf(c.in), c.out) << int(c.in.unicode());
    EXPECT_EQ(TurkceBuyuk(QStringLiteral("o'neil şişli ılık")), QStringLiteral("ONEİL ŞİŞLİ ILIK"));
    EXPECT_EQ(TurkceBuyuk("''"), "");
}

TEST(MvGenelMetin, UserNameKeyFilter) {
    struct Case {
        QChar in, out;
    } cases[] = {
        {QChar(8), QChar(8)}, {'0', '0'}, {'9', '9'}, {'A', 'A'}, {'Z', 'Z'}, {'a', 'A'}, {'z', 'Z'},
        {'_', '_'}, {QChar(0xC7), 'C'}, {QChar(0xE7), 'C'}, {QChar(0x11E), 'G'}, {QChar(0x11F), 'G'},
        {QChar(0x130), 'I'}, {QChar(0x131), 'I'}, {QChar(0xD6), 'O'}, {QChar(0xF6), 'O'}, {QChar(0x15E), 'S'},
        {QChar(0x15F), 'S'}, {QChar(0xDC), 'U'}, {QChar(0xFC), 'U'}, {' ', QChar(0)}, {'-', QChar(0)},
        {'\'', QChar(0)}, {QChar(0xE9), QChar(0)}, {QChar(13), QChar(0)},
    };
    // Backspace passes. Letters, digits and _ become upper-case ASCII, and Turkish letters fold to
    // their plain capitals. Anything else, such as space, hyphen, é or CR, maps to NUL.
    for (const Case& c : cases)
        EXPECT_EQ(BuyukHarfAscii(c.in), c.out) << int(c.in.unicode());
}

TEST(MvGenelMetin, AsciiAndAzeriLetters) {
    EXPECT_EQ(AsciiCevir(QStringLiteral("ÇĞÖÜİŞ çğöüış")), "CGOUIS cgouis");
    EXPECT_EQ(AsciiCevir(QStringLiteral("abc 123 .,;!? éâ")), QStringLiteral("abc 123 .,;!? éâ"));
    // ~ becomes code point 0x018F and ! becomes 0x0259, wherever they occur in the text.
    EXPECT_EQ(AzeriHarfCevir("~!a"), QString() + QChar(0x018F) + QChar(0x0259) + 'a');
    EXPECT_EQ(AzeriHarfCevir("Az~rbaycan!"), QString("Az") + QChar(0x018F) + "rbaycan" + QChar(0x0259));
}

TEST(MvGenelMetin, VariantSayi) {
    // Null gives the default. Doubles round with ties to even, so 2.5 gives 2 and 3.5 gives 4.
    // Text is trimmed, 2,5 gives 2, true gives -1, and non-numeric text throws.
    EXPECT_EQ(VariantSayi(QVariant(), 7), 7);
    EXPECT_EQ(VariantSayi(42, 7), 42);
    EXPECT_EQ(VariantSayi(qlonglong(12), 7), 12);
    EXPECT_EQ(VariantSayi(2.5, 7), 2);
    EXPECT_EQ(VariantSayi(3.5, 7), 4);
    EXPECT_EQ(VariantSayi(QString(" 15 "), 7), 15);
    EXPECT_EQ(VariantSayi(QString("2,5"), 7), 2);
    EXPECT_EQ(VariantSayi(true, 7), -1);
    EXPECT_THROW(VariantSayi(QString("abc"), 7), std::invalid_argument);
}

} // namespace
