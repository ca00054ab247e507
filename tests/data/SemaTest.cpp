// The schema the program works on: the empty databases made by code, and
// the main database after every upgrade item, checked against the schema
// tables as documented (written out here, not taken from the item list).
#include "data/BosVeritabani.h"
#include "data/GuncellemeMaddeleri.h"
#include "data/MvKPasswordGuncelle.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/text/Cp1254.h"
#include "tests/support/TempDatabase.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>

#include <ibase.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Liste = std::vector<std::string>;

struct Tablo {
    // Compared with the text that kolonlar() builds for the table of this name, so the spelling of
    // each entry must match that function's output exactly.
    const char* ad;
    // Order matters because semaAyni compares these vectors as they stand. No entry names a
    // character set, since kolonlar() leaves WIN1254 out, and PXW_TURK appears only where the
    // column's collation differs from its character set's name.
    Liste kolonlar;  // "NAME TYPE[ collation][ NOT NULL]" in column order
};

// ---------------------------------------------------------------------------
// Expected schemas

// The shipped empty database.
const Tablo kBosSema[] = {
    {"HAREKET",
     {
       "BLHRKKODU DOUBLE PRECISION NOT NULL", "HAREKETKODU VARCHAR(20)", "PLAKA VARCHAR(15) PXW_TURK",
       "GIRISTARIHI DATE", "GIRISSAATI TIME", "CIKISTARIHI DATE", "CIKISSAATI TIME",
       "TOPLAMUCRET DOUBLE PRECISION", "ODENEN DOUBLE PRECISION", "ODEMETURU INTEGER",
       "ARACDURUM VARCHAR(1)", "ABONE VARCHAR(1)",
     }},
    {"AYAR",
     {
       "BLAYARKODU DOUBLE PRECISION NOT NULL", "PARKADI VARCHAR(50)", "YETKILI VARCHAR(40)",
       "KAPASITE INTEGER", "EMAIL VARCHAR(50)", "TEL VARCHAR(20)", "FAX VARCHAR(20)", "ADRES VARCHAR(200)",
       "PARABIRIMI VARCHAR(15)", "PARASIMGE VARCHAR(5)", "PARAKUCUKBIRIM VARCHAR(15)",
       "PARAKUCUKSIMGE VARCHAR(5)", "PARAORAN INTEGER", "HASSASIYET INTEGER", "OTOFISNOVER VARCHAR(1)",
       "FISBASAMAKSAYI VARCHAR(20)", "FISBASEK VARCHAR(10)", "FISSONEK VARCHAR(10)",
       "PLAKAKONTROL VARCHAR(1)", "FISYAZ VARCHAR(1)", "BITIS1 DOUBLE PRECISION", "BITIS2 DOUBLE PRECISION",
       "BITIS3 DOUBLE PRECISION", "BITIS4 DOUBLE PRECISION", "BITIS5 DOUBLE PRECISION",
       "BITIS6 DOUBLE PRECISION", "UCRET1 DOUBLE PRECISION", "UCRET2 DOUBLE PRECISION",
       "UCRET3 DOUBLE PRECISION", "UCRET4 DOUBLE PRECISION", "UCRET5 DOUBLE PRECISION",
       "UCRET6 DOUBLE PRECISION", "ABONELIKUCRETI DOUBLE PRECISION", "GUNLUK DOUBLE PRECISION",
     }},
    {"ABONE",
     {
       "BLABONEKODU DOUBLE PRECISION NOT NULL", "ADI VARCHAR(20) PXW_TURK", "SOYADI VARCHAR(20) PXW_TURK",
       "ISYERIADI VARCHAR(50)", "VERGIDAIRE VARCHAR(20)", "VARGINO VARCHAR(20)", "EVTEL VARCHAR(15)",
       "ISTEL VARCHAR(15)", "CEPTEL VARCHAR(15)", "ADRES VARCHAR(150)", "MARKA VARCHAR(15)",
       "MODEL VARCHAR(4)", "RENK VARCHAR(15)", "ABONELIKBITIS DATE", "AKTIF VARCHAR(1)",
       "PLAKA VARCHAR(15) PXW_TURK",
     }},
    {"PERSONEL",
     {
       "BLPERKODU DOUBLE PRECISION NOT NULL", "OZELKODU VARCHAR(20)", "ADI VARCHAR(20) PXW_TURK",
       "SOYADI VARCHAR(20) PXW_TURK", "BABA_ADI VARCHAR(20)", "DOG_YERI VARCHAR(20)", "DOG_TARIHI DATE",
       "SICIL_NO VARCHAR(20)", "TELEFONU VARCHAR(20)", "CEP_TEL VARCHAR(20)", "E_MAIL VARCHAR(50)",
       "BANKA_ADI VARCHAR(40)", "BANKA_NO VARCHAR(20)", "ADRES VARCHAR(200)", "ACIKLAMA VARCHAR(200)",
       "USERNAME VARCHAR(20) PXW_TURK", "GIRISCIKIS VARCHAR(1)", "USERPWD VARCHAR(20)",
     }},
};

