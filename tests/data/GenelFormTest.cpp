// The form creators, the decoration of actions, the wait indicator and the
// other form helpers.
#include "data/GenelForm.h"

#include "data/Genel.h"
#include "platform/text/Cp1254.h"
#include "tests/support/TempProgram.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPixmap>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <functional>

using namespace testsupport;

namespace {

// Three passes let events posted while an earlier pass runs, such as a deferred close or a posted
// Tab, also be delivered before the checks.
void pump() {
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// Runs `f` on the modal window once its loop runs, then closes it.
void atModal(std::function<void(QWidget*)> f) {
    // A zero timer fires only once an event loop runs, so it must be queued before the blocking
    // call; it then fires inside the modal loop that call starts.
    QTimer::singleShot(0, [f] {
        QWidget* w = QApplication::activeModalWidget();
        ASSERT_NE(w, nullptr);
        f(w);
        // Closing the modal window ends its loop, so the blocked call under test can return.
        w->close();
    });
}

// ---------------------------------------------------------------------------
// A form as the program's forms are: a dialog with action lists, a record
// count action, and a handler of the deferred set-up message.

class TDenemeF;
// The creators receive this global by reference; the tests read it to see when it is set and when
// it is cleared.
TDenemeF* DenemeF = nullptr;

// Records what TDenemeF saw; SetUp resets it before each test.
struct Gozlem {
    bool referansKuruluydu = false;   // DenemeF pointed at the form in its constructor
    // The tests expect 0 before events run and exactly 1 after, never more.
    int formHazirSayisi = 0;
    bool kayitSayisiGorunurdu = false;   // at WM_FORMHAZIR
    bool kapatHazirda = false;           // close the form when WM_FORMHAZIR arrives
};
Gozlem gozlem;

// A stand-alone form built like the program's forms: dataset actions under a child named ActionDS,
// Yazdir and Kapat under ActionKS, and a hidden, disabled KAYIT_SAYISI. The tests check how the
// creators change these.
class TDenemeF : public QDialog {
public:
    TDenemeF() {
        // Compared inside the constructor, so the flag is true only if the global already pointed
        // at this object before construction finished.
        gozlem.referansKuruluydu = (DenemeF == this);
        // The name matches the [DenemeF] section that the shortcut-file test writes, so that
        // section is the one applied.
        setObjectName(QStringLiteral("DenemeF"));
        ActionDS = new QObject(this);
        ActionDS->setObjectName(QStringLiteral("ActionDS"));
        // All seven get the same Ctrl+Q placeholder, so any other value seen later, including an
        // empty one, came from the creator.
        for (const char* ad : {"dsprior", "dsnext", "dsinsert", "dsdelete", "dscancel", "dspost", "dsrefresh"}) {
            auto* a = new QAction(ActionDS);
            a->setObjectName(QLatin1String(ad));
            a->setShortcut(QKeySequence(QStringLiteral("Ctrl+Q")));   // replaced by the creator
        }
        ActionKS = new QObject(this);
        ActionKS->setObjectName(QStringLiteral("ActionKS"));
        Yazdir = new QAction(ActionKS);
        Yazdir->setObjectName(QStringLiteral("Yazdir"));
        // F4 and Escape are the form's own keys; they must survive when the key file has no
        // matching section or key.
        Yazdir->setShortcut(QKeySequence(Qt::Key_F4));
        Kapat = new QAction(ActionKS);
        Kapat->setObjectName(QStringLiteral("Kapat"));
        Kapat->setShortcut(QKeySequence(Qt::Key_Escape));
        KAYIT_SAYISI = new QAction(this);
        KAYIT_SAYISI->setObjectName(QStringLiteral("KAYIT_SAYISI"));
        KAYIT_SAYISI->setVisible(false);   // hidden by the designer
        KAYIT_SAYISI->setEnabled(false);
    }

    // Looks the action up by object name among ActionDS's children; an unknown name gives nullptr.
    QAction* ds(const char* ad) const { return ActionDS->findChild<QAction*>(QLatin1String(ad)); }

    QObject* ActionDS;
    QObject* ActionKS;
    QAction* Yazdir;
    QAction* Kapat;
    QAction* KAYIT_SAYISI;

protected:
    // Takes WM_FORMHAZIR itself: counts it, notes whether KAYIT_SAYISI was visible at that moment,
    // and can reject the dialog so a modal loop ends. Returning true keeps QDialog from handling
    // it.
    bool event(QEvent* e) override {
        if (e->type() == WM_FORMHAZIR) {
            ++gozlem.formHazirSayisi;
            gozlem.kayitSayisiGorunurdu = KAYIT_SAYISI->isVisible();
            if (gozlem.kapatHazirda)
                reject();
            return true;
        }
        return QDialog::event(e);
    }
};

// Clearing both key-file paths means each test starts with no shortcut file; TearDown frees any
// form a non-modal test leaves behind.
class GenelFormCreator : public ::testing::Test {
protected:
    void SetUp() override {
        gozlem = Gozlem{};
        DenemeF = nullptr;
        KisayolDosyasi.clear();
        DSKisayolDosyasi.clear();
    }
    void TearDown() override {
        // Deleting nullptr does nothing, so tests whose form was already freed need no special
        // case.
        delete DenemeF;
        DenemeF = nullptr;
        KisayolDosyasi.clear();
        DSKisayolDosyasi.clear();
    }
    // Gives the paths where the key-file tests write their files.
    TempProgramFolder home;
};

// The QPointer becomes null when the shown widget is destroyed, which is how the test proves the
// modal form was freed and not just hidden.
TEST_F(GenelFormCreator, ModalFormAcGosterSetsTheReferenceFirstThenFreesTheForm) {
    QPointer<QWidget> gosterilen;
    atModal([&](QWidget* w) { gosterilen = w; });
    FormAcGoster(DenemeF, true);
    EXPECT_TRUE(gozlem.referansKuruluydu);
    pump();
    EXPECT_EQ(gosterilen, nullptr) << "the modal form is freed after it closes";
    EXPECT_EQ(DenemeF, nullptr);
    EXPECT_EQ(gozlem.formHazirSayisi, 0) << "FormAcGoster posts no WM_FORMHAZIR";
}

// A non-modal form is returned unshown. The test makes it delete itself on close, then checks that
// the creator cleared the global once the object was gone.
TEST_F(GenelFormCreator, NonModalFormStaysForTheCallerAndClearsItsReferenceWhenItGoes) {
    FormAcGoster(DenemeF, false);
    ASSERT_NE(DenemeF, nullptr);
    EXPECT_FALSE(DenemeF->isVisible()) << "the caller shows it";
    DenemeF->setAttribute(Qt::WA_DeleteOnClose);
    DenemeF->show();
    DenemeF->close();   // a form that frees itself when closed
    pump();
    // processEvents does not deliver DeferredDelete events, so they are sent explicitly to make
    // the deletion happen.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(DenemeF, nullptr) << "no dangling reference after the form freed itself";
}

// The bool parameter is the flag that hides the record-count action.
class GenelFormKayitSayisi : public GenelFormCreator, public ::testing::WithParamInterface<bool> {};

TEST_P(GenelFormKayitSayisi, DecoratesThenPostsWmFormHazirOnce) {
    const bool gizle = GetParam();
    // With the flag true KAYIT_SAYISI stays hidden and disabled; with it false it is shown and
    // enabled before WM_FORMHAZIR arrives.
    FormOlusturGoster(DenemeF, gizle, false, false);
    ASSERT_NE(DenemeF, nullptr);
    EXPECT_TRUE(gozlem.referansKuruluydu);
    EXPECT_EQ(DenemeF->KAYIT_SAYISI->isVisible(), !gizle);
    EXPECT_EQ(DenemeF->KAYIT_SAYISI->isEnabled(), !gizle);
    // The message is posted: nothing arrives until events run. The second pump shows it is not
    // posted again.
    EXPECT_EQ(gozlem.formHazirSayisi, 0) << "posted, not sent";
    pump();
    EXPECT_EQ(gozlem.formHazirSayisi, 1);
    EXPECT_EQ(gozlem.kayitSayisiGorunurdu, !gizle) << "the message comes after the decoration";
    pump();
    EXPECT_EQ(gozlem.formHazirSayisi, 1);
}

// Names the two instances Gizli and Gorunur after the parameter.
INSTANTIATE_TEST_SUITE_P(KayitSayisiGizle, GenelFormKayitSayisi, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& i) { return std::string(i.param ? "Gizli" : "Gorunur"); });

// With kapatHazirda set, the handler rejects on WM_FORMHAZIR. The call can only return after the
// message was delivered inside its own modal loop; the form is then freed and the global cleared.
TEST_F(GenelFormCreator, ModalFormOlusturGosterDeliversWmFormHazirInItsLoopAndFreesTheForm) {
    gozlem.kapatHazirda = true;
    FormOlusturGoster(DenemeF, false, false, true);
    EXPECT_EQ(gozlem.formHazirSayisi, 1);
    EXPECT_EQ(DenemeF, nullptr);
}

// With no key file, six actions get their defaults and dsrefresh loses its Ctrl+Q placeholder,
// ending with an empty shortcut.
TEST_F(GenelFormCreator, DatasetActionsGetTheDefaultShortcutsWithoutAKeyFile) {
    FormOlusturGoster(DenemeF, false, false, false);
    const std::pair<const char*, const char*> beklenen[] = {
        {"dsprior", "PgUp"},      {"dsnext", "PgDown"}, {"dsinsert", "Ctrl+F2"}, {"dsdelete", "Ctrl+F3"},
        {"dscancel", "F3"},       {"dspost", "Alt+F2"}, {"dsrefresh", ""}};
    for (const auto& [ad, kisayol] : beklenen)
        EXPECT_EQ(DenemeF->ds(ad)->shortcut().toString(QKeySequence::PortableText), QLatin1String(kisayol)) << ad;
}

// Each line is KEY=shortcut, with the key being the action name without "ds" in upper case (PRIOR
// for dsprior). An action whose key is missing gets an empty shortcut, not its default.
TEST_F(GenelFormCreator, DatasetActionsTakeTheKeyFileWhenItExists) {
    DSKisayolDosyasi = home.file("DSKisayol.txt");
    QFile f(DSKisayolDosyasi);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("PRIOR=Ctrl+Up\r\nNEXT=Ctrl+Down\r\nPOST=F10\r\nREFRESH=F5\r\n");
    f.close();
    FormOlusturGoster(DenemeF, false, false, false);
    EXPECT_EQ(DenemeF->ds("dsprior")->shortcut(), QKeySequence(QStringLiteral("Ctrl+Up")));
    EXPECT_EQ(DenemeF->ds("dsnext")->shortcut(), QKeySequence(QStringLiteral("Ctrl+Down")));
    EXPECT_EQ(DenemeF->ds("dspost")->shortcut(), QKeySequence(Qt::Key_F10));
    EXPECT_EQ(DenemeF->ds("dsrefresh")->shortcut(), QKeySequence(Qt::Key_F5));
    EXPECT_TRUE(DenemeF->ds("dscancel")->shortcut().isEmpty()) << "a key the file lacks has no shortcut";
}

// Sections are matched by the form's object name: F9 under [BaskaF] is ignored. Kapat has no key
// in [DenemeF] and keeps its Escape.
TEST_F(GenelFormCreator, FormActionsTakeTheirShortcutsFromTheFormsSection) {
    KisayolDosyasi = home.file("Kisayol.ini");
    QFile f(KisayolDosyasi);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[BaskaF]\r\nYazdir=F9\r\n[DenemeF]\r\nYazdir=Ctrl+P\r\n");
    f.close();
    FormOlusturGoster(DenemeF, false, false, false);
    EXPECT_EQ(DenemeF->Yazdir->shortcut(), QKeySequence(QStringLiteral("Ctrl+P")));
    EXPECT_EQ(DenemeF->Kapat->shortcut(), QKeySequence(Qt::Key_Escape)) << "keeps its own without a key";
}

// With no [DenemeF] section at all, Yazdir keeps its F4.
TEST_F(GenelFormCreator, FormActionsKeepTheirShortcutsWithoutASection) {
    KisayolDosyasi = home.file("Kisayol.ini");
    QFile f(KisayolDosyasi);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[BaskaF]\r\nYazdir=F9\r\n");
    f.close();
    FormOlusturGoster(DenemeF, false, false, false);
    EXPECT_EQ(DenemeF->Yazdir->shortcut(), QKeySequence(Qt::Key_F4));
}

// The classic texts must read and write back unchanged: for example "PgDn", not "PgDown", and
// Shift written before Ctrl. An empty text or an unknown modifier gives an empty sequence.
TEST(GenelFormKisayol, ClassicShortcutTextsReadAndWriteBack) {
    const std::pair<const char*, QKeySequence> vakalar[] = {
        {"Ctrl+F2", QKeySequence(Qt::CTRL | Qt::Key_F2)},
        {"PgDn", QKeySequence(Qt::Key_PageDown)},
        {"Ctrl+PgUp", QKeySequence(Qt::CTRL | Qt::Key_PageUp)},
        {"Alt+F2", QKeySequence(Qt::ALT | Qt::Key_F2)},
        {"Shift+Ins", QKeySequence(Qt::SHIFT | Qt::Key_Insert)},
        {"Shift+Ctrl+Del", QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_Delete)},
        {"Enter", QKeySequence(Qt::Key_Return)},
        {"F3", QKeySequence(Qt::Key_F3)},
        {"Ctrl+A", QKeySequence(Qt::CTRL | Qt::Key_A)},
    };
    for (const auto& [metin, kisayol] : vakalar) {
        EXPECT_EQ(MetindenKisayol(QLatin1String(metin)), kisayol) << metin;
        EXPECT_EQ(KisayolMetni(kisayol), QLatin1String(metin)) << metin;
    }
    EXPECT_TRUE(MetindenKisayol(QString()).isEmpty());
    EXPECT_TRUE(MetindenKisayol(QStringLiteral("Hyper+X")).isEmpty());
}

