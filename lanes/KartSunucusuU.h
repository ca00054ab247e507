#pragma once
// The card server of a workstation: the UDP port on which the card-reader
// agent's datagrams ("CIHAZID=..;KARTID=..") arrive.
//
// A thread of its own reads the socket as datagrams arrive and puts them
// into a bounded queue; the main thread takes them from there, a few at a
// time from its event loop, and hands each one on through Datagram. So a
// burst of cards is not lost in the kernel's small socket buffer while the
// main thread works on the cards before it.
//
// Each reader (the sender and the datagram's CIHAZID) waits in a line of
// its own, and the main thread takes one datagram of each line in turn: a
// reader that floods the port never makes another reader's cards wait
// behind its own, in order within each reader. When the queue is full the
// longest line gives up its newest datagram for a reader with fewer
// waiting; what goes is counted, and once the queue has room again, Atildi
// tells how many were dropped since the last time it was told.
#include <QByteArray>
#include <QHostAddress>
#include <QObject>

#include <atomic>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

class TKartSunucusu : public QObject {
    Q_OBJECT

public:
    // Datagrams that wait at most unless told otherwise.
    static constexpr int VarsayilanSinir = 4096;
    // Datagrams handed on in one turn of the main thread's event loop.
    static constexpr int BirTurda = 32;
    // Readers with a line of their own; the datagrams of readers beyond
    // them share one line.
    static constexpr int EnCokOkuyucu = 64;

    // The reader a datagram comes from: its sender and the value of its
    // CIHAZID field (none when it has no such field).
    static QByteArray OkuyucuAnahtari(const QByteArray& Veri, const QHostAddress& Gonderen);

    explicit TKartSunucusu(QObject* Ust = nullptr);
    ~TKartSunucusu() override;

    // Closes the port when open, then listens on Adres:Port; false, with
    // Hata() telling why, when the port cannot be opened.
    bool Ac(const QHostAddress& Adres, quint16 Port);
    // Closes the port; datagrams still waiting are dropped (and counted).
    void Kapat();
    bool Acik() const { return acik_; }
    // The port listened on (0 when closed).
    quint16 Port() const { return port_; }
    QString Hata() const { return hata_; }

    // How many datagrams may wait; at least 1.
    void SinirAyarla(int Sinir);
    int Sinir() const { return sinir_.load(); }

    // Counts since the object was made: datagrams put into the queue, handed
    // on, and dropped because the queue was full (or the port was closed
    // before their turn).
    qint64 Kuyruga() const { return kuyruga_.load(); }
    // Datagrams read from the port, whatever became of them.
    qint64 Alinan() const { return alinan_.load(); }
    qint64 Islenen() const { return islenen_.load(); }
    qint64 Atilan() const { return atilan_.load(); }
    // Datagrams waiting now.
    int Bekleyen() const;

signals:
    // One datagram, from the host Gonderen, on the main thread.
    void Datagram(const QByteArray& Veri, const QHostAddress& Gonderen);
    // Sayi datagrams were dropped since the last report (the queue was
    // full); Sinir is the queue's bound.
    void Atildi(qint64 Sayi, int Sinir);

private:
    struct TKayit {
        QByteArray Veri;
        QHostAddress Gonderen;
    };
    struct TOkuyucu {
        QByteArray Anahtar;
        std::deque<TKayit> Kuyruk;
    };
    // Reader thread, under kilit_: puts one datagram into its reader's line.
    void kuyrugaKoy(TKayit Kayit);
    // Main thread, under kilit_: the next datagram in turn; false when none
    // waits.
    bool siradakiniAl(TKayit& Kayit);
    // Reader thread: takes datagrams as they come until told to stop.
    void oku(int Soket);
    // Main thread: hands on what waits.
    void isle();
    void atilanlariBildir();

    std::thread is_;
    std::atomic<bool> dur_{false};
    int soket_ = -1;
    bool acik_ = false;
    quint16 port_ = 0;
    QString hata_;

    mutable std::mutex kilit_;
    std::vector<TOkuyucu> okuyucular_;  // the lines with something waiting
    std::size_t sira_ = 0;               // the line whose turn is next
    int bekleyen_ = 0;                   // waiting in all lines
    bool uyandirildi_ = false;      // an isle() call is on its way
    qint64 bildirilmeyen_ = 0;      // dropped, not told yet
    std::atomic<int> sinir_{VarsayilanSinir};
    std::atomic<qint64> kuyruga_{0};
    std::atomic<qint64> alinan_{0};
    std::atomic<qint64> islenen_{0};
    std::atomic<qint64> atilan_{0};
};
