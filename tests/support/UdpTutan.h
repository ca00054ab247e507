#pragma once
// Whether a given process holds a UDP port. A test that chose a free port
// for the program and waits for the program to bind it cannot tell from a
// failed bind of its own who took the port: another program on the machine
// may have been handed the same number meanwhile, and the datagrams sent
// there would never reach the program under test.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QString>

#include <unistd.h>

namespace testsupport {

inline bool udpTutuyor(qint64 Pid, quint16 Port) {
    if (Pid <= 0)
        return false;
    // The sockets bound to the port: "sl local_address rem_address st ...
    // uid timeout inode" with the local address as hex "ADDR:PORT".
    QSet<QByteArray> soketler;
    for (const char* tablo : {"/proc/net/udp", "/proc/net/udp6"}) {
        QFile f(QString::fromLatin1(tablo));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        f.readLine();
        while (!f.atEnd()) {
            const QList<QByteArray> a = f.readLine().simplified().split(' ');
            if (a.size() < 10)
                continue;
            bool ok = false;
            if (a[1].mid(a[1].lastIndexOf(':') + 1).toUInt(&ok, 16) == Port && ok)
                soketler.insert("socket:[" + a[9] + "]");
        }
    }
    if (soketler.isEmpty())
        return false;
    const QDir d(QStringLiteral("/proc/%1/fd").arg(Pid));
    for (const QString& ad : d.entryList(QDir::NoDotAndDotDot | QDir::System | QDir::Files | QDir::AllEntries)) {
        char hedef[64];
        const ssize_t n = ::readlink(d.filePath(ad).toLocal8Bit().constData(), hedef, sizeof hedef);
        if (n > 0 && soketler.contains(QByteArray(hedef, int(n))))
            return true;
    }
    return false;
}

} // namespace testsupport
