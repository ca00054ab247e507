#pragma once
// A data module connected to a fresh, fully upgraded main database in a
// temporary program folder; D_Genel points at it while the object lives.
// Statements run in transactions of their own, so reads see committed work
// only. The session globals the tests set (rights, the user's name) are
// reset when it goes, so that no test leaks them into the next.
//
// As a fixture member named `dm`, `dm->Vandrel_DB` and `*dm` reach the data
// module as through a pointer.
#include "data/D_GenelU.h"
#include "tests/support/TempProgram.h"

#include <QVariant>
#include <memory>

namespace testsupport {

class ConnectedDataModule {
public:
    ConnectedDataModule();
    ~ConnectedDataModule();

    TD_Genel& operator*() { return *dm; }
    TD_Genel* operator->() { return dm.get(); }

    void exec(const QString& sql);
    QVariant scalar(const QString& sql);
    QString file(const QString& name) const { return home.file(name); }

    TempProgramFolder home;
    QString dbPath;
    std::unique_ptr<TD_Genel> dm;
};

// Puts the session globals back to a program that has not logged in yet.
void resetSessionGlobals();

} // namespace testsupport
