#pragma once
// The direct fee window: an entry typed by hand, back-dated by hours and
// minutes or carrying a fixed fee (a request to the vehicle engine, with
// the entry checks of the plate box), or, with HemenCikis, a movement paid
// and closed at once (the prepaid difference fee).
#include <QDialog>

#include <functional>

class QLineEdit;
class QPushButton;
class TKayitPenceresi;

class TK_UcretAlF : public QDialog {
    Q_OBJECT

public:
    explicit TK_UcretAlF(TKayitPenceresi& AnaPencere, QWidget* Ust = nullptr);

    bool HemenCikis = false;

    QLineEdit* Saat = nullptr;
    QLineEdit* Dakika = nullptr;
    QLineEdit* Ucret = nullptr;
    QLineEdit* Plaka = nullptr;
    QLineEdit* Aciklama = nullptr;
    QPushButton* ButtonTamam = nullptr;
    QPushButton* ButtonVazgec = nullptr;

    // The prefilled values of the immediately-paid mode.
    void HemenCikisHazirla(const QString& PlakaMetni, const QString& AciklamaMetni, double Tutar);
    // The normal mode opened for a plate that is already known (the exit
    // panel's "Ücret Al"): the plate is filled in and cannot be changed.
    void PlakaKilitle(const QString& PlakaMetni);
    bool PlakaKilitli() const { return plakaKilitli_; }
    // For the exit panel's fee: whether that exit is still on its panel
    // when "Tamam" is pressed; when it is not, nothing is written.
    std::function<bool()> HalaEkranda;
    // "Tamam".
    void TamamClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    TKayitPenceresi& pencere_;
    bool dolduruluyor_ = false;
    bool plakaKilitli_ = false;
};
