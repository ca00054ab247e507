/*
 * Implements the archive folder and the steps that replace or empty the live database. Temizle,
 * GeriYukle and Devral each hand their work to tekBasina, which first runs KesintidenSonra, shuts
 * the live file down to one attachment, runs the work and brings the file online again when it had
 * shut it down. Inside, arsivle makes each archive by a services backup to a hidden work file, a
 * restore of that into a second work file, and a replace into the folder under a time-stamped
 * name. Work files start with ".gecici", so KesintidenSonra can find and delete what an
 * interrupted step left.
 */
#include "records/datatools/VeriArsiviU.h"

#include "data/MVIBYedek.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/sys/Clock.h"
#include "platform/sys/IoError.h"
#include "platform/sys/ProgramFolders.h"

#include <ibase.h>

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>

#include <algorithm>
#include <optional>
#include <set>

namespace {

const QString kKullanimda =
    QStringLiteral("Veritabanı şu anda başka bir bağlantı tarafından kullanılıyor.\r\nİşlem yapılmadı. Diğer "
                   "bilgisayarlardaki programları kapatıp tekrar deneyiniz.");
const QString kBulunamadi = QStringLiteral("Belirtilern dizinde VANDREL.FDB dosyası bulunamadı.");
const QString kOkunamadi = QStringLiteral("Vandrel 1 veritabanı okunamadı.");
const QString kEskiYapi = QStringLiteral(
    "Vandrel 1 veritabanı eski bir dosya yapısındadır; bu sürüm onu doğrudan açamaz.\r\nVandrel 1 in çalıştığı "
    "bilgisayarda veritabanının yedeğini (gbak) alıp VANDREL.FBK adıyla aynı klasöre koyunuz; devralma bu "
    "yedekten yapılır.\r\nMevcut veritabanınız değiştirilmedi.");

const QString kAylar[] = {QStringLiteral("Ocak"),    QStringLiteral("Şubat"),   QStringLiteral("Mart"),
                          QStringLiteral("Nisan"),   QStringLiteral("Mayıs"),   QStringLiteral("Haziran"),
                          QStringLiteral("Temmuz"),  QStringLiteral("Ağustos"), QStringLiteral("Eylül"),
                          QStringLiteral("Ekim"),    QStringLiteral("Kasım"),   QStringLiteral("Aralık")};
const QString kGunler[] = {QStringLiteral("Pazartesi"), QStringLiteral("Salı"),  QStringLiteral("Çarşamba"),
                           QStringLiteral("Perşembe"),  QStringLiteral("Cuma"),  QStringLiteral("Cumartesi"),
                           QStringLiteral("Pazar")};

// A database of an earlier on-disk structure (not a file that is no
// database at all).
bool eskiYapi(const db::DbError& e) { return e.hasCode(isc_wrong_ods) || e.hasCode(isc_badodsver); }

// Only an existing file is deleted, so a missing work file goes unreported; a failed delete is
// logged, never thrown, which keeps the scope-guard cleanups from throwing.
void sil(const QString& Dosya) {
    if (QFileInfo::exists(Dosya) && !QFile::remove(Dosya))
        qWarning().noquote() << "Temporary file could not be deleted:" << Dosya;
}

} // namespace

QString ArsivAdi(const QDateTime& Zaman) {
    // Day first: 5 March 2026 09:30:15 gives 05032026093015_VANDREL.FDB, so sorting by name orders
    // by day of the month before the year.
    return Zaman.toString(QStringLiteral("ddMMyyyyHHmmss")) + QStringLiteral("_VANDREL.FDB");
}

QDateTime ArsivZamani(const QString& DosyaAdi) {
    // Exactly fourteen digits and the suffix, in any letter case; a set-aside name ending in
    // ".eski" does not match.
    static const QRegularExpression bicim(QStringLiteral("^(\\d{14})_VANDREL\\.FDB$"),
                                          QRegularExpression::CaseInsensitiveOption);
    const auto m = bicim.match(DosyaAdi);
    if (!m.hasMatch())
        return {};
    // Fourteen digits that form no real moment, such as month 13, give an invalid QDateTime here.
    return QDateTime::fromString(m.captured(1), QStringLiteral("ddMMyyyyHHmmss"));
}

QString TarihVer(const QString& DosyaAdi) {
    const QDateTime z = ArsivZamani(DosyaAdi);
    if (!z.isValid())
        return DosyaAdi;
    const QDate t = z.date();
    // month() runs 1 to 12 and dayOfWeek() 1 (Monday) to 7, hence the minus one for both tables.
    return t.toString(QStringLiteral("dd")) + ' ' + kAylar[t.month() - 1] + ' ' + QString::number(t.year()) + ' ' +
           kGunler[t.dayOfWeek() - 1] + QStringLiteral(" - Saat ") + z.time().toString(QStringLiteral("HH:mm:ss"));
}

