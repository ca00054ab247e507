#pragma once
// The impound list "Yedi Emin Arama": impound records with their truck, its
// firm, the removing team and the team that ordered the release, filtered
// on four pages, ordered by the "Sıralama" choice; a row opens its card.
#include "platform/db/DataSet.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QStatusBar;
class QTabWidget;
class QToolButton;
class TMVRXDBGrid;
class TMvFiltreComboBox;

class TF_YedEminF : public QDialog {
    Q_OBJECT
public:
    explicit TF_YedEminF(QWidget* parent = nullptr);
    ~TF_YedEminF() override;

    db::DataSet YedEmin_Q;
    QTabWidget* PageControl1 = nullptr;
    TMVRXDBGrid* MVRXDBGrid1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QToolButton* ToolButtonBILGI = nullptr;    // "Kartı Aç"
    QToolButton* ToolButtonTablo = nullptr;
    QToolButton* ToolButtonYazdir = nullptr;
    QToolButton* ToolButtonKapat = nullptr;
    QToolButton* IQGrapFiltrele = nullptr;
    QToolButton* IQGrapHepsi = nullptr;
    QToolButton* IQGrapTemizle = nullptr;
    QToolButton* MvWinButton1 = nullptr;       // "?"
    QButtonGroup* RadioGroupSira = nullptr;    // "Sıralama"
    QCheckBox* CheckBoxTers = nullptr;         // "Sıralamayı Ters Çevir"
    TMvFiltreComboBox* ComboEkip = nullptr;
    TMvFiltreComboBox* ComboCikisEkip = nullptr;
    TMvFiltreComboBox* ComboCekici = nullptr;
    TMvFiltreComboBox* ComboTarife = nullptr;

    // The select text of the list for the current filters and order.
    QString ListeSorgusu();
    // The list's record count, over the same tables and conditions.
    QString SayimSorgusu();
    void IQGrapFiltreleClick();
    void IQGrapHepsiClick();
    void IQGrapTemizleClick();
    void ToolButtonBILGIClick();
    void MvWinButton1Click();

private:
    void FormShow();
    QString ListeKaynagi();
    QString sayimSql_;   // the count of the list as last filtered
};

extern TF_YedEminF* F_YedEminF;
