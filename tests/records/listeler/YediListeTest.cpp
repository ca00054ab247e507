// The seven list windows on a fresh database, as the program hands them to
// the main window: each built on the list frame keeps the names, keys and
// drop-downs its users, its print layouts and the tests find it by, and
// reaches its last rows reading no more at any size of its table.
#include "components/MVFormHeader.h"
#include "components/MVRXDBGrid.h"
#include "components/MvFiltreRadioGroup.h"
#include "components/MvLangComboBox.h"
#include "components/RxPopupMenu.h"
#include "platform/db/DataSet.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "records/accounts/F_HesapU.h"
#include "records/cashbook/F_KasaHrU.h"
#include "records/impound/F_YedEminU.h"
#include "records/movements/F_HareketU.h"
#include "records/phonebook/F_TelefonAdresU.h"
#include "records/settings/F_BariyerLogU.h"
#include "records/subscribers/F_AboneU.h"
#include "records/ListeCercevesiU.h"
#include "tests/records/KayitFormFixture.h"
#include "tests/support/SqlSatir.h"
#include "tests/support/Kisayol.h"
#include "tests/support/VakaAdi.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QShortcut>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

using testsupport::kisayolu;

struct ListeVakasi {
    const char* ad;
    // Makes the list; gives its dataset and the filter edit that Enter
    // filters in.
    std::function<QDialog*(db::DataSetBase*& Liste, QString& Filtre)> yap;
    QString baslik;
    QString aracCubugu;
    bool tabloVar;
    // One row of the list's table, numbered :I (a PSQL statement).
    const char* satir;
    // A row of the same table whose order columns take few values: many
    // rows equal in each.
    const char* esitli;
    // On a list with sort drop-downs, five columns they offer (table.column
    // where the drop-downs name them so), the first of a value of its own
    // in each row of `satir`.
    std::vector<const char*> duzeyler = {};
};
void PrintTo(const ListeVakasi& v, std::ostream* os) { *os << v.ad; }

class YediListe : public KayitFormFixture, public ::testing::WithParamInterface<ListeVakasi> {};

// Rows Ilk..Son of a PSQL statement numbered :I, in one transaction.
void satirlarEkle(db::Database& Vt, const char* Satir, int Ilk, int Son) {
    db::Transaction tr(Vt);
    db::Statement st(Vt, &tr);
    st.setParamCheck(false);
    st.execute(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = %1; BEGIN WHILE (I <= %2) DO BEGIN %3; "
                              "I = I + 1; END END")
                   .arg(Ilk)
                   .arg(Son)
                   .arg(QString::fromUtf8(Satir)));
    tr.commit();
}

TEST_P(YediListe, KeepsItsNamesKeysAndDropDowns) {
    const ListeVakasi& v = GetParam();
    ui::ScriptedResponder kutular;
    db::DataSetBase* veri = nullptr;
    QString filtre;
    std::unique_ptr<QDialog> liste(v.yap(veri, filtre));
    ASSERT_NE(veri, nullptr);

    auto* baslik = liste->findChild<TMVFormHeader*>(QStringLiteral("MVFormHeader1"));
    ASSERT_NE(baslik, nullptr);
    EXPECT_EQ(baslik->Title(), v.baslik);
    ASSERT_NE(liste->findChild<QWidget*>(v.aracCubugu), nullptr);
    auto* grid = liste->findChild<TMVRXDBGrid*>(QStringLiteral("MVRXDBGrid1"));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->dataSet(), veri);
    EXPECT_NE(liste->findChild<QStatusBar*>(QStringLiteral("StatusBar1")), nullptr);

    // Enter in the filter runs the list.
    liste->show();
    auto* edit = liste->findChild<QLineEdit*>(filtre);
    ASSERT_NE(edit, nullptr);
    veri->close();
    kutular.clear();
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_TRUE(veri->active()) << "Enter in " << filtre.toStdString() << " filters";
    EXPECT_EQ(kutular.count(), 0) << kutular.last().text.toStdString();
    EXPECT_TRUE(liste->isVisible());

    // "Yazdır" opens the print drop-down with the list's own layouts (they
    // are kept under the window's and the button's names), F4 too; "Tablo"
    // the grid menu.
    auto* yazdir = liste->findChild<QToolButton*>(QStringLiteral("ToolButtonYazdir"));
    ASSERT_NE(yazdir, nullptr);
    yazdir->click();
    EXPECT_TRUE(f->PopupOzelRapor->isVisible());
    EXPECT_EQ(f->BelgeAnahtari(), liste->objectName() + QStringLiteral("_ToolButtonYazdir"));
    f->PopupOzelRapor->hide();
    bool f4 = false;
    if (QShortcut* k = kisayolu(*liste, QKeySequence(Qt::Key_F4))) {
        emit k->activated();
        f4 = true;
    }
    for (QAction* a : liste->actions())
        if (a->shortcut() == QKeySequence(Qt::Key_F4)) {
            a->trigger();
            f4 = true;
        }
    ASSERT_TRUE(f4) << "F4 prints";
    EXPECT_TRUE(f->PopupOzelRapor->isVisible());
    f->PopupOzelRapor->hide();
    if (v.tabloVar) {
        auto* tablo = liste->findChild<QToolButton*>(QStringLiteral("ToolButtonTablo"));
        ASSERT_NE(tablo, nullptr);
        tablo->click();
        EXPECT_TRUE(f->PopupMenu1->isVisible());
        EXPECT_EQ(f->GridMenusuGridi.data(), grid);
        f->PopupMenu1->hide();
    }
    liste->hide();
}

