#include "lanes/PtsBaglantiU.h"

#include "data/Genel.h"
#include "data/MvStorage.h"
#include "lanes/D_MetcomU.h"
#include "data/Mesajlar.h"
#include "platform/sys/Clock.h"
#include "platform/text/Cp1254.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QtEndian>

namespace {

int tamsayi(const TMvStorage& Ayar, const char* Ad) { return Ayar.ReadValue(QString::fromLatin1(Ad)).trimmed().toInt(); }

bool izinliMi(const TPtsAyarlari& Ayarlar, const QHostAddress& Adres) {
    if (Ayarlar.IzinliAdresler.isEmpty())
        return true;
    for (const QHostAddress& a : Ayarlar.IzinliAdresler)
        if (a.isEqual(Adres, QHostAddress::TolerantConversion))
            return true;
    return false;
}

// How long a blocking read waits before it looks at frames to send and at
// the stop flag again.
constexpr int kBeklemeMs = 20;

// One camera box connection: reading frames one after another.
class TPlakaTcpIsi : public TPtsBaglantiIsi {
public:
    TPlakaTcpIsi(qintptr Tanitici, const TPtsAyarlari& Ayarlar, TPtsBaglanti& Baglanti)
        : TPtsBaglantiIsi(Tanitici, Ayarlar), FBaglanti(Baglanti) {}

protected:
    void Hizmet(QTcpSocket& Soket) override {
        QByteArray Baslik;
        while (Oku(Soket, 33, Baslik)) {
            const auto* b = reinterpret_cast<const uchar*>(Baslik.constData());
            const qint32 n = qFromBigEndian<qint32>(b + 29);
            if (n > PtsResimSiniri) {
                qWarning().noquote() << "Plate frame announcing a picture of" << n
                                     << "bytes refused; connection closed";
                return;
            }
            QByteArray Resim;
            QByteArray Son;
            if ((n > 0 && !Oku(Soket, n, Resim)) || !Oku(Soket, 3, Son))
                return;
            if (FAyarlar.PTSGIRISKAMERAID == 0 && FAyarlar.PTSGIRISKAMERA2ID == 0 &&
                FAyarlar.PTSCIKISKAMERAID == 0)
                continue;
            TClientPacket Paket;
            Paket.Kind = b[2];
            Paket.CameraId = b[3];
            Paket.Extra = b[4];
            Paket.Plate = text::fromCp1254(Baslik.constData() + 5, 8).trimmed();
            std::copy(b + 13, b + 29, Paket.Raw.begin());
            if (n > 0)
                TPtsBaglanti::ResimAl(Paket, Resim, FAyarlar.TempKlasoru);
            FBaglanti.PaketAktar(Paket);
        }
    }

private:
    TPtsBaglanti& FBaglanti;
};

}  // namespace

TPtsAyarlari TPtsAyarlari::Oku(const TMvStorage& Ayar) {
    TPtsAyarlari a;
    const QString Kullan = Ayar.ReadValue(QStringLiteral("PTSKULLAN")).trimmed();
    a.PTSKULLAN = Kullan == QLatin1String("1") || Kullan.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
    a.PTSTIP = tamsayi(Ayar, "PTSTIP");
    a.PTSPORT = quint16(tamsayi(Ayar, "PTSPORT"));
    a.PTSGIRISKAMERAID = tamsayi(Ayar, "PTSGIRISKAMERAID");
    a.PTSGIRISKAMERA2ID = tamsayi(Ayar, "PTSGIRISKAMERA2ID");
    a.PTSCIKISKAMERAID = tamsayi(Ayar, "PTSCIKISKAMERAID");
    a.PTSCIKISKAMERAIDMetni = Ayar.ReadValue(QStringLiteral("PTSCIKISKAMERAID"));
    a.PTSGIRISMOD = tamsayi(Ayar, "PTSGIRISMOD");
    a.PTSGIRIS2MOD = tamsayi(Ayar, "PTSGIRIS2MOD");
    a.PTSCIKISMOD = tamsayi(Ayar, "PTSCIKISMOD");
    const QString Dinleme = Ayar.ReadValue(QStringLiteral("PTSDINLEMEADRESI")).trimmed();
    if (!Dinleme.isEmpty())
        a.DinlemeAdresi = QHostAddress(Dinleme);
    const QStringList Izinli =
        Ayar.ReadValue(QStringLiteral("PTSIZINLIADRESLER")).split(QRegularExpression(QStringLiteral("[,;\\s]+")), Qt::SkipEmptyParts);
    for (const QString& s : Izinli)
        a.IzinliAdresler.append(QHostAddress(s));
    const int Kutu = tamsayi(Ayar, "PTSKUTUPORT");
    if (Kutu > 0 && Kutu <= 65535)
        a.KutuPortu = quint16(Kutu);
    a.TempKlasoru = TempDizini();
    return a;
}

