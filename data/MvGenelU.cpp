/*
 * Implements the shared helpers: the message family, the SQL text builders, the dataset and
 * statement helpers, and the number, date and text conversions. The message functions use a
 * translation callback first, then a handler, and fall back to MesajKutusu. Every condition
 * builder appends the collation named in the global CollateAdi. The list and combo fillers run
 * read-only queries on the data module's main database and transaction through GeciciSorgu.
 * KayitSayisiSql and TabloAc share a text layout: each SQL clause sits on its own line.
 */
#include "data/MvGenelU.h"

#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/text/Turkish.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDebug>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QTabWidget>
#include <QWidget>

#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string>

// Read again at each call of collateMetni, so a change affects only the conditions built after it.
QString CollateAdi;

// ---------------------------------------------------------------------------
// Component message family

void MesajBilgi(const QString& Mesaj, const TMesajIsleyici& Isleyici, const TCeviriOlayi& Ceviri) {
    // The callback wins over the handler; the handler receives the original text, not its ASCII
    // form.
    if (Ceviri) {
        MesajKutusu(Ceviri(AsciiCevir(Mesaj)), Ceviri(QStringLiteral("Bilgi")), MB_ICONINFORMATION);
        return;
    }
    if (Isleyici) {
        Isleyici(Mesaj);
        return;
    }
    MesajKutusu(Mesaj, QStringLiteral("Bilgi"), MB_ICONINFORMATION);
}

QString MesajHazirla(const QString& Mesaj, const TCeviriOlayi& Ceviri) {
    if (Ceviri)
        return Ceviri(AsciiCevir(Mesaj));
    QString s = Mesaj;
    // The two characters "^" and "M" become CR LF.
    s.replace(QStringLiteral("^M"), QStringLiteral("\r\n"));
    return s;
}

int MesajSoru(const QString& Mesaj, const QString& Baslik, int Varsayilan, const TSoruIsleyici& SoruIsleyici) {
    if (SoruIsleyici)
        return SoruIsleyici(Mesaj, Baslik, Varsayilan);
    // The flags are summed: Varsayilan 2 adds MB_DEFBUTTON2, which makes No the default; any other
    // value leaves Yes as the default.
    return MesajKutusu(Mesaj, Baslik, MB_YESNO + MB_ICONQUESTION + (Varsayilan == 2 ? MB_DEFBUTTON2 : 0));
}

int SoruSor(const QString& Mesaj, int Ek1, int Ek2) {
    return MesajKutusu(Mesaj, QCoreApplication::applicationName() + QStringLiteral(" Soru"), Ek1 + Ek2 + MB_YESNO);
}

QString AsciiCevir(const QString& Metin) { return text::asciiFold(Metin); }

void FormAsciiCevir(QWidget* Form) {
    if (!Form)
        return;
    // The components on the form only: the form's own caption and hint stay.
    const QList<QObject*> nesneler = Form->findChildren<QObject*>();
    for (QObject* o : nesneler) {
        // Each widget's hint is converted first, then at most one kind-specific text through the
        // else-if chain below.
        if (auto* w = qobject_cast<QWidget*>(o); w && !w->toolTip().isEmpty())
            w->setToolTip(AsciiCevir(w->toolTip()));
        if (auto* l = qobject_cast<QLabel*>(o))
            l->setText(AsciiCevir(l->text()));
        else if (auto* b = qobject_cast<QAbstractButton*>(o))
            b->setText(AsciiCevir(b->text()));
        else if (auto* g = qobject_cast<QGroupBox*>(o))
            g->setTitle(AsciiCevir(g->title()));
        else if (auto* m = qobject_cast<QMenu*>(o))
            m->setTitle(AsciiCevir(m->title()));
        else if (auto* t = qobject_cast<QTabWidget*>(o)) {
            for (int i = 0; i < t->count(); ++i) {
                t->setTabText(i, AsciiCevir(t->tabText(i)));
                if (!t->tabToolTip(i).isEmpty())
                    t->setTabToolTip(i, AsciiCevir(t->tabToolTip(i)));
            }
        } else if (auto* a = qobject_cast<QAction*>(o)) {
            const QString ipucu = a->toolTip();
            // This is compared before setText, because a QAction without its own hint shows its
            // text without "&". For example, text "&Kaydet" with hint "Kaydet" is not separate, so
            // the hint follows the converted text.
            const bool ayriIpucu = ipucu != QString(a->text()).remove('&');
            a->setText(AsciiCevir(a->text()));
            if (ayriIpucu)
                a->setToolTip(AsciiCevir(ipucu));
        }
    }
}

