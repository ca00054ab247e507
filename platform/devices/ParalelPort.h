#pragma once
// The parallel port that drives the barrier relays: one data byte, bit n
// set closes the relay wired to data bit n, 0 releases them all.
#include <QString>
#include <QtGlobal>
#include <memory>

class ParalelPort {
public:
    virtual ~ParalelPort() = default;
    // Writes the data byte; false, with Hata() telling why, when the port
    // refused it.
    virtual bool Yaz(quint8 Deger) = 0;
    virtual QString Hata() const = 0;

    // Opens the port named by Tanim:
    // - a device path such as "/dev/parport0": the Linux ppdev driver (the
    //   port is claimed for as long as the object lives);
    // - "kayit:" followed by a file path: a recording stand-in that appends
    //   one line per byte, "yyyy-MM-dd hh:mm:ss.zzz <value in decimal>\n",
    //   for sites without a port and for tests.
    // Null, with *Hata set to a message for the operator, when it cannot be
    // opened.
    static std::unique_ptr<ParalelPort> Ac(const QString& Tanim, QString* Hata = nullptr);
};