// The values of a fetched row.
std::vector<QVariant> satirDegerleri(db::DataSetBase& Veri, int Satir) {
    std::vector<QVariant> v;
    for (int i = 0; i < Veri.fieldCount(); ++i)
        if (!Veri.field(i).calculated() && Veri.field(i).type() != db::FieldType::Blob)
            v.push_back(Veri.fieldValue(Satir, i));
    return v;
}

// The list's first page and Ctrl+End on the grid read their own page only:
// the pages the database reads for each stay what they are when the table
// grows tenfold. The row reached is the last one read forwards, and
// the keys going up from it read the rows before it in the list's order.
TEST_P(YediListe, CtrlEndReadsTheLastPageAtAnySize) {
    const ListeVakasi& v = GetParam();
    ui::ScriptedResponder kutular;
    auto ekle = [&](int Ilk, int Son) { satirlarEkle(dm->Vandrel_DB, v.satir, Ilk, Son); };
    auto sayfalar = [&] { return testsupport::sayfaOkumalari(dm->Vandrel_DB); };
    db::DataSetBase* veri = nullptr;
    QString filtre;
    std::unique_ptr<QDialog> liste(v.yap(veri, filtre));
    liste->show();
    auto* grid = liste->findChild<TMVRXDBGrid*>(QStringLiteral("MVRXDBGrid1"));
    auto* edit = liste->findChild<QLineEdit*>(filtre);
    ASSERT_TRUE(grid && edit);
    // The list run afresh, Ctrl+End: the pages each read, the row it
    // reached. Counts and totals come from connections of their own.
    auto sonaGit = [&](std::vector<QVariant>& Son, qint64& Ilk) {
        const qint64 filtredenOnce = sayfalar();
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_TRUE(veri->active());
        QApplication::processEvents();
        Ilk = sayfalar() - filtredenOnce;
        grid->setFocus();
        const qint64 once = sayfalar();
        QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
        const qint64 okunan = sayfalar() - once;
        EXPECT_TRUE(veri->eof());
        EXPECT_LE(veri->recordCount(), 60);
        EXPECT_EQ(grid->currentIndex().row(), veri->recNo());
        Son = satirDegerleri(*veri, veri->recNo());
        return okunan;
    };
    ekle(1, 300);
    std::vector<QVariant> son;
    qint64 ilkAz = 0, ilkCok = 0;
    const qint64 az = sonaGit(son, ilkAz);
    ekle(301, 3000);
    const qint64 cok = sonaGit(son, ilkCok);
    EXPECT_LE(cok, az * 12 / 10 + 10) << "pages for the last row at 300 rows: " << az << ", at 3000: " << cok;
    EXPECT_LE(ilkCok, ilkAz * 12 / 10 + 10)
        << "pages for the first page at 300 rows: " << ilkAz << ", at 3000: " << ilkCok;

    // Going up reads further back: the rows in memory end the list read
    // forwards.
    for (int i = 0; i < 6; ++i)
        QTest::keyClick(grid, Qt::Key_PageUp);
    std::vector<std::vector<QVariant>> geri;
    for (int r = 0; r < veri->recordCount(); ++r)
        geri.push_back(satirDegerleri(*veri, r));
    ASSERT_GT(geri.size(), 60u);
    QTest::keyClick(grid, Qt::Key_Home, Qt::ControlModifier);
    veri->fetchAll();
    ASSERT_EQ(veri->recordCount(), 3000);
    EXPECT_EQ(satirDegerleri(*veri, 2999), son);
    for (size_t i = 0; i < geri.size(); ++i)
        ASSERT_EQ(satirDegerleri(*veri, static_cast<int>(3000 - geri.size() + i)), geri[i]) << "row " << i;
    EXPECT_EQ(kutular.count(), 0) << kutular.last().text.toStdString();
}

