#pragma once
// A data module connected to a fresh, fully upgraded main database in a
// temporary program folder; D_Genel points at it while the object lives.
// Statements run in transactions of their own, so reads see committed work
// only.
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

    TempProgramFolder home;
    QString dbPath;
    std::unique_ptr<TD_Genel> dm;
};

} // namespace testsupport
