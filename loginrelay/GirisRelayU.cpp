/*
 * Runs both ends of a TLS login exchange between workstations. On the server side, TGirisRelay
 * listens with a self-signed certificate that it creates once, and reads one CRLF-ended line per
 * request. It checks the user against SYSDBA or the PERSONEL table, with per-address and overall
 * limits on wrong passwords, and answers with one line of database settings; connection limits and
 * per-connection timers close idle or surplus connections. On the client side,
 * GetUserInformationFromServer connects and accepts the server only if its certificate fingerprint
 * matches the one remembered for that host and port. It then sends user and password, copies the
 * reply into the shared TMvKPassword, and emits BeklemeBitti once per request through
 * beklemeyiBitir.
 */
#include "loginrelay/GirisRelayU.h"

#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "data/IstemciVtKullanicisi.h"
#include "data/MvKPassWordU.h"
#include "data/OturumU.h"
#include "platform/ini/IniFile.h"
#include "platform/sys/IoError.h"
#include "platform/text/Cp1254.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostInfo>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslKey>

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

// These texts go back to the client as SERVER_ERROR, and the client stores them as they stand in
// ServerHata.
const QString TGirisRelay::HataKullaniciSifre = QStringLiteral(" Kullanıcı adı veya parolası yanlış.");
const QString TGirisRelay::HataYetkiYok = QStringLiteral("Programı kullanma yetkiniz yok...");
const QString TGirisRelay::HataIstemciKullanicisiYok =
    QStringLiteral(" Server bilgisayarda client bilgisayarlar için veritabanı kullanıcısı hazırlanmamış. Server "
                   "bilgisayarda program Firebird sunucusu ile (VANDREL_ENGINE=server) çalışmalı ve oturum "
                   "açılmış olmalıdır.");
const QString TGirisRelay::HataIstemciAyariBozuk =
    QStringLiteral(" Server bilgisayardaki client veritabanı kullanıcısı ayarları (Data/Ini/IstemciVeritabani.ini) "
                   "bozuk. Server bilgisayarda bu dosya silinip programda yeniden oturum açılmalıdır; program yeni "
                   "bir veritabanı kullanıcısı oluşturur.");
const QString TGirisRelay::HataCokDeneme =
    QStringLiteral(" Bu bilgisayardan çok sayıda hatalı şifre denendi. Lütfen birkaç dakika sonra tekrar deneyiniz.");
const QString TGirisRelay::HataGenelCokDeneme =
    QStringLiteral(" Server bilgisayara kısa sürede çok sayıda hatalı şifre denendi. Lütfen birkaç dakika sonra tekrar "
                   "deneyiniz.");

namespace {

// Every request and reply line ends with this; the server splits incoming data only at CRLF.
const QByteArray kSatirSonu = QByteArrayLiteral("\r\n");
// The items of one message are joined with this two-character text, so a whole message travels as
// a single line.
const QString kAyirac = QStringLiteral("^M");
const QString kSertifikaDosyaAdi = QStringLiteral("GirisRelaySertifika.pem");
const QString kAnahtarDosyaAdi = QStringLiteral("GirisRelayAnahtar.pem");
// This file, read on the client, holds one entry per server in the Sunucular section: a
// "host:port" key with the SHA-256 fingerprint of that server's certificate.
const QString kBilinenSunucularDosyaAdi = QStringLiteral("GirisRelaySunuculari.ini");
const QString kBilinenSunucularBolumu = QStringLiteral("Sunucular");

// The items of a message: "^M" stands for a line break, each line is
// KEY=value; the first line with the key (letter case ignored) gives the
// value, a missing key an empty one.
QString deger(const QString& Metin, const QString& Anahtar) {
    // "USERNAME=ali^MPASSWORD=a=b" gives "a=b" for PASSWORD, because only the first '=' of a line
    // splits it. Values are not trimmed.
    QString s = Metin;
    s.replace(kAyirac, QStringLiteral("\n"));
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QChar('\r'), QChar('\n'));
    const QStringList satirlar = s.split(QChar('\n'));
    for (const QString& satir : satirlar) {
        const qsizetype esit = satir.indexOf(QChar('='));
        if (esit < 0)
            continue;
        if (satir.left(esit).compare(Anahtar, Qt::CaseInsensitive) == 0)
            return satir.mid(esit + 1);
    }
    return QString();
}

