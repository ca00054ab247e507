/*
 * Backs database files up and restores them through the database services, with four modal windows
 * started by TMVIBYedek: manual backup, restore from a list or from an information file, automatic
 * backup and automatic restore. A backup writes one ".IBK" file per database into a folder named
 * after the current time (yyyyMMdd_hhmm) under the target folder. It then writes a five-line
 * ".IBD" information file (type, date, time, source folder, backup folder) into that folder and,
 * when YedekBilgiDizini is set, into that folder too. The restore window reads those files back:
 * the fifth line is the folder of ".IBK" files, the fourth the folder whose databases they
 * replace. Service output lines go to each window's status label with processEvents, so the window
 * keeps repainting during long steps.
 */
#include "data/MVIBYedek.h"

#include "data/Genel.h"
#include "data/MvFindFile.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Services.h"
#include "platform/sys/Clock.h"
#include "platform/sys/IoError.h"
#include "platform/sys/WholeFile.h"
#include "platform/text/Cp1254.h"
#include "platform/ui/SilentAbort.h"

#include <QApplication>
#include <QCheckBox>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QShowEvent>
#include <QStyle>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <stdexcept>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ibase.h>

namespace {

// Written as the first line of each information file, so the restore list's first column tells
// manual and automatic backups apart.
const QString kManuel = QStringLiteral("Manuel Yedekleme");
const QString kOtomatik = QStringLiteral("Otomatik Yedekleme");

// A database error gives its own message; any other exception falls back to what(), read as UTF-8.
QString hataMetni(const std::exception& e) {
    if (auto* d = dynamic_cast<const db::DbError*>(&e))
        return d->message();
    return QString::fromUtf8(e.what());
}

// Folder and name joined by one "/".
QString birlestir(const QString& Klasor, const QString& Ad) {
    // Trailing slashes are dropped but at least one character is kept, so "/yedek//" and "a.IBK"
    // give "/yedek/a.IBK".
    QString k = Klasor;
    while (k.size() > 1 && k.endsWith('/'))
        k.chop(1);
    return k + '/' + Ad;
}

// The dialogs' parent: the owner's top window when the owner is a widget, otherwise whatever
// window is active.
QWidget* ustPencere(QObject* o) {
    if (auto* w = qobject_cast<QWidget*>(o))
        return w->window();
    return QApplication::activeWindow();
}

// Every file of a kind in a folder (not its sub-folders), full paths, sorted.
QStringList dosyalar(const QString& Klasor, const QString& Desen) {
    TMvFindFile ff;
    ff.CurDirectory = Klasor;
    ff.FileName = Desen;
    ff.ScanFiles(false, true);
    return ff.Files();
}

// Throws sys::IoError when the file cannot be opened. The text is decoded through text::fromCp1254
// and split at any line break. The single empty element that a final break leaves is dropped, so
// "a\r\nb\r\n" gives ["a", "b"], and callers read the lines with value(), which yields an empty
// string for a missing line.
QStringList bilgiSatirlari(const QString& Dosya) {
    QFile f(Dosya);
    if (!f.open(QIODevice::ReadOnly))
        throw sys::IoError(QStringLiteral("%1: %2").arg(Dosya, f.errorString()));
    // "\r\n" comes first in the alternation, so a CRLF counts as one break rather than two and
    // leaves no empty line between entries.
    static const QRegularExpression satirSonu(QStringLiteral("\r\n|\n|\r"));
    QStringList s = text::fromCp1254(f.readAll()).split(satirSonu);
    if (!s.isEmpty() && s.last().isEmpty())
        s.removeLast();
    return s;
}

// Every line, the last included, ends with CRLF before encoding, which matches what bilgiSatirlari
// strips. A failed write becomes sys::IoError carrying the reported reason.
void bilgiDosyasiYaz(const QString& Dosya, const QStringList& Satirlar) {
    QString hata;
    if (!sys::writeWholeFile(Dosya, text::toCp1254(Satirlar.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")),
                             &hata))
        throw sys::IoError(QStringLiteral("%1: %2").arg(Dosya, hata));
}

// An existing folder returns at once and keeps its mode. TumUstleri chooses mkpath, which makes
// all missing parents, over mkdir, which makes only the last part. Only a folder made here gets
// mode 0700.
void klasorOlustur(const QString& Klasor, bool TumUstleri) {
    if (QFileInfo(Klasor).isDir())
        return;
    if (!(TumUstleri ? QDir().mkpath(Klasor) : QDir().mkdir(Klasor)))
        throw sys::IoError(QStringLiteral("Klasör oluşturulamadı: ") + Klasor);
    // Backups hold the whole database: their folders are the program
    // user's alone.
    ::chmod(QFile::encodeName(Klasor).constData(), 0700);
}

// A backup file or an information file: readable by the program's user
// only. A file the Firebird server wrote belongs to the server's user; the
// folder keeps it from everyone else.
void dosyayiKapat(const QString& Dosya) {
    // The mode is changed only for a file owned by the effective user; chmod would fail on a file
    // the server's user wrote, so such a file is left as it is.
    const QByteArray ad = QFile::encodeName(Dosya);
    struct stat st {};
    if (::stat(ad.constData(), &st) == 0 && st.st_uid == ::geteuid())
        ::chmod(ad.constData(), 0600);
}

} // namespace

// Gives a backup folder its owner-only mode, or, through the server, the
// group firebird and 2770; throws when the server could not write into it.
void YedekKlasoruAyarla(const QString& Klasor, bool Sunucu) {
    // Without a server the folder is simply 0700. With a server the group is moved to firebird
    // when needed and the mode is set to 02770, whose setgid bit makes new files inherit the
    // group.
    const QByteArray ad = QFile::encodeName(Klasor);
    if (!Sunucu) {
        ::chmod(ad.constData(), 0700);
        return;
    }
    // getgrnam gives null when there is no group firebird; then no chown and no check below
    // happen, and only the mode is set.
    const struct group* g = ::getgrnam("firebird");
    struct stat st {};
    if (g && ::stat(ad.constData(), &st) == 0 && st.st_gid != g->gr_gid &&
        ::chown(ad.constData(), static_cast<uid_t>(-1), g->gr_gid) != 0)
        qWarning().noquote() << "Backup folder could not be given to the group firebird:" << Klasor;
    ::chmod(ad.constData(), 02770);
    // The folder is stat'ed again after the chown attempt: a group that is still not firebird
    // stops the backup here, with a message telling what to change, instead of letting the server
    // fail later inside the folder.
    if (g && ::stat(ad.constData(), &st) == 0 && st.st_gid != g->gr_gid)
        throw sys::IoError(QStringLiteral("Firebird sunucusu yedekleme klasörüne yazamaz: ") + Klasor +
                           QStringLiteral("\r\nYedekleme klasörünün grubu firebird olmalıdır (chgrp firebird, "
                                          "chmod 2770) ya da programı çalıştıran kullanıcı firebird grubunda "
                                          "olmalıdır."));
}

namespace {

// The dated folder of one backup. On the embedded engine this program
// writes the backup files: the folder is 0700. Through the Firebird server
// the server's user `firebird` writes them: the folder belongs to the
// group firebird and is 2770, so that the server can write into it and
// nobody else can read it. Returns whether the folder was made here (a
// failed backup takes it away again).
bool yedekKlasoruHazirla(const QString& Klasor, bool Sunucu) {
    // A missing parent is made with all its ancestors, but only the parent itself gets the backup
    // mode; a parent that already exists keeps its mode.
    const QString ust = QFileInfo(Klasor).absolutePath();
    if (!QFileInfo(ust).isDir()) {
        if (!QDir().mkpath(ust))
            throw sys::IoError(QStringLiteral("Klasör oluşturulamadı: ") + ust);
        YedekKlasoruAyarla(ust, Sunucu);
    }
    // vardi records whether the folder already existed, so only a folder made by this call is ever
    // removed; an existing folder that is being overwritten is kept.
    const bool vardi = QFileInfo(Klasor).isDir();
    if (!vardi && !QDir().mkdir(Klasor))
        throw sys::IoError(QStringLiteral("Klasör oluşturulamadı: ") + Klasor);
    // When the server cannot write into a new folder, the folder is removed before the error goes
    // on, so no empty dated folder is left behind.
    try {
        YedekKlasoruAyarla(Klasor, Sunucu);
    } catch (...) {
        if (!vardi)
            QDir().rmdir(Klasor);
        throw;
    }
    return !vardi;
}

// The backups of a run, each into its ".IBK" file in Klasor, then the
// information files. Satir gets each output line of the service.
void yedekle(TMVIBYedek& y, const QStringList& Dosyalar, const QString& Klasor, const QString& Tur,
             const QString& KaynakMetni, const QDateTime& Zaman, bool KlasoreBilgi,
             const std::function<void(const QString&)>& Satir) {
    // One services attachment serves all files, which are handled in list order. The first failing
    // backup throws, so the remaining files and both information files are skipped.
    // completeBaseName drops only the last suffix: "/data/MUH.FDB" becomes "<Klasor>/MUH.IBK".
    db::Services s(y.ServisParametreleri());
    s.attach();
    for (const QString& d : Dosyalar) {
        const QString ibk = birlestir(Klasor, QFileInfo(d).completeBaseName() + QStringLiteral(".IBK"));
        s.backup(d, ibk, Satir);
        dosyayiKapat(ibk);
    }
    s.detach();

    // The order of these five lines is what the restore window depends on: index 3 is the source
    // folder and index 4 the backup folder.
    const QStringList bilgi = {Tur, Zaman.date().toString(QStringLiteral("dd.MM.yyyy")),
                               Zaman.time().toString(QStringLiteral("hh:mm:ss")), KaynakMetni, Klasor};
    // The name carries the same time stamp as the dated folder, e.g. "BACKUP_yyyyMMdd_hhmm.IBD",
    // so each backup folder has one information file.
    const QString ad = QStringLiteral("BACKUP_") + TMVIBYedek::TarihCevir(Zaman) + QStringLiteral(".IBD");
    // False only for an automatic backup of a single file, whose target is HedefDizin itself
    // rather than a dated folder.
    if (KlasoreBilgi) {
        bilgiDosyasiYaz(birlestir(Klasor, ad), bilgi);
        dosyayiKapat(birlestir(Klasor, ad));
    }
    // This central copy is what the restore window lists. Its folder is made with mkdir, not
    // mkpath, so its parent has to exist already.
    if (!y.YedekBilgiDizini.isEmpty()) {
        klasorOlustur(y.YedekBilgiDizini, false);
        bilgiDosyasiYaz(birlestir(y.YedekBilgiDizini, ad), bilgi);
        dosyayiKapat(birlestir(y.YedekBilgiDizini, ad));
    }
}

// autoDefault is off, so pressing Enter in a line edit does not press these buttons.
QPushButton* dugme(const QString& Ad, const QString& Baslik, QWidget* Ust) {
    auto* b = new QPushButton(Baslik, Ust);
    b->setObjectName(Ad);
    b->setAutoDefault(false);
    return b;
}

QLabel* durumEtiketi(QWidget* Ust) {
    auto* l = new QLabel(Ust);
    l->setObjectName(QStringLiteral("Label4"));
    l->setWordWrap(true);
    l->setMinimumWidth(360);
    return l;
}

// A range of 0 to 0 turns the bar into a busy indicator; it stays hidden until work starts.
QProgressBar* animasyon(QWidget* Ust) {
    auto* p = new QProgressBar(Ust);
    p->setObjectName(QStringLiteral("PanelAnimasyon"));
    p->setRange(0, 0);
    p->setTextVisible(false);
    p->hide();
    return p;
}

// FormAsciiCevir runs only together with the FormOlayi hook, i.e. only when a hook is set.
void formHazirla(QDialog* Form, TMVIBYedek& y) {
    if (y.FormOlayi) {
        FormAsciiCevir(Form);
        y.FormOlayi(Form);
    }
    Form->update();
}

} // namespace

// ---------------------------------------------------------------------------

TMVIBYedek::TMVIBYedek(QObject* Owner) : QObject(Owner) {}

// The stamp has minute resolution, so two backups within one minute map to the same folder; the
// manual window then stops unless overwriting is ticked.
QString TMVIBYedek::TarihCevir(const QDateTime& Zaman) {
    return Zaman.toString(QStringLiteral("yyyyMMdd_hhmm"));
}

// The server host is "localhost" only when VANDREL_ENGINE equals "server" in any letter case. The
// result is an empty host otherwise, and an empty Sunucu is what the windows take to mean no
// server.
QString TMVIBYedek::VarsayilanSunucu() {
    return qEnvironmentVariable("VANDREL_ENGINE").compare(QLatin1String("server"), Qt::CaseInsensitive) == 0
               ? QStringLiteral("localhost")
               : QString();
}

// Params lines have the form "name=value". The name is trimmed and lowercased, and the value is
// everything after the first '=' untouched, so "password=ab=c" gives "ab=c". Lines without '=' are
// skipped, and a later duplicate overwrites an earlier one.
db::ServiceParams TMVIBYedek::ServisParametreleri() const {
    db::ServiceParams p;
    p.host = Sunucu;
    for (const QString& satir : Params) {
        const qsizetype i = satir.indexOf('=');
        if (i < 0)
            continue;
        const QString ad = satir.left(i).trimmed().toLower();
        if (ad == QLatin1String("user_name"))
            p.user = satir.mid(i + 1);
        else if (ad == QLatin1String("password"))
            p.password = satir.mid(i + 1);
    }
    return p;
}

// Without a CeviriOlayi hook the Turkish text is returned unchanged.
QString TMVIBYedek::Metin(const QString& Turkce) const { return CeviriOlayi ? CeviriOlayi(Turkce) : Turkce; }

void TMVIBYedek::Yedek() {
    TMVIBYedekF f(*this, ustPencere(parent()));
    f.exec();
}

// The result is the Basarili flag that OtoYedekle set during the modal run.
bool TMVIBYedek::OtoYedek() {
    TMvIBOtoYedekF f(*this, ustPencere(parent()));
    f.exec();
    return f.Basarili;
}

// Accepted comes from the Kapat button, whose handler calls accept; closing the window from its
// frame rejects.
bool TMVIBYedek::GeriYukle(const std::vector<db::Database*>& Veritabanlari) {
    TMVIBRestoreF f(*this, Veritabanlari, ustPencere(parent()));
    return f.exec() == QDialog::Accepted;
}

// Shows the automatic restore window modally; its work starts by itself once the window is shown.
bool TMVIBYedek::OtoGeriYukle(const QString& YedekDosyasi, const QString& VeritabaniDosyasi) {
    TMVIBOtoRestoreF f(*this, YedekDosyasi, VeritabaniDosyasi, ustPencere(parent()));
    f.exec();
    return false;
}

// The service line containing "going home" is replaced by a Turkish status text; every other line
// passes through unchanged.
QString DurumSatiri(const QString& Satir) {
    return Satir.contains(QLatin1String("going home")) ? QStringLiteral("Yedek dosyası kapatılıyor...") : Satir;
}

void VeritabaniGeriYukle(const db::ServiceParams& Parametreler, const QString& YedekDosyasi,
                         const QString& VeritabaniDosyasi, const std::function<void(const QString&)>& Satir) {
    VeritabanlariniGeriYukle(Parametreler, {{YedekDosyasi, VeritabaniDosyasi}}, Satir);
}

// Both the mending of cut-off restores and the restore itself run on one services object. Ciftler
// pairs each backup file with the database it replaces.
void VeritabanlariniGeriYukle(const db::ServiceParams& Parametreler,
                              const std::vector<db::RestorePair>& Ciftler,
                              const std::function<void(const QString&)>& Satir) {
    db::Services s(Parametreler);
    try {
        // A restore cut off before (the program killed) is mended first.
        for (const auto& c : Ciftler)
            if (s.recoverInterrupted(c.database))
                qWarning().noquote() << "A restore cut off earlier was mended:" << c.database;
        // Every backup goes into a new file first; the live files are
        // replaced only after all of them were restored, and only while
        // nobody else is attached: a restore of a folder is all or nothing.
        s.restoreAllInPlace(Ciftler, Satir);
    } catch (const db::DbError& e) {
        // Only the isc_shutfail refusal is turned into a user message; every other database error
        // is rethrown unchanged.
        if (!e.hasCode(isc_shutfail))
            throw;
        qWarning().noquote() << "Restore refused, a database is in use:" << e.message();
        // The message lists file names only, not full paths, joined with ", ".
        QStringList adlar;
        for (const auto& c : Ciftler)
            adlar << QFileInfo(c.database).fileName();
        throw std::runtime_error(
            (QStringLiteral("Veritabanı şu anda başka bir bağlantı tarafından kullanılıyor: ") +
             adlar.join(QStringLiteral(", ")) +
             QStringLiteral("\r\nGeri yükleme yapılmadı. Diğer bilgisayarlardaki programları kapatıp tekrar "
                            "deneyiniz."))
                .toStdString());
    }
}

// ---------------------------------------------------------------------------
// Manual backup window

TMVIBYedekF::TMVIBYedekF(TMVIBYedek& Yedek, QWidget* Parent) : QDialog(Parent), yedek_(Yedek) {
    setObjectName(QStringLiteral("MVIBYedekF"));
    setWindowTitle(Yedek.Caption);
    auto* duzen = new QVBoxLayout(this);

    // Two panels share the window: PanelYEDEK takes the folders and options, and PanelISLEM shows
    // progress while and after the backup runs.
    PanelYEDEK = new QWidget(this);
    PanelYEDEK->setObjectName(QStringLiteral("PanelYEDEK"));
    auto* form = new QFormLayout(PanelYEDEK);
    EditKaynak = new QLineEdit(Yedek.KaynakDizin, PanelYEDEK);
    EditKaynak->setObjectName(QStringLiteral("EditKaynak"));
    EditHedef = new QLineEdit(Yedek.HedefDizin, PanelYEDEK);
    EditHedef->setObjectName(QStringLiteral("EditHedef"));
    // Whole folder paths readable in both edits.
    EditKaynak->setMinimumWidth(420);
    EditHedef->setMinimumWidth(420);
    form->addRow(QStringLiteral("Kaynak Dizin"), EditKaynak);
    form->addRow(QStringLiteral("Hedef Dizin"), EditHedef);
    CheckBoxUzerineYaz = new QCheckBox(QStringLiteral("Hedef Dizin Mevcutsa Üzerine Yaz"), PanelYEDEK);
    CheckBoxUzerineYaz->setObjectName(QStringLiteral("CheckBoxUzerineYaz"));
    CheckBoxUzerineYaz->setChecked(Yedek.UzerineYaz);
    form->addRow(CheckBoxUzerineYaz);
    BitBtn1 = dugme(QStringLiteral("BitBtn1"), QStringLiteral("Yedekle"), PanelYEDEK);
    form->addRow(BitBtn1);
    duzen->addWidget(PanelYEDEK);

    PanelISLEM = new QWidget(this);
    PanelISLEM->setObjectName(QStringLiteral("PanelISLEM"));
    auto* islem = new QVBoxLayout(PanelISLEM);
    PanelAnimasyon = animasyon(PanelISLEM);
    Label4 = durumEtiketi(PanelISLEM);
    islem->addWidget(PanelAnimasyon);
    islem->addWidget(Label4);
    auto* dugmeler = new QHBoxLayout;
    BitBtn3 = dugme(QStringLiteral("BitBtn3"), QStringLiteral("Geri"), PanelISLEM);
    BitBtn2 = dugme(QStringLiteral("BitBtn2"), QStringLiteral("Kapat"), PanelISLEM);
    dugmeler->addStretch(1);
    dugmeler->addWidget(BitBtn3);
    dugmeler->addWidget(BitBtn2);
    islem->addLayout(dugmeler);
    duzen->addWidget(PanelISLEM);
    PanelISLEM->hide();

    // Only the backup button goes through ui::runGuarded, because its handler lets backup failures
    // propagate.
    connect(BitBtn1, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { BitBtn1Click(); }); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
}

void TMVIBYedekF::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    FormShow();
}

