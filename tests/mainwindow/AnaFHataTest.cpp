// The application exception handler: which error leads to which message
// and steps.
#include "tests/mainwindow/AnaFFixture.h"

#include "data/D_GenelU.h"
#include "mainwindow/AnaFormHataU.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "tests/support/DataModuleFixture.h"
#include "tests/support/TempDatabase.h"

#include <ibase.h>

#include <memory>
#include <stdexcept>

namespace {

using K = THataKutusu;

// These are bit flags, so one int can hold any mix of the four steps. eylemi builds the same mask
// from a response, and each case compares against it.
enum Eylem {
    Hic = 0,
    Kapat = 1,        // disconnect the main database
    ZorlaKapat = 2,   // force the connection closed
    FormKapat = 4,    // close the main window
    GirisGoster = 8,  // show the login dialog again
};

// One row of the table holds the error thrown and whether the login screen is open. It also holds
// the rule number, box kind, text and step mask that HataTepkisiBul must return for them.
struct HataCase {
    const char* ad;
    std::shared_ptr<const std::exception> hata;
    bool girisAcik;
    int satir;
    K kutu;
    const char* mesaj;  // UTF-8
    int eylem;
};
// Lets gtest print a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const HataCase& c, std::ostream* os) { *os << c.ad; }

// Builds a database error that carries the given status codes. An empty list gives an error with
// text only, which the VtKodsuzMetinleBakilir case uses to reach the text rules.
std::shared_ptr<const std::exception> vt(std::vector<long> kodlar, const char* mesaj) {
    return std::make_shared<db::DbError>(QString::fromUtf8(mesaj), std::move(kodlar));
}
std::shared_ptr<const std::exception> metin(const char* mesaj) {
    return std::make_shared<std::runtime_error>(mesaj);
}

// Folds the four booleans of a response into the Eylem mask. For example, a response that
// force-closes the connection and closes the form gives 2 | 4 = 6.
int eylemi(const THataTepkisi& t) {
    return (t.VeritabaniniKapat ? Kapat : 0) | (t.BaglantiyiZorlaKapat ? ZorlaKapat : 0) |
           (t.AnaFormuKapat ? FormKapat : 0) | (t.GirisEkraniniGoster ? GirisGoster : 0);
}

// These are the user and server names given to the handler, and the expected texts are built from
// the same names. BULUNAMADI starts with KASA1, and KULLANICI holds the user name.
const char* const kKullanici = "Ali Veli";
const char* const kSunucu = "KASA1";

#define BULUNAMADI "KASA1 isimli bilgisayar bulunamadı."
#define KILIT "İşlem yapmaya çalıştığınız kayıt başka bir kullanıcı tarafından düzenlenmektedir"
#define HATALI_GIRIS "Hatalı Kullanıcı Adı veya Parolası!."
#define BAGLANTI_YOK "Veritabanı ile bağlantı kurulamadı!.."
#define DOSYA_YOK "Veri tabanı dosyası açılamadı... Lütfen yolun doğruluğunu denetleyiniz."
#define KULLANICI "Kullanıcı Adı   : Ali Veli\nBilgi Mesajı    : "
#define YETKI_YOK "Mordaven Vandrel programını kullanmak için yetkiniz yok!.."
#define PLAKA_VAR "Bu plaka no daha önce girilmiş"
#define GENEL "Programda bir hatayla karşılaşıldı!..\n"

// Database errors are matched by status code first. The text "deadlock" under an unknown code
// falls to the general rule 16, while a DbError with no codes is read by its text like any other
// exception. Which table a refusal names picks the rule: SIRKET gives 12, another table gives 13
// with the login open and the silent 14 without. The names must match exactly, so SIRKETLER gives
// 14 and ARACLAR gives 16. A network error while the login is open disconnects and shows the
// login, instead of force-closing the window.
const HataCase kCases[] = {
    // Database errors, by their codes.
    {"VtAgGirisKapali", vt({isc_network_error, isc_net_connect_err},
                           "Unable to complete network request to host \"KASA1\".\nFailed to establish a connection."),
     false, 1, K::Bilgi, BULUNAMADI, ZorlaKapat | FormKapat},
    {"VtAgGirisAcik", vt({isc_network_error, isc_net_connect_err}, "x"), true, 1, K::Bilgi,
     BULUNAMADI, Kapat | GirisGoster},
    {"VtAgBaglantiKurulamadi", vt({isc_net_connect_err}, "x"), false, 1, K::Bilgi, BULUNAMADI,
     ZorlaKapat | FormKapat},
    {"VtAgOkumaHatasiAgHatasiyla", vt({isc_network_error, isc_net_read_err}, "x"), false, 1,
     K::Bilgi, BULUNAMADI, ZorlaKapat | FormKapat},
    {"VtKilitCakismasi", vt({isc_lock_conflict, isc_concurrent_transaction}, "kilit çakışması"),
     false, 4, K::Bilgi, KILIT, Hic},
    {"VtDeadlock", vt({isc_deadlock, isc_update_conflict}, "x"), false, 4, K::Bilgi, KILIT, Hic},
    {"VtGuncellemeCakismasi", vt({isc_update_conflict}, "x"), false, 4, K::Bilgi, KILIT, Hic},
    {"VtGiris", vt({isc_login}, "x"), false, 5, K::Bilgi, HATALI_GIRIS, Hic},
    {"VtBaglantiKoptu", vt({isc_lost_db_connection}, "x"), false, 6, K::Bilgi, BAGLANTI_YOK,
     ZorlaKapat | FormKapat},
    {"VtBaglantiKayip", vt({isc_conn_lost}, "x"), true, 6, K::Bilgi, BAGLANTI_YOK,
     ZorlaKapat | FormKapat},
    {"VtOkumaHatasi", vt({isc_net_read_err}, "x"), false, 6, K::Bilgi, BAGLANTI_YOK,
     ZorlaKapat | FormKapat},
    {"VtYazmaHatasi", vt({isc_net_write_err}, "x"), false, 6, K::Bilgi, BAGLANTI_YOK,
     ZorlaKapat | FormKapat},
    {"VtDosyaAcilamadi", vt({isc_io_error, isc_random}, "I/O error during \"open\" operation for file \"/x.fdb\""),
     false, 7, K::Duz, DOSYA_YOK "\n\nI/O error during \"open\" operation for file \"/x.fdb\"", Kapat | GirisGoster},
    {"VtKullaniciAdiKisiti",
     vt({isc_unique_key_violation},
        "violation of PRIMARY or UNIQUE KEY constraint \"USER_NAME_INDEX\" on table \"KULLANICI\""),
     false, 8, K::Bilgi, KULLANICI "Bu kullanıcı adı daha önce kaydedilmiş. Lütfen değiştiriniz.", Hic},
    {"VtKullaniciAdiIndeksi",
     vt({isc_no_dup}, "attempt to store duplicate value (visible to active transactions) in unique index \"USER_NAME_INDEX\""),
     false, 8, K::Bilgi, KULLANICI "Bu kullanıcı adı daha önce kaydedilmiş. Lütfen değiştiriniz.", Hic},
    {"VtSirketOkumaYetkisi", vt({isc_no_priv}, "no permission for SELECT access to TABLE SIRKET"),
     false, 12, K::Duz, YETKI_YOK, Hic},
    {"VtOkumaYetkisiGirisAcik", vt({isc_no_priv}, "no permission for SELECT access to TABLE ARAC"),
     true, 13, K::Duz, YETKI_YOK, Hic},
    {"VtOkumaYetkisiSessiz", vt({isc_no_priv}, "no permission for SELECT access to TABLE ARAC"),
     false, 14, K::Yok, "", Hic},
    {"VtSirketBenzeriTablo", vt({isc_no_priv}, "no permission for SELECT access to TABLE SIRKETLER"),
     false, 14, K::Yok, "", Hic},
    {"VtYazmaYetkisi", vt({isc_no_priv}, "no permission for INSERT access to TABLE SIRKET"), false,
     16, K::Bilgi, GENEL "no permission for INSERT access to TABLE SIRKET", Hic},
    {"VtAbonePlakasi", vt({isc_unique_key_violation},
                          "violation of PRIMARY or UNIQUE KEY constraint \"INTEG_7\" on table \"ABONE\""),
     false, 15, K::Bilgi, PLAKA_VAR, Hic},
    {"VtAracPlakasi", vt({isc_unique_key_violation},
                         "violation of PRIMARY or UNIQUE KEY constraint \"INTEG_9\" on table \"ARAC\""),
     false, 15, K::Bilgi, PLAKA_VAR, Hic},
    {"VtBaskaTablo", vt({isc_unique_key_violation},
                        "violation of PRIMARY or UNIQUE KEY constraint \"INTEG_9\" on table \"ARACLAR\""),
     false, 16, K::Bilgi,
     GENEL "violation of PRIMARY or UNIQUE KEY constraint \"INTEG_9\" on table \"ARACLAR\"", Hic},
    {"VtIndeksTabloAdiVermez", vt({isc_no_dup}, "attempt to store duplicate value in unique index \"ABONE_PLAKA\""),
     false, 16, K::Bilgi, GENEL "attempt to store duplicate value in unique index \"ABONE_PLAKA\"", Hic},
    {"VtKoduBilinmeyenMetinleriYokSayar", vt({isc_random}, "deadlock USER_NAME_INDEX"), false, 16,
     K::Bilgi, GENEL "deadlock USER_NAME_INDEX", Hic},
    {"VtKodsuzMetinleBakilir", vt({}, "deadlock"), false, 4, K::Bilgi, KILIT, Hic},

    // Other errors, by their texts, in the order of the rules.
    {"MetinAg", metin("Unable to complete network request to host \"KASA1\"."), false, 1, K::Bilgi,
     BULUNAMADI, ZorlaKapat | FormKapat},
    {"MetinVariantGirisAcik", metin("Could not convert variant of type (Null) into type (OleStr)"),
     true, 2, K::Bilgi, HATALI_GIRIS, Hic},
    {"MetinVariantGirisKapali", metin("Could not convert variant of type (Null) into type (OleStr)"),
     false, 16, K::Bilgi, GENEL "Could not convert variant of type (Null) into type (OleStr)", Hic},
    {"MetinBaglantiBasarisiz", metin("Connection Failed."), false, 3, K::Bilgi,
     "Aktif Bir İnternet Bağlantısı Bulunamadı...", Hic},
    {"MetinZamanAsimi", metin("Connect timed out."), false, 3, K::Bilgi,
     "Aktif Bir İnternet Bağlantısı Bulunamadı...", Hic},
    {"MetinBaglantiOrtada", metin("Socket: Connection Failed"), false, 16, K::Bilgi,
     GENEL "Socket: Connection Failed", Hic},
    {"MetinDeadlock", metin("deadlock; USER_NAME_INDEX"), false, 4, K::Bilgi, KILIT, Hic},
    {"MetinGiris", metin("Your user name and password are not defined."), false, 5, K::Bilgi,
     HATALI_GIRIS, Hic},
    {"MetinBaglantiKoptu", metin("connection lost to database"), false, 6, K::Bilgi, BAGLANTI_YOK,
     ZorlaKapat | FormKapat},
    {"MetinDosya", metin("I/O error for file \"x.gdb\""), false, 7, K::Duz,
     DOSYA_YOK "\n\nI/O error for file \"x.gdb\"",
     Kapat | GirisGoster},
    {"MetinKullaniciAdi", metin("USER_NAME_INDEX"), false, 8, K::Bilgi,
     KULLANICI "Bu kullanıcı adı daha önce kaydedilmiş. Lütfen değiştiriniz.", Hic},
    {"MetinEkleme", metin("Cannot insert into dataset"), false, 9, K::Bilgi,
     KULLANICI "Kayıt eklemek için yetkiniz yok.", Hic},
    {"MetinDuzenleme", metin("Cannot update"), false, 10, K::Bilgi,
     KULLANICI "Kayıt düzenleme için yetkiniz yok.", Hic},
    {"MetinSaltOkunur", metin("Cannot modify a read-only dataset"), false, 10, K::Bilgi,
     KULLANICI "Kayıt düzenleme için yetkiniz yok.", Hic},
    {"MetinSilme", metin("Cannot delete from dataset"), false, 11, K::Bilgi,
     KULLANICI "Kayıt silmek için yetkiniz yok.", Hic},
    {"MetinSirketYetkisi", metin("no permission for read/select access to table SIRKET"), false, 12,
     K::Duz, YETKI_YOK, Hic},
    {"MetinYetkiGirisAcik", metin("no permission for read/select access to table ABONE"), true, 13,
     K::Duz, YETKI_YOK, Hic},
    {"MetinYetkiSessiz", metin("no permission for read/select access to table ABONE"), false, 14,
     K::Yok, "", Hic},
    {"MetinPlaka", metin("violation of PRIMARY or UNIQUE KEY constraint \"X\" on table \"ABONE\""),
     false, 15, K::Bilgi, PLAKA_VAR, Hic},
    {"MetinDiger", metin("disk full"), false, 16, K::Bilgi, GENEL "disk full", Hic},
};

// The suite is parameterised over kCases, and the instantiation below names each run after its
// case.
class AnaFHata : public ::testing::TestWithParam<HataCase> {};

} // namespace

