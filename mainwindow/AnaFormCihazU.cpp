// The main window's outside equipment: the barrier relays on the parallel
// port, the serial barrier and loop controller, the customer and capacity
// LED displays, the customer and capacity screens on further monitors, the
// view options of the entry panel and the barrier log panel.
#include "mainwindow/AnaFormU.h"

#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "data/GenelForm.h"
#include "lanes/BariyerRoleU.h"
#include "lanes/CihazProtokolU.h"
#include "lanes/D_MetcomU.h"
#include "lanes/F_KapasiteU.h"
#include "lanes/F_MusteriBilgiU.h"
#include "lanes/PtsBaglantiU.h"
#include "platform/db/DataSet.h"
#include "platform/devices/SeriPort.h"
#include "platform/ui/SilentAbort.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// This command code is sent together with a camera id to trigger that camera. Both the entry
// trigger and the exit trigger use it.
constexpr int kKameraTetik = 21;

// The file name is added to ProgramKlasoru() by plain concatenation, and no path separator is
// inserted.
QString portAyarDosyasi(const char* Ad) { return ProgramKlasoru() + QString::fromLatin1(Ad); }

} // namespace

// ---------------------------------------------------------------------------
// Creation

void TAnaF::CihazlariOlustur() {
    ComDataPacketPts = new TComDataPacket(this);
    ComDataPacketPts->setObjectName(QStringLiteral("ComDataPacketPts"));
    ComPortPts = new TSeriPort(this);
    ComPortPts->setObjectName(QStringLiteral("ComPortPts"));
    ComPortMusteriLedDisplay = new TSeriPort(this);
    ComPortMusteriLedDisplay->setObjectName(QStringLiteral("ComPortMusteriLedDisplay"));
    ComPortLedDisplay = new TSeriPort(this);
    ComPortLedDisplay->setObjectName(QStringLiteral("ComPortLedDisplay"));
    // The plate-recognition port passes its raw bytes to the packet assembler. Each complete
    // packet then reaches ComDataPacketPtsPacket, wrapped in ui::runGuarded.
    connect(ComPortPts, &TSeriPort::VeriGeldi, ComDataPacketPts, &TComDataPacket::VeriEkle);
    connect(ComDataPacketPts, &TComDataPacket::Paket, this,
            [this](const QString& p) { ui::runGuarded([this, p] { ComDataPacketPtsPacket(p); }); });

    MusteriLedDisplayTemizleTimer = new QTimer(this);
    MusteriLedDisplayTemizleTimer->setObjectName(QStringLiteral("MusteriLedDisplayTemizleTimer"));
    // The timer is started somewhere else. Its handler stops it and puts back the default text on
    // the customer LED.
    MusteriLedDisplayTemizleTimer->setInterval(10000);
    connect(MusteriLedDisplayTemizleTimer, &QTimer::timeout, this,
            [this] { ui::runGuarded([this] { MusteriLedDisplayTemizleTimerTimer(); }); });

    // The occupancy update writes the capacity LED and screen through these.
    Cihazlar.KapasiteLedAcik = [this] { return ComPortLedDisplay->Acik(); };
    Cihazlar.KapasiteLedKomutu = [this](const QByteArray& Veri) { ComPortLedDisplay->Yaz(Veri); };
    // This does nothing while F_KapasiteF is null, for example right after EkranlariAc has deleted
    // it.
    Cihazlar.KapasiteEkraniGuncelle = [](int Kapasite, int Dolu, int Bos) {
        if (F_KapasiteF)
            F_KapasiteF->DegerleriYaz(Kapasite, Dolu, Bos);
    };

    // These are the first captions. EkranlariAc replaces them with the open or closed state of
    // each screen.
    if (StatusBar1Paneller[5])
        StatusBar1Paneller[5]->setText(QStringLiteral("Müşteri Ekranı"));
    if (StatusBar1Paneller[6])
        StatusBar1Paneller[6]->setText(QStringLiteral("Kapasite Ekranı"));

    // The barrier log panel: the reason for opening a barrier by hand.
    PanelBariyerLog = new QWidget(this);
    PanelBariyerLog->setObjectName(QStringLiteral("PanelBariyerLog"));
    // The panel starts hidden. BariyerLogPaneliGoster shows it through PanelGoster, and
    // sBtnVazgecClick closes the window it sits in.
    PanelBariyerLog->hide();
    auto* dikey = new QVBoxLayout(PanelBariyerLog);
    auto* grup = new QGroupBox(QStringLiteral("Açıklama"), PanelBariyerLog);
    MemoBariyerLog = new QPlainTextEdit(grup);
    MemoBariyerLog->setObjectName(QStringLiteral("MemoBariyerLog"));
    (new QVBoxLayout(grup))->addWidget(MemoBariyerLog);
    dikey->addWidget(grup);
    auto* dugmeler = new QHBoxLayout;
    dugmeler->addStretch(1);
    sBtnTamam = new QPushButton(QStringLiteral("Tamam"), PanelBariyerLog);
    sBtnTamam->setObjectName(QStringLiteral("sBtnTamam"));
    sBtnVazgec = new QPushButton(QStringLiteral("Vazgeç"), PanelBariyerLog);
    sBtnVazgec->setObjectName(QStringLiteral("sBtnVazgec"));
    dugmeler->addWidget(sBtnTamam);
    dugmeler->addWidget(sBtnVazgec);
    dikey->addLayout(dugmeler);
    PanelBariyerLog->resize(420, 220);
    connect(sBtnTamam, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { sBtnTamamClick(); }); });
    connect(sBtnVazgec, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { sBtnVazgecClick(); }); });
    // Menu items are found by their object name. If an item is missing, its action simply stays
    // unconnected.
    if (QAction* a = MenuOgesi(QStringLiteral("GiriBariyeriniA1")))
        connect(a, &QAction::triggered, this, [this] { ui::runGuarded([this] { GiriBariyeriniA1Click(); }); });
    if (QAction* a = MenuOgesi(QStringLiteral("kBariyeriniA1")))
        connect(a, &QAction::triggered, this, [this] { ui::runGuarded([this] { kBariyeriniA1Click(); }); });
}

