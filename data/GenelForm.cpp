/*
 * Provides shared form helpers for a Qt GUI: conversion between packed integer colours and QColor,
 * modal showing of plain widgets, decoration of newly created forms, a wait indicator, window
 * sizing helpers and a per-form ini store. ModalGoster runs a local event loop that ends when the
 * form is hidden or destroyed, and the result set through ModalSonucAyarla or ModalSonucu is read
 * back afterwards. formOlusturHazirla applies the translator, the header and navigator templates,
 * shortcut files and button colours to every child, using the global templates and paths below,
 * which must be set beforehand. TFormStorage filters its form's events, restores the stored
 * placement and properties on the first Show and saves them on a later Hide.
 */
#include "data/GenelForm.h"

#include "data/Genel.h"
#include "data/MvStorage.h"
#include "platform/ini/IniFile.h"
#include "platform/sys/ProgramFolders.h"
#include "platform/text/Cp1254.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QMdiArea>
#include <QMetaProperty>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QRegularExpression>
#include <QScreen>
#include <QToolButton>

#include <unistd.h>

#include <climits>
#include <cmath>
#include <exception>
#include <map>

// When set, formOlusturHazirla calls it on each new form before any other decoration.
std::function<void(QWidget*)> FormCevirici;
// Template objects are held through QPointer, so deleting one turns it null and the step that uses
// it is skipped.
QPointer<QWidget> SablonFormBasligi;
QPointer<QWidget> SablonNavigatorBuyuk;
QPointer<QWidget> SablonNavigatorKucuk;
// Settings store for the button colours; while it is null, ButonRenkAyarla does nothing.
TMvStorage* ButonRenkAyarlari = nullptr;
// Ini file of per-form action shortcuts; when it is empty, ActionKSKisayol returns at once.
QString KisayolDosyasi;
// File of NAME=shortcut lines for the dataset actions; when it is empty or missing,
// ActionDSKisayol uses the built-in defaults.
QString DSKisayolDosyasi;
// When it points to a live widget, the wait indicator shows and closes that form instead of
// creating a panel on the calling form.
QPointer<QWidget> BeklemeFormu;

namespace {

// Dynamic property names that carry the modal state on forms that are not QDialog.
const char kModalResult[] = "ModalResult";
const char kModalRunning[] = "_modalCalisiyor";
const char kTag[] = "Tag";

// The ten glyph properties of the navigator, in button order.
const char* const kNavigatorGlyphs[] = {"GlyphFirst", "GlyphPrior", "GlyphNext",   "GlyphLast",   "GlyphInsert",
                                        "GlyphDelete", "GlyphEdit", "GlyphPost", "GlyphCancel", "GlyphRefresh"};

// Matches the exact meta class name, not a base class; a null object gives false.
bool sinifi(const QObject* o, const char* ad) {
    return o && qstrcmp(o->metaObject()->className(), ad) == 0;
}

// The navigator's ten buttons in order (its direct button children).
QList<QAbstractButton*> navigatorDugmeleri(QWidget* navigator) {
    // The order is the order of the navigator's child list, so glyphs and texts are paired with
    // the buttons by index.
    return navigator->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly);
}

// A null list gives an empty list, and actions that are not direct children are not included.
QList<QAction*> eylemleri(QObject* liste) {
    if (!liste)
        return {};
    return liste->findChildren<QAction*>(Qt::FindDirectChildrenOnly);
}

// The form a component belongs to: the window of the first widget among the
// component and its parents.
QWidget* formuBul(QObject* o) {
    // Non-widget parents are passed over until a widget is reached; a chain with no widget gives
    // nullptr.
    for (; o; o = o->parent())
        if (o->isWidgetType())
            return static_cast<QWidget*>(o)->window();
    return nullptr;
}

void uyar(const char* nerede, const std::exception& e) {
    qWarning().noquote() << nerede << QString::fromUtf8(e.what());
}

// Delphi's StrToIntDef for the colour values of the settings store.
int tamSayi(const QString& metin, int varsayilan) {
    const QString s = metin.trimmed();
    bool ok = false;
    int v = 0;
    if (s.startsWith(u'$'))
        v = static_cast<int>(s.mid(1).toUInt(&ok, 16));
    else
        v = s.toInt(&ok);
    return ok ? v : varsayilan;
}

// Key names for the shortcut text, used in both directions by MetindenKisayol and KisayolMetni.
struct TusAdi {
    const char* delphi;
    Qt::Key key;
};
const TusAdi kTusAdlari[] = {
    {"BkSp", Qt::Key_Backspace}, {"Tab", Qt::Key_Tab},     {"Esc", Qt::Key_Escape}, {"Enter", Qt::Key_Return},
    {"Space", Qt::Key_Space},    {"PgUp", Qt::Key_PageUp}, {"PgDn", Qt::Key_PageDown}, {"End", Qt::Key_End},
    {"Home", Qt::Key_Home},      {"Left", Qt::Key_Left},   {"Up", Qt::Key_Up},      {"Right", Qt::Key_Right},
    {"Down", Qt::Key_Down},      {"Ins", Qt::Key_Insert},  {"Del", Qt::Key_Delete},
};

} // namespace

// ---------------------------------------------------------------------------
// Colours

QColor TColorToQColor(int Renk) {
    // The integer packs red in the low byte, then green, then blue, so 0x123456 gives red 0x56,
    // green 0x34 and blue 0x12; any value with bit 31 set (every negative int) instead picks a
    // palette role by its low byte, and an unknown index falls back to the Window colour.
    const quint32 u = static_cast<quint32>(Renk);
    if ((u & 0xFF000000u) == 0xFF000000u || (u & 0x80000000u)) {
        const QPalette pal = QGuiApplication::palette();
        switch (u & 0xFFu) {
        case 4: return pal.color(QPalette::Window);              // menu
        case 5: return pal.color(QPalette::Base);                // window
        case 7: return pal.color(QPalette::WindowText);          // menu text
        case 8: return pal.color(QPalette::Text);                // window text
        case 13: return pal.color(QPalette::Highlight);
        case 14: return pal.color(QPalette::HighlightedText);
        case 15: return pal.color(QPalette::Button);             // button face
        case 16: return pal.color(QPalette::Dark);               // button shadow
        case 17: return pal.color(QPalette::Disabled, QPalette::Text);   // grey text
        case 18: return pal.color(QPalette::ButtonText);
        case 20: return pal.color(QPalette::Light);              // button highlight
        case 21: return pal.color(QPalette::Shadow);             // 3-D dark shadow
        case 22: return pal.color(QPalette::Midlight);           // 3-D light
        case 23: return pal.color(QPalette::ToolTipText);
        case 24: return pal.color(QPalette::ToolTipBase);
        default: return pal.color(QPalette::Window);
        }
    }
    return QColor(static_cast<int>(u & 0xFFu), static_cast<int>((u >> 8) & 0xFFu), static_cast<int>((u >> 16) & 0xFFu));
}

