#pragma once
// The form creator and the form helpers: forms opened from the main window
// are created on demand, decorated in one way and, when shown modally, freed
// when they close. Around them: the program folders of the helper unit, the
// wait indicator, action helpers, the panel-as-dialog helper, monitor
// placement, the picture viewer, the key filter of search edits, and the
// placement store that keeps a form's user choices and window placement in
// an ini file of its own.
//
// An action list is any QObject (objectName = the list's name, for example
// "ActionDS") whose direct QAction children are its actions; an action's
// objectName is its name. The controls of the component library are found
// by their class names (TBiDiDBNavigator, TMvWinButton, TMVRXDBGrid, ...)
// and set through their properties, so this unit does not depend on them.
#include <QColor>
#include <QEvent>
#include <QKeySequence>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <new>
#include <type_traits>

class QPixmap;
class QToolButton;
class TMvStorage;

namespace ini {
class IniFile;
}

// Posted (wParam 0, lParam 0) by FormOlusturGoster to every form it
// creates, after the decoration and before the form is shown; a form that
// handles it does its deferred set-up there (WMDefaultAyarYukle).
inline constexpr QEvent::Type WM_FORMHAZIR = static_cast<QEvent::Type>(QEvent::User + 0x1400);

// Settings of the helper unit that the creators consult. Nothing in the
// program assigns them; they stay empty for the whole run.
extern std::function<void(QWidget*)> FormCevirici;   // applied to every new form
extern QPointer<QWidget> SablonFormBasligi;           // a TMVFormHeader
extern QPointer<QWidget> SablonNavigatorBuyuk;        // a TBiDiDBNavigator, for navigators from 33 pixels
extern QPointer<QWidget> SablonNavigatorKucuk;        // a TBiDiDBNavigator, for navigators up to 31 pixels
extern TMvStorage* ButonRenkAyarlari;                 // colours of every TMvWinButton of a new form
extern QString KisayolDosyasi;                        // ini file of per-form action shortcuts
extern QString DSKisayolDosyasi;                      // key file of dataset-action shortcuts
extern QPointer<QWidget> BeklemeFormu;                // wait form with a label "RxLabel1"

// ---------------------------------------------------------------------------
// Colours as the classic colour values ($00BBGGRR; negative values and
// values from $FF000000 name system colours).
QColor TColorToQColor(int Renk);
int QColorToTColor(const QColor& Renk);

// The main window: the first top-level QMainWindow of the application, or
// none.
QWidget* AnaPencere();

// ---------------------------------------------------------------------------
// Modal showing. ModalGoster shows the form modally and returns its modal
// result: a QDialog through exec(), any other window in a local event loop
// that ends when the window is hidden. ModalSonucAyarla gives the form a
// modal result as the classic form's ModalResult does: the value is stored
// at once, and when the current event has been handled a modally shown form
// whose result is still not 0 closes with it (so a click handler may set it
// back to 0 to keep the form open). On a form that is not shown modally the
// value is only stored.
int ModalGoster(QWidget* Form);
void ModalSonucAyarla(QWidget* Form, int Sonuc);
int ModalSonucu(QWidget* Form);

namespace genelform_detail {
// Creates a T with the reference already pointing at it while its
// constructor runs, as the classic form creation sets the global form
// variable before the form's own set-up code.
template <class T>
T* olustur(T*& Form) {
    static_assert(std::is_base_of_v<QWidget, T>, "a form is a QWidget");
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "over-aligned form class");
    void* bellek = ::operator new(sizeof(T));
    Form = static_cast<T*>(bellek);
    try {
        T* f = new (bellek) T();
        Form = f;
        return f;
    } catch (...) {
        Form = nullptr;
        ::operator delete(bellek);
        throw;
    }
}
// The application owns the form: it is deleted when the application quits
// (when it still exists), and `referansiTemizle` runs when the form is
// destroyed.
void uygulamayaBagla(QWidget* form, std::function<void()> referansiTemizle);
void formAcHazirla(QWidget* form);
void formOlusturHazirla(QWidget* form, bool KayitSayisiGizle, bool KeyVkEnd);
void modalGosterVeSerbestBirak(QWidget* form);
} // namespace genelform_detail

