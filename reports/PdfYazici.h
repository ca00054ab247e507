#pragma once
// A small PDF writer for pages that are pictures: every page holds one JPEG
// image, embedded byte for byte as a DCTDecode image and drawn into a fixed
// rectangle of the page. The document is written without compression, with
// a cross-reference table of exact offsets (PDF 1.4), page by page: a
// document of any length holds one page's picture in memory at a time.
//
// Sizes are twips (1/1440 inch, 20 to the point), measured from the page's
// top-left corner; the writer turns them into PDF points from the bottom-left
// corner.
#include <QByteArray>
#include <QByteArrayView>
#include <QBuffer>
#include <QIODevice>
#include <QRectF>
#include <QSizeF>

#include <memory>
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
    // A document held in memory, returned whole by belge().
    explicit PdfYazici(QSizeF sayfaTwip = {kPdfSayfaGenislikTwip, kPdfSayfaYukseklikTwip},
                       QRectF resimTwip = kPdfResimAlaniTwip);
    // A document written on `cikis` (open for writing, from its start) as
    // its pages come: a page's picture is on the device when sayfaEkle
    // returns, and only the page tree and the cross-reference table wait
    // for bitir(). The device outlives the writer.
    explicit PdfYazici(QIODevice* cikis, QSizeF sayfaTwip = {kPdfSayfaGenislikTwip, kPdfSayfaYukseklikTwip},
                       QRectF resimTwip = kPdfResimAlaniTwip);
    ~PdfYazici();
    PdfYazici(const PdfYazici&) = delete;
    PdfYazici& operator=(const PdfYazici&) = delete;

    // Adds a page that shows `jpeg`. False (and no page) when the bytes are
    // no JPEG with one or three colour components, or the device took
    // them not (yazmaHatasi() then says so).
    bool sayfaEkle(const QByteArray& jpeg);
    int sayfaSayisi() const { return sayfaSayisi_; }
    bool yazmaHatasi() const { return hata_; }

    // Ends the document (once; no page comes after). False when the device
    // refused a write.
    bool bitir();
    // The whole document of a writer held in memory (ended first).
    QByteArray belge();

private:
    void yaz(const QByteArray& b);
    void nesneBasla(int no);
    QSizeF sayfaTwip_;
    QRectF resimTwip_;
    std::unique_ptr<QBuffer> bellek_;
    QIODevice* cikis_ = nullptr;
    qint64 yer_ = 0;                 // bytes written so far
    std::vector<qint64> yerler_;     // offset of object k + 1
    int sayfaSayisi_ = 0;
    bool bitti_ = false;
    bool hata_ = false;
};

} // namespace rapor
