// What the program's designer offers for binding: the field catalogue made
// from the datasets behind the report hook's data names when the designer
// opens (the tables of a fully upgraded database, the fields of a dataset
// that stands for a name), and the report parameters the main window
// answers.
#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "data/OturumU.h"
#include "mainwindow/AnaFormRaporKatalogU.h"
#include "mainwindow/AnaFormU.h"
#include "platform/db/DataSet.h"
#include "platform/ui/MessageService.h"
#include "reports/DatabaseEditorU.h"
#include "reports/DizaynAnaU.h"
#include "tests/support/DataModuleFixture.h"

#include <gtest/gtest.h>

#include <map>

using namespace testsupport;

namespace {

// Keeps the catalogue and the parameters the component had when the
// designer opened.
class AcilisKaydi : public RaporTasarimcisi {
public:
    void tasarla(TMvRapor& Rapor, const QString&) override {
        ++acilis;
        alanlar = Rapor.FieldList;
        parametreler = Rapor.ParametreList;
    }
    int acilis = 0;
    QStringList alanlar, parametreler;
};

class AnaFRaporKatalog : public ::testing::Test {
protected:
    void SetUp() override {
        resetSessionGlobals();
        YetkiliGiris = true;
        KullaniciAdi = QStringLiteral("SYSDBA");
        PersonelAdi = QString::fromUtf8("Ayşe");
        PersonelSoyadi = QString::fromUtf8("Yılmaz");
        f = std::make_unique<TAnaF>();
        f->MvRapor->setTasarimci(kayit);
    }
    void TearDown() override {
        FisVeriSeti = nullptr;
        f.reset();
        resetSessionGlobals();
        KullaniciAdi.clear();
    }

    // data name -> its field lines' field names, in order
    std::map<QString, QStringList> veriAdlari(const QStringList& satirlar) {
        std::map<QString, QStringList> m;
        for (const QString& s : satirlar) {
            const QStringList p = s.split('|');
            EXPECT_EQ(p.size(), 7) << s.toStdString(); // six fields, each closed by "|"
            m[p.value(2)] << p.value(4);
        }
        return m;
    }
    QStringList tabloSutunlari(const char* tablo) {
        QStringList l;
        db::Statement st(dm->Vandrel_DB, &dm->Vandrel_Tr);
        st.prepare(QStringLiteral("select trim(RDB$FIELD_NAME) from RDB$RELATION_FIELDS where RDB$RELATION_NAME = "
                                  ":T order by RDB$FIELD_POSITION"));
        st.setParam("T", QString::fromLatin1(tablo));
        st.execute();
        while (st.fetch())
            l << st.value(0).toString();
        return l;
    }

