/*
 * Tests the binary layout reader and writer. Each value encoding is built from hand-written bytes
 * and must be written back byte for byte. Values built in code must take one fixed encoding and
 * read back equal. Whole object trees must keep their flags, child positions and unknown
 * properties, and damaged input must fail only with LayoutReadError. Each value case is wrapped by
 * fileWithValue into a one-object file, passed through readLayout, checked by its own lambda and
 * then fed to writeLayout. The file tests cover writeLayoutFile replacing a file, and leaving the
 * old file in place when a write fails under a size limit.
 */
#include "reports/LayoutStream.h"

#include "platform/sys/IoError.h"
#include "tests/support/FileSizeLimit.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cctype>
#include <cmath>
#include <functional>
#include <limits>
#include <random>

using namespace rapor;

namespace {

// Turns a spaced hex string such as "03 FF 7F" into bytes. The spaces are stripped first, so the
// tables can group bytes for reading.
QByteArray hex(const char* h) {
    return QByteArray::fromHex(QByteArray(h).replace(' ', ""));
}

QByteArray shortStr(const QByteArray& s) {
    // Builds one length byte followed by the bytes. The length goes through char, so inputs must
    // be at most 255 bytes, since only the low byte of the size is kept.
    return char(s.size()) + s;
}

// A test name from a case's description.
std::string caseName(const char* description) {
    std::string n;
    // Google Test accepts only letters, digits and underscores in parameter names, so every other
    // character becomes '_'. The characters '-' and '+' get words instead, which keeps cases such
    // as "extended 0" and "extended -0" apart as "extended_0" and "extended_minus0".
    for (const char* p = description; *p; ++p) {
        // The cast to unsigned char keeps bytes above 127 from reaching isalnum as negative
        // values, which it does not accept.
        const unsigned char ch = static_cast<unsigned char>(*p);
        if (std::isalnum(ch))
            n += char(ch);
        else if (ch == '-')
            n += "minus";
        else if (ch == '+')
            n += "plus";
        else
            n += '_';
    }
    return n;
}

// A file holding one object "TX"/"X1" with one property "P" whose value is
// the given encoded bytes.
QByteArray fileWithValue(const QByteArray& encodedValue) {
    // After the signature come the class name, object name, property name and value. The three
    // trailing zero bytes then close the property list, the child list and the top-level list,
    // matching the single zero that ends an empty layout.
    return "TPF0" + shortStr("TX") + shortStr("X1") + shortStr("P") + encodedValue +
           QByteArray(2, '\0') + QByteArray(1, '\0');
}

// --- Values as stored: read, decoded and written back byte for byte ------

struct StoredValueCase {
    const char* name;
    QByteArray encoded;
    ValueTag tag;
    // Runs the checks specific to this value. The tag and the byte-for-byte write-back are checked
    // by the test itself.
    std::function<void(const StreamValue&)> check;
};

auto isInt(qint64 n) {
    // Each check passes an argument that differs from the value it expects, here -7. A value
    // returned from that argument instead of from the decoded bytes would therefore fail.
    return [n](const StreamValue& v) { EXPECT_EQ(v.toInt(-7), n); };
}
auto isDouble(double d) {
    return [d](const StreamValue& v) { EXPECT_EQ(v.toDouble(), d); };
}
auto isText(const char* utf8) {
    return [utf8](const StreamValue& v) { EXPECT_EQ(v.toText(), QString::fromUtf8(utf8)); };
}

// Each case starts with the value tag byte, and multi-byte numbers follow little-endian: "03 FF
// 7F" is an int16 of 0x7FFF = 32767.
std::vector<StoredValueCase> storedValueCases() {
    // Exactly 255 bytes, the most a one-byte length can hold.
    const QByteArray s255(255, 'a');
    // Several extended cases do not fit a double: 0.1 carries more mantissa bits, the denormal
    // underflows to 0.0 and the largest value overflows to infinity. The test still writes them
    // back byte for byte, so the reader must keep the stored bytes apart from the double it hands
    // out. "int16 holding a small value" likewise shows that the stored width is kept even where
    // int8 would do.
    return {
        {"int8 min", hex("02 80"), ValueTag::Int8, isInt(-128)},
        {"int8 max", hex("02 7F"), ValueTag::Int8, isInt(127)},
        {"int16 min", hex("03 00 80"), ValueTag::Int16, isInt(-32768)},
        {"int16 max", hex("03 FF 7F"), ValueTag::Int16, isInt(32767)},
        {"int16 holding a small value", hex("03 05 00"), ValueTag::Int16, isInt(5)},
        {"int32 min", hex("04 00 00 00 80"), ValueTag::Int32, isInt(std::numeric_limits<qint32>::min())},
        {"int32 max", hex("04 FF FF FF 7F"), ValueTag::Int32, isInt(std::numeric_limits<qint32>::max())},
        {"int64 min", hex("13 00 00 00 00 00 00 00 80"), ValueTag::Int64,
         isInt(std::numeric_limits<qint64>::min())},
        {"int64 max", hex("13 FF FF FF FF FF FF FF 7F"), ValueTag::Int64,
         isInt(std::numeric_limits<qint64>::max())},
        {"extended 0", hex("05 00 00 00 00 00 00 00 00 00 00"), ValueTag::Extended,
         [](const StreamValue& v) {
             // Zero and minus zero compare equal, so signbit is what tells these two cases apart.
             EXPECT_EQ(v.toDouble(1), 0.0);
             EXPECT_FALSE(std::signbit(v.toDouble(1)));
         }},
        {"extended -0", hex("05 00 00 00 00 00 00 00 00 00 80"), ValueTag::Extended,
         [](const StreamValue& v) {
             EXPECT_EQ(v.toDouble(1), 0.0);
             EXPECT_TRUE(std::signbit(v.toDouble(1)));
         }},
        {"extended 1", hex("05 00 00 00 00 00 00 00 80 FF 3F"), ValueTag::Extended, isDouble(1.0)},
        {"extended -2.5", hex("05 00 00 00 00 00 00 00 A0 00 C0"), ValueTag::Extended, isDouble(-2.5)},
        // 0.1 rounded to 64 bits of mantissa: more precise than any double
        {"extended 0.1", hex("05 CD CC CC CC CC CC CC CC FB 3F"), ValueTag::Extended, isDouble(0.1)},
        {"extended 2970 (A4 length in 0.1 mm)", hex("05 00 00 00 00 00 00 A0 B9 0A 40"),
         ValueTag::Extended, isDouble(2970.0)},
        {"extended denormal 1e-4940", hex("05 62 8E 27 63 06 00 00 00 00 00"), ValueTag::Extended,
         isDouble(0.0)},
        {"extended largest", hex("05 FF FF FF FF FF FF FF FF FE 7F"), ValueTag::Extended,
         isDouble(std::numeric_limits<double>::infinity())},
        {"extended smallest normal of double", hex("05 00 00 00 00 00 00 00 80 01 3C"),
         ValueTag::Extended, isDouble(std::numeric_limits<double>::min())},
        {"extended +inf", hex("05 00 00 00 00 00 00 00 80 FF 7F"), ValueTag::Extended,
         isDouble(std::numeric_limits<double>::infinity())},
        {"extended -inf", hex("05 00 00 00 00 00 00 00 80 FF FF"), ValueTag::Extended,
         isDouble(-std::numeric_limits<double>::infinity())},
        {"extended NaN", hex("05 01 00 00 00 00 00 00 C0 FF 7F"), ValueTag::Extended,
         [](const StreamValue& v) { EXPECT_TRUE(std::isnan(v.toDouble())); }},
        {"single 1.5", hex("0F 00 00 C0 3F"), ValueTag::Single, isDouble(1.5)},
        {"double -0.25", hex("15 00 00 00 00 00 00 D0 BF"), ValueTag::Double, isDouble(-0.25)},
        {"currency 1.2345", hex("10 39 30 00 00 00 00 00 00"), ValueTag::Currency, isDouble(1.2345)},
        {"date 2.0", hex("11 00 00 00 00 00 00 00 40"), ValueTag::Date, isDouble(2.0)},
        {"short string", hex("06 03 61 62 63"), ValueTag::String, isText("abc")},
        {"empty string", hex("06 00"), ValueTag::String, isText("")},
        {"short string of 255 bytes", hex("06 FF") + s255, ValueTag::String,
         [s255](const StreamValue& v) { EXPECT_EQ(v.toText(), QString::fromLatin1(s255)); }},
        {"Turkish letters in code page 1254", hex("06 0C D0 DC DE DD D6 C7 F0 FC FE FD F6 E7"),
         ValueTag::String, isText("ĞÜŞİÖÇğüşıöç")},
        {"long string holding few bytes", hex("0C 02 00 00 00 61 62"), ValueTag::LString, isText("ab")},
        {"wide string", hex("12 02 00 00 00 1E 01 41 00"), ValueTag::WString, isText("ĞA")},
        {"UTF-8 string", hex("14 03 00 00 00 C4 9E 41"), ValueTag::Utf8String, isText("ĞA")},
        {"ident", hex("07 05 63 6C 52 65 64"), ValueTag::Ident,
         [](const StreamValue& v) { EXPECT_EQ(v.ident(), "clRed"); }},
        {"false", hex("08"), ValueTag::False, [](const StreamValue& v) { EXPECT_FALSE(v.toBool(true)); }},
        {"true", hex("09"), ValueTag::True, [](const StreamValue& v) { EXPECT_TRUE(v.toBool(false)); }},
        {"null variant", hex("00"), ValueTag::Null, [](const StreamValue& v) { EXPECT_FALSE(v.isNumber()); }},
        {"nil", hex("0D"), ValueTag::Nil, [](const StreamValue& v) { EXPECT_TRUE(v.toText().isEmpty()); }},
        {"binary", hex("0A 03 00 00 00 00 FF 10"), ValueTag::Binary,
         [](const StreamValue& v) { EXPECT_EQ(v.bytes, hex("00 FF 10")); }},
        {"empty binary", hex("0A 00 00 00 00"), ValueTag::Binary,
         [](const StreamValue& v) { EXPECT_TRUE(v.bytes.isEmpty()); }},
        {"set", hex("0B 06") + "fsBold" + hex("08") + "fsItalic" + hex("00"), ValueTag::Set,
         [](const StreamValue& v) {
             // Set members stay raw bytes in stored order; the zero length byte after the last
             // name ends the set.
             EXPECT_EQ(v.setItems, (std::vector<QByteArray>{"fsBold", "fsItalic"}));
         }},
        {"empty set", hex("0B 00"), ValueTag::Set, [](const StreamValue& v) { EXPECT_TRUE(v.setItems.empty()); }},
        {"list of strings", hex("01 06 01 61 06 02 62 63 00"), ValueTag::List,
         [](const StreamValue& v) { EXPECT_EQ(v.toStringList(), (QStringList{"a", "bc"})); }},
        {"list of extended values",
         hex("01 05 00 00 00 00 00 00 00 80 FF 3F 05 00 00 00 00 00 00 00 00 00 00 00"), ValueTag::List,
         [](const StreamValue& v) {
             // The ASSERT keeps the indexing below from running past a shorter list.
             ASSERT_EQ(v.list.size(), 2u);
             EXPECT_EQ(v.list[0].toDouble(), 1.0);
             EXPECT_EQ(v.list[1].toDouble(9), 0.0);
         }},
        {"nested empty lists", hex("01 01 00 01 00 00"), ValueTag::List,
         [](const StreamValue& v) { EXPECT_EQ(v.list.size(), 2u); }},
        {"collection without order values", hex("0E 01 04") + "Name" + hex("06 01 61 00 01 00 00"),
         ValueTag::Collection,
         [](const StreamValue& v) {
             // The first item stores no order value, so its orderTag is Null. The second item
             // opens and closes with no properties.
             ASSERT_EQ(v.items.size(), 2u);
             EXPECT_EQ(v.items[0].orderTag, ValueTag::Null);
             ASSERT_EQ(v.items[0].properties.size(), 1u);
             EXPECT_EQ(v.items[0].properties[0].name, "Name");
             EXPECT_TRUE(v.items[1].properties.empty());
         }},
        {"collection with order values", hex("0E 02 05 01 00 03 00 01 01 00 00"), ValueTag::Collection,
         [](const StreamValue& v) {
             ASSERT_EQ(v.items.size(), 2u);
             // Order values keep their stored width: 5 in an int8 and 256 (bytes 00 01) in an
             // int16.
             EXPECT_EQ(v.items[0].orderTag, ValueTag::Int8);
             EXPECT_EQ(v.items[0].order, 5);
             EXPECT_EQ(v.items[1].orderTag, ValueTag::Int16);
             EXPECT_EQ(v.items[1].order, 256);
         }},
        {"empty collection", hex("0E 00"), ValueTag::Collection,
         [](const StreamValue& v) { EXPECT_TRUE(v.items.empty()); }},
    };
}

// Parameterized over storedValueCases(); each row becomes one named test.
class StoredValue : public ::testing::TestWithParam<StoredValueCase> {};

TEST_P(StoredValue, IsDecodedAndWrittenBackByteForByte) {
    const StoredValueCase& c = GetParam();
    const QByteArray file = fileWithValue(c.encoded);
    // The file name only appears in an error message; these bytes must read without one.
    const std::vector<StreamObject> objects = readLayout(file, "t.mlf");
    ASSERT_EQ(objects.size(), 1u);
    // find gives null when the object lacks the property, hence the ASSERT before dereferencing.
    const StreamValue* v = objects[0].find("P");
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->tag, c.tag);
    c.check(*v);
    // Comparing hex strings makes a failure print the differing bytes readably.
    EXPECT_EQ(writeLayout(objects).toHex(' '), file.toHex(' '));
}

