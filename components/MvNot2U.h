#pragma once
// The note dialog: date, hour and minute lists, "Alarm", "Görünsün", the
// text; "Kaydet" (F2) writes the note file, "Vazgeç" (Esc) leaves.
#include "components/MvNot.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QPlainTextEdit;
class QPushButton;
class TMVFormHeader;

class TMvNot2F : public QDialog {
    Q_OBJECT
public:
    // An empty file name makes a new note in Dizin.
    TMvNot2F(const QString& Dizin, const QString& Dosya, QWidget* parent = nullptr);

    TMVFormHeader* MVFormHeader1;
    QDateEdit* DateEdit1;
    QComboBox* ComboSaat1;
    QComboBox* ComboSaat2;
    QCheckBox* CheckAlarm;
    QCheckBox* CheckGoster;
    QPlainTextEdit* MemoNot;
    QPushButton* ButtonKaydet;
    QPushButton* ButtonVazgec;

    // The file written by the last "Kaydet".
    QString Dosya() const { return dosya_; }
    bool Yeni() const { return yeni_; }
    TNotBilgisi Bilgi() const { return bilgi_; }
    void KaydetClick();

private:
    QString dizin_;
    QString dosya_;
    bool yeni_;
    TNotBilgisi bilgi_;
};
