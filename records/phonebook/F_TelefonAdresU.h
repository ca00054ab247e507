#pragma once
// The contact list: filters on the left ("Filtreleme", "Araliklar",
// "Siralama"), the rows of TelAd_Q in a grid; a row opens its card.
#include "platform/db/DataSet.h"

#include <QDialog>

class QStatusBar;
class QTabWidget;
class QToolButton;
class TMVRXDBGrid;
class TMvFiltreEdit;
class TMvFiltreDateEdit;

class TF_TelefonAdresF : public QDialog {
    Q_OBJECT
public:
    explicit TF_TelefonAdresF(QWidget* parent = nullptr);
    ~TF_TelefonAdresF() override;

    db::DataSet TelAd_Q;
    QTabWidget* PageControl1;
    TMVRXDBGrid* MVRXDBGrid1;
    QStatusBar* StatusBar1;
    QToolButton* ToolButtonFiltrele;
    QToolButton* ToolButtonTemizle;
    QToolButton* ToolButtonYazdir;
    QToolButton* ToolButtonKartAc;
    QToolButton* ToolButtonKapat;

    void Filtrele();
    void Temizle();
    void KartiniAc();
    void Yazdir();

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
};

extern TF_TelefonAdresF* F_TelefonAdresF;