// The lambda names each test from its description through caseName.
INSTANTIATE_TEST_SUITE_P(Table, StoredValue, ::testing::ValuesIn(storedValueCases()),
                         [](const auto& info) { return caseName(info.param.name); });

// --- Values made by the program: the encoding chosen ---------------------

struct BuiltValueCase {
    const char* name;
    StreamValue value;
    QByteArray encoded;
};

// fromInt picks the narrowest width that holds the number. 127 and -128 fit int8, 128 and -129
// need int16, 32768 needs int32, and one past either int32 limit needs int64. Strings switch from
// the short form to the long form, with its four-byte length, at 256 bytes.
std::vector<BuiltValueCase> builtValueCases() {
    // fromExtended(0.1) ends in 00 D0 rather than the CD CC read from a stored 0.1, because a
    // double has only 53 mantissa bits and the remaining low bits stay zero. fromCurrency takes a
    // count scaled by 10000: 12345 is stored as 39 30 and reads as 1.2345.
    return {
        {"0 in int8", StreamValue::fromInt(0), hex("02 00")},
        {"-128 in int8", StreamValue::fromInt(-128), hex("02 80")},
        {"127 in int8", StreamValue::fromInt(127), hex("02 7F")},
        {"128 in int16", StreamValue::fromInt(128), hex("03 80 00")},
        {"-129 in int16", StreamValue::fromInt(-129), hex("03 7F FF")},
        {"-32768 in int16", StreamValue::fromInt(-32768), hex("03 00 80")},
        {"32767 in int16", StreamValue::fromInt(32767), hex("03 FF 7F")},
        {"32768 in int32", StreamValue::fromInt(32768), hex("04 00 80 00 00")},
        {"-32769 in int32", StreamValue::fromInt(-32769), hex("04 FF 7F FF FF")},
        {"int32 max in int32", StreamValue::fromInt(std::numeric_limits<qint32>::max()), hex("04 FF FF FF 7F")},
        {"int32 min in int32", StreamValue::fromInt(std::numeric_limits<qint32>::min()), hex("04 00 00 00 80")},
        {"int32 max + 1 in int64", StreamValue::fromInt(qint64(std::numeric_limits<qint32>::max()) + 1),
         hex("13 00 00 00 80 00 00 00 00")},
        {"int32 min - 1 in int64", StreamValue::fromInt(qint64(std::numeric_limits<qint32>::min()) - 1),
         hex("13 FF FF FF 7F FF FF FF FF")},
        {"string of 255 bytes is short", StreamValue::fromString(QString(255, QChar('x'))),
         hex("06 FF") + QByteArray(255, 'x')},
        {"string of 256 bytes is long", StreamValue::fromString(QString(256, QChar('x'))),
         hex("0C 00 01 00 00") + QByteArray(256, 'x')},
        {"Turkish text in code page 1254", StreamValue::fromString(QString::fromUtf8("Şİğ")),
         hex("06 03 DE DD F0")},
        {"extended 0", StreamValue::fromExtended(0.0), hex("05 00 00 00 00 00 00 00 00 00 00")},
        {"extended -0", StreamValue::fromExtended(-0.0), hex("05 00 00 00 00 00 00 00 00 00 80")},
        {"extended 1", StreamValue::fromExtended(1.0), hex("05 00 00 00 00 00 00 00 80 FF 3F")},
        {"extended 2970", StreamValue::fromExtended(2970.0), hex("05 00 00 00 00 00 00 A0 B9 0A 40")},
        {"extended from the double 0.1", StreamValue::fromExtended(0.1),
         hex("05 00 D0 CC CC CC CC CC CC FB 3F")},
        {"extended +inf", StreamValue::fromExtended(std::numeric_limits<double>::infinity()),
         hex("05 00 00 00 00 00 00 00 80 FF 7F")},
        {"false", StreamValue::fromBool(false), hex("08")},
        {"true", StreamValue::fromBool(true), hex("09")},
        {"set", StreamValue::fromSet({"fsBold"}), hex("0B 06") + "fsBold" + hex("00")},
        {"ident", StreamValue::fromIdent("taCenter"), hex("07 08") + "taCenter"},
        {"wide string", StreamValue::fromWideString(QString::fromUtf8("ğ")), hex("12 01 00 00 00 1F 01")},
        {"UTF-8 string", StreamValue::fromUtf8String(QString::fromUtf8("ğ")), hex("14 02 00 00 00 C4 9F")},
        {"single", StreamValue::fromSingle(1.5f), hex("0F 00 00 C0 3F")},
        {"double", StreamValue::fromDouble(-0.25), hex("15 00 00 00 00 00 00 D0 BF")},
        {"currency", StreamValue::fromCurrency(12345), hex("10 39 30 00 00 00 00 00 00")},
        {"date", StreamValue::fromDate(2.0), hex("11 00 00 00 00 00 00 00 40")},
        {"binary", StreamValue::fromBinary(hex("01 02")), hex("0A 02 00 00 00 01 02")},
        {"nil", StreamValue::nil(), hex("0D")},
        {"list", StreamValue::fromList({StreamValue::fromString("a"), StreamValue::fromInt(300)}),
         hex("01 06 01 61 03 2C 01 00")},
    };
}

