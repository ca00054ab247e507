#include "platform/db/Services.h"

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Pb.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/text/Cp1254.h"

#include <ibase.h>

#include <QDebug>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>
#include <thread>

#include <sys/stat.h>

namespace db {

namespace {

long* sv(ISC_STATUS* s) { return reinterpret_cast<long*>(s); }

QByteArray fileName(const QString& path) { return path.toLocal8Bit(); }

unsigned readLength(const char* p) {
    return static_cast<unsigned>(isc_vax_integer(p, 2)) & 0xffffu;
}

std::filesystem::path fsPath(const QString& p) { return std::filesystem::path(QFile::encodeName(p).toStdString()); }

bool exists(const QString& p) {
    std::error_code ec;
    return std::filesystem::exists(fsPath(p), ec);
}

void removeFile(const QString& p) noexcept {
    std::error_code ec;
    std::filesystem::remove(fsPath(p), ec);
}

// Renames on the same file system (no copy); throws DbError with the
// system's text.
void renameFile(const QString& from, const QString& to) {
    std::error_code ec;
    std::filesystem::rename(fsPath(from), fsPath(to), ec);
    if (ec)
        throw DbError(QStringLiteral("%1 -> %2: %3").arg(from, to, QString::fromLocal8Bit(ec.message().c_str())),
                      {}, 0, QStringLiteral("rename"));
}

// A marker file holding `content`; a folder that cannot take it (a
// server's folder) only loses the mending at the next start. True when
// written.
bool writeMarker(const QString& p, const QByteArray& content = {}) noexcept {
    QFile f(p);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        qInfo().noquote() << "Shutdown marker not written:" << p << f.errorString();
        return false;
    }
    if (!content.isEmpty() && f.write(content) != content.size()) {
        qInfo().noquote() << "Shutdown marker not written:" << p << f.errorString();
        f.close();
        removeFile(p);
        return false;
    }
    return true;
}

// The databases a marker names (the whole set of a step on several
// files), always with `database` itself.
std::vector<QString> markedSet(const QString& marker, const QString& database) {
    std::error_code ec;
    const auto absolute = std::filesystem::absolute(fsPath(database), ec);
    std::vector<QString> set{ec ? database : QFile::decodeName(QByteArray::fromStdString(absolute.string()))};
    QFile f(marker);
    if (!f.open(QIODevice::ReadOnly))
        return set;
    for (const QByteArray& line : f.readAll().split('\n')) {
        const QString d = QFile::decodeName(line.trimmed());
        if (!d.isEmpty() && std::find(set.begin(), set.end(), d) == set.end())
            set.push_back(d);
    }
    return set;
}

// Change time of a file in nanoseconds (a rename sets it); -1 when missing.
long long changeTime(const QString& p) {
    struct stat st {};
    if (::stat(QFile::encodeName(p).constData(), &st) != 0)
        return -1;
    return static_cast<long long>(st.st_ctim.tv_sec) * 1000000000LL + st.st_ctim.tv_nsec;
}

long long modifyTime(const QString& p) {
    struct stat st {};
    if (::stat(QFile::encodeName(p).constData(), &st) != 0)
        return -1;
    return static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
}

// The live file of `database` that a step set aside after its marker was
// written (its newest ".eski" name); empty when there is none. An older
// file of that name belongs to no interrupted step and is left alone.
QString asideSince(const QString& database, long long markerTime) {
    const std::filesystem::path p = fsPath(database);
    const std::string prefix = p.filename().string() + ".eski";
    QString newest;
    long long newestTime = -1;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(p.parent_path(), ec)) {
        const std::string n = e.path().filename().string();
        if (n.compare(0, prefix.size(), prefix) != 0 ||
            n.find_first_not_of("0123456789", prefix.size()) != std::string::npos)
            continue;
        const QString f = QFile::decodeName(QByteArray::fromStdString(e.path().string()));
        const long long t = changeTime(f);
        if (t >= markerTime && t > newestTime) {
            newest = f;
            newestTime = t;
        }
    }
    return newest;
}

// A name beside `path` that no file has yet: path + suffix, then with a number.
QString freeName(const QString& path, const QString& suffix) {
    QString n = path + suffix;
    for (int i = 1; exists(n); ++i)
        n = path + suffix + QString::number(i);
    return n;
}

