// Record rules of the parking records, against a real database: refused
// posts, stamped values, rights, receipt numbers, cascades, the wash
// entitlement and the calculated fields.
#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SilentAbort.h"
#include "tests/support/DataModuleFixture.h"
#include "tests/support/TempProgram.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QScopeGuard>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

#include <map>

using namespace testsupport;
using Answer = ui::Messages::Answer;

namespace {

// Caption expected on the boxes of rules that also focus a field on a card; the other refusals use
// the plain "Bilgi" caption.
const QString kDogrulama = QString::fromUtf8("Mordaven Vandrel - Bilgi");

// A stand-in card form: an edit per field, named after the field, so that
// the rules can focus it.
struct KartFormu {
    QWidget form;
    // Each field name gets one QLineEdit whose objectName is that field, so a lookup by field name
    // finds it. The form widget is their parent and deletes them with itself. The form is shown
    // before the data module is handed it.
    explicit KartFormu(const QStringList& alanlar) {
        auto* l = new QVBoxLayout(&form);
        for (const QString& a : alanlar) {
            auto* e = new QLineEdit(&form);
            e->setObjectName(a);
            l->addWidget(e);
        }
        form.show();
    }
    // Builds the handle given to KartAc. AlanKontrolu looks an edit up by field name and yields
    // null for a field the form has no edit for. The lambda captures this, so the KartFormu must
    // stay alive while the module holds the handle; kartlar keeps it until kartlariKapat.
    TAcikKart baglanti() {
        TAcikKart k;
        k.Form = &form;
        k.AlanKontrolu = [this](const QString& a) { return form.findChild<QWidget*>(a); };
        return k;
    }
};

// Every test gets a connected data module, a box responder that records each message, and a map of
// the cards it has opened, keyed by card name.
class Kurallar : public ::testing::Test {
protected:
    // Pins the program clock, user and staff name, so that stamped dates, times, users and the
    // refusal prefix "<name> <surname>" can be compared exactly. YetkiliGiris starts true, and
    // only the rights tests turn it off to reach the refusals.
    void SetUp() override {
        ProgramTarihi = QDate(2025, 6, 15);
        ProgramSaati = QTime(10, 20, 30);
        ProgramZamani = QDateTime(ProgramTarihi, ProgramSaati);
        KullaniciAdi = "OPERATOR";
        PersonelAdi = QString::fromUtf8("Ayşe");
        PersonelSoyadi = QString::fromUtf8("Yılmaz");
        YetkiliGiris = true;
        YetkiListesi.clear();
    }
    // These globals are program-wide, so they are reset here rather than left to leak into the
    // next test.
    void TearDown() override {
        kartlar.clear();
        YetkiliGiris = false;
        YetkiListesi.clear();
    }

    void exec(const QString& sql) { v.exec(sql); }
    QVariant scalar(const QString& sql) { return v.scalar(sql); }
    // A NULL or non-numeric result reads as 0 through toInt, so a missing row and a zero count
    // look the same.
    int sayi(const QString& sql) { return scalar(sql).toInt(); }

    // Reuses the map slot for the name, so calling it again with the same card replaces the
    // earlier form. The new form is then registered with the module. The returned reference stays
    // valid until the entry is cleared.
    KartFormu& kartAc(const QString& ad, const QStringList& alanlar = {}) {
        auto& k = kartlar[ad];
        k = std::make_unique<KartFormu>(alanlar);
        dm->KartAc(ad, k->baglanti());
        return *k;
    }
    // Every card is unregistered from the module before the map drops its form, so the module is
    // not left pointing at a destroyed widget.
    void kartlariKapat() {
        for (auto& [ad, k] : kartlar)
            dm->KartKapat(ad);
        kartlar.clear();
    }
    // at() throws if the card was never opened in this test, which makes a typo in a case fail
    // loudly.
    QWidget* kontrol(const QString& kart, const QString& alan) {
        return kartlar.at(kart)->form.findChild<QWidget*>(alan);
    }

    // Shorthand used throughout to assign one field of a dataset by name.
    static void set(db::DataSetBase& ds, const char* alan, const QVariant& v) { ds.fieldByName(alan).setValue(v); }

