// TabloOkuyucu: reads one ".xlsx" (Office Open XML) or ".ods"
// (OpenDocument) file through libzip and expat and writes its sheets and
// cells to standard output as the frames of platform/sheet/XlsCerceve.h.
// The program runs it as a child of its own with limits on memory and
// time, so no file can make the program itself take memory or hang.
//
//   TabloOkuyucu xlsx|ods FILE
//
// Every part is unpacked and parsed a piece at a time: a text is cut to
// what a cell keeps while it is read (a text of hundreds of megabytes
// never exists here), elements may nest only so deep, and the cells and
// characters handed over are counted against the workbook's limits before
// they are written. Each refusal is an 'R' frame naming where the file was
// refused.
//
// Exit status 0 when the frames end with 'E' or 'R', 2 on a wrong call,
// 3 when standard output cannot be written.
#include "platform/sheet/XlsCerceve.h"

#include <expat.h>
#include <zip.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace f = sheet::xlscerceve;

// The rows and columns of a sheet of these formats.
constexpr std::int64_t kRows = 1048576;
// Together with kRows, this bounds the 1-based row and column that Keeper::check accepts. cellName
// also stops reading letters once a column passes it.
constexpr std::int64_t kColumns = 16384;
// No part unpacks beyond this.
constexpr zip_uint64_t kMaxPart = zip_uint64_t(1) << 30;

// Thrown to end the read. main turns it into the single 'R' frame through refuse, which cuts
// detail to 64 characters.
struct Refusal {
    f::Reason why;
    std::string detail;
};

// Frames collect in buf and go to stdout in one fwrite. A short write sets failed, which main
// turns into exit status 3; frames keep being built and written afterwards.
class Output {
public:
    std::string buf;
    bool failed = false;

    void flush() {
        if (!buf.empty() && std::fwrite(buf.data(), 1, buf.size(), stdout) != buf.size())
            failed = true;
        std::fflush(stdout);
        buf.clear();
    }
    void flushIfFull() {
        // Writes once 64 KiB is buffered, so a large sheet never holds all its frames in memory.
        // putCell calls this after every cell.
        if (buf.size() >= (1u << 16))
            flush();
    }
};

// A text as it is read, cut at kMaxCellText characters.
class CutText {
public:
    void add(const char* s, std::size_t n) {
        // whole_ counts every character seen, those past the cut included, so a cut text can
        // report its full length.
        whole_ += static_cast<std::int64_t>(f::utf8Length(s, n));
        if (chars_ >= f::kMaxCellText)
            return;
        // keep is the byte length of the leading part of this piece that fits in the characters
        // still free. Once the cap is reached, later pieces only add to whole_.
        const std::size_t keep = f::utf8Prefix(s, n, f::kMaxCellText - chars_);
        // a character split between two pieces: its lead byte was counted
        text_.append(s, keep);
        chars_ += f::utf8Length(s, keep);
    }
    // whole_ grows by all n. The loop adds copies only until the cap is reached, so a huge count
    // costs no time beyond the cap.
    void blanks(std::int64_t n, char c = ' ') {
        whole_ += n;
        while (n-- > 0 && chars_ < f::kMaxCellText) {
            text_ += c;
            ++chars_;
        }
    }
    const std::string& text() const { return text_; }
    // the characters of the whole text, those cut off included
    std::int64_t whole() const { return whole_; }
    bool empty() const { return text_.empty(); }
    // Resets all three counters, so one CutText serves cell after cell.
    void clear() {
        text_.clear();
        chars_ = 0;
        whole_ = 0;
    }

private:
    std::string text_;
    std::size_t chars_ = 0;
    std::int64_t whole_ = 0;
};

// Counts what is handed over against the workbook's limits, before it is
// written.
class Keeper {
public:
    // Row and column are 1-based. Anything below 1, or past 1048576 rows or 16384 columns, refuses
    // the file with both numbers as detail.
    void check(std::int64_t row, std::int64_t column) const {
        if (row < 1 || column < 1 || row > kRows || column > kColumns)
            throw Refusal{f::OutOfRange, std::to_string(row) + " " + std::to_string(column)};
    }
    // Each test is written as limit minus running total, so it cannot overflow. A refusal leaves
    // both totals unchanged.
    void reserve(std::int64_t cells, std::int64_t chars) {
        if (cells > f::kMaxCells - cells_)
            throw Refusal{f::TooManyCells, {}};
        if (chars > f::kMaxAllText - chars_)
            throw Refusal{f::TooMuchText, {}};
        cells_ += cells;
        chars_ += chars;
    }

private:
    std::int64_t cells_ = 0, chars_ = 0;
};

struct Cell {
    std::uint8_t kind = f::Text;
    std::string value;   // text, or the 8 bytes of a number
    std::int64_t whole = 0;   // a cut text's whole length in characters
};

// whole 0 means the text was not cut. putCell writes the cut-length frame only when whole is above
// 0.
Cell textCell(std::string t, std::int64_t whole = 0) { return {f::Text, std::move(t), whole}; }
Cell textCell(const CutText& t) { return textCell(t.text(), t.whole()); }

// Copies the double's 64-bit pattern with memcpy and writes it with putU64. putCell later copies
// these 8 bytes verbatim after a length of 8.
Cell numberCell(std::uint8_t kind, double v) {
    std::string b;
    std::uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    f::putU64(b, bits);
    return {kind, b};
}

// Characters a cell's text takes in the program.
std::int64_t cellChars(const Cell& c) {
    // Text and the date and time kinds count their UTF-8 characters. Every number counts as a flat
    // 24 characters against the text total.
    return c.kind == f::Text || c.kind == f::Time || c.kind == f::Date || c.kind == f::DateTime
               ? static_cast<std::int64_t>(f::utf8Length(c.value.data(), c.value.size()))
               : 24;
}

