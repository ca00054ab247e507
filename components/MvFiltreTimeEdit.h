#pragma once
// Filter time edit. Linked to a date edit it only serves that edit's
// condition; on its own it filters a time column.
#include "components/MvFiltreEdit.h"
#include "components/MvTimeEdit.h"

#include <QTime>

#include <optional>

class TMvFiltreDateEdit;

class TMvFiltreTimeEdit : public TMvTimeEdit {
    Q_OBJECT
    Q_PROPERTY(QString About READ About WRITE SetAbout)

public:
    explicit TMvFiltreTimeEdit(QWidget* parent = nullptr);
    ~TMvFiltreTimeEdit() override;

    QString F_FieldName;
    TDateFilterType F_FilterType = dftEsit;
    bool F_Customized = false;
    QString F_FiltreGrubu;

    // Not owned; cleared when the date edit is destroyed.
    TMvFiltreDateEdit* F_MvFltDateEdit() const;
    void SetF_MvFltDateEdit(TMvFiltreDateEdit* Value);

    QString About() const { return QStringLiteral("s1.02"); }
    void SetAbout(const QString&) {}

    // The typed time when it is whole: every digit typed, hours up to 23,
    // minutes and seconds up to 59. A blank or half-typed time gives none,
    // and then no condition (never another time than the one meant).
    std::optional<QTime> TamSaat() const;
    // The time the condition's period ends: one minute after the typed time
    // (one second in the format with seconds), so that "up to 12:30"
    // includes 12:30:45.
    int AdimSaniye() const { return TimeFormat() == AtfSSDDSS ? 1 : 60; }

    QString GetFilterCode(const QString& Alan, const QString& Grup) const;

private:
    QPointer<QObject> dateEdit_;
};
