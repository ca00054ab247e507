#pragma once
// Outside programs: every program the car-park program starts goes through
// here. A program gets its arguments as a list, each one handed over as it
// is (never a command line built from data and read by a shell), and runs
// detached: it outlives the program and nobody waits for it. The one
// exception is a helper program of the program's own (sinirliCalistir),
// which runs under limits and is waited for.
#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>

namespace dev {

// The environment an outside program gets: this process's own, without the
// program's secrets (VANDREL_DB_PASSWORD, VANDREL_SIFRE_ANAHTARI).
QProcessEnvironment cocukOrtami();

// Starts `program` (a path, or a name looked up on PATH) with `arguments`,
// in `workingDir` (empty: the current folder). False when the program
// cannot be started (missing, not executable).
bool programBaslat(const QString& program, const QStringList& arguments = {},
                   const QString& workingDir = {});

// The executable that `program` names: an existing executable file (its
// absolute path), or a bare name found on PATH (the path found there).
// Empty when there is none.
QString calistirilabilirYol(const QString& program);

// Opens a file (its associated program) or a web address (the browser)
// through the desktop's opener, xdg-open. An existing file is handed over
// by its absolute path. False when the opener cannot be started.
bool masaustuAc(const QString& hedef);

// Opens a new mail to `adres` in the desktop's mail program (xdg-email).
// The address is one recipient: characters that would start the query part
// of a mail address ("?", "&", "#") are escaped, so data never adds copies,
// subjects or attachments. False when the mail opener cannot be started.
bool epostaAc(const QString& adres);

} // namespace dev

namespace dev {

// Limits of a helper program the program waits for (sinirliCalistir).
struct TCocukSinirlari {
    qint64 bellekBayt = qint64(1) << 30;   // address space of the child
    int sureMs = 60000;                    // wall-clock time, and as much processor time
    qint64 ciktiBayt = qint64(256) << 20;  // standard output kept
};

struct TCocukSonucu {
    enum class Durum {
        Bitti,        // ended by itself; cikisKodu is its exit status
        Baslamadi,    // not an executable file given by its full path, or fork/exec failed
        Coktu,        // ended by a signal (a crash, the processor-time limit, a kill); cikisKodu is the signal
        SureDoldu,    // still running at the time limit: killed
        CiktiTasti,   // wrote more than ciktiBayt: killed
        Durduruldu,   // stopped by the caller (sinirliAkit): killed
    };
    Durum durum = Durum::Baslamadi;
    int cikisKodu = -1;
    QByteArray cikti;   // standard output (up to the limit)
};

// Runs the helper program `program` (an absolute path to an executable
// file; nothing is looked up on PATH) with `arguments`, no shell in between,
// the environment of cocukOrtami(), standard input empty and standard error
// dropped, under the limits; waits for it and hands back its standard
// output. The caller's thread is blocked meanwhile.
TCocukSonucu sinirliCalistir(const QString& program, const QStringList& arguments,
                             const TCocukSinirlari& sinirlar = {});

// The same, with the standard output handed to `parca` piece by piece as
// it comes (cikti stays empty; the pieces together stop at ciktiBayt), and
// `bekle` called about ten times a second while the child runs, where the
// caller may serve its own events (the time spent there does not count
// against sureMs; the processor-time limit still holds). Either answering
// false kills the child (Durum::Durduruldu).
TCocukSonucu sinirliAkit(const QString& program, const QStringList& arguments, const TCocukSinirlari& sinirlar,
                         const std::function<bool(const QByteArray&)>& parca,
                         const std::function<bool()>& bekle = {});

} // namespace dev
