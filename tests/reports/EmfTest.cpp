// Page metafiles: a prepared page recorded as EMF, read by a third-party
// converter (emf2svg-conv), played back by our player and compared pixel
// for pixel with the page painted directly, its barcode read by zbarimg;
// the Base64 pages text; and broken files fed to the player.
#include "platform/db/DataSet.h"
#include "reports/DizaynAnaU.h"
#include "reports/DizaynPreviewU.h"
#include "reports/EmfKayitlari.h"
#include "reports/EmfOynatici.h"
#include "reports/EmfYazici.h"
#include "reports/StBarCode.h"
#include "tests/reports/RaporTestYardimci.h"

#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <random>

using namespace rapor;

namespace {

const QString kTurkce = QStringLiteral(u"Şoför Ağaoğlu İĞÜŞÇÖ ığüşçö");
const QString kDonuk = QStringLiteral(u"DİKEY ÇIKIŞ");
// Serves both as the barcode's content and, after "CODE-128:", as the value zbarimg must read
// back; the SVG check also looks for it as text.
const QString kKod = QStringLiteral("VANDREL-2026");

// Reads four bytes at `at` as a little-endian unsigned value; for example, bytes 18 00 00 00 give
// 24. The caller must keep at + 4 within the array, because nothing here checks it.
quint32 u32(const QByteArray& b, qsizetype at) {
    return quint32(quint8(b[at])) | (quint32(quint8(b[at + 1])) << 8) | (quint32(quint8(b[at + 2])) << 16) |
           (quint32(quint8(b[at + 3])) << 24);
}

// Writes `v` over the four bytes at `at`, lowest byte first, mirroring u32; for example, 24
// becomes 18 00 00 00. The caller must keep the range inside the array.
void u32Yaz(QByteArray& b, qsizetype at, quint32 v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xFF);
}

// Offsets and types of the records of a metafile, in order.
std::vector<std::pair<qsizetype, quint32>> kayitlar(const QByteArray& emf) {
    // Each record carries its type in its first four bytes and its size in the next four; the next
    // record starts `size` bytes further on.
    std::vector<std::pair<qsizetype, quint32>> r;
    // A record header that would run past the data ends the walk, so a size that points beyond the
    // file leaves that record as the last one listed.
    for (qsizetype at = 0; at + 8 <= emf.size();) {
        const quint32 boy = u32(emf, at + 4);
        r.emplace_back(at, u32(emf, at));
        // The record is listed first, then a size below 8 (0 included) stops the walk; without
        // this check `at` would not advance and the loop would never end.
        if (boy < 8)
            break;
        at += boy;
    }
    return r;
}

// Only the type and the area in millimetres are set here; every other field keeps the SayfaOgesi
// default and is set by the caller.
SayfaOgesi oge(SayfaOgesi::Tur tur, QRectF mm) {
    SayfaOgesi o;
    o.tur = tur;
    o.alanMm = mm;
    return o;
}

