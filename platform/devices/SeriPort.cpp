/*
 * Reads and writes a serial port's ini settings, opens a QSerialPort with them, and cuts received
 * bytes into packets. TSeriPortAyarlari holds the settings as text and numbers; only TSeriPort::Ac
 * maps Parity, StopBits and FlowControl through eslik, durBiti and akis, where unknown text falls
 * back to no parity, one stop bit and no flow control. TSeriPort owns at most one QSerialPort in
 * port_, forwards its reads as VeriGeldi, and drops it on a read or resource error with Koptu.
 * TComDataPacket keeps the partial packet between calls in tampon_ and pakette_.
 */
#include "platform/devices/SeriPort.h"

#include "platform/ini/IniFile.h"

#include <QFileInfo>
#include <QSerialPort>
#include <QStringList>

namespace {

// Every key is read and written in this one section.
const QString kBolum = QStringLiteral("ComPort");

// Case and surrounding spaces are ignored: " ODD " gives OddParity, while "None" and any
// unrecognised text give NoParity.
QSerialPort::Parity eslik(const QString& d) {
    const QString s = d.trimmed().toLower();
    if (s == QLatin1String("odd"))
        return QSerialPort::OddParity;
    if (s == QLatin1String("even"))
        return QSerialPort::EvenParity;
    if (s == QLatin1String("mark"))
        return QSerialPort::MarkParity;
    if (s == QLatin1String("space"))
        return QSerialPort::SpaceParity;
    return QSerialPort::NoParity;
}

QSerialPort::StopBits durBiti(const QString& d) {
    const QString s = d.trimmed();
    if (s == QLatin1String("2"))
        return QSerialPort::TwoStop;
    // Both decimal separators are accepted; anything other than 2 or 1.5 gives one stop bit.
    if (s == QLatin1String("1.5") || s == QLatin1String("1,5"))
        return QSerialPort::OneAndHalfStop;
    return QSerialPort::OneStop;
}

QSerialPort::FlowControl akis(const QString& d) {
    const QString s = d.trimmed().toLower();
    if (s == QLatin1String("hardware"))
        return QSerialPort::HardwareControl;
    if (s == QLatin1String("software"))
        return QSerialPort::SoftwareControl;
    return QSerialPort::NoFlowControl;
}

} // namespace

TSeriPortAyarlari TSeriPortAyarlari::Oku(const QString& Dosya) {
    TSeriPortAyarlari a;
    // A missing file is not created here; the defaults come back unchanged.
    if (!QFileInfo::exists(Dosya))
        return a;
    ini::IniFile f(Dosya);
    const QString port = f.readString(kBolum, QStringLiteral("Port")).trimmed();
    if (!port.isEmpty())
        a.Port = port;
    // The current default is the fallback, so a missing key and a value of zero or below both
    // leave 2400.
    const int baud = f.readInteger(kBolum, QStringLiteral("BaudRate"), a.BaudHizi);
    if (baud > 0)
        a.BaudHizi = baud;
    const int veri = f.readInteger(kBolum, QStringLiteral("DataBits"), a.VeriBiti);
    // Out of 5..8, e.g. 9, keeps 8, since Ac casts this value straight to QSerialPort::DataBits.
    if (veri >= 5 && veri <= 8)
        a.VeriBiti = veri;
    // The text keys are stored unchecked; an unknown value is only turned into its default when Ac
    // opens the port.
    a.Eslik = f.readString(kBolum, QStringLiteral("Parity"), a.Eslik);
    a.DurBiti = f.readString(kBolum, QStringLiteral("StopBits"), a.DurBiti);
    a.AkisKontrolu = f.readString(kBolum, QStringLiteral("FlowControl"), a.AkisKontrolu);
    a.DTR = f.readBool(kBolum, QStringLiteral("DTR"), a.DTR);
    a.RTS = f.readBool(kBolum, QStringLiteral("RTS"), a.RTS);
    return a;
}

