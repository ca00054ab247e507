// Plate recognition on the main window: the entry panel ("PTS GİRİŞ") with
// the pending entries and their confirmation, the exit panel ("PTS ÇIKIŞ")
// with the exit on screen and the queue of exits behind it, the set-up of
// the plate link, and the debug panel's test readings.
//
// Every reading and every action of the panels runs through the vehicle
// engine's one-at-a-time guard (TAracIslem::Sira): a reading that arrives
// while a box or dialog of another entry or exit is open waits until that
// one has returned, and no lock is held that a nested message could wait on.
#include "mainwindow/AnaFormU.h"
#include "loginrelay/GirisRelayU.h"
#include "mainwindow/AnaFormArayuzU.h"
#include "mainwindow/AnaFormHataU.h"

#include "data/D_GenelU.h"
#include "data/EssExceptionClassU.h"
#include "data/Genel.h"
#include "data/PlakaResimU.h"
#include "components/MvNotify.h"
#include "components/NotifyU.h"
#include "lanes/D_MetcomU.h"
#include "lanes/F_PtsKenardaU.h"
#include "lanes/PtsBaglantiU.h"
#include "vehicleflow/PtsIslemU.h"
#include "platform/sys/WholeFile.h"
#include "platform/db/DataSet.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/ini/IniFile.h"
#include "platform/sys/Clock.h"
#include "platform/text/FormatFloat.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SilentAbort.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QSysInfo>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <set>

namespace {

const QString kOkunamadiUyari = QStringLiteral("Plaka okunamadı.");
const QString kKayitYok = QStringLiteral("Bu aracın giriş kaydı bulunamadı.");
const QString kHesaplanamadi = QStringLiteral("Ücret hesaplanamadı: aracın tarifesi bulunamadı.");
const QString kIptalSoru = QStringLiteral("Bu işlemi iptal etmek istiyor musunuz ?");
const QString kYeniCikti = QStringLiteral("Bu araç az önce çıkış yaptı. Tekrarlanan okuma kenara ayrıldı.");
const QString kKayitTutuluyor =
    QStringLiteral("İşlem yapmaya çalıştığınız kayıt başka bir kullanıcı tarafından düzenlenmektedir");
const QString kCikistaBekliyor = QStringLiteral("Bu araç çıkışta bekliyor. Tekrarlanan okuma kenara ayrıldı.");
const QString kYeniAracGeldi =
    QStringLiteral("Çıkışta başka bir araç okundu; ekrandaki çıkış kenara ayrıldı.");
const QString kOkunamayanGiris = QStringLiteral("Plakası okunamayan giriş: ");
const QString kTekrarGirisOkumasi =
    QStringLiteral("Bu giriş okuması daha önce alındı. Tekrarlanan okuma kenara ayrıldı.");
const QString kTekrarCikisOkumasi =
    QStringLiteral("Bu çıkış okuması daha önce alındı. Tekrarlanan okuma kenara ayrıldı.");
const QString kCiftOkuma = QStringLiteral(
    "Aynı şeritte az önce plakası okunamayan bir araç okundu; aynı araç sayıldı. Tekrarlanan okuma kenara ayrıldı.");
// The exit on screen whose row another connection holds: it waits on
// screen for the row (a state beside TPtsCikisSonucu::Tur).
constexpr int kCikisTutuluyor = 100;
// How often the rows held are asked after.
constexpr int kTutulanDenemeMs = 1000;
// How often an exit that waits on screen is looked at again: its entry
// confirmed meanwhile, or its car let out elsewhere.
constexpr int kCikisDenetimMs = 2000;
// How long an exit let out at once stays on screen when no exit waits.
constexpr int kCikisGosterimMs = 3000;
// How soon the automatic confirmation looks again when a box, another
// entry or exit, or the operator's correction held the entry on screen.
constexpr int kOtomatikOnayTekrarMs = 250;
// How soon the pending list looks again whether the readings that came
// with the one that asked for it have all been carried out.
constexpr int kGirisListesiBeklemeMs = 20;

std::int64_t monotonMs() {
    static QElapsedTimer saat = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return saat.elapsed();
}

QString sonCikisResmi() { return TempDizini() + QStringLiteral("ptscikisson.jpg"); }

void resimGoster(QLabel* Etiket, const QByteArray& Jpeg) {
    QPixmap p;
    if (!Jpeg.isEmpty() && p.loadFromData(Jpeg, "JPG"))
        Etiket->setPixmap(p.scaled(Etiket->size().expandedTo(QSize(160, 120)), Qt::KeepAspectRatio,
                                   Qt::SmoothTransformation));
    else
        Etiket->clear();
}

// A list of the panels: six rows at least, measured with the header and
// rows as the style draws them on this screen; its columns share the
// panel's width, so no scroll bar takes a row's place.
class PtsListesi : public QTableWidget {
public:
    using QTableWidget::QTableWidget;
    QSize minimumSizeHint() const override {
        const int h = horizontalHeader()->sizeHint().height() + 6 * verticalHeader()->defaultSectionSize() +
                      2 * frameWidth();
        return {QTableWidget::minimumSizeHint().width(), h};
    }
    QSize sizeHint() const override { return QTableWidget::sizeHint().expandedTo(minimumSizeHint()); }
};

QTableWidget* liste(const QStringList& Basliklar, QWidget* Ust, const QString& Ad) {
    auto* t = new PtsListesi(0, Basliklar.size(), Ust);
    t->setObjectName(Ad);
    t->setHorizontalHeaderLabels(Basliklar);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->verticalHeader()->hide();
    t->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return t;
}

} // namespace

// The window's side of the plate workflow engine.
class TAnaFPtsArayuzu : public TPtsArayuzu {
public:
    explicit TAnaFPtsArayuzu(TAnaF& f) : f_(f) {}
    void PtsGirisListesiYenile() override { f_.ptsGirisListesiIste(); }
    void DolulukGuncelle() override { f_.DolulukGuncelle(); }
    bool Giris2BariyerVar() override {
        const bool kutu = f_.AyarSayi(QStringLiteral("PTSTIP")) == 1;
        return f_.AyarSayi(kutu ? QStringLiteral("PTSGIRISKAMERA2ID") : QStringLiteral("PTSGIRIS2BARIYERID")) > 0;
    }
    void PtsBildirimi(const QString& Metin) override { f_.PtsKenarBildir(Metin); }
    void PtsGirisKenaraAyrildi(double Kod, const QString& Plaka, const QString& Neden) override {
        f_.ptsGirisKenaraAyrildi(Kod, Plaka, Neden);
    }

private:
    TAnaF& f_;
};

// ---------------------------------------------------------------------------
// The panels

