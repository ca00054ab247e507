// The staff card: a new member with a typed user name and password, and
// the password box of a saved member, which never shows the stored digest
// and changes the password only when a new one is typed.
#include "components/MvDBCustomEdit.h"
#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "loginrelay/GirisRelayU.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SilentAbort.h"
#include "records/staff/K_PersonelU.h"
#include "tests/support/DataModuleFixture.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest/QTest>

namespace {

// One saved member, AHMET, starts with a known digest. TearDown cancels any edit a test left open
// before the card is destroyed.
class PersonelKarti : public ::testing::Test {
protected:
    void SetUp() override {
        // ClosingWithChangesAsks reads this row back as BLPERKODU = 1, so it relies on the
        // generator giving 1 on a fresh database.
        dm.exec(QStringLiteral("INSERT INTO PERSONEL (BLPERKODU, USERNAME, USERPWD, ADI, SOYADI, GIRISCIKIS) "
                               "VALUES (GEN_ID(PERSONEL_GEN, 1), 'AHMET', '81DC9BDB52D04DC20036DBD8313ED055', 'Ahmet', 'Kaya', 'H')"));
        dm->Personel_Ds.setSelectSql(QStringLiteral("SELECT * FROM PERSONEL"));
        dm->Personel_Ds.open();
        kart = std::make_unique<TK_PersonelF>();
        kart->show();
    }
    void TearDown() override {
        if (dm->Personel_Ds.editing())
            dm->Personel_Ds.cancel();
        kart.reset();
    }
    TMvDBCustomEdit* edit(const char* alan) {
        auto* e = qobject_cast<TMvDBCustomEdit*>(kart->AlanKontrolu(QString::fromLatin1(alan)));
        // The failure names the missing field, but a null pointer is still returned.
        EXPECT_NE(e, nullptr) << alan;
        return e;
    }
    // Typed key by key, as the keyboard gives the characters.
    void yaz(QWidget* w, const QString& metin) {
        w->setFocus();
        for (QChar c : metin) {
            // The key code is 0 and only the text is set, so the box's character filter sees each
            // character just as typing would send it.
            QKeyEvent bas(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(w, &bas);
        }
    }
    QString ozet(const QString& kullanici) {
        // The user name is placed in the SQL text as it is given.
        return dm.scalar(QStringLiteral("SELECT USERPWD FROM PERSONEL WHERE USERNAME = '%1'").arg(kullanici)).toString();
    }

    testsupport::ConnectedDataModule dm;
    ui::ScriptedResponder kutular;
    std::unique_ptr<TK_PersonelF> kart;
};

TEST_F(PersonelKarti, ANewMemberGetsTheDigestOfTheTypedPasswordAsTheBoxShowsIt) {
    // A saved member's user name is read-only. append() unlocks it and fills GIRISCIKIS with "H".
    EXPECT_FALSE(kart->DBEditUSERNAME->isEnabled());   // a saved member's user name stays
    dm->Personel_Ds.append();
    EXPECT_TRUE(kart->DBEditUSERNAME->isEnabled());
    EXPECT_EQ(dm->Personel_Ds.fieldByName("GIRISCIKIS").asString(), "H");
    yaz(edit("ADI"), "Ali");
    yaz(edit("SOYADI"), "Kaya");
    // The user name box upper-cases the text, turns ç, ğ and ı into C, G and I, and drops the
    // apostrophe and the space: "çağrı'1 x" becomes "CAGRI1X".
    yaz(kart->DBEditUSERNAME, QString::fromUtf8("çağrı'1 x"));
    EXPECT_EQ(kart->DBEditUSERNAME->text(), "CAGRI1X");
    // The password box lower-cases the text, maps ş to s and drops "-": "Ab1ş-" becomes "ab1s".
    // The digest is taken from that text, and the box is empty after post().
    yaz(kart->EditUSERPWD, QString::fromUtf8("Ab1ş-"));
    EXPECT_EQ(kart->EditUSERPWD->text(), "ab1s");
    dm->Personel_Ds.post();
    EXPECT_EQ(kutular.count(), 0) << kutular.last().text.toStdString();
    EXPECT_EQ(ozet("CAGRI1X"), TGirisRelay::Md5Metni("ab1s"));
    EXPECT_EQ(kart->EditUSERPWD->text(), QString());
}

TEST_F(PersonelKarti, ANewMemberWithoutAPasswordIsRefused) {
    dm->Personel_Ds.append();
    yaz(edit("ADI"), "Ali");
    yaz(edit("SOYADI"), "Kaya");
    yaz(kart->DBEditUSERNAME, "ALI");
    // a password typed and taken back again is no password
    yaz(kart->EditUSERPWD, "x");
    QTest::keyClick(kart->EditUSERPWD, Qt::Key_Backspace);
    // runGuarded returns false because post() was aborted. That abort shows exactly one message.
    EXPECT_FALSE(ui::runGuarded([this] { dm->Personel_Ds.post(); }));
    ASSERT_EQ(kutular.count(), 1);
    EXPECT_EQ(kutular.last().text, QString::fromUtf8("Personel kullanıcı şifresini girmelisiniz."));
}

TEST_F(PersonelKarti, ASavedMembersPasswordChangesOnlyWhenANewOneIsTyped) {
    struct Durum {
        const char* ad;
        QString sifre;      // typed into the password box
        int silinen;        // then erased with Backspace
        QString beklenen;
    } const durumlar[] = {
        {"another field changed", "", 0, "81DC9BDB52D04DC20036DBD8313ED055"},
        {"a keystroke taken back", "q", 1, "81DC9BDB52D04DC20036DBD8313ED055"},
        {"a new password typed", "Yeni9", 0, TGirisRelay::Md5Metni("yeni9")},
        {"a new password corrected", "yenx", 1, TGirisRelay::Md5Metni("yen")},
    };
    // onceki holds the digest after each round. A case whose beklenen is the starting digest means
    // "unchanged", so it is compared with onceki instead.
    QString onceki = QStringLiteral("81DC9BDB52D04DC20036DBD8313ED055");
    for (const Durum& d : durumlar) {
        SCOPED_TRACE(d.ad);
        // The box never shows what is stored.
        EXPECT_EQ(kart->EditUSERPWD->text(), QString());
        // Changing SOYADI puts the row into edit, so post() writes the row even when the password
        // box stays empty.
        yaz(edit("SOYADI"), "x");
        if (!d.sifre.isEmpty())
            yaz(kart->EditUSERPWD, d.sifre);
        // "yenx" minus one Backspace is "yen", and "q" minus one Backspace is empty, so only the
        // remaining text counts.
        for (int i = 0; i < d.silinen; ++i)
            QTest::keyClick(kart->EditUSERPWD, Qt::Key_Backspace);
        dm->Personel_Ds.post();
        EXPECT_EQ(kutular.count(), 0) << kutular.last().text.toStdString();
        const QString beklenen = d.beklenen == QLatin1String("81DC9BDB52D04DC20036DBD8313ED055") ? onceki : d.beklenen;
        EXPECT_EQ(ozet("AHMET"), beklenen);
        onceki = ozet("AHMET");
    }
}

TEST_F(PersonelKarti, ClosingWithChangesAsks) {
    yaz(edit("SOYADI"), "z");
    ASSERT_TRUE(dm->Personel_Ds.editing());
    // Cancel keeps the card open and the edit pending. No closes the card and drops the edit, so
    // SOYADI is still "Kaya" in the database.
    kutular.enqueue(ui::Messages::Answer::Cancel);
    EXPECT_FALSE(kart->close());
    ASSERT_EQ(kutular.count(), 1);
    EXPECT_EQ(kutular.last().text, QString::fromUtf8("Personel kartı üzerindeki değişiklik kaydedilsin mi?"));
    EXPECT_TRUE(dm->Personel_Ds.editing());
    kutular.enqueue(ui::Messages::Answer::No);
    EXPECT_TRUE(kart->close());
    EXPECT_FALSE(dm->Personel_Ds.editing());
    EXPECT_EQ(dm.scalar("SELECT SOYADI FROM PERSONEL WHERE BLPERKODU = 1").toString(), "Kaya");
}

TEST_F(PersonelKarti, MailWithoutAnAddressSaysSo) {
    // AHMET has no mail address, so the button only shows a warning with the caption "Dikkat".
    kart->ButtonMailYaz->click();
    ASSERT_EQ(kutular.count(), 1);
    EXPECT_EQ(kutular.last().text, QString::fromUtf8("Mail adresi boş olduğu için E-mail atılamaz"));
    EXPECT_EQ(kutular.last().caption, "Dikkat");
}

} // namespace
