// Printed output through a real CUPS scheduler on loopback: the runner
// prints to the queues that QPrinterInfo lists, and the jobs are checked as
// they leave the queue's socket: the raw bytes of text pages, the PDF of
// graphic pages (page count and size by pdfinfo), barcodes read back by
// zbarimg from the rendered PDF.
#include "reports/DizaynPreviewU.h"

#include "platform/db/DataSet.h"
#include "reports/Yazicilar.h"
#include "tests/reports/RaporTestYardimci.h"
#include "tests/support/CupsSunucusu.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace rapor;
using db::FieldType;
using testsupport::CupsSunucusu;

namespace {

using raportest::calistir;
using raportest::Cikti;
using raportest::mmNokta;
using raportest::PdfBilgi;
using raportest::pdfinfo;

// Reads a source literal as UTF-8, so names with Turkish letters and the expected parts of error
// messages compare equal to the QStrings the code under test builds.
QString u(const char* s) { return QString::fromUtf8(s); }

// Each test gets its own CUPS scheduler with the queues Kasa, Etiket and Ofis, a temp folder for
// layouts and captured jobs, and in-memory tables that the report hands to the runner by dataset
// name.
class CupsRapor : public ::testing::Test {
protected:
    void SetUp() override {
        // A non-empty reason from eksik skips the test instead of failing it, so machines without
        // the scheduler or the PDF and barcode tools still pass the rest of the suite.
        if (const QString neden = CupsSunucusu::eksik(); !neden.isEmpty())
            GTEST_SKIP() << neden.toStdString();
        ASSERT_TRUE(dizin_.isValid());
        sunucu_ = std::make_unique<CupsSunucusu>();
        ASSERT_TRUE(sunucu_->calisiyor()) << sunucu_->hata().toStdString();
        // Only Kasa is added with true; the tests below then find Kasa current, as the server's
        // default, after the current choice is reset.
        for (const char* ad : {"Kasa", "Etiket", "Ofis"})
            ASSERT_TRUE(sunucu_->kuyrukEkle(ad, QByteArray(ad) == "Kasa")) << sunucu_->hata().toStdString();
        // Resetting with -1 here and in TearDown keeps a printer made current by one test from
        // carrying into the next; after it, the current printer is the server's default.
        Yazicilar::gecerliYap(-1);
        // The runner asks for each dataset by name; an unregistered name leaves ds as the runner
        // passed it.
        rapor_.OnGetDataSet = [this](TMvRapor*, const QString& ad, db::DataSetBase*& ds) {
            const auto it = tablolar_.find(ad);
            if (it != tablolar_.end())
                ds = it->second.get();
        };
    }
    void TearDown() override { Yazicilar::gecerliYap(-1); }

    // Print-mode request for the queue `kuyruk`.
    RaporIstegi istek(const QString& layout, const QString& kuyruk, int kopya) {
        RaporIstegi r;
        r.Rapor = &rapor_;
        r.LayoutFile = layout;
        r.Mode = kModPrint;
        // The index is looked up when the request is built, so it is the queue's position in the
        // list as it is then; the removal case below relies on that index going stale while the
        // run prepares.
        r.PrinterIndex = Yazicilar::indeksi(kuyruk);
        r.Copies = kopya;
        return r;
    }

    QString kaydet(const Layout& l, const QString& ad) {
        // Layouts go through a real file because the runner reads the request's LayoutFile, just
        // as a run from the program would.
        const QString yol = dizin_.filePath(ad);
        l.write(yol);
        return yol;
    }

    // The next job of the queue, also written to a file for the tools.
    QString isDosyasi(const QString& kuyruk, const QString& ad) {
        const std::optional<QByteArray> is = sunucu_->sonrakiIs(kuyruk);
        // No job on the queue gives an empty path, which callers assert on while printing the
        // server log.
        if (!is)
            return {};
        const QString yol = dizin_.filePath(ad);
        raportest::yazBayt(yol, *is);
        return yol;
    }