// Every time the window is shown it starts again on the input panel.
void TMVIBYedekF::FormShow() {
    formHazirla(this, yedek_);
    PanelYEDEK->show();
    PanelISLEM->hide();
}

void TMVIBYedekF::BitBtn2Click() { close(); }

void TMVIBYedekF::BitBtn3Click() {
    PanelYEDEK->show();
    PanelISLEM->hide();
}

// The scope guard re-enables Kapat and Geri on every exit, whether an early return or an
// exception. The checks run from cheap to costly: an existing folder without overwrite stops
// before any search, and an empty source stops before any folder is made.
void TMVIBYedekF::BitBtn1Click() {
    PanelYEDEK->hide();
    PanelISLEM->show();
    PanelAnimasyon->show();
    BitBtn2->setEnabled(false);
    BitBtn3->setEnabled(false);
    const auto bitir = qScopeGuard([this] {
        BitBtn2->setEnabled(true);
        BitBtn3->setEnabled(true);
    });
    const auto durum = [this](const QString& s) { Label4->setText(yedek_.Metin(s)); };

    const QDateTime simdi = sys::Clock::currentDateTime();
    // With target "/yedek" the folder becomes "/yedek/yyyyMMdd_hhmm", stamped with the same time
    // as the information file.
    const QString klasor = birlestir(EditHedef->text(), TMVIBYedek::TarihCevir(simdi));
    if (QFileInfo::exists(klasor) && !CheckBoxUzerineYaz->isChecked()) {
        durum(QStringLiteral("Hedef Dizin Mevcut..."));
        return;
    }
    const QStringList liste = dosyalar(EditKaynak->text(), QStringLiteral("*.") + yedek_.DBUzanti);
    if (liste.isEmpty()) {
        durum(QStringLiteral("Yedeklenecek dosya bulunamadı..."));
        return;
    }
    // The server flag comes from a non-empty Sunucu and decides the folder's owner and mode.
    const bool yeni = yedekKlasoruHazirla(klasor, !yedek_.Sunucu.isEmpty());
    try {
        // Service lines are shown raw, without Metin. processEvents lets the label repaint between
        // lines.
        yedekle(yedek_, liste, klasor, kManuel, EditKaynak->text(), simdi, true, [this](const QString& s) {
            Label4->setText(s);
            QCoreApplication::processEvents();
        });
    } catch (...) {
        // A failed backup leaves no folder behind to block the next one.
        if (yeni)
            QDir(klasor).removeRecursively();
        // The rethrown error reaches runGuarded; the window stays on the progress panel.
        throw;
    }
    durum(QStringLiteral("Yedekleme işlemi tamamlandı..."));
    PanelAnimasyon->hide();
}

