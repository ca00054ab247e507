// The staff search on a real database: the chosen column containing the
// text as typed, Enter that searches a changed text and picks the only row
// left, "Tamam" on an empty list, "Vazgec", and the chosen column kept in
// the dialog's own settings file until "..." deletes it.
#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "platform/db/DataSet.h"
#include "platform/ui/MessageService.h"
#include "records/staff/A_PersonelAramaU.h"
#include "tests/support/DataModuleFixture.h"
#include "tests/support/SqlSatir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest/QTest>

using namespace testsupport;

namespace {

// Each test starts with no saved column choice and the same three PERSONEL rows (codes 2, 3 and
// 4), so the expected orders below hold from a known start.
class PersonelArama : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder is made before the settings file is removed, so the folder exists when the
        // dialog writes its file, and no column chosen in an earlier test is preselected.
        QDir().mkpath(IniDizini());
        QFile::remove(TA_PersonelAramaF::AyarDosyasi());
        // The values are picked so each column sorts the rows differently: by ADI they come Ali
        // (3), Ayse (4), Veli (2), while "0532" in CEP_TEL matches only codes 2 and 4.
        const struct {
            int kod;
            const char* kullanici;
            const char* adi;
            const char* soyadi;
            const char* cep;
        } satirlar[] = {{2, "VELI", "Veli", "Kaya", "0532 111"},
                        {3, "ALI", "Ali", "Demir", "0555 222"},
                        {4, "AYSE", "Ayse", "Alkan", "0532 333"}};
        for (const auto& s : satirlar)
            sqlSatirEkle(dm->Vandrel_DB, QStringLiteral("PERSONEL"),
                         {{"BLPERKODU", s.kod},
                          {"USERNAME", QString::fromLatin1(s.kullanici)},
                          {"ADI", QString::fromLatin1(s.adi)},
                          {"SOYADI", QString::fromLatin1(s.soyadi)},
                          {"CEP_TEL", QString::fromLatin1(s.cep)},
                          {"GIRISCIKIS", QStringLiteral("H")}});
        // A nonzero start lets the first test see that showing the dialog resets the shared choice
        // to 0.
        AramaSecilenKod = 7;
    }

    // Fetches every row before counting, then reads BLPERKODU from each row in the query's own
    // order, which is the order the expectations are written in.
    static QList<int> kodlar(TA_PersonelAramaF& d) {
        QList<int> l;
        db::DataSet& q = *d.Arama_Q;
        q.fetchAll();
        for (int r = 0; r < q.recordCount(); ++r)
            l << q.fieldValue(r, q.fieldByName(QStringLiteral("BLPERKODU")).index()).toInt();
        return l;
    }

    ConnectedDataModule dm;
    ui::ScriptedResponder kutular;
};

TEST_F(PersonelArama, ListsTheMembersWhoseChosenColumnContainsTheText) {
    // radyo indexes RadioButtonlar. For example, case {1, "al"} searches SOYADI: only Alkan
    // contains "al" when case is ignored, so only code 4 is left.
    struct Durum {
        int radyo;   // 0 Adi, 1 Soyadi, 2 Kullanici Adi, 3 Cep Tel
        const char* metin;
        QList<int> beklenen;   // in the column's order
    } const durumlar[] = {
        {0, "", {3, 4, 2}},
        {1, "al", {4}},        // any case
        {2, "l", {3, 2}},
        {3, "0532", {2, 4}},
        {0, "%", {}},          // typed as text, no wildcard
        {0, "zz", {}},
    };
    TA_PersonelAramaF d;
    d.show();
    // The constructor does not clear the choice: show() does.
    EXPECT_EQ(AramaSecilenKod, 0) << "showing clears the last choice";
    for (const Durum& c : durumlar) {
        SCOPED_TRACE(std::string(c.metin) + " in column " + std::to_string(c.radyo));
        // Each round first sets the column and then the text, so the F2 search reads both.
        d.RadioButtonlar[static_cast<size_t>(c.radyo)]->click();
        d.EditArama->setText(QString::fromLatin1(c.metin));
        // F2 only searches. Even the "al" round, which leaves a single row, keeps the dialog open,
        // as the check after the loop confirms.
        QTest::keyClick(d.EditArama, Qt::Key_F2);
        EXPECT_EQ(kodlar(d), c.beklenen);
        EXPECT_EQ(d.KayitSayisi(), c.beklenen.size());
        // Panel 1 of the status bar shows the row count as plain digits.
        EXPECT_EQ(d.StatusBar1Paneller[1]->text(), QString::number(c.beklenen.size()));
    }
    EXPECT_TRUE(d.isVisible());
}

