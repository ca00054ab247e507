#include "platform/devices/HamYazici.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cups/cups.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <limits>
#include <fcntl.h>
#include <unistd.h>

// Without a spool folder the job goes to CUPS as a raw job (no filter
// touches the bytes). libcups talks to the server named by CUPS_SERVER or
// client.conf; when nothing listens there the call fails at once with
// "connection refused", but a server address that silently drops packets
// holds the call for libcups' connect timeout (30 s) before it fails.

namespace {

const char KlasorDegiskeni[] = "VANDREL_YAZICI_KLASORU";

// Queue name as it appears in a spool file name: only letters, digits, '-'
// and '_' survive, so no printer name can point outside the folder.
QString KuyrukAdi(const QString& Yazici) {
    if (Yazici.isEmpty())
        return QStringLiteral("varsayilan");
    QString ad;
    ad.reserve(Yazici.size());
    for (const QChar c : Yazici) {
        const bool uygun = c.isLetter() || (c >= u'0' && c <= u'9') || c == u'-' || c == u'_';
        ad += uygun ? c : QChar(u'_');
    }
    return ad;
}

qint64 EnBuyukNumara(const QDir& Klasor, const QString& Kuyruk) {
    const QRegularExpression desen(
        QStringLiteral("^%1-(\\d{6,9})\\.prn$").arg(QRegularExpression::escape(Kuyruk)));
    qint64 enBuyuk = 0;
    const QStringList adlar = Klasor.entryList(QDir::Files);
    for (const QString& ad : adlar) {
        const QRegularExpressionMatch m = desen.match(ad);
        if (m.hasMatch())
            enBuyuk = qMax(enBuyuk, m.captured(1).toLongLong());
    }
    return enBuyuk;
}

bool HepsiniYaz(int Fd, const char* p, ssize_t kalan) {
    while (kalan > 0) {
        const ssize_t n = ::write(Fd, p, size_t(kalan));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        kalan -= n;
    }
    return true;
}

// Copies the source into a hidden temporary file of the folder; its name
// is returned in *Gecici. 0 or the errno of the failing step.
int GeciciKopyala(const QByteArray& Kaynak, const QDir& Klasor, const QString& Kuyruk,
                  QByteArray* Gecici) {
    const int giris = ::open(Kaynak.constData(), O_RDONLY | O_CLOEXEC);
    if (giris < 0)
        return errno;

    static std::atomic<unsigned> sayac{0};
    int cikis = -1;
    while (cikis < 0) {
        *Gecici = QFile::encodeName(Klasor.filePath(
            QStringLiteral(".%1-%2-%3.tmp").arg(Kuyruk).arg(::getpid()).arg(sayac++)));
        cikis = ::open(Gecici->constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (cikis < 0 && errno != EEXIST) {
            const int kod = errno;
            ::close(giris);
            return kod;
        }
    }

    int kod = 0;
    char tampon[65536];
    for (;;) {
        const ssize_t n = ::read(giris, tampon, sizeof tampon);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            kod = errno;
            break;
        }
        if (!HepsiniYaz(cikis, tampon, n)) {
            kod = errno;
            break;
        }
    }
    ::close(giris);
    if (::close(cikis) != 0 && kod == 0)
        kod = errno;
    if (kod != 0)
        ::unlink(Gecici->constData());
    return kod;
}

// Gives the finished temporary file its numbered name without ever
// replacing a job that is already there (another writer may have taken the
// number meanwhile: then the next one is used).
int Yayinla(const QByteArray& Gecici, const QDir& Klasor, const QString& Kuyruk) {
    for (qint64 no = EnBuyukNumara(Klasor, Kuyruk) + 1;; ++no) {
        const QByteArray hedef = QFile::encodeName(
            Klasor.filePath(QStringLiteral("%1-%2.prn").arg(Kuyruk).arg(no, 6, 10, QChar(u'0'))));
        if (::renameat2(AT_FDCWD, Gecici.constData(), AT_FDCWD, hedef.constData(), RENAME_NOREPLACE) == 0)
            return 0;
        if (errno == EINVAL || errno == ENOSYS) {
            // the file system cannot rename without replacing: a hard link
            // gives the same guarantee
            if (::link(Gecici.constData(), hedef.constData()) == 0) {
                ::unlink(Gecici.constData());
                return 0;
            }
        }
        if (errno != EEXIST) {
            const int kod = errno;
            ::unlink(Gecici.constData());
            return kod;
        }
    }
}

int KlasoreYaz(const QString& Dosya, const QString& Yazici, const QString& KlasorYolu) {
    const QDir klasor(KlasorYolu);
    QDir().mkpath(klasor.path()); // a failure shows in the next step's errno
    const QString kuyruk = KuyrukAdi(Yazici);
    QByteArray gecici;
    if (const int kod = GeciciKopyala(QFile::encodeName(Dosya), klasor, kuyruk, &gecici))
        return kod;
    return Yayinla(gecici, klasor, kuyruk);
}

int CupsHatasi() {
    const int kod = int(cupsLastError());
    return kod != 0 ? kod : int(IPP_STATUS_ERROR_INTERNAL);
}

// 0 when the print server answers, otherwise why not (an errno, or an
// IPP status when the system gave no reason).
int SunucuyaUlasilmiyor() {
    // made without connecting (timeout 0), so that the connection's own
    // error tells why it failed
    http_t* h = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 0, nullptr);
    if (!h)
        return int(IPP_STATUS_ERROR_SERVICE_UNAVAILABLE); // the name does not resolve
    int kod = 0;
    if (httpReconnect2(h, 30000, nullptr) != 0) {
        kod = httpError(h);
        if (kod == 0)
            kod = int(IPP_STATUS_ERROR_SERVICE_UNAVAILABLE);
    }
    httpClose(h);
    return kod;
}

