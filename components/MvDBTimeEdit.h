#pragma once
// The data-aware time edit. It is read-only except while its dataset is
// being edited; typing a digit, Backspace, Delete, Ctrl+V, Ctrl+X or
// Shift+Insert puts the dataset into edit state. The field receives the
// time, or NULL for a blank time or a text without a digit, on every change
// and once more when the edit is left (after normalising).
#include "components/FieldDataLink.h"
#include "components/MvTimeEdit.h"

class TMvDBTimeEdit : public TMvTimeEdit {
    Q_OBJECT
    Q_PROPERTY(QString DataField READ DataField WRITE SetDataField)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)

public:
    explicit TMvDBTimeEdit(QWidget* parent = nullptr);
    ~TMvDBTimeEdit() override;

    db::DataSetBase* DataSource() const { return link_.DataSource(); }
    void SetDataSource(db::DataSetBase* Value) { link_.SetDataSource(Value); }
    QString DataField() const { return link_.FieldName(); }
    void SetDataField(const QString& Value) { link_.SetFieldName(Value); }
    db::Field* Field() const { return link_.Field(); }
    bool ReadOnly() const { return link_.ReadOnly(); }
    void SetReadOnly(bool Value);

    // Writes the edit's time to the field (see above). Errors of the field
    // propagate.
    void UpdateRecord();

    TFieldDataLink& DataLink() { return link_; }

    // The classic time value of a field (fraction of a day; a date-time
    // field gives days since 30.12.1899); 1.0 for NULL.
    static double FieldTime(const db::Field& f);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool Leaving() override;

private:
    void DataChange();
    void EditingChange();
    void Changed();
    QVariant ValueForField() const;

    TFieldDataLink link_;
    bool showing_ = false;
};
