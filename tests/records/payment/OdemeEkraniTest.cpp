// The exit payment screen against a real database: what a completed exit
// writes, the old debt, the free exit, cancelling, the park-fee box, the
// duration texts, the receipt and the information change.
#include "tests/records/payment/OdemeFixture.h"

#include "platform/text/FormatFloat.h"
#include "records/cashbook/F_KasaHrU.h"
#include "tests/support/Bekle.h"

#include <QPointer>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

using A = ui::Messages::Answer;

namespace {

// Runs `islem` on the payment screen once it is shown modally. A screen
// still open 5 seconds later is a failure and is closed.
void ekrandaYap(std::function<void(TK_OdemeF&)> islem) {
    // The step is held in a shared_ptr so the lambda can queue a copy of itself each time the
    // screen is not up yet.
    auto adim = std::make_shared<std::function<void()>>();
    *adim = [adim, islem] {
        // The screen counts as ready only when K_OdemeF is set and visible, that is once its modal
        // loop is running; until then the check is retried every 5 ms.
        if (K_OdemeF && K_OdemeF->isVisible()) {
            // The QPointer turns null if the screen is destroyed before the watchdog fires, so the
            // 5-second check never touches a freed widget.
            QPointer<TK_OdemeF> ekran(K_OdemeF);
            islem(*ekran);
            QTimer::singleShot(5000, [ekran] {
                if (ekran && ekran->isVisible()) {
                    ADD_FAILURE() << "the payment screen did not close";
                    ekran->reject();
                }
            });
            return;
        }
        QTimer::singleShot(5, *adim);
    };
    // The first check is queued rather than run at once, so it happens after the caller has
    // entered the modal loop.
    QTimer::singleShot(0, *adim);
}

} // namespace

// Adds nothing to OdemeFixture; in these tests the clock stands at 17.05.2024 10:00 and arac()
// enters vehicles at 08:00 on tariff 5, priced 5 for the stay.
class OdemeEkraniTest : public OdemeFixture {};

// ---------------------------------------------------------------------------
// Completed exit

TEST_F(OdemeEkraniTest, CompletedExitWritesTheRowForEachChoice) {
    // Each case enters a vehicle with the given extra columns, lets islem act on the open screen,
    // completes the exit, and checks beklenen plus the ortak columns on the stored row.
    struct Durum {
        const char* ad;
        Alanlar satir;                              // columns of the movement at the entry
        std::function<void(TK_OdemeF&)> islem;      // what the operator does
        std::map<QString, QVariant> beklenen;
    };
    // NUL expects SQL NULL in the column, which differs from the "0" written when washes are
    // cleared.
    const QVariant NUL;
    // Columns every completed exit writes whatever was chosen: out state, the clock's exit date
    // and time, the user, TUTARTURU "2" and KASA "0".
    const std::map<QString, QVariant> ortak = {
        {"ARACDURUM", "O"},         {"CIKISTARIHI", QDate(2024, 5, 17)}, {"CIKISSAATI", QTime(10, 0)},
        {"CIKAN", "SYSDBA"},        {"TUTARTURU", "2"},                  {"KASA", "0"},
    };
    // Worked prices with the park fee of 5: outside wash 15 writes 20 and asks 15, inside and
    // outside wash 30 writes 35 and asks 30, an other amount of 7.5 writes 12.5 and asks 7.5; the
    // fee is asked only when no wash or other amount is chosen.
    const std::vector<Durum> durumlar = {
        {"cash, nothing chosen, blank notes get the defaults",
         {},
         [](TK_OdemeF&) {},
         {{"TOPLAMUCRET", 5.0}, {"ODENEN", 5.0}, {"ODEMETURU", 0}, {"UCR_TURU", 5.0}, {"EKUCRET", 0.0},
          {"ICYIKAMA", "0"}, {"DISYIKAMA", "0"}, {"ICDISYIKAMA", "0"}, {"ACIKLA", "Normal Çıkış işlemi"},
          {"OZEL_TANIM1", "Çıkış"}, {"OZEL_TANIM2", "Çıkış işlemi"}}},
        {"card, typed notes are kept, a blank one gets its default",
         {},
         [](TK_OdemeF& e) {
             // Item 1 of the payment group is card, stored as ODEMETURU 1; TANIM2 holding only
             // spaces counts as blank and gets its default.
             e.RadioGroup1->SetItemIndex(1);
             e.MemoACIKLA->setPlainText(QStringLiteral("Sol far kırık"));
             e.EditTANIM1->setText(QStringLiteral("Mavi"));
             e.EditTANIM2->setText(QStringLiteral("   "));
         },
         {{"ODEMETURU", 1}, {"ODENEN", 5.0}, {"ACIKLA", "Sol far kırık"}, {"OZEL_TANIM1", "Mavi"},
          {"OZEL_TANIM2", "Çıkış işlemi"}}},
        {"payment not made: amount and type hidden, ODENEN kept",
         {{"ODENEN", 2.0}},
         [](TK_OdemeF& e) {
             // With the paid box unticked, the amount and payment type hide and ODENEN keeps the 2
             // stored at the entry, while the charge of 5 is still written.
             e.CheckBox1->setChecked(false);
             EXPECT_FALSE(e.RxCalcEdit1->isVisibleTo(&e));
             EXPECT_FALSE(e.RadioGroup1->isVisibleTo(&e));
         },
         {{"ODENEN", 2.0}, {"TOPLAMUCRET", 5.0}}},
        {"inside wash on an outside-wash entry keeps the other marks",
         {{"ICYIKAMA", "0"}, {"DISYIKAMA", "1"}},
         [](TK_OdemeF& e) {
             // The entry's DISYIKAMA mark opens the group on item 2; choosing inside wash adds
             // ICYIKAMA without clearing DISYIKAMA, and ICDISYIKAMA stays NULL. Worked: inside
             // wash 20 plus the park fee 5 gives the written 25, while only 20 is asked because
             // the park-fee box stays unticked.
             EXPECT_EQ(e.RadioGroupGiris->ItemIndex(), 2);
             e.RadioGroupGiris->SetItemIndex(1);
         },
         {{"ICYIKAMA", "1"}, {"DISYIKAMA", "1"}, {"ICDISYIKAMA", NUL}, {"TOPLAMUCRET", 25.0}, {"ODENEN", 20.0}}},
        {"outside wash",
         {},
         [](TK_OdemeF& e) { e.RadioGroupGiris->SetItemIndex(2); },
         {{"ICYIKAMA", NUL}, {"DISYIKAMA", "1"}, {"TOPLAMUCRET", 20.0}, {"ODENEN", 15.0}}},
        {"inside and outside wash",
         {},
         [](TK_OdemeF& e) { e.RadioGroupGiris->SetItemIndex(3); },
         {{"ICDISYIKAMA", "1"}, {"TOPLAMUCRET", 35.0}, {"ODENEN", 30.0}}},
        {"no wash on a both-wash entry clears all three marks; the shown park-fee box stays unticked",
         {{"ICYIKAMA", "1"}, {"ICDISYIKAMA", "1"}},
         [](TK_OdemeF& e) {
             // With both ICYIKAMA and ICDISYIKAMA marked, the group opens on item 3, so the
             // inside-and-outside mark wins; choosing none writes "0" to all three and, with the
             // box unticked, asks 0 of the charge of 5.
             EXPECT_EQ(e.RadioGroupGiris->ItemIndex(), 3);
             e.RadioGroupGiris->SetItemIndex(0);
         },
         {{"ICYIKAMA", "0"}, {"DISYIKAMA", "0"}, {"ICDISYIKAMA", "0"}, {"TOPLAMUCRET", 5.0}, {"ODENEN", 0.0}}},
        {"other amount",
         {},
         [](TK_OdemeF& e) { e.RxCalcEditDiger->SetValue(7.5); },
         {{"EKUCRET", 7.5}, {"TOPLAMUCRET", 12.5}, {"ODENEN", 7.5}}},
        {"extra fee of the entry comes in as the other amount",
         {{"EKUCRET", 4.0}},
         [](TK_OdemeF& e) { EXPECT_DOUBLE_EQ(e.RxCalcEditDiger->Value(), 4.0); },
         {{"EKUCRET", 4.0}, {"TOPLAMUCRET", 9.0}, {"ODENEN", 4.0}}},
        {"another tariff",
         {},
         [this](TK_OdemeF& e) {
             // UcretKodlari holds the tariff codes as text in the combo's order, so the index of
             // "6" is the item to pick; ComboUCRETChange is called by hand to reprice, here to 8,
             // and must also move the main window's combo and AboneBilgi to tariff 6.
             const int i = static_cast<int>(e.UcretKodlari.indexOf(QStringLiteral("6")));
             ASSERT_GE(i, 0);
             e.ComboUCRET->setCurrentIndex(i);
             e.ComboUCRETChange();
             EXPECT_EQ(e.LCDUcret->Metin(), QStringLiteral("8,00"));
             EXPECT_EQ(f->ComboUCRET->currentIndex(), i);
             EXPECT_EQ(f->AboneBilgi.TarifeKodu, 6);
         },
         {{"UCR_TURU", 6.0}, {"TOPLAMUCRET", 8.0}, {"ODENEN", 8.0}}},
        {"the amount typed to pay (decimal comma) is what is paid",
         {},
         [](TK_OdemeF& e) {
             // The typed "3,5" is read with a decimal comma as 3.5, and that is what ODENEN gets
             // while the charge stays 5.
             e.RxCalcEdit1->selectAll();
             QTest::keyClicks(e.RxCalcEdit1, QStringLiteral("3,5"));
         },
         {{"TOPLAMUCRET", 5.0}, {"ODENEN", 3.5}}},
    };

    int n = 0;
    for (const Durum& d : durumlar) {
        SCOPED_TRACE(d.ad);
        // Each case gets its own plate, from 34 AB 100 onwards, so its row is found apart from the
        // others.
        const QString plaka = QStringLiteral("34 AB %1").arg(100 + n++);
        const double kod = arac(plaka, d.satir);
        // The barrier counter must rise by exactly one per completed exit.
        const int bariyerOnce = cikisBariyeri;
        TK_OdemeF& e = ac(plaka);
        d.islem(e);
        e.MvWinButton1Click();
        EXPECT_EQ(e.result(), QDialog::Accepted);
        EXPECT_EQ(cikisBariyeri, bariyerOnce + 1);
        const Satir s = satir(kod);
        karsilastir(s, ortak);
        karsilastir(s, d.beklenen);
    }
    // The exit relay was pulsed once per exit (bit 1).
    int darbeler = 0;
    // Only port writes of 2 are counted, one per completed exit, so the sum equals n, the number
    // of cases run.
    for (int v : paralelDegerleri())
        darbeler += v == 2;
    EXPECT_EQ(darbeler, n);
}