QString AzeriHarfCevir(const QString& Metin) {
    QString s = Metin;
    s.replace('~', QChar(0x018F));
    s.replace('!', QChar(0x0259));
    return s;
}

QString DilCevir(const QString& Metin) { return Metin; }

// ---------------------------------------------------------------------------
// SQL text builders

namespace {

QString collateMetni() {
    // A name of only blanks gives no COLLATE clause at all.
    const QString ad = CollateAdi.trimmed();
    return ad.isEmpty() ? QString() : QStringLiteral(" COLLATE ") + ad;
}

// Serial day 0 of the classic date-time.
const QDate kSifirGun(1899, 12, 30);

} // namespace

QString TirnakliMetin(const QString& Metin, bool Kirp) {
    if (Metin.isEmpty())
        return QString();
    // Emptiness is tested before trimming, so with Kirp a text of only blanks still goes through
    // quoting.
    return db::quoted(Kirp ? Metin.trimmed() : Metin);
}

QString SqlUpperDeger(const QString& Deger) {
    return QStringLiteral("UPPER(") + db::quoted(Deger) + collateMetni() + ')';
}

QString SqlKosulOperator(const QString& Deger, int Operator) {
    static const char* const karsilastirma[] = {"=", "<", ">", "<>", "<=", ">="};
    // Operators 0 to 5 index the table: operator 3 with "ab" gives "<>UPPER(" plus the quoted
    // "ab", the collation and ")".
    if (Operator >= 0 && Operator <= 5)
        return QLatin1String(karsilastirma[Operator]) + SqlUpperDeger(Deger);
    // The typed text is matched as text: "%" and "_" in it are no wildcards.
    auto benzer = [](const char* onek, const QString& kalip) {
        return QLatin1String(onek) + QStringLiteral("LIKE UPPER(") + db::quoted(kalip) + ' ' + collateMetni() + ')' +
               QLatin1String(db::kLikeEscape);
    };
    const QString metin = db::likeText(Deger);
    switch (Operator) {
    // 6 and 7 add a trailing "%", 8 and 9 wrap the text in "%", and 7 and 9 prefix "NOT ".
    case 6: return benzer("", metin + '%');
    case 7: return benzer("NOT ", metin + '%');
    case 8: return benzer("", '%' + metin + '%');
    case 9: return benzer("NOT ", '%' + metin + '%');
    // For 10 and 11, Deger is not used.
    case 10: return QStringLiteral("IS NULL");
    case 11: return QStringLiteral("IS NOT NULL");
    default: return QString();
    }
}

QString TarihSqlMetin(const QDateTime& Tarih, bool SadeceTarih, const QString& Varsayilan) {
    // Empty means invalid, before day 0, or exactly midnight of day 0; 30.12.1899 00:00:01 still
    // counts as a date.
    const bool bos = !Tarih.isValid() || Tarih.date() < kSifirGun ||
                     (Tarih.date() == kSifirGun && Tarih.time().msecsSinceStartOfDay() == 0);
    if (bos)
        return Varsayilan;
    QString s = TarihSqlMetni(Tarih.date());
    if (!SadeceTarih) {
        const QTime t = Tarih.time();
        // Time parts are not zero-padded: 14:07:09 becomes "14.7.9".
        s += ' ' + QString::number(t.hour()) + '.' + QString::number(t.minute()) + '.' + QString::number(t.second());
    }
    return s;
}

QString TarihSqlDeger(const QDateTime& Tarih, bool SadeceTarih) {
    const QString s = TarihSqlMetin(Tarih, SadeceTarih, QStringLiteral("NULL"));
    // Only the default comes back as bare NULL; every date literal is quoted.
    return s == QStringLiteral("NULL") ? s : db::quoted(s);
}

// ---------------------------------------------------------------------------
// Dataset and statement helpers

