#pragma once
// Editable datasets: a buffered, navigable set of rows with fields, states
// (browse, edit, insert) and Before/After events, over a select statement
// (DataSet) or in memory (MemTable).
//
// Event order follows the classic dataset:
//   insert: [post pending edit] BeforeInsert, BeforeScroll, new row, OnNewRecord,
//           state Insert, AfterInsert, AfterScroll
//   edit:   BeforeEdit, state Edit, AfterEdit
//   post:   BeforePost, required-field check, write, state Browse, AfterPost
//   cancel: BeforeCancel, undo, state Browse, AfterCancel
//   delete: BeforeDelete, write, row removed, AfterDelete, AfterScroll
//   scroll: [post pending edit] BeforeScroll, move, AfterScroll
// An exception thrown by a Before handler (the silent abort among them)
// leaves the dataset as it was.
#include "platform/db/Statement.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace db {

class Database;
class Transaction;
class DataSetBase;

enum class DataSetState { Inactive, Browse, Edit, Insert };

// Properties of a field that outlive opening and closing (formats set on a
// closed dataset apply when it opens).
struct FieldProps {
    // A number's format; for a Boolean "text when true;text when false".
    QString displayFormat;
    QString editFormat;
    QString displayLabel;
    bool visible = true;
    std::optional<bool> required;   // unset: from the column's NOT NULL
    int tag = 0;                    // free number for the program (123 marks a flag column)
};

class Field {
public:
    const QString& name() const { return name_; }
    FieldType type() const { return type_; }
    int size() const { return size_; }
    int index() const { return index_; }
    bool calculated() const { return calculated_; }
    // True for columns of the dataset's table that the generated statements write.
    bool writable() const { return writable_; }
    bool required() const;
    FieldProps& props() { return *props_; }
    const FieldProps& props() const { return *props_; }
    // The field's Tag: a number the program gives the field (kept, like the
    // other properties, while the dataset is closed and reopened).
    int tag() const { return props_->tag; }
    void setTag(int t) { props_->tag = t; }

    // Value on the current row; an invalid QVariant is NULL.
    QVariant value() const;
    QVariant oldValue() const;   // value before the current edit
    bool isNull() const;
    // Sets the value (converted to the field's type); only in edit or insert
    // state, or while calculated fields are computed. Throws DbError otherwise.
    void setValue(const QVariant& v);
    void clear() { setValue(QVariant()); }

    QString asString() const;     // NULL -> "", numbers with a decimal comma
    double asFloat() const;       // NULL -> 0
    int asInteger() const;        // NULL -> 0
    qint64 asLargeInt() const;
    QDate asDate() const;
    QTime asTime() const;
    QDateTime asDateTime() const;
    std::optional<double> toDouble() const;   // NULL -> nullopt

    std::function<void(Field&)> onChange;

private:
    friend class DataSetBase;
    DataSetBase* ds_ = nullptr;
    QString name_;
    FieldType type_ = FieldType::Unknown;
    int size_ = 0;
    int index_ = 0;
    bool calculated_ = false;
    bool writable_ = false;
    bool columnRequired_ = false;
    FieldProps* props_ = nullptr;
};

// Receives changes for views (grid models, bound edits).
class DataSetObserver {
public:
    virtual ~DataSetObserver() = default;
    virtual void dataSetReset() {}                          // opened, closed, refreshed, controls enabled
    virtual void rowsInserted(int /*first*/, int /*count*/) {}
    virtual void rowRemoved(int /*row*/) {}
    virtual void rowChanged(int /*row*/) {}
    virtual void currentChanged(int /*row*/) {}
    virtual void stateChanged(DataSetState) {}
    // The dataset is going away: forget it.
    virtual void dataSetDestroyed() {}
};

using Bookmark = quint64;

class DataSetBase {
public:
    using Handler = std::function<void(DataSetBase&)>;

