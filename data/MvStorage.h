#pragma once
// The settings store: a list of named text values mirrored in the section
// "MvStored" of one ini file, one line Name=Value per item. The main window
// owns two of them (station settings and barrier settings) and defines their
// items; readers everywhere call ReadValue by name.
#include "platform/ini/IniFile.h"

#include <QString>

#include <deque>
#include <memory>

class TStoredValue {
public:
    QString Name;   // the ini key
    QString Value;  // the value as stored: encoded when Encode is on
    bool Encode = false;

    // The encoding of Encode items: every code page 1254 byte b of the text
    // becomes 255 - b. Its own inverse. Characters outside the code page
    // count as '?'.
    static QString EnDeCrypt(const QString& Metin);
};

// The store's items in list order. References stay valid while items are
// added.
class TStoredValues {
public:
    int Count() const { return static_cast<int>(FItems.size()); }
    TStoredValue& Items(int Index) { return FItems.at(static_cast<size_t>(Index)); }
    const TStoredValue& Items(int Index) const { return FItems.at(static_cast<size_t>(Index)); }
    TStoredValue& Add();

    // The item's Name, or "Item <index>" for an item without a name.
    QString DisplayName(int Index) const;

    // The first item whose Name equals Ad without regard to case (Turkish
    // rules, and ASCII i/I as the ini file matches keys); nullptr when none.
    TStoredValue* Find(const QString& Ad);
    const TStoredValue* Find(const QString& Ad) const;

    auto begin() { return FItems.begin(); }
    auto end() { return FItems.end(); }
    auto begin() const { return FItems.begin(); }
    auto end() const { return FItems.end(); }

private:
    std::deque<TStoredValue> FItems;
};

class TMvStorage {
public:
    static const QString Section;  // "MvStored"

    TMvStorage();
    ~TMvStorage();
    TMvStorage(const TMvStorage&) = delete;
    TMvStorage& operator=(const TMvStorage&) = delete;

    // An item of the owner's definition with its design-time value (in the
    // stored form, that is encoded when `encode` is on).
    TStoredValue& AddItem(const QString& name, const QString& value, bool encode = false);

    // The end of the owner's definition: opens the file when Active is on
    // and a FileName is set.
    void Loaded();

    bool Active() const { return FActive; }
    // A different value opens the file again (when the rules allow).
    void SetActive(bool Value);
    const QString& FileName() const { return FFileName; }
    // A different name opens that file and reads every item from it; the
    // same name again does nothing.
    void SetFileName(const QString& Value);

    TStoredValues& StoredValues() { return FStoredValues; }
    const TStoredValues& StoredValues() const { return FStoredValues; }

    // The value of the item named Ad (decoded for Encode items); an empty
    // text when no item has that name.
    QString ReadValue(const QString& Ad) const;
    // Sets the item's value in memory (encoded for Encode items); a name no
    // item has becomes a new item. Nothing is written to the file.
    void WriteValue(const QString& Ad, const QString& Deger);

    // Writes every item to the file in list order, and only while a file is
    // open. Throws ini::IniFileError when the file cannot be written (the
    // previous file stays as it was).
    void SaveValues();
    // Reads every item from the open file; an item the file lacks keeps its
    // current value.
    void RestoreValues();

    static QString EnDeCrypt(const QString& Metin) { return TStoredValue::EnDeCrypt(Metin); }

    bool IsOpen() const { return FIniFile != nullptr; }

private:
    void OpenFile();

    bool FActive = true;
    QString FFileName;
    TStoredValues FStoredValues;
    std::unique_ptr<ini::IniFile> FIniFile;
};
