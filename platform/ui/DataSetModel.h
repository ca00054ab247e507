#pragma once
// A table model over a dataset (DataSet or MemTable) for grids.
//
// Rows are the rows the dataset has fetched; a view asks for more through
// canFetchMore/fetchMore, a packet at a time (the DataSet's packetRecords,
// 50 otherwise), so a large table is never read whole just to be shown.
// The model follows the dataset through DataSetObserver: inserted, removed
// and changed rows, reopening, and a reset when controls are enabled again.
//
// Columns are the dataset's fields, or a chosen list of field names with
// their titles (setColumns). Cell texts are the fields' display texts:
// numbers by the field's display format (text::formatFloat), dates and
// times in the fixed Turkish forms. The edit text uses the edit format.
// Editing a cell (setData) moves the dataset to that row, puts it in edit
// state and sets the field; posting stays with the dataset (leaving the
// row, or the form's post).
//
// The dataset must outlive the model, or be taken away first with
// setDataSet(nullptr).
#include <QAbstractTableModel>
#include <QList>
#include <QPointer>
#include <QString>

#include "platform/db/DataSet.h"

class QAbstractItemView;

namespace ui {

// Display text of a field for a value of it (the value of any row).
QString fieldDisplayText(const db::Field& field, const QVariant& value);
// The current row's display text.
QString fieldDisplayText(const db::Field& field);
// The text an editor starts with: numbers by the edit format.
QString fieldEditText(const db::Field& field, const QVariant& value);
// Numbers are right-aligned, everything else left-aligned.
Qt::Alignment fieldAlignment(const db::Field& field);

class DataSetModel : public QAbstractTableModel, private db::DataSetObserver {
    Q_OBJECT
public:
    struct Column {
        QString fieldName;
        QString title;
    };

    explicit DataSetModel(QObject* parent = nullptr);
    explicit DataSetModel(db::DataSetBase* dataSet, QObject* parent = nullptr);
    ~DataSetModel() override;

    void setDataSet(db::DataSetBase* dataSet);
    db::DataSetBase* dataSet() const { return ds_; }

    // Shows these columns in this order; a field name the dataset does not
    // have gives an empty column. An empty list shows every visible field,
    // titled by its display label (or its name).
    void setColumns(const QList<Column>& columns);
    QList<Column> columns() const;
    // The field shown in a column, or none.
    db::Field* fieldAt(int column) const;

    // The view's current row follows the dataset's current record, and
    // moving the view's current row moves the dataset. A move the dataset
    // refuses (a failed post, a handler that aborts) puts the view back.
    void attachView(QAbstractItemView* view);
    void detachView(QAbstractItemView* view);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

signals:
    // The dataset moved to another record (-1: none).
    void currentRowChanged(int row);
    // The dataset changed state (browse, edit, insert) or was reopened.
    void dataSetStateChanged();

private:
    // DataSetObserver
    void dataSetReset() override;
    void dataSetDestroyed() override;
    void rowsInserted(int first, int count) override;
    void rowRemoved(int row) override;
    void rowChanged(int row) override;
    void currentChanged(int row) override;
    void stateChanged(db::DataSetState) override;

    void resolveColumns();
    void followDataSet();
    void viewMoved(const QModelIndex& current);

    struct Shown {
        Column column;
        db::Field* field = nullptr;
    };
    struct Attached {
        QPointer<QAbstractItemView> view;
        QMetaObject::Connection connection;
    };

    db::DataSetBase* ds_ = nullptr;
    QList<Column> chosen_;
    QList<Shown> shown_;
    int rows_ = 0;
    bool fetchFailed_ = false;
    int syncing_ = 0;   // > 0 while the model follows the dataset
    QList<Attached> views_;
};

} // namespace ui
