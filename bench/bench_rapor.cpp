// Designed documents through the layout runner, timed by wall clock:
//   - a one-page ticket (a graphic page with labels, data fields and a
//     Code 128 barcode, and the same as a text page) from the layout file to
//     the print queue: load (parsed layouts come from the cache while the
//     file is unchanged), bind, prepare and hand over; the queue is the raw
//     spool folder, so nothing waits on a print server;
//   - a 1,000-page movement list (25 lines a page over a memory table):
//     time until the first page is prepared, the whole prepare, the first
//     preview page painted, and the memory the prepared pages take.
// Columns: median and 99th percentile (ms) of the runs, and the first run
// of each ticket (empty cache).
//
// Usage: bench_rapor [--adet N] [--sayfa N]
//   --adet   ticket runs timed (200)
//   --sayfa  pages of the list (1000)
#include "platform/db/DataSet.h"
#include "reports/DizaynAnaU.h"
#include "reports/DizaynPreviewU.h"
#include "reports/LayoutModel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace rapor;

namespace {

constexpr int kSatirSayfa = 25;

double yuzdelik(std::vector<double> v, double p) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

// Resident memory of the process in MB.
double rssMb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith("VmRSS:"))
            return l.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

LayoutElement alan(LayoutBand& b, const QString& ad, const QString& veri, const QString& alanAdi, QRectF mm) {
    LayoutElement e = b.addElement(ElementKind::DBText, ad);
    e.setHintKey(kKeyDataSet, veri);
    e.setHintKey(kKeyDataField, alanAdi);
    e.setGeometryMm(mm);
    return e;
}

Layout grafikFis() {
    Layout l = Layout::newGraphic();
    LayoutPage p = l.pages().front();
    GraphicPageSettings s;
    s.widthMm = 80;
    s.lengthMm = 120;
    s.topMarginMm = s.bottomMarginMm = s.leftMarginMm = s.rightMarginMm = 3;
    p.setGraphicSettings(s);
    p.setHint(HintList(QStringLiteral("DATASET=FIS\r\n")));
    LayoutBand d = *p.band(BandKind::Detail);
    d.setHeight(110);
    for (int i = 0; i < 8; ++i) {
        LayoutElement e = d.addElement(ElementKind::Label, QStringLiteral("Etiket%1").arg(i));
        e.setCaption(QStringLiteral("Başlık %1").arg(i));
        e.setGeometryMm(QRectF(2, 2 + 6 * i, 30, 5));
    }
    alan(d, "Plaka", "FIS", "PLAKA", QRectF(35, 2, 35, 5));
    alan(d, "Giris", "FIS", "GIRIS", QRectF(35, 8, 35, 5));
    alan(d, "No", "FIS", "FISNO", QRectF(35, 14, 35, 5));
    LayoutElement b = d.addElement(ElementKind::DBBarCode, "Barkod");
    b.setIdent("BarcodeType", "bcCode128");
    b.setGeometryMm(QRectF(5, 60, 65, 25));
    b.setHintKey(kKeyDataSet, "FIS");
    b.setHintKey(kKeyDataField, "FISNO");
    return l;
}

Layout metinFis() {
    Layout l = Layout::newText();
    LayoutPage p = l.pages().front();
    TextPageSettings s;
    s.columns = 40;
    s.lines = 20;
    p.setTextSettings(s);
    p.setHint(HintList(QStringLiteral("DATASET=FIS\r\n")));
    LayoutBand d = *p.band(BandKind::Detail);
    d.setHeight(12);
    int satir = 0;
    for (const char* a : {"PLAKA", "GIRIS", "FISNO"}) {
        LayoutElement e = d.addElement(ElementKind::TextLabel, QString::fromLatin1(a));
        e.setBounds(QRect(10, satir++, 25, 1));
        e.setHintKey(kKeyDataSet, QStringLiteral("FIS"));
        e.setHintKey(kKeyDataField, QString::fromLatin1(a));
    }
    return l;
}

Layout liste() {
    Layout l = Layout::newGraphic();
    LayoutPage p = l.pages().front();
    GraphicPageSettings s; // A4
    p.setGraphicSettings(s);
    p.setHint(HintList(QStringLiteral("DATASET=HAREKET\r\n")));
    LayoutBand ust = p.addBand(BandKind::PageHeader, 15);
    LayoutElement baslik = ust.addElement(ElementKind::Label, QStringLiteral("Baslik"));
    baslik.setCaption(QStringLiteral("Araç hareketleri"));
    LayoutBand alt = p.addBand(BandKind::PageFooter, 12);
    LayoutElement no = alt.addElement(ElementKind::SysData, QStringLiteral("SayfaNo"));
    no.setIdent("Data", "qrsPageNumber");
    LayoutBand d = *p.band(BandKind::Detail);
    d.setHeight(10);
    alan(d, "Plaka", "HAREKET", "PLAKA", QRectF(0, 1, 40, 5));
    alan(d, "Giris", "HAREKET", "GIRIS", QRectF(45, 1, 45, 5));
    alan(d, "Cikis", "HAREKET", "CIKIS", QRectF(95, 1, 45, 5));
    alan(d, "Ucret", "HAREKET", "UCRET", QRectF(145, 1, 40, 5)).setAlignment(TextAlignment::Right);
    return l;
}

