// The change of shift as people do it, on an X display (run by
// tests/e2e/xvfb-calistir.sh), with real key presses and mouse clicks that go
// through the X server (xdotool, XTEST).
//
// The main window starts on a fresh program folder as Vandrel2 does and the
// administrator types the login. Meanwhile another workstation lets in a
// vehicle on the "Standart" tariff. The administrator logs out with the
// caption button; the staff member of the next shift types their login and
// lets a car in by typing its plate; they log out in turn and the administrator types the login again.
// Every login goes through without an error box, and the vehicle inside is
// listed with its tariff's name.
#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "mainwindow/AnaFormU.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/ui/MessageService.h"
#include "tests/e2e/GirisSurucu.h"
#include "tests/e2e/X11Senaryo.h"
#include "tests/support/SqlSatir.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QScopeGuard>
#include <QToolButton>

#include <vector>

using e2e::Senaryo;

namespace {

const e2e::Personel kSelin{QStringLiteral("SELIN"), QStringLiteral("Vardiya.7"), QStringLiteral("Selin"),
                           QStringLiteral("Aydın"), QString(),
                           {QStringLiteral("VANDREL"), QStringLiteral("ARACGIRIS"), QStringLiteral("ARACCIKIS"),
                            QStringLiteral("KASAGORME")}};

// A vehicle let in at another workstation on the "Standart" tariff.
void baskaIstasyondanGiris(db::Database& vt, const QString& plaka) {
    db::Transaction tr(vt);
    db::Statement st(vt, &tr);
    st.prepare("INSERT INTO HAREKET (BLHRKKODU, PLAKA, GIRISTARIHI, GIRISSAATI, ARACDURUM, GIREN, UCR_TURU) "
               "SELECT GEN_ID(HAREKET_GEN, 1), ?, CURRENT_DATE, CURRENT_TIME, 'I', 'SYSDBA', MIN(BLUCRKODU) "
               "FROM AYARUCRET WHERE TANIMI = 'Standart'");
    st.setParam(0, plaka);
    st.execute();
    tr.commit();
}

TEST(OturumDevriKlavye, TheNextShiftLogsInAfterTheLogOutWhileAVehicleOnATariffIsInside) {
    ASSERT_TRUE(e2e::XEkraniHazir());

    e2e::PencereOrtami o;
    ASSERT_NE(o.relayPortu, 0);
    // Tickets go to a spool folder, the barrier relays to a recording file.
    qputenv("VANDREL_YAZICI_KLASORU", QFile::encodeName(o.klasor.file(QStringLiteral("spool"))));
    qputenv("VANDREL_PARALEL_PORT", QFile::encodeName(QStringLiteral("kayit:") + o.klasor.file(QStringLiteral("paralel.txt"))));
    auto ortamSonu = qScopeGuard([] {
        qunsetenv("VANDREL_YAZICI_KLASORU");
        qunsetenv("VANDREL_PARALEL_PORT");
    });
    auto& f = o.f;
    auto& odakta = o.odakta;
    auto dialogAcik = [&f] {
        TK_PasswordF* d = f->MvKPassword1.GirisFormu();
        return d && d->isVisible() ? d : nullptr;
    };

    Senaryo* s = nullptr;
    // A box on the way ends the run at once, with its text.
    auto kutuYok = [&o, &s] {
        if (o.kutu.count() == 0)
            return true;
        s->bitir(QStringLiteral("a box was shown: ") + o.kutu.last().text);
        return false;
    };
    QStringList girenler;
    auto oturumuKapat = [&] {
        girenler << KullaniciAdi;
        s->xdotool(e2e::tikla(f->JvCaptionButton1));
    };
    // The dialog shows again with the last user remembered: back to the
    // user name, and the login typed.
    auto girisYaz = [&](const QString& kullanici, const QString& sifre) {
        return std::vector<Senaryo::Adim>{
            {"login dialog shown again",
             [&, kutuYok] { return s->xdotoolTamam() && kutuYok() && dialogAcik(); },
             [&] { s->xdotool({{"windowfocus", QString::number(dialogAcik()->winId())}}); }},
            {"password box has the keyboard",
             [&] { return s->xdotoolTamam() && dialogAcik() && odakta(dialogAcik()->EditPass); },
             [&s, kullanici, sifre] {
                 s->xdotool({{"key", "shift+Tab"},
                             {"type", "--delay", "20", kullanici},
                             {"key", "Return"},
                             {"type", "--delay", "20", sifre},
                             {"key", "Return"}});
             }},
        };
    };

    std::vector<Senaryo::Adim> adimlar = e2e::yoneticiGirisi(s, *f, odakta, [&] {
        e2e::personelEkle(D_Genel->Vandrel_DB, kSelin);
        baskaIstasyondanGiris(D_Genel->Vandrel_DB, QStringLiteral("34 VRD 34"));
        oturumuKapat();
    });
    for (const auto& a : girisYaz(QStringLiteral("selin"), kSelin.sifre))
        adimlar.push_back(a);
    adimlar.push_back({"staff member logged in",
                       [&, kutuYok] {
                           return s->xdotoolTamam() && kutuYok() && !dialogAcik() && D_Genel->Vandrel_DB.connected() &&
                                  KullaniciAdi == QLatin1String("SELIN");
                       },
                       [&] { s->xdotool({{"windowfocus", QString::number(f->winId())}}); }});
    // The staff member lets a car in by typing its plate.
    adimlar.push_back({"main window has the keyboard",
                       [&] { return s->xdotoolTamam() && f->isActiveWindow(); },
                       [&] { s->xdotool(e2e::tikla(f->EditPlaka)); }});
    adimlar.push_back({"plate box has the keyboard",
                       [&] { return s->xdotoolTamam() && odakta(f->EditPlaka); },
                       [&] { s->xdotool({{"type", "--delay", "20", "34 abc 12"}, {"key", "Return"}}); }});
    adimlar.push_back({"the typed car is inside",
                       [&, kutuYok] {
                           return s->xdotoolTamam() && kutuYok() &&
                                  testsupport::sqlSatirlar(D_Genel->Vandrel_DB,
                                                           QStringLiteral("SELECT PLAKA FROM HAREKET WHERE "
                                                                          "PLAKA = '34 ABC 12' AND ARACDURUM = 'I'"))
                                          .size() == 1;
                       },
                       [&] { oturumuKapat(); }});
    for (const auto& a : girisYaz(QStringLiteral("sysdba"), TMvKPassword::VarsayilanYoneticiSifresi()))
        adimlar.push_back(a);
    adimlar.push_back({"administrator logged in again",
                       [&, kutuYok] {
                           return s->xdotoolTamam() && kutuYok() && !dialogAcik() && D_Genel->Vandrel_DB.connected() &&
                                  KullaniciAdi == QLatin1String("SYSDBA");
                       },
                       [&] { girenler << KullaniciAdi; }});

    Senaryo senaryo(std::move(adimlar));
    s = &senaryo;
    senaryo.Vazgec = [&f] {
        if (TK_PasswordF* d = f->MvKPassword1.GirisFormu())
            d->reject();
    };
    ASSERT_TRUE(o.calistir(senaryo, 500000));
    ASSERT_TRUE(senaryo.hata().isEmpty()) << senaryo.hata().toStdString()
                                          << "\n  boxes: " << o.kutuMetinleri().join(" | ").toStdString();

    EXPECT_EQ(girenler, (QStringList{"SYSDBA", "SELIN", "SYSDBA"}));
    EXPECT_EQ(o.kutu.count(), 0) << o.kutuMetinleri().join(" | ").toStdString();
    // The vehicle of the other workstation and the car the staff member
    // let in, each found by its plate as the exit finds it, with its
    // tariff's name.
    db::DataSet& h = D_Genel->Hareket_Ds;
    ASSERT_TRUE(f->HrkLocate(QStringLiteral("PLAKA"), QStringLiteral("34 VRD 34")));
    EXPECT_EQ(h.fieldByName(QStringLiteral("UCR_TURU_STR")).asString(), QStringLiteral("Standart"));
    ASSERT_TRUE(f->HrkLocate(QStringLiteral("PLAKA"), QStringLiteral("34 ABC 12")));
    EXPECT_EQ(h.fieldByName(QStringLiteral("GIREN")).asString(), QStringLiteral("SELIN"));
    EXPECT_EQ(h.fieldByName(QStringLiteral("UCR_TURU_STR")).asString(), QStringLiteral("Standart"));
}

} // namespace
