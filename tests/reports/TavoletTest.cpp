// The print library libTavolet.so and the hand-off to it: the paper name
// both sides compute, the library loaded by the report component from its
// folder, the runner handing custom-paper pages to a stand-in library that
// records its call, and the real library called through its export as the
// program calls it, printing to a private CUPS scheduler.
#include "reports/DizaynPreviewU.h"
#include "reports/EmfOynatici.h"
#include "reports/EmfYazici.h"
#include "reports/TavoletArayuz.h"

#include "platform/db/DataSet.h"
#include "platform/ui/MessageService.h"
#include "tests/reports/RaporTestYardimci.h"
#include "tests/support/CupsSunucusu.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <cups/cups.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

using namespace rapor;
using db::FieldType;
using testsupport::CupsSunucusu;

namespace {

// ---------------------------------------------------------------------------
// Paper name and media

struct KagitDurumu {
    // Paper width and length in millimetres, then the expected paper name and media text.
    double genislik, uzunluk;
    const char* ad;
    const char* medya;
};

TEST(TavoletKagit, NameIsLengthByWidthInWholeMillimetresAHalfToEvenAndTheMediaCarriesTheExactSize) {
    // Rounding half to even: 82.5 gives 82, 83.5 gives 84 and 150.5 gives 150, while 100.6 rounds
    // to 101 as usual. The name puts the length first; the media keeps the exact sizes, width
    // first, except that 210 x 297 is named A4.
    const KagitDurumu durumlar[] = {
        {82.5, 150, "RIROVEZOZU_150X82", "Custom.82.5x150mm"},
        {83.5, 150.5, "RIROVEZOZU_150X84", "Custom.83.5x150.5mm"},
        {100, 100, "RIROVEZOZU_100X100", "Custom.100x100mm"},
        {80.4, 100.6, "RIROVEZOZU_101X80", "Custom.80.4x100.6mm"},
        {210, 297, "RIROVEZOZU_297X210", "A4"},
    };
    for (const KagitDurumu& d : durumlar) {
        EXPECT_EQ(tavoletKagitAdi(d.genislik, d.uzunluk), QString::fromLatin1(d.ad)) << d.genislik << "x" << d.uzunluk;
        EXPECT_EQ(kagitMedyasi(QSizeF(d.genislik, d.uzunluk)), QString::fromLatin1(d.medya));
    }
}

// ---------------------------------------------------------------------------
// Layouts and helpers

// A list on `genislik` x `uzunluk` mm paper (5 mm margins) of `paper` size:
// one 10 mm line of a square and the record number per record of LISTE, a
// page footer with a label for the first page only and one for the last
// page only.
Layout ozelListe(double genislik, double uzunluk, const char* kagit = "Custom") {
    // The tests expect the 30 records of LISTE to fill three pages on 82.5 x 150 mm paper.
    Layout l = Layout::newGraphic();
    LayoutPage p = l.pages().front();
    GraphicPageSettings s;
    // kagit defaults to Custom; the path tests pass A4 to check that such a page goes through the
    // own print path.
    s.paperSize = kagit;
    s.widthMm = genislik;
    s.lengthMm = uzunluk;
    s.topMarginMm = s.bottomMarginMm = s.leftMarginMm = s.rightMarginMm = 5;
    p.setGraphicSettings(s);
    // Binds the page to the data set LISTE, which OnGetDataSet supplies from the test's table.
    p.setHint(HintList("DATASET=LISTE\r\n"));
    LayoutBand detay = *p.band(BandKind::Detail);
    detay.setHeight(10);
    LayoutElement kare = detay.addElement(ElementKind::Shape, "Kare");
    kare.setGeometryMm(QRectF(10, 1, 4, 4));
    kare.setIdent("Shape", "qrsRectangle");
    kare.object().set("Brush.Color", vclColorValue(0));
    LayoutBand alt = p.addBand(BandKind::PageFooter, 10);
    LayoutElement ilk = alt.addElement(ElementKind::Label, "Ilk");
    ilk.setCaption("ILKSAYFA");
    ilk.setGeometryMm(QRectF(5, 1, 30, 6));
    ilk.setHintKey(kKeyPrintOption, "0");
    LayoutElement son = alt.addElement(ElementKind::Label, "Son");
    son.setCaption("SONSAYFA");
    son.setGeometryMm(QRectF(40, 1, 30, 6));
    son.setHintKey(kKeyPrintOption, "1");
    return l;
}

// Whether a metafile draws `metin` (text records hold UTF-16LE).
bool yaziVar(const QByteArray& emf, const QString& metin) {
    // Searches the raw bytes for the text's UTF-16 code units, two bytes each, so text split over
    // several records is not found.
    return emf.contains(QByteArray(reinterpret_cast<const char*>(metin.utf16()), metin.size() * 2));
}

// The calls the stand-in library recorded.
struct Cagri {
    QString yazici, sayfalar;
    // -1 and 0 mark fields the record did not contain.
    int kopya = -1, mod = -1;
    double genislik = 0, uzunluk = 0;
};

// The record is parsed as key=value lines; a line holding only "." closes one call, so a call the
// record does not close is not counted.
std::vector<Cagri> cagrilar(const QString& kayit) {
    std::vector<Cagri> c;
    const QStringList satirlar = QString::fromUtf8(raportest::okuBayt(kayit)).split(u'\n');
    Cagri cg;
    for (const QString& s : satirlar) {
        // Everything after the first '=' is kept, so Base64 padding in Pages survives.
        const QString deger = s.section(u'=', 1);
        if (s.startsWith("PrinterName="))
            cg.yazici = deger;
        else if (s.startsWith("Copies="))
            cg.kopya = deger.toInt();
        else if (s.startsWith("Mode="))
            cg.mod = deger.toInt();
        else if (s.startsWith("PageWidth="))
            cg.genislik = deger.toDouble();
        else if (s.startsWith("PageLength="))
            cg.uzunluk = deger.toDouble();
        else if (s.startsWith("Pages="))
            cg.sayfalar = deger;
        else if (s == ".") {
            c.push_back(cg);
            cg = {};
        }
    }
    return c;
}

// Files under a folder, recursively.
int dosyaSayisi(const QString& klasor) {
    // A folder that does not exist counts 0 files.
    int n = 0;
    for (QDirIterator it(klasor, QDir::Files, QDirIterator::Subdirectories); it.hasNext(); it.next())
        ++n;
    return n;
}

// Sets an environment variable for a test and puts back what was there.
class Ortam {
public:
    // Notes whether the variable was set, and its value, before overwriting it.
    Ortam(const char* ad, const QByteArray& deger) : ad_(ad), vardi_(qEnvironmentVariableIsSet(ad)), eski_(qgetenv(ad)) {
        qputenv(ad, deger);
    }
    ~Ortam() {
        // Restores the old value, or unsets the variable if it was unset before, so a variable
        // that was set but empty stays set.
        if (vardi_)
            qputenv(ad_, eski_);
        else
            qunsetenv(ad_);
    }

private:
    // Only the pointer is kept; the tests pass string literals, which outlive the object.
    const char* ad_;
    bool vardi_;
    QByteArray eski_;
};

// The report component loads the library from a folder of the test's.
class KutuphaneKlasoru {
public:
    // The folder is a static setting, cleared when this object ends, so only components
    // constructed while it lives see it.
    explicit KutuphaneKlasoru(const QString& klasor) { TMvRapor::setKutuphaneKlasoru(klasor); }
    ~KutuphaneKlasoru() { TMvRapor::setKutuphaneKlasoru({}); }
};

// ---------------------------------------------------------------------------
// The hand-off, with the stand-in library

class TavoletDevri : public ::testing::Test {
protected:
    // 30 records, SIRA numbered 1 to 30.
    void SetUp() override {
        ASSERT_TRUE(dizin_.isValid());
        tablo_ = std::make_unique<db::MemTable>("LISTE");
        tablo_->addField("SIRA", FieldType::Integer);
        tablo_->open();
        for (int i = 0; i < 30; ++i) {
            tablo_->append();
            tablo_->fieldByName("SIRA").setValue(i + 1);
            tablo_->post();
        }
    }

