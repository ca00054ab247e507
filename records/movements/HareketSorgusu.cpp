#include "records/movements/HareketSorgusu.h"

#include "data/Genel.h"
#include "platform/db/Statement.h"

#include <QStringList>

namespace {

const QTime kGunBasi(0, 0);
const QTime kGunSonu(23, 59, 59, 999);

class Kurucu {
public:
    QStringList satirlar;
    std::vector<std::pair<QString, QVariant>> parametreler;

    void ekle(const QString& Satir) { satirlar << Satir; }
    QString param(const QString& Ad, const QVariant& Deger) {
        parametreler.emplace_back(Ad, Deger);
        return u':' + Ad;
    }
    // A typed text compared with a column: any length, never a truncation
    // error (a text longer than the column finds nothing).
    QString metin(const QString& Ad, const QString& Deger) {
        parametreler.emplace_back(Ad, Deger);
        return db::textParam(Ad);
    }
    // A typed text a column contains (or ends with), matched as text:
    // "%" and "_" in it are no wildcards.
    QString icerir(const QString& Ad, const QString& Deger, bool SonundaDa = true) {
        return metin(Ad, u'%' + db::likeText(Deger) + (SonundaDa ? QStringLiteral("%") : QString())) +
               QLatin1String(db::kLikeEscape);
    }

    // A range of a date column and its time column. The date alone decides
    // every day but the boundary day, where the time decides; a row without
    // a time has no point in time and is outside every range.
    void zaman(const char* TarihAlan, const char* SaatAlan, const TZamanSiniri& Sinir, bool Alt, const char* Ad) {
        if (!Sinir.Tarih.isValid())
            return;
        const QString t = QString::fromLatin1(TarihAlan);
        const QString s = QString::fromLatin1(SaatAlan);
        const QString ad = QString::fromLatin1(Ad);
        const QString d = param(ad + QStringLiteral("T"), Sinir.Tarih);
        const QString h = param(ad + QStringLiteral("S"), Sinir.Saat.value_or(Alt ? kGunBasi : kGunSonu));
        if (Alt)
            ekle(QStringLiteral("AND %1>=%2 AND %3 IS NOT NULL AND (%1>%2 OR %3>=%4)").arg(t, d, s, h));
        else
            ekle(QStringLiteral("AND %1<=%2 AND %3 IS NOT NULL AND (%1<%2 OR %3<=%4)").arg(t, d, s, h));
    }

    void personel(const QString& Giren, const QString& Cikan) {
        if (!Giren.isEmpty())
            ekle(QStringLiteral("AND GIREN LIKE ") + param(QStringLiteral("GIREN"), Giren));
        if (!Cikan.isEmpty())
            ekle(QStringLiteral("AND CIKAN LIKE ") + param(QStringLiteral("CIKAN"), Cikan));
    }

    TListeSorgusu sonuc(const QString& Siralama) {
        TListeSorgusu s;
        s.Kosul = satirlar.join(u'\n');
        s.Siralama = Siralama;
        s.Sql = QStringLiteral("SELECT * FROM HAREKET\n") + s.Kosul;
        if (!Siralama.isEmpty())
            s.Sql += u'\n' + Siralama;
        s.Parametreler = std::move(parametreler);
        return s;
    }
};

// The ORDER BY line. While the rows are chosen by a date range of another
// column, the few rows of the range are sorted as they come (the sort
// columns as expressions), rather than walked through the whole sort index.
// Every order ends with the key, the same way round: rows of equal values
// come in one order whichever end the list is read from. Without an order
// of its own the list is in key order.
QString siraSatiri(QStringList Alanlar, bool Ters, bool IfadeIle) {
    const QString anahtar = QStringLiteral("BLHRKKODU");
    if (Alanlar.isEmpty())
        IfadeIle = false;
    if (Alanlar.isEmpty() || Alanlar.back() != anahtar)
        Alanlar << anahtar;
    QStringList l;
    for (const QString& a : Alanlar)
        l << (IfadeIle ? a + QStringLiteral("+0") : a) + (Ters ? QStringLiteral(" DESC") : QString());
    return QStringLiteral("ORDER BY ") + l.join(u',');
}

} // namespace

