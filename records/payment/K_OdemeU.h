#pragma once
// The exit payment screen: completes the exit of a vehicle inside.
#include "platform/db/DataSet.h"

#include <QDialog>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QStringList>

#include <functional>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QTableView;
class QWidget;
class TLcdGosterge;
class TMvStorage;
class TMvWinButton;
class TTarifeOnbellegi;
struct TOdemeGirdisi;
namespace ui {
class DataSetModel;
}
namespace db {
class Database;
class Transaction;
}

// An amount edit in the program's money format (decimal comma, thousands
// points, the configured number of decimals). An amount typed past the
// largest a money box takes (999.999.999) stays as typed and is refused with
// "Bir tutar en fazla 999.999.999 olabilir." when the typing ends.
class TOdemeTutarEdit : public QDoubleSpinBox {
    Q_OBJECT
public:
    explicit TOdemeTutarEdit(QWidget* parent = nullptr);

    double Value() const { return value(); }
    void SetValue(double Deger) { setValue(Deger); }
    // The amount is within what a money box takes, either side of zero.
    bool SinirIcinde() const;
    // What the box can hold at all: far past any amount it takes, so that
    // a larger one is seen and refused rather than cut.
    static constexpr double kTutarKutusuKapasitesi = 1e15;

protected:
    QString textFromValue(double value) const override;
    double valueFromText(const QString& text) const override;
    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;

private:
    bool uyariAcik_ = false;   // its refusal is on screen
};

// A captioned group of radio items of which one is chosen.
class TOdemeSecimGrubu : public QGroupBox {
    Q_OBJECT
public:
    TOdemeSecimGrubu(const QString& Baslik, const QStringList& Ogeler, QWidget* parent = nullptr);

    // -1: none chosen.
    int ItemIndex() const;
    void SetItemIndex(int Indeks);
    int Count() const { return static_cast<int>(dugmeler_.size()); }
    // Caption of an item; empty for an index out of range.
    QString Oge(int Indeks) const;
    QRadioButton* Dugme(int Indeks) const;

signals:
    // The choice changed (by the operator or by code).
    void Degisti(int Indeks);

private:
    QButtonGroup* grup_ = nullptr;
    QList<QRadioButton*> dugmeler_;
};

class TK_OdemeF : public QDialog {
    Q_OBJECT
    // The screen's own movement dataset while another screen holds the
    // data module's (HareketIslemDS).
    std::unique_ptr<db::DataSet> kendiHareketi_;

public:
    explicit TK_OdemeF(QWidget* parent = nullptr);
    ~TK_OdemeF() override;

    // The movement row of this exit (one row of HAREKET, by key), on the
    // data module's main connection and transaction: the data module's
    // HareketIslem_Ds, whose statements stay prepared from one exit to the
    // next, left closed when the screen goes.
    db::DataSet& HareketIslemDS;

    // Key (BLUCRKODU) of the tariff chosen for this exit.
    long double TarifeKodu = 0;

    // Title and fee
    QLabel* LabelBaslik = nullptr;        // "Ödeme"
    TLcdGosterge* LCDUcret = nullptr;     // the fee display, 15 signs
    QLabel* Label3 = nullptr;             // "Plaka"; a double click shows the tariff periods
    QLabel* LabelPlaka = nullptr;
    QLabel* LabelTarih = nullptr;
    QLabel* LabelSure = nullptr;
    QLabel* sLabelFX1 = nullptr;          // "A": a subscriber is current
    QTableView* GridTarifeDT = nullptr;   // hidden: the dated tariff periods of the last fee calculation
    ui::DataSetModel* GridTarifeDTModel = nullptr;

    // Notes
    QPlainTextEdit* MemoACIKLA = nullptr;
    QLabel* LabelTANIM1 = nullptr;
    QLabel* LabelTANIM2 = nullptr;
    QLineEdit* EditTANIM1 = nullptr;
    QLineEdit* EditTANIM2 = nullptr;

    // Tariff
    QGroupBox* PanelUcret = nullptr;      // "Ücret Tarifesi"
    QComboBox* ComboUCRET = nullptr;
    QStringList UcretKodlari;             // tariff keys, parallel to ComboUCRET's items

    // Old debt
    QGroupBox* Panel6 = nullptr;
    TOdemeTutarEdit* RxCalcEskiBorc = nullptr;
    QCheckBox* chkDahilEt = nullptr;      // "Toplama Ekle"
    QCheckBox* chkSifirla = nullptr;      // "Tüm Borçları Sıfırla"

    // Wash, other amount, park fee
    TOdemeSecimGrubu* RadioGroupGiris = nullptr;   // "Araç Yıkama": Yok, İç, Dış, İç ve Dış
    TOdemeTutarEdit* RxCalcEditDiger = nullptr;    // "Diğer"
    QCheckBox* CheckBoxParkUcreti = nullptr;       // "Park Ücretini Toplam Hesaba Dahil Et"

    // Payment
    QCheckBox* CheckBox1 = nullptr;                // "Ödeme Yaptı"
    QLabel* LabelOdenecek = nullptr;               // "Ödenecek Tutar"
    TOdemeTutarEdit* RxCalcEdit1 = nullptr;
    TOdemeSecimGrubu* RadioGroup1 = nullptr;       // "Ödeme Şekli": Nakit, Kredi Kartı