    explicit DataSetBase(QString name = {});
    virtual ~DataSetBase();
    DataSetBase(const DataSetBase&) = delete;
    DataSetBase& operator=(const DataSetBase&) = delete;

    const QString& name() const { return name_; }

    // Persistent fields: defined before opening (calculated fields, and the
    // fields of a memory table).
    Field& addField(const QString& name, FieldType type, int size = 0, bool calculated = false,
                    bool required = false);
    FieldProps& props(const QString& fieldName);

    void open();
    void close();
    bool active() const { return state_ != DataSetState::Inactive; }
    void setActive(bool on) { on ? open() : close(); }
    DataSetState state() const { return state_; }
    bool editing() const { return state_ == DataSetState::Edit || state_ == DataSetState::Insert; }
    bool modified() const { return modified_; }

    // Fields
    int fieldCount() const { return static_cast<int>(fields_.size()); }
    Field& field(int i) { return *fields_.at(i); }
    Field* findField(const QString& name);
    Field& fieldByName(const QString& name);   // throws DbError when absent
    QVariant fieldValue(int row, int field);   // any fetched row, for views

    // Navigation (rows fetched so far; next/last fetch more)
    int recordCount() const { return static_cast<int>(rows_.size()); }
    int recNo() const { return cur_; }   // 0-based, -1 when empty
    bool isEmpty() const { return rows_.empty() && state_ != DataSetState::Insert; }
    bool bof() const { return bof_; }
    bool eof() const { return eof_; }
    void first();
    // The last row. A dataset that can read its rows backwards (DataSet's
    // reverse select) reads only the last packet of rows, the rows before
    // them as they are asked for; others fetch every row.
    void last();
    void next();
    void prior();
    void moveBy(int n);
    void setRecNo(int row);
    bool allFetched() const { return allFetched_; }
    // Fetches up to n more rows; returns how many came.
    int fetchMore(int n);
    // Rows before the first in memory not read yet (opened at a key, or at
    // the end); fetchBefore reads up to n of them, put before the others,
    // and returns how many came.
    bool hasRowsBefore() const { return rowsBefore_ && active() && !suspended_; }
    int fetchBefore(int n);
    // Every row: those after the rows in memory and, when the dataset was
    // read from its end, those before them.
    void fetchAll();

    // Editing
    void insert();
    void append();
    void edit();
    void post();
    void cancel();
    void remove();
    // Posts a pending edit, or cancels it when nothing changed.
    void checkBrowseMode();

    void refresh();

    bool cursorSuspended() const { return suspended_; }

    // Search among all rows (fetching as needed); moves there on success.
    bool locate(const QStringList& fieldNames, const QVariantList& values, bool caseInsensitive = false,
                bool partialKey = false);
    bool locate(const QString& fieldName, const QVariant& value, bool caseInsensitive = false,
                bool partialKey = false) {
        return locate(QStringList{fieldName}, QVariantList{value}, caseInsensitive, partialKey);
    }

    Bookmark bookmark() const;
    bool gotoBookmark(Bookmark b);

    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return disableCount_ > 0; }

    void addObserver(DataSetObserver* o);
    void removeObserver(DataSetObserver* o);

    Handler beforeOpen, afterOpen, beforeClose, afterClose;
    Handler beforeInsert, afterInsert, onNewRecord;
    Handler beforeEdit, afterEdit;
    Handler beforePost, afterPost;
    Handler beforeCancel, afterCancel;
    Handler beforeDelete, afterDelete;
    Handler beforeScroll, afterScroll;
    Handler beforeRefresh, afterRefresh;
    Handler onCalcFields;
    Handler onStateChange;   // the data source's state-change event