// Inverse of the plain RGB case: alpha is dropped, so red 255, green 0 and blue 0 give 255, and a
// palette colour comes back as its resolved RGB rather than as an index.
int QColorToTColor(const QColor& Renk) {
    return Renk.red() | (Renk.green() << 8) | (Renk.blue() << 16);
}

// Returns the first QMainWindow among the top-level widgets, or nullptr when there is none.
QWidget* AnaPencere() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(w))
            return w;
    return nullptr;
}

// ---------------------------------------------------------------------------
// Modal showing

int ModalGoster(QWidget* Form) {
    // A null form gives result 0 without showing anything.
    if (!Form)
        return 0;
    // Dialogs use their own exec; clearing the result first keeps a result from an earlier showing
    // from being returned.
    if (auto* dlg = qobject_cast<QDialog*>(Form)) {
        dlg->setResult(0);
        return dlg->exec();
    }
    // The form may be deleted while the loop runs, so every use after the loop goes through this
    // guard.
    QPointer<QWidget> f(Form);
    Form->setProperty(kModalResult, 0);
    Form->setProperty(kModalRunning, true);
    // The previous modality is restored after the loop, so a form shown modally once is not left
    // application-modal.
    const Qt::WindowModality eski = Form->windowModality();
    Form->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;

    // Ends the loop when the form is hidden (closed) or destroyed.
    class Bekci : public QObject {
    public:
        explicit Bekci(QEventLoop& l) : loop_(l) {}
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Hide && !e->spontaneous())
                loop_.quit();
            return false;
        }
        QEventLoop& loop_;
    } bekci(loop);
    Form->installEventFilter(&bekci);
    // Deleting the form also ends the loop, since a destroyed form sends no Hide to the filter.
    QObject::connect(Form, &QObject::destroyed, &loop, &QEventLoop::quit);
    Form->show();
    // The loop ends only on Hide or destruction, so it is entered only when show() actually made
    // the form visible.
    if (Form->isVisible())
        loop.exec(QEventLoop::DialogExec);
    // A form deleted during the loop gives result 0.
    if (!f)
        return 0;
    f->removeEventFilter(&bekci);
    f->setProperty(kModalRunning, false);
    if (f->isVisible())
        f->hide();
    f->setWindowModality(eski);
    // The result is whatever ModalSonucAyarla stored while the loop ran, or 0.
    return f->property(kModalResult).toInt();
}

namespace {
// A dialog counts as running while it is visible and modal; any other form only while visible with
// the flag that ModalGoster sets during its loop.
bool modalCalisiyor(QWidget* f) {
    if (auto* dlg = qobject_cast<QDialog*>(f))
        return dlg->isVisible() && (dlg->isModal() || dlg->windowModality() != Qt::NonModal);
    return f->isVisible() && f->property(kModalRunning).toBool();
}
} // namespace

// Stores the result on the dialog or the form property; a non-zero result on a form that is
// running modally also closes it, while 0 only stores.
void ModalSonucAyarla(QWidget* Form, int Sonuc) {
    if (!Form)
        return;
    if (auto* dlg = qobject_cast<QDialog*>(Form))
        dlg->setResult(Sonuc);
    else
        Form->setProperty(kModalResult, Sonuc);
    if (Sonuc == 0 || !modalCalisiyor(Form))
        return;
    QPointer<QWidget> f(Form);
    // Queued so that the caller's handler finishes before the form closes and the loop in
    // ModalGoster returns.
    QMetaObject::invokeMethod(
        Form,
        [f] {
            // The form may be gone, hidden or reset to result 0 by the time the queued call runs,
            // so each condition is checked again here.
            if (!f || !modalCalisiyor(f))
                return;
            const int sonuc = ModalSonucu(f);
            if (sonuc == 0)
                return;
            if (auto* dlg = qobject_cast<QDialog*>(f.data()))
                dlg->done(sonuc);
            else
                f->close();
        },
        Qt::QueuedConnection);
}

int ModalSonucu(QWidget* Form) {
    if (!Form)
        return 0;
    if (auto* dlg = qobject_cast<QDialog*>(Form))
        return dlg->result();
    return Form->property(kModalResult).toInt();
}

// ---------------------------------------------------------------------------
// Creators

namespace genelform_detail {

namespace {
// Forms owned by the application object, deleted when it quits.
QList<QPointer<QWidget>>& sahipsizFormlar() {
    static QList<QPointer<QWidget>> formlar;
    return formlar;
}
} // namespace

// The aboutToQuit hook is connected once, on the first call made while an application object
// exists; before that, forms are only listed.
void uygulamayaBagla(QWidget* form, std::function<void()> referansiTemizle) {
    static bool bagli = false;
    if (!bagli && QCoreApplication::instance()) {
        bagli = true;
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [] {
            // The list is copied and cleared before deleting, so deletions never run over the list
            // being iterated; forms already destroyed are null and deleting null does nothing.
            const QList<QPointer<QWidget>> kalanlar = sahipsizFormlar();
            sahipsizFormlar().clear();
            for (const QPointer<QWidget>& f : kalanlar)
                delete f.data();
        });
    }
    QList<QPointer<QWidget>>& liste = sahipsizFormlar();
    // Entries of forms already destroyed are dropped on each registration, so the list does not
    // keep growing.
    liste.removeAll(QPointer<QWidget>());
    liste.append(QPointer<QWidget>(form));
    // The caller's clean-up runs when the form is destroyed, whatever the cause.
    if (referansiTemizle)
        QObject::connect(form, &QObject::destroyed, std::move(referansiTemizle));
}

// Copies the main window's navigator glyphs onto every navigator among the form's descendants.
void formAcHazirla(QWidget* form) {
    for (QObject* o : form->findChildren<QObject*>())
        NavigatorAyarla(o);
}

