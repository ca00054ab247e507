/*
 * Temporary fixtures for database tests: a folder that removes itself, and an embedded database
 * created inside it. The database is connected with the fixture's transaction as its default, and
 * helpers run one statement or read one value through that transaction.
 */
#include "tests/support/TempDatabase.h"

#include "platform/db/Statement.h"

#include <stdexcept>

namespace testsupport {

TempDir::TempDir() : dir_(QDir::tempPath() + "/vandrel-test-XXXXXX") {
    if (!dir_.isValid())
        throw std::runtime_error("cannot create a temporary folder");
}

db::ConnectParams embeddedParams(const QString& path) {
    db::ConnectParams p;
    p.database = path;
    p.user = "SYSDBA";
    p.password = "masterkey";
    p.charset = "WIN1254";
    return p;
}

// path_ can use dir_ here because dir_ is declared first and so is built first. The database file
// is created before the connection that opens it.
TempDatabase::TempDatabase(const QString& fileName) : path_(dir_.file(fileName)) {
    db::Database::create(embeddedParams(path_));
    db_.setParams(embeddedParams(path_));
    db_.setDefaultTransaction(&tr_);
    db_.connect();
}

TempDatabase::~TempDatabase() { db_.forceClose(); }

void TempDatabase::exec(const QString& sql) {
    db::Statement st(db_, &tr_);
    st.setParamCheck(false);
    st.execute(sql);
    tr_.commit();
}

QVariant TempDatabase::scalar(const QString& sql) {
    db::Statement st(db_, &tr_);
    st.execute(sql);
    QVariant v;
    if (st.fetch())
        v = st.value(0);
    st.close();
    return v;
}

} // namespace testsupport
