#include "lanes/UPacket.h"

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
    for (qint32 i = FRead; i != FWrite; i = nextIndexLocked(i)) {
        TClientPacket& p = FSlots[i].Paket;
        if (p.Zaman.isValid())
            continue;
        // Back to the moment it was received: readings that waited together
        // behind a busy window keep the time between them.
        const std::int32_t fark = p.Geldi && Tik ? std::int32_t(*p.Geldi - *Tik) : 0;
        p.Zaman = std::abs(std::int64_t(fark)) <= kEnUzunBekleme ? Zaman.addMSecs(fark) : Zaman;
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
