#pragma once
// What the main window asks of the parts that are not its own, in four
// groups: the report component (TRaporKancalari, records/RaporServisiU.h),
// the lane devices, the windows of the record forms (TFormKancalari,
// records/FormAciciU.h, where the record forms reach them), and the login
// with the database connection. The window holds one of each
// (TAnaF::Raporlar, Cihazlar, Formlar, Baglanti); each group is filled where
// its part is set up when the program starts, and a new form or device adds
// a slot to its group, not a member to the window. An unset slot does
// nothing unless its comment says otherwise.
#include "records/FormAciciU.h"
#include "records/RaporServisiU.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <functional>
#include <map>
#include <optional>

namespace db {
class DataSetBase;
}

// The lane devices beside the window's own serial ports and relays. The
// capacity display's are filled by TAnaF::CihazlariOlustur, the box's by
// TAnaF::PtsCihazlariniBagla when the plate link runs; the barrier and
// customer LED slots, when set, take the place of the window's own ports.
struct TCihazKancalari {
    // Barrier commands in place of the controller or the box (lane 1 or 2).
    std::function<void(int Serit)> GirisBariyerKomutu;
    std::function<void()> CikisBariyerKomutu;
    // The customer LED in place of its serial port.
    std::function<void(const QString& Metin)> MusteriLedKomutu;
    // The capacity LED and the capacity screen.
    std::function<bool()> KapasiteLedAcik;
    std::function<void(const QByteArray& Veri)> KapasiteLedKomutu;
    std::function<void(int Kapasite, int Dolu, int Bos)> KapasiteEkraniGuncelle;
    // The plate-recognition box (PTSTIP 1) and the camera boxes: barrier and
    // LED-panel datagrams and camera commands; unset, nothing is sent.
    std::function<void(int BariyerId)> KutuBariyerAc;
    std::function<void(const QString& Satir)> KutuLedPanoYaz;
    std::function<void(int KameraId, int Komut)> KameraKomutu;
};

// The login, the login relay between workstations and the database
// connection. The window fills the login's and the relay's when it makes
// its menus, SunucuZamaniAl (TAnaF::VeriModuluSunucuZamani) when it is
// made; the program sets VeritabaniBaglan.
struct TBaglantiKancalari {
    // Connects the main database at start-up; false when there is no
    // connection. Unset, the data module's connection state is taken.
    std::function<bool()> VeritabaniBaglan;
    // The database server's current time; no value when there is no
    // connection.
    std::function<std::optional<QDateTime>()> SunucuZamaniAl;
    // Login dialog: whether it is open, and showing it again.
    std::function<bool()> GirisEkraniAcik;
    std::function<void()> GirisEkraniniGoster;
    // The relay's server side starts and stops with the login, the client
    // side asks the server workstation (it sets CevapGeldi when done); the
    // staff check of the server.
    std::function<void(quint16 Port)> GirisRelayBaslat;
    std::function<void()> GirisRelayDurdur;
    std::function<void()> GirisRelayIste;
    std::function<void(const QString& Kullanici, const QString& Sifre, QString& Adi, QString& Soyadi, QString& Kodu,
                       QString& Dahili, QString& Email, QString& Hata)>
        PersonelKontrolu;
    // On the workstation that holds the database, before its login
    // attaches: mends what a data tool cut off by a crash left behind (the
    // database shut down, half-made files).
    std::function<void()> KesintiOnar;
};
