/*
 * Builds the capacity screen as a three-row grid of title, colon and value labels, centred
 * vertically by stretches, with a picture strip below. The screen publishes itself through the
 * global F_KapasiteF. DegerleriYaz only rewrites the three value labels.
 */
#include "lanes/F_KapasiteU.h"

#include "lanes/EkranPenceresiU.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

// Set by the constructor and cleared by the destructor; null when no screen exists.
TF_KapasiteF* F_KapasiteF = nullptr;

namespace {

QLabel* yazi(QWidget* ust, const QString& ad, const QString& metin, const QColor& renk) {
    return EkranYazisi(ust, ad, metin, 72, renk, QStringLiteral("Tahoma"));
}

} // namespace

TF_KapasiteF::TF_KapasiteF(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint) {
    EkranPenceresiHazirla(this, QStringLiteral("F_KapasiteF"), QSize(1000, 700));

    auto* dikey = new QVBoxLayout(this);
    auto* izgara = new QGridLayout;
    const QColor kirmizi(Qt::red);
    const QColor yesil(0x00, 0xFF, 0x00);  // lime
    const char* basliklar[] = {"Kapasite", "Dolu", "Boş"};
    const char* adlar[] = {"LabelKapasite", "LabelDolu", "LabelBos"};
    // Pointers to the members let the loop store each value label where DegerleriYaz finds it.
    QLabel** degerler[] = {&LabelKapasite, &LabelDolu, &LabelBos};
    for (int i = 0; i < 3; ++i) {
        izgara->addWidget(yazi(this, QStringLiteral("LabelBaslik%1").arg(i + 1), QString::fromUtf8(basliklar[i]), kirmizi),
                          i, 0);
        izgara->addWidget(yazi(this, QStringLiteral("LabelIkiNokta%1").arg(i + 1), QStringLiteral(":"), kirmizi), i, 1);
        *degerler[i] = yazi(this, QString::fromLatin1(adlar[i]), QStringLiteral("0"), yesil);
        izgara->addWidget(*degerler[i], i, 2);
    }
    // Only the value column stretches, so the titles and colons keep their natural width.
    izgara->setColumnStretch(2, 1);
    dikey->addStretch(1);
    dikey->addLayout(izgara);
    dikey->addStretch(1);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setMinimumHeight(80);
    dikey->addWidget(Image1);

    F_KapasiteF = this;
}

TF_KapasiteF::~TF_KapasiteF() {
    // The global is cleared only when it still points here, so destroying an older screen leaves a
    // newer one published.
    if (F_KapasiteF == this)
        F_KapasiteF = nullptr;
}

void TF_KapasiteF::DegerleriYaz(int Kapasite, int Dolu, int Bos) {
    LabelKapasite->setText(QString::number(Kapasite));
    LabelDolu->setText(QString::number(Dolu));
    LabelBos->setText(QString::number(Bos));
}
