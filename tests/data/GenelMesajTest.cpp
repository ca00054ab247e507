// The message boxes, questions and the validation guard of unit Genel,
// answered through the scripted responder.
#include "data/Genel.h"
#include "platform/db/DataSet.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SilentAbort.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolTip>
#include <QVBoxLayout>

#include <functional>

using ui::Messages;
using ui::ScriptedResponder;
using A = Messages::Answer;
using B = Messages::Buttons;
using I = Messages::Icon;

namespace {

// One helper call and the message record it must produce when the box is answered with its
// default.
struct BoxCase {
    const char* name;
    std::function<int()> call;
    QString caption;
    QString text;
    B buttons;
    I icon;
    A defaultAnswer;
    int result;   // when answered with the default (Enter)
};

// Lets gtest print a case by its name instead of the raw bytes of the struct.
void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.name; }

class MessageBoxes : public ::testing::TestWithParam<BoxCase> {};

// A responder with no queued answers returns the box's default. Each call must record exactly one
// box, never a balloon.
TEST_P(MessageBoxes, ShowCaptionTextButtonsAndDefaultAndAnswerEnterWithTheDefault) {
    const BoxCase& c = GetParam();
    ScriptedResponder boxes;
    EXPECT_EQ(c.call(), c.result);
    ASSERT_EQ(boxes.count(), 1);
    const ui::MessageRecord r = boxes.last();
    EXPECT_EQ(r.caption, c.caption);
    EXPECT_EQ(r.text, c.text);
    EXPECT_EQ(r.buttons, c.buttons);
    EXPECT_EQ(r.icon, c.icon);
    EXPECT_EQ(r.defaultAnswer, c.defaultAnswer);
    EXPECT_FALSE(r.balloon);
}

// "^M" stands for a line break. MesajGoster turns it into CRLF, while BilgiMesaji and the question
// helpers keep it as written.
const QString kIkiSatir = QStringLiteral("Plaka boş.^MLütfen giriniz.");

// The classic MB_ flags map to buttons, icon and default. DEFBUTTON2 on YesNo selects No,
// DEFBUTTON3 past the buttons falls back to the first, and no icon flag gives Information.
// MesajGoster returns nothing, so its lambdas return 0.
INSTANTIATE_TEST_SUITE_P(
    Genel, MessageBoxes,
    ::testing::Values(
        BoxCase{"MesajGosterBox", [] { MesajGoster(kIkiSatir, 1, nullptr); return 0; }, "Bilgi",
                QStringLiteral("Plaka boş.\r\nLütfen giriniz."), B::Ok, I::Information, A::Ok, 0},
        BoxCase{"MesajGosterStyle2WithoutControl", [] { MesajGoster(kIkiSatir, 2, nullptr); return 0; }, "Bilgi",
                QStringLiteral("Plaka boş.\r\nLütfen giriniz."), B::Ok, I::Information, A::Ok, 0},
        BoxCase{"BilgiMesajiKeepsCaretM", [] { return BilgiMesaji(kIkiSatir); }, "Bilgi", kIkiSatir, B::Ok,
                I::Information, A::Ok, IDOK},
        BoxCase{"EvetHayirSorNoIsDefault", [] { return EvetHayirSor("Silinsin mi?^M"); }, "Soru", "Silinsin mi?^M",
                B::YesNo, I::Question, A::No, IDNO},
        BoxCase{"MesajSoruIptalYesIsDefault", [] { return MesajSoruIptal("Kaydedilsin mi?"); }, "Soru",
                "Kaydedilsin mi?", B::YesNoCancel, I::Question, A::Yes, IDYES},
        BoxCase{"SoruKutusuAddsYesNo", [] { return SoruKutusu("Devam?", MB_ICONEXCLAMATION, MB_DEFBUTTON2); },
                "Soru", "Devam?", B::YesNo, I::Warning, A::No, IDNO},
        BoxCase{"SoruKutusuFirstButton", [] { return SoruKutusu("Devam?", MB_ICONQUESTION, 0); }, "Soru", "Devam?",
                B::YesNo, I::Question, A::Yes, IDYES},
        BoxCase{"OnaySorDelete", [] { return OnaySor(1); }, "Soru",
                QStringLiteral("Bu kaydı silmek istediğinizden emin misiniz?"), B::YesNo, I::Question, A::No, IDNO},
        BoxCase{"OnaySorSave", [] { return OnaySor(2); }, "Soru",
                QStringLiteral("Kart üzerindeki değişiklikleri kaydetmek ister misiniz?"), B::YesNoCancel,
                I::Question, A::Yes, IDYES},
        BoxCase{"MesajKutusuOkCancelErrorSecond",
                [] { return MesajKutusu("x", "Hata", MB_OKCANCEL + MB_ICONHAND + MB_DEFBUTTON2); }, "Hata", "x",
                B::OkCancel, I::Error, A::Cancel, IDCANCEL},
        BoxCase{"MesajKutusuThirdDefault",
                [] { return MesajKutusu("x", "S", MB_YESNOCANCEL + MB_ICONQUESTION + MB_DEFBUTTON3); }, "S", "x",
                B::YesNoCancel, I::Question, A::Cancel, IDCANCEL},
        BoxCase{"MesajKutusuPlainOk", [] { return MesajKutusu("x", "S", MB_OK); }, "S", "x", B::Ok, I::Information,
                A::Ok, IDOK},
        BoxCase{"MesajKutusuDefaultBeyondButtons", [] { return MesajKutusu("x", "S", MB_YESNO + MB_DEFBUTTON3); },
                "S", "x", B::YesNo, I::Information, A::Yes, IDYES}),
    [](const ::testing::TestParamInfo<BoxCase>& i) { return std::string(i.param.name); });