namespace {

// A read-only query on the main database, for the list and combo fillers.
struct GeciciSorgu {
    // The query opens in the constructor, so a failing SQL text throws before the caller's list is
    // touched.
    explicit GeciciSorgu(const QString& sql)
        : q(genel_ic::veriModulu().Vandrel_DB, genel_ic::veriModulu().Vandrel_Tr) {
        q.setReadOnly(true);
        q.setSelectSql(sql);
        q.open();
    }
    // The column named `alan`, else the first one.
    db::Field& alan(const QString& ad) {
        // Falls back to column 0 when no column has that name, as for an expression like
        // "COUNT(X)".
        db::Field* f = q.findField(ad.trimmed());
        return f ? *f : q.field(0);
    }
    db::DataSet q;
};

// Closes a dataset when the scope ends.
struct Kapatici {
    db::DataSetBase& ds;
    // Close errors are logged rather than thrown, because an exception leaving a destructor during
    // unwinding would end the program.
    ~Kapatici() {
        try {
            ds.close();
        } catch (const std::exception& e) {
            qWarning().noquote() << ds.name() << "could not be closed:" << e.what();
        }
    }
};

} // namespace

bool TabloAc(db::DataSet& DataSet, const QString& Tablo, const QString& Kosul, const QString& Sira) {
    // Each clause ends its own line, which is the layout KayitSayisiSql expects when it rewrites
    // the text.
    QString sql = QStringLiteral("SELECT * FROM ") + Tablo + '\n';
    if (!Kosul.isEmpty())
        sql += QStringLiteral("WHERE ") + Kosul + '\n';
    QString sira = Sira;
    // Only an editable dataset without Sira prepares the statement to learn its first column's
    // name; a read-only one stays unordered.
    if (sira.isEmpty() && !DataSet.readOnly()) {
        // An editable dataset keeps its rows in the order of its first column.
        db::Statement st(DataSet.database(), &DataSet.transaction());
        st.prepare(sql);
        if (st.columnCount() > 0)
            sira = st.column(0).name;
    }
    if (!sira.isEmpty())
        sql += QStringLiteral("ORDER BY ") + sira;
    // Closed before the text changes; the new SQL takes effect at open.
    DataSet.close();
    DataSet.setSelectSql(sql);
    DataSet.open();
    return !DataSet.isEmpty();
}

void ListeDoldur(const QString& Tablo, const QString& Alan, const QString& Kosul, QStringList& Liste, bool Temizle,
                 const QString& Sira) {
    QString sql = QStringLiteral("SELECT ") + Alan + QStringLiteral(" FROM ") + Tablo;
    if (!Kosul.isEmpty())
        sql += QStringLiteral("\nWHERE ") + Kosul;
    if (!Sira.isEmpty())
        sql += QStringLiteral("\nORDER BY ") + Sira;
    else
        sql += QStringLiteral("\nGROUP BY ") + Alan;
    GeciciSorgu s(sql);
    // The list is cleared only after the query opened, so a failing query leaves it unchanged.
    if (Temizle)
        Liste.clear();
    db::Field& f = s.alan(Alan);
    // The field reference is taken once and read at each row as the cursor moves.
    for (s.q.first(); !s.q.eof(); s.q.next())
        Liste << f.asString();
}

void ComboSorguDoldur(const QString& Tablo, const QString& Alan, const QString& Kosul, QComboBox* Combo) {
    QString sql = QStringLiteral("SELECT ") + Alan + QStringLiteral(" FROM ") + Tablo;
    if (!Kosul.isEmpty())
        sql += QStringLiteral("\nWHERE ") + Kosul;
    GeciciSorgu s(sql);
    QStringList degerler;
    db::Field& f = s.alan(Alan);
    for (s.q.first(); !s.q.eof(); s.q.next())
        degerler << f.asString();
    // With a null combo the query still runs and its values are dropped.
    if (Combo) {
        Combo->clear();
        Combo->addItems(degerler);
    }
}

void ComboDoldur(db::DataSet& Sorgu, const QString& Sql, const std::vector<QComboBox*>& Combolar,
                 QStringList* Degerler, bool BosEkle) {
    Sorgu.close();
    Sorgu.setSelectSql(Sql);
    // Declared before open, so the query is closed even when open or reading throws.
    Kapatici kapat{Sorgu};
    Sorgu.open();
    QStringList adlar, degerler;
    if (BosEkle) {
        adlar << QString();
        degerler << QString();
    }
    // A single-column query gives a blank value for every row.
    const bool ikinci = Sorgu.fieldCount() > 1;
    for (Sorgu.first(); !Sorgu.eof(); Sorgu.next()) {
        adlar << Sorgu.field(0).asString();
        if (Degerler)
            degerler << (ikinci ? Sorgu.field(1).asString() : QString());
    }
    for (QComboBox* c : Combolar) {
        if (!c)
            continue;
        c->clear();
        c->addItems(adlar);
    }
    if (Degerler)
        *Degerler = degerler;
}

