#pragma once
// Filter time edit. Linked to a date edit it only serves that edit's
// condition; on its own it filters a time column.
#include "components/MvFiltreEdit.h"
#include "components/MvTimeEdit.h"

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

    QString GetFilterCode(const QString& Alan, const QString& Grup) const;

private:
    QPointer<QObject> dateEdit_;
};
