/*
 * Implements the web-service helpers. Sunucu reads the server from the environment and Adres adds
 * a path and query to it. HttpGet and HttpPostForm build each request through istek and block in
 * bekle until it ends. Satirlar and Deger read key=value replies, and LinkAc opens a reply's link
 * only once GuvenliLink has matched it against the server.
 */
#include "components/MvWebServis.h"

#include "platform/devices/ProgramBaslatici.h"

#include <QEventLoop>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace webservis {

namespace {

const char kTarayici[] = "Mozilla/5.0 (Windows; U; Windows NT 5.1; en-US) AppleWebKit/534.16 (KHTML, like Gecko) "
                         "Chrome/10.0.648.151 Safari/534.16";

// The single-shot timer is owned by the loop, so it dies with it; its abort ends the reply, which
// fires finished and stops the loop. The text is returned only when there is no error and the
// reply URL is https.
QString bekle(QNetworkAccessManager& nam, QNetworkReply* r, int ZamanAsimiMs) {
    QEventLoop dongu;
    QObject::connect(r, &QNetworkReply::finished, &dongu, &QEventLoop::quit);
    // A last guard beside the request's own transfer time-out.
    QTimer::singleShot(ZamanAsimiMs + 5000, &dongu, [r] { r->abort(); });
    // A reply that has already finished would never signal again, so the loop runs only while it
    // is pending.
    if (!r->isFinished())
        dongu.exec();
    QString sonuc = QStringLiteral("ERROR");
    if (r->error() == QNetworkReply::NoError && r->url().scheme() == QLatin1String("https")) {
        sonuc = QString::fromUtf8(r->readAll());
        sonuc.replace(QStringLiteral("<br>"), QStringLiteral("\r\n"), Qt::CaseInsensitive);
    }
    r->deleteLater();
    Q_UNUSED(nam);
    return sonuc;
}

// The redirect policy refuses redirects that go from https to http.
QNetworkRequest istek(const QUrl& Adres, int ZamanAsimiMs) {
    QNetworkRequest q(Adres);
    q.setTransferTimeout(ZamanAsimiMs);
    q.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    q.setHeader(QNetworkRequest::UserAgentHeader, QString::fromLatin1(kTarayici));
    return q;
}

} // namespace

std::function<bool(const QString&)> Acici = [](const QString& a) { return dev::masaustuAc(a); };

QUrl Sunucu() {
    const QString s = qEnvironmentVariable("VANDREL_SERVIS_SUNUCUSU").trimmed();
    if (s.isEmpty())
        return {};
    QUrl u(s);
    u.setPath(QString());
    return u;
}

QUrl Adres(const QString& Yol) {
    QUrl u = Sunucu();
    if (u.isEmpty())
        return {};
    // Split at the first "?": "/a.php?x=1" gives path "/a.php" and query "x=1".
    const int q = Yol.indexOf(QLatin1Char('?'));
    u.setPath(q < 0 ? Yol : Yol.left(q));
    if (q >= 0)
        u.setQuery(Yol.mid(q + 1));
    return u;
}

bool GuvenliLink(const QString& Adres) {
    const QUrl u(Adres.trimmed(), QUrl::StrictMode);
    const QUrl s = Sunucu();
    return u.isValid() && u.scheme() == QLatin1String("https") && s.scheme() == QLatin1String("https") &&
           u.userInfo().isEmpty() && u.host().compare(s.host(), Qt::CaseInsensitive) == 0 &&
           u.port(443) == s.port(443);
}

QString HttpGet(const QUrl& Adres, int ZamanAsimiMs) {
    if (Adres.scheme() != QLatin1String("https"))
        return QStringLiteral("ERROR");
    QNetworkAccessManager nam;
    return bekle(nam, nam.get(istek(Adres, ZamanAsimiMs)), ZamanAsimiMs);
}

QString HttpPostForm(const QUrl& Adres, const QStringList& Alanlar, int ZamanAsimiMs) {
    if (Adres.scheme() != QLatin1String("https"))
        return QStringLiteral("ERROR");
    QNetworkAccessManager nam;
    auto* govde = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    for (const QString& a : Alanlar) {
        const int e = a.indexOf(QLatin1Char('='));
        QHttpPart p;
        // An item without "=" becomes a field named by the whole item, with an empty body.
        const QString ad = e < 0 ? a : a.left(e);
        p.setHeader(QNetworkRequest::ContentDispositionHeader,
                    QStringLiteral("form-data; name=\"%1\"").arg(ad));
        p.setBody(e < 0 ? QByteArray() : a.mid(e + 1).toUtf8());
        govde->append(p);
    }
    QNetworkReply* r = nam.post(istek(Adres, ZamanAsimiMs), govde);
    // The body is parented to the reply, so it is freed with it.
    govde->setParent(r);
    return bekle(nam, r, ZamanAsimiMs);
}

std::vector<std::pair<QString, QString>> Satirlar(const QString& Cevap) {
    std::vector<std::pair<QString, QString>> l;
    for (QString s : Cevap.split(QLatin1Char('\n'))) {
        s = s.trimmed();
        // Lines without "=", or starting with it, are skipped; trimming removes the CR of a CR LF.
        const int e = s.indexOf(QLatin1Char('='));
        if (e > 0)
            l.emplace_back(s.left(e).trimmed(), s.mid(e + 1).trimmed());
    }
    return l;
}

QString Deger(const std::vector<std::pair<QString, QString>>& Satirlar, const QString& Anahtar) {
    // The first key that matches without regard to case wins; no match gives an empty string.
    for (const auto& [a, d] : Satirlar)
        if (a.compare(Anahtar, Qt::CaseInsensitive) == 0)
            return d;
    return {};
}

bool LinkAc(const QString& Adres) {
    if (!GuvenliLink(Adres))
        return false;
    return Acici && Acici(QUrl(Adres.trimmed()).toString(QUrl::FullyEncoded));
}

int SurumKarsilastir(const QString& A, const QString& B) {
    const QStringList a = A.trimmed().split(QLatin1Char('.')), b = B.trimmed().split(QLatin1Char('.'));
    for (int i = 0; i < std::max(a.size(), b.size()); ++i) {
        const qlonglong x = i < a.size() ? a[i].toLongLong() : 0;
        const qlonglong y = i < b.size() ? b[i].toLongLong() : 0;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

} // namespace webservis
