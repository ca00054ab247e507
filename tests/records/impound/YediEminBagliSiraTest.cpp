// The impound list ordered by a joined table's name (team, truck, firm) on a
// real database: the rows and their order are those of the select sorted
// by the joined name itself and then the key, with records that have no
// team or truck, that point to a deleted one, that belong to a team without
// a name, and teams of equal names, also after teams, trucks and firms are
// renamed, re-keyed, added and deleted; and the pages read for the first
// page stay what they are when the records grow tenfold.
#include "components/MvFiltreComboBox.h"
#include "components/MvFiltreEdit.h"
#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "platform/db/DataSet.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/ui/MessageService.h"
#include "records/impound/F_YedEminU.h"
#include "tests/support/SqlSatir.h"
#include "tests/support/DataModuleFixture.h"
#include "tests/support/VakaAdi.h"

#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>

#include <functional>
#include <map>
#include <set>
#include <vector>

using namespace testsupport;

namespace {

void blokCalistir(db::Database& Vt, const QString& Sql) {
    db::Transaction tr(Vt);
    db::Statement st(Vt, &tr);
    st.setParamCheck(false);
    st.execute(Sql);
    tr.commit();
}

// Teams 10..60 step 10 (two named "Ekip B", one without a name), trucks
// 10..50 (two named "Vinç A"), firms 10..30. Keys 5, 15, 35 and 99 belong
// to no row of their table: they stand for rows deleted after the records
// were written, below the first key, between keys and above the last.
const char* const kTablolar =
    "EXECUTE BLOCK AS BEGIN "
    "INSERT INTO TRAFIKEKIP (BLEKKODU, EKIPTANIM) VALUES (10, 'Ekip C'); "
    "INSERT INTO TRAFIKEKIP (BLEKKODU, EKIPTANIM) VALUES (20, 'Ekip B'); "
    "INSERT INTO TRAFIKEKIP (BLEKKODU, EKIPTANIM) VALUES (30, 'Ekip B'); "
    "INSERT INTO TRAFIKEKIP (BLEKKODU, EKIPTANIM) VALUES (40, NULL); "
    "INSERT INTO TRAFIKEKIP (BLEKKODU, EKIPTANIM) VALUES (50, 'Ekip A'); "
    "INSERT INTO TRAFIKEKIP (BLEKKODU, EKIPTANIM) VALUES (60, 'Ekip Ç'); "
    "INSERT INTO CEKICI_FIRMA (BLCFKODU, FIRMA) VALUES (10, 'Firma Z'); "
    "INSERT INTO CEKICI_FIRMA (BLCFKODU, FIRMA) VALUES (20, 'Firma A'); "
    "INSERT INTO CEKICI_FIRMA (BLCFKODU, FIRMA) VALUES (30, 'Firma A'); "
    "INSERT INTO CEKICI (BLCKKODU, BLCFKODU, ARACTANIM) VALUES (10, 10, 'Vinç A'); "
    "INSERT INTO CEKICI (BLCKKODU, BLCFKODU, ARACTANIM) VALUES (20, 20, 'Vinç B'); "
    "INSERT INTO CEKICI (BLCKKODU, BLCFKODU, ARACTANIM) VALUES (30, 30, 'Vinç A'); "
    "INSERT INTO CEKICI (BLCKKODU, BLCFKODU, ARACTANIM) VALUES (40, 10, NULL); "
    "INSERT INTO CEKICI (BLCKKODU, BLCFKODU, ARACTANIM) VALUES (50, 20, 'Çekici'); "
    "END";

// Records From..To: each link cycles through the keys of its table, the
// missing keys and an empty link.
QString kayitlar(int Ilk, int Son) {
    return QStringLiteral(
               "EXECUTE BLOCK AS DECLARE I INTEGER = %1; BEGIN WHILE (I <= %2) DO BEGIN "
               "INSERT INTO YEDIEMIN (BLYEKODU, EVRAKNO, RPLAKA, EADI, BLEKKODU, BLCKKODU, BLCFKODU, "
               "CIKISTALIMATIVERENEKIPBLKODU, KAZALI, GUNDUZ) VALUES (:I, 'E-' || :I, '34 YE ' || MOD(:I, 7), "
               "'Ad ' || MOD(:I, 5), DECODE(MOD(:I, 11), 0, NULL, 1, 5, 2, 15, 3, 99, (MOD(:I, 6) + 1) * 10), "
               "DECODE(MOD(:I, 9), 0, NULL, 1, 35, (MOD(:I, 5) + 1) * 10), "
               "DECODE(MOD(:I, 7), 0, NULL, 1, 15, (MOD(:I, 3) + 1) * 10), MOD(:I, 6) * 10, "
               "IIF(MOD(:I, 4) = 0, '1', '0'), '1'); I = I + 1; END END")
        .arg(Ilk)
        .arg(Son);
}

struct SiraDurumu {
    const char* ad;
    int sira;                                  // 1 team, 2 truck, 3 firm
    bool ters;
    std::function<void(TF_YedEminF&)> filtre;
};

void PrintTo(const SiraDurumu& d, std::ostream* os) { *os << d.ad; }

const char* siraAlani(int Sira) { return Sira == 1 ? "EKIPTANIM" : Sira == 2 ? "ARACTANIM" : "FIRMA"; }

struct Satir {
    QString ad;                     // the name the list is ordered by
    std::vector<QString> degerler;  // every column as text
};

// The rows of a select run through the list's own dataset.
std::vector<Satir> oku(TF_YedEminF& f, const QString& Sql, int Sira, QStringList* Alanlar = nullptr) {
    db::DataSet& q = f.YedEmin_Q;
    q.close();
    q.setSelectSql(Sql);
    q.open();
    q.fetchAll();
    std::vector<Satir> v;
    if (Alanlar) {
        Alanlar->clear();
        for (int i = 0; i < q.fieldCount(); ++i)
            *Alanlar << q.field(i).name();
    }
    for (q.first(); !q.eof(); q.next()) {
        Satir s;
        s.ad = q.fieldByName(QString::fromLatin1(siraAlani(Sira))).isNull()
                   ? QStringLiteral("<boş>")
                   : q.fieldByName(QString::fromLatin1(siraAlani(Sira))).asString();
        for (int i = 0; i < q.fieldCount(); ++i)
            s.degerler.push_back(q.field(i).isNull() ? QStringLiteral("<boş>") : q.field(i).asString());
        v.push_back(std::move(s));
    }
    return v;
}

class YediEminBagliSira : public ::testing::TestWithParam<SiraDurumu> {
protected:
    void SetUp() override {
        QDir().mkpath(IniDizini());
        KullaniciAdi = QStringLiteral("SYSDBA");
        YetkiliGiris = true;
        blokCalistir(dm->Vandrel_DB, QString::fromUtf8(kTablolar));
    }

