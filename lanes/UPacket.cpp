#include "lanes/UPacket.h"

#include <QCryptographicHash>

#include <cstdlib>

TPktBuffer::TPktBuffer(qint32 Capacity) : FSize(Capacity + 1) {}

qint32 TPktBuffer::NextIndex(qint32 Index) const {
    std::lock_guard Kilit(FLock);
    return nextIndexLocked(Index);
}

qint32 TPktBuffer::Count() const {
    std::lock_guard Kilit(FLock);
    return countLocked();
}

TTerminalPktBuffer::TTerminalPktBuffer(qint32 Capacity) : TPktBuffer(Capacity), FSlots(FSize) {}

bool TTerminalPktBuffer::Push(const TBekleyenPaket& Paket) {
    std::lock_guard Kilit(FLock);
    if (countLocked() >= FSize - 1)
        return false;
    FSlots[FWrite] = Paket;
    FWrite = nextIndexLocked(FWrite);
    return true;
}

bool TTerminalPktBuffer::Pop(TBekleyenPaket& Paket) {
    std::lock_guard Kilit(FLock);
    if (FRead == FWrite)
        return false;
    Paket = std::move(FSlots[FRead]);
    FSlots[FRead] = TBekleyenPaket{};  // the ring keeps no copy of the picture
    FRead = nextIndexLocked(FRead);
    return true;
}

bool TTerminalPktBuffer::Peek(TBekleyenPaket& Paket) const {
    std::lock_guard Kilit(FLock);
    if (FRead == FWrite)
        return false;
    Paket = FSlots[FRead];
    return true;
}

void TTerminalPktBuffer::Damgala(const QDateTime& Zaman, std::optional<std::uint32_t> Tik) {
    std::lock_guard Kilit(FLock);
    // Back to the moment of the tick: readings that waited together behind
    // a busy window keep the time between them.
    auto an = [&](std::optional<std::uint32_t> O) {
        const std::int32_t fark = O && Tik ? std::int32_t(*O - *Tik) : 0;
        return std::abs(std::int64_t(fark)) <= kEnUzunBekleme ? Zaman.addMSecs(fark) : Zaman;
    };
    for (qint32 i = FRead; i != FWrite; i = nextIndexLocked(i)) {
        TClientPacket& p = FSlots[i].Paket;
        if (p.Zaman.isValid())
            continue;
        p.Zaman = an(p.Geldi);
        if (p.KabulTik)
            p.Kabul = an(p.KabulTik);
    }
}

QByteArray BuildCommandPacket(quint8 CameraId, quint8 Command) {
    QByteArray Cerceve;
    Cerceve.reserve(8);
    for (quint8 b : {quint8(0x02), quint8(0x01), quint8(0x01), CameraId, Command, quint8(0x00),
                     quint8(0x00), quint8(0x03)})
        Cerceve.append(char(b));
    return Cerceve;
}

namespace {

// A picture at least this long is taken for one whatever its kind; a
// shorter one only when it is a JPEG with a frame in it.
constexpr qsizetype kEnAzResim = 1024;

// Whether the bytes are a JPEG that holds a frame: its segments lead to a
// scan with image data after the scan's header. A start and an end marker
// alone (what a box may send for "no picture") hold none.
bool jpegKaresiVar(const QByteArray& b) {
    auto bayt = [&b](qsizetype i) { return uchar(b[i]); };
    if (b.size() < 4 || bayt(0) != 0xFF || bayt(1) != 0xD8)
        return false;
    qsizetype i = 2;
    while (i + 1 < b.size()) {
        if (bayt(i) != 0xFF)
            return false;
        const uchar isaret = bayt(i + 1);
        if (isaret == 0xFF) {  // fill before a marker
            ++i;
            continue;
        }
        i += 2;
        if (isaret == 0xD9)  // the end, before any scan
            return false;
        if (isaret == 0x01 || (isaret >= 0xD0 && isaret <= 0xD7))  // markers without a length
            continue;
        if (i + 1 >= b.size())
            return false;
        const qsizetype uzunluk = (qsizetype(bayt(i)) << 8) | bayt(i + 1);
        if (uzunluk < 2)
            return false;
        if (isaret == 0xDA)
            return i + uzunluk < b.size();
        i += uzunluk;
    }
    return false;
}


}  // namespace

QByteArray ResimOzeti(const QByteArray& Jpeg) {
    if (Jpeg.size() < kEnAzResim && !jpegKaresiVar(Jpeg))
        return QByteArray();
    return QCryptographicHash::hash(Jpeg, QCryptographicHash::Sha1);
}
