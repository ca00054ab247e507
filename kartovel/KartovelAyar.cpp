/*
 * Finds the agent's program folder and reads its own settings file there, creating the file with
 * the defaults when it is missing. Oku first makes sure the file exists and is owner-only, then
 * reads each key, falling back to the struct's default values. A bad idle timeout is not fatal: it
 * is reported in Uyarilar and the default is kept.
 */
#include "kartovel/KartovelAyar.h"

#include "platform/ini/IniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kartovel {

QString ProgramKlasoru() {
    const QString ev = qEnvironmentVariable("KARTOVEL_HOME");
    // A relative KARTOVEL_HOME is made absolute against the current directory, so later file paths
    // do not depend on where the process was started.
    QString k = ev.isEmpty() ? QCoreApplication::applicationDirPath() : QDir(ev).absolutePath();
    QDir().mkpath(k);
    // cleanPath drops any trailing slash and folds "..", so exactly one '/' is added back. For
    // example, "/opt/k/" gives "/opt/k/" and "/opt/k/../k" gives "/opt/k/".
    k = QDir::cleanPath(k);
    if (!k.endsWith(QLatin1Char('/')))
        k += QLatin1Char('/');
    return k;
}

QString ProgramDosyasi(const QString& Ad) { return ProgramKlasoru() + Ad; }

bool SahibeOzel(const QString& Yol) {
    // The old permissions are replaced, not added to, so group and other access are removed. The
    // result is false when the file is missing or the change fails.
    return QFile::setPermissions(Yol, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TKartovelAyar TKartovelAyar::Oku() {
    TKartovelAyar a;
    const QString yol = ProgramDosyasi(DosyaAdi());
    const QString b = QStringLiteral("Kartovel");
    if (!QFileInfo::exists(yol)) {
        // Created empty and owner-only before the password goes in.
        QFile f(yol);
        // If the file cannot be created, nothing is written and the reads below return the struct
        // defaults.
        if (f.open(QIODevice::WriteOnly)) {
            f.close();
            SahibeOzel(yol);
            ini::IniFile ini(yol);
            // With auto-save off, all six defaults go to disk in the single save() call below.
            ini.setAutoSave(false);
            ini.writeString(b, QStringLiteral("DagiticiAdres"), a.DagiticiAdres);
            ini.writeString(b, QStringLiteral("YetkiliKullanici"), a.YetkiliKullanici);
            ini.writeString(b, QStringLiteral("YetkiliSifre"), a.YetkiliSifre);
            ini.writeString(b, QStringLiteral("DinlemeAdresi"), a.DinlemeAdresi);
            ini.writeString(b, QStringLiteral("IzinliOkuyucular"), a.IzinliOkuyucular);
            ini.writeInteger(b, QStringLiteral("BostaZamanAsimi"), a.BostaZamanAsimi);
            ini.save();
        }
    }
    // This runs on every start, not only after creation, so an existing file whose permissions
    // were widened is narrowed again. Its result is not checked.
    SahibeOzel(yol);
    ini::IniFile ini(yol);
    a.DagiticiAdres = ini.readString(b, QStringLiteral("DagiticiAdres"), a.DagiticiAdres);
    a.YetkiliKullanici = ini.readString(b, QStringLiteral("YetkiliKullanici"), a.YetkiliKullanici);
    a.YetkiliSifre = ini.readRawString(b, QStringLiteral("YetkiliSifre"), a.YetkiliSifre);
    a.DinlemeAdresi = ini.readString(b, QStringLiteral("DinlemeAdresi"), a.DinlemeAdresi).trimmed();
    a.IzinliOkuyucular = ini.readString(b, QStringLiteral("IzinliOkuyucular"), a.IzinliOkuyucular).trimmed();
    // This is read as text, not as an integer, so a bad value can be told apart from a missing
    // one. A missing or blank key leaves the default untouched and adds no warning.
    const QString bosta = ini.readString(b, QStringLiteral("BostaZamanAsimi"), QString()).trimmed();
    if (!bosta.isEmpty()) {
        bool sayi = false;
        const qlonglong sn = bosta.toLongLong(&sayi);
        // For example, " 90 " is trimmed to 90 and accepted. "0", "-5" and "abc" (toLongLong
        // fails) all keep 60 and add a warning. The upper bound keeps the value times 1000 inside
        // int: 2147483 × 1000 = 2147483000.
        if (sayi && sn >= 1 && sn <= EnUzunBostaZamanAsimi)
            a.BostaZamanAsimi = static_cast<int>(sn);
        else
            a.Uyarilar << QStringLiteral("kartovel.ini: BostaZamanAsimi 1 ile ") +
                              QString::number(EnUzunBostaZamanAsimi) +
                              QStringLiteral(" saniye arasında bir tam sayı olmalı (") + bosta + QStringLiteral("), ") +
                              QString::number(a.BostaZamanAsimi) + QStringLiteral(" saniye kullanılıyor.");
    }
    return a;
}

} // namespace kartovel
