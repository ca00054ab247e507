// Memory-table files (the bulk SMS recipient lists and templates) byte for
// byte, loading them back, and the card navigation closing a balloon hint.
#include "components/ListeFormAraclari.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/sys/IoError.h"
#include "platform/text/Cp1254.h"
#include "platform/ui/MessageService.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempDatabase.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QToolTip>

#include <cstring>

using db::FieldType;
using testsupport::TempDir;

namespace {

// Converts text to the Cp1254 bytes the file holds.
QByteArray cp(const char* utf8) { return text::toCp1254(QString::fromUtf8(utf8)); }

// These copy the raw bytes of the value, 2, 4 and 8 long.
QByteArray le16(qint16 v) { return QByteArray(reinterpret_cast<const char*>(&v), 2); }
QByteArray le32(qint32 v) { return QByteArray(reinterpret_cast<const char*>(&v), 4); }
QByteArray le64(double v) {
    QByteArray b(8, '\0');
    std::memcpy(b.data(), &v, 8);
    return b;
}

// A slot: flag byte, then the value area of the given size (zero-filled).
QByteArray slot(const QByteArray& value, int size) {
    // Flag 1 marks a value, and a shorter value leaves the rest of the area zero; for example
    // slot("OK", 11) is 12 bytes: 1, 'O', 'K' and nine zeros.
    QByteArray s(1 + size, '\0');
    s[0] = 1;
    s.replace(1, value.size(), value);
    return s;
}
// An absent value: the flag and the whole area are zero.
QByteArray empty(int size) { return QByteArray(1 + size, '\0'); }

// The recipient list of the bulk SMS window.
void recipientFields(db::MemTable& t) {
    t.addField("GONDER", FieldType::Boolean);
    t.addField("ADI", FieldType::String, 25);
    t.addField("SOYADI", FieldType::String, 25);
    t.addField("GSM", FieldType::String, 25);
    t.addField("DUZGUNCEPTEL", FieldType::String, 30);
    t.addField("DURUM", FieldType::String, 10);
    t.addField("MESAJ", FieldType::String, 160);
    t.addField("BLKODU", FieldType::Float);
    t.addField("AboneBitis", FieldType::Date);
}

// Values are given in field order; a shorter list leaves the remaining fields null, because
// QVariantList::value returns a null QVariant past the end.
void addRecipient(db::MemTable& t, const QVariantList& v) {
    static const char* names[] = {"GONDER", "ADI", "SOYADI", "GSM", "DUZGUNCEPTEL", "DURUM", "MESAJ", "BLKODU",
                                  "AboneBitis"};
    t.append();
    for (int i = 0; i < 9; ++i)
        t.fieldByName(names[i]).setValue(v.value(i));
    t.post();
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    // A missing file reads as "<missing>" rather than as empty, so that it cannot pass for an
    // empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}
void writeFile(const QString& path, const QByteArray& b) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(b);
}

class BellekTablo : public ::testing::Test {
protected:
    void SetUp() override {
        recipientFields(t);
        t.open();
        // a full row: every field holds a value
        addRecipient(t, {true, QString::fromUtf8("Şükrü"), QString::fromUtf8("Çelik"), "05321234567",
                         "90-532-1234567", "OK", QString(160, u'ğ'), 17.5, QDate(2024, 2, 29)});
        // a hand-typed row: key 0, most fields empty
        addRecipient(t, {false, "Ali", QVariant(), "123", "????????????", QVariant(), QVariant(), 0.0, QVariant()});
        // first days of both calendars the program meets
        addRecipient(t, {QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
                         QVariant(), QDate(1899, 12, 30)});
        addRecipient(t, {QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
                         -0.25, QDate(1, 1, 1)});
    }

    // The same rows as the file holds them: 304 bytes each.
    QByteArray expected() {
        // Each text area is the field size plus one (26 for 25, 31 for 30, 161 for 160), and
        // Boolean, Float and Date take 2, 8 and 4 bytes. A record is therefore
        // 3+27+27+27+32+12+162+9+5 = 304 bytes. The 160 'ğ' characters are written as 160 0xF0
        // bytes, and the dates as the 32-bit numbers listed.
        QByteArray r1 = slot(le16(1), 2) + slot(cp("Şükrü"), 26) + slot(cp("Çelik"), 26) +
                        slot("05321234567", 26) + slot("90-532-1234567", 31) + slot("OK", 11) +
                        slot(QByteArray(160, '\xF0'), 161) + slot(QByteArray::fromHex("0000000000803140"), 8) +
                        slot(le32(738945), 4);
        // The false flag and 0.0 are written with the flag set, while the null fields are empty
        // slots.
        QByteArray r2 = slot(le16(0), 2) + slot("Ali", 26) + empty(26) + slot("123", 26) +
                        slot("????????????", 31) + empty(11) + empty(161) + slot(le64(0.0), 8) + empty(4);
        // A record with only a date still spends all 304 bytes, most of them zero.
        QByteArray r3 = empty(2) + empty(26) + empty(26) + empty(26) + empty(31) + empty(11) + empty(161) +
                        empty(8) + slot(le32(693594), 4);
        QByteArray r4 = empty(2) + empty(26) + empty(26) + empty(26) + empty(31) + empty(11) + empty(161) +
                        slot(le64(-0.25), 8) + slot(le32(1), 4);
        return r1 + r2 + r3 + r4;
    }

