/*
 * A UDP listener whose own thread (oku) empties the socket into per-reader lines under kilit_. For
 * each batch it posts a single queued isle() call to the main thread, and uyandirildi_ keeps at
 * most one such call pending. isle hands on up to BirTurda datagrams in turn through siradakiniAl,
 * posts itself again while any wait, and reports drops through Atildi once the lines are empty. Ac
 * must be called before anything arrives. Kapat stops the thread, closes the socket and counts
 * what still waited as dropped.
 */
#include "lanes/KartSunucusuU.h"

#include <QPointer>

#include <algorithm>

#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The kernel's buffer in front of the reader thread: room for the cards
// that come while the thread waits for its turn on a busy machine (the
// kernel may give less).
constexpr int kSoketTamponu = 4 * 1024 * 1024;
// How often the reader thread looks whether it is to stop.
constexpr int kDurmaBakisiMs = 50;

} // namespace

TKartSunucusu::TKartSunucusu(QObject* Ust) : QObject(Ust) {}

TKartSunucusu::~TKartSunucusu() {
    // Whoever listened may be half gone already: nothing is told any more.
    blockSignals(true);
    Kapat();
}

int TKartSunucusu::Bekleyen() const {
    std::lock_guard<std::mutex> k(kilit_);
    return bekleyen_;
}

QByteArray TKartSunucusu::OkuyucuAnahtari(const QByteArray& Veri, const QHostAddress& Gonderen) {
    QByteArray cihaz;
    // The fields are "AD=değer" separated by ';' or line ends.
    qsizetype bas = 0;
    while (bas <= Veri.size()) {
        qsizetype son = bas;
        while (son < Veri.size() && Veri[son] != ';' && Veri[son] != '\r' && Veri[son] != '\n')
            ++son;
        const QByteArray alan = Veri.mid(bas, son - bas);
        if (alan.size() >= 8 && alan.left(8).toUpper() == "CIHAZID=") {
            cihaz = alan.mid(8);
            break;
        }
        bas = son + 1;
    }
    return Gonderen.toString().toLatin1() + '|' + cihaz;
}

void TKartSunucusu::kuyrugaKoy(TKayit Kayit) {
    QByteArray anahtar = OkuyucuAnahtari(Kayit.Veri, Kayit.Gonderen);
    auto bul = [this](const QByteArray& a) {
        return std::find_if(okuyucular_.begin(), okuyucular_.end(), [&](const TOkuyucu& o) { return o.Anahtar == a; });
    };
    // Once EnCokOkuyucu lines exist, a new reader goes to the line with the empty key. That line
    // is made even if this makes one line more than the limit.
    auto o = bul(anahtar);
    if (o == okuyucular_.end() && int(okuyucular_.size()) >= EnCokOkuyucu) {
        anahtar.clear();
        o = bul(anahtar);
    }
    const std::size_t kendi = o == okuyucular_.end() ? 0 : o->Kuyruk.size();
    // Example: this reader has 3 waiting. If the longest line has 5, that line loses its newest
    // and this datagram is queued. If the longest has 4 or fewer, this datagram is dropped. The
    // count rises either way. Since a line that gives one up had at least 2, no line is ever left
    // empty.
    if (bekleyen_ >= sinir_.load()) {
        // Full: the longest line gives up its newest datagram, unless it is
        // this reader's own (then this one goes).
        auto enUzun = std::max_element(okuyucular_.begin(), okuyucular_.end(), [](const TOkuyucu& a, const TOkuyucu& b) {
            return a.Kuyruk.size() < b.Kuyruk.size();
        });
        ++atilan_;
        ++bildirilmeyen_;
        if (enUzun == okuyucular_.end() || enUzun->Kuyruk.size() <= kendi + 1)
            return;
        enUzun->Kuyruk.pop_back();
        --bekleyen_;
    }
    if (o == okuyucular_.end()) {
        // push_back may move the vector, so o is taken again from the end.
        okuyucular_.push_back({anahtar, {}});
        o = okuyucular_.end() - 1;
    }
    o->Kuyruk.push_back(std::move(Kayit));
    ++bekleyen_;
    ++kuyruga_;
}

// Example: lines A(1) and B(2) with sira_ 0. A is emptied and erased, so B moves to index 0 and
// has the next turn.
bool TKartSunucusu::siradakiniAl(TKayit& Kayit) {
    if (okuyucular_.empty())
        return false;
    if (sira_ >= okuyucular_.size())
        sira_ = 0;
    TOkuyucu& o = okuyucular_[sira_];
    Kayit = std::move(o.Kuyruk.front());
    o.Kuyruk.pop_front();
    --bekleyen_;
    // An emptied line goes; the next line moves into its place and so has
    // the next turn.
    if (o.Kuyruk.empty())
        okuyucular_.erase(okuyucular_.begin() + std::ptrdiff_t(sira_));
    else
        ++sira_;
    return true;
}

// Zero or a negative number becomes 1. A lower bound drops nothing already waiting; only new
// datagrams are dropped until the count falls below it.
void TKartSunucusu::SinirAyarla(int Sinir) { sinir_.store(qMax(1, Sinir)); }