// The main database after every upgrade item.
const Tablo kGuncelSema[] = {
    {"HAREKET",
     {
       "BLHRKKODU DOUBLE PRECISION NOT NULL", "HAREKETKODU VARCHAR(20)", "PLAKA VARCHAR(15) PXW_TURK",
       "GIRISTARIHI DATE", "GIRISSAATI TIME", "CIKISTARIHI DATE", "CIKISSAATI TIME",
       "TOPLAMUCRET DOUBLE PRECISION", "ODENEN DOUBLE PRECISION", "ODEMETURU INTEGER",
       "ARACDURUM VARCHAR(1)", "ABONE VARCHAR(1)", "GIREN VARCHAR(20)", "CIKAN VARCHAR(20)",
       "ICYIKAMA VARCHAR(1)", "DISYIKAMA VARCHAR(1)", "ICDISYIKAMA VARCHAR(1)", "EKUCRET DOUBLE PRECISION",
       "ACIKLA VARCHAR(200)", "UCR_TURU DOUBLE PRECISION", "OZEL_TANIM1 VARCHAR(100) PXW_TURK",
       "OZEL_TANIM2 VARCHAR(100) PXW_TURK", "BLYEKODU DOUBLE PRECISION", "EVRAKNO VARCHAR(30)",
       "TUTARTURU VARCHAR(1)", "KASA VARCHAR(1)", "PTS_DURUM SMALLINT", "UCR_TURU_GUNLUK SMALLINT",
       "PESIN SMALLINT", "BARIYERNO SMALLINT", "PTS_ISTASYON VARCHAR(60)",
     }},
    {"AYAR",
     {
       "BLAYARKODU DOUBLE PRECISION NOT NULL", "PARKADI VARCHAR(50)", "YETKILI VARCHAR(40)",
       "KAPASITE INTEGER", "EMAIL VARCHAR(50)", "TEL VARCHAR(20)", "FAX VARCHAR(20)", "ADRES VARCHAR(200)",
       "PARABIRIMI VARCHAR(15)", "PARASIMGE VARCHAR(5)", "PARAKUCUKBIRIM VARCHAR(15)",
       "PARAKUCUKSIMGE VARCHAR(5)", "PARAORAN INTEGER", "HASSASIYET INTEGER", "OTOFISNOVER VARCHAR(1)",
       "FISBASAMAKSAYI VARCHAR(20)", "FISBASEK VARCHAR(10)", "FISSONEK VARCHAR(10)",
       "PLAKAKONTROL VARCHAR(1)", "FISYAZ VARCHAR(1)", "BITIS1 DOUBLE PRECISION", "BITIS2 DOUBLE PRECISION",
       "BITIS3 DOUBLE PRECISION", "BITIS4 DOUBLE PRECISION", "BITIS5 DOUBLE PRECISION",
       "BITIS6 DOUBLE PRECISION", "UCRET1 DOUBLE PRECISION", "UCRET2 DOUBLE PRECISION",
       "UCRET3 DOUBLE PRECISION", "UCRET4 DOUBLE PRECISION", "UCRET5 DOUBLE PRECISION",
       "UCRET6 DOUBLE PRECISION", "ABONELIKUCRETI DOUBLE PRECISION", "GUNLUK DOUBLE PRECISION",
       "ICYIKAMA DOUBLE PRECISION", "DISYIKAMA DOUBLE PRECISION", "ICDISYIKAMA DOUBLE PRECISION",
       "PROG_SURUM VARCHAR(15)", "SAATDAKIKA VARCHAR(1)", "SIFIRSIL VARCHAR(1)", "MAKBUZYAZ VARCHAR(1)",
       "OTOFISYAZ VARCHAR(1)", "ABONE_FIS VARCHAR(1)", "ABONE_MAKBUZ VARCHAR(1) PXW_TURK",
       "BITIS7 DOUBLE PRECISION", "BITIS8 DOUBLE PRECISION", "BITIS9 DOUBLE PRECISION",
       "BITIS10 DOUBLE PRECISION", "BITIS11 DOUBLE PRECISION", "BITIS12 DOUBLE PRECISION",
       "UCRET7 DOUBLE PRECISION", "UCRET8 DOUBLE PRECISION", "UCRET9 DOUBLE PRECISION",
       "UCRET10 DOUBLE PRECISION", "UCRET11 DOUBLE PRECISION", "UCRET12 DOUBLE PRECISION",
       "GIRISBEKLEMESURESI INTEGER", "OTOGIRISUCR_TURU DOUBLE PRECISION", "BITIS13 DOUBLE PRECISION",
       "BITIS14 DOUBLE PRECISION", "BITIS15 DOUBLE PRECISION", "BITIS16 DOUBLE PRECISION",
       "BITIS17 DOUBLE PRECISION", "BITIS18 DOUBLE PRECISION", "BITIS19 DOUBLE PRECISION",
       "BITIS20 DOUBLE PRECISION", "BITIS21 DOUBLE PRECISION", "BITIS22 DOUBLE PRECISION",
       "BITIS23 DOUBLE PRECISION", "BITIS24 DOUBLE PRECISION", "UCRET13 DOUBLE PRECISION",
       "UCRET14 DOUBLE PRECISION", "UCRET15 DOUBLE PRECISION", "UCRET16 DOUBLE PRECISION",
       "UCRET17 DOUBLE PRECISION", "UCRET18 DOUBLE PRECISION", "UCRET19 DOUBLE PRECISION",
       "UCRET20 DOUBLE PRECISION", "UCRET21 DOUBLE PRECISION", "UCRET22 DOUBLE PRECISION",
       "UCRET23 DOUBLE PRECISION", "UCRET24 DOUBLE PRECISION", "GUN1 INTEGER", "GUN1_1 INTEGER",
       "GUN2 INTEGER", "GUN2_1 INTEGER", "GUN3 INTEGER", "GUN3_1 INTEGER", "GUN4 INTEGER", "GUN4_1 INTEGER",
       "GUN_YUZDE1 DOUBLE PRECISION", "GUN_YUZDE2 DOUBLE PRECISION", "GUN_YUZDE3 DOUBLE PRECISION",
       "GUN_YUZDE4 DOUBLE PRECISION", "TARIFE_DEGISTIR SMALLINT", "BASLAMA_SAATI TIME", "BITIS_SAATI TIME",
       "YENI_TARIFE DOUBLE PRECISION", "ABONEBITUYAR SMALLINT", "ABONEBITGUNONCE INTEGER",
       "ABONEBITTEKRAR INTEGER", "PESINCALISMA SMALLINT", "PESINUCRET DOUBLE PRECISION",
       "DIREKTCIKIS SMALLINT",
     }},
    {"AYARUCRET",
     {
       "BLUCRKODU DOUBLE PRECISION NOT NULL", "TANIMI VARCHAR(50) PXW_TURK", "SAATDAKIKA VARCHAR(1)",
       "BITIS1 DOUBLE PRECISION", "BITIS2 DOUBLE PRECISION", "BITIS3 DOUBLE PRECISION",
       "BITIS4 DOUBLE PRECISION", "BITIS5 DOUBLE PRECISION", "BITIS6 DOUBLE PRECISION",
       "UCRET1 DOUBLE PRECISION", "UCRET2 DOUBLE PRECISION", "UCRET3 DOUBLE PRECISION",
       "UCRET4 DOUBLE PRECISION", "UCRET5 DOUBLE PRECISION", "UCRET6 DOUBLE PRECISION",
       "ABONELIKUCRETI DOUBLE PRECISION", "GUNLUK DOUBLE PRECISION", "ICYIKAMA DOUBLE PRECISION",
       "DISYIKAMA DOUBLE PRECISION", "ICDISYIKAMA DOUBLE PRECISION", "BITIS7 DOUBLE PRECISION",
       "BITIS8 DOUBLE PRECISION", "BITIS9 DOUBLE PRECISION", "BITIS10 DOUBLE PRECISION",
       "BITIS11 DOUBLE PRECISION", "BITIS12 DOUBLE PRECISION", "UCRET7 DOUBLE PRECISION",
       "UCRET8 DOUBLE PRECISION", "UCRET9 DOUBLE PRECISION", "UCRET10 DOUBLE PRECISION",
       "UCRET11 DOUBLE PRECISION", "UCRET12 DOUBLE PRECISION", "BITIS13 DOUBLE PRECISION",
       "BITIS14 DOUBLE PRECISION", "BITIS15 DOUBLE PRECISION", "BITIS16 DOUBLE PRECISION",
       "BITIS17 DOUBLE PRECISION", "BITIS18 DOUBLE PRECISION", "BITIS19 DOUBLE PRECISION",
       "BITIS20 DOUBLE PRECISION", "BITIS21 DOUBLE PRECISION", "BITIS22 DOUBLE PRECISION",
       "BITIS23 DOUBLE PRECISION", "BITIS24 DOUBLE PRECISION", "UCRET13 DOUBLE PRECISION",
       "UCRET14 DOUBLE PRECISION", "UCRET15 DOUBLE PRECISION", "UCRET16 DOUBLE PRECISION",
       "UCRET17 DOUBLE PRECISION", "UCRET18 DOUBLE PRECISION", "UCRET19 DOUBLE PRECISION",
       "UCRET20 DOUBLE PRECISION", "UCRET21 DOUBLE PRECISION", "UCRET22 DOUBLE PRECISION",
       "UCRET23 DOUBLE PRECISION", "UCRET24 DOUBLE PRECISION", "GUN1 INTEGER", "GUN1_1 INTEGER",
       "GUN2 INTEGER", "GUN2_1 INTEGER", "GUN3 INTEGER", "GUN3_1 INTEGER", "GUN4 INTEGER", "GUN4_1 INTEGER",
       "GUN_YUZDE1 DOUBLE PRECISION", "GUN_YUZDE2 DOUBLE PRECISION", "GUN_YUZDE3 DOUBLE PRECISION",
       "GUN_YUZDE4 DOUBLE PRECISION", "PESINUCRET DOUBLE PRECISION", "TARIFE_TURU SMALLINT",
       "HESAPLAMA_TURU SMALLINT", "BLMASKODU DOUBLE PRECISION", "TARIFE_TARIHI DATE",
       "DETAY_KULLAN SMALLINT", "SABIT_PARK_UCRETI DOUBLE PRECISION", "SURE_HESABINI_SAATSIZYAP SMALLINT",
       "IND_UYGULA SMALLINT", "IND_BASLAMA_SURESI INTEGER", "IND_ORANI DOUBLE PRECISION",
     }},
    {"ABONE",
     {
       "BLABONEKODU DOUBLE PRECISION NOT NULL", "ADI VARCHAR(20) PXW_TURK", "SOYADI VARCHAR(20) PXW_TURK",
       "ISYERIADI VARCHAR(50)", "VERGIDAIRE VARCHAR(20)", "VARGINO VARCHAR(20)", "EVTEL VARCHAR(15)",
       "ISTEL VARCHAR(15)", "CEPTEL VARCHAR(15)", "ADRES VARCHAR(150)", "MARKA VARCHAR(15)",
       "MODEL VARCHAR(4)", "RENK VARCHAR(15)", "ABONELIKBITIS DATE", "AKTIF VARCHAR(1)",
       "PLAKA VARCHAR(15) PXW_TURK", "PARKGIRISI INTEGER", "UCR_TURU INTEGER",
       "KARTNO VARCHAR(50) PXW_TURK", "ICYIKAMA SMALLINT", "DISYIKAMA SMALLINT", "ICDISYIKAMA SMALLINT",
       "ACIKLAMA VARCHAR(150)", "UYAR SMALLINT",
     }},
    {"ARAC",
     {
       "BLARACKODU DOUBLE PRECISION NOT NULL", "BLABONEKODU DOUBLE PRECISION", "PLAKA VARCHAR(15) PXW_TURK",
       "MARKA VARCHAR(15) PXW_TURK", "MODEL VARCHAR(4) PXW_TURK", "RENK VARCHAR(15) PXW_TURK",
       "ACIKLAMA VARCHAR(200) PXW_TURK", "SOFOR VARCHAR(100) PXW_TURK", "UCR_TURU INTEGER",
       "KARTNO VARCHAR(50) PXW_TURK",
     }},
    {"PERSONEL",
     {
       "BLPERKODU DOUBLE PRECISION NOT NULL", "OZELKODU VARCHAR(20)", "ADI VARCHAR(20) PXW_TURK",
       "SOYADI VARCHAR(20) PXW_TURK", "BABA_ADI VARCHAR(20)", "DOG_YERI VARCHAR(20)", "DOG_TARIHI DATE",
       "SICIL_NO VARCHAR(20)", "TELEFONU VARCHAR(20)", "CEP_TEL VARCHAR(20)", "E_MAIL VARCHAR(50)",
       "BANKA_ADI VARCHAR(40)", "BANKA_NO VARCHAR(20)", "ADRES VARCHAR(200)", "ACIKLAMA VARCHAR(200)",
       "USERNAME VARCHAR(20) PXW_TURK", "GIRISCIKIS VARCHAR(1)", "USERPWD VARCHAR(32)",
       "YETKILER BLOB SUB_TYPE 1 SEGMENT SIZE 80",
     }},
    {"CEKICI_FIRMA",
     {
       "BLCFKODU DOUBLE PRECISION NOT NULL", "ADI VARCHAR(20) PXW_TURK", "SOYADI VARCHAR(20) PXW_TURK",
       "FIRMA VARCHAR(50) PXW_TURK", "VERGIDAIRE VARCHAR(20)", "VARGINO VARCHAR(20)", "TEL VARCHAR(15)",
       "ISTEL VARCHAR(15)", "CEPTEL VARCHAR(15)", "ADRES VARCHAR(150)", "AKTIF VARCHAR(1)",
     }},
    {"CEKICI",
     {
       "BLCKKODU DOUBLE PRECISION NOT NULL", "BLCFKODU DOUBLE PRECISION", "PLAKA VARCHAR(15) PXW_TURK",
       "MARKA VARCHAR(15) PXW_TURK", "ACIKLAMA VARCHAR(200) PXW_TURK", "SOFOR VARCHAR(100) PXW_TURK",
       "ARACTANIM VARCHAR(50) PXW_TURK", "TEL VARCHAR(20)", "CEP VARCHAR(20)",
       "EHLIYETNO VARCHAR(20) PXW_TURK", "EHLIYETSINIF VARCHAR(10) PXW_TURK",
       "KMBAZINDAUCRET DOUBLE PRECISION",
     }},
    {"TRAFIKEKIP",
     {
       "BLEKKODU DOUBLE PRECISION NOT NULL", "EKIPTANIM VARCHAR(100) PXW_TURK",
       "KARAKOL VARCHAR(100) PXW_TURK", "K_TEL1 VARCHAR(20) PXW_TURK", "K_TEL2 VARCHAR(20) PXW_TURK",
       "ADRES VARCHAR(200) PXW_TURK", "EACIKLAMA VARCHAR(100) PXW_TURK", "AADI VARCHAR(30) PXW_TURK",
       "ASOYADI VARCHAR(30) PXW_TURK", "ASICILNO VARCHAR(30) PXW_TURK", "ATELSIZKOD VARCHAR(30) PXW_TURK",
       "A_TEL VARCHAR(20) PXW_TURK", "ACEP VARCHAR(20) PXW_TURK", "ABIRIMI VARCHAR(50) PXW_TURK",
       "AACIKLAMA VARCHAR(100) PXW_TURK",
     }},
    {"POLIS",
     {
       "BLPLKODU DOUBLE PRECISION NOT NULL", "BLEKKODU DOUBLE PRECISION", "ADI VARCHAR(30) PXW_TURK",
       "SOYADI VARCHAR(30) PXW_TURK", "TELSIZKODU VARCHAR(50) PXW_TURK", "OZEL1 VARCHAR(50) PXW_TURK",
       "OZEL2 VARCHAR(50) PXW_TURK", "SICILNO VARCHAR(50) PXW_TURK", "BIRIMI VARCHAR(50) PXW_TURK",
       "CEP VARCHAR(20) PXW_TURK", "TEL VARCHAR(20) PXW_TURK", "ACIKLAMA VARCHAR(100) PXW_TURK",
     }},
    {"TRAFIKMEN_ACIKLAMA",
     {
       "BLKODU DOUBLE PRECISION NOT NULL", "ACIKLAMA VARCHAR(200) PXW_TURK",
     }},
    {"YEDIEMIN",
     {
       "BLYEKODU DOUBLE PRECISION NOT NULL", "EVRAKTARIHI DATE", "EVRAKNO VARCHAR(50) PXW_TURK",
       "BLEKKODU DOUBLE PRECISION", "KAZALI VARCHAR(1)", "ILGILIKURUMDOSYA VARCHAR(20) PXW_TURK",
       "ILGILIKURUMEVRAKNO VARCHAR(50) PXW_TURK", "ILGILIKURUM VARCHAR(50) PXW_TURK",
       "ARACLAKAZA VARCHAR(1)", "DIGERARACPLAKA VARCHAR(20)", "OLUMLU VARCHAR(1)",
       "KISAISIMLER VARCHAR(200) PXW_TURK", "EADI VARCHAR(30) PXW_TURK", "ESOYADI VARCHAR(30) PXW_TURK",
       "EVERIYER VARCHAR(30) PXW_TURK", "EBELGENO VARCHAR(10) PXW_TURK", "EVERITARIH DATE",
       "ECIHAZ VARCHAR(100) PXW_TURK", "ESINIFI VARCHAR(5) PXW_TURK", "EIL_ILCE VARCHAR(30) PXW_TURK",
       "EMAHALLE VARCHAR(30) PXW_TURK", "ECILT VARCHAR(30) PXW_TURK", "EKUTUK VARCHAR(30) PXW_TURK",
       "ESAYFA VARCHAR(30) PXW_TURK", "EBABA VARCHAR(30) PXW_TURK", "EANNE VARCHAR(30) PXW_TURK",
       "EDOGUMYERI VARCHAR(30) PXW_TURK", "EDOGUMTARIHI DATE", "EKAN VARCHAR(10) PXW_TURK",
       "EDUZENLEYEN VARCHAR(30) PXW_TURK", "ARACTABULUNAN VARCHAR(300) PXW_TURK",
       "ARACTRAFIKTEN VARCHAR(30) PXW_TURK", "RVERILDIGIYER VARCHAR(30) PXW_TURK",
       "RPLAKA VARCHAR(20) PXW_TURK", "RTEHSCILSIRA VARCHAR(20) PXW_TURK", "RMARKA VARCHAR(30) PXW_TURK",
       "RTICARIADI VARCHAR(30) PXW_TURK", "RCINSI VARCHAR(30) PXW_TURK", "RMOTORNO VARCHAR(30) PXW_TURK",
       "RSASENO VARCHAR(30) PXW_TURK", "RNETAGIRLIK FLOAT", "RKATARAGIRLIGI FLOAT", "RKOLTUKSAYISI INTEGER",
       "RSILIDIRHACMI FLOAT", "RYAKIT VARCHAR(20) PXW_TURK", "RKULLANIMAMACI VARCHAR(50) PXW_TURK",
       "RILKTESCILTARIHI DATE", "RTESCILTARIHI DATE", "RARACTIPI VARCHAR(20) PXW_TURK",
       "RMODELARACSINIF VARCHAR(50) PXW_TURK", "RARACRENGI VARCHAR(15) PXW_TURK", "RAZAMIYUK FLOAT",
       "RROAZAMIYUK FLOAT", "RAYAKTAYOLCU INTEGER", "RMOTORGUCU VARCHAR(20)",
       "RGUCAGO VARCHAR(30) PXW_TURK", "RTIPONAYNO VARCHAR(20)", "RTCKIMLIKVERGINO VARCHAR(20)",
       "RSOYADIUNVAN VARCHAR(100) PXW_TURK", "RADI VARCHAR(50) PXW_TURK", "RADRESI VARCHAR(200) PXW_TURK",
       "RARACHAKSAHIBI VARCHAR(200) PXW_TURK", "RNOTERSATISTARIH DATE",
       "RNOTERSATISNO VARCHAR(20) PXW_TURK", "RNOTERINADI VARCHAR(30) PXW_TURK",
       "RONAYLAYANSICIL VARCHAR(20) PXW_TURK", "RBELGESERINO VARCHAR(30) PXW_TURK",
       "RDIGERBILGILER VARCHAR(200) PXW_TURK", "BLCKKODU DOUBLE PRECISION", "BLCFKODU DOUBLE PRECISION",
       "ZAMANISLEM VARCHAR(20)", "MESAFEMIKTAR FLOAT", "MESAFE VARCHAR(10)", "TOPLAMODENMESIGEREKEN FLOAT",
       "ARACGELISTARIHI DATE", "ARACGELISZAMANI TIME", "RRENK VARCHAR(20) PXW_TURK",
       "YEACIKLAMA VARCHAR(200) PXW_TURK", "MENNEDENI VARCHAR(100) PXW_TURK",
       "MENADRESI VARCHAR(200) PXW_TURK", "GUNDUZ VARCHAR(1)", "GECE VARCHAR(1)", "HACIZ VARCHAR(1)",
       "GUVENLIK VARCHAR(1)", "VANDRELTARIFESI DOUBLE PRECISION", "TESLIMALANVANDREL VARCHAR(80) PXW_TURK",
       "CIKISBELGETARIHI DATE", "CIKISBELGENO VARCHAR(30)", "CIKISTARIHI DATE", "CIKISZAMANI TIME",
       "FATURANO VARCHAR(30)", "VANDRELTUCRET FLOAT", "TESLIMEDENVANDREL VARCHAR(80) PXW_TURK",
       "TESLIMALAN VARCHAR(80) PXW_TURK", "CIKISACIKLAMA VARCHAR(200) PXW_TURK",
       "CIKISTALIMATIVERENEKIPBLKODU DOUBLE PRECISION", "MENEDENBIRIMBLKODU DOUBLE PRECISION",
       "ARACIMENEDENBIRIM VARCHAR(50) PXW_TURK", "MAKNO VARCHAR(20) PXW_TURK",
       "CIKISTALIMATIVERENBIRIMADI VARCHAR(50) PXW_TURK", "TCKIMLIKNO VARCHAR(11) PXW_TURK",
       "FIILIHACIZ SMALLINT", "EKUCRET FLOAT", "EKUCRET_ACIKLAMA VARCHAR(50)",
       "CEKICININALDIGIYER VARCHAR(100) PXW_TURK",
     }},
    {"HESAP",
     {
       "BLHSKODU DOUBLE PRECISION NOT NULL", "BLYEKODU DOUBLE PRECISION", "BLCKKODU DOUBLE PRECISION",
       "BLCFKODU DOUBLE PRECISION", "ALACAK FLOAT", "BORC DOUBLE PRECISION",
       "ACIKLAMA VARCHAR(200) PXW_TURK", "ISLEMTURU VARCHAR(20) PXW_TURK", "ISLEMTARIHI DATE",
       "VADETARIHI DATE", "BLUYEKODU DOUBLE PRECISION", "BLABONEKODU DOUBLE PRECISION",
       "EVRAKNO VARCHAR(30) PXW_TURK",
     }},
    {"DOSYA",
     {
       "BLKODU DOUBLE PRECISION NOT NULL", "BAGKODU VARCHAR(30)", "DOSYAADI VARCHAR(75) PXW_TURK",
       "ACIKLAMA VARCHAR(100) PXW_TURK", "OZELKODU VARCHAR(30) PXW_TURK",
       "FILEDATA BLOB SUB_TYPE 0 SEGMENT SIZE 80", "ZIPLI_DOSYA INTEGER",
     }},
    {"TELEFON_ADRES",
     {
       "BLKODU DOUBLE PRECISION NOT NULL", "ADI VARCHAR(20) PXW_TURK", "SOYADI VARCHAR(20) PXW_TURK",
       "HITAP VARCHAR(20) PXW_TURK", "MESLEGI VARCHAR(30) PXW_TURK", "TICARI_UNVANI VARCHAR(75) PXW_TURK",
       "GRUBU VARCHAR(20) PXW_TURK", "ARA_GRUBU VARCHAR(20) PXW_TURK", "ALT_GRUBU VARCHAR(20) PXW_TURK",
       "OZEL_KODU1 VARCHAR(20) PXW_TURK", "OZEL_KODU2 VARCHAR(20) PXW_TURK",
       "OZEL_KODU3 VARCHAR(20) PXW_TURK", "HATIRLATMA VARCHAR(15) PXW_TURK",
       "TIC_ADRES VARCHAR(120) PXW_TURK", "TIC_PSKODU VARCHAR(10) PXW_TURK",
       "TIC_ILCE VARCHAR(25) PXW_TURK", "TIC_IL VARCHAR(25) PXW_TURK", "TIC_ULKE VARCHAR(20) PXW_TURK",
       "TIC_TEL1 VARCHAR(20) PXW_TURK", "TIC_TEL2 VARCHAR(20) PXW_TURK", "TIC_FAX VARCHAR(20) PXW_TURK",
       "TIC_WEB VARCHAR(100) PXW_TURK", "TIC_EMAIL VARCHAR(60) PXW_TURK",
       "TIC_HESAPNO1 VARCHAR(30) PXW_TURK", "TIC_HESAPNO2 VARCHAR(30) PXW_TURK",
       "TIC_BANKA1 VARCHAR(30) PXW_TURK", "TIC_BANKA2 VARCHAR(30) PXW_TURK",
       "TIC_VERGI_NO VARCHAR(20) PXW_TURK", "TIC_VERGI_DR VARCHAR(25) PXW_TURK",
       "OZEL_ADRES VARCHAR(120) PXW_TURK", "OZEL_PSKODU VARCHAR(10) PXW_TURK",
       "OZEL_ILCE VARCHAR(20) PXW_TURK", "OZEL_IL VARCHAR(20) PXW_TURK", "OZEL_ULKE VARCHAR(20) PXW_TURK",
       "OZEL_EV_TEL VARCHAR(20) PXW_TURK", "OZEL_FAX VARCHAR(20) PXW_TURK",
       "OZEL_CEP_TEL VARCHAR(20) PXW_TURK", "OZEL_CAGRI VARCHAR(15) PXW_TURK",
       "OZEL_DOMAIN VARCHAR(100) PXW_TURK", "OZEL_EMAIL VARCHAR(60) PXW_TURK",
       "OZEL_HESAPNO VARCHAR(30) PXW_TURK", "OZEL_BANKA VARCHAR(30) PXW_TURK",
       "OZEL_SICILNO VARCHAR(30) PXW_TURK", "NOT1 VARCHAR(100) PXW_TURK", "NOT2 VARCHAR(100) PXW_TURK",
       "NOT3 VARCHAR(100) PXW_TURK", "NOT4 VARCHAR(100) PXW_TURK", "KAYIT_TARIH DATE",
       "KAYDEDEN VARCHAR(20) PXW_TURK", "DEGISTIREN VARCHAR(20) PXW_TURK", "DEGISTIRME_TARIHI DATE",
     }},
    {"BARIYERLOG",
     {
       "BLKODU BIGINT NOT NULL", "ISLEMTURU SMALLINT", "TARIHI DATE", "SAATI TIME",
       "ACIKLAMA VARCHAR(250) PXW_TURK", "KAYDEDEN VARCHAR(20) PXW_TURK",
     }},
};

