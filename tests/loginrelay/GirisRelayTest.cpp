// The login relay over real loopback sockets: a server relay over a fresh
// program folder with a current database, and client relays in the same
// process, each with its own settings folder.
#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "data/MvKPassWordU.h"
#include "data/OturumU.h"
#include "loginrelay/GirisRelayU.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/ini/IniFile.h"
#include "platform/text/Cp1254.h"
#include "tests/support/TempProgram.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <functional>
#include <memory>

#include "tests/support/Bekle.h"

using namespace testsupport;

namespace {

// Processes events for a while (lets a server react to something that
// should get no answer).
void olaylariIsle(int ms) {
    // Unlike a wait on a condition, this always spends the whole `ms`. It pumps the event loop in
    // slices of at most 20 ms with a 2 ms sleep between them, so sockets are served and a lock's
    // pause can run out. For example, 1700 ms outlasts a 1500 ms pause.
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
}

// The server's database password. Only the exact user name SYSDBA with exactly this text logs in
// as administrator, and the wire checks below require that this text never appears in any reply.
const QString kVtSifresi = QStringLiteral("Gizli*Vt1");
// The database user that the server hands to accepted staff members.
const QString kIstemciKullanici = QStringLiteral("VANDREL_0A1B2C3D");
// The password of the clients' database user, handed out in SERVER_PASSWORD to accepted staff who
// may use the program while the server has that user set.
const QString kIstemciSifre = QStringLiteral("IstemciSifresi12345678ab");

// Staff passwords and their MD5 digests over code page 1254, computed with
// `printf '%s' "$p" | iconv -t CP1254 | md5sum`.
const QString kKemalSifre = QStringLiteral("şifre");
// Stored as upper-case hex in the USERPWD column of two staff rows. The relay compares it with the
// digest of the typed password, which is why typing the digest itself is refused.
const char kKemalMd5[] = "D4DD79D98929717F0907E7057938D6B8";
// Sixteen characters of user name, used for staff code 8 together with the sixteen-letter password
// on the next line, to make the longest request line tested.
const QString kUzunKullanici = QStringLiteral("UZUNKULLANICIADI");         // 16 characters
const QString kUzunSifre = QStringLiteral("ĞüŞİöçığüşöçĞÜŞİ");             // 16 characters
const char kUzunMd5[] = "F5385CE702C968A5A30182D015E43795";

// A TLS client that speaks raw bytes: for requests no relay client sends.
struct HamTlsIstemci {
    // The socket is a member that the constructor's lambdas reach through `this`. The object
    // therefore has to stay where it was built for as long as the socket can emit signals.
    QSslSocket s;
    // Every byte received so far is appended here and never cleared. The server's greeting line
    // comes first, so `sor` takes the reply from the second line.
    QByteArray alinan;
    // Set when the server drops the connection, so that each wait can end early instead of running
    // to its limit.
    bool kapandi = false;

    // `kaynak`: the local address the connection comes from (any 127.x.y.z
    // is this computer), so that one process can be many addresses.
    explicit HamTlsIstemci(quint16 port, const QString& kaynak = QString()) {
        QObject::connect(&s, &QIODevice::readyRead, [this] { alinan += s.readAll(); });
        QObject::connect(&s, &QAbstractSocket::disconnected, [this] { kapandi = true; });
        // Peer verification is off so this raw client reaches the relay's self-made certificate.
        // Relay clients do not rely on that: they remember the certificate per host and port.
        QSslConfiguration c = QSslConfiguration::defaultConfiguration();
        c.setPeerVerifyMode(QSslSocket::VerifyNone);
        s.setSslConfiguration(c);
        // Binding before connecting fixes the source address. An empty `kaynak` leaves the choice
        // to the system.
        if (!kaynak.isEmpty()) {
            EXPECT_TRUE(s.bind(QHostAddress(kaynak), 0)) << kaynak.toStdString();
        }
        // Starts TCP and the TLS handshake together and returns at once; `sifreli` is what waits
        // for the handshake.
        s.connectToHostEncrypted(QStringLiteral("127.0.0.1"), port);
    }
    // Sends one request line and gives the reply line (empty when none came).
    QString sor(const QString& kullanici, const QString& sifre) {
        // When the handshake failed or the server closed the connection, nothing is sent and the
        // empty string tells the caller.
        if (!sifreli())
            return QString();
        // Items are joined by the two characters '^' and 'M', not by a control byte. The line ends
        // in CR LF and is sent as code page 1254 bytes, the way a relay client sends it.
        s.write(text::toCp1254(QStringLiteral("USERNAME=%1^MPASSWORD=%2^MEXENAME=a^MEXEDIRNAME=a\r\n")
                                   .arg(kullanici, sifre)));
        // Two CR LF pairs mean the greeting and the reply have both arrived. A close ends the wait
        // too, so a refused request gives an empty result instead of a timeout.
        if (!bekle([this] { return alinan.count("\r\n") >= 2 || kapandi; }))
            return QString();
        // For example, "   \r\nSERVER_...\r\n" splits on LF into ["   \r", "SERVER_...\r", ""].
        // Element 1 is the reply, and trimming drops its CR.
        const QList<QByteArray> satirlar = alinan.split('\n');
        return satirlar.size() >= 2 ? text::fromCp1254(satirlar[1]).trimmed() : QString();
    }
    // The wait ends on either encryption or a close. The second check then makes a closed
    // connection give false.
    bool sifreli() { return bekle([this] { return s.isEncrypted() || kapandi; }) && s.isEncrypted(); }
};

// Forwards TCP bytes between a client and the relay server and records
// what crosses the wire in both directions.
class KayitliAraci : public QObject {
public:
    // Listens on a free loopback port. For each incoming connection it opens one outgoing socket
    // to the target, parented to the incoming one so that both are destroyed together.
    explicit KayitliAraci(quint16 hedefPort) : hedef_(hedefPort) {
        sunucu_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&sunucu_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* gelen = sunucu_.nextPendingConnection()) {
                auto* giden = new QTcpSocket(gelen);
                // Client bytes that arrive before the outgoing connection is up are kept here and
                // written on `connected`. The shared pointer keeps the buffer alive for both
                // lambdas.
                auto bekleyen = std::make_shared<QByteArray>();
                QObject::connect(gelen, &QIODevice::readyRead, gelen, [this, gelen, giden, bekleyen] {
                    const QByteArray b = gelen->readAll();
                    // Both directions append to the one record. `kayit` is therefore an
                    // interleaved stream that tests can search but cannot split by direction.
                    kayit += b;
                    if (giden->state() == QAbstractSocket::ConnectedState)
                        giden->write(b);
                    else
                        *bekleyen += b;
                });
                QObject::connect(giden, &QAbstractSocket::connected, gelen, [giden, bekleyen] {
                    giden->write(*bekleyen);
                    bekleyen->clear();
                });
                QObject::connect(giden, &QIODevice::readyRead, gelen, [this, gelen, giden] {
                    const QByteArray b = giden->readAll();
                    kayit += b;
                    gelen->write(b);
                });
                // A close on either side closes the other. Deleting the incoming socket later also
                // takes its outgoing child with it.
                QObject::connect(giden, &QAbstractSocket::disconnected, gelen, [gelen] { gelen->disconnectFromHost(); });
                QObject::connect(gelen, &QAbstractSocket::disconnected, gelen, [gelen, giden] {
                    giden->disconnectFromHost();
                    gelen->deleteLater();
                });
                // Connecting comes last, after every handler is in place, so no early signal is
                // missed.
                giden->connectToHost(QHostAddress::LocalHost, hedef_);
            }
        });
    }
    quint16 port() const { return sunucu_.serverPort(); }
    QByteArray kayit;

