/*
 * Builds the SQL conditions of the filter controls. FiltreKoduOlustur cuts the typed text at the
 * separator and turns each part into a condition through the template its filter type selects.
 * Integer columns take plain digits or LIKE patterns. Text columns take the v1..v4 template with
 * optional upper-casing and collation. Several parts are joined by OR, or by AND for the negated
 * types. FiltreSablonuDoldur fills a whole-condition template instead. The edit forwards its text
 * to a sync partner, pastes without line breaks and drops non-digits in integer mode.
 */
#include "components/MvFiltreEdit.h"

#include "components/MvBtnEdit.h"
#include "components/MvEditButton.h"
#include "platform/db/Statement.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>

#include <cmath>

// The NOT templates add "OR v1 IS NULL", so rows without a value still pass a negated filter.
const char* const StrFiltreSablonlari[12] = {
    "v1=v3'v2'v4",
    "v1<v3'v2'v4",
    "v1>v3'v2'v4",
    "v1<>v3'v2'v4",
    "v1<=v3'v2'v4",
    "v1>=v3'v2'v4",
    "v1 STARTING WITH v3'v2'v4",
    "(v1 NOT STARTING WITH v3'v2'v4 OR v1 IS NULL)",
    "v1 LIKE v3'%v2%'v4 ESCAPE '\\'",
    "(v1 NOT LIKE v3'%v2%'v4 ESCAPE '\\' OR v1 IS NULL)",
    "v1 IS NULL",
    "v1 IS NOT NULL",
};

// Comparisons take the digits unquoted; the LIKE types take a quoted pattern built by
// tamsayiKosulu.
const char* const IntFiltreSablonlari[12] = {
    "%s=%s", "%s<%s", "%s>%s", "%s<>%s", "%s<=%s", "%s>=%s",
    "%s LIKE %s ESCAPE '\\'", "%s NOT LIKE %s ESCAPE '\\'", "%s LIKE %s ESCAPE '\\'", "%s NOT LIKE %s ESCAPE '\\'",
    "%s IS NULL", "%s IS NOT NULL",
};

