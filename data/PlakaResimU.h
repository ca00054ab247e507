#pragma once
// The monthly picture databases: plate photographs go to one Firebird
// database per calendar month beside the main database, "PLAKA_yyyy_mm.FDB",
// made on the server workstation as a copy of the empty template
// "PLAKA_BOS.FDB" (itself made by code when missing). The server workstation
// makes each month ahead (this month and the next, at its login and at the
// turn of the month); a client never makes one: it keeps its photographs
// until the server has made the month. A movement's photographs are found
// again by the link code "<key>_G" (entry) or "<key>_C" (exit).
//
// The server workstation opens a picture file without its database
// triggers, and only when the administrator owns it: a file put there by
// anyone else under such a name is refused with a message naming it.
//
// The connections and transactions are the data module's (PlakaDosya_DB for
// writing, PlakaView_DB for viewing); this object holds the datasets over
// them and the routines that connect, store and show.
#include "data/D_GenelU.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"

#include <QDate>
#include <QSet>
#include <QString>

#include <deque>
#include <functional>

class QLabel;

// Where the monthly picture databases live and how they are reached, as the
// login leaves it; filled after every login.
struct TPlakaDosyaAyari {
    // This workstation holds the data folder (the login's ServerCalisiyor):
    // it copies missing month files from the template. A client only opens
    // the months the server made.
    bool Sunucu = true;
    // The server workstation opens the files with the embedded engine: the
    // name carries no host then.
    bool Gomulu = true;
    // The server's host, for a client.
    QString SunucuAdresi = QStringLiteral("127.0.0.1");
    // The data folder (server) or the server's data folder from the login
    // relay (client); empty: DataDizini().
    QString Klasor;
    QString Kullanici = QStringLiteral("SYSDBA");
    QString Sifre;   // the login's DatabaseSifresi
    // Server: the client workstations' database user, given its rights in
    // every month file this workstation opens (empty: none).
    QString IstemciKullanicisi;
    // How the server workstation reaches its own database server when it
    // does not open the files with the embedded engine: the host (and
    // "/port") part of its main database's name.
    QString YerelSunucu = QStringLiteral("127.0.0.1");
};

// A client's month file is not on the server yet.
class TPlakaDosyasiYok : public db::DbError {
public:
    explicit TPlakaDosyasiYok(const QString& Veritabani);
};

// A file under a picture file's name that the administrator does not own:
// not opened.
class TYabanciPlakaDosyasi : public db::DbError {
public:
    TYabanciPlakaDosyasi(const QString& Veritabani, const QString& Sahibi);
};

class TPlakaResim {
public:
    explicit TPlakaResim(TD_Genel& Veri);
    TPlakaResim(const TPlakaResim&) = delete;
    TPlakaResim& operator=(const TPlakaResim&) = delete;

    TPlakaDosyaAyari Ayar;

    // Insert-only dataset of entry photographs: BLKODU from DOSYA_GEN when
    // the row is made; a post commits.
    db::DataSet PlakaResimGiris_Ds;
    // Dataset of exit photographs: BLKODU from DOSYA_GEN when the row is
    // posted; a post commits.
    db::DataSet PlakaResimCikis_Ds;
    // Reads one photograph by its link code.
    db::DataSet PlakaView_Q;

    // "PLAKA_" + yyyy + "_" + mm + ".FDB" of the month of Tarih.
    static QString PlakaDosyaAdi(const QDate& Tarih);
    // The link code of a movement's photograph: the key as whole-number text
    // + "_" + Ek ("G" entry, "C" exit).
    static QString PlakaBagKodu(double HareketKodu, const QString& Ek);
    // The database name of a picture file as this workstation reaches it.
    QString PlakaVeritabaniAdi(const QString& DosyaAdi) const;

