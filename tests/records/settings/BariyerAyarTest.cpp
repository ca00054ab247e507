// The barrier settings over "bariyer.ini", the lane choice, and the barrier
// log: its filters, the count, and deleting exactly the rows listed.
#include "records/settings/F_BariyerLogU.h"
#include "records/settings/K_BariyerAyarU.h"
#include "records/settings/K_BariyerSecU.h"

#include "components/MVRXDBGrid.h"
#include "components/MvFiltreDateEdit.h"
#include "data/Genel.h"
#include "lanes/BariyerRoleU.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "tests/records/KayitFormFixture.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

namespace {

// Reads the file as raw bytes so that key order and CRLF line endings can be compared exactly. A
// file that cannot be opened gives an empty array.
QByteArray oku(const QString& Yol) {
    QFile f(Yol);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class BariyerAyar : public KayitFormFixture {
protected:
    // Each test removes this file first, so the form starts from its defaults.
    QString dosya() const { return IniDizini() + QStringLiteral("bariyer.ini"); }
    ui::ScriptedResponder kutular;
};

TEST_F(BariyerAyar, ANewFileReadsTheDefaultsAndTamamWritesAllNineteenKeys) {
    QFile::remove(dosya());
    TK_BariyerAyarF k(f->FsAyarBariyer);
    k.FormShow();
    EXPECT_FALSE(k.CheckBoxGiris->isChecked());
    EXPECT_EQ(k.RadioGroupGirisBitDugmeleri->checkedId(), 0);
    EXPECT_EQ(k.SpinEditGirisSure->value(), 3);
    EXPECT_FALSE(k.CheckBoxCikis->isChecked());
    EXPECT_EQ(k.RadioGroupCikisBitDugmeleri->checkedId(), 1);
    EXPECT_EQ(k.SpinEditCikisSure->value(), 3);
    // The seconds box's edit field is read-only, so the value changes only through its arrows or
    // setValue.
    ASSERT_NE(k.SpinEditGirisSure->findChild<QLineEdit*>(), nullptr);
    EXPECT_TRUE(k.SpinEditGirisSure->findChild<QLineEdit*>()->isReadOnly());

    k.CheckBoxGiris->setChecked(true);
    // Tamam stores the id of the checked button, not its caption. Button 7 captioned "8" is
    // therefore written as GIRISBIT=7.
    k.RadioGroupGirisBitDugmeleri->button(7)->setChecked(true);   // "8"
    k.SpinEditGirisSure->setValue(5);
    // Writes all nineteen keys under [MvStored] in a fixed order, each line ending in CRLF. Keys
    // the form never touched are written too, with their defaults.
    k.TamamClick();
    EXPECT_EQ(oku(dosya()), QByteArray("[MvStored]\r\n"
                                       "GIRISBARIYER=True\r\nGIRISBIT=7\r\nGIRISSURE=5\r\n"
                                       "CIKISBARIYER=False\r\nCIKISBIT=1\r\nCIKISSURE=3\r\n"
                                       "GIRCOMPORT=1\r\nGIRBAUD=6\r\nGIRDATABIT=4\r\nGIRSTOPBIT=0\r\n"
                                       "GIRAKTIFSURE=15\r\nGIROTOKULLAN=0\r\n"
                                       "CIKCOMPORT=1\r\nCIKBAUD=6\r\nCIKDATABIT=4\r\nCIKSTOPBIT=0\r\n"
                                       "CIKAKTIFSURE=15\r\nCIKOTOKULLAN=0\r\nBARIYERDRM=2\r\n"));

    // The relay gets 2^7 for five seconds at once, without a restart.
    QFile::remove(paralelKaydi());
    // The signal reads the new values right away. The five seconds become a 5000 ms timer
    // interval, and GIRISBIT 7 sends 2^7 = 128 to the parallel port.
    f->BariyerSinyali(1);
    EXPECT_EQ(f->Bariyer->Zamanlayici().interval(), 5000);
    EXPECT_EQ(paralelDegerleri(), std::vector<int>{128});
}

// Vazgeç writes no file, and the settings object still reads the exit barrier as "False".
TEST_F(BariyerAyar, VazgecWritesNothing) {
    QFile::remove(dosya());
    TK_BariyerAyarF k(f->FsAyarBariyer);
    k.FormShow();
    k.CheckBoxCikis->setChecked(true);
    k.ButtonVazgec->click();
    EXPECT_FALSE(QFile::exists(dosya()));
    EXPECT_EQ(f->FsAyarBariyer.ReadValue(QStringLiteral("CIKISBARIYER")), QStringLiteral("False"));
}

// With -1 the lane is asked through the lane dialog. The first time, Button2 opens lane 2. The
// second time the dialog is rejected and no command goes out, so exactly one lane is recorded.
TEST_F(BariyerAyar, TheLaneChoiceOpensTheChosenEntryBarrierOrNone) {
    std::vector<int> acilan;
    f->Cihazlar.GirisBariyerKomutu = [&](int Serit) { acilan.push_back(Serit); };
    // The action is queued for the next dialog of this type, so it must be set before the call
    // that opens that dialog.
    modalda<TK_BariyerSecF>([](TK_BariyerSecF& d) { d.Button2->click(); });
    f->GirisBariyeriAc(-1);
    modalda<TK_BariyerSecF>([](TK_BariyerSecF& d) { d.reject(); });
    f->GirisBariyeriAc(-1);
    EXPECT_EQ(acilan, std::vector<int>{2});
}

// Five log rows over three days and two users. The generator is set to 5 so keys handed out later
// follow these rows.
class BariyerLog : public KayitFormFixture {
protected:
    void SetUp() override {
        KayitFormFixture::SetUp();
        // Entries and exits of two users over two days.
        satir(1, 1, QDate(2024, 5, 16), QTime(23, 59, 30), "SYSDBA", "Arac bekliyordu");
        satir(2, 2, QDate(2024, 5, 17), QTime(0, 0, 10), "AHMET", "Kart okunmadı");
        satir(3, 1, QDate(2024, 5, 17), QTime(12, 30, 45), "AHMET", "ambulans geçişi");
        satir(4, 2, QDate(2024, 5, 18), QTime(8, 0), "SYSDBA", "Fiş kaybı");
        satir(5, 1, QDate(2024, 5, 18), QTime(9, 0), "AHMET", "Ambulans");
        calistir(QStringLiteral("SET GENERATOR BARIYERLOG_GEN TO 5"));
    }
    // Inserts one log row with all six columns filled.
    void satir(qint64 kod, int tur, const QDate& t, const QTime& s, const char* kim, const char* aciklama) {
        satirEkle(QStringLiteral("BARIYERLOG"), {{"BLKODU", kod},
                                                 {"ISLEMTURU", tur},
                                                 {"TARIHI", t},
                                                 {"SAATI", s},
                                                 {"KAYDEDEN", QString::fromUtf8(kim)},
                                                 {"ACIKLAMA", QString::fromUtf8(aciklama)}});
    }
    // Fetches the whole result and returns its keys in the order listed.
    std::vector<qint64> listelenen(TF_BariyerLogF& k) {
        k.BariyerLog_Q.fetchAll();
        std::vector<qint64> r;
        const int a = k.BariyerLog_Q.fieldByName(QStringLiteral("BLKODU")).index();
        for (int i = 0; i < k.BariyerLog_Q.recordCount(); ++i)
            r.push_back(k.BariyerLog_Q.fieldValue(i, a).toLongLong());
        return r;
    }
    // Reads what is left in the table directly, in key order, independent of the form's query.
    std::vector<qint64> kalan() {
        std::vector<qint64> r;
        for (const auto& s : satirlar(QStringLiteral("SELECT BLKODU FROM BARIYERLOG ORDER BY BLKODU")))
            r.push_back(s.at(QStringLiteral("BLKODU")).toLongLong());
        return r;
    }
    ui::ScriptedResponder kutular;
};

TEST_F(BariyerLog, FiltersCountAndShowTheKindAsText) {
    struct Durum {
        const char* ad;
        std::function<void(TBariyerLogFiltresi&)> filtre;
        std::vector<qint64> beklenen;
    };
    // Each case fills a filter, and its keys are the expected listing in order.
    const Durum durumlar[] = {
        {"all", [](TBariyerLogFiltresi&) {}, {1, 2, 3, 4, 5}},
        {"entries", [](TBariyerLogFiltresi& f) { f.IslemTuru = 1; }, {1, 3, 5}},
        {"exits", [](TBariyerLogFiltresi& f) { f.IslemTuru = 2; }, {2, 4}},
        {"oneDay", [](TBariyerLogFiltresi& f) { f.TarihBas = f.TarihBit = QDate(2024, 5, 17); }, {2, 3}},
        {"fromAMoment",
         [](TBariyerLogFiltresi& f) {
             // The start and end combine date and time: 16th 23:59 to 17th 00:01 keeps row 1
             // (23:59:30) and row 2 (00:00:10). Row 3, at 12:30 on the 17th, is left out even
             // though its date is inside the range.
             f.TarihBas = QDate(2024, 5, 16);
             f.SaatBas = QTime(23, 59, 0);
             f.TarihBit = QDate(2024, 5, 17);
             f.SaatBit = QTime(0, 1, 0);
         },
         {1, 2}},
        {"keyRange",
         [](TBariyerLogFiltresi& f) {
             // The key bounds are given as text and both ends are included, so 2 to 4 lists 2, 3
             // and 4.
             f.KodBas = QStringLiteral("2");
             f.KodBit = QStringLiteral("4");
         },
         {2, 3, 4}},
        {"user", [](TBariyerLogFiltresi& f) { f.Kaydeden = QStringLiteral("ahmet"); }, {2, 3, 5}},
        {"reasonInTurkishUpperCase", [](TBariyerLogFiltresi& f) { f.Aciklama = QStringLiteral("AMBULANS GEÇİŞİ"); }, {3}},
        {"quoteIsJustText", [](TBariyerLogFiltresi& f) { f.Aciklama = QStringLiteral("' OR 1=1 --"); }, {}},
        {"selected", [](TBariyerLogFiltresi& f) { f.Secilenler = {2, 5}; }, {2, 5}},
        // Sorts: several columns each with its direction, the key last,
        // the way round of the column before it (equal kinds newest first
        // under a descending kind); a name that is no column of the table
        // is left out of the order.
        {"byUserThenNewestFirst",
         [](TBariyerLogFiltresi& f) {
             // Trace: users ascending puts AHMET (rows 2, 3, 5) before SYSDBA (rows 1, 4). Within
             // each user, newest first gives 5, 3, 2 and then 4, 1.
             f.Siralar = {{QStringLiteral("KAYDEDEN"), false}, {QStringLiteral("TARIHI"), true},
                          {QStringLiteral("SAATI"), true}};
         },
         {5, 3, 2, 4, 1}},
        {"keyDescending", [](TBariyerLogFiltresi& f) { f.Siralar = {{QStringLiteral("BLKODU"), true}}; }, {5, 4, 3, 2, 1}},
        {"notAColumn",
         [](TBariyerLogFiltresi& f) {
             // The first name is not a column and is dropped. Kind descending puts kind 2 (rows 2,
             // 4) before kind 1 (rows 1, 3, 5). The key then follows that descending direction,
             // giving 4, 2, 5, 3, 1.
             f.Siralar = {{QStringLiteral("1; DELETE FROM BARIYERLOG"), false}, {QStringLiteral("ISLEMTURU"), true}};
         },
         {4, 2, 5, 3, 1}},
        // Several levels under filters of every kind of value (a moment, a
        // key range, a kind, a user, a text).
        {"levelsUnderAMomentAndAKeyRange",
         [](TBariyerLogFiltresi& f) {
             // The moment range and keys 1 to 4 keep rows 1 to 4; row 4 at 08:00 on the 18th falls
             // inside. Kind descending gives 2 and 4, then 3 and 1, each pair ordered AHMET before
             // SYSDBA.
             f.TarihBas = QDate(2024, 5, 16);
             f.SaatBas = QTime(23, 59, 0);
             f.TarihBit = QDate(2024, 5, 18);
             f.SaatBit = QTime(8, 30, 0);
             f.KodBas = QStringLiteral("1");
             f.KodBit = QStringLiteral("4");
             f.Siralar = {{QStringLiteral("ISLEMTURU"), true}, {QStringLiteral("KAYDEDEN"), false},
                          {QStringLiteral("TARIHI"), true}};
         },
         {2, 4, 3, 1}},
        {"levelsUnderAKindAUserAndAText",
         [](TBariyerLogFiltresi& f) {
             // Kind 1, user AHMET and reason containing "AMBULANS" keep rows 3 and 5. Newest first
             // gives 5, 3.
             f.IslemTuru = 1;
             f.Kaydeden = QStringLiteral("ahmet");
             f.Aciklama = QStringLiteral("AMBULANS");
             f.Siralar = {{QStringLiteral("KAYDEDEN"), false}, {QStringLiteral("TARIHI"), true}};
         },
         {5, 3}},
    };
    // One form serves every case. Its query is closed, given the generated SQL and its parameters,
    // and reopened each time.
    TF_BariyerLogF k;
    for (const Durum& d : durumlar) {
        SCOPED_TRACE(d.ad);
        TBariyerLogFiltresi filtre;
        d.filtre(filtre);
        const TBariyerLogSorgusu s = BariyerLogSorgusu(filtre);
        k.BariyerLog_Q.close();
        k.BariyerLog_Q.setSelectSql(s.Sql);
        for (const auto& [ad, deger] : s.Parametreler)
            k.BariyerLog_Q.setParam(ad, deger);
        k.BariyerLog_Q.open();
        EXPECT_EQ(listelenen(k), d.beklenen);
    }
    // Through the form: the five sort combos, the count in the status bar,
    // the kind as text.
    k.Temizle();
    // Two levels chosen through the combos, kind then key, both descending. This gives the same
    // order as the notAColumn case.
    k.ComboSIRA[0]->setCurrentIndex(k.ComboSIRA[0]->findData(QStringLiteral("ISLEMTURU")));
    k.CheckDESC[0]->setChecked(true);
    k.ComboSIRA[1]->setCurrentIndex(k.ComboSIRA[1]->findData(QStringLiteral("BLKODU")));
    k.CheckDESC[1]->setChecked(true);
    k.Filtrele();
    EXPECT_EQ(listelenen(k), (std::vector<qint64>{4, 2, 5, 3, 1}));
    // Every level goes back to the first entry, ascending, so only the kind filter acts next.
    for (int i = 0; i < 5; ++i) {
        k.ComboSIRA[i]->setCurrentIndex(0);
        k.CheckDESC[i]->setChecked(false);
    }
    // Button 1 keeps exits only, rows 2 and 4. Both rows are exits, so the first row's kind text
    // must be the exit text.
    k.RadioGroupISLEMTURU->button(1)->setChecked(true);
    k.Filtrele();
    EXPECT_EQ(k.KayitSayisi(), 2);
    EXPECT_EQ(k.StatusBar1Paneller[1]->text(), QStringLiteral("2"));
    k.BariyerLog_Q.first();
    EXPECT_EQ(k.BariyerLog_Q.fieldByName(QStringLiteral("IslemTuruSTR")).asString(), QStringLiteral("Çıkış İşlemi"));
}

// A list longer than its first page is counted on a connection of its own
// after the page shows; the status bar then tells every row listed, and a
// new filter drops the count of the one before.
TEST_F(BariyerLog, ALongListIsCountedApartAfterItsFirstPage) {
    {
        db::Transaction tr(dm->Vandrel_DB);
        db::Statement st(dm->Vandrel_DB, &tr);
        st.setParamCheck(false);
        st.execute(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 6; BEGIN WHILE (I <= 400) DO BEGIN "
                                  "INSERT INTO BARIYERLOG (BLKODU, ISLEMTURU, TARIHI, SAATI, KAYDEDEN, ACIKLAMA) "
                                  "VALUES (:I, 1 + MOD(:I, 2), '2024-05-19', '10:00', 'SYSDBA', 'toplu'); "
                                  "I = I + 1; END END"));
        tr.commit();
    }
    TF_BariyerLogF k;
    k.Temizle();
    k.Filtrele();
    // The first page leaves rows unread, so the count is not known yet. The status panel stays
    // empty until the separate count arrives, and QTRY_COMPARE keeps the event loop running until
    // it does.
    ASSERT_FALSE(k.BariyerLog_Q.allFetched());
    EXPECT_TRUE(k.StatusBar1Paneller[1]->text().isEmpty());
    QTRY_COMPARE(k.StatusBar1Paneller[1]->text(), QStringLiteral("400"));
    EXPECT_FALSE(k.SayimSuruyor());
    EXPECT_EQ(k.KayitSayisi(), 400);
    // Entries only: counted again, none of the earlier count shown.
    k.RadioGroupISLEMTURU->button(0)->setChecked(true);
    k.Filtrele();
    EXPECT_TRUE(k.StatusBar1Paneller[1]->text().isEmpty());
    QTRY_COMPARE(k.StatusBar1Paneller[1]->text(), QStringLiteral("201"));
    // Asked for before it came, the count is made at once.
    k.RadioGroupISLEMTURU->button(1)->setChecked(true);
    // Exits are the 197 added plus rows 2 and 4, making 199. KayitSayisi is called before the
    // background count finishes, so it counts at once and shows the result.
    k.Filtrele();
    EXPECT_EQ(k.KayitSayisi(), 199);
    EXPECT_EQ(k.StatusBar1Paneller[1]->text(), QStringLiteral("199"));
}

// A user without authority starts with the user filter set to their own name, so rows 2, 3 and 5
// are listed. Emptying that filter lifts the limit.
TEST_F(BariyerLog, AStaffMemberSeesOwnRowsUntilTheUserFilterIsCleared) {
    YetkiliGiris = false;
    KullaniciAdi = QStringLiteral("AHMET");
    TF_BariyerLogF k;
    k.Temizle();
    k.Filtrele();
    EXPECT_EQ(listelenen(k), (std::vector<qint64>{2, 3, 5}));
    k.ComboKAYDEDEN->setEditText(QString());
    k.Filtrele();
    EXPECT_EQ(listelenen(k), (std::vector<qint64>{1, 2, 3, 4, 5}));
}

// Row 6 is an entry and would match the filter, yet it survives the delete. So deletion removes
// the keys that were listed, not whatever the filter matches when the delete runs.
TEST_F(BariyerLog, DeletingRemovesExactlyTheRowsListed) {
    TF_BariyerLogF k;
    k.Temizle();
    k.RadioGroupISLEMTURU->button(0)->setChecked(true);
    k.Filtrele();
    ASSERT_EQ(listelenen(k), (std::vector<qint64>{1, 3, 5}));
    // Another workstation logs an entry after the list was made: it is not
    // among the rows listed and stays.
    satir(6, 1, QDate(2024, 5, 18), QTime(10, 0), "SYSDBA", "sonradan");
    // The queued Yes answers the confirmation, whose default is No. A completion notice follows
    // it.
    kutular.enqueue(ui::Messages::Answer::Yes);
    k.LogSilExecute();
    EXPECT_EQ(kalan(), (std::vector<qint64>{2, 4, 6}));
    ASSERT_GE(kutular.count(), 2);
    EXPECT_EQ(kutular.records()[0].text, QStringLiteral("Listelenen loglar silinecektir\r\nDevam etmek istiyor musunuz?"));
    EXPECT_EQ(kutular.records()[0].defaultAnswer, ui::Messages::Answer::No);
    EXPECT_EQ(kutular.records()[1].text, QStringLiteral("İşlem Tamamlandı"));
    // The list shows what is left of the same filter.
    EXPECT_EQ(listelenen(k), std::vector<qint64>{6});
}

// Every row listed is deleted wherever the list stands: read from its
// start a page at a time, or reached at its end by Ctrl+End (the rows
// before the last page not read), scrolled up from there or not. The rows
// of other filters stay.
TEST_F(BariyerLog, DeletingRemovesEveryRowListedWhereverTheListStands) {
    // Each case moves the grid differently before the delete, so the rows read so far differ from
    // case to case.
    struct Durum {
        const char* ad;
        std::function<void(TMVRXDBGrid*)> git;
    };
    const Durum durumlar[] = {
        {"first page", [](TMVRXDBGrid*) {}},
        {"Ctrl+End", [](TMVRXDBGrid* g) { QTest::keyClick(g, Qt::Key_End, Qt::ControlModifier); }},
        {"Ctrl+End, Page Up",
         [](TMVRXDBGrid* g) {
             QTest::keyClick(g, Qt::Key_End, Qt::ControlModifier);
             for (int i = 0; i < 3; ++i)
                 QTest::keyClick(g, Qt::Key_PageUp);
         }},
    };
    // Every case adds 180 "toplu" rows under fresh keys: 100 to 279, then 280 to 459, then 460 to
    // 639. Only the five fixture rows must remain afterwards.
    qint64 kod = 100;
    for (const Durum& d : durumlar) {
        SCOPED_TRACE(d.ad);
        {
            db::Transaction tr(dm->Vandrel_DB);
            db::Statement st(dm->Vandrel_DB, &tr);
            st.setParamCheck(false);
            // Spreads the rows over twenty days and over separate seconds from 10:00.
            st.execute(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 180) DO BEGIN "
                                      "INSERT INTO BARIYERLOG (BLKODU, ISLEMTURU, TARIHI, SAATI, KAYDEDEN, ACIKLAMA) "
                                      "VALUES (%1 + :I, 1 + MOD(:I, 2), DATE '2024-06-01' + MOD(:I, 20), "
                                      "TIME '10:00:00' + :I, 'SYSDBA', 'toplu'); I = I + 1; END END")
                           .arg(kod));
            tr.commit();
        }
        kod += 180;
        TF_BariyerLogF k;
        // The form is shown so the paging keys reach a visible grid.
        k.show();
        k.Temizle();
        k.EditACIKLAMA->setText(QStringLiteral("toplu"));
        k.Filtrele();
        auto* g = k.findChild<TMVRXDBGrid*>(QStringLiteral("MVRXDBGrid1"));
        ASSERT_NE(g, nullptr);
        g->setFocus();
        d.git(g);
        kutular.enqueue(ui::Messages::Answer::Yes);
        k.LogSilExecute();
        EXPECT_EQ(kalan(), (std::vector<qint64>{1, 2, 3, 4, 5}));
    }
}