// From the last row Up and PageUp walk the list back one row, one page at
// a time, across the blocks read before the rows in memory: every row is
// visited, in the order the list reads forwards.
TEST_P(YediListe, UpAndPageUpFromTheEndVisitEveryRow) {
    const ListeVakasi& v = GetParam();
    ui::ScriptedResponder kutular;
    {
        db::Transaction tr(dm->Vandrel_DB);
        db::Statement st(dm->Vandrel_DB, &tr);
        st.setParamCheck(false);
        st.execute(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 400) DO BEGIN %1; "
                                  "I = I + 1; END END")
                       .arg(QString::fromUtf8(v.satir)));
        tr.commit();
    }
    db::DataSetBase* veri = nullptr;
    QString filtre;
    std::unique_ptr<QDialog> liste(v.yap(veri, filtre));
    liste->show();
    auto* grid = liste->findChild<TMVRXDBGrid*>(QStringLiteral("MVRXDBGrid1"));
    auto* edit = liste->findChild<QLineEdit*>(filtre);
    ASSERT_TRUE(grid && edit);
    QTest::keyClick(edit, Qt::Key_Return);
    ASSERT_TRUE(veri->active());
    // The list read forwards, every row.
    std::vector<std::vector<QVariant>> ileri;
    veri->fetchAll();
    for (int r = 0; r < veri->recordCount(); ++r)
        ileri.push_back(satirDegerleri(*veri, r));
    ASSERT_EQ(ileri.size(), 400u);
    const int n = static_cast<int>(ileri.size());

    // The row the grid shows as current, counted from the list's end.
    auto sondan = [&]() -> int {
        const int r = grid->currentIndex().row();
        EXPECT_EQ(r, veri->recNo());
        if (r < 0)
            return -1;
        return veri->recordCount() - 1 - r;
    };
    auto yerinde = [&](int Sondan) {
        return Sondan >= 0 && Sondan < n && satirDegerleri(*veri, veri->recNo()) == ileri[n - 1 - Sondan];
    };
    auto sonaGit = [&] {
        QTest::keyClick(edit, Qt::Key_Return);
        QApplication::processEvents();
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
        QApplication::processEvents();
        ASSERT_LE(veri->recordCount(), 60);
        ASSERT_EQ(sondan(), 0);
        ASSERT_TRUE(yerinde(0));
    };

    sonaGit();
    for (int i = 1; i <= 130; ++i) {
        QTest::keyClick(grid, Qt::Key_Up);
        const int s = sondan();
        ASSERT_EQ(s, i) << "Up press " << i;
        ASSERT_TRUE(yerinde(s)) << "Up press " << i;
    }

    sonaGit();
    // a page is the rows in view, the one cut by the bottom edge among them
    const int sayfa = grid->viewport()->height() / std::max(1, grid->rowHeight(0)) + 1;
    int onceki = 0;
    for (int i = 1; i <= 40 && onceki < n - 1; ++i) {
        QTest::keyClick(grid, Qt::Key_PageUp);
        const int s = sondan();
        ASSERT_GT(s, onceki) << "PageUp press " << i;
        ASSERT_LE(s - onceki, sayfa) << "PageUp press " << i << " skipped rows";
        ASSERT_TRUE(yerinde(s)) << "PageUp press " << i;
        onceki = s;
    }
    EXPECT_EQ(onceki, n - 1) << "PageUp reaches the first row";
    EXPECT_EQ(kutular.count(), 0) << kutular.last().text.toStdString();
}

