// What is made in the designer prints as it was made: a field chosen
// through the inspector's data picker prints the record's value, and the
// palette's rotated labels stand upright on the stage and on paper (read
// back from the PDF the report component writes).
#include "platform/db/DataSet.h"
#include "platform/ui/MessageService.h"
#include "reports/DatabaseEditorU.h"
#include "reports/DizaynAnaF.h"
#include "reports/DizaynPreviewU.h"
#include "reports/DizaynPropU.h"
#include "tests/reports/RaporTestYardimci.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace rapor;
using db::FieldType;
using raportest::ModalCevap;

namespace {

const QString kPlaka = QStringLiteral("34 ABC 42");

// The dark pixels' bounding box (empty when there is no ink).
QRect murekkep(const QImage& img, QRect alan = {}) {
    if (alan.isNull())
        alan = img.rect();
    alan = alan.intersected(img.rect());
    QRect r;
    for (int y = alan.top(); y <= alan.bottom(); ++y)
        for (int x = alan.left(); x <= alan.right(); ++x)
            if (qGray(img.pixel(x, y)) < 100)
                r = r.united(QRect(x, y, 1, 1));
    return r;
}

// The pages of a PDF as pdftoppm renders them.
std::vector<QImage> pdfSayfalari(const QString& pdf, int dpi) {
    QTemporaryDir d;
    QProcess p;
    p.start("pdftoppm", {"-r", QString::number(dpi), "-png", pdf, d.filePath("s")});
    EXPECT_TRUE(p.waitForStarted(10000)) << "pdftoppm could not be started";
    p.waitForFinished(120000);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    std::vector<QImage> v;
    for (const QString& ad : QDir(d.path()).entryList({"s-*.png"}, QDir::Files, QDir::Name))
        v.push_back(QImage(d.filePath(ad)).convertToFormat(QImage::Format_RGB32));
    return v;
}

// A designer on a report component whose catalogue offers the list LISTE,
// which holds one record.
class TasarimBaskisi : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dizin_.isValid());
        rapor_.FieldList = {"ARAC|Araç Bilgileri|LISTE|Liste|SIRA|Sıra|",
                            "ARAC|Araç Bilgileri|LISTE|Liste|PLAKA|Plaka|"};
        rapor_.OnGetDataSet = [this](TMvRapor*, const QString& ad, db::DataSetBase*& ds) {
            if (ad == "LISTE")
                ds = &liste_;
        };
        rapor_.OnLabelPrint = [this](TMvRapor*, StreamObject*, QString& v) { basilan_ << v; };
        rapor_.setCalistirici(std::make_shared<TDizaynPreviewF>());
        liste_.addField("SIRA", FieldType::Integer);
        liste_.addField("PLAKA", FieldType::String, 15);
        liste_.open();
        liste_.append();
        liste_.fieldByName("SIRA").setValue(1);
        liste_.fieldByName("PLAKA").setValue(kPlaka);
        liste_.post();
        f_ = std::make_unique<TDizaynAnaF>(&rapor_);
        f_->KaydedilecekDosyaSor = [this] { return dizin_.filePath("tasarim.mlf"); };
        f_->baslat();
    }

    TDizaynSahnesi& s() { return *f_->sahne(); }
    TDizaynPropF& denetci() { return *static_cast<TDizaynPropF*>(f_->denetci()); }
    LayoutElement eleman(const QString& ad) {
        return LayoutElement(s().sayfa()->object().findObject(ad), s().metinSayfasi());
    }

    // The palette button, then a click on the detail band: the new element.
    QString paletten(const char* ipucu, QPoint yer) {
        f_->komut(QString::fromUtf8(ipucu))->trigger();
        const QPoint p = s().nesneAlani(s().sayfa()->band(BandKind::Detail)->name()).topLeft() + yer;
        for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent e(t, QPointF(p), s().mapToGlobal(QPointF(p)), Qt::LeftButton,
                          t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(&s(), &e);
        }
        EXPECT_EQ(s().secim().size(), 1);
        return s().secim().value(0);
    }

    // The "..." of an inspector row, answered by `cevap` in the picker.
    void dugme(QByteArrayView yol) {
        const int satir = denetci().satirBul(yol);
        ASSERT_GT(satir, 0) << yol.toByteArray().constData();
        denetci().satirSec(satir);
        auto* d = denetci().editor()->findChild<QToolButton*>(QStringLiteral("Dugme"));
        ASSERT_TRUE(d);
        d->click();
        QCoreApplication::processEvents();
    }
    // Types a value into an inspector row and presses Enter.
    void yaz(QByteArrayView yol, const QString& deger, const QString& baslik = {}) {
        const int satir = denetci().satirBul(yol, baslik);
        ASSERT_GT(satir, 0) << yol.toByteArray().constData();
        denetci().satirSec(satir);
        auto* e = qobject_cast<QLineEdit*>(denetci().editor());
        ASSERT_TRUE(e);
        e->setText(deger);
        QKeyEvent bas(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(e, &bas);
        QCoreApplication::processEvents();
    }

    // Binds the selected element to LISTE.PLAKA the way a user does: the
    // table through "Tablo", then the field through "Alan" with the search.
    void plakayaBagla() {
        {
            ModalCevap<TDatabaseEditorF> tablo([](TDatabaseEditorF* d) {
                auto* g = d->findChild<QTableWidget*>("TabloGrid");
                EXPECT_EQ(g->rowCount(), 1);
                d->findChild<QPushButton*>("Tamam")->click();
            });
            dugme("DATASET");
            ASSERT_EQ(tablo.sayi, 1);
        }
        ModalCevap<TDatabaseEditorF> alan([](TDatabaseEditorF* d) {
            auto* arama = d->findChild<QLineEdit*>("Arama");
            arama->setText("pla");
            QKeyEvent bas(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(arama, &bas);
        });
        dugme("DATAFIELD");
        ASSERT_EQ(alan.sayi, 1);
    }

    QTemporaryDir dizin_;
    ui::ScriptedResponder kutular_;
    TMvRapor rapor_;
    db::MemTable liste_{"LISTE"};
    std::unique_ptr<TDizaynAnaF> f_;
    QStringList basilan_;
};

// ---------------------------------------------------------------------------
// A field bound through the picker

TEST_F(TasarimBaskisi, AGraphicDataFieldBoundThroughThePickerPrintsTheRecordsValue) {
    const QString ad = paletten("Veri alani ekle", QPoint(20, 10));
    plakayaBagla();
    const LayoutElement e = eleman(ad);
    EXPECT_EQ(e.hint().lines(), (QStringList{"DATASET=LISTE", "GRUPADI=ARAC", "DATAFIELD=PLAKA"}));
    EXPECT_EQ(e.dataField(), "LISTE.PLAKA") << "the stage shows the binding";
    ASSERT_TRUE(f_->kaydet());

    rapor_.PdfFileName = dizin_.filePath("alan.pdf");
    rapor_.SavePdf(f_->LayoutFile);
    EXPECT_EQ(kutular_.count(), 0) << kutular_.last().text.toStdString();
    EXPECT_TRUE(QFileInfo::exists(dizin_.filePath("alan.pdf")));
    ASSERT_FALSE(basilan_.isEmpty()) << "the data field did not print";
    for (const QString& v : basilan_)
        EXPECT_EQ(v, kPlaka);
}

TEST_F(TasarimBaskisi, ATextPageLabelBoundThroughThePickerPrintsTheRecordsValue) {
    f_->yeniTextRapor();
    const QString ad = paletten("Data alani veya metin ekle", QPoint(2 * TDizaynSahnesi::kKarakterGen, 2));
    plakayaBagla();
    EXPECT_EQ(eleman(ad).caption(), "LISTE.PLAKA");
    ASSERT_TRUE(f_->kaydet());

    RaporCalismasi c(&rapor_, Layout::read(f_->LayoutFile));
    ASSERT_TRUE(c.bagla());
    const QByteArray is = c.metinHazirla().bayt;
    EXPECT_TRUE(is.contains(kPlaka.toLatin1())) << is.toStdString();
    EXPECT_FALSE(is.contains("LISTE.PLAKA"));
}

// ---------------------------------------------------------------------------
// Rotated labels

struct DonukDurum {
    const char* ad;
    const char* ipucu;
    ElementKind tur;
};

class DonukEtiket : public TasarimBaskisi, public ::testing::WithParamInterface<DonukDurum> {};

TEST_P(DonukEtiket, RunsBottomToTopOnTheStageAndOnThePdf) {
    s().sayfa()->band(BandKind::Detail)->setHeight(60);
    s().yenile();
    const QString ad = paletten(GetParam().ipucu, QPoint(200, 4));
    const LayoutElement e = eleman(ad);
    EXPECT_EQ(e.kind(), GetParam().tur);
    EXPECT_EQ(e.ident("Direction"), "fldDownUp");
    EXPECT_EQ(e.escapement(), 900);
    const QRect kutu = s().yerelAlan(ad);
    EXPECT_GT(kutu.height(), kutu.width()) << "the box stands upright";

    // a long caption in a box 40 mm high, as a user gives them (a data
    // field without data prints its caption)
    yaz("Caption", QStringLiteral("DIKEY YAZI 12345"), QStringLiteral("Metin"));
    yaz("Size.Height", QStringLiteral("40"), QStringLiteral("Yukseklik"));
    yaz("Size.Width", QStringLiteral("8"), QStringLiteral("Genislik"));
    s().yenile();
    ASSERT_EQ(kutular_.count(), 0) << kutular_.last().text.toStdString();

    // the stage draws the caption turned
    s().secimAta({});
    const QImage sahne = s().grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect sahnede = murekkep(sahne, s().nesneAlani(ad).adjusted(1, 1, -1, -1));
    ASSERT_FALSE(sahnede.isEmpty()) << "nothing drawn on the stage";
    EXPECT_GT(sahnede.height(), 3 * sahnede.width()) << "stage ink " << sahnede.width() << "x" << sahnede.height();

    // and so does the paper
    ASSERT_TRUE(f_->kaydet());
    rapor_.PdfFileName = dizin_.filePath("donuk.pdf");
    rapor_.SavePdf(f_->LayoutFile);
    ASSERT_EQ(kutular_.count(), 0) << kutular_.last().text.toStdString();
    const std::vector<QImage> sayfalar = pdfSayfalari(dizin_.filePath("donuk.pdf"), 100);
    ASSERT_EQ(sayfalar.size(), 1u);
    const QRect kagitta = murekkep(sayfalar.front());
    ASSERT_FALSE(kagitta.isEmpty()) << "nothing printed";
    EXPECT_GT(kagitta.height(), 3 * kagitta.width()) << "printed ink " << kagitta.width() << "x" << kagitta.height();
    // the caption fills most of the box: 40 mm at 100 dpi is 157 pixels
    EXPECT_GT(kagitta.height(), 80);
    EXPECT_LE(kagitta.height(), 160);
}

INSTANTIATE_TEST_SUITE_P(Palette, DonukEtiket,
                         ::testing::Values(DonukDurum{"RotatedText", "Dikey metin ekle", ElementKind::RotatedLabel},
                                           DonukDurum{"RotatedDataField", "DB baglantili dikey metin ekle",
                                                      ElementKind::RotatedDBText}),
                         [](const auto& i) { return std::string(i.param.ad); });

} // namespace
