#include "kartovel/ReaderManager.h"

#include "platform/devices/SeriPort.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

namespace kartovel {

namespace {

// "address:port" with an IPv4 address written as such (also when the
// socket gives it mapped into IPv6).
QString tcpAdi(const QTcpSocket& s) {
    const QHostAddress a = s.peerAddress();
    bool v4 = false;
    const quint32 ip = a.toIPv4Address(&v4);
    const QString adres = v4 ? QHostAddress(ip).toString() : a.toString();
    return adres + QLatin1Char(':') + QString::number(s.peerPort());
}

// Readers that may be connected to a listening manager at once.
constexpr int kEnFazlaTcpOkuyucu = 64;

} // namespace

// ---------------------------------------------------------------------------
// Readers of the two backends

class TReaderManager::TTcpReader : public IReader {
public:
    TTcpReader(TReaderManager& M, QTcpSocket* S) : IReader(M, tcpAdi(*S)), soket_(S) {
        soket_->setParent(this);
        connect(soket_, &QTcpSocket::readyRead, this, [this] { veriGeldi(soket_->readAll()); });
        connect(soket_, &QTcpSocket::disconnected, this, [this] { manager().cikar(this); });
        connect(soket_, &QTcpSocket::errorOccurred, this, [this] {
            if (soket_->state() != QAbstractSocket::ConnectedState)
                manager().cikar(this);
        });
    }

protected:
    bool yaz(const QByteArray& Veri) override {
        return soket_->state() == QAbstractSocket::ConnectedState && soket_->write(Veri) == Veri.size();
    }
    void kapat() override {
        soket_->disconnect(this);
        soket_->abort();
    }

private:
    QTcpSocket* soket_;
};

class TReaderManager::TSeriReader : public IReader {
public:
    TSeriReader(TReaderManager& M, const QString& Ad, TSeriPort& Port) : IReader(M, Ad), port_(Port) {
        connect(&port_, &TSeriPort::VeriGeldi, this, [this](const QByteArray& v) { veriGeldi(v); });
    }

protected:
    bool yaz(const QByteArray& Veri) override { return port_.Yaz(Veri); }
    void kapat() override { port_.disconnect(this); }

private:
    TSeriPort& port_;
};

// ---------------------------------------------------------------------------
// IReader

IReader::IReader(TReaderManager& Manager, const QString& Name) : QObject(&Manager), manager_(Manager), name_(Name) {}

IReader::~IReader() {
    if (dongu_)
        dongu_->quit();
}

void IReader::veriGeldi(const QByteArray& Veri) {
    const int onceki = bolucu_.AtilanUzunSatir();
    const std::vector<QByteArray> satirlar = bolucu_.Ekle(Veri);
    for (int i = onceki; i < bolucu_.AtilanUzunSatir(); ++i)
        manager_.satirAtildi();
    QPointer<IReader> ben(this);
    for (const QByteArray& satir : satirlar) {
        if (!ben || ayrildi_)
            return;
        const auto s = TOkuyucuProtokolu::SatirCoz(satir);
        if (!s) {
            manager_.satirAtildi();
            continue;
        }
        if (s->Tur == TOkuyucuSatiri::Metin) {
            manager_.metinGeldi(this, s->OkuyucuNo, s->Icerik);
        } else if (bekleyenSira_ && *bekleyenSira_ == s->Sira) {
            // A reply to a command sent without waiting, or after its
            // time-out, matches no waiting sequence and is dropped.
            yanit_ = s->Icerik;
            bekleyenSira_.reset();
            if (dongu_)
                dongu_->quit();
        }
    }
}

bool IReader::SendCommand(quint8 ReaderId, quint8 Command, const QString& Parameter) {
    if (ayrildi_)
        return false;
    const QByteArray satir = TOkuyucuProtokolu::KomutSatiri(++sira_, ReaderId, Command, Parameter);
    return !satir.isEmpty() && yaz(satir);
}

bool IReader::SendData(quint8 ReaderId, quint8 Command, const QString& Parameter, QString& Reply, int TimeoutMs) {
    if (ayrildi_ || dongu_)
        return false;
    const QByteArray satir = TOkuyucuProtokolu::KomutSatiri(++sira_, ReaderId, Command, Parameter);
    if (satir.isEmpty())
        return false;
    bekleyenSira_ = sira_;
    yanit_.reset();
    if (!yaz(satir)) {
        bekleyenSira_.reset();
        return false;
    }
    QEventLoop dongu;
    QTimer sure;
    sure.setSingleShot(true);
    connect(&sure, &QTimer::timeout, &dongu, &QEventLoop::quit);
    sure.start(qMax(0, TimeoutMs));
    dongu_ = &dongu;
    QPointer<IReader> ben(this);
    if (!yanit_)
        dongu.exec();
    if (!ben)
        return false;
    dongu_ = nullptr;
    bekleyenSira_.reset();
    if (!yanit_)
        return false;
    Reply = *yanit_;
    yanit_.reset();
    return true;
}

void IReader::ayrildi() {
    ayrildi_ = true;
    bekleyenSira_.reset();
    if (dongu_)
        dongu_->quit();
}

// ---------------------------------------------------------------------------
// The collection

IReader* TReaderCollection::ItemByName(const QString& Name) const {
    for (IReader* r : liste_)
        if (r->Name() == Name)
            return r;
    return nullptr;
}

// ---------------------------------------------------------------------------
// The manager

TReaderManager::TReaderManager(QObject* Ust) : QObject(Ust) {
    kuyrukTimer_.setSingleShot(true);
    kuyrukTimer_.setInterval(0);
    connect(&kuyrukTimer_, &QTimer::timeout, this, &TReaderManager::kuyruguIsle);
}

TReaderManager::~TReaderManager() {
    // Nobody hears the readers leave while the manager goes.
    disconnect(this, nullptr, nullptr, nullptr);
    Stop();
}

QStringList TReaderManager::CalismaOrtamlari() { return {QStringLiteral("Qt ") + QString::fromLatin1(qVersion())}; }

bool TReaderManager::CalismaOrtamiYeterli() { return QT_VERSION_MAJOR >= 6; }

bool TReaderManager::Active() const {
    return (sunucu_ && sunucu_->isListening()) || seri_ != nullptr || (istemci_ && readers_.Count() > 0);
}

void TReaderManager::ekle(IReader* R) {
    readers_.liste_.append(R);
    emit OnConnected(R);
}

void TReaderManager::cikar(IReader* R) {
    if (R->ayrildi_)
        return;
    R->ayrildi();
    R->kapat();
    readers_.liste_.removeAll(R);
    emit OnDisconnected(R);
    R->deleteLater();
}

void TReaderManager::metinGeldi(IReader* R, quint8 Id, const QString& Metin) {
    if (static_cast<int>(kuyruk_.size()) >= EnFazlaBekleyen) {
        ++atilan_;
        if (!doluBildirildi_) {
            doluBildirildi_ = true;
            emit KuyrukDoldu();
        }
        return;
    }
    kuyruk_.push_back({QPointer<IReader>(R), Id, Metin});
    if (!kuyrukTimer_.isActive())
        kuyrukTimer_.start();
}

void TReaderManager::kuyruguIsle() {
    for (int i = 0; i < BirTurda && !kuyruk_.empty(); ++i) {
        TBekleyen b = std::move(kuyruk_.front());
        kuyruk_.pop_front();
        // A reader that has left meanwhile has nobody to answer.
        if (b.Reader && !b.Reader->ayrildi_)
            emit OnReceviceText(b.Reader, b.Id, b.Metin);
    }
    if (!kuyruk_.empty()) {
        if (!kuyrukTimer_.isActive())
            kuyrukTimer_.start();
    } else {
        doluBildirildi_ = false;
    }
}

bool TReaderManager::Connect(const QString& Host, int Port) {
    if (baglaniyor_ || Active()) {
        hata_ = QStringLiteral("etkin");
        return false;
    }
    if (Port <= 0 || Port > 65535) {
        hata_ = QStringLiteral("port");
        return false;
    }
    baglaniyor_ = true;
    auto* s = new QTcpSocket(this);
    QEventLoop dongu;
    QTimer sure;
    sure.setSingleShot(true);
    connect(&sure, &QTimer::timeout, &dongu, &QEventLoop::quit);
    connect(s, &QTcpSocket::connected, &dongu, &QEventLoop::quit);
    connect(s, &QTcpSocket::errorOccurred, &dongu, &QEventLoop::quit);
    s->connectToHost(Host, static_cast<quint16>(Port));
    sure.start(BaglanmaZamanAsimi);
    if (s->state() != QAbstractSocket::ConnectedState && s->state() != QAbstractSocket::UnconnectedState)
        dongu.exec();
    baglaniyor_ = false;
    if (s->state() != QAbstractSocket::ConnectedState) {
        hata_ = s->errorString();
        s->abort();
        s->deleteLater();
        return false;
    }
    s->disconnect(&dongu);
    istemci_ = true;
    ekle(new TTcpReader(*this, s));
    return true;
}

bool TReaderManager::Listen(int Port) {
    if (Active()) {
        hata_ = QStringLiteral("etkin");
        return false;
    }
    if (Port <= 0 || Port > 65535) {
        hata_ = QStringLiteral("port");
        return false;
    }
    auto* s = new QTcpServer(this);
    if (!s->listen(QHostAddress::AnyIPv4, static_cast<quint16>(Port))) {
        hata_ = s->errorString();
        delete s;
        return false;
    }
    connect(s, &QTcpServer::newConnection, this, &TReaderManager::yeniBaglanti);
    sunucu_ = s;
    return true;
}

void TReaderManager::yeniBaglanti() {
    while (sunucu_ && sunucu_->hasPendingConnections()) {
        QTcpSocket* s = sunucu_->nextPendingConnection();
        if (readers_.Count() >= kEnFazlaTcpOkuyucu || s->state() != QAbstractSocket::ConnectedState) {
            s->abort();
            s->deleteLater();
            continue;
        }
        ekle(new TTcpReader(*this, s));
    }
}

bool TReaderManager::OpenComPort(const QString& PortName, int BaudRate) {
    if (Active()) {
        hata_ = QStringLiteral("etkin");
        return false;
    }
    TSeriPortAyarlari a;
    a.Port = PortName;
    a.BaudHizi = BaudRate;
    auto* p = new TSeriPort(this);
    if (BaudRate <= 0 || !p->Ac(a)) {
        hata_ = p->Hata();
        delete p;
        return false;
    }
    seri_ = p;
    ekle(new TSeriReader(*this, PortName, *p));
    return true;
}

bool TReaderManager::Stop() {
    if (sunucu_) {
        sunucu_->close();
        sunucu_->deleteLater();
        sunucu_ = nullptr;
    }
    const QList<IReader*> okuyucular = readers_.liste_;
    for (IReader* r : okuyucular)
        cikar(r);
    if (seri_) {
        seri_->Kapat();
        seri_->deleteLater();
        seri_ = nullptr;
    }
    istemci_ = false;
    return true;
}

} // namespace kartovel