// ---------------------------------------------------------------------------
// Restore window

TMVIBRestoreF::TMVIBRestoreF(TMVIBYedek& Yedek, std::vector<db::Database*> Veritabanlari, QWidget* Parent)
    : QDialog(Parent), yedek_(Yedek), veritabanlari_(std::move(Veritabanlari)) {
    setObjectName(QStringLiteral("MVIBRestoreF"));
    setWindowTitle(Yedek.Caption);
    auto* duzen = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    duzen->addWidget(PageControl1);

    auto* sayfa1 = new QWidget(PageControl1);
    sayfa1->setObjectName(QStringLiteral("TabSheet1"));
    auto* d1 = new QVBoxLayout(sayfa1);
    ListView1 = new QTreeWidget(sayfa1);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setRootIsDecorated(false);
    ListView1->setHeaderLabels({QStringLiteral("Yedekleme Tipi"), QStringLiteral("Yedekleme Tarihi"),
                                QStringLiteral("Yedekleme Saati"), QStringLiteral("Kaynak Dizin"),
                                QStringLiteral("Hedef Dizin")});
    d1->addWidget(ListView1);
    auto* s1 = new QHBoxLayout;
    MvBitBtn1 = dugme(QStringLiteral("MvBitBtn1"), QString(), sayfa1);
    MvBitBtn1->setToolTip(QStringLiteral("Tüm Yedekleme Bilgilerini Sıfırla"));
    MvBitBtn1->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    BitBtn1 = dugme(QStringLiteral("BitBtn1"), QStringLiteral("Geri Yükle"), sayfa1);
    s1->addWidget(MvBitBtn1);
    s1->addStretch(1);
    s1->addWidget(BitBtn1);
    d1->addLayout(s1);
    PageControl1->addTab(sayfa1, QStringLiteral("Otomatik Geri Yükleme"));

    auto* sayfa2 = new QWidget(PageControl1);
    sayfa2->setObjectName(QStringLiteral("TabSheet2"));
    auto* d2 = new QFormLayout(sayfa2);
    auto* dosya = new QHBoxLayout;
    FileEditHedef = new QLineEdit(sayfa2);
    FileEditHedef->setObjectName(QStringLiteral("FileEditHedef"));
    FileEditHedefButon = dugme(QStringLiteral("FileEditHedefButon"), QStringLiteral("..."), sayfa2);
    dosya->addWidget(FileEditHedef, 1);
    dosya->addWidget(FileEditHedefButon);
    d2->addRow(QStringLiteral("Bilgi Dosyası"), dosya);
    // The five headings follow the order of the information file's lines.
    const QString basliklar[5] = {QStringLiteral("Yedekleme Tipi"), QStringLiteral("Yedekleme Tarihi"),
                                  QStringLiteral("Yedekleme Saati"), QStringLiteral("Kaynak Dizin"),
                                  QStringLiteral("Hedef Dizin")};
    for (int i = 0; i < 5; ++i) {
        LabelBilgi[i] = new QLabel(sayfa2);
        LabelBilgi[i]->setObjectName(QStringLiteral("LabelBilgi%1").arg(i + 1));
        d2->addRow(basliklar[i], LabelBilgi[i]);
    }
    BitBtn4 = dugme(QStringLiteral("BitBtn4"), QStringLiteral("Geri Yükle"), sayfa2);
    d2->addRow(BitBtn4);
    PageControl1->addTab(sayfa2, QStringLiteral("Manuel Geri Yükleme"));

    PanelISLEM = new QWidget(this);
    PanelISLEM->setObjectName(QStringLiteral("PanelISLEM"));
    auto* islem = new QVBoxLayout(PanelISLEM);
    PanelAnimasyon = animasyon(PanelISLEM);
    Label4 = durumEtiketi(PanelISLEM);
    islem->addWidget(PanelAnimasyon);
    islem->addWidget(Label4);
    duzen->addWidget(PanelISLEM);
    PanelISLEM->hide();
    auto* alt = new QHBoxLayout;
    BitBtn2 = dugme(QStringLiteral("BitBtn2"), QStringLiteral("Kapat"), this);
    alt->addStretch(1);
    alt->addWidget(BitBtn2);
    duzen->addLayout(alt);
    // The list's five columns readable at once: the folders keep their
    // ends (the dated names) in view.
    ListView1->setTextElideMode(Qt::ElideLeft);
    resize(1000, 460);

    connect(BitBtn1, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { BitBtn1Click(); }); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    connect(MvBitBtn1, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { MvBitBtn1Click(); }); });
    connect(BitBtn4, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { BitBtn4Click(); }); });
    connect(FileEditHedef, &QLineEdit::editingFinished, this, [this] { FileEditHedefExit(); });
    // The file dialog opens in HedefDizin and shows only ".IBD" files; a cancelled dialog leaves
    // the edit unchanged.
    connect(FileEditHedefButon, &QPushButton::clicked, this, [this] {
        const QString d = QFileDialog::getOpenFileName(this, QString(), yedek_.HedefDizin,
                                                       QStringLiteral("InterBase Bilgi Dosyaları (*.IBD)"));
        if (!d.isEmpty()) {
            FileEditHedef->setText(d);
            FileEditHedefAfterDialog();
        }
    });
}