TEST_P(AnaFHata, ErrorIsMappedToItsMessageAndSteps) {
    const HataCase& c = GetParam();
    THataBaglami b;
    b.GirisEkraniAcik = c.girisAcik;
    b.SunucuAdi = kSunucu;
    b.KullaniciAdi = kKullanici;
    // The handler is called directly, so the error and the context built here are its only inputs.
    // No window, message service or database takes part.
    const THataTepkisi t = HataTepkisiBul(*c.hata, b);
    EXPECT_EQ(t.Satir, c.satir);
    EXPECT_EQ(t.Kutu, c.kutu);
    EXPECT_EQ(t.Mesaj, QString::fromUtf8(c.mesaj));
    EXPECT_EQ(eylemi(t), c.eylem);
}

// The name generator returns each case's ad, so every ad must be unique and a valid gtest name.
INSTANTIATE_TEST_SUITE_P(Table, AnaFHata, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<HataCase>& i) { return std::string(i.param.ad); });

TEST(AnaFHataSunucu, HostNameOfTheDatabaseName) {
    // The expected host is whatever comes before the first ':' or '/'. A name starting with '/', a
    // bare file name or an empty string has nothing there and gives an empty host.
    const std::pair<const char*, const char*> cases[] = {
        {"KASA1:C:/Vandrel/Data/VANDREL.FDB", "KASA1"},
        {"KASA1/3051:/srv/vandrel/VANDREL.FDB", "KASA1"},
        {"192.168.1.5:/data/VANDREL.FDB", "192.168.1.5"},
        {"/home/park/Data/VANDREL.FDB", ""},
        {"VANDREL.FDB", ""},
        {"", ""},
    };
    for (auto [ad, sunucu] : cases)
        EXPECT_EQ(SunucuAdiBul(ad), QString(sunucu)) << ad;
}

