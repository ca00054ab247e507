/*
 * Connects a TD_Genel to the database of a temporary program folder and makes it the global
 * D_Genel; exec() and scalar() each run one statement in a transaction of their own.
 */
#include "tests/support/DataModuleFixture.h"

#include "data/Genel.h"
#include "platform/db/Statement.h"

namespace testsupport {

// D_Genel is set only after connect() returns, so a connection that throws leaves it untouched.
ConnectedDataModule::ConnectedDataModule() : dbPath(home.file("Data/VANDREL.FDB")) {
    makeCurrentDatabase(dbPath);
    dm = std::make_unique<TD_Genel>();
    dm->Vandrel_DB.setParams(embeddedParams(dbPath));
    dm->Vandrel_DB.connect();
    D_Genel = dm.get();
}

// D_Genel is cleared only while it still points at this module, so another fixture's module is
// left in place.
ConnectedDataModule::~ConnectedDataModule() {
    if (D_Genel == dm.get())
        D_Genel = nullptr;
    dm.reset();
    resetSessionGlobals();
}

void resetSessionGlobals() {
    YetkiliGiris = false;
    YetkiListesi.clear();
    PersonelAdi.clear();
    PersonelSoyadi.clear();
    // (a workstation's settings read by a test set the site's precision)
    HassasiyetAyarla(2);
}

void ConnectedDataModule::exec(const QString& sql) {
    db::Transaction tr(dm->Vandrel_DB);
    db::Statement st(dm->Vandrel_DB, &tr);
    st.execute(sql);
    tr.commit();
}

QVariant ConnectedDataModule::scalar(const QString& sql) {
    db::Transaction tr(dm->Vandrel_DB);
    db::Statement q(dm->Vandrel_DB, &tr);
    q.execute(sql);
    // A query that returns no rows gives a null QVariant.
    return q.fetch() ? q.value(0) : QVariant();
}

} // namespace testsupport