// Queued answers are used in order, one per box, and come back as IDYES, IDNO and IDCANCEL.
TEST(GenelMesaj, AnswersComeBackAsWindowsButtonIds) {
    ScriptedResponder boxes{A::Yes, A::No, A::Cancel, A::Yes, A::No};
    EXPECT_EQ(MesajSoruIptal("?"), IDYES);
    EXPECT_EQ(MesajSoruIptal("?"), IDNO);
    EXPECT_EQ(MesajSoruIptal("?"), IDCANCEL);
    EXPECT_EQ(EvetHayirSor("?"), IDYES);
    EXPECT_EQ(OnaySor(1), IDNO);
}

// Only kinds 1 and 2 are known; any other kind shows nothing.
TEST(GenelMesaj, OnaySorOfAnUnknownKindShowsNothingAndGivesZero) {
    ScriptedResponder boxes;
    EXPECT_EQ(OnaySor(3), 0);
    EXPECT_EQ(OnaySor(0), 0);
    EXPECT_EQ(boxes.count(), 0);
}

// Style 2 aimed at a control records a balloon but consumes no queued answer.
TEST(GenelMesaj, StyleTwoAtAControlIsABalloonThatTakesNoAnswer) {
    QWidget form;
    auto* edit = new QLineEdit(&form);
    ScriptedResponder boxes{A::Yes};
    MesajGoster(kIkiSatir, 2, edit);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.last().balloon);
    EXPECT_EQ(boxes.last().caption, "Bilgi");
    EXPECT_EQ(boxes.last().text, QStringLiteral("Plaka boş.\r\nLütfen giriniz."));
    // The queued answer is still there for the next real question.
    EXPECT_EQ(boxes.pending(), 1);
    EXPECT_EQ(EvetHayirSor("?"), IDYES);
}

