/*
 * Builds, for each test, a main window whose program folder is a fresh temporary directory passed
 * through VANDREL_HOME, under a fake clock and a recorder of message boxes. SetUp clears the clock
 * globals and sets AcilisBekliyor before the window exists, so each test begins before the first
 * start-up. The tests then drive the window with acilis and tik, and read the CP1254 activity log
 * through the log helpers.
 */
#pragma once
// A main window in a fresh temporary program folder, with a fake clock and
// a responder that records every box.
#include "mainwindow/AnaFormU.h"
#include "platform/sys/Clock.h"
#include "platform/text/Cp1254.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SilentAbort.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

class AnaFFixture : public ::testing::Test {
protected:
    // Friday 17 May 2024, 10:15:30 at tick 5000.
    static QDateTime baslangic() { return QDateTime(QDate(2024, 5, 17), QTime(10, 15, 30)); }

    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        // Both the presence and the value are kept, so TearDown can put the variable back or unset
        // it.
        hadHome_ = qEnvironmentVariableIsSet("VANDREL_HOME");
        oldHome_ = qgetenv("VANDREL_HOME");
        qputenv("VANDREL_HOME", QFile::encodeName(home.path()));
        ProgramZamani = QDateTime();
        ProgramTarihi = QDate();
        ProgramSaati = QTime();
        SonTikSayisi = 0;
        DakikaSayaci = 0;
        AcilisBekliyor = true;
        GeriYuklemeModu = false;
        f = std::make_unique<TAnaF>();
        f->Argumanlar.clear();
        // The connect hook only counts its calls and always reports success, so start-up needs no
        // database.
        f->Baglanti.VeritabaniBaglan = [this] {
            ++baglanmaSayisi;
            return true;
        };
    }

    void TearDown() override {
        // The window is destroyed first, while the variable still names the temporary folder.
        f.reset();
        if (hadHome_)
            qputenv("VANDREL_HOME", oldHome_);
        else
            qunsetenv("VANDREL_HOME");
    }

    // First activation and the posted start-up message.
    void acilis() {
        f->FormActivate();
        // Delivers the start-up message that FormActivate posted, so that work is done when acilis
        // returns.
        QCoreApplication::sendPostedEvents(f.get());
    }

    // One 500 ms clock tick.
    void tik(int ms = 500) {
        saat->advance(ms);
        f->TimerSAATTimer();
    }

    QString logYolu(const QString& ad = QStringLiteral("17052024_time.txt")) const {
        return QDir(home.path()).filePath(QStringLiteral("timelog/") + ad);
    }
    QByteArray logBaytlari(const QString& ad = QStringLiteral("17052024_time.txt")) const {
        QFile file(logYolu(ad));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Lines of the activity log; each must end with CR LF.
    QStringList logSatirlari() const {
        const QByteArray b = logBaytlari();
        EXPECT_TRUE(b.isEmpty() || b.endsWith("\r\n"));
        QStringList s = text::fromCp1254(b).split(QStringLiteral("\r\n"));
        // Drops the empty piece after the last CR LF: "a" CR LF "b" CR LF splits into a, b and an
        // empty string, which leaves a and b.
        if (!s.isEmpty() && s.last().isEmpty())
            s.removeLast();
        return s;
    }

    QTemporaryDir home;
    sys::ScopedFakeClock saat{baslangic(), 5000};
    ui::ScriptedResponder kutular;
    int baglanmaSayisi = 0;
    std::unique_ptr<TAnaF> f;

private:
    bool hadHome_ = false;
    QByteArray oldHome_;
};
