#include "records/KayitFormlariU.h"

#include "mainwindow/AnaFormU.h"
#include "records/accounts/HesapFormlariU.h"
#include "records/cashbook/KasaFormlariU.h"
#include "records/impound/YediEminFormlariU.h"
#include "records/datatools/VeriAraclariU.h"
#include "records/import/AktarimFormlariU.h"
#include "records/movements/HareketFormlariU.h"
#include "records/settings/AyarFormlariU.h"
#include "records/sms/SmsFormlariU.h"
#include "records/phonebook/TelefonFormlariU.h"
#include "records/staff/PersonelFormlariU.h"
#include "records/subscribers/AboneFormlariU.h"
#include "records/tariffs/TarifeFormlariU.h"
#include "records/vehicles/AracFormlariU.h"

void KayitFormlariniBagla(TAnaF& AnaF) {
    AboneFormlariniBagla(AnaF);
    PersonelFormlariniBagla(AnaF);
    TarifeFormlariniBagla(AnaF);
    AracFormlariniBagla(AnaF);
    HareketFormlariniBagla(AnaF);
    KasaFormlariniBagla(AnaF);
    AyarFormlariniBagla(AnaF);
    TelefonFormlariniBagla(AnaF);
    HesapFormlariniBagla(AnaF);
    YediEminFormlariniBagla(AnaF);
    VeriAraclariniBagla(AnaF);
    SmsFormlariniBagla(AnaF);
    AktarimFormlariniBagla(AnaF);
}
