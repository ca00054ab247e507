#include "mainwindow/AnaFormU.h"
#include "mainwindow/SunucuPlakaAylari.h"
#include "platform/sys/WholeFile.h"
#include "mainwindow/AnaFormAyarU.h"

#include "components/MvNot.h"
#include "mainwindow/AnaFormArayuzU.h"
#include "lanes/BariyerRoleU.h"
#include "lanes/F_KapasiteU.h"

#include "components/IslemU.h"
#include "data/GeciciDosyalar.h"
#include "data/MvKPasswordGuncelle.h"
#include "data/D_GenelU.h"
#include "data/EssExceptionClassU.h"
#include "mainwindow/AnaFormHataU.h"
#include "lanes/F_MusteriBilgiU.h"
#include "data/Mesajlar.h"
#include "data/PlakaResimU.h"
#include "lanes/PtsBaglantiU.h"
#include "vehicleflow/PtsIslemU.h"
#include "vehicleflow/UcretHesaplaU.h"
#include "components/MvNotify.h"
#include "platform/sys/Clock.h"
#include "platform/sys/IoError.h"
#include "platform/sys/ProgramFolders.h"
#include "platform/text/Cp1254.h"
#include "platform/text/Turkish.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SilentAbort.h"

#include <algorithm>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QScopeGuard>
#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QDir>
#include <QProgressBar>
#include <QAbstractItemView>
#include <QComboBox>
#include <QFocusEvent>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdlib>
#include <stdexcept>

int DakikaSayaci = 0;
bool AcilisBekliyor = true;
bool GeriYuklemeModu = false;

TAnaF* AnaF = nullptr;

namespace {

// Above this size the activity log is moved aside and started again.
constexpr qint64 kZamanLogSiniri = 6000000;
// A difference between the wall clock and the tick count larger than this
// means the system time was changed.
constexpr qint64 kSaatDegisimEsigiMs = 2000;

// Controls that keep the keys typed in them.
const QStringList kTusAlanKontroller = {
    QStringLiteral("EditPlaka"),         QStringLiteral("MemoACIKLA"),
    QStringLiteral("ComboUCRET"),        QStringLiteral("EditTANIM1"),
    QStringLiteral("EditTANIM2"),        QStringLiteral("CurrencyEditOtomatikOnay"),
    QStringLiteral("EditPlakaPtsGiris"), QStringLiteral("EditPlakaPtsCikis"),
};

} // namespace

