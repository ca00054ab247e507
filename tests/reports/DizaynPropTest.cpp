// The designer's property inspector on a real layout: which rows a
// selection shows, each editor kind writing its property on every selected
// element and nothing else, the saved layout reading back the same, the
// pickers and page dialogs it opens, and long values kept whole.
#include "reports/DizaynPropU.h"

#include "platform/db/DataSet.h"
#include "platform/ui/MessageService.h"
#include "reports/DatabaseEditorU.h"
#include "reports/DizaynPreviewU.h"
#include "reports/FaturaAyarU.h"
#include "reports/K_EtiketU.h"
#include "reports/MvQrBarcodeImage.h"
#include "reports/ParametreEditorU.h"
#include "reports/PrintOptU.h"
#include "reports/StringListEditorU.h"
#include "tests/reports/RaporTestYardimci.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>
#include <set>

using namespace rapor;
using db::FieldType;
using raportest::ModalCevap;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

// A graphic layout with labels, a data field, a shape, a memo, a picture
// and a barcode on the detail band of its page.
Layout grafikDuzen() {
    // Starts from a fresh graphic layout and edits its first page's detail band; the elements
    // added here, with their names, geometry and hints, are what the test cases below select, edit
    // and compare against.
    Layout l = Layout::newGraphic();
    LayoutPage p = l.pages().front();
    // The band gets the name "Detay" so a test can select the band itself by that name.
    LayoutBand d = *p.band(BandKind::Detail);
    d.setName("Detay");
    d.setHeight(40);
    LayoutElement e1 = d.addElement(ElementKind::Label, "Etiket1");
    e1.setCaption("Bir");
    e1.setGeometryMm(QRectF(10, 2, 30, 5));
    LayoutFont f;
    // Etiket1 alone gets a font colour, so the font test can check that each label keeps its own
    // colour after a shared font change.
    f.color = 0x0000FF;
    e1.setFont(f);
    LayoutElement e2 = d.addElement(ElementKind::Label, "Etiket2");
    e2.setCaption("Iki");
    e2.setGeometryMm(QRectF(50, 3, 20, 6));
    // Etiket2 starts with an unrelated hint key, so key edits can be shown to leave other keys in
    // place.
    e2.setHint(HintList("QR_EK=1\r\n"));
    LayoutElement a = d.addElement(ElementKind::DBText, "Alan1");
    // Alan1 starts bound to a group, data name and field, which the data picker tests read back
    // and replace.
    a.setHint(HintList("DATASET=ARAC\r\nDATAFIELD=PLAKA\r\nGRUPADI=OTOPARK\r\n"));
    a.setGeometryMm(QRectF(10, 12, 40, 5));
    d.addElement(ElementKind::Shape, "Sekil1").setGeometryMm(QRectF(60, 12, 10, 10));
    d.addElement(ElementKind::Memo, "Not1").setGeometryMm(QRectF(10, 25, 40, 10));
    d.addElement(ElementKind::Image, "Resim1").setGeometryMm(QRectF(60, 25, 20, 10));
    // The barcode is placed with pixel bounds, not millimetre geometry; its width row is checked
    // in pixels.
    d.addElement(ElementKind::BarCode, "Barkod1").setBounds(QRect(300, 10, 120, 40));
    d.addElement(ElementKind::SysData, "Sistem1").setGeometryMm(QRectF(80, 2, 20, 5));
    return l;
}

// Views of the named objects (pages, bands and elements alike).
class Secim {
public:
    // For each name, the first top-level object holding a match is used and the search stops
    // there; names found nowhere are skipped, so the list can be shorter than the names given.
    Secim(Layout& l, const QStringList& adlar) {
        // The reserve keeps v_ from reallocating while views are added; at most one view is added
        // per name, so the pointers taken into v_ below stay valid.
        v_.reserve(size_t(adlar.size()));
        for (const QString& ad : adlar)
            for (StreamObject& o : l.objects)
                if (StreamObject* x = o.findObject(ad)) {
                    // The view is made in text or graphic form to match the layout it came from.
                    v_.emplace_back(x, l.isText());
                    break;
                }
        // The pointers are collected only after v_ is complete, so none of them points into
        // storage that a later emplace_back moved.
        for (LayoutElement& e : v_)
            p_ << &e;
    }
    // The inspector receives these pointers, so this Secim must stay alive for as long as the
    // inspector shows the selection.
    const QList<LayoutElement*>& liste() const { return p_; }

private:
    std::vector<LayoutElement> v_;
    QList<LayoutElement*> p_;
};

// Every property that differs between two versions of a layout, as
// "Object.Property" (objects matched by name).
void farklar(const StreamObject& a, const StreamObject* b, std::set<QString>& out) {
    // Gives "Object.Property" strings, for example "Etiket1.Frame.Width", where the property part
    // may itself contain dots.
    auto ad = [&](const QByteArray& p) { return a.name + QLatin1Char('.') + QString::fromLatin1(p); };
    // An object present before but missing after is reported once as "<silindi>" and its subtree
    // is not walked.
    if (!b) {
        out.insert(a.name + QStringLiteral(".<silindi>"));
        return;
    }
    // Reports properties that vanished or whose value differs; a property added only in b is
    // caught by the next loop.
    for (const StreamProperty& p : a.properties)
        if (const StreamValue* v = b->find(p.name); !v || !(*v == p.value))
            out.insert(ad(p.name));
    for (const StreamProperty& p : b->properties)
        if (!a.find(p.name))
            out.insert(ad(p.name));
    // Children are matched by name, not position, so reordering children alone produces no
    // difference.
    for (const StreamObject& c : a.children)
        farklar(c, b->findObject(c.name), out);
    // A child that exists only afterwards is reported under its parent, for example "Report1.<yeni
    // ...>"; the edit cases allow this through the "<" prefix.
    for (const StreamObject& c : b->children)
        if (!a.findObject(c.name))
            out.insert(a.name + QStringLiteral(".<yeni ") + c.name + QLatin1Char('>'));
}

// Top-level objects are paired by index; objects that exist only in sonra are not visited.
std::set<QString> farklar(const Layout& once, const Layout& sonra) {
    std::set<QString> out;
    for (size_t i = 0; i < once.objects.size(); ++i)
        farklar(once.objects[i], i < sonra.objects.size() ? &sonra.objects[i] : nullptr, out);
    return out;
}

// Serialises and parses again, so a check on the result shows what a saved layout file would hold.
Layout yenidenOku(const Layout& l) { return Layout::fromBytes(l.bytes(), QStringLiteral("test.mlf")); }

// Looks across all top-level objects and throws when the name is absent, which fails the running
// test instead of returning an empty view.
LayoutElement eleman(Layout& l, const QString& ad) {
    for (StreamObject& o : l.objects)
        if (StreamObject* x = o.findObject(ad))
            return LayoutElement(x, l.isText());
    throw std::runtime_error("no such element");
}

