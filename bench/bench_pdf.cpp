// The PDF channel, timed by wall clock: a list of 1, 2 and N pages (the
// list of bench_emf) written as a PDF file the way the "PDF" command writes
// it: each page's metafile played on a picture of the page at the PDF's
// picture resolution (kPdfResimDpi), saved as a JPEG and placed on its PDF
// page. After it, one page at the metafile's own 600 dpi and at the PDF's
// resolution side by side: picture size, memory of the picture, time and
// JPEG bytes. The list's columns: pages, total ms, ms a page, file bytes, and the
// process's peak resident memory after the run.
//
// Usage: bench_pdf [--sayfa N]
//   --sayfa  pages of the longest list (100)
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
    int enCok = 100;
    for (int i = 1; i + 1 < argc; ++i)
        if (QByteArray(argv[i]) == "--sayfa")
            enCok = std::max(1, QByteArray(argv[i + 1]).toInt());

    std::printf("peak memory before any page: %ld MB\n", tepeBellekMb());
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
    // after the list, so that the peak above is the list's own
    {
        const GrafikRapor tek = bench::liste(1);
        QElapsedTimer t;
        t.start();
        const QByteArray emf = sayfaEmf(tek, 0);
        const double kayit = double(t.nsecsElapsed()) / 1e6;
        std::printf("one page's metafile: %.1f ms, %lld bytes\n", kayit, (long long)emf.size());
        std::printf("%8s %12s %12s %10s %12s\n", "dpi", "pixels", "picture MB", "ms", "JPEG bytes");
        for (const double dpi : {kEmfDpi, kPdfResimDpi}) {
            QImage tuval;
            t.restart();
            const QByteArray jpeg = emfJpeg(emf, kJpegKalitesi, &tuval, dpi);
            const double ms = double(t.nsecsElapsed()) / 1e6;
            std::printf("%8.0f %5dx%-6d %12.1f %10.1f %12lld\n", dpi, tuval.width(), tuval.height(),
                        double(tuval.sizeInBytes()) / (1024.0 * 1024.0), ms, (long long)jpeg.size());
        }
    }

    return 0;
}
