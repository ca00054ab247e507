// TForm1: the card relay. Every new card read on a reader goes out as one
// datagram "CIHAZID=<reader>;KARTID=<card>" (code page 1254, no
// terminator), with "KONTPARAM=<value>;" in front on the TCP/IP path when a
// control parameter is set. A card held on the readers is sent once, until a
// reading of another length (the card was taken away) clears the last card.
#include "kartovel/MdvReader.h"

#include "platform/sys/Clock.h"
#include "platform/text/Cp1254.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QHostInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QUdpSocket>

namespace kartovel {

QString KartDatagrami(const QString& OkuyucuId, const QString& KartId, const QString& KontParam) {
    QString t;
    if (!KontParam.isEmpty())
        t += QStringLiteral("KONTPARAM=") + KontParam + QStringLiteral(";");
    return t + QStringLiteral("CIHAZID=") + OkuyucuId + QStringLiteral(";KARTID=") + KartId;
}

} // namespace kartovel

using kartovel::TOkumaTuru;

void TForm1::UdpAyarla() {
    FUdpEtkin = true;
    dagiticiCoz();
}

void TForm1::dagiticiCoz() {
    FDagiticiDenendi.start();
    FDagitici = QHostAddress();
    const QString ad = FAyar.DagiticiAdres.trimmed();
    if (ad.isEmpty()) {
        MonitoreYaz(QStringLiteral("!!! kartovel.ini: DagiticiAdres boş, kart okumaları gönderilmeyecek."));
        return;
    }
    const QHostAddress adres(ad);
    if (!adres.isNull()) {
        FDagitici = adres;
        return;
    }
    // A host name: its IPv4 address first.
    const QHostInfo bilgi = QHostInfo::fromName(ad);
    for (const QHostAddress& a : bilgi.addresses())
        if (FDagitici.isNull() || (a.protocol() == QAbstractSocket::IPv4Protocol &&
                                   FDagitici.protocol() != QAbstractSocket::IPv4Protocol))
            FDagitici = a;
    if (FDagitici.isNull())
        MonitoreYaz(QStringLiteral("!!! kartovel.ini: DagiticiAdres çözülemedi (") + ad + QStringLiteral(": ") +
                    bilgi.errorString() + QStringLiteral("), kart okumaları gönderilmeyecek."));
    else
        MonitoreYaz(QStringLiteral("Kart okumaları ") + ad + QStringLiteral(" (") + FDagitici.toString() +
                    QStringLiteral(") adresine gönderilecek."));
}

void TForm1::datagramGonder(const QString& Metin) {
    if (!FUdpEtkin)
        return;
    bool sayi = false;
    const uint port = edtUDPPort->text().toUInt(&sayi);
    if (!sayi || port == 0 || port > 65535)
        return;
    // A name that could not be looked up is tried again now and then.
    if (FDagitici.isNull() && !FAyar.DagiticiAdres.trimmed().isEmpty() && FDagiticiDenendi.elapsed() > 30000)
        dagiticiCoz();
    if (FDagitici.isNull()) {
        MonitoreYaz(QStringLiteral("!!! Dağıtıcı adresi yok, kart okuması gönderilmedi."));
        return;
    }
    IdUDPClient1->writeDatagram(text::toCp1254(Metin), FDagitici, static_cast<quint16>(port));
}

// A text that is no card reading is shown (its control characters as
// \xNN) and dropped.
void TForm1::gecersizOkuma(const QString& Yol, const QString& Metin) {
    QString g;
    for (const QChar c : Metin.left(64)) {
        const char16_t u = c.unicode();
        if (u < 0x20 || (u >= 0x7f && u <= 0x9f))
            g += QStringLiteral("\\x%1").arg(int(u), 2, 16, QLatin1Char('0'));
        else
            g += c;
    }
    MonitoreYaz(QStringLiteral("!!! ") + Yol + QStringLiteral(" okuyucudan kart okuması olmayan metin atıldı : ") + g);
}

void TForm1::TCP_OnReceiveText(kartovel::IReader* Reader, quint8, const QString& Text) {
    FSonOkuyucu = Reader;
    const QString adi = Reader ? Reader->Name() : QString();
    switch (kartovel::OkumaTuru(Text)) {
    case TOkumaTuru::Bozuk:
        gecersizOkuma(QStringLiteral("TCP/IP"), Text);
        break;
    case TOkumaTuru::BoyFarkli:
        FSonKartID.clear();
        break;
    case TOkumaTuru::Kart: {
        const QString kart = Text.mid(3);
        const QString okuyucu = kartovel::OkuyucuAdresi(adi);
        const QString dg = kartovel::KartDatagrami(okuyucu, kart, edtKontParam->text());
        if (kart != FSonKartID)
            datagramGonder(dg);
        KartOnayGonder(kart);
        MonitoreYaz(QStringLiteral("TCP/IP KARTI OKUDU --> : ") + dg);
        if (chkTCPLogKaydet->isChecked())
            LogYaz(FTCPLogDosyasi, okuyucu, kart);
        break;
    }
    }
    const QList<QListWidgetItem*> bulunan = lstTCPOkuyucular->findItems(adi, Qt::MatchExactly);
    if (!bulunan.isEmpty())
        lstTCPOkuyucular->setCurrentItem(bulunan.first());
}

// The acknowledgement goes out without waiting for the reader's reply, which
// nobody looks at: a reader that does not answer holds nothing up.
void TForm1::KartOnayGonder(const QString& KartId) {
    if (KartId == FSonKartID)
        return;
    FSonKartID = KartId;
    bool sayi = false;
    const uint no = edtTCPOkuyucuID->text().toUInt(&sayi);
    if (!FSonOkuyucu || !sayi || no > 255)
        return;
    FSonOkuyucu->SendCommand(static_cast<quint8>(no), 28, QStringLiteral("+"));
}

void TForm1::USB_OnReceiveText(kartovel::IReader* Reader, quint8, const QString& Text) {
    switch (kartovel::OkumaTuru(Text)) {
    case TOkumaTuru::Bozuk:
        gecersizOkuma(QStringLiteral("USB"), Text);
        return;
    case TOkumaTuru::BoyFarkli:
        FSonKartID.clear();
        return;
    case TOkumaTuru::Kart:
        break;
    }
    const QString kart = Text.mid(3);
    const QString okuyucu = Reader ? Reader->Name() : QString();
    edtKartID->setText(kart);
    const QString dg = kartovel::KartDatagrami(okuyucu, kart);
    if (chkBroadCast->isChecked() && kart != FSonKartID)
        datagramGonder(dg);
    FSonKartID = kart;
    if (chkUSBLogKaydet->isChecked())
        LogYaz(FUSBLogDosyasi, okuyucu, kart);
    MonitoreYaz(QStringLiteral("USB CİHAZ KARTI OKUDU --> : ") + dg);
}

// One line appended to the reading log (readable by its owner only).
void TForm1::LogYaz(const QString& Dosya, const QString& OkuyucuId, const QString& KartId) {
    QFile f(Dosya);
    // A new file is made owner-only as it is created.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return;
    const QString satir = QStringLiteral("Saat : ") + sys::Clock::currentDateTime().toString(QStringLiteral("hh:mm:ss")) +
                          QStringLiteral(" , Okuyucu : ") + OkuyucuId + QStringLiteral(" , Kart ID : ") + KartId +
                          QStringLiteral("\r\n");
    f.write(text::toCp1254(satir));
}
