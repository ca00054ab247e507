// The rights tree: its keys, the clicks of a user and the quick actions,
// against the YETKILER text they give.
#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "platform/ui/MessageService.h"
#include "records/staff/K_PersonelYetkiU.h"
#include "records/staff/YetkiAnahtarlariU.h"
#include "tests/support/DataModuleFixture.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QSet>
#include <QTreeWidget>

#include <functional>
#include <vector>

namespace {

// Turns a rights text into its key lines, so a case can compare the keys as a list instead of as
// one CRLF-joined string.
QStringList satirlar(const QString& s) { return YetkiSatirlari(s); }

// The form shown for the one other staff member, who has no rights yet.
class YetkiAgaci : public ::testing::Test {
protected:
    void SetUp() override {
        // The user name is set before the form is built, and the one staff row inserted next is
        // the only one the combo is expected to list.
        KullaniciAdi = QStringLiteral("AHMET");
        dm.exec("INSERT INTO PERSONEL (BLPERKODU, USERNAME, USERPWD, ADI, SOYADI) VALUES (1, 'ALI', 'X', 'Ali', 'Kaya')");
        f = std::make_unique<TK_PersonelYetkiF>();
        // A shown form: toggles are the user's from now on.
        f->show();
        // The combo must hold exactly the inserted staff row, so the form opened on that person.
        ASSERT_EQ(f->ComboPersonel->count(), 1);
        // No message may be shown while the form opens; if one was, its text is printed.
        ASSERT_EQ(kutular.count(), 0) << kutular.last().text.toStdString();
    }
    void TearDown() override {
        // The form is destroyed while the user name is still set, and only then is the name
        // cleared, so the next test starts with no user.
        f.reset();
        KullaniciAdi.clear();
    }
    // A user click on the check box of the node.
    void tikla(const char* anahtar) {
        // Finds the node by its key; the ASSERT stops this helper, not the whole test, and names
        // the missing key.
        QTreeWidgetItem* i = f->DugumBul(QString::fromLatin1(anahtar));
        ASSERT_NE(i, nullptr) << anahtar;
        // The node is made current before its state changes, as a real click would leave it.
        f->JvCheckTreeView1->setCurrentItem(i);
        // Checked becomes Unchecked; any other state, including partly checked, becomes Checked.
        i->setCheckState(0, i->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
    void dugme(const char* ad) {
        // Finds a push button by object name and clicks it; an unknown name fails with that name.
        auto* b = f->findChild<QPushButton*>(QString::fromLatin1(ad));
        ASSERT_NE(b, nullptr) << ad;
        b->click();
    }
    // The data module the form reads the staff table from.
    testsupport::ConnectedDataModule dm;
    // Records every message the code under test shows, so a case can assert that none, or a given
    // one, appeared.
    ui::ScriptedResponder kutular;
    std::unique_ptr<TK_PersonelYetkiF> f;
};

// Checks the rights table: exactly 64 entries, each parent listed before its children, no key
// twice, and every key the main window reads is present.
TEST(YetkiAnahtarlari, SixtyFourNodesParentsFirstAndEveryKeyTheMenusTest) {
    const auto& t = YetkiTanimlari();
    ASSERT_EQ(t.size(), 64u);
    QSet<QString> gorulen;
    for (const TYetkiTanimi& y : t) {
        const QString ust = QString::fromLatin1(y.Ust);
        // An empty parent marks a top-level entry; otherwise the parent must already have been
        // seen, which proves parents come first.
        EXPECT_TRUE(ust.isEmpty() || gorulen.contains(ust)) << y.Anahtar;
        EXPECT_FALSE(gorulen.contains(QString::fromLatin1(y.Anahtar))) << "twice: " << y.Anahtar;
        gorulen.insert(QString::fromLatin1(y.Anahtar));
    }
    // The keys the main window's menus and status bar read.
    for (const char* k : {"VANDREL", "GENEL_AYARLAR", "OZEL_AYARLAR", "VANDREL_ADMIN", "ABONEGORME", "ICTEMIZLIK",
                          "DISYIKAMA", "ICVEDISYIKAMA", "KASAGORME", "YEDIEMINGORME", "CEKICIGORME", "EKIPGORME",
                          "BARIYER", "EXCELABONE", "BARIYERLOGGORME", "HASILAT_RAPORLARI_GORME", "ARACGIRIS",
                          "ARACCIKIS", "SMSISLEM", "ABUZTMAKBUZYENIDENCIKART", "ABONEUZATMA", "EKUCRET",
                          "IPTALETME", "UCRETSIZ_CIKIS", "ODEMETARIFEDEGISTIR", "BILGIDEGISTIR", "KASAEKLE",
                          "KASADUZENLE", "KASASILME", "DOSYAEKLEME", "DOSYADUZENLE", "DOSYASILME"})
        EXPECT_TRUE(gorulen.contains(QString::fromLatin1(k))) << k;
    // Only the administrator passes this one.
    EXPECT_FALSE(gorulen.contains(QStringLiteral("YETKILIPANEL")));
}

TEST_F(YetkiAgaci, TheFormBuildsTheWholeTree) {
    int n = 0;
    // The counter walks the tree depth first, and checks that every node can be checked by the
    // user; std::function lets the lambda call itself.
    std::function<void(QTreeWidgetItem*)> say = [&](QTreeWidgetItem* i) {
        ++n;
        EXPECT_TRUE(i->flags() & Qt::ItemIsUserCheckable);
        for (int k = 0; k < i->childCount(); ++k)
            say(i->child(k));
    };
    ASSERT_EQ(f->JvCheckTreeView1->topLevelItemCount(), 1);
    say(f->JvCheckTreeView1->topLevelItem(0));
    // One root and 64 visited nodes means each table entry became exactly one node.
    EXPECT_EQ(n, 64);
    EXPECT_EQ(f->DugumBul("PLAKA_EXPORT")->parent(), f->DugumBul("HASILAT_RAPORLARI_GORME"));
    EXPECT_EQ(f->DugumBul("PLAKA_EXPORT")->text(0), QString::fromUtf8("Plaka Resimleri Toplu Dışa Aktarım"));
    EXPECT_EQ(f->DugumBul("YOK"), nullptr);
    // A node under a parent that does not exist is not added.
    f->YetkiEkle("YOK", "YENI", "Yeni");
    EXPECT_EQ(f->DugumBul("YENI"), nullptr);
}

TEST_F(YetkiAgaci, CheckingOneNodeChecksItsAncestorsOnly) {
    tikla("PLAKA_EXPORT");
    // One click on a leaf adds its parent and the root, and nothing else; the text lists keys in
    // tree order, each ending in CRLF.
    EXPECT_EQ(f->YetkiMetniOlustur(), "VANDREL\r\nHASILAT_RAPORLARI_GORME\r\nPLAKA_EXPORT\r\n");
}

// One table case: a name for the trace, the steps to replay on a fresh tree, and the keys expected
// afterwards.
struct TiklamaDurumu {
    const char* ad;
    std::vector<std::function<void(YetkiAgaci&)>> adimlar;
    // Expected keys (the text holds them in tree order); with `hepsiHaric`
    // the keys of every node but these.
    QStringList beklenen;
    bool hepsiHaric = false;
};

// Every key in table order, which is also tree order, so expected lists built from it match the
// form's text order.
QStringList hepsi() {
    QStringList s;
    for (const TYetkiTanimi& t : YetkiTanimlari())
        s << QString::fromLatin1(t.Anahtar);
    return s;
}

// Makes the fixture's protected helpers and form public, so the free step lambdas below can reach
// them.
class YetkiAgaciTablo : public YetkiAgaci {
public:
    using YetkiAgaci::dugme;
    using YetkiAgaci::tikla;
    TK_PersonelYetkiF& form() { return *f; }
};

auto tik(const char* a) {
    // The cast holds because the steps run only inside YetkiAgaciTablo tests, where the fixture
    // object is of that type.
    return [a](YetkiAgaci& t) { static_cast<YetkiAgaciTablo&>(t).tikla(a); };
}
auto bas(const char* a) {
    return [a](YetkiAgaci& t) { static_cast<YetkiAgaciTablo&>(t).dugme(a); };
}

TEST_F(YetkiAgaciTablo, ClicksAndQuickActionsGiveTheseKeys) {
    const QStringList silme{"ABONESILME", "KASASILME", "UCRETLENDIRMETURUSILME", "YEDIEMINSILME",
                            "CEKICISILME", "EKIPSILME", "DOSYASILME", "BARIYERLOGSILME"};
    const QStringList gorme{"ABONEGORME", "HASILAT_RAPORLARI_GORME", "KASAGORME", "UCRETLENDIRMETURUGORME",
                            "YEDIEMINGORME", "CEKICIGORME", "EKIPGORME", "BARIYERLOGGORME", "HAREKETGORME"};
    // Each case starts from an empty tree; with the last flag true the listed keys are the ones
    // expected to stay unchecked.
    const std::vector<TiklamaDurumu> durumlar = {
        {"a group checks its root and its whole subtree",
         {tik("ABONE")},
         {"VANDREL", "ABONE", "ABONEGORME", "ABONEEKLE", "ABONEDUZENLE", "ABONESILME", "ABONEUZATMA",
          "ABUZTMAKBUZYENIDENCIKART"}},
        {"unchecking a child leaves its parent checked",
         {tik("KASA"), tik("KASASILME")},
         {"VANDREL", "KASA", "KASAGORME", "KASAEKLE", "KASADUZENLE"}},
        {"unchecking a group unchecks its subtree", {tik("KASA"), tik("KASA")}, {"VANDREL"}},
        {"the root checks every node", {tik("VANDREL")}, {}, true},
        {"unchecking the root clears the tree", {tik("VANDREL"), tik("VANDREL")}, {}},
        {"a subtree off the full tree",
         {tik("VANDREL"), tik("ARACGIRICIKIS")},
         {"ARACGIRICIKIS", "ARACGIRIS", "ARACCIKIS", "ODEMETARIFEDEGISTIR", "UCRETSIZ_CIKIS", "BILGIDEGISTIR",
          "EKUCRET", "IPTALETME", "ARACBULMA", "BARIYER", "EKUCRETSIFIRLA"},
         true},
        {"all viewing rights, no group node", {bas("ButtonGormeVer")}, gorme},
        // Deleting rights are the keys ending in SILME: the revenue
        // reports (HASILAT...) stay out, and without VANDREL this set alone
        // cannot log in.
        {"all deleting rights", {bas("ButtonSilmeVer")}, silme},
        {"all adding rights",
         {bas("ButtonEklemeVer")},
         {"ABONEEKLE", "KASAEKLE", "UCRETLENDIRMETURUEKLE", "YEDIEMINEKLE", "CEKICIEKLE", "EKIPEKLE", "DOSYAEKLEME"}},
        {"all editing rights",
         {bas("ButtonDuzenlemeVer")},
         {"ABONEDUZENLE", "KASADUZENLE", "UCRETLENDIRMETURUDUZENLE", "YEDIEMINDUZENLE", "CEKICIDUZENLE",
          "EKIPDUZENLE", "DOSYADUZENLE", "HAREKETDUZENLE"}},
        {"taking the deleting rights keeps the revenue reports",
         {bas("ButtonTumYetkiVer"), bas("ButtonSilmeKaldir")},
         silme,
         true},
        {"taking the viewing rights", {bas("ButtonTumYetkiVer"), bas("ButtonGormeKaldir")}, gorme, true},
        {"taking every right", {tik("VANDREL"), bas("ButtonTumYetkiKaldir")}, {}},
        {"a quick action after a click adds no ancestors",
         {tik("PLAKA_EXPORT"), bas("ButtonEklemeKaldir"), bas("ButtonDuzenlemeVer")},
         {"VANDREL", "HASILAT_RAPORLARI_GORME", "PLAKA_EXPORT", "ABONEDUZENLE", "KASADUZENLE",
          "UCRETLENDIRMETURUDUZENLE", "YEDIEMINDUZENLE", "CEKICIDUZENLE", "EKIPDUZENLE", "DOSYADUZENLE",
          "HAREKETDUZENLE"}},
        {"full rights to a module checks its direct children",
         {[](YetkiAgaci& t) {
              auto& f = static_cast<YetkiAgaciTablo&>(t).form();
              f.JvCheckTreeView1->setCurrentItem(f.DugumBul("BARIYERLOG"));
              f.ModuleTamYetkiVer->trigger();
          }},
         {"BARIYERLOGGORME", "BARIYERLOGSILME"}},
        {"copy and paste bring the copied keys back",
         {tik("KASAGORME"), [](YetkiAgaci& t) { static_cast<YetkiAgaciTablo&>(t).form().YetkileriKopyala->trigger(); },
          bas("ButtonTumYetkiVer"),
          [](YetkiAgaci& t) { static_cast<YetkiAgaciTablo&>(t).form().Yapistir->trigger(); }},
         {"VANDREL", "KASA", "KASAGORME"}},
    };
    for (const TiklamaDurumu& d : durumlar) {
        SCOPED_TRACE(d.ad);
        // An empty text unchecks every node, so no case sees the previous case's checks.
        f->YetkiTreeAktar(QString());
        for (const auto& a : d.adimlar)
            a(*this);
        QStringList beklenen;
        // Keeps a key when its membership differs from the flag, in tree order. For "the root
        // checks every node", the list is empty and the flag is true, so all 64 keys are expected;
        // with the flag false only the listed keys are kept.
        for (const QString& k : hepsi())
            if (d.beklenen.contains(k) != d.hepsiHaric)
                beklenen << k;
        EXPECT_EQ(satirlar(f->YetkiMetniOlustur()), beklenen);
        // The text is either empty or ends in CRLF, never with a bare last key.
        EXPECT_TRUE(f->YetkiMetniOlustur().isEmpty() || f->YetkiMetniOlustur().endsWith("\r\n"));
    }
}

TEST_F(YetkiAgaci, StoredKeysCheckTheirNodesWhateverTheirCaseAndUnknownLinesVanish) {
    // Lower case and mixed case still match keys, LF and CRLF both split lines, and the blank line
    // and the unknown key are dropped.
    f->YetkiTreeAktar("kasagorme\r\nVANDREL\nESKI_BIR_YETKI\r\n\r\nKasa");
    // The output follows tree order, not input order: VANDREL, KASA, KASAGORME although the text
    // listed them differently.
    EXPECT_EQ(f->YetkiMetniOlustur(), "VANDREL\r\nKASA\r\nKASAGORME\r\n");
    // Loading checks only the listed nodes: no ancestor or subtree rule.
    f->YetkiTreeAktar("PLAKA_EXPORT");
    EXPECT_EQ(f->YetkiMetniOlustur(), "PLAKA_EXPORT\r\n");
    f->YetkiTreeAktar(QString());
    // Loading an empty text leaves nothing checked, so the built text is empty.
    EXPECT_EQ(f->YetkiMetniOlustur(), QString());
}

} // namespace