    // A report component that loaded its library from `klasor`, wired to
    // the test's data, printers and copies.
    std::unique_ptr<TMvRapor> rapor(const QString& klasor) {
        // TMvRapor is constructed while k is alive, so it takes its library from klasor; the tests
        // check LibraryHandle and ExecuteProc right after.
        KutuphaneKlasoru k(klasor);
        auto r = std::make_unique<TMvRapor>();
        // Any other data set name leaves ds untouched.
        r->OnGetDataSet = [this](TMvRapor*, const QString& ad, db::DataSetBase*& ds) {
            if (ad == "LISTE")
                ds = tablo_.get();
        };
        // Index 1 of yazicilar_ is "Fatura Yazıcısı", the printer name the recorded calls must
        // carry; copies 2 must arrive as Copies=2.
        r->OnGetPrinterIndex = [](TMvRapor*, int& i) { i = 1; };
        r->OnGetPrinterCopies = [](TMvRapor*, int& k) { k = 2; };
        r->setCalistirici(std::make_shared<TDizaynPreviewF>());
        return r;
    }

    // Writes the layout into the temporary folder and returns its path for Preview and Print.
    QString kaydet(const Layout& l, const QString& ad) {
        const QString yol = dizin_.filePath(ad);
        l.write(yol);
        return yol;
    }

