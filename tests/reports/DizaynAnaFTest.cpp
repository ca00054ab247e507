// The layout designer: layouts made with its own operations save, reopen
// and print as the runner prints the file; templates, clipboard, nudging,
// snap, z-order, alignment, pages, the save question and the file mends.
#include "platform/ui/MessageService.h"
#include "reports/DizaynAnaF.h"
#include "reports/DizaynPreviewU.h"
#include "tests/reports/RaporTestYardimci.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/VakaAdi.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

using namespace rapor;
using raportest::okuBayt;
using ui::Messages;

// A designer on a temp folder whose file dialogs answer from the fixture;
// any page-setup dialog a template opens is cancelled.
class Tasarim : public ::testing::Test {
protected:
    // The two file dialogs are replaced before baslat runs: each logs which dialog was asked for
    // in sorular_ and answers with the path the test put in kayitYolu_ or acYolu_, empty until a
    // test sets it.
    void SetUp() override {
        f_ = std::make_unique<TDizaynAnaF>(&rapor_);
        f_->KaydedilecekDosyaSor = [this] {
            sorular_ << "kaydet";
            return kayitYolu_;
        };
        f_->AcilacakDosyaSor = [this] {
            sorular_ << "ac";
            return acYolu_;
        };
        f_->baslat();
    }
    QString yol(const QString& ad) const { return dir_.filePath(ad); }
    TDizaynSahnesi& s() { return *f_->sahne(); }
    // A handle onto the page shown on the stage; changes through it change the designer's layout.
    LayoutPage sayfa() { return *s().sayfa(); }
    QString bant(BandKind k = BandKind::Detail) { return sayfa().band(k)->name(); }
    // Builds an element handle from a name found on the stage's page; the text-page flag is passed
    // along so text and graphic elements read their geometry in their own units.
    LayoutElement eleman(const QString& ad) { return LayoutElement(s().sayfa()->object().findObject(ad), s().metinSayfasi()); }
    // Adds to the detail band of the current page and returns the new element's name.
    QString ekle(ElementKind k, QPoint p) { return s().ekle(k, bant(), p); }
    QByteArray kaydetVeOku(const QString& ad) {
        // Saves through the save-as path, with the dialog answered by this path, and returns the
        // bytes written.
        kayitYolu_ = yol(ad);
        EXPECT_TRUE(f_->farkliKaydet());
        return okuBayt(kayitYolu_);
    }

    QTemporaryDir dir_;
    TMvRapor rapor_;
    std::unique_ptr<TDizaynAnaF> f_;
    QString kayitYolu_, acYolu_;
    QStringList sorular_;
    // Rejects any modal QDialog as soon as it is shown, so a page-setup dialog opened by a
    // template does not block the test.
    raportest::ModalCevap<QDialog> iptal_{[](QDialog* d) { d->reject(); }};
};

// Pages as the runner prints them, as pictures.
std::vector<QImage> grafikSayfalar(Layout l) {
    // Runs the layout with no report attached; bagla has to succeed before pages can be prepared.
    // Each page is rendered at 96 dpi, the scale at which the stage test below compares pixels one
    // to one.
    RaporCalismasi c(nullptr, std::move(l));
    EXPECT_TRUE(c.bagla());
    const GrafikRapor r = c.grafikHazirla();
    std::vector<QImage> v;
    for (int i = 0; i < r.sayfaSayisi(); ++i)
        v.push_back(r.resim(i, 96));
    return v;
}

// The raw bytes a text run would send to the printer, for byte-for-byte comparisons.
QByteArray metinIsi(Layout l) {
    RaporCalismasi c(nullptr, std::move(l));
    EXPECT_TRUE(c.bagla());
    return c.metinHazirla().bayt;
}

// ---------------------------------------------------------------------------
// Round trips

TEST_F(Tasarim, AGraphicLayoutOfEveryKindSavesReopensByteForByteAndPrintsAsItsFile) {
    int y = 0;
    for (const PaletteEntry& p : palette()) {
        // Text-only entries belong to text pages, and bands and subdetails are not placed at a
        // point, so they are added separately below.
        if (p.textPage || p.kind == ElementKind::Band || p.kind == ElementKind::SubDetail)
            continue;
        const QString ad = ekle(p.kind, QPoint(5, y));
        // Elements are stacked 20 pixels apart so none covers another.
        y += 20;
        if (p.kind == ElementKind::SysData) // not the clock: both runs print alike
            eleman(ad).setIdent("Data", "qrsPageNumber");
    }
    // A 150 mm detail band leaves room for the rotated label and the barcode placed further right.
    sayfa().band(BandKind::Detail)->setHeight(150);
    const QString donuk = ekle(ElementKind::RotatedLabel, QPoint(300, 10));
    eleman(donuk).setDirection("fldDownUp");
    eleman(donuk).setCaption(QString::fromUtf8("Dönük ŞİĞ"));
    s().yerelAlanYaz(donuk, QRect(300, 10, 20, 90));
    const QString barkod = ekle(ElementKind::BarCode, QPoint(400, 10));
    eleman(barkod).setIdent("BarCodeType", "bcCode128");
    eleman(barkod).setText("Code", "VANDREL-42");
    s().yerelAlanYaz(barkod, QRect(400, 10, 250, 60));
    // Bands and subdetails take no position; the empty point only satisfies the call.
    s().ekle(ElementKind::SubDetail, bant(), {});
    s().ekle(ElementKind::Band, bant(), {});
    // A second page with its own label makes the round trip cover more than one page.
    f_->yeniSayfa();
    ASSERT_EQ(f_->sekmeler()->count(), 2);
    ekle(ElementKind::Label, QPoint(10, 10));
    ASSERT_TRUE(f_->degisti());

    const QByteArray ilk = kaydetVeOku("grafik.mlf");
    EXPECT_FALSE(f_->degisti());
    // A second designer opened on the saved file and saved again under another name must write the
    // same bytes: reading and writing lose nothing.
    TDizaynAnaF yeniden(&rapor_);
    yeniden.LayoutFile = kayitYolu_;
    yeniden.baslat();
    const QString ikinci = yol("grafik2.mlf");
    yeniden.KaydedilecekDosyaSor = [&] { return ikinci; };
    ASSERT_TRUE(yeniden.farkliKaydet());
    EXPECT_EQ(okuBayt(ikinci), ilk);

    // Pages printed from the designer's in-memory layout must match pages printed from its file,
    // pixel for pixel.
    const std::vector<QImage> tasarim = grafikSayfalar(f_->yerlesim());
    const std::vector<QImage> dosya = grafikSayfalar(Layout::read(kayitYolu_));
    ASSERT_EQ(tasarim.size(), dosya.size());
    ASSERT_GE(dosya.size(), 2u);
    for (size_t i = 0; i < dosya.size(); ++i)
        EXPECT_TRUE(tasarim[i] == dosya[i]) << "page " << i;
    // the barcode and the rotated label are on the page
    RaporCalismasi c(nullptr, Layout::read(kayitYolu_));
    ASSERT_TRUE(c.bagla());
    // Rendered at 300 dpi for the barcode reader; the crop keeps the top third of the page, where
    // the expected Code 128 symbol must be the only code read.
    const QImage sayfa300 = c.grafikHazirla().resim(0, 300);
    EXPECT_EQ(raportest::barkodlariOku(sayfa300.copy(0, 0, sayfa300.width(), sayfa300.height() / 3)),
              QStringList{"CODE-128:VANDREL-42"});
}