void doldur(db::MemTable& t, int n) {
    t.addField("PLAKA", db::FieldType::String, 12);
    t.addField("GIRIS", db::FieldType::DateTime);
    t.addField("CIKIS", db::FieldType::DateTime);
    t.addField("UCRET", db::FieldType::Float);
    t.addField("FISNO", db::FieldType::String, 12);
    t.open();
    const QDateTime bas(QDate(2024, 5, 1), QTime(8, 0));
    for (int i = 0; i < n; ++i) {
        t.append();
        t.fieldByName("PLAKA").setValue(QStringLiteral("34 AB %1").arg(1000 + i % 9000));
        t.fieldByName("GIRIS").setValue(bas.addSecs(i * 60));
        t.fieldByName("CIKIS").setValue(bas.addSecs(i * 60 + 3600));
        t.fieldByName("UCRET").setValue(12.5 + i % 40);
        t.fieldByName("FISNO").setValue(QStringLiteral("F%1").arg(100000 + i));
        t.post();
    }
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int adet = 200, sayfa = 1000;
    for (int i = 1; i + 1 < argc; ++i) {
        if (qstrcmp(argv[i], "--adet") == 0)
            adet = std::max(1, atoi(argv[++i]));
        else if (qstrcmp(argv[i], "--sayfa") == 0)
            sayfa = std::max(1, atoi(argv[++i]));
    }
    QTemporaryDir dizin, spool;
    qputenv("VANDREL_YAZICI_KLASORU", QFile::encodeName(spool.path()));

    db::MemTable fis(QStringLiteral("FIS"));
    doldur(fis, 1);
    db::MemTable hareket(QStringLiteral("HAREKET"));
    doldur(hareket, sayfa * kSatirSayfa);

    TMvRapor r;
    r.OnGetDataSet = [&](TMvRapor*, const QString& ad, db::DataSetBase*& ds) {
        if (ad == QLatin1String("FIS"))
            ds = &fis;
        else if (ad == QLatin1String("HAREKET"))
            ds = &hareket;
    };
    r.setCalistirici(std::make_shared<TDizaynPreviewF>());

    std::printf("%-34s %10s %10s %10s\n", "case", "first ms", "median ms", "p99 ms");
    for (const auto& [ad, yerlesim] : {std::pair{"ticket, graphic, to the queue", grafikFis()},
                                       std::pair{"ticket, text, to the queue", metinFis()}}) {
        const QString yol = dizin.filePath(QString::fromLatin1(ad).left(14) + QStringLiteral(".mlf"));
        yerlesim.write(yol);
        yerlesimOnbelleginiBosalt();
        std::vector<double> ms;
        double ilk = 0;
        for (int i = 0; i <= adet; ++i) {
            QElapsedTimer t;
            t.start();
            r.Print(yol);
            const double g = double(t.nsecsElapsed()) / 1e6;
            if (i == 0)
                ilk = g;
            else
                ms.push_back(g);
        }
        std::printf("%-34s %10.2f %10.2f %10.2f\n", ad, ilk, yuzdelik(ms, 0.5), yuzdelik(ms, 0.99));
    }

    // the list
    const QString yol = dizin.filePath(QStringLiteral("liste.mlf"));
    liste().write(yol);
    const double rssOnce = rssMb();
    QElapsedTimer t;
    t.start();
    double ilkSayfaMs = 0;
    RaporCalismasi c(&r, yerlesimYukle(yol));
    c.bagla();
    const GrafikRapor g = c.grafikHazirla([&] { ilkSayfaMs = double(t.nsecsElapsed()) / 1e6; });
    const double hazirMs = double(t.nsecsElapsed()) / 1e6;
    const QImage ilk = g.resim(0, 96);
    const double onizlemeMs = double(t.nsecsElapsed()) / 1e6;
    const double rssSonra = rssMb();
    std::printf("\n%d-page list (%d lines): pages prepared %d\n", sayfa, sayfa * kSatirSayfa, g.sayfaSayisi());
    std::printf("  first page prepared      %10.1f ms\n", ilkSayfaMs);
    std::printf("  whole prepare            %10.1f ms\n", hazirMs);
    std::printf("  first preview page shown %10.1f ms\n", onizlemeMs);
    std::printf("  memory of the pages      %10.1f MB (resident %0.1f MB)\n", rssSonra - rssOnce, rssSonra);

    // The preview command itself: the time until its window shows the
    // first page on screen, and until it is the modal preview with every
    // page (the window is closed as soon as it is).
    double gorunduMs = -1, tamamMs = -1;
    QTimer bak;
    bak.setInterval(0);
    QObject::connect(&bak, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* f = dynamic_cast<TRaporOnizlemeF*>(w);
            if (!f || !f->isVisible())
                continue;
            if (gorunduMs < 0)
                gorunduMs = double(t.nsecsElapsed()) / 1e6;
            if (QApplication::activeModalWidget() == f) {
                tamamMs = double(t.nsecsElapsed()) / 1e6;
                bak.stop();
                f->accept();
            }
        }
    });
    bak.start();
    t.restart();
    r.Preview(yol);
    bak.stop();
    std::printf("  preview window, page 1   %10.1f ms\n", gorunduMs);
    std::printf("  preview with every page  %10.1f ms\n", tamamMs);
    return ilk.isNull() || tamamMs < 0 ? 1 : 0;
}
