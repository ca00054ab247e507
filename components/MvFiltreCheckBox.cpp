/*
 * Gives the condition of the current check state, with a leading AND, only for the box's own
 * filter group.
 */
#include "components/MvFiltreCheckBox.h"

TMvFiltreCheckBox::~TMvFiltreCheckBox() = default;

QString TMvFiltreCheckBox::GetFilterCode(const QString& Grup) const {
    if (F_FiltreGrubu != Grup)
        return QString();
    const QString& kosul = isChecked() ? F_CheckedSQL : F_UnCheckedSQL;
    return kosul.trimmed().isEmpty() ? QString() : QStringLiteral(" AND ") + kosul;
}
