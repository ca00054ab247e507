#pragma once
// The cash card "Kasa Hareketleri": one manual income or expense entry of
// the cash book on the data module's KasaHr_Ds, whose record rules give a
// new entry its defaults and refuse changes to movements of the parking.
// Opened from the cash list it stands on the list's row, from the menu it
// starts a new entry.
#include <QDialog>

class QButtonGroup;
class QDateEdit;
class QLabel;
class TBiDiDBNavigator;
class TMVFormHeader;
class TMvDBCustomEdit;

class QPushButton;

class TK_KasaHrF : public QDialog {
    Q_OBJECT

public:
    explicit TK_KasaHrF(QWidget* parent = nullptr);
    ~TK_KasaHrF() override;

    TMVFormHeader* MVFormHeader1 = nullptr;
    QDateEdit* DateEditCIKISTARIHI = nullptr;     // "İşlem Tarihi"
    TMvDBCustomEdit* EditEVRAKNO = nullptr;       // "Evrak No"
    TMvDBCustomEdit* EditOZEL_TANIM1 = nullptr;   // "Özel Kod"
    QButtonGroup* RadioGroupTUTARTURU = nullptr;  // "Gider" "1", "Gelir" "2"
    TMvDBCustomEdit* EditODENEN = nullptr;        // "Tutarı"
    QLabel* LabelParaSimge = nullptr;
    TMvDBCustomEdit* EditACIKLA = nullptr;        // "Açıklama"
    TMvDBCustomEdit* EditOZEL_TANIM2 = nullptr;   // "Grubu"
    TBiDiDBNavigator* BiDiDBNavigator1 = nullptr;
    QPushButton* ToolButton1 = nullptr;           // the receipt, through the print drop-down

    void FormShow();
    // False when the card stays open (Cancel, or a refused post).
    bool FormClose();

protected:
    void showEvent(QShowEvent* e) override;
    void reject() override;

private:
    void olustur();
    bool gosterildi_ = false;
    bool kapaniyor_ = false;
};

extern TK_KasaHrF* K_KasaHrF;