const char* const SqlAyAdlari[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

QString FiltreIsareti(int Tip) {
    static const char* const isaretler[6] = {"=", "<", ">", "<>", "<=", ">="};
    // Out-of-range types, such as the null tests, give an empty sign.
    return Tip >= 0 && Tip < 6 ? QLatin1String(isaretler[Tip]) : QString();
}

namespace {

// Fills a "%s ... %s" template with the two texts (inserted texts are never
// searched again).
QString ikiliDoldur(const char* sablon, const QString& a, const QString& b) {
    QString s = QLatin1String(sablon);
    QString sonuc;
    int n = 0;
    for (int i = 0; i < s.size(); ++i) {
        // Only the first two "%s" are filled; a further one would stay as text.
        if (s[i] == u'%' && i + 1 < s.size() && s[i + 1] == u's' && n < 2) {
            sonuc += n++ == 0 ? a : b;
            ++i;
        } else {
            sonuc += s[i];
        }
    }
    return sonuc;
}

bool sadeceRakam(const QString& parca) {
    const QString t = parca.trimmed();
    if (t.isEmpty())
        return false;
    for (QChar c : t)
        if (c < u'0' || c > u'9')
            return false;
    // More digits than an integer literal of the server can hold would make
    // the whole statement fail; such a value is dropped like any non-number.
    int i = 0;
    // Leading zeros do not count, but one digit always does: "000123" counts 3, "0000" counts 1.
    // Eighteen digits always fit a 64-bit integer.
    while (i < t.size() - 1 && t[i] == u'0')
        ++i;
    return t.size() - i <= 18;
}

QString tamsayiKosulu(const QString& alan, const QString& parca, TFilterType tip) {
    // The six comparisons need a number; a part that is not one gives nothing and is dropped by
    // the caller.
    if (tip <= ftBuyukEsit)
        return sadeceRakam(parca) ? ikiliDoldur(IntFiltreSablonlari[tip], alan, parca) : QString();
    // Like1 and NotLike1 test a prefix ('12%'); the other LIKE types test containment ('%12%').
    if (tip == ftLike1 || tip == ftNotLike1)
        return ikiliDoldur(IntFiltreSablonlari[tip], alan, db::quoted(db::likeText(parca) + u'%'));
    return ikiliDoldur(IntFiltreSablonlari[tip], alan, db::quoted(u'%' + db::likeText(parca) + u'%'));
}

// The text template in one pass: v1, v3 and v4 become the column and the
// upper-casing, the literal 'v2' (or '%v2%') becomes the quoted value.
QString metinKosulu(const QString& alan, const QString& parca, const QString& collate, TFilterType tip,
                    TMVFSQLUpperType upper) {
    const QString c = collate.trimmed().isEmpty() ? QString() : QStringLiteral(" COLLATE ") + collate;
    // sutVT upper-cases the column, sutSART the value, sutVTSART both; the collation goes inside
    // each UPPER.
    const bool alanBuyuk = upper == sutVT || upper == sutVTSART;
    const bool degerBuyuk = upper == sutSART || upper == sutVTSART;
    const QString v1 = alanBuyuk ? QStringLiteral("UPPER(") + alan + c + u')' : alan;
    const QString v3 = degerBuyuk ? QStringLiteral("UPPER(") : QString();
    const QString v4 = degerBuyuk ? QStringLiteral(" ") + c + u')' : QString();

    // Example: column NAME, part ab, sutVTSART, no collation, ftEsit gives UPPER(NAME)=UPPER('ab'
    // ).
    const QString s = QLatin1String(StrFiltreSablonlari[tip]);
    QString sonuc;
    for (int i = 0; i < s.size();) {
        if (s.mid(i, 6) == u"'%v2%'") {
            // the typed text as text: "%" and "_" are no wildcards
            sonuc += db::quoted(u'%' + db::likeText(parca) + u'%');
            i += 6;
        } else if (s.mid(i, 4) == u"'v2'") {
            sonuc += db::quoted(parca);
            i += 4;
        } else if (s.mid(i, 2) == u"v1") {
            sonuc += v1;
            i += 2;
        } else if (s.mid(i, 2) == u"v3") {
            sonuc += v3;
            i += 2;
        } else if (s.mid(i, 2) == u"v4") {
            sonuc += v4;
            i += 2;
        } else {
            sonuc += s[i++];
        }
    }
    return sonuc;
}

} // namespace

QString FiltreKoduOlustur(const QString& Alan, const QString& Metin, const QString& Ayirac,
                          const QString& Collate, TFieldType AlanTipi, TFilterType FiltreTipi,
                          TMVFSQLUpperType UpperTipi) {
    if (Alan.trimmed().isEmpty())
        return QString();
    if (FiltreTipi == ftIsNull || FiltreTipi == ftIsNotNull) {
        // The null tests need no value, so they return before the text is looked at, even when it
        // is empty.
        QString s = QLatin1String(StrFiltreSablonlari[FiltreTipi]);
        return QStringLiteral(" AND ") + s.replace(QStringLiteral("v1"), Alan);
    }
    if (FiltreTipi < ftEsit || FiltreTipi > ftIsNotNull)
        return QString();

    // With an empty separator the whole text is one part. Parts keep their own spaces: "ab, cd"
    // gives "ab" and " cd".
    const QStringList parcalar = Ayirac.isEmpty() ? QStringList{Metin} : Metin.split(Ayirac);
    QStringList kosullar;
    for (const QString& parca : parcalar) {
        // Blank parts, such as the middle of "a,,b", are skipped.
        if (parca.trimmed().isEmpty())
            continue;
        const QString k = AlanTipi == ftInteger ? tamsayiKosulu(Alan, parca, FiltreTipi)
                                                : metinKosulu(Alan, parca, Collate, FiltreTipi, UpperTipi);
        if (!k.isEmpty())
            kosullar << k;
    }
    if (kosullar.isEmpty())
        return QString();
    if (kosullar.size() == 1)
        return QStringLiteral(" AND ") + kosullar.first();
    // Negated parts must all hold: "a,b" with ftEsitDegil gives (NAME<>'a' AND NAME<>'b'); every
    // other type accepts any part.
    const bool hepsi = FiltreTipi == ftEsitDegil || FiltreTipi == ftNotLike1 || FiltreTipi == ftNotLike2;
    return QStringLiteral(" AND (") + kosullar.join(hepsi ? QStringLiteral(" AND ") : QStringLiteral(" OR ")) +
           u')';
}

QString TarihSQLMetni(const QDate& Tarih) {
    if (!Tarih.isValid())
        return QString();
    // The month indexes the English names from 0; day and year are not padded.
    return QString::number(Tarih.day()) + u'.' + QLatin1String(SqlAyAdlari[Tarih.month() - 1]) + u'.' +
           QString::number(Tarih.year());
}

QString SaatSQLMetni(double Saat) {
    if (Saat == 1.0)
        return QString();
    // Only the fraction of a day counts: 1.25 gives 0.25, printed 6.0.0.
    double gun = Saat - std::floor(Saat);
    qint64 ms = std::llround(gun * 86400000.0);
    // A fraction that rounds up to a whole day is held at 23:59:59.999, so the hour never reaches
    // 24.
    if (ms >= 86400000)
        ms = 86399999;
    const qint64 sn = ms / 1000;
    return QString::number(sn / 3600) + u'.' + QString::number(sn / 60 % 60) + u'.' + QString::number(sn % 60);
}

QString FiltreSablonuDoldur(const QString& Sablon, const QString& Deger, const QString& Collate) {
    // The quoted literal without its outer apostrophes: the value with each apostrophe doubled.
    const QString ic = db::quoted(Deger).mid(1).chopped(1);
    const QString c = Collate.trimmed().isEmpty() ? QString() : QStringLiteral(" COLLATE ") + Collate;
    QString sonuc;
    bool tirnakta = false;
    // Example: the template NAME LIKE '%v%' with the value O'Neil gives NAME LIKE 'O''Neil%'.
    for (int i = 0; i < Sablon.size(); ++i) {
        const QChar ch = Sablon[i];
        if (ch == u'\'') {
            tirnakta = !tirnakta;   // a doubled apostrophe toggles twice
            sonuc += ch;
        } else if (ch == u'%' && i + 1 < Sablon.size() && Sablon[i + 1].toLower() == u'v') {
            sonuc += tirnakta ? ic : db::quoted(Deger);
            ++i;
        } else if (ch == u'%' && i + 1 < Sablon.size() && Sablon[i + 1].toLower() == u'c') {
            sonuc += c;
            ++i;
        } else {
            sonuc += ch;
        }
    }
    return sonuc;
}

// ---------------------------------------------------------------------------

TMvFiltreEdit::TMvFiltreEdit(QWidget* parent) : QLineEdit(parent) {
    // The text comparison stops two edits synced to each other from setting each other's text
    // without end.
    connect(this, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (syncEdit_ && syncEdit_ != this && syncEdit_->text() != t)
            syncEdit_->setText(t);
    });
}