private:
    QTcpServer sunucu_;
    quint16 hedef_;
};

class GirisRelay : public ::testing::Test {
protected:
    // One current database for the whole suite; each test works on a copy.
    static void SetUpTestSuite() {
        sablon = new TempDir;
        makeCurrentDatabase(sablon->file("VANDREL.FDB"));
    }
    static void TearDownTestSuite() {
        delete sablon;
        sablon = nullptr;
    }

    // Order matters: copy and connect the database, insert the staff rows, then start the server
    // with the data module and the clients' user, and only then make the client.
    void SetUp() override {
        dbYolu = home.file("Data/VANDREL.FDB");
        ASSERT_TRUE(QFile::copy(sablon->file("VANDREL.FDB"), dbYolu));
        dm = std::make_unique<TD_Genel>();
        dm->Vandrel_DB.setParams(embeddedParams(dbYolu));
        dm->Vandrel_DB.connect();
        // Staff code 7 has a phone number and an e-mail address, which the staff-check test reads
        // back, and a digest that matches `kKemalSifre`.
        personelEkle(7, "Kemal", "Öztürk", "1234", "kemal@ornek.com.tr", "KEMAL", kKemalMd5);
        // Staff code 8 uses the sixteen-character name and password and has an empty phone and
        // e-mail.
        personelEkle(8, "Şule", "Çağlar", "", "", kUzunKullanici, kUzunMd5);
        // Veli may not use the program (password "şifre" too).
        personelEkle(9, "Veli", "Kaya", "55", "veli@ornek.com.tr", "VELI", kKemalMd5, "KASAGORME\r\nARACGIRIS");

        // The folder and database password that the server relays. `DataDizini()` is the folder
        // that the tests compare replies against.
        sunucuMv.DatabaseSifresi = kVtSifresi;
        sunucuMv.VeritabaniYolu = DataDizini();
        sunucu = std::make_unique<TGirisRelay>(sunucuMv);
        sunucu->setVeriModulu(dm.get());
        sunucu->setIstemciVtKullanicisi(kIstemciKullanici, kIstemciSifre);
        // Port 0 lets the system pick a free port, which `Port()` then reads back. If `Dinliyor`
        // is false, listening failed and the test stops.
        sunucu->Baslat(0);
        ASSERT_TRUE(sunucu->Dinliyor());
        port = sunucu->Port();
        // The client is made after the server so that every test can call `sor` at once. Its
        // settings folder is `istemciAyar`.
        istemci = yeniIstemci(istemciMv);
    }

    // Reset in the reverse order of creation. The server was given `dm.get()`, so the data module
    // has to outlive it.
    void TearDown() override {
        istemci.reset();
        sunucu.reset();
        dm.reset();
    }

    // Each relay made here writes its results into the given `TMvKPassword`. All of them use the
    // same settings folder, `istemciAyar`.
    std::unique_ptr<TGirisRelay> yeniIstemci(TMvKPassword& mv) {
        auto r = std::make_unique<TGirisRelay>(mv);
        r->setAyarKlasoru(istemciAyar.path());
        return r;
    }

    // Inserts one PERSONEL row in its own transaction and commits it, with every value bound by
    // name rather than spliced into the SQL. The default rights include VANDREL. The row for code
    // 9 leaves it out and is the case expected to get `HataYetkiYok`.
    void personelEkle(int kod, const QString& adi, const QString& soyadi, const QString& tel, const QString& eposta,
                      const QString& kullanici, const QString& md5,
                      const QString& yetkiler = QStringLiteral("ARACGIRIS\r\nVANDREL\r\nKASAGORME")) {
        db::Transaction tr(dm->Vandrel_DB);
        db::Statement st(dm->Vandrel_DB, &tr);
        st.prepare("INSERT INTO PERSONEL (BLPERKODU, ADI, SOYADI, TELEFONU, E_MAIL, USERNAME, USERPWD, YETKILER) "
                   "VALUES (:K, :A, :S, :T, :E, :U, :P, :Y)");
        st.setParam("K", kod);
        st.setParam("A", adi);
        st.setParam("S", soyadi);
        st.setParam("T", tel);
        st.setParam("E", eposta);
        st.setParam("U", kullanici);
        st.setParam("P", md5);
        st.setParam("Y", yetkiler);
        st.execute();
        tr.commit();
    }

    // One login through the relay; false when the wait did not end.
    bool sor(TGirisRelay& r, const QString& kullanici, const QString& sifre,
             const QString& adres = QStringLiteral("127.0.0.1"), quint16 p = 0) {
        // The port is passed as text, and `p` of 0 means the fixture's server. The call returns
        // before any answer arrives, so `CevapGeldi` is polled. A true result only means the wait
        // ended, not that the login succeeded.
        r.GetUserInformationFromServer(adres, QString::number(p ? p : port), kullanici, sifre);
        return bekle([&r] { return r.CevapGeldi; });
    }
    bool sor(const QString& kullanici, const QString& sifre) { return sor(*istemci, kullanici, sifre); }

    // A good staff login answered with the folder and the user's data.
    void iyiIstemciCevapAlir() {
        // A fresh client and a fresh `TMvKPassword` every time, so values left from earlier logins
        // cannot make the checks pass. Tests call this after locks, crowds and stray clients to
        // show the server still answers.
        TMvKPassword mv;
        auto r = yeniIstemci(mv);
        ASSERT_TRUE(sor(*r, "KEMAL", kKemalSifre));
        EXPECT_EQ(mv.ServerHata, QString());
        EXPECT_EQ(mv.VeritabaniYolu, DataDizini());
        EXPECT_EQ(mv.DatabaseKullaniciAdi, kIstemciKullanici);
        EXPECT_EQ(mv.DatabaseSifresi, kIstemciSifre);
    }

    // Created in `SetUpTestSuite` and deleted in `TearDownTestSuite`. It holds the template
    // database that every test copies.
    static TempDir* sablon;
    TempProgramFolder home;
    TempDir istemciAyar;
    QString dbYolu;
    std::unique_ptr<TD_Genel> dm;
    TMvKPassword sunucuMv;
    TMvKPassword istemciMv;
    std::unique_ptr<TGirisRelay> sunucu;
    std::unique_ptr<TGirisRelay> istemci;
    quint16 port = 0;
};

TempDir* GirisRelay::sablon = nullptr;

// ------------------------------------------------------------ MD5 digests

