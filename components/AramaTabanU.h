#pragma once
// The shared search dialog of the A_ forms: a search edit, up to seven
// radio buttons naming the searchable columns, "Filtrele (F2)", a read-only
// grid, "Tamam", "Vazgeç", "..." and a status bar whose second panel shows
// the row count. Which radio button was selected is kept in an ini file
// named after the form in the settings folder.
//
// A member sets its dataset, table, key column, base query, columns and
// order in its constructor (AramaAyarla) and stores its result in
// SonucYaz. The typed text reaches SQL only as a parameter; by default it is
// upper-cased by the Turkish rules and matched anywhere in the column, and a
// member may build its own condition (KosulOlustur).
#include "data/MvStorage.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <optional>
#include <vector>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStatusBar;
class TMVFormHeader;
class TMVRXDBGrid;

namespace db {
class DataSet;
}

class TAramaTabanF : public QDialog {
    Q_OBJECT

public:
    static constexpr int RadyoSayisi = 7;

    explicit TAramaTabanF(QWidget* parent = nullptr);
    ~TAramaTabanF() override;

    TMVFormHeader* MVFormHeader1 = nullptr;
    QLineEdit* EditArama = nullptr;
    std::array<QRadioButton*, RadyoSayisi> RadioButtonlar{};   // RadioButton1 .. RadioButton7
    QButtonGroup* RadioGrubu = nullptr;
    QPushButton* BtnFiltrele = nullptr;
    TMVRXDBGrid* DBGrid1 = nullptr;
    QPushButton* BtnTamam = nullptr;
    QPushButton* BtnVazgec = nullptr;
    QPushButton* BtnVarsayilan = nullptr;   // "..."
    QStatusBar* StatusBar1 = nullptr;
    std::array<QLabel*, 2> StatusBar1Paneller{};

    // The placement store: "Secim" = the selected radio button's index.
    TMvStorage FormStorage1;

    // A searchable column: its radio button's caption and the column
    // (as the query names it).
    struct AramaAlani {
        QString Baslik;
        QString Alan;
    };

    // The member's search: dataset (left open when the dialog closes),
    // table and key column (for the count), base query lines (the first is
    // the SELECT, the rest FROM-side conditions starting with WHERE), the
    // columns (radio buttons in order; the rest are hidden), the default
    // choice and the order column of each choice (empty: the searched one).
    void AramaAyarla(db::DataSet& VeriSeti, const QString& Tablo, const QString& AnahtarAlan,
                     const QStringList& TabanSorgu, const std::vector<AramaAlani>& Alanlar, int VarsayilanSecim);

    // The selected radio button's index.
    int Secim() const;
    // Runs the search with the current text and choice (F2).
    void Filtrele();
    // "Tamam", double click, Enter: the result when the list has rows, and
    // close.
    void Sec();
    // "...": the placement store is switched off and its file deleted.
    void VarsayilanaDon();

    db::DataSet* VeriSeti() const { return veriSeti_; }
    int KayitSayisi() const { return kayitSayisi_; }
    // True until a search ran, and while the search text differs from the
    // text of the last search.
    bool AramaDegisti() const;

protected:
    // Result of the member from the current row; and the empty result.
    virtual void SonucYaz() = 0;
    virtual void SonucTemizle() = 0;
    // Whether Enter in the search edit chooses (the subscriber search) or
    // searches.
    bool EnterSecer = true;
    // Whether "Tamam" on an empty list closes the dialog or leaves it open.
    bool BosListeKapatir = true;

    // The condition a search for Metin in the column Alan adds to the base
    // query, with its one parameter; an empty Sql adds none. By default the
    // trimmed text, upper-cased by the Turkish rules, anywhere in the
    // column; no condition for an empty text.
    struct AramaKosulu {
        QString Sql;
        QString Parametre;
        QVariant Deger;
    };
    virtual AramaKosulu KosulOlustur(const QString& Alan, const QString& Metin) const;
    // Enter in the search edit: chooses or searches, as EnterSecer says.
    virtual void EnterBasildi();
    // The file that keeps the selected radio button: the form's name +
    // ".ini" in the settings folder.
    virtual QString yerlesimDosyasi() const;

    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void done(int r) override;

private:
    db::DataSet* veriSeti_ = nullptr;
    QString tablo_, anahtarAlan_;
    QStringList tabanSorgu_;
    std::vector<AramaAlani> alanlar_;
    int kayitSayisi_ = 0;
    std::optional<QString> sonAranan_;
    bool ilkGosterim_ = true;
};