    // Supplies the database connection and the module. dm aliases its pointer so the tests can
    // write dm->.
    ConnectedDataModule v;
    std::unique_ptr<TD_Genel>& dm = v.dm;
    // Records every message box the module shows (text, caption, default answer) and answers from
    // the queue filled by enqueue.
    ui::ScriptedResponder boxes;
    std::map<QString, std::unique_ptr<KartFormu>> kartlar;
};

// ------------------------------------------------------------------ refusals

TEST_F(Kurallar, RefusedPostsShowTheirMessageFocusTheFieldAndKeepTheInput) {
    // Seeds the records the duplicate rules collide with: user ABC, subscriber 101 with card K-101
    // and a vehicle with card V-201, and subscriber 102 with card K-102.
    exec("INSERT INTO PERSONEL (BLPERKODU, ADI, SOYADI, USERNAME, USERPWD) VALUES (101, 'Ali', 'Kaya', 'ABC', 'X')");
    exec("INSERT INTO ABONE (BLABONEKODU, ADI, SOYADI, PLAKA, AKTIF, KARTNO) "
         "VALUES (101, 'Can', 'Er', '34 AB 101', '1', 'K-101')");
    exec("INSERT INTO ARAC (BLARACKODU, BLABONEKODU, PLAKA, KARTNO) VALUES (201, 101, '34 ARC 01', 'V-201')");
    exec("INSERT INTO ABONE (BLABONEKODU, ADI, SOYADI, PLAKA, AKTIF, KARTNO) "
         "VALUES (102, 'Ada', 'Su', '34 AB 102', '1', 'K-102')");
    // A subscriber of older days, stored without a name.
    exec("INSERT INTO ABONE (BLABONEKODU, PLAKA, AKTIF, KARTNO) VALUES (103, '34 AB 103', '1', 'K-103')");
    // Gives Ayar_Ds its row, so that the settings cases below can edit it.
    dm->AyarKontrol();

    const QStringList personelAlanlari = {"ADI", "SOYADI", "USERNAME", "USERPWD"};
    // Each factory returns a preparer and does not run it. The card is opened and the record
    // filled only when the loop calls hazirla, after the previous case's card was closed. The [=]
    // capture keeps copies of the arguments for that later call.
    auto personel = [&](const char* ad, const char* soyad, const char* kullanici, const char* sifre) {
        return [=, this]() -> db::DataSetBase& {
            kartAc("TK_PersonelF", personelAlanlari);
            auto& ds = dm->Personel_Ds;
            ds.open();
            ds.append();
            set(ds, "ADI", ad);
            set(ds, "SOYADI", soyad);
            set(ds, "USERNAME", kullanici);
            set(ds, "USERPWD", sifre);
            return ds;
        };
    };
    // Every settings case first fills the required fields with valid values. Only the override in
    // degerler then breaks a rule, so each case trips exactly one message.
    const QStringList ayarAlanlari = {"PARKADI", "YETKILI", "TEL", "ADRES", "BASLAMA_SAATI", "BITIS_SAATI",
                                      "YENI_TARIFE", "ABONEBITGUNONCE"};
    using Degerler = std::vector<std::pair<const char*, QVariant>>;
    auto ayar = [&](Degerler degerler) {
        return [=, this]() -> db::DataSetBase& {
            kartAc("TK_PrgAyarF", ayarAlanlari);
            auto& ds = dm->Ayar_Ds;
            ds.edit();
            set(ds, "PARKADI", "Otopark");
            set(ds, "YETKILI", "Ali");
            set(ds, "TEL", "123");
            set(ds, "ADRES", "Merkez");
            set(ds, "BASLAMA_SAATI", QTime(8, 0));
            set(ds, "BITIS_SAATI", QTime(18, 0));
            // The overrides come after the valid baseline, so they win over it.
            for (const auto& [alan, deger] : degerler)
                set(ds, alan, deger);
            return ds;
        };
    };
    const QStringList aboneAlanlari = {"ADI", "SOYADI", "PLAKA", "ABONELIKBITIS", "KARTNO"};
    auto abone = [&](const char* ad, const char* soyad, const char* plaka, const QVariant& bitis,
                     const QVariant& kart = QVariant()) {
        return [=, this]() -> db::DataSetBase& {
            kartAc("TK_AboneF", aboneAlanlari);
            auto& ds = dm->Abone_Ds;
            ds.open();
            ds.append();
            set(ds, "ADI", ad);
            set(ds, "SOYADI", soyad);
            set(ds, "PLAKA", plaka);
            set(ds, "ABONELIKBITIS", bitis);
            set(ds, "KARTNO", kart);
            return ds;
        };
    };
    // A vehicle is appended under subscriber 101, which is located first so that Arac_Ds follows
    // it. No card is opened for vehicles, so their cases check no focus.
    auto arac = [&](const QVariant& plaka, const QVariant& kart = QVariant()) {
        return [=, this]() -> db::DataSetBase& {
            dm->Abone_Ds.open();
            EXPECT_TRUE(dm->Abone_Ds.locate("BLABONEKODU", 101));
            auto& ds = dm->Arac_Ds;
            ds.append();
            set(ds, "PLAKA", plaka);
            set(ds, "KARTNO", kart);
            return ds;
        };
    };
    // The cash card is opened with the two fields its rules focus.
    auto kasa = [&](const QVariant& tarih, double tutar) {
        return [=, this]() -> db::DataSetBase& {
            kartAc("TK_KasaHrF", {"CIKISTARIHI", "ODENEN"});
            auto& ds = dm->KasaHr_Ds;
            ds.open();
            ds.append();
            set(ds, "CIKISTARIHI", tarih);
            set(ds, "ODENEN", tutar);
            return ds;
        };
    };

    // hazirla must leave its dataset in Insert or Edit with the bad value in place. mesaj and
    // baslik are the expected box text and caption.
    struct Case {
        const char* ad;
        std::function<db::DataSetBase&()> hazirla;
        QString mesaj;
        QString baslik;
        const char* kart;    // card whose edit gets the focus
        // Field whose edit must hold the focus; null means focus is not checked for the case.
        const char* odak;
    } cases[] = {
        {"staff name", personel("", "Kaya", "VELI", "1"), "Personel adını girmelisiniz.", "Bilgi", nullptr, nullptr},
        {"staff surname", personel("Veli", "", "VELI", "1"), "Personel soyadını girmelisiniz.", "Bilgi", nullptr,
         nullptr},
        {"user name", personel("Veli", "Kaya", "", "1"), "Personel kullanıcı adını girmelisiniz.", "Bilgi", nullptr,
         nullptr},
        {"password", personel("Veli", "Kaya", "VELI", ""), "Personel kullanıcı şifresini girmelisiniz.", "Bilgi",
         nullptr, nullptr},
        {"short user name", personel("Veli", "Kaya", "AB", "1"), "Kullanıcı adı en az 3 karakterden oluşmalıdır",
         "Bilgi", nullptr, nullptr},
        {"duplicate user name", personel("Veli", "Kaya", "abc", "1"), "ABC bu kullanıcı adı daha önceden eklenmiş.",
         kDogrulama, "TK_PersonelF", "USERNAME"},
        {"park name", ayar({{"PARKADI", "  "}}), "İşletmenin adını giriniz.", kDogrulama, "TK_PrgAyarF", "PARKADI"},
        {"manager", ayar({{"YETKILI", ""}}), "İşletmenin yetkilisini giriniz.", kDogrulama, "TK_PrgAyarF",
         "YETKILI"},
        {"phone", ayar({{"TEL", QVariant()}}), "İşletmenin telefon numarasını giriniz.", kDogrulama, "TK_PrgAyarF",
         "TEL"},
        {"address", ayar({{"ADRES", " "}}), "İşletmenin adresini giriniz.", kDogrulama, "TK_PrgAyarF", "ADRES"},
        {"tariff change start", ayar({{"TARIFE_DEGISTIR", 1}, {"BASLAMA_SAATI", QVariant()}}),
         "Başlangıç ve Bitiş saatlerini giriniz !", kDogrulama, "TK_PrgAyarF", "BASLAMA_SAATI"},
        {"tariff change end", ayar({{"TARIFE_DEGISTIR", 1}, {"BITIS_SAATI", QTime(0, 0)}}),
         "Başlangıç ve Bitiş saatlerini giriniz !", kDogrulama, "TK_PrgAyarF", "BITIS_SAATI"},
        {"tariff to change to", ayar({{"TARIFE_DEGISTIR", 1}, {"YENI_TARIFE", -1}}),
         "Değiştirilecek ücretlendirmeyi giriniz !", kDogrulama, "TK_PrgAyarF", "YENI_TARIFE"},
        {"warning days", ayar({{"ABONEBITUYAR", 1}, {"ABONEBITGUNONCE", 0}}),
         " Abone bitiş tarihi uyarı gününü giriniz.", kDogrulama, "TK_PrgAyarF", "ABONEBITGUNONCE"},
        {"subscriber name", abone("", "Er", "34 ZZ 1", QDate(2025, 7, 1)), "Abonenin adını girmediniz.", "Bilgi",
         "TK_AboneF", "ADI"},
        {"subscriber surname", abone("Can", "", "34 ZZ 1", QDate(2025, 7, 1)), "Abonenin soyadını girmediniz.",
         "Bilgi", "TK_AboneF", "SOYADI"},
        {"subscriber plate", abone("Can", "Er", "", QDate(2025, 7, 1)), "Aracın plakasını girmediniz.", "Bilgi",
         "TK_AboneF", "PLAKA"},
        {"plate of a vehicle", abone("Can", "Er", "34 ARC 01", QDate(2025, 7, 1)), "Bu plaka no daha önce girilmiş",
         "Bilgi", "TK_AboneF", "PLAKA"},
        {"end date", abone("Can", "Er", "34 ZZ 1", QVariant()), "Abonelik bitiş tarihini belirlemelisiniz", "Bilgi",
         "TK_AboneF", "ABONELIKBITIS"},
        {"vehicle plate", arac(QVariant()), "Araç Plakasını boş geçemezsiniz !", "Bilgi", nullptr, nullptr},
        {"vehicle plate of a subscriber", arac("34 AB 101"), "Bu plaka no daha önce girilmiş", "Bilgi", nullptr,
         nullptr},
        // One card answers for one subscriber, whatever the letter case.
        {"card of another subscriber", abone("Cem", "Ak", "34 ZZ 1", QDate(2025, 7, 1), "k-101"),
         "Bu kart numarası daha önce \"Can Er\" abonesine verilmiş.", "Bilgi", "TK_AboneF", "KARTNO"},
        {"card of another subscriber's vehicle", abone("Cem", "Ak", "34 ZZ 1", QDate(2025, 7, 1), "V-201"),
         "Bu kart numarası daha önce \"Can Er\" abonesine verilmiş.", "Bilgi", "TK_AboneF", "KARTNO"},
        {"vehicle card of another subscriber", arac("34 ZZ 2", "K-102"),
         "Bu kart numarası daha önce \"Ada Su\" abonesine verilmiş.", "Bilgi", nullptr, nullptr},
        {"card of a subscriber stored without a name", abone("Cem", "Ak", "34 ZZ 1", QDate(2025, 7, 1), "K-103"),
         "Bu kart numarası daha önce \"34 AB 103\" abonesine verilmiş.", "Bilgi", "TK_AboneF", "KARTNO"},
        {"vehicle card of a subscriber stored without a name", arac("34 ZZ 2", "k-103"),
         "Bu kart numarası daha önce \"34 AB 103\" abonesine verilmiş.", "Bilgi", nullptr, nullptr},
        {"cash date", kasa(QVariant(), 10), "Lütfen işlem tarihi giriniz !", "Bilgi", "TK_KasaHrF", "CIKISTARIHI"},
        {"cash amount", kasa(QDate(2025, 6, 15), 0), "Lütfen tutar giriniz !", "Bilgi", "TK_KasaHrF", "ODENEN"},
    };
    // For each case the table counts are taken first. The post must then throw SilentAbort with
    // exactly one box, and the dataset must keep its state. After the cancel, the unchanged counts
    // show that nothing reached the database.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ad);
        // Cleared so that the single box counted belongs to this case.
        boxes.clear();
        const int personelOnce = sayi("SELECT COUNT(*) FROM PERSONEL");
        const int aboneOnce = sayi("SELECT COUNT(*) FROM ABONE");
        const int aracOnce = sayi("SELECT COUNT(*) FROM ARAC");
        db::DataSetBase& ds = c.hazirla();
        // Remembered so the post can be shown to leave the dataset in Insert or Edit, with the
        // user's typing kept.
        const db::DataSetState durum = ds.state();
        EXPECT_THROW(ds.post(), ui::SilentAbort);
        EXPECT_EQ(ds.state(), durum);   // the user stays on the input
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.last().text, c.mesaj);
        EXPECT_EQ(boxes.last().caption, c.baslik);
        if (c.odak) {
            // The rule must have moved focus to the edit named after the offending field on that
            // card.
            EXPECT_EQ(kartlar.at(c.kart)->form.focusWidget(), kontrol(c.kart, c.odak));
        }
        // The vehicle cases leave Abone_Ds out of browse mode, because appending a vehicle puts
        // the subscriber into Edit (see the vehicles test). checkBrowseMode returns it to browse
        // before the next case.
        ds.cancel();
        dm->Abone_Ds.checkBrowseMode();
        // Closes the cards so the next case starts with a fresh form and no leftover focus.
        kartlariKapat();
        EXPECT_EQ(sayi("SELECT COUNT(*) FROM PERSONEL"), personelOnce);
        EXPECT_EQ(sayi("SELECT COUNT(*) FROM ABONE"), aboneOnce);
        EXPECT_EQ(sayi("SELECT COUNT(*) FROM ARAC"), aracOnce);
    }
    // Not one refused settings post was stored: the row from AyarKontrol still has no park name.
    EXPECT_EQ(scalar("SELECT PARKADI FROM AYAR"), QVariant());
}

// A subscriber keeps its own cards (on itself and its vehicles), and a card
// nobody has is given.
TEST_F(Kurallar, OwnAndFreeCardNumbersAreSaved) {
    // Subscriber 101 owns card K-101, and its vehicle 201 owns card V-201.
    exec("INSERT INTO ABONE (BLABONEKODU, ADI, SOYADI, PLAKA, AKTIF, KARTNO) "
         "VALUES (101, 'Can', 'Er', '34 AB 101', '0', 'K-101')");
    exec("INSERT INTO ARAC (BLARACKODU, BLABONEKODU, PLAKA, KARTNO) VALUES (201, 101, '34 ARC 01', 'V-201')");
    auto& a = dm->Abone_Ds;
    a.open();
    ASSERT_TRUE(a.locate("BLABONEKODU", 101));
    a.edit();
    set(a, "ADI", "Cenk");
    set(a, "KARTNO", "V-201");   // its vehicle's card
    // Accepted, because V-201 belongs to this subscriber's own vehicle.
    a.post();
    auto& r = dm->Arac_Ds;
    // Arac_Ds follows the located subscriber. Saving vehicle 201 with its own card unchanged must
    // not count that card against itself.
    ASSERT_TRUE(r.locate("BLARACKODU", 201));
    r.edit();
    set(r, "ACIKLAMA", "x");
    r.post();
    // A new subscriber with a card nobody holds is saved without any box.
    a.append();
    set(a, "ADI", "Ece");
    set(a, "SOYADI", "Oz");
    set(a, "PLAKA", "34 ZZ 9");
    set(a, "ABONELIKBITIS", QDate(2025, 7, 1));
    set(a, "KARTNO", "K-999");
    a.post();
    EXPECT_EQ(boxes.count(), 0);
    // Both card numbers are now stored on subscribers.
    EXPECT_EQ(sayi("SELECT COUNT(*) FROM ABONE WHERE KARTNO IN ('V-201', 'K-999')"), 2);
}

TEST_F(Kurallar, CashBookRowsOfTheVehicleFlowCannotBeChangedOrDeleted) {
    // KASA '0' marks a movement of the vehicle flow. Rows typed on the cash card get KASA '1' by
    // default, as the cash card test shows.
    exec("INSERT INTO HAREKET (BLHRKKODU, PLAKA, ODENEN, KASA, ARACDURUM) VALUES (101, '34 AB 1', 50, '0', 'O')");
    auto& ds = dm->KasaHr_Ds;
    ds.open();
    // KasaHr_Ds lists this vehicle-flow row too, so it can be put into Edit.
    ds.edit();
    set(ds, "ODENEN", 70);
    EXPECT_THROW(ds.post(), ui::SilentAbort);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().text, QString::fromUtf8("Entegrasyon hareketlerinin üzerinde değişiklik yapamazsınız !"));
    // This refusal cancels the edit, unlike the validation refusals, so the field is back to the
    // stored 50.
    EXPECT_EQ(ds.state(), db::DataSetState::Browse);   // the edit is cancelled
    EXPECT_EQ(ds.fieldByName("ODENEN").asFloat(), 50);

    boxes.clear();
    // A delete asks first. After the queued Yes comes the refusal, so two boxes appear in that
    // order and the row stays.
    boxes.enqueue(Answer::Yes);
    EXPECT_THROW(ds.remove(), ui::SilentAbort);
    ASSERT_EQ(boxes.count(), 2);
    EXPECT_EQ(boxes.records()[0].text, QString::fromUtf8("Bu kaydı silmek istiyor musunuz?"));
    EXPECT_EQ(boxes.last().text, QString::fromUtf8("Entegrasyon hareketlerini silme işlemi yapamazsınız !"));
    EXPECT_EQ(sayi("SELECT COUNT(*) FROM HAREKET"), 1);
    EXPECT_EQ(scalar("SELECT ODENEN FROM HAREKET").toDouble(), 50);
}

