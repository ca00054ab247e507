#pragma once
// The login relay between workstations. The server workstation listens for
// client workstations; each client sends one request line with the user name
// and password typed at its login, and the server checks the user and answers
// with the database folder, the character set, the collation, the staff
// member's identity and the database user of the session. A staff member
// who may use the program gets the client workstations' database user of
// this site and its password (SERVER_DBUSER, SERVER_PASSWORD), once the
// server has made sure that password still opens the database (the user
// can change its own; it is then set again); the
// administrator gets SERVER_DBUSER "SYSDBA" and logs in with the password it
// typed. The administrator's password itself never goes out. A reply
// without SERVER_DBUSER comes from an older server: its SERVER_PASSWORD is
// the password of "SYSDBA".
//
// Lines are KEY=value items joined by "^M" and ended by CR LF, in code page
// 1254. They travel inside TLS: the server workstation makes its own
// self-signed certificate once and keeps it with its key in the settings
// folder; a client remembers the certificate it first met for each server
// host and port and refuses a server that shows another one.
//
// The server limits what a connection may cost it: a line may not grow past
// SatirSiniri bytes, a connection that has not sent its whole request
// within IstekSuresi ms is closed, one that got its reply lives at most
// BaglantiSuresi ms, at most BaglantiSiniri connections are served at once
// and of them at most AdresBaglantiSiniri from one address. A newcomer is
// always taken: when its address holds its share, it takes the place of
// that address's own connection that got its reply, else of its oldest
// one; when all places are taken, it takes the place of a connection that
// got its reply, else of the oldest connection of the address holding the
// most places. So idle or slow connections, from one address or from many,
// cost a login from another address nothing but a few milliseconds. An
// address that gave too many wrong passwords in a short time is refused
// for a while, and so is every address once too many wrong passwords came
// from all addresses together.
//
// Everything runs on the main thread through the event loop.
#include <QByteArray>
#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTimer>
#include <exception>
#include <functional>

class TD_Genel;
class TMvKPassword;

// One connection accepted by the relay server.
class TTcpSrvClient : public QObject {
public:
    explicit TTcpSrvClient(QObject* parent) : QObject(parent) {}
    ~TTcpSrvClient() override {
        // Closing now must not call back into a relay that is going away.
        Socket.disconnect();
        Sure.disconnect();
        Socket.abort();
    }

    QSslSocket Socket;
    QTimer Sure;                // ends the connection when its time is up
    QByteArray Tampon;          // bytes received after the last line end
    QString RcvdLine;           // the last line, without its line end
    QDateTime ConnectTime;
    QElapsedTimer Yas;          // since it connected
    QHostAddress Adres;         // the peer, kept for after the close
    QString AdresMetni;         // the peer as text (IPv4 mapped into IPv6 as IPv4)
    int LineLimit = 0;
    bool Cevaplandi = false;    // its request got a reply
    bool Kapandi = false;
};

// The listening socket: hands every accepted descriptor to the relay.
class TRelaySunucuSoketi : public QTcpServer {
public:
    std::function<void(qintptr)> YeniBaglanti;

protected:
    void incomingConnection(qintptr Tanitici) override;
};

class TGirisRelay : public QObject {
    Q_OBJECT

public:
    // `MvKPassword` is the login component: on the server it gives the
    // database password, collation, character set and database folder; on
    // a client it receives the reply.
    explicit TGirisRelay(TMvKPassword& MvKPassword, QObject* parent = nullptr);
    ~TGirisRelay() override;
    TGirisRelay(const TGirisRelay&) = delete;
    TGirisRelay& operator=(const TGirisRelay&) = delete;

    static constexpr int VarsayilanPort = 3055;
    // Bytes a request line may hold (line end excluded). The request of a
    // 16-character user name and password with program file names of up to
    // 255 bytes each needs 587.
    static constexpr int SatirSiniri = 1024;
    // Largest reply line a client accepts.
    static constexpr int CevapSiniri = 16384;

    // The version text sent as SERVER_SURUM.
    QString Surum;