void putCell(Output& out, std::int64_t row, std::int64_t column, const Cell& c) {
    // The frame is: kind byte, 0-based row as u32, 0-based column as u16, cell kind, then the
    // value. Callers pass 1-based numbers already passed by Keeper::check, so these narrowing
    // casts lose nothing.
    out.buf += static_cast<char>(f::Cell);
    f::putU32(out.buf, static_cast<std::uint32_t>(row - 1));
    f::putU16(out.buf, static_cast<std::uint16_t>(column - 1));
    out.buf += static_cast<char>(c.kind);
    // Number kinds are written as a length of 8 plus the raw bytes. Other kinds are written as
    // text, followed by a cut-length frame when the text was cut.
    if (c.kind == f::Int || c.kind == f::Double || c.kind == f::Serial) {
        f::putU32(out.buf, 8);
        out.buf += c.value;
    } else {
        f::putText(out.buf, c.value.data(), c.value.size());
        if (c.whole > 0)
            f::putCut(out.buf, static_cast<std::uint64_t>(c.whole));
    }
    out.flushIfFull();
}

void putSheet(Output& out, const std::string& name) {
    out.buf += static_cast<char>(f::Sheet);
    f::putText(out.buf, name.data(), name.size());
}

std::string trim(std::string_view s) {
    // Only space, tab, CR and LF are stripped, from both ends.
    while (!s.empty() && std::strchr(" \t\r\n", s.front()))
        s.remove_prefix(1);
    while (!s.empty() && std::strchr(" \t\r\n", s.back()))
        s.remove_suffix(1);
    return std::string(s);
}

bool toDouble(std::string_view text, double& v) {
    const std::string t = trim(text);
    // Over 64 characters after trimming is refused outright. strtod must consume the whole text,
    // so "12abc" fails and the caller keeps it as text. Forms such as "inf" or "nan" parse, so
    // callers screen the result with isfinite.
    if (t.empty() || t.size() > 64)
        return false;
    char* end = nullptr;
    v = std::strtod(t.c_str(), &end);
    return end == t.c_str() + t.size();
}

bool toInt64(std::string_view text, std::int64_t& v) {
    const std::string t = trim(text);
    // At most 18 digits keeps v*10+digit below 10^18, so it never overflows int64. Signs, inner
    // spaces and empty text fail.
    if (t.empty() || t.size() > 18)
        return false;
    v = 0;
    for (char c : t) {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
    }
    return true;
}

bool digits(std::string_view s, std::size_t at, std::size_t n) {
    // The length test comes first, so indexing never passes the end.
    if (s.size() < at + n)
        return false;
    for (std::size_t i = at; i < at + n; ++i)
        if (s[i] < '0' || s[i] > '9')
            return false;
    return true;
}

// "yyyy-mm-dd" or "yyyy-mm-ddThh:mm:ss[.fff][zone]" as a Date or DateTime
// cell; false for anything else.
bool isoDate(std::string_view s, Cell& out) {
    const std::string t = trim(s);
    // Only the fixed positions are tested: four digits, '-', two digits, '-', two digits. A
    // 10-character text is kept whole as a Date.
    if (!digits(t, 0, 4) || t[4] != '-' || !digits(t, 5, 2) || t[7] != '-' || !digits(t, 8, 2))
        return false;
    if (t.size() == 10) {
        out = {f::Date, t};
        return true;
    }
    if (t.size() < 19 || (t[10] != 'T' && t[10] != ' ') || !digits(t, 11, 2) || t[13] != ':' || !digits(t, 14, 2) ||
        t[16] != ':' || !digits(t, 17, 2))
        return false;
    // The 'T' or space separator becomes a space, and anything after the seconds (a fraction or a
    // zone) is dropped.
    out = {f::DateTime, t.substr(0, 10) + " " + t.substr(11, 8)};
    return true;
}

// "B3" -> row 3, column 2; false for a text that names no cell (a row
// beyond the sheet is a cell name, refused by the row and column check).
bool cellName(std::string_view name, std::int64_t& row, std::int64_t& column) {
    // Letters count in base 26 from A=1; e.g. "AB12": A gives 1, B gives 1*26+2=28, and the row is
    // 12. Reading stops as soon as the column passes 16384, so a long run of letters cannot
    // overflow.
    const std::string s = trim(name);
    std::size_t i = 0;
    column = 0;
    while (i < s.size() && std::isalpha(static_cast<unsigned char>(s[i]))) {
        column = column * 26 + (std::toupper(static_cast<unsigned char>(s[i])) - 'A' + 1);
        if (column > kColumns)
            return false;
        ++i;
    }
    // i==0 means there are no letters; i==size means there are no digits after them.
    if (i == 0 || i == s.size())
        return false;
    // A row past kRows still passes here and is refused later by Keeper::check.
    return toInt64(std::string_view(s).substr(i), row) && row >= 1 && row <= 2147483647;
}

// ---------------------------------------------------------------- parts

class Zip {
public:
    explicit Zip(const char* path) {
        int err = 0;
        zip_ = zip_open(path, ZIP_RDONLY, &err);
        // Any failure to open the archive refuses the file as unreadable.
        if (!zip_)
            throw Refusal{f::Unreadable, {}};
    }
    ~Zip() { zip_discard(zip_); }
    Zip(const Zip&) = delete;
    Zip& operator=(const Zip&) = delete;

