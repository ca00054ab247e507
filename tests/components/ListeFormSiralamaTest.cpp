// The sort panel: "Sort.Ini" records exactly as the program keeps them,
// and the ORDER BY clause built from the combos.
#include "components/ListeFormAraclari.h"
#include "components/MvFiltreRadioGroup.h"
#include "components/MvLangComboBox.h"
#include "data/Genel.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Transaction.h"
#include "platform/sys/IoError.h"
#include "platform/text/Cp1254.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempProgram.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QtEndian>

using namespace testsupport;
using testsupport::FileSizeLimit;

namespace {

// A record as the program writes it: short strings whose unused bytes keep
// whatever the record buffer held before.
QByteArray kayit(const QString& form, const QStringList& alanlar, const QList<int>& bayraklar, char artik) {
    QByteArray r(SortKayitBoyu, artik);
    auto kisa = [&](int yer, const QString& s) {
        const QByteArray b = text::toCp1254(s);
        r[yer] = char(b.size());
        std::copy(b.begin(), b.end(), r.begin() + yer + 1);
    };
    kisa(0, form);
    for (int i = 0; i < 5; ++i) {
        kisa(31 + i * 101, alanlar.value(i));
        qToLittleEndian<qint32>(bayraklar.value(i, 1), r.data() + 536 + i * 4);
    }
    return r;
}

class ListeFormSiralama : public ::testing::Test {
protected:
    void SetUp() override {
        QDir().mkpath(IniDizini());
        form.setObjectName("TBariyerListeF");
        for (int i = 1; i <= 5; ++i) {
            auto* c = new TMvLangComboBox(&form);
            c->setObjectName(QString("ComboSIRA%1").arg(i));
            c->addItems({"Yok", "Plaka", QString::fromUtf8("Giriş Tarihi"), "Kod"});
            c->SetFieldList({"", "BARIYER.PLAKA", "BARIYER.GIRISTARIHI", "BARIYER.BLKODU"});
            combolar.push_back(c);
            auto* k = new QCheckBox(&form);
            k->setObjectName(QString("CheckDESC%1").arg(i));
            kutular.push_back(k);
        }
    }
    QByteArray dosya() {
        QFile f(SortDosyasi());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void yaz(const QByteArray& b) {
        QFile f(SortDosyasi());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(b);
    }
    std::vector<int> secimler() {
        std::vector<int> s;
        for (auto* c : combolar)
            s.push_back(c->currentIndex());
        return s;
    }

    TempProgramFolder home;
    QWidget form;
    std::vector<TMvLangComboBox*> combolar;
    std::vector<QCheckBox*> kutular;
};

TEST_F(ListeFormSiralama, RoundTripOfAFileWrittenByTheProgramIsByteExact) {
    const QByteArray eski = kayit("TTelefonListeF", {"T.AD"}, {1, 1, 1, 1, 1}, '\x5A') +
                            kayit("TBariyerListeF", {"BARIYER.GIRISTARIHI", "", QString::fromUtf8("BARIYER.PLAKA")},
                                  {0, 1, 1, 1, 1}, '\xCC') +
                            kayit(QString::fromUtf8("TÖdemeListeF"), {}, {1, 1, 1, 1, 1}, '\0');
    yaz(eski);
    SiralamaYukle(&form, combolar, kutular);
    EXPECT_EQ(secimler(), (std::vector<int>{2, 0, 1, 0, 0}));
    EXPECT_TRUE(kutular[0]->isChecked());
    EXPECT_FALSE(kutular[1]->isChecked());
    SiralamaKaydet(&form, combolar, kutular);
    EXPECT_EQ(dosya(), eski);

    // a changed choice rewrites only that record, in place
    combolar[3]->setCurrentIndex(3);
    kutular[3]->setChecked(true);
    SiralamaKaydet(&form, combolar, kutular);
    const QByteArray yeni = dosya();
    ASSERT_EQ(yeni.size(), eski.size());
    EXPECT_EQ(yeni.left(556), eski.left(556));
    EXPECT_EQ(yeni.mid(1112), eski.mid(1112));
    EXPECT_EQ(yeni.at(556 + 31 + 3 * 101), char(14));
    EXPECT_EQ(qFromLittleEndian<qint32>(yeni.constData() + 556 + 536 + 12), 0);
}

TEST_F(ListeFormSiralama, AnErasedRecordComesBackAtTheEnd) {
    const QByteArray a = kayit("TBariyerListeF", {"BARIYER.PLAKA"}, {1, 1, 1, 1, 1}, '\0');
    const QByteArray b = kayit("TDigerF", {"X.Y"}, {0, 0, 0, 0, 0}, '\0');
    yaz(b);   // the form's record was erased
    SiralamaYukle(&form, combolar, kutular);
    EXPECT_EQ(secimler(), (std::vector<int>{0, 0, 0, 0, 0}));
    combolar[0]->setCurrentIndex(1);
    SiralamaKaydet(&form, combolar, kutular);
    EXPECT_EQ(dosya(), b + a);

    // a fresh folder: the file is created
    QFile::remove(SortDosyasi());
    SiralamaYukle(&form, combolar, kutular);
    EXPECT_TRUE(QFile::exists(SortDosyasi()));
    EXPECT_EQ(dosya().size(), 0);
}

TEST_F(ListeFormSiralama, LongNamesAndMissingEntriesAndBrokenFiles) {
    // a stored entry the combo no longer offers: no selection
    yaz(kayit("TBariyerListeF", {"BARIYER.SILINDI", "BARIYER.PLAKA"}, {1, 1, 1, 1, 1}, '\0'));
    SiralamaYukle(&form, combolar, kutular);
    EXPECT_EQ(secimler(), (std::vector<int>{-1, 1, 0, 0, 0}));

    // a name longer than 30 characters is cut when stored and so never found
    form.setObjectName("TCokUzunAdliBirListeFormuOlanF_X");
    combolar[0]->setCurrentIndex(1);
    SiralamaKaydet(&form, combolar, kutular);
    SiralamaYukle(&form, combolar, kutular);
    EXPECT_EQ(combolar[0]->currentIndex(), 0);
    SiralamaKaydet(&form, combolar, kutular);
    EXPECT_EQ(dosya().size(), 3 * SortKayitBoyu);
    EXPECT_EQ(dosya().mid(SortKayitBoyu + 1, 30), QByteArray("TCokUzunAdliBirListeFormuOlanF"));

    // not whole records: read up to the last whole record, and the file is
    // written back whole so that later stores and loads work
    QByteArray bozuk = dosya();
    bozuk.chop(10);
    yaz(bozuk);
    form.setObjectName("TBariyerListeF");
    EXPECT_NO_THROW(SiralamaYukle(&form, combolar, kutular));
    EXPECT_EQ(secimler(), (std::vector<int>{-1, 1, 0, 0, 0}));
    EXPECT_EQ(dosya(), bozuk.left(2 * SortKayitBoyu));
    combolar[0]->setCurrentIndex(2);
    SiralamaKaydet(&form, combolar, kutular);
    SiralamaYukle(&form, combolar, kutular);
    EXPECT_EQ(combolar[0]->currentIndex(), 2);
    EXPECT_EQ(dosya().size(), 2 * SortKayitBoyu);

    // less than one record: read as empty
    yaz(QByteArray(10, 'x'));
    EXPECT_NO_THROW(SiralamaYukle(&form, combolar, kutular));
    EXPECT_EQ(secimler(), (std::vector<int>{0, 0, 0, 0, 0}));
    EXPECT_EQ(dosya().size(), 0);
}

// A store that cannot be written completely leaves the previous file as it
// was (no torn record that later loads would choke on) and raises the
// input/output error; this holds for an appended record and for one
// rewritten in place.
TEST_F(ListeFormSiralama, AFailedStoreKeepsThePreviousFileAndSaysSo) {
    const QByteArray diger = kayit("TDigerF", {"X.Y"}, {0, 0, 0, 0, 0}, '\0');
    const QByteArray bu = kayit("TBariyerListeF", {"BARIYER.PLAKA"}, {1, 1, 1, 1, 1}, '\0');
    struct Durum {
        const char* ne;
        QByteArray once;   // the file before the store
        rlim_t sinir;      // bytes a file may reach during the store
    };
    const Durum durumlar[] = {
        {"appended record", diger, 600},
        {"record rewritten in place", diger + bu, 1000},
        {"nothing may be written", diger + bu, 0},
    };
    for (const Durum& d : durumlar) {
        yaz(d.once);
        SiralamaYukle(&form, combolar, kutular);
        combolar[0]->setCurrentIndex(2);
        kutular[0]->setChecked(true);
        bool atildi = false;
        {
            FileSizeLimit sinir(d.sinir);
            ASSERT_TRUE(sinir.ok());
            try {
                SiralamaKaydet(&form, combolar, kutular);
            } catch (const sys::IoError&) {
                atildi = true;
            }
        }
        EXPECT_TRUE(atildi) << d.ne << ": the failure reaches the caller";
        EXPECT_EQ(dosya(), d.once) << d.ne << ": the previous file stays";
        EXPECT_EQ(QDir(IniDizini()).entryList(QDir::Files), QStringList{"Sort.Ini"})
            << d.ne << ": no half-written file is left";
        EXPECT_NO_THROW(SiralamaYukle(&form, combolar, kutular)) << d.ne;

        // with room on the disk the same store goes through
        SiralamaYukle(&form, combolar, kutular);
        combolar[0]->setCurrentIndex(2);
        kutular[0]->setChecked(true);
        SiralamaKaydet(&form, combolar, kutular);
        ASSERT_EQ(dosya().size(), 2 * SortKayitBoyu) << d.ne;
        EXPECT_EQ(dosya().left(SortKayitBoyu), diger) << d.ne;
        EXPECT_EQ(dosya().mid(SortKayitBoyu + 31, 20), "\x13" "BARIYER.GIRISTARIHI") << d.ne;
        EXPECT_EQ(qFromLittleEndian<qint32>(dosya().constData() + SortKayitBoyu + 536), 0) << d.ne;
    }
}

TEST_F(ListeFormSiralama, OrderByFromThePanel) {
    db::Database vt;
    db::Transaction tr(vt);
    db::DataSet q(vt, tr);
    const QString taban = "SELECT * FROM BARIYER\nWHERE 1=1";
    auto uygula = [&](QWidget* f) {
        q.setSelectSql(taban);
        SiralamaUygula(f, q);
        return q.selectSql();
    };
    EXPECT_EQ(uygula(&form), taban);   // every combo on "Yok" or empty
    combolar[0]->setCurrentIndex(1);
    kutular[0]->setChecked(true);
    combolar[1]->setCurrentIndex(0);
    combolar[2]->setCurrentIndex(2);
    EXPECT_EQ(uygula(&form), taban + "\nORDER BY  BARIYER.PLAKA DESC, BARIYER.GIRISTARIHI");

    QWidget bos;   // no ComboSIRA1: nothing
    EXPECT_EQ(uygula(&bos), taban);

    // the radio-group panel: item 0 ("Evet") reverses, the special pair last
    QWidget tel;
    for (const char* ek : {"1", "2", "OZEL"}) {
        auto* c = new TMvLangComboBox(&tel);
        c->setObjectName(QString("pComboSIRA") + ek);
        c->addItems({"Yok", "Ad"});
        c->SetFieldList({"", QString("T.AD") + ek});
        c->setCurrentIndex(1);
        auto* r = new TMvFiltreRadioGroup(&tel);
        r->setObjectName(QString("pRadioTERS") + ek);
        r->SetItems({"Evet", "Hayir"});
        r->SetItemIndex(QString(ek) == "2" ? 0 : 1);
    }
    q.setSelectSql(taban);
    SiralamaSqlUygula(&tel, q, "p");
    EXPECT_EQ(q.selectSql(), taban + "\nORDER BY  T.AD1, T.AD2 DESC, T.ADOZEL");
}

} // namespace
