#include "records/tariffs/TarifeFormlariU.h"

#include "mainwindow/AnaFormU.h"
#include "records/tariffs/K_PesinGirisU.h"
#include "records/tariffs/K_TarifeU.h"

void TarifeFormlariniBagla(TAnaF& AnaF) {
    TAnaF* f = &AnaF;
    AnaF.Formlar.Acicilar[QStringLiteral("TK_TarifeF")] = [f] {
        TK_TarifeF form(*f, f);
        form.exec();
    };
    AnaF.Formlar.PesinGirisSec = [f](double& SecilenTarife, bool& GunlukSecildi) {
        TK_PesinGirisF form(f, f);
        if (form.exec() != QDialog::Accepted)
            return false;
        SecilenTarife = form.SecilenTarife;
        GunlukSecildi = form.GunlukSecildi;
        return true;
    };
}
