#pragma once
// The subscriber card "Abone Kayıt": one subscriber of Abone_Ds with its
// further vehicles (Arac_Ds), this month's remaining free washes, the
// subscriber search and the subscription extension. The record rules
// (defaults, required fields, rights, keys) are the data module's.
#include <QDialog>

#include <array>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class QTabWidget;
class QToolButton;
class TBiDiDBNavigator;
class TMVFormHeader;
class TMVRXDBGrid;
class TMvDBCustomEdit;

class TK_AboneF : public QDialog {
    Q_OBJECT

public:
    explicit TK_AboneF(QWidget* parent = nullptr);
    ~TK_AboneF() override;

    TMVFormHeader* MVFormHeader1 = nullptr;
    QToolButton* ToolButton1 = nullptr;   // "Abone Bul" (F5)
    QToolButton* ToolButton2 = nullptr;   // "Abonelik Uzat"
    QToolButton* ToolButtonHesap = nullptr;   // "Hesap Hareketi": the subscriber's account movement card
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabAbone = nullptr;
    QWidget* TabAraclar = nullptr;        // "Diğer Araçlar"

    // The subscriber
    TMvDBCustomEdit* DBEditADI = nullptr;
    TMvDBCustomEdit* DBEditSOYADI = nullptr;
    TMvDBCustomEdit* DBEditISYERIADI = nullptr;
    TMvDBCustomEdit* DBEditVERGIDAIRE = nullptr;
    TMvDBCustomEdit* DBEditVARGINO = nullptr;
    TMvDBCustomEdit* DBEditEVTEL = nullptr;
    TMvDBCustomEdit* DBEditISTEL = nullptr;
    TMvDBCustomEdit* DBEditCEPTEL = nullptr;
    QPlainTextEdit* DBMemoADRES = nullptr;
    QPlainTextEdit* DBMemoACIKLAMA = nullptr;
    QComboBox* DBComboUYAR = nullptr;
    TMvDBCustomEdit* DBEditPLAKA = nullptr;
    TMvDBCustomEdit* DBEditMARKA = nullptr;
    TMvDBCustomEdit* DBEditMODEL = nullptr;
    TMvDBCustomEdit* DBEditRENK = nullptr;
    QComboBox* DBComboUCR_TURU = nullptr;
    QCheckBox* DBCheckAKTIF = nullptr;
    QDateEdit* DBDateABONELIKBITIS = nullptr;
    TMvDBCustomEdit* DBEditAboneKartNo = nullptr;
    QButtonGroup* DBRadioPARKGIRISI = nullptr;
    QSpinBox* DBSpinDISYIKAMA = nullptr;
    QSpinBox* DBSpinICYIKAMA = nullptr;
    QSpinBox* DBSpinICDISYIKAMA = nullptr;
    QLabel* LabelIcYikama = nullptr;
    QLabel* LabelDisYikama = nullptr;
    QLabel* LabelIcDisYikama = nullptr;
    TBiDiDBNavigator* BiDiDBNavigator1 = nullptr;

    // The further vehicles
    QLineEdit* EditIsyeri = nullptr;      // the subscriber's company, read-only
    TMVRXDBGrid* DBGridArac = nullptr;
    TMvDBCustomEdit* DBEditSOFOR = nullptr;
    TMvDBCustomEdit* DBEditAracPLAKA = nullptr;
    TMvDBCustomEdit* DBEditAracMARKA = nullptr;
    TMvDBCustomEdit* DBEditAracMODEL = nullptr;
    TMvDBCustomEdit* DBEditAracRENK = nullptr;
    QPlainTextEdit* DBMemoAracACIKLAMA = nullptr;
    QComboBox* DBComboAracUCR_TURU = nullptr;
    TMvDBCustomEdit* DBEditAboneKartNoArac = nullptr;
    TBiDiDBNavigator* BiDiDBNavigator2 = nullptr;

    // The month's washes of the current subscriber.
    void YikamaHaklariGoster();
    void FormShow();
    void ToolButton1Click();
    void ToolButton2Click();
    void ToolButtonHesapClick();
    // False when the user chose to keep the form open.
    bool FormClose();

    // The control that edits a field of the subscriber (for the rules'
    // refusals).
    QWidget* AlanKontrolu(const QString& AlanAdi) const;

    // Esc and the window's close button: asks about pending changes first.
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void olustur();
    void kisayollar();
    void tarifeleriDoldur();
    bool gosterildi_ = false;
    bool kapaniyor_ = false;
};

extern TK_AboneF* K_AboneF;

// "Ocak" .. "Aralık".
extern const std::array<const char*, 12> AyAdlari;