TEST_F(Tasarim, ATextLayoutOfEveryKindSavesReopensByteForByteAndPrintsAsItsFile) {
    f_->yeniTextRapor();
    ASSERT_TRUE(s().metinSayfasi());
    // The detail band is 4 lines high, enough for the three text elements placed one per row.
    sayfa().band(BandKind::Detail)->setHeight(4);
    int satir = 0;
    QStringList adlar;
    for (const PaletteEntry& p : palette())
        if (p.textPage) {
            adlar << ekle(p.kind, QPoint(2, satir));
            s().yerelAlanYaz(adlar.back(), QRect(2, satir, 12, 1));
            ++satir;
        }
    // The palette offers exactly three text-page kinds; the test counts on all three being placed.
    ASSERT_EQ(adlar.size(), 3);
    eleman(adlar.front()).setCaption(QString::fromUtf8("ÇIKIŞ"));
    f_->yeniSayfa();
    const QByteArray ilk = kaydetVeOku("metin.mlf");
    TDizaynAnaF yeniden(&rapor_);
    yeniden.LayoutFile = kayitYolu_;
    yeniden.baslat();
    ASSERT_TRUE(yeniden.sahne()->metinSayfasi());
    const QString ikinci = yol("metin2.mlf");
    yeniden.KaydedilecekDosyaSor = [&] { return ikinci; };
    ASSERT_TRUE(yeniden.farkliKaydet());
    EXPECT_EQ(okuBayt(ikinci), ilk);
    const QByteArray is = metinIsi(Layout::read(kayitYolu_));
    EXPECT_EQ(metinIsi(f_->yerlesim()), is);
    // The printed bytes must hold the caption ÇIKIŞ as plain CIKIS, with the Turkish letters
    // turned into these ASCII ones.
    EXPECT_TRUE(is.contains("CIKIS"));
}

TEST_F(Tasarim, ANewTextLayoutFileStartsWithTheMarkerAndItsPageAndHoldsNoDesignerObjects) {
    f_->yeniTextRapor();
    const QByteArray b = kaydetVeOku("bos.mlf");
    // A saved text layout starts with the TPF0 marker and holds exactly two objects: the checked
    // CheckZReport box, then the Report1 page.
    ASSERT_TRUE(b.startsWith("TPF0"));
    const std::vector<StreamObject> o = readLayout(b, "bos.mlf");
    ASSERT_EQ(o.size(), 2u);
    EXPECT_EQ(o[0].className, "TCheckBox");
    EXPECT_EQ(o[0].name, "CheckZReport");
    ASSERT_TRUE(o[0].find("Checked"));
    EXPECT_TRUE(o[0].find("Checked")->toBool());
    EXPECT_EQ(o[1].className, "TZReport");
    EXPECT_EQ(o[1].name, "Report1");
    // No object the designer uses only while editing gets into the file, which here means no Dpst_
    // text anywhere in the bytes.
    EXPECT_FALSE(b.contains("Dpst_"));
}

TEST_F(Tasarim, TheStageShowsALabelAsTheRunnerPrintsIt) {
    // margins of exactly one inch put the band on whole pixels
    GraphicPageSettings g = sayfa().graphicSettings();
    g.leftMarginMm = g.topMarginMm = 25.4;
    sayfa().setGraphicSettings(g);
    // The stage is refreshed after the page settings change so that its band sits where the new
    // margins put it.
    s().yenile();
    const QString ad = ekle(ElementKind::Label, QPoint(40, 8));
    eleman(ad).setCaption("Plaka 34 ABC 42");
    LayoutFont font = eleman(ad).font();
    font.size = 14;
    font.bold = true;
    eleman(ad).setFont(font);
    // The selection is cleared so that no selection handles are drawn over the label being
    // compared.
    s().secimAta({});
    const QImage sahne = s().grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage baski = grafikSayfalar(f_->yerlesim()).front();
    // Only the inside of the label, one pixel in from each edge, is compared, and it must be over
    // 40 pixels wide.
    const QRect alan = s().nesneAlani(ad).adjusted(1, 1, -1, -1);
    ASSERT_GT(alan.width(), 40);
    int farkli = 0, murekkep = 0;
    for (int y = alan.top(); y <= alan.bottom(); ++y)
        for (int x = alan.left(); x <= alan.right(); ++x) {
            const QRgb a = sahne.pixel(x, y);
            // The stage draws the page kKenar pixels in from its corner, so stage pixels are
            // shifted by that much to find the same point on the printed page.
            const QRgb b = baski.pixel(x - TDizaynSahnesi::kKenar, y - TDizaynSahnesi::kKenar);
            farkli += a != b;
            murekkep += qGray(b) < 128;
        }
    // At least 50 dark pixels prove the label really drew, so the equality is not between two
    // blank areas.
    EXPECT_GT(murekkep, 50);
    EXPECT_EQ(farkli, 0);

}

// ---------------------------------------------------------------------------
// Templates and kind rules

struct FaturaSablonu {
    bool metin;
    QStringList ipucu;
    std::vector<std::pair<BandKind, double>> bantlar;
    double kenar;
};

class Sablon : public Tasarim, public ::testing::WithParamInterface<FaturaSablonu> {};

