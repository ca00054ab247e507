/*
 * Wraps one Firebird DSQL statement handle for a Database and a Transaction. prepare() turns
 * ":NAME" parameters into "?", allocates the handle once per attachment, prepares the text, and
 * describes the output and input columns into XSQLDA buffers that Impl owns. execute() converts
 * each QVariant parameter into a typed input buffer, writing blob parameters into new blobs first,
 * and then runs the statement. fetch() turns the output buffers of each row into QVariants, and
 * blob contents are read only when value() asks for them. The handle is tied to the attachment
 * serial and the structure epoch: a changed epoch makes execute() prepare again, and a new
 * attachment makes the handle stale.
 */
#include "platform/db/Statement.h"

#include "platform/db/Counters.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"
#include "platform/text/Cp1254.h"

#include <ibase.h>

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QTime>

#include <cmath>
#include <cstring>
#include <vector>

namespace db {

namespace {

// Gives the status vector as the long* that check() takes.
long* sv(ISC_STATUS* s) { return reinterpret_cast<long*>(s); }

// A day count of 0 becomes Julian day 2400001, and 1 becomes 2400002, the next day.
constexpr qint64 kJulianOfMjd0 = 2400001;  // ISC_DATE counts days from 17.11.1858

QDate decodeDate(ISC_DATE d) { return QDate::fromJulianDay(static_cast<qint64>(d) + kJulianOfMjd0); }
ISC_DATE encodeDate(const QDate& d) { return static_cast<ISC_DATE>(d.toJulianDay() - kJulianOfMjd0); }
// ISC_TIME counts ten-thousandths of a second, so dividing by 10 gives milliseconds and drops the
// last digit. For example, 10:00 is stored as 360000000 and read back as 36000000 ms.
QTime decodeTime(ISC_TIME t) { return QTime::fromMSecsSinceStartOfDay(static_cast<int>(t / 10)); }
ISC_TIME encodeTime(const QTime& t) { return static_cast<ISC_TIME>(t.msecsSinceStartOfDay()) * 10; }

// The mask keeps the character-set id; the upper byte of a text sub type carries the collation. A
// UTF8 CHAR(10) has an sqllen of 40, which divides down to 10 characters.
int bytesPerChar(short charsetId) {
    switch (charsetId & 0xFF) {
    case 3: return 3;   // UNICODE_FSS
    case 4: return 4;   // UTF8
    default: return 1;
    }
}

// Any nonzero scale, as in NUMERIC(9,2), reports an integer storage type as Float, because the
// value has decimals. A blob of sub type 1 is text, which is reported as Memo.
FieldType fieldTypeOf(short sqlType, short subType, short scale) {
    switch (sqlType) {
    case SQL_SHORT:
    case SQL_LONG: return scale ? FieldType::Float : FieldType::Integer;
    case SQL_INT64: return scale ? FieldType::Float : FieldType::BigInt;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT: return FieldType::Float;
    case SQL_TEXT:
    case SQL_VARYING: return FieldType::String;
    case SQL_TYPE_DATE: return FieldType::Date;
    case SQL_TYPE_TIME: return FieldType::Time;
    case SQL_TIMESTAMP: return FieldType::DateTime;
    case SQL_BLOB: return subType == 1 ? FieldType::Memo : FieldType::Blob;
    case SQL_BOOLEAN: return FieldType::Boolean;
    default: return FieldType::Unknown;
    }
}

StatementKind kindOf(int t) {
    switch (t) {
    case isc_info_sql_stmt_select: return StatementKind::Select;
    case isc_info_sql_stmt_select_for_upd: return StatementKind::SelectForUpdate;
    case isc_info_sql_stmt_insert: return StatementKind::Insert;
    case isc_info_sql_stmt_update: return StatementKind::Update;
    case isc_info_sql_stmt_delete: return StatementKind::Delete;
    case isc_info_sql_stmt_ddl: return StatementKind::Ddl;
    case isc_info_sql_stmt_exec_procedure: return StatementKind::ExecProcedure;
    case isc_info_sql_stmt_set_generator: return StatementKind::SetGenerator;
    default: return StatementKind::Other;
    }
}

// Owns the memory of an XSQLDA with room for n XSQLVARs, never fewer than one. resize() zeroes
// everything, so any sqldata and sqlind pointers set earlier are lost and must be set again.
struct Sqlda {
    std::vector<char> mem;
    XSQLDA* da() { return reinterpret_cast<XSQLDA*>(mem.data()); }
    void resize(int n) {
        mem.assign(XSQLDA_LENGTH(n < 1 ? 1 : n), 0);
        da()->version = SQLDA_VERSION1;
        da()->sqln = static_cast<ISC_SHORT>(n < 1 ? 1 : n);
    }
};

// '$' counts so that names such as RDB$... stay whole.
bool isIdentChar(QChar c) { return c.isLetterOrNumber() || c == '_' || c == '$'; }

// Whether the text is an EXECUTE BLOCK: its parameters are those of its
// header; in its body (from the first AS outside brackets on) ":NAME" is
// one of the block's own variables.
bool isExecuteBlock(const QString& sql) {
    // Compiled once and anchored at the start, so only whitespace may come before EXECUTE BLOCK.
    static const QRegularExpression re(QStringLiteral("^\\s*EXECUTE\\s+BLOCK\\b"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(sql).hasMatch();
}

// Replaces ":NAME" outside literals and comments (and outside an EXECUTE
// BLOCK's body) by "?", collecting names.
QString parseNamedParams(const QString& sql, QStringList& names) {
    QString out;
    out.reserve(sql.size());
    const qsizetype n = sql.size();
    // Only for a block does the first AS at bracket depth 0 end the rewriting.
    const bool block = isExecuteBlock(sql);
    // Counts brackets so that the AS inside a header such as "(A INT = CAST(:P AS INT))" does not
    // end the header.
    int depth = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql[i];
        // A standalone AS at depth 0 starts the block body, which is copied unchanged. For
        // "EXECUTE BLOCK (X INT = :X) AS BEGIN Y = :X; END" the header becomes "?", names holds
        // ["X"], and the body keeps ":X".
        if (block && depth == 0 && (c == 'A' || c == 'a') && i + 1 < n && (sql[i + 1] == 'S' || sql[i + 1] == 's') &&
            (i == 0 || !isIdentChar(sql[i - 1])) && (i + 2 >= n || !isIdentChar(sql[i + 2]))) {
            out += sql.mid(i);
            break;
        }
        if (c == '(')
            ++depth;
        else if (c == ')')
            --depth;
        // A doubled quote inside a literal is an escaped quote. An unterminated literal runs to
        // the end of the text, and mid() clamps the length.
        if (c == '\'' || c == '"') {
            qsizetype j = i + 1;
            while (j < n) {
                if (sql[j] == c) {
                    if (j + 1 < n && sql[j + 1] == c) { j += 2; continue; }
                    break;
                }
                ++j;
            }
            out += sql.mid(i, j - i + 1);
            i = j;
        } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
            qsizetype j = sql.indexOf('\n', i);
            if (j < 0) j = n - 1;
            out += sql.mid(i, j - i + 1);
            i = j;
        } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
            qsizetype j = sql.indexOf("*/", i + 2);
            j = j < 0 ? n - 1 : j + 1;
            out += sql.mid(i, j - i + 1);
            i = j;
        } else if (c == '?') {
            names << QString();
            out += c;
        } else if (c == ':' && i + 1 < n && isIdentChar(sql[i + 1]) && (i == 0 || sql[i - 1] != ':')) {
            qsizetype j = i + 1;
            while (j < n && isIdentChar(sql[j])) ++j;
            names << sql.mid(i + 1, j - i - 1).toUpper();
            out += '?';
            // Set to j - 1 so that the loop's ++i lands on the first character after the name.
            i = j - 1;
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

// The sqldata and sqlind pointers in the in and out XSQLDAs point into outBuf, outInd, inBuf and
// inInd, so those vectors are re-pointed whenever they are reassigned.
struct Statement::Impl {
    isc_stmt_handle handle = 0;
    quint64 attachment = 0;              // Database::attachmentSerial() at prepare
    quint64 structure = 0;               // Database::structureEpoch() at prepare
    QHash<QString, int> columnByName;    // upper-case alias -> first column of that name
    // Filled by fetch() and read lazily by value() and rawValue().
    std::vector<ISC_QUAD> blobIds;       // of the current row, per column
    std::vector<char> blobRead;          // 1 once row[i] holds the blob's contents
    Sqlda in, out;
    std::vector<ColumnInfo> columns;
    // output buffers
    std::vector<std::vector<char>> outBuf;
    std::vector<short> outInd;
    // The converted row; blob columns stay empty until value() reads them.
    std::vector<QVariant> row;
    // input
    std::vector<ColumnInfo> paramInfo;   // described types
    QStringList paramNames;
    std::vector<QVariant> params;
    std::vector<std::vector<char>> inBuf;
    std::vector<short> inInd;
    // Set by execute() when an EXECUTE PROCEDURE returned its one row directly into the output
    // buffers.
    bool singletonPending = false;       // EXECUTE PROCEDURE result waiting
    // The last prepare went through: a handle whose prepare failed is
    // allocated but holds no statement.
    bool ready = false;
};

// A null transaction falls back to the database's default transaction.
Statement::Statement(Database& db, Transaction* tr)
    : db_(&db), tr_(tr ? tr : db.defaultTransaction()), d_(std::make_unique<Impl>()) {}

// The handle is freed only on the attachment that created it; on a newer attachment the same
// handle number may name another statement. DSQL_drop releases the handle itself.
Statement::~Statement() {
    if (d_->handle) {
        ISC_STATUS status[20];
        if (db_->connected() && db_->attachmentSerial() == d_->attachment)
            isc_dsql_free_statement(status, &d_->handle, DSQL_drop);
        d_->handle = 0;
    }
}

// close() first, because an open cursor belongs to the old transaction.
void Statement::setTransaction(Transaction* tr) {
    close();
    tr_ = tr;
}

// A structure epoch that changed since prepare makes this false, and execute() then prepares
// again.
bool Statement::prepared() const {
    return d_->handle != 0 && d_->ready && d_->attachment == db_->attachmentSerial() &&
           d_->structure == db_->structureEpoch();
}

void Statement::prepare(const QString& sql) {
    close();
    if (!tr_)
        throw DbError(QStringLiteral("No transaction for statement"), {}, 0, sql);
    if (!db_->connected())
        throw DbError(QStringLiteral("Database not connected"), {}, 0, sql);
    // Preparing takes the transaction's handle, so the transaction must be running.
    tr_->ensureStarted();
    sql_ = sql;
    d_->ready = false;
    d_->paramNames.clear();
    // With paramCheck_ off the text goes through unchanged and names stay empty; they are padded
    // to the parameter count further down.
    QString text = paramCheck_ ? parseNamedParams(sql, d_->paramNames) : sql;

    ISC_STATUS status[20];
    // A handle of an ended attachment is dropped without being freed.
    if (d_->handle && d_->attachment != db_->attachmentSerial())
        d_->handle = 0;   // its attachment is gone, and the handle with it
    if (!d_->handle) {
        // The handle is allocated once per attachment and reused by later prepares.
        isc_dsql_allocate_statement(status, db_->handle(), &d_->handle);
        check(sv(status), sql);
        d_->attachment = db_->attachmentSerial();
    }
    d_->structure = db_->structureEpoch();
    // The first describe uses one XSQLVAR; when sqld reports more, the output area is enlarged and
    // described again.
    d_->out.resize(1);
    d_->columnByName.clear();
    const QByteArray bytes = text::toCp1254(text);
    // The length is passed, so that a NUL inside the text reaches the
    // parser instead of silently ending the statement.
    if (bytes.size() > 0xFFFF)
        throw DbError(QStringLiteral("Statement text too long"), {}, 0, sql);
    // SQL dialect 3; the output columns are described into out at the same time.
    isc_dsql_prepare(status, tr_->handle(), &d_->handle, static_cast<unsigned short>(bytes.size()),
                     bytes.constData(), 3, d_->out.da());
    ++counters::prepares;
    if (counters::trace.load(std::memory_order_relaxed))
        counters::traced('P', sql.toUtf8().constData());
    check(sv(status), sql);

    // statement type
    char item = isc_info_sql_stmt_type;
    char info[16];
    // The reply holds the item code, a two-byte little-endian length, and then the value. An
    // unexpected reply leaves the kind as Other.
    isc_dsql_sql_info(status, &d_->handle, 1, &item, sizeof info, info);
    check(sv(status), sql);
    kind_ = StatementKind::Other;
    if (info[0] == isc_info_sql_stmt_type) {
        const short len = static_cast<short>(isc_vax_integer(info + 1, 2));
        kind_ = kindOf(static_cast<int>(isc_vax_integer(info + 3, len)));
    }

    // output columns
    const int nOut = d_->out.da()->sqld;
    // A second describe is needed only when the first area was too small.
    if (nOut > d_->out.da()->sqln) {
        d_->out.resize(nOut);
        isc_dsql_describe(status, &d_->handle, 3, d_->out.da());
        check(sv(status), sql);
    }
    d_->columns.assign(nOut, {});
    d_->outBuf.assign(nOut, {});
    d_->outInd.assign(nOut, 0);
    for (int i = 0; i < nOut; ++i) {
        XSQLVAR& v = d_->out.da()->sqlvar[i];
        ColumnInfo& c = d_->columns[i];
        c.name = text::fromCp1254(v.aliasname, v.aliasname_length);
        c.field = text::fromCp1254(v.sqlname, v.sqlname_length);
        c.relation = text::fromCp1254(v.relname, v.relname_length);
        // The lowest bit of sqltype is the nullable flag, so it is stripped to get the type.
        c.sqlType = static_cast<short>(v.sqltype & ~1);
        c.subType = v.sqlsubtype;
        c.scale = v.sqlscale;
        c.nullable = (v.sqltype & 1) != 0;
        c.type = fieldTypeOf(c.sqlType, c.subType, c.scale);
        // The size of a text column is in characters: a UTF8 VARCHAR(10) has an sqllen of 40,
        // which gives 10.
        c.size = (c.sqlType == SQL_TEXT || c.sqlType == SQL_VARYING) ? v.sqllen / bytesPerChar(v.sqlsubtype)
                                                                      : v.sqllen;
        if (c.sqlType == SQL_NULL)
            c.nullable = true;
        // A VARYING value needs a two-byte length prefix in front of its data. A zero length still
        // gets one byte so that data() points at memory.
        size_t len = v.sqllen + (c.sqlType == SQL_VARYING ? 2 : 0);
        d_->outBuf[i].assign(len ? len : 1, 0);
        v.sqldata = d_->outBuf[i].data();
        v.sqlind = &d_->outInd[i];
        // Setting the nullable bit on every column makes the server always fill outInd, which
        // fetch() tests first.
        v.sqltype |= 1;  // always ask for the null indicator
    }
    // by name: the first of several columns of one name wins
    for (int i = nOut - 1; i >= 0; --i)
        d_->columnByName.insert(d_->columns[i].name.toUpper(), i);
    d_->blobIds.assign(nOut, ISC_QUAD{});
    d_->blobRead.assign(nOut, 0);

    // input parameters
    d_->in.resize(1);
    isc_dsql_describe_bind(status, &d_->handle, 3, d_->in.da());
    check(sv(status), sql);
    const int nIn = d_->in.da()->sqld;
    if (nIn > d_->in.da()->sqln) {
        d_->in.resize(nIn);
        isc_dsql_describe_bind(status, &d_->handle, 3, d_->in.da());
        check(sv(status), sql);
    }
    d_->paramInfo.assign(nIn, {});
    for (int i = 0; i < nIn; ++i) {
        XSQLVAR& v = d_->in.da()->sqlvar[i];
        ColumnInfo& c = d_->paramInfo[i];
        c.sqlType = static_cast<short>(v.sqltype & ~1);
        c.subType = v.sqlsubtype;
        c.scale = v.sqlscale;
        c.size = v.sqllen;
        c.type = fieldTypeOf(c.sqlType, c.subType, c.scale);
    }
    // Pads the names list so that every described parameter has an entry; unnamed ones stay empty.
    while (d_->paramNames.size() < nIn)
        d_->paramNames << QString();
    d_->params.assign(nIn, QVariant());
    d_->inBuf.assign(nIn, {});
    d_->inInd.assign(nIn, 0);
    d_->row.assign(nOut, QVariant());
    // Set only here, so a throw anywhere above leaves the statement not prepared.
    d_->ready = true;
}

int Statement::paramCount() const { return static_cast<int>(d_->params.size()); }

QStringList Statement::paramNames() const { return d_->paramNames; }

bool Statement::hasParam(const QString& name) const {
    return d_->paramNames.contains(name.toUpper());
}

void Statement::setParam(int index, const QVariant& v) {
    if (index < 0 || index >= paramCount())
        throw DbError(QStringLiteral("Parameter index %1 out of range").arg(index), {}, 0, sql_);
    d_->params[index] = v;
}

// Sets every position that carries the name, so a name used twice gets the value twice.
void Statement::setParam(const QString& name, const QVariant& v) {
    const QString up = name.toUpper();
    bool found = false;
    for (int i = 0; i < d_->paramNames.size() && i < paramCount(); ++i) {
        if (d_->paramNames[i] == up) {
            d_->params[i] = v;
            found = true;
        }
    }
    if (!found)
        throw DbError(QStringLiteral("Parameter %1 not found").arg(name), {}, 0, sql_);
}

// Keeps the parameter count and makes every parameter NULL.
void Statement::clearParams() {
    for (auto& p : d_->params) p = QVariant();
}

namespace {

// Writes a blob with the given bytes, returning its id.
ISC_QUAD writeBlob(Database& db, Transaction& tr, const QByteArray& data, const QString& sql) {
    // Creates the blob in the given transaction and writes it in 32 KiB segments, which fit the
    // unsigned short length. Empty data writes no segment and still returns the id of an empty
    // blob.
    ISC_STATUS status[20];
    isc_blob_handle bh = 0;
    ISC_QUAD id{};
    isc_create_blob2(status, db.handle(), tr.handle(), &bh, &id, 0, nullptr);
    check(sv(status), sql);
    constexpr int kSeg = 32 * 1024;
    for (qsizetype off = 0; off < data.size(); off += kSeg) {
        const unsigned short len = static_cast<unsigned short>(std::min<qsizetype>(kSeg, data.size() - off));
        isc_put_segment(status, &bh, len, data.constData() + off);
        // An error shows as status[0] == 1 with a nonzero status[1].
        if (status[0] == 1 && status[1]) {
            ISC_STATUS s2[20];
            // The blob is cancelled with its own status vector so that check() still throws the
            // segment error.
            isc_cancel_blob(s2, &bh);
            check(sv(status), sql);
        }
    }
    isc_close_blob(status, &bh);
    check(sv(status), sql);
    return id;
}

// Opens the blob, counts the read, and appends segments until isc_segstr_eof.
QByteArray readBlob(Database& db, Transaction& tr, ISC_QUAD id, const QString& sql) {
    ISC_STATUS status[20];
    isc_blob_handle bh = 0;
    isc_open_blob2(status, db.handle(), tr.handle(), &bh, &id, 0, nullptr);
    ++counters::blobReads;
    check(sv(status), sql);
    QByteArray out;
    char buf[32 * 1024];
    for (;;) {
        unsigned short got = 0;
        ISC_STATUS rc = isc_get_segment(status, &bh, &got, sizeof buf, buf);
        // isc_segment means the buffer filled before the segment ended, so the rest of the segment
        // arrives on the next call.
        if (rc == 0 || rc == isc_segment) {
            out.append(buf, got);
            continue;
        }
        if (rc == isc_segstr_eof)
            break;
        // On any other result the blob is closed with a separate status vector, and check() throws
        // the original error.
        ISC_STATUS s2[20];
        isc_close_blob(s2, &bh);
        check(sv(status), sql);
    }
    isc_close_blob(status, &bh);
    check(sv(status), sql);
    return out;
}

// Replaces the buffer with exactly the raw bytes of value.
template <typename T>
void put(std::vector<char>& buf, const T& value) {
    buf.assign(sizeof(T), 0);
    std::memcpy(buf.data(), &value, sizeof(T));
}

} // namespace

void Statement::execute(const QString& sql) {
    prepare(sql);
    execute();
}

// Either re-prepares and keeps the set parameters, or fails when the statement is not prepared. It
// then binds every parameter and executes.
void Statement::execute() {
    // Described before its tables' structure changed: described again, with
    // the parameters already set.
    if (d_->handle && d_->ready && d_->attachment == db_->attachmentSerial() &&
        d_->structure != db_->structureEpoch()) {
        std::vector<QVariant> params = d_->params;
        prepare(sql_);
        if (params.size() == d_->params.size())
            d_->params = std::move(params);
    }
    if (!prepared())
        throw DbError(QStringLiteral("Statement not prepared"), {}, 0, sql_);
    // Ends a cursor still open from an earlier execute.
    close();
    tr_->ensureStarted();
    ISC_STATUS status[20];

    // bind parameters
    XSQLDA* in = d_->in.da();
    for (int i = 0; i < paramCount(); ++i) {
        XSQLVAR& v = in->sqlvar[i];
        const ColumnInfo& info = d_->paramInfo[i];
        const QVariant& val = d_->params[i];
        auto& buf = d_->inBuf[i];
        short& ind = d_->inInd[i];
        // Re-pointed every time, because resize() in prepare() zeroed the area.
        v.sqlind = &ind;
        v.sqlscale = 0;
        v.sqlsubtype = info.subType;
        const int vt = val.metaType().id();
        // An invalid date, time or datetime is sent as NULL.
        const bool bosZaman = (vt == QMetaType::QDate && !val.toDate().isValid()) ||
                              (vt == QMetaType::QTime && !val.toTime().isValid()) ||
                              (vt == QMetaType::QDateTime && !val.toDateTime().isValid());
        // A NULL keeps the described type, or SQL_NULL when there is none, with a zeroed buffer of
        // size + 2 or 8 bytes so that sqldata is never null.
        if (!val.isValid() || val.isNull() || bosZaman) {
            ind = -1;
            v.sqltype = static_cast<short>((info.sqlType ? info.sqlType : SQL_NULL) | 1);
            buf.assign(info.size > 0 ? info.size + 2 : 8, 0);
            v.sqldata = buf.data();
            v.sqllen = static_cast<short>(info.size);
            continue;
        }
        ind = 0;
        const int mt = val.metaType().id();
        // The contents are written to a new blob in the same transaction before execution, and
        // only its id is bound. Text goes as CP1254.
        if (info.sqlType == SQL_BLOB) {
            QByteArray bytes = mt == QMetaType::QByteArray ? val.toByteArray() : text::toCp1254(val.toString());
            put(buf, writeBlob(*db_, *tr_, bytes, sql_));
            v.sqltype = SQL_BLOB | 1;
            v.sqllen = sizeof(ISC_QUAD);
        } else if (mt == QMetaType::QDate) {
            put(buf, encodeDate(val.toDate()));
            v.sqltype = SQL_TYPE_DATE | 1;
            v.sqllen = sizeof(ISC_DATE);
        } else if (mt == QMetaType::QTime) {
            put(buf, encodeTime(val.toTime()));
            v.sqltype = SQL_TYPE_TIME | 1;
            v.sqllen = sizeof(ISC_TIME);
        } else if (mt == QMetaType::QDateTime) {
            const QDateTime dt = val.toDateTime();
            ISC_TIMESTAMP ts{encodeDate(dt.date()), encodeTime(dt.time())};
            put(buf, ts);
            v.sqltype = SQL_TIMESTAMP | 1;
            v.sqllen = sizeof(ISC_TIMESTAMP);
        } else if (mt == QMetaType::Bool && info.sqlType == SQL_BOOLEAN) {
            buf.assign(1, val.toBool() ? 1 : 0);
            v.sqltype = SQL_BOOLEAN | 1;
            v.sqllen = 1;
        } else if (mt == QMetaType::Int || mt == QMetaType::LongLong || mt == QMetaType::UInt ||
                   mt == QMetaType::ULongLong || mt == QMetaType::Short || mt == QMetaType::Bool) {
            qint64 x = val.toLongLong();
            if (info.scale < 0)
                for (int s = info.scale; s < 0; ++s) x *= 10;
            put(buf, static_cast<ISC_INT64>(x));
            v.sqltype = SQL_INT64 | 1;
            v.sqlscale = info.scale < 0 ? info.scale : 0;
            v.sqllen = sizeof(ISC_INT64);
        } else if (mt == QMetaType::Double || mt == QMetaType::Float) {
            const double x = val.toDouble();
            if (info.scale < 0 && (info.sqlType == SQL_SHORT || info.sqlType == SQL_LONG || info.sqlType == SQL_INT64)) {
                put(buf, static_cast<ISC_INT64>(std::llround(x * std::pow(10.0, -info.scale))));
                v.sqltype = SQL_INT64 | 1;
                v.sqlscale = info.scale;
                v.sqllen = sizeof(ISC_INT64);
            } else {
                put(buf, x);
                v.sqltype = SQL_DOUBLE | 1;
                v.sqllen = sizeof(double);
            }
        } else {
            const QByteArray bytes = mt == QMetaType::QByteArray ? val.toByteArray() : text::toCp1254(val.toString());
            if (bytes.size() > 32765)
                throw DbError(QStringLiteral("Parameter text too long"), {}, 0, sql_);
            buf.assign(bytes.begin(), bytes.end());
            if (buf.empty()) buf.push_back(0);
            v.sqltype = SQL_TEXT | 1;
            v.sqllen = static_cast<short>(bytes.size());
            // The sub type described for a non-text column is not carried over to the text being
            // sent.
            if (info.sqlType != SQL_TEXT && info.sqlType != SQL_VARYING)
                v.sqlsubtype = 0;
        }
        // Set after the buffer is filled, because assign() may have moved its memory.
        v.sqldata = buf.data();
    }

    const bool select = kind_ == StatementKind::Select || kind_ == StatementKind::SelectForUpdate;
    // An EXECUTE PROCEDURE with outputs returns its single row through isc_dsql_execute2 straight
    // into out, and fetch() then delivers it once.
    if (kind_ == StatementKind::ExecProcedure && columnCount() > 0) {
        isc_dsql_execute2(status, tr_->handle(), &d_->handle, 3, paramCount() ? in : nullptr, d_->out.da());
        ++counters::executes;
        if (counters::trace.load(std::memory_order_relaxed))
            counters::traced('E', sql_.toUtf8().constData());
        check(sv(status), sql_);
        d_->singletonPending = true;
        cursorOpen_ = true;
        return;
    }
    isc_dsql_execute(status, tr_->handle(), &d_->handle, 3, paramCount() ? in : nullptr);
    ++counters::executes;
    if (counters::trace.load(std::memory_order_relaxed))
        counters::traced('E', sql_.toUtf8().constData());
    check(sv(status), sql_);
    // Only a select leaves a cursor to fetch.
    cursorOpen_ = select;
}

bool Statement::fetch() {
    if (!cursorOpen_)
        return false;
    // Checked before any fetch call, so a stale handle number is never used.
    if (d_->attachment != db_->attachmentSerial()) {
        // The cursor went with its attachment; its handle number may since
        // stand for a statement of another one.
        cursorOpen_ = false;
        d_->singletonPending = false;
        throw DbError(QStringLiteral("The connection this cursor was opened on has ended"), {}, 0, sql_);
    }
    // A procedure's row is already in the buffers. The next fetch of an ExecProcedure closes and
    // returns false.
    if (d_->singletonPending) {
        d_->singletonPending = false;
    } else if (kind_ == StatementKind::ExecProcedure) {
        cursorOpen_ = false;
        return false;
    } else {
        ISC_STATUS status[20];
        const ISC_STATUS rc = isc_dsql_fetch(status, &d_->handle, 3, d_->out.da());
        // 100 marks the end of the cursor, which is closed here.
        if (rc == 100) {
            close();
            return false;
        }
        check(sv(status), sql_);
    }
    // convert the row
    for (int i = 0; i < columnCount(); ++i) {
        const ColumnInfo& c = d_->columns[i];
        QVariant& out = d_->row[i];
        if (d_->outInd[i] < 0) {
            out = QVariant();
            continue;
        }
        const char* p = d_->outBuf[i].data();
        switch (c.sqlType) {
        case SQL_SHORT:
        case SQL_LONG:
        case SQL_INT64: {
            qint64 x = 0;
            if (c.sqlType == SQL_SHORT) { short s; std::memcpy(&s, p, 2); x = s; }
            else if (c.sqlType == SQL_LONG) { ISC_LONG l; std::memcpy(&l, p, 4); x = l; }
            else { ISC_INT64 l; std::memcpy(&l, p, 8); x = l; }
            // A scaled integer becomes a double: a raw 12345 at scale -2 is 123.45.
            if (c.scale < 0)
                out = static_cast<double>(x) / std::pow(10.0, -c.scale);
            else if (c.sqlType == SQL_INT64)
                out = static_cast<qlonglong>(x);
            else
                out = static_cast<int>(x);
            break;
        }
        case SQL_FLOAT: { float f; std::memcpy(&f, p, 4); out = static_cast<double>(f); break; }
        case SQL_DOUBLE:
        case SQL_D_FLOAT: { double f; std::memcpy(&f, p, 8); out = f; break; }
        case SQL_TEXT: {
            int len = static_cast<int>(d_->outBuf[i].size());
            // Character set 1 is returned as raw bytes. Other CHAR values are decoded from CP1254
            // after the padding spaces on the right are trimmed.
            if ((c.subType & 0xFF) == 1) { out = QByteArray(p, len); break; }
            while (len > 0 && p[len - 1] == ' ') --len;
            out = text::fromCp1254(p, len);
            break;
        }
        case SQL_VARYING: {
            // A VARYING value starts with its two-byte length, followed by the data.
            unsigned short len; std::memcpy(&len, p, 2);
            if ((c.subType & 0xFF) == 1) out = QByteArray(p + 2, len);
            else out = text::fromCp1254(p + 2, len);
            break;
        }
        case SQL_TYPE_DATE: { ISC_DATE d; std::memcpy(&d, p, 4); out = decodeDate(d); break; }
        case SQL_TYPE_TIME: { ISC_TIME t; std::memcpy(&t, p, 4); out = decodeTime(t); break; }
        case SQL_TIMESTAMP: {
            ISC_TIMESTAMP ts; std::memcpy(&ts, p, sizeof ts);
            out = QDateTime(decodeDate(ts.timestamp_date), decodeTime(ts.timestamp_time));
            break;
        }
        // Only the blob id is kept here, and the contents are read by value().
        case SQL_BLOB: {
            // read when value() asks for it
            std::memcpy(&d_->blobIds[i], p, sizeof(ISC_QUAD));
            d_->blobRead[i] = 0;
            out = QVariant();
            break;
        }
        case SQL_BOOLEAN: out = (*p != 0); break;
        default: out = QVariant(); break;
        }
    }
    return true;
}

// Always clears a pending procedure row. A procedure has no server cursor to close. DSQL_close
// keeps the prepared statement and is sent only on the same attachment while the transaction is
// active.
void Statement::close() noexcept {
    d_->singletonPending = false;
    if (!cursorOpen_)
        return;
    cursorOpen_ = false;
    if (kind_ == StatementKind::ExecProcedure)
        return;
    if (d_->handle && db_->connected() && d_->attachment == db_->attachmentSerial() && tr_ && tr_->active()) {
        ISC_STATUS status[20];
        isc_dsql_free_statement(status, &d_->handle, DSQL_close);
    }
}

// Asks for the record counts: after a three-byte header come entries of a code, a two-byte length
// and a value, up to isc_info_end. Only the count that matches the statement kind is summed, so
// other kinds return 0. It returns -1 with no handle, on an error or on an unexpected reply.
int Statement::rowsAffected() const {
    if (!d_->handle)
        return -1;
    ISC_STATUS status[20];
    char item = isc_info_sql_records;
    char buf[64];
    isc_dsql_sql_info(status, &d_->handle, 1, &item, sizeof buf, buf);
    if (status[0] == 1 && status[1])
        return -1;
    if (buf[0] != isc_info_sql_records)
        return -1;
    int total = 0;
    const char* p = buf + 3;
    while (*p != isc_info_end) {
        const char code = *p++;
        const short len = static_cast<short>(isc_vax_integer(p, 2));
        p += 2;
        const int n = static_cast<int>(isc_vax_integer(p, len));
        p += len;
        if ((code == isc_info_req_insert_count && kind_ == StatementKind::Insert) ||
            (code == isc_info_req_update_count && kind_ == StatementKind::Update) ||
            (code == isc_info_req_delete_count && kind_ == StatementKind::Delete) ||
            (code == isc_info_req_select_count && kind_ == StatementKind::Select))
            total += n;
    }
    return total;
}

int Statement::columnCount() const { return static_cast<int>(d_->columns.size()); }

const ColumnInfo& Statement::column(int i) const { return d_->columns.at(i); }

int Statement::columnIndex(const QString& name) const {
    return d_->columnByName.value(name.toUpper(), -1);
}

// Reads a non-NULL blob once per row and then caches it; sub type 1 is decoded from CP1254 into
// text.
QVariant Statement::value(int i) const {
    const ColumnInfo& c = d_->columns.at(i);
    if (c.sqlType == SQL_BLOB && d_->outInd[i] >= 0 && !d_->blobRead[i]) {
        const QByteArray data = readBlob(*db_, *tr_, d_->blobIds[i], sql_);
        d_->row[i] = c.subType == 1 ? QVariant(text::fromCp1254(data)) : QVariant(data);
        d_->blobRead[i] = 1;
    }
    return d_->row[i];
}

// Instead of reading an unread blob, returns a BlobRef holding its id for a later readBlob(). Once
// value() has read the blob, the contents are returned.
QVariant Statement::rawValue(int i) const {
    const ColumnInfo& c = d_->columns.at(i);
    if (c.sqlType == SQL_BLOB && d_->outInd[i] >= 0 && !d_->blobRead[i]) {
        BlobRef ref;
        ref.high = static_cast<quint32>(d_->blobIds[i].gds_quad_high);
        ref.low = d_->blobIds[i].gds_quad_low;
        ref.text = c.subType == 1;
        return QVariant::fromValue(ref);
    }
    return d_->row.at(i);
}

// Rebuilds the ISC_QUAD from the BlobRef, starts the transaction if needed, and reads the
// contents.
QVariant readBlob(Database& db, Transaction& tr, const BlobRef& ref) {
    ISC_QUAD id;
    id.gds_quad_high = static_cast<ISC_LONG>(ref.high);
    id.gds_quad_low = ref.low;
    tr.ensureStarted();
    const QByteArray data = readBlob(db, tr, id, QStringLiteral("read blob"));
    return ref.text ? QVariant(text::fromCp1254(data)) : QVariant(data);
}

QVariant Statement::value(const QString& name) const {
    const int i = columnIndex(name);
    if (i < 0)
        throw DbError(QStringLiteral("Column %1 not found").arg(name), {}, 0, sql_);
    return value(i);
}

// An unread blob's row value is empty, so the indicator decides whether it is NULL.
bool Statement::isNull(int i) const {
    if (d_->columns.at(i).sqlType == SQL_BLOB)
        return d_->outInd[i] < 0;
    return !d_->row.at(i).isValid();
}

// Runs the text without a prepare, parameters or result rows, with the same 0xFFFF-byte limit as
// prepare().
void Statement::executeImmediate(Database& db, Transaction& tr, const QString& sql) {
    tr.ensureStarted();
    ISC_STATUS status[20];
    const QByteArray bytes = text::toCp1254(sql);
    if (bytes.size() > 0xFFFF)
        throw DbError(QStringLiteral("Statement text too long"), {}, 0, sql);
    isc_dsql_execute_immediate(status, db.handle(), tr.handle(), static_cast<unsigned short>(bytes.size()),
                               bytes.constData(), 3, nullptr);
    ++counters::executes;
    if (counters::trace.load(std::memory_order_relaxed))
        counters::traced('E', sql.toUtf8().constData());
    check(sv(status), sql);
}

// Doubles each quote: O'Brien becomes 'O''Brien'.
QString quoted(const QString& s) {
    QString out = s;
    out.replace('\'', QStringLiteral("''"));
    return '\'' + out + '\'';
}

// Prefixes backslash, % and _ with a backslash: "50%_a" becomes "50\%\_a". These escapes take
// effect only in a LIKE with ESCAPE '\'.
QString likeText(const QString& s) {
    QString out;
    out.reserve(s.size());
    for (const QChar c : s) {
        if (c == u'\\' || c == u'%' || c == u'_')
            out += u'\\';
        out += c;
    }
    return out;
}

// 32765 is also the most bytes that execute() accepts for a text parameter.
QString textParam(const QString& name) {
    // The longest text of a one-byte character set.
    return QStringLiteral("CAST(:") + name + QStringLiteral(" AS VARCHAR(32765))");
}

// Sets only those of the given names that the statement uses and ignores the rest. It returns the
// first row with its blobs read, or an empty vector when there is no row.
std::vector<QVariant> firstRow(Database& db, Transaction& tr, const QString& sql, const NamedParams& params) {
    tr.ensureStarted();
    Statement st(db, &tr);
    st.prepare(sql);
    for (const auto& [name, value] : params)
        if (st.hasParam(name))
            st.setParam(name, value);
    st.execute();
    std::vector<QVariant> row;
    if (st.fetch())
        for (int i = 0; i < st.columnCount(); ++i)
            row.push_back(st.value(i));
    st.close();
    return row;
}

} // namespace db
