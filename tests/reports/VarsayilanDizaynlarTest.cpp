// The program's default layouts: written into their folder once and never
// over a file that is there, read back byte for byte, and run over real rows
// of a Firebird database: what each prints, where, and on how many pages;
// the ticket's barcode read back by zbarimg.
#include "reports/VarsayilanDizaynlar.h"

#include "data/D_GenelU.h"
#include "platform/db/DataSet.h"
#include "platform/sys/IoError.h"
#include "platform/text/Turkish.h"
#include "platform/ui/DataSetModel.h"
#include "reports/DizaynPreviewU.h"
#include "tests/reports/RaporTestYardimci.h"
#include "tests/support/DataModuleFixture.h"
#include "tests/support/SqlSatir.h"

#include <QDir>
#include <QFontMetricsF>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace rapor;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

QStringList dosyaAdlari() {
    QStringList l;
    for (const VarsayilanDizayn& v : varsayilanDizaynlar())
        l << QString::fromLatin1(v.dosyaAdi);
    return l;
}

// ---------------------------------------------------------------------------
// Writing the folder

TEST(VarsayilanDizaynlar, WrittenOnceIntoANewFolderAndReadBackByteForByte) {
    // The temporary root and everything written under it are removed when the test ends.
    QTemporaryDir kok;
    // The folder does not exist yet, so VarsayilanDizaynlariYaz has to create it before writing
    // anything.
    const QString klasor = kok.filePath("DefDizayn");
    // The return value is the number of files written; into an empty folder that is one per entry
    // of varsayilanDizaynlar().
    ASSERT_EQ(VarsayilanDizaynlariYaz(klasor), int(varsayilanDizaynlar().size()));
    // Both lists are sorted, so the order of the table and the order of the directory listing do
    // not matter. Only the set of names is compared.
    QStringList beklenen = dosyaAdlari();
    beklenen.sort();
    QStringList var = QDir(klasor).entryList(QDir::Files, QDir::Name);
    var.sort();
    // Names are compared exactly, so an extra file or a second copy under another letter case
    // would fail here.
    EXPECT_EQ(var, beklenen) << "the ticket and receipt only once, in lower case";
    for (const QString& ad : beklenen) {
        SCOPED_TRACE(ad.toStdString());
        const QByteArray bayt = raportest::okuBayt(QDir(klasor).filePath(ad));
        // Each file must begin with the four bytes TPF0 before it is parsed.
        ASSERT_TRUE(bayt.startsWith("TPF0"));
        // Parsing into stream objects and writing them back must give the very same bytes, so the
        // reader and writer agree on every default.
        const std::vector<StreamObject> nesneler = readLayoutFile(QDir(klasor).filePath(ad));
        EXPECT_EQ(writeLayout(nesneler), bayt);
        // The same bytes are loaded as a Layout under the file name. A layout must be graphical
        // and not text, and it must have exactly one page.
        Layout l = Layout::fromBytes(bayt, ad);
        EXPECT_FALSE(l.isText());
        ASSERT_EQ(l.graphicPageCount(), 1);
        // every element has a name of its own, as the designer needs
        QStringList adlar;
        for (const LayoutElement& e : l.pages().front().elements())
            adlar << e.name();
        // The count of names is compared with the count of distinct names, so any repeated name
        // fails. The full list is printed to show which one.
        EXPECT_EQ(adlar.size(), QSet<QString>(adlar.begin(), adlar.end()).size()) << adlar.join(' ').toStdString();
    }
    // A second run finds every file already there and writes nothing.
    EXPECT_EQ(VarsayilanDizaynlariYaz(klasor), 0);
}

TEST(VarsayilanDizaynlar, AFileThereInAnyLetterCaseIsKeptAndOnlyMissingOnesAreWritten) {
    QTemporaryDir kok;
    const QString klasor = kok.path();
    // the user's own receipt under the name the tool bar uses, and a
    // changed ticket under its own name
    const QByteArray kullanici = "TPF0 not a layout of ours";
    // The receipt is stored as Makbuz.mlf in mixed case. Its bytes parse as no layout, so it can
    // only survive if it is never read or replaced.
    raportest::yazBayt(QDir(klasor).filePath("Makbuz.mlf"), kullanici);
    Layout degisik = fisDizayni();
    // The hint of the first element is changed, so these bytes differ from the default ticket and
    // an overwrite would show.
    degisik.pages().front().elements().front().setHint(HintList("DATASET=FIS\r\nDATAFIELD=PLAKA\r\n"));
    degisik.write(QDir(klasor).filePath("fis.mlf"));
    const QByteArray degisikBayt = raportest::okuBayt(QDir(klasor).filePath("fis.mlf"));

    // Makbuz.mlf and fis.mlf both count as present, so exactly two fewer files are written than on
    // an empty folder.
    EXPECT_EQ(VarsayilanDizaynlariYaz(klasor), int(varsayilanDizaynlar().size()) - 2);
    EXPECT_EQ(raportest::okuBayt(QDir(klasor).filePath("Makbuz.mlf")), kullanici);
    // No lower-case twin is written beside the user's mixed-case receipt.
    EXPECT_FALSE(QDir(klasor).entryList(QDir::Files).contains("makbuz.mlf"));
    EXPECT_EQ(raportest::okuBayt(QDir(klasor).filePath("fis.mlf")), degisikBayt);

    // a deleted one comes back as it was first written
    const QString abone = QDir(klasor).filePath("Abone.mlf");
    // The bytes the first run wrote are kept, to compare with what the next run writes.
    const QByteArray ilk = raportest::okuBayt(abone);
    ASSERT_TRUE(QFile::remove(abone));
    // Only the removed file is missing, so exactly one file is written.
    EXPECT_EQ(VarsayilanDizaynlariYaz(klasor), 1);
    EXPECT_EQ(raportest::okuBayt(abone), ilk);
}

