#pragma once
// TNotifyForm: one notification pop-up of TMvNotify. A borderless tool
// window without a taskbar button that never takes the focus: a title, a
// text that reports its click id when clicked, a close picture and an
// optional "Secenekler" button that drops the owner's menu. The pop-up
// paints a top-to-bottom gradient inside a raised frame.
#include <QColor>
#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;
class TMvNotify;

class TNotifyForm : public QWidget {
    Q_OBJECT

public:
    // Animation states.
    enum TDurum { Buyuyor = 1, Bekliyor = 2, Kuculuyor = 3, Bitti = -1 };

    explicit TNotifyForm(TMvNotify& Sahibi);
    ~TNotifyForm() override;

    QLabel* Image1 = nullptr;        // close picture
    QLabel* LabelBaslik = nullptr;   // title
    QLabel* LabelNotify = nullptr;   // text; a click reports the click id
    QPushButton* BitBtnSecenekler = nullptr;

    // Slot in the owner's grid (1-based; column 1 is the rightmost): the
    // lowest of the Satirlar slots the pop-up takes in its column. A text
    // that does not fit one slot's height takes the slots above it too.
    int Satir = 0;
    int Sutun = 0;
    int Satirlar = 1;
    // The height the pop-up grows to: Satirlar slots.
    int TamYukseklik() const;
    QString ClickID;
    int Sure = 0;          // ms to wait after growing; -1 until closed
    int Gecen = 0;         // ms waited so far
    int Durum = Buyuyor;
    QColor BaslangicRengi;
    QColor BitisRengi;
    // The pop-up's place and size as the animation moves it (the window
    // follows them).
    int Sol = 0;
    int Ust = 0;
    int Genislik = 0;
    int Yukseklik = 0;
    void GeometriUygula();

    // Lays the controls out for the pop-up's size.
    void KontrolleriYerlestir();

    // Handlers.
    void Image1Click();
    void LabelNotifyClick();
    void LabelNotifyMouseEnter();
    void LabelNotifyMouseExit();

protected:
    void paintEvent(QPaintEvent* Olay) override;
    void closeEvent(QCloseEvent* Olay) override;
    bool eventFilter(QObject* Nesne, QEvent* Olay) override;

private:
    TMvNotify& FSahibi;
    bool FKapandi = false;
};
