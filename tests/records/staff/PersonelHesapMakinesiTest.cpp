// F12 on the staff card opens the main window's calculator.
#include "components/MvCalc.h"
#include "components/MvCalcMainU.h"
#include "data/D_GenelU.h"
#include "records/staff/K_PersonelU.h"
#include "tests/records/KayitFormFixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTest>

namespace {

// The fixture's f is the main window that owns MvCalc1, so the card reaches that calculator rather
// than one of its own.
class PersonelHesapMakinesi : public KayitFormFixture {};

TEST_F(PersonelHesapMakinesi, F12HesapMakinesiniAcar) {
    ASSERT_TRUE(f->MvCalc1);
    EXPECT_FALSE(f->MvCalc1->Acik());
    // Personel_Ds is opened over all staff rows before the card is built, as the card tests also
    // do.
    dm->Personel_Ds.setSelectSql(QStringLiteral("SELECT * FROM PERSONEL"));
    dm->Personel_Ds.open();
    TK_PersonelF kart;
    kart.show();
    kart.activateWindow();
    // The F12 click goes to the active window, so the test waits until the card is active before
    // sending it.
    QApplication::setActiveWindow(&kart);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&kart));
    QTest::keyClick(&kart, Qt::Key_F12);
    EXPECT_TRUE(f->MvCalc1->Acik());
    ASSERT_TRUE(f->MvCalc1->Pencere());
    EXPECT_EQ(f->MvCalc1->Pencere()->LabelCAP->text(), "Mordaven");
    // The calculator window is closed so it does not stay open after the test.
    f->MvCalc1->Pencere()->close();
}

} // namespace
