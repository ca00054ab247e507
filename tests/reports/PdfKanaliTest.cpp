// The PDF file and the e-mail of graphic reports: lists run through the
// report component into a PDF that poppler's tools read back (pages, page
// size, one JPEG per page and where it sits, what prints on which page);
// the work folder's files; e-mails handed to a stand-in xdg-email on PATH
// that records its arguments.
#include "reports/DizaynPreviewU.h"
#include "reports/MailSorU.h"
#include "reports/PdfYazici.h"
#include "reports/RaporKanallari.h"

#include "data/Genel.h"
#include "platform/db/DataSet.h"
#include "platform/ui/MessageService.h"
#include "tests/reports/RaporTestYardimci.h"
#include "tests/support/KayitProgrami.h"
#include "tests/support/TempProgram.h"

#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace rapor;
using db::FieldType;

namespace {

// Runs a tool and returns its standard output; a tool that fails fails the test.
QString arac(const QString& program, const QStringList& argumanlar) {
    QProcess p;
    p.start(program, argumanlar);
    // A tool that cannot start within 10 s is a test failure, and the caller gets empty output.
    if (!p.waitForStarted(10000)) {
        ADD_FAILURE() << program.toStdString() << " could not be started";
        return {};
    }
    p.waitForFinished(120000);
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << program.toStdString();
    // The tool's standard error is printed with the failure to show why it exited non-zero.
    EXPECT_EQ(p.exitCode(), 0) << program.toStdString() << ": " << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The pages of a PDF rendered by pdftoppm at `dpi`.
std::vector<QImage> pdfSayfalari(const QString& pdf, int dpi) {
    QTemporaryDir d;
    // pdftoppm writes one PNG per page named from the "s" prefix into a temporary folder that is
    // removed on return.
    arac("pdftoppm", {"-r", QString::number(dpi), "-png", pdf, d.filePath("s")});
    std::vector<QImage> sayfalar;
    for (const QString& ad : QDir(d.path()).entryList({"s-*.png"}, QDir::Files, QDir::Name))
        sayfalar.push_back(QImage(d.filePath(ad)).convertToFormat(QImage::Format_RGB32));
    return sayfalar;
}

// Where a point of the paper (mm from its top-left corner) lands on a PDF
// page rendered at `dpi`: the paper fills the picture rectangle from 100 to
// 11905 twips across and 100 to 16837 twips down.
QPointF kagittanSayfaya(double xMm, double yMm, double dpi, QSizeF kagitMm = {210, 297}) {
    // Paper millimetres map linearly onto twips, then 1440 twips make an inch; e.g. x 20 mm on A4
    // at 50 dpi: 100 + 20/210 * 11805 = 1224.3 twips, /1440 * 50 = 42.5 px.
    const double xTwip = 100 + xMm / kagitMm.width() * (11905 - 100);
    const double yTwip = 100 + yMm / kagitMm.height() * (16837 - 100);
    return {xTwip / 1440 * dpi, yTwip / 1440 * dpi};
}

// True at the first pixel darker than grey 128 in the area; the area is rounded outward to whole
// pixels and clipped to the image.
bool koyuVar(const QImage& img, const QRectF& alan) {
    const QRect r = alan.toAlignedRect().intersected(img.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (qGray(img.pixel(x, y)) < 128)
                return true;
    return false;
}

QByteArray jpegOf(const QImage& img) {
    QByteArray b;
    QBuffer t(&b);
    t.open(QIODevice::WriteOnly);
    // Encodes at quality 90 into memory, giving the raw JPEG bytes PdfYazici is fed.
    img.save(&t, "JPG", 90);
    return b;
}

// Restores PATH when a test replaces it.
class PathGeriAl {
public:
    PathGeriAl() : eski_(qgetenv("PATH")) {}
    ~PathGeriAl() { qputenv("PATH", eski_); }

private:
    QByteArray eski_;
};

class PdfKanali : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed ASSERT in SetUp stops the test before its body runs.
        ASSERT_TRUE(dizin_.isValid());
        // Serves liste_ only for the name "LISTE"; any other name keeps the pointer as passed.
        rapor_.OnGetDataSet = [this](TMvRapor*, const QString& ad, db::DataSetBase*& ds) {
            if (ad == "LISTE")
                ds = &liste_;
        };
        // A real preview runner is used, so the requests are rendered into pages rather than
        // recorded.
        rapor_.setCalistirici(std::make_shared<TDizaynPreviewF>());
        // The field is added before open, so records can be appended afterwards.
        liste_.addField("SIRA", FieldType::Integer);
        liste_.open();
    }

    // Appends n records whose SIRA runs from 1 to n.
    void kayitlar(int n) {
        for (int i = 0; i < n; ++i) {
            liste_.append();
            liste_.fieldByName("SIRA").setValue(i + 1);
            liste_.post();
        }
    }

    // A list on A4 (10 mm margins): a header with a label printed on the
    // first page only at x 20 mm and one printed on the last page only at
    // x 60 mm, and a 10 mm detail line per record with a black mark at
    // x 100 mm. 40 records make two pages.
    QString a4Liste(int kayit = 40) {
        kayitlar(kayit);
        Layout l = Layout::newGraphic();
        LayoutPage p = l.pages().front();
        p.setHint(HintList("DATASET=LISTE\r\n"));
        LayoutBand ust = p.addBand(BandKind::PageHeader, 10);
        for (int secenek : {0, 1}) {
            // Labels sit at band x 10 and 50 mm; with the 10 mm left margin they land at paper x
            // 20 and 60 mm and y 11 mm, which a4SayfalariniDenetle checks.
            LayoutElement e = ust.addElement(ElementKind::Label, QStringLiteral("Secenek%1").arg(secenek));
            e.setCaption("MM");
            LayoutFont f;
            f.size = 16;
            e.setFont(f);
            e.setGeometryMm(QRectF(10 + 40 * secenek, 1, 10, 8));
            e.setHintKey(kKeyPrintOption, QString::number(secenek));
        }
        LayoutBand detay = *p.band(BandKind::Detail);
        detay.setHeight(10);
        // Band x 90 mm becomes paper x 100 mm; below the 10 mm margin and 10 mm header the first
        // line's mark sits at y 22 mm.
        isaretKoy(detay, 90);
        return kaydet(l, "liste.mlf");
    }

    // A one-page list of 100 x 100 mm.
    QString kucukListe() {
        kayitlar(3);
        Layout l = Layout::newGraphic();
        LayoutPage p = l.pages().front();
        GraphicPageSettings s;
        // A custom 100 x 100 mm page with 5 mm margins; three 10 mm lines fit on one page.
        s.paperSize = "Custom";
        s.widthMm = s.lengthMm = 100;
        s.topMarginMm = s.bottomMarginMm = s.leftMarginMm = s.rightMarginMm = 5;
        p.setGraphicSettings(s);
        p.setHint(HintList("DATASET=LISTE\r\n"));
        LayoutBand detay = *p.band(BandKind::Detail);
        detay.setHeight(10);
        isaretKoy(detay, 10);
        return kaydet(l, "kucuk.mlf");
    }

    void isaretKoy(LayoutBand& b, double xMm) {
        LayoutElement e = b.addElement(ElementKind::Shape, "Isaret");
        e.setGeometryMm(QRectF(xMm, 2, 6, 6));
        e.setIdent("Shape", "qrsRectangle");
        // The brush colour value 0 is what the page checks read as dark.
        e.object().set("Brush.Color", vclColorValue(0));
    }

    QString kaydet(const Layout& l, const QString& ad) {
        const QString yol = dizin_.filePath(ad);
        l.write(yol);
        return yol;
    }

    // The name is appended directly, so this relies on TempDizini() ending in a separator.
    QString temp(const QString& ad) const { return TempDizini() + ad; }

    // What prints where in the PDF of a4Liste(): the first-page label on
    // page 1, the last-page label on page 2, the detail marks on both.
    static void a4SayfalariniDenetle(const QString& pdf) {
        // 50 dpi is enough for these area checks, since the labels are 10 x 8 mm and the mark 6 x
        // 6 mm.
        const std::vector<QImage> sayfalar = pdfSayfalari(pdf, 50);
        ASSERT_EQ(sayfalar.size(), 2u);
        auto alan = [](double x, double y, double w, double h) {
            const QPointF a = kagittanSayfaya(x, y, 50), b = kagittanSayfaya(x + w, y + h, 50);
            return QRectF(a, b);
        };
        for (int s = 0; s < 2; ++s) {
            // Each label must show on exactly one page: the first-page label on page 1 only, the
            // last-page label on page 2 only.
            EXPECT_EQ(koyuVar(sayfalar[size_t(s)], alan(20, 11, 10, 8)), s == 0) << "first page only, page " << s + 1;
            EXPECT_EQ(koyuVar(sayfalar[size_t(s)], alan(60, 11, 10, 8)), s == 1) << "last page only, page " << s + 1;
            EXPECT_TRUE(koyuVar(sayfalar[size_t(s)], alan(100, 22, 6, 6))) << "a detail line on page " << s + 1;
        }
    }

    testsupport::TempProgramFolder program_;
    QTemporaryDir dizin_;
    TMvRapor rapor_;
    // The name matches the layout's DATASET=LISTE hint.
    db::MemTable liste_{"LISTE"};
};

// ---------------------------------------------------------------------------
// The PDF file

TEST_F(PdfKanali, ATwoPageA4ListBecomesOneJpegPerPageOnTheFixedPage) {
    const QString liste = a4Liste();
    const QString hedef = dizin_.filePath("cikti");
    raportest::ModalCevap<QFileDialog> kaydetme([&](QFileDialog* d) {
        EXPECT_EQ(d->nameFilters(), QStringList{"PDF Dosyalari (*.pdf)"});
        EXPECT_EQ(d->defaultSuffix(), "pdf");
        EXPECT_FALSE(d->testOption(QFileDialog::DontConfirmOverwrite)) << "overwriting is asked";
        // Selected without a suffix, so the test can see the ".pdf" default suffix being added.
        d->selectFile(hedef);
        static_cast<QDialog*>(d)->accept();
    });
    rapor_.SavePdf(liste);
    ASSERT_EQ(kaydetme.sayi, 1);
    const QString pdf = hedef + ".pdf";
    ASSERT_TRUE(QFileInfo::exists(pdf)) << "the default suffix is added";

    const QString bilgi = arac("pdfinfo", {pdf});
    EXPECT_TRUE(bilgi.contains(QRegularExpression("Pages:\\s+2\\n"))) << bilgi.toStdString();
    // The picture rectangle runs from 100 to 11905 twips across and 100 to 16837 twips down (5 to
    // 595.25 pt and 5 to 841.85 pt) on this page size.
    EXPECT_TRUE(bilgi.contains(QRegularExpression("Page size:\\s+602.4 x 851.95 pts\\n"))) << bilgi.toStdString();

    // page num type width height color comp bpc enc interp object ID x-ppi y-ppi size ratio
    const QStringList satirlar = arac("pdfimages", {"-list", pdf}).split('\n', Qt::SkipEmptyParts).mid(2);
    ASSERT_EQ(satirlar.size(), 2) << satirlar.join('\n').toStdString();
    for (int s = 0; s < 2; ++s) {
        const QStringList c = satirlar[s].simplified().split(' ');
        ASSERT_GE(c.size(), 14);
        EXPECT_EQ(c[0].toInt(), s + 1);
        EXPECT_EQ(c[2], "image");
        // A4 at 300 dpi
        EXPECT_EQ(c[3].toInt(), 2480);
        EXPECT_EQ(c[4].toInt(), 3508);
        EXPECT_EQ(c[5], "rgb");
        EXPECT_EQ(c[8], "jpeg");
        // drawn 590.25 x 836.85 pt wide and high
        EXPECT_NEAR(c[12].toDouble(), 2480 / (590.25 / 72), 1);
        EXPECT_NEAR(c[13].toDouble(), 3508 / (836.85 / 72), 1);
    }

    // the work folder's files, and the pictures embedded as they were written
    for (const char* ad : {"Temp1.wmf", "Temp2.wmf", "Temp1.jpg", "Temp2.jpg"})
        EXPECT_TRUE(QFileInfo(temp(ad)).isFile()) << ad;
    // Exactly one WMF and one JPEG per page: two pages leave no Temp3.
    EXPECT_FALSE(QFileInfo::exists(temp("Temp3.wmf")));
    QTemporaryDir cikan;
    arac("pdfimages", {"-j", pdf, cikan.filePath("r")});
    // pdfimages -j extracts the JPEG streams, so equality shows each page was embedded without
    // re-encoding.
    EXPECT_EQ(raportest::okuBayt(cikan.filePath("r-000.jpg")), raportest::okuBayt(temp("Temp1.jpg")));
    EXPECT_EQ(raportest::okuBayt(cikan.filePath("r-001.jpg")), raportest::okuBayt(temp("Temp2.jpg")));

    const QByteArray wmf = raportest::okuBayt(temp("Temp1.wmf"));
    ASSERT_GE(wmf.size(), 88);
    // An EMF starts with a header record of type 1 at least 88 bytes long, with the " EMF"
    // signature at offset 40.
    EXPECT_EQ(wmf.left(4), QByteArray("\x01\x00\x00\x00", 4)) << "an EMF header record";
    EXPECT_EQ(wmf.mid(40, 4), " EMF");
    const QString svg = cikan.filePath("Temp1.svg");
    // A converter that reads the file back shows the metafile is well formed beyond its header.
    arac("emf2svg-conv", {"-i", temp("Temp1.wmf"), "-o", svg});
    EXPECT_TRUE(raportest::okuBayt(svg).contains("<svg"));

    a4SayfalariniDenetle(pdf);
}

TEST(PdfYazici, ThePictureFillsItsRectangleAndGreyStaysGrey) {
    QImage siyah(120, 170, QImage::Format_Grayscale8);
    siyah.fill(0);
    PdfYazici w;
    // Bytes with a PNG signature are refused and add no page.
    EXPECT_FALSE(w.sayfaEkle("\x89PNG\r\n\x1a\n")) << "no JPEG, no page";
    // Twenty bytes end before the frame header, so the picture size cannot be read and the page is
    // refused.
    EXPECT_FALSE(w.sayfaEkle(jpegOf(siyah).left(20))) << "a JPEG cut before its frame header";
    const QByteArray jpeg = jpegOf(siyah);
    ASSERT_TRUE(w.sayfaEkle(jpeg));
    EXPECT_EQ(w.sayfaSayisi(), 1);
    QTemporaryDir d;
    const QString pdf = d.filePath("siyah.pdf");
    raportest::yazBayt(pdf, w.belge());

    const QStringList satirlar = arac("pdfimages", {"-list", pdf}).split('\n', Qt::SkipEmptyParts).mid(2);
    ASSERT_EQ(satirlar.size(), 1);
    const QStringList c = satirlar[0].simplified().split(' ');
    EXPECT_EQ(c[3].toInt(), 120);
    EXPECT_EQ(c[4].toInt(), 170);
    // A grayscale JPEG stays single-channel in the PDF.
    EXPECT_EQ(c[5], "gray");
    arac("pdfimages", {"-j", pdf, d.filePath("r")});
    EXPECT_EQ(raportest::okuBayt(d.filePath("r-000.jpg")), jpeg) << "embedded byte for byte";

    // at 72 dpi a point is a pixel: black from 5 to 595.25 across and
    // from 5 to 841.85 down, white paper around it
    const std::vector<QImage> s = pdfSayfalari(pdf, 72);
    ASSERT_EQ(s.size(), 1u);
    EXPECT_NEAR(s[0].width(), 602.4, 1);
    EXPECT_NEAR(s[0].height(), 851.95, 1);
    struct Nokta {
        int x, y;
        bool koyu;
    };
    // At 72 dpi the margins are 5 pt: x 2 and 598 fall outside 5 to 595.25 and stay white, x 7 and
    // 593 are black; likewise y 2 and 845 against 7 and 839.
    for (const Nokta& n : {Nokta{2, 400, false}, Nokta{7, 400, true}, Nokta{593, 400, true}, Nokta{598, 400, false},
                           Nokta{300, 2, false}, Nokta{300, 7, true}, Nokta{300, 839, true},
                           Nokta{300, 845, false}})
        EXPECT_EQ(qGray(s[0].pixel(n.x, n.y)) < 128, n.koyu) << n.x << "," << n.y;
}

// A document written on a file gets each page's picture there as the page
// is added (a long list holds no page until the end), and reads back whole
// once ended; a device that refuses writes gives no page.
TEST(PdfYazici, PagesReachTheFileAsTheyAreAdded) {
    QTemporaryDir d;
    QFile dosya(d.filePath("akis.pdf"));
    ASSERT_TRUE(dosya.open(QIODevice::WriteOnly));
    // Writing to a device makes each page reach it as it is added, rather than only at the end.
    PdfYazici w(&dosya);
    qint64 resimler = 0;
    QByteArray jpeg;
    for (int s = 0; s < 5; ++s) {
        // Widths 100 to 140 differ per page, so the width column later shows each page kept its
        // own picture in order.
        QImage resim(100 + 10 * s, 140, QImage::Format_RGB32);
        resim.fill(QColor(40 * s, 90, 160));
        jpeg = jpegOf(resim);
        ASSERT_TRUE(w.sayfaEkle(jpeg));
        resimler += jpeg.size();
        ASSERT_TRUE(dosya.flush());
        // After a flush the file must hold at least the sum of the JPEG sizes added so far.
        EXPECT_GE(QFileInfo(dosya.fileName()).size(), resimler) << "page " << s + 1 << " is in the file";
    }
    // bitir ends the document; any page added afterwards is refused.
    ASSERT_TRUE(w.bitir());
    EXPECT_FALSE(w.sayfaEkle(jpeg)) << "no page after the end";
    dosya.close();

    const QString bilgi = arac("pdfinfo", {dosya.fileName()});
    EXPECT_TRUE(bilgi.contains(QRegularExpression("Pages:\\s+5\\n"))) << bilgi.toStdString();
    const QStringList satirlar =
        arac("pdfimages", {"-list", dosya.fileName()}).split('\n', Qt::SkipEmptyParts).mid(2);
    ASSERT_EQ(satirlar.size(), 5);
    for (int s = 0; s < 5; ++s) {
        const QStringList c = satirlar[s].simplified().split(' ');
        EXPECT_EQ(c[0].toInt(), s + 1);
        EXPECT_EQ(c[3].toInt(), 100 + 10 * s) << "page " << s + 1 << " has its own picture";
    }

    // A buffer opened read-only refuses writes, so the first page fails, the write error is
    // recorded, no page is counted and ending fails.
    QBuffer salt;
    salt.open(QIODevice::ReadOnly);
    PdfYazici r(&salt);
    EXPECT_FALSE(r.sayfaEkle(jpeg));
    EXPECT_TRUE(r.yazmaHatasi());
    EXPECT_EQ(r.sayfaSayisi(), 0);
    EXPECT_FALSE(r.bitir());
}

TEST_F(PdfKanali, AFailedSaveIsAnErrorAndLeavesNoFile) {
    const QString liste = kucukListe();
    // The "yok" folder does not exist, and the save does not create it.
    rapor_.PdfFileName = dizin_.filePath("yok/cikti.pdf");
    try {
        rapor_.SavePdf(liste);
        ADD_FAILURE() << "a PDF that could not be written is an error";
    } catch (const std::runtime_error& e) {
        // The failure reaches the caller as std::runtime_error whose message starts with the fixed
        // prefix.
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith("PDF dosyası yazılamadı: ")) << e.what();
    }
    EXPECT_FALSE(QFileInfo::exists(dizin_.filePath("yok")));
    // The file name is cleared after the attempt, so the next save asks again.
    EXPECT_TRUE(rapor_.PdfFileName.isEmpty()) << "the target names one PDF only";
}