    bool has(const std::string& name) const { return zip_name_locate(zip_, name.c_str(), 0) >= 0; }
    // Returns 0 when stat fails or gives no size, so progress planning simply leaves that part
    // out.
    zip_uint64_t size(const std::string& name) const {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat(zip_, name.c_str(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
            return 0;
        return st.size;
    }
    zip_t* get() const { return zip_; }

private:
    zip_t* zip_ = nullptr;
};

// How much of the parts that hold the cells is read, per mille.
class Progress {
public:
    // plan adds each part's uncompressed size before parsing. advance adds the bytes read and,
    // only when the per-mille value changes, writes a Progress frame and flushes it at once; e.g.
    // 3 MiB read of 8 MiB planned gives 375.
    explicit Progress(Output& out) : out_(out) {}
    void plan(zip_uint64_t bytes) { total_ += bytes; }
    void advance(zip_uint64_t bytes) {
        done_ += bytes;
        // With nothing planned, p stays 0. The min caps p at 1000 when a part turns out longer
        // than its stat said.
        const unsigned p = total_ ? static_cast<unsigned>(std::min<zip_uint64_t>(1000, 1000 * done_ / total_)) : 0;
        if (p == last_)
            return;
        last_ = p;
        out_.buf += static_cast<char>(f::Progress);
        f::putU16(out_.buf, static_cast<std::uint16_t>(p));
        out_.flush();
    }

private:
    Output& out_;
    zip_uint64_t total_ = 0, done_ = 0;
    // ~0u is no per-mille value, so the first advance always writes a frame.
    unsigned last_ = ~0u;
};

// The events of one part. `start` answers whether to walk into the
// element; the elements of one not walked into give no events at all.
class Handler {
public:
    virtual ~Handler() = default;
    // Gets the namespace URI and local name already split. Returning false hides this element's
    // children and its end tag from the handler.
    virtual bool start(std::string_view uri, std::string_view name, const char** attributes) = 0;
    virtual void end(std::string_view uri, std::string_view name) = 0;
    virtual void text(const char* s, int n) = 0;
};

// Expat joins a namespace URI and local name with this byte. XML 1.0 text cannot contain it, so
// splitting on it is unambiguous.
constexpr char kNsSeparator = '\x01';

// A name without the separator has no namespace: uri stays empty and name is the whole text.
void splitName(const char* full, std::string_view& uri, std::string_view& name) {
    const std::string_view s(full);
    const std::size_t at = s.find(kNsSeparator);
    if (at == std::string_view::npos) {
        uri = {};
        name = s;
    } else {
        uri = s.substr(0, at);
        name = s.substr(at + 1);
    }
}

// The value of an attribute by its local name (and namespace, when given);
// nullptr when missing.
const char* attr(const char** a, std::string_view name, std::string_view uri = {}, bool anyUri = true) {
    // Attributes come as name/value pairs ending in nullptr. With anyUri, a local name matches in
    // any namespace, which is how WorkbookPart finds r:id by asking for "id".
    for (; a && *a; a += 2) {
        std::string_view u, n;
        splitName(a[0], u, n);
        if (n == name && (anyUri || u == uri))
            return a[1];
    }
    return nullptr;
}

// A missing attribute and an empty one give the same empty text.
std::string attrText(const char** a, std::string_view name) {
    const char* v = attr(a, name);
    return v ? v : "";
}

// Parses `part` through `h`, a piece at a time.
class Parser {
public:
    Parser(const Zip& zip, const std::string& part, Handler& h, Progress* progress)
        : zip_(zip), part_(part), h_(h), progress_(progress) {}

    // Streams the part from the archive into expat in 64 KiB pieces. A callback's refusal or a
    // read error stops the loop, and the refusal is thrown only after the parser and the file are
    // freed.
    void run() {
        zip_file_t* file = zip_fopen(zip_.get(), part_.c_str(), 0);
        // A part named by the package but absent from it refuses the file with that part's name.
        if (!file)
            throw Refusal{f::MissingPart, part_};
        XML_Parser p = XML_ParserCreateNS(nullptr, kNsSeparator);
        if (!p) {
            zip_fclose(file);
            throw std::bad_alloc();
        }
        parser_ = p;
        XML_SetUserData(p, this);
        XML_SetElementHandler(p, &Parser::onStart, &Parser::onEnd);
        XML_SetCharacterDataHandler(p, &Parser::onText);
        std::vector<char> buf(1 << 16);
        zip_uint64_t read = 0;
        bool last = false;
        while (!last && !failed_) {
            const zip_int64_t n = zip_fread(file, buf.data(), buf.size());
            if (n < 0) {
                fail({f::Unreadable, part_});
                break;
            }
            // zip_fread returning 0 ends the data. The final XML_Parse call is then told it is the
            // last, so expat reports elements left unclosed.
            last = n == 0;
            read += static_cast<zip_uint64_t>(n);
            // Counts the bytes actually unpacked, so a part is stopped at 1 GiB whatever size its
            // entry claims.
            if (read > kMaxPart) {
                fail({f::PartTooBig, part_});
                break;
            }
            // After fail() stopped the parser, XML_Parse also returns an error. !failed_ keeps the
            // handler's own refusal instead of replacing it.
            if (XML_Parse(p, buf.data(), static_cast<int>(n), last) == XML_STATUS_ERROR && !failed_)
                fail(XML_GetErrorCode(p) == XML_ERROR_NO_MEMORY ? Refusal{f::OutOfMemory, {}}
                                                                : Refusal{f::Unreadable, part_});
            if (progress_)
                progress_->advance(static_cast<zip_uint64_t>(n));
        }
        XML_ParserFree(p);
        zip_fclose(file);
        if (failed_)
            throw refusal_;
    }

private:
    // Only the first refusal is kept. XML_StopParser with XML_FALSE cannot be resumed, so
    // XML_Parse returns at once.
    void fail(Refusal r) {
        if (failed_)
            return;
        failed_ = true;
        refusal_ = std::move(r);
        XML_StopParser(parser_, XML_FALSE);
    }
    // Nothing is thrown through the parser: a refusal stops it and is
    // thrown once it has returned.
    template <class F>
    void guarded(F&& f) {
        // Exceptions must not cross expat's C frames, so Refusal and bad_alloc are caught here and
        // turned into fail(). Once failed, later callbacks do nothing.
        if (failed_)
            return;
        try {
            f();
        } catch (const Refusal& r) {
            fail(r);
        } catch (const std::bad_alloc&) {
            fail({f::OutOfMemory, {}});
        }
    }

    static void onStart(void* self, const char* name, const char** attributes) {
        auto* me = static_cast<Parser*>(self);
        me->guarded([&] {
            // Depth counts every element, skipped ones included. The depth limit therefore holds
            // inside skipped subtrees too, and onEnd can find the skipped element's own end.
            ++me->depth_;
            if (me->depth_ > f::kMaxDepth)
                throw Refusal{f::TooDeep, me->part_};
            if (me->skipFrom_)
                return;
            std::string_view uri, local;
            splitName(name, uri, local);
            // Remembers this element's depth. From here to its end, only depth is tracked.
            if (!me->h_.start(uri, local, attributes))
                me->skipFrom_ = me->depth_;
        });
    }
    static void onEnd(void* self, const char* name) {
        auto* me = static_cast<Parser*>(self);
        me->guarded([&] {
            // depth is the ending element's level before the decrement. E.g. with skipFrom_ 3, an
            // end at depth 4 is ignored, and the end at depth 3 clears the skip without reaching
            // the handler.
            const int depth = me->depth_--;
            if (me->skipFrom_) {
                if (depth == me->skipFrom_)
                    me->skipFrom_ = 0;
                return;
            }
            std::string_view uri, local;
            splitName(name, uri, local);
            me->h_.end(uri, local);
        });
    }
    static void onText(void* self, const char* s, int n) {
        auto* me = static_cast<Parser*>(self);
        // Text inside a skipped element is dropped before it reaches the handler.
        if (!me->skipFrom_)
            me->guarded([&] { me->h_.text(s, n); });
    }

    const Zip& zip_;
    std::string part_;
    Handler& h_;
    Progress* progress_;
    XML_Parser parser_ = nullptr;
    int depth_ = 0;
    // 0 means nothing is skipped; real depths start at 1.
    int skipFrom_ = 0;   // the depth of the element not walked into
    bool failed_ = false;
    Refusal refusal_{f::Unreadable, {}};
};

void parse(const Zip& zip, const std::string& part, Handler& h, Progress* progress = nullptr) {
    Parser(zip, part, h, progress).run();
}

// ------------------------------------------------------------------ xlsx

std::string joinPath(const std::string& base, const std::string& target) {
    // A leading '/' resolves from the package root; anything else resolves from base's folder.
    // E.g. base "xl/workbook.xml" with target "worksheets/sheet1.xml" gives
    // "xl/worksheets/sheet1.xml".
    std::string path;
    if (!target.empty() && target[0] == '/') {
        path = target.substr(1);
    } else {
        const std::size_t slash = base.rfind('/');
        path = (slash == std::string::npos ? std::string() : base.substr(0, slash + 1)) + target;
    }
    std::vector<std::string> parts;
    std::size_t from = 0;
    // `<=` takes the last piece even without a trailing slash. '..' drops the previous piece but
    // never climbs above the root, so "../../a" from "xl/x" gives "a".
    while (from <= path.size()) {
        std::size_t to = path.find('/', from);
        if (to == std::string::npos)
            to = path.size();
        const std::string piece = path.substr(from, to - from);
        if (piece == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!piece.empty() && piece != ".") {
            parts.push_back(piece);
        }
        from = to + 1;
    }
    std::string out;
    for (const std::string& p : parts)
        out += (out.empty() ? "" : "/") + p;
    return out;
}

struct Relationship {
    std::string id, type, target;
};

class Relationships : public Handler {
public:
    explicit Relationships(std::string part) : part_(std::move(part)) {}
    std::vector<Relationship> found;

    bool start(std::string_view, std::string_view name, const char** a) override {
        // External targets are skipped, and at most 100000 relationships are kept. Targets are
        // resolved against part_, which is empty for the package's own relationships, so those
        // resolve from the root.
        if (name == "Relationship" && attrText(a, "TargetMode") != "External" && found.size() < 100000)
            found.push_back({attrText(a, "Id"), attrText(a, "Type"), joinPath(part_, attrText(a, "Target"))});
        return true;
    }
    void end(std::string_view, std::string_view) override {}
    void text(const char*, int) override {}

private:
    std::string part_;
};

std::vector<Relationship> relationships(const Zip& zip, const std::string& part) {
    const std::size_t slash = part.rfind('/');
    const std::string dir = slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
    // "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels", and the empty part (the package) gives
    // "_rels/.rels".
    const std::string rels = dir + "_rels/" + part.substr(slash == std::string::npos ? 0 : slash + 1) + ".rels";
    // A part without a relationships part has no relationships; this is not a refusal.
    if (!zip.has(rels))
        return {};
    Relationships h(part);
    parse(zip, rels, h);
    return h.found;
}

bool endsWith(std::string_view s, std::string_view tail) {
    // Relationship types are matched by their tail, so any type URI ending in that name matches,
    // whatever its prefix.
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// A format code shows a date or time when, outside quoted texts and
// escapes, it has a day, month, year, hour or second placeholder.
bool dateFormatCode(const std::string& code) {
    // E.g. "0.00" is no date. "yyyy-mm-dd" is. In "\"d\"0", the quoted d does not count. "[Red]0"
    // is no date, but "[h]:mm" is a time.
    bool quoted = false;
    for (std::size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (c == '"') {
            quoted = !quoted;
        } else if (quoted) {
        } else if (c == '\\' || c == '_' || c == '*') {
            // The character after a backslash, '_' or '*' is literal or fill, so it is stepped
            // over.
            ++i;
        } else if (c == '[') {
            const std::size_t end = code.find(']', i);
            std::string inner = code.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1);
            for (char& ch : inner)
                ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            // elapsed hours/minutes/seconds are times; colours and conditions are not
            if (inner == "h" || inner == "hh" || inner == "m" || inner == "mm" || inner == "s" || inner == "ss")
                return true;
            // An unclosed '[' ends the scan once its inner text is tested.
            if (end == std::string::npos)
                return false;
            i = end;
        } else {
            const char l = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (l == 'd' || l == 'm' || l == 'y' || l == 'h' || l == 's')
                return true;
        }
    }
    return false;
}

bool builtinDateFormat(int id) {
    // A format id with no custom numFmt is taken as a date when it falls in these ranges. Styles
    // looks at custom_ first, so a custom code with the same id wins.
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58);
}

class Styles : public Handler {
public:
    std::vector<bool> dateStyle;