TAnaF::TAnaF(QWidget* parent) : QMainWindow(parent) {
    AnaF = this;
    KayitPenceresi = this;
    RaporServisi = this;
    FormAcici = this;
    odemeArayuzu_ = std::make_unique<TAnaFOdemeArayuzu>(*this);
    OdemeArayuzu = odemeArayuzu_.get();
    DakikaSayaci = 0;
    Argumanlar = QCoreApplication::arguments().mid(1);

    setWindowTitle(QStringLiteral("%1 %2 %3")
                       .arg(QString::fromUtf8(UreticiAdi), QString::fromUtf8(ProgramAdi),
                            QString::fromUtf8(SurumMetni)));
    setWindowState(windowState() | Qt::WindowMaximized);

    auto* merkez = new QWidget(this);
    auto* duzen = new QVBoxLayout(merkez);
    auto* ust = new QHBoxLayout;
    EditPlaka = new QLineEdit(merkez);
    EditPlaka->setObjectName(QStringLiteral("EditPlaka"));
    SaatText = new QLabel(merkez);
    SaatText->setObjectName(QStringLiteral("SaatText"));
    ProgressBar1 = new QProgressBar(merkez);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setRange(0, 1);
    ProgressBar1->setValue(0);
    sLabelFX1 = new QLabel(QStringLiteral("0/0"), merkez);
    sLabelFX1->setObjectName(QStringLiteral("sLabelFX1"));
    ust->addWidget(ProgressBar1, 1);
    ust->addWidget(sLabelFX1);
    ust->addStretch(1);
    ust->addWidget(SaatText);
    duzen->addLayout(ust);
    GirisPaneliniOlustur(merkez);
    duzen->addWidget(PanelTop);
    DebugPanel = new QWidget(merkez);
    DebugPanel->setObjectName(QStringLiteral("DebugPanel"));
    DebugPanel->hide();
    duzen->addWidget(DebugPanel);
    duzen->addStretch(1);
    setCentralWidget(merkez);

    StatusBar1 = statusBar();
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    for (int i = 0; i < int(StatusBar1Paneller.size()); ++i) {
        auto* p = new QLabel(StatusBar1);
        p->setObjectName(QStringLiteral("StatusBar1Panel%1").arg(i + 1));
        StatusBar1->addPermanentWidget(p, i == 0 ? 1 : 0);
        StatusBar1Paneller[i] = p;
    }
    StatusBar1Paneller[7]->setText(QStringLiteral("Pts Bağlı Değil"));

    TimerSAAT = new QTimer(this);
    TimerSAAT->setObjectName(QStringLiteral("TimerSAAT"));
    TimerSAAT->setInterval(500);
    connect(TimerSAAT, &QTimer::timeout, this, [this] {
        // The program clock moves on at every tick. The rest of the tick
        // runs after the timer's own call has returned: a box it shows then
        // runs a nested loop in which the timer still fires (a timer does
        // not fire again inside its own call), so the clock never stands
        // behind an open box; one rest at a time.
        ui::runGuarded([this] { SaatIlerlet(); });
        if (saatIsleniyor_)
            return;
        saatIsleniyor_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                const auto bitti = qScopeGuard([this] { saatIsleniyor_ = false; });
                ui::runGuarded([this] {
                    ZamanDegisikligiKontrol();
                    DakikaSayaci += 500;
                    if (DakikaSayaci > 59999) {
                        DakikaSayaci = 0;
                        ZamanLogYaz(TarihSaatMetni(ProgramZamani));
                        SunucuPlakaAylari(*this);
                        // Pictures that wait for their month's file.
                        if (PlakaResim)
                            PlakaResim->BekleyenResimleriKaydet();
                    }
                    ZamanliTarife();
                });
            },
            Qt::QueuedConnection);
    });

    Kapat = new QAction(QStringLiteral("Kapat"), this);
    Kapat->setObjectName(QStringLiteral("Kapat"));
    Kapat->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(Kapat, &QAction::triggered, this, [this] { ui::runGuarded([this] { KapatExecute(); }); });
    addAction(Kapat);

    Debug = new QAction(QStringLiteral("Debug"), this);
    Debug->setObjectName(QStringLiteral("Debug"));
    Debug->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_T));
    connect(Debug, &QAction::triggered, this, [this] { ui::runGuarded([this] { DebugExecute(); }); });
    addAction(Debug);

    TimerOTOGIRIS = new QTimer(this);
    TimerOTOGIRIS->setObjectName(QStringLiteral("TimerOTOGIRIS"));
    TimerOTOGIRIS->setInterval(1000);
    connect(TimerOTOGIRIS, &QTimer::timeout, this, [this] { ui::runGuarded([this] { TimerOTOGIRISTimer(); }); });
    TimerOTOGIRIS->start();
    TimerDoluluk = new QTimer(this);
    TimerDoluluk->setObjectName(QStringLiteral("TimerDoluluk"));
    TimerDoluluk->setSingleShot(true);
    TimerDoluluk->setInterval(300);
    connect(TimerDoluluk, &QTimer::timeout, this, [this] { ui::runGuarded([this] { DolulukGuncelle(); }); });
    TimerDolulukYenile = new QTimer(this);
    TimerDolulukYenile->setObjectName(QStringLiteral("TimerDolulukYenile"));
    TimerDolulukYenile->setInterval(4000);
    connect(TimerDolulukYenile, &QTimer::timeout, this,
            [this] { ui::runGuarded([this] { TimerDolulukYenileTimer(); }); });
    TimerSessizAn = new QTimer(this);
    TimerSessizAn->setObjectName(QStringLiteral("TimerSessizAn"));
    TimerSessizAn->setInterval(60000);
    connect(TimerSessizAn, &QTimer::timeout, this, [this] { ui::runGuarded([this] { TimerSessizAnTimer(); }); });
    Bariyer = new TBariyerRoleleri(FsAyarBariyer, this);
    Bariyer->setObjectName(QStringLiteral("Bariyer"));
    aracArayuzu_ = std::make_unique<TAnaFAracArayuzu>(*this);
    AracIslem = new TAracIslem(*aracArayuzu_, FsAyar, AboneBilgi, this);
    PtsPanelleriniOlustur();
    AracIslem->setObjectName(QStringLiteral("AracIslem"));
    AboneKartlariHazirla();

    Baglanti.SunucuZamaniAl = &TAnaF::VeriModuluSunucuZamani;

    QDir().mkpath(IniDizini());
    AyarDepolariniTanimla();
    PlakaListesiYukle();
    DolulukRenkleriAyarla();
    if (D_Genel) {
        D_Genel->SonAboneDurumu = [] { return SonAboneDurumu; };
        D_Genel->AboneBilgisi = [this] { return AboneBilgi; };
        D_Genel->TarifeListesiDoldur = [this] { ComboUCRETEnter(); };
        D_Genel->MesajBilgiVandrel = [this](const QString& Mesaj, QWidget* Kontrol) {
            MesajBilgiVandrel(Mesaj, Kontrol);
        };
        D_Genel->TarifeComboMetni = [this](double kod) {
            for (int i = 0; i < UcretKodlari.size(); ++i)
                if (UcretKodlari[i].toDouble() == kod)
                    return ComboUCRET->itemText(i);
            return QString();
        };
    }

    MenuleriOlustur();
    CihazlariOlustur();
    YedekleriHazirla();
    RaporBileseniniKur();
    AraclariKur();

    oncekiHataIsleyici_ =
        ui::setExceptionHandler([this](const std::exception& e) { AppEventsException(e); });
    // The error log stands in front of the handler above: each error is
    // written to "err.txt" first, then shown.
    {
        TErrRec r;
        r.LogDosyasi = sys::ProgramFolders::programDir() + QStringLiteral("err.txt");
        r.ResimKlasoru = sys::ProgramFolders::tempDir();
        r.HemenYaz = true;
        r.AzamiBoyut = 2000000;
        r.EkranResmi = false;
        r.Surum = QString::fromUtf8(UreticiAdi) + ' ' + QString::fromUtf8(ProgramAdi) + ' ' +
                  QString::fromUtf8(SurumMetni);
        r.Ayrinti = false;
        r.Yedek = false;
        EssException = std::make_unique<EssExceptionClass>(r);
        // A lost database is one line when it goes and one when it is back
        // (veritabaniKoptu, veritabaniniYenidenBagla), not a block with a
        // stack for every timer tick that meets it meanwhile.
        EssException->YazilsinMi = [this](const std::exception& e) { return !vtKaybiHatasi(e); };
    }
    qApp->installEventFilter(this);
}

