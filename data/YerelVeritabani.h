#pragma once
// The database of a workstation that holds it: "VANDREL.FDB" in the data
// folder, created from scratch when it is missing. Firebird's embedded
// engine opens it by default; with the environment variable
// VANDREL_ENGINE=server the local Firebird server does ("localhost:" path).
#include <QString>

class TD_Genel;

// The connection name of the local main database.
QString YerelVeritabaniAdi();

// Creates the empty main database when its file is missing, then connects
// the data module to it (which runs the schema upgrade). The user and
// password come from VANDREL_DB_USER and VANDREL_DB_PASSWORD, by default
// "SYSDBA" and "masterkey". Throws db::DbError.
void YerelVeritabaniniAc(TD_Genel& Veri);
