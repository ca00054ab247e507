#include "lanes/KartSunucusuU.h"

#include <QNetworkDatagram>
#include <QPointer>
#include <QThread>
#include <QUdpSocket>

namespace {

// The kernel's buffer in front of the reader thread: room for the cards
// that come while the thread waits for its turn on a busy machine (the
// kernel may give less).
constexpr int kSoketTamponu = 4 * 1024 * 1024;

} // namespace

TKartSunucusu::TKartSunucusu(QObject* Ust) : QObject(Ust) {}

TKartSunucusu::~TKartSunucusu() {
    Kapat();
    if (is_) {
        is_->quit();
        is_->wait();
        delete is_;
    }
}

int TKartSunucusu::Bekleyen() const {
    std::lock_guard<std::mutex> k(kilit_);
    return static_cast<int>(kuyruk_.size());
}

void TKartSunucusu::SinirAyarla(int Sinir) { sinir_.store(qMax(1, Sinir)); }

bool TKartSunucusu::Ac(const QHostAddress& Adres, quint16 Port) {
    Kapat();
    hata_.clear();
    if (!is_) {
        is_ = new QThread;
        is_->setObjectName(QStringLiteral("KartSunucusu"));
        baglam_ = new QObject;
        baglam_->moveToThread(is_);
        connect(is_, &QThread::finished, baglam_, &QObject::deleteLater);
        is_->start();
    }
    QUdpSocket* soket = nullptr;
    QString hata;
    // The socket is made, bound and read on the reader thread.
    QMetaObject::invokeMethod(
        baglam_,
        [&] {
            auto* s = new QUdpSocket;
            if (!s->bind(Adres, Port)) {
                hata = s->errorString();
                delete s;
                return;
            }
            s->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, kSoketTamponu);
            QObject::connect(s, &QUdpSocket::readyRead, s, [this, s] { oku(s); });
            soket = s;
        },
        Qt::BlockingQueuedConnection);
    if (!soket) {
        hata_ = hata;
        return false;
    }
    soket_ = soket;
    port_ = soket->localPort();
    acik_ = true;
    // Datagrams that came between the bind and the connection above.
    QMetaObject::invokeMethod(soket, [this, soket] { oku(soket); }, Qt::QueuedConnection);
    return true;
}

void TKartSunucusu::Kapat() {
    if (soket_) {
        QUdpSocket* s = soket_;
        soket_ = nullptr;
        QMetaObject::invokeMethod(s, [s] { delete s; }, Qt::BlockingQueuedConnection);
    }
    acik_ = false;
    port_ = 0;
    {
        std::lock_guard<std::mutex> k(kilit_);
        const qint64 n = static_cast<qint64>(kuyruk_.size());
        kuyruk_.clear();
        atilan_ += n;
        bildirilmeyen_ += n;
    }
    atilanlariBildir();
}

void TKartSunucusu::oku(QUdpSocket* s) {
    while (s->hasPendingDatagrams()) {
        QNetworkDatagram d = s->receiveDatagram();
        if (!d.isValid())
            break;
        bool uyandir = false;
        {
            std::lock_guard<std::mutex> k(kilit_);
            if (static_cast<int>(kuyruk_.size()) >= sinir_.load()) {
                ++atilan_;
                ++bildirilmeyen_;
            } else {
                kuyruk_.push_back({d.data(), d.senderAddress()});
                ++kuyruga_;
            }
            if (!uyandirildi_) {
                uyandirildi_ = true;
                uyandir = true;
            }
        }
        if (uyandir)
            QMetaObject::invokeMethod(this, [this] { isle(); }, Qt::QueuedConnection);
    }
}

void TKartSunucusu::isle() {
    QPointer<TKartSunucusu> ben(this);
    for (int i = 0; i < BirTurda; ++i) {
        TKayit kayit;
        {
            std::lock_guard<std::mutex> k(kilit_);
            if (kuyruk_.empty()) {
                uyandirildi_ = false;
                break;
            }
            kayit = std::move(kuyruk_.front());
            kuyruk_.pop_front();
        }
        ++islenen_;
        emit Datagram(kayit.Veri, kayit.Gonderen);
        if (!ben)
            return;
    }
    bool devam = false;
    {
        std::lock_guard<std::mutex> k(kilit_);
        if (!kuyruk_.empty()) {
            uyandirildi_ = true;
            devam = true;
        } else {
            uyandirildi_ = false;
        }
    }
    if (devam)
        QMetaObject::invokeMethod(this, [this] { isle(); }, Qt::QueuedConnection);
    else
        atilanlariBildir();
}

void TKartSunucusu::atilanlariBildir() {
    qint64 n = 0;
    {
        std::lock_guard<std::mutex> k(kilit_);
        n = bildirilmeyen_;
        bildirilmeyen_ = 0;
    }
    if (n > 0)
        emit Atildi(n, sinir_.load());
}