// One entry per index segment, so a two-column index such as I_HAREKET_GIRIS appears once per
// column. The list is written in item order and passed through sirala before it is compared with
// the ORDER BY 1 result of indeksler(). No entry carries the " UNIQUE" suffix, so any index that
// the query reports as unique would show up as a difference.
const Liste kGuncelIndeksler = {
    "HAREKET.I_ARACDURUM(ARACDURUM)", "HAREKET.I_GIRISSAATI(GIRISSAATI)", "HAREKET.I_GIRISTARIHI(GIRISTARIHI)",
    "HAREKET.I_HAREKET_PLAKA(PLAKA)", "HAREKET.I_HAREKET_HAREKETKODU(HAREKETKODU)",
    "HAREKET.I_HAREKET_GIRIS(GIRISTARIHI)", "HAREKET.I_HAREKET_GIRIS(GIRISSAATI)",
    "HAREKET.I_HAREKET_GIRIS_TERS(GIRISTARIHI)", "HAREKET.I_HAREKET_GIRIS_TERS(GIRISSAATI)",
    "HAREKET.I_HAREKET_CIKIS(CIKISTARIHI)", "HAREKET.I_HAREKET_CIKIS(CIKISSAATI)",
    "HAREKET.I_HAREKET_CIKIS_TERS(CIKISTARIHI)", "HAREKET.I_HAREKET_CIKIS_TERS(CIKISSAATI)",
    "HAREKET.I_HAREKET_KOD_TERS(BLHRKKODU)", "HAREKET.I_HAREKET_TOPLAMUCRET(TOPLAMUCRET)",
    "HAREKET.I_HAREKET_ODENEN(ODENEN)", "HAREKET.I_HAREKET_EVRAKNO(EVRAKNO)",
    "HAREKET.I_HAREKET_OZELTANIM1(OZEL_TANIM1)", "HAREKET.I_HAREKET_OZELTANIM2(OZEL_TANIM2)",
    "ARAC.I_ARAC_ABONEKODU(BLABONEKODU)",
    "ABONE.I_ABONE_KOD_TERS(BLABONEKODU)",
    "ABONE.I_ABONE_ADI(ADI)", "ABONE.I_ABONE_ADI(BLABONEKODU)",
    "ABONE.I_ABONE_ADI_TERS(ADI)", "ABONE.I_ABONE_ADI_TERS(BLABONEKODU)",
    "ABONE.I_ABONE_SOYADI(SOYADI)", "ABONE.I_ABONE_SOYADI(BLABONEKODU)",
    "ABONE.I_ABONE_SOYADI_TERS(SOYADI)", "ABONE.I_ABONE_SOYADI_TERS(BLABONEKODU)",
    "ABONE.I_ABONE_ISYERIADI(ISYERIADI)", "ABONE.I_ABONE_ISYERIADI(BLABONEKODU)",
    "ABONE.I_ABONE_ISYERIADI_TERS(ISYERIADI)", "ABONE.I_ABONE_ISYERIADI_TERS(BLABONEKODU)",
    "ABONE.I_ABONE_PLAKA(PLAKA)", "ABONE.I_ABONE_PLAKA(BLABONEKODU)",
    "ABONE.I_ABONE_PLAKA_TERS(PLAKA)", "ABONE.I_ABONE_PLAKA_TERS(BLABONEKODU)",
    "ABONE.I_ABONE_MARKA(MARKA)", "ABONE.I_ABONE_MARKA(BLABONEKODU)",
    "ABONE.I_ABONE_MARKA_TERS(MARKA)", "ABONE.I_ABONE_MARKA_TERS(BLABONEKODU)",
    "ABONE.I_ABONE_BITIS(ABONELIKBITIS)", "ABONE.I_ABONE_BITIS(BLABONEKODU)",
    "ABONE.I_ABONE_BITIS_TERS(ABONELIKBITIS)", "ABONE.I_ABONE_BITIS_TERS(BLABONEKODU)",
    "CEKICI_FIRMA.C_ADI(ADI)", "CEKICI_FIRMA.C_FIRMA(FIRMA)", "CEKICI_FIRMA.C_SOYADI(SOYADI)",
    "CEKICI_FIRMA.C_FIRMA_TERS(FIRMA)",
    "CEKICI.CE_ADI(PLAKA)", "CEKICI.CE_BLCFKODU(BLCFKODU)", "CEKICI.CE_SOFOR(SOFOR)",
    "CEKICI.CE_ARACTANIM(ARACTANIM)", "CEKICI.CE_ARACTANIM_TERS(ARACTANIM)",
    "TRAFIKEKIP.E_EKIPTANIM(EKIPTANIM)", "TRAFIKEKIP.E_EKIPTANIM_TERS(EKIPTANIM)", "TRAFIKEKIP.E_KARAKOL(KARAKOL)", "TRAFIKEKIP.E_AADI(AADI)",
    "TRAFIKEKIP.E_ABIRIMI(ABIRIMI)", "TRAFIKEKIP.E_ASOYADI(ASOYADI)",
    "POLIS.P_ADI(ADI)", "POLIS.P_SOYADI(SOYADI)", "POLIS.P_TELSIZKODU(TELSIZKODU)", "POLIS.P_SICILNO(SICILNO)",
    "POLIS.P_BIRIMI(BIRIMI)",
    "YEDIEMIN.YE_1(EVRAKNO)", "YEDIEMIN.YE_2(EVRAKTARIHI)", "YEDIEMIN.YE_3(RPLAKA)", "YEDIEMIN.YE_4(BLCKKODU)",
    "YEDIEMIN.YE_5(BLCFKODU)", "YEDIEMIN.YE_6(BLEKKODU)", "YEDIEMIN.YE_7(ARACTRAFIKTEN)",
    "YEDIEMIN.YE_8(ARACGELISTARIHI)", "YEDIEMIN.YE_10(CIKISBELGETARIHI)", "YEDIEMIN.YE_11(CIKISTARIHI)",
    "YEDIEMIN.YE_12(CIKISBELGENO)",
    "YEDIEMIN.YE_EADI(EADI)", "YEDIEMIN.YE_ESOYADI(ESOYADI)", "YEDIEMIN.YE_ESINIFI(ESINIFI)",
    "YEDIEMIN.YE_EBELGENO(EBELGENO)", "YEDIEMIN.YE_RADI(RADI)", "YEDIEMIN.YE_RSOYADIUNVAN(RSOYADIUNVAN)",
    "YEDIEMIN.YE_RPLAKA_TERS(RPLAKA)", "YEDIEMIN.YE_EADI_TERS(EADI)", "YEDIEMIN.YE_ESOYADI_TERS(ESOYADI)",
    "YEDIEMIN.YE_ESINIFI_TERS(ESINIFI)", "YEDIEMIN.YE_EBELGENO_TERS(EBELGENO)", "YEDIEMIN.YE_RADI_TERS(RADI)",
    "YEDIEMIN.YE_RSOYADIUNVAN_TERS(RSOYADIUNVAN)", "YEDIEMIN.YE_EVRAKNO_TERS(EVRAKNO)",
    "YEDIEMIN.YE_EVRAKTARIHI_TERS(EVRAKTARIHI)", "YEDIEMIN.YE_CIKISTARIHI_TERS(CIKISTARIHI)",
    "YEDIEMIN.YE_GELISTARIHI_TERS(ARACGELISTARIHI)",
    "HESAP.HE_1(BLYEKODU)", "HESAP.HE_2(BLCKKODU)", "HESAP.HE_3(BLCFKODU)", "HESAP.HE_4(ISLEMTARIHI)",
    "HESAP.HE_5(VADETARIHI)", "HESAP.HE_6(EVRAKNO)", "HESAP.HE_7(ISLEMTURU)",
    "HAREKET.I_HAREKET_PLAKA_TERS(PLAKA)", "HAREKET.I_HAREKET_TOPLAMUCRET_TERS(TOPLAMUCRET)",
    "HAREKET.I_HAREKET_ODENEN_TERS(ODENEN)", "HAREKET.I_HAREKET_EVRAKNO_TERS(EVRAKNO)",
    "HAREKET.I_HAREKET_OZELTANIM1_TERS(OZEL_TANIM1)", "HAREKET.I_HAREKET_OZELTANIM2_TERS(OZEL_TANIM2)",
    "HESAP.HE_ISLEMTARIHI_TERS(ISLEMTARIHI)", "HESAP.HE_VADETARIHI_TERS(VADETARIHI)",
    "HESAP.HE_EVRAKNO_TERS(EVRAKNO)", "HESAP.HE_ISLEMTURU_TERS(ISLEMTURU)",
    "TELEFON_ADRES.TA_KOD_TERS(BLKODU)", "BARIYERLOG.BL_KOD_TERS(BLKODU)",
};