    // Members are built in declaration order: dizin_ before kayit_, whose path it gives, and
    // kayitOrtami_ after kayit_. Destruction runs in reverse, so the variable is restored before
    // the folder is removed.
    QTemporaryDir dizin_;
    std::unique_ptr<db::MemTable> tablo_;
    // The printer names the tests see, in index order.
    raportest::SabitYazicilar yazicilar_{{"Kasa", "Fatura Yazıcısı", "Ofis"}, "Kasa"};
    const QString kayit_ = dizin_.filePath("cagrilar.txt");
    Ortam kayitOrtami_{"TAVOLET_YEDEK_KAYIT", QFile::encodeName(kayit_)};
};

TEST_F(TavoletDevri, CustomPaperPreviewAndPrintHandThePagesMetafilesToExecute) {
    auto r = rapor(TAVOLET_YEDEK_DIR);
    ASSERT_NE(r->LibraryHandle, nullptr);
    ASSERT_NE(r->ExecuteProc, nullptr);
    const QString layout = kaydet(ozelListe(82.5, 150), "fatura.mlf");
    const QString spool = dizin_.filePath("spool");
    // The runner's own print path writes into this folder; it must stay empty when the pages go to
    // the library.
    Ortam spoolOrtami("VANDREL_YAZICI_KLASORU", QFile::encodeName(spool));
    ui::ScriptedResponder kutular;
    // a preview of the runner's own would wait for the user: closed, and noted
    bool kendiOnizlemesi = false;
    QTimer kapat;
    QObject::connect(&kapat, &QTimer::timeout, [&] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            kendiOnizlemesi = true;
            w->close();
        }
    });
    // Fires every 50 ms for as long as kapat lives, through both Preview and Print.
    kapat.start(50);
    r->Preview(layout);
    EXPECT_FALSE(kendiOnizlemesi);
    r->Print(layout);
    const std::vector<Cagri> c = cagrilar(kayit_);
    // One call per run, Preview first, then Print, each carrying both copies in that one call.
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(c[0].mod, kTavoletOnizleme);
    EXPECT_EQ(c[1].mod, kTavoletYazdir);
    for (const Cagri& cg : c) {
        EXPECT_EQ(cg.yazici, QString::fromUtf8("Fatura Yazıcısı")) << "the printer at the run's index";
        EXPECT_EQ(cg.kopya, 2);
        EXPECT_DOUBLE_EQ(cg.genislik, 82.5) << "the width as the page gives it, unrounded";
        EXPECT_DOUBLE_EQ(cg.uzunluk, 150);
        // Pages are joined by "|||": two separators mean three pages.
        EXPECT_EQ(cg.sayfalar.count(QStringLiteral("|||")), 2) << "three pages";
        const QStringList parcalar = cg.sayfalar.split(QStringLiteral("|||"));
        ASSERT_EQ(parcalar.size(), 3);
        for (int i = 0; i < parcalar.size(); ++i) {
            const QByteArray b64 = parcalar[i].toLatin1();
            EXPECT_TRUE(QRegularExpression("^[A-Za-z0-9+/]+={0,2}$").match(parcalar[i]).hasMatch())
                << "page " << i + 1 << " is Base64 without line breaks";
            // AbortOnBase64DecodingErrors gives an empty result on bad input, which ASSERT_TRUE
            // catches; &*b then reaches the decoded bytes.
            const auto b = QByteArray::fromBase64Encoding(b64, QByteArray::AbortOnBase64DecodingErrors);
            ASSERT_TRUE(b) << "page " << i + 1;
            const QByteArray* emf = &*b;
            // EMR_HEADER first, " EMF" signature at offset 40
            ASSERT_GE(emf->size(), 88);
            EXPECT_EQ(emf->left(4), QByteArray("\x01\x00\x00\x00", 4));
            EXPECT_EQ(emf->mid(40, 4), QByteArray(" EMF"));
            // emfBoyutMm reads the page size from the metafile; it must be within 0.1 mm of the
            // paper.
            const std::optional<QSizeF> mm = emfBoyutMm(*emf);
            ASSERT_TRUE(mm);
            EXPECT_NEAR(mm->width(), 82.5, 0.1);
            EXPECT_NEAR(mm->height(), 150, 0.1);
            // first-page and last-page labels decided on the whole set
            EXPECT_EQ(yaziVar(*emf, "ILKSAYFA"), i == 0) << "page " << i + 1;
            EXPECT_EQ(yaziVar(*emf, "SONSAYFA"), i == 2) << "page " << i + 1;
        }
    }
    EXPECT_EQ(dosyaSayisi(spool), 0) << "the runner printed nothing itself";
    // No message box was shown for either run.
    EXPECT_EQ(kutular.count(), 0);
}