// Real Firebird errors reach the right rule.
namespace {

// Runs real statements against a temporary Firebird database and passes the error they raise to
// HataTepkisiBul. The status codes therefore come from the engine rather than from a hand-built
// table.
class AnaFHataFirebird : public ::testing::Test {
protected:
    // Builds the same context as the table test: server KASA1, user kKullanici and the given login
    // state.
    THataTepkisi tepki(const std::exception& e, bool girisAcik = false) {
        THataBaglami b;
        b.GirisEkraniAcik = girisAcik;
        b.SunucuAdi = kSunucu;
        b.KullaniciAdi = kKullanici;
        return HataTepkisiBul(e, b);
    }
    template <class F>
    int satir(F&& islem, bool girisAcik = false) {
        try {
            islem();
        } catch (const db::DbError& e) {
            return tepki(e, girisAcik).Satir;
        }
        ADD_FAILURE() << "no database error";
        return 0;
    }

    // Each test gets its own database. t.exec runs DDL and DML on it, and t.db and t.params reach
    // its connection.
    testsupport::TempDatabase t;
};

} // namespace

TEST_F(AnaFHataFirebird, UniqueViolationsOfPlatesAndUserNames) {
    t.exec("CREATE TABLE ABONE (KOD INTEGER NOT NULL PRIMARY KEY, PLAKA VARCHAR(15))");
    t.exec("CREATE TABLE KULLANICI (KOD INTEGER NOT NULL PRIMARY KEY, AD VARCHAR(20))");
    t.exec("CREATE UNIQUE INDEX USER_NAME_INDEX ON KULLANICI (AD)");
    t.exec("INSERT INTO ABONE VALUES (1, '34 ABC 12')");
    t.exec("INSERT INTO KULLANICI VALUES (1, 'ali')");
    // Repeats primary key 1 of ABONE, so the violation names that table and maps to rule 15.
    EXPECT_EQ(satir([&] { t.exec("INSERT INTO ABONE VALUES (1, '06 XY 99')"); }), 15);
    // Repeats 'ali' under the unique USER_NAME_INDEX, which maps to rule 8.
    EXPECT_EQ(satir([&] { t.exec("INSERT INTO KULLANICI VALUES (2, 'ali')"); }), 8);
}