TAnaF::~TAnaF() {
    qApp->removeEventFilter(this);
    ptsKapat();
    delete F_MusteriBilgiF;
    F_MusteriBilgiF = nullptr;
    delete F_KapasiteF;
    F_KapasiteF = nullptr;
    if (D_Genel) {
        D_Genel->SonAboneDurumu = nullptr;
        D_Genel->AboneBilgisi = nullptr;
        D_Genel->TarifeListesiDoldur = nullptr;
        D_Genel->MesajBilgiVandrel = nullptr;
        D_Genel->TarifeComboMetni = nullptr;
        D_Genel->YapiKontrolu = nullptr;
    }
    ui::setExceptionHandler(std::move(oncekiHataIsleyici_));
    EssException.reset();
    if (AnaF == this)
        AnaF = nullptr;
    if (KayitPenceresi == this)
        KayitPenceresi = nullptr;
    if (RaporServisi == this)
        RaporServisi = nullptr;
    if (FormAcici == this)
        FormAcici = nullptr;
    if (OdemeArayuzu == odemeArayuzu_.get())
        OdemeArayuzu = nullptr;
}

std::optional<QDateTime> TAnaF::VeriModuluSunucuZamani() {
    if (!D_Genel || !D_Genel->Vandrel_DB.connected())
        return std::nullopt;
    return D_Genel->SunucuZamani();
}

QString TAnaF::TarihSaatMetni(const QDateTime& t) {
    return t.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
}

bool TAnaF::event(QEvent* e) {
    if (e->type() == WM_ACILIS) {
        ui::runGuarded([this] { WMAcilis(); });
        return true;
    }
    if (e->type() == WM_BILDIRIMKOMUTU) {
        ui::runGuarded([this] { WMBildirimKomutu(); });
        return true;
    }
    // The first activation starts the deferred start-up; a display without
    // a window manager never activates the window, so its first showing
    // does too (the sequence runs once either way).
    if (e->type() == QEvent::WindowActivate || e->type() == QEvent::Show)
        FormActivate();
    return QMainWindow::event(e);
}

void TAnaF::FormActivate() {
    if (AcilisBekliyor)
        QCoreApplication::postEvent(this, new TMesajOlayi(WM_ACILIS));
}