const std::vector<TTemizlikSatiri>& TemizlikSatirlari() {
    // An entry's position plus one is the line number Temizle takes, and each entry's statements
    // run in the order listed. The HAREKET statement also deletes rows whose ARACDURUM is NULL,
    // since IS DISTINCT FROM keeps only rows equal to 'I'.
    static const std::vector<TTemizlikSatiri> satirlar = {
        {QStringLiteral("Aboneleri Aktar"), {QStringLiteral("DELETE FROM ARAC"), QStringLiteral("DELETE FROM ABONE")}},
        {QStringLiteral("Çekici Bilgilerini Aktar"),
         {QStringLiteral("DELETE FROM CEKICI"), QStringLiteral("DELETE FROM CEKICI_FIRMA")}},
        {QStringLiteral("Çekici Hareketlerini Aktar"), {QStringLiteral("DELETE FROM HESAP")}},
        {QStringLiteral("Kasa Hareketlerini Aktar"),
         {QStringLiteral("DELETE FROM HAREKET WHERE ARACDURUM IS DISTINCT FROM 'I'")}},
        {QStringLiteral("Telefon Defterini Aktar"), {QStringLiteral("DELETE FROM TELEFON_ADRES")}},
        {QStringLiteral("Trafik Ekiplerini Aktar"),
         {QStringLiteral("DELETE FROM POLIS"), QStringLiteral("DELETE FROM TRAFIKEKIP")}},
        {QStringLiteral("Yedi Emin Kayıtlarını Aktar"), {QStringLiteral("DELETE FROM YEDIEMIN")}},
    };
    return satirlar;
}

QString TVeriArsivi::klasorHazirla() const {
    // mkdir makes one level only, so the data folder itself must exist; a failure throws IoError,
    // not TVeriIslemiHatasi.
    if (!QFileInfo(Klasor).isDir() && !QDir().mkdir(Klasor))
        throw sys::IoError(QStringLiteral("Klasör oluşturulamadı: ") + Klasor);
    // Archives hold the whole database; through the server its user
    // writes them.
    YedekKlasoruAyarla(Klasor, !Servis.host.isEmpty());
    return Klasor;
}

QString TVeriArsivi::gecici(const QString& Ek) const {
    // Hidden files: never in the list of archives.
    return QDir(Klasor).filePath(QStringLiteral(".gecici") + Ek);
}

QStringList TVeriArsivi::Dosyalar() const {
    // The folder is prepared even for a read, so listing can throw IoError; the hidden work files
    // are left out because QDir::Hidden is not requested.
    return QDir(klasorHazirla()).entryList(QDir::Files, QDir::Name);
}

bool TVeriArsivi::KesintidenSonra() {
    bool onarildi = false;
    // With no live database path the services are not asked; only the archive folder is tidied.
    if (!Veritabani.isEmpty()) {
        // Every database of the data folder that a step left shut or half
        // replaced: the main one and the picture databases of a restore.
        db::Services s(Servis);
        std::optional<db::DbError> hata;
        for (const QString& vt : db::Services::interruptedIn(QFileInfo(Veritabani).absolutePath())) {
            try {
                // The call stands before the ||, so every interrupted database is tried even after
                // one was already mended.
                onarildi = s.recoverInterrupted(vt) || onarildi;
            } catch (const db::DbError& e) {
                qWarning().noquote() << "Database could not be mended after an interrupted step:" << vt
                                     << e.message();
                // Only the first failure is kept and rethrown after the loop, so one database that
                // stays shut does not stop the others from being tried.
                if (!hata)
                    hata = e;
            }
        }
        if (hata)
            throw *hata;
    }
    // A missing archive folder is not created here: there is nothing in it to mend.
    if (!QFileInfo(Klasor).isDir())
        return onarildi;
    const QDir d(Klasor);
    // The work files of a step: a backup or an archive being restored.
    for (const QString& ad :
         d.entryList({QStringLiteral(".gecici*")}, QDir::Files | QDir::Hidden | QDir::System)) {
        // Each work file found counts as mended, whether or not its deletion succeeded.
        sil(d.filePath(ad));
        onarildi = true;
    }
    // An archive set aside while a newer one of the same name took its
    // place: put back when the newer one never came, else it is the old one.
    static const QRegularExpression kenarda(QStringLiteral("^(.+)\\.eski\\d*$"));
    for (const QString& ad : d.entryList(QDir::Files | QDir::Hidden)) {
        const auto m = kenarda.match(ad);
        if (!m.hasMatch() || !ArsivZamani(m.captured(1)).isValid())
            continue;
        const QString asil = d.filePath(m.captured(1));
        if (QFileInfo::exists(asil))
            sil(d.filePath(ad));
        else
            QFile::rename(d.filePath(ad), asil);
        onarildi = true;
    }
    return onarildi;
}

