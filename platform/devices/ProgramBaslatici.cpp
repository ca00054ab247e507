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

#include <QDir>
#include <QElapsedTimer>

#include <algorithm>

#include <sys/resource.h>

namespace dev {

TCocukSonucu sinirliCalistir(const QString& program, const QStringList& arguments, const TCocukSinirlari& sinirlar) {
    QByteArray cikti;
    TCocukSonucu sonuc = sinirliAkit(program, arguments, sinirlar, [&cikti](const QByteArray& parca) {
        cikti += parca;
        return true;
    });
    sonuc.cikti = std::move(cikti);
    return sonuc;
}

TCocukSonucu sinirliAkit(const QString& program, const QStringList& arguments, const TCocukSinirlari& sinirlar,
                         const std::function<bool(const QByteArray&)>& parca, const std::function<bool()>& bekle) {
    TCocukSonucu sonuc;
    const QFileInfo fi(program);
    if (!QDir::isAbsolutePath(program) || !fi.isFile() || !fi.isExecutable())
        return sonuc;

    QProcess p;
    p.setProgram(fi.absoluteFilePath());
    p.setArguments(arguments);
    p.setProcessEnvironment(cocukOrtami());
    p.setStandardInputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    const rlim_t bellek = static_cast<rlim_t>(std::max<qint64>(sinirlar.bellekBayt, 0));
    const rlim_t saniye = static_cast<rlim_t>(std::max(sinirlar.sureMs, 0) / 1000 + 1);
    // runs in the child between fork and exec: only setrlimit, which is
    // safe there
    p.setChildProcessModifier([bellek, saniye] {
        const rlimit as{bellek, bellek};
        setrlimit(RLIMIT_AS, &as);
        const rlimit cpu{saniye, saniye + 1};
        setrlimit(RLIMIT_CPU, &cpu);
        const rlimit core{0, 0};
        setrlimit(RLIMIT_CORE, &core);
    });
    p.start(QIODevice::ReadOnly);
    if (!p.waitForStarted(10000)) {
        p.kill();
        p.waitForFinished(1000);
        return sonuc;
    }

    QElapsedTimer saat;
    saat.start();
    qint64 toplam = 0;
    bool durdu = false;   // `parca` answered false
    // hands over what has come, up to the limit; false past it
    auto oku = [&] {
        QByteArray gelen = p.readAllStandardOutput();
        if (gelen.isEmpty() || durdu)
            return true;
        const bool tasti = toplam + gelen.size() > sinirlar.ciktiBayt;
        if (tasti)
            gelen.truncate(static_cast<qsizetype>(sinirlar.ciktiBayt - toplam));
        toplam += gelen.size();
        if (!gelen.isEmpty() && !parca(gelen))
            durdu = true;
        return !tasti;
    };
    auto durdur = [&](TCocukSonucu::Durum d) {
        p.kill();
        p.waitForFinished(5000);
        sonuc.durum = d;
        return sonuc;
    };
    // the time the caller spends in `bekle` (a question it asks its user,
    // say) is not the child's: meanwhile the child waits for its output to
    // be read
    qint64 cagiranda = 0;
    while (p.state() != QProcess::NotRunning) {
        const qint64 kalan = sinirlar.sureMs - (saat.elapsed() - cagiranda);
        if (kalan <= 0)
            return durdur(TCocukSonucu::Durum::SureDoldu);
        p.waitForReadyRead(static_cast<int>(std::min<qint64>(kalan, bekle ? 50 : 200)));
        if (!oku())
            return durdur(TCocukSonucu::Durum::CiktiTasti);
        if (durdu)
            return durdur(TCocukSonucu::Durum::Durduruldu);
        if (bekle) {
            const qint64 once = saat.elapsed();
            const bool devam = bekle();
            cagiranda += saat.elapsed() - once;
            if (!devam)
                return durdur(TCocukSonucu::Durum::Durduruldu);
        }
    }
    p.waitForFinished(0);
    if (!oku())
        return durdur(TCocukSonucu::Durum::CiktiTasti);
    if (durdu)
        return durdur(TCocukSonucu::Durum::Durduruldu);
    if (p.exitStatus() == QProcess::CrashExit) {
        sonuc.durum = TCocukSonucu::Durum::Coktu;
        sonuc.cikisKodu = p.exitCode();   // the signal that ended it
        return sonuc;
    }
    sonuc.durum = TCocukSonucu::Durum::Bitti;
    sonuc.cikisKodu = p.exitCode();
    return sonuc;
}

} // namespace dev