TEST_F(OdemeEkraniTest, OldDebtAddedToTheTotalIsPaidButNotCharged) {
    const QString plaka = QStringLiteral("06 BC 777");
    // A past row charged 10 with nothing paid is what RxCalcEskiBorc shows as old debt.
    eskiHareket(plaka, 10, 0);
    const double kod = arac(plaka);
    TK_OdemeF& e = ac(plaka);
    EXPECT_DOUBLE_EQ(e.RxCalcEskiBorc->Value(), 10.0);
    // Before the box is ticked, the display shows only this stay's charge of 5.
    EXPECT_EQ(e.LCDUcret->Metin(), QStringLiteral("5,00"));

    // Ticking chkDahilEt adds the old debt to what is asked: 5 + 10 = 15, both in the amount box
    // and on the display.
    e.chkDahilEt->setChecked(true);
    EXPECT_DOUBLE_EQ(e.RxCalcEdit1->Value(), 15.0);
    EXPECT_EQ(e.LCDUcret->Metin(), QStringLiteral("15,00"));
    e.MvWinButton1Click();

    // This stay keeps its charge of 5 but records 15 paid, so the plate's balance, 10 + 5 charged
    // against 15 paid, comes to 0.
    karsilastir(satir(kod), {{"TOPLAMUCRET", 5.0}, {"ODENEN", 15.0}});
    EXPECT_DOUBLE_EQ(PlakaBakiye(plaka), 0.0);
}

TEST_F(OdemeEkraniTest, WritingDebtsOffTouchesOnlyRowsThatOweLeavesATraceAndNeedsTheRight) {
    // Past rows of the plate by their charge: what each owes, how it is
    // marked, and whether the write-off settles it.
    struct Gecmis {
        // Charge and payment of one past row of the plate; silinir says whether a write-off done
        // with the right settles it.
        double toplam, odenen;
        int odemeTuru;      // -2 a cancelled stay
        bool silinir;
    };
    const std::vector<Gecmis> gecmis = {
        {10, 0, 0, true},      // owes all
        {20, 5, 1, true},      // owes part
        {8, 0, -2, true},      // cancelled: its charge is owed until written off; stays cancelled, not "paid"
        {6, 15, 0, false},     // paid more (an old debt settled here): keeps its payment
        {7, 7, 0, false},      // paid
    };
    // Runs once with the right and once without, each on its own plate so the two runs' rows never
    // mix.
    for (const bool yetkili : {true, false}) {
        SCOPED_TRACE(yetkili ? "with the right" : "without the right");
        // The other plate, 34 DAK 12, differs from these only by the apostrophe and must keep its
        // debt.
        const QString plaka = yetkili ? QStringLiteral("34 D'AK 12") : QStringLiteral("34 D'AK 13");
        for (const Gecmis& g : gecmis) {
            eskiHareket(plaka, g.toplam, g.odenen);
            // Each past row is tagged with EVRAKNO 'G' plus its charge so it can be found again
            // below; the charges are distinct, so the WHERE hits one row each.
            calistir(QStringLiteral("UPDATE HAREKET SET ODEMETURU=:O, TUTARTURU='2', KASA='0', EVRAKNO='G' || "
                                    "CAST(:T AS INTEGER) WHERE PLAKA=:P AND TOPLAMUCRET=:T"),
                     {{QStringLiteral("O"), g.odemeTuru}, {QStringLiteral("P"), plaka},
                      {QStringLiteral("T"), g.toplam}});
        }
        // Added in both runs, so the other plate ends with two unpaid rows of 7, the 14 checked at
        // the end.
        eskiHareket(QStringLiteral("34 DAK 12"), 7, 0);   // another plate
        const double kod = arac(plaka);
        YetkiliGiris = yetkili;
        YetkiListesi.clear();
        TK_OdemeF& e = ac(plaka);
        // chkSifirla is enabled only when YetkiliGiris is set.
        EXPECT_EQ(e.chkSifirla->isEnabled(), yetkili);
        e.chkSifirla->setChecked(true);   // even when ticked behind the screen's back
        e.CheckBox1->setChecked(false);   // nothing paid now
        // Completing with nothing paid leaves this stay's 5 unpaid, so it is among the rows the
        // write-off can reach.
        e.MvWinButton1Click();
        EXPECT_EQ(satir(kod).at("ARACDURUM").toString(), "O");

        for (const Gecmis& g : gecmis) {
            SCOPED_TRACE(g.toplam);
            const auto rows = hareketler(plaka);
            const auto s = std::find_if(rows.begin(), rows.end(), [&](const Satir& r) {
                return r.at("EVRAKNO").toString() == QStringLiteral("G%1").arg(g.toplam);
            });
            ASSERT_NE(s, rows.end());
            // A row is settled only with the right and only if it owes; the overpaid and paid rows
            // are never touched.
            const bool silindi = yetkili && g.silinir;
            // A debt written off is not money taken: the payment stays, the
            // charge comes down to it.
            EXPECT_DOUBLE_EQ(s->at("ODENEN").toDouble(), g.odenen);
            // Worked: the row charged 20 with 5 paid comes down to 5, and its note records the 15
            // written off, formatted with ParaFormati.
            EXPECT_DOUBLE_EQ(s->at("TOPLAMUCRET").toDouble(), silindi ? g.odenen : g.toplam);
            // ODEMETURU is not rewritten, so the cancelled row stays -2 after its charge is
            // written off.
            EXPECT_EQ(s->at("ODEMETURU").toInt(), g.odemeTuru);
            const QString iz = s->at("ACIKLA").toString();
            if (silindi)
                EXPECT_EQ(iz, QStringLiteral("Borç silindi: %1 - SYSDBA 17.05.2024 10:00:00")
                                  .arg(text::formatFloat(ParaFormati, g.toplam - g.odenen)))
                    << iz.toStdString();
            else
                EXPECT_TRUE(iz.isEmpty()) << iz.toStdString();
        }
        // This stay, priced 5 and not paid, is written off with the rest.
        EXPECT_DOUBLE_EQ(satir(kod).at("ODENEN").toDouble(), 0.0);
        // With the right, this stay's unpaid 5 also comes down to 0. Balance with the right: only
        // the overpaid row remains, 6 charged against 15 paid, so -9; without it: 10 + 15 + 8 - 9
        // + 0 + 5 = 29.
        EXPECT_DOUBLE_EQ(satir(kod).at("TOPLAMUCRET").toDouble(), yetkili ? 0.0 : 5.0);
        // What remains is the overpayment (a credit, nothing owed), or
        // everything without the right.
        EXPECT_DOUBLE_EQ(PlakaBakiye(plaka), yetkili ? -9.0 : 10 + 15 + 8 - 9 + 5);
    }
    // Another plate keeps its debt.
    EXPECT_DOUBLE_EQ(PlakaBakiye(QStringLiteral("34 DAK 12")), 14.0);

    // The cash book's income is the cash really taken, on both plates:
    // 15 and 7 each; nothing for the debts written off.
    dm->Vandrel_Tr.commitRetaining();
    // The rows are committed first so the cash book's filter reads them; its single totals row
    // must count the cash taken on both plates, 15 and 7 each, which leaves out the 5 paid on the
    // ODEMETURU 1 row.
    TF_KasaHrF kasa;
    kasa.FormShow();
    kasa.IQGrapFiltreleClick();
    kasa.ToplamlariBekle();
    ASSERT_EQ(kasa.Alt_T.recordCount(), 1);
    EXPECT_DOUBLE_EQ(kasa.Alt_T.fieldByName(QStringLiteral("GELIR")).asFloat(), 2 * (15.0 + 7.0));
}

