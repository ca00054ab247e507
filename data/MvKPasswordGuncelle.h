#pragma once
// The schema upgrade engine of the login component (TMvKPassword's
// VeritabaniGuncelle), as a free function the component calls.
#include "data/GuncellemeMaddeleri.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace db {
class Database;
}

// Brings `database` up to date with `items` (the StrUpdateSql list), using
// the database's default transaction (which must be set). For each item the
// probe (line 0) runs first:
// - it succeeds: the item is applied, nothing is done (a probe that reads
//   only system tables, every column of its result from an RDB$ or MON$
//   table, must also return a row: it asks about a column's type or the
//   like without changing anything);
// - it fails because the probed table, column, generator or function does
//   not exist: the body runs, statement by statement, each one committed
//   with CommitRetaining; "PXW_TURK" in body lines becomes `collation`;
// - it fails for any other reason (lost connection, no permission, a faulty
//   probe): the run stops with that db::DbError; nothing of the item runs.
// A body statement that fails because its object is already there (from an
// earlier run that stopped half way, or another workstation) is logged and
// the body goes on. Any other failure is logged too; when the item's probe
// still fails after it, the rest of the item is left for the next run, so
// that an item is never taken for applied while a part of it is missing.
//
// When a body ran, `procItems` (StrUpdateProc) run once each, errors ignored.
// The log "SqlQuery.Log.txt" in `klasor` (code page 1254, CR LF) gets the
// line "Update Database (dd.mm.yyyy hh:mm:ss)", one line per body
// statement and, after an item whose body ran, a line with the time the
// item took ("   Süre... : <name> <n> ms"); it is written only when a body statement ran or a probe failed
// the run, and only when `klasor` exists. `simdi` gives the time of the
// first line (the local time when empty).
//
// Returns true when at least one body statement succeeded. A failure to
// connect or to start the transaction propagates.
bool VeritabaniGuncelle(db::Database& database, const QString& klasor, const QString& collation,
                        const std::vector<GuncellemeMaddesi>& items = GuncellemeMaddeleri(),
                        const std::vector<QStringList>& procItems = {},
                        const std::function<QDateTime()>& simdi = {});

// Told before each item (probe included) of every run, with the item's
// index (from 0), the number of items and the item's name; a busy window
// shows it, as the first start of a new version may take a while on a large
// HAREKET. Empty: nobody is told. Returns the previous one.
using GuncellemeIlerlemesi = std::function<void(int sira, int adet, const QString& ad)>;
GuncellemeIlerlemesi GuncellemeIlerlemesiAyarla(GuncellemeIlerlemesi ilerleme);

// Told, with the item's name, before the body of an item runs (the probe
// found it missing), and once more with an empty name when a run that ran
// a body ends. The start-up shows the item in the busy window: the first
// start of a new version may spend long statements on a large HAREKET.
// Empty: nobody is told. Returns the previous one.
using GuncellemeGovdesi = std::function<void(const QString& ad)>;
GuncellemeGovdesi GuncellemeGovdesiAyarla(GuncellemeGovdesi govde);

// Told before each statement of a body that runs: the item's name, the
// statement's number among the body's statements (from 1) and how many it
// has, so that the busy window shows how far a long item has come. Empty:
// nobody is told. Returns the previous one.
using GuncellemeAdimi = std::function<void(const QString& ad, int adim, int adet)>;
GuncellemeAdimi GuncellemeAdimiAyarla(GuncellemeAdimi adim);

// A body line that is a SELECT reports what the item changes next (the
// rows it books, for instance): the first column of each row it returns is
// written to the log as "   Bilgi.. : " + the text and kept for the
// administrator. The lines kept since the last call, in order; taking them
// empties the list.
QStringList GuncellemeRaporuAl();

// The name of the log file in the folder given to VeritabaniGuncelle.
inline constexpr const char* kGuncellemeLogDosyasi = "SqlQuery.Log.txt";
