/*
 * Serves the plate-recognition box over HTTP and answers it over UDP. Each accepted socket
 * descriptor is handed to the shared link, and each connection object parses requests one after
 * another. Every reading goes to the link's PaketKabul, whose verdict becomes the HTTP status.
 * Outgoing BARIYER and LEDPANO datagrams go to the box address and port from the settings stored
 * by Baslat or AyarlariAl. The last plate is guarded by a mutex, since connections run on the
 * link's worker thread.
 */
#include "lanes/D_MetcomU.h"

#include "platform/text/Cp1254.h"

#include <QHash>
#include <QMutexLocker>
#include <QTcpSocket>

namespace {

// A request's line and headers may not grow past this many bytes.
constexpr qint64 kBaslikSiniri = 64 * 1024;
// The Base64 body of the largest allowed picture, with room for line breaks.
constexpr qint64 kGovdeSiniri = PtsResimSiniri / 3 * 4 + 4 + PtsResimSiniri / 38;

QByteArray yanit(int Kod, const char* Neden, bool Kapat) {
    // Every reply has an empty body. yanit(200, "OK", false) gives "HTTP/1.1 200 OK",
    // Content-Length: 0 and the blank line.
    QByteArray y = "HTTP/1.1 " + QByteArray::number(Kod) + ' ' + Neden + "\r\nContent-Length: 0\r\n";
    if (Kapat)
        y += "Connection: close\r\n";
    return y + "\r\n";
}

// One connection of the plate-recognition box: requests one after another.
class TMetcomHttpIsi : public TPtsBaglantiIsi {
public:
    TMetcomHttpIsi(TPtsBaglanti& Baglanti, const TPtsAyarlari& Ayarlar) : TPtsBaglantiIsi(Baglanti, Ayarlar, false) {}

protected:
    bool Isle(QByteArray& Gelen) override {
        // The loop lets several requests that arrived in one buffer be answered in turn. It
        // returns true while it must wait for more bytes, and false after a reply that ends the
        // connection.
        for (;;) {
            if (FUzunluk < 0) {
                const qsizetype Son = Gelen.indexOf("\r\n\r\n");
                if (Son < 0)
                    return Gelen.size() < kBaslikSiniri;  // a header past the bound ends it
                // The end marker was found, but it lies past the bound, so the header was too
                // long.
                if (Son + 4 > kBaslikSiniri)
                    return false;
                const QByteArray Baslik = Gelen.left(Son);
                Gelen.remove(0, Son + 4);
                const int Kod = basligiAl(Baslik);
                if (Kod != 0) {
                    Yaz(yanit(Kod, Kod == 413 ? "Payload Too Large" : Kod == 411 ? "Length Required" : "Bad Request",
                              true));
                    return false;
                }
            }
            // FUzunluk is kept from the earlier call when the header arrived before its body, so
            // parsing resumes here.
            if (Gelen.size() < FUzunluk)
                return true;  // the body is still coming
            const QByteArray Govde = Gelen.left(FUzunluk);
            Gelen.remove(0, FUzunluk);
            FUzunluk = -1;
            const bool Kapat = FAlanlar.value("connection").toLower() == "close";
            const int Kod = okuma(Govde);
            Yaz(Kod == PtsKabul   ? yanit(200, "OK", Kapat)
                : Kod == PtsSonra ? yanit(503, "Service Unavailable", Kapat)
                                  : yanit(Kod, "Bad Request", Kapat));
            // A refused reading also ends the connection, not only Connection: close.
            if (Kapat || Kod != PtsKabul)
                return false;
        }
    }

private:
    // Takes the request line and headers; 0 when the request goes on to
    // its body, else the status that ends it.
    int basligiAl(const QByteArray& Baslik) {
        // Fields from the previous request must not carry over.
        FAlanlar.clear();
        const QList<QByteArray> Satirlar = Baslik.split('\n');
        // The request line must have three words ending in an HTTP/1.x version, for example "POST
        // /x HTTP/1.1".
        const QList<QByteArray> Istek = Satirlar.first().trimmed().split(' ');
        if (Istek.size() != 3 || !Istek[2].startsWith("HTTP/1."))
            return 400;
        for (qsizetype i = 1; i < Satirlar.size(); ++i) {
            // Lines are split at LF and then trimmed, which also drops the CR. An empty or
            // colon-less line gives 400, and a repeated header keeps its last value.
            const QByteArray Satir = Satirlar[i].trimmed();
            const qsizetype Iki = Satir.indexOf(':');
            if (Iki <= 0)
                return 400;
            FAlanlar.insert(Satir.left(Iki).trimmed().toLower(), Satir.mid(Iki + 1).trimmed());
        }
        if (FAlanlar.contains("transfer-encoding"))
            return 411;
        qint64 Uzunluk = 0;
        if (FAlanlar.contains("content-length")) {
            bool Tamam = false;
            const QByteArray Deger = FAlanlar.value("content-length");
            Uzunluk = Deger.toLongLong(&Tamam);
            // toLongLong accepts a leading '+', so that form is refused separately.
            if (!Tamam || Uzunluk < 0 || Deger.startsWith('+'))
                return 400;
            if (Uzunluk > kGovdeSiniri) {
                qWarning().noquote() << "Plate reading announcing a body of" << Uzunluk
                                     << "bytes refused; connection closed";
                return 413;
            }
        }
        // Without Content-Length the body is 0 bytes, which okuma then rejects.
        FUzunluk = Uzunluk;
        return 0;
    }

