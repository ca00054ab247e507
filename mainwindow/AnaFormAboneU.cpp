// The main window's subscriber cards and notifications: the card server of
// the card-reader agent, card entries and exits (requests to the engine),
// the subscription expiry warnings and what a click on a notification
// opens.
#include "mainwindow/AnaFormU.h"
#include "mainwindow/AnaFormArayuzU.h"

#include "components/MvFiltreDateEdit.h"
#include "components/MvNotify.h"
#include "data/D_GenelU.h"
#include "data/EssExceptionClassU.h"
#include "data/Genel.h"
#include "data/MvStorage.h"
#include "data/Mesajlar.h"
#include "lanes/KartSunucusuU.h"
#include "platform/db/DataSet.h"
#include "platform/db/Statement.h"
#include "platform/sys/Clock.h"
#include "platform/ui/SilentAbort.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDebug>
#include <QBoxLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTimer>
#include <QStatusBar>
#include <QGuiApplication>
#include <QScreen>
#include <stdexcept>

namespace {

const QString kBaslik = QStringLiteral("MORDAVEN Vandrel");
constexpr int kKartBildirimMs = 10000;
constexpr int kAboneBildirimMs = 9000;
const QString kListeKomutu = QStringLiteral("KOMUT=ABONELIKSURESIBITENLISTESI");
const QString kBilgiKomutu = QStringLiteral("KOMUT=ABONEBILGISI=");
// Expiry warnings shown one pop-up each; more are counted in one pop-up.
constexpr int kEnFazlaTekUyari = 3;

bool izinliMi(const QList<QHostAddress>& Izinli, const QHostAddress& Adres) {
    if (Izinli.isEmpty())
        return true;
    for (const QHostAddress& a : Izinli)
        if (a.isEqual(Adres, QHostAddress::TolerantConversion))
            return true;
    return false;
}

// The open window of a form class ("TF_AboneF" is the window "F_AboneF").
QWidget* acikForm(const QString& SinifAdi) {
    const QString ad = SinifAdi.mid(1);
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == ad || QLatin1String(w->metaObject()->className()) == SinifAdi)
            return w;
    return nullptr;
}

// Runs a form's command by the name of its button or action; false when
// the form has neither.
bool komutCalistir(QWidget* Form, const QString& Ad) {
    if (auto* b = Form->findChild<QAbstractButton*>(Ad)) {
        b->click();
        return true;
    }
    if (auto* a = Form->findChild<QAction*>(Ad)) {
        a->trigger();
        return true;
    }
    return false;
}

} // namespace

