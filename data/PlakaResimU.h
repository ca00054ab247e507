#pragma once
// The monthly picture databases: plate photographs go to one Firebird
// database per calendar month beside the main database, "PLAKA_yyyy_mm.FDB",
// made on the server workstation as a copy of the empty template
// "PLAKA_BOS.FDB" (itself made by code when missing); a client whose month
// is not on the server yet makes it there through the database server. A movement's
// photographs are found again by the link code "<key>_G" (entry) or
// "<key>_C" (exit).
//
// The connections and transactions are the data module's (PlakaDosya_DB for
// writing, PlakaView_DB for viewing); this object holds the datasets over
// them and the routines that connect, store and show.
#include "data/D_GenelU.h"
#include "platform/db/DataSet.h"

#include <QDate>
#include <QString>

class QLabel;

// Where the monthly picture databases live and how they are reached, as the
// login leaves it; filled after every login.
struct TPlakaDosyaAyari {
    // This workstation holds the data folder (the login's ServerCalisiyor):
    // it copies missing month files from the template. A client makes a
    // missing month through the database server instead.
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
    // computer clock (or of Bugun), creating the file when missing (from the
    // template on the server, through the database server on a client). Errors propagate (db::DbError); a month file
    // is never left half made.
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
    bool PlakaResmiGoster(db::DataSetBase& DataSet, QLabel* Resim, const QString& DosyaAdi, const QString& Ek);
    // The photograph Ek of movement HareketKodu that went in on GirisTarihi
    // (and, for an exit photograph, out on CikisTarihi) as stored; empty
    // when there is none or it cannot be read. Never throws.
    QByteArray HareketResmi(double HareketKodu, const QDate& GirisTarihi, const QString& Ek,
                            const QDate& CikisTarihi = QDate());

private:
    // The month file DosyaAdi ready to be attached: on the server created
    // from the template when it does not exist. Returns the connection
    // parameters and, in Olusturulan, the path of a file this call made.
    // Throws db::DbError.
    db::ConnectParams PlakaDosyasiHazirla(const QString& DosyaAdi, QString* Olusturulan = nullptr);

    TD_Genel& veri_;
};

// On the server workstation, once the clients' database user is there: gives
// it its rights in every picture file (the month files "PLAKA_yyyy_mm.FDB"
// and the template) of Klasor, the folder of the main database. Files made
// before the user was (by this workstation, or by clients that logged in as
// the administrator) belong to the administrator: without this a client's
// session could neither show their photographs nor store in the current
// month. Ana is the main database's connection as this workstation holds it
// (the administrator); each file is reached as the main database is, beside
// it. A file that cannot be opened is logged and skipped. Returns the number
// of files whose rights are in place.
int PlakaDosyalarinaIstemciYetkisiVer(const db::ConnectParams& Ana, const QString& Klasor, const QString& Kullanici);
