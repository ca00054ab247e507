#include "components/MvDBBtnEdit.h"

TMvDBBtnEdit::TMvDBBtnEdit(QWidget* parent) : TMvDBCustomEdit(parent) {
    connect(MvWinButton(), &TMvWinButton::clicked, this, [this] { BtnClick(); });
    SetButtonWorks(true);
    // A button without a picture of its own says that it opens a choice.
    if (MvWinButton()->Glpyh().isNull() && MvWinButton()->Caption().isEmpty())
        MvWinButton()->SetCaption(QStringLiteral("…"));
}

TMvDBBtnEdit::~TMvDBBtnEdit() {
    OnBtnClick = nullptr;
}

void TMvDBBtnEdit::BtnClick() {
    if (OnBtnClick)
        OnBtnClick(this);
}