// When the own print path is used: the library's folder and the page's paper.
struct YolDurumu {
    const char* ad;
    const char* klasor; // "yedek", "bos" (no library), "exportsuz" (a library without Execute)
    // The page's paperSize, passed to ozelListe.
    const char* kagit;
};

class TavoletYolu : public TavoletDevri, public ::testing::WithParamInterface<YolDurumu> {};

TEST_P(TavoletYolu, TheRunnerPrintsItselfAndExecuteIsNotCalled) {
    const YolDurumu& d = GetParam();
    QString klasor = TAVOLET_YEDEK_DIR;
    if (QByteArray(d.klasor) != "yedek") {
        klasor = dizin_.filePath(d.klasor);
        ASSERT_TRUE(QDir().mkpath(klasor));
        if (QByteArray(d.klasor) == "exportsuz") {
            // The copy gets the name kTavoletDosyasi, the file the component loads, but has no
            // Execute export.
            ASSERT_TRUE(QFile::copy(EXPORTSUZ_KUTUPHANE, klasor + "/" + kTavoletDosyasi));
        }
    }
    auto r = rapor(klasor);
    // A library without the export is still loaded; an empty folder loads none.
    if (QByteArray(d.klasor) == "exportsuz") {
        EXPECT_NE(r->LibraryHandle, nullptr);
    } else if (QByteArray(d.klasor) == "bos") {
        EXPECT_EQ(r->LibraryHandle, nullptr);
    }
    EXPECT_EQ(r->ExecuteProc != nullptr, QByteArray(d.klasor) == "yedek");
    const QString spool = dizin_.filePath("spool");
    Ortam spoolOrtami("VANDREL_YAZICI_KLASORU", QFile::encodeName(spool));
    ui::ScriptedResponder kutular;
    r->Print(kaydet(ozelListe(82.5, 150, d.kagit), "liste.mlf"));
    // No call recorded, in any of the three cases.
    EXPECT_TRUE(cagrilar(kayit_).empty());
    EXPECT_EQ(dosyaSayisi(spool), 1) << "one job of the own print path";
    EXPECT_EQ(kutular.count(), 0);
}

