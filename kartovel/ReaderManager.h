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
// Texts are handed on from the event loop a few at a time, each reader in
// its turn: every reader has its own bounded queue, and the readers with
// texts waiting take one text each per round. A reader that floods texts
// fills only its own queue (what does not fit there is dropped and
// counted, and the count is reported while it goes on and once the queue
// has emptied); the texts of the others go on in their turn. What is
// written to a reader that does not read is bounded too.
//
// Listening, only peers of the allowed networks become readers (by default
// the networks of this computer's own interfaces and loopback); others are
// closed at once. A reader that has said nothing for BostaZamanAsimiMs is
// asked whether it works (the alive check) and closed when it does not
// answer.
//
// A connection that has delivered a card reading (a text OkumaTuru calls a
// card) keeps its place: connections that only opened, or said other
// lines, never push it out. When all places are taken, a newcomer takes the
// place of a connection that never delivered a card reading: of the host
// holding the most such connections (its own host first on a tie, the
// newcomer counted), the one there longest. So a host crowding in only
// takes its own places, hosts crowding in take each other's, a reader that
// has just come goes last, and readers behind one address (a NAT) never
// push each other out however many there are. When every place holds a
// reader that read cards, the newcomer is refused.
// Listening on "::" takes IPv4 readers as well as IPv6 ones; an IPv4
// address mapped into IPv6 ("::ffff:a.b.c.d") is that IPv4 address.
//
// As a client, with OtomatikYenidenBaglan, a connection that is lost or
// could not be made is tried again, after 1 s, then twice as long each
// time up to EnUzunBeklemeMs, until Stop. A serial port whose device goes
// away loses its reader and is opened again as soon as the device is back.
#include "kartovel/OkuyucuProtokolu.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPair>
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

// A network: an address and the length of its prefix.
using TAg = QPair<QHostAddress, int>;

// The name of a TCP/IP reader: an IPv4 address (also one mapped into IPv6)
// as "a.b.c.d:port", an IPv6 address as "[address]:port".
QString TcpOkuyucuAdi(const QHostAddress& Adres, quint16 Port);
// The reader id of a reader's name: for a TCP/IP reader its address without
// the port, for a serial reader the whole name.
QString OkuyucuAdresi(const QString& Ad);
// The networks of a list of addresses and networks ("10.0.0.5",
// "192.168.1.0/24", separated by commas, semicolons or blanks); what is no
// address goes to Gecersiz.
QList<TAg> AgListesi(const QString& Metin, QStringList* Gecersiz = nullptr);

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
    // The reader has sent a line of the protocol since it joined.
    bool Konustu() const { return konustu_; }
    // The reader has delivered a card reading since it joined.
    bool KartOkudu() const { return kartOkudu_; }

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
    // Since the last line of the protocol (or since it joined).
    QElapsedTimer sessiz_;
    bool konustu_ = false;
    bool kartOkudu_ = false;
    // Asked whether it works, with no line since.
    bool yoklandi_ = false;
    QElapsedTimer yoklama_;
    // Joined through the listening port.
    bool dinleyiciden_ = false;
    // The address of a TCP/IP reader (IPv4 mapped into IPv6 as IPv4).
    QHostAddress adres_;
    // Texts waiting for their turn; in the manager's round while not empty.
    struct TMetin {
        quint8 Id = 0;
        QString Metin;
    };
    std::deque<TMetin> bekleyen_;
    bool sirada_ = false;
    bool doluBildirildi_ = false;
    // Texts dropped since the queue filled, and when that was last said.
    int atilanBuSefer_ = 0;
    QElapsedTimer atilanBildirildi_;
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
    // Listens on DinlemeAdresi:Port for TCP/IP readers; true when listening.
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

    // How many texts of one reader wait at most; more of that reader are
    // dropped.
    static constexpr int EnFazlaBekleyen = 1024;
    // How many texts are handed on in one turn of the event loop.
    static constexpr int BirTurda = 64;
    // Bytes that may wait to be written to one TCP/IP reader; a command
    // that would go beyond is not sent.
    static constexpr qint64 EnFazlaYazilacak = 64 * 1024;
    // Bytes of a TCP/IP reader read in one piece.
    static constexpr qint64 EnFazlaOkunacak = 64 * 1024;
    // Time-out of Connect in ms.
    int BaglanmaZamanAsimi = 5000;

    // Listening: the address listened on, and the networks readers may
    // come from (unset: YerelAglar()).
    QHostAddress DinlemeAdresi = QHostAddress(QHostAddress::AnyIPv4);
    void IzinliAglariAyarla(const QList<TAg>& Aglar) { izinli_ = Aglar; }
    void IzinliAglariSifirla() { izinli_.reset(); }
    // The networks of this computer's interfaces, and loopback.
    static QList<TAg> YerelAglar();
    bool IzinliMi(const QHostAddress& Adres) const;
    // Readers that may be connected to a listening manager at once.
    static constexpr int EnFazlaTcpOkuyucu = 64;
    // A listening manager's reader silent this long is asked whether it
    // works (command 10 with YoklamaOkuyucuNo) and closed when no line
    // comes within min(5 s, this time).
    int BostaZamanAsimiMs = 60000;
    quint8 YoklamaOkuyucuNo = 150;
    int ReddedilenBaglanti() const { return reddedilen_; }
    int KapatilanBosta() const { return kapatilanBosta_; }

    // Client: try a lost or failed connection again.
    bool OtomatikYenidenBaglan = false;
    int IlkBeklemeMs = 1000;
    int EnUzunBeklemeMs = 30000;
    // Serial: how often a port whose device went away is tried again.
    int SeriYenidenAcmaMs = 1000;

    // While a reader's queue is full, how often the count of its dropped
    // texts is reported (OkumalarAtiliyor).
    int AtilanBildirmeMs = 1000;

    int AtilanMetin() const { return atilan_; }
    int AtilanSatir() const { return atilanSatir_; }

