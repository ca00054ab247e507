#pragma once
// Filter date edit with a drop-down calendar; empty until a date is chosen,
// and empty again when its text is erased.
// A linked time edit adds the time of day to the condition.
#include "components/MvFiltreEdit.h"

#include <QDateEdit>

class TMvFiltreTimeEdit;

class TMvFiltreDateEdit : public QDateEdit {
    Q_OBJECT
    Q_PROPERTY(QString About READ About WRITE SetAbout)

public:
    explicit TMvFiltreDateEdit(QWidget* parent = nullptr);
    ~TMvFiltreDateEdit() override;

    QString F_FieldName;
    TDateFilterType F_FilterType = dftEsit;
    bool F_Customized = false;
    QString F_FiltreGrubu;

    // Not owned; cleared when the time edit is destroyed.
    TMvFiltreTimeEdit* F_MvFltTimeEdit() const;
    void SetF_MvFltTimeEdit(TMvFiltreTimeEdit* Value);

    // The date entered; a null date when the edit is empty.
    QDate Date() const;
    void SetDate(const QDate& Value);
    void Clear() { SetDate(QDate()); }

    QString About() const { return QStringLiteral("s1.02"); }
    void SetAbout(const QString&) {}

    QString GetFilterCode(const QString& Alan, const QString& SaatAlan, const QString& Grup) const;

    // The date the empty edit holds (shown blank).
    static QDate BosTarih() { return QDate(1899, 12, 30); }

protected:
    void fixup(QString& input) const override;
    // The empty edit shows no sections to type into: a digit typed into it
    // starts today's date with the digit in its day, Up and Down start
    // today's date.
    void keyPressEvent(QKeyEvent* e) override;

private:
    QPointer<QObject> timeEdit_;
};
