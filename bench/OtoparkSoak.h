#pragma once
// What the soak of several workstations (bench_otopark) looks at besides
// the barriers: each workstation on an X display of its own, watched from
// outside for windows in the modal state (a box that waits for a click
// stops whatever waits behind it); a row of the movements held by another
// attachment, as an isql session does; and the readings each workstation
// set aside, as its in-program list shows them.
#include "platform/db/Database.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include <poll.h>
#include <sys/socket.h>

namespace soak {

// Runs an X client on `ekran` and returns what it printed; empty after
// 10 s or on failure.
inline QString xCalistir(const QString& ekran, const QString& program, const QStringList& args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), ekran);
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForFinished(10000)) {
        p.kill();
        p.waitForFinished(2000);
        return {};
    }
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

// An Xvfb server on display :no for as long as the object lives.
class Ekran {
public:
    Ekran() = default;
    Ekran(const Ekran&) = delete;
    Ekran& operator=(const Ekran&) = delete;
    ~Ekran() {
        if (x_.state() != QProcess::NotRunning) {
            x_.terminate();
            if (!x_.waitForFinished(10000)) {
                x_.kill();
                x_.waitForFinished(5000);
            }
        }
    }
    // False (with the reason in `hata`) when the display is taken or the
    // server does not come up.
    bool baslat(int no, QString& hata) {
        ad_ = QStringLiteral(":%1").arg(no);
        if (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(no))) {
            hata = QStringLiteral("display %1 is taken").arg(ad_);
            return false;
        }
        x_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        x_.setStandardOutputFile(QProcess::nullDevice());
        x_.start(QStringLiteral("Xvfb"), {ad_, QStringLiteral("-screen"), QStringLiteral("0"),
                                          QStringLiteral("1366x768x24"), QStringLiteral("-nolisten"),
                                          QStringLiteral("tcp")});
        if (!x_.waitForStarted(10000)) {
            hata = QStringLiteral("Xvfb did not start: ") + x_.errorString();
            return false;
        }
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 15000) {
            if (x_.state() == QProcess::NotRunning)
                break;
            if (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(no)))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        hata = QStringLiteral("Xvfb on %1 did not come up").arg(ad_);
        return false;
    }
    QString ad() const { return ad_; }

private:
    QProcess x_;
    QString ad_;
};

// One window in the modal state as seen from outside: on which
// workstation, its title, from when to when (ms of the bench clock).
struct ModalPencere {
    int istasyon = 0;
    QString id, baslik;
    qint64 ilk = 0, son = 0;
    bool acik = true;
};

// Looks at every display every `aralikMs` on a thread of its own for
// windows in the modal state (the state Qt gives a box that blocks its
// window), and notes the titles of every other window shown besides the
// main window. A screenshot of the display is taken when a modal window
// is first seen, into `resimKlasoru` when one is given.
class ModalIzleyici {
public:
    ModalIzleyici(std::vector<QString> ekranlar, const QElapsedTimer* saat, int aralikMs, QString resimKlasoru)
        : ekranlar_(std::move(ekranlar)), saat_(saat), aralik_(aralikMs), resim_(std::move(resimKlasoru)) {}
    ~ModalIzleyici() { durdur(); }

    void baslat() {
        is_ = std::thread([this] { calis(); });
    }
    void durdur() {
        dur_ = true;
        if (is_.joinable())
            is_.join();
    }
    // Read after durdur(), or under the lock.
    std::vector<ModalPencere> pencereler() {
        std::lock_guard<std::mutex> k(kilit_);
        return bolumler_;
    }
    // Every title of a window shown besides the main window, per workstation,
    // with how many looks it was seen at.
    std::map<std::pair<int, QString>, int> gorulenler() {
        std::lock_guard<std::mutex> k(kilit_);
        return gorulen_;
    }
    int bakis() const { return bakis_.load(); }