// Sends box barrier, LED board and camera commands over the given link. A later call with another
// link replaces all three hooks.
void TAnaF::PtsCihazlariniBagla(TPtsBaglanti& Baglanti) {
    // A link that is gone takes no more commands.
    QPointer<TPtsBaglanti> b(&Baglanti);
    Cihazlar.KutuBariyerAc = [b](int BariyerId) {
        if (b)
            b->Metcom().BariyerAc(BariyerId);
    };
    Cihazlar.KutuLedPanoYaz = [b](const QString& Satir) {
        if (b)
            b->Metcom().LedPanoYaz(Satir);
    };
    Cihazlar.KameraKomutu = [b](int KameraId, int Komut) {
        // The id and the command are each narrowed to one byte, so an id above 255 wraps around
        // modulo 256.
        if (b)
            b->KameraKomutuGonder(static_cast<quint8>(KameraId), static_cast<quint8>(Komut));
    };
}

// ---------------------------------------------------------------------------
// Barrier relays on the parallel port

void TAnaF::BariyerSinyali(int Tur) { Bariyer->Sinyal(Tur); }

void TAnaF::TimerBariyerTimer() { Bariyer->Birak(); }

// ---------------------------------------------------------------------------
// Barriers through the controller or the plate-recognition box

void TAnaF::GirisBariyeriAc(int Serit) {
    // A value of -1 means the lane has to be chosen: the BariyerSec hook picks it, or lane 1 is
    // used when no hook is set. Any result other than 1 or 2 does nothing.
    if (Serit == -1)
        Serit = Formlar.BariyerSec ? Formlar.BariyerSec() : 1;
    if (Serit != 1 && Serit != 2)
        return;
    // An installed entry-barrier hook takes over completely; the box and controller paths are
    // skipped.
    if (Cihazlar.GirisBariyerKomutu) {
        Cihazlar.GirisBariyerKomutu(Serit);
        return;
    }
    // The box knows its barriers by the lane's camera, read as the settings
    // stand now (the plate link may have been set up anew).
    const bool kutu = AyarSayi(QStringLiteral("PTSTIP")) == 1;
    const int kamera =
        kutu ? AyarSayi(Serit == 1 ? QStringLiteral("PTSGIRISKAMERAID") : QStringLiteral("PTSGIRISKAMERA2ID")) : 0;
    // Both the camera id and the lane's barrier id are handed over. cihaz::GirisBariyerKomutu
    // decides the command's target and its Id.
    BariyerKomutuGonder(
        cihaz::GirisBariyerKomutu(kutu, kamera, Serit == 1 ? GirisBariyerId : Giris2BariyerId, PtsPortAcik));
}

