#include "reports/PdfYazici.h"

#include <cmath>

namespace rapor {

namespace {

constexpr double kTwipNokta = 20.0; // twips to the point

// A number as PDF writes it: no exponent, at most four decimals, no
// trailing zeros.
QByteArray sayi(double v) {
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
        i += 2;
        if (m == 0x01 || (m >= 0xD0 && m <= 0xD7)) // markers without a length
            continue;
        if (m == 0xD9 || m == 0xDA) // end of image or scan before any frame header
            return std::nullopt;
        if (i + 2 > n)
            return std::nullopt;
        const int boy = (d[i] << 8) | d[i + 1];
        if (boy < 2 || i + boy > n)
            return std::nullopt;
        // SOF0..SOF15 except DHT (C4), JPG (C8) and DAC (CC)
        if (m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC) {
            if (boy < 8)
                return std::nullopt;
            JpegBilgisi b;
            b.yukseklik = (d[i + 3] << 8) | d[i + 4];
            b.genislik = (d[i + 5] << 8) | d[i + 6];
            b.bilesen = d[i + 7];
            if (b.genislik <= 0 || b.yukseklik <= 0 || b.bilesen <= 0)
                return std::nullopt;
            return b;
        }
        i += boy;
    }
    return std::nullopt;
}

PdfYazici::PdfYazici(QSizeF sayfaTwip, QRectF resimTwip) : sayfaTwip_(sayfaTwip), resimTwip_(resimTwip) {}

bool PdfYazici::sayfaEkle(const QByteArray& jpeg) {
    const std::optional<JpegBilgisi> b = jpegBilgisi(jpeg);
    if (!b || (b->bilesen != 1 && b->bilesen != 3))
        return false;
    sayfalar_.push_back({jpeg, *b});
    return true;
}

QByteArray PdfYazici::belge() const {
    QByteArray out;
    std::vector<qsizetype> yerler; // offset of object k + 1
    auto nesneBasla = [&](int no) {
        if (yerler.size() < size_t(no))
            yerler.resize(size_t(no));
        yerler[size_t(no - 1)] = out.size();
        out += QByteArray::number(no) + " 0 obj\n";
    };
    auto nesneBitir = [&] { out += "endobj\n"; };

    out += "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";

    // objects: 1 catalogue, 2 page tree, then per page: page, content, image
    const int sayfaSayisi_ = sayfaSayisi();
    auto sayfaNo = [](int s) { return 3 + 3 * s; };

    nesneBasla(1);
    out += "<< /Type /Catalog /Pages 2 0 R >>\n";
    nesneBitir();

    nesneBasla(2);
    out += "<< /Type /Pages /Kids [";
    for (int s = 0; s < sayfaSayisi_; ++s)
        out += (s ? " " : "") + QByteArray::number(sayfaNo(s)) + " 0 R";
    out += "] /Count " + QByteArray::number(sayfaSayisi_) + " >>\n";
    nesneBitir();

    const double genislik = sayfaTwip_.width() / kTwipNokta;
    const double yukseklik = sayfaTwip_.height() / kTwipNokta;
    // the picture's rectangle from the bottom-left corner, in points
    const double x = resimTwip_.left() / kTwipNokta;
    const double y = yukseklik - resimTwip_.bottom() / kTwipNokta;
    const double w = resimTwip_.width() / kTwipNokta;
    const double h = resimTwip_.height() / kTwipNokta;
    const QByteArray icerik =
        "q\n" + sayi(w) + " 0 0 " + sayi(h) + " " + sayi(x) + " " + sayi(y) + " cm\n/Im1 Do\nQ\n";

    for (int s = 0; s < sayfaSayisi_; ++s) {
        const Sayfa& p = sayfalar_[size_t(s)];
        const int no = sayfaNo(s);
        nesneBasla(no);
        out += "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + sayi(genislik) + " " + sayi(yukseklik) +
               "] /Resources << /ProcSet [/PDF /ImageC /ImageB] /XObject << /Im1 " + QByteArray::number(no + 2) +
               " 0 R >> >> /Contents " + QByteArray::number(no + 1) + " 0 R >>\n";
        nesneBitir();

        nesneBasla(no + 1);
        out += "<< /Length " + QByteArray::number(icerik.size()) + " >>\nstream\n" + icerik + "\nendstream\n";
        nesneBitir();

        nesneBasla(no + 2);
        out += "<< /Type /XObject /Subtype /Image /Width " + QByteArray::number(p.bilgi.genislik) + " /Height " +
               QByteArray::number(p.bilgi.yukseklik) + " /ColorSpace " +
               (p.bilgi.bilesen == 1 ? "/DeviceGray" : "/DeviceRGB") +
               " /BitsPerComponent 8 /Filter /DCTDecode /Length " + QByteArray::number(p.jpeg.size()) +
               " >>\nstream\n";
        out += p.jpeg;
        out += "\nendstream\n";
        nesneBitir();
    }

    const qsizetype xref = out.size();
    const int nesneSayisi = int(yerler.size()) + 1;
    out += "xref\n0 " + QByteArray::number(nesneSayisi) + "\n0000000000 65535 f \n";
    for (qsizetype yer : yerler)
        out += QByteArray::number(yer).rightJustified(10, '0') + " 00000 n \n";
    out += "trailer\n<< /Size " + QByteArray::number(nesneSayisi) + " /Root 1 0 R >>\nstartxref\n" +
           QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

} // namespace rapor