struct MetinKanalDurumu {
    const char* ad;
    QString mod;
    QString mesaj;
};

class MetinKanali : public PdfKanali, public ::testing::WithParamInterface<MetinKanalDurumu> {};

TEST_P(MetinKanali, ATextLayoutSaysWhyItCannot) {
    testsupport::KayitProgramlari programlar;
    // A recording xdg-email put first on PATH shows whether a send was attempted.
    programlar.ekle("xdg-email");
    programlar.pathBasinaKoy();
    kayitlar(2);
    // A text layout cannot go to PDF or e-mail; each mode must show its own message and produce
    // nothing.
    Layout l = Layout::newText();
    LayoutPage p = l.pages().front();
    p.setHint(HintList("DATASET=LISTE\r\n"));
    LayoutElement e = p.band(BandKind::Detail)->addElement(ElementKind::TextLabel, "No");
    e.setBounds(QRect(0, 0, 4, 1));
    e.setHintKey(kKeyDataSet, "LISTE");
    e.setHintKey(kKeyDataField, "SIRA");
    const QString yol = kaydet(l, "metin.mlf");
    rapor_.PdfFileName = dizin_.filePath("metin.pdf");
    ui::ScriptedResponder kutular;
    if (GetParam().mod == kModPdf)
        rapor_.SavePdf(yol);
    else
        rapor_.SendMail(yol, "muhasebe@ornek.com.tr");
    // Exactly one message, no PDF and no run of the mail program.
    ASSERT_EQ(kutular.count(), 1);
    EXPECT_EQ(kutular.last().text, GetParam().mesaj);
    EXPECT_FALSE(QFileInfo::exists(dizin_.filePath("metin.pdf")));
    EXPECT_FALSE(programlar.calisti("xdg-email"));
}