void TAnaF::CikisBariyeriAc() {
    // Precedence is the same as at the entry: the hook comes first, then the box or the
    // controller, chosen by PTSTIP.
    if (Cihazlar.CikisBariyerKomutu) {
        Cihazlar.CikisBariyerKomutu();
        return;
    }
    const bool kutu = AyarSayi(QStringLiteral("PTSTIP")) == 1;
    const int kamera = kutu ? AyarSayi(QStringLiteral("PTSCIKISKAMERAID")) : 0;
    BariyerKomutuGonder(cihaz::CikisBariyerKomutu(kutu, kamera, CikisBariyerId, PtsPortAcik));
}

// Kutu commands go through the link bound by PtsCihazlariniBagla and are dropped if no link is
// bound. Kontrolcu writes a framed command to the serial port without checking PtsPortAcik here.
// Yok sends nothing.
void TAnaF::BariyerKomutuGonder(const cihaz::TBariyerKomutu& Komut) {
    switch (Komut.Hedef) {
    case cihaz::TBariyerKomutu::Kutu:
        if (Cihazlar.KutuBariyerAc)
            Cihazlar.KutuBariyerAc(Komut.Id);
        break;
    case cihaz::TBariyerKomutu::Kontrolcu:
        ComPortPts->Yaz(cihaz::BariyerCercevesi(Komut.Id));
        break;
    case cihaz::TBariyerKomutu::Yok:
        break;
    }
}

// Each call closes the port, resets the packet buffer and clears PtsPortAcik before reading the
// ids again. That way every reopen reflects the current settings.
void TAnaF::PtsComAc() {
    ComPortPts->Kapat();
    ComDataPacketPts->Sifirla();
    PtsPortAcik = false;
    GirisLoopId = AyarSayi(QStringLiteral("PTSGIRISLOOPID"));
    Giris2LoopId = AyarSayi(QStringLiteral("PTSGIRIS2LOOPID"));
    CikisLoopId = AyarSayi(QStringLiteral("PTSCIKISLOOPID"));
    // With the box (PTSTIP 1), the barrier ids are the lanes' camera ids. PtsPortAcik becomes true
    // even if the serial port below is never opened.
    if (AyarSayi(QStringLiteral("PTSTIP")) == 1) {
        GirisBariyerId = AyarSayi(QStringLiteral("PTSGIRISKAMERAID"));
        Giris2BariyerId = AyarSayi(QStringLiteral("PTSGIRISKAMERA2ID"));
        CikisBariyerId = AyarSayi(QStringLiteral("PTSCIKISKAMERAID"));
        PtsPortAcik = true;
    } else {
        GirisBariyerId = AyarSayi(QStringLiteral("PTSGIRISBARIYERID"));
        Giris2BariyerId = AyarSayi(QStringLiteral("PTSGIRIS2BARIYERID"));
        CikisBariyerId = AyarSayi(QStringLiteral("PTSCIKISBARIYERID"));
    }
    // With the plate-recognition box the barrier commands go to the box, so
    // the serial controller is opened only for its loops; a box-only site
    // has no controller and must not get its error at every start.
    const bool kutu = AyarSayi(QStringLiteral("PTSTIP")) == 1;
    // Example: a box site whose loop ids are all 0 gets kullan false and returns here, with
    // PtsPortAcik still true. A controller site with only CikisBariyerId 3 opens the port.
    const bool kullan = GirisLoopId > 0 || Giris2LoopId > 0 || CikisLoopId > 0 ||
                        (!kutu && (GirisBariyerId > 0 || Giris2BariyerId > 0 || CikisBariyerId > 0));
    if (!kullan)
        return;
    // The packet markers are set before the port opens, so bytes that arrive right after Ac are
    // already split into packets.
    ComDataPacketPts->BaslangicMetniAyarla(cihaz::KontrolcuPaketBaslangici());
    ComDataPacketPts->BitisMetniAyarla(cihaz::KontrolcuPaketBitisi());
    // On failure the reason is logged and the operator gets a message. PtsPortAcik keeps the value
    // set above: false on a controller site, true on a box site.
    if (!ComPortPts->Ac(TSeriPortAyarlari::Oku(portAyarDosyasi("ptscomport.ini")))) {
        qWarning().noquote() << ComPortPts->Hata();
        BilgiMesaji(QStringLiteral("Bariyer ve dedektör kontrol sistemi kullanılan com port açılamadı."));
        return;
    }
    PtsPortAcik = true;
}

