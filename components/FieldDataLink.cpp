/*
 * Binds a data-aware control to one named field of a dataset by registering as the dataset's
 * observer, and turns the dataset's notifications into the three callbacks. lastEditing_ remembers
 * the last reported editing state, so OnEditingChange fires on real changes and on rebinding.
 * writing_ stops the link's own write from coming back as a data change. The text helpers convert
 * between the field's value and the text a control shows or parses, using the field's formats.
 */
#include "components/FieldDataLink.h"

#include "platform/text/FormatFloat.h"
#include "platform/text/Turkish.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cmath>

// Unregisters so the dataset never notifies a destroyed link.
TFieldDataLink::~TFieldDataLink() {
    if (ds_)
        ds_->removeObserver(this);
}

// Moves the observer registration from the old dataset to the new one, clears the modified flag,
// and fires every callback, since the field, its value and the editing state may all differ now.
void TFieldDataLink::SetDataSource(db::DataSetBase* Value) {
    if (Value == ds_)
        return;
    if (ds_)
        ds_->removeObserver(this);
    ds_ = Value;
    if (ds_)
        ds_->addObserver(this);
    modified_ = false;
    lastEditing_ = Editing();
    if (OnActiveChange)
        OnActiveChange();
    if (OnEditingChange)
        OnEditingChange();
    dataChanged();
}

void TFieldDataLink::SetFieldName(const QString& Value) {
    if (Value == fieldName_)
        return;
    fieldName_ = Value;
    modified_ = false;
    if (OnActiveChange)
        OnActiveChange();
    dataChanged();
}

db::Field* TFieldDataLink::Field() const {
    if (!ds_ || !ds_->active() || fieldName_.isEmpty())
        return nullptr;
    return ds_->findField(fieldName_);
}

bool TFieldDataLink::Editing() const {
    return !readOnly_ && ds_ && ds_->editing() && Field();
}

void TFieldDataLink::SetReadOnly(bool Value) {
    if (Value == readOnly_)
        return;
    readOnly_ = Value;
    editingMaybeChanged();
}

// Refuses for a read-only link, a closed dataset, a missing or calculated field, or a db::DataSet
// that is itself read-only; other DataSetBase kinds are not checked for read-only.
bool TFieldDataLink::CanModify() const {
    if (readOnly_ || !Active())
        return false;
    db::Field* f = Field();
    if (!f || f->calculated())
        return false;
    if (auto* set = dynamic_cast<db::DataSet*>(ds_); set && set->readOnly())
        return false;
    return true;
}

// After ds_->edit() the result is re-read through Editing(), so a dataset that did not enter edit
// state gives false.
bool TFieldDataLink::Edit() {
    if (Editing())
        return true;
    if (!CanModify())
        return false;
    ds_->edit();
    editingMaybeChanged();
    return Editing();
}

// writing_ is set around the write so rowChanged ignores the notification it causes. The catch
// clears it before rethrowing, so a failed write does not silence later changes.
void TFieldDataLink::SetFieldValue(const QVariant& Value) {
    db::Field* f = Field();
    if (!f)
        return;
    writing_ = true;
    try {
        f->setValue(Value);
    } catch (...) {
        writing_ = false;
        throw;
    }
    writing_ = false;
}

namespace {

// In edit mode a non-empty editFormat wins; otherwise, and when no editFormat is set, the
// displayFormat is used.
QString numberFormat(const db::Field& f, bool editing) {
    const db::FieldProps& p = f.props();
    if (editing && !p.editFormat.isEmpty())
        return p.editFormat;
    return p.displayFormat;
}

bool isNumber(db::FieldType t) {
    return t == db::FieldType::Integer || t == db::FieldType::BigInt || t == db::FieldType::Float;
}

QString fieldText(const db::Field* f, bool editing) {
    if (!f || f->isNull())
        return {};
    if (isNumber(f->type())) {
        const QString pattern = numberFormat(*f, editing);
        if (!pattern.isEmpty())
            return text::formatFloat(pattern, f->asFloat());
    }
    // A time with zero seconds is edited as "hh:mm", so 09:30:00 shows "09:30" in the editor and
    // "09:30:00" on display.
    if (f->type() == db::FieldType::Time) {
        const QTime t = f->asTime();
        return t.toString(t.second() == 0 && editing ? QStringLiteral("hh:mm") : QStringLiteral("hh:mm:ss"));
    }
    return f->asString();
}

} // namespace

QString TFieldDataLink::DisplayText() const { return fieldText(Field(), false); }
QString TFieldDataLink::EditText() const { return fieldText(Field(), true); }