// The order matters: translation first, then the header that takes the translated title, then
// per-child decoration, and last the posted ready event, which arrives only after control returns
// to the event loop.
void formOlusturHazirla(QWidget* form, bool KayitSayisiGizle, bool KeyVkEnd) {
    if (FormCevirici)
        FormCevirici(form);

    QWidget* baslik = form->findChild<QWidget*>(QStringLiteral("MvFormHeader1"));
    if (baslik && SablonFormBasligi) {
        // The method is called by name, so the header class must make AssignComponent invokable;
        // if it does not, invokeMethod returns false and the header stays as designed.
        QMetaObject::invokeMethod(baslik, "AssignComponent", Qt::DirectConnection,
                                  Q_ARG(QWidget*, SablonFormBasligi.data()), Q_ARG(bool, true));
        QWidget* ana = AnaPencere();
        // In an MDI main window the form's title goes into the header; otherwise it replaces the
        // main window's title.
        if (ana && ana->findChild<QMdiArea*>())
            baslik->setProperty("Title", form->windowTitle());
        else if (ana)
            ana->setWindowTitle(form->windowTitle());
    }

    for (QObject* o : form->findChildren<QObject*>()) {
        const QString ad = o->objectName();
        // An object named ActionKS or ActionDS that is not itself an action is taken as the list
        // whose direct child actions get the shortcuts.
        if (ad == QLatin1String("ActionKS") && !qobject_cast<QAction*>(o))
            ActionKSKisayol(o);
        else if (ad == QLatin1String("ActionDS") && !qobject_cast<QAction*>(o))
            ActionDSKisayol(o);
        if (sinifi(o, "TBiDiDBNavigator"))
            NavigatorMetinAyarla(static_cast<QWidget*>(o));
        // The record-count action is hidden and disabled together when KayitSayisiGizle is true.
        if (auto* a = qobject_cast<QAction*>(o); a && ad == QLatin1String("KAYIT_SAYISI")) {
            a->setVisible(!KayitSayisiGizle);
            a->setEnabled(!KayitSayisiGizle);
        }
        // inherits() compares meta class names, so these checks cover subclasses as well.
        if (o->inherits("TMVRXDBGrid"))
            o->setProperty("KeyVK_END", KeyVkEnd);
        // Edit buttons are excluded from the colour settings.
        if (o->inherits("TMvWinButton") && !o->inherits("TMvEditButton"))
            ButonRenkAyarla(static_cast<QWidget*>(o), ButonRenkAyarlari);
    }

    QCoreApplication::postEvent(form, new QEvent(WM_FORMHAZIR));
}

// Deletes through a QPointer, so a form deleted while shown is not deleted a second time.
void modalGosterVeSerbestBirak(QWidget* form) {
    QPointer<QWidget> f(form);
    ModalGoster(form);
    delete f.data();
}

} // namespace genelform_detail

// ---------------------------------------------------------------------------
// Decoration

QKeySequence MetindenKisayol(const QString& Metin) {
    // Peels modifier prefixes while a '+' sits strictly inside the text, so "Ctrl+F2" gives Ctrl
    // with F2, and "Ctrl++" leaves "+" as the key because a '+' at the start stops the loop.
    QString s = Metin.trimmed();
    if (s.isEmpty())
        return {};
    Qt::KeyboardModifiers mods;
    for (;;) {
        const int arti = s.indexOf(u'+');
        if (arti <= 0 || arti == s.size() - 1)
            break;
        const QString on = s.left(arti).trimmed();
        if (on.compare(QLatin1String("Ctrl"), Qt::CaseInsensitive) == 0)
            mods |= Qt::ControlModifier;
        else if (on.compare(QLatin1String("Shift"), Qt::CaseInsensitive) == 0)
            mods |= Qt::ShiftModifier;
        else if (on.compare(QLatin1String("Alt"), Qt::CaseInsensitive) == 0)
            mods |= Qt::AltModifier;
        else
            return {};
        s = s.mid(arti + 1).trimmed();
    }
    // Table names are tried first, so "Enter" maps to Return and "Del" to Delete.
    for (const TusAdi& t : kTusAdlari)
        if (s.compare(QLatin1String(t.delphi), Qt::CaseInsensitive) == 0)
            return QKeySequence(QKeyCombination(mods, t.key));
    const QKeySequence tek = QKeySequence::fromString(s, QKeySequence::PortableText);
    // The rest must be exactly one key without modifiers of its own in Qt's portable text,
    // otherwise the result is empty.
    if (tek.count() != 1 || tek[0].keyboardModifiers() != Qt::NoModifier)
        return {};
    return QKeySequence(QKeyCombination(mods, tek[0].key()));
}

// Only the first key combination is written, with modifiers always in the order Shift, Ctrl, Alt,
// so the text reads back through MetindenKisayol.
QString KisayolMetni(const QKeySequence& Kisayol) {
    if (Kisayol.isEmpty())
        return {};
    const QKeyCombination k = Kisayol[0];
    QString s;
    if (k.keyboardModifiers() & Qt::ShiftModifier)
        s += QLatin1String("Shift+");
    if (k.keyboardModifiers() & Qt::ControlModifier)
        s += QLatin1String("Ctrl+");
    if (k.keyboardModifiers() & Qt::AltModifier)
        s += QLatin1String("Alt+");
    // Keys in the table get its name, so Return is written as "Enter".
    for (const TusAdi& t : kTusAdlari)
        if (t.key == k.key())
            return s + QLatin1String(t.delphi);
    return s + QKeySequence(k.key()).toString(QKeySequence::PortableText);
}

// Anything that is not a TBiDiDBNavigator is ignored; Flat is cleared even when no template is
// found.
void NavigatorAyarla(QObject* Bilesen) {
    if (!sinifi(Bilesen, "TBiDiDBNavigator"))
        return;
    auto* nav = static_cast<QWidget*>(Bilesen);
    nav->setProperty("Flat", false);
    QWidget* ana = AnaPencere();
    if (!ana)
        return;
    // A navigator under 36 pixels high takes the AnaBidi16 template, a taller one AnaBiDi, looked
    // up among the main window's descendants.
    QWidget* sablon = ana->findChild<QWidget*>(nav->height() < 36 ? QStringLiteral("AnaBidi16")
                                                                 : QStringLiteral("AnaBiDi"));
    if (!sablon)
        return;
    // Glyph properties are copied by name, so the template must carry properties with these names.
    for (const char* g : kNavigatorGlyphs)
        nav->setProperty(g, sablon->property(g));
}

void NavigatorMetinAyarla(QWidget* Navigator) {
    if (!Navigator)
        return;
    const int h = Navigator->height();
    // Up to 31 pixels the small template is used, from 33 the big one, and a navigator exactly 32
    // high gets neither and is left unchanged.
    QWidget* sablon = h <= 31 ? SablonNavigatorKucuk.data() : h >= 33 ? SablonNavigatorBuyuk.data() : nullptr;
    if (!sablon)
        return;
    try {
        for (const char* g : kNavigatorGlyphs)
            Navigator->setProperty(g, sablon->property(g));
        if (Navigator->layout())
            Navigator->layout()->activate();   // the buttons' widths before the form is shown
        const QList<QAbstractButton*> dugmeler = navigatorDugmeleri(Navigator);
        const QList<QAbstractButton*> sablonDugmeler = navigatorDugmeleri(sablon);
        // Captions are copied only when the first button is wider than 84 pixels, pairing buttons
        // by index up to the shorter of the two lists.
        if (!dugmeler.isEmpty() && dugmeler.first()->width() > 84) {
            for (int i = 0; i < dugmeler.size() && i < sablonDugmeler.size(); ++i) {
                dugmeler[i]->setText(sablonDugmeler[i]->text());
                QFont f = dugmeler[i]->font();
                f.setBold(false);
                dugmeler[i]->setFont(f);
            }
        }
        Navigator->setProperty("Hints", sablon->property("Hints"));
    } catch (const std::exception& e) {
        uyar("NavigatorMetinAyarla:", e);
    }
}

