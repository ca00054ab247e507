#pragma once
// A data-aware edit with an embedded button at its right edge (the button
// does nothing here; TMvDBBtnEdit binds it). It shows its field's value,
// follows scrolling and state changes, puts the dataset into edit state when
// the user types or pastes, and writes every change straight to the field,
// so the record holds the typed value whenever it is posted. Text that code
// page 1254 cannot hold is refused with a message; a text that is no valid
// value for the field (a number, a date) is refused with a message when the
// edit is left.
#include "components/FieldDataLink.h"
#include "components/MvEditButton.h"

#include <QLineEdit>

#include <functional>

class TMvDBCustomEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QString DataField READ DataField WRITE SetDataField)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(int ButtonWidth READ ButtonWidth WRITE SetButtonWidth)
    Q_PROPERTY(bool AutoSelect READ AutoSelect WRITE SetAutoSelect)

public:
    explicit TMvDBCustomEdit(QWidget* parent = nullptr);
    ~TMvDBCustomEdit() override;

    db::DataSetBase* DataSource() const { return link_.DataSource(); }
    void SetDataSource(db::DataSetBase* Value) { link_.SetDataSource(Value); }
    QString DataField() const { return link_.FieldName(); }
    void SetDataField(const QString& Value) { link_.SetFieldName(Value); }
    db::Field* Field() const { return link_.Field(); }
    // The data link's read-only switch.
    bool ReadOnly() const { return link_.ReadOnly(); }
    void SetReadOnly(bool Value);

    TMvEditButton* MvWinButton() const { return button_; }
    int ButtonWidth() const { return buttonWidth_; }
    void SetButtonWidth(int Value);
    bool AutoSelect() const { return autoSelect_; }
    void SetAutoSelect(bool Value) { autoSelect_ = Value; }

    void Paste();
    // Writes the edit's text to the field when it was changed (the dataset
    // must be editing). False, with a message shown, when the text is no
    // valid value for the field.
    bool UpdateRecord();

    // Fired after the edit was left (and its value written).
    std::function<void(QObject* Sender)> OnExit;

    TFieldDataLink& DataLink() { return link_; }

protected:
    // Whether the embedded button does something: the plain data-aware
    // edit binds nothing to it, so it stays hidden (an empty box the user
    // would click in vain); the button edit shows it.
    void SetButtonWorks(bool Value);
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    void DataChange();
    void EditingChange();
    void Changed(const QString& text);
    bool WouldModify(const QKeyEvent* e) const;
    void ShowFieldText();

    TFieldDataLink link_;
    TMvEditButton* button_ = nullptr;
    int buttonWidth_ = 21;
    bool buttonWorks_ = false;
    bool autoSelect_ = true;
    bool showing_ = false;      // the text is being set from the field
    QString lastGood_;          // the last text code page 1254 can hold
    QVariant entryValue_;       // the field's value when the edit was entered
    bool entered_ = false;
};
