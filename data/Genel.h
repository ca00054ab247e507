#pragma once
// Shared state and helper routines of the program: the program clock, the
// identity of the logged-in user, rights, message boxes, questions and the
// validation guard, number formats, rounding and durations, folders,
// dataset and SQL helpers, and text conversions.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include <cstdint>
#include <exception>

class QComboBox;
class QWidget;
struct QMetaObject;

namespace db {
class DataSetBase;
class MemTable;
class Statement;
}

// Program clock: the date and time that stamp every movement and fee. Set
// and advanced by the main window's clock.
extern QDateTime ProgramZamani;
extern QDate ProgramTarihi;
extern QTime ProgramSaati;
// The tick count (sys::Clock::tickCount) at which the main window's clock
// last set ProgramZamani; 0 while the clock is not running (ProgramZamani
// set by hand, or not at all).
extern std::uint32_t SonTikSayisi;
// The program clock at this moment, whatever thread asks and however long
// the window's clock has not been advanced: ProgramZamani plus the ticks
// since it was set; ProgramZamani itself while the clock is not running;
// the system clock when there is no program clock.
QDateTime ProgramSimdi();

// Identity of the logged-in user, filled by the login flow.
extern QString KullaniciAdi;
extern QString PersonelAdi;
extern QString PersonelSoyadi;
extern QString PersonelModu;   // "G" entry only, "C" exit only, "H" administrator
extern QStringList YetkiListesi;
extern bool YetkiliGiris;   // the database administrator login

// Whether the logged-in user holds the permission key (letter case ignored);
// the administrator holds every key.
bool YetkiVarMi(const QString& YetkiAdi);

// ---------------------------------------------------------------------------
// Message boxes and questions. Every box goes through ui::Messages; the
// flags and results keep the values of the Windows message box.

// Buttons
constexpr int MB_OK = 0, MB_OKCANCEL = 1, MB_YESNOCANCEL = 3, MB_YESNO = 4;
// Icons
constexpr int MB_ICONHAND = 16, MB_ICONSTOP = 16, MB_ICONERROR = 16, MB_ICONQUESTION = 32,
              MB_ICONEXCLAMATION = 48, MB_ICONWARNING = 48, MB_ICONINFORMATION = 64, MB_ICONASTERISK = 64;
// Default button
constexpr int MB_DEFBUTTON1 = 0, MB_DEFBUTTON2 = 256, MB_DEFBUTTON3 = 512;
// Results
constexpr int IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7;

// Message style of the record rules and card forms: 1, a box.
constexpr int MesajTipi = 1;
// The button pressed at the last DegisiklikKaydetSor.
extern int SonCevap;

// A modal box (the application's message-box call): buttons, icon and
// default button from the flags, the pressed button as result. Button sets
// other than OK, OK/Cancel, Yes/No/Cancel and Yes/No show OK alone; a box
// without an icon flag shows the information icon.
int MesajKutusu(const QString& Mesaj, const QString& Baslik, int Bayraklar);

// Information: with Tip 1, or without a control, a box "Bilgi"; otherwise a
// balloon hint "Bilgi" at the control for 5 seconds. "^M" in the text
// becomes a line break (CR LF).
void MesajGoster(const QString& Mesaj, int Tip, QWidget* Kontrol = nullptr);
// A balloon hint under `Kontrol` with the information icon and the title
// `Baslik`, shown for 5 seconds.
void BalonMesaji(const QString& Mesaj, QWidget* Kontrol, const QString& Baslik);

// Plain boxes: the text is shown unchanged ("^M" stays as it is).
int BilgiMesaji(const QString& Mesaj);      // "Bilgi", OK
int EvetHayirSor(const QString& Mesaj);     // "Soru", No is the default
int MesajSoruIptal(const QString& Mesaj);   // "Soru", Yes/No/Cancel, Yes is the default
// The text of an error as the user sees it.
QString HataMesaji(const std::exception& e);
// Closing a record card whose dataset holds a change: "Yapılan değişiklikler
// kaydedilsin mi?" — Yes saves, No drops the change, Cancel keeps the card
// open. True when the card may close (nothing pending, or the save or the
// drop went through).
bool DegisiklikSorKapat(db::DataSetBase& DataSet);
// "Soru" with the flags Ek1 + Ek2 + MB_YESNO.
int SoruKutusu(const QString& Mesaj, int Ek1, int Ek2);
// Stock confirmations: 1 delete this record (No default), 2 save the card's
// changes (Yes/No/Cancel); 0 for any other kind, without a box.
int OnaySor(int Tur);
// When the dataset is being edited or inserted: asks OnaySor(2) (the answer
// goes to SonCevap); No cancels the changes, Yes posts them. False only when
// the user chose Cancel: the changes stay pending.
bool DegisiklikKaydetSor(db::DataSetBase& DataSet);

// The validation guard: nothing when Kosul is false. Otherwise shows the
// text in a box "Mordaven Vandrel - Bilgi" (with Tip 1 or without a
// control), puts the cursor on the control (KontrolOdakla) and ends the
// running handler through the silent abort (ui::Abort).
void KosulluHata(bool Kosul, const QString& Mesaj, int Tip, QWidget* Kontrol);
// Brings every tab page that holds the control to the front (the pages of
// a bare QStackedWidget are left as they are), then
// focuses the control when it can take the focus and its form is visible
// and enabled.
void KontrolOdakla(QWidget* Kontrol);
// The nearest parent of the class below the form; none when the climb
// reaches the form.
QWidget* UstKontrolBul(QWidget* Kontrol, const QMetaObject& Sinif);
template <typename T>
T* UstKontrolBul(QWidget* Kontrol) {
    return static_cast<T*>(UstKontrolBul(Kontrol, T::staticMetaObject));
}