void TAnaF::WMAcilis() {
    // Activations while the sequence waits in a dialog post the message
    // again; the sequence runs once.
    if (acilisBasladi_)
        return;
    acilisBasladi_ = true;

    if (Argumanlar.value(0).toLower() == QLatin1String("-g"))
        GeriYuklemeModu = true;

    SaatiBaslat();
    // A log that cannot be written is reported and the start goes on.
    ui::runGuarded(
        [this] { ZamanLogYaz(TarihSaatMetni(ProgramZamani) + QStringLiteral(" program calisti. ")); });
    TimerSAAT->start();
    EditPlaka->setFocus();

    // The busy window, hidden until a long operation shows it.
    if (!IslemF)
        IslemF = new TIslemF(this);

    // The upgrade of the database at the connection shows the item it
    // runs in the busy window, over the login dialog.
    const GuncellemeGovdesi oncekiGovde = GuncellemeGovdesiAyarla([](const QString& Ad) {
        if (!IslemF)
            return;
        if (Ad.isEmpty()) {
            IslemGizle();
            return;
        }
        IslemGoster();
        IslemF->LabelBaslik->setText(Ad);
        IslemF->repaint();
    });
    auto govdeGeri = qScopeGuard([&oncekiGovde] { GuncellemeGovdesiAyarla(oncekiGovde); });
    // A long item (indexes over millions of movements) shows how far it has
    // come, statement by statement.
    const GuncellemeAdimi oncekiAdim = GuncellemeAdimiAyarla([](const QString& Ad, int Adim, int Adet) {
        if (!IslemF)
            return;
        IslemGoster();
        IslemF->LabelBaslik->setText(QStringLiteral("%1 (%2/%3)").arg(Ad).arg(Adim).arg(Adet));
        IslemF->repaint();
    });
    auto adimGeri = qScopeGuard([&oncekiAdim] { GuncellemeAdimiAyarla(oncekiAdim); });

    bool bagli = false;
    try {
        bagli = Baglanti.VeritabaniBaglan ? Baglanti.VeritabaniBaglan()
                                 : (D_Genel && D_Genel->Vandrel_DB.connected());
    } catch (const ui::SilentAbort&) {
        bagli = false;
    } catch (const std::exception& e) {
        AppEventsException(e);
        bagli = false;
    }
    // The first settings: while the car park has no name its settings open
    // again; "Vazgeç" (Cancel) ends the program.
    if (bagli && !GeriYuklemeModu && !IlkAyarlar(*this)) {
        close();
        return;
    }
    if (!bagli || GeriYuklemeModu) {
        close();
        return;
    }
    if (MvKPassword1.GirisYapildi && MvKPassword1.SysdbaSunucu)
        ui::runGuarded([this] { YedekKontrol(); });

    // Each step reports its own failure; the start goes on.
    const bool bagliVt = D_Genel && D_Genel->Vandrel_DB.connected();
    if (bagliVt)
        ui::runGuarded([this] { DolulukGuncelle(); });
    AcilisBekliyor = false;
    sonIslemBitisTik_ = sys::Clock::tickCount();
    TimerDolulukYenile->start();
    TimerSessizAn->start();
    if (bagliVt) {
        ui::runGuarded([this] { PesinCalismaAyarla(); });
        ui::runGuarded([this] { PtsComAc(); });
        ui::runGuarded([this] { KapasiteLedAc(); });
        ui::runGuarded([this] { MusteriLedAc(); });
        ui::runGuarded([this] { EkranlariAc(); });
        ui::runGuarded([this] { OzelOkuyucuAc(); });
        ui::runGuarded([this] { GorunumAyarla(); });
    }
    EditPlaka->setFocus();
    GirisPaneliTemizle();

    if (bagliVt) {
        ui::runGuarded([this] { ComboUCRETEnter(); });
        TarifeSistemiGuncelle();
        // Plate recognition last: a restored exit is priced with the
        // tariffs in place.
        ui::runGuarded([this] { PtsAyarla(); });
    }
    if (MvNot1)
        ui::runGuarded([this] { MvNot1->NotlariYukle(); });
}

void TAnaF::SaatiBaslat() {
    SonTikSayisi = sys::Clock::tickCount();
    ProgramZamani = sys::Clock::currentDateTime();
    ProgramTarihi = ProgramZamani.date();
    ProgramSaati = ProgramZamani.time();
    duvarMs_ = ProgramZamani.toMSecsSinceEpoch();
    duvarTik_ = SonTikSayisi;
    saatBasladi_ = true;
}

void TAnaF::TimerSAATTimer() {
    SaatIlerlet();

    ZamanDegisikligiKontrol();

    DakikaSayaci += 500;
    if (DakikaSayaci > 59999) {
        DakikaSayaci = 0;
        ZamanLogYaz(TarihSaatMetni(ProgramZamani));
        SunucuPlakaAylari(*this);
        if (PlakaResim)
            PlakaResim->BekleyenResimleriKaydet();
    }

    ZamanliTarife();
}

void TAnaF::SaatIlerlet() {
    const std::uint32_t t = sys::Clock::tickCount();
    if (t > SonTikSayisi) {
        ProgramZamani = ProgramZamani.addMSecs(qint64(t - SonTikSayisi));
        SonTikSayisi = t;
    } else {
        // The tick count wrapped or stood still: the server's clock. The
        // fresh tick count comes first, so a failing server is asked once.
        SonTikSayisi = sys::Clock::tickCount();
        if (Baglanti.SunucuZamaniAl)
            if (std::optional<QDateTime> s = Baglanti.SunucuZamaniAl(); s && s->isValid())
                ProgramZamani = *s;
    }
    ProgramTarihi = ProgramZamani.date();
    ProgramSaati = ProgramZamani.time();

    SaatText->setText(ProgramSaati.toString(QStringLiteral("hh:mm:ss")));
    StatusBar1Paneller[3]->setText(ProgramTarihi.toString(QStringLiteral("dd.MM.yyyy")) + ' ' +
                                   text::dayName(ProgramTarihi.dayOfWeek()));
}

