// Checked by hand under AddressSanitizer and UndefinedBehaviorSanitizer:
// the spreadsheet reader of the program reads the given files (the ".xls"
// ones through the reader program) and then reads randomly damaged copies
// of the reader program's frames; every file and every damaged copy must
// end in a workbook or an Error, without a report of the sanitizers.
#include "platform/devices/ProgramBaslatici.h"
#include "platform/sheet/Spreadsheet.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>
#include <random>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "denetim BIN_DIR FILE...\n");
        return 2;
    }
    sheet::setXlsReaderFolder(QString::fromLocal8Bit(argv[1]));
    for (int i = 2; i < argc; ++i) {
        const QString path = QString::fromLocal8Bit(argv[i]);
        try {
            const sheet::Workbook b = sheet::read(path);
            qint64 cells = 0;
            for (const auto& s : b.sheets)
                cells += s.cellCount();
            std::printf("READ  %s: %zu sheets, %lld cells\n", argv[i], b.sheets.size(), static_cast<long long>(cells));
        } catch (const sheet::Error& e) {
            std::printf("ERROR %s: %s\n", argv[i], e.message().toUtf8().constData());
        }
    }
    // the frames of the first ".xls" given, damaged at random
    for (int i = 2; i < argc; ++i) {
        const QString path = QString::fromLocal8Bit(argv[i]);
        if (!path.endsWith(QLatin1String(".xls")))
            continue;
        const dev::TCocukSonucu r =
            dev::sinirliCalistir(QDir(QString::fromLocal8Bit(argv[1])).absoluteFilePath("XlsOkuyucu"), {path});
        if (r.durum != dev::TCocukSonucu::Durum::Bitti || r.cikti.size() < 8)
            continue;
        std::mt19937 rnd(12345);
        int read = 0, refused = 0;
        for (int n = 0; n < 20000; ++n) {
            QByteArray b = r.cikti;
            const int changes = 1 + int(rnd() % 8);
            for (int c = 0; c < changes; ++c) {
                const qsizetype at = qsizetype(rnd() % quint32(b.size()));
                switch (rnd() % 3) {
                case 0: b[at] = char(rnd()); break;
                case 1: b.truncate(at); break;
                default: b.insert(at, char(rnd())); break;
                }
                if (b.isEmpty())
                    break;
            }
            try {
                sheet::xlsFromFrames(b, path);
                ++read;
            } catch (const sheet::Error&) {
                ++refused;
            }
        }
        std::printf("FRAMES %s: %d damaged copies read, %d refused\n", argv[i], read, refused);
        break;
    }
    return 0;
}