// ---------------------------------------------------------------------------
// Wait indicator and action states

class GenelFormBekleyiniz : public ::testing::Test {
protected:
    // The 800x600 size fixes where the panel is centred. The list holds one enabled, one disabled
    // and one invisible action.
    void SetUp() override {
        form.resize(800, 600);
        liste.setObjectName(QStringLiteral("ActionList1"));
        etkin = new QAction(&liste);
        pasif = new QAction(&liste);
        pasif->setEnabled(false);
        gizli = new QAction(&liste);
        gizli->setVisible(false);
    }
    QWidget form;
    QObject liste;
    QAction* etkin;
    QAction* pasif;
    QAction* gizli;
};

// A second call neither adds a panel nor changes the text. The 300x74 panel is centred: x = (800 -
// 300) / 2 = 250 and y = (600 - 74) / 2 = 263.
TEST_F(GenelFormBekleyiniz, ShowsOnePanelWithTheFirstTextAndRestoresTheActions) {
    BekleyinizGoster(&form, &liste, QStringLiteral("Filtreleniyor..."));
    BekleyinizGoster(&form, &liste, QStringLiteral("Başka metin"));
    const QList<QWidget*> paneller = form.findChildren<QWidget*>(QStringLiteral("PanelFILTRE"));
    ASSERT_EQ(paneller.size(), 1);
    QWidget* panel = paneller.first();
    EXPECT_EQ(panel->size(), QSize(300, 74));
    EXPECT_EQ(panel->pos(), QPoint(250, 263));
    ASSERT_NE(panel->findChild<QLabel*>(), nullptr);
    EXPECT_EQ(panel->findChild<QLabel*>()->text(), QStringLiteral("Filtreleniyor..."));
    // While the panel is up, the form and every visible action are disabled.
    EXPECT_FALSE(form.isEnabled());
    EXPECT_FALSE(etkin->isEnabled());
    EXPECT_FALSE(pasif->isEnabled());

    // Hiding restores each action's earlier state. The invisible action never gets a "Tag"
    // property.
    BekleyinizGizle(&form, &liste);
    EXPECT_TRUE(form.findChildren<QWidget*>(QStringLiteral("PanelFILTRE")).isEmpty());
    EXPECT_TRUE(form.isEnabled());
    EXPECT_TRUE(etkin->isEnabled());
    EXPECT_FALSE(pasif->isEnabled()) << "disabled before, disabled after";
    EXPECT_FALSE(gizli->property("Tag").isValid()) << "invisible actions are not touched";
}