TEST(VarsayilanDizaynlar, AFolderThatCannotBeMadeIsAnErrorNamingIt) {
    QTemporaryDir kok;
    // a plain file where the folder's parent should be
    raportest::yazBayt(kok.filePath("Program"), "x");
    const QString klasor = kok.filePath("Program/DefDizayn");
    try {
        // The call is expected to throw. Reaching the next line means no error was raised.
        VarsayilanDizaynlariYaz(klasor);
        FAIL() << "no error";
    } catch (const sys::IoError& e) {
        // The message has to carry the full folder path, not just a generic failure.
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(klasor)) << e.what();
    }
}

// ---------------------------------------------------------------------------
// Names in another letter case

TEST(VarsayilanDizaynlar, ALayoutAskedByAnotherLetterCaseIsFound) {
    QTemporaryDir kok;
    const QString klasor = kok.path();
    // The defaults must be written first, so that a lower-case fis.mlf exists to be found.
    ASSERT_GT(VarsayilanDizaynlariYaz(klasor), 0);
    const QString kucuk = QDir(klasor).filePath("fis.mlf");
    // Each case pairs the path asked for with the path yerlesimDosyasiBul must return.
    struct Durum {
        QString istenen;
        QString bulunan;
    } durumlar[] = {
        {kucuk, kucuk},
        {QDir(klasor).filePath("Fis.mlf"), kucuk},
        {QDir(klasor).filePath("FIS.MLF"), kucuk},
        {QDir(klasor).filePath("Makbuz.mlf"), QDir(klasor).filePath("makbuz.mlf")},
        {QDir(klasor).filePath("yok.mlf"), QDir(klasor).filePath("yok.mlf")},
        {kok.filePath("Yok/Fis.mlf"), kok.filePath("Yok/Fis.mlf")},
    };
    // A file present in another letter case resolves to its name on disk. A missing file, or a
    // file in a missing folder, comes back unchanged as asked.
    for (const Durum& d : durumlar)
        EXPECT_EQ(yerlesimDosyasiBul(d.istenen), d.bulunan) << d.istenen.toStdString();

    // the runner loads it, and the report component gives it as the default
    yerlesimOnbelleginiBosalt();
    // Loading by the mixed-case name gives the bytes of the lower-case file on disk.
    EXPECT_EQ(yerlesimYukle(QDir(klasor).filePath("Fis.mlf")).bytes(), raportest::okuBayt(kucuk));
    TMvRapor r;
    // No fisayar.ini is written under the root. The mixed-case name given as the second argument
    // therefore comes back resolved to the lower-case file.
    EXPECT_EQ(r.GetReportFile(kok.filePath("fisayar.ini"), QDir(klasor).filePath("Fis.mlf"), true), kucuk);
    // a missing layout still fails with its own name
    try {
        yerlesimYukle(QDir(klasor).filePath("Yok.mlf"));
        FAIL() << "no error";
    } catch (const LayoutReadError& e) {
        // The message names the path as it was asked, with " can not be read" after it, not a
        // resolved path.
        EXPECT_EQ(QString::fromUtf8(e.what()), QDir(klasor).filePath("Yok.mlf") + " can not be read");
    }
}

// ---------------------------------------------------------------------------
// Running them over the database

constexpr double kDpi = 300;

// The texts printed on a page.
std::vector<const SayfaOgesi*> metinler(const HazirSayfa& s) {
    // The pointers point into s.ogeler and stay valid only while the page lives. Empty texts are
    // skipped, so blank fields never count as found or overlapping.
    std::vector<const SayfaOgesi*> l;
    for (const SayfaOgesi& o : s.ogeler)
        if (o.tur == SayfaOgesi::Tur::Metin && !o.metin.isEmpty())
            l.push_back(&o);
    return l;
}

