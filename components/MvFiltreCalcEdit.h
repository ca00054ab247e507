/*
 * A spin box that filters a numeric column. Its condition is built from F_FieldName, F_FilterType
 * and F_FiltreGrubu. It answers only to the filter group it names. A comparison has no quotes
 * around the number.
 */
#pragma once
// Filter number edit; the value 0 means no filter.
#include "components/MvFiltreEdit.h"

#include <QDoubleSpinBox>

class TMvFiltreCalcEdit : public QDoubleSpinBox {
    Q_OBJECT
    Q_PROPERTY(QString About READ About WRITE SetAbout)

public:
    explicit TMvFiltreCalcEdit(QWidget* parent = nullptr);
    ~TMvFiltreCalcEdit() override;

    QString F_FieldName;
    // The date filter types are reused for numbers: the six comparisons and the two null tests.
    TDateFilterType F_FilterType = dftEsit;
    bool F_Customized = false;
    QString F_FiltreGrubu;
    QString DisplayFormat;

    double Value() const { return value(); }
    void SetValue(double Value) { setValue(Value); }
    int DecimalPlaces() const { return decimals(); }
    void SetDecimalPlaces(int Value) { setDecimals(Value); }
    // 0 hides the up/down button.
    void SetButtonWidth(int Value);

    // A fixed text; its setter ignores the value, so the property only reads.
    QString About() const { return QStringLiteral("s1.02"); }
    void SetAbout(const QString&) {}

    QString GetFilterCode(const QString& Alan, const QString& Grup) const;
};