// A null action list is accepted, and no text gives the default please-wait text.
TEST_F(GenelFormBekleyiniz, AnEmptyTextBecomesThePleaseWaitText) {
    BekleyinizGoster(&form, nullptr);
    QLabel* etiket = form.findChild<QWidget*>(QStringLiteral("PanelFILTRE"))->findChild<QLabel*>();
    EXPECT_EQ(etiket->text(), QStringLiteral("Lütfen Bekleyiniz..."));
    BekleyinizGizle(&form, nullptr);
}

// When BeklemeFormu is set, its label named RxLabel1 takes the text and that window is shown
// instead of a panel. The global is reset at the end so later tests get the panel again.
TEST_F(GenelFormBekleyiniz, UsesTheWaitFormWhenOneIsSet) {
    QWidget bekleme;
    auto* etiket = new QLabel(&bekleme);
    etiket->setObjectName(QStringLiteral("RxLabel1"));
    BeklemeFormu = &bekleme;
    BekleyinizGoster(&form, &liste, QStringLiteral("Yedekleniyor"));
    EXPECT_TRUE(bekleme.isVisible());
    EXPECT_EQ(etiket->text(), QStringLiteral("Yedekleniyor"));
    EXPECT_FALSE(form.isEnabled());
    EXPECT_EQ(form.findChild<QWidget*>(QStringLiteral("PanelFILTRE")), nullptr);
    BekleyinizGizle(&form, &liste);
    EXPECT_FALSE(bekleme.isVisible());
    EXPECT_TRUE(form.isEnabled());
    EXPECT_TRUE(etkin->isEnabled());
    EXPECT_FALSE(pasif->isEnabled());
    BeklemeFormu = nullptr;
}