// Returns the first text on the page that equals metin exactly, or nullptr if there is none. A
// partial match does not count.
const SayfaOgesi* bul(const HazirSayfa& s, const QString& metin) {
    for (const SayfaOgesi* o : metinler(s))
        if (o->metin == metin)
            return o;
    return nullptr;
}

// Counts exact matches over every page; each comparison adds 0 or 1. A row repeated across a page
// break counts twice.
int kacKez(const GrafikRapor& r, const QString& metin) {
    int n = 0;
    for (const HazirSayfa& s : r.sayfalar)
        for (const SayfaOgesi* o : metinler(s))
            n += o->metin == metin;
    return n;
}

// The font a text prints in, sized in tenths of a millimetre as the
// runner paints it.
QFont yaziTipi(const SayfaOgesi& o) {
    QFont f(o.font.name);
    // Points become tenths of a millimetre: size × 25.4 / 72 gives mm, and × 10 gives tenths. For
    // example, 10 pt gives 3.528 mm, which is 35.28 tenths and rounds to 35 pixels. The pixel size
    // is kept at 1 or more.
    f.setPixelSize(std::max(1, int(std::lround(o.font.size * 25.4 / 72.0 * 10))));
    f.setBold(o.font.bold);
    f.setItalic(o.font.italic);
    return f;
}

// How wide and high a text prints, in mm.
QSizeF metinOlcusu(const SayfaOgesi& o) {
    const QFontMetricsF fm(yaziTipi(o));
    // One pixel stands for a tenth of a millimetre, so dividing by 10 gives millimetres.
    return QSizeF(fm.horizontalAdvance(o.metin) / 10, fm.height() / 10);
}

// Every page: everything on the paper, no two texts (or a text and a
// barcode) on top of each other, and every one-line text fits its area.
void duzenKontrol(const GrafikRapor& r) {
    // The paper runs from the origin to kagitMm. Every item's corners are tested against it.
    const QRectF kagit(QPointF(0, 0), r.kagitMm);
    for (int p = 0; p < r.sayfaSayisi(); ++p) {
        SCOPED_TRACE("page " + std::to_string(p + 1));
        // Texts are gathered first. Barcodes are added in the loop below, so they join the overlap
        // check but not the fit check.
        std::vector<const SayfaOgesi*> kutular = metinler(r.sayfalar[size_t(p)]);
        for (const SayfaOgesi& o : r.sayfalar[size_t(p)].ogeler) {
            // corners, so that lines (no height) count too
            const QRectF a = o.alanMm.normalized();
            EXPECT_TRUE(kagit.contains(a.topLeft()) && kagit.contains(a.bottomRight()))
                << o.metin.toStdString() << " at " << a.left() << "," << a.top() << " " << a.width() << "x"
                << a.height();
            if (o.tur == SayfaOgesi::Tur::Barkod)
                kutular.push_back(&o);
        }
        for (size_t i = 0; i < kutular.size(); ++i) {
            const SayfaOgesi& a = *kutular[i];
            // Only one-line texts are measured here; word-wrapped texts are checked for height on
            // their own elsewhere. The 0.05 mm slack absorbs rounding.
            if (a.tur == SayfaOgesi::Tur::Metin && !a.kelimeKaydir) {
                const QSizeF olcu = metinOlcusu(a);
                EXPECT_LE(olcu.width(), a.alanMm.width() + 0.05) << a.metin.toStdString();
                EXPECT_LE(olcu.height(), a.alanMm.height() + 0.05) << a.metin.toStdString();
            }
            // Each pair is compared once, with j always after i.
            for (size_t j = i + 1; j < kutular.size(); ++j) {
                const QRectF k = a.alanMm.intersected(kutular[j]->alanMm);
                // An overlap counts only when it is over 0.01 mm in both directions, so areas that
                // merely touch at an edge pass.
                EXPECT_FALSE(k.width() > 0.01 && k.height() > 0.01)
                    << a.metin.toStdString() << " / " << kutular[j]->metin.toStdString();
            }
        }
    }
}


// A data module on a fresh database with the car park's settings row; the
// report component answers the data names from `veri`.
class DizaynCalisma : public ::testing::Test {
protected:
    // A settings row with key 1 is inserted only when the table is empty. The UPDATE then sets the
    // name, address and phone on every row, so the layouts have known header texts.
    void SetUp() override {
        if (dm.scalar("SELECT COUNT(*) FROM AYAR").toInt() == 0)
            testsupport::sqlSatirEkle(dm->Vandrel_DB, "AYAR", {{"BLAYARKODU", 1}});
        testsupport::sqlCalistir(dm->Vandrel_DB, "UPDATE AYAR SET PARKADI = :A, ADRES = :B, TEL = :C",
                                 {{"A", u("Kadıköy Merkez Otoparkı")},
                                  {"B", u("Rıhtım Cad. No: 12 Kadıköy / İstanbul")},
                                  {"C", "0216 555 44 33"}});
        // Data names are answered from veri. A name missing from the map leaves ds as it was, so
        // the runner sees it as unresolved.
        rapor.OnGetDataSet = [this](TMvRapor*, const QString& ad, db::DataSetBase*& ds) {
            const auto it = veri.find(ad);
            if (it != veri.end())
                ds = it->second;
        };
    }

