#pragma once
// A Firebird 3 server of one test's own, so that a test may kill it and
// start it again without touching the server the other tests share on
// 127.0.0.1:3050. The Debian server binary runs from a temporary root folder
// (its own firebird.conf with a free loopback port, its own lock folder and
// its own security database holding SYSDBA with the password "masterkey";
// the server's plugins, character sets and messages are linked in from the
// installed root) as a child of the test process, as the test's user.
//
// Programs that name the server as "127.0.0.1:<path>" reach this one when
// their environment holds istemciOrtami(): its FIREBIRD folder gives the
// client library this server's port as the default one. A test process
// itself names it as veritabaniAdi() does ("127.0.0.1/<port>:<path>").
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

namespace testsupport {

class OzelFirebird {
public:
    // Prepares the root folder and the security database; the server does
    // not run yet. hazir() tells whether that worked, hata() why not.
    OzelFirebird();
    ~OzelFirebird();
    OzelFirebird(const OzelFirebird&) = delete;
    OzelFirebird& operator=(const OzelFirebird&) = delete;

    bool hazir() const { return hata_.isEmpty(); }
    QString hata() const { return hata_; }

    // Starts the server and waits until it accepts SYSDBA's login.
    ::testing::AssertionResult baslat(int enFazlaMs = 60000);
    // Kills the server (SIGKILL: a crash or a power cut, nothing closed in
    // order) and waits until it is gone and its port is free.
    ::testing::AssertionResult oldur(int enFazlaMs = 30000);
    bool calisiyor() const { return sunucu_.state() == QProcess::Running; }

    quint16 port() const { return port_; }
    // "127.0.0.1/<port>:<yol>".
    QString veritabaniAdi(const QString& yol) const;
    // A folder for database files that the server can reach.
    QString veriKlasoru() const;
    // FIREBIRD of a program that names this server without its port.
    QProcessEnvironment istemciOrtami(QProcessEnvironment ortam = QProcessEnvironment::systemEnvironment()) const;
    // The server's own log, for a failure message.
    QString gunluk() const;

private:
    bool dinliyor() const;

    QTemporaryDir kok_;
    QProcess sunucu_;
    quint16 port_ = 0;
    QString hata_;
};

} // namespace testsupport
