#pragma once
// The Firebird services manager: backup, restore, shutdown and bringing a
// database back online, for the embedded engine ("service_mgr") and for the
// server ("host:service_mgr"). Every failure, of a call or of the service's
// own work, throws DbError with the Firebird error codes.
#include <QString>
#include <QStringList>

#include <vector>
#include <functional>

namespace db {

struct ServiceParams {
    QString host;      // empty: the local (embedded) services manager
    QString user;
    QString password;
};

// Each verbose output line of a backup or restore, on the calling thread.
using LineSink = std::function<void(const QString&)>;

enum class ShutdownMode {
    Full,    // nobody may attach
    Single,  // one administrator attachment (a backup through the services) is still allowed
};

// A backup file and the database it is restored into.
struct RestorePair {
    QString backupFile;
    QString database;
};

class Services {
public:
    explicit Services(ServiceParams p);
    ~Services();  // detaches, never throws
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    const ServiceParams& params() const { return params_; }
    // "service_mgr" or "host:service_mgr".
    QString serviceName() const;

    void attach();  // throws DbError
    void detach() noexcept;
    bool attached() const { return handle_ != 0; }

    // Backup of a database file (a path on the services manager's machine)
    // into backupFile. With onLine set the service runs verbose and each
    // line goes to it. Attaches when needed.
    void backup(const QString& database, const QString& backupFile, const LineSink& onLine = {});
    // Restore into database; replace=false fails when the file exists.
    void restore(const QString& backupFile, const QString& database, bool replace, const LineSink& onLine = {});
    // Restores into a new file beside `database` (its name + "2"), checks it
    // (attach and read), and only then swaps it in: no other attachment may
    // be open on `database` (it is shut down first), the live file is renamed
    // aside, the new one takes its name, the old one is deleted last. Any
    // failure leaves `database` exactly as it was (back online, the new file
    // removed) and throws DbError.
    void restoreInPlace(const QString& backupFile, const QString& database, const LineSink& onLine = {});
    // The same for several databases as one step: every backup is restored
    // into its new file and checked first, then every live database is shut
    // down, and only then are all swapped in. Any failure on the way leaves
    // every database as it was and throws. Each file has a marker naming
    // the whole set from the start to the end: a program killed at any
    // moment leaves them for recoverInterrupted. Progress lines of its own
    // ("Veritabanı kapatılıyor: ", "Yerine konuluyor: ", "Eski dosya
    // siliniyor: " and the file name) go to onLine with the service's.
    void restoreAllInPlace(const std::vector<RestorePair>& pairs, const LineSink& onLine = {});
    // Shuts the database down without waiting: throws DbError (isc_shutfail)
    // when another attachment is open.
    // A shut-down local file gets a marker beside it (see
    // recoverInterrupted) until it is brought online or replaced.
    void shutdownDatabase(const QString& database, ShutdownMode mode = ShutdownMode::Full);
    void bringOnline(const QString& database);
    // After a step on `database` that was cut off between its start and
    // its end (the program killed). A step on several files (a restore of
    // a backup folder) is mended as a whole, every file its marker names:
    // while a replacement ("database" + "2") of any of them is left, the
    // step never reached its end, so every live file renamed aside comes
    // back and the replacements are removed; when none is left, every new
    // file is in place and only the old files set aside are removed. Then
    // every file is brought online. Does nothing when no step of this
    // program left a marker. True when something was mended. Throws
    // DbError when a database cannot be brought online; its marker then
    // stays for the next try.
    bool recoverInterrupted(const QString& database);
    // The databases of a folder that have a marker of an interrupted step.
    static QStringList interruptedIn(const QString& folder);
    // The marker a shut-down local file has beside it.
    static QString shutdownMarker(const QString& database);
    QString serverVersion();

    // The database name for an attachment of this manager's engine:
    // the path itself, or "host:path".
    QString attachName(const QString& database) const;
    // Puts the file `fresh` in the place of `database`: the live file is
    // renamed aside, `fresh` takes its name, the old file is deleted last.
    // When `fresh` cannot take the name, the live file is put back. Local
    // files only (the services manager's machine is this one). Throws
    // DbError with the system's text.
    static void replaceWith(const QString& fresh, const QString& database);
    // Attaches to `database` and reads it (RDB$DATABASE and the relations);
    // throws DbError when it is not a sound database.
    void checkDatabase(const QString& database) const;

private:
    void start(const QByteArray& request);
    // Reads the service's output until it ends; throws when it failed.
    // Returns once the service's thread has ended too.
    void drain(const LineSink& onLine);
    // Waits until no service runs on this attachment any more (at most a
    // minute): the last line of output comes before the service has let go
    // of its database. With reportErrors an error the manager reports
    // meanwhile is thrown; else it belongs to an action already told.
    void waitUntilEnded(bool reportErrors);

    ServiceParams params_;
    unsigned int handle_ = 0;
};

} // namespace db
