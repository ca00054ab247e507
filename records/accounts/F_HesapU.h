#pragma once
// The account movement reports: the debit and credit movements of HESAP of
// one kind of owner, tow trucks ("Çekici Hareket Rapor") or subscribers
// ("Abone Hareket Rapor"), filtered and sorted in the database, with a
// sub-total per transaction type and its balance. The two reports are one
// form configured by the owner kind; the list and its sub-totals share one
// condition and the sums run in the database in exact decimals.
#include "data/MvStorage.h"
#include "platform/db/BackgroundRow.h"
#include "platform/db/DataSet.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QStatusBar;
class QTabWidget;
class QToolButton;
class TMVFormHeader;
class TMVRXDBGrid;

enum class THesapSahibi { Cekici, Abone };

class THesapRaporF : public QDialog {
    Q_OBJECT

public:
    THesapRaporF(THesapSahibi Sahip, QWidget* parent);
    ~THesapRaporF() override;

    const THesapSahibi Sahip;

    // The listed movements, with the owner's columns.
    db::DataSet Hesap_Q;
    // One row per transaction type: ISLEMTURU, BORC, ALACAK and the
    // calculated BAKIYE (absolute), DURUM ("Borc" or "Alacak") and
    // PARABIRIMI.
    db::MemTable Alt_T{QStringLiteral("Alt_T")};

    TMVFormHeader* MVFormHeader1 = nullptr;
    QToolButton* ToolButtonBILGI = nullptr;
    QToolButton* ToolButtonTablo = nullptr;
    QToolButton* ToolButtonYazdir = nullptr;
    QToolButton* ToolButtonKapat = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QToolButton* IQGrapFiltrele = nullptr;
    QToolButton* IQGrapHepsi = nullptr;
    QToolButton* IQGrapTemizle = nullptr;
    QButtonGroup* RadioGroupSIRA = nullptr;
    QCheckBox* CheckBoxTers = nullptr;   // "Sıralamayı Ters Çevir"
    TMVRXDBGrid* MVRXDBGrid1 = nullptr;
    TMVRXDBGrid* MVRXDBGrid2 = nullptr;   // the sub-totals
    QStatusBar* StatusBar1 = nullptr;
    QToolButton* MvWinButton1 = nullptr;   // "?"
    TMvStorage FormStorage1;

    // The statement of the list with the current filters and order, and
    // that of the sub-totals.
    QString ListeSql() const;
    QString AltToplamSql() const;
    void IQGrapFiltreleClick();
    void IQGrapHepsiClick();
    void IQGrapTemizleClick();
    // Opens the movement card of the current row (or the impound card for
    // a movement of an impound record).
    void ToolButtonBILGIClick();
    void MvWinButton1Click();
    // The sub-totals come from a connection of their own after the first
    // page shows; waits for those of the latest filter and puts them in
    // Alt_T (the report prints what the list prints).
    void AltToplamlariBekle();

    // The open report of an owner kind; none when it is closed.
    static THesapRaporF* Acik(THesapSahibi Sahip);

protected:
    void done(int r) override;

private:
    void olustur();
    // The first showing: the window filling the screen, the filters
    // cleared, the saved order, the tow trucks' definitions.
    void FormShow();
    QString kosullar() const;
    void altToplamlariYaz(const std::vector<std::vector<QVariant>>& Satirlar);
    db::BackgroundRow altToplamIscisi_;
};

// The tow trucks' account report.
class TF_HesapF : public THesapRaporF {
    Q_OBJECT
public:
    explicit TF_HesapF(QWidget* parent = nullptr) : THesapRaporF(THesapSahibi::Cekici, parent) {}
};

extern TF_HesapF* F_HesapF;