// When the key file exists it decides alone: an action whose key is missing gets an empty
// shortcut, and the defaults apply only when no file is there.
void ActionDSKisayol(QObject* Liste) {
    // action name (lower case) -> key of the key file, default shortcut
    struct Eylem {
        const char* ad;
        const char* anahtar;
        const char* varsayilan;
    };
    static const Eylem kEylemler[] = {
        {"dsprior", "PRIOR", "PgUp"},      {"dsnext", "NEXT", "PgDn"},     {"dsinsert", "INSERT", "Ctrl+F2"},
        {"dsdelete", "DELETE", "Ctrl+F3"}, {"dscancel", "CANCEL", "F3"},   {"dspost", "POST", "Alt+F2"},
        {"dsrefresh", "REFRESH", ""},
    };
    // Keys are stored upper-case, and only the first line for a key is kept.
    std::map<QString, QString> dosya;
    const bool dosyaVar = !DSKisayolDosyasi.isEmpty() && QFileInfo::exists(DSKisayolDosyasi);
    if (dosyaVar) {
        QFile f(DSKisayolDosyasi);
        if (f.open(QIODevice::ReadOnly)) {
            // The file is decoded as code page 1254 text.
            const QString metin = text::fromCp1254(f.readAll());
            // Splits on CRLF, LF and CR alike.
            for (const QString& satir : metin.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")))) {
                const int esit = satir.indexOf(u'=');
                // Lines without '=' or with an empty name before it are skipped.
                if (esit <= 0)
                    continue;
                const QString ad = satir.left(esit).toUpper();
                if (!dosya.count(ad))
                    dosya[ad] = satir.mid(esit + 1);
            }
        }
    }
    for (QAction* a : eylemleri(Liste)) {
        // Action names are compared in lower case, so "DSPost" matches "dspost".
        const QString ad = a->objectName().toLower();
        for (const Eylem& e : kEylemler) {
            if (ad != QLatin1String(e.ad))
                continue;
            const QString metin = dosyaVar ? (dosya.count(QLatin1String(e.anahtar)) ? dosya[QLatin1String(e.anahtar)]
                                                                                    : QString())
                                           : QString::fromLatin1(e.varsayilan);
            a->setShortcut(MetindenKisayol(metin));
        }
    }
}

// The section is the owning form's objectName and each key is an action's objectName; the action's
// current shortcut is the default, so a missing key leaves it unchanged.
void ActionKSKisayol(QObject* Liste) {
    if (!Liste || KisayolDosyasi.isEmpty())
        return;
    QWidget* form = formuBul(Liste);
    if (!form)
        return;
    ini::IniFile ini(KisayolDosyasi);
    const QString bolum = form->objectName();
    // A form without a name or without a section keeps all of its shortcuts.
    if (bolum.isEmpty() || !ini.sectionExists(bolum))
        return;
    for (QAction* a : eylemleri(Liste))
        a->setShortcut(MetindenKisayol(ini.readString(bolum, a->objectName(), KisayolMetni(a->shortcut()))));
}

// Each colour is read as an integer with its own default and goes through TColorToQColor, so
// palette-coded values work too; the end colour also becomes the plain background Color.
void ButonRenkAyarla(QWidget* Buton, TMvStorage* Depo) {
    if (!Buton || !Depo)
        return;
    const int yazi = tamSayi(Depo->ReadValue(QStringLiteral("BUTON_FONTCOLOR")), 0);
    const int uzerinde = tamSayi(Depo->ReadValue(QStringLiteral("BUTON_OVERCOLOR")), 128);
    const int baslangic = tamSayi(Depo->ReadValue(QStringLiteral("BUTON_STARTCOLOR")), 16777215);
    const int bitis = tamSayi(Depo->ReadValue(QStringLiteral("BUTON_ENDCOLOR")), 15507575);
    Buton->setProperty("FontColor", TColorToQColor(yazi));
    Buton->setProperty("OverCol", TColorToQColor(uzerinde));
    Buton->setProperty("Gradient", 1);   // top to bottom
    Buton->setProperty("GradStartCl", TColorToQColor(baslangic));
    Buton->setProperty("GradEndCl", TColorToQColor(bitis));
    Buton->setProperty("Color", TColorToQColor(bitis));
}

// ---------------------------------------------------------------------------
// Program folders

namespace MvGenelU {

// Delegates to ProgramKlasoru.
QString ProgramDizini() { return ProgramKlasoru(); }

// Without an application object, the executable's path comes from the /proc/self/exe link;
// completeBaseName drops only the last suffix.
QString ProgramAdi() {
    QString yol;
    if (QCoreApplication::instance())
        yol = QCoreApplication::applicationFilePath();
    else
        yol = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    return QFileInfo(yol).completeBaseName();
}

} // namespace MvGenelU

// ---------------------------------------------------------------------------
// Wait indicator

