/*
 * Binds a TMvTimeEdit to one field: link callbacks load the field's time through FieldTime and
 * open or close the edit with the dataset's editing state, each typed change writes ValueForField
 * to the field, and Leaving writes once more when the edit is left. showing_ keeps times set from
 * the field from counting as typed changes.
 */
#include "components/MvDBTimeEdit.h"

#include "platform/ui/SilentAbort.h"

#include <QDateTime>
#include <QKeyEvent>
#include <QTimer>

#include <cmath>

namespace {
// Day zero of the day-fraction time values: with it a date-time of 31.12.1899 12:00 gives 1.5.
const QDateTime kEpoch(QDate(1899, 12, 30), QTime(0, 0));
}

TMvDBTimeEdit::TMvDBTimeEdit(QWidget* parent) : TMvTimeEdit(parent) {
    QLineEdit::setReadOnly(true);
    link_.OnDataChange = [this] { DataChange(); };
    link_.OnEditingChange = [this] { EditingChange(); };
    link_.OnActiveChange = [this] { DataChange(); };
    connect(this, &QLineEdit::textChanged, this, [this] { Changed(); });
}

TMvDBTimeEdit::~TMvDBTimeEdit() {
    link_.OnDataChange = nullptr;
    link_.OnEditingChange = nullptr;
    link_.OnActiveChange = nullptr;
}

void TMvDBTimeEdit::SetReadOnly(bool Value) {
    link_.SetReadOnly(Value);
    EditingChange();
}

double TMvDBTimeEdit::FieldTime(const db::Field& f) {
    if (f.isNull())
        return BlankTime;
    switch (f.type()) {
    // A time gives the fraction of its day, 06:00 giving 0.25; a date gives whole days from
    // kEpoch.
    case db::FieldType::Time: return f.asTime().msecsSinceStartOfDay() / 86400000.0;
    case db::FieldType::DateTime: return kEpoch.msecsTo(f.asDateTime()) / 86400000.0;
    case db::FieldType::Date: return kEpoch.date().daysTo(f.asDate());
    default: return f.asFloat();
    }
}

void TMvDBTimeEdit::DataChange() {
    showing_ = true;
    const db::Field* f = link_.Field();
    SetTime(f ? FieldTime(*f) : BlankTime);
    showing_ = false;
    link_.SetModified(false);
}

void TMvDBTimeEdit::EditingChange() {
    QLineEdit::setReadOnly(!link_.Editing());
}

QVariant TMvDBTimeEdit::ValueForField() const {
    const db::Field* f = link_.Field();
    const double t = Time();
    bool digit = false;
    for (QChar c : Text())
        digit = digit || c.isDigit();
    // No field, a text without a digit or the blank time all write NULL.
    if (!f || !digit || t == BlankTime)
        return QVariant();
    const qint64 ms = std::llround(t * 86400000.0);
    switch (f->type()) {
    // The modulo keeps only the time of day: 1.25 days gives 06:00.
    case db::FieldType::Time: return QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms % 86400000));
    case db::FieldType::DateTime: return kEpoch.addMSecs(ms);
    default: return t;
    }
}

void TMvDBTimeEdit::UpdateRecord() {
    link_.SetFieldValue(ValueForField());
    link_.SetModified(false);
}

void TMvDBTimeEdit::Changed() {
    if (showing_)
        return;
    link_.SetModified(true);
    if (link_.Editing())
        ui::runGuarded([this] { link_.SetFieldValue(ValueForField()); });
}

void TMvDBTimeEdit::keyPressEvent(QKeyEvent* e) {
    // Only an ASCII digit or a key that changes text starts edit state; navigation keys leave the
    // dataset browsing.
    if (!link_.ReadOnly() && !link_.Editing()) {
        const QString t = e->text();
        const bool startsEdit = e->key() == Qt::Key_Delete ||
                                (e->key() == Qt::Key_Insert && (e->modifiers() & Qt::ShiftModifier)) ||
                                e->key() == Qt::Key_Backspace || e->matches(QKeySequence::Paste) ||
                                e->matches(QKeySequence::Cut) ||
                                (!t.isEmpty() && t[0].isDigit() && t[0].unicode() < 0x80);
        if (startsEdit)
            ui::runGuarded([this] { link_.Edit(); });
    }
    TMvTimeEdit::keyPressEvent(e);
}

bool TMvDBTimeEdit::Leaving() {
    if (!link_.Modified() || !link_.Editing())
        return true;
    // A failure the field raises is caught; the text is then selected and the focus taken back on
    // a zero timer, once the current focus change is done.
    if (ui::runGuarded([this] { UpdateRecord(); }))
        return true;
    selectAll();
    QTimer::singleShot(0, this, [this] { setFocus(Qt::OtherFocusReason); });
    return false;
}
