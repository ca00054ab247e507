#include "lanes/PtsBaglantiU.h"
#include "lanes/PtsKenarU.h"

#include "data/Genel.h"
#include "data/MvStorage.h"
#include "lanes/D_MetcomU.h"
#include "data/Mesajlar.h"
#include "platform/sys/Clock.h"
#include "platform/sys/WholeFile.h"
#include "platform/text/Cp1254.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QtEndian>
#include <QDataStream>
#include <QScopeGuard>
#include <QTimer>

#include <unistd.h>
#include <utility>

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

// One camera box connection: reading frames one after another.
class TPlakaTcpIsi : public TPtsBaglantiIsi {
public:
    TPlakaTcpIsi(TPtsBaglanti& Baglanti, const TPtsAyarlari& Ayarlar) : TPtsBaglantiIsi(Baglanti, Ayarlar, true) {}

protected:
    bool Isle(QByteArray& Gelen) override {
        while (Gelen.size() >= 33) {
            const auto* b = reinterpret_cast<const uchar*>(Gelen.constData());
            const qint32 n = qFromBigEndian<qint32>(b + 29);
            if (n > PtsResimSiniri) {
                qWarning().noquote() << "Plate frame announcing a picture of" << n
                                     << "bytes refused; connection closed";
                return false;
            }
            const qint64 Boy = 33 + (n > 0 ? n : 0) + 3;
            if (Gelen.size() < Boy)
                break;
            if (FAyarlar.PTSGIRISKAMERAID != 0 || FAyarlar.PTSGIRISKAMERA2ID != 0 || FAyarlar.PTSCIKISKAMERAID != 0) {
                TClientPacket Paket;
                Paket.Kind = b[2];
                Paket.CameraId = b[3];
                Paket.Extra = b[4];
                Paket.Plate = text::fromCp1254(Gelen.constData() + 5, 8);
                std::copy(b + 13, b + 29, Paket.Raw.begin());
                FBaglanti.PaketKabul(Paket, n > 0 ? Gelen.mid(33, n) : QByteArray());
            }
            Gelen.remove(0, Boy);
        }
        // A frame begun must end in time; a box that waits quietly between
        // readings stays connected.
        if (!Gelen.isEmpty())
            ZamanAsimiBaslat();
        return true;
    }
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

TPtsBaglantiIsi::TPtsBaglantiIsi(TPtsBaglanti& Baglanti, const TPtsAyarlari& Ayarlar, bool Kamera)
    : FBaglanti(Baglanti), FAyarlar(Ayarlar), FKamera(Kamera) {}

TPtsBaglantiIsi::~TPtsBaglantiIsi() = default;

bool TPtsBaglantiIsi::Baslat(qintptr Tanitici) {
    FSoket = new QTcpSocket(this);
    FZamanAsimi = new QTimer(this);
    FZamanAsimi->setSingleShot(true);
    FZamanAsimi->setInterval(std::max(1, FAyarlar.ZamanAsimiMs));
    if (!FSoket->setSocketDescriptor(Tanitici)) {
        ::close(int(Tanitici));
        return false;
    }
    if (!izinliMi(FAyarlar, FSoket->peerAddress())) {
        qWarning().noquote() << "Plate reading connection from" << FSoket->peerAddress().toString()
                             << "refused: not an allowed host";
        FSoket->abort();
        return false;
    }
    QObject::connect(FSoket, &QTcpSocket::readyRead, this, [this] { okundu(); });
    QObject::connect(FSoket, &QTcpSocket::disconnected, this, [this] { bitti(); });
    QObject::connect(FSoket, &QAbstractSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
        if (FSoket->state() != QAbstractSocket::ConnectedState)
            bitti();
    });
    QObject::connect(FZamanAsimi, &QTimer::timeout, this, [this] {
        qWarning().noquote() << "Plate reading connection from" << FSoket->peerAddress().toString()
                             << "closed: nothing whole arrived in time";
        Kapat();
    });
    // A box connection must send its request in time; a camera box may
    // wait quietly for its next car.
    if (!FKamera)
        ZamanAsimiBaslat();
    return true;
}

void TPtsBaglantiIsi::ZamanAsimiBaslat() {
    if (!FZamanAsimi->isActive())
        FZamanAsimi->start();
}

