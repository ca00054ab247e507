/*
 * Connects every record area to the main window by calling each area's own binding function with
 * the same window, one after another. The window is passed by reference, so it must already exist
 * when this runs.
 */
#include "records/KayitFormlariU.h"

#include "records/KayitPenceresiU.h"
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

// The areas are bound in the fixed order below. A binder that throws stops every binder after it
// from running.
void KayitFormlariniBagla(TKayitPenceresi& AnaPencere) {
    AboneFormlariniBagla(AnaPencere);
    PersonelFormlariniBagla(AnaPencere);
    TarifeFormlariniBagla(AnaPencere);
    AracFormlariniBagla(AnaPencere);
    HareketFormlariniBagla(AnaPencere);
    KasaFormlariniBagla(AnaPencere);
    AyarFormlariniBagla(AnaPencere);
    TelefonFormlariniBagla(AnaPencere);
    HesapFormlariniBagla(AnaPencere);
    YediEminFormlariniBagla(AnaPencere);
    VeriAraclariniBagla(AnaPencere);
    SmsFormlariniBagla(AnaPencere);
    AktarimFormlariniBagla(AnaPencere);
}