    // Server: the database user that accepted staff members get (see
    // data/IstemciVtKullanicisi.h). Without one a staff member's request is
    // refused with HataIstemciKullanicisiYok.
    void setIstemciVtKullanicisi(const QString& Adi, const QString& Sifre) {
        istemciVtKullanicisi_ = Adi;
        istemciVtSifresi_ = Sifre;
        istemciVtAyariBozuk_ = false;
    }
    // Server: the file that keeps the clients' user is damaged; staff
    // members are refused with HataIstemciAyariBozuk (until a user is set).
    void setIstemciVtAyariBozuk() {
        setIstemciVtKullanicisi(QString(), QString());
        istemciVtAyariBozuk_ = true;
    }
    QString IstemciVtKullanicisi() const { return istemciVtKullanicisi_; }

    // The data module whose general query the staff check uses; the
    // program's D_Genel when none is set.
    void setVeriModulu(TD_Genel* VeriModulu) { veriModulu_ = VeriModulu; }
    // Folder of the server's certificate and key and of the client's list of
    // known servers; the settings folder "Data/Ini/" when none is set.
    void setAyarKlasoru(const QString& Klasor) { ayarKlasoru_ = Klasor; }
    QString AyarKlasoru() const;
    QString SertifikaDosyasi() const;
    QString AnahtarDosyasi() const;
    QString BilinenSunucularDosyasi() const;

    // Limits (milliseconds)
    void setBaglantiSuresi(int Ms) { baglantiSuresi_ = Ms; }      // server: life of one connection
    void setIstekSuresi(int Ms) { istekSuresi_ = Ms; }            // server: wait for the whole request
    void setCevapSuresi(int Ms) { cevapSuresi_ = Ms; }            // client: wait for the reply
    // After `Adet` wrong passwords from one address within `PencereMs`,
    // that address is refused for `CezaMs`.
    void setDenemeSiniri(int Adet, int PencereMs, int CezaMs);
    // After `Adet` wrong passwords from all addresses together within
    // `PencereMs`, every request is refused for `CezaMs`.
    void setGenelDenemeSiniri(int Adet, int PencereMs, int CezaMs);
    // Connections served at once, and of them from one address; a further
    // one takes the place of another (see above).
    void setBaglantiSiniri(int Adet) { baglantiSiniri_ = qMax(1, Adet); }
    void setAdresBaglantiSiniri(int Adet) { adresBaglantiSiniri_ = qMax(1, Adet); }
    int AcikBaglantiSayisi() const { return acikBaglanti_; }
    // Connections closed to make room for a newer one so far.
    int YerAcilanBaglanti() const { return yerAcilan_; }

    // ---- Server side ----
    // Listens on all IPv4 interfaces at `Port` (0: a free port, see Port()).
    // Makes the certificate first when there is none. Throws
    // std::runtime_error (sys::IoError for the certificate files) when it
    // cannot listen.
    void Baslat(quint16 Port);
    // Closes the listening socket; open connections finish on their own.
    void Durdur();
    bool Dinliyor() const { return WSocketServer1.isListening(); }
    quint16 Port() const { return WSocketServer1.serverPort(); }

    void WSocketServer1ClientConnect(TTcpSrvClient& Client);
    void ClientDataAvailable(TTcpSrvClient& Client);
    void ClientLineLimitExceeded(TTcpSrvClient& Client);
    void ClientBgException(TTcpSrvClient& Client, const std::exception& E);
    void WSocketServer1BgException(const QString& Hata);
    // Answers the request held in Client.RcvdLine.
    void ProcessData(TTcpSrvClient& Client);
    // The staff check: the PERSONEL row of the user and the MD5 digest of
    // the password. Hata is empty when the user was accepted. Database
    // errors propagate. The rights of the accepted row are kept for
    // ProcessData.
    void PersonelKontrol(const QString& KullaniciAdi, const QString& Sifre, QString& Adi, QString& Soyadi,
                         QString& PersonelKodu, QString& Dahili, QString& Email, QString& Hata);