// Throws the DbError of one Firebird error code, with the engine's text.
[[noreturn]] void failWith(ISC_STATUS code, const QString& statement) {
    ISC_STATUS status[3] = {isc_arg_gds, code, isc_arg_end};
    check(sv(status), statement);
    throw DbError(QString(), {static_cast<long>(code)}, 0, statement);  // not reached
}

} // namespace

Services::Services(ServiceParams p) : params_(std::move(p)) {}

Services::~Services() { detach(); }

QString Services::serviceName() const {
    return params_.host.isEmpty() ? QStringLiteral("service_mgr") : params_.host + QStringLiteral(":service_mgr");
}

QString Services::attachName(const QString& database) const {
    return params_.host.isEmpty() ? database : params_.host + ':' + database;
}

void Services::attach() {
    if (attached())
        return;
    pb::SpbAttach spb;
    if (!params_.user.isEmpty())
        spb.add(isc_spb_user_name, text::toCp1254(params_.user));
    if (!params_.password.isEmpty())
        spb.add(isc_spb_password, text::toCp1254(params_.password));
    const QByteArray name = serviceName().toLatin1();
    ISC_STATUS status[20];
    isc_service_attach(status, static_cast<unsigned short>(name.size()), name.constData(), &handle_,
                       static_cast<unsigned short>(spb.bytes().size()), spb.bytes().constData());
    if (status[0] == 1 && status[1]) {
        handle_ = 0;
        check(sv(status), QStringLiteral("attach ") + serviceName());
    }
}

void Services::detach() noexcept {
    if (!attached())
        return;
    ISC_STATUS status[20];
    isc_service_detach(status, &handle_);
    handle_ = 0;
}

void Services::start(const QByteArray& request) {
    attach();
    ISC_STATUS status[20];
    isc_service_start(status, &handle_, nullptr, static_cast<unsigned short>(request.size()), request.constData());
    if (status[0] == 1 && status[1] == isc_svc_in_use) {
        // The previous action of this attachment is still ending; what it
        // reports now was its own and is not this action's.
        waitUntilEnded(false);
        isc_service_start(status, &handle_, nullptr, static_cast<unsigned short>(request.size()),
                          request.constData());
    }
    if (status[0] == 1 && status[1]) {
        // Refused: a service that began all the same ends before the next.
        waitUntilEnded(false);
        check(sv(status), QStringLiteral("service start"));
    }
}

