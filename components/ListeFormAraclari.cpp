/*
 * Helpers shared by list and card forms. Filter controls found anywhere under a form give SQL
 * lines appended to a dataset's select text. Sort combos, found by object name (ComboSIRA1 to 5,
 * with CheckDESC or RadioTERS partners), give an ORDER BY line; they are filled from a prepared
 * query's columns and keep their choice per form in a binary store of fixed-size records keyed by
 * the form's object name. Other helpers list selected grid records on a tab, step a card form to
 * the neighbouring key, show a grid full screen and save or load a memory table as fixed-size
 * binary records.
 */
#include "components/ListeFormAraclari.h"

#include "components/MVRXDBGrid.h"
#include "components/MvFiltreCalcEdit.h"
#include "components/MvFiltreCheckBox.h"
#include "components/MvFiltreComboBox.h"
#include "components/MvFiltreDateEdit.h"
#include "components/MvFiltreEdit.h"
#include "components/MvFiltreLangCombo.h"
#include "components/MvFiltreRadioGroup.h"
#include "components/MvFiltreTimeEdit.h"
#include "components/MvLangComboBox.h"
#include "data/Genel.h"
#include "data/MvGenelU.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/ini/IniFile.h"
#include "platform/sys/IoError.h"
#include "platform/sys/WholeFile.h"
#include "platform/text/Cp1254.h"
#include "platform/text/Turkish.h"

#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QDebug>
#include <QFile>
#include <QToolTip>
#include <QItemSelectionModel>
#include <QListWidget>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QtEndian>

#include <algorithm>

// ---------------------------------------------------------------- filters

QString FiltreKoduAl(QWidget* Bilesen) {
    // Asks each filter control under Bilesen for its code, always with an empty group, and joins
    // the non-empty codes with line breaks. A null Bilesen gives an empty string.
    QStringList kodlar;
    if (!Bilesen)
        return QString();
    const QString grup;
    // findChildren searches recursively, so controls inside group boxes, tabs and scroll areas
    // count. The codes come in the order findChildren returns the controls.
    for (QObject* o : Bilesen->findChildren<QObject*>()) {
        QString k;
        if (auto* e = qobject_cast<TMvFiltreEdit*>(o))
            k = e->GetFilterCode(QString(), grup);
        else if (auto* c = qobject_cast<TMvFiltreComboBox*>(o))
            k = c->GetFilterCode(QString(), grup);
        else if (auto* r = qobject_cast<TMvFiltreRadioGroup*>(o))
            k = r->GetFilterCode(grup);
        else if (auto* x = qobject_cast<TMvFiltreCheckBox*>(o))
            k = x->GetFilterCode(grup);
        else if (auto* d = qobject_cast<TMvFiltreDateEdit*>(o))
            k = d->GetFilterCode(QString(), QString(), grup);
        else if (auto* n = qobject_cast<TMvFiltreCalcEdit*>(o))
            k = n->GetFilterCode(QString(), grup);
        else if (auto* l = qobject_cast<TMvFiltreLangCombo*>(o))
            k = l->GetFilterCode(QString(), grup);
        if (!k.isEmpty())
            kodlar << k;
    }
    return kodlar.join(u'\n');
}

namespace {
// Appends one line to the select text, first adding a line break when the text does not already
// end in one. For example, "SELECT * FROM T" plus "WHERE X=1" becomes two lines; an empty select
// text gets the line alone.
void satirEkle(db::DataSet& DataSet, const QString& satir) {
    QString sql = DataSet.selectSql();
    if (!sql.isEmpty() && !sql.endsWith(u'\n'))
        sql += u'\n';
    DataSet.setSelectSql(sql + satir);
}
} // namespace

void FiltreUygula(db::DataSet& DataSet, QWidget* Form) {
    const QString kod = FiltreKoduAl(Form);
    // With no code from any control, the select text stays as it was.
    if (!kod.isEmpty())
        satirEkle(DataSet, kod);
}

void FiltreTemizle(QWidget* Bilesen) {
    if (!Bilesen)
        return;
    for (QObject* o : Bilesen->findChildren<QObject*>()) {
        if (auto* e = qobject_cast<TMvFiltreEdit*>(o)) {
            e->clear();
        } else if (auto* c = qobject_cast<TMvFiltreComboBox*>(o)) {
            // An editable combo gets a single blank as its text. A fixed one goes back to its
            // first item, or to no selection when it has no items.
            if (c->isEditable())
                c->setEditText(QStringLiteral(" "));
            else
                c->setCurrentIndex(c->count() > 0 ? 0 : -1);
        } else if (auto* r = qobject_cast<TMvFiltreRadioGroup*>(o)) {
            r->SetItemIndex(r->F_DefaultIndex);
        } else if (auto* x = qobject_cast<TMvFiltreCheckBox*>(o)) {
            x->setChecked(x->F_DefaultState);
        } else if (auto* d = qobject_cast<TMvFiltreDateEdit*>(o)) {
            d->Clear();
        } else if (auto* n = qobject_cast<TMvFiltreCalcEdit*>(o)) {
            n->SetValue(0);
        } else if (auto* l = qobject_cast<TMvFiltreLangCombo*>(o)) {
            l->setCurrentIndex(l->count() > 0 ? 0 : -1);
        } else if (auto* t = qobject_cast<TMvFiltreTimeEdit*>(o)) {
            t->SetTime(TMvTimeEdit::BlankTime);
        }
    }
}

void FormFiltreTemizle(QWidget* Form) {
    FiltreTemizle(Form);
}

void FiltreCollateAta(QWidget* Bilesen, const QString& Collate) {
    // An empty Collate changes nothing. Only edits and combos under Bilesen take the collation;
    // the other filter kinds keep theirs.
    if (!Bilesen || Collate.isEmpty())
        return;
    for (auto* e : Bilesen->findChildren<TMvFiltreEdit*>())
        e->F_Collate = Collate;
    for (auto* c : Bilesen->findChildren<TMvFiltreComboBox*>())
        c->F_Collate = Collate;
}

// ---------------------------------------------------------------- sorting

