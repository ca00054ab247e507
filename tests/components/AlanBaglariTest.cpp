// Plain controls tied to dataset fields: they show the current row, follow
// scrolling and closing, write the user's change in the field's own type,
// show the field again when the dataset refuses to edit, keep a memo within
// its limit; and the record cards' focus colours, Enter and upper-case plates.
#include "components/AlanBaglari.h"
#include "platform/db/DataSet.h"
#include "platform/ui/SilentAbort.h"
#include "tests/components/BilesenTestYardimci.h"

#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include <functional>

using namespace bilesentest;

namespace {

// Fixture holding a two-row table and a form whose controls are each bound to one field of it.
// After setup the cursor is on the first row and the dataset is in browse state, which the edit
// test asserts before each case.
class AlanBaglari : public ::testing::Test {
protected:
    void SetUp() override {
        t.addField("AKTIF", db::FieldType::String, 1);
        t.addField("TUR", db::FieldType::Integer);
        t.addField("KOD", db::FieldType::Float);
        t.addField("ADET", db::FieldType::Integer);
        t.addField("TARIH", db::FieldType::Date);
        // Size 10 is the memo's default limit: the memo test types 15 characters and expects the
        // first 10.
        t.addField("NOTU", db::FieldType::String, 10);
        t.open();
        t.append();
        t.fieldByName("AKTIF").setValue(QStringLiteral("1"));
        // TUR 2 is the second entry of the group's value list {"1","2","3"}, so the expected
        // checked button id is 1.
        t.fieldByName("TUR").setValue(2);
        // A float key. The combo's list holds "1" and "2", so 2.0 must match the second item,
        // index 1.
        t.fieldByName("KOD").setValue(2.0);
        t.fieldByName("ADET").setValue(5);
        t.fieldByName("TARIH").setValue(QDate(2026, 3, 1));
        t.fieldByName("NOTU").setValue(QStringLiteral("abc"));
        t.post();
        // This all-NULL second row is what the scrolling test expects to show as blank controls.
        t.append();   // every field NULL
        t.post();
        t.first();

        onay = new QCheckBox(&form);
        grup = new QButtonGroup(&form);
        for (int i = 0; i < 3; ++i)
            grup->addButton(new QRadioButton(&form), i);
        secenek = new QComboBox(&form);
        secenek->addItems({QStringLiteral("Bir"), QStringLiteral("İki")});
        sayi = new QSpinBox(&form);
        sayi->setRange(0, 99);
        tarih = new QDateEdit(&form);
        memo = new QPlainTextEdit(&form);
        alanbag::Onay(onay, t, QStringLiteral("AKTIF"));
        // Button id i stands for the i-th string in the list, in both directions: the stored 2
        // checks id 1, and clicking id 2 writes 3.
        alanbag::Grup(grup, t, QStringLiteral("TUR"), {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
        alanbag::Secenek(secenek, t, QStringLiteral("KOD"), {QStringLiteral("1"), QStringLiteral("2")});
        alanbag::Sayi(sayi, t, QStringLiteral("ADET"));
        alanbag::Tarih(tarih, t, QStringLiteral("TARIH"));
        alanbag::Memo(memo, t, QStringLiteral("NOTU"));
    }

    // What the controls show, in one line for comparing.
    struct Gorunen {
        bool isaretli;
        int grupId;
        int secenek;
        int sayi;
        QDate tarih;   // null: the blank earliest date
        QString memo;
        bool operator==(const Gorunen&) const = default;
    };
    // Maps the date edit's minimum date to a null QDate, so a blank date compares equal to QDate()
    // in the expected rows.
    Gorunen gorunen() const {
        return {onay->isChecked(), grup->checkedId(), secenek->currentIndex(), sayi->value(),
                tarih->date() == tarih->minimumDate() ? QDate() : tarih->date(), memo->toPlainText()};
    }

    db::MemTable t{"T"};
    QWidget form;
    QCheckBox* onay = nullptr;
    QButtonGroup* grup = nullptr;
    QComboBox* secenek = nullptr;
    QSpinBox* sayi = nullptr;
    QDateEdit* tarih = nullptr;
    QPlainTextEdit* memo = nullptr;
};

TEST_F(AlanBaglari, ControlsShowTheCurrentRowAndFollowScrollingAndClosing) {
    const Gorunen dolu{true, 1, 1, 5, QDate(2026, 3, 1), QStringLiteral("abc")};
    // Blank means unchecked, no radio button checked (-1), no combo item (-1), spin box 0, the
    // minimum date and an empty memo.
    const Gorunen bos{false, -1, -1, 0, QDate(), QString()};
    EXPECT_TRUE(gorunen() == dolu) << "the float key 2.0 stands for the item \"2\"";
    t.next();
    EXPECT_TRUE(gorunen() == bos);
    t.first();
    EXPECT_TRUE(gorunen() == dolu);
    // A closed dataset has no current row, so the controls are expected to go blank, just as for
    // the NULL row.
    t.close();
    EXPECT_TRUE(gorunen() == bos);
}

TEST_F(AlanBaglari, TheUsersChangeReachesTheFieldInItsOwnType) {
    struct Durum {
        const char* ad;
        std::function<void()> yap;
        const char* alan;
        QVariant beklenen;   // invalid: NULL
        std::function<bool()> gosteriyor;   // the control still shows the user's choice
    } const durumlar[] = {
        {"check box off", [this] { onay->click(); }, "AKTIF", QStringLiteral("0"), [this] { return !onay->isChecked(); }},
        {"radio button", [this] { grup->button(2)->click(); }, "TUR", 3, [this] { return grup->checkedId() == 2; }},
        {"combo item",
         [this] {
             secenek->setCurrentIndex(0);   // as a choice in the list does
             // QComboBox emits activated only on user interaction, never on setCurrentIndex, so
             // the test emits it by hand.
             emit secenek->activated(0);
         }, "KOD", 1.0,
         [this] { return secenek->currentIndex() == 0; }},
        {"spin box", [this] { sayi->setValue(7); }, "ADET", 7, [this] { return sayi->value() == 7; }},
        {"date", [this] { tarih->setDate(QDate(2026, 4, 2)); }, "TARIH", QDate(2026, 4, 2),
         [this] { return tarih->date() == QDate(2026, 4, 2); }},
        {"blank date", [this] { tarih->setDate(tarih->minimumDate()); }, "TARIH", QVariant(),
         [this] { return tarih->date() == tarih->minimumDate(); }},
        {"memo", [this] { memo->setPlainText(QStringLiteral("xyz")); }, "NOTU", QStringLiteral("xyz"),
         [this] { return memo->toPlainText() == QStringLiteral("xyz"); }},
        {"emptied memo", [this] { memo->clear(); }, "NOTU", QVariant(),
         [this] { return memo->toPlainText().isEmpty(); }},
    };
    // Each case starts from the stored first row, because the cancel at the end of the previous
    // case discards its edit.
    for (const Durum& d : durumlar) {
        SCOPED_TRACE(d.ad);
        ASSERT_EQ(t.state(), db::DataSetState::Browse);
        d.yap();
        EXPECT_EQ(t.state(), db::DataSetState::Edit) << "the control puts the dataset into edit state";
        EXPECT_TRUE(d.gosteriyor()) << "starting the edit does not put the stored value back";
        const QVariant v = t.fieldByName(QString::fromLatin1(d.alan)).value();
        if (d.beklenen.isValid()) {
            // The type is checked as well as the value: the combo's item "1" must arrive as the
            // double 1.0 in the float field, and radio item "3" as the integer 3.
            EXPECT_EQ(v.typeId(), d.beklenen.typeId());
            EXPECT_EQ(v, d.beklenen);
        } else {
            EXPECT_TRUE(v.isNull());
        }
        // Cancel returns the dataset to browse state, which keeps the next case's precondition
        // true.
        t.cancel();
    }
    EXPECT_TRUE(gorunen() == (Gorunen{true, 1, 1, 5, QDate(2026, 3, 1), QStringLiteral("abc")}))
        << "cancelling shows the stored row again";
}

TEST_F(AlanBaglari, ARefusedEditShowsTheFieldAgain) {
    // Every attempt to enter edit state throws SilentAbort. The test expects that nothing escapes
    // to the caller, the row stays unchanged and each control shows the stored value again.
    t.beforeEdit = [](db::DataSetBase&) { throw ui::SilentAbort(); };
    onay->click();
    grup->button(0)->click();
    sayi->setValue(9);
    memo->setPlainText(QStringLiteral("yeni"));
    EXPECT_EQ(t.state(), db::DataSetState::Browse);
    EXPECT_EQ(t.fieldByName("AKTIF").asString(), QStringLiteral("1"));
    EXPECT_EQ(t.fieldByName("TUR").asInteger(), 2);
    EXPECT_TRUE(gorunen() == (Gorunen{true, 1, 1, 5, QDate(2026, 3, 1), QStringLiteral("abc")}));
}

TEST_F(AlanBaglari, AMemoKeepsWithinTheFieldSizeOrItsOwnLimit) {
    // 15 characters against a field size of 10: both the control and the field are expected to
    // keep the first 10.
    memo->setPlainText(QStringLiteral("0123456789ABCDE"));
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("0123456789"));
    EXPECT_EQ(t.fieldByName("NOTU").asString(), QStringLiteral("0123456789"));
    // Leaves edit state so that the second binding starts from the stored row.
    t.cancel();

    QPlainTextEdit kisa;
    // An explicit limit of 4, below the field's 10, takes precedence: "uzun metin" keeps only
    // "uzun".
    alanbag::Memo(&kisa, t, QStringLiteral("NOTU"), 4);
    kisa.setPlainText(QStringLiteral("uzun metin"));
    EXPECT_EQ(kisa.toPlainText(), QStringLiteral("uzun"));
    EXPECT_EQ(t.fieldByName("NOTU").asString(), QStringLiteral("uzun"));
}

TEST_F(AlanBaglari, ARefilledComboShowsTheFieldAmongItsNewValues) {
    QComboBox c;
    c.addItems({QStringLiteral("Yedi"), QStringLiteral("İki")});
    // An empty value list matches nothing, so even the stored 2.0 leaves no item selected.
    alanbag::Secenek(&c, t, QStringLiteral("KOD"), {});
    EXPECT_EQ(c.currentIndex(), -1);
    // After the refill, item 1 stands for "2", so the stored 2.0 selects it without any change to
    // the row.
    alanbag::SecenekleriYenile(&c, {QStringLiteral("7"), QStringLiteral("2")});
    EXPECT_EQ(c.currentIndex(), 1);
    c.setCurrentIndex(0);
    emit c.activated(0);
    // Choosing item 0 writes its new value "7" to the field as the float 7.0.
    EXPECT_EQ(t.fieldByName("KOD").asFloat(), 7.0);
}

TEST_F(AlanBaglari, CardControlsTurnYellowWhenFocusedAndEnterMovesOn) {
    QLineEdit plaka(&form);
    alanbag::BuyukHarf(&plaka);
    // Installed on the form, the focus colours must also reach the memo, which is a child of the
    // form.
    alanbag::OdakRenkleri(&form);

    QFocusEvent gir(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(memo, &gir);
    EXPECT_EQ(memo->palette().color(QPalette::Base), QColor(Qt::yellow));
    QFocusEvent cik(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(memo, &cik);
    EXPECT_EQ(memo->palette().color(QPalette::Base), QColor(Qt::white));

    // Plain Enter in a memo moves on instead of starting a line.
    EXPECT_TRUE(key(memo, Qt::Key_Return, QStringLiteral("\r")));
    // The memo still holds "abc": no line break was inserted.
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("abc"));

    // Plates are upper-cased by the Turkish rules while typed.
    QTest::keyClicks(&plaka, QStringLiteral("34 iz"));
    // Turkish upper-casing turns the dotless-expected "i" into the dotted capital "İ", not "I".
    EXPECT_EQ(plaka.text(), QStringLiteral("34 İZ"));
}

} // namespace