    void hareket(const testsupport::SqlAlanlar& alanlar) {
        testsupport::sqlSatirEkle(dm->Vandrel_DB, "HAREKET", alanlar);
    }

    // Opens the dataset and puts it on the row where `alan` is `deger`.
    db::DataSetBase* ac(db::DataSet& ds, const QString& alan = {}, const QVariant& deger = {}) {
        // Opens the dataset. When a field is given, it moves to the matching row; if no row
        // matches, the test records a failure but still returns the dataset. The pointer is stored
        // in veri, so the dataset must outlive the run.
        ds.open();
        if (!alan.isEmpty()) {
            EXPECT_TRUE(ds.locate(alan, deger)) << alan.toStdString();
        }
        return &ds;
    }

    // Takes the layout by value and writes it to the test's temporary folder. The run therefore
    // uses what the writer produced and the reader parsed, not the object in memory.
    GrafikRapor calistir(Layout l) {
        // as the program writes it and the runner reads it
        const QString yol = dizin.filePath("dizayn.mlf");
        l.write(yol);
        // bagla resolves each data name through rapor's OnGetDataSet, and veri must be filled
        // before this point. grafikHazirla then lays out the pages.
        RaporCalismasi c(&rapor, Layout::read(yol));
        EXPECT_TRUE(c.bagla()) << "every data name resolves";
        return c.grafikHazirla();
    }

    // The connected data module owns the database and the datasets that tests place in veri.
    testsupport::ConnectedDataModule dm;
    // Holds the dizayn.mlf written by calistir. Each run overwrites it.
    QTemporaryDir dizin;
    TMvRapor rapor;
    // Maps a layout's data name to a dataset. The map owns nothing; entries point at data module
    // members or at locals of the test.
    std::map<QString, db::DataSetBase*> veri;
};

TEST_F(DizaynCalisma, TicketPrintsTheEntryOnRollPaperWithItsReceiptNumberAsABarcode) {
    // Two entries are inserted and only the first is located, so the ticket must print the current
    // row alone.
    hareket({{"BLHRKKODU", 7}, {"HAREKETKODU", "F00000421"}, {"PLAKA", u("34 ÇĞŞ 1907")},
             {"GIRISTARIHI", QDate(2026, 3, 7)}, {"GIRISSAATI", QTime(8, 15, 30)}, {"ARACDURUM", "I"}});
    hareket({{"BLHRKKODU", 8}, {"HAREKETKODU", "F00000422"}, {"PLAKA", "06 ZZ 1"},
             {"GIRISTARIHI", QDate(2026, 3, 7)}, {"GIRISSAATI", QTime(9, 0)}, {"ARACDURUM", "I"}});
    veri["FIS"] = ac(dm->Hareket_Ds, "PLAKA", u("34 ÇĞŞ 1907"));
    veri["OZEL"] = ac(dm->Ayar_Ds);

    const GrafikRapor r = calistir(fisDizayni());
    ASSERT_EQ(r.sayfaSayisi(), 1);
    // The width must be 80 mm; the height is taken from the result itself and is not checked.
    EXPECT_EQ(r.kagitMm, QSizeF(80, r.kagitMm.height()));
    const HazirSayfa& s = r.sayfalar[0];
    const SayfaOgesi* ad = bul(s, u("Kadıköy Merkez Otoparkı"));
    const SayfaOgesi* baslik = bul(s, u("GİRİŞ FİŞİ"));
    const SayfaOgesi* plaka = bul(s, u("34 ÇĞŞ 1907"));
    const SayfaOgesi* no = bul(s, "F00000421");
    // Dates and times are formatted with the program's own text helpers, so the expected strings
    // match what the runner prints.
    const SayfaOgesi* tarih = bul(s, text::formatDate(QDate(2026, 3, 7)));
    const SayfaOgesi* saat = bul(s, text::formatTime(QTime(8, 15, 30)));
    ASSERT_TRUE(ad && baslik && plaka && no && tarih && saat);
    EXPECT_FALSE(bul(s, "06 ZZ 1")) << "only the current movement";
    EXPECT_TRUE(bul(s, "0216 555 44 33"));
    // from the top: car park, title, plate, number, date, time
    EXPECT_LT(ad->alanMm.bottom(), baslik->alanMm.top() + 0.01);
    EXPECT_LT(baslik->alanMm.bottom(), plaka->alanMm.top() + 0.01);
    EXPECT_LT(plaka->alanMm.bottom(), no->alanMm.top() + 0.01);
    EXPECT_LT(no->alanMm.bottom(), tarih->alanMm.top() + 0.01);
    EXPECT_LT(tarih->alanMm.bottom(), saat->alanMm.top() + 0.01);
    EXPECT_TRUE(plaka->font.bold);
    duzenKontrol(r);

    // The page is rendered at kDpi and read back for barcodes. Exactly one code must be found: a
    // CODE-128 carrying the entry's number.
    EXPECT_EQ(raportest::barkodlariOku(r.resim(0, kDpi)), QStringList{"CODE-128:F00000421"});
}

