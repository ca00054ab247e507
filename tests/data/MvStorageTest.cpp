/*
 * Tests a store of named values that live in memory and are saved to the [MvStored] section of an
 * ini file. The fixture gives each test a fresh temporary folder and three items, and put and get
 * write and read that file's raw bytes, so results are checked byte for byte. The tests follow the
 * caller's order: AddItem defines items, SetFileName reads matching keys while Active is on, and
 * ReadValue and WriteValue work in memory. Nothing reaches the file until SaveValues.
 */
#include "data/MvStorage.h"

#include "platform/text/Cp1254.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <iterator>
#include <string>

namespace {

class MvStorageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here ends the test before its body runs, so no test works with a path in
        // a folder that does not exist.
        ASSERT_TRUE(dir_.isValid());
        // A few items as the main window defines its stores.
        store_.AddItem(QStringLiteral("PTSKULLAN"), QStringLiteral("0"));
        store_.AddItem(QStringLiteral("FIRMAADI"), QString::fromUtf8("Otopark"));
        store_.AddItem(QStringLiteral("KAPASITE"), QStringLiteral("100"));
    }

    QString path(const QString& name = QStringLiteral("vandrelayar.Ini")) const {
        return dir_.filePath(name);
    }
    // Truncate matters when a test calls put twice on one file: shorter new content must replace
    // the old bytes rather than overlay their start.
    void put(const QByteArray& content, const QString& name = QStringLiteral("vandrelayar.Ini")) const {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(content), content.size());
    }
    // The marker means a missing file can never compare equal to any expected content, including
    // empty content.
    QByteArray get(const QString& name = QStringLiteral("vandrelayar.Ini")) const {
        QFile f(path(name));
        if (!f.open(QIODevice::ReadOnly))
            return QByteArray("<missing>");
        return f.readAll();
    }

    QTemporaryDir dir_;
    // Items keep insertion order, so the fixture's items sit at indexes 0 to 2 and each item a
    // test adds starts at index 3.
    TMvStorage store_;
};

TEST_F(MvStorageTest, ReadValueFindsTheItemWhateverTheCase) {
    EXPECT_EQ(store_.ReadValue(QStringLiteral("ptskullan")), QStringLiteral("0"));
    EXPECT_EQ(store_.ReadValue(QStringLiteral("FirmaAdi")), QStringLiteral("Otopark"));
    EXPECT_EQ(store_.ReadValue(QStringLiteral("YOK")), QString());
}

TEST_F(MvStorageTest, LookUpFollowsTurkishCaseAndTheIniFilesKeyMatching) {
    store_.AddItem(QString::fromUtf8("İŞLEM"), QStringLiteral("7"));
    store_.AddItem(QString::fromUtf8("ÇIKIŞ"), QStringLiteral("8"));
    EXPECT_EQ(store_.ReadValue(QString::fromUtf8("işlem")), QStringLiteral("7"));
    EXPECT_EQ(store_.ReadValue(QString::fromUtf8("çıkış")), QStringLiteral("8"));
    // The ini file finds FISYAZ under fisyaz; so must the store, or a write
    // under the lower-case name would add an item that overwrites the line.
    put(QByteArray("[MvStored]\r\nFISYAZ=1\r\n"));
    store_.AddItem(QStringLiteral("FISYAZ"), QStringLiteral("0"));
    store_.SetFileName(path());
    EXPECT_EQ(store_.ReadValue(QStringLiteral("fisyaz")), QStringLiteral("1"));
    store_.WriteValue(QStringLiteral("fisyaz"), QStringLiteral("0"));
    // Six is three fixture items plus İŞLEM, ÇIKIŞ and FISYAZ, so the write under fisyaz updated
    // FISYAZ instead of adding a seventh item.
    EXPECT_EQ(store_.StoredValues().Count(), 6);
    EXPECT_EQ(store_.ReadValue(QStringLiteral("FISYAZ")), QStringLiteral("0"));
}

TEST_F(MvStorageTest, FirstItemOfANameWins) {
    store_.AddItem(QStringLiteral("PtsKullan"), QStringLiteral("1"));
    // The duplicate at index 3 is shadowed: lookups stop at the first match, index 0.
    EXPECT_EQ(store_.ReadValue(QStringLiteral("PTSKULLAN")), QStringLiteral("0"));
    store_.WriteValue(QStringLiteral("ptskullan"), QStringLiteral("5"));
    EXPECT_EQ(store_.StoredValues().Items(0).Value, QStringLiteral("5"));
    // The write also went to index 0, leaving the shadowed duplicate's value of 1 untouched.
    EXPECT_EQ(store_.StoredValues().Items(3).Value, QStringLiteral("1"));
}