protected:
    // For ending the transaction under an open dataset (a hard commit ends
    // its cursor); DataSet makes them public. suspendCursor() closes the
    // select's cursor and keeps the rows, fields and current row as they
    // are; resumeCursor() runs the select again, fetches at least as many
    // rows as there were and puts the current row back on the row whose
    // `keyField` (empty: the first field) holds the value it held, else on
    // the same row number. No open, close or scroll event runs, and views
    // are reset once. Neither works while a row is being edited (DbError).
    // A failed resume leaves the dataset closed and throws.
    void suspendCursor(const QString& keyField = {});
    void resumeCursor();

    // A dataset that can open at a value of one key field (DataSet's key
    // window): that field's name, or empty.
    virtual QString windowField() const { return {}; }
    // The next doOpen reads from this key on (invalid: from the start).
    virtual void setOpenAt(const QVariant& /*key*/) {}
    // Up to n rows before those read from the key, nearest first, as
    // fetched; fewer than n: there are no more.
    virtual void doFetchBefore(int /*n*/, std::vector<std::vector<QVariant>>& /*out*/) {}
    // A dataset that can read its rows from the last one backwards: the
    // next doOpen does so when told (doFetchBefore then reads them, nearest
    // the end first).
    virtual bool canReadFromEnd() const { return false; }
    virtual void setReadFromEnd(bool /*on*/) {}

    struct Row {
        // A blob column holds a BlobRef until its value is first asked for
        // (then its contents): lists over pictures and files read only the
        // blobs they show.
        mutable std::vector<QVariant> values;
        Bookmark id = 0;
    };

    // Backend
    virtual void doOpen() = 0;                     // prepare; bind columns via bindColumn
    virtual int doFetch(int n) = 0;                // append up to n rows via addFetchedRow
    virtual void doClose() = 0;
    virtual void doInsertRow(Row& row) = 0;        // write a new row (a key drawn by the write is stored in it)
    virtual void doUpdateRow(const Row& oldRow, const Row& newRow) = 0;
    virtual void doDeleteRow(const Row& row) = 0;
    // After the BeforePost handler, before the required-field check.
    virtual void beforeWrite(bool /*inserting*/) {}
    // A field the insert statement fills itself (a key it draws): no value
    // is required before.
    virtual bool drawnByInsert(const Field&) const { return false; }
    // On a new row, before the OnNewRecord handler.
    virtual void beforeNewRecord() {}
    // Reads the blob a fetched row refers to.
    virtual QVariant loadBlob(const BlobRef& ref) { return QVariant::fromValue(ref); }

    Field& bindColumn(const ColumnInfo& c, bool writable);
    void addFetchedRow(std::vector<QVariant> dataValues);
    // Fetched row `row` takes these values (as fetched), or leaves the rows
    // in memory; views hear of it, the current row stays on its record.
    void replaceFetchedRow(int row, std::vector<QVariant> dataValues);
    void dropFetchedRow(int row);
    void setAllFetched() { allFetched_ = true; }
    void clearRows();
    void resetViews();
    // Persistent data fields in the order they were defined.
    std::vector<Field*> definedDataFields() const;
    const Row* currentRow() const;
    static bool sameValue(const QVariant& a, const QVariant& b);

