#pragma once
// The engine's tests' session, with or without a window.
#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "data/OturumU.h"
#include "platform/db/DataSet.h"

// The administrator's session of the vehicle flow on a connected data
// module: no lock-out, no whitelist, no subscriber yet, normal (not prepaid)
// mode, and the movement, settings and tariff datasets open.
inline void aracAkisiOturumuAc(TD_Genel& v) {
    KullaniciAdi = QStringLiteral("SYSDBA");
    YetkiliGiris = true;
    YetkiListesi.clear();
    GirisBeklemeSayaci = 0;
    PlakaListesi.clear();
    SonAboneDurumu = -1;
    PesinCalisma = false;
    BilgiDegistirmeModu = false;
    v.Hareket_Ds.open();
    v.Ayar_Ds.open();
    YenidenAc(v.QTarife);
    v.AyarKontrol();
}