void TAnaF::PtsPanelleriniOlustur() {
    // Entry panel
    auto* g = new QGridLayout(PanGIRIS);
    g->setContentsMargins(4, 4, 4, 4);
    auto* baslik = new QLabel(QStringLiteral("PTS GİRİŞ"), PanGIRIS);
    baslik->setObjectName(QStringLiteral("LabelPtsGiris"));
    baslik->setAlignment(Qt::AlignCenter);
    QFont bf = baslik->font();
    bf.setBold(true);
    baslik->setFont(bf);
    ImagePtsGiris = new QLabel(PanGIRIS);
    ImagePtsGiris->setObjectName(QStringLiteral("ImagePtsGiris"));
    ImagePtsGiris->setMinimumSize(160, 90);
    ImagePtsGiris->setAlignment(Qt::AlignCenter);
    ImagePtsGiris->setFrameShape(QFrame::Box);
    EditPlakaPtsGiris = new QLineEdit(PanGIRIS);
    EditPlakaPtsGiris->setObjectName(QStringLiteral("EditPlakaPtsGiris"));
    EditPlakaPtsGiris->setMaxLength(PtsPlakaUzunlugu);
    EditPlakaPtsGiris->setEnabled(false);
    auto* onay = new QPushButton(QStringLiteral("Onayla (F5)"), PanGIRIS);
    onay->setObjectName(QStringLiteral("ButtonPtsGirisOnayla"));
    auto* duzenle = new QPushButton(QStringLiteral("Düzenle (F6)"), PanGIRIS);
    duzenle->setObjectName(QStringLiteral("ButtonPtsGirisDuzenle"));
    CheckBoxOtomatikOnay = new QCheckBox(QStringLiteral("Saniye İçinde Otomatik Onayla"), PanGIRIS);
    CheckBoxOtomatikOnay->setObjectName(QStringLiteral("CheckBoxOtomatikOnay"));
    EditOtomatikOnaySure = new QSpinBox(PanGIRIS);
    EditOtomatikOnaySure->setObjectName(QStringLiteral("EditOtomatikOnaySure"));
    EditOtomatikOnaySure->setRange(1, 3600);
    EditOtomatikOnaySure->setValue(5);
    GridPtsGiris = liste({QStringLiteral("Plaka"), QStringLiteral("Giriş Saati"), QStringLiteral("Abone"),
                          QStringLiteral("Açıklama")},
                         PanGIRIS, QStringLiteral("GridPtsGiris"));
    g->addWidget(baslik, 0, 0, 1, 2);
    g->addWidget(ImagePtsGiris, 1, 0, 1, 2);
    g->addWidget(EditPlakaPtsGiris, 2, 0, 1, 2);
    g->addWidget(onay, 3, 0);
    g->addWidget(duzenle, 3, 1);
    g->addWidget(EditOtomatikOnaySure, 4, 0);
    g->addWidget(CheckBoxOtomatikOnay, 4, 1);
    g->addWidget(GridPtsGiris, 5, 0, 1, 2);
    // The picture and the list share the panel's height; the list shows at
    // least six rows.
    g->setRowStretch(1, 1);
    g->setRowStretch(5, 1);
    PanGIRIS->hide();

    // Exit panel: the plate box the window already has goes into it.
    delete panCIKIS->layout();
    auto* c = new QGridLayout(panCIKIS);
    c->setContentsMargins(4, 4, 4, 4);
    auto* cbaslik = new QLabel(QStringLiteral("PTS ÇIKIŞ"), panCIKIS);
    cbaslik->setObjectName(QStringLiteral("LabelPtsCikis"));
    cbaslik->setAlignment(Qt::AlignCenter);
    cbaslik->setFont(bf);
    ImagePtsCikis = new QLabel(panCIKIS);
    ImagePtsCikis->setObjectName(QStringLiteral("ImagePtsCikis"));
    ImagePtsCikis->setMinimumSize(160, 90);
    ImagePtsCikis->setAlignment(Qt::AlignCenter);
    ImagePtsCikis->setFrameShape(QFrame::Box);
    EditPlakaPtsCikis->setMaxLength(PtsPlakaUzunlugu);
    EditPlakaPtsCikis->setEnabled(false);
    LabelPtsUyari = new QLabel(panCIKIS);
    LabelPtsUyari->setObjectName(QStringLiteral("LabelPtsUyari"));
    LabelPtsUyari->setWordWrap(true);
    PanelPtsBilgi = new QWidget(panCIKIS);
    PanelPtsBilgi->setObjectName(QStringLiteral("PanelPtsBilgi"));
    auto* bilgi = new QHBoxLayout(PanelPtsBilgi);
    bilgi->setContentsMargins(0, 0, 0, 0);
    LabelPtsAbone = new QLabel(PanelPtsBilgi);
    LabelPtsAbone->setObjectName(QStringLiteral("LabelPtsAbone"));
    LabelPtsSure = new QLabel(PanelPtsBilgi);
    LabelPtsSure->setObjectName(QStringLiteral("LabelPtsSure"));
    LabelPtsUcret = new QLabel(PanelPtsBilgi);
    LabelPtsUcret->setObjectName(QStringLiteral("LabelPtsUcret"));
    bilgi->addWidget(LabelPtsAbone);
    bilgi->addWidget(LabelPtsSure);
    bilgi->addWidget(LabelPtsUcret);
    PanelPtsBilgi->hide();
    PanelPtsCikisIslem = new QWidget(panCIKIS);
    PanelPtsCikisIslem->setObjectName(QStringLiteral("PanelPtsCikisIslem"));
    auto* islem = new QHBoxLayout(PanelPtsCikisIslem);
    islem->setContentsMargins(0, 0, 0, 0);
    ButtonPtsDirektCikis = new QPushButton(QStringLiteral("Direkt Çıkış (F8)"), PanelPtsCikisIslem);
    ButtonPtsDirektCikis->setObjectName(QStringLiteral("ButtonPtsDirektCikis"));
    ButtonPtsCikisYap = new QPushButton(QStringLiteral("Normal Çıkış (F9)"), PanelPtsCikisIslem);
    ButtonPtsCikisYap->setObjectName(QStringLiteral("ButtonPtsCikisYap"));
    islem->addWidget(ButtonPtsDirektCikis);
    islem->addWidget(ButtonPtsCikisYap);
    PanelPtsCikisIslem->hide();
    PanelPtsUcretAl = new QWidget(panCIKIS);
    PanelPtsUcretAl->setObjectName(QStringLiteral("PanelPtsUcretAl"));
    auto* ucretAl = new QHBoxLayout(PanelPtsUcretAl);
    ucretAl->setContentsMargins(0, 0, 0, 0);
    auto* ucretAlDugme = new QPushButton(QStringLiteral("Ücret Al"), PanelPtsUcretAl);
    ucretAlDugme->setObjectName(QStringLiteral("ButtonPtsUcretAl"));
    auto* iptal = new QPushButton(QStringLiteral("İptal Et"), PanelPtsUcretAl);
    iptal->setObjectName(QStringLiteral("Button5"));
    ucretAl->addWidget(ucretAlDugme);
    ucretAl->addWidget(iptal);
    PanelPtsUcretAl->hide();
    GridPtsCikis = liste({QStringLiteral("Plaka"), QStringLiteral("Zaman")}, panCIKIS, QStringLiteral("GridPtsCikis"));
    auto* bekleyen = new QLabel(QStringLiteral("Çıkışta bekleyenler"), panCIKIS);
    // The readings set aside are a click away from both panels: a button
    // beside the exit panel's title (no taller than the title) and the
    // panels' context menu.
    auto* kenardaDugme = new QToolButton(panCIKIS);
    kenardaDugme->setObjectName(QStringLiteral("ButtonPtsKenarda"));
    kenardaDugme->setText(QStringLiteral("Kenara Ayrılanlar"));
    kenardaDugme->setAutoRaise(true);
    kenardaDugme->setMaximumHeight(cbaslik->sizeHint().height());
    ButtonPtsKenarda = kenardaDugme;
    auto* kenarda = new QAction(QStringLiteral("Kenara Ayrılan Okumalar"), this);
    kenarda->setObjectName(QStringLiteral("PtsKenardakiler"));
    connect(kenarda, &QAction::triggered, this, [this] { ui::runGuarded([this] { PtsKenardakileriAc(); }); });
    connect(kenardaDugme, &QToolButton::clicked, kenarda, &QAction::trigger);
    for (QWidget* panel : {static_cast<QWidget*>(PanGIRIS), static_cast<QWidget*>(panCIKIS)}) {
        panel->addAction(kenarda);
        panel->setContextMenuPolicy(Qt::ActionsContextMenu);
    }
    auto* cbaslikSatiri = new QHBoxLayout;
    cbaslikSatiri->setContentsMargins(0, 0, 0, 0);
    cbaslikSatiri->addWidget(cbaslik, 1);
    cbaslikSatiri->addWidget(ButtonPtsKenarda);
    c->addLayout(cbaslikSatiri, 0, 0);
    c->addWidget(ImagePtsCikis, 1, 0);
    c->addWidget(EditPlakaPtsCikis, 2, 0);
    c->addWidget(LabelPtsUyari, 3, 0);
    c->addWidget(PanelPtsBilgi, 4, 0);
    c->addWidget(PanelPtsCikisIslem, 5, 0);
    c->addWidget(PanelPtsUcretAl, 6, 0);
    c->addWidget(bekleyen, 7, 0);
    c->addWidget(GridPtsCikis, 8, 0);
    c->setRowStretch(1, 1);
    c->setRowStretch(8, 1);

    // Timers
    TimerOtomatikGiris = new QTimer(this);
    TimerOtomatikGiris->setObjectName(QStringLiteral("TimerOtomatikGiris"));
    // The confirmation delay is what the entry waits, not 5 % more: a
    // coarse timer fires up to 50 ms after a one-second delay (250 ms after
    // five), and the car at the barrier waits that on top of its own work.
    TimerOtomatikGiris->setTimerType(Qt::PreciseTimer);
    TimerOtomatikGiris->setInterval(5000);
    TimerOtomatikGiris->setSingleShot(true);
    connect(TimerOtomatikGiris, &QTimer::timeout, this, [this] {
        ptsOtomatikCalistir([this] {
            // The tick belongs to the entry on screen: when the list moved on
            // to one read later, that one waits for its own delay.
            ptsGirisListesiTazele();
            if (FPtsGirisKodu > 0 &&
                ptsGirisOkunmaZamani(FPtsGirisKodu) + EditOtomatikOnaySure->value() * 1000 > monotonMs()) {
                ptsOtomatikGirisPlanla(false);
                return;
            }
            TimerOtomatikGirisTimer();
        });
    });
    ptsGirisListesiTimer_ = new QTimer(this);
    ptsGirisListesiTimer_->setSingleShot(true);
    ptsGirisListesiTimer_->setInterval(0);
    connect(ptsGirisListesiTimer_, &QTimer::timeout, this, [this] {
        // Readings that came together reopen the list once, after the last
        // of them (the link carries out one a round of the event loop).
        if (PtsBaglanti && PtsBaglanti->PaketTamponu().Count() > 0) {
            ptsGirisListesiTimer_->start(kGirisListesiBeklemeMs);
            return;
        }
        ptsGirisListesiTimer_->setInterval(0);
        ptsOtomatikCalistir([this] { ptsGirisListesiTazele(); });
    });
    ptsCikisDenetimi_ = new QTimer(this);
    ptsCikisDenetimi_->setObjectName(QStringLiteral("TimerPtsCikisDenetimi"));
    ptsCikisDenetimi_->setInterval(kCikisDenetimMs);
    connect(ptsCikisDenetimi_, &QTimer::timeout, this, [this] { ui::runGuarded([this] { ptsCikisDenetle(); }); });
    ptsTutulanTimer_ = new QTimer(this);
    ptsTutulanTimer_->setObjectName(QStringLiteral("TimerPtsTutulan"));
    ptsTutulanTimer_->setInterval(kTutulanDenemeMs);
    connect(ptsTutulanTimer_, &QTimer::timeout, this, [this] { ui::runGuarded([this] { PtsTutulanlariDene(); }); });
    CikisTemizleTimer = new QTimer(this);
    CikisTemizleTimer->setObjectName(QStringLiteral("CikisTemizleTimer"));
    CikisTemizleTimer->setInterval(kCikisGosterimMs);
    connect(CikisTemizleTimer, &QTimer::timeout, this, [this] { ui::runGuarded([this] { CikisTemizleTimerTimer(); }); });
    TimerPtsResimTemizle = new QTimer(this);
    TimerPtsResimTemizle->setObjectName(QStringLiteral("TimerPtsResimTemizle"));
    TimerPtsResimTemizle->setInterval(60 * 60 * 1000);
    connect(TimerPtsResimTemizle, &QTimer::timeout, this, [this] {
        TPtsIslem::EskiResimleriSil(TempDizini(), AyarSayi(QStringLiteral("PTSRESIMSAKLAMAGUN"), 7),
                                    sys::Clock::currentDateTime());
    });

    // Actions
    auto eylem = [this](const char* ad, const QString& baslik, QKeySequence tus, std::function<void()> isleyici) {
        auto* a = new QAction(baslik, this);
        a->setObjectName(QString::fromLatin1(ad));
        a->setShortcut(tus);
        a->setShortcutContext(Qt::WindowShortcut);
        connect(a, &QAction::triggered, this, [is = std::move(isleyici)] { ui::runGuarded(is); });
        addAction(a);
        return a;
    };
    // F4 and F7 focus the entry or exit plate box.
    auto odak = [](QWidget* panel, QLineEdit* kutu) {
        return [panel, kutu] {
            if (!panel->isHidden() && kutu->isEnabled()) {
                kutu->setFocus();
                kutu->selectAll();
            }
        };
    };
    PtsKontrol = eylem("PtsKontrol", QStringLiteral("PTS Kontrol (F3)"), QKeySequence(Qt::Key_F3),
                       [this] { PtsKontrolExecute(); });
    PtsKontrol->setVisible(false);
    eylem("PtsGirisFocus", QString(), QKeySequence(Qt::Key_F4), odak(PanGIRIS, EditPlakaPtsGiris));
    PtsGirisOnayla = eylem("PtsGirisOnayla", QStringLiteral("Onayla (F5)"), QKeySequence(Qt::Key_F5),
                           [this] { PtsGirisOnaylaExecute(); });
    eylem("PtsGirisDuzenle", QStringLiteral("Düzenle (F6)"), QKeySequence(Qt::Key_F6),
          [this] { PtsGirisDuzenleExecute(); });
    eylem("PtsCikisFocus", QString(), QKeySequence(Qt::Key_F7), odak(panCIKIS, EditPlakaPtsCikis));
    PtsDirektCikis = eylem("PtsDirektCikis", QStringLiteral("Direkt Çıkış (F8)"), QKeySequence(Qt::Key_F8),
                           [this] { PtsDirektCikisExecute(); });
    PtsCikisYap = eylem("PtsCikisYap", QStringLiteral("Normal Çıkış (F8)"), QKeySequence(Qt::Key_F9),
                        [this] { PtsCikisYapExecute(); });

    connect(onay, &QPushButton::clicked, PtsGirisOnayla, &QAction::trigger);
    connect(duzenle, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { PtsGirisDuzenleExecute(); }); });
    connect(ButtonPtsDirektCikis, &QAbstractButton::clicked, PtsDirektCikis, &QAction::trigger);
    connect(ButtonPtsCikisYap, &QAbstractButton::clicked, PtsCikisYap, &QAction::trigger);
    connect(ucretAlDugme, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { ButtonPtsUcretAlClick(); }); });
    connect(iptal, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { Button5Click(); }); });
    connect(CheckBoxOtomatikOnay, &QCheckBox::toggled, this, [this] { PtsOtomatikGirisTimerAyar(); });
    connect(EditOtomatikOnaySure, &QSpinBox::valueChanged, this, [this] { PtsOtomatikGirisTimerAyar(); });
    // Typing in a plate box turns it red: the operator is correcting it.
    connect(EditPlakaPtsGiris, &QLineEdit::textEdited, this, [this] { ptsGirisRenkleri(true); });
    connect(EditPlakaPtsGiris, &QLineEdit::returnPressed, this,
            [this] { ui::runGuarded([this] { EditPlakaPtsGirisKeyPress(); }); });
    connect(EditPlakaPtsCikis, &QLineEdit::textEdited, this, [this] {
        EditPlakaPtsCikis->setStyleSheet(QStringLiteral("QLineEdit { background: red; color: white; }"));
    });
    connect(EditPlakaPtsCikis, &QLineEdit::returnPressed, this,
            [this] { ui::runGuarded([this] { EditPlakaPtsCikisKeyPress(); }); });

    // The debug panel's test readings.
    auto* debug = qobject_cast<QBoxLayout*>(DebugPanel->layout());
    if (!debug)
        debug = new QHBoxLayout(DebugPanel);
    auto dugme = [this, debug](const QString& baslik, const char* ad, std::function<void()> is) {
        auto* b = new QPushButton(baslik, DebugPanel);
        b->setObjectName(QString::fromLatin1(ad));
        connect(b, &QPushButton::clicked, this, [is = std::move(is)] { ui::runGuarded(is); });
        debug->addWidget(b);
    };
    auto plakaSor = [this](bool giris) {
        bool ok = false;
        const QString p = QInputDialog::getText(this, QStringLiteral("Plaka"), QStringLiteral("Plaka"),
                                                QLineEdit::Normal, QStringLiteral("06 ANK 07"), &ok);
        if (ok)
            PtsTestOkumasi(giris, p);
    };
    dugme(QStringLiteral("Gir"), "ButtonPtsTestGir", [plakaSor] { plakaSor(true); });
    dugme(QStringLiteral("Çık"), "ButtonPtsTestCik", [plakaSor] { plakaSor(false); });
    auto kamera = [this](const char* giris, const char* cikis) {
        FsAyar.WriteValue(QStringLiteral("PTSGIRISKAMERAID"), QString::fromLatin1(giris));
        FsAyar.WriteValue(QStringLiteral("PTSCIKISKAMERAID"), QString::fromLatin1(cikis));
        FsAyar.SaveValues();
    };
    dugme(QStringLiteral("Kamera Girişe"), "ButtonKameraGirise", [kamera] { kamera("2", "1"); });
    dugme(QStringLiteral("Kamera Çıkışa"), "ButtonKameraCikisa", [kamera] { kamera("1", "2"); });

    ptsArayuzu_ = std::make_unique<TAnaFPtsArayuzu>(*this);
    PtsIslem = std::make_unique<TPtsIslem>(*AracIslem, *aracArayuzu_, *ptsArayuzu_, FsAyar, AboneBilgi);
    PtsTutulmaEnCokMs = std::int64_t(PtsTutulmaEnCokSaniye) * 1000;

    // The pending list's after-open rule drives the entry panel.
    if (D_Genel) {
        TPtsGirisPaneli& p = D_Genel->PtsGirisPaneli;
        p.Kodu = [this] { return FPtsGirisKodu; };
        p.KoduYaz = [this](int k) { FPtsGirisKodu = k; };
        p.EditEtkin = [this](bool etkin) {
            if (etkin) {
                EditPlakaPtsGiris->setEnabled(true);
                return;
            }
            EditPlakaPtsGiris->clear();
            EditPlakaPtsGiris->setEnabled(false);
            ImagePtsGiris->clear();
            ptsGirisRenkleri(false);
        };
        p.Goster = [this] { PtsGirisGoster(); };
        p.OtomatikGirisTimerAyar = [this] { PtsOtomatikGirisTimerAyar(); };
        p.Kenarda = [this](int k) { return ptsGirisKenarda_.count(k) > 0 || ptsGirisTutulan_.count(k) > 0; };
    }
}