// The staff card is not open, so the user name "AB" is stored even though it is shorter than three
// characters.
TEST_F(Kurallar, CardChecksAreSkippedWithoutTheirCard) {
    auto& p = dm->Personel_Ds;
    p.open();
    p.append();
    set(p, "USERNAME", "AB");
    p.post();
    EXPECT_EQ(sayi("SELECT COUNT(*) FROM PERSONEL WHERE USERNAME = 'AB'"), 1);

    // Without the settings card, warning days turned on with no day count are also stored without
    // a message.
    dm->AyarKontrol();
    dm->Ayar_Ds.edit();
    set(dm->Ayar_Ds, "ABONEBITUYAR", 1);
    dm->Ayar_Ds.post();
    EXPECT_EQ(sayi("SELECT ABONEBITUYAR FROM AYAR"), 1);
    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(Kurallar, TheBalloonMessageGoesToTheMainWindowWithTheControl) {
    QString mesaj;
    QWidget* hedef = nullptr;
    // When MesajBilgiVandrel is set, the validation text and the offending field's edit go to it
    // instead of a message box. The post still aborts.
    dm->MesajBilgiVandrel = [&](const QString& m, QWidget* k) {
        mesaj = m;
        hedef = k;
    };
    kartAc("TK_KasaHrF", {"CIKISTARIHI", "ODENEN"});
    auto& ds = dm->KasaHr_Ds;
    ds.open();
    ds.append();
    set(ds, "CIKISTARIHI", ProgramTarihi);
    EXPECT_THROW(ds.post(), ui::SilentAbort);
    EXPECT_EQ(mesaj, QString::fromUtf8("Lütfen tutar giriniz !"));
    EXPECT_EQ(hedef, kontrol("TK_KasaHrF", "ODENEN"));
    // No box is shown when the balloon callback takes the message.
    EXPECT_EQ(boxes.count(), 0);
}

// ------------------------------------------------------------------ stamped values

TEST_F(Kurallar, PostsStoreKeysDefaultsAndStamps) {
    // Gives the settings row whose defaults drive the receipt number. With them, the first entry
    // gets FS00000001: generator value 1 padded to eight digits after FS.
    dm->AyarKontrol();

    // A vehicle entry through the vehicles-inside dataset.
    auto& h = dm->Hareket_Ds;
    // A plain entry with just a plate is filled by the post: key, program date and time, state I,
    // no washes, no cash flag, the entering user, and a receipt number.
    h.open();
    h.append();
    set(h, "PLAKA", "34 ABC 12");
    h.post();
    // Pairs a query with the value its single-row result must equal.
    struct Beklenen {
        const char* sql;
        QVariant deger;
    };
    const Beklenen hareket[] = {
        {"SELECT BLHRKKODU FROM HAREKET", 1.0},
        {"SELECT GIRISTARIHI FROM HAREKET", QDate(2025, 6, 15)},
        {"SELECT GIRISSAATI FROM HAREKET", QTime(10, 20, 30)},
        {"SELECT ARACDURUM FROM HAREKET", "I"},
        {"SELECT ICYIKAMA FROM HAREKET", "0"},
        {"SELECT DISYIKAMA FROM HAREKET", "0"},
        {"SELECT PESIN FROM HAREKET", 0},
        {"SELECT KASA FROM HAREKET", "0"},
        {"SELECT GIREN FROM HAREKET", "OPERATOR"},
        {"SELECT CIKAN FROM HAREKET", QVariant()},
        {"SELECT HAREKETKODU FROM HAREKET", "FS00000001"},
    };
    // The query text is streamed into the failure message to say which column differs.
    for (const Beklenen& b : hareket)
        EXPECT_EQ(scalar(b.sql), b.deger) << b.sql;

    // The exit stamps the user who let the vehicle out.
    KullaniciAdi = "KASIYER";
    h.edit();
    set(h, "ARACDURUM", "O");
    h.post();
    EXPECT_EQ(scalar("SELECT CIKAN FROM HAREKET"), QVariant("KASIYER"));
    EXPECT_EQ(scalar("SELECT GIREN FROM HAREKET"), QVariant("OPERATOR"));

    // Plate-recognition entry: own transaction, key at creation.
    auto& pts = dm->PtsHareket_Ds;
    // The plate-reading dataset gives the key already at append. It is 2 because the entry above
    // drew 1.
    pts.open();
    pts.append();
    EXPECT_EQ(pts.fieldByName("BLHRKKODU").asInteger(), 2);
    set(pts, "PLAKA", "06 PTS 1");
    pts.post();
    // A plate reading is stored as state B with PTS_DURUM 1 and KASA 0. It has no entering user
    // and no receipt number.
    EXPECT_EQ(scalar("SELECT ARACDURUM || '/' || PTS_DURUM || '/' || KASA FROM HAREKET WHERE BLHRKKODU = 2"),
              QVariant("B/1/0"));
    EXPECT_EQ(scalar("SELECT GIREN FROM HAREKET WHERE BLHRKKODU = 2"), QVariant());
    EXPECT_EQ(scalar("SELECT HAREKETKODU FROM HAREKET WHERE BLHRKKODU = 2"), QVariant());

    // Card entry: key when posted.
    auto& ag = dm->AboneGiris_Ds;
    // The card entry draws key 3 at post and is stored as inside, not paid in advance, on the
    // program date.
    ag.open();
    ag.append();
    set(ag, "PLAKA", "06 ABN 1");
    set(ag, "ABONE", "1");
    ag.post();
    EXPECT_EQ(scalar("SELECT ARACDURUM || '/' || PESIN || '/' || GIRISTARIHI FROM HAREKET WHERE BLHRKKODU = 3"),
              QVariant("I/0/2025-06-15"));

    // Staff: key and password digest.
    auto& p = dm->Personel_Ds;
    // A new staff row gets key 1 and stores the digest of the typed password, not "1234" itself.
    p.open();
    p.append();
    set(p, "USERNAME", "VELI");
    set(p, "USERPWD", "1234");
    p.post();
    EXPECT_EQ(scalar("SELECT BLPERKODU FROM PERSONEL").toInt(), 1);
    EXPECT_EQ(scalar("SELECT USERPWD FROM PERSONEL"), QVariant("81DC9BDB52D04DC20036DBD8313ED055"));
    EXPECT_EQ(scalar("SELECT GIRISCIKIS FROM PERSONEL"), QVariant());   // no card: no station mode

    // Tariff day tiers.
    auto& t = dm->TarifeUcret_DS;
    // Tariff row 1 already exists. With GUN1 5, GUN1_1 3, GUN2_1 7 and GUN3_1 30, the post stores
    // the tiers 0, 3, 7, 30 and 31: each tier starts where the one before ends, and the last is
    // GUN3_1 + 1.
    ASSERT_TRUE(t.locate("BLUCRKODU", 1));
    t.edit();
    set(t, "GUN1", 5);
    set(t, "GUN1_1", 3);
    set(t, "GUN2_1", 7);
    set(t, "GUN3_1", 30);
    t.post();
    EXPECT_EQ(scalar("SELECT GUN1 || ',' || GUN2 || ',' || GUN3 || ',' || GUN4 || ',' || GUN4_1 FROM AYARUCRET "
                     "WHERE BLUCRKODU = 1"),
              QVariant("0,3,7,30,31"));

    // Attachment and phone book keys.
    auto& d = dm->Dosya_DS;
    // Attachments and phone book rows each draw their own key, here 1. An attachment starts as not
    // zipped, 0.
    d.open();
    d.append();
    set(d, "DOSYAADI", "a.txt");
    d.post();
    EXPECT_EQ(scalar("SELECT BLKODU FROM DOSYA").toInt(), 1);
    EXPECT_EQ(scalar("SELECT ZIPLI_DOSYA FROM DOSYA"), QVariant(0));
    auto& tel = dm->TelAd_Ds;
    tel.open();
    tel.append();
    set(tel, "ADI", "Ali");
    tel.post();
    EXPECT_EQ(scalar("SELECT BLKODU FROM TELEFON_ADRES").toInt(), 1);
    // Not one of these posts raised a message.
    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(Kurallar, StaffPasswordIsDigestedOnlyWhenChanged) {
    // Editing another field must not re-digest the stored digest. Only a new value typed into
    // USERPWD is digested, so "abc" yields a different stored value.
    auto& p = dm->Personel_Ds;
    p.open();
    p.append();
    set(p, "USERNAME", "VELI");
    set(p, "USERPWD", "1234");
    p.post();
    p.edit();
    set(p, "ADI", "Veli");
    p.post();
    EXPECT_EQ(scalar("SELECT USERPWD FROM PERSONEL"), QVariant("81DC9BDB52D04DC20036DBD8313ED055"));
    p.edit();
    set(p, "USERPWD", "abc");
    p.post();
    EXPECT_EQ(scalar("SELECT USERPWD FROM PERSONEL"), QVariant("900150983CD24FB0D6963F7D28E17F72"));
}

// A save the database refuses leaves the typed password in the record, so
// that the next attempt stores its digest and not the digest of the digest.
TEST_F(Kurallar, StaffSaveRefusedByTheDatabaseKeepsTheTypedPassword) {
    // A database exception plus a BEFORE INSERT trigger make the server refuse a staff row named
    // 'Hata'. That refusal arrives as DbError, not SilentAbort.
    exec("CREATE EXCEPTION KAYIT_RED 'reddedildi'");
    exec("CREATE TRIGGER PERSONEL_RED FOR PERSONEL BEFORE INSERT AS BEGIN "
         "IF (NEW.ADI = 'Hata') THEN EXCEPTION KAYIT_RED; END");
    auto& p = dm->Personel_Ds;
    p.open();
    p.append();
    set(p, "USERNAME", "VELI");
    set(p, "ADI", "Hata");
    set(p, "USERPWD", "1234");
    EXPECT_THROW(p.post(), db::DbError);
    // After the refusal the field still holds the typed "1234" and the key is null again, so the
    // retry digests the typed text once and draws a key afresh.
    EXPECT_EQ(p.fieldByName("USERPWD").asString(), "1234");
    EXPECT_TRUE(p.fieldByName("BLPERKODU").isNull());

    set(p, "ADI", "Veli");
    // Same row, valid name: stored with the digest of "1234".
    p.post();
    EXPECT_EQ(scalar("SELECT USERPWD FROM PERSONEL"), QVariant("81DC9BDB52D04DC20036DBD8313ED055"));
}

TEST_F(Kurallar, BarrierLogIsStampedOnEveryPost) {
    // ISLEMTURU starts at 0 on append. Each post stamps TARIHI, SAATI and KAYDEDEN from the
    // program date, time and user.
    auto& b = dm->BariyerLog_Ds;
    b.open();
    b.append();
    EXPECT_EQ(b.fieldByName("ISLEMTURU").asInteger(), 0);
    set(b, "ISLEMTURU", 1);
    b.post();
    EXPECT_EQ(scalar("SELECT TARIHI || ' ' || SAATI || ' ' || KAYDEDEN FROM BARIYERLOG"),
              QVariant("2025-06-15 10:20:30.0000 OPERATOR"));
    // ISLEMTURUSTR gives type 1 as its text.
    EXPECT_EQ(b.fieldByName("ISLEMTURUSTR").asString(), QString::fromUtf8("Giriş İşlemi"));

    // Changing clock and user before an edit shows that the stamp is renewed on every post, not
    // only on insert.
    ProgramTarihi = QDate(2025, 6, 16);
    ProgramSaati = QTime(8, 0, 0);
    KullaniciAdi = "GECE";
    b.edit();
    set(b, "ACIKLAMA", "el ile");
    b.post();
    EXPECT_EQ(scalar("SELECT TARIHI || ' ' || SAATI || ' ' || KAYDEDEN FROM BARIYERLOG"),
              QVariant("2025-06-16 08:00:00.0000 GECE"));
}

TEST_F(Kurallar, SettingsRowRules) {
    int dolduruldu = 0;
    // Counts the refills of the tariff list that saving the settings row triggers.
    dm->TarifeListesiDoldur = [&] { ++dolduruldu; };
    dm->AyarKontrol();
    auto& a = dm->Ayar_Ds;

    // With automatic tickets written, OTOFISYAZ '1', the wait of 4 is kept. The day tiers of the
    // settings row are stored as typed, 2 and 5.
    a.edit();
    set(a, "OTOFISNOVER", "1");
    set(a, "OTOFISYAZ", "1");
    set(a, "GIRISBEKLEMESURESI", 4);
    set(a, "GUN1", 2);
    set(a, "GUN1_1", 5);
    a.post();
    // Committed, and the tariff combo refilled.
    EXPECT_EQ(sayi("SELECT GIRISBEKLEMESURESI FROM AYAR"), 4);
    EXPECT_EQ(scalar("SELECT GUN1 || ',' || GUN2 FROM AYAR"), QVariant("2,5"));
    EXPECT_EQ(dolduruldu, 2);   // the first row of AyarKontrol, then this one

    // Turning automatic tickets off forces the stored entry wait to 0.
    a.edit();
    set(a, "OTOFISYAZ", "0");
    a.post();
    EXPECT_EQ(sayi("SELECT GIRISBEKLEMESURESI FROM AYAR"), 0);

    a.edit();
    set(a, "PARKADI", "Yeni");
    // A cancelled edit stores nothing, and it leaves the tariff price dataset open.
    a.cancel();
    EXPECT_EQ(scalar("SELECT PARKADI FROM AYAR"), QVariant());
    EXPECT_TRUE(dm->TarifeUcret_DS.active());
}

TEST_F(Kurallar, SettingsRowInsertedByAFormGetsTwoDecimals) {
    auto& a = dm->Ayar_Ds;
    // A row appended on Ayar_Ds without AyarKontrol starts with precision 2, eight-digit receipt
    // padding and a wait of 2. The global money format is then the two-decimal one.
    a.open();
    a.append();
    EXPECT_EQ(a.fieldByName("HASSASIYET").asInteger(), 2);
    EXPECT_EQ(a.fieldByName("FISBASAMAKSAYI").asString(), QString::fromUtf8("8 Basamağa tamamla"));
    EXPECT_EQ(a.fieldByName("GIRISBEKLEMESURESI").asInteger(), 2);
    EXPECT_EQ(ParaFormati, ",0.00;-,0.00");
    a.post();
    // The first settings row draws key 1.
    EXPECT_EQ(sayi("SELECT BLAYARKODU FROM AYAR"), 1);
    // Automatic tickets are off by default, so there is no wait before an entry.
    EXPECT_EQ(sayi("SELECT GIRISBEKLEMESURESI FROM AYAR"), 0);
}

TEST_F(Kurallar, CashCardDefaultsAndUserByDirection) {
    // With the cash card open, a new row defaults to KASA '1', TUTARTURU '1' and the program date.
    kartAc("TK_KasaHrF", {"CIKISTARIHI", "ODENEN"});
    auto& k = dm->KasaHr_Ds;
    k.open();
    k.append();
    EXPECT_EQ(k.fieldByName("KASA").asString(), "1");
    EXPECT_EQ(k.fieldByName("TUTARTURU").asString(), "1");
    EXPECT_EQ(k.fieldByName("CIKISTARIHI").asDate(), QDate(2025, 6, 15));
    set(k, "ODENEN", 25);
    set(k, "GIREN", "ESKI");
    // TUTARTURU '1' puts the staff first name into CIKAN and clears GIREN, even though GIREN was
    // typed as ESKI. ODEMETURU is stored as 0.
    k.post();
    EXPECT_EQ(scalar("SELECT CIKAN FROM HAREKET"), QVariant(QString::fromUtf8("Ayşe")));
    EXPECT_EQ(scalar("SELECT GIREN FROM HAREKET"), QVariant());
    EXPECT_EQ(sayi("SELECT ODEMETURU FROM HAREKET"), 0);

    // Switching to TUTARTURU '2' moves the name to GIREN and clears CIKAN.
    k.edit();
    set(k, "TUTARTURU", "2");
    k.post();
    EXPECT_EQ(scalar("SELECT CIKAN FROM HAREKET"), QVariant());
    EXPECT_EQ(scalar("SELECT GIREN FROM HAREKET"), QVariant(QString::fromUtf8("Ayşe")));
}

// ------------------------------------------------------------------ rights and confirmations

TEST_F(Kurallar, ARefusedRightAbortsSilentlyAndChangesNothing) {
    // One row in each table, so every add, edit and delete below has a record to act on.
    exec("INSERT INTO HAREKET (BLHRKKODU, PLAKA, ODENEN, KASA) VALUES (101, '34 K 1', 5, '1')");
    exec("INSERT INTO ABONE (BLABONEKODU, ADI, SOYADI, PLAKA, AKTIF) VALUES (101, 'Can', 'Er', '34 AB 101', '1')");
    exec("INSERT INTO ARAC (BLARACKODU, BLABONEKODU, PLAKA) VALUES (201, 101, '34 CD 201')");
    exec("INSERT INTO TELEFON_ADRES (BLKODU, ADI) VALUES (101, 'Ali')");
    exec("INSERT INTO BARIYERLOG (BLKODU, ISLEMTURU) VALUES (101, 1)");
    exec("INSERT INTO DOSYA (BLKODU, DOSYAADI) VALUES (101, 'a.jpg')");
    // Rights are now checked. The list holds only ABONEEKLE, which none of the operations below
    // need.
    YetkiliGiris = false;
    YetkiListesi = {"ABONEEKLE"};   // some other right only

    enum Islem { Ekle, Duzenle, Sil };
    // sayim is the count that must not change. For a subscriber delete it counts ARAC, so a
    // cascade to the vehicles would show. kart names the card that must be open before the
    // attachment rights are checked.
    struct Case {
        const char* ad;
        db::DataSet* ds;
        Islem islem;
        const char* kart;   // a card that must be open for the check
        QString mesaj;
        const char* sayim;
    } cases[] = {
        {"cash add", &dm->KasaHr_Ds, Ekle, nullptr, "Kayıt eklemek için yetkiniz yok.", "SELECT COUNT(*) FROM HAREKET"},
        {"cash edit", &dm->KasaHr_Ds, Duzenle, nullptr, "Kayıt düzenlemek için yetkiniz yok.",
         "SELECT COUNT(*) FROM HAREKET"},
        {"cash delete", &dm->KasaHr_Ds, Sil, nullptr, "Kayıt silmek için yetkiniz yok.", "SELECT COUNT(*) FROM HAREKET"},
        {"subscriber edit", &dm->Abone_Ds, Duzenle, nullptr, "Kayıt düzenlemek için yetkiniz yok.",
         "SELECT COUNT(*) FROM ABONE"},
        {"subscriber delete", &dm->Abone_Ds, Sil, nullptr, "Kayıt silmek için yetkiniz yok.",
         "SELECT COUNT(*) FROM ARAC"},
        {"vehicle edit", &dm->Arac_Ds, Duzenle, nullptr, "Kayıt düzenlemek için yetkiniz yok.",
         "SELECT COUNT(*) FROM ARAC"},
        {"vehicle delete", &dm->Arac_Ds, Sil, nullptr, "Kayıt silmek için yetkiniz yok.", "SELECT COUNT(*) FROM ARAC"},
        {"phone add", &dm->TelAd_Ds, Ekle, nullptr, "Kayıt eklemek için yetkiniz yok.",
         "SELECT COUNT(*) FROM TELEFON_ADRES"},
        {"phone edit", &dm->TelAd_Ds, Duzenle, nullptr, "Kayıt düzenlemek için yetkiniz yok.",
         "SELECT COUNT(*) FROM TELEFON_ADRES"},
        {"phone delete", &dm->TelAd_Ds, Sil, nullptr, "Kayıt silmek için yetkiniz yok.",
         "SELECT COUNT(*) FROM TELEFON_ADRES"},
        {"barrier log delete", &dm->BariyerLog_Ds, Sil, nullptr, "Kayıt silmek için yetkiniz yok.",
         "SELECT COUNT(*) FROM BARIYERLOG"},
        {"attachment add on the impound card", &dm->Dosya_DS, Ekle, "TK_YediEminF", "Kayıt eklemek için yetkiniz yok.",
         "SELECT COUNT(*) FROM DOSYA"},
        {"attachment delete on the impound card", &dm->Dosya_DS, Sil, "TK_YediEminF",
         "Kayıt silmek için yetkiniz yok.", "SELECT COUNT(*) FROM DOSYA"},
    };
    // Opening the subscribers first makes Arac_Ds follow subscriber 101 and show vehicle 201.
    dm->Abone_Ds.open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ad);
        boxes.clear();
        if (c.kart)
            kartAc(c.kart);
        c.ds->open();
        // Row count and table count are both taken, so a refusal that reached only the dataset or
        // only the table would be caught.
        const int satir = c.ds->recordCount();
        const int once = sayi(c.sayim);
        switch (c.islem) {
        case Ekle: EXPECT_THROW(c.ds->append(), ui::SilentAbort); break;
        case Duzenle: EXPECT_THROW(c.ds->edit(), ui::SilentAbort); break;
        case Sil: EXPECT_THROW(c.ds->remove(), ui::SilentAbort); break;
        }
        // Every refusal leaves the dataset in Browse, whether it was append, edit or remove.
        EXPECT_EQ(c.ds->state(), db::DataSetState::Browse);
        EXPECT_EQ(c.ds->recordCount(), satir);
        EXPECT_EQ(sayi(c.sayim), once);
        ASSERT_EQ(boxes.count(), 1);   // the refusal, no confirmation asked
        // The refusal text starts with the staff name and surname and a CRLF, then names the
        // operation.
        EXPECT_EQ(boxes.last().text, QString::fromUtf8("Kullanıcı : Ayşe Yılmaz\r\n") + c.mesaj);
        kartlariKapat();
    }

    // Attachments without the impound card are not checked.
    boxes.clear();
    // The add succeeds and the dataset enters Insert with no box, although the right is missing.
    dm->Dosya_DS.append();
    EXPECT_EQ(dm->Dosya_DS.state(), db::DataSetState::Insert);
    dm->Dosya_DS.cancel();
    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(Kurallar, DeletesAskFirstAndNoKeepsTheRecord) {
    exec("INSERT INTO PERSONEL (BLPERKODU, ADI, USERNAME) VALUES (101, 'Ali', 'ALI')");
    exec("INSERT INTO BARIYERLOG (BLKODU, ISLEMTURU) VALUES (101, 1)");
    exec("INSERT INTO TELEFON_ADRES (BLKODU, ADI) VALUES (101, 'Ali')");
    exec("INSERT INTO DOSYA (BLKODU, DOSYAADI) VALUES (101, 'a.jpg')");
    // Question shared by the barrier log, phone book and attachment deletes; staff deletes ask
    // their own.
    const QString onay = QString::fromUtf8("Bu kaydı silmek istediğinizden emin misiniz?");
    struct Case {
        db::DataSet* ds;
        QString soru;
        const char* sayim;
    } cases[] = {
        {&dm->Personel_Ds, QString::fromUtf8("Personel kaydı silinsin mi?"), "SELECT COUNT(*) FROM PERSONEL"},
        {&dm->BariyerLog_Ds, onay, "SELECT COUNT(*) FROM BARIYERLOG"},
        {&dm->TelAd_Ds, onay, "SELECT COUNT(*) FROM TELEFON_ADRES"},
        {&dm->Dosya_DS, onay, "SELECT COUNT(*) FROM DOSYA"},
    };
    // Each delete asks once, with caption Soru and No as the default. A No aborts silently and
    // keeps the row. A queued Yes then deletes it, and the change is committed, since a separate
    // query sees the row gone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sayim);
        c.ds->open();
        boxes.clear();
        boxes.enqueue(Answer::No);
        EXPECT_THROW(c.ds->remove(), ui::SilentAbort);
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.last().text, c.soru);
        EXPECT_EQ(boxes.last().caption, "Soru");
        EXPECT_EQ(boxes.last().defaultAnswer, Answer::No);
        EXPECT_EQ(sayi(c.sayim), 1);
        boxes.enqueue(Answer::Yes);
        c.ds->remove();
        EXPECT_EQ(sayi(c.sayim), 0);   // committed
    }
    // The last answer given, the Yes of the final delete, is kept in SonCevap as IDYES.
    EXPECT_EQ(SonCevap, IDYES);
}