TEST_F(AnaFHataFirebird, ReadRightsMissingOnTheCompanyTable) {
    t.exec("CREATE TABLE SIRKET (KOD INTEGER)");
    t.exec("CREATE TABLE ARAC (KOD INTEGER)");
    db::ConnectParams p = t.params();
    // The second connection logs in as PERSONEL. The test relies on that user having no rights on
    // the tables created here, so every access is refused with the same code.
    p.user = "PERSONEL";
    db::Database baska;
    baska.setParams(p);
    db::Transaction tr(baska);
    baska.setDefaultTransaction(&tr);
    baska.connect();
    // oku returns an action that selects from the given table on the second connection. tablo is
    // captured by value because the action runs after oku has returned, while baska outlives every
    // action.
    auto oku = [&](const char* tablo) {
        return [&baska, tablo] {
            db::Statement q(baska);
            q.execute(QString("SELECT * FROM %1").arg(tablo));
        };
    };
    // The same refusal code reaches four different rules. Reading SIRKET gives 12. Reading ARAC
    // gives 13 with the login open and 14 without, and an INSERT is not a read, so it falls to 16.
    EXPECT_EQ(satir(oku("SIRKET")), 12);
    EXPECT_EQ(satir(oku("ARAC"), true), 13);
    EXPECT_EQ(satir(oku("ARAC"), false), 14);
    EXPECT_EQ(satir([&] {
        db::Statement q(baska);
        q.execute("INSERT INTO SIRKET VALUES (1)");
    }), 16);
    baska.forceClose();
}

