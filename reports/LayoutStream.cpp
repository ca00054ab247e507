/*
 * Converts a layout between its stream bytes and a tree of StreamObject records, in both
 * directions. readLayout checks the signature, then a private Reader walks the bytes with one
 * forward-moving position and builds objects, properties and tagged values recursively. Any
 * truncated, oversized or unknown byte throws a private BadStream marker, which readLayout turns
 * into LayoutReadError. Writer mirrors the Reader step for step into one output buffer, reusing
 * each value's stored tag and raw bytes so that an unchanged tree writes back the bytes it was
 * read from. Objects whose Tag is kTagPrototype or kTagRunTimeOnly are dropped on writing, at
 * every level.
 */
#include "reports/LayoutStream.h"

#include "platform/sys/IoError.h"
#include "platform/sys/WholeFile.h"
#include "platform/text/Cp1254.h"

#include <QFile>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace rapor {

LayoutReadError::LayoutReadError(const QString& path)
    : std::runtime_error((path + QStringLiteral(" can not be read")).toStdString()), path_(path) {}

// Rebuilds the same text that the constructor gave what(), as a QString, so callers need not
// convert from std::string.
QString LayoutReadError::message() const {
    return path_ + QStringLiteral(" can not be read");
}

// ---------------------------------------------------------------------------
// Extended80

double Extended80::toDouble() const {
    // Bytes 0 to 7 are the little-endian mantissa, so the loop starts at the top byte and shifts
    // each lower byte in below it.
    quint64 mantissa = 0;
    for (int i = 7; i >= 0; --i)
        mantissa = (mantissa << 8) | bytes[i];
    // Bytes 8 and 9 hold the sign in the top bit and the 15-bit biased exponent below it.
    const quint16 se = static_cast<quint16>(bytes[8] | (bytes[9] << 8));
    const bool negative = se & 0x8000;
    const int exponent = se & 0x7FFF;
    double v;
    if (exponent == 0x7FFF) {
        // Shifting out the explicit integer bit leaves only the fraction: a zero fraction is
        // infinity, anything else is NaN.
        v = (mantissa << 1) == 0 ? std::numeric_limits<double>::infinity()
                                 : std::numeric_limits<double>::quiet_NaN();
    } else if (mantissa == 0) {
        v = 0.0;
    } else {
        // value = mantissa * 2^(e - 16383 - 63); a zero exponent field is
        // the denormal range, whose exponent is that of the field 1.
        const int e = (exponent == 0 ? 1 : exponent) - 16383 - 63;
        // Split the mantissa so that the conversion rounds once.
        const double hi = static_cast<double>(mantissa >> 11) * 2048.0;
        const double lo = static_cast<double>(mantissa & 0x7FF);
        // hi holds the top 53 mantissa bits, which a double holds exactly, and lo the low 11, so
        // only their sum rounds. Example 1.0: mantissa 2^63 and exponent 16383 give e = -63, and
        // ldexp(2^63, -63) is 1.0.
        v = std::ldexp(hi + lo, e);
    }
    // Applying the sign last keeps -0.0 and -inf.
    return negative ? -v : v;
}

Extended80 Extended80::fromDouble(double d) {
    Extended80 x;
    quint64 mantissa = 0;
    // signbit rather than d < 0, so that -0.0 and a negative NaN keep their sign bit.
    quint16 se = std::signbit(d) ? 0x8000 : 0;
    if (std::isnan(d)) {
        se |= 0x7FFF;
        mantissa = 0xC000000000000000ULL;
    } else if (std::isinf(d)) {
        se |= 0x7FFF;
        mantissa = 0x8000000000000000ULL;
    } else if (d != 0.0) {
        int e = 0;
        const double m = std::frexp(std::fabs(d), &e); // m in [0.5, 1)
        // m in [0.5, 1) times 2^64 lies in [2^63, 2^64), so the integer bit is set and the value
        // fits quint64 exactly. Example: 1.0 gives m 0.5 and e 1, so mantissa 0x8000000000000000
        // and exponent field 16383. frexp also normalizes subnormal doubles, and e - 1 + 16383
        // stays positive for every finite double.
        mantissa = static_cast<quint64>(std::ldexp(m, 64));
        se |= static_cast<quint16>(e - 1 + 16383);
    }
    for (int i = 0; i < 8; ++i)
        x.bytes[i] = static_cast<quint8>(mantissa >> (8 * i));
    x.bytes[8] = static_cast<quint8>(se & 0xFF);
    x.bytes[9] = static_cast<quint8>(se >> 8);
    return x;
}