    // numFmt records whether each custom code shows a date. Each xf inside cellXfs, in order, adds
    // one dateStyle entry, which a cell's s attribute indexes. xf elements elsewhere are ignored.
    // A numFmt has to come before the xf that uses it, since custom_ is read when the xf is met.
    bool start(std::string_view, std::string_view name, const char** a) override {
        if (name == "numFmt") {
            if (custom_.size() < 100000)
                custom_[std::atoi(attrText(a, "numFmtId").c_str())] = dateFormatCode(attrText(a, "formatCode"));
        } else if (name == "cellXfs") {
            inCellXfs_ = true;
        } else if (inCellXfs_ && name == "xf" && dateStyle.size() < 1000000) {
            // A missing numFmtId reads as 0, which is in no date range.
            const int id = std::atoi(attrText(a, "numFmtId").c_str());
            const auto c = custom_.find(id);
            dateStyle.push_back(c != custom_.end() ? c->second : builtinDateFormat(id));
        }
        return true;
    }
    void end(std::string_view, std::string_view name) override {
        if (name == "cellXfs")
            inCellXfs_ = false;
    }
    void text(const char*, int) override {}

private:
    std::map<int, bool> custom_;
    bool inCellXfs_ = false;
};

class SharedStrings : public Handler {
public:
    explicit SharedStrings(Keeper& keep) : keep_(keep) {}
    std::vector<std::string> strings;
    std::map<std::size_t, std::int64_t> wholeLengths;   // of the texts that were cut