void TAnaF::ComDataPacketPtsPacket(const QString& Paket) {
    if (!D_Genel || !D_Genel->Vandrel_DB.connected())
        return;
    // Packets that arrive while the database is down are ignored, and so is a packet that yields
    // no loop number (a negative n).
    const int n = cihaz::DonguNumarasi(Paket);
    if (n < 0)
        return;
    const cihaz::TDonguSeritleri seritler = cihaz::DonguSeritleri(n, GirisLoopId, Giris2LoopId, CikisLoopId);
    const bool fisYazdir = AyarAcik(QStringLiteral("GIRISLOOPFISYAZDIR"));
    // Each lane flagged by DonguSeritleri is handled: entry lane 1, then entry lane 2, then the
    // exit.
    for (int serit : {1, 2}) {
        if (!(serit == 1 ? seritler.Giris1 : seritler.Giris2))
            continue;
        // With GIRISLOOPFISYAZDIR on, the loop behaves like pressing Enter (character 13) in the
        // plate box. Just before the key handler runs, the lane is stored in ComDataPacketPtsTag
        // and ComDataPacketPts is passed as the sender.
        if (fisYazdir) {
            ComDataPacketPtsTag = serit;
            QChar tus(13);
            EditPlakaKeyPress(ComDataPacketPts, tus);
        } else {
            GirisKamerasiTetikle(serit);
        }
    }
    if (seritler.Cikis)
        CikisKamerasiTetikle();
}

void TAnaF::GirisKamerasiTetikle(int Serit) {
    // The camera id is read from the settings on every trigger. An id of 0 or below, or an empty
    // KameraKomutu hook, sends nothing.
    const int id = AyarSayi(Serit == 2 ? QStringLiteral("PTSGIRISKAMERA2ID") : QStringLiteral("PTSGIRISKAMERAID"));
    if (id > 0 && Cihazlar.KameraKomutu)
        Cihazlar.KameraKomutu(id, kKameraTetik);
}

void TAnaF::CikisKamerasiTetikle() {
    const int id = AyarSayi(QStringLiteral("PTSCIKISKAMERAID"));
    if (id > 0 && Cihazlar.KameraKomutu)
        Cihazlar.KameraKomutu(id, kKameraTetik);
}

// ---------------------------------------------------------------------------
// LED displays

void TAnaF::MusteriLedAc() {
    ComPortMusteriLedDisplay->Kapat();
    // Closing the port and clearing MusteriLedAcik first means a display that is switched off, or
    // fails to open, gets no serial writes from MusteriLedYaz.
    MusteriLedAcik = false;
    if (!AyarAcik(QStringLiteral("LEDMUSTERIEKRANKULLAN")))
        return;
    if (!ComPortMusteriLedDisplay->Ac(TSeriPortAyarlari::Oku(portAyarDosyasi("musterileddisplaycomport.ini")))) {
        qWarning().noquote() << ComPortMusteriLedDisplay->Hata();
        BilgiMesaji(QStringLiteral("Müşteri Led Display sistemi için kullanılan com port açılamadı."));
        return;
    }
    MusteriLedAcik = true;
    // A display that has just opened shows the configured default lines at once.
    MusteriLedVarsayilan();
}

