// The subscriber list's statement from its filters.
#include "data/Genel.h"
#include "records/subscribers/F_AboneU.h"

#include "platform/db/DataSet.h"

#include <QStringList>

namespace {

// A subscriber's totals over the movements of its plate, each 0 without
// movements. Each is read through the index on HAREKET.PLAKA for one
// subscriber, so only the rows fetched (or the rows a balance filter
// tests) cost a look-up, never the whole movement table.
QString toplam(const char* Ifade) {
    return QStringLiteral("COALESCE((SELECT SUM(%1) FROM HAREKET HR WHERE HR.PLAKA=ABONE.PLAKA),0)")
        .arg(QString::fromLatin1(Ifade));
}

bool sadeceRakam(const QString& s) {
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

} // namespace

TAboneListeSorgusu AboneListeSorgusu(const TAboneListeFiltresi& F) {
    TAboneListeSorgusu s;
    QStringList kosullar{QStringLiteral("WHERE BLABONEKODU>0")};
    auto parametre = [&](const QString& Ad, const QVariant& Deger) { s.Parametreler.emplace_back(Ad, Deger); };

    if (const QString k = F.KodBas.trimmed(); sadeceRakam(k)) {
        kosullar << QStringLiteral("AND BLABONEKODU>=:KOD1");
        parametre(QStringLiteral("KOD1"), k.toDouble());
    }
    if (const QString k = F.KodBit.trimmed(); sadeceRakam(k)) {
        kosullar << QStringLiteral("AND BLABONEKODU<=:KOD2");
        parametre(QStringLiteral("KOD2"), k.toDouble());
    }
    // Both sides in Turkish upper case: "ali" finds "ALİ" and "Ali". The
    // Turkish collation's UPPER is what the database's UPPERTR does, without
    // a procedure call for every row.
    auto metin = [&](const QString& Deger, const char* Alan, const char* Ad, bool Baslangic) {
        if (Deger.trimmed().isEmpty())
            return;
        kosullar << QStringLiteral("AND UPPER(%1 COLLATE PXW_TURK) LIKE :%2")
                        .arg(QString::fromLatin1(Alan), QString::fromLatin1(Ad));
        const QString b = TurkceBuyukYaz(Deger.trimmed());
        parametre(QString::fromLatin1(Ad), Baslangic ? b + u'%' : u'%' + b + u'%');
    };
    metin(F.Adi, "ADI", "ADI", false);
    metin(F.Soyadi, "SOYADI", "SOYADI", false);
    metin(F.Isyeri, "ISYERIADI", "ISYERI", false);
    metin(F.Plaka, "ABONE.PLAKA", "PLAKA", true);
    metin(F.Marka, "MARKA", "MARKA", false);
    if (F.BitisBas.isValid()) {
        kosullar << QStringLiteral("AND ABONELIKBITIS>=:BITIS1");
        parametre(QStringLiteral("BITIS1"), F.BitisBas);
    }
    if (F.BitisBit.isValid()) {
        kosullar << QStringLiteral("AND ABONELIKBITIS<=:BITIS2");
        parametre(QStringLiteral("BITIS2"), F.BitisBit);
    }

    static const char* const siralar[] = {"BLABONEKODU", "ADI",   "SOYADI",       "ISYERIADI",
                                          "PLAKA",       "MARKA", "ABONELIKBITIS"};
    const int i = F.Siralama >= 0 && F.Siralama < 7 ? F.Siralama : 1;
    const bool bakiyeli = F.BakiyeBas != 0 || F.BakiyeBit != 0;
    const QString tablo = bakiyeli ? QStringLiteral("L.") : QStringLiteral("ABONE.");
    const QString yon = F.Ters ? QStringLiteral(" DESC") : QString();
    QString sira = QStringLiteral("ORDER BY ") + tablo + QString::fromLatin1(siralar[i]) + yon;
    // Equal names keep one order, so a row can be found again.
    if (i != 0)
        sira += QStringLiteral(", ") + tablo + QStringLiteral("BLABONEKODU") + yon;

    if (!bakiyeli) {
        // Without a balance filter only the rows the grid fetches have their
        // totals read.
        const QStringList secim{
            QStringLiteral("SELECT ABONE.*,"),
            toplam("COALESCE(HR.TOPLAMUCRET,0)") + QStringLiteral(" TPL_UCRET,"),
            toplam("COALESCE(HR.ODENEN,0)") + QStringLiteral(" TPL_ODENEN,"),
            toplam("COALESCE(HR.TOPLAMUCRET,0)-COALESCE(HR.ODENEN,0)") + QStringLiteral(" TPL_BAKIYE"),
            QStringLiteral("FROM ABONE"),
        };
        s.Sql = (secim + kosullar + QStringList{sira}).join(u'\n');
        s.SayimSql = (QStringList{QStringLiteral("SELECT COUNT(*) FROM ABONE")} + kosullar).join(u'\n');
        return s;
    }

    // A balance filter needs every subscriber's balance: the movements are
    // summed per plate in one pass over the table and joined by hash, which
    // over millions of movements is many times quicker than a look-up per
    // subscriber. (The plate is grouped as an expression so that the pass
    // reads the table in order instead of walking the plate index.)
    // Subscribers without movements have a balance of 0 and are added when
    // 0 is within the filter.
    QStringList bakiyeKosullari;
    if (F.BakiyeBas != 0) {
        bakiyeKosullari << QStringLiteral("AND T.U-T.O>=:BAKIYE1");
        parametre(QStringLiteral("BAKIYE1"), F.BakiyeBas);
    }
    if (F.BakiyeBit != 0) {
        bakiyeKosullari << QStringLiteral("AND T.U-T.O<=:BAKIYE2");
        parametre(QStringLiteral("BAKIYE2"), F.BakiyeBit);
    }
    const bool sifirDahil = F.BakiyeBas <= 0 && F.BakiyeBit >= 0;   // an unset bound is 0
    QStringList birlesim{
        QStringLiteral("SELECT ABONE.*, T.U TPL_UCRET, T.O TPL_ODENEN, T.U-T.O TPL_BAKIYE FROM ABONE"),
        QStringLiteral("JOIN (SELECT HR.PLAKA||'' P, SUM(COALESCE(HR.TOPLAMUCRET,0)) U, "
                       "SUM(COALESCE(HR.ODENEN,0)) O FROM HAREKET HR GROUP BY 1) T ON T.P=ABONE.PLAKA"),
    };
    birlesim << kosullar << bakiyeKosullari;
    if (sifirDahil) {
        birlesim << QStringLiteral("UNION ALL")
                 << QStringLiteral("SELECT ABONE.*, CAST(0 AS DOUBLE PRECISION), CAST(0 AS DOUBLE PRECISION), "
                                   "CAST(0 AS DOUBLE PRECISION) FROM ABONE")
                 << kosullar
                 << QStringLiteral("AND NOT EXISTS (SELECT 1 FROM HAREKET HR WHERE HR.PLAKA=ABONE.PLAKA)");
    }
    // The count rides on every row: the sums are made once, not again for
    // a count of their own.
    s.Sql = QStringLiteral("SELECT L.*, COUNT(*) OVER () KAYITSAYISI FROM (\n") + birlesim.join(u'\n') +
            QStringLiteral("\n) L\n") + sira;
    return s;
}

TAboneListeSorgusu AboneListesiniAc(db::DataSet& Liste, const TAboneListeFiltresi& Filtre) {
    Liste.close();
    TAboneListeSorgusu s = AboneListeSorgusu(Filtre);
    for (const auto& [ad, deger] : s.Parametreler)
        Liste.setParam(ad, deger);
    Liste.setSelectSql(s.Sql);
    Liste.open();
    return s;
}