bool TKartSunucusu::Ac(const QHostAddress& Adres, quint16 Port) {
    Kapat();
    hata_.clear();
    // Any: IPv6 and IPv4 on one socket; an IPv4 address (or any IPv4
    // address): IPv4 only; an IPv6 address: that address.
    const bool v4 = Adres.protocol() == QAbstractSocket::IPv4Protocol;
    // QHostAddress::Any is not IPv4, so it takes the IPv6 branch with a zeroed address. V6ONLY 0
    // then also takes IPv4. A null address is refused.
    const bool ikisi = Adres == QHostAddress(QHostAddress::Any);
    sockaddr_storage ss{};
    socklen_t uzunluk = 0;
    if (v4) {
        auto* a = reinterpret_cast<sockaddr_in*>(&ss);
        a->sin_family = AF_INET;
        a->sin_port = htons(Port);
        a->sin_addr.s_addr = htonl(Adres.toIPv4Address());
        uzunluk = sizeof(sockaddr_in);
    } else if (ikisi || Adres.protocol() == QAbstractSocket::IPv6Protocol) {
        auto* a = reinterpret_cast<sockaddr_in6*>(&ss);
        a->sin6_family = AF_INET6;
        a->sin6_port = htons(Port);
        if (!ikisi) {
            const Q_IPV6ADDR ip = Adres.toIPv6Address();
            std::memcpy(&a->sin6_addr, &ip, sizeof ip);
            a->sin6_scope_id = Adres.scopeId().toUInt();
        }
        uzunluk = sizeof(sockaddr_in6);
    } else {
        hata_ = QStringLiteral("Geçersiz adres");
        return false;
    }
    const int s = ::socket(ss.ss_family, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (s < 0) {
        hata_ = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    const int bir = 1, sifir = 0;
    // Shared as the program's other sockets are: a second program that
    // holds the port alone still keeps this one out.
    ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &bir, sizeof bir);
    if (ss.ss_family == AF_INET6)
        ::setsockopt(s, IPPROTO_IPV6, IPV6_V6ONLY, ikisi ? &sifir : &bir, sizeof bir);
    ::setsockopt(s, SOL_SOCKET, SO_RCVBUF, &kSoketTamponu, sizeof kSoketTamponu);
    if (::bind(s, reinterpret_cast<sockaddr*>(&ss), uzunluk) != 0) {
        hata_ = QString::fromLocal8Bit(std::strerror(errno));
        ::close(s);
        return false;
    }
    // The port is read back from the socket, so Port 0 gives the one the kernel picked.
    sockaddr_storage bagli{};
    socklen_t bagliUzunluk = sizeof bagli;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&bagli), &bagliUzunluk);
    port_ = bagli.ss_family == AF_INET ? ntohs(reinterpret_cast<sockaddr_in*>(&bagli)->sin_port)
                                       : ntohs(reinterpret_cast<sockaddr_in6*>(&bagli)->sin6_port);
    soket_ = s;
    acik_ = true;
    dur_ = false;
    // The thread gets the descriptor itself, not soket_, which Kapat resets.
    is_ = std::thread([this, s] { oku(s); });
    return true;
}

void TKartSunucusu::Kapat() {
    // The thread is joined before the socket closes, so it never reads a closed descriptor.
    if (is_.joinable()) {
        dur_ = true;
        is_.join();
    }
    if (soket_ >= 0) {
        ::close(soket_);
        soket_ = -1;
    }
    acik_ = false;
    port_ = 0;
    {
        std::lock_guard<std::mutex> k(kilit_);
        const qint64 n = bekleyen_;
        okuyucular_.clear();
        sira_ = 0;
        bekleyen_ = 0;
        atilan_ += n;
        bildirilmeyen_ += n;
    }
    atilanlariBildir();
}

void TKartSunucusu::oku(int Soket) {
    // 65536 bytes hold any ordinary UDP payload, so a datagram is not cut short.
    QByteArray tampon(65536, Qt::Uninitialized);
    while (!dur_) {
        pollfd p{Soket, POLLIN, 0};
        // The 50 ms timeout checks dur_ even when nothing arrives. Errors and timeouts both loop
        // back.
        if (::poll(&p, 1, kDurmaBakisiMs) <= 0)
            continue;
        // Everything the socket holds now.
        for (;;) {
            sockaddr_storage kimden{};
            socklen_t uzunluk = sizeof kimden;
            // MSG_DONTWAIT makes recvfrom fail once the socket is empty, which ends the inner
            // loop.
            const ssize_t n = ::recvfrom(Soket, tampon.data(), size_t(tampon.size()), MSG_DONTWAIT,
                                         reinterpret_cast<sockaddr*>(&kimden), &uzunluk);
            if (n < 0)
                break;
            ++alinan_;
            bool uyandir = false;
            {
                std::lock_guard<std::mutex> k(kilit_);
                kuyrugaKoy({QByteArray(tampon.constData(), int(n)),
                            QHostAddress(reinterpret_cast<const sockaddr*>(&kimden))});
                // Only the first datagram since isle last emptied the lines posts a call, so a
                // flood does not fill the event queue.
                if (!uyandirildi_) {
                    uyandirildi_ = true;
                    uyandir = true;
                }
            }
            if (uyandir)
                QMetaObject::invokeMethod(this, [this] { isle(); }, Qt::QueuedConnection);
        }
    }
}

void TKartSunucusu::isle() {
    // A receiver of Datagram may delete this object; the loop then stops.
    QPointer<TKartSunucusu> ben(this);
    for (int i = 0; i < BirTurda; ++i) {
        TKayit kayit;
        {
            std::lock_guard<std::mutex> k(kilit_);
            // Once the lines are empty, the next datagram posts a new call.
            if (!siradakiniAl(kayit)) {
                uyandirildi_ = false;
                break;
            }
        }
        ++islenen_;
        emit Datagram(kayit.Veri, kayit.Gonderen);
        if (!ben)
            return;
    }
    bool devam = false;
    {
        std::lock_guard<std::mutex> k(kilit_);
        // Checked again under the lock, because datagrams may have arrived during the emits;
        // otherwise they would wait with no call posted.
        if (bekleyen_ > 0) {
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

// The count is taken and reset under the lock, and the signal is emitted outside it.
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