TEST_F(OdemeEkraniTest, WriteOffKeepsAnExistingNoteAndStaysWithinTheColumn) {
    const QString plaka = QStringLiteral("34 NT 1");
    eskiHareket(plaka, 10, 0);
    eskiHareket(plaka, 20, 0);
    // One row has a short note and the other a note of 200 characters, so the trace must fit
    // beside a full column.
    calistir(QStringLiteral("UPDATE HAREKET SET ACIKLA='Ön cam' WHERE PLAKA=:P AND TOPLAMUCRET=10"),
             {{QStringLiteral("P"), plaka}});
    calistir(QStringLiteral("UPDATE HAREKET SET ACIKLA=:A WHERE PLAKA=:P AND TOPLAMUCRET=20"),
             {{QStringLiteral("A"), QString(200, QChar('x'))}, {QStringLiteral("P"), plaka}});
    // Called directly, the write-off returns the number of rows it settled: both, since each one
    // owes.
    EXPECT_EQ(PlakaBorclariniSil(dm->Vandrel_DB, dm->Vandrel_Tr, plaka, QStringLiteral("AYSE"),
                                 QDateTime(QDate(2024, 5, 17), QTime(10, 0))),
              2);
    dm->Vandrel_Tr.commitRetaining();
    for (const Satir& s : hareketler(plaka)) {
        const QString not_ = s.at("ACIKLA").toString();
        // The long note is cut to make room and the whole trace is kept at its end; a short note
        // is kept and joined to the trace with " | ".
        EXPECT_LE(not_.size(), 200);
        EXPECT_TRUE(not_.endsWith(QStringLiteral(" - AYSE 17.05.2024 10:00:00"))) << not_.toStdString();
        if (not_.startsWith(QStringLiteral("Ön cam")))
            EXPECT_EQ(not_, QStringLiteral("Ön cam | Borç silindi: 10,00 - AYSE 17.05.2024 10:00:00"));
        else
            EXPECT_TRUE(not_.startsWith(QStringLiteral("xxx")) &&
                        not_.endsWith(QStringLiteral("Borç silindi: 20,00 - AYSE 17.05.2024 10:00:00")))
                << not_.toStdString();
    }
    // Both rows now charge what was paid, 0, so the plate owes nothing.
    EXPECT_DOUBLE_EQ(PlakaBakiye(plaka), 0.0);
}

TEST_F(OdemeEkraniTest, ZeroTotalRowIsDeletedOnlyWhenTheSettingsSaySo) {
    // Tariff 9 prices this stay at 0, as the display check below confirms.
    tarife(9, QStringLiteral("Bedava"), {{"BITIS1", 24.0}, {"UCRET1", 0.0}, {"GUNLUK", 0.0}});
    // Only SIFIRSIL "1" deletes the zero-total row; the two other values keep it.
    for (const auto& [sifirsil, kalir] : std::vector<std::pair<QString, bool>>{{"1", false}, {"0", true}, {"", true}}) {
        SCOPED_TRACE(sifirsil.toStdString());
        ayar(QStringLiteral("SIFIRSIL"), sifirsil);
        // Plates 35 SF 10, 35 SF 00 and 35 SF 99 keep each setting's row apart.
        const QString plaka = QStringLiteral("35 SF ") + (sifirsil.isEmpty() ? QStringLiteral("99") : sifirsil + "0");
        const double kod = arac(plaka, {}, 9);
        TK_OdemeF& e = ac(plaka);
        EXPECT_EQ(e.LCDUcret->Metin(), QStringLiteral("0,00"));
        e.MvWinButton1Click();
        EXPECT_EQ(satir(kod).empty(), !kalir);
        // The screen is accepted whether or not the row was deleted.
        EXPECT_EQ(e.result(), QDialog::Accepted);
    }
}

TEST_F(OdemeEkraniTest, FreeExitAfterYesWritesACancelledExitWithoutUserOrReceipt) {
    // Receipts are switched on, as text, so it can be seen that the free exit still prints none.
    istasyon(QStringLiteral("MAKBUZYAZ"), QStringLiteral("True"));
    istasyon(QStringLiteral("MAKBUZYAZTIP"), QStringLiteral("1"));
    // The plate box is filled beforehand so that its clearing after the free exit can be checked.
    f->EditPlakaPtsCikis->setText(QStringLiteral("XX"));
    const double kod = arac(QStringLiteral("16 FR 16"), {{"ODENEN", 3.0}});
    TK_OdemeF& e = ac(QStringLiteral("16 FR 16"));
    EXPECT_TRUE(e.MvWinButton3->isVisibleTo(&e));

    // No: nothing changes and the screen stays.
    e.MvWinButton3Click();
    // cevaplar records each question shown; nothing was queued, so this confirmation got a No.
    ASSERT_GE(cevaplar.count(), 1);
    EXPECT_EQ(cevaplar.last().text, QStringLiteral("Bu giriş çıkış işlemini iptal etmek istiyor musunuz"));
    EXPECT_EQ(satir(kod).at("ARACDURUM").toString(), "I");
    EXPECT_EQ(e.result(), 0);

    // Yes.
    e.RadioGroupGiris->SetItemIndex(1);   // the shown amount changes, the computed total does not
    // The queued Yes answers the same confirmation on the second press.
    cevaplar.enqueue(A::Yes);
    e.MvWinButton3Click();
    // Worked: the written charge is the computed 5 even though inside wash was chosen, ODENEN goes
    // from 3 to 0, ODEMETURU is -2 and CIKAN is left NULL.
    karsilastir(satir(kod), {{"ARACDURUM", "O"},
                             {"CIKISTARIHI", QDate(2024, 5, 17)},
                             {"CIKISSAATI", QTime(10, 0)},
                             {"TOPLAMUCRET", 5.0},
                             {"ODENEN", 0.0},
                             {"ODEMETURU", -2},
                             {"UCR_TURU", 5.0},
                             {"CIKAN", QVariant()},
                             {"OZEL_TANIM1", "Ücretsiz işlem"},
                             {"OZEL_TANIM2", "Ücretsiz Çıkış"},
                             {"ACIKLA", "Ücretsiz Çıkış işlemi"}});
    EXPECT_EQ(e.result(), QDialog::Accepted);
    // The barrier counter stays 0, yet the port receives one write of 2, and no receipt file is
    // spooled.
    EXPECT_EQ(cikisBariyeri, 0);
    EXPECT_TRUE(spoolDosyalari().isEmpty());
    EXPECT_TRUE(f->EditPlakaPtsCikis->text().isEmpty());
    EXPECT_EQ(paralelDegerleri(), std::vector<int>{2});
    // ODEMESEKLI is calculated from ODEMETURU, so -2 reads İptal.
    EXPECT_EQ(e.HareketIslemDS.fieldByName(QStringLiteral("ODEMESEKLI")).asString(), QStringLiteral("İptal"));
}

TEST_F(OdemeEkraniTest, CancelAndEscapeWriteNothing) {
    const double kod = arac(QStringLiteral("41 VZ 41"));
    const Satir once = satir(kod);
    // The screen opens on the main window's current movement, so that movement is placed on this
    // plate first.
    ASSERT_TRUE(f->HrkLocate(QStringLiteral("PLAKA"), QStringLiteral("41 VZ 41")));

    // Wash and write-off are set before cancelling, so it can be seen that neither reaches the
    // database.
    ekrandaYap([](TK_OdemeF& e) {
        e.RadioGroupGiris->SetItemIndex(2);
        e.chkSifirla->setChecked(true);
        e.MvWinButton2->Click();
    });
    // OdemeEkraniGoster runs the screen modally and returns its result; K_OdemeF must be cleared
    // once the screen closes.
    EXPECT_EQ(OdemeEkraniGoster(), QDialog::Rejected);
    EXPECT_EQ(K_OdemeF, nullptr);

    ekrandaYap([](TK_OdemeF& e) { QTest::keyClick(&e, Qt::Key_Escape); });
    EXPECT_EQ(OdemeEkraniGoster(), QDialog::Rejected);
    EXPECT_EQ(K_OdemeF, nullptr);

    // The whole row is compared with its state before either screen opened.
    EXPECT_EQ(satir(kod), once);
    EXPECT_EQ(cikisBariyeri, 0);
}

TEST_F(OdemeEkraniTest, TheMainWindowsExitOpensTheScreenAndTheCompletedExitIsAccepted) {
    const double kod = arac(QStringLiteral("07 AN 707"));
    // With the exit panel shown, typing the plate through plakaGir reaches the payment screen the
    // way an operator's exit does.
    f->panCIKIS->show();
    f->EditPlakaPtsCikis->setText(QStringLiteral("07 AN 707"));
    bool goruldu = false;
    ekrandaYap([&](TK_OdemeF& e) {
        goruldu = true;
        EXPECT_EQ(e.LabelPlaka->text(), QStringLiteral("07 AN 707"));
        EXPECT_EQ(e.LabelTarih->text(), QStringLiteral("17.05.2024 08:00:00"));
        EXPECT_EQ(e.LCDUcret->Metin(), QStringLiteral("5,00"));
        // Card is chosen by clicking the group's button, and completion goes through the button's
        // Click rather than the handler.
        e.RadioGroup1->Dugme(1)->click();
        e.MvWinButton1->Click();
    });
    plakaGir(QStringLiteral("07 AN 707"));
    // If the screen never opened, the message boxes shown instead are printed.
    ASSERT_TRUE(goruldu) << kutular().join('|').toStdString();
    EXPECT_EQ(K_OdemeF, nullptr);
    karsilastir(satir(kod), {{"ARACDURUM", "O"}, {"ODEMETURU", 1}, {"TOPLAMUCRET", 5.0}, {"ODENEN", 5.0}});
    // A completed exit clears the plate box and opens the barrier once.
    EXPECT_TRUE(f->EditPlakaPtsCikis->text().isEmpty());
    EXPECT_EQ(cikisBariyeri, 1);
}

