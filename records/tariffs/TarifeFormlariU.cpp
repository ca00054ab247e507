/*
 * Hands the tariff forms to the main window as hooks: the opener runs the tariff editor as a modal
 * local dialog. The prepaid choice fills its two out-parameters and returns true only when the
 * prepaid entry dialog is accepted, and returns false otherwise.
 */
#include "records/tariffs/TarifeFormlariU.h"

#include "records/KayitPenceresiU.h"
#include "records/tariffs/K_PesinGirisU.h"
#include "records/tariffs/K_TarifeU.h"

void TarifeFormlariniBagla(TKayitPenceresi& AnaPencere) {
    TFormKancalari& Formlar = AnaPencere.FormKancalari();
    TKayitPenceresi* f = &AnaPencere;
    Formlar.Acicilar[QStringLiteral("TK_TarifeF")] = [f] {
        TK_TarifeF form(*f, f->Pencere());
        form.exec();
    };
    Formlar.PesinGirisSec = [f](double& SecilenTarife, bool& GunlukSecildi) {
        TK_PesinGirisF form(f, f->Pencere());
        if (form.exec() != QDialog::Accepted)
            return false;
        SecilenTarife = form.SecilenTarife;
        GunlukSecildi = form.GunlukSecildi;
        return true;
    };
}