TEST_P(Sablon, GivesTheInvoicePageAndHidesThePageAndLabelButtons) {
    const FaturaSablonu& c = GetParam();
    // The template replaces the default layout; iptal_ rejects any page-setup dialog it opens.
    c.metin ? f_->yeniTextFaturaFis() : f_->yeniFaturaFis();
    const LayoutPage p = f_->yerlesim().pages().front();
    EXPECT_EQ(p.isText(), c.metin);
    EXPECT_EQ(p.hint().lines(), c.ipucu);
    for (const auto& [tur, boy] : c.bantlar) {
        ASSERT_TRUE(p.hasBand(tur)) << int(tur);
        EXPECT_NEAR(p.band(tur)->height(), boy, 1e-6);
    }
    if (c.metin) {
        const TextPageSettings t = p.textSettings();
        // Text page margins are whole characters, so the expected margin is compared as an int on
        // all four sides.
        EXPECT_EQ(std::vector<int>({t.leftMargin, t.topMargin, t.rightMargin, t.bottomMargin}),
                  std::vector<int>(4, int(c.kenar)));
    } else {
        const GraphicPageSettings g = p.graphicSettings();
        EXPECT_EQ(g.paperSize, "Custom");
        for (double m : {g.leftMarginMm, g.topMarginMm, g.rightMarginMm, g.bottomMarginMm})
            EXPECT_NEAR(m, c.kenar, 1e-9);
    }
    // Invoice templates hide the add-page, delete-page and label buttons on both page kinds.
    for (const char* ad : {"YeniSayfa", "SayfaSil", "EtiketAyarla"})
        EXPECT_FALSE(f_->findChild<QPushButton*>(ad)->isVisibleTo(f_.get())) << ad;
    // The alignment toolbar is shown for the graphic invoice only.
    EXPECT_EQ(f_->findChild<QToolBar*>("HizaCubugu")->isVisibleTo(f_.get()), !c.metin);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Sablon,
    ::testing::Values(
        FaturaSablonu{false,
                      {"HAREKETBASLANGIC=75", "HAREKETALANIYUKSEKLIK=200", "HAREKETSAYISI=40"},
                      {{BandKind::PageHeader, 70}, {BandKind::Detail, 200}},
                      5},
        FaturaSablonu{true,
                      {"HAREKETBASLANGIC=16", "HAREKETALANIYUKSEKLIK=35", "HAREKETSAYISI=35"},
                      {{BandKind::ColumnHeader, 15}, {BandKind::Detail, 35}, {BandKind::PageFooter, 10}},
                      1}), [](const ::testing::TestParamInfo<FaturaSablonu>& i) { return std::string(i.param.metin ? "MetinFatura" : "GrafikFatura"); });

TEST_F(Tasarim, TextLayoutsOfferOnlyTheTextElementsAndNoAlignmentBar) {
    // Looks up a command by its title and reports whether it is enabled; the titles below must
    // match the designer's own.
    auto acik = [&](const char* baslik) { return f_->komut(QString::fromUtf8(baslik))->isEnabled(); };
    EXPECT_TRUE(acik("Metin ekle"));
    EXPECT_FALSE(acik("Data alani veya metin ekle"));
    EXPECT_TRUE(f_->findChild<QPushButton*>("EtiketAyarla")->isVisibleTo(f_.get()));
    // Switching to a text layout turns off the graphic-only commands and turns on the data-field
    // kinds a text page prints.
    f_->yeniTextRapor();
    EXPECT_FALSE(acik("Metin ekle"));
    EXPECT_FALSE(acik("Barkod ekle"));
    EXPECT_FALSE(acik("Cetvel goster"));
    EXPECT_TRUE(acik("Data alani veya metin ekle"));
    EXPECT_TRUE(acik("DB baglantili dikey metin ekle"));
    EXPECT_TRUE(acik("DB Resim ekle"));
    EXPECT_FALSE(f_->findChild<QToolBar*>("HizaCubugu")->isVisibleTo(f_.get()));
    EXPECT_FALSE(f_->findChild<QPushButton*>("EtiketAyarla")->isVisibleTo(f_.get()));
}

TEST(TasarimAcilis, BosdmStartsATextLayoutAMissingFileIsSavedToAndAnUnreadableOneIsKept) {
    QTemporaryDir d;
    TMvRapor r;
    TDizaynAnaF bos(&r);
    // The name bosdm.mlf opens a new text layout and leaves LayoutFile empty rather than keeping
    // that name.
    bos.LayoutFile = "bosdm.mlf";
    bos.baslat();
    EXPECT_TRUE(bos.yerlesim().isText());
    EXPECT_TRUE(bos.LayoutFile.isEmpty());

    TDizaynAnaF yok(&r);
    yok.LayoutFile = d.filePath("yeni.mlf");
    // A file that does not exist opens as one page, Report1, and the first plain save writes to
    // that path without asking.
    yok.baslat();
    ASSERT_EQ(yok.sekmeler()->count(), 1);
    EXPECT_EQ(yok.sekmeler()->tabText(0), "Report1");
    ASSERT_TRUE(yok.kaydet());
    EXPECT_EQ(Layout::read(d.filePath("yeni.mlf")).pages().front().name(), "Report1");

    // an unreadable file is told, and the built-in page is never saved over it
    const QString bozuk = d.filePath("bozuk.mlf");
    raportest::yazBayt(bozuk, "TPF0\x08TQuick");
    ui::ScriptedResponder c;
    TDizaynAnaF okunmaz(&r);
    okunmaz.LayoutFile = bozuk;
    // The unreadable file is reported once by message, and LayoutFile is cleared so that no later
    // save can write over it unasked.
    okunmaz.baslat();
    ASSERT_EQ(c.count(), 1);
    EXPECT_EQ(c.last().text, bozuk + " can not be read");
    EXPECT_TRUE(okunmaz.LayoutFile.isEmpty());
    okunmaz.KaydedilecekDosyaSor = [] { return QString(); };
    // With no file name, saving asks for one; an empty answer makes kaydet return false and the
    // bad file keeps its bytes.
    EXPECT_FALSE(okunmaz.kaydet());
    EXPECT_EQ(okuBayt(bozuk), QByteArray("TPF0\x08TQuick"));
}

// ---------------------------------------------------------------------------
// Clipboard

