#include "records/phonebook/TelefonFormlariU.h"

#include "data/GenelForm.h"
#include "mainwindow/AnaFormU.h"
#include "records/phonebook/F_TelefonAdresU.h"
#include "records/phonebook/K_TelefonAdresU.h"

void TelefonFormlariniBagla(TAnaF& AnaF) {
    AnaF.Formlar.Acicilar[QStringLiteral("TK_TelefonAdresF")] = [] { FormAcGoster(K_TelefonAdresF, true); };
    AnaF.Formlar.Acicilar[QStringLiteral("TF_TelefonAdresF")] = [] { FormAcGoster(F_TelefonAdresF, true); };
}