void TMVIBRestoreF::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Show events from the window system, such as restoring a minimized window, are skipped, so
    // the list is rebuilt only when the program itself shows the window.
    if (!e->spontaneous())
        FormShow();
}

void TMVIBRestoreF::FormShow() {
    formHazirla(this, yedek_);
    ListView1->clear();
    try {
        // Only information files whose fifth line names an existing folder are listed; those of
        // deleted backups are hidden, not removed. A read error stops the listing and shows a
        // message, and rows already added stay.
        for (const QString& d : dosyalar(yedek_.YedekBilgiDizini, QStringLiteral("*.IBD"))) {
            if (!QFileInfo::exists(d))
                continue;
            const QStringList s = bilgiSatirlari(d);
            if (s.value(4).isEmpty() || !QFileInfo(s.value(4)).isDir())
                continue;
            auto* satir = new QTreeWidgetItem(ListView1);
            for (int i = 0; i < 5; ++i) {
                satir->setText(i, s.value(i));
                satir->setToolTip(i, s.value(i));
            }
        }
        // Every column as wide as its text; a folder too long for the
        // window loses its beginning, never the dated name at its end.
        const QFontMetrics fm(ListView1->font());
        for (int i = 0; i < 5; ++i) {
            int genislik = fm.horizontalAdvance(ListView1->headerItem()->text(i));
            for (int r = 0; r < ListView1->topLevelItemCount(); ++r)
                genislik = std::max(genislik, fm.horizontalAdvance(ListView1->topLevelItem(r)->text(i)));
            // Each column is as wide as its widest text plus padding: 200 px of text with a 7 px
            // average character gives 200 + 14 + 8 = 222.
            ListView1->setColumnWidth(i, genislik + 2 * fm.averageCharWidth() + 8);
        }
    } catch (const std::exception& e) {
        MesajKutusu(yedek_.Metin(QStringLiteral("Yedekleme dosyaları incelenirken hatayla karşılaşıldı...")) +
                        QStringLiteral("\r\n") + hataMetni(e),
                    yedek_.Metin(QStringLiteral("Dikkat")), MB_OK | MB_ICONINFORMATION);
    }
}

