#pragma once
// The peak resident memory of this process, measured from a moment on:
// sifirla() starts a new peak (Linux resets VmHWM through clear_refs),
// mb() is the peak since then, simdi() what is in use now, in megabytes.
#include <QFile>
#include <QString>

namespace tepebellek {

inline void sifirla() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

inline qint64 durum(const char* alan) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& satir : f.readAll().split('\n'))
        if (satir.startsWith(alan))
            return satir.mid(6).trimmed().split(' ').first().toLongLong() / 1024;
    return -1;
}

// The peak since sifirla(), and the memory in use now.
inline qint64 mb() { return durum("VmHWM:"); }
inline qint64 simdi() { return durum("VmRSS:"); }

} // namespace tepebellek
