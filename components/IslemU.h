#pragma once
// The busy window: "Lütfen Bekleyiniz..." with an animated strip, on top of
// the main window while it runs a long operation. It takes no input. The
// main window creates it once after start-up; everybody else shows and
// hides it through IslemGoster() and IslemGizle(), which do nothing while
// it does not exist.
#include <QPointer>
#include <QWidget>

class QFrame;
class QLabel;
class QTimer;

class TIslemSeridi;

class TIslemF : public QWidget {
    Q_OBJECT

public:
    static constexpr int Genislik = 286;
    static constexpr int Yukseklik = 131;

    // AnaPencere: the window whose caption the title bar shows and on whose
    // screen the busy window is centred. The busy window is a window of
    // its own that AnaPencere owns.
    explicit TIslemF(QWidget* AnaPencere);
    ~TIslemF() override;

    QFrame* Panel1 = nullptr;
    QLabel* LabelBaslik = nullptr;   // the blue title bar
    QLabel* LabelBekleyin = nullptr;
    QFrame* SeritCercevesi = nullptr;
    TIslemSeridi* Serit = nullptr;

    // Takes the caption and the position again and repaints at once (a
    // caller that blocks the event loop next still shows a whole window).
    void Yenile();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void ortaya();
    QPointer<QWidget> anaPencere_;
};

// The animated strip: blocks that run from left to right, moved by a timer
// while the strip is shown.
class TIslemSeridi : public QWidget {
    Q_OBJECT

public:
    explicit TIslemSeridi(QWidget* parent);
    int Adim() const { return adim_; }
    QTimer* Zamanlayici() const { return zamanlayici_; }
    void Ilerle();

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    QTimer* zamanlayici_;
    int adim_ = 0;
};

// The busy window; null until the main window creates it.
extern TIslemF* IslemF;
// Shows it (on top, repainted at once) when it exists.
void IslemGoster();
// Hides it when it exists.
void IslemGizle();