// One named test per row of builtValueCases().
class BuiltValue : public ::testing::TestWithParam<BuiltValueCase> {};

TEST_P(BuiltValue, TakesItsEncodingAndReadsBackEqual) {
    const BuiltValueCase& c = GetParam();
    // A single object TX/X1 holding property P must give exactly the bytes that fileWithValue
    // builds around the expected encoding.
    StreamObject o;
    o.className = "TX";
    o.name = "X1";
    o.set("P", c.value);
    const QByteArray file = writeLayout({o});
    EXPECT_EQ(file.toHex(' '), fileWithValue(c.encoded).toHex(' '));
    const std::vector<StreamObject> back = readLayout(file, "t.mlf");
    ASSERT_EQ(back.size(), 1u);
    ASSERT_NE(back[0].find("P"), nullptr);
    // Reading back must give a value equal to the one built, so encoding and decoding agree in
    // both directions.
    EXPECT_TRUE(*back[0].find("P") == c.value);
}

INSTANTIATE_TEST_SUITE_P(Table, BuiltValue, ::testing::ValuesIn(builtValueCases()),
                         [](const auto& info) { return caseName(info.param.name); });

TEST(Extended80, DoublesSurviveTheExtendedForm) {
    // The list includes the smallest denormal and the largest double. The extended form has a
    // wider exponent and 64 mantissa bits, so each of these must convert there and back unchanged.
    const double values[] = {0.1, -123.456, 1e300, -1e-300, std::numeric_limits<double>::denorm_min(),
                             std::numeric_limits<double>::max(), 2970.0, 1.0 / 3.0};
    for (double d : values)
        EXPECT_EQ(Extended80::fromDouble(d).toDouble(), d) << d;
}

