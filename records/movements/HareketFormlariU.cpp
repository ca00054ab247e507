/*
 * Registers with the main window's form openers, under "TF_HareketF", a call that passes
 * F_HareketF to FormAcGoster.
 */
#include "records/movements/HareketFormlariU.h"

#include "data/GenelForm.h"
#include "records/KayitPenceresiU.h"
#include "records/movements/F_HareketU.h"

void HareketFormlariniBagla(TKayitPenceresi& AnaPencere) {
    AnaPencere.FormKancalari().Acicilar[QStringLiteral("TF_HareketF")] = [] { FormAcGoster(F_HareketF, true); };
}
