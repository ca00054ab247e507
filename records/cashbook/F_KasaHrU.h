#pragma once
// The cash list "Günlük/Genel Kasa Raporu": the cash payments of parking
// movements and the manual income and expense entries of HAREKET, filtered
// by document number, special code, group, key range, staff, entry and
// exit time, transaction day and amount kind, with the income and expense
// totals and the balance. The list and its totals share one condition and
// run in the database.
#include "data/MvStorage.h"
#include "platform/db/BackgroundRow.h"
#include "platform/db/DataSet.h"
#include "records/movements/HareketSorgusu.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QStatusBar;
class QTabWidget;
class QToolButton;
class TMVFormHeader;
class TMVRXDBGrid;
class TMvFiltreDateEdit;
class TMvTimeEdit;

class TF_KasaHrF : public QDialog {
    Q_OBJECT

public:
    explicit TF_KasaHrF(QWidget* parent = nullptr);
    ~TF_KasaHrF() override;

    bool Gunluk = false;

    // The totals row: HESAP_TURU, GELIR, GIDER, BAKIYE and the calculated
    // TUTAR_TURU ("Gelir", "Gider" or empty when they are equal).
    db::MemTable Alt_T{QStringLiteral("Alt_T")};

    TMVFormHeader* MVFormHeader1 = nullptr;
    QWidget* ToolBar1 = nullptr;
    QToolButton* ToolButtonHrkAc = nullptr;
    QToolButton* ToolButtonTablo = nullptr;
    QToolButton* ToolButtonYazdir = nullptr;
    QToolButton* ToolButtonKapat = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabFiltreleme = nullptr;
    QWidget* TabAraliklar = nullptr;
    QWidget* TabSiralama = nullptr;
    QWidget* TabPersonel = nullptr;
    QLineEdit* EditEvrakNo = nullptr;
    QLineEdit* EditOzelKodu = nullptr;
    QLineEdit* EditGrubu = nullptr;
    QLineEdit* EditKod1 = nullptr;   // "Bl.Kodu"
    QLineEdit* EditKod2 = nullptr;   // "ile"
    QButtonGroup* RadioGroupTUTARTURU = nullptr;   // "Gider", "Gelir", "Hepsi"
    TMvFiltreDateEdit* DateEditIslem1 = nullptr;   // "Tarihinde"
    TMvFiltreDateEdit* DateEditIslem2 = nullptr;   // "Tarihine"
    TMvFiltreDateEdit* DateEditGiris1 = nullptr;
    TMvFiltreDateEdit* DateEditGiris2 = nullptr;
    TMvTimeEdit* TimeEditGiris1 = nullptr;
    TMvTimeEdit* TimeEditGiris2 = nullptr;
    TMvFiltreDateEdit* DateEditCikis1 = nullptr;
    TMvFiltreDateEdit* DateEditCikis2 = nullptr;
    TMvTimeEdit* TimeEditCikis1 = nullptr;
    TMvTimeEdit* TimeEditCikis2 = nullptr;
    QButtonGroup* RadioGroupSIRA = nullptr;
    QCheckBox* CheckBoxSira = nullptr;
    QComboBox* ComboGiren = nullptr;
    QComboBox* ComboCikan = nullptr;
    QToolButton* IQGrapFiltrele = nullptr;
    QToolButton* IQGrapHepsi = nullptr;
    QToolButton* IQGrapTemizle = nullptr;
    TMVRXDBGrid* MVRXDBGrid1 = nullptr;
    TMVRXDBGrid* MVRXDBGrid2 = nullptr;   // the totals row
    QStatusBar* StatusBar1 = nullptr;

    TMvStorage FormStorage1;

    TKasaFiltresi Filtre() const;
    const TListeSorgusu& SonSorgu() const { return sorgu_; }
    void FormShow();
    void Temizle();
    void IQGrapFiltreleClick();
    void IQGrapHepsiClick();
    void ToolButtonHrkAcClick();
    // The totals of the list's condition come from a connection of their
    // own after the first page shows; this waits until they are in Alt_T
    // (for a report of the totals row).
    void ToplamlariBekle();

protected:
    void done(int r) override;

private:
    void olustur();
    QString baslik() const;
    void toplamlariYaz(const std::vector<QVariant>& Toplam);
    TListeSorgusu sorgu_;
    db::BackgroundRow toplamIscisi_;
};

extern TF_KasaHrF* F_KasaHrF;
