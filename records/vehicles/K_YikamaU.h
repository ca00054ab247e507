#pragma once
// The car-wash sale: a closed movement of its own carrying the wash, its
// price from the chosen tariff and, when paid, the payment.
#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TKayitPenceresi;

class TK_YikamaF : public QDialog {
    Q_OBJECT

public:
    // Tur: the wash menu item's kind ("İç Temizlik", "Dış Yıkama",
    // "Her İkisi").
    explicit TK_YikamaF(TKayitPenceresi& AnaPencere, const QString& Tur, QWidget* Ust = nullptr);

    QLineEdit* EditPlaka = nullptr;
    QComboBox* ComboUCRET = nullptr;
    QButtonGroup* RadioYikama = nullptr;      // 0 inside, 1 outside, 2 both
    QLineEdit* EditOdenecek = nullptr;        // "Ödenecek Tutar"
    QCheckBox* CheckOdemeYapti = nullptr;     // "Ödeme Yaptı"
    QLineEdit* EditOdenen = nullptr;          // "Ödenen Tutar"
    QButtonGroup* RadioOdemeSekli = nullptr;  // 0 cash, 1 credit card
    QPushButton* ButtonTamam = nullptr;
    QPushButton* ButtonVazgec = nullptr;

    int YikamaIndeksi() const;
    // The price of the chosen wash in the chosen tariff into both amounts.
    void UcretDoldur();
    // "Tamam" or Enter in the plate box.
    void Kaydet();

private:
    QStringList kodlar_;
};