// One entry per constraint column, in the "TABLE TYPE(COLUMN)" form that kisitlar() builds. ARAC
// UNIQUE(PLAKA) is the only entry that is not a primary key. The indexes behind these constraints
// are left out of kGuncelIndeksler because indeksler() skips indexes that a constraint owns.
const Liste kGuncelKisitlar = {
    "HAREKET PRIMARY KEY(BLHRKKODU)", "AYAR PRIMARY KEY(BLAYARKODU)", "AYARUCRET PRIMARY KEY(BLUCRKODU)",
    "ABONE PRIMARY KEY(BLABONEKODU)", "ARAC PRIMARY KEY(BLARACKODU)", "ARAC UNIQUE(PLAKA)",
    "PERSONEL PRIMARY KEY(BLPERKODU)", "CEKICI_FIRMA PRIMARY KEY(BLCFKODU)", "CEKICI PRIMARY KEY(BLCKKODU)",
    "TRAFIKEKIP PRIMARY KEY(BLEKKODU)", "POLIS PRIMARY KEY(BLPLKODU)", "TRAFIKMEN_ACIKLAMA PRIMARY KEY(BLKODU)",
    "YEDIEMIN PRIMARY KEY(BLYEKODU)", "HESAP PRIMARY KEY(BLHSKODU)", "DOSYA PRIMARY KEY(BLKODU)",
    "TELEFON_ADRES PRIMARY KEY(BLKODU)", "BARIYERLOG PRIMARY KEY(BLKODU)",
};

