/*
 * The empty date is a real value of the widget. BosTarih is both the minimum and the value shown
 * as the blank special text. Date() maps it, and an erased text, to a null date. Typing into the
 * empty edit starts today's date, and fixup keeps an erased text blank. GetFilterCode compares the
 * column with the date. When the linked time edit holds a whole time, it instead tests the period
 * that time stands for, on the date joined with the time column.
 */
#include "components/MvFiltreDateEdit.h"

#include "components/MvFiltreTimeEdit.h"
#include "platform/sys/Clock.h"

#include <QDateTime>
#include <QKeyEvent>
#include <QLineEdit>

TMvFiltreDateEdit::TMvFiltreDateEdit(QWidget* parent) : QDateEdit(parent) {
    setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    setCalendarPopup(true);
    // Qt shows the special value text when the value equals the minimum, which is how BosTarih
    // appears blank.
    setMinimumDate(BosTarih());
    setSpecialValueText(QStringLiteral(" "));
    setDate(BosTarih());
}

TMvFiltreDateEdit::~TMvFiltreDateEdit() = default;

TMvFiltreTimeEdit* TMvFiltreDateEdit::F_MvFltTimeEdit() const {
    // Kept as a QObject pointer so the header needs only a forward declaration; the QPointer turns
    // null when the time edit is destroyed.
    return static_cast<TMvFiltreTimeEdit*>(timeEdit_.data());
}

void TMvFiltreDateEdit::SetF_MvFltTimeEdit(TMvFiltreTimeEdit* Value) {
    timeEdit_ = Value;
}

QDate TMvFiltreDateEdit::Date() const {
    // A text erased by hand counts as no date at once, before the edit is
    // left and its value follows the text.
    if (lineEdit()->text().trimmed().isEmpty())
        return QDate();
    const QDate d = date();
    // The minimum is BosTarih, so only the empty value meets this test.
    return d <= BosTarih() ? QDate() : d;
}

void TMvFiltreDateEdit::fixup(QString& input) const {
    // An erased text means "no date": it becomes the blank text of the empty
    // value instead of bringing the previous date back.
    if (input.trimmed().isEmpty()) {
        input = specialValueText();
        return;
    }
    QDateEdit::fixup(input);
}

void TMvFiltreDateEdit::keyPressEvent(QKeyEvent* e) {
    if (Date().isNull()) {
        const int tus = e->key();
        const bool rakam = !e->text().isEmpty() && e->text().at(0).isDigit();
        const bool adim = tus == Qt::Key_Up || tus == Qt::Key_Down || tus == Qt::Key_PageUp || tus == Qt::Key_PageDown;
        if (rakam || adim) {
            setDate(sys::Clock::currentDateTime().date());
            setCurrentSection(QDateTimeEdit::DaySection);
            setSelectedSection(QDateTimeEdit::DaySection);
            // A digit is passed on, so it is typed into the day section just selected; a stepping
            // key stops here, so today's date is not stepped at once.
            if (!rakam)
                return;
        }
    }
    QDateEdit::keyPressEvent(e);
}

void TMvFiltreDateEdit::SetDate(const QDate& Value) {
    // Invalid dates and dates not after BosTarih all become the empty value.
    setDate(Value.isValid() && Value > BosTarih() ? Value : BosTarih());
}

QString TMvFiltreDateEdit::GetFilterCode(const QString& Alan, const QString& SaatAlan, const QString& Grup) const {
    const QString d = Alan.isEmpty() ? F_FieldName : Alan;
    if (F_FiltreGrubu != Grup || d.trimmed().isEmpty())
        return QString();
    if (F_FilterType == dftIsNull)
        return QStringLiteral(" AND ") + d + QStringLiteral(" IS NULL");
    if (F_FilterType == dftIsNotNull)
        return QStringLiteral(" AND ") + d + QStringLiteral(" IS NOT NULL");
    const QDate tarih = Date();
    if (!tarih.isValid())
        return QString();
    const QString isaret = FiltreIsareti(F_FilterType);
    const TMvFiltreTimeEdit* saat = F_MvFltTimeEdit();
    // A whole time makes the condition a moment's; a blank or half-typed
    // one leaves the date alone.
    if (const std::optional<QTime> zaman = saat ? saat->TamSaat() : std::nullopt) {
        const QString t = SaatAlan.isEmpty() ? saat->F_FieldName : SaatAlan;
        const QDateTime bas(tarih, *zaman);
        // The period runs for the time edit's step. For example, 14:30 with a 60-second step gives
        // 14:30:00 up to 14:31:00. Past midnight, the date of the end moves on, and the literal
        // takes it from the moment.
        const QDateTime son = bas.addSecs(saat->AdimSaniye());
        auto metin = [](const QDateTime& z) {
            // SaatSQLMetni takes a fraction of a day: 14:30 is 52200000 ms, so 52200000/86400000,
            // printed as 14.30.0.
            return TarihSQLMetni(z.date()) + u' ' + SaatSQLMetni(z.time().msecsSinceStartOfDay() / 86400000.0);
        };
        const QString alan = t.trimmed().isEmpty()
                                 ? d
                                 : QStringLiteral("CAST(%1 || %2 || %3 AS TIMESTAMP)").arg(d, QStringLiteral("' '"), t);
        return mvfiltre_detail::DonemKosulu(alan, F_FilterType, metin(bas), metin(son));
    }
    // A date alone gives a quoted literal such as '5.Mar.2009'.
    return QStringLiteral(" AND ") + d + isaret + u'\'' + TarihSQLMetni(tarih) + u'\'';
}
