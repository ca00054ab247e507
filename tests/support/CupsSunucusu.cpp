/*
 * Runs a private cupsd for a test and captures what its queues print. The constructor saves
 * CUPS_SERVER, LPDEST and PRINTER, checks eksik(), then baslat() writes cupsd.conf and
 * cups-files.conf into the temporary folder, starts cupsd and polls its loopback port until it
 * accepts; only then is CUPS_SERVER pointed at it. kuyrukEkle() gives each queue its own
 * Yakalayici, whose thread accepts the socket backend's connections and stores each finished job's
 * bytes, which sonrakiIs() and bekleyenIs() read under that object's mutex. The destructor stops
 * cupsd, drops the capture sockets and restores the saved environment.
 */
#include "tests/support/CupsSunucusu.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>

#include <cups/cups.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace testsupport {

namespace {

// Tried only after the PATH search fails, so cupsd and lpadmin are still found in sbin folders
// that PATH may lack.
const QStringList kSistemYollari{QStringLiteral("/usr/sbin"), QStringLiteral("/sbin"), QStringLiteral("/usr/bin")};

// Empty when neither search finds the program; eksik() relies on that to report what is missing.
QString programYolu(const QString& ad) {
    QString yol = QStandardPaths::findExecutable(ad);
    if (yol.isEmpty())
        yol = QStandardPaths::findExecutable(ad, kSistemYollari);
    return yol;
}

// A listening TCP socket on 127.0.0.1 with a port the kernel chose; -1 on
// failure. The port is written to *port.
int dinleyenSoket(quint16* port) {
    // SOCK_CLOEXEC keeps this socket out of cupsd and lpadmin, which are started later through
    // QProcess.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port in `a` is still 0 from the zero-initialisation, so bind lets the kernel pick one,
    // and getsockname reads the chosen port back into the same struct.
    socklen_t boy = sizeof a;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 8) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &boy) != 0) {
        ::close(fd);
        return -1;
    }
    *port = ntohs(a.sin_port);
    return fd;
}

bool baglanabilir(quint16 port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    const bool oldu = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(fd);
    return oldu;
}

// True only when the file opened and every byte was written; a short write counts as failure.
bool dosyaYaz(const QString& yol, const QByteArray& icerik) {
    QFile f(yol);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(icerik) == icerik.size();
}

// Opens one path to everyone (mode 0777); it does not recurse, so baslat() calls it for the root
// and for each entry directly under it.
void herkeseAc(const QString& yol) {
    QFile::setPermissions(yol, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                   QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                   QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);
}

} // namespace

// Accepts the socket backend's connections on its own thread (the test's
// thread may be inside a print call meanwhile) and keeps what each one
// sent, once the backend has closed it.
class CupsSunucusu::Yakalayici {
public:
    // When either the socket or the pipe fails, no thread starts, so hazir() stays false and
    // kuyrukEkle() reports it.
    Yakalayici() {
        dinleyen_ = dinleyenSoket(&port_);
        if (dinleyen_ < 0 || ::pipe2(dur_, O_CLOEXEC) != 0)
            return;
        is_ = std::thread([this] { dongu(); });
    }
    // One byte on the pipe wakes the thread's poll and ends its loop; the thread is joined before
    // the descriptors are closed, so it never polls a closed one.
    ~Yakalayici() {
        if (is_.joinable()) {
            const char c = 0;
            while (::write(dur_[1], &c, 1) < 0 && errno == EINTR) {
            }
            is_.join();
        }
        for (int fd : {dinleyen_, dur_[0], dur_[1]})
            if (fd >= 0)
                ::close(fd);
    }
    Yakalayici(const Yakalayici&) = delete;
    Yakalayici& operator=(const Yakalayici&) = delete;

    bool hazir() const { return is_.joinable(); }
    quint16 port() const { return port_; }

