#pragma once
// The shutdown mode of a database file as the engine reports it, for the
// tests that cut a data tool off and look at what the next start left.
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "tests/support/SqlSatir.h"
#include "tests/support/TempDatabase.h"

#include <QString>

namespace testsupport {

// 0: online; -1 when it cannot be attached.
inline int kapanisKipi(const QString& Yol) {
    try {
        db::Database vt;
        vt.setParams(embeddedParams(Yol));
        vt.connect();
        const int kip = sqlSatirlar(vt, "SELECT MON$SHUTDOWN_MODE K FROM MON$DATABASE").front().at("K").toInt();
        vt.disconnect();
        return kip;
    } catch (const db::DbError&) {
        return -1;
    }
}

} // namespace testsupport