TEST_F(DizaynCalisma, ReceiptPrintsEntryExitFeeAndPayment) {
    hareket({{"BLHRKKODU", 11}, {"HAREKETKODU", "F00000077"}, {"PLAKA", "35 KL 808"},
             {"GIRISTARIHI", QDate(2026, 3, 7)}, {"GIRISSAATI", QTime(8, 15)},
             {"CIKISTARIHI", QDate(2026, 3, 8)}, {"CIKISSAATI", QTime(17, 45, 10)}, {"TOPLAMUCRET", 1234.5},
             {"ODENEN", 1000}, {"ODEMETURU", 1}, {"ICYIKAMA", "1"}, {"ARACDURUM", "O"}});
    // The receipt reads from HareketAra_Ds, located on the plate of the single inserted row.
    veri["FIS"] = ac(dm->HareketAra_Ds, "PLAKA", "35 KL 808");
    veri["OZEL"] = ac(dm->Ayar_Ds);

    const GrafikRapor r = calistir(makbuzDizayni());
    ASSERT_EQ(r.sayfaSayisi(), 1);
    const HazirSayfa& s = r.sayfalar[0];
    // The expected money texts come from the same display formatting the fields use, so the test
    // does not depend on the locale's separators.
    const QString ucret = ui::fieldDisplayText(dm->HareketAra_Ds.fieldByName("TOPLAMUCRET"));
    const QString odenen = ui::fieldDisplayText(dm->HareketAra_Ds.fieldByName("ODENEN"));
    // A sanity check that the fee text really shows 1234, with or without a thousands dot.
    ASSERT_TRUE(ucret.contains("1234") || ucret.contains("1.234")) << ucret.toStdString();
    for (const QString& t : {u("ÖDEME MAKBUZU"), QString("35 KL 808"), QString("F00000077"),
                             text::formatDate(QDate(2026, 3, 7)), text::formatDate(QDate(2026, 3, 8)),
                             text::formatTime(QTime(17, 45, 10)), ucret, odenen, u("Kredi Kartı"), u("İç")})
        EXPECT_TRUE(bul(s, t)) << t.toStdString();
    // entry before exit, the fee before the amount paid, both right of their captions
    const SayfaOgesi* giris = bul(s, text::formatDate(QDate(2026, 3, 7)));
    const SayfaOgesi* cikis = bul(s, text::formatDate(QDate(2026, 3, 8)));
    ASSERT_TRUE(giris && cikis);
    EXPECT_LT(giris->alanMm.bottom(), cikis->alanMm.top() + 0.01);
    const SayfaOgesi* u1 = bul(s, ucret);
    const SayfaOgesi* u2 = bul(s, odenen);
    const SayfaOgesi* e1 = bul(s, u("Ücret"));
    ASSERT_TRUE(u1 && u2 && e1);
    EXPECT_LT(u1->alanMm.bottom(), u2->alanMm.top() + 0.01);
    // The fee and its caption share a line: their vertical centres agree within 0.01 mm.
    EXPECT_NEAR(u1->alanMm.center().y(), e1->alanMm.center().y(), 0.01);
    // The fee starts at or right of the caption's right edge.
    EXPECT_GT(u1->alanMm.left(), e1->alanMm.right() - 0.01);
    duzenKontrol(r);
}