// A raw job goes to the printer untouched; a document (Ham false) goes
// through the queue's filters, on the paper named by Kagit when given.
int CupsIleYazdir(const QString& Dosya, const QString& Yazici, bool Ham, const QString& Kagit) {
    const QByteArray yol = QFile::encodeName(Dosya);
    // a file that cannot be read is reported before any job is created
    const int fd = ::open(yol.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    ::close(fd);

    QByteArray kuyruk = Yazici.toUtf8();
    if (kuyruk.isEmpty()) {
        cups_dest_t* varsayilan = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
        if (!varsayilan) {
            const int kod = int(cupsLastError());
            return kod != 0 ? kod : int(IPP_STATUS_ERROR_NOT_FOUND);
        }
        kuyruk = varsayilan->name;
        cupsFreeDests(1, varsayilan);
    } else if (cups_dest_t* hedef = cupsGetNamedDest(CUPS_HTTP_DEFAULT, kuyruk.constData(), nullptr)) {
        cupsFreeDests(1, hedef);
    } else {
        // cupsPrintFile would report an unknown queue and a server out of
        // reach alike, as an internal error: tell them apart here
        const int neden = SunucuyaUlasilmiyor();
        return neden != 0 ? neden : int(IPP_STATUS_ERROR_NOT_FOUND);
    }

    cups_option_t* secenekler = nullptr;
    int secenekSayisi = 0;
    if (Ham)
        secenekSayisi = cupsAddOption("raw", "true", secenekSayisi, &secenekler);
    if (!Kagit.isEmpty())
        secenekSayisi = cupsAddOption("media", Kagit.toUtf8().constData(), secenekSayisi, &secenekler);
    const QByteArray baslik = QFile::encodeName(QFileInfo(Dosya).fileName());
    const int is = cupsPrintFile(kuyruk.constData(), yol.constData(), baslik.constData(),
                                 secenekSayisi, secenekler);
    const int kod = is > 0 ? 0 : CupsHatasi();
    cupsFreeOptions(secenekSayisi, secenekler);
    return kod;
}

} // namespace

int HamYaziciArtiklariniSil() {
    const QString klasorYolu = qEnvironmentVariable(KlasorDegiskeni);
    if (klasorYolu.isEmpty())
        return 0;
    const QDir klasor(klasorYolu);
    // The name GeciciKopyala gives: the queue name, the writer's process id
    // and a counter.
    static const QRegularExpression desen(QStringLiteral("^\\.[^/]+-(\\d+)-\\d+\\.tmp$"));
    int silinen = 0;
    const QStringList adlar = klasor.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& ad : adlar) {
        const QRegularExpressionMatch m = desen.match(ad);
        if (!m.hasMatch())
            continue;
        bool sayi = false;
        const qint64 pid = m.captured(1).toLongLong(&sayi);
        if (!sayi || pid <= 0 || pid > std::numeric_limits<pid_t>::max())
            continue;
        // A writer that still runs is left alone.
        if (pid_t(pid) == ::getpid() || ::kill(pid_t(pid), 0) == 0 || errno != ESRCH)
            continue;
        if (::unlink(QFile::encodeName(klasor.filePath(ad)).constData()) == 0)
            ++silinen;
    }
    return silinen;
}

int DosyaYazdir(const QString& Dosya, const QString& Yazici) {
    try {
        const QString klasor = qEnvironmentVariable(KlasorDegiskeni);
        if (!klasor.isEmpty())
            return KlasoreYaz(Dosya, Yazici, klasor);
        return CupsIleYazdir(Dosya, Yazici, true, {});
    } catch (...) {
        return ENOMEM;
    }
}

int BelgeYazdir(const QString& Dosya, const QString& Yazici, const QString& Kagit) {
    try {
        const QString klasor = qEnvironmentVariable(KlasorDegiskeni);
        if (!klasor.isEmpty())
            return KlasoreYaz(Dosya, Yazici, klasor);
        return CupsIleYazdir(Dosya, Yazici, false, Kagit);
    } catch (...) {
        return ENOMEM;
    }
}

QString YazdirmaHatasi(int Kod) {
    // IPP status codes start at 0x400 (client errors); system error
    // numbers stay far below.
    if (Kod == int(IPP_STATUS_ERROR_NOT_FOUND))
        return QStringLiteral("yazıcı bulunamadı: %1 (%2)")
            .arg(QString::fromUtf8(ippErrorString(ipp_status_t(Kod))))
            .arg(Kod);
    if (Kod >= 0x400)
        return QStringLiteral("yazıcı sunucusu işi reddetti: %1 (%2)")
            .arg(QString::fromUtf8(ippErrorString(ipp_status_t(Kod))))
            .arg(Kod);
    return QStringLiteral("%1 (%2)").arg(QString::fromLocal8Bit(std::strerror(Kod))).arg(Kod);
}
