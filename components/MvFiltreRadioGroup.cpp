/*
 * Builds one exclusive radio button per item and turns the checked button into a SQL condition
 * from the parallel F_SQLValues list. Button ids equal item positions, so checkedId is also the
 * item index.
 */
#include "components/MvFiltreRadioGroup.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

TMvFiltreRadioGroup::TMvFiltreRadioGroup(QWidget* parent) : QGroupBox(parent) {
    group_ = new QButtonGroup(this);
    group_->setExclusive(true);
    new QVBoxLayout(this);
}

TMvFiltreRadioGroup::~TMvFiltreRadioGroup() = default;

QStringList TMvFiltreRadioGroup::Items() const {
    QStringList l;
    for (auto* b : buttons_)
        l << b->text();
    return l;
}

void TMvFiltreRadioGroup::SetItems(const QStringList& Value) {
    // Old buttons are deleted before new ones are added, so ids restart at 0 and stay equal to
    // positions.
    qDeleteAll(buttons_);
    buttons_.clear();
    for (int i = 0; i < Value.size(); ++i) {
        auto* b = new QRadioButton(Value[i], this);
        group_->addButton(b, i);
        layout()->addWidget(b);
        buttons_ << b;
    }
}

int TMvFiltreRadioGroup::ItemIndex() const {
    return group_->checkedId();
}

void TMvFiltreRadioGroup::SetItemIndex(int Value) {
    if (Value >= 0 && Value < buttons_.size()) {
        buttons_[Value]->setChecked(true);
        return;
    }
    if (auto* b = group_->checkedButton()) {
        // An exclusive group will not uncheck its only checked button, so exclusivity is lifted
        // briefly. An out-of-range value therefore leaves nothing selected.
        group_->setExclusive(false);
        b->setChecked(false);
        group_->setExclusive(true);
    }
}

QRadioButton* TMvFiltreRadioGroup::Button(int i) const {
    return i >= 0 && i < buttons_.size() ? buttons_[i] : nullptr;
}

QString TMvFiltreRadioGroup::GetFilterCode(const QString& Grup) const {
    const int i = ItemIndex();
    // There is no condition for another group, for no selection, or for a missing or blank line.
    // For example, index 2 with only two lines gives an empty result.
    if (F_FiltreGrubu != Grup || i < 0 || i >= sqlValues_.size() || sqlValues_[i].trimmed().isEmpty())
        return QString();
    return QStringLiteral(" AND ") + sqlValues_[i];
}