bool TSeriPortAyarlari::Yaz(const QString& Dosya) const {
    ini::IniFile f(Dosya);
    // The writes run in turn; the first one that throws ini::IniFileError ends them and Yaz
    // answers false.
    try {
        f.writeString(kBolum, QStringLiteral("Port"), Port);
        f.writeInteger(kBolum, QStringLiteral("BaudRate"), BaudHizi);
        f.writeInteger(kBolum, QStringLiteral("DataBits"), VeriBiti);
        f.writeString(kBolum, QStringLiteral("Parity"), Eslik);
        f.writeString(kBolum, QStringLiteral("StopBits"), DurBiti);
        f.writeString(kBolum, QStringLiteral("FlowControl"), AkisKontrolu);
        f.writeBool(kBolum, QStringLiteral("DTR"), DTR);
        f.writeBool(kBolum, QStringLiteral("RTS"), RTS);
    } catch (const ini::IniFileError&) {
        return false;
    }
    return true;
}

QString TSeriPortAyarlari::AygitYolu() const {
    const QString p = Port.trimmed();
    // "com3" gives /dev/ttyS2; COM0, or COM followed by anything that is not a number, is returned
    // as it stands, as is any other trimmed text.
    if (p.startsWith(QLatin1String("COM"), Qt::CaseInsensitive)) {
        bool ok = false;
        const int n = p.mid(3).toInt(&ok);
        if (ok && n >= 1)
            return QStringLiteral("/dev/ttyS%1").arg(n - 1);
    }
    return p;
}

// ---------------------------------------------------------------------------

TSeriPort::TSeriPort(QObject* Ust) : QObject(Ust) {}

TSeriPort::~TSeriPort() { Kapat(); }

bool TSeriPort::Acik() const { return port_ && port_->isOpen(); }

QString TSeriPort::AygitYolu() const { return Acik() ? port_->portName() : QString(); }

void TSeriPort::Kapat() {
    if (!port_)
        return;
    // The port object goes with its buffers and its notifiers: a packet half
    // read from the old device never reaches the next one.
    port_->disconnect(this);
    if (port_->isOpen())
        port_->close();
    delete port_;
    port_ = nullptr;
}

bool TSeriPort::Ac(const TSeriPortAyarlari& Ayarlar) {
    // Any earlier port is closed first, so a failed Ac leaves the object closed.
    Kapat();
    hata_.clear();
    auto* p = new QSerialPort(this);
    p->setPortName(Ayarlar.AygitYolu());
    if (!p->open(QIODevice::ReadWrite)) {
        hata_ = Ayarlar.AygitYolu() + QStringLiteral(": ") + p->errorString();
        delete p;
        return false;
    }
    // The && chain stops at the first setter that fails, so errorString tells about that one.
    const bool ayarlandi = p->setBaudRate(Ayarlar.BaudHizi) &&
                           p->setDataBits(static_cast<QSerialPort::DataBits>(Ayarlar.VeriBiti)) &&
                           p->setParity(eslik(Ayarlar.Eslik)) && p->setStopBits(durBiti(Ayarlar.DurBiti)) &&
                           p->setFlowControl(akis(Ayarlar.AkisKontrolu));
    if (!ayarlandi) {
        hata_ = Ayarlar.AygitYolu() + QStringLiteral(": ") + p->errorString();
        p->close();
        delete p;
        return false;
    }
    // The modem lines are best effort: adapters without them (and terminal
    // pairs) refuse the request, and the devices here do not need them.
    if (p->flowControl() != QSerialPort::HardwareControl)
        p->setRequestToSend(Ayarlar.RTS);
    p->setDataTerminalReady(Ayarlar.DTR);
    // Clears an error a refused modem-line request may have left behind.
    p->clearError();
    // port_ is set only after a complete setup, so Acik() stays false through a failed Ac.
    port_ = p;
    connect(p, &QSerialPort::readyRead, this, [this] {
        if (port_) {
            const QByteArray veri = port_->readAll();
            if (!veri.isEmpty())
                emit VeriGeldi(veri);
        }
    });
    // A device that has gone keeps the port readable with nothing to read:
    // left open, the port would be woken again and again at once.
    connect(p, &QSerialPort::errorOccurred, this, [this, yol = Ayarlar.AygitYolu()](QSerialPort::SerialPortError Hata) {
        // Only ReadError and ResourceError are taken as the device being gone; other errors, such
        // as a timeout, leave the port open.
        if (!port_ || (Hata != QSerialPort::ReadError && Hata != QSerialPort::ResourceError))
            return;
        const QString neden = yol + QStringLiteral(": ") + port_->errorString();
        // The port object may be inside its own signal: it goes later.
        QSerialPort* p = port_;
        // port_ is cleared before Koptu is emitted, so a receiver that calls Ac starts from a
        // closed port and Kapat never touches the old object.
        port_ = nullptr;
        p->disconnect(this);
        p->close();
        p->deleteLater();
        hata_ = neden;
        emit Koptu(neden);
    });
    return true;
}