namespace {

// A sort record holds the form name as a short string of up to 30 characters at byte 0. Then come
// five field names of up to 100 characters, 101 bytes each, from byte 31 (31 + 5 × 101 = 536).
// Last come five 32-bit flags from byte 536. Field i starts at 31 + 101·i and flag i at 536 + 4·i.
constexpr int kAdBoyu = 30;
constexpr int kAlanBoyu = 100;
constexpr int kAlanBasi = 31;
constexpr int kBayrakBasi = 536;

// A short string: length byte, then the characters (cut to the size);
// bytes after the text keep what the record held.
void kisaYaz(QByteArray& kayit, int yer, int boy, const QString& metin) {
    // The text is cut after encoding to code page 1254, one byte per character, so a 40-character
    // name keeps its first 30 and its length byte reads 30.
    QByteArray b = text::toCp1254(metin).left(boy);
    kayit[yer] = static_cast<char>(b.size());
    std::copy(b.begin(), b.end(), kayit.begin() + yer + 1);
}

QString kisaOku(const QByteArray& kayit, int yer, int boy) {
    // The length byte is capped at the area's size, so a damaged length of 255 in a name area
    // still reads only 30 bytes.
    const int n = std::min(static_cast<int>(static_cast<unsigned char>(kayit[yer])), boy);
    return text::fromCp1254(kayit.constData() + yer + 1, n);
}

// The whole file at once; a failed write leaves the previous file as it
// was and raises the input/output error.
void tumDosyaYaz(const QString& yol, const QByteArray& icerik) {
    if (!sys::writeWholeFile(yol, icerik))
        throw sys::IoError(QStringLiteral("Disk write error: ") + yol);
}

QByteArray sortDosyasiOku(const QString& yol) {
    QFile f(yol);
    // A missing store is created empty and read as having no records. If it cannot be created, the
    // error is "File not found".
    if (!f.exists()) {
        if (!f.open(QIODevice::WriteOnly))
            throw sys::IoError(QStringLiteral("File not found: ") + yol);
        return QByteArray();
    }
    if (!f.open(QIODevice::ReadOnly))
        throw sys::IoError(QStringLiteral("File access denied: ") + yol);
    QByteArray dosya = f.readAll();
    f.close();
    // A part record at the end (a write cut short by a crash or a full
    // disk) is dropped: the file is read up to its last whole record and
    // written back whole, so that the next sorts find it sound.
    if (const qsizetype fazla = dosya.size() % SortKayitBoyu) {
        dosya.chop(fazla);
        qWarning().noquote() << "Sort store" << yol << "ended in a part record of" << fazla
                             << "bytes; it is kept up to its last whole record";
        QString hata;
        // A failed rewrite is only logged. The trimmed bytes are still returned, so this load goes
        // on, and a later SiralamaKaydet writes the whole file again anyway.
        if (!sys::writeWholeFile(yol, dosya, &hata))
            qWarning().noquote() << "Sort store" << yol << "could not be rewritten:" << hata;
    }
    return dosya;
}

// The byte offset of the form's record, or -1. A part record at the end
// is a read beyond the end of the file.
int kayitBul(const QByteArray& dosya, const QString& formAdi, const QString& yol) {
    // Scans record by record and compares names exactly, case included. The first match wins, so a
    // later record with the same name is never read.
    for (int yer = 0; yer < dosya.size(); yer += SortKayitBoyu) {
        // Data read by sortDosyasiOku is already trimmed to whole records, so this throw is
        // reached by the state file read in siralamaDurumYukle.
        if (yer + SortKayitBoyu > dosya.size())
            throw sys::IoError(QStringLiteral("Read beyond end of file: ") + yol);
        if (kisaOku(dosya, yer, kAdBoyu) == formAdi)
            return yer;
    }
    return -1;
}

} // namespace

QString SortDosyasi() {
    return IniDizini() + QStringLiteral("Sort.Ini");
}

QString ComboSeciliAlan(const TMvLangComboBox* Combo) {
    if (!Combo)
        return QString();
    const int i = Combo->currentIndex();
    // The combo's field list runs parallel to its items. No selection, or an index past the list's
    // end, gives an empty field name.
    return i >= 0 && i < Combo->FieldList().size() ? Combo->FieldList().at(i) : QString();
}

void SiralamaYukle(QWidget* Form, const std::vector<TMvLangComboBox*>& Combolar,
                   const std::vector<QCheckBox*>& Kutular) {
    const QString yol = SortDosyasi();
    const QByteArray dosya = sortDosyasiOku(yol);
    // Form must not be null. Its object name is the record key, so a form with a different name
    // finds no saved sort.
    const int yer = kayitBul(dosya, Form->objectName(), yol);
    // Always five slots. A shorter vector or a null entry only skips that combo or box.
    for (int i = 0; i < 5; ++i) {
        TMvLangComboBox* combo = i < static_cast<int>(Combolar.size()) ? Combolar[i] : nullptr;
        QCheckBox* kutu = i < static_cast<int>(Kutular.size()) ? Kutular[i] : nullptr;
        // With no record for the form, each combo returns to its first item ("Yok" after
        // SiralamaComboDoldur) and each box is unchecked.
        if (yer < 0) {
            if (combo)
                combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
            if (kutu)
                kutu->setChecked(false);
            continue;
        }
        if (combo)
            combo->setCurrentIndex(combo->FieldList().indexOf(kisaOku(dosya, yer + kAlanBasi + i * 101, kAlanBoyu)));
        if (kutu)
            kutu->setChecked(qFromLittleEndian<qint32>(dosya.constData() + yer + kBayrakBasi + i * 4) == 0);
    }
}

void SiralamaKaydet(QWidget* Form, const std::vector<TMvLangComboBox*>& Combolar,
                    const std::vector<QCheckBox*>& Kutular) {
    const QString yol = SortDosyasi();
    QByteArray dosya = sortDosyasiOku(yol);
    int yer = kayitBul(dosya, Form->objectName(), yol);
    // An existing record is taken whole, so the bytes past each written text keep their old
    // values. A new form starts from an all-zero record.
    QByteArray kayit = yer >= 0 ? dosya.mid(yer, SortKayitBoyu) : QByteArray(SortKayitBoyu, '\0');
    kisaYaz(kayit, 0, kAdBoyu, Form->objectName());
    for (int i = 0; i < 5; ++i) {
        TMvLangComboBox* combo = i < static_cast<int>(Combolar.size()) ? Combolar[i] : nullptr;
        QCheckBox* kutu = i < static_cast<int>(Kutular.size()) ? Kutular[i] : nullptr;
        kisaYaz(kayit, kAlanBasi + i * 101, kAlanBoyu, ComboSeciliAlan(combo));
        qToLittleEndian<qint32>(kutu && kutu->isChecked() ? 0 : 1, kayit.data() + kBayrakBasi + i * 4);
    }
    // Replacing in place keeps every other form's record and the order of the records. A new
    // form's record goes to the end.
    if (yer >= 0)
        dosya.replace(yer, SortKayitBoyu, kayit);
    else
        dosya.append(kayit);
    tumDosyaYaz(yol, dosya);
}