    // Rows get SIRA values 1..n and, when a column name is given, the matching entry of degerler;
    // value(i) yields an empty string past the list's end. The map owns the table and the returned
    // reference stays valid for the test; registering a name again destroys the earlier table.
    db::MemTable& tablo(const QString& ad, int n, const QString& sutun = {}, const QStringList& degerler = {}) {
        auto t = std::make_unique<db::MemTable>(ad);
        t->addField("SIRA", FieldType::Integer);
        if (!sutun.isEmpty())
            t->addField(sutun, FieldType::String, 60);
        t->open();
        for (int i = 0; i < n; ++i) {
            t->append();
            t->fieldByName("SIRA").setValue(i + 1);
            if (!sutun.isEmpty())
                t->fieldByName(sutun).setValue(degerler.value(i));
            t->post();
        }
        db::MemTable& r = *t;
        tablolar_[ad] = std::move(t);
        return r;
    }

    // Members are destroyed in reverse order, so the tables go before rapor_, whose OnGetDataSet
    // callback reads them.
    QTemporaryDir dizin_;
    std::unique_ptr<CupsSunucusu> sunucu_;
    TMvRapor rapor_;
    std::map<QString, std::unique_ptr<db::MemTable>> tablolar_;
};

// A graphic layout of `genislik` x `uzunluk` mm with 5 mm margins whose
// detail band of `bandMm` prints a black square for each record of LISTE.
Layout grafikListe(double genislik, double uzunluk, double bandMm) {
    Layout l = Layout::newGraphic();
    // The page, band and element are handles into l: their setters change l itself, which is why l
    // is returned with nothing written back.
    LayoutPage p = l.pages().front();
    GraphicPageSettings s;
    s.widthMm = genislik;
    s.lengthMm = uzunluk;
    s.topMarginMm = s.bottomMarginMm = s.leftMarginMm = s.rightMarginMm = 5;
    p.setGraphicSettings(s);
    // This hint ties the detail band to the table registered under LISTE, so the band repeats once
    // per row that tablo put there.
    p.setHint(HintList("DATASET=LISTE\r\n"));
    LayoutBand detay = *p.band(BandKind::Detail);
    detay.setHeight(bandMm);
    LayoutElement e = detay.addElement(ElementKind::Shape, "Satir");
    // A 4 x 4 mm square, 1 mm below the band's top, fits inside any band of at least 5 mm.
    e.setGeometryMm(QRectF(10, 1, 4, 4));
    e.setIdent("Shape", "qrsRectangle");
    e.object().set("Brush.Color", vclColorValue(0));
    return l;
}

TEST_F(CupsRapor, QueuesOfThePrivateServerAreThePrinterList) {
    // The list is sorted before comparing because the order QPrinterInfo reports the queues in is
    // not part of what is checked.
    QStringList l = Yazicilar::liste();
    l.sort();
    EXPECT_EQ(l, (QStringList{"Etiket", "Kasa", "Ofis"}));
    EXPECT_EQ(Yazicilar::gecerliAd(), "Kasa") << "the server's default printer is current";
    // a queue added while the program runs is in the next list
    ASSERT_TRUE(sunucu_->kuyrukEkle("Yeni", true)) << sunucu_->hata().toStdString();
    l = Yazicilar::liste();
    l.sort();
    EXPECT_EQ(l, (QStringList{"Etiket", "Kasa", "Ofis", "Yeni"}));
    // Nothing fixed a printer after the reset, so the current printer follows the server's new
    // default.
    EXPECT_EQ(Yazicilar::gecerliAd(), "Yeni");
}

// ---------------------------------------------------------------------------
// Graphic pages

struct GrafikDurumu {
    const char* ad;
    double genislik, uzunluk; // paper, mm
    // With 5 mm margins a page holds (uzunluk - 10) / 10 records: 100 mm paper gives 9 a page, so
    // 25 records take 3 pages; 60 mm gives 5 a page, so 9 records take 2; A4's 287 mm holds 28, so
    // 5 records take 1.
    int kayit;                // records of 10 mm on pages of (uzunluk - 10) mm
    int kopya;
    int sayfa;                // pages of one copy
};

class CupsGrafik : public CupsRapor, public ::testing::WithParamInterface<GrafikDurumu> {};

TEST_P(CupsGrafik, TheJobIsAPdfOfEveryPageAndCopyOnThePaperOfTheLayout) {
    const GrafikDurumu& c = GetParam();
    tablo("LISTE", c.kayit);
    TDizaynPreviewF runner;
    // The run prints to Ofis while Kasa is current, which lets the last check see that the run's
    // printer change was undone.
    runner.calistir(istek(kaydet(grafikListe(c.genislik, c.uzunluk, 10), "liste.mlf"), "Ofis", c.kopya));
    const QString is = isDosyasi("Ofis", "is.pdf");
    ASSERT_FALSE(is.isEmpty()) << sunucu_->gunluk().toStdString();
    const PdfBilgi b = pdfinfo(is);
    // All copies are in the one PDF job, so the page count is the pages of a copy times the
    // copies, e.g. 3 x 2 = 6.
    EXPECT_EQ(b.sayfa, c.sayfa * c.kopya) << b.ham.toStdString();
    // Page size is compared in points with 1 point of slack, since pdfinfo reports the size
    // rounded.
    EXPECT_NEAR(b.genislik, mmNokta(c.genislik), 1) << b.ham.toStdString();
    EXPECT_NEAR(b.yukseklik, mmNokta(c.uzunluk), 1) << b.ham.toStdString();
    // sonrakiIs has taken the one expected job; any job still waiting on a queue would be an extra
    // one.
    EXPECT_EQ(sunucu_->bekleyenIs("Kasa") + sunucu_->bekleyenIs("Etiket") + sunucu_->bekleyenIs("Ofis"), 0);
    EXPECT_EQ(Yazicilar::gecerliAd(), "Kasa") << "the printer of the run was given back";
}

INSTANTIATE_TEST_SUITE_P(Cups, CupsGrafik,
                         ::testing::Values(GrafikDurumu{"SmallPaperThreePagesTwoCopies", 100, 100, 25, 2, 3},
                                           GrafikDurumu{"A4OnePage", 210, 297, 5, 1, 1},
                                           GrafikDurumu{"WideLabelPaperThreeCopies", 150, 60, 9, 3, 2}),
                         [](const auto& i) { return std::string(i.param.ad); });

// ---------------------------------------------------------------------------
// Barcodes

struct BarkodDurumu {
    const char* ad;
    const char* tur;
    const char* kod;
    const char* okunan; // as zbarimg reads it
};

class CupsBarkod : public CupsRapor, public ::testing::WithParamInterface<BarkodDurumu> {};

TEST_P(CupsBarkod, ThePrintedSymbolReadsBackAsItsValue) {
    const BarkodDurumu& c = GetParam();
    Layout l = Layout::newGraphic();
    LayoutPage p = l.pages().front();
    GraphicPageSettings s;
    s.widthMm = 100;
    s.lengthMm = 60;
    s.topMarginMm = s.bottomMarginMm = s.leftMarginMm = s.rightMarginMm = 5;
    p.setGraphicSettings(s);
    LayoutBand baslik = p.addBand(BandKind::Title, 40);
    LayoutElement b = baslik.addElement(ElementKind::BarCode, "Barkod");
    b.setGeometryMm(QRectF(5, 5, 80, 25));
    b.setIdent("BarcodeType", c.tur);
    b.setText("Code", u(c.kod));
    // The symbol is 80 x 25 mm so that zbarimg can read it from the 300 dpi rendering.
    b.setExtended("BarWidth", 15);
    TDizaynPreviewF runner;
    runner.calistir(istek(kaydet(l, "barkod.mlf"), "Etiket", 1));
    const QString is = isDosyasi("Etiket", "barkod.pdf");
    ASSERT_FALSE(is.isEmpty()) << sunucu_->gunluk().toStdString();
    // With -singlefile pdftoppm writes only the first page, as barkod.png with no page-number
    // suffix, which is the name the next call reads.
    const Cikti resim = calistir("pdftoppm", {"-r", "300", "-png", "-singlefile", is, dizin_.filePath("barkod")});
    ASSERT_TRUE(resim.tamam) << resim.metin.toStdString();
    const Cikti zbar = calistir("zbarimg", {"-q", dizin_.filePath("barkod.png")});
    // zbarimg prints the symbology and the value, then a newline that trimmed removes.
    EXPECT_EQ(zbar.metin.trimmed(), u(c.okunan));
}

INSTANTIATE_TEST_SUITE_P(
    Cups, CupsBarkod,
    ::testing::Values(BarkodDurumu{"Code128", "bcCode128", "ARAC-0042 GIRIS", "CODE-128:ARAC-0042 GIRIS"},
                      BarkodDurumu{"Code39", "bcCode39", "34 ABC 123", "CODE-39:34 ABC 123"},
                      BarkodDurumu{"Ean13CheckDigitAdded", "bcEAN_13", "400638133393", "EAN-13:4006381333931"}),
    [](const auto& i) { return std::string(i.param.ad); });

// ---------------------------------------------------------------------------
// Text pages

struct MetinDurumu {
    const char* ad;
    int kolon;
    int kopya;
    QByteArray bayt; // of one copy
};

class CupsMetin : public CupsRapor, public ::testing::WithParamInterface<MetinDurumu> {};


TEST_P(CupsMetin, TheQueueGetsTheRawBytesOfEveryCopy) {
    const MetinDurumu& c = GetParam();
    // The AD column carries Turkish letters so the expected bytes also pin down how the text page
    // encodes them.
    tablo("LISTE", 4, "AD", {u("Ağaç"), u("Işık İnce"), u("Öğün"), u("Çiçek Şükrü")});
    TDizaynPreviewF runner;
    runner.calistir(istek(kaydet(raportest::metinListesi(c.kolon), "metin.mlf"), "Etiket", c.kopya));
    const std::optional<QByteArray> is = sunucu_->sonrakiIs("Etiket");
    ASSERT_TRUE(is) << sunucu_->gunluk().toStdString();
    // Comparing hex dumps shows a mismatch byte by byte; the copies must be one copy's bytes
    // repeated, in one job.
    EXPECT_EQ(is->toHex(' '), c.bayt.repeated(c.kopya).toHex(' '));
    EXPECT_EQ(sunucu_->bekleyenIs("Etiket") + sunucu_->bekleyenIs("Kasa"), 0) << "the copies are one job";
    EXPECT_EQ(Yazicilar::gecerliAd(), "Kasa");
}

INSTANTIATE_TEST_SUITE_P(
    Cups, CupsMetin,
    ::testing::Values(MetinDurumu{"TwoPages", 40, 1, raportest::kMetinIkiSayfa},
                      MetinDurumu{"ThreeCopies", 40, 3, raportest::kMetinIkiSayfa},
                      MetinDurumu{"WiderThan150ColumnsIsCondensed", 160, 1, raportest::kMetinIkiSayfaSikisik}),
    [](const auto& i) { return std::string(i.param.ad); });

// ---------------------------------------------------------------------------
// Through the report component, as the main window prints a document

TEST_F(CupsRapor, TheDocumentsPrinterAndCopiesFromItsSettingsFileAndTheCurrentPrinterStays) {
    tablo("LISTE", 4, "AD", {u("Ağaç"), u("Işık İnce"), u("Öğün"), u("Çiçek Şükrü")});
    const QString ayar = dizin_.filePath("Liste.ini");
    // The settings file marks the saved text layout as the default row, names the printer in lower
    // case and asks for 2 copies; the job landing on Etiket shows the name is matched regardless
    // of letter case.
    raportest::yazBayt(ayar, "[def]" + QFile::encodeName(kaydet(raportest::metinListesi(40), "metin.mlf")) +
                                 "|\r\n[*]PRINTER=etiket\r\n[*]COPY=2\r\n");
    // the operator made another printer current before
    Yazicilar::gecerliYap(Yazicilar::indeksi("Ofis"));
    // The printer index and the copy count come from the settings file through the report's own
    // reading methods, as the main window wires them.
    rapor_.OnGetPrinterIndex = [&](TMvRapor* r, int& i) { i = r->ReadPrinterIndex(ayar); };
    rapor_.OnGetPrinterCopies = [&](TMvRapor* r, int& k) { k = r->ReadCopies(ayar); };
    QString calisirken;
    // The current printer is recorded just before printing to show that the run switched to the
    // settings file's printer.
    rapor_.OnBeforeReportPrint = [&](TMvRapor*, StreamObject*) { calisirken = Yazicilar::gecerliAd(); };
    rapor_.setCalistirici(std::make_shared<TDizaynPreviewF>());
    // GetReportFile picks the layout row from the settings file, and Print hands the request to
    // the runner set on the line above.
    rapor_.Print(rapor_.GetReportFile(ayar, {}, true));
    const std::optional<QByteArray> is = sunucu_->sonrakiIs("Etiket");
    ASSERT_TRUE(is) << sunucu_->gunluk().toStdString();
    // Two copies are one job holding the two-page text twice.
    EXPECT_EQ(*is, raportest::kMetinIkiSayfa.repeated(2));
    EXPECT_EQ(calisirken, "Etiket");
    // After the run, the printer the operator made current is current again, not the server's
    // default Kasa.
    EXPECT_EQ(Yazicilar::gecerliAd(), "Ofis") << "the current printer is the one made current before";
    EXPECT_EQ(sunucu_->bekleyenIs("Ofis") + sunucu_->bekleyenIs("Kasa"), 0);
}

// ---------------------------------------------------------------------------
// A print that does not happen is an error, never a quiet success

struct HataDurumu {
    const char* ad;
    // What happens to the server before the run; returns the printer index
    // the run is given.
    std::function<int(CupsSunucusu&)> once;
    // What happens while the run prepares its pages (none when empty).
    std::function<void(CupsSunucusu&)> sirasinda;
    // Checked with contains, so the rest of the message may change without breaking the test.
    const char* neden; // part of the message
};

// Each failure case runs once with a graphic layout and once with a text layout.
class CupsYazdirilamaz : public CupsRapor,
                         public ::testing::WithParamInterface<std::tuple<HataDurumu, const char*>> {};

TEST_P(CupsYazdirilamaz, TheRunFailsWithAReasonAndGivesThePrinterBack) {
    const auto& [c, tur] = GetParam();
    tablo("LISTE", 3, "AD", {"A", "B", "C"});
    const QString layout = QByteArray(tur) == "Graphic" ? kaydet(grafikListe(100, 100, 10), "liste.mlf")
                                                         : kaydet(raportest::metinListesi(40), "metin.mlf");
    RaporIstegi r = istek(layout, "Kasa", 1);
    // The case decides the printer index and replaces the one for Kasa that istek put in the
    // request.
    r.PrinterIndex = c.once(*sunucu_);
    if (c.sirasinda)
        rapor_.OnBeforeReportPrint = [&](TMvRapor*, StreamObject*) { c.sirasinda(*sunucu_); };
    // Taken after the case's setup has run, so what is compared afterwards is the current printer
    // the run started from.
    const QString once = Yazicilar::gecerliAd();
    TDizaynPreviewF runner;
    try {
        // A run that returns normally fails the test; a failing run must throw a
        // std::runtime_error whose message carries the case's reason.
        runner.calistir(r);
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(u(c.neden))) << e.what();
    }
    EXPECT_EQ(Yazicilar::gecerliAd(), once);
    // Checked on every queue, so a print redirected to another queue by a stale index would show
    // up.
    for (const char* ad : {"Kasa", "Etiket", "Ofis"})
        EXPECT_EQ(sunucu_->bekleyenIs(ad), 0) << "no job on " << ad;
}

