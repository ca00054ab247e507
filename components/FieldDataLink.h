#pragma once
// The link between a data-aware control and one field of a dataset: it
// follows the dataset (opening and closing, scrolling, state changes, value
// changes by others), tells the control through its callbacks, puts the
// dataset into edit state for the control and writes the control's value
// to the field.
//
// A dataset that goes away unbinds itself: the control then shows nothing.
#include "platform/db/DataSet.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

class TFieldDataLink : public db::DataSetObserver {
public:
    TFieldDataLink() = default;
    ~TFieldDataLink() override;
    TFieldDataLink(const TFieldDataLink&) = delete;
    TFieldDataLink& operator=(const TFieldDataLink&) = delete;

    db::DataSetBase* DataSource() const { return ds_; }
    void SetDataSource(db::DataSetBase* Value);
    const QString& FieldName() const { return fieldName_; }
    void SetFieldName(const QString& Value);

    // The bound field of the open dataset; none while the dataset is closed
    // or has no such field.
    db::Field* Field() const;
    bool Active() const { return ds_ && ds_->active(); }
    // True while the dataset is in edit or insert state, the field is there
    // and the link is not read-only.
    bool Editing() const;
    // The link's own read-only switch (the control's ReadOnly).
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool Value);
    // Whether the field may be changed through this link.
    bool CanModify() const;
    // Puts the dataset into edit state when the field may be changed;
    // returns Editing(). Errors of the dataset's handlers propagate.
    bool Edit();
    // Set by the control when its value differs from the field's.
    bool Modified() const { return modified_; }
    void SetModified(bool Value) { modified_ = Value; }

    // Writes the value to the field (the dataset must be editing); the
    // control is not told about its own change.
    void SetFieldValue(const QVariant& Value);

    // The field's text for showing (display format) or editing (edit
    // format); empty without a field or for NULL.
    QString DisplayText() const;
    QString EditText() const;
    // The field value for a text typed in the control: NULL for an empty
    // text; nothing when the text is no valid value for the field's type.
    std::optional<QVariant> ValueFromText(const QString& Text) const;
    // Message for a text that ValueFromText refuses.
    QString InvalidTextMessage(const QString& Text) const;

    std::function<void()> OnDataChange;      // the field's value may have changed
    std::function<void()> OnEditingChange;   // Editing() may have changed
    std::function<void()> OnActiveChange;    // opened, closed, rebound

    // DataSetObserver
    void dataSetReset() override;
    void rowsInserted(int first, int count) override;
    void rowRemoved(int row) override;
    void rowChanged(int row) override;
    void currentChanged(int row) override;
    void stateChanged(db::DataSetState state) override;
    void dataSetDestroyed() override;

private:
    void dataChanged();
    void editingMaybeChanged();

    db::DataSetBase* ds_ = nullptr;
    QString fieldName_;
    bool readOnly_ = false;
    bool modified_ = false;
    bool writing_ = false;
    bool lastEditing_ = false;
};
