#pragma once
// The capacity screen: a full-screen occupancy display on a further monitor
// with the car park's capacity, the vehicles inside and the free places.
#include <QWidget>

class QLabel;

class TF_KapasiteF : public QWidget {
    Q_OBJECT
public:
    explicit TF_KapasiteF(QWidget* parent = nullptr);
    ~TF_KapasiteF() override;

    // Writes the three figures.
    void DegerleriYaz(int Kapasite, int Dolu, int Bos);

    QLabel* LabelKapasite = nullptr;
    QLabel* LabelDolu = nullptr;
    QLabel* LabelBos = nullptr;
    QLabel* Image1 = nullptr;   // the picture strip along the bottom
};

// The capacity screen while it exists.
extern TF_KapasiteF* F_KapasiteF;
