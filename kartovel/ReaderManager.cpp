/*
 * Connects card readers over TCP, either out to one reader with retries or by listening for many
 * from allowed networks, or over a serial port. Each reader is kept as an IReader in the
 * collection. Bytes go through IReader::veriGeldi: replies with the awaited sequence end the
 * blocking SendData, and texts queue per reader and go out in turn through OnReceviceText. Every
 * reader here leaves through cikar, which ends its wait, drops its queue, closes its transport,
 * may schedule a retry and signals OnDisconnected.
 */
#include "kartovel/ReaderManager.h"

#include "platform/devices/SeriPort.h"

#include <QEventLoop>
#include <QHash>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>

namespace kartovel {

namespace {

// An IPv4 address mapped into IPv6 as the IPv4 address itself.
QHostAddress duz(const QHostAddress& a) {
    // An IPv4 peer reached through an IPv6 socket arrives as a mapped address. Flattening it makes
    // names, allow-lists and same-host comparisons agree with a plain IPv4 connection.
    bool v4 = false;
    const quint32 ip = a.toIPv4Address(&v4);
    return v4 ? QHostAddress(ip) : a;
}

QString tcpAdi(const QTcpSocket& s) { return TcpOkuyucuAdi(s.peerAddress(), s.peerPort()); }

} // namespace

// IPv6 addresses are bracketed so the port's colon stays distinct, as in "[::1]:5000";
// OkuyucuAdresi takes such a name apart again.
QString TcpOkuyucuAdi(const QHostAddress& Adres, quint16 Port) {
    const QHostAddress a = duz(Adres);
    const QString p = QString::number(Port);
    if (a.protocol() == QAbstractSocket::IPv6Protocol)
        return QLatin1Char('[') + a.toString() + QStringLiteral("]:") + p;
    return a.toString() + QLatin1Char(':') + p;
}

QString OkuyucuAdresi(const QString& Ad) {
    // A bracketed name gives what is inside the brackets ("[::1]:5000" gives "::1"). Any other
    // name gives the text before the first ':', or the whole name if it has none.
    if (Ad.startsWith(QLatin1Char('['))) {
        const qsizetype son = Ad.indexOf(QLatin1Char(']'));
        if (son > 0)
            return Ad.mid(1, son - 1);
    }
    return Ad.section(QLatin1Char(':'), 0, 0);
}

QList<TAg> AgListesi(const QString& Metin, QStringList* Gecersiz) {
    QList<TAg> l;
    // Entries may be separated by commas, semicolons or blanks in any mix. An entry with '/' is a
    // subnet, for which parseSubnet gives a null address and -1 on failure; a bare address becomes
    // a single-host net of /32 or /128.
    const QStringList parcalar = Metin.split(QRegularExpression(QStringLiteral("[,;\\s]+")), Qt::SkipEmptyParts);
    for (const QString& p : parcalar) {
        TAg ag;
        if (p.contains(QLatin1Char('/'))) {
            ag = QHostAddress::parseSubnet(p);
        } else {
            const QHostAddress a(p);
            if (!a.isNull())
                ag = {duz(a), duz(a).protocol() == QAbstractSocket::IPv6Protocol ? 128 : 32};
        }
        // Invalid entries are skipped and, when Gecersiz is given, listed there; valid ones keep
        // their order.
        if (ag.first.isNull() || ag.second < 0) {
            if (Gecersiz)
                *Gecersiz << p;
            continue;
        }
        l << ag;
    }
    return l;
}

// ---------------------------------------------------------------------------
// Readers of the two backends

class TReaderManager::TTcpReader : public IReader {
public:
    TTcpReader(TReaderManager& M, QTcpSocket* S) : IReader(M, tcpAdi(*S)), soket_(S) {
        // The name is taken from the peer before the socket is adopted; as the reader's child, the
        // socket is deleted with it.
        adres_ = duz(S->peerAddress());
        soket_->setParent(this);
        // What a reader sends is taken a bounded piece at a time; the rest
        // waits with the system (and the reader), never in the agent.
        soket_->setReadBufferSize(EnFazlaOkunacak);
        connect(soket_, &QTcpSocket::readyRead, this, [this] { veriGeldi(soket_->readAll()); });
        connect(soket_, &QTcpSocket::disconnected, this, [this] { manager().cikar(this); });
        connect(soket_, &QTcpSocket::errorOccurred, this, [this] {
            // An error while still connected leaves the reader in place. Only one that ends the
            // connection removes it, and cikar ignores the second removal through disconnected.
            if (soket_->state() != QAbstractSocket::ConnectedState)
                manager().cikar(this);
        });
    }

protected:
    // A reader that does not read what it is sent never makes the agent
    // hold more than EnFazlaYazilacak bytes for it.
    bool yaz(const QByteArray& Veri) override {
        // Returns false instead of queueing when the socket is not connected, when the bytes
        // already waiting plus these would pass EnFazlaYazilacak, or when fewer bytes are accepted
        // than given.
        return soket_->state() == QAbstractSocket::ConnectedState &&
               soket_->bytesToWrite() + Veri.size() <= EnFazlaYazilacak && soket_->write(Veri) == Veri.size();
    }
    void kapat() override {
        // The reader's links are cut before abort, so the socket's own disconnected signal cannot
        // reach cikar again.
        soket_->disconnect(this);
        soket_->abort();
    }

private:
    QTcpSocket* soket_;
};

class TReaderManager::TSeriReader : public IReader {
public:
    TSeriReader(TReaderManager& M, const QString& Ad, TSeriPort& Port) : IReader(M, Ad), port_(Port) {
        // The port belongs to the manager and the reader only listens to it; kapat cuts that link
        // and leaves the port open for seriDene or Stop.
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

IReader::IReader(TReaderManager& Manager, const QString& Name) : QObject(&Manager), manager_(Manager), name_(Name) {
    // Silence is timed from joining, so a listening-port reader that never speaks is probed once
    // BostaZamanAsimiMs has passed.
    sessiz_.start();
}

IReader::~IReader() {
    // A SendData still waiting is released; its guard finds the reader gone and it returns false.
    if (dongu_)
        dongu_->quit();
}

void IReader::veriGeldi(const QByteArray& Veri) {
    // Lines dropped for length since the last call are reported one by one to the manager, as are
    // lines SatirCoz rejects, empty ones included.
    const int onceki = bolucu_.AtilanUzunSatir();
    const std::vector<QByteArray> satirlar = bolucu_.Ekle(Veri);
    for (int i = onceki; i < bolucu_.AtilanUzunSatir(); ++i)
        manager_.satirAtildi();
    QPointer<IReader> ben(this);
    for (const QByteArray& satir : satirlar) {
        // A handler reached through metinGeldi's signals may remove or delete the reader, so the
        // remaining lines are then dropped.
        if (!ben || ayrildi_)
            return;
        const auto s = TOkuyucuProtokolu::SatirCoz(satir);
        if (!s) {
            manager_.satirAtildi();
            continue;
        }
        // Any valid line is a sign of life: it restarts the silence timer and clears a pending
        // probe, so bostaKontrol does not close the reader.
        sessiz_.restart();
        konustu_ = true;
        yoklandi_ = false;
        if (s->Tur == TOkuyucuSatiri::Metin) {
            // A reader that has read a card never gives its place to a newcomer in yeniBaglanti.
            if (OkumaTuru(s->Icerik) == TOkumaTuru::Kart)
                kartOkudu_ = true;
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
    // Sends without waiting. No sequence is awaited, so the reply is dropped on arrival, yet the
    // sequence still counts up.
    if (ayrildi_)
        return false;
    const QByteArray satir = TOkuyucuProtokolu::KomutSatiri(++sira_, ReaderId, Command, Parameter);
    return !satir.isEmpty() && yaz(satir);
}

bool IReader::SendData(quint8 ReaderId, quint8 Command, const QString& Parameter, QString& Reply, int TimeoutMs) {
    // One wait per reader: a call made while another waits, e.g. from a timer during the nested
    // loop, fails at once.
    if (ayrildi_ || dongu_)
        return false;
    const QByteArray satir = TOkuyucuProtokolu::KomutSatiri(++sira_, ReaderId, Command, Parameter);
    if (satir.isEmpty())
        return false;
    // The awaited sequence is set before writing, so a reply that arrives during the write is
    // still taken, and the check before exec then skips the wait. With sira_ at 4 the command goes
    // out as 5: "R5:o" is accepted and a late "R4:..." is dropped.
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
    // A negative time-out becomes 0, which ends the wait on the loop's first pass.
    sure.start(qMax(0, TimeoutMs));
    dongu_ = &dongu;
    QPointer<IReader> ben(this);
    if (!yanit_)
        dongu.exec();
    // If the reader was deleted during the wait, its members are not touched.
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
    // Any wait ends without a reply, so SendData returns false, and later lines and commands are
    // refused.
    ayrildi_ = true;
    bekleyenSira_.reset();
    if (dongu_)
        dongu_->quit();
}

// ---------------------------------------------------------------------------
// The collection

IReader* TReaderCollection::ItemByName(const QString& Name) const {
    // A linear search in joining order; nullptr when no reader has the name.
    for (IReader* r : liste_)
        if (r->Name() == Name)
            return r;
    return nullptr;
}

// ---------------------------------------------------------------------------
// The manager

TReaderManager::TReaderManager(QObject* Ust) : QObject(Ust) {
    // A zero-interval single shot: queued texts go out from the event loop after the current
    // handler returns. bostaTimer_ repeats and is started only by Listen.
    kuyrukTimer_.setSingleShot(true);
    kuyrukTimer_.setInterval(0);
    connect(&kuyrukTimer_, &QTimer::timeout, this, &TReaderManager::kuyruguIsle);
    connect(&bostaTimer_, &QTimer::timeout, this, &TReaderManager::bostaKontrol);
    yenidenTimer_.setSingleShot(true);
    connect(&yenidenTimer_, &QTimer::timeout, this, &TReaderManager::istemciDene);
    denemeSuresi_.setSingleShot(true);
    seriTimer_.setSingleShot(true);
    connect(&seriTimer_, &QTimer::timeout, this, &TReaderManager::seriDene);
}

TReaderManager::~TReaderManager() {
    // Nobody hears the readers leave while the manager goes.
    disconnect(this, nullptr, nullptr, nullptr);
    Stop();
}

QStringList TReaderManager::CalismaOrtamlari() { return {QStringLiteral("Qt ") + QString::fromLatin1(qVersion())}; }

// Decided at compile time from the major Qt version.
bool TReaderManager::CalismaOrtamiYeterli() { return QT_VERSION_MAJOR >= 6; }

bool TReaderManager::Active() const {
    // A client whose reader dropped stays active while a retry is pending or an attempt runs. An
    // open serial port stays active while its device is away, since seri_ is kept for reopening.
    return (sunucu_ && sunucu_->isListening()) || seri_ != nullptr ||
           (istemci_ && (readers_.Count() > 0 || yenidenTimer_.isActive() || deneme_ != nullptr));
}

QList<TAg> TReaderManager::YerelAglar() {
    // The loopback networks are always allowed. Each interface that is up adds its own addresses
    // and prefixes, queried anew on every call.
    QList<TAg> l = {{QHostAddress(QStringLiteral("127.0.0.0")), 8}, {QHostAddress::LocalHostIPv6, 128}};
    for (const QNetworkInterface& i : QNetworkInterface::allInterfaces()) {
        if (!(i.flags() & QNetworkInterface::IsUp))
            continue;
        for (const QNetworkAddressEntry& e : i.addressEntries())
            if (!e.ip().isNull() && e.prefixLength() >= 0)
                l.append({e.ip(), e.prefixLength()});
    }
    return l;
}

bool TReaderManager::IzinliMi(const QHostAddress& Adres) const {
    const QHostAddress a = duz(Adres);
    // Without an izinli_ list, only hosts on this computer's own networks or loopback may connect.
    const QList<TAg> aglar = izinli_ ? *izinli_ : YerelAglar();
    for (const TAg& ag : aglar)
        if (a.isInSubnet(ag))
            return true;
    return false;
}

void TReaderManager::ekle(IReader* R) {
    // Appending keeps the collection in joining order, which yeniBaglanti relies on to find the
    // reader that has been there longest.
    readers_.liste_.append(R);
    emit OnConnected(R);
}

void TReaderManager::cikar(IReader* R) {
    // Repeated calls for the same reader, from its disconnected and errorOccurred signals or from
    // Stop, do nothing after the first.
    if (R->ayrildi_)
        return;
    // Marking the reader first makes veriGeldi stop at its next line and ends any SendData wait.
    R->ayrildi();
    // A reader that has left has nobody to answer: its texts go.
    R->bekleyen_.clear();
    // Any count of dropped texts is announced now, as this queue will never empty on its own.
    kuyrukBosaldi(R);
    R->kapat();
    readers_.liste_.removeAll(R);
    // The reader this manager connected to is tried again before anybody
    // hears it has left: the manager stays active meanwhile.
    if (istemci_ && OtomatikYenidenBaglan && !durduruluyor_ && !R->dinleyiciden_ && dynamic_cast<TTcpReader*>(R))
        yenidenDene(QStringLiteral("bağlantı kesildi"));
    emit OnDisconnected(R);
    // Deleted later, since cikar can run inside the reader's own signal handlers.
    R->deleteLater();
}

void TReaderManager::metinGeldi(IReader* R, quint8 Id, const QString& Metin) {
    // Beyond EnFazlaBekleyen waiting texts, new ones are dropped. The first drop emits
    // KuyrukDoldu; later ones emit OkumalarAtiliyor with the running count, at most once per
    // AtilanBildirmeMs.
    if (static_cast<int>(R->bekleyen_.size()) >= EnFazlaBekleyen) {
        ++atilan_;
        ++R->atilanBuSefer_;
        if (!R->doluBildirildi_) {
            R->doluBildirildi_ = true;
            R->atilanBildirildi_.start();
            emit KuyrukDoldu(R);
        } else if (R->atilanBildirildi_.elapsed() >= AtilanBildirmeMs) {
            R->atilanBildirildi_.restart();
            emit OkumalarAtiliyor(R, R->atilanBuSefer_);
        }
        return;
    }
    R->bekleyen_.push_back({Id, Metin});
    // sirada_ keeps each reader in the round at most once, however many texts it holds.
    if (!R->sirada_) {
        R->sirada_ = true;
        sira_.emplace_back(R);
    }
    if (!kuyrukTimer_.isActive())
        kuyrukTimer_.start();
}

// The queue of R has emptied: what it dropped since it filled is said once.
void TReaderManager::kuyrukBosaldi(IReader* R) {
    // Resetting lets a later overflow be announced afresh.
    const bool doluydu = R->doluBildirildi_;
    const int n = R->atilanBuSefer_;
    R->doluBildirildi_ = false;
    R->atilanBuSefer_ = 0;
    if (doluydu && n > 0)
        emit KuyrukBosaldi(R, n);
}

// One text of each waiting reader in turn, up to BirTurda texts. The
// round is brought up to date before a text is handed on, so a handler
// that runs the event loop finds it whole.
void TReaderManager::kuyruguIsle() {
    // Reader A with three texts and B with one go out as A, B, A, A. After BirTurda texts the
    // timer is re-armed, so other events run between rounds.
    for (int i = 0; i < BirTurda && !sira_.empty(); ++i) {
        QPointer<IReader> r = sira_.front();
        sira_.pop_front();
        // A reader deleted while in the round is skipped.
        if (!r)
            continue;
        r->sirada_ = false;
        if (r->ayrildi_ || r->bekleyen_.empty())
            continue;
        IReader::TMetin m = std::move(r->bekleyen_.front());
        r->bekleyen_.pop_front();
        const bool bosaldi = r->bekleyen_.empty();
        if (!bosaldi) {
            r->sirada_ = true;
            sira_.push_back(r);
        }
        emit OnReceviceText(r, m.Id, m.Metin);
        // The count of what was dropped comes after the last text kept.
        if (bosaldi && r && r->bekleyen_.empty())
            kuyrukBosaldi(r);
    }
    if (!sira_.empty() && !kuyrukTimer_.isActive())
        kuyrukTimer_.start();
}

bool TReaderManager::Connect(const QString& Host, int Port) {
    // baglaniyor_ refuses a second Connect from inside the nested loop below, before the manager
    // counts as active.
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
    // A connection that has already succeeded or failed needs no wait; otherwise the loop runs
    // until connected, error or BaglanmaZamanAsimi.
    if (s->state() != QAbstractSocket::ConnectedState && s->state() != QAbstractSocket::UnconnectedState)
        dongu.exec();
    baglaniyor_ = false;
    // The target is kept even on failure, for the retries, and the back-off starts again from
    // IlkBeklemeMs.
    hedefHost_ = Host;
    hedefPort_ = Port;
    bekleme_ = qMax(1, IlkBeklemeMs);
    if (s->state() != QAbstractSocket::ConnectedState) {
        hata_ = s->state() == QAbstractSocket::UnconnectedState ? s->errorString() : QStringLiteral("zaman aşımı");
        s->abort();
        s->deleteLater();
        // With OtomatikYenidenBaglan, a failed first attempt already enters client mode and
        // schedules a retry, so Active is true.
        if (OtomatikYenidenBaglan) {
            istemci_ = true;
            yenidenDene(hata_);
        }
        return false;
    }
    // Drops the socket's links to the local loop, which goes out of scope here.
    s->disconnect(&dongu);
    istemci_ = true;
    ekle(new TTcpReader(*this, s));
    return true;
}

void TReaderManager::yenidenDene(const QString& Neden) {
    // Waits the current delay, then doubles the next one up to EnUzunBeklemeMs: IlkBeklemeMs,
    // twice it, four times it and so on until capped. A successful attempt starts again from
    // IlkBeklemeMs.
    const int ms = bekleme_;
    bekleme_ = qMin(qMax(1, EnUzunBeklemeMs), bekleme_ * 2);
    yenidenTimer_.start(ms);
    emit YenidenDenenecek(hedefHost_ + QLatin1Char(':') + QString::number(hedefPort_), ms, Neden);
}

// One attempt, without waiting: the window and the other readers go on.
void TReaderManager::istemciDene() {
    // Only one attempt at a time, and none once client mode has ended.
    if (!istemci_ || deneme_)
        return;
    auto* s = new QTcpSocket(this);
    deneme_ = s;
    // Ends this attempt once, whichever of its signals comes first; false
    // when another already ended it.
    auto bitir = [this, s] {
        if (deneme_ != s)
            return false;
        deneme_ = nullptr;
        denemeSuresi_.stop();
        // Each attempt connects a new handler to denemeSuresi_; cutting them here keeps earlier
        // attempts' handlers from piling up or firing later.
        denemeSuresi_.disconnect(this);
        s->disconnect(this);
        return true;
    };
    auto basarisiz = [this, s, bitir](const QString& Neden) {
        if (!bitir())
            return;
        s->abort();
        s->deleteLater();
        yenidenDene(Neden);
    };
    connect(s, &QTcpSocket::connected, this, [this, s, bitir] {
        if (!bitir())
            return;
        bekleme_ = qMax(1, IlkBeklemeMs);
        ekle(new TTcpReader(*this, s));
    });
    connect(s, &QTcpSocket::errorOccurred, this, [s, basarisiz] {
        // Only an error that leaves the socket unconnected fails the attempt.
        if (s->state() != QAbstractSocket::ConnectedState)
            basarisiz(s->errorString());
    });
    connect(&denemeSuresi_, &QTimer::timeout, this, [basarisiz] { basarisiz(QStringLiteral("zaman aşımı")); });
    denemeSuresi_.start(BaglanmaZamanAsimi);
    s->connectToHost(hedefHost_, static_cast<quint16>(hedefPort_));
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
    if (DinlemeAdresi.isNull()) {
        hata_ = QStringLiteral("dinleme adresi geçerli bir adres değil");
        return false;
    }
    // "::" alone would take IPv6 readers only: it listens on both. An IPv4
    // address mapped into IPv6 is listened on as the IPv4 address it is
    // (a socket of one kind cannot listen on the other's address).
    QHostAddress adres = DinlemeAdresi;
    if (adres.isEqual(QHostAddress(QHostAddress::AnyIPv6), QHostAddress::StrictConversion))
        adres = QHostAddress(QHostAddress::Any);
    else
        adres = duz(adres);
    const QString adresAdi = DinlemeAdresi.toString();
    auto* s = new QTcpServer(this);
    if (!s->listen(adres, static_cast<quint16>(Port))) {
        switch (s->serverError()) {
        case QAbstractSocket::AddressInUseError:
            hata_ = QStringLiteral("port başka bir program tarafından kullanılıyor");
            break;
        case QAbstractSocket::SocketAddressNotAvailableError:
            hata_ = adresAdi + QStringLiteral(" bu bilgisayarın adresi değil");
            break;
        case QAbstractSocket::SocketAccessError:
            hata_ = QStringLiteral("bu portu dinleme izni yok");
            break;
        case QAbstractSocket::UnsupportedSocketOperationError:
            hata_ = adresAdi + QStringLiteral(" adresinde dinlenemiyor: bu bilgisayar bu türden adresi desteklemiyor");
            break;
        default:
            hata_ = adresAdi + QStringLiteral(" adresinde dinlenemiyor (hata kodu ") +
                    QString::number(static_cast<int>(s->serverError())) + QLatin1Char(')');
            break;
        }
        // The server never listened, so it is deleted at once.
        delete s;
        return false;
    }
    connect(s, &QTcpServer::newConnection, this, &TReaderManager::yeniBaglanti);
    sunucu_ = s;
    // The idle check runs at a quarter of BostaZamanAsimiMs, held between 20 and 1000 ms: a limit
    // of 2000 ms gives 500 ms, one of 60000 ms gives 1000 ms.
    bostaTimer_.start(qBound(20, BostaZamanAsimiMs / 4, 1000));
    return true;
}

void TReaderManager::yeniBaglanti() {
    // Every pending connection is taken in one call; a socket already disconnected is dropped
    // without counting or signalling.
    while (sunucu_ && sunucu_->hasPendingConnections()) {
        QTcpSocket* s = sunucu_->nextPendingConnection();
        const QString adres = duz(s->peerAddress()).toString();
        auto reddet = [&](const QString& Neden) {
            ++reddedilen_;
            s->abort();
            s->deleteLater();
            emit BaglantiReddedildi(adres, Neden);
        };
        if (s->state() != QAbstractSocket::ConnectedState) {
            s->abort();
            s->deleteLater();
            continue;
        }
        // Rejections are counted in reddedilen_ and announced with the flattened address.
        if (!IzinliMi(s->peerAddress())) {
            reddet(QStringLiteral("izin verilen okuyucular arasında değil"));
            continue;
        }
        if (readers_.Count() >= EnFazlaTcpOkuyucu) {
            // Only a connection that never read a card gives its place (of
            // the listening port, no command of its own waiting): of the
            // host holding the most of them, the newcomer counted with its
            // own host and that host first on a tie, the one there longest
            // (the collection is in the order they joined). So a host
            // crowding in takes its own places, hosts crowding in take each
            // other's, and a reader that has just come is the last to go. A
            // full house of readers that all read refuses.
            const QHostAddress gelen = duz(s->peerAddress());
            auto verebilir = [](const IReader* r) { return r->dinleyiciden_ && !r->kartOkudu_ && !r->Bekliyor(); };
            QHash<QString, int> adresten;
            for (const IReader* r : readers_.liste_)
                if (verebilir(r))
                    ++adresten[r->adres_.toString()];
            IReader* yer = nullptr;
            int enCok = 0;
            for (IReader* r : readers_.liste_) {
                if (!verebilir(r))
                    continue;
                const int n = adresten.value(r->adres_.toString()) + (r->adres_ == gelen ? 1 : 0);
                // Each candidate's own host counts at least 1, so the first candidate always beats
                // enCok 0 and yer is set before the tie test reads it. With two candidates on host
                // X, one on Y and a newcomer from Y, X scores 2 and Y 1+1 = 2; the tie goes to Y's
                // oldest candidate.
                if (n > enCok || (n == enCok && r->adres_ == gelen && yer->adres_ != gelen)) {
                    yer = r;
                    enCok = n;
                }
            }
            if (!yer) {
                reddet(QStringLiteral("okuyucu sınırı dolu"));
                continue;
            }
            if (yer->adres_ == gelen) {
                // A same-host swap emits YerVerdi; otherwise the close is counted in
                // kapatilanBosta_. Either way cikar frees the place, and no retry follows for a
                // listening-port reader.
                emit YerVerdi(yer);
            } else {
                ++kapatilanBosta_;
                emit YerAcmakIcinKapatildi(yer);
            }
            cikar(yer);
        }
        auto* r = new TTcpReader(*this, s);
        // Marked as from the listening port, the reader is subject to idle probing and eviction,
        // never to reconnecting.
        r->dinleyiciden_ = true;
        ekle(r);
    }
}

// Readers of the listening port that have been silent too long are asked
// whether they work; those that still say nothing are closed.
void TReaderManager::bostaKontrol() {
    const qint64 sure = qMax(1, BostaZamanAsimiMs);
    // The answer time is the silence limit but at most 5000 ms; a 3000 ms limit gives 3000 ms to
    // answer.
    const qint64 yanitSuresi = qMin<qint64>(5000, sure);
    // A copy, since cikar changes the collection during the loop.
    const QList<IReader*> okuyucular = readers_.liste_;
    for (IReader* r : okuyucular) {
        // A reader waiting for a command's reply is left alone.
        if (!r->dinleyiciden_ || r->ayrildi_ || r->Bekliyor())
            continue;
        if (!r->yoklandi_) {
            if (r->sessiz_.elapsed() >= sure) {
                r->yoklandi_ = true;
                r->yoklama_.start();
                // The probe is command 10, the same as the page's working check, sent without
                // waiting; any valid line that follows clears yoklandi_ in veriGeldi.
                r->SendCommand(YoklamaOkuyucuNo, 10, QString());
            }
        } else if (r->yoklama_.elapsed() >= yanitSuresi) {
            ++kapatilanBosta_;
            emit BostaKapatildi(r);
            cikar(r);
        }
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
    // The name and baud rate are kept for seriDene, and the reader is named after the port.
    seriAd_ = PortName;
    seriBaud_ = BaudRate;
    connect(p, &TSeriPort::Koptu, this, &TReaderManager::seriKoptu);
    ekle(new TSeriReader(*this, PortName, *p));
    return true;
}

// The device went away: its reader leaves, and the port is tried again
// until the device is back (or Stop).
void TReaderManager::seriKoptu(const QString& Neden) {
    const QList<IReader*> okuyucular = readers_.liste_;
    for (IReader* r : okuyucular)
        if (dynamic_cast<TSeriReader*>(r))
            cikar(r);
    // Without seri_ (after Stop) no reopening is scheduled.
    if (!seri_)
        return;
    emit SeriPortKoptu(seriAd_, Neden);
    seriTimer_.start(qMax(1, SeriYenidenAcmaMs));
}

void TReaderManager::seriDene() {
    if (!seri_)
        return;
    TSeriPortAyarlari a;
    a.Port = seriAd_;
    a.BaudHizi = seriBaud_;
    // A failed reopen re-arms the timer. A successful one adds a fresh reader under the same name,
    // which USB_OnConnected makes the chosen one again.
    if (!seri_->Ac(a)) {
        seriTimer_.start(qMax(1, SeriYenidenAcmaMs));
        return;
    }
    ekle(new TSeriReader(*this, seriAd_, *seri_));
}

bool TReaderManager::Stop() {
    // durduruluyor_ keeps cikar from scheduling a retry for the readers removed below.
    durduruluyor_ = true;
    bostaTimer_.stop();
    yenidenTimer_.stop();
    seriTimer_.stop();
    denemeSuresi_.stop();
    denemeSuresi_.disconnect(this);
    if (deneme_) {
        // The attempt's links are cut before abort, so its error cannot schedule another retry.
        deneme_->disconnect(this);
        deneme_->abort();
        deneme_->deleteLater();
        deneme_ = nullptr;
    }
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
    // Leaving client mode makes Active false even with a retry timer idle; the result is always
    // true.
    istemci_ = false;
    durduruluyor_ = false;
    return true;
}

} // namespace kartovel
