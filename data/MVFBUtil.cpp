/*
 * Checks the on-disk structure (ODS) version of the connected Firebird database and maintains
 * database files: each chosen file is backed up and restored through the services manager, and the
 * restored file takes the place of the old one. TMVFBUtil holds the connection, the ODS callbacks
 * and the hook that opens the log; BakimYap fills a TMVFBBacResF dialog with the .GDB/.FDB files
 * found under a folder, or with a given list. On confirmation the dialog works through the ticked
 * files one at a time, unticks each that succeeds, writes the log in Windows-1254 with CRLF lines,
 * and opens the log when any file stays ticked.
 */
#include "data/MVFBUtil.h"

#include "data/DisProgramlarU.h"
#include "data/Genel.h"
#include "data/MvGenelU.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Services.h"
#include "platform/text/Cp1254.h"

#include <QAction>
#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>

// Compares (major, minor) in order: (11,2) against (12,0) is true, (12,0) against (12,0) and
// (12,1) against (12,0) are false.
bool OdsBakimGerekli(std::pair<int, int> Ods, std::pair<int, int> Gereken) {
    return Ods.first < Gereken.first || (Ods.first == Gereken.first && Ods.second < Gereken.second);
}

// ---------------------------------------------------------------------------
// TMVFBUtil

TMVFBUtil::TMVFBUtil(QObject* parent) : QObject(parent) {
    setObjectName("MVFBUtil1");
    OnLogAc = [](const QString& Dosya) { ShellAc(Dosya); };
}

// Does nothing without a connected database or when its ODS is new enough; otherwise the server or
// client callback runs, and an unset one is skipped.
void TMVFBUtil::OdsKontrol(bool Sunucu) {
    if (!Database || !Database->connected())
        return;
    if (!OdsBakimGerekli(Database->odsVersion(), {GerekenOdsMajor, GerekenOdsMinor}))
        return;
    const auto& olay = Sunucu ? OnODSServer : OnODSClient;
    if (olay)
        olay(this);
}

