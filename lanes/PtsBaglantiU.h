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
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <deque>
#include <functional>
#include <memory>

class QTcpSocket;
class TMvStorage;
class TD_Metcom;
class TPtsBaglanti;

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
    // Connections served at once; a further one makes room by closing the
    // oldest quiet one, or is refused when every one is busy.
    int EnCokBaglanti = 128;
    // A box request, or a camera frame once begun, must be whole within
    // this time; a box connection quiet for this long is closed.
    int ZamanAsimiMs = 15000;

    static TPtsAyarlari Oku(const TMvStorage& Ayar);
};

// One connection of a plate server. It lives on the link's worker thread
// and is driven by its socket's signals: no thread and no polling of its
// own. Bytes are gathered until a whole frame or request is there.
class TPtsBaglantiIsi : public QObject {
public:
    TPtsBaglantiIsi(TPtsBaglanti& Baglanti, const TPtsAyarlari& Ayarlar, bool Kamera);
    ~TPtsBaglantiIsi() override;

    // On the worker thread: takes the accepted descriptor; false when the
    // host is not allowed (the connection is closed).
    bool Baslat(qintptr Tanitici);
    // On the worker thread: queues bytes to the peer.
    void Gonder(const QByteArray& Veri);
    // On the worker thread: closes the connection (its end is reported).
    void Kapat();
    // Whether a frame or request has begun but not ended.
    bool YarimKaldi() const { return !FGelen.isEmpty(); }
    bool Kamera() const { return FKamera; }

    std::function<void(TPtsBaglantiIsi*)> Bitti;  // called once, on the worker thread

protected:
    // Takes the whole frames or requests at the front of Gelen off it;
    // false ends the connection.
    virtual bool Isle(QByteArray& Gelen) = 0;
    void Yaz(const QByteArray& Veri);
    void ZamanAsimiBaslat();

    TPtsBaglanti& FBaglanti;
    const TPtsAyarlari FAyarlar;

private:
    void okundu();
    void bitti();

    QTcpSocket* FSoket = nullptr;
    QTimer* FZamanAsimi = nullptr;
    QByteArray FGelen;
    const bool FKamera;
    bool FBitti = false;
};

// A listening socket that hands every accepted descriptor on.
class TPtsDinleyici : public QTcpServer {
public:
    std::function<void(qintptr)> YeniBaglanti;

protected:
    void incomingConnection(qintptr Tanitici) override { YeniBaglanti(Tanitici); }
};

// What a reading is answered: taken and carried out (200), refused for
// good (400: unknown camera, bad plate), or not now (503: starting up,
// the database is away, the queue is full; the box sends it again).
enum TPtsYanit : int { PtsKabul = 200, PtsRet = 400, PtsSonra = 503 };

class TPtsBaglanti : public QObject {
    Q_OBJECT

public:
    explicit TPtsBaglanti(QObject* Ust = nullptr);
    ~TPtsBaglanti() override;

    // (Re)starts plate recognition: stops both servers, then starts the one
    // PTSTIP names when PTSKULLAN is set. False when its port cannot be
    // opened; the caller tells "Plaka tanıma için gerekli port açılamadı.".
    // A port held by another socket may be free a moment later (an
    // outgoing connection's port, a program that has just ended): the link
    // tries to open it again every DinlemeTekrarMs until it opens or the
    // link is set up again or stopped.
    // Readings accepted before a stop or a crash and not yet carried out
    // (the journal in the TEMP folder) are queued again first.
    bool PtsAyarla(const TPtsAyarlari& Ayarlar);
    void Durdur();
    // The port the running server listens on (0 when none runs).
    quint16 Port() const;
    static constexpr int DinlemeTekrarMs = 2000;

    // The main window says whether the main database is connected; while
    // it is not, readings are answered "not now" and the queue waits.
    void VeritabaniBagli(bool Bagli);
    bool YoksayiliyorMu() const { return FYoksay; }
    // Whether the window cannot carry out a reading now (another entry or
    // exit is in progress): the queue waits for it.
    std::function<bool()> Mesgul;

    // Sends a command frame to the first connected camera box; nothing
    // happens when none is connected.
    void KameraKomutuGonder(quint8 KameraId, quint8 Komut);

    TTerminalPktBuffer& PaketTamponu() { return FPaketTamponu; }
    TD_Metcom& Metcom() { return *FMetcom; }
    // Open connections of the plate servers (any thread).
    int BaglantiSayisi() const { return FBaglantiSayisi; }