// `Form` is the program-wide form variable: it points at the form while the
// form's constructor runs and is cleared whenever the form is destroyed (a
// form that frees itself when closed leaves no dangling reference), so it
// must outlive the form.
//
// Creates the form (owned by the application), calls NavigatorAyarla on
// each of its components; when Modal, shows it modally, then frees it and
// sets the reference to none. Otherwise the caller shows it.
template <class T>
void FormAcGoster(T*& Form, bool Modal) {
    T* f = genelform_detail::olustur(Form);
    genelform_detail::uygulamayaBagla(f, [&Form, f] { if (Form == f) Form = nullptr; });
    genelform_detail::formAcHazirla(f);
    if (Modal) {
        genelform_detail::modalGosterVeSerbestBirak(f);
        Form = nullptr;
    }
}

// Creates the form, applies FormCevirici, decorates it (header template,
// action shortcuts, navigator texts, the record-count action, the grids'
// End key, button colours), posts WM_FORMHAZIR to it; when Modal shows it
// modally and frees it afterwards, setting the reference to none.
template <class T>
void FormOlusturGoster(T*& Form, bool KayitSayisiGizle, bool KeyVkEnd, bool Modal) {
    T* f = genelform_detail::olustur(Form);
    genelform_detail::uygulamayaBagla(f, [&Form, f] { if (Form == f) Form = nullptr; });
    genelform_detail::formOlusturHazirla(f, KayitSayisiGizle, KeyVkEnd);
    if (Modal) {
        genelform_detail::modalGosterVeSerbestBirak(f);
        Form = nullptr;
    }
}

// ---------------------------------------------------------------------------
// Decoration

// Shortcut texts as the classic program writes them ("Ctrl+F2", "PgDn",
// "Alt+F2", "Shift+Ins"); an empty or unknown text gives no shortcut.
QKeySequence MetindenKisayol(const QString& Metin);
QString KisayolMetni(const QKeySequence& Kisayol);

// For a TBiDiDBNavigator only: Flat off and the ten glyphs copied from the
// main window's template navigator "AnaBidi16" (below 36 pixels high) or
// "AnaBiDi".
void NavigatorAyarla(QObject* Bilesen);
// Glyphs, captions (when the first button is wider than 84 pixels) and
// hints from SablonNavigatorKucuk (up to 31 pixels high) or
// SablonNavigatorBuyuk (from 33 pixels). Errors are ignored.
void NavigatorMetinAyarla(QWidget* Navigator);
// Shortcuts of the dataset actions of the list "ActionDS".
void ActionDSKisayol(QObject* Liste);
// Shortcuts of the list "ActionKS" from the section of the list's form in
// KisayolDosyasi.
void ActionKSKisayol(QObject* Liste);
// Colours of a TMvWinButton from the store (nothing without a store).
void ButonRenkAyarla(QWidget* Buton, TMvStorage* Depo);

// ---------------------------------------------------------------------------
// Program folders of the helper unit (each ends with "/"). The others
// (DataDizini, IniDizini, TempDizini, DefDizaynDizini, ProgramKlasoru) are in
// data/Genel.h.
namespace MvGenelU {
QString ProgramDizini();
// The program file's name without its extension.
QString ProgramAdi();
} // namespace MvGenelU

// ---------------------------------------------------------------------------
// Other helpers

// The wait indicator: a panel "PanelFILTRE" in the middle of the form (or
// BeklemeFormu when set) while the form and its actions are disabled. Never
// throws.
void BekleyinizGoster(QWidget* Form, QObject* Eylemler, const QString& Metin = QString());
void BekleyinizGizle(QWidget* Form, QObject* Eylemler);

// For every visible action of the list: with EskiDurum the enabled state is
// restored from the action's Tag (0 enabled); otherwise the state is kept in
// the Tag (0 enabled, 1 disabled) and the action set to Etkin.
void ActionEtkinlik(QObject* Liste, bool Etkin, bool EskiDurum);
// The action's Tag (the property "Tag"; 0 when unset).
int ActionTag(const QObject* Eylem);

