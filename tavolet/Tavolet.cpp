// libTavolet.so: prints page metafiles on paper of any size. The program
// hands it the pages of a custom-paper layout (reports/TavoletArayuz.h);
// it shows them in a preview of its own, owned by the caller's active
// window, or prints them: one PDF job of every copy, pages of the exact
// paper size, with the size as the job's media option, so no printer
// setting changes. It runs on the caller's application object and main
// thread and keeps nothing between calls.
#include "platform/devices/HamYazici.h"
#include "reports/EmfOynatici.h"
#include "reports/EmfYazici.h"
#include "reports/TavoletArayuz.h"

#include <QApplication>
#include <QBuffer>
#include <QDialog>
#include <QFile>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QThread>
#include <QVBoxLayout>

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

// The preview: one page at a time, zoomed to the window's width, with page
// navigation and a print button.
class TTavoletOnizlemeF : public QDialog {
public:
    TTavoletOnizlemeF(const Is& is, QWidget* parent) : QDialog(parent), is_(is) {
        setWindowTitle(QStringLiteral("Önizleme"));
        auto* ana = new QVBoxLayout(this);
        auto* cubuk = new QHBoxLayout;
        auto dugme = [&](const QString& metin, auto&& tiklaninca) {
            auto* b = new QPushButton(metin, this);
            connect(b, &QPushButton::clicked, this, tiklaninca);
            cubuk->addWidget(b);
            return b;
        };
        dugme(QStringLiteral("|<"), [this] { goster(0); });
        dugme(QStringLiteral("<"), [this] { goster(sayfa_ - 1); });
        dugme(QStringLiteral(">"), [this] { goster(sayfa_ + 1); });
        dugme(QStringLiteral(">|"), [this] { goster(int(is_.sayfalar.size()) - 1); });
        durum_ = new QLabel(this);
        cubuk->addWidget(durum_);
        cubuk->addStretch();
        dugme(QStringLiteral("Yazdır"), [this] {
            if (!yazdir(is_))
                yazdirilamadi_ = true;
        });
        dugme(QStringLiteral("Kapat"), [this] { accept(); });
        ana->addLayout(cubuk);
        kaydir_ = new QScrollArea(this);
        resim_ = new QLabel;
        resim_->setAlignment(Qt::AlignCenter);
        kaydir_->setWidget(resim_);
        kaydir_->setWidgetResizable(true);
        ana->addWidget(kaydir_, 1);
        resize(900, 1000);
        goster(0);
    }

    // A print started from the preview that the server did not take.
    bool yazdirilamadi() const { return yazdirilamadi_; }

protected:
    void resizeEvent(QResizeEvent* e) override {
        QDialog::resizeEvent(e);
        goster(sayfa_);
    }

private:
    void goster(int sayfa) {
        const int n = int(is_.sayfalar.size());
        if (n == 0) {
            durum_->setText(QStringLiteral("0 / 0"));
            return;
        }
        sayfa_ = std::clamp(sayfa, 0, n - 1);
        const int w = std::max(kaydir_->viewport()->width() - 2 - kaydir_->verticalScrollBar()->sizeHint().width(), 50);
        const double oran = is_.kagitMm.height() / is_.kagitMm.width();
        QImage img(w, std::max(1, int(std::lround(w * oran))), QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        emfOynat(p, is_.sayfalar[size_t(sayfa_)], QRectF(0, 0, img.width(), img.height()));
        p.end();
        resim_->setPixmap(QPixmap::fromImage(img));
        durum_->setText(QStringLiteral("%1 / %2").arg(sayfa_ + 1).arg(n));
    }

    const Is& is_;
    QScrollArea* kaydir_ = nullptr;
    QLabel* resim_ = nullptr;
    QLabel* durum_ = nullptr;
    int sayfa_ = 0;
    bool yazdirilamadi_ = false;
};

} // namespace

extern "C" __attribute__((visibility("default"))) bool Execute(const char* PrinterName, std::int32_t Copies,
                                                               std::int32_t Mode, long double PageWidth,
                                                               long double PageLength, const char* Pages) {
    try {
        // the caller's application, on its own thread; the library never
        // makes one of its own
        auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
        if (!app || QThread::currentThread() != app->thread())
            return false;
        if (Mode != kTavoletOnizleme && Mode != kTavoletYazdir)
            return false;
        if (!Pages || !std::isfinite(double(PageWidth)) || !std::isfinite(double(PageLength)) || PageWidth <= 0 ||
            PageLength <= 0)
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
        TTavoletOnizlemeF f(is, QApplication::activeWindow());
        f.setWindowState(Qt::WindowMaximized);
        f.exec();
        return !f.yazdirilamadi();
    } catch (...) {
        return false;
    }
}