// ---------------------------------------------------------------------------
// StreamValue

namespace {

// Shared by the StreamValue builders and the Writer, so both produce the same integer and float
// bytes.
template <typename T>
QByteArray rawBytes(T v) {
    QByteArray b(sizeof(T), '\0');
    std::memcpy(b.data(), &v, sizeof(T)); // the stream is little endian, as this machine
    return b;
}

template <typename T>
T fromRaw(const QByteArray& b) {
    T v{};
    // A payload of the wrong size, as a hand-built value might carry, yields the zero-initialized
    // T instead of a partial copy.
    if (b.size() == static_cast<qsizetype>(sizeof(T)))
        std::memcpy(&v, b.constData(), sizeof(T));
    return v;
}

static_assert(std::endian::native == std::endian::little, "the layout stream is little endian");

} // namespace

StreamValue StreamValue::fromInt(qint64 v) {
    StreamValue s;
    s.integer = v;
    // Chooses the narrowest tag, which the Writer then uses as the field width: 127 gives Int8,
    // 128 gives Int16, 40000 gives Int32.
    if (v >= -128 && v <= 127)
        s.tag = ValueTag::Int8;
    else if (v >= -32768 && v <= 32767)
        s.tag = ValueTag::Int16;
    else if (v >= std::numeric_limits<qint32>::min() && v <= std::numeric_limits<qint32>::max())
        s.tag = ValueTag::Int32;
    else
        s.tag = ValueTag::Int64;
    return s;
}

StreamValue StreamValue::fromBool(bool v) {
    StreamValue s;
    s.tag = v ? ValueTag::True : ValueTag::False;
    return s;
}

StreamValue StreamValue::fromExtended(double v) {
    return fromExtended(Extended80::fromDouble(v));
}

StreamValue StreamValue::fromExtended(const Extended80& v) {
    StreamValue s;
    s.tag = ValueTag::Extended;
    s.bytes = QByteArray(reinterpret_cast<const char*>(v.bytes.data()), 10);
    return s;
}

StreamValue StreamValue::fromDouble(double v) {
    StreamValue s;
    s.tag = ValueTag::Double;
    s.bytes = rawBytes(v);
    return s;
}

StreamValue StreamValue::fromSingle(float v) {
    StreamValue s;
    s.tag = ValueTag::Single;
    s.bytes = rawBytes(v);
    return s;
}

// The caller passes the value already scaled: 1.5 is passed as 15000.
StreamValue StreamValue::fromCurrency(qint64 timesTenThousand) {
    StreamValue s;
    s.tag = ValueTag::Currency;
    s.integer = timesTenThousand;
    return s;
}

StreamValue StreamValue::fromDate(double days) {
    StreamValue s;
    s.tag = ValueTag::Date;
    s.bytes = rawBytes(days);
    return s;
}

StreamValue StreamValue::fromString(const QString& text) {
    StreamValue s;
    // The limit applies to the converted bytes, not to QString characters: 255 code page bytes
    // stay String and 256 become LString.
    s.bytes = text::toCp1254(text);
    s.tag = s.bytes.size() <= 255 ? ValueTag::String : ValueTag::LString;
    return s;
}

StreamValue StreamValue::fromWideString(const QString& text) {
    StreamValue s;
    s.tag = ValueTag::WString;
    // Two bytes per QChar, low byte first. A character outside the basic plane already takes two
    // QChar units in the QString, so it becomes two units here.
    s.bytes.resize(text.size() * 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        s.bytes[2 * i] = static_cast<char>(c & 0xFF);
        s.bytes[2 * i + 1] = static_cast<char>(c >> 8);
    }
    return s;
}

StreamValue StreamValue::fromUtf8String(const QString& text) {
    StreamValue s;
    s.tag = ValueTag::Utf8String;
    s.bytes = text.toUtf8();
    return s;
}

StreamValue StreamValue::fromIdent(QByteArrayView ident) {
    StreamValue s;
    s.tag = ValueTag::Ident;
    // The bytes are kept as given; the Writer later throws on an identifier longer than 255 bytes.
    s.bytes = ident.toByteArray();
    return s;
}

