#include "records/movements/HareketFormlariU.h"

#include "data/GenelForm.h"
#include "mainwindow/AnaFormU.h"
#include "records/movements/F_HareketU.h"

void HareketFormlariniBagla(TAnaF& AnaF) {
    AnaF.Formlar.Acicilar[QStringLiteral("TF_HareketF")] = [] { FormAcGoster(F_HareketF, true); };
}
