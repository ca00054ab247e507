// The phone book: the list's filters and sorting in the database, the card
// opened on the chosen contact, the web and mail buttons.
#include "components/MVRXDBGrid.h"
#include "components/MvDBCustomEdit.h"
#include "components/MvFiltreEdit.h"
#include "components/MvFiltreRadioGroup.h"
#include "components/MvLangComboBox.h"
#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "platform/ui/MessageService.h"
#include "records/ListeCercevesiU.h"
#include "platform/db/Statement.h"
#include "records/phonebook/F_TelefonAdresU.h"
#include "records/phonebook/K_TelefonAdresU.h"
#include "mainwindow/AnaFormU.h"
#include "tests/records/KayitFormFixture.h"
#include "tests/support/DataModuleFixture.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QToolButton>
#include <QRegularExpression>
#include <QTest>

namespace {

// Each test gets a connected data module over a database holding four contacts (keys 1 to 4). It
// also gets a scripted responder that records every message box the code shows and answers it from
// a queue.
class TelefonRehberi : public ::testing::Test {
protected:
    // The rows go in before the test body builds any form, so lists and cards opened later read
    // them. Later tests count on exactly these keys: four contacts from the menu, and keys 1 to 10
    // once six more are added.
    void SetUp() override {
        const char* satirlar[] = {
            "INSERT INTO TELEFON_ADRES (BLKODU, ADI, SOYADI, TICARI_UNVANI) VALUES (1, 'Ahmet', 'Yıldız', 'Yıldız Ltd')",
            "INSERT INTO TELEFON_ADRES (BLKODU, ADI, SOYADI, TICARI_UNVANI) VALUES (2, 'Ayşe', 'Kara', 'Kara AŞ')",
            "INSERT INTO TELEFON_ADRES (BLKODU, ADI, SOYADI, TICARI_UNVANI) VALUES (3, 'Mehmet', 'Ak', 'Ak Ticaret')",
            "INSERT INTO TELEFON_ADRES (BLKODU, ADI, SOYADI, TICARI_UNVANI) VALUES (4, 'Ali', 'Ay', 'Ay Ltd')",
        };
        for (const char* s : satirlar)
            dm.exec(QString::fromUtf8(s));
    }
    // Turns one column of an open data set into a list, in the data set's order. fetchAll runs
    // first so that recordCount covers the whole result and not just the rows fetched so far.
    QStringList sutun(db::DataSet& q, const char* alan) {
        q.fetchAll();
        QStringList l;
        const int c = q.fieldByName(alan).index();
        for (int r = 0; r < q.recordCount(); ++r)
            l << q.fieldValue(r, c).toString();
        return l;
    }
    testsupport::ConnectedDataModule dm;
    ui::ScriptedResponder kutular;
};

// The name filter "A" keeps only names starting with A: Ahmet, Ayşe and Ali, not Mehmet. Sorting
// ascending by surname (Ay < Kara < Yıldız) then gives Ali, Ayşe, Ahmet.
TEST_F(TelefonRehberi, AdFiltresiBaslayanlariSiraliListeler) {
    TF_TelefonAdresF liste;
    liste.show();
    auto* adi = liste.findChild<TMvFiltreEdit*>("EditADI");
    ASSERT_TRUE(adi);
    QTest::keyClicks(adi, "A'");   // the apostrophe is dropped
    EXPECT_EQ(adi->text(), "A");
    auto* sira = liste.findChild<TMvLangComboBox*>("ComboSIRA1");
    ASSERT_TRUE(sira);
    // The surname entry is found by a field name ending in SOYADI, not by a fixed position.
    // ASSERT_GT rejects -1 (not found) as well as the first entry.
    sira->setCurrentIndex(sira->FieldList().indexOf(QRegularExpression(".*SOYADI$")));
    ASSERT_GT(sira->currentIndex(), 0);
    liste.findChild<TMvFiltreRadioGroup*>("RadioTERS1")->SetItemIndex(1);
    // Return in the name box runs the filter, just as Filtrele does below.
    QTest::keyClick(adi, Qt::Key_Return);
    EXPECT_EQ(sutun(liste.TelAd_Q, "ADI"), (QStringList{"Ali", "Ayşe", "Ahmet"}));
    // descending
    liste.findChild<TMvFiltreRadioGroup*>("RadioTERS1")->SetItemIndex(0);
    // Only the direction changed, so the same three names must come back exactly reversed.
    liste.Filtrele();
    EXPECT_EQ(sutun(liste.TelAd_Q, "ADI"), (QStringList{"Ahmet", "Ayşe", "Ali"}));
    // "Temizle" empties the filters and the sort choice
    liste.Temizle();
    EXPECT_TRUE(adi->text().isEmpty());
    EXPECT_EQ(sira->currentIndex(), -1);
}

// "Zeynep" matches no contact. KartiniAc must then only warn, once, and leave the global card
// pointer null.
TEST_F(TelefonRehberi, BosListedeKartAcilmaz) {
    TF_TelefonAdresF liste;
    liste.show();
    liste.findChild<TMvFiltreEdit*>("EditADI")->setText("Zeynep");
    liste.Filtrele();
    liste.KartiniAc();
    ASSERT_EQ(kutular.count(), 1);
    EXPECT_EQ(kutular.last().text, "Listelenmiş kayıt bulunamadı...");
    EXPECT_FALSE(K_TelefonAdresF);
}

// Key 3 is Mehmet. Opening the card takes the chosen key and resets it to 0, and the card's data
// set then holds that one row.
TEST_F(TelefonRehberi, KartSecilenKisiyiGosterirVeIptalleAcikKalir) {
    YetkiliGiris = true;  // changing a contact needs its right
    TelAdSecilenKod = 3;
    TK_TelefonAdresF kart;
    kart.show();
    EXPECT_EQ(TelAdSecilenKod, 0);
    EXPECT_EQ(dm->TelAd_Ds.recordCount(), 1);
    EXPECT_EQ(dm->TelAd_Ds.fieldByName("ADI").asString(), "Mehmet");
    auto* soyadi = qobject_cast<TMvDBCustomEdit*>(kart.AlanKontrolu("SOYADI"));
    ASSERT_TRUE(soyadi);
    soyadi->setFocus();
    // The apostrophe is dropped here as in the filter box, so "Ak" becomes "Akz". The keystroke
    // alone puts the data set into editing.
    QTest::keyClicks(soyadi, "'z");
    ASSERT_TRUE(dm->TelAd_Ds.editing());
    EXPECT_EQ(soyadi->text(), "Akz");
    // A Cancel answer to the save question refuses the close and keeps the edit open. The later No
    // answer discards the change and lets the card close.
    kutular.enqueue(ui::Messages::Answer::Cancel);
    EXPECT_FALSE(kart.close());
    EXPECT_EQ(kutular.last().text, "Yapılan değişiklikler kaydedilsin mi?");
    EXPECT_TRUE(dm->TelAd_Ds.editing());
    kutular.enqueue(ui::Messages::Answer::No);
    EXPECT_TRUE(kart.close());
    // from the menu: every contact
    TK_TelefonAdresF hepsi;
    hepsi.show();
    dm->TelAd_Ds.fetchAll();
    EXPECT_EQ(dm->TelAd_Ds.recordCount(), 4);
}

TEST_F(TelefonRehberi, WebAdresiYalnizHttpVeHttps) {
    EXPECT_EQ(TK_TelefonAdresF::WebAdresi("www.ornek.com.tr"), "http://www.ornek.com.tr");
    EXPECT_EQ(TK_TelefonAdresF::WebAdresi("https://ornek.com/a b"), "https://ornek.com/a%20b");
    EXPECT_EQ(TK_TelefonAdresF::WebAdresi("file:///etc/passwd"), "");
    EXPECT_EQ(TK_TelefonAdresF::WebAdresi("javascript:alert(1)"), "");
    EXPECT_EQ(TK_TelefonAdresF::WebAdresi("ftp://ornek.com"), "");
    EXPECT_EQ(TK_TelefonAdresF::WebAdresi("  "), "");
    TK_TelefonAdresF kart;
    kart.show();
    // None of the fixture's contacts has a web or mail address, so each button only shows its
    // warning.
    kart.WebAc("TIC_WEB");
    ASSERT_EQ(kutular.count(), 1);
    EXPECT_EQ(kutular.last().text, "WEB adresi boş olduğu için sayfa açılamaz");
    kart.EpostaAt("OZEL_EMAIL");
    EXPECT_EQ(kutular.last().text, "Mail adresi boş olduğu için E-mail atılamaz.");
}


// The list's "Yazdır" has no default layout: without one chosen in its
// settings the operator is told to choose one, and nothing is run.
class TelefonRehberiYazdir : public KayitFormFixture {};

TEST_F(TelefonRehberiYazdir, WithoutALayoutTheOperatorIsToldToChooseOne) {
    QString varsayilan;
    // Records the default layout the lookup was given and hands it back unchanged, as happens when
    // no settings file names a layout.
    f->Raporlar.DosyasiAl = [&](const QString& ayar, const QString& v) {
        varsayilan = v;
        // No settings file: the document's default layout.
        Q_UNUSED(ayar);
        return v;
    };
    int calisan = 0;
    // Counts report previews; it must stay 0, because nothing may run without a layout.
    f->Raporlar.OnIzle = [&](const QString&) { ++calisan; };
    ui::ScriptedResponder kutular;
    // The body runs while the list is shown modally. The returned flag tells whether the body ran
    // at all, which the ASSERT below checks.
    auto calisti = modalda<TF_TelefonAdresF>([&](TF_TelefonAdresF& l) {
        l.ToolButtonYazdir->click();
        EXPECT_EQ(f->BelgeAnahtari(), QStringLiteral("F_TelefonAdresF_ToolButtonYazdir"));
        f->PopupOzelRapor->hide();
        // Picks the popup's second action; the popup is hidden first so no menu is left open.
        f->Yazdir1Click(f->PopupOzelRapor->actions().value(1));
        l.reject();
    });
    f->FormAc(QStringLiteral("TF_TelefonAdresF"));
    ASSERT_TRUE(*calisti);
    // The default handed over is the design folder itself, meaning no layout file has been chosen.
    EXPECT_EQ(varsayilan, DefDizaynDizini());
    EXPECT_EQ(calisan, 0);
    ASSERT_EQ(kutular.count(), 1);
    EXPECT_TRUE(kutular.last().text.startsWith(QStringLiteral("Bu belge için bir rapor dizaynı seçilmemiş.")));
}

} // namespace