INSTANTIATE_TEST_SUITE_P(
    Cups, CupsYazdirilamaz,
    ::testing::Combine(
        ::testing::Values(
            HataDurumu{"QueueRejectsJobs",
                       [](CupsSunucusu& s) {
                           // cupsreject leaves Etiket listed with the same index but refusing
                           // jobs, so only the submission fails.
                           EXPECT_TRUE(s.yonet("cupsreject", {"Etiket"})) << s.hata().toStdString();
                           return Yazicilar::indeksi("Etiket");
                       },
                       {}, "reddetti"},
            // the list is shorter when the output is handed over: the
            // index the run was given now points at another queue
            HataDurumu{"QueueRemovedWhileTheRunPrepares", [](CupsSunucusu&) { return Yazicilar::indeksi("Etiket"); },
                       [](CupsSunucusu& s) {
                           // Removing Etiket while pages are prepared shortens the list, so the
                           // index taken before the run no longer names Etiket.
                           EXPECT_TRUE(s.yonet("lpadmin", {"-x", "Etiket"})) << s.hata().toStdString();
                       },
                       "bulunamadı"},
            HataDurumu{"NoPrinterChosenAndNoDefaultPrinter",
                       [](CupsSunucusu& s) {
                           // With Kasa, the only default queue, removed and -1 meaning no printer
                           // chosen, the run has no printer to fall back on.
                           EXPECT_TRUE(s.yonet("lpadmin", {"-x", "Kasa"})) << s.hata().toStdString();
                           return -1;
                       },
                       {}, "varsayılan yazıcı"}),
        ::testing::Values("Graphic", "Text")),
    [](const auto& i) { return std::string(std::get<0>(i.param).ad) + std::get<1>(i.param); });

} // namespace