    // Waits up to enFazlaMs for a finished job; jobs come out in the order they arrived, each one
    // taken once.
    std::optional<QByteArray> al(int enFazlaMs) {
        std::unique_lock<std::mutex> kilit(kilit_);
        if (!kosul_.wait_for(kilit, std::chrono::milliseconds(enFazlaMs), [this] { return !isler_.empty(); }))
            return std::nullopt;
        QByteArray is = std::move(isler_.front());
        isler_.pop_front();
        return is;
    }
    int bekleyen() const {
        std::lock_guard<std::mutex> kilit(kilit_);
        return int(isler_.size());
    }

private:
    // Waits until `fd` is readable; false when the fixture is stopping.
    bool bekle(int fd) {
        // The second entry is the stop pipe, so a wait on a socket still ends when the destructor
        // writes to it.
        pollfd p[2] = {{fd, POLLIN, 0}, {dur_[0], POLLIN, 0}};
        for (;;) {
            if (::poll(p, 2, -1) < 0) {
                if (errno == EINTR)
                    continue;
                return false;
            }
            // When the socket and the pipe are both ready, stopping wins and the data is not read.
            return (p[1].revents & POLLIN) == 0;
        }
    }

    // Serves one connection at a time: it reads until end of file and keeps the bytes only when
    // the peer closed cleanly (read gave 0). A read error drops the partial job, a failed accept
    // is skipped, and the stop signal ends the loop even in the middle of a job.
    void dongu() {
        while (bekle(dinleyen_)) {
            const int baglanti = ::accept4(dinleyen_, nullptr, nullptr, SOCK_CLOEXEC);
            if (baglanti < 0)
                continue;
            QByteArray is;
            bool tamam = false;
            bool duruyor = false;
            for (;;) {
                if (!bekle(baglanti)) {
                    duruyor = true;
                    break;
                }
                // A job larger than this buffer arrives over several reads, each appended to `is`.
                char tampon[65536];
                const ssize_t n = ::read(baglanti, tampon, sizeof tampon);
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0) {
                    tamam = n == 0;
                    break;
                }
                is.append(tampon, n);
            }
            ::close(baglanti);
            if (duruyor)
                return;
            if (!tamam)
                continue; // the connection broke: no whole job
            {
                std::lock_guard<std::mutex> kilit(kilit_);
                isler_.push_back(std::move(is));
            }
            // Called after the lock is released, so the al() it wakes can take the mutex at once.
            kosul_.notify_all();
        }
    }

    int dinleyen_ = -1;
    int dur_[2] = {-1, -1};
    quint16 port_ = 0;
    std::thread is_;
    mutable std::mutex kilit_;
    std::condition_variable kosul_;
    std::deque<QByteArray> isler_;
};

// Checks root first, then the two programs, then the socket backend; only the first thing missing
// is reported.
QString CupsSunucusu::eksik() {
    if (::geteuid() != 0)
        return QStringLiteral("a private cupsd needs root (it runs its jobs as the lp user)");
    for (const char* p : {"cupsd", "lpadmin"})
        if (programYolu(QString::fromLatin1(p)).isEmpty())
            return QStringLiteral("%1 is not installed (Debian packages cups-daemon and cups-client)")
                .arg(QString::fromLatin1(p));
    if (!QFile::exists(QStringLiteral("/usr/lib/cups/backend/socket")))
        return QStringLiteral("the CUPS socket backend /usr/lib/cups/backend/socket is missing (Debian package cups)");
    return {};
}

// The old values are saved before any early return, so the destructor restores them even when no
// server started.
CupsSunucusu::CupsSunucusu() {
    for (const char* ad : {"CUPS_SERVER", "LPDEST", "PRINTER"}) {
        const QByteArray a(ad);
        eskiOrtam_[a] = qEnvironmentVariableIsSet(ad) ? std::optional<QByteArray>(qgetenv(ad)) : std::nullopt;
    }
    hata_ = eksik();
    if (!hata_.isEmpty())
        return;
    if (!dizin_.isValid()) {
        hata_ = QStringLiteral("no temporary folder for cupsd");
        return;
    }
    // Another process may take the port between choosing it and cupsd
    // binding it: then a new one is tried.
    for (int deneme = 0; deneme < 3 && !calisiyor_; ++deneme)
        calisiyor_ = baslat();
    if (!calisiyor_)
        return;
    // Changed only after cupsd answers, so a failed start leaves the process's CUPS settings as
    // they were.
    qputenv("CUPS_SERVER", adres().toLatin1());
    qunsetenv("LPDEST");
    qunsetenv("PRINTER");
    cupsSetServer(nullptr); // libcups reads CUPS_SERVER again
}

