#include "data/MvKPasswordGuncelle.h"

#include <algorithm>
#include "platform/sys/WholeFile.h"

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/text/Cp1254.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QScopeGuard>
#include <QThread>
#include <QDir>
#include <QFile>

#include <ibase.h>
#include <iberror.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <initializer_list>
#include <thread>

namespace {

// DYN codes that iberror.h does not name.
constexpr long kSequenceZatenVar = 336068862;     // Sequence @1 already exists
constexpr long kFonksiyonZatenVar = 336068876;    // Function @1 already exists
constexpr long kKisitKolonlariVar = 336068734;    // same columns already in a PRIMARY KEY/UNIQUE constraint

bool kodlardanBiri(const db::DbError& e, std::initializer_list<long> kodlar) {
    for (long kod : kodlar)
        if (e.hasCode(kod))
            return true;
    return false;
}

// The probed object (table, column, generator, procedure, function) does not
// exist, or is a UDF whose library cannot be loaded.
bool nesneYok(const db::DbError& e) {
    return kodlardanBiri(e, {isc_dsql_field_err, isc_dsql_relation_err, isc_dsql_table_not_found,
                             isc_dyn_column_does_not_exist, isc_gennotdef, isc_dsql_procedure_err,
                             isc_dsql_function_err, isc_funnotdef});
}

// A body statement met its work already done: the table, column, index,
// constraint, generator or function is there, the index or function to drop
// is gone, or the column is already wider.
bool zatenYapilmis(const db::DbError& e) {
    if (kodlardanBiri(e, {isc_dyn_dup_table, isc_dyn_dup_index, kSequenceZatenVar, kFonksiyonZatenVar,
                          kKisitKolonlariVar, isc_primary_key_exists, isc_dyn_index_not_found,
                          isc_dyn_func_not_found, isc_dyn_char_fld_too_small}))
        return true;
    // A column that is already in its table: a duplicate row of the
    // system table of columns.
    return e.hasCode(isc_no_meta_update) && e.hasCode(isc_unique_key_violation);
}

// Statement text for the log: one line.
QString logMetni(QString sql) {
    sql.remove(QStringLiteral("\r\n"));
    sql.replace('\r', ' ');
    sql.replace('\n', ' ');
    return sql;
}

// The server's message (several lines) on one line.
QString hataMetni(QString mesaj) {
    mesaj.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    mesaj.replace('\r', ' ');
    mesaj.replace('\n', ' ');
    return mesaj;
}

QString hataSatiri(const db::DbError& e, const QString& sql) {
    return QStringLiteral("   Hata... : (") + hataMetni(e.message()) + QStringLiteral(") ") + logMetni(sql);
}

void mesajlariIsle() {
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

// A body statement. On the main thread of a running application it runs
// on a thread of its own while the main thread goes on painting (the busy
// window's strip, the windows below it) and running timers; the
// operator's input waits, so nothing starts another step meanwhile. An
// index over millions of movements takes many seconds.
void govdeCalistir(db::Statement& st, const QString& sql) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) {
        st.execute(sql);
        return;
    }
    std::exception_ptr hata;
    std::atomic<bool> bitti{false};
    QEventLoop dongu;
    std::thread is([&] {
        try {
            st.execute(sql);
        } catch (...) {
            hata = std::current_exception();
        }
        bitti = true;
        QMetaObject::invokeMethod(&dongu, "quit", Qt::QueuedConnection);
    });
    if (!bitti)
        dongu.exec(QEventLoop::ExcludeUserInputEvents);
    is.join();
    if (hata)
        std::rethrow_exception(hata);
}

GuncellemeGovdesi& govdeBildirimi() {
    static GuncellemeGovdesi f;
    return f;
}

enum class Yoklama { Uygulanmis, Eksik };

// Every column of the result comes from a system table.
bool sistemTablosuSorgusu(const db::Statement& st) {
    if (st.columnCount() == 0)
        return false;
    for (int i = 0; i < st.columnCount(); ++i) {
        const QString& tablo = st.column(i).relation;
        if (!tablo.startsWith(QLatin1String("RDB$")) && !tablo.startsWith(QLatin1String("MON$")))
            return false;
    }
    return true;
}

QStringList& raporSatirlari() {
    static QStringList r;
    return r;
}

