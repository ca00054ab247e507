/*
 * Writes a PDF of picture pages to an output device and records the byte offset of every object as
 * it goes. All output passes through yaz, which counts bytes and, after the first failed write,
 * drops every later one. nesneBasla records where each object begins. sayfaEkle checks the JPEG
 * header, then writes three objects per page. bitir writes the page tree as object 2, then the
 * cross-reference table from the recorded offsets, then the trailer. Both constructors write the
 * header and catalogue at once, so pages can be added right away.
 */
#include "reports/PdfYazici.h"

#include <cmath>

namespace rapor {

namespace {

constexpr double kTwipNokta = 20.0; // twips to the point

// A number as PDF writes it: no exponent, at most four decimals, no
// trailing zeros.
QByteArray sayi(double v) {
    // Tiny values become 0 so "-0.0000" cannot appear. 12.5000 is trimmed to 12.5 and 602.0000 to
    // 602.
    QByteArray b = QByteArray::number(std::abs(v) < 0.00005 ? 0.0 : v, 'f', 4);
    if (b.contains('.')) {
        while (b.endsWith('0'))
            b.chop(1);
        if (b.endsWith('.'))
            b.chop(1);
    }
    return b;
}

} // namespace

std::optional<JpegBilgisi> jpegBilgisi(QByteArrayView jpeg) {
    const auto* d = reinterpret_cast<const uchar*>(jpeg.data());
    const qsizetype n = jpeg.size();
    // A JPEG starts with FF D8. Four bytes is the least that holds that and the next marker.
    if (n < 4 || d[0] != 0xFF || d[1] != 0xD8)
        return std::nullopt;
    qsizetype i = 2;
    while (i + 1 < n) {
        if (d[i] != 0xFF)
            return std::nullopt;
        const uchar m = d[i + 1];
        if (m == 0xFF) { // fill byte
            ++i;
            continue;
        }
        // i now points at the segment's two-byte length, which counts itself but not the marker.
        i += 2;
        if (m == 0x01 || (m >= 0xD0 && m <= 0xD7)) // markers without a length
            continue;
        if (m == 0xD9 || m == 0xDA) // end of image or scan before any frame header
            return std::nullopt;
        if (i + 2 > n)
            return std::nullopt;
        const int boy = (d[i] << 8) | d[i + 1];
        // The length must cover its own two bytes, and the whole segment must fit within the data.
        if (boy < 2 || i + boy > n)
            return std::nullopt;
        // SOF0..SOF15 except DHT (C4), JPG (C8) and DAC (CC)
        if (m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC) {
            if (boy < 8)
                return std::nullopt;
            JpegBilgisi b;
            // After the length (2 bytes) and precision (1) come height, width and component count.
            // A 640×480 colour frame has 01 E0 02 80 03 at i+3..i+7.
            b.yukseklik = (d[i + 3] << 8) | d[i + 4];
            b.genislik = (d[i + 5] << 8) | d[i + 6];
            b.bilesen = d[i + 7];
            if (b.genislik <= 0 || b.yukseklik <= 0 || b.bilesen <= 0)
                return std::nullopt;
            return b;
        }
        // Any other segment is skipped whole by its length.
        i += boy;
    }
    return std::nullopt;
}

// Objects: 1 the catalogue, 2 the page tree (written last, when its pages
// are known), then per page its page, its content and its picture.
namespace {
// Page s uses objects 3s+3 (page), 3s+4 (content) and 3s+5 (picture): page 0 uses 3, 4 and 5, and
// page 1 uses 6, 7 and 8.
int sayfaNo(int s) { return 3 + 3 * s; }
} // namespace

PdfYazici::PdfYazici(QSizeF sayfaTwip, QRectF resimTwip)
    : sayfaTwip_(sayfaTwip), resimTwip_(resimTwip), bellek_(std::make_unique<QBuffer>()) {
    bellek_->open(QIODevice::WriteOnly);
    cikis_ = bellek_.get();
    yaz("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    nesneBasla(1);
    yaz("<< /Type /Catalog /Pages 2 0 R >>\nendobj\n");
}

PdfYazici::PdfYazici(QIODevice* cikis, QSizeF sayfaTwip, QRectF resimTwip)
    : sayfaTwip_(sayfaTwip), resimTwip_(resimTwip), cikis_(cikis) {
    yaz("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    nesneBasla(1);
    yaz("<< /Type /Catalog /Pages 2 0 R >>\nendobj\n");
}

PdfYazici::~PdfYazici() = default;

void PdfYazici::yaz(const QByteArray& b) {
    if (hata_ || b.isEmpty())
        return;
    // Once hata_ is set, nothing more is written, so yer_ stops growing.
    if (!cikis_ || cikis_->write(b) != b.size()) {
        hata_ = true;
        return;
    }
    // yer_ grows only by bytes the device took, which keeps the recorded offsets exact.
    yer_ += b.size();
}

void PdfYazici::nesneBasla(int no) {
    // The table grows to hold object no; object 2 gets its slot early but its offset only when
    // bitir begins it.
    if (yerler_.size() < size_t(no))
        yerler_.resize(size_t(no));
    yerler_[size_t(no - 1)] = yer_;
    yaz(QByteArray::number(no) + " 0 obj\n");
}

bool PdfYazici::sayfaEkle(const QByteArray& jpeg) {
    if (bitti_ || hata_)
        return false;
    const std::optional<JpegBilgisi> b = jpegBilgisi(jpeg);
    // Only grey and RGB are written. A four-component JPEG is refused before any byte of the page
    // is written.
    if (!b || (b->bilesen != 1 && b->bilesen != 3))
        return false;
    const double genislik = sayfaTwip_.width() / kTwipNokta;
    const double yukseklik = sayfaTwip_.height() / kTwipNokta;
    // the picture's rectangle from the bottom-left corner, in points
    const double x = resimTwip_.left() / kTwipNokta;
    // PDF's y axis points up. With the default page 17039 twips high (851.95 pt) and a picture
    // bottom of 16837 twips (841.85 pt), the picture starts 10.1 pt above the page's bottom.
    const double y = yukseklik - resimTwip_.bottom() / kTwipNokta;
    const double w = resimTwip_.width() / kTwipNokta;
    const double h = resimTwip_.height() / kTwipNokta;
    const QByteArray icerik =
        "q\n" + sayi(w) + " 0 0 " + sayi(h) + " " + sayi(x) + " " + sayi(y) + " cm\n/Im1 Do\nQ\n";

    const int no = sayfaNo(sayfaSayisi_);
    nesneBasla(no);
    yaz("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + sayi(genislik) + " " + sayi(yukseklik) +
        "] /Resources << /ProcSet [/PDF /ImageC /ImageB] /XObject << /Im1 " + QByteArray::number(no + 2) +
        " 0 R >> >> /Contents " + QByteArray::number(no + 1) + " 0 R >>\nendobj\n");

    nesneBasla(no + 1);
    yaz("<< /Length " + QByteArray::number(icerik.size()) + " >>\nstream\n" + icerik + "\nendstream\nendobj\n");

    nesneBasla(no + 2);
    yaz("<< /Type /XObject /Subtype /Image /Width " + QByteArray::number(b->genislik) + " /Height " +
        QByteArray::number(b->yukseklik) + " /ColorSpace " + (b->bilesen == 1 ? "/DeviceGray" : "/DeviceRGB") +
        " /BitsPerComponent 8 /Filter /DCTDecode /Length " + QByteArray::number(jpeg.size()) + " >>\nstream\n");
    yaz(jpeg);
    yaz("\nendstream\nendobj\n");
    // A page is counted only when all of its writes reached the device.
    if (hata_)
        return false;
    ++sayfaSayisi_;
    return true;
}

bool PdfYazici::bitir() {
    // A second call writes nothing and returns the same result.
    if (bitti_)
        return !hata_;
    bitti_ = true;
    nesneBasla(2);
    QByteArray agac = "<< /Type /Pages /Kids [";
    for (int s = 0; s < sayfaSayisi_; ++s)
        agac += (s ? " " : "") + QByteArray::number(sayfaNo(s)) + " 0 R";
    agac += "] /Count " + QByteArray::number(sayfaSayisi_) + " >>\nendobj\n";
    yaz(agac);

    const qint64 xref = yer_;
    // Entry 0 is the head of the free list, so the table has one more entry than there are
    // objects.
    const int nesneSayisi = int(yerler_.size()) + 1;
    QByteArray son = "xref\n0 " + QByteArray::number(nesneSayisi) + "\n0000000000 65535 f \n";
    for (qint64 yer : yerler_)
        son += QByteArray::number(yer).rightJustified(10, '0') + " 00000 n \n";
    son += "trailer\n<< /Size " + QByteArray::number(nesneSayisi) + " /Root 1 0 R >>\nstartxref\n" +
           QByteArray::number(xref) + "\n%%EOF\n";
    yaz(son);
    return !hata_;
}

QByteArray PdfYazici::belge() {
    bitir();
    // A writer on a caller's device has no bellek_, and this returns an empty array.
    return bellek_ ? bellek_->data() : QByteArray();
}

} // namespace rapor
