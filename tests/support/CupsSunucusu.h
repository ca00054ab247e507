#pragma once
// A private CUPS scheduler for one test: cupsd runs from a temporary folder
// and listens on a free loopback port; while the object lives CUPS_SERVER
// points the process (libcups, and Qt's printing through it) at it, and the
// default-destination variables LPDEST and PRINTER are cleared. Raw queues
// send their jobs over the socket backend to a capture socket of the
// fixture on loopback, so a test gets the job's bytes as a printer would.
// The destructor stops cupsd, removes the folder and puts the environment
// back.
//
// cupsd refuses to run its jobs as root and needs root to switch to the
// "lp" user: the fixture works only when the test runs as root on a machine
// with cupsd installed; eksik() tells why otherwise.
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <map>
#include <memory>
#include <optional>

namespace testsupport {

class CupsSunucusu {
public:
    // Why no private scheduler can run here; empty when one can.
    static QString eksik();

    // Starts cupsd and waits until it answers; calisiyor() tells whether it
    // did, hata() why not.
    CupsSunucusu();
    ~CupsSunucusu();
    CupsSunucusu(const CupsSunucusu&) = delete;
    CupsSunucusu& operator=(const CupsSunucusu&) = delete;

    bool calisiyor() const { return calisiyor_; }
    QString hata() const { return hata_; }
    // "127.0.0.1:<port>", as CUPS_SERVER holds it.
    QString adres() const;

    // Adds an enabled raw queue `ad` whose jobs go to a capture socket of
    // its own; `varsayilan` makes it the server's default printer. False
    // with hata() when lpadmin refused.
    bool kuyrukEkle(const QString& ad, bool varsayilan = false);

    // The bytes of the next job queue `ad` delivered (the backend connects,
    // sends and closes). Waits up to `enFazlaMs` for the connection to
    // close; nothing when no job arrived by then.
    std::optional<QByteArray> sonrakiIs(const QString& ad, int enFazlaMs = 60000);
    // Jobs already delivered to the queue's socket and not yet taken.
    int bekleyenIs(const QString& ad) const;

    // Runs a CUPS administration program (lpadmin, cupsreject, cupsdisable
    // ...) against this server: `program -h <adres> argumanlar`. False with
    // hata() when it failed.
    bool yonet(const QString& program, const QStringList& argumanlar);

    // The scheduler's error log, for a failure message.
    QString gunluk() const;

    class Yakalayici; // the capture socket of one queue

private:
    bool baslat();

    QTemporaryDir dizin_;
    QProcess cupsd_;
    quint16 port_ = 0;
    bool calisiyor_ = false;
    QString hata_;
    std::map<QString, std::unique_ptr<Yakalayici>> kuyruklar_;
    // the environment as it was before
    std::map<QByteArray, std::optional<QByteArray>> eskiOrtam_;
};

} // namespace testsupport