void TPtsBaglantiIsi::okundu() {
    if (FBitti)
        return;
    FGelen.append(FSoket->readAll());
    const qsizetype Once = FGelen.size();
    if (!Isle(FGelen)) {
        Kapat();
        return;
    }
    // Something whole was taken: the clock starts again for the next one.
    if (FGelen.size() != Once) {
        FZamanAsimi->stop();
        if (!FKamera || !FGelen.isEmpty())
            ZamanAsimiBaslat();
    }
}

void TPtsBaglantiIsi::Yaz(const QByteArray& Veri) {
    if (FSoket && FSoket->state() == QAbstractSocket::ConnectedState)
        FSoket->write(Veri);
}

void TPtsBaglantiIsi::Gonder(const QByteArray& Veri) { Yaz(Veri); }

void TPtsBaglantiIsi::Kapat() {
    if (FBitti)
        return;
    if (FSoket) {
        // What was answered still goes out before the close.
        FSoket->disconnectFromHost();
        if (FSoket->state() != QAbstractSocket::UnconnectedState) {
            QTimer::singleShot(1000, FSoket, [s = FSoket] { s->abort(); });
            return;  // disconnected() ends it
        }
    }
    bitti();
}

void TPtsBaglantiIsi::bitti() {
    if (FBitti)
        return;
    FBitti = true;
    if (FZamanAsimi)
        FZamanAsimi->stop();
    if (Bitti)
        Bitti(this);
}

// ---------------------------------------------------------------------------

TPtsBaglanti::TPtsBaglanti(QObject* Ust) : QObject(Ust), FMetcom(std::make_unique<TD_Metcom>(*this)) {
    TimerPLAKA.setSingleShot(true);
    TimerPtsYoksay.setSingleShot(true);
    FTekrarTimer.setSingleShot(true);
    FTekrarTimer.setInterval(50);
    connect(&TimerPLAKA, &QTimer::timeout, this, &TPtsBaglanti::kameraBaslat);
    connect(&TimerPtsYoksay, &QTimer::timeout, this, [this] { FYoksay = false; });
    connect(&FTekrarTimer, &QTimer::timeout, this, &TPtsBaglanti::bosalt);
    FSiradakiTimer.setSingleShot(true);
    FSiradakiTimer.setInterval(0);
    connect(&FSiradakiTimer, &QTimer::timeout, this, &TPtsBaglanti::bosalt);
    FDinlemeTimer.setInterval(DinlemeTekrarMs);
    connect(&FDinlemeTimer, &QTimer::timeout, this, [this] {
        if (dinle()) {
            FDinlemeTimer.stop();
            qWarning().noquote() << "Plate recognition port" << ayarlar().PTSPORT << "opened";
        }
    });
    FIsci.setObjectName(QStringLiteral("PtsBaglanti"));
    FIsciNesnesi = new QObject;
    FIsciNesnesi->moveToThread(&FIsci);
    FIsci.start();
    // The listening sockets live on the worker thread as well: connections
    // are accepted while the main thread is busy.
    TCPServerPlaka.moveToThread(&FIsci);
    FMetcom->HTTPServerMetCom.moveToThread(&FIsci);
    TCPServerPlaka.YeniBaglanti = [this](qintptr t) { baglantiAl(t, true); };
}

void TPtsBaglanti::iscide(const std::function<void()>& Is) {
    if (QThread::currentThread() == &FIsci)
        Is();
    else
        QMetaObject::invokeMethod(FIsciNesnesi, Is, Qt::BlockingQueuedConnection);
}

TPtsBaglanti::~TPtsBaglanti() {
    Durdur();
    // The listening sockets end on the thread that made the link.
    QThread* Ana = thread();
    iscide([this, Ana] {
        TCPServerPlaka.moveToThread(Ana);
        FMetcom->HTTPServerMetCom.moveToThread(Ana);
    });
    FIsci.quit();
    FIsci.wait();
    delete FIsciNesnesi;
}

TPtsAyarlari TPtsBaglanti::ayarlar() const {
    QMutexLocker Kilit(&FAyarKilit);
    return FAyarlar;
}