void TAnaF::ptsKapat() {
    if (D_Genel)
        D_Genel->PtsGirisPaneli = TPtsGirisPaneli{};
    delete PtsBaglanti;
    PtsBaglanti = nullptr;
}

void TAnaF::ptsGirisRenkleri(bool Duzeltiliyor) {
    ptsGirisDuzeltiliyor_ = Duzeltiliyor;
    EditPlakaPtsGiris->setStyleSheet(Duzeltiliyor ? QStringLiteral("QLineEdit { background: red; color: white; }")
                                                  : QString());
}

void TAnaF::ptsGirisListesiDoldur() {
    db::DataSet& q = D_Genel->PtsGiris_Q;
    GridPtsGiris->setRowCount(0);
    if (!q.active())
        return;
    q.fetchAll();
    const int alanPlaka = q.fieldByName(QStringLiteral("PLAKA")).index();
    const int alanSaat = q.fieldByName(QStringLiteral("GIRISSAATI")).index();
    const int alanAbone = q.fieldByName(QStringLiteral("ABONE")).index();
    const int alanDurum = q.fieldByName(QStringLiteral("PTS_DURUM")).index();
    const int alanAcikla = q.fieldByName(QStringLiteral("ACIKLA")).index();
    GridPtsGiris->setRowCount(q.recordCount());
    for (int r = 0; r < q.recordCount(); ++r) {
        GridPtsGiris->setItem(r, 0, new QTableWidgetItem(q.fieldValue(r, alanPlaka).toString()));
        GridPtsGiris->setItem(r, 1, new QTableWidgetItem(q.fieldValue(r, alanSaat).toTime().toString("hh:mm:ss")));
        GridPtsGiris->setItem(r, 2, new QTableWidgetItem(q.fieldValue(r, alanAbone).toString() == QLatin1String("1")
                                                             ? QStringLiteral("Evet")
                                                             : QStringLiteral("Hayır")));
        // A pending entry set aside says why.
        GridPtsGiris->setItem(r, 3, new QTableWidgetItem(q.fieldValue(r, alanDurum).toInt() == TD_Genel::PtsKenarda
                                                             ? q.fieldValue(r, alanAcikla).toString()
                                                             : QString()));
    }
}

void TAnaF::ptsKuyrukListesiDoldur() {
    db::MemTable& q = D_Genel->GPtsCikis_Ds;
    GridPtsCikis->setRowCount(0);
    if (!q.active())
        return;
    const int alanPlaka = q.fieldByName(QStringLiteral("PLAKA")).index();
    const int alanZaman = q.fieldByName(QStringLiteral("ZAMAN")).index();
    GridPtsCikis->setRowCount(q.recordCount());
    for (int r = 0; r < q.recordCount(); ++r) {
        GridPtsCikis->setItem(r, 0, new QTableWidgetItem(q.fieldValue(r, alanPlaka).toString()));
        GridPtsCikis->setItem(
            r, 1, new QTableWidgetItem(q.fieldValue(r, alanZaman).toDateTime().toString("dd.MM.yyyy hh:mm:ss")));
    }
}

// ---------------------------------------------------------------------------
// Set-up