StreamValue StreamValue::fromSet(const std::vector<QByteArray>& names) {
    StreamValue s;
    s.tag = ValueTag::Set;
    // Empty names are kept here, but the Writer skips them, because an empty short string ends a
    // set.
    s.setItems = names;
    return s;
}

StreamValue StreamValue::fromBinary(const QByteArray& data) {
    StreamValue s;
    s.tag = ValueTag::Binary;
    s.bytes = data;
    return s;
}

StreamValue StreamValue::fromList(std::vector<StreamValue> values) {
    StreamValue s;
    s.tag = ValueTag::List;
    s.list = std::move(values);
    return s;
}

StreamValue StreamValue::nil() {
    StreamValue s;
    s.tag = ValueTag::Nil;
    return s;
}

bool StreamValue::isInteger() const {
    return tag == ValueTag::Int8 || tag == ValueTag::Int16 || tag == ValueTag::Int32 ||
           tag == ValueTag::Int64;
}

bool StreamValue::isNumber() const {
    return isInteger() || tag == ValueTag::Extended || tag == ValueTag::Single ||
           tag == ValueTag::Double || tag == ValueTag::Currency || tag == ValueTag::Date;
}

bool StreamValue::isText() const {
    return tag == ValueTag::String || tag == ValueTag::LString || tag == ValueTag::WString ||
           tag == ValueTag::Utf8String;
}

qint64 StreamValue::toInt(qint64 fallback) const {
    return isInteger() ? integer : fallback;
}

double StreamValue::toDouble(double fallback) const {
    switch (tag) {
    case ValueTag::Int8:
    case ValueTag::Int16:
    case ValueTag::Int32:
    case ValueTag::Int64:
        return static_cast<double>(integer);
    case ValueTag::Extended:
        // extended() gives zero bytes when the payload is not 10 bytes long, and those convert to
        // 0.0.
        return extended().toDouble();
    case ValueTag::Single:
        return fromRaw<float>(bytes);
    case ValueTag::Double:
    case ValueTag::Date:
        return fromRaw<double>(bytes);
    case ValueTag::Currency:
        // Undoes the x 10000 scaling: a stored 15000 gives 1.5.
        return static_cast<double>(integer) / 10000.0;
    default:
        return fallback;
    }
}

bool StreamValue::toBool(bool fallback) const {
    if (tag == ValueTag::True)
        return true;
    if (tag == ValueTag::False)
        return false;
    return fallback;
}

QString StreamValue::toText() const {
    switch (tag) {
    case ValueTag::String:
    case ValueTag::LString:
    case ValueTag::Ident:
        // Ident bytes are decoded the same way as the code page strings.
        return text::fromCp1254(bytes);
    case ValueTag::Utf8String:
        return QString::fromUtf8(bytes);
    case ValueTag::WString: {
        // Halving the size drops an odd trailing byte.
        QString s(bytes.size() / 2, Qt::Uninitialized);
        for (qsizetype i = 0; i < s.size(); ++i)
            s[i] = QChar(static_cast<char16_t>(static_cast<quint8>(bytes[2 * i]) |
                                               (static_cast<quint8>(bytes[2 * i + 1]) << 8)));
        return s;
    }
    default:
        return {};
    }
}

QByteArray StreamValue::ident() const {
    return tag == ValueTag::Ident ? bytes : QByteArray();
}

Extended80 StreamValue::extended() const {
    Extended80 x;
    if (tag == ValueTag::Extended && bytes.size() == 10)
        std::memcpy(x.bytes.data(), bytes.constData(), 10);
    return x;
}

QStringList StreamValue::toStringList() const {
    QStringList lines;
    // Items that are not text add empty lines, since toText returns an empty string for them.
    if (tag == ValueTag::List)
        for (const StreamValue& v : list)
            lines << v.toText();
    return lines;
}