namespace {

// Collects (field, descending) pairs from the combos named Onek + ComboSIRA1 to 5, and also from
// ComboSIRAOZEL when ozel is set. Nothing is collected unless ComboSIRA1 exists. Combos on index 0
// ("Yok") or on no selection are skipped. The direction widget has the same suffix and goes to
// tersMi, which must accept null. For example, ComboSIRA1 on CARI.ADI with CheckDESC1 checked and
// ComboSIRA2 on "Yok" give one pair (CARI.ADI, true).
template <typename Ters>
std::vector<std::pair<QString, bool>> siralamaAlanlari(QWidget* Form, const QString& Onek, const QString& kutuAdi,
                                                       bool ozel, Ters tersMi) {
    std::vector<std::pair<QString, bool>> alanlar;
    if (!Form || !Form->findChild<TMvLangComboBox*>(Onek + QStringLiteral("ComboSIRA1")))
        return alanlar;
    for (int i = 1; i <= (ozel ? 6 : 5); ++i) {
        const QString no = i == 6 ? QStringLiteral("OZEL") : QString::number(i);
        auto* combo = Form->findChild<TMvLangComboBox*>(Onek + QStringLiteral("ComboSIRA") + no);
        if (!combo || combo->currentIndex() <= 0)
            continue;
        alanlar.emplace_back(ComboSeciliAlan(combo), tersMi(Form->findChild<QWidget*>(Onek + kutuAdi + no)));
    }
    return alanlar;
}

void siralamaEkle(db::DataSet& DataSet, const std::vector<std::pair<QString, bool>>& Alanlar) {
    QStringList ekler;
    for (const auto& [alan, ters] : Alanlar)
        ekler << u' ' + alan + (ters ? QStringLiteral(" DESC") : QString());
    const QString sonuc = ekler.join(u',');
    // No chosen field, or only fields with empty names (a lone " "), adds no ORDER BY line.
    if (!sonuc.trimmed().isEmpty())
        satirEkle(DataSet, QStringLiteral("ORDER BY ") + sonuc);
}

bool radyoTers(QWidget* w) {
    auto* r = qobject_cast<TMvFiltreRadioGroup*>(w);
    // Item 0 of the RadioTERS group means descending; a missing or other widget means ascending.
    return r && r->ItemIndex() == 0;
}

} // namespace

void SiralamaUygula(QWidget* Form, db::DataSet& DataSet) {
    // The plain sort panel: no prefix, CheckDESC boxes for direction and never the sixth, special
    // combo.
    siralamaEkle(DataSet, siralamaAlanlari(Form, QString(), QStringLiteral("CheckDESC"), false, [](QWidget* w) {
                     auto* k = qobject_cast<QCheckBox*>(w);
                     return k && k->isChecked();
                 }));
}

std::vector<std::pair<QString, bool>> SiralamaSqlAlanlari(QWidget* Form, const QString& Onek) {
    // The sixth slot counts only when a ComboSIRAOZEL with this prefix exists under the form.
    const bool ozel = Form && Form->findChild<TMvLangComboBox*>(Onek + QStringLiteral("ComboSIRAOZEL"));
    return siralamaAlanlari(Form, Onek, QStringLiteral("RadioTERS"), ozel, radyoTers);
}

void SiralamaSqlUygula(QWidget* Form, db::DataSet& Sorgu, const QString& Onek) {
    siralamaEkle(Sorgu, SiralamaSqlAlanlari(Form, Onek));
}

// Prepares the query's select text without opening it and takes only the columns that come from a
// table field; expressions have no relation and are skipped. Each entry pairs a caption with its
// "RELATION.FIELD" origin. The entries are sorted by caption, Turkish and case-insensitive, and
// the stable sort keeps equal captions in column order. Every combo then gets "Yok" with an empty
// field, followed by the sorted entries, and is left with no selection.
void SiralamaComboDoldur(db::DataSet& Sorgu, const std::vector<TMvLangComboBox*>& Combolar,
                         db::DataSetBase* BaslikVeriSeti) {
    if (Combolar.empty())
        return;
    struct Giris {
        QString baslik, alan;
    };
    std::vector<Giris> girisler;
    db::Statement st(Sorgu.database(), &Sorgu.transaction());
    st.prepare(Sorgu.selectSql());
    for (int i = 0; i < st.columnCount(); ++i) {
        const db::ColumnInfo& c = st.column(i);
        if (c.relation.trimmed().isEmpty() || c.field.trimmed().isEmpty())
            continue;
        const QString koken = c.relation.trimmed() + u'.' + c.field.trimmed();
        QString baslik = MesajHazirla(koken);
        // The caption from the header dataset replaces MesajHazirla's only when the column name
        // has an underscore and a BLKODU row matches the text after the first one. For example, a
        // column named BL_7 looks up BLKODU 7.
        const int alt = c.name.indexOf(u'_');
        if (BaslikVeriSeti && alt >= 0 && BaslikVeriSeti->active() &&
            BaslikVeriSeti->locate(QStringLiteral("BLKODU"), c.name.mid(alt + 1)))
            baslik = BaslikVeriSeti->fieldByName(QStringLiteral("BASLIK")).asString();
        girisler.push_back({baslik, koken});
    }
    std::stable_sort(girisler.begin(), girisler.end(),
                     [](const Giris& a, const Giris& b) { return text::compareTurkishCI(a.baslik, b.baslik) < 0; });
    QStringList basliklar{QStringLiteral("Yok")}, alanlar{QString()};
    for (const Giris& g : girisler) {
        basliklar << g.baslik;
        alanlar << g.alan;
    }
    for (TMvLangComboBox* c : Combolar) {
        if (!c)
            continue;
        c->clear();
        c->addItems(basliklar);
        c->SetFieldList(alanlar);
        c->setCurrentIndex(-1);
    }
}

// ------------------------------------------------------ selected records

