// The component message family of unit MvGenelU: boxes, the optional
// translation callback and handlers, and the ASCII form of a form's texts.
#include "data/Genel.h"
#include "data/MvGenelU.h"
#include "platform/ui/MessageService.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

using ui::Messages;
using ui::ScriptedResponder;
using A = Messages::Answer;
using B = Messages::Buttons;
using I = Messages::Icon;

namespace {

// Checks the message helpers through ScriptedResponder, which records each box a helper shows
// (caption, text, buttons, icon, default answer) and answers it, so no user is needed. kMetin
// mixes Turkish letters with the ^M marker. That lets each test tell whether the text was passed
// through unchanged, prepared with line breaks or turned into ASCII. cevir wraps its input in
// brackets to show which strings went through the translation callback.
const QString kMetin = QStringLiteral("Yedek alındı.^MÇıkış");

// A translation that marks what passed through it.
QString cevir(const QString& s) { return QStringLiteral("[") + s + ']'; }

// Unlike MesajHazirla, the box keeps ^M in its text instead of turning it into CRLF.
TEST(MvGenelMesaj, MesajBilgiWithoutCallbackOrHandlerIsABoxWithTheTextUnchanged) {
    ScriptedResponder boxes;
    MesajBilgi(kMetin);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().caption, "Bilgi");
    EXPECT_EQ(boxes.last().text, kMetin);
    EXPECT_EQ(boxes.last().buttons, B::Ok);
    EXPECT_EQ(boxes.last().icon, I::Information);
}

TEST(MvGenelMesaj, MesajBilgiTranslatesCaptionAndAsciiText) {
    ScriptedResponder boxes;
    QStringList handled;
    // The callback receives the text already turned into ASCII, and the caption passes through the
    // callback as well.
    MesajBilgi(kMetin, [&](const QString& m) { handled << m; }, cevir);
    EXPECT_TRUE(handled.isEmpty());   // the callback wins over the handler
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().caption, "[Bilgi]");
    EXPECT_EQ(boxes.last().text, "[Yedek alindi.^MCikis]");
    EXPECT_EQ(boxes.last().icon, I::Information);
}

TEST(MvGenelMesaj, MesajBilgiHandlerReplacesTheBox) {
    ScriptedResponder boxes;
    QStringList handled;
    // A handler alone receives the raw text, and no box appears.
    MesajBilgi(kMetin, [&](const QString& m) { handled << m; });
    EXPECT_EQ(boxes.count(), 0);
    EXPECT_EQ(handled, QStringList{kMetin});
}

TEST(MvGenelMesaj, MesajHazirla) {
    // Without a callback each ^M becomes CRLF. With a callback, the ASCII form goes to the
    // callback and ^M is kept.
    EXPECT_EQ(MesajHazirla(kMetin), QStringLiteral("Yedek alındı.\r\nÇıkış"));
    EXPECT_EQ(MesajHazirla("^M^M"), "\r\n\r\n");
    EXPECT_EQ(MesajHazirla(kMetin, cevir), "[Yedek alindi.^MCikis]");
}

TEST(MvGenelMesaj, MesajSoruDefaultIsNoOnlyForTwo) {
    struct Case {
        int varsayilan;
        A defaultAnswer;
        int result;
    } cases[] = {{2, A::No, IDNO}, {1, A::Yes, IDYES}, {0, A::Yes, IDYES}, {3, A::Yes, IDYES}};
    for (const Case& c : cases) {
        ScriptedResponder boxes;
        EXPECT_EQ(MesajSoru("Silinsin mi?", "Yedekleme", c.varsayilan), c.result) << c.varsayilan;
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.last().caption, "Yedekleme");
        EXPECT_EQ(boxes.last().text, "Silinsin mi?");
        EXPECT_EQ(boxes.last().buttons, B::YesNo);
        EXPECT_EQ(boxes.last().icon, I::Question);
        EXPECT_EQ(boxes.last().defaultAnswer, c.defaultAnswer) << c.varsayilan;
    }
}

TEST(MvGenelMesaj, MesajSoruHandlerAsksInstead) {
    ScriptedResponder boxes;
    QString gotText, gotCaption;
    int gotDefault = -1;
    // The handler receives the text, the caption and the raw default number, and its return value
    // becomes the result with no box shown.
    const int r = MesajSoru("Soru?", "Baslik", 2, [&](const QString& m, const QString& b, int v) {
        gotText = m;
        gotCaption = b;
        gotDefault = v;
        return IDYES;
    });
    EXPECT_EQ(r, IDYES);
    EXPECT_EQ(boxes.count(), 0);
    EXPECT_EQ(gotText, "Soru?");
    EXPECT_EQ(gotCaption, "Baslik");
    EXPECT_EQ(gotDefault, 2);
}

TEST(MvGenelMesaj, SoruSorUsesTheApplicationTitle) {
    // The name is restored before the ASSERT, so a failure cannot leave it changed for later
    // tests. The caption is the application name followed by Soru, and MB_DEFBUTTON2 makes No the
    // default.
    const QString eski = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName("Mordaven Vandrel");
    ScriptedResponder boxes{A::No};
    EXPECT_EQ(SoruSor("Devam?", MB_ICONQUESTION, MB_DEFBUTTON2), IDNO);
    QCoreApplication::setApplicationName(eski);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().caption, "Mordaven Vandrel Soru");
    EXPECT_EQ(boxes.last().buttons, B::YesNo);
    EXPECT_EQ(boxes.last().icon, I::Question);
    EXPECT_EQ(boxes.last().defaultAnswer, A::No);
}

TEST(MvGenelMesaj, FormAsciiCevirChangesTheCaptionsTitlesAndHintsOfItsComponentsOnly) {
    QWidget form;
    form.setWindowTitle(QStringLiteral("Yedekleme Ayarları"));
    form.setToolTip(QStringLiteral("Günlük yedek"));
    auto* label = new QLabel(QStringLiteral("Klasör:"), &form);
    auto* button = new QPushButton(QStringLiteral("Başlat"), &form);
    button->setToolTip(QStringLiteral("Yedeği şimdi al"));
    auto* group = new QGroupBox(QStringLiteral("Sıkıştırma"), &form);
    auto* edit = new QLineEdit(QStringLiteral("Çıktı.fbk"), group);   // a value, not a caption
    auto* tabs = new QTabWidget(&form);
    tabs->addTab(new QWidget, QStringLiteral("Günlük"));
    auto* action = new QAction(QStringLiteral("Geri Yükle"), &form);

    // Only the texts of child widgets and actions change. The form's own title and tooltip stay,
    // the line edit keeps its value, and a null form is accepted.
    FormAsciiCevir(&form);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Yedekleme Ayarları")) << "the form's own caption stays";
    EXPECT_EQ(form.toolTip(), QStringLiteral("Günlük yedek"));
    EXPECT_EQ(label->text(), "Klasor:");
    EXPECT_EQ(button->text(), "Baslat");
    EXPECT_EQ(button->toolTip(), "Yedegi simdi al");
    EXPECT_EQ(group->title(), "Sikistirma");
    EXPECT_EQ(tabs->tabText(0), "Gunluk");
    EXPECT_EQ(action->text(), "Geri Yukle");
    EXPECT_EQ(edit->text(), QStringLiteral("Çıktı.fbk"));
    FormAsciiCevir(nullptr);
}

} // namespace