bool StreamValue::operator==(const StreamValue& o) const {
    // Order counts everywhere: the same properties or list items in another order compare unequal,
    // because the Writer would emit other bytes.
    if (tag != o.tag || integer != o.integer || bytes != o.bytes || setItems != o.setItems ||
        list != o.list || items.size() != o.items.size())
        return false;
    // Collection items are compared field by field; property values recurse through this operator,
    // so nested collections compare in full.
    for (size_t i = 0; i < items.size(); ++i) {
        const CollectionItem& a = items[i];
        const CollectionItem& b = o.items[i];
        if (a.orderTag != b.orderTag || a.order != b.order ||
            a.properties.size() != b.properties.size())
            return false;
        for (size_t j = 0; j < a.properties.size(); ++j)
            if (a.properties[j].name != b.properties[j].name ||
                !(a.properties[j].value == b.properties[j].value))
                return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// StreamObject

// Property names compare without regard to letter case, as the stream's
// own readers do; the stored spelling is what is written back.
const StreamValue* StreamObject::find(QByteArrayView property) const {
    // A linear scan in file order, so with duplicate names the first match wins.
    for (const StreamProperty& p : properties)
        if (QByteArrayView(p.name).compare(property, Qt::CaseInsensitive) == 0)
            return &p.value;
    return nullptr;
}

StreamValue* StreamObject::find(QByteArrayView property) {
    for (StreamProperty& p : properties)
        if (QByteArrayView(p.name).compare(property, Qt::CaseInsensitive) == 0)
            return &p.value;
    return nullptr;
}

void StreamObject::set(QByteArrayView property, StreamValue v) {
    // Replacing in place keeps the stored spelling and the property's position, so the surrounding
    // written bytes stay the same.
    if (StreamValue* old = find(property)) {
        *old = std::move(v);
        return;
    }
    // A new property goes last, with the spelling that was passed in.
    properties.push_back(StreamProperty{property.toByteArray(), std::move(v)});
}

bool StreamObject::remove(QByteArrayView property) {
    // Erases only the first match and stops.
    for (auto it = properties.begin(); it != properties.end(); ++it)
        if (it->name == property) {
            properties.erase(it);
            return true;
        }
    return false;
}

qint64 StreamObject::tag() const {
    const StreamValue* v = find("Tag");
    // A Tag stored with a non-integer tag also counts as 0.
    return v ? v->toInt(0) : 0;
}

const StreamObject* StreamObject::findObject(const QString& objectName) const {
    // Names compare exactly. The search is pre-order, so a parent comes before a descendant of the
    // same name and earlier children come before later ones.
    if (name == objectName)
        return this;
    for (const StreamObject& c : children)
        if (const StreamObject* f = c.findObject(objectName))
            return f;
    return nullptr;
}

StreamObject* StreamObject::findObject(const QString& objectName) {
    // Reuses the const search and removes const from its result, which points into this non-const
    // tree.
    return const_cast<StreamObject*>(std::as_const(*this).findObject(objectName));
}

// ---------------------------------------------------------------------------
// Reader

namespace {

// Thrown anywhere inside Reader; readLayout catches it and throws LayoutReadError, so callers
// never see it.
struct BadStream {};

// A cursor over the bytes after the signature. pos_ only moves forward, and each read checks the
// bounds before touching data_.
class Reader {
public:
    explicit Reader(QByteArrayView data) : data_(data) {}

    bool atEnd() const { return pos_ >= data_.size(); }
    qsizetype remaining() const { return data_.size() - pos_; }

    // Throwing at the end makes every loop that waits for a zero terminator fail on truncated
    // input instead of running on.
    quint8 peek() const {
        if (atEnd())
            throw BadStream{};
        return static_cast<quint8>(data_[pos_]);
    }
    quint8 byte() {
        const quint8 b = peek();
        ++pos_;
        return b;
    }
    QByteArray take(qint64 n) {
        // The count is checked against the bytes left before any allocation, so a huge length from
        // the file fails first.
        if (n < 0 || n > remaining())
            throw BadStream{};
        QByteArray b(data_.data() + pos_, static_cast<qsizetype>(n));
        pos_ += n;
        return b;
    }
    template <typename T>
    T fixed() {
        const QByteArray b = take(sizeof(T));
        T v;
        // The stream is little endian like the machine, so a plain copy gives the value.
        std::memcpy(&v, b.constData(), sizeof(T));
        return v;
    }
    // A single length byte, so at most 255 bytes follow.
    QByteArray shortString() { return take(byte()); }

    StreamObject object(int depth) {
        // Top-level objects start at depth 1, and each child and nested value adds one, which
        // bounds the recursion at kMaxLayoutDepth.
        if (depth > kMaxLayoutDepth)
            throw BadStream{};
        StreamObject o;
        // A first byte with high nibble 0xF is a flags byte whose low nibble holds the FilerFlag
        // bits; otherwise the header starts directly with the class name's length.
        if ((peek() & 0xF0) == 0xF0) {
            o.flagsPrefix = true;
            o.flags = byte() & 0x0F;
            if (o.flags & ffChildPos) {
                const StreamValue v = value(depth + 1);
                // Only the three narrow integer tags are accepted for a position, and the tag is
                // kept so that the Writer repeats it.
                if (v.tag != ValueTag::Int8 && v.tag != ValueTag::Int16 && v.tag != ValueTag::Int32)
                    throw BadStream{};
                o.position = static_cast<int>(v.integer);
                o.positionTag = v.tag;
            }
        }
        o.className = shortString();
        // A record must name its class; the object name may be empty.
        if (o.className.isEmpty())
            throw BadStream{};
        o.name = text::fromCp1254(shortString());
        o.properties = propertyList(depth + 1);
        // Children follow until a zero byte, which is consumed after the loop.
        while (peek() != 0)
            o.children.push_back(object(depth + 1));
        byte();
        return o;
    }

private:
    std::vector<StreamProperty> propertyList(int depth) {
        std::vector<StreamProperty> props;
        // The loop ends on a zero length byte, an empty property name, which is consumed after the
        // loop.
        while (peek() != 0) {
            StreamProperty p;
            p.name = shortString();
            // a property's value may be Null (a null variant); inside a
            // list the same byte ends the list
            if (peek() == quint8(ValueTag::Null))
                byte();
            else
                p.value = value(depth);
            // A Null property keeps the default StreamValue, whose tag is Null, so the Writer puts
            // the single zero byte back.
            props.push_back(std::move(p));
        }
        byte();
        return props;
    }

    qint32 length() {
        const qint32 n = fixed<qint32>();
        // A length larger than the remaining data fails here, before take() is asked for it.
        if (n < 0 || n > remaining())
            throw BadStream{};
        return n;
    }

    StreamValue value(int depth) {
        if (depth > kMaxLayoutDepth)
            throw BadStream{};
        StreamValue v;
        const quint8 t = byte();
        // Double is the highest tag, so any larger byte is unknown and rejected.
        if (t > static_cast<quint8>(ValueTag::Double))
            throw BadStream{};
        v.tag = static_cast<ValueTag>(t);
        switch (v.tag) {
        case ValueTag::Null: // a list's end, never one of its values
            throw BadStream{};
        case ValueTag::List:
            // Each list value recurses one level deeper; the terminating zero is consumed after
            // the loop.
            while (peek() != 0)
                v.list.push_back(value(depth + 1));
            byte();
            break;
        case ValueTag::Int8:
            v.integer = fixed<qint8>();
            break;
        case ValueTag::Int16:
            v.integer = fixed<qint16>();
            break;
        case ValueTag::Int32:
            v.integer = fixed<qint32>();
            break;
        case ValueTag::Int64:
        // Currency shares the 64-bit integer layout, and only the tag tells the two apart.
        case ValueTag::Currency:
            v.integer = fixed<qint64>();
            break;
        case ValueTag::Extended:
            // Float payloads stay as raw bytes and are converted only on request, so writing them
            // back reproduces them exactly.
            v.bytes = take(10);
            break;
        case ValueTag::Single:
            v.bytes = take(4);
            break;
        case ValueTag::Double:
        case ValueTag::Date:
            v.bytes = take(8);
            break;
        case ValueTag::String:
        case ValueTag::Ident:
            v.bytes = shortString();
            break;
        case ValueTag::LString:
        case ValueTag::Utf8String:
        case ValueTag::Binary:
            v.bytes = take(length());
            break;
        case ValueTag::WString: {
            const qint32 units = fixed<qint32>();
            // Comparing with remaining() / 2 avoids doubling a large count before the check; 3
            // units need 6 bytes.
            if (units < 0 || units > remaining() / 2)
                throw BadStream{};
            v.bytes = take(qint64(units) * 2);
            break;
        }
        case ValueTag::False:
        case ValueTag::True:
        case ValueTag::Nil:
            break;
        case ValueTag::Set:
            // An empty short string ends the set and is never stored as an item.
            for (QByteArray item = shortString(); !item.isEmpty(); item = shortString())
                v.setItems.push_back(std::move(item));
            break;
        case ValueTag::Collection:
            while (peek() != 0) {
                CollectionItem item;
                const quint8 next = peek();
                // An order value is optional and, when present, uses one of the narrow integer
                // tags; the next byte must then be the List tag that opens the item's properties.
                if (next == quint8(ValueTag::Int8) || next == quint8(ValueTag::Int16) ||
                    next == quint8(ValueTag::Int32)) {
                    const StreamValue order = value(depth + 1);
                    item.orderTag = order.tag;
                    item.order = order.integer;
                }
                if (byte() != quint8(ValueTag::List))
                    throw BadStream{};
                item.properties = propertyList(depth + 1);
                v.items.push_back(std::move(item));
            }
            // Consumes the zero that ends the collection.
            byte();
            break;
        }
        return v;
    }

    QByteArrayView data_;
    qsizetype pos_ = 0;
};

// ---------------------------------------------------------------------------
// Writer

class Writer {
public:
    QByteArray out;

    void byte(quint8 b) { out.append(static_cast<char>(b)); }
    template <typename T>
    void fixed(T v) { out.append(rawBytes(v)); }
    // The length must fit in one byte, hence the limit of 255. writeLayout does not catch this
    // length_error, so it reaches the caller.
    void shortString(const QByteArray& s) {
        if (s.size() > 255)
            throw std::length_error("a name of the layout stream is longer than 255 bytes");
        byte(static_cast<quint8>(s.size()));
        out.append(s);
    }
    // The tag decides the field width and the value is narrowed to it, so the tag must hold the
    // value; fromInt picks such a tag. For example, Int8 writes one byte after the tag byte.
    void integer(ValueTag tag, qint64 v) {
        byte(static_cast<quint8>(tag));
        switch (tag) {
        case ValueTag::Int8: fixed(static_cast<qint8>(v)); break;
        case ValueTag::Int16: fixed(static_cast<qint16>(v)); break;
        case ValueTag::Int32: fixed(static_cast<qint32>(v)); break;
        // Int64, and any other tag passed here, takes the full 8 bytes.
        default: fixed(v); break;
        }
    }
    void lengthAndBytes(const QByteArray& b) {
        fixed(static_cast<qint32>(b.size()));
        out.append(b);
    }

    // A skipped object is left out together with all of its children.
    static bool skipped(const StreamObject& o) {
        const qint64 t = o.tag();
        return t == kTagPrototype || t == kTagRunTimeOnly;
    }

    void object(const StreamObject& o) {
        // A flags byte that was read with zero flags is written again so the header bytes match; a
        // flags byte is also added when flags were set in code.
        if (o.flagsPrefix || o.flags != 0) {
            byte(0xF0 | (o.flags & 0x0F));
            if (o.flags & ffChildPos) {
                // Without a stored tag the smallest one is chosen: position 300 gives Int16.
                const ValueTag t = o.positionTag == ValueTag::Null ? StreamValue::fromInt(o.position).tag
                                                                   : o.positionTag;
                integer(t, o.position);
            }
        }
        shortString(o.className);
        shortString(text::toCp1254(o.name));
        properties(o.properties);
        for (const StreamObject& c : o.children)
            if (!skipped(c))
                object(c);
        // The zero byte closes the children, mirroring Reader::object.
        byte(0);
    }

    void properties(const std::vector<StreamProperty>& props) {
        for (const StreamProperty& p : props) {
            shortString(p.name);
            // A Null property is one zero tag byte; the Reader takes it as a null value rather
            // than an end, because a property name precedes it.
            if (p.value.tag == ValueTag::Null)
                byte(0);
            else
                value(p.value);
        }
        // An empty name byte ends the properties.
        byte(0);
    }

    void value(const StreamValue& v) {
        switch (v.tag) {
        case ValueTag::Int8:
        case ValueTag::Int16:
        case ValueTag::Int32:
        case ValueTag::Int64:
            integer(v.tag, v.integer);
            return;
        case ValueTag::Currency:
            byte(quint8(v.tag));
            fixed(v.integer);
            return;
        case ValueTag::Extended:
        case ValueTag::Single:
        case ValueTag::Double:
        case ValueTag::Date: {
            // These sizes match what the Reader takes for each tag.
            const qsizetype size = v.tag == ValueTag::Extended ? 10 : v.tag == ValueTag::Single ? 4 : 8;
            byte(quint8(v.tag));
            QByteArray b = v.bytes.left(size);
            // Short payloads are padded with zeros and long ones are cut, so every later field
            // stays where the Reader expects it, even for hand-built values.
            b.resize(size, '\0');
            out.append(b);
            return;
        }
        case ValueTag::String:
            if (v.bytes.size() > 255) { // too long for a short string: the long form
                byte(quint8(ValueTag::LString));
                lengthAndBytes(v.bytes);
                return;
            }
            byte(quint8(v.tag));
            shortString(v.bytes);
            return;
        case ValueTag::Ident:
            byte(quint8(v.tag));
            shortString(v.bytes);
            return;
        case ValueTag::LString:
        case ValueTag::Utf8String:
        case ValueTag::Binary:
            byte(quint8(v.tag));
            lengthAndBytes(v.bytes);
            return;
        case ValueTag::WString:
            byte(quint8(v.tag));
            // The count is in UTF-16 units; an odd trailing byte is not written.
            fixed(static_cast<qint32>(v.bytes.size() / 2));
            out.append(v.bytes.left(v.bytes.size() / 2 * 2));
            return;
        case ValueTag::Null: // inside a list Null would end it: stored as nil
        case ValueTag::Nil:
            byte(quint8(ValueTag::Nil));
            return;
        case ValueTag::False:
        case ValueTag::True:
            byte(quint8(v.tag));
            return;
        case ValueTag::Set:
            byte(quint8(v.tag));
            // Empty names are skipped, because an empty short string would end the set early.
            for (const QByteArray& s : v.setItems)
                if (!s.isEmpty())
                    shortString(s);
            byte(0);
            return;
        case ValueTag::List:
            byte(quint8(v.tag));
            for (const StreamValue& item : v.list)
                value(item);
            byte(0);
            return;
        case ValueTag::Collection:
            byte(quint8(v.tag));
            for (const CollectionItem& item : v.items) {
                // The order is written with its stored tag; an item without one starts directly
                // with the List byte.
                if (item.orderTag != ValueTag::Null)
                    integer(item.orderTag, item.order);
                byte(quint8(ValueTag::List));
                properties(item.properties);
            }
            byte(0);
            return;
        }
    }
};

// Every stream starts with these four bytes: readLayout requires them, and writeLayout starts its
// output with them.
const QByteArray kSignature = QByteArrayLiteral("TPF0");

} // namespace

std::vector<StreamObject> readLayout(QByteArrayView bytes, const QString& pathForMessage) {
    try {
        // A missing or different signature is reported like any other bad stream.
        if (!bytes.startsWith(QByteArrayView(kSignature)))
            throw BadStream{};
        Reader r(bytes.sliced(kSignature.size()));
        std::vector<StreamObject> objects;
        // Objects are read up to the first zero byte, and anything after it, further end markers
        // included, is ignored. For example, the signature followed by a single zero yields no
        // objects.
        while (r.peek() != 0)
            objects.push_back(r.object(1));
        return objects;
    } catch (const BadStream&) {
        throw LayoutReadError(pathForMessage);
    } catch (const std::bad_alloc&) {
        throw LayoutReadError(pathForMessage);
    }
}

std::vector<StreamObject> readLayoutFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw LayoutReadError(path);
    const QByteArray bytes = f.readAll();
    // A read error after a successful open is also reported as LayoutReadError.
    if (f.error() != QFileDevice::NoError)
        throw LayoutReadError(path);
    return readLayout(bytes, path);
}

QByteArray writeLayout(const std::vector<StreamObject>& objects) {
    Writer w;
    w.out = kSignature;
    int written = 0;
    for (const StreamObject& o : objects)
        if (!Writer::skipped(o)) {
            w.object(o);
            ++written;
        }
    // One zero byte per written record, at least one: two written objects give two zeros, and an
    // empty or fully skipped list gives one. The Reader stops at the first of them.
    w.out.append(QByteArray(std::max(written, 1), '\0'));
    return w.out;
}

void writeLayoutFile(const QString& path, const std::vector<StreamObject>& objects) {
    QString error;
    // The error text from writeWholeFile is appended after the path.
    if (!sys::writeWholeFile(path, writeLayout(objects), &error))
        throw sys::IoError(path + QStringLiteral(": ") + error);
}

} // namespace rapor
