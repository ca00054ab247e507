#pragma once
// The barrier settings ("Bariyer Ayarları"): the entry and exit relays on the
// parallel port, kept in "bariyer.ini" through the main window's store
// FsAyarBariyer. "Tamam" writes every key of the store.
#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QWidget;
class TMvStorage;
class TMVFormHeader;

class TK_BariyerAyarF : public QDialog {
    Q_OBJECT

public:
    explicit TK_BariyerAyarF(TMvStorage& Ayar, QWidget* parent = nullptr);

    TMVFormHeader* MVFormHeader1 = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QCheckBox* CheckBoxGiris = nullptr;       // "Giriş Yapılırken Bariyer Kullan"
    QWidget* PanelGiris = nullptr;
    QGroupBox* RadioGroupGirisBit = nullptr;
    QButtonGroup* RadioGroupGirisBitDugmeleri = nullptr;
    QSpinBox* SpinEditGirisSure = nullptr;
    QCheckBox* CheckBoxCikis = nullptr;       // "Çıkış Yapılırken Bariyer Kullan"
    QWidget* PanelCikis = nullptr;
    QGroupBox* RadioGroupCikisBit = nullptr;
    QButtonGroup* RadioGroupCikisBitDugmeleri = nullptr;
    QSpinBox* SpinEditCikisSure = nullptr;
    QPushButton* ButtonTamam = nullptr;
    QPushButton* ButtonVazgec = nullptr;

    void FormShow();
    void TamamClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    TMvStorage& ayar_;
};

extern TK_BariyerAyarF* K_BariyerAyarF;