// UPDATEGEN10912 is not among them: MemoUpdate10912 reads the width of
// PROG_SURUM from the system tables and makes no marker.
const Liste kGuncelGeneratorler = {
    "HAREKET_GEN", "FIS_GEN", "PERSONEL_GEN", "ABONE_GEN", "AYARUCRET_GEN", "ARAC_GEN", "CEKICI_FIRMA_GEN",
    "CEKICI_GEN", "TRAFIKEKIP_GEN", "POLIS_GEN", "YEDIEMI_GEN", "HESAP_GEN", "DOSYA_GEN", "TELEFON_ADRES_GEN",
    "TRAFIKMEN_ACIKLAMA_GEN", "BARIYERLOG_GEN",
    "UPDATEGEN104", "UPDATEGEN105", "UPDATEGEN106", "UPDATEGEN109", "UPDATEGEN10902", "UPDATEGEN10903",
    "UPDATEGEN10904", "UPDATEGEN10908", "UPDATEGEN10913", "UPDATEGEN10914", "UPDATEGEN10915",
    "UPDATEGEN10916", "UPDATEGEN10917", "UPDATEGEN_ARAMAINDEKS", "UPDATEGEN_ARACINDEKS", "UPDATEGEN_ICERDETEKPLAKA",
    "UPDATEGEN_LISTEINDEKS", "UPDATEGEN_ACIKBORC", "UPDATEGEN_ABONELISTE", "UPDATEGEN_YEDIEMINSIRA",
    "UPDATEGEN_YEDIEMINBAGLISIRA", "UPDATEGEN_KASAGELIRI", "UPDATEGEN_LISTETERS", "UPDATEGEN_ICERDEOKUNAMADI",
    "UPDATEGEN_KASAGELIRIKART",
};

// ---------------------------------------------------------------------------
// Reading the schema back from the system tables

Liste sirala(Liste l) {
    // Takes the list by value, so the caller's list is left as it was. std::sort on std::string
    // orders by bytes, which for these ASCII upper-case names gives the order the expected lists
    // are compared in.
    std::sort(l.begin(), l.end());
    return l;
}

// Runs one query through a Statement and a Transaction that belong to this call only, so the
// fixture's tr is not used. Returns the first column of every row as text, for the one-column
// listing queries below.
Liste satirlar(db::Database& vt, const QString& sql, const QVariant& param = {}) {
    db::Transaction tr(vt, db::TransactionParams{true, true, false, true});
    db::Statement q(vt, &tr);
    q.prepare(sql);
    // The default QVariant is invalid, so queries that take no parameter skip setParam. Only index
    // 0 is ever bound.
    if (param.isValid())
        q.setParam(0, param);
    q.execute();
    Liste out;
    while (q.fetch())
        out.push_back(q.value(0).toString().trimmed().toStdString());
    return out;
}

// Turns the field type code, subtype, character length, segment length and scale read by
// kolonlar() into the DDL spelling used in the expected lists. For example, code 37 with length 15
// gives "VARCHAR(15)", and code 8 with scale -2 gives "NUMERIC(9,2)", because the scale is stored
// negative and is negated here.
std::string tipAdi(int tip, int altTip, int uzunluk, int segment, int olcek) {
    switch (tip) {
    // A nonzero scale makes the integer codes print as NUMERIC. The precision 4, 9 or 18 is fixed
    // per code and is not read from the database.
    case 7: return olcek ? "NUMERIC(4," + std::to_string(-olcek) + ")" : "SMALLINT";
    case 8: return olcek ? "NUMERIC(9," + std::to_string(-olcek) + ")" : "INTEGER";
    case 16: return olcek ? "NUMERIC(18," + std::to_string(-olcek) + ")" : "BIGINT";
    // Codes 10 and 27 map to the two floating types, which is why YEDIEMIN lists both "FLOAT" and
    // "DOUBLE PRECISION" columns.
    case 10: return "FLOAT";
    case 27: return "DOUBLE PRECISION";
    case 12: return "DATE";
    case 13: return "TIME";
    case 35: return "TIMESTAMP";
    // uzunluk is the character length, not the byte length, so VARCHAR(15) stays 15 whatever the
    // character set.
    case 14: return "CHAR(" + std::to_string(uzunluk) + ")";
    case 37: return "VARCHAR(" + std::to_string(uzunluk) + ")";
    // Subtype and segment come from the COALESCE'd columns, so an absent segment length prints as
    // 0. Subtype 0 is binary and 1 is text, as in DOSYA.FILEDATA and PERSONEL.YETKILER.
    case 261: return "BLOB SUB_TYPE " + std::to_string(altTip) + " SEGMENT SIZE " + std::to_string(segment);
    // An unknown code still yields a string, so the difference shows up in the test failure
    // instead of stopping the test.
    default: return "type " + std::to_string(tip);
    }
}

// A table's columns as "NAME TYPE[ CHARACTER SET cs][ collation][ NOT NULL]";
// the collation is named when it is not the character set's default.
Liste kolonlar(db::Database& vt, const char* tablo) {
    // A local transaction, as in satirlar, so the fixture's tr is not used.
    db::Transaction tr(vt, db::TransactionParams{true, true, false, true});
    db::Statement q(vt, &tr);
    // Result columns: 0 name, 1 type code, 2 subtype, 3 character length, 4 segment length, 5
    // scale, 6 null flag, 7 character set, 8 collation. The collation id is taken from the column
    // first, then the domain, then 0. The null flag is also taken from the column before the
    // domain. ORDER BY field position gives declaration order, which the expected lists follow.
    q.prepare("SELECT TRIM(RF.RDB$FIELD_NAME), F.RDB$FIELD_TYPE, COALESCE(F.RDB$FIELD_SUB_TYPE, 0),"
              " COALESCE(F.RDB$CHARACTER_LENGTH, 0), COALESCE(F.RDB$SEGMENT_LENGTH, 0),"
              " COALESCE(F.RDB$FIELD_SCALE, 0), COALESCE(RF.RDB$NULL_FLAG, F.RDB$NULL_FLAG, 0),"
              " TRIM(CS.RDB$CHARACTER_SET_NAME), TRIM(CO.RDB$COLLATION_NAME)"
              " FROM RDB$RELATION_FIELDS RF"
              " JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE"
              " LEFT JOIN RDB$CHARACTER_SETS CS ON CS.RDB$CHARACTER_SET_ID = F.RDB$CHARACTER_SET_ID"
              " LEFT JOIN RDB$COLLATIONS CO ON CO.RDB$CHARACTER_SET_ID = F.RDB$CHARACTER_SET_ID"
              "  AND CO.RDB$COLLATION_ID = COALESCE(RF.RDB$COLLATION_ID, F.RDB$COLLATION_ID, 0)"
              " WHERE RF.RDB$RELATION_NAME = ? ORDER BY RF.RDB$FIELD_POSITION");
    // Table names are passed as Latin-1 because every name used here is plain upper-case ASCII. A
    // name that matches no relation gives an empty list, which then fails the comparison against
    // the expected columns.
    q.setParam(0, QString::fromLatin1(tablo));
    q.execute();
    Liste out;
    while (q.fetch()) {
        const int tip = q.value(1).toInt();
        std::string s = q.value(0).toString().toStdString() + " " +
                        tipAdi(tip, q.value(2).toInt(), q.value(3).toInt(), q.value(4).toInt(), q.value(5).toInt());
        // Only CHAR and VARCHAR get character set and collation text. Text BLOBs get none, which
        // is why YETKILER ends at its segment size.
        if (tip == 14 || tip == 37) {
            const std::string cs = q.value(7).toString().toStdString();
            const std::string co = q.value(8).toString().toStdString();
            // WIN1254 is the database default, checked by the first test, so it is left out. Any
            // other character set is spelled out after the type.
            if (cs != "WIN1254")
                s += " CHARACTER SET " + cs;
            // A collation named like its character set is the default one and is left out. For
            // example, a VARCHAR(15) in WIN1254 with collation PXW_TURK prints as "PLAKA
            // VARCHAR(15) PXW_TURK".
            if (co != cs)
                s += " " + co;
        }
        // A flag of 1 from either the column or its domain marks the column as NOT NULL.
        if (q.value(6).toInt() == 1)
            s += " NOT NULL";
        out.push_back(s);
    }
    return out;
}

Liste tablolar(db::Database& vt) {
    // User tables only. System relations are dropped by the system flag and views by a non-null
    // VIEW_BLR, so views show up only in digerNesneler().
    return satirlar(vt, "SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS"
                        " WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$VIEW_BLR IS NULL ORDER BY 1");
}

// Indexes that no constraint owns, as "TABLE.NAME(COLUMN)".
Liste indeksler(db::Database& vt) {
    // One row per index segment, with " UNIQUE" added for unique indexes. The NOT EXISTS drops
    // every index that backs a primary key or unique constraint, so those indexes are checked
    // through kisitlar() and not here.
    return satirlar(vt, "SELECT TRIM(I.RDB$RELATION_NAME) || '.' || TRIM(I.RDB$INDEX_NAME) || '('"
                        " || TRIM(S.RDB$FIELD_NAME) || ')' || IIF(I.RDB$UNIQUE_FLAG = 1, ' UNIQUE', '')"
                        " FROM RDB$INDICES I JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = I.RDB$INDEX_NAME"
                        " WHERE COALESCE(I.RDB$SYSTEM_FLAG, 0) = 0 AND NOT EXISTS (SELECT 1 FROM"
                        " RDB$RELATION_CONSTRAINTS C WHERE C.RDB$INDEX_NAME = I.RDB$INDEX_NAME) ORDER BY 1");
}

// Constraints other than NOT NULL, as "TABLE TYPE(COLUMN)".
Liste kisitlar(db::Database& vt) {
    // The LEFT JOIN keeps constraints that have no index, printing them with empty parentheses. A
    // multi-column constraint gives one row per column. The join to RDB$RELATIONS lets the system
    // flag exclude constraints on system tables.
    return satirlar(vt, "SELECT TRIM(C.RDB$RELATION_NAME) || ' ' || TRIM(C.RDB$CONSTRAINT_TYPE) || '('"
                        " || COALESCE(TRIM(S.RDB$FIELD_NAME), '') || ')'"
                        " FROM RDB$RELATION_CONSTRAINTS C"
                        " JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = C.RDB$RELATION_NAME"
                        " LEFT JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = C.RDB$INDEX_NAME"
                        " WHERE C.RDB$CONSTRAINT_TYPE <> 'NOT NULL' AND COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0"
                        " ORDER BY 1");
}

Liste generatorler(db::Database& vt) {
    // Lists both the key generators and the UPDATEGEN marker generators that the upgrade creates,
    // so the same list checks that the markers were made.
    return satirlar(vt, "SELECT TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS"
                        " WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1");
}

