#pragma once
// A pseudo-terminal pair that stands for a serial device: the program opens
// the terminal side (Yol()) as its serial port, the test plays the device
// on the controlling side, reading what the program sent and writing what
// the device would send.
#include "tests/support/Bekle.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QString>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace testsupport {

class PtyCifti {
public:
    PtyCifti() {
        // Not handed down to programs the test starts: a copy there would
        // keep the device alive after the test closed it.
        fd_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd_ < 0 || grantpt(fd_) != 0 || unlockpt(fd_) != 0)
            return;
        yol_ = QString::fromLocal8Bit(ptsname(fd_));
        // The device side passes bytes through untouched.
        termios t{};
        if (tcgetattr(fd_, &t) == 0) {
            cfmakeraw(&t);
            tcsetattr(fd_, TCSANOW, &t);
        }
        // Held open until the program has opened its side, so that bytes the
        // device writes first are kept for it.
        tutucu_ = ::open(yol_.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (tutucu_ >= 0) {
            termios s{};
            if (tcgetattr(tutucu_, &s) == 0) {
                cfmakeraw(&s);
                tcsetattr(tutucu_, TCSANOW, &s);
            }
        }
    }
    ~PtyCifti() {
        if (tutucu_ >= 0)
            ::close(tutucu_);
        if (fd_ >= 0)
            ::close(fd_);
    }
    PtyCifti(const PtyCifti&) = delete;
    PtyCifti& operator=(const PtyCifti&) = delete;

    bool Hazir() const { return fd_ >= 0 && !yol_.isEmpty() && tutucu_ >= 0; }
    QString Yol() const { return yol_; }
    // Lets go of the test's own hold on the terminal side.
    void Birak() {
        if (tutucu_ >= 0)
            ::close(tutucu_);
        tutucu_ = -1;
    }

    // The device sends bytes.
    bool Yaz(const QByteArray& Veri) {
        qsizetype yazilan = 0;
        while (yazilan < Veri.size()) {
            const ssize_t n = ::write(fd_, Veri.constData() + yazilan, size_t(Veri.size() - yazilan));
            if (n < 0) {
                if (errno == EAGAIN) {
                    // The terminal's queue is full: the program reads it
                    // from its event loop.
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
                    pollfd p{fd_, POLLOUT, 0};
                    ::poll(&p, 1, 10);
                    continue;
                }
                return false;
            }
            yazilan += n;
        }
        return true;
    }

    // Everything the program has sent so far, after its events have run
    // for a while (the program writes from its own event handlers).
    QByteArray Oku(int BekleMs = 150) {
        QByteArray v;
        QElapsedTimer t;
        t.start();
        do {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            char tampon[512];
            for (;;) {
                const ssize_t n = ::read(fd_, tampon, sizeof tampon);
                if (n <= 0)
                    break;
                v.append(tampon, n);
            }
            QThread::msleep(5);
        } while (t.elapsed() < BekleMs);
        return v;
    }

    // Bytes the program sent, waiting until at least n have come (or the
    // limit ran out), then for stragglers that should not be there.
    QByteArray EnAz(qsizetype n, int SonraBekleMs = 150) {
        QByteArray v;
        bekle([&] {
            v += Oku(0);
            return v.size() >= n;
        }, 5000);
        v += Oku(SonraBekleMs);
        return v;
    }

    // How many descriptors of this process are open on the terminal side
    // (the test's own hold included while it lasts).
    int AcikTanimlayicilar() const {
        int n = 0;
        const QDir d(QStringLiteral("/proc/self/fd"));
        for (const QString& ad : d.entryList(QDir::NoDotAndDotDot | QDir::System | QDir::Files | QDir::AllEntries)) {
            if (QFileInfo(d.filePath(ad)).symLinkTarget() == yol_)
                ++n;
        }
        return n;
    }

private:
    int fd_ = -1;
    int tutucu_ = -1;
    QString yol_;
};

} // namespace testsupport
