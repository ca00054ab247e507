#include "records/KayitFormlariU.h"

#include "mainwindow/AnaFormU.h"
#include "records/staff/PersonelFormlariU.h"
#include "records/subscribers/AboneFormlariU.h"

void KayitFormlariniBagla(TAnaF& AnaF) {
    AboneFormlariniBagla(AnaF);
    PersonelFormlariniBagla(AnaF);
}