// A Return key press is how a line editor is told to commit the typed text.
void enter(QWidget* w) {
    QKeyEvent bas(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(w, &bas);
}

// Fixture holding one inspector on one report, with a recorder for the message boxes it shows and
// a counter for its change signal.
class Inspektor : public ::testing::Test {
protected:
    // Each test starts with an empty field catalogue; tests that need the data picker fill it
    // themselves.
    void SetUp() override { rapor_.FieldList = {}; }

    // The new Secim replaces any earlier one before the inspector is pointed at it.
    void sec(Layout& l, const QStringList& adlar) {
        secim_ = std::make_unique<Secim>(l, adlar);
        prop_.setSecim(&l, 0, secim_->liste());
    }
    // Selects the row and gives the editor the value as a user would:
    // typed and Enter, or chosen from the list.
    void duzenle(QByteArrayView yol, const QString& deger, const QString& baslik = {}) {
        // Rows are numbered from 1, so a result of 0 or less means the property path, or the
        // caption when several rows share one path, was not found.
        const int s = prop_.satirBul(yol, baslik);
        ASSERT_GT(s, 0) << yol.toByteArray().constData();
        prop_.satirSec(s);
        // Line editors commit on Enter; combo boxes commit on the index change, with no key press
        // needed.
        if (auto* e = qobject_cast<QLineEdit*>(prop_.editor())) {
            e->setText(deger);
            enter(e);
        } else if (auto* c = qobject_cast<QComboBox*>(prop_.editor())) {
            const int i = c->findText(deger);
            ASSERT_GE(i, 0) << deger.toStdString();
            c->setCurrentIndex(i);
        } else {
            FAIL() << "no editor";
        }
        // Lets queued signals and deferred writes run before the test inspects the layout.
        QCoreApplication::processEvents();
    }
    // Clicks the "..." of the row.
    void dugme(QByteArrayView yol) {
        // The row must be selected first, since only the selected row carries an editor and its
        // "..." button.
        const int s = prop_.satirBul(yol);
        ASSERT_GT(s, 0) << yol.toByteArray().constData();
        prop_.satirSec(s);
        // The button is looked up by its object name inside the current row's editor.
        auto* d = prop_.editor()->findChild<QToolButton*>(QStringLiteral("Dugme"));
        ASSERT_TRUE(d);
        // When the click opens a modal dialog, the ModalCevap set up by the test answers it, so
        // the click returns.
        d->click();
        QCoreApplication::processEvents();
    }
    // Collects the caption of every row, from 1 up to the row count, for the row-presence checks.
    QStringList basliklar() const {
        QStringList b;
        for (int i = 1; i <= prop_.satirSayisi(); ++i)
            b << prop_.baslik(i);
        return b;
    }

    // Records the message boxes shown during the test; tests read how many there were and the text
    // and caption of the last one.
    ui::ScriptedResponder kutular_;
    TMvRapor rapor_;
    // Declared after rapor_, so the report it points to is already constructed when the inspector
    // is built.
    TDizaynPropF prop_{&rapor_};
    std::unique_ptr<Secim> secim_;
    // Incremented by tests that connect to the degisti signal, to count how many changes the
    // inspector reported.
    int degisti_ = 0;
};

// ---------------------------------------------------------------------------
// Rows of a selection

struct SatirDurumu {
    // Becomes the test name suffix.
    const char* ad;
    // Names of the objects selected together.
    QStringList secim;
    // Row captions that must appear for this selection.
    QStringList var;
    // Row captions that must not appear.
    QStringList yok;
};

class Satirlar : public Inspektor, public ::testing::WithParamInterface<SatirDurumu> {};

// With several objects selected, a row appears only if each of them has that property; a row tied
// to one object, such as the name, drops out.
TEST_P(Satirlar, OnlyRowsEverySelectedObjectHas) {
    const SatirDurumu& c = GetParam();
    Layout l = grafikDuzen();
    sec(l, c.secim);
    const QStringList b = basliklar();
    for (const QString& s : c.var)
        EXPECT_TRUE(b.contains(s)) << s.toStdString() << " missing from " << b.join(", ").toStdString();
    for (const QString& s : c.yok)
        EXPECT_FALSE(b.contains(s)) << s.toStdString() << " shown in " << b.join(", ").toStdString();
}

// Cases cover a field with a shape, a field alone, two labels, the page, a shape, a barcode and an
// empty selection, which shows no rows at all.
INSTANTIATE_TEST_SUITE_P(
    Inspector, Satirlar,
    ::testing::Values(
        SatirDurumu{"DataFieldAndShapeShareOnlyCommonRows", {"Alan1", "Sekil1"}, {"Renk", "Alt Cizgi"},
                    {"Alan", "Tablo", "Dolgu Stili", "Karakter"}},
        SatirDurumu{"DataFieldAlone", {"Alan1"}, {"Tablo", "Alan", "Karakter", "Nesne Adi", "Font"}, {"Metin"}},
        SatirDurumu{"OneObjectRowsGoWithASecondElement", {"Etiket1", "Etiket2"}, {"Metin", "Parametre", "Yazdirma"},
                    {"Nesne Adi"}},
        SatirDurumu{"Page", {"Report1"}, {"Baslik", "Sayfa Boyutu", "Sutun Sayisi"}, {"Fatura Ayarlari", "Metin"}},
        SatirDurumu{"Shape", {"Sekil1"}, {"Sekil", "Dolgu Stili", "Kalem Boyutu"}, {"Font", "Metin"}},
        SatirDurumu{"Barcode", {"Barkod1"}, {"Barkod Tipi", "Barkod", "Y.Cizgi Yuksekligi"}, {"Alan"}},
        SatirDurumu{"Nothing", {}, {}, {"Nesne Adi", "Renk"}}),
    [](const auto& i) { return std::string(i.param.ad); });

// The invoice dialog writes back only the keys already present on the page: HAREKETSAYISI is
// updated to 12, while the start and area values set in the dialog resize bands instead of adding
// keys.
TEST_F(Inspektor, InvoicePageShowsItsAreaRowAndMergesOnlyTheKeysItHolds) {
    Layout l = grafikDuzen();
    LayoutPage p = l.pages().front();
    p.setHint(HintList("DATASET=FATURA\r\nHAREKETSAYISI=5\r\n"));
    sec(l, {"Report1"});
    ASSERT_GT(prop_.satirBul("Hint", "Fatura Ayarlari"), 0);
    // The answer runs when the dialog opens modally; it sets the start at 40 mm, an area of 120.5
    // mm and 12 lines, and accepts.
    ModalCevap<TFaturaAyarF> cevap([](TFaturaAyarF* d) {
        d->findChild<QDoubleSpinBox*>("HareketBaslangic")->setValue(40);
        d->findChild<QDoubleSpinBox*>("HareketAlani")->setValue(120.5);
        d->findChild<QSpinBox*>("HareketSayisi")->setValue(12);
        d->findChild<QPushButton*>("Tamam")->click();
    });
    dugme("Hint");
    // Checks that the dialog really opened exactly once.
    ASSERT_EQ(cevap.sayi, 1);
    const HintList h = yenidenOku(l).pages().front().hint();
    EXPECT_EQ(h.value("HAREKETSAYISI"), "12");
    EXPECT_EQ(h.value("DATASET"), "FATURA");
    // the page held no start or area line: none is added
    EXPECT_FALSE(h.has("HAREKETBASLANGIC"));
    EXPECT_FALSE(h.has("HAREKETALANIYUKSEKLIK"));
    // the line area starts 40 mm from the top of the paper
    EXPECT_DOUBLE_EQ(p.band(BandKind::PageHeader)->height(), 40 - kDefaultPageMarginMm);
    // The detail band takes the area height exactly, 120.5 mm.
    EXPECT_DOUBLE_EQ(p.band(BandKind::Detail)->height(), 120.5);
}

// ---------------------------------------------------------------------------
// Each editor kind

struct DuzenlemeDurumu {
    // Becomes the test name suffix.
    const char* ad;
    QStringList secim;
    // Property path of the row to edit.
    const char* yol;
    // Row caption, used to tell apart rows that share a path.
    const char* baslik;
    // Text typed into the editor, or the list entry chosen.
    QString deger;
    QStringList degisebilir; // property names (prefixes) the edit may change
    // Checks run on the re-read layout.
    std::function<void(Layout&)> kontrol;
};

class Duzenleme : public Inspektor, public ::testing::WithParamInterface<DuzenlemeDurumu> {};

// One edit must fire the change signal once, show no message, touch only the selected objects and
// only the allowed properties, change each selected object, and survive a save and reload
// unchanged.
TEST_P(Duzenleme, WritesThatPropertyOfEachSelectedObjectOnlyAndSavesIt) {
    const DuzenlemeDurumu& c = GetParam();
    Layout l = grafikDuzen();
    // The untouched copy is what farklar compares the edited layout against.
    const Layout once = l;
    sec(l, c.secim);
    QObject::connect(&prop_, &TDizaynPropF::degisti, [this] { ++degisti_; });
    duzenle(c.yol, c.deger, u(c.baslik));
    EXPECT_EQ(degisti_, 1);
    // On failure, the text of the unexpected message is printed.
    EXPECT_EQ(kutular_.count(), 0) << kutular_.last().text.toStdString();

    std::set<QString> degisenNesneler;
    for (const QString& f : farklar(once, l)) {
        // "Etiket1.Frame.Width" splits into the object "Etiket1" and the property "Frame.Width",
        // which the prefix "Frame." then allows.
        const QString nesne = f.section('.', 0, 0);
        const QString ozellik = f.section('.', 1);
        degisenNesneler.insert(nesne);
        EXPECT_TRUE(c.secim.contains(nesne)) << "changed an object not selected: " << f.toStdString();
        EXPECT_TRUE(std::any_of(c.degisebilir.begin(), c.degisebilir.end(),
                                [&](const QString& p) { return ozellik.startsWith(p); }))
            << "changed another property: " << f.toStdString();
    }
    // Each selected object must show at least one difference, so an edit applied only to the first
    // object fails here.
    for (const QString& s : c.secim)
        EXPECT_TRUE(degisenNesneler.count(s)) << s.toStdString() << " not changed";

    Layout geri = yenidenOku(l);
    c.kontrol(geri);
    // The bytes after a reload must equal the bytes before it, so nothing is lost or rewritten on
    // the way through the file.
    EXPECT_EQ(geri.bytes(), l.bytes());
    // the row shows the value that was written
    prop_.yenile();
    // After a refresh the row text equals the input, for example "12,5" for a decimal value.
    EXPECT_EQ(prop_.deger(prop_.satirBul(c.yol, u(c.baslik))), c.deger);
}

INSTANTIATE_TEST_SUITE_P(
    Inspector, Duzenleme,
    ::testing::Values(
        DuzenlemeDurumu{"TextOnTwoLabels", {"Etiket1", "Etiket2"}, "Caption", "Metin", u("Giriş Ücreti"), {"Caption"},
                        [](Layout& l) {
                            EXPECT_EQ(eleman(l, "Etiket1").caption(), u("Giriş Ücreti"));
                            EXPECT_EQ(eleman(l, "Etiket2").caption(), u("Giriş Ücreti"));
                        }},
        DuzenlemeDurumu{"IntegerFrameWidth", {"Etiket1", "Alan1"}, "Frame.Width", "Cizgi Genisligi", "3", {"Frame."},
                        [](Layout& l) {
                            EXPECT_EQ(eleman(l, "Etiket1").frame().width, 3);
                            EXPECT_EQ(eleman(l, "Alan1").frame().width, 3);
                        }},
        DuzenlemeDurumu{"DecimalLeftKeepsEachOwnSize",
                        {"Etiket1", "Etiket2"},
                        "Size.Left",
                        "Sol Bosluk",
                        "12,5",
                        {"Size.", "Left", "Top", "Width", "Height"},
                        [](Layout& l) {
                            // Only Left becomes 12.5; each label keeps its own top, width and
                            // height (2/30/5 and 3/20/6).
                            EXPECT_EQ(eleman(l, "Etiket1").geometryMm(), QRectF(12.5, 2, 30, 5));
                            EXPECT_EQ(eleman(l, "Etiket2").geometryMm(), QRectF(12.5, 3, 20, 6));
                        }},
        DuzenlemeDurumu{"BooleanTransparent", {"Etiket1", "Alan1"}, "Transparent", "Transparan", "Var", {"Transparent"},
                        [](Layout& l) {
                            EXPECT_TRUE(eleman(l, "Etiket1").transparent());
                            EXPECT_TRUE(eleman(l, "Alan1").transparent());
                        }},
        DuzenlemeDurumu{"AlignmentList", {"Etiket2", "Alan1"}, "Alignment", "Hizalama", "Ortaya", {"Alignment"},
                        [](Layout& l) {
                            EXPECT_EQ(eleman(l, "Etiket2").alignment(), TextAlignment::Center);
                            EXPECT_EQ(eleman(l, "Alan1").alignment(), TextAlignment::Center);
                        }},
        DuzenlemeDurumu{"ShapeList", {"Sekil1"}, "Shape", "Sekil", "Cember", {"Shape"},
                        [](Layout& l) { EXPECT_EQ(eleman(l, "Sekil1").ident("Shape"), "qrsCircle"); }},
        DuzenlemeDurumu{"BarcodeType", {"Barkod1"}, "BarCodeType", "Barkod Tipi", "Code128", {"BarCodeType"},
                        [](Layout& l) { EXPECT_EQ(eleman(l, "Barkod1").ident("BarCodeType"), "bcCode128"); }},
        DuzenlemeDurumu{"BarcodeWidthInPixels", {"Barkod1"}, "Width", "Genislik", "150", {"Width"},
                        [](Layout& l) { EXPECT_EQ(eleman(l, "Barkod1").bounds(), QRect(300, 10, 150, 40)); }},
        DuzenlemeDurumu{"PageLength", {"Report1"}, "Page.Length", "Yukseklik", "150,25", {"Page."},
                        [](Layout& l) { EXPECT_DOUBLE_EQ(l.pages().front().graphicSettings().lengthMm, 150.25); }},
        DuzenlemeDurumu{"PaperSize", {"Report1"}, "Page.PaperSize", "Sayfa Boyutu", "A5", {"Page.PaperSize"},
                        [](Layout& l) { EXPECT_EQ(l.pages().front().graphicSettings().paperSize, "A5"); }},
        DuzenlemeDurumu{"TitleBandSwitchedOn", {"Report1"}, "Bands.HasTitle", "Baslik", "Var", {"<"},
                        [](Layout& l) { EXPECT_TRUE(l.pages().front().hasBand(BandKind::Title)); }},
        DuzenlemeDurumu{"SystemDataList", {"Sistem1"}, "Data", "Sistem Bilgisi", "Satir No", {"Data"},
                        [](Layout& l) { EXPECT_EQ(eleman(l, "Sistem1").ident("Data"), "qrsDetailNo"); }},
        DuzenlemeDurumu{"CharacterTag", {"Alan1"}, "Tag", "Karakter", "-2", {"Tag"},
                        [](Layout& l) { EXPECT_EQ(eleman(l, "Alan1").tag(), -2); }},
        DuzenlemeDurumu{"BandHeight", {"Detay"}, "Size.Height", "Yukseklik", "25", {"Size.", "Height"},
                        [](Layout& l) { EXPECT_DOUBLE_EQ(l.pages().front().band(BandKind::Detail)->height(), 25); }}),
    [](const auto& i) { return std::string(i.param.ad); });

// ---------------------------------------------------------------------------
// Values no layout can hold

struct SinirDurumu {
    // Becomes the test name suffix.
    const char* ad;
    bool metin; // on the text layout (metinListesi) instead of grafikDuzen
    // Name of the single selected object.
    const char* nesne;
    const char* yol;
    const char* baslik;
    const char* deger;
    const char* mesaj; // part of the refusal; null: the value is taken
};

class Sinirlar : public Inspektor, public ::testing::WithParamInterface<SinirDurumu> {};

// A refused value must show exactly one message containing the expected words, fire no change,
// leave the layout bytes alone, and put the old value back in both the row and its line editor.
TEST_P(Sinirlar, AValueOutsideWhatPrintsIsRefusedWithAWordAndChangesNothing) {
    const SinirDurumu& c = GetParam();
    // The text-layout cases use the list layout, whose sizes count characters rather than
    // millimetres.
    Layout l = c.metin ? raportest::metinListesi(40) : grafikDuzen();
    const QByteArray once = l.bytes();
    sec(l, {u(c.nesne)});
    QObject::connect(&prop_, &TDizaynPropF::degisti, [this] { ++degisti_; });
    const int satir = prop_.satirBul(c.yol, u(c.baslik));
    ASSERT_GT(satir, 0);
    // The value before the edit, which the row must still show after a refusal.
    const QString eskiDeger = prop_.deger(satir);
    duzenle(c.yol, u(c.deger), u(c.baslik));
    // A null message marks an accepted value: no message, one change and different bytes.
    if (!c.mesaj) {
        EXPECT_EQ(kutular_.count(), 0) << kutular_.last().text.toStdString();
        EXPECT_EQ(degisti_, 1);
        EXPECT_NE(l.bytes(), once);
        return;
    }
    // Fails when the value was refused without any message being shown.
    ASSERT_EQ(kutular_.count(), 1) << "refused without a word";
    EXPECT_TRUE(kutular_.last().text.contains(u(c.mesaj))) << kutular_.last().text.toStdString();
    EXPECT_EQ(degisti_, 0);
    EXPECT_EQ(l.bytes(), once) << "the layout was changed";
    // the row shows the value the element still has
    EXPECT_EQ(prop_.deger(prop_.satirBul(c.yol, u(c.baslik))), eskiDeger);
    // The editor of the row is expected to still be a line edit holding the restored text.
    auto* e = qobject_cast<QLineEdit*>(prop_.editor());
    ASSERT_TRUE(e);
    EXPECT_EQ(e->text(), eskiDeger);
}

// Limits checked include 0..2000 for millimetre sizes and 0..100 for frame width; a point as
// decimal separator is refused, and 2000, "12,5" and a negative character number are accepted.
INSTANTIATE_TEST_SUITE_P(
    Inspector, Sinirlar,
    ::testing::Values(
        SinirDurumu{"WidthOfABillionMillimetres", false, "Etiket1", "Size.Width", "Genislik", "1000000000",
                    "Genislik için 0 ile 2000 arasında"},
        SinirDurumu{"NegativeHeight", false, "Etiket1", "Size.Height", "Yukseklik", "-50",
                    "Yukseklik için 0 ile 2000 arasında"},
        SinirDurumu{"NegativeLeft", false, "Alan1", "Size.Left", "Sol Bosluk", "-3", "Sol Bosluk için"},
        SinirDurumu{"DecimalPointInsteadOfComma", false, "Etiket1", "Size.Width", "Genislik", "12.5",
                    "\"12.5\" geçerli bir sayı değil"},
        SinirDurumu{"BandHigherThanAnyPage", false, "Detay", "Size.Height", "Yukseklik", "2500", "Yukseklik için"},
        SinirDurumu{"BarcodeWiderThanAnyPage", false, "Barkod1", "Width", "Genislik", "99999", "piksel"},
        SinirDurumu{"FrameWidthOfFiveHundred", false, "Sekil1", "Frame.Width", "Cizgi Genisligi", "500",
                    "Cizgi Genisligi için 0 ile 100"},
        SinirDurumu{"CharacterNumberBeyondThirtyTwoBits", false, "Alan1", "Tag", "Karakter", "3000000000",
                    "Karakter için"},
        SinirDurumu{"TextLabelOfNoWidth", true, "Ad", "Width", "Genislik", "0", "1 ile 1000 arasında"},
        SinirDurumu{"TextLabelBeyondTheWidestPage", true, "Ad", "Left", "Sol", "5000", "karakter"},
        SinirDurumu{"LargestPageWidthIsTaken", false, "Etiket1", "Size.Width", "Genislik", "2000", nullptr},
        SinirDurumu{"DecimalCommaIsTaken", false, "Etiket1", "Size.Width", "Genislik", "12,5", nullptr},
        SinirDurumu{"NegativeCharacterNumberIsTaken", false, "Alan1", "Tag", "Karakter", "-3", nullptr}),
    [](const auto& i) { return std::string(i.param.ad); });

// On the text layout, page width and label positions are in characters: a width of 120 becomes 120
// columns.
TEST_F(Inspektor, TextPageWidthAndLabelPlaceCountInCharacters) {
    Layout l = raportest::metinListesi(40);
    sec(l, {l.pages().front().name()});
    duzenle("Width", "120");
    EXPECT_EQ(yenidenOku(l).pages().front().textSettings().columns, 120);
    sec(l, {"Ad"});
    duzenle("Left", "7");
    // Only the left edge moves to 7; the label keeps its width of 20 and height of 1.
    EXPECT_EQ(eleman(l, "Ad").bounds(), QRect(7, 0, 20, 1));
    // A system label added to the page header shows its default entry, and choosing another entry
    // writes the matching identifier.
    l.pages().front().band(BandKind::PageHeader)->addElement(ElementKind::TextSystemLabel, "Tarih");
    sec(l, {"Tarih"});
    EXPECT_EQ(prop_.deger(prop_.satirBul("Data")), "Rapor Tarihi");
    duzenle("Data", "Sayfa No");
    EXPECT_EQ(eleman(l, "Tarih").ident("SystemItem"), "zsiPageNumber");
    // a page the printer cannot print is refused with a message
    sec(l, {l.pages().front().name()});
    // A page height of 0 is refused with one message.
    duzenle("Height", "0");
    EXPECT_EQ(kutular_.count(), 1);
    // The stored line count stays at 4 after the refused height.
    EXPECT_EQ(yenidenOku(l).pages().front().textSettings().lines, 4);
}

// A chosen colour is written to each selected element as a named identifier when it has a name, so
// pure red becomes "clRed".
TEST_F(Inspektor, ColourIsStoredInTheLayoutFilesColourFormOnEveryElement) {
    Layout l = grafikDuzen();
    sec(l, {"Etiket1", "Alan1"});
    {
        ModalCevap<QColorDialog> cevap([](QColorDialog* d) {
            d->setCurrentColor(QColor(255, 0, 0));
            d->accept();
        });
        dugme("Color");
        ASSERT_EQ(cevap.sayi, 1);
    }
    Layout geri = yenidenOku(l);
    for (const char* ad : {"Etiket1", "Alan1"}) {
        // Reads the raw stored value to check its form (an identifier), not just the colour it
        // means.
        const StreamValue* v = eleman(geri, ad).object().find("Color");
        ASSERT_TRUE(v) << ad;
        EXPECT_EQ(v->tag, ValueTag::Ident);
        EXPECT_EQ(v->toText(), "clRed");
    }
    // a colour without a name is stored as its number
    sec(l, {"Sekil1"});
    ModalCevap<QColorDialog> ikinci([](QColorDialog* d) {
        d->setCurrentColor(QColor(0x12, 0x34, 0x56));
        d->accept();
    });
    dugme("Brush.Color");
    // An unnamed colour is stored as a number with red in the lowest byte: RGB 0x12, 0x34, 0x56
    // becomes 0x563412.
    EXPECT_EQ(eleman(l, "Sekil1").object().find("Brush.Color")->toInt(), 0x563412);
}

// A font picked for two labels sets name, size and bold on both, but the colour stays per element.
TEST_F(Inspektor, FontKeepsEachElementsOwnColour) {
    Layout l = grafikDuzen();
    sec(l, {"Etiket1", "Etiket2"});
    ModalCevap<QFontDialog> cevap([](QFontDialog* d) {
        QFont f(QStringLiteral("DejaVu Sans Mono"), 14);
        f.setBold(true);
        d->setCurrentFont(f);
        d->accept();
    });
    dugme("Font");
    ASSERT_EQ(cevap.sayi, 1);
    Layout geri = yenidenOku(l);
    const LayoutFont f1 = eleman(geri, "Etiket1").font();
    const LayoutFont f2 = eleman(geri, "Etiket2").font();
    EXPECT_EQ(f1.size, 14);
    EXPECT_TRUE(f1.bold && f2.bold);
    EXPECT_EQ(f1.name, f2.name);
    // Etiket1 keeps the 0x0000FF set in grafikDuzen, and Etiket2 keeps 0.
    EXPECT_EQ(f1.color, 0x0000FF);
    EXPECT_EQ(f2.color, 0);
}

// On a text page label only the style set is written, here bold and italic; no font name or size
// properties are added.
TEST_F(Inspektor, FontOfATextPageLabelSetsOnlyItsStyles) {
    Layout l = raportest::metinListesi(40);
    sec(l, {"Ad"});
    ModalCevap<QFontDialog> cevap([](QFontDialog* d) {
        QFont f(QStringLiteral("DejaVu Sans Mono"), 20);
        f.setBold(true);
        f.setItalic(true);
        d->setCurrentFont(f);
        d->accept();
    });
    dugme("Font");
    ASSERT_EQ(cevap.sayi, 1);
    const LayoutElement e = eleman(l, "Ad");
    EXPECT_EQ(e.set("FontStyles"), (std::vector<QByteArray>{"fsBold", "fsItalic"}));
    EXPECT_FALSE(e.object().find("Font.Name"));
    EXPECT_FALSE(e.object().find("Font.Size"));
}

// A bitmap chosen through the file dialog is stored in the element and appears in the prepared
// report at its own pixel size.
TEST_F(Inspektor, PictureFromABitmapFilePrints) {
    Layout l = grafikDuzen();
    QTemporaryDir dizin;
    QImage img(16, 8, QImage::Format_RGB32);
    img.fill(Qt::blue);
    const QString dosya = dizin.filePath("logo.bmp");
    ASSERT_TRUE(img.save(dosya, "BMP"));
    sec(l, {"Resim1"});
    ModalCevap<QFileDialog> cevap([dosya](QFileDialog* d) {
        d->selectFile(dosya);
        static_cast<QDialog*>(d)->accept();
    });
    dugme("Picture");
    ASSERT_EQ(cevap.sayi, 1);
    // The row shows the picture's type, not the file path.
    EXPECT_EQ(prop_.deger(prop_.satirBul("Picture")), "(TBitmap)");
    // Runs the re-read layout with no report object, so the picture must come from the saved
    // layout itself.
    RaporCalismasi calisma(nullptr, yenidenOku(l));
    calisma.bagla();
    const GrafikRapor r = calisma.grafikHazirla();
    ASSERT_EQ(r.sayfaSayisi(), 1);
    int resimler = 0;
    for (const SayfaOgesi& o : r.sayfalar[0].ogeler)
        if (o.tur == SayfaOgesi::Tur::Resim) {
            ++resimler;
            // The 16 by 8 image comes through at its original size.
            EXPECT_EQ(o.resim->size(), QSize(16, 8));
        }
    EXPECT_EQ(resimler, 1);
}

TEST_F(Inspektor, MemoLinesFromTheTextEditor) {
    Layout l = grafikDuzen();
    sec(l, {"Not1"});
    ModalCevap<TStringListEditorF> cevap([](TStringListEditorF* d) {
        // Two lines in the editor become two memo lines, and the non-ASCII characters are kept.
        d->findChild<QPlainTextEdit*>("Memo")->setPlainText(u("Birinci satır\nİkinci"));
        d->findChild<QPushButton*>("Tamam")->click();
    });
    dugme("Lines");
    ASSERT_EQ(cevap.sayi, 1);
    EXPECT_EQ(eleman(l, "Not1").lines(), QStringList({u("Birinci satır"), u("İkinci")}));
}

// ---------------------------------------------------------------------------
// Keys of several elements

TEST_F(Inspektor, AKeyWrittenToSeveralElementsChangesOnlyThatKeyInEachOwnHint) {
    // The parameter list entries take the form "KEY|caption".
    Layout l = grafikDuzen();
    rapor_.ParametreList = {"FISNO|Fis numarasi", "PLAKA|Arac plakasi"};
    eleman(l, "Etiket1").setHint(HintList("DATASET=X\r\nPARAMETRE=FISNO\r\n"));
    sec(l, {"Etiket1", "Etiket2"});
    {
        ModalCevap<TParametreEditorF> cevap([](TParametreEditorF* d) {
            auto* g = d->findChild<QTableWidget*>("ParametreGrid");
            // The picker opens on the parameter the first element already holds.
            EXPECT_EQ(g->item(g->currentRow(), 0)->text(), "FISNO");
            // Row 1 is PLAKA, so both labels get PARAMETRE=PLAKA.
            g->setCurrentCell(1, 0);
            d->findChild<QPushButton*>("Tamam")->click();
        });
        dugme("PARAMETRE");
        ASSERT_EQ(cevap.sayi, 1);
    }
    Layout geri = yenidenOku(l);
    // In Etiket1 the existing PARAMETRE line is replaced where it stands and DATASET stays.
    EXPECT_EQ(eleman(geri, "Etiket1").hint().text(), "DATASET=X\r\nPARAMETRE=PLAKA\r\n");
    // In Etiket2, which had no such key, the line is added after the existing QR_EK line.
    EXPECT_EQ(eleman(geri, "Etiket2").hint().text(), "QR_EK=1\r\nPARAMETRE=PLAKA\r\n");

    // clearing removes the key from each, the other keys stay
    ModalCevap<TParametreEditorF> temizle(
        [](TParametreEditorF* d) { d->findChild<QPushButton*>("Temizle")->click(); });
    // The Temizle answer removes PARAMETRE from each label and leaves the other keys.
    dugme("PARAMETRE");
    EXPECT_EQ(eleman(l, "Etiket1").hint().text(), "DATASET=X\r\n");
    EXPECT_EQ(eleman(l, "Etiket2").hint().text(), "QR_EK=1\r\n");
}

TEST_F(Inspektor, PrintOptionPreselectsNoneAndIsWrittenToEachLabel) {
    Layout l = grafikDuzen();
    sec(l, {"Etiket1", "Etiket2"});
    ModalCevap<TPrintOptF> cevap([](TPrintOptF* d) {
        // With no PRINTOPTION key on the labels the dialog preselects choice 4.
        EXPECT_EQ(d->secim(), 4);
        // The second radio button, index 1, is stored as PRINTOPTION=1, which the element reads
        // back as LastPageOnly.
        d->findChildren<QRadioButton*>().at(1)->setChecked(true);
        d->findChild<QPushButton*>("Tamam")->click();
    });
    dugme("PRINTOPTION");
    ASSERT_EQ(cevap.sayi, 1);
    EXPECT_EQ(eleman(l, "Etiket1").printOption(), PrintOption::LastPageOnly);
    EXPECT_EQ(eleman(l, "Etiket2").hint().text(), "QR_EK=1\r\nPRINTOPTION=1\r\n");
}

TEST_F(Inspektor, LongValuesAreKeptWhole) {
    Layout l = grafikDuzen();
    QString uzun;
    // 120 pieces "Çığ-0 " to "Çığ-119 ", then the trailing space is removed, giving over 600
    // characters with multi-byte letters.
    for (int i = 0; i < 120; ++i)
        uzun += u("Çığ-%1 ").arg(i);
    uzun.chop(1);
    ASSERT_GT(uzun.size(), 600);
    // The long text is also a parameter key, so the parameter picker has a row holding it.
    rapor_.ParametreList = {uzun + QStringLiteral("|uzun")};
    sec(l, {"Etiket1", "Etiket2"});
    duzenle("Caption", uzun);
    // Accepting the picker with its current row writes that long key to the labels.
    ModalCevap<TParametreEditorF> cevap([](TParametreEditorF* d) { d->findChild<QPushButton*>("Tamam")->click(); });
    dugme("PARAMETRE");
    Layout geri = yenidenOku(l);
    EXPECT_EQ(eleman(geri, "Etiket1").caption(), uzun);
    EXPECT_EQ(eleman(geri, "Etiket2").caption(), uzun);
    EXPECT_EQ(eleman(geri, "Etiket2").parameterKey(), uzun);
    sec(geri, {"Etiket1"});
    EXPECT_EQ(prop_.deger(prop_.satirBul("Caption")), uzun);
    // The comma operator selects the Caption row first and then takes its editor; the line edit
    // must hold the whole text as well.
    EXPECT_EQ(qobject_cast<QLineEdit*>((prop_.satirSec(prop_.satirBul("Caption")), prop_.editor()))->text(), uzun);
}

// Up and Down in a row's editor move the selection to the neighbouring row and stop at the first
// row.
TEST_F(Inspektor, UpAndDownInAnEditorMoveBetweenRowsWithinTheList) {
    Layout l = grafikDuzen();
    sec(l, {"Etiket1"});
    prop_.satirSec(1);
    auto tus = [this](Qt::Key k) {
        // Keys go to the focus proxy when the editor has one, since that is the widget that
        // receives typing.
        QWidget* e = prop_.editor()->focusProxy() ? prop_.editor()->focusProxy() : prop_.editor();
        QKeyEvent bas(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(e, &bas);
        QCoreApplication::processEvents();
    };
    tus(Qt::Key_Down);
    tus(Qt::Key_Down);
    // From row 1, two Down presses land on row 3, whose caption is "Renk".
    EXPECT_EQ(prop_.seciliSatir(), 3);
    EXPECT_EQ(prop_.baslik(3), "Renk");
    tus(Qt::Key_Up);
    EXPECT_EQ(prop_.seciliSatir(), 2);
    // From row 2, two Up presses stop at row 1 instead of going past the top.
    tus(Qt::Key_Up);
    tus(Qt::Key_Up);
    EXPECT_EQ(prop_.seciliSatir(), 1);
}

TEST_F(Inspektor, CaptionsAndChoicesPassThroughTheTranslationAndStillWrite) {
    // The hook maps a few captions and choice texts; any other text passes through unchanged.
    rapor_.OnTranslateText = [](const QString& t, QString& r) {
        r = t == "Var" ? "Yes" : t == "Yok" ? "No" : t == "Ortaya" ? "Centre" : t == "Hizalama" ? "Alignment" : t;
    };
    Layout l = grafikDuzen();
    sec(l, {"Etiket1"});
    const int hiza = prop_.satirBul("Alignment");
    EXPECT_EQ(prop_.baslik(hiza), "Alignment");
    // The boolean row shows the translated "No".
    EXPECT_EQ(prop_.deger(prop_.satirBul("Transparent")), "No");
    // Choosing the translated entries must still write the untranslated property values.
    duzenle("Transparent", "Yes");
    duzenle("Alignment", "Centre");
    EXPECT_TRUE(eleman(l, "Etiket1").transparent());
    EXPECT_EQ(eleman(l, "Etiket1").alignment(), TextAlignment::Center);
}

// Renaming to a name already used shows an info message and keeps the old name; a free name is
// taken and replaces the old one in the element combo.
TEST_F(Inspektor, RenamingToATakenNameKeepsTheOldName) {
    Layout l = grafikDuzen();
    sec(l, {"Etiket2"});
    duzenle("Name", "Alan1");
    ASSERT_EQ(kutular_.count(), 1);
    EXPECT_EQ(kutular_.last().text, "Bu komponent ismi daha once verilmis");
    EXPECT_EQ(kutular_.last().caption, "Bilgi");
    EXPECT_TRUE(l.hasName("Etiket2"));
    duzenle("Name", "FisNo");
    EXPECT_TRUE(l.hasName("FisNo"));
    EXPECT_FALSE(l.hasName("Etiket2"));
    // The element list is updated as well: it shows the new name and no longer holds the old one.
    EXPECT_EQ(prop_.elemanCombo()->currentText(), "FisNo");
    EXPECT_EQ(prop_.elemanCombo()->findText("Etiket2"), -1);
}

// ---------------------------------------------------------------------------
// Data picker

const QStringList kKatalog = {
    "// otopark alanlari",
    "OTOPARK|Otopark|ARAC|Araclar|PLAKA|Plaka|",
    "OTOPARK|Otopark|ARAC|Araclar|GIRIS|Giris saati|",
    "",
    "FIS,FATURA|Fis,Fatura|FISBASLIK,FATBASLIK|Fis basligi,Fatura basligi|TOPLAM|Toplam|",
};

// Catalogue lines are "group|caption|table|caption|field|caption|"; comma lists pair up by
// position, and lines starting with "//" or empty lines are skipped.
TEST(AlanKataloguTest, AGroupListFieldEntersEachGroupWithItsOwnDataName) {
    AlanKatalogu k;
    // The translation passed in returns each text unchanged.
    k.oku(kKatalog, [](const QString& s) { return s; });
    // The two OTOPARK lines plus the FIS,FATURA line counted once per group give 4 fields.
    ASSERT_EQ(k.alanlar().size(), 4u);
    using I = AlanKatalogu::Ikili;
    // Groups are ordered by caption: Fatura, Fis, Otopark.
    EXPECT_EQ(k.gruplar(), (std::vector<I>{{"FATURA", "Fatura"}, {"FIS", "Fis"}, {"OTOPARK", "Otopark"}}));
    // FIS pairs with FISBASLIK and FATURA with FATBASLIK, by their positions in the comma lists.
    EXPECT_EQ(k.tablolar("FIS"), (std::vector<I>{{"FISBASLIK", "Fis basligi"}}));
    EXPECT_EQ(k.tablolar("FATURA"), (std::vector<I>{{"FATBASLIK", "Fatura basligi"}}));
    EXPECT_EQ(k.alanlar("FATURA", "FATBASLIK"), (std::vector<I>{{"TOPLAM", "Toplam"}}));
    // sorted by caption, not by name
    EXPECT_EQ(k.alanlar("OTOPARK", "ARAC"), (std::vector<I>{{"GIRIS", "Giris saati"}, {"PLAKA", "Plaka"}}));
}

// Picking a field on two selected text labels binds each to the same group, data name and field,
// and sets its caption to "DATA.FIELD".
TEST_F(Inspektor, FieldPickerBindsEverySelectedFieldAndShowsTheBinding) {
    rapor_.FieldList = kKatalog;
    Layout l = raportest::metinListesi(40);
    sec(l, {"Ad", "No"});
    // The answer is made before the hint below is set; it only runs when the picker opens.
    ModalCevap<TDatabaseEditorF> cevap([](TDatabaseEditorF* d) {
        EXPECT_FALSE(d->findChild<QTableWidget*>("GrupGrid")->isVisible());
        EXPECT_EQ(d->width(), 440);
        // the element has no group of the catalogue: the first group and data name
        d->findChild<QLineEdit*>("Arama")->setText("giris");
        // Enter in the search box on "giris" chooses the GIRIS field.
        enter(d->findChild<QLineEdit*>("Arama"));
    });
    // neither element's DATASET is in the catalogue; the picker opens on the first group
    eleman(l, "Ad").setHint(HintList("DATASET=ARAC\r\nGRUPADI=OTOPARK\r\n"));
    // The picker is opened only after Ad has been given its group and data name.
    dugme("DATAFIELD");
    ASSERT_EQ(cevap.sayi, 1);
    for (const char* ad : {"Ad", "No"}) {
        const LayoutElement e = eleman(l, ad);
        EXPECT_EQ(e.dataFieldKey(), "GIRIS") << ad;
        EXPECT_EQ(e.dataSetKey(), "ARAC") << ad;
        EXPECT_EQ(e.groupKey(), "OTOPARK") << ad;
        // The caption shows the binding, "ARAC.GIRIS".
        EXPECT_EQ(e.caption(), "ARAC.GIRIS") << ad;
    }
}

// With no group stored, the picker finds the group holding the element's data name and keeps that
// binding when accepted.
TEST_F(Inspektor, AnElementWithoutAGroupOpensOnTheGroupOfItsDataName) {
    rapor_.FieldList = kKatalog;
    Layout l = grafikDuzen();
    eleman(l, "Alan1").setHint(HintList("DATASET=ARAC\r\nDATAFIELD=PLAKA\r\n"));
    sec(l, {"Alan1"});
    ModalCevap<TDatabaseEditorF> cevap([](TDatabaseEditorF* d) {
        auto* g = d->findChild<QTableWidget*>("AlanGrid");
        // The field row holds its key in the user role, so the current row is checked by key, not
        // caption.
        EXPECT_EQ(g->item(g->currentRow(), 0)->data(Qt::UserRole).toString(), "PLAKA");
        d->findChild<QPushButton*>("Tamam")->click();
    });
    dugme("DATAFIELD");
    ASSERT_EQ(cevap.sayi, 1);
    // the first group by caption is "Fatura": the element stays on its own data name
    const LayoutElement e = eleman(l, "Alan1");
    EXPECT_EQ(e.dataSetKey(), "ARAC");
    EXPECT_EQ(e.dataFieldKey(), "PLAKA");
    EXPECT_EQ(e.groupKey(), "OTOPARK");
}

// A data field element with no data name refuses to open the picker and shows an info message.
TEST_F(Inspektor, FieldPickerNeedsATableFirst) {
    rapor_.FieldList = kKatalog;
    Layout l = grafikDuzen();
    sec(l, {"Etiket1"});
    l = grafikDuzen();
    LayoutBand d = *l.pages().front().band(BandKind::Detail);
    d.addElement(ElementKind::DBText, "Bos");
    sec(l, {"Bos"});
    // Rejecting would end the dialog if it opened; the test expects it not to open at all.
    ModalCevap<TDatabaseEditorF> cevap([](TDatabaseEditorF* d) { d->reject(); });
    dugme("DATAFIELD");
    EXPECT_EQ(cevap.sayi, 0);
    ASSERT_EQ(kutular_.count(), 1);
    EXPECT_EQ(kutular_.last().text, "Once veri tablosunu seciniz.");
    EXPECT_EQ(kutular_.last().caption, "Bilgi");
}

// Choosing another data name drops the field binding; clearing from the field picker removes
// group, data name and field.
TEST_F(Inspektor, AnotherTableRemovesTheFieldAndClearingRemovesAllThreeKeys) {
    rapor_.FieldList = kKatalog;
    Layout l = grafikDuzen();
    sec(l, {"Alan1"});
    {
        ModalCevap<TDatabaseEditorF> tablo([](TDatabaseEditorF* d) {
            auto* g = d->findChild<QTableWidget*>("GrupGrid");
            EXPECT_EQ(g->item(g->currentRow(), 0)->data(Qt::UserRole).toString(), "OTOPARK");
            // Row 0 is Fatura, the first group by caption.
            g->setCurrentCell(0, 0); // Fatura
            d->findChild<QPushButton*>("Tamam")->click();
        });
        dugme("DATASET");
        ASSERT_EQ(tablo.sayi, 1);
    }
    // The new group's table FATBASLIK replaces ARAC and DATAFIELD is gone.
    EXPECT_EQ(eleman(l, "Alan1").hint().text(), "DATASET=FATBASLIK\r\nGRUPADI=FATURA\r\n");

    ModalCevap<TDatabaseEditorF> temizle(
        [](TDatabaseEditorF* d) { d->findChild<QPushButton*>("Temizle")->click(); });
    // A field is set again so that clearing has all three keys to remove.
    eleman(l, "Alan1").setHintKey("DATAFIELD", "TOPLAM");
    dugme("DATAFIELD");
    ASSERT_EQ(temizle.sayi, 1);
    // After clearing nothing is left in the hint, not even a blank line.
    EXPECT_EQ(eleman(l, "Alan1").hint().text(), "");
}

// "Tamam" with nothing to choose: an empty catalogue, or a parameter list
// without rows.
struct BosSecimDurumu {
    const char* ad;
    const char* yol;      // the row whose "..." opens the picker
    QStringList katalog;  // FieldList
};

class BosSecim : public Inspektor, public ::testing::WithParamInterface<BosSecimDurumu> {};

// Pressing Tamam in a picker with no rows must keep it open and leave the binding and the change
// counter alone.
TEST_P(BosSecim, TamamWithNoRowKeepsTheBinding) {
    const BosSecimDurumu& c = GetParam();
    rapor_.FieldList = c.katalog;
    rapor_.ParametreList = {};
    Layout l = grafikDuzen();
    // Etiket1 gets a parameter binding, so the parameter case has a value to keep.
    eleman(l, "Etiket1").setHintKey("PARAMETRE", "FISNO");
    const QByteArray once = l.bytes();
    // The parameter case selects Etiket1; the data cases select Alan1, which has a data binding.
    sec(l, {qstrcmp(c.yol, "PARAMETRE") == 0 ? "Etiket1" : "Alan1"});
    QObject::connect(&prop_, &TDizaynPropF::degisti, [this] { ++degisti_; });
    int tamamSonrasiAcik = 0;
    auto tamam = [&](QDialog* d) {
        d->findChild<QPushButton*>("Tamam")->click();
        // Counts whether the picker was still shown right after Tamam.
        tamamSonrasiAcik += d->isVisible();
        // Rejecting closes a picker that stayed open, so the modal call returns.
        d->reject();
    };
    ModalCevap<TDatabaseEditorF> veri([&](TDatabaseEditorF* d) { tamam(d); });
    ModalCevap<TParametreEditorF> parametre([&](TParametreEditorF* d) { tamam(d); });
    dugme(c.yol);
    // Exactly one of the two pickers opened.
    ASSERT_EQ(veri.sayi + parametre.sayi, 1);
    EXPECT_EQ(tamamSonrasiAcik, 1) << "Tamam closed the picker with nothing chosen";
    EXPECT_EQ(l.bytes(), once) << "the binding was changed";
    EXPECT_EQ(degisti_, 0);
}

// Cases cover an empty catalogue in data name mode, an empty catalogue in field mode, a table with
// an empty field entry, and an empty parameter list.
INSTANTIATE_TEST_SUITE_P(
    Inspector, BosSecim,
    ::testing::Values(BosSecimDurumu{"EmptyCatalogueTableMode", "DATASET", {}},
                      BosSecimDurumu{"EmptyCatalogueFieldMode", "DATAFIELD", {}},
                      // the group and table are there but hold no field line
                      BosSecimDurumu{"TableWithoutFieldsFieldMode", "DATAFIELD", {"OTOPARK|Otopark|ARAC|Araclar||"}},
                      BosSecimDurumu{"EmptyParameterList", "PARAMETRE", {}}),
    [](const auto& i) { return std::string(i.param.ad); });

// The catalogue is read when the picker first opens; a FieldList replaced later still shows the
// first catalogue's 3 groups.
TEST_F(Inspektor, TheCatalogueIsReadOnceWhileTheDesignerIsOpen) {
    rapor_.FieldList = kKatalog;
    Layout l = grafikDuzen();
    sec(l, {"Alan1"});
    auto gruplar = [](TDatabaseEditorF* d) {
        return d->findChild<QTableWidget*>("GrupGrid")->rowCount();
    };
    int ilk = -1, ikinci = -1;
    {
        // The comma operator records the group row count and then rejects, so nothing is written.
        ModalCevap<TDatabaseEditorF> c([&](TDatabaseEditorF* d) { ilk = gruplar(d), d->reject(); });
        dugme("DATASET");
    }
    rapor_.FieldList = {"YENI|Yeni|T|T|A|A|"};
    {
        ModalCevap<TDatabaseEditorF> c([&](TDatabaseEditorF* d) { ikinci = gruplar(d), d->reject(); });
        dugme("DATASET");
    }
    EXPECT_EQ(ilk, 3);
    EXPECT_EQ(ikinci, 3);
    // The rejected pickers left the data name as it was.
    EXPECT_EQ(eleman(l, "Alan1").dataSetKey(), "ARAC");
}

// A barcode picture element gets data rows like a field; the prototype object placed in the band
// is not written to the saved layout.
TEST_F(Inspektor, BarcodePictureIsBoundLikeADataFieldAndItsPrototypeIsNeverSaved) {
    rapor_.FieldList = kKatalog;
    Layout l = grafikDuzen();
    LayoutBand d = *l.pages().front().band(BandKind::Detail);
    // The prototype is added to the band so the test can check that the saved layout leaves it
    // out.
    d.object().children.push_back(barcodeImagePrototype());
    StreamObject resim = barcodeImagePrototype();
    resim.name = "BarkodResmi";
    // The copy gets tag 0 and its own name and data name, so it is an ordinary element, not the
    // prototype.
    LayoutElement(&resim, false).setTag(0);
    resim.set("Hint", StreamValue::fromString("DATASET=ARAC\r\nGRUPADI=OTOPARK\r\n"));
    d.object().children.push_back(resim);
    sec(l, {"BarkodResmi"});
    for (const char* satir : {"Tablo", "Alan", "Resim", "Resim Sigdir"})
        EXPECT_TRUE(basliklar().contains(satir)) << satir;
    {
        ModalCevap<TDatabaseEditorF> cevap([](TDatabaseEditorF* f) {
            auto* g = f->findChild<QTableWidget*>("AlanGrid");
            // Row 1 is PLAKA, since the ARAC fields are ordered by caption with "Giris saati"
            // first.
            g->setCurrentCell(1, 0); // PLAKA
            f->findChild<QPushButton*>("Tamam")->click();
        });
        dugme("DATAFIELD");
        ASSERT_EQ(cevap.sayi, 1);
    }
    Layout geri = yenidenOku(l);
    // The binding reads back as "DATA.FIELD", here "ARAC.PLAKA".
    EXPECT_EQ(eleman(geri, "BarkodResmi").dataField(), "ARAC.PLAKA");
    EXPECT_EQ(eleman(geri, "BarkodResmi").caption(), "ARAC.PLAKA");
    EXPECT_FALSE(geri.hasName(kBarcodeImagePrototype));
}

// ---------------------------------------------------------------------------
// Page dialogs

TEST_F(Inspektor, LabelSheetValuesGiveTheLabelPositionsTheRunnerPrints) {
    // A page without a detail band; accepting the label sheet must create one.
    Layout l = Layout::newGraphic();
    LayoutPage p = l.pages().front();
    p.removeBands(BandKind::Detail);
    p.setHint(HintList("DATASET=LISTE\r\n"));
    {
        // A dialog on a page with no label values opens with a label height of 0.
        TK_EtiketF d(&rapor_, p);
        EXPECT_EQ(d.findChild<QDoubleSpinBox*>("EtiketYuksekligi")->value(), 0.0);
        const std::pair<const char*, double> degerler[] = {
            {"SolBosluk", 5},       {"UstBosluk", 7},        {"SagBosluk", 5},        {"AltBosluk", 3},
            {"SayfaGenisligi", 100}, {"SayfaYuksekligi", 60}, {"EtiketYatayAralik", 4}, {"EtiketYuksekligi", 20}};
        // Page 100 by 60 mm, margins 5/7/5/3, 4 mm between columns, 20 mm labels, and 2 columns
        // set below.
        for (const auto& [ad, v] : degerler)
            d.findChild<QDoubleSpinBox*>(ad)->setValue(v);
        d.findChild<QSpinBox*>("SutunSayisi")->setValue(2);
        d.findChild<QPushButton*>("Tamam")->click();
        EXPECT_EQ(d.result(), QDialog::Accepted);
    }
    ASSERT_TRUE(p.hasBand(BandKind::Detail));
    LayoutBand detay = *p.band(BandKind::Detail);
    // A 4 mm square 1 mm inside each label marks where that label was printed.
    LayoutElement kare = detay.addElement(ElementKind::Shape, "Kare");
    kare.setGeometryMm(QRectF(1, 1, 4, 4));

    db::MemTable t("LISTE");
    t.addField("SIRA", FieldType::Integer);
    t.open();
    for (int i = 0; i < 5; ++i) {
        t.append();
        t.fieldByName("SIRA").setValue(i + 1);
        t.post();
    }
    // The report hands out the table only for the name LISTE, which the page's DATASET key asks
    // for.
    rapor_.OnGetDataSet = [&t](TMvRapor*, const QString& ad, db::DataSetBase*& ds) {
        if (ad == "LISTE")
            ds = &t;
    };
    RaporCalismasi calisma(&rapor_, yenidenOku(l));
    ASSERT_TRUE(calisma.bagla());
    const GrafikRapor r = calisma.grafikHazirla();
    // The paper takes the sheet size set in the dialog.
    EXPECT_EQ(r.kagitMm, QSizeF(100, 60));
    // two labels of 20 mm fit in the 50 mm between the margins; columns of
    // (100 - 5 - 5 - 4) / 2 = 43 mm, 4 mm apart
    using Yer = std::pair<double, double>;
    // Four labels fit on page one: lefts 5+1=6 and 5+43+4+1=53, tops 7+1=8 and 7+20+1=28; the
    // fifth record starts page two.
    const std::set<Yer> beklenen[] = {{{6, 8}, {6, 28}, {53, 8}, {53, 28}}, {{6, 8}}};
    ASSERT_EQ(r.sayfaSayisi(), 2);
    // Positions are rounded to hundredths before comparing, so small floating errors do not
    // matter.
    for (int s = 0; s < 2; ++s) {
        std::set<Yer> yerler;
        for (const SayfaOgesi& o : r.sayfalar[size_t(s)].ogeler)
            yerler.insert({std::round(o.alanMm.left() * 100) / 100, std::round(o.alanMm.top() * 100) / 100});
        EXPECT_EQ(yerler, beklenen[s]) << "page " << s + 1;
    }
}

// A sheet 2 mm wide is refused with one message and leaves the page settings unchanged.
TEST_F(Inspektor, LabelSheetRefusesAPageThatCannotPrint) {
    Layout l = Layout::newGraphic();
    LayoutPage p = l.pages().front();
    const GraphicPageSettings once = p.graphicSettings();
    TK_EtiketF d(&rapor_, p);
    d.findChild<QDoubleSpinBox*>("SayfaGenisligi")->setValue(2);
    d.findChild<QPushButton*>("Tamam")->click();
    EXPECT_NE(d.result(), QDialog::Accepted);
    EXPECT_EQ(kutular_.count(), 1);
    EXPECT_EQ(p.graphicSettings(), once);
}

// On a text page the invoice dialog counts in lines: start and area set band heights, and the line
// count equals the area.
TEST_F(Inspektor, InvoiceAreaOnATextPageCountsLinesAndSwitchesOnTheBandsItNeeds) {
    Layout l = raportest::metinListesi(40);
    LayoutPage p = l.pages().front();
    TextPageSettings s = p.textSettings();
    s.topMargin = 2;
    s.bottomMargin = 1;
    p.setTextSettings(s);
    TFaturaAyarF d(&rapor_, p);
    // The line count box is hidden here, since it follows from the area.
    EXPECT_TRUE(d.findChild<QSpinBox*>("HareketSayisi")->isHidden());
    EXPECT_EQ(d.findChild<QDoubleSpinBox*>("KagitYuksekligi")->decimals(), 0);
    // The start opens at 50 for this layout.
    EXPECT_EQ(d.findChild<QDoubleSpinBox*>("HareketBaslangic")->value(), 50);
    d.findChild<QDoubleSpinBox*>("KagitYuksekligi")->setValue(40);
    d.findChild<QDoubleSpinBox*>("HareketBaslangic")->setValue(10);
    d.findChild<QDoubleSpinBox*>("HareketAlani")->setValue(18);
    d.findChild<QPushButton*>("Tamam")->click();
    ASSERT_EQ(d.result(), QDialog::Accepted);
    // The count key becomes 18, the same as the area of 18 lines.
    EXPECT_EQ(d.anahtarlar(), "HAREKETBASLANGIC=10\r\nHAREKETALANIYUKSEKLIK=18\r\nHAREKETSAYISI=18");
    EXPECT_EQ(p.textSettings().lines, 40);
    // The column header fills up to the start line: 10 minus the top margin of 2 gives 8.
    EXPECT_EQ(p.band(BandKind::ColumnHeader)->height(), 8);
    EXPECT_EQ(p.band(BandKind::Detail)->height(), 18);
    // The footer takes what is left of the 40 lines: 40 - 8 - 18 - 2 - 1 = 11.
    EXPECT_EQ(p.band(BandKind::PageFooter)->height(), 40 - 8 - 18 - 2 - 1);
}


// ---------------------------------------------------------------------------
// Windows at their shown size: no caption cut, no box collapsed. With
// VANDREL_EKRAN_KLASORU set, every window is also saved there as a picture
// (and the whole screen, when an X display runs).

void kirpilmaVar(QWidget* w, const QString& pencere) {
    // Only visible labels, buttons, line edits, spin boxes, combo boxes and item views are
    // checked; Qt internal children and table headers are skipped.
    for (QWidget* c : w->findChildren<QWidget*>()) {
        // the text line inside a spin box is the box's own business
        if (!c->isVisible() || c->objectName().startsWith(QLatin1String("qt_")) || qobject_cast<QHeaderView*>(c) ||
            !(qobject_cast<QLabel*>(c) || qobject_cast<QAbstractButton*>(c) ||
                                 qobject_cast<QLineEdit*>(c) || qobject_cast<QAbstractSpinBox*>(c) ||
                                 qobject_cast<QComboBox*>(c) || qobject_cast<QAbstractItemView*>(c)))
            continue;
        // The smallest size at which the widget's content still shows whole.
        const QSize en = c->minimumSizeHint();
        // The width check is capped at 400, so a widget with a wider hint only needs 400 pixels.
        EXPECT_GE(c->width(), std::min(en.width(), 400)) << pencere.toStdString() << ": " << c->metaObject()->className()
                                                         << " " << c->objectName().toStdString();
        // Height is checked against the full hint, so a collapsed box fails.
        EXPECT_GE(c->height(), en.height()) << pencere.toStdString() << ": " << c->metaObject()->className() << " "
                                            << c->objectName().toStdString();
    }
}

void goster(QWidget* w, const QString& ad) {
    w->show();
    // Several event rounds let layout and resize events settle before sizes are read.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    kirpilmaVar(w, ad);
    // Without the folder variable only the size checks run.
    const QString klasor = qEnvironmentVariable("VANDREL_EKRAN_KLASORU");
    if (klasor.isEmpty())
        return;
    w->grab().save(klasor + QLatin1Char('/') + ad + QStringLiteral(".png"));
    // Under X, the external "import" tool captures the whole screen as well.
    if (qgetenv("QT_QPA_PLATFORM") == "xcb")
        raportest::calistir("import", {"-window", "root", klasor + QLatin1Char('/') + ad + QStringLiteral("-ekran.png")});
}

// Each window is shown at the size it opens with and checked for cut captions or collapsed boxes.
TEST_F(Inspektor, WindowsShowEveryCaptionWhole) {
    rapor_.FieldList = kKatalog;
    rapor_.ParametreList = {"FISNO|Fis numarasi", "PLAKA|Arac plakasi"};
    Layout l = grafikDuzen();
    QWidget kutu;
    // The inspector is placed in a 300 by 620 box to check it at a narrow width.
    kutu.resize(300, 620);
    auto* dikey = new QVBoxLayout(&kutu);
    // The inspector is reparented to the box so the box's layout can size it.
    prop_.setParent(&kutu);
    dikey->addWidget(&prop_);
    sec(l, {"Etiket1"});
    goster(&kutu, "Inspektor-Etiket");
    sec(l, {"Report1"});
    goster(&kutu, "Inspektor-Sayfa");
    sec(l, {"Alan1", "Etiket2"});
    prop_.satirSec(prop_.satirBul("Alignment"));
    goster(&kutu, "Inspektor-IkiEleman");
    // Detached again before the box is destroyed, so the box does not delete prop_, which the
    // fixture owns as a member.
    prop_.setParent(nullptr);

    LayoutPage p = l.pages().front();
    {
        TK_EtiketF d(&rapor_, p);
        goster(&d, "K_EtiketF");
    }
    {
        TFaturaAyarF d(&rapor_, p);
        goster(&d, "FaturaAyarF");
    }
    {
        Layout m = raportest::metinListesi(40);
        TFaturaAyarF d(&rapor_, m.pages().front());
        goster(&d, "FaturaAyarF-Metin");
    }
    {
        TPrintOptF d(&rapor_, 2);
        goster(&d, "PrintOptF");
    }
    // The picker dialogs below are built directly from this catalogue object.
    AlanKatalogu k;
    {
        TDatabaseEditorF d(&rapor_, k, TDatabaseEditorF::Mod::Tablo, "OTOPARK", "ARAC", {});
        goster(&d, "DatabaseEditorF-Tablo");
    }
    {
        TDatabaseEditorF d(&rapor_, k, TDatabaseEditorF::Mod::Alan, "OTOPARK", "ARAC", "PLAKA");
        goster(&d, "DatabaseEditorF-Alan");
    }
    {
        TParametreEditorF d(&rapor_, rapor_.ParametreList, "PLAKA");
        goster(&d, "ParametreEditorF");
    }
    {
        TStringListEditorF d(&rapor_, {"Birinci", "Ikinci"});
        goster(&d, "StringListEditorF");
    }
}

} // namespace