void MdiFormBoyutla(QWidget* Form, bool EnAz);
// The picture in a modal viewer (at least 300 by 300, at most the screen's
// work area).
void ResimBuyut(const QPixmap& Resim);
// The panel as the content of a temporary modal dialog captioned Baslik;
// afterwards the panel is hidden and back on its former parent.
void PanelGoster(QWidget* Panel, const QString& Baslik, bool SistemMenusu);
// The bounds of monitor Indeks, maximised. A monitor that does not exist
// leaves the form as it is.
void MonitordeGoster(QWidget* Form, int Indeks);
// Forces each control to repaint.
void ArkaPlanYenile(const QList<QWidget*>& Kontroller);
// Key filter of search edits: an apostrophe is swallowed; Enter is
// swallowed and a Tab key is posted to the form's focused control, which
// moves the focus on. Tus becomes a null character when swallowed.
void TusFiltrele(QWidget* Form, QChar& Tus);
// Opens the drop-down menu of a visible and enabled tool button.
void ToolButonBas(QToolButton* Buton);
// Climbs the parents of Bilesen to the first one of class Sinif or the first
// window; none when Bilesen itself is of the class or the climb fails.
QWidget* UstFormBul(QObject* Bilesen, const QMetaObject& Sinif);
// The program's working set in bytes; 1 when it cannot be read.
qint64 CalismaBellegi();

// ---------------------------------------------------------------------------
// The placement store of a form: user choices (listed in StoredProps as
// "Component.Property") and the window placement, in the section IniSection
// of the ini file IniFileName. Restored when the form is first shown and
// saved when it is hidden, while Active.
//
// File layout: "Flags", "ShowCmd", "PixelsPerInch", "MinMaxPos(WxH)",
// "MinMaxPos", "NormPos(WxH)", "NormPos" (left,top,right,bottom of the
// normal placement; WxH is the screen size), then one key
// "Component_Property" per stored property (Booleans as "True"/"False").
class TFormStorage : public QObject {
    Q_OBJECT

public:
    enum Option { fpState = 1, fpPosition = 2 };

    // Belongs to the form (deleted with it).
    explicit TFormStorage(QWidget* Form, const QString& Name = QStringLiteral("FormStorage1"));
    ~TFormStorage() override;

    QWidget* Form() const { return form_; }

    // Default: IniDizini() + the form's objectName (its class name when it
    // has none) + ".ini".
    QString IniFileName() const;
    void SetIniFileName(const QString& Value) { iniFileName_ = Value; }
    // Default: the form's class name.
    QString IniSection() const;
    void SetIniSection(const QString& Value) { iniSection_ = Value; }

    bool Active() const { return active_; }
    void SetActive(bool Value) { active_ = Value; }
    int Options() const { return options_; }
    void SetOptions(int Value) { options_ = Value; }

    QStringList StoredProps;

    // Writes the placement and the stored properties. False (with the
    // previous file left whole) when the file cannot be written.
    bool SaveFormPlacement();
    // Reads them back; what the file lacks stays as it is.
    void RestoreFormPlacement();
    bool Restored() const { return restored_; }

    // Values of the form's own (sort column, reverse flag, ...), in IniSection.
    QString ReadString(const QString& Ident, const QString& Default = QString());
    void WriteString(const QString& Ident, const QString& Value);
    int ReadInteger(const QString& Ident, int Default);
    void WriteInteger(const QString& Ident, int Value);
    void EraseSections();

    std::function<void()> OnSavePlacement;
    std::function<void()> OnRestorePlacement;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString screenKey(const QString& ident) const;
    void writePlacement(ini::IniFile& ini, const QString& section);
    void readPlacement(ini::IniFile& ini, const QString& section);
    // Runs `islem` with each stored property's component, ini key and Qt property name.
    void eachStoredProp(const std::function<void(QObject*, const QString&, const QString&)>& islem);
    void storeProps(ini::IniFile& ini, const QString& section);
    void loadProps(ini::IniFile& ini, const QString& section);

    QPointer<QWidget> form_;
    QString iniFileName_;
    QString iniSection_;
    bool active_ = true;
    int options_ = fpState | fpPosition;
    bool restored_ = false;
    int flags_ = 0;          // "Flags" as read, written back unchanged
    QString minMaxPos_;      // "MinMaxPos" as read, written back unchanged
};