    // ---- Client side ----
    // False from GetUserInformationFromServer until the wait ends (reply,
    // error, refused certificate, closed connection or no reply in time);
    // BeklemeBitti is emitted then.
    bool CevapGeldi = true;
    // Connects to the relay of the server workstation and sends the request;
    // the reply fills the login component. The caller processes events until
    // CevapGeldi is set.
    void GetUserInformationFromServer(const QString& SunucuAdresi, const QString& SunucuPortu,
                                      const QString& KullaniciAdi, const QString& Sifre);
    void CliSocketSessionConnected();
    void SendData();
    void CliSocketDataAvailable();
    void CliSocketError();
    void CliSocketSessionClosed();

    // The host that a server address stands for: "127.0.0.1" when empty,
    // the part before the first "/" when it holds one.
    static QString SunucuHostu(const QString& SunucuAdresi);
    // MD5 digest (RFC 1321) of the code page 1254 bytes of the text, as 32
    // upper-case hexadecimal digits.
    static QString Md5Metni(const QString& Metin);

    static const QString HataKullaniciSifre;   // " Kullanıcı adı veya parolası yanlış."
    static const QString HataYetkiYok;         // "Programı kullanma yetkiniz yok..."
    static const QString HataIstemciKullanicisiYok;   // the server has no database user for clients
    static const QString HataIstemciAyariBozuk;       // the server's file of that user is damaged
    static const QString HataCokDeneme;        // too many wrong passwords from this address
    static const QString HataGenelCokDeneme;   // too many wrong passwords from all addresses

signals:
    // The client's wait has ended (CevapGeldi is true).
    void BeklemeBitti();

private:
    // Server
    TRelaySunucuSoketi WSocketServer1;
    QSslConfiguration sunucuTls_;
    void sertifikaHazirla();
    void yeniBaglanti(qintptr Tanitici);
    void istemciyiKapat(TTcpSrvClient& Client);
    // Closes a connection to make room for a newcomer from Adres.
    void yerAc(const QString& Adres);
    bool engelli(const QHostAddress& Adres);
    void denemeSonucu(const QHostAddress& Adres, bool Basarili);

    struct Denemeler {
        QList<qint64> hatalar;   // times of the recent wrong passwords
        qint64 engelBitisi = 0;
    };
    QHash<QString, Denemeler> denemeler_;
    Denemeler genelDenemeler_;
    QElapsedTimer saat_;
    int denemeAdedi_ = 5;
    int denemePenceresi_ = 60000;
    int denemeCezasi_ = 300000;
    int genelDenemeAdedi_ = 20;
    int genelDenemePenceresi_ = 60000;
    int genelDenemeCezasi_ = 120000;
    int baglantiSuresi_ = 10000;
    int istekSuresi_ = 3000;
    int baglantiSiniri_ = 16;
    int adresBaglantiSiniri_ = 4;
    int acikBaglanti_ = 0;
    int yerAcilan_ = 0;
    bool dolulukBildirildi_ = false;
    QList<TTcpSrvClient*> istemciler_;   // open connections, oldest first
    bool genelEngelli();
    static bool hataEkle(Denemeler& D, qint64 Simdi, int Adet, int Pencere, int Ceza);

    // Client
    QSslSocket CliSocket;
    QTimer cevapZamanlayici_;
    QByteArray cliTampon_;
    QString cliHost_;
    quint16 cliPort_ = 0;
    QString cliKullanici_;
    QString cliSifre_;
    bool bekleniyor_ = false;
    bool sunucuOnaylandi_ = false;
    int cevapSuresi_ = 15000;
    void beklemeyiBitir();
    bool sertifikaKabul();

    QString cliGonderilenSifre_;   // the administrator logs in with it
    QStringList sonYetkiler_;      // YETKILER of the row the staff check accepted
    QString istemciVtKullanicisi_;
    QString istemciVtSifresi_;
    bool istemciVtAyariBozuk_ = false;
    bool sifreVerilemedi_ = false;
    // Before the clients' user goes to a staff member: its password still
    // opens the database, or is set again (see IstemciVtSifresiniDenetle).
    void istemciVtSifresiniDenetle();

    TMvKPassword& mv_;
    TD_Genel* veriModulu_ = nullptr;
    QString ayarKlasoru_;
};