int KayitSayisiSql(db::DataSet& Sorgu, db::Transaction& Islem, const QString& Tablo, const QString& Ifade) {
    bool baslattim = false;
    int sonuc = -1;
    try {
        // True only when this call started the transaction; only then is it committed below.
        baslattim = Islem.ensureStarted();
        static const QRegularExpression satirSonu(QStringLiteral("\r\n|\n|\r"));
        QStringList satirlar = Sorgu.selectSql().split(satirSonu);
        // A text ending in a line break, as TabloAc's does without ordering, would otherwise leave
        // an empty last line.
        if (!satirlar.isEmpty() && satirlar.last().isEmpty())
            satirlar.removeLast();
        // For each keyword only the first line containing it is removed, and the match is
        // case-sensitive. For example, "SELECT * FROM T", "WHERE A=1", "ORDER BY B DESC" becomes
        // "SELECT COUNT(*) FROM T", "WHERE A=1".
        for (const char* anahtar : {"ORDER BY", "GROUP BY", "DESC"}) {
            for (int i = 0; i < satirlar.size(); ++i) {
                if (satirlar[i].contains(QLatin1String(anahtar))) {
                    satirlar.removeAt(i);
                    break;
                }
            }
        }
        const QString ilk = QStringLiteral("SELECT COUNT(") + Ifade + QStringLiteral(") FROM ") + Tablo;
        if (satirlar.isEmpty())
            satirlar << ilk;
        else
            satirlar[0] = ilk;
        db::Statement st(Sorgu.database(), &Islem);
        st.prepare(satirlar.join('\n'));
        // The conditions keep the values the query's parameters hold.
        for (const QString& ad : st.paramNames())
            if (!ad.isEmpty())
                st.setParam(ad, Sorgu.param(ad));
        st.execute();
        // A statement that returns no row gives 0.
        sonuc = st.fetch() ? st.value(0).toInt() : 0;
        st.close();
    } catch (const std::exception& e) {
        qWarning().noquote() << "KayitSayisiSql:" << e.what();
        // Only std::exception is caught here; anything else propagates to the caller.
        sonuc = -1;
    }
    // The commit also runs after a failure, so a transaction started here never stays open.
    if (baslattim) {
        try {
            Islem.commit();
        } catch (const std::exception& e) {
            qWarning().noquote() << "KayitSayisiSql commit:" << e.what();
            // a failed commit leaves the transaction open on the server
            try {
                Islem.rollback();
            } catch (const std::exception& r) {
                qWarning().noquote() << "KayitSayisiSql rollback:" << r.what();
            }
        }
    }
    return sonuc;
}

void SqlCalistir(db::Transaction& Islem, const QString& Sql, bool Kapat, bool Onayla, const QString& Varsayilan,
                 QString& Sonuc) {
    // Stays "-1" for a statement that is not a select, or when fetching fails.
    Sonuc = QStringLiteral("-1");
    db::Database& vt = Islem.database();
    if (!vt.connected())
        vt.connect();
    Islem.ensureStarted();
    db::Statement st(vt, &Islem);
    st.prepare(Sql);
    st.execute();
    if (Onayla)
        Islem.commitRetaining();
    // Any text containing SELECT, including INSERT ... SELECT, is fetched from.
    if (Sql.toUpper().contains(QStringLiteral("SELECT"))) {
        try {
            // Fetch errors are only logged; errors from connect, prepare or execute above
            // propagate.
            Sonuc = st.fetch() && !st.isNull(0) ? genel_ic::degerMetni(st.value(0)) : Varsayilan;
        } catch (const std::exception& e) {
            qWarning().noquote() << "SqlCalistir:" << e.what();
        }
    }
    if (Kapat)
        st.close();
}

bool SorguAc(db::DataSet& Sorgu, const QString& Sql) {
    if (!SorguYenidenAc(Sorgu, Sql))
        return false;
    // Every row is fetched after open, beyond what SorguYenidenAc does.
    Sorgu.fetchAll();
    return true;
}

bool SorguYenidenAc(db::DataSet& Sorgu, const QString& Sql) {
    Sorgu.transaction().ensureStarted();
    Sorgu.close();
    Sorgu.setSelectSql(Sql);
    Sorgu.open();
    return !Sorgu.isEmpty();
}

