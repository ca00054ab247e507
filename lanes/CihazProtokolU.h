#pragma once
// The byte protocol of a workstation's serial equipment and the choice of
// the device that opens a barrier, kept apart from the window that drives
// them:
// - the barrier and loop controller: commands and reports are framed by
//   STX and ETX; "B<number>" opens the barrier of that number, "L<digit>"
//   reports a vehicle on the loop of that number;
// - the customer LED display: four lines of ten characters, each sent as
//   STX, 0x0F + line index, the text in code page 1254;
// - with the plate-recognition box (PTSTIP 1) the barriers are opened by
//   the box under the lane's camera id instead of by the controller.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace cihaz {

inline constexpr char STX = 0x02;
inline constexpr char ETX = 0x03;

// The start and stop markers of the controller's packets, for the packet
// splitter (TComDataPacket).
QByteArray KontrolcuPaketBaslangici();
QByteArray KontrolcuPaketBitisi();

// The controller's frame that opens barrier Id: STX 'B' <Id in decimal> ETX.
QByteArray BariyerCercevesi(int Id);

// The loop number (0 to 9) of a controller packet "L<digit>" (the text
// between the markers); -1 for any other packet.
int DonguNumarasi(const QString& Paket);

// Which lanes a loop report stands for: each lane is tested on its own, as
// one loop may serve several lanes.
struct TDonguSeritleri {
    bool Giris1 = false;
    bool Giris2 = false;
    bool Cikis = false;
};
TDonguSeritleri DonguSeritleri(int Dongu, int GirisLoopId, int Giris2LoopId, int CikisLoopId);

// The customer LED display's line width and line count.
inline constexpr int kLedSatirBoyu = 10;
inline constexpr int kLedSatirSayisi = 4;

// Metin as the customer LED shows it: split at any line end (CR LF, CR or
// LF), the first four lines, each cut or padded with blanks to ten
// characters; missing lines are blanks.
QStringList MusteriLedSatirlari(const QString& Metin);

// The frame of line Indeks (0 to 3) of the customer LED: STX, 0x0F + Indeks,
// Satir in code page 1254 (a character the code page lacks becomes '?').
QByteArray MusteriLedCercevesi(int Indeks, const QString& Satir);

// Where the command that opens a barrier goes.
struct TBariyerKomutu {
    enum THedef { Yok, Kutu, Kontrolcu };
    THedef Hedef = Yok;
    int Id = 0;   // the box's camera id or the controller's barrier number
    bool operator==(const TBariyerKomutu&) const = default;
};

// An entry lane's barrier: with the box its camera id when above 0;
// without, the lane's barrier number on the controller when above 0 and
// the controller's port is open.
TBariyerKomutu GirisBariyerKomutu(bool KutuVar, int KameraId, int BariyerId, bool KontrolcuAcik);
// The exit barrier: the box takes the command even without an exit camera
// id (0); the controller as for an entry lane.
TBariyerKomutu CikisBariyerKomutu(bool KutuVar, int KameraId, int BariyerId, bool KontrolcuAcik);

} // namespace cihaz