void TPtsBaglanti::VeritabaniBagli(bool Bagli) {
    FVeritabaniBagli = Bagli;
    if (Bagli)
        Devam();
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
    // From the start until the cameras' ignore window has passed, readings
    // are answered "not now".
    FYoksay = Ayarlar.YoksaySuresiMs > 0;
    // Once per run: later set-ups find those readings in the queue already.
    if (!FGunlukYuklendi) {
        FGunlukYuklendi = true;
        gunlukYukle();
        sunumlariYukle();
    }
    const bool Acildi = dinle();
    if (!Acildi && (Ayarlar.PTSTIP == 0 || Ayarlar.PTSTIP == 1))
        FDinlemeTimer.start();
    TimerPLAKA.start();
    return Acildi;
}

bool TPtsBaglanti::dinle() {
    const TPtsAyarlari Ayarlar = ayarlar();
    bool Acildi = false;
    QString Hata;
    if (Ayarlar.PTSTIP == 0) {
        iscide([&] {
            Acildi = TCPServerPlaka.listen(Ayarlar.DinlemeAdresi, Ayarlar.PTSPORT);
            Hata = TCPServerPlaka.errorString();
        });
        if (Acildi)
            emit DurumMetni(QStringLiteral("Pts Bağlı Değil"));
    } else if (Ayarlar.PTSTIP == 1) {
        iscide([&] {
            Acildi = FMetcom->Baslat(Ayarlar);
            Hata = FMetcom->HTTPServerMetCom.errorString();
        });
        if (Acildi)
            emit DurumMetni(QStringLiteral("Pts Hazır"));
    }
    // Said once while it goes on failing.
    if (!Acildi && !FDinlemeTimer.isActive())
        qWarning().noquote() << "Plate recognition port" << Ayarlar.DinlemeAdresi.toString() << Ayarlar.PTSPORT
                             << "could not be opened, tried again every" << DinlemeTekrarMs << "ms:" << Hata;
    return Acildi;
}

void TPtsBaglanti::Durdur() {
    FDinlemeTimer.stop();
    iscide([this] {
        TCPServerPlaka.close();
        FMetcom->Durdur();
    });
    TimerPtsYoksay.stop();
    FYoksay = false;
    // The connections end on their own thread; their end notices go with
    // them.
    if (FIsci.isRunning())
        QMetaObject::invokeMethod(FIsciNesnesi, [this] {
            const QList<TPtsBaglantiIsi*> Hepsi = FBaglantilar;
            FBaglantilar.clear();
            for (TPtsBaglantiIsi* Isi : Hepsi) {
                Isi->Bitti = nullptr;
                delete Isi;
            }
            FBaglantiSayisi = 0;
        }, Qt::BlockingQueuedConnection);
}

quint16 TPtsBaglanti::Port() const {
    if (TCPServerPlaka.isListening())
        return TCPServerPlaka.serverPort();
    return FMetcom->Calisiyor() ? FMetcom->Port() : 0;
}

void TPtsBaglanti::baglantiAl(qintptr Tanitici, bool Kamera) {
    const TPtsAyarlari a = ayarlar();
    if (FBaglantilar.size() >= std::max(1, a.EnCokBaglanti)) {
        // Room is made by the oldest quiet connection; the camera box that
        // takes the commands keeps its own.
        TPtsBaglantiIsi* Komutlar = nullptr;
        for (TPtsBaglantiIsi* Isi : FBaglantilar)
            if (Isi->Kamera()) {
                Komutlar = Isi;
                break;
            }
        TPtsBaglantiIsi* Eski = nullptr;
        for (TPtsBaglantiIsi* Isi : FBaglantilar)
            if (Isi != Komutlar && !Isi->YarimKaldi()) {
                Eski = Isi;
                break;
            }
        if (!Eski) {
            qWarning().noquote() << "Plate reading connection refused: already" << FBaglantilar.size()
                                 << "connections, all busy";
            ::close(int(Tanitici));
            return;
        }
        FBaglantilar.removeOne(Eski);
        FBaglantiSayisi = int(FBaglantilar.size());
        const bool EskiKamera = Eski->Kamera();
        Eski->Bitti = nullptr;
        delete Eski;
        if (EskiKamera)
            QMetaObject::invokeMethod(this, [this] { emit DurumMetni(QStringLiteral("Pts Bağlı Değil")); },
                                      Qt::QueuedConnection);
    }
    TPtsBaglantiIsi* Isi = Kamera ? static_cast<TPtsBaglantiIsi*>(new TPlakaTcpIsi(*this, a))
                                  : FMetcom->yeniBaglanti(a);
    if (!Isi->Baslat(Tanitici)) {
        delete Isi;
        return;
    }
    Isi->Bitti = [this](TPtsBaglantiIsi* Biten) { baglantiBitti(Biten); };
    FBaglantilar.append(Isi);
    FBaglantiSayisi = int(FBaglantilar.size());
    if (Kamera)
        QMetaObject::invokeMethod(this, [this] {
            TimerPLAKA.start();
            emit DurumMetni(QStringLiteral("Pts Bağlandı"));
        }, Qt::QueuedConnection);
}

