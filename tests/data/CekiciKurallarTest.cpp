// Record rules of the tow side against a real database: duplicate names,
// plates and registry numbers in Turkish capitals, rights, master-detail
// cascades, and account movements (keys, cents, checks of the tow account
// card, the truck shown for a movement, calculated fields).
#include "data/D_CekiciKurallar.h"
#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SilentAbort.h"
#include "tests/support/DataModuleFixture.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>

using namespace testsupport;
using Answer = ui::Messages::Answer;

namespace {

// Each test gets a connected data module with a fixed program date and an operator with full
// rights. Plain SQL seeds one firm with trucks 11 and 12 and one team with officers 21 and 22.
class CekiciKurallar : public ::testing::Test {
protected:
    void SetUp() override {
        // Fixed date, which the account-movement test expects back as the default ISLEMTARIHI.
        ProgramTarihi = QDate(2025, 6, 15);
        KullaniciAdi = "OPERATOR";
        PersonelAdi = QString::fromUtf8("Ayşe");
        PersonelSoyadi = QString::fromUtf8("Yılmaz");
        // With YetkiliGiris true every rights check passes; the rights test turns it off, and
        // TearDown resets both globals because they outlive the fixture.
        YetkiliGiris = true;
        // Names contain Turkish letters, so the duplicate checks are exercised on Turkish upper
        // and lower case.
        exec("INSERT INTO CEKICI_FIRMA (BLCFKODU, FIRMA, ADI, SOYADI) VALUES (1, 'Çınar Oto', 'Ali', 'Işık')");
        exec("INSERT INTO CEKICI (BLCKKODU, BLCFKODU, PLAKA, ARACTANIM, SOFOR) "
             "VALUES (11, 1, '34 ÇK 11', 'Kırmızı', 'Veli Can')");
        exec("INSERT INTO CEKICI (BLCKKODU, BLCFKODU, PLAKA, ARACTANIM) VALUES (12, 1, '34 ÇK 12', 'Mavi')");
        exec("INSERT INTO TRAFIKEKIP (BLEKKODU, EKIPTANIM) VALUES (1, 'Şişli Ekibi')");
        // Lower-case registry number, matched later against its capitalised form.
        exec("INSERT INTO POLIS (BLPLKODU, BLEKKODU, ADI, SOYADI, SICILNO) VALUES (21, 1, 'Can', 'Ak', 'ış-7')");
        exec("INSERT INTO POLIS (BLPLKODU, BLEKKODU, ADI, SOYADI, SICILNO) VALUES (22, 1, 'Efe', 'Su', '8')");
    }
    void TearDown() override {
        // Every card opened through kartAc is closed, so the data module keeps no pointer to a
        // widget destroyed with kartlar.
        for (auto& [ad, w] : kartlar)
            dm->KartKapat(ad);
        YetkiliGiris = false;
        YetkiListesi.clear();
    }
    // Both helpers run SQL on the same connection the data module uses.
    void exec(const QString& sql) { v.exec(sql); }
    int sayi(const QString& sql) { return v.scalar(sql).toInt(); }
    static void set(db::DataSetBase& ds, const char* alan, const QVariant& d) { ds.fieldByName(alan).setValue(d); }

    // A stand-in card: a line edit per field, so that the rules can focus it.
    void kartAc(const QString& ad, const QStringList& alanlar = {}) {
        // operator[] creates the slot, so opening a card name again replaces its earlier widget.
        auto& w = kartlar[ad];
        w = std::make_unique<QWidget>();
        auto* l = new QVBoxLayout(w.get());
        for (const QString& a : alanlar) {
            auto* e = new QLineEdit(w.get());
            e->setObjectName(a);
            l->addWidget(e);
        }
        TAcikKart k;
        k.Form = w.get();
        QWidget* form = w.get();
        // The rules find a field's control by object name; a field with no line edit gives
        // nullptr.
        k.AlanKontrolu = [form](const QString& a) { return form->findChild<QWidget*>(a); };
        // Registers the card under its name; the rules look for TK_CekiciF, TK_PolisF and
        // TK_HesapUF.
        dm->KartAc(ad, k);
    }

