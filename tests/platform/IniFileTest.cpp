/*
 * Tests IniFile against tables of byte-exact cases: files that must save back unchanged, lookups
 * with their trimming, quoting and case rules, integer parsing, and writes whose resulting file
 * must match given bytes. Each table feeds a parameterized fixture that writes the starting bytes
 * into a fresh temporary folder, opens an IniFile on that path and compares the file afterwards
 * through printable, so a wrong line ending shows in the failure text. The remaining tests cover
 * code page 1254 text, autoSave against explicit save, two objects and another program sharing one
 * file, and failed saves that must keep both the old file and the pending change.
 */
#include "platform/ini/IniFile.h"

#include "platform/text/Cp1254.h"

#include "tests/support/FileSizeLimit.h"
#include "tests/support/VakaAdi.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>
#include <string>
#include <sys/resource.h>
#include <vector>

using ini::IniFile;
using namespace std::string_literals;

namespace {

// Built from the string's size rather than as a C string, so the NUL inside "z=a\0b" (made with
// the s suffix) reaches the file instead of ending the content there.
QByteArray bytes(const std::string& s) {
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

// Makes failure messages readable: CR and LF become \r and \n, and any other byte below 0x20 or
// from 0x7F up becomes \xNN, so for example the bytes 0D 0A FD print as \r\n\xFD.
std::string printable(const QByteArray& b) {
    std::string out;
    for (char c : b) {
        // Cast first, because char may be signed and 0xFD would otherwise compare as negative and
        // miss the u >= 0x7F test.
        const auto u = static_cast<unsigned char>(c);
        if (u == '\r')
            out += "\\r";
        else if (u == '\n')
            out += "\\n";
        else if (u < 0x20 || u >= 0x7F) {
            // A backslash, an x, two hex digits and the terminating NUL take five bytes, well
            // within eight.
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", u);
            out += buf;
        } else
            out += c;
    }
    return out;
}

// Each test gets its own QTemporaryDir, so no test sees another's files; get returns "<missing>"
// for an unopenable file so a test expecting content fails visibly instead of comparing against
// empty bytes.
class IniFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    QString path(const QString& name = QStringLiteral("test.ini")) const {
        return dir_.filePath(name);
    }
    void put(const QByteArray& content, const QString& name = QStringLiteral("test.ini")) const {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(content), content.size());
    }
    QByteArray get(const QString& name = QStringLiteral("test.ini")) const {
        QFile f(path(name));
        if (!f.open(QIODevice::ReadOnly))
            return QByteArray("<missing>");
        return f.readAll();
    }

    QTemporaryDir dir_;
};

// ---------------------------------------------------------------- round trip

struct RoundTripCase {
    const char* name;
    std::string content;
};

// Every entry holds something a rewriting parser could normalise: lone CR or LF, mixed endings, no
// final line end, padded keys, lines without '=', text before the first section, keys duplicated
// in other case, a NUL and bytes 0x80 and up.
const RoundTripCase kRoundTrips[] = {
    {"crlf", "[A]\r\nk=v\r\n"},
    {"noFinalLineEnd", "[A]\r\nk=v"},
    {"lfOnly", "[A]\nk=v\nm=w\n"},
    {"crOnly", "[A]\rk=v\r"},
    {"mixedEnds", "[A]\r\nk=v\n\r\n[B]\rx=1"},
    {"commentsBlanksAndOther",
     "; top comment\r\n\r\n[A]\r\n  key  =  value  \r\nno equals sign\r\n;k=v\r\n\t\r\n\r\n"
     "[B]\r\n=nameless\r\nx=1\r\n"},
    {"linesBeforeFirstSection", "loose=1\r\n[A]\r\nk=v\r\n"},
    {"emptyFile", ""},
    {"onlyBlankLines", "\r\n\r\n"},
    {"duplicates", "[A]\r\nk=1\r\nK=2\r\n[a]\r\nk=3\r\n"},
    {"quotesAndEquals", "[A]\r\nk=\"quoted\"\r\nurl=http://x?a=b\r\n"},
    {"highAndControlBytes", "[A]\r\nk=\x81\x8D\x8E\x8F\x90\x9D\x9E\xFF\x01\x7F\r\nz=a\0b\r\n"s},
    {"turkishCp1254",
     "[Ayar]\r\n\xDE" "ehir=\xDD" "stanbul \xFD\xF0\xFC\xFE\xF6\xE7 \xD0\xDC\xDE\xDD\xD6\xC7\r\n"},
};