    // Buttons
    QWidget* PanelButonlar = nullptr;
    TMvWinButton* MvWinButton1 = nullptr;   // "Ödemeyi Tamamla Çıkış Yap"
    TMvWinButton* MvWinButton2 = nullptr;   // "Vazgeç" (Esc)
    TMvWinButton* MvWinButton3 = nullptr;   // "Ücretsiz"
    TMvWinButton* MvWinButton4 = nullptr;   // "Değişiklikleri Kaydet"

    // The form's own stored values ("K_OdemeF.Ini" in the settings folder),
    // read only: TOPL_DAHIL.
    std::unique_ptr<TMvStorage> FS_Ayar;
    bool ToplamaDahil() const;

    // The computed total: the park fee on opening (or the movement list's
    // stored total), the final total after a completed exit.
    double HesaplananToplam() const { return hesaplananToplam_; }
    // Duration texts chosen for the label and the customer LED.
    QString EtiketSureMetni() const { return etiketSure_; }
    QString LedSureMetni() const { return ledSure_; }

    // The information-change layout: 152 pixels lower, no old-debt panel,
    // no exit buttons, "Değişiklikleri Kaydet" filling the button bar.
    void BilgiDegistirmeDuzeni(const QString& Baslik);
    bool BilgiDegistirmeDuzeninde() const { return bilgiDegistirme_; }

    // Handlers
    void FormShow();
    void ComboUCRETChange();
    void CheckBox2Click();        // the total calculation
    void MvWinButton1Click();     // complete the exit
    void MvWinButton3Click();     // free exit
    void MvWinButton4Click();     // save the information change
    void MusteriEkrani();
    void FormClose();
    void Label3DblClick();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void FormCreate();
    // The park fee of DataSet's stay (the main window's movement when null)
    // for the tariff TarifeKodu, from the tariffs read on opening.
    double ParkUcreti(db::DataSetBase* DataSet, long double TarifeKodu);
    // The figures of the total calculation as the controls hold them.
    TOdemeGirdisi OdemeGirdisi();
    // Tells the operator and the log that the receipt of a stored exit
    // could not be made; the exit goes on.
    void MakbuzHatasi(const QString& Neden);
    // The source row's key: the movement list's row while that list exists,
    // else the main window's current movement.
    double KaynakAnahtar() const;
    bool YediEminAraci();
    double YikamaFiyati(int Indeks) const;
    // The duration texts for the tariff with key Kod (calendar days only or
    // hours).
    void SureMetinleriniSec(long double Kod);
    void AltDegisti();   // a control that runs the total calculation changed
    void Bitir(int Sonuc);

    double hesaplananToplam_ = 0;
    // The plate's open debt, read once when the screen opens.
    double eskiBorc_ = 0;
    QString sureUzun_, sureSaat_, sureGun_, sureBos_;
    QString etiketSure_, ledSure_;
    bool bilgiDegistirme_ = false;
    bool gosterildi_ = false;
    bool aciliyor_ = false;
    bool hesaplaniyor_ = false;
    bool kapandi_ = false;
    // The exit is in the database: a second press must not write it again.
    bool cikisKaydedildi_ = false;
    // Tariffs read once while the screen is open.
    std::unique_ptr<TTarifeOnbellegi> tarifeler_;
};

// The text shown when the vehicle of a movement has already left.
inline const char* const ZatenCikmisMesaji = "Bu araç zaten çıkış yapmış.";

// Locks the movement row BLHRKKODU in Tr while the vehicle is still inside
// (ARACDURUM 'I') and answers true; false when it has left, or when another
// workstation holds the row while completing the same exit. The lock lasts
// until Tr commits or rolls back, so only one workstation can write the
// exit.
bool HareketIcerideKilitle(db::Database& Db, db::Transaction& Tr, double BLHRKKODU);

// Writes off the plate's unpaid movements: every row that still owes
// (TOPLAMUCRET above ODENEN), a cancelled stay's charge too (the plate's
// balance counts it), gets TOPLAMUCRET := ODENEN (the money taken stays
// what it was, so the cash book does not count a debt written off as
// income; a cancelled stay stays cancelled), and each one's note keeps who
// wrote off how much and when. Afterwards the plate owes nothing. An
// unread plate ("OKUNAMADI", shared by every unread car) is no account:
// nothing is written off.
// Returns the number of rows written off; the caller commits.
int PlakaBorclariniSil(db::Database& Db, db::Transaction& Tr, const QString& Plaka, const QString& Kullanici,
                       const QDateTime& Zaman);

// The payment screen while it exists.
extern TK_OdemeF* K_OdemeF;

// The impound record card (TK_YediEminF) on the impound record with key
// BLYEKODU, shown modally: in its exit (hand-over) mode when Cikis is set,
// otherwise for a change of the record. Set while the card's unit is part
// of the program; unset, no card opens and an impound vehicle's hand-over
// counts as not done (its exit is not saved).
extern std::function<void(double BLYEKODU, bool Cikis)> YediEminKartiGoster;

// Creates the payment screen owned by the main window on the main window's
// current movement (or the movement list's row while that list exists),
// shows it modally and frees it. BilgiDegistir gives it the
// information-change layout, titled Baslik ("Araç Bilgi Değişikliği" when
// empty). Returns the modal result: QDialog::Accepted after a completed or
// free exit or a saved change, QDialog::Rejected after "Vazgeç" or Esc.
int OdemeEkraniGoster(bool BilgiDegistir = false, const QString& Baslik = QString());
