// A data tool run in a process of its own that kills itself (SIGKILL, as
// a crash or a power cut would end it) at the first progress line holding
// a given text. The test that starts it looks at what the step left behind.
//
//   kesilen_veri_araci ADIM VERITABANI KLASOR KESME_METNI[#N]
//
// With #N the process dies at the Nth such line.
// ADIM: "temizle" (a new period emptying every group), "geriyukle" (the
// first archive of KLASOR put back) or "yedek" (the backup folder KLASOR,
// every ".IBK" in it, restored over the ".FDB" files of VERITABANI's folder). Ends with 0 when the step ran to its
// end without meeting the text, 2 on an error of the step.
#include "data/MVIBYedek.h"
#include "records/datatools/VeriArsiviU.h"

#include <QDir>
#include <QFileInfo>

#include <QCoreApplication>
#include <QTextStream>

#include <csignal>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() != 5) {
        std::fputs("kullanım: kesilen_veri_araci ADIM VERITABANI KLASOR KESME_METNI\n", stderr);
        return 64;
    }
    TVeriArsivi arsiv;
    arsiv.Servis = {QString(), QStringLiteral("SYSDBA"), QStringLiteral("masterkey")};
    arsiv.Veritabani = a[2];
    arsiv.Klasor = a[3];
    // "TEXT#N": the Nth line holding TEXT.
    QString kesme = a[4];
    int kacinci = 1;
    if (const qsizetype i = kesme.lastIndexOf(u'#'); i > 0) {
        kacinci = kesme.mid(i + 1).toInt();
        kesme.truncate(i);
    }
    arsiv.Durum = [&kesme, &kacinci](const QString& satir) {
        if (satir.contains(kesme) && --kacinci == 0)
            ::raise(SIGKILL);
    };
    try {
        if (a[1] == QLatin1String("temizle"))
            arsiv.Temizle({1, 2, 3, 4, 5, 6, 7});
        else if (a[1] == QLatin1String("geriyukle"))
            arsiv.GeriYukle(arsiv.Dosyalar().value(0));
        else if (a[1] == QLatin1String("yedek")) {
            std::vector<db::RestorePair> ciftler;
            const QDir klasor(a[3]);
            for (const QString& ibk : klasor.entryList({QStringLiteral("*.IBK")}, QDir::Files, QDir::Name))
                ciftler.push_back({klasor.filePath(ibk), QFileInfo(a[2]).dir().filePath(
                                                             QFileInfo(ibk).completeBaseName() + ".FDB")});
            VeritabanlariniGeriYukle(arsiv.Servis, ciftler, arsiv.Durum);
        }
        else
            return 64;
    } catch (const std::exception& e) {
        QTextStream(stderr) << e.what() << '\n';
        return 2;
    }
    return 0;
}
