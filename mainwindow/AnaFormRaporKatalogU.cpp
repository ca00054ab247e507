/*
 * Builds the report designer's field catalogue and answers its parameters. For each entry of a
 * fixed table of data names, fields are taken from the first source that gives any: the dataset
 * the hook returns, then a "select *" on the entry's table, then its listed memory-table fields.
 * Each field becomes one "|"-separated line. Parameter values come from a fixed name list,
 * resolved from session globals and the passed program title.
 */
#include "mainwindow/AnaFormRaporKatalogU.h"

#include "data/Genel.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"

#include <QDebug>
#include <QSet>

const std::vector<RaporVeriAdi>& RaporVeriAdlari() {
    // Built once on first call; the returned reference stays valid for the program's life.
    static const std::vector<RaporVeriAdi> v{
        {"ARAC", "Araç Bilgileri", "HAREKET", "Hareket Raporu", "HAREKET", nullptr},
        {"ARAC", "Araç Bilgileri", "FIS", "Fiş ve Makbuz", "HAREKET", nullptr},
        {"ARAC", "Araç Bilgileri", "ALTTOPLAM", "Hareket Alt Toplamları", nullptr, nullptr},
        {"ABONE", "Abone Bilgileri", "ABONE", "Abone", "ABONE", nullptr},
        {"OZEL", "Otopark Ayarları", "OZEL", "Otopark ve İstasyon Ayarları", "AYAR", nullptr},
        {"YEDIEMIN", "Yedi Emin", "YEDIEMIN", "Yedi Emin Kaydı", "YEDIEMIN", nullptr},
        {"YEDIEMIN", "Yedi Emin", "YEDIEMINRAPOR", "Yedi Emin Listesi", "YEDIEMIN", nullptr},
        {"CEKICI", "Çekici Hesapları", "CEKICIHESAP", "Çekici Hesap Listesi", "HESAP", nullptr},
        {"CEKICI", "Çekici Hesapları", "MAKBUZ", "Hesap Makbuzu", "HESAP", nullptr},
        {"KASA", "Kasa", "KASA", "Kasa Hareketleri", "HAREKET", nullptr},
        // the cash list's subtotals, a memory table of that window
        {"KASA", "Kasa", "KASAALT", "Kasa Alt Toplamları", nullptr, "HESAP_TURU,GELIR,GIDER,BAKIYE,TUTAR_TURU"},
        {"BARIYER", "Bariyer", "BARIYERLOG", "Bariyer Kayıtları", "BARIYERLOG", nullptr},
    };
    return v;
}

namespace {

using AlanListesi = std::vector<std::pair<QString, QString>>;

// Names are uppercased before the check, so "id" and "ID" collide. A repeat takes the first free
// numeric suffix: "ID" added three times gives ID, ID_1, ID_2. If a real "ID_1" column is already
// taken, a second "ID" becomes ID_2.
void ekle(AlanListesi& v, QSet<QString>& alinan, QString ad, const QString& baslik) {
    ad = ad.toUpper();
    // a second column of the same name (a join) is the dataset's NAME_1
    if (alinan.contains(ad)) {
        int n = 1;
        while (alinan.contains(ad + u'_' + QString::number(n)))
            ++n;
        ad += u'_' + QString::number(n);
    }
    alinan.insert(ad);
    v.emplace_back(ad, baslik);
}

// The statement is only prepared, never executed, so no rows are fetched; captions are left empty.
AlanListesi sorguAlanlari(db::Database& vt, db::Transaction* tr, const QString& sql) {
    db::Statement st(vt, tr);
    st.prepare(sql);
    AlanListesi v;
    QSet<QString> alinan;
    for (int i = 0; i < st.columnCount(); ++i)
        ekle(v, alinan, st.column(i).name, QString());
    return v;
}

} // namespace

