/*
 * Registers the openers for the staff card, the rights form and the password change in the main
 * window's form hooks. Each is keyed by its class name and hands its global form pointer to
 * FormAcGoster.
 */
#include "records/staff/PersonelFormlariU.h"

#include "data/GenelForm.h"
#include "records/KayitPenceresiU.h"
#include "records/staff/K_PersonelU.h"
#include "records/staff/K_PersonelYetkiU.h"
#include "records/staff/K_SifreDegU.h"

void PersonelFormlariniBagla(TKayitPenceresi& AnaPencere) {
    TFormKancalari& Formlar = AnaPencere.FormKancalari();
    Formlar.Acicilar[QStringLiteral("TK_PersonelF")] = [] { FormAcGoster(K_PersonelF, true); };
    Formlar.Acicilar[QStringLiteral("TK_PersonelYetkiF")] = [] { FormAcGoster(K_PersonelYetkiF, true); };
    Formlar.Acicilar[QStringLiteral("TK_SifreDegF")] = [] { FormAcGoster(K_SifreDegF, true); };
}