TEST_F(PersonelArama, EnterSearchesAChangedTextAndPicksTheOnlyRowLeft) {
    {
        TA_PersonelAramaF d;
        d.show();
        d.RadioKullaniciAdi->click();
        // "ays" matches only AYSE in the user name column, so one Enter both searches the new text
        // and accepts the only row left, which is code 4.
        d.EditArama->setText(QStringLiteral("ays"));
        QTest::keyClick(d.EditArama, Qt::Key_Return);
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(AramaSecilenKod, 4);
    }
    TA_PersonelAramaF d;
    d.show();
    d.RadioKullaniciAdi->click();
    d.EditArama->setText(QStringLiteral("l"));
    // "l" leaves ALI and VELI, so this Enter searches without choosing a row.
    QTest::keyClick(d.EditArama, Qt::Key_Return);
    EXPECT_TRUE(d.isVisible()) << "two rows left: nothing is picked yet";
    EXPECT_EQ(AramaSecilenKod, 0);
    EXPECT_EQ(kodlar(d), (QList<int>{3, 2}));
    // Moves to VELI (code 2). The text is unchanged since the last search, so the next Enter takes
    // the current row instead of searching again.
    d.Arama_Q->last();
    QTest::keyClick(d.EditArama, Qt::Key_Return);   // the same text: the current row
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(AramaSecilenKod, 2);
}

TEST_F(PersonelArama, TamamOnAnEmptyListStaysOpenAndVazgecLeavesNoChoice) {
    TA_PersonelAramaF d;
    d.show();
    d.EditArama->setText(QStringLiteral("kimse"));
    d.ButtonFiltrele->click();
    ASSERT_EQ(d.KayitSayisi(), 0);
    // With no rows, Tamam neither closes the dialog nor sets a code.
    d.ButtonTamam->click();
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(AramaSecilenKod, 0);
    d.EditArama->clear();
    // The list is refilled before Vazgec, so the rejection is tested with rows present and still
    // leaves the choice at 0.
    d.ButtonFiltrele->click();
    d.ButtonVazgec->click();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_EQ(AramaSecilenKod, 0);
}

TEST_F(PersonelArama, TheChosenColumnIsKeptUntilDefaultsAreRestored) {
    const QString dosya = TA_PersonelAramaF::AyarDosyasi();
    {
        TA_PersonelAramaF d;
        EXPECT_TRUE(d.RadioAdi->isChecked());
        d.show();
        d.RadioCepTel->click();
        // The dialog is rejected, yet its column choice is in the settings file by the time the
        // dialog is destroyed.
        d.reject();
    }
    ASSERT_TRUE(QFile::exists(dosya));
    {
        TA_PersonelAramaF d;
        EXPECT_TRUE(d.RadioCepTel->isChecked());
        d.show();
        // The "..." button deletes the file, so the next dialog falls back to Adi.
        d.ButtonVarsayilan->click();
        d.reject();
    }
    EXPECT_FALSE(QFile::exists(dosya));
    TA_PersonelAramaF d;
    EXPECT_TRUE(d.RadioAdi->isChecked());
}

} // namespace
