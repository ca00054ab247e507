#pragma once
// The plate-recognition workflow on the main thread: what becomes of an
// entry or exit reading, the confirmation of a pending entry, the pricing
// and the letting out of an exit, and the queue of exits that wait while
// another one is on screen.
//
// TPtsIslem knows no widget: it writes the movements (HAREKET) and the
// photographs, and asks the window through TAracIslemArayuzu (messages,
// dialogs, tickets, barriers) and TPtsArayuzu (the pending list, the
// occupancy display). The window runs every call through the vehicle
// engine's one-at-a-time guard (TAracIslem::Sira), so a reading that
// arrives while a box of another entry or exit is open waits its turn.
#include "vehicleflow/AracIslemU.h"
#include "lanes/UPacket.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <deque>
#include <utility>
#include <vector>

class TMvStorage;
class TPlakaResim;

// The text that stands for a plate that was not read.
inline constexpr char PtsOkunamadi[] = "OKUNAMADI";
// Two exit readings of the same plate at this gate, with nothing between
// them and at most this far apart, are the same car read again (the box
// sending again after a time-out, the camera reading a car twice). Also how
// far before a reading an exit of its plate is looked for when the plate is
// not inside.
inline constexpr int PtsTekrarCikisSaniye = 300;
// A car that has just left needs at least this long to drive round and come
// in again: an entry not read sooner after its exit is another car's.
inline constexpr int PtsEnKisaDonusSaniye = 15;

// What a plate lane does, situation by situation. Every cell ends in one
// of two ways: the car in front gets its barrier, or the operator is shown
// why not (a panel, or a set-aside reading with a notification); the cars
// behind go on either way, and no automatic step opens a box.
//
// Entry lane (pending rows 'B' of this workstation, first one on screen):
//   reading, plate read          -> pending row; confirmed by F5 or the timer
//   reading, plate not read      -> pending row "OKUNAMADI" (or the next
//                                   receipt number); any number of unread
//                                   cars may be inside at once
//   the same reading again (lane, plate or none, the picture to the byte:
//   the box sending it once more)
//                                -> set aside, nothing written
//   confirmation, plate inside, or it was inside when this was read (in
//   before, out after)           -> F5: the operator is told; timer: the
//                                   row is set aside (PTS_DURUM 4) and
//                                   leaves the pending list, the next entry
//                                   goes on
//   confirmation, row taken      -> nothing (another confirmation won)
//   confirmation, row held by another user
//                                -> waited for a few seconds, then set
//                                   aside; its mark is written once free
//   database error               -> the reading is set aside, lane goes on
//   a turn of the timer that fails
//                                -> logged, the turn comes again
//   restart / new login          -> the pending list is read again
//
// Exit lane (the exit on screen, the queue behind it, the last reading):
//   reading of the plate read just before at this gate, no entry of it
//   since (nor an unread one PtsEnKisaDonusSaniye or more after it), or of
//   the plate waiting on screen
//                                -> a repeat: set aside, nothing written,
//                                   no barrier, whatever is on screen stays
//   reading, plate inside        -> priced; nothing to pay: out at once,
//                                   else waits for F8 / F9 on screen
//   reading, plate not inside, it went out around this reading and no entry
//   that may be it came since   -> a repeat: set aside as above
//   reading, plate not inside, otherwise
//                                -> "Bu aracın giriş kaydı bulunamadı." on
//                                   screen (with the unread entry inside
//                                   that may be this car, when there is
//                                   one) for "Ücret Al" / "İptal Et"
//   reading, plate not read      -> "Plaka okunamadı." on screen
//   reading while an exit that waits for the operator is on screen:
//     the one on screen is priced -> queued behind it
//     it has no entry record / no plate, and this is another car
//                                -> the one on screen is set aside (its car
//                                   is gone from the gate), this one shown
//   exit on screen whose movement went out meanwhile (elsewhere)
//                                -> cleared, the queue goes on
//   "no entry record" on screen whose entry is confirmed meanwhile
//                                -> priced again
//   "İptal Et" for a car known gone, or with no plate
//                                -> nothing written, no barrier
//   restart / new login          -> the exit on screen comes back whole
//                                   (plate, picture, time, panel) unless its
//                                   movement went out; the queue follows
//   database lost                -> the reading waits for the database

