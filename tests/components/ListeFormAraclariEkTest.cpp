// The rest of the list-form tools: the sort combos filled from the grid,
// the radio-group sort panel with its special filters and filter kinds,
// the full-screen grid, column lookup and emptying memory tables.
#include "components/ListeFormAraclari.h"
#include "components/MVRXDBGrid.h"
#include "components/MvFiltreCalcEdit.h"
#include "components/MvFiltreComboBox.h"
#include "components/MvFiltreDateEdit.h"
#include "components/MvFiltreEdit.h"
#include "components/MvFiltreRadioGroup.h"
#include "components/MvLangComboBox.h"
#include "data/MvGenelU.h"
#include "platform/db/DataSet.h"
#include "platform/db/Statement.h"
#include "platform/sys/IoError.h"
#include "platform/text/Cp1254.h"
#include "tests/components/BilesenTestYardimci.h"
#include "tests/support/TempDatabase.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <QtEndian>

using namespace testsupport;

namespace {

// A grid column bound to `alan`, with `baslik` as its title; the rest as a
// new column has it.
TColumn kolon(const char* alan, const QString& baslik = QString()) {
    TColumn c;
    c.FieldName = QString::fromUtf8(alan);
    c.Title.Caption = baslik;
    return c;
}

// Writes a settings or state file, replacing any earlier content; a failed ASSERT_TRUE only
// returns from this helper, so the calling test carries on and fails later on its own checks.
void dosyaYaz(const QString& yol, const QByteArray& icerik) {
    QFile f(yol);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(icerik);
}

// Collects a combo's item texts in order, so that whole lists can be compared in one expectation.
QStringList ogeler(const QComboBox* c) {
    QStringList l;
    for (int i = 0; i < c->count(); ++i)
        l << c->itemText(i);
    return l;
}

// Restores the list-form settings after a test.
struct AyarKoru {
    // Clearing the globals on destruction keeps a path or collation set by one test from reaching
    // the next; the tests that set them hold one, as a local or as a fixture member.
    ~AyarKoru() {
        SiralamaDurumDosyasi.clear();
        OzelFiltreDosyasi.clear();
        OzelFiltreAlanDosyasi.clear();
        FiltreTipDosyasi.clear();
        CollateAdi.clear();
    }
};

// ---------------------------------------------------------------- KolonBul

TEST(ListeFormAraclariEk, KolonBulFindsTheColumnBoundToTheField) {
    TMVRXDBGrid grid;
    // PLAKA is bound twice, and the first match, index 0, is the one expected.
    grid.setColumns({kolon("PLAKA"), kolon("GIRISTARIHI"),
                     kolon("BLKODU"), kolon("PLAKA")});
    const struct {
        const char* alan;
        int beklenen;
    } durumlar[] = {{"PLAKA", 0}, {"plaka", 0}, {"BLKODU", 2}, {"GIRISTARIHI", 1}, {"CIKISTARIHI", -1}, {"", -1}};
    for (const auto& d : durumlar) {
        SCOPED_TRACE(d.alan);
        EXPECT_EQ(KolonBul(&grid, d.alan), d.beklenen);
    }
    EXPECT_EQ(KolonBul(nullptr, "PLAKA"), -1);
}

// ------------------------------------------------------ FiltreKontrolOlustur

TEST(ListeFormAraclariEk, FilterControlsPerFieldType) {
    // The collation is set so that the text filter's F_Collate can be checked to come from
    // CollateAdi.
    AyarKoru koru;
    CollateAdi = "PXW_TURK";
    struct Durum {
        db::FieldType tur;
        QStringList adlar;
        int yukseklik;
    };
    // For each field kind the group holds one edit in a 45-high box for a string, a pair named _1
    // and _2 in a 63-high box for numbers and dates, and nothing in a 45-high box for a blob; the
    // dot in "REHBER.AD" becomes an underscore in the names.
    const Durum durumlar[] = {
        {db::FieldType::String, {"MvFiltre_REHBER_AD"}, 45},
        {db::FieldType::Integer, {"MvFiltre_REHBER_AD_1", "MvFiltre_REHBER_AD_2"}, 63},
        {db::FieldType::BigInt, {"MvFiltre_REHBER_AD_1", "MvFiltre_REHBER_AD_2"}, 63},
        {db::FieldType::Float, {"MvFiltre_REHBER_AD_1", "MvFiltre_REHBER_AD_2"}, 63},
        {db::FieldType::Date, {"MvFiltre_REHBER_AD_1", "MvFiltre_REHBER_AD_2"}, 63},
        {db::FieldType::DateTime, {"MvFiltre_REHBER_AD_1", "MvFiltre_REHBER_AD_2"}, 63},
        {db::FieldType::Blob, {}, 45},
    };
    for (const Durum& d : durumlar) {
        SCOPED_TRACE(int(d.tur));
        QScrollArea kutu;
        // An empty handler and a null owner are passed, so no key event is hooked in this test.
        QWidget* grup = FiltreKontrolOlustur(QString::fromUtf8("Adı"), "REHBER.AD", d.tur, {}, nullptr, &kutu);
        ASSERT_NE(grup, nullptr);
        auto* gb = qobject_cast<QGroupBox*>(grup);
        ASSERT_NE(gb, nullptr);
        EXPECT_TRUE(kutu.isAncestorOf(gb));
        EXPECT_EQ(gb->title(), QString::fromUtf8("Adı"));
        EXPECT_EQ(gb->height(), d.yukseklik);
        EXPECT_EQ(gb->property("Tag").toInt(), 1111);
        EXPECT_TRUE(gb->font().bold());
        QStringList adlar;
        // Only direct children that have an object name are counted, so unnamed helper widgets do
        // not disturb the list.
        for (QWidget* w : gb->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!w->objectName().isEmpty())
                adlar << w->objectName();
        EXPECT_EQ(adlar, d.adlar);
        for (int i = 0; i < adlar.size(); ++i) {
            QWidget* w = gb->findChild<QWidget*>(adlar[i]);
            // Only the first filter widget of a group carries the tag; the second keeps 0.
            EXPECT_EQ(w->property("Tag").toInt(), i == 0 ? 1112 : 0) << adlar[i].toStdString();
        }
        if (auto* e = gb->findChild<TMvFiltreEdit*>()) {
            EXPECT_EQ(e->F_FieldName, "REHBER.AD");
            EXPECT_EQ(e->F_Collate, "PXW_TURK");
            EXPECT_TRUE(e->F_Customized);
            EXPECT_TRUE(e->text().isEmpty());
        }
        const auto sayilar = gb->findChildren<TMvFiltreCalcEdit*>();
        for (int i = 0; i < sayilar.size(); ++i) {
            // The pair forms a range: the first widget filters greater-or-equal and the second
            // less-or-equal. Both start at 0, and Float uses two decimals with ",0.00" while the
            // other kinds use none.
            EXPECT_EQ(sayilar[i]->F_FilterType, i == 0 ? dftBuyukEsit : dftKucukEsit);
            EXPECT_EQ(sayilar[i]->Value(), 0);
            EXPECT_EQ(sayilar[i]->DecimalPlaces(), d.tur == db::FieldType::Float ? 2 : 0);
            EXPECT_EQ(sayilar[i]->DisplayFormat, d.tur == db::FieldType::Float ? ",0.00" : "");
            EXPECT_EQ(sayilar[i]->F_FieldName, "REHBER.AD");
        }
        const auto tarihler = gb->findChildren<TMvFiltreDateEdit*>();
        for (int i = 0; i < tarihler.size(); ++i) {
            EXPECT_EQ(tarihler[i]->F_FilterType, i == 0 ? dftBuyukEsit : dftKucukEsit);
            // An empty date edit yields no filter code, so an untouched range adds nothing to the
            // filter.
            EXPECT_TRUE(tarihler[i]->Date().isNull());
            EXPECT_TRUE(tarihler[i]->GetFilterCode(QString(), QString(), QString()).isEmpty());
        }
    }
}

TEST(ListeFormAraclariEk, FilterGroupsStackInOrderAndGetTheKeyEvent) {
    QWidget kutu;
    QList<QObject*> gonderenler;
    // The handler records each sender and clears an apostrophe, which drops that key; any other
    // character passes through unchanged.
    auto olay = [&](QObject* s, QChar& t) {
        gonderenler << s;
        if (t == u'\'')
            t = QChar();
    };
    // The owner guards the handler: while it lives, keys are reported, and once it is destroyed
    // they no longer are.
    auto sahip = std::make_unique<QObject>();
    QWidget* a = FiltreKontrolOlustur("A", "T.A", db::FieldType::String, olay, sahip.get(), &kutu);
    QWidget* b = FiltreKontrolOlustur("B", "T.B", db::FieldType::Integer, olay, sahip.get(), &kutu);
    // The groups go into a QVBoxLayout set on the container, in creation order, with the first
    // group at index 0.
    auto* duzen = qobject_cast<QVBoxLayout*>(kutu.layout());
    ASSERT_NE(duzen, nullptr);
    EXPECT_LT(duzen->indexOf(a), duzen->indexOf(b));
    EXPECT_EQ(duzen->indexOf(a), 0);

    auto* e = a->findChild<TMvFiltreEdit*>();
    bilesentest::key(e, Qt::Key_Apostrophe, "'");
    bilesentest::key(e, Qt::Key_X, "x");
    EXPECT_EQ(e->text(), "x");   // the apostrophe was swallowed
    auto* n2 = b->findChild<TMvFiltreCalcEdit*>("MvFiltre_T_B_2");
    bilesentest::key(n2, Qt::Key_5, "5");
    // Both keys on the text edit and the one key on the second number edit reached the handler, in
    // that order.
    EXPECT_EQ(gonderenler, (QList<QObject*>{e, e, n2}));

    sahip.reset();   // the owner is gone: the handler is no longer called
    bilesentest::key(e, Qt::Key_Apostrophe, "'");
    EXPECT_EQ(gonderenler.size(), 3);
    // With the handler gone, the apostrophe is typed like any other character.
    EXPECT_EQ(e->text(), "x'");
}

// ---------------------------------------------------------------- FiltreTipYukle

TEST(ListeFormAraclariEk, FilterKindsFromTheSettingsFile) {
    AyarKoru koru;
    TempDir dir;
    QWidget form;
    form.setObjectName("TRehberListeF");
    // Six filter widgets of four kinds share one form; the last two start with kinds that the file
    // must not change.
    auto* ed = new TMvFiltreEdit(&form);
    ed->setObjectName("EditAD");
    auto* cb = new TMvFiltreComboBox(&form);
    cb->setObjectName("ComboIL");
    auto* de = new TMvFiltreDateEdit(&form);
    de->setObjectName("DateKAYIT");
    auto* ce = new TMvFiltreCalcEdit(&form);
    ce->setObjectName("CalcYAS");
    auto* bozuk = new TMvFiltreEdit(&form);
    bozuk->setObjectName("EditBOZUK");
    auto* tasan = new TMvFiltreDateEdit(&form);
    tasan->setObjectName("DateTASAN");

    const QString yol = dir.file("FiltreTip.ini");
    // Only the section named after the form counts, and its keys match regardless of case
    // ("editad" sets EditAD). Per the expectations, 8 gives ftLike2, 6 ftLike1, 5 dftBuyukEsit and
    // 4 dftKucukEsit for the kind of widget named. "x" and 9 on a date edit are ignored, as is a
    // key with no widget.
    dosyaYaz(yol, "[TDigerF]\nEditAD=3\n[TRehberListeF]\neditad=8\nComboIL=6\nDateKAYIT=5\nCalcYAS=4\n"
                  "EditBOZUK=x\nDateTASAN=9\nBaskaKontrol=2\n");
    // Every case starts from the same kinds, so only what that case's call sets can show.
    auto sifirla = [&] {
        ed->F_FilterType = ftEsit;
        cb->F_FilterType = ftEsit;
        de->F_FilterType = dftEsit;
        ce->F_FilterType = dftEsit;
        bozuk->F_FilterType = ftKucuk;
        tasan->F_FilterType = dftKucuk;
    };
    struct Durum {
        const char* ad;
        QString dosya;
        QString form;
        bool uygulanir;
    } durumlar[] = {
        {"no settings file name", QString(), "TRehberListeF", false},
        {"missing file", dir.file("yok.ini"), "TRehberListeF", false},
        {"no section for the form", yol, "TBaskaF", false},
        {"section of the form", yol, "TRehberListeF", true},
    };
    // A missing file name, a missing file or no section for the form all leave the kinds as they
    // were, and none of them throws.
    for (const Durum& d : durumlar) {
        SCOPED_TRACE(d.ad);
        sifirla();
        FiltreTipDosyasi = d.dosya;
        form.setObjectName(d.form);
        EXPECT_NO_THROW(FiltreTipYukle(&form));
        EXPECT_EQ(ed->F_FilterType, d.uygulanir ? ftLike2 : ftEsit);
        EXPECT_EQ(cb->F_FilterType, d.uygulanir ? ftLike1 : ftEsit);
        EXPECT_EQ(de->F_FilterType, d.uygulanir ? dftBuyukEsit : dftEsit);
        EXPECT_EQ(ce->F_FilterType, d.uygulanir ? dftKucukEsit : dftEsit);
        EXPECT_EQ(bozuk->F_FilterType, ftKucuk);   // not a number: left alone
        EXPECT_EQ(tasan->F_FilterType, dftKucuk);  // no kind of a date edit: left alone
    }
}

// ---------------------------------------------------------------- OzelFiltreHazirla

class ListeFormAraclariEkOzel : public ::testing::Test {
protected:
    // The sort combo offers five captions with a parallel list of field names; REHBER.YOK has no
    // field in the query, which holds only AD, YAS, TARIH and IL.
    void SetUp() override {
        form.setObjectName("TRehberListeF");
        sira = new TMvLangComboBox(&form);
        sira->setObjectName("ComboSIRA1");
        sira->addItems({"Yok", QString::fromUtf8("Adı"), QString::fromUtf8("Yaşı"), "Tarih", "Yok Alan"});
        sira->SetFieldList({"", "REHBER.AD", "REHBER.YAS", "REHBER.TARIH", "REHBER.YOK"});
        sorgu.addField("AD", db::FieldType::String, 30);
        sorgu.addField("YAS", db::FieldType::Integer);
        sorgu.addField("TARIH", db::FieldType::Date);
        sorgu.addField("IL", db::FieldType::String, 20);
        sorgu.open();
    }
    AyarKoru koru;
    TempDir dir;
    QWidget form;
    TMvLangComboBox* sira = nullptr;
    db::MemTable sorgu;
};

TEST_F(ListeFormAraclariEkOzel, ScrollBoxGetsAGroupPerListedField) {
    auto* kutu = new QScrollArea(&form);
    kutu->setObjectName("SCRL_OZEL");
    OzelFiltreAlanDosyasi = dir.file("OzelAlan.ini");
    // The form's section lists four fields by number. Only the fields that are both in the query
    // and offered by the sort combo get a group, in the listed order and titled with the combo's
    // caption; TDigerF's entry is ignored.
    dosyaYaz(OzelFiltreAlanDosyasi, "[TRehberListeF]\n1=REHBER.YAS\n2=REHBER.YOK\n3=REHBER.IL\n4=REHBER.AD\n"
                                    "[TDigerF]\n1=REHBER.TARIH\n");
    int basilan = 0;
    // The handler passed here is hooked to the filter widgets that are created, as the key typed
    // on the AD edit shows.
    OzelFiltreHazirla(&form, sira, sorgu, [&](QObject*, QChar&) { ++basilan; }, nullptr);
    QStringList basliklar;
    for (auto* g : kutu->findChildren<QGroupBox*>())
        basliklar << g->title();
    // REHBER.YOK: not in the query; REHBER.IL: not offered by the sort combo
    EXPECT_EQ(basliklar, (QStringList{QString::fromUtf8("Yaşı"), QString::fromUtf8("Adı")}));
    ASSERT_NE(kutu->findChild<TMvFiltreCalcEdit*>("MvFiltre_REHBER_YAS_1"), nullptr);
    auto* ad = kutu->findChild<TMvFiltreEdit*>("MvFiltre_REHBER_AD");
    ASSERT_NE(ad, nullptr);
    bilesentest::key(ad, Qt::Key_A, "a");
    EXPECT_EQ(basilan, 1);

    // without the sort combo, or without the settings, nothing is created
    QWidget form2;
    form2.setObjectName("TRehberListeF");
    auto* kutu2 = new QScrollArea(&form2);
    kutu2->setObjectName("SCRL_OZEL");
    // A null sort combo, or a settings file that does not exist, leads to no throw and no groups.
    EXPECT_NO_THROW(OzelFiltreHazirla(&form2, nullptr, sorgu));
    OzelFiltreAlanDosyasi = dir.file("yok.ini");
    EXPECT_NO_THROW(OzelFiltreHazirla(&form2, sira, sorgu));
    EXPECT_TRUE(kutu2->findChildren<QGroupBox*>().isEmpty());
}

TEST_F(ListeFormAraclariEkOzel, SpecialComboTakesTheSortListsAndTheStoredChoice) {
    auto* ozel = new TMvLangComboBox(&form);
    ozel->setObjectName("ComboOZEL");
    QList<int> degisti;
    // Records every index change, to show that the stored choice is applied through exactly one
    // change event.
    QObject::connect(ozel, &QComboBox::currentIndexChanged, [&](int i) { degisti << i; });
    // Value names the stored field. An empty value selects item 0, whose field entry is empty, and
    // a field no longer in the list leaves no current item, -1.
    const struct {
        const char* ad;
        QByteArray ini;
        int secili;
    } durumlar[] = {
        {"stored entry", "[TRehberListeF]\nValue=REHBER.YAS\n", 2},
        {"stored entry is the first item", "[TRehberListeF]\nValue=\n", 0},
        {"entry no longer offered", "[TRehberListeF]\nValue=REHBER.SILINDI\n", -1},
    };
    for (const auto& d : durumlar) {
        SCOPED_TRACE(d.ad);
        OzelFiltreDosyasi = dir.file("Ozel.ini");
        dosyaYaz(OzelFiltreDosyasi, d.ini);
        degisti.clear();
        OzelFiltreHazirla(&form, sira, sorgu);
        // The special combo copies both the captions and the field list of the sort combo.
        EXPECT_EQ(ogeler(ozel), ogeler(sira));
        EXPECT_EQ(ozel->FieldList(), sira->FieldList());
        EXPECT_EQ(ozel->currentIndex(), d.secili);
        ASSERT_EQ(degisti.count(), 1);   // the change event fires once, also for an unchanged index
        EXPECT_EQ(degisti.at(0), d.secili);
    }
}

// ---------------------------------------------------------------- with a database

class ListeFormAraclariEkVt : public ::testing::Test {
protected:
    void SetUp() override {
        // BLKODU (as primary key), AD and GIZLI are the indexed columns; no grid column shows
        // GIZLI, so it must not be offered.
        vt.exec("CREATE TABLE REHBER (BLKODU INTEGER NOT NULL PRIMARY KEY, AD VARCHAR(30), "
                "YAS INTEGER, KAYIT DATE, NOTLAR VARCHAR(50), GIZLI INTEGER)");
        vt.exec("CREATE INDEX REHBER_AD ON REHBER (AD)");
        vt.exec("CREATE INDEX REHBER_GIZLI ON REHBER (GIZLI)");
        sorgu = std::make_unique<db::DataSet>(vt.db(), vt.tr());
        sorgu->setSelectSql("SELECT BLKODU, AD, YAS, KAYIT, NOTLAR, GIZLI FROM REHBER");
    }
    AyarKoru koru;
    TempDatabase vt;
    std::unique_ptr<db::DataSet> sorgu;
};

TEST_F(ListeFormAraclariEkVt, SortCombosFromIndexesAndGridColumns) {
    QWidget form;
    db::MemTable baska;
    // This grid shows another dataset and gives AD a wrong caption, so captions have to come only
    // from the grid bound to the query.
    auto* digerGrid = new TMVRXDBGrid(&form);   // shows another dataset: not used
    digerGrid->setDataSet(&baska);
    digerGrid->setColumns({kolon("AD", "Yanlış")});
    auto* grid = new TMVRXDBGrid(&form);
    grid->setDataSet(sorgu.get());
    grid->setColumns({kolon("BLKODU", "Kod"),
                      kolon("AD", QString::fromUtf8("Adı")),
                      kolon("NOTLAR", "Not"),
                      kolon("KAYIT", QString::fromUtf8("Kayıt"))});
    std::vector<TMvLangComboBox*> combolar;
    for (int i = 0; i < 5; ++i) {
        combolar.push_back(new TMvLangComboBox(&form));
        // Each combo starts with old items and field names, which the fill must replace rather
        // than keep.
        combolar.back()->addItems({"eski", "liste"});
        combolar.back()->SetFieldList({"X.ESKI", "X.LISTE"});
    }
    db::DataSet sistem(vt.db(), vt.tr());
    // The first combo gets "Yok" and the indexed columns that have a grid column, captioned by
    // that grid and named table.field. The other four get the same list, then the remaining grid
    // columns ordered by field, REHBER.KAYIT before REHBER.NOTLAR.
    SiralamaAlanlariDoldur(sistem, *sorgu, "REHBER", combolar);

    // first combo: the indexed columns with a grid column (GIZLI has none)
    TMvLangComboBox* ilk = combolar[0];
    ASSERT_EQ(ilk->count(), 3);
    EXPECT_EQ(ilk->itemText(0), "Yok");
    EXPECT_EQ(ilk->FieldList().value(0), "Yok");
    QStringList indeksli;
    for (int i = 1; i < ilk->count(); ++i)
        indeksli << ilk->itemText(i) + "=" + ilk->FieldList().value(i);
    // The order of the indexed entries is not pinned, so they are sorted before the comparison.
    indeksli.sort();
    EXPECT_EQ(indeksli, (QStringList{QString::fromUtf8("Adı=REHBER.AD"), "Kod=REHBER.BLKODU"}));
    EXPECT_EQ(ilk->FieldList().size(), ilk->count());

    // second combo: those, then the other shown fields sorted by origin
    TMvLangComboBox* ikinci = combolar[1];
    EXPECT_EQ(ogeler(ikinci).mid(0, 3), ogeler(ilk));
    EXPECT_EQ(ogeler(ikinci).mid(3), (QStringList{QString::fromUtf8("Kayıt"), "Not"}));
    EXPECT_EQ(ikinci->FieldList().mid(3), (QStringList{"REHBER.KAYIT", "REHBER.NOTLAR"}));
    for (int i = 2; i < 5; ++i) {
        EXPECT_EQ(ogeler(combolar[i]), ogeler(ikinci));
        EXPECT_EQ(combolar[i]->FieldList(), ikinci->FieldList());
    }

    // no grid shows the query: only "Yok"
    grid->setDataSet(nullptr);
    SiralamaAlanlariDoldur(sistem, *sorgu, "REHBER", combolar);
    for (auto* c : combolar)
        EXPECT_EQ(ogeler(c), QStringList{"Yok"});
}

namespace {
// Builds one record of the sort state file. It is SortKayitBoyu zero bytes with the form name at
// offset 0 as a length byte followed by Cp1254 bytes, and the five field names the same way at 31,
// 132, 233, 334 and 435 (31 + i*101). Five little-endian 32-bit values follow at 536, 540, …, 552,
// and a missing value defaults to 1.
QByteArray durumKaydi(const QString& form, const QStringList& alanlar, const QList<int>& tersler) {
    QByteArray r(SortKayitBoyu, '\0');
    auto kisa = [&](int yer, const QString& s) {
        const QByteArray b = text::toCp1254(s);
        r[yer] = char(b.size());
        std::copy(b.begin(), b.end(), r.begin() + yer + 1);
    };
    kisa(0, form);
    for (int i = 0; i < 5; ++i) {
        kisa(31 + i * 101, alanlar.value(i));
        qToLittleEndian<qint32>(tersler.value(i, 1), r.data() + 536 + i * 4);
    }
    return r;
}
} // namespace

TEST_F(ListeFormAraclariEkVt, RadioSortPanelRestoresStateThenPreparesFilters) {
    TempDir dir;
    // Builds the widgets the panel looks up by name: five sort combos, each with a radio group,
    // the special combo and one filter edit.
    auto formKur = [](QWidget& form) {
        form.setObjectName("TRehberListeF");
        for (int i = 1; i <= 5; ++i) {
            auto* c = new TMvLangComboBox(&form);
            c->setObjectName(QString("ComboSIRA%1").arg(i));
            auto* r = new TMvFiltreRadioGroup(&form);
            r->setObjectName(QString("RadioTERS%1").arg(i));
            r->SetItems({"Evet", "Hayir"});
        }
        auto* ozel = new TMvLangComboBox(&form);
        ozel->setObjectName("ComboOZEL");
        auto* ed = new TMvFiltreEdit(&form);
        ed->setObjectName("EditAD");
    };
    FiltreTipDosyasi = dir.file("Tip.ini");
    dosyaYaz(FiltreTipDosyasi, "[TRehberListeF]\nEditAD=8\n");
    OzelFiltreDosyasi = dir.file("Ozel.ini");
    dosyaYaz(OzelFiltreDosyasi, "[TRehberListeF]\nValue=REHBER.YAS\n");
    // Gives the index chosen in a radio group, or -1 when none is chosen.
    auto radyo = [](QWidget& f, int i) {
        return f.findChild<TMvFiltreRadioGroup*>(QString("RadioTERS%1").arg(i))->ItemIndex();
    };

    {   // no state file name (the program's setting): filled, then the error; nothing else prepared
        QWidget form;
        formKur(form);
        // The combos are already filled when sys::IoError is thrown, but no choice is restored,
        // the special combo stays empty and the filter kind is not applied.
        EXPECT_THROW(SiralamaPaneliHazirla(&form, *sorgu), sys::IoError);
        auto* c1 = form.findChild<TMvLangComboBox*>("ComboSIRA1");
        EXPECT_EQ(c1->count(), 7);
        EXPECT_EQ(c1->currentIndex(), -1);
        EXPECT_EQ(radyo(form, 1), -1);
        EXPECT_EQ(form.findChild<TMvLangComboBox*>("ComboOZEL")->count(), 0);
        EXPECT_EQ(form.findChild<TMvFiltreEdit*>("EditAD")->F_FilterType, ftEsit);
    }
    {   // a record for the form
        SiralamaDurumDosyasi = dir.file("SiraDurum.dat");
        // Of the two records, only the one named for the form is used. Its fields are YAS, empty,
        // a field no longer offered, AD and none, and its values 0,1,1,0,1 become the radio group
        // indexes.
        dosyaYaz(SiralamaDurumDosyasi, durumKaydi("TDigerF", {"REHBER.AD"}, {0, 0, 0, 0, 0}) +
                                           durumKaydi("TRehberListeF", {"REHBER.YAS", "", "REHBER.SILINDI", "REHBER.AD"},
                                                      {0, 1, 1, 0, 1}));
        QWidget form;
        formKur(form);
        ASSERT_NO_THROW(SiralamaPaneliHazirla(&form, *sorgu));
        std::vector<int> secimler, tersler;
        for (int i = 1; i <= 5; ++i) {
            auto* c = form.findChild<TMvLangComboBox*>(QString("ComboSIRA%1").arg(i));
            // Any negative index is normalised to -1 for the comparisons.
            secimler.push_back(c->currentIndex() < 0 ? -1 : c->currentIndex());
            tersler.push_back(radyo(form, i));
        }
        auto* c1 = form.findChild<TMvLangComboBox*>("ComboSIRA1");
        EXPECT_EQ(c1->FieldList().value(secimler[0]), "REHBER.YAS");
        EXPECT_EQ(secimler[1], 0);    // empty entry: "Yok"
        EXPECT_EQ(secimler[2], -1);   // no longer offered
        EXPECT_EQ(c1->FieldList().value(secimler[3]), "REHBER.AD");
        EXPECT_EQ(tersler, (std::vector<int>{0, 1, 1, 0, 1}));
        auto* ozel = form.findChild<TMvLangComboBox*>("ComboOZEL");
        EXPECT_EQ(ozel->FieldList(), c1->FieldList());
        // After restoring the sort state, the special combo gets the sort list and its stored YAS
        // choice, and the kind 8 from Tip.ini is applied to EditAD.
        EXPECT_EQ(ozel->FieldList().value(ozel->currentIndex()), "REHBER.YAS");
        EXPECT_EQ(form.findChild<TMvFiltreEdit*>("EditAD")->F_FilterType, ftLike2);
    }
    {   // a missing state file is created empty; the combos start on "Yok"
        // A name whose file does not exist yet; the panel must create it without throwing.
        SiralamaDurumDosyasi = dir.file("YeniDurum.dat");
        QWidget form;
        formKur(form);
        ASSERT_NO_THROW(SiralamaPaneliHazirla(&form, *sorgu));
        EXPECT_TRUE(QFile::exists(SiralamaDurumDosyasi));
        EXPECT_EQ(form.findChild<TMvLangComboBox*>("ComboSIRA3")->currentIndex(), 0);
        EXPECT_EQ(form.findChild<TMvFiltreEdit*>("EditAD")->F_FilterType, ftLike2);
    }
    {   // without ComboSIRA1 only the filter kinds and the special filters
        // With no state file name and no ComboSIRA1, no error is raised and the filter kinds are
        // still applied.
        SiralamaDurumDosyasi.clear();
        QWidget form;
        form.setObjectName("TRehberListeF");
        auto* ed = new TMvFiltreEdit(&form);
        ed->setObjectName("EditAD");
        EXPECT_NO_THROW(SiralamaPaneliHazirla(&form, *sorgu));
        EXPECT_EQ(ed->F_FilterType, ftLike2);
    }
}

// ---------------------------------------------------------------- TamEkranGrid

TEST(ListeFormAraclariEk, FullScreenGridShowsTheSameDataAndClosesOnEsc) {
    // A three-row table shown through a read-only grid whose columns run in their own order.
    db::MemTable tablo;
    tablo.addField("PLAKA", db::FieldType::String, 15);
    tablo.addField("UCRET", db::FieldType::Float);
    tablo.open();
    for (int i = 0; i < 3; ++i) {
        tablo.append();
        tablo.fieldByName("PLAKA").setValue(QString("34 AB %1").arg(i));
        tablo.fieldByName("UCRET").setValue(i * 2.5);
        tablo.post();
    }
    QWidget form;
    auto* grid = new TMVRXDBGrid(&form);
    grid->setDataSet(&tablo);
    grid->setColumns({kolon("UCRET", QString::fromUtf8("Ücret")),
                      kolon("PLAKA", "Plaka")});
    grid->setReadOnly(true);

    bool goruldu = false;
    // If Esc fails, the timer closes any modal window after ten seconds so the test cannot hang;
    // it is stopped once the call returns.
    QTimer emniyet;   // never leave a modal loop open
    emniyet.setSingleShot(true);
    QObject::connect(&emniyet, &QTimer::timeout, [] {
        if (auto* w = QApplication::activeModalWidget())
            w->close();
    });
    emniyet.start(10000);
    // The callback runs while the full-screen window is modal. It checks for a frameless window
    // the size of the primary screen holding a grid with the same dataset, columns and read-only
    // flag, then sends Esc to close it.
    bilesentest::atModal([&](QWidget* w) {
        goruldu = true;
        EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
        if (QScreen* s = QGuiApplication::primaryScreen()) {
            EXPECT_EQ(w->size(), s->geometry().size());
        }
        auto* tam = w->findChild<TMVRXDBGrid*>();
        EXPECT_NE(tam, nullptr);
        if (tam) {
            EXPECT_EQ(tam->dataSet(), &tablo);
            EXPECT_EQ(tam->columns(), grid->columns());
            EXPECT_TRUE(tam->ReadOnly());
            EXPECT_EQ(tam->model()->rowCount(), 3);
        }
        bilesentest::key(w, Qt::Key_Escape);
    });
    // The call returns only once the modal window has closed.
    TamEkranGrid(grid);
    emniyet.stop();
    EXPECT_TRUE(goruldu);
    // the source grid still works on the dataset
    EXPECT_EQ(grid->model()->rowCount(), 3);
    EXPECT_EQ(tablo.recordCount(), 3);
}

// ---------------------------------------------------------------- BellekTabloBosalt

TEST(ListeFormAraclariEk, MemoryTablesAreOpenedAndEmptied) {
    db::MemTable acik, kapali;
    for (db::MemTable* t : {&acik, &kapali}) {
        t->addField("KOD", db::FieldType::Integer);
        t->open();
        for (int i = 0; i < 2; ++i) {
            t->append();
            t->fieldByName("KOD").setValue(i);
            t->post();
        }
    }
    kapali.close();
    // The closed table is opened, both tables end up empty, and the null entry in the list is
    // skipped.
    BellekTabloBosalt({&acik, &kapali, nullptr});
    for (db::MemTable* t : {&acik, &kapali}) {
        EXPECT_TRUE(t->active());
        EXPECT_EQ(t->recordCount(), 0);
    }
}

} // namespace
