#pragma once
// The staff search dialog: the staff members whose name, surname, user name
// or mobile number contains the search text, in a grid over its own query.
// The chosen member's key goes to AramaSecilenKod (0 when none was chosen).
#include "platform/db/DataSet.h"

#include <QDialog>
#include <QString>

#include <memory>

namespace ui {
class DataSetModel;
}
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QTableView;

// The key chosen in the last search dialog; 0 when nothing was chosen.
extern int AramaSecilenKod;

class TA_PersonelAramaF : public QDialog {
    Q_OBJECT
public:
    explicit TA_PersonelAramaF(QWidget* parent = nullptr);
    ~TA_PersonelAramaF() override;

    QLineEdit* EditArama;
    QRadioButton* RadioAdi;
    QRadioButton* RadioSoyadi;
    QRadioButton* RadioKullaniciAdi;
    QRadioButton* RadioCepTel;
    QTableView* DBGrid1;
    QPushButton* ButtonFiltrele;   // "Filtrele", F2
    QPushButton* ButtonTamam;
    QPushButton* ButtonVazgec;
    QPushButton* ButtonVarsayilan; // "..."
    QStatusBar* StatusBar1;
    std::unique_ptr<db::DataSet> Arama_Q;

    void Filtrele();
    // Picks the current row: its key and the dialog closes.
    void Sec();
    // Enter in the search edit.
    void EnterBasildi();
    // The settings file of the chosen radio button.
    static QString AyarDosyasi();

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void done(int r) override;

private:
    int seciliRadyo() const;
    ui::DataSetModel* model_ = nullptr;
    QString sonFiltre_;
    bool filtrelendi_ = false;
    bool ayarKaydet_ = true;
};
