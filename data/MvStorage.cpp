#include "data/MvStorage.h"

#include "platform/text/Cp1254.h"
#include "platform/text/Turkish.h"

const QString TMvStorage::Section = QStringLiteral("MvStored");

QString TStoredValue::EnDeCrypt(const QString& Metin) {
    QByteArray bytes = text::toCp1254(Metin);
    for (char& b : bytes)
        b = static_cast<char>(~static_cast<unsigned char>(b));
    return text::fromCp1254(bytes);
}

TStoredValue& TStoredValues::Add() {
    return FItems.emplace_back();
}

QString TStoredValues::DisplayName(int Index) const {
    const QString& name = Items(Index).Name;
    return name.isEmpty() ? QStringLiteral("Item %1").arg(Index) : name;
}

// Names compare without regard to case by the Turkish rules (İ/i, I/ı).
// ASCII I and i count as the same letter too: the ini file matches its keys
// that way, so an item found there is also found here, and a name spelt
// "fisyaz" never becomes a second item that writes over the line FISYAZ.
static bool SameName(const QString& a, const QString& b) {
    return text::equalsTurkishCI(a, b) || QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

TStoredValue* TStoredValues::Find(const QString& Ad) {
    for (TStoredValue& item : FItems)
        if (SameName(item.Name, Ad))
            return &item;
    return nullptr;
}

const TStoredValue* TStoredValues::Find(const QString& Ad) const {
    return const_cast<TStoredValues*>(this)->Find(Ad);
}

TMvStorage::TMvStorage() = default;
TMvStorage::~TMvStorage() = default;

TStoredValue& TMvStorage::AddItem(const QString& name, const QString& value, bool encode) {
    TStoredValue& item = FStoredValues.Add();
    item.Name = name;
    item.Value = value;
    item.Encode = encode;
    return item;
}

void TMvStorage::Loaded() {
    OpenFile();
}

void TMvStorage::SetActive(bool Value) {
    if (Value == FActive)
        return;
    FActive = Value;
    OpenFile();
}

void TMvStorage::SetFileName(const QString& Value) {
    if (Value == FFileName)
        return;
    FFileName = Value;
    OpenFile();
}

void TMvStorage::OpenFile() {
    if (!FActive || FFileName.isEmpty())
        return;
    FIniFile.reset();
    FIniFile = std::make_unique<ini::IniFile>(FFileName);
    // SaveValues writes all items and then the file once.
    FIniFile->setAutoSave(false);
    RestoreValues();
}

QString TMvStorage::ReadValue(const QString& Ad) const {
    const TStoredValue* item = FStoredValues.Find(Ad);
    if (!item)
        return QString();
    return item->Encode ? EnDeCrypt(item->Value) : item->Value;
}

void TMvStorage::WriteValue(const QString& Ad, const QString& Deger) {
    if (TStoredValue* item = FStoredValues.Find(Ad)) {
        item->Value = item->Encode ? EnDeCrypt(Deger) : Deger;
        return;
    }
    AddItem(Ad, Deger, false);
}

void TMvStorage::SaveValues() {
    if (!FIniFile)
        return;
    for (const TStoredValue& item : FStoredValues) {
        // An item without a name has no key it could be stored under.
        if (!item.Name.isEmpty())
            FIniFile->writeString(Section, item.Name, item.Value);
    }
    if (!FIniFile->save())
        throw ini::IniFileError(FIniFile->fileName(), FIniFile->errorString());
}

void TMvStorage::RestoreValues() {
    if (!FIniFile)
        return;
    for (TStoredValue& item : FStoredValues) {
        if (item.Name.isEmpty())
            continue;
        // Encoded values come back byte for byte: their bytes may well be
        // blanks or quotes at either end, which a plain read would remove.
        item.Value = item.Encode ? FIniFile->readRawString(Section, item.Name, item.Value)
                                 : FIniFile->readString(Section, item.Name, item.Value);
    }
}
