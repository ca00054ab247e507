#pragma once
// The splash window shown while the program starts: a picture with soft,
// semi-transparent edges, and on top of it a transparent window with two
// lines of text (the program's name and a second line given at start-up).
#include <QImage>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

// Premultiplies a 32-bit picture with straight alpha in place: blue, green
// and red of every pixel become value x alpha / 255 (integer division,
// from a 256 x 256 table). The result has the premultiplied format.
void AlfaCarp(QImage& Resim);

// The splash is shown unless the first argument after the program's name
// is "-sp" in any letter case.
bool SplashGosterilsin(const QStringList& Argumanlar);

class TSplashOrtu;

class TSplashF : public QWidget {
    Q_OBJECT

public:
    static constexpr int Genislik = 750;
    static constexpr int Yukseklik = 637;

    // Satir1: the program's name; Satir2: the second line.
    explicit TSplashF(const QString& Satir1, const QString& Satir2, QWidget* parent = nullptr);
    ~TSplashF() override;

    // The picture (premultiplied) and the overlay's canvas (premultiplied;
    // empty until the splash was shown).
    const QImage& Resim() const { return resim_; }
    QImage OrtuResmi() const;
    // The overlay window, created when the splash is shown.
    QWidget* Ortu() const;
    // The font family the text lines use: Tahoma, or the default sans font
    // when Tahoma is not installed.
    static QString YaziAilesi();

    QString Satir1() const { return satir1_; }
    QString Satir2() const { return satir2_; }

protected:
    void showEvent(QShowEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void ortaya();
    QImage ortuCiz() const;

    QString satir1_;
    QString satir2_;
    QImage resim_;
    TSplashOrtu* ortu_ = nullptr;
};