    // The screen of display i into `dosya` (ImageMagick's import).
    static bool resimAl(const QString& ekran, const QString& dosya) {
        QProcess p;
        p.start(QStringLiteral("import"), {QStringLiteral("-display"), ekran, QStringLiteral("-window"),
                                           QStringLiteral("root"), dosya});
        return p.waitForFinished(20000) && p.exitCode() == 0;
    }

private:
    void calis() {
        while (!dur_) {
            const qint64 bas = saat_->elapsed();
            for (int i = 0; i < int(ekranlar_.size()) && !dur_; ++i)
                bak(i);
            ++bakis_;
            while (!dur_ && saat_->elapsed() - bas < aralik_)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    void bak(int i) {
        const QString& ekran = ekranlar_[size_t(i)];
        const QStringList idler = xCalistir(ekran, QStringLiteral("xdotool"),
                                            {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                             QStringLiteral("--name"), QString()})
                                      .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        const qint64 simdi = saat_->elapsed();
        QStringList modal;
        std::vector<std::pair<QString, QString>> yeni;
        std::map<QString, int> basliklar;
        for (const QString& id : idler) {
            const QString p = xCalistir(ekran, QStringLiteral("xprop"),
                                        {QStringLiteral("-id"), id, QStringLiteral("_NET_WM_STATE"),
                                         QStringLiteral("WM_NAME"), QStringLiteral("WM_TRANSIENT_FOR")});
            QString baslik;
            const int b = p.indexOf(QLatin1String("WM_NAME"));
            if (b >= 0) {
                const int t1 = p.indexOf(QLatin1Char('"'), b), t2 = p.lastIndexOf(QLatin1Char('"'));
                if (t1 >= 0 && t2 > t1)
                    baslik = p.mid(t1 + 1, t2 - t1 - 1);
            }
            // A window that belongs to another (a dialog, a pop-up) is
            // noted by its title; the main window is not.
            if (p.contains(QLatin1String("WM_TRANSIENT_FOR(WINDOW)")) || p.contains(QLatin1String("_NET_WM_STATE_MODAL")))
                ++basliklar[baslik];
            if (p.contains(QLatin1String("_NET_WM_STATE_MODAL"))) {
                modal << id;
                yeni.emplace_back(id, baslik);
            }
        }
        bool resim = false;
        {
            std::lock_guard<std::mutex> k(kilit_);
            for (const auto& [baslik, n] : basliklar)
                gorulen_[{i, baslik}] += n > 0 ? 1 : 0;
            for (ModalPencere& m : bolumler_)
                if (m.istasyon == i && m.acik && !modal.contains(m.id))
                    m.acik = false;
            for (const auto& [id, baslik] : yeni) {
                auto it = std::find_if(bolumler_.begin(), bolumler_.end(), [&](const ModalPencere& m) {
                    return m.istasyon == i && m.acik && m.id == id;
                });
                if (it != bolumler_.end()) {
                    it->son = simdi;
                    continue;
                }
                bolumler_.push_back({i, id, baslik, simdi, simdi, true});
                std::printf("[%6.1f s] workstation %d: modal window \"%s\"\n", double(simdi) / 1000, i,
                            qPrintable(baslik));
                std::fflush(stdout);
                resim = true;
            }
        }
        if (resim && !resim_.isEmpty())
            resimAl(ekran, QStringLiteral("%1/modal-%2-%3.png").arg(resim_).arg(i).arg(simdi));
    }

    std::vector<QString> ekranlar_;
    const QElapsedTimer* saat_;
    int aralik_;
    QString resim_;
    std::thread is_;
    std::atomic<bool> dur_{false};
    std::atomic<int> bakis_{0};
    std::mutex kilit_;
    std::vector<ModalPencere> bolumler_;
    std::map<std::pair<int, QString>, int> gorulen_;
};

// A second attachment, as an isql session: it changes the row of `plaka`
// in state `durum` as soon as the row is there (for at most `aramaMs`),
// keeps its transaction open for `tutMs`, then commits. A failure (the
// server away) ends it quietly.
class SatirTutucu {
public:
    SatirTutucu(const db::ConnectParams& baglanti, const QString& plaka, const QString& durum, int tutMs,
                const QElapsedTimer* saat, int aramaMs = 30000)
        : plaka_(plaka), durum_(durum) {
        is_ = std::thread([=, this] {
            try {
                db::Database vt;
                vt.setParams(baglanti);
                vt.connect();
                db::Transaction tr(vt);
                tr.start();
                {
                    db::Statement q(vt, &tr);
                    q.prepare(QStringLiteral("UPDATE HAREKET SET ACIKLA='isql' WHERE PLAKA=:P AND ARACDURUM=:D"));
                    q.setParam(QStringLiteral("P"), plaka);
                    q.setParam(QStringLiteral("D"), durum);
                    for (int i = 0; i < aramaMs / 10 && !tutuyor_; ++i) {
                        q.execute();
                        if (q.rowsAffected() >= 1) {
                            tuttu_ = saat->elapsed();
                            tutuyor_ = true;
                        } else {
                            std::this_thread::sleep_for(std::chrono::milliseconds(10));
                        }
                    }
                    q.close();
                }
                if (tutuyor_)
                    std::this_thread::sleep_for(std::chrono::milliseconds(tutMs));
                tr.commit();
                vt.disconnect();
                birakti_ = saat->elapsed();
            } catch (const std::exception& e) {
                hata_ = QString::fromUtf8(e.what());
            }
            bitti_ = true;
        });
    }
    ~SatirTutucu() {
        if (is_.joinable())
            is_.join();
    }
    bool tutuyor() const { return tutuyor_; }
    bool bitti() const { return bitti_; }
    QString plaka_, durum_;
    // Read once bitti(): when the row was taken and let go (ms of the
    // bench clock, -1: never), and the failure, if any.
    qint64 tuttu() const { return tuttu_; }
    qint64 birakti() const { return birakti_; }
    QString hata() const { return hata_; }

private:
    std::thread is_;
    std::atomic<bool> tutuyor_{false}, bitti_{false};
    std::atomic<qint64> tuttu_{-1}, birakti_{-1};
    QString hata_;
};

// The boxes' UDP ports read on a thread of their own, each datagram
// stamped with the moment it arrived: the bench's own loop may be held up
// by a workstation that does not answer (stopped), and a barrier must not
// look late for it.
class KutuDinleyici {
public:
    KutuDinleyici(std::vector<int> soketler, const QElapsedTimer* saat)
        : soketler_(std::move(soketler)), saat_(saat), gelen_(soketler_.size()) {
        is_ = std::thread([this] { calis(); });
    }
    ~KutuDinleyici() {
        dur_ = true;
        if (is_.joinable())
            is_.join();
    }
    // What box i received since the last call: (ms of the bench clock, text).
    std::vector<std::pair<qint64, QString>> al(int i) {
        std::lock_guard<std::mutex> k(kilit_);
        std::vector<std::pair<qint64, QString>> v;
        v.swap(gelen_[size_t(i)]);
        return v;
    }

private:
    void calis() {
        std::vector<pollfd> p;
        for (int s : soketler_)
            p.push_back({s, POLLIN, 0});
        char tampon[65536];
        while (!dur_) {
            if (::poll(p.data(), nfds_t(p.size()), 20) <= 0)
                continue;
            for (size_t i = 0; i < p.size(); ++i) {
                if (!(p[i].revents & POLLIN))
                    continue;
                for (;;) {
                    const ssize_t n = ::recv(soketler_[i], tampon, sizeof tampon, MSG_DONTWAIT);
                    if (n < 0)
                        break;
                    const qint64 an = saat_->elapsed();
                    std::lock_guard<std::mutex> k(kilit_);
                    gelen_[i].emplace_back(an, QString::fromLatin1(tampon, int(n)));
                }
            }
        }
    }

    std::vector<int> soketler_;
    const QElapsedTimer* saat_;
    std::vector<std::vector<std::pair<qint64, QString>>> gelen_;
    std::thread is_;
    std::atomic<bool> dur_{false};
    std::mutex kilit_;
};

// One record of a workstation's set-aside readings, as its list shows it.
struct KenarKaydi {
    QString plaka, neden;
    int serit = -1, kod = 0;
    QTime zaman;  // the reading's time as the record gives it
    bool kullanildi = false;  // matched with a reading already
};

// The set-aside readings of the workstation whose program folder is `yol`.
inline std::vector<KenarKaydi> kenarKayitlari(const QString& yol) {
    std::vector<KenarKaydi> l;
    const QDir d(yol + QStringLiteral("/TEMP/PtsKenarda"));
    for (const QString& ad : d.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name)) {
        QFile f(d.filePath(ad));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        KenarKaydi k;
        const QStringList satirlar = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
        for (const QString& s : satirlar) {
            const QString a = s.section(QLatin1Char('='), 0, 0), v = s.section(QLatin1Char('='), 1);
            if (a == QLatin1String("PLAKA"))
                k.plaka = v;
            else if (a == QLatin1String("SERIT"))
                k.serit = v.toInt();
            else if (a == QLatin1String("KOD"))
                k.kod = v.toInt();
            else if (a == QLatin1String("NEDEN"))
                k.neden = v;
            else if (a == QLatin1String("ZAMAN"))
                k.zaman = QDateTime::fromString(v, Qt::ISODateWithMs).time();
        }
        if (k.plaka.isEmpty() && !satirlar.isEmpty())
            k.plaka = satirlar.first().section(QStringLiteral(" : "), 0, 0);
        l.push_back(k);
    }
    return l;
}

// A set-aside record that says the reading was taken for a repeat of one
// before it (nothing to do for anyone).
inline bool tekrarSayildi(const KenarKaydi& k) { return k.neden.contains(QStringLiteral("Tekrarlanan okuma")); }

}  // namespace soak
