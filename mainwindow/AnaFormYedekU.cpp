// The main window's backups: the automatic backup at start-up with its
// marker file "Yedek.VKD", the manual backup, the restore between
// disconnecting and reconnecting the databases, and the database files of
// the earlier on-disk structure.
#include "mainwindow/AnaFormU.h"

#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "data/MVFBUtil.h"
#include "data/MVIBYedek.h"
#include "data/MvGenelU.h"
#include "platform/sys/Clock.h"
#include "platform/sys/IoError.h"
#include "platform/sys/ProgramFolders.h"
#include "platform/sys/WholeFile.h"
#include "platform/text/Cp1254.h"
#include "platform/ui/SilentAbort.h"

#include <QAction>
#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTimer>

namespace {

// Both keys are written by isaretYaz, but only the date key is read back, by YedekZamaniGeldi;
// isaretDegeri matches key names without regard to case.
const QString kTarihAnahtari = QStringLiteral("SonYedekTarihi");
const QString kSaatAnahtari = QStringLiteral("SonYedekSaati");

// The key=value lines of the marker file.
QString isaretDegeri(const QString& Dosya, const QString& Anahtar) {
    QFile f(Dosya);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // The split handles CRLF, LF and CR endings, so the marker parses whichever line ending it was
    // saved with.
    static const QRegularExpression satirSonu(QStringLiteral("\r\n|\n|\r"));
    for (const QString& satir : text::fromCp1254(f.readAll()).split(satirSonu)) {
        const qsizetype i = satir.indexOf('=');
        // The key is the text before the first '=' and the first matching line wins; lines with no
        // '=' or starting with '=' are skipped.
        if (i > 0 && satir.left(i).trimmed().compare(Anahtar, Qt::CaseInsensitive) == 0)
            return satir.mid(i + 1).trimmed();
    }
    // A missing or unreadable file, or no matching key, gives an empty string, which the caller
    // turns into an invalid date.
    return {};
}

// Both lines are written in one call, CRLF-ended, in Windows-1254; a failed write throws
// sys::IoError carrying the path and the error text.
void isaretYaz(const QString& Dosya, const QString& Tarih, const QString& Saat) {
    const QString metin = kTarihAnahtari + '=' + Tarih + QStringLiteral("\r\n") + kSaatAnahtari + '=' + Saat +
                          QStringLiteral("\r\n");
    QString hata;
    if (!sys::writeWholeFile(Dosya, text::toCp1254(metin), &hata))
        throw sys::IoError(QStringLiteral("%1: %2").arg(Dosya, hata));
}

// An exception from disconnect does not leave here: it is logged, and forceClose drops the
// connection instead.
void baglantiyiKapat(db::Database& Vt) {
    if (!Vt.connected())
        return;
    try {
        Vt.disconnect();
    } catch (const std::exception& e) {
        qWarning().noquote() << "Disconnect before restore failed, connection dropped:" << e.what();
        Vt.forceClose();
    }
}

} // namespace

// The menu actions run inside ui::runGuarded, so an exception from a backup or restore is handled
// there and does not reach the Qt event loop.
void TAnaF::YedekleriHazirla() {
    MVIBYedek1 = new TMVIBYedek(this);
    MVIBYedek1->setObjectName(QStringLiteral("MVIBYedek1"));
    MVIBYedek1->DBUzanti = QStringLiteral("FDB");
    if (QAction* a = MenuOgesi(QStringLiteral("Yedekleme1")))
        connect(a, &QAction::triggered, this, [this] { ui::runGuarded([this] { YedeklemeClick(); }); });
    if (QAction* a = MenuOgesi(QStringLiteral("GeriYukle")))
        connect(a, &QAction::triggered, this, [this] { ui::runGuarded([this] { GeriYukleClick(); }); });

    MVFBUtil1 = new TMVFBUtil(this);
    MVFBUtil1->setObjectName(QStringLiteral("MVFBUtil1"));
    MVFBUtil1->OnODSServer = [this](TMVFBUtil*) { MVFBUtil1ODSServer(); };
    MVFBUtil1->OnODSClient = [this](TMVFBUtil*) { MVFBUtil1ODSClient(); };
    // Without D_Genel, MVFBUtil1 gets no database and no structure check is installed.
    if (D_Genel) {
        MVFBUtil1->Database = &D_Genel->Vandrel_DB;
        // The lambda reads SysdbaSunucu at each call, not when it is installed.
        D_Genel->YapiKontrolu = [this] { MVFBUtil1->OdsKontrol(MvKPassword1.SysdbaSunucu); };
    }
}