void TMVIBRestoreF::BitBtn2Click() { accept(); }

// Every connected database is closed so the program's own connection cannot block replacing the
// files. A disconnect that throws is logged, and the connection is then dropped with forceClose.
void TMVIBRestoreF::DataBaseKapat() {
    for (db::Database* d : veritabanlari_)
        if (d && d->connected()) {
            try {
                d->disconnect();
            } catch (const std::exception& e) {
                qWarning().noquote() << "Disconnect before restore failed, connection dropped:" << hataMetni(e);
                d->forceClose();
            }
        }
}

// The databases are closed before the checks, so they stay closed even when a check below stops
// the restore.
void TMVIBRestoreF::BitBtn1Click() {
    DataBaseKapat();
    if (ListView1->topLevelItemCount() == 0) {
        MesajKutusu(yedek_.Metin(QStringLiteral("Geri Yüklenecek Yedekleme bulunamadı...")),
                    yedek_.Metin(QStringLiteral("Bilgi")), MB_OK | MB_ICONINFORMATION);
        return;
    }
    QTreeWidgetItem* satir = ListView1->currentItem();
    // A current item can exist without being selected, so both are required.
    if (!satir || !satir->isSelected()) {
        MesajKutusu(yedek_.Metin(QStringLiteral("Geri Yükleme için yedeklemelerden birini seçmelisiniz...")),
                    yedek_.Metin(QStringLiteral("Bilgi")), MB_OK | MB_ICONINFORMATION);
        return;
    }
    // Column 4 is the backup folder and column 3 the source folder whose databases are replaced.
    geriYukle(satir->text(4), satir->text(3));
}

