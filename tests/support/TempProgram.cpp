#include "tests/support/TempProgram.h"

#include "data/BosVeritabani.h"
#include "data/MvKPasswordGuncelle.h"
#include "platform/db/Transaction.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLockFile>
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

namespace {

void olustur(const QString& path) {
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

// Making a database and running every upgrade item on it is most of what a
// database test costs, and every test of a test program makes the same one:
// the first process makes it once in the temporary folder, beside a name
// that tells this build of this program, and the others copy the closed
// file. A copy of a closed database file is the database.
QString sablonYolu() {
    const QFileInfo program(QCoreApplication::applicationFilePath());
    const QByteArray ad = QCryptographicHash::hash(program.absoluteFilePath().toUtf8(), QCryptographicHash::Sha1)
                              .toHex()
                              .left(12);
    const QByteArray surum =
        QCryptographicHash::hash(QByteArray::number(program.lastModified().toMSecsSinceEpoch()) + '/' +
                                     QByteArray::number(program.size()),
                                 QCryptographicHash::Sha1)
            .toHex()
            .left(12);
    return QDir::temp().filePath(QStringLiteral("vandrel-sablon-%1-%2").arg(QString::fromLatin1(ad), QString::fromLatin1(surum)));
}

} // namespace

void makeCurrentDatabase(const QString& path) {
    if (!QCoreApplication::instance() || qEnvironmentVariableIsSet("VANDREL_TEST_SABLONSUZ")) {
        olustur(path);
        return;
    }
    const QString klasor = sablonYolu();
    const QString sablon = klasor + QStringLiteral("/VANDREL.FDB");
    {
        QLockFile kilit(klasor + QStringLiteral(".lock"));
        kilit.setStaleLockTime(300000);
        if (!kilit.lock()) {
            olustur(path);
            return;
        }
        if (!QFileInfo::exists(sablon)) {
            // Templates of earlier builds of this program go.
            const QString onek = QFileInfo(klasor).fileName().left(QStringLiteral("vandrel-sablon-").size() + 12);
            for (const QFileInfo& eski :
                 QDir::temp().entryInfoList({onek + QStringLiteral("-*")}, QDir::Dirs | QDir::NoDotAndDotDot))
                QDir(eski.absoluteFilePath()).removeRecursively();
            const QString yapim = klasor + QStringLiteral(".yapim%1").arg(QCoreApplication::applicationPid());
            QDir(yapim).removeRecursively();
            QDir().mkpath(yapim);
            olustur(yapim + QStringLiteral("/VANDREL.FDB"));
            if (!QDir().rename(yapim, klasor)) {
                QDir(yapim).removeRecursively();
                if (!QFileInfo::exists(sablon)) {
                    olustur(path);
                    return;
                }
            }
        }
    }
    QFile::remove(path);
    if (!QFile::copy(sablon, path)) {
        olustur(path);
        return;
    }
    QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                               QFileDevice::WriteGroup);
    const QString log = QFileInfo(path).absolutePath() + u'/' + QString::fromLatin1(kGuncellemeLogDosyasi);
    if (!QFileInfo::exists(log))
        QFile::copy(klasor + u'/' + QString::fromLatin1(kGuncellemeLogDosyasi), log);
}

} // namespace testsupport
