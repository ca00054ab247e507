#pragma once
// "Vandrel Upgrade": takes over the database of the previous program
// generation from its data folder in place of the current one. The main
// window lets its databases go before the window opens and logs in again
// after it closed.
#include <QDialog>

class QLineEdit;
class QPushButton;
class QToolButton;
class TMVFormHeader;

class TK_VandrelUpgradeF : public QDialog {
    Q_OBJECT

public:
    explicit TK_VandrelUpgradeF(QWidget* parent = nullptr);

    TMVFormHeader* MVFormHeader1 = nullptr;
    QLineEdit* DirectoryEdit1 = nullptr;   // the previous generation's data folder
    QToolButton* DirectoryEdit1Buton = nullptr;
    QPushButton* Button1 = nullptr;        // "Upgrade"
    QPushButton* Button2 = nullptr;        // "Kapat"

    void Button1Click();
};

extern TK_VandrelUpgradeF* K_VandrelUpgradeF;
