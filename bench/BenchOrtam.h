#pragma once
// What the whole-program benchmarks start from: a program folder with a
// fresh main database, the data module connected to it and filled in one
// transaction, and, for those that need it, the main window as the
// administrator has it after logging in.
#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "mainwindow/AnaFormU.h"
#include "platform/db/Statement.h"
#include "tests/support/TempProgram.h"

#include <QDateTime>
#include <QTimer>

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

// A count the environment variable Ad sets (when above 0), else Varsayilan.
inline int ortamSayisi(const char *Ad, int Varsayilan) {
    bool var = false;
    const int n = qEnvironmentVariableIntValue(Ad, &var);
    return var && n > 0 ? n : Varsayilan;
}

} // namespace bench
