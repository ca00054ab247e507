#pragma once
// TF_YetkiliGiris: the service-mode login of the agent, a user name and a
// password masked by "*".
#include <QDialog>

class QLineEdit;
class QPushButton;

class TF_YetkiliGiris : public QDialog {
    Q_OBJECT

public:
    explicit TF_YetkiliGiris(QWidget* Ust = nullptr);

    QString KullaniciAdi() const;
    QString Sifre() const;

    QLineEdit* edtKullaniciAdi = nullptr;
    QLineEdit* edtSifre = nullptr;
    QPushButton* btnTamam = nullptr;
    QPushButton* btnIptal = nullptr;
};
