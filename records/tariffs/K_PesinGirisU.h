#pragma once
// The tariff choice of a prepaid entry: every tariff with a prepaid price,
// once with that price and once as its daily variant with the daily price.
#include <QDialog>

class QTreeWidget;
class QPushButton;
class TKayitPenceresi;

class TK_PesinGirisF : public QDialog {
    Q_OBJECT

public:
    explicit TK_PesinGirisF(TKayitPenceresi* AnaPencere = nullptr, QWidget* Ust = nullptr);

    // The chosen tariff's key and whether its daily variant was chosen;
    // valid when the dialog ended with Accepted.
    int SecilenTarife = 0;
    bool GunlukSecildi = false;

    QTreeWidget* ListView1 = nullptr;
    QPushButton* ButtonTamam = nullptr;
    QPushButton* ButtonVazgec = nullptr;

    // Fills the list from the data module's tariff list.
    void ListeyiDoldur();
    // "Tamam", Enter or a double click.
    void TarifeSec();

protected:
    void keyPressEvent(QKeyEvent* e) override;
};

// The daily price of a prepaid tariff's daily variant: the latest version's
// for a dated tariff (0 without a version), else the master's own.
double PesinGunlukFiyat(double TarifeKodu, int DetayKullan, double AnaGunluk);