TEST_F(Tasarim, APastedElementIsWhatASavedAndReopenedOneIsAndACutComesBackWhole) {
    const QString barkod = ekle(ElementKind::BarCode, QPoint(10, 10));
    eleman(barkod).setIdent("BarCodeType", "bcCode128");
    eleman(barkod).setText("Code", "ABC");
    const QString donuk = ekle(ElementKind::RotatedLabel, QPoint(200, 10));
    eleman(donuk).setDirection("fldUpDown");
    eleman(donuk).setHintKey(kKeyParameter, "FIRMA");
    s().secimAta({barkod, donuk});
    // Bytes of the whole layout before the cut, to check that cut and paste give it back exactly.
    const QByteArray once = f_->yerlesim().bytes();

    // cut and paste gives the same layout back
    s().kes();
    EXPECT_FALSE(f_->yerlesim().hasName(barkod));
    ASSERT_TRUE(s().yapistir());
    // The originals' names are free again after the cut, so the pasted elements take them back, in
    // the same order.
    EXPECT_EQ(s().secim(), QStringList({barkod, donuk}));
    EXPECT_EQ(f_->yerlesim().bytes(), once);

    // a pasted copy is the copied elements under names not yet taken, byte for byte otherwise
    s().kopyala();
    ASSERT_TRUE(s().yapistir());
    const QStringList kopya = s().secim();
    ASSERT_EQ(kopya.size(), 2);
    EXPECT_NE(kopya[0], barkod);
    for (int i = 0; i < 2; ++i) {
        // Each copy, renamed back to its original's name, must serialise to the same bytes as the
        // original: the name is the only difference.
        StreamObject o = *sayfa().object().findObject(kopya[i]);
        o.name = i == 0 ? barkod : donuk;
        EXPECT_EQ(writeLayout({o}), writeLayout({*sayfa().object().findObject(o.name)}));
    }
    // and reads back from the file as it was pasted
    const QByteArray pasted = writeLayout({*sayfa().object().findObject(kopya[0])});
    kaydetVeOku("pano.mlf");
    Layout geri = Layout::read(kayitYolu_);
    EXPECT_EQ(writeLayout({*geri.pages().front().object().findObject(kopya[0])}), pasted);
}

TEST_F(Tasarim, PastingWithoutElementsOnTheClipboardDoesNothing) {
    // Plain text on the clipboard holds no layout elements, so pasting it must return false, leave
    // the layout alone and not mark it changed.
    QGuiApplication::clipboard()->setText("not a layout");
    const QByteArray once = f_->yerlesim().bytes();
    EXPECT_FALSE(s().yapistir());
    EXPECT_EQ(f_->yerlesim().bytes(), once);
    EXPECT_FALSE(f_->degisti());
}

// Pasting never mixes the two kinds of page: what the other kind's runner
// cannot print is refused with a word.
struct Yapistirma {
    const char* ad;
    bool kaynakMetin; // copied from a text layout
    ElementKind tur;
    bool hedefMetin;  // pasted into a text layout
    bool kabul;
};

class KarisikYapistirma : public Tasarim, public ::testing::WithParamInterface<Yapistirma> {};

TEST_P(KarisikYapistirma, OnlyWhatThePageKindPrintsIsPasted) {
    const Yapistirma& c = GetParam();
    // Every question is answered No, so starting a new layout never stops to save the old one.
    ui::ScriptedResponder kutular{Messages::Answer::No};
    if (c.kaynakMetin)
        f_->yeniTextRapor();
    const QString ad = ekle(c.tur, QPoint(2, 1));
    ASSERT_FALSE(ad.isEmpty());
    s().secimAta({ad});
    s().kopyala();
    // A new layout of the target kind replaces the source layout; the copied element stays on the
    // clipboard.
    c.hedefMetin ? f_->yeniTextRapor() : f_->yeniRapor();
    ASSERT_EQ(f_->yerlesim().isText(), c.hedefMetin);
    // Messages from building the layouts are dropped so that only what the paste shows is counted.
    kutular.clear();
    const QByteArray once = f_->yerlesim().bytes();
    EXPECT_EQ(s().yapistir(), c.kabul);
    if (c.kabul) {
        EXPECT_EQ(kutular.count(), 0);
        // An accepted paste puts its one element on the otherwise empty page, with no message.
        EXPECT_EQ(sayfa().elements().size(), 1u);
        return;
    }
    EXPECT_EQ(f_->yerlesim().bytes(), once);
    EXPECT_FALSE(f_->degisti());
    ASSERT_EQ(kutular.count(), 1) << "refused without a word";
    EXPECT_TRUE(kutular.last().text.contains(QString::fromUtf8("yapıştırılamaz"))) << kutular.last().text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Table, KarisikYapistirma,
    ::testing::Values(Yapistirma{"GraphicLabelOntoATextPage", false, ElementKind::Label, true, false},
                      Yapistirma{"ShapeOntoATextPage", false, ElementKind::Shape, true, false},
                      Yapistirma{"TextPageLabelOntoAGraphicPage", true, ElementKind::TextLabel, false, false},
                      // the palette offers the rotated data field on both kinds
                      Yapistirma{"RotatedDataFieldOntoATextPage", false, ElementKind::RotatedDBText, true, true}),
    [](const auto& i) { return std::string(i.param.ad); });

// ---------------------------------------------------------------------------
// Keyboard, mouse, snap, z-order, alignment

struct Tus {
    int tus;
    Qt::KeyboardModifiers degistirici;
    QRect beklenen;
};

class Klavye : public Tasarim, public ::testing::WithParamInterface<Tus> {};

TEST_P(Klavye, NudgesAndSizesTheSelection) {
    const QString a = ekle(ElementKind::Label, QPoint(40, 20));
    const QString b = ekle(ElementKind::Shape, QPoint(100, 30));
    s().yerelAlanYaz(a, QRect(40, 20, 60, 17));
    s().yerelAlanYaz(b, QRect(100, 30, 20, 10));
    s().secimAta({a, b});
    // The key goes straight to the stage widget; the shown-window tests below send keys through
    // the window.
    QKeyEvent e(QEvent::KeyPress, GetParam().tus, GetParam().degistirici);
    QApplication::sendEvent(&s(), &e);
    EXPECT_EQ(s().yerelAlan(a), GetParam().beklenen);
    const QRect d = GetParam().beklenen;
    // Both selected elements change position by the same amount; for the Shift cases that amount
    // is zero, since only the size changes.
    EXPECT_EQ(s().yerelAlan(b).topLeft() - QPoint(100, 30), d.topLeft() - QPoint(40, 20)) << "moved together";
}

INSTANTIATE_TEST_SUITE_P(
    Table, Klavye,
    ::testing::Values(Tus{Qt::Key_Right, Qt::ControlModifier, {41, 20, 60, 17}},
                      Tus{Qt::Key_Up, Qt::ControlModifier, {40, 19, 60, 17}},
                      Tus{Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier, {40, 25, 60, 17}},
                      Tus{Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier, {35, 20, 60, 17}},
                      Tus{Qt::Key_Right, Qt::ShiftModifier, {40, 20, 61, 17}},
                      Tus{Qt::Key_Up, Qt::ShiftModifier, {40, 20, 60, 16}},
                      Tus{Qt::Key_Right, Qt::NoModifier, {40, 20, 60, 17}}), [](const ::testing::TestParamInfo<Tus>& i) {
        const Tus& t = i.param;
        // The test name is built from the modifiers and the arrow, e.g. CtrlShiftSol, and passed
        // with the case index to vaka::ad.
        std::string ad = (t.degistirici & Qt::ControlModifier) ? "Ctrl" : "";
        if (t.degistirici & Qt::ShiftModifier)
            ad += "Shift";
        ad += t.tus == Qt::Key_Right ? "Sag" : t.tus == Qt::Key_Left ? "Sol" : t.tus == Qt::Key_Up ? "Yukari" : "Asagi";
        return vaka::ad(i.index, ad);
    });