// --- Whole objects ----------------------------------------------------------

// A layout written by hand: filer flags, child positions, classes and
// properties this program has no use for, every kind of nesting.
QByteArray foreignLayout() {
    // A record may start with a flag byte (F1, F2 and F6 here) before its class name. When
    // ffChildPos is among the flags, a tagged integer position follows: 02 03 for int8 3, and 03
    // 01 00 for int16 1.
    QByteArray b = "TPF0";
    // a top-level object with the inherited flag
    b += hex("F1") + shortStr("TForeignThing") + shortStr("Thing1");
    // A dotted property name and a collection whose item holds an ident must both pass through
    // untouched.
    b += shortStr("Strange.Sub.Prop") + hex("0E 02 01 01 04") + "Kind" + hex("07 03") + "skA" + hex("00 00");
    // A binary value of four bytes.
    b += shortStr("Data") + hex("0A 04 00 00 00 DE AD BE EF");
    b += hex("00");
    // child with ffChildPos and its position
    b += hex("F2 02 03") + shortStr("TOddChild") + shortStr("Odd1");
    b += shortStr("Caption") + hex("06 04 C7 F6 FE FD"); // "Çöşı"
    b += shortStr("Ratio") + hex("05 CD CC CC CC CC CC CC CC FB 3F");
    b += hex("00");
    // grandchild with the inline flag and a position stored in an int16
    b += hex("F6 03 01 00") + shortStr("TDeep") + shortStr("");
    // The grandchild has an empty name and neither properties nor children.
    b += hex("00 00");
    b += hex("00"); // Odd1's children end
    b += hex("00"); // Thing1's children end
    // a second record: no flags
    b += shortStr("TQuickRep") + shortStr("Report1");
    b += shortStr("Tag") + hex("03 05 00"); // an int16 holding a small number stays an int16
    b += hex("00 00");
    b += hex("00 00"); // end markers
    // These bytes are not part of the layout and are left out when the layout is written back.
    b += "anything after the end markers is ignored";
    return b;
}

