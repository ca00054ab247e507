#pragma once
// "Numara Ekle / Duzenle": name, surname and mobile number of the bulk SMS
// window's current recipient row, which the window has put in insert or
// edit state. "Kaydet" posts the row, "Vazgec" or Esc drops the change.
#include <QDialog>

class TMvDBCustomEdit;

class TK_NumaraF : public QDialog {
    Q_OBJECT

public:
    explicit TK_NumaraF(QWidget* parent = nullptr);

    TMvDBCustomEdit* DBEditADI = nullptr;
    TMvDBCustomEdit* DBEditSOYADI = nullptr;
    TMvDBCustomEdit* DBEditGSM = nullptr;

    void KaydetClick();
    void VazgecClick();
    void reject() override;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
};

extern TK_NumaraF* K_NumaraF;
