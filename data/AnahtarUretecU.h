#pragma once
// The key generators of the main database and the tables they give keys to.
//
// A generator that stands behind rows already in its table (rows put in by
// hand, a database taken over from an older system or brought back from an
// old copy) makes every later insert fail on the primary key, one reading
// or one record after another. AnahtarUretecleriniIlerlet moves each such
// generator past the largest key of its table; it is run when the database
// is opened and after a step that puts a whole database in place.
#include <QString>

namespace db {
class Database;
}

struct TAnahtarUreteci {
    const char* Uretec;
    const char* Tablo;
    const char* Alan;
};

// The generator of HAREKET's key.
inline constexpr TAnahtarUreteci HareketUreteci{"HAREKET_GEN", "HAREKET", "BLHRKKODU"};

// Moves the generator past the largest key of its table when a row stands
// above its value, in a transaction of its own. True when it moved. The
// look-up walks the key's index from the generator's value up only.
bool AnahtarUreteciniIlerlet(db::Database& Vt, const TAnahtarUreteci& U);

// Every key generator of the main database (those a database lacks are
// passed over); returns how many moved. Each move is logged.
int AnahtarUretecleriniIlerlet(db::Database& Vt);
