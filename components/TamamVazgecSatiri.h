#pragma once
// The closing row of the small entry dialogs: "Tamam" and "Vazgeç" side by
// side on the right (ButtonTamam, ButtonVazgec). "Vazgeç" rejects the
// dialog; what "Tamam" does is the dialog's own.
class QDialog;
class QHBoxLayout;
class QPushButton;

struct TTamamVazgec {
    QHBoxLayout* Satir = nullptr;   // for the dialog's layout
    QPushButton* Tamam = nullptr;
    QPushButton* Vazgec = nullptr;
};

TTamamVazgec TamamVazgecSatiri(QDialog* Dialog);