TMvFiltreEdit::~TMvFiltreEdit() = default;

QString TMvFiltreEdit::GetFilterCode(const QString& Alan, const QString& Grup) const {
    if (F_FiltreGrubu != Grup)
        return QString();
    // The template is used only when text is typed. Blank text falls through to FiltreKoduOlustur,
    // which then gives nothing unless the type is a null test.
    if (!F_SQLCode.trimmed().isEmpty() && !text().trimmed().isEmpty())
        return u' ' + FiltreSablonuDoldur(F_SQLCode, text(), F_Collate);
    return FiltreKoduOlustur(Alan.isEmpty() ? F_FieldName : Alan, text(), F_Ayirac, F_Collate, F_FieldType,
                             F_FilterType, F_UpperType);
}

void TMvFiltreEdit::Paste() {
    PasteWithoutLineBreaks(this);
}

void TMvFiltreEdit::keyPressEvent(QKeyEvent* e) {
    // The paste key goes through Paste, so line breaks are removed just as in the context menu.
    if (e->matches(QKeySequence::Paste)) {
        Paste();
        e->accept();
        return;
    }
    if (F_FieldType == ftInteger && !e->text().isEmpty()) {
        // Only printable characters are typed characters: Backspace, Enter,
        // Delete, Escape and the like carry a control character (Delete
        // 0x7F, Escape 0x1B) as their text and keep their usual handling.
        const QChar c = e->text().at(0);
        const bool karakter = c.isPrint();
        const bool gecer = c >= u'0' && c <= u'9';
        // Keys held with Ctrl or Alt pass through, so shortcuts keep working in integer mode.
        if (karakter && !gecer && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            e->accept();   // discarded
            return;
        }
    }
    QLineEdit::keyPressEvent(e);
}

void TMvFiltreEdit::contextMenuEvent(QContextMenuEvent* e) {
    // The menu's paste action is routed to Paste, so it too drops line breaks.
    mvedit_detail::execContextMenu(this, e, [this] { Paste(); });
}
