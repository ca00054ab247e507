/*
 * Runs a private Firebird server from a temporary root folder. The constructor links and copies
 * the installed engine's files into that root, writes its configuration and makes the security
 * database with isql, recording the first failure in hata_. baslat then starts the server as a
 * child QProcess with FIREBIRD pointing at the root and waits until a SYSDBA service login
 * succeeds. oldur kills the server and waits for its port to close, and the destructor calls it
 * while the server runs. istemciOrtami gives client programs a FIREBIRD folder of their own that
 * holds only the port.
 */
#include "tests/support/OzelFirebird.h"

#include "tests/support/Bekle.h"
#include "tests/support/BosPort.h"

#include <QDir>
#include <QFile>
#include <QTcpSocket>

#include <csignal>

namespace testsupport {

namespace {

// The installed engine and its tools; the constructor needs the three programs to exist.
const QString kKurulu = QStringLiteral("/usr/lib/x86_64-linux-gnu/firebird/3.0");
const QString kSunucu = QStringLiteral("/usr/sbin/firebird");
const QString kIsql = QStringLiteral("/usr/bin/isql-fb");
const QString kSvcmgr = QStringLiteral("/usr/bin/fbsvcmgr");

bool yaz(const QString& yol, const QByteArray& icerik) {
    QFile f(yol);
    // True only when the file opened and every byte was written.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(icerik) == icerik.size();
}

// The installed root's parts that a root folder of ours shares.
bool baglantilar(const QString& kok, const QStringList& adlar) {
    // Stops at the first link that fails, for instance when the name already exists under kok.
    for (const QString& ad : adlar)
        if (!QFile::link(kKurulu + '/' + ad, kok + '/' + ad))
            return false;
    return true;
}

} // namespace

// Each early return leaves hata_ set, so hazir() is false and baslat refuses to run.
OzelFirebird::OzelFirebird() : kok_(QDir::tempPath() + QStringLiteral("/vandrel-fb-XXXXXX")) {
    for (const QString& p : {kSunucu, kIsql, kSvcmgr})
        if (!QFile::exists(p)) {
            hata_ = p + QStringLiteral(" is missing: run scripts/setup.sh (firebird3.0-server, firebird3.0-utils)");
            return;
        }
    if (!kok_.isValid()) {
        hata_ = QStringLiteral("no temporary folder");
        return;
    }
    // The port is fixed for the object's life; every configuration file and connection name below
    // uses it.
    port_ = bosPort();
    const QString kok = kok_.path();
    const QString guvenlik = kok + QStringLiteral("/security3.fdb");
    const QString istemci = kok + QStringLiteral("/istemci");
    QDir().mkpath(kok + QStringLiteral("/kilit"));
    QDir().mkpath(veriKlasoru());
    QDir().mkpath(istemci);
    const QByteArray portSatiri = "RemoteServicePort = " + QByteArray::number(port_) + '\n';
    // The && chain stops at the first step that fails.
    const bool tamam =
        baglantilar(kok, {"plugins", "lib", "UDF", "firebird.msg", "plugins.conf"}) &&
        // The character sets' module is refused behind a link: a copy.
        QDir().mkpath(kok + QStringLiteral("/intl")) &&
        QFile::copy(kKurulu + QStringLiteral("/intl/libfbintl.so"), kok + QStringLiteral("/intl/libfbintl.so")) &&
        QFile::copy(kKurulu + QStringLiteral("/intl/fbintl.conf"), kok + QStringLiteral("/intl/fbintl.conf")) &&
        yaz(kok + QStringLiteral("/firebird.conf"),
            portSatiri + "RemoteBindAddress = 127.0.0.1\nUdfAccess = None\nSecurityDatabase = " +
                QFile::encodeName(guvenlik) + '\n') &&
        yaz(kok + QStringLiteral("/databases.conf"),
            "security.db = " + QFile::encodeName(guvenlik) + "\n{\n\tRemoteAccess = false\n}\n") &&
        // The client side: the same port, the installed engine otherwise.
        baglantilar(istemci, {"plugins", "intl", "lib", "firebird.msg", "plugins.conf", "databases.conf"}) &&
        yaz(istemci + QStringLiteral("/firebird.conf"), portSatiri);
    if (!tamam) {
        hata_ = QStringLiteral("the root folder could not be prepared in ") + kok;
        return;
    }
    // The security database, made with the embedded engine of this root.
    QProcess isql;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FIREBIRD"), kok);
    env.insert(QStringLiteral("FIREBIRD_LOCK"), kok + QStringLiteral("/kilit"));
    isql.setProcessEnvironment(env);
    isql.setProcessChannelMode(QProcess::MergedChannels);
    // The script goes through stdin; closing the write channel gives isql the end of its input so
    // that it exits.
    isql.start(kIsql, {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA")});
    isql.write("CREATE DATABASE '" + QFile::encodeName(guvenlik) +
               "';\nCREATE USER SYSDBA PASSWORD 'masterkey' USING PLUGIN Srp;\nCOMMIT;\n");
    isql.closeWriteChannel();
    // The file check catches an isql that ended with code 0 yet made no database; its merged
    // output goes into hata_.
    if (!isql.waitForFinished(60000) || isql.exitCode() != 0 || !QFile::exists(guvenlik))
        hata_ = QStringLiteral("the security database was not made: ") + QString::fromLocal8Bit(isql.readAll());
}

// Runs before the members are destroyed, so the server is killed before kok_ removes the folder it
// runs from.
OzelFirebird::~OzelFirebird() {
    if (calisiyor())
        oldur();
}

QString OzelFirebird::veritabaniAdi(const QString& yol) const {
    return QStringLiteral("127.0.0.1/%1:%2").arg(port_).arg(yol);
}

QString OzelFirebird::veriKlasoru() const { return kok_.path() + QStringLiteral("/veri"); }

QProcessEnvironment OzelFirebird::istemciOrtami(QProcessEnvironment ortam) const {
    ortam.insert(QStringLiteral("FIREBIRD"), kok_.path() + QStringLiteral("/istemci"));
    return ortam;
}

QString OzelFirebird::gunluk() const {
    QFile f(kok_.path() + QStringLiteral("/firebird.log"));
    // Only the last 4,000 bytes; an empty string when there is no log yet.
    return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll().right(4000)) : QString();
}

bool OzelFirebird::dinliyor() const {
    QTcpSocket s;
    s.connectToHost(QStringLiteral("127.0.0.1"), port_);
    // True when something accepts a TCP connection on the port within 200 ms.
    return s.waitForConnected(200);
}

::testing::AssertionResult OzelFirebird::baslat(int enFazlaMs) {
    if (!hazir())
        return ::testing::AssertionFailure() << hata_.toStdString();
    // A running server is left as it is and not restarted.
    if (calisiyor())
        return ::testing::AssertionSuccess();
    // The same root and lock folder that the security database was made with.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FIREBIRD"), kok_.path());
    env.insert(QStringLiteral("FIREBIRD_LOCK"), kok_.path() + QStringLiteral("/kilit"));
    sunucu_.setProcessEnvironment(env);
    sunucu_.setWorkingDirectory(kok_.path());
    sunucu_.setProcessChannelMode(QProcess::ForwardedChannels);
    sunucu_.start(kSunucu, {});
    if (!sunucu_.waitForStarted(30000))
        return ::testing::AssertionFailure() << "the Firebird server did not start: "
                                             << sunucu_.errorString().toStdString();
    // A cheap port check comes first, then a real SYSDBA login through the service manager with
    // the client environment; only a normal exit with code 0 counts.
    const auto girisOlur = [this] {
        if (!dinliyor())
            return false;
        QProcess svc;
        svc.setProcessEnvironment(istemciOrtami());
        svc.setProcessChannelMode(QProcess::MergedChannels);
        svc.start(kSvcmgr, {QStringLiteral("127.0.0.1/%1:service_mgr").arg(port_), QStringLiteral("user"),
                            QStringLiteral("SYSDBA"), QStringLiteral("password"), QStringLiteral("masterkey"),
                            QStringLiteral("info_server_version")});
        return svc.waitForFinished(10000) && svc.exitStatus() == QProcess::NormalExit && svc.exitCode() == 0;
    };
    // Waiting stops early if the server exits, and the second calisiyor() check then turns that
    // into a failure instead of a pass.
    if (!bekle([&] { return !calisiyor() || girisOlur(); }, enFazlaMs, 50) || !calisiyor())
        return ::testing::AssertionFailure() << "the Firebird server on port " << port_
                                             << " does not take SYSDBA's login; its log:\n"
                                             << gunluk().toStdString();
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult OzelFirebird::oldur(int enFazlaMs) {
    // A server that is not running counts as success, so the destructor and tests may call this
    // more than once.
    if (!calisiyor())
        return ::testing::AssertionSuccess();
    ::kill(static_cast<pid_t>(sunucu_.processId()), SIGKILL);
    if (!sunucu_.waitForFinished(enFazlaMs))
        return ::testing::AssertionFailure() << "the Firebird server did not end";
    // The process ending is not enough, so this also waits until the port refuses connections,
    // within enFazlaMs.
    if (!bekle([&] { return !dinliyor(); }, enFazlaMs, 50))
        return ::testing::AssertionFailure() << "port " << port_ << " still listens";
    return ::testing::AssertionSuccess();
}

} // namespace testsupport