void SecilenKayitlarSayfasi(TMVRXDBGrid* Grid, QTabWidget* Sayfalar, const QStringList& Alanlar,
                            QString& Anahtarlar, const QString& AnahtarAlan) {
    // The keys start as "0", or as the key list kept in an existing SecimTAB page's tooltip. With
    // fewer than two selected rows, or no open dataset, the function returns with that value and
    // leaves the page as it is.
    Anahtarlar = QStringLiteral("0");
    QWidget* eski = Sayfalar ? Sayfalar->findChild<QWidget*>(QStringLiteral("SecimTAB")) : nullptr;
    if (eski)
        Anahtarlar = eski->toolTip();
    db::DataSetBase* ds = Grid ? Grid->dataSet() : nullptr;
    if (!ds || !ds->active() || !Grid->selectionModel())
        return;
    QList<int> satirlar;
    for (const QModelIndex& i : Grid->selectionModel()->selectedRows())
        satirlar << i.row();
    if (satirlar.size() <= 1)
        return;
    // Rows are sorted so the keys and the list lines follow grid order, not the order of
    // selection.
    std::sort(satirlar.begin(), satirlar.end());

    QStringList satirMetinleri;
    const db::Bookmark yer = ds->bookmark();
    // Controls are disabled while the cursor visits each row, and the bookmark and the controls
    // are restored on both the normal and the failing path. If a field name is not found, the grid
    // is left where it was, and the old page is kept because it is deleted only further down.
    ds->disableControls();
    Anahtarlar = QStringLiteral("0");
    try {
        for (int r : satirlar) {
            ds->setRecNo(r);
            // Each key follows ", " after the leading 0, giving for example "0, 12, 15". The list
            // is never empty.
            Anahtarlar += QStringLiteral(", ") + ds->fieldByName(AnahtarAlan).asString();
            QStringList parcalar;
            for (const QString& a : Alanlar)
                parcalar << ds->fieldByName(a).asString();
            satirMetinleri << parcalar.join(u' ').trimmed();
        }
    } catch (...) {
        ds->gotoBookmark(yer);
        ds->enableControls();
        throw;
    }
    ds->gotoBookmark(yer);
    ds->enableControls();

    delete eski;
    auto* sayfa = new QWidget;
    sayfa->setObjectName(QStringLiteral("SecimTAB"));
    // The tooltip keeps the key list for the next call, which reads it back as its starting value.
    sayfa->setToolTip(Anahtarlar);
    sayfa->setToolTipDuration(0);
    auto* liste = new QListWidget(sayfa);
    liste->addItems(satirMetinleri);
    auto* duzen = new QVBoxLayout(sayfa);
    duzen->setContentsMargins(0, 0, 0, 0);
    duzen->addWidget(liste);
    Sayfalar->setCurrentIndex(Sayfalar->addTab(sayfa, QStringLiteral("Seçilen Kayıtlar")));
}

// ------------------------------------------------------- record cards

void KayitGez(const QString& Eylem, db::DataSet* ListeVeriSeti, db::DataSet& KartVeriSeti, const QString& Tablo,
              const QString& AnahtarAlan, QWidget* KartFormu) {
    // a balloon hint still open on the main window goes away first
    QToolTip::hideText();
    // A card step. An Eylem containing "Prior" goes back, anything else goes forward. An
    // unfinished edit on the card stops the step with a message.
    QWidget* nav = KartFormu ? KartFormu->findChild<QWidget*>(QStringLiteral("BiDiDBNavigator1")) : nullptr;
    if (KartVeriSeti.editing()) {
        MesajGoster(QStringLiteral("Öncelikle kaydı tamamlayınız."), MesajTipi, nav);
        return;
    }
    const bool onceki = Eylem.contains(QStringLiteral("Prior"));
    const QString ilk = QStringLiteral("Şu An İlk Kayıttasınız");
    const QString son = QStringLiteral("Şu An Son Kayıttasınız");
    // With an open list, the list moves one record and the card reopens on the list's key. At the
    // start (going back) or at the end (going forward), only the message is shown.
    if (ListeVeriSeti && ListeVeriSeti->active()) {
        if (onceki ? ListeVeriSeti->bof() : ListeVeriSeti->eof()) {
            MesajGoster(onceki ? ilk : son, MesajTipi, nav);
            return;
        }
        onceki ? ListeVeriSeti->prior() : ListeVeriSeti->next();
        TabloAc(KartVeriSeti, Tablo,
                AnahtarAlan + u'=' + QString::number(ListeVeriSeti->fieldByName(AnahtarAlan).asLargeInt()));
        return;
    }
    // Without a list, the table is asked for the nearest key below or above the card's key. For
    // key 15 going back, this is "SELECT FIRST 1 ID FROM T / WHERE ID<15 / ORDER BY ID DESC". A
    // closed card counts as key 0, so going forward finds the smallest positive key.
    const qint64 deger = KartVeriSeti.active() ? KartVeriSeti.fieldByName(AnahtarAlan).asLargeInt() : 0;
    const QString sql = QStringLiteral("SELECT FIRST 1 ") + AnahtarAlan + QStringLiteral(" FROM ") + Tablo + u'\n' +
                        QStringLiteral("WHERE ") + AnahtarAlan + (onceki ? u'<' : u'>') + QString::number(deger) +
                        u'\n' + QStringLiteral("ORDER BY ") + AnahtarAlan +
                        (onceki ? QStringLiteral(" DESC") : QString());
    db::Statement q(KartVeriSeti.database(), &KartVeriSeti.transaction());
    q.execute(sql);
    // No row, or a null value, gives 0, and only a key above 0 reopens the card. Anything else
    // shows the first-record or last-record message.
    const qint64 bulunan = q.fetch() && !q.value(0).isNull() ? q.value(0).toLongLong() : 0;
    q.close();
    if (bulunan > 0)
        TabloAc(KartVeriSeti, Tablo, AnahtarAlan + u'=' + QString::number(bulunan));
    else
        MesajGoster(onceki ? ilk : son, MesajTipi, nav);
}

// An unfinished edit is posted first. Tur 1 disables controls and goes to the first record; Tur 2
// goes to the first record and enables controls again, so the two calls pair around a bulk pass.
// Any other Tur only posts.
void DataSetBasaAl(db::DataSetBase& DataSet, int Tur) {
    if (DataSet.editing())
        DataSet.post();
    if (Tur == 1) {
        DataSet.disableControls();
        DataSet.first();
    } else if (Tur == 2) {
        DataSet.first();
        DataSet.enableControls();
    }
}

// ---------------------------------------------------------------- settings

QString SiralamaDurumDosyasi;
// Paths of the INI files that the MvGenelU sort panel reads. An empty OzelFiltreDosyasi,
// OzelFiltreAlanDosyasi or FiltreTipDosyasi makes its reader skip that file, while an empty
// SiralamaDurumDosyasi makes siralamaDurumYukle throw.
QString OzelFiltreDosyasi;
QString OzelFiltreAlanDosyasi;
QString FiltreTipDosyasi;
// When null, captions in the sort combos come from MesajHazirla only.
db::DataSetBase* BaslikVeriSeti = nullptr;

namespace {

// Hands the typed characters of a control to a TTusOlayi.
class TusSuzgeci : public QObject {
public:
    // The filter is a child of the control, so it goes away with the control. With an owner given,
    // it stops handing keys on once that owner is destroyed, because the QPointer then reads null.
    TusSuzgeci(QWidget* kontrol, TTusOlayi olay, QObject* sahibi)
        : QObject(kontrol), olay_(std::move(olay)), sahibi_(sahibi), sahipli_(sahibi != nullptr) {
        kontrol->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::KeyPress || !olay_ || (sahipli_ && !sahibi_))
            return false;
        const QString metin = static_cast<QKeyEvent*>(e)->text();
        // Keys without exactly one character of text, such as arrows, function keys and modifiers,
        // pass to the control untouched.
        if (metin.size() != 1)
            return false;
        QChar tus = metin.at(0);
        olay_(o, tus);
        // The key press is consumed only when the character is null after the handler ran;
        // otherwise the control receives it.
        return tus.isNull();
    }

private:
    TTusOlayi olay_;
    QPointer<QObject> sahibi_;
    bool sahipli_;
};

