#pragma once
// Shared state and helper routines of the program: the program clock, the
// identity of the logged-in user, rights, the plain message boxes, number
// formats, folders and dataset helpers.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>

namespace db {
class DataSetBase;
class MemTable;
}

// Program clock: the date and time that stamp every movement and fee. Set
// and advanced by the main window's clock.
extern QDateTime ProgramZamani;
extern QDate ProgramTarihi;
extern QTime ProgramSaati;

// Identity of the logged-in user, filled by the login flow.
extern QString KullaniciAdi;
extern QString PersonelAdi;
extern QString PersonelSoyadi;
extern int PersonelModu;
extern QStringList YetkiListesi;
extern bool YetkiliGiris;   // the database administrator login

// Whether the logged-in user holds the permission key (letter case ignored);
// the administrator holds every key.
bool YetkiVarMi(const QString& YetkiAdi);

// Plain boxes: the text is shown unchanged. Results as the Windows buttons:
// IDOK 1, IDCANCEL 2, IDYES 6, IDNO 7.
constexpr int IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7;
int BilgiMesaji(const QString& Mesaj);
int EvetHayirSor(const QString& Mesaj);     // No is the default
int MesajSoruIptal(const QString& Mesaj);   // Yes is the default

// Money and number display formats from the configured decimals.
extern QString ParaFormati;
extern QString SayiFormati;
extern int OndalikBasamak;
void HassasiyetAyarla(int N);

// Program folders, each ending with "/".
QString ProgramKlasoru();
QString DataDizini();
QString IniDizini();
QString TempDizini();
QString DefDizaynDizini();

// Closes and opens the dataset.
void YenidenAc(db::DataSetBase& DataSet);
// Whether the dataset is in insert or edit state.
bool DuzenlemedeMi(db::DataSetBase& DataSet);

// A memory table kept as an ini file: one section "RecNo<n>" per record.
void MemDataIniKaydet(db::MemTable& Tablo, const QString& Dosya);
void MemDataIniYukle(db::MemTable& Tablo, const QString& Dosya);
