#pragma once
// The vehicle entry and exit engine. Every entry and exit, whatever starts
// it (a plate typed into the plate box, the loop of an entry lane, the
// Scroll Lock key, a card, a camera lane, the vehicles-in-the-park window),
// is a request (TAracIstegi) to TAracIslem, which runs the checks, writes
// the movement (HAREKET) and tells the screen and the devices what to do
// through TAracIslemArayuzu. The main window implements that interface; the
// engine knows no widget.
#include "data/D_GenelU.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <deque>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class TMvStorage;
namespace db {
class DataSet;
class DataSetBase;
class Statement;
}

// A row appended to a dataset (opened first when closed) and written field
// by field. Unless Kaydet posted it, the row still being inserted when the
// object goes out of scope is cancelled, so a flow that stops half-way
// leaves no row behind.
class TYeniSatir {
public:
    explicit TYeniSatir(db::DataSet& Ds);
    ~TYeniSatir();
    TYeniSatir(const TYeniSatir&) = delete;
    TYeniSatir& operator=(const TYeniSatir&) = delete;

    void Yaz(const char* Alan, const QVariant& Deger);
    // Posts the row; from then on it is the dataset's.
    void Kaydet();
    // Posts the row, or, when the database refuses it as written meanwhile
    // by another workstation (TD_Genel::CakismaHatasi: the one movement
    // inside per plate, a lock), cancels it and returns false. Any other
    // error is thrown.
    bool CakismadanKaydet();

private:
    db::DataSet& ds_;
    bool kaydedildi_ = false;
};

// What starts a request.
enum class TAracIstekTuru {
    // Enter in the plate box (and the flows that put a plate there and press
    // Enter): exit when the plate is inside, else entry. An empty plate
    // draws a ticket number when the automatic ticket settings say so.
    Plaka,
    // The loop of an entry lane: a push-button entry that always gets a new
    // ticket number and opens the barrier of its lane.
    Dongu,
    // The Scroll Lock customer entry: a numbered ticket with the automatic
    // tariff, the entry relay pulsed, no barrier command.
    MusteriTusu,
    // A subscriber card at the entry or the exit reader (KartNo): the
    // card's subscriber enters on the card, or leaves as if the plate had
    // been typed.
    KartGiris,
    KartCikis,
    // An entry typed by hand in the direct fee window: never an exit. It
    // runs the entry checks of a typed plate (the vehicle already inside,
    // the capacity) and writes the movement with the request's entry moment
    // and extra fee, without barrier, ticket or prepaid choice.
    ElleGiris,
};

struct TAracIstegi {
    TAracIstekTuru Tur = TAracIstekTuru::Plaka;
    QString Plaka;          // as typed; empty for a numbered ticket
    QString Aciklama;       // ACIKLA
    QString OzelTanim1;     // OZEL_TANIM1
    QString OzelTanim2;     // OZEL_TANIM2
    int YikamaTuru = 0;     // 0 none, 1 inside, 2 outside, 3 both
    double UcretKodu = 0;   // key of the chosen tariff (UCR_TURU); 0 none
    int Serit = 0;          // entry lane of a loop request (1 or 2)
    // A subscriber card read with the request: the subscriber check goes by
    // the card number instead of the plate.
    QString KartNo;
    // ElleGiris: the entry moment (invalid: the program clock) and the
    // extra fee (EKUCRET) of the movement.
    QDateTime GirisZamani;
    double EkUcret = 0;
    // The operator has already answered the question about the plate's
    // format.
    bool BicimOnaylandi = false;
    // The operator has already said to go on over the car park's capacity
    // (the request comes back after that question, asked outside its turn).
    bool KapasiteOnaylandi = false;
    // The prepaid tariff the operator chose for this entry (the request
    // comes back after that window), and the money he said he took.
    bool PesinSecildi = false;
    double PesinTarife = 0;
    bool PesinGunluk = false;
    bool UcretAlindi = false;
};