// The flags, positions, code page 1254 text and the int16 Tag must all survive the read, and the
// write must reproduce the input.
TEST(LayoutStream, ForeignObjectsAndPropertiesComeBackByteForByte) {
    const QByteArray file = foreignLayout();
    const std::vector<StreamObject> objects = readLayout(file, "x.mlf");
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[0].flags, ffInherited);
    ASSERT_EQ(objects[0].children.size(), 1u);
    const StreamObject& odd = objects[0].children[0];
    EXPECT_EQ(odd.flags, ffChildPos);
    EXPECT_EQ(odd.position, 3);
    EXPECT_EQ(odd.find("Caption")->toText(), QString::fromUtf8("Çöşı"));
    ASSERT_EQ(odd.children.size(), 1u);
    EXPECT_EQ(odd.children[0].flags, ffChildPos | ffInline);
    EXPECT_EQ(odd.children[0].position, 1);
    // tag() reads the stored int16 Tag property, 5.
    EXPECT_EQ(objects[1].tag(), 5);

    const QByteArray written = writeLayout(objects);
    // Only the bytes before the trailing text are expected back.
    const qsizetype end = file.indexOf("anything");
    EXPECT_EQ(written.toHex(' '), file.left(end).toHex(' '));
}

TEST(LayoutStream, EditedValuesKeepThePropertyOrderAndTheRestOfTheBytes) {
    std::vector<StreamObject> objects = readLayout(foreignLayout(), "x.mlf");
    StreamObject& odd = objects[0].children[0];
    // Replacing an existing property keeps its place in the order, and adding a new one appends it
    // after the others.
    odd.set("Caption", StreamValue::fromString("Yeni"));
    // 1000 does not fit int8, so the added value takes int16, as the check on the third property
    // expects.
    odd.set("Added", StreamValue::fromInt(1000));
    const std::vector<StreamObject> back = readLayout(writeLayout(objects), "x.mlf");
    const StreamObject& odd2 = back[0].children[0];
    ASSERT_EQ(odd2.properties.size(), 3u);
    EXPECT_EQ(odd2.properties[0].name, "Caption");
    EXPECT_EQ(odd2.properties[0].value.toText(), "Yeni");
    EXPECT_EQ(odd2.properties[1].name, "Ratio");
    // The extended Ratio must come back with its full stored precision, so it is compared through
    // extended() rather than as a double.
    EXPECT_EQ(odd2.properties[1].value.extended(), odd.find("Ratio")->extended());
    EXPECT_EQ(odd2.properties[2].value.tag, ValueTag::Int16);
    EXPECT_EQ(odd2.children[0].position, 1);
}

