#include "records/KayitFormlariU.h"

#include "mainwindow/AnaFormU.h"
#include "records/subscribers/AboneFormlariU.h"

void KayitFormlariniBagla(TAnaF& AnaF) {
    AboneFormlariniBagla(AnaF);
}
