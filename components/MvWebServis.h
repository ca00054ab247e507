#pragma once
// The maker's web services (news, version): their server, the requests and
// the reading of their replies. Requests go over HTTPS only, with the
// server's certificate verified against the system's trusted authorities;
// a link that a reply hands over is used only when it is an https address
// on that same server.
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <utility>
#include <vector>

namespace webservis {

// The server: VANDREL_SERVIS_SUNUCUSU ("https://host[:port]"); empty when
// it is not set (no request is made then).
QUrl Sunucu();
// The server with a path and query ("/musteri/haberservis.php").
QUrl Adres(const QString& Yol);
// True for an https address on the server's host (and port).
bool GuvenliLink(const QString& Adres);

// One GET; "ERROR" on any failure (the address not https, no connection
// within the time-out, a certificate that does not verify, an HTTP error).
// "<br>" in the reply becomes CR LF. Runs its own event loop, so it may be
// called from any thread.
QString HttpGet(const QUrl& Adres, int ZamanAsimiMs = 30000);
// One multipart form POST of name=value items (split at the first "="),
// redirects followed to https only; as HttpGet otherwise.
QString HttpPostForm(const QUrl& Adres, const QStringList& Alanlar, int ZamanAsimiMs = 30000);

// key=value lines of a reply, in order.
std::vector<std::pair<QString, QString>> Satirlar(const QString& Cevap);
QString Deger(const std::vector<std::pair<QString, QString>>& Satirlar, const QString& Anahtar);

// Opens an address with the desktop's opener after checking that it is an
// https address on the server. Tests set Acici to record what would open.
bool LinkAc(const QString& Adres);
extern std::function<bool(const QString&)> Acici;

// Versions compared segment by segment as numbers ("2.10.0" > "2.9.15");
// a missing segment counts as 0, a segment that is not a number as 0.
// -1, 0 or 1.
int SurumKarsilastir(const QString& A, const QString& B);

} // namespace webservis