// The last lambda names each instance after ad, such as NoLibrary.
INSTANTIATE_TEST_SUITE_P(Tavolet, TavoletYolu,
                         ::testing::Values(YolDurumu{"NoLibrary", "bos", "Custom"},
                                           YolDurumu{"LibraryWithoutExecute", "exportsuz", "Custom"},
                                           YolDurumu{"PaperNotCustom", "yedek", "A4"}),
                         [](const auto& i) { return std::string(i.param.ad); });

TEST_F(TavoletDevri, ExecuteFailingIsToldToTheUser) {
    auto r = rapor(TAVOLET_YEDEK_DIR);
    ASSERT_NE(r->ExecuteProc, nullptr);
    Ortam sonuc("TAVOLET_YEDEK_SONUC", "0");
    ui::ScriptedResponder kutular;
    r->Print(kaydet(ozelListe(82.5, 150), "fatura.mlf"));
    EXPECT_EQ(cagrilar(kayit_).size(), 1u);
    ASSERT_EQ(kutular.count(), 1);
    EXPECT_EQ(kutular.last().caption, "Bilgi");
    EXPECT_EQ(kutular.last().text, QString::fromUtf8("Yazdirma esnasında problem oluştu"));
    EXPECT_EQ(kutular.last().icon, ui::Messages::Icon::Information);
}

TEST_F(TavoletDevri, NoPrinterInstalledPrintsNothingAndSaysWhy) {
    // An empty list of printers and, below, no index callback.
    raportest::SabitYazicilar yok({}, {});
    auto r = rapor(TAVOLET_YEDEK_DIR);
    r->OnGetPrinterIndex = {};
    try {
        r->Print(kaydet(ozelListe(82.5, 150), "fatura.mlf"));
        // Reached only if Print returns without throwing.
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QString::fromUtf8("yazıcı"))) << e.what();
    }
    // The library was not called.
    EXPECT_TRUE(cagrilar(kayit_).empty());
}

TEST_F(TavoletDevri, TheLibraryIsReleasedWithTheComponent) {
    void* h = nullptr;
    {
        auto r = rapor(TAVOLET_YEDEK_DIR);
        h = r->LibraryHandle;
        ASSERT_NE(h, nullptr);
        // RTLD_NOLOAD returns a handle only if the library is already loaded, and counts a
        // reference, which dlclose gives back.
        void* tekrar = dlopen(TAVOLET_YEDEK_DIR "/libTavolet.so", RTLD_NOW | RTLD_NOLOAD);
        EXPECT_EQ(tekrar, h) << "loaded by its full path";
        if (tekrar)
            dlclose(tekrar);
    }
    // Once the component is destroyed the library is no longer loaded.
    EXPECT_EQ(dlopen(TAVOLET_YEDEK_DIR "/libTavolet.so", RTLD_NOW | RTLD_NOLOAD), nullptr);
}

// ---------------------------------------------------------------------------
// The real library through its export, printing to a private scheduler

using raportest::mmNokta;
using raportest::PdfBilgi;
using raportest::pdfinfo;

// The media option of the last job of queue `kuyruk`, as the scheduler
// keeps it.
QString sonIsMedyasi(const QString& kuyruk) {
    // Get-Jobs on the queue, over all jobs, asking only for job-id and media.
    ipp_t* istek = ippNewRequest(IPP_OP_GET_JOBS);
    const QByteArray uri = "ipp://localhost/printers/" + kuyruk.toUtf8();
    ippAddString(istek, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.constData());
    ippAddString(istek, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "all");
    const char* const istenen[] = {"job-id", "media"};
    ippAddStrings(istek, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr, istenen);
    ipp_t* cevap = cupsDoRequest(CUPS_HTTP_DEFAULT, istek, "/");
    // one attribute group per job, in no fixed order inside the group
    QString sonMedya;
    int sonId = -1, id = -1;
    QString medya;
    // Runs at each group separator and once after the loop: keeps the media of the highest job-id
    // seen, the newest job, then resets for the next group.
    auto grupBitti = [&] {
        if (id > sonId) {
            sonId = id;
            sonMedya = medya;
        }
        id = -1;
        medya.clear();
    };
    // A null reply skips the loop, so the result is an empty string.
    for (ipp_attribute_t* a = cevap ? ippFirstAttribute(cevap) : nullptr; a; a = ippNextAttribute(cevap)) {
        const char* ad = ippGetName(a);
        // An attribute without a name separates two groups.
        if (!ad)
            grupBitti();
        else if (ippGetGroupTag(a) != IPP_TAG_JOB)
            continue;
        else if (std::strcmp(ad, "job-id") == 0)
            id = ippGetInteger(a, 0);
        else if (std::strcmp(ad, "media") == 0)
            medya = QString::fromUtf8(ippGetString(a, 0, nullptr));
    }
    // The last group has no separator after it.
    grupBitti();
    ippDelete(cevap);
    return sonMedya;
}

