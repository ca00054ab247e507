// The tow and subscriber account reports and movement cards, the truck and
// team searches and the tow and police cards, against a real database.
#include "components/MVRXDBGrid.h"
#include "components/MvDBCustomEdit.h"
#include "components/MvFiltreComboBox.h"
#include "components/MvFiltreDateEdit.h"
#include "components/MvFiltreEdit.h"
#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "data/MvGenelU.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SilentAbort.h"
#include "records/accounts/A_CekiciU.h"
#include "records/accounts/F_AboneHesapU.h"
#include "records/accounts/K_AboneHrkGirisU.h"
#include "records/accounts/K_CekiciU.h"
#include "records/staff/A_PersonelAramaU.h"
#include "tests/support/DataModuleFixture.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

using Answer = ui::Messages::Answer;

namespace {

// SetUp fixes the program date and sets YetkiliGiris, then seeds two firms, two trucks, two
// subscribers, two teams and six movements through v. All later tests read this data.
class HesapFormlari : public ::testing::Test {
protected:
    void SetUp() override {
        // The date is fixed so no result depends on today's date; every seeded movement falls
        // before it.
        ProgramTarihi = QDate(2025, 6, 15);
        YetkiliGiris = true;
        const char* satirlar[] = {
            "INSERT INTO CEKICI_FIRMA (BLCFKODU, FIRMA, ADI, SOYADI) VALUES (101, 'Çınar Oto', 'Ali', 'Işık')",
            "INSERT INTO CEKICI_FIRMA (BLCFKODU, FIRMA) VALUES (102, 'Deniz Vinç')",
            "INSERT INTO CEKICI (BLCKKODU, BLCFKODU, PLAKA, ARACTANIM, SOFOR) VALUES (111, 101, '34 A 1', 'Kırmızı', 'Veli')",
            "INSERT INTO CEKICI (BLCKKODU, BLCFKODU, PLAKA, ARACTANIM, SOFOR) VALUES (112, 102, '06 B 2', 'Mavi', 'Can')",
            "INSERT INTO ABONE (BLABONEKODU, ADI, SOYADI, PLAKA) VALUES (101, 'Ayşe', 'Kara', '35 C 3')",
            "INSERT INTO ABONE (BLABONEKODU, ADI, SOYADI, PLAKA) VALUES (102, 'Mehmet', 'Ak', '35 D 4')",
            "INSERT INTO TRAFIKEKIP (BLEKKODU, EKIPTANIM, KARAKOL) VALUES (101, 'Şişli', 'Merkez')",
            "INSERT INTO TRAFIKEKIP (BLEKKODU, EKIPTANIM) VALUES (102, 'Beşiktaş')",
        };
        // The seed gives firms 101 and 102, trucks 111 (firm 101) and 112 (firm 102), subscribers
        // 101 and 102, and teams 101 (with a karakol) and 102 (without one).
        for (const char* s : satirlar)
            v.exec(QString::fromUtf8(s));
        // Tow movements: truck 111 owes 1000.10 by invoice and paid 250.25
        // and 99.99 cash; truck 112 has a receivable of 500 from an impound
        // record. Subscriber movements: 101 paid 40.40 by card, 102 was
        // credited 12.34 cash.
        const char* hareketler[] = {
            "(201, 111, 101, NULL, NULL, 0, 1000.10, 'Fatura', '2025-06-01')",
            "(202, 111, 101, NULL, NULL, 250.25, 0, 'Nakit', '2025-06-10')",
            "(203, 111, 101, NULL, NULL, 99.99, 0, 'Nakit', '2025-06-12')",
            "(204, 112, 102, NULL, 301, 0, 500, 'Yedi Emin', '2025-06-14')",
            "(205, NULL, NULL, 101, NULL, 40.40, 0, 'Kredi Kartı', '2025-06-05')",
            "(206, NULL, NULL, 102, NULL, 0, 12.34, 'Nakit', '2025-06-11')",
        };
        // Each tuple is appended to one column list, in this order: key, truck, firm, subscriber,
        // impound record, debit, credit, type, date.
        for (const char* h : hareketler)
            v.exec(QString::fromUtf8("INSERT INTO HESAP (BLHSKODU, BLCKKODU, BLCFKODU, BLABONEKODU, BLYEKODU, BORC, "
                                     "ALACAK, ISLEMTURU, ISLEMTARIHI) VALUES ") +
                   QString::fromUtf8(h));
    }
    // YetkiliGiris is global, so it is reset here to keep it from carrying into later tests.
    void TearDown() override { YetkiliGiris = false; }

