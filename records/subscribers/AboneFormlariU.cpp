#include "records/subscribers/AboneFormlariU.h"

#include "data/GenelForm.h"
#include "mainwindow/AnaFormU.h"
#include "records/subscribers/AboneUyariU.h"
#include "records/subscribers/F_AboneU.h"
#include "records/subscribers/K_AboneU.h"

void AboneFormlariniBagla(TAnaF& AnaF) {
    AnaF.FormAcicilar[QStringLiteral("TK_AboneF")] = [] { FormAcGoster(K_AboneF, true); };
    AnaF.FormAcicilar[QStringLiteral("TF_AboneF")] = [] { FormAcGoster(F_AboneF, true); };
    AnaF.AboneUyariGoster = [] { FormAcGoster(AboneUyariF, true); };
}
