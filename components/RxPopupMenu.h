#pragma once
// TRxPopupMenu: a pop-up menu with a margin along its left edge that its
// owner draws (OnDrawMargin, given the margin's rectangle); the items start
// right of it.
#include <QMenu>

#include <functional>

class TRxPopupMenu : public QMenu {
    Q_OBJECT

public:
    explicit TRxPopupMenu(QWidget* parent = nullptr);

    int LeftMargin() const { return leftMargin_; }
    void SetLeftMargin(int Value);
    // The margin's rectangle in the menu's coordinates.
    QRect MarginRect() const;

    std::function<void(QPainter& Canvas, const QRect& Rect)> OnDrawMargin;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    int leftMargin_ = 0;
};