INSTANTIATE_TEST_SUITE_P(Kanallar, MetinKanali,
                         ::testing::Values(MetinKanalDurumu{"Pdf", kModPdf, "Dot Matrix raporlar icin PDF olusturulamaz"},
                                           MetinKanalDurumu{"EMail", kModEMail,
                                                            "Dot Matrix raporlar icin email gonderilemez"}),
                         [](const auto& i) { return std::string(i.param.ad); });

// ---------------------------------------------------------------------------
// The e-mail

class Eposta : public PdfKanali {
protected:
    void SetUp() override {
        PdfKanali::SetUp();
        programlar_.ekle("xdg-email");
        programlar_.pathBasinaKoy();
    }
    // Fixed attachment name in the work folder; each send writes it again.
    QString ek() const { return temp("ekdosya.pdf"); }

    testsupport::KayitProgramlari programlar_;
};

enum class Soru { Yok, Tamam, Vazgec };

struct EpostaDurumu {
    const char* ad;
    QString mailAddress;   // given by the caller
    QString oneri;         // OnGetMailAdress
    Soru soru;
    QString yazilan;       // typed into EditEmail
    bool outlook;
    // An empty list means nothing is sent and no attachment is written.
    QStringList alici;     // the arguments after the attachment; empty: nothing sent
};