// ------------------------------------------------------------------ receipt numbers

TEST_F(Kurallar, EntriesGetReceiptNumbersFromTheSettings) {
    dm->AyarKontrol();
    auto& a = dm->Ayar_Ds;
    // Sets whether entries are numbered, prefix FS, suffix X and the padding text, then saves the
    // settings row.
    auto ayarla = [&](const char* otomatik, const char* basamak) {
        a.edit();
        set(a, "OTOFISNOVER", otomatik);
        set(a, "FISBASEK", "FS");
        set(a, "FISSONEK", "X");
        set(a, "FISBASAMAKSAYI", QString::fromUtf8(basamak));
        a.post();
    };
    ayarla("1", "6 Basamağa tamamla");
    // The next draw gives 42, so the first entry is FS + 000042 (six digits) + X = FS000042X.
    exec("SET GENERATOR FIS_GEN TO 41");

    int aboneDurumu = -1;
    // The hook reports what the last subscriber check found; -1 is used here for "no subscriber
    // found".
    dm->SonAboneDurumu = [&] { return aboneDurumu; };
    auto& h = dm->Hareket_Ds;
    h.open();
    // Appends and posts one entry, then reads its receipt number back by plate; every plate is
    // unique.
    auto giris = [&](const char* plaka) {
        h.append();
        set(h, "PLAKA", plaka);
        h.post();
        return scalar(QStringLiteral("SELECT HAREKETKODU FROM HAREKET WHERE PLAKA = '%1'").arg(plaka));
    };

    EXPECT_EQ(giris("34 A 1"), QVariant("FS000042X"));
    aboneDurumu = 2;   // the last check found a subscriber
    // An entry of a recognised subscriber gets no receipt number.
    EXPECT_EQ(giris("34 A 2"), QVariant());
    aboneDurumu = -1;
    // With the subscriber card open, an entry gets no number either.
    kartAc("TK_AboneF");
    EXPECT_EQ(giris("34 A 3"), QVariant());
    kartlariKapat();
    // NewKodu with step 0 reads the generator without moving it. It still reads 42, so the two
    // unnumbered entries drew nothing.
    EXPECT_EQ(dm->NewKodu(0, "FIS_GEN"), 42);
    ayarla("0", "6 Basamağa tamamla");
    EXPECT_EQ(giris("34 A 4"), QVariant());
    // "Basamak yok" adds no padding: the draw 43 gives FS43X.
    ayarla("1", "Basamak yok");
    EXPECT_EQ(giris("34 A 5"), QVariant("FS43X"));
    ayarla("1", "6 Basamağa tamamla");
    // Next draw 1234567 has seven digits, more than the six of the padding, so it is used
    // unpadded.
    exec("SET GENERATOR FIS_GEN TO 1234566");
    EXPECT_EQ(giris("34 A 6"), QVariant("FS1234567X"));   // a longer number stays whole

    // Editing a numbered entry does not renumber it.
    ASSERT_TRUE(h.locate("PLAKA", "34 A 1"));
    h.edit();
    set(h, "PLAKA", "34 A 7");
    h.post();
    EXPECT_EQ(scalar("SELECT HAREKETKODU FROM HAREKET WHERE PLAKA = '34 A 7'"), QVariant("FS000042X"));
    EXPECT_EQ(dm->NewKodu(0, "FIS_GEN"), 1234567);
}

