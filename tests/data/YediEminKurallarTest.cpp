// Record rules of the impound records against a real database: the
// receivable and the inside movement kept in step with the record, a save
// that fails leaving nothing behind, the checks, the delete that never
// takes income, and the calculated fields.
#include "data/D_GenelU.h"
#include "data/D_YediEminKurallar.h"
#include "data/Genel.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SilentAbort.h"
#include "tests/support/DataModuleFixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>

using namespace testsupport;
using Answer = ui::Messages::Answer;

namespace {

class YediEminKurallar : public ::testing::Test {
protected:
    void SetUp() override {
        // The program clock globals set here are what a new record takes as its defaults. A clock
        // of 09:30:15 gives an arrival time of 09:30, because the default drops the seconds.
        ProgramTarihi = QDate(2025, 3, 1);
        ProgramSaati = QTime(9, 30, 15);
        ProgramZamani = QDateTime(ProgramTarihi, ProgramSaati);
        KullaniciAdi = "MEMUR";
        YetkiliGiris = true;
        // Truck 5 belongs to firm 7, so every receivable written for a record with BLCKKODU 5 must
        // carry BLCFKODU 7. Team 3 is the one every new record names.
        exec("INSERT INTO CEKICI_FIRMA (BLCFKODU, FIRMA) VALUES (7, 'Kurtarma A.Ş.')");
        exec("INSERT INTO CEKICI (BLCKKODU, BLCFKODU, PLAKA, ARACTANIM) VALUES (5, 7, '06 CK 55', 'Vinç 1')");
        exec("INSERT INTO TRAFIKEKIP (BLEKKODU, EKIPTANIM) VALUES (3, 'Ekip 3')");
        // Money with cents: a site that keeps two decimals.
        exec("UPDATE AYAR SET HASSASIYET = 2");
        // The precision is set both in the stored AYAR row and through HassasiyetAyarla. With two
        // decimals, amounts such as 70.1, 95.5 and 20.01 keep their cents in the checks below.
        HassasiyetAyarla(2);
        // The site's tariffs: 0 (as kept by sites of before) and 4.
        exec("INSERT INTO AYARUCRET (BLUCRKODU, BLMASKODU, TANIMI) VALUES (0, 0, 'Standart')");
        exec("INSERT INTO AYARUCRET (BLUCRKODU, BLMASKODU, TANIMI) VALUES (4, 0, 'Otomobil')");
        // There is one line edit per field that a refused save may focus, named after that field.
        // AlanKontrolu finds them by object name, and the focus checks compare against that same
        // lookup.
        auto* l = new QVBoxLayout(&form);
        for (const char* a : {"EVRAKTARIHI", "ARACGELISTARIHI", "ARACGELISZAMANI", "EVRAKNO", "BLCKKODU",
                              "RARACTIPI", "RPLAKA", "BLEKKODU", "CIKISTARIHI", "CIKISTALIMATIVERENEKIPBLKODU"}) {
            auto* e = new QLineEdit(&form);
            e->setObjectName(QString::fromLatin1(a));
            l->addWidget(e);
        }
        // The form is shown so that focus can really move to a control; a hidden widget never
        // becomes the focus widget.
        form.show();
        TAcikKart k;
        k.Form = &form;
        k.AlanKontrolu = [this](const QString& a) { return form.findChild<QWidget*>(a); };
        dm->KartAc(QStringLiteral("TK_YediEminF"), k);
    }
    void TearDown() override {
        dm->KartKapat(QStringLiteral("TK_YediEminF"));
        // These globals may be changed by a test. Clearing them here means the next test starts
        // with the default fee and outside exit mode.
        YediEminParkUcreti = nullptr;
        YediEminCikisModu = false;
    }

    void exec(const QString& sql) { v.exec(sql); }
    // Committed state, read in a transaction of its own.
    QVariant scalar(const QString& sql) { return v.scalar(sql); }
    int sayi(const QString& sql) { return scalar(sql).toInt(); }
    // Writes one field, by name, on the current row of any data set.
    static void set(db::DataSetBase& ds, const char* alan, const QVariant& d) { ds.fieldByName(alan).setValue(d); }

