#pragma once
// The built Vandrel2 in a program folder of its own, driven from outside as
// a user or a device would: the folder and its settings files are prepared,
// the program is started on it, waited for and ended with a signal. A
// program still running when the object goes is killed.
//
// The folder is also VANDREL_HOME of this process while the object lives
// (see testsupport::TempProgramFolder), so that a test may read the
// program's files through the same paths the program uses.
//
// Needs VANDREL2, the path of the built program (set by tests/e2e/CMakeLists.txt).
#include "data/MvKPassWordU.h"
#include "platform/db/Database.h"
#include "platform/ini/IniFile.h"
#include "tests/support/Bekle.h"
#include "tests/support/SqlSatir.h"
#include "tests/support/TempDatabase.h"
#include "tests/support/TempProgram.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <csignal>
#include <functional>
#include <map>

#ifndef VANDREL2
#error "CalisanProgram.h needs VANDREL2, the path of the built Vandrel2"
#endif

namespace e2e {

class CalisanProgram {
public:
    CalisanProgram() = default;
    ~CalisanProgram() {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(5000);
        }
    }
    CalisanProgram(const CalisanProgram&) = delete;
    CalisanProgram& operator=(const CalisanProgram&) = delete;

    QString path() const { return klasor_.path(); }
    QString file(const QString& relative) const { return klasor_.file(relative); }

    // The administrator's login is remembered: the login dialog presses
    // "Tamam" by itself, as the server workstation with its login relay on
    // `relayPortu`.
    void yoneticiHatirlansin(quint16 relayPortu) const {
        ini::IniFile ini(file(QStringLiteral("Data/Ini/KPassword.ini")));
        const QString b = QStringLiteral("FVasrasyilanAyar");
        ini.writeString(b, "FKullaniciAdi", "SYSDBA");
        ini.writeString(b, "FKullaniciSifresi",
                        TMvKPassword::SifreKodla(TMvKPassword::VarsayilanYoneticiSifresi()));
        ini.writeString(b, "FSifremiHatirla", "-1");
        ini.writeString(b, "FServerCalisma", "-1");
        ini.writeString(b, "FServerPort", QString::number(relayPortu));
    }

    // The station's settings, as the settings form stores them in
    // "vandrelayar.Ini"; false when the file could not be saved.
    bool istasyonAyarla(const std::map<QString, QString>& ayarlar) const {
        ini::IniFile ayar(file(QStringLiteral("Data/Ini/vandrelayar.Ini")));
        for (const auto& [anahtar, deger] : ayarlar)
            ayar.writeString(QStringLiteral("MvStored"), anahtar, deger);
        return ayar.save();
    }

    // A database the test put in place is a car park with a name, so that
    // the program starts without asking for its first settings; a fresh
    // folder (no database yet) is asked as on a new site.
    void parkaAdVer() const {
        const QString vt = file(QStringLiteral("Data/VANDREL.FDB"));
        if (!QFileInfo::exists(vt))
            return;
        db::Database d;
        d.setParams(testsupport::embeddedParams(vt));
        d.connect();
        otoparkaAdVer(d);
        d.disconnect();
    }
    // The car park of database `d` gets a name (and its settings row when
    // it has none).
    static void otoparkaAdVer(db::Database& d) {
        if (testsupport::sqlSatirlar(d, QStringLiteral("SELECT BLAYARKODU FROM AYAR")).empty())
            testsupport::sqlSatirEkle(
                d, QStringLiteral("AYAR"),
                {{"BLAYARKODU", 1.0},           {"PARKADI", QStringLiteral("Deneme Otoparkı")},
                 {"PARABIRIMI", QStringLiteral("Türk Lirası")}, {"PARASIMGE", QStringLiteral("TL")},
                 {"PARAKUCUKBIRIM", QStringLiteral("Kuruş")}, {"PARAKUCUKSIMGE", QStringLiteral("Kr")},
                 {"PARAORAN", 1},               {"HASSASIYET", 0},
                 {"OTOFISNOVER", QStringLiteral("1")}, {"FISBASEK", QStringLiteral("FS")},
                 {"FISBASAMAKSAYI", QStringLiteral("8 Basamağa tamamla")}, {"PLAKAKONTROL", QStringLiteral("1")},
                 {"FISYAZ", QStringLiteral("1")}, {"SAATDAKIKA", QStringLiteral("0")},
                 {"SIFIRSIL", QStringLiteral("0")}, {"ABONEBITUYAR", 0},
                 {"ABONEBITGUNONCE", 0},        {"ABONEBITTEKRAR", 0},
                 {"PESINCALISMA", 0}});
        else
            testsupport::sqlCalistir(d, QStringLiteral("UPDATE AYAR SET PARKADI='Deneme Otoparkı' "
                                                       "WHERE PARKADI IS NULL OR TRIM(PARKADI)=''"));
    }
    // Starts the program without its splash window on the Qt platform
    // `platform` (a display, or none with "offscreen"), with its output on
    // this process's own.
    ::testing::AssertionResult baslat(const QString& platform = QStringLiteral("offscreen")) {
        parkaAdVer();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("VANDREL_HOME", path());
        // Its own lock of the one running instance.
        env.insert("XDG_RUNTIME_DIR", calisma_.path());
        env.insert("QT_QPA_PLATFORM", platform);
        for (auto it = ekOrtam.cbegin(); it != ekOrtam.cend(); ++it)
            env.insert(it.key(), it.value());
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(QStringLiteral(VANDREL2), {QStringLiteral("-sp")});
        if (!program.waitForStarted(30000))
            return ::testing::AssertionFailure() << "Vandrel2 did not start: " << program.errorString().toStdString();
        return ::testing::AssertionSuccess();
    }

    bool calisiyor() const { return program.state() == QProcess::Running; }

    // Waits, checking every `araMs`, until `kosul` holds with the program
    // still running; fails when the program ended first or `ne` did not
    // come about within `enFazlaMs`.
    ::testing::AssertionResult bekle(const std::function<bool()>& kosul, int enFazlaMs, const char* ne,
                                     int araMs = 20) {
        const bool oldu = testsupport::bekle(
            [&] { return kosul() || program.state() == QProcess::NotRunning; }, enFazlaMs, araMs);
        if (program.state() != QProcess::Running)
            return ::testing::AssertionFailure() << "the program ended before " << ne;
        if (!oldu)
            return ::testing::AssertionFailure() << ne << ": not within " << enFazlaMs << " ms";
        return ::testing::AssertionSuccess();
    }

    // Sends the termination signal `sinyal` and waits for the program to end.
    ::testing::AssertionResult sinyalle(int sinyal, int enFazlaMs) {
        if (::kill(static_cast<pid_t>(program.processId()), sinyal) != 0)
            return ::testing::AssertionFailure() << "signal " << sinyal << " could not be sent";
        if (!program.waitForFinished(enFazlaMs))
            return ::testing::AssertionFailure() << "the program did not end after signal " << sinyal;
        return ::testing::AssertionSuccess();
    }

    // Everything the program wrote to its activity log ("timelog" folder).
    QString zamanLogu() const {
        QString log;
        for (const QFileInfo& f : QDir(file(QStringLiteral("timelog"))).entryInfoList(QDir::Files)) {
            QFile d(f.filePath());
            if (d.open(QIODevice::ReadOnly))
                log += QString::fromLatin1(d.readAll());
        }
        return log;
    }

    QProcess program;
    // Variables the program gets on top of this process's own.
    QMap<QString, QString> ekOrtam;

private:
    testsupport::TempProgramFolder klasor_;
    testsupport::TempDir calisma_;
};

} // namespace e2e
