#pragma once
// The staff search dialog: the staff members whose name, surname, user name
// or mobile number contains the search text, in a grid over its own query.
// The chosen member's key goes to AramaSecilenKod (0 when none was chosen).
#include "components/AramaTabanU.h"
#include "platform/db/DataSet.h"

#include <QString>

#include <memory>

class QPushButton;
class QRadioButton;

// The key chosen in the last search dialog; 0 when nothing was chosen.
extern int AramaSecilenKod;

class TA_PersonelAramaF : public TAramaTabanF {
    Q_OBJECT
public:
    explicit TA_PersonelAramaF(QWidget* parent = nullptr);
    ~TA_PersonelAramaF() override;

    // The search dialog's own controls under the names of this dialog.
    QRadioButton* RadioAdi = nullptr;
    QRadioButton* RadioSoyadi = nullptr;
    QRadioButton* RadioKullaniciAdi = nullptr;
    QRadioButton* RadioCepTel = nullptr;
    QPushButton* ButtonFiltrele = nullptr;   // "Filtrele", F2
    QPushButton* ButtonTamam = nullptr;
    QPushButton* ButtonVazgec = nullptr;
    QPushButton* ButtonVarsayilan = nullptr; // "..."
    std::unique_ptr<db::DataSet> Arama_Q;

    // Enter: a changed search text is searched first (outside the grid),
    // and the only row left is picked; otherwise the current row is picked.
    void EnterBasildi() override;
    // The settings file of the chosen radio button.
    static QString AyarDosyasi();

protected:
    void SonucYaz() override;
    void SonucTemizle() override;
    // The column upper-cased CONTAINING the text as typed.
    AramaKosulu KosulOlustur(const QString& Alan, const QString& Metin) const override;
    QString yerlesimDosyasi() const override;
    void keyPressEvent(QKeyEvent* e) override;
    void done(int r) override;
};
