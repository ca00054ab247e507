#pragma once
// The movement card "Hareket Kartı": one movement of HAREKET, opened from
// the movement list on its current row, for correcting dates and times,
// amounts, payment kind, state, wash, tariff, plate and note. It writes
// through its own dataset and transaction. Cancelling a subscription
// extension gives the subscriber its previous end date back, in the same
// transaction as the movement.
#include "platform/db/DataSet.h"
#include "platform/db/Transaction.h"

#include <QDate>
#include <QDialog>

class QButtonGroup;
class QComboBox;
class QDateEdit;
class TBiDiDBNavigator;
class TMVFormHeader;
class TMvDBCustomEdit;
class TMvDBTimeEdit;

class TK_HareketF : public QDialog {
    Q_OBJECT

public:
    explicit TK_HareketF(QWidget* parent = nullptr);
    ~TK_HareketF() override;

    db::Transaction Hareket_Tr;
    db::DataSet Hareket_Ds;

    TMVFormHeader* MVFormHeader1 = nullptr;
    QDateEdit* DateEditGIRISTARIHI = nullptr;
    TMvDBTimeEdit* TimeEditGIRISSAATI = nullptr;
    QDateEdit* DateEditCIKISTARIHI = nullptr;
    TMvDBTimeEdit* TimeEditCIKISSAATI = nullptr;
    TMvDBCustomEdit* EditTOPLAMUCRET = nullptr;   // "Genel Toplam"
    TMvDBCustomEdit* EditODENEN = nullptr;        // "Ödeme Toplamı"
    TMvDBCustomEdit* EditEKUCRET = nullptr;       // "Ek Ücret Toplamı"
    QButtonGroup* RadioGroupODEMETURU = nullptr;  // "Ödeme Şekli"
    QButtonGroup* RadioGroupTUTARTURU = nullptr;  // "Tutar Türü"
    QButtonGroup* RadioGroupARACDURUM = nullptr;  // "Araç Durumu Değiştir"
    QButtonGroup* RadioGroupYIKAMA = nullptr;     // "Yıkama Ücreti"
    QComboBox* ComboUCR_TURU = nullptr;           // "Ücret Türü"
    TMvDBCustomEdit* EditPLAKA = nullptr;
    TMvDBCustomEdit* EditACIKLA = nullptr;
    TBiDiDBNavigator* BiDiDBNavigator1 = nullptr;

    // Opens the card on movement Kod (the list's current row).
    void Ac(double Kod);
    void FormShow();
    // False when the user chose to keep the card open.
    bool FormClose();

    // Dataset events
    void Hareket_DsBeforeEdit(db::DataSetBase& DataSet);
    void Hareket_DsBeforePost(db::DataSetBase& DataSet);
    void Hareket_DsAfterPost(db::DataSetBase& DataSet);
    void Hareket_DsAfterScroll(db::DataSetBase& DataSet);

protected:
    void showEvent(QShowEvent* e) override;
    void reject() override;

private:
    void olustur();
    void yikamaTiklandi(int Id);
    void durumTiklandi();
    // A cancelled extension waiting for the post to restore the end date.
    struct TUzatmaIadesi {
        bool Var = false;
        QString Plaka;
        QString Tanim;   // OZEL_TANIM2: old date "=" new date
    } iade_;
    bool yukleniyor_ = false;
    bool gosterildi_ = false;
};

extern TK_HareketF* K_HareketF;
