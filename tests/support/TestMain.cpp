// Entry of every test program: a QApplication (offscreen under CTest) so
// that widget tests run, then GoogleTest.
#include "platform/sheet/Spreadsheet.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // The embedded engine's lock and shared-memory files go to a folder of
    // this test program's own, which the programs it starts inherit. A
    // process killed while the engine holds one of the mutexes kept in
    // those files (the tests that kill a data tool on purpose) leaves it
    // held for good: in the machine's shared folder every later attachment
    // of every test program would wait on it.
    QTemporaryDir kilitler(QDir::tempPath() + QStringLiteral("/vandrel-fbkilit-XXXXXX"));
    if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK") && kilitler.isValid())
        qputenv("FIREBIRD_LOCK", QFile::encodeName(kilitler.path()));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // the ".xls" reader program is built beside the program, not beside the tests
    sheet::setXlsReaderFolder(QStringLiteral(VANDREL_BIN_DIR));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