TEST_F(MvStorageTest, MissingFileKeepsTheDesignTimeValues) {
    store_.SetFileName(path());
    // A missing file still counts as open, so a later SaveValues will create it.
    EXPECT_TRUE(store_.IsOpen());
    EXPECT_EQ(store_.ReadValue(QStringLiteral("KAPASITE")), QStringLiteral("100"));
    EXPECT_EQ(store_.ReadValue(QStringLiteral("FIRMAADI")), QStringLiteral("Otopark"));
    EXPECT_FALSE(QFile::exists(path()));  // opening creates nothing
}

TEST_F(MvStorageTest, OpeningReadsTheFileKeysNoItemNamesAreIgnored) {
    put(QByteArray("[MvStored]\r\nKAPASITE=250\r\nBILINMEYEN=x\r\n[Other]\r\nPTSKULLAN=1\r\n"));
    store_.SetFileName(path());
    EXPECT_EQ(store_.ReadValue(QStringLiteral("KAPASITE")), QStringLiteral("250"));
    EXPECT_EQ(store_.ReadValue(QStringLiteral("PTSKULLAN")), QStringLiteral("0"));
    EXPECT_EQ(store_.ReadValue(QStringLiteral("BILINMEYEN")), QString());
    // Still three items: BILINMEYEN is not added, and PTSKULLAN under [Other] is outside the
    // section, so it keeps its design-time 0.
    EXPECT_EQ(store_.StoredValues().Count(), 3);
}

TEST_F(MvStorageTest, WriteValueOfANewNameIsSavedOnlyBySaveValues) {
    const QByteArray original("[MvStored]\r\nPTSKULLAN=0\r\nFIRMAADI=Otopark\r\nKAPASITE=100\r\n");
    put(original);
    store_.SetFileName(path());
    store_.WriteValue(QStringLiteral("YENI"), QStringLiteral("5"));
    EXPECT_EQ(store_.ReadValue(QStringLiteral("yeni")), QStringLiteral("5"));
    // YENI exists only in memory until the save, which appends it after the lines already in the
    // section.
    EXPECT_EQ(get(), original);
    store_.SaveValues();
    EXPECT_EQ(get(), original + "YENI=5\r\n");
}

TEST_F(MvStorageTest, SaveValuesWritesEveryItemInListOrder) {
    store_.SetFileName(path());
    store_.WriteValue(QStringLiteral("KAPASITE"), QStringLiteral("80"));
    store_.SaveValues();
    // With no file present, the save writes the section header and every item in list order, each
    // line ending in CR LF.
    EXPECT_EQ(get(), QByteArray("[MvStored]\r\nPTSKULLAN=0\r\nFIRMAADI=Otopark\r\nKAPASITE=80\r\n"));
}

TEST_F(MvStorageTest, SaveValuesKeepsTheRestOfTheFile) {
    put(QByteArray("[Baska]\r\nA=1\r\n\r\n[MvStored]\r\nKAPASITE=9\r\nESKI=1\r\n\r\n[Son]\nB=2"));
    store_.SetFileName(path());
    store_.SaveValues();
    // KAPASITE keeps the 9 read from the file and stays in place, and the unknown ESKI is kept.
    // Missing items go after the section's last key, before its blank line. The [Son] section
    // keeps its LF-only line break and its missing final newline.
    EXPECT_EQ(get(), QByteArray("[Baska]\r\nA=1\r\n\r\n[MvStored]\r\nKAPASITE=9\r\nESKI=1\r\n"
                                "PTSKULLAN=0\r\nFIRMAADI=Otopark\r\n\r\n[Son]\nB=2"));
}

TEST_F(MvStorageTest, SaveValuesWithoutAnOpenFileWritesNothing) {
    store_.SaveValues();  // no FileName yet
    store_.SetActive(false);
    // While Active is off, the name is only recorded and nothing is opened.
    store_.SetFileName(path());
    EXPECT_FALSE(store_.IsOpen());
    store_.SaveValues();
    EXPECT_FALSE(QFile::exists(path()));
    // Switching Active on opens the file it names.
    store_.SetActive(true);
    EXPECT_TRUE(store_.IsOpen());
    store_.SaveValues();
    EXPECT_TRUE(QFile::exists(path()));
}

