// The PDF channel, timed by wall clock: a list of 1, 2 and N pages (the
// list of bench_emf) written as a PDF file the way the "PDF" command writes
// it: each page's metafile played at its own pixel size, saved as a JPEG
// and placed on its PDF page. Columns: pages, total ms, ms a page, file
// bytes, bytes of the first page's JPEG, and the process's peak resident
// memory after the run.
//
// Usage: bench_pdf [--sayfa N]
//   --sayfa  pages of the longest list (10)
#include "bench/BenchListe.h"
#include "reports/DizaynAnaU.h"
#include "reports/EmfOynatici.h"
#include "reports/EmfYazici.h"
#include "reports/RaporKanallari.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <cstdio>
#include <sys/resource.h>

using namespace rapor;

namespace {

long tepeBellekMb() {
    rusage r{};
    ::getrusage(RUSAGE_SELF, &r);
    return r.ru_maxrss / 1024;
}

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir klasor;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("VANDREL_HOME", klasor.path().toLocal8Bit());
    QApplication app(argc, argv);
    int enCok = 10;
    for (int i = 1; i + 1 < argc; ++i)
        if (QByteArray(argv[i]) == "--sayfa")
            enCok = std::max(1, QByteArray(argv[i + 1]).toInt());

    std::printf("peak memory before any page: %ld MB\n", tepeBellekMb());
    {
        const GrafikRapor tek = bench::liste(1);
        QElapsedTimer t;
        t.start();
        const QByteArray emf = sayfaEmf(tek, 0);
        const double kayit = double(t.nsecsElapsed()) / 1e6;
        const auto boyut = emfPikselBoyutu(emf);
        t.restart();
        const QByteArray jpeg = emfJpeg(emf);
        const double resim = double(t.nsecsElapsed()) / 1e6;
        // the same two steps apart: playing the page, saving the picture
        QImage img(boyut.value_or(QSize(1, 1)), QImage::Format_RGB32);
        img.fill(Qt::white);
        t.restart();
        {
            QPainter p(&img);
            emfOynat(p, emf, QRectF(img.rect()));
        }
        const double oynat = double(t.nsecsElapsed()) / 1e6;
        QByteArray kayit2;
        QBuffer tampon(&kayit2);
        tampon.open(QIODevice::WriteOnly);
        t.restart();
        img.save(&tampon, "JPG", kJpegKalitesi);
        const double kaydet = double(t.nsecsElapsed()) / 1e6;
        std::printf("of which playing %.1f ms, saving as JPEG %.1f ms\n", oynat, kaydet);
        std::printf("one page: metafile %.1f ms (%lld bytes), %dx%d pixels, JPEG %.1f ms (%lld bytes), peak %ld MB\n",
                    kayit, (long long)emf.size(), boyut ? boyut->width() : 0, boyut ? boyut->height() : 0, resim,
                    (long long)jpeg.size(), tepeBellekMb());
    }

    std::printf("%8s %10s %10s %14s %10s\n", "pages", "total ms", "ms/page", "file bytes", "peak MB");
    TMvRapor rapor;
    for (int sayfa : {1, 2, enCok}) {
        const GrafikRapor r = bench::liste(sayfa);
        rapor.PdfFileName = klasor.filePath(QStringLiteral("liste%1.pdf").arg(sayfa));
        QElapsedTimer t;
        t.start();
        const QString yazilan = SaveReportPdf(&rapor, r);
        const double ms = double(t.nsecsElapsed()) / 1e6;
        if (yazilan.isEmpty()) {
            std::printf("no file written for %d pages\n", sayfa);
            return 1;
        }
        std::printf("%8d %10.1f %10.1f %14lld %10ld\n", sayfa, ms, ms / sayfa, (long long)QFileInfo(yazilan).size(),
                    tepeBellekMb());
    }
    return 0;
}
