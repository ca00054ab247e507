// The impound list and card as the impound clerk sees and prints them: the
// flags shown as their marks, every column under a caption, one "Standart"
// in the tariff filter, the list previewed and the card printed with F4
// through the program's own default layouts on a fresh program folder.
#include "components/MVRXDBGrid.h"
#include "components/MvFiltreComboBox.h"
#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "mainwindow/AnaFormU.h"
#include "records/impound/F_YedEminU.h"
#include "records/impound/K_YediEminU.h"
#include "reports/DizaynPreviewU.h"
#include "tests/records/KayitFormFixture.h"

#include <QAction>
#include <QFileInfo>
#include <QFontMetrics>
#include <QMenu>
#include <QRegularExpression>
#include <QShortcut>
#include <QToolButton>

#include <map>
#include <set>

namespace {

// Fixture with three impound records whose flags, tariffs and document numbers are what both tests
// read back from the list, its tariff filter and the printed pages.
class YediEminListe : public KayitFormFixture {
protected:
    void SetUp() override {
        KayitFormFixture::SetUp();
        // A fresh site's first tariff is called "Standart"; the list's own
        // "Standart" stands for the records left on tariff 0.
        if (deger(QStringLiteral("SELECT COUNT(*) FROM AYARUCRET WHERE TANIMI = 'Standart'")).toInt() == 0)
            tarife(41, QStringLiteral("Standart"));
        // Takes the lowest code named "Standart", so a site that already has one reuses it instead
        // of tariff 41; record 2 then sits on a named "Standart" while record 1 sits on tariff 0,
        // and the filter must still show a single "Standart" entry covering both.
        standart = deger(QStringLiteral("SELECT MIN(BLUCRKODU) FROM AYARUCRET WHERE TANIMI = 'Standart'")).toDouble();
        tarife(42, QStringLiteral("Otomobil"));
        // Accident with a death but no vehicle, day flag on, tariff 0: these give the "Kazalı",
        // "Ölümlü", "Araçsız Kaza" and "X" marks checked in the first test.
        kayit(1, "06 KZ 1", {{"KAZALI", QStringLiteral("1")},
                             {"OLUMLU", QStringLiteral("1")},
                             {"ARACLAKAZA", QStringLiteral("0")},
                             {"GUNDUZ", QStringLiteral("1")},
                             {"GECE", QStringLiteral("0")},
                             {"VANDRELTARIFESI", 0.0}});
        // No accident and a seizure flag, so its row shows "Kazasız" and "X" under "Haciz" while
        // the blank flags show empty text.
        kayit(2, "06 HC 2", {{"KAZALI", QStringLiteral("0")},
                             {"HACIZ", QStringLiteral("1")},
                             {"GUVENLIK", QStringLiteral("0")},
                             {"VANDRELTARIFESI", standart}});
        // The only record on tariff 42, so the "Otomobil" filter must list it alone.
        kayit(3, "06 OT 3", {{"VANDRELTARIFESI", 42.0}, {"CIKISTARIHI", QDate(2024, 5, 18)}});
    }
    void TearDown() override {
        delete F_YedEminF;
        KayitFormFixture::TearDown();
    }

    // The fixed fields are merged with `ek`; the document number becomes "E-" plus the code, so
    // record 1 prints as "E-1" and record 2 as "E-2" in the layouts.
    void kayit(double kod, const char* plaka, const Alanlar& ek) {
        satirEkle(QStringLiteral("YEDIEMIN"), birlestir({{"BLYEKODU", kod},
                                                         {"EVRAKNO", QStringLiteral("E-%1").arg(kod)},
                                                         {"RPLAKA", QString::fromLatin1(plaka)},
                                                         {"ARACGELISTARIHI", QDate(2024, 5, 16)},
                                                         {"ARACGELISZAMANI", QTime(9, 30)}},
                                                        ek));
    }

    // The list's texts by column caption, one map per row, keyed by plate.
    static std::map<QString, std::map<QString, QString>> gorunen(TF_YedEminF& l) {
        // Each row's map is keyed by column caption, so two columns with the same caption keep
        // only the later text.
        std::map<QString, std::map<QString, QString>> satirlar;
        QAbstractItemModel* m = l.MVRXDBGrid1->model();
        for (int r = 0; r < m->rowCount(); ++r) {
            std::map<QString, QString> s;
            for (int c = 0; c < m->columnCount(); ++c)
                s[m->headerData(c, Qt::Horizontal).toString()] = m->index(r, c).data().toString();
            // Rows are keyed by the text under "Araç Plakası"; if that caption were missing, every
            // row would collapse under an empty key and the size check of three would fail.
            satirlar[s[QStringLiteral("Araç Plakası")]] = s;
        }
        return satirlar;
    }

    // The plates as a set, so filter results compare without regard to row order.
    static std::set<QString> plakalar(TF_YedEminF& l) {
        std::set<QString> s;
        for (const auto& [plaka, satir] : gorunen(l))
            s.insert(plaka);
        return s;
    }