    // A reading from a plate server (any thread): the plate is cleaned
    // (PlakaTemizle), the reading checked and, when it will be carried
    // out, its picture decoded and saved, the reading written to the
    // journal, queued and its message posted. Returns the answer for the
    // box (TPtsYanit).
    int PaketKabul(TClientPacket Paket, const QByteArray& Jpeg);
    // The debug panel's and tests' hand-over of a reading that already
    // carries its picture: Test readings skip the ignore window, the
    // database test and the journal. True when it was queued.
    bool PaketAktar(const TClientPacket& Paket, bool Test = false);
    // Queues again whatever waits (called when the window is free again).
    void Devam();
    // Called by the handler of the reading being carried out when it could
    // not be carried out for a reason other than a lost database: the lane
    // goes on with the next reading, and this one is kept, with Neden (the
    // operator's text), Kod (TPtsKenarNedeni) and the fault's own text, among
    // the readings set aside (TPtsKenar, in KenarKlasoru) instead of being
    // removed. False (nothing done) when no reading is being handed over.
    bool KenaraAyir(const QString& Neden, int Kod = 1, const QString& Ayrinti = QString());

    // A plate as a device sent it, cleaned like a typed one: control
    // characters (NUL included) removed, blanks trimmed; empty: no plate
    // read. False when the plate cannot be taken at all (it holds "|",
    // the separator of the box's commands).
    static bool PlakaTemizle(QString& Plaka);

    // Decodes a received picture into the reading and saves it in the
    // TEMP folder under a name made from the reading's time.
    static void ResimAl(TClientPacket& Paket, const QByteArray& Jpeg, const QString& TempKlasoru);
    // The journal folder of accepted readings in TempKlasoru.
    static QString GunlukKlasoru(const QString& TempKlasoru);
    // Where the journal files of readings set aside go, each with a text
    // file of the same name that says why.
    static QString KenarKlasoru(const QString& TempKlasoru);

signals:
    void PtsGiris(int Serit, const TClientPacket& Paket);
    void PtsCikis(const TClientPacket& Paket);
    // "Pts Bağlandı", "Pts Bağlı Değil", "Pts Hazır"
    void DurumMetni(const QString& Metin);

protected:
    void customEvent(QEvent* Olay) override;

private:
    friend class TD_Metcom;
    friend class TPtsBaglantiIsi;
    // Places the reading in the queue (and the journal unless Test).
    int kuyrugaKoy(TClientPacket Paket, bool Test);
    void bosalt();
    // Opens the listening port of the server PTSTIP names; true when it
    // listens.
    bool dinle();
    // Has the next waiting reading carried out at the event loop's next
    // round.
    void siradaki();
    void gunlukYukle();
    // On the worker thread: a new connection, at most the cap at once.
    void baglantiAl(qintptr Tanitici, bool Kamera);
    void baglantiBitti(TPtsBaglantiIsi* Isi);
    void kameraBaslat();
    TPtsAyarlari ayarlar() const;
    // Runs Is on the worker thread and waits for it.
    void iscide(const std::function<void()>& Is);
    // The readings told "not now" of late, to know one when the box gets it
    // through: before it is queued, such a reading gets the tick of its
    // first offer (the car has been at the lane since, and the time between
    // two readings is then the cars', not the box's pace); after, the
    // answer is remembered.
    void sunumaBak(int Serit, TClientPacket& Paket, const QByteArray& Ozet);
    void sunumuYaz(int Serit, const TClientPacket& Paket, const QByteArray& Ozet, quint32 Simdi, bool Alindi);

    TTerminalPktBuffer FPaketTamponu{100};
    std::unique_ptr<TD_Metcom> FMetcom;
    TPtsDinleyici TCPServerPlaka;
    QTimer TimerPLAKA;
    QTimer TimerPtsYoksay;
    QTimer FTekrarTimer;  // looks at the queue again while the window is busy
    QTimer FSiradakiTimer;  // the next waiting reading's turn
    QTimer FDinlemeTimer;   // tries a port that could not be opened again

    mutable QMutex FAyarKilit;
    TPtsAyarlari FAyarlar;
    std::atomic<bool> FYoksay{false};
    std::atomic<bool> FVeritabaniBagli{false};
    std::atomic<bool> FDoluBildirildi{false};
    std::atomic<int> FBaglantiSayisi{0};
    std::atomic<quint32> FGunlukSira{0};
    bool FBosaltiliyor = false;
    bool FIsleniyor = false;  // a reading is being handed to the window
    QString FKenaraNeden;     // why the reading being handed over was set aside
    int FKenaraKod = 1;       // and its TPtsKenarNedeni
    QString FKenaraAyrinti;   // and the fault's own text
    bool FGunlukYuklendi = false;

    QMutex FSunumKilit;
    // Lane, plate and picture of each reading told "not now" -> the tick
    // of its first offer; and the order they came in. Kept in a file of
    // the TEMP folder as well (a line per reading: the key in hex and the
    // time of its first offer), so that a restart forgets none.
    QHash<QByteArray, quint32> FSunumlar;
    std::deque<QByteArray> FSunumSirasi;
    QString FSunumDosyasi;
    int FSunumDosyaSatiri = 0;
    void sunumlariYukle();
    void sunumDosyasiniYaz();
    void sunumlariKirp();

    // The worker thread of every connection and the context object that
    // lives on it; the lists below are touched on that thread only.
    QThread FIsci;
    QObject* FIsciNesnesi = nullptr;
    QList<TPtsBaglantiIsi*> FBaglantilar;  // in connection order
};