TEST_F(AnaFHataFirebird, ARecordLockedByAnotherTransaction) {
    t.exec("CREATE TABLE ARAC (KOD INTEGER NOT NULL PRIMARY KEY, PLAKA VARCHAR(15))");
    t.exec("INSERT INTO ARAC VALUES (1, 'A')");
    db::Transaction tr1(t.db());
    db::Transaction tr2(t.db());
    db::Statement u1(t.db(), &tr1);
    // tr1 keeps its update of row 1 uncommitted for the rest of the test.
    u1.execute("UPDATE ARAC SET PLAKA = 'B' WHERE KOD = 1");
    EXPECT_EQ(satir([&] {
        db::Statement u2(t.db(), &tr2);
        // tr2 updates the row that tr1 holds. The test expects this to fail at once with a
        // conflict that maps to rule 4.
        u2.execute("UPDATE ARAC SET PLAKA = 'C' WHERE KOD = 1");
    }), 4);
}

TEST_F(AnaFHataFirebird, AMissingDatabaseFile) {
    db::Database yok;
    // The file lies in a folder that does not exist, so the engine reports an I/O error on open.
    const QString dosya = t.dir().file("yok/YOK.FDB");
    yok.setParams(testsupport::embeddedParams(dosya));
    EXPECT_EQ(satir([&] { yok.connect(); }), 7);
    // The box names the file and the engine's reason, not only the advice.
    try {
        yok.connect();
        ADD_FAILURE() << "no database error";
    } catch (const db::DbError& e) {
        const QString m = tepki(e).Mesaj;
        // The advice comes first, then a blank line, then the engine's own text with the path and
        // the system reason.
        EXPECT_TRUE(m.startsWith(QString::fromUtf8(DOSYA_YOK "\n\n"))) << m.toStdString();
        EXPECT_TRUE(m.contains(dosya)) << m.toStdString();
        EXPECT_TRUE(m.contains(QStringLiteral("No such file or directory"))) << m.toStdString();
    }
}

