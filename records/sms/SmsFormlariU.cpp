#include "records/sms/SmsFormlariU.h"

#include "components/MvFiltreDateEdit.h"
#include "data/D_GenelU.h"
#include "data/GenelForm.h"
#include "data/OturumU.h"
#include "records/KayitPenceresiU.h"
#include "records/sms/K_TopluSMSU.h"
#include "records/sms/TopluSmsU.h"

#include <QApplication>

namespace {

// The open bulk SMS window, or a new one that lives until it is closed.
TK_TopluSMSF* smsFormu() {
    if (!K_TopluSMSF) {
        FormAcGoster(K_TopluSMSF, false);
        K_TopluSMSF->setAttribute(Qt::WA_DeleteOnClose);
    }
    return K_TopluSMSF;
}

void goster(TK_TopluSMSF* f) {
    // Under a modal window (the subscriber list) a window of its own would
    // take no input: there it is shown modally.
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != f) {
        f->hide();
        ModalGoster(f);
        return;
    }
    f->show();
    f->raise();
    f->activateWindow();
}

} // namespace

void SmsFormlariniBagla(TKayitPenceresi& AnaPencere) {
    TFormKancalari& Formlar = AnaPencere.FormKancalari();
    Formlar.Acicilar[QStringLiteral("TK_TopluSMSF")] = [] {
        TK_TopluSMSF* f = smsFormu();
        f->Temizle();
        f->IQGrapFiltreleClick();
        goster(f);
    };
    Formlar.Acicilar[QStringLiteral("TK_TopluSMSF.Listelenenler")] = [] {
        TK_TopluSMSF* f = smsFormu();
        f->Temizle();
        db::DataSet& liste = D_Genel->AboneAra2_Ds;
        if (liste.active())
            f->AboneleriListeyeAktar(liste);
        goster(f);
    };
    Formlar.Acicilar[QStringLiteral("TK_TopluSMSF.Hatirlat")] = [] {
        TK_TopluSMSF* f = smsFormu();
        const int gun = std::max(TOturum::ParkAyariSayi("ABONEBITGUNONCE"), 0);
        const QDate bugun = SmsBugun();
        f->IQGrapTemizleClick();
        f->DateEditTARIH1->SetDate(bugun.addDays(-gun));
        f->DateEditTARIH2->SetDate(bugun.addDays(gun));
        f->IQGrapFiltreleClick();
        goster(f);
    };
}