// A picture: dark and light quarters, so that a misplaced or mirrored
// picture shows.
std::shared_ptr<const QImage> ornekResim() {
    // The image is 60×40 with a dark top-left quarter and a blue bottom-right quarter; the other
    // two quarters stay white.
    QImage img(60, 40, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.fillRect(0, 0, 30, 20, QColor(20, 20, 20));
    p.fillRect(30, 20, 30, 20, QColor(40, 40, 160));
    p.end();
    return std::make_shared<const QImage>(img);
}

// The items of the sample page, each with a name for the per-item checks.
struct OrnekOge {
    const char* ad;
    SayfaOgesi oge;
};

// `sayfa` changes only the wrapped text's page number, so every page of a multi-page report
// differs; the pages-text test relies on that when it expects distinct metafiles.
std::vector<OrnekOge> ornekOgeler(int sayfa = 0) {
    std::vector<OrnekOge> l;
    SayfaOgesi m = oge(SayfaOgesi::Tur::Metin, {10, 8, 120, 8});
    m.metin = kTurkce;
    m.font.size = 12;
    m.font.bold = true;
    l.push_back({"Text", m});

    SayfaOgesi alt = oge(SayfaOgesi::Tur::Metin, {10, 18, 60, 14});
    // For example, sayfa 0 gives "Sayfa 1 – …", which is the text the converter test looks for in
    // the first file only.
    alt.metin = QStringLiteral(u"Sayfa %1 – kelimeleri kaydırılan uzun bir açıklama").arg(sayfa + 1);
    alt.font.size = 9;
    alt.font.underline = true;
    alt.kelimeKaydir = true;
    l.push_back({"WrappedUnderlinedText", alt});

    SayfaOgesi d = oge(SayfaOgesi::Tur::DonukMetin, {140, 10, 10, 60});
    d.metin = kDonuk;
    d.aci = 900;
    d.font.size = 14;
    l.push_back({"RotatedLabel", d});

    // A zero height makes a horizontal line; pikselAlan pads it, so its check area still covers
    // some pixels.
    SayfaOgesi c = oge(SayfaOgesi::Tur::Cizgi, {10, 36, 120, 0});
    c.kalemMm = 0.5;
    l.push_back({"Line", c});

    SayfaOgesi cerceve = oge(SayfaOgesi::Tur::Dikdortgen, {10, 40, 40, 20});
    cerceve.kalemMm = 0.6;
    l.push_back({"Frame", cerceve});

    SayfaOgesi dolu = oge(SayfaOgesi::Tur::Dikdortgen, {55, 40, 30, 20});
    // This item has a zero pen width and a dark fill.
    dolu.kalemMm = 0;
    dolu.zemin = QColor(30, 30, 30);
    l.push_back({"FilledRectangle", dolu});

    SayfaOgesi e = oge(SayfaOgesi::Tur::Elips, {90, 40, 40, 20});
    e.kalemMm = 0.5;
    e.zemin = QColor(90, 90, 90);
    l.push_back({"Ellipse", e});

    SayfaOgesi y = oge(SayfaOgesi::Tur::YuvarlakDikdortgen, {10, 65, 30, 15});
    y.kalemMm = 0.5;
    l.push_back({"RoundRectangle", y});

    SayfaOgesi r = oge(SayfaOgesi::Tur::Resim, {45, 65, 30, 20});
    r.resim = ornekResim();
    r.resimUzat = true;
    l.push_back({"Picture", r});

    SayfaOgesi b = oge(SayfaOgesi::Tur::Barkod, {10, 90, 90, 22});
    auto bc = std::make_shared<TStBarCode>();
    bc->BarcodeType = TBarCodeType::bcCode128;
    bc->Code = kKod;
    bc->BarWidth = 15;
    QFont bf(QStringLiteral("DejaVu Sans"));
    bf.setPixelSize(30);
    bc->Font = bf;
    b.barkod = bc;
    l.push_back({"Barcode", b});
    return l;
}

// The paper is 160×120 mm, which the header test expects back; each page takes a fresh item list
// built with its own index.
GrafikRapor ornekRapor(int sayfaSayisi = 1) {
    GrafikRapor r;
    r.kagitMm = QSizeF(160, 120);
    for (int s = 0; s < sayfaSayisi; ++s) {
        HazirSayfa h;
        for (OrnekOge& o : ornekOgeler(s))
            h.ogeler.push_back(o.oge);
        r.sayfalar.push_back(std::move(h));
    }
    return r;
}

// Antialiasing is off, so edges are painted without grey blends that the dark-pixel threshold
// would count unevenly. The image is returned even when playback fails, so tests can check that
// nothing was painted. `sonuc` is only written when given.
QImage oynat(const QByteArray& emf, QSize boy, bool* sonuc = nullptr) {
    QImage img(boy, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    const bool ok = emfOynat(p, emf, QRectF(QPointF(0, 0), QSizeF(boy)));
    p.end();
    if (sonuc)
        *sonuc = ok;
    return img;
}

// The threshold sits on Qt's weighted grey. For example, the picture's blue (40,40,160) gives
// (40·11+40·16+160·5)/32 = 58, which counts as dark; white gives 255.
bool koyu(QRgb c) {
    return qGray(c) < 160;
}

// Dark pixels of `a` inside `alan` with no dark pixel of `b` within
// `yaricap` pixels, and how many dark pixels `a` has there.
std::pair<int, int> eksikKoyu(const QImage& a, const QImage& b, const QRect& alan, int yaricap) {
    // For each dark pixel of `a` in the area (clipped to `a`), the code searches a square of side
    // 2·yaricap+1 in `b`; a radius of 2 means a 5×5 window, so rounding shifts of up to two pixels
    // do not count as misses. Neighbours outside `b` count as light. The measure is one-sided, so
    // tests call it both ways to catch missing ink and extra ink.
    int eksik = 0, toplam = 0;
    const QRect r = alan.intersected(a.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            if (!koyu(a.pixel(x, y)))
                continue;
            ++toplam;
            bool var = false;
            // The `!var` conditions end both loops at the first dark neighbour found.
            for (int dy = -yaricap; dy <= yaricap && !var; ++dy) {
                for (int dx = -yaricap; dx <= yaricap && !var; ++dx) {
                    const QPoint q(x + dx, y + dy);
                    var = b.rect().contains(q) && koyu(b.pixel(q));
                }
            }
            if (!var)
                ++eksik;
        }
    }
    return {eksik, toplam};
}

// The area is clipped to the image, so an area larger than the image only counts what lies inside
// it.
int koyuSayisi(const QImage& img, const QRect& alan) {
    int n = 0;
    const QRect r = alan.intersected(img.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += koyu(img.pixel(x, y)) ? 1 : 0;
    return n;
}

// The conversion factor is dpi/25.4 pixels per millimetre. For example, the line {10,36,120,0} at
// 150 dpi, padded by 1.5 mm, becomes {8.5,34.5,123,3} mm, which is about (50.2, 203.7, 726.4,
// 17.7) pixels. toAlignedRect rounds outward to QRect(50, 203, 727, 19), so partly covered pixels
// are included.
QRect pikselAlan(const QRectF& mm, double dpi, double payMm = 1.5) {
    const double k = dpi / 25.4;
    const QRectF r = mm.normalized().adjusted(-payMm, -payMm, payMm, payMm);
    return QRectF(r.x() * k, r.y() * k, r.width() * k, r.height() * k).toAlignedRect();
}


// ---------------------------------------------------------------------------
// The third-party converter

TEST(EmfSayfa, TheWorkFolderFileIsAnEmfThatEmf2svgConvertsWithEveryTextShapeAndPicture) {
    QTemporaryDir dizin;
    const GrafikRapor r = ornekRapor(2);
    // One file is written per page, numbered from 1. The names end in .wmf, while the checks below
    // read EMF records from them.
    const QStringList yollar = sayfaDosyalariYaz(r, dizin.filePath("Temp"));
    ASSERT_EQ(yollar, (QStringList{dizin.filePath("Temp/Temp1.wmf"), dizin.filePath("Temp/Temp2.wmf")}));

    const QByteArray emf = raportest::okuBayt(yollar[0]);
    // The header fields read below, up to offset 56, must lie within the data.
    ASSERT_GE(emf.size(), 108);
    EXPECT_EQ(u32(emf, 0), emf::EMR_HEADER) << "the file starts with the metafile header";
    EXPECT_EQ(u32(emf, 40), emf::kImza);
    EXPECT_EQ(u32(emf, 48), quint32(emf.size())) << "the header gives the file's length";
    // The record walk is counted independently and compared with the count the header stores at
    // offset 52.
    const auto k = kayitlar(emf);
    EXPECT_EQ(u32(emf, 52), quint32(k.size())) << "the header counts every record";
    ASSERT_FALSE(k.empty());
    EXPECT_EQ(k.back().second, emf::EMR_EOF);
    // The last record must be the 20-byte end-of-file record, ending exactly at the file's end.
    EXPECT_EQ(k.back().first + 20, emf.size()) << "the end-of-file record closes the file";

    const QString svg = dizin.filePath("Temp1.svg");
    QProcess p;
    // emf2svg-conv must be found on the search path; the test waits up to 10 s for it to start and
    // 60 s for it to finish, and prints its error output on a non-zero exit.
    p.start("emf2svg-conv", {"-i", yollar[0], "-o", svg});
    ASSERT_TRUE(p.waitForStarted(10000)) << "emf2svg-conv could not be started";
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QString icerik = QString::fromUtf8(raportest::okuBayt(svg));
    ASSERT_TRUE(icerik.contains("<svg")) << icerik.left(300).toStdString();
    for (const QString& t : {kTurkce, kDonuk, QStringLiteral("Sayfa 1"), kKod})
        EXPECT_TRUE(icerik.contains(t)) << t.toStdString();
    // The second page's wrapped text holds "Sayfa 2", so its absence shows that the first file
    // holds only its own page.
    EXPECT_FALSE(icerik.contains("Sayfa 2")) << "the first file holds the first page only";
    EXPECT_TRUE(icerik.contains("<ellipse")) << "the ellipse";
    EXPECT_TRUE(icerik.contains("<image")) << "the picture";
    EXPECT_TRUE(icerik.contains("rotate(")) << "the turned label is written turned";
}

// ---------------------------------------------------------------------------
// Our player against the page painted directly

class EmfOynatma : public ::testing::Test {
protected:
    // The report and its page-0 metafile are built once and shared by every EmfOynatma test. Tests
    // that alter the metafile work on copies, so later tests still see the original bytes.
    static void SetUpTestSuite() {
        rapor_ = new GrafikRapor(ornekRapor());
        emf_ = new QByteArray(sayfaEmf(*rapor_, 0));
    }
    static void TearDownTestSuite() {
        delete rapor_;
        delete emf_;
    }
    static GrafikRapor* rapor_;
    static QByteArray* emf_;
};

GrafikRapor* EmfOynatma::rapor_ = nullptr;
QByteArray* EmfOynatma::emf_ = nullptr;

TEST_F(EmfOynatma, EveryItemPlaysWhereThePagePaintsIt) {
    constexpr double dpi = 150;
    // The player draws into an image of the same size as the directly painted page, so pixel
    // coordinates line up for the per-item comparison.
    const QImage dogrudan = rapor_->resim(0, dpi);
    bool ok = false;
    const QImage oynanan = oynat(*emf_, dogrudan.size(), &ok);
    ASSERT_TRUE(ok);
    for (const OrnekOge& o : ornekOgeler()) {
        SCOPED_TRACE(o.ad);
        const QRect alan = pikselAlan(o.oge.alanMm, dpi);
        const auto [eksik, toplam] = eksikKoyu(dogrudan, oynanan, alan, 2);
        const auto [fazla, oynananToplam] = eksikKoyu(oynanan, dogrudan, alan, 2);
        // This fails fast if an item paints nothing, since the ratio checks below would pass on
        // zero ink.
        ASSERT_GT(toplam, 20) << "the item paints something";
        // For example, with 1000 dark pixels up to 1000/50+3 = 23 may be missing, and the played
        // ink must lie within 1000 ± 130.
        EXPECT_LE(eksik, toplam / 50 + 3) << "dark pixels of the page missing in the played page";
        EXPECT_LE(fazla, oynananToplam / 50 + 3) << "dark pixels the played page has and the page has not";
        EXPECT_NEAR(double(oynananToplam), double(toplam), toplam * 0.12 + 10) << "about as much ink";
    }
    // nothing anywhere else
    const QRect sayfa = dogrudan.rect();
    // Over the whole page, at most 30 played dark pixels may have no counterpart, which catches
    // ink drawn outside every item's area.
    EXPECT_LE(eksikKoyu(oynanan, dogrudan, sayfa, 2).first, 30);
}

TEST_F(EmfOynatma, ThePlayedBarcodeDecodes) {
    // The page size at 300 dpi gives bars wide enough to decode; the list must hold exactly one
    // barcode.
    const QImage img = oynat(*emf_, rapor_->resim(0, 300).size());
    EXPECT_EQ(raportest::barkodlariOku(img), QStringList{"CODE-128:" + kKod});
}

TEST_F(EmfOynatma, ThePageScalesIntoAnyTargetRectangle) {
    // half the size, moved: the same picture as the page at half the resolution, shifted
    const QImage dogrudan = rapor_->resim(0, 100);
    QImage img(dogrudan.size() + QSize(40, 30), QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    // The target rectangle starts at (40,30) and has the size of the page rendered directly at 100
    // dpi, so the player must both scale and shift the page.
    ASSERT_TRUE(emfOynat(p, *emf_, QRectF(QPointF(40, 30), QSizeF(dogrudan.size()))));
    p.end();
    // Cropping the target back out lets it be compared pixel for pixel with the directly painted
    // page.
    const QImage kaydirilan = img.copy(QRect(QPoint(40, 30), dogrudan.size()));
    const auto [eksik, toplam] = eksikKoyu(dogrudan, kaydirilan, dogrudan.rect(), 2);
    ASSERT_GT(toplam, 1000);
    EXPECT_LE(eksik, toplam / 40);
    // The bands left of x=40 and above y=30 lie outside the target and must stay free of ink.
    EXPECT_EQ(koyuSayisi(img, QRect(0, 0, 40, img.height())), 0) << "nothing left of the target";
    EXPECT_EQ(koyuSayisi(img, QRect(0, 0, img.width(), 30)), 0) << "nothing above the target";
}

TEST_F(EmfOynatma, ThePaperSizeComesFromTheHeader) {
    // The paper size is read from the metafile header alone, to within 0.01 mm.
    const auto boy = emfBoyutMm(*emf_);
    ASSERT_TRUE(boy);
    EXPECT_NEAR(boy->width(), 160, 0.01);
    EXPECT_NEAR(boy->height(), 120, 0.01);

    // An 82.5×150 mm paper marked landscape must come back from the header as 150×82.5.
    GrafikRapor yatay = ornekRapor();
    yatay.kagitMm = QSizeF(82.5, 150);
    yatay.yatay = true;
    const auto y = emfBoyutMm(sayfaEmf(yatay, 0));
    ASSERT_TRUE(y);
    EXPECT_NEAR(y->width(), 150, 0.01) << "landscape pages are recorded turned";
    EXPECT_NEAR(y->height(), 82.5, 0.01);
    // A one-page report has no page index 1, and asking for it gives an empty array.
    EXPECT_TRUE(sayfaEmf(yatay, 1).isEmpty()) << "no such page";
}

// Shapes drawn turned, sheared and clipped go through the world transform
// and the clip region; played back they cover what direct painting covers.
TEST(EmfCihaz, TurnedShapesClipsAndPathsPlayAsPainted) {
    // The same drawing commands go to a plain image and to the EMF device: a rotated rectangle, a
    // sheared ellipse, a clipped fill, a Bézier path and a picture.
    auto ciz = [](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(Qt::black, 4));
        p.setBrush(QColor(60, 60, 60));
        p.save();
        p.translate(200, 150);
        p.rotate(30);
        p.drawRect(QRectF(-80, -30, 160, 60));
        p.restore();
        p.save();
        p.translate(450, 150);
        p.shear(0.4, 0);
        p.drawEllipse(QRectF(-60, -40, 120, 80));
        p.restore();
        p.save();
        // save/restore around the clip keeps it from cutting the path and the picture drawn
        // afterwards.
        p.setClipRect(QRect(100, 300, 100, 60));
        p.fillRect(QRect(50, 280, 300, 200), Qt::black); // only the clip shows
        p.restore();
        QPainterPath yol;
        yol.moveTo(400, 300);
        yol.cubicTo(500, 250, 550, 420, 600, 350);
        yol.lineTo(600, 450);
        yol.closeSubpath();
        p.drawPath(yol);
        p.drawImage(QRectF(250, 380, 90, 60), *ornekResim());
    };
    const QSize boy(700, 500);
    QImage dogrudan(boy, QImage::Format_RGB32);
    dogrudan.fill(Qt::white);
    {
        QPainter p(&dogrudan);
        ciz(p);
    }
    // The paper is the 700×500 pixel image at 100 per inch, converted to millimetres: 177.8 × 127
    // mm.
    EmfCihazi cihaz(QSizeF(boy.width() * 25.4 / 100, boy.height() * 25.4 / 100), 100);
    {
        // The painter ends when this scope closes, before emf() reads the recorded bytes.
        QPainter p(&cihaz);
        ciz(p);
    }
    const QByteArray emf = cihaz.emf();
    // The test requires at least one world-transform record and one clip-region record in the
    // metafile.
    bool dunyaVar = false, klipVar = false;
    for (const auto& [at, tur] : kayitlar(emf)) {
        dunyaVar |= tur == emf::EMR_SETWORLDTRANSFORM;
        klipVar |= tur == emf::EMR_EXTSELECTCLIPRGN;
    }
    EXPECT_TRUE(dunyaVar);
    EXPECT_TRUE(klipVar);
    bool ok = false;
    const QImage oynanan = oynat(emf, boy, &ok);
    EXPECT_TRUE(ok);
    const auto [eksik, toplam] = eksikKoyu(dogrudan, oynanan, dogrudan.rect(), 2);
    const auto [fazla, oynananToplam] = eksikKoyu(oynanan, dogrudan, dogrudan.rect(), 2);
    ASSERT_GT(toplam, 10000);
    // Both ways round, at most 1% of the dark pixels may lack a counterpart within two pixels.
    EXPECT_LE(eksik, toplam / 100);
    EXPECT_LE(fazla, oynananToplam / 100);
    // (70,290) lies inside the filled rectangle but left of the clip rectangle (100–200, 300–360),
    // so it must stay light; (150,330) lies inside the clip and must be dark.
    EXPECT_FALSE(koyu(oynanan.pixel(70, 290))) << "the fill outside the clip rectangle is cut";
    EXPECT_TRUE(koyu(oynanan.pixel(150, 330)));
}

// ---------------------------------------------------------------------------
// The pages text

TEST(EmfSayfalarMetni, ThreePagesJoinWithTwoSeparatorsAndSplitBackToTheirMetafiles) {
    const GrafikRapor r = ornekRapor(3);
    // Pages are joined with "|||": three pages give exactly two separators, with none at either
    // end and no line breaks.
    const QString metin = sayfalarMetni(r);
    EXPECT_EQ(metin.count(QStringLiteral("|||")), 2);
    EXPECT_FALSE(metin.startsWith('|'));
    EXPECT_FALSE(metin.endsWith('|'));
    EXPECT_FALSE(metin.contains('\n'));
    EXPECT_FALSE(metin.contains('\r'));
    // Each split piece must decode to exactly the bytes sayfaEmf gives for that page.
    const auto sayfalar = sayfalariAyir(metin);
    ASSERT_TRUE(sayfalar);
    ASSERT_EQ(sayfalar->size(), 3u);
    for (int s = 0; s < 3; ++s) {
        SCOPED_TRACE(s);
        const QByteArray& b = (*sayfalar)[size_t(s)];
        EXPECT_EQ(b, sayfaEmf(r, s));
        EXPECT_EQ(u32(b, 0), emf::EMR_HEADER);
        // Each decoded page, played back at the 100 dpi page size, must nearly match the directly
        // painted page.
        const QImage img = oynat(b, r.resim(s, 100).size());
        EXPECT_LT(eksikKoyu(r.resim(s, 100), img, img.rect(), 2).first, 100);
    }
    EXPECT_NE((*sayfalar)[0], (*sayfalar)[1]) << "each page its own metafile";
    // A report with no pages gives an empty string.
    EXPECT_EQ(sayfalarMetni(GrafikRapor{}), QString());
}

TEST(EmfSayfalarMetni, TextsThatAreNoPagesAreRefused) {
    // `sayfa` holds the expected number of pages, or nullopt when the text must be refused.
    struct Durum {
        const char* ad;
        QString metin;
        std::optional<size_t> sayfa;
    };
    // Base64 of a short string that is no metafile; the expectations show that splitting decodes
    // the pieces without checking their contents.
    const QString iyi = QString::fromLatin1(QByteArray("EMF bytes").toBase64());
    // The empty text gives zero pages rather than a refusal. Six pipes mean two separators around
    // an empty page, while two pipes are neither a separator nor Base64.
    const std::vector<Durum> durumlar = {
        {"Empty", "", 0u},
        {"OnePage", iyi, 1u},
        {"TwoPages", iyi + "|||" + iyi, 2u},
        {"EmptyPageAtTheEnd", iyi + "|||", std::nullopt},
        {"EmptyPageBetween", iyi + "||||||" + iyi, std::nullopt},
        {"NotBase64", QStringLiteral("@@@@"), std::nullopt},
        {"LineBreakInside", iyi.left(4) + "\n" + iyi.mid(4), std::nullopt},
        {"UrlAlphabet", QStringLiteral("-_-_"), std::nullopt},
        {"NonLatinLetter", QStringLiteral(u"QUJDğ"), std::nullopt},
        {"TwoSeparatorCharacters", iyi + "||" + iyi, std::nullopt},
    };
    for (const Durum& d : durumlar) {
        SCOPED_TRACE(d.ad);
        const auto r = sayfalariAyir(d.metin);
        // A wrong refusal stops the case here, before the page count is compared.
        ASSERT_EQ(r.has_value(), d.sayfa.has_value());
        if (r) {
            EXPECT_EQ(r->size(), *d.sayfa);
            for (const QByteArray& b : *r)
                EXPECT_EQ(b, QByteArray("EMF bytes"));
        }
    }
}

// ---------------------------------------------------------------------------
// Broken and foreign files

TEST_F(EmfOynatma, FilesThatAreNoMetafilesPaintNothing) {
    // Copies with the signature at offset 40 overwritten, and with the header record's size at
    // offset 4 set four bytes beyond the file.
    QByteArray imzasiz = *emf_;
    u32Yaz(imzasiz, 40, 0x12345678);
    QByteArray baslikUzun = *emf_;
    u32Yaz(baslikUzun, 4, quint32(emf_->size() + 4));
    // Each case must make the player return false and leave the image entirely white.
    const std::vector<std::pair<const char*, QByteArray>> durumlar = {
        {"Empty", {}},
        {"ShortHeader", emf_->left(60)},
        {"WrongSignature", imzasiz},
        {"HeaderLongerThanTheFile", baslikUzun},
        {"APicture", QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(200, 'x')},
    };
    for (const auto& [ad, b] : durumlar) {
        SCOPED_TRACE(ad);
        bool ok = true;
        const QImage img = oynat(b, {200, 150}, &ok);
        EXPECT_FALSE(ok);
        EXPECT_EQ(koyuSayisi(img, img.rect()), 0) << "nothing painted";
    }
}

TEST_F(EmfOynatma, UnknownRecordsAreSkippedAndBrokenOnesReported) {
    const auto k = kayitlar(*emf_);
    // At least 11 records are needed so that k[4] and the record before the last exist.
    ASSERT_GT(k.size(), 10u);
    const QImage beklenen = oynat(*emf_, {320, 240});

    // a record of a type the player does not know, with a body, after the fourth
    QByteArray bilinmeyen = *emf_;
    // A 24-byte record whose type is set to a value the player does not know and whose size is 24;
    // its body bytes are all 0x7f.
    QByteArray kayit(24, '\x7f');
    u32Yaz(kayit, 0, 0x4321);
    u32Yaz(kayit, 4, 24);
    // The record goes in at the fifth record's offset, so it follows the fourth, and the header's
    // file length at offset 48 is raised to match.
    bilinmeyen.insert(k[4].first, kayit);
    u32Yaz(bilinmeyen, 48, quint32(bilinmeyen.size()));
    bool ok = false;
    // The unknown record must leave no trace: the played image equals the unaltered playback
    // exactly, and playback reports success.
    EXPECT_EQ(oynat(bilinmeyen, {320, 240}, &ok), beklenen);
    EXPECT_TRUE(ok);

    // a record whose size runs past the file: what came before is painted
    QByteArray tasan = *emf_;
    // The size field of the record just before the end-of-file record is set far past the file,
    // and playback must then report failure.
    const qsizetype son = k[k.size() - 2].first;
    u32Yaz(tasan, son + 4, 0x7FFFFFF0);
    oynat(tasan, {320, 240}, &ok);
    EXPECT_FALSE(ok);

    // no end-of-file record
    oynat(emf_->left(k.back().first), {320, 240}, &ok);
    // Cutting at the last record's offset drops exactly the end-of-file record, and that too must
    // be reported.
    EXPECT_FALSE(ok);
}

// Every field of every record set to extreme values, then truncations and
// random garbling: the player never crashes and never hangs.
TEST_F(EmfOynatma, GarbledFilesNeverCrashThePlayer) {
    // For each record after the header, each four-byte field from offset 4 (the size field) up to
    // the record's end, capped at 96 bytes, is set in turn to four extreme values. For example, a
    // 12-byte record yields two fields, giving 8 plays. Only finishing matters here; results are
    // not checked.
    const auto k = kayitlar(*emf_);
    int oynanan = 0;
    for (size_t i = 1; i < k.size(); ++i) {
        const qsizetype bas = k[i].first;
        const qsizetype boy = qsizetype(u32(*emf_, bas + 4));
        for (qsizetype alan = 4; alan + 4 <= std::min<qsizetype>(boy, 96); alan += 4) {
            for (quint32 deger : {0xFFFFFFFFu, 0x80000000u, 0x7FFFFFFFu, 0x00010000u}) {
                QByteArray b = *emf_;
                u32Yaz(b, bas + alan, deger);
                oynat(b, {64, 48});
                ++oynanan;
            }
        }
    }
    // The count shows that the sweep covered enough fields to mean something.
    EXPECT_GT(oynanan, 500);

    // A fixed seed makes the cuts and garbling repeat identically on every run.
    std::mt19937 rng(20261215);
    for (int n = 0; n < 200; ++n) {
        // Lengths run from 0 to size−1, so every cut drops at least the last byte and must be
        // reported.
        std::uniform_int_distribution<qsizetype> uzunluk(0, emf_->size() - 1);
        bool ok = true;
        oynat(emf_->left(uzunluk(rng)), {64, 48}, &ok);
        EXPECT_FALSE(ok) << "a cut file is reported";
    }
    // Each copy gets 1 to 40 random bytes at random positions, which may repeat; the result is not
    // checked.
    for (int n = 0; n < 300; ++n) {
        QByteArray b = *emf_;
        std::uniform_int_distribution<qsizetype> yer(0, b.size() - 1);
        std::uniform_int_distribution<int> bayt(0, 255), adet(1, 40);
        for (int i = adet(rng); i > 0; --i)
            b[yer(rng)] = char(bayt(rng));
        oynat(b, {64, 48});
    }
}

} // namespace

// ---------------------------------------------------------------------------
// A damaged layout whose sizes reach far beyond any page (found by fuzzing
// layouts; a band lies some 10^29 units down): its pages are recorded with
// clip regions whose every rectangle lies right of its left edge and below
// its top, within the coordinate range; no sum of coordinates wraps around.

namespace {

// `sinir` holds the region's bounds as left, top, right, bottom; `dikdortgenler` holds its
// rectangles in the same order.
struct KlipRegion {
    qint32 sinir[4];
    std::vector<std::array<qint32, 4>> dikdortgenler;
};

qint32 i32(const QByteArray& b, qsizetype at) { return qint32(u32(b, at)); }

// For clip records with non-zero region data, the count is read at +24, the bounds at +32 and the
// rectangles at +48, 16 bytes each; reading stops at the end of the file even if the count claims
// more.
std::vector<KlipRegion> klipRegionlari(const QByteArray& emf) {
    std::vector<KlipRegion> r;
    for (const auto& [at, tur] : kayitlar(emf)) {
        if (tur != emf::EMR_EXTSELECTCLIPRGN || u32(emf, at + 8) == 0)
            continue;
        KlipRegion k;
        const quint32 n = u32(emf, at + 24);
        for (int i = 0; i < 4; ++i)
            k.sinir[i] = i32(emf, at + 32 + 4 * i);
        for (quint32 j = 0; j < n && at + 48 + 16 * qsizetype(j) + 16 <= emf.size(); ++j) {
            std::array<qint32, 4> d{};
            for (int i = 0; i < 4; ++i)
                d[size_t(i)] = i32(emf, at + 48 + 16 * qsizetype(j) + 4 * i);
            k.dikdortgenler.push_back(d);
        }
        r.push_back(std::move(k));
    }
    return r;
}

// Within the coordinate range, right of its left edge and below its top;
// `bosOlabilir`: or no area at all (the bounds of a region that clips
// everything away).
bool duzgun(qint32 l, qint32 t, qint32 r, qint32 b, bool bosOlabilir = false) {
    // Limits of ±2^30 keep any sum or difference of two coordinates below 2^31, so it fits in
    // qint32 without wrapping.
    constexpr qint32 kSinir = qint32(1) << 30;
    const bool alanda = l > -kSinir && t > -kSinir && r < kSinir && b < kSinir;
    // For example, (0,0,0,0) passes only when `bosOlabilir` is set; otherwise width and height
    // must both be positive.
    return alanda && (bosOlabilir ? l <= r && t <= b : l < r && t < b);
}

} // namespace

TEST(EmfCihaz, ALayoutWithSizesBeyondAnyPageRecordsSaneClipRegions) {
    db::MemTable hareket("HAREKET"), ozel("OZEL"), altToplam("ALTTOPLAM");
    const std::pair<db::MemTable*, QStringList> tablolar[] = {
        {&hareket,
         {"HAREKETKODU", "PLAKA", "GIRISTARIHI", "GIRISSAATI", "CIKISTARIHI", "CIKISSAATI", "TOPLAMUCRET", "ODENEN",
          "ACIKLAMA"}},
        {&ozel, {"PARKADI"}},
        {&altToplam, {"RAPORBASLIK", "FARK"}}};
    // Every table gets string fields of width 40 and three rows, each holding the first six
    // letters of the field name plus the row index, such as "HAREKE0" or "PLAKA2".
    for (const auto& [t, alanlar] : tablolar) {
        for (const QString& a : alanlar)
            t->addField(a, db::FieldType::String, 40);
        t->open();
        for (int i = 0; i < 3; ++i) {
            t->append();
            for (const QString& a : alanlar)
                t->fieldByName(a).setValue(a.left(6) + QString::number(i));
            t->post();
        }
    }
    TMvRapor rapor;
    // Data sets are matched by table name; an unknown name leaves `ds` as it was.
    rapor.OnGetDataSet = [&](TMvRapor*, const QString& ad, db::DataSetBase*& ds) {
        for (const auto& [t, alanlar] : tablolar)
            if (t->name() == ad)
                ds = t;
    };
    // The damaged layout is read from the test data; binding must succeed before the pages are
    // prepared.
    RaporCalismasi c(&rapor, Layout::read(QStringLiteral(QT_TESTCASE_SOURCEDIR "/reports/data/layout_klip_overflow.mlf")));
    ASSERT_TRUE(c.bagla());
    const GrafikRapor g = c.grafikHazirla();
    ASSERT_GT(g.sayfaSayisi(), 0);
    int bolgeler = 0;
    for (int s = 0; s < g.sayfaSayisi(); ++s) {
        const QByteArray emf = sayfaEmf(g, s);
        ASSERT_FALSE(emf.isEmpty());
        for (const KlipRegion& k : klipRegionlari(emf)) {
            ++bolgeler;
            // The bounds may be empty only when the region lists no rectangles.
            EXPECT_TRUE(duzgun(k.sinir[0], k.sinir[1], k.sinir[2], k.sinir[3], k.dikdortgenler.empty()))
                << "page " << s + 1 << " bounds " << k.sinir[0] << "," << k.sinir[1] << "," << k.sinir[2] << ","
                << k.sinir[3];
            for (const auto& d : k.dikdortgenler)
                EXPECT_TRUE(duzgun(d[0], d[1], d[2], d[3]))
                    << "page " << s + 1 << " rectangle " << d[0] << "," << d[1] << "," << d[2] << "," << d[3];
        }
        // played back, the page paints without a broken record
        bool ok = false;
        // Every page must also play back without a broken record.
        oynat(emf, QSize(300, 400), &ok);
        EXPECT_TRUE(ok) << "page " << s + 1;
    }
    // At least one clip region must have been checked, so the test cannot pass on pages with no
    // regions.
    EXPECT_GT(bolgeler, 0) << "the layout clips what it prints";
}