bool ParametreIleAc(db::DataSet& DataSet, const QVariantList& Degerler) {
    DataSet.close();
    QStringList adlar;
    {
        db::Statement st(DataSet.database(), &DataSet.transaction());
        st.prepare(DataSet.selectSql());
        for (const QString& ad : st.paramNames()) {
            if (ad.isEmpty())
                throw db::DbError(QStringLiteral("Unnamed parameters cannot be given by position"), {}, 0,
                                  DataSet.selectSql());
            // Names are kept in order of first appearance: with ":A ... :B ... :A" and values
            // {1,2}, A gets 1 and B gets 2.
            if (!adlar.contains(ad))
                adlar << ad;
        }
    }
    // Fewer values than names are accepted; more throw, and the reported index is the number of
    // names.
    if (Degerler.size() > adlar.size())
        throw db::DbError(QStringLiteral("Parameter index %1 out of range").arg(adlar.size()), {}, 0,
                          DataSet.selectSql());
    for (int i = 0; i < Degerler.size(); ++i)
        DataSet.setParam(adlar[i], Degerler[i]);
    DataSet.open();
    return !DataSet.isEmpty();
}

void KayitKopyala(db::DataSetBase& Kaynak, db::DataSetBase& Hedef, const QStringList& Haric) {
    // Copying happens only in edit or insert state; otherwise nothing changes.
    if (!Hedef.editing())
        return;
    for (int i = 0; i < Kaynak.fieldCount(); ++i) {
        db::Field& k = Kaynak.field(i);
        if (Haric.contains(k.name(), Qt::CaseInsensitive))
            continue;
        db::Field* h = Hedef.findField(k.name());
        // Fields missing from the target and calculated target fields are skipped.
        if (!h || h->calculated())
            continue;
        h->setValue(k.value());
    }
}

bool AlanVarMi(db::DataSetBase& DataSet, const QString& Ad) { return DataSet.findField(Ad) != nullptr; }

int VariantSayi(const QVariant& Deger, int Varsayilan) {
    if (!Deger.isValid() || Deger.isNull())
        return Varsayilan;
    switch (Deger.metaType().id()) {
    case QMetaType::Double:
    // nearbyint follows the current rounding mode, which by default rounds halves to even: 2.5
    // gives 2 and 3.5 gives 4.
    case QMetaType::Float: return static_cast<int>(std::nearbyint(Deger.toDouble()));
    // True gives -1, not 1.
    case QMetaType::Bool: return Deger.toBool() ? -1 : 0;
    case QMetaType::QString: {
        bool ok = false;
        // Whole-number text is tried first, after trimming; text::parseNumber then handles other
        // numeric text, which is rounded.
        const int n = Deger.toString().trimmed().toInt(&ok);
        if (ok)
            return n;
        if (const auto d = text::parseNumber(Deger.toString()))
            return static_cast<int>(std::nearbyint(*d));
        break;
    }
    default: {
        bool ok = false;
        const int n = Deger.toInt(&ok);
        if (ok)
            return n;
        break;
    }
    }
    // Reached when no branch produced a number.
    throw std::invalid_argument("Could not convert variant to Integer: " + Deger.toString().toStdString());
}

// ---------------------------------------------------------------------------
// Numbers, dates and texts

QString SayiNoktali(double Sayi) {
    if (std::isnan(Sayi))
        return QStringLiteral("NAN");
    if (std::isinf(Sayi))
        return Sayi > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    char buf[40];
    // General format with 15 significant digits: 0.1 gives "0.1", 1e20 gives "1e+20" and 1e-5
    // gives "1e-05", which are rewritten below.
    const auto r = std::to_chars(buf, buf + sizeof buf, Sayi, std::chars_format::general, 15);
    QString s = QString::fromLatin1(buf, static_cast<int>(r.ptr - buf));
    // Exponent as the program has always written it: "1E20", "1E-5".
    const int e = s.indexOf('e');
    if (e >= 0) {
        QString us = s.mid(e + 1);
        const bool eksi = us.startsWith('-');
        us.remove(0, us.startsWith('-') || us.startsWith('+') ? 1 : 0);
        // Leading zeros of the exponent are dropped but one digit is kept: "+20" becomes "20" and
        // "-05" becomes "5".
        while (us.size() > 1 && us.startsWith('0'))
            us.remove(0, 1);
        s = s.left(e) + 'E' + (eksi ? QStringLiteral("-") : QString()) + us;
    }
    return s;
}