void TAnaF::AboneKartlariHazirla() {
    MvNotify1 = new TMvNotify(this);
    MvNotify1->setObjectName(QStringLiteral("MvNotify1"));
    MvNotify1->NotifyWidth = 200;
    MvNotify1->NotifyHeight = 130;
    MvNotify1->OnMvNotifyClick = [this](QObject* Sender, const QString& ClickID) {
        ui::runGuarded([&] { MvNotify1MvNotifyClick(Sender, ClickID); });
    };
    // The pop-ups stack above the status bar: its panels (the clock, the
    // plate-recognition link, the capacity) stay in view.
    MvNotify1->CalismaAlaniAl = [this] {
        const QScreen* ekran = screen() ? screen() : QGuiApplication::primaryScreen();
        QRect alan = ekran ? ekran->availableGeometry() : QRect();
        if (StatusBar1 && StatusBar1->isVisible()) {
            const int ust = StatusBar1->mapToGlobal(QPoint(0, 0)).y();
            if (ust > alan.top() && ust <= alan.bottom())
                alan.setBottom(ust - 1);
        }
        return alan;
    };

    UDPServerOzelOkuyucu = new TKartSunucusu(this);
    UDPServerOzelOkuyucu->setObjectName(QStringLiteral("UDPServerOzelOkuyucu"));
    connect(UDPServerOzelOkuyucu, &TKartSunucusu::Datagram, this,
            [this](const QByteArray& Veri, const QHostAddress& Gonderen) {
                ui::runGuarded([&] { UDPServerOzelOkuyucuUDPRead(Veri, Gonderen); });
            });
    // Cards the full queue dropped are told in the error log, one block for
    // each time the queue ran over.
    connect(UDPServerOzelOkuyucu, &TKartSunucusu::Atildi, this, [this](qint64 Sayi, int Sinir) {
        const QString m = QStringLiteral("Kart okuyucu kuyruğu doldu: %1 kart okuması atıldı "
                                         "(kuyrukta en fazla %2 okuma bekleyebilir).")
                              .arg(Sayi)
                              .arg(Sinir);
        if (EssException)
            EssException->HataYaz(std::runtime_error(m.toUtf8().toStdString()));
    });

    // A card reading that fails is told without a box, and the readers go on.
    AracIslem->KartHatasi = [this](const QString& Kart, bool Giris, const std::exception& E) {
        // Without its database the card waits for it, as the plate
        // readings do; the window goes to its lost-database state.
        if (ptsVeritabaniKaybi(E)) {
            AracIslem->KartBeklet(Kart, Giris);
            return false;
        }
        const QString neden = ptsHataMetni(E);
        qWarning().noquote() << "Card reading" << Kart << "could not be carried out:" << neden;
        if (EssException)
            EssException->HataYaz(std::runtime_error(
                (QStringLiteral("Kart okuması işlenemedi: ") + Kart + QStringLiteral(" : ") + neden).toStdString()));
        MvNotify1->Notify(kBaslik, Kart + QStringLiteral(" Kart okuması işlenemedi. ") + neden, QString(),
                          kKartBildirimMs);
        return true;
    };

    AboneUYARI = new QTimer(this);
    AboneUYARI->setObjectName(QStringLiteral("AboneUYARI"));
    connect(AboneUYARI, &QTimer::timeout, this, [this] { ui::runGuarded([this] { AboneUYARITimer(); }); });

    if (!Formlar.AboneHareketBildirimi)
        Formlar.AboneHareketBildirimi = [this](bool Giris) { AboneHareketBildir(Giris); };
    AboneKartTestDugmeleriEkle(DebugPanel);
}

// ---------------------------------------------------------------------------
// The current subscriber and cards

void TAnaF::AboneBilgiDoldur(const QString& Anahtar, const db::Statement& Satir) {
    AboneBilgiTemizle();
    AracIslem->AboneBilgiDoldur(Anahtar, Satir);
}

bool TAnaF::AboneKartBul(const QString& KartId, QString& Plaka) {
    return AracIslem->AboneKartBul(KartId, Plaka, SeciliUcretKodu());
}

void TAnaF::AboneKartIslem(const QString& KartId, bool Giris) {
    TAracIstegi Istek = AracIstegi(Giris ? TAracIstekTuru::KartGiris : TAracIstekTuru::KartCikis);
    Istek.KartNo = KartId;
    AracIslem->Islem(Istek);
}

void TAnaFAracArayuzu::KartBildirimi(const QString& Metin) {
    f_.MvNotify1->Notify(kBaslik, Metin, QString(), kKartBildirimMs);
}

bool TAnaFAracArayuzu::CikisPanelineVer(const QString& Plaka) {
    // Only a workstation whose exit camera has its panel: the card's car is
    // an exit reading without a picture, priced there (F8 / F9).
    if (!f_.panCIKIS || !f_.panCIKIS->isVisibleTo(&f_) || !f_.PtsIslem)
        return false;
    TClientPacket okuma;
    okuma.Kind = 1;
    okuma.Plate = Plaka;
    // (on the program clock, as every reading: the stay is priced to it)
    okuma.Zaman = ProgramSimdi();
    f_.WMPtsCikis(0, okuma);
    return true;
}