// Views, triggers, procedures and functions other than the PSQL UPPERTR.
Liste digerNesneler(db::Database& vt) {
    // Four object kinds are joined with UNION ALL and no ORDER BY. A function declared with a
    // module name gets " EXTERNAL", so the expected single entry "FUNCTION UPPERTR" accepts the
    // PSQL function and rejects the UDF declaration.
    return satirlar(vt, "SELECT 'VIEW ' || TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS"
                        "  WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$VIEW_BLR IS NOT NULL"
                        " UNION ALL SELECT 'TRIGGER ' || TRIM(RDB$TRIGGER_NAME) FROM RDB$TRIGGERS"
                        "  WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"
                        " UNION ALL SELECT 'PROCEDURE ' || TRIM(RDB$PROCEDURE_NAME) FROM RDB$PROCEDURES"
                        "  WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"
                        " UNION ALL SELECT 'FUNCTION ' || TRIM(RDB$FUNCTION_NAME) || IIF(RDB$MODULE_NAME IS NULL,"
                        "  '', ' EXTERNAL') FROM RDB$FUNCTIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0");
}

// Collects the names of an expected schema and sorts them, so they line up with the ORDER BY 1 of
// tablolar(). N is deduced from the array, so the same code serves both kBosSema and kGuncelSema.
template <size_t N>
Liste tabloAdlari(const Tablo (&sema)[N]) {
    Liste out;
    for (const Tablo& t : sema)
        out.push_back(t.ad);
    return sirala(out);
}

template <size_t N>
void semaAyni(db::Database& vt, const Tablo (&sema)[N]) {
    // Checks the set of tables first, then each expected table's columns in order. EXPECT rather
    // than ASSERT, so every differing table is reported in one run. A missing table reads back as
    // an empty column list.
    EXPECT_EQ(tablolar(vt), tabloAdlari(sema));
    for (const Tablo& t : sema)
        EXPECT_EQ(kolonlar(vt, t.ad), t.kolonlar) << "table " << t.ad;
}

// The full check after every item has run: tables and columns, indexes outside constraints,
// constraints, generators, and exactly one other object.
void guncelSemaAyni(db::Database& vt) {
    semaAyni(vt, kGuncelSema);
    EXPECT_EQ(indeksler(vt), sirala(kGuncelIndeksler));
    EXPECT_EQ(kisitlar(vt), sirala(kGuncelKisitlar));
    EXPECT_EQ(generatorler(vt), sirala(kGuncelGeneratorler));
    EXPECT_EQ(digerNesneler(vt), Liste{"FUNCTION UPPERTR"});
}

// Test databases only: writes without waiting for the disk, which makes the
// some five hundred committed DDL statements of an upgrade much faster.
void zorunluYazmaKapat(const db::ConnectParams& p) {
    QByteArray dpb(1, char(isc_dpb_version1));
    auto ekle = [&](char tag, const QByteArray& v) {
        dpb += tag;
        dpb += char(v.size());
        dpb += v;
    };
    ekle(isc_dpb_user_name, p.user.toLatin1());
    ekle(isc_dpb_password, p.password.toLatin1());
    // A single zero byte as the value means "off".
    ekle(isc_dpb_force_write, QByteArray(1, 0));
    ISC_STATUS_ARRAY st;
    isc_db_handle h = 0;
    // The path is passed in the local 8-bit encoding, as the C API takes a plain char pointer.
    const QByteArray ad = p.database.toLocal8Bit();
    // A nonzero status means the attach failed. The status vector is not read; only a
    // runtime_error with a fixed text is thrown. The result of the detach is not checked.
    if (isc_attach_database(st, 0, ad.constData(), &h, static_cast<short>(dpb.size()), dpb.constData()))
        throw std::runtime_error("cannot switch forced writes off");
    isc_detach_database(st, &h);
}

// ---------------------------------------------------------------------------
// Fixture: the empty main database made by code in a fresh folder.

class SemaBosVeritabani : public ::testing::Test {
protected:
    // Order matters: the file must exist before zorunluYazmaKapat can attach to it, and the
    // default transaction is set before vt connects, so statements that name tr and the connection
    // share it from the start.
    void SetUp() override {
        BosVeritabaniOlustur(params);
        zorunluYazmaKapat(params);
        vt.setParams(params);
        vt.setDefaultTransaction(&tr);
        vt.connect();
    }
    void TearDown() override { vt.forceClose(); }

    // Runs the upgrade with the fixture's folder, which is where log() and logBaytlari() look for
    // kGuncellemeLogDosyasi, and with PXW_TURK as the collation argument. The tests read the
    // result as "something ran": true on a first run and false on a run over a current database.
    bool guncelle(const std::vector<GuncellemeMaddesi>& items = GuncellemeMaddeleri()) {
        return VeritabaniGuncelle(vt, dir.path(), "PXW_TURK", items);
    }
    // Runs one statement and commits with commitRetaining, so later statements see its effect (DDL
    // included) while tr stays open for the rest of the test.
    void exec(const QString& sql) {
        db::Statement st(vt, &tr);
        st.setParamCheck(false);
        st.execute(sql);
        tr.commitRetaining();
    }
    // Whether a statement runs (a probe, seen from outside).
    bool calisir(const QString& sql) {
        try {
            db::Statement st(vt, &tr);
            st.execute(sql);
            return true;
        } catch (const db::DbError&) {
            return false;
        }
    }
    // Reads the upgrade log as Latin-1 and returns an empty string when the file cannot be opened.
    QString log() {
        QFile f(dir.file(kGuncellemeLogDosyasi));
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }

    // Declaration order is the order of construction: dir first, because params is built from
    // dir.file(), and vt before tr, because tr is bound to vt.
    testsupport::TempDir dir;
    db::ConnectParams params = testsupport::embeddedParams(dir.file("VANDREL.FDB"));
    db::Database vt;
    db::Transaction tr{vt};
};

// Finds an upgrade item by its name so that a test can run a single item. An unknown name throws,
// so a renamed item fails the test loudly instead of running nothing.
const GuncellemeMaddesi& madde(const char* ad) {
    for (const GuncellemeMaddesi& m : GuncellemeMaddeleri())
        if (m.ad == QLatin1String(ad))
            return m;
    throw std::runtime_error(std::string("no upgrade item ") + ad);
}

// ---------------------------------------------------------------------------

TEST_F(SemaBosVeritabani, HoldsTheFourBaseTablesTheirGeneratorsAndUppertr) {
    // The empty database holds exactly the four base tables, their primary keys, their four
    // generators, and UPPERTR.
    semaAyni(vt, kBosSema);
    EXPECT_EQ(kisitlar(vt), sirala({"HAREKET PRIMARY KEY(BLHRKKODU)", "AYAR PRIMARY KEY(BLAYARKODU)",
                                    "ABONE PRIMARY KEY(BLABONEKODU)", "PERSONEL PRIMARY KEY(BLPERKODU)"}));
    EXPECT_EQ(indeksler(vt), Liste{});
    EXPECT_EQ(generatorler(vt), sirala({"HAREKET_GEN", "FIS_GEN", "PERSONEL_GEN", "ABONE_GEN"}));
    EXPECT_EQ(digerNesneler(vt), Liste{"FUNCTION UPPERTR"});
    db::Statement q(vt, &tr);
    // Dialect 3 and the default character set WIN1254. kolonlar() relies on the latter when it
    // leaves WIN1254 out of column types.
    q.execute("SELECT MON$SQL_DIALECT, TRIM(RDB$CHARACTER_SET_NAME) FROM MON$DATABASE, RDB$DATABASE");
    ASSERT_TRUE(q.fetch());
    EXPECT_EQ(q.value(0).toInt(), 3);
    EXPECT_EQ(q.value(1).toString(), "WIN1254");
}

TEST_F(SemaBosVeritabani, IsNotCreatedOverAnExistingFile) {
    // Creating over an existing file must throw db::DbError instead of replacing the file.
    EXPECT_THROW(BosVeritabaniOlustur(params), db::DbError);
    // Still four tables, the count from kBosSema, so the failed creation did not touch the file
    // that vt has open.
    EXPECT_EQ(tablolar(vt).size(), 4u);  // the existing database is left alone
}

// A separate database with no fixture. Its DOSYA table differs from the one in kGuncelSema: a
// BIGINT key, no PXW_TURK collation, and FILEDATA placed before OZELKODU.
TEST(SemaPlakaBos, HoldsTheTableDosyaAndItsGenerator) {
    testsupport::TempDir dir;
    const db::ConnectParams p = testsupport::embeddedParams(dir.file("PLAKA_BOS.FDB"));
    PlakaBosOlustur(p);
    db::Database vt;
    vt.setParams(p);
    vt.connect();
    EXPECT_EQ(tablolar(vt), Liste{"DOSYA"});
    EXPECT_EQ(kolonlar(vt, "DOSYA"),
              (Liste{"BLKODU BIGINT NOT NULL", "BAGKODU VARCHAR(30)", "DOSYAADI VARCHAR(75)", "ACIKLAMA VARCHAR(100)",
                     "FILEDATA BLOB SUB_TYPE 0 SEGMENT SIZE 80", "OZELKODU VARCHAR(30)"}));
    EXPECT_EQ(kisitlar(vt), Liste{"DOSYA PRIMARY KEY(BLKODU)"});
    EXPECT_EQ(generatorler(vt), Liste{"DOSYA_GEN"});
    // The Database is local here, so it is disconnected at the end of the test.
    vt.disconnect();
}

TEST_F(SemaBosVeritabani, UpgradeGivesTheDocumentedSchema) {
    // Every item runs on a fresh empty database, then the whole documented schema is compared.
    EXPECT_TRUE(guncelle());
    guncelSemaAyni(vt);
}

// ---------------------------------------------------------------------------
// UPPERTR: Turkish upper case through a WIN1254 connection.

struct BuyukHarfDurumu {
    // ad names the test case through PrintTo and through the name generator of
    // INSTANTIATE_TEST_SUITE_P.
    const char* ad;
    const char* girdi;  // UTF-8
    const char* beklenen;
};

// Lets gtest print the case by its name instead of the bytes of the struct.
void PrintTo(const BuyukHarfDurumu& d, std::ostream* os) { *os << d.ad; }

// Each parameter gets a fresh fixture, so each case runs against its own new empty database.
class SemaUpperTr : public SemaBosVeritabani, public ::testing::WithParamInterface<BuyukHarfDurumu> {};

TEST_P(SemaUpperTr, FollowsTheTurkishRules) {
    // The cases are written as UTF-8 and converted to QString here. The conversion to WIN1254
    // happens on the connection.
    const QString girdi = QString::fromUtf8(GetParam().girdi);
    const QString beklenen = QString::fromUtf8(GetParam().beklenen);
    db::Statement q(vt, &tr);
    // As a literal in the statement text and as a parameter.
    q.prepare("SELECT UPPERTR(" + db::quoted(girdi) + "), UPPERTR(CAST(? AS VARCHAR(100))) FROM RDB$DATABASE");
    q.setParam(0, girdi);
    q.execute();
    ASSERT_TRUE(q.fetch());
    EXPECT_EQ(q.value(0).toString(), beklenen);
    EXPECT_EQ(q.value(1).toString(), beklenen);
}