    // Points PlakaDosya_DB at the database of the current month of the
    // computer clock (or of Bugun); the server creates the file from the
    // template when missing. Errors propagate (db::DbError;
    // TPlakaDosyasiYok on a client whose month the server has not made,
    // TYabanciPlakaDosyasi on the server for a file it does not trust); a
    // month file is never left half made.
    void PlakaDosyaBaglan();
    void PlakaDosyaBaglan(const QDate& Bugun);
    // Stores a photograph through PlakaResimGiris_Ds or PlakaResimCikis_Ds
    // (opened when closed); the post commits it. Errors propagate; the
    // dataset is left out of insert state.
    void PlakaResmiEkle(db::DataSet& DataSet, double HareketKodu, const QString& Ek, const QString& DosyaAdi,
                        const QByteArray& Resim);
    // Shows in Resim (when given) and/or writes to the file DosyaAdi (when
    // not empty) the photograph Ek of the movement on the current row of
    // DataSet (GIRISTARIHI, BLHRKKODU; CIKISTARIHI for an exit photograph
    // stored in a later month). Never throws: without a photograph nothing
    // is written and Resim is cleared. True when one was found.
    // Stores a photograph of the day Tarih as PlakaResmiEkle does, after
    // those kept before. A photograph whose month file is not there yet (a
    // client before the server made the month) or that cannot be stored now
    // is kept in memory, in order, and stored at a later call; Bildir hears
    // once per month file why it waits. Errors other than a missing month
    // propagate after the photograph was kept. True when nothing waits.
    bool PlakaResmiKaydet(bool Giris, double HareketKodu, const QString& DosyaAdi, const QByteArray& Resim,
                          const QDate& Tarih);
    // Stores the photographs kept before, as far as their month files are
    // there. Never throws; true when nothing waits any longer.
    bool BekleyenResimleriKaydet();
    int BekleyenResimSayisi() const { return static_cast<int>(bekleyen_.size()); }
    // At most this many photographs wait; beyond it the oldest goes (logged).
    static constexpr int EnFazlaBekleyen = 500;
    // Hears the notice of a photograph that waits (once per month file and
    // reason); unset: the notice is logged only.
    std::function<void(const QString&)> Bildir;

    bool PlakaResmiGoster(db::DataSetBase& DataSet, QLabel* Resim, const QString& DosyaAdi, const QString& Ek);
    // The photograph Ek of movement HareketKodu that went in on GirisTarihi
    // (and, for an exit photograph, out on CikisTarihi) as stored; empty
    // when there is none or it cannot be read. Never throws.
    QByteArray HareketResmi(double HareketKodu, const QDate& GirisTarihi, const QString& Ek,
                            const QDate& CikisTarihi = QDate());

private:
    struct Bekleyen {
        bool Giris;
        double HareketKodu;
        QString DosyaAdi;
        QByteArray Resim;
        QDate Tarih;
    };
    // Stores the kept photographs; rethrows the first error that is not a
    // missing month.
    void bekleyenleriKaydet();
    void bildir(const QString& Anahtar, const QString& Metin);

    TD_Genel& veri_;
    std::deque<Bekleyen> bekleyen_;
    QSet<QString> bildirilen_;
};

// On the server workstation (Ayar.Sunucu): makes the month files of Bugun's
// month and of the next one from the template where they are missing, and
// gives Ayar.IstemciKullanicisi (when set) its rights in them. A file that
// cannot be made or opened, or that is refused, is logged and its message
// added to Sorunlar. Returns the number of month files ready.
int PlakaAylariniHazirla(const TPlakaDosyaAyari& Ayar, const QDate& Bugun, QStringList* Sorunlar = nullptr);

// On the server workstation, once the clients' database user is there: gives
// it its rights in every picture file (the month files "PLAKA_yyyy_mm.FDB"
// and the template) of Klasor, the folder of the main database. Files made
// before the user was (by this workstation, or by clients that logged in as
// the administrator) belong to the administrator: without this a client's
// session could neither show their photographs nor store in the current
// month. Ana is the main database's connection as this workstation holds it
// (the administrator); each file is reached as the main database is, beside
// it. Each is opened without its database triggers, and only when the
// administrator owns it. A file that cannot be opened or is refused is
// logged, its message added to Sorunlar, and skipped. Returns the number of
// files whose rights are in place.
int PlakaDosyalarinaIstemciYetkisiVer(const db::ConnectParams& Ana, const QString& Klasor, const QString& Kullanici,
                                      QStringList* Sorunlar = nullptr);