void TAnaF::PtsAyarla() {
    TPtsAyarlari a = TPtsAyarlari::Oku(FsAyar);
    PtsKontrol->setVisible(a.PTSKULLAN);
    PtsKontrol->setEnabled(a.PTSKULLAN);
    if (!PtsBaglanti) {
        PtsBaglanti = new TPtsBaglanti(this);
        PtsBaglanti->setObjectName(QStringLiteral("PtsBaglanti"));
        // The link takes each message's own reading off its buffer and
        // hands it over with the signal.
        connect(PtsBaglanti, &TPtsBaglanti::PtsGiris, this,
                [this](int Serit, const TClientPacket& p) { ui::runGuarded([&] { WMPtsGiris(Serit, p); }); });
        connect(PtsBaglanti, &TPtsBaglanti::PtsCikis, this,
                [this](const TClientPacket& p) { ui::runGuarded([&] { WMPtsCikis(0, p); }); });
        // The link's state ("Pts Hazır", "Pts Bağlandı", "Pts Bağlı Değil")
        // stands in the last status-bar panel.
        connect(PtsBaglanti, &TPtsBaglanti::DurumMetni, this,
                [this](const QString& Metin) { StatusBar1Paneller[7]->setText(Metin); });
        // A reading waits in the link's bounded queue (and its journal)
        // while another entry or exit is in progress, instead of piling up
        // behind it; a full queue is answered "not now".
        PtsBaglanti->Mesgul = [this] { return AracIslemiSuruyor(); };
    }
    PtsBaglanti->VeritabaniBagli(D_Genel && D_Genel->Vandrel_DB.connected() && !vtKoptu_);
    // How long a car waits at its barrier for a row another connection
    // holds before its reading is left to the operator (seconds; a site may
    // set it, never under the database's own wait for a row).
    PtsTutulmaEnCokMs =
        std::int64_t(std::clamp(AyarSayi(QStringLiteral("PTSTUTULMASANIYE"), PtsTutulmaEnCokSaniye),
                                TD_Genel::KilitBeklemeSaniye + 2, 24 * 3600)) *
        1000;
    // A port outside 1-65535 is never cut down to another one: the link
    // stays off.
    const int port = AyarSayi(QStringLiteral("PTSPORT"), -1);
    const bool portGecerli = port >= 1 && port <= 65535;
    TPtsAyarlari baglanti = a;
    if (!portGecerli)
        baglanti.PTSKULLAN = false;
    if (!PtsBaglanti->PtsAyarla(baglanti) || (a.PTSKULLAN && !portGecerli))
        BilgiMesaji(QStringLiteral("Plaka tanıma için gerekli port açılamadı."));
    // This workstation's readings are known by the computer and the port
    // its plate box talks to: every workstation of the car park lists and
    // confirms its own pending entries only.
    if (D_Genel)
        D_Genel->PtsIstasyonu =
            (QSysInfo::machineHostName() + QLatin1Char(':') +
             QString::number(a.PTSPORT > 0 ? a.PTSPORT : PtsBaglanti->Port()))
                .left(60);

    // The box takes the window's barrier and display commands and the
    // camera triggers (by the camera numbers, see PtsComAc).
    PtsCihazlariniBagla(*PtsBaglanti);
    // The box's display shows its idle lines once the link is there.
    if (a.PTSKULLAN && a.PTSTIP == 1 && a.PTSCIKISKAMERAID > 0)
        MusteriLedVarsayilan();

    EditPlakaPtsGiris->clear();
    // The entry shown is shown again when the list opens: a key kept with
    // an emptied plate box would hold the automatic confirmation for good.
    FPtsGirisKodu = 0;
    ptsGirisRenkleri(false);
    // The exit side starts empty, panels and all (never a panel without its
    // plate); the exit that was on screen is brought back whole below.
    EditPlakaPtsCikis->clear();
    EditPlakaPtsCikis->setStyleSheet(QString());
    EditPlakaPtsCikis->setEnabled(false);
    LabelPtsUyari->clear();
    LabelPtsUcret->clear();
    LabelPtsAbone->clear();
    LabelPtsSure->clear();
    ImagePtsCikis->clear();
    PanelPtsCikisIslem->hide();
    PanelPtsUcretAl->hide();
    PanelPtsBilgi->hide();
    CikisTemizleTimer->stop();
    if (ptsCikisDenetimi_)
        ptsCikisDenetimi_->stop();
    PtsCikisResmi.clear();
    PtsCikisZamani = QDateTime();
    ptsCikisDurumu_ = -1;
    ptsCikisKodu_ = 0;
    PanGIRIS->setVisible(a.PTSKULLAN && (a.PTSGIRISKAMERAID > 0 || a.PTSGIRISKAMERA2ID > 0));
    panCIKIS->setVisible(a.PTSKULLAN && a.PTSCIKISKAMERAID > 0);

    // The readings handed in lately, as they were before a restart: a copy
    // the box sends after it is still told.
    PtsIslem->IzDosyasiKur(TempDizini().isEmpty() ? QString() : TempDizini() + QStringLiteral("ptsokumaizleri.dat"));
    if (a.PTSKULLAN && D_Genel && D_Genel->Vandrel_DB.connected()) {
        // The picture databases live beside the main database, reached as
        // the login reached it.
        if (!PlakaResim) {
            PlakaResim = std::make_unique<TPlakaResim>(*D_Genel);
            // A picture that waits for its month's file is told once.
            PlakaResim->Bildir = [this](const QString& Metin) {
                if (MvNotify1)
                    MvNotify1->Notify(QStringLiteral("Resim Veritabanı"), Metin, QString(), -1);
            };
        }
        const db::ConnectParams& vt = D_Genel->Vandrel_DB.params();
        TPlakaDosyaAyari& r = PlakaResim->Ayar;
        r.Sunucu = MvKPassword1.ServerCalisiyor;
        r.Gomulu = !vt.database.contains(QLatin1Char(':')) || vt.database.indexOf(QLatin1Char(':')) == 1;
        if (!r.Gomulu)
            r.YerelSunucu = vt.database.left(vt.database.indexOf(QLatin1Char(':')));
        if (!MvKPassword1.ServerAdresi.isEmpty())
            r.SunucuAdresi = MvKPassword1.ServerAdresi;
        r.Klasor = r.Sunucu ? QString() : QFileInfo(MvKPassword1.VeritabaniYolu).path();
        r.Kullanici = vt.user.isEmpty() ? QStringLiteral("SYSDBA") : vt.user;
        r.Sifre = vt.password;
        r.IstemciKullanicisi = r.Sunucu && GirisRelay ? GirisRelay->IstemciVtKullanicisi() : QString();
        PtsIslem->PlakaResim = PlakaResim.get();
        try {
            PlakaResim->PlakaDosyaBaglan(ProgramTarihi);
        } catch (const std::exception& e) {
            qWarning().noquote() << "Picture database not connected:" << e.what();
        }
        ptsArayuzu_->PtsGirisListesiYenile();
        ptsGirisListesiTazele();
    }

    CheckBoxOtomatikOnay->setChecked(AyarAcik(QStringLiteral("PTSGIRISOTOMATIKONAY")));
    EditOtomatikOnaySure->setValue(std::max(1, AyarSayi(QStringLiteral("PTSGIRISOTOMATIKONAYSURE"), 5)));
    CheckBoxOtomatikOnay->setVisible(!PesinCalisma);
    EditOtomatikOnaySure->setVisible(!PesinCalisma);
    PtsOtomatikGirisTimerAyar();

    TPtsIslem::EskiResimleriSil(TempDizini(), AyarSayi(QStringLiteral("PTSRESIMSAKLAMAGUN"), 7),
                                sys::Clock::currentDateTime());
    TimerPtsResimTemizle->start();

    if (!a.PTSKULLAN || !D_Genel || !D_Genel->Vandrel_DB.connected())
        return;
    ptsKuyrukListesiDoldur();
    // The exit that was on screen when the program ended (or the operator
    // logged out) comes back with its picture and the moment it was read;
    // else the queue goes on. Only an exit whose car really went out
    // meanwhile is not brought back; one without an entry record is.
    QString son = FsAyar.ReadValue(QStringLiteral("PTSCIKISSONPLAKA"));
    const QDateTime sonZaman =
        QDateTime::fromString(FsAyar.ReadValue(QStringLiteral("PTSCIKISSONZAMAN")), Qt::ISODateWithMs);
    if (!son.isEmpty() && son != QLatin1String(PtsOkunamadi) && TPtsIslem::YeniCikti(son, sonZaman)) {
        qWarning().noquote() << "The exit of" << son << "on screen at the last close was completed; not shown again";
        ptsSonPlakaKaydet(QString(), true);
        son.clear();
    }
    if (son.isEmpty()) {
        if (!PtsIslem->KuyrukBos())
            QTimer::singleShot(0, this, [this] { ui::runGuarded([this] { WMPtsCikis(1, TClientPacket{}); }); });
        return;
    }
    QByteArray jpeg;
    QFile f(sonCikisResmi());
    if (f.open(QIODevice::ReadOnly))
        jpeg = f.readAll();
    AracIslemi([this, son, jpeg, sonZaman] {
        PtsCikisResmi = jpeg;
        PtsCikisZamani = sonZaman;
        resimGoster(ImagePtsCikis, jpeg);
        EditPlakaPtsCikis->setText(son);
        EditPlakaPtsCikis->setEnabled(true);
        try {
            PtsCikisIslem(son);
        } catch (const std::exception& e) {
            // Its row still held: it waits on screen for the row.
            if (!TPtsIslem::KilitHatasi(e) || ptsVeritabaniKaybi(e))
                throw;
            ptsCikisTutuldu(son);
        }
    });
}

// ---------------------------------------------------------------------------
// Entry

bool TAnaF::ptsVeritabaniKaybi(const std::exception& E) const {
    return BaglantiKoptuHatasi(E) || vtKoptu_ || !D_Genel || !D_Genel->Vandrel_DB.connected();
}

QString TAnaF::ptsHataMetni(const std::exception& E) {
    // A row held past the wait is told in the program's own words.
    return TPtsIslem::KilitHatasi(E) ? kKayitTutuluyor : OkumaHatasiBul(E).Neden;
}

void TAnaF::ptsOkumaKenaraAyir(const QString& Plaka, const std::exception& E, bool Bagli, const TClientPacket& Okuma,
                               int Serit) {
    // The operator reads why in Turkish; the error's own text goes to the log.
    const TOkumaHatasi h = OkumaHatasiBul(E);
    const QString neden = ptsHataMetni(E);
    const QString plaka = Plaka.trimmed().isEmpty() ? QString::fromLatin1(PtsOkunamadi) : Plaka.trimmed();
    qWarning().noquote() << "Plate reading" << plaka << "could not be carried out and was set aside:" << h.Ayrinti;
    if (EssException)
        EssException->HataYaz(std::runtime_error((QStringLiteral("Plaka okuması işlenemedi, kenara ayrıldı: ") + plaka +
                                                  QStringLiteral(" : ") + neden + QStringLiteral(" : ") + h.Ayrinti)
                                                     .toStdString()));
    ptsOkumaKenaraAyir(Plaka, QStringLiteral("Okuma işlenemedi, kenara ayrıldı. ") + neden, h.Kod, h.Ayrinti, Bagli,
                       Okuma, Serit, neden);
}

void TAnaF::ptsOkumaKenaraAyir(const QString& Plaka, const QString& Bildirim, int Kod, const QString& Ayrinti,
                               bool Bagli, const TClientPacket& Okuma, int Serit, const QString& Neden) {
    const QString plaka = Plaka.trimmed().isEmpty() ? QString::fromLatin1(PtsOkunamadi) : Plaka.trimmed();
    const QString neden = Neden.isEmpty() ? Bildirim : Neden;
    const QString bildirim = plaka + QStringLiteral(" : ") + Bildirim;
    const TOkumaHatasi h{Kod, neden, Ayrinti};
    // The link moves the journal file of the reading it is handing over.
    if (Bagli && PtsBaglanti && PtsBaglanti->KenaraAyir(neden, h.Kod, h.Ayrinti)) {
        PtsKenarBildir(bildirim);
        return;
    }
    // No journal file holds it (taken from the exit queue, or no reading is
    // being handed over now): it is written into the store.
    TPtsKenarKaydi k;
    k.Plaka = plaka;
    k.Serit = Serit;
    k.Zaman = Okuma.Zaman;
    k.Kod = h.Kod;
    k.Neden = neden;
    k.Ayrinti = h.Ayrinti;
    TClientPacket p = Okuma;
    if (p.Plate.isEmpty() && plaka != QLatin1String(PtsOkunamadi))
        p.Plate = plaka;
    if (PtsKenarDeposu().Ekle(p, k).isEmpty())
        qWarning().noquote() << "The set-aside reading of" << plaka << "could not be kept";
    PtsKenarBildir(bildirim);
}

void TAnaF::ptsGirisKenaraAyrildi(double Kod, const QString& Plaka, const QString& Neden, int NedenKodu) {
    // The pending row says why it waits; the list of readings set aside
    // shows it too, with its lane and time.
    TPtsKenarKaydi k;
    k.Plaka = Plaka;
    k.Serit = 1;
    k.Zaman = ProgramSimdi();
    TClientPacket p;
    // The movement's lane and reading time; when it cannot be read now (the
    // fault that set it aside may be the database's), it is kept with this
    // lane and the time now rather than not at all.
    try {
        if (TAracIslem::HareketAlani(Kod, QStringLiteral("BARIYERNO")).toInt() == 2)
            k.Serit = 2;
        const QDate tarih = TAracIslem::HareketAlani(Kod, QStringLiteral("GIRISTARIHI")).toDate();
        const QTime saat = TAracIslem::HareketAlani(Kod, QStringLiteral("GIRISSAATI")).toTime();
        if (tarih.isValid())
            k.Zaman = QDateTime(tarih, saat);
        // Its picture as it was read, so that the list shows the car.
        if (PlakaResim)
            p.Jpeg = PlakaResim->HareketResmi(Kod, tarih, QStringLiteral("G"));
    } catch (const std::exception& e) {
        qWarning().noquote() << "Pending entry" << Kod << "set aside without its lane and time:" << HataMesaji(e);
    }
    k.Kod = NedenKodu;
    k.Neden = Neden;
    k.Hareket = Kod;
    p.Kind = 1;
    p.Plate = Plaka;
    p.Zaman = k.Zaman;
    PtsKenaraKaydet(k, p);
}

void TAnaF::WMPtsGiris(int Serit, const TClientPacket& Paket) {
    AracIslemi([this, Serit, Paket] {
        try {
            const double kod = PtsIslem->GirisOkumasi(Serit, Paket, SeciliUcretKodu(), Paket.Elden);
            if (kod > 0) {
                const std::int64_t geldi = ptsGeldigiAn(Paket);
                ptsGirisOkunma_.emplace(int(kod), geldi);
                ptsOtomatikGirisOneAl(geldi);
            }
            else if (kod == TPtsIslem::GirisKopyasi)
                // The box sent a reading again that was already handed in:
                // kept with the readings set aside, nothing written.
                ptsOkumaKenaraAyir(Paket.Plate, kTekrarGirisOkumasi, PtsKenarTekrarGiris, QString(), true, Paket, Serit);
            else if (kod == TPtsIslem::GirisCiftOkuma)
                // The camera read the unread car in front again: kept with
                // its picture, the operator may still let it in.
                ptsOkumaKenaraAyir(Paket.Plate, kCiftOkuma, PtsKenarTekrarGiris, QString(), true, Paket, Serit);
        } catch (const ui::SilentAbort&) {
            throw;
        } catch (const std::exception& e) {
            // Without its database the reading waits; any other fault sets
            // this reading aside and the lane goes on with the next one.
            if (ptsVeritabaniKaybi(e))
                throw;
            ptsOkumaKenaraAyir(Paket.Plate, e, true);
        }
    });
}