void tusVer(QWidget* kontrol, const TTusOlayi& olay, QObject* sahibi) {
    // An empty handler installs no filter.
    if (olay)
        new TusSuzgeci(kontrol, olay, sahibi);
}

TMvLangComboBox* siraCombo(QWidget* Form, const QString& ad) {
    return Form ? Form->findChild<TMvLangComboBox*>(ad) : nullptr;
}

// Copies the items and the parallel field list, then clears the selection. A null or identical
// pair changes nothing.
void listeKopyala(TMvLangComboBox* hedef, const TMvLangComboBox* kaynak) {
    if (!hedef || !kaynak || hedef == kaynak)
        return;
    QStringList ogeler;
    for (int i = 0; i < kaynak->count(); ++i)
        ogeler << kaynak->itemText(i);
    hedef->clear();
    hedef->addItems(ogeler);
    hedef->SetFieldList(kaynak->FieldList());
    hedef->setCurrentIndex(-1);
}

bool alanTurMetin(db::FieldType t) {
    return t == db::FieldType::String || t == db::FieldType::Memo;
}

} // namespace

// ------------------------------------------------- sort panel of Genel

void SiralamaAlanlariDoldur(db::DataSet& SistemSorgu, db::DataSet& VeriSorgu, const QString& Tablo,
                            const std::vector<TMvLangComboBox*>& Combolar) {
    // Finds the grid in the first combo's window that shows VeriSorgu. Every combo is reset to a
    // single "Yok" item whose field is also "Yok". The first combo then gets the indexed fields of
    // Tablo that appear as grid columns. The second gets those plus every other table field of
    // VeriSorgu shown in the grid. Combos from the third on copy the second.
    if (Combolar.empty() || !Combolar.front())
        return;
    TMvLangComboBox* ilk = Combolar.front();
    TMVRXDBGrid* grid = nullptr;
    for (TMVRXDBGrid* g : ilk->window()->findChildren<TMVRXDBGrid*>()) {
        if (g->dataSet() == &VeriSorgu) {
            grid = g;
            break;
        }
    }
    for (TMvLangComboBox* c : Combolar) {
        if (!c)
            continue;
        c->clear();
        c->addItem(QStringLiteral("Yok"));
        c->SetFieldList({QStringLiteral("Yok")});
        c->setCurrentIndex(-1);
    }
    auto baslik = [grid](int i) {
        const TColumn& k = grid->column(i);
        return k.Title.Caption.isEmpty() ? k.FieldName : k.Title.Caption;
    };

    // indexed columns of the table that the grid shows
    SistemSorgu.close();
    // Reads index segments from the database's system tables for Tablo; the name is quoted by
    // TirnakliMetin. One row comes back per segment, so a field used in several indices is seen
    // once per index.
    SistemSorgu.setSelectSql(QStringLiteral("SELECT I.RDB$FIELD_NAME,R.RDB$RELATION_NAME FROM RDB$INDICES R,RDB$INDEX_SEGMENTS I\n"
                                            "WHERE R.RDB$INDEX_NAME=I.RDB$INDEX_NAME\n"
                                            "AND RDB$RELATION_NAME=") +
                             TirnakliMetin(Tablo));
    SistemSorgu.open();
    for (SistemSorgu.first(); !SistemSorgu.eof(); SistemSorgu.next()) {
        const QString alan = SistemSorgu.field(0).asString().trimmed();
        const QString giris = SistemSorgu.field(1).asString().trimmed() + u'.' + alan;
        // With no grid, the rows are read but nothing is added, and every combo keeps only "Yok".
        if (!grid)
            continue;
        for (int i = 0; i < grid->columnCount(); ++i) {
            if (grid->column(i).FieldName.compare(alan, Qt::CaseInsensitive) == 0) {
                ilk->addItem(baslik(i));
                // The origin goes into the field list in step with the caption, so item i and
                // field i stay paired.
                ilk->FieldList() << giris;
            }
        }
    }
    ilk->setCurrentIndex(-1);
    if (Combolar.size() < 2)
        return;

    // the second combo: those, and every other field of the data query
    TMvLangComboBox* ikinci = Combolar[1];
    if (ikinci) {
        listeKopyala(ikinci, ilk);
        QStringList kokenler;
        db::Statement st(VeriSorgu.database(), &VeriSorgu.transaction());
        st.prepare(VeriSorgu.selectSql());
        for (int i = 0; i < st.columnCount(); ++i) {
            const db::ColumnInfo& c = st.column(i);
            if (!c.relation.trimmed().isEmpty() && !c.field.trimmed().isEmpty())
                kokenler << c.relation.trimmed() + u'.' + c.field.trimmed();
        }
        // Sorted by the "RELATION.FIELD" text, not by caption. Origins already in the list from
        // the first combo are skipped.
        std::sort(kokenler.begin(), kokenler.end());
        for (const QString& koken : kokenler) {
            if (!grid || ikinci->FieldList().contains(koken))
                continue;
            // Matching is by the field part only, so the same field name from two relations maps
            // to the first grid column with that name.
            const int k = KolonBul(grid, koken.mid(koken.indexOf(u'.') + 1));
            if (k < 0)
                continue;
            ikinci->addItem(baslik(k));
            ikinci->FieldList() << koken;
        }
        ikinci->setCurrentIndex(-1);
    }
    // When the second combo is null, listeKopyala does nothing and the later combos keep only
    // "Yok".
    for (size_t i = 2; i < Combolar.size(); ++i)
        listeKopyala(Combolar[i], ikinci);
}

// --------------------------------------------- sort panel of MvGenelU