TEST(GirisRelayMd5, DigestOfTheCodePage1254BytesInUpperCaseHex) {
    // Each row pairs a password with the upper-case hex MD5 of its code page 1254 bytes. An empty
    // password still has a digest.
    struct Durum {
        QString sifre;
        const char* md5;
    } const durumlar[] = {
        {QStringLiteral("şifre"), "D4DD79D98929717F0907E7057938D6B8"},
        {QStringLiteral("ĞÜŞİÖÇ"), "32055C5F5C225A5934BE1366BEF5567B"},
        {QStringLiteral("ığüşöç"), "D50043A8D412731B31B06BD3F5E0886B"},
        {QStringLiteral("İstanbul34"), "F28785C284CCC189948821D743D0D6CB"},
        {QStringLiteral("çok gizli"), "79EF45D655FA71DA4123D5F4DEC3E9B0"},
        {QStringLiteral("Parola123"), "DC0A31703E61C6F0710318B7BE4D1083"},
        {QStringLiteral("a"), "0CC175B9C0F1B6A831C399E269772661"},
        {QString(), "D41D8CD98F00B204E9800998ECF8427E"},
        {kUzunSifre, kUzunMd5},
    };
    for (const Durum& d : durumlar)
        EXPECT_EQ(TGirisRelay::Md5Metni(d.sifre), QLatin1String(d.md5)) << d.sifre.toStdString();
}

TEST(GirisRelayAdres, ServerAddressGivesTheHostPart) {
    struct Durum {
        const char* adres;
        const char* host;
    } const durumlar[] = {
        {"", "127.0.0.1"},
        {"192.168.1.20", "192.168.1.20"},
        {"sunucu/C:/Vandrel/Data", "sunucu"},
        {"10.0.0.5/yol/alt", "10.0.0.5"},
        {"/yol", ""},
    };
    for (const Durum& d : durumlar)
        EXPECT_EQ(TGirisRelay::SunucuHostu(QString::fromUtf8(d.adres)), QString::fromUtf8(d.host)) << d.adres;
}

// ------------------------------------------------------------ staff check

TEST_F(GirisRelay, PersonelKontrolAcceptsOnlyTheRightDigest) {
    struct Durum {
        QString kullanici;
        QString sifre;
        bool kabul;
    } const durumlar[] = {
        {"KEMAL", kKemalSifre, true},
        {"kemal", kKemalSifre, true},          // user name in another letter case
        {"Kemal", kKemalSifre, true},
        {"KEMAL", QStringLiteral("ŞİFRE"), false},  // the password is not case-folded
        {"KEMAL", QStringLiteral("sifre"), false},
        {"KEMAL", QString(), false},
        {"KEMAL", QLatin1String(kKemalMd5), false}, // the digest itself is no password
        {"YOK", kKemalSifre, false},
        {"X' OR '1'='1", kKemalSifre, false},
        {"KEMAL' --", kKemalSifre, false},
        {kUzunKullanici, kUzunSifre, true},
    };
    // Every out-parameter starts as "x", so the checks show whether `PersonelKontrol` overwrote
    // it. On refusal the name and the code have to come back empty, not left at "x".
    for (const Durum& d : durumlar) {
        QString adi = "x", soyadi = "x", kod = "x", dahili = "x", eposta = "x", hata = "x";
        sunucu->PersonelKontrol(d.kullanici, d.sifre, adi, soyadi, kod, dahili, eposta, hata);
        SCOPED_TRACE(d.kullanici.toStdString() + " / " + d.sifre.toStdString());
        if (d.kabul) {
            EXPECT_EQ(hata, QString());
        } else {
            // The error text begins with a space; this is the exact text the relay sends in
            // SERVER_ERROR.
            EXPECT_EQ(hata, QStringLiteral(" Kullanıcı adı veya parolası yanlış."));
            EXPECT_EQ(adi, QString());
            EXPECT_EQ(kod, QString());
        }
    }
    // A lower-case user name still finds the upper-case row. The values come from the row for code
    // 7, and the code comes back as the text "7".
    QString adi, soyadi, kod, dahili, eposta, hata;
    sunucu->PersonelKontrol("kemal", kKemalSifre, adi, soyadi, kod, dahili, eposta, hata);
    EXPECT_EQ(adi, QStringLiteral("Kemal"));
    EXPECT_EQ(soyadi, QStringLiteral("Öztürk"));
    EXPECT_EQ(kod, QStringLiteral("7"));
    EXPECT_EQ(dahili, QStringLiteral("1234"));
    EXPECT_EQ(eposta, QStringLiteral("kemal@ornek.com.tr"));
}

// ------------------------------------------------------------ relay

TEST_F(GirisRelay, StaffClientGetsTheFolderTheClientsDatabaseUserAndItsData) {
    // Cleared first, so the checks below show that collation and charset came from the reply and
    // not from values the object already held.
    istemciMv.Collation.clear();
    istemciMv.Charset.clear();
    ASSERT_TRUE(sor("KEMAL", kKemalSifre));
    EXPECT_EQ(istemciMv.ServerHata, QString());
    // The folder comes back with a trailing slash after Data.
    EXPECT_EQ(istemciMv.VeritabaniYolu, home.path() + "/Data/");
    EXPECT_EQ(istemciMv.DatabaseSifresi, kIstemciSifre);
    EXPECT_EQ(istemciMv.DatabaseKullaniciAdi, kIstemciKullanici);
    EXPECT_EQ(istemciMv.Collation, QStringLiteral("PXW_TURK"));
    EXPECT_EQ(istemciMv.Charset, QStringLiteral("WIN1254"));
    EXPECT_EQ(istemciMv.GirisAdi, QStringLiteral("Kemal"));
    EXPECT_EQ(istemciMv.GirisSoyadi, QStringLiteral("Öztürk"));
    EXPECT_EQ(istemciMv.PersonelKodu, QStringLiteral("7"));
    EXPECT_EQ(istemciMv.ServerSurum, QString::fromLatin1(SurumMetni));

    // The server's certificate is now remembered for this host and port.
    ini::IniFile f(istemci->BilinenSunucularDosyasi());
    EXPECT_EQ(f.readString("Sunucular", QStringLiteral("127.0.0.1:%1").arg(port)).size(), 64);
}

TEST_F(GirisRelay, AddressWithAPathUsesTheHostPart) {
    ASSERT_TRUE(sor(*istemci, "KEMAL", kKemalSifre, QStringLiteral("127.0.0.1/C:/Vandrel/Data")));
    EXPECT_EQ(istemciMv.ServerHata, QString());
    EXPECT_EQ(istemciMv.VeritabaniYolu, DataDizini());
}

TEST_F(GirisRelay, LongestUserNameAndPasswordFitTheLineLimit) {
    // 16 characters each, with the program file names: more than 80 bytes.
    ASSERT_TRUE(sor(kUzunKullanici, kUzunSifre));
    EXPECT_EQ(istemciMv.ServerHata, QString());
    EXPECT_EQ(istemciMv.GirisAdi, QStringLiteral("Şule"));
    EXPECT_EQ(istemciMv.GirisSoyadi, QStringLiteral("Çağlar"));
    EXPECT_EQ(istemciMv.DatabaseSifresi, kIstemciSifre);
}

