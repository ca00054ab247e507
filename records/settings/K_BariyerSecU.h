#pragma once
// The lane choice "Bariyer Seçimi": which of the two entry barriers to open.
#include <QDialog>

class QPushButton;

class TK_BariyerSecF : public QDialog {
    Q_OBJECT

public:
    explicit TK_BariyerSecF(QWidget* parent = nullptr);

    QPushButton* Button1 = nullptr;   // "1 NOLU BARİYER"
    QPushButton* Button2 = nullptr;   // "2 NOLU BARİYER"

    // 0 before a choice, 1 or 2 after it.
    int SecilenBariyer = 0;

    // Shows the dialog modally; the lane chosen, 0 when it was closed
    // without a choice.
    static int Sec(QWidget* parent);
};