    // Each si starts a fresh CutText. Reaching kMaxCells strings refuses the file before one more
    // is begun.
    bool start(std::string_view, std::string_view name, const char**) override {
        if (name == "si") {
            if (static_cast<std::int64_t>(strings.size()) >= f::kMaxCells)
                throw Refusal{f::TooManyCells, {}};
            in_ = true;
            current_.clear();
            return true;
        }
        // Inside an si, phonetic runs are not walked into, so their text stays out of the string.
        // Outside an si, everything is walked.
        return !(in_ && (name == "rPh" || name == "phoneticPr"));
    }
    void end(std::string_view, std::string_view name) override {
        if (name == "si" && in_) {
            in_ = false;
            // the texts kept here count against what the workbook may hold
            keep_.reserve(0, static_cast<std::int64_t>(current_.text().size()));
            // Only cut strings store their whole length, keyed by the string's index. The sheet
            // reader passes it on to the cell.
            if (current_.whole() > f::kMaxCellText)
                wholeLengths[strings.size()] = current_.whole();
            strings.push_back(current_.text());
        }
    }
    void text(const char* s, int n) override {
        if (in_)
            current_.add(s, static_cast<std::size_t>(n));
    }

private:
    Keeper& keep_;
    CutText current_;
    bool in_ = false;
};

struct SheetEntry {
    std::string name, part;
};

class WorkbookPart : public Handler {
public:
    explicit WorkbookPart(const std::map<std::string, std::string>& parts) : parts_(parts) {}
    bool date1904 = false;
    std::vector<SheetEntry> sheets;

    // Sheets are kept in document order. Each sheet's r:id, found as "id", is looked up among the
    // workbook's relationships; an unknown id leaves the part empty, so that sheet later gets a
    // Sheet frame and no cells.
    bool start(std::string_view, std::string_view name, const char** a) override {
        if (name == "workbookPr") {
            const std::string d = attrText(a, "date1904");
            date1904 = d == "1" || d == "true";
        } else if (name == "sheet") {
            // 0xFFFF sheets is the most accepted; one more refuses the workbook.
            if (sheets.size() >= 0xFFFF)
                throw Refusal{f::Unreadable, "xl/workbook.xml"};
            const auto p = parts_.find(attrText(a, "id"));
            sheets.push_back({attrText(a, "name"), p == parts_.end() ? std::string() : p->second});
        }
        return true;
    }
    void end(std::string_view, std::string_view) override {}
    void text(const char*, int) override {}

private:
    const std::map<std::string, std::string>& parts_;
};

class SheetPart : public Handler {
public:
    SheetPart(Output& out, Keeper& keep, const SharedStrings& shared, const std::vector<bool>& dateStyle,
              bool date1904)
        : out_(out), keep_(keep), strings_(shared.strings), wholeLengths_(shared.wholeLengths), dateStyle_(dateStyle),
          date1904_(date1904) {}

