// The main window's side of the plate readings set aside: the one shared
// notice that counts them, the list "Kenara Ayrılan Okumalar" and the
// hand-back of a reading to its lane. The readings themselves are kept by
// TPtsKenar (lanes/PtsKenarU.h).
#include "mainwindow/AnaFormU.h"

#include "components/MvNotify.h"
#include "components/NotifyU.h"
#include "data/Genel.h"
#include "lanes/F_PtsKenardaU.h"
#include "lanes/PtsBaglantiU.h"
#include "vehicleflow/PtsIslemU.h"
#include "platform/sys/Clock.h"

#include <QDebug>
#include <QLabel>

namespace {

const QString kBaslik = QStringLiteral("MORDAVEN Vandrel");
constexpr int kKenarBildirimMs = 10000;

// The lane of a camera by this workstation's settings; -1 for none.
int kameraSeridi(const TMvStorage& Ayar, int Kamera) {
    auto id = [&Ayar](const char* Anahtar) { return Ayar.ReadValue(QString::fromLatin1(Anahtar)).trimmed().toInt(); };
    if (Kamera <= 0)
        return -1;
    if (Kamera == id("PTSGIRISKAMERAID"))
        return 1;
    if (Kamera == id("PTSGIRISKAMERA2ID"))
        return 2;
    if (Kamera == id("PTSCIKISKAMERAID"))
        return 0;
    return -1;
}

const QString PtsKenarKomutu = QStringLiteral("KOMUT=PTSKENARDAKILER");

}  // namespace

TPtsKenar TAnaF::PtsKenarDeposu() const {
    TPtsKenar d(TempDizini());
    d.KameraSeridi = [this](int Kamera) { return kameraSeridi(FsAyar, Kamera); };
    return d;
}

void TAnaF::PtsKenaraKaydet(TPtsKenarKaydi Kayit, const TClientPacket& Okuma) {
    TPtsKenar d = PtsKenarDeposu();
    if (d.Ekle(Okuma, Kayit).isEmpty())
        qWarning().noquote() << "The set-aside reading of" << Kayit.Plaka << "could not be kept in" << d.Klasor();
    // A fault says that the reading was set aside; a repeat says what it is.
    const bool hata = Kayit.Kod == PtsKenarHata || Kayit.Kod == PtsKenarKilit;
    PtsKenarBildir(Kayit.Plaka + QStringLiteral(" : ") +
                   (hata ? QStringLiteral("Okuma işlenemedi, kenara ayrıldı. ") : QString()) + Kayit.Neden);
}

void TAnaF::PtsKenarBildir(const QString& Metin) {
    if (!MvNotify1)
        return;
    // A burst of readings set aside (a box sending one reading again and
    // again) would cover the window with pop-ups: while the notice is on
    // screen it counts the ones that follow and stays a while longer.
    for (TNotifyForm* p : MvNotify1->Pencereler()) {
        if (!p || p->ClickID != PtsKenarKomutu ||
            (p->Durum != TNotifyForm::Buyuyor && p->Durum != TNotifyForm::Bekliyor))
            continue;
        ++ptsKenarBildirimSayisi_;
        p->LabelNotify->setText(QStringLiteral("%1 okuma kenara ayrıldı.\r\nListeyi açmak için tıklayın.")
                                    .arg(ptsKenarBildirimSayisi_));
        p->Gecen = 0;
        return;
    }
    ptsKenarBildirimSayisi_ = 1;
    MvNotify1->Notify(kBaslik, Metin, PtsKenarKomutu, kKenarBildirimMs);
}

void TAnaF::PtsKenardakileriAc() {
    if (!PtsKenardaF) {
        PtsKenardaF = new TF_PtsKenardaF(TempDizini(), this);
        PtsKenardaF->KameraSeridi = [this](int Kamera) { return kameraSeridi(FsAyar, Kamera); };
        PtsKenardaF->YenidenIsle = [this](const TPtsKenarKaydi& k, const TClientPacket& p) {
            return PtsKenardanYenidenIsle(k, p);
        };
        PtsKenardaF->Yenile();
    } else {
        PtsKenardaF->Yenile();
    }
    PtsKenardaF->show();
    PtsKenardaF->raise();
    PtsKenardaF->activateWindow();
}

bool TAnaF::PtsKenardanYenidenIsle(const TPtsKenarKaydi& Kayit, const TClientPacket& Okuma) {
    const char* anahtar = Kayit.Serit == 0   ? "PTSCIKISKAMERAID"
                          : Kayit.Serit == 1 ? "PTSGIRISKAMERAID"
                          : Kayit.Serit == 2 ? "PTSGIRISKAMERA2ID"
                                             : nullptr;
    const int kamera = anahtar ? FsAyar.ReadValue(QString::fromLatin1(anahtar)).trimmed().toInt() : 0;
    if (kamera <= 0 || kamera > 255) {
        MesajGoster(Kayit.Plaka + QStringLiteral(" : Okumanın şeridi bu bilgisayarda tanımlı değil; yeniden işlenemez."), 1);
        return false;
    }
    if (!PtsBaglanti) {
        MesajGoster(QStringLiteral("Plaka tanıma çalışmıyor; okuma yeniden işlenemez."), 1);
        return false;
    }
    // A pending entry set aside goes back to the pending list as it is:
    // its row keeps the moment it was read, and no second one is written.
    if (Kayit.Hareket > 0 && Kayit.Serit > 0 && PtsIslem) {
        ptsGirisKenarda_.erase(int(Kayit.Hareket));
        ptsGirisTutulan_.erase(int(Kayit.Hareket));
        if (!PtsIslem->KenardanGeriAl(Kayit.Hareket))
            MesajGoster(Kayit.Plaka + QStringLiteral(" : Bu giriş artık bekleyenler arasında değil; yeniden işlenmedi."),
                        1);
        else
            qInfo().noquote() << "Set-aside pending entry" << Kayit.Plaka << "handed back to its lane";
        return true;
    }
    // The reading as it was taken, at the moment it was read (an entry is
    // dated and an exit priced by it), carried out as it is: never taken
    // for a copy or a repeat of what came before it.
    TClientPacket p = Okuma;
    p.CameraId = quint8(kamera);
    if (!p.Zaman.isValid())
        p.Zaman = Kayit.Zaman.isValid() ? Kayit.Zaman : sys::Clock::currentDateTime();
    p.Elden = true;
    if (!PtsBaglanti->PaketAktar(p)) {
        MesajGoster(Kayit.Plaka +
                        QStringLiteral(" : Okuma şu anda işlenemiyor (veritabanı bağlantısı yok ya da okuma kuyruğu dolu). "
                                       "Daha sonra yeniden deneyin."),
                    1);
        return false;
    }
    qInfo().noquote() << "Set-aside reading of" << Kayit.Plaka << "handed back to lane" << Kayit.Serit;
    return true;
}