private:
    friend class Field;
    void fire(const Handler& h) { if (h) h(*this); }
    void setState(DataSetState s);
    void notify(const std::function<void(DataSetObserver*)>& f);
    void computeCalcFields(Row& row);
    void moveTo(int row, bool atBof = false, bool atEof = false);
    void startRow(bool appendAtEnd);
    void reopenKeepingPosition();
    // Runs the select again from `key` on (invalid: from the start), the
    // first row read current; no event runs and views are not told.
    void reopenAt(const QVariant& key);
    // Runs the select again from its last row backwards, with at least
    // `want` rows read; no event runs and views are not told.
    void reopenAtEnd(int want);
    void bindFields();
    static QVariant convert(const QVariant& v, FieldType t, int size, const QString& fieldName);
    // The value of column i of `r`, its blob read first when still unread.
    const QVariant& cell(const Row& r, int i);

    QString name_;
    DataSetState state_ = DataSetState::Inactive;
    std::vector<Field*> fields_;                           // fields of the open dataset
    QHash<QString, Field*> fieldByKey_;                    // the same, by upper-case name
    std::map<QString, std::unique_ptr<Field>> owned_;      // every field ever made, by name
    std::vector<Field*> defined_;                          // fields from addField, in order
    std::map<QString, std::unique_ptr<FieldProps>> props_;
    std::vector<Row> rows_;
    int cur_ = -1;
    bool bof_ = true, eof_ = true;
    bool allFetched_ = false;
    bool rowsBefore_ = false;   // opened at a key: rows before it may be unread
    bool fromEnd_ = false;      // opened at the end, read backwards
    bool modified_ = false;
    Row editBuffer_;        // the row being edited or inserted
    Row oldBuffer_;         // its values before the edit
    Row* calcRow_ = nullptr;
    Bookmark nextId_ = 1;
    int disableCount_ = 0;
    std::vector<DataSetObserver*> observers_;
    // Where a suspended cursor stood.
    bool suspended_ = false;
    QString resumeKeyField_;
    QVariant resumeKey_;
    QVariant resumeWindowKey_;
    int resumeRow_ = -1;
    int resumeCount_ = 0;
    bool resumeFromEnd_ = false;
};

// A dataset over a select statement, with generated insert, modify and
// delete statements by key, lazy fetching and named parameters.
class DataSet : public DataSetBase {
public:
    DataSet(Database& db, Transaction& tr, QString name = {});
    ~DataSet() override;

    using DataSetBase::resumeCursor;
    using DataSetBase::suspendCursor;

    Database& database() const { return *db_; }
    Transaction& transaction() const { return *tr_; }

    // Changing the text closes the dataset.
    void setSelectSql(const QString& sql);
    const QString& selectSql() const { return selectSql_; }
    // The table written by the generated statements; by default the table
    // after the first FROM of the select text.
    void setTableName(const QString& t) { table_ = t.toUpper(); }
    QString tableName() const;
    // Key columns (";"-separated); by default the table's primary key.
    void setKeyFields(const QString& k) { keyFields_ = k.toUpper(); }
    QString keyFields() const { return keyFields_; }
    void setReadOnly(bool ro) { readOnly_ = ro; }
    bool readOnly() const { return readOnly_; }

    // Key drawn from a generator: when the row is created (OnNewRecord),
    // when it is posted (before BeforePost's checks end, if still NULL), or
    // by the insert statement itself when it is still NULL then (InInsert:
    // GEN_ID in the statement, the value returned into the row; no
    // statement of its own).
    enum class GeneratorApply { OnNewRecord, OnPost, InInsert };
    void setGeneratorField(const QString& field, const QString& generator, GeneratorApply when, int step = 1);

    // Named parameters of the select text; kept across reopening.
    void setParam(const QString& name, const QVariant& v);
    QVariant param(const QString& name) const;

    // Reads fetched row `row` again through `sql`, a select of the same
    // columns for that record alone (its parameters: the dataset's and
    // `params`). The row takes the values read; when none come back (the
    // record is gone or no longer meets the select's conditions) it leaves
    // the rows in memory, the table untouched. Returns whether it stayed.
    // Not while a row is being edited.
    bool refreshRow(int row, const QString& sql, const std::vector<std::pair<QString, QVariant>>& params = {});

    // Rows fetched per round when a view asks for more.
    int packetRecords = 50;

    // Rows in the order of the key field `field`, opened at a key where
    // that spares reading every row before it: a locate of that field
    // alone, a refresh and a cursor resumed after a commit read from the
    // key on, and the rows before it are read backwards as they are asked
    // for; open() and first() read from the start. Only for a plain
    // "select ... from TABLE" (no where, order or grouping): it runs with
    // the key's order and condition added. Any other select runs as it
    // stands.
    void setKeyWindow(const QString& field);

