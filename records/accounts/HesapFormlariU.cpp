/*
 * Registers, by class name, an opener for each tow, police, search and account form with the main
 * window, and chains a dataset lookup so that a report of either owner kind, found by its object
 * name, answers for its own Alt_T and Hesap_Q. Requests for any other form or dataset go on to the
 * lookup that was there before, and end in null when there was none.
 */
#include "records/accounts/HesapFormlariU.h"

#include "data/GenelForm.h"
#include "records/KayitPenceresiU.h"
#include "records/accounts/A_CekiciU.h"
#include "records/accounts/F_AboneHesapU.h"
#include "records/accounts/K_AboneHrkGirisU.h"
#include "records/accounts/K_CekiciU.h"

void HesapFormlariniBagla(TKayitPenceresi& AnaPencere) {
    TFormKancalari& Formlar = AnaPencere.FormKancalari();
    Formlar.Acicilar[QStringLiteral("TK_CekiciF")] = [] { FormAcGoster(K_CekiciF, true); };
    Formlar.Acicilar[QStringLiteral("TK_PolisF")] = [] { FormAcGoster(K_PolisF, true); };
    Formlar.Acicilar[QStringLiteral("TA_CekiciF")] = [] { FormAcGoster(A_CekiciF, true); };
    Formlar.Acicilar[QStringLiteral("TA_EkipF")] = [] { FormAcGoster(A_EkipF, true); };
    Formlar.Acicilar[QStringLiteral("TF_HesapF")] = [] { FormAcGoster(F_HesapF, true); };
    Formlar.Acicilar[QStringLiteral("TK_HesapUF")] = [] { FormAcGoster(K_HesapUF, true); };
    Formlar.Acicilar[QStringLiteral("TF_AboneHesapF")] = [] { FormAcGoster(F_AboneHesapF, true); };
    Formlar.Acicilar[QStringLiteral("TK_AboneHrkGirisF")] = [] { FormAcGoster(K_AboneHrkGirisF, true); };
    // The earlier lookup is captured by value, so lookups from other modules still work after this
    // one is put in front of them.
    auto onceki = Formlar.VeriSeti;
    Formlar.VeriSeti = [onceki](const QString& Form, const QString& VeriSeti) -> db::DataSetBase* {
        for (THesapSahibi s : {THesapSahibi::Cekici, THesapSahibi::Abone})
            if (THesapRaporF* r = THesapRaporF::Acik(s); r && Form == r->objectName()) {
                // The sub-totals are awaited before the table is handed out, so what is printed
                // matches the latest filter of the list.
                if (VeriSeti == QLatin1String("Alt_T")) {
                    r->AltToplamlariBekle();
                    return &r->Alt_T;
                }
                if (VeriSeti == QLatin1String("Hesap_Q"))
                    return &r->Hesap_Q;
            }
        return onceki ? onceki(Form, VeriSeti) : nullptr;
    };
}