bool TSeriPort::Yaz(const QByteArray& Veri) {
    if (!Acik())
        return false;
    // A short write counts as a failure and nothing retries; afterwards each wait allows up to a
    // second, and a device that takes nothing for that long makes Yaz false.
    if (port_->write(Veri) != Veri.size())
        return false;
    // The devices get their frames in order and whole, even when the
    // program goes on to a modal box straight after.
    while (port_->bytesToWrite() > 0)
        if (!port_->waitForBytesWritten(1000))
            return false;
    return true;
}

// ---------------------------------------------------------------------------

TComDataPacket::TComDataPacket(QObject* Ust) : QObject(Ust) {}

// Changing either framing string drops the partial packet, since it was framed by the old strings.
void TComDataPacket::BaslangicMetniAyarla(const QByteArray& Metin) {
    baslangic_ = Metin;
    Sifirla();
}

void TComDataPacket::BitisMetniAyarla(const QByteArray& Metin) {
    bitis_ = Metin;
    Sifirla();
}

void TComDataPacket::VeriEkle(const QByteArray& Veri) {
    tampon_ += Veri;
    // Packets are collected first and handed over after the buffer is in a
    // consistent state: a receiver may run a nested event loop in which more
    // bytes arrive.
    QStringList paketler;
    for (;;) {
        if (!pakette_) {
            // With no start string, every byte belongs to a packet.
            if (baslangic_.isEmpty()) {
                pakette_ = true;
            } else {
                const qsizetype b = tampon_.indexOf(baslangic_);
                if (b < 0) {
                    // Keep what could be the front of a start string.
                    const qsizetype kalan = baslangic_.size() - 1;
                    if (tampon_.size() > kalan)
                        tampon_ = tampon_.right(kalan);
                    break;
                }
                tampon_.remove(0, b + baslangic_.size());
                pakette_ = true;
            }
        }
        // With no stop string, whatever the buffer holds is a whole packet, so each call with new
        // bytes yields a packet of just those bytes.
        const qsizetype s = bitis_.isEmpty() ? (tampon_.isEmpty() ? -1 : tampon_.size()) : tampon_.indexOf(bitis_);
        const qsizetype b = baslangic_.isEmpty() ? -1 : tampon_.indexOf(baslangic_);
        // With start "<" and stop ">", the buffer "ab<cd>" drops "ab<" and loops, then finds the
        // packet "cd".
        if (b >= 0 && (s < 0 || b < s)) {
            tampon_.remove(0, b + baslangic_.size());
            continue;
        }
        if (s < 0) {
            // With no stop string yet and more than 256 bytes held, the partial packet is dropped
            // and the search for a start string begins again.
            if (tampon_.size() > EnBuyukBoy)
                Sifirla();
            break;
        }
        // A packet found whole but longer than 256 bytes is skipped; its bytes and stop string are
        // removed either way.
        if (s <= EnBuyukBoy)
            paketler << QString::fromLatin1(tampon_.left(s));
        tampon_.remove(0, s + bitis_.size());
        pakette_ = false;
    }
    // A receiver that calls VeriEkle again appends to tampon_ and emits its own packets, possibly
    // before the remaining packets of this list.
    for (const QString& p : paketler)
        emit Paket(p);
}