// What a device's turn (a card at a reader) may ask of the screen and the
// devices: nothing here waits for a person. A card path is given only this,
// so no reading can open a box or a window, whatever its outcome.
class TCihazArayuzu {
public:
    virtual ~TCihazArayuzu() = default;

    virtual void PlakaGoster(const QString& Plaka) = 0;      // a drawn ticket number in the plate box
    virtual void GirisPaneliTemizle() = 0;
    virtual void AbonePaneliGoster(double KalanGun) = 0;
    virtual void AboneHareketBildir(bool Giris) = 0;          // the subscriber's notification
    virtual void MusteriEkraniGuncelle() = 0;

    // --- Devices ---
    virtual void BariyerRolesi(int Tur) = 0;                 // relay pulse: 1 entry, 2 exit
    virtual void GirisBariyeriAc(int Serit) = 0;             // 1 or 2; -1 the operator picks
    virtual void CikisBariyeriAc() = 0;
    virtual void FisYazdir(db::DataSetBase& DataSet, const QString& Tur) = 0;
    // Designed ticket or receipt; false when no layout resulted.
    virtual bool TasarimYazdir(const QString& AyarDosyasi, const QString& VarsayilanDizayn,
                               db::DataSetBase& DataSet) = 0;
    // The plate of the plate-recognition exit panel while it is shown, else
    // empty; and emptying that panel.
    virtual QString PtsCikisPlakasi() = 0;
    virtual void PtsCikisTemizle() = 0;

    // --- Subscriber cards ---
    // A short notification of the card flow: an unregistered card, a
    // refused card entry or exit.
    virtual void KartBildirimi(const QString& Metin) { Q_UNUSED(Metin); }
    // A card that belongs to no subscriber was refused.
    virtual void KartKayitliDegil(const QString& Kart) {
        KartBildirimi(Kart + QStringLiteral(" ") + QStringLiteral(" Abone kartı kayıtlı değil."));
    }
    // A card exit that the operator must finish (a fee to take, a
    // subscription that ended): the car is put on the exit panel as an exit
    // reading of Plaka would be, priced there for F8 / F9. False when the
    // workstation has no exit panel (the caller then tells the operator).
    virtual bool CikisPanelineVer(const QString& Plaka) {
        Q_UNUSED(Plaka);
        return false;
    }
};

// What the engine asks of the screen and the devices: the device side and,
// for the operator's own requests, the boxes and windows that wait for him.
// Those are never called inside a vehicle's turn (see TAracIslem::Sira).
class TAracIslemArayuzu : public TCihazArayuzu {
public:
    // --- Messages ---
    virtual bool Sor(const QString& Soru) = 0;               // Yes/No question; true for Yes
    virtual void Bilgi(const QString& Metin) = 0;            // information box
    virtual void Onayla(const QString& Metin) = 0;           // box that holds the flow until confirmed
    virtual void Balon(const QString& Metin) = 0;            // balloon hint at the plate box
    virtual void BalonGizle() = 0;                           // hides any balloon of the window
    virtual void HataGoster(const QString& Metin) = 0;       // error box
    virtual void Uyari(const QString& Metin) = 0;            // the lock-out warning line

    // --- Entry panel ---
    virtual bool UcretTuruSec(double Kod) = 0;               // false when the tariff is not listed
    virtual void KapanisAdimlari() = 0;                      // first fee type, occupancy display
    virtual void PesinCikisBilgisiGoster() = 0;

    // --- Dialogs of other forms ---
    virtual void AboneUyariGoster() = 0;                     // expired-subscription warning
    virtual bool PesinGirisSec(double& Tarife, bool& Gunluk) = 0;
    virtual bool FarkUcretiAl(const QString& Plaka, const QString& Aciklama, double Tutar) = 0;
    // The payment screen on the current movement; the dialog's result.
    virtual int OdemeEkraniAc(bool BilgiDegistir, const QString& Baslik) = 0;