TEST(LayoutStream, PrototypesAndRunTimePicturesAreNeverWritten) {
    // Objects whose Tag is kTagPrototype or kTagRunTimeOnly are dropped on write, both at the top
    // level and among children. protoPage is a copy of page carrying a prototype Tag, so its whole
    // tree disappears.
    StreamObject page;
    page.className = "TQuickRep";
    page.name = "Report1";
    StreamObject proto;
    proto.className = "TQRLabel";
    proto.name = "Dpst_TQRLabel";
    proto.set("Tag", StreamValue::fromInt(kTagPrototype));
    StreamObject picture;
    picture.className = "TQRImage";
    picture.name = "BarkodResim1";
    picture.set("Tag", StreamValue::fromInt(kTagRunTimeOnly));
    StreamObject label;
    label.className = "TQRLabel";
    label.name = "QRLabel1";
    page.children = {proto, label, picture};
    StreamObject protoPage = page;
    protoPage.name = "Sablon";
    protoPage.set("Tag", StreamValue::fromInt(kTagPrototype));

    // Only Report1 and its ordinary label are expected back.
    const std::vector<StreamObject> back = readLayout(writeLayout({protoPage, page}), "p.mlf");
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].name, "Report1");
    ASSERT_EQ(back[0].children.size(), 1u);
    EXPECT_EQ(back[0].children[0].name, "QRLabel1");
}