namespace {

// The panel is found and removed again by this object name.
const char kPanelAdi[] = "PanelFILTRE";

// The wait panel: 300 by 74 pixels with one centred navy label.
class TPanelFiltreA : public QFrame {
public:
    // The label keeps its colour in every palette group because the form behind it is disabled
    // while the panel shows.
    explicit TPanelFiltreA(QWidget* sahip) : QFrame(sahip) {
        setFrameStyle(QFrame::Panel | QFrame::Raised);
        setLineWidth(1);
        setAutoFillBackground(true);
        resize(300, 74);
        Etiket = new QLabel(this);
        Etiket->setObjectName(QStringLiteral("Label"));
        Etiket->setAlignment(Qt::AlignCenter);
        Etiket->setMinimumHeight(40);
        QFont f = Etiket->font();
        f.setPointSize(14);
        Etiket->setFont(f);
        QPalette p = Etiket->palette();
        const QColor lacivert = TColorToQColor(8388608);
        p.setColor(QPalette::Active, QPalette::WindowText, lacivert);
        p.setColor(QPalette::Inactive, QPalette::WindowText, lacivert);
        p.setColor(QPalette::Disabled, QPalette::WindowText, lacivert);   // the form is disabled meanwhile
        Etiket->setPalette(p);
        auto* yerlesim = new QHBoxLayout(this);
        yerlesim->setContentsMargins(0, 0, 0, 0);
        yerlesim->addWidget(Etiket);
    }
    QLabel* Etiket = nullptr;
};

// With BeklemeFormu, each call updates the RxLabel1 text, and the form and actions are disabled
// only when it is not already visible; without it, a panel is created only if the form has none,
// so a repeated call changes neither panel nor text.
void bekleyinizGoster(QWidget* Form, QObject* Eylemler, const QString& Metin) {
    // An empty text falls back to the default message.
    const QString metin = Metin.isEmpty() ? QStringLiteral("Lütfen Bekleyiniz...") : Metin;
    if (BeklemeFormu) {
        if (auto* etiket = BeklemeFormu->findChild<QLabel*>(QStringLiteral("RxLabel1")))
            etiket->setText(metin);
        if (!BeklemeFormu->isVisible()) {
            if (Form)
                Form->setEnabled(false);
            // Records each visible action's enabled state in its Tag before disabling it, which
            // bekleyinizGizle reads back.
            ActionEtkinlik(Eylemler, false, false);
            BeklemeFormu->show();
        }
    } else if (Form && !Form->findChild<QWidget*>(QLatin1String(kPanelAdi))) {
        auto* panel = new TPanelFiltreA(Form);
        // Kept hidden while positioned, then shown and raised above its siblings.
        panel->hide();
        panel->setObjectName(QLatin1String(kPanelAdi));
        // Centred on the form: a form of 800 by 600 puts the panel's corner at 250, 263.
        panel->move((Form->width() - panel->width()) / 2, (Form->height() - panel->height()) / 2);
        panel->update();
        panel->show();
        panel->raise();
        panel->Etiket->setText(metin);
        Form->setEnabled(false);
        ActionEtkinlik(Eylemler, false, false);
    }
}

// Restores the actions from their Tags rather than enabling all of them; BeklemeFormu is closed,
// not deleted, so it can be shown again.
void bekleyinizGizle(QWidget* Form, QObject* Eylemler) {
    if (BeklemeFormu) {
        if (Form)
            Form->setEnabled(true);
        ActionEtkinlik(Eylemler, true, true);
        BeklemeFormu->close();
    } else {
        if (Form) {
            // Deletes every panel with that name, not only the first one found.
            while (QWidget* panel = Form->findChild<QWidget*>(QLatin1String(kPanelAdi)))
                delete panel;
            Form->setEnabled(true);
        }
        ActionEtkinlik(Eylemler, true, true);
    }
}

} // namespace

// Errors are logged rather than passed on, and the pending events are processed so the indicator
// paints before the caller continues.
void BekleyinizGoster(QWidget* Form, QObject* Eylemler, const QString& Metin) {
    try {
        bekleyinizGoster(Form, Eylemler, Metin);
    } catch (const std::exception& e) {
        uyar("BekleyinizGoster:", e);
    }
    QCoreApplication::processEvents();
}

// Same pattern as BekleyinizGoster, so the form repaints enabled before the caller continues.
void BekleyinizGizle(QWidget* Form, QObject* Eylemler) {
    try {
        bekleyinizGizle(Form, Eylemler);
    } catch (const std::exception& e) {
        uyar("BekleyinizGizle:", e);
    }
    QCoreApplication::processEvents();
}

// ---------------------------------------------------------------------------
// Other helpers

int ActionTag(const QObject* Eylem) {
    // A null action or one without a Tag gives 0.
    return Eylem ? Eylem->property(kTag).toInt() : 0;
}

// Hidden actions are skipped both ways. With EskiDurum false, Tag becomes 0 for enabled and 1 for
// disabled and every action takes Etkin; with EskiDurum true, Etkin is ignored and an action is
// enabled only when its Tag is 0, so one disabled beforehand stays disabled.
void ActionEtkinlik(QObject* Liste, bool Etkin, bool EskiDurum) {
    for (QAction* a : eylemleri(Liste)) {
        if (!a->isVisible())
            continue;
        if (EskiDurum) {
            a->setEnabled(ActionTag(a) == 0);
        } else {
            a->setProperty(kTag, a->isEnabled() ? 0 : 1);
            a->setEnabled(Etkin);
        }
    }
}

// Covers the main window's central widget, or the whole main window if it has none, in global
// coordinates; a central widget of 1000 by 700 at global 10, 50 gives geometry 10, 50, 993, 696.
void MdiFormBoyutla(QWidget* Form, bool EnAz) {
    QWidget* ana = AnaPencere();
    if (!Form || !ana)
        return;
    QWidget* istemci = ana;
    if (auto* mw = qobject_cast<QMainWindow*>(ana); mw && mw->centralWidget())
        istemci = mw->centralWidget();
    const QPoint koken = istemci->mapToGlobal(QPoint(0, 0));
    Form->setGeometry(koken.x(), koken.y(), istemci->width() - 7, istemci->height() - 4);
    // EnAz also fixes a minimum size of 790 by 630.
    if (EnAz) {
        Form->setMinimumHeight(630);
        Form->setMinimumWidth(790);
    }
}

namespace {

// The picture centred, shrunk proportionally when it does not fit.
class ResimAlani : public QWidget {
public:
    ResimAlani(const QPixmap& p, QWidget* parent) : QWidget(parent), resim_(p) {}

protected:
    // Pictures are only scaled down: 1600 by 900 in an 800 by 600 area becomes 800 by 450 drawn at
    // 0, 75, while a smaller picture keeps its own size.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QSize s = resim_.size();
        if (s.width() > width() || s.height() > height())
            s.scale(size(), Qt::KeepAspectRatio);
        const QRect r(QPoint((width() - s.width()) / 2, (height() - s.height()) / 2), s);
        p.drawPixmap(r, resim_);
    }

private:
    QPixmap resim_;
};

QRect calismaAlani() {
    QScreen* ekran = QGuiApplication::primaryScreen();
    // Without a screen, an 800 by 600 area is assumed.
    return ekran ? ekran->availableGeometry() : QRect(0, 0, 800, 600);
}

} // namespace

// The window takes the picture's size grown to at least 300 by 300 and capped to the work area, so
// a 200 by 500 picture gives a 300 by 500 window, centred in the work area; exec blocks until it
// closes.
void ResimBuyut(const QPixmap& Resim) {
    QDialog pencere(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                 Qt::WindowCloseButtonHint);
    pencere.setObjectName(QStringLiteral("ResimBuyutF"));
    if (QWidget* ana = AnaPencere())
        pencere.setWindowTitle(ana->windowTitle());
    const QRect alan = calismaAlani();
    auto* resim = new ResimAlani(Resim, &pencere);
    auto* yerlesim = new QHBoxLayout(&pencere);
    yerlesim->setContentsMargins(0, 0, 0, 0);
    yerlesim->addWidget(resim);
    const QSize boyut = Resim.size().expandedTo(QSize(300, 300)).boundedTo(alan.size());
    pencere.setFixedSize(boyut);
    pencere.move(alan.x() + (alan.width() - boyut.width()) / 2, alan.y() + (alan.height() - boyut.height()) / 2);
    pencere.exec();
}

