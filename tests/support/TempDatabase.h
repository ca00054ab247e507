#pragma once
// Test fixtures: a fresh temporary folder, and a fresh embedded Firebird
// database inside one; both are removed when the test ends.
#include "platform/db/Database.h"
#include "platform/db/Transaction.h"

#include <QString>
#include <QDir>
#include <QTemporaryDir>
#include <memory>

namespace testsupport {

class TempDir {
public:
    TempDir();
    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
};

// Connection parameters of an embedded database at `path`.
db::ConnectParams embeddedParams(const QString& path);

class TempDatabase {
public:
    // Creates an empty database (default character set WIN1254) and
    // connects to it with lc_ctype WIN1254.
    explicit TempDatabase(const QString& fileName = "TEST.FDB");
    ~TempDatabase();

    db::Database& db() { return db_; }
    db::Transaction& tr() { return tr_; }
    QString path() const { return path_; }
    const TempDir& dir() const { return dir_; }
    db::ConnectParams params() const { return embeddedParams(path_); }

    // Runs a statement in the fixture's transaction and commits.
    void exec(const QString& sql);
    // First column of the first row of a query (invalid QVariant when none).
    QVariant scalar(const QString& sql);

private:
    TempDir dir_;
    QString path_;
    db::Database db_;
    db::Transaction tr_{db_};
};

} // namespace testsupport
