#pragma once
// Card readers played by the tests, speaking the agent's line protocol from
// the reader's side: a TCP/IP reader that connects to the agent or that the
// agent connects to, and a serial reader on a pseudo-terminal. Each records
// the command lines it received and answers them through `yanitla` (no
// answer when it returns nothing).
#include "tests/support/PtyCifti.h"

#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <functional>
#include <optional>

namespace testkartovel {

// One command line as the reader reads it.
struct Komut {
    QByteArray sira, no, komut, parametre;
    static Komut coz(const QByteArray& satir) {
        Komut k;
        const QList<QByteArray> p = satir.mid(1).split(':');
        if (p.size() >= 4) {
            k.sira = p[0];
            k.no = p[1];
            k.komut = p[2];
            k.parametre = satir.mid(1 + p[0].size() + 1 + p[1].size() + 1 + p[2].size() + 1);
        }
        return k;
    }
};

using Yanitlayici = std::function<std::optional<QByteArray>(const Komut&)>;

class SatirToplayici {
public:
    QList<QByteArray> satirlar;
    Yanitlayici yanitla;
    // The bytes received; whole lines are answered through `yaz`.
    void ekle(const QByteArray& veri, const std::function<void(const QByteArray&)>& yaz) {
        tampon_ += veri;
        qsizetype lf;
        while ((lf = tampon_.indexOf('\n')) >= 0) {
            const QByteArray satir = tampon_.left(lf);
            tampon_.remove(0, lf + 1);
            satirlar << satir;
            if (yanitla) {
                const Komut k = Komut::coz(satir);
                if (const auto y = yanitla(k))
                    yaz("R" + k.sira + ':' + *y + '\n');
            }
        }
    }

private:
    QByteArray tampon_;
};

// A TCP/IP reader on its socket (connected to the agent, or accepted by
// the reader's own server).
class TcpOkuyucu : public QObject {
public:
    explicit TcpOkuyucu(QTcpSocket* s = nullptr) : soket(s ? s : new QTcpSocket) {
        soket->setParent(this);
        connect(soket, &QTcpSocket::readyRead, this,
                [this] { toplayici.ekle(soket->readAll(), [this](const QByteArray& y) { soket->write(y); }); });
    }
    // Connects from the address Kaynak (any when null) to Hedef:port.
    bool baglan(quint16 port, const QHostAddress& Kaynak = QHostAddress(),
                const QHostAddress& Hedef = QHostAddress(QHostAddress::LocalHost)) {
        if (!Kaynak.isNull() && !soket->bind(Kaynak, 0))
            return false;
        soket->connectToHost(Hedef, port);
        return soket->waitForConnected(5000);
    }
    void gonder(const QByteArray& b) {
        soket->write(b);
        soket->flush();
    }
    QList<QByteArray>& satirlar() { return toplayici.satirlar; }

    QTcpSocket* soket;
    SatirToplayici toplayici;
};

// A serial reader on the controlling side of a pseudo-terminal; it looks
// at the line every few milliseconds while the event loop runs.
class SeriOkuyucu : public QObject {
public:
    SeriOkuyucu() {
        zaman_.setInterval(5);
        connect(&zaman_, &QTimer::timeout, this, [this] {
            const QByteArray v = pty.Oku(0);
            if (!v.isEmpty())
                toplayici.ekle(v, [this](const QByteArray& y) { pty.Yaz(y); });
        });
        zaman_.start();
    }
    QList<QByteArray>& satirlar() { return toplayici.satirlar; }

    testsupport::PtyCifti pty;
    SatirToplayici toplayici;

private:
    QTimer zaman_;
};

} // namespace testkartovel