// The balloon of the record rules and the cards: at the control, titled
// with the program's name; without a control the same text in a box.
void TAnaF::MesajBilgiVandrel(const QString& Mesaj, QWidget* Kontrol) {
    const QString baslik = QString::fromUtf8(UreticiAdi) + ' ' + QString::fromUtf8(ProgramAdi) + QStringLiteral(" - ") +
                           QStringLiteral("Bilgi");
    if (Kontrol)
        BalonMesaji(Mesaj, Kontrol, baslik);
    else
        MesajKutusu(Mesaj, baslik, MB_OK + MB_ICONINFORMATION);
}

// The program clock is set on the server workstation: a client is told so.
// (The server workstation keeps its date and time in the system's own
// settings; the program opens nothing for it.)
void TAnaF::SaatTextMouseUp() {
    if (!MvKPassword1.ServerCalisiyor)
        KosulluHata(true, QStringLiteral("Tarih ve Saat Ayarını Sunucuda Yapabilirsiniz"), 1, nullptr);
}

// The timed tariff change of the settings row: from its start time up to
// and including its end time (to the second) the fee type is locked to the
// tariff chosen for those hours; outside them, and without the change, the
// operator chooses. An end time before the start time spans midnight.
void TAnaF::ZamanliTarife() {
    // The settings row as the data module holds it; the clock does not go
    // to the database for it.
    if (!D_Genel || !D_Genel->Vandrel_DB.connected() || !D_Genel->Ayar_Ds.active())
        return;
    if (ParkAyariSayi("TARIFE_DEGISTIR") != 1) {
        ComboUCRET->setEnabled(true);
        return;
    }
    const QTime bas = ParkAyari("BASLAMA_SAATI").toTime();
    const QTime bit = ParkAyari("BITIS_SAATI").toTime();
    const QTime t = QTime(ProgramSaati.hour(), ProgramSaati.minute(), ProgramSaati.second());
    const bool kilitli = bas <= bit ? (t >= bas && t <= bit) : (t >= bas || t <= bit);
    ComboUCRET->setEnabled(!kilitli);
    if (!kilitli)
        return;
    const QString yeni = D_Genel->Ayar_Ds.fieldByName(QStringLiteral("YENI_TARIFE")).asString();
    const int i = UcretKodlari.indexOf(yeni);
    if (i >= 0 && i < ComboUCRET->count() && ComboUCRET->currentIndex() != i)
        ComboUCRET->setCurrentIndex(i);
}

// Linux sends no message when the system time is set: a wall clock that
// moved unlike the tick count since the last tick was set by someone.
void TAnaF::ZamanDegisikligiKontrol() {
    const qint64 duvar = sys::Clock::currentDateTime().toMSecsSinceEpoch();
    const std::uint32_t tik = sys::Clock::tickCount();
    const qint64 beklenen = duvarMs_ + qint64(std::uint32_t(tik - duvarTik_));
    duvarMs_ = duvar;
    duvarTik_ = tik;
    if (std::llabs(duvar - beklenen) > kSaatDegisimEsigiMs)
        SaatDegistiMesaji();
}

void TAnaF::SaatDegistiMesaji() {
    ZamanLogYaz(QStringLiteral("Kullanıcı Zamanı Değiştirdi.") + TarihSaatMetni(ProgramZamani) +
                QStringLiteral(" <->  ") + TarihSaatMetni(sys::Clock::currentDateTime()));
}

QString TAnaF::ZamanLogDosyasi() const {
    const QString ad = ProgramTarihi.toString(QStringLiteral("ddMMyyyy")) + QStringLiteral("_time.txt");
    return sys::ProgramFolders::resolve(sys::ProgramFolders::timelogDir(), ad);
}

void TAnaF::ZamanLogYaz(const QString& satir) {
    const QString yol = ZamanLogDosyasi();
    const QFileInfo bilgi(yol);
    if (bilgi.exists() && bilgi.size() > kZamanLogSiniri) {
        const QString yeni =
            yol + '_' + ProgramZamani.toString(QStringLiteral("ddMMyyyy_hhmmss")) + QStringLiteral(".txt");
        // Moved in one step: the log is never deleted without its copy.
        if (!QFile::rename(yol, yeni))
            throw sys::IoError(QStringLiteral("I/O error: cannot move %1 to %2").arg(yol, yeni));
    }
    QFile f(yol);
    if (!sys::openOwnerOnly(f, QIODevice::WriteOnly | QIODevice::Append))
        throw sys::IoError(QStringLiteral("I/O error: %1: %2").arg(yol, f.errorString()));
    const QByteArray veri = text::toCp1254(satir) + "\r\n";
    if (f.write(veri) != veri.size() || !f.flush())
        throw sys::IoError(QStringLiteral("I/O error: %1: %2").arg(yol, f.errorString()));
    f.close();
}