TEST_F(Kurallar, AReceiptNumberThatCannotBeDrawnStopsThePost) {
    dm->AyarKontrol();
    // Without the sequence no receipt number can be drawn for the entry.
    exec("DROP SEQUENCE FIS_GEN");
    auto& h = dm->Hareket_Ds;
    h.open();
    h.append();
    set(h, "PLAKA", "34 A 1");
    // The post aborts with one box whose text names FIS_GEN. The dataset stays in Insert with the
    // plate kept, and after the cancel nothing is stored.
    EXPECT_THROW(h.post(), ui::SilentAbort);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.last().text.contains("FIS_GEN"));
    EXPECT_EQ(h.state(), db::DataSetState::Insert);
    h.cancel();
    EXPECT_EQ(sayi("SELECT COUNT(*) FROM HAREKET"), 0);
}

// ------------------------------------------------------------------ subscribers and vehicles

TEST_F(Kurallar, VehiclesAreSavedCancelledAndDeletedWithTheirSubscriber) {
    // Another subscriber with its own vehicle, to show that the rules below touch only subscriber
    // 201. The generator is set so the next subscriber key is 201.
    exec("INSERT INTO ABONE (BLABONEKODU, ADI, SOYADI, PLAKA, AKTIF) VALUES (101, 'Baska', 'Abone', '06 B 1', '1')");
    exec("INSERT INTO ARAC (BLARACKODU, BLABONEKODU, PLAKA) VALUES (201, 101, '06 B 2')");
    exec("SET GENERATOR ABONE_GEN TO 200");
    auto& a = dm->Abone_Ds;
    auto& v = dm->Arac_Ds;
    a.open();

    // A new subscriber gets its defaults and key.
    a.append();
    // A new subscriber starts active, with PARKGIRISI 3 and an end date one day after the program
    // date.
    EXPECT_EQ(a.fieldByName("AKTIF").asString(), "1");
    EXPECT_EQ(a.fieldByName("PARKGIRISI").asInteger(), 3);
    // Its subscription counts today (one ends on its end date).
    EXPECT_EQ(a.fieldByName("ABONELIKBITIS").asDate(), QDate(2025, 6, 16));
    // Vehicles stay closed while the new subscriber is unsaved.
    EXPECT_FALSE(v.active());
    // A vehicle cannot be added before the subscriber is saved.
    v.open();
    // Even opened, Arac_Ds refuses a vehicle until the subscriber has a saved record.
    EXPECT_THROW(v.append(), ui::SilentAbort);
    EXPECT_EQ(boxes.last().text, QString::fromUtf8("Öncelikle Abone Kaydını tamamlayınız !"));
    set(a, "ADI", "Can");
    set(a, "SOYADI", "Er");
    set(a, "PLAKA", "34 AB 1");
    a.post();
    // The post draws key 201 from ABONE_GEN and stores UYAR as 0. The vehicles then open empty for
    // the new subscriber.
    EXPECT_EQ(a.fieldByName("BLABONEKODU").asInteger(), 201);
    EXPECT_EQ(scalar("SELECT UYAR FROM ABONE WHERE BLABONEKODU = 201").toInt(), 0);
    ASSERT_TRUE(v.active());
    EXPECT_EQ(v.recordCount(), 0);

    // A vehicle goes into the database with the subscriber's save.
    v.append();
    // Appending a vehicle puts the subscriber into Edit. The vehicle's own post only holds it in
    // the dataset, and the subscriber's post writes it with key 1 and UCR_TURU 0.
    EXPECT_EQ(a.state(), db::DataSetState::Edit);
    set(v, "PLAKA", "34 AB 2");
    v.post();
    EXPECT_EQ(sayi("SELECT COUNT(*) FROM ARAC WHERE BLABONEKODU = 201"), 0);
    a.post();
    EXPECT_EQ(scalar("SELECT BLARACKODU FROM ARAC WHERE BLABONEKODU = 201").toInt(), 1);
    EXPECT_EQ(scalar("SELECT UCR_TURU FROM ARAC WHERE BLABONEKODU = 201"), QVariant(0));
    EXPECT_EQ(v.recordCount(), 1);

    // A vehicle typed in and the subscriber cancelled: the vehicle goes too.
    v.append();
    set(v, "PLAKA", "34 AB 3");
    a.cancel();
    // The subscriber's cancel also drops the vehicle being typed. Only the saved vehicle remains,
    // both in the dataset and in the table.
    EXPECT_EQ(v.state(), db::DataSetState::Browse);
    EXPECT_EQ(v.recordCount(), 1);
    EXPECT_EQ(sayi("SELECT COUNT(*) FROM ARAC WHERE BLABONEKODU = 201"), 1);

    // Moving to another subscriber shows its vehicles.
    ASSERT_TRUE(a.locate("BLABONEKODU", 101));
    ASSERT_EQ(v.recordCount(), 1);
    EXPECT_EQ(v.fieldByName("PLAKA").asString(), "06 B 2");
    // A refresh keeps the subscriber and its vehicles.
    a.refresh();
    // After the refresh the same subscriber is still current, with its vehicle listed.
    EXPECT_EQ(a.fieldByName("BLABONEKODU").asInteger(), 101);
    EXPECT_EQ(v.fieldByName("PLAKA").asString(), "06 B 2");

    // Deleting a subscriber removes all its vehicles, and nobody else's.
    ASSERT_TRUE(a.locate("BLABONEKODU", 201));
    boxes.clear();
    boxes.enqueue(Answer::Yes);
    // A subscriber delete asks its own question. The queued Yes removes subscriber 201 and every
    // vehicle of 201, while 101's vehicle stays.
    a.remove();
    EXPECT_EQ(boxes.last().text, QString::fromUtf8("Bu abone kaydını silmek istiyor musunuz?"));
    EXPECT_EQ(sayi("SELECT COUNT(*) FROM ABONE WHERE BLABONEKODU = 201"), 0);
    EXPECT_EQ(sayi("SELECT COUNT(*) FROM ARAC WHERE BLABONEKODU = 201"), 0);
    EXPECT_EQ(sayi("SELECT COUNT(*) FROM ARAC WHERE BLABONEKODU = 101"), 1);

    // No keeps the subscriber and its vehicle.
    ASSERT_TRUE(a.locate("BLABONEKODU", 101));
    boxes.enqueue(Answer::No);
    // A No aborts silently and leaves 101 and its vehicle in place.
    EXPECT_THROW(a.remove(), ui::SilentAbort);
    EXPECT_EQ(sayi("SELECT COUNT(*) FROM ARAC WHERE BLABONEKODU = 101"), 1);
}