TEST(LayoutStream, AnEmptyLayoutStillCarriesAnEndMarker) {
    // An empty list writes just the signature and one zero byte, and those bytes read back as no
    // objects.
    EXPECT_EQ(writeLayout({}), QByteArray("TPF0") + '\0');
    EXPECT_TRUE(readLayout(writeLayout({}), "e.mlf").empty());
}

// --- Bad files --------------------------------------------------------------

void expectUnreadable(const QByteArray& bytes, const char* what) {
    // Any read that does not throw counts as a failure. The message must name the path handed to
    // readLayout.
    try {
        readLayout(bytes, "/yol/bozuk.mlf");
        ADD_FAILURE() << what << ": read without error";
    } catch (const LayoutReadError& e) {
        EXPECT_STREQ(e.what(), "/yol/bozuk.mlf can not be read") << what;
    }
}

TEST(LayoutStream, EveryCutBeforeTheEndMarkerIsUnreadable) {
    const QByteArray file = foreignLayout();
    // This is the offset of the first of the two end-marker bytes, so left(firstMarker) keeps
    // everything before both markers.
    const qsizetype firstMarker = file.indexOf("anything") - 2;
    // Covers every prefix from the empty file up to that point, and each one must fail.
    for (qsizetype n = 0; n <= firstMarker; ++n)
        expectUnreadable(file.left(n), qPrintable(QStringLiteral("cut at %1").arg(n)));
}

struct CorruptCase {
    const char* name;
    QByteArray bytes;
};

QByteArray deepLists(int depth) {
    // depth list-open tags, followed by as many zero bytes ending them, inside the one-object
    // file.
    return fileWithValue(QByteArray(depth, '\x01') + QByteArray(depth, '\0'));
}

QByteArray deepObjects(int depth) {
    // Each level is an object of class TX with an empty name and an empty property list, nested as
    // a child of the level before. depth + 1 zeros then close every child list and the file.
    QByteArray b = "TPF0";
    for (int i = 0; i < depth; ++i)
        b += shortStr("TX") + shortStr("") + hex("00");
    b += QByteArray(depth + 1, '\0');
    return b;
}

std::vector<CorruptCase> corruptCases() {
    // The 200000-deep list case must be stopped by the depth limit, since recursing that deep
    // could exhaust the stack instead of throwing. The other rows cover bad signatures, unknown
    // tags, negative or overlong lengths, a non-integer where an integer is required, an empty
    // class name and a missing end marker.
    return {
        {"empty file", QByteArray()},
        {"wrong signature", "TPF1" + shortStr("TX") + shortStr("X") + hex("00 00 00")},
        {"text file", "object Form1: TForm1\r\nend\r\n"},
        {"unknown value tag", fileWithValue(hex("16 00"))},
        {"tag beyond every value", fileWithValue(hex("FF"))},
        {"negative long string length", fileWithValue(hex("0C FF FF FF FF"))},
        {"long string longer than the file", fileWithValue(hex("0C FF FF FF 7F 61"))},
        {"binary longer than the file", fileWithValue(hex("0A 00 00 00 40 61"))},
        {"UTF-8 string longer than the file", fileWithValue(hex("14 10 00 00 00 61"))},
        {"wide string longer than the file", fileWithValue(hex("12 FF FF FF 3F 61 00"))},
        {"negative wide string length", fileWithValue(hex("12 00 00 00 80"))},
        {"short string longer than the file", "TPF0" + shortStr("TX") + hex("FF 41")},
        {"collection item without a list", fileWithValue(hex("0E 06 00 00"))},
        {"collection order that is not an integer", fileWithValue(hex("0E 05") + QByteArray(10, '\0') + hex("01 00 00"))},
        {"empty class name", "TPF0" + hex("F0 00 02") + "X1" + hex("00 00 00")},
        {"child position that is not an integer", "TPF0" + hex("F2 06 01 41") + shortStr("TX") + shortStr("X") + hex("00 00 00")},
        {"lists nested too deep", deepLists(kMaxLayoutDepth + 10)},
        {"lists nested absurdly deep", deepLists(200000)},
        {"objects nested too deep", deepObjects(kMaxLayoutDepth + 10)},
        {"no end marker", "TPF0" + shortStr("TX") + shortStr("X") + hex("00 00")},
    };
}

class CorruptLayout : public ::testing::TestWithParam<CorruptCase> {};

