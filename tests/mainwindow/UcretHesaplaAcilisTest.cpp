// The main window's side: the migration at the end of the start-up
// sequence, and the fee service the other windows call.
#include "tests/mainwindow/AnaFFixture.h"

#include "data/D_GenelU.h"
#include "platform/db/DataSet.h"
#include "platform/db/Statement.h"
#include "tests/support/TempProgram.h"

namespace {

class UcretHesaplaAcilis : public AnaFFixture {
protected:
    void SetUp() override {
        AnaFFixture::SetUp();
        const QString yol = QDir(home.path()).filePath("Data/VANDREL.FDB");
        QDir(home.path()).mkpath("Data");
        testsupport::makeCurrentDatabase(yol);
        dGenel = std::make_unique<TD_Genel>();
        D_Genel = dGenel.get();
        D_Genel->Vandrel_DB.setParams(testsupport::embeddedParams(yol));
        D_Genel->Vandrel_DB.connect();
    }
    void TearDown() override {
        f.reset();
        D_Genel = nullptr;
        dGenel.reset();
        AnaFFixture::TearDown();
    }
    void calistir(const QString& sql) {
        db::Transaction tr(D_Genel->Vandrel_DB);
        db::Statement::executeImmediate(D_Genel->Vandrel_DB, tr, sql);
        tr.commit();
    }
    int sayi(const QString& sql) {
        db::Transaction tr(D_Genel->Vandrel_DB);
        db::Statement q(D_Genel->Vandrel_DB, &tr);
        q.execute(sql);
        const int n = q.fetch() ? q.value(0).toInt() : -1;
        q.close();
        tr.commit();
        return n;
    }

    std::unique_ptr<TD_Genel> dGenel;
};

TEST_F(UcretHesaplaAcilis, StartUpRunsTheTariffMigrationOnceConnected) {
    calistir("INSERT INTO AYARUCRET (BLUCRKODU, BLMASKODU, TANIMI, TARIFE_TURU, SAATDAKIKA, GUNLUK, "
             "HESAPLAMA_TURU, DETAY_KULLAN) VALUES (1, 0, 'Eski', 2, '0', 30, 1, 1)");
    calistir("INSERT INTO AYARUCRET (BLUCRKODU, BLMASKODU, TANIMI, TARIFE_TURU, SAATDAKIKA, GUNLUK, "
             "HESAPLAMA_TURU, DETAY_KULLAN) VALUES (2, 0, 'Standart', 1, '0', 10, 1, 1)");
    calistir("SET GENERATOR AYARUCRET_GEN TO 2");
    acilis();
    EXPECT_FALSE(AcilisBekliyor);
    EXPECT_EQ(sayi("SELECT COUNT(*) FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = 'UPDATE_TARIFE_SISTEMI'"), 1);
    EXPECT_EQ(sayi("SELECT COUNT(*) FROM AYARUCRET WHERE BLMASKODU = 1"), 1);
    EXPECT_EQ(sayi("SELECT COUNT(*) FROM AYARUCRET WHERE BLMASKODU = 2"), 1);
    EXPECT_EQ(kutular.count(), 0);
}

TEST_F(UcretHesaplaAcilis, FeeServiceOfTheMainWindow) {
    calistir("INSERT INTO AYARUCRET (BLUCRKODU, BLMASKODU, TANIMI, TARIFE_TURU, SAATDAKIKA, GUNLUK, BITIS1, "
             "UCRET1, HESAPLAMA_TURU, DETAY_KULLAN) VALUES (1, 0, 'Gunluk', 2, '0', 30, 3, 10, 1, 1)");
    db::MemTable giris("Giris");
    giris.addField("GIRISTARIHI", db::FieldType::Date);
    giris.addField("GIRISSAATI", db::FieldType::Time);
    giris.open();
    giris.append();
    giris.fieldByName("GIRISTARIHI").setValue(QDate(2024, 5, 16));
    giris.fieldByName("GIRISSAATI").setValue(QTime(8, 15, 30));
    giris.post();
    acilis();   // the program clock: 17 May 2024 10:15:30

    // 16 May 08:15:30 to 17 May 10:15:30: D 1 = 30, L 2 in the band = 10.
    EXPECT_NEAR(double(f->UcretHesapla(&giris, 1)), 40, 1e-9);
    EXPECT_NEAR(double(f->SureHesapla(3600, QDate(2024, 5, 16), ProgramTarihi, QTime(8, 15, 30), ProgramSaati)),
                26, 1e-12);
}

} // namespace
