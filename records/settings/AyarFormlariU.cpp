#include "records/settings/AyarFormlariU.h"

#include "data/GenelForm.h"
#include "mainwindow/AnaFormU.h"
#include "records/settings/F_BariyerLogU.h"
#include "records/settings/K_BariyerAyarU.h"
#include "records/settings/K_BariyerSecU.h"
#include "records/settings/K_OzelAyarlarU.h"
#include "records/settings/K_PrgAyarU.h"

void AyarFormlariniBagla(TAnaF& AnaF) {
    TAnaF* f = &AnaF;
    AnaF.Formlar.Acicilar[QStringLiteral("TK_OzelAyarlarF")] = [f] {
        TK_OzelAyarlarF form(*f, f);
        K_OzelAyarlarF = &form;
        form.exec();
        K_OzelAyarlarF = nullptr;
    };
    AnaF.Formlar.Acicilar[QStringLiteral("TK_PrgAyarF")] = [f] {
        TK_PrgAyarF form(*f, f);
        K_PrgAyarF = &form;
        form.exec();
        K_PrgAyarF = nullptr;
    };
    AnaF.Formlar.Acicilar[QStringLiteral("TK_BariyerAyarF")] = [f] {
        TK_BariyerAyarF form(f->FsAyarBariyer, f);
        K_BariyerAyarF = &form;
        form.exec();
        K_BariyerAyarF = nullptr;
    };
    AnaF.Formlar.Acicilar[QStringLiteral("TF_BariyerLogF")] = [f] {
        TF_BariyerLogF form(f);
        F_BariyerLogF = &form;
        form.exec();
        F_BariyerLogF = nullptr;
    };
    AnaF.Formlar.BariyerSec = [f] { return TK_BariyerSecF::Sec(f); };
    // The barrier log's own dataset for its print, beside any window that
    // answered before.
    auto onceki = AnaF.Formlar.VeriSeti;
    AnaF.Formlar.VeriSeti = [onceki](const QString& Form, const QString& VeriSeti) -> db::DataSetBase* {
        if (Form == QLatin1String("F_BariyerLogF") && VeriSeti == QLatin1String("BariyerLog_Q") && F_BariyerLogF)
            return &F_BariyerLogF->BariyerLog_Q;
        return onceki ? onceki(Form, VeriSeti) : nullptr;
    };
}
