/*
 * Turns a typed time into a SQL condition on a time column. The typed minute (or second) is
 * treated as a period rather than an instant. When the edit is linked to a date edit, it returns
 * nothing and that edit builds the condition.
 */
#include "components/MvFiltreTimeEdit.h"

#include "components/MvFiltreDateEdit.h"

namespace mvfiltre_detail {

// A comparison against a typed moment that stands for the whole period
// [Bas, Son): "=" the period, "<=" up to its end, ">" from its end on, "<>"
// outside it; "<" and ">=" from its start. Son is empty when the period
// ends at the end of the column's range (a last minute of the day).
QString DonemKosulu(const QString& Alan, TDateFilterType Tip, const QString& Bas, const QString& Son) {
    // With Alan T and dftEsit the result is " AND (T>='Bas' AND T<'Son')". When Son is empty, only
    // T>='Bas' remains.
    const QString a = QStringLiteral(" AND ") + Alan;
    const QString bas = u'\'' + Bas + u'\'';
    const QString son = u'\'' + Son + u'\'';
    switch (Tip) {
    case dftEsit:
        return Son.isEmpty() ? a + QStringLiteral(">=") + bas
                             : QStringLiteral(" AND (%1>=%2 AND %1<%3)").arg(Alan, bas, son);
    case dftKucukEsit:
        return Son.isEmpty() ? a + QStringLiteral(" IS NOT NULL") : a + u'<' + son;
    case dftBuyuk:
        return Son.isEmpty() ? QStringLiteral(" AND 1=0") : a + QStringLiteral(">=") + son;
    case dftEsitDegil:
        return Son.isEmpty() ? a + u'<' + bas : QStringLiteral(" AND (%1<%2 OR %1>=%3)").arg(Alan, bas, son);
    default:
        return a + FiltreIsareti(Tip) + bas;
    }
}

} // namespace mvfiltre_detail

TMvFiltreTimeEdit::TMvFiltreTimeEdit(QWidget* parent) : TMvTimeEdit(parent) {}
TMvFiltreTimeEdit::~TMvFiltreTimeEdit() = default;

TMvFiltreDateEdit* TMvFiltreTimeEdit::F_MvFltDateEdit() const {
    return static_cast<TMvFiltreDateEdit*>(dateEdit_.data());
}

void TMvFiltreTimeEdit::SetF_MvFltDateEdit(TMvFiltreDateEdit* Value) {
    dateEdit_ = Value;
}

QString TMvFiltreTimeEdit::GetFilterCode(const QString& Alan, const QString& Grup) const {
    // A linked date edit builds the combined condition, so this edit stays silent.
    if (dateEdit_)
        return QString();
    const QString alan = Alan.isEmpty() ? F_FieldName : Alan;
    if (F_FiltreGrubu != Grup || alan.trimmed().isEmpty())
        return QString();
    // Null tests need no typed time, so they are handled before the time is read.
    if (F_FilterType == dftIsNull)
        return QStringLiteral(" AND ") + alan + QStringLiteral(" IS NULL");
    if (F_FilterType == dftIsNotNull)
        return QStringLiteral(" AND ") + alan + QStringLiteral(" IS NOT NULL");
    const std::optional<QTime> t = TamSaat();
    if (!t)
        return QString();
    // The period is counted in seconds since midnight. For example, 12:30 in the minute format
    // gives bas 45000 and son 45060, and both are passed on as fractions of a day.
    const int bas = t->msecsSinceStartOfDay() / 1000;
    const int son = bas + AdimSaniye();
    // At 23:59 son reaches 86400, so Son is empty and the period runs to the column's end.
    return mvfiltre_detail::DonemKosulu(alan, F_FilterType, SaatSQLMetni(bas / 86400.0),
                                       son >= 86400 ? QString() : SaatSQLMetni(son / 86400.0));
}

std::optional<QTime> TMvFiltreTimeEdit::TamSaat() const {
    const QString t = Text();
    const bool saniyeli = TimeFormat() == AtfSSDDSS;
    QList<int> parcalar;
    for (int i = 0; i < (saniyeli ? 3 : 2); ++i) {
        // The parts sit at offsets 0, 3 and 6, each two digits followed by a separator. Any
        // non-digit, such as a blank placeholder, rejects the time.
        const QString p = t.mid(i * 3, 2);
        if (p.size() != 2 || !p[0].isDigit() || !p[1].isDigit())
            return std::nullopt;
        parcalar << p.toInt();
    }
    const QTime s(parcalar[0], parcalar[1], saniyeli ? parcalar[2] : 0);
    if (parcalar[0] > 23 || parcalar[1] > 59 || (saniyeli && parcalar[2] > 59) || !s.isValid())
        return std::nullopt;
    return s;
}