// Moves the panel into a temporary dialog for the duration of exec and then hands it back to its
// earlier parent; the window is fixed to the panel's size and centred on the whole primary screen.
void PanelGoster(QWidget* Panel, const QString& Baslik, bool SistemMenusu) {
    if (!Panel)
        return;
    Qt::WindowFlags bayraklar = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (SistemMenusu)
        bayraklar |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    QDialog pencere(nullptr, bayraklar);
    pencere.setObjectName(QStringLiteral("PanelGosterF"));
    pencere.setWindowTitle(Baslik);
    QPointer<QWidget> panel(Panel);
    QPointer<QWidget> eskiEbeveyn(Panel->parentWidget());
    Panel->setParent(&pencere);
    Panel->move(0, 0);
    Panel->show();
    pencere.setFixedSize(Panel->size());
    const QRect ekran = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry()
                                                         : QRect(0, 0, 800, 600);
    pencere.move(ekran.x() + (ekran.width() - pencere.width()) / 2,
                 ekran.y() + (ekran.height() - pencere.height()) / 2);
    pencere.exec();
    // Skipped if the panel was deleted while shown; if the earlier parent is gone, the panel
    // becomes parentless but stays hidden.
    if (panel) {
        panel->hide();
        panel->setParent(eskiEbeveyn.data());
    }
}

// The index refers to QGuiApplication::screens(), and an index out of range leaves the form
// unchanged.
void MonitordeGoster(QWidget* Form, int Indeks) {
    const QList<QScreen*> ekranlar = QGuiApplication::screens();
    if (!Form || Indeks < 0 || Indeks >= ekranlar.size())
        return;
    const QRect r = ekranlar[Indeks]->geometry();
    Form->setGeometry(r);
    Form->setWindowState(Form->windowState() | Qt::WindowMaximized);
}

void ArkaPlanYenile(const QList<QWidget*>& Kontroller) {
    for (QWidget* w : Kontroller)
        if (w)
            w->update();
}

// Works on a typed character by reference: an apostrophe is dropped, and Enter is dropped and
// replaced by a posted Tab key press on the focus widget, which moves focus on; every other
// character passes unchanged.
void TusFiltrele(QWidget* Form, QChar& Tus) {
    if (Tus == u'\'') {
        Tus = QChar();
    } else if (Tus == u'\r') {
        Tus = QChar();
        // Without a form, the application's focus widget receives the Tab.
        QWidget* hedef = Form ? Form->focusWidget() : QApplication::focusWidget();
        if (hedef)
            QCoreApplication::postEvent(hedef, new QKeyEvent(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier));
    }
}

void ToolButonBas(QToolButton* Buton) {
    // Opens the button's menu only while it is visible and enabled.
    if (Buton && Buton->isVisible() && Buton->isEnabled())
        Buton->showMenu();
}

// Returns the nearest widget ancestor that is of class Sinif or is a window; a component that is
// itself of that class, or one without such an ancestor, gives nullptr.
QWidget* UstFormBul(QObject* Bilesen, const QMetaObject& Sinif) {
    if (!Bilesen || Bilesen->metaObject()->inherits(&Sinif))
        return nullptr;
    for (QObject* p = Bilesen->parent(); p; p = p->parent()) {
        if (!p->isWidgetType())
            continue;
        auto* w = static_cast<QWidget*>(p);
        if (w->metaObject()->inherits(&Sinif) || w->isWindow())
            return w;
    }
    return nullptr;
}

// Resident pages (the second field of statm) times the page size, so 2500 pages of 4096 bytes give
// 10240000; each failure returns 1.
qint64 CalismaBellegi() {
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 1;
    const QList<QByteArray> alanlar = f.readAll().simplified().split(' ');
    if (alanlar.size() < 2)
        return 1;
    bool ok = false;
    const qint64 sayfa = alanlar[1].toLongLong(&ok);
    const long boyut = sysconf(_SC_PAGESIZE);
    if (!ok || boyut <= 0)
        return 1;
    return sayfa * boyut;
}

// ---------------------------------------------------------------------------
// Placement store

