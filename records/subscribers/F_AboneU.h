#pragma once
// The subscriber list "Abone Listesi": subscribers with the totals of their
// plate's movements (charged, paid, balance), filtered and sorted in the
// database; a row opens its card.
#include "platform/db/BackgroundRow.h"
#include "data/MvStorage.h"
#include "data/ParaKurallari.h"

#include <QDate>
#include <QDialog>
#include <QString>
#include <QVariant>

#include <array>
#include <memory>
#include <utility>
#include <vector>

namespace db {
class DataSet;
class Statement;
}

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QStatusBar;
class QTabWidget;
class QToolButton;
class TMVFormHeader;
class TMVRXDBGrid;
class TMvFiltreCalcEdit;
class TMvFiltreDateEdit;

// The list's filters as typed; empty texts, null dates and zero balances
// are left out.
struct TAboneListeFiltresi {
    QString KodBas, KodBit;   // digits only
    QString Adi, Soyadi, Isyeri, Plaka, Marka;
    QDate BitisBas, BitisBit;
    double BakiyeBas = 0, BakiyeBit = 0;
    int Siralama = 1;         // 0 key, 1 name, 2 surname, 3 company, 4 plate, 5 brand, 6 end date
    bool Ters = false;
};

// The list's statement, the count over the same conditions, and the
// parameters both take. Text filters are compared in Turkish upper case on
// both sides; the totals of a subscriber without movements are 0; its
// charged and paid totals are read through the movements' plate index only
// for the rows that are fetched, its balance (also for a balance filter)
// from its plate's movements that still owe.
struct TAboneListeSorgusu {
    QString Sql;
    // The same rows in the opposite order.
    QString TersSql;
    QString SayimSql;
    // The same row of one subscriber, :SATIRKODU, when it still meets the
    // filters.
    QString SatirSql;
    // The keys of the movements beyond the money boxes' bounds that the
    // listed totals hold (one select-list item, SinirDisiSatirlariOku).
    QString SinirDisiSql;
    std::vector<std::pair<QString, QVariant>> Parametreler;
};
TAboneListeSorgusu AboneListeSorgusu(const TAboneListeFiltresi& Filtre);
// Runs the list's statement for the filters on Liste (closed first).
TAboneListeSorgusu AboneListesiniAc(db::DataSet& Liste, const TAboneListeFiltresi& Filtre);

// The filters as typed on a form with the list's filter controls
// (EditKOD1 ... CalcEditBAKIYE2, RadioGroupSIRA, CheckBoxTERS), and their
// clearing; the subscriber list and the bulk SMS window share them.
template <class Form>
TAboneListeFiltresi AboneListeFiltresiOku(const Form& F) {
    TAboneListeFiltresi f;
    f.KodBas = F.EditKOD1->text();
    f.KodBit = F.EditKOD2->text();
    f.Adi = F.EditADI->text();
    f.Soyadi = F.EditSOYADI->text();
    f.Isyeri = F.EditISYERI->text();
    f.Plaka = F.EditPLAKA->text();
    f.Marka = F.EditMARKA->text();
    f.BitisBas = F.DateEditTARIH1->Date();
    f.BitisBit = F.DateEditTARIH2->Date();
    f.BakiyeBas = F.CalcEditBAKIYE1->Value();
    f.BakiyeBit = F.CalcEditBAKIYE2->Value();
    f.Siralama = F.RadioGroupSIRA->checkedId() >= 0 ? F.RadioGroupSIRA->checkedId() : 1;
    f.Ters = F.CheckBoxTERS->isChecked();
    return f;
}
template <class Form>
void AboneListeFiltresiTemizle(Form& F) {
    for (auto* e : {F.EditKOD1, F.EditKOD2, F.EditADI, F.EditSOYADI, F.EditISYERI, F.EditPLAKA, F.EditMARKA})
        e->clear();
    F.DateEditTARIH1->Clear();
    F.DateEditTARIH2->Clear();
    F.CalcEditBAKIYE1->SetValue(0);
    F.CalcEditBAKIYE2->SetValue(0);
}

class TF_AboneF : public QDialog {
    Q_OBJECT

public:
    explicit TF_AboneF(QWidget* parent = nullptr);
    ~TF_AboneF() override;

    TMVFormHeader* MVFormHeader1 = nullptr;
    QToolButton* ToolButtonKartAc = nullptr;
    QToolButton* ToolButtonSMS = nullptr;
    QToolButton* ToolButtonTablo = nullptr;
    QToolButton* ToolButtonYazdir = nullptr;
    QWidget* AracCubugu = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabFiltre = nullptr;
    QLineEdit* EditKOD1 = nullptr;
    QLineEdit* EditKOD2 = nullptr;
    QLineEdit* EditADI = nullptr;
    QLineEdit* EditSOYADI = nullptr;
    QLineEdit* EditISYERI = nullptr;
    QLineEdit* EditPLAKA = nullptr;
    QLineEdit* EditMARKA = nullptr;
    TMvFiltreDateEdit* DateEditTARIH1 = nullptr;
    TMvFiltreDateEdit* DateEditTARIH2 = nullptr;
    TMvFiltreCalcEdit* CalcEditBAKIYE1 = nullptr;
    TMvFiltreCalcEdit* CalcEditBAKIYE2 = nullptr;
    QButtonGroup* RadioGroupSIRA = nullptr;
    QCheckBox* CheckBoxTERS = nullptr;   // "Sıralamayı Ters Çevir"
    QToolButton* IQGrapFiltrele = nullptr;
    QToolButton* IQGrapHepsi = nullptr;
    QToolButton* IQGrapTemizle = nullptr;
    TMVRXDBGrid* MVRXDBGrid1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    std::array<QLabel*, 2> StatusBar1Paneller{};

    // Sort choice and reverse flag, kept from one run to the next.
    TMvStorage FormStorage1;

    TAboneListeFiltresi Filtre() const;
    void Temizle();
    void IQGrapTemizleClick() { Temizle(); }
    void IQGrapFiltreleClick();
    void IQGrapHepsiClick();
    void ToolButtonKartAcClick();
    void AbonelikSresiDolanlaraSMSYolla1Click();
    void ListelenenAbonelerezelSMSYolla1Click();
    void FormShow();
    void FormClose();
    // The number of listed rows, also shown in the status bar; counted
    // after the first page shows (on a connection of its own when the list
    // is longer than what it fetched, the window staying in use), or at
    // once when asked for before it came.
    int KayitSayisi();
    // The count runs in the background.
    bool SayimSuruyor() const { return sayimIscisi_.running(); }

protected:
    void done(int r) override;

private:
    void olustur();
    // Opens the list for the filters; what the user is to be told about
    // its totals, empty when nothing.
    QString listeyiAc();
    // The movements beyond the bounds behind the list's totals.
    TSinirDisiSatirlar sinirDisiSatirlar(db::DataSet& Liste);
    std::unique_ptr<db::Statement> sinirDisi_;
    QString sinirDisiSql_;
    int kayitSayisi_ = 0;
    TAboneListeSorgusu sayim_;
    bool sayimBekliyor_ = false;
    void sayimiBaslat();
    void sayimiGoster(int Sayi);
    db::BackgroundRow sayimIscisi_;
};

extern TF_AboneF* F_AboneF;
