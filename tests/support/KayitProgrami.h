#pragma once
// Outside programs for tests: small shell scripts in a temporary folder
// that write the arguments they were started with into a file, one
// argument per NUL-ended record, so that a test sees exactly what arrived.
// A folder of them can stand first on PATH for the duration of a test (the
// desktop's openers xdg-open and xdg-email are replaced that way).
#include "tests/support/Bekle.h"
#include "tests/support/TempDatabase.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace testsupport {

class KayitProgramlari {
public:
    KayitProgramlari() : oncekiPath_(qgetenv("PATH")) {}
    ~KayitProgramlari() { qputenv("PATH", oncekiPath_); }
    KayitProgramlari(const KayitProgramlari&) = delete;
    KayitProgramlari& operator=(const KayitProgramlari&) = delete;

    // Writes the script `ad` into the folder; each start writes its
    // arguments to kayit(ad) (replacing an earlier record).
    QString ekle(const QString& ad) {
        const QString yol = dir_.file(ad);
        const QString cikti = kayit(ad);
        QFile f(yol);
        if (!f.open(QIODevice::WriteOnly))
            return {};
        // printf "%s\0" keeps every argument as it came; the record appears
        // whole (mv) so that a reader never sees half of it.
        // The environment it got goes to ortamKaydi(ad) first.
        f.write("#!/bin/sh\n"
                "env > '" + ortamKaydi(ad).toUtf8() + "'\n"
                "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > '" +
                cikti.toUtf8() + ".tmp'\nmv '" + cikti.toUtf8() + ".tmp' '" + cikti.toUtf8() + "'\n");
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return yol;
    }

    // Puts the folder first on PATH (until the object ends).
    void pathBasinaKoy() { qputenv("PATH", dir_.path().toUtf8() + ':' + oncekiPath_); }

    QString klasor() const { return dir_.path(); }
    QString kayit(const QString& ad) const { return dir_.file(ad + QStringLiteral(".args")); }

    // The arguments of the last start of `ad`, waiting for it to end; an
    // empty optional when it did not run.
    std::optional<QStringList> argumanlar(const QString& ad, int enFazlaMs = 20000) const {
        const QString yol = kayit(ad);
        if (!bekle([&] { return QFileInfo::exists(yol); }, enFazlaMs))
            return std::nullopt;
        QFile f(yol);
        if (!f.open(QIODevice::ReadOnly))
            return std::nullopt;
        QStringList out;
        for (const QByteArray& a : f.readAll().split('\0'))
            out << QString::fromUtf8(a);
        out.removeLast();  // after the last NUL
        return out;
    }

    QString ortamKaydi(const QString& ad) const { return dir_.file(ad + QStringLiteral(".env")); }
    // The environment of the last start of `ad` ("NAME=value" lines),
    // waiting for it to end; empty when it did not run.
    QByteArray ortam(const QString& ad, int enFazlaMs = 20000) const {
        if (!argumanlar(ad, enFazlaMs))
            return {};
        QFile f(ortamKaydi(ad));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    bool calisti(const QString& ad) const { return QFileInfo::exists(kayit(ad)); }
    void sifirla(const QString& ad) const { QFile::remove(kayit(ad)); }

private:
    TempDir dir_;
    QByteArray oncekiPath_;
};

} // namespace testsupport
