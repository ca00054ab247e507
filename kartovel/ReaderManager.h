#pragma once
// The card-reader manager: the readers of one path (TCP/IP readers or a
// serial port) behind one interface. A manager connects to a TCP/IP reader
// as its client, listens for TCP/IP readers that connect to it, or opens a
// serial port with its reader; it keeps the collection of the readers there
// now and reports a reader that joined, a reader that left and every text a
// reader sent, always on the thread that owns the manager (the main thread).
//
// The bytes on the line are those of OkuyucuProtokolu.h.
//
// Texts are handed on through a bounded queue worked off a few at a time
// from the event loop: a reader that floods texts cannot hold up the window
// or the other readers; what does not fit is dropped and counted.
#include "kartovel/OkuyucuProtokolu.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <deque>
#include <memory>
#include <optional>

class QEventLoop;
class QTcpServer;
class QTcpSocket;
class TSeriPort;

namespace kartovel {

class TReaderManager;

// One reader.
class IReader : public QObject {
    Q_OBJECT

public:
    ~IReader() override;

    // TCP/IP readers: the IPv4 address, ":" and the port; serial readers:
    // the port name.
    QString Name() const { return name_; }

    // Sends a command and waits up to TimeoutMs for its reply, with the
    // event loop running meanwhile (other readers are read, the window
    // draws). False when no reply came in time, the reader left, the
    // parameter cannot be sent, or a command of this reader is waiting
    // already.
    bool SendData(quint8 ReaderId, quint8 Command, const QString& Parameter, QString& Reply, int TimeoutMs);
    // Sends a command without waiting; its reply is dropped when it comes.
    bool SendCommand(quint8 ReaderId, quint8 Command, const QString& Parameter);
    // A command of this reader waits for its reply.
    bool Bekliyor() const { return dongu_ != nullptr; }

protected:
    IReader(TReaderManager& Manager, const QString& Name);
    virtual bool yaz(const QByteArray& Veri) = 0;
    virtual void kapat() = 0;
    // Bytes the reader sent.
    void veriGeldi(const QByteArray& Veri);
    TReaderManager& manager() { return manager_; }

private:
    friend class TReaderManager;
    void ayrildi();

    TReaderManager& manager_;
    QString name_;
    TSatirBolucu bolucu_;
    quint32 sira_ = 0;
    std::optional<quint32> bekleyenSira_;
    std::optional<QString> yanit_;
    QEventLoop* dongu_ = nullptr;
    bool ayrildi_ = false;
};

// The readers of a manager, in the order they joined.
class TReaderCollection {
public:
    int Count() const { return static_cast<int>(liste_.size()); }
    // 0-based; nullptr outside the collection.
    IReader* Item(int Index) const { return Index >= 0 && Index < liste_.size() ? liste_.at(Index) : nullptr; }
    IReader* ItemByName(const QString& Name) const;
    bool Contains(const QString& Name) const { return ItemByName(Name) != nullptr; }

private:
    friend class TReaderManager;
    QList<IReader*> liste_;
};

class TReaderManager : public QObject {
    Q_OBJECT

public:
    explicit TReaderManager(QObject* Ust = nullptr);
    ~TReaderManager() override;

    // Connects as a client to the TCP/IP reader at Host:Port; true when
    // connected within the time-out (the event loop runs meanwhile).
    bool Connect(const QString& Host, int Port);
    // Listens on Port for TCP/IP readers; true when listening.
    bool Listen(int Port);
    // Opens the serial port (a device path, or COMn) with its reader; true
    // when open.
    bool OpenComPort(const QString& PortName, int BaudRate);
    // Closes whatever is open; every reader leaves. True when closed.
    bool Stop();
    // Connected, listening or open.
    bool Active() const;
    const TReaderCollection& Readers() const { return readers_; }

    // The checks of the reader library: it is part of the program, the
    // runtime it needs (Qt with its network and serial modules) is there
    // whenever the program runs, and it needs no registration.
    static bool KutuphaneMevcut() { return true; }
    static QStringList CalismaOrtamlari();
    static bool CalismaOrtamiYeterli();
    static bool KayitliMi() { return true; }

    // Why the last Connect, Listen or OpenComPort failed.
    QString Hata() const { return hata_; }

    // How many texts wait at most; more are dropped.
    static constexpr int EnFazlaBekleyen = 1024;
    // How many texts are handed on in one turn of the event loop.
    static constexpr int BirTurda = 64;
    // Time-out of Connect in ms.
    int BaglanmaZamanAsimi = 5000;

    int AtilanMetin() const { return atilan_; }
    int AtilanSatir() const { return atilanSatir_; }

signals:
    void OnConnected(kartovel::IReader* Reader);
    void OnDisconnected(kartovel::IReader* Reader);
    void OnReceviceText(kartovel::IReader* Reader, quint8 ReaderId, const QString& Text);
    // The queue of texts was full and began to drop them (once until it has
    // emptied again).
    void KuyrukDoldu();

private:
    friend class IReader;
    class TTcpReader;
    class TSeriReader;

    void ekle(IReader* R);
    void cikar(IReader* R);
    void metinGeldi(IReader* R, quint8 Id, const QString& Metin);
    void satirAtildi() { ++atilanSatir_; }
    void kuyruguIsle();
    void yeniBaglanti();

    TReaderCollection readers_;
    QTcpServer* sunucu_ = nullptr;
    TSeriPort* seri_ = nullptr;
    bool istemci_ = false;
    bool baglaniyor_ = false;
    QString hata_;

    struct TBekleyen {
        QPointer<IReader> Reader;
        quint8 Id = 0;
        QString Metin;
    };
    std::deque<TBekleyen> kuyruk_;
    QTimer kuyrukTimer_;
    bool doluBildirildi_ = false;
    int atilan_ = 0;
    int atilanSatir_ = 0;
};

} // namespace kartovel