// No responder is installed, so the balloon goes to QToolTip. The form is shown so the tip can
// appear; the text is HTML-escaped, "^M" becomes <br/>, and the caption is included.
TEST(GenelMesaj, WithoutAResponderTheBalloonIsAToolTipAtTheControl) {
    ASSERT_FALSE(Messages::hasResponder());
    QWidget form;
    auto* edit = new QLineEdit(&form);
    form.show();
    MesajGoster(QStringLiteral("Plaka <boş>^Mgiriniz"), 2, edit);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_TRUE(QToolTip::text().contains(QStringLiteral("Bilgi")));
    EXPECT_TRUE(QToolTip::text().contains(QStringLiteral("Plaka &lt;boş&gt;<br/>giriniz")));
    QToolTip::hideText();
}

TEST(GenelMesaj, SonCevapHoldsTheAnswerOfTheSaveQuestion) {
    // One posted row holding "eski" is the stored value each case is compared with.
    db::MemTable t;
    t.addField("AD", db::FieldType::String, 20);
    t.open();
    t.append();
    t.fieldByName("AD").setValue("eski");
    t.post();

    {   // nothing pending: no question
        ScriptedResponder boxes;
        // The -5 sentinel shows that SonCevap is left alone when nothing is pending.
        SonCevap = -5;
        EXPECT_TRUE(DegisiklikKaydetSor(t));
        EXPECT_EQ(boxes.count(), 0);
        EXPECT_EQ(SonCevap, -5);
    }
    struct Case {
        A answer;
        bool result;
        int sonCevap;
        bool stillEditing;
        QString stored;
    } cases[] = {
        {A::No, true, IDNO, false, "eski"},
        {A::Cancel, false, IDCANCEL, true, "yeni"},
        {A::Yes, true, IDYES, false, "yeni"},
    };
    // No cancels the edit and keeps "eski". Cancel returns false and leaves the edit open with
    // "yeni". Yes posts "yeni". SonCevap always holds the ID of the answer given.
    for (const Case& c : cases) {
        ScriptedResponder boxes{c.answer};
        // After the Cancel case the table is still editing, so the next case reuses that edit
        // instead of starting one.
        if (!t.editing()) {
            t.edit();
            t.fieldByName("AD").setValue("yeni");
        }
        EXPECT_EQ(DegisiklikKaydetSor(t), c.result);
        EXPECT_EQ(SonCevap, c.sonCevap);
        EXPECT_EQ(t.editing(), c.stillEditing);
        EXPECT_EQ(t.fieldByName("AD").asString(), c.stored);
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.last().buttons, B::YesNoCancel);
    }
}

// The administrator flag grants any key. Otherwise the key must be in the list, matched without
// regard to case ("kasa" matches "Kasa").
TEST(GenelMesaj, RightsAreEveryKeyForTheAdministratorAndTheListForStaff) {
    struct Case {
        bool admin;
        QStringList list;
        const char* key;
        bool expected;
    } cases[] = {
        {true, {}, "HIC_OLMAYAN", true},
        {false, {"ABONEEKLE", "Kasa"}, "ABONEEKLE", true},
        {false, {"ABONEEKLE", "Kasa"}, "kasa", true},
        {false, {"ABONEEKLE"}, "ABONESIL", false},
        {false, {}, "ABONEEKLE", false},
    };
    for (const Case& c : cases) {
        YetkiliGiris = c.admin;
        YetkiListesi = c.list;
        EXPECT_EQ(YetkiVarMi(c.key), c.expected) << c.key;
    }
    // The globals are reset so later tests start without rights.
    YetkiliGiris = false;
    YetkiListesi.clear();
}

// ---------------------------------------------------------------------------
// Validation guard