// The designer as the operator has it: shown, active, driven through its
// window by the mouse and the keyboard.
class GosterilenTasarim : public Tasarim {
protected:
    void SetUp() override {
        Tasarim::SetUp();
        f_->resize(1200, 800);
        f_->show();
        f_->activateWindow();
        // Keys and clicks go to the active window, so the test stops here if the window never
        // becomes active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(f_.get()));
    }
    void TearDown() override {
        f_->hide();
        Tasarim::TearDown();
    }
    // A click on the stage, given to the window at that point.
    void tikla(QPoint sahnede) {
        // The stage point is mapped to window coordinates and sent to the window itself, so Qt
        // routes it to the stage by hit-testing as it would a real click.
        QTest::mouseClick(f_->windowHandle(), Qt::LeftButton, {}, s().mapTo(f_.get(), sahnede));
        // Lets the click's effects, such as the inspector updating, finish before the test reads
        // the selection.
        QCoreApplication::processEvents();
    }
    void tus(int k, Qt::KeyboardModifiers m) {
        QTest::keyClick(f_->windowHandle(), Qt::Key(k), m);
        QCoreApplication::processEvents();
    }
};

struct PencereTusu {
    const char* ad;
    int tus;
    Qt::KeyboardModifiers degistirici;
    QRect beklenen;
};

class PencereKlavyesi : public GosterilenTasarim, public ::testing::WithParamInterface<PencereTusu> {};

TEST_P(PencereKlavyesi, TheKeysMoveAndSizeTheClickedElementInTheShownWindow) {
    const QString a = ekle(ElementKind::Label, QPoint(40, 20));
    s().yerelAlanYaz(a, QRect(40, 20, 60, 17));
    s().secimAta({});
    // Selecting by a click, not by secimAta, makes focus and inspector updates happen as they do
    // for an operator.
    tikla(s().nesneAlani(a).center());
    ASSERT_EQ(s().secim(), QStringList{a});
    tus(GetParam().tus, GetParam().degistirici);
    EXPECT_EQ(s().yerelAlan(a), GetParam().beklenen);
    // and again, after the inspector has shown the element's rows
    tus(GetParam().tus, GetParam().degistirici);
    const QRect once = GetParam().beklenen;
    // The second press repeats the change, so the expected result doubles the change from (40, 20,
    // 60, 17): Ctrl+Right goes from x 41 to 42, Shift+Up from height 16 to 15, and a plain arrow
    // stays put.
    const QRect iki = QRect(once.topLeft() + (once.topLeft() - QPoint(40, 20)),
                            once.size() + (once.size() - QSize(60, 17)));
    EXPECT_EQ(s().yerelAlan(a), iki);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PencereKlavyesi,
    ::testing::Values(PencereTusu{"CtrlRightMovesOnePixel", Qt::Key_Right, Qt::ControlModifier, {41, 20, 60, 17}},
                      PencereTusu{"CtrlUpMovesOnePixel", Qt::Key_Up, Qt::ControlModifier, {40, 19, 60, 17}},
                      PencereTusu{"CtrlShiftDownMovesFivePixels", Qt::Key_Down,
                                  Qt::ControlModifier | Qt::ShiftModifier, {40, 25, 60, 17}},
                      PencereTusu{"CtrlShiftLeftMovesFivePixels", Qt::Key_Left,
                                  Qt::ControlModifier | Qt::ShiftModifier, {35, 20, 60, 17}},
                      PencereTusu{"ShiftRightGrowsOnePixel", Qt::Key_Right, Qt::ShiftModifier, {40, 20, 61, 17}},
                      PencereTusu{"ShiftUpShrinksOnePixel", Qt::Key_Up, Qt::ShiftModifier, {40, 20, 60, 16}},
                      PencereTusu{"PlainArrowLeavesItAlone", Qt::Key_Right, Qt::NoModifier, {40, 20, 60, 17}}),
    [](const auto& i) { return std::string(i.param.ad); });

// The page and label buttons of the shown window follow the layout's kind.
struct DugmeDurumu {
    const char* ad;
    // Member function that starts the layout kind being tested.
    void (TDizaynAnaF::*yeni)();
    bool yeniSayfa, sayfaSil, etiket;
};

class GorunenDugmeler : public GosterilenTasarim, public ::testing::WithParamInterface<DugmeDurumu> {};

TEST_P(GorunenDugmeler, FollowTheLayoutKindInTheShownWindow) {
    const DugmeDurumu& c = GetParam();
    (f_.get()->*c.yeni)();
    QCoreApplication::processEvents();
    auto gorunur = [&](const char* ad) {
        auto* d = f_->findChild<QPushButton*>(ad);
        // A button counts as shown only when it is visible and laid out with a non-empty size.
        return d && d->isVisible() && !d->geometry().isEmpty();
    };
    EXPECT_EQ(gorunur("YeniSayfa"), c.yeniSayfa);
    EXPECT_EQ(gorunur("SayfaSil"), c.sayfaSil);
    EXPECT_EQ(gorunur("EtiketAyarla"), c.etiket);
    EXPECT_TRUE(gorunur("KapatDugmesi"));
    // a plain graphic layout brings them all back (the template is not kept)
    ui::ScriptedResponder kutular{Messages::Answer::No};
    f_->yeniRapor();
    QCoreApplication::processEvents();
    EXPECT_TRUE(gorunur("YeniSayfa") && gorunur("SayfaSil") && gorunur("EtiketAyarla"));
}

INSTANTIATE_TEST_SUITE_P(
    Table, GorunenDugmeler,
    ::testing::Values(DugmeDurumu{"GraphicLayout", &TDizaynAnaF::yeniRapor, true, true, true},
                      DugmeDurumu{"TextLayout", &TDizaynAnaF::yeniTextRapor, true, true, false},
                      DugmeDurumu{"GraphicInvoice", &TDizaynAnaF::yeniFaturaFis, false, false, false},
                      DugmeDurumu{"TextInvoice", &TDizaynAnaF::yeniTextFaturaFis, false, false, false}),
    [](const auto& i) { return std::string(i.param.ad); });