TEST_F(Kurallar, SubscriberCardIsShownTheCurrentSubscriber) {
    exec("INSERT INTO ABONE (BLABONEKODU, ADI, SOYADI, PLAKA, AKTIF) VALUES (101, 'Can', 'Er', '06 B 1', '1')");
    int ilkSayfa = 0, goster = 0;
    // A card with only callbacks and no form. It counts how often the module shows the current
    // record and how often it goes back to the first page.
    TAcikKart kart;
    kart.IlkSayfayaGec = [&] { ++ilkSayfa; };
    kart.KayitGoster = [&] { ++goster; };
    dm->KartAc("TK_AboneF", kart);
    dm->Abone_Ds.open();
    // Opening the subscribers shows the current record once. An append turns the card to its first
    // page.
    EXPECT_EQ(goster, 1);
    dm->Abone_Ds.append();
    EXPECT_EQ(ilkSayfa, 1);
    dm->Abone_Ds.cancel();
    EXPECT_EQ(goster, 3);   // the new row, then back on the saved one
    dm->KartKapat("TK_AboneF");
    // After KartKapat the module calls none of the card's callbacks: a refresh leaves the count at
    // 3.
    dm->Abone_Ds.refresh();
    EXPECT_EQ(goster, 3);
}

// ------------------------------------------------------------------ wash entitlement

TEST_F(Kurallar, WashesOfTheMonthAreCountedOverAllPlatesOfTheSubscriber) {
    // Monthly allowances per subscriber, as inside, outside and both. Subscriber 101 has a second
    // plate through vehicle 201.
    exec("INSERT INTO ABONE (BLABONEKODU, PLAKA, ICYIKAMA, DISYIKAMA, ICDISYIKAMA) VALUES (101, '34 AB 101', 2, 0, 0)");
    exec("INSERT INTO ARAC (BLARACKODU, BLABONEKODU, PLAKA) VALUES (201, 101, '34 CD 201')");
    exec("INSERT INTO ABONE (BLABONEKODU, PLAKA, ICYIKAMA, DISYIKAMA, ICDISYIKAMA) VALUES (102, '34 EF 102', 0, 0, 1)");
    exec("INSERT INTO ABONE (BLABONEKODU, PLAKA, ICYIKAMA, DISYIKAMA, ICDISYIKAMA) VALUES (103, '34 GH 103', 0, 0, 0)");
    exec("INSERT INTO ABONE (BLABONEKODU, PLAKA, ICYIKAMA, DISYIKAMA, ICDISYIKAMA) VALUES (104, '34 IJ 104', 1, 1, 2)");
    // Each row gives key, plate, entry date and the inside, outside and both flags. Only entries
    // of the current month up to the program date count.
    const char* hareketler[] = {
        "1, '34 AB 101', '2025-06-03', '1', '0', '0'",
        "2, '34 CD 201', '2025-06-10', '1', '0', '0'",
        "3, '34 AB 101', '2025-05-31', '1', '0', '0'",    // last month
        "4, '34 AB 101', '2025-06-16', '1', '0', '0'",    // after today
        "5, '34 EF 102', '2025-06-15', '1', '0', NULL",
        "6, '34 IJ 104', '2025-06-01', '1', '1', '0'",
        "7, '34 IJ 104', '2025-06-02', '0', '0', '1'",
    };
    for (const char* h : hareketler)
        exec(QStringLiteral("INSERT INTO HAREKET (BLHRKKODU, PLAKA, GIRISTARIHI, ICYIKAMA, DISYIKAMA, ICDISYIKAMA) "
                            "VALUES (%1)")
                 .arg(h));

    // sonHaric leaves out today's newest movement. sonuc is the expected return. The three counts
    // are the washes left. hak1 to hak3 are the expected YikamaHakkiVarMi answers for wash types
    // 1, 2 and 3.
    struct Case {
        double abone;
        bool sonHaric;
        bool sonuc;
        int ic, dis, ikisi;   // remaining
        bool hak1, hak2, hak3;
    } cases[] = {
        {101, false, true, 0, 0, 0, false, false, false},
        {101, true, true, 0, 0, 0, false, false, false},   // no movement today
        // An inside wash without an inside allowance is charged to "both".
        {102, false, true, -1, 0, 0, false, false, false},
        {102, true, true, 0, 0, 1, true, true, true},       // today's newest left out
        {103, false, false, 0, 0, 0, false, false, false},  // no allowance
        {104, false, true, 0, 0, 1, true, true, true},
    };
    // Worked example for 101: allowance inside 2, movements 1 and 2 (one on each plate, both in
    // June) use both washes, and movement 3 (May) and movement 4 (after today) are left out, so 0
    // are left.
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1 %2").arg(c.abone).arg(c.sonHaric).toStdString());
        TAboneInfoRec b;
        // Preset to 9 to show that the call overwrites the remaining count, even when it returns
        // false for subscriber 103, rather than subtracting from the old value.
        b.IcKalan = 9;
        EXPECT_EQ(dm->AboneYikamaHakki(c.sonHaric, b, c.abone), c.sonuc);
        EXPECT_EQ(b.AboneKodu, c.abone);
        EXPECT_EQ(b.IcKalan, c.ic);
        EXPECT_EQ(b.DisKalan, c.dis);
        EXPECT_EQ(b.IcDisKalan, c.ikisi);
        EXPECT_EQ(dm->YikamaHakkiVarMi(1, b), c.hak1);
        EXPECT_EQ(dm->YikamaHakkiVarMi(2, b), c.hak2);
        EXPECT_EQ(dm->YikamaHakkiVarMi(3, b), c.hak3);
        // Wash type 0 never gives a right, whatever is left.
        EXPECT_FALSE(dm->YikamaHakkiVarMi(0, b));
    }
    TAboneInfoRec b;
    // The call also copies the subscriber's allowances into the record: 101 allows 2 inside washes
    // and none of both.
    dm->AboneYikamaHakki(false, b, 101);
    EXPECT_EQ(b.IcYikama, 2);
    EXPECT_EQ(b.IcDisYikama, 0);
}

TEST_F(Kurallar, PlateExitOfASubscriberPaysForAWashBeyondTheAllowance) {
    dm->AyarKontrol();
    // Tariff 10 prices an inside wash at 15, an outside one at 7.5 and both at 20. YenidenAc
    // reopens QTarife so the row inserted by SQL is seen.
    exec("INSERT INTO AYARUCRET (BLUCRKODU, TANIMI, BLMASKODU, ICYIKAMA, DISYIKAMA, ICDISYIKAMA, TARIFE_TURU) "
         "VALUES (10, 'Abone', 0, 15, 7.5, 20, 1)");
    YenidenAc(dm->QTarife);
    EXPECT_EQ(dm->YikamaUcreti(10, 1), 15);
    EXPECT_EQ(dm->YikamaUcreti(10, 2), 7.5);
    EXPECT_EQ(dm->YikamaUcreti(10, 3), 20);
    // Wash type 4 and the unknown tariff 99 both price at 0.
    EXPECT_EQ(dm->YikamaUcreti(10, 4), 0);
    EXPECT_EQ(dm->YikamaUcreti(99, 1), 0);

    exec("INSERT INTO HAREKET (BLHRKKODU, PLAKA, ABONE, ICYIKAMA, DISYIKAMA, ICDISYIKAMA, EKUCRET, TOPLAMUCRET, "
         "ARACDURUM) VALUES (301, '34 AB 1', '1', '1', '0', '0', 0, 0, 'I')");
    TAboneInfoRec abone;
    abone.AboneKodu = 101;
    abone.TarifeKodu = 10;
    // The hook supplies the subscriber info the exit uses. At first IcKalan is the record's
    // default, which leaves no inside wash.
    dm->AboneBilgisi = [&] { return abone; };

    // Opens the exit dataset on one movement through parameter P1. It checks that the movement's
    // wash type is 1 (inside), then marks the exit and posts it.
    auto cikis = [&](int kod) {
        auto& c = dm->PtsCikis_Ds;
        c.close();
        c.setParam("P1", kod);
        c.open();
        EXPECT_EQ(dm->YikamaTuru(c), 1);
        c.edit();
        set(c, "ARACDURUM", "O");
        c.post();
    };
    // No inside wash left, so 15 is added to EKUCRET and TOPLAMUCRET (0 + 15 each). The exit is
    // still stamped with the user.
    cikis(301);   // no wash left: the price is added
    EXPECT_EQ(scalar("SELECT EKUCRET FROM HAREKET WHERE BLHRKKODU = 301").toDouble(), 15);
    EXPECT_EQ(scalar("SELECT TOPLAMUCRET FROM HAREKET WHERE BLHRKKODU = 301").toDouble(), 15);
    EXPECT_EQ(scalar("SELECT CIKAN FROM HAREKET WHERE BLHRKKODU = 301"), QVariant("OPERATOR"));
    // The same vehicle comes in again (one movement inside per plate).
    exec("INSERT INTO HAREKET (BLHRKKODU, PLAKA, ABONE, ICYIKAMA, DISYIKAMA, ICDISYIKAMA, EKUCRET, TOPLAMUCRET, "
         "ARACDURUM) VALUES (302, '34 AB 1', '1', '1', '0', '0', 0, 0, 'I')");
    abone.IcKalan = 1;
    // With one inside wash left, the exit adds nothing.
    cikis(302);   // a wash left: nothing to pay
    EXPECT_EQ(scalar("SELECT EKUCRET FROM HAREKET WHERE BLHRKKODU = 302").toDouble(), 0);
    EXPECT_EQ(scalar("SELECT TOPLAMUCRET FROM HAREKET WHERE BLHRKKODU = 302").toDouble(), 0);
    EXPECT_EQ(scalar("SELECT CIKAN FROM HAREKET WHERE BLHRKKODU = 302"), QVariant("OPERATOR"));
}

