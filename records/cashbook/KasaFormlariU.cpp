/*
 * Registers openers for the cash list (TF_KasaHrF) and the cash card (TK_KasaHrF) in the main
 * window's form hooks. It also wraps the dataset lookup: a request for F_KasaHrF's "Alt_T" returns
 * the open list's totals dataset, and every other request goes to the lookup that was installed
 * before.
 */
#include "records/cashbook/KasaFormlariU.h"

#include "data/GenelForm.h"
#include "records/KayitPenceresiU.h"
#include "records/cashbook/F_KasaHrU.h"
#include "records/cashbook/K_KasaHrU.h"

void KasaFormlariniBagla(TKayitPenceresi& AnaPencere) {
    TFormKancalari& Formlar = AnaPencere.FormKancalari();
    Formlar.Acicilar[QStringLiteral("TF_KasaHrF")] = [] { FormAcGoster(F_KasaHrF, true); };
    Formlar.Acicilar[QStringLiteral("TK_KasaHrF")] = [] { FormAcGoster(K_KasaHrF, true); };
    // The previous lookup is captured by value, so hooks chain. When there was none, unmatched
    // requests get nullptr.
    auto onceki = Formlar.VeriSeti;
    Formlar.VeriSeti = [onceki](const QString& Form, const QString& VeriSeti) -> db::DataSetBase* {
        if (Form == QLatin1String("F_KasaHrF") && VeriSeti == QLatin1String("Alt_T") && F_KasaHrF) {
            // the report prints the totals of the list it prints
            F_KasaHrF->ToplamlariBekle();
            return &F_KasaHrF->Alt_T;
        }
        return onceki ? onceki(Form, VeriSeti) : nullptr;
    };
}