namespace {

// The state file: read only, created empty when missing.
void siralamaDurumYukle(QWidget* Form, const std::vector<TMvLangComboBox*>& Combolar) {
    // Unlike the sort store, this file is read without trimming, so a part record at its end makes
    // kayitBul throw. The flags here are radio indices, and the radios are found by the names
    // RadioTERS1 to 5 under the form.
    const QString yol = SiralamaDurumDosyasi;
    QFile f(yol);
    if (yol.isEmpty() || (!f.exists() && !f.open(QIODevice::WriteOnly)))
        throw sys::IoError(QStringLiteral("File not found: ") + yol);
    f.close();
    if (!f.open(QIODevice::ReadOnly))
        throw sys::IoError(QStringLiteral("File access denied: ") + yol);
    const QByteArray dosya = f.readAll();
    const int yer = kayitBul(dosya, Form->objectName(), yol);
    for (int i = 0; i < 5; ++i) {
        TMvLangComboBox* combo = i < static_cast<int>(Combolar.size()) ? Combolar[i] : nullptr;
        auto* radyo = Form->findChild<TMvFiltreRadioGroup*>(QStringLiteral("RadioTERS") + QString::number(i + 1));
        if (yer < 0) {
            if (combo)
                combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
            continue;
        }
        if (combo)
            combo->setCurrentIndex(combo->FieldList().indexOf(kisaOku(dosya, yer + kAlanBasi + i * 101, kAlanBoyu)));
        if (radyo)
            radyo->SetItemIndex(qFromLittleEndian<qint32>(dosya.constData() + yer + kBayrakBasi + i * 4));
    }
}

} // namespace

// The order matters. The combos are filled from the query before the stored choice selects among
// their fields. The special filter copies or reads the filled first combo. The filter kinds are
// set last, on all controls, including those the special filter just created. Errors from loading
// the state file propagate, while the last two steps swallow theirs.
void SiralamaPaneliHazirla(QWidget* Form, db::DataSet& Sorgu, const TTusOlayi& TusOlayi, QObject* TusSahibi) {
    if (!Form)
        return;
    TMvLangComboBox* ilk = siraCombo(Form, QStringLiteral("ComboSIRA1"));
    if (ilk) {
        std::vector<TMvLangComboBox*> combolar;
        for (int i = 1; i <= 5; ++i)
            combolar.push_back(siraCombo(Form, QStringLiteral("ComboSIRA") + QString::number(i)));
        SiralamaComboDoldur(Sorgu, combolar, BaslikVeriSeti);
        siralamaDurumYukle(Form, combolar);
    }
    OzelFiltreHazirla(Form, ilk, Sorgu, TusOlayi, TusSahibi);
    FiltreTipYukle(Form);
}

void OzelFiltreHazirla(QWidget* Form, TMvLangComboBox* Combo, db::DataSetBase& Sorgu, const TTusOlayi& TusOlayi,
                       QObject* TusSahibi) {
    if (!Form)
        return;
    try {
        // Two layouts. A SCRL_OZEL container gets one filter group per key of the form's section
        // in OzelFiltreAlanDosyasi. Otherwise a ComboOZEL gets the first sort combo's list and the
        // stored Value. Any error leaves the form without that part.
        if (auto* kutu = Form->findChild<QWidget*>(QStringLiteral("SCRL_OZEL"))) {
            if (!Combo || OzelFiltreAlanDosyasi.isEmpty())
                return;
            ini::IniFile ayar(OzelFiltreAlanDosyasi);
            const QString bolum = Form->objectName();
            for (const QString& anahtar : ayar.keys(bolum)) {
                const QString alan = ayar.readString(bolum, anahtar);
                // The query field is looked up by the text after the dot; a value without a dot is
                // looked up whole. It must also be in the combo's field list, which supplies the
                // group's caption.
                db::Field* f = Sorgu.findField(alan.mid(alan.indexOf(u'.') + 1));
                const int i = Combo->FieldList().indexOf(alan);
                if (!f || i < 0)
                    continue;
                FiltreKontrolOlustur(Combo->itemText(i), alan, f->type(), TusOlayi, TusSahibi, kutu);
            }
        } else if (auto* ozel = Form->findChild<TMvLangComboBox*>(QStringLiteral("ComboOZEL"))) {
            // filling and choosing fire no change; the change comes once at the end
            QSignalBlocker sus(ozel);
            if (Combo) {
                listeKopyala(ozel, Combo);
                ozel->setCurrentIndex(ozel->count() > 0 ? 0 : -1);
            }
            QString deger;
            if (!OzelFiltreDosyasi.isEmpty())
                deger = ini::IniFile(OzelFiltreDosyasi).readString(Form->objectName(), QStringLiteral("Value"));
            // A stored value not in the list, or an empty one, selects nothing (index −1).
            ozel->setCurrentIndex(ozel->FieldList().indexOf(deger));
            sus.unblock();
            // Listeners see the loaded choice once, with its final index.
            emit ozel->currentIndexChanged(ozel->currentIndex());
        }
    } catch (...) {
    }
}

void FiltreTipYukle(QWidget* Form) {
    if (!Form || FiltreTipDosyasi.isEmpty())
        return;
    try {
        // The section is the form's object name and each key is a control's object name. For
        // example, EditADI=2 gives the filter edit named EditADI filter kind 2.
        ini::IniFile ayar(FiltreTipDosyasi);
        const QString bolum = Form->objectName();
        if (!ayar.sectionExists(bolum))
            return;
        for (QWidget* w : Form->findChildren<QWidget*>()) {
            const bool metin = qobject_cast<TMvFiltreEdit*>(w) || qobject_cast<TMvFiltreComboBox*>(w);
            const bool tarih = qobject_cast<TMvFiltreDateEdit*>(w) || qobject_cast<TMvFiltreCalcEdit*>(w);
            if ((!metin && !tarih) || w->objectName().isEmpty() || !ayar.valueExists(bolum, w->objectName()))
                continue;
            // a value that is no whole number or no kind of this control is
            // left alone
            const int tip = ayar.readInteger(bolum, w->objectName(), -1);
            // Text edits and combos accept 0 to ftIsNotNull; date and number edits accept 0 to
            // dftIsNotNull. Values outside their range leave the control's kind as it was.
            if (tip < 0 || tip > (metin ? int(ftIsNotNull) : int(dftIsNotNull)))
                continue;
            if (auto* e = qobject_cast<TMvFiltreEdit*>(w))
                e->F_FilterType = TFilterType(tip);
            else if (auto* c = qobject_cast<TMvFiltreComboBox*>(w))
                c->F_FilterType = TFilterType(tip);
            else if (auto* d = qobject_cast<TMvFiltreDateEdit*>(w))
                d->F_FilterType = TDateFilterType(tip);
            else if (auto* n = qobject_cast<TMvFiltreCalcEdit*>(w))
                n->F_FilterType = TDateFilterType(tip);
        }
    } catch (...) {
    }
}

