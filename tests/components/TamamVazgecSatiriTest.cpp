// The closing row of the small entry dialogs: "Vazgeç" rejects the dialog,
// "Tamam" is left to the dialog, both found by their names.
#include "components/TamamVazgecSatiri.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

TEST(TamamVazgecSatiri, VazgecRejectsTheDialogAndTamamIsLeftToIt) {
    QDialog d;
    auto* kok = new QVBoxLayout(&d);
    const TTamamVazgec s = TamamVazgecSatiri(&d);
    kok->addLayout(s.Satir);
    EXPECT_EQ(d.findChild<QPushButton*>(QStringLiteral("ButtonTamam")), s.Tamam);
    EXPECT_EQ(d.findChild<QPushButton*>(QStringLiteral("ButtonVazgec")), s.Vazgec);
    EXPECT_EQ(s.Vazgec->text(), QString::fromUtf8("Vazgeç"));

    d.show();
    s.Tamam->click();
    EXPECT_TRUE(d.isVisible());
    s.Vazgec->click();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Rejected);
}

} // namespace
