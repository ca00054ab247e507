#pragma once
// What the main window does with an error that reached the application's
// exception handler: the message to show and the steps to take. Database
// errors are recognised by their Firebird error codes; other errors by
// their message texts.
#include "data/Genel.h"

#include <QString>
#include <exception>

// What the handler knows about the program's state.
struct THataBaglami {
    bool GirisEkraniAcik = false;  // the login dialog is open
    QString SunucuAdi;             // host name of the database server
    QString KullaniciAdi;          // first name, a blank and the surname
};

enum class THataKutusu {
    Yok,   // nothing is shown
    Bilgi, // information box "Bilgi"
    Duz    // plain message under the application title
};

struct THataTepkisi {
    int Satir = 16;  // the rule that matched (1..17)
    THataKutusu Kutu = THataKutusu::Bilgi;
    QString Mesaj;
    bool VeritabaniniKapat = false;     // disconnect the main database
    bool BaglantiyiZorlaKapat = false;  // force the connection closed
    bool AnaFormuKapat = false;
    bool GirisEkraniniGoster = false;   // show the login dialog again
    bool GeriYuklemeOner = false;       // offer to restore the database from its backup
};

THataTepkisi HataTepkisiBul(const std::exception& e, const THataBaglami& b);

// The error says that the database server cannot be reached (a lost
// connection, or a server that does not answer).
bool BaglantiKoptuHatasi(const std::exception& e);

// The host part of a database name ("host:path", "host/port:path"); empty
// for a local path.
QString SunucuAdiBul(const QString& veritabani);

// Why a plate reading could not be carried out, as the operator reads it
// among the readings set aside: a database error by its Firebird error
// code, never the engine's own text (that goes to Ayrinti, for the log).
struct TOkumaHatasi {
    int Kod = 1;      // TPtsKenarNedeni: 1 a fault, 2 a row locked by another user
    QString Neden;    // Turkish
    QString Ayrinti;  // the error's own text
};
TOkumaHatasi OkumaHatasiBul(const std::exception& e);
