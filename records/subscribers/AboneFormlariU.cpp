#include "records/subscribers/AboneFormlariU.h"

#include "data/GenelForm.h"
#include "mainwindow/AnaFormU.h"
#include "records/subscribers/AboneUyariU.h"
#include "records/subscribers/F_AboneU.h"
#include "records/subscribers/K_AboneU.h"
#include "records/subscribers/K_AboneUzatU.h"

#include <QScopeGuard>

void AboneFormlariniBagla(TAnaF& AnaF) {
    AnaF.Formlar.Acicilar[QStringLiteral("TK_AboneF")] = [] { FormAcGoster(K_AboneF, true); };
    AnaF.Formlar.Acicilar[QStringLiteral("TF_AboneF")] = [] { FormAcGoster(F_AboneF, true); };
    AnaF.Formlar.AboneUyariGoster = [] { FormAcGoster(AboneUyariF, true); };
    // The extension opens on the subscriber card's subscriber, and not at
    // all when the subscriber's tariff is gone.
    AnaF.Formlar.Acicilar[QStringLiteral("TK_AboneUzatF")] = [] {
        auto* f = new TK_AboneUzatF(::AnaF);
        const auto sil = qScopeGuard([f] { delete f; });
        if (f->FormShow())
            ModalGoster(f);
    };
    auto onceki = AnaF.Formlar.VeriSeti;
    AnaF.Formlar.VeriSeti = [onceki](const QString& Form, const QString& VeriSeti) -> db::DataSetBase* {
        if (Form == QLatin1String("K_AboneUzatF") && VeriSeti == QLatin1String("Hareket_Ds") && K_AboneUzatF)
            return &K_AboneUzatF->Hareket_Ds;
        return onceki ? onceki(Form, VeriSeti) : nullptr;
    };
}
