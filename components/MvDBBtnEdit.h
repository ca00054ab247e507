#pragma once
// The data-aware button edit: a click on the embedded button fires
// OnBtnClick with the edit as sender.
#include "components/MvDBCustomEdit.h"

class TMvDBBtnEdit : public TMvDBCustomEdit {
    Q_OBJECT
    Q_PROPERTY(QString About READ About CONSTANT)

public:
    explicit TMvDBBtnEdit(QWidget* parent = nullptr);
    ~TMvDBBtnEdit() override;

    QString About() const { return QStringLiteral("s1.04"); }

    std::function<void(QObject* Sender)> OnBtnClick;

    virtual void BtnClick();
};
