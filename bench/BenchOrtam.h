#pragma once
// What the whole-program benchmarks start from: a program folder with a
// fresh main database, the data module connected to it and filled in one
// transaction, and, for those that need it, the main window as the
// administrator has it after logging in.
#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "mainwindow/AnaFormU.h"
#include "platform/db/Counters.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "tests/support/TempProgram.h"

#include <benchmark/benchmark.h>

#include <QDateTime>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace bench {

struct VeritabaniOrtami {
  testsupport::TempProgramFolder home;
  std::unique_ptr<TD_Genel> dm;

  explicit VeritabaniOrtami(
      const std::function<void(db::Statement &)> &doldur) {
    const QString yol = home.file("Data/VANDREL.FDB");
    testsupport::makeCurrentDatabase(yol);
    dm = std::make_unique<TD_Genel>();
    dm->Vandrel_DB.setParams(testsupport::embeddedParams(yol));
    dm->Vandrel_DB.connect();
    D_Genel = dm.get();
    {
      db::Transaction tr(dm->Vandrel_DB);
      db::Statement st(dm->Vandrel_DB, &tr);
      st.setParamCheck(false);
      doldur(st);
      tr.commit();
    }
    KullaniciAdi = QStringLiteral("SYSDBA");
    YetkiliGiris = true;
  }
  ~VeritabaniOrtami() { D_Genel = nullptr; }
};

// The main window as the administrator has it after logging in, on the
// data module D_Genel points at: its datasets open, the tariffs read, the
// clock and automatic-entry timers stopped, the program clock set to now.
// With VeriModuluKur the data module's own start-up runs first.
inline std::unique_ptr<TAnaF> anaPencere(TD_Genel &dm, bool VeriModuluKur = false) {
    KullaniciAdi = QStringLiteral("SYSDBA");
    YetkiliGiris = true;
    dm.Hareket_Ds.open();
    dm.Ayar_Ds.open();
    YenidenAc(dm.QTarife);
    dm.AyarKontrol();
    if (VeriModuluKur)
        dm.DataModuleCreate();
    auto ana = std::make_unique<TAnaF>();
    ana->TimerSAAT->stop();
    ana->TimerOTOGIRIS->stop();
    ana->ComboUCRETEnter();
    const QDateTime t = QDateTime::currentDateTime();
    ProgramZamani = t;
    ProgramTarihi = t.date();
    ProgramSaati = t.time();
    return ana;
}

struct AnaPencereOrtami : VeritabaniOrtami {
  std::unique_ptr<TAnaF> ana;

  explicit AnaPencereOrtami(const std::function<void(db::Statement &)> &doldur)
      : VeritabaniOrtami(doldur), ana(anaPencere(*dm)) {}
  ~AnaPencereOrtami() { ana.reset(); }
};

// Database pages this attachment has fetched so far (from the engine's
// monitoring tables, read in a transaction of its own): subtract two
// readings to count the pages an operation read.
inline qint64 sayfaOkumalari(db::Database &vt) {
    db::Transaction tr(vt, db::TransactionParams{false, true, false, true});
    db::Statement st(vt, &tr);
    st.execute(QStringLiteral("SELECT I.MON$PAGE_FETCHES FROM MON$ATTACHMENTS A JOIN MON$IO_STATS I "
                              "ON I.MON$STAT_ID = A.MON$STAT_ID WHERE A.MON$ATTACHMENT_ID = CURRENT_CONNECTION"));
    const qint64 n = st.fetch() ? st.value(0).toLongLong() : 0;
    st.close();
    tr.commit();
    return n;
}

// The pages the timed part of each iteration reads, between basla() and
// bitir() (the readings themselves are not timed); their mean goes into the
// counter "sayfa".
class SayfaSayaci {
public:
    SayfaSayaci(benchmark::State &State, db::Database &Vt) : state_(State), vt_(Vt) {}
    ~SayfaSayaci() { state_.counters["sayfa"] = adet_ ? static_cast<double>(toplam_) / adet_ : 0.0; }
    void basla() {
        state_.PauseTiming();
        once_ = sayfaOkumalari(vt_);
        state_.ResumeTiming();
    }
    void bitir() {
        state_.PauseTiming();
        toplam_ += sayfaOkumalari(vt_) - once_;
        ++adet_;
        state_.ResumeTiming();
    }

private:
    benchmark::State &state_;
    db::Database &vt_;
    qint64 once_ = 0, toplam_ = 0;
    int adet_ = 0;
};

// The process's peak resident memory so far, in MB.
inline double tepeBellekMb() {
    rusage r{};
    ::getrusage(RUSAGE_SELF, &r);
    return static_cast<double>(r.ru_maxrss) / 1024.0;
}

// The work of the runs between its making and its end, per run, as the
// benchmark's counters: pages the connection fetched (the two monitoring
// reads' own share included), statements prepared and executed, commits,
// and the process's peak resident memory at the end.
class IsSayaci {
public:
    IsSayaci(benchmark::State &State, db::Database &Vt)
        : state_(State), vt_(Vt), sayfa0_(sayfaOkumalari(Vt)), sayi0_(db::callCounts()) {}
    ~IsSayaci() {
        const double n = std::max<double>(1, static_cast<double>(state_.iterations()));
        const db::CallCounts d = db::callCounts() - sayi0_;
        state_.counters["sayfa"] = static_cast<double>(sayfaOkumalari(vt_) - sayfa0_) / n;
        state_.counters["komut"] = static_cast<double>(d.prepares + d.executes) / n;
        state_.counters["hazirlama"] = static_cast<double>(d.prepares) / n;
        state_.counters["commit"] = static_cast<double>(d.commits) / n;
        state_.counters["tepe_MB"] = tepeBellekMb();
    }

private:
    benchmark::State &state_;
    db::Database &vt_;
    qint64 sayfa0_;
    db::CallCounts sayi0_;
};

// A count the environment variable Ad sets (when above 0), else Varsayilan.
inline int ortamSayisi(const char *Ad, int Varsayilan) {
    bool var = false;
    const int n = qEnvironmentVariableIntValue(Ad, &var);
    return var && n > 0 ? n : Varsayilan;
}

} // namespace bench
