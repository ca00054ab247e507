#pragma once
// The workstation's session: this station's settings ("vandrelayar.Ini"),
// its barrier settings ("bariyer.ini"), the car park's settings row (AYAR),
// the values of the last login and the state of the vehicle flow. The user,
// the rights and the workstation's role are the data module's (data/Genel.h:
// KullaniciAdi, PersonelModu, YetkiListesi, YetkiliGiris).
//
// The vehicle engine, the plate workflow, the lane devices and the forms
// read it here; the main window is one of its users and loads the settings
// when it opens, it does not own them.
#include "data/Genel.h"
#include "data/MvStorage.h"

#include <QString>
#include <QStringList>
#include <QVariant>

namespace db {
class DataSetBase;
}

inline constexpr char UreticiAdi[] = "Mordaven";
inline constexpr char ProgramAdi[] = "Vandrel";
inline constexpr char SurumMetni[] = "s2.01.01.01";
inline constexpr char UygulamaBasligi[] = "Mordaven Vandrel";

// Login values (replaced at every accepted login).
extern QString GirisSifresi;   // kept in memory only, for the relay and the staff check
extern QString SunucuAdresi;
extern QString SunucuPortu;
extern bool CevapGeldi;

// Vehicle flow state.
extern int GirisBeklemeSayaci;          // seconds left of the re-entry lock-out
extern QStringList PlakaListesi;        // one-time plate whitelist ("plakalar.txt")
extern int SonAboneDurumu;              // state of the last subscriber check
extern bool PesinCalisma;               // prepaid mode
extern bool BilgiDegistirmeModu;        // payment screen in information-change mode
extern db::DataSetBase* FisVeriSeti;    // dataset of a designed ticket or receipt while it prints
extern QString RaporAyarDosyasi;        // settings file of the document being printed
// Texts of the last valid subscriber, for the subscriber panel.
extern QString AboneAdi;
extern QString AboneSoyadi;
extern QString AboneIsyeri;

class TOturum {
public:
    TOturum() = default;
    TOturum(const TOturum&) = delete;
    TOturum& operator=(const TOturum&) = delete;

    // Station settings ("vandrelayar.Ini") and barrier settings
    // ("bariyer.ini") of this workstation.
    TMvStorage FsAyar;
    TMvStorage FsAyarBariyer;

    // Puts both stores back to the values a new workstation starts with and
    // reads them from the files of the program folder's Ini folder.
    void AyarlariYukle();

    // A stored Boolean: "True" or "1" (any case) is true.
    static bool DepoAcik(const TMvStorage& Depo, const QString& Anahtar);
    bool AyarAcik(const QString& Anahtar) const;
    // A stored whole number; Varsayilan when it is not one.
    int AyarSayi(const QString& Anahtar, int Varsayilan = 0) const;
    // A column of the car-park settings row (AYAR) of the data module; null
    // when there is no row or no such column. The whole-number form is 0 for
    // a non-number.
    static QVariant ParkAyari(const char* Alan);
    static int ParkAyariSayi(const char* Alan);
};

// The session of this program; its settings are empty until the main
// window (or whoever runs the workstation) loads them.
TOturum& ProgramOturumu();
