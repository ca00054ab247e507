/*
 * Builds an empty database from a fixed list of SQL statements. The shared olustur template
 * creates the file with the WIN1254 character set, connects, runs each statement through one
 * Statement and commits after each one, then disconnects. There are two lists: the main database
 * (four tables, four generators and the UPPERTR function) and the picture template (DOSYA with its
 * generator and index). Each public function only picks its list. When a statement, the connect or
 * a commit throws db::DbError, the file is dropped again and the first error is rethrown to the
 * caller.
 */
#include "data/BosVeritabani.h"

#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

#include <initializer_list>

// Defined outside the anonymous namespace. The header's extern declaration is seen first, so this
// const array has external linkage and other code can run the same statement. It is also the last
// entry of kAnaVeritabani.
const char UpperTrFonksiyonuSql[] =
    "CREATE FUNCTION UPPERTR (S VARCHAR(32765) CHARACTER SET WIN1254) "
    "RETURNS VARCHAR(32765) CHARACTER SET WIN1254 "
    "AS BEGIN RETURN UPPER(S COLLATE pxw_turk); END";

namespace {

// Base tables. Text columns that lists sort and search by name (plates,
// first and last names, user names) use PXW_TURK: Turkish alphabetical
// order, while equality stays exact (PXW_TURK compares case-sensitively).
const char* const kAnaVeritabani[] = {
    "CREATE TABLE HAREKET ("
    " BLHRKKODU DOUBLE PRECISION NOT NULL PRIMARY KEY,"
    " HAREKETKODU VARCHAR(20),"
    " PLAKA VARCHAR(15) COLLATE PXW_TURK,"
    " GIRISTARIHI DATE,"
    " GIRISSAATI TIME,"
    " CIKISTARIHI DATE,"
    " CIKISSAATI TIME,"
    " TOPLAMUCRET DOUBLE PRECISION,"
    " ODENEN DOUBLE PRECISION,"
    " ODEMETURU INTEGER,"
    " ARACDURUM VARCHAR(1),"
    " ABONE VARCHAR(1))",

    "CREATE TABLE AYAR ("
    " BLAYARKODU DOUBLE PRECISION NOT NULL PRIMARY KEY,"
    " PARKADI VARCHAR(50),"
    " YETKILI VARCHAR(40),"
    " KAPASITE INTEGER,"
    " EMAIL VARCHAR(50),"
    " TEL VARCHAR(20),"
    " FAX VARCHAR(20),"
    " ADRES VARCHAR(200),"
    " PARABIRIMI VARCHAR(15),"
    " PARASIMGE VARCHAR(5),"
    " PARAKUCUKBIRIM VARCHAR(15),"
    " PARAKUCUKSIMGE VARCHAR(5),"
    " PARAORAN INTEGER,"
    " HASSASIYET INTEGER,"
    " OTOFISNOVER VARCHAR(1),"
    " FISBASAMAKSAYI VARCHAR(20),"
    " FISBASEK VARCHAR(10),"
    " FISSONEK VARCHAR(10),"
    " PLAKAKONTROL VARCHAR(1),"
    " FISYAZ VARCHAR(1),"
    " BITIS1 DOUBLE PRECISION,"
    " BITIS2 DOUBLE PRECISION,"
    " BITIS3 DOUBLE PRECISION,"
    " BITIS4 DOUBLE PRECISION,"
    " BITIS5 DOUBLE PRECISION,"
    " BITIS6 DOUBLE PRECISION,"
    " UCRET1 DOUBLE PRECISION,"
    " UCRET2 DOUBLE PRECISION,"
    " UCRET3 DOUBLE PRECISION,"
    " UCRET4 DOUBLE PRECISION,"
    " UCRET5 DOUBLE PRECISION,"
    " UCRET6 DOUBLE PRECISION,"
    " ABONELIKUCRETI DOUBLE PRECISION,"
    " GUNLUK DOUBLE PRECISION)",

    "CREATE TABLE ABONE ("
    " BLABONEKODU DOUBLE PRECISION NOT NULL PRIMARY KEY,"
    " ADI VARCHAR(20) COLLATE PXW_TURK,"
    " SOYADI VARCHAR(20) COLLATE PXW_TURK,"
    " ISYERIADI VARCHAR(50),"
    " VERGIDAIRE VARCHAR(20),"
    " VARGINO VARCHAR(20),"
    " EVTEL VARCHAR(15),"
    " ISTEL VARCHAR(15),"
    " CEPTEL VARCHAR(15),"
    " ADRES VARCHAR(150),"
    " MARKA VARCHAR(15),"
    " MODEL VARCHAR(4),"
    " RENK VARCHAR(15),"
    " ABONELIKBITIS DATE,"
    " AKTIF VARCHAR(1),"
    " PLAKA VARCHAR(15) COLLATE PXW_TURK)",

    "CREATE TABLE PERSONEL ("
    " BLPERKODU DOUBLE PRECISION NOT NULL PRIMARY KEY,"
    " OZELKODU VARCHAR(20),"
    " ADI VARCHAR(20) COLLATE PXW_TURK,"
    " SOYADI VARCHAR(20) COLLATE PXW_TURK,"
    " BABA_ADI VARCHAR(20),"
    " DOG_YERI VARCHAR(20),"
    " DOG_TARIHI DATE,"
    " SICIL_NO VARCHAR(20),"
    " TELEFONU VARCHAR(20),"
    " CEP_TEL VARCHAR(20),"
    " E_MAIL VARCHAR(50),"
    " BANKA_ADI VARCHAR(40),"
    " BANKA_NO VARCHAR(20),"
    " ADRES VARCHAR(200),"
    " ACIKLAMA VARCHAR(200),"
    " USERNAME VARCHAR(20) COLLATE PXW_TURK,"
    " GIRISCIKIS VARCHAR(1),"
    " USERPWD VARCHAR(20))",

    "CREATE GENERATOR HAREKET_GEN",
    "CREATE GENERATOR FIS_GEN",
    "CREATE GENERATOR PERSONEL_GEN",
    "CREATE GENERATOR ABONE_GEN",

    UpperTrFonksiyonuSql,
};

// The statements of the picture template, in order. Because olustur commits after each statement,
// the table is already committed when the index statement runs.
const char* const kPlakaBos[] = {
    "CREATE TABLE DOSYA ("
    " BLKODU BIGINT NOT NULL PRIMARY KEY,"
    " BAGKODU VARCHAR(30),"
    " DOSYAADI VARCHAR(75),"
    " ACIKLAMA VARCHAR(100),"
    " FILEDATA BLOB SUB_TYPE 0 SEGMENT SIZE 80,"
    " OZELKODU VARCHAR(30))",

    "CREATE GENERATOR DOSYA_GEN",

    // A movement's photograph is looked up by its link code.
    "CREATE INDEX I_DOSYA_BAGKODU ON DOSYA (BAGKODU)",
};

// N is deduced from the array, so the range-for below runs exactly the listed statements, e.g.
// three for kPlakaBos.
template <size_t N>
void olustur(const db::ConnectParams& p, const char* const (&cumleler)[N]) {
    // The create call stands outside the try. If it throws, no drop is attempted and its error
    // reaches the caller unchanged.
    db::Database::create(p, QStringLiteral("WIN1254"));
    try {
        db::Database vt;
        vt.setParams(p);
        vt.connect();
        db::Transaction tr(vt);
        db::Statement st(vt, &tr);
        // The statements are run as plain text with no bound parameters.
        st.setParamCheck(false);
        for (const char* sql : cumleler) {
            // The statements are ASCII text, so fromLatin1 is enough. The commit after each one
            // puts every created object in committed form before the next statement runs.
            st.execute(QString::fromLatin1(sql));
            tr.commit();
        }
        vt.disconnect();
    } catch (const db::DbError&) {
        // A db::DbError from the connect, any statement or any commit ends here: the half-made
        // file is dropped and the original exception is rethrown. Exceptions of other types pass
        // through without a drop.
        try {
            db::Database::drop(p);
        } catch (const db::DbError&) {
            // The original error is the one worth reporting.
        }
        throw;
    }
}

} // namespace

void BosVeritabaniOlustur(const db::ConnectParams& p) { olustur(p, kAnaVeritabani); }

void PlakaBosOlustur(const db::ConnectParams& p) { olustur(p, kPlakaBos); }
