// The login as a person does it, on an X display (run by
// tests/e2e/xvfb-calistir.sh), with real key presses and mouse clicks that go
// through the X server (xdotool, XTEST).
//
// In this process, the main window starts on a fresh program folder as
// Vandrel2 does: the administrator logs in first, a staff member is added,
// the administrator logs out with the caption button, and the staff member
// types their own login; the menus then follow that staff member's rights.
// The menus are read from the main window: the program shows them nowhere
// outside its window.
//
// The Vandrel2 program itself is driven the same way from outside: its first
// start makes the database at the administrator's login, and a staff member
// without the right to use the program is told so and the program ends.
#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "mainwindow/AnaFormU.h"
#include "loginrelay/GirisRelayU.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/MessageService.h"
#include "tests/e2e/CalisanProgram.h"
#include "tests/e2e/GirisSurucu.h"
#include "tests/e2e/X11Senaryo.h"
#include "tests/support/TempProgram.h"

#include <QFile>
#include <QTextStream>

#include <gtest/gtest.h>

#include <csignal>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTcpServer>
#include <QWindow>
#include <QToolButton>

#include <functional>
#include <map>
#include <memory>
#include <vector>

using namespace testsupport;
using e2e::bosPort;
using e2e::relayPortunuAyarla;
using e2e::Senaryo;