    // --- Devices ---
    virtual bool PtsPortAcik() = 0;                          // the barrier controller's port is open
    virtual void MusteriLedYaz(const QString& Metin) = 0;
};

// One reading of the card-reader agent: the reader that read the card and
// the card's number.
struct TKartOkumasi {
    QString CihazId;
    QString KartId;
};

// A statement on the main database in a read-only transaction of its own,
// started at once; what is not committed is rolled back at the end.
struct TOkumaSorgusu {
    TOkumaSorgusu();
    db::Transaction tr;
    db::Statement q;
};

class TAracIslem : public QObject {
    Q_OBJECT

public:
    // IstasyonAyari: the workstation's settings ("vandrelayar.Ini");
    // AboneBilgi: the current subscriber record the engine fills. Both must
    // outlive the engine.
    TAracIslem(TAracIslemArayuzu& Arayuz, const TMvStorage& IstasyonAyari, TAboneInfoRec& AboneBilgi,
               QObject* Ust = nullptr);

    // Carries out the request now, or after the entry or exit in progress
    // when one is.
    void Islem(const TAracIstegi& Istek);

    // The vehicles' turn. One vehicle at a time: Sira runs Is now, or after
    // the entry or exit in progress. The rule the whole flow keeps:
    //
    //   No vehicle's turn holds the lanes while a window waits for a person.
    //
    // A turn never opens a box or a window that waits for an answer (the
    // payment screen, "Ücret Al", the capacity question, the plate
    // question, the expired-subscription warning). A turn that needs one
    // hands it to PencereSonra and ends: the window is shown once the turn
    // has returned, so the readings, cards and exits of the other lanes take
    // their turns while it is open. What the person decided is carried out
    // in a short turn of its own, which looks again at the car (still
    // inside, still the one it was for) and writes nothing when it is not.
    // Turns that run while such a window is open leave the vehicle it was
    // opened for as they found it (the current subscriber and the movement
    // on Hareket_Ds).
    // A device's turn (a card) is given only TCihazArayuzu, which has no
    // call that waits for a person; the window's own work is bounded by
    // what the person typed, never by outside input.
    void Sira(std::function<void()> Is);
    bool Suruyor() const { return suruyor_; }
    // Shows Pencere once the turn in progress has ended (at once when no
    // turn runs), with the vehicle context of that moment. Windows handed
    // over in one turn are shown one after another.
    void PencereSonra(std::function<void()> Pencere);
    // Whether a window handed over by a turn is open.
    bool PencereAcik() const { return pencereAcik_ > 0; }
    // Whether a vehicle that has not taken its turn yet waits for the
    // operator's answer to a question about its plate (the readings go on
    // meanwhile, but it is no quiet moment).
    bool SoruBekliyor() const { return soruBekliyor_; }
    // Whether the last ElleGiris request wrote its movement.
    bool ElleGirisYazildi() const { return elleGirisYazildi_; }
    // An error of a card reading (card KartNo): nobody stands at the
    // keyboard to read a box, so the window logs it and tells it in a
    // notification and returns true; false leaves it to the application's
    // handler (the lost database, a state of its own).
    std::function<bool(const QString& KartNo, bool Giris, const std::exception& Hata)> KartHatasi;
    // Card readings that came while the database was lost: each card and
    // side kept once (a holder who presents it again is the same car), at
    // most KartBekleyenEnCok. BekleyenKartlariAl empties the list and
    // gives those presented at most KartBeklemeMs before, oldest first, to
    // be carried out now that the database is back (an older one's holder
    // presents it again).
    struct TBekleyenKart {
        QString Kart;
        bool Giris;
        qint64 Zaman;  // ms of a steady clock when presented
    };
    static constexpr qint64 KartBeklemeMs = 30000;
    static constexpr std::size_t KartBekleyenEnCok = 32;
    void KartBeklet(const QString& KartNo, bool Giris);
    std::vector<TBekleyenKart> BekleyenKartlariAl();

