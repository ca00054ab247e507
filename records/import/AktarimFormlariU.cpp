/*
 * Registers, under the key TK_ExcelAktarF in the main window's form hooks, an opener that shows
 * K_ExcelAktarF through FormAcGoster.
 */
#include "records/import/AktarimFormlariU.h"

#include "data/GenelForm.h"
#include "records/KayitPenceresiU.h"
#include "records/import/K_ExcelAktar.h"

void AktarimFormlariniBagla(TKayitPenceresi& AnaPencere) {
    AnaPencere.FormKancalari().Acicilar[QStringLiteral("TK_ExcelAktarF")] = [] { FormAcGoster(K_ExcelAktarF, true); };
}