void fare(QWidget& w, QEvent::Type t, QPoint p, Qt::KeyboardModifiers m = Qt::NoModifier) {
    // The event position is in the widget's coordinates; a release reports no buttons still held,
    // as a real release does.
    QMouseEvent e(t, QPointF(p), w.mapToGlobal(QPointF(p)), Qt::LeftButton,
                  t == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, m);
    QApplication::sendEvent(&w, &e);
}

void surukle(QWidget& w, QPoint a, QPoint b, Qt::KeyboardModifiers m = Qt::NoModifier) {
    fare(w, QEvent::MouseButtonPress, a, m);
    // A move halfway there, before the end point, makes the stage see motion past the press point
    // before the final position.
    fare(w, QEvent::MouseMove, (a + b) / 2, m);
    fare(w, QEvent::MouseMove, b, m);
    fare(w, QEvent::MouseButtonRelease, b, m);
}

TEST_F(Tasarim, DraggingMovesTheSelectionInSnapStepsAndAHandleSizesIt) {
    const QString a = ekle(ElementKind::Label, QPoint(40, 20));
    s().yerelAlanYaz(a, QRect(40, 20, 60, 17));
    s().secimAta({a});
    const QPoint ic = s().nesneAlani(a).center();
    // Without snapping the move is exact: (40, 20) plus (13, 5) gives (53, 25).
    surukle(s(), ic, ic + QPoint(13, 5));
    EXPECT_EQ(s().yerelAlan(a), QRect(53, 25, 60, 17));
    EXPECT_TRUE(f_->degisti());

    f_->komut("Kilavuza hizala")->trigger();
    ASSERT_EQ(s().adim(), 8);
    const QPoint ic2 = s().nesneAlani(a).center();
    surukle(s(), ic2, ic2 + QPoint(13, 5));
    // With a step of 8 the moved corner snaps to the grid: (53 + 13, 25 + 5) = (66, 30) becomes
    // (64, 32).
    EXPECT_EQ(s().yerelAlan(a).topLeft(), QPoint(64, 32));
    // the bottom-right handle sizes it, its edges snapped too (124 + 10 to
    // 136, 49 + 3 to 56)
    const QRect r = s().nesneAlani(a);
    surukle(s(), QPoint(r.left() + r.width(), r.top() + r.height()),
            QPoint(r.left() + r.width() + 10, r.top() + r.height() + 3));
    EXPECT_EQ(s().yerelAlan(a), QRect(64, 32, 72, 24));
}

TEST_F(Tasarim, ARubberBandSelectsWhatItTouchesAndEscSelectsTheParent) {
    const QString a = ekle(ElementKind::Label, QPoint(40, 20));
    const QString b = ekle(ElementKind::Label, QPoint(200, 20));
    const QString c = ekle(ElementKind::Label, QPoint(400, 20));
    // b's geometry is fixed so that the rubber band's end point, 3 pixels inside it, is known.
    s().yerelAlanYaz(b, QRect(200, 20, 60, 17));
    const QRect ra = s().nesneAlani(a), rb = s().nesneAlani(b);
    // The band starts above and left of a and ends inside b, so touching is enough to select; c,
    // further right, stays out.
    surukle(s(), QPoint(ra.left() - 5, ra.top() - 10), QPoint(rb.left() + 3, rb.bottom() + 2));
    EXPECT_EQ(s().secim(), QStringList({a, b}));
    EXPECT_FALSE(s().secim().contains(c));
    // Shift+click takes one out
    fare(s(), QEvent::MouseButtonPress, rb.center(), Qt::ShiftModifier);
    fare(s(), QEvent::MouseButtonRelease, rb.center(), Qt::ShiftModifier);
    EXPECT_EQ(s().secim(), QStringList({a}));
    // Escape moves the selection up one level at a time: from an element to its band, then to the
    // page.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&s(), &esc);
    EXPECT_EQ(s().secim(), QStringList({bant()}));
    QApplication::sendEvent(&s(), &esc);
    EXPECT_EQ(s().secim(), QStringList({sayfa().name()}));
}

TEST_F(Tasarim, ThePaletteOfTheStagePlacesTheChosenKindWhereTheBandIsClicked) {
    // The palette command puts the stage in insert mode; the next click on the band places that
    // kind there.
    f_->komut("Veri alani ekle")->trigger();
    const QRect r = s().nesneAlani(bant());
    fare(s(), QEvent::MouseButtonPress, r.topLeft() + QPoint(30, 12));
    fare(s(), QEvent::MouseButtonRelease, r.topLeft() + QPoint(30, 12));
    ASSERT_EQ(s().secim().size(), 1);
    const LayoutElement e = eleman(s().secim().front());
    EXPECT_EQ(e.kind(), ElementKind::DBText);
    // The element's corner lands on the clicked point, in band coordinates, and the stage goes
    // back to select mode.
    EXPECT_EQ(s().yerelAlan(e.name()).topLeft(), QPoint(30, 12));
    EXPECT_TRUE(f_->komut("Secme modu")->isChecked());
    EXPECT_FALSE(s().eklemeModu());
}

TEST_F(Tasarim, ZOrderAndCharacterNumbersFollowTheSelection) {
    const QString a = ekle(ElementKind::Label, {0, 0}), b = ekle(ElementKind::Label, {0, 20}),
                  c = ekle(ElementKind::DBText, {0, 40});
    auto sira = [&] {
        QStringList l;
        for (const LayoutElement& e : sayfa().band(BandKind::Detail)->elements())
            l << e.name();
        return l;
    };
    s().secimAta({a, c});
    // Bringing to the front moves the selected elements to the end, keeping their order: [a, b, c]
    // with a and c selected becomes [b, c, a].
    f_->komut("One Getir")->trigger();
    EXPECT_EQ(sira(), QStringList({b, c, a}));
    s().secimAta({c});
    // Sending to the back moves c to the start: [b, c, a] becomes [c, b, a].
    f_->komut("Arkaya Gonder")->trigger();
    EXPECT_EQ(sira(), QStringList({c, b, a}));

    f_->komut("Otomatik Karakter No")->trigger(); // one selected: nothing
    EXPECT_EQ(eleman(c).tag(), 0);
    s().secimAta({c, a, b});
    // Numbers follow the selection order, not the z-order: c, a, b get 1, 2, 3.
    f_->komut("Otomatik Karakter No")->trigger();
    EXPECT_EQ(std::vector<qint64>({eleman(c).tag(), eleman(a).tag(), eleman(b).tag()}), std::vector<qint64>({1, 2, 3}));
}

struct HizaDurumu {
    const char* komut;
    int secilen;              // how many of the three are selected
    std::vector<QRect> beklenen;
};

