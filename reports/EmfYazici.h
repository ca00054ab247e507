#pragma once
// Page metafiles: each prepared graphic page recorded as an enhanced
// metafile (EMF, little-endian records of the public format), the form in
// which pages travel to the print library and to the work folder.
//
// EmfCihazi is a paint device whose engine records what a QPainter draws:
// pens, brushes and fonts as objects, text as EXTTEXTOUTW with the font's
// escapement for turned captions, lines, rectangles, ellipses, polygons and
// paths, pictures as 24-bit DIBs, clip rectangles as clip regions, and a
// world transform for shapes drawn turned or sheared. The device units are
// the page at `dpi` dots per inch from the paper's top-left corner (map
// mode MM_TEXT); the header's frame and reference device carry the paper's
// size in millimetres, so a player can scale the page to any target.
#include <QByteArray>
#include <QPaintDevice>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>
#include <optional>
#include <vector>

namespace rapor {

class GrafikRapor;
class EmfMotoru;

// Device units of page metafiles, per inch.
inline constexpr double kEmfDpi = 600;

// The three characters between two pages of a pages text.
inline constexpr char kSayfaAyirici[] = "|||";

class EmfCihazi : public QPaintDevice {
public:
    // A page of `boyutMm` (width by height, millimetres).
    explicit EmfCihazi(const QSizeF& boyutMm, double dpi = kEmfDpi);
    ~EmfCihazi() override;
    EmfCihazi(const EmfCihazi&) = delete;
    EmfCihazi& operator=(const EmfCihazi&) = delete;

    QPaintEngine* paintEngine() const override;

    // The metafile of what was painted, header to end-of-file record;
    // complete once the painter has ended (empty before the first end).
    QByteArray emf() const;

    QSizeF boyutMm() const { return mm_; }
    QSize boyutPiksel() const { return px_; }
    double dpi() const { return dpi_; }

protected:
    int metric(PaintDeviceMetric m) const override;

private:
    QSizeF mm_;
    QSize px_;
    double dpi_;
    std::unique_ptr<EmfMotoru> motor_;
};

// The metafile of prepared page `sayfa` (0-based) as GrafikRapor::ciz
// paints it; empty for a page that does not exist.
QByteArray sayfaEmf(const GrafikRapor& rapor, int sayfa);

// Every page's metafile in Base64 (standard alphabet, "=" padding, no line
// breaks), in page order, joined by "|||".
QString sayfalarMetni(const GrafikRapor& rapor);

// The metafiles of a pages text, in order; an empty text has no pages.
// No value when some page is empty or not valid Base64.
std::optional<std::vector<QByteArray>> sayfalariAyir(QStringView metin);

// Writes each page's metafile as "Temp" + page number (from 1) + ".wmf" in
// `klasor`, overwriting older files, and returns the paths written. Throws
// std::runtime_error when a file cannot be written.
QStringList sayfaDosyalariYaz(const GrafikRapor& rapor, const QString& klasor);

} // namespace rapor