    ConnectedDataModule dm;
    ui::ScriptedResponder kutular;
    std::shared_ptr<AcilisKaydi> kayit = std::make_shared<AcilisKaydi>();
    std::unique_ptr<TAnaF> f;
};

TEST_F(AnaFRaporKatalog, EveryDataNameOfTheHookIsOfferedWithTheColumnsOfItsTable) {
    f->MvRapor->Design(QStringLiteral("bosdm.mlf"));
    ASSERT_EQ(kayit->acilis, 1);
    const std::map<QString, QStringList> m = veriAdlari(kayit->alanlar);
    QStringList adlar;
    for (const auto& [ad, alanlar] : m)
        adlar << ad;
    EXPECT_EQ(adlar, (QStringList{"ABONE", "ALTTOPLAM", "BARIYERLOG", "CEKICIHESAP", "FIS", "HAREKET", "KASA",
                                  "KASAALT", "MAKBUZ", "OZEL", "YEDIEMIN", "YEDIEMINRAPOR"}));
    // nothing stands for these while no list is open: their tables' columns
    const std::pair<const char*, const char*> tablolar[] = {
        {"HAREKET", "HAREKET"}, {"FIS", "HAREKET"},       {"ABONE", "ABONE"},     {"YEDIEMIN", "YEDIEMIN"},
        {"YEDIEMINRAPOR", "YEDIEMIN"}, {"CEKICIHESAP", "HESAP"}, {"MAKBUZ", "HESAP"}, {"BARIYERLOG", "BARIYERLOG"}};
    for (const auto& [ad, tablo] : tablolar) {
        const QStringList sutunlar = tabloSutunlari(tablo);
        ASSERT_FALSE(sutunlar.isEmpty()) << tablo;
        EXPECT_EQ(m.at(ad), sutunlar) << ad;
    }
    // the settings row is the data module's settings dataset, always there
    EXPECT_EQ(m.at("OZEL"), tabloSutunlari("AYAR"));
    EXPECT_EQ(m.at("ALTTOPLAM"), (QStringList{"HATA", "TOPLAMUCRET", "TOPLAMODENEN", "FARK", "RAPORBASLIK"}));
    EXPECT_EQ(m.at("KASAALT"), (QStringList{"HESAP_TURU", "GELIR", "GIDER", "BAKIYE", "TUTAR_TURU"}));
    EXPECT_TRUE(kayit->alanlar.contains("ARAC|Araç Bilgileri|HAREKET|Hareket Raporu|PLAKA|PLAKA|"));

    // the designer's picker reads the lines into its groups
    rapor::AlanKatalogu k;
    k.oku(kayit->alanlar, [](const QString& s) { return s; });
    EXPECT_EQ(k.gruplar().size(), 7u);
    EXPECT_EQ(k.alanlar("ARAC", "HAREKET").size(), size_t(tabloSutunlari("HAREKET").size()));
}

TEST_F(AnaFRaporKatalog, ADatasetThatStandsForANameGivesItsOwnFieldsAndColumnTitles) {
    db::MemTable fis("Fis");
    fis.addField("PLAKA", db::FieldType::String, 15);
    fis.addField("TUTAR", db::FieldType::Float);
    fis.props("PLAKA").displayLabel = QStringLiteral("Plaka");
    fis.open();
    FisVeriSeti = &fis;
    f->MvRapor->Design(QString());
    ASSERT_EQ(kayit->acilis, 1);
    QStringList fisSatirlari = kayit->alanlar.filter("|FIS|");
    EXPECT_EQ(fisSatirlari, (QStringList{"ARAC|Araç Bilgileri|FIS|Fiş ve Makbuz|PLAKA|Plaka|",
                                         "ARAC|Araç Bilgileri|FIS|Fiş ve Makbuz|TUTAR|TUTAR|"}));
    // read anew at every opening: the ticket is printed, the table is back
    FisVeriSeti = nullptr;
    f->MvRapor->Design(QString());
    EXPECT_EQ(veriAdlari(kayit->alanlar).at("FIS"), tabloSutunlari("HAREKET"));
}

TEST_F(AnaFRaporKatalog, EveryListedParameterIsAnsweredAndOthersAreLeftAlone) {
    f->setWindowTitle(QStringLiteral("Mordaven Vandrel - Otopark"));
    const QStringList liste = f->MvRapor->ParametreList;
    ASSERT_FALSE(liste.isEmpty());
    const std::map<QString, QString> beklenen{{"KULLANICI", "SYSDBA"},
                                              {"PERSONEL", QString::fromUtf8("Ayşe Yılmaz")},
                                              {"PROGRAM", "Mordaven Vandrel - Otopark"}};
    QStringList adlar;
    for (const QString& satir : liste) {
        ASSERT_TRUE(satir.contains('|')) << satir.toStdString();
        EXPECT_FALSE(satir.section('|', 1).trimmed().isEmpty()) << "a description for " << satir.toStdString();
        adlar << satir.section('|', 0, 0);
    }
    ASSERT_EQ(adlar.size(), int(beklenen.size()));
    rapor::StreamObject* eleman = nullptr;
    for (const QString& ad : adlar) {
        QString deger;
        f->MvRapor->DoGetParam(eleman, ad, deger);
        ASSERT_TRUE(beklenen.count(ad)) << ad.toStdString();
        EXPECT_EQ(deger, beklenen.at(ad)) << ad.toStdString();
    }
    // a name the program does not answer stays as it came (the runner prints "ERROR")
    QString deger = QStringLiteral("once");
    f->MvRapor->DoGetParam(eleman, QStringLiteral("FIRMA"), deger);
    EXPECT_EQ(deger, "once");
}

} // namespace