// The cases: dotless ı becomes I, dotted i becomes İ, letters that are already upper case stay as
// they are, digits and ASCII letters follow the ordinary rule, and an empty string stays empty.
INSTANTIATE_TEST_SUITE_P(Durumlar, SemaUpperTr,
                         ::testing::Values(BuyukHarfDurumu{"NoktasizI", "ışık", "IŞIK"},
                                           BuyukHarfDurumu{"NoktaliI", "istanbul", "İSTANBUL"},
                                           BuyukHarfDurumu{"TurkceHarfler", "çğöşü iı ÇĞÖŞÜİI", "ÇĞÖŞÜ İI ÇĞÖŞÜİI"},
                                           BuyukHarfDurumu{"RakamVeAscii", "34 abc 06", "34 ABC 06"},
                                           BuyukHarfDurumu{"Bos", "", ""}),
                         [](const auto& i) { return std::string(i.param.ad); });

// A NULL argument must give NULL and not an empty string.
TEST_F(SemaBosVeritabani, UppertrOfNullIsNull) {
    db::Statement q(vt, &tr);
    q.execute("SELECT UPPERTR(NULL) FROM RDB$DATABASE");
    ASSERT_TRUE(q.fetch());
    EXPECT_TRUE(q.isNull(0));
}

// An older file: UPPERTR missing, or declared as the Windows UDF whose
// library this system does not have. The last upgrade item puts the PSQL
// function in its place.
struct EskiDosya {
    // hazirlik is a statement run after UPPERTR is dropped. An empty string means nothing is
    // declared in its place.
    const char* ad;
    const char* hazirlik;
};

// Prints only the case name, as for BuyukHarfDurumu.
void PrintTo(const EskiDosya& d, std::ostream* os) { *os << d.ad; }

class SemaUpperTrEskiDosya : public SemaBosVeritabani, public ::testing::WithParamInterface<EskiDosya> {};

TEST_P(SemaUpperTrEskiDosya, IsReplacedByTheUpgrade) {
    // Drops the PSQL function that the fixture's empty database holds, so that the older states
    // can be built on top of it.
    exec("DROP FUNCTION UPPERTR");
    if (*GetParam().hazirlik)
        exec(GetParam().hazirlik);
    // Both older states must fail the probe: either no function exists, or the external
    // declaration cannot be called.
    ASSERT_FALSE(calisir("SELECT UPPERTR('a') FROM RDB$DATABASE"));

    // Only Update_UpperTr runs, so the result shows what that single item does. It must report
    // that it did something.
    EXPECT_TRUE(guncelle({madde("Update_UpperTr")}));

    db::Statement q(vt, &tr);
    q.execute(QString::fromUtf8("SELECT UPPERTR('ışık istanbul') FROM RDB$DATABASE"));
    ASSERT_TRUE(q.fetch());
    EXPECT_EQ(q.value(0).toString(), QString::fromUtf8("IŞIK İSTANBUL"));
    // The cursor is closed before digerNesneler() reads the metadata.
    q.close();
    // Exactly one function, and without " EXTERNAL", so the UDF declaration has been replaced and
    // not kept next to the new function.
    EXPECT_EQ(digerNesneler(vt), Liste{"FUNCTION UPPERTR"});
    // A second run of the same item finds the PSQL function and reports that nothing ran.
    EXPECT_FALSE(guncelle({madde("Update_UpperTr")}));
}

INSTANTIATE_TEST_SUITE_P(Durumlar, SemaUpperTrEskiDosya,
                         ::testing::Values(EskiDosya{"Yok", ""},
                                           EskiDosya{"WindowsUdf",
                                                     "DECLARE EXTERNAL FUNCTION UPPERTR CSTRING(255) RETURNS"
                                                     " CSTRING(255) FREE_IT ENTRY_POINT 'UpperTr'"
                                                     " MODULE_NAME 'VandrelUDF'"}),
                         [](const auto& i) { return std::string(i.param.ad); });

// ---------------------------------------------------------------------------
// The log of the upgrade of the shipped empty database

QStringList logSatirlari(const QByteArray& bytes) {
    // The log is written in CP1254 with CR LF line ends. Splitting on CR LF leaves an empty last
    // element when the file ends with CR LF.
    return text::fromCp1254(bytes).split(QStringLiteral("\r\n"));
}

TEST_F(SemaBosVeritabani, FirstRunLogsEveryBodyStatementAsOk) {
    // A fixed clock is passed as the last argument, so the header line comes out as "Update
    // Database (05.03.2024 04:07:09)".
    const QDateTime an(QDate(2024, 3, 5), QTime(4, 7, 9));
    ASSERT_TRUE(VeritabaniGuncelle(vt, dir.path(), "PXW_TURK", GuncellemeMaddeleri(), {}, [&] { return an; }));

    // Every body runs, except Update_UpperTr, as the empty database has
    // UPPERTR. (The lines with an item's time are left out here.)
    QStringList beklenen{"Update Database (05.03.2024 04:07:09)"};
    for (const GuncellemeMaddesi& m : GuncellemeMaddeleri()) {
        if (m.ad == "Update_UpperTr")
            continue;
        // (a report line over an empty file reports nothing)
        for (qsizetype i = 1; i < m.satirlar.size(); ++i)
            if (m.satirlar[i].trimmed() != "***" && !m.satirlar[i].startsWith("SELECT "))
                beklenen << "   Ok...   : " + m.satirlar[i];
    }
    beklenen << QString();  // the last line ends with CR LF too

    QFile f(dir.file(kGuncellemeLogDosyasi));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // Every LF in the file belongs to a CR LF pair.
    EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n"));
    QStringList satirlar = logSatirlari(bytes);
    // No line may contain "Hata". The lines are joined and compared as a string, so the failure
    // message shows the offending lines.
    EXPECT_EQ(satirlar.filter("Hata").join('\n').toStdString(), "");
    // One time line after every item whose body ran.
    const QString sure = QString::fromUtf8("   Süre... : ");
    qsizetype sureSatiri = 0;
    for (qsizetype i = 0; i < satirlar.size(); ++i) {
        if (!satirlar[i].startsWith(sure))
            continue;
        ++sureSatiri;
        // A duration line directly follows the last Ok line of its item.
        EXPECT_TRUE(satirlar[i - 1].startsWith("   Ok...   : ")) << satirlar[i].toStdString();
        // "S\S+re" matches the two letters around ü whatever bytes ü came out as, and the rest
        // must be a word, a number and "ms".
        static const QRegularExpression bicim(QStringLiteral("^   S\\S+re\\.\\.\\. : \\w+ \\d+ ms$"));
        EXPECT_TRUE(bicim.match(satirlar[i]).hasMatch()) << satirlar[i].toStdString();
    }
    // One duration line for each item except Update_UpperTr, the only item whose body does not run
    // on this database.
    EXPECT_EQ(sureSatiri, static_cast<qsizetype>(GuncellemeMaddeleri().size()) - 1);
    // Duration lines hold timings that vary from run to run, so they are removed before the exact
    // comparison.
    satirlar.removeIf([&](const QString& l) { return l.startsWith(sure); });
    EXPECT_EQ(satirlar.join('\n').toStdString(), beklenen.join('\n').toStdString());
}

TEST_F(SemaBosVeritabani, SecondRunDoesNothingAndLeavesTheLogAlone) {
    ASSERT_TRUE(guncelle());
    QFile f(dir.file(kGuncellemeLogDosyasi));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The log file as left by the first run, kept to check that the second run appends nothing.
    const QByteArray once = f.readAll();
    f.close();
    const Liste generatorlerOnce = generatorler(vt);

    const QDateTime sonra(QDate(2031, 1, 2), QTime(3, 4, 5));
    // A different clock for the second run: if the second run wrote a header, it would carry this
    // time and change the file bytes.
    EXPECT_FALSE(VeritabaniGuncelle(vt, dir.path(), "PXW_TURK", GuncellemeMaddeleri(), {}, [&] { return sonra; }));

    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Equal bytes mean the second run wrote not even a header line.
    EXPECT_EQ(f.readAll(), once);
    EXPECT_EQ(generatorler(vt), generatorlerOnce);  // no marker made twice, none missing
    guncelSemaAyni(vt);
}

// A connect while another workstation is in the middle of its own: the run
// on the current database reads the system tables only, so it neither
// waits for nor fails on the other's uncommitted work, and changes nothing.
TEST_F(SemaBosVeritabani, RunOnACurrentDatabaseChangesNoMetadataBesideAnotherAttachmentsOpenWork) {
    // The commit ends the fixture's transaction after the upgrade, so no work of this attachment
    // is pending while the other attachment acts.
    ASSERT_TRUE(guncelle());
    tr.commit();
    // Packs counts of formats, relation fields, fields, indexes and generators, plus AYAR's format
    // number, into one string such as "a/b/c/d/e/f". Metadata changes raise at least one of these
    // counts.
    auto metaveri = [&] {
        db::Transaction okuma(vt);
        db::Statement q(vt, &okuma);
        q.execute("SELECT (SELECT COUNT(*) FROM RDB$FORMATS) || '/' || (SELECT COUNT(*) FROM RDB$RELATION_FIELDS)"
                  " || '/' || (SELECT COUNT(*) FROM RDB$FIELDS) || '/' || (SELECT COUNT(*) FROM RDB$INDICES)"
                  " || '/' || (SELECT COUNT(*) FROM RDB$GENERATORS) || '/' || (SELECT RDB$FORMAT FROM RDB$RELATIONS"
                  " WHERE RDB$RELATION_NAME = 'AYAR') FROM RDB$DATABASE");
        return q.fetch() ? q.value(0).toString() : QString();
    };
    const QString once = metaveri();

    // The other attachment: an uncommitted change of the settings row and of
    // the probed column's own system row (as an older program's probe made).
    db::Database diger;
    diger.setParams(params);
    diger.connect();
    db::Transaction digerTr(diger);
    db::Statement digerSt(diger, &digerTr);
    digerSt.execute("INSERT INTO AYAR (BLAYARKODU, PROG_SURUM) VALUES (1, '1.0')");
    // The inserted row is committed but the transaction is kept, so the following update and ALTER
    // stay uncommitted in the same transaction.
    digerTr.commitRetaining();
    digerSt.execute("UPDATE AYAR SET PROG_SURUM = '2.0'");
    // An uncommitted type change on the column whose width MemoUpdate10912 reads, as the comment
    // above kGuncelGeneratorler says.
    digerSt.execute("ALTER TABLE AYAR ALTER COLUMN PROG_SURUM TYPE VARCHAR(15)");

    // Reconnecting starts a new session for vt, as at program start.
    vt.disconnect();
    vt.connect();
    // The run must neither throw nor wait on the other attachment, and it must report that it did
    // nothing.
    EXPECT_NO_THROW(EXPECT_FALSE(guncelle()));
    tr.commit();
    // The other attachment's work is rolled back before the counts are compared, so any difference
    // left can only come from this attachment's run.
    digerTr.rollback();
    diger.disconnect();
    EXPECT_EQ(metaveri(), once);
}