class Hizalama : public Tasarim, public ::testing::WithParamInterface<HizaDurumu> {};

TEST_P(Hizalama, MovesTheSelectedOntoTheReference) {
    // The first rectangle is the reference every command aligns to; the last command is given only
    // the first secilen of them.
    const std::vector<QRect> ilk = {{40, 10, 61, 17}, {100, 30, 20, 10}, {300, 50, 30, 21}};
    QStringList adlar;
    for (const QRect& r : ilk) {
        adlar << ekle(ElementKind::Shape, r.topLeft());
        s().yerelAlanYaz(adlar.back(), r);
    }
    s().secimAta(adlar.mid(0, GetParam().secilen));
    f_->komut(QString::fromLatin1(GetParam().komut))->trigger();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(s().yerelAlan(adlar[i]), GetParam().beklenen[size_t(i)]) << i;
}

// The band of the default page: 718 pixels wide (190 mm), 38 high (10 mm).
INSTANTIATE_TEST_SUITE_P(
    Table, Hizalama,
    ::testing::Values(
        HizaDurumu{"Sol tarafa hizala", 3, {{40, 10, 61, 17}, {40, 30, 20, 10}, {40, 50, 30, 21}}},
        HizaDurumu{"Sag tarafa hizala", 2, {{40, 10, 61, 17}, {81, 30, 20, 10}, {300, 50, 30, 21}}},
        HizaDurumu{"Ust tarafa hizala", 3, {{40, 10, 61, 17}, {100, 10, 20, 10}, {300, 10, 30, 21}}},
        HizaDurumu{"Alt tarafa hizala", 3, {{40, 10, 61, 17}, {100, 17, 20, 10}, {300, 6, 30, 21}}},
        // centre 40 + 61/2 = 70 (halves toward zero)
        HizaDurumu{"Yatay olarak hizala", 3, {{40, 10, 61, 17}, {60, 30, 20, 10}, {55, 50, 30, 21}}},
        HizaDurumu{"Dikey olarak hizala", 2, {{40, 10, 61, 17}, {100, 13, 20, 10}, {300, 50, 30, 21}}},
        HizaDurumu{"Sol tarafa hizala", 1, {{40, 10, 61, 17}, {100, 30, 20, 10}, {300, 50, 30, 21}}},
        HizaDurumu{"Yatay olarak esit aralik ver", 3, {{40, 10, 61, 17}, {170, 30, 20, 10}, {300, 50, 30, 21}}},
        HizaDurumu{"Yatay olarak esit aralik ver", 2, {{40, 10, 61, 17}, {100, 30, 20, 10}, {300, 50, 30, 21}}},
        HizaDurumu{"Dikey olarak esit bosluk ver", 3, {{40, 10, 61, 17}, {100, 30, 20, 10}, {300, 50, 30, 21}}},
        // the box 40..330 (290 wide) centred in 718: left 214
        HizaDurumu{"Yatay olarak ortala", 3, {{214, 10, 61, 17}, {274, 30, 20, 10}, {474, 50, 30, 21}}},
        HizaDurumu{"Dikey olarak ortala", 1, {{40, 10, 61, 17}, {100, 30, 20, 10}, {300, 50, 30, 21}}}), vaka::AlanAdi{[](const HizaDurumu& d) { return std::string(d.komut) + " " + std::to_string(d.secilen) + " secili"; }});

// ---------------------------------------------------------------------------
// Pages

TEST_F(Tasarim, PagesAreAddedUnderAFreeNameAndOnlyLaterOnesAreDeletedAfterTheQuestion) {
    f_->yeniSayfa();
    f_->yeniSayfa();
    ASSERT_EQ(f_->sekmeler()->count(), 3);
    // New pages take the next number in the name: Report2, then Report3.
    EXPECT_EQ(f_->sekmeler()->tabText(2), "Report3");
    EXPECT_EQ(f_->sayfaSekmesi(), 2);
    {
        // The answers are used in order: No for the first question, Yes for the second.
        ui::ScriptedResponder c{Messages::Answer::No, Messages::Answer::Yes};
        f_->sayfaSekmesiSec(0);
        // The first page cannot be deleted, and asks nothing.
        f_->sayfaSil(); // the first page: no question, nothing deleted
        EXPECT_EQ(c.count(), 0);
        f_->sayfaSekmesiSec(1);
        // No keeps the page.
        f_->sayfaSil();
        EXPECT_EQ(f_->sekmeler()->count(), 3);
        f_->sayfaSil();
        ASSERT_EQ(c.count(), 2);
        EXPECT_EQ(c.last().caption, "Soru");
        EXPECT_EQ(c.last().text, "Bu sayfayi silmek istediginizden emin misiniz?");
    }
    ASSERT_EQ(f_->sekmeler()->count(), 2);
    EXPECT_EQ(f_->sekmeler()->tabText(1), "Report3");
    f_->yeniSayfa();
    // The new page is Report4, not the freed Report2.
    EXPECT_EQ(f_->sekmeler()->tabText(2), "Report4");
}

// ---------------------------------------------------------------------------
// Save question, files, preview

struct Soru {
    Messages::Answer cevap;
    QString kayitYolu;     // what the save dialog answers
    bool yeniOldu;         // the command went on
    bool kaydedildi;
};

class KaydetSorusu : public Tasarim, public ::testing::WithParamInterface<Soru> {};