    // A select of the same rows in the opposite order (its parameters the
    // select's): last() reads the last rows through it rather than every
    // row before them. Changing the select text drops it.
    void setReverseSql(const QString& sql);
    const QString& reverseSql() const { return reverseSql_; }
    // Without a reverse select of its own, the one `maker` makes from the
    // select text and the key columns of its table ("TABLE.COLUMN", in
    // order), made again when the text changes; an empty text: the rows
    // are not read backwards, last() reads every row.
    using ReverseMaker = std::function<QString(const QString& select, const QStringList& key)>;
    void setReverseMaker(ReverseMaker maker);
    bool hasReverseMaker() const { return static_cast<bool>(reverseMaker_); }
    // The reverse select last() would read through: the one given, else the
    // one made; empty when there is none.
    const QString& reverseText() const;

protected:
    void doOpen() override;
    int doFetch(int n) override;
    void doClose() override;
    void doInsertRow(Row& row) override;
    void doUpdateRow(const Row& oldRow, const Row& newRow) override;
    void doDeleteRow(const Row& row) override;
    void beforeWrite(bool inserting) override;
    bool drawnByInsert(const Field& f) const override;
    void beforeNewRecord() override;
    QVariant loadBlob(const BlobRef& ref) override;
    QString windowField() const override;
    void setOpenAt(const QVariant& key) override { openAt_ = key; }
    void doFetchBefore(int n, std::vector<std::vector<QVariant>>& out) override;
    bool canReadFromEnd() const override;
    void setReadFromEnd(bool on) override { readFromEnd_ = on; }

private:
    QStringList keyList() const;
    // The statement a text is prepared in, kept in `slot`.
    Statement& preparedIn(std::unique_ptr<Statement>& slot, const QString& sql);
    // A prepared statement kept among Spares (the oldest goes past
    // kSpareSelects), and the one of text Sql taken back (null when none).
    static void keepSpare(std::vector<std::unique_ptr<Statement>>& Spares, std::unique_ptr<Statement> St);
    static std::unique_ptr<Statement> takeSpare(std::vector<std::unique_ptr<Statement>>& Spares, const QString& Sql);
    void bindParams(Statement& st);
    // The generated statement of this text, prepared once and kept.
    Statement& generated(const QString& sql);
    qint64 drawGenerator();
    void applyGenerator();

    Database* db_;
    Transaction* tr_;
    QString selectSql_;
    QString table_;
    QString keyFields_;
    bool readOnly_ = false;
    QString genField_, genName_;
    GeneratorApply genWhen_ = GeneratorApply::OnPost;
    int genStep_ = 1;
    std::map<QString, QVariant> params_;
    std::unique_ptr<Statement> select_;   // stays prepared while closed
    Statement* cursor_ = nullptr;          // the select now read
    QString windowField_;
    QVariant openAt_;
    std::unique_ptr<Statement> from_, before_;   // from the key on, before it backwards
    bool beforeOpen_ = false;
    QString reverseSql_;
    ReverseMaker reverseMaker_;
    mutable QString madeFor_, madeReverse_;
    mutable bool made_ = false;
    bool readFromEnd_ = false;
    std::unique_ptr<Statement> reverse_;   // the reverse select, read from the end
    // Selects of the texts used before, still prepared, oldest first; the
    // reverse selects of those texts apart, the same way.
    static constexpr std::size_t kSpareSelects = 3;
    std::vector<std::unique_ptr<Statement>> spareSelects_, spareReverses_;
    std::map<QString, std::unique_ptr<Statement>> generated_;
    mutable QStringList pkCache_;
    mutable QString pkCacheTable_;
};

// A dataset held in memory, with fields defined by addField.
class MemTable : public DataSetBase {
public:
    explicit MemTable(QString name = {}) : DataSetBase(std::move(name)) {}
    // Removes every row (the dataset stays open).
    void emptyTable();

protected:
    void doOpen() override;
    int doFetch(int) override { return 0; }
    void doClose() override {}
    void doInsertRow(Row&) override {}
    void doUpdateRow(const Row&, const Row&) override {}
    void doDeleteRow(const Row&) override {}
};

} // namespace db