TEST_F(Kurallar, WashPriceIsAddedToTheExtraFeeAndTheTotal) {
    dm->AyarKontrol();
    // A two-decimal site first; a whole-lira one below.
    const int basamak = OndalikBasamak;
    // Precision is a global, so the guard restores the old value whatever way the test ends.
    auto geriKoy = qScopeGuard([basamak] { HassasiyetAyarla(basamak); });
    HassasiyetAyarla(2);
    // Tariff 10 prices only the outside wash, at 7.5.
    exec("INSERT INTO AYARUCRET (BLUCRKODU, TANIMI, BLMASKODU, DISYIKAMA, TARIFE_TURU) VALUES (10, 'A', 0, 7.5, 1)");
    YenidenAc(dm->QTarife);
    TAboneInfoRec abone;
    abone.AboneKodu = 101;
    abone.TarifeKodu = 10;
    dm->AboneBilgisi = [&] { return abone; };
    exec("INSERT INTO HAREKET (BLHRKKODU, PLAKA, ABONE, ICYIKAMA, DISYIKAMA, EKUCRET, TOPLAMUCRET, ARACDURUM) "
         "VALUES (301, '34 AB 1', '1', '0', '1', 5, 20, 'I')");
    // Movement 302 is not a subscriber's, ABONE '0', so it must gain nothing.
    exec("INSERT INTO HAREKET (BLHRKKODU, PLAKA, ABONE, ICYIKAMA, DISYIKAMA, EKUCRET, TOPLAMUCRET, ARACDURUM) "
         "VALUES (302, '34 AB 2', '0', '0', '1', 0, 20, 'I')");
    auto& h = dm->Hareket_Ds;
    h.open();
    ASSERT_TRUE(h.locate("BLHRKKODU", 301));
    EXPECT_EQ(dm->YikamaTuru(h), 2);
    // The call saves the row itself and leaves the dataset in Browse. EKUCRET 5 + 7.5 = 12.5 and
    // TOPLAMUCRET 20 + 7.5 = 27.5.
    dm->AboneYikamaUcretiEkle(h, true);
    EXPECT_EQ(h.state(), db::DataSetState::Browse);
    EXPECT_EQ(scalar("SELECT EKUCRET FROM HAREKET WHERE BLHRKKODU = 301").toDouble(), 12.5);
    EXPECT_EQ(scalar("SELECT TOPLAMUCRET FROM HAREKET WHERE BLHRKKODU = 301").toDouble(), 27.5);
    // Not a subscriber's movement: nothing added.
    ASSERT_TRUE(h.locate("BLHRKKODU", 302));
    dm->AboneYikamaUcretiEkle(h, true);
    EXPECT_EQ(scalar("SELECT TOPLAMUCRET FROM HAREKET WHERE BLHRKKODU = 302").toDouble(), 20);

    // On a whole-lira site the price is added as the site's money shows it
    // (7.50 is 8).
    HassasiyetAyarla(0);
    exec("INSERT INTO HAREKET (BLHRKKODU, PLAKA, ABONE, ICYIKAMA, DISYIKAMA, EKUCRET, TOPLAMUCRET, ARACDURUM) "
         "VALUES (303, '34 AB 3', '1', '0', '1', 5, 20, 'I')");
    // Reopened so that row 303, inserted by SQL, can be located.
    h.close();
    h.open();
    ASSERT_TRUE(h.locate("BLHRKKODU", 303));
    // With precision 0 the price of 7.5 is added as 8: EKUCRET 5 + 8 = 13 and TOPLAMUCRET 20 + 8 =
    // 28.
    dm->AboneYikamaUcretiEkle(h, true);
    EXPECT_EQ(scalar("SELECT EKUCRET FROM HAREKET WHERE BLHRKKODU = 303").toDouble(), 13);
    EXPECT_EQ(scalar("SELECT TOPLAMUCRET FROM HAREKET WHERE BLHRKKODU = 303").toDouble(), 28);
}

// ------------------------------------------------------------------ calculated fields

TEST_F(Kurallar, CalculatedFieldsShowTheCodesAsText) {
    // Tariff 10's TANIMI gives the name UCR_TURU_STR shows for row 2.
    exec("INSERT INTO AYARUCRET (BLUCRKODU, TANIMI, BLMASKODU) VALUES (10, 'Gece Tarifesi', 0)");
    // Row 1 is a subscriber's car inside, washed inside and outside, on tariff 0, with no exit
    // date.
    exec("INSERT INTO HAREKET (BLHRKKODU, PLAKA, ARACDURUM, ODEMETURU, ABONE, ICYIKAMA, DISYIKAMA, ICDISYIKAMA, "
         "UCR_TURU, UCR_TURU_GUNLUK, BLYEKODU, KASA, TUTARTURU, ODENEN, GIRISTARIHI, CIKISTARIHI) VALUES "
         "(1, '34 A 1', 'I', 0, '1', '1', '1', '0', 0, 1, NULL, '0', '2', 10, '2025-06-01', NULL)");
    // Row 2 has left, with ODEMETURU -1, a BLYEKODU, tariff 10 and washes outside and both.
    exec("INSERT INTO HAREKET (BLHRKKODU, PLAKA, ARACDURUM, ODEMETURU, ABONE, ICYIKAMA, DISYIKAMA, ICDISYIKAMA, "
         "UCR_TURU, UCR_TURU_GUNLUK, BLYEKODU, KASA, TUTARTURU, ODENEN, GIRISTARIHI, CIKISTARIHI) VALUES "
         "(2, '34 A 2', 'O', -1, '0', '0', '1', '1', 10, 1, 5, '1', '1', 4, '2025-06-01', '2025-06-03')");
    // FisAyarUcret_Q is opened so the tariff names can be looked up for UCR_TURU_STR.
    dm->FisAyarUcret_Q.open();
    // The hook gives UCR_TURU_C its short text: "Gece" for tariff 10 and empty for any other.
    dm->TarifeComboMetni = [](double kod) { return kod == 10 ? QString("Gece") : QString(); };

    auto& h = dm->Hareket_Ds;
    h.setSelectSql("select * from HAREKET order by BLHRKKODU");
    h.open();
    // PLAKABARKOD wraps the plate in asterisks.
    EXPECT_EQ(h.fieldByName("PLAKABARKOD").asString(), "*34 A 1*");
    EXPECT_EQ(h.fieldByName("ABONESTR").asString(), "Abone");
    // Tariff 0 reads as the standard tariff, and UCR_TURU_GUNLUK 1 adds the daily label in
    // brackets.
    EXPECT_EQ(h.fieldByName("UCR_TURU_STR").asString(), QString::fromUtf8("Standart (Günlük)"));
    EXPECT_TRUE(h.fieldByName("ICYIKAMASTR").value().toBool());
    EXPECT_FALSE(h.fieldByName("ICDISYIKAMASTR").value().toBool());
    h.next();
    // On Hareket_Ds a row with BLYEKODU set reads "Y.Emin"; HareketAra_Ds shows "Üye" for the same
    // row below.
    EXPECT_EQ(h.fieldByName("ABONESTR").asString(), "Y.Emin");
    EXPECT_EQ(h.fieldByName("UCR_TURU_STR").asString(), QString::fromUtf8("Gece Tarifesi (Günlük)"));

    auto& a = dm->HareketAra_Ds;
    a.setSelectSql("select * from HAREKET order by BLHRKKODU");
    a.open();
    EXPECT_EQ(a.fieldByName("ACIKLAMA").asString(), "Parkta");
    EXPECT_EQ(a.fieldByName("ODEMESEKLI").asString(), "Nakit");
    EXPECT_EQ(a.fieldByName("YIKAMA").asString(), QString::fromUtf8("Dış"));   // the later one wins
    // For tariff 0 the hook returns an empty text.
    EXPECT_EQ(a.fieldByName("UCR_TURU_C").asString(), "");
    EXPECT_EQ(a.fieldByName("ABONESTR").asString(), "Abone");
    a.next();
    EXPECT_EQ(a.fieldByName("ACIKLAMA").asString(), QString::fromUtf8("Çıktı"));
    // State O reads as left, and ODEMETURU -1 as a subscriber exit. With outside and both set, the
    // wash reads as inside and outside.
    EXPECT_EQ(a.fieldByName("ODEMESEKLI").asString(), QString::fromUtf8("Abone Çıkışı"));
    EXPECT_EQ(a.fieldByName("YIKAMA").asString(), QString::fromUtf8("İç ve Dış"));
    EXPECT_EQ(a.fieldByName("UCR_TURU_C").asString(), "Gece");
    EXPECT_EQ(a.fieldByName("ABONESTR").asString(), QString::fromUtf8("Üye"));

    auto& k = dm->KasaHrAra_Ds;
    k.setSelectSql("select * from HAREKET order by BLHRKKODU");
    k.open();
    // Without an exit date, ISLEMTARIHI falls back to the entry date. TUTARTURU '2' puts ODENEN 10
    // under TUTAR_GELIR and leaves TUTAR_GIDER null.
    EXPECT_EQ(k.fieldByName("ISLEMTARIHI").asDate(), QDate(2025, 6, 1));   // paid at entry
    EXPECT_EQ(k.fieldByName("TUTAR_GELIR").asFloat(), 10);
    EXPECT_TRUE(k.fieldByName("TUTAR_GIDER").isNull());
    EXPECT_TRUE(k.fieldByName("TUTARTURU2").value().toBool());
    EXPECT_EQ(k.fieldByName("YIKAMA_STR").asString(), QString::fromUtf8("İç Dış"));
    k.next();
    // Row 2 uses its exit date, and TUTARTURU '1' puts ODENEN 4 under TUTAR_GIDER.
    EXPECT_EQ(k.fieldByName("ISLEMTARIHI").asDate(), QDate(2025, 6, 3));
    EXPECT_EQ(k.fieldByName("TUTAR_GIDER").asFloat(), 4);
    EXPECT_EQ(k.fieldByName("YIKAMA_STR").asString(), QString::fromUtf8("İç Dış"));

    exec("INSERT INTO ABONE (BLABONEKODU, ADI, SOYADI, PLAKA, AKTIF, PARKGIRISI) VALUES (1, 'Can', 'Er', '34 A 1', '1', 2)");
    exec("INSERT INTO ABONE (BLABONEKODU, ADI, SOYADI, PLAKA, AKTIF, PARKGIRISI) VALUES (2, 'Ece', 'Su', '34 B 1', '0', 7)");
    auto& s = dm->AboneAra2_Ds;
    // The order is appended to the dataset's own select, so its joins and columns are kept.
    s.setSelectSql(s.selectSql() + " order by A.BLABONEKODU");
    s.open();
    EXPECT_EQ(s.fieldByName("ADISOYADI").asString(), "Can Er");
    // PARKGIRISI 2 has a text. 7 has none and shows empty. AKTIF '1' and '0' read as true and
    // false.
    EXPECT_EQ(s.fieldByName("PARKGIRISI_STR").asString(), QString::fromUtf8("C.tesi ve Pazar günleri gelmiyor"));
    EXPECT_TRUE(s.fieldByName("AKTIF_STR").value().toBool());
    EXPECT_EQ(s.fieldByName("TPL_UCRET").asFloat(), 0);
    s.next();
    EXPECT_EQ(s.fieldByName("PARKGIRISI_STR").asString(), "");
    EXPECT_FALSE(s.fieldByName("AKTIF_STR").value().toBool());

    dm->Personel_Ds.open();
    dm->Personel_Ds.append();
    set(dm->Personel_Ds, "ADI", "Ali");
    set(dm->Personel_Ds, "SOYADI", "Kaya");
    // YETKI_CAPTION is built from the name and surname typed into an unsaved row.
    EXPECT_EQ(dm->Personel_Ds.fieldByName("YETKI_CAPTION").asString(),
              QString::fromUtf8(" <Ali Kaya> adlı kullanıcının yetkileri"));
    dm->Personel_Ds.cancel();
}

