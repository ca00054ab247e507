#pragma once
// The subscription extension "Abonelik Uzatma", opened from the subscriber
// card: moves the subscriber's end date forward by a number of parked days
// (skipping the weekdays the subscriber does not park on), writes the fee
// as a movement and prints the subscriber receipt. The new end date and
// its fee are written in one transaction: a subscription is never extended
// without its fee, and a fee that cannot be written leaves the subscription
// as it was.
#include "platform/db/DataSet.h"
#include "platform/db/Transaction.h"

#include <QDate>
#include <QDialog>
#include <QTime>

class QButtonGroup;
class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QWidget;
class TD_Genel;
class TMVFormHeader;

// Days of "Uzatılacak Gün Sayısı" item i (1-8): 10, 15, 20, 25, 30, 40, 50, 60.
int UzatilacakGunSayisi(int Secim);
QString UzatilacakGunMetni(int Secim);
// "Uzatma işleminde" item (1-4) and its text for the movement.
QString UzatmaIslemMetni(int Secim);
// The new end date: from Bitis, Gun counted days forward; UzatmaIslem 1
// skips Saturdays, 2 Sundays, 3 both, 4 none. The last day is a counted
// day.
QDate YeniBitisTarihi(const QDate& Bitis, int Gun, int UzatmaIslem);

// One extension as the form hands it to be written.
struct TAboneUzatma {
    double AboneKodu = 0;
    QString Plaka;
    QDate EskiBitis, YeniBitis;
    double Tutar = 0;
    double Odenen = 0;          // written only when OdemeYapti
    bool OdemeYapti = true;
    int OdemeSekli = 1;         // 1 cash, 2 credit card
    QString GunMetni, IslemMetni;
    QDate Tarih;                // the day and time of the extension
    QTime Saat;
    QString Kullanici;
};

// Writes the extension in a transaction of its own: the subscriber's new
// end date and the fee movement (its key drawn from HAREKET_GEN), committed
// together. Returns the movement's key. On any failure the transaction is
// rolled back, the subscriber keeps its end date, and the error is thrown.
double AbonelikUzatmaYaz(TD_Genel& Veri, const TAboneUzatma& Uzatma);

class TK_AboneUzatF : public QDialog {
    Q_OBJECT

public:
    explicit TK_AboneUzatF(QWidget* parent = nullptr);
    ~TK_AboneUzatF() override;

    // The written movement, for the receipt ("HAREKET" of the layouts).
    db::Transaction Hareket_Tr;
    db::DataSet Hareket_Ds;

    TMVFormHeader* MVFormHeader1 = nullptr;
    QButtonGroup* DBRadioUzatilacakGun = nullptr;   // ids 1-8
    QButtonGroup* DBRadioUzatmaIslem = nullptr;     // ids 1-4
    QDateEdit* DBDateYeniAboneTarihi = nullptr;
    QLineEdit* CalcTutar = nullptr;
    QLabel* LabelParaSimge = nullptr;
    QCheckBox* DBCheckOdeme = nullptr;              // "Ödeme Yaptı"
    QWidget* PanelOdeme = nullptr;
    QLineEdit* CalcOdenen = nullptr;
    QLineEdit* CalcKalan = nullptr;
    QButtonGroup* DBRadioOdemeSekli = nullptr;      // ids 1-2
    QLabel* LabelAdiSoyadi = nullptr;
    QLabel* LabelCEPTEL = nullptr;
    QLabel* LabelISYERIADI = nullptr;
    QLabel* LabelISTEL = nullptr;
    QLabel* LabelABONELIKBITIS = nullptr;
    QLabel* LabelKARTNO = nullptr;
    QLabel* LabelPARKGIRISI = nullptr;
    QLabel* LabelPLAKA = nullptr;

    // False when the subscriber's tariff is missing: the form does not open.
    bool FormShow();
    void DBRadioUzatilacakGunClick();
    void DBCheckOdemeClick();
    // "Tamam"; true when the extension was written and the form closes.
    bool MvWinButton1Click();
    double Tutar() const;
    double Odenen() const;
    void SetTutar(double v);
    void SetOdenen(double v);

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    void olustur();
    void kalanYaz();
    double aboneKodu_ = 0;
    QString plaka_;
    QDate eskiBitis_;
    bool gosterildi_ = false;
};

extern TK_AboneUzatF* K_AboneUzatF;