TEST_P(CorruptLayout, IsUnreadable) {
    expectUnreadable(GetParam().bytes, GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Table, CorruptLayout, ::testing::ValuesIn(corruptCases()),
                         [](const auto& info) { return caseName(info.param.name); });

TEST(LayoutStream, NestingWithinTheLimitReads) {
    // Five levels under kMaxLayoutDepth must still read, so the limit falls between these cases
    // and the too-deep rows.
    EXPECT_NO_THROW(readLayout(deepLists(kMaxLayoutDepth - 5), "d.mlf"));
    EXPECT_NO_THROW(readLayout(deepObjects(kMaxLayoutDepth - 5), "d.mlf"));
}

TEST(LayoutStream, RandomDamageNeverCrashesAndWhatReadsWritesConsistently) {
    const QByteArray valid = foreignLayout();
    // A fixed seed makes every run apply the same damage.
    std::mt19937 rng(20261215);
    int readable = 0;
    for (int round = 0; round < 4000; ++round) {
        QByteArray b = valid;
        // Each round makes between one and four edits.
        const int edits = 1 + int(rng() % 4);
        // The isEmpty check guards the modulo below, which would divide by zero once removals have
        // emptied the buffer.
        for (int e = 0; e < edits && !b.isEmpty(); ++e) {
            const qsizetype at = qsizetype(rng() % quint32(b.size()));
            // Each edit either overwrites a byte, removes one to eight bytes, inserts a byte, or
            // flips one bit.
            switch (rng() % 4) {
            case 0: b[at] = char(rng()); break;
            case 1: b.remove(at, 1 + qsizetype(rng() % 8)); break;
            case 2: b.insert(at, char(rng())); break;
            case 3: b[at] = char(b[at] ^ (1 << (rng() % 8))); break;
            }
        }
        // Any exception other than LayoutReadError escapes this catch and fails the test.
        try {
            const std::vector<StreamObject> objects = readLayout(b, "f.mlf");
            ++readable;
            // whatever reads must write and read back to the same bytes
            const QByteArray again = writeLayout(objects);
            // The check starts from the written bytes rather than from b, since damaged input need
            // not be in the form the writer produces. After one write, the bytes must stay stable.
            EXPECT_EQ(writeLayout(readLayout(again, "f.mlf")), again) << "round " << round;
        } catch (const LayoutReadError& e) {
            EXPECT_STREQ(e.what(), "f.mlf can not be read");
        }
    }
    // Some damaged files must still read, for example when an edit only touches the trailing text,
    // so that the consistency check above actually runs.
    EXPECT_GT(readable, 0);
}

// --- Files --------------------------------------------------------------------

TEST(LayoutFile, WrittenFileReadsBackAndReplacesTheOldOne) {
    QTemporaryDir dir;
    const QString path = dir.filePath("rapor.mlf");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The old contents are longer than the new layout, so a write that left their tail behind
        // would fail the comparison below.
        f.write("old contents that are much longer than the new layout will be, so a partial overwrite shows");
    }
    const std::vector<StreamObject> objects = readLayout(foreignLayout(), "x.mlf");
    // The file must hold exactly what writeLayout produces.
    writeLayoutFile(path, objects);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), writeLayout(objects));
    EXPECT_EQ(readLayoutFile(path).size(), 2u);
}

TEST(LayoutFile, MissingFileIsUnreadable) {
    QTemporaryDir dir;
    const QString path = dir.filePath("yok.mlf");
    try {
        readLayoutFile(path);
        ADD_FAILURE() << "read a missing file";
    } catch (const LayoutReadError& e) {
        // what() and message() must carry the same text, built from the given path.
        EXPECT_EQ(QString::fromStdString(e.what()), path + " can not be read");
        EXPECT_EQ(e.message(), path + " can not be read");
    }
}

TEST(LayoutFile, AFailedWriteLeavesTheOldFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("rapor.mlf");
    const std::vector<StreamObject> small = readLayout(foreignLayout(), "x.mlf");
    writeLayoutFile(path, small);
    const QByteArray before = writeLayout(small);

    std::vector<StreamObject> big = small;
    // A 200000-byte binary pushes the file well past the 64 KiB limit set below.
    big[1].set("Picture.Data", StreamValue::fromBinary(QByteArray(200000, 'p')));
    {
        // The limit lasts only for this scope, so the read afterwards is not affected by it.
        testsupport::FileSizeLimit limit(64 * 1024);
        ASSERT_TRUE(limit.ok());
        // The write must fail with sys::IoError, and the file on disk must still hold the earlier
        // layout.
        EXPECT_THROW(writeLayoutFile(path, big), sys::IoError);
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

} // namespace