// With the last argument false, every action is enabled and its tag records whether it was
// disabled: 0 for a, 1 for b. With it true, the recorded states come back, so b is disabled again.
TEST(GenelFormActionEtkinlik, KeepsTheStateInTheTagAndRestoresIt) {
    QObject liste;
    auto* a = new QAction(&liste);
    auto* b = new QAction(&liste);
    b->setEnabled(false);
    ActionEtkinlik(&liste, true, false);
    EXPECT_TRUE(a->isEnabled());
    EXPECT_TRUE(b->isEnabled());
    EXPECT_EQ(ActionTag(a), 0);
    EXPECT_EQ(ActionTag(b), 1);
    ActionEtkinlik(&liste, true, true);
    EXPECT_TRUE(a->isEnabled());
    EXPECT_FALSE(b->isEnabled());
}

// ---------------------------------------------------------------------------
// Other helpers

TEST(GenelFormPanelGoster, ShowsThePanelAsAModalDialogAndPutsItBack) {
    // The panel starts hidden inside sahip. During the modal dialog it must be moved into the
    // dialog at 0,0, shown, and the dialog sized to it (320x180). Afterwards it is back under
    // sahip and hidden.
    QWidget sahip;
    auto* panel = new QWidget(&sahip);
    panel->setObjectName(QStringLiteral("PanelAciklama"));
    panel->setGeometry(40, 50, 320, 180);
    panel->hide();
    bool denetlendi = false;
    atModal([&](QWidget* w) {
        denetlendi = true;
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Bariyer Log Açıklama"));
        EXPECT_EQ(panel->parentWidget(), w);
        EXPECT_EQ(panel->pos(), QPoint(0, 0));
        EXPECT_TRUE(panel->isVisible());
        EXPECT_EQ(w->size(), QSize(320, 180));
        EXPECT_FALSE(w->windowFlags() & Qt::WindowSystemMenuHint);
    });
    PanelGoster(panel, QStringLiteral("Bariyer Log Açıklama"), false);
    EXPECT_TRUE(denetlendi);
    EXPECT_EQ(panel->parentWidget(), &sahip);
    EXPECT_FALSE(panel->isVisibleTo(&sahip));
}

