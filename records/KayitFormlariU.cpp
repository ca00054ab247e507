#include "records/KayitFormlariU.h"

#include "mainwindow/AnaFormU.h"
#include "records/staff/PersonelFormlariU.h"

void KayitFormlariniBagla(TAnaF& AnaF) {
    PersonelFormlariniBagla(AnaF);
}