void TAnaFAracArayuzu::KartKayitliDegil(const QString& Kart) {
    // A reader that reads card after unknown card fills no screen: while
    // the notice is up it names the last card and counts them all, and
    // stays up as long as they come.
    const QString tek = Kart + QStringLiteral(" ") + QStringLiteral(" Abone kartı kayıtlı değil.");
    if (!kayitsizKartMetni_.isEmpty()) {
        const QString metin = tek + QStringLiteral("\r\n(%1 kart)").arg(kayitsizKartSayisi_ + 1);
        if (f_.MvNotify1->MetniYenile(kayitsizKartMetni_, metin)) {
            ++kayitsizKartSayisi_;
            kayitsizKartMetni_ = metin;
            return;
        }
    }
    kayitsizKartSayisi_ = 1;
    kayitsizKartMetni_ = tek;
    f_.MvNotify1->Notify(kBaslik, tek, QString(), kKartBildirimMs);
}

// ---------------------------------------------------------------------------
// The card server

bool TAnaF::OzelOkuyucuAc() {
    UDPServerOzelOkuyucu->Kapat();
    if (!DepoAcik(FsAyar, QStringLiteral("OZELOKUYUCUKULLAN")))
        return true;
    const QString dinleme = FsAyar.ReadValue(QStringLiteral("OZELOKUYUCUDINLEMEADRESI")).trimmed();
    OzelOkuyucuDinlemeAdresi = dinleme.isEmpty() ? QHostAddress(QHostAddress::Any) : QHostAddress(dinleme);
    OzelOkuyucuIzinliAdresler.clear();
    const QStringList izinli = FsAyar.ReadValue(QStringLiteral("OZELOKUYUCUIZINLIADRESLER"))
                                   .split(QRegularExpression(QStringLiteral("[,;\\s]+")), Qt::SkipEmptyParts);
    for (const QString& s : izinli)
        OzelOkuyucuIzinliAdresler.append(QHostAddress(s));
    bool sayi = false;
    const uint port = FsAyar.ReadValue(QStringLiteral("OZELOKUYUCUPORT")).trimmed().toUInt(&sayi);
    // The agent broadcasts its datagrams: only a server on all addresses
    // (or on the broadcast address) receives them; one on a single address
    // takes datagrams sent to that address.
    if (!sayi || port < 1 || port > 65535 || OzelOkuyucuDinlemeAdresi.isNull() ||
        !UDPServerOzelOkuyucu->Ac(OzelOkuyucuDinlemeAdresi, static_cast<quint16>(port))) {
        UDPServerOzelOkuyucu->Kapat();
        MesajGoster(QStringLiteral("Ozel okuyucu UDP portu açılamadı."), 1);
        return false;
    }
    return true;
}

void TAnaF::UDPServerOzelOkuyucuUDPRead(const QByteArray& Veri, const QHostAddress& Gonderen) {
    if (!izinliMi(OzelOkuyucuIzinliAdresler, Gonderen))
        return;
    // Between a log-out and the next login there is no database to let
    // anybody in with: readings are dropped. While the database is lost
    // they wait for it (below).
    const bool bagli = D_Genel && D_Genel->Vandrel_DB.connected();
    if (!D_Genel || (!bagli && !vtKoptu_))
        return;
    const std::optional<TKartOkumasi> okuma = TAracIslem::KartDatagrami(Veri);
    if (!okuma)
        return;
    const QString& cihaz = okuma->CihazId;
    const QString& kart = okuma->KartId;
    // The side of the reader; a reader configured for neither is ignored.
    const QString girisId = FsAyar.ReadValue(QStringLiteral("OZELOKUYUGIRISID"));
    const QString cikisId = FsAyar.ReadValue(QStringLiteral("OZELOKUYUCIKISID"));
    const bool giris = !girisId.isEmpty() && cihaz == girisId;
    const bool tanimli = giris || (!cikisId.isEmpty() && cihaz == cikisId);
    if (!bagli) {
        if (tanimli)
            AracIslem->KartBeklet(kart, giris);
        return;
    }

    // Enrolment: the subscriber card waits on its card number edit.
    if (TAcikKart* k = D_Genel ? D_Genel->AcikKart(QStringLiteral("TK_AboneF")) : nullptr; k && k->Form &&
                                                                                       k->Form->isVisible()) {
        const QWidget* odak = k->Form->focusWidget();
        const QString odakAdi = odak ? odak->objectName() : QString();
        db::DataSet* ds = nullptr;
        if (odakAdi == QLatin1String("DBEditAboneKartNo"))
            ds = &D_Genel->Abone_Ds;
        else if (odakAdi == QLatin1String("DBEditAboneKartNoArac"))
            ds = &D_Genel->Arac_Ds;
        if (ds) {
            if (ds->active()) {
                if (ds->state() == db::DataSetState::Browse)
                    ds->edit();
                ds->fieldByName(QStringLiteral("KARTNO")).setValue(kart);
            }
            return;
        }
    }

    if (tanimli)
        AboneKartIslem(kart, giris);
}