// Returns an empty list for an empty path or one that is not a folder. The search goes through all
// subfolders and matches the suffix in any case, so "x.fdb" counts. Sorting ignores case and
// breaks ties by exact code units, so "A.fdb" comes before "a.fdb" and the order is the same every
// time.
QStringList TMVFBUtil::VeritabaniDosyalari(const QString& KokKlasor) {
    QStringList sonuc;
    if (KokKlasor.isEmpty() || !QFileInfo(KokKlasor).isDir())
        return sonuc;
    QDirIterator it(KokKlasor, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString yol = it.next();
        const QString uzanti = QFileInfo(yol).suffix().toUpper();
        if (uzanti == QLatin1String("GDB") || uzanti == QLatin1String("FDB"))
            sonuc << QFileInfo(yol).absoluteFilePath();
    }
    std::sort(sonuc.begin(), sonuc.end(), [](const QString& a, const QString& b) {
        const int c = QString::compare(a, b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    return sonuc;
}

// The user is always SYSDBA, with the password of the current connection. The host is whatever
// stands before the first colon: "srv/3050:/data/x.fdb" gives "srv/3050", while "/data/x.fdb" or a
// name with a leading colon gives none.
db::ServiceParams TMVFBUtil::ServisParametreleri() const {
    db::ServiceParams p;
    p.user = QStringLiteral("SYSDBA");
    if (!Database)
        return p;
    p.password = Database->params().password;
    // "host:path" or "host/port:path"; a plain path begins with its slash.
    const QString ad = Database->params().database;
    const int iki = ad.indexOf(':');
    if (iki > 0 && !ad.startsWith('/'))
        p.host = ad.left(iki);
    return p;
}

void TMVFBUtil::BakimYap(const QString& KokKlasor, const QString& LogDosyasi, const QStringList& Liste) {
    // The dialog gets the owner's parent as its parent only when that parent is a widget.
    TMVFBBacResF f(*this, qobject_cast<QWidget*>(parent()));
    f.LogDosyasi = LogDosyasi;
    f.Doldur(Liste.isEmpty() ? VeritabaniDosyalari(KokKlasor) : Liste);
    f.exec();
}

// ---------------------------------------------------------------------------
// TMVFBBacResF

TMVFBBacResF::TMVFBBacResF(TMVFBUtil& Sahip, QWidget* parent) : QDialog(parent), sahip_(Sahip) {
    setObjectName("MVFBBacResF");
    setWindowTitle(QStringLiteral("Veritabanı Bakımı"));
    auto* duzen = new QVBoxLayout(this);

    BaslikLabel = new QLabel(QStringLiteral("Veritabanı Bakımı"), this);
    BaslikLabel->setObjectName("MVFormHeader1");
    duzen->addWidget(BaslikLabel);

    auto* listeBaslik = new QLabel(QStringLiteral("Veritabanı Dosyaları"), this);
    listeBaslik->setObjectName("Label1");
    duzen->addWidget(listeBaslik);
    CheckListBox1 = new QListWidget(this);
    CheckListBox1->setObjectName("CheckListBox1");
    // A right click opens the select-all/clear-all menu at the clicked point of the list.
    CheckListBox1->setContextMenuPolicy(Qt::CustomContextMenu);
    duzen->addWidget(CheckListBox1, 1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    umunuSec1 = PopupMenu1->addAction(QStringLiteral("Tümünü Seç"));
    umunuSec1->setObjectName("umunuSec1");
    umunuKaldir1 = PopupMenu1->addAction(QStringLiteral("Tümünü Kaldır"));
    umunuKaldir1->setObjectName("umunuKaldir1");
    connect(umunuSec1, &QAction::triggered, this, &TMVFBBacResF::umunuSec1Click);
    connect(umunuKaldir1, &QAction::triggered, this, &TMVFBBacResF::umunuKaldir1Click);
    connect(CheckListBox1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu1->popup(CheckListBox1->viewport()->mapToGlobal(p)); });

    auto* dbBaslik = new QLabel(QStringLiteral("Veritabanı"), this);
    dbBaslik->setObjectName("Label2");
    duzen->addWidget(dbBaslik);
    LabelDB = new QLabel(this);
    LabelDB->setObjectName("LabelDB");
    duzen->addWidget(LabelDB);
    auto* durumBaslik = new QLabel(QStringLiteral("Durum"), this);
    durumBaslik->setObjectName("Label3");
    duzen->addWidget(durumBaslik);
    LabelDURUM = new QLabel(this);
    LabelDURUM->setObjectName("LabelDURUM");
    duzen->addWidget(LabelDURUM);

    MvWinButton1 = new QPushButton(QStringLiteral("Bakım İşlemlerine Başla"), this);
    MvWinButton1->setObjectName("MvWinButton1");
    MvWinButton1->setAutoDefault(false);
    connect(MvWinButton1, &QPushButton::clicked, this, &TMVFBBacResF::MvWinButton1Click);
    duzen->addWidget(MvWinButton1);
    resize(520, 420);
}

// Every file is listed as checkable and ticked.
void TMVFBBacResF::Doldur(const QStringList& Dosyalar) {
    CheckListBox1->clear();
    for (const QString& d : Dosyalar) {
        auto* oge = new QListWidgetItem(d, CheckListBox1);
        oge->setFlags(oge->flags() | Qt::ItemIsUserCheckable);
        oge->setCheckState(Qt::Checked);
    }
}

QStringList TMVFBBacResF::Dosyalar() const {
    QStringList s;
    for (int i = 0; i < CheckListBox1->count(); ++i)
        s << CheckListBox1->item(i)->text();
    return s;
}

QStringList TMVFBBacResF::Isaretliler() const {
    QStringList s;
    for (int i = 0; i < CheckListBox1->count(); ++i)
        if (CheckListBox1->item(i)->checkState() == Qt::Checked)
            s << CheckListBox1->item(i)->text();
    return s;
}

void TMVFBBacResF::showEvent(QShowEvent* e) {
    // The caption of the main window, every file ticked.
    if (parentWidget() && !parentWidget()->window()->windowTitle().isEmpty())
        setWindowTitle(parentWidget()->window()->windowTitle());
    // The files are ticked again at every showing, whatever was unticked before.
    umunuSec1Click();
    QDialog::showEvent(e);
}

void TMVFBBacResF::umunuSec1Click() {
    for (int i = 0; i < CheckListBox1->count(); ++i)
        CheckListBox1->item(i)->setCheckState(Qt::Checked);
}

void TMVFBBacResF::umunuKaldir1Click() {
    for (int i = 0; i < CheckListBox1->count(); ++i)
        CheckListBox1->item(i)->setCheckState(Qt::Unchecked);
}

// The last dot counts as the extension only when it follows the last slash: "/d/a.fdb" gives
// "/d/a.FBK", "/d/a.gdb" gives "/d/a.GBK", and "/d.x/a" gives "/d.x/a.GBK".
QString TMVFBBacResF::YedekDosyasiAdi(const QString& Veritabani) {
    const int bolu = Veritabani.lastIndexOf('/');
    const int nokta = Veritabani.lastIndexOf('.');
    const QString govde = nokta > bolu ? Veritabani.left(nokta) : Veritabani;
    const QString uzanti = nokta > bolu ? Veritabani.mid(nokta + 1) : QString();
    return govde + (uzanti.compare(QLatin1String("fdb"), Qt::CaseInsensitive) == 0 ? QStringLiteral(".FBK")
                                                                                    : QStringLiteral(".GBK"));
}

// Takes the file to single-user shutdown, backs it up, restores the backup into the path plus "2"
// and puts that file in its place. Returns true only when every step got through. `kapali` is true
// while the file is shut down and not yet replaced; on any failure both temporary files are
// removed and, while `kapali` holds, the file is brought online again, ignoring a failure of that
// call.
bool TMVFBBacResF::DosyaBakimi(const QString& Yol) {
    const QString yedek = YedekDosyasiAdi(Yol);
    const QString yeni = Yol + '2';
    db::Services servis(sahip_.ServisParametreleri());
    // processEvents keeps the disabled dialog painting the status during the long service calls.
    const auto durum = [this](const QString& satir) {
        LabelDURUM->setText(satir);
        QCoreApplication::processEvents();
    };
    const auto geriYuklemeDurumu = [&durum](const QString& satir) {
        durum(satir.contains(QLatin1String("going home")) ? QStringLiteral("Yedek dosyasi kapatiliyor...") : satir);
    };

    // The failure line is labelled with the step: a failed shutdown or backup logs under
    // "Yedekleniyor", a failed restore or replace under "Geri Yukleniyor".
    QString adim = QStringLiteral("Yedekleniyor");
    bool kapali = false;
    try {
        // No other attachment may work on the file while it is copied and
        // replaced: the shutdown is refused while one is open, and keeps new
        // ones out until the fresh file has taken its place.
        servis.shutdownDatabase(Yol, db::ShutdownMode::Single);
        kapali = true;
        servis.backup(Yol, yedek, durum);
        Log << adim + QStringLiteral(" : ") + QStringLiteral("OK") + QStringLiteral("...");

        adim = QStringLiteral("Geri Yukleniyor");
        servis.restore(yedek, yeni, true, geriYuklemeDurumu);  // checks the restored file
        // The old file is kept until the fresh one holds its name.
        db::Services::replaceWith(yeni, Yol);
        // From here a failure no longer brings the path online.
        kapali = false;
        QFile::remove(yedek);
        QFile::remove(yeni);
        Log << adim + QStringLiteral(" : ") + QStringLiteral("OK") + QStringLiteral("...");
        return true;
    } catch (const std::exception& e) {
        const auto* hata = dynamic_cast<const db::DbError*>(&e);
        // One line per step: the lines of the engine's message side by side.
        const QString mesaj = hata ? hata->message() : QString::fromLocal8Bit(e.what());
        // Example: a message "a\n\nb" is logged as "a b".
        Log << adim + QStringLiteral(" : ") + mesaj.split('\n', Qt::SkipEmptyParts).join(' ');
    }
    QFile::remove(yedek);
    QFile::remove(yeni);
    if (kapali) {
        try {
            servis.bringOnline(Yol);
        } catch (const db::DbError&) {
        }
    }
    return false;
}

// The file is truncated and rewritten with each line in Windows-1254 followed by CRLF; when it
// cannot be opened, nothing is written and nothing is reported.
void TMVFBBacResF::LogKaydet() {
    QByteArray veri;
    for (const QString& satir : Log)
        veri += text::toCp1254(satir) + "\r\n";
    QFile f(LogDosyasi);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(veri);
}

// Needs two "yes" answers. The dialog is disabled during the run; LabelDB shows every file in
// turn, unticked ones too. Each ticked file's name is logged before its steps, and a success
// unticks it, so whatever is still ticked afterwards failed: a warning is shown and the log opened
// through OnLogAc. The log is saved even when nothing was ticked, and the dialog then closes as
// accepted.
void TMVFBBacResF::MvWinButton1Click() {
    if (MesajSoru(QStringLiteral("Veritabanı bakımına başlanılacaktır.\r\nDevam etmek istiyor musunuz?"),
                  QStringLiteral("Soru"), 1) != IDYES)
        return;
    if (MesajSoru(QStringLiteral("Bu işlemi yapmadan önce diğer kullanıcıların bağlı olmadıklarından emin olun!..\r\n"
                                 "Aksi takdirde problemle karşılaşabilirsiniz.\r\nDevam etmek istiyor musunuz?"),
                  QStringLiteral("Soru"), 1) != IDYES)
        return;

    Log.clear();
    setEnabled(false);
    for (int i = 0; i < CheckListBox1->count(); ++i) {
        QListWidgetItem* oge = CheckListBox1->item(i);
        LabelDB->setText(oge->text());
        QCoreApplication::processEvents();
        if (oge->checkState() != Qt::Checked)
            continue;
        Log << oge->text();
        if (DosyaBakimi(oge->text()))
            oge->setCheckState(Qt::Unchecked);
    }
    LogKaydet();
    setEnabled(true);

    if (!Isaretliler().isEmpty()) {
        MesajBilgi(QStringLiteral("Dikkat : Bazı veritabanlarının bakımı tamamlanamadı.\r\n"
                                  "Lütfen yetkili satıcınızla irtibat kurunuz."));
        if (sahip_.OnLogAc)
            sahip_.OnLogAc(LogDosyasi);
    }
    MesajBilgi(QStringLiteral("Veritabanı bakımı işlemi tamamlandı.\r\n") +
               QStringLiteral("Bakım log dosyası \"%1\" olarak kaydedildi.").arg(LogDosyasi));
    accept();
}
