#pragma once
// The readings set aside. A plate reading that a lane could not carry out
// (the database refused it, its row stayed locked) or would not (a repeated
// reading of a car that has just passed) leaves the lane's queue, so that
// the cars behind it go on, but it is kept here until the operator has seen
// it and carried it out again or dismissed it.
//
// The store is the folder "PtsKenarda" of the program's TEMP folder. Each
// record is two files of one name:
//   NAME.pts  the reading as the link's journal keeps it (plate, camera,
//             picture, time of arrival), so it can be carried out again;
//   NAME.txt  what it is, UTF-8: a first line "PLATE : REASON" for a person
//             reading the folder, then KEY=VALUE lines (PLAKA, SERIT, ZAMAN,
//             KOD, NEDEN, RESIM, HAREKET, AYRINTI).
// Records written before the KEY=VALUE lines existed hold only the first
// line; they are read from it and from their journal file.
#include "lanes/UPacket.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>

// Why a reading was set aside.
enum TPtsKenarNedeni : int {
    PtsKenarHata = 1,         // a fault while carrying it out (the database refused it)
    PtsKenarKilit = 2,        // its row stayed locked by another user
    PtsKenarTekrarGiris = 3,  // an entry of a plate already inside
    PtsKenarTekrarCikis = 4,  // an exit of a car that has just left
};

struct TPtsKenarKaydi {
    QString Ad;          // the record's name (its files without extension); set by the store
    QString Plaka;
    int Serit = -1;      // entry lane 1 or 2, 0 the exit, -1 unknown
    QDateTime Zaman;     // when the reading arrived
    QString Resim;       // the picture file of the reading; empty when none
    int Kod = PtsKenarHata;  // TPtsKenarNedeni
    QString Neden;       // why, in Turkish, as the operator reads it
    double Hareket = 0;  // the pending movement it left behind (a repeated entry); 0 none
    QString Ayrinti;     // the fault's own text, for the log and support; never shown as the reason
};

class TPtsKenar {
public:
    // TempKlasoru: the program's TEMP folder.
    explicit TPtsKenar(const QString& TempKlasoru);

    // The store's folder ("" when there is no TEMP folder).
    QString Klasor() const { return FKlasor; }
    static QString KlasorAdi(const QString& TempKlasoru);

    // The lane of a record that does not say it (an old one), from its
    // camera number; unset: unknown (-1).
    std::function<int(int Kamera)> KameraSeridi;

    // Sets aside a reading whose journal file the link holds: the file is
    // moved in (not copied) and described. Returns the record's name, empty
    // when the file could not be moved (it then stays where it was).
    QString GunluguAyir(const QString& Gunluk, TPtsKenarKaydi Kayit);
    // Sets aside a reading that has no journal file any more (an exit taken
    // from the exit queue, a repeated reading): its journal file is written
    // here. Returns the record's name, empty when it could not be written.
    QString Ekle(const TClientPacket& Okuma, TPtsKenarKaydi Kayit);

    // Every record, oldest first.
    QList<TPtsKenarKaydi> Kayitlar() const;
    int Sayi() const;
    // One record by its name; false when there is none.
    bool Bul(const QString& Ad, TPtsKenarKaydi& Kayit) const;
    // The reading of a record, as it was taken; false when its journal file
    // is missing or unreadable.
    bool Okuma(const QString& Ad, TClientPacket& Paket) const;
    // Removes a record with its files (its picture too, when it lies in the
    // TEMP folder). ResmiBirak keeps the picture (the reading is carried out
    // again and still shows it). False when there was no such record.
    bool Sil(const QString& Ad, bool ResmiBirak = false);

    // The link's journal file of one reading.
    static bool GunlukYaz(const QString& Yol, const TClientPacket& Paket);
    static bool GunlukOku(const QString& Yol, TClientPacket& Paket);

private:
    bool aciklamaYaz(const QString& Ad, const TPtsKenarKaydi& Kayit) const;
    bool oku(const QString& Ad, TPtsKenarKaydi& Kayit) const;
    QString yeniAd(const QDateTime& Zaman) const;
    QString yol(const QString& Ad, const char* Uzanti) const;

    QString FTemp;
    QString FKlasor;
};
