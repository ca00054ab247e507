// Vandrel2: the car-park program.
#include "components/SplashU.h"
#include "data/D_GenelU.h"
#include "data/DisProgramlarU.h"
#include "mainwindow/AnaFormU.h"
#include "platform/devices/HamYazici.h"
#include "platform/sys/IoError.h"
#include "platform/sys/SingleInstance.h"
#include "platform/ui/QtCeviri.h"
#include "records/KayitFormlariU.h"

#include <QApplication>
#include <QDebug>
#include <QEventLoop>
#include <QScreen>
#include <QSocketNotifier>

#include <ibase.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <semaphore.h>
#include <thread>
#include <unistd.h>

namespace {

// A termination signal (SIGTERM from a log-out or shutdown, SIGINT from a
// terminal) is handled on the main thread: the handler only writes the
// signal's number into a pipe that the event loop watches. The program then
// leaves every event loop, the open boxes and dialogs included, and closes
// as the user would. Should that not end the process within kBitisSuresi
// seconds (a database call that does not return), the watchdog ends it; a
// second signal ends it at once.
constexpr unsigned kBitisSuresi = 5;

int sinyalBorusu[2] = {-1, -1};
sem_t bekciSemaforu;
volatile sig_atomic_t gelenSinyal = 0;
std::atomic<bool> sinyalAlindi{false};

// Wakes the main thread and the watchdog (async-signal-safe).
void sinyalBildir() {
    const int eskiErrno = errno;
    const char c = 1;
    [[maybe_unused]] const ssize_t n = ::write(sinyalBorusu[1], &c, 1);
    ::sem_post(&bekciSemaforu);
    errno = eskiErrno;
}

extern "C" void sinyalYakala(int Sinyal) {
    if (gelenSinyal != 0)
        ::_exit(128 + Sinyal);
    gelenSinyal = Sinyal;
    sinyalBildir();
}

void bekci() {
    while (::sem_wait(&bekciSemaforu) != 0 && errno == EINTR) {
    }
    for (unsigned kalan = kBitisSuresi; kalan > 0;)
        kalan = ::sleep(kalan);
    static const char mesaj[] = "Vandrel2: the program did not end in time after the termination signal\n";
    [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, mesaj, sizeof mesaj - 1);
    ::_exit(128 + gelenSinyal);
}

// Installs the handler; false when the pipe or the handler cannot be set
// up (the signals keep their default action then: the process ends).
bool sinyalleriYakala(QObject* Sahip) {
    if (::pipe2(sinyalBorusu, O_CLOEXEC | O_NONBLOCK) != 0 || ::sem_init(&bekciSemaforu, 0, 0) != 0)
        return false;
    std::thread(bekci).detach();
    auto* bildirici = new QSocketNotifier(sinyalBorusu[0], QSocketNotifier::Read, Sahip);
    QObject::connect(bildirici, &QSocketNotifier::activated, Sahip, [bildirici] {
        char c = 0;
        while (::read(sinyalBorusu[0], &c, 1) > 0) {
        }
        bildirici->setEnabled(false);
        if (sinyalAlindi.exchange(true))
            return;
        qWarning().noquote() << "Vandrel2: termination signal" << int(gelenSinyal) << "received, closing";
        // Every running event loop returns, and a box or dialog opened from
        // now on returns at once.
        QCoreApplication::exit(0);
    });
    // The Firebird client library puts its own handler on these signals at
    // its first attach; that handler shuts the connections down from a
    // thread of its own while this thread still uses them. A first attach
    // (to no database) lets it do so now, and the handler below replaces
    // it for the whole run.
    {
        ISC_STATUS durum[20] = {};
        isc_db_handle vt = 0;
        const char dpb[] = {isc_dpb_version1};
        isc_attach_database(durum, 0, "", &vt, sizeof dpb, dpb);
        if (vt)
            isc_detach_database(durum, &vt);
    }
    struct sigaction sa {};
    sa.sa_handler = sinyalYakala;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    return ::sigaction(SIGTERM, &sa, nullptr) == 0 && ::sigaction(SIGINT, &sa, nullptr) == 0;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(UygulamaBasligi));
    // The standard dialogs and buttons speak the program's language.
    ui::QtCevirileriniYukle(app);
    // Pictures of menus, tool bar and buttons from Debian's breeze icon
    // theme, whatever the desktop's own theme is.
    ui::IkonTemasiniKur();

    // The program works with the Firebird 3.0 client library only; with
    // another one it says so, opens the install notes and ends. This comes
    // before the single-instance lock, so that a second start with a wrong
    // library says so too instead of ending silently.
    if (!FirebirdSurumKontrol())
        return 1;

    // One instance per workstation; a second start ends without a word.
    // The lock stays held until the process ends.
    sys::SingleInstance tekKopya(QStringLiteral("VANDREL"));
    try {
        if (!tekKopya.tryLock())
            return 0;
    } catch (const sys::IoError& e) {
        qWarning().noquote() << e.what();
    }

    if (!sinyalleriYakala(&app))
        qWarning().noquote() << "Vandrel2: termination signals cannot be caught:" << strerror(errno);

    // Raw print jobs a crash left behind are removed; this is the only
    // instance, so none of them is in use.
    HamYaziciArtiklariniSil();

    // The splash window while the data module and the main window are
    // made, unless the first argument is "-sp".
    auto splash = std::make_unique<TSplashF>(QString::fromUtf8(ProgramAdi), QString::fromUtf8(SurumMetni));
    if (SplashGosterilsin(app.arguments().mid(1))) {
        splash->show();
        splash->repaint();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }

    auto dGenel = std::make_unique<TD_Genel>();
    D_Genel = dGenel.get();

    int sonuc = 0;
    {
        TAnaF anaF;
        KayitFormlariniBagla(anaF);
        splash.reset();
        // The start-up logs in through the login dialog.
        anaF.Baglanti.VeritabaniBaglan = [&anaF] {
            anaF.MvKPassword1.Execute();
            return D_Genel->Vandrel_DB.connected();
        };
        // Maximised also where no window manager does it.
        if (const QScreen* ekran = QGuiApplication::primaryScreen())
            anaF.setGeometry(ekran->availableGeometry());
        anaF.showMaximized();
        if (!sinyalAlindi)
            sonuc = app.exec();
        // Closed as the user closes it: the activity log notes the end and
        // the database is closed once (nothing when already closed).
        anaF.close();
    }
    D_Genel = nullptr;
    return sonuc;
}
