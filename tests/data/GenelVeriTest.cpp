// Dataset helpers of unit Genel against a real database, and the memory
// table kept as an ini file.
#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "platform/db/DataSet.h"
#include "platform/db/Statement.h"
#include "platform/ini/IniFile.h"
#include "platform/sys/IoError.h"
#include "platform/ui/MessageService.h"
#include "tests/support/DataModuleFixture.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempProgram.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>

using namespace testsupport;

namespace {

// The four rows share plate '34 AB 12' between two rows, put a quote into a plate by doubling it,
// and use NULL for a charge in one row and for a payment in another.
class GenelVeri : public ::testing::Test {
protected:
    void SetUp() override {
        exec("INSERT INTO HAREKET (BLHRKKODU, PLAKA, TOPLAMUCRET, ODENEN) VALUES (1, '34 AB 12', 100, 40)");
        exec("INSERT INTO HAREKET (BLHRKKODU, PLAKA, TOPLAMUCRET, ODENEN) VALUES (2, '34 AB 12', 50, NULL)");
        exec("INSERT INTO HAREKET (BLHRKKODU, PLAKA, TOPLAMUCRET, ODENEN) VALUES (3, '35 O''NEIL', 12.5, 0)");
        exec(QStringLiteral("INSERT INTO HAREKET (BLHRKKODU, PLAKA, TOPLAMUCRET, ODENEN) "
                            "VALUES (4, '06 ÇĞ 99', NULL, 20)"));
    }
    void TearDown() override {
    }

    void exec(const QString& sql) { v.exec(sql); }
    QVariant scalar(const QString& sql) { return v.scalar(sql); }