void TAnaF::bekleyenKartlariIsle() {
    for (const TAracIslem::TBekleyenKart& k : AracIslem->BekleyenKartlariAl())
        AboneKartIslem(k.Kart, k.Giris);
}

// ---------------------------------------------------------------------------
// Notifications

void TAnaF::AboneHareketBildir(bool Giris) {
    if (AboneBilgi.AboneKodu <= 0 || AboneBilgi.Uyar == 0)
        return;
    const QString metin = QStringLiteral("Plaka No : ") + AboneBilgi.Plaka + QStringLiteral("\r\n") +
                          AboneBilgi.AdiSoyadi + QStringLiteral("\r\n") + AboneBilgi.Aciklama;
    const QString komut = kBilgiKomutu + QString::number(AboneBilgi.AboneKodu, 'f', 0);
    if (Giris)
        MvNotify1->Notify(QStringLiteral("Abone Giriş Yaptı!"), metin, komut, kAboneBildirimMs, Qt::white,
                          QColor(210, 252, 186));
    else
        MvNotify1->Notify(QStringLiteral("Abone Çıkış Yaptı!"), metin, komut, kAboneBildirimMs, Qt::white,
                          QColor(118, 243, 218));
}

void TAnaF::AboneUyariBaslat(bool Etkin) {
    if (!Etkin) {
        AboneUYARI->stop();
        return;
    }
    AboneUYARI->setInterval(10);
    AboneUYARI->start();
}

void TAnaF::AboneUYARITimer() {
    if (!D_Genel || !D_Genel->Vandrel_DB.connected()) {
        AboneUYARI->stop();
        return;
    }
    // The next pass, or none, is set first: a failing pass must not make
    // the short first interval repeat.
    const int tekrar = ParkAyariSayi("ABONEBITTEKRAR");
    if (tekrar > 0)
        AboneUYARI->setInterval(tekrar * 60000);
    else
        AboneUYARI->stop();

    const int gun = ParkAyariSayi("ABONEBITGUNONCE");
    if (ParkAyariSayi("ABONEBITUYAR") != 1 || tekrar < 0 || gun < 0)
        return;
    const QStringList uyarilar = TAracIslem::AbonelikUyarilari(sys::Clock::currentDateTime().date(), gun);
    // A few subscribers get a pop-up each; more would cover the window, so
    // they get one that counts them and opens their list.
    QStringList metinler = uyarilar;
    if (uyarilar.size() > kEnFazlaTekUyari)
        metinler = QStringList{QStringLiteral("Aboneliği bitmiş ya da %1 gün içinde bitecek %2 abone var.")
                                   .arg(gun)
                                   .arg(uyarilar.size()) +
                               QStringLiteral("\r\n") + QStringLiteral("Listeyi açmak için tıklayın.")};
    for (const QString& u : metinler)
        MvNotify1->Notify(QStringLiteral("Abonelik Uyarısı!"), u, kListeKomutu, kAboneBildirimMs, Qt::white,
                          QColor(255, 255, 185));
}

