/*
 * Drives the message-box service down two paths. With a responder installed, each ask call is
 * handed to it as a MessageRecord, its answer is returned and no dialog is shown. With none
 * installed, a real QMessageBox appears, and a timer-driven helper reads it and presses a button.
 * ScriptedResponder objects install themselves for their scope, answer from a queue and then with
 * the box's default, keep every record, and restore the responder that was there before. The
 * real-box tests need no responder left over from earlier tests, and each must arm its helper
 * before calling ask, because ask blocks until the box closes.
 */
#include "platform/ui/MessageService.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

using ui::Messages;
using ui::MessageRecord;
using ui::ScriptedResponder;
using A = Messages::Answer;
using B = Messages::Buttons;
using I = Messages::Icon;

TEST(UiMessages, ResponderReceivesEveryBoxAndNoDialogIsShown) {
    std::vector<MessageRecord> seen;
    // setResponder hands back the responder it replaced, and that one is restored before the
    // assertions run.
    auto previous = Messages::setResponder([&](const MessageRecord& r) {
        seen.push_back(r);
        return A::No;
    });
    EXPECT_TRUE(Messages::hasResponder());
    EXPECT_EQ(Messages::ask("Soru", "Silinsin mi?", B::YesNo, I::Question, A::No), A::No);
    // The responder's answer is returned as it is, even when the box has no such button: an Ok box
    // gives back No here.
    EXPECT_EQ(Messages::ask("Bilgi", "Tamam.", B::Ok, I::Information, A::Ok), A::No);
    Messages::setResponder(previous);

    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].caption, "Soru");
    EXPECT_EQ(seen[0].text, "Silinsin mi?");
    EXPECT_EQ(seen[0].buttons, B::YesNo);
    EXPECT_EQ(seen[0].icon, I::Question);
    EXPECT_EQ(seen[0].defaultAnswer, A::No);
    EXPECT_EQ(seen[1].caption, "Bilgi");
    // Passes when there are no top-level widgets or none of them is a QMessageBox, so the
    // responder path opened no dialog.
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty() ||
                !std::any_of(QApplication::topLevelWidgets().begin(),
                             QApplication::topLevelWidgets().end(),
                             [](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; }));
}

TEST(UiMessages, ScriptedResponderAnswersFromItsQueueThenWithTheDefault) {
    // The queued answers Cancel and Yes serve the first two asks; the third and fourth get their
    // own default answers, No and Yes.
    ScriptedResponder r{A::Cancel, A::Yes};
    EXPECT_EQ(Messages::ask("Soru", "1", B::OkCancel, I::Question, A::Ok), A::Cancel);
    EXPECT_EQ(Messages::ask("Soru", "2", B::YesNoCancel, I::Question, A::Yes), A::Yes);
    EXPECT_EQ(Messages::ask("Soru", "3", B::YesNo, I::Question, A::No), A::No);
    EXPECT_EQ(Messages::ask("Soru", "4", B::YesNoCancel, I::Question, A::Yes), A::Yes);
    // count covers every ask, whether answered from the queue or by default, while pending counts
    // queued answers not yet used.
    EXPECT_EQ(r.count(), 4);
    EXPECT_EQ(r.pending(), 0);
    EXPECT_EQ(r.records()[2].text, "3");
    EXPECT_EQ(r.last().text, "4");
}

TEST(UiMessages, DefaultAnswerThatIsNoButtonOfTheBoxFallsBackToTheFirstButton) {
    ScriptedResponder r;
    // Ok is not a button of a YesNo box, so the default becomes Yes, the box's first button, and
    // the record keeps that corrected default.
    EXPECT_EQ(Messages::ask("Soru", "x", B::YesNo, I::Question, A::Ok), A::Yes);
    EXPECT_EQ(r.last().defaultAnswer, A::Yes);
    EXPECT_EQ(Messages::ask("Bilgi", "x", B::Ok, I::Information, A::Cancel), A::Ok);
}

TEST(UiMessages, NestedScriptedRespondersRestoreTheOuterOne) {
    ScriptedResponder outer{A::No};
    {
        // While inner lives it replaces outer; once inner leaves its scope, outer answers again
        // and has seen only the one ask made after that.
        ScriptedResponder inner{A::Yes};
        EXPECT_EQ(Messages::ask("Soru", "inner", B::YesNo, I::Question, A::No), A::Yes);
    }
    EXPECT_EQ(Messages::ask("Soru", "outer", B::YesNo, I::Question, A::Yes), A::No);
    ASSERT_EQ(outer.count(), 1);
    EXPECT_EQ(outer.last().text, "outer");
}

TEST(UiMessages, ResponderIsRemovedWhenTheScriptEnds) {
    { ScriptedResponder r; }
    // After the last ScriptedResponder is destroyed no responder remains, which the real-box tests
    // below rely on.
    EXPECT_FALSE(Messages::hasResponder());
}