class EpostaAlicisi : public Eposta, public ::testing::WithParamInterface<EpostaDurumu> {};

TEST_P(EpostaAlicisi, TheRecipientAndTheAttachmentReachTheMailProgram) {
    const EpostaDurumu& c = GetParam();
    const QString liste = kucukListe();
    // The proposal comes from OnGetMailAdress, while the caller's address is given to SendMail.
    rapor_.OnGetMailAdress = [&](TMvRapor*, QString& a) { a = c.oneri; };
    QString gosterilen;
    raportest::ModalCevap<TMailSorF> soru([&](TMailSorF* f) {
        // Read before the test types over it, to check what the prompt was first shown.
        gosterilen = f->EditEmail->text();
        EXPECT_EQ(f->windowTitle(), "Mail Adresi");
        EXPECT_TRUE(f->ButtonTamam->isDefault());
        f->EditEmail->setText(c.yazilan);
        f->CheckOutlook->setChecked(c.outlook);
        (c.soru == Soru::Tamam ? f->ButtonTamam : f->ButtonVazgec)->click();
    });
    rapor_.SendMail(liste, c.mailAddress);
    EXPECT_EQ(soru.sayi, c.soru == Soru::Yok ? 0 : 1);
    if (c.soru != Soru::Yok) {
        // The prompt shows the proposal trimmed of blanks.
        EXPECT_EQ(gosterilen, c.oneri.trimmed());
    }
    // Mailing leaves no PDF file name behind.
    EXPECT_TRUE(rapor_.PdfFileName.isEmpty());
    if (c.alici.isEmpty()) {
        EXPECT_FALSE(programlar_.calisti("xdg-email")) << "nothing is sent";
        EXPECT_FALSE(QFileInfo::exists(ek())) << "nor written";
        return;
    }
    const std::optional<QStringList> a = programlar_.argumanlar("xdg-email");
    ASSERT_TRUE(a);
    // The attachment comes first, then the recipient arguments.
    EXPECT_EQ(*a, QStringList({"--attach", ek()}) + c.alici);
    EXPECT_TRUE(arac("pdfinfo", {ek()}).contains(QRegularExpression("Pages:\\s+1\\n")));
}

