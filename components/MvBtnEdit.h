#pragma once
// An edit with an embedded button at its right edge. Line breaks never get
// into its text; Enter is handled by the form's key handling and then
// dropped.
#include "components/MvEditButton.h"

#include <QLineEdit>

#include <functional>

class TMvBtnEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(int ButtonWidht READ ButtonWidht WRITE SetButtonWidht)
    Q_PROPERTY(bool AutoSelect READ AutoSelect WRITE SetAutoSelect)
    Q_PROPERTY(QString About READ About CONSTANT)

public:
    explicit TMvBtnEdit(QWidget* parent = nullptr);
    ~TMvBtnEdit() override;

    // The embedded button ("EditButton").
    TMvEditButton* MvWinButton() const { return button_; }
    // Width of the embedded button [21]; 1 or less hides it.
    int ButtonWidht() const { return buttonWidth_; }
    void SetButtonWidht(int Value);
    bool AutoSelect() const { return autoSelect_; }
    void SetAutoSelect(bool Value) { autoSelect_ = Value; }
    QString About() const { return QStringLiteral("s1.04"); }

    // Fired by a click on the embedded button, with the edit as sender.
    std::function<void(QObject* Sender)> OnBtnClick;

    // The click of the embedded button.
    virtual void BtnClick();
    void Paste();

protected:
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    TMvEditButton* button_ = nullptr;
    int buttonWidth_ = 21;
    bool autoSelect_ = true;
};

namespace mvedit_detail {
// Shared behaviour of the button edits.
bool isEnter(const QKeyEvent* e);
// Selects the whole text on gaining the focus, unless the focus came with
// the mouse.
void autoSelectOnFocus(QLineEdit* edit, bool autoSelect, const QFocusEvent* e);
// The edit's standard context menu with its paste action running `paste`.
void execContextMenu(QLineEdit* edit, QContextMenuEvent* e, const std::function<void()>& paste);
} // namespace mvedit_detail