TEST_P(KaydetSorusu, DecidesWhetherANewLayoutReplacesTheChangedOne) {
    ekle(ElementKind::Label, {10, 10});
    // An empty kayitYolu stands for a save dialog that returns no path.
    kayitYolu_ = GetParam().kayitYolu.isEmpty() ? QString() : yol(GetParam().kayitYolu);
    ui::ScriptedResponder c{GetParam().cevap};
    // Starting a new text layout over the changed one asks the save question; the answer decides
    // whether the new layout replaces it.
    f_->yeniTextRapor();
    ASSERT_EQ(c.count(), 1);
    EXPECT_EQ(c.last().text, "Degisiklikler kaydedilsin mi?");
    EXPECT_EQ(c.last().buttons, Messages::Buttons::YesNoCancel);
    EXPECT_EQ(f_->yerlesim().isText(), GetParam().yeniOldu);
    EXPECT_EQ(!kayitYolu_.isEmpty() && QFileInfo::exists(kayitYolu_), GetParam().kaydedildi);
    if (GetParam().kaydedildi) {
        EXPECT_EQ(Layout::read(kayitYolu_).pages().front().elements().size(), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, KaydetSorusu,
                         ::testing::Values(Soru{Messages::Answer::Cancel, "x.mlf", false, false},
                                           Soru{Messages::Answer::No, "x.mlf", true, false},
                                           Soru{Messages::Answer::Yes, "x.mlf", true, true},
                                           Soru{Messages::Answer::Yes, "", false, false}), [](const ::testing::TestParamInfo<Soru>& i) {
                             const Soru& s = i.param;
                             std::string ad = s.cevap == Messages::Answer::Cancel ? "Iptal"
                                              : s.cevap == Messages::Answer::No  ? "Hayir"
                                                                                 : "Evet";
                             return ad + (s.kayitYolu.isEmpty() ? "KayitYoluYok" : "");
                         });

TEST_F(Tasarim, OpeningAfterYesOnANeverSavedLayoutAsksTheSaveNameFirst) {
    const QString a = ekle(ElementKind::Label, {10, 10});
    kayitYolu_ = yol("once.mlf");
    acYolu_ = kayitYolu_;
    ui::ScriptedResponder c{Messages::Answer::Yes};
    // Yes on a layout never saved asks for the save name first, then for the file to open; both
    // are the same path here, so the saved layout comes back.
    f_->dosyaAc();
    EXPECT_EQ(sorular_, QStringList({"kaydet", "ac"}));
    EXPECT_EQ(f_->LayoutFile, kayitYolu_);
    EXPECT_TRUE(f_->yerlesim().hasName(a));
    EXPECT_FALSE(f_->degisti());
}

TEST_F(Tasarim, AFileThatCannotBeReadLeavesTheOpenLayoutAndItsName) {
    ekle(ElementKind::Label, {10, 10});
    kaydetVeOku("iyi.mlf");
    ekle(ElementKind::Label, {10, 30});
    const QByteArray once = f_->yerlesim().bytes();
    acYolu_ = yol("bozuk.mlf");
    // The explicit length keeps the whole 19-byte content, as a file that starts like a layout and
    // then cannot be read.
    raportest::yazBayt(acYolu_, QByteArray("TPF0\x08TQuickRep\x07Rep", 19));
    ui::ScriptedResponder c{Messages::Answer::No};
    f_->dosyaAc();
    // Two messages: the save question for the changed layout, answered No, and then the read
    // error.
    ASSERT_EQ(c.count(), 2);
    EXPECT_EQ(c.last().text, acYolu_ + " can not be read");
    EXPECT_EQ(f_->yerlesim().bytes(), once);
    // The failed open keeps the layout, its file name and its changed flag as they were.
    EXPECT_EQ(f_->LayoutFile, yol("iyi.mlf"));
    EXPECT_TRUE(f_->degisti());
}

TEST_F(Tasarim, ASaveThatFailsKeepsTheOldFileAndTheChangedFlag) {
    ekle(ElementKind::Label, {10, 10});
    const QByteArray eski = kaydetVeOku("buyuk.mlf");
    const QString resim = ekle(ElementKind::Image, {10, 40});
    // A 200000-byte picture makes the file larger than the size limit set below allows.
    eleman(resim).object().set("Picture.Data", StreamValue::fromBinary(QByteArray(200000, 'p')));
    ui::ScriptedResponder c;
    {
        // Writing past 64 KiB fails while the limit is in force, so the save must report an error
        // and return false.
        testsupport::FileSizeLimit limit(64 * 1024);
        ASSERT_TRUE(limit.ok());
        EXPECT_FALSE(f_->kaydet());
    }
    ASSERT_EQ(c.count(), 1);
    EXPECT_EQ(c.last().icon, Messages::Icon::Error);
    EXPECT_EQ(okuBayt(kayitYolu_), eski);
    EXPECT_TRUE(f_->degisti());
    // Only the earlier file is in the folder: no partly written file is left beside it.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList({"buyuk.mlf"}));
}

TEST_F(Tasarim, PreviewRunsOnlyTheSavedLayout) {
    auto calistirici = std::make_shared<raportest::KayitCalistirici>();
    rapor_.setCalistirici(calistirici);
    ui::ScriptedResponder c;
    // A layout never saved cannot be previewed; it shows an information message and sends nothing
    // to the runner.
    f_->onizleme();
    ASSERT_EQ(c.count(), 1);
    EXPECT_EQ(c.last().caption, "Bilgi");
    EXPECT_EQ(c.last().text, "Oncelikle raporu kaydetmelisiniz.");
    kaydetVeOku("on.mlf");
    ekle(ElementKind::Label, {10, 10});
    // Unsaved changes also stop the preview with the same message, so the runner still has no
    // request.
    f_->onizleme();
    EXPECT_EQ(c.count(), 2);
    EXPECT_TRUE(calistirici->istekler.empty());
    ASSERT_TRUE(f_->kaydet());
    // Once saved, the command runs one preview request on the saved path.
    f_->komut("Onizleme (Ctrl+P)")->trigger();
    ASSERT_EQ(calistirici->istekler.size(), 1u);
    EXPECT_EQ(calistirici->istekler[0].Mode, kModPreview);
    EXPECT_EQ(calistirici->istekler[0].LayoutFile, kayitYolu_);
}

TEST(TasarimBileseni, DesignOpensTheDesignerMaximisedOnTheLayoutAndTheCloseAsksWhenChanged) {
    QTemporaryDir d;
    TMvRapor r;
    r.setTasarimci(std::make_shared<TDizaynTasarimcisi>());
    const QString dosya = d.filePath("fis.mlf");
    Layout l = Layout::newGraphic();
    l.addPage();
    l.write(dosya);
    bool goruldu = false;
    ui::ScriptedResponder c{Messages::Answer::No};
    // Runs when the designer is shown modally: it checks that Design opened it maximised on the
    // file's two pages, then changes the layout and closes it.
    raportest::ModalCevap<TDizaynAnaF> m([&](TDizaynAnaF* f) {
        goruldu = true;
        EXPECT_EQ(r.DesignForm, f);
        EXPECT_TRUE(f->windowState() & Qt::WindowMaximized);
        EXPECT_EQ(f->sekmeler()->count(), 2);
        EXPECT_EQ(f->LayoutFile, dosya);
        f->yeniSayfa();
        f->komut("Kapat")->trigger();
    });
    r.Design(dosya);
    EXPECT_TRUE(goruldu);
    // Closing the changed layout asks once; No keeps the file as it was, still with two pages, and
    // the report's DesignForm is null after the close.
    EXPECT_EQ(c.count(), 1);
    EXPECT_TRUE(r.DesignForm.isNull());
    EXPECT_EQ(Layout::read(dosya).pages().size(), 2u); // answered No
}

} // namespace