class TavoletCups : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipped, with its reason, where the private scheduler cannot run.
        if (const QString neden = CupsSunucusu::eksik(); !neden.isEmpty())
            GTEST_SKIP() << neden.toStdString();
        ASSERT_TRUE(dizin_.isValid());
        sunucu_ = std::make_unique<CupsSunucusu>();
        ASSERT_TRUE(sunucu_->calisiyor()) << sunucu_->hata().toStdString();
        for (const char* ad : {"Kasa", "Fatura"})
            ASSERT_TRUE(sunucu_->kuyrukEkle(ad, QByteArray(ad) == "Kasa")) << sunucu_->hata().toStdString();
        // Called here and in TearDown, so every test starts and ends with gecerliYap(-1).
        Yazicilar::gecerliYap(-1);
        // The real library from the program's folder; RTLD_LOCAL keeps its symbols out of global
        // lookup.
        kutuphane_ = dlopen(VANDREL_BIN_DIR "/libTavolet.so", RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(kutuphane_, nullptr) << dlerror();
        // The export, looked up by kTavoletFonksiyonu, is called directly as execute_.
        execute_ = reinterpret_cast<TExecuteProc>(dlsym(kutuphane_, kTavoletFonksiyonu));
        ASSERT_NE(execute_, nullptr);
        tablo_ = std::make_unique<db::MemTable>("LISTE");
        tablo_->addField("SIRA", FieldType::Integer);
        tablo_->open();
        for (int i = 0; i < 30; ++i) {
            tablo_->append();
            tablo_->fieldByName("SIRA").setValue(i + 1);
            tablo_->post();
        }
    }
    void TearDown() override {
        if (kutuphane_)
            dlclose(kutuphane_);
        Yazicilar::gecerliYap(-1);
    }

    // The pages text of the three-page custom-paper list.
    QByteArray sayfalar() {
        // A report component with only a data set; RaporCalismasi builds the run without a runner.
        TMvRapor r;
        r.OnGetDataSet = [this](TMvRapor*, const QString&, db::DataSetBase*& ds) { ds = tablo_.get(); };
        RaporCalismasi c(&r, ozelListe(82.5, 150));
        EXPECT_TRUE(c.bagla());
        const GrafikRapor g = c.grafikHazirla();
        // Three pages, the same set the hand-off test checks.
        EXPECT_EQ(g.sayfaSayisi(), 3);
        // The pages text handed to Execute, which the hand-off test found to be Base64 and "|||",
        // so toLatin1 loses nothing.
        return sayfalarMetni(g).toLatin1();
    }

    QString isDosyasi(const QString& kuyruk, const QString& ad) {
        // No next job gives an empty path, which the callers assert against.
        const std::optional<QByteArray> is = sunucu_->sonrakiIs(kuyruk);
        if (!is)
            return {};
        const QString yol = dizin_.filePath(ad);
        // The job is written to a file so pdfinfo can read it.
        raportest::yazBayt(yol, *is);
        return yol;
    }

    QTemporaryDir dizin_;
    std::unique_ptr<CupsSunucusu> sunucu_;
    void* kutuphane_ = nullptr;
    TExecuteProc execute_ = nullptr;
    std::unique_ptr<db::MemTable> tablo_;
};

