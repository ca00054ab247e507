#include "platform/devices/ProgramBaslatici.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace dev {

namespace {

const QString kMasaustuAcici = QStringLiteral("xdg-open");
const QString kEpostaAcici = QStringLiteral("xdg-email");

} // namespace

QProcessEnvironment cocukOrtami() {
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    for (const QString& gizli : {QStringLiteral("VANDREL_DB_PASSWORD"), QStringLiteral("VANDREL_SIFRE_ANAHTARI")})
        e.remove(gizli);
    return e;
}

bool programBaslat(const QString& program, const QStringList& arguments, const QString& workingDir) {
    if (program.isEmpty())
        return false;
    // startDetached executes the program itself (fork and exec): the
    // arguments reach it one by one, with no shell in between. The
    // program's secrets stay out of its environment.
    QProcess p;
    p.setProgram(program);
    p.setArguments(arguments);
    p.setWorkingDirectory(workingDir);
    p.setProcessEnvironment(cocukOrtami());
    return p.startDetached();
}

QString calistirilabilirYol(const QString& program) {
    if (program.isEmpty())
        return {};
    const QFileInfo fi(program);
    if (fi.isFile() && fi.isExecutable())
        return fi.absoluteFilePath();
    if (!program.contains(QLatin1Char('/')))
        return QStandardPaths::findExecutable(program);
    return {};
}

bool masaustuAc(const QString& hedef) {
    if (hedef.isEmpty())
        return false;
    // A relative file name means the file of the current folder; as an
    // absolute path it can never be read as an option of the opener.
    const QFileInfo fi(hedef);
    const QString arg = fi.exists() ? fi.absoluteFilePath() : hedef;
    return programBaslat(kMasaustuAcici, {arg});
}

bool epostaAc(const QString& adres) {
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(adres.trimmed(), QUrl::DecodedMode);
    QString metin = url.toString(QUrl::FullyEncoded);
    return programBaslat(kEpostaAcici, {metin});
}

} // namespace dev