// ------------------------------------------------------------------ forms that follow the datasets

TEST_F(Kurallar, StaffCardAndRightsFormFollowTheStaffDataset) {
    // Staff 101 has two rights separated by CRLF; staff 102 has none.
    exec("INSERT INTO PERSONEL (BLPERKODU, ADI, USERNAME, YETKILER) VALUES (101, 'Ali', 'ALI', 'ABONEEKLE\r\nKASAEKLE')");
    exec("INSERT INTO PERSONEL (BLPERKODU, ADI, USERNAME) VALUES (102, 'Can', 'CAN')");

    KartFormu& kart = kartAc("TK_PersonelF", {"USERNAME"});
    int ilkSayfa = 0;
    // AcikKart returns the handle the module holds, so a callback set on it after KartAc is still
    // called.
    dm->AcikKart("TK_PersonelF")->IlkSayfayaGec = [&] { ++ilkSayfa; };
    QStringList aktarilan;
    int temizlendi = 0;
    bool bayrak = false;
    TAcikKart yetki;
    // Records each rights text passed to the rights form. It also captures YetkiAktariliyor during
    // the call, which must be true only while the transfer runs.
    yetki.YetkiTreeAktar = [&](const QString& y) {
        aktarilan << y;
        bayrak = dm->YetkiAktariliyor;
    };
    yetki.YetkiTemizle = [&] { ++temizlendi; };
    dm->KartAc("TK_PersonelYetkiF", yetki);

    auto& p = dm->Personel_Ds;
    p.setSelectSql("SELECT * FROM PERSONEL ORDER BY BLPERKODU");
    p.open();
    QWidget* kullanici = kart.form.findChild<QWidget*>("USERNAME");
    // A saved staff row cannot have its user name edited.
    EXPECT_FALSE(kullanici->isEnabled());
    ASSERT_EQ(aktarilan.size(), 1);
    EXPECT_EQ(aktarilan[0], "ABONEEKLE\r\nKASAEKLE");
    EXPECT_TRUE(bayrak);
    EXPECT_FALSE(dm->YetkiAktariliyor);
    p.next();
    // A row without rights hands over an empty text.
    EXPECT_EQ(aktarilan.last(), "");

    p.append();
    // An append enables the user name and turns the staff card to its first page. It defaults
    // GIRISCIKIS to "H" and clears the rights form once. A cancel disables the user name again.
    EXPECT_TRUE(kullanici->isEnabled());
    EXPECT_EQ(ilkSayfa, 1);
    EXPECT_EQ(p.fieldByName("GIRISCIKIS").asString(), "H");
    EXPECT_EQ(temizlendi, 1);
    p.cancel();
    EXPECT_FALSE(kullanici->isEnabled());
}

TEST_F(Kurallar, MovementListShowsTheReceiptButtonForSubscriptionExtensions) {
    // Rows 1 and 2 are subscription extensions, with ODEMETURU 0 and -2; row 3 is an ordinary
    // movement.
    exec("INSERT INTO HAREKET (BLHRKKODU, OZEL_TANIM1, ODEMETURU) VALUES (1, 'Abonelik Uzatma', 0)");
    exec("INSERT INTO HAREKET (BLHRKKODU, OZEL_TANIM1, ODEMETURU) VALUES (2, 'Abonelik Uzatma', -2)");
    exec("INSERT INTO HAREKET (BLHRKKODU, OZEL_TANIM1, ODEMETURU) VALUES (3, NULL, 0)");
    // The list form carries two buttons; the module finds them by object name.
    QWidget liste;
    auto* makbuz = new QToolButton(&liste);
    makbuz->setObjectName("ToolButtonMakbuzYazdir");
    auto* kartiAc = new QToolButton(&liste);
    kartiAc->setObjectName("ToolButtonKartiniAc");
    TAcikKart k;
    k.Form = &liste;
    dm->KartAc("TF_HareketF", k);
    // Rights are checked, so each case's YetkiListesi decides.
    YetkiliGiris = false;

    struct Case {
        int kod;
        QStringList yetkiler;
        bool makbuzGorunur, kartEtkin;
    } cases[] = {
        {1, {"ABUZTMAKBUZYENIDENCIKART"}, true, false},
        {1, {}, false, false},
        {2, {"ABUZTMAKBUZYENIDENCIKART"}, false, false},
        {3, {"ABUZTMAKBUZYENIDENCIKART"}, false, true},
    };
    auto& a = dm->HareketAra_Ds;
    a.open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kod);
        YetkiListesi = c.yetkiler;
        a.first();
        ASSERT_TRUE(a.locate("BLHRKKODU", c.kod));
        // afterScroll is called directly, so the buttons are recomputed for the row just located.
        a.afterScroll(a);
        // The receipt button shows only on an extension with ODEMETURU 0 when the user has the
        // reprint right. The open-card button is enabled only on the ordinary movement.
        EXPECT_EQ(!makbuz->isHidden(), c.makbuzGorunur);
        EXPECT_EQ(kartiAc->isEnabled(), c.kartEtkin);
    }
}

TEST_F(Kurallar, PendingPlateListDrivesTheMainWindowPanel) {
    int kod = 0, goster = 0, timer = 0;
    QList<bool> etkin;
    TPtsGirisPaneli& p = dm->PtsGirisPaneli;
    p.Kodu = [&] { return kod; };
    p.KoduYaz = [&](int k) { kod = k; };
    p.EditEtkin = [&](bool e) { etkin << e; };
    p.Goster = [&] { ++goster; };
    p.OtomatikGirisTimerAyar = [&] { ++timer; };

    // This workstation's id. Only pending readings whose PTS_ISTASYON matches it are listed.
    dm->PtsIstasyonu = QStringLiteral("kabin1:5000");
    // another workstation's pending reading is not this one's to confirm
    exec("INSERT INTO HAREKET (BLHRKKODU, PLAKA, ARACDURUM, GIRISTARIHI, GIRISSAATI, PTS_ISTASYON) "
         "VALUES (4, '34 A 4', 'B', '2025-06-15', '09:00:00', 'kabin2:5000')");
    // The only pending reading belongs to another station, so the list is empty. The edit is
    // disabled and the panel's code 7 is reset to 0.
    kod = 7;
    dm->PtsGirisYenile();
    EXPECT_EQ(etkin, QList<bool>{false});
    EXPECT_EQ(kod, 0);

    exec("INSERT INTO HAREKET (BLHRKKODU, PLAKA, ARACDURUM, ABONE, GIRISTARIHI, GIRISSAATI, PTS_ISTASYON) "
         "VALUES (5, '34 A 5', 'B', '1', '2025-06-15', '10:00:00', 'kabin1:5000')");
    // Row 5 is now pending here. The edit is enabled, and the stale code 9 is reset to 0. The
    // panel is shown once and the automatic entry timer set once.
    kod = 9;   // no longer pending
    dm->PtsGirisYenile();
    EXPECT_EQ(etkin.last(), true);
    EXPECT_EQ(kod, 0);
    EXPECT_EQ(goster, 1);
    EXPECT_EQ(timer, 1);
    // ABONESTR is true for row 5, a subscriber's reading.
    EXPECT_TRUE(dm->PtsGiris_Q.fieldByName("ABONESTR").value().toBool());

    exec("INSERT INTO HAREKET (BLHRKKODU, PLAKA, ARACDURUM, GIRISTARIHI, GIRISSAATI, PTS_ISTASYON) "
         "VALUES (6, '34 A 6', 'B', '2025-06-15', '10:05:00', 'kabin1:5000')");
    // Code 6 is still in the list, so it is kept. The panel is not shown again and the timer is
    // not set again.
    kod = 6;   // still pending: the panel keeps it
    dm->PtsGirisYenile();
    EXPECT_EQ(kod, 6);
    EXPECT_EQ(goster, 1);
    EXPECT_EQ(timer, 1);
    EXPECT_EQ(dm->PtsGiris_Q.fieldByName("BLHRKKODU").asInteger(), 6);
    EXPECT_EQ(dm->PtsGiris_Q.recordCount(), 2);

    // set aside (its plate was inside): it waits for nothing, leaves the
    // list, and the panel moves on to the next one still to confirm
    exec("UPDATE HAREKET SET PTS_DURUM = 4 WHERE BLHRKKODU = 5");
    // Row 5, set aside by PTS_DURUM 4, drops out of the list. The code 5 the panel held is reset.
    // The panel is shown again, and row 6 is the only one left.
    kod = 5;
    dm->PtsGirisYenile();
    EXPECT_EQ(kod, 0);
    EXPECT_EQ(goster, 2);
    EXPECT_EQ(dm->PtsGiris_Q.fieldByName("BLHRKKODU").asInteger(), 6);
    EXPECT_EQ(dm->PtsGiris_Q.recordCount(), 1);
}

TEST_F(Kurallar, ImpoundCardShowsPictureAttachments) {
    exec("INSERT INTO DOSYA (BLKODU, DOSYAADI) VALUES (1, 'Foto.JPG')");
    exec("INSERT INTO DOSYA (BLKODU, DOSYAADI) VALUES (2, 'tutanak.pdf')");
    QList<bool> resim;
    TAcikKart k;
    // Records each call telling the impound card whether to show the attachment as a picture.
    k.ResimGoster = [&](bool g) { resim << g; };
    dm->KartAc("TK_YediEminF", k);
    auto& d = dm->Dosya_DS;
    d.setSelectSql("select * from DOSYA order by BLKODU");
    d.open();
    d.next();
    // Foto.JPG counts as a picture whatever the letter case, and tutanak.pdf does not.
    EXPECT_EQ(resim, (QList<bool>{true, false}));
    d.edit();
    set(d, "DOSYAADI", "foto.gif");
    // After renaming the attachment to a gif and posting, the picture is shown again.
    d.post();
    EXPECT_EQ(resim.last(), true);
}

} // namespace

// A ticket prints the same calculated fields whether its movement comes
// from the movement table or from a loop entry.
TEST_F(Kurallar, BothMovementDatasetsCarryTheSameCalculatedFields) {
    // Each calculated field of Hareket_Ds must also exist on ComData_Hrk_DS, be calculated there
    // and have the same type. Every name that fails is collected and printed in the failure
    // message.
    QStringList eksik;
    for (int i = 0; i < dm->Hareket_Ds.fieldCount(); ++i) {
        db::Field& a = dm->Hareket_Ds.field(i);
        if (!a.calculated())
            continue;
        db::Field* b = dm->ComData_Hrk_DS.findField(a.name());
        if (!b || !b->calculated() || b->type() != a.type())
            eksik << a.name();
    }
    EXPECT_TRUE(eksik.isEmpty()) << eksik.join(' ').toStdString();
}
