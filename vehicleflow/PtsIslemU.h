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
// The box sends a reading once more when it missed the answer: the very
// same picture, to the byte, at the same lane. A reading with the picture
// of one handed in at most this long before is that copy.
inline constexpr int PtsKopyaSaniye = 300;
// No barrier lets two cars through one lane faster than this: two unread
// readings of one entry lane closer together are one car read twice.
inline constexpr int PtsEnKisaGecisMs = 5000;
// A camera reads a car twice a frame's judgement apart, never closer than
// this: readings of one lane that arrived closer together came together
// from behind a stall (the box sending at once what it held, the readings
// that waited while the program stood) and their times tell nothing of
// how many cars there were; each is taken for a car.
inline constexpr int PtsBirlikteMs = 250;
// A row of the flow held by another connection is waited for this long
// (the car stays at its barrier and is let through once the row is free);
// only a fault that lasts longer is left to the operator.
inline constexpr int PtsTutulmaEnCokSaniye = 120;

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
//   the box sending it once more), also after a restart
//                                -> set aside, nothing written
//   an unread reading less than PtsEnKisaGecisMs (and at least
//   PtsBirlikteMs) after another unread one
//   of the lane, or after it was carried
//   out (its car waited until then, unless
//   another car came to the barrier
//   meanwhile)
//                                -> the same car read twice: set aside with
//                                   its picture, nothing written (the
//                                   operator may still carry it out)
//   (a reading the box got through after "not now" is dated at its first
//   offer: the time between two readings is the cars', not the box's pace)
//   confirmation, plate inside, or it was inside when this was read (in
//   before, out after)           -> F5: the operator is told; timer: the
//                                   row is set aside (PTS_DURUM 4) and
//                                   leaves the pending list, the next entry
//                                   goes on
//   confirmation, row taken      -> nothing (another confirmation won)
//   confirmation, row held by another user
//                                -> the lane goes on; the entry is
//                                   confirmed by itself once the row is
//                                   free, and set aside only when it stays
//                                   held past PtsTutulmaEnCokSaniye
//   database error               -> the reading is set aside, lane goes on
//   a turn of the timer that fails
//                                -> logged, the turn comes again
//   restart / new login          -> the pending list is read again
//
// Exit lane (the exit on screen, the queue behind it, the last reading):
//   the same reading again (the picture to the byte, PtsKopyaSaniye),
//   whatever came between; or the plate read just before at this gate
//   with no entry that may be it since (its own, or one not read); or the
//   plate waiting on screen
//                                -> a repeat: set aside, nothing written,
//                                   no barrier, whatever is on screen stays
//   reading, plate inside        -> priced; nothing to pay: out at once,
//                                   else waits for F8 / F9 on screen
//   reading, plate not inside, its last exit is the last one of the car
//   park before this reading (or it went out after it) and no entry that
//   may be it came since        -> a repeat: set aside as above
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
//   "Ücret Al" / "İptal Et" on a panel naming an unread entry, the
//   operator saying it is that car
//                                -> that row is the visit: priced from its
//                                   entry, or let out free (one movement)
//   restart / new login          -> the exit on screen comes back whole
//                                   (plate, picture, time, panel) unless its
//                                   movement went out; the queue follows
//   its row held by another user -> stays on screen and is carried out
//                                   once the row is free, priced at the
//                                   moment it was read; set aside only past
//                                   PtsTutulmaEnCokSaniye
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
    // The file that keeps the readings handed in lately across a restart
    // (a copy the box sends after it is still told); empty: kept in memory
    // only.
    void IzDosyasiKur(const QString& Dosya);

    // --- Entry ---
    // An entry reading of lane Serit: a pending row ('B') with its picture;
    // in prepaid mode a valid subscriber's row is confirmed at once and the
    // lane's barrier opens. SeciliUcret: the tariff chosen in the window.
    // Returns the row's key; GirisKopyasi (and nothing written) for a copy
    // of an entry reading already handed in at this lane: the very reading
    // again (same plate or none, the same picture), as the box sends it once
    // more when it missed the answer; GirisCiftOkuma (nothing written) for
    // an unread reading that came less than PtsEnKisaGecisMs (and at least
    // PtsBirlikteMs) after another unread one of the lane was read or
    // carried out. A reading the
    // operator hands back (Elden) is carried out whatever came before.
    double GirisOkumasi(int Serit, const TClientPacket& Paket, double SeciliUcret, bool Elden = false);
    static constexpr double GirisKopyasi = -1;
    static constexpr double GirisCiftOkuma = -2;
    // Confirms the pending row Kod with the plate Plaka (as the operator
    // left it). True when the vehicle went in (the barrier opened); false
    // when the row was no longer pending (another confirmation took it) or
    // its plate is already inside. Otomatik (the timer): such a row is set
    // aside with a notification instead of a box, and the lane goes on.
    // In prepaid mode an entry that pays returns false at once: its tariff
    // is chosen in a window after the turn, and the choice confirms it in a
    // turn of its own.
    bool GirisOnayla(double Kod, const QString& Plaka, double SeciliUcret, bool Otomatik = false);
    // Whether the pending entry Kod may be confirmed by the timer: always,
    // except in prepaid mode, where only a subscriber whose subscription
    // lets him in today goes in without the operator (the others pay at
    // confirmation).
    bool OtomatikOnaylanir(double Kod);
    // Marks the pending row Kod set aside with the reason, without waiting
    // for its row: false while another connection still holds it.
    bool KenaraAyirmayiDene(double Kod, const QString& Neden);
    // The operator hands a pending entry set aside back to its lane: its
    // row (with the moment it was read) waits for its confirmation again.
    // False when it is no longer pending.
    bool KenardanGeriAl(double Kod);
    // Whether another connection holds movement Kod now (asked without
    // waiting; nothing is written).
    static bool SatirTutuluyor(double Kod);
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
    // The operator says the car of the exit on screen (Plaka, with its
    // picture Jpeg) is the unread entry Kod its panel named: that row is the
    // car's visit, no second movement is written.
    //   Kapat false ("Ücret Al"): the row takes the plate; the caller then
    //     prices it from that entry as any car inside.
    //   Kapat true ("İptal Et"): the row goes out free of charge with the
    //     exit picture, and the exit barrier opens.
    // Baglandi when done; OkunamayanYok (nothing written) for an empty
    // plate, and (the operator told) when the row is no longer an unread car
    // inside: another workstation let it out or named it meanwhile, also
    // while this one waited for the row; PlakaIcerde (nothing
    // written) when the plate itself is inside now (its entry was
    // confirmed meanwhile): the caller prices that instead.
    enum TOkunamayanBaglama { Baglandi, OkunamayanYok, PlakaIcerde };
    TOkunamayanBaglama OkunamayaniBagla(double Kod, const QString& Plaka, bool Kapat, const QByteArray& Jpeg = {});
    // Whether the car of an exit reading of Plaka read at Zaman (invalid:
    // now) is known gone: no vehicle of it is inside, its last movement went
    // out after Zaman, or before it with no other car going out in between,
    // and no entry that may be this car (its plate, or a plate not read)
    // came after that exit. However long ago: nothing else happened.
    static bool YeniCikti(const QString& Plaka, const QDateTime& Zaman = QDateTime());
    // Tells an exit reading as it arrives: true when it is a copy of one
    // handed in lately (the same picture to the byte, within
    // PtsKopyaSaniye), or the plate read just before at this gate with no
    // entry that may be it in between: the same car read again. Every
    // other reading becomes the last one.
    bool TekrarCikisOkumasi(const QString& Plaka, const QDateTime& Zaman, const QByteArray& Jpeg = {});
    // Forgets the exit reading TekrarCikisOkumasi took last, when it was
    // neither carried out nor queued (the database went first): the plate
    // link hands it in again, and it is then no copy of itself. Nothing
    // happens when the last exit reading taken was another one, nor when
    // CikisIslem let that reading's car out before the database went.
    void CikisOkumasiniUnut(const QString& Plaka, const QDateTime& Zaman, const QByteArray& Jpeg = {});
    // Whether an entry that may be the car of Plaka was read since Zaman
    // (when it was read leaving): one of its plate or one not read, at or
    // after Zaman.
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
    // The prepaid tariff the operator chose for a pending entry.
    struct TPesinSecim {
        double Tarife = 0;
        bool Gunluk = false;
    };
    // GirisOnayla; with Secim, the tariff chosen for a prepaid entry (none:
    // the choice is asked for outside the turn and comes back here).
    bool girisOnayla(double Kod, const QString& Plaka, double SeciliUcret, bool Otomatik, const TPesinSecim* Secim);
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
    // The readings handed in lately (lane: 1 or 2 an entry, 0 the exit;
    // plate as read; a digest of the picture; when), the newest last;
    // bounded, and kept in izDosyasi_ across a restart.
    struct TOkumaIzi {
        int Serit;
        QString Plaka;
        QByteArray Ozet;
        QDateTime Zaman;
        // When the lane carried it out, by the program clock that dates the
        // readings (not the system time): later than Zaman for a reading the
        // box got through after "not now", whose car waited at the closed
        // barrier until then (invalid when not known).
        QDateTime Islendi;
        // When the workstation took it in (the box got it through); before
        // that the lane could not carry it out. Invalid when not known.
        QDateTime Kabul;
        // Set aside as the second reading of a car let in just before: a
        // car that follows is timed from the one let in, not from this
        // (also after a restart).
        bool CiftOkuma = false;
        // The entry row it wrote (0: none), kept across a restart too: a
        // pending row may be confirmed by the next run.
        double Kod = 0;
    };
    std::deque<TOkumaIzi> sonOkumalar_;
    static TOkumaIzi izAl(int Serit, const QString& Plaka, const QByteArray& Jpeg, const QDateTime& Zaman);
    bool kopyaMi(const TOkumaIzi& Iz) const;
    bool ciftOkumaMi(const TOkumaIzi& Iz) const;
    // Whether a car of its own (read plate or not, not a double read) was
    // read at O's lane before Kadar and as long after O as no car passes a
    // barrier sooner: it stood at the barrier then, so O's car had gone.
    bool arkasindanGeldi(const TOkumaIzi& O, const QDateTime& Kadar) const;
    // The barrier of the entry row Kod opened now: its car passes from now.
    void girisBariyeriAcildi(double Kod);
    void izEkle(TOkumaIzi Iz);
    // Appends the line of a reading to the file (written anew once it has
    // grown to twice what is remembered).
    void izSatiriYaz(const TOkumaIzi& Iz);
    // Writes the remembered readings anew to the file; false when it could
    // not be written.
    bool izDosyasiniYaz();
    QString izDosyasi_;
    int izDosyaSatiri_ = 0;  // lines in the file: rewritten whole when it has grown
    // The last exit reading at this gate (plate, moment read).
    QString sonCikisPlakasi_;
    QDateTime sonCikisZamani_;
    // The exit reading (plate, moment read) whose car CikisIslem let out
    // last: carried out, it is never forgotten.
    QString cikanPlaka_;
    QDateTime cikanZaman_;
    // The last exit before it, for CikisOkumasiniUnut.
    QString oncekiCikisPlakasi_;
    QDateTime oncekiCikisZamani_;
};
