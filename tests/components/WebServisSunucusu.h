#pragma once
// A web service played on the loopback address over HTTPS: a self-signed
// certificate for 127.0.0.1 made for the test, trusted explicitly by the
// test (added to the default TLS configuration's authorities), and a
// server that records each request and answers it with a given body.
#include <gtest/gtest.h>

#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <functional>
#include <memory>

namespace testweb {

// PEM text of the certificate (pem) and of its private key (anahtar), both held only in memory.
struct Sertifika {
    QByteArray pem, anahtar;
};

inline Sertifika sertifikaUret() {
    Sertifika s;
    // A P-256 EC key; incomingConnection reads it back with QSsl::Ec, so the key type and that
    // argument must agree.
    EVP_PKEY* k = EVP_EC_gen("P-256");
    X509* x = X509_new();
    // Version field 2 means an X.509 v3 certificate, which the extensions added below require.
    X509_set_version(x, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(x), 4711);
    // Valid from an hour in the past, so a small clock difference does not reject it, to one day
    // ahead.
    X509_gmtime_adj(X509_getm_notBefore(x), -3600);
    X509_gmtime_adj(X509_getm_notAfter(x), 24L * 3600);
    X509_set_pubkey(x, k);
    X509_NAME* ad = X509_get_subject_name(x);
    X509_NAME_add_entry_by_txt(ad, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    // Issuer name set to the subject name, which makes the certificate self-signed.
    X509_set_issuer_name(x, ad);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // The certificate is both issuer and subject in the extension context, so the extensions are
    // resolved against itself.
    X509V3_set_ctx(&ctx, x, x, nullptr, nullptr, 0);
    for (auto [nid, deger] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1"},
                              std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
        X509_EXTENSION* e = X509V3_EXT_conf_nid(nullptr, &ctx, nid, deger);
        X509_add_ext(x, e, -1);
        X509_EXTENSION_free(e);
    }
    // Signed after every extension is in place, because changing the certificate after signing
    // would break the signature.
    X509_sign(x, k, EVP_sha256());
    BIO* b = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(b, x);
    char* p = nullptr;
    // BIO_get_mem_data only points p into the BIO's buffer, so the bytes are copied into the
    // QByteArray before BIO_free releases them.
    long n = BIO_get_mem_data(b, &p);
    s.pem = QByteArray(p, n);
    BIO_free(b);
    b = BIO_new(BIO_s_mem());
    PEM_write_bio_PrivateKey(b, k, nullptr, nullptr, 0, nullptr, nullptr);
    n = BIO_get_mem_data(b, &p);
    s.anahtar = QByteArray(p, n);
    BIO_free(b);
    X509_free(x);
    EVP_PKEY_free(k);
    return s;
}

// One parsed request: the request line, the header block without its closing blank line, and the
// body cut to Content-Length.
struct Istek {
    QByteArray satir;   // "GET /path?query HTTP/1.1"
    QByteArray basliklar;
    QByteArray govde;
};

class Sunucu : public QTcpServer {
public:
    // Trusts the certificate for the test's lifetime.
    explicit Sunucu(bool guvenilir = true) : s_(sertifikaUret()) {
        // Saved even when the certificate is not trusted, so the destructor restores the same
        // configuration in both cases.
        onceki_ = QSslConfiguration::defaultConfiguration();
        if (guvenilir) {
            QSslConfiguration c = onceki_;
            c.addCaCertificates(QSslCertificate::fromData(s_.pem));
            QSslConfiguration::setDefaultConfiguration(c);
        }
        // Port 0 lets the system choose a free port, which serverPort then reports.
        EXPECT_TRUE(listen(QHostAddress(QStringLiteral("127.0.0.1")), 0));
        qputenv("VANDREL_SERVIS_SUNUCUSU", QByteArray("https://127.0.0.1:") + QByteArray::number(serverPort()));
    }
    ~Sunucu() override {
        QSslConfiguration::setDefaultConfiguration(onceki_);
        qunsetenv("VANDREL_SERVIS_SUNUCUSU");
    }
    // Same base URL as the environment variable, for building request URLs in assertions.
    QString Kok() const { return QStringLiteral("https://127.0.0.1:%1").arg(serverPort()); }

    // Called once per complete request, after it has been appended to Istekler; by default it
    // answers with an empty body.
    std::function<QByteArray(const Istek&)> Cevap = [](const Istek&) { return QByteArray(); };
    QList<Istek> Istekler;

protected:
    void incomingConnection(qintptr fd) override {
        // Parented to the server, so a socket that never disconnects is still deleted with it.
        auto* s = new QSslSocket(this);
        s->setSocketDescriptor(fd);
        s->setLocalCertificate(QSslCertificate(s_.pem));
        s->setPrivateKey(QSslKey(s_.anahtar, QSsl::Ec));
        // Shared buffer for this one connection, captured by value so it outlives
        // incomingConnection.
        auto tampon = std::make_shared<QByteArray>();
        connect(s, &QSslSocket::readyRead, this, [this, s, tampon] {
            *tampon += s->readAll();
            // Without the blank line that ends the headers the request is incomplete, so it waits
            // for the next readyRead.
            const int son = tampon->indexOf("\r\n\r\n");
            if (son < 0)
                return;
            Istek i;
            i.basliklar = tampon->left(son);
            i.satir = i.basliklar.left(i.basliklar.indexOf("\r\n"));
            qsizetype uzunluk = 0;
            // Lines split on '\n' keep their trailing '\r', which trimmed removes; mid(15) skips
            // the 15 characters of "content-length:". For example "Content-Length: 12\r" gives 12.
            // If the header appears more than once, the last one wins.
            for (const QByteArray& b : i.basliklar.split('\n'))
                if (b.toLower().startsWith("content-length:"))
                    uzunluk = b.mid(15).trimmed().toLongLong();
            // Waits for the whole body: with headers ending at son = 100 and a length of 12, at
            // least 116 bytes must be buffered.
            if (tampon->size() < son + 4 + uzunluk)
                return;
            i.govde = tampon->mid(son + 4, uzunluk);
            Istekler << i;
            const QByteArray g = Cevap(i);
            // Every reply is 200 with text/html and Connection: close, whatever the request was.
            s->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " + QByteArray::number(g.size()) +
                     "\r\nConnection: close\r\n\r\n" + g);
            // Closing after the reply fires disconnected, and that deletes the socket through
            // deleteLater.
            s->disconnectFromHost();
        });
        connect(s, &QSslSocket::disconnected, s, &QObject::deleteLater);
        // Starts the server side of the TLS handshake; readyRead then delivers decrypted bytes.
        s->startServerEncryption();
    }

private:
    Sertifika s_;
    QSslConfiguration onceki_;
};

} // namespace testweb