TEST_F(TavoletCups, PrintModeSendsEveryCopyAsOneJobOnTheCustomPaper) {
    const QByteArray s = sayfalar();
    // Two copies, print mode, 82.5 x 150 mm passed as long double.
    ASSERT_TRUE(execute_("Fatura", 2, kTavoletYazdir, 82.5L, 150.0L, s.constData()));
    const QString is = isDosyasi("Fatura", "is.pdf");
    ASSERT_FALSE(is.isEmpty()) << sunucu_->gunluk().toStdString();
    const PdfBilgi b = pdfinfo(is);
    // Two copies of three pages in one job give six pages.
    EXPECT_EQ(b.sayfa, 6) << b.ham.toStdString();
    EXPECT_NEAR(b.genislik, mmNokta(82.5), 1) << b.ham.toStdString();
    EXPECT_NEAR(b.yukseklik, mmNokta(150), 1) << b.ham.toStdString();
    // The scheduler keeps the media kagitMedyasi gives for this size.
    EXPECT_EQ(sonIsMedyasi("Fatura").toStdString(), "Custom.82.5x150mm");
    // No job is left waiting on either queue.
    EXPECT_EQ(sunucu_->bekleyenIs("Kasa") + sunucu_->bekleyenIs("Fatura"), 0);
}

// A caller that is no Qt program: the library makes the application object
// it needs, and the job is printed.
TEST_F(TavoletCups, ExecuteWorksForACallerThatIsNoQtProgram) {
    const QString dosya = dizin_.filePath("sayfalar.txt");
    raportest::yazBayt(dosya, sayfalar());
    QProcess p;
    // The calling program gets the library's path, the queue and the pages file.
    p.start(QStringLiteral(TAVOLET_CAGIRAN),
            {QStringLiteral(VANDREL_BIN_DIR "/libTavolet.so"), QStringLiteral("Fatura"), dosya});
    ASSERT_TRUE(p.waitForFinished(60000)) << p.errorString().toStdString();
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << p.readAllStandardError().toStdString();
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QString is = isDosyasi("Fatura", "cagiran.pdf");
    ASSERT_FALSE(is.isEmpty()) << sunucu_->gunluk().toStdString();
    EXPECT_EQ(pdfinfo(is).sayfa, 3);
}

TEST_F(TavoletCups, PreviewShowsThePagesAndPrintsFromThere) {
    const QByteArray s = sayfalar();
    QString durum;
    // Runs once the preview's modal loop inside execute_ processes events: reads the page status,
    // prints, then closes.
    QTimer::singleShot(0, [&] {
        QWidget* f = QApplication::activeModalWidget();
        ASSERT_NE(f, nullptr);
        // The status label is the one whose text holds a '/', as in "1 / 3".
        for (QLabel* l : f->findChildren<QLabel*>())
            if (l->text().contains(u'/'))
                durum = l->text();
        for (QAbstractButton* b : f->findChildren<QAbstractButton*>())
            if (b->text() == QString::fromUtf8("Yazdır"))
                b->click();
        for (QAbstractButton* b : f->findChildren<QAbstractButton*>())
            if (b->text() == "Kapat")
                b->click();
    });
    // Preview mode returns only after the preview is closed, and still returns true.
    EXPECT_TRUE(execute_("Fatura", 1, kTavoletOnizleme, 82.5L, 150.0L, s.constData()));
    EXPECT_EQ(durum, "1 / 3");
    const QString is = isDosyasi("Fatura", "onizleme.pdf");
    ASSERT_FALSE(is.isEmpty()) << sunucu_->gunluk().toStdString();
    // Printing from the preview sends the three pages once.
    EXPECT_EQ(pdfinfo(is).sayfa, 3);
}

struct HataliCagri {
    const char* ad;
    const char* yazici;
    int mod;
    QByteArray sayfalar; // "*": the three pages
};

class TavoletHatali : public TavoletCups, public ::testing::WithParamInterface<HataliCagri> {};