    QList<QVariantList> rows(db::MemTable& m) {
        QList<QVariantList> out;
        for (int r = 0; r < m.recordCount(); ++r) {
            QVariantList row;
            for (int f = 0; f < m.fieldCount(); ++f)
                row << m.fieldValue(r, f);
            out << row;
        }
        return out;
    }

    TempDir dir;
    db::MemTable t{"RxSms_Ds"};
};

TEST_F(BellekTablo, SavesEveryRecordByteForByte) {
    const QString path = dir.file("liste.sms");
    // The old file is 5000 bytes long, so the size check proves that it is truncated rather than
    // overwritten in place.
    writeFile(path, QByteArray(5000, 'x'));   // an older, longer file is replaced
    t.setRecNo(2);
    t.edit();
    // This edit is not posted by the test; the saved file carries it, and afterwards the table is
    // no longer editing.
    t.fieldByName("DURUM").setValue("YENI");   // a pending edit is saved too
    BellekTabloKaydet(t, path);
    QByteArray want = expected();
    // DURUM's slot starts 116 bytes into a record (3+27+27+27+32) and is 12 bytes long, so record
    // 2's slot at 2*304+116 becomes flag 1, "YENI" and seven zeros.
    want.replace(2 * 304 + 116, 12, slot("YENI", 11));
    const QByteArray got = readFile(path);
    ASSERT_EQ(got.size(), 4 * 304);
    // Records are compared one at a time in hex, so a failure names the record and shows its
    // bytes.
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(got.mid(r * 304, 304).toHex(' '), want.mid(r * 304, 304).toHex(' ')) << "record " << r;
    EXPECT_FALSE(t.editing());
    EXPECT_EQ(t.recordCount(), 4);

    // an empty table writes an empty file
    db::MemTable bos;
    recipientFields(bos);
    bos.open();
    BellekTabloKaydet(bos, path);
    EXPECT_EQ(readFile(path), QByteArray());

    // the template file: one 160-character text field, 162 bytes a record
    db::MemTable sablon;
    // A single 160-character field takes 1 flag byte plus 161 value bytes, 162 bytes a record.
    sablon.addField("MESAJ", FieldType::String, 160);
    sablon.open();
    for (const char* m : {"SAYIN #1 #2, #3", "İyi günler"}) {
        sablon.append();
        sablon.fieldByName("MESAJ").setValue(QString::fromUtf8(m));
        sablon.post();
    }
    BellekTabloKaydet(sablon, dir.file("SmsSablon.ini"));
    EXPECT_EQ(readFile(dir.file("SmsSablon.ini")).toHex(' '),
              (slot("SAYIN #1 #2, #3", 161) + slot(cp("İyi günler"), 161)).toHex(' '));
}

TEST_F(BellekTablo, LoadingAppendsOneRecordPerBufferAndKeepsTheOthers) {
    const QString path = dir.file("liste.sms");
    BellekTabloKaydet(t, path);

    db::MemTable m;
    recipientFields(m);
    m.open();
    addRecipient(m, {true, "Mevcut", QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), 5.0, QVariant()});
    const QVariantList mevcut = rows(m).first();
    // The unposted row does not survive: the five records are the one posted before and the four
    // from the file.
    m.append();   // an unposted row is dropped, as closing the table does
    m.fieldByName("ADI").setValue("Yarım");
    BellekTabloYukle(m, path);
    ASSERT_EQ(m.recordCount(), 5);
    EXPECT_EQ(rows(m).first(), mevcut) << "the records already there stay";
    EXPECT_EQ(rows(m).mid(1), rows(t)) << "every field, empty ones included, comes back";
    EXPECT_TRUE(m.fieldValue(2, m.fieldByName("SOYADI").index()).isNull());
    EXPECT_TRUE(m.fieldValue(2, m.fieldByName("AboneBitis").index()).isNull());