void TAnaF::PtsGirisGoster() {
    db::DataSet& q = D_Genel->PtsGiris_Q;
    ptsGirisRenkleri(false);
    if (!q.active() || q.isEmpty()) {
        ImagePtsGiris->clear();
        EditPlakaPtsGiris->clear();
        return;
    }
    if (PlakaResim)
        PlakaResim->PlakaResmiGoster(q, ImagePtsGiris, QString(), QStringLiteral("G"));
    EditPlakaPtsGiris->setText(q.fieldByName(QStringLiteral("PLAKA")).asString());
    FPtsGirisKodu = q.fieldByName(QStringLiteral("BLHRKKODU")).asInteger();
    FPtsGirisZamani = QDateTime(q.fieldByName(QStringLiteral("GIRISTARIHI")).asDate(),
                                q.fieldByName(QStringLiteral("GIRISSAATI")).asTime());
}

void TAnaF::PtsGirisOnaylaExecute(bool Otomatik) {
    ptsGirisListesiTazele();
    if (PanGIRIS->isHidden() || FPtsGirisKodu <= 0 || EditPlakaPtsGiris->text().trimmed().isEmpty())
        return;
    db::DataSet& q = D_Genel->PtsGiris_Q;
    if (!q.active() || q.isEmpty())
        return;
    const int kod = FPtsGirisKodu;
    const QString plaka = EditPlakaPtsGiris->text();
    AracIslemi([this, kod, plaka, Otomatik] {
        try {
            if (PtsIslem->GirisOnayla(kod, plaka, SeciliUcretKodu(), Otomatik)) {
                ptsGirisRenkleri(false);
                // An exit on screen without an entry record may be this car.
                if (ptsCikisDurumu_ == TPtsCikisSonucu::KayitYok)
                    QTimer::singleShot(0, this, [this] { ui::runGuarded([this] { ptsCikisDenetle(); }); });
            }
        } catch (const ui::SilentAbort&) {
            throw;
        } catch (const std::exception& e) {
            // The operator who pressed F5 is told in a box; the unattended
            // confirmation sets the entry aside and goes on with the next
            // car. Without its database the entry waits for it.
            if (!Otomatik || ptsVeritabaniKaybi(e))
                throw;
            // A row held by another connection: the car waits at its
            // barrier and goes in once the row is free.
            if (TPtsIslem::KilitHatasi(e)) {
                ptsGirisTutuldu(kod, plaka, e);
                return;
            }
            ptsGirisKenaraAyir(kod, plaka, e);
        }
    });
}

void TAnaF::ptsGirisKenaraAyir(int Kod, const QString& Plaka, const std::exception& E) {
    const bool kilit = TPtsIslem::KilitHatasi(E);
    const TOkumaHatasi h = OkumaHatasiBul(E);
    ptsGirisKenaraAyir(Kod, Plaka, kilit, kilit ? kKayitTutuluyor : h.Neden, h.Ayrinti);
}

void TAnaF::ptsGirisKenaraAyir(int Kod, const QString& Plaka, bool Kilit, const QString& Metin,
                               const QString& Ayrinti) {
    ptsGirisTutulan_.erase(Kod);
    qWarning().noquote() << "Pending entry" << Kod << Plaka << "could not be confirmed and was set aside:" << Ayrinti;
    if (EssException) {
        const QString satir = QStringLiteral("Plaka girişi onaylanamadı, kenara ayrıldı: ") + Plaka +
                              QStringLiteral(" : ") + Metin + QStringLiteral(" : ") + Ayrinti;
        // A row held past the wait is no fault of the program: one line.
        if (Kilit)
            EssException->SatirYaz(satir);
        else
            EssException->HataYaz(std::runtime_error(satir.toStdString()));
    }
    // Held back here first: whatever fails below, the timer does not try
    // this entry again every turn, and the cars behind it go on. The mark
    // on its row is written now or, when that fails, at a later turn.
    ptsGirisKenarda_[Kod] = Metin;
    try {
        ptsGirisKenaraAyrildi(Kod, Plaka, Metin, Kilit ? PtsKenarKilit : PtsKenarHata);
    } catch (const std::exception& e) {
        qWarning().noquote() << "Pending entry" << Kod << "not kept among the readings set aside:" << HataMesaji(e);
    }
    try {
        if (PtsIslem->KenaraAyirmayiDene(Kod, Metin))
            ptsGirisKenarda_.erase(Kod);
    } catch (const std::exception& e) {
        qWarning().noquote() << "Pending entry" << Kod << "not marked as set aside:" << HataMesaji(e);
    }
    ptsArayuzu_->PtsGirisListesiYenile();
}

void TAnaF::ptsGirisTutuldu(int Kod, const QString& Plaka, const std::exception& E) {
    const std::int64_t simdi = monotonMs();
    const auto [it, yeni] = ptsGirisTutulan_.emplace(Kod, simdi);
    if (simdi - it->second >= PtsTutulmaEnCokMs) {
        ptsGirisKenaraAyir(Kod, Plaka, E);
        return;
    }
    if (yeni) {
        qInfo().noquote() << "Pending entry" << Kod << Plaka << "waits for its row held by another connection";
        if (EssException)
            EssException->SatirYaz(QStringLiteral("Plaka girişinin kaydı başka bir kullanıcıda; serbest kalınca "
                                                  "onaylanacak: ") +
                                   Plaka);
    }
    // The panel goes on to the next car meanwhile.
    ptsArayuzu_->PtsGirisListesiYenile();
    if (ptsTutulanTimer_ && !ptsTutulanTimer_->isActive())
        ptsTutulanTimer_->start();
}

void TAnaF::PtsTutulanlariDene() {
    if (ptsGirisTutulan_.empty() && ptsCikisDurumu_ != kCikisTutuluyor) {
        if (ptsTutulanTimer_)
            ptsTutulanTimer_->stop();
        return;
    }
    // Not inside another entry or exit (its boxes included), nor without
    // the database: the next tick looks again.
    if (!PtsIslem || vtKoptu_ || !D_Genel || !D_Genel->Vandrel_DB.connected() || AracIslemiSuruyor())
        return;
    if (ptsCikisDurumu_ == kCikisTutuluyor)
        ptsCikisDenetle();
    const std::map<int, std::int64_t> tutulan = ptsGirisTutulan_;
    for (const auto& [kod, ilk] : tutulan) {
        AracIslemi([this, kod = kod, ilk = ilk] {
            try {
                if (TAracIslem::HareketAlani(kod, QStringLiteral("ARACDURUM")).toString() != QLatin1String("B")) {
                    // Taken meanwhile (at another workstation, or by hand).
                    ptsGirisTutulan_.erase(kod);
                    ptsArayuzu_->PtsGirisListesiYenile();
                    return;
                }
                const QString plaka = TAracIslem::HareketAlani(kod, QStringLiteral("PLAKA")).toString();
                if (TPtsIslem::SatirTutuluyor(kod)) {
                    if (monotonMs() - ilk >= PtsTutulmaEnCokMs)
                        ptsGirisKenaraAyir(kod, plaka, true, kKayitTutuluyor,
                                           QStringLiteral("row held past %1 s").arg(PtsTutulmaEnCokMs / 1000));
                    return;
                }
                ptsGirisTutulan_.erase(kod);
                // Free: confirmed as the timer would have, unless the
                // operator turned the automatic confirmation off meanwhile
                // (then it waits in the list for F5).
                if (CheckBoxOtomatikOnay->isChecked() && PtsIslem->OtomatikOnaylanir(kod)) {
                    qInfo().noquote() << "Pending entry" << kod << plaka << "confirmed once its row was free";
                    PtsIslem->GirisOnayla(kod, plaka, SeciliUcretKodu(), true);
                }
                ptsArayuzu_->PtsGirisListesiYenile();
            } catch (const ui::SilentAbort&) {
                throw;
            } catch (const std::exception& e) {
                if (ptsVeritabaniKaybi(e))
                    throw;
                if (TPtsIslem::KilitHatasi(e)) {
                    // Taken again between the look and the write.
                    ptsGirisTutulan_.emplace(kod, ilk);
                    return;
                }
                ptsGirisKenaraAyir(kod, TAracIslem::HareketAlani(kod, QStringLiteral("PLAKA")).toString(), e);
            }
        });
    }
}

void TAnaF::ptsGirisKenardakileriYaz() {
    for (auto it = ptsGirisKenarda_.begin(); it != ptsGirisKenarda_.end();) {
        bool yazildi = false;
        try {
            yazildi = PtsIslem->KenaraAyirmayiDene(it->first, it->second);
        } catch (const std::exception& e) {
            qWarning().noquote() << "Pending entry" << it->first << "not marked as set aside:" << HataMesaji(e);
        }
        it = yazildi ? ptsGirisKenarda_.erase(it) : std::next(it);
    }
}

void TAnaF::EditPlakaPtsGirisKeyPress() {
    ptsGirisListesiTazele();
    if (FPtsGirisKodu <= 0)
        return;
    const int kod = FPtsGirisKodu;
    const QString plaka = EditPlakaPtsGiris->text().trimmed();
    if (plaka.isEmpty())
        return;
    AracIslemi([this, kod, plaka] { PtsIslem->GirisPlakasiDuzelt(kod, plaka); });
    PtsGirisOnaylaExecute();
}

void TAnaF::PtsGirisDuzenleExecute() {
    ptsGirisListesiTazele();
    if (!D_Genel->PtsGiris_Q.active() || D_Genel->PtsGiris_Q.isEmpty())
        return;
    if (!Formlar.PtsAracAraAc)
        return;
    // The automatic confirmation leaves the entry alone while the operator
    // has it open.
    ptsGirisDuzenleniyor_ = true;
    const auto bitti = qScopeGuard([this] { ptsGirisDuzenleniyor_ = false; });
    Formlar.PtsAracAraAc(FPtsGirisKodu);
}

void TAnaF::PtsKontrolExecute() {
    if (Formlar.PtsAracAraAc)
        Formlar.PtsAracAraAc(0);
}

void TAnaF::PtsOtomatikGirisTimerAyar() {
    TimerOtomatikGiris->stop();
    TimerOtomatikGiris->setInterval(EditOtomatikOnaySure->value() * 1000);
    if (CheckBoxOtomatikOnay->isChecked() && AyarAcik(QStringLiteral("PTSKULLAN")))
        ptsOtomatikGirisPlanla(false);
}

std::int64_t TAnaF::ptsGeldigiAn(const TClientPacket& Paket) {
    // The automatic confirmation's delay runs from the reading's arrival at
    // the link: an entry that waited behind exits for its turn is no later
    // for it. A reading carried over from before a restart counts from now.
    const std::int64_t simdi = monotonMs();
    if (!Paket.Geldi)
        return simdi;
    const std::uint32_t bekledi = sys::Clock::tickCount() - *Paket.Geldi;
    // A tick count from another clock (or one wrapped) is no age.
    if (bekledi > std::uint32_t(24 * 3600 * 1000))
        return simdi;
    return simdi - std::int64_t(bekledi);
}

