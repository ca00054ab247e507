#pragma once
// The layout file (".mlf"): the signature "TPF0", then one record per
// top-level object in the binary component-stream encoding, then the end
// markers (one zero byte per record). A record is an object header (optional
// filer flags, class name, object name), its properties (name and tagged
// value, closed by a zero byte) and its child objects (closed by a zero
// byte).
//
// Every value keeps the tag and the bytes it was read with, so writing an
// unchanged tree back gives the same bytes; properties and objects nobody
// here knows travel through untouched. Text is code page 1254.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <array>
#include <stdexcept>
#include <vector>

namespace rapor {

// A layout file that cannot be opened or whose records cannot be read.
// what() is "<path> can not be read".
class LayoutReadError : public std::runtime_error {
public:
    explicit LayoutReadError(const QString& path);
    const QString& path() const { return path_; }
    QString message() const;

private:
    QString path_;
};

// The value tags of the component stream, with their byte values.
enum class ValueTag : quint8 {
    Null = 0,       // closes a list; as a property's value: a null variant
    List = 1,       // values up to a Null
    Int8 = 2,
    Int16 = 3,
    Int32 = 4,
    Extended = 5,   // 10-byte x87 extended float
    String = 6,     // length byte + code page 1254 bytes
    Ident = 7,      // length byte + identifier
    False = 8,
    True = 9,
    Binary = 10,    // 32-bit length + bytes
    Set = 11,       // short strings up to an empty one
    LString = 12,   // 32-bit length + code page 1254 bytes
    Nil = 13,
    Collection = 14,// items (optional order value, List of properties) up to a Null
    Single = 15,    // 4-byte float
    Currency = 16,  // 64-bit integer, value x 10000
    Date = 17,      // 8-byte double (days since 30.12.1899)
    WString = 18,   // 32-bit count of UTF-16 units + UTF-16LE
    Int64 = 19,
    Utf8String = 20,// 32-bit length + UTF-8 bytes
    Double = 21,
};

// The 10-byte extended float exactly as stored (little endian: 64-bit
// mantissa with its explicit integer bit, then sign and 15-bit exponent).
struct Extended80 {
    std::array<quint8, 10> bytes{};

    // Nearest double (values outside the double range become 0 or +-inf;
    // NaN stays NaN).
    double toDouble() const;
    // The extended value equal to `d` (every double is exactly representable).
    static Extended80 fromDouble(double d);
    bool operator==(const Extended80&) const = default;
};

struct StreamProperty;

// One item of a collection property: an optional order value and the
// item's properties.
struct CollectionItem {
    ValueTag orderTag = ValueTag::Null; // Null: the item has no order value
    qint64 order = 0;
    std::vector<StreamProperty> properties;
};

// One value of the component stream, kept with its tag so that writing it
// back gives the same bytes.
struct StreamValue {
    ValueTag tag = ValueTag::Null;
    // Int8/Int16/Int32/Int64: the value; Currency: the stored integer
    // (value x 10000).
    qint64 integer = 0;
    // Extended, Single, Double, Date: the stored bytes; String, LString,
    // Ident: code page 1254 bytes; Utf8String: UTF-8 bytes; WString:
    // UTF-16LE bytes; Binary: the data.
    QByteArray bytes;
    std::vector<QByteArray> setItems;     // Set
    std::vector<StreamValue> list;        // List
    std::vector<CollectionItem> items;    // Collection

    // Builders. Integers take the smallest tag that holds them; text takes
    // String up to 255 code page 1254 bytes and LString beyond.
    static StreamValue fromInt(qint64 v);
    static StreamValue fromBool(bool v);
    static StreamValue fromExtended(double v);
    static StreamValue fromExtended(const Extended80& v);
    static StreamValue fromDouble(double v);
    static StreamValue fromSingle(float v);
    static StreamValue fromCurrency(qint64 timesTenThousand);
    static StreamValue fromDate(double days);
    static StreamValue fromString(const QString& text);
    static StreamValue fromWideString(const QString& text);
    static StreamValue fromUtf8String(const QString& text);
    static StreamValue fromIdent(QByteArrayView ident);
    static StreamValue fromSet(const std::vector<QByteArray>& names);
    static StreamValue fromBinary(const QByteArray& data);
    static StreamValue fromList(std::vector<StreamValue> values);
    static StreamValue nil();

    bool isInteger() const;  // Int8..Int64
    bool isNumber() const;   // integer or any float/currency/date tag
    bool isText() const;     // String, LString, WString, Utf8String
    bool isBool() const { return tag == ValueTag::False || tag == ValueTag::True; }

    qint64 toInt(qint64 fallback = 0) const;    // integers; fallback otherwise
    double toDouble(double fallback = 0) const; // any number
    bool toBool(bool fallback = false) const;   // False/True
    QString toText() const;                     // text tags and Ident; empty otherwise
    QByteArray ident() const;                   // Ident bytes; empty otherwise
    Extended80 extended() const;                // Extended bytes (zero when another tag)
    // The lines of a list of strings (TStrings "Strings" properties).
    QStringList toStringList() const;

    // Equal tag and payload: what decides whether a value is written anew.
    bool operator==(const StreamValue& o) const;
};

struct StreamProperty {
    QByteArray name; // as stored, dotted for sub-objects ("Font.Name")
    StreamValue value;
};

// Filer flags of an object header.
enum FilerFlag : quint8 { ffInherited = 1, ffChildPos = 2, ffInline = 4 };

struct StreamObject {
    QByteArray className;
    QString name;
    quint8 flags = 0;          // FilerFlag bits
    int position = -1;         // child position, when flags has ffChildPos
    bool flagsPrefix = false;  // the header carried a flags byte (kept even when flags are 0)
    ValueTag positionTag = ValueTag::Null; // tag the position was stored with; Null: smallest
    std::vector<StreamProperty> properties; // in file order, unknown ones kept
    std::vector<StreamObject> children;

    const StreamValue* find(QByteArrayView property) const;
    StreamValue* find(QByteArrayView property);
    // Replaces the value in place (keeping the property's position), or
    // appends the property.
    void set(QByteArrayView property, StreamValue v);
    // Removes the property; true when it was there.
    bool remove(QByteArrayView property);

    // The object's Tag property (0 when absent, as stored objects leave
    // their default out).
    qint64 tag() const;
    // This object or the first descendant with that name (depth first).
    const StreamObject* findObject(const QString& objectName) const;
    StreamObject* findObject(const QString& objectName);
};

// Tag values that keep an object out of every saved layout: the designer's
// and runner's prototypes and template pages, and pictures made at run time
// for barcodes.
inline constexpr qint64 kTagPrototype = -100;
inline constexpr qint64 kTagRunTimeOnly = -1250;

// Nesting of objects and values that a reader accepts.
inline constexpr int kMaxLayoutDepth = 64;

// Reads the ".mlf" file (signature "TPF0", records until the first 0x00;
// what follows is ignored). Throws LayoutReadError ("<path> can not be
// read") on any failure; never crashes on bad bytes.
std::vector<StreamObject> readLayoutFile(const QString& path);
std::vector<StreamObject> readLayout(QByteArrayView bytes, const QString& pathForMessage);

// The file's bytes. Objects (and children) whose Tag is -100 or -1250 are
// left out. Every file carries at least one end marker, so that a file cut
// after a record is still told from a whole one.
QByteArray writeLayout(const std::vector<StreamObject>& objects);
// Written to a new file beside `path` that replaces the old one only when
// complete. Throws sys::IoError when the file cannot be written.
void writeLayoutFile(const QString& path, const std::vector<StreamObject>& objects);

} // namespace rapor
