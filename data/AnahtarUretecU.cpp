#include "data/AnahtarUretecU.h"

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

#include <QDebug>

namespace {

// Generator, table and key column: names from code only.
constexpr TAnahtarUreteci kUretecler[] = {
    HareketUreteci,
    {"ABONE_GEN", "ABONE", "BLABONEKODU"},
    {"PERSONEL_GEN", "PERSONEL", "BLPERKODU"},
    {"ARAC_GEN", "ARAC", "BLARACKODU"},
    {"AYARUCRET_GEN", "AYARUCRET", "BLUCRKODU"},
    {"BARIYERLOG_GEN", "BARIYERLOG", "BLKODU"},
    {"TELEFON_ADRES_GEN", "TELEFON_ADRES", "BLKODU"},
    {"YEDIEMI_GEN", "YEDIEMIN", "BLYEKODU"},
    {"CEKICI_FIRMA_GEN", "CEKICI_FIRMA", "BLCFKODU"},
    {"CEKICI_GEN", "CEKICI", "BLCKKODU"},
    {"TRAFIKEKIP_GEN", "TRAFIKEKIP", "BLEKKODU"},
    {"POLIS_GEN", "POLIS", "BLPLKODU"},
    {"HESAP_GEN", "HESAP", "BLHSKODU"},
    {"TRAFIKMEN_ACIKLAMA_GEN", "TRAFIKMEN_ACIKLAMA", "BLKODU"},
};

} // namespace

bool AnahtarUreteciniIlerlet(db::Database& Vt, const TAnahtarUreteci& U) {
    const QString uretec = QString::fromLatin1(U.Uretec);
    const QString tablo = QString::fromLatin1(U.Tablo);
    const QString alan = QString::fromLatin1(U.Alan);
    db::Transaction tr(Vt);
    tr.start();
    db::Statement q(Vt, &tr);
    q.execute(QStringLiteral("SELECT GEN_ID(%1, 0) FROM RDB$DATABASE").arg(uretec));
    const qint64 deger = q.fetch() ? q.value(0).toLongLong() : 0;
    q.close();
    // The rows above the generator, through the key's index.
    q.prepare(QStringLiteral("SELECT MAX(%1) FROM %2 WHERE %1 > :DEGER").arg(alan, tablo));
    q.setParam(QStringLiteral("DEGER"), deger);
    q.execute();
    const QVariant enBuyuk = q.fetch() ? q.value(0) : QVariant();
    q.close();
    if (enBuyuk.isNull() || !enBuyuk.isValid()) {
        tr.commit();
        return false;
    }
    const qint64 hedef = enBuyuk.toLongLong();
    // GEN_ID moves it by a step, never back: a workstation that drew a key
    // meanwhile only makes it go further.
    q.execute(QStringLiteral("SELECT GEN_ID(%1, %2) FROM RDB$DATABASE").arg(uretec).arg(hedef - deger));
    // The step is taken when the row is fetched.
    const qint64 yeni = q.fetch() ? q.value(0).toLongLong() : deger;
    q.close();
    tr.commit();
    qWarning().noquote() << "Key generator" << uretec << "stood at" << deger << "behind the keys of" << tablo
                         << "(largest" << hedef << "); now at" << yeni;
    return true;
}

int AnahtarUretecleriniIlerlet(db::Database& Vt) {
    int n = 0;
    for (const TAnahtarUreteci& u : kUretecler) {
        try {
            if (AnahtarUreteciniIlerlet(Vt, u))
                ++n;
        } catch (const db::DbError& e) {
            // A database of an older structure lacks some of them.
            qInfo().noquote() << "Key generator" << u.Uretec << "not checked:" << e.message();
        }
    }
    return n;
}