// A caller's address skips the prompt and is sent trimmed as --bcc; a typed address is trimmed
// into a mailto: URI, with "smtp:" before it when the Outlook box is ticked; a blank entry or
// Vazgec keeps the proposal; Vazgec without a proposal sends nothing; a '?' is escaped as %3F so
// the address cannot add headers or files.
INSTANTIATE_TEST_SUITE_P(
    Alicilar, EpostaAlicisi,
    ::testing::Values(
        EpostaDurumu{"TheCallersAddressIsABlindCopyWithoutAsking", "  muhasebe@ornek.com.tr ", "ali@ornek.com",
                     Soru::Yok, "", false, {"--bcc", "muhasebe@ornek.com.tr"}},
        EpostaDurumu{"TheTypedAddressIsTheRecipient", "", " ali@ornek.com ", Soru::Tamam, " veli@ornek.com ", false,
                     {"mailto:veli@ornek.com"}},
        EpostaDurumu{"TheOutlookBoxPutsSmtpBeforeIt", "", "", Soru::Tamam, "veli@ornek.com", true,
                     {"mailto:smtp:veli@ornek.com"}},
        EpostaDurumu{"ABlankConfirmationKeepsTheProposal", "", "ali@ornek.com", Soru::Tamam, "  ", true,
                     {"mailto:ali@ornek.com"}},
        EpostaDurumu{"CancelKeepsTheProposal", "", "ali@ornek.com", Soru::Vazgec, "veli@ornek.com", false,
                     {"mailto:ali@ornek.com"}},
        EpostaDurumu{"CancelWithoutAProposalSendsNothing", "", "", Soru::Vazgec, "veli@ornek.com", false, {}},
        EpostaDurumu{"AnAddressNeverAddsHeadersOrFiles", "", "", Soru::Tamam, "veli@ornek.com?attach=/etc/passwd",
                     false, {"mailto:veli@ornek.com%3Fattach=/etc/passwd"}}),
    [](const auto& i) { return std::string(i.param.ad); });

