#pragma once
// "Kenara Ayrılan Okumalar": the operator's list of the plate readings set
// aside (TPtsKenar): plate, lane, time and reason of each, the picture of
// the one chosen, and what can be done with them: carry the chosen
// readings out again (handed back to their lane as new readings) or
// dismiss them. The list follows the store's folder as it changes.
#include "lanes/PtsKenarU.h"

#include <QWidget>
#include <functional>

class QFileSystemWatcher;
class QLabel;
class QPushButton;
class QTableWidget;
class QTimer;

class TF_PtsKenardaF : public QWidget {
    Q_OBJECT
public:
    TF_PtsKenardaF(const QString& TempKlasoru, QWidget* Ust = nullptr);
    ~TF_PtsKenardaF() override;

    // Hands one reading back to its lane; true when the lane took it (the
    // record then leaves the list). Unset: carrying out again is not offered.
    std::function<bool(const TPtsKenarKaydi& Kayit, const TClientPacket& Okuma)> YenidenIsle;
    // The lane of an old record, from its camera number.
    std::function<int(int Kamera)> KameraSeridi;

    // Reads the store again (the chosen rows stay chosen while they exist).
    void Yenile();
    // The records shown, in the order of the rows.
    const QList<TPtsKenarKaydi>& Kayitlar() const { return FKayitlar; }
    void Sec(int Satir);
    void YenidenIsleClick();
    void KaldirClick();

    static QString SeritMetni(int Serit);

    QTableWidget* GridKenarda = nullptr;
    QLabel* ImageKenarda = nullptr;
    QLabel* LabelSayi = nullptr;
    QPushButton* ButtonYenidenIsle = nullptr;
    QPushButton* ButtonKaldir = nullptr;
    QPushButton* ButtonYenile = nullptr;
    QPushButton* ButtonKapat = nullptr;

private:
    QList<TPtsKenarKaydi> secilenler() const;
    void resimGoster();
    TPtsKenar depo() const;

    QString FTemp;
    QList<TPtsKenarKaydi> FKayitlar;
    QFileSystemWatcher* FIzleyici = nullptr;
    QTimer* FYenileTimer = nullptr;  // one reading of the folder for a burst of changes
};