TEST_P(TavoletHatali, NothingIsOutputAndTheResultIsFalse) {
    const HataliCagri& d = GetParam();
    // "*" is replaced by the real three pages, so each case differs from a good call in one
    // argument only.
    const QByteArray s = d.sayfalar == "*" ? sayfalar() : d.sayfalar;
    EXPECT_FALSE(execute_(d.yazici, 1, d.mod, 82.5L, 150.0L, s.constData()));
    EXPECT_EQ(sunucu_->bekleyenIs("Kasa") + sunucu_->bekleyenIs("Fatura"), 0);
    // sonrakiIs given 300 still finds no job.
    EXPECT_FALSE(sunucu_->sonrakiIs("Fatura", 300));
}

INSTANTIATE_TEST_SUITE_P(
    Tavolet, TavoletHatali,
    ::testing::Values(HataliCagri{"ModeZero", "Fatura", 0, "*"}, HataliCagri{"ModeThree", "Fatura", 3, "*"},
                      HataliCagri{"NoPages", "Fatura", kTavoletYazdir, ""},
                      HataliCagri{"PageNotBase64", "Fatura", kTavoletYazdir, "AAAA|||@@@@"},
                      HataliCagri{"PageNotAMetafile", "Fatura", kTavoletYazdir, QByteArray("kagit").toBase64()},
                      HataliCagri{"UnknownPrinter", "Yok", kTavoletYazdir, "*"}),
    [](const auto& i) { return std::string(i.param.ad); });

// The program's path: the report component loads the library beside the
// program and the runner hands it a custom-paper layout.
TEST_F(TavoletCups, TheReportComponentPrintsCustomPaperThroughTheLibrary) {
    // The library beside the program, loaded as the program itself loads it.
    KutuphaneKlasoru k(VANDREL_BIN_DIR);
    TMvRapor r;
    ASSERT_NE(r.ExecuteProc, nullptr);
    r.OnGetDataSet = [this](TMvRapor*, const QString&, db::DataSetBase*& ds) { ds = tablo_.get(); };
    // The index of the Fatura queue in the printer list.
    r.OnGetPrinterIndex = [](TMvRapor*, int& i) { i = Yazicilar::indeksi("Fatura"); };
    r.OnGetPrinterCopies = [](TMvRapor*, int& c) { c = 2; };
    r.setCalistirici(std::make_shared<TDizaynPreviewF>());
    const QString layout = dizin_.filePath("fatura.mlf");
    ozelListe(82.5, 150).write(layout);
    ui::ScriptedResponder kutular;
    r.Print(layout);
    // No message box: the library printed without error.
    EXPECT_EQ(kutular.count(), 0);
    const QString is = isDosyasi("Fatura", "is.pdf");
    ASSERT_FALSE(is.isEmpty()) << sunucu_->gunluk().toStdString();
    const PdfBilgi b = pdfinfo(is);
    // Two copies of three pages.
    EXPECT_EQ(b.sayfa, 6) << b.ham.toStdString();
    EXPECT_NEAR(b.genislik, mmNokta(82.5), 1) << b.ham.toStdString();
    EXPECT_EQ(sonIsMedyasi("Fatura").toStdString(), "Custom.82.5x150mm");
}

// The own print path sends a custom size with the job too.
TEST_F(TavoletCups, TheOwnPrintPathSendsTheCustomSizeAsTheJobsMedia) {
    // The runner used directly, with no library involved.
    TDizaynPreviewF runner;
    TMvRapor r;
    r.OnGetDataSet = [this](TMvRapor*, const QString&, db::DataSetBase*& ds) { ds = tablo_.get(); };
    const QString layout = dizin_.filePath("liste.mlf");
    ozelListe(82.5, 150).write(layout);
    RaporIstegi istek;
    istek.Rapor = &r;
    istek.LayoutFile = layout;
    istek.Mode = kModPrint;
    // No copies set: the job has three pages.
    istek.PrinterIndex = Yazicilar::indeksi("Fatura");
    runner.calistir(istek);
    const QString is = isDosyasi("Fatura", "is.pdf");
    ASSERT_FALSE(is.isEmpty()) << sunucu_->gunluk().toStdString();
    EXPECT_EQ(pdfinfo(is).sayfa, 3);
    // The own print path also sends the custom size as the job's media.
    EXPECT_EQ(sonIsMedyasi("Fatura").toStdString(), "Custom.82.5x150mm");
}

} // namespace
