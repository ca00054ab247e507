#pragma once
// "Uyarı": the plate exit of a subscriber whose subscription has run out.
// The operator opens the card (to extend it), lets the vehicle out as a
// subscriber once it is valid again, lets it out with payment, or closes.
// The form keeps the movement and the plate it was opened for: whatever
// the movement dataset or the plate box show after a message or another
// window, the exit is written to that movement, by its key.
#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

class TAboneUyariF : public QDialog {
    Q_OBJECT

public:
    explicit TAboneUyariF(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QPushButton* Button1 = nullptr;   // "Abone Kartını Aç"
    QPushButton* Button2 = nullptr;   // "Abone Çıkış İşlemi Yap"
    QPushButton* Button3 = nullptr;   // "Normal Çıkış İşlemi Yap"
    QPushButton* Button4 = nullptr;   // "Kapat"

    void Button1Click();
    void Button2Click();
    void Button3Click();

    double HareketKodu() const { return hareketKodu_; }
    const QString& Plaka() const { return plaka_; }

private:
    double hareketKodu_ = 0;
    QString plaka_;
};

extern TAboneUyariF* AboneUyariF;