// Unlike deger, this tells a key that is present with an empty value from a key that is missing.
bool ogeVar(const QString& Metin, const QString& Anahtar) {
    QString s = Metin;
    s.replace(kAyirac, QStringLiteral("\n"));
    for (const QString& satir : s.split(QChar('\n'))) {
        const qsizetype esit = satir.indexOf(QChar('='));
        if (esit >= 0 && satir.left(esit).compare(Anahtar, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QByteArray satirBaytlari(const QStringList& Ogeler) {
    // The items are encoded as CP1254, the same encoding the reader decodes with text::fromCp1254.
    return text::toCp1254(Ogeler.join(kAyirac)) + kSatirSonu;
}

// Removes every CR and LF at the end.
void satirSonunuSil(QByteArray& Satir) {
    // Stray CR or LF bytes left inside a split line are removed from its end.
    while (!Satir.isEmpty() && (Satir.endsWith('\r') || Satir.endsWith('\n')))
        Satir.chop(1);
}

// Line editing: a backspace takes the byte before it away with itself.
QByteArray satirDuzenle(const QByteArray& Satir) {
    // "ab\bc" becomes "ac". A backspace at the start removes nothing.
    if (!Satir.contains('\b'))
        return Satir;
    QByteArray sonuc;
    sonuc.reserve(Satir.size());
    for (char c : Satir) {
        if (c == '\b') {
            if (!sonuc.isEmpty())
                sonuc.chop(1);
        } else {
            sonuc.append(c);
        }
    }
    return sonuc;
}

// The folder part of a path, with its trailing separator.
QString klasorKismi(const QString& Yol) {
    // Only '/' is looked for: "C:/Data/DB.FDB" gives "C:/Data/", and a path without '/' gives an
    // empty folder.
    const qsizetype i = Yol.lastIndexOf(QChar('/'));
    return i < 0 ? QString() : Yol.left(i + 1);
}

QString adresMetni(const QHostAddress& Adres) {
    bool ok = false;
    const quint32 v4 = Adres.toIPv4Address(&ok);
    return ok ? QHostAddress(v4).toString() : Adres.toString();
}

QString parmakIzi(const QSslCertificate& Sertifika) {
    // SHA-256 of the certificate, as 64 upper-case hex digits; sertifikaKabul compares it with the
    // stored value regardless of case.
    return QString::fromLatin1(Sertifika.digest(QCryptographicHash::Sha256).toHex().toUpper());
}

// ---- Certificate of the server workstation (OpenSSL) ----

struct PkeySil {
    // These deleters let every early throw from sslHatasi free the OpenSSL objects made so far.
    void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
};
struct X509Sil {
    void operator()(X509* p) const { X509_free(p); }
};
struct BioSil {
    void operator()(BIO* p) const { BIO_free(p); }
};
struct BnSil {
    void operator()(BIGNUM* p) const { BN_free(p); }
};
using PkeyPtr = std::unique_ptr<EVP_PKEY, PkeySil>;
using X509Ptr = std::unique_ptr<X509, X509Sil>;
using BioPtr = std::unique_ptr<BIO, BioSil>;

// Each failing OpenSSL step ends generation with an IoError naming that step.
[[noreturn]] void sslHatasi(const char* Adim) {
    throw sys::IoError(QStringLiteral("Giriş sunucusunun sertifikası üretilemedi (%1).").arg(QLatin1String(Adim)));
}

QByteArray bioMetni(BIO* Bio) {
    char* veri = nullptr;
    // The bytes are copied out while the BIO is still alive, since they belong to its buffer.
    const long n = BIO_get_mem_data(Bio, &veri);
    return QByteArray(veri, static_cast<qsizetype>(n));
}

struct SertifikaCifti {
    QByteArray Sertifika;   // PEM
    QByteArray Anahtar;     // PEM, PKCS#8
};

// A new P-256 key and a self-signed certificate for it, valid for 30 years.
SertifikaCifti sertifikaUret(const QString& OrtakAd) {
    PkeyPtr anahtar(EVP_EC_gen("P-256"));
    if (!anahtar)
        sslHatasi("anahtar");
    X509Ptr x(X509_new());
    // Version value 2 is X.509 v3.
    if (!x || X509_set_version(x.get(), 2) != 1)
        sslHatasi("X509");

    unsigned char seri[16];
    if (RAND_bytes(seri, sizeof seri) != 1)
        sslHatasi("seri numarası");
    // Clearing the top bit keeps the 16 random bytes a positive ASN.1 integer.
    seri[0] &= 0x7F;
    std::unique_ptr<BIGNUM, BnSil> bn(BN_bin2bn(seri, sizeof seri, nullptr));
    if (!bn || !BN_to_ASN1_INTEGER(bn.get(), X509_get_serialNumber(x.get())))
        sslHatasi("seri numarası");

    // Starting validity a day early lets a client whose clock runs behind accept the certificate
    // at once.
    if (!X509_gmtime_adj(X509_getm_notBefore(x.get()), -24L * 3600) ||
        !X509_gmtime_adj(X509_getm_notAfter(x.get()), 30L * 365 * 24 * 3600))
        sslHatasi("geçerlilik");
    if (X509_set_pubkey(x.get(), anahtar.get()) != 1)
        sslHatasi("açık anahtar");

    X509_NAME* ad = X509_get_subject_name(x.get());
    // The common name is cut to 64 bytes, the length that X.509 allows for it.
    const QByteArray cn = OrtakAd.toUtf8().left(64);
    if (X509_NAME_add_entry_by_txt(ad, "O", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(UreticiAdi), -1, -1,
                                   0) != 1 ||
        X509_NAME_add_entry_by_txt(ad, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(cn.constData()),
                                   static_cast<int>(cn.size()), -1, 0) != 1 ||
        X509_set_issuer_name(x.get(), ad) != 1)
        sslHatasi("ad");
    if (X509_sign(x.get(), anahtar.get(), EVP_sha256()) <= 0)
        sslHatasi("imza");

    SertifikaCifti sonuc;
    BioPtr b1(BIO_new(BIO_s_mem()));
    if (!b1 || PEM_write_bio_X509(b1.get(), x.get()) != 1)
        sslHatasi("PEM");
    sonuc.Sertifika = bioMetni(b1.get());
    BioPtr b2(BIO_new(BIO_s_mem()));
    // With no cipher passed, the key is written unencrypted, so the server can load it without a
    // passphrase.
    if (!b2 || PEM_write_bio_PrivateKey(b2.get(), anahtar.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1)
        sslHatasi("PEM");
    sonuc.Anahtar = bioMetni(b2.get());
    return sonuc;
}

// Whether the private key belongs to the certificate.
bool anahtarUyar(const QByteArray& SertifikaPem, const QByteArray& AnahtarPem) {
    BioPtr b1(BIO_new_mem_buf(SertifikaPem.constData(), static_cast<int>(SertifikaPem.size())));
    BioPtr b2(BIO_new_mem_buf(AnahtarPem.constData(), static_cast<int>(AnahtarPem.size())));
    if (!b1 || !b2)
        return false;
    X509Ptr x(PEM_read_bio_X509(b1.get(), nullptr, nullptr, nullptr));
    PkeyPtr k(PEM_read_bio_PrivateKey(b2.get(), nullptr, nullptr, nullptr));
    return x && k && X509_check_private_key(x.get(), k.get()) == 1;
}

// Writes the whole file through a temporary file beside it that is created
// with `Izin` from the start (the key is never readable by others, not even
// for a moment), then renamed over the target.
void dosyaYaz(const QString& Yol, const QByteArray& Veri, mode_t Izin) {
    const QByteArray hedef = QFile::encodeName(Yol);
    const QByteArray gecici = hedef + ".tmp";
    auto hata = [&](const char* adim) {
        const QString neden = QString::fromLocal8Bit(std::strerror(errno));
        throw sys::IoError(QStringLiteral("\"%1\" dosyası yazılamadı (%2: %3).").arg(Yol, QLatin1String(adim), neden));
    };
    ::unlink(gecici.constData());
    // O_EXCL after the unlink makes sure the temporary file is a new one, created here with the
    // given mode.
    const int fd = ::open(gecici.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, Izin);
    if (fd < 0)
        hata("open");
    // fchmod sets the exact mode, since the process umask may have taken bits away from the mode
    // given to open.
    bool tamam = ::fchmod(fd, Izin) == 0;
    qsizetype yazilan = 0;
    while (tamam && yazilan < Veri.size()) {
        const ssize_t n = ::write(fd, Veri.constData() + yazilan, static_cast<size_t>(Veri.size() - yazilan));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            tamam = false;
        else
            yazilan += n;
    }
    // The data reaches the disk before the rename, so the target never names a file whose contents
    // are incomplete.
    tamam = tamam && ::fsync(fd) == 0;
    // errno is saved because close may overwrite it before the error message is built.
    const int eskiErrno = errno;
    ::close(fd);
    if (!tamam) {
        ::unlink(gecici.constData());
        errno = eskiErrno;
        hata("write");
    }
    if (::rename(gecici.constData(), hedef.constData()) != 0) {
        const int e = errno;
        ::unlink(gecici.constData());
        errno = e;
        hata("rename");
    }
}

QByteArray dosyaOku(const QString& Yol, bool& Ok) {
    QFile f(Yol);
    Ok = f.open(QIODevice::ReadOnly);
    // At most 1 MiB is read; a PEM file larger than that is cut short and then fails the key
    // check.
    return Ok ? f.read(1 << 20) : QByteArray();
}

} // namespace

void TRelaySunucuSoketi::incomingConnection(qintptr Tanitici) {
    // When nobody takes the connection, its descriptor is closed here so it does not stay open.
    if (YeniBaglanti)
        YeniBaglanti(Tanitici);
    else
        ::close(static_cast<int>(Tanitici));
}

TGirisRelay::TGirisRelay(TMvKPassword& MvKPassword, QObject* parent)
    : QObject(parent), Surum(QString::fromLatin1(SurumMetni)), mv_(MvKPassword) {
    // saat_ is the monotonic clock behind every limit on wrong passwords.
    saat_.start();
    WSocketServer1.YeniBaglanti = [this](qintptr t) { yeniBaglanti(t); };
    connect(&WSocketServer1, &QTcpServer::acceptError, this,
            [this](QAbstractSocket::SocketError) { WSocketServer1BgException(WSocketServer1.errorString()); });

    cevapZamanlayici_.setSingleShot(true);
    // The reply timer ends a request that is still waiting; after beklemeyiBitir has run, a late
    // timeout changes nothing.
    connect(&cevapZamanlayici_, &QTimer::timeout, this, [this] {
        if (!bekleniyor_)
            return;
        qWarning().noquote() << "Login relay: no reply from" << cliHost_ << cliPort_ << "in time";
        CliSocket.abort();
        beklemeyiBitir();
    });
    connect(&CliSocket, &QSslSocket::encrypted, this, &TGirisRelay::CliSocketSessionConnected);
    connect(&CliSocket, &QIODevice::readyRead, this, &TGirisRelay::CliSocketDataAvailable);
    connect(&CliSocket, &QAbstractSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) { CliSocketError(); });
    connect(&CliSocket, &QAbstractSocket::disconnected, this, &TGirisRelay::CliSocketSessionClosed);
    // The server's certificate is self-signed: it is judged by the list of
    // known servers once the handshake is done (CliSocketSessionConnected),
    // before anything is sent.
    connect(&CliSocket, &QSslSocket::sslErrors, this, [this](const QList<QSslError>&) { CliSocket.ignoreSslErrors(); });
}

TGirisRelay::~TGirisRelay() {
    // The handler is cleared before closing, so no connection reaches a half-destroyed object.
    WSocketServer1.YeniBaglanti = nullptr;
    WSocketServer1.close();
    // bekleniyor_ is cleared and CliSocket disconnected from this object before abort, so aborting
    // emits no BeklemeBitti during destruction.
    bekleniyor_ = false;
    CliSocket.disconnect(this);
    CliSocket.abort();
}

QString TGirisRelay::AyarKlasoru() const {
    QString k = ayarKlasoru_.isEmpty() ? IniDizini() : ayarKlasoru_;
    // The trailing '/' lets the file names below be appended directly.
    if (!k.endsWith(QChar('/')))
        k += QChar('/');
    return k;
}

QString TGirisRelay::SertifikaDosyasi() const { return AyarKlasoru() + kSertifikaDosyaAdi; }
QString TGirisRelay::AnahtarDosyasi() const { return AyarKlasoru() + kAnahtarDosyaAdi; }
QString TGirisRelay::BilinenSunucularDosyasi() const { return AyarKlasoru() + kBilinenSunucularDosyaAdi; }

void TGirisRelay::setDenemeSiniri(int Adet, int PencereMs, int CezaMs) {
    // A count below 1 is raised to 1; with 1, the first wrong password already starts the penalty.
    denemeAdedi_ = qMax(1, Adet);
    denemePenceresi_ = PencereMs;
    denemeCezasi_ = CezaMs;
}

void TGirisRelay::setGenelDenemeSiniri(int Adet, int PencereMs, int CezaMs) {
    genelDenemeAdedi_ = qMax(1, Adet);
    genelDenemePenceresi_ = PencereMs;
    genelDenemeCezasi_ = CezaMs;
}

QString TGirisRelay::SunucuHostu(const QString& SunucuAdresi) {
    if (SunucuAdresi.isEmpty())
        return QStringLiteral("127.0.0.1");
    const qsizetype i = SunucuAdresi.indexOf(QChar('/'));
    return i >= 0 ? SunucuAdresi.left(i) : SunucuAdresi;
}

QString TGirisRelay::Md5Metni(const QString& Metin) {
    // The password is hashed as its CP1254 bytes and written in upper-case hex, the form compared
    // with the USERPWD column.
    return QString::fromLatin1(
        QCryptographicHash::hash(text::toCp1254(Metin), QCryptographicHash::Md5).toHex().toUpper());
}

// ---------------------------------------------------------------- server

void TGirisRelay::sertifikaHazirla() {
    if (!QSslSocket::supportsSsl())
        throw std::runtime_error(
            QStringLiteral("Giriş sunucusu başlatılamadı: bu bilgisayarda TLS desteği yok.").toStdString());
    const QString sertifikaYolu = SertifikaDosyasi();
    const QString anahtarYolu = AnahtarDosyasi();
    QDir().mkpath(AyarKlasoru());
    // A pair is created only when both files are missing. With just one of them present nothing is
    // generated, and the check below fails with the message that asks for both to be deleted.
    if (!QFileInfo::exists(sertifikaYolu) && !QFileInfo::exists(anahtarYolu)) {
        QString ad = QHostInfo::localHostName();
        if (ad.isEmpty())
            ad = QString::fromLatin1(ProgramAdi);
        const SertifikaCifti yeni = sertifikaUret(ad);
        // The key gets owner-only permissions from creation on, while the certificate stays
        // readable by everyone.
        dosyaYaz(anahtarYolu, yeni.Anahtar, S_IRUSR | S_IWUSR);
        dosyaYaz(sertifikaYolu, yeni.Sertifika, S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH);
    }

    const QString okunamadi =
        QStringLiteral("Giriş sunucusunun sertifikası okunamadı: \"%1\" ve \"%2\" dosyaları birbirine uymuyor, "
                       "eksik veya bozuk. İkisi birlikte silinirse program yeni bir sertifika üretir; client "
                       "bilgisayarlar yeni sertifikayı ancak kendi kayıtlarından eski sertifika silindiğinde kabul "
                       "eder.")
            .arg(sertifikaYolu, anahtarYolu);
    bool ok1 = false, ok2 = false;
    const QByteArray sertifikaPem = dosyaOku(sertifikaYolu, ok1);
    const QByteArray anahtarPem = dosyaOku(anahtarYolu, ok2);
    // The key must match the certificate, or the server could not complete a single handshake with
    // it.
    if (!ok1 || !ok2 || !anahtarUyar(sertifikaPem, anahtarPem))
        throw sys::IoError(okunamadi);
    // The key stays readable by the owner only, whoever copied it here.
    QFile::setPermissions(anahtarYolu, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    const QSslCertificate sertifika(sertifikaPem, QSsl::Pem);
    // A generated key is EC; a pair put here by hand with an RSA key is tried as RSA next.
    QSslKey anahtar(anahtarPem, QSsl::Ec, QSsl::Pem, QSsl::PrivateKey);
    if (anahtar.isNull())
        anahtar = QSslKey(anahtarPem, QSsl::Rsa, QSsl::Pem, QSsl::PrivateKey);
    if (sertifika.isNull() || anahtar.isNull())
        throw sys::IoError(okunamadi);

    QSslConfiguration c = QSslConfiguration::defaultConfiguration();
    c.setLocalCertificate(sertifika);
    c.setPrivateKey(anahtar);
    // The server does not ask clients for certificates; clients are judged by user and password
    // only.
    c.setPeerVerifyMode(QSslSocket::VerifyNone);
    c.setProtocol(QSsl::TlsV1_2OrLater);
    // Every accepted connection takes this configuration in WSocketServer1ClientConnect.
    sunucuTls_ = c;
}

void TGirisRelay::Baslat(quint16 Port) {
    // Stopping first lets Baslat be called again to move to another port.
    Durdur();
    // The certificate is ready before listening starts, so no connection arrives without a TLS
    // configuration.
    sertifikaHazirla();
    WSocketServer1.setListenBacklogSize(5);
    if (!WSocketServer1.listen(QHostAddress::AnyIPv4, Port)) {
        const QAbstractSocket::SocketError hata = WSocketServer1.serverError();
        qWarning().noquote() << "Login relay cannot listen on port" << Port << ":" << WSocketServer1.errorString();
        QString neden;
        switch (hata) {
        case QAbstractSocket::AddressInUseError:
            neden = QStringLiteral("%1 portu bu bilgisayarda başka bir program tarafından kullanılıyor. O programı "
                                   "kapatın ya da oturum açma ekranında başka bir sunucu portu girip yeniden oturum "
                                   "açın (istemcilerde de aynı port girilmelidir).");
            break;
        case QAbstractSocket::SocketAccessError:
            neden = QStringLiteral("%1 portunu dinleme izni yok. 1024 ve üzerindeki bir port girip yeniden oturum "
                                   "açın (istemcilerde de aynı port girilmelidir).");
            break;
        default:
            neden = QStringLiteral("%1 portu dinlenemiyor (hata kodu %2). Ağ ayarlarını denetleyip yeniden oturum "
                                   "açın.")
                        .arg(QStringLiteral("%1"))
                        .arg(static_cast<int>(hata));
            break;
        }
        // Each message keeps a "%1" that is filled with the port here.
        throw std::runtime_error(neden.arg(Port).toStdString());
    }
}

void TGirisRelay::Durdur() {
    if (WSocketServer1.isListening())
        WSocketServer1.close();
}

void TGirisRelay::yeniBaglanti(qintptr Tanitici) {
    auto* client = new TTcpSrvClient(this);
    // When adopting the descriptor fails, it is closed and the client object deleted, so neither
    // stays behind.
    if (!client->Socket.setSocketDescriptor(Tanitici)) {
        ::close(static_cast<int>(Tanitici));
        delete client;
        return;
    }
    client->AdresMetni = adresMetni(client->Socket.peerAddress());
    // Room is made before the new connection is counted, so the limits apply to the connections
    // already open.
    yerAc(client->AdresMetni);
    ++acikBaglanti_;
    istemciler_.append(client);
    // The count and the list shrink only when the object is destroyed, which happens after
    // istemciyiKapat's deleteLater.
    connect(client, &QObject::destroyed, this, [this, client] {
        --acikBaglanti_;
        istemciler_.removeOne(client);
    });
    WSocketServer1ClientConnect(*client);
}

void TGirisRelay::yerAc(const QString& Adres) {
    QList<TTcpSrvClient*> acik;
    QHash<QString, int> adresten;
    // Connections already marked closed but not yet destroyed are left out, so they do not take up
    // places.
    for (TTcpSrvClient* c : std::as_const(istemciler_))
        if (!c->Kapandi) {
            acik << c;
            ++adresten[c->AdresMetni];
        }
    // Two limits apply: the address's share, adresBaglantiSiniri_, and all places,
    // baglantiSiniri_. When neither is reached, nothing is closed and the next overflow is logged
    // again.
    const bool payDolu = adresten.value(Adres) >= adresBaglantiSiniri_;
    if (!payDolu && acik.size() < baglantiSiniri_) {
        dolulukBildirildi_ = false;
        return;
    }
    // Whose place: the address's own when it holds its share, anybody's
    // when all places are taken. A connection that got its reply has
    // nothing left to do here and goes first; else the oldest of the
    // address holding the most places.
    QString kimden = Adres;
    if (!payDolu) {
        // With all places taken, the address holding the most is chosen. For counts of A 3 and B
        // 5, B gives up a place. On a tie, the address met first in list order stays chosen, since
        // only a strictly larger count replaces it.
        int enCok = 0;
        for (TTcpSrvClient* c : std::as_const(acik))
            if (adresten.value(c->AdresMetni) > enCok) {
                enCok = adresten.value(c->AdresMetni);
                kimden = c->AdresMetni;
            }
    }
    TTcpSrvClient* yer = nullptr;
    // istemciler_ holds connections in arrival order, so the first match is the oldest one.
    for (TTcpSrvClient* c : std::as_const(acik))
        if (c->Cevaplandi && (!payDolu || c->AdresMetni == Adres)) {
            yer = c;
            break;
        }
    if (!yer)
        for (TTcpSrvClient* c : std::as_const(acik))
            if (c->AdresMetni == kimden) {
                yer = c;
                break;
            }
    if (!yer)
        return;
    // The overflow is logged once until a connection fits without closing another one.
    if (!dolulukBildirildi_)
        qWarning().noquote() << "Login relay:"
                             << (payDolu ? QStringLiteral("%1 connections from %2 are open").arg(adresBaglantiSiniri_).arg(Adres)
                                         : QStringLiteral("%1 connections are open").arg(baglantiSiniri_))
                             << "- the oldest ones make room for newer ones";
    dolulukBildirildi_ = true;
    ++yerAcilan_;
    istemciyiKapat(*yer);
}

void TGirisRelay::WSocketServer1ClientConnect(TTcpSrvClient& Client) {
    Client.LineLimit = SatirSiniri;
    Client.ConnectTime = QDateTime::currentDateTime();
    Client.Adres = Client.Socket.peerAddress();
    // The socket stops reading from the network while this much is waiting.
    Client.Socket.setReadBufferSize(4 * SatirSiniri);
    Client.Socket.setSslConfiguration(sunucuTls_);

    TTcpSrvClient* c = &Client;
    // The greeting is a blank line, which the client side skips as it waits for the reply.
    connect(&Client.Socket, &QSslSocket::encrypted, c, [c] { c->Socket.write(QByteArrayLiteral("   ") + kSatirSonu); });
    connect(&Client.Socket, &QIODevice::readyRead, c, [this, c] { ClientDataAvailable(*c); });
    // Each handler is tied to the client object, so none fires after that object has been deleted.
    connect(&Client.Socket, &QAbstractSocket::disconnected, c, [this, c] { istemciyiKapat(*c); });
    connect(&Client.Socket, &QAbstractSocket::errorOccurred, c, [this, c](QAbstractSocket::SocketError) {
        if (c->Socket.error() != QAbstractSocket::RemoteHostClosedError)
            qWarning().noquote() << "Login relay: connection from" << adresMetni(c->Adres)
                                 << "failed:" << c->Socket.errorString();
        istemciyiKapat(*c);
    });
    Client.Sure.setSingleShot(true);
    connect(&Client.Sure, &QTimer::timeout, c, [this, c] { istemciyiKapat(*c); });
    // Until its request is answered a connection has the short time; then
    // what is left of its life.
    Client.Yas.start();
    // With baglantiSuresi_ 60000 and istekSuresi_ 10000, the first request must arrive within 10
    // s. ProcessData restarts the timer once with what is left: answered at 3 s, it runs for 57 s
    // more.
    Client.Sure.start(istekSuresi_ > 0 ? qMin(istekSuresi_, baglantiSuresi_) : baglantiSuresi_);
    Client.Socket.startServerEncryption();
}

void TGirisRelay::istemciyiKapat(TTcpSrvClient& Client) {
    // abort() emits disconnected and errorOccurred, which lead back here; the flag makes the
    // second call return at once.
    if (Client.Kapandi)
        return;
    Client.Kapandi = true;
    Client.Sure.stop();
    Client.Socket.abort();
    // The object is deleted later, because this often runs from inside one of its own socket's
    // signals.
    Client.deleteLater();
}

void TGirisRelay::ClientDataAvailable(TTcpSrvClient& Client) {
    if (Client.Kapandi)
        return;
    Client.Tampon += Client.Socket.readAll();
    for (;;) {
        const qsizetype son = Client.Tampon.indexOf(kSatirSonu);
        if (son < 0)
            break;
        // A line is judged before it is copied out, so an overlong line closes the connection
        // without being processed.
        if (son > Client.LineLimit) {
            ClientLineLimitExceeded(Client);
            return;
        }
        QByteArray satir = satirDuzenle(Client.Tampon.left(son));
        Client.Tampon.remove(0, son + kSatirSonu.size());
        satirSonunuSil(satir);
        Client.RcvdLine = text::fromCp1254(satir);
        try {
            ProcessData(Client);
        } catch (const std::exception& e) {
            ClientBgException(Client, e);
        }
        // A request that threw closes the connection; the loop then stops, even though the object
        // is not yet deleted.
        if (Client.Kapandi)
            return;
    }
    // Without CRLF the buffer cannot grow past the line limit: data that stays incomplete beyond
    // it closes the connection.
    if (Client.Tampon.size() > Client.LineLimit)
        ClientLineLimitExceeded(Client);
}

void TGirisRelay::ClientLineLimitExceeded(TTcpSrvClient& Client) {
    qWarning().noquote() << "Login relay: line from" << adresMetni(Client.Adres) << "exceeds" << Client.LineLimit
                         << "bytes, connection closed";
    Client.Tampon.clear();
    istemciyiKapat(Client);
}

void TGirisRelay::ClientBgException(TTcpSrvClient& Client, const std::exception& E) {
    qWarning().noquote() << "Login relay: request from" << adresMetni(Client.Adres)
                         << "ended without a reply:" << QString::fromUtf8(E.what());
    istemciyiKapat(Client);
}

void TGirisRelay::WSocketServer1BgException(const QString& Hata) {
    // The listening socket stays open.
    qWarning().noquote() << "Login relay: accept failed:" << Hata;
}

bool TGirisRelay::genelEngelli() { return genelDenemeler_.engelBitisi > saat_.elapsed(); }

// Notes a wrong password at `Simdi`; true when it completes `Adet` within
// `Pencere`, which refuses for `Ceza` from now on.
bool TGirisRelay::hataEkle(Denemeler& D, qint64 Simdi, int Adet, int Pencere, int Ceza) {
    // Failures at or before Simdi - Pencere leave the window. With Adet 5 and Pencere 60000,
    // failures at 0, 10, 20, 30 and 40 s complete the count at 40 s; the list is cleared and
    // refusal lasts until 40 s + Ceza.
    while (!D.hatalar.isEmpty() && D.hatalar.first() <= Simdi - Pencere)
        D.hatalar.removeFirst();
    D.hatalar.append(Simdi);
    if (D.hatalar.size() < Adet)
        return false;
    D.hatalar.clear();
    D.engelBitisi = Simdi + Ceza;
    return true;
}

bool TGirisRelay::engelli(const QHostAddress& Adres) {
    const auto it = denemeler_.constFind(adresMetni(Adres));
    return it != denemeler_.cend() && it->engelBitisi > saat_.elapsed();
}

void TGirisRelay::denemeSonucu(const QHostAddress& Adres, bool Basarili) {
    const QString anahtar = adresMetni(Adres);
    const qint64 simdi = saat_.elapsed();
    if (Basarili) {
        // A success clears only this address's record; the overall count keeps its failures.
        denemeler_.remove(anahtar);
        return;
    }
    // Beyond 1024 addresses, entries whose penalty is over and whose last failure is outside the
    // window are dropped, which bounds the table.
    if (denemeler_.size() > 1024) {
        for (auto it = denemeler_.begin(); it != denemeler_.end();) {
            const bool eski = it->engelBitisi <= simdi &&
                              (it->hatalar.isEmpty() || it->hatalar.last() <= simdi - denemePenceresi_);
            it = eski ? denemeler_.erase(it) : std::next(it);
        }
    }
    // Each failure counts both for the address and for the overall limit.
    if (hataEkle(denemeler_[anahtar], simdi, denemeAdedi_, denemePenceresi_, denemeCezasi_))
        qWarning().noquote() << "Login relay:" << anahtar << "gave" << denemeAdedi_
                             << "wrong passwords; its requests are refused for" << denemeCezasi_ / 1000 << "s";
    if (hataEkle(genelDenemeler_, simdi, genelDenemeAdedi_, genelDenemePenceresi_, genelDenemeCezasi_))
        qWarning().noquote() << "Login relay:" << genelDenemeAdedi_
                             << "wrong passwords from all addresses; every request is refused for"
                             << genelDenemeCezasi_ / 1000 << "s";
}

void TGirisRelay::ProcessData(TTcpSrvClient& Client) {
    const QString& metin = Client.RcvdLine;
    // A line without USERNAME gets no reply, and the connection keeps its timer.
    if (!metin.contains(QStringLiteral("USERNAME")))
        return;
    const QString kullanici = deger(metin, QStringLiteral("USERNAME"));
    const QString sifre = deger(metin, QStringLiteral("PASSWORD"));

    QString adi, soyadi, personelKodu, dahili, email, hata;
    bool yonetici = false;
    // While refused, no password is checked and nothing is counted, so the penalty is not
    // lengthened by the blocked requests themselves.
    if (engelli(Client.Adres)) {
        hata = HataCokDeneme;
    } else if (genelEngelli()) {
        hata = HataGenelCokDeneme;
    } else {
        if (sifre.isEmpty()) {
            // Never accepted, not even when the database password is empty.
            hata = HataKullaniciSifre;
        } else if (kullanici == QStringLiteral("SYSDBA")) {
            // SYSDBA is checked against the database password held on this machine, not against
            // PERSONEL.
            if (sifre == mv_.DatabaseSifresi) {
                adi = QStringLiteral("Yetkili");
                yonetici = true;
            } else {
                hata = HataKullaniciSifre;
            }
        } else {
            PersonelKontrol(kullanici, sifre, adi, soyadi, personelKodu, dahili, email, hata);
        }
        denemeSonucu(Client.Adres, hata.isEmpty());
    }
    // A staff member gets a database login only to use the program: one
    // without that right, or a server without the clients' database user,
    // gets nothing but the reason.
    if (hata.isEmpty() && !yonetici) {
        // sonYetkiler_ was filled by the PersonelKontrol call just made; the SYSDBA path never
        // reaches this check.
        if (!sonYetkiler_.contains(QStringLiteral("VANDREL"), Qt::CaseInsensitive))
            hata = HataYetkiYok;
        else if (istemciVtKullanicisi_.isEmpty())
            hata = istemciVtAyariBozuk_ ? HataIstemciAyariBozuk : HataIstemciKullanicisiYok;
        else
            istemciVtSifresiniDenetle();
    }
    // On any error the personal fields are cleared, so a refused request learns nothing about the
    // staff member.
    if (!hata.isEmpty()) {
        adi.clear();
        soyadi.clear();
        personelKodu.clear();
        dahili.clear();
        email.clear();
    }
    QString vtKullanicisi, vtSifresi;
    if (hata.isEmpty()) {
        vtKullanicisi = yonetici ? QStringLiteral("SYSDBA") : istemciVtKullanicisi_;
        // SYSDBA gets no password back; the client uses the one it sent, as CliSocketDataAvailable
        // shows.
        vtSifresi = yonetici ? QString() : istemciVtSifresi_;
    }

    const QStringList cevap{
        QStringLiteral("SERVER_PASSWORD=") + vtSifresi,
        QStringLiteral("SERVER_COLLATE=") + mv_.Collation,
        QStringLiteral("SERVER_DBPATH=") + klasorKismi(mv_.VeritabaniYolu),
        QStringLiteral("SERVER_CHARSET=") + mv_.Charset,
        QStringLiteral("SERVER_KULLANICIADI=") + adi,
        QStringLiteral("SERVER_KULLANICISOYADI=") + soyadi,
        QStringLiteral("SERVER_PERSONELBLKODU=") + personelKodu,
        QStringLiteral("SERVER_PERSONELGRUP="),
        QStringLiteral("SERVER_PERSONELDAHILI=") + dahili,
        QStringLiteral("SERVER_PERSONELEMAIL=") + email,
        QStringLiteral("SERVER_PERSONELCINSIYET="),
        QStringLiteral("SERVER_ERROR=") + hata,
        QStringLiteral("SERVER_SURUM=") + Surum,
        QStringLiteral("SERVER_DBUSER=") + vtKullanicisi,
    };
    // Every request with USERNAME gets exactly one reply line, with or without an error.
    Client.Socket.write(satirBaytlari(cevap));
    if (!Client.Cevaplandi) {
        Client.Cevaplandi = true;
        // From the first reply on, the connection lives only for what is left of baglantiSuresi_
        // since it was accepted; later requests do not extend it.
        Client.Sure.start(static_cast<int>(qMax<qint64>(0, baglantiSuresi_ - Client.Yas.elapsed())));
    }
}

void TGirisRelay::istemciVtSifresiniDenetle() {
    // An injected data module takes the place of the global one; without a connected database the
    // check is skipped.
    TD_Genel* dm = veriModulu_ ? veriModulu_ : D_Genel;
    if (!dm || !dm->Vandrel_DB.connected())
        return;
    try {
        if (IstemciVtSifresiniDenetle(dm->Vandrel_DB, {istemciVtKullanicisi_, istemciVtSifresi_}))
            qWarning().noquote() << "Login relay: the password of the clients' database user" << istemciVtKullanicisi_
                                 << "no longer opened the database (it was changed with that user); it was set "
                                    "again";
        // The flag is cleared after a success so that a later failure is logged again.
        sifreVerilemedi_ = false;
    } catch (const std::exception& e) {
        // The staff member still gets the user; its login says what the
        // server says. Written once until the password can be set again.
        if (!sifreVerilemedi_)
            qWarning().noquote() << "Login relay: the password of the clients' database user"
                                 << istemciVtKullanicisi_ << "could not be checked or set again:" << e.what();
        sifreVerilemedi_ = true;
    }
}

void TGirisRelay::PersonelKontrol(const QString& KullaniciAdi, const QString& Sifre, QString& Adi, QString& Soyadi,
                                  QString& PersonelKodu, QString& Dahili, QString& Email, QString& Hata) {
    Adi.clear();
    Soyadi.clear();
    PersonelKodu.clear();
    Dahili.clear();
    Email.clear();
    Hata.clear();
    // Rights are cleared too, so a failed check never leaves the rights of an earlier user for the
    // VANDREL test.
    sonYetkiler_.clear();

    TD_Genel* dm = veriModulu_ ? veriModulu_ : D_Genel;
    if (!dm)
        throw std::runtime_error("staff check without a data module");
    // The collation is a name put into the statement: an identifier only.
    static const QRegularExpression ad(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*$"));
    const QString harmanlama = mv_.Collation.trimmed();
    // The collation is placed into the SQL text, not passed as a parameter, so it must be a bare
    // identifier. An invalid one throws, which closes the connection without a reply.
    if (!ad.match(harmanlama).hasMatch())
        throw std::invalid_argument("invalid collation name: " + harmanlama.toStdString());
    // No user name in PERSONEL is this long; the cast below would fail on it.
    if (KullaniciAdi.size() > SatirSiniri) {
        Hata = HataKullaniciSifre;
        return;
    }

    db::DataSet& q = dm->GenelQ;
    q.close();
    // UPPER on both sides makes the user name match regardless of letter case under the given
    // collation.
    q.setSelectSql(QStringLiteral("SELECT * FROM PERSONEL\n"
                                  "WHERE UPPER(USERNAME) = UPPER(CAST(:KULLANICIADI AS VARCHAR(%1) CHARACTER SET "
                                  "WIN1254) COLLATE %2)\n")
                       .arg(SatirSiniri)
                       .arg(harmanlama));
    q.setParam(QStringLiteral("KULLANICIADI"), KullaniciAdi);
    q.open();
    if (q.isEmpty()) {
        Hata = HataKullaniciSifre;
        return;
    }
    q.first();
    if (q.fieldByName(QStringLiteral("USERPWD")).asString() != Md5Metni(Sifre)) {
        Hata = HataKullaniciSifre;
        return;
    }
    Adi = q.fieldByName(QStringLiteral("ADI")).asString();
    Soyadi = q.fieldByName(QStringLiteral("SOYADI")).asString();
    PersonelKodu = q.fieldByName(QStringLiteral("BLPERKODU")).asString();
    Dahili = q.fieldByName(QStringLiteral("TELEFONU")).asString();
    Email = q.fieldByName(QStringLiteral("E_MAIL")).asString();
    // The rights are one per line, with any of the three line endings; empty lines are dropped.
    sonYetkiler_ = q.fieldByName(QStringLiteral("YETKILER"))
                       .asString()
                       .split(QRegularExpression(QStringLiteral("\r\n|\n|\r")), Qt::SkipEmptyParts);
}

// ---------------------------------------------------------------- client

void TGirisRelay::GetUserInformationFromServer(const QString& SunucuAdresi, const QString& SunucuPortu,
                                               const QString& KullaniciAdi, const QString& Sifre) {
    // bekleniyor_ is cleared before abort, so the abandoned request's disconnect signals end
    // nothing and emit no BeklemeBitti.
    bekleniyor_ = false;
    cevapZamanlayici_.stop();
    if (CliSocket.state() != QAbstractSocket::UnconnectedState)
        CliSocket.abort();
    CevapGeldi = false;
    bekleniyor_ = true;
    sunucuOnaylandi_ = false;
    cliTampon_.clear();

    bool ok = false;
    const uint port = SunucuPortu.trimmed().toUInt(&ok);
    cliHost_ = SunucuHostu(SunucuAdresi);
    cliPort_ = static_cast<quint16>(port);
    // Every early exit still goes through beklemeyiBitir, so the caller always gets BeklemeBitti.
    if (!ok || port == 0 || port > 65535) {
        qWarning().noquote() << "Login relay: invalid server port" << SunucuPortu;
        beklemeyiBitir();
        return;
    }
    if (!QSslSocket::supportsSsl()) {
        mv_.ServerHata = QStringLiteral("Bu bilgisayarda TLS desteği yok: server bilgisayara güvenli bağlantı "
                                        "kurulamıyor.");
        beklemeyiBitir();
        return;
    }
    cliKullanici_ = KullaniciAdi;
    cliSifre_ = Sifre;
    cliGonderilenSifre_.clear();

    QSslConfiguration c = QSslConfiguration::defaultConfiguration();
    // QueryPeer asks for the server's certificate without failing on it; sslErrors are ignored in
    // the constructor, and sertifikaKabul decides.
    c.setPeerVerifyMode(QSslSocket::QueryPeer);
    c.setProtocol(QSsl::TlsV1_2OrLater);
    CliSocket.setSslConfiguration(c);
    // The socket buffer is unbounded; CevapSiniri limits an incomplete reply instead.
    CliSocket.setReadBufferSize(0);
    // A reply time of 0 or less waits without a time limit.
    if (cevapSuresi_ > 0)
        cevapZamanlayici_.start(cevapSuresi_);
    CliSocket.connectToHostEncrypted(cliHost_, cliPort_);
}

bool TGirisRelay::sertifikaKabul() {
    const QSslCertificate sertifika = CliSocket.peerCertificate();
    // The key is the lower-cased host and the port, so a name and an IP address for the same
    // server are remembered separately.
    const QString adres = cliHost_.toLower() + QChar(':') + QString::number(cliPort_);
    const QString dosya = BilinenSunucularDosyasi();
    if (sertifika.isNull()) {
        mv_.ServerHata = QStringLiteral("%1 adresindeki server bilgisayar güvenlik sertifikası göndermedi; şifre "
                                        "gönderilmedi.")
                             .arg(adres);
        return false;
    }
    const QString iz = parmakIzi(sertifika);
    ini::IniFile f(dosya);
    const QString kayitli = f.readString(kBilinenSunucularBolumu, adres);
    // The first certificate seen for a host and port is trusted and remembered. A failed write is
    // logged, and the connection still goes on.
    if (kayitli.isEmpty()) {
        // First contact with this server: its certificate is remembered.
        try {
            f.writeString(kBilinenSunucularBolumu, adres, iz);
        } catch (const std::exception& e) {
            qWarning().noquote() << "Login relay: the server's certificate could not be remembered:"
                                 << QString::fromUtf8(e.what());
        }
        return true;
    }
    if (kayitli.compare(iz, Qt::CaseInsensitive) == 0)
        return true;
    mv_.ServerHata =
        QStringLiteral("%1 adresindeki server bilgisayarın güvenlik sertifikası değişmiş. Başka bir bilgisayar "
                       "server gibi davranıyor olabilir; bağlantı kesildi ve şifre gönderilmedi.\r\nServer "
                       "bilgisayarın sertifikası bilerek yenilendiyse bu bilgisayardaki \"%2\" dosyasından %1 "
                       "satırını silip tekrar giriş yapınız.")
            .arg(adres, dosya);
    qWarning().noquote() << "Login relay: certificate of" << adres << "changed, connection refused";
    return false;
}

void TGirisRelay::CliSocketSessionConnected() {
    if (!bekleniyor_)
        return;
    if (!sertifikaKabul()) {
        // On refusal the password is cleared before anything has been sent.
        cliSifre_.clear();
        CliSocket.abort();
        beklemeyiBitir();
        return;
    }
    sunucuOnaylandi_ = true;
    // The password is sent only after the handshake and the certificate check have both passed.
    SendData();
}

void TGirisRelay::SendData() {
    const QFileInfo program(QCoreApplication::applicationFilePath());
    const QStringList istek{
        QStringLiteral("USERNAME=") + cliKullanici_,
        QStringLiteral("PASSWORD=") + cliSifre_,
        QStringLiteral("EXENAME=") + program.fileName(),
        QStringLiteral("EXEDIRNAME=") + program.completeBaseName(),
    };
    // The sent password is kept until the reply, because a SYSDBA reply carries none and the
    // client uses this one.
    cliGonderilenSifre_ = cliSifre_;
    cliSifre_.clear();
    const QByteArray b = satirBaytlari(istek);
    if (CliSocket.write(b) != b.size()) {
        qWarning().noquote() << "Login relay: request could not be sent:" << CliSocket.errorString();
        beklemeyiBitir();
    }
}

void TGirisRelay::CliSocketDataAvailable() {
    // Data is read even when it is ignored, so data from an unapproved or finished connection does
    // not pile up.
    const QByteArray gelen = CliSocket.readAll();
    if (!bekleniyor_ || !sunucuOnaylandi_)
        return;
    cliTampon_ += gelen;
    for (;;) {
        const qsizetype son = cliTampon_.indexOf(kSatirSonu);
        if (son < 0)
            break;
        QByteArray satir = cliTampon_.left(son);
        cliTampon_.remove(0, son + kSatirSonu.size());
        satirSonunuSil(satir);
        const QString metin = text::fromCp1254(satir);
        if (metin.trimmed().isEmpty())
            continue;   // the greeting

        // A reply without the SERVER_DBUSER item is taken as SYSDBA with the password it carries.
        if (ogeVar(metin, QStringLiteral("SERVER_DBUSER"))) {
            // The administrator logs in with its own password; a staff
            // member with the database user the server handed over.
            mv_.DatabaseKullaniciAdi = deger(metin, QStringLiteral("SERVER_DBUSER"));
            mv_.DatabaseSifresi = mv_.DatabaseKullaniciAdi == QLatin1String("SYSDBA")
                                      ? cliGonderilenSifre_
                                      : deger(metin, QStringLiteral("SERVER_PASSWORD"));
        } else {
            mv_.DatabaseSifresi = deger(metin, QStringLiteral("SERVER_PASSWORD"));
            mv_.DatabaseKullaniciAdi = QStringLiteral("SYSDBA");
        }
        cliGonderilenSifre_.clear();
        mv_.Collation = deger(metin, QStringLiteral("SERVER_COLLATE"));
        mv_.Charset = deger(metin, QStringLiteral("SERVER_CHARSET"));
        mv_.VeritabaniYolu = deger(metin, QStringLiteral("SERVER_DBPATH"));
        mv_.GirisAdi = deger(metin, QStringLiteral("SERVER_KULLANICIADI"));
        mv_.GirisSoyadi = deger(metin, QStringLiteral("SERVER_KULLANICISOYADI"));
        mv_.ServerSurum = deger(metin, QStringLiteral("SERVER_SURUM"));
        mv_.PersonelKodu = deger(metin, QStringLiteral("SERVER_PERSONELBLKODU"));
        mv_.ServerHata = deger(metin, QStringLiteral("SERVER_ERROR"));
        // Ending before disconnecting makes the resulting CliSocketSessionClosed a no-op, so
        // BeklemeBitti is emitted once.
        beklemeyiBitir();
        CliSocket.disconnectFromHost();
        return;
    }
    // Only an incomplete line is measured here; complete lines have already been taken out of the
    // buffer.
    if (cliTampon_.size() > CevapSiniri) {
        qWarning().noquote() << "Login relay: reply line from" << cliHost_ << "exceeds" << CevapSiniri << "bytes";
        cliTampon_.clear();
        CliSocket.abort();
        beklemeyiBitir();
    }
}

void TGirisRelay::CliSocketError() {
    if (!bekleniyor_)
        return;
    qWarning().noquote() << "Login relay: connection to" << cliHost_ << cliPort_ << "failed:" << CliSocket.errorString();
    beklemeyiBitir();
}

void TGirisRelay::CliSocketSessionClosed() { beklemeyiBitir(); }

void TGirisRelay::beklemeyiBitir() {
    if (!bekleniyor_)
        return;
    // The flag makes every later path here return early, so each request ends once. CevapGeldi
    // becomes true on failures too; ServerHata and the copied values tell the outcome.
    bekleniyor_ = false;
    cevapZamanlayici_.stop();
    cliSifre_.clear();
    cliGonderilenSifre_.clear();
    CevapGeldi = true;
    emit BeklemeBitti();
}