    // Runs a layout over the program's data as the preview does and
    // returns the texts of its pages.
    QStringList yazilanlar(const QString& Dizayn, int& Sayfa) {
        // The layout runs against the program's own report data; `bagla` fails when a data name in
        // the layout does not resolve, which the expectation reports.
        rapor::RaporCalismasi c(f->MvRapor, rapor::Layout::read(Dizayn));
        EXPECT_TRUE(c.bagla()) << "every data name of the layout resolves";
        const rapor::GrafikRapor r = c.grafikHazirla();
        // `Sayfa` is an out parameter so the caller can check the page count together with the
        // texts.
        Sayfa = r.sayfaSayisi();
        QStringList l;
        for (const rapor::HazirSayfa& s : r.sayfalar)
            for (const rapor::SayfaOgesi& o : s.ogeler)
                if (!o.metin.isEmpty())
                    l << o.metin;
        return l;
    }

    double standart = 0;
};

TEST_F(YediEminListe, FlagsShowTheirMarksEveryColumnHasACaptionAndStandartIsOfferedOnce) {
    // A distance as its single-precision column keeps it (3.29999995...).
    calistir(QStringLiteral("UPDATE YEDIEMIN SET MESAFEMIKTAR = 3.3, MESAFE = 'km' WHERE BLYEKODU = 1"));
    F_YedEminF = new TF_YedEminF(f.get());
    F_YedEminF->show();
    TF_YedEminF& l = *F_YedEminF;
    // Lists every record regardless of the filter boxes, hence three rows.
    l.IQGrapHepsiClick();
    auto satirlar = gorunen(l);
    ASSERT_EQ(satirlar.size(), 3u);

    const struct {
        const char* plaka;
        const char* baslik;
        const char* metin;
    } isaretler[] = {
        {"06 KZ 1", "Kazalı", "Kazalı"},      {"06 KZ 1", "Ölümlü", "Ölümlü"},
        {"06 KZ 1", "Araçlı Kaza", "Araçsız Kaza"}, {"06 KZ 1", "Gündüz", "X"},
        {"06 KZ 1", "Gece", ""},              {"06 HC 2", "Kazalı", "Kazasız"},
        {"06 HC 2", "Ölümlü", ""},            {"06 HC 2", "Haciz", "X"},
        {"06 HC 2", "Güvenlik", ""},
        // The distance at its own scale.
        {"06 KZ 1", "Mesafe", "3,3"},
    };
    // `operator[]` inserts an empty entry for an unknown plate or caption, so a missing column
    // shows up as a text mismatch rather than a crash.
    for (const auto& i : isaretler)
        EXPECT_EQ(satirlar[QString::fromLatin1(i.plaka)][QString::fromUtf8(i.baslik)], QString::fromUtf8(i.metin))
            << i.plaka << " / " << i.baslik;
    // The words of the accident flags fit their columns.
    {
        QAbstractItemModel* m = l.MVRXDBGrid1->model();
        const QFontMetrics fm(l.MVRXDBGrid1->font());
        for (int c = 0; c < m->columnCount(); ++c) {
            const QString b = m->headerData(c, Qt::Horizontal).toString();
            // Only the three accident captions are measured, each against its longer word; every
            // other column is skipped.
            const char* enUzun = b == QStringLiteral("Kazalı")        ? "Kazasız"
                                 : b == QStringLiteral("Ölümlü")      ? "Ölümsüz"
                                 : b == QStringLiteral("Araçlı Kaza") ? "Araçsız Kaza"
                                                                      : nullptr;
            if (enUzun) {
                // The column must be strictly wider than the word in the grid's own font,
                // otherwise the mark would be cut off.
                EXPECT_GT(l.MVRXDBGrid1->columnWidth(c), fm.horizontalAdvance(QString::fromUtf8(enUzun)))
                    << b.toStdString();
            }
        }
    }
    // No column shows under its bare field name.
    static const QRegularExpression alanAdi(QStringLiteral("^[A-Z0-9_]+$"));
    // Every row has the same captions, so checking the first row's captions covers the header.
    for (const auto& [baslik, metin] : satirlar.begin()->second) {
        EXPECT_FALSE(alanAdi.match(baslik).hasMatch()) << baslik.toStdString();
        EXPECT_NE(baslik, QStringLiteral("False"));
    }
    for (const auto& [plaka, satir] : satirlar)
        for (const auto& [baslik, metin] : satir)
            EXPECT_FALSE(metin == QLatin1String("False") || metin == QLatin1String("True")) << baslik.toStdString();

    // One "Standart": the records left on tariff 0 and those on the named
    // "Standart" tariff; a named tariff lists its own.
    QStringList ogeler;
    // Counts every item of the tariff filter, so a second "Standart" entry for tariff 0 would be
    // caught.
    for (int i = 0; i < l.ComboTarife->count(); ++i)
        ogeler << l.ComboTarife->itemText(i);
    EXPECT_EQ(ogeler.count(QStringLiteral("Standart")), 1) << ogeler.join(", ").toStdString();
    const struct {
        const char* tarife;
        std::set<QString> plakalar;
    } tarifeler[] = {
        {"Standart", {QStringLiteral("06 KZ 1"), QStringLiteral("06 HC 2")}},
        {"Otomobil", {QStringLiteral("06 OT 3")}},
        {"Hepsi", {QStringLiteral("06 KZ 1"), QStringLiteral("06 HC 2"), QStringLiteral("06 OT 3")}},
    };
    // Each filter entry is chosen by its text and applied through the filter button, then the
    // visible plates are compared as a set.
    for (const auto& t : tarifeler) {
        l.ComboTarife->setCurrentIndex(l.ComboTarife->findText(QString::fromLatin1(t.tarife)));
        l.IQGrapFiltreleClick();
        EXPECT_EQ(plakalar(l), t.plakalar) << t.tarife;
    }
}

TEST_F(YediEminListe, TheListPreviewsAndTheCardPrintsWithF4ThroughTheirDefaultLayouts) {
    for (const char* ad : {"yedieminraporbilgileri.mlf", "yedieminrapor.mlf"})
        EXPECT_TRUE(QFileInfo::exists(DefDizaynDizini() + QString::fromLatin1(ad))) << ad << " written on a fresh folder";
    QString onizlenen, yazdirilan;
    // Both hooks only record the layout path, so the layout is run afterwards by `yazilanlar`
    // instead of being shown or printed.
    f->Raporlar.OnIzle = [&](const QString& d) { onizlenen = d; };
    f->Raporlar.Yazdir = [&](const QString& d) { yazdirilan = d; };
    QString listeAnahtari, kartAnahtari;
    QStringList listeMetni, kartMetni;
    int listeSayfasi = 0, kartSayfasi = 0;
    std::shared_ptr<bool> kartAcildi;
    // Runs inside the list's modal loop: the print button sets the document key, the popup is
    // hidden, and the menu action is then invoked directly.
    auto listeAcildi = modalda<TF_YedEminF>([&](TF_YedEminF& l) {
        l.IQGrapHepsiClick();
        l.ToolButtonYazdir->click();
        listeAnahtari = f->BelgeAnahtari();
        f->PopupOzelRapor->hide();
        f->Yazdir1Click(f->PopupOzelRapor->actions().value(1));   // "Ön İzleme"
        // Runs the layout only when a preview happened, so a missed preview fails on the path
        // check below instead of reading an empty path.
        if (!onizlenen.isEmpty())
            listeMetni = yazilanlar(onizlenen, listeSayfasi);

        // The card of "06 HC 2", F4 on it.
        kartAcildi = modalda<TK_YediEminF>([&](TK_YediEminF& k) {
            // Emits the F4 shortcut's signal directly instead of sending a key event.
            for (QShortcut* s : k.findChildren<QShortcut*>())
                if (s->key() == QKeySequence(Qt::Key_F4))
                    emit s->activated();
            kartAnahtari = f->BelgeAnahtari();
            f->PopupOzelRapor->hide();
            f->Yazdir1Click(f->PopupOzelRapor->actions().value(0));   // "Yazdır"
            if (!yazdirilan.isEmpty())
                kartMetni = yazilanlar(yazdirilan, kartSayfasi);
            k.reject();
        });
        // The card opens on the current row, so moving to "06 HC 2" decides which record is
        // printed and checked at the end.
        ASSERT_TRUE(l.YedEmin_Q.locate(QStringLiteral("RPLAKA"), QStringLiteral("06 HC 2")));
        l.ToolButtonBILGIClick();
        l.reject();
    });
    // The menu action opens the list modally; every step in the callbacks above runs before this
    // call returns.
    f->MenuOgesi(QStringLiteral("Rapor1"))->trigger();
    ASSERT_TRUE(*listeAcildi);
    EXPECT_EQ(listeAnahtari, QStringLiteral("F_YedEminF_ToolButtonYazdir"));
    EXPECT_EQ(onizlenen, DefDizaynDizini() + QStringLiteral("yedieminraporbilgileri.mlf"));
    EXPECT_EQ(listeSayfasi, 1);
    for (const char* m : {"YEDİ EMİN KAYITLARI", "06 KZ 1", "06 HC 2", "06 OT 3", "E-1", "3"})
        EXPECT_TRUE(listeMetni.contains(QString::fromUtf8(m))) << m << " in " << listeMetni.join(" | ").toStdString();

    // `kartAcildi` stays empty if the list callback never reached the card step, so it is tested
    // before being dereferenced.
    ASSERT_TRUE(kartAcildi && *kartAcildi);
    EXPECT_EQ(kartAnahtari, QStringLiteral("K_YediEminF_ToolButton1"));
    EXPECT_EQ(yazdirilan, DefDizaynDizini() + QStringLiteral("yedieminrapor.mlf"));
    EXPECT_EQ(kartSayfasi, 1);
    for (const char* m : {"YEDİ EMİN KAYIT BİLGİLERİ", "06 HC 2", "E-2"})
        EXPECT_TRUE(kartMetni.contains(QString::fromUtf8(m))) << m << " in " << kartMetni.join(" | ").toStdString();
    // Another record's plate on the card's pages would mean the card layout printed the whole
    // list.
    EXPECT_FALSE(kartMetni.contains(QStringLiteral("06 KZ 1"))) << "the card prints its own record alone";
}

} // namespace
