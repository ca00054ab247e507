/*
 * Builds the number edit's filter condition. The constructor sets a Turkish locale, a range of
 * ±10^15, two decimals and the value 0. GetFilterCode gives nothing for another filter group or a
 * blank column. The null tests need no value. Otherwise the column is compared with the value by
 * the sign of F_FilterType.
 */
#include "components/MvFiltreCalcEdit.h"

#include "platform/text/FormatFloat.h"

TMvFiltreCalcEdit::TMvFiltreCalcEdit(QWidget* parent) : QDoubleSpinBox(parent) {
    setLocale(QLocale(QLocale::Turkish, QLocale::Turkey));
    setRange(-1e15, 1e15);
    setDecimals(2);
    setValue(0);
}

TMvFiltreCalcEdit::~TMvFiltreCalcEdit() = default;

void TMvFiltreCalcEdit::SetButtonWidth(int Value) {
    // Only the buttons are shown or hidden; the positive width itself is not used.
    setButtonSymbols(Value > 0 ? QAbstractSpinBox::UpDownArrows : QAbstractSpinBox::NoButtons);
}

QString TMvFiltreCalcEdit::GetFilterCode(const QString& Alan, const QString& Grup) const {
    const QString alan = Alan.isEmpty() ? F_FieldName : Alan;
    if (F_FiltreGrubu != Grup || alan.trimmed().isEmpty())
        return QString();
    if (F_FilterType == dftIsNull)
        return QStringLiteral(" AND ") + alan + QStringLiteral(" IS NULL");
    if (F_FilterType == dftIsNotNull)
        return QStringLiteral(" AND ") + alan + QStringLiteral(" IS NOT NULL");
    // The value 0 is the edit's "no filter" state, so an equality with 0 can never be asked for
    // here.
    if (Value() == 0)
        return QString();
    // Any comma in the formatted number becomes a point, so the value reaches the SQL text as a
    // numeric literal.
    return QStringLiteral(" AND ") + alan + FiltreIsareti(F_FilterType) +
           text::floatToStr(Value()).replace(u',', u'.');
}
