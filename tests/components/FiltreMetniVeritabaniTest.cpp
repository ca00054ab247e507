// Typed filter texts against a real main database: "%", "_" and "\" are
// matched as the characters they are, never as wildcards, and a text
// longer than its column finds nothing instead of failing. Each way a
// typed text becomes a condition is run: the filter edit's "contains" and
// "starts with", the condition helper of the lists, and the search
// dialogs' parameter.
#include "components/AramaTabanU.h"
#include "components/MvFiltreEdit.h"
#include "data/MvGenelU.h"
#include "platform/db/Database.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "tests/support/TempDatabase.h"
#include "tests/support/TempProgram.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace testsupport;

namespace {

// The search dialog's condition on its own.
class Arama : public TAramaTabanF {
public:
    using TAramaTabanF::AramaKosulu;
    using TAramaTabanF::KosulOlustur;

protected:
    void SonucYaz() override {}
    void SonucTemizle() override {}
};

const QStringList kPlakalar = {"34 AB 12", "34%AB 1", "34_AB 2", "06 \\ 3", "35 ÇĞ 4", "34AB5"};

class FiltreMetniVeritabani : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new TempDir;
        yol_ = dir_->file("VANDREL.FDB");
        makeCurrentDatabase(yol_);
        db::Database vt;
        vt.setParams(embeddedParams(yol_));
        vt.connect();
        db::Transaction tr(vt);
        tr.start();
        db::Statement st(vt, &tr);
        int kod = 0;
        for (const QString& p : kPlakalar) {
            st.prepare("INSERT INTO ABONE (BLABONEKODU, PLAKA) VALUES (:K, :P)");
            st.setParam("K", ++kod);
            st.setParam("P", p);
            st.execute();
            st.close();
        }
        tr.commit();
        vt.disconnect();
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }

    // The plates a WHERE condition (after "WHERE 1=1") finds, sorted.
    static QStringList bul(const QString& Kosul, const QString& Parametre = {}, const QVariant& Deger = {}) {
        db::Database vt;
        vt.setParams(embeddedParams(yol_));
        vt.connect();
        QStringList l;
        {
            db::Transaction tr(vt);
            tr.start();
            db::Statement st(vt, &tr);
            st.prepare("SELECT PLAKA FROM ABONE WHERE 1=1 " + Kosul);
            if (!Parametre.isEmpty())
                st.setParam(Parametre, Deger);
            st.execute();
            while (st.fetch())
                l << st.value(0).toString();
            st.close();
            tr.commit();
        }
        vt.disconnect();
        std::sort(l.begin(), l.end());
        return l;
    }

    static inline TempDir* dir_ = nullptr;
    static inline QString yol_;
};

struct MetinDurumu {
    const char* ad;
    QString metin;
    QStringList icerenler;    // plates that contain the text (either case)
    QStringList baslayanlar;  // plates that start with it
};

class FiltreMetni : public FiltreMetniVeritabani, public ::testing::WithParamInterface<MetinDurumu> {};

QStringList sirali(QStringList l) {
    std::sort(l.begin(), l.end());
    return l;
}

TEST_P(FiltreMetni, IsMatchedAsTextByEveryFilter) {
    const MetinDurumu& c = GetParam();
    const QStringList icerenler = sirali(c.icerenler), baslayanlar = sirali(c.baslayanlar);

    // the filter edit: contains (both sides upper-cased), starts with
    EXPECT_EQ(bul(FiltreKoduOlustur("PLAKA", c.metin, QString(), "PXW_TURK", FtString, ftLike2, sutVTSART)),
              icerenler);
    EXPECT_EQ(bul(FiltreKoduOlustur("PLAKA", c.metin, QString(), QString(), FtString, ftLike1, sutYok)),
              baslayanlar);
    // "does not contain" keeps every other plate
    QStringList digerleri = kPlakalar;
    for (const QString& p : icerenler)
        digerleri.removeAll(p);
    EXPECT_EQ(bul(FiltreKoduOlustur("PLAKA", c.metin, QString(), "PXW_TURK", FtString, ftNotLike2, sutVTSART)),
              sirali(digerleri));

    // the lists' condition helper: contains and starts with
    CollateAdi = "PXW_TURK";
    EXPECT_EQ(bul("AND UPPER(PLAKA COLLATE PXW_TURK) " + SqlKosulOperator(c.metin, 8)), icerenler);
    EXPECT_EQ(bul("AND UPPER(PLAKA COLLATE PXW_TURK) " + SqlKosulOperator(c.metin, 6)), baslayanlar);
    CollateAdi.clear();

    // the search dialog: a parameter, upper-cased
    Arama a;
    const Arama::AramaKosulu k = a.KosulOlustur("PLAKA", c.metin);
    EXPECT_EQ(bul(k.Sql, k.Parametre, k.Deger), icerenler);
}

INSTANTIATE_TEST_SUITE_P(
    Metinler, FiltreMetni,
    ::testing::Values(
        MetinDurumu{"PlainText", "ab", {"34 AB 12", "34%AB 1", "34_AB 2", "34AB5"}, {}},
        MetinDurumu{"PercentSign", "%", {"34%AB 1"}, {}},
        MetinDurumu{"Underscore", "_", {"34_AB 2"}, {}},
        MetinDurumu{"PercentBetween", "4%a", {"34%AB 1"}, {}},
        MetinDurumu{"UnderscoreBetween", "4_A", {"34_AB 2"}, {}},
        MetinDurumu{"StartsWithPercent", "34%", {"34%AB 1"}, {"34%AB 1"}},
        MetinDurumu{"StartsWithUnderscore", "34_", {"34_AB 2"}, {"34_AB 2"}},
        MetinDurumu{"Backslash", "\\", {"06 \\ 3"}, {}},
        MetinDurumu{"BackslashAndPercent", "\\%", {}, {}},
        MetinDurumu{"TurkishLetters", "çğ", {"35 ÇĞ 4"}, {}},
        MetinDurumu{"QuoteInTheText", "34' OR '1'='1", {}, {}},
        MetinDurumu{"LongerThanTheColumn", QString(300, u'A'), {}, {}},
        MetinDurumu{"PercentsLongerThanTheColumn", QString(300, u'%'), {}, {}}),
    [](const auto& i) { return std::string(i.param.ad); });

} // namespace