// Builds one filter group inside Kutu and returns it, or null without Kutu. The controls depend on
// the field type. A text field gets one edit named MvFiltre_REL_FIELD. Number and date fields get
// a range pair: _1 filters greater or equal, _2 less or equal. Any other type gets an empty group.
// For example, CARI.BAKIYE as Float gives MvFiltre_CARI_BAKIYE_1 and _2 with two decimals.
QWidget* FiltreKontrolOlustur(const QString& Baslik, const QString& Alan, db::FieldType AlanTuru,
                              const TTusOlayi& TusOlayi, QObject* TusSahibi, QWidget* Kutu) {
    if (!Kutu)
        return nullptr;
    QWidget* icerik = Kutu;
    if (auto* sa = qobject_cast<QScrollArea*>(Kutu)) {
        // A scroll area gets its inner widget on first use, and the groups go into that widget.
        if (!sa->widget()) {
            sa->setWidget(new QWidget);
            sa->setWidgetResizable(true);
        }
        icerik = sa->widget();
    }
    auto* duzen = qobject_cast<QVBoxLayout*>(icerik->layout());
    // A box layout with a trailing stretch is made only when the content has no layout at all.
    // Under a layout of another kind, duzen stays null, and the group is a child that no layout
    // places.
    if (!duzen && !icerik->layout()) {
        duzen = new QVBoxLayout(icerik);
        duzen->setContentsMargins(0, 0, 0, 0);
        duzen->setSpacing(0);
        duzen->addStretch(1);
    }
    auto* grup = new QGroupBox(Baslik, icerik);
    grup->setFixedHeight(45);
    QFont yazi = grup->font();
    yazi.setBold(true);
    grup->setFont(yazi);
    QPalette renk = grup->palette();
    renk.setColor(QPalette::WindowText, QColor(0, 0, 128));
    grup->setPalette(renk);
    // The group is marked 1111 and its first control 1112 in the "Tag" property.
    grup->setProperty("Tag", 1111);
    if (duzen)   // on top of the trailing stretch, after the earlier groups
        duzen->insertWidget(std::max(0, duzen->count() - 1), grup);

    auto* ic = new QVBoxLayout(grup);
    ic->setContentsMargins(4, 2, 4, 2);
    ic->setSpacing(1);
    const QString ad = QStringLiteral("MvFiltre_") + QString(Alan).replace(u'.', u'_');
    auto ekle = [&](QWidget* w, const QString& isim, bool ilkKontrol) {
        w->setObjectName(isim);
        if (ilkKontrol)
            w->setProperty("Tag", 1112);
        w->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);   // follows the right edge
        tusVer(w, TusOlayi, TusSahibi);
        ic->addWidget(w);
    };
    using db::FieldType;
    if (alanTurMetin(AlanTuru)) {
        auto* e = new TMvFiltreEdit(grup);
        e->F_FieldName = Alan;
        e->F_Collate = CollateAdi;
        e->F_Customized = true;
        e->clear();
        ekle(e, ad, true);
    } else if (AlanTuru == FieldType::Integer || AlanTuru == FieldType::BigInt || AlanTuru == FieldType::Float) {
        const bool ondalik = AlanTuru == FieldType::Float;
        for (int i = 1; i <= 2; ++i) {
            auto* n = new TMvFiltreCalcEdit(grup);
            n->F_FieldName = Alan;
            n->F_FilterType = i == 1 ? dftBuyukEsit : dftKucukEsit;
            n->F_Customized = true;
            n->SetDecimalPlaces(ondalik ? 2 : 0);
            if (ondalik)
                n->DisplayFormat = QStringLiteral(",0.00");
            n->SetValue(0);
            n->SetButtonWidth(0);
            ekle(n, ad + u'_' + QString::number(i), i == 1);
        }
        // Room for the second control of the range pair.
        grup->setFixedHeight(63);
    } else if (AlanTuru == FieldType::Date || AlanTuru == FieldType::DateTime) {
        for (int i = 1; i <= 2; ++i) {
            auto* d = new TMvFiltreDateEdit(grup);
            d->F_FieldName = Alan;
            d->F_FilterType = i == 1 ? dftBuyukEsit : dftKucukEsit;
            d->F_Customized = true;
            d->Clear();
            ekle(d, ad + u'_' + QString::number(i), i == 1);
        }
        grup->setFixedHeight(63);
    }
    return grup;
}

// ------------------------------------------------------------ grid helpers