    // --- Look-ups ---
    // The vehicles inside whose column Alan equals Deger (upper case) into
    // Hareket_Ds; true when there is one.
    static bool HrkLocate(const QString& Alan, const QString& Deger);
    // Movements in any state whose column Alan equals Deger, into Hareket_Ds.
    static bool HareketSorgula(const QString& Alan, const QString& Deger);
    // HrkLocate on the card-entry dataset AboneGiris_Ds.
    static bool AboneGirisSorgula(const QString& Alan, const QString& Deger);
    // The first column of the first row Sql gives, the values bound as
    // parameters, read in a read-only transaction of its own; null when
    // there is no row.
    static QVariant IlkDeger(const QString& Sql, const std::vector<std::pair<QString, QVariant>>& Parametreler);
    // One column (a name from code) of the movement with key Anahtar; null
    // when there is no such movement.
    static QVariant HareketAlani(double Anahtar, const QString& Alan);
    // Subscriber keys (plates, card numbers) as they are stored and
    // compared: only the letters a to z raised.
    static QString AnahtarBuyuk(const QString& Anahtar);

    // A tariff's daily price: the latest dated version's when the tariff
    // uses dated versions, else its own. False when the tariff is not listed.
    static bool GunlukFiyat(double TarifeKodu, double& Fiyat);

    // --- Plates ---
    static bool PlakaKontrol(const QString& Plaka);
    // Whitelist check and marking ("plakalar.txt").
    static bool PlakaListeKontrol(const QString& Metin);
    static void PlakaListesiYukle();

    // --- Subscribers ---
    // -1 none, 0 ended, 1 not active, 2 valid, 3 valid but not today.
    // SeciliUcret is the tariff the record starts with.
    int AboneKontrol(const QString& Anahtar, double& KalanGun, bool Kartla, double SeciliUcret);
    // Whether a subscription with the end date Bitis counts as ended on
    // Bugun (state 0 of AboneKontrol): no end date, or one on or before it.
    static bool AbonelikBitti(const QDate& Bitis, const QDate& Bugun);

    // --- Subscriber cards ---
    // Fills the current subscriber record from a row of the subscriber
    // query (ABONE.* with the vehicle's columns): key, the month's washes,
    // name, note, warning code, the tested key text, tariff, end date.
    void AboneBilgiDoldur(const QString& Anahtar, const db::Statement& Satir);
    // The active subscriber whose own card or one of whose vehicles' cards
    // is KartId: true with the plate of that card's vehicle. In prepaid mode
    // with direct exit, a subscription that ended before today is not found.
    bool AboneKartBul(const QString& KartId, QString& Plaka, double SeciliUcret = 0);
    // Takes a datagram of the card-reader agent apart. The text (code page
    // 1254) holds exactly two pairs, CIHAZID=<reader> and KARTID=<card>, in
    // either order and with the names in any case, separated by ';' or a
    // line end (one more at the end is allowed). Anything else (a missing,
    // repeated or further name, a pair without '=', an empty card number)
    // gives no reading.
    static std::optional<TKartOkumasi> KartDatagrami(const QByteArray& Veri);
    // The expiry warnings of the subscriptions that end or ended within Gun
    // days of Bugun, one text each ("Plaka No : ...", name, end date and
    // whether it has ended or will end).
    static QStringList AbonelikUyarilari(const QDate& Bugun, int Gun);

private:
    // The subscriber row of a plate or card number (Alan PLAKA or KARTNO),
    // compared upper-cased as the keys are stored: the subscriber's own
    // column first, then that column of one of its vehicles (PLAKA1,
    // KARTNO1, SOFOR). True with q on the row; SadeceAktif leaves out the
    // subscribers that are not active.
    static bool aboneSatiriBul(db::Statement& q, const QString& Alan, const QString& Anahtar, bool SadeceAktif);
    // The text of that look-up, and running it on a statement prepared
    // with it.
    static QString aboneSorgusu(const QString& Alan, bool SadeceAktif);
    static bool aboneSatiriAc(db::Statement& q, const QString& Anahtar);
    void kartIslemi(const TAracIstegi& Istek);
    // kartIslemi, its errors handed to KartHatasi.
    void kartIslemiKorumali(const TAracIstegi& Istek);
    void plakaIslemi(TAracIstegi Istek);
    // Whether a typed plate needs no question about its format
    // (PLAKAKONTROL off, or the plate of a standard form).
    bool plakaBicimiUygun(const QString& Plaka) const;
    void musteriGirisi(const TAracIstegi& Istek);
    void elleGiris(const TAracIstegi& Istek);
    void aracCikisi(const TAracIstegi& Istek);
    void aracGirisi(const TAracIstegi& Istek, bool NumaraVerildi);
    void pesinCikis(const TAracIstegi& Istek, const std::function<void()>& ListeyiIsaretle);
    void pesinCikisBitir(const TAracIstegi& Istek, const std::function<void()>& ListeyiIsaretle);
    // False when the lock-out refuses (the warning is shown).
    bool beklemeKontrol();
    void kapanis();
    bool istasyonAcik(const char* Anahtar) const;
    int istasyonSayi(const char* Anahtar) const;

