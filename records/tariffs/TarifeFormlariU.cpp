#include "records/tariffs/TarifeFormlariU.h"

#include "records/KayitPenceresiU.h"
#include "records/tariffs/K_PesinGirisU.h"
#include "records/tariffs/K_TarifeU.h"

void TarifeFormlariniBagla(TKayitPenceresi& AnaPencere) {
    TKayitPenceresi* f = &AnaPencere;
    AnaPencere.FormKancalari().Acicilar[QStringLiteral("TK_TarifeF")] = [f] {
        TK_TarifeF form(*f, f->Pencere());
        form.exec();
    };
    AnaPencere.FormKancalari().PesinGirisSec = [f](double& SecilenTarife, bool& GunlukSecildi) {
        TK_PesinGirisF form(f, f->Pencere());
        if (form.exec() != QDialog::Accepted)
            return false;
        SecilenTarife = form.SecilenTarife;
        GunlukSecildi = form.GunlukSecildi;
        return true;
    };
}
