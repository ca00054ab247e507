#include "records/import/AktarimFormlariU.h"

#include "data/GenelForm.h"
#include "mainwindow/AnaFormU.h"
#include "records/import/K_ExcelAktar.h"

void AktarimFormlariniBagla(TAnaF& AnaF) {
    AnaF.Formlar.Acicilar[QStringLiteral("TK_ExcelAktarF")] = [] { FormAcGoster(K_ExcelAktarF, true); };
}
