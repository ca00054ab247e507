#pragma once
// Filter combo with a value line per item: the selected item's value line
// (program data, e.g. a list of codes) is compared with the column.
#include "components/MvFiltreEdit.h"

#include <QComboBox>
#include <QStringList>

class TMvFiltreLangCombo : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(QString About READ About WRITE SetAbout)

public:
    explicit TMvFiltreLangCombo(QWidget* parent = nullptr);
    ~TMvFiltreLangCombo() override;

    QString F_FieldName;
    TDateFilterType F_FilterType = dftEsit;
    QPointer<QLabel> F_Label;
    int F_ItemIndex = 0;   // stored only
    QString F_FiltreGrubu;

    const QStringList& Values() const { return values_; }
    QStringList& Values() { return values_; }
    void SetValues(const QStringList& Value) { values_ = Value; }

    QString About() const { return QStringLiteral("s1.02"); }
    void SetAbout(const QString&) {}

    QString GetFilterCode(const QString& Alan, const QString& Grup) const;
    // The value line of the selected item; empty without one.
    QString GetValue() const;
    // Selects the item whose value line equals Deger; otherwise the fallback
    // index when it is 0 or more.
    void SetValue(const QString& Deger, int Varsayilan);

private:
    QStringList values_;
};
