/*
 * Shows the set-aside readings kept by a TPtsKenar store in the temp folder and lets the operator
 * send them back to their lane or remove them. Yenile reads the store into FKayitlar and rebuilds
 * the grid, keeping the chosen records chosen by their Ad. The grid's selection drives
 * resimGoster, and the two action buttons work on secilenler() through a fresh store from depo().
 * Each action ends with Yenile. A folder watcher and a short single-shot timer also call Yenile
 * whenever the store's folder changes.
 */
#include "lanes/F_PtsKenardaU.h"

#include "data/Genel.h"

#include <QDir>
#include <QFileSystemWatcher>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSet>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Shown in the picture box at the start, and whenever exactly one record is chosen but no picture
// of it can be loaded.
const QString kResimYok = QStringLiteral("Resim yok");
// What the lanes write for a plate that was not read.
const QString kOkunamadi = QStringLiteral("OKUNAMADI");

}  // namespace

// Qt::Window makes this a top-level window even with a parent. WA_DeleteOnClose means the Kapat
// button's close() also destroys it.
TF_PtsKenardaF::TF_PtsKenardaF(const QString& TempKlasoru, QWidget* Ust) : QWidget(Ust, Qt::Window), FTemp(TempKlasoru) {
    setObjectName(QStringLiteral("F_PtsKenardaF"));
    setWindowTitle(QStringLiteral("Kenara Ayrılan Okumalar"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(900, 480);

    // The column order 0–3 here must match the setItem calls in Yenile.
    GridKenarda = new QTableWidget(0, 4, this);
    GridKenarda->setObjectName(QStringLiteral("GridKenarda"));
    GridKenarda->setHorizontalHeaderLabels(
        {QStringLiteral("Plaka"), QStringLiteral("Şerit"), QStringLiteral("Zaman"), QStringLiteral("Neden")});
    GridKenarda->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridKenarda->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Several rows may be chosen at once; YenidenIsleClick and KaldirClick act on all of them.
    GridKenarda->setSelectionMode(QAbstractItemView::ExtendedSelection);
    GridKenarda->verticalHeader()->hide();
    GridKenarda->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    GridKenarda->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    GridKenarda->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    GridKenarda->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    GridKenarda->setWordWrap(true);

    ImageKenarda = new QLabel(kResimYok, this);
    ImageKenarda->setObjectName(QStringLiteral("ImageKenarda"));
    ImageKenarda->setAlignment(Qt::AlignCenter);
    ImageKenarda->setFrameShape(QFrame::Box);
    ImageKenarda->setMinimumSize(280, 180);
    LabelSayi = new QLabel(this);
    LabelSayi->setObjectName(QStringLiteral("LabelSayi"));

    ButtonYenidenIsle = new QPushButton(QStringLiteral("Yeniden İşle"), this);
    ButtonYenidenIsle->setObjectName(QStringLiteral("ButtonYenidenIsle"));
    ButtonKaldir = new QPushButton(QStringLiteral("Kaldır"), this);
    ButtonKaldir->setObjectName(QStringLiteral("ButtonKaldir"));
    ButtonYenile = new QPushButton(QStringLiteral("Yenile"), this);
    ButtonYenile->setObjectName(QStringLiteral("ButtonYenile"));
    ButtonKapat = new QPushButton(QStringLiteral("Kapat"), this);
    ButtonKapat->setObjectName(QStringLiteral("ButtonKapat"));

    auto* sag = new QVBoxLayout;
    sag->addWidget(ImageKenarda, 1);
    sag->addWidget(ButtonYenidenIsle);
    sag->addWidget(ButtonKaldir);
    sag->addStretch();
    auto* ust = new QHBoxLayout;
    ust->addWidget(GridKenarda, 3);
    ust->addLayout(sag, 1);
    auto* alt = new QHBoxLayout;
    alt->addWidget(LabelSayi, 1);
    alt->addWidget(ButtonYenile);
    alt->addWidget(ButtonKapat);
    auto* ana = new QVBoxLayout(this);
    ana->addLayout(ust, 1);
    ana->addLayout(alt);

    // Yenile blocks the grid's signals while it rebuilds, so it calls resimGoster itself at the
    // end.
    connect(GridKenarda, &QTableWidget::itemSelectionChanged, this, [this] { resimGoster(); });
    connect(ButtonYenidenIsle, &QPushButton::clicked, this, [this] { YenidenIsleClick(); });
    connect(ButtonKaldir, &QPushButton::clicked, this, [this] { KaldirClick(); });
    connect(ButtonYenile, &QPushButton::clicked, this, [this] { Yenile(); });
    connect(ButtonKapat, &QPushButton::clicked, this, &QWidget::close);

    // The link and the window set readings aside while the list is open.
    FYenileTimer = new QTimer(this);
    // A burst of folder changes gives one Yenile. The handler below never restarts a running
    // timer, so the 200 ms count from the first change, not the last.
    FYenileTimer->setSingleShot(true);
    FYenileTimer->setInterval(200);
    connect(FYenileTimer, &QTimer::timeout, this, [this] { Yenile(); });
    // Without a folder name, or when the folder cannot be made, nothing is watched. The list then
    // changes only through the Yenile button or after an action.
    const QString klasor = TPtsKenar::KlasorAdi(FTemp);
    if (!klasor.isEmpty() && QDir().mkpath(klasor)) {
        FIzleyici = new QFileSystemWatcher({klasor}, this);
        connect(FIzleyici, &QFileSystemWatcher::directoryChanged, this, [this] {
            if (!FYenileTimer->isActive())
                FYenileTimer->start();
        });
    }
    // YenidenIsle and KameraSeridi are still unset here. The Yeniden İşle button stays hidden
    // until a later Yenile finds YenidenIsle set.
    Yenile();
}

TF_PtsKenardaF::~TF_PtsKenardaF() = default;

// A new store is made on each call with the current KameraSeridi, so a callback set after
// construction takes effect on the next call.
TPtsKenar TF_PtsKenardaF::depo() const {
    TPtsKenar d(FTemp);
    d.KameraSeridi = KameraSeridi;
    return d;
}

// 0 is the exit lane, and 1 and 2 are the two entry lanes. Any other number shows "?".
QString TF_PtsKenardaF::SeritMetni(int Serit) {
    switch (Serit) {
    case 0: return QStringLiteral("Çıkış");
    case 1: return QStringLiteral("Giriş 1");
    case 2: return QStringLiteral("Giriş 2");
    default: return QStringLiteral("?");
    }
}

void TF_PtsKenardaF::Yenile() {
    // The selection is remembered by record name, not row, because rows shift as records come and
    // go. If row 0 vanishes, a chosen record moves from row 3 to row 2 and stays chosen.
    QSet<QString> secili;
    for (const TPtsKenarKaydi& k : secilenler())
        secili.insert(k.Ad);
    FKayitlar = depo().Kayitlar();
    // While the grid is blocked, rebuilding and reselecting do not call resimGoster once per row.
    const QSignalBlocker sus(GridKenarda);
    GridKenarda->clearSelection();
    // setItem below replaces every cell of every row, so no item from the last reading of the
    // store is left.
    GridKenarda->setRowCount(int(FKayitlar.size()));
    for (int r = 0; r < FKayitlar.size(); ++r) {
        const TPtsKenarKaydi& k = FKayitlar[r];
        // A reading whose plate was not read says so.
        GridKenarda->setItem(r, 0, new QTableWidgetItem(k.Plaka.trimmed().isEmpty() ? kOkunamadi
                                                                                     : k.Plaka));
        GridKenarda->setItem(r, 1, new QTableWidgetItem(SeritMetni(k.Serit)));
        GridKenarda->setItem(r, 2, new QTableWidgetItem(k.Zaman.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"))));
        GridKenarda->setItem(r, 3, new QTableWidgetItem(k.Neden));
        if (secili.contains(k.Ad))
            GridKenarda->selectionModel()->select(GridKenarda->model()->index(r, 0),
                                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    LabelSayi->setText(QStringLiteral("Kenara ayrılan okuma: %1").arg(FKayitlar.size()));
    // The button shows only while a YenidenIsle callback is set.
    ButtonYenidenIsle->setVisible(bool(YenidenIsle));
    resimGoster();
}

// ClearAndSelect replaces any current selection with the whole row Satir. The grid is not blocked
// here, so resimGoster follows.
void TF_PtsKenardaF::Sec(int Satir) {
    GridKenarda->selectionModel()->select(GridKenarda->model()->index(Satir, 0),
                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Gives records in row order, whatever order the rows were clicked in. Rows outside FKayitlar are
// skipped.
QList<TPtsKenarKaydi> TF_PtsKenardaF::secilenler() const {
    QList<TPtsKenarKaydi> l;
    if (!GridKenarda)
        return l;
    QList<int> satirlar;
    for (const QModelIndex& i : GridKenarda->selectionModel()->selectedRows())
        satirlar << i.row();
    std::sort(satirlar.begin(), satirlar.end());
    for (int r : satirlar)
        if (r >= 0 && r < FKayitlar.size())
            l << FKayitlar[r];
    return l;
}

// Both buttons work only with a selection. A picture shows only for exactly one chosen record
// whose reading the store returns with a non-empty JPEG that decodes.
void TF_PtsKenardaF::resimGoster() {
    const QList<TPtsKenarKaydi> s = secilenler();
    ButtonKaldir->setEnabled(!s.isEmpty());
    ButtonYenidenIsle->setEnabled(!s.isEmpty());
    TClientPacket p;
    QPixmap resim;
    if (s.size() == 1 && depo().Okuma(s.front().Ad, p) && !p.Jpeg.isEmpty())
        resim.loadFromData(p.Jpeg, "JPG");
    if (resim.isNull()) {
        // (said of one chosen record only: with none chosen it would read
        // as if the records had no picture)
        ImageKenarda->setPixmap(QPixmap());
        // With several records chosen, the box stays blank rather than saying "no picture".
        ImageKenarda->setText(s.size() == 1 ? kResimYok : QString());
        return;
    }
    // The picture is scaled to the label's size at this moment.
    ImageKenarda->setPixmap(resim.scaled(ImageKenarda->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// A reading that cannot be read from the store is reported and stays in the list, and the loop
// goes on. The first refusal from the lane stops the loop, and every record after it stays.
void TF_PtsKenardaF::YenidenIsleClick() {
    const QList<TPtsKenarKaydi> s = secilenler();
    if (s.isEmpty() || !YenidenIsle)
        return;
    TPtsKenar d = depo();
    for (const TPtsKenarKaydi& k : s) {
        TClientPacket p;
        if (!d.Okuma(k.Ad, p)) {
            MesajGoster(k.Plaka + QStringLiteral(" : Okumanın kaydı okunamadı; yeniden işlenemez."), 1);
            continue;
        }
        if (!YenidenIsle(k, p))
            break;  // the lane cannot take readings now: the rest stay too
        // The reading goes on as a new one and keeps its picture.
        d.Sil(k.Ad, true);
    }
    Yenile();
}

void TF_PtsKenardaF::KaldirClick() {
    const QList<TPtsKenarKaydi> s = secilenler();
    if (s.isEmpty())
        return;
    const QString soru = s.size() == 1
                             ? s.front().Plaka + QStringLiteral(" plakalı okuma listeden kaldırılsın mı?")
                             : QStringLiteral("Seçili %1 okuma listeden kaldırılsın mı?").arg(s.size());
    // Any answer other than IDYES leaves the list unchanged.
    if (EvetHayirSor(soru) != IDYES)
        return;
    TPtsKenar d = depo();
    for (const TPtsKenarKaydi& k : s)
        d.Sil(k.Ad);
    Yenile();
}
