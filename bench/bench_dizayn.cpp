// The layout designer on a large layout, timed by wall clock:
//   - opening a 20-page layout of 2,000 elements (labels, data fields,
//     expressions, shapes and a barcode; 200 of them on the first page) in
//     the designer: the file read, the pages and tabs set up, and the first
//     paint of what a 1366x768 screen shows of the stage;
//   - dragging all 200 elements of the first page with the mouse: one frame
//     is a mouse move (every selected element moved in the layout) and the
//     repaint of the visible stage.
// Counts: elements on the page, elements painted per frame.
//
// Usage: bench_dizayn [--kare N]
//   --kare  frames of the drag (120)
#include "reports/DizaynAnaF.h"
#include "reports/LayoutModel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QScrollArea>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace rapor;

namespace {

double yuzdelik(std::vector<double> v, double p) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

Layout buyukYerlesim(int sayfaSayisi, int ilkSayfa, int toplam) {
    Layout l = Layout::newGraphic();
    for (int s = 1; s < sayfaSayisi; ++s)
        l.addPage();
    int kalan = toplam;
    int n = 0;
    const std::vector<LayoutPage> sayfalar = l.pages();
    for (int s = 0; s < sayfaSayisi; ++s) {
        const int adet = s == 0 ? ilkSayfa : kalan / (sayfaSayisi - s);
        kalan -= adet;
        LayoutBand d = *sayfalar[size_t(s)].band(BandKind::Detail);
        d.setHeight(260);
        for (int i = 0; i < adet; ++i, ++n) {
            const QRectF alan(5 + (i % 4) * 46, 3 + (i / 4) * 5, 44, 4.5);
            const QString ad = QStringLiteral("E%1").arg(n);
            LayoutElement e = [&] {
                switch (i % 10) {
                case 0: case 1: case 2: case 3: {
                    LayoutElement x = d.addElement(ElementKind::Label, ad);
                    x.setCaption(QStringLiteral("Başlık %1").arg(n));
                    return x;
                }
                case 4: case 5: case 6: {
                    LayoutElement x = d.addElement(ElementKind::DBText, ad);
                    x.setHintKey(kKeyDataSet, "FIS");
                    x.setHintKey(kKeyDataField, "PLAKA");
                    return x;
                }
                case 7: {
                    LayoutElement x = d.addElement(ElementKind::Expr, ad);
                    x.setExpression("'Toplam: '+TUTAR");
                    return x;
                }
                case 8:
                    return d.addElement(ElementKind::Shape, ad);
                default: {
                    LayoutElement x = d.addElement(i % 40 == 9 ? ElementKind::BarCode : ElementKind::Label, ad);
                    x.setIdent("BarCodeType", "bcCode128");
                    x.setText("Code", QStringLiteral("V%1").arg(n));
                    return x;
                }
                }
            }();
            e.setGeometryMm(alan);
        }
    }
    return l;
}

void fare(QWidget& w, QEvent::Type t, QPoint p) {
    QMouseEvent e(t, QPointF(p), w.mapToGlobal(QPointF(p)), Qt::LeftButton,
                  t == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &e);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int kare = 120;
    for (int i = 1; i + 1 < argc; ++i)
        if (QByteArray(argv[i]) == "--kare")
            kare = std::max(1, QByteArray(argv[i + 1]).toInt());

    QTemporaryDir dir;
    const QString dosya = dir.filePath("buyuk.mlf");
    buyukYerlesim(20, 200, 2000).write(dosya);

    // the first paint of the visible stage (what 1366x768 shows of it)
    const QRect gorunen(0, 0, 1000, 620);
    QImage ekran(gorunen.size(), QImage::Format_RGB32);
    QElapsedTimer t;
    t.start();
    TDizaynAnaF f(nullptr);
    f.LayoutFile = dosya;
    f.baslat();
    TDizaynSahnesi& s = *f.sahne();
    s.render(&ekran, QPoint(), QRegion(gorunen));
    const double ilkBoya = double(t.nsecsElapsed()) / 1e6;
    const int ilkCizilen = s.cizilenEleman();
    int toplam = 0;
    for (const LayoutPage& p : f.yerlesim().pages())
        toplam += int(p.elements().size());

    // drag the 200 elements of the first page
    QStringList hepsi;
    for (const LayoutElement& e : f.yerlesim().pages().front().elements())
        hepsi << e.name();
    s.secimAta(hepsi);
    const QPoint basla = s.nesneAlani(hepsi.front()).center();
    fare(s, QEvent::MouseButtonPress, basla);
    std::vector<double> kareler;
    long cizilen = 0;
    for (int i = 1; i <= kare; ++i) {
        t.restart();
        fare(s, QEvent::MouseMove, basla + QPoint(i % 60, (i / 2) % 40));
        s.render(&ekran, QPoint(), QRegion(gorunen));
        kareler.push_back(double(t.nsecsElapsed()) / 1e6);
        cizilen += s.cizilenEleman();
    }
    fare(s, QEvent::MouseButtonRelease, basla + QPoint(kare % 60, (kare / 2) % 40));

    std::printf("layout: %d pages, %d elements (%d selected and dragged on the first page)\n",
                int(f.yerlesim().pages().size()), toplam, int(hepsi.size()));
    std::printf("%-40s %10.2f ms   elements painted %d\n", "open + first paint", ilkBoya, ilkCizilen);
    std::printf("%-40s %10.2f ms median %10.2f ms p99   elements painted per frame %.0f (%d frames)\n",
                "drag frame (move 200 + repaint)", yuzdelik(kareler, 0.5), yuzdelik(kareler, 0.99),
                double(cizilen) / kare, kare);
    return 0;
}