    // The vehicle context a window works on: the current subscriber and
    // the movement on Hareket_Ds.
    struct TBaglam {
        TAboneInfoRec Abone;
        int AboneDurumu = -1;
        QString Adi, Soyadi, Isyeri;
        double Hareket = 0;  // key of the movement on Hareket_Ds; 0 none
    };
    TBaglam baglamAl() const;
    void baglamaDon(const TBaglam& B);
    void pencereleriGoster();
    // The card exit: a valid subscriber with nothing to pay leaves at once;
    // anything else goes to the exit panel for the operator.
    void kartCikisi(const TAracIstegi& Istek, const QString& Plaka);
    // The subscriber's exit written while the row is still inside, with
    // the barrier and the receipt; false when the car has left meanwhile.
    bool aboneCikisiYaz(TCihazArayuzu& Arayuz, double Anahtar, double UcretKodu);
    // The subscriber's outstanding fees at the exit ("Yıkama Ücreti",
    // "Ek Ücret"), empty when none.
    QString aboneOdemeleri();
    // Marks the whitelist line of a plate let out (ListeSatiri < 0: no list).
    void plakaListesiniIsaretle(int ListeSatiri, const QString& Plaka);
    // The capacity question, asked outside the turn; Yes brings the
    // request back with KapasiteOnaylandi.
    void kapasiteSor(const TAracIstegi& Istek, bool NumaraVerildi);
    // An entry answered outside its turn, carried out in a turn of its own.
    void girisDonusu(const TAracIstegi& Istek, bool NumaraVerildi);
    // An information or error box for the operator, shown once the turn
    // has ended.
    void bilgi(const QString& Metin);
    void hata(const QString& Metin);

    TAracIslemArayuzu& arayuz_;
    TCihazArayuzu& cihaz_;
    const TMvStorage& ayar_;
    TAboneInfoRec& abone_;
    bool suruyor_ = false;
    bool soruBekliyor_ = false;
    std::deque<std::function<void()>> bekleyenler_;
    std::deque<std::pair<TBaglam, std::function<void()>>> pencereler_;
    int pencereAcik_ = 0;
    std::vector<TBekleyenKart> bekleyenKartlar_;
    bool elleGirisYazildi_ = false;
    // Requests since the shared transactions last ended.
    void islemSonu();
    int islemSayisi_ = 0;
    static constexpr int kIslemBitirmeAdedi = 50;
};
