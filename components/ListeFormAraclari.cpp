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
#include "platform/db/Statement.h"
#include "platform/sys/IoError.h"
#include "platform/text/Cp1254.h"
#include "platform/text/Turkish.h"

#include <QCheckBox>
#include <QFile>
#include <QItemSelectionModel>
#include <QListWidget>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QtEndian>

#include <algorithm>

// ---------------------------------------------------------------- filters

QString FiltreKoduAl(QWidget* Bilesen) {
    QStringList kodlar;
    if (!Bilesen)
        return QString();
    const QString grup;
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
void satirEkle(db::DataSet& DataSet, const QString& satir) {
    QString sql = DataSet.selectSql();
    if (!sql.isEmpty() && !sql.endsWith(u'\n'))
        sql += u'\n';
    DataSet.setSelectSql(sql + satir);
}
} // namespace

void FiltreUygula(db::DataSet& DataSet, QWidget* Form) {
    const QString kod = FiltreKoduAl(Form);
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
    if (!Bilesen || Collate.isEmpty())
        return;
    for (auto* e : Bilesen->findChildren<TMvFiltreEdit*>())
        e->F_Collate = Collate;
    for (auto* c : Bilesen->findChildren<TMvFiltreComboBox*>())
        c->F_Collate = Collate;
}

// ---------------------------------------------------------------- sorting

