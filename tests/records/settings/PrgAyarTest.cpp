// The program settings: the first-settings question at start-up, the
// receipt number, the warning summary, the occupancy colours, the closing
// question and "Database Temizleme".
#include "records/settings/K_PrgAyarU.h"

#include "mainwindow/AnaFormAyarU.h"

#include "components/MvDBCustomEdit.h"
#include "data/Genel.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "records/settings/VeritabaniTemizle.h"
#include "tests/records/KayitFormFixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QToolButton>

namespace {

using A = ui::Messages::Answer;

// Fixture for the settings form on top of KayitFormFixture. `kutular` answers message boxes from a
// queue and records each box shown, so tests can script answers and then check texts, captions,
// icons and counts.
class PrgAyar : public KayitFormFixture {
protected:
    // Builds the form over the fixture's main window and shows it. YedekAl is replaced before
    // FormShow, so a backup request only increments yedekSayisi and no real backup runs. The
    // caller owns the returned form.
    std::unique_ptr<TK_PrgAyarF> form() {
        auto k = std::make_unique<TK_PrgAyarF>(*f);
        k->YedekAl = [this] { ++yedekSayisi; };
        k->FormShow();
        return k;
    }
    // GEN_ID with a step of 0 reads FIS_GEN without advancing it, so checking the value never
    // changes the next number the code under test draws.
    int fisGen() { return deger(QStringLiteral("SELECT GEN_ID(FIS_GEN, 0) FROM RDB$DATABASE")).toInt(); }
    int yedekSayisi = 0;
    ui::ScriptedResponder kutular;
};

TEST_F(PrgAyar, TheReceiptNumberRestartsAtTheNumberTyped) {
    // The generator is set to 41, so the form shows 41 as the current receipt number. The box is
    // read-only and changes only through FisNoDegistirClick.
    calistir(QStringLiteral("SET GENERATOR FIS_GEN TO 41"));
    auto k = form();
    EXPECT_EQ(k->EditFisNo->text(), QStringLiteral("41"));
    EXPECT_TRUE(k->EditFisNo->isReadOnly());
    // Another workstation draws a number while the box is open: the typed
    // number still becomes the current one.
    QString sorulan;
    // The input stub draws one number through NewKodu while the box is open, which moves the
    // generator past 41. The typed 500 must still be the result, so the new value cannot be worked
    // out relative to the 41 that was shown.
    k->GirdiSor = [&](const QString&, const QString& Soru, const QString& Deger) -> std::optional<QString> {
        sorulan = Soru + QLatin1Char('|') + Deger;
        dm->NewKodu(1, QStringLiteral("FIS_GEN"));
        return QStringLiteral("500");
    };
    k->FisNoDegistirClick();
    // The prompt gets the current number 41 as its default text.
    EXPECT_EQ(sorulan, QStringLiteral("Yeni Fiş no yu giriniz|41"));
    EXPECT_EQ(fisGen(), 500);
    EXPECT_EQ(k->EditFisNo->text(), QStringLiteral("500"));
    // After the change, NewKodu hands out 501, the number after the one typed. No message box
    // appears on this path.
    EXPECT_EQ(dm->NewKodu(1, QStringLiteral("FIS_GEN")), 501);
    EXPECT_EQ(kutular.count(), 0);
}

TEST_F(PrgAyar, AReceiptNumberThatIsNoWholeNumberOrGoesBackIsRefusedOrAsked) {
    calistir(QStringLiteral("SET GENERATOR FIS_GEN TO 41"));
    auto k = form();
    QString yazilan;
    k->GirdiSor = [&](const QString&, const QString&, const QString&) -> std::optional<QString> { return yazilan; };
    // Five kinds of bad input: letters, a trailing letter, empty text, a negative number and an
    // eleven-digit number. Each one gets a single "Yanlış değer girdiniz" box, and the generator
    // stays at 41.
    for (const char* yanlis : {"abc", "12a", "", "-5", "99999999999"}) {
        SCOPED_TRACE(yanlis);
        yazilan = QString::fromLatin1(yanlis);
        // The box records are cleared for each case, so count() and last() describe only this
        // attempt.
        kutular.clear();
        k->FisNoDegistirClick();
        ASSERT_EQ(kutular.count(), 1);
        EXPECT_EQ(kutular.last().text, QStringLiteral("Yanlış değer girdiniz"));
        EXPECT_EQ(fisGen(), 41);
    }
    // Below the numbers already given: a warning, No keeps the generator.
    yazilan = QStringLiteral("10");
    // 10 is below the current 41, so the form warns with 41 in brackets and No as the default
    // answer. The queued No leaves the generator at 41; the Yes that follows sets it to 10.
    kutular.clear();
    kutular.enqueue(A::No);
    k->FisNoDegistirClick();
    ASSERT_EQ(kutular.count(), 1);
    EXPECT_TRUE(kutular.last().text.contains(QStringLiteral("(41)")));
    EXPECT_EQ(kutular.last().defaultAnswer, A::No);
    EXPECT_EQ(fisGen(), 41);
    kutular.enqueue(A::Yes);
    k->FisNoDegistirClick();
    EXPECT_EQ(fisGen(), 10);
    // Cancelled: nothing.
    k->GirdiSor = [](const QString&, const QString&, const QString&) { return std::optional<QString>(); };
    k->FisNoDegistirClick();
    EXPECT_EQ(fisGen(), 10);
}

TEST_F(PrgAyar, TheWarningSummarySaysTheDaysAndMinutesOrThatItIsOff) {
    auto k = form();
    // The fields are set on the shared settings dataset in edit mode. AboneUyariAciklamasi reads
    // the edited values without a post, and cancel at the end throws them away.
    db::DataSet& a = dm->Ayar_Ds;
    a.edit();
    a.fieldByName(QStringLiteral("ABONEBITGUNONCE")).setValue(7);
    a.fieldByName(QStringLiteral("ABONEBITTEKRAR")).setValue(30);
    a.fieldByName(QStringLiteral("ABONEBITUYAR")).setValue(0);
    EXPECT_EQ(k->AboneUyariAciklamasi(), QStringLiteral("Abonelik bitiş uyarısı kapalı.(Uyarı yapılmayacak)"));
    // With the warning on, 7 appears twice (days before and after the end date) and 30 appears as
    // the minutes between warnings.
    a.fieldByName(QStringLiteral("ABONEBITUYAR")).setValue(1);
    EXPECT_EQ(k->AboneUyariAciklamasi(),
              QStringLiteral("** Abonelik bitiş uyarısı 7 gün öncesinden başlar ve 7 gün sonrasında bitirilir. 30 "
                             "dakika da bir uyarı gösterilir.Abonelik süresi bitimine 7 gün kalanlar SMS "
                             "listesinde gösterilir."));
    a.cancel();
}

TEST_F(PrgAyar, AColourBoxWritesColourNamesAndRepaintsTheOccupancyBar) {
    auto k = form();
    // RenkSor stands in for the colour dialog. An invalid QColor models a cancelled dialog.
    k->RenkSor = [](const QColor&) { return QColor(Qt::yellow); };
    k->RenkSecClick(k->ShapeBos);
    k->RenkSor = [](const QColor&) { return QColor(0x11, 0x22, 0x33); };
    k->RenkSecClick(k->ShapeDolu);
    k->RenkSor = [](const QColor&) { return QColor(); };   // cancelled
    k->RenkSecClick(k->ShapeYazi);
    // A named colour is stored by its cl name. Other colours are stored as $00 followed by blue,
    // green and red in hex, so 0x11,0x22,0x33 becomes $00332211. The cancelled text colour keeps
    // its stored clWhite.
    EXPECT_EQ(f->FsAyar.ReadValue(QStringLiteral("DOLULUKRENKARKA")), QStringLiteral("clYellow"));
    EXPECT_EQ(f->FsAyar.ReadValue(QStringLiteral("DOLULUKRENKON")), QStringLiteral("$00332211"));
    EXPECT_EQ(f->FsAyar.ReadValue(QStringLiteral("DOLULUKYAZI")), QStringLiteral("clWhite"));
    // The occupancy bar on the main window is restyled at once with the chosen fill colour.
    EXPECT_TRUE(f->ProgressBar1->styleSheet().contains(QStringLiteral("#112233")))
        << f->ProgressBar1->styleSheet().toStdString();
}

TEST_F(PrgAyar, ClosingWithChangesAsksAndCancelKeepsTheFormOpen) {
    ayar(QStringLiteral("PARKADI"), QStringLiteral("Eski Ad"));
    auto k = form();
    k->show();
    // Editing the settings row enables the save button, so FormClose has a change to ask about.
    dm->Ayar_Ds.edit();
    dm->Ayar_Ds.fieldByName(QStringLiteral("PARKADI")).setValue(QStringLiteral("Yeni Ad"));
    EXPECT_TRUE(k->ToolButtonKaydet->isEnabled());
    kutular.enqueue(A::Cancel);
    // Cancel makes FormClose return false and leaves the row in edit mode, so the form stays open
    // with the change still there.
    EXPECT_FALSE(k->FormClose());
    EXPECT_EQ(kutular.last().text, QStringLiteral("Yapılan değişiklikler kaydedilsin mi?"));
    EXPECT_TRUE(dm->Ayar_Ds.editing());
    kutular.enqueue(A::No);
    // No discards the edit: the stored name stays "Eski Ad" and the save button is disabled again.
    EXPECT_TRUE(k->FormClose());
    EXPECT_EQ(deger(QStringLiteral("SELECT PARKADI FROM AYAR")).toString(), QStringLiteral("Eski Ad"));
    EXPECT_FALSE(k->ToolButtonKaydet->isEnabled());
    // The station boxes of the form are written when it closes.
    k->CheckBoxOtomatikBaslat->setChecked(false);
    k->CheckBoxParktakiKapat->setChecked(false);
    kutular.enqueue(A::No);
    EXPECT_TRUE(k->FormClose());
    EXPECT_EQ(f->FsAyar.ReadValue(QStringLiteral("PARKIMDAKIARACLAR_ISLEMSONUNDAKAPAT")), QStringLiteral("False"));
}

// --- The first settings at start-up

class IlkAyarSorusu : public PrgAyar {};

TEST_F(IlkAyarSorusu, WhileTheCarParkHasNoNameTheSettingsOpenAndCancelEndsTheStart) {
    // An empty park name is what makes IlkAyarlar ask. Cancel on the OK/Cancel question returns
    // false, so start-up does not go on.
    ayar(QStringLiteral("PARKADI"), QVariant());
    kutular.enqueue(A::Cancel);
    EXPECT_FALSE(IlkAyarlar(*f));
    ASSERT_EQ(kutular.count(), 1);
    EXPECT_EQ(kutular.last().text, QStringLiteral("Programı kullanmaya başlamadan önce bazı ayarları yapmalısınız"));
    EXPECT_EQ(kutular.last().caption, QStringLiteral("Bilgi"));
    EXPECT_EQ(kutular.last().buttons, ui::Messages::Buttons::OkCancel);
    EXPECT_EQ(kutular.last().icon, ui::Messages::Icon::Question);
}

TEST_F(IlkAyarSorusu, TheOperatorNamesTheCarParkAndTheQuestionEnds) {
    ayar(QStringLiteral("PARKADI"), QVariant());
    int acilis = 0;
    // The first time the form is closed without a name: asked again.
    modalda<TK_PrgAyarF>([&](TK_PrgAyarF& k) {
        ++acilis;
        EXPECT_TRUE(dm->Ayar_Ds.editing());
        k.close();
    });
    // The queued answers are used in the order the boxes appear.
    kutular.enqueue(A::Ok);     // the question
    kutular.enqueue(A::No);     // "kaydedilsin mi?" on closing
    kutular.enqueue(A::Ok);     // the question again
    auto ikinci = std::make_shared<bool>(false);
    QTimer ikinciBekci;
    ikinciBekci.setInterval(5);
    // Polls every 5 ms for the second modal settings form. acilis is 0 during the first opening,
    // which modalda handles, so the timer skips that one. It then stops itself before filling in
    // the fields, so it acts only once.
    QObject::connect(&ikinciBekci, &QTimer::timeout, [&] {
        auto* k = qobject_cast<TK_PrgAyarF*>(QApplication::activeModalWidget());
        if (!k || acilis == 0)
            return;
        ikinciBekci.stop();
        ++acilis;
        db::DataSet& a = dm->Ayar_Ds;
        a.fieldByName(QStringLiteral("PARKADI")).setValue(QStringLiteral("Şişli Otopark"));
        a.fieldByName(QStringLiteral("YETKILI")).setValue(QStringLiteral("Ayşe"));
        a.fieldByName(QStringLiteral("TEL")).setValue(QStringLiteral("0212"));
        a.fieldByName(QStringLiteral("ADRES")).setValue(QStringLiteral("Şişli"));
        a.fieldByName(QStringLiteral("KAPASITE")).setValue(120);
        // Saving through the button posts the row, so the close that follows needs no answer and
        // the stored name ends the loop.
        k->ToolButtonKaydet->click();
        k->close();
    });
    ikinciBekci.start();
    EXPECT_TRUE(IlkAyarlar(*f));
    // Two openings in all: one closed without a name, one saved.
    EXPECT_EQ(acilis, 2);
    EXPECT_EQ(deger(QStringLiteral("SELECT PARKADI FROM AYAR")).toString(), QStringLiteral("Şişli Otopark"));
    EXPECT_EQ(deger(QStringLiteral("SELECT KAPASITE FROM AYAR")).toInt(), 120);
    // Named: no question at the next start.
    kutular.clear();
    // With a stored name, IlkAyarlar returns true without showing any box.
    EXPECT_TRUE(IlkAyarlar(*f));
    EXPECT_EQ(kutular.count(), 0);
}

TEST_F(IlkAyarSorusu, CancelStopsTheStartUpBeforeTheDevices) {
    ayar(QStringLiteral("PARKADI"), QVariant());
    kutular.enqueue(A::Cancel);
    // The database connection is stubbed to succeed, so WMAcilis reaches the first-settings
    // question.
    f->Baglanti.VeritabaniBaglan = [] { return true; };
    f->show();
    f->WMAcilis();
    // The clock timer is stopped so it does not keep ticking after the test.
    f->TimerSAAT->stop();
    // After Cancel, the main window is hidden and the occupancy refresh timer is not running.
    EXPECT_FALSE(f->isVisible());
    EXPECT_FALSE(f->TimerDolulukYenile->isActive());
}

// --- "Database Temizleme"

class DatabaseTemizleme : public PrgAyar {
protected:
    void SetUp() override {
        PrgAyar::SetUp();
        // Every movement has the same entry date and time. The cases differ only in code, in the
        // ABONE flag ("1", "0" or null) and in ARACDURUM. One HESAP row shows whether the account
        // table gets emptied.
        auto hareket = [this](double kod, const QVariant& abone, const char* durum) {
            satirEkle(QStringLiteral("HAREKET"), {{"BLHRKKODU", kod},
                                                  {"PLAKA", QStringLiteral("34 T %1").arg(kod)},
                                                  {"GIRISTARIHI", QDate(2024, 5, 1)},
                                                  {"GIRISSAATI", QTime(8, 0)},
                                                  {"ARACDURUM", QString::fromLatin1(durum)},
                                                  {"ABONE", abone},
                                                  {"KASA", QStringLiteral("0")}});
        };
        hareket(1, QStringLiteral("1"), "O");   // a subscriber's stay
        hareket(2, QStringLiteral("0"), "O");   // a visitor's stay
        hareket(3, QVariant(), "O");            // a visitor's older stay
        hareket(4, QStringLiteral("0"), "I");   // a visitor inside now
        hareket(5, QVariant(), "A");            // a subscription fee
        hareket(6, QStringLiteral("1"), "I");   // a subscriber inside now
        satirEkle(QStringLiteral("HESAP"), {{"BLHSKODU", 1.0}, {"BORC", 10.0}});
    }
    // Returns the remaining movement codes in ascending order, for comparison with an expected
    // list.
    std::vector<double> kalan() {
        std::vector<double> r;
        for (const auto& s : satirlar(QStringLiteral("SELECT BLHRKKODU FROM HAREKET ORDER BY BLHRKKODU")))
            r.push_back(s.at(QStringLiteral("BLHRKKODU")).toDouble());
        return r;
    }
    int hesapSayisi() { return deger(QStringLiteral("SELECT COUNT(*) FROM HESAP")).toInt(); }
};

TEST_F(DatabaseTemizleme, KeepingSubscriberMovementsKeepsFeesAndVehiclesInside) {
    auto k = form();
    int yedektekiSatir = -1;
    k->YedekAl = [&] { yedektekiSatir = hareketSayisi(); };
    // Across both cleaning tests, the answers go in this order to: start, take a backup, delete
    // subscribers' movements, empty HESAP. Here a backup is taken, subscribers' stays are kept and
    // HESAP is emptied.
    for (A a : {A::Yes, A::Yes, A::No, A::Yes})
        kutular.enqueue(a);
    k->DatabaseTemizleClick();
    // The backup callback counts movements when it runs. A count of 6 shows it ran before any row
    // was removed.
    EXPECT_EQ(yedektekiSatir, 6) << "the backup comes before the deletion";
    // Kept: 1 (a subscriber's stay), 4 and 6 (still inside) and 5 (a fee). Gone: 2 and 3, the
    // finished visitor stays, whether ABONE is "0" or null.
    EXPECT_EQ(kalan(), (std::vector<double>{1, 4, 5, 6}));
    EXPECT_EQ(hesapSayisi(), 0);
    // Four questions plus the completion message.
    ASSERT_EQ(kutular.count(), 5);
    EXPECT_EQ(kutular.records()[2].text, QStringLiteral("Abonelere ait hareketlerde silinsin mi ?"));
    EXPECT_EQ(kutular.last().text, QStringLiteral("Database temizleme işlemi tamamlandı."));
}

TEST_F(DatabaseTemizleme, EverythingGoesWhenAskedAndNoStopsAtOnce) {
    auto k = form();
    // No to the first question ends at once: one box, and nothing is deleted.
    kutular.enqueue(A::No);
    k->DatabaseTemizleClick();
    EXPECT_EQ(kalan().size(), 6u);
    EXPECT_EQ(kutular.count(), 1);
    // Yes to the subscriber question removes every movement, including those inside and the fee.
    // No to the backup leaves yedekSayisi at 0, and No to the last question keeps the HESAP row.
    for (A a : {A::Yes, A::No, A::Yes, A::No})
        kutular.enqueue(a);
    k->DatabaseTemizleClick();
    EXPECT_EQ(yedekSayisi, 0);
    EXPECT_TRUE(kalan().empty());
    EXPECT_EQ(hesapSayisi(), 1);
}

TEST_F(DatabaseTemizleme, AnErrorIsShownAsAnErrorAndNothingIsDeleted) {
    // Another workstation holds a row being changed.
    db::Transaction baska(dm->Vandrel_DB);
    baska.start();
    db::Statement guncelle(dm->Vandrel_DB, &baska);
    guncelle.execute(QStringLiteral("UPDATE HAREKET SET PLAKA = PLAKA WHERE BLHRKKODU = 2"));
    auto k = form();
    for (A a : {A::Yes, A::No, A::Yes, A::Yes})
        kutular.enqueue(a);
    k->DatabaseTemizleClick();
    ASSERT_GE(kutular.count(), 1);
    // The failure ends in a box with the error icon instead of the completion message.
    EXPECT_EQ(kutular.last().icon, ui::Messages::Icon::Error);
    EXPECT_NE(kutular.last().text, QStringLiteral("Database temizleme işlemi tamamlandı."));
    guncelle.close();
    // Once the other transaction is rolled back, all six movements and the HESAP row are still
    // there, so none of the deletions made before the failure were kept.
    baska.rollback();
    EXPECT_EQ(kalan().size(), 6u);
    EXPECT_EQ(hesapSayisi(), 1);
}

} // namespace
