#pragma once
// The main window as the record forms see it: the report service and the
// form opener (RaporServisiU.h, FormAciciU.h), and the few things of the
// window a form works with: the entry panel (plate box, fee types, the free
// fields' captions), the subscriber panel, the vehicle flow's barrier,
// tickets and fee, the devices a settings dialog sets up again, the login,
// backup and calculator components, and the plate pictures. The main window
// puts itself in KayitPenceresi (and in RaporServisi, FormAcici) when it is
// made and takes itself out when it goes; the settings and the session are
// the session's own (data/OturumU.h, ProgramOturumu()).
#include "data/OturumU.h"   // the session and the settings, beside the window
#include "records/FormAciciU.h"
#include "records/RaporServisiU.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QWidget;
class TAracIslem;
class TMVIBYedek;
class TMvCalc;
class TMvKPassword;
class TPlakaResim;
namespace db {
class DataSetBase;
}

class TKayitPenceresi : public TRaporServisi, public TFormAcici {
public:
    // The window itself: the parent of the dialogs, its caption and size.
    virtual QWidget* Pencere() = 0;

    // --- Entry panel ---
    // The plate box's text; emptying it.
    virtual QString GirilenPlaka() const = 0;
    virtual void PlakaKutusuTemizle() = 0;
    // The plate as the operator's Enter in the plate box: the same checks,
    // payment screen, barrier and receipt as a typed one.
    virtual void PlakaIleIslemYap(const QString& Plaka) = 0;
    virtual void GirisPaneliTemizle() = 0;
    // The fee types in their order (captions, and the tariff keys parallel
    // to them); the selected one's key (0 when none); selecting one by key
    // (false when it is not listed) or by its place.
    virtual QStringList UcretTuruAdlari() const = 0;
    virtual QStringList UcretTuruKodlari() const = 0;
    virtual double SeciliUcretKodu() const = 0;
    virtual bool UcretTuruSec(double Kod) = 0;
    virtual void UcretTuruIndeksiSec(int Indeks) = 0;
    // The captions of the panel's two free fields (No 1 or 2); none when
    // the panel has no such field.
    virtual std::optional<QString> TanimBasligi(int No) const = 0;
    // Clears the status bar's message.
    virtual void DurumMesajiTemizle() = 0;

    // --- Subscribers and the vehicle flow ---
    // -1 none, 0 ended, 1 not active, 2 valid, 3 valid but not today.
    virtual int AboneKontrol(const QString& Anahtar, double& KalanGun, bool Kartla = false) = 0;
    // The subscriber panel with the current subscriber and the days left.
    virtual void AbonePaneliGoster(double KalanGun) = 0;
    // The entry and exit engine.
    virtual TAracIslem* AracMotoru() = 0;
    // Fee of one stay (vehicleflow/UcretHesaplaU.h): DataSet holds
    // GIRISTARIHI and GIRISSAATI, or nullptr for the current vehicle.
    virtual long double UcretHesapla(db::DataSetBase* DataSet, long double TarifeKodu) = 0;
    // 1 pulses the entry relay, 2 the exit relay.
    virtual void BariyerSinyali(int Tur) = 0;
    // The receipt in text mode, and from a layout (false when no layout
    // resulted).
    virtual void FisYazdir(db::DataSetBase& DataSet, const QString& Tur) = 0;
    virtual bool TasarimYazdir(const QString& AyarDosyasi, const QString& VarsayilanDizayn,
                               db::DataSetBase& DataSet) = 0;
    // The monthly plate picture databases; none before the login.
    virtual TPlakaResim* PlakaResimleri() = 0;

    // --- What the settings dialogs set up again after a change ---
    virtual void DolulukRenkleriAyarla() = 0;
    virtual void DolulukGuncelle() = 0;
    virtual void PesinCalismaAyarla() = 0;
    virtual void PtsAyarla() = 0;
    virtual void PtsComAc() = 0;
    virtual void KapasiteLedAc() = 0;
    virtual void MusteriLedAc() = 0;
    virtual void EkranlariAc() = 0;
    virtual void GorunumAyarla() = 0;
    virtual bool OzelOkuyucuAc() = 0;

    // --- Login, backups and tools ---
    virtual TMvKPassword& GirisBileseni() = 0;
    virtual void OturumuKapatClick() = 0;
    // The login relay between workstations stops (when it runs).
    virtual void GirisRelayiDurdur() = 0;
    // What mends a database a data tool cut off, run before the login on
    // the workstation that holds the database.
    virtual void KesintiOnariciKoy(std::function<void()> Onarici) = 0;
    // The backup component, with its settings set; the backup command.
    virtual TMVIBYedek* YedekBileseni() = 0;
    virtual void YedekAyarla() = 0;
    virtual void YedeklemeClick() = 0;
    virtual TMvCalc* HesapMakinesi() = 0;
    // Starts the SMS sender with Parametre.
    virtual void SmsProgramiCalistir(const QString& Parametre) = 0;
};

// The main window's while it exists.
inline TKayitPenceresi* KayitPenceresi = nullptr;