std::int64_t TAnaF::ptsGirisOkunmaZamani(int Kod) {
    // An entry first seen in the list (read before the program started, or
    // by the list of another path) counts from then.
    return ptsGirisOkunma_.emplace(Kod, monotonMs()).first->second;
}

void TAnaF::ptsOtomatikGirisPlanla(bool Tutuldu) {
    TimerOtomatikGiris->stop();
    if (!CheckBoxOtomatikOnay->isChecked() || !AyarAcik(QStringLiteral("PTSKULLAN")))
        return;
    const int gecikme = EditOtomatikOnaySure->value() * 1000;
    int ms = gecikme;
    if (Tutuldu)
        ms = std::min(gecikme, kOtomatikOnayTekrarMs);
    else if (FPtsGirisKodu > 0)
        ms = int(std::clamp<std::int64_t>(ptsGirisOkunmaZamani(FPtsGirisKodu) + gecikme - monotonMs(), 0, gecikme));
    TimerOtomatikGiris->setInterval(ms);
    TimerOtomatikGiris->start();
}

void TAnaF::ptsOtomatikGirisOneAl(std::int64_t Geldi) {
    // While readings keep coming the pending list waits for the last of
    // them; the timer does not: an entry due before its next tick brings
    // the tick forward (the tick reads the list again itself).
    if (!TimerOtomatikGiris || !CheckBoxOtomatikOnay->isChecked() || !AyarAcik(QStringLiteral("PTSKULLAN")))
        return;
    const int gecikme = EditOtomatikOnaySure->value() * 1000;
    const int ms = int(std::clamp<std::int64_t>(Geldi + gecikme - monotonMs(), 0, gecikme));
    if (TimerOtomatikGiris->isActive() && TimerOtomatikGiris->remainingTime() <= ms)
        return;
    TimerOtomatikGiris->setInterval(ms);
    TimerOtomatikGiris->start();
}

void TAnaF::ptsGirisListesiIste() {
    ptsGirisListesiEski_ = true;
    if (ptsGirisListesiTimer_ && !ptsGirisListesiTimer_->isActive())
        ptsGirisListesiTimer_->start();
}

void TAnaF::ptsGirisListesiTazele() {
    if (!ptsGirisListesiEski_)
        return;
    ptsGirisListesiEski_ = false;
    if (ptsGirisListesiTimer_)
        ptsGirisListesiTimer_->stop();
    // A refresh that fails (the database away, a fault of the query) is
    // made again at the next look, and the automatic confirmation keeps its
    // turn meanwhile: its timer is never left unarmed by it.
    auto basarisiz = qScopeGuard([this] {
        ptsGirisListesiEski_ = true;
        if (TimerOtomatikGiris && !TimerOtomatikGiris->isActive())
            ptsOtomatikGirisPlanla(true);
    });
    const int onceki = FPtsGirisKodu;
    D_Genel->PtsGirisYenile();
    ptsGirisListesiDoldur();
    // Entries no longer pending are forgotten. A full list shows only the
    // front of a backlog: those behind it still wait, with the moment they
    // were read and their mark, so the keys of all are read then.
    db::DataSet& q = D_Genel->PtsGiris_Q;
    std::set<int> bekleyen;
    if (q.active() && q.recordCount() >= TD_Genel::PtsGirisListesiEnCok) {
        bekleyen = D_Genel->PtsGirisBekleyenKodlar();
    } else if (q.active()) {
        const int alan = q.fieldByName(QStringLiteral("BLHRKKODU")).index();
        for (int r = 0; r < q.recordCount(); ++r)
            bekleyen.insert(q.fieldValue(r, alan).toInt());
    }
    basarisiz.dismiss();
    std::erase_if(ptsGirisOkunma_, [&](const auto& k) { return !bekleyen.count(k.first); });
    std::erase_if(ptsGirisKenarda_, [&](const auto& k) { return !bekleyen.count(k.first); });
    std::erase_if(ptsGirisTutulan_, [&](const auto& k) { return !bekleyen.count(k.first); });
    // Another entry on screen: the next tick is its own.
    if (FPtsGirisKodu != onceki || !TimerOtomatikGiris->isActive())
        ptsOtomatikGirisPlanla(false);
}

void TAnaF::ptsOtomatikCalistir(const std::function<void()>& Is) {
    // Nobody may be at the workstation to answer a box: the database going
    // away is the window's lost-database state as anywhere, any other fault
    // of the turn is logged (once while it stays the same) and the turn
    // comes again.
    ui::runGuarded([this, &Is] {
        try {
            Is();
            ptsOtomatikSonHata_.clear();
        } catch (const ui::SilentAbort&) {
            throw;
        } catch (const std::exception& e) {
            if (ptsVeritabaniKaybi(e))
                throw;
            const QString metin = HataMesaji(e);
            qWarning().noquote() << "Automatic entry confirmation:" << metin;
            if (metin != ptsOtomatikSonHata_ && EssException)
                EssException->HataYaz(std::runtime_error(
                    (QStringLiteral("Otomatik giriş onayı yapılamadı: ") + metin).toStdString()));
            ptsOtomatikSonHata_ = metin;
        }
    });
    if (TimerOtomatikGiris && !TimerOtomatikGiris->isActive())
        ptsOtomatikGirisPlanla(true);
}

void TAnaF::TimerOtomatikGirisTimer() {
    ptsGirisListesiTazele();
    TimerOtomatikGiris->stop();
    if (!CheckBoxOtomatikOnay->isChecked())
        return;
    bool tutuldu = true;
    auto yenidenBaslat = qScopeGuard([this, &tutuldu] { ptsOtomatikGirisPlanla(tutuldu); });
    // Entries set aside while their rows were held get their mark once the
    // rows are free.
    if (!ptsGirisKenarda_.empty()) {
        ptsGirisKenardakileriYaz();
        ptsGirisListesiTazele();
    }
    // A question or box the operator answers (the typed plate's format,
    // "İptal Et", an error) holds no lane: the unattended flow goes on
    // under it. What is guarded is re-entry: never inside another entry or
    // exit in progress (its own boxes and dialogs included), nor while the
    // operator corrects the plate or has the entry open.
    if (FPtsGirisKodu <= 0 || AracIslemiSuruyor() || ptsGirisDuzeltiliyor_ || ptsGirisDuzenleniyor_ ||
        EditPlakaPtsGiris->text().trimmed().isEmpty() || ptsGirisKenarda_.count(FPtsGirisKodu) ||
        ptsGirisTutulan_.count(FPtsGirisKodu))
        return;
    if (!PtsIslem->OtomatikOnaylanir(FPtsGirisKodu))
        return;
    const int kod = FPtsGirisKodu;
    PtsGirisOnaylaExecute(true);
    // The entry behind it may already be due: the list is brought up to
    // date and the next tick set for it. One still on screen (its dialog
    // was cancelled) waits a whole delay again.
    tutuldu = false;
    ptsGirisListesiTazele();
    if (FPtsGirisKodu == kod)
        ptsGirisOkunma_[kod] = monotonMs();
}

// ---------------------------------------------------------------------------
// Exit

void TAnaF::WMPtsCikis(int WParam, const TClientPacket& Paket) {
    AracIslemi([this, WParam, Paket] {
        // The exit reading of the link, remembered as handed in and neither
        // carried out nor queued yet: should the database go first, the link
        // hands it in again, and it must not be taken for a copy of itself.
        bool unutulecek = false;
        QString plaka;
        QByteArray jpeg;
        QDateTime zaman;
        try {
            if (CikisTemizleTimer->isActive())
                CikisTemizleTimerTimer();
            // The exit taken from the queue rather than the link's reading.
            bool kuyruktan = WParam == 1;
            if (WParam == 1) {
                // The next queued exit, when none is on screen.
                if (!EditPlakaPtsCikis->text().isEmpty() || !PtsIslem->KuyruktanAl(plaka, jpeg, &zaman))
                    return;
            } else {
                plaka = Paket.Plate.trimmed().isEmpty() ? QString::fromLatin1(PtsOkunamadi) : Paket.Plate.trimmed();
                jpeg = Paket.Jpeg;
                zaman = Paket.Zaman.isValid() ? Paket.Zaman : ProgramSimdi();
                const QString ekrandaki = EditPlakaPtsCikis->text();
                const bool okundu = plaka != QLatin1String(PtsOkunamadi);
                // The same car read again (the plate read just before at this
                // gate with nothing between, or the plate that waits on
                // screen): set aside, and whatever is on screen stays.
                bool tekrar = false;
                QString neden = kYeniCikti;
                try {
                    // One the operator handed back is carried out as it is.
                    const bool ekranda = okundu && !Paket.Elden && ekrandaki.compare(plaka, Qt::CaseInsensitive) == 0;
                    tekrar = (!Paket.Elden && PtsIslem->TekrarCikisOkumasi(plaka, zaman, jpeg)) || ekranda;
                    unutulecek = !Paket.Elden && !tekrar;
                    // The car waits at the gate: on screen (with or without an
                    // entry record), or inside.
                    if (tekrar && (ekranda || TAracIslem::HrkLocate(QStringLiteral("PLAKA"), plaka)))
                        neden = kCikistaBekliyor;
                    // An unread plate names no car: only the reading is known
                    // again (the box sent it once more).
                    else if (tekrar && !okundu)
                        neden = kTekrarCikisOkumasi;
                } catch (const ui::SilentAbort&) {
                    throw;
                } catch (const std::exception& e) {
                    // Without the database the reading waits for it; any other
                    // fault of this look leaves the reading to be carried out.
                    if (ptsVeritabaniKaybi(e))
                        throw;
                    qWarning().noquote() << "Exit reading" << plaka << "not told from a repeat:" << e.what();
                    tekrar = false;
                }
                if (tekrar) {
                    qInfo().noquote() << "Repeated exit reading of" << plaka << "set aside";
                    // Kept in the set-aside store with its picture and time.
                    ptsCikisOkumasiKenaraKaydet(plaka, jpeg, zaman, neden);
                    return;
                }
                // Another car at the gate: an exit on screen that waits for the
                // operator without an entry record or a plate is no longer at
                // the barrier and does not hold the lane. (One whose row is held
                // is priced: the cars behind it wait in the queue.)
                if (!ekrandaki.isEmpty() && (ptsCikisDurumu_ == TPtsCikisSonucu::KayitYok ||
                                             ptsCikisDurumu_ == TPtsCikisSonucu::Okunamadi))
                    ptsEkrandakiCikisiKenaraAyir(kYeniAracGeldi);
                // Exits go in the order they were read: behind the one on
                // screen and behind those already waiting.
                if (!EditPlakaPtsCikis->text().isEmpty() || !PtsIslem->KuyrukBos()) {
                    PtsIslem->KuyrugaEkle(plaka, jpeg, zaman);
                    // Kept in the queue's file: it is in hand.
                    unutulecek = false;
                    if (!EditPlakaPtsCikis->text().isEmpty() || !PtsIslem->KuyruktanAl(plaka, jpeg, &zaman)) {
                        ptsKuyrukListesiDoldur();
                        return;
                    }
                    kuyruktan = true;
                }
            }
            ptsKuyrukListesiDoldur();
            PtsCikisZamani = zaman;
            try {
                // A repeat found by its stored exit is kept with the set-aside
                // readings by the exit itself.
                ptsCikisGoster(plaka, jpeg);
            } catch (const ui::SilentAbort&) {
                throw;
            } catch (const std::exception& e) {
                // The database went while this exit was priced: it was not
                // carried out and does not stay on screen (the lane would wait
                // behind it for good). A reading from the box is still first in
                // the link's queue and comes again once the database is back; one
                // taken from the exit queue goes back to it.
                if (ptsVeritabaniKaybi(e)) {
                    if (!ptsCikisTamam_ && EditPlakaPtsCikis->text() == plaka) {
                        if (kuyruktan) {
                            PtsIslem->KuyrugaEkle(plaka, jpeg, zaman);
                            ptsKuyrukListesiDoldur();
                        }
                        PtsCikisTemizle();
                    }
                    throw;
                }
                // Its row held by another connection: the car stays at the
                // barrier, on screen, and leaves once the row is free.
                if (TPtsIslem::KilitHatasi(e) && EditPlakaPtsCikis->text() == plaka) {
                    ptsCikisTutuldu(plaka);
                    return;
                }
                // Any other fault sets this exit aside: it leaves the screen
                // and the lane goes on with the next one.
                TClientPacket okuma;
                okuma.Kind = 1;
                okuma.Plate = plaka == QLatin1String(PtsOkunamadi) ? QString() : plaka;
                okuma.Jpeg = jpeg;
                okuma.Zaman = zaman;
                ptsOkumaKenaraAyir(plaka, e, !kuyruktan, okuma, 0);
                if (EditPlakaPtsCikis->text() == plaka)
                    PtsCikisTemizle();
            }
        } catch (const ui::SilentAbort&) {
            throw;
        } catch (const std::exception& e) {
            if (unutulecek && ptsVeritabaniKaybi(e))
                PtsIslem->CikisOkumasiniUnut(plaka, zaman, jpeg);
            throw;
        }
    });
}

