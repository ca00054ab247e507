#include "components/MvFiltreTimeEdit.h"

#include "components/MvFiltreDateEdit.h"

TMvFiltreTimeEdit::TMvFiltreTimeEdit(QWidget* parent) : TMvTimeEdit(parent) {}
TMvFiltreTimeEdit::~TMvFiltreTimeEdit() = default;

TMvFiltreDateEdit* TMvFiltreTimeEdit::F_MvFltDateEdit() const {
    return static_cast<TMvFiltreDateEdit*>(dateEdit_.data());
}

void TMvFiltreTimeEdit::SetF_MvFltDateEdit(TMvFiltreDateEdit* Value) {
    dateEdit_ = Value;
}

QString TMvFiltreTimeEdit::GetFilterCode(const QString& Alan, const QString& Grup) const {
    if (dateEdit_)
        return QString();
    const QString alan = Alan.isEmpty() ? F_FieldName : Alan;
    if (F_FiltreGrubu != Grup || alan.trimmed().isEmpty())
        return QString();
    if (F_FilterType == dftIsNull)
        return QStringLiteral(" AND ") + alan + QStringLiteral(" IS NULL");
    if (F_FilterType == dftIsNotNull)
        return QStringLiteral(" AND ") + alan + QStringLiteral(" IS NOT NULL");
    if (Time() == BlankTime)
        return QString();
    return QStringLiteral(" AND ") + alan + FiltreIsareti(F_FilterType) + u'\'' + SaatSQLMetni(Time()) + u'\'';
}
