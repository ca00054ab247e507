/*
 * Registers an opener for the contact card and one for the contact list in the main window's form
 * hooks, each keyed by its class name and showing its form through FormAcGoster.
 */
#include "records/phonebook/TelefonFormlariU.h"

#include "data/GenelForm.h"
#include "records/KayitPenceresiU.h"
#include "records/phonebook/F_TelefonAdresU.h"
#include "records/phonebook/K_TelefonAdresU.h"

void TelefonFormlariniBagla(TKayitPenceresi& AnaPencere) {
    TFormKancalari& Formlar = AnaPencere.FormKancalari();
    Formlar.Acicilar[QStringLiteral("TK_TelefonAdresF")] = [] { FormAcGoster(K_TelefonAdresF, true); };
    Formlar.Acicilar[QStringLiteral("TF_TelefonAdresF")] = [] { FormAcGoster(F_TelefonAdresF, true); };
}