void Services::waitUntilEnded(bool reportErrors) {
    const char items[] = {isc_info_svc_running};
    QElapsedTimer t;
    t.start();
    for (;;) {
        char buf[16] = {};
        ISC_STATUS status[20];
        isc_service_query(status, &handle_, nullptr, 0, nullptr, sizeof items, items, sizeof buf, buf);
        const bool failed = status[0] == 1 && status[1];
        if (failed && reportErrors)
            check(sv(status), QStringLiteral("service query"));
        // A manager that does not tell is taken at its word that the
        // output has ended.
        if ((!failed && (buf[0] != isc_info_svc_running || isc_vax_integer(buf + 1, 4) == 0)) || t.elapsed() > 60000)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void Services::drain(const LineSink& onLine) {
    // One line per call; an empty line means that the service has ended.
    // When it failed, the query that sees the end carries its error.
    const char items[] = {isc_info_svc_line};
    std::vector<char> buf(32 * 1024);  // the length is passed as 16 bits
    for (;;) {
        ISC_STATUS status[20];
        isc_service_query(status, &handle_, nullptr, 0, nullptr, sizeof items, items,
                          static_cast<unsigned short>(buf.size()), buf.data());
        if (status[0] == 1 && status[1]) {
            // The service failed: it ends before the error is told, so that
            // the next action of this attachment is not refused as busy.
            waitUntilEnded(false);
            check(sv(status), QStringLiteral("service query"));
        }
        const char* p = buf.data();
        if (*p != isc_info_svc_line)
            throw DbError(QStringLiteral("unexpected answer of the services manager"), {}, 0,
                          QStringLiteral("service query"));
        ++p;
        const unsigned len = readLength(p);
        p += 2;
        if (len == 0) {
            waitUntilEnded(true);
            return;
        }
        if (onLine)
            onLine(QString::fromLocal8Bit(p, static_cast<qsizetype>(len)));
    }
}

void Services::backup(const QString& database, const QString& backupFile, const LineSink& onLine) {
    pb::SpbStart req(isc_action_svc_backup);
    req.addString(isc_spb_dbname, fileName(database));
    req.addString(isc_spb_bkp_file, fileName(backupFile));
    if (onLine)
        req.addFlag(isc_spb_verbose);
    start(req.bytes());
    drain(onLine);
}

void Services::restore(const QString& backupFile, const QString& database, bool replace, const LineSink& onLine) {
    pb::SpbStart req(isc_action_svc_restore);
    req.addString(isc_spb_bkp_file, fileName(backupFile));
    req.addString(isc_spb_dbname, fileName(database));
    req.addInt(isc_spb_options, replace ? isc_spb_res_replace : isc_spb_res_create);
    if (onLine)
        req.addFlag(isc_spb_verbose);
    start(req.bytes());
    drain(onLine);
    try {
        checkDatabase(database);
    } catch (const DbError& e) {
        if (e.hasCode(isc_gbak_unexp_eof)) {
            // Not a database anyone may work on: it goes.
            ConnectParams p;
            p.database = attachName(database);
            p.user = params_.user;
            p.password = params_.password;
            try {
                Database::drop(p);
            } catch (const DbError&) {
            }
        }
        throw;
    }
}

void Services::shutdownDatabase(const QString& database, ShutdownMode mode) {
    pb::SpbStart req(isc_action_svc_properties);
    req.addString(isc_spb_dbname, fileName(database));
    req.addByte(isc_spb_prp_shutdown_mode,
                char(mode == ShutdownMode::Full ? isc_spb_prp_sm_full : isc_spb_prp_sm_single));
    // Wait no second for the other attachments to go: with any open the
    // shutdown fails and the database stays as it was.
    req.addInt(isc_spb_prp_attachments_shutdown, 0);
    // The marker comes first: a program killed right after the shutdown
    // still finds it at its next start. A marker the step wrote before
    // (naming every file of the step) stays as it is.
    const QString marker = shutdownMarker(database);
    const bool wrote = !exists(marker) && writeMarker(marker);
    try {
        start(req.bytes());
        drain({});
    } catch (...) {
        if (wrote)
            removeFile(marker);
        throw;
    }
}

void Services::bringOnline(const QString& database) {
    pb::SpbStart req(isc_action_svc_properties);
    req.addString(isc_spb_dbname, fileName(database));
    req.addByte(isc_spb_prp_online_mode, char(isc_spb_prp_sm_normal));
    start(req.bytes());
    drain({});
    removeFile(shutdownMarker(database));
}

QString Services::shutdownMarker(const QString& database) {
    const std::filesystem::path p = fsPath(database);
    return QFile::decodeName(QByteArray::fromStdString((p.parent_path() / ("." + p.filename().string() + ".kapali")).string()));
}

bool Services::recoverInterrupted(const QString& database) {
    const QString marker = shutdownMarker(database);
    if (!exists(marker))
        return false;
    const long long since = modifyTime(marker);
    // A step on several files is mended as a whole: while a replacement of
    // any of them is still beside its live file, the step never reached
    // its end and every file goes back to its old data; when none is left,
    // every replacement took its place and only the old files go.
    const std::vector<QString> set = markedSet(marker, database);
    bool unfinished = false;
    for (const QString& d : set)
        unfinished = unfinished || exists(d + '2');
    struct Aside {
        QString database, file;
    };
    std::vector<Aside> asides;
    for (const QString& d : set) {
        const QString own = shutdownMarker(d);
        const QString a = asideSince(d, exists(own) ? std::min(modifyTime(own), since) : since);
        if (!a.isEmpty())
            asides.push_back({d, a});
    }
    // The old files come back before any replacement goes: a program
    // killed while mending finds the step unfinished again.
    for (const Aside& a : asides) {
        if (unfinished || !exists(a.database)) {
            // The rename takes the place of a new file in one move.
            qWarning().noquote() << "Putting back the database set aside by an interrupted step:" << a.file;
            renameFile(a.file, a.database);
        } else {
            removeFile(a.file);
        }
    }
    // A replacement that was being restored never took the live file's place.
    for (const QString& d : set)
        removeFile(d + '2');
    std::optional<DbError> failed;
    for (const QString& d : set) {
        if (!exists(d)) {
            removeFile(shutdownMarker(d));
            continue;
        }
        try {
            try {
                bringOnline(d);
            } catch (const DbError& e) {
                // Online already (never shut, or a fresh file put in place):
                // the check says whether it can be used.
                qInfo().noquote() << "Bringing the database online after an interrupted step:" << d << e.message();
                checkDatabase(d);
            }
            removeFile(shutdownMarker(d));
        } catch (const DbError& e) {
            // Its marker stays for the next try.
            if (!failed)
                failed = e;
        }
    }
    if (failed)
        throw *failed;
    return true;
}

QStringList Services::interruptedIn(const QString& folder) {
    QStringList databases;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(fsPath(folder), ec)) {
        const std::string n = e.path().filename().string();
        static const std::string suffix = ".kapali";
        if (n.size() <= 1 + suffix.size() || n[0] != '.' ||
            n.compare(n.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        databases << QFile::decodeName(QByteArray::fromStdString(
            (e.path().parent_path() / n.substr(1, n.size() - 1 - suffix.size())).string()));
    }
    databases.sort();
    return databases;
}

QString Services::serverVersion() {
    attach();
    const char items[] = {isc_info_svc_server_version};
    char buf[512];
    ISC_STATUS status[20];
    isc_service_query(status, &handle_, nullptr, 0, nullptr, sizeof items, items, sizeof buf, buf);
    check(sv(status), QStringLiteral("service query"));
    if (buf[0] != isc_info_svc_server_version)
        throw DbError(QStringLiteral("unexpected answer of the services manager"), {}, 0,
                      QStringLiteral("service query"));
    const unsigned len = readLength(buf + 1);
    if (len > sizeof buf - 3)
        throw DbError(QStringLiteral("unexpected answer of the services manager"), {}, 0,
                      QStringLiteral("service query"));
    return QString::fromLatin1(buf + 3, static_cast<qsizetype>(len));
}

void Services::checkDatabase(const QString& database) const {
    ConnectParams p;
    p.database = attachName(database);
    p.user = params_.user;
    p.password = params_.password;
    Database d;
    d.setParams(p);
    d.connect();
    int shutdownMode = -1;
    {
        Transaction tr(d, TransactionParams{true, true, false, true});
        Statement q(d, &tr);
        q.execute(QStringLiteral("SELECT (SELECT COUNT(*) FROM RDB$RELATIONS), M.MON$SHUTDOWN_MODE"
                                 " FROM RDB$DATABASE CROSS JOIN MON$DATABASE M"));
        if (q.fetch() && q.value(0).toLongLong() > 0)
            shutdownMode = q.value(1).toInt();
        q.close();
        tr.commit();
    }
    d.disconnect();
    // A restore that ran out of backup leaves its database in maintenance
    // (shut down) with part of the rows: the service itself reports no
    // error for it.
    if (shutdownMode != 0)
        failWith(isc_gbak_unexp_eof, QStringLiteral("check ") + database);
}

void Services::replaceWith(const QString& fresh, const QString& database) {
    if (!exists(database)) {
        renameFile(fresh, database);
        removeFile(shutdownMarker(database));
        return;
    }
    const QString aside = freeName(database, QStringLiteral(".eski"));
    renameFile(database, aside);
    try {
        renameFile(fresh, database);
    } catch (...) {
        renameFile(aside, database);
        throw;
    }
    removeFile(aside);
    // The fresh file is online: nothing is left shut down.
    removeFile(shutdownMarker(database));
}

void Services::restoreInPlace(const QString& backupFile, const QString& database, const LineSink& onLine) {
    const QString fresh = database + '2';
    bool shutDown = false;
    // The marker comes before the new file: a program killed while it is
    // restored finds it and removes the half-made file.
    const QString marker = shutdownMarker(database);
    const bool marked = !exists(marker) && writeMarker(marker);
    try {
        restore(backupFile, fresh, true, onLine);  // checks what it restored
        if (exists(database)) {
            try {
                shutdownDatabase(database, ShutdownMode::Full);
                shutDown = true;
            } catch (const DbError& e) {
                // A file this engine cannot open (an earlier on-disk
                // structure, or no database at all) has no attachment to
                // wait for: it is replaced all the same. Every other
                // refusal stands.
                if (!(e.hasCode(isc_wrong_ods) || e.hasCode(isc_badodsver) || e.hasCode(isc_bad_db_format)))
                    throw;
            }
        }
        replaceWith(fresh, database);
    } catch (...) {
        removeFile(fresh);
        if (shutDown) {
            try {
                bringOnline(database);
            } catch (const DbError&) {
            }
        } else if (marked) {
            removeFile(marker);
        }
        throw;
    }
}

void Services::restoreAllInPlace(const std::vector<RestorePair>& pairs, const LineSink& onLine) {
    if (pairs.size() == 1) {
        restoreInPlace(pairs.front().backupFile, pairs.front().database, onLine);
        return;
    }
    auto fileOf = [](const QString& d) { return QFile::decodeName(QByteArray::fromStdString(fsPath(d).filename().string())); };
    // Every file of the step gets a marker naming the whole set before
    // anything is made: a program killed at any moment is mended at its
    // next start, every file together (see recoverInterrupted).
    QByteArray set;
    for (const RestorePair& p : pairs) {
        std::error_code ec;
        const auto absolute = std::filesystem::absolute(fsPath(p.database), ec);
        set += (ec ? QFile::encodeName(p.database) : QByteArray::fromStdString(absolute.string())) + '\n';
    }
    std::vector<QString> markers;
    for (const RestorePair& p : pairs) {
        const QString m = shutdownMarker(p.database);
        if (writeMarker(m, set))
            markers.push_back(m);
    }
    std::vector<QString> fresh;      // restored and checked, not yet in place
    std::vector<QString> offline;    // live databases shut down here
    std::vector<std::pair<QString, QString>> swapped;   // database, its old file set aside
    auto undo = [&] {
        bool whole = true;
        // Back to the old files, newest swap first.
        for (auto it = swapped.rbegin(); it != swapped.rend(); ++it) {
            removeFile(it->first);
            if (!it->second.isEmpty()) {
                std::error_code ec;
                std::filesystem::rename(fsPath(it->second), fsPath(it->first), ec);
                if (ec) {
                    whole = false;
                    qWarning().noquote() << "Restore rollback could not put back" << it->first << ":"
                                         << QString::fromLocal8Bit(ec.message().c_str());
                }
            }
        }
        for (const QString& f : fresh)
            removeFile(f);
        for (const QString& d : offline) {
            try {
                bringOnline(d);
            } catch (const DbError& e) {
                whole = false;
                qWarning().noquote() << "Database could not be brought back online:" << d << e.message();
            }
        }
        // What could not be undone is mended at the next start.
        if (whole)
            for (const QString& m : markers)
                removeFile(m);
    };
    try {
        for (const RestorePair& p : pairs) {
            const QString f = p.database + '2';
            fresh.push_back(f);
            restore(p.backupFile, f, true, onLine);   // checks what it restored
        }
        for (const RestorePair& p : pairs) {
            if (!exists(p.database))
                continue;
            if (onLine)
                onLine(QStringLiteral("Veritabanı kapatılıyor: ") + fileOf(p.database));
            try {
                shutdownDatabase(p.database, ShutdownMode::Full);
                offline.push_back(p.database);
            } catch (const DbError& e) {
                if (!(e.hasCode(isc_wrong_ods) || e.hasCode(isc_badodsver) || e.hasCode(isc_bad_db_format)))
                    throw;
            }
        }
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            const QString& database = pairs[i].database;
            if (onLine)
                onLine(QStringLiteral("Yerine konuluyor: ") + fileOf(database));
            QString aside;
            if (exists(database)) {
                aside = freeName(database, QStringLiteral(".eski"));
                renameFile(database, aside);
            }
            swapped.emplace_back(database, aside);
            renameFile(fresh[i], database);
        }
    } catch (...) {
        undo();
        throw;
    }
    // Every new file is in place: from here on the step is done, and a
    // program killed now only leaves old files that the next start removes.
    for (const auto& [database, aside] : swapped)
        if (!aside.isEmpty()) {
            if (onLine)
                onLine(QStringLiteral("Eski dosya siliniyor: ") + fileOf(database));
            removeFile(aside);
        }
    for (const QString& m : markers)
        removeFile(m);
}

} // namespace db
