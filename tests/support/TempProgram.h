#pragma once
// A fresh program folder for one test: VANDREL_HOME points at a temporary
// folder while the object lives; the folder is removed afterwards.
#include "tests/support/TempDatabase.h"

#include <QByteArray>

namespace testsupport {

class TempProgramFolder {
public:
    TempProgramFolder();
    ~TempProgramFolder();
    QString path() const { return dir_.path(); }
    QString file(const QString& relative) const { return dir_.file(relative); }

private:
    TempDir dir_;
    QByteArray previous_;
    bool hadPrevious_;
};

// Creates the empty main database at `path` and brings it up to date with
// the upgrade items (the upgrade log goes to the folder of `path`).
void makeCurrentDatabase(const QString& path);

} // namespace testsupport