// ---------------------------------------------------------------------------
// The park-fee box

TEST_F(OdemeEkraniTest, ParkFeeBoxDecidesWhatIsAskedWhileTheWrittenTotalFollowsTheSubscriber) {
    // Each case sets TOPL_DAHIL and the subscriber state, enters a vehicle with inside wash, and
    // checks the box, the asked amount and the written total.
    struct Durum {
        const char* ad;
        bool toplDahil;
        bool abone;
        bool kutuIsaretli;
        double gosterilen;
        double toplam;
    };
    const Durum durumlar[] = {
        {"no subscriber, TOPL_DAHIL False: wash price only, the park fee stays as debt", false, false, false, 20, 25},
        {"no subscriber, TOPL_DAHIL True", true, false, true, 25, 25},
        {"subscriber: wash price only, and the total too", false, true, false, 20, 20},
        {"subscriber, TOPL_DAHIL True: still unticked", true, true, false, 20, 20},
    };
    int n = 0;
    for (const Durum& d : durumlar) {
        SCOPED_TRACE(d.ad);
        toplamaDahilYaz(d.toplDahil);
        // SonAboneDurumu 2 together with AboneKodu 12 makes the row a subscriber's; AboneBilgi is
        // reset in every case so that one case's subscriber does not carry into the next.
        SonAboneDurumu = d.abone ? 2 : -1;
        f->AboneBilgi = TAboneInfoRec{};
        if (d.abone) {
            f->AboneBilgi.AboneKodu = 12;
            f->AboneBilgi.TarifeKodu = 5;
        }
        const QString plaka = QStringLiteral("20 PK %1").arg(10 + n++);
        // Worked, with inside wash 20 and park fee 5: without a subscriber the box follows
        // TOPL_DAHIL, either asking 20 and writing 25 or asking and writing 25; a subscriber is
        // asked 20 and written 20 whatever the setting.
        const double kod = arac(plaka, {{"ICYIKAMA", "1"}});
        TK_OdemeF& e = ac(plaka);
        EXPECT_EQ(e.RadioGroupGiris->ItemIndex(), 1);
        EXPECT_TRUE(e.CheckBoxParkUcreti->isVisibleTo(&e));
        EXPECT_EQ(e.CheckBoxParkUcreti->isChecked(), d.kutuIsaretli);
        // The asked amount and the display agree, the display being formatted with ParaFormati.
        EXPECT_DOUBLE_EQ(e.RxCalcEdit1->Value(), d.gosterilen);
        EXPECT_EQ(e.LCDUcret->Metin(), text::formatFloat(ParaFormati, d.gosterilen));
        // sLabelFX1 appears only for a subscriber.
        EXPECT_EQ(e.sLabelFX1->isVisibleTo(&e), d.abone);
        e.MvWinButton1Click();
        karsilastir(satir(kod), {{"TOPLAMUCRET", d.toplam}, {"ODENEN", d.gosterilen}, {"ICYIKAMA", "1"}});
    }
}

TEST_F(OdemeEkraniTest, ParkFeeBoxStaysHiddenWithoutWashOrOtherAmountAndTickingItAddsTheFee) {
    arac(QStringLiteral("22 PK 22"));
    TK_OdemeF& e = ac(QStringLiteral("22 PK 22"));
    // With neither a wash nor an other amount, the box is hidden and the park fee of 5 is what is
    // asked.
    EXPECT_FALSE(e.CheckBoxParkUcreti->isVisibleTo(&e));
    EXPECT_DOUBLE_EQ(e.RxCalcEdit1->Value(), 5.0);
    e.RxCalcEditDiger->SetValue(2.0);
    EXPECT_TRUE(e.CheckBoxParkUcreti->isVisibleTo(&e));
    // An other amount of 2 shows the box unticked and asks only the 2; ticking it adds the fee, 2
    // + 5 = 7.
    EXPECT_DOUBLE_EQ(e.RxCalcEdit1->Value(), 2.0);
    e.CheckBoxParkUcreti->setChecked(true);
    EXPECT_DOUBLE_EQ(e.RxCalcEdit1->Value(), 7.0);
}

TEST_F(OdemeEkraniTest, TheTotalFollowsTheOtherAmountAsItIsTyped) {
    arac(QStringLiteral("22 PK 22"));
    TK_OdemeF& e = ac(QStringLiteral("22 PK 22"));
    e.RxCalcEditDiger->setFocus();
    e.RxCalcEditDiger->selectAll();
    // The total follows each keystroke, not just the end of editing: after "3" it is 3, and after
    // "2" it is 32.
    QTest::keyClicks(e.RxCalcEditDiger, QStringLiteral("3"));
    EXPECT_DOUBLE_EQ(e.RxCalcEdit1->Value(), 3.0);
    QTest::keyClicks(e.RxCalcEditDiger, QStringLiteral("2"));
    EXPECT_DOUBLE_EQ(e.RxCalcEdit1->Value(), 32.0);
    EXPECT_EQ(e.LCDUcret->Metin(), text::formatFloat(ParaFormati, 32.0));
}

// ---------------------------------------------------------------------------
// Duration texts and the customer LED

TEST_F(OdemeEkraniTest, DurationLabelAndLedLineFollowTheTariffsCalendarDayMode) {
    // The LED customer display is switched on, and the currency sign TL is appended to the amount
    // on its second line.
    istasyon(QStringLiteral("LEDMUSTERIEKRANKULLAN"), QStringLiteral("True"));
    ayar(QStringLiteral("PARASIMGE"), QStringLiteral("TL"));
    struct Durum {
        const char* ad;
        double tarife;
        QDateTime giris;
        QString etiket;
        QString led;
    };
    // Tariff 7 counts calendar days and tariff 5 counts hours: from 23:00 on the 15th to 10:00 on
    // the 17th is 2 calendar days, and from 08:50 on the 16th is 25 h 10 min, of which the LED
    // line keeps only 01:10.
    const Durum durumlar[] = {
        {"calendar days, same day", 7, an(2024, 5, 17, 8, 0), QStringLiteral("0 Gün"), QStringLiteral(" DK")},
        {"calendar days, two days", 7, an(2024, 5, 15, 23, 0), QStringLiteral("2 Gün"), QStringLiteral(" DK")},
        {"hours", 5, an(2024, 5, 17, 8, 0), QStringLiteral("2 Saat 0 Dk"), QStringLiteral("02:00 DK")},
        {"hours past a day wrap on the LED", 5, an(2024, 5, 16, 8, 50), QStringLiteral("1 Gun 1 Saat 10 Dk"),
         QStringLiteral("01:10 DK")},
    };
    int n = 0;
    for (const Durum& d : durumlar) {
        SCOPED_TRACE(d.ad);
        const QString plaka = QStringLiteral("01 LD %1").arg(10 + n++);
        // arac takes the tariff and the entry time as its third and fourth arguments.
        arac(plaka, {}, d.tarife, d.giris);
        ledYazilanlar.clear();
        TK_OdemeF& e = ac(plaka);
        EXPECT_EQ(e.LabelSure->text(), d.etiket);
        EXPECT_TRUE(e.LabelSure->isVisibleTo(&e));
        ASSERT_FALSE(ledYazilanlar.isEmpty());
        // The last LED write holds four lines split on CRLF: the plate, the amount with TL, the
        // duration plus " DK" (only " DK" for calendar days), and a line of one space.
        const QStringList satirlar = ledYazilanlar.last().split(QStringLiteral("\r\n"));
        ASSERT_EQ(satirlar.size(), 4);
        EXPECT_EQ(satirlar[0], plaka);
        EXPECT_EQ(satirlar[1], e.LCDUcret->Metin() + QStringLiteral("TL"));
        EXPECT_EQ(satirlar[2], d.led);
        EXPECT_EQ(satirlar[3], QStringLiteral(" "));
    }

    // Choosing the calendar-day tariff switches the texts.
    arac(QStringLiteral("01 LD 99"));
    TK_OdemeF& e = ac(QStringLiteral("01 LD 99"));
    EXPECT_EQ(e.LabelSure->text(), QStringLiteral("2 Saat 0 Dk"));
    // Switching the combo to tariff 7 and repricing moves the label to calendar days, empties the
    // LED duration and brings the charge to 0.
    e.ComboUCRET->setCurrentIndex(static_cast<int>(e.UcretKodlari.indexOf(QStringLiteral("7"))));
    e.ComboUCRETChange();
    EXPECT_EQ(e.LabelSure->text(), QStringLiteral("0 Gün"));
    EXPECT_EQ(e.LedSureMetni(), QString());
    // Calendar days, entry and exit on the same date: no day to charge.
    EXPECT_EQ(e.LCDUcret->Metin(), QStringLiteral("0,00"));

    // Closing puts the LED back to its default lines.
    istasyon(QStringLiteral("MUSTERILEDDISPLAY1"), QStringLiteral("HOS"));
    istasyon(QStringLiteral("MUSTERILEDDISPLAY2"), QStringLiteral("GELDINIZ"));
    // FormClose writes the two default lines from the station settings followed by two CRLFs, and
    // clears K_OdemeF.
    e.FormClose();
    EXPECT_EQ(ledYazilanlar.last(), QStringLiteral("HOS\r\nGELDINIZ\r\n\r\n"));
    EXPECT_EQ(K_OdemeF, nullptr);
}