// A No answer keeps all five rows. An empty list stops with SilentAbort before anything is
// deleted.
TEST_F(BariyerLog, NoAnswerOrAnEmptyListDeletesNothing) {
    TF_BariyerLogF k;
    k.Temizle();
    k.Filtrele();
    kutular.enqueue(ui::Messages::Answer::No);
    k.LogSilExecute();
    EXPECT_EQ(kalan().size(), 5u);
    k.EditACIKLAMA->setText(QStringLiteral("yok böyle bir şey"));
    k.Filtrele();
    kutular.clear();
    EXPECT_THROW(k.LogSilExecute(), ui::SilentAbort);
    EXPECT_EQ(kalan().size(), 5u);
}

} // namespace

// An order of several levels lists the same rows as the order of one level
// under the same filters: texts of every sort in the user and reason
// filters, and every filter at once.
TEST_F(BariyerLog, SeveralLevelsListTheRowsOneLevelListsUnderAnyFilterText) {
    // Row 6 puts Turkish capitals in the user name. Its reason holds a quote, a colon, comment
    // marks and AS.
    satir(6, 1, QDate(2024, 5, 19), QTime(10, 0), "ÇİĞDEM", "Şoför: 'AS' -- /* geçiş */");
    struct Durum {
        const char* ad;
        std::function<void(TBariyerLogFiltresi&)> filtre;
    };
    const Durum durumlar[] = {
        {"turkishUser", [](TBariyerLogFiltresi& f) { f.Kaydeden = QStringLiteral("çiğdem"); }},
        {"reasonWithQuotesColonCommentsAndAs",
         [](TBariyerLogFiltresi& f) { f.Aciklama = QStringLiteral("Şoför: 'AS' -- /* geçiş"); }},
        {"reasonNamedAsAParameter", [](TBariyerLogFiltresi& f) { f.Aciklama = QStringLiteral(":ACIKLAMA"); }},
        {"everyFilter",
         [](TBariyerLogFiltresi& f) {
             f.IslemTuru = 1;
             f.TarihBas = QDate(2024, 5, 16);
             f.SaatBas = QTime(0, 0);
             f.TarihBit = QDate(2024, 5, 20);
             f.SaatBit = QTime(23, 0);
             f.KodBas = QStringLiteral("1");
             f.KodBit = QStringLiteral("9");
             f.Kaydeden = QStringLiteral("çiğdem");
             f.Aciklama = QStringLiteral("GEÇİŞ");
         }},
    };
    TF_BariyerLogF k;
    // Runs the generated query forward or reversed and returns the keys in the order listed.
    auto listele = [&](const TBariyerLogFiltresi& f, bool ters) {
        const TBariyerLogSorgusu s = BariyerLogSorgusu(f);
        k.BariyerLog_Q.close();
        k.BariyerLog_Q.setSelectSql(ters ? s.TersSql : s.Sql);
        for (const auto& [ad, deger] : s.Parametreler)
            k.BariyerLog_Q.setParam(ad, deger);
        k.BariyerLog_Q.open();
        return listelenen(k);
    };
    for (const Durum& d : durumlar) {
        SCOPED_TRACE(d.ad);
        TBariyerLogFiltresi tek;
        d.filtre(tek);
        // A one-level order gives the expected set. The two-level order must list the same set,
        // and its reversed statement must list it in exactly the opposite order.
        tek.Siralar = {{QStringLiteral("KAYDEDEN"), false}};
        std::vector<qint64> beklenen;
        EXPECT_NO_THROW(beklenen = listele(tek, false));
        TBariyerLogFiltresi cok = tek;
        cok.Siralar = {{QStringLiteral("KAYDEDEN"), false}, {QStringLiteral("TARIHI"), true}};
        std::vector<qint64> gelen;
        EXPECT_NO_THROW(gelen = listele(cok, false));
        std::vector<qint64> ters;
        EXPECT_NO_THROW(ters = listele(cok, true));
        std::reverse(ters.begin(), ters.end());
        EXPECT_EQ(ters, gelen);
        // The lists are sorted before comparing, because one level and two levels may order tied
        // rows differently.
        std::sort(gelen.begin(), gelen.end());
        std::sort(beklenen.begin(), beklenen.end());
        EXPECT_EQ(gelen, beklenen);
    }
}