std::vector<std::pair<QString, QString>> RaporVeriSetiAlanlari(db::DataSetBase& VeriSeti) {
    AlanListesi v;
    QSet<QString> alinan;
    auto baslik = [&](const QString& ad) { return VeriSeti.props(ad).displayLabel; };
    // An open dataset gives its fields in field order with their display labels, and nothing from
    // its select.
    if (VeriSeti.active()) {
        for (int i = 0; i < VeriSeti.fieldCount(); ++i) {
            const db::Field& f = VeriSeti.field(i);
            ekle(v, alinan, f.name(), f.props().displayLabel);
        }
        return v;
    }
    // A closed dataset gives columns only when it is a db::DataSet with a non-blank select; any
    // other closed dataset yields an empty list.
    if (auto* d = dynamic_cast<db::DataSet*>(&VeriSeti); d && !d->selectSql().trimmed().isEmpty()) {
        for (const auto& alan : sorguAlanlari(d->database(), &d->transaction(), d->selectSql()))
            ekle(v, alinan, alan.first, baslik(alan.first));
    }
    return v;
}

QStringList RaporAlanKatalogu(const std::function<db::DataSetBase*(const QString& Ad)>& VeriSeti, db::Database* Vt,
                              db::Transaction* Tr) {
    QStringList satirlar;
    for (const RaporVeriAdi& a : RaporVeriAdlari()) {
        const QString ad = QString::fromLatin1(a.Ad);
        AlanListesi alanlar;
        try {
            // An empty result from any source falls through to the next one. The table query runs
            // only with a connected database and a non-null transaction.
            if (db::DataSetBase* d = VeriSeti ? VeriSeti(ad) : nullptr)
                alanlar = RaporVeriSetiAlanlari(*d);
            if (alanlar.empty() && a.Tablo && Vt && Vt->connected() && Tr)
                alanlar = sorguAlanlari(*Vt, Tr, QStringLiteral("select * from ") + QString::fromLatin1(a.Tablo));
            if (alanlar.empty() && a.BellekAlanlari)
                for (const QString& f : QString::fromLatin1(a.BellekAlanlari).split(u','))
                    alanlar.emplace_back(f, QString());
        } catch (const db::DbError& e) {
            // a table an old database does not have yet: the name is not offered
            qWarning().noquote() << "Report fields of" << ad << "could not be read:" << e.what();
            // Only db::DbError skips the name; any other exception leaves the whole catalogue
            // call.
            continue;
        }
        const QString bas = QString::fromLatin1(a.Grup) + u'|' + QString::fromUtf8(a.GrupMetni) + u'|' + ad + u'|' +
                            QString::fromUtf8(a.Metin) + u'|';
        for (const auto& [alan, baslik] : alanlar)
            satirlar << bas + alan + u'|' + (baslik.isEmpty() ? alan : baslik) + u'|';
    }
    return satirlar;
}

namespace {

struct Parametre {
    const char* ad;
    const char* aciklama;
};

const Parametre kParametreler[] = {
    {"KULLANICI", "Oturumu açan kullanıcı"},
    {"PERSONEL", "Oturumu açan personelin adı ve soyadı"},
    {"PROGRAM", "Programın başlığı"},
};

} // namespace

QStringList RaporParametreListesi() {
    QStringList l;
    for (const Parametre& p : kParametreler)
        l << QString::fromLatin1(p.ad) + u'|' + QString::fromUtf8(p.aciklama);
    return l;
}

// The name is trimmed and uppercased, so " personel " matches. Bilinen is set true up front and
// reset only when no name matched.
QString RaporParametreDegeri(const QString& Ad, const QString& ProgramBasligi, bool* Bilinen) {
    const QString ad = Ad.trimmed().toUpper();
    if (Bilinen)
        *Bilinen = true;
    if (ad == QLatin1String("KULLANICI"))
        return KullaniciAdi;
    if (ad == QLatin1String("PERSONEL"))
        return (PersonelAdi + u' ' + PersonelSoyadi).trimmed();
    if (ad == QLatin1String("PROGRAM"))
        return ProgramBasligi;
    if (Bilinen)
        *Bilinen = false;
    return {};
}
