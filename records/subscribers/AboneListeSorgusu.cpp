// The subscriber list's statement from its filters.
#include "platform/db/Statement.h"
#include "data/Genel.h"
#include "data/ParaKurallari.h"
#include "records/subscribers/F_AboneU.h"

#include "platform/db/DataSet.h"

#include <QStringList>

#include <algorithm>

namespace {

// A subscriber's charged and paid totals over the movements of its plate,
// each 0 without movements, read through the index on HAREKET.PLAKA for
// the rows fetched only; each amount as the car park's money shows it, and
// a movement stored beyond the money boxes' bounds before they had them as
// it is stored (the list tells which).
QString toplam(const char* Alan) {
    return QStringLiteral("COALESCE((SELECT %1 FROM HAREKET HR WHERE HR.PLAKA=ABONE.PLAKA),0)")
        .arg(ParaToplamTekSql(QString::fromLatin1(Alan)));
}

// Its balance: charged minus paid of the movements that still owe (the
// others add an exact 0), through the index that holds only those, so a
// balance filter tests each subscriber it passes at the cost of its open
// debts, not of its plate's whole history. What the plate really owes, as
// the payment screen asks it: the exact sum, rounded once to the site's
// precision with a half going up (BakiyeYuvarla); a movement beyond the
// money boxes' bounds adds apart, as stored.
QString bakiye() {
    const int b = std::clamp(OndalikBasamak, 0, 5);
    const QString birim = b == 0 ? QStringLiteral("1") : QStringLiteral("0.") + QString(b - 1, u'0') + u'1';
    const QString yarim = QStringLiteral("0.") + QString(b, u'0') + u'5';
    const QString t = QStringLiteral("COALESCE(HB.TOPLAMUCRET, 0)"), o = QStringLiteral("COALESCE(HB.ODENEN, 0)");
    const QString icinde = SinirIcindeSql(t) + QStringLiteral(" AND ") + SinirIcindeSql(o);
    const QString d = QStringLiteral("SUM(IIF(%1, CAST(%2 AS NUMERIC(18,6)) - CAST(%3 AS NUMERIC(18,6)), 0))")
                          .arg(icinde, t, o);
    const QString disi = QStringLiteral("SUM(IIF(%1, 0, %2 - %3))").arg(icinde, t, o);
    // (ROUND takes a half away from zero: below zero it is taken back up)
    return QStringLiteral("COALESCE((SELECT CAST(ROUND(%1, %2) + IIF(%1 < 0 AND ROUND(%1, %2) - %1 = -%3, %4, 0) "
                          "AS NUMERIC(18,%2)) + %5 FROM HAREKET HB "
                          "WHERE IIF(COALESCE(HB.TOPLAMUCRET, 0) <> COALESCE(HB.ODENEN, 0), HB.PLAKA, NULL)=ABONE.PLAKA),0)")
        .arg(d)
        .arg(b)
        .arg(yarim, birim, disi);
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
    // (+0: the key's index would be read whole for a condition every
    // subscriber meets; a typed key range below does use it.)
    QStringList kosullar{QStringLiteral("WHERE BLABONEKODU+0>0")};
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
        // The typed text is matched as text ("%" and "_" are no
        // wildcards), and a text longer than the column finds nothing.
        kosullar << QStringLiteral("AND UPPER(%1 COLLATE PXW_TURK) LIKE %2%3")
                        .arg(QString::fromLatin1(Alan), db::textParam(QString::fromLatin1(Ad)),
                             QLatin1String(db::kLikeEscape));
        const QString b = db::likeText(TurkceBuyukYaz(Deger.trimmed()));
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

    // A balance filter of 0 is left out.
    if (F.BakiyeBas != 0) {
        kosullar << QStringLiteral("AND ") + bakiye() + QStringLiteral(">=:BAKIYE1");
        parametre(QStringLiteral("BAKIYE1"), F.BakiyeBas);
    }
    if (F.BakiyeBit != 0) {
        kosullar << QStringLiteral("AND ") + bakiye() + QStringLiteral("<=:BAKIYE2");
        parametre(QStringLiteral("BAKIYE2"), F.BakiyeBit);
    }

    // Every order walks an index of its own (equal values in key order, so
    // a row can be found again), and the rows are read, their totals
    // summed and the filters tested only until the grid has its page.
    static const char* const siralar[] = {"BLABONEKODU", "ADI",   "SOYADI",       "ISYERIADI",
                                          "PLAKA",       "MARKA", "ABONELIKBITIS"};
    const int i = F.Siralama >= 0 && F.Siralama < 7 ? F.Siralama : 1;
    // The reverse order reads the last page at the cost of a page, for the
    // list's last row. (Ascending puts NULL first and descending last: the
    // one is the other read backwards.)
    auto siralama = [&](bool Ters) {
        const QString yon = Ters ? QStringLiteral(" DESC") : QString();
        QString sira = QStringLiteral("ORDER BY ABONE.") + QString::fromLatin1(siralar[i]) + yon;
        if (i != 0)
            sira += QStringLiteral(", ABONE.BLABONEKODU") + yon;
        return sira;
    };

    const QStringList secim{
        QStringLiteral("SELECT ABONE.*,"),
        toplam("HR.TOPLAMUCRET") + QStringLiteral(" TPL_UCRET,"),
        toplam("HR.ODENEN") + QStringLiteral(" TPL_ODENEN,"),
        bakiye() + QStringLiteral(" TPL_BAKIYE"),
        QStringLiteral("FROM ABONE"),
    };
    s.Sql = (secim + kosullar + QStringList{siralama(F.Ters)}).join(u'\n');
    s.TersSql = (secim + kosullar + QStringList{siralama(!F.Ters)}).join(u'\n');
    s.SatirSql = (secim + kosullar + QStringList{QStringLiteral("AND ABONE.BLABONEKODU=:SATIRKODU")}).join(u'\n');
    s.SayimSql = (QStringList{QStringLiteral("SELECT COUNT(*) FROM ABONE")} + kosullar).join(u'\n');
    // The movements beyond the bounds behind the listed totals: found
    // through the amounts' indexes, then matched to the filters.
    const QStringList tutarlar{QStringLiteral("TOPLAMUCRET"), QStringLiteral("ODENEN")};
    s.SinirDisiSql = QStringLiteral("SELECT %1 FROM HAREKET\nWHERE %2 AND PLAKA IN (SELECT ABONE.PLAKA FROM ABONE\n%3)")
                         .arg(SinirDisiSatirlarSql(tutarlar, QStringLiteral("BLHRKKODU")), SinirDisiKosulu(tutarlar),
                              kosullar.join(u'\n'));
    return s;
}

TAboneListeSorgusu AboneListesiniAc(db::DataSet& Liste, const TAboneListeFiltresi& Filtre) {
    Liste.close();
    TAboneListeSorgusu s = AboneListeSorgusu(Filtre);
    for (const auto& [ad, deger] : s.Parametreler)
        Liste.setParam(ad, deger);
    Liste.setSelectSql(s.Sql);
    Liste.setReverseSql(s.TersSql);
    Liste.open();
    return s;
}
