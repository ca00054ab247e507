// The impound list's "?" on a real database: the count of the list as last
// filtered, by the database, without the list reading its rows.
#include "components/MvFiltreComboBox.h"
#include "components/MvFiltreEdit.h"
#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "platform/db/DataSet.h"
#include "platform/ui/MessageService.h"
#include "records/impound/F_YedEminU.h"
#include "tests/support/DataModuleFixture.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QStatusBar>

#include <functional>

using namespace testsupport;

namespace {

struct SayimDurumu {
    const char* ad;
    std::function<void(TF_YedEminF&)> filtre;   // typed before "Filtrele"
    std::function<void(TF_YedEminF&)> sonra;    // typed after it, not run
};

// A block of PSQL (its :names are its own variables), committed.
void blokCalistir(db::Database& Vt, const char* Sql) {
    db::Transaction tr(Vt);
    db::Statement st(Vt, &tr);
    st.setParamCheck(false);
    st.execute(QString::fromUtf8(Sql));
    tr.commit();
}

void PrintTo(const SayimDurumu& d, std::ostream* os) { *os << d.ad; }

class YediEminSayim : public ::testing::TestWithParam<SayimDurumu> {
protected:
    void SetUp() override {
        QDir().mkpath(IniDizini());
        KullaniciAdi = QStringLiteral("SYSDBA");
        YetkiliGiris = true;
        // 130 records over 3 teams and 2 trucks, every tenth without a team.
        blokCalistir(dm->Vandrel_DB,
            "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN "
            "WHILE (I <= 3) DO BEGIN INSERT INTO TRAFIKEKIP (BLEKKODU, EKIPTANIM) VALUES (:I, 'Ekip ' || :I); "
            "I = I + 1; END I = 1; "
            "WHILE (I <= 2) DO BEGIN INSERT INTO CEKICI (BLCKKODU, ARACTANIM) VALUES (:I, 'Vinç ' || :I); "
            "I = I + 1; END I = 1; "
            "WHILE (I <= 130) DO BEGIN INSERT INTO YEDIEMIN (BLYEKODU, EVRAKNO, RPLAKA, BLCKKODU, BLEKKODU) "
            "VALUES (:I, 'E-' || :I, '34 YE ' || :I, MOD(:I, 2) + 1, IIF(MOD(:I, 10) = 0, NULL, MOD(:I, 3) + 1)); "
            "I = I + 1; END END");
    }

    static int gosterilen(TF_YedEminF& f) {
        return f.StatusBar1->currentMessage().section(u':', 1).trimmed().toInt();
    }

    ConnectedDataModule dm;
    ui::ScriptedResponder kutular;
};

TEST_P(YediEminSayim, CountsTheListAsFilteredWithoutReadingIt) {
    TF_YedEminF f;
    GetParam().filtre(f);
    f.IQGrapFiltreleClick();
    db::DataSet& q = f.YedEmin_Q;
    ASSERT_TRUE(q.active());
    q.fetchMore(50 - q.recordCount());
    const int okunan = q.recordCount();
    const QVariant satir = q.isEmpty() ? QVariant() : q.fieldByName(QStringLiteral("BLYEKODU")).value();
    if (GetParam().sonra)
        GetParam().sonra(f);

    f.MvWinButton1Click();
    EXPECT_TRUE(f.StatusBar1->currentMessage().startsWith(QStringLiteral("Kayıt Sayısı : ")))
        << f.StatusBar1->currentMessage().toStdString();
    EXPECT_EQ(q.recordCount(), okunan) << "the count reads no row of the list";
    if (!q.isEmpty())
        EXPECT_EQ(q.fieldByName(QStringLiteral("BLYEKODU")).value(), satir) << "the list stays on its row";

    // the rows the list holds when read to its end
    q.fetchAll();
    EXPECT_EQ(gosterilen(f), q.recordCount());
}

INSTANTIATE_TEST_SUITE_P(
    Filtreler, YediEminSayim,
    ::testing::Values(
        SayimDurumu{"Hepsi", [](TF_YedEminF&) {}, {}},
        SayimDurumu{"Plaka",
                    [](TF_YedEminF& f) {
                        f.findChild<TMvFiltreEdit*>(QStringLiteral("EditPlaka"))->setText(QStringLiteral("YE 1"));
                    },
                    {}},
        // a filter on a joined table's column is counted over the same join
        SayimDurumu{"Ekip", [](TF_YedEminF& f) { f.ComboEkip->setEditText(QStringLiteral("Ekip 2")); }, {}},
        SayimDurumu{"Bos",
                    [](TF_YedEminF& f) {
                        f.findChild<TMvFiltreEdit*>(QStringLiteral("EditPlaka"))->setText(QStringLiteral("YOK"));
                    },
                    {}},
        // a filter typed but not run leaves the count with the list shown
        SayimDurumu{"YazilipCalistirilmayanFiltre", [](TF_YedEminF&) {},
                    [](TF_YedEminF& f) {
                        f.findChild<TMvFiltreEdit*>(QStringLiteral("EditPlaka"))->setText(QStringLiteral("YE 7"));
                    }}),
    [](const ::testing::TestParamInfo<SayimDurumu>& i) { return std::string(i.param.ad); });

} // namespace
