#pragma once
// TMvNot: desktop notes. Each note is a small always-on-top window
// (TMvNot1F) kept in one key=value file (cp1254, CR LF) in the notes
// folder:
//   D_UST, D_SOL      window position
//   D_TARIH           reminder date as a whole day number (days since
//                     30.12.1899), read whatever its decimal separator
//   D_SAAT1, D_SAAT2  reminder hour and minute, two digits
//   D_ALARM, D_GOSTER flags: "-1"/"0" or "True"/"False"; missing reads true
//   D_NOT             the text, line breaks written as "^M"
// A timer checks the alarms on the program clock: a note whose stored date
// and time have come shows itself, its bell blinks and a sound plays at
// every check until the bell is clicked. Files are written through a
// temporary file that replaces the old one only once complete.
#include <QDate>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <map>
#include <optional>

class QWidget;
class TMvNot1F;
class TNotListeF;
class TMVFormHeader;

// The contents of one note file.
struct TNotBilgisi {
    int Ust = 0;
    int Sol = 0;
    std::optional<QDate> Tarih;   // none: the file holds no readable date
    int Saat = 8;
    int Dakika = 0;
    bool SaatGecerli = true;      // hour and minute were numbers
    bool Alarm = true;
    bool Goster = true;
    QString Not;

    // The moment the note is due: its date (today when it has none) at its
    // hour and minute. None when the time is not readable.
    std::optional<QDateTime> Zamani(const QDate& Bugun) const;
};

namespace notlar {

// Key=value lines of a note file, in file order.
using Satirlar = std::vector<std::pair<QString, QString>>;
Satirlar SatirlariAyir(const QByteArray& Veri);
QByteArray SatirlariBirlestir(const Satirlar& Satirlar);
QString Deger(const Satirlar& Satirlar, const QString& Anahtar, bool* Var = nullptr);
void DegerYaz(Satirlar& Satirlar, const QString& Anahtar, const QString& Deger);

TNotBilgisi Oku(const Satirlar& Satirlar);
// Writes every key of the note (the others stay as they were).
void Yaz(Satirlar& Satirlar, const TNotBilgisi& Not);

// "-1", "0", "True", "False"; anything else (or nothing) reads as true.
bool Bayrak(const QString& Deger);
// Whole days since 30.12.1899 ("40178"); "40178,5" and "40178.5" read as
// that day. None for a text that is not a number or a day before 1900.
std::optional<QDate> TarihOku(const QString& Deger);
QString TarihYaz(const QDate& Tarih);

QString EncodeLineBreak(const QString& Metin);
QString DecodeLineBreak(const QString& Metin);

// "yyyyMMdd_hhmmsszzz_<random below 10000>.INI" of a moment.
QString DosyaAdi(const QDateTime& An, int Rastgele);

// Reads a note file; nothing when it does not exist or cannot be read.
std::optional<Satirlar> DosyaOku(const QString& Dosya);
bool DosyaYaz(const QString& Dosya, const Satirlar& Satirlar);

} // namespace notlar

class TMvNot : public QObject {
    Q_OBJECT
public:
    explicit TMvNot(QObject* parent = nullptr);
    ~TMvNot() override;

    int KontrolAraligi() const { return aralik_; }
    void SetKontrolAraligi(int Ms);
    bool Active() const { return aktif_; }
    void SetActive(bool Deger);
    QString NotDizini;
    QWidget* ParentForm = nullptr;
    QString About() const { return QStringLiteral("s1.08"); }

    // True while no user is logged in: nothing rings then. Unset: the
    // ParentForm's "Label1" shows "Oturum Kapalı".
    std::function<bool()> OturumKapali;

    void NotlariYukle();
    void NotlariGoster();
    void NotlariGizle();
    void TumNotlariKaydet();
    void YeniNotEkle(TMVFormHeader* Header = nullptr);
    void NotlariListele(TMVFormHeader* Header = nullptr);

    // The alarm check (the timer's handler).
    void AlarmKontrol();

    QList<TMvNot1F*> NotPencereleri() const;
    TMvNot1F* YeniPencere(const QString& Dosya);
    const QTimer& Zamanlayici() const { return timer_; }
    // Sounds played by the alarm checks.
    int CalinanSes() const { return calinanSes_; }

    // For tests: the note dialog and the list are shown through these when
    // set (the dialog is made and handed over).
    static inline std::function<void(QWidget*)> DialogGoster;

private:
    void parentGerekli() const;
    QTimer timer_;
    int aralik_ = 30000;
    bool aktif_ = false;
    int calinanSes_ = 0;
    QPointer<TNotListeF> liste_;
};

// Makes a new note file name in the folder and writes a note to it.
QString YeniNotDosyasi(const QString& Dizin);

// Shown when a note's file has gone.
void NotDosyasiYokMesaji();