TEST_F(MvStorageTest, ByteExactRoundTripWithTurkishLetters) {
    // As the Windows program wrote it: code page 1254, CR LF.
    const QByteArray original =
        text::toCp1254(QString::fromUtf8("[MvStored]\r\nPTSKULLAN=1\r\nFIRMAADI=Şişli Çarşı Otoparkı İĞÜŞÖÇ ığüşöç\r\n"
                                         "KAPASITE=100\r\n"));
    ASSERT_TRUE(original.contains('\xDE'));  // Ş really is one byte
    put(original);
    store_.SetFileName(path());
    EXPECT_EQ(store_.ReadValue(QStringLiteral("FIRMAADI")),
              QString::fromUtf8("Şişli Çarşı Otoparkı İĞÜŞÖÇ ığüşöç"));
    store_.SaveValues();
    // Saving unchanged values rewrites identical bytes, so both the code page and the CR LF
    // endings survive the round trip.
    EXPECT_EQ(get(), original);
}

TEST_F(MvStorageTest, EncodedItemStoresTheComplementBytes) {
    store_.AddItem(QStringLiteral("SIFRE"), QString(), true);
    store_.SetFileName(path());
    store_.WriteValue(QStringLiteral("SIFRE"), QStringLiteral("AB"));
    // Memory holds the coded form, which ReadValue decodes: 'A' is 0x41 and 255 − 0x41 = 0xBE,
    // while 'B' gives 0xBD.
    EXPECT_EQ(text::toCp1254(store_.StoredValues().Items(3).Value), QByteArray("\xBE\xBD"));
    EXPECT_EQ(store_.ReadValue(QStringLiteral("SIFRE")), QStringLiteral("AB"));
    store_.SaveValues();
    EXPECT_TRUE(get().endsWith("SIFRE=\xBE\xBD\r\n"));

    // A fresh store reads the coded bytes back from the file and decodes them to the plain text.
    TMvStorage again;
    again.AddItem(QStringLiteral("SIFRE"), QString(), true);
    again.SetFileName(path());
    EXPECT_EQ(again.ReadValue(QStringLiteral("SIFRE")), QStringLiteral("AB"));
}

TEST(MvStorageEncode, EnDeCryptIsItsOwnInverse) {
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    const QString plain = text::fromCp1254(all);
    const QString coded = TMvStorage::EnDeCrypt(plain);
    const QByteArray codedBytes = text::toCp1254(coded);
    ASSERT_EQ(codedBytes.size(), 256);
    for (int b = 0; b < 256; ++b)
        EXPECT_EQ(static_cast<unsigned char>(codedBytes[b]), 255 - b);
    EXPECT_EQ(TMvStorage::EnDeCrypt(coded), plain);
}

// Every byte but the two whose complement is a line break (ò -> CR,
// õ -> LF) survives a save and a fresh read, including texts whose coded
// form starts or ends with blanks or quotes (ö -> TAB, ß -> space,
// İ -> '"'), which a plain ini read would strip.
TEST_F(MvStorageTest, EncodedValuesComeBackByteForByte) {
    QByteArray every;
    for (int b = 0; b < 256; ++b)
        if (b != 0xF2 && b != 0xF5)
            every.append(static_cast<char>(b));
    const QString texts[] = {
        text::fromCp1254(every),
        QString::fromUtf8("ößß"),       // TAB ... spaces
        QString::fromUtf8("İstanbulİ"), // "..."
        QString::fromUtf8("Øx Ø"),      // '...'
        QString::fromUtf8("ßß"),
    };
    const int count = static_cast<int>(std::size(texts));
    const auto key = [](int i) { return QStringLiteral("KOD%1").arg(i); };
    for (int i = 0; i < count; ++i)
        store_.AddItem(key(i), QString(), true);
    store_.SetFileName(path());
    for (int i = 0; i < count; ++i)
        store_.WriteValue(key(i), texts[i]);
    store_.SaveValues();

    TMvStorage again;
    for (int i = 0; i < count; ++i)
        again.AddItem(key(i), QStringLiteral("?"), true);
    again.SetFileName(path());
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(text::toCp1254(again.ReadValue(key(i))).toHex(), text::toCp1254(texts[i]).toHex())
            << key(i).toStdString();
}

