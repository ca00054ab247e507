/*
 * Shows a frameless black window, centred on the primary screen, with three rows of large text: a
 * red caption and colon, then a lime number, with an image label below them. The constructor
 * registers the window in the global F_KapasiteF. The destructor clears the global only while it
 * still points to this window, and WA_DeleteOnClose runs that destructor when the window closes.
 * DegerleriYaz writes the three numbers into the value labels.
 */
#include "mainwindow/F_KapasiteU.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

TF_KapasiteF* F_KapasiteF = nullptr;

namespace {

// Every label uses 72-point bold Tahoma, coloured through the palette's WindowText role.
QLabel* yazi(QWidget* ust, const QString& ad, const QString& metin, const QColor& renk) {
    auto* l = new QLabel(metin, ust);
    l->setObjectName(ad);
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(72);
    f.setBold(true);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, renk);
    l->setPalette(p);
    return l;
}

} // namespace

TF_KapasiteF::TF_KapasiteF(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("F_KapasiteF"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::black);
    setPalette(p);
    resize(1000, 700);
    if (QScreen* ekran = QGuiApplication::primaryScreen())
        move(ekran->geometry().center() - rect().center());

    auto* dikey = new QVBoxLayout(this);
    auto* izgara = new QGridLayout;
    const QColor kirmizi(Qt::red);
    const QColor yesil(0x00, 0xFF, 0x00);  // lime
    const char* basliklar[] = {"Kapasite", "Dolu", "Boş"};
    const char* adlar[] = {"LabelKapasite", "LabelDolu", "LabelBos"};
    QLabel** degerler[] = {&LabelKapasite, &LabelDolu, &LabelBos};
    // Row i gets its caption in column 0, a colon in column 1 and its value in column 2; the value
    // pointer is stored in its member through degerler.
    for (int i = 0; i < 3; ++i) {
        izgara->addWidget(yazi(this, QStringLiteral("LabelBaslik%1").arg(i + 1), QString::fromUtf8(basliklar[i]), kirmizi),
                          i, 0);
        izgara->addWidget(yazi(this, QStringLiteral("LabelIkiNokta%1").arg(i + 1), QStringLiteral(":"), kirmizi), i, 1);
        *degerler[i] = yazi(this, QString::fromLatin1(adlar[i]), QStringLiteral("0"), yesil);
        izgara->addWidget(*degerler[i], i, 2);
    }
    // Only the value column stretches, and the stretches above and below the grid centre it
    // vertically.
    izgara->setColumnStretch(2, 1);
    dikey->addStretch(1);
    dikey->addLayout(izgara);
    dikey->addStretch(1);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setMinimumHeight(80);
    dikey->addWidget(Image1);

    // A later instance replaces the global. The check in the destructor stops an earlier instance
    // from clearing the later one's entry.
    F_KapasiteF = this;
}

TF_KapasiteF::~TF_KapasiteF() {
    if (F_KapasiteF == this)
        F_KapasiteF = nullptr;
}

void TF_KapasiteF::DegerleriYaz(int Kapasite, int Dolu, int Bos) {
    LabelKapasite->setText(QString::number(Kapasite));
    LabelDolu->setText(QString::number(Dolu));
    LabelBos->setText(QString::number(Bos));
}