    // One row of a report's subtotal table; the defaulted == lets whole vectors be compared with
    // EXPECT_EQ.
    struct AltSatir {
        QString tur;
        double borc, alacak, bakiye;
        QString durum;
        bool operator==(const AltSatir&) const = default;
    };
    // The helper waits for the report's subtotals and reads every Alt_T row. It then sorts them by
    // transaction type so the comparison does not depend on the table's own row order.
    static std::vector<AltSatir> altToplamlar(THesapRaporF& r) {
        std::vector<AltSatir> l;
        r.AltToplamlariBekle();
        for (r.Alt_T.first(); !r.Alt_T.eof(); r.Alt_T.next())
            l.push_back({r.Alt_T.fieldByName("ISLEMTURU").asString(), r.Alt_T.fieldByName("BORC").asFloat(),
                         r.Alt_T.fieldByName("ALACAK").asFloat(), r.Alt_T.fieldByName("BAKIYE").asFloat(),
                         r.Alt_T.fieldByName("DURUM").asString()});
        std::sort(l.begin(), l.end(), [](const AltSatir& a, const AltSatir& b) { return a.tur < b.tur; });
        return l;
    }
    // fetchAll comes first so that recordCount covers every row; the column is then read by index,
    // one string per row.
    static QStringList sutun(db::DataSet& q, const char* alan) {
        q.fetchAll();
        QStringList l;
        const int c = q.fieldByName(alan).index();
        for (int i = 0; i < q.recordCount(); ++i)
            l << q.fieldValue(i, c).toString();
        return l;
    }