class IniRoundTrip : public IniFileTest, public ::testing::WithParamInterface<RoundTripCase> {};

// Every key of every section is read before saving, so a lookup that rewrote or trimmed its line
// in memory would show up as changed bytes.
TEST_P(IniRoundTrip, ReadAndSavedBackGivesTheSameBytes) {
    const QByteArray original = bytes(GetParam().content);
    put(original);
    IniFile f(path());
    // Reading must not disturb anything either.
    for (const QString& s : f.sections())
        for (const QString& k : f.keys(s))
            f.readString(s, k);
    ASSERT_TRUE(f.save()) << f.errorString().toStdString();
    EXPECT_EQ(printable(get()), printable(original));
}

INSTANTIATE_TEST_SUITE_P(Table, IniRoundTrip, ::testing::ValuesIn(kRoundTrips),
                         [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------------ reading

struct ReadCase {
    const char* name;
    std::string content;
    const char* section;
    const char* key;
    const char* expected;  // "<def>" when the default comes back
};

// Expected "<def>" means the default came back. The rows pin case-insensitive section and key
// matching, that the first duplicate key or section wins, and that quotes come off only when both
// ends hold the same kind: "\"v'" and a lone quote are kept as written.
const ReadCase kReads[] = {
    {"plain", "[A]\r\nk=v\r\n", "A", "k", "v"},
    {"sectionCase", "[Genel]\r\nk=v\r\n", "GENEL", "k", "v"},
    {"keyCase", "[A]\r\nPtsKullan=1\r\n", "a", "PTSKULLAN", "1"},
    {"blanksTrimmed", "[A]\r\n  k \t=  v w \t\r\n", "A", "k", "v w"},
    {"doubleQuotesRemoved", "[A]\r\nk=\"v w\"\r\n", "A", "k", "v w"},
    {"singleQuotesRemoved", "[A]\r\nk= 'v' \r\n", "A", "k", "v"},
    {"unmatchedQuotesKept", "[A]\r\nk=\"v'\r\n", "A", "k", "\"v'"},
    {"loneQuoteKept", "[A]\r\nk=\"\r\n", "A", "k", "\""},
    {"emptyValueIsNotDefault", "[A]\r\nk=\r\n", "A", "k", ""},
    {"valueWithEquals", "[A]\r\nurl=a=b=c\r\n", "A", "url", "a=b=c"},
    {"missingKey", "[A]\r\nk=v\r\n", "A", "x", "<def>"},
    {"missingSection", "[A]\r\nk=v\r\n", "B", "k", "<def>"},
    {"keyOfAnotherSection", "[A]\r\nk=v\r\n[B]\r\nx=1\r\n", "A", "x", "<def>"},
    {"firstDuplicateWins", "[A]\r\nk=1\r\nk=2\r\n", "A", "k", "1"},
    {"firstSectionWins", "[A]\r\nk=1\r\n[A]\r\nk=2\r\n", "A", "k", "1"},
    {"keyBeforeFirstSection", "k=1\r\n[A]\r\n", "A", "k", "<def>"},
    {"commentIsNoKey", "[A]\r\n;k=1\r\n", "A", ";k", "<def>"},
    {"lineWithoutEquals", "[A]\r\nk\r\n", "A", "k", "<def>"},
    {"crOnlyFile", "[A]\rk=1\rm=2\r", "A", "m", "2"},
    {"lfOnlyFile", "[A]\nk=1\nm=2", "A", "m", "2"},
    {"sectionNameBlanks", "  [ A ]  \r\nk=1\r\n", "A", "k", "1"},
    {"indentedKey", "[A]\r\n    k=1\r\n", "A", "k", "1"},
};

class IniRead : public IniFileTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(IniRead, ReadsAsWindowsDoes) {
    const auto& c = GetParam();
    put(bytes(c.content));
    IniFile f(path());
    // Passing "<def>" as the default keeps an empty value ("k=") distinguishable from a missing
    // key.
    EXPECT_EQ(f.readString(c.section, c.key, QStringLiteral("<def>")), QString::fromUtf8(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Table, IniRead, ::testing::ValuesIn(kReads),
                         [](const auto& info) { return std::string(info.param.name); });

// The raw read keeps everything after '=' as written, tab, quotes and trailing blank included,
// while the key side is still trimmed: "m = x" is found under "m" and gives " x".
TEST_F(IniFileTest, RawReadKeepsBlanksAndQuotes) {
    put(bytes("[A]\r\nk=\t\"v\" \r\nm = x\r\n"));
    IniFile f(path());
    EXPECT_EQ(f.readRawString("A", "k"), QStringLiteral("\t\"v\" "));
    EXPECT_EQ(f.readRawString("A", "m"), QStringLiteral(" x"));
    EXPECT_EQ(f.readRawString("A", "none", "d"), QStringLiteral("d"));
}

// A missing file reads as having no sections, and looking values up must not create it.
TEST_F(IniFileTest, MissingFileReadsAsEmptyAndIsNotCreatedByReading) {
    IniFile f(path());
    EXPECT_EQ(f.readString("A", "k", "d"), QStringLiteral("d"));
    EXPECT_TRUE(f.sections().isEmpty());
    EXPECT_FALSE(QFile::exists(path()));
}

// ---------------------------------------------------------- integers, bools

struct IntCase {
    const char* value;  // nullptr: key missing
    int def;
    int expected;
};

// Worked cases: "$FFFFFFFF" gives -1 because eight hex digits fill 32 bits, while decimal
// "2147483648" and nine-digit "$100000000" overflow and give the default 7; "-$10" gives -16. The
// smallest int is written as -2147483647 - 1 because 2147483648 on its own is not an int literal.
const IntCase kInts[] = {
    {"12", 7, 12},      {" 12 ", 7, 12},   {"-5", 7, -5},          {"+5", 7, 5},
    {"0x1A", 7, 26},    {"0X1a", 7, 26},   {"$1A", 7, 26},         {"-$10", 7, -16},
    {"$FFFFFFFF", 7, -1}, {"2147483647", 7, 2147483647},           {"-2147483648", 7, -2147483647 - 1},
    {"2147483648", 7, 7}, {"$100000000", 7, 7}, {"abc", 7, 7},      {"12abc", 7, 7},
    {"1.5", 7, 7},      {"", 7, 7},        {"0x", 7, 7},           {"-", 7, 7},
    {"True", 7, 7},     {nullptr, 7, 7},
};

class IniInteger : public IniFileTest, public ::testing::WithParamInterface<IntCase> {};

TEST_P(IniInteger, ReadsAsDelphiDoes) {
    const auto& c = GetParam();
    // A nullptr value writes only the section header, so the key is missing while the file and
    // section exist.
    put(bytes(c.value ? "[A]\r\nk="s + c.value + "\r\n" : "[A]\r\n"s));
    IniFile f(path());
    EXPECT_EQ(f.readInteger("A", "k", c.def), c.expected) << (c.value ? c.value : "(missing)");
}

INSTANTIATE_TEST_SUITE_P(Table, IniInteger, ::testing::ValuesIn(kInts), vaka::AlanAdi{[](const IntCase& c) { return c.value ? c.value : "missing"; }});

// Any nonzero integer reads as true, including 2 and -1; text that is not a number, like "True",
// falls back to the default, which is why it is read once with each default.
TEST_F(IniFileTest, BoolsAreOneAndZero) {
    put(bytes("[A]\r\none=1\r\nzero=0\r\ntwo=2\r\nminus=-1\r\nword=True\r\n"));
    IniFile f(path());
    EXPECT_TRUE(f.readBool("A", "one", false));
    EXPECT_FALSE(f.readBool("A", "zero", true));
    EXPECT_TRUE(f.readBool("A", "two", false));
    EXPECT_TRUE(f.readBool("A", "minus", false));
    EXPECT_TRUE(f.readBool("A", "word", true));  // not a number: the default
    EXPECT_FALSE(f.readBool("A", "word", false));
    EXPECT_TRUE(f.readBool("A", "missing", true));

    f.writeBool("B", "t", true);
    f.writeBool("B", "f", false);
    f.writeInteger("B", "n", -42);
    // The writes go to a section the file lacks, so it is appended after the existing lines, and
    // writeBool stores 1 and 0.
    EXPECT_EQ(get(), bytes("[A]\r\none=1\r\nzero=0\r\ntwo=2\r\nminus=-1\r\nword=True\r\n"
                           "[B]\r\nt=1\r\nf=0\r\nn=-42\r\n"));
}

// ----------------------------------------------------------------- writing

struct Op {
    // Write calls writeString, Erase calls eraseSection and uses only the section, Delete calls
    // deleteKey; unused fields are nullptr.
    enum Kind { Write, Erase, Delete } kind;
    const char* section;
    const char* key;
    const char* value;
};

struct WriteCase {
    const char* name;
    std::string before;
    std::vector<Op> ops;
    std::string after;
};

// Write placement rules: replacing a key changes only the text after '=' and keeps the key's
// spelling and blanks before '='; a new key goes after the section's last non-blank line, comments
// included; a new section goes at the end; every added line ends in CR LF, even in an LF file, and
// a missing final line end is added first. In values each CR and each LF becomes one space, so
// "x\r\n" gives "x  ".
const WriteCase kWrites[] = {
    {"newFile", "", {{Op::Write, "App", "key", "string"}}, "[App]\r\nkey=string\r\n"},
    {"emptyValue", "", {{Op::Write, "App", "key", ""}}, "[App]\r\nkey=\r\n"},
    {"buildUp",
     "",
     {{Op::Write, "App1", "key1", "string1"},
      {Op::Write, "App1", "key2", "string2"},
      {Op::Write, "App2", "key4", "string4"},
      {Op::Write, "App1", "key3", "string3"},
      {Op::Write, "App3", "key5", "string5"}},
     "[App1]\r\nkey1=string1\r\nkey2=string2\r\nkey3=string3\r\n[App2]\r\nkey4=string4\r\n"
     "[App3]\r\nkey5=string5\r\n"},
    {"replaceInPlaceKeepsOrder",
     "[A]\r\na=1\r\nb=2\r\nc=3\r\n",
     {{Op::Write, "A", "b", "9"}},
     "[A]\r\na=1\r\nb=9\r\nc=3\r\n"},
    {"replaceKeepsTheFilesSpelling",
     "[Sec]\r\nKey=1\r\n",
     {{Op::Write, "SEC", "kEY", "2"}},
     "[Sec]\r\nKey=2\r\n"},
    {"replaceKeepsNameAndEqualsSign",
     "[A]\r\n  key = old  \r\n",
     {{Op::Write, "A", "key", "new"}},
     "[A]\r\n  key =new\r\n"},
    {"replaceTouchesOnlyItsLine",
     "; c\n[A]\r\nx=1\n\r\n[B]\rx=1\r\ny=2",
     {{Op::Write, "B", "x", "5"}},
     "; c\n[A]\r\nx=1\n\r\n[B]\rx=5\r\ny=2"},
    {"newKeyBeforeTrailingBlankLines",
     "[A]\r\na=1\r\n\r\n\r\n[B]\r\nb=1\r\n",
     {{Op::Write, "A", "c", "3"}},
     "[A]\r\na=1\r\nc=3\r\n\r\n\r\n[B]\r\nb=1\r\n"},
    {"newKeyAfterCommentAtSectionEnd",
     "[A]\r\na=1\r\n; note\r\n[B]\r\n",
     {{Op::Write, "A", "c", "3"}},
     "[A]\r\na=1\r\n; note\r\nc=3\r\n[B]\r\n"},
    {"newKeyInEmptySection", "[A]\r\n[B]\r\n", {{Op::Write, "A", "k", "v"}}, "[A]\r\nk=v\r\n[B]\r\n"},
    {"newKeyAtEndWithoutFinalLineEnd", "[A]\r\na=1", {{Op::Write, "A", "b", "2"}}, "[A]\r\na=1\r\nb=2\r\n"},
    {"newKeyInLfFileGetsCrLf", "[A]\na=1\n", {{Op::Write, "A", "b", "2"}}, "[A]\na=1\nb=2\r\n"},
    {"newSectionAtEnd", "[A]\r\na=1\r\n", {{Op::Write, "B", "b", "2"}}, "[A]\r\na=1\r\n[B]\r\nb=2\r\n"},
    {"newSectionWithoutFinalLineEnd", "[A]\r\na=1", {{Op::Write, "B", "b", "2"}}, "[A]\r\na=1\r\n[B]\r\nb=2\r\n"},
    {"newSectionAfterLooseText", "text", {{Op::Write, "S", "k", "v"}}, "text\r\n[S]\r\nk=v\r\n"},
    {"newSectionAfterBlankLineKeepsIt", "[A]\r\na=1\r\n\r\n", {{Op::Write, "B", "b", "2"}},
     "[A]\r\na=1\r\n\r\n[B]\r\nb=2\r\n"},
    {"eraseThenWriteComesBackAtTheEnd",
     "[A]\r\na=1\r\n; about A\r\n\r\n[B]\r\nb=1\r\n",
     {{Op::Erase, "a", nullptr, nullptr}, {Op::Write, "A", "a", "2"}},
     "[B]\r\nb=1\r\n[A]\r\na=2\r\n"},
    {"eraseRemovesEveryCopy",
     "[A]\r\na=1\r\n[B]\r\nb=1\r\n[A]\r\na=2\r\n",
     {{Op::Erase, "A", nullptr, nullptr}},
     "[B]\r\nb=1\r\n"},
    {"eraseMissingChangesNothing", "[A]\r\na=1", {{Op::Erase, "Z", nullptr, nullptr}}, "[A]\r\na=1"},
    {"deleteKey", "[A]\r\na=1\r\nb=2\r\nc=3\r\n", {{Op::Delete, "A", "B", nullptr}}, "[A]\r\na=1\r\nc=3\r\n"},
    {"deleteLeavesOtherSections",
     "[A]\r\nk=1\r\n[B]\r\nk=2\r\n",
     {{Op::Delete, "B", "k", nullptr}},
     "[A]\r\nk=1\r\n[B]\r\n"},
    {"lineBreaksInValueCannotSplitTheLine",
     "",
     {{Op::Write, "A", "k", "x\r\n[B]\ry"}},
     "[A]\r\nk=x  [B] y\r\n"},
};

class IniWrite : public IniFileTest, public ::testing::WithParamInterface<WriteCase> {};

// autoSave is on, so every operation writes the file at once, and isModified must be false
// afterwards.
TEST_P(IniWrite, PlacesLinesAsWindowsDoes) {
    const auto& c = GetParam();
    // An empty before leaves the file absent, so newFile and the other empty cases start from a
    // missing file rather than an empty one.
    if (!c.before.empty())
        put(bytes(c.before));
    IniFile f(path());
    for (const Op& op : c.ops) {
        switch (op.kind) {
        case Op::Write: f.writeString(op.section, op.key, op.value); break;
        case Op::Erase: f.eraseSection(op.section); break;
        case Op::Delete: f.deleteKey(op.section, op.key); break;
        }
    }
    // autoSave is on by default: the file is already written.
    EXPECT_EQ(printable(get()), printable(bytes(c.after)));
    EXPECT_FALSE(f.isModified());
}

INSTANTIATE_TEST_SUITE_P(Table, IniWrite, ::testing::ValuesIn(kWrites),
                         [](const auto& info) { return std::string(info.param.name); });

// A second object reads the file from disk, so the LF stored as a space comes back as "x y" and
// cannot turn y into a key of its own.
TEST_F(IniFileTest, LineBreaksInValueAreReadBackAsSpaces) {
    IniFile f(path());
    f.writeString("A", "k", "x\ny");
    f.writeString("A", "m", "1");
    IniFile g(path());
    EXPECT_EQ(g.keys("A"), QStringList({"k", "m"}));
    EXPECT_EQ(g.readString("A", "k"), QStringLiteral("x y"));
}

// ---------------------------------------------------------- Turkish letters

TEST_F(IniFileTest, TurkishLettersAreCodePage1254OnDisk) {
    // The key "Ad\xFD" is found under "ADı", so file bytes are decoded as code page 1254 before
    // the case-insensitive match, and the written line must come out in the same code page.
    put(QByteArray("[Firma]\r\nAd\xFD=\xDE" "ark\xFD" " \xC7" "i\xE7" "ek\r\n"));
    IniFile f(path());
    EXPECT_EQ(f.readString(QStringLiteral("firma"), QString::fromUtf8("ADı")),
              QString::fromUtf8("Şarkı Çiçek"));

    f.writeString(QStringLiteral("Firma"), QStringLiteral("Sehir"), QString::fromUtf8("Iğdır İĞÜŞÖÇ ığüşöç"));
    EXPECT_EQ(printable(get()),
              printable(QByteArray("[Firma]\r\nAd\xFD=\xDE" "ark\xFD" " \xC7" "i\xE7" "ek\r\n"
                                   "Sehir=I\xF0" "d\xFD" "r \xDD\xD0\xDC\xDE\xD6\xC7 \xFD\xF0\xFC\xFE\xF6\xE7\r\n")));
}

TEST_F(IniFileTest, TextOutsideTheCodePageIsWrittenAsQuestionMarks) {
    IniFile f(path());
    // Each character without a byte in the code page becomes one '?', while the euro sign keeps
    // its code page byte.
    f.writeString("A", "k", QString::fromUtf8("a\u0416b\u20ACc"));  // Ж has no byte, € has 0x80
    EXPECT_EQ(get(), QByteArray("[A]\r\nk=a?b\x80" "c\r\n"));
}

// ---------------------------------------------------- sections and keys

TEST_F(IniFileTest, SectionsAndKeysInFileOrder) {
    // Sections come back in file order with the file's spelling, keyless ones included; keys skip
    // comments and lines without '='.
    put(bytes("[Zeta]\r\nz=1\r\ny=2\r\n; c=3\r\nplain\r\n[alpha]\r\n[Mid]\r\nb=1\r\na=2\r\n"));
    IniFile f(path());
    EXPECT_EQ(f.sections(), QStringList({"Zeta", "alpha", "Mid"}));
    EXPECT_EQ(f.keys("zeta"), QStringList({"z", "y"}));
    EXPECT_EQ(f.keys("MID"), QStringList({"b", "a"}));
    EXPECT_TRUE(f.keys("alpha").isEmpty());
    EXPECT_TRUE(f.keys("none").isEmpty());

    EXPECT_TRUE(f.sectionExists("ZETA"));
    EXPECT_FALSE(f.sectionExists("alpha"));  // a section without keys counts as missing
    EXPECT_FALSE(f.sectionExists("none"));
    EXPECT_TRUE(f.valueExists("mid", "A"));
    EXPECT_FALSE(f.valueExists("mid", "z"));
    EXPECT_FALSE(f.valueExists("none", "a"));
}

// -------------------------------------------------------- saving, sharing

TEST_F(IniFileTest, WithoutAutoSaveTheFileWaitsForSave) {
    // With autoSave off, writes stay in memory and are visible to reads on the same object until
    // save writes them all at once.
    put(bytes("[A]\r\na=1\r\n"));
    IniFile f(path());
    f.setAutoSave(false);
    f.writeString("A", "a", "2");
    f.writeString("B", "b", "3");
    EXPECT_TRUE(f.isModified());
    EXPECT_EQ(get(), bytes("[A]\r\na=1\r\n"));
    EXPECT_EQ(f.readString("A", "a"), QStringLiteral("2"));  // memory holds the change
    ASSERT_TRUE(f.save());
    EXPECT_FALSE(f.isModified());
    EXPECT_EQ(get(), bytes("[A]\r\na=2\r\n[B]\r\nb=3\r\n"));
}

// The final bytes hold all three writes, so each object takes in what the other already saved
// before writing, instead of replacing the file with its own older copy.
TEST_F(IniFileTest, TwoObjectsOnOneFileDoNotOverwriteEachOther) {
    IniFile first(path());
    IniFile second(path());
    first.writeString("A", "x", "1");
    EXPECT_EQ(second.readString("A", "x"), QStringLiteral("1"));
    second.writeString("A", "y", "2");
    first.writeString("B", "z", "3");
    EXPECT_EQ(get(), bytes("[A]\r\nx=1\r\ny=2\r\n[B]\r\nz=3\r\n"));
}

// The file is replaced by remove and rename, not rewritten in place, yet the object still reads
// the new content and writes on top of it.
TEST_F(IniFileTest, FollowsAChangeMadeByAnotherProgram) {
    put(bytes("[A]\r\nk=1\r\n"));
    IniFile f(path());
    EXPECT_EQ(f.readString("A", "k"), QStringLiteral("1"));
    // Another program replaces the file.
    put(bytes("[A]\r\nk=22\r\nm=5\r\n"), QStringLiteral("other.ini"));
    ASSERT_TRUE(QFile::remove(path()));
    ASSERT_TRUE(QFile::rename(path("other.ini"), path()));
    EXPECT_EQ(f.readString("A", "k"), QStringLiteral("22"));
    f.writeString("A", "n", "6");
    EXPECT_EQ(get(), bytes("[A]\r\nk=22\r\nm=5\r\nn=6\r\n"));
}

// A failed save reports false with an error text, keeps the change pending and leaves no file
// behind.
TEST_F(IniFileTest, SaveIntoAMissingFolderFails) {
    const QString p = dir_.filePath(QStringLiteral("no/such/folder/test.ini"));
    IniFile f(p);
    f.setAutoSave(false);
    f.writeString("A", "k", "v");
    EXPECT_FALSE(f.save());
    EXPECT_FALSE(f.errorString().isEmpty());
    EXPECT_TRUE(f.isModified());
    EXPECT_FALSE(QFile::exists(p));
}

// With autoSave on, a failed write throws IniFileError naming the file, and the change stays in
// memory so a later save can still deliver it.
TEST_F(IniFileTest, AutoSaveFailureThrowsAndKeepsTheChangeInMemory) {
    const QString p = dir_.filePath(QStringLiteral("missing/test.ini"));
    IniFile f(p);
    try {
        f.writeString("A", "k", "v");
        FAIL() << "no error for a file that cannot be written";
    } catch (const ini::IniFileError& e) {
        EXPECT_EQ(e.fileName(), p);
        EXPECT_EQ(std::string(e.what()), "Unable to write to " + p.toStdString());
    }
    EXPECT_EQ(f.readString("A", "k"), QStringLiteral("v"));
    // Once the folder is there the pending change reaches the file.
    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("missing")));
    EXPECT_TRUE(f.save());
    EXPECT_EQ(get(QStringLiteral("missing/test.ini")), bytes("[A]\r\nk=v\r\n"));
}

// A directory at the ini path is not replaced by the save, which fails and leaves the directory in
// place.
TEST_F(IniFileTest, APathThatIsAFolderIsNeitherReadNorReplaced) {
    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("folder.ini")));
    const QString p = path(QStringLiteral("folder.ini"));
    IniFile f(p);
    f.setAutoSave(false);
    f.writeString("A", "k", "v");
    EXPECT_FALSE(f.save());
    EXPECT_TRUE(QFileInfo(p).isDir());
}

using testsupport::FileSizeLimit;

// While limit is alive, saving a 4096-byte value past the 1024-byte limit fails; the old file must
// stay whole and no hidden temporary file may remain, and once the limit ends the same pending
// change saves, giving the original line with "old" swapped for 4096 x characters.
TEST_F(IniFileTest, FailedSaveKeepsTheOldFile) {
    const QByteArray original = bytes("[A]\r\nk=old\r\n; keep me\r\n");
    put(original);
    IniFile f(path());
    f.setAutoSave(false);
    f.writeString("A", "k", QString(4096, u'x'));
    {
        FileSizeLimit limit(1024);
        ASSERT_TRUE(limit.ok());
        EXPECT_FALSE(f.save());
    }
    EXPECT_EQ(get(), original);
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"test.ini"}))
        << "the temporary file was left behind";
    EXPECT_TRUE(f.isModified());
    EXPECT_TRUE(f.save());
    EXPECT_EQ(get().size(), QByteArray("[A]\r\nk=\r\n; keep me\r\n").size() + 4096);
}

} // namespace