// terminate() asks cupsd to end and waits up to 15 s; kill() follows only when it did not. Capture
// sockets go next, then the saved variables, and cupsSetServer(nullptr) makes libcups read the
// restored CUPS_SERVER.
CupsSunucusu::~CupsSunucusu() {
    if (cupsd_.state() != QProcess::NotRunning) {
        cupsd_.terminate();
        if (!cupsd_.waitForFinished(15000)) {
            cupsd_.kill();
            cupsd_.waitForFinished(5000);
        }
    }
    kuyruklar_.clear();
    for (const auto& [ad, deger] : eskiOrtam_) {
        if (deger)
            qputenv(ad.constData(), *deger);
        else
            qunsetenv(ad.constData());
    }
    cupsSetServer(nullptr);
}

QString CupsSunucusu::adres() const { return QStringLiteral("127.0.0.1:%1").arg(port_); }

// The port is chosen by binding a socket and closing it at once, so that cupsd can bind it itself
// through the Listen line.
bool CupsSunucusu::baslat() {
    const int fd = dinleyenSoket(&port_);
    if (fd < 0) {
        hata_ = QStringLiteral("no free loopback port");
        return false;
    }
    ::close(fd);

    const QDir d(dizin_.path());
    for (const char* alt : {"spool", "cache", "state", "tmp", "log"})
        d.mkpath(QString::fromLatin1(alt));
    const QString kok = d.path();
    // The Location and Policy blocks open both the root and /admin with allow rules, which lpadmin
    // reaches when kuyrukEkle() adds a queue.
    const QByteArray ayar = "Listen 127.0.0.1:" + QByteArray::number(port_) +
                            "\nLogLevel warn\nWebInterface No\nBrowsing No\n"
                            "<Location />\nOrder allow,deny\nAllow all\n</Location>\n"
                            "<Location /admin>\nOrder allow,deny\nAllow all\n</Location>\n"
                            "<Policy default>\n<Limit All>\nOrder deny,allow\n</Limit>\n</Policy>\n";
    const QByteArray k = QFile::encodeName(kok);
    // Every writable folder lies under the temporary root, while programs and data come from the
    // installed /usr/lib/cups and /usr/share/cups.
    const QByteArray dosyalar = "ServerRoot " + k + "\nRequestRoot " + k + "/spool\nCacheDir " + k +
                                "/cache\nStateDir " + k + "/state\nTempDir " + k + "/tmp\nErrorLog " + k +
                                "/log/error_log\nAccessLog " + k + "/log/access_log\nPageLog " + k +
                                "/log/page_log\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\n"
                                "User lp\nGroup lp\nSandboxing Relaxed\nFileDevice Yes\n";
    if (!dosyaYaz(d.filePath("cupsd.conf"), ayar) || !dosyaYaz(d.filePath("cups-files.conf"), dosyalar)) {
        hata_ = QStringLiteral("cupsd configuration not written");
        return false;
    }
    // cupsd drops to lp for its jobs: the whole tree must be open to it
    herkeseAc(kok);
    for (const QString& ad : d.entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
        herkeseAc(d.filePath(ad));

    cupsd_.setProcessChannelMode(QProcess::MergedChannels);
    // a test that crashes takes its scheduler with it
    cupsd_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    cupsd_.start(programYolu(QStringLiteral("cupsd")),
                 {QStringLiteral("-c"), d.filePath("cupsd.conf"), QStringLiteral("-s"), d.filePath("cups-files.conf"),
                  QStringLiteral("-f")});
    if (!cupsd_.waitForStarted(10000)) {
        hata_ = QStringLiteral("cupsd did not start: %1").arg(cupsd_.errorString());
        return false;
    }
    QElapsedTimer t;
    t.start();
    // Polls for up to 30 s in steps of about 20 ms. waitForFinished(20) both pauses and notices an
    // early exit, which is reported with cupsd's output and error log; the first accepted
    // connection ends the wait.
    while (t.elapsed() < 30000) {
        if (cupsd_.state() == QProcess::NotRunning) {
            hata_ = QStringLiteral("cupsd ended: %1 %2").arg(QString::fromLocal8Bit(cupsd_.readAll()), gunluk());
            return false;
        }
        if (baglanabilir(port_))
            return true;
        cupsd_.waitForFinished(20);
    }
    hata_ = QStringLiteral("cupsd does not answer on %1").arg(adres());
    // Killed so that the constructor's next attempt does not start beside a scheduler that is
    // still running.
    cupsd_.kill();
    cupsd_.waitForFinished(5000);
    return false;
}

// `-h adres` sends the program to this server whatever CUPS_SERVER holds. A timeout while starting
// or finishing kills it; a crash or a nonzero exit puts its merged output into hata_.
bool CupsSunucusu::yonet(const QString& program, const QStringList& argumanlar) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(programYolu(program), QStringList{QStringLiteral("-h"), adres()} + argumanlar);
    if (!p.waitForStarted(10000) || !p.waitForFinished(60000)) {
        hata_ = QStringLiteral("%1 did not run: %2").arg(program, p.errorString());
        p.kill();
        p.waitForFinished(5000);
        return false;
    }
    const QString cikti = QString::fromLocal8Bit(p.readAll());
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        hata_ = QStringLiteral("%1 %2: %3").arg(program, argumanlar.join(u' '), cikti);
        return false;
    }
    return true;
}

