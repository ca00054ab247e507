#pragma once
// Helpers of the tests on an X display of their own (run by
// tests/e2e/xvfb-calistir.sh): a scenario of steps that waits for each
// condition and then acts, with real key presses and mouse clicks through
// the X server (xdotool, XTEST), the wait for a widget to hold the
// keyboard, and the main window those steps run on.
#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "data/K_PasswordU.h"
#include "mainwindow/AnaFormU.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/MessageService.h"
#include "tests/support/Bekle.h"
#include "tests/support/BosPort.h"
#include "tests/support/TempProgram.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QStandardPaths>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace e2e {

// The test runs on an X display (xvfb-calistir.sh) and xdotool is there to
// type on it.
inline ::testing::AssertionResult XEkraniHazir() {
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        return ::testing::AssertionFailure()
               << "needs an X display: run through tests/e2e/xvfb-calistir.sh with QT_QPA_PLATFORM=xcb";
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        return ::testing::AssertionFailure() << "xdotool is missing: run scripts/setup.sh";
    return ::testing::AssertionSuccess();
}

// A relay port that is free now: the workstation is set up with it (the
// default 3055 may be taken by another program on the test machine).
using testsupport::bosPort;

inline void relayPortunuAyarla(quint16 port) {
    QDir().mkpath(IniDizini());
    ini::IniFile(IniDizini() + QStringLiteral("KPassword.ini"))
        .writeString(QStringLiteral("FVasrasyilanAyar"), QStringLiteral("FServerPort"), QString::number(port));
}

// The xdotool commands of a left click in the middle of `alan` of `w`
// (all of it when not given), through the X server.
inline QList<QStringList> tikla(QWidget* w, const QRect& alan) {
    const QPoint p = w->mapToGlobal(alan.center());
    return {{"mousemove", "--sync", QString::number(p.x()), QString::number(p.y())}, {"click", "1"}};
}

inline QList<QStringList> tikla(QWidget* w) { return tikla(w, w->rect()); }

// Steps run one after another from the event loop, also while a modal
// dialog has its own: each waits for its condition, then acts. A step that
// waits too long ends the run with a failure.
class Senaryo : public QObject {
public:
    struct Adim {
        const char* ad;
        std::function<bool()> kosul;
        std::function<void()> eylem;
    };

    explicit Senaryo(std::vector<Adim> adimlar) : adimlar_(std::move(adimlar)) {
        connect(&zamanlayici_, &QTimer::timeout, this, [this] { ilerle(); });
        zamanlayici_.setInterval(20);
    }
    ~Senaryo() override { xdotoolBitir(); }

    void baslat() {
        sure_.start();
        zamanlayici_.start();
    }
    bool bitti() const { return bitti_; }
    const QString& hata() const { return hata_; }

    // Runs xdotool once for each argument list, one after another, in the
    // background ("type" takes every argument after it as text, so each
    // command has a run of its own); the next step waits for them.
    void xdotool(QList<QStringList> komutlar) {
        xdotoolBitir();
        kuyruk_ = std::move(komutlar);
        sonraki();
    }
    // Every xdotool run has ended well (a failed one ends the scenario).
    bool xdotoolTamam() {
        if (islem_ && islem_->state() != QProcess::NotRunning)
            return false;
        if (islem_ && (islem_->exitStatus() != QProcess::NormalExit || islem_->exitCode() != 0)) {
            bitir(QStringLiteral("xdotool %1 failed: %2 %3")
                      .arg(islem_->arguments().join(' '), islem_->errorString(),
                           QString::fromLocal8Bit(islem_->readAll())));
            return false;
        }
        if (!kuyruk_.isEmpty()) {
            sonraki();
            return false;
        }
        return true;
    }

    // Called when a step fails, from inside whatever modal loop runs then.
    std::function<void()> Vazgec;

    void bitir(const QString& hata) {
        if (bitti_)
            return;
        bitti_ = true;
        hata_ = hata;
        zamanlayici_.stop();
        if (!hata.isEmpty() && Vazgec)
            Vazgec();
    }

private:
    void ilerle() {
        if (bitti_)
            return;
        if (sira_ >= adimlar_.size()) {
            bitir(QString());
            return;
        }
        // Making and upgrading the database at the first login is slow on a
        // busy machine.
        if (sure_.elapsed() > 120000) {
            bitir(QStringLiteral("step \"%1\" did not come about in time").arg(adimlar_[sira_].ad));
            return;
        }
        Adim& a = adimlar_[sira_];
        if (!a.kosul())
            return;
        ++sira_;
        sure_.restart();
        // The action may run a modal loop (a login); this timer goes on in it.
        a.eylem();
    }

    void sonraki() {
        islem_ = std::make_unique<QProcess>();
        islem_->setProcessChannelMode(QProcess::MergedChannels);
        islem_->start(QStringLiteral("xdotool"), kuyruk_.takeFirst());
    }

    void xdotoolBitir() {
        kuyruk_.clear();
        if (islem_ && islem_->state() != QProcess::NotRunning) {
            islem_->kill();
            islem_->waitForFinished(5000);
        }
    }

    std::vector<Adim> adimlar_;
    std::size_t sira_ = 0;
    QTimer zamanlayici_;
    QElapsedTimer sure_;
    std::unique_ptr<QProcess> islem_;
    QList<QStringList> kuyruk_;
    bool bitti_ = false;
    QString hata_;
};