// ---------------------------------------------------------------------------

TPtsBaglantiIsi::TPtsBaglantiIsi(qintptr Tanitici, const TPtsAyarlari& Ayarlar)
    : FAyarlar(Ayarlar), FTanitici(Tanitici) {}

void TPtsBaglantiIsi::Gonder(const QByteArray& Veri) {
    QMutexLocker Kilit(&FGidenKilit);
    FGiden.append(Veri);
}

void TPtsBaglantiIsi::run() {
    QTcpSocket Soket;
    if (!Soket.setSocketDescriptor(FTanitici))
        return;
    if (!izinliMi(FAyarlar, Soket.peerAddress())) {
        qWarning().noquote() << "Plate reading connection from" << Soket.peerAddress().toString()
                             << "refused: not an allowed host";
        Soket.abort();
        return;
    }
    if (Baglandi)
        Baglandi();
    Hizmet(Soket);
    gidenleriYaz(Soket);
    Soket.close();
}

void TPtsBaglantiIsi::gidenleriYaz(QTcpSocket& Soket) {
    QByteArray Veri;
    {
        QMutexLocker Kilit(&FGidenKilit);
        Veri.swap(FGiden);
    }
    if (!Veri.isEmpty())
        Yaz(Soket, Veri);
}

void TPtsBaglantiIsi::Yaz(QTcpSocket& Soket, const QByteArray& Veri) {
    Soket.write(Veri);
    while (Soket.bytesToWrite() > 0 && Soket.state() == QAbstractSocket::ConnectedState && !FDur)
        Soket.waitForBytesWritten(kBeklemeMs);
}

bool TPtsBaglantiIsi::bekle(QTcpSocket& Soket) {
    for (;;) {
        if (FDur)
            return false;
        gidenleriYaz(Soket);
        if (Soket.waitForReadyRead(kBeklemeMs))
            return true;
        if (Soket.error() != QAbstractSocket::SocketTimeoutError ||
            Soket.state() != QAbstractSocket::ConnectedState)
            return false;
    }
}

bool TPtsBaglantiIsi::Oku(QTcpSocket& Soket, qint64 n, QByteArray& Veri) {
    Veri.clear();
    Veri.reserve(n);
    while (Veri.size() < n) {
        if (Soket.bytesAvailable() == 0 && !bekle(Soket))
            return false;
        Veri.append(Soket.read(n - Veri.size()));
    }
    return true;
}

bool TPtsBaglantiIsi::SonunaKadarOku(QTcpSocket& Soket, const QByteArray& Son, qint64 Sinir, QByteArray& Veri) {
    Veri.clear();
    for (;;) {
        if (Soket.bytesAvailable() == 0 && !bekle(Soket))
            return false;
        // byte by byte up to the end mark, so that the rest stays unread
        while (Soket.bytesAvailable() > 0) {
            char c;
            Soket.getChar(&c);
            Veri.append(c);
            if (Veri.endsWith(Son))
                return true;
            if (Veri.size() >= Sinir)
                return false;
        }
    }
}

// ---------------------------------------------------------------------------

TPtsBaglanti::TPtsBaglanti(QObject* Ust) : QObject(Ust), FMetcom(std::make_unique<TD_Metcom>(*this)) {
    TimerPLAKA.setSingleShot(true);
    TimerPtsYoksay.setSingleShot(true);
    connect(&TimerPLAKA, &QTimer::timeout, this, &TPtsBaglanti::kameraBaslat);
    connect(&TimerPtsYoksay, &QTimer::timeout, this, [this] { FYoksay = false; });
    TCPServerPlaka.YeniBaglanti = [this](qintptr t) { yeniTcpBaglantisi(t); };
}

TPtsBaglanti::~TPtsBaglanti() { Durdur(); }