void TAnaF::KapatExecute() {
    if (!EditPlaka->text().isEmpty()) {
        GirisPaneliTemizle();
        return;
    }
    if (!KapatmaOnayi())
        ui::Abort();
    kapatmaOnaylandi_ = true;
    close();
    kapatmaOnaylandi_ = false;
}

bool TAnaF::KapatmaOnayi() {
    return ui::Messages::ask(QStringLiteral("Soru"), QStringLiteral("Programı kapatmak istediğinizden emin misiniz?"),
                             ui::Messages::Buttons::OkCancel, ui::Messages::Icon::Question,
                             ui::Messages::Answer::Cancel) == ui::Messages::Answer::Ok;
}

void TAnaF::DebugExecute() {
    DebugPanel->setVisible(!DebugPanel->isVisible());
}

void TAnaF::VeritabaniniKapat(bool zorla) {
    if (!D_Genel)
        return;
    db::Database& vt = D_Genel->Vandrel_DB;
    if (zorla) {
        vt.forceClose();
        return;
    }
    if (!vt.connected())
        return;
    try {
        vt.disconnect();
    } catch (const std::exception& e) {
        qWarning().noquote() << "Disconnect failed, connection dropped:" << HataMesaji(e);
        vt.forceClose();
    }
}

void TAnaF::AppEventsException(const std::exception& e) {
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    IslemGizle();

    THataBaglami b;
    b.GirisEkraniAcik = Baglanti.GirisEkraniAcik && Baglanti.GirisEkraniAcik();
    if (D_Genel)
        b.SunucuAdi = SunucuAdiBul(D_Genel->Vandrel_DB.params().database);
    b.KullaniciAdi = PersonelAdi + ' ' + PersonelSoyadi;
    const THataTepkisi t = HataTepkisiBul(e, b);

    // The database server gone while the program runs (a lost connection,
    // or the server unreachable on a statement): no box and no close, but
    // the lost-database state, shown once, recovered by itself. Every
    // further error of the same loss is quiet.
    if (vtKaybiHatasi(e)) {
        qWarning().noquote() << "Database error while the connection is lost:" << HataMesaji(e);
        veritabaniKoptu();
        return;
    }

    if (t.VeritabaniniKapat)
        VeritabaniniKapat(false);
    switch (t.Kutu) {
    case THataKutusu::Bilgi:
        ui::Messages::ask(QStringLiteral("Bilgi"), t.Mesaj, ui::Messages::Buttons::Ok,
                          ui::Messages::Icon::Information, ui::Messages::Answer::Ok);
        break;
    case THataKutusu::Duz:
        ui::Messages::ask(QString::fromUtf8(UygulamaBasligi), t.Mesaj, ui::Messages::Buttons::Ok,
                          ui::Messages::Icon::Information, ui::Messages::Answer::Ok);
        break;
    case THataKutusu::Yok:
        break;
    }
    if (t.GeriYuklemeOner)
        EskiVeritabaniGeriYuklemeOner();
    if (t.BaglantiyiZorlaKapat)
        VeritabaniniKapat(true);
    if (t.GirisEkraniniGoster && Baglanti.GirisEkraniniGoster)
        Baglanti.GirisEkraniniGoster();
    if (t.AnaFormuKapat)
        close();
}

bool TAnaF::vtKaybiHatasi(const std::exception& e) const {
    if (!D_Genel)
        return false;
    THataBaglami b;
    b.GirisEkraniAcik = Baglanti.GirisEkraniAcik && Baglanti.GirisEkraniAcik();
    b.SunucuAdi = SunucuAdiBul(D_Genel->Vandrel_DB.params().database);
    const THataTepkisi t = HataTepkisiBul(e, b);
    const bool baglantiHatasi = t.Satir == 6 || (t.Satir == 1 && !b.GirisEkraniAcik);
    return (vtKoptu_ || (baglantiHatasi && !AcilisBekliyor)) && (baglantiHatasi || !D_Genel->Vandrel_DB.connected());
}