class TPtsArayuzu {
public:
    virtual ~TPtsArayuzu() = default;
    // Reopens the list of pending entries (its after-open rule shows the
    // first one).
    virtual void PtsGirisListesiYenile() = 0;
    virtual void DolulukGuncelle() = 0;
    // Whether entry lane 2 has a barrier.
    virtual bool Giris2BariyerVar() = 0;
    // A short notification for the operator that holds nothing up (a
    // pending entry set aside).
    virtual void PtsBildirimi(const QString& Metin) = 0;
    // A pending entry Kod set aside (PTS_DURUM 4) for Neden: the operator
    // is told.
    virtual void PtsGirisKenaraAyrildi(double Kod, const QString& Plaka, const QString& Neden) {
        Q_UNUSED(Kod);
        PtsBildirimi(Plaka + QStringLiteral(" : ") + Neden);
    }
};

// The outcome of the exit processing of one plate.
struct TPtsCikisSonucu {
    enum Tur {
        Okunamadi,      // "Plaka okunamadı.": fee by hand or cancel
        KayitYok,       // "Bu aracın giriş kaydı bulunamadı.": the same
        YeniCikti,      // a repeated reading of a car that has just left:
                        // set aside with a notification, nothing written
        OtomatikCikis,  // let out at once (subscriber, or nothing to pay)
        Ucretli,        // a fee to take: "Direkt Çıkış" or "Normal Çıkış"
        NormalCikis,    // a wash or extra fee: only "Normal Çıkış"
        Hesaplanamadi,  // its tariff is unknown: only "Normal Çıkış"
    };
    Tur Durum = KayitYok;
    double Kod = 0;        // BLHRKKODU of the row inside
    // KayitYok: the newest unread entry inside that may be this car (came
    // after its last exit); 0 when there is none.
    double OkunamayanKod = 0;
    QDateTime OkunamayanGiris;
    double Ucret = 0;
    bool Abone = false;    // the plate belongs to a subscriber in any state
    QString Sure;          // the stay so far
    int AboneDurumu = -1;
};

class TPtsIslem {
public:
    TPtsIslem(TAracIslem& Motor, TAracIslemArayuzu& Arayuz, TPtsArayuzu& PtsArayuz, const TMvStorage& IstasyonAyari,
              TAboneInfoRec& AboneBilgi);

    // The picture databases; none: photographs are not stored.
    TPlakaResim* PlakaResim = nullptr;

    // --- Entry ---
    // An entry reading of lane Serit: a pending row ('B') with its picture;
    // in prepaid mode a valid subscriber's row is confirmed at once and the
    // lane's barrier opens. SeciliUcret: the tariff chosen in the window.
    // Returns the row's key; GirisKopyasi (and nothing written) for a copy
    // of an entry reading already handed in at this lane: the very reading
    // again (same plate or none, the same picture), as the box sends it once
    // more when it missed the answer.
    double GirisOkumasi(int Serit, const TClientPacket& Paket, double SeciliUcret);
    static constexpr double GirisKopyasi = -1;
    // Confirms the pending row Kod with the plate Plaka (as the operator
    // left it). True when the vehicle went in (the barrier opened); false
    // when the row was no longer pending (another confirmation took it) or
    // its plate is already inside. Otomatik (the timer): such a row is set
    // aside with a notification instead of a box, and the lane goes on.
    bool GirisOnayla(double Kod, const QString& Plaka, double SeciliUcret, bool Otomatik = false);
    // Whether the pending entry Kod may be confirmed by the timer: always,
    // except in prepaid mode, where only a subscriber whose subscription
    // lets him in today goes in without the operator (the others pay at
    // confirmation).
    bool OtomatikOnaylanir(double Kod);
    // Marks the pending row Kod set aside with the reason, without waiting
    // for its row: false while another connection still holds it.
    bool KenaraAyirmayiDene(double Kod, const QString& Neden);
    // The key of the newest pending entry ('B') of the plate, 0 when none.
    static double BekleyenGiris(const QString& Plaka);
    // The error says that a row of the flow stayed held by another
    // connection past the wait (TD_Genel::KilitBeklemeSaniye).
    static bool KilitHatasi(const std::exception& E);
    // The operator's correction of the pending row's plate.
    void GirisPlakasiDuzelt(double Kod, const QString& Plaka);