namespace {

const QString kBakimGerekli = QStringLiteral("Dikkat : Kullanmakta olduğunuz veritabanına bakım yapılması gerekiyor.");

// Pops every stacked override cursor, not just one, so nested busy cursors cannot leave a wait
// cursor over the login dialog.
void varsayilanImlec() {
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

} // namespace

// Both end the connect that found the old structure: while the login dialog
// is open the login does not complete; otherwise the session is logged out
// once the connect has returned (the caller of the connect stops quietly).
void TAnaF::MVFBUtil1ODSClient() {
    BilgiMesaji(kBakimGerekli + QStringLiteral("\r\nPrograma \"Yetkili\" olarak oturum açınız.\r\n") +
                QStringLiteral("Otomatik olarak veritabanı bakım sistemi devreye girecektir."));
    // The client only force-closes its connection, while the server handler below disconnects
    // normally.
    if (MVFBUtil1->Database && MVFBUtil1->Database->connected())
        MVFBUtil1->Database->forceClose();
    varsayilanImlec();
    // If the login dialog returns false, the logout is queued with zero delay, so it runs after
    // the throw below has unwound the connect.
    if (!MvKPassword1.GirisFormu())
        QTimer::singleShot(0, this, [this] { ui::runGuarded([this] { OturumuKapatClick(); }); });
    throw ui::SilentAbort();
}

void TAnaF::MVFBUtil1ODSServer() {
    BilgiMesaji(kBakimGerekli + QStringLiteral("\r\nŞimdi veritabanı bakım sistemi çalışacaktır.\r\n") +
                QStringLiteral("Lütfen diğer kullanıcıların bağlı olmadıklarından emin olun."));
    // The cycle needs the services' password from the connection before it
    // closes.
    db::Database* vt = MVFBUtil1->Database;
    if (vt && vt->connected())
        vt->disconnect();
    // The repair works on the data folder and writes its log there as DBRepair.Log.
    MVFBUtil1->BakimYap(DataDizini(), DataDizini() + QStringLiteral("DBRepair.Log"));
    varsayilanImlec();
    if (!MvKPassword1.GirisFormu())
        QTimer::singleShot(0, this, [this] { ui::runGuarded([this] { OturumuKapatClick(); }); });
    throw ui::SilentAbort();
}

QString TAnaF::YedekIsaretDosyasi() { return sys::ProgramFolders::resolve(IniDizini(), QStringLiteral("Yedek.VKD")); }

// Must run before each Yedek, OtoYedek or GeriYukle call: it reloads the folders, title and SYSDBA
// credentials from the current settings. An empty database password falls back to the default
// administrator password.
void TAnaF::YedekAyarla() {
    TMVIBYedek& y = *MVIBYedek1;
    y.KaynakDizin = QDir::cleanPath(DataDizini());
    y.HedefDizin = FsAyar.ReadValue(QStringLiteral("YEDEKDIZIN"));
    y.Caption = windowTitle();
    y.YedekBilgiDizini = DataDizini() + QStringLiteral("BACKUPINF");
    const QString sifre = MvKPassword1.DatabaseSifresi.isEmpty() ? TMvKPassword::VarsayilanYoneticiSifresi()
                                                                 : MvKPassword1.DatabaseSifresi;
    y.Params = QStringList{QStringLiteral("user_name=SYSDBA"), QStringLiteral("password=") + sifre};
}

// With no marker file, "0" is written and a backup is due at once; "0" later fails to parse and
// becomes 1899-12-31, which is also due.
bool TAnaF::YedekZamaniGeldi(const QDate& Bugun) {
    const QString dosya = YedekIsaretDosyasi();
    if (!QFileInfo::exists(dosya)) {
        isaretYaz(dosya, QStringLiteral("0"), QStringLiteral("0"));
        return true;
    }
    int aralik = 1;
    // YEDEKTURU 1 gives 7 days and 2 gives 30; any other or missing value gives 1 day.
    switch (AyarSayi(QStringLiteral("YEDEKTURU"), -1)) {
    case 1:
        aralik = 7;
        break;
    case 2:
        aralik = 30;
        break;
    default:
        break;
    }
    QDate son = QDate::fromString(isaretDegeri(dosya, kTarihAnahtari), QStringLiteral("dd.MM.yyyy"));
    if (!son.isValid())
        son = QDate(1899, 12, 31);
    // With a weekly interval, a last backup 7 days ago gives 7 >= 7, which is due; 6 days ago is
    // not.
    return son.daysTo(Bugun) >= aralik;
}

void TAnaF::YedekKontrol() {
    TMVIBYedek& y = *MVIBYedek1;
    const TYedeklemeTuru tur = y.YedeklemeTuru;
    // The guard puts YedeklemeTuru back on every exit, including the early returns and exceptions,
    // so the manual backup keeps its own setting.
    const auto geriVer = qScopeGuard([&y, tur] { y.YedeklemeTuru = tur; });
    if (!AyarAcik(QStringLiteral("OTOYEDEK")))
        return;
    if (!YedekZamaniGeldi(sys::Clock::currentDateTime().date()))
        return;

    YedekAyarla();
    y.YedeklemeTuru = ytSecilenDosyalar;
    // The month file comes from ProgramTarihi when it is valid: a program date in month MM of year
    // YYYY gives PLAKA_YYYY_MM.FDB.
    const QDate ay = ProgramTarihi.isValid() ? ProgramTarihi : sys::Clock::currentDateTime().date();
    y.DosyaListesi.clear();
    for (const QString& ad : {QStringLiteral("VANDREL.FDB"), QStringLiteral("PLAKA_") + ay.toString("yyyy_MM") + ".FDB",
                              QStringLiteral("PLAKA_BOS.FDB")}) {
        // Missing files are skipped, so the list may be partial or empty.
        const QString yol = sys::ProgramFolders::findFileCaseInsensitive(DataDizini(), ad);
        if (!yol.isEmpty() && QFileInfo(yol).isFile())
            y.DosyaListesi << yol;
    }
    if (!y.OtoYedek()) {
        // Not done: the marker stays as it was, so the next start tries again.
        MesajKutusu(QStringLiteral("Otomatik yedekleme yapılamadı!..") + QStringLiteral("\r\n") + y.SonHata +
                        QStringLiteral("\r\nYedekleme programın bir sonraki açılışında tekrar denenecektir."),
                    QStringLiteral("Dikkat"), MB_OK | MB_ICONWARNING);
        return;
    }
    // The marker's date is ProgramTarihi, but its time comes from the clock.
    isaretYaz(YedekIsaretDosyasi(), ProgramTarihi.toString(QStringLiteral("dd.MM.yyyy")),
              sys::Clock::currentDateTime().time().toString(QStringLiteral("hh:mm:ss")));
}

void TAnaF::YedeklemeClick() {
    YedekAyarla();
    MVIBYedek1->Yedek();
}

void TAnaF::GeriYukleClick() {
    if (!MvKPassword1.ServerCalisiyor) {
        MesajKutusu(QStringLiteral("Geri yükleme yalnızca veritabanının bulunduğu sunucu bilgisayarda yapılabilir."),
                    QStringLiteral("Bilgi"), MB_OK | MB_ICONINFORMATION);
        return;
    }
    // The clock timer is stopped for the restore, and the guard starts it again on any exit.
    TimerSAAT->stop();
    const auto saat = qScopeGuard([this] { TimerSAAT->start(); });
    std::vector<db::Database*> veritabanlari;
    if (D_Genel) {
        // The main database is closed through VeritabaniniKapat and the two picture databases
        // directly. Without D_Genel, GeriYukle gets an empty list.
        VeritabaniniKapat(false);
        baglantiyiKapat(D_Genel->PlakaDosya_DB);
        baglantiyiKapat(D_Genel->PlakaView_DB);
        veritabanlari = {&D_Genel->Vandrel_DB, &D_Genel->PlakaDosya_DB, &D_Genel->PlakaView_DB};
    }
    YedekAyarla();
    MVIBYedek1->GeriYukle(veritabanlari);
    if (!D_Genel)
        return;
    TD_Genel& v = *D_Genel;
    // Only the main database and its transaction are reconnected here before its datasets are
    // reopened.
    v.Vandrel_DB.connect();
    v.Vandrel_Tr.ensureStarted();
    // A backup older than the clients' database user holds none of its
    // rights: the clients' sessions go on with them given again.
    IstemciVtKullanicisiHazirla();
    YenidenAc(v.Personel_Ds);
    YenidenAc(v.Hareket_Ds);
    YenidenAc(v.Ayar_Ds);
    v.AyarKontrol();
}

void TAnaF::EskiVeritabaniGeriYuklemeOner() {
    if (!MvKPassword1.SysdbaSunucu)
        return;
    if (EvetHayirSor(QStringLiteral("Veritabanını şimdi yedeğinden geri yüklemek ister misiniz?")) != IDYES)
        return;
    YedekAyarla();
    // The empty list means no open connection is handed to the restore.
    MVIBYedek1->GeriYukle({});
}