namespace {

const char kFlags[] = "Flags";
const char kShowCmd[] = "ShowCmd";
const char kPixels[] = "PixelsPerInch";
const char kMinMaxPos[] = "MinMaxPos";
const char kNormPos[] = "NormPos";
const char kVarsayilanMinMax[] = "-1,-1,-1,-1";

// Show commands of the window placement.
constexpr int SW_HIDE = 0, SW_SHOWNORMAL = 1, SW_SHOWMINIMIZED = 2, SW_SHOWMAXIMIZED = 3, SW_SHOWMINNOACTIVE = 7,
              SW_SHOW = 5, SW_MINIMIZE = 6, SW_RESTORE = 9;

// Property names of the classic controls that Qt spells otherwise.
QString qtOzellikAdi(const QObject* o, const QString& ad) {
    const QMetaObject* mo = o->metaObject();
    for (int i = 0; i < mo->propertyCount(); ++i)
        if (ad.compare(QLatin1String(mo->property(i).name()), Qt::CaseInsensitive) == 0)
            return QLatin1String(mo->property(i).name());
    static const std::pair<const char*, const char*> kTakmaAdlar[] = {
        {"ItemIndex", "currentIndex"}, {"Caption", "text"}, {"Position", "value"}};
    for (const auto& [delphi, qt] : kTakmaAdlar)
        if (ad.compare(QLatin1String(delphi), Qt::CaseInsensitive) == 0 && mo->indexOfProperty(qt) >= 0)
            return QLatin1String(qt);
    return {};
}

// Enums are written as their key name, bools as True or False, doubles with 15 significant digits,
// and everything else through QVariant::toString.
QString degerMetni(const QObject* o, const QString& ozellik) {
    const QMetaProperty mp = o->metaObject()->property(o->metaObject()->indexOfProperty(ozellik.toLatin1()));
    const QVariant v = mp.read(o);
    if (mp.isEnumType())
        return QLatin1String(mp.enumerator().valueToKey(v.toInt()));
    switch (v.metaType().id()) {
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float: return QString::number(v.toDouble(), 'g', 15);
    default: return v.toString();
    }
}

// The converse of degerMetni, limited to enums, Bool, Int, Double and QString; unknown keys,
// unparsable text and read-only or other types leave the property unchanged.
void degerYaz(QObject* o, const QString& ozellik, const QString& metin) {
    const QMetaProperty mp = o->metaObject()->property(o->metaObject()->indexOfProperty(ozellik.toLatin1()));
    if (!mp.isWritable())
        return;
    if (mp.isEnumType()) {
        bool ok = false;
        const int v = mp.enumerator().keyToValue(metin.toLatin1().constData(), &ok);
        if (ok)
            mp.write(o, v);
        return;
    }
    bool ok = true;
    QVariant v;
    switch (mp.metaType().id()) {
    case QMetaType::Bool:
        if (metin.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            v = true;
        else if (metin.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            v = false;
        else
            ok = false;
        break;
    case QMetaType::Int: v = metin.toInt(&ok); break;
    case QMetaType::Double: v = metin.toDouble(&ok); break;
    case QMetaType::QString: v = metin; break;
    default: ok = false;
    }
    if (ok)
        mp.write(o, v);
}

// Values that begin and end with the same quote get a pair of double
// quotes around them, so that reading them back keeps their own quotes.
QString tirnakla(const QString& s) {
    // For example 'abc' is stored as "'abc'" and an empty value is left as it is.
    if (!s.isEmpty() && ((s.front() == u'"' && s.back() == u'"') || (s.front() == u'\'' && s.back() == u'\'')))
        return u'"' + s + u'"';
    return s;
}

// Splits on commas and spaces and drops empty parts; a part that is not a number becomes INT_MIN,
// so "10, 20,x,40" gives 10, 20, INT_MIN, 40, and INT_MIN tells the reader to use its default.
QList<int> konumSayilari(const QString& metin) {
    QList<int> sayilar;
    for (const QString& parca : metin.split(QRegularExpression(QStringLiteral("[, ]")), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int v = parca.toInt(&ok);
        sayilar.append(ok ? v : INT_MIN);
    }
    return sayilar;
}

int ekranDpi() {
    QScreen* e = QGuiApplication::primaryScreen();
    // Rounded logical DPI, or 96 without a screen.
    return e ? qRound(e->logicalDotsPerInch()) : 96;
}

} // namespace

// As a child of the form it is destroyed with it; the filter drives the automatic restore and
// save.
TFormStorage::TFormStorage(QWidget* Form, const QString& Name) : QObject(Form), form_(Form) {
    setObjectName(Name);
    if (Form)
        Form->installEventFilter(this);
}

TFormStorage::~TFormStorage() = default;

// An explicit absolute name is used as is and a relative one is resolved against IniDizini;
// otherwise the form's objectName, or its class name when that is empty, plus ".ini" is used.
QString TFormStorage::IniFileName() const {
    if (!iniFileName_.isEmpty()) {
        if (QDir::isAbsolutePath(iniFileName_))
            return iniFileName_;
        return sys::ProgramFolders::resolve(IniDizini(), iniFileName_);
    }
    QString ad = form_ ? form_->objectName() : QString();
    if (ad.isEmpty() && form_)
        ad = QLatin1String(form_->metaObject()->className());
    return sys::ProgramFolders::resolve(IniDizini(), ad + QStringLiteral(".ini"));
}

QString TFormStorage::IniSection() const {
    // An explicit section wins; otherwise the form's class name, and an empty section when there
    // is no form.
    if (!iniSection_.isEmpty() || !form_)
        return iniSection_;
    return QLatin1String(form_->metaObject()->className());
}

QString TFormStorage::screenKey(const QString& ident) const {
    QScreen* e = QGuiApplication::primaryScreen();
    const QSize s = e ? e->geometry().size() : QSize(800, 600);
    // Gives keys such as "NormPos(1920x1080)", so each screen resolution keeps its own position.
    return QStringLiteral("%1(%2x%3)").arg(ident).arg(s.width()).arg(s.height());
}

void TFormStorage::writePlacement(ini::IniFile& ini, const QString& section) {
    if (!form_)
        return;
    const Qt::WindowStates durum = form_->windowState();
    int goster = SW_SHOWNORMAL;
    if (durum & Qt::WindowMinimized)
        goster = SW_SHOWMINIMIZED;
    else if (durum & Qt::WindowMaximized)
        goster = SW_SHOWMAXIMIZED;
    // Minimized, maximized and full-screen forms store their normal geometry, so restoring gives
    // back the restored size.
    const QRect r = (durum & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))
                        ? form_->normalGeometry()
                        : form_->geometry();
    const QString minMax = minMaxPos_.isEmpty() ? QString::fromLatin1(kVarsayilanMinMax) : minMaxPos_;
    // Stored as left, top, right, bottom with right equal to left plus width, so 100, 50 with size
    // 800 by 600 gives "100,50,900,650".
    const QString norm = QStringLiteral("%1,%2,%3,%4")
                             .arg(r.left())
                             .arg(r.top())
                             .arg(r.left() + r.width())
                             .arg(r.top() + r.height());
    ini.writeInteger(section, QLatin1String(kFlags), flags_);
    ini.writeInteger(section, QLatin1String(kShowCmd), goster);
    ini.writeInteger(section, QLatin1String(kPixels), ekranDpi());
    // Each position is written under the resolution key and the plain key, and the plain one
    // serves as the fallback for other resolutions; MinMaxPos is written back unchanged from what
    // was read, or the default.
    ini.writeString(section, screenKey(QLatin1String(kMinMaxPos)), minMax);
    ini.writeString(section, QLatin1String(kMinMaxPos), minMax);
    ini.writeString(section, screenKey(QLatin1String(kNormPos)), norm);
    ini.writeString(section, QLatin1String(kNormPos), norm);
}

void TFormStorage::readPlacement(ini::IniFile& ini, const QString& section) {
    if (!form_)
        return;
    // The key for the current resolution is read first, then the plain key.
    auto konum = [&](const char* ad) {
        QString s = ini.readString(section, screenKey(QLatin1String(ad)));
        if (s.isEmpty())
            s = ini.readString(section, QLatin1String(ad));
        return s;
    };
    if (options_ & fpPosition) {
        flags_ = ini.readInteger(section, QLatin1String(kFlags), flags_);
        bool bulundu = false;
        const QString minMax = konum(kMinMaxPos);
        if (!minMax.isEmpty()) {
            bulundu = true;
            minMaxPos_ = minMax;
        }
        QRect r = form_->geometry();
        const QString norm = konum(kNormPos);
        if (!norm.isEmpty()) {
            bulundu = true;
            const QList<int> s = konumSayilari(norm);
            // Missing or unparsable numbers fall back to the current geometry, so "100,50,900,650"
            // gives QRect(100, 50, 800, 600).
            auto al = [&](int i, int varsayilan) { return i < s.size() && s[i] != INT_MIN ? s[i] : varsayilan; };
            const int sol = al(0, r.left()), ust = al(1, r.top());
            const int sag = al(2, r.left() + r.width()), alt = al(3, r.top() + r.height());
            r = QRect(sol, ust, sag - sol, alt - ust);
        }
        // A position saved at another DPI is not applied, although Flags and MinMaxPos have
        // already been taken over.
        if (ini.readInteger(section, QLatin1String(kPixels), ekranDpi()) != ekranDpi())
            bulundu = false;
        if (bulundu && r.width() > 0) {
            // A fixed-size form keeps its size and takes only the stored position.
            const bool sabit = form_->minimumSize() == form_->maximumSize();
            if (sabit)
                r.setSize(form_->size());
            form_->setGeometry(r);
        }
    }
    // Without a stored show command the form keeps the state it was
    // designed with.
    if ((options_ & fpState) && ini.valueExists(section, QLatin1String(kShowCmd))) {
        // The minimize and maximize bits are cleared first, so a stored normal show command undoes
        // the designed state.
        Qt::WindowStates durum = form_->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
        switch (ini.readInteger(section, QLatin1String(kShowCmd), SW_HIDE)) {
        case SW_MINIMIZE:
        case SW_SHOWMINIMIZED:
        case SW_SHOWMINNOACTIVE: durum |= Qt::WindowMinimized; break;
        case SW_SHOWMAXIMIZED: durum |= Qt::WindowMaximized; break;
        default: break;   // normal, restore, show, hide
        }
        form_->setWindowState(durum);
    }
}

// Callers check form_ first, since it is used here directly. "Edit1.Text" gives the key
// "Edit1_Text"; the component is the form itself when the names match, otherwise any descendant
// with that objectName, and entries without a dot, with a leading dot or with an unknown component
// or property are skipped.
void TFormStorage::eachStoredProp(const std::function<void(QObject*, const QString&, const QString&)>& islem) {
    // Each entry is "Component.Property"; the ini key is "Component_Property".
    for (const QString& oge : StoredProps) {
        const int nokta = oge.indexOf(u'.');
        if (nokta <= 0)
            continue;
        const QString bilesenAdi = oge.left(nokta).trimmed();
        const QString ozellikAdi = oge.mid(nokta + 1).trimmed();
        QObject* b = form_->objectName() == bilesenAdi ? form_.data() : form_->findChild<QObject*>(bilesenAdi);
        if (!b || ozellikAdi.isEmpty())
            continue;
        const QString qtAdi = qtOzellikAdi(b, ozellikAdi);
        if (qtAdi.isEmpty())
            continue;
        islem(b, bilesenAdi + u'_' + ozellikAdi, qtAdi);
    }
}

void TFormStorage::storeProps(ini::IniFile& ini, const QString& section) {
    eachStoredProp([&](QObject* b, const QString& anahtar, const QString& qtAdi) {
        // Values are trimmed and quoted through tirnakla before writing.
        ini.writeString(section, anahtar, tirnakla(degerMetni(b, qtAdi).trimmed()));
    });
}

void TFormStorage::loadProps(ini::IniFile& ini, const QString& section) {
    eachStoredProp([&](QObject* b, const QString& anahtar, const QString& qtAdi) {
        // Only keys present in the file are applied, so absent values keep their designed state.
        if (ini.valueExists(section, anahtar))
            degerYaz(b, qtAdi, ini.readString(section, anahtar).trimmed());
    });
}

// Placement is written only when fpState or fpPosition is set, while the stored properties always
// are; with autosave off everything goes to disk in one save, made only when something changed,
// and OnSavePlacement runs only after success.
bool TFormStorage::SaveFormPlacement() {
    if (!form_)
        return false;
    try {
        ini::IniFile ini(IniFileName());
        ini.setAutoSave(false);
        const QString bolum = IniSection();
        if (options_ & (fpState | fpPosition))
            writePlacement(ini, bolum);
        storeProps(ini, bolum);
        if (ini.isModified() && !ini.save()) {
            qWarning().noquote() << "Yerleşim kaydedilemedi:" << ini.fileName() << ini.errorString();
            return false;
        }
        if (OnSavePlacement)
            OnSavePlacement();
        return true;
    } catch (const std::exception& e) {
        uyar("SaveFormPlacement:", e);
        return false;
    }
}

// readPlacement checks the options itself; restored_ stops the filter from restoring again and
// enables saving on Hide.
void TFormStorage::RestoreFormPlacement() {
    if (!form_)
        return;
    ini::IniFile ini(IniFileName());
    const QString bolum = IniSection();
    readPlacement(ini, bolum);
    loadProps(ini, bolum);
    restored_ = true;
    if (OnRestorePlacement)
        OnRestorePlacement();
}

// Each of these calls opens the file for the current name and section afresh.
QString TFormStorage::ReadString(const QString& Ident, const QString& Default) {
    ini::IniFile ini(IniFileName());
    return ini.readString(IniSection(), Ident, Default);
}

void TFormStorage::WriteString(const QString& Ident, const QString& Value) {
    ini::IniFile ini(IniFileName());
    // Quoted the same way as the stored properties.
    ini.writeString(IniSection(), Ident, tirnakla(Value));
}

int TFormStorage::ReadInteger(const QString& Ident, int Default) {
    ini::IniFile ini(IniFileName());
    return ini.readInteger(IniSection(), Ident, Default);
}

void TFormStorage::WriteInteger(const QString& Ident, int Value) {
    ini::IniFile ini(IniFileName());
    ini.writeInteger(IniSection(), Ident, Value);
}

// Removes the form's section and every section named after it plus a dot, ignoring case, and saves
// once when anything was removed.
void TFormStorage::EraseSections() {
    ini::IniFile ini(IniFileName());
    ini.setAutoSave(false);
    const QString bolum = IniSection();
    for (const QString& s : ini.sections())
        if (s.compare(bolum, Qt::CaseInsensitive) == 0 || s.startsWith(bolum + u'.', Qt::CaseInsensitive))
            ini.eraseSection(s);
    if (ini.isModified())
        ini.save();
}

bool TFormStorage::eventFilter(QObject* watched, QEvent* event) {
    // Only events sent to the form by the program itself are handled; the first Show restores
    // while active_, and a Hide saves only after a restore has run.
    if (watched == form_ && !event->spontaneous()) {
        try {
            if (event->type() == QEvent::Show && active_ && !restored_)
                RestoreFormPlacement();
            else if (event->type() == QEvent::Hide && active_ && restored_)
                SaveFormPlacement();
        } catch (const std::exception& e) {
            uyar("TFormStorage:", e);
        }
    }
    // The base result is returned, so the form still receives every event.
    return QObject::eventFilter(watched, event);
}