    ConnectedDataModule v;
    std::unique_ptr<TD_Genel>& dm = v.dm;
    // Records every message box the rules show and answers them from queued Answers.
    ui::ScriptedResponder boxes;
    std::map<QString, std::unique_ptr<QWidget>> kartlar;
};

// Each case starts an append or edit that collides with a seeded row only when compared without
// case, and the save must be refused with its message.
TEST_F(CekiciKurallar, DuplicatesAreFoundInTurkishCapitalsButARowIsNoDuplicateOfItself) {
    kartAc("TK_CekiciF", {"FIRMA", "ARACTANIM"});
    kartAc("TK_PolisF", {"EKIPTANIM", "ADI", "SOYADI", "SICILNO"});
    dm->Firma_Ds.open();
    dm->Polis_Ds.open();
    dm->Cekici_Ds.fetchAll();
    dm->EkipPolis_Ds.fetchAll();
    // Truck and officer datasets follow their current master, firm 1 and team 1, so each shows
    // both seeded rows.
    ASSERT_EQ(dm->Cekici_Ds.recordCount(), 2);   // the firm's trucks followed it
    ASSERT_EQ(dm->EkipPolis_Ds.recordCount(), 2);

    struct Case {
        const char* ad;
        std::function<void()> yap;
        const char* mesaj;
    } cases[] = {
        {"firm name in other case",
         [&] {
             dm->Firma_Ds.append();
             set(dm->Firma_Ds, "FIRMA", QString::fromUtf8("çınar oto"));
         },
         "Bu firma adı ile kayıt yapılmıştır"},
        {"truck plate in other case",
         [&] {
             dm->Cekici_Ds.append();
             set(dm->Cekici_Ds, "ARACTANIM", "Yeşil");
             set(dm->Cekici_Ds, "PLAKA", QString::fromUtf8("34 çk 11"));
         },
         "Bu arac kaydedilmiştir. Lütfen plakayı kontrol ediniz !"},
        {"another truck changed to an existing plate",
         [&] {
             // Truck 12 takes truck 11's plate, so the check must compare against other rows and
             // not only new ones.
             dm->Cekici_Ds.locate("BLCKKODU", 12);
             dm->Cekici_Ds.edit();
             set(dm->Cekici_Ds, "PLAKA", QString::fromUtf8("34 ÇK 11"));
         },
         "Bu arac kaydedilmiştir. Lütfen plakayı kontrol ediniz !"},
        {"team name in other case",
         [&] {
             dm->Polis_Ds.append();
             set(dm->Polis_Ds, "EKIPTANIM", QString::fromUtf8("şişli ekibi"));
         },
         "Bu ekip tanımı önceden kaydedilmiştir. Lütfen başka bir tanım giriniz !"},
        {"officer registry number in other case",
         [&] {
             dm->EkipPolis_Ds.append();
             set(dm->EkipPolis_Ds, "ADI", "Ece");
             set(dm->EkipPolis_Ds, "SOYADI", "Er");
             set(dm->EkipPolis_Ds, "SICILNO", QString::fromUtf8("IŞ-7"));
         },
         "Bu sicil numarası kaydedilmiştir. Lütfen sicil numarasını kontrol ediniz !"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ad);
        boxes.clear();
        c.yap();
        // Takes the first of the four datasets found editing, checked in this fixed order.
        db::DataSetBase* ds = dm->Firma_Ds.editing()      ? static_cast<db::DataSetBase*>(&dm->Firma_Ds)
                              : dm->Cekici_Ds.editing()   ? &dm->Cekici_Ds
                              : dm->Polis_Ds.editing()    ? &dm->Polis_Ds
                                                          : &dm->EkipPolis_Ds;
        // The rule shows its message and then aborts the post with SilentAbort instead of writing.
        EXPECT_THROW(ds->post(), ui::SilentAbort);
        EXPECT_TRUE(ds->editing());   // the input stays
        ASSERT_GE(boxes.count(), 1);
        EXPECT_EQ(boxes.last().text, QString::fromUtf8(c.mesaj));
        ds->cancel();
        // The firm may still be in edit after a truck case, so it is cancelled as well before the
        // next case.
        if (dm->Firma_Ds.editing())
            dm->Firma_Ds.cancel();
    }
    // The counts are unchanged from the seed, so no colliding row reached the database.
    EXPECT_EQ(sayi("SELECT COUNT(*) FROM CEKICI_FIRMA"), 1);
    EXPECT_EQ(sayi("SELECT COUNT(*) FROM CEKICI"), 2);
    EXPECT_EQ(sayi("SELECT COUNT(*) FROM TRAFIKEKIP"), 1);
    EXPECT_EQ(sayi("SELECT COUNT(*) FROM POLIS"), 2);

    // Saving a truck, a team and an officer unchanged is no duplicate of itself.
    boxes.clear();
    // Saves each row against itself: editing truck 11, posting the team unchanged and giving
    // officer 21 its own number in capitals.
    dm->Cekici_Ds.locate("BLCKKODU", 11);
    dm->Cekici_Ds.edit();
    set(dm->Cekici_Ds, "SOFOR", "Veli Cem");
    dm->Cekici_Ds.post();
    dm->Firma_Ds.post();   // the truck change put the firm into edit
    dm->Polis_Ds.edit();
    dm->Polis_Ds.post();
    dm->EkipPolis_Ds.locate("BLPLKODU", 21);
    dm->EkipPolis_Ds.edit();
    set(dm->EkipPolis_Ds, "SICILNO", QString::fromUtf8("IŞ-7"));   // its own number in capitals
    dm->EkipPolis_Ds.post();
    // No message box at all, since no row counts as a duplicate of itself.
    EXPECT_EQ(boxes.count(), 0);
    EXPECT_EQ(v.scalar("SELECT SOFOR FROM CEKICI WHERE BLCKKODU = 11").toString(), "Veli Cem");
}

// A required field holding only a space is refused, and the balloon must point at that field's
// control on the card it belongs to.
TEST_F(CekiciKurallar, BlankRequiredFieldsGiveTheirBalloonAtTheCardControl) {
    kartAc("TK_CekiciF", {"FIRMA", "ARACTANIM"});
    kartAc("TK_PolisF", {"EKIPTANIM", "ADI", "SOYADI", "SICILNO"});
    QString balonMetni;
    QWidget* balonKontrolu = nullptr;
    // The balloon callback is replaced so that its text and target control are captured instead of
    // shown.
    dm->MesajBilgiVandrel = [&](const QString& m, QWidget* k) {
        balonMetni = m;
        balonKontrolu = k;
    };
    dm->Firma_Ds.open();
    dm->Polis_Ds.open();
    struct Case {
        db::DataSetBase* ds;
        const char* alan;
        const char* mesaj;
    } cases[] = {
        {&dm->Firma_Ds, "FIRMA", "Lütfen Firma adını giriniz !"},
        {&dm->Cekici_Ds, "ARACTANIM", "Lütfen çekici tanımı giriniz !"},
        {&dm->Polis_Ds, "EKIPTANIM", "Lütfen ekip tanımını giriniz. !"},
        {&dm->EkipPolis_Ds, "ADI", "Lütfen Polisin adını giriniz !"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alan);
        c.ds->append();
        set(*c.ds, c.alan, " ");
        EXPECT_THROW(c.ds->post(), ui::SilentAbort);
        EXPECT_EQ(balonMetni, QString::fromUtf8(c.mesaj));
        // Firm and truck fields belong to TK_CekiciF and team and officer fields to TK_PolisF; the
        // target must be the line edit named after the field.
        EXPECT_EQ(balonKontrolu, kartlar.at(c.ds == &dm->Firma_Ds || c.ds == &dm->Cekici_Ds ? "TK_CekiciF" : "TK_PolisF")
                                     ->findChild<QWidget*>(c.alan));
        c.ds->cancel();
        if (dm->Firma_Ds.editing())
            dm->Firma_Ds.cancel();
    }
    // A truck cannot be added while its firm is still being written.
    boxes.clear();
    dm->Firma_Ds.append();
    // While the firm is being appended, adding a truck is refused before any truck row exists.
    EXPECT_THROW(dm->Cekici_Ds.append(), ui::SilentAbort);
    EXPECT_EQ(boxes.last().text, QString::fromUtf8("Lütfen firma kayıt işlemin tamamlayınız"));
    dm->Firma_Ds.cancel();
}

TEST_F(CekiciKurallar, RightsAreCheckedAndARefusalChangesNothing) {
    // Rights come from the list, and it holds only ABONEEKLE, which none of these operations
    // needs, so every case is refused.
    YetkiliGiris = false;
    YetkiListesi = {"ABONEEKLE"};
    kartAc("TK_HesapUF");
    // A seeded movement gives Hesap_Ds a row to edit and delete.
    exec("INSERT INTO HESAP (BLHSKODU, BLCKKODU, BLCFKODU, ALACAK) VALUES (101, 11, 1, 50)");
    enum Islem { Ekle, Duzenle, Sil };
    struct Case {
        db::DataSet* ds;
        Islem islem;
        const char* mesaj;
    } cases[] = {
        {&dm->Firma_Ds, Ekle, "Kayıt eklemek için yetkiniz yok."},
        {&dm->Firma_Ds, Sil, "Kayıt silmek için yetkiniz yok."},
        {&dm->Cekici_Ds, Duzenle, "Kayıt düzenlemek için yetkiniz yok."},
        {&dm->Polis_Ds, Duzenle, "Kayıt düzenlemek için yetkiniz yok."},
        {&dm->EkipPolis_Ds, Ekle, "Kayıt eklemek için yetkiniz yok."},
        {&dm->EkipPolis_Ds, Sil, "Kayıt silmek için yetkiniz yok."},
        {&dm->Hesap_Ds, Ekle, "Kayıt eklemek için yetkiniz yok."},
        {&dm->Hesap_Ds, Duzenle, "Kayıt düzenlemek için yetkiniz yok."},
        {&dm->Hesap_Ds, Sil, "Kayıt silmek için yetkiniz yok."},
    };
    dm->Firma_Ds.open();
    dm->Polis_Ds.open();
    dm->Hesap_Ds.open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ds->name().toStdString() + " " + std::to_string(c.islem));
        boxes.clear();
        // Fetching all rows first makes recordCount the full count to compare after the refusal.
        c.ds->fetchAll();
        const int satir = c.ds->recordCount();
        switch (c.islem) {
        case Ekle: EXPECT_THROW(c.ds->append(), ui::SilentAbort); break;
        case Duzenle: EXPECT_THROW(c.ds->edit(), ui::SilentAbort); break;
        case Sil: EXPECT_THROW(c.ds->remove(), ui::SilentAbort); break;
        }
        // After a refusal the dataset must be back in Browse with the same number of rows.
        EXPECT_EQ(c.ds->state(), db::DataSetState::Browse);
        EXPECT_EQ(c.ds->recordCount(), satir);
        ASSERT_EQ(boxes.count(), 1);   // the refusal, no confirmation asked
        // The refusal text starts with the user label and the personnel first and last name, then
        // CRLF, then the message.
        EXPECT_EQ(boxes.last().text, QString::fromUtf8("Kullanıcı : Ayşe Yılmaz\r\n") + QString::fromUtf8(c.mesaj));
    }
    // Two trucks, two officers and one movement: the total of 5 shows that no refused operation
    // reached the database.
    EXPECT_EQ(sayi("SELECT COUNT(*) FROM CEKICI") + sayi("SELECT COUNT(*) FROM POLIS") +
                  sayi("SELECT COUNT(*) FROM HESAP"),
              5);
}