// Every order the window offers, either way round, over rows with many
// equal values in every order column: the rows Ctrl+End reads from the
// end are the last rows of the list read from the top, in the same order.
TEST_P(YediListe, EveryOrderMeetsItselfAtTheEnd) {
    const ListeVakasi& v = GetParam();
    ui::ScriptedResponder kutular;
    {
        db::Transaction tr(dm->Vandrel_DB);
        db::Statement st(dm->Vandrel_DB, &tr);
        st.setParamCheck(false);
        st.execute(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 150) DO BEGIN %1; "
                                  "I = I + 1; END END")
                       .arg(QString::fromUtf8(v.esitli)));
        tr.commit();
    }
    db::DataSetBase* veri = nullptr;
    QString filtre;
    std::unique_ptr<QDialog> liste(v.yap(veri, filtre));
    liste->show();
    auto* grid = liste->findChild<TMVRXDBGrid*>(QStringLiteral("MVRXDBGrid1"));
    auto* edit = liste->findChild<QLineEdit*>(filtre);
    ASSERT_TRUE(grid && edit);

    // One order setting: the list from the top and from the end.
    auto dene = [&](const QString& Ad) {
        SCOPED_TRACE(Ad.toStdString());
        QTest::keyClick(edit, Qt::Key_Return);
        ASSERT_TRUE(veri->active());
        veri->fetchAll();
        ASSERT_EQ(veri->recordCount(), 150);
        std::vector<std::vector<QVariant>> ileri;
        for (int r = 0; r < veri->recordCount(); ++r)
            ileri.push_back(satirDegerleri(*veri, r));
        QTest::keyClick(edit, Qt::Key_Return);
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
        ASSERT_TRUE(veri->eof());
        const int k = veri->recordCount();
        ASSERT_LT(k, 150) << "read from the end";
        auto metin = [](const std::vector<QVariant>& Satir) {
            QStringList l;
            for (const QVariant& d : Satir)
                l << d.toString();
            return l.join(u'|').toStdString();
        };
        for (int r = 0; r < k; ++r)
            ASSERT_EQ(metin(satirDegerleri(*veri, r)), metin(ileri[static_cast<size_t>(150 - k + r)]))
                << "row " << r << " of the " << k << " read from the end";
    };

    int denenen = 0;
    std::vector<QAbstractButton*> tersler;
    for (const char* ad : {"CheckBoxSira", "CheckBoxTers", "CheckBoxTERS"})
        if (auto* b = liste->findChild<QAbstractButton*>(QString::fromLatin1(ad)))
            tersler.push_back(b);
    QButtonGroup* grup = liste->findChild<QButtonGroup*>(QStringLiteral("RadioGroupSIRA"));
    for (const char* ad : {"RadioGroupSIRA", "RadioGroupSira"})
        if (auto* kutu = liste->findChild<QWidget*>(QString::fromLatin1(ad)); kutu && !grup)
            grup = kutu->findChild<QButtonGroup*>();
    if (grup) {
        for (QAbstractButton* b : grup->buttons())
            for (bool ters : {false, true}) {
                b->click();
                for (QAbstractButton* t : tersler)
                    t->setChecked(ters);
                dene(b->text() + (ters ? QStringLiteral(" ters") : QString()));
                ++denenen;
            }
    }
    // Orders chosen in drop-downs: each column the first offers, either way.
    if (auto* sira = liste->findChild<QComboBox*>(QStringLiteral("ComboSIRA1"))) {
        auto* check = liste->findChild<QCheckBox*>(QStringLiteral("CheckDESC1"));
        auto* radyo = liste->findChild<TMvFiltreRadioGroup*>(QStringLiteral("RadioTERS1"));
        for (int i = 0; i < sira->count(); ++i)
            for (bool ters : {false, true}) {
                sira->setCurrentIndex(i);
                if (check)
                    check->setChecked(ters);
                if (radyo)
                    radyo->SetItemIndex(ters ? 0 : 1);
                dene(sira->itemText(i) + (ters ? QStringLiteral(" ters") : QString()));
                ++denenen;
            }
    }
    EXPECT_GT(denenen, 1);
    EXPECT_EQ(kutular.count(), 0) << kutular.last().text.toStdString();
}

