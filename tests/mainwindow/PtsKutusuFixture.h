#pragma once
// A workstation whose plate box is played on a loopback socket: the
// station's box settings point at it, and what the box is sent (barriers,
// display lines) is read back from it.
#include "tests/mainwindow/AracAkisFixture.h"

#include "components/MvNotify.h"
#include "components/NotifyU.h"
#include "tests/support/BosPort.h"

#include <QLabel>
#include <QUdpSocket>

class PtsKutusuFixture : public AracAkisFixture {
protected:
    // Binds the box and writes the station's settings of a box workstation
    // (entry camera 1, exit camera 2, no second entry lane).
    void kutuyuKur() {
        ASSERT_TRUE(kutu.bind(QHostAddress::LocalHost, 0));
        istasyon(QStringLiteral("PTSKULLAN"), QStringLiteral("True"));
        istasyon(QStringLiteral("PTSTIP"), QStringLiteral("1"));
        istasyon(QStringLiteral("PTSPORT"), QString::number(testsupport::bosPort()));
        istasyon(QStringLiteral("PTSGIRISKAMERAID"), QStringLiteral("1"));
        istasyon(QStringLiteral("PTSGIRISKAMERA2ID"), QStringLiteral("0"));
        istasyon(QStringLiteral("PTSCIKISKAMERAID"), QStringLiteral("2"));
        istasyon(QStringLiteral("PTSKUTUPORT"), QString::number(kutu.localPort()));
        istasyon(QStringLiteral("PTSDINLEMEADRESI"), QStringLiteral("127.0.0.1"));
    }

    static void isle() {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    // The datagrams the box received so far.
    QStringList komutlar() {
        QTest::qWait(20);
        while (kutu.hasPendingDatagrams()) {
            QByteArray d(int(kutu.pendingDatagramSize()), '\0');
            kutu.readDatagram(d.data(), d.size());
            alinan << QString::fromLatin1(d);
        }
        return alinan;
    }

    // The notifications on screen.
    QStringList bildirimler() const {
        QStringList l;
        for (TNotifyForm* p : f->MvNotify1->Pencereler())
            l << p->LabelNotify->text();
        return l;
    }

    QUdpSocket kutu;
    QStringList alinan;
};
