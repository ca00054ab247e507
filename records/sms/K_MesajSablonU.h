#pragma once
// "Mesaj Sablonlari": the message templates kept in "SmsSablon.ini" of the
// data folder, edited in a grid; written back whole when the window closes.
// "Aktar" hands the current template to the bulk SMS window.
#include "platform/db/DataSet.h"

#include <QDialog>

class TBiDiDBNavigator;
class TMVRXDBGrid;

class TK_MesajSablonF : public QDialog {
    Q_OBJECT

public:
    explicit TK_MesajSablonF(QWidget* parent = nullptr);

    db::MemTable Sablon_Ds{QStringLiteral("Sablon_Ds")};
    TMVRXDBGrid* MVRXDBGrid1 = nullptr;
    TBiDiDBNavigator* BiDiDBNavigator1 = nullptr;

    static QString SablonDosyasi();
    void FormShow();
    void FormClose();
    void AktarClick();

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    bool gosterildi_ = false;
    bool kapandi_ = false;
};

extern TK_MesajSablonF* K_MesajSablonF;
