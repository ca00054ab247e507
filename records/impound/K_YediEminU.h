#pragma once
// The impound card "Yedi Emin Kayıt": one impounded vehicle on the data
// module's YediEmin_Ds over four pages (arrival and tow, hand-over,
// registration and driver's licence, attached files). The record rules
// give a new record its defaults and, on every save, its receivable and
// its inside movement. Opened from the menu it starts empty; with
// AcilacakYediEminKodu set it opens that record on its hand-over page, and
// in hand-over mode (YediEminCikisModu) the payment screen's exit time is
// written in and the dates cannot be changed.
#include "platform/db/DataSet.h"

#include <QDialog>
#include <QPixmap>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QToolButton;
class TBiDiDBNavigator;
class TMVFormHeader;
class TMVRXDBGrid;
class TMvDBCustomEdit;
class TMvDBTimeEdit;

class TK_YediEminF : public QDialog {
    Q_OBJECT

public:
    explicit TK_YediEminF(QWidget* parent = nullptr);
    ~TK_YediEminF() override;

    TMVFormHeader* MVFormHeader1 = nullptr;
    QToolButton* ToolButton1 = nullptr;   // "Yazdır" (F4)
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabGiris = nullptr;       // "Araç Giriş Kayıt"
    QWidget* TabCikis = nullptr;       // "Araç Çıkış Kayıt"
    QWidget* TabRuhsat = nullptr;      // "Araç ve Ehliyet Bilgileri"
    QWidget* TabDosyalar = nullptr;    // "Dosyalar-Evraklar"
    QComboBox* ComboVANDRELTARIFESI = nullptr;
    QComboBox* ComboBLCKKODU = nullptr;
    QComboBox* ComboBLEKKODU = nullptr;
    QComboBox* ComboCIKISTALIMATIVERENEKIPBLKODU = nullptr;
    QComboBox* ComboMENNEDENI = nullptr;
    QDateEdit* DateEditARACGELISTARIHI = nullptr;
    TMvDBTimeEdit* TimeEditARACGELISZAMANI = nullptr;
    QDateEdit* DateEditCIKISTARIHI = nullptr;
    TMvDBTimeEdit* TimeEditCIKISZAMANI = nullptr;
    QCheckBox* CheckBoxKAZALI = nullptr;
    QCheckBox* CheckBoxARACLAKAZA = nullptr;
    QCheckBox* CheckBoxOLUMLU = nullptr;
    QGroupBox* GroupBoxKaza = nullptr;
    QGroupBox* GroupBoxAracli = nullptr;
    QGroupBox* GroupBoxOlumlu = nullptr;
    TMVRXDBGrid* GridDosya = nullptr;
    QLabel* ImageResim = nullptr;
    QPushButton* ButtonDosyaAc = nullptr;
    QPushButton* ButtonDosyaDuzenle = nullptr;
    QPushButton* ButtonDosyaEkle = nullptr;
    QPushButton* ButtonDosyaYazdir = nullptr;
    QPushButton* ButtonTamEkran = nullptr;
    QPushButton* ButtonCekiciHrk = nullptr;
    QPushButton* ButtonSonraki = nullptr;   // "Sonraki Kayıt": the next lower key
    QPushButton* ButtonOnceki = nullptr;    // "Önceki Kayıt": the next higher key
    TBiDiDBNavigator* BiDiDBNavigator1 = nullptr;

    // The tow truck's fee per kilometre (0 without a truck).
    long double CekiciKmUcreti = 0;
    // The list the record stepping walks (set by the impound list).
    db::DataSet* ListeDataSet = nullptr;

    void FormShow();
    bool FormClose();
    // The money fields are read-only while the record shown is released.
    void ParaAlanlariniKilitle();
    void CekiciKmUcretiAl();
    void CekmeUcretiHesapla();
    // The accident groups follow their check boxes; with Temizle (the
    // operator's click) an accident unticked on an edited record clears the
    // accident's fields.
    void KazaKutulariDegisti(bool Temizle);
    // Files: the current attachment opened, edited and stored back,
    // printed; new files added; the picture enlarged.
    void DosyaAcClick(bool Duzenle, bool Yazdir);
    void DosyaEkleClick();
    // Stores the files into DOSYA linked to the current record.
    void DosyalariEkle(const QStringList& Dosyalar);
    void TamEkranClick();
    void CekiciHrkClick();
    void ListeleriDoldur();
    // The description editor of removal reasons.
    void MenNedeniDuzenle();

    // Esc and "Kapat": FormClose decides whether the card closes.
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void olustur();
    QWidget* girisSayfasi();
    QWidget* cikisSayfasi();
    QWidget* ruhsatSayfasi();
    QWidget* dosyaSayfasi();
    void resimGoster(bool Goster);
    QWidget* alanKontrolu(const QString& Alan);
    void kartAc(const char* FormAdi);
    bool gosterildi_ = false;
    bool kapaniyor_ = false;
    QPixmap resim_;
    db::DataSet menAciklama_;
};

extern TK_YediEminF* K_YediEminF;
