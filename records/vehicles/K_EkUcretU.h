#pragma once
// The extra fee of one vehicle inside: EKUCRET of the main movement
// dataset's current row.
#include <QDialog>

class QLineEdit;
class QPushButton;
class TKayitPenceresi;

class TK_EkUcretF : public QDialog {
    Q_OBJECT

public:
    explicit TK_EkUcretF(TKayitPenceresi* AnaPencere = nullptr, QWidget* Ust = nullptr);

    QLineEdit* EditTutar = nullptr;   // "Tutar"
    QPushButton* ButtonTamam = nullptr;
    QPushButton* ButtonVazgec = nullptr;

    // "Tamam" or Enter: the amount goes to the row; false when the amount
    // is no number (the dialog stays open).
    bool Kaydet();

protected:
    void keyPressEvent(QKeyEvent* e) override;
};
