// The subscriber list's statement from its filters.
#include "data/Genel.h"
#include "records/subscribers/F_AboneU.h"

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
    const QString bakiye = toplam("COALESCE(HR.TOPLAMUCRET,0)-COALESCE(HR.ODENEN,0)");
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
    // Both sides in Turkish upper case: "ali" finds "ALİ" and "Ali".
    auto metin = [&](const QString& Deger, const char* Alan, const char* Ad, bool Baslangic) {
        if (Deger.trimmed().isEmpty())
            return;
        kosullar << QStringLiteral("AND UPPERTR(%1) LIKE :%2").arg(QString::fromLatin1(Alan), QString::fromLatin1(Ad));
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
    if (F.BakiyeBas != 0) {
        kosullar << QStringLiteral("AND %1>=:BAKIYE1").arg(bakiye);
        parametre(QStringLiteral("BAKIYE1"), F.BakiyeBas);
    }
    if (F.BakiyeBit != 0) {
        kosullar << QStringLiteral("AND %1<=:BAKIYE2").arg(bakiye);
        parametre(QStringLiteral("BAKIYE2"), F.BakiyeBit);
    }

    static const char* const siralar[] = {"BLABONEKODU", "ADI",   "SOYADI",       "ISYERIADI",
                                          "ABONE.PLAKA", "MARKA", "ABONELIKBITIS"};
    const int i = F.Siralama >= 0 && F.Siralama < 7 ? F.Siralama : 1;
    const QString yon = F.Ters ? QStringLiteral(" DESC") : QString();
    QString sira = QStringLiteral("ORDER BY ") + QString::fromLatin1(siralar[i]) + yon;
    // Equal names keep one order, so a row can be found again.
    if (i != 0)
        sira += QStringLiteral(", BLABONEKODU") + yon;

    const QStringList secim{
        QStringLiteral("SELECT ABONE.*,"),
        toplam("COALESCE(HR.TOPLAMUCRET,0)") + QStringLiteral(" TPL_UCRET,"),
        toplam("COALESCE(HR.ODENEN,0)") + QStringLiteral(" TPL_ODENEN,"),
        bakiye + QStringLiteral(" TPL_BAKIYE"),
        QStringLiteral("FROM ABONE"),
    };
    s.Sql = (secim + kosullar + QStringList{sira}).join(u'\n');
    s.SayimSql = (QStringList{QStringLiteral("SELECT COUNT(*) FROM ABONE")} + kosullar).join(u'\n');
    return s;
}
