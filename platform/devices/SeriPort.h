#pragma once
// Serial devices of a workstation (the barrier and loop controller, the LED
// displays): a port with its settings file, and the splitter that cuts the
// controller's byte stream into packets.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QtGlobal>

class QSerialPort;

// The settings of one serial port, kept in an ini file of their own in the
// program folder (section "ComPort"):
//   Port=COM1          a device path ("/dev/ttyUSB0") or COMn (= /dev/ttyS<n-1>)
//   BaudRate=2400
//   DataBits=8         5..8
//   Parity=None        None, Odd, Even, Mark, Space
//   StopBits=1         1, 1.5, 2
//   FlowControl=None   None, Hardware, Software
//   DTR=0, RTS=0       1 raises the line after opening
// A key that is missing or not understood keeps its default: COM1, 2400
// baud, 8 data bits, no parity, 1 stop bit, no flow control, DTR and RTS off.
struct TSeriPortAyarlari {
    QString Port = QStringLiteral("COM1");
    qint32 BaudHizi = 2400;
    int VeriBiti = 8;
    QString Eslik = QStringLiteral("None");
    QString DurBiti = QStringLiteral("1");
    QString AkisKontrolu = QStringLiteral("None");
    bool DTR = false;
    bool RTS = false;

    // The settings a file gives, the defaults for everything else (and for
    // a file that does not exist).
    static TSeriPortAyarlari Oku(const QString& Dosya);
    // Writes every key; false when the file cannot be written.
    bool Yaz(const QString& Dosya) const;
    // The device path the port name stands for.
    QString AygitYolu() const;
};

// One serial port. Received bytes arrive with VeriGeldi on the thread that
// owns the port (the main thread). Writes to a closed port are skipped.
// A device that goes away (an adapter unplugged, the other side of a
// terminal closed) is closed at once and told with Koptu; the port can
// then be opened again with Ac.
class TSeriPort : public QObject {
    Q_OBJECT

public:
    explicit TSeriPort(QObject* Ust = nullptr);
    ~TSeriPort() override;

    // Closes the port when open, then opens it with the settings; false,
    // with Hata() telling why, when it cannot be opened or set up.
    bool Ac(const TSeriPortAyarlari& Ayarlar);
    void Kapat();
    bool Acik() const;
    // Writes the bytes and waits until they are handed to the device; false
    // when the port is closed or the write failed.
    bool Yaz(const QByteArray& Veri);
    QString Hata() const { return hata_; }
    // The device path of the open port (empty when closed).
    QString AygitYolu() const;

signals:
    void VeriGeldi(const QByteArray& Veri);
    // The device went away; the port is closed. Neden tells why.
    void Koptu(const QString& Neden);

private:
    QSerialPort* port_ = nullptr;
    QString hata_;
};

// Cuts a byte stream into packets framed by a start and a stop string and
// hands over the text between them. Bytes before a start string are
// dropped; a start string inside a packet starts the packet again (the
// device was cut off mid-packet); a packet that grows beyond EnBuyukBoy
// without its stop string is dropped, so a device that never ends a packet
// cannot grow the buffer without bound.
class TComDataPacket : public QObject {
    Q_OBJECT

public:
    explicit TComDataPacket(QObject* Ust = nullptr);

    void BaslangicMetniAyarla(const QByteArray& Metin);
    void BitisMetniAyarla(const QByteArray& Metin);
    QByteArray BaslangicMetni() const { return baslangic_; }
    QByteArray BitisMetni() const { return bitis_; }
    // Drops any partial packet.
    void Sifirla() { tampon_.clear(); pakette_ = false; }
    // Feeds received bytes; emits Paket for every packet they complete.
    void VeriEkle(const QByteArray& Veri);

    static constexpr int EnBuyukBoy = 256;

signals:
    // The packet's bytes between the start and the stop string, as Latin-1
    // text.
    void Paket(const QString& Metin);

private:
    QByteArray baslangic_;
    QByteArray bitis_;
    QByteArray tampon_;
    bool pakette_ = false;
};
