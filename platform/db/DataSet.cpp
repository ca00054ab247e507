/*
 * A record-buffered dataset. DataSetBase keeps the fetched rows in rows_ with a current index
 * cur_, an edit buffer and an old buffer, and tells registered observers of each change; DataSet
 * fills it from prepared statements, and MemTable has no statement behind it. Rows come on demand
 * through doFetch. With a key window or a reverse select, rows also come backwards through
 * doFetchBefore, which inserts them at the front and shifts cur_. Editing copies the current row
 * into editBuffer_ and oldBuffer_; post checks required fields, writes through doInsertRow or
 * doUpdateRow with generated SQL, and only then copies the buffer back into rows_. Calculated
 * fields are filled by onCalcFields while calcRow_ points at the row being computed.
 */
#include "platform/db/DataSet.h"

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <exception>

namespace db {

namespace {

// Upper case with the Turkish dotted and dotless i.
QString foldTurkish(const QString& s) {
    QString out = s;
    for (QChar& c : out) {
        if (c == QChar(u'i')) c = QChar(0x0130);
        else if (c == QChar(0x0131)) c = QChar(u'I');
    }
    return out.toUpper();
}

bool isNumeric(FieldType t) {
    return t == FieldType::Integer || t == FieldType::BigInt || t == FieldType::Float;
}

// Up to 15 significant digits with a decimal comma, so 2.5 gives "2,5".
QString numberText(double v) {
    QString s = QString::number(v, 'g', 15);
    s.replace('.', ',');
    return s;
}

} // namespace

// ---------------------------------------------------------------- Field

bool Field::required() const {
    // A value set on the field's props wins; otherwise the column's own NOT NULL applies, as
    // recorded by bindColumn or addField.
    return props_->required.value_or(columnRequired_);
}

QVariant Field::value() const {
    const auto* row = ds_->currentRow();
    // No current row (a closed or empty dataset), or a row shorter than this field's index, reads
    // as null.
    if (!row || index_ >= static_cast<int>(row->values.size()))
        return QVariant();
    return ds_->cell(*row, index_);
}

QVariant Field::oldValue() const {
    // While editing, this is the value from before the edit; in browse mode it is the same as
    // value().
    if (ds_->editing() && index_ < static_cast<int>(ds_->oldBuffer_.values.size()))
        return ds_->cell(ds_->oldBuffer_, index_);
    return value();
}

bool Field::isNull() const {
    // an unread blob is not NULL: no need to read it to know
    const auto* row = ds_->currentRow();
    if (!row || index_ >= static_cast<int>(row->values.size()))
        return true;
    const QVariant& v = row->values[index_];
    return !v.isValid() || v.isNull();
}

void Field::setValue(const QVariant& v) {
    DataSetBase& ds = *ds_;
    DataSetBase::Row* row = nullptr;
    // Targets in order: inside onCalcFields, the row being calculated; while editing, the edit
    // buffer, for data fields only; otherwise an error. A calculated field cannot be set outside
    // onCalcFields.
    if (ds.calcRow_) {
        row = ds.calcRow_;
    } else if (ds.editing() && !calculated_) {
        row = &ds.editBuffer_;
    } else {
        throw DbError(QStringLiteral("'%1' veri kümesi düzenleme durumunda değil").arg(ds.name()));
    }
    // A row can be shorter than the field list, so it grows to hold this index.
    if (index_ >= static_cast<int>(row->values.size()))
        row->values.resize(index_ + 1);
    row->values[index_] = DataSetBase::convert(v, type_, size_, name_);
    // Writes made during onCalcFields skip change tracking and notices. Computing calculated
    // fields therefore neither marks the record modified nor re-enters computeCalcFields.
    if (!ds.calcRow_) {
        ds.modified_ = true;
        if (onChange)
            onChange(*this);
        ds.computeCalcFields(ds.editBuffer_);
        if (ds.cur_ >= 0)
            ds.notify([&](DataSetObserver* o) { o->rowChanged(ds.cur_); });
    }
}

QString Field::asString() const {
    const QVariant v = value();
    if (!v.isValid() || v.isNull())
        return QString();
    switch (type_) {
    case FieldType::Float: return numberText(v.toDouble());
    case FieldType::Date: return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case FieldType::Time: return v.toTime().toString(QStringLiteral("hh:mm:ss"));
    case FieldType::DateTime: return v.toDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    case FieldType::Boolean: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default: return v.toString();
    }
}

// Null reads as 0.0.
double Field::asFloat() const { return toDouble().value_or(0.0); }

std::optional<double> Field::toDouble() const {
    const QVariant v = value();
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return v.toDouble();
}

int Field::asInteger() const {
    const QVariant v = value();
    if (!v.isValid() || v.isNull())
        return 0;
    // A double is rounded, not truncated: 2.6 gives 3 and -2.5 gives -3.
    if (v.metaType().id() == QMetaType::Double)
        return static_cast<int>(std::llround(v.toDouble()));
    return v.toInt();
}

qint64 Field::asLargeInt() const {
    const QVariant v = value();
    if (!v.isValid() || v.isNull())
        return 0;
    if (v.metaType().id() == QMetaType::Double)
        return std::llround(v.toDouble());
    return v.toLongLong();
}

QDate Field::asDate() const {
    const QVariant v = value();
    return v.metaType().id() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
}

QTime Field::asTime() const {
    const QVariant v = value();
    return v.metaType().id() == QMetaType::QDateTime ? v.toDateTime().time() : v.toTime();
}

QDateTime Field::asDateTime() const {
    const QVariant v = value();
    // A date alone becomes midnight of that day.
    if (v.metaType().id() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    return v.toDateTime();
}

// ---------------------------------------------------------------- DataSetBase

DataSetBase::DataSetBase(QString name) : name_(std::move(name)) {}

DataSetBase::~DataSetBase() {
    // The loop runs over a copy, because an observer may remove itself from observers_ inside
    // dataSetDestroyed.
    for (DataSetObserver* o : std::vector<DataSetObserver*>(observers_))
        o->dataSetDestroyed();
}

Field& DataSetBase::addField(const QString& name, FieldType type, int size, bool calculated, bool required) {
    const QString key = name.toUpper();
    // Fields are keyed by upper-cased name. Defining a name again updates the existing Field in
    // place, so pointers to it stay valid, and defined_ holds it only once.
    auto& slot = owned_[key];
    if (!slot) {
        slot = std::make_unique<Field>();
        slot->ds_ = this;
        slot->name_ = key;
        slot->props_ = &props(key);
    }
    slot->type_ = type;
    slot->size_ = size;
    slot->calculated_ = calculated;
    slot->columnRequired_ = required;
    if (std::find(defined_.begin(), defined_.end(), slot.get()) == defined_.end())
        defined_.push_back(slot.get());
    return *slot;
}

FieldProps& DataSetBase::props(const QString& fieldName) {
    // Properties are made on first request and kept by name, across close and reopen.
    auto& p = props_[fieldName.toUpper()];
    if (!p)
        p = std::make_unique<FieldProps>();
    return *p;
}

std::vector<Field*> DataSetBase::definedDataFields() const {
    std::vector<Field*> out;
    for (Field* f : defined_)
        if (!f->calculated_)
            out.push_back(f);
    return out;
}

Field& DataSetBase::bindColumn(const ColumnInfo& c, bool writable) {
    QString key = c.name.toUpper();
    // A second column of the same name (a join) gets a suffix.
    auto taken = [&](const QString& k) { return fieldByKey_.contains(k); };
    if (taken(key)) {
        int n = 1;
        while (taken(key + '_' + QString::number(n))) ++n;
        key += '_' + QString::number(n);
        writable = false;
    }
    // The Field object is reused by key across opens, so a pointer taken before a close still
    // works after the next open.
    auto& slot = owned_[key];
    if (!slot) {
        slot = std::make_unique<Field>();
        slot->ds_ = this;
        slot->name_ = key;
        slot->props_ = &props(key);
    }
    Field& f = *slot;
    f.type_ = c.type;
    f.size_ = c.size;
    f.calculated_ = false;
    f.writable_ = writable;
    f.columnRequired_ = !c.nullable;
    fields_.push_back(&f);
    fieldByKey_.insert(key, &f);
    return f;
}

void DataSetBase::bindFields() {
    // fields_ is rebuilt on every open. doOpen binds the result columns in select order, and then
    // come the calculated fields defined by addField, except those whose name a select column
    // already took. Each field's index_ is its position here and in every Row's values.
    fields_.clear();
    fieldByKey_.clear();
    doOpen();
    for (Field* f : defined_)
        if (f->calculated_ && !fieldByKey_.contains(f->name_)) {
            fields_.push_back(f);
            fieldByKey_.insert(f->name_, f);
        }
    for (size_t i = 0; i < fields_.size(); ++i)
        fields_[i]->index_ = static_cast<int>(i);
}

Field* DataSetBase::findField(const QString& name) {
    return fieldByKey_.value(name.toUpper(), nullptr);
}

const QVariant& DataSetBase::cell(const Row& r, int i) {
    // Blob columns hold a BlobRef until first access. The loaded value then replaces the reference
    // in the row itself, which the const Row allows because its values are mutable.
    QVariant& v = r.values[i];
    if (v.metaType() != QMetaType::fromType<BlobRef>())
        return v;
    const QVariant ref = v;
    v = loadBlob(ref.value<BlobRef>());
    // the same blob before the edit: read once, and compared equal on post
    if (&r == &editBuffer_ && i < static_cast<int>(oldBuffer_.values.size()) && oldBuffer_.values[i] == ref)
        oldBuffer_.values[i] = v;
    else if (&r == &oldBuffer_ && i < static_cast<int>(editBuffer_.values.size()) && editBuffer_.values[i] == ref)
        editBuffer_.values[i] = v;
    return v;
}

Field& DataSetBase::fieldByName(const QString& name) {
    if (Field* f = findField(name))
        return *f;
    throw DbError(QStringLiteral("%1: '%2' alanı bulunamadı").arg(name_, name));
}

QVariant DataSetBase::fieldValue(int row, int field) {
    const Row* r = nullptr;
    // While editing, the current row is read from the edit buffer, so views show typed values
    // before post.
    if (row == cur_ && editing())
        r = &editBuffer_;
    else if (row >= 0 && row < recordCount())
        r = &rows_[row];
    if (!r || field < 0 || field >= static_cast<int>(r->values.size()))
        return QVariant();
    return cell(*r, field);
}

const DataSetBase::Row* DataSetBase::currentRow() const {
    if (calcRow_) return calcRow_;
    if (editing()) return &editBuffer_;
    if (cur_ >= 0 && cur_ < recordCount()) return &rows_[cur_];
    return nullptr;
}

void DataSetBase::addFetchedRow(std::vector<QVariant> dataValues) {
    // Every row gets a fresh id from nextId_. Bookmarks are these ids, so they follow the row when
    // rows are inserted before it.
    Row r;
    r.values = std::move(dataValues);
    // The row is padded to the field count to leave cells for the calculated fields that follow
    // the data columns.
    r.values.resize(fields_.size());
    r.id = nextId_++;
    computeCalcFields(r);
    rows_.push_back(std::move(r));
}

void DataSetBase::replaceFetchedRow(int row, std::vector<QVariant> dataValues) {
    Row& r = rows_.at(static_cast<size_t>(row));
    r.values = std::move(dataValues);
    r.values.resize(fields_.size());
    computeCalcFields(r);
    notify([&](DataSetObserver* o) { o->rowChanged(row); });
}

void DataSetBase::dropFetchedRow(int row) {
    if (row < 0 || row >= recordCount())
        return;
    // Dropping a row before the current one shifts cur_ down. Dropping the current row when it was
    // the last one read first tries to fetch one more, so the cursor lands on the next database
    // row rather than going back.
    const bool wasCurrent = row == cur_;
    rows_.erase(rows_.begin() + row);
    if (row < cur_)
        --cur_;
    else if (wasCurrent && cur_ >= recordCount() && !allFetched_)
        fetchMore(1);
    // On a dataset left empty this gives -1.
    cur_ = std::min(cur_, recordCount() - 1);
    bof_ = eof_ = rows_.empty();
    notify([&](DataSetObserver* o) {
        o->rowRemoved(row);
        if (cur_ >= 0)
            o->currentChanged(cur_);
    });
    if (wasCurrent && cur_ >= 0)
        fire(afterScroll);
}

void DataSetBase::clearRows() {
    rows_.clear();
    cur_ = -1;
    bof_ = eof_ = true;
}

void DataSetBase::open() {
    // Opening an open dataset does nothing; a reread needs close or refresh.
    if (active())
        return;
    fire(beforeOpen);
    clearRows();
    allFetched_ = false;
    rowsBefore_ = false;
    fromEnd_ = false;
    suspended_ = false;
    setOpenAt(QVariant());
    setReadFromEnd(false);
    bindFields();
    state_ = DataSetState::Browse;
    // Only one row is read on open; later rows come as moves or views ask for them.
    fetchMore(1);
    if (!rows_.empty()) {
        cur_ = 0;
        bof_ = true;
        eof_ = false;
    }
    fire(onStateChange);
    notify([](DataSetObserver* o) { o->dataSetReset(); });
    fire(afterOpen);
    if (!rows_.empty())
        fire(afterScroll);
}

void DataSetBase::close() {
    if (!active())
        return;
    if (editing()) {
        // closing drops an unposted edit, like the classic dataset
        if (state_ == DataSetState::Insert && cur_ >= 0 && cur_ < recordCount())
            rows_.erase(rows_.begin() + cur_);
    }
    fire(beforeClose);
    doClose();
    suspended_ = false;
    rowsBefore_ = false;
    fromEnd_ = false;
    clearRows();
    fields_.clear();
    fieldByKey_.clear();
    modified_ = false;
    state_ = DataSetState::Inactive;
    fire(onStateChange);
    notify([](DataSetObserver* o) { o->dataSetReset(); });
    fire(afterClose);
}

int DataSetBase::fetchMore(int n) {
    // Nothing is read while the cursor is suspended, after the end was reached, or for a count of
    // zero or less.
    if (!active() || allFetched_ || suspended_ || n <= 0)
        return 0;
    const int before = recordCount();
    doFetch(n);
    const int got = recordCount() - before;
    if (got > 0)
        notify([&](DataSetObserver* o) { o->rowsInserted(before, got); });
    return got;
}

void DataSetBase::fetchAll() {
    // The loop stops when a fetch yields nothing without reaching the end, so a cursor that stalls
    // cannot make it loop forever.
    while (!allFetched_ && active())
        if (fetchMore(1000) == 0 && !allFetched_)
            break;
    // Read from its end (Ctrl+End), the rows before those read are rows of
    // the dataset too: whoever reads every row gets them all.
    while (fromEnd_ && hasRowsBefore())
        if (fetchBefore(1000) == 0)
            break;
}

void DataSetBase::moveTo(int row, bool atBof, bool atEof) {
    // Every change of the current row made through moveTo is wrapped by a beforeScroll and an
    // afterScroll.
    fire(beforeScroll);
    cur_ = row;
    bof_ = atBof;
    eof_ = atEof;
    notify([&](DataSetObserver* o) { o->currentChanged(cur_); });
    fire(afterScroll);
}

void DataSetBase::first() {
    checkBrowseMode();
    if (!active())
        return;
    if (rowsBefore_) {
        // opened at a key: read from the start instead of backwards
        reopenAt(QVariant());
        notify([](DataSetObserver* o) { o->dataSetReset(); });
    }
    if (rows_.empty())
        fetchMore(1);
    if (rows_.empty()) {
        bof_ = eof_ = true;
        return;
    }
    moveTo(0, true, false);
}

void DataSetBase::last() {
    checkBrowseMode();
    if (!active())
        return;
    // Where a reverse select exists and not every row has been read, the last page is read
    // backwards instead of fetching every row: about 50 rows ending at the last one.
    if (!allFetched_ && canReadFromEnd()) {
        fire(beforeScroll);
        reopenAtEnd(50);
        notify([this](DataSetObserver* o) {
            o->dataSetReset();
            o->currentChanged(cur_);
        });
        if (!rows_.empty())
            fire(afterScroll);
        else
            bof_ = eof_ = true;
        return;
    }
    fetchAll();
    if (rows_.empty()) {
        bof_ = eof_ = true;
        return;
    }
    moveTo(recordCount() - 1, false, true);
}

void DataSetBase::next() {
    checkBrowseMode();
    if (!active())
        return;
    // At the last row read, one more row is fetched. Only when none comes is eof set, and the
    // current row stays where it was.
    if (cur_ + 1 >= recordCount())
        fetchMore(1);
    if (cur_ + 1 >= recordCount()) {
        eof_ = true;
        notify([&](DataSetObserver* o) { o->currentChanged(cur_); });
        return;
    }
    moveTo(cur_ + 1);
}

void DataSetBase::prior() {
    checkBrowseMode();
    if (!active())
        return;
    // On the first row of a dataset opened at a key or read from its end, up to 50 earlier rows
    // are read first. fetchBefore shifts cur_ by their count, so cur_ - 1 is the row just before.
    if (cur_ == 0 && fetchBefore(50) > 0) {
        moveTo(cur_ - 1);
        return;
    }
    if (cur_ <= 0) {
        bof_ = true;
        notify([&](DataSetObserver* o) { o->currentChanged(cur_); });
        return;
    }
    moveTo(cur_ - 1);
}

void DataSetBase::moveBy(int n) {
    // The loop stops early at eof or bof. From row 0 of a 10-row dataset, moveBy(1000) makes nine
    // moves, then the tenth next sets eof and the loop ends on the last row.
    if (n > 0)
        for (int i = 0; i < n && !eof_; ++i) next();
    else
        for (int i = 0; i < -n && !bof_; ++i) prior();
}

void DataSetBase::setRecNo(int row) {
    checkBrowseMode();
    // As many rows are fetched as needed to reach row. A negative row, or one still past the end
    // after fetching, leaves the position unchanged.
    while (row >= recordCount() && !allFetched_)
        if (fetchMore(row + 1 - recordCount()) == 0)
            break;
    if (row < 0 || row >= recordCount())
        return;
    if (row != cur_)
        moveTo(row);
}

void DataSetBase::startRow(bool appendAtEnd) {
    checkBrowseMode();
    if (!active())
        throw DbError(QStringLiteral("'%1' veri kümesi kapalı").arg(name_));
    fire(beforeInsert);
    fire(beforeScroll);
    // insert places the new row at the current one (at 0 on an empty dataset); append places it
    // after the last row read.
    int at = appendAtEnd ? recordCount() : std::max(cur_, 0);
    Row placeholder;
    placeholder.values.resize(fields_.size());
    placeholder.id = nextId_++;
    // The placeholder goes into rows_ at once so views show an empty row, while editBuffer_ holds
    // what is typed.
    rows_.insert(rows_.begin() + at, placeholder);
    editBuffer_ = placeholder;
    oldBuffer_ = placeholder;
    cur_ = at;
    bof_ = eof_ = false;
    state_ = DataSetState::Insert;
    notify([&](DataSetObserver* o) { o->rowsInserted(at, 1); });
    try {
        // Drawing a generator value and onNewRecord may throw. The placeholder is then removed and
        // the dataset is back in browse mode before the error goes on.
        beforeNewRecord();
        fire(onNewRecord);
    } catch (...) {
        rows_.erase(rows_.begin() + at);
        cur_ = std::min(at, recordCount() - 1);
        state_ = DataSetState::Browse;
        notify([&](DataSetObserver* o) { o->rowRemoved(at); });
        throw;
    }
    // Values set by onNewRecord do not count as a change, so checkBrowseMode cancels an untouched
    // new record rather than posting it.
    modified_ = false;
    computeCalcFields(editBuffer_);
    fire(onStateChange);
    notify([&](DataSetObserver* o) { o->stateChanged(state_); o->currentChanged(cur_); });
    fire(afterInsert);
    fire(afterScroll);
}

void DataSetBase::insert() { startRow(false); }
void DataSetBase::append() { startRow(true); }

void DataSetBase::edit() {
    if (editing())
        return;
    if (!active())
        throw DbError(QStringLiteral("'%1' veri kümesi kapalı").arg(name_));
    // Editing an empty dataset starts an insert instead.
    if (rows_.empty()) {
        insert();
        return;
    }
    fire(beforeEdit);
    editBuffer_ = rows_[cur_];
    oldBuffer_ = rows_[cur_];
    modified_ = false;
    setState(DataSetState::Edit);
    fire(afterEdit);
}

void DataSetBase::post() {
    if (!editing())
        return;
    const bool inserting = state_ == DataSetState::Insert;
    // A post that fails leaves the record as the user left it: what the
    // before-post rules wrote into it (a digest of a typed password, a
    // drawn key, a stamp) is written again by the next attempt, not on top
    // of itself.
    const Row typed = editBuffer_;
    const bool typedModified = modified_;
    try {
        // beforePost and beforeWrite may fill fields (a generator drawn on post), so the required
        // check comes after them.
        fire(beforePost);
        beforeWrite(inserting);
        for (Field* f : fields_) {
            // Skipped here: calculated fields, optional fields, and on insert the key that the
            // INSERT draws from its generator, which is still null at this point.
            if (f->calculated_ || !f->required() || (inserting && drawnByInsert(*f)))
                continue;
            const QVariant& v = editBuffer_.values[f->index_];
            if (!v.isValid() || v.isNull())
                throw DbError(QStringLiteral("'%1' alanına bir değer girilmelidir.").arg(f->name_));
        }
        computeCalcFields(editBuffer_);
        if (inserting)
            doInsertRow(editBuffer_);
        else
            doUpdateRow(oldBuffer_, editBuffer_);
    } catch (...) {
        if (editing()) {
            editBuffer_ = typed;
            modified_ = typedModified;
            if (cur_ >= 0)
                notify([&](DataSetObserver* o) { o->rowChanged(cur_); });
        }
        throw;
    }
    // rows_ takes the buffer only after the write succeeded, together with any key the insert
    // returned.
    rows_[cur_] = editBuffer_;
    modified_ = false;
    setState(DataSetState::Browse);
    notify([&](DataSetObserver* o) { o->rowChanged(cur_); });
    fire(afterPost);
}

void DataSetBase::cancel() {
    if (!editing())
        return;
    fire(beforeCancel);
    // Cancelling an insert removes its placeholder. If that leaves no row read and more may
    // follow, one row is fetched so the dataset does not look empty.
    if (state_ == DataSetState::Insert) {
        const int at = cur_;
        rows_.erase(rows_.begin() + at);
        cur_ = std::min(at, recordCount() - 1);
        if (cur_ < 0 && !allFetched_) {
            fetchMore(1);
            cur_ = rows_.empty() ? -1 : 0;
        }
        notify([&](DataSetObserver* o) { o->rowRemoved(at); });
    }
    modified_ = false;
    bof_ = eof_ = rows_.empty();
    setState(DataSetState::Browse);
    if (cur_ >= 0)
        notify([&](DataSetObserver* o) { o->rowChanged(cur_); o->currentChanged(cur_); });
    fire(afterCancel);
}

void DataSetBase::remove() {
    // A row still being inserted is not in the database yet, so deleting it only cancels it.
    if (state_ == DataSetState::Insert) {
        cancel();
        return;
    }
    if (!active() || rows_.empty())
        throw DbError(QStringLiteral("Boş bir veri kümesinde bu işlem yapılamaz"));
    fire(beforeDelete);
    fire(beforeScroll);
    // While editing, the old buffer names the row to delete, so keys changed in the edit do not
    // decide which row goes.
    const Row& target = state_ == DataSetState::Edit ? oldBuffer_ : rows_[cur_];
    doDeleteRow(target);
    const int at = cur_;
    rows_.erase(rows_.begin() + at);
    if (at >= recordCount() && !allFetched_)
        fetchMore(1);
    cur_ = std::min(at, recordCount() - 1);
    bof_ = eof_ = rows_.empty();
    modified_ = false;
    if (state_ != DataSetState::Browse)
        setState(DataSetState::Browse);
    notify([&](DataSetObserver* o) { o->rowRemoved(at); if (cur_ >= 0) o->currentChanged(cur_); });
    fire(afterDelete);
    fire(afterScroll);
}

void DataSetBase::checkBrowseMode() {
    if (!editing())
        return;
    // Leaving edit mode posts when a field was set and cancels otherwise. A post that fails throws
    // and leaves the dataset in edit mode.
    if (modified_)
        post();
    else
        cancel();
}

void DataSetBase::reopenAt(const QVariant& key) {
    // The select is run again from key on, through the window's ">= key" select. rowsBefore_ tells
    // that earlier rows can still be read backwards.
    doClose();
    clearRows();
    allFetched_ = false;
    setOpenAt(key);
    setReadFromEnd(false);
    fromEnd_ = false;
    bindFields();
    rowsBefore_ = key.isValid() && !key.isNull();
    fetchMore(1);
    if (!rows_.empty()) {
        cur_ = 0;
        bof_ = !rowsBefore_;
        // At a key, the first row read is not the first row of the select, so bof stays false.
        eof_ = false;
    } else if (fetchBefore(1) > 0) {
        // nothing from the key on: the last row before it
        cur_ = recordCount() - 1;
        bof_ = eof_ = false;
    }
}

void DataSetBase::reopenAtEnd(int want) {
    doClose();
    clearRows();
    setOpenAt(QVariant());
    setReadFromEnd(true);
    fromEnd_ = true;
    bindFields();
    // nothing comes after the last row
    allFetched_ = true;
    rowsBefore_ = true;
    // Views stay quiet while rows arrive backwards; the callers send one reset afterwards.
    ++disableCount_;
    try {
        // Rows are read backwards until want rows are there or the start is reached; fetchBefore
        // clears rowsBefore_ when a batch comes short.
        while (recordCount() < want && rowsBefore_)
            if (fetchBefore(want - recordCount()) == 0)
                break;
    } catch (...) {
        --disableCount_;
        throw;
    }
    --disableCount_;
    if (!rows_.empty()) {
        cur_ = recordCount() - 1;
        bof_ = false;
        eof_ = true;
    }
}

int DataSetBase::fetchBefore(int n) {
    if (!rowsBefore_ || !active() || suspended_ || n <= 0)
        return 0;
    std::vector<std::vector<QVariant>> got;
    doFetchBefore(n, got);
    // A batch shorter than asked means the start of the select was reached.
    if (static_cast<int>(got.size()) < n)
        rowsBefore_ = false;
    if (got.empty())
        return 0;
    std::vector<Row> front;
    front.reserve(got.size());
    // Batches arrive nearest first (descending). Reversed, they go in front in ascending order:
    // rows 10, 9, 8 read before 11 become 8, 9, 10, 11, and cur_ moves up by 3.
    for (auto it = got.rbegin(); it != got.rend(); ++it) {
        Row r;
        r.values = std::move(*it);
        r.values.resize(fields_.size());
        r.id = nextId_++;
        computeCalcFields(r);
        front.push_back(std::move(r));
    }
    const int k = static_cast<int>(front.size());
    rows_.insert(rows_.begin(), std::make_move_iterator(front.begin()), std::make_move_iterator(front.end()));
    if (cur_ >= 0)
        cur_ += k;
    notify([&](DataSetObserver* o) { o->rowsInserted(0, k); });
    return k;
}

void DataSetBase::reopenKeepingPosition() {
    if (fromEnd_ && cur_ >= 0 && cur_ < recordCount()) {
        // read from the end again: as many rows, on the same row from the end
        const int fromLast = recordCount() - 1 - cur_;
        // Example: 120 rows read with row 117 current gives fromLast 2. The reopen reads 120 rows
        // from the end again and sets current to recordCount() - 3, which is row 117 once more.
        reopenAtEnd(std::max(recordCount(), 1));
        if (!rows_.empty()) {
            cur_ = std::max(0, recordCount() - 1 - fromLast);
            bof_ = eof_ = false;
        }
        return;
    }
    // With a key window, the dataset reopens at the current row's key, so a refresh does not
    // reread every row before it.
    if (Field* w = windowField().isEmpty() ? nullptr : findField(windowField());
        w && cur_ >= 0 && cur_ < recordCount()) {
        // at the current row's key, without the rows before it
        const QVariant key = cell(rows_[cur_], w->index_);
        if (key.isValid() && !key.isNull()) {
            reopenAt(key);
            return;
        }
    }
    // Otherwise the select runs again and rows are fetched up to the old position. If the table
    // shrank, the cursor ends on its new last row.
    const int keep = cur_;
    doClose();
    clearRows();
    allFetched_ = false;
    bindFields();
    while (recordCount() <= keep && !allFetched_)
        if (fetchMore(std::max(1, keep + 1 - recordCount())) == 0)
            break;
    if (!rows_.empty()) {
        cur_ = std::clamp(keep, 0, recordCount() - 1);
        bof_ = eof_ = false;
    }
}

void DataSetBase::refresh() {
    // An edit is posted or cancelled first. beforeRefresh may close the dataset, so the dataset is
    // checked again after it.
    checkBrowseMode();
    if (!active())
        return;
    fire(beforeRefresh);
    if (!active())
        return;
    reopenKeepingPosition();
    notify([](DataSetObserver* o) { o->dataSetReset(); });
    fire(afterRefresh);
}

// The statement is closed to free the cursor while the rows are kept. The current row's key (from
// the given field, else the first field) and its window key are saved so resumeCursor can find the
// row again.
void DataSetBase::suspendCursor(const QString& keyField) {
    if (!active() || suspended_)
        return;
    if (editing())
        throw DbError(QStringLiteral("%1: the cursor cannot be closed while a row is being edited").arg(name_));
    Field* key = keyField.isEmpty() ? (fields_.empty() ? nullptr : fields_.front()) : &fieldByName(keyField);
    resumeKeyField_ = key ? key->name_ : QString();
    resumeKey_ = key && cur_ >= 0 && cur_ < recordCount() ? cell(rows_[cur_], key->index_) : QVariant();
    Field* w = windowField().isEmpty() ? nullptr : findField(windowField());
    resumeWindowKey_ = w && cur_ >= 0 && cur_ < recordCount() ? cell(rows_[cur_], w->index_) : QVariant();
    resumeRow_ = cur_;
    resumeCount_ = recordCount();
    resumeFromEnd_ = fromEnd_;
    doClose();
    suspended_ = true;
}

void DataSetBase::resumeCursor() {
    if (!suspended_)
        return;
    suspended_ = false;
    // Views hear of it once, when the rows are back.
    ++disableCount_;
    try {
        // There are three ways back, in this order: reopen at the saved window key; read from the
        // end again; or rerun the select and fetch at least as many rows as before.
        if (resumeWindowKey_.isValid() && !resumeWindowKey_.isNull()) {
            reopenAt(resumeWindowKey_);
            enableControls();
            notify([this](DataSetObserver* o) { o->currentChanged(cur_); });
            return;
        }
        if (resumeFromEnd_) {
            // read from the end again; the current row found by its key
            // among those rows, else the same row from the end
            reopenAtEnd(std::max(resumeCount_, 1));
            Field* key = resumeKeyField_.isEmpty() ? nullptr : findField(resumeKeyField_);
            int at = -1;
            for (int i = 0; key && resumeKey_.isValid() && !resumeKey_.isNull() && i < recordCount(); ++i)
                if (sameValue(cell(rows_[i], key->index_), resumeKey_)) {
                    at = i;
                    break;
                }
            if (!rows_.empty()) {
                // Example: 100 rows were read from the end with row 95 current. If its key is not
                // among the new rows, the current row becomes recordCount() - 5, the same distance
                // from the end.
                cur_ = at >= 0 ? at : std::max(0, recordCount() - (resumeCount_ - resumeRow_));
                bof_ = eof_ = false;
            }
            enableControls();
            notify([this](DataSetObserver* o) { o->currentChanged(cur_); });
            return;
        }
        clearRows();
        allFetched_ = false;
        bindFields();
        const int want = std::max(resumeCount_, resumeRow_ + 1);
        while (recordCount() < want && !allFetched_)
            if (fetchMore(want - recordCount()) == 0)
                break;
        int at = -1;
        Field* key = resumeKeyField_.isEmpty() ? nullptr : findField(resumeKeyField_);
        if (key && resumeKey_.isValid() && !resumeKey_.isNull()) {
            // The key is searched beyond the rows first read, 500 at a time, up to the end. If it
            // is not found, the old row number is used, clamped to the rows there.
            for (int i = 0;; ++i) {
                if (i >= recordCount() && (allFetched_ || fetchMore(500) == 0))
                    break;
                if (sameValue(cell(rows_[i], key->index_), resumeKey_)) {
                    at = i;
                    break;
                }
            }
        }
        if (!rows_.empty()) {
            cur_ = at >= 0 ? at : std::clamp(resumeRow_, 0, recordCount() - 1);
            bof_ = eof_ = false;
        }
    } catch (...) {
        --disableCount_;
        const std::exception_ptr error = std::current_exception();
        // Rows without a cursor would show a state that is gone: the
        // dataset is closed, and the error that stopped the select is the
        // one reported (a failing close handler does not hide it).
        try {
            close();
        } catch (const std::exception&) {
        }
        std::rethrow_exception(error);
    }
    enableControls();
    notify([this](DataSetObserver* o) { o->currentChanged(cur_); });
}

// Two nulls (or invalid values) are equal and a null never equals a value; all other pairs use
// QVariant equality.
bool DataSetBase::sameValue(const QVariant& a, const QVariant& b) {
    const bool an = !a.isValid() || a.isNull(), bn = !b.isValid() || b.isNull();
    if (an || bn)
        return an == bn;
    return a == b;
}

bool DataSetBase::locate(const QStringList& fieldNames, const QVariantList& values, bool caseInsensitive,
                         bool partialKey) {
    checkBrowseMode();
    // Field and value lists of different lengths find nothing; an unknown field name throws.
    if (!active() || fieldNames.size() != values.size())
        return false;
    std::vector<Field*> fs;
    for (const QString& n : fieldNames)
        fs.push_back(&fieldByName(n));
    std::vector<QVariant> want;
    for (int i = 0; i < values.size(); ++i)
        want.push_back(values[i]);

    auto matches = [&](const Row& r) {
        for (size_t i = 0; i < fs.size(); ++i) {
            const QVariant& have = cell(r, fs[i]->index_);
            const QVariant& w = want[i];
            const bool hn = !have.isValid() || have.isNull(), wn = !w.isValid() || w.isNull();
            if (hn || wn) {
                if (hn != wn) return false;
                continue;
            }
            const FieldType t = fs[i]->type_;
            // Numbers compare as doubles within 1e-9, the wanted value parsed from text with a
            // comma or a point, so "12,5" matches 12.5. Text that does not parse matches nothing.
            if (isNumeric(t)) {
                bool ok = false;
                const double x = w.toString().replace(',', '.').toDouble(&ok);
                if (!ok || std::fabs(have.toDouble() - x) > 1e-9) return false;
            } else if (t == FieldType::String || t == FieldType::Memo) {
                QString h = have.toString(), s = w.toString();
                if (caseInsensitive) { h = foldTurkish(h); s = foldTurkish(s); }
                // With partialKey the match is a prefix, so "AB" finds "ABC".
                if (partialKey ? !h.startsWith(s) : h != s) return false;
            } else if (!sameValue(convert(w, t, 0, fs[i]->name_), have)) {
                return false;
            }
        }
        return true;
    };
    // Fast path for an exact search on the window key: the rows already read are tried first.
    if (fs.size() == 1 && !caseInsensitive && !partialKey && !windowField().isEmpty() &&
        fs[0]->name_ == windowField() && want[0].isValid() && !want[0].isNull()) {
        for (int i = 0; i < recordCount(); ++i)
            if (matches(rows_[i])) {
                if (i != cur_) moveTo(i);
                return true;
            }
        // Not among the rows read: open at it rather than read every row
        // before it. A key that is not there leaves the dataset where it was.
        const QVariant here = cur_ >= 0 && cur_ < recordCount() ? cell(rows_[cur_], fs[0]->index_) : QVariant();
        fire(beforeScroll);
        reopenAt(convert(want[0], fs[0]->type_, 0, fs[0]->name_));
        // The key counts as found only when the first row at or after it equals it.
        const bool found = cur_ == 0 && !rows_.empty() && matches(rows_[0]);
        if (!found)
            reopenAt(here);
        notify([this](DataSetObserver* o) {
            o->dataSetReset();
            o->currentChanged(cur_);
        });
        if (!rows_.empty())
            fire(afterScroll);
        return found;
    }
    // General path: the rows read so far, then more rows 500 at a time to the end, then the rows
    // before those read, each backward batch checked from the nearest row back.
    for (int i = 0;; ++i) {
        if (i >= recordCount()) {
            if (allFetched_ || fetchMore(500) == 0)
                break;
        }
        if (matches(rows_[i])) {
            if (i != cur_) moveTo(i);
            return true;
        }
    }
    // opened at the end or at a key: the rows before those read
    while (rowsBefore_) {
        const int k = fetchBefore(500);
        for (int i = k - 1; i >= 0; --i)
            if (matches(rows_[i])) {
                if (i != cur_) moveTo(i);
                return true;
            }
        if (k == 0)
            break;
    }
    return false;
}

Bookmark DataSetBase::bookmark() const {
    // A bookmark is the row's id, so it still names the row after rows are inserted before it or
    // read backwards.
    return (cur_ >= 0 && cur_ < recordCount()) ? rows_[cur_].id : 0;
}

bool DataSetBase::gotoBookmark(Bookmark b) {
    // Only rows already read are searched, so a row dropped by a refresh is not found.
    for (int i = 0; i < recordCount(); ++i)
        if (rows_[i].id == b) {
            checkBrowseMode();
            if (i != cur_) moveTo(i);
            return true;
        }
    return false;
}

void DataSetBase::resetViews() {
    notify([](DataSetObserver* o) { o->dataSetReset(); });
}

void DataSetBase::disableControls() { ++disableCount_; }

void DataSetBase::enableControls() {
    // Calls nest. Only the enable that brings the count to zero sends one reset to the views.
    if (disableCount_ > 0 && --disableCount_ == 0)
        notify([](DataSetObserver* o) { o->dataSetReset(); });
}

void DataSetBase::addObserver(DataSetObserver* o) {
    // Adding an observer twice keeps a single entry.
    if (std::find(observers_.begin(), observers_.end(), o) == observers_.end())
        observers_.push_back(o);
}

void DataSetBase::removeObserver(DataSetObserver* o) {
    observers_.erase(std::remove(observers_.begin(), observers_.end(), o), observers_.end());
}

void DataSetBase::setState(DataSetState s) {
    if (state_ == s)
        return;
    state_ = s;
    fire(onStateChange);
    notify([&](DataSetObserver* o) { o->stateChanged(s); });
}

void DataSetBase::notify(const std::function<void(DataSetObserver*)>& f) {
    // While controls are disabled, notices are dropped, not queued; the reset sent on enable
    // stands for them.
    if (disableCount_ > 0)
        return;
    for (DataSetObserver* o : std::vector<DataSetObserver*>(observers_))
        f(o);
}

void DataSetBase::computeCalcFields(Row& row) {
    if (!onCalcFields)
        return;
    bool any = false;
    for (Field* f : fields_)
        if (f->calculated_) {
            any = true;
            if (f->index_ < static_cast<int>(row.values.size()))
                row.values[f->index_] = QVariant();
        }
    if (!any)
        return;
    // calcRow_ is saved and restored, also on an exception, so a nested computation leaves the
    // outer target in place.
    Row* saved = calcRow_;
    calcRow_ = &row;
    try {
        onCalcFields(*this);
    } catch (...) {
        calcRow_ = saved;
        throw;
    }
    calcRow_ = saved;
}

QVariant DataSetBase::convert(const QVariant& v, FieldType t, int size, const QString& fieldName) {
    // Null in gives null out for every type; blank text gives null for numbers, dates and times.
    if (!v.isValid() || v.isNull())
        return QVariant();
    const int mt = v.metaType().id();
    auto bad = [&]() -> QVariant {
        throw DbError(QStringLiteral("'%1' değeri '%2' alanı için geçerli değil").arg(v.toString(), fieldName));
    };
    auto text = [&]() { return v.toString().trimmed(); };
    switch (t) {
    case FieldType::String: {
        QString s = v.toString();
        // Text longer than the field size is cut, not refused.
        if (size > 0 && s.size() > size)
            s.truncate(size);
        return s;
    }
    case FieldType::Memo: return v.toString();
    case FieldType::Integer:
    case FieldType::BigInt: {
        if (mt == QMetaType::QString) {
            if (text().isEmpty()) return QVariant();
            bool ok = false;
            const qlonglong x = text().toLongLong(&ok);
            if (!ok) return bad();
            return t == FieldType::Integer ? QVariant(static_cast<int>(x)) : QVariant(x);
        }
        if (mt == QMetaType::Double) {
            // A double becomes the nearest whole number.
            const qlonglong x = std::llround(v.toDouble());
            return t == FieldType::Integer ? QVariant(static_cast<int>(x)) : QVariant(x);
        }
        return t == FieldType::Integer ? QVariant(v.toInt()) : QVariant(v.toLongLong());
    }
    case FieldType::Float: {
        if (mt == QMetaType::QString) {
            if (text().isEmpty()) return QVariant();
            bool ok = false;
            QString s = text();
            s.remove('.');   // thousands separators of the Turkish format
            s.replace(',', '.');
            // Example: "1.234,5" loses its point, takes a decimal point for the comma, and becomes
            // 1234.5.
            const double x = s.toDouble(&ok);
            if (!ok) return bad();
            return x;
        }
        bool ok = false;
        const double x = v.toDouble(&ok);
        if (!ok) return bad();
        return x;
    }
    case FieldType::Date:
        if (mt == QMetaType::QDateTime) return v.toDateTime().date();
        if (mt == QMetaType::QString) {
            if (text().isEmpty()) return QVariant();
            const QDate d = QDate::fromString(text(), QStringLiteral("dd.MM.yyyy"));
            return d.isValid() ? QVariant(d) : bad();
        }
        return v.toDate();
    case FieldType::Time:
        if (mt == QMetaType::QDateTime) return v.toDateTime().time();
        if (mt == QMetaType::QString) {
            if (text().isEmpty()) return QVariant();
            QTime tm = QTime::fromString(text(), QStringLiteral("hh:mm:ss"));
            // A time may be written with or without seconds: "14:30" reads as 14:30:00.
            if (!tm.isValid()) tm = QTime::fromString(text(), QStringLiteral("hh:mm"));
            return tm.isValid() ? QVariant(tm) : bad();
        }
        return v.toTime();
    case FieldType::DateTime:
        if (mt == QMetaType::QDate) return QDateTime(v.toDate(), QTime(0, 0));
        if (mt == QMetaType::QString) {
            if (text().isEmpty()) return QVariant();
            const QDateTime d = QDateTime::fromString(text(), QStringLiteral("dd.MM.yyyy hh:mm:ss"));
            return d.isValid() ? QVariant(d) : bad();
        }
        return v.toDateTime();
    case FieldType::Boolean: return v.toBool();
    // Text given for a blob is stored as its UTF-8 bytes.
    case FieldType::Blob: return mt == QMetaType::QByteArray ? v : QVariant(v.toString().toUtf8());
    default: return v;
    }
}

// ---------------------------------------------------------------- DataSet

DataSet::DataSet(Database& db, Transaction& tr, QString name)
    : DataSetBase(std::move(name)), db_(&db), tr_(&tr) {
    // The transaction keeps a list of its datasets; the destructor takes this one off it.
    tr_->registerDataSet(this);
}

DataSet::~DataSet() { tr_->unregisterDataSet(this); }

void DataSet::setSelectSql(const QString& sql) {
    // The same text keeps the dataset open; a new text closes it.
    if (sql == selectSql_)
        return;
    close();
    cursor_ = nullptr;
    // A dataset that switches between a few look-ups (a vehicle inside by
    // plate, a movement by key) keeps each one prepared; a list that sets
    // its text afresh for every run (its filters and order gathered again)
    // keeps its reverse select too, so its last page costs what its first
    // does.
    keepSpare(spareSelects_, std::move(select_));
    select_ = takeSpare(spareSelects_, sql);
    keepSpare(spareReverses_, std::move(reverse_));
    selectSql_ = sql;
    reverseSql_.clear();
    readFromEnd_ = false;
}

void DataSet::keepSpare(std::vector<std::unique_ptr<Statement>>& Spares, std::unique_ptr<Statement> St) {
    if (!St || !St->prepared())
        return;
    // At most kSpareSelects statements are kept, and the oldest goes first.
    if (Spares.size() >= kSpareSelects)
        Spares.erase(Spares.begin());
    Spares.push_back(std::move(St));
}

std::unique_ptr<Statement> DataSet::takeSpare(std::vector<std::unique_ptr<Statement>>& Spares, const QString& Sql) {
    // A spare matches only by exact text, and a matched statement leaves the spare list.
    for (auto it = Spares.begin(); it != Spares.end(); ++it)
        if ((*it)->sql() == Sql) {
            std::unique_ptr<Statement> st = std::move(*it);
            Spares.erase(it);
            return st;
        }
    return nullptr;
}

QString DataSet::tableName() const {
    // Without a set table name, the first identifier after FROM is used, upper-cased: "select *
    // from items i" gives ITEMS.
    if (!table_.isEmpty())
        return table_;
    static const QRegularExpression re(QStringLiteral("\\bFROM\\s+([A-Za-z_][A-Za-z0-9_$]*)"),
                                       QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(selectSql_);
    return m.hasMatch() ? m.captured(1).toUpper() : QString();
}

void DataSet::setGeneratorField(const QString& field, const QString& generator, GeneratorApply when, int step) {
    genField_ = field.toUpper();
    genName_ = generator.toUpper();
    genWhen_ = when;
    genStep_ = step;
}

void DataSet::setParam(const QString& name, const QVariant& v) { params_[name.toUpper()] = v; }

QVariant DataSet::param(const QString& name) const {
    auto it = params_.find(name.toUpper());
    return it == params_.end() ? QVariant() : it->second;
}

// A new Statement is prepared when the slot is empty, unprepared or holds another text; otherwise
// the prepared one is reused.
Statement& DataSet::preparedIn(std::unique_ptr<Statement>& slot, const QString& sql) {
    if (!slot || !slot->prepared() || slot->sql() != sql) {
        slot = std::make_unique<Statement>(*db_, tr_);
        slot->prepare(sql);
    }
    return *slot;
}

void DataSet::bindParams(Statement& st) {
    // Only parameters the statement names are bound; the others in params_ are ignored.
    st.clearParams();
    for (const auto& [name, value] : params_)
        if (st.hasParam(name))
            st.setParam(name, value);
}

namespace {

// A select the key window can add its condition and order to.
bool plainSelect(const QString& sql) {
    // The window appends WHERE and ORDER BY, so a select qualifies only when it has " from " and
    // none of these words anywhere in its text, quoted strings included.
    static const QRegularExpression clause(
        QStringLiteral("\\b(where|order|group|having|union|rows|first|skip|plan)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return sql.contains(QStringLiteral(" from "), Qt::CaseInsensitive) && !sql.contains(clause);
}

} // namespace

void DataSet::setKeyWindow(const QString& field) { windowField_ = field.toUpper(); }

void DataSet::setReverseSql(const QString& sql) {
    if (sql == reverseSql_)
        return;
    if (readFromEnd_)
        close();
    reverseSql_ = sql;
    reverse_.reset();
}

void DataSet::setReverseMaker(ReverseMaker maker) {
    if (readFromEnd_ && reverseSql_.isEmpty())
        close();
    reverseMaker_ = std::move(maker);
    made_ = false;
    if (reverseSql_.isEmpty())
        reverse_.reset();
}

const QString& DataSet::reverseText() const {
    // A reverse text set explicitly wins. The maker's result is cached for one select text and
    // made again when the select changes.
    if (!reverseSql_.isEmpty() || !reverseMaker_)
        return reverseSql_;
    if (!made_ || madeFor_ != selectSql_) {
        QStringList key;
        const QString table = tableName();
        // Key columns are qualified with the table name unless they already contain a dot.
        for (const QString& k : keyList())
            key << (table.isEmpty() || k.contains(u'.') ? k : table + u'.' + k);
        madeReverse_ = selectSql_.isEmpty() ? QString() : reverseMaker_(selectSql_, key);
        madeFor_ = selectSql_;
        made_ = true;
    }
    return madeReverse_;
}

// A key window and reading from the end exclude each other.
bool DataSet::canReadFromEnd() const { return windowField().isEmpty() && !reverseText().isEmpty(); }

QString DataSet::windowField() const {
    // A key window counts only on a plain select.
    return !windowField_.isEmpty() && plainSelect(selectSql_) ? windowField_ : QString();
}

void DataSet::doOpen() {
    // Prepared once; opening again (a refresh, a close and open) only runs it.
    const QString w = windowField();
    // There are four ways to open: the reverse select when reading from the end; the select as it
    // is; the select ordered by the window key; or from the window key on, with :WINDOWKEY bound
    // to openAt_.
    if (readFromEnd_ && canReadFromEnd()) {
        if (!reverse_ || reverse_->sql() != reverseText())
            if (std::unique_ptr<Statement> st = takeSpare(spareReverses_, reverseText()))
                reverse_ = std::move(st);
        cursor_ = &preparedIn(reverse_, reverseText());
        // beforeOpen_ marks the reverse cursor as still open for doFetchBefore.
        beforeOpen_ = true;
    } else if (w.isEmpty()) {
        cursor_ = &preparedIn(select_, selectSql_);
    } else if (!openAt_.isValid() || openAt_.isNull()) {
        cursor_ = &preparedIn(select_, QStringLiteral("%1 ORDER BY %2").arg(selectSql_, w));
    } else {
        cursor_ = &preparedIn(from_, QStringLiteral("%1 WHERE %2 >= :WINDOWKEY ORDER BY %2").arg(selectSql_, w));
    }
    bindParams(*cursor_);
    if (cursor_ == from_.get())
        cursor_->setParam(QStringLiteral("WINDOWKEY"), openAt_);
    cursor_->execute();
    const QString table = tableName();
    for (int i = 0; i < cursor_->columnCount(); ++i) {
        const ColumnInfo& c = cursor_->column(i);
        // A column is writable only when the dataset is not read-only, the column comes from the
        // table the dataset writes to, its result name is its own field name rather than an alias,
        // and its type is known.
        const bool writable = !readOnly_ && !table.isEmpty() && c.relation.compare(table, Qt::CaseInsensitive) == 0 &&
                              c.field.compare(c.name, Qt::CaseInsensitive) == 0 && c.type != FieldType::Unknown;
        bindColumn(c, writable);
    }
}

namespace {

std::vector<QVariant> rowOf(const Statement& st) {
    std::vector<QVariant> values(static_cast<size_t>(st.columnCount()));
    for (int i = 0; i < st.columnCount(); ++i)
        values[static_cast<size_t>(i)] = st.rawValue(i);
    return values;
}

} // namespace

int DataSet::doFetch(int n) {
    if (!cursor_)
        return 0;
    // The reverse cursor is read only through doFetchBefore, so forward fetches end at once.
    if (readFromEnd_ && cursor_ == reverse_.get()) {
        // read backwards: nothing comes after the last row
        setAllFetched();
        return 0;
    }
    int got = 0;
    while (got < n) {
        // When fewer rows come than asked, the end of the select has been reached.
        if (!cursor_->fetch()) {
            setAllFetched();
            break;
        }
        addFetchedRow(rowOf(*cursor_));
        ++got;
    }
    return got;
}

void DataSet::doFetchBefore(int n, std::vector<std::vector<QVariant>>& out) {
    if (readFromEnd_) {
        if (!reverse_ || cursor_ != reverse_.get() || !beforeOpen_)
            return;
        while (static_cast<int>(out.size()) < n && reverse_->fetch())
            out.push_back(rowOf(*reverse_));
        if (static_cast<int>(out.size()) < n) {
            reverse_->close();
            beforeOpen_ = false;
        }
        return;
    }
    const QString w = windowField();
    if (w.isEmpty() || !openAt_.isValid() || openAt_.isNull())
        return;
    // The backward select (rows before the key, descending) runs on the first call and stays open
    // between calls until a short batch closes it.
    if (!beforeOpen_) {
        Statement& st =
            preparedIn(before_, QStringLiteral("%1 WHERE %2 < :WINDOWKEY ORDER BY %2 DESC").arg(selectSql_, w));
        bindParams(st);
        st.setParam(QStringLiteral("WINDOWKEY"), openAt_);
        st.execute();
        beforeOpen_ = true;
    }
    while (static_cast<int>(out.size()) < n && before_->fetch())
        out.push_back(rowOf(*before_));
    if (static_cast<int>(out.size()) < n) {
        before_->close();
        beforeOpen_ = false;
    }
}

void DataSet::doClose() {
    // Every statement is closed but stays prepared for the next open.
    if (select_)
        select_->close();
    if (from_)
        from_->close();
    if (before_)
        before_->close();
    if (reverse_)
        reverse_->close();
    beforeOpen_ = false;
}

QVariant DataSet::loadBlob(const BlobRef& ref) { return readBlob(*db_, *tr_, ref); }

// Reads one row again with sql. A row the select no longer finds is dropped from the dataset and
// false is returned; a result of another width throws.
bool DataSet::refreshRow(int row, const QString& sql, const std::vector<std::pair<QString, QVariant>>& params) {
    if (!active() || row < 0 || row >= recordCount())
        return false;
    if (editing())
        throw DbError(QStringLiteral("%1: a row cannot be read again while a row is being edited").arg(name()));
    Statement& st = generated(sql);
    bindParams(st);
    for (const auto& [name, value] : params)
        st.setParam(name, value);
    st.execute();
    if (!st.fetch()) {
        st.close();
        dropFetchedRow(row);
        return false;
    }
    if (!cursor_ || st.columnCount() != cursor_->columnCount()) {
        st.close();
        throw DbError(QStringLiteral("%1: the row's select gives %2 columns, the dataset's %3")
                          .arg(name())
                          .arg(st.columnCount())
                          .arg(cursor_ ? cursor_->columnCount() : 0));
    }
    std::vector<QVariant> values = rowOf(st);
    st.close();
    replaceFetchedRow(row, std::move(values));
    return true;
}

Statement& DataSet::generated(const QString& sql) {
    // Statements are cached by text. Past 64 texts the cache is emptied and this one is prepared
    // anew.
    auto& slot = generated_[sql];
    if (!slot || !slot->prepared()) {
        // an update names the columns it changes: a handful of texts per dataset
        if (generated_.size() > 64) {
            generated_.clear();
            return generated(sql);
        }
        slot = std::make_unique<Statement>(*db_, tr_);
        slot->prepare(sql);
    }
    return *slot;
}

// Key fields come from the set list separated by ';'. Otherwise they are the table's primary key,
// read from the system tables once per table name, and failing that, the first field.
QStringList DataSet::keyList() const {
    if (!keyFields_.isEmpty())
        return keyFields_.split(';', Qt::SkipEmptyParts);
    const QString table = tableName();
    if (pkCacheTable_ != table) {
        pkCache_.clear();
        pkCacheTable_ = table;
        Statement q(*db_, tr_);
        q.prepare("SELECT TRIM(S.RDB$FIELD_NAME) FROM RDB$RELATION_CONSTRAINTS C "
                  "JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = C.RDB$INDEX_NAME "
                  "WHERE C.RDB$RELATION_NAME = :T AND C.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' "
                  "ORDER BY S.RDB$FIELD_POSITION");
        q.setParam("T", table);
        q.execute();
        while (q.fetch())
            pkCache_ << q.value(0).toString();
        if (pkCache_.isEmpty() && fieldCount() > 0)
            pkCache_ << const_cast<DataSet*>(this)->field(0).name();
    }
    return pkCache_;
}

namespace {
void requireWritable(bool readOnly, const QString& table, const char* what) {
    if (readOnly || table.isEmpty())
        throw DbError(QString::fromLatin1(what));
}
} // namespace

void DataSet::doInsertRow(Row& row) {
    requireWritable(readOnly_, tableName(), "Cannot insert into dataset");
    QStringList cols, marks;
    std::vector<QVariant> vals;
    int anahtar = -1;   // the key the statement draws
    for (int i = 0; i < fieldCount(); ++i) {
        Field& f = field(i);
        if (!f.writable()) continue;
        cols << f.name();
        const QVariant& v = row.values[i];
        // With GeneratorApply::InInsert, the first writable null field named as the generator
        // field is filled by GEN_ID inside the statement and read back through RETURNING.
        if (genWhen_ == GeneratorApply::InInsert && anahtar < 0 && (!v.isValid() || v.isNull()) &&
            f.name().compare(genField_, Qt::CaseInsensitive) == 0) {
            static const QRegularExpression ident(QStringLiteral("^[A-Z_][A-Z0-9_$]*$"));
            // The generator name is written into the SQL text, so it must be a plain upper-case
            // identifier.
            if (!ident.match(genName_).hasMatch())
                throw DbError(QStringLiteral("Geçersiz sayaç adı: %1").arg(genName_));
            marks << QStringLiteral("GEN_ID(%1, %2)").arg(genName_).arg(genStep_);
            anahtar = i;
            continue;
        }
        marks << QStringLiteral("?");
        vals.push_back(v);
    }
    // Example: writable ID and NAME, ID null, generator G with step 1, table T: INSERT INTO T (ID,
    // NAME) VALUES (GEN_ID(G, 1), ?) RETURNING ID.
    QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(tableName(), cols.join(", "), marks.join(", "));
    if (anahtar >= 0)
        sql += QStringLiteral(" RETURNING ") + field(anahtar).name();
    Statement& st = generated(sql);
    for (size_t i = 0; i < vals.size(); ++i)
        st.setParam(static_cast<int>(i), vals[i]);
    st.execute();
    if (anahtar >= 0) {
        if (!st.fetch())
            throw DbError(QStringLiteral("Kayıt numarası alınamadı (%1)").arg(genName_));
        // The drawn key goes into the row, and post then copies the row into rows_.
        row.values[anahtar] = st.value(0);
        st.close();
    }
}

void DataSet::doUpdateRow(const Row& oldRow, const Row& newRow) {
    requireWritable(readOnly_, tableName(), "Cannot modify a read-only dataset");
    QStringList sets;
    std::vector<QVariant> vals;
    for (int i = 0; i < fieldCount(); ++i) {
        Field& f = field(i);
        // Only changed writable columns go into SET, so a post with no change writes nothing.
        if (!f.writable() || sameValue(oldRow.values[i], newRow.values[i])) continue;
        sets << f.name() + QStringLiteral(" = ?");
        vals.push_back(newRow.values[i]);
    }
    if (sets.isEmpty())
        return;
    QStringList where;
    // Keys are matched by their old values, so a row whose key was edited is still found.
    for (const QString& k : keyList()) {
        Field& f = fieldByName(k);
        where << k + QStringLiteral(" = ?");
        vals.push_back(oldRow.values[f.index()]);
    }
    Statement& st = generated(QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(tableName(), sets.join(", "), where.join(" AND ")));
    for (size_t i = 0; i < vals.size(); ++i)
        st.setParam(static_cast<int>(i), vals[i]);
    st.execute();
    // No row has the old key values any more. The throw leaves the record in edit mode with the
    // user's values.
    if (st.rowsAffected() == 0)
        throw DbError(QStringLiteral("Kayıt bulunamadı: başka bir kullanıcı tarafından silinmiş olabilir."));
}

void DataSet::doDeleteRow(const Row& row) {
    requireWritable(readOnly_, tableName(), "Cannot delete from dataset");
    QStringList where;
    std::vector<QVariant> vals;
    for (const QString& k : keyList()) {
        Field& f = fieldByName(k);
        where << k + QStringLiteral(" = ?");
        vals.push_back(row.values[f.index()]);
    }
    Statement& st = generated(QStringLiteral("DELETE FROM %1 WHERE %2").arg(tableName(), where.join(" AND ")));
    for (size_t i = 0; i < vals.size(); ++i)
        st.setParam(static_cast<int>(i), vals[i]);
    st.execute();
}

// Draws the next value outside any insert, with genStep_ as the increment; any failure is rethrown
// naming the generator.
qint64 DataSet::drawGenerator() {
    static const QRegularExpression ident(QStringLiteral("^[A-Z_][A-Z0-9_$]*$"));
    if (!ident.match(genName_).hasMatch())
        throw DbError(QStringLiteral("Geçersiz sayaç adı: %1").arg(genName_));
    try {
        Statement& st = generated(QStringLiteral("SELECT GEN_ID(%1, %2) FROM RDB$DATABASE").arg(genName_).arg(genStep_));
        st.execute();
        if (!st.fetch())
            throw DbError(QStringLiteral("no value"));
        const qint64 value = st.value(0).toLongLong();
        st.close();
        return value;
    } catch (const DbError& e) {
        throw DbError(QStringLiteral("Kayıt numarası alınamadı (%1): %2").arg(genName_, e.message()), e.gdsCodes(),
                      e.sqlCode(), e.statement());
    }
}

void DataSet::applyGenerator() {
    if (genField_.isEmpty())
        return;
    Field& f = fieldByName(genField_);
    // A key already set is kept; the generator is drawn only when the field is null.
    if (!f.isNull())
        return;
    // The value is passed as a double, and Field::setValue converts it to the field's type (an
    // integer field rounds it).
    f.setValue(static_cast<double>(drawGenerator()));
}

void DataSet::beforeNewRecord() {
    if (genWhen_ == GeneratorApply::OnNewRecord)
        applyGenerator();
}

bool DataSet::drawnByInsert(const Field& f) const {
    return genWhen_ == GeneratorApply::InInsert && f.name().compare(genField_, Qt::CaseInsensitive) == 0;
}

void DataSet::beforeWrite(bool inserting) {
    if (inserting && genWhen_ == GeneratorApply::OnPost)
        applyGenerator();
}

// ---------------------------------------------------------------- MemTable

void MemTable::doOpen() {
    // A memory table has no cursor. Its columns are the data fields defined by addField, each one
    // writable, and nothing is read on open.
    for (Field* f : definedDataFields()) {
        ColumnInfo c;
        c.name = f->name();
        c.type = f->type();
        c.size = f->size();
        c.nullable = !f->required();
        bindColumn(c, true);
    }
    // There is nothing to fetch; rows only come through insert and append.
    setAllFetched();
}

void MemTable::emptyTable() {
    // An edit in progress is dropped, then every row, and views are reset while the fields stay
    // bound.
    if (editing())
        cancel();
    clearRows();
    resetViews();
}

} // namespace db
