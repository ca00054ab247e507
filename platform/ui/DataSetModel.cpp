/*
 * Presents a db::DataSetBase as a flat Qt table and keeps attached views on the dataset's current
 * record. The model registers as the dataset's observer and keeps its own row count, rows_, which
 * changes only through the observer callbacks and resets. Cells are read by row through fieldValue
 * without moving the record. Columns come from setColumns or, when none are chosen, from the
 * visible fields. The syncing_ counter is raised by Busy while the model resets or moves the views
 * itself; viewMoved then ignores the resulting current-index signals, so only a user's move in a
 * view reaches setRecNo.
 */
#include "platform/ui/DataSetModel.h"

#include "platform/text/FormatFloat.h"
#include "platform/text/Turkish.h"
#include "platform/ui/SilentAbort.h"

#include <QAbstractItemView>
#include <QDateTime>
#include <QItemSelectionModel>
#include <QTableView>

namespace ui {

namespace {

bool isNull(const QVariant& v) { return !v.isValid() || v.isNull(); }

bool isNumber(db::FieldType t) {
    return t == db::FieldType::Integer || t == db::FieldType::BigInt || t == db::FieldType::Float;
}

// An explicit format goes through formatFloat even for integer fields. Without one, Float uses the
// general format, and Integer and BigInt show plain digits of the 64-bit value.
QString numberText(const db::Field& f, const QVariant& v, const QString& format) {
    if (!format.isEmpty())
        return text::formatFloat(format, v.toDouble());
    if (f.type() == db::FieldType::Float)
        return text::floatToStr(v.toDouble());
    return QString::number(v.toLongLong());
}

QString plainText(const db::Field& f, const QVariant& v) {
    switch (f.type()) {
    case db::FieldType::Date: return text::formatDate(v.toDate());
    case db::FieldType::Time: return text::formatTime(v.toTime());
    case db::FieldType::DateTime: {
        // a moment at exactly midnight shows as its date alone
        const QDateTime dt = v.toDateTime();
        return dt.time() == QTime(0, 0) ? text::formatDate(dt.date()) : text::formatDateTime(dt);
    }
    case db::FieldType::Boolean: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case db::FieldType::Blob: return QStringLiteral("(BLOB)");
    default: return v.toString();
    }
}

// Restores a counter when the scope ends.
struct Busy {
    // Because it is a count, a nested guard restores the outer level instead of clearing it.
    explicit Busy(int& n) : n_(n) { ++n_; }
    ~Busy() { --n_; }
    int& n_;
};

} // namespace

// A flag's display format "shown when true;shown when false" ("X;",
// "Kazalı;Kazasız"); without one a flag shows True or False.
static QString flagText(const QVariant& v, const QString& format) {
    // Text before the first ';' is shown for true and the rest for false, so "X;" shows "X" or
    // nothing.
    const qsizetype semi = format.indexOf(u';');
    if (semi < 0)
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return v.toBool() ? format.left(semi) : format.mid(semi + 1);
}

QString fieldDisplayText(const db::Field& field, const QVariant& value) {
    // A null value shows empty, except a null blob, which shows "(blob)" in lower case, unlike the
    // "(BLOB)" of a blob that holds a value.
    if (isNull(value))
        return field.type() == db::FieldType::Blob ? QStringLiteral("(blob)") : QString();
    if (isNumber(field.type()))
        return numberText(field, value, field.props().displayFormat);
    if (field.type() == db::FieldType::Boolean)
        return flagText(value, field.props().displayFormat);
    return plainText(field, value);
}

QString fieldDisplayText(const db::Field& field) { return fieldDisplayText(field, field.value()); }

QString fieldEditText(const db::Field& field, const QVariant& value) {
    if (isNull(value))
        return QString();
    if (isNumber(field.type()))
        return numberText(field, value, field.props().editFormat);
    return plainText(field, value);
}

Qt::Alignment fieldAlignment(const db::Field& field) {
    return (isNumber(field.type()) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
}

// ---------------------------------------------------------------- DataSetModel

DataSetModel::DataSetModel(QObject* parent) : QAbstractTableModel(parent) {}

DataSetModel::DataSetModel(db::DataSetBase* dataSet, QObject* parent) : QAbstractTableModel(parent) {
    setDataSet(dataSet);
}

DataSetModel::~DataSetModel() {
    if (ds_)
        ds_->removeObserver(this);
}

void DataSetModel::dataSetDestroyed() {
    // The dataset's destructor runs: the model goes empty without touching it.
    beginResetModel();
    // removeObserver is not called here. With no dataset, resolveColumns keeps any chosen columns
    // with null fields, or keeps none.
    ds_ = nullptr;
    rows_ = 0;
    resolveColumns();
    endResetModel();
}

void DataSetModel::setDataSet(db::DataSetBase* dataSet) {
    if (dataSet == ds_)
        return;
    {
        // While the reset runs, views may report current-index changes; the raised counter keeps
        // viewMoved from moving the new dataset in response. The guard ends before followDataSet,
        // which raises its own.
        Busy busy(syncing_);
        beginResetModel();
        if (ds_)
            ds_->removeObserver(this);
        ds_ = dataSet;
        if (ds_)
            ds_->addObserver(this);
        // Counts only the rows an open dataset has already loaded; a closed or absent dataset
        // gives none.
        rows_ = ds_ && ds_->active() ? ds_->recordCount() : 0;
        fetchFailed_ = false;
        resolveColumns();
        endResetModel();
    }
    followDataSet();
}

void DataSetModel::setColumns(const QList<Column>& columns) {
    {
        Busy busy(syncing_);
        beginResetModel();
        chosen_ = columns;
        resolveColumns();
        endResetModel();
    }
    followDataSet();
}

QList<DataSetModel::Column> DataSetModel::columns() const {
    QList<Column> out;
    for (const Shown& s : shown_)
        out << s.column;
    return out;
}

db::Field* DataSetModel::fieldAt(int column) const {
    return column >= 0 && column < shown_.size() ? shown_[column].field : nullptr;
}

void DataSetModel::resolveColumns() {
    shown_.clear();
    const bool open = ds_ && ds_->active();
    if (!chosen_.isEmpty()) {
        // Chosen columns stay even when their field is missing or the dataset is closed. Their
        // field is then null and their cells empty, so the column layout does not change as the
        // dataset opens and closes.
        for (const Column& c : chosen_)
            shown_.push_back({c, open ? ds_->findField(c.fieldName) : nullptr});
        return;
    }
    if (!open)
        return;
    for (int i = 0; i < ds_->fieldCount(); ++i) {
        db::Field& f = ds_->field(i);
        if (!f.props().visible)
            continue;
        const QString title = f.props().displayLabel.isEmpty() ? f.name() : f.props().displayLabel;
        shown_.push_back({{f.name(), title}, &f});
    }
}

// ---------------------------------------------------------------- views

void DataSetModel::attachView(QAbstractItemView* view) {
    if (!view || !view->selectionModel())
        return;
    // Detaching first keeps one connection per view and drops entries whose view pointer reads
    // null.
    detachView(view);
    Attached a;
    a.view = view;
    a.connection = connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this,
                           [this, v = QPointer<QAbstractItemView>(view)](const QModelIndex&) {
                               // The view's own current index, not the one the
                               // signal carries: a view that reads the rows
                               // before its first as it scrolls to the top
                               // inserts them while the move is announced, and
                               // the index sent then points at a row that has
                               // moved down since.
                               if (v)
                                   viewMoved(v->currentIndex());
                           });
    views_.push_back(a);
    // Puts the new view on the dataset's current record at once.
    followDataSet();
}

void DataSetModel::detachView(QAbstractItemView* view) {
    for (qsizetype i = views_.size() - 1; i >= 0; --i) {
        if (views_[i].view == view || !views_[i].view) {
            disconnect(views_[i].connection);
            views_.removeAt(i);
        }
    }
}

void DataSetModel::followDataSet() {
    if (!ds_ || !ds_->active())
        return;
    const int row = ds_->recNo();
    // A record beyond rows_ is not yet in the model, so the views are left where they are.
    if (row < 0 || row >= rows_)
        return;
    Busy busy(syncing_);
    for (const Attached& a : views_) {
        QAbstractItemView* view = a.view;
        if (!view || view->model() != this)
            continue;
        const QModelIndex cur = view->currentIndex();
        int col = cur.isValid() ? cur.column() : -1;
        // Without a current column, a table view uses its first column that is not hidden; other
        // views use column 0.
        if (col < 0) {
            const auto* table = qobject_cast<const QTableView*>(view);
            for (int c = 0; c < columnCount(); ++c)
                if (!table || !table->isColumnHidden(c)) {
                    col = c;
                    break;
                }
        }
        if (col < 0)
            continue;
        if (cur.row() != row || cur.column() != col)
            view->setCurrentIndex(index(row, col));
        // Scrolls even when the index is unchanged, so the record stays in sight.
        view->scrollTo(index(row, col));
    }
}

void DataSetModel::viewMoved(const QModelIndex& current) {
    // Moves the model causes itself, while syncing_ is raised, are not sent back to the dataset.
    if (syncing_ || !ds_ || !ds_->active() || !current.isValid())
        return;
    const int row = current.row();
    if (row == ds_->recNo())
        return;
    runGuarded([&] { ds_->setRecNo(row); });
    // When the dataset did not end on the chosen row, for example because setRecNo failed inside
    // runGuarded, the views are moved back to the record it is on.
    if (ds_->recNo() != row)
        followDataSet();
}

// ---------------------------------------------------------------- model

int DataSetModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int DataSetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}

