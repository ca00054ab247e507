// The main window's side: the migration at the end of the start-up
// sequence, and the fee service the other windows call.
#include "tests/mainwindow/AnaFFixture.h"

#include "platform/db/DataSet.h"
#include "tests/support/DataModuleFixture.h"

namespace {

// The main window over the connected data module (D_Genel points at it).
class UcretHesaplaAcilis : public AnaFFixture {
protected:
    void calistir(const QString& sql) { dm.exec(sql); }
    int sayi(const QString& sql) {
        const QVariant v = dm.scalar(sql);
        return v.isValid() ? v.toInt() : -1;
    }

    testsupport::ConnectedDataModule dm;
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