std::optional<qint64> KodSiniri(const QString& Metin) {
    const QString t = Metin.trimmed();
    if (t.isEmpty() || t.size() > 15)
        return std::nullopt;
    for (QChar c : t)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    return t.toLongLong();
}

TListeSorgusu HareketListeSorgusu(const THareketFiltresi& F) {
    Kurucu k;
    // The key is compared as an expression: a condition on it alone would
    // have the database read the whole key index before the first row.
    k.ekle(QStringLiteral("WHERE BLHRKKODU+0>0 AND KASA='0'"));
    if (const QString p = TurkceBuyukYaz(F.Plaka.trimmed()); !p.isEmpty()) {
        // A subscriber's main plate brings the movements of every vehicle
        // registered to the subscriber; any plate brings the movements whose
        // plate contains it.
        const QString tam = k.metin(QStringLiteral("PLAKA"), p);
        const QString parca = k.icerir(QStringLiteral("PLAKAPARCA"), p);
        k.ekle(QStringLiteral("AND ((PLAKA IN (SELECT PLAKA FROM ABONE WHERE PLAKA=%1 UNION ALL SELECT PLAKA FROM ARAC "
                              "WHERE BLABONEKODU IN (SELECT BLABONEKODU FROM ABONE WHERE PLAKA=%1))) OR (PLAKA LIKE %2))")
                   .arg(tam, parca));
    }
    switch (F.Islem) {
    case THareketIslem::Nakit: k.ekle(QStringLiteral("AND ODEMETURU=0")); break;
    case THareketIslem::KrediKarti: k.ekle(QStringLiteral("AND ODEMETURU=1")); break;
    case THareketIslem::AboneCikislari: k.ekle(QStringLiteral("AND ODEMETURU=-1")); break;
    case THareketIslem::Iptal: k.ekle(QStringLiteral("AND ODEMETURU=-2")); break;
    case THareketIslem::IptalOlmayan: k.ekle(QStringLiteral("AND ODEMETURU<>-2")); break;
    case THareketIslem::AbonelikSatisi: k.ekle(QStringLiteral("AND ARACDURUM='A'")); break;
    case THareketIslem::Parkta: k.ekle(QStringLiteral("AND ARACDURUM='I'")); break;
    // A subscriber's movement carries ABONE '1' however it was entered (typed,
    // read by the camera or by a card); a typed entry of anyone else leaves
    // it empty and a camera reading stores '0'.
    case THareketIslem::SadeceAbone: k.ekle(QStringLiteral("AND (ARACDURUM='A' OR ABONE='1')")); break;
    case THareketIslem::AboneHaric:
        k.ekle(QStringLiteral("AND ARACDURUM<>'A' AND (ABONE IS NULL OR ABONE<>'1')"));
        break;
    case THareketIslem::Hepsi: break;
    }
    k.personel(F.Giren, F.Cikan);
    if (!F.Tarife.isEmpty())
        k.ekle(QStringLiteral("AND UCR_TURU=") + k.param(QStringLiteral("UCR_TURU"), F.Tarife));
    if (const QString t = F.OzelTanim1.trimmed(); !t.isEmpty())
        k.ekle(QStringLiteral("AND UPPERTR(OZEL_TANIM1) LIKE ") +
               k.icerir(QStringLiteral("OZEL1"), TurkceBuyukYaz(t)));
    if (const QString t = F.OzelTanim2.trimmed(); !t.isEmpty())
        k.ekle(QStringLiteral("AND UPPERTR(OZEL_TANIM2) LIKE ") +
               k.icerir(QStringLiteral("OZEL2"), TurkceBuyukYaz(t)));
    switch (F.Yikama) {
    case THareketYikama::Ic: k.ekle(QStringLiteral("AND ICYIKAMA='1'")); break;
    case THareketYikama::Dis: k.ekle(QStringLiteral("AND DISYIKAMA='1'")); break;
    case THareketYikama::IcDis: k.ekle(QStringLiteral("AND ICDISYIKAMA='1'")); break;
    case THareketYikama::Hepsi: break;
    }
    k.zaman("GIRISTARIHI", "GIRISSAATI", F.GirisBas, true, "GIRIS1");
    k.zaman("GIRISTARIHI", "GIRISSAATI", F.GirisBit, false, "GIRIS2");
    k.zaman("CIKISTARIHI", "CIKISSAATI", F.CikisBas, true, "CIKIS1");
    k.zaman("CIKISTARIHI", "CIKISSAATI", F.CikisBit, false, "CIKIS2");

    const bool girisAraligi = F.GirisBas.Tarih.isValid() || F.GirisBit.Tarih.isValid();
    const bool cikisAraligi = F.CikisBas.Tarih.isValid() || F.CikisBit.Tarih.isValid();
    QStringList alanlar;
    bool ifade = false;
    switch (F.Sira) {
    case THareketSira::Kod: alanlar << QStringLiteral("BLHRKKODU"); ifade = girisAraligi || cikisAraligi; break;
    case THareketSira::Plaka: alanlar << QStringLiteral("PLAKA"); break;
    case THareketSira::GirisTarihi:
        alanlar << QStringLiteral("GIRISTARIHI") << QStringLiteral("GIRISSAATI");
        ifade = cikisAraligi && !girisAraligi;
        break;
    case THareketSira::CikisTarihi:
        alanlar << QStringLiteral("CIKISTARIHI");
        ifade = girisAraligi && !cikisAraligi;
        break;
    case THareketSira::ToplamUcret: alanlar << QStringLiteral("TOPLAMUCRET"); break;
    case THareketSira::Odenen: alanlar << QStringLiteral("ODENEN"); break;
    case THareketSira::Yok: break;
    }
    return k.sonuc(siraSatiri(alanlar, F.Ters, ifade));
}

