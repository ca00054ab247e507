// The report component: which layout a document prints (the settings file,
// the chooser), its printer and copies, and what the runner is handed.
#include "reports/DizaynAnaU.h"

#include "platform/ui/MessageService.h"
#include "reports/RaporSecU.h"
#include "tests/reports/RaporTestYardimci.h"
#include "tests/support/TempDatabase.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QPushButton>
#include <QTreeWidget>

using raportest::KayitCalistirici;
using raportest::KayitTasarimci;
using raportest::ModalCevap;
using raportest::SabitYazicilar;
using raportest::yazBayt;

namespace {

// The built-in default layout every GetReportFile call below passes; it comes back whenever the
// settings file names no usable "[def]" row.
const QString kVarsayilan = QStringLiteral("/prg/DefDizayn/Hareket.mlf");

// A program whose settings folder holds the document's file.
class MvRaporFixture : public ::testing::Test {
protected:
    QString ayar() const { return klasor_.file("Data/Ini/F_HareketF_ToolButtonYazdir.ini"); }
    // The Data/Ini folder is made first so the settings file can be written into a fresh temporary
    // program folder.
    void ayarYaz(const QByteArray& b) {
        QDir().mkpath(klasor_.file("Data/Ini"));
        yazBayt(ayar(), b);
    }
    QString dizayn(const QString& ad) const { return klasor_.file(ad); }

    testsupport::TempDir klasor_;
    // Kept alive for the whole test; the printer indexes expected in PrinterAndCopies refer to its
    // list.
    SabitYazicilar yazicilar_;
    // The component under test; gtest builds a new fixture for each test, so no state carries over
    // between cases.
    TMvRapor rapor_;
};

// ---------------------------------------------------------------------------
// GetReportFile without the chooser

struct CozumDurumu {
    const char* ad;
    // An empty QByteArray still writes a file, so the "EmptySettingsFile" case differs from
    // "NoSettingsFile".
    std::optional<QByteArray> dosya;   // none: no settings file
    bool sorma;                        // NoAsk
    // Expected return of GetReportFile; an empty string means nothing is to be printed.
    QString beklenen;
};

class LayoutResolution : public MvRaporFixture, public ::testing::WithParamInterface<CozumDurumu> {};

TEST_P(LayoutResolution, GetReportFile) {
    const CozumDurumu& d = GetParam();
    if (d.dosya)
        ayarYaz(*d.dosya);
    // Any window that pops up is closed at once so a wrong branch cannot hang the run, and sayi
    // counts how many appeared.
    ModalCevap<QWidget> pencere([](QWidget* w) { w->close(); });
    EXPECT_EQ(rapor_.GetReportFile(ayar(), kVarsayilan, d.sorma), d.beklenen);
    EXPECT_EQ(pencere.sayi, 0) << "no window opens";
}

// Across the cases the path is the text after "[def]" up to the first '|' or the line end, e.g.
// "[def]/r/b.mlf|B|C" gives "/r/b.mlf". A "[def]" row with an empty path yields "" rather than the
// default. The byte \xfe must come back as the character in the expected path, so the file is not
// read as UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Durumlar, LayoutResolution,
    ::testing::Values(
        CozumDurumu{"NoSettingsFile", std::nullopt, false, kVarsayilan},
        CozumDurumu{"EmptySettingsFile", QByteArray(), false, kVarsayilan},
        CozumDurumu{"NoDefRow", "/r/a.mlf|A\r\n[*]PRINTER=\r\n[*]COPY=1\r\n", false, kVarsayilan},
        CozumDurumu{"DefRowWithBar", "/r/a.mlf|A\r\n[def]/r/b.mlf|B|C\r\n[*]COPY=1\r\n", false, "/r/b.mlf"},
        CozumDurumu{"DefRowWithoutBar", "[def]/r/Yeni Fi\xfe.mlf\r\n", false, QStringLiteral("/r/Yeni Fiş.mlf")},
        CozumDurumu{"TwoDefRowsFirstWins", "[def]/r/a.mlf|A\r\n[def]/r/b.mlf|B\r\n", false, "/r/a.mlf"},
        // "[def]" counts only at the start of a line, in that spelling.
        CozumDurumu{"DefOnlyAtLineStart", " [def]/r/a.mlf|A\r\n[DEF]/r/b.mlf|\r\n/r/[def]c.mlf|\r\n", false,
                    kVarsayilan},
        // Asking is switched on, but the caller does not allow it.
        CozumDurumu{"AskingButNoAsk", "[def]/r/a.mlf|A\r\n[*]RAPORSECENEKLERINIGOSTER\r\n", true, "/r/a.mlf"},
        CozumDurumu{"AskingButNoAskNoDef", "/r/a.mlf|A\r\n[*]RAPORSECENEKLERINIGOSTER\r\n", true, kVarsayilan},
        // An empty "[def]" row: nothing is printed.
        CozumDurumu{"EmptyDefRow", "[def]|Bos\r\n", false, ""}),
    [](const auto& i) { return std::string(i.param.ad); });