// ---------------------------------------------------------------------------
// Receipt

TEST_F(OdemeEkraniTest, TextReceiptPrintsByTheSubscriberStateAndItsSetting) {
    // A text template with four placeholders is written to the home folder and set as the receipt
    // design, with MAKBUZYAZTIP 1 for the text receipt.
    const QString sablon = dm.home.file(QStringLiteral("makbuz.txt"));
    {
        QFile s(sablon);
        ASSERT_TRUE(s.open(QIODevice::WriteOnly));
        s.write("[PLAKA];[ODEMESEKLI];[YIKAMA];[OZEL_TANIM1]\r\n");
    }
    istasyon(QStringLiteral("MAKBUZTASARIM"), sablon);
    istasyon(QStringLiteral("MAKBUZYAZTIP"), QStringLiteral("1"));
    struct Durum {
        int abone;
        const char* makbuz;
        const char* makbuzAbone;
        bool yazilir;
    };
    // Without a subscriber (-1) MAKBUZYAZ decides; in state 2 MAKBUZYAZABONE decides; in state 1
    // nothing is printed even with MAKBUZYAZ on.
    const Durum durumlar[] = {
        {-1, "True", "False", true},
        {-1, "False", "True", false},
        {2, "False", "True", true},
        {1, "True", "False", false},
    };
    int n = 0, basilan = 0;
    for (const Durum& d : durumlar) {
        SCOPED_TRACE(n);
        istasyon(QStringLiteral("MAKBUZYAZ"), QString::fromLatin1(d.makbuz));
        istasyon(QStringLiteral("MAKBUZYAZABONE"), QString::fromLatin1(d.makbuzAbone));
        const QString plaka = QStringLiteral("34 MK %1").arg(10 + n++);
        arac(plaka);
        TK_OdemeF& e = ac(plaka);
        // SonAboneDurumu is set after opening, so it is read when the exit is completed.
        SonAboneDurumu = d.abone;
        e.RadioGroupGiris->SetItemIndex(3);
        e.MvWinButton1Click();
        basilan += d.yazilir;
        // One more spooled file is expected per printed receipt, and none otherwise.
        ASSERT_EQ(spoolDosyalari().size(), basilan);
        if (d.yazilir) {
            // The spooled bytes are Latin-1, with Turkish letters given as plain ASCII: Nakit for
            // cash, Ic ve Dis for the wash and Cikis for the default free text.
            EXPECT_EQ(spoolBaytlari(spoolDosyalari().last()), (plaka + ";Nakit;Ic ve Dis;Cikis\r\n").toLatin1());
        }
        EXPECT_EQ(e.result(), QDialog::Accepted);
    }
}

TEST_F(OdemeEkraniTest, DesignedReceiptPrintsThisRow) {
    istasyon(QStringLiteral("MAKBUZYAZ"), QStringLiteral("True"));
    istasyon(QStringLiteral("MAKBUZYAZTIP"), QStringLiteral("0"));
    QString istenenAyar, yazilan;
    db::DataSetBase* veri = nullptr;
    QString ayarDosyasi;
    // The layout lookup returns a fixed name, and the print hook records what it is given, along
    // with FisVeriSeti and RaporAyarDosyasi as they stand during the print.
    f->Raporlar.DosyasiAl = [&](const QString& ayar, const QString&) {
        istenenAyar = ayar;
        return QStringLiteral("makbuz.mlf");
    };
    f->Raporlar.Yazdir = [&](const QString& d) {
        yazilan = d;
        veri = FisVeriSeti;
        ayarDosyasi = RaporAyarDosyasi;
    };

    arac(QStringLiteral("34 DZ 11"));
    TK_OdemeF& e = ac(QStringLiteral("34 DZ 11"));
    e.MvWinButton1Click();
    // The designed receipt asks for makbuzayar.ini under IniDizini, prints from the screen's own
    // HareketIslemDS, and leaves RaporAyarDosyasi empty afterwards.
    EXPECT_EQ(istenenAyar, IniDizini() + QStringLiteral("makbuzayar.ini"));
    EXPECT_EQ(yazilan, QStringLiteral("makbuz.mlf"));
    EXPECT_EQ(veri, &e.HareketIslemDS);
    EXPECT_EQ(ayarDosyasi, IniDizini() + QStringLiteral("makbuzayar.ini"));
    EXPECT_TRUE(RaporAyarDosyasi.isEmpty());
    EXPECT_EQ(cikisBariyeri, 1);
    EXPECT_EQ(e.result(), QDialog::Accepted);
}

TEST_F(OdemeEkraniTest, TheDesignedReceiptPrintsFromTheDefaultLayout) {
    istasyon(QStringLiteral("MAKBUZYAZ"), QStringLiteral("True"));
    istasyon(QStringLiteral("MAKBUZYAZTIP"), QStringLiteral("0"));
    arac(QStringLiteral("34 DZ 12"));
    TK_OdemeF& e = ac(QStringLiteral("34 DZ 12"));
    e.MvWinButton1Click();
    EXPECT_EQ(e.result(), QDialog::Accepted);
    // Without hooks the default layout is rendered to a PDF in the spool folder; its text must
    // carry the heading and this plate.
    ASSERT_EQ(spoolPdfleri().size(), 1) << kutular().join('|').toStdString();
    const QString makbuz = pdfMetni(spoolPdfleri().first());
    EXPECT_TRUE(makbuz.contains(QStringLiteral("ÖDEME MAKBUZU"))) << makbuz.toStdString();
    EXPECT_TRUE(makbuz.contains(QStringLiteral("34 DZ 12"))) << makbuz.toStdString();
    // The default layout also leaves RaporAyarDosyasi empty afterwards.
    EXPECT_TRUE(RaporAyarDosyasi.isEmpty());
}

// A receipt that cannot be made once the exit is stored: the operator is
// told, the exit completes and the screen closes; pressing again writes and
// pulses nothing more.
TEST_F(OdemeEkraniTest, AReceiptThatCannotBeMadeDoesNotStopTheStoredExit) {
    istasyon(QStringLiteral("MAKBUZYAZ"), QStringLiteral("True"));
    f->Raporlar.DosyasiAl = [](const QString&, const QString&) { return QString(); };   // no layout to be had
    const QString sablon = dm.home.file(QStringLiteral("makbuz.txt"));
    {
        QFile s(sablon);
        ASSERT_TRUE(s.open(QIODevice::WriteOnly));
        s.write("[PLAKA]\r\n");
    }
    istasyon(QStringLiteral("MAKBUZTASARIM"), sablon);

    struct Durum {
        const char* ad;
        const char* tip;              // MAKBUZYAZTIP
        bool yazmaHatasi;             // the print file cannot be written
    };
    const Durum durumlar[] = {
        {"designed receipt without a layout", "0", false},
        {"text receipt whose print file cannot be written", "1", true},
    };
    int n = 0;
    for (const Durum& d : durumlar) {
        SCOPED_TRACE(d.ad);
        istasyon(QStringLiteral("MAKBUZYAZTIP"), QString::fromLatin1(d.tip));
        // A folder where the print file goes: writing it fails.
        const QString engel = QDir(TempDizini()).filePath(QStringLiteral("print.prn"));
        if (d.yazmaHatasi) {
            // The directory created at the print file's path is what makes the write fail; it is
            // removed at the end of the case.
            ASSERT_TRUE(QDir().mkpath(engel));
        }
        const QString plaka = QStringLiteral("34 MH %1").arg(10 + n++);
        const double kod = arac(plaka);
        const int bariyerOnce = cikisBariyeri;
        // Counts only the port writes of 2, the exit pulses.
        const auto darbeler = [this] {
            int k = 0;
            for (int v : paralelDegerleri())
                k += v == 2;
            return k;
        };
        const int darbeOnce = darbeler();
        const int kutuOnce = cevaplar.count();

        TK_OdemeF& e = ac(plaka);
        e.MvWinButton1Click();
        // Completing still accepts the screen, opens the barrier once and pulses the port once.
        EXPECT_EQ(e.result(), QDialog::Accepted);
        EXPECT_EQ(cikisBariyeri, bariyerOnce + 1);
        EXPECT_EQ(darbeler(), darbeOnce + 1);
        // Exactly one message is shown, telling that the exit was saved but the receipt could not
        // be made.
        ASSERT_EQ(cevaplar.count(), kutuOnce + 1);
        EXPECT_TRUE(cevaplar.last().text.startsWith(QStringLiteral("Çıkış kaydedildi, makbuz yazdırılamadı.")))
            << cevaplar.last().text.toStdString();
        const Satir s = satir(kod);
        EXPECT_EQ(s.at("ARACDURUM").toString(), "O");
        const QTime cikis = s.at("CIKISSAATI").toTime();

        // A second press changes nothing.
        saatiKur(an(2024, 5, 17, 10, 5));
        e.MvWinButton1Click();
        EXPECT_EQ(cikisBariyeri, bariyerOnce + 1);
        EXPECT_EQ(darbeler(), darbeOnce + 1);
        // The exit time is unchanged, so nothing was stored again.
        EXPECT_EQ(satir(kod).at("CIKISSAATI").toTime(), cikis);
        saatiKur(an(2024, 5, 17, 10, 0));
        if (d.yazmaHatasi)
            QDir(engel).removeRecursively();
    }
}

