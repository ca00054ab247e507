/*
 * Builds the combo box's condition for its own filter group. With F_SQLCode, the value line at the
 * current index is used whole. Otherwise the shown text goes through FiltreKoduOlustur as a text
 * column, cut at F_Ayirac.
 */
#include "components/MvFiltreComboBox.h"

#include <QLabel>

TMvFiltreComboBox::TMvFiltreComboBox(QWidget* parent) : QComboBox(parent) {}
TMvFiltreComboBox::~TMvFiltreComboBox() = default;

QString TMvFiltreComboBox::GetFilterCode(const QString& Alan, const QString& Grup) const {
    if (F_FiltreGrubu != Grup)
        return QString();
    if (F_SQLCode) {
        const int i = currentIndex();
        // No selection (index -1), fewer value lines than items, or a blank line gives nothing.
        if (i >= 0 && i < values_.size() && !values_[i].trimmed().isEmpty())
            return QStringLiteral(" AND ") + values_[i];
        return QString();
    }
    return FiltreKoduOlustur(Alan.isEmpty() ? F_FieldName : Alan, currentText(), F_Ayirac, F_Collate, FtString,
                             F_FilterType, F_UpperType);
}
