#include "records/KayitFormlariU.h"

#include "mainwindow/AnaFormU.h"

void KayitFormlariniBagla(TAnaF& AnaF) {
    (void)AnaF;
}