void TAnaF::ptsCikisGoster(const QString& Plaka, const QByteArray& Jpeg) {
    PtsCikisResmi = Jpeg;
    resimGoster(ImagePtsCikis, Jpeg);
    EditPlakaPtsCikis->setText(Plaka);
    EditPlakaPtsCikis->setStyleSheet(QString());
    EditPlakaPtsCikis->setEnabled(true);
    QDir().mkpath(TempDizini());
    if (Jpeg.isEmpty())
        QFile::remove(sonCikisResmi());
    else if (QString hata; !sys::writeWholeFile(sonCikisResmi(), Jpeg, &hata))
        qWarning().noquote() << "Last exit picture not saved:" << sonCikisResmi() << hata;
    // Saved as soon as the exit is priced (whatever the pricing ends in):
    // after a restart this exit comes back on screen. An exit that leaves
    // at once does not wait on the disk before its barrier opens.
    // An exit completed at once is not kept: after a restart it must not
    // come back as an exit still to do.
    const auto kaydet = qScopeGuard([&] {
        if (EditPlakaPtsCikis->text() == Plaka && !ptsCikisTamam_)
            ptsSonPlakaKaydet(Plaka, true);
    });
    PtsCikisIslem(Plaka);
}

void TAnaF::PtsCikisIslem(const QString& Plaka) {
    PanelPtsCikisIslem->hide();
    PanelPtsUcretAl->hide();
    LabelPtsUyari->clear();
    LabelPtsUcret->clear();
    ptsCikisTamam_ = false;
    ptsCikisDenetimi_->stop();
    const TPtsCikisSonucu s = PtsIslem->CikisIslem(Plaka, PtsCikisResmi, SeciliUcretKodu(), PtsCikisZamani);
    ptsCikisTamam_ = s.Durum == TPtsCikisSonucu::OtomatikCikis || s.Durum == TPtsCikisSonucu::YeniCikti;
    ptsSonCikisSonucu_ = s.Durum;
    ptsCikisDurumu_ = s.Durum;
    ptsCikisKodu_ = s.Kod;
    ptsOkunamayanKod_ = s.Durum == TPtsCikisSonucu::KayitYok ? s.OkunamayanKod : 0;
    ptsOkunamayanGiris_ = s.OkunamayanGiris;
    // An exit that waits for the operator is looked at again now and then.
    if (!ptsCikisTamam_)
        ptsCikisDenetimi_->start();
    switch (s.Durum) {
    case TPtsCikisSonucu::YeniCikti:
        // The car is gone: the operator is told, and the lane goes on with
        // the next exit.
        qInfo().noquote() << "Repeated exit reading of" << Plaka << "set aside: the car has just left";
        ptsTekrarCikisKaydet(Plaka);
        PtsCikisTemizle();
        return;
    case TPtsCikisSonucu::Okunamadi:
    case TPtsCikisSonucu::KayitYok: {
        QString uyari = s.Durum == TPtsCikisSonucu::Okunamadi ? kOkunamadiUyari : kKayitYok;
        // The car may be the one that came in unread since it last left.
        if (s.OkunamayanKod > 0)
            uyari += QLatin1Char('\n') + kOkunamayanGiris +
                     s.OkunamayanGiris.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
        LabelPtsUyari->setText(uyari);
        PanelPtsUcretAl->show();
        return;
    }
    default:
        break;
    }
    PanelPtsCikisIslem->show();
    ButtonPtsCikisYap->show();
    ButtonPtsCikisYap->setEnabled(true);
    ButtonPtsDirektCikis->setEnabled(false);
    PtsDirektCikis->setEnabled(false);
    PanelPtsBilgi->show();
    LabelPtsAbone->setText(QStringLiteral("Abone : ") + (s.Abone ? QStringLiteral("Evet") : QStringLiteral("Hayır")));
    LabelPtsSure->setText(QStringLiteral("Süre : ") + s.Sure);
    switch (s.Durum) {
    case TPtsCikisSonucu::OtomatikCikis:
        // The exit stays on screen for a moment, unless exits wait behind
        // it: then the next one comes at once (a lane that was stalled
        // catches up as fast as the database lets it).
        CikisTemizleTimer->start(PtsIslem->KuyrukBos() ? kCikisGosterimMs : 0);
        ButtonPtsCikisYap->hide();
        EditPlakaPtsCikis->setEnabled(false);
        break;
    case TPtsCikisSonucu::Ucretli:
        LabelPtsUcret->setText(text::formatFloat(ParaFormati, s.Ucret) + QLatin1Char(' ') +
                               ParkAyari("PARASIMGE").toString());
        ButtonPtsDirektCikis->setEnabled(true);
        PtsDirektCikis->setEnabled(true);
        break;
    case TPtsCikisSonucu::Hesaplanamadi:
        LabelPtsUyari->setText(kHesaplanamadi);
        break;
    default:
        break;
    }
}

void TAnaF::ptsTekrarCikisKaydet(const QString& Plaka, const QString& Neden) {
    // Kept among the readings set aside, with the exit's picture and time.
    ptsCikisOkumasiKenaraKaydet(Plaka, PtsCikisResmi, PtsCikisZamani, Neden.isEmpty() ? kYeniCikti : Neden);
}

void TAnaF::ptsCikisOkumasiKenaraKaydet(const QString& Plaka, const QByteArray& Jpeg, const QDateTime& Zaman,
                                        const QString& Neden) {
    TPtsKenarKaydi k;
    k.Plaka = Plaka;
    k.Serit = 0;
    k.Zaman = Zaman.isValid() ? Zaman : ProgramSimdi();
    k.Kod = PtsKenarTekrarCikis;
    k.Neden = Neden;
    TClientPacket p;
    p.Kind = 1;
    p.Plate = Plaka == QLatin1String(PtsOkunamadi) ? QString() : Plaka;
    p.Jpeg = Jpeg;
    p.Zaman = k.Zaman;
    PtsKenaraKaydet(k, p);
}

void TAnaF::PtsCikisTemizle() {
    LabelPtsUyari->clear();
    LabelPtsUcret->clear();
    LabelPtsAbone->clear();
    LabelPtsSure->clear();
    EditPlakaPtsCikis->clear();
    EditPlakaPtsCikis->setStyleSheet(QString());
    EditPlakaPtsCikis->setEnabled(false);
    ImagePtsCikis->clear();
    PtsCikisResmi.clear();
    PtsCikisZamani = QDateTime();
    PanelPtsCikisIslem->hide();
    PanelPtsUcretAl->hide();
    PanelPtsBilgi->hide();
    if (ptsCikisDenetimi_)
        ptsCikisDenetimi_->stop();
    ptsCikisDurumu_ = -1;
    ptsCikisKodu_ = 0;
    ptsOkunamayanKod_ = 0;
    ptsSonPlakaKaydet(QString(), false);
    // Without the database the queued exits wait for it: the reconnect
    // takes the next one.
    if (PtsIslem && !PtsIslem->KuyrukBos() && !vtKoptu_)
        QTimer::singleShot(0, this, [this] { ui::runGuarded([this] { WMPtsCikis(1, TClientPacket{}); }); });
}

void TAnaF::ptsSonPlakaKaydet(const QString& Plaka, bool Hemen) {
    FsAyar.WriteValue(QStringLiteral("PTSCIKISSONPLAKA"), Plaka);
    // With the moment it was read: after a restart it is told from a car
    // that went out since.
    FsAyar.WriteValue(QStringLiteral("PTSCIKISSONZAMAN"), Plaka.isEmpty() || !PtsCikisZamani.isValid()
                                                              ? QString()
                                                              : PtsCikisZamani.toString(Qt::ISODateWithMs));
    auto kaydet = [this] {
        ptsSonPlakaBekliyor_ = false;
        try {
            FsAyar.SaveValues();
        } catch (const std::exception& e) {
            qWarning().noquote() << "Station settings not saved:" << e.what();
        }
    };
    if (Hemen) {
        kaydet();
        return;
    }
    // A cleared panel is written a moment later, unless the next exit,
    // shown in the same turn, writes its own plate first: one write to the
    // disk instead of two on the way to the next barrier.
    if (ptsSonPlakaBekliyor_)
        return;
    ptsSonPlakaBekliyor_ = true;
    QTimer::singleShot(0, this, [this, kaydet] {
        if (ptsSonPlakaBekliyor_)
            kaydet();
    });
}

void TAnaF::CikisTemizleTimerTimer() {
    CikisTemizleTimer->stop();
    PanelPesinCikisBilgi->hide();
    PtsCikisTemizle();
}

void TAnaF::PtsDirektCikisExecute() {
    if (PanelPtsCikisIslem->isHidden() || !ButtonPtsDirektCikis->isEnabled())
        return;
    const QString plaka = EditPlakaPtsCikis->text();
    AracIslemi([this, plaka] {
        if (EditPlakaPtsCikis->text() != plaka)
            return;
        if (PtsIslem->DirektCikis(plaka, PtsCikisResmi, SeciliUcretKodu()))
            PtsCikisTemizle();
    });
}

void TAnaF::PtsCikisYapExecute() {
    if (PanelPtsCikisIslem->isHidden() || ButtonPtsCikisYap->isHidden())
        return;
    // Enter in the plate box with the plate of the exit on screen: a plate
    // the camera read (or the operator corrected in the exit box, whose
    // Enter priced it) is not asked about as if typed in the plate box.
    EditPlaka->setText(EditPlakaPtsCikis->text());
    TAracIstegi istek = AracIstegi(TAracIstekTuru::Plaka);
    istek.BicimOnaylandi = true;
    AracIslem->Islem(istek);
}