    // Inside a cell, only v and is are entered, so a formula cell gives its cached value. Inside
    // is, everything but phonetic runs is walked, so all its t texts join. Outside cells, only
    // worksheet, sheetData, row and c are walked.
    bool start(std::string_view, std::string_view name, const char** a) override {
        if (in_ == In::Inline)
            return name != "rPh" && name != "phoneticPr";
        if (in_ == In::Cell) {
            if (name == "v") {
                in_ = In::Value;
                return true;
            }
            if (name == "is") {
                in_ = In::Inline;
                return true;
            }
            return false;
        }
        if (in_ != In::None)
            return true;
        if (name == "row") {
            std::int64_t r = 0;
            const char* v = attr(a, "r");
            // A row without a usable r follows the previous one; e.g. after row 5 it is row 6.
            row_ = v && toInt64(v, r) && r > 0 ? r : row_ + 1;
            column_ = 0;
            return true;
        }
        if (name == "c") {
            const std::string ref = attrText(a, "r");
            std::int64_t r = 0, c = 0;
            // A cell without r takes the next column in the row; e.g. after B3 it is C3. A
            // non-empty r that names no cell refuses the file with its first 24 characters.
            if (cellName(ref, r, c)) {
                row_ = r;
                column_ = c;
            } else if (!trim(ref).empty()) {
                throw Refusal{f::BadCellName, trim(ref).substr(0, 24)};
            } else {
                ++column_;
            }
            type_ = attrText(a, "t");
            const char* s = attr(a, "s");
            // -1 means no style. It never matches a dateStyle entry, so the number stays a plain
            // Double.
            style_ = s && *s ? std::atoi(s) : -1;
            value_.clear();
            inline_.clear();
            in_ = In::Cell;
            return true;
        }
        return name == "sheetData" || name == "worksheet";
    }
    void end(std::string_view, std::string_view name) override {
        if (in_ == In::Value && name == "v") {
            in_ = In::Cell;
        } else if (in_ == In::Inline && name == "is") {
            in_ = In::Cell;
        } else if (in_ == In::Cell && name == "c") {
            in_ = In::None;
            // Written only at </c>, when the value and any inline text are complete.
            put();
        }
    }
    void text(const char* s, int n) override {
        if (in_ == In::Value)
            value_.add(s, static_cast<std::size_t>(n));
        else if (in_ == In::Inline)
            inline_.add(s, static_cast<std::size_t>(n));
    }

private:
    enum class In { None, Cell, Value, Inline };

    void put() {
        Cell c;
        // A cell that yields nothing, or an empty value (an empty text, or an empty v), writes no
        // frame and counts against no limit.
        if (!cell(c) || c.value.empty())
            return;
        // Checked and counted before writing, so a refused cell never reaches the output.
        keep_.check(row_, column_);
        keep_.reserve(1, cellChars(c));
        putCell(out_, row_, column_, c);
    }
    bool cell(Cell& c) const {
        const std::string& value = value_.text();
        // toInt64 accepts digits only, so i is never negative. The upper bound is checked here,
        // and an index past the strings refuses the file.
        if (type_ == "s") {
            std::int64_t i = 0;
            if (!toInt64(value, i) || i >= static_cast<std::int64_t>(strings_.size()))
                throw Refusal{f::NoSharedText, value.substr(0, 24)};
            const auto whole = wholeLengths_.find(static_cast<std::size_t>(i));
            c = textCell(strings_[static_cast<std::size_t>(i)], whole == wholeLengths_.end() ? 0 : whole->second);
            return true;
        }
        if (type_ == "inlineStr") {
            c = textCell(inline_);
            return true;
        }
        if (type_ == "str" || type_ == "e") {
            c = textCell(value_);
            return true;
        }
        if (type_ == "b") {
            // A boolean becomes the text DOĞRU for "1" and YANLIŞ for any other value.
            c = textCell(trim(value) == "1" ? "DOĞRU" : "YANLIŞ");
            return true;
        }
        if (type_ == "d") {
            if (!isoDate(value, c))
                c = textCell(value_);
            return true;
        }
        if (value.empty())
            return false;
        double v = 0;
        // A value that is not a number, or is inf or nan, is kept as the text it was written as.
        if (!toDouble(value, v) || !std::isfinite(v)) {
            c = textCell(value_);
            return true;
        }
        // A style marked as a date makes the number a Serial. Under date1904 it is shifted by
        // 1462, so 0 becomes 1462.
        if (style_ >= 0 && style_ < static_cast<int>(dateStyle_.size()) && dateStyle_[static_cast<std::size_t>(style_)])
            c = numberCell(f::Serial, date1904_ ? v + 1462 : v);
        else
            c = numberCell(f::Double, v);
        return true;
    }