QString HareketToplamSql(const TListeSorgusu& S) {
    // The totals add the amounts as the rows show them, whatever the rows
    // hold; the rows beyond the money boxes' bounds are named apart. What
    // was collected goes the way the row's amount kind says, as the cash
    // book counts it: a movement set to expense ("Gider") paid its amount
    // out.
    const QString t = QStringLiteral("TOPLAMUCRET"), o = QStringLiteral("ODENEN");
    return QStringLiteral("SELECT COUNT(*),%1,%2,%3 FROM HAREKET\n")
               .arg(ParaToplamSql(t), ParaToplamSql(QStringLiteral("IIF(TUTARTURU='1', -ODENEN, ODENEN)")),
                    SinirDisiSatirlarSql({t, o}, QStringLiteral("BLHRKKODU"))) +
           S.Kosul;
}

TListeSorgusu KasaListeSorgusu(const TKasaFiltresi& F) {
    Kurucu k;
    // Every cash row that moved money, a payment typed below zero on the
    // movement card (money given back) too: the entry and exit report
    // counts it. The amount is compared as an expression: nearly every cash
    // row is paid, and a condition on the amount's index would have the
    // database read that whole index before the first row.
    k.ekle(QStringLiteral("WHERE ODEMETURU=0 AND ODENEN+0<>0"));
    if (const QString t = F.EvrakNo.trimmed(); !t.isEmpty())
        k.ekle(QStringLiteral("AND UPPER(EVRAKNO COLLATE PXW_TURK) LIKE ") +
               k.icerir(QStringLiteral("EVRAKNO"), TurkceBuyukYaz(t)));
    // The special code ends with the text; the group contains it.
    if (const QString t = F.OzelKod.trimmed(); !t.isEmpty())
        k.ekle(QStringLiteral("AND UPPER(OZEL_TANIM1 COLLATE PXW_TURK) LIKE ") +
               k.icerir(QStringLiteral("OZELKOD"), TurkceBuyukYaz(t), false));
    if (const QString t = F.Grup.trimmed(); !t.isEmpty())
        k.ekle(QStringLiteral("AND UPPER(OZEL_TANIM2 COLLATE PXW_TURK) LIKE ") +
               k.icerir(QStringLiteral("GRUP"), TurkceBuyukYaz(t)));
    if (const auto n = KodSiniri(F.KodBas))
        k.ekle(QStringLiteral("AND BLHRKKODU>=") + k.param(QStringLiteral("KOD1"), static_cast<double>(*n)));
    if (const auto n = KodSiniri(F.KodBit))
        k.ekle(QStringLiteral("AND BLHRKKODU<=") + k.param(QStringLiteral("KOD2"), static_cast<double>(*n)));
    k.personel(F.Giren, F.Cikan);
    k.zaman("GIRISTARIHI", "GIRISSAATI", F.GirisBas, true, "GIRIS1");
    k.zaman("GIRISTARIHI", "GIRISSAATI", F.GirisBit, false, "GIRIS2");
    k.zaman("CIKISTARIHI", "CIKISSAATI", F.CikisBas, true, "CIKIS1");
    k.zaman("CIKISTARIHI", "CIKISSAATI", F.CikisBit, false, "CIKIS2");
    // The transaction day: first a bound on the two date columns that the
    // indexes answer (one range each), then which of them counts for the row.
    if (F.IslemBas.isValid() || F.IslemBit.isValid()) {
        QString aralik;
        if (F.IslemBas.isValid() && F.IslemBit.isValid())
            aralik = QStringLiteral(" BETWEEN %1 AND %2")
                         .arg(k.param(QStringLiteral("ISLEM1"), F.IslemBas), k.param(QStringLiteral("ISLEM2"), F.IslemBit));
        else if (F.IslemBas.isValid())
            aralik = QStringLiteral(">=") + k.param(QStringLiteral("ISLEM1"), F.IslemBas);
        else
            aralik = QStringLiteral("<=") + k.param(QStringLiteral("ISLEM2"), F.IslemBit);
        k.ekle(QStringLiteral("AND (CIKISTARIHI%1 OR GIRISTARIHI%1)").arg(aralik));
        k.ekle(QStringLiteral("AND ((KASA='1' AND CIKISTARIHI%1) OR (KASA<>'1' AND COALESCE(PESIN,0)=1 AND "
                              "GIRISTARIHI%1) OR (KASA<>'1' AND COALESCE(PESIN,0)=0 AND CIKISTARIHI%1))")
                   .arg(aralik));
    }
    if (F.TutarTuru == TKasaTutarTuru::Gider)
        k.ekle(QStringLiteral("AND TUTARTURU='1'"));
    else if (F.TutarTuru == TKasaTutarTuru::Gelir)
        k.ekle(QStringLiteral("AND TUTARTURU='2'"));

    // A date range picks the rows through the date indexes, and the few rows
    // it gives are sorted as they come; only an exit range bounds a walk of
    // the exit-date index, which the transaction-date order then takes. The
    // transaction day is an OR of two columns and bounds no walk.
    const bool cikisAraligi = F.CikisBas.Tarih.isValid() || F.CikisBit.Tarih.isValid();
    const bool aralik = F.IslemBas.isValid() || F.IslemBit.isValid() || F.GirisBas.Tarih.isValid() ||
                        F.GirisBit.Tarih.isValid() || cikisAraligi;
    QString alan;
    bool ifade = aralik;
    switch (F.Sira) {
    case TKasaSira::Kod: alan = QStringLiteral("BLHRKKODU"); break;
    case TKasaSira::IslemTarihi: alan = QStringLiteral("CIKISTARIHI"); ifade = aralik && !cikisAraligi; break;
    case TKasaSira::EvrakNo: alan = QStringLiteral("EVRAKNO"); break;
    case TKasaSira::OzelKod: alan = QStringLiteral("OZEL_TANIM1"); break;
    case TKasaSira::Grup: alan = QStringLiteral("OZEL_TANIM2"); break;
    }
    return k.sonuc(siraSatiri({alan}, F.Ters, ifade));
}

QString KasaToplamSql(const TListeSorgusu& S) {
    // The totals add the amounts as the rows show them, whatever the rows
    // hold; the rows beyond the money boxes' bounds are named apart.
    return QStringLiteral("SELECT %1,%2,%3 FROM HAREKET\n")
               .arg(ParaToplamSql(QStringLiteral("ODENEN"), QStringLiteral("TUTARTURU='1'")),
                    ParaToplamSql(QStringLiteral("ODENEN"), QStringLiteral("TUTARTURU='2'")),
                    SinirDisiSatirlarSql({QStringLiteral("ODENEN")}, QStringLiteral("BLHRKKODU"))) +
           S.Kosul;
}

TKasaToplami KasaToplamiOku(const std::vector<QVariant>& Satir) {
    TKasaToplami t;
    t.Gider = ParaToplamiOku(Satir, 0);
    t.Gelir = ParaToplamiOku(Satir, kParaToplamKolonu);
    t.SinirDisi = SinirDisiSatirlariOku(Satir, 2 * kParaToplamKolonu);
    return t;
}
