/*
 * Builds the select statements and the dialog frame that list windows share. The text helpers scan
 * a select for its top-level words to turn its ORDER BY round, or to end that order with a key.
 * SiraliListeSql builds a list's forward and reverse statement: a plain select for one level, an
 * EXECUTE BLOCK for several. TListeCercevesi creates the header, tool bar, buttons, grids and
 * status bar on the dialog, and routes clicks, shortcuts and Enter through ui::runGuarded. The
 * order of calls matters: AracCubugu comes before its buttons, Grid before the calls that use the
 * grid, DurumCubugu before the count widgets, and Komutlar before KomutlariBagla.
 */
#include "records/ListeCercevesiU.h"

#include "components/MVFormHeader.h"
#include "components/MVRXDBGrid.h"
#include "platform/db/DataSet.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/ui/SilentAbort.h"
#include "records/RaporServisiU.h"

#include <QAbstractButton>
#include <QRegularExpression>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QShortcut>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <stdexcept>

namespace liste {

namespace {

// A word of a select at nesting depth 0, outside quotes.
struct Kelime {
    // Upper-cased so that keyword tests compare without regard to case.
    QString metin;   // upper case
    // Start index and one-past-end index of the word in the scanned string, so callers can cut the
    // text at a word.
    int bas, son;
};

// Scans Sql from Bas and keeps only words at parenthesis depth 0, while still tracking depth
// through nested parts. Example: "SELECT A FROM (SELECT B) ORDER BY C" gives SELECT, A, FROM,
// ORDER, BY, C. Depth counts from Bas, so a scan that starts after ORDER BY treats that point as
// the top level when it collects commas.
std::vector<Kelime> ustKelimeler(const QString& Sql, std::vector<int>* Virguller = nullptr, int Bas = 0) {
    std::vector<Kelime> v;
    int derinlik = 0;
    for (int i = Bas; i < Sql.size();) {
        const QChar c = Sql[i];
        if (c == u'\'' || c == u'"') {
            // A doubled quote inside a literal ends one quoted stretch and starts the next at
            // once, so the literal is still skipped whole. A quote that is never closed skips to
            // the end of the text.
            const int k = Sql.indexOf(c, i + 1);
            i = k < 0 ? Sql.size() : k + 1;
        } else if (c == u'(') {
            ++derinlik, ++i;
        } else if (c == u')') {
            --derinlik, ++i;
        } else if (c == u',' && derinlik == 0) {
            if (Virguller)
                Virguller->push_back(i);
            ++i;
        } else if (c.isLetter() || c == u'_' || c == u'$') {
            int j = i;
            // Dots stay inside the word, so a qualified name such as "T.ADI" is one word.
            while (j < Sql.size() && (Sql[j].isLetterOrNumber() || Sql[j] == u'_' || Sql[j] == u'$' || Sql[j] == u'.'))
                ++j;
            if (derinlik == 0)
                v.push_back({Sql.mid(i, j - i).toUpper(), i, j});
            i = j;
        } else {
            ++i;
        }
    }
    return v;
}

// One column of an ORDER BY turned round.
QString tersKolon(QString Kolon) {
    Kolon = Kolon.trimmed();
    std::vector<Kelime> k = ustKelimeler(Kolon);
    QString nullar;
    // NULLS FIRST/LAST is stripped before the direction is read, because it comes after the
    // direction.
    if (k.size() >= 2 && k[k.size() - 2].metin == QLatin1String("NULLS")) {
        nullar = k.back().metin == QLatin1String("FIRST") ? QStringLiteral(" NULLS LAST") : QStringLiteral(" NULLS FIRST");
        Kolon = Kolon.left(k[k.size() - 2].bas).trimmed();
        k.resize(k.size() - 2);
    }
    // With no direction word the term is ascending, so the reverse adds DESC.
    QString yon = QStringLiteral(" DESC");
    if (!k.empty() && (k.back().metin == QLatin1String("ASC") || k.back().metin == QLatin1String("ASCENDING") ||
                       k.back().metin == QLatin1String("DESC") || k.back().metin == QLatin1String("DESCENDING"))) {
        // A descending term loses its keyword and falls back to the ascending default.
        if (k.back().metin.startsWith(QLatin1String("DESC")))
            yon.clear();
        Kolon = Kolon.left(k.back().bas).trimmed();
    }
    return Kolon + yon + nullar;
}

} // namespace

// Only the ORDER BY after the last top-level UNION counts. If any top-level word below limits,
// locks or plans the rows, the result is empty.
QString TersSiraliSql(const QString& Sql, const QStringList& Anahtar) {
    const std::vector<Kelime> k = ustKelimeler(Sql);
    int order = -1;
    bool birlesim = false;
    for (size_t i = 0; i < k.size(); ++i) {
        const QString& w = k[i].metin;
        // An ORDER BY before a UNION belongs to an earlier part of the statement, so the search
        // starts over.
        if (w == QLatin1String("UNION"))
            birlesim = true, order = -1;
        else if (w == QLatin1String("ORDER") && i + 1 < k.size() && k[i + 1].metin == QLatin1String("BY"))
            order = static_cast<int>(i);
        else if (w == QLatin1String("ROWS") || w == QLatin1String("SKIP") || w == QLatin1String("PLAN") ||
                 w == QLatin1String("FOR") || w == QLatin1String("WITH") || w == QLatin1String("OFFSET") ||
                 w == QLatin1String("FETCH"))
            return {};
        else if (w == QLatin1String("FIRST") && !(i > 0 && k[i - 1].metin == QLatin1String("NULLS")))
            return {};
    }
    // With no ORDER BY, each key column is read descending. Example: "SELECT * FROM ARAC" with
    // {"ARAC.ID"} gives "SELECT * FROM ARAC\nORDER BY ARAC.ID DESC". A union or an empty key list
    // gives an empty result.
    if (order < 0) {
        if (birlesim || Anahtar.isEmpty())
            return {};
        QStringList l;
        for (const QString& a : Anahtar)
            l << a + QStringLiteral(" DESC");
        return Sql + QStringLiteral("\nORDER BY ") + l.join(QStringLiteral(", "));
    }
    // The terms start right after BY. A second scan from there only collects the commas that
    // separate terms at that depth.
    const int bas = k[static_cast<size_t>(order) + 1].son;
    std::vector<int> virguller;
    ustKelimeler(Sql, &virguller, bas);
    QStringList kolonlar;
    int onceki = bas;
    for (int v : virguller) {
        kolonlar << tersKolon(Sql.mid(onceki, v - onceki));
        onceki = v + 1;
    }
    // The last term runs to the end of the text, because nothing after ORDER BY was allowed
    // through the checks above.
    kolonlar << tersKolon(Sql.mid(onceki));
    // A term that was empty, or was only a direction word, comes back starting with a space or
    // empty. One such term makes the whole reverse unusable.
    for (const QString& c : kolonlar)
        if (c.startsWith(u' ') || c.isEmpty())
            return {};
    // Everything before ORDER is kept as written; the clause itself is rebuilt from the turned
    // terms.
    return Sql.left(k[static_cast<size_t>(order)].bas) + QStringLiteral("ORDER BY ") + kolonlar.join(QStringLiteral(", "));
}

QString AnahtarlaBitenSql(const QString& Sql, const QString& Anahtar) {
    // If no reverse can be made, the select is returned unchanged, so the list's order is not
    // altered where it could not be read backwards anyway.
    if (TersSiraliSql(Sql, {Anahtar}).isEmpty())
        return Sql;
    const std::vector<Kelime> k = ustKelimeler(Sql);
    int order = -1;
    for (size_t i = 0; i + 1 < k.size(); ++i)
        if (k[i].metin == QLatin1String("ORDER") && k[i + 1].metin == QLatin1String("BY"))
            order = static_cast<int>(i);
    // With no ORDER BY, the key is added ascending.
    if (order < 0)
        return Sql + QStringLiteral("\nORDER BY ") + Anahtar;
    const int bas = k[static_cast<size_t>(order) + 1].son;
    std::vector<int> virguller;
    ustKelimeler(Sql, &virguller, bas);
    // The last term is taken after the last top-level comma, or straight after BY when there is
    // one term.
    const QString son = Sql.mid(virguller.empty() ? bas : virguller.back() + 1).trimmed();
    std::vector<Kelime> w = ustKelimeler(son);
    if (w.size() >= 2 && w[w.size() - 2].metin == QLatin1String("NULLS"))
        w.resize(w.size() - 2);
    bool ters = false;
    // startsWith covers ASC/ASCENDING and DESC/DESCENDING. A descending last term makes the added
    // key descending too.
    if (!w.empty() && (w.back().metin.startsWith(QLatin1String("ASC")) || w.back().metin.startsWith(QLatin1String("DESC")))) {
        ters = w.back().metin.startsWith(QLatin1String("DESC"));
        w.pop_back();
    }
    // Columns are compared without their table prefix. Example: last term "A.ADI DESC" with key
    // "A.ID" gives ", A.ID DESC". A last term "a.id" already ends with the key, so the select is
    // unchanged. A term of several words never counts as the key.
    const QString alan = Anahtar.mid(Anahtar.lastIndexOf(u'.') + 1).toUpper();
    if (w.size() == 1 && w[0].metin.mid(w[0].metin.lastIndexOf(u'.') + 1) == alan)
        return Sql;
    return Sql + QStringLiteral(", ") + Anahtar + (ters ? QStringLiteral(" DESC") : QString());
}

namespace {

// A parameter of the block's header, typed by its value.
QString parametreTipi(const QVariant& Deger) {
    // Picks the PSQL type that declares a block input parameter, from the variant's type. Booleans
    // and every integer type become BIGINT. Strings, null variants and all other types become
    // VARCHAR(8191).
    switch (Deger.metaType().id()) {
    case QMetaType::Bool:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULong:
    case QMetaType::ULongLong: return QStringLiteral("BIGINT");
    case QMetaType::Float:
    case QMetaType::Double: return QStringLiteral("DOUBLE PRECISION");
    case QMetaType::QDate: return QStringLiteral("DATE");
    case QMetaType::QTime: return QStringLiteral("TIME");
    case QMetaType::QDateTime: return QStringLiteral("TIMESTAMP");
    default: return QStringLiteral("VARCHAR(8191)");
    }
}

QString yonu(bool Ters) { return Ters ? QStringLiteral(" DESC") : QString(); }

} // namespace

// The key is reduced to its bare upper-case column. The levels are collected in order: empty or
// repeated columns are skipped, and collecting stops at the key's own entry.
TListeSirasi SiraliListeSql(const QStringList& Kolonlar, const QString& Tablo, const QString& Kosul,
                            const std::vector<std::pair<QString, bool>>& Siralar, const QString& Anahtar,
                            const std::vector<std::pair<QString, QVariant>>& Parametreler) {
    // The levels by their column, each once, up to the key.
    auto kolonu = [](const QString& Alan) { return Alan.mid(Alan.lastIndexOf(u'.') + 1).trimmed().toUpper(); };
    const QString anahtar = kolonu(Anahtar);
    std::vector<std::pair<QString, bool>> duzeyler;
    bool anahtarda = false;
    for (const auto& [alan, ters] : Siralar) {
        const QString k = kolonu(alan);
        if (k.isEmpty() || std::any_of(duzeyler.begin(), duzeyler.end(), [&k](const auto& d) { return d.first == k; }))
            continue;
        if (k == anahtar) {
            anahtarda = true;
            break;
        }
        duzeyler.emplace_back(k, ters);
    }
    // The key takes the direction of its own entry when it is listed, otherwise the last level's,
    // otherwise ascending. Example: levels (PLAKA, asc), (GIRIS, desc) with key ID unlisted give
    // "ORDER BY PLAKA, GIRIS DESC, ID DESC".
    const bool sonTers = anahtarda ? std::find_if(Siralar.begin(), Siralar.end(), [&](const auto& s) {
                                         return kolonu(s.first) == anahtar;
                                     })->second
                                   : !duzeyler.empty() && duzeyler.back().second;
    // The order from Ilk on, the key last; turned round for the reverse.
    auto sira = [&](size_t Ilk, bool Ters) {
        QStringList l;
        for (size_t i = Ilk; i < duzeyler.size(); ++i)
            l << duzeyler[i].first + yonu(duzeyler[i].second != Ters);
        l << anahtar + yonu(sonTers != Ters);
        return QStringLiteral("ORDER BY ") + l.join(QStringLiteral(", "));
    };
    const QString kosul = Kosul.trimmed();
    // With no level or one level a plain select is enough. Example: table HAREKET, level ADI
    // ascending, key ID gives "ORDER BY ADI, ID" and the reverse "ORDER BY ADI DESC, ID DESC".
    if (duzeyler.size() < 2) {
        const QString bas = QStringLiteral("SELECT * FROM ") + Tablo + u'\n' + (kosul.isEmpty() ? QString() : kosul + u'\n');
        return {bas + sira(0, false), bas + sira(0, true)};
    }

    // Several levels: the first level's values in its index's order, and
    // for each value its rows sorted by the other levels and the key.
    // The parameters come in by the block's header, under names of their
    // own (a parameter may be named as a column the block returns).
    QStringList giris, cikis, hedef;
    QString blokKosulu = kosul;
    // Each parameter NAME becomes a block input SIRA_P_NAME, typed from its value and bound from
    // :NAME. Inside the condition, :NAME is rewritten case-insensitively to :SIRA_P_NAME. The
    // lookahead stops :NAME from matching the start of a longer name such as :NAMEX.
    for (const auto& [ad, deger] : Parametreler) {
        const QString a = ad.toUpper();
        giris << QStringLiteral("SIRA_P_%1 %2 = :%1").arg(a, parametreTipi(deger));
        blokKosulu.replace(QRegularExpression(QStringLiteral(":%1(?![A-Za-z0-9_$])").arg(QRegularExpression::escape(a)),
                                              QRegularExpression::CaseInsensitiveOption),
                           QStringLiteral(":SIRA_P_") + a);
    }
    // Each table column becomes a return value of the same name, typed from that column, and the
    // INTO target of the inner select.
    for (const QString& k : Kolonlar) {
        cikis << QStringLiteral("%1 TYPE OF COLUMN %2.%1").arg(k, Tablo);
        hedef << u':' + k;
    }
    const QString ilk = duzeyler.front().first;
    // IS NOT DISTINCT FROM lets a NULL group match its NULL rows. The test is ANDed onto the
    // condition, which is taken to start with WHERE, or starts its own WHERE when there is no
    // condition.
    const QString grupKosulu = (blokKosulu.isEmpty() ? QStringLiteral("WHERE ") : blokKosulu + QStringLiteral("\nAND ")) + ilk +
                               QStringLiteral(" IS NOT DISTINCT FROM :SIRA_DEGERI");
    // (put together by joining: a filter's text may hold a '%')
    auto blok = [&](bool Ters) {
        // The outer walk uses the first level's direction, flipped for the reverse, for both that
        // level and the key.
        const QString y = yonu(duzeyler.front().second != Ters);
        const QString tip = QStringLiteral(" TYPE OF COLUMN ") + Tablo + u'.' + ilk + QStringLiteral(";\n");
        return QStringList{
            QStringLiteral("EXECUTE BLOCK") +
                (giris.isEmpty() ? QString() : QStringLiteral(" (") + giris.join(QStringLiteral(", ")) + u')'),
            QStringLiteral("RETURNS (") + cikis.join(QStringLiteral(", ")) + u')',
            QStringLiteral("AS"),
            QStringLiteral("DECLARE SIRA_DEGERI") + tip + QStringLiteral("DECLARE SIRA_ONCEKI") + tip +
                QStringLiteral("DECLARE SIRA_ILK BOOLEAN = TRUE;"),
            QStringLiteral("BEGIN"),
            QStringLiteral("FOR SELECT ") + ilk + QStringLiteral(" FROM ") + Tablo,
            blokKosulu,
            QStringLiteral("ORDER BY ") + ilk + y + QStringLiteral(", ") + anahtar + y +
                QStringLiteral(" INTO :SIRA_DEGERI DO"),
            QStringLiteral("BEGIN"),
            QStringLiteral("IF (SIRA_ILK OR SIRA_DEGERI IS DISTINCT FROM SIRA_ONCEKI) THEN"),
            QStringLiteral("BEGIN"),
            QStringLiteral("SIRA_ILK = FALSE;"),
            QStringLiteral("SIRA_ONCEKI = SIRA_DEGERI;"),
            QStringLiteral("FOR SELECT ") + Kolonlar.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + Tablo,
            grupKosulu,
            // (the value's own column first, though it orders nothing there:
            // no index of another level is walked for the value's rows)
            sira(0, Ters),
            QStringLiteral("INTO ") + hedef.join(QStringLiteral(", ")) + QStringLiteral(" DO SUSPEND;"),
            QStringLiteral("END"),
            QStringLiteral("END"),
            QStringLiteral("END")}
            .join(u'\n');
    };
    return {blok(false), blok(true)};
}

// Only prepares SELECT * to read the column names from its description. The transaction is started
// first for the statement, and the names are trimmed of padding.
QStringList TabloKolonlari(db::Database& Vt, db::Transaction& Tr, const QString& Tablo) {
    Tr.ensureStarted();
    db::Statement st(Vt, &Tr);
    st.prepare(QStringLiteral("SELECT * FROM ") + Tablo);
    QStringList l;
    for (int i = 0; i < st.columnCount(); ++i)
        l << st.column(i).field.trimmed();
    return l;
}

// Text-only and never taking focus, so a click leaves the keyboard where the operator was typing.
QToolButton* AracDugmesi(QWidget* Cubuk, QHBoxLayout* Duzen, const char* Ad, const QString& Metin,
                         const QString& Ipucu) {
    auto* b = new QToolButton(Cubuk);
    b->setObjectName(QString::fromLatin1(Ad));
    b->setText(Metin);
    b->setToolTip(Ipucu);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setFocusPolicy(Qt::NoFocus);
    Duzen->addWidget(b);
    return b;
}

// These object names are the ones KomutlariBagla looks up. A list that renames them gets a
// logic_error when it binds its commands.
std::vector<TDugme> KomutlarIpucuTuslu() {
    return {{"IQGrapFiltrele", QStringLiteral("Filtrele"), QStringLiteral("Filtrele (F2)")},
            {"IQGrapHepsi", QStringLiteral("Hepsi"), QStringLiteral("Hepsi (F3)")},
            {"IQGrapTemizle", QStringLiteral("&Temizle"), QStringLiteral("Temizle (Alt+T)")}};
}

std::vector<TDugme> KomutlarMetniTuslu() {
    return {{"IQGrapFiltrele", QStringLiteral("Filtrele (F2)")},
            {"IQGrapHepsi", QStringLiteral("Hepsi (F3)")},
            {"IQGrapTemizle", QStringLiteral("Temizle (Alt+T)")}};
}

// The grid is the delegate's QObject parent, so the delegate is deleted with the grid.
SatirRengi::SatirRengi(TMVRXDBGrid* Grid, std::function<QColor(int)> Renk, QStringList Atlananlar)
    : QStyledItemDelegate(Grid), grid_(Grid), renk_(std::move(Renk)), atlananlar_(std::move(Atlananlar)) {}

// Selected cells keep the style's colours. Cells whose column FieldName is in the skip list keep
// theirs. Every other cell takes the row's colour from renk_.
void SatirRengi::initStyleOption(QStyleOptionViewItem* o, const QModelIndex& i) const {
    QStyledItemDelegate::initStyleOption(o, i);
    if (o->state & QStyle::State_Selected)
        return;
    if (!atlananlar_.isEmpty() && i.column() >= 0 && i.column() < grid_->columnCount() &&
        atlananlar_.contains(grid_->column(i.column()).FieldName))
        return;
    o->backgroundBrush = renk_(i.row());
}

// The dialog is this object's parent, so the frame lives as long as the dialog. The header is the
// layout's first row.
TListeCercevesi::TListeCercevesi(QDialog* Form, const QString& Baslik, const TCerceveBicimi& Bicim)
    : QObject(Form), form_(Form) {
    duzen_ = new QVBoxLayout(Form);
    if (Bicim.Kenarsiz)
        duzen_->setContentsMargins(0, 0, 0, 0);
    if (Bicim.Aralik >= 0)
        duzen_->setSpacing(Bicim.Aralik);
    baslik_ = new TMVFormHeader(Form, Baslik);
    baslik_->setObjectName(QStringLiteral("MVFormHeader1"));
    duzen_->addWidget(baslik_);
}

// Must run before any tool-bar button is made, since those buttons use arac_ and aracDuzeni_. A
// second call starts a new bar, and later buttons go there.
QWidget* TListeCercevesi::AracCubugu(const char* Ad, int YanKenar) {
    arac_ = new QWidget(form_);
    arac_->setObjectName(QString::fromLatin1(Ad));
    aracDuzeni_ = new QHBoxLayout(arac_);
    aracDuzeni_->setContentsMargins(YanKenar, 0, YanKenar, 0);
    duzen_->addWidget(arac_);
    return arac_;
}

QToolButton* TListeCercevesi::AracDugmesi(const TDugme& D) {
    return liste::AracDugmesi(arac_, aracDuzeni_, D.Ad, D.Metin, D.Ipucu);
}

// Only records the button and the F8 choice. KaydiAcar connects them later, so calling it after
// this is what makes the button work.
QToolButton* TListeCercevesi::AcDugmesi(const TDugme& D, bool F8) {
    ac_ = AracDugmesi(D);
    acF8_ = F8;
    return ac_;
}

// Stored for RaporaBagla, which hands it to the report service.
QToolButton* TListeCercevesi::TabloDugmesi(const QString& Ipucu) {
    tablo_ = AracDugmesi({"ToolButtonTablo", QStringLiteral("Tablo"), Ipucu});
    return tablo_;
}

// Stored for RaporaBagla; F4 is bound at once.
QToolButton* TListeCercevesi::YazdirDugmesi(const QString& Ipucu) {
    yazdir_ = AracDugmesi({"ToolButtonYazdir", QStringLiteral("Yazdır"), Ipucu});
    YazdirKisayolu(yazdir_);
    return yazdir_;
}

// The button is not stored; its click rejects the dialog, as Esc does.
QToolButton* TListeCercevesi::KapatDugmesi(const QString& Ipucu) {
    QToolButton* b = AracDugmesi({"ToolButtonKapat", QStringLiteral("Kapat"), Ipucu});
    Kapatir(b);
    return b;
}

// The buttons sit in creation order. The stretch added after them keeps them at the left, and
// buttons added later land to the right of the stretch.
std::tuple<QToolButton*, QToolButton*, QToolButton*, QToolButton*>
TListeCercevesi::StandartDugmeler(const TDugme& Ac) {
    QToolButton* ac = AcDugmesi(Ac);
    QToolButton* tablo = TabloDugmesi();
    QToolButton* yazdir = YazdirDugmesi();
    QToolButton* kapat = KapatDugmesi();
    aracDuzeni_->addStretch();
    return {ac, tablo, yazdir, kapat};
}

// Each button is also registered by object name for KomutlariBagla; a repeated name replaces the
// earlier entry. An empty tip leaves the button without one.
std::vector<QToolButton*> TListeCercevesi::Komutlar(QWidget* Ust, QBoxLayout* Duzen,
                                                    const std::vector<TDugme>& Dugmeler,
                                                    const TKomutBicimi& Bicim) {
    std::vector<QToolButton*> v;
    for (const TDugme& d : Dugmeler) {
        auto* b = new QToolButton(Ust);
        b->setObjectName(QString::fromLatin1(d.Ad));
        b->setText(d.Metin);
        if (!d.Ipucu.isEmpty())
            b->setToolTip(d.Ipucu);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        if (Bicim.Genisler)
            b->setSizePolicy(QSizePolicy::Expanding, Bicim.Dikey);
        if (Bicim.OdakAlmaz)
            b->setFocusPolicy(Qt::NoFocus);
        Duzen->addWidget(b);
        komutlar_[b->objectName()] = b;
        v.push_back(b);
    }
    return v;
}

// A DataSet that has no reverse maker gets TersSiraliSql, while a list's own maker is kept. A
// column width above 0 is used as given; otherwise the shared Genislik applies, -1 by default.
TMVRXDBGrid* TListeCercevesi::Grid(db::DataSetBase* Veri, const std::vector<TKolon>& Kolonlar, int Genislik,
                                   const TGridBicimi& Bicim) {
    grid_ = new TMVRXDBGrid(form_);
    grid_->setObjectName(QStringLiteral("MVRXDBGrid1"));
    if (Bicim.SaltOkunur) {
        grid_->setReadOnly(true);
        grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    }
    if (Bicim.CokluSecim)
        grid_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid_->setDataSet(Veri);
    if (auto* s = dynamic_cast<db::DataSet*>(Veri); s && !s->hasReverseMaker())
        s->setReverseMaker(&TersSiraliSql);
    for (const TKolon& k : Kolonlar)
        grid_->addColumn(QString::fromLatin1(k.Alan), QString::fromUtf8(k.Baslik),
                         k.Genislik > 0 ? k.Genislik : Genislik);
    return grid_;
}

// Needs Grid first. The delegate is parented to the grid.
void TListeCercevesi::SatirRenkleri(std::function<QColor(int)> Renk, QStringList Atlananlar) {
    grid_->setItemDelegate(new SatirRengi(grid_, std::move(Renk), std::move(Atlananlar)));
}

// Widths come from the columns as given, with no shared default; the rows are not set to whole-row
// selection.
TMVRXDBGrid* TListeCercevesi::ToplamGridi(db::DataSetBase* Veri, const std::vector<TKolon>& Kolonlar,
                                          int Yukseklik, bool SaltOkunur) {
    altGrid_ = new TMVRXDBGrid(form_);
    altGrid_->setObjectName(QStringLiteral("MVRXDBGrid2"));
    if (SaltOkunur) {
        altGrid_->setReadOnly(true);
        altGrid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    }
    altGrid_->setDataSet(Veri);
    // The titled columns below only: a table open already would otherwise
    // keep a column per field before them.
    altGrid_->setColumns({});
    for (const TKolon& k : Kolonlar)
        altGrid_->addColumn(QString::fromLatin1(k.Alan), QString::fromUtf8(k.Baslik), k.Genislik);
    altGrid_->setFixedHeight(Yukseklik);
    return altGrid_;
}

// Binding the status bar to the grid only works when Grid ran first; otherwise the bar is made
// unbound. It is added to the layout as the current last row.
QStatusBar* TListeCercevesi::DurumCubugu(bool BoyutTutamagi, bool GrideBagla) {
    durum_ = new QStatusBar(form_);
    durum_->setObjectName(QStringLiteral("StatusBar1"));
    if (!BoyutTutamagi)
        durum_->setSizeGripEnabled(false);
    if (GrideBagla && grid_)
        grid_->StatusBar = durum_;
    duzen_->addWidget(durum_);
    return durum_;
}

// Needs DurumCubugu first. F6 appears only in the tip; no shortcut is made here.
QToolButton* TListeCercevesi::SayiDugmesi(const char* Ad) {
    auto* b = new QToolButton(durum_);
    b->setObjectName(QString::fromLatin1(Ad));
    b->setText(QStringLiteral("?"));
    b->setToolTip(QStringLiteral("Listelenen Sayısını Göster (F6)"));
    durum_->addWidget(b);
    return b;
}

// The first label keeps its natural width; the second gets stretch 1 and takes the rest of the
// bar. Only the first gets text here.
std::vector<QLabel*> TListeCercevesi::SayiPanelleri() {
    std::vector<QLabel*> p;
    for (int i = 0; i < 2; ++i) {
        p.push_back(new QLabel(durum_));
        durum_->addWidget(p.back(), i == 0 ? 0 : 1);
    }
    p[0]->setText(QStringLiteral("Kayıt Sayısı :"));
    return p;
}

// The dialog is the connection's context, so the handler is dropped with the dialog. runGuarded
// handles whatever the action throws.
void TListeCercevesi::Tikla(QAbstractButton* Dugme, std::function<void()> Islem) {
    connect(Dugme, &QAbstractButton::clicked, form_, [Islem = std::move(Islem)] { ui::runGuarded(Islem); });
}

void TListeCercevesi::CiftTikla(std::function<void()> Islem) {
    connect(grid_, &QAbstractItemView::doubleClicked, form_, [Islem = std::move(Islem)] { ui::runGuarded(Islem); });
}

void TListeCercevesi::Kisayol(const QKeySequence& Tus, std::function<void()> Islem) {
    auto* k = new QShortcut(Tus, form_);
    // A QShortcut on the dialog fires anywhere inside the window.
    connect(k, &QShortcut::activated, form_, [Islem = std::move(Islem)] { ui::runGuarded(Islem); });
}

void TListeCercevesi::YazdirKisayolu(QAbstractButton* Yazdir) {
    auto* k = new QShortcut(QKeySequence(Qt::Key_F4), form_);
    // click() runs the button's own handling, so F4 behaves as a mouse click.
    connect(k, &QShortcut::activated, form_, [Yazdir] { Yazdir->click(); });
}

void TListeCercevesi::Kapatir(QAbstractButton* Dugme) {
    connect(Dugme, &QAbstractButton::clicked, form_, &QDialog::reject);
}

// Every control gets its own copy of Filtrele; registering a control again replaces its action.
void TListeCercevesi::EnterFiltreler(std::initializer_list<QWidget*> Kontroller, std::function<void()> Filtrele) {
    for (QWidget* w : Kontroller)
        EnterFiltreler(w, Filtrele);
}

void TListeCercevesi::EnterFiltreler(QWidget* Kontrol, std::function<void()> Filtrele) {
    enter_[Kontrol] = std::move(Filtrele);
    Kontrol->installEventFilter(this);
}

// Needs Grid first, since the grid is both the map key and the filtered object.
void TListeCercevesi::EnterGrid(std::function<void()> Ac) {
    enter_[grid_] = std::move(Ac);
    grid_->installEventFilter(this);
}

// Only Enter delivered to the dialog itself is swallowed; controls that take Enter still get it.
void TListeCercevesi::EnterTutulur() {
    enterTutulur_ = true;
    form_->installEventFilter(this);
}

// Filtrele and Temizle are always bound, Hepsi only when given. Temizle's key is Alt+T beside
// Hepsi and F3 without it, so F3 is never bound twice. A missing button throws logic_error.
void TListeCercevesi::KomutlariBagla(const TKomutIslemleri& Islemler) {
    const auto bagla = [this](const char* Ad, const QKeySequence& Tus, const std::function<void()>& Islem) {
        const auto i = komutlar_.find(QString::fromLatin1(Ad));
        if (i == komutlar_.end())
            throw std::logic_error(std::string("the list has no command button ") + Ad);
        Tikla(i->second, Islem);
        Kisayol(Tus, Islem);
    };
    bagla("IQGrapFiltrele", QKeySequence(Qt::Key_F2), Islemler.Filtrele);
    if (Islemler.Hepsi)
        bagla("IQGrapHepsi", QKeySequence(Qt::Key_F3), Islemler.Hepsi);
    bagla("IQGrapTemizle", Islemler.Hepsi ? QKeySequence(Qt::ALT | Qt::Key_T) : QKeySequence(Qt::Key_F3),
          Islemler.Temizle);
}

// Without AcDugmesi only the double click and Enter on the grid open the record.
void TListeCercevesi::KaydiAcar(std::function<void()> Ac) {
    if (ac_) {
        Tikla(ac_, Ac);
        if (acF8_)
            Kisayol(QKeySequence(Qt::Key_F8), Ac);
    }
    CiftTikla(Ac);
    EnterGrid(std::move(Ac));
}

// Buttons that were never made are passed as null. With no report service nothing is bound.
void TListeCercevesi::RaporaBagla() {
    if (RaporServisi)
        RaporServisi->ListeBagla(grid_, yazdir_, tablo_);
}

// A second call replaces the action that is waiting to run.
void TListeCercevesi::IlkGosterimde(std::function<void()> Islem) {
    ilkGosterim_ = std::move(Islem);
    form_->installEventFilter(this);
}

// Only a non-spontaneous Show of the dialog runs the action; shows that come from the window
// system are left alone. The action is cleared before it runs, so it runs once even if it shows
// the window again. Returning true keeps the already-handled event from reaching the dialog a
// second time.
bool TListeCercevesi::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::Show && o == form_ && ilkGosterim_ && !e->spontaneous()) {
        // The dialog handles its showing first (it places itself there),
        // straight, so no other filter sees this event twice; then the
        // list's own first showing.
        const std::function<void()> islem = std::move(ilkGosterim_);
        ilkGosterim_ = nullptr;
        static_cast<QObject*>(form_)->event(e);
        ui::runGuarded(islem);
        return true;
    }
    if (e->type() == QEvent::KeyPress) {
        const int tus = static_cast<QKeyEvent*>(e)->key();
        // Both the main Return key and the keypad Enter count. A control in enter_ runs its action
        // and consumes the key.
        if (tus == Qt::Key_Return || tus == Qt::Key_Enter) {
            if (const auto i = enter_.find(o); i != enter_.end()) {
                ui::runGuarded(i->second);
                return true;
            }
            if (enterTutulur_ && o == form_)
                return true;
        }
    }
    return QObject::eventFilter(o, e);
}

} // namespace liste