    Output& out_;
    Keeper& keep_;
    const std::vector<std::string>& strings_;
    const std::map<std::size_t, std::int64_t>& wholeLengths_;
    const std::vector<bool>& dateStyle_;
    bool date1904_;
    In in_ = In::None;
    std::int64_t row_ = 0, column_ = 0;
    std::string type_;
    int style_ = -1;
    CutText value_, inline_;
};

// Parts are read in the order the cells need them. The package's relationships name the workbook;
// its relationships name shared strings, styles and the sheets by id. The workbook gives the sheet
// list. Styles and shared strings are parsed before any sheet, because sheet cells refer to both.
// A single Keeper sets the limits for the whole workbook.
void readXlsx(const char* path, Output& out) {
    Zip zip(path);
    Keeper keep;
    Progress progress(out);
    std::string workbook = "xl/workbook.xml";
    if (zip.has("_rels/.rels"))
        for (const Relationship& r : relationships(zip, "")) {
            if (endsWith(r.type, "/officeDocument")) {
                workbook = r.target;
                break;
            }
        }
    std::map<std::string, std::string> sheetParts;
    std::string stringsPart, stylesPart;
    for (const Relationship& r : relationships(zip, workbook)) {
        if (endsWith(r.type, "/sharedStrings"))
            stringsPart = r.target;
        else if (endsWith(r.type, "/styles"))
            stylesPart = r.target;
        else
            sheetParts[r.id] = r.target;
    }
    WorkbookPart book(sheetParts);
    parse(zip, workbook, book);
    const bool strings = !stringsPart.empty() && zip.has(stringsPart);
    if (strings)
        progress.plan(zip.size(stringsPart));
    // Only the parts that hold cells are planned, so progress reaches 1000 as the last sheet ends.
    for (const SheetEntry& s : book.sheets)
        if (!s.part.empty() && zip.has(s.part))
            progress.plan(zip.size(s.part));

    Styles styles;
    if (!stylesPart.empty() && zip.has(stylesPart))
        parse(zip, stylesPart, styles);
    SharedStrings shared(keep);
    if (strings)
        parse(zip, stringsPart, shared, &progress);
    for (const SheetEntry& s : book.sheets) {
        // Every listed sheet gets its Sheet frame, even one without cells, so sheet positions stay
        // in workbook order.
        putSheet(out, s.name);
        if (!s.part.empty() && zip.has(s.part)) {   // a chart sheet has no cells
            SheetPart h(out, keep, shared, styles.dateStyle, book.date1904);
            parse(zip, s.part, h, &progress);
        }
    }
}

// ------------------------------------------------------------------- ods

constexpr std::string_view kOfficeNs = "urn:oasis:names:tc:opendocument:xmlns:office:1.0";
constexpr std::string_view kTableNs = "urn:oasis:names:tc:opendocument:xmlns:table:1.0";
constexpr std::string_view kTextNs = "urn:oasis:names:tc:opendocument:xmlns:text:1.0";

// A missing, zero, negative, non-numeric or over-long count gives 1.
std::int64_t repeated(const char** a, std::string_view name) {
    std::int64_t n = 0;
    const char* v = attr(a, name, kTableNs, false);
    return v && toInt64(v, n) && n > 0 ? n : 1;
}

// "PT10H30M05S" -> "10:30:05"
std::string odsTime(const std::string& t) {
    std::int64_t h = 0, m = 0;
    double s = 0;
    std::string number;
    // Reading starts at index 2, past "PT". Digits and dots gather, up to 20 characters, until H,
    // M or S takes them; any other letter discards them.
    for (std::size_t i = 2; i < t.size(); ++i) {
        const char c = t[i];
        if ((c >= '0' && c <= '9') || c == '.') {
            if (number.size() < 20)
                number += c;
            continue;
        }
        if (c == 'H')
            h = std::atoll(number.c_str());
        else if (c == 'M')
            m = std::atoll(number.c_str());
        else if (c == 'S')
            s = std::atof(number.c_str());
        number.clear();
    }
    // The result wraps into one day; e.g. "PT25H" gives 01:00:00. Seconds are rounded, so
    // "PT0H0M59.6S" gives 00:01:00.
    const std::int64_t total = ((h % 24) * 3600 + (m % 1440) * 60 + static_cast<std::int64_t>(std::llround(s)) % 86400) % 86400;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", static_cast<int>(total / 3600), static_cast<int>(total / 60 % 60),
                  static_cast<int>(total % 60));
    return buf;
}

class Content : public Handler {
public:
    Content(Output& out, Keeper& keep) : out_(out), keep_(keep) {}

    bool start(std::string_view uri, std::string_view name, const char** a) override {
        if (!inTable_) {
            // Each table:table starts a Sheet frame, and row numbering restarts for it.
            if (name == "table" && uri == kTableNs) {
                const char* n = attr(a, "name", kTableNs, false);
                putSheet(out_, n ? n : "");
                inTable_ = true;
                row_ = 0;
            }
            return true;
        }
        if (!inRow_) {
            if (name == "table-row") {
                inRow_ = true;
                rowRepeat_ = repeated(a, "number-rows-repeated");
                column_ = 0;
                cells_.clear();
                return true;
            }
            // Outside rows, column definitions, shapes, named expressions and similar parts are
            // skipped. Row groups are still walked, so rows inside them are found.
            return !(name == "table-column" || name == "shapes" || name == "named-expressions" ||
                     name == "table-source" || name == "scenario" || name == "forms");
        }
        if (!inCell_) {
            // Only cells are entered inside a row. Covered cells of a merged area take up columns
            // like any other cell.
            if (name != "table-cell" && name != "covered-table-cell")
                return false;
            inCell_ = true;
            colRepeat_ = repeated(a, "number-columns-repeated");
            auto office = [&](std::string_view n) {
                const char* v = attr(a, n, kOfficeNs, false);
                // Each office attribute is cut to 64 characters, enough for the parsers that read
                // it.
                return std::string(v ? v : "").substr(0, 64);
            };
            type_ = office("value-type");
            value_ = office("value");
            date_ = office("date-value");
            time_ = office("time-value");
            bool_ = office("boolean-value");
            shown_.clear();
            paragraphs_ = 0;
            para_ = 0;
            return true;
        }
        if (para_ == 0) {
            if (name != "p" && name != "h")
                return false;   // annotations, drawings
            // The second and later paragraphs of a cell are joined with a newline.
            if (paragraphs_++ > 0)
                shown_.add("\n", 1);
            para_ = 1;
            return true;
        }
        if (name == "s") {
            std::int64_t c = 0;
            const char* v = attr(a, "c", kTextNs, false);
            // text:s stands for c spaces, 1 when c is missing or not a positive number.
            shown_.blanks(v && toInt64(v, c) && c > 0 ? c : 1);
            return false;
        }
        if (name == "tab") {
            shown_.add("\t", 1);
            return false;
        }
        if (name == "line-break") {
            shown_.add("\n", 1);
            return false;
        }
        if (name == "note" || name == "annotation" || name == "ruby-text")
            return false;
        // Every other walked element raises para_, so its end only lowers para_ and cannot end the
        // cell.
        ++para_;   // spans, links
        return true;
    }
    void end(std::string_view uri, std::string_view name) override {
        // The order matters: paragraph-level ends come first, then the cell, then the row. Ends of
        // walked groups inside a table match none of these and are ignored.
        if (para_ > 0) {
            --para_;
        } else if (inCell_) {
            inCell_ = false;
            endCell();
        } else if (inRow_) {
            inRow_ = false;
            endRow();
        } else if (inTable_ && name == "table" && uri == kTableNs) {
            inTable_ = false;
        }
    }
    void text(const char* s, int n) override {
        if (para_ > 0)
            shown_.add(s, static_cast<std::size_t>(n));
    }

private:
    // A run of equal cells: its first 1-based column, how many columns it repeats over, and the
    // cell.
    struct Kept {
        std::int64_t column, count;
        Cell cell;
    };