TEST_F(DizaynCalisma, SubscriberReceiptPrintsTheSubscriberAndTheExtensionMovement) {
    testsupport::sqlSatirEkle(dm->Vandrel_DB, "ABONE",
                              {{"BLABONEKODU", 3}, {"ADI", u("Şükrü")}, {"SOYADI", u("Öztürk")},
                               {"PLAKA", "16 AB 316"}, {"ABONELIKBITIS", QDate(2026, 5, 1)}, {"AKTIF", "1"}});
    // A second subscriber exists. Only subscriber 3 is located, so the second one must not appear.
    testsupport::sqlSatirEkle(dm->Vandrel_DB, "ABONE",
                              {{"BLABONEKODU", 4}, {"ADI", "Ali"}, {"SOYADI", "Veli"}, {"PLAKA", "16 CD 1"}});
    hareket({{"BLHRKKODU", 21}, {"PLAKA", "16 AB 316"}, {"GIRISTARIHI", QDate(2026, 3, 7)},
             {"GIRISSAATI", QTime(10, 0)}, {"CIKISTARIHI", QDate(2026, 3, 7)}, {"CIKISSAATI", QTime(10, 0)},
             {"ARACDURUM", "A"}, {"TOPLAMUCRET", 600}, {"ODENEN", 600}, {"OZEL_TANIM1", "Abonelik Uzatma"},
             {"ACIKLA", u("(Eski Abone Tarihi :01.04.2026, Yeni Abone Tarihi :01.05.2026) (Uzatılan Gün : 30 "
                          "Gün, Abonelik Uzatma Şekli :Tüm hafta)")}});
    // Movement, subscriber and settings are each located on a single row by key.
    veri["HAREKET"] = ac(dm->HareketAra_Ds, "BLHRKKODU", 21);
    veri["ABONE"] = ac(dm->QAbone, "BLABONEKODU", 3);
    veri["OZEL"] = ac(dm->Ayar_Ds);

    const GrafikRapor r = calistir(aboneMakbuzDizayni());
    ASSERT_EQ(r.sayfaSayisi(), 1);
    const HazirSayfa& s = r.sayfalar[0];
    const QString tutar = ui::fieldDisplayText(dm->HareketAra_Ds.fieldByName("TOPLAMUCRET"));
    for (const QString& t : {u("ABONELİK MAKBUZU"), u("Şükrü"), u("Öztürk"), QString("16 AB 316"),
                             QString("Abonelik Uzatma"), text::formatDate(QDate(2026, 5, 1)), tutar})
        EXPECT_TRUE(bul(s, t)) << t.toStdString();
    // Nothing from the unlocated subscriber is printed.
    EXPECT_FALSE(bul(s, "Ali"));
    // the long description wraps inside its area
    bool aciklama = false;
    for (const SayfaOgesi* o : metinler(s))
        if (o->metin.startsWith("(Eski Abone")) {
            aciklama = true;
            EXPECT_TRUE(o->kelimeKaydir);
            // The text is measured word-wrapped at the area's width in tenths of a mm, with a
            // practically unlimited height. The result is then scaled back to mm and compared with
            // the area's height.
            const QRectF olcu = QFontMetricsF(yaziTipi(*o)).boundingRect(
                QRectF(0, 0, o->alanMm.width() * 10, 1e6), Qt::TextWordWrap, o->metin);
            EXPECT_LE(olcu.height() / 10, o->alanMm.height() + 0.05);
        }
    // Fails if the description never printed at all, which the loop above would otherwise pass
    // silently.
    EXPECT_TRUE(aciklama);
    duzenKontrol(r);
}

TEST_F(DizaynCalisma, MovementListRunsOverThreePagesWithPageNumbersAndTotalsAtTheEnd) {
    // Plates run from P0001 to P0100 and numbers from F00000001 up. All plates start with "P0",
    // which the per-page check relies on.
    for (int i = 1; i <= 100; ++i)
        hareket({{"BLHRKKODU", i}, {"HAREKETKODU", QString("F%1").arg(i, 8, 10, QChar('0'))},
                 {"PLAKA", QString("P%1").arg(i, 4, 10, QChar('0'))}, {"GIRISTARIHI", QDate(2026, 3, 7)},
                 {"GIRISSAATI", QTime(8, 0)}, {"TOPLAMUCRET", 10}, {"ODENEN", 10}, {"ARACDURUM", "O"}});
    veri["HAREKET"] = ac(dm->HareketAra_Ds);
    db::MemTable& t = dm->Rx_T;
    // The memory table is emptied and given exactly one posted row. Its totals are preformatted
    // strings, so they print exactly as set.
    t.emptyTable();
    t.append();
    t.fieldByName("RAPORBASLIK").setValue(u("07.03.2026 tarihli hareketler"));
    t.fieldByName("TOPLAMUCRET").setValue("1.000,00");
    t.fieldByName("TOPLAMODENEN").setValue("999,00");
    t.fieldByName("FARK").setValue("1,00");
    t.post();
    veri["ALTTOPLAM"] = &t;
    veri["OZEL"] = ac(dm->Ayar_Ds);

    const GrafikRapor r = calistir(hareketListesiDizayni());
    ASSERT_EQ(r.sayfaSayisi(), 3);
    // The list prints on 210 × 297 mm paper.
    EXPECT_EQ(r.kagitMm, QSizeF(210, 297));
    for (int i = 1; i <= 100; ++i) {
        const QString plaka = QString("P%1").arg(i, 4, 10, QChar('0'));
        // Each plate appears exactly once over all pages, so no row is lost or repeated at a page
        // break.
        EXPECT_EQ(kacKez(r, plaka), 1) << plaka.toStdString();
    }
    for (int p = 0; p < 3; ++p) {
        const HazirSayfa& s = r.sayfalar[size_t(p)];
        SCOPED_TRACE("page " + std::to_string(p + 1));
        const SayfaOgesi* no = bul(s, QString("Sayfa : %1").arg(p + 1));
        ASSERT_TRUE(no);
        // The page number's top must lie below 297 − 10 − 8 − 0.01, which is 278.99 mm.
        EXPECT_GT(no->alanMm.top(), 297 - 10 - 8 - 0.01) << "in the page footer";
        // the column header on every page, every line between it and the footer
        const SayfaOgesi* kolon = bul(s, "Plaka");
        ASSERT_TRUE(kolon);
        for (const SayfaOgesi* o : metinler(s))
            if (o->metin.startsWith("P0")) {
                EXPECT_TRUE(o->alanMm.top() > kolon->alanMm.bottom() && o->alanMm.bottom() < no->alanMm.top())
                    << o->metin.toStdString();
            }
        // title on the first page, count and totals on the last
        EXPECT_EQ(bool(bul(s, u("GİRİŞ ÇIKIŞ RAPORU"))), p == 0);
        EXPECT_EQ(bool(bul(s, u("07.03.2026 tarihli hareketler"))), p == 0);
        EXPECT_EQ(bool(bul(s, "1.000,00")), p == 2);
        // "100" is the printed row count, expected only on the last page.
        EXPECT_EQ(bool(bul(s, "100")), p == 2);
    }
    // the rows in the order of the dataset
    const SayfaOgesi* ilk = bul(r.sayfalar[0], "P0001");
    const SayfaOgesi* ikinci = bul(r.sayfalar[0], "P0002");
    ASSERT_TRUE(ilk && ikinci);
    // P0001 is printed above P0002 on the first page, matching the dataset's order.
    EXPECT_LT(ilk->alanMm.top(), ikinci->alanMm.top());
    duzenKontrol(r);
}