    ConnectedDataModule v;
    std::unique_ptr<TD_Genel>& dm = v.dm;
    // Any message box shown during a test is counted here. A count of 0 means no box was raised.
    ui::ScriptedResponder boxes;
};

// Each NULL counts as 0. For '34 AB 12' the balance is (100 - 40) + (50 - 0) = 110, and for '06 ÇĞ
// 99' it is 0 - 20 = -20. The quote-laden text matches no plate and gives 0. Leaving out key 2
// gives 100 - 40 = 60.
TEST_F(GenelVeri, PlakaBakiyeIsChargedMinusPaidOfThePlateOnly) {
    struct Case {
        QString plaka;
        double bakiye;
    } cases[] = {
        {"34 AB 12", 110},
        {"35 O'NEIL", 12.5},
        {QStringLiteral("06 ÇĞ 99"), -20},
        {"YOK", 0},
        {"x' OR '1'='1", 0},   // typed text stays a value
        {"", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlakaBakiye(c.plaka), c.bakiye) << c.plaka.toStdString();
    // The movement being paid is not its own old debt; another key of the
    // plate, or one of another plate, takes nothing away.
    EXPECT_EQ(PlakaBakiye(QStringLiteral("34 AB 12"), 2), 60);
    EXPECT_EQ(PlakaBakiye(QStringLiteral("34 AB 12"), 3), 110);
    EXPECT_EQ(boxes.count(), 0);
}

// Only rows whose BLMASKODU is 0 or NULL are listed, so code 4 is left out. They are ordered by
// TARIFE_TURU, and within kind 1 the cases place code 1 before code 3.
TEST_F(GenelVeri, TarifeListesiDoldurListsTheMainTariffsInTariffOrder) {
    exec("INSERT INTO AYARUCRET (BLUCRKODU, TANIMI, BLMASKODU, TARIFE_TURU) VALUES (1, 'Standart', 0, 1)");
    exec("INSERT INTO AYARUCRET (BLUCRKODU, TANIMI, BLMASKODU, TARIFE_TURU) VALUES (5, 'Gece', NULL, 2)");
    exec(QStringLiteral("INSERT INTO AYARUCRET (BLUCRKODU, TANIMI, BLMASKODU, TARIFE_TURU) VALUES (3, 'Öğle', 0, 1)"));
    exec("INSERT INTO AYARUCRET (BLUCRKODU, TANIMI, BLMASKODU, TARIFE_TURU) VALUES (4, 'Dönem', 1, 1)");
    const QStringList adlar{"Standart", QStringLiteral("Öğle"), "Gece"};

    // The old item and the old code must both be gone afterwards. This shows that the combo and
    // the code list are cleared before filling, not appended to.
    QComboBox combo;
    combo.addItem("eski");
    QStringList kodlar{"eski"};
    TarifeListesiDoldur(&combo, nullptr, &kodlar);
    QStringList items;
    for (int i = 0; i < combo.count(); ++i)
        items << combo.itemText(i);
    EXPECT_EQ(items, adlar);
    // The codes are stored as text, in the same order as the names.
    EXPECT_EQ(kodlar, (QStringList{"1", "3", "5"}));
    EXPECT_EQ(combo.currentIndex(), 0);

    // Names into a list of their own; the combo only gets its first item selected.
    QComboBox combo2;
    // The second item is selected first so that the reset to index 0 can be seen.
    combo2.addItems({"a", "b"});
    combo2.setCurrentIndex(1);
    QStringList isimler;
    TarifeListesiDoldur(&combo2, &isimler, nullptr);
    EXPECT_EQ(isimler, adlar);
    EXPECT_EQ(combo2.count(), 2);
    EXPECT_EQ(combo2.currentIndex(), 0);
}

// The result is column 0 of the first row, as text with a decimal comma (12.5 gives "12,5"). A
// NULL value, no row, a failing statement or a statement with no result columns leaves the given
// default instead.
TEST_F(GenelVeri, TekSqlCalistirTakesColumnZeroOrKeepsTheDefaultAndNeverThrows) {
    struct Case {
        const char* sql;
        const char* varsayilan;
        const char* sonuc;
    } cases[] = {
        {"SELECT COUNT(*) FROM HAREKET", "x", "4"},
        {"SELECT TOPLAMUCRET FROM HAREKET WHERE BLHRKKODU = 3", "x", "12,5"},
        {"SELECT SUM(TOPLAMUCRET) FROM HAREKET WHERE PLAKA = 'YOK'", "0", "0"},      // NULL
        {"SELECT PLAKA FROM HAREKET WHERE BLHRKKODU = -1", "bos", "bos"},           // no row
        {"SELECT FROM WHERE", "hata", "hata"},                                       // error swallowed
        {"SELECT * FROM YOK_BOYLE_TABLO", "hata", "hata"},
        {"UPDATE HAREKET SET ACIKLA = 'a' WHERE BLHRKKODU = 1", "-", "-"},            // no columns
    };
    db::Statement komut(dm->Vandrel_DB, &dm->Vandrel_Tr);
    for (const Case& c : cases) {
        // Presetting the result proves that every call writes it, including the calls that fall
        // back to the default.
        QString sonuc = "baslangic";
        EXPECT_NO_THROW(TekSqlCalistir(komut, c.sql, c.varsayilan, true, false, sonuc));
        EXPECT_EQ(sonuc, c.sonuc) << c.sql;
    }
}

// The last argument asks for a commit. The first update is not seen by scalar until the second
// call commits. The transaction is still active after that commit.
TEST_F(GenelVeri, TekSqlCalistirCommitsOnlyWhenAsked) {
    db::Statement komut(dm->Vandrel_DB, &dm->Vandrel_Tr);
    QString sonuc;
    TekSqlCalistir(komut, "UPDATE HAREKET SET ACIKLA = 'bir' WHERE BLHRKKODU = 1", "", true, false, sonuc);
    EXPECT_TRUE(scalar("SELECT ACIKLA FROM HAREKET WHERE BLHRKKODU = 1").isNull());
    TekSqlCalistir(komut, "UPDATE HAREKET SET ACIKLA = 'iki' WHERE BLHRKKODU = 1", "", true, true, sonuc);
    EXPECT_EQ(scalar("SELECT ACIKLA FROM HAREKET WHERE BLHRKKODU = 1").toString(), "iki");
    EXPECT_TRUE(dm->Vandrel_Tr.active());   // retaining
}

// ---------------------------------------------------------------------------
// Memory table as an ini file

class MemDataIni : public ::testing::Test {
protected:
    // The seven fields cover every kind of value whose ini text these tests check.
    void SetUp() override {
        t.addField("AD", db::FieldType::String, 30);
        t.addField("TUTAR", db::FieldType::Float);
        t.addField("ADET", db::FieldType::Integer);
        t.addField("ZAMAN", db::FieldType::DateTime);
        t.addField("GUN", db::FieldType::Date);
        t.addField("SAAT", db::FieldType::Time);
        t.addField("VAR", db::FieldType::Boolean);
        t.open();
    }
    // Values are set by field position, so each list follows the order of the fields added in
    // SetUp.
    void add(const QVariantList& v) {
        t.append();
        for (int i = 0; i < v.size(); ++i)
            t.field(i).setValue(v[i]);
        t.post();
    }
    QString file() const { return dir.file("tablo.ini"); }

    TempDir dir;
    db::MemTable t;
};

// The cursor is left on the second record before saving, and the file already holds a foreign
// section. Both show what the save restores and what it replaces.
TEST_F(MemDataIni, SavesOneSectionPerRecordWithExportTexts) {
    add({QStringLiteral("34 ŞĞ 12"), 12.5, 7, QDateTime(QDate(2025, 7, 2), QTime(10, 11, 12)), QDate(2025, 1, 2),
         QTime(12, 0), true});
    add({QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), false});
    t.first();
    t.next();
    QFile::remove(file());
    {
        QFile f(file());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Eski]\r\nA=1\r\n");
    }
    MemDataIniKaydet(t, file());