TEST_F(MvStorageTest, SameFileNameDoesNotReread) {
    put(QByteArray("[MvStored]\r\nKAPASITE=250\r\n"));
    store_.SetFileName(path());
    ASSERT_EQ(store_.ReadValue(QStringLiteral("KAPASITE")), QStringLiteral("250"));
    put(QByteArray("[MvStored]\r\nKAPASITE=999\r\n"));
    store_.SetFileName(path());
    // Setting the same path again neither rereads the file nor picks up the 999 written since.
    EXPECT_EQ(store_.ReadValue(QStringLiteral("KAPASITE")), QStringLiteral("250"));
    store_.SetActive(true);  // already on: nothing happens either
    EXPECT_EQ(store_.ReadValue(QStringLiteral("KAPASITE")), QStringLiteral("250"));
}

TEST_F(MvStorageTest, AnotherFileNameRereadsKeepingMissingItems) {
    put(QByteArray("[MvStored]\r\nKAPASITE=250\r\nPTSKULLAN=1\r\n"), QStringLiteral("a.ini"));
    put(QByteArray("[MvStored]\r\nPTSKULLAN=0\r\nFIRMAADI=Yeni Firma\r\n"), QStringLiteral("b.ini"));
    store_.SetFileName(path(QStringLiteral("a.ini")));
    store_.SetFileName(path(QStringLiteral("b.ini")));
    EXPECT_EQ(store_.ReadValue(QStringLiteral("PTSKULLAN")), QStringLiteral("0"));
    EXPECT_EQ(store_.ReadValue(QStringLiteral("FIRMAADI")), QStringLiteral("Yeni Firma"));
    // b.ini has no KAPASITE, so the item keeps the value read from a.ini rather than going back to
    // its design-time 100.
    EXPECT_EQ(store_.ReadValue(QStringLiteral("KAPASITE")), QStringLiteral("250"));  // from a.ini
    // Saves now go to the new file only.
    store_.SaveValues();
    // a.ini is unchanged, while b.ini gains the KAPASITE line at the end of its section.
    EXPECT_EQ(get(QStringLiteral("a.ini")), QByteArray("[MvStored]\r\nKAPASITE=250\r\nPTSKULLAN=1\r\n"));
    EXPECT_EQ(get(QStringLiteral("b.ini")),
              QByteArray("[MvStored]\r\nPTSKULLAN=0\r\nFIRMAADI=Yeni Firma\r\nKAPASITE=250\r\n"));
}

TEST_F(MvStorageTest, ActiveOffLeavesTheOpenFileOpen) {
    put(QByteArray("[MvStored]\r\nKAPASITE=250\r\n"));
    store_.SetFileName(path());
    store_.SetActive(false);
    // Turning Active off after opening does not close the file, so the save below still writes to
    // it.
    EXPECT_TRUE(store_.IsOpen());
    store_.WriteValue(QStringLiteral("KAPASITE"), QStringLiteral("1"));
    store_.SaveValues();
    EXPECT_EQ(get(), QByteArray("[MvStored]\r\nKAPASITE=1\r\nPTSKULLAN=0\r\nFIRMAADI=Otopark\r\n"));
}

TEST_F(MvStorageTest, FailedSaveThrowsAndKeepsTheValues) {
    store_.SetFileName(dir_.filePath(QStringLiteral("no/folder/vandrelayar.Ini")));
    store_.WriteValue(QStringLiteral("KAPASITE"), QStringLiteral("5"));
    // Opening succeeded because a missing file counts as open. Writing into the folder that does
    // not exist fails, and the error reaches the caller.
    EXPECT_THROW(store_.SaveValues(), ini::IniFileError);
    // The failed save leaves the in-memory value as it was.
    EXPECT_EQ(store_.ReadValue(QStringLiteral("KAPASITE")), QStringLiteral("5"));
}

TEST(MvStorageItems, DisplayNameFallsBackToTheIndex) {
    TMvStorage s;
    s.AddItem(QStringLiteral("A"), QString());
    s.AddItem(QString(), QString());
    EXPECT_EQ(s.StoredValues().DisplayName(0), QStringLiteral("A"));
    // An item with no name is shown as "Item " followed by its index.
    EXPECT_EQ(s.StoredValues().DisplayName(1), QStringLiteral("Item 1"));
}

} // namespace