// ---------------------------------------------------------------------------
// Refused input and an exit completed elsewhere

TEST_F(OdemeEkraniTest, NegativeAmountsAreRefusedAndNothingIsStored) {
    struct Durum {
        const char* ad;
        std::function<void(TK_OdemeF&)> islem;
        QString mesaj;
    };
    // Each case sets a negative amount, either with SetValue or by typing "-2,5"; completion must
    // refuse it with that box's own message.
    const Durum durumlar[] = {
        {"other amount", [](TK_OdemeF& e) { e.RxCalcEditDiger->SetValue(-5); },
         QStringLiteral("Diğer tutar sıfırdan küçük olamaz.")},
        {"amount paid", [](TK_OdemeF& e) { e.RxCalcEdit1->SetValue(-1); },
         QStringLiteral("Ödenecek tutar sıfırdan küçük olamaz.")},
        {"amount paid typed", [](TK_OdemeF& e) {
             e.RxCalcEdit1->selectAll();
             QTest::keyClicks(e.RxCalcEdit1, QStringLiteral("-2,5"));
         },
         QStringLiteral("Ödenecek tutar sıfırdan küçük olamaz.")},
    };
    int n = 0;
    for (const Durum& d : durumlar) {
        SCOPED_TRACE(d.ad);
        const QString plaka = QStringLiteral("34 NG %1").arg(10 + n++);
        const double kod = arac(plaka);
        const Satir once = satir(kod);
        TK_OdemeF& e = ac(plaka);
        d.islem(e);
        e.MvWinButton1Click();
        ASSERT_FALSE(cevaplar.records().empty());
        EXPECT_EQ(cevaplar.last().text, d.mesaj);
        // The refused row is unchanged and the screen stays open, with result 0.
        EXPECT_EQ(satir(kod), once);
        EXPECT_EQ(e.result(), 0);
    }
    // No barrier opening and no port write in any refused case.
    EXPECT_EQ(cikisBariyeri, 0);
    EXPECT_TRUE(paralelDegerleri().empty());

    // Unpaid, the amount to pay is not written and not checked.
    const double kod = arac(QStringLiteral("34 NG 99"), {{"ODENEN", 1.0}});
    TK_OdemeF& e = ac(QStringLiteral("34 NG 99"));
    // With payment unticked, the negative amount is neither checked nor written: the row goes out
    // keeping its ODENEN of 1.
    e.RxCalcEdit1->SetValue(-1);
    e.CheckBox1->setChecked(false);
    e.MvWinButton1Click();
    karsilastir(satir(kod), {{"ARACDURUM", "O"}, {"ODENEN", 1.0}});
}

// An amount typed past 999.999.999 stays as typed (no digit dropped, no
// cut to what fitted) and is refused with its message, when the typing ends
// and on completing; a total that the fee takes past it is refused too.
// Nothing is stored until the amounts fit; the largest total is stored.
TEST_F(OdemeEkraniTest, AmountsPastTheLargestAreRefusedAsTypedAndNothingIsStored) {
    const QString enBuyuk = QStringLiteral("Bir tutar en fazla 999.999.999 olabilir.");
    // Worked: 999.999.994 typed as the other amount, plus the unticked fee of 5, gives a total of
    // 999.999.999, the largest allowed, which is stored with 999.999.994 paid.
    const struct {
        const char* ad;
        bool diger; // typed into "Diğer", else into "Ödenecek Tutar"
        const char* yazilan;
        double tutar;  // the box's amount after the typing
        QString mesaj; // empty: stored
    } durumlar[] = {
        {"other, digits", true, "1000000000", 1e9, enBuyuk},
        {"other, with points", true, "1.000.000.000", 1e9, enBuyuk},
        {"other, far past", true, "5.000.000.000.000", 5e12, enBuyuk},
        {"amount to pay", false, "1.000.000.000", 1e9, enBuyuk},
        // 999.999.999 with the park fee of 5 unticked: 999.999.999 asked,
        // 1.000.000.004 would be written
        {"other at the largest, fee on top", true, "999.999.999", 999999999,
         QStringLiteral("Bu çıkışın toplam tutarı 1.000.000.004,00 olur. ") + enBuyuk},
        {"total at the largest", true, "999.999.994", 999999994, QString()},
    };
    int n = 0;
    for (const auto& d : durumlar) {
        SCOPED_TRACE(d.ad);
        const QString plaka = QStringLiteral("34 BT %1").arg(10 + n++);
        const double kod = arac(plaka);
        const Satir once = satir(kod);
        TK_OdemeF& e = ac(plaka);
        // Each case types either into the other-amount box or into the amount-to-pay box, as its
        // flag chooses.
        TOdemeTutarEdit* kutu = d.diger ? e.RxCalcEditDiger : e.RxCalcEdit1;
        kutu->setFocus();
        kutu->selectAll();
        QTest::keyClicks(kutu, QString::fromUtf8(d.yazilan));
        // The box keeps the text exactly as typed, with points taken as thousands separators.
        EXPECT_EQ(kutu->text(), QString::fromUtf8(d.yazilan));
        // as leaving the box does: the text taken, then the editing ended
        cevaplar.clear();
        // interpretText followed by editingFinished is what leaving the box does; the check made
        // on leaving runs here.
        kutu->interpretText();
        emit kutu->editingFinished();
        EXPECT_DOUBLE_EQ(kutu->Value(), d.tutar);
        // A message on leaving comes only when the box's own amount passes 999.999.999; the
        // fee-on-top case is refused only on completing.
        if (d.tutar > 999999999) {
            ASSERT_FALSE(cevaplar.records().empty());
            EXPECT_EQ(cevaplar.last().text, enBuyuk);
        } else {
            EXPECT_TRUE(cevaplar.records().empty()) << cevaplar.last().text.toStdString();
        }
        cevaplar.clear();
        e.MvWinButton1Click();
        // Completing does not cut the amount either.
        EXPECT_DOUBLE_EQ(kutu->Value(), d.tutar);
        if (!d.mesaj.isEmpty()) {
            ASSERT_FALSE(cevaplar.records().empty());
            EXPECT_EQ(cevaplar.last().text, d.mesaj);
            EXPECT_EQ(satir(kod), once);
            EXPECT_EQ(e.result(), 0);
        } else {
            karsilastir(satir(kod), {{"ARACDURUM", "O"},
                                     {"TOPLAMUCRET", 999999999.0},
                                     {"ODENEN", 999999994.0},
                                     {"EKUCRET", 999999994.0}});
        }
    }
}

// For both kinds of exit, another workstation marks the row out after this screen has opened; the
// exit here must be refused with a message, the row must stay as the other workstation left it,
// and there must be no barrier opening or port write.
TEST_F(OdemeEkraniTest, AnExitCompletedAtAnotherWorkstationIsNotStoredAgain) {
    for (const bool ucretsiz : {false, true}) {
        SCOPED_TRACE(ucretsiz ? "free exit" : "paid exit");
        const QString plaka = ucretsiz ? QStringLiteral("34 ZC 2") : QStringLiteral("34 ZC 1");
        const double kod = arac(plaka);
        TK_OdemeF& e = ac(plaka);
        // The other workstation's exit, committed while this screen is open.
        calistir(QStringLiteral("UPDATE HAREKET SET ARACDURUM='O', CIKAN='KASA2', TOPLAMUCRET=9 WHERE BLHRKKODU=:K"),
                 {{QStringLiteral("K"), kod}});
        // Taken after the other workstation's update, so the comparison shows that this screen
        // writes nothing on top of it.
        const Satir once = satir(kod);
        if (ucretsiz) {
            cevaplar.enqueue(A::Yes);
            e.MvWinButton3Click();
        } else {
            e.MvWinButton1Click();
        }
        ASSERT_FALSE(cevaplar.records().empty());
        EXPECT_EQ(cevaplar.last().text, QStringLiteral("Bu araç zaten çıkış yapmış."));
        EXPECT_EQ(satir(kod), once);
        EXPECT_EQ(e.result(), 0);
    }
    EXPECT_EQ(cikisBariyeri, 0);
    EXPECT_TRUE(paralelDegerleri().empty());
}

// ---------------------------------------------------------------------------
// Opening: rights, the movement list, calculated fields, impound vehicles

TEST_F(OdemeEkraniTest, RightsShowTheFreeButtonAndEnableTariffAndNotes) {
    arac(QStringLiteral("10 YT 10"));
    // Without any right, the free button is hidden and the tariff and note fields are disabled;
    // the three rights listed below turn them on.
    YetkiliGiris = false;
    YetkiListesi.clear();
    TK_OdemeF& e = ac(QStringLiteral("10 YT 10"));
    EXPECT_FALSE(e.MvWinButton3->isVisibleTo(&e));
    EXPECT_FALSE(e.ComboUCRET->isEnabled());
    EXPECT_FALSE(e.MemoACIKLA->isEnabled());
    EXPECT_FALSE(e.EditTANIM1->isEnabled());
    EXPECT_FALSE(e.EditTANIM2->isEnabled());

    YetkiListesi = {QStringLiteral("UCRETSIZ_CIKIS"), QStringLiteral("ODEMETARIFEDEGISTIR"),
                    QStringLiteral("BILGIDEGISTIR")};
    TK_OdemeF& e2 = ac(QStringLiteral("10 YT 10"));
    EXPECT_TRUE(e2.MvWinButton3->isVisibleTo(&e2));
    EXPECT_TRUE(e2.ComboUCRET->isEnabled());
    EXPECT_TRUE(e2.MemoACIKLA->isEnabled());
    EXPECT_TRUE(e2.EditTANIM2->isEnabled());
    // Captions of the two free texts come from the main window.
    EXPECT_EQ(e2.LabelTANIM1->text(), f->LabelTANIM1->text());
}

