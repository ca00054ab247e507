// What the record forms know of the main window: while it exists the window
// is their report service, form opener and window (records/
// KayitPenceresiU.h); once it is gone a form finds none of them instead of a
// window that no longer exists.
#include "tests/mainwindow/AnaFFixture.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>

namespace {

using KayitPenceresiTest = AnaFFixture;

// The three ways in all lead to Pencere (nullptr: to nothing).
void hepsiGosterir(TAnaF* Pencere) {
    EXPECT_EQ(KayitPenceresi, static_cast<TKayitPenceresi*>(Pencere));
    EXPECT_EQ(RaporServisi, static_cast<TRaporServisi*>(Pencere));
    EXPECT_EQ(FormAcici, static_cast<TFormAcici*>(Pencere));
}

} // namespace

TEST_F(KayitPenceresiTest, TheFormsReachTheWindowWhileItExistsAndNothingOnceItIsGone) {
    hepsiGosterir(f.get());
    f.reset();
    hepsiGosterir(nullptr);
}

TEST_F(KayitPenceresiTest, AnOlderWindowThatGoesLeavesTheNewerOneInPlace) {
    auto yeni = std::make_unique<TAnaF>();
    hepsiGosterir(yeni.get());
    f.reset();
    hepsiGosterir(yeni.get());
    yeni.reset();
    hepsiGosterir(nullptr);
}

TEST_F(KayitPenceresiTest, TheEntryPanelAsTheFormsSeeIt) {
    f->ComboUCRET->clear();
    f->ComboUCRET->addItems({QStringLiteral("Otomobil"), QStringLiteral("Kamyon")});
    f->UcretKodlari = {QStringLiteral("3"), QStringLiteral("7")};
    f->LabelTANIM1->setText(QStringLiteral("Firma"));
    f->LabelTANIM2->setText(QStringLiteral("Daire"));
    f->EditPlaka->setText(QStringLiteral("34 AB 123"));

    TKayitPenceresi& k = *KayitPenceresi;
    EXPECT_EQ(k.UcretTuruAdlari(), QStringList({QStringLiteral("Otomobil"), QStringLiteral("Kamyon")}));
    EXPECT_EQ(k.UcretTuruKodlari(), QStringList({QStringLiteral("3"), QStringLiteral("7")}));
    k.UcretTuruIndeksiSec(1);
    EXPECT_EQ(k.SeciliUcretKodu(), 7.0);
    // Each free field keeps its own caption; there is no third one.
    EXPECT_EQ(k.TanimBasligi(1), std::optional<QString>(QStringLiteral("Firma")));
    EXPECT_EQ(k.TanimBasligi(2), std::optional<QString>(QStringLiteral("Daire")));
    EXPECT_EQ(k.TanimBasligi(3), std::nullopt);
    EXPECT_EQ(k.GirilenPlaka(), QStringLiteral("34 AB 123"));
    k.PlakaKutusuTemizle();
    EXPECT_TRUE(f->EditPlaka->text().isEmpty());
}

TEST_F(KayitPenceresiTest, MenuPicturesAndRegisteredWindowsByName) {
    auto* oge = new QAction(QStringLiteral("Deneme"), f->menuBar());
    oge->setObjectName(QStringLiteral("DenemeOgesi1"));
    oge->setProperty("ImageIndex", 12);
    f->menuBar()->addAction(oge);
    ASSERT_EQ(f->MenuOgesi(QStringLiteral("DenemeOgesi1")), oge);

    TFormAcici& a = *FormAcici;
    EXPECT_EQ(a.MenuResmi(QStringLiteral("DenemeOgesi1")), 12);
    // An item the menu does not have has no picture rather than a crash.
    EXPECT_EQ(a.MenuResmi(QStringLiteral("OlmayanOge1")), -1);

    int acilan = 0;
    EXPECT_FALSE(a.FormKayitli(QStringLiteral("TK_DenemeF")));
    a.FormKancalari().Acicilar[QStringLiteral("TK_DenemeF")] = [&] { ++acilan; };
    EXPECT_TRUE(a.FormKayitli(QStringLiteral("TK_DenemeF")));
    a.FormAc(QStringLiteral("TK_DenemeF"));
    EXPECT_EQ(acilan, 1);
}
