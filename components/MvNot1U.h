#pragma once
// A note window: 140 x 160, no border, on top of other windows, dragged by
// its body. It shows the note's date and time, its text, the bell while
// the alarm is set (blinking while it rings), an edit picture and a delete
// button. Its caption is its file's path.
#include "components/MvNot.h"

#include <QTimer>
#include <QWidget>

class QLabel;
class QToolButton;

class TMvNot1F : public QWidget {
    Q_OBJECT
public:
    TMvNot1F(TMvNot& Notlar, QWidget* parent);

    QLabel* LabelTarih;
    QLabel* LabelSaat;
    QLabel* LabelNot;
    QLabel* ImageZil;         // the bell: a click silences
    QLabel* ImageZilYanip;    // the blinking bell
    QLabel* ImageDuzenle;     // hint "Duzenle", double click edits
    QToolButton* ButtonSil;   // hint "Notu sil"

    QString Dosya() const { return windowTitle(); }
    const TNotBilgisi& Bilgi() const { return bilgi_; }
    // Shows the note as given (date, time, text, bell).
    void Goruntule(const TNotBilgisi& Bilgi);
    bool Caliyor() const { return yanip_.isActive(); }
    void CalmayaBasla();
    // Bell click: blinking stops, both bells go, D_ALARM = "False".
    void Sustur();
    void Duzenle();
    // The delete button: "Not Silinsin mi?".
    void Sil();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    TMvNot& n_;
    TNotBilgisi bilgi_;
    QTimer yanip_;
    QPoint surukle_;
};