namespace {

const e2e::Personel kKemal{QStringLiteral("KEMAL"), QStringLiteral("Gizli.42"), QStringLiteral("Kemal"),
                           QStringLiteral("Öztürk"), QStringLiteral("G"),
                           {QStringLiteral("VANDREL"), QStringLiteral("KASAGORME"), QStringLiteral("ARACGIRIS"),
                            QStringLiteral("SMSISLEM")}};

// Items whose visibility depends on the login (top-level menus and items).
const QStringList kYetkiliMenuler = {
    "Kayt1",          "Ykamacreti1",       "Kasa1",         "ekii1",          "SMS1",
    "GenelAyarlar1",  "TarifeAyarlari1",   "PersonelKayt1", "Yedek2",         "VeritabanTemizlii1",
    "HaslatRaporlar1", "BariyerLoglari",   "ExceldenVeriTransferi1",          "kYapanTmAraKaytlarnSil1",
    "Vandrel1Upgrade1", "ifreAyarlar2"};

TEST(GirisKlavye, ANewStaffMemberTypesTheirLoginAndSeesOnlyTheMenusOfTheirRights) {
    ASSERT_TRUE(e2e::XEkraniHazir());

    e2e::PencereOrtami o;
    const quint16 relayPortu = o.relayPortu;
    ASSERT_NE(relayPortu, 0);
    auto& f = o.f;
    auto& odakta = o.odakta;

    std::map<QString, bool> yetkiliGordu;
    bool relayDinledi = false;
    auto dialogAcik = [&f] {
        TK_PasswordF* d = f->MvKPassword1.GirisFormu();
        return d && d->isVisible() ? d : nullptr;
    };

    Senaryo* s = nullptr;
    // The first start: the administrator types the login.
    std::vector<Senaryo::Adim> adimlar = e2e::yoneticiGirisi(s, *f, odakta, [&] {
        for (const QString& ad : kYetkiliMenuler)
            yetkiliGordu[ad] = f->MenuOgesi(ad)->isVisible();
        relayDinledi = f->GirisRelay->Dinliyor() && f->GirisRelay->Port() == relayPortu;
        // The administrator adds the new staff member ...
        e2e::personelEkle(D_Genel->Vandrel_DB, kKemal);
        // ... and logs out with the caption button.
        s->xdotool(e2e::tikla(f->JvCaptionButton1));
    });
    adimlar.insert(adimlar.end(), {
        {"login dialog shown again",
         [&] { return s->xdotoolTamam() && dialogAcik(); },
         [&] { s->xdotool({{"windowfocus", QString::number(dialogAcik()->winId())}}); }},
        {"password box has the keyboard (the last user is remembered)",
         [&] { return s->xdotoolTamam() && odakta(dialogAcik()->EditPass); },
         [&] {
             // Back to the user name (its text selected) and the new user's login.
             s->xdotool({{"key", "shift+Tab"},
                         {"type", "--delay", "20", "kemal"},
                         {"key", "Return"},
                         {"type", "--delay", "20", kKemal.sifre},
                         {"key", "Return"}});
         }},
        {"staff member logged in",
         [&] {
             return s->xdotoolTamam() && !dialogAcik() && D_Genel->Vandrel_DB.connected() &&
                    KullaniciAdi == QLatin1String("KEMAL");
         },
         [] {}},
    });
    Senaryo senaryo(std::move(adimlar));
    s = &senaryo;
    // A dialog left open would keep the start-up waiting in it.
    QString durum;
    senaryo.Vazgec = [&f, &durum] {
        durum = QStringLiteral("database connected: %1, user: %2")
                    .arg(D_Genel->Vandrel_DB.connected())
                    .arg(KullaniciAdi);
        if (TK_PasswordF* d = f->MvKPassword1.GirisFormu()) {
            QWidget* odak = QApplication::focusWidget();
            durum += QStringLiteral("; dialog open, user box \"%1\", password of %2 characters, focus on %3")
                         .arg(d->EditUser->text())
                         .arg(d->EditPass->text().size())
                         .arg(odak ? odak->objectName() : QStringLiteral("nothing"));
            d->reject();
        }
    };
    ASSERT_TRUE(o.calistir(senaryo, 400000));
    ASSERT_TRUE(senaryo.hata().isEmpty()) << senaryo.hata().toStdString() << "\n  " << durum.toStdString()
                                          << "\n  boxes: " << o.kutuMetinleri().join(" | ").toStdString();

    // The administrator saw everything.
    for (const QString& ad : kYetkiliMenuler)
        EXPECT_TRUE(yetkiliGordu[ad]) << ad.toStdString() << " hidden from the administrator";
    EXPECT_TRUE(relayDinledi) << "the server workstation's login relay was not listening on its port";

    // The staff member: the typed name, the row's names, mode and rights.
    EXPECT_EQ(KullaniciAdi, QStringLiteral("KEMAL"));
    EXPECT_FALSE(YetkiliGiris);
    EXPECT_EQ(PersonelAdi, kKemal.adi);
    EXPECT_EQ(YetkiListesi, kKemal.yetkiler);
    EXPECT_EQ(f->JvCaptionButton1->text(), QStringLiteral("Kemal Öztürk Server"));
    const QStringList gorunen = {"Kasa1", "SMS1", "ifreAyarlar2", "Vandrel1Upgrade1"};
    for (const QString& ad : kYetkiliMenuler)
        EXPECT_EQ(f->MenuOgesi(ad)->isVisible(), gorunen.contains(ad)) << ad.toStdString();
    // The menu bar shows the visible top-level menus only.
    QStringList cubuk;
    for (QAction* a : f->menuBar()->actions())
        if (a->isVisible())
            cubuk << a->objectName();
    EXPECT_EQ(cubuk, (QStringList{"Kasa1", "Kullanc1", "ifreAyarlar1", "SMS1", "MenuAraclar", "Notlar1", "Yardm1"}));
    EXPECT_EQ(f->StatusBar1Paneller[1]->text(), QStringLiteral("Giriş"));
    EXPECT_EQ(o.kutu.count(), 0) << o.kutu.last().text.toStdString();

    // The next start offers the staff member's name.
    ini::IniFile ini(IniDizini() + QStringLiteral("KPassword.ini"));
    EXPECT_EQ(ini.readString(QStringLiteral("FVasrasyilanAyar"), QStringLiteral("FKullaniciAdi"), QString()),
              QStringLiteral("KEMAL"));
}

// ---- The Vandrel2 program, driven from outside ----

// Runs xdotool and returns what it printed; empty on failure or after 15 s.
QString xdo(const QStringList& args, bool* tamam = nullptr) {
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    const bool bitti = p.waitForFinished(15000);
    if (!bitti)
        p.kill(), p.waitForFinished(5000);
    if (tamam)
        *tamam = bitti && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// The visible windows whose name matches `ad` (a regular expression).
QStringList pencereler(const QString& ad) {
    return xdo({"search", "--onlyvisible", "--name", ad}).split('\n', Qt::SkipEmptyParts);
}

// Waits for one visible window named `ad` and gives it the keyboard; the
// program's main window must be on the screen and the keyboard must have
// stayed with the window for 500 ms (see e2e::OdakBekcisi).
QString pencereyeGec(const QString& ad, QProcess& program) {
    QString id;
    QElapsedTimer sabit;
    const bool tamam = bekle([&] {
        if (program.state() == QProcess::NotRunning)
            return true;
        if (pencereler(QStringLiteral("^Mordaven Vandrel")).isEmpty())
            return false;
        const QStringList l = pencereler(ad);
        if (l.isEmpty())
            return false;
        id = l.first();
        if (xdo({"getwindowfocus"}) != id) {
            xdo({"windowfocus", id});
            sabit.invalidate();
            return false;
        }
        if (!sabit.isValid())
            sabit.start();
        return sabit.elapsed() >= 500;
    }, 60000);
    return tamam && program.state() == QProcess::Running ? id : QString();
}

bool yaz(const QList<QStringList>& komutlar) {
    for (const QStringList& k : komutlar) {
        bool tamam = false;
        xdo(k, &tamam);
        if (!tamam)
            return false;
    }
    return true;
}

class Vandrel2Programi : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(e2e::XEkraniHazir());
        // No other window of this display may match the names looked for.
        ASSERT_TRUE(pencereler(QStringLiteral("Kullan")).isEmpty());
        const quint16 port = bosPort();
        ASSERT_NE(port, 0);
        relayPortunuAyarla(port);
    }