    int okuma(const QByteArray& Govde) {
        bool Sayi = false;
        const int Kamera = FAlanlar.value("pts-kamera").trimmed().toInt(&Sayi);
        if (!Sayi || Kamera < 0 || Kamera > 255)
            return PtsRet;
        // A reading without its picture is not a reading.
        if (Govde.isEmpty())
            return PtsRet;
        TClientPacket Paket;
        Paket.Kind = 1;
        Paket.CameraId = quint8(Kamera);
        Paket.Plate = text::fromCp1254(FAlanlar.value("pts-plaka"));
        QByteArray Jpeg;
        // A picture that is not Base64, or is larger than PtsResimSiniri, is dropped. The reading
        // is still passed on, without its JPEG.
        if (!TD_Metcom::Base64Coz(Govde, Jpeg) || Jpeg.size() > PtsResimSiniri)
            Jpeg.clear();
        return FBaglanti.PaketKabul(Paket, Jpeg);
    }

    QHash<QByteArray, QByteArray> FAlanlar;
    qint64 FUzunluk = -1;  // the body still to come; -1 while the header is read
};

}  // namespace

TPtsBaglantiIsi* TD_Metcom::yeniBaglanti(const TPtsAyarlari& Ayarlar) {
    return new TMetcomHttpIsi(FBaglanti, Ayarlar);
}

TD_Metcom::TD_Metcom(TPtsBaglanti& Baglanti) : FBaglanti(Baglanti) {
    HTTPServerMetCom.YeniBaglanti = [this](qintptr Tanitici) { FBaglanti.baglantiAl(Tanitici, false); };
}

bool TD_Metcom::Baslat(const TPtsAyarlari& Ayarlar) {
    // Closing first lets a second call move the server to a new address or port.
    Durdur();
    FAyarlar = Ayarlar;
    return HTTPServerMetCom.listen(Ayarlar.DinlemeAdresi, Ayarlar.PTSPORT);
}

void TD_Metcom::Durdur() { HTTPServerMetCom.close(); }

bool TD_Metcom::Base64Coz(const QByteArray& Metin, QByteArray& Akim) {
    QByteArray Temiz;
    Temiz.reserve(Metin.size());
    for (char c : Metin)
        if (c != '\r' && c != '\n' && c != ' ' && c != '\t')
            Temiz.append(c);
    // Whitespace is removed first, because the strict decoder rejects line breaks.
    auto Sonuc = QByteArray::fromBase64Encoding(Temiz, QByteArray::AbortOnBase64DecodingErrors);
    if (!Sonuc)
        return false;
    Akim = *Sonuc;
    return true;
}

QString TD_Metcom::SonPlaka() const {
    QMutexLocker Kilit(&FSonPlakaKilit);
    return FSonPlaka;
}

void TD_Metcom::SonPlakaYaz(const QString& Plaka) {
    QMutexLocker Kilit(&FSonPlakaKilit);
    FSonPlaka = Plaka;
}

void TD_Metcom::gonder(const QString& Metin) {
    UDPClientMetcom.writeDatagram(text::toCp1254(Metin), FAyarlar.KutuAdresi, FAyarlar.KutuPortu);
}

void TD_Metcom::BariyerAc(int BariyerId) {
    QString Plaka;
    {
        QMutexLocker Kilit(&FSonPlakaKilit);
        // Swapping under the lock reads and clears the plate in one step. A second BariyerAc
        // before a new reading therefore sends an empty plate field. Plate 34ABC12 with barrier 3
        // gives "BARIYER|34ABC12|3|METCOM PTS".
        Plaka.swap(FSonPlaka);
    }
    gonder(QStringLiteral("BARIYER|") + Plaka + QLatin1Char('|') + QString::number(BariyerId) +
           QStringLiteral("|METCOM PTS"));
}

void TD_Metcom::LedPanoYaz(const QString& Satir) {
    if (FAyarlar.PTSCIKISKAMERAID > 0)
        gonder(QStringLiteral("LEDPANO|") + FAyarlar.PTSCIKISKAMERAIDMetni + QLatin1Char('|') + Satir);
}