// ---------------------------------------------------------------------------
// GetReportFile with the chooser

TEST_F(MvRaporFixture, AskingOpensTheChooserAndItsAnswerIsTheLayout) {
    // The chooser lists the built-in default, then a.mlf (the "[def]" row) and b.mlf; the
    // RAPORSECENEKLERINIGOSTER line switches asking on.
    ayarYaz("[def]/r/a.mlf|A\r\n/r/b.mlf|B\r\n[*]RAPORSECENEKLERINIGOSTER\r\n[*]PRINTER=\r\n[*]COPY=1\r\n");

    // Tamam at once: the document's own layout, as it is selected.
    {
        ModalCevap<TRaporSecF> cevap([](TRaporSecF* f) {
            // The chooser opens in selection mode with the document's "[def]" row already
            // selected, so Tamam alone returns "/r/a.mlf".
            EXPECT_TRUE(f->secimModunda());
            f->findChild<QPushButton*>("ButtonTamam")->click();
        });
        EXPECT_EQ(rapor_.GetReportFile(ayar(), kVarsayilan, false), "/r/a.mlf");
        EXPECT_EQ(cevap.sayi, 1);
    }
    // Another row chosen: row 0 is the built-in default, then the file's rows.
    for (const auto& [satir, beklenen] : {std::pair{0, kVarsayilan}, std::pair{2, QString("/r/b.mlf")}}) {
        // An init-capture copies satir, because a structured binding cannot be captured directly
        // before C++20.
        ModalCevap<TRaporSecF> cevap([satir = satir](TRaporSecF* f) {
            auto* liste = f->findChild<QTreeWidget*>("ListView1");
            // Row 0 is kVarsayilan, row 1 "/r/a.mlf" and row 2 "/r/b.mlf", matching the two pairs
            // in the loop.
            liste->setCurrentItem(liste->topLevelItem(satir));
            f->findChild<QPushButton*>("ButtonTamam")->click();
        });
        EXPECT_EQ(rapor_.GetReportFile(ayar(), kVarsayilan, false), beklenen);
    }
    // Closed without a choice: nothing to print.
    {
        // A rejected chooser makes GetReportFile return "", not the default.
        ModalCevap<TRaporSecF> cevap([](TRaporSecF* f) { f->reject(); });
        EXPECT_EQ(rapor_.GetReportFile(ayar(), kVarsayilan, false), "");
        EXPECT_EQ(cevap.sayi, 1);
    }
    // Tamam with no row selected does nothing; the window stays until closed.
    {
        ModalCevap<TRaporSecF> cevap([](TRaporSecF* f) {
            f->findChild<QTreeWidget*>("ListView1")->clearSelection();
            f->findChild<QPushButton*>("ButtonTamam")->click();
            EXPECT_TRUE(f->isVisible());
            // Without this reject the modal loop would never return, because Tamam with nothing
            // selected leaves the window open.
            f->reject();
        });
        EXPECT_EQ(rapor_.GetReportFile(ayar(), kVarsayilan, false), "");
    }
}