// A form with two tab pages; the edit sits on the second one inside a
// group box, after another edit; a second edit on the second page of a stack inside the first
// tab page.
class Guard : public ::testing::Test {
protected:
    void SetUp() override {
        form.resize(400, 300);
        auto* lay = new QVBoxLayout(&form);
        tabs = new QTabWidget(&form);
        lay->addWidget(tabs);
        auto* page1 = new QWidget;
        page2 = new QWidget;
        tabs->addTab(page1, "Genel");
        tabs->addTab(page2, "Adres");
        first = new QLineEdit(page1);
        first->setObjectName("EditAdi");
        stack = new QStackedWidget(page1);
        // An empty first page keeps the stack on index 0, so the stacked edit sits on a hidden
        // page.
        stack->addWidget(new QWidget);
        auto* stackPage = new QWidget;
        stack->addWidget(stackPage);
        stacked = new QLineEdit(stackPage);
        // Qt moves the focus to the first edit of a page that comes to the
        // front; the guard's own focus must go past it to the control.
        new QLineEdit(page2);
        group = new QGroupBox("Adres", page2);
        edit = new QLineEdit(group);
        edit->setObjectName("EditAdres");
        tabs->setCurrentIndex(0);
    }

    // Events are processed after showing and again after setFocus, so the window is active and the
    // focus really rests on the first edit.
    void showForm() {
        form.show();
        form.activateWindow();
        QApplication::processEvents();
        first->setFocus();
        QApplication::processEvents();
    }

    // Runs the guard the way an event handler does; true when it aborted.
    bool guarded(const std::function<void()>& f) {
        // Only SilentAbort is caught; any other exception passes through and fails the test.
        try {
            f();
        } catch (const ui::SilentAbort&) {
            return true;
        }
        return false;
    }

    QDialog form;
    QTabWidget* tabs = nullptr;
    QWidget* page2 = nullptr;
    QLineEdit* first = nullptr;
    QStackedWidget* stack = nullptr;
    QLineEdit* stacked = nullptr;
    QGroupBox* group = nullptr;
    QLineEdit* edit = nullptr;
};

// A false condition shows no box, throws nothing, and leaves the tab and focus as they were.
TEST_F(Guard, FalseConditionShowsNothingFocusesNothingAndReturns) {
    showForm();
    ScriptedResponder boxes;
    bool after = false;
    EXPECT_FALSE(guarded([&] {
        KosulluHata(false, "Adres boş", MesajTipi, edit);
        after = true;
    }));
    EXPECT_TRUE(after);
    EXPECT_EQ(boxes.count(), 0);
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(form.focusWidget(), first);
}

TEST_F(Guard, TrueConditionShowsTheBoxThenBringsThePageAndFocusesTheEditAndEndsTheHandler) {
    showForm();
    // While the box is up, the page and the focus are still where they were.
    int shownOnTab = -1;
    QWidget* focusWhileShown = nullptr;
    std::vector<ui::MessageRecord> seen;
    // Records the tab and focus at the moment the box is shown, so the test can prove the page
    // change and focus come after the box. setResponder hands back the previous responder for
    // restoring.
    auto previous = Messages::setResponder([&](const ui::MessageRecord& r) {
        seen.push_back(r);
        shownOnTab = tabs->currentIndex();
        focusWhileShown = form.focusWidget();
        return A::Ok;
    });
    bool after = false;
    const bool aborted = guarded([&] {
        KosulluHata(true, "Adres boş geçilmez!^M", MesajTipi, edit);
        after = true;
    });
    // Restored before the checks, so an ASSERT that returns early cannot leave this responder
    // installed for later tests.
    Messages::setResponder(previous);

    EXPECT_TRUE(aborted);
    EXPECT_FALSE(after);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].caption, "Mordaven Vandrel - Bilgi");
    EXPECT_EQ(seen[0].text, "Adres boş geçilmez!^M");
    EXPECT_EQ(seen[0].buttons, B::Ok);
    EXPECT_EQ(seen[0].icon, I::Information);
    EXPECT_EQ(shownOnTab, 0);
    EXPECT_EQ(focusWhileShown, first);
    EXPECT_EQ(tabs->currentWidget(), page2);
    EXPECT_EQ(form.focusWidget(), edit);
}

