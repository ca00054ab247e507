#pragma once
// A plate reading on its way from a plate server's connection thread to the
// main thread, the locked ring buffer that holds waiting readings, and the
// 8-byte command frame sent to a camera box.
#include <QByteArray>
#include <QDateTime>
#include <QEvent>
#include <QImage>
#include <QString>
#include <QtGlobal>
#include <array>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

// One plate reading, copied by value.
struct TClientPacket {
    quint8 Kind = 0;       // the camera frame's kind byte; 1 from the HTTP box
    quint8 CameraId = 0;   // number of the camera that read the plate
    quint8 Extra = 0;      // the frame's third header byte; carried, never read
    QString Plate;         // trimmed plate text; empty when no plate was read
    std::array<quint8, 16> Raw{};  // the frame's 16 bytes behind the plate
    // A decoded picture, for a caller that made one. The plate link and the
    // set-aside store leave it null and keep the picture as the camera sent
    // it (Jpeg): a decoded copy in each waiting reading would hold
    // width x height x 4 bytes (8 MB for a full-HD camera) for every reading
    // in the buffer.
    QImage Image;
    QByteArray Jpeg;       // the picture as received (JPEG bytes); empty when none
    QString ResimDosyasi;  // the file the picture was saved to; empty when none
    QDateTime Zaman;       // the program clock when the reading arrived; invalid until then
    // The tick count (sys::Clock::tickCount) when the plate link received
    // it, whatever it then waits behind (a reading told "not now" first:
    // when it was first offered); none for a reading carried over from
    // before a restart. An entry's automatic confirmation is counted from
    // it.
    std::optional<std::uint32_t> Geldi;
    // The tick count when the plate link took it in (answered "200"): later
    // than Geldi for a reading told "not now" first. Kabul is the program
    // time of that moment, given with Zaman (Damgala); invalid for a
    // reading carried over from before a restart.
    std::optional<std::uint32_t> KabulTik;
    QDateTime Kabul;
    // Handed back to its lane by the operator ("Yeniden İşle"): carried out
    // as it is, never taken for a copy or a repeat of a reading before it.
    bool Elden = false;
};

// What tells a reading's picture from another's (a SHA-1 of its bytes), or
// nothing when the picture tells nothing: a camera's frame, a thumbnail
// however small, or a picture of another kind of a picture's size counts;
// no bytes, or a few standing for "no picture", would make every car look
// the same.
QByteArray ResimOzeti(const QByteArray& Jpeg);

// Base of the ring: indices, size and the lock. One slot always stays free
// so that a full ring (count = capacity) and an empty one (read = write)
// differ.
class TPktBuffer {
public:
    explicit TPktBuffer(qint32 Capacity);
    virtual ~TPktBuffer() = default;
    TPktBuffer(const TPktBuffer&) = delete;
    TPktBuffer& operator=(const TPktBuffer&) = delete;

    qint32 NextIndex(qint32 Index) const;
    qint32 Count() const;
    qint32 Capacity() const { return FSize - 1; }

protected:
    qint32 nextIndexLocked(qint32 Index) const { return (Index + 1) % FSize; }
    qint32 countLocked() const { return (FWrite + FSize - FRead) % FSize; }

    mutable std::mutex FLock;
    qint32 FRead = 0;
    qint32 FWrite = 0;
    const qint32 FSize;
};

// A waiting reading together with the message that announces it, so the
// message handled on the main thread always takes its own reading.
struct TBekleyenPaket {
    TClientPacket Paket;
    QEvent::Type Mesaj = QEvent::None;  // WM_PTSGIRIS or WM_PTSCIKIS
    qintptr WParam = 0;                  // entry lane 1 or 2; 0 for an exit
    bool Test = false;                   // a debug panel's reading: no box, no journal
    QString Gunluk;                      // its journal file; empty when none
};

class TTerminalPktBuffer : public TPktBuffer {
public:
    explicit TTerminalPktBuffer(qint32 Capacity);

    // Copies the reading into the ring and returns true; a full ring
    // refuses it (returns false) and keeps every waiting reading.
    bool Push(const TBekleyenPaket& Paket);
    // Takes the oldest waiting reading; false when none waits.
    bool Pop(TBekleyenPaket& Paket);
    // Copies the oldest waiting reading and leaves it in place.
    bool Peek(TBekleyenPaket& Paket) const;
    // Gives every waiting reading without a time the program time it was
    // received at: Zaman is the program time at tick count Tik, and a
    // reading received at tick Geldi is dated Geldi - Tik ms from it (a
    // reading without Geldi, or one more than a day away, gets Zaman); its
    // Kabul likewise from KabulTik.
    // Without Tik (a program time that does not run) every one gets Zaman.
    void Damgala(const QDateTime& Zaman, std::optional<std::uint32_t> Tik);
    // A reading that waited longer than this is dated when it is given
    // its time, not back to when it came.
    static constexpr std::int64_t kEnUzunBekleme = 24u * 3600u * 1000u;

private:
    std::vector<TBekleyenPaket> FSlots;
};

// The command frame 02 01 01 <camera id> <command> 00 00 03.
QByteArray BuildCommandPacket(quint8 CameraId, quint8 Command);
