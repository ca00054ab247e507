#pragma once
// The bulk SMS data: the recipient table and the template table, the
// expiry notice a subscriber gets, the personal preview of a message and
// the batch file the outside sender reads.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace db {
class DataSetBase;
class MemTable;
}

// Recipient fields: GONDER, ADI, SOYADI, GSM, DUZGUNCEPTEL, DURUM, MESAJ,
// BLKODU, AboneBitis; kept in "*.sms" files as 304-byte records. Before
// every post DUZGUNCEPTEL is made again from GSM.
void SmsAliciTablosuKur(db::MemTable& Tablo);
// The template table: one text field MESAJ of 160 characters, kept in
// "SmsSablon.ini" as 162-byte records.
void SmsSablonTablosuKur(db::MemTable& Tablo);

// The longest message the sender takes.
constexpr int SmsEnFazla = 160;
// The number that cannot be used.
QString SmsHataliNumara();
// The day the notices count from: the program clock's date (the machine's
// before the clock first runs).
QDate SmsBugun();

// The notice for a subscription ending on Bitis, seen on Bugun with the
// warning days Gun: a coming end within Gun days, or an end at most Gun days
// past; otherwise, and without an end date, empty.
QString AbonelikBitisMesaji(const QDate& Bitis, const QDate& Bugun, int Gun);

// Empties the recipient table and appends one ticked row for each row of
// Kaynak (columns of ABONE) with a mobile number, from its first row on;
// the notice is made for Bugun and the warning days Gun. Ends on the first
// recipient.
void AboneleriSmsListesineAktar(db::DataSetBase& Kaynak, db::MemTable& Alicilar, const QDate& Bugun, int Gun);

// The message as the recipient reads it: "#1" the first name, "#2" the
// surname, "#3" the recipient's own text, made plain for the sender and cut
// to 160 characters.
QString SmsOzelMesaj(const QString& Sablon, const QString& Adi, const QString& Soyadi, const QString& Mesaj);

// The lines of a batch: the template on one line (line breaks become
// blanks, the placeholders stay), then for every ticked recipient with a
// usable number "number|name surname|name|surname|text". A "|", tab or line
// break inside a name or text becomes a blank, so that no field moves and
// no line is added.
QStringList SmsGonderimSatirlari(const QString& Sablon, db::MemTable& Alicilar);
// Writes the lines in code page 1254, each ended by CR LF, to the folder
// "SMS" of Klasor (made when missing) as "yyyyMMddhhmmss.txt" of Zaman.
// Returns the file's name without its folder; raises sys::IoError when the
// file cannot be written.
QString SmsGonderimDosyasiYaz(const QString& Klasor, const QDateTime& Zaman, const QStringList& Satirlar);
