/*
 * Builds the language combo's condition from the value line at the current index, for its own
 * filter group. Equality becomes IN(line), so a line can list several values. The null tests
 * ignore the line, and the other types compare with it by sign. GetValue and SetValue map between
 * the current index and the value lines.
 */
#include "components/MvFiltreLangCombo.h"

#include <QLabel>

TMvFiltreLangCombo::TMvFiltreLangCombo(QWidget* parent) : QComboBox(parent) {}
TMvFiltreLangCombo::~TMvFiltreLangCombo() = default;

QString TMvFiltreLangCombo::GetFilterCode(const QString& Alan, const QString& Grup) const {
    const QString alan = Alan.isEmpty() ? F_FieldName : Alan;
    const int i = currentIndex();
    // Nothing without a selection, with a blank item text, or when the item has no value line or a
    // blank one.
    if (alan.trimmed().isEmpty() || F_FiltreGrubu != Grup || i < 0 || itemText(i).trimmed().isEmpty() ||
        i >= values_.size() || values_[i].trimmed().isEmpty())
        return QString();
    const QString& v = values_[i];
    switch (F_FilterType) {
    case dftEsit: return QStringLiteral(" AND ") + alan + QStringLiteral(" IN(") + v + u')';
    case dftIsNull: return QStringLiteral(" AND ") + alan + QStringLiteral(" IS NULL");
    case dftIsNotNull: return QStringLiteral(" AND ") + alan + QStringLiteral(" IS NOT NULL");
    default: return QStringLiteral(" AND ") + alan + FiltreIsareti(F_FilterType) + v;
    }
}

QString TMvFiltreLangCombo::GetValue() const {
    const int i = currentIndex();
    return i >= 0 && i < values_.size() ? values_[i] : QString();
}

void TMvFiltreLangCombo::SetValue(const QString& Deger, int Varsayilan) {
    // An unknown value selects Varsayilan; a negative Varsayilan leaves the selection as it is.
    const int i = values_.indexOf(Deger);
    if (i >= 0 && i < count())
        setCurrentIndex(i);
    else if (Varsayilan >= 0)
        setCurrentIndex(Varsayilan);
}
