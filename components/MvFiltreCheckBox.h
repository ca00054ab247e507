#pragma once
// Filter check box: one condition for the ticked and one for the cleared
// state (program data).
#include <QCheckBox>

class TMvFiltreCheckBox : public QCheckBox {
    Q_OBJECT
    Q_PROPERTY(QString About READ About WRITE SetAbout)

public:
    explicit TMvFiltreCheckBox(QWidget* parent = nullptr) : QCheckBox(parent) {}
    ~TMvFiltreCheckBox() override;

    bool F_DefaultState = false;   // the state the reset sets
    QString F_CheckedSQL;
    QString F_UnCheckedSQL;
    QString F_FiltreGrubu;

    QString About() const { return QStringLiteral("s1.01"); }
    void SetAbout(const QString&) {}

    QString GetFilterCode(const QString& Grup) const;
};