TEST_F(CekiciKurallar, DeletingAMasterDeletesItsDetailsOnlyWhenConfirmed) {
    // A second master with one detail each shows that a cascade stops at the master being deleted.
    exec("INSERT INTO CEKICI_FIRMA (BLCFKODU, FIRMA) VALUES (2, 'Başka')");
    exec("INSERT INTO CEKICI (BLCKKODU, BLCFKODU, PLAKA) VALUES (13, 2, '06 B 13')");
    exec("INSERT INTO TRAFIKEKIP (BLEKKODU, EKIPTANIM) VALUES (2, 'Diğer')");
    exec("INSERT INTO POLIS (BLPLKODU, BLEKKODU, ADI) VALUES (23, 2, 'Naz')");
    struct Case {
        db::DataSet* ana;
        const char* anahtar;
        const char* detaylar;
        const char* digerleri;
    } cases[] = {
        {&dm->Firma_Ds, "BLCFKODU", "SELECT COUNT(*) FROM CEKICI WHERE BLCFKODU = 1",
         "SELECT COUNT(*) FROM CEKICI WHERE BLCFKODU = 2"},
        {&dm->Polis_Ds, "BLEKKODU", "SELECT COUNT(*) FROM POLIS WHERE BLEKKODU = 1",
         "SELECT COUNT(*) FROM POLIS WHERE BLEKKODU = 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.anahtar);
        c.ana->open();
        ASSERT_TRUE(c.ana->locate(c.anahtar, 1));
        boxes.clear();
        // Answering No to the confirmation aborts the delete, and both details of master 1 stay.
        boxes.enqueue(Answer::No);
        EXPECT_THROW(c.ana->remove(), ui::SilentAbort);
        EXPECT_EQ(boxes.last().text, QString::fromUtf8("Bu kaydı silmek istiyor musunuz?"));
        EXPECT_EQ(sayi(c.detaylar), 2);
        // On Yes the master and its details are removed together.
        boxes.enqueue(Answer::Yes);
        c.ana->remove();
        EXPECT_EQ(sayi(c.detaylar), 0);    // committed with the master
        EXPECT_EQ(sayi(c.digerleri), 1);   // other masters keep theirs
    }
    // The detail datasets now follow the remaining master.
    EXPECT_EQ(dm->Cekici_Ds.fieldByName("BLCKKODU").asInteger(), 13);
    EXPECT_EQ(dm->EkipPolis_Ds.fieldByName("BLPLKODU").asInteger(), 23);
}

TEST_F(CekiciKurallar, ANewTruckAndOfficerTakeTheirMastersKeyAndTheirOwnFromTheGenerators) {
    kartAc("TK_CekiciF", {"FIRMA", "ARACTANIM"});
    kartAc("TK_PolisF", {"EKIPTANIM", "ADI", "SOYADI", "SICILNO"});
    dm->Firma_Ds.open();
    // Appending a truck puts its firm into edit, and the truck is written when the firm is posted.
    dm->Cekici_Ds.append();
    set(dm->Cekici_Ds, "ARACTANIM", "Sarı");
    set(dm->Cekici_Ds, "PLAKA", "35 S 1");
    EXPECT_TRUE(dm->Firma_Ds.editing());   // saved with its firm
    dm->Firma_Ds.post();
    // The new truck takes the current firm's key 1 and draws a positive key of its own.
    EXPECT_EQ(sayi("SELECT BLCFKODU FROM CEKICI WHERE PLAKA = '35 S 1'"), 1);
    EXPECT_GT(sayi("SELECT BLCKKODU FROM CEKICI WHERE PLAKA = '35 S 1'"), 0);

    dm->Polis_Ds.open();
    dm->EkipPolis_Ds.append();
    set(dm->EkipPolis_Ds, "ADI", "Ece");
    set(dm->EkipPolis_Ds, "SOYADI", "Er");
    dm->EkipPolis_Ds.post();
    EXPECT_EQ(sayi("SELECT BLEKKODU FROM POLIS WHERE ADI = 'Ece'"), 1);
    EXPECT_GT(sayi("SELECT BLPLKODU FROM POLIS WHERE ADI = 'Ece'"), 0);
    dm->EkipPolis_Ds.fetchAll();
    // Two seeded officers plus the new one.
    EXPECT_EQ(dm->EkipPolis_Ds.recordCount(), 3);
}

TEST_F(CekiciKurallar, AccountMovementsKeepCentsAndSumExactlyInTheDatabase) {
    dm->Hesap_Ds.open();
    // Amounts with more than seven digits do not fit a single-precision
    // column's cents unless they are rounded when written and summed in
    // decimals.
    const double alacaklar[] = {123456.785, 0.1, 0.2, 99999.994};
    // Each of the four movements gets one credit amount and a debit of 0.005, posted one at a
    // time.
    for (double a : alacaklar) {
        dm->Hesap_Ds.append();
        set(dm->Hesap_Ds, "BLABONEKODU", 5);
        set(dm->Hesap_Ds, "ALACAK", a);
        set(dm->Hesap_Ds, "BORC", 0.005);
        dm->Hesap_Ds.post();
    }
    // Each post drew a different key.
    EXPECT_EQ(sayi("SELECT COUNT(DISTINCT BLHSKODU) FROM HESAP"), 4);
    // An unset transaction type defaults to Nakit and the date to the program date.
    EXPECT_EQ(v.scalar("SELECT ISLEMTURU FROM HESAP ROWS 1").toString(), "Nakit");
    EXPECT_EQ(v.scalar("SELECT ISLEMTARIHI FROM HESAP ROWS 1").toDate(), QDate(2025, 6, 15));
    // ParaToplami builds the SQL sum expression for a money column; 123456.785 rounds up to
    // 123456.79 and 99999.994 down to 99999.99 on writing.
    const QVariant alacak = v.scalar("SELECT " + ParaToplami("ALACAK") + " FROM HESAP");
    const QVariant borc = v.scalar("SELECT " + ParaToplami("BORC") + " FROM HESAP");
    // 123456.79 + 0.10 + 0.20 + 99999.99
    EXPECT_EQ(QString::number(alacak.toDouble(), 'f', 2), "223457.08");
    EXPECT_DOUBLE_EQ(alacak.toDouble(), 223457.08);
    EXPECT_DOUBLE_EQ(borc.toDouble(), 0.04);   // 4 x 0.01
}

TEST_F(CekiciKurallar, CalculatedFieldsOfAMovementShowItsDirectionAndTruck) {
    exec("INSERT INTO HESAP (BLHSKODU, BLCKKODU, BLCFKODU, BORC, ALACAK) VALUES (101, 11, 1, 30, 70)");
    exec("INSERT INTO HESAP (BLHSKODU, BLCKKODU, BLCFKODU, BORC, ALACAK) VALUES (102, 12, 1, 40, 0)");
    // Truck 99 does not exist and the firm key is left null.
    exec("INSERT INTO HESAP (BLHSKODU, BLCKKODU, BORC, ALACAK) VALUES (103, 99, 0, 5)");
    // Ordered by key, so rows come as 101, 102 and 103, matching beklenen.
    dm->Hesap_Ds.setSelectSql("select * from HESAP order by BLHSKODU");
    dm->Hesap_Ds.open();
    struct Beklenen {
        bool durum;
        double tutar;
        const char* sofor;
        const char* firma;
        const char* adiSoyadi;
    } beklenen[] = {
        {false, 70, "Veli Can", "Çınar Oto", "Ali Işık"},   // both set: the credit wins
        {true, 40, "", "Çınar Oto", "Ali Işık"},
        {false, 5, "", "", ""},   // truck not found
    };
    for (const Beklenen& b : beklenen) {
        SCOPED_TRACE(dm->Hesap_Ds.recNo());
        // HESAPDURUM is true for a debit and false for a credit, and TUTAR holds the side that
        // applies.
        EXPECT_EQ(dm->Hesap_Ds.fieldByName("HESAPDURUM").value().toBool(), b.durum);
        EXPECT_DOUBLE_EQ(dm->Hesap_Ds.fieldByName("TUTAR").asFloat(), b.tutar);
        EXPECT_EQ(dm->Hesap_Ds.fieldByName("SOFOR").asString(), QString::fromUtf8(b.sofor));
        EXPECT_EQ(dm->Hesap_Ds.fieldByName("FIRMA").asString(), QString::fromUtf8(b.firma));
        // Trimmed, so blanks around the joined first and last name are not compared.
        EXPECT_EQ(dm->Hesap_Ds.fieldByName("ADISOYADI").asString().trimmed(), QString::fromUtf8(b.adiSoyadi));
        dm->Hesap_Ds.next();
    }
}

TEST_F(CekiciKurallar, TheTowAccountCardShowsTheTruckOfAMovementAndGivesANewOneItsTruckAndFirm) {
    exec("INSERT INTO HESAP (BLHSKODU, BLCKKODU, BLCFKODU, ALACAK) VALUES (101, 12, 1, 50)");
    kartAc("TK_HesapUF", {"BLCKKODU", "ISLEMTARIHI", "ISLEMTURU", "BORC"});
    QString balonMetni;
    dm->MesajBilgiVandrel = [&](const QString& m, QWidget*) { balonMetni = m; };
    dm->Hesap_Ds.open();
    // The truck of the saved movement, through the joined statement.
    ASSERT_TRUE(dm->Cekici_Q.active());
    dm->Cekici_Q.fetchAll();
    ASSERT_EQ(dm->Cekici_Q.recordCount(), 1);
    EXPECT_EQ(dm->Cekici_Q.fieldByName("ARACTANIM").asString(), "Mavi");
    EXPECT_EQ(dm->Cekici_Q.fieldByName("FIRMA").asString(), QString::fromUtf8("Çınar Oto"));

    // A new movement is written for the truck the card shows.
    dm->Hesap_Ds.append();
    set(dm->Hesap_Ds, "ALACAK", 10);
    dm->Hesap_Ds.post();
    // The new movement took truck 12 and firm 1 from the truck the card shows.
    EXPECT_EQ(sayi("SELECT COUNT(*) FROM HESAP WHERE BLCKKODU = 12 AND BLCFKODU = 1 AND ALACAK = 10"), 1);

    // Without a truck on the card a movement is refused.
    dm->Cekici_Q.close();
    // Cekici_Q is left closed with a statement that matches no truck, so the card shows none.
    dm->Cekici_Q.setSelectSql("select A.*,B.* from CEKICI A, CEKICI_FIRMA B Where B.BLCFKODU=A.BLCFKODU"
                              " AND A.BLCKKODU = -1");
    dm->Hesap_Ds.append();
    set(dm->Hesap_Ds, "ALACAK", 10);
    EXPECT_THROW(dm->Hesap_Ds.post(), ui::SilentAbort);
    EXPECT_EQ(balonMetni, QString::fromUtf8("Lütfen İşlem Yapılacak Çekici Seçiniz !"));
    dm->Hesap_Ds.cancel();

    dm->Cekici_Q.close();
    dm->Cekici_Q.setSelectSql("select A.*,B.* from CEKICI A, CEKICI_FIRMA B Where B.BLCFKODU=A.BLCFKODU"
                              " ORDER BY A.BLCKKODU");
    // Reopened on every truck ordered by key, so the current one is 11.
    dm->Cekici_Q.open();   // the truck chosen on the card: 11
    dm->Hesap_Ds.append();
    // No amount is checked before the transaction type; a type holding a single space is then
    // refused as blank.
    EXPECT_THROW(dm->Hesap_Ds.post(), ui::SilentAbort);
    EXPECT_EQ(balonMetni, QString::fromUtf8("Lütfen tutar belirtiniz !"));
    set(dm->Hesap_Ds, "ISLEMTURU", " ");
    set(dm->Hesap_Ds, "BORC", 20);
    EXPECT_THROW(dm->Hesap_Ds.post(), ui::SilentAbort);
    EXPECT_EQ(balonMetni, QString::fromUtf8("Lütfen işlem türünü belirtiniz !"));
    set(dm->Hesap_Ds, "ISLEMTURU", "Fatura");
    dm->Hesap_Ds.post();
    // Saved with truck 11 and its firm 1.
    EXPECT_EQ(sayi("SELECT COUNT(*) FROM HESAP WHERE BLCKKODU = 11 AND BLCFKODU = 1 AND BORC = 20"), 1);
    // After the save the card shows the saved movement's truck alone.
    EXPECT_EQ(dm->Cekici_Q.recordCount(), 1);
    EXPECT_EQ(dm->Cekici_Q.fieldByName("ARACTANIM").asString(), QString::fromUtf8("Kırmızı"));
}

} // namespace