// The attachment is the whole prepared list: a label for the first page
// only and one for the last page only sit where they sit in the PDF file.
TEST_F(Eposta, TheAttachmentKeepsFirstAndLastPageLabels) {
    const QString liste = a4Liste();
    rapor_.SendMail(liste, QStringLiteral("muhasebe@ornek.com.tr"));
    const std::optional<QStringList> a = programlar_.argumanlar("xdg-email");
    ASSERT_TRUE(a);
    // A caller's address skips the prompt, so the attachment goes with a blind copy only.
    EXPECT_EQ(*a, QStringList({"--attach", ek(), "--bcc", "muhasebe@ornek.com.tr"}));
    // The attachment is checked with the same page and label checks as a saved PDF.
    a4SayfalariniDenetle(ek());
}

TEST_F(Eposta, TheOutlookBoxIsRememberedForTheNextPrompt) {
    const QString liste = kucukListe();
    rapor_.OnGetMailAdress = [](TMvRapor*, QString& a) { a = "ali@ornek.com"; };
    std::vector<bool> gorulen;
    // Prompt 1 shows false, is ticked and confirmed; prompt 2 shows true, is unticked and
    // cancelled; prompt 3 shows false, so the box state is kept even on Vazgec.
    const std::vector<bool> isaretle = {true, false, false};
    raportest::ModalCevap<TMailSorF> soru([&](TMailSorF* f) {
        gorulen.push_back(f->CheckOutlook->isChecked());
        f->CheckOutlook->setChecked(isaretle[gorulen.size() - 1]);
        (gorulen.size() == 2 ? f->ButtonVazgec : f->ButtonTamam)->click();
    });
    for (int i = 0; i < 3; ++i)
        rapor_.SendMail(liste, "");
    EXPECT_EQ(gorulen, (std::vector<bool>{false, true, false}));
    // The remembered box state lives in MailSor.ini in the settings folder.
    EXPECT_TRUE(QFileInfo::exists(IniDizini() + "MailSor.ini"));
}

struct BozukEkDurumu {
    const char* ad;
    bool eskiEkKlasor;    // "ekdosya.pdf" is a folder that cannot be removed
    bool temp1Klasor;     // "Temp1.wmf" is such a folder: the PDF cannot be made
};

class BozukEk : public Eposta, public ::testing::WithParamInterface<BozukEkDurumu> {};