QString TarihBicimle(const QString& Metin) {
    QChar ayirici;
    for (QChar c : Metin) {
        // The first non-digit becomes the separator, so "5/3/2009" splits at "/" into 5, 3 and
        // 2009.
        if (c < '0' || c > '9') {
            ayirici = c;
            break;
        }
    }
    const QStringList parcalar = ayirici.isNull() ? QStringList{Metin} : Metin.split(ayirici);
    auto sayi = [&parcalar](int i) {
        if (i >= parcalar.size())
            return 0;
        bool ok = false;
        const int n = parcalar[i].toInt(&ok);
        // A missing or non-numeric part counts as 0, so text without a separator has month 0 and
        // throws.
        return ok ? n : 0;
    };
    const int gun = sayi(0), ay = sayi(1), yil = sayi(2);
    const QDate d(yil, ay, gun);
    if (yil < 1 || yil > 9999 || !d.isValid())
        throw std::invalid_argument("Invalid argument to date encode");
    return text::formatDate(d);
}

QString EsittirParcasi(const QString& Metin, int N) {
    const QStringList parcalar = Metin.split('=');
    // N counts from 1: "a = b = c" with N 2 gives "b".
    if (N < 1 || N > parcalar.size())
        return QString();
    return parcalar[N - 1].trimmed();
}

void SonBosluktaBol(const QString& Metin, QString& Bas, QString& Son) {
    // "Ali Veli Can" gives Bas "Ali Veli" and Son "Can".
    const int i = Metin.lastIndexOf(' ');
    if (i < 0) {
        Bas = Metin;
        return;
    }
    Bas = Metin.left(i);
    Son = Metin.mid(i + 1);
}

QString AmpersandSil(const QString& Metin) {
    QString s = Metin;
    const int i = s.indexOf('&');
    // Only the first "&" is removed, so "&&" becomes "&".
    if (i >= 0)
        s.remove(i, 1);
    return s;
}

QChar TurkceBuyukHarf(QChar Harf) {
    switch (Harf.unicode()) {
    // Character 0 marks a character that TurkceBuyuk drops.
    case '\'': return QChar(0);
    case 'i':
    case 0x0130: return QChar(0x0130);   // İ
    case 0x0131: return QLatin1Char('I');   // ı
    case 0x00E7: return QChar(0x00C7);   // ç Ç
    case 0x011F: return QChar(0x011E);   // ğ Ğ
    case 0x00F6: return QChar(0x00D6);   // ö Ö
    case 0x015F: return QChar(0x015E);   // ş Ş
    case 0x00FC: return QChar(0x00DC);   // ü Ü
    default: break;
    }
    // Plain "i" was handled above and never reaches this line.
    if (Harf >= 'a' && Harf <= 'z')
        return QChar(Harf.unicode() - 'a' + 'A');
    return Harf;
}

QString TurkceBuyuk(const QString& Metin) {
    QString s;
    s.reserve(Metin.size());
    for (QChar c : Metin) {
        const QChar b = TurkceBuyukHarf(c);
        if (!b.isNull())
            s += b;
    }
    return s;
}

QChar BuyukHarfAscii(QChar Harf) {
    const char16_t c = Harf.unicode();
    // Character 8 is backspace, so the key can still delete.
    if (c == 8 || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || c == '_')
        return Harf;
    if (c >= 'a' && c <= 'z')
        return QChar(c - 'a' + 'A');
    switch (c) {
    case 0x00C7: case 0x00E7: return QLatin1Char('C');
    case 0x011E: case 0x011F: return QLatin1Char('G');
    case 0x0130: case 0x0131: return QLatin1Char('I');
    case 0x00D6: case 0x00F6: return QLatin1Char('O');
    case 0x015E: case 0x015F: return QLatin1Char('S');
    case 0x00DC: case 0x00FC: return QLatin1Char('U');
    // Any other character is swallowed as character 0.
    default: return QChar(0);
    }
}

// QStringList::contains compares case-sensitively by default.
bool ListedeVarMi(const QString& Metin, const QStringList& Liste) { return Liste.contains(Metin); }

bool DizideVarMi(const QString& Metin, const QStringList& Dizi) { return Dizi.contains(Metin); }
