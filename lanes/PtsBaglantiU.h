#pragma once
// The plate-recognition link: the camera box's TCP server (TCPServerPlaka)
// or the plate-recognition box's HTTP server (TD_Metcom), whichever the
// station uses, their connection threads, and the hand-over of each reading
// to the main thread through the ring buffer PaketTamponu.
//
// Each reading ends as one WM_PTSGIRIS or WM_PTSCIKIS posted to the link;
// the link takes the reading that message announces off the buffer on the
// main thread and emits PtsGiris or PtsCikis with it.
//
// The servers open barriers, so they belong on a closed network: they
// listen on the address the settings name (all addresses by default) and,
// when a list of allowed hosts is set, serve only those hosts.
#include "lanes/UPacket.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <functional>
#include <memory>

class QTcpSocket;
class TMvStorage;
class TD_Metcom;

// The largest picture a reading may carry; a larger one ends its connection.
inline constexpr qint64 PtsResimSiniri = 10 * 1024 * 1024;
// The width of the movement's plate column; a longer plate is refused.
inline constexpr int PtsPlakaUzunlugu = 15;

// The station settings the link works with, copied when the link starts so
// that connection threads never read the settings store.
struct TPtsAyarlari {
    bool PTSKULLAN = false;
    int PTSTIP = 0;           // 0 camera box over TCP, 1 HTTP/UDP box
    quint16 PTSPORT = 0;
    int PTSGIRISKAMERAID = 0;
    int PTSGIRISKAMERA2ID = 0;
    int PTSCIKISKAMERAID = 0;
    QString PTSCIKISKAMERAIDMetni;  // the exit camera id as stored, for the LED panel
    int PTSGIRISMOD = 0;
    int PTSGIRIS2MOD = 0;
    int PTSCIKISMOD = 0;
    // PTSDINLEMEADRESI: the address the servers listen on; empty = all.
    QHostAddress DinlemeAdresi = QHostAddress::Any;
    // PTSIZINLIADRESLER: hosts whose readings are served (separated by ","
    // or ";"); empty = every host.
    QList<QHostAddress> IzinliAdresler;
    // Where the barrier and LED panel datagrams go.
    QHostAddress KutuAdresi = QHostAddress::LocalHost;
    quint16 KutuPortu = 8888;
    QString TempKlasoru;      // the program's "TEMP/" folder
    int PlakaZamanlayiciMs = 1000;  // TimerPLAKA
    int YoksaySuresiMs = 5000;      // TimerPtsYoksay; 0 = no ignore window

    static TPtsAyarlari Oku(const TMvStorage& Ayar);
};

// One connection of a plate server, served on a thread of its own with
// blocking reads. Frames to send are queued and written by the thread.
class TPtsBaglantiIsi : public QThread {
public:
    TPtsBaglantiIsi(qintptr Tanitici, const TPtsAyarlari& Ayarlar);
    void Durdur() { FDur = true; }
    void Gonder(const QByteArray& Veri);

    std::function<void()> Baglandi;  // called on this thread once the host is accepted

protected:
    void run() final;
    virtual void Hizmet(QTcpSocket& Soket) = 0;
    // Reads exactly n bytes; false when the connection ended or the link stops.
    bool Oku(QTcpSocket& Soket, qint64 n, QByteArray& Veri);
    // Reads up to and including the first occurrence of Son, at most Sinir bytes.
    bool SonunaKadarOku(QTcpSocket& Soket, const QByteArray& Son, qint64 Sinir, QByteArray& Veri);
    void Yaz(QTcpSocket& Soket, const QByteArray& Veri);

    const TPtsAyarlari FAyarlar;

private:
    bool bekle(QTcpSocket& Soket);
    void gidenleriYaz(QTcpSocket& Soket);

    const qintptr FTanitici;
    std::atomic<bool> FDur{false};
    QMutex FGidenKilit;
    QByteArray FGiden;
};

// A listening socket that hands every accepted descriptor on.
class TPtsDinleyici : public QTcpServer {
public:
    std::function<void(qintptr)> YeniBaglanti;

protected:
    void incomingConnection(qintptr Tanitici) override { YeniBaglanti(Tanitici); }
};

class TPtsBaglanti : public QObject {
    Q_OBJECT

public:
    explicit TPtsBaglanti(QObject* Ust = nullptr);
    ~TPtsBaglanti() override;

    // (Re)starts plate recognition: stops both servers, then starts the one
    // PTSTIP names when PTSKULLAN is set. False when its port cannot be
    // opened; the caller tells "Plaka tanıma için gerekli port açılamadı.".
    bool PtsAyarla(const TPtsAyarlari& Ayarlar);
    void Durdur();
    // The port the running server listens on (0 when none runs).
    quint16 Port() const;

    // The main window says whether the main database is connected;
    // readings are dropped while it is not.
    void VeritabaniBagli(bool Bagli) { FVeritabaniBagli = Bagli; }
    bool YoksayiliyorMu() const { return FYoksay; }

    // Sends a command frame to the first connected camera box; nothing
    // happens when none is connected.
    void KameraKomutuGonder(quint8 KameraId, quint8 Komut);

    TTerminalPktBuffer& PaketTamponu() { return FPaketTamponu; }
    TD_Metcom& Metcom() { return *FMetcom; }

    // Hands one reading over (any thread): drops it while the ignore window
    // runs, while the database is not connected, when its camera is not one
    // of the configured ones, when its plate is longer than the plate
    // column or when the buffer is full; otherwise pushes it and posts its
    // message. Test readings (Test) skip the ignore window and the database
    // test. Returns whether the reading was pushed.
    bool PaketAktar(const TClientPacket& Paket, bool Test = false);

    // Decodes a received picture into the reading and saves it in the
    // TEMP folder under a name made from the reading's time.
    static void ResimAl(TClientPacket& Paket, const QByteArray& Jpeg, const QString& TempKlasoru);

signals:
    void PtsGiris(int Serit, const TClientPacket& Paket);
    void PtsCikis(const TClientPacket& Paket);
    // "Pts Bağlandı", "Pts Bağlı Değil", "Pts Hazır"
    void DurumMetni(const QString& Metin);

protected:
    void customEvent(QEvent* Olay) override;

private:
    friend class TD_Metcom;
    void yeniTcpBaglantisi(qintptr Tanitici);
    void isiBitti(TPtsBaglantiIsi* Isi);
    void isiBasladi(TPtsBaglantiIsi* Isi);
    void kameraBaslat();
    TPtsAyarlari ayarlar() const;

    TTerminalPktBuffer FPaketTamponu{100};
    std::unique_ptr<TD_Metcom> FMetcom;
    TPtsDinleyici TCPServerPlaka;
    QTimer TimerPLAKA;
    QTimer TimerPtsYoksay;

    mutable QMutex FAyarKilit;
    TPtsAyarlari FAyarlar;
    std::atomic<bool> FYoksay{false};
    std::atomic<bool> FVeritabaniBagli{false};
    std::atomic<bool> FDoluBildirildi{false};

    QMutex FIsiKilit;
    QList<TPtsBaglantiIsi*> FTcpIsleri;  // in connection order
    QList<TPtsBaglantiIsi*> FIsler;      // every running connection
};