signals:
    void OnConnected(kartovel::IReader* Reader);
    void OnDisconnected(kartovel::IReader* Reader);
    void OnReceviceText(kartovel::IReader* Reader, quint8 ReaderId, const QString& Text);
    // The queue of texts of Reader was full and began to drop them (once
    // until it has emptied again).
    void KuyrukDoldu(kartovel::IReader* Reader);
    // The queue of Reader is still full: Atilan texts of it were dropped
    // since it filled (at most every AtilanBildirmeMs).
    void OkumalarAtiliyor(kartovel::IReader* Reader, int Atilan);
    // The queue of Reader that was full has emptied (or the reader left):
    // Atilan texts of it were dropped in all.
    void KuyrukBosaldi(kartovel::IReader* Reader, int Atilan);
    // A connection from Adres was closed at once: Neden tells why.
    void BaglantiReddedildi(const QString& Adres, const QString& Neden);
    // A reader was closed for its silence (it leaves with OnDisconnected
    // right after).
    void BostaKapatildi(kartovel::IReader* Reader);
    // A connection that never read a card was closed to make room for a
    // newcomer when all places were taken (it leaves with OnDisconnected
    // right after).
    void YerAcmakIcinKapatildi(kartovel::IReader* Reader);
    // A connection that never read a card was closed to give its place to
    // a newer connection from the same address, which holds the most such
    // connections when all places are taken (it leaves with OnDisconnected
    // right after).
    void YerVerdi(kartovel::IReader* Reader);
    // Client: the reader at Hedef is tried again in BeklemeMs; Neden tells
    // what went wrong.
    void YenidenDenenecek(const QString& Hedef, int BeklemeMs, const QString& Neden);
    // Serial: the device of the port went away; the port is tried again.
    void SeriPortKoptu(const QString& Port, const QString& Neden);

private:
    friend class IReader;
    class TTcpReader;
    class TSeriReader;

    void ekle(IReader* R);
    void cikar(IReader* R);
    void metinGeldi(IReader* R, quint8 Id, const QString& Metin);
    void satirAtildi() { ++atilanSatir_; }
    void kuyrukBosaldi(IReader* R);
    void kuyruguIsle();
    void yeniBaglanti();
    void bostaKontrol();
    void yenidenDene(const QString& Neden);
    void istemciDene();
    void seriKoptu(const QString& Neden);
    void seriDene();

    TReaderCollection readers_;
    QTcpServer* sunucu_ = nullptr;
    TSeriPort* seri_ = nullptr;
    bool istemci_ = false;
    bool baglaniyor_ = false;
    bool durduruluyor_ = false;
    QString hata_;

    std::optional<QList<TAg>> izinli_;
    QTimer bostaTimer_;
    int reddedilen_ = 0;
    int kapatilanBosta_ = 0;

    QString hedefHost_;
    int hedefPort_ = 0;
    int bekleme_ = 0;
    QTimer yenidenTimer_;
    QTcpSocket* deneme_ = nullptr;
    QTimer denemeSuresi_;

    QString seriAd_;
    int seriBaud_ = 0;
    QTimer seriTimer_;

    // The readers with texts waiting, in their turn.
    std::deque<QPointer<IReader>> sira_;
    QTimer kuyrukTimer_;
    int atilan_ = 0;
    int atilanSatir_ = 0;
};

} // namespace kartovel