void TAnaF::MvNotify1MvNotifyClick(QObject* Sender, const QString& ClickID) {
    Q_UNUSED(Sender);
    FBildirimKomutu = ClickID;
    QCoreApplication::postEvent(this, new TMesajOlayi(WM_BILDIRIMKOMUTU));
}

void TAnaF::WMBildirimKomutu() {
    if (FBildirimKomutu.isEmpty())
        return;
    const QString komut = FBildirimKomutu;
    auto bitir = qScopeGuard([this] {
        MvNotify1->ClearNotify();
        FBildirimKomutu.clear();
    });
    MvNotify1->CloseNotify(komut);
    if (komut.contains(QLatin1String("ABONELIKSURESIBITENLISTESI"))) {
        FormAc(QStringLiteral("TF_AboneF"));
        QWidget* form = acikForm(QStringLiteral("TF_AboneF"));
        if (!form)
            return;
        const int gun = ParkAyariSayi("ABONEBITGUNONCE");
        const QDate bugun = sys::Clock::currentDateTime().date();
        komutCalistir(form, QStringLiteral("IQGrapTemizle"));
        if (auto* t1 = form->findChild<TMvFiltreDateEdit*>(QStringLiteral("DateEditTARIH1")))
            t1->SetDate(bugun.addDays(-gun));
        if (auto* t2 = form->findChild<TMvFiltreDateEdit*>(QStringLiteral("DateEditTARIH2")))
            t2->SetDate(bugun.addDays(gun));
        komutCalistir(form, QStringLiteral("IQGrapFiltrele"));
        form->show();
        form->raise();
    } else if (komut.contains(QLatin1String("PTSKENARDAKILER"))) {
        PtsKenardakileriAc();
    } else if (komut.contains(QLatin1String("ABONEBILGISI"))) {
        bool sayi = false;
        const double anahtar = komut.mid(komut.indexOf(kBilgiKomutu) + kBilgiKomutu.size()).toDouble(&sayi);
        FormAc(QStringLiteral("TK_AboneF"));
        db::DataSet& a = D_Genel->Abone_Ds;
        if (!a.active())
            a.open();
        if (sayi)
            a.locate(QStringLiteral("BLABONEKODU"), anahtar);
        if (QWidget* form = acikForm(QStringLiteral("TK_AboneF"))) {
            form->show();
            form->raise();
        }
    }
}

// ---------------------------------------------------------------------------
// Debug panel

void TAnaF::AboneKartTestDugmeleriEkle(QWidget* Panel) {
    if (!Panel)
        return;
    auto dugme = [this, Panel](const char* ad, const QString& baslik, bool giris) {
        auto* b = new QPushButton(baslik, Panel);
        b->setObjectName(QString::fromLatin1(ad));
        connect(b, &QPushButton::clicked, this, [this, giris] { ui::runGuarded([&] { AboneKartTestClick(giris); }); });
        return b;
    };
    QPushButton* girisB = dugme("ButtonAboneKartGirisi", QStringLiteral("Abone Kart Girişi"), true);
    QPushButton* cikisB = dugme("ButtonAboneKartCikisi", QStringLiteral("Abone Kart Çıkışı"), false);
    QLayout* duzen = Panel->layout();
    if (!duzen)
        duzen = new QHBoxLayout(Panel);
    duzen->addWidget(girisB);
    duzen->addWidget(cikisB);
}

void TAnaF::AboneKartTestClick(bool Giris) {
    bool tamam = false;
    const QString kart = QInputDialog::getText(this, QStringLiteral("Kart ID"), QStringLiteral("Kart ID"),
                                               QLineEdit::Normal, QStringLiteral("55667788"), &tamam);
    if (tamam)
        AboneKartIslem(kart, Giris);
}