// ---------------------------------------------------------------------------
// Printer and copies

struct YaziciDurumu {
    const char* ad;
    std::optional<QByteArray> dosya;
    int gecerli;   // current printer before the call (-1: the default)
    // Expected ReadPrinterIndex result.
    int yazici;
    // Expected ReadCopies result.
    int kopya;
};

class PrinterAndCopies : public MvRaporFixture, public ::testing::WithParamInterface<YaziciDurumu> {};

TEST_P(PrinterAndCopies, ReadPrinterIndexAndReadCopies) {
    const YaziciDurumu& d = GetParam();
    if (d.dosya)
        ayarYaz(*d.dosya);
    // Set before the reads, because a missing file, an empty value or an unknown printer name
    // falls back to this current printer.
    rapor::Yazicilar::gecerliYap(d.gecerli);
    // "ofis pdf" finds index 2, so names match in any case; "Eski Yazici" with current 2 gives 2;
    // with no file and current -1 the result is 0, the default.
    EXPECT_EQ(rapor_.ReadPrinterIndex(ayar()), d.yazici);
    // COPY is matched in any case ("copy=2" gives 2); a missing file or line, an empty value,
    // "iki" or "2 " with a trailing blank all give 1.
    EXPECT_EQ(rapor_.ReadCopies(ayar()), d.kopya);
}

// Printers: 0 "Kasa" (the default), 1 "Etiket", 2 "Ofis PDF".
INSTANTIATE_TEST_SUITE_P(
    Durumlar, PrinterAndCopies,
    ::testing::Values(YaziciDurumu{"NoFile", std::nullopt, -1, 0, 1},
                      YaziciDurumu{"NoFileOtherCurrent", std::nullopt, 2, 2, 1},
                      YaziciDurumu{"Present", "[*]PRINTER=Etiket\r\n[*]COPY=3\r\n", -1, 1, 3},
                      YaziciDurumu{"NameInOtherCase", "[*]PRINTER=ofis pdf\r\n[*]copy=2\r\n", -1, 2, 2},
                      YaziciDurumu{"EmptyValues", "[*]PRINTER=\r\n[*]COPY=\r\n", 1, 1, 1},
                      YaziciDurumu{"NoLongerInstalled", "[*]PRINTER=Eski Yazici\r\n[*]COPY=2\r\n", 2, 2, 2},
                      YaziciDurumu{"NotANumber", "[*]PRINTER=Kasa\r\n[*]COPY=iki\r\n", 1, 0, 1},
                      YaziciDurumu{"NumberWithBlankAfter", "[*]COPY=2 \r\n", -1, 0, 1},
                      YaziciDurumu{"LinesMissing", "[def]/r/a.mlf|A\r\n", 1, 1, 1}),
    [](const auto& i) { return std::string(i.param.ad); });

// ---------------------------------------------------------------------------
// Runs

