// Page metafiles of a long list, timed by wall clock: a 1,000-page list
// (25 text lines, a frame and a line a page, a barcode on the first page)
// recorded page by page as EMF, joined into the Base64 pages text, split
// back and every page played onto a 100 dpi picture.
// Columns: total ms, ms a page, and bytes (the metafiles, the text).
//
// Usage: bench_emf [--sayfa N]
//   --sayfa  pages of the list (1000)
#include "bench/BenchListe.h"
#include "reports/EmfOynatici.h"
#include "reports/EmfYazici.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <cstdio>

using namespace rapor;


int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int sayfa = 1000;
    for (int i = 1; i + 1 < argc; ++i)
        if (QByteArray(argv[i]) == "--sayfa")
            sayfa = std::max(1, QByteArray(argv[i + 1]).toInt());

    const GrafikRapor r = bench::liste(sayfa);
    QElapsedTimer t;

    t.start();
    qint64 bayt = 0;
    for (int s = 0; s < r.sayfaSayisi(); ++s)
        bayt += sayfaEmf(r, s).size();
    const double kayit = double(t.nsecsElapsed()) / 1e6;

    t.restart();
    const QString metin = sayfalarMetni(r);
    const double birlestir = double(t.nsecsElapsed()) / 1e6;

    t.restart();
    const auto sayfalar = sayfalariAyir(metin);
    const double ayir = double(t.nsecsElapsed()) / 1e6;

    t.restart();
    QImage img(827, 1170, QImage::Format_RGB32);
    int oynanan = 0;
    for (const QByteArray& b : sayfalar.value_or(std::vector<QByteArray>{})) {
        img.fill(Qt::white);
        QPainter p(&img);
        oynanan += emfOynat(p, b, QRectF(img.rect())) ? 1 : 0;
    }
    const double oynat = double(t.nsecsElapsed()) / 1e6;

    std::printf("%-34s %10s %10s %14s\n", "step", "total ms", "ms/page", "bytes");
    std::printf("%-34s %10.1f %10.3f %14lld\n", "record pages as EMF", kayit, kayit / sayfa, (long long)bayt);
    std::printf("%-34s %10.1f %10.3f %14lld\n", "pages text (record + Base64)", birlestir, birlestir / sayfa,
                (long long)metin.size());
    std::printf("%-34s %10.1f %10.3f %14s\n", "split and decode", ayir, ayir / sayfa, "");
    std::printf("%-34s %10.1f %10.3f %14s\n", "play onto 100 dpi pictures", oynat, oynat / sayfa, "");
    if (oynanan != sayfa) {
        std::printf("only %d of %d pages played\n", oynanan, sayfa);
        return 1;
    }
    return 0;
}