    testsupport::ConnectedDataModule v;
    ui::ScriptedResponder kutular;
};

TEST_F(HesapFormlari, ReportsListTheirOwnersMovementsWithSubTotalsAndBalances) {
    // Worked example for the tow case: Nakit is 250.25 + 99.99 = 350.24 of debit, giving balance
    // 350.24 and "Borc". Fatura has 1000.10 and Yedi Emin has 500 of credit, so both show
    // "Alacak".
    struct Case {
        THesapSahibi sahip;
        QStringList anahtarlar;   // in the default order
        std::vector<AltSatir> alt;
    } cases[] = {
        {THesapSahibi::Cekici,
         {"201", "202", "203", "204"},
         {{"Fatura", 0, 1000.10, 1000.10, "Alacak"},
          {"Nakit", 350.24, 0, 350.24, "Borc"},
          {"Yedi Emin", 0, 500, 500, "Alacak"}}},
        {THesapSahibi::Abone,
         {"205", "206"},   // by name: Ayşe, Mehmet
         {{"Kredi Kartı", 40.40, 0, 40.40, "Borc"}, {"Nakit", 0, 12.34, 12.34, "Alacak"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.sahip));
        THesapRaporF r(c.sahip, nullptr);
        r.show();
        // The query stays closed until the filter button is pressed.
        EXPECT_FALSE(r.Hesap_Q.active());   // nothing runs until asked
        r.IQGrapFiltreleClick();
        QStringList anahtarlar;
        for (const QString& k : sutun(r.Hesap_Q, "BLHSKODU"))
            anahtarlar << QString::number(k.toDouble());
        // The tow report's default order is by document number, all empty.
        if (c.sahip == THesapSahibi::Cekici)
            anahtarlar.sort();
        EXPECT_EQ(anahtarlar, c.anahtarlar);
        EXPECT_EQ(altToplamlar(r), c.alt);
    }
}

TEST_F(HesapFormlari, FiltersNarrowTheListAndItsSubTotalsAlike) {
    TF_HesapF r;
    r.show();
    // A range of 10 to 12 June keeps only movements 202 and 203. Their subtotal is one Nakit row
    // of 250.25 + 99.99 = 350.24.
    r.findChild<TMvFiltreDateEdit*>("DateEditISLEM1")->SetDate(QDate(2025, 6, 10));
    r.findChild<TMvFiltreDateEdit*>("DateEditISLEM2")->SetDate(QDate(2025, 6, 12));
    r.IQGrapFiltreleClick();
    EXPECT_EQ(sutun(r.Hesap_Q, "BLHSKODU").size(), 2);
    EXPECT_EQ(altToplamlar(r), (std::vector<AltSatir>{{"Nakit", 350.24, 0, 350.24, "Borc"}}));

    // A firm typed in part, with an apostrophe that cannot break the statement.
    r.IQGrapTemizleClick();
    // With the apostrophe as part of the searched text, no firm matches. The query must still run
    // and return an empty list.
    r.findChild<TMvFiltreEdit*>("EditFIRMA")->setText(QString::fromUtf8("Deniz'"));
    r.IQGrapFiltreleClick();
    EXPECT_TRUE(r.Hesap_Q.isEmpty());
    // "Vinç" is part of "Deniz Vinç", so only truck 112 and its 500 impound credit remain.
    r.findChild<TMvFiltreEdit*>("EditFIRMA")->setText(QString::fromUtf8("Vinç"));
    r.IQGrapFiltreleClick();
    EXPECT_EQ(sutun(r.Hesap_Q, "ARACTANIM"), QStringList{"Mavi"});
    EXPECT_EQ(altToplamlar(r), (std::vector<AltSatir>{{"Yedi Emin", 0, 500, 500, "Alacak"}}));

    // "Hepsi" clears the filters and lists everything again.
    r.IQGrapHepsiClick();
    // With every filter cleared, all four tow movements (201 to 204) are listed again.
    EXPECT_EQ(sutun(r.Hesap_Q, "BLHSKODU").size(), 4);
    EXPECT_TRUE(r.findChild<TMvFiltreEdit*>("EditFIRMA")->text().isEmpty());
}

TEST_F(HesapFormlari, TheSubscriberReportSortsReversedAndFiltersByKeyRange) {
    TF_AboneHesapF r;
    r.show();
    // Reversed order by name puts Mehmet before Ayşe.
    r.CheckBoxTers->setChecked(true);   // by name, reversed
    r.IQGrapFiltreleClick();
    EXPECT_EQ(sutun(r.Hesap_Q, "ADISOYADI"), (QStringList{"Mehmet Ak", QString::fromUtf8("Ayşe Kara")}));
    // A key of 102 in EditKOD1 leaves only subscriber 102 and its 12.34 cash credit.
    r.findChild<TMvFiltreEdit*>("EditKOD1")->setText("102");
    r.IQGrapFiltreleClick();
    EXPECT_EQ(sutun(r.Hesap_Q, "ADISOYADI"), QStringList{"Mehmet Ak"});
    EXPECT_EQ(altToplamlar(r), (std::vector<AltSatir>{{"Nakit", 0, 12.34, 12.34, "Alacak"}}));
}

TEST_F(HesapFormlari, TheCardOpensOnTheReportRowAndASearchWaitsForAPendingEdit) {
    TF_HesapF r;
    r.show();
    r.findChild<TMvFiltreEdit*>("EditEVRAKNO");   // present
    r.IQGrapFiltreleClick();
    // The row located on the report is the one the card opens on.
    ASSERT_TRUE(r.Hesap_Q.locate("BLHSKODU", 203));
    TK_HesapUF kart;
    kart.show();
    // The card's Hesap_Ds holds the three movements of the report row's truck, positioned on
    // movement 203.
    db::DataSet& h = v->Hesap_Ds;
    ASSERT_TRUE(h.active());
    h.fetchAll();
    EXPECT_EQ(h.recordCount(), 3);   // the movements of truck 111
    EXPECT_EQ(h.fieldByName("BLHSKODU").asInteger(), 203);
    EXPECT_EQ(v->Cekici_Q.fieldByName("ARACTANIM").asString(), QString::fromUtf8("Kırmızı"));
    // TEL_1 is empty because no phone was seeded for firm 101.
    EXPECT_EQ(v->Cekici_Q.fieldByName("TEL_1").asString(), QString());   // the firm's phone

    // A credit typed clears the debit of the movement being edited.
    kart.EditALACAK->setFocus();
    kart.EditALACAK->selectAll();
    // Movement 203 had a debit of 99.99. Typing a credit of 5 puts the dataset in edit and sets
    // BORC to 0.
    QTest::keyClicks(kart.EditALACAK, "5");
    EXPECT_TRUE(h.editing());
    EXPECT_DOUBLE_EQ(h.fieldByName("ALACAK").asFloat(), 5);
    EXPECT_DOUBLE_EQ(h.fieldByName("BORC").asFloat(), 0);
    kutular.clear();
    // A search with an unposted edit shows a message asking to complete the record instead of
    // searching.
    kart.ButtonBulClick();
    EXPECT_EQ(kutular.last().text, QString::fromUtf8("Lütfen kaydı tamamlayınız"));
    // Closing asks; Cancel keeps the card and the edit.
    kutular.enqueue(Answer::Cancel);
    // With Cancel answered, close() returns false and the edit stays open.
    EXPECT_FALSE(kart.close());
    EXPECT_EQ(kutular.last().text, QString::fromUtf8("Yapılan değişiklikler kaydedilsin mi?"));
    EXPECT_TRUE(h.editing());
    kutular.enqueue(Answer::No);
    // With No answered, the edit is dropped and the dataset closed, so the database still holds
    // 99.99 for movement 203.
    EXPECT_TRUE(kart.close());
    EXPECT_FALSE(h.active());
    EXPECT_DOUBLE_EQ(v.scalar("SELECT BORC FROM HESAP WHERE BLHSKODU = 203").toDouble(), 99.99);
}

TEST_F(HesapFormlari, ASubscriberMovementIsWrittenForTheChosenSubscriber) {
    TK_AboneHrkGirisF kart;
    kart.show();
    db::DataSet& h = v->Hesap_Ds;
    // A movement of subscriber 102 typed on the card.
    TabloAc(h, "HESAP", "BLABONEKODU=102");
    // The dataset is opened on subscriber 102's movements, then a new one is appended for that
    // subscriber.
    h.append();
    h.fieldByName("BLABONEKODU").setValue(102);
    kart.EditBORC->setFocus();
    kart.EditBORC->selectAll();
    // The typed "75,5" must reach the database as 75.5.
    QTest::keyClicks(kart.EditBORC, "75,5");
    kart.EditEVRAKNO->setFocus();
    QTest::keyClicks(kart.EditEVRAKNO, "MK-1");
    h.post();
    EXPECT_DOUBLE_EQ(v.scalar("SELECT BORC FROM HESAP WHERE EVRAKNO = 'MK-1' AND BLABONEKODU = 102").toDouble(),
                     75.5);
    // The subscriber panel follows the movement.
    EXPECT_EQ(v->QAbone.fieldByName("ADI").asString(), "Mehmet");
    kart.close();

    TF_AboneHesapF r;
    r.show();
    // Nakit now holds 75.5 of debit and 12.34 of credit. That gives 75.5 − 12.34 = 63.16 and
    // "Borc"; Kredi Kartı is unchanged.
    r.IQGrapFiltreleClick();
    EXPECT_EQ(altToplamlar(r), (std::vector<AltSatir>{{"Kredi Kartı", 40.40, 0, 40.40, "Borc"},
                                                      {"Nakit", 75.5, 12.34, 63.16, "Borc"}}));
}

TEST_F(HesapFormlari, AnEmptyReportOpensNoCard) {
    TF_HesapF r;
    r.show();
    // No plate matches "YOK", so the report is empty. The info button must show exactly one
    // message and leave K_HesapUF null.
    r.findChild<TMvFiltreEdit*>("EditPLAKA")->setText("YOK");
    r.IQGrapFiltreleClick();
    r.ToolButtonBILGIClick();
    ASSERT_EQ(kutular.count(), 1);
    EXPECT_EQ(kutular.last().text, QString::fromUtf8("Lütfen Bir Kayıt Seçiniz !"));
    EXPECT_FALSE(K_HesapUF);
}

TEST_F(HesapFormlari, SearchesListTrucksAndTeamsAndReturnTheChoice) {
    TA_CekiciF c;
    c.show();
    // AramaSecilenKod stays −1 until Sec() picks a row.
    EXPECT_EQ(AramaSecilenKod, -1);   // until a choice
    EXPECT_EQ(c.KayitSayisi(), 2);
    // Index 2 searches the firm field and matches its text as stored. "Deniz" finds only truck
    // 112, whose key Sec() returns.
    c.RadioButtonlar[2]->setChecked(true);   // "Firma", as stored: no upper-casing
    c.EditArama->setText("Deniz");
    c.Filtrele();
    ASSERT_EQ(c.KayitSayisi(), 1);
    c.Sec();
    EXPECT_EQ(AramaSecilenKod, 112);

    // With team 103 added, two teams have a karakol. Lower-case "moda" still finds "Moda".
    v.exec("INSERT INTO TRAFIKEKIP (BLEKKODU, EKIPTANIM, KARAKOL) VALUES (103, 'Kadıköy', 'Moda')");
    TA_EkipF e;
    e.show();
    // Karakol is searched by default; a team without one is not listed.
    EXPECT_EQ(e.KayitSayisi(), 2);
    e.EditArama->setText("moda");
    e.Filtrele();
    EXPECT_EQ(e.KayitSayisi(), 1);
}

TEST_F(HesapFormlari, TheTowCardRefusesABlankFirmAtItsEditAndSavesATruckWithItsFirm) {
    TK_CekiciF kart;
    kart.show();
    db::DataSet& f = v->Firma_Ds;
    ASSERT_TRUE(f.active());
    // Firm 101 owns one truck, 111, at the start.
    ASSERT_TRUE(f.locate("BLCFKODU", 101));
    v->Cekici_Ds.fetchAll();
    EXPECT_EQ(v->Cekici_Ds.recordCount(), 1);
    // A truck typed on the second page is saved with the firm.
    v->Cekici_Ds.append();
    auto* tanim = static_cast<TMvDBCustomEdit*>(kart.AlanKontrolu("ARACTANIM"));
    ASSERT_TRUE(tanim);
    kart.PageControl1->setCurrentIndex(1);
    tanim->setFocus();
    QTest::keyClicks(tanim, "Sari");
    EXPECT_TRUE(f.editing());
    f.post();
    EXPECT_EQ(v.scalar("SELECT COUNT(*) FROM CEKICI WHERE BLCFKODU = 101").toInt(), 2);

    f.append();
    kutular.clear();
    // A blank new firm fails on post with a SilentAbort after exactly one message. The card also
    // moves back to its first page.
    EXPECT_THROW(f.post(), ui::SilentAbort);
    ASSERT_EQ(kutular.count(), 1);
    EXPECT_EQ(kutular.last().text, QString::fromUtf8("Lütfen Firma adını giriniz !"));
    EXPECT_EQ(kart.PageControl1->currentIndex(), 0);
    // Answering No on close drops the blank firm, so there are still two firms.
    kutular.enqueue(Answer::No);
    EXPECT_TRUE(kart.close());
    EXPECT_EQ(v.scalar("SELECT COUNT(*) FROM CEKICI_FIRMA").toInt(), 2);
}

// The firm's tax office and tax number share one caption, side by side on
// one row, and each edit still writes its own column.
TEST_F(HesapFormlari, TheTowCardShowsTaxOfficeAndNumberUnderOneCaption) {
    TK_CekiciF kart;
    // The card is given a fixed size and its layout is activated so the edits have real geometry
    // before they are measured.
    kart.resize(1366, 768);
    kart.show();
    kart.layout()->activate();
    auto* daire = static_cast<TMvDBCustomEdit*>(kart.AlanKontrolu("VERGIDAIRE"));
    auto* no = static_cast<TMvDBCustomEdit*>(kart.AlanKontrolu("VARGINO"));
    ASSERT_TRUE(daire && no);
    QStringList basliklar;
    // Every label buddied to either edit or containing "Vergi" is collected; exactly one caption
    // must be found.
    for (const QLabel* l : kart.findChildren<QLabel*>())
        if (l->buddy() == daire || l->buddy() == no || l->text().contains("Vergi"))
            basliklar << l->text();
    EXPECT_EQ(basliklar, QStringList{"Vergi Daire - No"});
    // Both rectangles are mapped into the card's coordinates. A shared top, with the office edit
    // ending left of the number edit, means they sit side by side, and the number edit must be
    // wider than 40 pixels.
    const QRect d(daire->mapTo(&kart, QPoint()), daire->size());
    const QRect n(no->mapTo(&kart, QPoint()), no->size());
    EXPECT_EQ(d.top(), n.top());
    EXPECT_LE(d.right(), n.left());
    EXPECT_GT(n.width(), 40);

    ASSERT_TRUE(v->Firma_Ds.locate("BLCFKODU", 101));
    kart.PageControl1->setCurrentIndex(0);
    no->setFocus();
    // Each edit is typed separately, and each value must land in its own column of firm 101.
    QTest::keyClicks(no, "123");
    daire->setFocus();
    QTest::keyClicks(daire, "Moda");
    v->Firma_Ds.post();
    EXPECT_EQ(v.scalar("SELECT VARGINO FROM CEKICI_FIRMA WHERE BLCFKODU = 101").toString(), "123");
    EXPECT_EQ(v.scalar("SELECT VERGIDAIRE FROM CEKICI_FIRMA WHERE BLCFKODU = 101").toString(), "Moda");
}

} // namespace