    void baslat() { ASSERT_TRUE(vandrel.baslat(QStringLiteral("xcb"))); }

    // The program has ended by itself, with exit code 0.
    void kendiKapandi() {
        ASSERT_TRUE(program.waitForFinished(60000)) << "the program did not end";
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
    }

    e2e::CalisanProgram vandrel;
    QProcess& program = vandrel.program;
};

TEST_F(Vandrel2Programi, FirstStartMakesTheDatabaseAndAStaffMemberWithoutTheProgramRightIsTurnedAway) {
    const QString veritabani = DataDizini() + QStringLiteral("VANDREL.FDB");
    ASSERT_FALSE(QFileInfo::exists(veritabani));

    // First start: the administrator types the login.
    baslat();
    ASSERT_FALSE(pencereyeGec(QStringLiteral("Kullan"), program).isEmpty()) << "no login dialog";
    ASSERT_TRUE(yaz({{"type", "--delay", "20", "sysdba"},
                     {"key", "Return"},
                     {"type", "--delay", "20", TMvKPassword::VarsayilanYoneticiSifresi()},
                     {"key", "Return"}}));
    ASSERT_TRUE(vandrel.bekle(
        [&] { return QFileInfo::exists(veritabani) && pencereler(QStringLiteral("Kullan")).isEmpty(); }, 120000,
        "the administrator's login was through", 2));
    ASSERT_TRUE(QFileInfo::exists(veritabani));
    // A termination signal closes it as the user would.
    program.terminate();
    kendiKapandi();
    EXPECT_TRUE(vandrel.zamanLogu().contains(QStringLiteral(" program kapandi.")));

    // A staff member without the right to use the program.
    {
        db::Database vt;
        vt.setParams(embeddedParams(veritabani));
        vt.connect();
        e2e::personelEkle(vt, {QStringLiteral("VELI"), QStringLiteral("Parola.9"), QStringLiteral("Veli"),
                               QStringLiteral("Kaya"), QString(), {QStringLiteral("KASAGORME")}});
        vt.disconnect();
    }

    // Second start: the last user name is offered; Veli types his own.
    baslat();
    ASSERT_FALSE(pencereyeGec(QStringLiteral("Kullan"), program).isEmpty()) << "no login dialog";
    ASSERT_TRUE(yaz({{"key", "shift+Tab"},
                     {"type", "--delay", "20", "veli"},
                     {"key", "Return"},
                     {"type", "--delay", "20", "Parola.9"},
                     {"key", "Return"}}));
    // He is told, and the program ends when he presses Enter.
    ASSERT_FALSE(pencereyeGec(QStringLiteral("^Bilgi$"), program).isEmpty()) << "no message";
    ASSERT_TRUE(yaz({{"key", "Return"}}));
    kendiKapandi();
    EXPECT_EQ(vandrel.zamanLogu().count(QStringLiteral(" program kapandi.")), 2);
    ini::IniFile ini(IniDizini() + QStringLiteral("KPassword.ini"));
    EXPECT_EQ(ini.readString(QStringLiteral("FVasrasyilanAyar"), QStringLiteral("FKullaniciAdi"), QString()),
              QStringLiteral("VELI"));
}

} // namespace