TPtsAyarlari TPtsBaglanti::ayarlar() const {
    QMutexLocker Kilit(&FAyarKilit);
    return FAyarlar;
}

bool TPtsBaglanti::PtsAyarla(const TPtsAyarlari& Ayarlar) {
    TimerPLAKA.stop();
    Durdur();
    {
        QMutexLocker Kilit(&FAyarKilit);
        FAyarlar = Ayarlar;
    }
    FMetcom->AyarlariAl(Ayarlar);
    TimerPLAKA.setInterval(Ayarlar.PlakaZamanlayiciMs);
    TimerPtsYoksay.setInterval(Ayarlar.YoksaySuresiMs);
    if (!Ayarlar.PTSKULLAN)
        return true;
    bool Acildi = false;
    if (Ayarlar.PTSTIP == 0) {
        Acildi = TCPServerPlaka.listen(Ayarlar.DinlemeAdresi, Ayarlar.PTSPORT);
        if (Acildi)
            emit DurumMetni(QStringLiteral("Pts Bağlı Değil"));
    } else if (Ayarlar.PTSTIP == 1) {
        Acildi = FMetcom->Baslat(Ayarlar);
        if (Acildi)
            emit DurumMetni(QStringLiteral("Pts Hazır"));
    }
    TimerPLAKA.start();
    return Acildi;
}

void TPtsBaglanti::Durdur() {
    TCPServerPlaka.close();
    FMetcom->Durdur();
    TimerPtsYoksay.stop();
    FYoksay = false;
    QList<TPtsBaglantiIsi*> Isler;
    {
        QMutexLocker Kilit(&FIsiKilit);
        Isler = FIsler;
        FIsler.clear();
        FTcpIsleri.clear();
    }
    for (TPtsBaglantiIsi* Isi : Isler)
        Isi->Durdur();
    for (TPtsBaglantiIsi* Isi : Isler) {
        Isi->wait();
        delete Isi;
    }
}

quint16 TPtsBaglanti::Port() const {
    if (TCPServerPlaka.isListening())
        return TCPServerPlaka.serverPort();
    return FMetcom->Calisiyor() ? FMetcom->Port() : 0;
}

void TPtsBaglanti::isiBasladi(TPtsBaglantiIsi* Isi) {
    // The thread object is the context: when Durdur frees it first, its
    // pending end notice goes with it.
    connect(Isi, &QThread::finished, Isi, [this, Isi] { isiBitti(Isi); }, Qt::QueuedConnection);
    {
        QMutexLocker Kilit(&FIsiKilit);
        FIsler.append(Isi);
    }
    Isi->start();
}

void TPtsBaglanti::isiBitti(TPtsBaglantiIsi* Isi) {
    bool Tcp = false;
    {
        QMutexLocker Kilit(&FIsiKilit);
        if (!FIsler.removeOne(Isi))
            return;  // already ended and freed by Durdur
        Tcp = FTcpIsleri.removeOne(Isi);
    }
    Isi->wait();
    Isi->deleteLater();
    if (Tcp)
        emit DurumMetni(QStringLiteral("Pts Bağlı Değil"));
}

void TPtsBaglanti::yeniTcpBaglantisi(qintptr Tanitici) {
    auto* Isi = new TPlakaTcpIsi(Tanitici, ayarlar(), *this);
    Isi->Baglandi = [this, Isi] {
        {
            QMutexLocker Kilit(&FIsiKilit);
            if (!FIsler.contains(Isi))
                return;  // the link is stopping
            FTcpIsleri.append(Isi);
        }
        QMetaObject::invokeMethod(this, [this] {
            TimerPLAKA.start();
            emit DurumMetni(QStringLiteral("Pts Bağlandı"));
        }, Qt::QueuedConnection);
    };
    isiBasladi(Isi);
}

