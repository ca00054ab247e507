/*
 * Converts the money columns of the database from old to new lira in one transaction and leaves a
 * marker so the conversion runs only once. ParaSutunlari names each table, its key and its money
 * columns; YtlCevir keeps those the schema has, counts their rows for progress, rewrites each
 * row's amounts through YtlTutari, then sets the currency names and creates the marker sequence
 * before a single commit. The currency name column is widened in its own transaction beforehand.
 * YtlCevrildiMi reads only the marker.
 */
#include "records/datatools/YtlCevrimU.h"

#include "platform/db/Database.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

#include <cmath>
#include <stdexcept>

namespace {

// numarali("UCRET", 3) gives UCRET1, UCRET2, UCRET3; a Son below 1 gives an empty list.
QStringList numarali(const QString& Ad, int Son) {
    QStringList l;
    for (int i = 1; i <= Son; ++i)
        l << Ad + QString::number(i);
    return l;
}

// The tariff amounts, the same in the settings row and in every tariff.
QStringList tarifeTutarlari() {
    return numarali(QStringLiteral("UCRET"), 24) + QStringList{QStringLiteral("ABONELIKUCRETI"),
                                                               QStringLiteral("GUNLUK"),
                                                               QStringLiteral("ICYIKAMA"),
                                                               QStringLiteral("DISYIKAMA"),
                                                               QStringLiteral("ICDISYIKAMA"),
                                                               QStringLiteral("PESINUCRET")};
}

// Columns of the table as the database has them (an older schema lacks
// some).
QStringList mevcutSutunlar(db::Database& Vt, db::Transaction& Tr, const TParaSutunlari& T) {
    db::Statement q(Vt, &Tr);
    q.prepare(QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = ?"));
    q.setParam(0, T.Tablo);
    q.execute();
    QStringList var;
    while (q.fetch())
        var << q.value(0).toString();
    q.close();
    QStringList l;
    // Without its key column the table is skipped entirely, since no row could be updated by key;
    // each money column the schema lacks is dropped on its own.
    if (!var.contains(T.Anahtar))
        return l;
    for (const QString& s : T.Sutunlar)
        if (var.contains(s))
            l << s;
    return l;
}

qint64 satirSayisi(db::Database& Vt, db::Transaction& Tr, const QString& Tablo) {
    db::Statement q(Vt, &Tr);
    q.execute(QStringLiteral("SELECT COUNT(*) FROM ") + Tablo);
    // A query that returns no row counts as zero rows.
    const qint64 n = q.fetch() ? q.value(0).toLongLong() : 0;
    q.close();
    return n;
}

const QString kIsaret = QStringLiteral("YTL_CEVRIM");

} // namespace

const std::vector<TParaSutunlari>& ParaSutunlari() {
    static const std::vector<TParaSutunlari> l = {
        {QStringLiteral("HAREKET"), QStringLiteral("BLHRKKODU"),
         {QStringLiteral("TOPLAMUCRET"), QStringLiteral("ODENEN"), QStringLiteral("EKUCRET")}},
        {QStringLiteral("AYAR"), QStringLiteral("BLAYARKODU"), tarifeTutarlari()},
        {QStringLiteral("AYARUCRET"), QStringLiteral("BLUCRKODU"),
         tarifeTutarlari() << QStringLiteral("SABIT_PARK_UCRETI")},
        {QStringLiteral("CEKICI"), QStringLiteral("BLCKKODU"), {QStringLiteral("KMBAZINDAUCRET")}},
        {QStringLiteral("YEDIEMIN"), QStringLiteral("BLYEKODU"),
         {QStringLiteral("VANDRELTUCRET"), QStringLiteral("TOPLAMODENMESIGEREKEN"), QStringLiteral("EKUCRET")}},
        {QStringLiteral("HESAP"), QStringLiteral("BLHSKODU"), {QStringLiteral("ALACAK"), QStringLiteral("BORC")}},
    };
    return l;
}

double YtlTutari(double Eski, int Tip, int Basamak) {
    if (Basamak < 0 || Basamak > 5)
        throw std::invalid_argument("decimals out of range");
    // Zero, negative and NaN amounts all become 0, as NaN fails the comparison.
    if (!(Eski > 0))
        return 0;
    // The bound keeps the result of llround within qint64.
    if (!std::isfinite(Eski) || Eski >= 9.0e18)
        throw std::out_of_range("amount out of range");
    qint64 olcek = 1;
    for (int i = 0; i < Basamak; ++i)
        olcek *= 10;
    // With Basamak 2, olcek is 100 and birim 10000; with Basamak 0, birim is 1000000 and the
    // result is whole.
    const qint64 birim = 1000000 / olcek;   // old lira per smallest new unit
    const qint64 n = std::llround(Eski);
    qint64 b = n / birim;
    const qint64 k = n % birim;
    switch (Tip) {
    case 0:
        // Half to even on the smallest unit: 1235000 gives b 123 and k 5000, exactly half with b
        // odd, so 1.24; 1225000 gives 1.22.
        if (2 * k > birim || (2 * k == birim && b % 2 != 0))
            ++b;
        break;
    // The remainder is dropped: 1239999 gives 1.23.
    case 1:
        break;
    case 2:
        // Any remainder rounds up: 1230001 gives 1.24.
        if (k > 0)
            ++b;
        break;
    default:
        // An unknown rounding type turns every amount into 0.
        return 0;
    }
    return double(b) / double(olcek);
}

namespace {

bool isaretVar(db::Database& Vt, db::Transaction& Tr) {
    db::Statement q(Vt, &Tr);
    q.prepare(QStringLiteral("SELECT COUNT(*) FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = ?"));
    q.setParam(0, kIsaret);
    q.execute();
    // Only whether a sequence of this name exists is checked.
    const bool var = q.fetch() && q.value(0).toInt() > 0;
    q.close();
    return var;
}

// "Yeni Türk Lirası" has 16 letters; the currency name column of older
// databases holds 15. Widened on its own first (nothing is lost by it).
void parabirimiGenislet(db::Database& Vt) {
    db::Transaction tr(Vt);
    db::Statement q(Vt, &tr);
    q.execute(QStringLiteral("SELECT F.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F"
                             " ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE"
                             " WHERE RF.RDB$RELATION_NAME = 'AYAR' AND RF.RDB$FIELD_NAME = 'PARABIRIMI'"));
    const int uzunluk = q.fetch() ? q.value(0).toInt() : 0;
    q.close();
    // A length of 0 means the column was not found and 20 or more needs no change; only lengths 1
    // to 19 are widened.
    const bool genislet = uzunluk > 0 && uzunluk < 20;
    if (genislet)
        q.execute(QStringLiteral("ALTER TABLE AYAR ALTER COLUMN PARABIRIMI TYPE VARCHAR(20)"));
    q.close();
    // Committed on its own, before the conversion transaction starts.
    tr.commit();
    // The settings row is read by statements prepared long before (the data
    // module's): they learn the new width before they read the new name.
    if (genislet)
        Vt.structureChanged();
}

} // namespace

bool YtlCevrildiMi(db::Database& Vt) {
    db::Transaction tr(Vt, db::TransactionParams{true, true, false, true});
    const bool var = isaretVar(Vt, tr);
    tr.commit();
    return var;
}

void YtlCevir(db::Database& Vt, int Tip, int Basamak, const std::function<void(qint64, qint64)>& Adim) {
    parabirimiGenislet(Vt);
    // One snapshot for the whole conversion.
    db::Transaction tr(Vt, db::TransactionParams{false, true, false, false});
    tr.start();
    // The check runs in the conversion's own snapshot, the same transaction that creates the
    // marker at the end.
    if (isaretVar(Vt, tr))
        throw std::runtime_error(
            "Bu veritabanında para tutarları daha önce YTL ye çevrilmiş. Çevrim ikinci kez yapılamaz.");
    std::vector<std::pair<const TParaSutunlari*, QStringList>> tablolar;
    qint64 toplam = 0;
    for (const TParaSutunlari& t : ParaSutunlari()) {
        QStringList s = mevcutSutunlar(Vt, tr, t);
        if (s.isEmpty())
            continue;
        // Every row is counted before any update, so Adim's second argument stays fixed for the
        // whole run.
        toplam += satirSayisi(Vt, tr, t.Tablo);
        tablolar.emplace_back(&t, s);
    }
    qint64 yapilan = 0;
    for (const auto& [t, sutunlar] : tablolar) {
        db::Statement oku(Vt, &tr), yaz(Vt, &tr);
        oku.execute(QStringLiteral("SELECT %1, %2 FROM %3").arg(t->Anahtar, sutunlar.join(QStringLiteral(", ")), t->Tablo));
        QStringList atama;
        for (const QString& s : sutunlar)
            atama << s + QStringLiteral(" = ?");
        yaz.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                        .arg(t->Tablo, atama.join(QStringLiteral(", ")), t->Anahtar));
        while (oku.fetch()) {
            for (int i = 0; i < sutunlar.size(); ++i) {
                // Column 0 of the read is the key, so amount i sits at i + 1; the key fills the
                // last parameter, after all SET values.
                const QVariant v = oku.value(i + 1);
                // NULL stays NULL instead of becoming 0.
                yaz.setParam(i, v.isNull() ? QVariant() : QVariant(YtlTutari(v.toDouble(), Tip, Basamak)));
            }
            yaz.setParam(int(sutunlar.size()), oku.value(0));
            yaz.execute();
            // Adim receives 1 up to the total, once per row written.
            if (Adim)
                Adim(++yapilan, toplam);
        }
        oku.close();
    }
    db::Statement k(Vt, &tr);
    // No WHERE clause: every settings row gets the new names, a rate of 1 and Basamak as
    // HASSASIYET.
    k.prepare(QStringLiteral("UPDATE AYAR SET PARABIRIMI = ?, PARASIMGE = ?, PARAKUCUKBIRIM = ?, PARAKUCUKSIMGE = ?,"
                             " PARAORAN = 1, HASSASIYET = ?"));
    k.setParam(0, QStringLiteral("Yeni Türk Lirası"));
    k.setParam(1, QStringLiteral("YTL"));
    k.setParam(2, QStringLiteral("Yeni Kuruş"));
    k.setParam(3, QStringLiteral("YKr"));
    k.setParam(4, Basamak);
    k.execute();
    k.close();
    // The marker is created before the single commit, together with the updates.
    k.execute(QStringLiteral("CREATE SEQUENCE ") + kIsaret);
    k.close();
    tr.commit();
}