void TPtsBaglanti::baglantiBitti(TPtsBaglantiIsi* Isi) {
    if (!FBaglantilar.removeOne(Isi))
        return;
    FBaglantiSayisi = int(FBaglantilar.size());
    const bool Kamera = Isi->Kamera();
    Isi->Bitti = nullptr;
    Isi->deleteLater();
    if (Kamera)
        QMetaObject::invokeMethod(this, [this] { emit DurumMetni(QStringLiteral("Pts Bağlı Değil")); },
                                  Qt::QueuedConnection);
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
    const QByteArray Cerceve = BuildCommandPacket(KameraId, Komut);
    QMetaObject::invokeMethod(FIsciNesnesi, [this, Cerceve] {
        for (TPtsBaglantiIsi* Isi : FBaglantilar)
            if (Isi->Kamera()) {
                Isi->Gonder(Cerceve);
                return;
            }
    }, Qt::QueuedConnection);
}

void TPtsBaglanti::ResimAl(TClientPacket& Paket, const QByteArray& Jpeg, const QString& TempKlasoru) {
    Paket.Jpeg = Jpeg;
    // Decoded only to know it is a picture: the reading carries its JPEG.
    if (QImage::fromData(Jpeg, "JPG").isNull())
        return;
    if (TempKlasoru.isEmpty() || !QDir().mkpath(TempKlasoru))
        return;
    const QString Ad = sys::Clock::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmsszzz"));
    // Two pictures of the same millisecond get names of their own.
    for (int i = 0; i < 1000; ++i) {
        const QString Yol = QDir(TempKlasoru).filePath(i == 0 ? Ad + QStringLiteral(".jpg")
                                                             : Ad + QLatin1Char('_') + QString::number(i) + QStringLiteral(".jpg"));
        QFile Dosya(Yol);
        // A plate photograph is the user's alone.
        if (!Dosya.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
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

bool TPtsBaglanti::PlakaTemizle(QString& Plaka) {
    QString Temiz;
    Temiz.reserve(Plaka.size());
    for (QChar c : std::as_const(Plaka))
        if (c.unicode() >= 0x20 && c.unicode() != 0x7F && c.category() != QChar::Other_Control)
            Temiz.append(c);
    Plaka = Temiz.trimmed();
    return !Plaka.contains(QLatin1Char('|'));
}

QString TPtsBaglanti::GunlukKlasoru(const QString& TempKlasoru) {
    return TempKlasoru.isEmpty() ? QString() : QDir(TempKlasoru).filePath(QStringLiteral("PtsOkuma"));
}

QString TPtsBaglanti::KenarKlasoru(const QString& TempKlasoru) { return TPtsKenar::KlasorAdi(TempKlasoru); }

namespace {

// The message and lane of a reading of camera Kamera; false when the
// camera is none of the configured ones.
bool seritBul(const TPtsAyarlari& a, int Kamera, TBekleyenPaket& b) {
    if (a.PTSGIRISKAMERAID > 0 && Kamera == a.PTSGIRISKAMERAID) {
        b.Mesaj = WM_PTSGIRIS;
        b.WParam = 1;
    } else if (a.PTSGIRISKAMERA2ID > 0 && Kamera == a.PTSGIRISKAMERA2ID) {
        b.Mesaj = WM_PTSGIRIS;
        b.WParam = 2;
    } else if (a.PTSCIKISKAMERAID > 0 && Kamera == a.PTSCIKISKAMERAID) {
        b.Mesaj = WM_PTSCIKIS;
        b.WParam = 0;
    } else {
        return false;
    }
    return true;
}

// The journal file of one accepted reading: what the engine needs to
// carry it out after a restart (the same file a reading set aside keeps).
bool gunlukYaz(const QString& Yol, const TClientPacket& p) { return TPtsKenar::GunlukYaz(Yol, p); }
bool gunlukOku(const QString& Yol, TClientPacket& p) { return TPtsKenar::GunlukOku(Yol, p); }

}  // namespace

int TPtsBaglanti::PaketKabul(TClientPacket Paket, const QByteArray& Jpeg) {
    const TPtsAyarlari a = ayarlar();
    TBekleyenPaket Sinama;
    if (!PlakaTemizle(Paket.Plate)) {
        qWarning().noquote() << "Plate reading refused: the plate" << Paket.Plate << "holds \"|\"";
        return PtsRet;
    }
    if (!seritBul(a, Paket.CameraId, Sinama)) {
        qWarning().noquote() << "Plate reading of camera" << Paket.CameraId << "refused: not a configured camera";
        return PtsRet;
    }
    if (Paket.Plate.size() > PtsPlakaUzunlugu) {
        qWarning().noquote() << "Plate reading refused: the plate" << Paket.Plate << "is longer than"
                             << PtsPlakaUzunlugu << "characters";
        return PtsRet;
    }
    const int Serit = Sinama.Mesaj == WM_PTSCIKIS ? 0 : int(Sinama.WParam);
    const QByteArray Ozet = ResimOzeti(Jpeg);
    const quint32 Simdi = sys::Clock::tickCount();
    if (FYoksay || !FVeritabaniBagli || FPaketTamponu.Count() >= FPaketTamponu.Capacity()) {
        sunumuYaz(Serit, Paket, Ozet, Simdi, false);
        return PtsSonra;
    }
    sunumaBak(Serit, Paket, Ozet);
    if (!Jpeg.isEmpty())
        ResimAl(Paket, Jpeg, a.TempKlasoru);
    const int Yanit = kuyrugaKoy(Paket, false);
    sunumuYaz(Serit, Paket, Ozet, Simdi, Yanit == PtsKabul);
    return Yanit;
}

namespace {

// Readings told "not now" remembered to know them when the box gets them
// through: an hour's outage of a busy car park, a few hundred bytes each.
constexpr qsizetype kSunumSayisi = 4096;

QByteArray sunumAnahtari(int Serit, const QString& Plaka, const QByteArray& Ozet) {
    return QByteArray::number(Serit) + '\t' + Plaka.toUtf8() + '\t' + Ozet;
}

// The clock time of an earlier tick (now, for one more than a day back).
QDateTime tikZamani(quint32 Tik) {
    const quint32 Gecen = sys::Clock::tickCount() - Tik;
    return sys::Clock::currentDateTime().addMSecs(
        -(Gecen <= quint32(TTerminalPktBuffer::kEnUzunBekleme) ? qint64(Gecen) : 0));
}

QByteArray sunumSatiri(const QByteArray& Anahtar, quint32 Ilk) {
    return Anahtar.toHex() + '\t' + tikZamani(Ilk).toString(Qt::ISODateWithMs).toLatin1() + '\n';
}

}  // namespace

void TPtsBaglanti::sunumaBak(int Serit, TClientPacket& Paket, const QByteArray& Ozet) {
    if (Ozet.isEmpty() || Paket.Geldi)
        return;
    QMutexLocker Kilit(&FSunumKilit);
    // Told "not now" before: the car has been at the lane since.
    const auto s = FSunumlar.constFind(sunumAnahtari(Serit, Paket.Plate, Ozet));
    if (s != FSunumlar.constEnd())
        Paket.Geldi = *s;
}

void TPtsBaglanti::sunumuYaz(int Serit, const TClientPacket& Paket, const QByteArray& Ozet, quint32 Simdi,
                             bool Alindi) {
    if (Ozet.isEmpty())
        return;
    const QByteArray Anahtar = sunumAnahtari(Serit, Paket.Plate, Ozet);
    QMutexLocker Kilit(&FSunumKilit);
    if (Alindi) {
        // Got through: a copy sent after is the flow's to tell.
        FSunumlar.remove(Anahtar);
        return;
    }
    if (FSunumlar.contains(Anahtar))
        return;
    FSunumlar.insert(Anahtar, Simdi);
    FSunumSirasi.push_back(Anahtar);
    sunumlariKirp();
    if (FSunumDosyasi.isEmpty())
        return;
    // A line for each new one; the file written anew from memory once it
    // holds twice what is remembered.
    if (FSunumDosyaSatiri >= 2 * kSunumSayisi) {
        sunumDosyasiniYaz();
        return;
    }
    QFile f(FSunumDosyasi);
    const QByteArray Satir = sunumSatiri(Anahtar, Simdi);
    if (sys::openOwnerOnly(f, QIODevice::Append) && f.write(Satir) == Satir.size())
        ++FSunumDosyaSatiri;
}

void TPtsBaglanti::sunumlariKirp() {
    // The oldest offers go first; an entry already gone through leaves
    // only its place in the order.
    while (FSunumlar.size() > kSunumSayisi || qsizetype(FSunumSirasi.size()) > 2 * kSunumSayisi) {
        FSunumlar.remove(FSunumSirasi.front());
        FSunumSirasi.pop_front();
    }
}

void TPtsBaglanti::sunumDosyasiniYaz() {
    QByteArray Hepsi;
    int n = 0;
    for (const QByteArray& a : FSunumSirasi) {
        const auto s = FSunumlar.constFind(a);
        if (s == FSunumlar.constEnd())
            continue;
        Hepsi += sunumSatiri(a, *s);
        ++n;
    }
    if (sys::writeWholeFile(FSunumDosyasi, Hepsi))
        FSunumDosyaSatiri = n;
}

void TPtsBaglanti::sunumlariYukle() {
    const QString Temp = ayarlar().TempKlasoru;
    QMutexLocker Kilit(&FSunumKilit);
    FSunumDosyasi = Temp.isEmpty() ? QString() : QDir(Temp).filePath(QStringLiteral("PtsSonraDenenen.dat"));
    FSunumDosyaSatiri = 0;
    if (FSunumDosyasi.isEmpty())
        return;
    QDir().mkpath(Temp);
    QFile f(FSunumDosyasi);
    if (!f.open(QIODevice::ReadOnly))
        return;
    const quint32 Simdi = sys::Clock::tickCount();
    const QDateTime Su = sys::Clock::currentDateTime();
    // A line cut short by a crash, or an offer more than a day old, is
    // left out; the newest count.
    for (const QByteArray& Satir : f.readAll().split('\n')) {
        const QList<QByteArray> a = Satir.split('\t');
        if (a.size() != 2)
            continue;
        const QByteArray Anahtar = QByteArray::fromHex(a[0]);
        const QDateTime Ilk = QDateTime::fromString(QString::fromLatin1(a[1]), Qt::ISODateWithMs);
        const qint64 Once = Ilk.isValid() ? Ilk.msecsTo(Su) : -1;
        if (Anahtar.isEmpty() || Once < 0 || Once > TTerminalPktBuffer::kEnUzunBekleme)
            continue;
        ++FSunumDosyaSatiri;
        if (!FSunumlar.contains(Anahtar))
            FSunumSirasi.push_back(Anahtar);
        FSunumlar.insert(Anahtar, Simdi - quint32(Once));
    }
    sunumlariKirp();
}

bool TPtsBaglanti::PaketAktar(const TClientPacket& Paket, bool Test) {
    if (!Test && (FYoksay || !FVeritabaniBagli))
        return false;
    TClientPacket p = Paket;
    if (!PlakaTemizle(p.Plate))
        return false;
    const TPtsAyarlari a = ayarlar();
    TBekleyenPaket Sinama;
    if (!seritBul(a, p.CameraId, Sinama) || p.Plate.size() > PtsPlakaUzunlugu)
        return false;
    return kuyrugaKoy(p, Test) == PtsKabul;
}

int TPtsBaglanti::kuyrugaKoy(TClientPacket Paket, bool Test) {
    // The moment of arrival, on the thread that received it: readings
    // handed over before it do not make it later.
    if (!Paket.Geldi)
        Paket.Geldi = sys::Clock::tickCount();
    Paket.KabulTik = sys::Clock::tickCount();
    const TPtsAyarlari a = ayarlar();
    TBekleyenPaket Bekleyen;
    seritBul(a, Paket.CameraId, Bekleyen);
    Bekleyen.Test = Test;
    // Accepted means kept: the reading is on the disk before the box hears
    // "200", so that a crash or a close loses nothing that was answered.
    const QString Klasor = GunlukKlasoru(a.TempKlasoru);
    if (!Test && !Klasor.isEmpty()) {
        QDir().mkpath(Klasor);
        const QString Ad = sys::Clock::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmsszzz")) + QLatin1Char('_') +
                           QStringLiteral("%1").arg(++FGunlukSira, 10, 10, QLatin1Char('0')) + QStringLiteral(".pts");
        Bekleyen.Gunluk = QDir(Klasor).filePath(Ad);
        // The journal keeps the time of arrival for a reading carried out
        // after a restart.
        TClientPacket Kayit = Paket;
        // (a reading held back is dated at its first offer)
        if (!Kayit.Zaman.isValid())
            Kayit.Zaman = tikZamani(*Paket.Geldi);
        if (!gunlukYaz(Bekleyen.Gunluk, Kayit)) {
            qWarning().noquote() << "Plate reading not accepted: its journal file" << Bekleyen.Gunluk
                                 << "could not be written";
            QFile::remove(Bekleyen.Gunluk);
            return PtsSonra;
        }
    }
    Bekleyen.Paket = std::move(Paket);
    if (!FPaketTamponu.Push(Bekleyen)) {
        if (!Bekleyen.Gunluk.isEmpty())
            QFile::remove(Bekleyen.Gunluk);
        if (!FDoluBildirildi.exchange(true))
            qWarning().noquote() << "Plate reading buffer full: new readings are refused until it has room";
        return PtsSonra;
    }
    FDoluBildirildi = false;
    QCoreApplication::postEvent(this, new TMesajOlayi(Bekleyen.Mesaj, Bekleyen.WParam));
    return PtsKabul;
}

void TPtsBaglanti::gunlukYukle() {
    const QString Klasor = GunlukKlasoru(ayarlar().TempKlasoru);
    if (Klasor.isEmpty())
        return;
    // The journal names begin with the reading's time: in that order.
    const QStringList Dosyalar = QDir(Klasor).entryList({QStringLiteral("*.pts")}, QDir::Files, QDir::Name);
    quint32 EnBuyuk = FGunlukSira;
    for (const QString& Ad : Dosyalar) {
        EnBuyuk = std::max(EnBuyuk, Ad.section(QLatin1Char('_'), 1).section(QLatin1Char('.'), 0, 0).toUInt());
        const QString Yol = QDir(Klasor).filePath(Ad);
        TClientPacket p;
        TBekleyenPaket b;
        if (!gunlukOku(Yol, p) || !seritBul(ayarlar(), p.CameraId, b)) {
            qWarning().noquote() << "Plate reading journal file" << Yol << "unreadable or of another camera; removed";
            QFile::remove(Yol);
            continue;
        }
        b.Paket = p;
        b.Gunluk = Yol;
        if (!FPaketTamponu.Push(b))
            break;  // the rest waits for the next start
        QCoreApplication::postEvent(this, new TMesajOlayi(b.Mesaj, b.WParam));
    }
    FGunlukSira = EnBuyuk;
}

bool TPtsBaglanti::KenaraAyir(const QString& Neden, int Kod, const QString& Ayrinti) {
    if (!FIsleniyor)
        return false;
    FKenaraNeden = Neden.isEmpty() ? QStringLiteral("?") : Neden;
    FKenaraKod = Kod;
    FKenaraAyrinti = Ayrinti;
    return true;
}

void TPtsBaglanti::Devam() {
    if (FPaketTamponu.Count() > 0)
        QCoreApplication::postEvent(this, new TMesajOlayi(WM_PTSGIRIS, 0));
}

void TPtsBaglanti::customEvent(QEvent* Olay) {
    if (Olay->type() != WM_PTSGIRIS && Olay->type() != WM_PTSCIKIS)
        return QObject::customEvent(Olay);
    // A reading is dated by the program clock at the moment its connection
    // received it, however long it then waited for this message (a busy
    // window) or for its turn.
    // (A program time set by hand, with no clock running, dates them all
    // alike.)
    FPaketTamponu.Damgala(ProgramSimdi(), ProgramZamani.isValid() && SonTikSayisi == 0
                                              ? std::nullopt
                                              : std::optional<std::uint32_t>(sys::Clock::tickCount()));
    siradaki();
}

void TPtsBaglanti::siradaki() {
    // The next reading is carried out by a timer that is due now: the
    // window's timers that were due before it (the automatic entry
    // confirmation, the card readers, the clock) get their turn first, and
    // a lane that reads without pause never keeps them waiting.
    if (!FSiradakiTimer.isActive())
        FSiradakiTimer.start();
}

void TPtsBaglanti::bosalt() {
    // Each waiting reading is carried out in its turn, one at a time: it
    // stays first in the queue (and in the journal) until the window has
    // carried it out, so a reading that meets a lost database is carried
    // out again once the database is back. One reading a call: the next one
    // waits for the event loop's next round (siradaki).
    if (FBosaltiliyor)
        return;
    FBosaltiliyor = true;
    auto Bitir = qScopeGuard([this] {
        FBosaltiliyor = false;
        if (FPaketTamponu.Count() > 0 && FVeritabaniBagli && !FTekrarTimer.isActive())
            siradaki();
    });
    if (FPaketTamponu.Count() == 0)
        return;
    if (!FVeritabaniBagli)
        return;  // VeritabaniBagli(true) goes on
    if (Mesgul && Mesgul()) {
        FTekrarTimer.start();
        return;
    }
    TBekleyenPaket Bekleyen;
    if (!FPaketTamponu.Peek(Bekleyen))
        return;
    // Only a reading that is carried out gives the box's next barrier
    // command its plate.
    if (!Bekleyen.Test)
        FMetcom->SonPlakaYaz(Bekleyen.Paket.Plate);
    FKenaraNeden.clear();
    FIsleniyor = true;
    {
        auto Bitti = qScopeGuard([this] { FIsleniyor = false; });
        if (Bekleyen.Mesaj == WM_PTSGIRIS)
            emit PtsGiris(int(Bekleyen.WParam), Bekleyen.Paket);
        else
            emit PtsCikis(Bekleyen.Paket);
    }
    if (!FVeritabaniBagli && !Bekleyen.Test)
        return;  // not carried out: it waits for the database
    TBekleyenPaket Alinan;
    FPaketTamponu.Pop(Alinan);
    if (FKenaraNeden.isEmpty()) {
        if (!Alinan.Gunluk.isEmpty())
            QFile::remove(Alinan.Gunluk);
        return;
    }
    // Accepted means kept: a reading that could not be carried out
    // leaves the queue (the lane goes on) but not the disk; the operator
    // finds it among the readings set aside. One handed over without a
    // journal (the debug panel's) is written into the store.
    TPtsKenarKaydi Kayit;
    Kayit.Plaka = Alinan.Paket.Plate;
    Kayit.Serit = Alinan.Mesaj == WM_PTSCIKIS ? 0 : int(Alinan.WParam);
    Kayit.Zaman = Alinan.Paket.Zaman;
    Kayit.Resim = Alinan.Paket.ResimDosyasi;
    Kayit.Kod = FKenaraKod;
    Kayit.Neden = FKenaraNeden;
    Kayit.Ayrinti = FKenaraAyrinti;
    if (Alinan.Gunluk.isEmpty()) {
        if (TPtsKenar(ayarlar().TempKlasoru).Ekle(Alinan.Paket, Kayit).isEmpty())
            qWarning().noquote() << "The set-aside reading of" << Kayit.Plaka << "could not be kept";
        return;
    }
    TPtsKenar(ayarlar().TempKlasoru).GunluguAyir(Alinan.Gunluk, Kayit);
}