TEST_F(GirisRelay, AdministratorOnlyWithTheDatabasePassword) {
    struct Durum {
        QString kullanici;
        QString sifre;
        bool kabul;
    } const durumlar[] = {
        {"SYSDBA", kVtSifresi, true},
        {"SYSDBA", QStringLiteral("gizli*vt1"), false},
        {"SYSDBA", QString(), false},
        {"sysdba", kVtSifresi, false},   // not the exact name: checked as staff
    };
    // A fresh client per case, so an accepted case cannot leave values behind for a refused one.
    // The folder comes back even on refusal.
    for (const Durum& d : durumlar) {
        TMvKPassword mv;
        auto r = yeniIstemci(mv);
        SCOPED_TRACE(d.kullanici.toStdString() + " / " + d.sifre.toStdString());
        ASSERT_TRUE(sor(*r, d.kullanici, d.sifre));
        EXPECT_EQ(mv.VeritabaniYolu, DataDizini());
        if (d.kabul) {
            // Its own password, which it typed: the reply does not carry it.
            EXPECT_EQ(mv.ServerHata, QString());
            EXPECT_EQ(mv.DatabaseKullaniciAdi, QStringLiteral("SYSDBA"));
            EXPECT_EQ(mv.DatabaseSifresi, kVtSifresi);
            // The administrator's display name is the fixed "Yetkili", with no surname and no
            // staff code.
            EXPECT_EQ(mv.GirisAdi, QStringLiteral("Yetkili"));
            EXPECT_EQ(mv.GirisSoyadi, QString());
            EXPECT_EQ(mv.PersonelKodu, QString());
        } else {
            // A refused login leaves no database password and no user data in the client.
            EXPECT_EQ(mv.ServerHata, TGirisRelay::HataKullaniciSifre);
            EXPECT_EQ(mv.DatabaseSifresi, QString());
            EXPECT_EQ(mv.GirisAdi, QString());
        }
    }
}

TEST_F(GirisRelay, WrongPasswordGetsTheErrorAndNoDatabasePassword) {
    // A value left from before has to be cleared by the refusal, so a failed login cannot go on
    // with an earlier database password.
    istemciMv.DatabaseSifresi = QStringLiteral("onceki");
    ASSERT_TRUE(sor("KEMAL", QStringLiteral("yanlis")));
    EXPECT_EQ(istemciMv.ServerHata, QStringLiteral(" Kullanıcı adı veya parolası yanlış."));
    EXPECT_EQ(istemciMv.DatabaseSifresi, QString());
    EXPECT_EQ(istemciMv.VeritabaniYolu, DataDizini());
    EXPECT_EQ(istemciMv.GirisAdi, QString());
    // The server's version is sent even on an error, so the client can compare versions whatever
    // the outcome.
    EXPECT_EQ(istemciMv.ServerSurum, QString::fromLatin1(SurumMetni));
}

// Who gets which database login. The reply on the wire never holds the
// administrator's password; only a staff member who may use the program
// gets the clients' user, and only while the server has one.
TEST_F(GirisRelay, OnlyStaffWhoMayUseTheProgramGetTheClientsDatabaseUser) {
    struct Durum {
        const char* ne;
        QString kullanici;
        QString sifre;
        bool istemciKullanicisiVar;
        QString hata;
        QString vtKullanici;   // SERVER_DBUSER
        QString vtSifre;       // SERVER_PASSWORD
        QString adi;
        // Defaults to false, so only the case that sets it marks the server's setting as damaged.
        bool ayarBozuk = false;   // the server's file of the clients' user is damaged
    } const durumlar[] = {
        {"staff with the right", "KEMAL", kKemalSifre, true, QString(), kIstemciKullanici, kIstemciSifre, "Kemal"},
        {"staff without the right", "VELI", kKemalSifre, true, TGirisRelay::HataYetkiYok, QString(), QString(),
         QString()},
        {"staff, right but no clients' user", "KEMAL", kKemalSifre, false, TGirisRelay::HataIstemciKullanicisiYok,
         QString(), QString(), QString()},
        {"staff, right but the clients' user's file damaged", "KEMAL", kKemalSifre, false,
         TGirisRelay::HataIstemciAyariBozuk, QString(), QString(), QString(), true},
        {"administrator", "SYSDBA", kVtSifresi, true, QString(), "SYSDBA", QString(), "Yetkili"},
        {"administrator, no clients' user", "SYSDBA", kVtSifresi, false, QString(), "SYSDBA", QString(), "Yetkili"},
        {"staff, wrong password", "KEMAL", "yanlis", true, TGirisRelay::HataKullaniciSifre, QString(), QString(),
         QString()},
    };
    for (const Durum& d : durumlar) {
        SCOPED_TRACE(d.ne);
        // The clients' user is changed on the running server for each case. An empty name and
        // password mean the server has none.
        sunucu->setIstemciVtKullanicisi(d.istemciKullanicisiVar ? kIstemciKullanici : QString(),
                                        d.istemciKullanicisiVar ? kIstemciSifre : QString());
        if (d.ayarBozuk)
            sunucu->setIstemciVtAyariBozuk();
        // The raw client reads the reply line itself. That way the test checks on the wire that
        // the server's database password is absent in every case, including an accepted
        // administrator.
        HamTlsIstemci c(port);
        const QString cevap = c.sor(d.kullanici, d.sifre);
        ASSERT_FALSE(cevap.isEmpty());
        EXPECT_FALSE(cevap.contains(kVtSifresi)) << cevap.toStdString();
        // Items are split on the two-character "^M"; items not named here are not checked. The
        // `mid` offsets are the prefix lengths: "SERVER_PASSWORD=" is 16, "SERVER_DBUSER=" and
        // "SERVER_DBPATH=" are 14, "SERVER_ERROR=" is 13 and "SERVER_KULLANICIADI=" is 20.
        for (const QString& oge : cevap.split(QStringLiteral("^M")))
            if (oge.startsWith(QStringLiteral("SERVER_PASSWORD=")))
                EXPECT_EQ(oge.mid(16), d.vtSifre);
            else if (oge.startsWith(QStringLiteral("SERVER_DBUSER=")))
                EXPECT_EQ(oge.mid(14), d.vtKullanici);
            else if (oge.startsWith(QStringLiteral("SERVER_ERROR=")))
                EXPECT_EQ(oge.mid(13), d.hata);
            else if (oge.startsWith(QStringLiteral("SERVER_KULLANICIADI=")))
                EXPECT_EQ(oge.mid(20), d.adi);
            else if (oge.startsWith(QStringLiteral("SERVER_DBPATH=")))
                EXPECT_EQ(oge.mid(14), DataDizini());   // the client's checks come first

        // The client keeps what the reply gives it; the administrator its
        // own password.
        TMvKPassword mv;
        // The same case through a relay client. SYSDBA ends up with the password it typed, and
        // staff end up with the SERVER_PASSWORD value or nothing.
        auto r = yeniIstemci(mv);
        ASSERT_TRUE(sor(*r, d.kullanici, d.sifre));
        EXPECT_EQ(mv.ServerHata, d.hata);
        EXPECT_EQ(mv.DatabaseKullaniciAdi, d.vtKullanici);
        EXPECT_EQ(mv.DatabaseSifresi, d.vtKullanici == QLatin1String("SYSDBA") ? kVtSifresi : d.vtSifre);
    }
}