void TVeriArsivi::tekBasina(const std::function<void(db::Services&)>& Is) {
    // A step cut off earlier left the database shut down: it is mended
    // first, or this step would be refused for it.
    KesintidenSonra();
    db::Services s(Servis);
    bool kapali = false;
    try {
        // When the live file does not exist, nothing is shut down and kapali stays false, so the
        // guard makes no attempt to bring it online.
        if (QFileInfo::exists(Veritabani)) {
            // One administrator attachment left: the services' backup, or
            // this program's own for the cleanup.
            s.shutdownDatabase(Veritabani, db::ShutdownMode::Single);
            kapali = true;
        }
        // Built only after the shutdown succeeded; it runs on a normal return and on any throw
        // from Is, before the catch below sees the error.
        const auto ac = qScopeGuard([&] {
            if (!kapali)
                return;
            try {
                s.bringOnline(Veritabani);
            } catch (const db::DbError& e) {
                // A file put in the place of the old one is online already.
                qInfo().noquote() << "Bringing the database online:" << e.message();
            }
        });
        Is(s);
    } catch (const db::DbError& e) {
        // Another attachment kept the shutdown from completing; the user gets the in-use message
        // instead of the engine error.
        if (e.hasCode(isc_shutfail))
            throw TVeriIslemiHatasi(kKullanimda.toStdString());
        // Shut down already, and not by a step of this program.
        if (e.hasCode(isc_bad_shutdown_mode))
            throw TVeriIslemiHatasi(
                (QStringLiteral("Veritabanı bakım için kapatılmış durumda; işlem yapılmadı.\r\nVeritabanını tutan "
                                "bilgisayarda programı kapatıp şu komutla açınız, sonra tekrar deneyiniz:\r\n"
                                "gfix -online -user SYSDBA -password <yönetici şifresi> ") +
                 Veritabani)
                    .toStdString());
        // Any other database error goes up unchanged.
        throw;
    }
}

QString TVeriArsivi::arsivle(db::Services& S, const QString& Kaynak) {
    klasorHazirla();
    // Saat lets a caller fix the archive's moment; otherwise the program clock names it.
    const QString ad = ArsivAdi(Saat ? Saat() : sys::Clock::currentDateTime());
    const QString yedek = gecici(QStringLiteral(".arsiv.IBK")), yeni = gecici(QStringLiteral(".arsiv.FDB"));
    // Leftovers of an earlier run are removed first, so backup and restore write to fresh files.
    sil(yedek);
    sil(yeni);
    const auto temizle = qScopeGuard([&] {
        sil(yedek);
        sil(yeni);
    });
    // The backup cannot become an archive without the restore succeeding, and the guard then
    // removes both work files.
    S.backup(Kaynak, yedek, Durum);
    S.restore(yedek, yeni, false, Durum);   // checks the copy
    // Two archives in the same second: the later one stays.
    db::Services::replaceWith(yeni, QDir(Klasor).filePath(ad));
    return ad;
}

QString TVeriArsivi::Temizle(const std::vector<int>& Bosaltilacak) {
    const auto& satirlar = TemizlikSatirlari();
    const std::set<int> sira(Bosaltilacak.begin(), Bosaltilacak.end());
    for (int n : sira)
        if (n < 1 || n > int(satirlar.size()))
            throw std::invalid_argument("no such carry-over line");
    QString ad;
    tekBasina([&](db::Services& s) {
        // The archive is made even when no line is to be emptied, so an empty list makes Temizle a
        // plain archive.
        ad = arsivle(s, Veritabani);
        if (sira.empty())
            return;
        db::Database vt;
        // This is the one attachment the single-user shutdown leaves room for.
        vt.setParams({s.attachName(Veritabani), Servis.user, Servis.password, QStringLiteral("WIN1254"), {}});
        vt.connect();
        // forceClose runs on every exit; when a statement throws, the commit below is never
        // reached.
        const auto kapat = qScopeGuard([&vt] { vt.forceClose(); });
        db::Transaction tr(vt);
        tr.start();
        db::Statement k(vt, &tr);
        // All chosen lines share one transaction and one statement object, closed after each
        // command so it can run the next.
        for (int n : sira)
            for (const QString& komut : satirlar[std::size_t(n - 1)].Komutlar) {
                if (Durum)
                    Durum(komut);
                k.execute(komut);
                k.close();
            }
        tr.commit();
        vt.disconnect();
    });
    return ad;
}