TEST(UiMessages, CaretMInAStoredMessageBecomesALineBreak) {
    EXPECT_EQ(Messages::withLineBreaks("Birinci cümle.^MIkinci cümle."),
              QString("Birinci cümle.\nIkinci cümle."));
    // Adjacent and trailing markers each become their own line break: three markers give three
    // newlines.
    EXPECT_EQ(Messages::withLineBreaks("^M^Ma^M"), QString("\n\na\n"));
    // A lone caret or a small m is text.
    EXPECT_EQ(Messages::withLineBreaks("2^3 ^m"), QString("2^3 ^m"));
}

TEST(UiMessages, TextIsPassedUnchangedByAsk) {
    ScriptedResponder r;
    Messages::ask("Bilgi", "a^Mb", B::Ok, I::Information, A::Ok);
    // ask passes the text on unconverted; turning markers into line breaks is a separate step
    // through withLineBreaks.
    EXPECT_EQ(r.last().text, "a^Mb");
}

TEST(UiMessages, OffersTellsTheButtonsOfEachBox) {
    EXPECT_TRUE(Messages::offers(B::Ok, A::Ok));
    EXPECT_FALSE(Messages::offers(B::Ok, A::Cancel));
    EXPECT_TRUE(Messages::offers(B::OkCancel, A::Cancel));
    EXPECT_FALSE(Messages::offers(B::YesNo, A::Cancel));
    EXPECT_TRUE(Messages::offers(B::YesNoCancel, A::Cancel));
    EXPECT_TRUE(Messages::offers(B::YesNoCancel, A::No));
}

// The real dialog: Turkish button texts, the default button, plain text.
namespace {

// What answerRealBox saw on the visible box, compared by the tests after ask has returned.
struct ShownBox {
    QString caption, text;
    QStringList buttons;
    QString defaultButton;
    Qt::TextFormat format = Qt::AutoText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Waits for the modal box, notes what it shows, then presses the button
// with text `press` (or closes the box when `press` is empty).
void answerRealBox(ShownBox* seen, const QString& press, int triesLeft = 200) {
    // Runs inside the box's modal loop; if no visible box exists yet it schedules itself again, up
    // to 200 more tries 10 ms apart, then gives up without pressing anything.
    QTimer::singleShot(10, [=] {
        QMessageBox* box = nullptr;
        // When several boxes are visible, the last one found among the top-level widgets is the
        // one answered.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible())
                box = b;
        if (!box) {
            if (triesLeft > 0)
                answerRealBox(seen, press, triesLeft - 1);
            return;
        }
        seen->caption = box->windowTitle();
        seen->text = box->text();
        seen->format = box->textFormat();
        seen->icon = box->icon();
        for (QAbstractButton* b : box->buttons())
            seen->buttons << b->text();
        if (box->defaultButton())
            seen->defaultButton = box->defaultButton()->text();
        QAbstractButton* target = nullptr;
        // Buttons are matched by their exact shown text; with no match, an empty press included,
        // reject closes the box without any button.
        for (QAbstractButton* b : box->buttons())
            if (b->text() == press)
                target = b;
        if (target)
            target->click();
        else
            box->reject();
    });
}

} // namespace

TEST(UiMessages, RealBoxShowsTurkishButtonsAndReturnsThePressedOne) {
    // A responder left over from another test would answer instead of the dialog, and the helper
    // would then find no box.
    ASSERT_FALSE(Messages::hasResponder());
    ShownBox seen;
    // Armed before ask, since ask does not return until the box is closed.
    answerRealBox(&seen, QString::fromUtf8("Hayır"));
    const A a = Messages::ask("Soru", "<b>34 ABC 12</b>", B::YesNoCancel, I::Question, A::Yes);
    EXPECT_EQ(a, A::No);
    EXPECT_EQ(seen.caption, "Soru");
    EXPECT_EQ(seen.text, "<b>34 ABC 12</b>");
    // The markup comes back unchanged with PlainText format, so the box shows the tags rather than
    // bold text.
    EXPECT_EQ(seen.format, Qt::PlainText);
    EXPECT_EQ(seen.icon, QMessageBox::Question);
    EXPECT_EQ(seen.defaultButton, QString::fromUtf8("Evet"));
    // Both lists are sorted because only which buttons appear is checked, not their order in the
    // box.
    std::sort(seen.buttons.begin(), seen.buttons.end());
    QStringList expected{QString::fromUtf8("Evet"), QString::fromUtf8("Hayır"),
                         QString::fromUtf8("İptal")};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(seen.buttons, expected);
}

TEST(UiMessages, RealBoxClosedWithoutAButtonAnswersCancelOrNo) {
    ShownBox seen;
    answerRealBox(&seen, QString());
    // Closing an OkCancel box without a button answers Cancel; a YesNo box has no Cancel, so the
    // same close answers No.
    EXPECT_EQ(Messages::ask("Soru", "x", B::OkCancel, I::Question, A::Ok), A::Cancel);
    EXPECT_EQ(seen.buttons.size(), 2);
    EXPECT_EQ(seen.defaultButton, "Tamam");

    ShownBox seen2;
    answerRealBox(&seen2, QString());
    EXPECT_EQ(Messages::ask("Soru", "x", B::YesNo, I::Question, A::No), A::No);
    EXPECT_EQ(seen2.defaultButton, QString::fromUtf8("Hayır"));
}