// With the last argument true, the dialog does have the system-menu hint.
TEST(GenelFormPanelGoster, SystemMenuOnlyWhenAsked) {
    QWidget panel;
    panel.resize(100, 60);
    bool menuVar = false;
    atModal([&](QWidget* w) { menuVar = w->windowFlags() & Qt::WindowSystemMenuHint; });
    PanelGoster(&panel, QStringLiteral("Hizli Yetkilendirme"), true);
    EXPECT_TRUE(menuVar);
}

// Index 5 names no screen here, so nothing changes. Index 0 maximises the form on the first
// screen, with its normal geometry starting at that screen's top left.
TEST(GenelFormMonitor, TakesTheMonitorsBoundsMaximisedAndIgnoresAMissingMonitor) {
    QWidget form;
    form.setGeometry(10, 10, 200, 100);
    MonitordeGoster(&form, 5);
    EXPECT_EQ(form.geometry(), QRect(10, 10, 200, 100));
    EXPECT_FALSE(form.windowState() & Qt::WindowMaximized);
    MonitordeGoster(&form, 0);
    EXPECT_TRUE(form.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(form.normalGeometry().topLeft(), QGuiApplication::screens().at(0)->geometry().topLeft());
}

// Showing and activating the window is needed before setFocus takes effect; the ASSERT makes sure
// the starting focus really is on the first edit.
TEST(GenelFormTusFiltrele, SwallowsTheApostropheAndTurnsEnterIntoTab) {
    QWidget form;
    auto* bir = new QLineEdit(&form);
    auto* iki = new QLineEdit(&form);
    auto* lay = new QHBoxLayout(&form);
    lay->addWidget(bir);
    lay->addWidget(iki);
    form.show();
    form.activateWindow();
    QApplication::setActiveWindow(&form);
    bir->setFocus();
    pump();
    ASSERT_EQ(form.focusWidget(), bir);

    // The apostrophe is cleared to a null char, so it is swallowed. Other characters pass
    // unchanged.
    QChar tus(u'\'');
    TusFiltrele(&form, tus);
    EXPECT_TRUE(tus.isNull());
    tus = QChar(u'a');
    TusFiltrele(&form, tus);
    EXPECT_EQ(tus, QChar(u'a'));
    // Return is cleared too, and a Tab is posted; focus moves to the next edit only after events
    // run.
    tus = QChar(u'\r');
    TusFiltrele(&form, tus);
    EXPECT_TRUE(tus.isNull());
    EXPECT_EQ(form.focusWidget(), bir) << "the Tab is posted, not sent";
    pump();
    EXPECT_EQ(form.focusWidget(), iki);
}

// The menu is only opened for a button that is both visible and enabled. The aboutToShow handler
// counts each opening and closes the menu from a zero timer, so no popup is left open.
TEST(GenelFormToolButonBas, OpensTheMenuOfAVisibleEnabledButtonOnly) {
    QWidget form;
    auto* b = new QToolButton(&form);
    QMenu menu;
    menu.addAction(QStringLiteral("Fiş"));
    b->setMenu(&menu);
    b->setPopupMode(QToolButton::MenuButtonPopup);
    int acildi = 0;
    QObject::connect(&menu, &QMenu::aboutToShow, [&] {
        ++acildi;
        QTimer::singleShot(0, &menu, &QMenu::close);
    });
    ToolButonBas(b);
    EXPECT_EQ(acildi, 0) << "the button is not visible";
    form.show();
    b->setEnabled(false);
    ToolButonBas(b);
    EXPECT_EQ(acildi, 0);
    b->setEnabled(true);
    ToolButonBas(b);
    EXPECT_EQ(acildi, 1);
}

// The climb returns the nearest ancestor of the given class, and the top widget when there is no
// such ancestor. It returns nullptr when the start itself is of the class, when the widget has no
// parent, or when the start is null.
TEST(GenelFormUstFormBul, ClimbsToTheClassOrTheWindow) {
    QWidget form;
    auto* grup = new QGroupBox(&form);
    auto* cerceve = new QWidget(grup);
    auto* edit = new QLineEdit(cerceve);
    EXPECT_EQ(UstFormBul(edit, QGroupBox::staticMetaObject), grup);
    EXPECT_EQ(UstFormBul(edit, QTabWidget::staticMetaObject), &form) << "the first form when no such parent";
    EXPECT_EQ(UstFormBul(grup, QGroupBox::staticMetaObject), nullptr) << "the start is of the class";
    QLineEdit yalniz;
    EXPECT_EQ(UstFormBul(&yalniz, QGroupBox::staticMetaObject), nullptr) << "nothing to climb";
    EXPECT_EQ(UstFormBul(nullptr, QGroupBox::staticMetaObject), nullptr);
}

// The result is in bytes; only a lower bound is checked.
TEST(GenelFormCalismaBellegi, IsTheResidentSizeOfTheProgram) {
    const qint64 bayt = CalismaBellegi();
    EXPECT_GT(bayt, 1024 * 1024) << "a Qt program holds more than a megabyte";
}

// The folder comes back as an absolute path ending in '/', and is the same value ProgramKlasoru
// gives.
TEST(GenelFormKlasorler, GivesTheProgramFolderAndName) {
    TempProgramFolder home;
    EXPECT_EQ(MvGenelU::ProgramDizini(), QDir(home.path()).absolutePath() + u'/');
    EXPECT_EQ(MvGenelU::ProgramDizini(), ProgramKlasoru());
    EXPECT_EQ(MvGenelU::ProgramAdi(), QStringLiteral("test_data"));
}

// Each call recreates the folder if it is missing and returns the same path.
TEST(GenelFormKlasorler, TempDiziniIsMadeAgainWhenItWasDeleted) {
    TempProgramFolder home;
    const QString temp = TempDizini();
    ASSERT_TRUE(QDir(temp).exists());
    ASSERT_TRUE(QDir(temp).removeRecursively());
    EXPECT_EQ(TempDizini(), temp);
    EXPECT_TRUE(QDir(temp).exists());
}

// Each side is clamped on its own between 300 and the primary screen's work area: 100x50 gives
// 300x300, 400x350 stays, and an oversize side gives the work-area side.
TEST(GenelFormResimBuyut, OpensBetweenThreeHundredAndTheWorkArea) {
    const QSize alan = QGuiApplication::primaryScreen()->availableGeometry().size();
    const std::pair<QSize, QSize> vakalar[] = {
        {QSize(100, 50), QSize(300, 300)},
        {QSize(400, 350), QSize(400, 350)},
        {QSize(alan.width() + 500, alan.height() + 500), alan},
        {QSize(120, alan.height() + 10), QSize(300, alan.height())},
    };
    for (const auto& [resim, beklenen] : vakalar) {
        QPixmap p(resim);
        p.fill(Qt::red);
        QSize acilan;
        atModal([&](QWidget* w) { acilan = w->size(); });
        ResimBuyut(p);
        EXPECT_EQ(acilan, beklenen) << resim.width() << "x" << resim.height();
    }
}

// The form takes the central widget's size less 7 wide and 4 high. Only the second argument set to
// true sets the 790x630 minimum.
TEST(GenelFormMdi, FillsTheMainWindowsClientArea) {
    QMainWindow ana;
    auto* orta = new QWidget(&ana);
    ana.setCentralWidget(orta);
    ana.resize(1000, 700);
    ana.show();
    pump();
    QWidget form;
    MdiFormBoyutla(&form, false);
    EXPECT_EQ(form.size(), orta->size() - QSize(7, 4));
    EXPECT_EQ(form.minimumSize(), QSize(0, 0));
    MdiFormBoyutla(&form, true);
    EXPECT_EQ(form.minimumSize(), QSize(790, 630));
}

// On a plain widget, setting the result does not hide it at once; it closes after the timer's
// event finishes, and ModalGoster returns the result.
TEST(GenelFormModalSonuc, ANonDialogFormClosesWithItsResultAfterTheEvent) {
    QWidget form;
    int sonuc = -1;
    QTimer::singleShot(0, [&] {
        ModalSonucAyarla(&form, 6);
        EXPECT_TRUE(form.isVisible()) << "closes when the current event is done";
    });
    sonuc = ModalGoster(&form);
    EXPECT_EQ(sonuc, 6);
    EXPECT_FALSE(form.isVisible());
}

// Setting 0 in the same event as 1 cancels the pending close, so the next timer still sees the
// form open, and only the 2 ends the loop.
TEST(GenelFormModalSonuc, AResultSetBackToZeroKeepsTheFormOpen) {
    QDialog form;
    bool halaAcik = false;
    QTimer::singleShot(0, [&] {
        ModalSonucAyarla(&form, 1);
        ModalSonucAyarla(&form, 0);   // a click handler refusing to close
        QTimer::singleShot(0, [&] {
            halaAcik = form.isVisible();
            ModalSonucAyarla(&form, 2);
        });
    });
    EXPECT_EQ(ModalGoster(&form), 2);
    EXPECT_TRUE(halaAcik);
}

// The int is read as 0xBBGGRR: 0xFF is red, and 15507575 = 0xECA077 gives R 0x77, G 0xA0, B 0xEC.
// A value with high byte 0xFF and low byte 0x0F maps to the palette's Button colour.
TEST(GenelFormRenk, ClassicColourValuesAreBlueGreenRed) {
    EXPECT_EQ(TColorToQColor(0), QColor(0, 0, 0));
    EXPECT_EQ(TColorToQColor(0xFF), QColor(255, 0, 0));
    EXPECT_EQ(TColorToQColor(0xFF0000), QColor(0, 0, 255));
    EXPECT_EQ(TColorToQColor(15507575), QColor(0x77, 0xA0, 0xEC));
    EXPECT_EQ(TColorToQColor(8388608), QColor(0, 0, 128)) << "navy";
    EXPECT_EQ(QColorToTColor(QColor(0x77, 0xA0, 0xEC)), 15507575);
    EXPECT_EQ(TColorToQColor(static_cast<int>(0xFF00000F)), QGuiApplication::palette().color(QPalette::Button))
        << "button face";
}

} // namespace