// A body line that reads (a SELECT) reports what the item is about to
// change: the first column of each of its rows is a line of that report.
bool raporSatiri(const QString& sql) { return sql.trimmed().startsWith(QLatin1String("SELECT "), Qt::CaseInsensitive); }

GuncellemeIlerlemesi& ilerlemeBildirimi() {
    static GuncellemeIlerlemesi f;
    return f;
}

GuncellemeAdimi& adimBildirimi() {
    static GuncellemeAdimi f;
    return f;
}

// Runs an item's probe. A failure other than a missing object is logged and
// thrown: the state of the database is then unknown, and no body may run.
// A probe over the system tables finds the item applied when it returns a row.
Yoklama yokla(db::Statement& st, const QString& sql, QStringList& log) {
    try {
        st.close();
        st.execute(sql);
        const bool satirGerekir = sistemTablosuSorgusu(st);
        const bool satirVar = satirGerekir && st.fetch();
        st.close();
        return !satirGerekir || satirVar ? Yoklama::Uygulanmis : Yoklama::Eksik;
    } catch (const db::DbError& e) {
        if (nesneYok(e))
            return Yoklama::Eksik;
        // An ALTER probe that would narrow a column: it is already wider.
        if (e.hasCode(isc_dyn_char_fld_too_small))
            return Yoklama::Uygulanmis;
        log << hataSatiri(e, sql);
        throw;
    }
}

// Appends the lines to the log file in `klasor`, found whatever the case of
// its name, in code page 1254 with CR LF line ends.
void logKaydet(const QString& klasor, const QStringList& satirlar) {
    const QDir dir(klasor);
    const QString ad = QString::fromLatin1(kGuncellemeLogDosyasi);
    QString yol = dir.filePath(ad);
    if (!QFile::exists(yol)) {
        const QStringList adlar = dir.entryList(QDir::Files);
        for (const QString& var : adlar) {
            if (var.compare(ad, Qt::CaseInsensitive) == 0) {
                yol = dir.filePath(var);
                break;
            }
        }
    }
    QFile f(yol);
    if (!sys::openOwnerOnly(f, QIODevice::ReadWrite))
        return;  // the log must never stand in the way of the connection
    QByteArray ek;
    if (f.size() > 0) {
        f.seek(f.size() - 1);
        if (f.read(1) != "\n")
            ek += "\r\n";
    }
    for (const QString& s : satirlar) {
        ek += text::toCp1254(s);
        ek += "\r\n";
    }
    f.seek(f.size());
    f.write(ek);
}

} // namespace

GuncellemeGovdesi GuncellemeGovdesiAyarla(GuncellemeGovdesi govde) {
    GuncellemeGovdesi onceki = std::move(govdeBildirimi());
    govdeBildirimi() = std::move(govde);
    return onceki;
}

GuncellemeAdimi GuncellemeAdimiAyarla(GuncellemeAdimi adim) {
    GuncellemeAdimi onceki = std::move(adimBildirimi());
    adimBildirimi() = std::move(adim);
    return onceki;
}

GuncellemeIlerlemesi GuncellemeIlerlemesiAyarla(GuncellemeIlerlemesi ilerleme) {
    GuncellemeIlerlemesi onceki = std::move(ilerlemeBildirimi());
    ilerlemeBildirimi() = std::move(ilerleme);
    return onceki;
}