// Each round re-enables the form and resets the tab, so the next round starts from the same state.
TEST_F(Guard, HiddenOrDisabledFormGetsTheBoxAndTheAbortButNoFocus) {
    for (bool hidden : {true, false}) {
        SCOPED_TRACE(hidden ? "hidden" : "disabled");
        showForm();
        if (hidden)
            form.hide();
        else
            form.setEnabled(false);
        ScriptedResponder boxes;
        EXPECT_TRUE(guarded([&] { KosulluHata(true, "Adres boş", 1, edit); }));
        EXPECT_EQ(boxes.count(), 1);
        EXPECT_NE(form.focusWidget(), edit);
        form.setEnabled(true);
        tabs->setCurrentIndex(0);
    }
}

// Every case aborts. Only style 2 with a control records no message.
TEST_F(Guard, BoxOnlyForStyleOneOrWithoutAControl) {
    showForm();
    struct Case {
        int tip;
        bool withControl;
        int boxes;
    } cases[] = {{1, true, 1}, {1, false, 1}, {2, false, 1}, {2, true, 0}};
    for (const Case& c : cases) {
        ScriptedResponder boxes;
        EXPECT_TRUE(guarded([&] { KosulluHata(true, "x", c.tip, c.withControl ? edit : nullptr); }));
        EXPECT_EQ(boxes.count(), c.boxes) << c.tip << c.withControl;
    }
}

// Nested tab pages are all brought to the front. A stack that is not a tab widget keeps its page,
// and a control on a hidden stack page is not focused. A null control changes nothing.
TEST_F(Guard, KontrolOdaklaShowsNestedTabPagesButLeavesBareStacks) {
    auto* icSekmeler = new QTabWidget(group);
    icSekmeler->addTab(new QWidget, "Ev");
    auto* icSayfa = new QWidget;
    icSekmeler->addTab(icSayfa, "İş");
    auto* icEdit = new QLineEdit(icSayfa);
    showForm();

    // a tab page inside a tab page: both come to the front
    KontrolOdakla(icEdit);
    EXPECT_EQ(tabs->currentWidget(), page2);
    EXPECT_EQ(icSekmeler->currentWidget(), icSayfa);
    EXPECT_EQ(form.focusWidget(), icEdit);

    // a bare stack on a tab page: the tab page comes to the front, the
    // stack keeps its page, and the hidden control is not focused
    KontrolOdakla(stacked);
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(stack->currentIndex(), 0);
    EXPECT_NE(form.focusWidget(), stacked);

    const QWidget* odak = form.focusWidget();
    KontrolOdakla(nullptr);   // nothing happens
    EXPECT_EQ(form.focusWidget(), odak);
}

// The page holding a disabled control still comes to the front, but the focus is not moved to it.
TEST_F(Guard, KontrolOdaklaLeavesAControlThatCannotTakeTheFocus) {
    showForm();
    edit->setEnabled(false);
    KontrolOdakla(edit);
    EXPECT_EQ(tabs->currentWidget(), page2);
    EXPECT_NE(form.focusWidget(), edit);
}

// Returns the nearest ancestor of the type, searching only below the top form. A plain QWidget
// matches the immediate parent; the form itself, a start with no such ancestor, or null give
// nullptr.
TEST_F(Guard, UstKontrolBulFindsTheNearestParentBelowTheForm) {
    EXPECT_EQ(UstKontrolBul<QGroupBox>(edit), group);
    EXPECT_EQ(UstKontrolBul<QTabWidget>(edit), tabs);
    EXPECT_EQ(UstKontrolBul<QWidget>(edit), group);
    EXPECT_EQ(UstKontrolBul<QDialog>(edit), nullptr);   // the climb reaches the form
    EXPECT_EQ(UstKontrolBul<QGroupBox>(first), nullptr);
    EXPECT_EQ(UstKontrolBul<QWidget>(&form), nullptr);
    EXPECT_EQ(UstKontrolBul<QWidget>(nullptr), nullptr);
}

} // namespace