namespace {

// Keys listed by an order of several levels over the contacts, either way.
std::vector<qint64> rehberAnahtarlari(const std::vector<std::pair<QString, bool>>& Siralar, bool Ters) {
    // Builds the ordered SQL from the table's real columns, the given levels and BLKODU as the
    // last key. It then runs either the forward or the reversed statement in one transaction and
    // returns the keys in the order fetched.
    db::Database& vt = D_Genel->Vandrel_DB;
    db::Transaction tr(vt);
    tr.start();
    const QString tablo = QStringLiteral("TELEFON_ADRES");
    const liste::TListeSirasi s = liste::SiraliListeSql(liste::TabloKolonlari(vt, tr, tablo), tablo,
                                                        QStringLiteral("WHERE BLKODU+0 > 0"), Siralar,
                                                        QStringLiteral("BLKODU"), {});
    db::Statement st(vt, &tr);
    // TersSql is expected to list the same rows in exactly the opposite order; the test below
    // checks this.
    st.prepare(Ters ? s.TersSql : s.Sql);
    st.execute();
    std::vector<qint64> r;
    while (st.fetch())
        r.push_back(st.value(QStringLiteral("BLKODU")).toLongLong());
    st.close();
    tr.commit();
    return r;
}

} // namespace

// Values of the first level that the Turkish collation tells apart only by
// case or by trailing blanks, empty and missing values: every contact comes
// once, and the list read backwards is the list read forwards turned round.
TEST_F(TelefonRehberi, SeveralLevelsListEveryContactOnceWhateverTheFirstLevelHolds) {
    // Contacts 5 to 10 hold GRUBU values that differ only by case, by a trailing blank, or by
    // being empty. Rows 5 and 10 are identical, so only the later levels or the key can tell them
    // apart.
    const char* ekler[] = {
        "INSERT INTO TELEFON_ADRES (BLKODU, ADI, GRUBU) VALUES (5, 'Zeki', 'ışık')",
        "INSERT INTO TELEFON_ADRES (BLKODU, ADI, GRUBU) VALUES (6, 'Yusuf', 'IŞIK')",
        "INSERT INTO TELEFON_ADRES (BLKODU, ADI, GRUBU) VALUES (7, 'Can', 'ışık ')",
        "INSERT INTO TELEFON_ADRES (BLKODU, ADI, GRUBU) VALUES (8, 'Banu', 'Işık')",
        "INSERT INTO TELEFON_ADRES (BLKODU, ADI, GRUBU) VALUES (9, 'Ece', '')",
        "INSERT INTO TELEFON_ADRES (BLKODU, ADI, GRUBU) VALUES (10, 'Efe', 'ışık')",
    };
    for (const char* s : ekler)
        dm.exec(QString::fromUtf8(s));
    // The four orders are: two levels; three levels with mixed directions; the key in the middle;
    // and the same column twice in opposite directions.
    const std::vector<std::pair<QString, bool>> siralar[] = {
        {{QStringLiteral("GRUBU"), false}, {QStringLiteral("ADI"), false}},
        {{QStringLiteral("GRUBU"), true}, {QStringLiteral("ADI"), false}, {QStringLiteral("SOYADI"), true}},
        {{QStringLiteral("GRUBU"), false}, {QStringLiteral("BLKODU"), true}, {QStringLiteral("ADI"), false}},
        {{QStringLiteral("GRUBU"), false}, {QStringLiteral("GRUBU"), true}, {QStringLiteral("ADI"), true}},
    };
    for (const auto& sira : siralar) {
        SCOPED_TRACE(sira.size());
        std::vector<qint64> ileri, geri;
        // Each order's generated SQL must run without error, in both directions.
        ASSERT_NO_THROW(ileri = rehberAnahtarlari(sira, false));
        ASSERT_NO_THROW(geri = rehberAnahtarlari(sira, true));
        // Reversing the backward list gives the forward list only if ties are broken the same way
        // both times, down to the key.
        std::reverse(geri.begin(), geri.end());
        EXPECT_EQ(geri, ileri);
        // Once sorted, the keys must be 1 to 10, each appearing exactly once.
        std::sort(ileri.begin(), ileri.end());
        EXPECT_EQ(ileri, (std::vector<qint64>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    }
}