bool VeritabaniGuncelle(db::Database& database, const QString& klasor, const QString& collation,
                        const std::vector<GuncellemeMaddesi>& items,
                        const std::vector<QStringList>& procItems,
                        const std::function<QDateTime()>& simdi) {
    const QDateTime an = simdi ? simdi() : QDateTime::currentDateTime();
    QStringList log;
    log << QStringLiteral("Update Database (") + an.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")) +
               QStringLiteral(")");

    database.connect();  // nothing when already connected
    db::Transaction* tr = database.defaultTransaction();
    if (!tr)
        throw db::DbError(QStringLiteral("The database has no default transaction"));
    tr->ensureStarted();

    if (items.empty())
        return false;

    db::Statement st(database, tr);
    st.setParamCheck(false);

    bool sonuc = false;
    bool govdeCalisti = false;
    bool govdeBildirildi = false;
    auto govdeBitti = qScopeGuard([&govdeBildirildi] {
        if (govdeBildirildi)
            if (const GuncellemeGovdesi& govde = govdeBildirimi())
                govde(QString());
    });
    auto loguKaydet = [&] {
        if (log.size() > 1 && !klasor.isEmpty() && QDir(klasor).exists())
            logKaydet(klasor, log);
    };

    try {
        const int adet = static_cast<int>(items.size());
        for (int sira = 0; sira < adet; ++sira) {
            const GuncellemeMaddesi& madde = items[sira];
            if (const GuncellemeIlerlemesi& bildir = ilerlemeBildirimi())
                bildir(sira, adet, madde.ad);
            mesajlariIsle();
            if (madde.satirlar.isEmpty())
                continue;
            QElapsedTimer sure;
            sure.start();
            const QString& yoklama = madde.satirlar.front();
            if (yokla(st, yoklama, log) == Yoklama::Uygulanmis)
                continue;
            const qsizetype satirlarOnce = log.size();
            if (const GuncellemeGovdesi& govde = govdeBildirimi()) {
                govdeBildirildi = true;
                govde(madde.ad);
                mesajlariIsle();
            }

            const int adimlar = int(std::count_if(madde.satirlar.cbegin() + 1, madde.satirlar.cend(), [](const QString& s) {
                return s.trimmed() != QLatin1String("***");
            }));
            int adim = 0;
            for (qsizetype i = 1; i < madde.satirlar.size(); ++i) {
                mesajlariIsle();
                const QString& satir = madde.satirlar[i];
                if (satir.trimmed() == QLatin1String("***")) {
                    tr->commitRetaining();
                    continue;
                }
                if (const GuncellemeAdimi& bildir = adimBildirimi()) {
                    bildir(madde.ad, ++adim, adimlar);
                    mesajlariIsle();
                }
                govdeCalisti = true;
                QString sql = satir;
                sql.replace(QStringLiteral("PXW_TURK"), collation, Qt::CaseSensitive);
                bool calisti = false;
                try {
                    st.close();
                    govdeCalistir(st, sql);
                    if (raporSatiri(sql)) {
                        while (st.fetch()) {
                            const QString bilgi = hataMetni(st.value(0).toString());
                            log << QStringLiteral("   Bilgi.. : ") + bilgi;
                            raporSatirlari() << bilgi;
                        }
                    }
                    st.close();
                    calisti = true;
                    tr->commitRetaining();
                    sonuc = true;
                    if (!raporSatiri(sql))
                        log << QStringLiteral("   Ok...   : ") + logMetni(sql);
                } catch (const db::DbError& e) {
                    log << hataSatiri(e, sql);
                    if (calisti) {
                        // The commit failed: drop the work it could not commit,
                        // or every later commit would fail on it as well.
                        try {
                            tr->rollbackRetaining();
                        } catch (const db::DbError&) {
                            // The next statement or probe reports the state.
                        }
                    }
                    // A real failure: unless the item now counts as applied,
                    // leave the rest for the next run, so that the item's
                    // last statements (those its probe looks for) cannot
                    // hide the missing part.
                    if (!zatenYapilmis(e) && yokla(st, yoklama, log) == Yoklama::Eksik)
                        break;
                }
            }
            // Items that rewrite or index HAREKET take long on a large
            // database: the log tells which one took the time.
            if (log.size() > satirlarOnce)
                log << QStringLiteral("   Süre... : ") + madde.ad + ' ' + QString::number(sure.elapsed()) +
                           QStringLiteral(" ms");
        }

        if (govdeCalisti) {
            for (const QStringList& proc : procItems) {
                QString sql = proc.join(QStringLiteral("\r\n"));
                sql.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
                sql = sql.trimmed();
                sql.replace(QStringLiteral("PXW_TURK"), collation, Qt::CaseSensitive);
                try {
                    st.close();
                    st.execute(sql);
                    st.close();
                    tr->commitRetaining();
                } catch (const db::DbError&) {
                    // StrUpdateProc statements are best effort: their
                    // errors are neither shown nor logged.
                }
            }
        }

        if (tr->active())
            tr->commitRetaining();
    } catch (const db::DbError&) {
        loguKaydet();
        throw;
    }

    loguKaydet();
    return sonuc;
}

QStringList GuncellemeRaporuAl() {
    QStringList r;
    r.swap(raporSatirlari());
    return r;
}