namespace {
// The operator answered for an exit that has left the panel meanwhile.
const QString kCikisEkrandanKalkti =
    QStringLiteral("Çıkıştaki araç ekrandan kalktı (çıkışta başka bir araç okundu). İşlem yapılmadı.");
}  // namespace

bool TAnaF::ptsOkunamayanGirisMi() {
    return ptsOkunamayanKod_ > 0 &&
           EvetHayirSor(kOkunamayanGiris + ptsOkunamayanGiris_.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")) +
                        QStringLiteral("\r\nÇıkıştaki araç bu giriş mi?")) == IDYES;
}

void TAnaF::ButtonPtsUcretAlClick() {
    const QString plaka = EditPlakaPtsCikis->text();
    const QDateTime zaman = PtsCikisZamani;
    // The unread entry the panel names is this car: that row is its visit,
    // priced from its entry (one movement, no second car inside).
    if (const double kod = ptsOkunamayanKod_; kod > 0 && ptsOkunamayanGirisMi()) {
        auto fiyatlandi = std::make_shared<bool>(false);
        AracIslemi([this, plaka, zaman, kod, fiyatlandi] {
            if (EditPlakaPtsCikis->text() != plaka || PtsCikisZamani != zaman) {
                aracArayuzu_->Bilgi(kCikisEkrandanKalkti);
                return;
            }
            // Bound, or its own entry came meanwhile: priced either way.
            if (PtsIslem->OkunamayaniBagla(kod, plaka, false, PtsCikisResmi) == TPtsIslem::OkunamayanYok)
                return;
            PtsCikisIslem(plaka);
            *fiyatlandi = true;
        });
        if (*fiyatlandi)
            PtsCikisYapExecute();
        return;
    }
    // The fee is for this exit reading: the window says so when it has
    // left the panel meanwhile.
    auto halaEkranda = [this, plaka, zaman] {
        return EditPlakaPtsCikis->text() == plaka && PtsCikisZamani == zaman && !PanelPtsUcretAl->isHidden();
    };
    if (!Formlar.PtsUcretAl || !Formlar.PtsUcretAl(plaka, halaEkranda))
        return;
    AracIslemi([this, plaka] { PtsCikisIslem(plaka); });
    PtsCikisYapExecute();
}

void TAnaF::Button5Click() {
    const QString plaka = EditPlakaPtsCikis->text();
    const QDateTime zaman = PtsCikisZamani;
    // A panel without a plate has no car to cancel for.
    if (plaka.trimmed().isEmpty()) {
        PtsCikisTemizle();
        return;
    }
    if (EvetHayirSor(kIptalSoru) != IDYES)
        return;
    // The car is the unread entry the panel names: that row is closed as
    // its visit, no second movement is written.
    if (const double kod = ptsOkunamayanKod_; kod > 0 && ptsOkunamayanGirisMi()) {
        AracIslemi([this, plaka, zaman, kod] {
            if (EditPlakaPtsCikis->text() != plaka || PtsCikisZamani != zaman) {
                aracArayuzu_->Bilgi(kCikisEkrandanKalkti);
                return;
            }
            switch (PtsIslem->OkunamayaniBagla(kod, plaka, true, PtsCikisResmi)) {
            case TPtsIslem::Baglandi:
                PtsCikisTemizle();
                return;
            case TPtsIslem::PlakaIcerde:
                // Its entry came meanwhile: it is priced instead.
                PtsCikisIslem(plaka);
                return;
            case TPtsIslem::OkunamayanYok:
                return;
            }
        });
        return;
    }
    AracIslemi([this, plaka] {
        // Another exit came on screen meanwhile: this one is not its.
        if (EditPlakaPtsCikis->text() != plaka) {
            aracArayuzu_->Bilgi(kCikisEkrandanKalkti);
            return;
        }
        if (PtsIslem->IptalCikis(plaka, PtsCikisResmi, PtsCikisZamani)) {
            PtsCikisTemizle();
            return;
        }
        // Its entry came meanwhile: it is priced instead.
        if (TAracIslem::HrkLocate(QStringLiteral("PLAKA"), plaka)) {
            PtsCikisIslem(plaka);
            return;
        }
        ptsTekrarCikisKaydet(plaka);
        PtsCikisTemizle();
    });
}

void TAnaF::ptsEkrandakiCikisiKenaraAyir(const QString& Neden) {
    const QString plaka = EditPlakaPtsCikis->text();
    qWarning().noquote() << "Exit of" << plaka << "on screen set aside:" << Neden;
    // Not a fault: one line in the log, no stack.
    if (EssException)
        EssException->SatirYaz(QStringLiteral("Çıkış kenara ayrıldı: ") + plaka + QStringLiteral(" : ") + Neden);
    // Kept among the readings set aside, with its picture and time.
    ptsTekrarCikisKaydet(plaka, Neden);
    PtsCikisTemizle();
}

void TAnaF::ptsCikisDenetle() {
    if (!PtsIslem || EditPlakaPtsCikis->text().isEmpty() || ptsCikisTamam_ || ptsCikisDurumu_ < 0 ||
        ptsCikisDurumu_ == TPtsCikisSonucu::Okunamadi) {
        ptsCikisDenetimi_->stop();
        return;
    }
    // Not while the operator works on it (a box, the payment screen, a
    // typed plate) or the database is away: the next tick looks again.
    if (vtKoptu_ || !D_Genel || !D_Genel->Vandrel_DB.connected() || AracIslemiSuruyor() ||
        QApplication::activeModalWidget() || !EditPlakaPtsCikis->styleSheet().isEmpty())
        return;
    const QString plaka = EditPlakaPtsCikis->text();
    AracIslemi([this, plaka] {
        if (EditPlakaPtsCikis->text() != plaka || ptsCikisTamam_)
            return;
        // A look that fails is tried again at the next tick; without the
        // database the workstation's own recovery takes over.
        try {
            ptsCikisDenetleIsle(plaka);
        } catch (const ui::SilentAbort&) {
            throw;
        } catch (const std::exception& e) {
            if (ptsVeritabaniKaybi(e))
                throw;
            qWarning().noquote() << "Exit of" << plaka << "on screen not looked at again:" << e.what();
        }
    });
}

void TAnaF::ptsCikisTutuldu(const QString& Plaka) {
    if (ptsCikisDurumu_ != kCikisTutuluyor) {
        ptsCikisTutulmaBasi_ = monotonMs();
        qInfo().noquote() << "Exit of" << Plaka << "waits for its row held by another connection";
        if (EssException)
            EssException->SatirYaz(QStringLiteral("Plaka çıkışının kaydı başka bir kullanıcıda; serbest kalınca "
                                                  "çıkış yapılacak: ") +
                                   Plaka);
    }
    ptsCikisDurumu_ = kCikisTutuluyor;
    ptsCikisTamam_ = false;
    ptsCikisKodu_ = 0;
    PanelPtsCikisIslem->hide();
    PanelPtsUcretAl->hide();
    PanelPtsBilgi->hide();
    LabelPtsUyari->setText(kKayitTutuluyor);
    if (ptsTutulanTimer_ && !ptsTutulanTimer_->isActive())
        ptsTutulanTimer_->start();
}

void TAnaF::ptsCikisDenetleIsle(const QString& Plaka) {
    if (ptsCikisDurumu_ == kCikisTutuluyor) {
        const double kod = TAracIslem::HrkLocate(QStringLiteral("PLAKA"), Plaka)
                               ? D_Genel->Hareket_Ds.fieldByName(QStringLiteral("BLHRKKODU")).asFloat()
                               : 0;
        if (kod > 0 && TPtsIslem::SatirTutuluyor(kod)) {
            if (monotonMs() - ptsCikisTutulmaBasi_ < PtsTutulmaEnCokMs)
                return;
            // Held past the wait: left to the operator with its picture and
            // the moment it was read; the lane goes on.
            qWarning().noquote() << "Exit of" << Plaka << "set aside: its row stayed held";
            if (EssException)
                EssException->SatirYaz(QStringLiteral("Plaka okuması işlenemedi, kenara ayrıldı: ") + Plaka +
                                       QStringLiteral(" : ") + kKayitTutuluyor);
            TClientPacket okuma;
            okuma.Kind = 1;
            okuma.Plate = Plaka;
            okuma.Jpeg = PtsCikisResmi;
            okuma.Zaman = PtsCikisZamani;
            ptsOkumaKenaraAyir(Plaka, QStringLiteral("Okuma işlenemedi, kenara ayrıldı. ") + kKayitTutuluyor,
                               PtsKenarKilit, QString(), false, okuma, 0, kKayitTutuluyor);
            PtsCikisTemizle();
            return;
        }
        // Free (or its car went out elsewhere meanwhile): carried out now,
        // priced at the moment it was read.
        try {
            PtsCikisIslem(Plaka);
        } catch (const std::exception& e) {
            if (!TPtsIslem::KilitHatasi(e) || ptsVeritabaniKaybi(e))
                throw;
            ptsCikisTutuldu(Plaka);
        }
        return;
    }
    if (ptsCikisDurumu_ == TPtsCikisSonucu::KayitYok) {
        // Its entry confirmed meanwhile (here or at another workstation):
        // priced now. Its car let out elsewhere: it gives way.
        if (TAracIslem::HrkLocate(QStringLiteral("PLAKA"), Plaka)) {
            qInfo().noquote() << "The entry of" << Plaka << "on screen came; priced again";
            PtsCikisIslem(Plaka);
        } else if (TPtsIslem::YeniCikti(Plaka, PtsCikisZamani)) {
            ptsEkrandakiCikisiKenaraAyir(kYeniCikti);
        }
        return;
    }
    // A priced exit whose movement went out elsewhere: its car is gone.
    if (ptsCikisKodu_ > 0 &&
        TAracIslem::HareketAlani(ptsCikisKodu_, QStringLiteral("ARACDURUM")).toString() != QLatin1String("I")) {
        qInfo().noquote() << "The exit of" << Plaka << "on screen was completed elsewhere";
        PtsCikisTemizle();
    }
}

void TAnaF::EditPlakaPtsCikisKeyPress() {
    const QString plaka = EditPlakaPtsCikis->text().trimmed();
    if (plaka.isEmpty())
        return;
    EditPlakaPtsCikis->setStyleSheet(QString());
    AracIslemi([this, plaka] { PtsCikisIslem(plaka); });
}

// ---------------------------------------------------------------------------
// Debug panel

void TAnaF::PtsTestOkumasi(bool Giris, const QString& Plaka) {
    if (!PtsBaglanti)
        return;
    QImage resim(400, 400, QImage::Format_RGB32);
    resim.fill(Qt::white);
    {
        QPainter p(&resim);
        QFont font = p.font();
        font.setPointSize(25);
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(100, 100, Plaka);
    }
    TClientPacket paket;
    paket.Kind = 1;
    paket.Extra = 1;
    paket.CameraId = quint8(AyarSayi(Giris ? QStringLiteral("PTSGIRISKAMERAID") : QStringLiteral("PTSCIKISKAMERAID")));
    paket.Plate = Plaka.trimmed();
    QBuffer tampon(&paket.Jpeg);
    tampon.open(QIODevice::WriteOnly);
    resim.save(&tampon, "JPG");
    PtsBaglanti->PaketAktar(paket, true);
}
