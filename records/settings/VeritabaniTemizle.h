#pragma once
// "Database Temizleme": clearing the movements (and the tow accounts) of a
// database, in one transaction of its own that is committed explicitly. A
// database error rolls everything back and propagates (db::DbError).
namespace db {
class Database;
}

struct TVeritabaniTemizleme {
    // Every movement goes. Otherwise the subscribers' movements stay, and so
    // do the subscription fees (ARACDURUM 'A') and every vehicle still
    // inside (ARACDURUM 'I'): only what is no subscriber's and is over goes.
    bool AboneHareketleriSilinsin = false;
    // The account movements (HESAP) go too.
    bool CekiciHareketleriSilinsin = false;
};

void VeritabaniTemizle(db::Database& Veritabani, const TVeritabaniTemizleme& Secim);
