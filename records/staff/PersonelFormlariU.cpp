#include "records/staff/PersonelFormlariU.h"

#include "data/GenelForm.h"
#include "mainwindow/AnaFormU.h"
#include "records/staff/K_PersonelU.h"
#include "records/staff/K_PersonelYetkiU.h"
#include "records/staff/K_SifreDegU.h"

void PersonelFormlariniBagla(TAnaF& AnaF) {
    AnaF.Formlar.Acicilar[QStringLiteral("TK_PersonelF")] = [] { FormAcGoster(K_PersonelF, true); };
    AnaF.Formlar.Acicilar[QStringLiteral("TK_PersonelYetkiF")] = [] { FormAcGoster(K_PersonelYetkiF, true); };
    AnaF.Formlar.Acicilar[QStringLiteral("TK_SifreDegF")] = [] { FormAcGoster(K_SifreDegF, true); };
}