// A server of an earlier version names no database user: its password is
// the administrator's, as it always was.
TEST_F(GirisRelay, AReplyWithoutTheDatabaseUserIsTheAdministratorsOfAnEarlierServer) {
    // Gives an empty array when the file cannot be opened.
    auto oku = [](const QString& yol) {
        QFile f(yol);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    // This older-style server listens on its own port and uses the certificate and EC key files
    // the running relay made. That gives it working TLS without making a new certificate.
    QSslConfiguration c = QSslConfiguration::defaultConfiguration();
    c.setLocalCertificate(QSslCertificate(oku(sunucu->SertifikaDosyasi()), QSsl::Pem));
    c.setPrivateKey(QSslKey(oku(sunucu->AnahtarDosyasi()), QSsl::Ec, QSsl::Pem, QSsl::PrivateKey));
    c.setPeerVerifyMode(QSslSocket::VerifyNone);
    QSslServer eski;
    eski.setSslConfiguration(c);
    ASSERT_TRUE(eski.listen(QHostAddress::LocalHost, 0));
    // Each connection is answered only when a chunk that contains CR LF is read. The answer is the
    // reply line alone, with no greeting and no SERVER_DBUSER item.
    QObject::connect(&eski, &QTcpServer::pendingConnectionAvailable, [&eski] {
        while (QTcpSocket* s = eski.nextPendingConnection()) {
            QObject::connect(s, &QIODevice::readyRead, s, [s] {
                if (!s->readAll().contains("\r\n"))
                    return;
                s->write(text::toCp1254(QStringLiteral(
                             "SERVER_PASSWORD=EskiYonetici^MSERVER_COLLATE=PXW_TURK^MSERVER_DBPATH=/eski/Data/"
                             "^MSERVER_CHARSET=WIN1254^MSERVER_KULLANICIADI=Kemal^MSERVER_KULLANICISOYADI=Öztürk"
                             "^MSERVER_PERSONELBLKODU=7^MSERVER_PERSONELGRUP=^MSERVER_PERSONELDAHILI="
                             "^MSERVER_PERSONELEMAIL=^MSERVER_PERSONELCINSIYET=^MSERVER_ERROR=^MSERVER_SURUM=s2.01.01.01")) +
                         "\r\n");
            });
        }
    });
    // Nothing is remembered for this port yet, so the client accepts the certificate on first
    // contact.
    ASSERT_TRUE(sor(*istemci, "KEMAL", kKemalSifre, QStringLiteral("127.0.0.1"), eski.serverPort()));
    EXPECT_EQ(istemciMv.ServerHata, QString());
    EXPECT_EQ(istemciMv.VeritabaniYolu, QStringLiteral("/eski/Data/"));
    // With no SERVER_DBUSER item in the reply, the client sets the user to SYSDBA and the password
    // to what SERVER_PASSWORD carried.
    EXPECT_EQ(istemciMv.DatabaseKullaniciAdi, QStringLiteral("SYSDBA"));
    EXPECT_EQ(istemciMv.DatabaseSifresi, QStringLiteral("EskiYonetici"));
}

TEST_F(GirisRelay, ServerOfAnotherVersionIsRecognisable) {
    // The server reports whatever `Surum` holds, and the client only stores it; comparing it is
    // left to the caller.
    sunucu->Surum = QStringLiteral("s2.01.00.07");
    ASSERT_TRUE(sor("KEMAL", kKemalSifre));
    EXPECT_EQ(istemciMv.ServerSurum, QStringLiteral("s2.01.00.07"));
    EXPECT_NE(istemciMv.ServerSurum, QString::fromLatin1(SurumMetni));
    EXPECT_EQ(istemciMv.VeritabaniYolu, DataDizini());   // the version check comes next
}

TEST_F(GirisRelay, NoServerEndsTheWaitWithoutAFolder) {
    // A port that was just listened on and closed again most likely has no listener. The
    // connection is refused and the wait has to end.
    QTcpServer bos;
    ASSERT_TRUE(bos.listen(QHostAddress::LocalHost, 0));
    const quint16 kapaliPort = bos.serverPort();
    bos.close();
    ASSERT_TRUE(sor(*istemci, "KEMAL", kKemalSifre, "127.0.0.1", kapaliPort));
    // `istemciMv` is still fresh in this test, so the empty values show that nothing was filled
    // in.
    EXPECT_EQ(istemciMv.VeritabaniYolu, QString());
    EXPECT_EQ(istemciMv.DatabaseSifresi, QString());

    // A port text that is not a number must also end the wait instead of leaving it open.
    istemci->GetUserInformationFromServer("127.0.0.1", "port", "KEMAL", kKemalSifre);
    EXPECT_TRUE(bekle([this] { return istemci->CevapGeldi; }));
}

TEST_F(GirisRelay, NothingReadableCrossesTheWire) {
    // The recorder sits between client and server and sees only what crosses the TCP connection.
    // None of the searched texts may appear there in plain form.
    KayitliAraci araci(port);
    ASSERT_TRUE(sor(*istemci, "KEMAL", kKemalSifre, "127.0.0.1", araci.port()));
    EXPECT_EQ(istemciMv.DatabaseSifresi, kIstemciSifre);
    ASSERT_FALSE(araci.kayit.isEmpty());
    for (const QByteArray& gizli : {text::toCp1254(kKemalSifre), text::toCp1254(kIstemciSifre),
                                    QByteArrayLiteral("USERNAME="), QByteArrayLiteral("SERVER_"),
                                    QByteArrayLiteral("KEMAL"), text::toCp1254(DataDizini())})
        EXPECT_FALSE(araci.kayit.contains(gizli)) << gizli.toStdString();
}

TEST_F(GirisRelay, CertificateIsMadeOnceAndItsKeyIsPrivate) {
    // The first certificate text is kept so it can be compared with the file after the restart.
    QFile sertifika(sunucu->SertifikaDosyasi());
    ASSERT_TRUE(sertifika.open(QIODevice::ReadOnly));
    const QByteArray ilk = sertifika.readAll();
    sertifika.close();
    EXPECT_TRUE(ilk.startsWith("-----BEGIN CERTIFICATE-----"));
    // The mask 0x7077 keeps the owner (0x7000), group (0x0070) and others (0x0007) bits of
    // `QFileDevice` and drops the current-user bits. Only owner read and write may remain.
    EXPECT_EQ(QFile::permissions(sunucu->AnahtarDosyasi()) & 0x7077,   // owner, group, others
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The certificate lives in Data/Ini under the program folder.
    EXPECT_EQ(sunucu->SertifikaDosyasi(), home.path() + "/Data/Ini/GirisRelaySertifika.pem");

    // The server works again under the same certificate: a client that
    // knows it still gets its answer.
    ASSERT_TRUE(sor("KEMAL", kKemalSifre));
    // Stopping and starting again on the same port; the restart has to reuse the existing files
    // rather than make new ones.
    sunucu->Durdur();
    EXPECT_FALSE(sunucu->Dinliyor());
    sunucu->Baslat(port);
    ASSERT_TRUE(sertifika.open(QIODevice::ReadOnly));
    EXPECT_EQ(sertifika.readAll(), ilk);
    // Cleared so that the next check proves a fresh answer arrived after the restart.
    istemciMv.VeritabaniYolu.clear();
    ASSERT_TRUE(sor("KEMAL", kKemalSifre));
    EXPECT_EQ(istemciMv.ServerHata, QString());
    EXPECT_EQ(istemciMv.VeritabaniYolu, DataDizini());
}

TEST_F(GirisRelay, ChangedServerCertificateIsRefused) {
    ASSERT_TRUE(sor("KEMAL", kKemalSifre));   // first contact: remembered
    sunucu->Durdur();

    // Another program folder answers on the same port with its own certificate.
    TempDir baskaAyar;
    // A second relay with its own settings folder has its own certificate and listens on the freed
    // port. It shares `dm` and would hand out "sahte" to SYSDBA.
    TMvKPassword sahteMv;
    sahteMv.DatabaseSifresi = QStringLiteral("sahte");
    sahteMv.VeritabaniYolu = QStringLiteral("/sahte/Data/");
    TGirisRelay sahte(sahteMv);
    sahte.setAyarKlasoru(baskaAyar.path());
    sahte.setVeriModulu(dm.get());
    sahte.Baslat(port);

    istemciMv.VeritabaniYolu.clear();
    istemciMv.DatabaseSifresi.clear();
    istemciMv.ServerHata.clear();
    // The certificate now differs from the remembered one. The client refuses it, names the host
    // and port in the error, and takes no folder or password.
    ASSERT_TRUE(sor("SYSDBA", QStringLiteral("sahte")));
    EXPECT_TRUE(istemciMv.ServerHata.contains(QStringLiteral("güvenlik sertifikası değişmiş")))
        << istemciMv.ServerHata.toStdString();
    EXPECT_TRUE(istemciMv.ServerHata.contains(QStringLiteral("127.0.0.1:%1").arg(port)));
    EXPECT_EQ(istemciMv.VeritabaniYolu, QString());
    EXPECT_EQ(istemciMv.DatabaseSifresi, QString());

    // A client meeting that server for the first time trusts it.
    TempDir yeniAyar;
    // An empty settings folder has nothing remembered, so the first certificate seen is accepted.
    TMvKPassword mv;
    TGirisRelay yeni(mv);
    yeni.setAyarKlasoru(yeniAyar.path());
    ASSERT_TRUE(sor(yeni, "SYSDBA", QStringLiteral("sahte")));
    EXPECT_EQ(mv.ServerHata, QString());
    EXPECT_EQ(mv.VeritabaniYolu, QStringLiteral("/sahte/Data/"));
}

TEST_F(GirisRelay, DatabaseErrorEndsTheRequestWithoutAReply) {
    // After `forceClose` the staff lookup fails. The server then ends the request with no reply,
    // and the client's fields stay empty.
    dm->Vandrel_DB.forceClose();
    ASSERT_TRUE(sor("KEMAL", kKemalSifre));
    EXPECT_EQ(istemciMv.VeritabaniYolu, QString());
    EXPECT_EQ(istemciMv.DatabaseSifresi, QString());
    // The server still listens and answers what needs no database.
    ASSERT_TRUE(sor("SYSDBA", kVtSifresi));
    EXPECT_EQ(istemciMv.ServerHata, QString());
    EXPECT_EQ(istemciMv.DatabaseKullaniciAdi, QStringLiteral("SYSDBA"));
}

TEST_F(GirisRelay, RepeatedWrongPasswordsLockTheAddressForAWhile) {
    // The limit is 3 failures in a row. The lock is shown to end within the 1700 ms that the test
    // waits later.
    sunucu->setDenemeSiniri(3, 60000, 1500);
    // A success clears the count.
    for (const QString& s : {QStringLiteral("a1"), QStringLiteral("a2"), kKemalSifre, QStringLiteral("a3"),
                             QStringLiteral("a4")}) {
        ASSERT_TRUE(sor("KEMAL", s));
        EXPECT_EQ(istemciMv.ServerHata.isEmpty(), s == kKemalSifre) << s.toStdString();
    }
    // A failure under another user name still raises the count, since every request comes from
    // 127.0.0.1. This makes the third failure in a row.
    ASSERT_TRUE(sor("SYSDBA", QStringLiteral("a5")));   // third failure in a row
    EXPECT_EQ(istemciMv.ServerHata, TGirisRelay::HataKullaniciSifre);

    // Now even the right password is refused, without the database password.
    for (const QString& k : {QStringLiteral("KEMAL"), QStringLiteral("SYSDBA")}) {
        // While locked, even the right password gets `HataCokDeneme`, and no database password is
        // given out.
        ASSERT_TRUE(sor(k, k == "KEMAL" ? kKemalSifre : kVtSifresi));
        EXPECT_EQ(istemciMv.ServerHata, TGirisRelay::HataCokDeneme);
        EXPECT_EQ(istemciMv.DatabaseSifresi, QString());
        EXPECT_EQ(istemciMv.GirisAdi, QString());
    }

    // After the pause the right password is accepted again.
    olaylariIsle(1700);
    ASSERT_TRUE(sor("KEMAL", kKemalSifre));
    EXPECT_EQ(istemciMv.ServerHata, QString());
    EXPECT_EQ(istemciMv.DatabaseSifresi, kIstemciSifre);
}

TEST_F(GirisRelay, WrongPasswordsSpreadOverManyAddressesLockEveryAddress) {
    // 50 addresses guess 4 times each: no address reaches its own limit,
    // but only the first 20 guesses of them all are checked.
    sunucu->setDenemeSiniri(5, 60000, 60000);
    sunucu->setGenelDenemeSiniri(20, 60000, 10 * 60 * 1000);
    const QString yanlis = QStringLiteral("SERVER_ERROR=") + TGirisRelay::HataKullaniciSifre;
    const QString kilitli = QStringLiteral("SERVER_ERROR=") + TGirisRelay::HataGenelCokDeneme;
    int denenen = 0, reddedilen = 0;
    for (int a = 0; a < 50; ++a) {
        for (int i = 0; i < 4; ++i) {
            HamTlsIstemci c(port, QStringLiteral("127.0.0.%1").arg(10 + a));
            const QString cevap = c.sor(QStringLiteral("SYSDBA"), QStringLiteral("tahmin%1").arg(a * 4 + i));
            // A refusal still starts with an empty SERVER_PASSWORD item, whichever error it
            // carries.
            ASSERT_TRUE(cevap.startsWith(QStringLiteral("SERVER_PASSWORD=^M"))) << cevap.toStdString();
            denenen += cevap.contains(yanlis);
            reddedilen += cevap.contains(kilitli);
        }
    }
    EXPECT_EQ(denenen, 20);
    EXPECT_EQ(reddedilen, 180);

    // Meanwhile the right password from an address that guessed nothing
    // is refused too, without the database password.
    {
        HamTlsIstemci c(port, QStringLiteral("127.0.0.200"));
        const QString cevap = c.sor(QStringLiteral("SYSDBA"), kVtSifresi);
        EXPECT_TRUE(cevap.contains(kilitli)) << cevap.toStdString();
        EXPECT_FALSE(cevap.contains(kVtSifresi));
    }
}

TEST_F(GirisRelay, TheLockOfEveryAddressEndsAfterItsPause) {
    // An overall limit of 3 with a 1500 ms pause. Three addresses fail once each, so the fixture's
    // client is locked before its first try.
    sunucu->setDenemeSiniri(5, 60000, 60000);
    sunucu->setGenelDenemeSiniri(3, 60000, 1500);
    for (int a = 0; a < 3; ++a) {
        HamTlsIstemci c(port, QStringLiteral("127.0.0.%1").arg(20 + a));
        EXPECT_TRUE(c.sor(QStringLiteral("KEMAL"), QStringLiteral("yanlis")).contains(TGirisRelay::HataKullaniciSifre));
    }
    ASSERT_TRUE(sor("KEMAL", kKemalSifre));
    EXPECT_EQ(istemciMv.ServerHata, TGirisRelay::HataGenelCokDeneme);
    EXPECT_EQ(istemciMv.DatabaseSifresi, QString());
    // After 1700 ms the 1500 ms pause is over and a new client's good login gets its full answer.
    olaylariIsle(1700);
    iyiIstemciCevapAlir();
}

// Connections that only open (TCP, or TLS and then nothing), from a few
// addresses or from many, and a login meanwhile.
struct Kalabalik {
    const char* ad;
    int adresSayisi;     // 127.0.1.1, 127.0.1.2, ...
    int adresBasina;     // connections from each
    const char* giris;   // the address the login comes from
    int kalanAcik;       // the crowd's connections the server keeps
};

// Gives gtest the case name for its output instead of the struct's bytes.
void PrintTo(const Kalabalik& k, std::ostream* os) { *os << k.ad; }

class GirisRelayKalabalik : public GirisRelay, public ::testing::WithParamInterface<Kalabalik> {};

TEST_P(GirisRelayKalabalik, IdleConnectionsHoldABoundedShareAndALoginGoesThroughMeanwhile) {
    const Kalabalik& k = GetParam();
    // Only the shares make room here: nothing times out during the test.
    sunucu->setIstekSuresi(10 * 60 * 1000);
    sunucu->setBaglantiSuresi(10 * 60 * 1000);
    std::vector<std::unique_ptr<HamTlsIstemci>> tlsler;
    std::vector<std::unique_ptr<QTcpSocket>> tcpler;
    int acilan = 0;
    for (int i = 0; i < k.adresBasina; ++i) {
        for (int a = 0; a < k.adresSayisi; ++a) {
            const QString kaynak = QStringLiteral("127.0.1.%1").arg(a + 1);
            if (++acilan % 2) {
                tlsler.push_back(std::make_unique<HamTlsIstemci>(port, kaynak));
                HamTlsIstemci& c = *tlsler.back();
                // The wait also ends on a close, because the server may drop a connection to make
                // room for the next one.
                ASSERT_TRUE(bekle([&c] { return c.s.isEncrypted() || c.kapandi; }));
            } else {
                auto c = std::make_unique<QTcpSocket>();
                // Bind first to take the crowd address, then wait up to 5 s for the TCP
                // connection.
                ASSERT_TRUE(c->bind(QHostAddress(kaynak), 0));
                c->connectToHost(QHostAddress::LocalHost, port);
                ASSERT_TRUE(c->waitForConnected(5000));
                tcpler.push_back(std::move(c));
            }
            // Taken by the server, and room made for it.
            ASSERT_TRUE(bekle([&] { return sunucu->AcikBaglantiSayisi() + sunucu->YerAcilanBaglanti() == acilan; }));
        }
    }
    // Counts the crowd's sockets that the client side still sees connected.
    auto acikKalan = [&] {
        int n = 0;
        for (const auto& c : tlsler)
            n += !c->kapandi && c->s.state() == QAbstractSocket::ConnectedState;
        for (const auto& c : tcpler)
            n += c->state() == QAbstractSocket::ConnectedState;
        return n;
    };
    // The client's and the server's view have to agree. For example, 16 connections from one
    // address leave 4 open, while 64 from 16 or 64 addresses leave 16.
    ASSERT_TRUE(bekle([&] { return acikKalan() == k.kalanAcik; })) << acikKalan();
    EXPECT_EQ(sunucu->AcikBaglantiSayisi(), k.kalanAcik);

    // The login is answered at once, with the clients' database user.
    HamTlsIstemci giris(port, QString::fromLatin1(k.giris));
    const QString cevap = giris.sor(QStringLiteral("KEMAL"), kKemalSifre);
    // An empty error item, the clients' password first and SERVER_DBUSER last. Even with the
    // login, the server holds at most 16 connections.
    EXPECT_TRUE(cevap.contains(QStringLiteral("^MSERVER_ERROR=^M"))) << cevap.toStdString();
    EXPECT_TRUE(cevap.startsWith(QStringLiteral("SERVER_PASSWORD=") + kIstemciSifre)) << cevap.toStdString();
    EXPECT_TRUE(cevap.endsWith(QStringLiteral("SERVER_DBUSER=") + kIstemciKullanici)) << cevap.toStdString();
    EXPECT_LE(sunucu->AcikBaglantiSayisi(), 16);
}

// One run per crowd shape, named by `ad`.
INSTANTIATE_TEST_SUITE_P(
    Durumlar, GirisRelayKalabalik,
    ::testing::Values(Kalabalik{"SixteenFromOneAddress", 1, 16, "127.0.0.1", 4},
                      Kalabalik{"SixteenFromOneAddressAndTheLoginFromItToo", 1, 16, "127.0.1.1", 4},
                      Kalabalik{"SixtyFourFromSixteenAddresses", 16, 4, "127.0.0.1", 16},
                      Kalabalik{"SixtyFourFromSixtyFourAddresses", 64, 1, "127.0.0.1", 16}),
    [](const ::testing::TestParamInfo<Kalabalik>& i) { return std::string(i.param.ad); });

TEST_F(GirisRelay, AConnectionThatWasAnsweredGivesItsPlaceFirst) {
    sunucu->setIstekSuresi(10 * 60 * 1000);
    sunucu->setBaglantiSuresi(10 * 60 * 1000);
    // A limit of three connections, so the fourth has to make room.
    sunucu->setBaglantiSiniri(3);
    // One client got its reply and stays; two others say nothing.
    HamTlsIstemci cevapli(port, QStringLiteral("127.0.2.1"));
    // This connection got its reply and stays open afterwards.
    ASSERT_TRUE(cevapli.sor(QStringLiteral("KEMAL"), kKemalSifre).contains(QStringLiteral("SERVER_ERROR=^M")));
    HamTlsIstemci sessiz1(port, QStringLiteral("127.0.2.2"));
    ASSERT_TRUE(sessiz1.sifreli());
    HamTlsIstemci sessiz2(port, QStringLiteral("127.0.2.3"));
    ASSERT_TRUE(sessiz2.sifreli());
    // The server is now at its limit of three open connections.
    ASSERT_EQ(sunucu->AcikBaglantiSayisi(), 3);

    // The fourth connection closes the one that was already answered, not a silent one, and the
    // server counts one connection closed to make room.
    iyiIstemciCevapAlir();
    ASSERT_TRUE(bekle([&] { return cevapli.kapandi; }));
    EXPECT_FALSE(sessiz1.kapandi);
    EXPECT_FALSE(sessiz2.kapandi);
    EXPECT_EQ(sunucu->YerAcilanBaglanti(), 1);
}

// ------------------------------------------------------------ stray clients

TEST_F(GirisRelay, RequestWithoutUserNameGetsNoReply) {
    // An 800 ms limit, so the connection that never makes a valid request ends soon.
    sunucu->setBaglantiSuresi(800);
    HamTlsIstemci c(port);
    ASSERT_TRUE(c.sifreli());
    // A request without a USERNAME item. The server gives no reply and closes, having sent only
    // its greeting.
    c.s.write("PASSWORD=" + text::toCp1254(kVtSifresi) + "^MEXENAME=x\r\n");
    ASSERT_TRUE(bekle([&c] { return c.kapandi; }));
    EXPECT_EQ(c.alinan, QByteArray("   \r\n"));   // the greeting only
    // Afterwards a normal login is still answered in full.
    iyiIstemciCevapAlir();
}

TEST_F(GirisRelay, RequestLineIsReadAsTheRelayWritesIt) {
    // A key in another letter case, line editing, the reply's items in order.
    HamTlsIstemci c(port);
    ASSERT_TRUE(c.sifreli());
    // The "\b" after "şifrx" removes the x and the "e" completes "şifre". The key "password" in
    // lower case is still found.
    c.s.write("USERNAME=KEMAL^Mpassword=" + text::toCp1254(QStringLiteral("şifrx")) + "\be^MEXENAME=a.exe^M" +
              "EXEDIRNAME=a\r\n");
    ASSERT_TRUE(bekle([&c] { return c.alinan.count("\r\n") >= 2; }));
    const QList<QByteArray> satirlar = c.alinan.split('\n');
    ASSERT_GE(satirlar.size(), 2);
    // `chopped(1)` drops the CR left by splitting on LF.
    const QString cevap = text::fromCp1254(satirlar[1]).chopped(1);
    // The whole reply is pinned, item by item and in order, with SERVER_DBUSER at the end.
    EXPECT_EQ(cevap,
              QStringLiteral("SERVER_PASSWORD=%1^MSERVER_COLLATE=PXW_TURK^MSERVER_DBPATH=%2^MSERVER_CHARSET=WIN1254"
                             "^MSERVER_KULLANICIADI=Kemal^MSERVER_KULLANICISOYADI=Öztürk^MSERVER_PERSONELBLKODU=7"
                             "^MSERVER_PERSONELGRUP=^MSERVER_PERSONELDAHILI=1234^MSERVER_PERSONELEMAIL="
                             "kemal@ornek.com.tr^MSERVER_PERSONELCINSIYET=^MSERVER_ERROR=^MSERVER_SURUM=s2.01.01.01"
                             "^MSERVER_DBUSER=%3")
                  .arg(kIstemciSifre, DataDizini(), kIstemciKullanici));
}

// One stray-client case: how it connects, what it sends, and which limit is expected to drop it.
struct Saldiri {
    const char* ad;
    bool tls;               // speaks TLS first
    QByteArray veri;        // sent once connected (nothing: silent)
    bool sureSiniri;        // dropped by the time limit of the request (else by
                            // the line limit or the handshake, long before it)
};

// Names the case in gtest output.
void PrintTo(const Saldiri& s, std::ostream* os) { *os << s.ad; }

class GirisRelaySaldiri : public GirisRelay, public ::testing::WithParamInterface<Saldiri> {};

TEST_P(GirisRelaySaldiri, StrayClientIsDroppedAndTheServerGoesOn) {
    const Saldiri& s = GetParam();
    // A connection that says nothing useful is closed by the short time for
    // its request, however long a connection may live once answered.
    sunucu->setBaglantiSuresi(10 * 60 * 1000);
    sunucu->setIstekSuresi(s.sureSiniri ? 800 : 10 * 60 * 1000);
    bool kapandi = false;
    // TLS cases wait for the handshake before sending, so the data reaches the relay's request
    // reader.
    if (s.tls) {
        HamTlsIstemci c(port);
        ASSERT_TRUE(c.sifreli());
        if (!s.veri.isEmpty())
            c.s.write(s.veri);
        ASSERT_TRUE(bekle([&c] { return c.kapandi; }));
        // Whatever the server sent before closing must hold no reply item.
        EXPECT_FALSE(c.alinan.contains("SERVER_"));
        kapandi = c.kapandi;
    } else {
        // A plain TCP client. The relay expects TLS, so plain text must never get a SERVER_ reply.
        QTcpSocket c;
        QObject::connect(&c, &QAbstractSocket::disconnected, [&kapandi] { kapandi = true; });
        c.connectToHost(QHostAddress::LocalHost, port);
        ASSERT_TRUE(bekle([&c] { return c.state() == QAbstractSocket::ConnectedState; }));
        if (!s.veri.isEmpty())
            c.write(s.veri);
        ASSERT_TRUE(bekle([&kapandi] { return kapandi; }));
        EXPECT_FALSE(c.readAll().contains("SERVER_"));
    }
    EXPECT_TRUE(kapandi);
    // The server must still serve a normal login after each stray client.
    iyiIstemciCevapAlir();
}

// BinaryLines passes its length, 23, explicitly: 2 bytes, two CR LF (4), 3 backspaces, CR LF (2),
// "username=x" (10) and CR LF (2). Otherwise the leading NUL would end the text. EndlessLine's
// 5000 bytes have no line end at all.
INSTANTIATE_TEST_SUITE_P(
    Durumlar, GirisRelaySaldiri,
    ::testing::Values(
        Saldiri{"PlainTextRequest", false, "USERNAME=SYSDBA^MPASSWORD=x^MEXENAME=a^MEXEDIRNAME=a\r\n", false},
        Saldiri{"Garbage", false, QByteArray(3000, '\x16'), true},
        Saldiri{"SilentTcp", false, {}, true},
        Saldiri{"SilentTls", true, {}, true},
        Saldiri{"EndlessLine", true, QByteArray(5000, 'A'), false},
        Saldiri{"LongLineWithEnd", true, "USERNAME=" + QByteArray(2000, 'A') + "^MPASSWORD=x\r\n", false},
        Saldiri{"BinaryLines", true, QByteArray("\x00\xFF\r\n\r\n\b\b\b\r\nusername=x\r\n", 23), true}),
    [](const ::testing::TestParamInfo<Saldiri>& i) { return std::string(i.param.ad); });

} // namespace
