#pragma once
// The one error type of the database layer: every failed Firebird call ends
// up here with its error codes, SQLCODE and the statement that failed.
#include <QString>
#include <stdexcept>
#include <vector>

namespace db {

class DbError : public std::runtime_error {
public:
    DbError(const QString& message, std::vector<long> gdsCodes = {}, int sqlCode = 0,
            const QString& statement = {});

    const QString& message() const { return message_; }
    // Firebird error codes (isc_*) of the status vector, outermost first.
    const std::vector<long>& gdsCodes() const { return codes_; }
    long gdsCode() const { return codes_.empty() ? 0 : codes_.front(); }
    bool hasCode(long gds) const;
    int sqlCode() const { return sqlCode_; }
    const QString& statement() const { return statement_; }

private:
    QString message_;
    std::vector<long> codes_;
    int sqlCode_;
    QString statement_;
};

// Throws DbError when the status vector reports an error.
void check(const long* status, const QString& statement = {});

} // namespace db