QVariant DataSetModel::data(const QModelIndex& index, int role) const {
    // Only rows the model has counted are read, and a column whose field was not found shows
    // nothing.
    if (!index.isValid() || !ds_ || index.row() >= rows_ || index.column() >= shown_.size())
        return {};
    const db::Field* f = shown_[index.column()].field;
    if (!f)
        return {};
    switch (role) {
    case Qt::DisplayRole: return fieldDisplayText(*f, ds_->fieldValue(index.row(), f->index()));
    case Qt::EditRole: return fieldEditText(*f, ds_->fieldValue(index.row(), f->index()));
    case Qt::TextAlignmentRole: return QVariant::fromValue(fieldAlignment(*f));
    default: return {};
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        if (section >= 0 && section < shown_.size())
            return shown_[section].column.title;
        return {};
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags fl = QAbstractTableModel::flags(index);
    const db::Field* f = index.isValid() ? fieldAt(index.column()) : nullptr;
    // A cell is editable only while the dataset is open, and only for a writable field that is not
    // calculated.
    if (f && ds_->active() && f->writable() && !f->calculated())
        fl |= Qt::ItemIsEditable;
    return fl;
}

bool DataSetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid() || !ds_ || !ds_->active() || index.row() >= rows_)
        return false;
    db::Field* f = fieldAt(index.column());
    if (!f || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const int row = index.row();
    // An editor closed without a change leaves the record alone.
    if (value.toString() == fieldEditText(*f, ds_->fieldValue(row, f->index())))
        return true;
    bool done = false;
    runGuarded([&] {
        // The record is moved first and checked again, since setRecNo may leave it elsewhere. Only
        // then is the dataset put into edit state and the value written. done stays false when the
        // move fails or the guarded call aborts.
        if (ds_->recNo() != row)
            ds_->setRecNo(row);
        if (ds_->recNo() != row)
            return;
        ds_->edit();
        f->setValue(value);
        done = true;
    });
    return done;
}