// The other lists over a few real rows: each row's key text printed once,
// the row count in the summary, and a tidy page.
struct ListeDurumu {
    const char* ad;
    Layout (*kur)();
    std::vector<const char*> beklenen;
};

// Uses the database fixture, with one ListeDurumu per instance.
class ListeDizaynlari : public DizaynCalisma, public ::testing::WithParamInterface<ListeDurumu> {};

TEST_P(ListeDizaynlari, PrintEveryRowOnce) {
    const ListeDurumu& c = GetParam();
    // Three rows go into ABONE, HAREKET and BARIYERLOG each, with values that depend on i. Any of
    // the four list layouts therefore has rows to print.
    for (int i = 1; i <= 3; ++i) {
        testsupport::sqlSatirEkle(dm->Vandrel_DB, "ABONE",
                                  {{"BLABONEKODU", i}, {"ADI", QString("Ad%1").arg(i)},
                                   {"SOYADI", QString("Soyad%1").arg(i)}, {"PLAKA", QString("34 AB %1").arg(i)},
                                   {"ISYERIADI", u("Öz İnşaat")}, {"ABONELIKBITIS", QDate(2026, 5, i)}});
        hareket({{"BLHRKKODU", i}, {"HAREKETKODU", QString("F%1").arg(i)}, {"PLAKA", QString("34 AB %1").arg(i)},
                 {"GIRISTARIHI", QDate(2026, 3, i)}, {"CIKISTARIHI", QDate(2026, 3, i)},
                 {"GIRISSAATI", QTime(8, 0)}, {"TOPLAMUCRET", 50 * i}, {"ODENEN", 50 * i}, {"ODEMETURU", 0},
                 {"TUTARTURU", "2"}, {"KASA", "1"}, {"ARACDURUM", "O"}});
        testsupport::sqlSatirEkle(dm->Vandrel_DB, "BARIYERLOG",
                                  {{"BLKODU", i}, {"ISLEMTURU", i}, {"TARIHI", QDate(2026, 3, i)},
                                   {"SAATI", QTime(9, i)}, {"ACIKLAMA", QString("Bariyer %1").arg(i)},
                                   {"KAYDEDEN", "YETKILI"}});
    }
    // Same one-row summary table as in the movement list, with its totals as preformatted strings.
    db::MemTable& t = dm->Rx_T;
    t.emptyTable();
    t.append();
    t.fieldByName("RAPORBASLIK").setValue("Mart");
    t.fieldByName("TOPLAMUCRET").setValue("300,00");
    t.fieldByName("TOPLAMODENEN").setValue("250,00");
    t.fieldByName("FARK").setValue("50,00");
    t.post();
    // Every data name any of these layouts may ask for is served. Names a layout does not use are
    // simply left unused.
    veri["ABONE"] = ac(dm->AboneAra2_Ds);
    veri["KASA"] = ac(dm->KasaHrAra_Ds);
    veri["BARIYERLOG"] = ac(dm->BariyerLog_Ds);
    veri["ALTTOPLAM"] = &t;
    veri["OZEL"] = ac(dm->Ayar_Ds);

    const GrafikRapor r = calistir(c.kur());
    ASSERT_EQ(r.sayfaSayisi(), 1);
    for (const char* b : c.beklenen)
        EXPECT_EQ(kacKez(r, u(b)), 1) << b;
    // The car park name prints exactly once, so the one-page result holds a single header.
    EXPECT_EQ(kacKez(r, u("Kadıköy Merkez Otoparkı")), 1);
    duzenKontrol(r);
}