    ConnectedDataModule dm;
    ui::ScriptedResponder kutular;
};

// The list's rows are those of its select ordered by the joined table's
// name, then the key the same way round: row for row, every column.
TEST_P(YediEminBagliSira, ListsTheRowsOfTheSelectSortedByTheJoinedName) {
    const SiraDurumu& d = GetParam();
    blokCalistir(dm->Vandrel_DB, kayitlar(1, 400));
    TF_YedEminF f;
    d.filtre(f);
    f.RadioGroupSira->button(d.sira)->setChecked(true);
    f.CheckBoxTers->setChecked(d.ters);
    auto karsilastir = [&](const char* Ne) {
        SCOPED_TRACE(Ne);
        const QString sql = f.ListeSorgusu();
        static const char* const kopyalar[] = {"YEDIEMIN.SIRA_EKIP", "YEDIEMIN.SIRA_CEKICI", "YEDIEMIN.SIRA_FIRMA"};
        static const char* const adlar[] = {"TRAFIKEKIP.EKIPTANIM", "CEKICI.ARACTANIM", "CEKICI_FIRMA.FIRMA"};
        const QString ters = d.ters ? QStringLiteral(" DESC") : QString();
        const QString siraSonu = QStringLiteral("\nORDER BY %1%2, YEDIEMIN.BLYEKODU%2");
        ASSERT_TRUE(sql.endsWith(siraSonu.arg(QString::fromLatin1(kopyalar[d.sira - 1]), ters))) << sql.toStdString();
        QString beklenenSql = sql;
        beklenenSql.replace(sql.lastIndexOf(QStringLiteral("\nORDER BY ")), sql.size(),
                            siraSonu.arg(QString::fromLatin1(adlar[d.sira - 1]), ters));
        QStringList alanlar, beklenenAlanlar;
        const std::vector<Satir> liste = oku(f, sql, d.sira, &alanlar);
        const std::vector<Satir> beklenen = oku(f, beklenenSql, d.sira, &beklenenAlanlar);
        EXPECT_EQ(alanlar, beklenenAlanlar);
        ASSERT_GT(beklenen.size(), 3u) << "the case lists rows";
        ASSERT_EQ(liste.size(), beklenen.size());
        for (std::size_t i = 0; i < beklenen.size(); ++i)
            ASSERT_EQ(liste[i].degerler, beklenen[i].degerler) << "row " << i << " named " << beklenen[i].ad.toStdString();
    };
    karsilastir("as written");
    // Renamed, re-keyed, added and deleted teams, trucks and firms: the
    // records take the names their links now find.
    blokCalistir(dm->Vandrel_DB,
                 QStringLiteral("EXECUTE BLOCK AS BEGIN "
                                "UPDATE TRAFIKEKIP SET EKIPTANIM = 'Ekip Z' WHERE BLEKKODU = 20; "
                                "UPDATE TRAFIKEKIP SET EKIPTANIM = 'Ekip 0' WHERE BLEKKODU = 40; "
                                "DELETE FROM TRAFIKEKIP WHERE BLEKKODU = 60; "
                                "INSERT INTO TRAFIKEKIP (BLEKKODU, EKIPTANIM) VALUES (99, 'Ekip Yeni'); "
                                "UPDATE CEKICI SET ARACTANIM = 'Vinç Z', SOFOR = 'Ali' WHERE BLCKKODU = 10; "
                                "UPDATE CEKICI SET BLCKKODU = 35 WHERE BLCKKODU = 50; "
                                "DELETE FROM CEKICI WHERE BLCKKODU = 20; "
                                "UPDATE CEKICI_FIRMA SET FIRMA = 'Firma B' WHERE BLCFKODU = 30; "
                                "DELETE FROM CEKICI_FIRMA WHERE BLCFKODU = 10; "
                                "UPDATE YEDIEMIN SET BLEKKODU = 10, BLCKKODU = 30, BLCFKODU = 20 "
                                "WHERE MOD(BLYEKODU, 13) = 0; END"));
    karsilastir("after the linked rows changed");
}

const SiraDurumu kSiralar[] = {
    {"Ekip", 1, false, [](TF_YedEminF&) {}},
    {"Ekip ters", 1, true, [](TF_YedEminF&) {}},
    {"Çekici", 2, false, [](TF_YedEminF&) {}},
    {"Çekici ters", 2, true, [](TF_YedEminF&) {}},
    {"Firma", 3, false, [](TF_YedEminF&) {}},
    {"Firma ters", 3, true, [](TF_YedEminF&) {}},
    // filters on the impound table, on the ordering table itself and on
    // another joined table keep the same rows in every part
    {"Ekip plaka filtresi", 1, false,
     [](TF_YedEminF& f) { f.findChild<TMvFiltreEdit*>(QStringLiteral("EditPlaka"))->setText(QStringLiteral("YE 3")); }},
    {"Ekip ters ekip filtresi", 1, true, [](TF_YedEminF& f) { f.ComboEkip->setEditText(QStringLiteral("p B")); }},
    {"Çekici çıkış ekibi filtresi", 2, false,
     [](TF_YedEminF& f) { f.ComboCikisEkip->setEditText(QStringLiteral("p")); }},
    {"Firma ters çekici filtresi", 3, true, [](TF_YedEminF& f) { f.ComboCekici->setEditText(QStringLiteral("nç")); }},
    {"Firma kazalı filtresi", 3, false,
     [](TF_YedEminF& f) { f.findChild<QAbstractButton*>(QStringLiteral("CheckKazali"))->setChecked(true); }},
};

INSTANTIATE_TEST_SUITE_P(Siralar, YediEminBagliSira, ::testing::ValuesIn(kSiralar), vaka::Adi());

// The first page in each joined order, either way round, reads no more
// pages when the records grow tenfold. The records without a name stay a
// handful, so that the first page passes through every part of the list.
TEST(YediEminBagliSiraButcesi, FirstPageDoesNotGrowWithTheRecords) {
    QDir().mkpath(IniDizini());
    KullaniciAdi = QStringLiteral("SYSDBA");
    YetkiliGiris = true;
    ConnectedDataModule dm;
    ui::ScriptedResponder kutular;
    blokCalistir(dm->Vandrel_DB, QString::fromUtf8(kTablolar));
    // every record linked to a named team, truck and firm, but three
    auto ekle = [&](int Ilk, int Son) {
        blokCalistir(dm->Vandrel_DB,
                     QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = %1; BEGIN WHILE (I <= %2) DO BEGIN "
                                    "INSERT INTO YEDIEMIN (BLYEKODU, EVRAKNO, RPLAKA, BLEKKODU, BLCKKODU, BLCFKODU) "
                                    "VALUES (:I, 'E-' || :I, '34 YE ' || :I, DECODE(MOD(:I, 3), 0, 10, 1, 50, 60), "
                                    "DECODE(MOD(:I, 2), 0, 10, 20), DECODE(MOD(:I, 2), 0, 10, 20)); "
                                    "I = I + 1; END END")
                         .arg(Ilk)
                         .arg(Son));
    };
    blokCalistir(dm->Vandrel_DB,
                 QStringLiteral("EXECUTE BLOCK AS BEGIN "
                                "INSERT INTO YEDIEMIN (BLYEKODU, RPLAKA) VALUES (1, 'BOŞ'); "
                                "INSERT INTO YEDIEMIN (BLYEKODU, RPLAKA, BLEKKODU, BLCKKODU, BLCFKODU) "
                                "VALUES (2, 'SİLİNMİŞ', 15, 35, 15); "
                                "INSERT INTO YEDIEMIN (BLYEKODU, RPLAKA, BLEKKODU, BLCKKODU, BLCFKODU) "
                                "VALUES (3, 'ADSIZ', 40, 40, 10); END"));
    auto sayfalar = [&] { return testsupport::sayfaOkumalari(dm->Vandrel_DB); };
    TF_YedEminF f;
    auto olc = [&] {
        std::vector<qint64> v;
        for (int sira = 1; sira <= 3; ++sira)
            for (const bool ters : {false, true}) {
                f.RadioGroupSira->button(sira)->setChecked(true);
                f.CheckBoxTers->setChecked(ters);
                const qint64 once = sayfalar();
                f.IQGrapFiltreleClick();
                f.YedEmin_Q.fetchMore(50 - f.YedEmin_Q.recordCount());
                v.push_back(sayfalar() - once);
                EXPECT_GE(f.YedEmin_Q.recordCount(), 50);
            }
        return v;
    };
    ekle(10, 2009);
    const std::vector<qint64> az = olc();
    ekle(2010, 20009);
    const std::vector<qint64> cok = olc();
    for (std::size_t i = 0; i < az.size(); ++i)
        EXPECT_LE(cok[i], az[i] * 12 / 10) << "order " << i / 2 + 1 << (i % 2 ? " reversed" : "") << ": " << az[i]
                                           << " pages at 2,000 records";
}

} // namespace