void TPtsBaglanti::kameraBaslat() {
    TimerPLAKA.stop();
    const TPtsAyarlari a = ayarlar();
    if (TimerPtsYoksay.interval() > 0) {
        FYoksay = true;
        TimerPtsYoksay.start();
    }
    const std::pair<int, int> Kameralar[] = {
        {a.PTSGIRISKAMERAID, a.PTSGIRISMOD}, {a.PTSGIRISKAMERA2ID, a.PTSGIRIS2MOD}, {a.PTSCIKISKAMERAID, a.PTSCIKISMOD}};
    for (const auto& [Id, Mod] : Kameralar) {
        if (Id <= 0)
            continue;
        KameraKomutuGonder(quint8(Id), 11);
        KameraKomutuGonder(quint8(Id), 20);
        if (Mod == 0)
            KameraKomutuGonder(quint8(Id), 21);
        else if (Mod == 1)
            KameraKomutuGonder(quint8(Id), 22);
    }
}

void TPtsBaglanti::KameraKomutuGonder(quint8 KameraId, quint8 Komut) {
    QMutexLocker Kilit(&FIsiKilit);
    if (!FTcpIsleri.isEmpty())
        FTcpIsleri.first()->Gonder(BuildCommandPacket(KameraId, Komut));
}

void TPtsBaglanti::ResimAl(TClientPacket& Paket, const QByteArray& Jpeg, const QString& TempKlasoru) {
    Paket.Jpeg = Jpeg;
    if (!Paket.Image.loadFromData(Jpeg, "JPG"))
        return;
    if (TempKlasoru.isEmpty() || !QDir().mkpath(TempKlasoru))
        return;
    const QString Ad = sys::Clock::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmsszzz"));
    // Two pictures of the same millisecond get names of their own.
    for (int i = 0; i < 1000; ++i) {
        const QString Yol = QDir(TempKlasoru).filePath(i == 0 ? Ad + QStringLiteral(".jpg")
                                                             : Ad + QLatin1Char('_') + QString::number(i) + QStringLiteral(".jpg"));
        QFile Dosya(Yol);
        if (!Dosya.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (Dosya.exists())
                continue;
            return;
        }
        if (Dosya.write(Jpeg) == Jpeg.size() && Dosya.flush())
            Paket.ResimDosyasi = Yol;
        else
            Dosya.remove();
        return;
    }
}

bool TPtsBaglanti::PaketAktar(const TClientPacket& Paket, bool Test) {
    if (!Test && (FYoksay || !FVeritabaniBagli))
        return false;
    const TPtsAyarlari a = ayarlar();
    TBekleyenPaket Bekleyen;
    if (a.PTSGIRISKAMERAID > 0 && Paket.CameraId == a.PTSGIRISKAMERAID) {
        Bekleyen.Mesaj = WM_PTSGIRIS;
        Bekleyen.WParam = 1;
    } else if (a.PTSGIRISKAMERA2ID > 0 && Paket.CameraId == a.PTSGIRISKAMERA2ID) {
        Bekleyen.Mesaj = WM_PTSGIRIS;
        Bekleyen.WParam = 2;
    } else if (a.PTSCIKISKAMERAID > 0 && Paket.CameraId == a.PTSCIKISKAMERAID) {
        Bekleyen.Mesaj = WM_PTSCIKIS;
        Bekleyen.WParam = 0;
    } else {
        return false;
    }
    if (Paket.Plate.size() > PtsPlakaUzunlugu) {
        qWarning().noquote() << "Plate reading refused: the plate" << Paket.Plate << "is longer than"
                             << PtsPlakaUzunlugu << "characters";
        return false;
    }
    Bekleyen.Paket = Paket;
    if (!FPaketTamponu.Push(Bekleyen)) {
        if (!FDoluBildirildi.exchange(true))
            qWarning().noquote() << "Plate reading buffer full: new readings are refused until it has room";
        return false;
    }
    FDoluBildirildi = false;
    QCoreApplication::postEvent(this, new TMesajOlayi(Bekleyen.Mesaj, Bekleyen.WParam));
    return true;
}

void TPtsBaglanti::customEvent(QEvent* Olay) {
    if (Olay->type() != WM_PTSGIRIS && Olay->type() != WM_PTSCIKIS)
        return QObject::customEvent(Olay);
    // The reading comes off the buffer before anything else runs, with the
    // message it was pushed with: whatever the handler does, the next
    // message takes the next reading.
    TBekleyenPaket Bekleyen;
    if (!FPaketTamponu.Pop(Bekleyen))
        return;
    if (Bekleyen.Mesaj == WM_PTSGIRIS)
        emit PtsGiris(int(Bekleyen.WParam), Bekleyen.Paket);
    else
        emit PtsCikis(Bekleyen.Paket);
}
