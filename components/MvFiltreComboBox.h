#pragma once
// Filter combo box: in generic mode its text filters the column like a
// filter edit; with F_SQLCode the value line of the selected item is a
// complete condition (program data, never typed text).
#include "components/MvFiltreEdit.h"

#include <QComboBox>
#include <QStringList>

class TMvFiltreComboBox : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(QString About READ About WRITE SetAbout)

public:
    explicit TMvFiltreComboBox(QWidget* parent = nullptr);
    ~TMvFiltreComboBox() override;

    QString F_FieldName;
    TFilterType F_FilterType = ftEsit;
    bool F_Customized = false;
    QString F_Ayirac = QStringLiteral(",");
    QPointer<QLabel> F_Label;
    QString F_Collate;
    bool F_SQLCode = false;
    TMVFSQLUpperType F_UpperType = sutVTSART;
    QString F_FiltreGrubu;

    const QStringList& Values() const { return values_; }
    QStringList& Values() { return values_; }
    void SetValues(const QStringList& Value) { values_ = Value; }

    QString About() const { return QStringLiteral("s1.03"); }
    void SetAbout(const QString&) {}

    QString GetFilterCode(const QString& Alan, const QString& Grup) const;

private:
    QStringList values_;
};
