// The form creators decorating the program's own controls: navigator
// glyphs and texts from templates, button colours from the settings store,
// the header template.
#include "components/BiDiDBNavigator.h"
#include "components/MVFormHeader.h"
#include "components/MvBtnEdit.h"
#include "components/MvWinButton.h"
#include "data/GenelForm.h"
#include "data/MvStorage.h"
#include "tests/components/BilesenTestYardimci.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QMainWindow>
#include <QToolButton>

using namespace bilesentest;
using Nav = TBiDiDBNavigator;

namespace {

// A solid one-colour pixmap, so a glyph's source can be told apart by reading a single pixel.
QPixmap renkli(QColor c, int size = 16) {
    QPixmap p(size, size);
    p.fill(c);
    return p;
}

// Reads pixel (2,2) of the first-record glyph, which is enough to identify a solid-colour source.
QColor glyphColour(const Nav* n) { return QColor(n->GlyphFirst().toImage().pixel(2, 2)); }

// A form with two navigators of the given heights, a program button, a
// button edit and a header.
class TNavigatorluF : public QWidget {
public:
    // The constructor reads these heights, so a test sets them before the form is created to pick
    // which glyph template each navigator gets.
    static int ustYukseklik, altYukseklik;
    // Ust is 900 px wide and starts flat. Alt is 240 px wide. There is also a program button, a
    // button edit and a header with its own title.
    TNavigatorluF() {
        setWindowTitle(QStringLiteral("Çekici Kayıtları"));
        Ust = new Nav(this);
        Ust->setObjectName(QStringLiteral("Ust"));
        Ust->setGeometry(0, 0, 900, ustYukseklik);
        Ust->SetFlat(true);
        Alt = new Nav(this);
        Alt->setObjectName(QStringLiteral("Alt"));
        Alt->setGeometry(0, 100, 240, altYukseklik);
        Tamam = new TMvWinButton(this);
        Tamam->setObjectName(QStringLiteral("Tamam"));
        Dosya = new TMvBtnEdit(this);
        Dosya->setObjectName(QStringLiteral("Dosya"));
        MvFormHeader1 = new TMVFormHeader(this, QStringLiteral("Başlık"));
        MvFormHeader1->setObjectName(QStringLiteral("MvFormHeader1"));
    }
    Nav* Ust;
    Nav* Alt;
    TMvWinButton* Tamam;
    TMvBtnEdit* Dosya;
    TMVFormHeader* MvFormHeader1;
};
int TNavigatorluF::ustYukseklik = 36;
int TNavigatorluF::altYukseklik = 35;
// FormAcGoster and FormOlusturGoster take this pointer and create the form into it, as the
// assertions after each call rely on.
TNavigatorluF* NavigatorluF = nullptr;

class GenelFormBilesen : public ::testing::Test {
protected:
    // The template and store globals point at objects on the test's stack. They are reset here, so
    // no later test sees a dead object.
    void TearDown() override {
        delete NavigatorluF;
        NavigatorluF = nullptr;
        SablonNavigatorBuyuk = nullptr;
        SablonNavigatorKucuk = nullptr;
        SablonFormBasligi = nullptr;
        ButonRenkAyarlari = nullptr;
    }
};

// The main window holds a 24-px blue navigator named AnaBiDi and a green one named AnaBidi16. A
// 36-px form navigator gets the large set, a 35-px one gets the 16-px set, and Ust's flat setting
// from the constructor is cleared.
TEST_F(GenelFormBilesen, FormAcGosterGivesNavigatorsTheMainWindowsGlyphsBySize) {
    QMainWindow ana;
    auto* buyuk = new Nav(&ana);
    buyuk->setObjectName(QStringLiteral("AnaBiDi"));
    buyuk->SetGlyphFirst(renkli(Qt::blue, 24));
    auto* kucuk = new Nav(&ana);
    kucuk->setObjectName(QStringLiteral("AnaBidi16"));
    kucuk->SetGlyphFirst(renkli(Qt::green));
    ana.show();

    TNavigatorluF::ustYukseklik = 36;
    TNavigatorluF::altYukseklik = 35;
    FormAcGoster(NavigatorluF, false);
    ASSERT_NE(NavigatorluF, nullptr);
    EXPECT_EQ(glyphColour(NavigatorluF->Ust), QColor(Qt::blue)) << "36 pixels: the large glyphs";
    EXPECT_EQ(glyphColour(NavigatorluF->Alt), QColor(Qt::green)) << "35 pixels: the 16-pixel glyphs";
    EXPECT_FALSE(NavigatorluF->Ust->Flat());
}

// Traced by height: 31 px takes the small template (green), 33 px takes the large one (blue), and
// exactly 32 px takes neither, so its glyph must not be blue.
TEST_F(GenelFormBilesen, NavigatorTextsComeFromTheTemplateOfTheirSize) {
    struct Case {
        int height;
        QColor expected;
    };
    Nav buyuk, kucuk;
    buyuk.SetGlyphFirst(renkli(Qt::blue));
    kucuk.SetGlyphFirst(renkli(Qt::green));
    buyuk.SetHints({QStringLiteral("İlk kayıt")});
    SablonNavigatorBuyuk = &buyuk;
    SablonNavigatorKucuk = &kucuk;
    for (const Case& c : {Case{31, Qt::green}, Case{32, QColor()}, Case{33, Qt::blue}}) {
        TNavigatorluF::ustYukseklik = c.height;
        FormOlusturGoster(NavigatorluF, false, false, false);
        const QColor shown = glyphColour(NavigatorluF->Ust);
        if (c.expected.isValid())
            EXPECT_EQ(shown, c.expected) << c.height;
        else
            EXPECT_NE(shown, QColor(Qt::blue)) << "no template at exactly 32 pixels";
        delete NavigatorluF;
    }
}

// Template captions are "Düğme i" by button index, so nbPost's caption is "Düğme 7". The 900-px
// navigator takes captions without bold, while the 240-px one, also using this template, keeps
// glyphs only and still takes the hints.
TEST_F(GenelFormBilesen, WideNavigatorButtonsTakeTheTemplatesCaptions) {
    Nav sablon;
    for (int i = 0; i < Nav::ButtonCount; ++i)
        sablon.Button(static_cast<Nav::TNavigateBtn>(i))->setText(QStringLiteral("Düğme %1").arg(i));
    sablon.SetHints({QStringLiteral("İlk"), QStringLiteral("Önceki")});
    SablonNavigatorBuyuk = &sablon;
    TNavigatorluF::ustYukseklik = 40;
    FormOlusturGoster(NavigatorluF, false, false, false);
    Nav* genis = NavigatorluF->Ust;   // 900 pixels: 90 per button
    EXPECT_EQ(genis->Button(Nav::nbPost)->text(), QStringLiteral("Düğme 7"));
    EXPECT_FALSE(genis->Button(Nav::nbPost)->font().bold());
    EXPECT_EQ(genis->Hints().value(1), QStringLiteral("Önceki"));
    Nav* dar = NavigatorluF->Alt;   // 240 pixels, 35 high: same template
    EXPECT_EQ(dar->Button(Nav::nbPost)->text(), QString()) << "narrow buttons keep their glyphs only";
    EXPECT_EQ(dar->Hints().value(1), QStringLiteral("Önceki"));
}

// The store values are read as colour numbers with red in the low byte. 255 gives (255,0,0).
// 15507575 is 0xECA077, which gives red 0x77, green 0xA0 and blue 0xEC. The non-numeric "yanlış"
// falls back to 128, giving (128,0,0). The missing start colour is white.
TEST_F(GenelFormBilesen, ProgramButtonsTakeTheColoursOfTheStore) {
    TMvStorage depo;
    depo.AddItem(QStringLiteral("BUTON_FONTCOLOR"), QStringLiteral("255"));
    depo.AddItem(QStringLiteral("BUTON_OVERCOLOR"), QStringLiteral("yanlış"));   // default 128
    depo.AddItem(QStringLiteral("BUTON_ENDCOLOR"), QStringLiteral("15507575"));
    ButonRenkAyarlari = &depo;
    FormOlusturGoster(NavigatorluF, false, false, false);
    TMvWinButton* b = NavigatorluF->Tamam;
    EXPECT_EQ(b->FontColor(), QColor(255, 0, 0));
    EXPECT_EQ(b->OverCol(), QColor(128, 0, 0));
    EXPECT_EQ(b->Gradient(), TMvWinButton::grTopToBottom);
    EXPECT_EQ(b->GradStartCl(), QColor(255, 255, 255)) << "no value: white";
    EXPECT_EQ(b->GradEndCl(), QColor(0x77, 0xA0, 0xEC));
    EXPECT_EQ(b->Color(), QColor(0x77, 0xA0, 0xEC));
    EXPECT_EQ(NavigatorluF->Dosya->MvWinButton()->Gradient(), TMvWinButton::grNone)
        << "the button inside an edit belongs to the edit";
}

// Without a store, program buttons keep no gradient and their parent's colour.
TEST_F(GenelFormBilesen, WithoutAStoreButtonsKeepTheirColours) {
    FormOlusturGoster(NavigatorluF, false, false, false);
    EXPECT_EQ(NavigatorluF->Tamam->Gradient(), TMvWinButton::grNone);
    EXPECT_TRUE(NavigatorluF->Tamam->ParentColor());
}

// Only the header's look comes from the template: its start colour is copied, but its own title
// "Başlık" stays. The main window's caption becomes the form's title.
TEST_F(GenelFormBilesen, TheHeaderTemplateIsCopiedAndTheMainWindowTakesTheCaption) {
    QMainWindow ana;
    ana.setWindowTitle(QStringLiteral("Vandrel"));
    ana.show();
    TMVFormHeader sablon;
    sablon.SetStartColor(QColor(9, 9, 9));
    SablonFormBasligi = &sablon;
    FormOlusturGoster(NavigatorluF, false, false, false);
    EXPECT_EQ(NavigatorluF->MvFormHeader1->StartColor(), QColor(9, 9, 9));
    EXPECT_EQ(ana.windowTitle(), QStringLiteral("Çekici Kayıtları"));
    EXPECT_EQ(NavigatorluF->MvFormHeader1->Title(), QStringLiteral("Başlık"));
}

} // namespace