TEST_P(BozukEk, AnAttachmentThatWasNotWrittenIsNeverSent) {
    const QString liste = kucukListe();
    ui::ScriptedResponder kutular;
    if (GetParam().eskiEkKlasor) {
        // A folder with content in it stands where the attachment goes, so the old attachment
        // cannot be removed.
        ASSERT_TRUE(QDir().mkpath(ek() + "/icerik"));
    } else {
        // An earlier attachment that must not go out with the new mail.
        raportest::yazBayt(ek(), "%PDF-1.4 dunku rapor");
    }
    if (GetParam().temp1Klasor) {
        // A folder named like the first work file stops the PDF from being made.
        ASSERT_TRUE(QDir().mkpath(temp("Temp1.wmf/icerik")));
    }
    rapor_.SendMail(liste, "muhasebe@ornek.com.tr");
    const std::optional<QStringList> a = programlar_.argumanlar("xdg-email");
    ASSERT_TRUE(a);
    // The mail still goes to the recipient, only without --attach.
    EXPECT_EQ(*a, (QStringList{"--bcc", "muhasebe@ornek.com.tr"})) << "sent without an attachment";
    ASSERT_EQ(kutular.count(), 1);
    EXPECT_TRUE(kutular.last().text.startsWith("Rapor e-postaya eklenemedi")) << kutular.last().text.toStdString();
    if (!GetParam().eskiEkKlasor) {
        // The earlier attachment is removed even though the new one could not be written.
        EXPECT_FALSE(QFileInfo::exists(ek())) << "the earlier report is gone";
    }
    EXPECT_TRUE(rapor_.PdfFileName.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Ekler, BozukEk,
                         ::testing::Values(BozukEkDurumu{"TheOldAttachmentCannotBeRemoved", true, false},
                                           BozukEkDurumu{"ThePdfCannotBeMade", false, true}),
                         [](const auto& i) { return std::string(i.param.ad); });

TEST_F(Eposta, WorkFilesAreCreatedAfreshNeverThroughALink) {
    const QString liste = kucukListe();
    const QString baskasi = dizin_.filePath("baskasinin.txt");
    raportest::yazBayt(baskasi, "dokunulmamali");
    for (const char* ad : {"ekdosya.pdf", "Temp1.wmf", "Temp1.jpg"})
        ASSERT_TRUE(QFile::link(baskasi, temp(ad))) << ad;
    // The work folder is opened to everyone first, so the later 0700 check shows the send
    // tightened it.
    ASSERT_EQ(::chmod(QFile::encodeName(QDir::cleanPath(TempDizini())).constData(), 0777), 0);

    rapor_.SendMail(liste, "muhasebe@ornek.com.tr");
    ASSERT_TRUE(programlar_.argumanlar("xdg-email"));
    EXPECT_EQ(raportest::okuBayt(baskasi), "dokunulmamali");
    for (const char* ad : {"ekdosya.pdf", "Temp1.wmf", "Temp1.jpg"}) {
        const QFileInfo fi(temp(ad));
        EXPECT_FALSE(fi.isSymLink()) << ad;
        // Each work file is a new regular file, not the link left there before.
        EXPECT_TRUE(fi.isFile()) << ad;
    }
    EXPECT_TRUE(raportest::okuBayt(ek()).startsWith("%PDF-"));
    struct stat st {};
    // The attachment, like the other work files, is the user's alone.
    for (const char* ad : {"ekdosya.pdf", "Temp1.wmf", "Temp1.jpg"}) {
        ASSERT_EQ(::stat(QFile::encodeName(temp(ad)).constData(), &st), 0) << ad;
        // Each work file is readable and writable by the owner only.
        EXPECT_EQ(st.st_mode & 0777, 0600u) << ad;
    }
    ASSERT_EQ(::stat(QFile::encodeName(QDir::cleanPath(TempDizini())).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u) << "others may no longer reach into the work folder";
}

// The mail program gets no secret of this program; the attachment written
// without a report component (a prepared preview) is the user's alone
// whatever the umask, like the one of a report.
struct EkYolu {
    const char* ad;
    bool raporla;   // through the report component, or the prepared pages alone
};

class EpostaEki : public Eposta, public ::testing::WithParamInterface<EkYolu> {};

TEST_P(EpostaEki, TheMailProgramGetsNoSecretAndTheAttachmentIsTheUsersAlone) {
    // Values a mail program must not inherit through the environment.
    qputenv("VANDREL_DB_PASSWORD", "gizli-parola");
    qputenv("VANDREL_SIFRE_ANAHTARI", "gizli-anahtar");
    // With umask 022 a plainly created file would be 0644, so the later 0600 check means the mode
    // is set explicitly.
    const mode_t eskiMaske = ::umask(022);
    // Restores the umask and removes the variables even when an ASSERT leaves early.
    const auto geriAl = qScopeGuard([eskiMaske] {
        ::umask(eskiMaske);
        qunsetenv("VANDREL_DB_PASSWORD");
        qunsetenv("VANDREL_SIFRE_ANAHTARI");
    });
    // an attachment of an earlier run, readable by others
    raportest::yazBayt(ek(), "eski");
    // Mode 0644 on the old attachment; the new one must not inherit it.
    ASSERT_TRUE(QFile::setPermissions(ek(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ReadGroup | QFileDevice::ReadOther));
    if (GetParam().raporla) {
        rapor_.SendMail(kucukListe(), "muhasebe@ornek.com.tr");
    } else {
        GrafikRapor sayfalar;
        sayfalar.sayfalar.resize(1);
        // One empty prepared page mailed with no report component.
        rapor::SendReportMail(nullptr, sayfalar, "muhasebe@ornek.com.tr");
    }
    // The environment the recorded xdg-email ran with.
    const QByteArray ortam = programlar_.ortam("xdg-email");
    ASSERT_FALSE(ortam.isEmpty()) << "the mail program did not run";
    EXPECT_FALSE(ortam.contains("VANDREL_DB_PASSWORD")) << ortam.constData();
    EXPECT_FALSE(ortam.contains("VANDREL_SIFRE_ANAHTARI"));
    EXPECT_FALSE(ortam.contains("gizli"));
    EXPECT_EQ(*programlar_.argumanlar("xdg-email"), QStringList({"--attach", ek(), "--bcc", "muhasebe@ornek.com.tr"}));
    EXPECT_TRUE(raportest::okuBayt(ek()).startsWith("%PDF-"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(ek()).constData(), &st), 0);
    // The attachment is 0600 despite the umask and the old file's 0644.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

INSTANTIATE_TEST_SUITE_P(Yollar, EpostaEki,
                         ::testing::Values(EkYolu{"ThroughTheReportComponent", true},
                                           EkYolu{"FromThePreparedPagesAlone", false}),
                         [](const auto& i) { return std::string(i.param.ad); });

struct AciciHatasi {
    const char* ad;
    // Written as an executable script named xdg-email in the folder that becomes the whole PATH.
    QByteArray betik;      // the stand-in xdg-email; empty: there is none
    QString beklenen;      // the start of the error
    QString ayrinti;       // also in the error
};

class EpostaAcici : public PdfKanali, public ::testing::WithParamInterface<AciciHatasi> {};

TEST_P(EpostaAcici, AMailProgramThatFailsIsReported) {
    const AciciHatasi& c = GetParam();
    const QString liste = kucukListe();
    QTemporaryDir yol;
    if (!c.betik.isEmpty()) {
        const QString betik = yol.filePath("xdg-email");
        raportest::yazBayt(betik, c.betik);
        QFile(betik).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // Constructed before PATH is replaced, so its destructor restores the original.
    PathGeriAl geriAl;
    // PATH holds only the temporary folder, so without a script no xdg-email can be found.
    qputenv("PATH", QFile::encodeName(yol.path()));
    try {
        rapor_.SendMail(liste, "muhasebe@ornek.com.tr");
        ADD_FAILURE() << "the failure reaches the user";
    } catch (const std::runtime_error& e) {
        const QString m = QString::fromUtf8(e.what());
        EXPECT_TRUE(m.startsWith(c.beklenen)) << e.what();
        EXPECT_TRUE(m.contains(c.ayrinti)) << e.what();
    }
}

// A missing opener and one that exits with code 3 both raise an error; the second carries the exit
// code and the script's standard-error text.
INSTANTIATE_TEST_SUITE_P(
    Acicilar, EpostaAcici,
    ::testing::Values(AciciHatasi{"NoMailOpener", {}, "E-posta programı başlatılamadı", "xdg-email bulunamadı"},
                      AciciHatasi{"TheOpenerFails",
                                  "#!/bin/sh\necho \"xdg-email: no method available for opening 'mailto:'\" >&2\n"
                                  "exit 3\n",
                                  "E-posta programı hata bildirdi", "kod 3): xdg-email: no method available"}),
    [](const auto& i) { return std::string(i.param.ad); });

TEST_F(Eposta, AfterAnEmailSavingAsPdfAsksForAFileNameAgain) {
    const QString liste = kucukListe();
    rapor_.SendMail(liste, "muhasebe@ornek.com.tr");
    ASSERT_TRUE(programlar_.argumanlar("xdg-email"));
    const QByteArray ekBayt = raportest::okuBayt(ek());
    raportest::ModalCevap<QFileDialog> kaydetme([](QFileDialog* d) { d->reject(); });
    ui::ScriptedResponder kutular;
    // SavePdf must show the file dialog again rather than reuse the attachment path.
    rapor_.SavePdf(liste);
    EXPECT_EQ(kaydetme.sayi, 1);
    EXPECT_EQ(kutular.count(), 0) << "a cancelled dialog ends without a word";
    // The rejected dialog left the attachment from the earlier send byte for byte.
    EXPECT_EQ(raportest::okuBayt(ek()), ekBayt) << "the attachment was not written over";
}

} // namespace