TEST_F(AnaFHataFirebird, AServerThatCannotBeReached) {
    db::Database uzak;
    db::ConnectParams p = testsupport::embeddedParams("/x/VANDREL.FDB");
    p.database = "127.0.0.1/1:/x/VANDREL.FDB";  // nothing listens on port 1
    uzak.setParams(p);
    // Nothing answers on port 1, so the connect fails with a network error, which is rule 1.
    EXPECT_EQ(satir([&] { uzak.connect(); }), 1);
}

// The handler in the window: boxes through the message service, steps
// through the window and its hooks.
namespace {

// Tests the whole path from throw to box. Errors thrown inside ui::runGuarded reach the window's
// handler, its boxes land in kutular, and the login hooks are replaced by the girisAcik flag and
// the girisGosterildi counter.
class AnaFHataPencere : public AnaFFixture {
protected:
    void SetUp() override {
        AnaFFixture::SetUp();
        // These names make the user name shown in the boxes. They are joined with a space, so Ali
        // and Veli give "Ali Veli", which matches kKullanici.
        PersonelAdi = "Ali";
        PersonelSoyadi = "Veli";
        f->Baglanti.GirisEkraniAcik = [this] { return girisAcik; };
        f->Baglanti.GirisEkraniniGoster = [this] { ++girisGosterildi; };
        f->show();
        // The window is shown and started before each test, so isVisible then tells whether the
        // handler closed it.
        acilis();
    }
    void TearDown() override {
        // Clears the session globals set above before the base class destroys the window.
        testsupport::resetSessionGlobals();
        AnaFFixture::TearDown();
    }
    bool girisAcik = false;
    int girisGosterildi = 0;
};

} // namespace

TEST_F(AnaFHataPencere, ALostConnectionIsShownAndClosesTheWindow) {
    ui::runGuarded([] { throw db::DbError("connection lost to database", {isc_lost_db_connection}); });
    ASSERT_EQ(kutular.count(), 1);
    EXPECT_EQ(kutular.last().caption, "Bilgi");
    EXPECT_EQ(kutular.last().text, QString::fromUtf8(BAGLANTI_YOK));
    EXPECT_EQ(kutular.last().buttons, ui::Messages::Buttons::Ok);
    EXPECT_EQ(kutular.last().icon, ui::Messages::Icon::Information);
    // The lost-connection rule carries FormKapat, and here it hides the window.
    EXPECT_FALSE(f->isVisible());
}

TEST_F(AnaFHataPencere, APlainMessageCarriesTheApplicationTitle) {
    // An I/O error gives a plain box, so its caption is the application title rather than the
    // information caption. The steps show the login again without closing the window.
    ui::runGuarded([] { throw db::DbError("x", {isc_io_error}); });
    ASSERT_EQ(kutular.count(), 1);
    EXPECT_EQ(kutular.last().caption, "Mordaven Vandrel");
    EXPECT_EQ(girisGosterildi, 1);
    EXPECT_TRUE(f->isVisible());
}

TEST_F(AnaFHataPencere, NetworkErrorWhileTheLoginIsOpenShowsTheLoginAgain) {
    girisAcik = true;
    // With the login hook reporting open, a network error shows the login again instead of closing
    // the window. Only the end of the text is checked, which leaves the server name out.
    ui::runGuarded([] { throw db::DbError("x", {isc_network_error}); });
    ASSERT_EQ(kutular.count(), 1);
    EXPECT_TRUE(kutular.last().text.endsWith(QString::fromUtf8(" isimli bilgisayar bulunamadı.")));
    EXPECT_EQ(girisGosterildi, 1);
    EXPECT_TRUE(f->isVisible());
}

