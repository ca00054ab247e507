// Entry of every test program: a QApplication (offscreen under CTest) so
// that widget tests run, then GoogleTest.
#include "platform/sheet/Spreadsheet.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // the ".xls" reader program is built beside the program, not beside the tests
    sheet::setXlsReaderFolder(QStringLiteral(VANDREL_BIN_DIR));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
