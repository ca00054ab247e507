/*
 * Adds the subscriber forms to the main window's form hooks. These are openers for the card and
 * the list, the hook that shows the expiry warning, and an extension opener that builds its dialog
 * afresh on each call. A dataset lookup also exposes the extension dialog's movement dataset and
 * passes every other name on to the lookup installed before it.
 */
#include "records/subscribers/AboneFormlariU.h"

#include "data/GenelForm.h"
#include "records/KayitPenceresiU.h"
#include "records/subscribers/AboneUyariU.h"
#include "records/subscribers/F_AboneU.h"
#include "records/subscribers/K_AboneU.h"
#include "records/subscribers/K_AboneUzatU.h"

#include <QScopeGuard>

void AboneFormlariniBagla(TKayitPenceresi& AnaPencere) {
    TFormKancalari& Formlar = AnaPencere.FormKancalari();
    Formlar.Acicilar[QStringLiteral("TK_AboneF")] = [] { FormAcGoster(K_AboneF, true); };
    Formlar.Acicilar[QStringLiteral("TF_AboneF")] = [] { FormAcGoster(F_AboneF, true); };
    Formlar.AboneUyariGoster = [] { FormAcGoster(AboneUyariF, true); };
    // The extension opens on the subscriber card's subscriber, and not at
    // all when the subscriber's tariff is gone.
    Formlar.Acicilar[QStringLiteral("TK_AboneUzatF")] = [] {
        // The dialog is created new and parented to the main window when there is one. The guard
        // deletes it when the opener returns, and it is shown only when FormShow returns true.
        auto* f = new TK_AboneUzatF(KayitPenceresi ? KayitPenceresi->Pencere() : nullptr);
        const auto sil = qScopeGuard([f] { delete f; });
        if (f->FormShow())
            ModalGoster(f);
    };
    // Kept so that the lookup below answers only its own form and dataset pair.
    auto onceki = Formlar.VeriSeti;
    Formlar.VeriSeti = [onceki](const QString& Form, const QString& VeriSeti) -> db::DataSetBase* {
        if (Form == QLatin1String("K_AboneUzatF") && VeriSeti == QLatin1String("Hareket_Ds") && K_AboneUzatF)
            return &K_AboneUzatF->Hareket_Ds;
        return onceki ? onceki(Form, VeriSeti) : nullptr;
    };
}
