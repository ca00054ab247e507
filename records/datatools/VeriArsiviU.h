#pragma once
// Archives of the main database ("YEDEKVERI" in the data folder) and the
// steps that copy, replace or empty the live database file: a new period
// (archive, then empty the groups not carried over), putting an archive
// back, deleting archives, and taking over the database of the previous
// program generation.
//
// Every step that touches the live file first shuts it down through the
// services manager to one administrator attachment: while any other
// attachment is open (another workstation) the step is refused and nothing
// changes. Archives are made through the services manager's backup and a
// restore into a new file, never by copying a file in use. A file takes
// the live file's place only after it was restored completely and checked;
// the data it replaces stays as the newest archive.
#include "platform/db/Services.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>
#include <vector>

// A step that was refused or could not be done; what() is the message for
// the user, and the live database is as it was.
class TVeriIslemiHatasi : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    QString Mesaj() const { return QString::fromUtf8(what()); }
};

// The archive file name of a moment: "ddMMyyyyhhmmss_VANDREL.FDB".
QString ArsivAdi(const QDateTime& Zaman);
// The moment of an archive file name; invalid when the name does not have
// that form.
QDateTime ArsivZamani(const QString& DosyaAdi);
// The list text of an archive ("05 Mart 2026 Perşembe - Saat 09:30:15"); a
// name of any other form is shown as it is.
QString TarihVer(const QString& DosyaAdi);

// The carry-over lines of a new period, 1 to 7 in list order, and what
// emptying one of them deletes. Vehicles (ARAC) go with the subscribers
// and officers (POLIS) with their teams; the movements of vehicles now
// inside stay.
struct TTemizlikSatiri {
    QString Metin;
    QStringList Komutlar;
};
const std::vector<TTemizlikSatiri>& TemizlikSatirlari();

class TVeriArsivi {
public:
    db::ServiceParams Servis;    // host empty: the local engine
    QString Veritabani;          // the live main database file
    QString Klasor;              // the archive folder
    std::function<QDateTime()> Saat;   // the moment of a new archive's name (the program clock when unset)
    std::function<void(const QString&)> Durum;   // progress lines (of the services, and each statement that empties)

    // The files of the archive folder, sorted by name (the folder is made
    // when missing).
    QStringList Dosyalar() const;

    // A new period: archives the live database, then empties in one
    // transaction the groups of the lines in Bosaltilacak (1 to 7).
    // Returns the archive's file name.
    QString Temizle(const std::vector<int>& Bosaltilacak);
    // Puts the archive DosyaAdi (a file of the folder) in the live file's
    // place; the data replaced becomes the newest archive, whose file name
    // is returned.
    QString GeriYukle(const QString& DosyaAdi);
    // Deletes the archives; the number deleted.
    int Sil(const QStringList& DosyaAdlari);
    // Takes over the "VANDREL.FDB" of the folder KaynakKlasor in the live
    // file's place. A file of an earlier on-disk structure, which this
    // engine cannot open, is taken over from its backup "VANDREL.FBK" (or
    // ".GBK") in the same folder. Returns the archive of the data replaced.
    QString Devral(const QString& KaynakKlasor);
    // After a step of this class or a restore of backups that was cut off
    // (the program killed at any moment of it): every database of the
    // main database's folder that the step shut down or replaced is put
    // back where it was set aside (or its replacement kept, when every
    // file of the step had taken its place) and brought online, and the
    // half-made files of the data and archive folders are removed. Every step runs it first; the program runs it at
    // the start of a session on the workstation that holds the database.
    // True when something was mended.
    bool KesintidenSonra();

private:
    // Runs Is while the live database is shut down to this program alone.
    void tekBasina(const std::function<void(db::Services&)>& Is);
    QString arsivle(db::Services& S, const QString& Kaynak);
    QString klasorHazirla() const;
    QString gecici(const QString& Ek) const;
};
