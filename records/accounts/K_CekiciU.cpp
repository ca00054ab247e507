/*
 * Builds the tow firm card and the police team card from one settings record each, handed to
 * TAnaDetayKartF. Each record carries the names and title, a master and a detail dataset, the
 * captions and field lists of both boxes, the search columns and opener, and an open and a close
 * action that run on those same datasets. The records read the datasets of D_Genel when a card is
 * constructed, so D_Genel must exist by then.
 */
#include "records/accounts/K_CekiciU.h"

#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "data/GenelForm.h"
#include "data/MvGenelU.h"
#include "records/accounts/A_CekiciU.h"

TK_CekiciF* K_CekiciF = nullptr;
TK_PolisF* K_PolisF = nullptr;

namespace {

// Master is the firms in Firma_Ds and detail is their trucks in Cekici_Ds; each field entry gives
// a column name and the caption shown for it, some with a width.
TAnaDetayAyari cekiciAyari() {
    TD_Genel& v = *D_Genel;
    return {"K_CekiciF",
            "TK_CekiciF",
            "Firma ve Çekici Kayıt",
            &v.Firma_Ds,
            &v.Cekici_Ds,
            "Çekici Firma Bilgileri",
            {{"ADI", "Adı  "},
             {"SOYADI", "Soyadı  "},
             {"FIRMA", "Firma Adı  "},
             {"VERGIDAIRE", "Vergi Daire - No  "},
             {"VARGINO", "", 0, nullptr, true},
             {"ADRES", "Adresi  ", 150},
             {"TEL", "Telefonu 1 "},
             {"ISTEL", "Telefonu 2 "},
             {"CEPTEL", "Cep Telefonu  "}},
            "Firma Araçları",
            "FIRMA",
            {{"ARACTANIM", "Araç Tanımı"},
             {"PLAKA", "Araç Plaka"},
             {"SOFOR", "Şoför Adı Soyadı "},
             {"TEL", "Şoför Tel"},
             {"CEP", "Şoför Cep Tel  "},
             {"MARKA", "Arac Marka"},
             {"EHLIYETNO", "Ehliyet Belge No "},
             {"EHLIYETSINIF", "Ehliyet Sınıfı"},
             {"KMBAZINDAUCRET", "Km Bazında Ücret"},
             {"ACIKLAMA", "Açıklama", 200}},
            {{"ARACTANIM", "Araç Tanımı"},
             {"SOFOR", "Şoför Adı Soyadı"},
             {"PLAKA", "Plaka"},
             {"MARKA", "Marka"},
             {"ACIKLAMA", "Açıklama"},
             {"TEL", "Tel"},
             {"CEP", "Cep"},
             {"EHLIYETNO", "Ehliyet Belge No"},
             {"EHLIYETSINIF", "Ehliyet Sınıfı"}},
            "Çekiçi Bul",
            [] { FormAcGoster(A_CekiciF, true); },
            [] {
                // The money format is put on the truck dataset's field properties before the firms
                // table opens, so the km price shows as money from the first row.
                D_Genel->Cekici_Ds.props(QStringLiteral("KMBAZINDAUCRET")).displayFormat = ParaFormati;
                TabloAc(D_Genel->Firma_Ds, QStringLiteral("CEKICI_FIRMA"), QString());
            },
            [] {
                // Closing releases both shared datasets, so the next opening of the card reads
                // them afresh.
                D_Genel->Firma_Ds.close();
                D_Genel->Cekici_Ds.close();
            },
            "ADI"};
}

// Master is Polis_Ds, opened on table TRAFIKEKIP (the teams), and detail is EkipPolis_Ds, opened
// on table POLIS (the officers).
TAnaDetayAyari polisAyari() {
    TD_Genel& v = *D_Genel;
    // The same text goes as the fourth member of every team leader field, from AADI to AACIKLAMA,
    // and of no other field.
    const char* amir = "Ekip Amirinin";
    return {"K_PolisF",
            "TK_PolisF",
            "Trafik Ekibi Kayıt",
            &v.Polis_Ds,
            &v.EkipPolis_Ds,
            "Trafik Ekip Bilgileri",
            {{"EKIPTANIM", "Ekip Tanımı"},
             {"KARAKOL", "Karakol / Şube"},
             {"K_TEL1", "Tel 1"},
             {"K_TEL2", "Tel 2"},
             {"ADRES", "Adresi  ", 200},
             {"EACIKLAMA", "Açıklama  "},
             {"AADI", "Adı  ", 0, amir},
             {"ASOYADI", "Soyadı  ", 0, amir},
             {"ASICILNO", "Sicil No", 0, amir},
             {"ATELSIZKOD", "Telsiz Kodu", 0, amir},
             {"A_TEL", "Tel", 0, amir},
             {"ACEP", "Cep Tel  ", 0, amir},
             {"ABIRIMI", "Birimi  ", 0, amir},
             {"AACIKLAMA", "Açıklama  ", 0, amir}},
            "Ekip Polis Bigileri",
            "EKIPTANIM",
            {{"ADI", "Polisin Adı"},
             {"SOYADI", " Soyadı "},
             {"TELSIZKODU", "Telsiz Kodu"},
             {"SICILNO", "Sicil Numarası "},
             {"OZEL1", "Özel Kod 1"},
             {"OZEL2", "Özel Kod 2"},
             {"BIRIMI", "Birimi"},
             {"TEL", "Tel"},
             {"CEP", "Cep Tel   "},
             {"ACIKLAMA", "Açıklama  "}},
            {{"ADI", "Adı"},
             {"SOYADI", "Soyadı"},
             {"TELSIZKODU", "Telsiz Kodu"},
             {"SICILNO", "Sicil Numarası"},
             {"CEP", "Cep Tel"},
             {"TEL", "Tel"},
             {"BIRIMI", "Birimi"},
             {"ACIKLAMA", "Açıklama"},
             {"OZEL1", "Özel Kodu 1"},
             {"OZEL2", "Özel Kodu 2"}},
            "Ekip Bul",
            [] { FormAcGoster(A_EkipF, true); },
            [] {
                // The officers' table is opened before the teams' table; the close action below
                // shuts both again.
                TabloAc(D_Genel->EkipPolis_Ds, QStringLiteral("POLIS"), QString());
                TabloAc(D_Genel->Polis_Ds, QStringLiteral("TRAFIKEKIP"), QString());
            },
            [] {
                D_Genel->Polis_Ds.close();
                D_Genel->EkipPolis_Ds.close();
            },
            "EKIPTANIM"};
}

} // namespace

// The settings are built anew for each card object, so a later card reads the datasets as they are
// at that moment.
TK_CekiciF::TK_CekiciF(QWidget* parent) : TAnaDetayKartF(cekiciAyari(), parent) {}

TK_PolisF::TK_PolisF(QWidget* parent) : TAnaDetayKartF(polisAyari(), parent) {}