TEST_F(MvRaporFixture, EachModeHandsTheRunnerTheLayoutAndTheDocumentsPrinterAndCopies) {
    // The "[def]" row holds the absolute liste.mlf path; "Ofis PDF" is printer index 2, and there
    // are 2 copies.
    ayarYaz("[def]" + dizayn("liste.mlf").toUtf8() + "|\r\n[*]PRINTER=Ofis PDF\r\n[*]COPY=2\r\n");
    // The recording runner keeps each request instead of running it.
    auto calistirici = std::make_shared<KayitCalistirici>();
    rapor_.setCalistirici(calistirici);
    // The owner answers from the settings file of the document being printed.
    QString ayarDosyasi;
    rapor_.OnGetPrinterIndex = [&](TMvRapor* s, int& i) {
        // The component passes itself as the sender.
        EXPECT_EQ(s, &rapor_);
        // With ayarDosyasi empty the handler leaves i as it came in, which is what the last Print
        // checks.
        if (!ayarDosyasi.isEmpty())
            i = s->ReadPrinterIndex(ayarDosyasi);
    };
    rapor_.OnGetPrinterCopies = [&](TMvRapor* s, int& c) {
        // The component always asks with one copy as the starting value.
        EXPECT_EQ(c, 1);
        if (!ayarDosyasi.isEmpty())
            c = s->ReadCopies(ayarDosyasi);
    };

    const QString dosya = rapor_.GetReportFile(ayar(), kVarsayilan, false);
    // Set only after the look-up, so the owner's answers take effect for the runs alone.
    ayarDosyasi = ayar();
    rapor_.Print(dosya);
    rapor_.Preview(dosya);
    rapor_.SavePdf(dosya);
    rapor_.SendMail(dosya, "muhasebe@ornek.com.tr");
    // Clearing makes the last Print get the values the component starts with: printer 0, one copy.
    ayarDosyasi.clear();
    rapor_.Print(dosya);   // no document: the current printer, one copy

    const struct {
        QString mod;
        QString adres;
        int yazici;
        int kopya;
    } beklenen[] = {{kModPrint, "", 2, 2},
                    {kModPreview, "", 2, 2},
                    {kModPdf, "", 2, 2},
                    {kModEMail, "muhasebe@ornek.com.tr", 2, 2},
                    {kModPrint, "", 0, 1}};
    // Asserted first so the loop below cannot index past the recorded requests.
    ASSERT_EQ(calistirici->istekler.size(), std::size(beklenen));
    for (size_t i = 0; i < std::size(beklenen); ++i) {
        const RaporIstegi& r = calistirici->istekler[i];
        EXPECT_EQ(r.Rapor, &rapor_) << i;
        EXPECT_EQ(r.LayoutFile, dizayn("liste.mlf")) << i;
        EXPECT_EQ(r.Mode, beklenen[i].mod) << i;
        EXPECT_EQ(r.MailAddress, beklenen[i].adres) << i;
        EXPECT_EQ(r.PrinterIndex, beklenen[i].yazici) << i;
        EXPECT_EQ(r.Copies, beklenen[i].kopya) << i;
    }
}

TEST_F(MvRaporFixture, AMissingLayoutFileStillGoesToTheRunnerWhichReportsIt) {
    // The layout was deleted after it was added: the document still names
    // it, and the run (not the look-up) tells the user.
    ayarYaz("[def]" + dizayn("silinmis.mlf").toUtf8() + "|Eski\r\n");
    auto calistirici = std::make_shared<KayitCalistirici>();
    rapor_.setCalistirici(calistirici);
    // The look-up does not check that the file exists; it returns the deleted path as written.
    const QString dosya = rapor_.GetReportFile(ayar(), kVarsayilan, false);
    EXPECT_EQ(dosya, dizayn("silinmis.mlf"));
    rapor_.Print(dosya);
    ASSERT_EQ(calistirici->istekler.size(), 1u);
    EXPECT_EQ(calistirici->istekler[0].LayoutFile, dizayn("silinmis.mlf"));
}

TEST_F(MvRaporFixture, APrintWhileALayoutIsDesignedRunsTheDocumentsOwnLayout) {
    auto calistirici = std::make_shared<KayitCalistirici>();
    auto tasarimci = std::make_shared<KayitTasarimci>();
    rapor_.setCalistirici(calistirici);
    rapor_.setTasarimci(tasarimci);
    // A ticket comes in while the list layout is open in the designer.
    tasarimci->acikken = [&](TMvRapor& r) {
        // DesignForm is set only while the designer is open.
        EXPECT_NE(r.DesignForm, nullptr);
        // The print names its own layout, so the request must carry fis.mlf, not the one open in
        // the designer.
        r.Print(dizayn("fis.mlf"));
    };
    // The designer's acikken hook runs inside Design, so the nested Print happens before Design
    // returns.
    rapor_.Design(dizayn("liste.mlf"));
    EXPECT_EQ(tasarimci->dosyalar, QStringList{dizayn("liste.mlf")});
    ASSERT_EQ(calistirici->istekler.size(), 1u);
    EXPECT_EQ(calistirici->istekler[0].LayoutFile, dizayn("fis.mlf"));
    EXPECT_EQ(rapor_.DesignForm, nullptr) << "the designer is forgotten once closed";
}