    // A new impound record with every required value, not yet posted.
    db::DataSet& yeniKayit(double cekmeUcreti = 70.1) {
        // The module's one YEDIEMIN data set is reused. It is opened only the first time, and each
        // call then appends a fresh row to it.
        db::DataSet& ds = dm->YediEmin_Ds;
        if (!ds.active())
            ds.open();
        ds.append();
        set(ds, "EVRAKNO", "TUT-2025/14");
        set(ds, "BLCKKODU", 5);
        set(ds, "BLEKKODU", 3);
        set(ds, "RARACTIPI", "Otomobil");
        set(ds, "RPLAKA", "34 YE 101");
        set(ds, "TOPLAMODENMESIGEREKEN", cekmeUcreti);
        return ds;
    }

    // dm refers into v, so v must be declared before dm, because members are initialised in
    // declaration order.
    ConnectedDataModule v;
    std::unique_ptr<TD_Genel>& dm = v.dm;
    ui::ScriptedResponder boxes;
    QWidget form;
};

TEST_F(YediEminKurallar, ANewRecordTakesItsDefaultsFromTheProgramClock) {
    db::DataSet& ds = yeniKayit();
    EXPECT_EQ(ds.fieldByName("ARACGELISTARIHI").asDate(), QDate(2025, 3, 1));
    EXPECT_EQ(ds.fieldByName("EVRAKTARIHI").asDate(), QDate(2025, 3, 1));
    EXPECT_EQ(ds.fieldByName("ARACGELISZAMANI").asTime(), QTime(9, 30));
    for (const char* bayrak : {"KAZALI", "ARACLAKAZA", "OLUMLU", "GECE", "GUNDUZ", "HACIZ", "GUVENLIK"})
        EXPECT_EQ(ds.fieldByName(bayrak).asString(), "0") << bayrak;
    EXPECT_EQ(ds.fieldByName("FIILIHACIZ").asInteger(), 0);
    EXPECT_EQ(ds.fieldByName("VANDRELTARIFESI").asFloat(), 0.0);
}

// Each post must leave exactly one HESAP row and one HAREKET row for the record. Edits rewrite
// those rows and never add new ones.
TEST_F(YediEminKurallar, EverySaveKeepsOneReceivableAndOneInsideMovementInStep) {
    db::DataSet& ds = yeniKayit();
    ds.post();
    const int kod = ds.fieldByName("BLYEKODU").asInteger();
    ASSERT_GT(kod, 0);
    const QString k = QString::number(kod);

    EXPECT_EQ(sayi("SELECT COUNT(*) FROM HESAP"), 1);
    EXPECT_EQ(scalar("SELECT ISLEMTURU FROM HESAP WHERE BLYEKODU = " + k).toString(), "Yedi Emin");
    // The float column keeps its cents.
    EXPECT_DOUBLE_EQ(scalar("SELECT CAST(ALACAK AS NUMERIC(18,2)) FROM HESAP").toDouble(), 70.10);
    // BLCFKODU is not set on the record. It comes from the firm of truck 5, which is 7.
    EXPECT_EQ(sayi("SELECT BLCFKODU FROM HESAP"), 7) << "the firm of the chosen truck";
    EXPECT_EQ(sayi("SELECT COUNT(*) FROM HAREKET"), 1);
    EXPECT_EQ(scalar("SELECT ARACDURUM || '|' || ACIKLA || '|' || PLAKA || '|' || EVRAKNO || '|' || GIREN "
                     "FROM HAREKET WHERE BLYEKODU = " + k)
                  .toString(),
              "I|Yedi Emin+Vandrel|34 YE 101|TUT-2025/14|MEMUR");
    EXPECT_EQ(scalar("SELECT GIRISTARIHI FROM HAREKET").toDate(), QDate(2025, 3, 1));

    // A second save rewrites both rows from the record.
    ds.edit();
    set(ds, "RPLAKA", "34 YE 202");
    set(ds, "TOPLAMODENMESIGEREKEN", 95.5);
    ds.post();
    EXPECT_EQ(sayi("SELECT COUNT(*) FROM HESAP"), 1);
    EXPECT_EQ(sayi("SELECT COUNT(*) FROM HAREKET"), 1);
    EXPECT_DOUBLE_EQ(scalar("SELECT CAST(ALACAK AS NUMERIC(18,2)) FROM HESAP").toDouble(), 95.50);
    EXPECT_EQ(scalar("SELECT PLAKA FROM HAREKET").toString(), "34 YE 202");
    EXPECT_DOUBLE_EQ(scalar("SELECT TOPLAMUCRET FROM HAREKET").toDouble(), 95.5);

    // A towing fee of 0 leaves the receivable as it was.
    ds.edit();
    set(ds, "TOPLAMODENMESIGEREKEN", 0);
    // A fee of 0 does not overwrite ALACAK, which stays at 95.50. The movement's TOPLAMUCRET still
    // follows the record down to 0.
    ds.post();
    EXPECT_DOUBLE_EQ(scalar("SELECT CAST(ALACAK AS NUMERIC(18,2)) FROM HESAP").toDouble(), 95.50);
    EXPECT_DOUBLE_EQ(scalar("SELECT TOPLAMUCRET FROM HAREKET").toDouble(), 0.0);
}

// Derived rows removed behind the program's back are written again by a plain edit and post, even
// with no field changed.
TEST_F(YediEminKurallar, AMissingDerivedRowIsCreatedOnItsOwnAtTheNextSave) {
    db::DataSet& ds = yeniKayit();
    ds.post();
    const QString k = QString::number(ds.fieldByName("BLYEKODU").asInteger());
    exec("DELETE FROM HESAP");
    ds.edit();
    ds.post();
    EXPECT_EQ(sayi("SELECT COUNT(*) FROM HESAP WHERE BLYEKODU = " + k), 1);
    EXPECT_EQ(sayi("SELECT COUNT(*) FROM HAREKET WHERE BLYEKODU = " + k), 1);

    exec("DELETE FROM HAREKET");
    ds.edit();
    ds.post();
    EXPECT_EQ(sayi("SELECT COUNT(*) FROM HESAP WHERE BLYEKODU = " + k), 1);
    EXPECT_EQ(sayi("SELECT COUNT(*) FROM HAREKET WHERE BLYEKODU = " + k), 1);
}

// A trigger refuses any insert whose EVRAKNO is 'RED'. The refused post must throw DbError and
// keep the row in edit, so that the corrected retry writes one row of each table rather than two.
TEST_F(YediEminKurallar, ASaveTheDatabaseRefusesLeavesNoDerivedRowAndARetryWritesOneOfEach) {
    exec("CREATE EXCEPTION YE_RED 'refused'");
    exec("CREATE TRIGGER YE_RED_T FOR YEDIEMIN BEFORE INSERT AS BEGIN "
         "IF (NEW.EVRAKNO = 'RED') THEN EXCEPTION YE_RED; END");
    db::DataSet& ds = yeniKayit();
    set(ds, "EVRAKNO", "RED");
    EXPECT_THROW(ds.post(), db::DbError);
    ASSERT_TRUE(ds.editing());

    // Retried with the papers corrected: one row of each, not two.
    set(ds, "EVRAKNO", "TUT-1");
    ds.post();
    EXPECT_EQ(sayi("SELECT COUNT(*) FROM YEDIEMIN"), 1);
    EXPECT_EQ(sayi("SELECT COUNT(*) FROM HESAP"), 1);
    EXPECT_EQ(sayi("SELECT COUNT(*) FROM HAREKET"), 1);

    // Refused and given up: nothing is left.
    yeniKayit();
    set(ds, "EVRAKNO", "RED");
    EXPECT_THROW(ds.post(), db::DbError);
    // After a refused post, cancel must discard any derived rows the attempt wrote; the counts
    // stay at the 1 left by the retry.
    ds.cancel();
    EXPECT_EQ(sayi("SELECT COUNT(*) FROM YEDIEMIN"), 1);
    EXPECT_EQ(sayi("SELECT COUNT(*) FROM HESAP"), 1);
    EXPECT_EQ(sayi("SELECT COUNT(*) FROM HAREKET"), 1);
}

// Every movement insert is refused. The receivable is written first, so the test checks that its
// row is undone as well.
TEST_F(YediEminKurallar, AFailingDerivedRowTakesTheOtherWithItAtOnce) {
    exec("CREATE EXCEPTION HR_RED 'refused'");
    exec("CREATE TRIGGER HR_RED_T FOR HAREKET BEFORE INSERT AS BEGIN EXCEPTION HR_RED; END");
    db::DataSet& ds = yeniKayit();
    EXPECT_THROW(ds.post(), db::DbError);
    // Seen inside the shared transaction itself: the receivable went back.
    db::Statement q(dm->Vandrel_DB, &dm->Vandrel_Tr);
    q.execute(QStringLiteral("SELECT COUNT(*) FROM HESAP"));
    ASSERT_TRUE(q.fetch());
    EXPECT_EQ(q.value(0).toInt(), 0);
    q.close();
    ds.cancel();
    EXPECT_EQ(sayi("SELECT COUNT(*) FROM HESAP"), 0);
    EXPECT_EQ(sayi("SELECT COUNT(*) FROM YEDIEMIN"), 0);
}

TEST_F(YediEminKurallar, RefusedSavesNameTheMissingValueAndFocusItsControl) {
    // Each case breaks one required value. The post must throw SilentAbort, leave the row in edit,
    // show the case's text as the last message and focus the named control. A plate of " " and a
    // plate of "" both count as missing. An exit date of 2025-02-28 is earlier than the defaulted
    // entry date of 2025-03-01.
    struct Case {
        const char* alan;
        QVariant deger;
        const char* mesaj;
        const char* odak;
    } cases[] = {
        {"EVRAKNO", QVariant(), "Evrak numarasını giriniz !", "EVRAKNO"},
        {"BLCKKODU", QVariant(), "Çekici belirleyiniz !", "BLCKKODU"},
        {"RARACTIPI", " ", "Araçın Tipini giriniz !", "RARACTIPI"},
        {"RPLAKA", " ", "Araçın plakasını giriniz !", "RPLAKA"},
        {"RPLAKA", "", "Araçın plakasını giriniz !", "RPLAKA"},
        {"BLEKKODU", QVariant(), "Ekip belirleyiniz !", "BLEKKODU"},
        {"CIKISTARIHI", QDate(2025, 2, 28), "Giriş tarihi çıkış tarihinden büyük olamaz !", "CIKISTARIHI"},
        {"ARACGELISTARIHI", QVariant(), "Araç giriş tarihini giriniz !", "ARACGELISTARIHI"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mesaj);
        db::DataSet& ds = yeniKayit();
        set(ds, c.alan, c.deger);
        // Cleared so that last() is the message of this case only.
        boxes.clear();
        EXPECT_THROW(ds.post(), ui::SilentAbort);
        EXPECT_TRUE(ds.editing());
        EXPECT_EQ(boxes.last().text, QString::fromUtf8(c.mesaj));
        EXPECT_EQ(form.focusWidget(), form.findChild<QWidget*>(QString::fromLatin1(c.odak)));
        ds.cancel();
    }
    // Refused saves write no receivable and no movement.
    EXPECT_EQ(sayi("SELECT COUNT(*) FROM HESAP") + sayi("SELECT COUNT(*) FROM HAREKET"), 0);

    // The hand-over needs the team that ordered the release.
    db::DataSet& ds = yeniKayit();
    // In exit mode the ordering team is also required. Setting team 3 lets the same row post;
    // TearDown turns the mode off again.
    YediEminCikisModu = true;
    EXPECT_THROW(ds.post(), ui::SilentAbort);
    EXPECT_EQ(boxes.last().text, QString::fromUtf8("Çıkış Talimatı Veren Ekip Tanımını Giriniz !"));
    set(ds, "CIKISTALIMATIVERENEKIPBLKODU", 3);
    ds.post();
}

TEST_F(YediEminKurallar, DeletingTakesTheUnpaidStayButNeverIncome) {
    db::DataSet& ds = yeniKayit();
    ds.post();
    // The queued Yes answers the delete confirmation. Without it the scripted responder has no
    // answer for the question.
    boxes.enqueue(Answer::Yes);
    ds.remove();
    EXPECT_EQ(sayi("SELECT COUNT(*) FROM YEDIEMIN"), 0);
    EXPECT_EQ(sayi("SELECT COUNT(*) FROM HESAP"), 0);
    EXPECT_EQ(sayi("SELECT COUNT(*) FROM HAREKET"), 0);

    // Once the vehicle left against payment the record stays whole.
    yeniKayit().post();
    // A movement marked out ('O') with a payment makes the record undeletable. The refusal is the
    // only box shown, because the confirmation question is never asked.
    exec("UPDATE HAREKET SET ARACDURUM = 'O', ODENEN = 70.1");
    boxes.clear();
    EXPECT_THROW(ds.remove(), ui::SilentAbort);
    EXPECT_EQ(boxes.count(), 1) << "refused before the question";
    EXPECT_EQ(boxes.last().text, QString::fromUtf8("Bu aracın çıkışı ya da ödemesi yapılmıştır. Kayıt silinemez."));
    EXPECT_EQ(sayi("SELECT COUNT(*) FROM YEDIEMIN"), 1);
    EXPECT_EQ(sayi("SELECT COUNT(*) FROM HESAP"), 1);
    EXPECT_EQ(sayi("SELECT COUNT(*) FROM HAREKET"), 1);
}

TEST_F(YediEminKurallar, CalculatedFieldsGiveTheStayItsFeeTotalAndFlagTexts) {
    double istenenTarife = -1;
    // The fee hook is replaced: it records the tariff it receives and charges 10.005 per calendar
    // day. From 1 March to 3 March that is 2 × 10.005 = 20.01.
    YediEminParkUcreti = [&](double t, const QDate& gt, const QTime&, const QDate& ct, const QTime&) {
        istenenTarife = t;
        return gt.daysTo(ct) * 10.005;
    };
    db::DataSet& ds = yeniKayit(70.1);
    set(ds, "ARACGELISTARIHI", QDate(2025, 3, 1));
    set(ds, "ARACGELISZAMANI", QTime(9, 0));
    set(ds, "CIKISTARIHI", QDate(2025, 3, 3));
    set(ds, "CIKISZAMANI", QTime(11, 30));
    set(ds, "VANDRELTARIFESI", 4);
    set(ds, "KAZALI", "1");
    set(ds, "OLUMLU", "1");
    set(ds, "GECE", "1");
    ds.post();
    EXPECT_EQ(istenenTarife, 4);
    // The stay runs from 09:00 on 1 March to 11:30 on 3 March, which is 2 days, 2 hours and 30
    // minutes.
    EXPECT_EQ(ds.fieldByName("GUNFARKI").asString(), SureMetni(2 * 86400 + 2 * 3600 + 30 * 60));
    EXPECT_DOUBLE_EQ(ds.fieldByName("VANDRELUCRETCAL").asFloat(), 20.01);
    // The total is the 70.1 towing fee plus the 20.01 stay, which gives 90.11.
    EXPECT_DOUBLE_EQ(ds.fieldByName("TOPLAMUCRET").asFloat(), 90.11);
    // The stay fee is stored in YEDIEMIN as well as shown in the calculated field.
    EXPECT_DOUBLE_EQ(scalar("SELECT CAST(VANDRELTUCRET AS NUMERIC(18,2)) FROM YEDIEMIN").toDouble(), 20.01);
    // The flag texts follow their source fields: KAZALI "1" gives true and the unset ARACLAKAZA
    // gives false. OLUMLU and GECE, set to "1", give true, and the unset GUNDUZ gives false.
    EXPECT_TRUE(ds.fieldByName("KAZALI_").value().toBool());
    EXPECT_TRUE(ds.fieldByName("OLUMULU_").value().toBool());
    EXPECT_FALSE(ds.fieldByName("ARACLI_").value().toBool());
    EXPECT_TRUE(ds.fieldByName("GECE_").value().toBool());
    EXPECT_FALSE(ds.fieldByName("GUNDUZ_").value().toBool());

    // Without an exit there is no stay to price.
    ds.edit();
    set(ds, "CIKISTARIHI", QVariant());
    set(ds, "KAZALI", "0");
    // These fields are recalculated while the row is still in edit, without a post. With no exit
    // date there is no duration, and the total falls back to the towing fee alone.
    EXPECT_TRUE(ds.fieldByName("GUNFARKI").isNull());
    EXPECT_DOUBLE_EQ(ds.fieldByName("TOPLAMUCRET").asFloat(), 70.1);
    // OLUMLU is still "1" here. Once KAZALI is "0", OLUMULU_ becomes null.
    EXPECT_TRUE(ds.fieldByName("OLUMULU_").isNull()) << "only an accident has its loss-of-life flag";
    // Cancel discards the edit, so the stored record keeps the values it was posted with.
    ds.cancel();
}

} // namespace
