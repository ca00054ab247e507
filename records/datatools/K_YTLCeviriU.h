#pragma once
// "TL -> YTL Çevrimi": the one-time change of every money amount from the
// old lira to the new one, with the currency names of the car park's
// settings. Converts nothing when any step fails, and never twice.
#include <QDialog>

class QAction;
class QButtonGroup;
class QLabel;
class QProgressBar;
class TMVFormHeader;
class TMvWinButton;

class TK_YTLCeviriF : public QDialog {
    Q_OBJECT

public:
    explicit TK_YTLCeviriF(QWidget* parent = nullptr);

    TMVFormHeader* MVFormHeader1 = nullptr;
    QButtonGroup* RadioORAN = nullptr;        // "Oran", fixed at 1
    QButtonGroup* RadioBASAMAK = nullptr;     // decimals, fixed at 2
    QButtonGroup* RadioYUVARLA = nullptr;     // the rounding of small amounts
    QLabel* LabelYuvarla[3] = {};             // the explanation of each rounding
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* LabelDurum = nullptr;
    TMvWinButton* MvWinButton1 = nullptr;     // "Çevirim İşlemine Başla"
    QAction* Kapat = nullptr;                 // Esc

    void FormShow();
    void RadioYUVARLAClick();
    void MvWinButton1Click();
    void KapatExecute();

protected:
    void showEvent(QShowEvent* e) override;
    void reject() override;

private:
    bool calisiyor_ = false;
    bool gosterildi_ = false;
};

extern TK_YTLCeviriF* K_YTLCeviriF;
