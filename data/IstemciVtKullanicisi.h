#pragma once
// The database user that the sessions of client workstations log in as.
//
// The administrator's password never leaves the server workstation: that
// workstation makes a user of this site's own on the database server (a
// name and a password it generated, kept in a settings file readable by its
// owner only) and gives it the rights the program's daily work needs on the
// objects of the database: reading and writing the rows of every table and
// view, drawing keys from every generator, running every procedure and
// function. It may not change the schema, nor make a database: the server
// workstation makes every database of the site, and the database server
// lets the user open no other database that was not made for it. The login relay hands
// this user to an accepted staff member of a client workstation.
#include <QString>

namespace db {
class Database;
}

struct TIstemciVtKullanicisi {
    QString Adi;
    QString Sifre;
    bool bos() const { return Adi.isEmpty(); }
};

// "IstemciVeritabani.ini" in the folder (the settings folder when empty).
QString IstemciVtKullanicisiDosyasi(const QString& AyarKlasoru = QString());

// The user kept in the file. When the file holds none and `Olustur` is
// true, a new name ("VANDREL_" and 8 random hexadecimal digits) and a new
// password (24 random letters and digits) are made and written to it; the
// file is readable and writable by its owner only. Throws sys::IoError when
// the file cannot be written or holds a name or password that could not be
// this program's own.
TIstemciVtKullanicisi IstemciVtKullanicisiAyari(const QString& Dosya, bool Olustur);

// On a connection of the administrator: creates the user on the database
// server, or gives it the file's password again, takes back the right to
// make databases, and gives it the rights of IstemciYetkileriniVer. Returns
// the number of rights given.
int IstemciVtKullanicisiniHazirla(db::Database& Vt, const TIstemciVtKullanicisi& Kullanici);

// Makes sure the file's password still opens the database of the
// administrator's connection `Vt`, by an attach as the user: any user of
// the Firebird server may change its own password, and the clients then
// get one that opens nothing. When the server refuses the password, it is
// set again (on `Vt`, as at the server workstation's login) and true is
// returned. An attach that fails for another reason (the server busy or
// going down) changes nothing. Throws db::DbError when setting it fails,
// also when the user is no longer there: a user the administrator dropped
// is made again only by the server workstation's login.
bool IstemciVtSifresiniDenetle(db::Database& Vt, const TIstemciVtKullanicisi& Kullanici);

// Gives the user every right it lacks on the objects of the connected
// database: SELECT, INSERT, UPDATE and DELETE on tables and views, USAGE on
// generators and exceptions, EXECUTE on procedures and functions. Returns
// the number given (0 when nothing was missing).
int IstemciYetkileriniVer(db::Database& Vt, const QString& Kullanici);

// Removes the user from the database server (tests and a site that gives
// the server up); a user that is not there is no error.
void IstemciVtKullanicisiniSil(db::Database& Vt, const QString& Kullanici);
