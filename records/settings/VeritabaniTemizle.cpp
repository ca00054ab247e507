/*
 * Runs each chosen DELETE through one statement inside a transaction started here, closing the
 * statement after each delete before it is reused, and commits only once both choices have been
 * handled.
 */
#include "records/settings/VeritabaniTemizle.h"

#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

void VeritabaniTemizle(db::Database& Veritabani, const TVeritabaniTemizleme& Secim) {
    db::Transaction tr(Veritabani);
    tr.start();
    db::Statement komut(Veritabani, &tr);
    if (Secim.AboneHareketleriSilinsin)
        komut.execute(QStringLiteral("DELETE FROM HAREKET"));
    else
        komut.execute(QStringLiteral("DELETE FROM HAREKET WHERE COALESCE(ABONE, '0') <> '1' "
                                     "AND COALESCE(ARACDURUM, '') NOT IN ('I', 'A')"));
    komut.close();
    if (Secim.CekiciHareketleriSilinsin) {
        komut.execute(QStringLiteral("DELETE FROM HESAP"));
        komut.close();
    }
    tr.commit();
}