std::optional<QVariant> TFieldDataLink::ValueFromText(const QString& Text) const {
    db::Field* f = Field();
    if (!f)
        return std::nullopt;
    const QString s = Text.trimmed();
    // For all types except String and Memo, text that is blank after trimming means NULL.
    if (s.isEmpty() && f->type() != db::FieldType::String && f->type() != db::FieldType::Memo)
        return QVariant();
    switch (f->type()) {
    case db::FieldType::String:
    case db::FieldType::Memo:
        // String and Memo keep the untrimmed text, so only a fully empty text gives NULL and "  "
        // is stored as spaces.
        if (Text.isEmpty())
            return QVariant();
        return QVariant(Text);
    case db::FieldType::Integer:
    case db::FieldType::BigInt: {
        bool ok = false;
        const qlonglong v = s.toLongLong(&ok);
        if (!ok)
            return std::nullopt;
        return QVariant(v);
    }
    case db::FieldType::Float: {
        const std::optional<double> v = text::parseNumber(s);
        if (!v)
            return std::nullopt;
        return QVariant(*v);
    }
    case db::FieldType::Date: {
        const QDate d = QDate::fromString(s, QStringLiteral("dd.MM.yyyy"));
        if (!d.isValid())
            return std::nullopt;
        return QVariant(d);
    }
    case db::FieldType::Time: {
        QTime t = QTime::fromString(s, QStringLiteral("hh:mm:ss"));
        if (!t.isValid())
            t = QTime::fromString(s, QStringLiteral("hh:mm"));
        if (!t.isValid())
            return std::nullopt;
        return QVariant(t);
    }
    case db::FieldType::DateTime: {
        // Formats are tried longest first, so "01.02.2024 10:15" fails the seconds format and
        // matches the minutes one.
        for (const char* fmt : {"dd.MM.yyyy hh:mm:ss", "dd.MM.yyyy hh:mm", "dd.MM.yyyy"}) {
            const QDateTime dt = QDateTime::fromString(s, QLatin1String(fmt));
            if (dt.isValid())
                return QVariant(dt);
        }
        return std::nullopt;
    }
    case db::FieldType::Boolean:
        // Only "True" or "False" in any letter case are accepted; "1" or "evet" are refused.
        if (s.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return QVariant(true);
        if (s.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return QVariant(false);
        return std::nullopt;
    default: return QVariant(Text);
    }
}

QString TFieldDataLink::InvalidTextMessage(const QString& Text) const {
    db::Field* f = Field();
    // Without a field, the type counts as Unknown and the general message is used.
    const db::FieldType t = f ? f->type() : db::FieldType::Unknown;
    switch (t) {
    case db::FieldType::Integer:
    case db::FieldType::BigInt:
    case db::FieldType::Float: return QStringLiteral("'%1' geçerli bir sayı değil.").arg(Text);
    case db::FieldType::Date: return QStringLiteral("'%1' geçerli bir tarih değil.").arg(Text);
    case db::FieldType::Time: return QStringLiteral("'%1' geçerli bir saat değil.").arg(Text);
    case db::FieldType::DateTime: return QStringLiteral("'%1' geçerli bir tarih ve saat değil.").arg(Text);
    default: return QStringLiteral("'%1' bu alan için geçerli bir değer değil.").arg(Text);
    }
}

void TFieldDataLink::dataChanged() {
    if (OnDataChange)
        OnDataChange();
}

// Leaving edit state clears the modified flag, so a control does not carry an unsaved change into
// the next record.
void TFieldDataLink::editingMaybeChanged() {
    const bool now = Editing();
    if (now == lastEditing_)
        return;
    lastEditing_ = now;
    if (!now)
        modified_ = false;
    if (OnEditingChange)
        OnEditingChange();
}

void TFieldDataLink::dataSetReset() {
    modified_ = false;
    lastEditing_ = Editing();
    if (OnActiveChange)
        OnActiveChange();
    if (OnEditingChange)
        OnEditingChange();
    dataChanged();
}

void TFieldDataLink::rowsInserted(int, int) {}

void TFieldDataLink::rowRemoved(int) {
    editingMaybeChanged();
    dataChanged();
}

// Only a change to the current record, and not one made by SetFieldValue, can change what the
// control shows.
void TFieldDataLink::rowChanged(int row) {
    if (writing_ || !ds_ || row != ds_->recNo())
        return;
    dataChanged();
}

void TFieldDataLink::currentChanged(int) {
    editingMaybeChanged();
    dataChanged();
}

void TFieldDataLink::stateChanged(db::DataSetState) {
    editingMaybeChanged();
    dataChanged();
}

void TFieldDataLink::dataSetDestroyed() {
    // the dataset forgets its observers itself
    ds_ = nullptr;
    modified_ = false;
    lastEditing_ = false;
    if (OnActiveChange)
        OnActiveChange();
    if (OnEditingChange)
        OnEditingChange();
    dataChanged();
}
