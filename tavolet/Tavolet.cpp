// libTavolet.so: prints page metafiles on paper of any size. The program
// hands it the pages of a custom-paper layout (reports/TavoletArayuz.h);
// it shows them in a preview of its own, owned by the caller's active
// window, or prints them: one PDF job of every copy, pages of the exact
// paper size, with the size as the job's media option, so no printer
// setting changes. It runs on the caller's application object and main
// thread and keeps nothing between calls.
#include "platform/devices/HamYazici.h"
#include "reports/DizaynPreviewU.h"
#include "reports/EmfOynatici.h"
#include "reports/EmfYazici.h"
#include "reports/LayoutModel.h"
#include "reports/TavoletArayuz.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace rapor;

namespace {

struct Is {
    QString yazici;
    int kopya = 1;
    QSizeF kagitMm;
    std::vector<QByteArray> sayfalar; // metafiles
};

// The job: a PDF of every page, `kopya` times over, each page the paper's
// size with the metafile filling it.
QByteArray pdf(const Is& is) {
    QByteArray bayt;
    QBuffer tampon(&bayt);
    tampon.open(QIODevice::WriteOnly);
    QPdfWriter w(&tampon);
    w.setResolution(300);
    w.setPageLayout(QPageLayout(QPageSize(is.kagitMm, QPageSize::Millimeter), QPageLayout::Portrait, QMarginsF()));
    QPainter p(&w);
    bool ilk = true;
    for (int k = 0; k < is.kopya; ++k)
        for (const QByteArray& emf : is.sayfalar) {
            if (!ilk)
                w.newPage();
            ilk = false;
            emfOynat(p, emf, QRectF(0, 0, w.width(), w.height()));
        }
    p.end();
    tampon.close();
    return bayt;
}

// Hands the job to the print server; true when it was taken.
bool yazdir(const Is& is) {
    if (is.sayfalar.empty())
        return false;
    QTemporaryDir dizin;
    if (!dizin.isValid())
        return false;
    const QString dosya = dizin.filePath(QStringLiteral("sayfalar.pdf"));
    const QByteArray bayt = pdf(is);
    QFile f(dosya);
    if (!f.open(QIODevice::WriteOnly) || f.write(bayt) != bayt.size())
        return false;
    f.close();
    return BelgeYazdir(dosya, is.yazici, kagitMedyasi(is.kagitMm)) == 0;
}

// A page played onto white paper at a resolution, for the preview.
QImage sayfaResmi(const Is& is, int sayfa, double dpi) {
    const QSize boyut(std::max(1, int(std::lround(is.kagitMm.width() / 25.4 * dpi))),
                      std::max(1, int(std::lround(is.kagitMm.height() / 25.4 * dpi))));
    QImage img(boyut, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    emfOynat(p, is.sayfalar[size_t(sayfa)], QRectF(0, 0, img.width(), img.height()));
    return img;
}

} // namespace

extern "C" __attribute__((visibility("default"))) bool Execute(const char* PrinterName, std::int32_t Copies,
                                                               std::int32_t Mode, long double PageWidth,
                                                               long double PageLength, const char* Pages) {
    try {
        // The caller's application, on its own thread. A caller that is no
        // Qt program has none: the library makes one on the caller's thread
        // and keeps it for the rest of the process (an application object
        // cannot be made twice).
        if (!QCoreApplication::instance()) {
            // Without a display (and no platform chosen) Qt would end the
            // process: the call fails instead.
            if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
                qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
                return false;
            static int argc = 1;
            static char ad[] = "Tavolet";
            static char* argv[] = {ad, nullptr};
            static QApplication* kendi = new QApplication(argc, argv);
            Q_UNUSED(kendi);
        }
        auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
        if (!app || QThread::currentThread() != app->thread())
            return false;
        if (Mode != kTavoletOnizleme && Mode != kTavoletYazdir)
            return false;
        if (!Pages || !std::isfinite(double(PageWidth)) || !std::isfinite(double(PageLength)) || PageWidth <= 0 ||
            PageLength <= 0 || PageWidth > kMaxPageMm || PageLength > kMaxPageMm)
            return false;
        Is is;
        is.yazici = PrinterName ? QString::fromUtf8(PrinterName) : QString();
        is.kopya = std::max<std::int32_t>(1, Copies);
        is.kagitMm = QSizeF(double(PageWidth), double(PageLength));
        std::optional<std::vector<QByteArray>> sayfalar = sayfalariAyir(QString::fromLatin1(Pages));
        if (!sayfalar || sayfalar->empty())
            return false;
        for (const QByteArray& emf : *sayfalar)
            if (!emfBoyutMm(emf))
                return false; // not a metafile
        is.sayfalar = std::move(*sayfalar);
        qInfo().noquote() << "Tavolet: kağıt" << tavoletKagitAdi(PageWidth, PageLength);
        if (Mode == kTavoletYazdir)
            return yazdir(is);
        // the program's own preview window, over the played pages; a print
        // from it that the server did not take makes the result false
        bool yazdirilamadi = false;
        TRaporOnizlemeF f(
            int(is.sayfalar.size()), is.kagitMm, [&is](int sayfa, double dpi) { return sayfaResmi(is, sayfa, dpi); },
            [&] {
                if (!yazdir(is))
                    yazdirilamadi = true;
            },
            QApplication::activeWindow());
        f.setWindowState(Qt::WindowMaximized);
        f.exec();
        return !yazdirilamadi;
    } catch (...) {
        return false;
    }
}
