#include "records/KayitFormlariU.h"

#include "mainwindow/AnaFormU.h"
#include "records/tariffs/TarifeFormlariU.h"
#include "records/vehicles/AracFormlariU.h"

void KayitFormlariniBagla(TAnaF& AnaF) {
    TarifeFormlariniBagla(AnaF);
    AracFormlariniBagla(AnaF);
}