// ---------------------------------------------------------------------------
// An item that stopped half way is completed at the next run.

enum class Kesinti {
    CumleHatasi,       // a body statement fails for a real reason
    Yarida,            // the program stopped in the middle of the body
    ProbKolonuSilindi  // the probed column went missing afterwards
};

struct KesintiDurumu {
    // The case name used by PrintTo and in the test name.
    const char* ad;
    // The name of the upgrade item to interrupt, looked up through madde().
    const char* madde;
    Kesinti kesinti;
    bool siraKorunur;  // whether later items left the column order intact
};

void PrintTo(const KesintiDurumu& d, std::ostream* os) { *os << d.ad; }

class SemaYarimKalanMadde : public SemaBosVeritabani, public ::testing::WithParamInterface<KesintiDurumu> {
protected:
    // The statement that creates the column the item's probe selects.
    static qsizetype probNesnesiSatiri(const GuncellemeMaddesi& m) {
        const QRegularExpression re(QStringLiteral("^SELECT\\s+(\\w+)\\s+FROM\\s+(\\w+)"));
        const QRegularExpressionMatch p = re.match(m.satirlar[0]);
        if (!p.hasMatch())
            throw std::runtime_error("probe is not a column select");
        const QString ek = "ALTER TABLE " + p.captured(2) + " ADD " + p.captured(1) + " ";
        for (qsizetype i = 1; i < m.satirlar.size(); ++i)
            if (m.satirlar[i].startsWith(ek))
                return i;
        throw std::runtime_error("no statement creates the probed column");
    }

    // Raw bytes, so the test can cut the log at the size it had before the second run. Empty when
    // the file cannot be opened.
    QByteArray logBaytlari() {
        QFile f(dir.file(kGuncellemeLogDosyasi));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_P(SemaYarimKalanMadde, IsCompletedAtTheNextRun) {
    const KesintiDurumu& d = GetParam();
    const GuncellemeMaddesi& hedef = madde(d.madde);
    // The index of the statement that adds the probed column, which is the point at which the item
    // counts as done.
    const qsizetype muhur = probNesnesiSatiri(hedef);

    std::vector<GuncellemeMaddesi> ilkListe;
    for (const GuncellemeMaddesi& m : GuncellemeMaddeleri()) {
        // Items other than the target go into the first run unchanged. For ProbKolonuSilindi every
        // item goes in unchanged, and the damage is done after the run.
        if (m.ad != hedef.ad || d.kesinti == Kesinti::ProbKolonuSilindi) {
            ilkListe.push_back(m);
            continue;
        }
        GuncellemeMaddesi bozuk = m;
        if (d.kesinti == Kesinti::CumleHatasi) {
            // A statement on a table that does not exist is put just before the statement that
            // adds the probed column, and the test then requires that the probe still fails after
            // the run.
            bozuk.satirlar.insert(muhur, "INSERT INTO YOK_BOYLE_TABLO VALUES (1)");
            ilkListe.push_back(bozuk);
        } else {
            bozuk.satirlar = m.satirlar.mid(0, 1 + (muhur - 1) / 2);
            ilkListe.push_back(bozuk);
            // Leaving the later items out of the list plays a program that stopped inside this
            // item.
            break;  // nothing after the stop ran
        }
    }
    // The first run did some work in every case, so it must report true.
    EXPECT_TRUE(guncelle(ilkListe));
    if (d.kesinti == Kesinti::ProbKolonuSilindi) {
        const QRegularExpressionMatch p =
            QRegularExpression("^SELECT\\s+(\\w+)\\s+FROM\\s+(\\w+)").match(hedef.satirlar[0]);
        // Dropping the probed column after a full run makes the item look missing again, while its
        // other changes stay in place.
        exec("ALTER TABLE " + p.captured(2) + " DROP " + p.captured(1));
    }
    // Without this, the second run would skip the item and the test would show nothing.
    ASSERT_FALSE(calisir(hedef.satirlar[0])) << "the item must still look missing";

    // Values written between the runs survive the completion.
    if (hedef.ad == "Update10919")
        exec("INSERT INTO YEDIEMIN (BLYEKODU, VANDRELTARIFESI) VALUES (1, 12.5)");

    // The log size before the second run, so that only the lines the second run appended are
    // examined.
    const qsizetype logOnce = logBaytlari().size();
    // Completing the item is work done, so the second run must report true.
    EXPECT_TRUE(guncelle());
    EXPECT_TRUE(calisir(hedef.satirlar[0]));

    // If the column order was kept, the exact check applies. Otherwise columns of later items were
    // added before the interrupted item's own columns, so only the sorted column sets are
    // compared.
    if (d.siraKorunur) {
        guncelSemaAyni(vt);
    } else {
        // Columns of later items came first; the set of columns is complete.
        EXPECT_EQ(tablolar(vt), tabloAdlari(kGuncelSema));
        for (const Tablo& t : kGuncelSema)
            EXPECT_EQ(sirala(kolonlar(vt, t.ad)), sirala(t.kolonlar)) << "table " << t.ad;
        EXPECT_EQ(indeksler(vt), sirala(kGuncelIndeksler));
        EXPECT_EQ(kisitlar(vt), sirala(kGuncelKisitlar));
        EXPECT_EQ(generatorler(vt), sirala(kGuncelGeneratorler));
    }

    // What the first run had done is logged as "Hata" at the second run and
    // did not stop the rest of the item. Only the interrupted item ran again
    // (after a stop in the middle, the items after it ran for the first time).
    const QStringList ikinci = logSatirlari(logBaytlari().mid(logOnce));
    // True when a log line ends with one of the target item's body statements, preceded by either
    // ") " or ": ".
    auto hedefinCumlesi = [&](const QString& satir) {
        return std::any_of(hedef.satirlar.begin() + 1, hedef.satirlar.end(),
                           [&](const QString& s) { return satir.endsWith(") " + s) || satir.endsWith(": " + s); });
    };
    // Every error line of the second run must come from the target item. Statements whose effect
    // the first run had already left in place fail again, and the test shows that the run went on.
    for (const QString& satir : ikinci.filter(QRegularExpression("^   Hata\\.\\.\\. : ")))
        EXPECT_TRUE(hedefinCumlesi(satir)) << satir.toStdString();
    // After Yarida the later items run for the first time at the second run, so their Ok lines are
    // expected. In the other cases, Ok lines too must belong to the target item only.
    if (d.kesinti != Kesinti::Yarida) {
        for (const QString& satir : ikinci.filter(QRegularExpression("^   Ok\\.\\.\\.   : ")))
            EXPECT_TRUE(hedefinCumlesi(satir)) << satir.toStdString();
    }
    // The statement that adds the probed column ran and was logged as Ok, so the item now counts
    // as done.
    EXPECT_TRUE(ikinci.contains("   Ok...   : " + hedef.satirlar[muhur]));

    if (hedef.ad == "Update10919") {
        db::Statement q(vt, &tr);
        q.execute("SELECT VANDRELTARIFESI FROM YEDIEMIN WHERE BLYEKODU = 1");
        // The row written between the runs is still there.
        ASSERT_TRUE(q.fetch());
        // The exact value 12.5 must survive the completion.
        EXPECT_EQ(q.value(0).toDouble(), 12.5);
    }
}

// Two cases add a failing statement and keep the column order, one adds a failing statement and
// changes the order, one stops inside MemoUpdate10916, and one drops the probed column of
// Update10920 after a full run.
INSTANTIATE_TEST_SUITE_P(
    Durumlar, SemaYarimKalanMadde,
    ::testing::Values(KesintiDurumu{"VandrelTarifesiDonusumu", "Update10919", Kesinti::CumleHatasi, true},
                      KesintiDurumu{"CommitNoktali", "Update11201", Kesinti::CumleHatasi, true},
                      KesintiDurumu{"AracTablosu", "MemoUpdate10908", Kesinti::CumleHatasi, false},
                      KesintiDurumu{"YedieminTablolariYarida", "MemoUpdate10916", Kesinti::Yarida, false},
                      KesintiDurumu{"GunKolonuSilindi", "Update10920", Kesinti::ProbKolonuSilindi, true}),
    [](const auto& i) { return std::string(i.param.ad); });

}  // namespace

// An item counts as done once its probed column exists: every statement
// that fills another column of the item comes before that column is made,
// so that a run stopped after it cannot leave those columns empty for good.
TEST(GuncellemeMaddeleriSirasi, OtherColumnsAreFilledBeforeTheProbedColumnIsMade) {
    // The same probe pattern that probNesnesiSatiri uses, plus a pattern for "UPDATE TABLE SET COL
    // =" that captures the table and the first column set.
    const QRegularExpression prob(QStringLiteral("^SELECT\\s+(\\w+)\\s+FROM\\s+(\\w+)"));
    const QRegularExpression doldur(QStringLiteral("^UPDATE\\s+(\\w+)\\s+SET\\s+(\\w+)\\s*="));
    int denetlenen = 0;
    for (const GuncellemeMaddesi& m : GuncellemeMaddeleri()) {
        const QRegularExpressionMatch p = prob.match(m.satirlar.value(0));
        if (!p.hasMatch())
            continue;
        const QString ek = "ALTER TABLE " + p.captured(2) + " ADD " + p.captured(1) + " ";
        qsizetype muhur = -1;
        // The loop stops at the first body line that adds the probed column, found the same way as
        // in probNesnesiSatiri.
        for (qsizetype i = 1; i < m.satirlar.size() && muhur < 0; ++i)
            if (m.satirlar[i].startsWith(ek))
                muhur = i;
        // Items whose probe is not a column select, or whose probed column is added by no
        // statement in the item, are not checked.
        if (muhur < 0)
            continue;
        ++denetlenen;
        // After the probed column is made, an UPDATE may fill only that column of that table. For
        // example, "UPDATE AYAR SET X =" after "ALTER TABLE AYAR ADD Y " fails the check.
        for (qsizetype i = muhur + 1; i < m.satirlar.size(); ++i) {
            const QRegularExpressionMatch d = doldur.match(m.satirlar[i]);
            if (d.hasMatch()) {
                EXPECT_TRUE(d.captured(1) == p.captured(2) && d.captured(2) == p.captured(1))
                    << m.ad.toStdString() << ": " << m.satirlar[i].toStdString();
            }
        }
    }
    // Requires that more than 20 items were checked, so a change in statement format that made
    // every item skip the check would not pass unnoticed.
    EXPECT_GT(denetlenen, 20);
}