bool DataSetModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && ds_ && ds_->active() && !ds_->allFetched() && !fetchFailed_;
}

void DataSetModel::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent))
        return;
    int n = 50;
    // The batch size is the dataset's packetRecords when it is a db::DataSet with a positive
    // value, otherwise 50.
    if (const auto* d = dynamic_cast<const db::DataSet*>(ds_); d && d->packetRecords > 0)
        n = d->packetRecords;
    // A failing fetch is reported once; the view does not ask again until
    // the dataset is reopened.
    if (!runGuarded([&] { ds_->fetchMore(n); }))
        fetchFailed_ = true;
}

// ---------------------------------------------------------------- observer

void DataSetModel::dataSetReset() {
    {
        Busy busy(syncing_);
        beginResetModel();
        // The row count is read anew and any failed fetch is forgotten, so fetchMore may try again
        // after the dataset reopens.
        rows_ = ds_ && ds_->active() ? ds_->recordCount() : 0;
        fetchFailed_ = false;
        resolveColumns();
        endResetModel();
    }
    followDataSet();
    emit dataSetStateChanged();
}

void DataSetModel::rowsInserted(int first, int count) {
    if (count <= 0)
        return;
    // first may equal rows_, which is an append. A position outside that range cannot be inserted
    // into the model's rows and leads to a full reset instead.
    if (first < 0 || first > rows_) {
        dataSetReset();
        return;
    }
    Busy busy(syncing_);
    beginInsertRows(QModelIndex(), first, first + count - 1);
    rows_ += count;
    endInsertRows();
}

void DataSetModel::rowRemoved(int row) {
    // A row the model does not hold leads to a full reset.
    if (row < 0 || row >= rows_) {
        dataSetReset();
        return;
    }
    Busy busy(syncing_);
    beginRemoveRows(QModelIndex(), row, row);
    --rows_;
    endRemoveRows();
}

void DataSetModel::rowChanged(int row) {
    if (row < 0 || row >= rows_ || shown_.isEmpty())
        return;
    // Repaints every shown column of the row.
    emit dataChanged(index(row, 0), index(row, static_cast<int>(shown_.size()) - 1));
}

void DataSetModel::currentChanged(int row) {
    // The views follow first; then listeners learn the new row.
    followDataSet();
    emit currentRowChanged(row);
}

void DataSetModel::stateChanged(db::DataSetState) {
    // A state change can alter how the current row is shown, so that row is repainted.
    if (ds_)
        rowChanged(ds_->recNo());
    emit dataSetStateChanged();
}

} // namespace ui
