#include "components/MvDBBtnEdit.h"

TMvDBBtnEdit::TMvDBBtnEdit(QWidget* parent) : TMvDBCustomEdit(parent) {
    connect(MvWinButton(), &TMvWinButton::clicked, this, [this] { BtnClick(); });
}

TMvDBBtnEdit::~TMvDBBtnEdit() {
    OnBtnClick = nullptr;
}

void TMvDBBtnEdit::BtnClick() {
    if (OnBtnClick)
        OnBtnClick(this);
}
