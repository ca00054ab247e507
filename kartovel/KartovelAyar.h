#pragma once
// Where the agent keeps its files, and its own settings besides the two
// reader settings files.
//
// The program folder is the folder named by the environment variable
// KARTOVEL_HOME when it is set, otherwise the executable's folder; the
// settings files, the "Log" folder and the registration batch live there.
//
// "kartovel.ini", section "Kartovel" (readable by its owner only; made with
// the defaults at the first start):
//   DagiticiAdres=255.255.255.255   where the card datagrams go (an address
//                                    or a host name)
//   YetkiliKullanici=SYSDBA          user name of the service mode
//   YetkiliSifre=masterkey           password of the service mode
//   DinlemeAdresi=0.0.0.0            the address the TCP/IP page listens on
//                                    in "Sunucu" mode (0.0.0.0: every IPv4
//                                    address of this computer)
//   IzinliOkuyucular=                addresses and networks (a.b.c.d/n)
//                                    readers may connect from; empty: the
//                                    networks of this computer's interfaces
//   BostaZamanAsimi=60               seconds a connected reader may stay
//                                    silent before it is asked whether it
//                                    works (and closed if it does not answer);
//                                    1 to EnUzunBostaZamanAsimi, another
//                                    value is refused (the default stays)
//                                    and said in Uyarilar
//   DinlemeAdresi=::                 listens on every IPv6 and IPv4 address
#include <QString>
#include <QStringList>

namespace kartovel {

// The program folder, ending with "/"; created when missing.
QString ProgramKlasoru();
// A file or folder below the program folder.
QString ProgramDosyasi(const QString& Ad);

// Makes a file readable and writable by its owner only; false when it
// cannot.
bool SahibeOzel(const QString& Yol);

struct TKartovelAyar {
    QString DagiticiAdres = QStringLiteral("255.255.255.255");
    QString YetkiliKullanici = QStringLiteral("SYSDBA");
    QString YetkiliSifre = QStringLiteral("masterkey");
    QString DinlemeAdresi = QStringLiteral("0.0.0.0");
    QString IzinliOkuyucular;
    int BostaZamanAsimi = 60;
    // The longest silence that can be kept in milliseconds.
    static constexpr int EnUzunBostaZamanAsimi = 2147483;
    // What was wrong in the file, for the monitor.
    QStringList Uyarilar;

    static QString DosyaAdi() { return QStringLiteral("kartovel.ini"); }
    // Reads the file of the program folder; a missing file (or key) gives
    // the defaults, and a missing file is written with them. The file is
    // made owner-only.
    static TKartovelAyar Oku();
};

} // namespace kartovel