// A user or a reason typed longer than its column matches no row: the list
// comes out empty under an order of one level and of several, rather than
// the database refusing the filter.
TEST_F(BariyerLog, AFilterTextLongerThanItsColumnListsNothing) {
    TF_BariyerLogF k;
    // A 30-character user name and a 300-character reason, each run under both orders below.
    const std::pair<const char*, std::function<void(TBariyerLogFiltresi&)>> durumlar[] = {
        {"user", [](TBariyerLogFiltresi& f) { f.Kaydeden = QString(30, u'X'); }},
        {"reason", [](TBariyerLogFiltresi& f) { f.Aciklama = QString(300, u'Y'); }},
    };
    const std::vector<std::pair<QString, bool>> siralar[] = {
        {{QStringLiteral("KAYDEDEN"), false}},
        {{QStringLiteral("KAYDEDEN"), false}, {QStringLiteral("TARIHI"), true}}};
    for (const auto& [ad, filtre] : durumlar)
        for (const auto& sira : siralar) {
            SCOPED_TRACE(std::string(ad) + " levels " + std::to_string(sira.size()));
            TBariyerLogFiltresi f;
            filtre(f);
            f.Siralar = sira;
            const TBariyerLogSorgusu s = BariyerLogSorgusu(f);
            k.BariyerLog_Q.close();
            k.BariyerLog_Q.setSelectSql(s.Sql);
            for (const auto& [p, deger] : s.Parametreler)
                k.BariyerLog_Q.setParam(p, deger);
            // Starts as {-1}, so if open throws the list stays non-empty and the final check fails
            // as well.
            std::vector<qint64> gelen{-1};
            EXPECT_NO_THROW({
                k.BariyerLog_Q.open();
                gelen = listelenen(k);
            });
            EXPECT_TRUE(gelen.empty());
        }
}
