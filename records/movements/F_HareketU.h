#pragma once
// The entry and exit report "Genel/Günlük Giriş-Çıkış Raporu": the parking
// movements of HAREKET filtered by payment kind, state, plate, tariff,
// staff, wash and entry or exit time, with subtotals, printing, the export
// of the entry photographs and the movement card. Filtering, sorting,
// counting and the subtotals happen in the database; the grid fetches the
// rows it shows.
#include "data/MvStorage.h"
#include "records/movements/HareketSorgusu.h"
#include "records/movements/HareketToplamlari.h"

#include <QDialog>

#include <array>
#include <functional>
#include <optional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QToolButton;
class TMVFormHeader;
class TMVRXDBGrid;
class TMvBtnEdit;
class TMvFiltreDateEdit;
class TMvTimeEdit;

// The photograph file of a listed row: Klasor + plate + " _" + key +
// ".jpg". The plate is made a plain file name first (path separators, "..",
// control characters and characters a file name cannot hold become "_"), so
// the file always lies in the chosen folder.
QString FotoDosyaAdi(const QString& Klasor, const QString& Plaka, double Kod);

class TF_HareketF : public QDialog {
    Q_OBJECT

public:
    explicit TF_HareketF(QWidget* parent = nullptr);
    ~TF_HareketF() override;

    bool Gunluk = false;   // opened as the daily report

    TMVFormHeader* MVFormHeader1 = nullptr;
    QWidget* ToolBar1 = nullptr;
    QToolButton* ToolButtonKartiniAc = nullptr;
    QToolButton* ToolButtonFotoKaydet = nullptr;
    QToolButton* ToolButtonMakbuzYazdir = nullptr;
    QToolButton* ToolButtonTablo = nullptr;
    QToolButton* ToolButtonYazdir = nullptr;
    QToolButton* ToolButtonALT = nullptr;
    QToolButton* ToolButtonKapat = nullptr;

    QTabWidget* PageControl1 = nullptr;
    QWidget* TabFiltre = nullptr;
    QWidget* TabSiralama = nullptr;
    QWidget* TabPersonel = nullptr;
    TMvBtnEdit* EditPlaka = nullptr;
    QButtonGroup* RadioGroupISLEM = nullptr;
    TMvFiltreDateEdit* DateEditGiris1 = nullptr;
    TMvFiltreDateEdit* DateEditGiris2 = nullptr;
    TMvTimeEdit* TimeEditGiris1 = nullptr;
    TMvTimeEdit* TimeEditGiris2 = nullptr;
    TMvFiltreDateEdit* DateEditCikis1 = nullptr;
    TMvFiltreDateEdit* DateEditCikis2 = nullptr;
    TMvTimeEdit* TimeEditCikis1 = nullptr;
    TMvTimeEdit* TimeEditCikis2 = nullptr;
    QComboBox* ComboTarife = nullptr;
    QStringList TarifeKodlari;   // parallel to ComboTarife; "TÜMÜ" last
    QLabel* LabelOzelTanim1 = nullptr;
    QLabel* LabelOzelTanim2 = nullptr;
    QLineEdit* EditOzelTanim1 = nullptr;
    QLineEdit* EditOzelTanim2 = nullptr;
    QButtonGroup* RadioGroupYIKAMA = nullptr;
    QButtonGroup* RadioGroupSIRA = nullptr;
    QCheckBox* CheckBoxSira = nullptr;   // "Sıralamayı Ters Çevir"
    QComboBox* ComboGiren = nullptr;
    QComboBox* ComboCikan = nullptr;
    QToolButton* IQGrapFiltrele = nullptr;
    QToolButton* IQGrapHepsi = nullptr;
    QToolButton* IQGrapTemizle = nullptr;

    TMVRXDBGrid* MVRXDBGrid1 = nullptr;
    QPushButton* ButtonAltToplam = nullptr;   // "Alt Toplam Hesapla"
    QLabel* LabelUcretToplami = nullptr;
    QLabel* LabelTahsilEdilen = nullptr;
    QLabel* LabelTahsilEdilmeyen = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QLabel* LabelKayitSayisi = nullptr;   // " Listelenen Kayıt Sayısı"
    QToolButton* ButtonSayi = nullptr;    // "?" (F6)

    // The sort choice and the reverse box, kept from one run to the next.
    TMvStorage FormStorage1;

    // The statement of the current filters, and of the last filtering.
    THareketFiltresi Filtre() const;
    const TListeSorgusu& SonSorgu() const { return sorgu_; }

    // The folder chosen for the photograph export; empty: cancelled. A
    // folder dialog by default.
    std::function<QString()> KlasorSor;

    void FormShow();
    void Temizle();
    void IQGrapFiltreleClick();
    void IQGrapHepsiClick();
    // The subtotals and the count of the last filtering, computed at once
    // (the print drop-down needs them before it prints).
    void AltToplamHesapla();
    void ButtonSayiClick();
    // "Alt Toplam Hesapla" and "?" (F6): the same figures, computed while
    // the window stays in use; the labels keep "....." (the count stays
    // empty) until they arrive. Filtering again while they are computed
    // computes them for the new filters instead.
    void AltToplamIste();
    void SayiIste();
    // Subtotals or a count asked for are still being computed.
    bool ToplamHesaplaniyor() const { return Toplamlar.Suruyor(); }
    THareketToplamIscisi Toplamlar;
    void ToolButtonKartiniAcClick();
    void ToolButtonFotoKaydetClick();
    void ToolButtonMakbuzYazdirClick();
    void EditPlakaButtonClick();
    // The count shown by "?"; -1 when it failed.
    int KayitSayisi() const { return kayitSayisi_; }

    // Closing keeps the sort choice and closes the list's datasets.
    void done(int r) override;

private:
    void olustur();
    QWidget* filtreSayfasi();
    QString baslik() const;
    void hesaplat();
    void sonucuGoster();
    void toplamlariGoster(const THareketToplami& T);
    TListeSorgusu sorgu_;
    int kayitSayisi_ = 0;
    // The figures of the last filtering, once computed in the background.
    std::optional<THareketToplami> sonuc_;
    bool toplamIstendi_ = false;
    bool sayiIstendi_ = false;
};

extern TF_HareketF* F_HareketF;
