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
    QByteArray y = "HTTP/1.1 " + QByteArray::number(Kod) + ' ' + Neden + "\r\nContent-Length: 0\r\n";
    if (Kapat)
        y += "Connection: close\r\n";
    return y + "\r\n";
}

// One connection of the plate-recognition box: requests one after another.
class TMetcomHttpIsi : public TPtsBaglantiIsi {
public:
    TMetcomHttpIsi(qintptr Tanitici, const TPtsAyarlari& Ayarlar, TPtsBaglanti& Baglanti, TD_Metcom& Metcom)
        : TPtsBaglantiIsi(Tanitici, Ayarlar), FBaglanti(Baglanti), FMetcom(Metcom) {}

protected:
    void Hizmet(QTcpSocket& Soket) override {
        QByteArray Baslik;
        while (SonunaKadarOku(Soket, "\r\n\r\n", kBaslikSiniri, Baslik)) {
            const QList<QByteArray> Satirlar = Baslik.chopped(4).split('\n');
            const QList<QByteArray> Istek = Satirlar.first().trimmed().split(' ');
            if (Istek.size() != 3 || !Istek[2].startsWith("HTTP/1.")) {
                Yaz(Soket, yanit(400, "Bad Request", true));
                return;
            }
            QHash<QByteArray, QByteArray> Alanlar;
            for (qsizetype i = 1; i < Satirlar.size(); ++i) {
                const QByteArray Satir = Satirlar[i].trimmed();
                const qsizetype Iki = Satir.indexOf(':');
                if (Iki <= 0) {
                    Yaz(Soket, yanit(400, "Bad Request", true));
                    return;
                }
                Alanlar.insert(Satir.left(Iki).trimmed().toLower(), Satir.mid(Iki + 1).trimmed());
            }
            qint64 Uzunluk = 0;
            if (Alanlar.contains("transfer-encoding")) {
                Yaz(Soket, yanit(411, "Length Required", true));
                return;
            }
            if (Alanlar.contains("content-length")) {
                bool Tamam = false;
                const QByteArray Deger = Alanlar.value("content-length");
                Uzunluk = Deger.toLongLong(&Tamam);
                if (!Tamam || Uzunluk < 0 || Deger.startsWith('+')) {
                    Yaz(Soket, yanit(400, "Bad Request", true));
                    return;
                }
                if (Uzunluk > kGovdeSiniri) {
                    qWarning().noquote() << "Plate reading announcing a body of" << Uzunluk
                                         << "bytes refused; connection closed";
                    Yaz(Soket, yanit(413, "Payload Too Large", true));
                    return;
                }
            }
            QByteArray Govde;
            if (Uzunluk > 0 && !Oku(Soket, Uzunluk, Govde))
                return;
            const bool Kapat = Alanlar.value("connection").toLower() == "close";
            const int Kod = okuma(Alanlar, Govde);
            Yaz(Soket, Kod == 200   ? yanit(200, "OK", Kapat)
                       : Kod == 503 ? yanit(503, "Service Unavailable", Kapat)
                                    : yanit(Kod, "Bad Request", Kapat));
            if (Kapat || Kod != 200)
                return;
        }
    }

private:
    int okuma(const QHash<QByteArray, QByteArray>& Alanlar, const QByteArray& Govde) {
        const QString Plaka = text::fromCp1254(Alanlar.value("pts-plaka")).trimmed();
        FMetcom.SonPlakaYaz(Plaka);
        bool Sayi = false;
        const int Kamera = Alanlar.value("pts-kamera").trimmed().toInt(&Sayi);
        if (!Sayi || Kamera < 0 || Kamera > 255)
            return 400;
        if ((FAyarlar.PTSGIRISKAMERAID == 0 && FAyarlar.PTSGIRISKAMERA2ID == 0 && FAyarlar.PTSCIKISKAMERAID == 0) ||
            Govde.isEmpty())
            return 200;
        if (Plaka.size() > PtsPlakaUzunlugu) {
            qWarning().noquote() << "Plate reading refused: the plate" << Plaka << "is longer than"
                                 << PtsPlakaUzunlugu << "characters";
            return 200;
        }
        TClientPacket Paket;
        Paket.Kind = 1;
        Paket.CameraId = quint8(Kamera);
        Paket.Plate = Plaka;
        QByteArray Jpeg;
        if (TD_Metcom::Base64Coz(Govde, Jpeg) && !Jpeg.isEmpty() && Jpeg.size() <= PtsResimSiniri)
            TPtsBaglanti::ResimAl(Paket, Jpeg, FAyarlar.TempKlasoru);
        // A full buffer refuses the reading: the box is told so (503) and
        // may send it again, so that a burst loses nothing.
        if (!FBaglanti.PaketAktar(Paket) &&
            FBaglanti.PaketTamponu().Count() >= FBaglanti.PaketTamponu().Capacity())
            return 503;
        return 200;
    }

    TPtsBaglanti& FBaglanti;
    TD_Metcom& FMetcom;
};

}  // namespace

TD_Metcom::TD_Metcom(TPtsBaglanti& Baglanti) : FBaglanti(Baglanti) {
    HTTPServerMetCom.YeniBaglanti = [this](qintptr Tanitici) {
        FBaglanti.isiBasladi(new TMetcomHttpIsi(Tanitici, FAyarlar, FBaglanti, *this));
    };
}

bool TD_Metcom::Baslat(const TPtsAyarlari& Ayarlar) {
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
        Plaka.swap(FSonPlaka);
    }
    gonder(QStringLiteral("BARIYER|") + Plaka + QLatin1Char('|') + QString::number(BariyerId) +
           QStringLiteral("|METCOM PTS"));
}

void TD_Metcom::LedPanoYaz(const QString& Satir) {
    if (FAyarlar.PTSCIKISKAMERAID > 0)
        gonder(QStringLiteral("LEDPANO|") + FAyarlar.PTSCIKISKAMERAIDMetni + QLatin1Char('|') + Satir);
}
