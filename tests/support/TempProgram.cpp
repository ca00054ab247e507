#include "tests/support/TempProgram.h"

#include "data/BosVeritabani.h"
#include "data/MvKPasswordGuncelle.h"
#include "platform/db/Transaction.h"

#include <QDir>
#include <QFileInfo>

namespace testsupport {

TempProgramFolder::TempProgramFolder()
    : previous_(qgetenv("VANDREL_HOME")), hadPrevious_(qEnvironmentVariableIsSet("VANDREL_HOME")) {
    qputenv("VANDREL_HOME", dir_.path().toLocal8Bit());
    QDir(dir_.path()).mkpath("Data/Ini");
}

TempProgramFolder::~TempProgramFolder() {
    if (hadPrevious_)
        qputenv("VANDREL_HOME", previous_);
    else
        qunsetenv("VANDREL_HOME");
}

void makeCurrentDatabase(const QString& path) {
    BosVeritabaniOlustur(embeddedParams(path));
    db::Database d;
    db::Transaction tr(d);
    d.setDefaultTransaction(&tr);
    d.setParams(embeddedParams(path));
    d.connect();
    VeritabaniGuncelle(d, QFileInfo(path).absolutePath(), "PXW_TURK");
    tr.commit();
    d.disconnect();
}

} // namespace testsupport