    // recNo counts from zero, so 1 is the second record, the one that was current before the save.
    EXPECT_EQ(t.recNo(), 1);   // the current record is restored
    EXPECT_FALSE(t.controlsDisabled());
    ini::IniFile ini(file());
    EXPECT_EQ(ini.sections(), (QStringList{"RecNo1", "RecNo2"}));   // the old file is gone
    // Dates are written as day serials: 10:11:12 is 36672 / 86400 = 0.4244… of a day, and 12:00 is
    // 0.5. Floats use a decimal point. True is -1 and false is 0. NULL is written empty, except
    // for the boolean, which writes 0.
    struct Case {
        const char* section;
        const char* key;
        QString value;
    } cases[] = {
        {"RecNo1", "AD", QStringLiteral("34 ŞĞ 12")},
        {"RecNo1", "TUTAR", "12.5"},
        {"RecNo1", "ADET", "7"},
        {"RecNo1", "ZAMAN", "45840.4244444444"},   // wall-clock serial, whatever the time zone
        {"RecNo1", "GUN", "45659"},
        {"RecNo1", "SAAT", "0.5"},
        {"RecNo1", "VAR", "-1"},
        {"RecNo2", "AD", ""},
        {"RecNo2", "TUTAR", ""},
        {"RecNo2", "ZAMAN", ""},
        {"RecNo2", "VAR", "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ini.readRawString(c.section, c.key, "<yok>"), c.value) << c.section << " " << c.key;
}

// The load replaces the records already in the table, so the "silinecek" record goes. The two
// saved records plus RecNo3 to RecNo5 give five, and the cursor ends on the first one. An
// unreadable value is left NULL while the rest of its record loads. A key that matches no field is
// ignored. Among the boolean texts, "2" and "True" read as true and "evet" reads as false.
TEST_F(MemDataIni, LoadsBackEveryValueAndSkipsOnlyWhatItCannotRead) {
    add({QStringLiteral("34 ŞĞ 12"), 12.5, 7, QDateTime(QDate(2025, 7, 2), QTime(10, 11, 12)), QDate(2025, 1, 2),
         QTime(12, 0, 30), true});
    add({"ikinci", QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), false});
    MemDataIniKaydet(t, file());
    {
        ini::IniFile ini(file());
        ini.writeString("RecNo3", "AD", "elle");
        ini.writeString("RecNo3", "TUTAR", "on iki");   // unreadable: only this value is skipped
        ini.writeString("RecNo3", "ADET", "x");
        ini.writeString("RecNo3", "VAR", "2");
        ini.writeString("RecNo3", "YOK_ALAN", "1");
        ini.writeString("RecNo4", "VAR", "True");
        ini.writeString("RecNo5", "VAR", "evet");
    }
    t.emptyTable();
    add({"silinecek", 1.0, 1, QVariant(), QVariant(), QVariant(), false});

    MemDataIniYukle(t, file());
    ASSERT_EQ(t.recordCount(), 5);
    EXPECT_EQ(t.recNo(), 0);
    EXPECT_EQ(t.fieldByName("AD").asString(), QStringLiteral("34 ŞĞ 12"));
    EXPECT_EQ(t.fieldByName("TUTAR").asFloat(), 12.5);
    EXPECT_EQ(t.fieldByName("ADET").asInteger(), 7);
    EXPECT_EQ(t.fieldByName("ZAMAN").asDateTime(), QDateTime(QDate(2025, 7, 2), QTime(10, 11, 12)));
    EXPECT_EQ(t.fieldByName("GUN").asDate(), QDate(2025, 1, 2));
    EXPECT_EQ(t.fieldByName("SAAT").asTime(), QTime(12, 0, 30));
    EXPECT_TRUE(t.fieldByName("VAR").value().toBool());
    t.next();
    EXPECT_EQ(t.fieldByName("AD").asString(), "ikinci");
    EXPECT_TRUE(t.fieldByName("TUTAR").isNull());
    EXPECT_TRUE(t.fieldByName("ZAMAN").isNull());
    EXPECT_FALSE(t.fieldByName("VAR").value().toBool());
    t.next();
    EXPECT_EQ(t.fieldByName("AD").asString(), "elle");
    EXPECT_TRUE(t.fieldByName("TUTAR").isNull());
    EXPECT_TRUE(t.fieldByName("ADET").isNull());
    EXPECT_TRUE(t.fieldByName("VAR").value().toBool());
    t.next();
    EXPECT_TRUE(t.fieldByName("VAR").value().toBool());
    t.next();
    EXPECT_FALSE(t.fieldByName("VAR").value().toBool());
}

TEST_F(MemDataIni, AFailedSaveKeepsTheOldFileAndRaisesAndASaveHoldsOnlyTheTablesRecords) {
    for (const char* ad : {"bir", "iki", "üç"})
        add({QString::fromUtf8(ad), 1.5, 1, QVariant(), QVariant(), QVariant(), true});
    MemDataIniKaydet(t, file());
    const auto bytes = [&] {
        QFile f(file());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no file>");
    };
    const QByteArray eski = bytes();
    // The first file is over 100 bytes, so the 40-byte limit below cuts the next write part way
    // through.
    ASSERT_GT(eski.size(), 100);

    // two records go; the write of the new file fails half way
    t.last();
    t.remove();
    t.last();
    t.remove();
    t.first();
    t.edit();
    t.fieldByName("AD").setValue(QStringLiteral("yeni"));
    t.post();
    {
        // Writes beyond 40 bytes fail while this object is in scope. ok() shows that the limit
        // took effect.
        FileSizeLimit sinir(40);
        ASSERT_TRUE(sinir.ok());
        EXPECT_THROW(MemDataIniKaydet(t, file()), sys::IoError);
    }
    EXPECT_EQ(bytes(), eski) << "the previous file is left whole";
    EXPECT_FALSE(t.controlsDisabled());
    EXPECT_EQ(t.recordCount(), 1);

    // a key that is no field any more and the records that went are dropped
    ini::IniFile(file()).writeString("RecNo1", "ESKI_ALAN", "1");
    // The save rewrites the whole file. The stale ESKI_ALAN key and the sections of the removed
    // records disappear, and the keys follow field order.
    MemDataIniKaydet(t, file());
    ini::IniFile ini(file());
    EXPECT_EQ(ini.sections(), QStringList{"RecNo1"});
    EXPECT_EQ(ini.keys("RecNo1"), (QStringList{"AD", "TUTAR", "ADET", "ZAMAN", "GUN", "SAAT", "VAR"}));
    EXPECT_EQ(ini.readString("RecNo1", "AD"), "yeni");
}

// Saving an empty table leaves a file with no sections, and loading it back gives no records.
TEST_F(MemDataIni, AnEmptyTableSavesAnEmptyFile) {
    MemDataIniKaydet(t, file());
    EXPECT_TRUE(ini::IniFile(file()).sections().isEmpty());
    EXPECT_FALSE(t.controlsDisabled());
    MemDataIniYukle(t, file());
    EXPECT_TRUE(t.isEmpty());
}

} // namespace