int KolonBul(const TMVRXDBGrid* Grid, const QString& Alan) {
    // Returns the first column whose field name matches, ignoring case, or −1 for a null grid, an
    // empty name or no match.
    if (!Grid || Alan.isEmpty())
        return -1;
    for (int i = 0; i < Grid->columnCount(); ++i)
        if (Grid->column(i).FieldName.compare(Alan, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Shows a modal, frameless, maximised dialog with a second grid on the same dataset and blocks
// until the dialog closes. The columns are copied only when the source grid has its own columns.
// Settings, colours and OnCustomize are copied, and OnCustomize is the same handler in both grids.
void TamEkranGrid(TMVRXDBGrid* Grid) {
    if (!Grid)
        return;
    QDialog form(nullptr, Qt::Window | Qt::FramelessWindowHint);
    form.setObjectName(QStringLiteral("TamEkranGridF"));
    const QScreen* ekran = Grid->screen() ? Grid->screen() : QGuiApplication::primaryScreen();
    if (ekran)
        form.setGeometry(QRect(QPoint(0, 0), ekran->geometry().size()));
    auto* duzen = new QVBoxLayout(&form);
    duzen->setContentsMargins(0, 0, 0, 0);
    auto* grid = new TMVRXDBGrid(&form);
    grid->setObjectName(QStringLiteral("TamEkranGrid"));
    duzen->addWidget(grid);
    grid->setDataSet(Grid->dataSet());
    if (!Grid->defaultColumns())
        grid->setColumns(Grid->columns());
    grid->setReadOnly(Grid->ReadOnly());
    grid->setColor(Grid->Color());
    grid->setFixedCols(Grid->FixedCols());
    grid->setSelectionBehavior(Grid->selectionBehavior());
    grid->setSelectionMode(Grid->selectionMode());
    grid->setEditTriggers(Grid->editTriggers());
    grid->OnCustomize = Grid->OnCustomize;
    grid->horizontalHeader()->setSectionsClickable(true);   // title buttons
    auto* iptal = new QPushButton(QStringLiteral("Kapat"), &form);
    iptal->setObjectName(QStringLiteral("IptalBtn"));
    iptal->setAutoDefault(false);
    // The close button sits far outside the window, so it is never seen. QDialog still closes on
    // Escape through reject.
    iptal->move(-5000, 0);
    QObject::connect(iptal, &QPushButton::clicked, &form, &QDialog::reject);
    form.setWindowState(Qt::WindowMaximized);
    form.exec();
}

// ------------------------------------------------------- memory tables

void BellekTabloBosalt(const std::vector<db::MemTable*>& Tablolar) {
    // Each table, opened first when closed, is closed, reopened and emptied, so it ends open and
    // without records. Null entries are skipped.
    for (db::MemTable* t : Tablolar) {
        if (!t)
            continue;
        if (!t->active())
            t->open();
        t->close();
        t->open();
        t->emptyTable();
    }
}

namespace {

// Day number of 1 January 0001 less one, on the Julian day scale.
constexpr qint64 kGun0 = 1721425;

// The data fields of the open table, in field order.
std::vector<db::Field*> veriAlanlari(db::MemTable& Tablo) {
    // Calculated fields are neither saved nor loaded; they have no place in a record.
    std::vector<db::Field*> alanlar;
    for (int i = 0; i < Tablo.fieldCount(); ++i)
        if (!Tablo.field(i).calculated())
            alanlar.push_back(&Tablo.field(i));
    return alanlar;
}

// The size of a field's value area (after its flag byte).
int degerBoyu(const db::Field& f) {
    using db::FieldType;
    // A string's area is its size plus one byte, so a String(20) takes 21 bytes, or 22 with its
    // flag. Any type not listed throws, so a table with such a field can be neither saved nor
    // loaded.
    switch (f.type()) {
    case FieldType::String: return std::max(f.size(), 0) + 1;
    case FieldType::Boolean: return 2;
    case FieldType::Float: return 8;
    case FieldType::Date: return 4;
    case FieldType::Integer: return 4;
    case FieldType::BigInt: return 8;
    default:
        throw db::DbError(QStringLiteral("'%1' alanı bellek tablosu dosyasında tutulamaz").arg(f.name()));
    }
}

// The file has no header, and the record size comes from the field definitions alone. For example,
// Integer, String(10) and Date give (1+4)+(1+11)+(1+4) = 22 bytes. A file is therefore read right
// only by a table with the same data fields in the same order.
int kayitBoyu(const std::vector<db::Field*>& alanlar) {
    int boy = 0;
    for (const db::Field* f : alanlar)
        boy += 1 + degerBoyu(*f);
    return boy;
}

void degerYaz(QByteArray& kayit, int yer, const db::Field& f, const QVariant& v) {
    using db::FieldType;
    const int boy = degerBoyu(f);
    // A null or invalid value leaves its flag at 0, and loading then does not set that field.
    if (!v.isValid() || v.isNull())
        return;   // flag and value area stay zero
    kayit[yer] = 1;
    char* alan = kayit.data() + yer + 1;
    switch (f.type()) {
    case FieldType::String: {
        // At most size bytes are copied, so at least the last byte of a string area stays zero.
        const QByteArray b = text::toCp1254(v.toString()).left(boy - 1);
        std::copy(b.begin(), b.end(), alan);
        break;
    }
    case FieldType::Boolean: qToLittleEndian<qint16>(v.toBool() ? 1 : 0, alan); break;
    case FieldType::Float: qToLittleEndian<double>(v.toDouble(), alan); break;
    // Stored as days counted from kGun0, so each later day stores one more than the day before.
    case FieldType::Date: qToLittleEndian<qint32>(static_cast<qint32>(v.toDate().toJulianDay() - kGun0), alan); break;
    case FieldType::Integer: qToLittleEndian<qint32>(v.toInt(), alan); break;
    case FieldType::BigInt: qToLittleEndian<qint64>(v.toLongLong(), alan); break;
    default: break;
    }
}

QVariant degerOku(const char* alan, const db::Field& f) {
    using db::FieldType;
    switch (f.type()) {
    case FieldType::String: {
        const int boy = degerBoyu(f) - 1;
        // The string ends at its first zero byte, or at the field's size when it has none.
        const char* son = std::find(alan, alan + boy, '\0');
        return text::fromCp1254(alan, static_cast<int>(son - alan));
    }
    case FieldType::Boolean: return qFromLittleEndian<qint16>(alan) != 0;
    case FieldType::Float: return qFromLittleEndian<double>(alan);
    case FieldType::Date: return QDate::fromJulianDay(qFromLittleEndian<qint32>(alan) + kGun0);
    case FieldType::Integer: return qFromLittleEndian<qint32>(alan);
    case FieldType::BigInt: return static_cast<qlonglong>(qFromLittleEndian<qint64>(alan));
    default: return QVariant();
    }
}

} // namespace

void BellekTabloKaydet(db::MemTable& Tablo, const QString& Dosya) {
    // A closed table raises an error instead of writing an empty file. A pending edit is posted so
    // that it is saved too.
    if (!Tablo.active())
        throw db::DbError(QStringLiteral("'%1' veri kümesi kapalı").arg(Tablo.name()));
    if (Tablo.editing())
        Tablo.post();
    const std::vector<db::Field*> alanlar = veriAlanlari(Tablo);
    const int boy = kayitBoyu(alanlar);
    QByteArray icerik;
    // Records are written in row order from each field's stored value, one fixed-size record per
    // row, and the whole content goes to disk in one write.
    icerik.reserve(boy * Tablo.recordCount());
    for (int satir = 0; satir < Tablo.recordCount(); ++satir) {
        QByteArray kayit(boy, '\0');
        int yer = 0;
        for (const db::Field* f : alanlar) {
            degerYaz(kayit, yer, *f, Tablo.fieldValue(satir, f->index()));
            yer += 1 + degerBoyu(*f);
        }
        icerik += kayit;
    }
    tumDosyaYaz(Dosya, icerik);
}

void BellekTabloYukle(db::MemTable& Tablo, const QString& Dosya) {
    QFile f(Dosya);
    if (!f.open(QIODevice::ReadOnly))
        throw sys::IoError(QStringLiteral("File not found: ") + Dosya);
    const QByteArray icerik = f.readAll();
    // A read that fails midway raises an error, so no records are appended from part of the file.
    if (f.error() != QFileDevice::NoError)
        throw sys::IoError(QStringLiteral("Read error: ") + Dosya);
    f.close();
    // closing and reopening drops an unposted edit; the records stay
    if (Tablo.editing())
        Tablo.cancel();
    // Loaded records are appended after those the table already holds; emptying it first is up to
    // the caller, for example with BellekTabloBosalt.
    if (!Tablo.active())
        Tablo.open();
    const std::vector<db::Field*> alanlar = veriAlanlari(Tablo);
    const int boy = kayitBoyu(alanlar);
    // A table without data fields loads nothing.
    if (boy <= 0)
        return;
    // Only whole records are loaded. With 22-byte records, a 50-byte file gives two records and
    // its last 6 bytes are ignored.
    for (qsizetype bas = 0; bas + boy <= icerik.size(); bas += boy) {
        Tablo.append();
        qsizetype yer = bas;
        for (db::Field* a : alanlar) {
            if (icerik.at(yer) != 0)
                a->setValue(degerOku(icerik.constData() + yer + 1, *a));
            yer += 1 + degerBoyu(*a);
        }
        Tablo.post();
    }
}
