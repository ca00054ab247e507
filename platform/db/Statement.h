#pragma once
// A DSQL statement: prepare, bind parameters, execute, fetch rows.
// Parameters are positional ("?") or named (":NAME", matched without regard
// to letter case; one name may stand in several places). Values travel as
// QVariant: an invalid QVariant is NULL. Text crosses the boundary in code
// page 1254 (the connection character set WIN1254).
//
// Column values: SMALLINT/INTEGER -> int, BIGINT -> qlonglong, FLOAT/DOUBLE
// and scaled NUMERIC -> double, CHAR/VARCHAR -> QString, DATE -> QDate,
// TIME -> QTime, TIMESTAMP -> QDateTime, BLOB sub_type 1 -> QString, other
// BLOB -> QByteArray, NULL -> QVariant(). A blob is read from the engine
// only when its value is asked for, not when the row is fetched.
#include <QHash>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace db {

class Database;
class Transaction;

enum class FieldType { Integer, BigInt, Float, String, Date, Time, DateTime, Memo, Blob, Boolean, Unknown };

struct ColumnInfo {
    QString name;        // alias as written in the select list
    QString field;       // column name in its table
    QString relation;    // table name
    FieldType type = FieldType::Unknown;
    short sqlType = 0;   // Firebird SQL_* code, nullable bit removed
    short subType = 0;
    short scale = 0;
    int size = 0;        // characters for text columns, bytes otherwise
    bool nullable = true;
};

// The id of a blob of a fetched row, to read later (readBlob) in a
// transaction of the same attachment.
struct BlobRef {
    quint32 high = 0;
    quint32 low = 0;
    bool text = false;   // sub_type 1: read as QString
    friend bool operator==(const BlobRef& a, const BlobRef& b) {
        return a.high == b.high && a.low == b.low && a.text == b.text;
    }
};

// Reads the blob `ref` points at (QString or QByteArray). Throws DbError.
QVariant readBlob(Database& db, Transaction& tr, const BlobRef& ref);

enum class StatementKind { Select, Insert, Update, Delete, Ddl, ExecProcedure, SelectForUpdate, SetGenerator, Other };

class Statement {
public:
    // Uses the database's default transaction when none is given.
    explicit Statement(Database& db, Transaction* tr = nullptr);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void setTransaction(Transaction* tr);
    Transaction* transaction() const { return tr_; }
    // When off, ":" is left alone (statement texts that hold colons).
    void setParamCheck(bool on) { paramCheck_ = on; }

    void prepare(const QString& sql);
    bool prepared() const;
    const QString& sql() const { return sql_; }
    StatementKind kind() const { return kind_; }

    // Parameters
    int paramCount() const;
    QStringList paramNames() const;   // per position; empty for "?"
    bool hasParam(const QString& name) const;
    void setParam(int index, const QVariant& v);
    void setParam(const QString& name, const QVariant& v);  // throws when unknown
    void clearParams();

    // Runs the prepared statement (starting the transaction when needed).
    // A select opens a cursor; fetch() then walks it.
    void execute();
    // Prepare + execute in one call.
    void execute(const QString& sql);
    bool fetch();              // false at the end of the cursor
    void close() noexcept;     // closes an open cursor
    bool isOpen() const { return cursorOpen_; }
    int rowsAffected() const;

    // Columns of the current row
    int columnCount() const;
    const ColumnInfo& column(int i) const;
    int columnIndex(const QString& name) const;   // -1 when absent; case-insensitive
    QVariant value(int i) const;
    QVariant value(const QString& name) const;
    // As value(), but a non-NULL blob column gives its BlobRef unread.
    QVariant rawValue(int i) const;
    bool isNull(int i) const;

    // Executes a statement that needs no parameters and no result.
    static void executeImmediate(Database& db, Transaction& tr, const QString& sql);

private:
    struct Impl;
    Database* db_;
    Transaction* tr_;
    std::unique_ptr<Impl> d_;
    QString sql_;
    StatementKind kind_ = StatementKind::Other;
    bool paramCheck_ = true;
    bool cursorOpen_ = false;
};

// Puts a text into an SQL string literal: quotes doubled, enclosed in '.
QString quoted(const QString& s);

// A typed text for a LIKE pattern that matches it as text: "%", "_" and
// the escape character "\" are escaped, and the pattern is followed by
// kLikeEscape.
QString likeText(const QString& s);
inline constexpr char kLikeEscape[] = " ESCAPE '\\'";
// A named parameter of a LIKE, CONTAINING or STARTING WITH condition, typed
// as a long text of its own: a typed text longer than the column it is
// compared with matches nothing instead of failing with a truncation error.
QString textParam(const QString& name);

using NamedParams = std::vector<std::pair<QString, QVariant>>;

// The first row of `sql` run in `tr` (started when it is not) with those
// of `params` it names, its values converted; empty when it gives none.
std::vector<QVariant> firstRow(Database& db, Transaction& tr, const QString& sql, const NamedParams& params);

} // namespace db

Q_DECLARE_METATYPE(db::BlobRef)
