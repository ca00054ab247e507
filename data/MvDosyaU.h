#pragma once
// Files attached to records (table DOSYA): stored as one zlib stream (RFC
// 1950, default level, written and read 1,024 bytes at a time) with bitmaps
// turned into JPEG first, read back into a picture, or written into the
// program's TEMP folder and opened or printed by the desktop's program for
// their type, with the edited file stored back when it changed and the
// operator says so.
//
// Safety: a stored name is reduced to a bare file name before it is written
// into TEMP, TEMP copies are readable by their owner only and never
// executable, and only document and picture types are handed to the
// desktop's opener.
#include <QByteArray>
#include <QImage>
#include <QString>

#include <functional>
#include <stdexcept>

class QIODevice;
namespace db {
class DataSet;
class DataSetBase;
}

// A stream that cannot be read or written, or is no valid zlib stream.
class TDosyaHatasi : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An attachment that would expand beyond the limit (ZlibAc).
class TDosyaSiniriHatasi : public TDosyaHatasi {
public:
    using TDosyaHatasi::TDosyaHatasi;
};

// Compresses Kaynak (from its current position to its end) into Hedef as one
// zlib stream; Kaynak is read 1,024 bytes at a time. Returns the bytes
// written.
qint64 ZlibSikistir(QIODevice& Kaynak, QIODevice& Hedef);
// No stored attachment expands beyond this (a small stream of a few
// repeated bytes can claim gigabytes).
inline constexpr qint64 kEkAcmaSiniri = qint64(256) << 20;
// Expands the zlib stream Kaynak into Hedef, 1,024 bytes at a time. A
// stream that would give more than Sinir bytes stops there with a
// TDosyaSiniriHatasi that says so (Hedef then holds at most Sinir bytes).
qint64 ZlibAc(QIODevice& Kaynak, QIODevice& Hedef, qint64 Sinir = kEkAcmaSiniri);

// True when the dataset has no field ZIPLI_DOSYA or its value is 1.
bool DosyaZipliMi(db::DataSetBase& DataSet);
// ".jpg", ".jpeg", ".bmp", ".gif", ".wmf" in any letter case.
bool ResimDosyasiMi(const QString& DosyaAdi);
// Saves the bitmap Kaynak (extension ".bmp", any case) as the JPEG file
// Hedef; false when Kaynak is no readable bitmap or Hedef cannot be written.
bool BmpJpegCevir(const QString& Kaynak, const QString& Hedef);
// The picture the bytes hold (JPEG, GIF, icon, bitmap...); null when none
// of the readers takes them.
QImage ResimYukle(const QByteArray& Veri);

// The last part of a stored name, after any "/" or "\"; "." and ".." and an
// empty result give "dosya".
QString YalinDosyaAdi(const QString& DosyaAdi);
// Documents and pictures that the desktop may open; programs and scripts
// are never handed over.
bool AcilabilirDosyaMi(const QString& DosyaAdi);

// Stores the file into the blob field BlobAlan of a new (YeniKayit) or the
// current record of DataSet and posts it (the dataset's rules fill the key
// and commit). DOSYAADI gets the bare name (a ".bmp" stored as JPEG under
// ".jpg"), BAGKODU the link code when given, DOSYA_KAPASITE (when the
// dataset has it) the bytes stored, ZIPLI_DOSYA (when it has it) 1 or 0.
// With YeniKayit and a positive LimitKB, data above LimitKB whole kilobytes
// is refused with "Maksimum %d KB boyutunda dosya ekleyebilirsiniz." and
// nothing is stored. A file larger than kEkAcmaSiniri, which could never be
// opened again, is refused with a message naming it and the limit, nothing
// stored. False when nothing was stored. A missing or unreadable source
// file throws TDosyaHatasi naming it; errors of the post reach the caller.
bool DosyaEkle(const QString& DosyaAdi, const QString& BagKodu, db::DataSet& DataSet, const QString& BlobAlan,
               bool YeniKayit, int LimitKB, bool Sikistir);

// How DosyaAc hands a file over.
enum class TDosyaFiili { Ac, Yazdir };

// Reads the blob field BlobAlan of the current record of DataSet (stored
// under DosyaAdi). A picture goes to Resim when given. With DosyayaAc the
// content is written to TEMP under the bare name (an earlier copy is
// replaced) and opened or printed by the desktop; with GeriKaydet, once the
// operator says the editing is over, a changed file is stored back into the
// record. Returns the TEMP path written, empty when none. A stream that does
// not expand, or expands beyond kEkAcmaSiniri, throws TDosyaHatasi (naming
// the file, but for the limit's own message), and leaves no TEMP file. Mesgul, when given, is told when the work
// pauses for the operator (false: before the question that ends the
// editing) and when it goes on (true: while a changed file is stored back),
// so a caller's wait sign never stands over the question.
QString DosyaAc(const QString& DosyaAdi, const std::function<void(const QImage&)>& Resim, db::DataSet& DataSet,
                const QString& BlobAlan, bool GeriKaydet, bool DosyayaAc, TDosyaFiili Fiil,
                const std::function<void(bool)>& Mesgul = {});

// The desktop's side of DosyaAc: opening and printing a file. Set by tests;
// unset, xdg-open and the CUPS "lp" client are started.
extern std::function<bool(const QString& Dosya, TDosyaFiili Fiil)> DosyaProgramiBaslat;
