#pragma once
// The customer information screen on the second monitor, and the record of
// one update of it.
#include <QDateTime>
#include <QLCDNumber>
#include <QString>
#include <QWidget>

class QLabel;
class QTimer;

// The data of one customer-display update.
struct TMusteriEkranBilgisiRec {
    QString Plaka;
    QString Tutar;          // the amount as shown
    QDateTime GirisTarihi;
    QDateTime GirisSaati;
    QDateTime CikisTarihi;
    QDateTime CikisSaati;
    QString Sure;
    double EskiBorc = 0;
    bool BorcDahil = true;
    double EkUcret = 0;
    QString Aciklama;
    double Diger = 0;
    bool ParkUcretiDahil = true;
    QString OdemeSekli;
    bool Abone = false;
    bool Ucretsiz = false;
    quint8 YikamaTuru = 0;  // 0 none, 1 inside, 2 outside, 3 both
};

// Resets a record before it is filled.
void MusteriEkranBilgisiSifirla(TMusteriEkranBilgisiRec& Bilgi);

// A liquid-crystal amount display: keeps the text it was given (an amount
// in the money format) and shows it in segments, right-aligned, with the
// decimal comma drawn as a comma (as every amount box writes it) and the
// thousands points left out.
class TLcdGosterge : public QLCDNumber {
    Q_OBJECT
public:
    explicit TLcdGosterge(int Basamak, QWidget* parent = nullptr);

    QString Metin() const { return metin_; }
    void MetinYaz(const QString& Metin);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QString metin_;
};

class TF_MusteriBilgiF : public QWidget {
    Q_OBJECT
public:
    explicit TF_MusteriBilgiF(QWidget* parent = nullptr);
    ~TF_MusteriBilgiF() override;

    void BilgiGoster(const TMusteriEkranBilgisiRec& Bilgi);
    void Temizle();
    void Timer1Timer();

    // Controls
    QLabel* LabelPlaka = nullptr;
    TLcdGosterge* LCDTutar = nullptr;
    QLabel* LabelParaSimge = nullptr;
    QLabel* LabelGirisZamani = nullptr;
    QLabel* LabelSure = nullptr;
    QLabel* LabelAbone = nullptr;      // "ABONE"
    QLabel* LabelUcretsiz = nullptr;   // "ÜCRETSİZ"
    QLabel* Image1 = nullptr;          // the picture at the bottom
    QTimer* Timer1 = nullptr;          // hides the figures after MUSTERIMONGOSTERSURE seconds

    // The record of the last update, with the fields the screen does not show.
    TMusteriEkranBilgisiRec SonBilgi;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void ParaSimgesiYaz();
};

// The customer screen while it exists.
extern TF_MusteriBilgiF* F_MusteriBilgiF;