    // a file written elsewhere: bytes after a text's end carry no meaning,
    // any non-zero Boolean is true, a part record at the end is not read
    QByteArray kayit = expected().left(304);
    // ADI's flag sits at offset 3, after GONDER's 3 bytes. "Şükrü" takes 4 to 8 and its zero byte
    // sits at 9, so junk goes into 10 to 14 and must not show up in the loaded name.
    kayit.replace(3 + 1 + 6, 5, "ABCDE");   // after "Şükrü" and its zero byte
    // GONDER's two bytes become -1, which is non-zero and so still reads as true.
    kayit.replace(1, 2, le16(-1));
    // One whole record plus 100 bytes of the next; only the whole record is loaded.
    writeFile(path, kayit + expected().mid(304, 100));
    db::MemTable k;
    recipientFields(k);
    BellekTabloYukle(k, path);   // a closed table is opened
    ASSERT_TRUE(k.active());
    ASSERT_EQ(k.recordCount(), 1);
    EXPECT_EQ(k.fieldByName("ADI").asString(), QString::fromUtf8("Şükrü"));
    EXPECT_TRUE(k.fieldByName("GONDER").value().toBool());
    EXPECT_EQ(k.fieldByName("AboneBitis").asDate(), QDate(2024, 2, 29));
    EXPECT_EQ(k.fieldByName("BLKODU").asFloat(), 17.5);
}

TEST_F(BellekTablo, AnEmptyFileChangesNothingAndAMissingOneIsAnError) {
    const QList<QVariantList> once = rows(t);
    writeFile(dir.file("bos.sms"), QByteArray());
    // An empty file appends nothing; a missing one throws sys::IoError, and the rows stay as they
    // were.
    BellekTabloYukle(t, dir.file("bos.sms"));
    EXPECT_EQ(rows(t), once);
    EXPECT_THROW(BellekTabloYukle(t, dir.file("yok.sms")), sys::IoError);
    EXPECT_EQ(rows(t), once);

    // a field kind the file cannot hold is refused
    db::MemTable notlu;
    notlu.addField("NOT", FieldType::Memo);
    notlu.open();
    // A Memo field makes the save throw db::DbError, and no file is created.
    EXPECT_THROW(BellekTabloKaydet(notlu, dir.file("not.sms")), db::DbError);
    EXPECT_FALSE(QFile::exists(dir.file("not.sms")));
}

TEST_F(BellekTablo, AFailedSaveKeepsThePreviousFile) {
    const QString path = dir.file("liste.sms");
    writeFile(path, "onceki liste");
    bool atildi = false;
    {
        // Inside this block the size limit is 500 bytes, while four records need 1216, so the save
        // must throw sys::IoError.
        testsupport::FileSizeLimit sinir(500);
        ASSERT_TRUE(sinir.ok());
        try {
            BellekTabloKaydet(t, path);
        } catch (const sys::IoError&) {
            atildi = true;
        }
    }
    EXPECT_TRUE(atildi);
    EXPECT_EQ(readFile(path), "onceki liste");
    // The earlier content survives, and no other file is left beside it in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"liste.sms"});
}

// ---------------------------------------------------------------- KayitGez

// Stepping on a card first closes a balloon hint still open on the window.
TEST(KayitGezBalon, AnOpenBalloonHintIsClosedFirst) {
    testsupport::TempDatabase vt;
    vt.exec("CREATE TABLE ABONE (BLABONEKODU INTEGER NOT NULL PRIMARY KEY, ADI VARCHAR(20))");
    vt.exec("INSERT INTO ABONE VALUES (1, 'Ali')");
    vt.exec("INSERT INTO ABONE VALUES (2, 'Veli')");
    // The card dataset holds only record 1, and ActNext steps from it.
    db::DataSet kart(vt.db(), vt.tr(), "Kart_Ds");
    kart.setSelectSql("SELECT * FROM ABONE WHERE BLABONEKODU=1");
    kart.open();
    // The responder records the navigation's message boxes instead of showing them.
    ui::ScriptedResponder kutular;   // the navigation's own hints are recorded, not shown

    QWidget pencere;
    pencere.resize(300, 200);
    pencere.show();
    QApplication::processEvents();
    // Waits by spinning the event loop in short slices, so the tooltip can show or hide during the
    // wait.
    auto bekle = [](int ms) {
        QElapsedTimer saat;
        saat.start();
        while (saat.elapsed() < ms)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
    };
    struct Durum {
        const char* ne;
        bool duzenleniyor;
    };
    for (const Durum& d : {Durum{"stepping", false}, Durum{"an open edit", true}}) {
        // The tip is given a 60-second lifetime, so within the wait only the navigation can close
        // it.
        QToolTip::showText(pencere.mapToGlobal(QPoint(20, 20)), "Bilgi", &pencere, QRect(), 60000);
        bekle(50);
        ASSERT_TRUE(QToolTip::isVisible()) << d.ne;
        if (d.duzenleniyor)
            kart.edit();
        // In both cases the tip must be gone within 800 ms of the call, whether the card was only
        // stepping or had an open edit.
        KayitGez("ActNext", nullptr, kart, "ABONE", "BLABONEKODU", &pencere);
        bekle(800);
        EXPECT_FALSE(QToolTip::isVisible()) << d.ne;
        if (d.duzenleniyor)
            kart.cancel();
    }
    // Of the two cases, only the open edit raised a message: the prompt to finish the record
    // first.
    EXPECT_EQ(kutular.count(), 1);
    EXPECT_EQ(kutular.last().text, QString::fromUtf8("Öncelikle kaydı tamamlayınız."));
}

} // namespace
