// The subscriber search: it finds by the chosen column in Turkish upper
// case, hands the chosen key and plate back, leaves -1 when cancelled, and
// remembers the chosen column until "..." puts the defaults back.
#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "platform/db/DataSet.h"
#include "platform/ui/MessageService.h"
#include "records/subscribers/A_AboneAraU.h"
#include "tests/support/DataModuleFixture.h"
#include "tests/support/SqlSatir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTest>

using namespace testsupport;

namespace {

// Each test starts with three subscribers, and with the search result set to stale values (key 7,
// plate "eski"). "ALİ" and "Alım" differ only by a dotted or dotless I, which checks the Turkish
// upper-case match.
class AboneAraTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The dialog saves its column choice in an ini file in this directory. The last test
        // checks that the file appears and is removed again.
        QDir().mkpath(IniDizini());
        const struct {
            double kod;
            const char* adi;
            const char* soyadi;
            const char* plaka;
        } satirlar[] = {{1, "ALİ", "Kara", "34 AB 1"}, {2, "Veli", "İnce", "06 ALİ 2"}, {3, "Alım", "Ak", "35 C 3"}};
        for (const auto& s : satirlar)
            sqlSatirEkle(dm->Vandrel_DB, QStringLiteral("ABONE"),
                         {{"BLABONEKODU", s.kod},
                          {"ADI", QString::fromUtf8(s.adi)},
                          {"SOYADI", QString::fromUtf8(s.soyadi)},
                          {"PLAKA", QString::fromUtf8(s.plaka)}});
        // The first test expects -1 and an empty plate once the dialog opens, so opening must
        // reset these stale values.
        AboneAraSecilenKod = 7;
        AboneAraSecilenPlaka = QStringLiteral("eski");
    }

    // Fetches every row first, so the keys returned are all the matches in dataset order, not just
    // the rows fetched so far.
    QList<double> kodlar() {
        QList<double> l;
        db::DataSet& q = dm->AboneAra_Ds;
        q.fetchAll();
        for (int r = 0; r < q.recordCount(); ++r)
            l << q.fieldValue(r, q.fieldByName(QStringLiteral("BLABONEKODU")).index()).toDouble();
        return l;
    }

    ConnectedDataModule dm;
    ui::ScriptedResponder kutular;
};

TEST_F(AboneAraTest, ChosenRowIsHandedBack) {
    TA_AboneAraF d;
    d.show();
    // Opening lists everyone, the result empty until a choice.
    EXPECT_EQ(AboneAraSecilenKod, -1);
    EXPECT_TRUE(AboneAraSecilenPlaka.isEmpty());
    EXPECT_EQ(d.Secim(), 1);   // "Adı"
    EXPECT_EQ(d.KayitSayisi(), 3);

    // "ali" by name: ALİ only (Alım is ALIM); by plate: 06 ALİ 2.
    QTest::keyClicks(d.EditArama, QStringLiteral("ali"));
    // F2 in the search edit filters, just as BtnFiltrele does below.
    QTest::keyClick(d.EditArama, Qt::Key_F2);
    EXPECT_EQ(kodlar(), (QList<double>{1}));
    EXPECT_EQ(d.StatusBar1Paneller[1]->text(), QStringLiteral("1"));
    d.RadioButtonlar[0]->click();   // "Plaka"
    d.BtnFiltrele->click();
    EXPECT_EQ(kodlar(), (QList<double>{2}));

    // Return in the edit accepts the dialog and hands back the current row's key and plate.
    QTest::keyClick(d.EditArama, Qt::Key_Return);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(AboneAraSecilenKod, 2);
    EXPECT_EQ(AboneAraSecilenPlaka, QStringLiteral("06 ALİ 2"));
}

TEST_F(AboneAraTest, ArrowsInTheSearchEditMoveThroughTheRows) {
    TA_AboneAraF d;
    d.show();
    db::DataSet& q = dm->AboneAra_Ds;
    ASSERT_EQ(q.recordCount() > 0, true);
    q.first();
    // Starting from row 0, two Down presses reach row 2. The Up press then returns to row 1, and
    // that row's key is what OK must hand back.
    QTest::keyClick(d.EditArama, Qt::Key_Down);
    QTest::keyClick(d.EditArama, Qt::Key_Down);
    EXPECT_EQ(q.recNo(), 2);
    QTest::keyClick(d.EditArama, Qt::Key_Up);
    const double kod = q.fieldByName(QStringLiteral("BLABONEKODU")).asFloat();
    d.BtnTamam->click();
    EXPECT_EQ(AboneAraSecilenKod, kod);
}

TEST_F(AboneAraTest, CancelLeavesNoChoiceAndAnEmptyListChoosesNothing) {
    {
        TA_AboneAraF d;
        d.show();
        d.BtnVazgec->click();
        EXPECT_EQ(AboneAraSecilenKod, -1);
    }
    TA_AboneAraF d;
    d.show();
    // "kimse" matches no name, so OK has no row to hand back.
    d.EditArama->setText(QStringLiteral("kimse"));
    d.Filtrele();
    EXPECT_EQ(d.KayitSayisi(), 0);
    d.BtnTamam->click();
    EXPECT_EQ(AboneAraSecilenKod, -1);
    EXPECT_TRUE(AboneAraSecilenPlaka.isEmpty());
}

TEST_F(AboneAraTest, ColumnChoiceIsKeptUntilDefaultsAreRestored) {
    const QString dosya = IniDizini() + QStringLiteral("A_AboneAraF.ini");
    {
        TA_AboneAraF d;
        d.show();
        d.RadioButtonlar[2]->click();   // "Soyadı"
        // Rejecting still saves the chosen column, since the next dialog reads it in its
        // constructor.
        d.reject();
    }
    ASSERT_TRUE(QFile::exists(dosya));
    {
        TA_AboneAraF d;
        EXPECT_EQ(d.Secim(), 2);
        EXPECT_FALSE(d.RadioButtonlar[3]->isVisibleTo(&d));
        d.show();
        // Restoring the defaults deletes the ini file, so a new dialog starts on column 1 again.
        d.BtnVarsayilan->click();
        d.reject();
    }
    EXPECT_FALSE(QFile::exists(dosya));
    TA_AboneAraF d;
    EXPECT_EQ(d.Secim(), 1);
}

} // namespace