// The lists whose sort drop-downs take several levels (any column, each
// either way round): an order of several levels reads the rows of the
// page it shows, not the table, at either end; the list read from the end
// is the list read from the top, and that is the order asked for.
TEST_P(YediListe, OrdersOfSeveralLevelsReadOnlyThePageTheyShow) {
    const ListeVakasi& v = GetParam();
    if (v.duzeyler.empty())
        GTEST_SKIP() << "no sort drop-downs";
    ui::ScriptedResponder kutular;
    auto ekle = [&](const char* Satir, int Ilk, int Son) { satirlarEkle(dm->Vandrel_DB, Satir, Ilk, Son); };
    auto sayfalar = [&] { return testsupport::sayfaOkumalari(dm->Vandrel_DB); };
    db::DataSetBase* veri = nullptr;
    QString filtre;
    std::unique_ptr<QDialog> liste(v.yap(veri, filtre));
    liste->show();
    QApplication::processEvents();
    auto* grid = liste->findChild<TMVRXDBGrid*>(QStringLiteral("MVRXDBGrid1"));
    auto* edit = liste->findChild<QLineEdit*>(filtre);
    ASSERT_TRUE(grid && edit);
    auto* sorgu = dynamic_cast<db::DataSet*>(veri);
    ASSERT_TRUE(sorgu);
    // (the list's table, once its select is made)
    auto tablo = [sorgu] { return sorgu->tableName(); };
    const QString anahtar = QStringLiteral("BLKODU");

    // The first Adet levels, descending where Yonler says so (bit k: level k).
    struct Sira {
        int adet;
        unsigned yonler;
    };
    auto kur = [&](const Sira& S) {
        for (int k = 1; k <= 5; ++k) {
            auto* combo = liste->findChild<QComboBox*>(QStringLiteral("ComboSIRA%1").arg(k));
            ASSERT_TRUE(combo);
            int i = 0;
            if (k <= S.adet) {
                const QString alan = QString::fromLatin1(v.duzeyler[static_cast<size_t>(k - 1)]);
                if (auto* l = qobject_cast<TMvLangComboBox*>(combo))
                    i = static_cast<int>(l->FieldList().indexOf(alan));
                else
                    i = combo->findData(alan);
                ASSERT_GT(i, 0) << alan.toStdString();
            }
            combo->setCurrentIndex(i);
            const bool ters = (S.yonler >> (k - 1)) & 1u;
            if (auto* c = liste->findChild<QCheckBox*>(QStringLiteral("CheckDESC%1").arg(k)))
                c->setChecked(ters);
            if (auto* r = liste->findChild<TMvFiltreRadioGroup*>(QStringLiteral("RadioTERS%1").arg(k)))
                r->SetItemIndex(ters ? 0 : 1);
        }
    };
    // The keys in the order asked for, as the database sorts the whole table.
    auto beklenen = [&](const Sira& S) {
        QStringList l;
        bool ters = false;
        for (int k = 1; k <= S.adet; ++k) {
            ters = (S.yonler >> (k - 1)) & 1u;
            l << QString::fromLatin1(v.duzeyler[static_cast<size_t>(k - 1)]).section(u'.', -1) +
                     (ters ? QStringLiteral(" DESC") : QString());
        }
        l << anahtar + (ters ? QStringLiteral(" DESC") : QString());
        std::vector<double> k;
        db::Statement st(dm->Vandrel_DB, &dm->Vandrel_Tr);
        st.execute(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3").arg(anahtar, tablo(), l.join(QStringLiteral(", "))));
        while (st.fetch())
            k.push_back(st.value(0).toDouble());
        return k;
    };
    auto anahtarlar = [&] {
        std::vector<double> k;
        const db::Field& a = veri->fieldByName(anahtar);
        for (int r = 0; r < veri->recordCount(); ++r)
            k.push_back(veri->fieldValue(r, a.index()).toDouble());
        return k;
    };
    const Sira siralar[] = {{2, 0u}, {2, 3u}, {3, 2u}, {5, 0u}, {5, 31u}, {5, 5u}};

    // Many equal values in every level: the whole list from the top is the
    // order asked for; read from the end it ends the same way.
    ekle(v.esitli, 1, 150);
    for (const Sira& s : siralar) {
        SCOPED_TRACE(testing::Message() << s.adet << " levels, descending " << s.yonler);
        kur(s);
        QTest::keyClick(edit, Qt::Key_Return);
        ASSERT_TRUE(veri->active());
        veri->fetchAll();
        const std::vector<double> ileri = anahtarlar();
        ASSERT_EQ(ileri, beklenen(s));
        QTest::keyClick(edit, Qt::Key_Return);
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
        ASSERT_TRUE(veri->eof());
        const std::vector<double> geri = anahtarlar();
        ASSERT_LT(geri.size(), ileri.size()) << "read from the end";
        EXPECT_TRUE(std::equal(geri.begin(), geri.end(), ileri.end() - static_cast<std::ptrdiff_t>(geri.size())));
        // Up from there visits every row, back to the first.
        const db::Field& a = veri->fieldByName(anahtar);
        for (size_t i = 1; i < ileri.size(); ++i) {
            QTest::keyClick(grid, Qt::Key_Up);
            ASSERT_EQ(grid->currentIndex().row(), veri->recNo());
            ASSERT_EQ(veri->fieldValue(veri->recNo(), a.index()).toDouble(), ileri[ileri.size() - 1 - i])
                << "Up press " << i;
        }
    }

    // Rows with a value of their own in the first level: the first page and
    // the last read no more when the table grows tenfold.
    {
        db::Transaction tr(dm->Vandrel_DB);
        db::Statement st(dm->Vandrel_DB, &tr);
        st.execute(QStringLiteral("DELETE FROM ") + tablo());
        tr.commit();
    }
    auto olc = [&](const Sira& S, qint64& Ilk, qint64& Son) {
        kur(S);
        qint64 once = sayfalar();
        QTest::keyClick(edit, Qt::Key_Return);
        if (veri->recordCount() < 50)
            veri->fetchMore(50 - veri->recordCount());
        Ilk = sayfalar() - once;
        grid->setFocus();
        once = sayfalar();
        QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
        Son = sayfalar() - once;
        EXPECT_TRUE(veri->eof());
    };
    ekle(v.satir, 1, 300);
    std::vector<std::pair<qint64, qint64>> az;
    for (const Sira& s : siralar) {
        qint64 ilk = 0, son = 0;
        olc(s, ilk, son);
        az.emplace_back(ilk, son);
    }
    ekle(v.satir, 301, 3000);
    for (size_t i = 0; i < std::size(siralar); ++i) {
        qint64 ilk = 0, son = 0;
        olc(siralar[i], ilk, son);
        EXPECT_LE(ilk, az[i].first * 12 / 10 + 10)
            << siralar[i].adet << " levels, descending " << siralar[i].yonler << ": first page at 300 rows "
            << az[i].first << " pages, at 3000 " << ilk;
        EXPECT_LE(son, az[i].second * 12 / 10 + 10)
            << siralar[i].adet << " levels, descending " << siralar[i].yonler << ": last page at 300 rows "
            << az[i].second << " pages, at 3000 " << son;
    }
    EXPECT_EQ(kutular.count(), 0) << kutular.last().text.toStdString();
}

// The reverse select the frame makes from a list's select gives its rows
// exactly the other way round: NULLs, equal values decided by later
// columns, directions of either kind, a quoted text and a function's
// commas in the select, a column by its number, a select without an order
// (by its key). What it cannot turn round it leaves alone.
TEST_F(KayitFormFixture, TheReverseSelectReadsTheRowsTheOtherWayRound) {
    {
        db::Transaction tr(dm->Vandrel_DB);
        db::Statement st(dm->Vandrel_DB, &tr);
        st.setParamCheck(false);
        st.execute(QStringLiteral(
            "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 40) DO BEGIN "
            "INSERT INTO TELEFON_ADRES (BLKODU, ADI, SOYADI) VALUES (:I, IIF(MOD(:I, 5) = 0, NULL, 'Ad ' || MOD(:I, 4)), "
            "IIF(MOD(:I, 3) = 0, NULL, 'Soyad ' || MOD(:I, 7))); I = I + 1; END END"));
        tr.commit();
    }
    auto kodlar = [&](const QString& Sql) {
        std::vector<qint64> v;
        db::Transaction tr(dm->Vandrel_DB);
        db::Statement st(dm->Vandrel_DB, &tr);
        st.execute(Sql);
        while (st.fetch())
            v.push_back(st.value(0).toLongLong());
        tr.commit();
        return v;
    };
    const QStringList anahtar{QStringLiteral("TELEFON_ADRES.BLKODU")};
    for (const char* sql : {
             "SELECT BLKODU FROM TELEFON_ADRES ORDER BY ADI, BLKODU",
             "SELECT BLKODU FROM TELEFON_ADRES ORDER BY ADI DESC NULLS FIRST, SOYADI ASC, BLKODU DESC",
             "SELECT BLKODU, 'x ORDER BY y' FROM TELEFON_ADRES WHERE COALESCE(ADI, ',') <> 'ORDER BY ADI'\n"
             "ORDER BY COALESCE(SOYADI, 'z', ADI) desc, ADI nulls last, BLKODU",
             "SELECT BLKODU, ADI FROM TELEFON_ADRES ORDER BY 2, 1 DESC",
             "SELECT BLKODU FROM TELEFON_ADRES WHERE BLKODU+0 > 0",
         }) {
        SCOPED_TRACE(sql);
        const QString ters = liste::TersSiraliSql(QString::fromUtf8(sql), anahtar);
        ASSERT_FALSE(ters.isEmpty());
        std::vector<qint64> ileri = kodlar(QString::fromUtf8(sql));
        ASSERT_EQ(ileri.size(), 40u);
        std::reverse(ileri.begin(), ileri.end());
        EXPECT_EQ(kodlar(ters), ileri) << ters.toStdString();
    }
    for (const char* sql : {
             "SELECT BLKODU FROM TELEFON_ADRES UNION ALL SELECT BLKODU FROM BARIYERLOG",
             "SELECT * FROM (SELECT BLKODU FROM TELEFON_ADRES ORDER BY ADI) A UNION ALL SELECT BLKODU FROM BARIYERLOG",
             "SELECT BLKODU FROM TELEFON_ADRES ORDER BY ADI ROWS 5",
             "SELECT FIRST 3 BLKODU FROM TELEFON_ADRES ORDER BY ADI",
         })
        EXPECT_EQ(liste::TersSiraliSql(QString::fromUtf8(sql), anahtar), QString()) << sql;
}

template <class T>
ListeVakasi listeVakasi(const char* Ad, QString Baslik, const char* Filtre, std::function<db::DataSetBase*(T&)> Veri,
                 const char* Satir, const char* Esitli, bool Tablo = true, const char* Cubuk = "ToolBar1",
                 std::vector<const char*> Duzeyler = {}) {
    return {Ad,
            [Veri, Filtre](db::DataSetBase*& Liste, QString& F) -> QDialog* {
                auto* l = new T;
                Liste = Veri(*l);
                F = QString::fromLatin1(Filtre);
                return l;
            },
            std::move(Baslik), QString::fromLatin1(Cubuk), Tablo, Satir, Esitli, std::move(Duzeyler)};
}

// A movement every :I, paid in cash (in the cash book too), entered and
// left at a moment of its own.
const char* const kHareket =
    "INSERT INTO HAREKET (BLHRKKODU, PLAKA, KASA, ARACDURUM, ODEMETURU, TOPLAMUCRET, ODENEN, GIRISTARIHI, "
    "GIRISSAATI, CIKISTARIHI, CIKISSAATI, EVRAKNO) VALUES (:I, '34 H ' || :I, '0', 'O', 0, 10 + MOD(:I, 7), 10, "
    "DATE '2024-01-01' + :I / 1000, TIME '00:00:00' + MOD(:I, 1000), DATE '2024-01-01' + :I / 1000, "
    "TIME '01:00:00' + MOD(:I, 1000), 'E' || LPAD(:I, 8, '0'))";

// Movements with few plates, amounts, documents, days and moments.
const char* const kHareketEsit =
    "INSERT INTO HAREKET (BLHRKKODU, PLAKA, KASA, ARACDURUM, ODEMETURU, TOPLAMUCRET, ODENEN, GIRISTARIHI, "
    "GIRISSAATI, CIKISTARIHI, CIKISSAATI, EVRAKNO, OZEL_TANIM1, OZEL_TANIM2) VALUES (:I, '34 H ' || MOD(:I, 4), '0', "
    "'O', 0, 10 + MOD(:I, 3), 10 + MOD(:I, 2), DATE '2024-01-01' + MOD(:I, 3), TIME '00:00:00' + MOD(:I, 2), "
    "DATE '2024-01-01' + MOD(:I, 3), TIME '01:00:00' + MOD(:I, 2), 'E' || MOD(:I, 5), 'K' || MOD(:I, 3), "
    "'G' || MOD(:I, 2))";

// Teams, trucks and firms 1..3, two of each kind under one name; links to
// key 0 and 4 find no row.
#define YEDI_LISTE_BAGLI_ADLAR                                                                                      \
    "UPDATE OR INSERT INTO TRAFIKEKIP (BLEKKODU, EKIPTANIM) VALUES (MOD(:I, 3) + 1, 'Ekip ' || "                    \
    "MOD(MOD(:I, 3), 2)) MATCHING (BLEKKODU); "                                                                     \
    "UPDATE OR INSERT INTO CEKICI (BLCKKODU, ARACTANIM, SOFOR, PLAKA) VALUES (MOD(:I, 3) + 1, 'Vinç ' || "          \
    "MOD(MOD(:I, 3), 2), 'Şoför ' || MOD(MOD(:I, 3), 2), '34 C ' || MOD(MOD(:I, 3), 2)) MATCHING (BLCKKODU); "      \
    "UPDATE OR INSERT INTO CEKICI_FIRMA (BLCFKODU, FIRMA) VALUES (MOD(:I, 3) + 1, 'Firma ' || MOD(MOD(:I, 3), 2)) " \
    "MATCHING (BLCFKODU); "

const ListeVakasi kListeler[] = {
    listeVakasi<TF_HareketF>("movement list", QStringLiteral("Genel Giriş-Çıkış Raporu"), "EditPlaka",
                      [](TF_HareketF&) -> db::DataSetBase* { return &D_Genel->HareketAra_Ds; }, kHareket, kHareketEsit),
    listeVakasi<TF_KasaHrF>("cash book", QStringLiteral("Genel Kasa Raporu"), "EditEvrakNo",
                     [](TF_KasaHrF&) -> db::DataSetBase* { return &D_Genel->KasaHrAra_Ds; }, kHareket, kHareketEsit),
    listeVakasi<TF_AboneF>("subscriber list", QStringLiteral("Abone Listesi"), "EditADI",
                    [](TF_AboneF&) -> db::DataSetBase* { return &D_Genel->AboneAra2_Ds; },
                    "INSERT INTO ABONE (BLABONEKODU, ADI, SOYADI, PLAKA, AKTIF, ABONELIKBITIS) VALUES (:I, "
                    "'Ad ' || LPAD(:I, 8, '0'), 'Soyad', '34 A ' || :I, '1', DATE '2025-01-01')",
                    "INSERT INTO ABONE (BLABONEKODU, ADI, SOYADI, PLAKA, AKTIF, ABONELIKBITIS, MARKA) VALUES (:I, "
                    "'Ad ' || MOD(:I, 3), 'Soyad', '34 A ' || :I, '1', DATE '2025-01-01' + MOD(:I, 2), 'M' || MOD(:I, 4))"),
    listeVakasi<TF_BariyerLogF>("barrier log", QStringLiteral("Manuel Bariyer Kullanım Logları"), "EditACIKLAMA",
                         [](TF_BariyerLogF& l) -> db::DataSetBase* { return &l.BariyerLog_Q; },
                         "INSERT INTO BARIYERLOG (BLKODU, ISLEMTURU, TARIHI, SAATI, ACIKLAMA, KAYDEDEN) VALUES (:I, 1, "
                         "DATE '2024-01-01' + :I / 1000, TIME '00:00:00' + MOD(:I, 1000), 'Bariyer ' || :I, 'SYSDBA')",
                         "INSERT INTO BARIYERLOG (BLKODU, ISLEMTURU, TARIHI, SAATI, ACIKLAMA, KAYDEDEN) VALUES (:I, "
                         "1 + MOD(:I, 2), DATE '2024-01-01' + MOD(:I, 3), TIME '00:00:00' + MOD(:I, 2), "
                         "'Bariyer ' || MOD(:I, 4), 'SYSDBA')",
                         true, "ToolBar1", {"ACIKLAMA", "TARIHI", "SAATI", "ISLEMTURU", "KAYDEDEN"}),
    listeVakasi<TF_HesapF>("tow truck accounts", QStringLiteral("Çekici Hareket Rapor"), "EditEVRAKNO",
                    [](TF_HesapF& l) -> db::DataSetBase* { return &l.Hesap_Q; },
                    "INSERT INTO HESAP (BLHSKODU, EVRAKNO, ISLEMTARIHI, BORC, ALACAK) VALUES (:I, "
                    "'E' || LPAD(:I, 8, '0'), DATE '2024-01-01' + :I / 1000, 10, 0)",
                    YEDI_LISTE_BAGLI_ADLAR
                    "INSERT INTO HESAP (BLHSKODU, EVRAKNO, ISLEMTARIHI, VADETARIHI, ISLEMTURU, BORC, ALACAK, BLCKKODU, "
                    "BLCFKODU) VALUES (:I, 'E' || MOD(:I, 4), DATE '2024-01-01' + MOD(:I, 3), DATE '2024-02-01' + "
                    "MOD(:I, 2), MOD(:I, 3), 10, 0, MOD(:I, 5), MOD(:I, 4))"),
    listeVakasi<TF_YedEminF>("impound list", QStringLiteral("Yedi Emin Arama"), "EditPlaka",
                      [](TF_YedEminF& l) -> db::DataSetBase* { return &l.YedEmin_Q; },
                      "INSERT INTO YEDIEMIN (BLYEKODU, EVRAKNO, RPLAKA) VALUES (:I, 'E' || :I, "
                      "'34 Y ' || LPAD(:I, 8, '0'))",
                      YEDI_LISTE_BAGLI_ADLAR
                      "INSERT INTO YEDIEMIN (BLYEKODU, EVRAKNO, RPLAKA, EADI, EVRAKTARIHI, BLEKKODU, BLCKKODU, BLCFKODU) "
                      "VALUES (:I, 'E' || MOD(:I, 4), '34 Y ' || MOD(:I, 5), 'Ad ' || MOD(:I, 3), DATE '2024-01-01' + "
                      "MOD(:I, 2), MOD(:I, 4), MOD(:I, 5), MOD(:I, 4))"),
    listeVakasi<TF_TelefonAdresF>("phone book", QStringLiteral("Telefon Kayıt Arama"), "EditADI",
                           [](TF_TelefonAdresF& l) -> db::DataSetBase* { return &l.TelAd_Q; },
                           "INSERT INTO TELEFON_ADRES (BLKODU, ADI, SOYADI) VALUES (:I, 'Ad ' || :I, 'Soyad')",
                           "INSERT INTO TELEFON_ADRES (BLKODU, ADI, SOYADI) VALUES (:I, 'Ad ' || MOD(:I, 3), 'Soyad')", false,
                           "AracCubugu",
                           {"TELEFON_ADRES.ADI", "TELEFON_ADRES.SOYADI", "TELEFON_ADRES.GRUBU", "TELEFON_ADRES.MESLEGI",
                            "TELEFON_ADRES.OZEL_IL"}),
};
#undef YEDI_LISTE_BAGLI_ADLAR
INSTANTIATE_TEST_SUITE_P(Listeler, YediListe, ::testing::ValuesIn(kListeler), vaka::Adi());

} // namespace