namespace {

constexpr int kAdBoyu = 30;
constexpr int kAlanBoyu = 100;
constexpr int kAlanBasi = 31;
constexpr int kBayrakBasi = 536;

// A short string: length byte, then the characters (cut to the size);
// bytes after the text keep what the record held.
void kisaYaz(QByteArray& kayit, int yer, int boy, const QString& metin) {
    QByteArray b = text::toCp1254(metin).left(boy);
    kayit[yer] = static_cast<char>(b.size());
    std::copy(b.begin(), b.end(), kayit.begin() + yer + 1);
}

QString kisaOku(const QByteArray& kayit, int yer, int boy) {
    const int n = std::min(static_cast<int>(static_cast<unsigned char>(kayit[yer])), boy);
    return text::fromCp1254(kayit.constData() + yer + 1, n);
}

QByteArray sortDosyasiOku(const QString& yol) {
    QFile f(yol);
    if (!f.exists()) {
        if (!f.open(QIODevice::WriteOnly))
            throw sys::IoError(QStringLiteral("File not found: ") + yol);
        return QByteArray();
    }
    if (!f.open(QIODevice::ReadOnly))
        throw sys::IoError(QStringLiteral("File access denied: ") + yol);
    return f.readAll();
}

// The byte offset of the form's record, or -1. A part record at the end
// is a read beyond the end of the file.
int kayitBul(const QByteArray& dosya, const QString& formAdi, const QString& yol) {
    for (int yer = 0; yer < dosya.size(); yer += SortKayitBoyu) {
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
    return i >= 0 && i < Combo->FieldList().size() ? Combo->FieldList().at(i) : QString();
}

void SiralamaYukle(QWidget* Form, const std::vector<TMvLangComboBox*>& Combolar,
                   const std::vector<QCheckBox*>& Kutular) {
    const QString yol = SortDosyasi();
    const QByteArray dosya = sortDosyasiOku(yol);
    const int yer = kayitBul(dosya, Form->objectName(), yol);
    for (int i = 0; i < 5; ++i) {
        TMvLangComboBox* combo = i < static_cast<int>(Combolar.size()) ? Combolar[i] : nullptr;
        QCheckBox* kutu = i < static_cast<int>(Kutular.size()) ? Kutular[i] : nullptr;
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
    QByteArray kayit = yer >= 0 ? dosya.mid(yer, SortKayitBoyu) : QByteArray(SortKayitBoyu, '\0');
    kisaYaz(kayit, 0, kAdBoyu, Form->objectName());
    for (int i = 0; i < 5; ++i) {
        TMvLangComboBox* combo = i < static_cast<int>(Combolar.size()) ? Combolar[i] : nullptr;
        QCheckBox* kutu = i < static_cast<int>(Kutular.size()) ? Kutular[i] : nullptr;
        kisaYaz(kayit, kAlanBasi + i * 101, kAlanBoyu, ComboSeciliAlan(combo));
        qToLittleEndian<qint32>(kutu && kutu->isChecked() ? 0 : 1, kayit.data() + kBayrakBasi + i * 4);
    }
    QFile f(yol);
    if (!f.open(QIODevice::ReadWrite))
        throw sys::IoError(QStringLiteral("File access denied: ") + yol);
    if (!f.seek(yer >= 0 ? yer : dosya.size()) || f.write(kayit) != kayit.size())
        throw sys::IoError(QStringLiteral("Disk write error: ") + yol);
}

namespace {

template <typename Ters>
void siralamaEkle(QWidget* Form, db::DataSet& DataSet, const QString& Onek, const QString& kutuAdi,
                  bool ozel, Ters tersMi) {
    if (!Form || !Form->findChild<TMvLangComboBox*>(Onek + QStringLiteral("ComboSIRA1")))
        return;
    QStringList ekler;
    for (int i = 1; i <= (ozel ? 6 : 5); ++i) {
        const QString no = i == 6 ? QStringLiteral("OZEL") : QString::number(i);
        auto* combo = Form->findChild<TMvLangComboBox*>(Onek + QStringLiteral("ComboSIRA") + no);
        if (!combo || combo->currentIndex() <= 0)
            continue;
        const QString alan = ComboSeciliAlan(combo);
        ekler << u' ' + alan + (tersMi(Form->findChild<QWidget*>(Onek + kutuAdi + no)) ? QStringLiteral(" DESC") : QString());
    }
    const QString sonuc = ekler.join(u',');
    if (!sonuc.trimmed().isEmpty())
        satirEkle(DataSet, QStringLiteral("ORDER BY ") + sonuc);
}

} // namespace

void SiralamaUygula(QWidget* Form, db::DataSet& DataSet) {
    siralamaEkle(Form, DataSet, QString(), QStringLiteral("CheckDESC"), false, [](QWidget* w) {
        auto* k = qobject_cast<QCheckBox*>(w);
        return k && k->isChecked();
    });
}

void SiralamaSqlUygula(QWidget* Form, db::DataSet& Sorgu, const QString& Onek) {
    const bool ozel = Form && Form->findChild<TMvLangComboBox*>(Onek + QStringLiteral("ComboSIRAOZEL"));
    siralamaEkle(Form, Sorgu, Onek, QStringLiteral("RadioTERS"), ozel, [](QWidget* w) {
        auto* r = qobject_cast<TMvFiltreRadioGroup*>(w);
        return r && r->ItemIndex() == 0;
    });
}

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
    std::sort(satirlar.begin(), satirlar.end());

    QStringList satirMetinleri;
    const db::Bookmark yer = ds->bookmark();
    ds->disableControls();
    Anahtarlar = QStringLiteral("0");
    try {
        for (int r : satirlar) {
            ds->setRecNo(r);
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
    QWidget* nav = KartFormu ? KartFormu->findChild<QWidget*>(QStringLiteral("BiDiDBNavigator1")) : nullptr;
    if (KartVeriSeti.editing()) {
        MesajGoster(QStringLiteral("Öncelikle kaydı tamamlayınız."), MesajTipi, nav);
        return;
    }
    const bool onceki = Eylem.contains(QStringLiteral("Prior"));
    const QString ilk = QStringLiteral("Şu An İlk Kayıttasınız");
    const QString son = QStringLiteral("Şu An Son Kayıttasınız");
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
    const qint64 deger = KartVeriSeti.active() ? KartVeriSeti.fieldByName(AnahtarAlan).asLargeInt() : 0;
    const QString sql = QStringLiteral("SELECT FIRST 1 ") + AnahtarAlan + QStringLiteral(" FROM ") + Tablo + u'\n' +
                        QStringLiteral("WHERE ") + AnahtarAlan + (onceki ? u'<' : u'>') + QString::number(deger) +
                        u'\n' + QStringLiteral("ORDER BY ") + AnahtarAlan +
                        (onceki ? QStringLiteral(" DESC") : QString());
    db::Statement q(KartVeriSeti.database(), &KartVeriSeti.transaction());
    q.execute(sql);
    const qint64 bulunan = q.fetch() && !q.value(0).isNull() ? q.value(0).toLongLong() : 0;
    q.close();
    if (bulunan > 0)
        TabloAc(KartVeriSeti, Tablo, AnahtarAlan + u'=' + QString::number(bulunan));
    else
        MesajGoster(onceki ? ilk : son, MesajTipi, nav);
}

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