void TAnaF::veritabaniKoptu() {
    if (vtKoptu_)
        return;
    vtKoptu_ = true;
    static const QString kKoptu = QStringLiteral("Veritabanı ile bağlantı kurulamadı!..");
    if (EssException)
        EssException->SatirYaz(kKoptu);
    D_Genel->Vandrel_DB.forceClose();
    D_Genel->PlakaDosya_DB.forceClose();
    D_Genel->PlakaView_DB.forceClose();
    if (PtsBaglanti)
        PtsBaglanti->VeritabaniBagli(false);
    vtOncekiDurum_ = StatusBar1Paneller[2]->text();
    StatusBar1Paneller[2]->setText(kKoptu);
    if (MvNotify1)
        MvNotify1->Notify(QStringLiteral("MORDAVEN Vandrel"), kKoptu, QString(), 10000);
    vtDenemeMs_ = 250;
    QTimer::singleShot(vtDenemeMs_, this, [this] { veritabaniniYenidenBagla(); });
}

void TAnaF::veritabaniniYenidenBagla() {
    if (!vtKoptu_ || !D_Genel)
        return;
    TD_Genel& v = *D_Genel;
    try {
        v.Vandrel_DB.forceClose();
        v.Vandrel_DB.connect();
        // Every dataset that was open is opened again on the new connection:
        // a cursor of the lost one fails on its next fetch.
        // So are those left closed when the connection went under them.
        std::vector<db::DataSet*> acik = v.KapaliKalanlariAl();
        for (db::Transaction* tr : v.Vandrel_DB.transactions())
            for (db::DataSet* ds : tr->dataSets())
                if (ds->active() && std::find(acik.begin(), acik.end(), ds) == acik.end())
                    acik.push_back(ds);
        for (db::DataSet* ds : acik)
            YenidenAc(*ds);
        YenidenAc(v.QTarife);
    } catch (const std::exception& e) {
        v.Vandrel_DB.forceClose();
        // Pauses grow up to a second: the car park is back within moments
        // of its server.
        vtDenemeMs_ = std::min(vtDenemeMs_ * 2, 1000);
        qWarning().noquote() << "Database still unreachable, next try in" << vtDenemeMs_ << "ms:" << HataMesaji(e);
        QTimer::singleShot(vtDenemeMs_, this, [this] { veritabaniniYenidenBagla(); });
        return;
    }
    vtKoptu_ = false;
    StatusBar1Paneller[2]->setText(vtOncekiDurum_);
    qInfo().noquote() << "Database connection restored";
    if (EssException)
        EssException->SatirYaz(QStringLiteral("Veritabanı bağlantısı yeniden kuruldu."));
    if (MvNotify1)
        MvNotify1->Notify(QStringLiteral("MORDAVEN Vandrel"), QStringLiteral("Veritabanı bağlantısı yeniden kuruldu."),
                          QString(), 5000);
    // The readings that waited are carried out now, with their own times.
    if (PtsBaglanti)
        PtsBaglanti->VeritabaniBagli(true);
    ui::runGuarded([this] { bekleyenKartlariIsle(); });
    ui::runGuarded([this] {
        if (PtsIslem && ptsArayuzu_ && AyarAcik(QStringLiteral("PTSKULLAN")))
            ptsArayuzu_->PtsGirisListesiYenile();
        // An exit left on screen unfinished may have been priced without
        // its database: it is priced again. Otherwise the exits queued
        // while it was away go on.
        if (PtsIslem && EditPlakaPtsCikis && !EditPlakaPtsCikis->text().isEmpty() && !ptsCikisTamam_) {
            const QString plaka = EditPlakaPtsCikis->text();
            AracIslemi([this, plaka] {
                if (EditPlakaPtsCikis->text() == plaka && !ptsCikisTamam_)
                    PtsCikisIslem(plaka);
            });
        } else if (PtsIslem && EditPlakaPtsCikis && EditPlakaPtsCikis->text().isEmpty() && !PtsIslem->KuyrukBos()) {
            WMPtsCikis(1, TClientPacket{});
        }
        DolulukGuncelle();
    });
}

void TAnaF::FormClose() {
    if (kapanisYazildi_)
        return;
    kapanisYazildi_ = true;
    TimerSAAT->stop();
    TimerDolulukYenile->stop();
    TimerSessizAn->stop();
    if (saatBasladi_)
        ui::runGuarded([this] {
            ZamanLogYaz(TarihSaatMetni(ProgramZamani) + QStringLiteral(" program kapandi."));
        });
    if (MvNot1)
        ui::runGuarded([this] { MvNot1->TumNotlariKaydet(); });
    ui::runGuarded([this] { VeritabaniniKapat(false); });
    if (EssException)
        ui::runGuarded([this] { EssException->SetActive(false); });
    // the stored files opened from TEMP during the session
    ui::runGuarded([] { GeciciDosyalariSil(); });
}