bool CupsSunucusu::kuyrukEkle(const QString& ad, bool varsayilan) {
    if (!calisiyor_)
        return false;
    // The capture socket is made before lpadmin runs so that its port can go into the device URI;
    // when either lpadmin call fails, it is destroyed on return.
    auto y = std::make_unique<Yakalayici>();
    if (!y->hazir()) {
        hata_ = QStringLiteral("no capture socket for %1").arg(ad);
        return false;
    }
    const QString uri = QStringLiteral("socket://127.0.0.1:%1").arg(y->port());
    // "-m raw": no filter touches a job; lpadmin warns that raw queues are
    // deprecated, which does not matter here.
    if (!yonet(QStringLiteral("lpadmin"), {QStringLiteral("-p"), ad, QStringLiteral("-v"), uri, QStringLiteral("-E"), QStringLiteral("-m"),
                  QStringLiteral("raw")}))
        return false;
    if (varsayilan && !yonet(QStringLiteral("lpadmin"), {QStringLiteral("-d"), ad}))
        return false;
    // A name added twice replaces the earlier capture object, whose thread is then stopped and
    // joined.
    kuyruklar_[ad] = std::move(y);
    return true;
}

// An unknown queue gives nothing at once, without waiting.
std::optional<QByteArray> CupsSunucusu::sonrakiIs(const QString& ad, int enFazlaMs) {
    const auto it = kuyruklar_.find(ad);
    if (it == kuyruklar_.end())
        return std::nullopt;
    return it->second->al(enFazlaMs);
}

int CupsSunucusu::bekleyenIs(const QString& ad) const {
    const auto it = kuyruklar_.find(ad);
    return it == kuyruklar_.end() ? 0 : it->second->bekleyen();
}

// Empty when the log cannot be opened, for example before cupsd has written it.
QString CupsSunucusu::gunluk() const {
    QFile f(QDir(dizin_.path()).filePath(QStringLiteral("log/error_log")));
    return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()) : QString();
}

} // namespace testsupport
