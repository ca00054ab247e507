#pragma once
// The empty databases the program starts from, made by code: the main
// database with its four base tables (brought up to date afterwards by the
// upgrade items), and the template of the monthly picture databases.
#include "platform/db/Database.h"

// Creates the empty main database at p.database (dialect 3, default
// character set WIN1254): HAREKET, AYAR, ABONE, PERSONEL, the generators
// HAREKET_GEN, FIS_GEN, PERSONEL_GEN, ABONE_GEN and the function UPPERTR.
// The file must not exist yet. Throws db::DbError; a half-made file is
// dropped again.
void BosVeritabaniOlustur(const db::ConnectParams& p);

// Creates the picture template "PLAKA_BOS.FDB" at p.database: table DOSYA
// and generator DOSYA_GEN. Throws db::DbError.
void PlakaBosOlustur(const db::ConnectParams& p);

// UPPERTR(S): S in upper case by the Turkish rules (i -> İ, ı -> I), NULL for
// NULL. A PSQL function in place of the UDF library of the Windows program.
// The collation is written in lower case so that the upgrade engine, which
// replaces "PXW_TURK" in body statements, leaves it alone: the function must
// be Turkish whatever collation the columns use.
extern const char UpperTrFonksiyonuSql[];
