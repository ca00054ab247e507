/*
 * Opens the barrier relay port in one of two forms, chosen by Ac from the text it is given: a
 * recording port that appends a timestamped line per byte to a file, or a ppdev device claimed for
 * the object's life. Both keep the last failure in hata_, cleared by each successful Yaz, so
 * Hata() describes only the latest write. Ac hands the open descriptor to the object it builds,
 * whose destructor closes it (and, for ppdev, releases the claim first).
 */
#include "platform/devices/ParalelPort.h"

#include <QDateTime>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/parport.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <utility>

namespace {

// Ac strips exactly this prefix and takes the rest as the file path, which may be relative:
// "kayit:/tmp/role.log" gives "/tmp/role.log".
const QString KayitOneki = QStringLiteral("kayit:");
// Used only when Tanim is empty.
const QString VarsayilanPort = QStringLiteral("/dev/parport0");

QString SistemHatasi(int Kod) {
    return QString::fromLocal8Bit(std::strerror(Kod));
}

// Writes all of Veri with one write() where the kernel allows it, so lines
// appended by two writers to one file never interleave.
bool HepsiniYaz(int Fd, const QByteArray& Veri, int* Kod) {
    const char* p = Veri.constData();
    qsizetype kalan = Veri.size();
    // write() may accept fewer bytes than asked, so the loop resumes at p with what is left; a
    // signal interrupting the call (EINTR) retries instead of failing.
    while (kalan > 0) {
        const ssize_t n = ::write(Fd, p, size_t(kalan));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            *Kod = errno;
            return false;
        }
        p += n;
        kalan -= n;
    }
    return true;
}

// The stand-in for sites without a port: every byte becomes one line of
// the file, written straight through so that a reader sees it at once.
class KayitPortu final : public ParalelPort {
public:
    KayitPortu(int Fd, QString Yol) : fd_(Fd), yol_(std::move(Yol)) {}
    ~KayitPortu() override { ::close(fd_); }

    bool Yaz(quint8 Deger) override {
        // Writing 5 gives the timestamp, a space, "5" and a newline: the value is in decimal text,
        // not the raw byte, so the file stays readable.
        const QByteArray satir =
            QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")).toLatin1()
            + ' ' + QByteArray::number(Deger) + '\n';
        int kod = 0;
        // O_APPEND, set by Ac, puts each line at the current end of the file even when another
        // process writes to it too.
        if (!HepsiniYaz(fd_, satir, &kod)) {
            hata_ = QStringLiteral("Paralel port kayıt dosyasına yazılamadı: %1 (%2)")
                        .arg(yol_, SistemHatasi(kod));
            return false;
        }
        hata_.clear();
        return true;
    }
    QString Hata() const override { return hata_; }

private:
    int fd_;
    QString yol_;
    QString hata_;
};

// A real port through the ppdev driver, claimed while the object lives.
class PpdevPortu final : public ParalelPort {
public:
    PpdevPortu(int Fd, QString Yol) : fd_(Fd), yol_(std::move(Yol)) {}
    ~PpdevPortu() override {
        ::ioctl(fd_, PPRELEASE);
        ::close(fd_);
    }

    bool Yaz(quint8 Deger) override {
        unsigned char veri = Deger;
        // PPWDATA needs the port claimed, which Ac did before it built this object.
        if (::ioctl(fd_, PPWDATA, &veri) < 0) {
            hata_ = QStringLiteral("Paralel porta yazılamadı: %1 (%2)").arg(yol_, SistemHatasi(errno));
            return false;
        }
        hata_.clear();
        return true;
    }
    QString Hata() const override { return hata_; }

private:
    int fd_;
    QString yol_;
    QString hata_;
};

// Lets callers leave out the message pointer, the default of Ac.
void HataVer(QString* Hata, const QString& Metin) {
    if (Hata)
        *Hata = Metin;
}

} // namespace

std::unique_ptr<ParalelPort> ParalelPort::Ac(const QString& Tanim, QString* Hata) {
    if (Tanim.startsWith(KayitOneki)) {
        const QString yol = Tanim.mid(KayitOneki.size());
        // The mode 0666 is narrowed by the process umask; O_APPEND keeps earlier recordings, and
        // O_CLOEXEC keeps the descriptor out of programs started later.
        const int fd = ::open(QFile::encodeName(yol).constData(),
                              O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0) {
            HataVer(Hata, QStringLiteral("Paralel port kayıt dosyası açılamadı: %1 (%2)")
                              .arg(yol, SistemHatasi(errno)));
            return nullptr;
        }
        return std::make_unique<KayitPortu>(fd, yol);
    }

    // Any text without the prefix is used as a device path as it stands.
    const QString yol = Tanim.isEmpty() ? VarsayilanPort : Tanim;
    const int fd = ::open(QFile::encodeName(yol).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        HataVer(Hata, QStringLiteral("Paralel port açılamadı: %1 (%2)").arg(yol, SistemHatasi(errno)));
        return nullptr;
    }
    if (::ioctl(fd, PPCLAIM) < 0) {
        // errno is saved before close, which could change it, so the message names the claim's
        // failure.
        const int kod = errno;
        ::close(fd);
        HataVer(Hata, QStringLiteral("Paralel port açılamadı: %1 (%2)").arg(yol, SistemHatasi(kod)));
        return nullptr;
    }
    return std::make_unique<PpdevPortu>(fd, yol);
}