TEST_F(OdemeEkraniTest, OpeningFillsNotesAndTariffAndTheSubscribersTariffWins) {
    // Tariff 6 is Kamyon; the row's notes and free texts are loaded into their fields.
    arac(QStringLiteral("11 AC 11"), {{"ACIKLA", QStringLiteral("Not")}, {"OZEL_TANIM1", QStringLiteral("Kırmızı")},
                                      {"OZEL_TANIM2", QStringLiteral("Sedan")}},
         6);
    TK_OdemeF& e = ac(QStringLiteral("11 AC 11"));
    EXPECT_EQ(e.MemoACIKLA->toPlainText(), QStringLiteral("Not"));
    EXPECT_EQ(e.EditTANIM1->text(), QStringLiteral("Kırmızı"));
    EXPECT_EQ(e.EditTANIM2->text(), QStringLiteral("Sedan"));
    EXPECT_EQ(e.ComboUCRET->currentText(), QStringLiteral("Kamyon"));
    EXPECT_EQ(static_cast<double>(e.TarifeKodu), 6.0);
    // HesaplananToplam gives the computed charge, 8 for tariff 6 over this two-hour stay.
    EXPECT_DOUBLE_EQ(e.HesaplananToplam(), 8.0);

    // A subscriber's tariff, 5 here, replaces the row's 6 on opening.
    f->AboneBilgi.AboneKodu = 3;
    f->AboneBilgi.TarifeKodu = 5;
    TK_OdemeF& e2 = ac(QStringLiteral("11 AC 11"));
    EXPECT_EQ(e2.ComboUCRET->currentText(), QStringLiteral("Otomobil"));
    EXPECT_EQ(static_cast<double>(e2.TarifeKodu), 5.0);
    // A subscriber without a wash or other amount pays nothing here.
    EXPECT_DOUBLE_EQ(e2.RxCalcEdit1->Value(), 0.0);

    // An unlisted tariff falls back to the first entry.
    f->AboneBilgi = TAboneInfoRec{};
    // Tariff 77 is not in the list, so the first entry and its code are used.
    arac(QStringLiteral("11 AC 12"), {}, 77);
    TK_OdemeF& e3 = ac(QStringLiteral("11 AC 12"));
    EXPECT_EQ(e3.ComboUCRET->currentIndex(), 0);
    EXPECT_EQ(static_cast<double>(e3.TarifeKodu), e3.UcretKodlari.value(0).toDouble());
}

TEST_F(OdemeEkraniTest, WhileTheMovementListIsOpenItsStoredTotalIsShownAndNotRecalculated) {
    // This movement's stored total is 12, and the plate also has an unpaid past row of 10.
    const double kod = arac(QStringLiteral("12 LS 12"), {{"TOPLAMUCRET", 12.0}});
    eskiHareket(QStringLiteral("12 LS 12"), 10, 0);
    db::DataSet& liste = dm->HareketAra_Ds;
    liste.close();
    // The list is limited to this one movement, so its current row is 12 LS 12.
    liste.setSelectSql(QStringLiteral("select * from HAREKET WHERE BLHRKKODU=%1").arg(kod));
    liste.open();
    // While this hook returns the list, the screen opens on the list's row rather than the main
    // window's 12 LS 13, shows the stored 12 as the charge, and shows no old debt even though one
    // of 10 exists.
    f->Formlar.HareketListesiAcik = [&liste] { return &liste; };
    // The main window's current movement is another one.
    arac(QStringLiteral("12 LS 13"));
    ASSERT_TRUE(f->HrkLocate(QStringLiteral("PLAKA"), QStringLiteral("12 LS 13")));
    ekran = std::make_unique<TK_OdemeF>(f.get());
    TK_OdemeF& e = *ekran;
    e.FormShow();
    EXPECT_EQ(e.LabelPlaka->text(), QStringLiteral("12 LS 12"));
    EXPECT_EQ(e.LCDUcret->Metin(), QStringLiteral("12,00"));
    EXPECT_DOUBLE_EQ(e.RxCalcEdit1->Value(), 12.0);
    EXPECT_DOUBLE_EQ(e.RxCalcEskiBorc->Value(), 0.0);
    // Ticking the old debt and choosing both washes leave the asked 12 as it is.
    e.chkDahilEt->setChecked(true);
    e.RadioGroupGiris->SetItemIndex(3);
    EXPECT_DOUBLE_EQ(e.RxCalcEdit1->Value(), 12.0);
    // The hook is cleared so that later screens open on the main window's movement again.
    f->Formlar.HareketListesiAcik = nullptr;
}

TEST_F(OdemeEkraniTest, CalculatedFieldsOfTheRow) {
    struct Durum {
        Alanlar satir;
        QString odemeSekli, yikama, tarife;
    };
    // ODEMETURU 0, 1, -1 and -2 read Nakit, Kredi Kartı, Abone Çıkışı and İptal, and any other
    // value reads empty; with ICDISYIKAMA set, the wash reads İç ve Dış.
    const Durum durumlar[] = {
        {{{"ODEMETURU", 0}}, "Nakit", "", "Otomobil"},
        {{{"ODEMETURU", 1}, {"ICYIKAMA", "1"}}, "Kredi Kartı", "İç", "Otomobil"},
        {{{"ODEMETURU", -1}, {"DISYIKAMA", "1"}}, "Abone Çıkışı", "Dış", "Otomobil"},
        {{{"ODEMETURU", -2}, {"ICYIKAMA", "1"}, {"ICDISYIKAMA", "1"}}, "İptal", "İç ve Dış", "Otomobil"},
        {{{"ODEMETURU", 5}}, "", "", "Otomobil"},
    };
    int n = 0;
    for (const Durum& d : durumlar) {
        SCOPED_TRACE(n);
        const QString plaka = QStringLiteral("34 HS %1").arg(10 + n++);
        arac(plaka, d.satir);
        TK_OdemeF& e = ac(plaka);
        db::DataSet& h = e.HareketIslemDS;
        EXPECT_EQ(h.fieldByName(QStringLiteral("ODEMESEKLI")).asString(), d.odemeSekli);
        EXPECT_EQ(h.fieldByName(QStringLiteral("YIKAMA")).asString(), d.yikama);
        EXPECT_EQ(h.fieldByName(QStringLiteral("UCR_TURU_C")).asString(), d.tarife);
        // PLAKABARKOD wraps the plate in asterisks, and the two STR fields mirror whether their
        // column holds "1".
        EXPECT_EQ(h.fieldByName(QStringLiteral("PLAKABARKOD")).asString(), "*" + plaka + "*");
        EXPECT_EQ(h.fieldByName(QStringLiteral("ICYIKAMASTR")).value().toBool(),
                  h.fieldByName(QStringLiteral("ICYIKAMA")).asString() == "1");
        EXPECT_EQ(h.fieldByName(QStringLiteral("ICDISYIKAMASTR")).value().toBool(),
                  h.fieldByName(QStringLiteral("ICDISYIKAMA")).asString() == "1");
    }
    // No tariff on the row: "Standart"; a tariff not listed: empty.
    const double k1 = arac(QStringLiteral("34 HS 90"));
    // A NULL tariff reads Standart, while the unlisted 77 below reads empty.
    calistir(QStringLiteral("UPDATE HAREKET SET UCR_TURU=NULL WHERE BLHRKKODU=:K"), {{QStringLiteral("K"), k1}});
    EXPECT_EQ(ac(QStringLiteral("34 HS 90")).HareketIslemDS.fieldByName(QStringLiteral("UCR_TURU_C")).asString(),
              QStringLiteral("Standart"));
    arac(QStringLiteral("34 HS 91"), {}, 77);
    EXPECT_EQ(ac(QStringLiteral("34 HS 91")).HareketIslemDS.fieldByName(QStringLiteral("UCR_TURU_C")).asString(),
              QString());
}

