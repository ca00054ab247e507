#pragma once
// The account movement cards: one HESAP row of a tow truck ("Çekici Hareket
// Kayıt") or of a subscriber ("Abone Hareket Kayıt"), over the data module's
// Hesap_Ds, with the owner shown read-only above the movement. One form
// configured by the owner kind; the data module's rules check and key the
// movement.
#include "records/accounts/F_HesapU.h"

#include <QDialog>
#include <QString>

#include <map>

class QComboBox;
class QDateEdit;
class QPushButton;
class QToolButton;
class TBiDiDBNavigator;
class TMVFormHeader;
class TMvDBCustomEdit;

class THesapKartF : public QDialog {
    Q_OBJECT

public:
    THesapKartF(THesapSahibi Sahip, QWidget* parent);
    ~THesapKartF() override;

    const THesapSahibi Sahip;

    TMVFormHeader* MVFormHeader1 = nullptr;
    TBiDiDBNavigator* BiDiDBNavigator1 = nullptr;
    QPushButton* ButtonBul = nullptr;       // "Çekici Bul" / "Abone Bul"
    QToolButton* ToolButton2 = nullptr;     // "Makbuz" (F4)
    TMvDBCustomEdit* EditBORC = nullptr;
    TMvDBCustomEdit* EditALACAK = nullptr;
    QDateEdit* DateEditISLEMTARIHI = nullptr;
    QDateEdit* DateEditVADETARIHI = nullptr;
    QComboBox* ComboISLEMTURU = nullptr;
    TMvDBCustomEdit* EditEVRAKNO = nullptr;
    TMvDBCustomEdit* EditACIKLAMA = nullptr;

    QWidget* AlanKontrolu(const QString& Alan) const;
    // Opens the movements to show (see the class comment of the source).
    void FormShow();
    // "Çekici Bul" / "Abone Bul": a new movement for the chosen owner.
    void ButtonBulClick();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    void olustur();
    // Reopens Hesap_Ds on the owner's movements.
    void sahibeAc(double Kod);
    void yeniHareket(double Kod);
    void tersleriBagla();
    QString kartAdi() const;
    std::map<QString, QWidget*> alanlar_;
    bool gosterildi_ = false;
};

class TK_HesapUF : public THesapKartF {
    Q_OBJECT
public:
    explicit TK_HesapUF(QWidget* parent = nullptr) : THesapKartF(THesapSahibi::Cekici, parent) {}
};

extern TK_HesapUF* K_HesapUF;

// Creates the owner kind's movement card, shows it modally and frees it.
void HesapKartiGoster(THesapSahibi Sahip);
