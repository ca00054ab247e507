/*
 * Builds the service-mode login dialog in code: a grid of two labelled fields and a right-aligned
 * Tamam/İptal row. Tamam closes the dialog as accepted and İptal closes it as rejected. The caller
 * runs the dialog and then reads the typed values through KullaniciAdi and Sifre.
 */
#include "kartovel/F_YetkiliGiris.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TF_YetkiliGiris::TF_YetkiliGiris(QWidget* Ust) : QDialog(Ust) {
    setObjectName(QStringLiteral("F_YetkiliGiris"));
    setWindowTitle(QStringLiteral("Mordaven Lectavo - Yetkili Kullanıcı Girişi"));
    auto* l = new QGridLayout(this);
    edtKullaniciAdi = new QLineEdit(this);
    edtKullaniciAdi->setObjectName(QStringLiteral("edtKullaniciAdi"));
    edtSifre = new QLineEdit(this);
    edtSifre->setObjectName(QStringLiteral("edtSifre"));
    edtSifre->setEchoMode(QLineEdit::Password);
    // Code 42 is '*'. The style sheet makes the mask character match the "*" promised in the
    // header, whatever the platform's default mask is.
    edtSifre->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    l->addWidget(new QLabel(QStringLiteral("Kullanıcı Adı"), this), 0, 0);
    l->addWidget(edtKullaniciAdi, 0, 1);
    l->addWidget(new QLabel(QStringLiteral("Şifre"), this), 1, 0);
    l->addWidget(edtSifre, 1, 1);
    auto* d = new QHBoxLayout;
    btnTamam = new QPushButton(QStringLiteral("Tamam"), this);
    btnTamam->setObjectName(QStringLiteral("btnTamam"));
    // As the default button, Tamam is pressed by Enter in either field, so a login can be finished
    // from the keyboard.
    btnTamam->setDefault(true);
    btnIptal = new QPushButton(QStringLiteral("İptal"), this);
    btnIptal->setObjectName(QStringLiteral("btnIptal"));
    d->addStretch(1);
    d->addWidget(btnTamam);
    d->addWidget(btnIptal);
    l->addLayout(d, 2, 0, 1, 2);
    // Column 1 holds the fields; 200 pixels keeps them usable when the labels are short.
    l->setColumnMinimumWidth(1, 200);
    connect(btnTamam, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnIptal, &QPushButton::clicked, this, &QDialog::reject);
}

// Returns the text as typed, without trimming; it is only meaningful once the dialog has closed as
// accepted.
QString TF_YetkiliGiris::KullaniciAdi() const { return edtKullaniciAdi->text(); }

QString TF_YetkiliGiris::Sifre() const { return edtSifre->text(); }