void TAnaF::closeEvent(QCloseEvent* e) {
    // The window's close box asks as Esc does; the program's own closing
    // (login cancelled, no right to use it) does not.
    if (e->spontaneous() && !kapatmaOnaylandi_ && !KapatmaOnayi()) {
        e->ignore();
        return;
    }
    FormClose();
    QMainWindow::closeEvent(e);
}

long double TAnaF::UcretHesapla(db::DataSetBase* DataSet, long double TarifeKodu) {
    if (!D_Genel)
        throw std::runtime_error("UcretHesapla: no data module");
    return TUcretHesapla(*D_Genel).UcretHesapla(DataSet, TarifeKodu);
}

long double TAnaF::SureHesapla(int Birim, const QDate& GirisTarihi, const QDate& CikisTarihi,
                               const QTime& GirisSaati, const QTime& CikisSaati) {
    return ::SureHesapla(Birim, GirisTarihi, CikisTarihi, GirisSaati, CikisSaati);
}

void TAnaF::TarifeSistemiGuncelle() {
    if (D_Genel)
        ::TarifeSistemiGuncelle(*D_Genel, [this] { ComboUCRETEnter(); });
}

bool TAnaF::eventFilter(QObject* o, QEvent* e) {
    switch (e->type()) {
    case QEvent::KeyPress: {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_ScrollLock && o->isWidgetType() && static_cast<QWidget*>(o)->window() == this &&
            !k->isAutoRepeat()) {
            ui::runGuarded([this] { GirisSCROLL(); });
            return true;
        }
        if ((o == EditPlaka || o == EditTANIM1 || o == EditTANIM2) && !(k->modifiers() & Qt::ControlModifier)) {
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                ui::runGuarded([this, o] {
                    QChar tus(13);
                    EditPlakaKeyPress(o, tus);
                });
                return true;
            }
            if (!k->text().isEmpty())
                ui::runGuarded([this, o] {
                    QChar tus(0);
                    EditPlakaKeyPress(o, tus);
                });
            return false;
        }
        break;
    }
    case QEvent::KeyRelease: {
        // Scroll Lock while another window of the program has the focus.
        auto* k = static_cast<QKeyEvent*>(e);
        // The key goes to the focused control, or to the window itself when
        // nothing in it takes the focus; the parents it passes on to are not
        // asked again.
        QWidget* alici = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
        if (k->key() == Qt::Key_ScrollLock && !k->isAutoRepeat() && o->isWidgetType() &&
            static_cast<QWidget*>(o)->window() != this && QApplication::activeWindow() != this &&
            static_cast<QWidget*>(o) == alici) {
            ui::runGuarded([this] { GirisSCROLL(); });
            return false;
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        if (o == SaatText) {
            ui::runGuarded([this] { SaatTextMouseUp(); });
            return false;
        }
        break;
    case QEvent::MouseButtonDblClick:
        if (o == Label3D1) {
            ui::runGuarded([this] { Label3D1DblClick(); });
            return true;
        }
        if (o == LabelTANIM1) {
            ui::runGuarded([this] { LabelTANIM1DblClick(); });
            return true;
        }
        if (o == LabelTANIM2) {
            ui::runGuarded([this] { LabelTANIM2DblClick(); });
            return true;
        }
        break;
    case QEvent::FocusIn:
        // Focus coming back from the combo's own list is not a new visit:
        // refilling then would throw away the tariff just picked.
        if (o == ComboUCRET && static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason &&
            !ComboUCRET->view()->isVisible())
            ui::runGuarded([this] { ComboUCRETEnter(); });
        break;
    case QEvent::Resize:
        if (o == PanelTop)
            PanelTopResize();
        break;
    default:
        break;
    }
    if (e->type() == QEvent::KeyPress && o->isWidgetType()) {
        auto* w = static_cast<QWidget*>(o);
        if (w->window() == this && FormKeyPress(o, static_cast<QKeyEvent*>(e)))
            return true;
    }
    return QMainWindow::eventFilter(o, e);
}

bool TAnaF::FormKeyPress(QObject* alici, QKeyEvent* tus) {
    // Characters only: shortcuts and Enter, Tab, Backspace stay where they are.
    const QString metin = tus->text();
    if (metin.size() != 1 || !metin.at(0).isPrint())
        return false;
    if (tus->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    if (alici == EditPlaka || EditPlaka->isAncestorOf(qobject_cast<QWidget*>(alici)))
        return false;
    for (QWidget* w = focusWidget(); w && w != this; w = w->parentWidget())
        if (kTusAlanKontroller.contains(w->objectName()))
            return false;
    EditPlaka->setFocus();
    QCoreApplication::postEvent(
        EditPlaka, new QKeyEvent(QEvent::KeyPress, tus->key(), tus->modifiers(), metin));
    return true;
}