TEST_F(MvRaporFixture, WithoutARunnerOrDesignerTheUserIsToldAndNothingRuns) {
    // Captures message boxes instead of showing them, so count() and last() tell what the user
    // would have seen.
    ui::ScriptedResponder kutular;
    // Wrapping in angle brackets proves each message passes through OnTranslateText.
    rapor_.OnTranslateText = [](const QString& t, QString& r) { r = "<" + t + ">"; };
    int olay = 0;
    // Counts printer-index requests; zero at the end shows that no run reached the point of asking
    // for a printer.
    rapor_.OnGetPrinterIndex = [&](TMvRapor*, int&) { ++olay; };
    for (const auto& calis : std::vector<std::function<void()>>{
             [&] { rapor_.Print(dizayn("fis.mlf")); }, [&] { rapor_.Preview(dizayn("fis.mlf")); },
             [&] { rapor_.SavePdf(dizayn("fis.mlf")); }, [&] { rapor_.SendMail(dizayn("fis.mlf"), ""); }}) {
        // Cleared for each mode so the count of one belongs to that mode alone.
        kutular.clear();
        calis();
        ASSERT_EQ(kutular.count(), 1);
        EXPECT_EQ(kutular.last().text, "<Tasarlanmış raporlar bu sürümde henüz yazdırılamıyor.>");
        EXPECT_EQ(kutular.last().icon, ui::Messages::Icon::Information);
    }
    EXPECT_EQ(olay, 0) << "nothing was started";

    kutular.clear();
    rapor_.Design(dizayn("fis.mlf"));
    ASSERT_EQ(kutular.count(), 1);
    EXPECT_EQ(kutular.last().text, "<Rapor tasarımı bu sürümde henüz yapılamıyor.>");
}

TEST_F(MvRaporFixture, EventsLeaveTheirValuesAsTheyEnteredWhenNotAssigned) {
    db::DataSetBase* ds = nullptr;
    // With no OnGetDataSet handler the pointer stays null.
    rapor_.DoGetDataSet("FIS", ds);
    EXPECT_EQ(ds, nullptr);
    int i = 7, c = 4;
    rapor_.DoGetPrinterIndex(i);
    rapor_.DoGetPrinterCopies(c);
    EXPECT_EQ(i, 7);
    EXPECT_EQ(c, 4);
    QString deger = "eski";
    rapor::StreamObject* eleman = nullptr;
    // With no OnGetParam handler the value keeps "eski".
    rapor_.DoGetParam(eleman, "FIRMA", deger);
    EXPECT_EQ(deger, "eski");
    rapor_.DoLabelPrint(nullptr, deger);
    EXPECT_EQ(deger, "eski");

    // The mail address alone always enters empty.
    QString adres = "onceki@ornek.com.tr";
    // DoGetMailAdress clears the address before asking, so a stale value never survives an
    // unhandled event.
    rapor_.DoGetMailAdress(adres);
    EXPECT_TRUE(adres.isEmpty());
    rapor_.OnGetMailAdress = [](TMvRapor*, QString& a) {
        EXPECT_TRUE(a.isEmpty());
        a = "abone@ornek.com.tr";
    };
    adres = "onceki@ornek.com.tr";
    rapor_.DoGetMailAdress(adres);
    EXPECT_EQ(adres, "abone@ornek.com.tr");
}

} // namespace