void TMVIBRestoreF::BitBtn4Click() {
    DataBaseKapat();
    const QString dosya = FileEditHedef->text();
    if (dosya.isEmpty() || !QFileInfo(dosya).isFile()) {
        MesajKutusu(yedek_.Metin(QStringLiteral("Geri Yükleme için Hedef bilgi dosyası bulunamadı...")),
                    yedek_.Metin(QStringLiteral("Bilgi")), MB_OK | MB_ICONINFORMATION);
        return;
    }
    const QStringList s = bilgiSatirlari(dosya);
    // The backup folder is taken as the folder holding the chosen information file, not its fifth
    // line, so a moved backup folder still restores with its own information file. A missing
    // fourth line gives an empty source folder.
    geriYukle(QFileInfo(dosya).absolutePath(), s.value(3));
}

// The tabs and Kapat are disabled while restoring; ac re-enables them on each of the three exits
// below.
void TMVIBRestoreF::geriYukle(const QString& YedekKlasoru, const QString& KaynakKlasor) {
    PanelISLEM->show();
    PanelAnimasyon->show();
    PageControl1->setEnabled(false);
    BitBtn2->setEnabled(false);
    const auto ac = [this] {
        PageControl1->setEnabled(true);
        BitBtn2->setEnabled(true);
    };
    // Every ".IBK" file of the backup folder is restored together.
    const QStringList yedekler = dosyalar(YedekKlasoru, QStringLiteral("*.IBK"));
    if (yedekler.isEmpty()) {
        ac();
        PanelAnimasyon->hide();
        MesajKutusu(yedek_.Metin(QStringLiteral("Geri Yüklenecek dosya bulunamadı...")),
                    yedek_.Metin(QStringLiteral("Bilgi")), MB_OK | MB_ICONINFORMATION);
        return;
    }
    // Replacing the databases is asked first; No (the default) keeps them.
    if (MesajKutusu(yedek_.Metin(QStringLiteral("Seçilen yedekleme geri yüklenecek, mevcut veritabanı dosyalarının "
                                                "yerini alacak. Devam etmek istiyor musunuz?")),
                    yedek_.Metin(QStringLiteral("Soru")), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES) {
        ac();
        PanelAnimasyon->hide();
        PanelISLEM->hide();
        return;
    }
    try {
        // Each backup goes back into the source folder with its base name and DBUzanti: "MUH.IBK"
        // with "FDB" becomes "<KaynakKlasor>/MUH.FDB".
        std::vector<db::RestorePair> ciftler;
        for (const QString& y : yedekler)
            ciftler.push_back(
                {y, birlestir(KaynakKlasor, QFileInfo(y).completeBaseName() + '.' + yedek_.DBUzanti)});
        VeritabanlariniGeriYukle(yedek_.ServisParametreleri(), ciftler, [this](const QString& s) {
            // Only the "going home" line goes through Metin; other service lines are shown raw.
            Label4->setText(s.contains(QLatin1String("going home")) ? yedek_.Metin(DurumSatiri(s)) : s);
            QCoreApplication::processEvents();
        });
    } catch (const std::exception& e) {
        ac();
        PanelAnimasyon->hide();
        MesajKutusu(yedek_.Metin(QStringLiteral("Geri Yüklemede bir sorun ile karşılaşıldı...")) +
                        QStringLiteral("\r\n") + hataMetni(e),
                    yedek_.Metin(QStringLiteral("Dikkat")), MB_OK | MB_ICONWARNING);
        return;
    }
    Label4->setText(yedek_.Metin(QStringLiteral("Geri Yükleme işlemi tamamlandı...")));
    ac();
    PanelAnimasyon->hide();
}

// Only the information files in YedekBilgiDizini are deleted; the backup folders, their ".IBK"
// files and the copies inside those folders stay. A file that cannot be deleted is only logged.
void TMVIBRestoreF::MvBitBtn1Click() {
    if (MesajKutusu(yedek_.Metin(QStringLiteral("Tüm Yedekleme bilgilerini silmek istediğinizden eminmisiniz?")),
                    yedek_.Metin(QStringLiteral("Soru")), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
        return;
    for (const QString& d : dosyalar(yedek_.YedekBilgiDizini, QStringLiteral("*.IBD")))
        if (!QFile::remove(d))
            qWarning().noquote() << "Backup information file could not be deleted:" << d;
    ListView1->clear();
}

// When the file is missing or unreadable, s stays empty and every label is cleared through
// value().
void TMVIBRestoreF::bilgiGoster() {
    const QString dosya = FileEditHedef->text();
    QStringList s;
    if (!dosya.isEmpty() && QFileInfo(dosya).isFile()) {
        try {
            s = bilgiSatirlari(dosya);
        } catch (const std::exception& e) {
            qWarning().noquote() << "Backup information file could not be read:" << hataMetni(e);
        }
    }
    for (int i = 0; i < 5; ++i)
        LabelBilgi[i]->setText(s.value(i));
}

void TMVIBRestoreF::FileEditHedefAfterDialog() { bilgiGoster(); }
void TMVIBRestoreF::FileEditHedefExit() { bilgiGoster(); }

// ---------------------------------------------------------------------------
// Automatic backup window

TMvIBOtoYedekF::TMvIBOtoYedekF(TMVIBYedek& Yedek, QWidget* Parent) : QDialog(Parent), yedek_(Yedek) {
    setObjectName(QStringLiteral("MvIBOtoYedekF"));
    setWindowTitle(Yedek.Caption);
    auto* duzen = new QVBoxLayout(this);
    PanelAnimasyon = animasyon(this);
    PanelAnimasyon->show();
    Label4 = durumEtiketi(this);
    duzen->addWidget(PanelAnimasyon);
    duzen->addWidget(Label4);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // A single-shot timer closes the window after OtoKapanmaSuresi once the work ends.
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    FormCreate();
}

// calisacak_ lets the work start only once, however often the window is shown or activated.
void TMvIBOtoYedekF::FormCreate() { calisacak_ = true; }

void TMvIBOtoYedekF::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    FormShow();
    // The work starts once the window is on the screen.
    QTimer::singleShot(0, this, [this] { FormActivate(); });
}

void TMvIBOtoYedekF::FormShow() { formHazirla(this, yedek_); }

void TMvIBOtoYedekF::FormActivate() {
    // The flag is cleared before the work starts, so a show event arriving during processEvents
    // cannot start a second run.
    if (!calisacak_)
        return;
    calisacak_ = false;
    OtoYedekle();
}

void TMvIBOtoYedekF::Timer1Timer() { accept(); }

// The whole window is disabled during the run, and closing is left to the timer. SonHata is
// cleared first, so after the run it holds only this run's failure.
void TMvIBOtoYedekF::OtoYedekle() {
    setEnabled(false);
    Basarili = false;
    yedek_.SonHata.clear();
    const auto durum = [this](const QString& s) { Label4->setText(yedek_.Metin(s)); };
    try {
        const QDateTime simdi = sys::Clock::currentDateTime();
        // A source folder leads to a dated sub-folder of HedefDizin. A source file is backed up
        // straight into HedefDizin, with no information file inside it.
        const bool kaynakKlasor = QFileInfo(yedek_.KaynakDizin).isDir();
        const QString klasor =
            kaynakKlasor ? birlestir(yedek_.HedefDizin, TMVIBYedek::TarihCevir(simdi)) : yedek_.HedefDizin;
        QStringList liste;
        // Files are taken in this order of preference: the chosen list when the type is
        // ytSecilenDosyalar and the list is not empty, then the databases of the source folder,
        // then the single source file; otherwise nothing.
        if (yedek_.YedeklemeTuru == ytSecilenDosyalar && !yedek_.DosyaListesi.isEmpty())
            liste = yedek_.DosyaListesi;
        else if (kaynakKlasor)
            liste = dosyalar(yedek_.KaynakDizin, QStringLiteral("*.") + yedek_.DBUzanti);
        else if (QFileInfo(yedek_.KaynakDizin).isFile())
            liste << yedek_.KaynakDizin;
        if (liste.isEmpty()) {
            durum(QStringLiteral("Yedeklenecek dosya bulunamadı..."));
            // SonHata gets the translated text as it is shown.
            yedek_.SonHata = Label4->text();
        } else {
            // A dated folder gets the backup modes and may be removed on failure. HedefDizin
            // itself is made with all its parents and never removed, since it may hold earlier
            // backups.
            const bool yeni = kaynakKlasor ? yedekKlasoruHazirla(klasor, !yedek_.Sunucu.isEmpty())
                                           : (klasorOlustur(klasor, true), false);
            try {
                yedekle(yedek_, liste, klasor, kOtomatik, yedek_.KaynakDizin, simdi, kaynakKlasor,
                        [this](const QString& s) {
                            Label4->setText(s);
                            QCoreApplication::processEvents();
                        });
            } catch (...) {
                if (yeni)
                    QDir(klasor).removeRecursively();
                throw;
            }
            durum(QStringLiteral("Yedekleme işlemi tamamlandı..."));
            Basarili = true;
        }
    } catch (const std::exception& e) {
        // Any failure, including "no files", leaves Basarili false; the text is kept in SonHata,
        // shown and logged.
        yedek_.SonHata = hataMetni(e);
        Label4->setText(yedek_.SonHata);
        qWarning().noquote() << "Automatic backup failed:" << yedek_.SonHata;
    }
    PanelAnimasyon->hide();
    // The timer starts on success and on failure alike, so the window always closes itself; QTimer
    // counts OtoKapanmaSuresi in milliseconds.
    Timer1->start(yedek_.OtoKapanmaSuresi);
}

// ---------------------------------------------------------------------------
// Automatic restore window

TMVIBOtoRestoreF::TMVIBOtoRestoreF(TMVIBYedek& Yedek, QString YedekDosyasi, QString VeritabaniDosyasi,
                                   QWidget* Parent)
    : QDialog(Parent), yedek_(Yedek), yedekDosyasi_(std::move(YedekDosyasi)),
      veritabaniDosyasi_(std::move(VeritabaniDosyasi)) {
    setObjectName(QStringLiteral("MVIBOtoRestoreF"));
    setWindowTitle(Yedek.Caption);
    auto* duzen = new QVBoxLayout(this);
    Label4 = durumEtiketi(this);
    duzen->addWidget(Label4);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    FormCreate();
}

void TMVIBOtoRestoreF::FormCreate() { calisacak_ = true; }

void TMVIBOtoRestoreF::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    FormShow();
    QTimer::singleShot(0, this, [this] { FormActivate(); });
}

// Only repaints; unlike the other windows, this one does not pass through formHazirla.
void TMVIBOtoRestoreF::FormShow() { update(); }

void TMVIBOtoRestoreF::FormActivate() {
    if (!calisacak_)
        return;
    calisacak_ = false;
    try {
        // One backup file is restored into one database through the same all-or-nothing path as
        // the restore window.
        VeritabaniGeriYukle(yedek_.ServisParametreleri(), yedekDosyasi_, veritabaniDosyasi_,
                            [this](const QString& s) {
                                Label4->setText(s.contains(QLatin1String("going home"))
                                                    ? yedek_.Metin(DurumSatiri(s))
                                                    : s);
                                QCoreApplication::processEvents();
                            });
        // The timer starts only on success; after a failure the window stays open with the error
        // until the user closes it.
        Timer1->start(yedek_.OtoKapanmaSuresi);
    } catch (const std::exception& e) {
        Label4->setText(hataMetni(e));
    }
}

void TMVIBOtoRestoreF::Timer1Timer() { accept(); }