void TAnaF::KapasiteLedAc() {
    // Unlike the customer display, no open flag is kept here. dolulukYaz asks the port itself
    // through Cihazlar.KapasiteLedAcik.
    ComPortLedDisplay->Kapat();
    if (!AyarAcik(QStringLiteral("LEDDISPLAYKULLAN")))
        return;
    if (!ComPortLedDisplay->Ac(TSeriPortAyarlari::Oku(portAyarDosyasi("leddisplaycomport.ini")))) {
        qWarning().noquote() << ComPortLedDisplay->Hata();
        BilgiMesaji(QStringLiteral("Led Display (Kapasite durum ekranı) sistemi için kullanılan com port açılamadı."));
        return;
    }
    // The display shows the occupancy from the start, not only after the
    // next vehicle moves.
    DolulukGuncelle();
}

void TAnaF::MusteriLedYaz(const QString& Metin) {
    // When a customer LED hook is installed, it receives the whole text and both paths below are
    // skipped.
    if (Cihazlar.MusteriLedKomutu) {
        Cihazlar.MusteriLedKomutu(Metin);
        return;
    }
    // The text is split into display lines. On a box site, each line goes to the box's LED board
    // without an index. Otherwise each line is framed with its index i for the serial display, and
    // only while MusteriLedAcik is set.
    const QStringList satirlar = cihaz::MusteriLedSatirlari(Metin);
    const bool kutu = AyarSayi(QStringLiteral("PTSTIP")) == 1;
    for (int i = 0; i < satirlar.size(); ++i) {
        if (kutu) {
            if (Cihazlar.KutuLedPanoYaz)
                Cihazlar.KutuLedPanoYaz(satirlar[i]);
        } else if (MusteriLedAcik) {
            ComPortMusteriLedDisplay->Yaz(cihaz::MusteriLedCercevesi(i, satirlar[i]));
        }
    }
}

void TAnaF::MusteriLedVarsayilan() {
    QStringList satirlar;
    // Example: if settings MUSTERILEDDISPLAY1 to 4 hold A, B, an empty value and D, the text sent
    // is A\r\nB\r\n\r\nD.
    for (int i = 1; i <= 4; ++i)
        satirlar << FsAyar.ReadValue(QStringLiteral("MUSTERILEDDISPLAY%1").arg(i));
    MusteriLedYaz(satirlar.join(QStringLiteral("\r\n")));
}

void TAnaF::MusteriLedDisplayTemizleTimerTimer() {
    // The timer is stopped first, so the default text is written once per start and not every ten
    // seconds.
    MusteriLedDisplayTemizleTimer->stop();
    MusteriLedVarsayilan();
}

// ---------------------------------------------------------------------------
// Screens on further monitors

void TAnaF::EkranlariAc() {
    // Both screens are deleted on every call and, depending on the settings, created again.
    // Deleting a null pointer does nothing.
    delete F_MusteriBilgiF;
    F_MusteriBilgiF = nullptr;
    delete F_KapasiteF;
    F_KapasiteF = nullptr;
    StatusBar1Paneller[5]->setText(QStringLiteral("Müşteri Ekranı Kapalı"));
    StatusBar1Paneller[6]->setText(QStringLiteral("Kapasite Ekranı Kapalı"));
    const int monitorSayisi = int(QGuiApplication::screens().size());
    if (AyarAcik(QStringLiteral("MUSTERIEKRANKULLAN"))) {
        // The setting counts monitors from 1 and defaults to 2. Example: 2 becomes index 1, which
        // is used only when at least two screens exist. Otherwise the status keeps showing
        // "Kapalı".
        const int monitor = AyarSayi(QStringLiteral("MUSTERIEKRANMONITOR"), 2) - 1;
        if (monitor >= 0 && monitor < monitorSayisi) {
            auto* f = new TF_MusteriBilgiF();
            f->show();
            MonitordeGoster(f, monitor);
            StatusBar1Paneller[5]->setText(QStringLiteral("Müşteri Ekranı Açık"));
        }
    }
    if (AyarAcik(QStringLiteral("KAPASITEEKRANKULLAN"))) {
        const int monitor = AyarSayi(QStringLiteral("KAPASITEEKRANMONITOR"), 2) - 1;
        if (monitor >= 0 && monitor < monitorSayisi) {
            auto* f = new TF_KapasiteF();
            f->show();
            MonitordeGoster(f, monitor);
            StatusBar1Paneller[6]->setText(QStringLiteral("Kapasite Ekranı Açık"));
            // The new capacity screen gets the current occupancy right away.
            DolulukGuncelle();
        }
    }
}

