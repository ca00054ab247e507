#pragma once
// Data-aware behaviour for plain Qt controls of the record forms: a memo, a
// combo of values, a date edit, a check box, a spin box and a radio group
// each follow one field of a dataset and write the user's change to it (the
// dataset goes into edit state first, through its own rules; when they
// refuse, the control shows the field again). The record cards' editing
// habits come with them: a focused control turns yellow, Enter moves to the
// next control.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class QWidget;

namespace db {
class DataSetBase;
}

namespace alanbag {

// A memo limited to EnFazla characters (0: the field's size).
void Memo(QPlainTextEdit* Kontrol, db::DataSetBase& DataSet, const QString& Alan, int EnFazla = 0);
// A drop-down list whose item i stands for Degerler[i] (compared as text).
// The values may change later (SecenekleriYenile) when the list is refilled.
void Secenek(QComboBox* Kontrol, db::DataSetBase& DataSet, const QString& Alan, const QStringList& Degerler);
void SecenekleriYenile(QComboBox* Kontrol, const QStringList& Degerler);
void Tarih(QDateEdit* Kontrol, db::DataSetBase& DataSet, const QString& Alan);
// Checked: Isaretli, unchecked: Bos. Values are written as text; a number
// field takes "1" as 1.
void Onay(QCheckBox* Kontrol, db::DataSetBase& DataSet, const QString& Alan, const QString& Isaretli = "1",
          const QString& Bos = "0");
void Sayi(QSpinBox* Kontrol, db::DataSetBase& DataSet, const QString& Alan);
// The button with id i of the group stands for Degerler[i].
void Grup(QButtonGroup* Grup, db::DataSetBase& DataSet, const QString& Alan, const QStringList& Degerler);
// Upper case (Turkish rules) while typing, for plates.
void BuyukHarf(QLineEdit* Edit);

// Yellow while focused, white after; Enter moves the focus on. Applied to
// every edit, memo, date edit, combo and spin box under Form.
void OdakRenkleri(QWidget* Form);

} // namespace alanbag