TEST_F(OdemeEkraniTest, ImpoundVehicle) {
    satirEkle(QStringLiteral("YEDIEMIN"), {{"BLYEKODU", 3.0}, {"FIILIHACIZ", 1}});
    satirEkle(QStringLiteral("YEDIEMIN"), {{"BLYEKODU", 4.0}, {"FIILIHACIZ", 0}});
    // Yediemin record 3 is under actual seizure and record 4 is not; both rows carry a stored
    // total of 100.
    const double kod3 = arac(QStringLiteral("34 YE 3"), {{"BLYEKODU", 3.0}, {"TOPLAMUCRET", 100.0}});
    const double kod4 = arac(QStringLiteral("34 YE 4"), {{"BLYEKODU", 4.0}, {"TOPLAMUCRET", 100.0}});

    // Actual seizure is announced on opening; the exit stays possible.
    TK_OdemeF& e = ac(QStringLiteral("34 YE 3"));
    // The seizure notice comes on opening; the asked amount is the stored 100 plus the park fee of
    // 5, that is 105.
    ASSERT_GE(cevaplar.count(), 1);
    EXPECT_EQ(cevaplar.last().text, QStringLiteral("Bu Araca Fiili Haciz İşlemi Uygulanmaktadır."));
    // The stored total comes on top of the park fee.
    EXPECT_DOUBLE_EQ(e.RxCalcEdit1->Value(), 105.0);

    // No free exit.
    const int kutuSayisi = cevaplar.count();
    e.MvWinButton3Click();
    // The free button is refused with its message for a vehicle with a yediemin record, and the
    // row stays inside.
    ASSERT_EQ(cevaplar.count(), kutuSayisi + 1);
    EXPECT_EQ(cevaplar.last().text, QStringLiteral("Yediemin kayıdı olan araçlar ücretsiz çıkamazlar."));
    EXPECT_EQ(satir(kod3).at("ARACDURUM").toString(), "I");

    // Without the impound card the hand-over cannot be done: the exit is
    // not saved and the vehicle stays inside.
    e.MvWinButton1Click();
    EXPECT_EQ(satir(kod3).at("ARACDURUM").toString(), "I");
    // The refused exit also leaves HareketIslemDS out of edit.
    EXPECT_FALSE(e.HareketIslemDS.editing());

    // A card that records the hand-over: the exit is saved.
    double kartKodu = 0;
    bool kartCikis = false;
    // The hook stands in for the card: it records the code and the exit flag and writes the
    // hand-over date, after which the exit is saved with 105 charged and paid.
    YediEminKartiGoster = [&](double k, bool cikis) {
        kartKodu = k;
        kartCikis = cikis;
        calistir(QStringLiteral("UPDATE YEDIEMIN SET CIKISTARIHI=:T WHERE BLYEKODU=:K"),
                 {{QStringLiteral("T"), QDate(2024, 5, 17)}, {QStringLiteral("K"), k}});
    };
    TK_OdemeF& e4 = ac(QStringLiteral("34 YE 4"));
    e4.MvWinButton1Click();
    EXPECT_EQ(kartKodu, 4.0);
    EXPECT_TRUE(kartCikis);
    karsilastir(satir(kod4), {{"ARACDURUM", "O"}, {"TOPLAMUCRET", 105.0}, {"ODENEN", 105.0}});
    EXPECT_EQ(e4.result(), QDialog::Accepted);
}

// ---------------------------------------------------------------------------
// Information change

TEST_F(OdemeEkraniTest, InformationChangeSavesNotesAndTariffOnly) {
    const double kod = arac(QStringLiteral("55 BD 55"), {{"ACIKLA", QStringLiteral("Eski")}});
    ASSERT_TRUE(f->HrkLocate(QStringLiteral("PLAKA"), QStringLiteral("55 BD 55")));
    ekran = std::make_unique<TK_OdemeF>(f.get());
    TK_OdemeF& e = *ekran;
    // The information-change layout shows the given title and MvWinButton4 to save, and hides the
    // exit buttons and Panel6.
    e.BilgiDegistirmeDuzeni(QStringLiteral("Araç Bilgi Değişikliği"));
    e.FormShow();
    EXPECT_EQ(e.windowTitle(), QStringLiteral("Araç Bilgi Değişikliği"));
    EXPECT_TRUE(e.MvWinButton4->isVisibleTo(&e));
    EXPECT_FALSE(e.MvWinButton1->isVisibleTo(&e));
    EXPECT_FALSE(e.MvWinButton3->isVisibleTo(&e));
    EXPECT_FALSE(e.Panel6->isVisibleTo(&e));

    e.MemoACIKLA->setPlainText(QStringLiteral("Yeni not"));
    e.EditTANIM1->setText(QStringLiteral("Beyaz"));
    e.EditTANIM2->clear();
    e.ComboUCRET->setCurrentIndex(static_cast<int>(e.UcretKodlari.indexOf(QStringLiteral("6"))));
    e.ComboUCRETChange();

    // Only the form in the unit's variable saves.
    K_OdemeF = nullptr;
    e.MvWinButton4Click();
    EXPECT_EQ(satir(kod).at("ACIKLA").toString(), QStringLiteral("Eski"));
    K_OdemeF = &e;

    e.MvWinButton4Click();
    // Only the notes, the free texts and the tariff change; the row stays inside with no exit date
    // or total, and no barrier opens.
    karsilastir(satir(kod), {{"ACIKLA", "Yeni not"},
                             {"OZEL_TANIM1", "Beyaz"},
                             {"OZEL_TANIM2", ""},
                             {"UCR_TURU", 6.0},
                             {"ARACDURUM", "I"},
                             {"CIKISTARIHI", QVariant()},
                             {"TOPLAMUCRET", QVariant()}});
    EXPECT_EQ(e.result(), QDialog::Accepted);
    EXPECT_EQ(cikisBariyeri, 0);
}

TEST_F(OdemeEkraniTest, InformationChangeThroughTheModalScreenWithEnter) {
    const double kod = arac(QStringLiteral("56 BD 56"));
    ASSERT_TRUE(f->HrkLocate(QStringLiteral("PLAKA"), QStringLiteral("56 BD 56")));
    ekrandaYap([](TK_OdemeF& e) {
        // Focus starts on the notes; Return in a free-text field saves the change and accepts the
        // screen.
        EXPECT_EQ(e.focusWidget(), e.MemoACIKLA);
        e.EditTANIM1->setFocus();
        e.EditTANIM1->setText(QStringLiteral("Gri"));
        QTest::keyClick(e.EditTANIM1, Qt::Key_Return);
    });
    // Opened this way, the screen saves the change without an exit, so the row stays inside.
    EXPECT_EQ(OdemeEkraniGoster(true, QStringLiteral("Araç Bilgi değiştir")), QDialog::Accepted);
    karsilastir(satir(kod), {{"OZEL_TANIM1", "Gri"}, {"ARACDURUM", "I"}});
}

TEST_F(OdemeEkraniTest, DoubleClickOnThePlateCaptionTogglesTheTariffPeriods) {
    arac(QStringLiteral("57 GR 57"));
    TK_OdemeF& e = ac(QStringLiteral("57 GR 57"));
    EXPECT_FALSE(e.GridTarifeDT->isVisibleTo(&e));
    // A double click on Label3 shows the tariff grid; calling the handler again hides it.
    QTest::mouseDClick(e.Label3, Qt::LeftButton);
    EXPECT_TRUE(e.GridTarifeDT->isVisibleTo(&e));
    e.Label3DblClick();
    EXPECT_FALSE(e.GridTarifeDT->isVisibleTo(&e));
}

// A car whose plate was not read is no plate's account: writing its debts
// off at its exit settles its own stay and leaves the debts of the other
// unread cars as they are.
// Every car whose plate was not read shares the plate OKUNAMADI: an unread
// car at the exit owes nothing of the others' open visits, on the screen
// or in what it is asked to pay.
TEST_F(OdemeEkraniTest, AnUnreadCarIsNotAskedTheOtherUnreadCarsDebts) {
    const QString plaka = QStringLiteral("OKUNAMADI");
    eskiHareket(plaka, 10, 0);
    eskiHareket(plaka, 20, 5);
    arac(plaka);
    // PlakaBakiye gives 0 for this plate in upper or lower case, even though the rows above owe 10
    // and 15.
    TK_OdemeF& e = ac(plaka);
    EXPECT_EQ(e.RxCalcEskiBorc->Value(), 0.0);
    EXPECT_EQ(PlakaBakiye(plaka), 0.0);
    EXPECT_EQ(PlakaBakiye(QStringLiteral("okunamadi")), 0.0);
}

TEST_F(OdemeEkraniTest, WritingOffAnUnreadCarsDebtsLeavesTheOtherUnreadCars) {
    const QString plaka = QStringLiteral("OKUNAMADI");
    eskiHareket(plaka, 10, 0);   // two other cars, not read either
    eskiHareket(plaka, 20, 5);
    const double kod = arac(plaka);
    YetkiliGiris = true;
    YetkiListesi.clear();
    TK_OdemeF& e = ac(plaka);
    ASSERT_TRUE(e.chkSifirla->isEnabled());
    e.chkSifirla->setChecked(true);
    e.CheckBox1->setChecked(false);
    // With the right and the box ticked, the write-off runs for this stay, yet the two other
    // unread rows keep their charges, 30 in all with 5 paid, and get no note.
    e.MvWinButton1Click();
    EXPECT_EQ(satir(kod).at("ARACDURUM").toString(), "O");
    double toplam = 0, odenen = 0;
    for (const Satir& s : hareketler(plaka))
        if (s.at("BLHRKKODU").toDouble() != kod) {
            toplam += s.at("TOPLAMUCRET").toDouble();
            odenen += s.at("ODENEN").toDouble();
            EXPECT_TRUE(s.at("ACIKLA").toString().isEmpty()) << s.at("ACIKLA").toString().toStdString();
        }
    EXPECT_DOUBLE_EQ(toplam, 30.0);
    EXPECT_DOUBLE_EQ(odenen, 5.0);
}