QString TVeriArsivi::GeriYukle(const QString& DosyaAdi) {
    // Only the file-name part of DosyaAdi is kept, so the name always resolves inside the archive
    // folder.
    const QString arsiv = QDir(Klasor).filePath(QFileInfo(DosyaAdi).fileName());
    if (!QFileInfo(arsiv).isFile())
        throw TVeriIslemiHatasi((QStringLiteral("Yedek veri bulunamadı: ") + DosyaAdi).toStdString());
    QString eski;
    tekBasina([&](db::Services& s) {
        klasorHazirla();
        const QString yedek = gecici(QStringLiteral(".geri.IBK"));
        sil(yedek);
        const auto temizle = qScopeGuard([&] { sil(yedek); });
        // The archive is read first: one that cannot be read changes nothing.
        s.backup(arsiv, yedek, Durum);
        // The live data is archived only after the chosen archive was read, and restoreInPlace
        // comes last.
        eski = arsivle(s, Veritabani);
        s.restoreInPlace(yedek, Veritabani, Durum);
    });
    // The name of the archive made from the replaced data, as arsivle returned it.
    return eski;
}

int TVeriArsivi::Sil(const QStringList& DosyaAdlari) {
    // A name that cannot be removed is logged and skipped; the count tells the caller how many
    // were deleted.
    int n = 0;
    for (const QString& ad : DosyaAdlari) {
        // As in GeriYukle, any directory part of the name is dropped.
        const QString yol = QDir(Klasor).filePath(QFileInfo(ad).fileName());
        if (QFile::remove(yol))
            ++n;
        else
            qWarning().noquote() << "Archive could not be deleted:" << yol;
    }
    return n;
}

QString TVeriArsivi::Devral(const QString& KaynakKlasor) {
    // The source file is matched without regard to letter case.
    const QString kaynak = sys::ProgramFolders::findFileCaseInsensitive(KaynakKlasor, QStringLiteral("VANDREL.FDB"));
    if (kaynak.isEmpty() || !QFileInfo(kaynak).isFile())
        throw TVeriIslemiHatasi(kBulunamadi.toStdString());
    // Canonical paths catch the same file reached through another spelling or a link.
    if (QFileInfo(kaynak).canonicalFilePath() == QFileInfo(Veritabani).canonicalFilePath())
        throw TVeriIslemiHatasi("Seçilen klasör programın kendi veri klasörüdür.");
    QString eski;
    tekBasina([&](db::Services& s) {
        klasorHazirla();
        const QString kopya = gecici(QStringLiteral(".devral.IBK"));
        sil(kopya);
        const auto temizle = qScopeGuard([&] { sil(kopya); });
        QString yedek = kopya;
        try {
            // This first backup tells a readable source, one of an earlier structure and one that
            // cannot be read apart.
            s.backup(kaynak, kopya, Durum);
        } catch (const db::DbError& e) {
            // Any error other than an earlier on-disk structure ends the step with the read
            // message and the engine's text.
            if (!eskiYapi(e))
                throw TVeriIslemiHatasi((kOkunamadi + QStringLiteral("\r\n") + e.message()).toStdString());
            // Never the file itself: only a backup of it can come in.
            for (const char* ad : {"VANDREL.FBK", "VANDREL.GBK"}) {
                yedek = sys::ProgramFolders::findFileCaseInsensitive(KaynakKlasor, QString::fromLatin1(ad));
                if (!yedek.isEmpty())
                    break;
            }
            if (yedek.isEmpty())
                throw TVeriIslemiHatasi(kEskiYapi.toStdString());
        }
        // A missing live file is not archived, so eski stays empty and Devral returns an empty
        // name.
        if (QFileInfo::exists(Veritabani))
            eski = arsivle(s, Veritabani);
        try {
            // yedek is the work copy when the first backup succeeded, otherwise the FBK or GBK
            // file found.
            s.restoreInPlace(yedek, Veritabani, Durum);
        } catch (const db::DbError& e) {
            // The in-use error is rethrown unchanged, so tekBasina turns it into kKullanimda.
            if (e.hasCode(isc_shutfail))
                throw;
            throw TVeriIslemiHatasi((kOkunamadi + QStringLiteral("\r\n") + e.message()).toStdString());
        }
    });
    return eski;
}
