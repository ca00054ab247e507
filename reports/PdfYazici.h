#pragma once
// A small PDF writer for pages that are pictures: every page holds one JPEG
// image, embedded byte for byte as a DCTDecode image and drawn into a fixed
// rectangle of the page. The document is written without compression, with
// a cross-reference table of exact offsets (PDF 1.4).
//
// Sizes are twips (1/1440 inch, 20 to the point), measured from the page's
// top-left corner; the writer turns them into PDF points from the bottom-left
// corner.
#include <QByteArray>
#include <QByteArrayView>
#include <QRectF>
#include <QSizeF>

#include <optional>
#include <vector>

namespace rapor {

// The page of report PDFs and the rectangle their picture fills, in twips.
inline constexpr double kPdfSayfaGenislikTwip = 12048;
inline constexpr double kPdfSayfaYukseklikTwip = 17039;
inline constexpr QRectF kPdfResimAlaniTwip{QPointF(100, 100), QPointF(11905, 16837)};

// What a JPEG file says of its picture: size in pixels and colour
// components (1 grey, 3 colour).
struct JpegBilgisi {
    int genislik = 0;
    int yukseklik = 0;
    int bilesen = 0;
};

// Reads the frame header of a JPEG file; no value when the bytes are no
// JPEG, or the frame header is missing or cut off.
std::optional<JpegBilgisi> jpegBilgisi(QByteArrayView jpeg);

class PdfYazici {
public:
    explicit PdfYazici(QSizeF sayfaTwip = {kPdfSayfaGenislikTwip, kPdfSayfaYukseklikTwip},
                       QRectF resimTwip = kPdfResimAlaniTwip);

    // Adds a page that shows `jpeg`. False (and no page) when the bytes are
    // no JPEG with one or three colour components.
    bool sayfaEkle(const QByteArray& jpeg);
    int sayfaSayisi() const { return int(sayfalar_.size()); }

    // The whole document.
    QByteArray belge() const;

private:
    struct Sayfa {
        QByteArray jpeg;
        JpegBilgisi bilgi;
    };
    QSizeF sayfaTwip_;
    QRectF resimTwip_;
    std::vector<Sayfa> sayfalar_;
};

} // namespace rapor