// Keys go to a widget once it has the keyboard, `ana` (the main window) is
// on the screen and that has held for 200 ms: keys typed while the windows
// are still being mapped (no window manager hands out the keyboard here)
// could go to a window that drops them.
class OdakBekcisi {
public:
    explicit OdakBekcisi(std::function<QWidget*()> ana) : ana_(std::move(ana)) {}

    bool operator()(QWidget* w) {
        QWidget* ana = ana_();
        const bool simdi = w && QApplication::focusWidget() == w && w->window()->isActiveWindow() && ana &&
                           ana->windowHandle() && ana->windowHandle()->isExposed();
        if (!simdi) {
            sure_.invalidate();
            return false;
        }
        if (!sure_.isValid())
            sure_.start();
        return sure_.elapsed() >= 200;
    }

private:
    std::function<QWidget*()> ana_;
    QElapsedTimer sure_;
};

// The main window as Vandrel2 makes it: its start-up logs in through the
// login dialog (the data module D_Genel is set up by the caller).
inline std::unique_ptr<TAnaF> anaPencere() {
    auto f = std::make_unique<TAnaF>();
    TAnaF* p = f.get();
    p->Baglanti.VeritabaniBaglan = [p] {
        p->MvKPassword1.Execute();
        return D_Genel->Vandrel_DB.connected();
    };
    return f;
}

// What a test of the main window on the display starts from: a fresh
// program folder whose login relay gets a port that is free now, every
// message box recorded, the data module D_Genel and the main window as
// Vandrel2 makes them, and the keyboard watch on that window. The window is
// closed and D_Genel cleared when the object goes.
class PencereOrtami {
public:
    PencereOrtami() : relayPortu(bosPort()) {
        if (relayPortu != 0)
            relayPortunuAyarla(relayPortu);
        dm = std::make_unique<TD_Genel>();
        D_Genel = dm.get();
        f = anaPencere();
    }
    ~PencereOrtami() {
        if (f)
            f->close();
        f.reset();
        D_Genel = nullptr;
    }
    PencereOrtami(const PencereOrtami&) = delete;
    PencereOrtami& operator=(const PencereOrtami&) = delete;

    // Starts the scenario and shows the window maximised on the screen as
    // Vandrel2 does (showing it starts its start-up); true once the scenario
    // has ended, false when it did not within `enFazlaMs`.
    bool calistir(Senaryo& senaryo, int enFazlaMs) {
        senaryo.baslat();
        if (const QScreen* ekran = QGuiApplication::primaryScreen())
            f->setGeometry(ekran->availableGeometry());
        f->showMaximized();
        return testsupport::bekle([&] { return senaryo.bitti(); }, enFazlaMs);
    }

    // The texts of the message boxes shown so far.
    QStringList kutuMetinleri() const {
        QStringList l;
        for (const ui::MessageRecord& m : kutu.records())
            l << m.text;
        return l;
    }

    testsupport::TempProgramFolder klasor;
    const quint16 relayPortu;   // 0 when no port was free
    ui::ScriptedResponder kutu;
    std::unique_ptr<TD_Genel> dm;
    std::unique_ptr<TAnaF> f;
    OdakBekcisi odakta{[this] { return f.get(); }};
};

// The first steps of a start on a fresh program folder: the login dialog
// shows with the cursor in the user name, the administrator types the
// login (lower case: the box turns it into "SYSDBA"; Enter moves on to the
// password, Enter there presses "Tamam"), and the main window is logged in
// and done with its start-up; then `sonra` runs.
inline std::vector<Senaryo::Adim> yoneticiGirisi(Senaryo*& s, TAnaF& f, OdakBekcisi& odakta,
                                                 std::function<void()> sonra) {
    auto dialogAcik = [&f] {
        TK_PasswordF* d = f.MvKPassword1.GirisFormu();
        return d && d->isVisible() ? d : nullptr;
    };
    return {
        {"login dialog shown",
         [dialogAcik] { return dialogAcik() != nullptr; },
         [&s, dialogAcik] { s->xdotool({{"windowfocus", QString::number(dialogAcik()->winId())}}); }},
        {"user name box has the keyboard",
         [&s, &odakta, dialogAcik] { return s->xdotoolTamam() && dialogAcik() && odakta(dialogAcik()->EditUser); },
         [&s] {
             s->xdotool({{"type", "--delay", "20", "sysdba"},
                         {"key", "Return"},
                         {"type", "--delay", "20", TMvKPassword::VarsayilanYoneticiSifresi()},
                         {"key", "Return"}});
         }},
        {"administrator logged in",
         [&s, &f, dialogAcik] {
             return s->xdotoolTamam() && !dialogAcik() && D_Genel->Vandrel_DB.connected() && !AcilisBekliyor &&
                    f.JvCaptionButton1->isVisible();
         },
         std::move(sonra)},
    };
}

// What a scenario that failed does before it ends: the login dialog, if it
// is still open, is closed so that the window's event loop returns.
inline std::function<void()> girisFormunuKapat(TAnaF& f) {
    return [&f] {
        if (TK_PasswordF* d = f.MvKPassword1.GirisFormu())
            d->reject();
    };
}

} // namespace e2e
