#pragma once
// A fresh program folder for the agent: KARTOVEL_HOME and XDG_CONFIG_HOME
// (the start-with-login entry) point into a temporary folder while the
// object lives. The datagrams go to 127.0.0.1 ("kartovel.ini" is written
// before the agent starts).
#include "tests/support/TempDatabase.h"

#include <QByteArray>
#include <QFile>
#include <QString>

namespace testkartovel {

class KartovelOrtam {
public:
    KartovelOrtam() {
        eskiHome_ = qgetenv("KARTOVEL_HOME");
        eskiXdg_ = qgetenv("XDG_CONFIG_HOME");
        qputenv("KARTOVEL_HOME", dir_.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", dir_.file(QStringLiteral("config")).toLocal8Bit());
        dosyaYaz(QStringLiteral("kartovel.ini"), "[Kartovel]\r\nDagiticiAdres=127.0.0.1\r\n");
    }
    ~KartovelOrtam() {
        qputenv("KARTOVEL_HOME", eskiHome_);
        qputenv("XDG_CONFIG_HOME", eskiXdg_);
    }
    KartovelOrtam(const KartovelOrtam&) = delete;
    KartovelOrtam& operator=(const KartovelOrtam&) = delete;

    QString path() const { return dir_.path(); }
    QString file(const QString& ad) const { return dir_.file(ad); }

    bool dosyaYaz(const QString& ad, const QByteArray& veri) const {
        QFile f(file(ad));
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(veri) == veri.size();
    }
    QByteArray dosyaOku(const QString& ad) const {
        QFile f(file(ad));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private:
    testsupport::TempDir dir_;
    QByteArray eskiHome_;
    QByteArray eskiXdg_;
};

} // namespace testkartovel