TEST_F(AnaFHataPencere, MissingReadRightsOutsideTheLoginShowNothing) {
    // Rule 14 applies here: a refused read of an ordinary table outside the login is dropped with
    // no box and no step.
    ui::runGuarded([] { throw db::DbError("no permission for SELECT access to TABLE X", {isc_no_priv}); });
    EXPECT_EQ(kutular.count(), 0);
    EXPECT_TRUE(f->isVisible());
}

TEST_F(AnaFHataPencere, TheUsersNameComesFromTheLogin) {
    ui::runGuarded([] { throw std::runtime_error("Cannot delete from dataset"); });
    EXPECT_EQ(kutular.last().text,
              QString::fromUtf8(KULLANICI "Kayıt silmek için yetkiniz yok."));
    PersonelAdi = "Yetkili";  // the administrator
    PersonelSoyadi.clear();
    ui::runGuarded([] { throw std::runtime_error("Cannot insert into dataset"); });
    // With an empty surname the joining space remains, so the name shows as "Yetkili " followed by
    // the line break.
    EXPECT_EQ(kutular.last().text,
              QString::fromUtf8("Kullanıcı Adı   : Yetkili \nBilgi Mesajı    : Kayıt eklemek için yetkiniz yok."));
}

TEST_F(AnaFHataPencere, ASilentAbortShowsNothing) {
    // An abort raised through ui::Abort passes the guard without a box.
    ui::runGuarded([] { ui::Abort(); });
    EXPECT_EQ(kutular.count(), 0);
}

// The data module's database: the server's clock and the closing step.
namespace {

class AnaFVeritabani : public AnaFFixture {
protected:
    // Creates a real embedded database in a temporary folder and connects the data module's
    // Vandrel_DB to it before the window starts. The fixture's counting connect hook is cleared,
    // so start-up finds the module already connected.
    void SetUp() override {
        AnaFFixture::SetUp();
        dGenel = std::make_unique<TD_Genel>();
        D_Genel = dGenel.get();
        db::Database::create(testsupport::embeddedParams(dizin.file("VANDREL.FDB")));
        D_Genel->Vandrel_DB.setParams(testsupport::embeddedParams(dizin.file("VANDREL.FDB")));
        D_Genel->Vandrel_DB.connect();
        f->Baglanti.VeritabaniBaglan = nullptr;
    }
    void TearDown() override {
        // The base TearDown destroys the window while D_Genel still points at the module. Only
        // after that is the pointer cleared and the module destroyed.
        AnaFFixture::TearDown();
        D_Genel = nullptr;
        dGenel.reset();
    }
    testsupport::TempDir dizin;
    std::unique_ptr<TD_Genel> dGenel;
};

} // namespace

TEST_F(AnaFVeritabani, StartsWithTheConnectedDataModuleAndTakesTheServerClock) {
    f->show();
    acilis();
    EXPECT_FALSE(AcilisBekliyor);
    EXPECT_TRUE(f->isVisible());
    f->TimerSAATTimer();  // the fake tick count stands still
    // The tick takes the time from the server, so ProgramZamani leaves the fake start time and
    // lands within an hour of the real clock.
    EXPECT_NE(ProgramZamani, baslangic());
    EXPECT_LT(std::abs(ProgramZamani.secsTo(QDateTime::currentDateTime())), 3600);
}

TEST_F(AnaFVeritabani, ClosingDisconnectsTheDatabase) {
    f->show();
    acilis();
    ASSERT_TRUE(D_Genel->Vandrel_DB.connected());
    f->close();
    EXPECT_FALSE(D_Genel->Vandrel_DB.connected());
}

TEST_F(AnaFVeritabani, ALostConnectionIsForcedClosedAndTheWindowStays) {
    f->show();
    acilis();
    ui::runGuarded([] { throw db::DbError("x", {isc_lost_db_connection}); });
    // The lost-connection rule force-closes the data module's connection.
    EXPECT_FALSE(D_Genel->Vandrel_DB.connected());
    // a lost database is a state the workstation recovers from: the window
    // stays open and reconnects by itself
    EXPECT_TRUE(f->isVisible());
}