// Money and number display formats from the configured decimals.
extern QString ParaFormati;
extern QString SayiFormati;
extern int OndalikBasamak;
void HassasiyetAyarla(int N);

// Rounds a positive amount to Basamak decimals on its decimal value (15
// significant digits, so 1.1 and 0.29 are taken as written): Tip 0 to the
// nearest, a half to the even neighbour; Tip 1 down; Tip 2 up. Zero for an
// amount that is not positive and for any other Tip.
double Yuvarla(int Tip, double Deger, int Basamak);
// An amount of money at the car park's precision (`OndalikBasamak`
// decimals, at most 5): rounded on its decimal value (15 significant
// digits, so 24.255 is taken as written) to the nearest, a half away from
// zero, as the money formats show it. Every amount the program works out or
// takes goes through it where it comes about, so that what is shown, what
// is stored and what is paid are one number.
double ParaYuvarla(double Tutar);
double ParaYuvarla(double Tutar, int Basamak);
// The two amounts are one at the car park's precision.
bool ParaEsit(double A, double B);
// The money columns of a movement row being posted (TOPLAMUCRET, ODENEN,
// EKUCRET, where the dataset has them and they are set) put at the car
// park's precision: every path that writes a movement stores what it shows.
void HareketTutarlariniYuvarla(db::DataSetBase& Hareket);
// Seconds from entry to exit; 0 when the exit lies before the entry.
double SureSaniye(const QDate& GirisTarihi, const QDate& CikisTarihi, const QTime& GirisSaati,
                  const QTime& CikisSaati);
// "1 Gun 2 Saat 3 Dk": days and hours when not zero, then the minutes
// ("0 Dk" when none); seconds are dropped.
QString SureMetni(int Saniye);
// Left-pads the text with zeros to the digit count that the setting text
// starts with ("8 Basamağa tamamla": 8); a setting without a leading digit
// leaves the text as it is. A longer text is kept whole, never cut.
QString SifirDoldur(const QString& Metin, const QString& Ayar);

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

// A memory table kept as an ini file: one section "RecNo<n>" per record,
// one key per field; numbers with ".", dates and times as day serials,
// Booleans as "-1" or "0", NULL as an empty value. Loading empties the table
// first, skips a value it cannot read and ends on the first record.
// Saving replaces the whole file, which then holds exactly the table's
// records; when the file cannot be written it raises sys::IoError and the
// previous file stays as it was.
// With a key field, a section whose key value a record already loaded has
// edits that record instead of adding one.
void MemDataIniKaydet(db::MemTable& Tablo, const QString& Dosya);
void MemDataIniYukle(db::MemTable& Tablo, const QString& Dosya, const QString& AnahtarAlan = QString());

// ---------------------------------------------------------------------------
// SQL helpers of the program (see data/MvGenelU.h for the general ones)

// Date literal for SQL text: day without leading zero, English month,
// year: "5.Mar.2009".
QString TarihSqlMetni(const QDate& Tarih);
// The plate's open balance: over its movements, the charges minus the
// paid amounts, summed exactly and shown at the car park's precision once
// (BakiyeYuvarla), so that what is asked is what is owed and a debt paid as
// it was shown is settled; 0 when it has none. A movement
// being paid (HaricKod > 0) is not its own old debt. The plate travels as a
// parameter. A plate that was not read (OkunmamisPlaka) is no account:
// 0.
double PlakaBakiye(const QString& Plaka, double HaricKod = 0);
// An empty plate or the camera's "OKUNAMADI": every car whose plate was not
// read shares it, so it names no vehicle's account.
bool OkunmamisPlaka(const QString& Plaka);
// Fills the combo (or the Isimler list, when given) with the names of the
// main tariffs and Kodlar, when given, with their codes in parallel, then
// selects the first item.
void TarifeListesiDoldur(QComboBox* Combo, QStringList* Isimler = nullptr, QStringList* Kodlar = nullptr);
// Runs Sql on the statement; Onayla commits retaining when its transaction
// is active. Sonuc starts as Varsayilan and, when the statement returns
// columns, becomes column 0 of the first row (Varsayilan when NULL). Every
// error is written to the log and otherwise ignored.
void TekSqlCalistir(db::Statement& Komut, const QString& Sql, const QString& Varsayilan, bool Kapat, bool Onayla,
                    QString& Sonuc);

// ---------------------------------------------------------------------------
// Text conversions

// Turkish upper case: i and İ -> İ, I and ı -> I, ç ğ ö ş ü -> Ç Ğ Ö Ş Ü,
// a-z -> A-Z; every other character kept.
QString TurkceBuyukYaz(const QString& Metin);
// For dot-matrix receipts: CR and LF become blanks, the Turkish letters
// their ASCII forms.
QString TurkceKarakterSil(const QString& Metin);
// For SMS batch texts: tab, '"', "'", "<", ">" and the acute accent become
// blanks, the Turkish letters their ASCII forms, each CR LF one blank.
QString SmsMetinTemizle(const QString& Metin);
// A mobile number as "90-5ab-cdefghi"; "????????????" when it is no usable
// Turkish mobile number. Blanks, dashes and brackets are ignored.
QString GsmNumaraDuzelt(const QString& Numara);

class TD_Genel;
// Shared by this unit and MvGenelU.
namespace genel_ic {
// A column value as text, the way a field shows it (decimal comma,
// "dd.MM.yyyy"); NULL gives an empty text.
QString degerMetni(const QVariant& v);
// The data module D_Genel; throws std::logic_error when it does not exist.
TD_Genel& veriModulu();
} // namespace genel_ic
