// The built Kartovel listening for TCP/IP readers, with its datagrams going
// to 127.0.0.1: eight readers connect and each reads its share of the cards
// at once (1,000 by default, VANDREL_BENCH_KART); the time from a reading
// written by its reader to its datagram received, and the agent's memory
// afterwards (resident set and its peak, from /proc).
#include "tests/support/BosPort.h"
#include "tests/support/TempDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpSocket>
#include <QThread>
#include <QUdpSocket>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#ifndef KARTOVEL
#error "bench_kartovel needs KARTOVEL, the path of the built Kartovel"
#endif

namespace {

// Gives the variable's value only when it parses as an integer above zero; unset, "0", "-5" or
// "abc" all give the default.
int ortamSayisi(const char* ad, int varsayilan) {
    bool ok = false;
    const int n = qEnvironmentVariableIntValue(ad, &ok);
    return ok && n > 0 ? n : varsayilan;
}

// Keeps the VmRSS and VmHWM lines of /proc/<pid>/status, inner whitespace squeezed, two spaces
// after each; empty when the file cannot be opened.
QByteArray bellek(qint64 pid) {
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    QByteArray v;
    if (!f.open(QIODevice::ReadOnly))
        return v;
    for (const QByteArray& s : f.readAll().split('\n'))
        if (s.startsWith("VmRSS") || s.startsWith("VmHWM"))
            v += s.simplified() + "  ";
    return v;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int kartSayisi = ortamSayisi("VANDREL_BENCH_KART", 1000);
    constexpr int kOkuyucu = 8;

    QUdpSocket alici;
    // Port 0 lets the system pick a free port; the port it picked goes into tcpreader.ini as
    // UDPPort.
    if (!alici.bind(QHostAddress::LocalHost, 0))
        return 2;
    // 4 << 20 is 4 MiB, so more datagrams from the burst can wait in the socket while the loop
    // below is elsewhere.
    alici.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 4 << 20);
    const quint16 port = testsupport::bosPort();
    testsupport::TempDir ev;
    // True only when the whole value was written into the temporary directory.
    auto yaz = [&](const char* ad, const QByteArray& v) {
        QFile f(ev.file(QString::fromLatin1(ad)));
        return f.open(QIODevice::WriteOnly) && f.write(v) == v.size();
    };
    // Exit code 2 marks a failure before any card was sent.
    if (!yaz("kartovel.ini", "[Kartovel]\r\nDagiticiAdres=127.0.0.1\r\n") ||
        !yaz("tcpreader.ini", "[TCPReader]\r\nPort=" + QByteArray::number(port) + "\r\nUDPPort=" +
                                  QByteArray::number(alici.localPort()) + "\r\nOtoBaglanti=1\r\n"))
        return 2;

    QProcess kartovel;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("KARTOVEL_HOME", ev.path());
    env.insert("XDG_CONFIG_HOME", ev.file("config"));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    kartovel.setProcessEnvironment(env);
    kartovel.start(QStringLiteral(KARTOVEL), {});
    if (!kartovel.waitForStarted(30000))
        return 2;
    std::printf("agent at start:  %s\n", bellek(kartovel.processId()).constData());

    std::vector<std::unique_ptr<QTcpSocket>> okuyucular;
    // The agent may not listen yet just after it starts, so each reader retries every 50 ms and
    // gives up after 30 s.
    for (int i = 0; i < kOkuyucu; ++i) {
        auto s = std::make_unique<QTcpSocket>();
        QElapsedTimer t;
        t.start();
        for (;;) {
            s->connectToHost(QHostAddress::LocalHost, port);
            if (s->waitForConnected(1000))
                break;
            s->abort();
            if (t.elapsed() > 30000)
                return 2;
            QThread::msleep(50);
        }
        okuyucular.push_back(std::move(s));
    }
    QThread::msleep(500);

    // Every card differs from the one before, so each is relayed.
    std::map<QByteArray, qint64> gonderilen;
    QElapsedTimer saat;
    saat.start();
    std::vector<QByteArray> paketler(kOkuyucu);
    // Card i goes to reader i % 8: with 1,000 cards each reader gets 125 lines, written as one
    // block.
    for (int i = 0; i < kartSayisi; ++i) {
        const QByteArray kart = QByteArray::number(10000000 + i);
        paketler[i % kOkuyucu] += "T150:K01" + kart + '\n';
    }
    for (int i = 0; i < kartSayisi; ++i)
        gonderilen[QByteArray::number(10000000 + i)] = 0;
    // Taken after the packets are built, so the times hold only the writing and the relaying.
    const qint64 bas = saat.nsecsElapsed();
    for (int r = 0; r < kOkuyucu; ++r)
        okuyucular[r]->write(paketler[r]);
    for (auto& s : okuyucular)
        s->flush();

    std::vector<double> gecikme;
    int alinan = 0;
    // qint64(60) keeps 60 * 10^9 from overflowing int.
    while (alinan < kartSayisi && saat.nsecsElapsed() - bas < qint64(60) * 1000000000) {
        for (auto& s : okuyucular) {
            // No event loop runs here, so the zero wait pushes out pending bytes without blocking,
            // and reading keeps the acknowledgements from piling up.
            s->waitForBytesWritten(0);
            s->readAll();  // the agent's acknowledgements
        }
        // A short wait, so the sockets above are served again even when no datagram comes.
        if (!alici.waitForReadyRead(50))
            continue;
        while (alici.hasPendingDatagrams()) {
            QByteArray d(int(alici.pendingDatagramSize()), '\0');
            alici.readDatagram(d.data(), d.size());
            const qint64 simdi = saat.nsecsElapsed();
            // Takes everything after "KARTID="; without it indexOf gives -1, so the text from
            // offset 6 is taken and counts only if it matches a sent card.
            const QByteArray kart = d.mid(d.indexOf("KARTID=") + 7);
            if (gonderilen.count(kart)) {
                // Measured from the one moment all readings were written, not from each card's own
                // write.
                gecikme.push_back(double(simdi - bas) / 1e6);
                ++alinan;
            }
        }
    }
    const double toplam = double(saat.nsecsElapsed() - bas) / 1e6;
    QThread::msleep(200);
    const QByteArray son = bellek(kartovel.processId());
    kartovel.kill();
    kartovel.waitForFinished(10000);

    std::sort(gecikme.begin(), gecikme.end());
    // Nearest rank, rounded: with 1,000 delays, p = 0.99 gives index 989.01 + 0.5, truncated to
    // 989; -1 when nothing came.
    auto yuzde = [&](double p) {
        return gecikme.empty() ? -1.0 : gecikme[std::min(gecikme.size() - 1, std::size_t(p * double(gecikme.size() - 1) + 0.5))];
    };
    std::printf("readers: %d, readings: %d (all written at once), datagrams received: %d\n", kOkuyucu, kartSayisi,
                alinan);
    std::printf("reading -> datagram: median %.2f ms  p99 %.2f ms  max %.2f ms  (all %d in %.1f ms)\n", yuzde(0.5),
                yuzde(0.99), gecikme.empty() ? -1.0 : gecikme.back(), alinan, toplam);
    std::printf("agent after them: %s\n", son.constData());
    // Exit code 0 only when as many datagrams were counted as cards sent.
    return alinan == kartSayisi ? 0 : 1;
}