    Cell cell() const {
        Cell c;
        if (type_ == "float" || type_ == "percentage" || type_ == "currency") {
            double v = 0;
            // A number that does not parse, or is not finite, falls through to the shown text, as
            // does a date that is not ISO.
            if (toDouble(value_, v) && std::isfinite(v))
                return numberCell(f::Double, v);
        } else if (type_ == "date") {
            if (isoDate(date_, c))
                return c;
        } else if (type_ == "time") {
            return {f::Time, odsTime(time_)};
        } else if (type_ == "boolean") {
            return textCell(bool_ == "true" ? "DOĞRU" : "YANLIŞ");
        }
        return textCell(shown_);
    }
    void endCell() {
        const Cell c = cell();
        if (!c.value.empty()) {
            // Checks the run's last column; e.g. column_ 2 with a repeat of 3 covers columns 3 to
            // 5, so 5 is checked. One row's worth of cells and characters is counted here.
            keep_.check(row_ + 1, column_ + colRepeat_);
            keep_.reserve(colRepeat_, colRepeat_ * cellChars(c));
            cells_.push_back({column_ + 1, colRepeat_, c});
        }
        column_ += colRepeat_;
        // Clamping keeps huge repeats of empty filler from overflowing column_. Any non-empty cell
        // after that fails check.
        if (column_ > kColumns)
            column_ = kColumns + 1;   // empty filler beyond the sheet: only counted
    }
    // Repeated rows and cells that hold nothing (the filler a spreadsheet
    // program writes up to the sheet's last row and column) are only
    // counted; a repeated text is counted as a whole before one copy of it
    // is written.
    void endRow() {
        if (!cells_.empty()) {
            const Kept& last = cells_.back();
            // Checks the last repeated row and the row's last column before anything of this row
            // is written.
            keep_.check(row_ + rowRepeat_, last.column + last.count - 1);
            std::int64_t cells = 0, chars = 0;
            for (const Kept& k : cells_) {
                cells += k.count;
                chars += k.count * cellChars(k.cell);
            }
            // the first copy was counted with its cells
            if (rowRepeat_ > 1) {
                // The division stops (rowRepeat_-1)*cells from overflowing. E.g. 3 cells in a row
                // repeated 1000 times reserves 2997 more cells.
                if (cells > 0 && rowRepeat_ - 1 > f::kMaxCells / cells)
                    throw Refusal{f::TooManyCells, {}};
                // When the character product would overflow, kMaxAllText+1 is reserved instead,
                // which always refuses.
                keep_.reserve((rowRepeat_ - 1) * cells, chars > 0 && rowRepeat_ - 1 > f::kMaxAllText / chars
                                                            ? f::kMaxAllText + 1
                                                            : (rowRepeat_ - 1) * chars);
            }
            // Each repeated row is written out cell by cell, since the frames carry no repeat
            // count.
            for (std::int64_t i = 0; i < rowRepeat_; ++i)
                for (const Kept& k : cells_)
                    for (std::int64_t j = 0; j < k.count; ++j)
                        putCell(out_, row_ + i + 1, k.column + j, k.cell);
        }
        row_ += rowRepeat_;
        // Clamped like column_, so a later row with cells fails check instead of overflowing.
        if (row_ > kRows)
            row_ = kRows + 1;
    }

    Output& out_;
    Keeper& keep_;
    bool inTable_ = false, inRow_ = false, inCell_ = false;
    int para_ = 0, paragraphs_ = 0;
    std::int64_t row_ = 0, rowRepeat_ = 1, column_ = 0, colRepeat_ = 1;
    std::string type_, value_, date_, time_, bool_;
    CutText shown_;
    std::vector<Kept> cells_;
};

void readOds(const char* path, Output& out) {
    Zip zip(path);
    Keeper keep;
    Progress progress(out);
    // Only content.xml holds cells, so only its size is planned.
    progress.plan(zip.size("content.xml"));
    Content h(out, keep);
    parse(zip, "content.xml", h, &progress);
}

void refuse(Output& out, const Refusal& r) {
    // Frames still in buf are dropped. Frames already flushed stay on stdout ahead of the 'R'
    // frame.
    out.buf.clear();
    out.buf += static_cast<char>(f::Refused);
    out.buf += static_cast<char>(r.why);
    // The detail is cut to at most 64 characters on a character boundary, then written after its
    // u32 byte length.
    const std::string detail = r.detail.substr(0, f::utf8Prefix(r.detail.data(), r.detail.size(), 64));
    f::putU32(out.buf, static_cast<std::uint32_t>(detail.size()));
    out.buf += detail;
    out.flush();
}

} // namespace

int main(int argc, char** argv) {
    // Exactly two arguments are accepted; anything else is the usage error with status 2.
    const std::string kind = argc == 3 ? argv[1] : "";
    if (kind != "xlsx" && kind != "ods") {
        std::fputs("TabloOkuyucu xlsx|ods FILE\n", stderr);
        return 2;
    }
    Output out;
    out.buf.append(f::kMagic, sizeof f::kMagic);
    // The magic is flushed first, so the reader sees it even when the file is refused at once.
    out.flush();
    try {
        if (kind == "xlsx")
            readXlsx(argv[2], out);
        else
            readOds(argv[2], out);
        out.buf += static_cast<char>(f::End);
        out.flush();
    } catch (const Refusal& r) {
        refuse(out, r);
    } catch (const std::bad_alloc&) {
        refuse(out, {f::OutOfMemory, {}});
    }
    // A refusal still exits 0, because its 'R' frame ends the output. Status 3 means some write to
    // stdout failed.
    return out.failed ? 3 : 0;
}