    // --- Exit ---
    // Looks the plate up among the vehicles inside, stores the exit
    // picture, prices the stay and lets it out at once when nothing is to be
    // paid. A stay that cannot be priced never leaves by itself.
    // Zaman: when the exit was read; the stay is priced and closed at that
    // moment (invalid: now).
    TPtsCikisSonucu CikisIslem(const QString& Plaka, const QByteArray& Jpeg, double SeciliUcret,
                               const QDateTime& Zaman = QDateTime());
    // Lets the plate out with its fee paid in cash; false (nothing done)
    // when it is not inside or cannot be priced.
    bool DirektCikis(const QString& Plaka, const QByteArray& Jpeg, double SeciliUcret);
    // A movement without an entry record, recorded free of charge, and the
    // barrier; a car whose entry is still pending leaves on that movement.
    // Nothing is written and no barrier opens (false) without a
    // car: an empty plate, a plate now inside (it is priced instead), or a
    // car known gone (YeniCikti for the moment it was read, Zaman; invalid:
    // now).
    bool IptalCikis(const QString& Plaka, const QByteArray& Jpeg, const QDateTime& Zaman = QDateTime());
    // Whether the car of an exit reading of Plaka read at Zaman (invalid:
    // now) is known gone: no vehicle of it is inside, a movement of it went
    // out at or after PtsTekrarCikisSaniye before Zaman, and no entry that
    // may be this car (its plate, or a plate not read) came after that exit.
    static bool YeniCikti(const QString& Plaka, const QDateTime& Zaman = QDateTime());
    // Tells an exit reading as it arrives: true when it is the plate read
    // just before at this gate, at most PtsTekrarCikisSaniye after it, with
    // no entry of it (nor one not read) in between: the same car read
    // again. Every reading, repeat or not, becomes the last one.
    bool TekrarCikisOkumasi(const QString& Plaka, const QDateTime& Zaman);
    // Whether an entry that may be the car of Plaka was read since Zaman
    // (when it was read leaving): one of its plate at or after Zaman, or one
    // not read PtsEnKisaDonusSaniye after it at the earliest.
    static bool GirisVar(const QString& Plaka, const QDateTime& Zaman);
    // Stores the exit picture of movement Kod, once: the same exit priced
    // again or let out afterwards stores no second copy.
    void CikisResmiKaydet(double Kod, const QString& Plaka, const QByteArray& Jpeg);

    // --- The exit queue (GPtsCikis_Ds, saved to "tempcikis.dat") ---
    // Appends an exit, with its picture in a file of its own; returns the
    // picture's file name.
    QString KuyrugaEkle(const QString& Plaka, const QByteArray& Jpeg, const QDateTime& Zaman);
    // Takes the first queued exit (its row and picture file go); false when
    // none waits.
    bool KuyruktanAl(QString& Plaka, QByteArray& Jpeg, QDateTime* Zaman = nullptr);
    bool KuyrukBos() const;
    int KuyrukSayisi() const;
    static QString KuyrukDosyasi();

    // Deletes the reading pictures of Klasor older than Gun days at Simdi
    // (Gun 0 or less keeps them); the queued exits' pictures and the
    // picture of the exit on screen stay. Returns how many went.
    static int EskiResimleriSil(const QString& Klasor, int Gun, const QDateTime& Simdi);

    // The tariff's daily price (the latest dated version's for a dated
    // tariff); false when the tariff is not listed.
    static bool GunlukFiyat(double TarifeKodu, double& Fiyat);
    static bool TarifeVar(double TarifeKodu);

private:
    // Whether pending entry Kod was read while another movement of Plaka
    // was inside (a repeat of that entry that waited past its exit).
    static bool okundugundaIcerdeydi(double Kod, const QString& Plaka);

    void girisTamamla(int Serit);
    // Takes the pending row Kod with the values given; 1 when this call
    // took it. A plate already inside sets it aside.
    int al(double Kod, const QString& Plaka, const std::vector<std::pair<QString, QVariant>>& Degerler);
    void kenaraAyir(double Kod, const QString& Plaka, const QString& Neden);
    // Fills in the unread entry inside that may be the car of Plaka.
    static void okunamayanAday(const QString& Plaka, TPtsCikisSonucu& S);
    bool fisYaz(bool Abone, bool Onizleme);
    void resimKaydet(bool Giris, double Kod, const QString& Plaka, const QByteArray& Jpeg);
    void kuyruguKaydet();
    bool istasyonAcik(const char* Anahtar) const;
    int istasyonSayi(const char* Anahtar, int Varsayilan = 0) const;

    TAracIslem& motor_;
    TAracIslemArayuzu& arayuz_;
    TPtsArayuzu& pts_;
    const TMvStorage& ayar_;
    TAboneInfoRec& abone_;
    double cikisResmiKodu_ = 0;  // the movement whose exit picture was stored last
    // The last exit reading at this gate (plate, moment read).
    // The entry readings handed in lately (lane, plate as read, a digest of
    // the picture, when), the newest last; bounded.
    struct TGirisIzi {
        int Serit;
        QString Plaka;
        QByteArray Ozet;
        QDateTime Zaman;
    };
    std::deque<TGirisIzi> sonGirisler_;
    bool girisKopyasiMi(const TGirisIzi& Iz) const;
    QString sonCikisPlakasi_;
    QDateTime sonCikisZamani_;
};