void TAnaF::GorunumAyarla() {
    // Each section is hidden when its GORUNUM_ setting is on. The extra-information section is the
    // memo's parent widget, and it is changed only if that parent exists.
    RadioGroupGiris->setVisible(!AyarAcik(QStringLiteral("GORUNUM_GIRISNEDENIBOLUMUNUGIZLE")));
    ComboUCRET->setVisible(!AyarAcik(QStringLiteral("GORUNUM_UCRETTURUBOLUMUNUGIZLE")));
    if (QWidget* ekBilgi = MemoACIKLA->parentWidget())
        ekBilgi->setVisible(!AyarAcik(QStringLiteral("GORUNUM_EKBILGILERBOLUMUNUGIZLE")));
}

// ---------------------------------------------------------------------------
// Barrier log panel

void TAnaF::GiriBariyeriniA1Click() { BariyerLogPaneliGoster(1); }

void TAnaF::kBariyeriniA1Click() { BariyerLogPaneliGoster(2); }

// Opens a new barrier log row and shows the panel. Tur 1 belongs to the entry barrier and 2 to the
// exit, as sBtnTamamClick handles them.
void TAnaF::BariyerLogPaneliGoster(int Tur) {
    if (!D_Genel)
        return;
    db::DataSet& d = D_Genel->BariyerLog_Ds;
    // After reopening and appending, exactly one row is in insert mode, waiting for sBtnTamamClick
    // to post it.
    YenidenAc(d);
    d.append();
    // A panel closed in any other way than "Tamam" leaves no row behind.
    const auto bitir = qScopeGuard([this, &d] {
        BariyerLogTuru = 0;
        if (d.editing())
            d.cancel();
    });
    // BariyerLogTuru is set only while PanelGoster runs. The guard sets it back to 0 when this
    // function returns.
    BariyerLogTuru = Tur;
    MemoBariyerLog->clear();
    // The panel lines up with the left edge of the plate entry panel, in this window's
    // coordinates, and keeps its own vertical position.
    PanelBariyerLog->move(PanPlakaGir->mapTo(this, QPoint(0, 0)).x(), PanelBariyerLog->y());
    PanelGoster(PanelBariyerLog, QStringLiteral("Bariyer Log Açıklama"), false);
}

void TAnaF::sBtnTamamClick() {
    // The type is copied first, because once the panel closes the guard in BariyerLogPaneliGoster
    // sets BariyerLogTuru back to 0.
    const int tur = BariyerLogTuru;
    db::DataSet& d = D_Genel->BariyerLog_Ds;
    // The row is posted before any barrier moves, so if the post throws, the barrier stays shut.
    if (d.editing()) {
        d.fieldByName(QStringLiteral("ACIKLAMA")).setValue(MemoBariyerLog->toPlainText());
        d.fieldByName(QStringLiteral("ISLEMTURU")).setValue(tur);
        d.post();
    }
    // Each opening pulses the parallel-port relay and also sends the controller or box command.
    // Any other type just closes the panel.
    if (tur == 1) {
        BariyerSinyali(1);
        GirisBariyeriAc(1);
    } else if (tur == 2) {
        BariyerSinyali(2);
        CikisBariyeriAc();
    }
    sBtnVazgecClick();
}

void TAnaF::sBtnVazgecClick() {
    // The window is closed only when it is not the main window itself.
    if (QWidget* pencere = PanelBariyerLog->window(); pencere && pencere != this)
        pencere->close();
}