INSTANTIATE_TEST_SUITE_P(
    Varsayilan, ListeDizaynlari,
    ::testing::Values(ListeDurumu{"Abone", &aboneListesiDizayni,
                                  {"Ad1", "Ad2", "Ad3", "Soyad2", "34 AB 3", "ABONE LİSTESİ", "3"}},
                      ListeDurumu{"AltToplam", &altToplamDizayni, {"Mart", "300,00", "250,00", "50,00"}},
                      ListeDurumu{"KasaRaporu", &kasaRaporuDizayni, {"F1", "F2", "F3", "34 AB 2", "3"}},
                      ListeDurumu{"BariyerLog", &bariyerLogDizayni,
                                  {"Bariyer 1", "Bariyer 2", "Bariyer 3", "BARİYER LOGLARI"}}),
    [](const auto& i) { return std::string(i.param.ad); });

// The impound list and the impound record over real rows with the joined
// truck and team names, as the list's query and the card give them: every
// row once, the record alone on its sheet, and tidy pages.
TEST_F(DizaynCalisma, ImpoundListAndRecordPrintTheirRowsTidily) {
    // A single truck and a single team are joined to all three records, so the truck name prints
    // on every list row.
    testsupport::sqlSatirEkle(dm->Vandrel_DB, "CEKICI", {{"BLCKKODU", 1}, {"ARACTANIM", u("Vinç 1")}});
    testsupport::sqlSatirEkle(dm->Vandrel_DB, "TRAFIKEKIP", {{"BLEKKODU", 1}, {"EKIPTANIM", "Merkez"}});
    for (int i = 1; i <= 3; ++i)
        testsupport::sqlSatirEkle(dm->Vandrel_DB, "YEDIEMIN",
                                  {{"BLYEKODU", i}, {"EVRAKNO", QString("TUT-%1").arg(i)},
                                   {"RPLAKA", QString("34 YE %1").arg(i)}, {"BLCKKODU", 1}, {"BLEKKODU", 1},
                                   {"ARACGELISTARIHI", QDate(2026, 3, i)}, {"ARACGELISZAMANI", QTime(8, 30)},
                                   {"TOPLAMODENMESIGEREKEN", 70.5 * i}, {"RMARKA", "Fiat"},
                                   {"YEACIKLAMA", u("Sağ ön çamurluk ezik")}});
    // The list runs over the test's own join, sorted by plate, under the dataset name given here.
    db::DataSet liste(dm->Vandrel_DB, dm->Vandrel_Tr, "YedEmin_Q");
    liste.setSelectSql("SELECT YEDIEMIN.*, CEKICI.ARACTANIM, TRAFIKEKIP.EKIPTANIM FROM YEDIEMIN "
                       "LEFT JOIN CEKICI ON CEKICI.BLCKKODU = YEDIEMIN.BLCKKODU "
                       "LEFT JOIN TRAFIKEKIP ON TRAFIKEKIP.BLEKKODU = YEDIEMIN.BLEKKODU ORDER BY YEDIEMIN.RPLAKA");
    // The card's dataset selects every record and is then located on record 2.
    db::DataSet kayit(dm->Vandrel_DB, dm->Vandrel_Tr, "YediEmin_Ds");
    kayit.setSelectSql("SELECT * FROM YEDIEMIN");
    veri["YEDIEMINRAPOR"] = ac(liste);
    veri["YEDIEMIN"] = ac(kayit, "BLYEKODU", 2);
    veri["OZEL"] = ac(dm->Ayar_Ds);
    {
        const GrafikRapor r = calistir(yediEminListesiDizayni());
        ASSERT_EQ(r.sayfaSayisi(), 1);
        for (const char* b : {"TUT-1", "TUT-2", "TUT-3", "34 YE 3", "YEDİ EMİN KAYITLARI"})
            EXPECT_EQ(kacKez(r, u(b)), 1) << b;
        // The joined truck name appears once per row, three times in all.
        EXPECT_EQ(kacKez(r, u("Vinç 1")), 3);
        EXPECT_EQ(kacKez(r, u("Kadıköy Merkez Otoparkı")), 1);
        duzenKontrol(r);
    }
    {
        const GrafikRapor r = calistir(yediEminKartDizayni());
        ASSERT_EQ(r.sayfaSayisi(), 1);
        for (const char* b : {"TUT-2", "34 YE 2", "Fiat", "Sağ ön çamurluk ezik", "YEDİ EMİN KAYIT BİLGİLERİ"})
            EXPECT_EQ(kacKez(r, u(b)), 1) << b;
        // The card prints only the located record, so record 1's plate is absent.
        EXPECT_EQ(kacKez(r, "34 YE 1"), 0) << "the current record alone";
        duzenKontrol(r);
    }
}

} // namespace
