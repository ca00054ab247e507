// A backup and its restore as the administrator does them, on an X display
// (run by tests/e2e/xvfb-calistir.sh), with real mouse clicks through the X
// server: the menu's "Yedekleme" takes the backup, a movement is added
// afterwards, "Geri Yükleme" brings the backup back, and the program goes on
// with the restored database while it keeps running.
#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "mainwindow/AnaFormU.h"
#include "platform/ui/MessageService.h"
#include "tests/e2e/X11Senaryo.h"
#include "tests/support/Bekle.h"
#include "tests/support/SqlSatir.h"
#include "tests/support/TempProgram.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>

#include <gtest/gtest.h>

using namespace testsupport;
using e2e::Senaryo;
using e2e::tikla;

namespace {

void movementEkle(const QString& plaka) {
    db::Database& vt = D_Genel->Vandrel_DB;
    const auto kod = sqlSatirlar(vt, QStringLiteral("SELECT GEN_ID(HAREKET_GEN, 1) AS KOD FROM RDB$DATABASE"));
    sqlSatirEkle(vt, QStringLiteral("HAREKET"),
                 {{"BLHRKKODU", kod.at(0).at(QStringLiteral("KOD")).toDouble()},
                  {"PLAKA", plaka},
                  {"GIRISTARIHI", QDate(2026, 12, 1)},
                  {"GIRISSAATI", QTime(10, 5)},
                  {"ARACDURUM", QStringLiteral("O")},
                  {"UCR_TURU", 0.0}});
}

QStringList plakalar() {
    QStringList p;
    for (const auto& s : sqlSatirlar(D_Genel->Vandrel_DB,
                                     QStringLiteral("SELECT PLAKA FROM HAREKET WHERE PLAKA STARTING WITH '34YDK' "
                                                    "ORDER BY PLAKA")))
        p << s.at(QStringLiteral("PLAKA")).toString();
    return p;
}

// The modal window on top, when it has the given name and is on the screen.
QWidget* pencere(const char* ad) {
    QWidget* w = QApplication::activeModalWidget();
    return w && w->objectName() == QLatin1String(ad) && w->isVisible() && w->isEnabled() && w->windowHandle() &&
                   w->windowHandle()->isExposed()
               ? w
               : nullptr;
}

template <class T>
T* cocuk(const char* pencereAdi, const char* ad) {
    QWidget* w = pencere(pencereAdi);
    return w ? w->findChild<T*>(QString::fromLatin1(ad)) : nullptr;
}

// The steps that open "Yetkili Kişi" > "Yedekleme" > the item `oge`.
std::vector<Senaryo::Adim> yedekMenusu(Senaryo*& s, TAnaF& f, const char* oge) {
    QMenu* ust = f.AnaMenu(QStringLiteral("ifreAyarlar1"));
    return {
        {"the menu bar takes the click",
         [&s] { return s->xdotoolTamam() && !QApplication::activeModalWidget() && !QApplication::activePopupWidget(); },
         [&s, &f, ust] { s->xdotool(tikla(f.menuBar(), f.menuBar()->actionGeometry(ust->menuAction()))); }},
        {"\"Yetkili Kişi\" is open",
         [&s, ust] { return s->xdotoolTamam() && ust->isVisible(); },
         [&s, &f, ust] {
             QAction* a = f.MenuOgesi(QStringLiteral("Yedek2"));
             s->xdotool(tikla(ust, ust->actionGeometry(a)));
         }},
        {"\"Yedekleme\" is open",
         [&s, &f] {
             QAction* a = f.MenuOgesi(QStringLiteral("Yedek2"));
             return s->xdotoolTamam() && a->menu() && a->menu()->isVisible();
         },
         [&s, &f, oge] {
             QMenu* alt = f.MenuOgesi(QStringLiteral("Yedek2"))->menu();
             s->xdotool(tikla(alt, alt->actionGeometry(f.MenuOgesi(QString::fromLatin1(oge)))));
         }},
    };
}

TEST(YedekKlavye, TheAdministratorTakesABackupFromTheMenuAndRestoresItWhileTheProgramRuns) {
    ASSERT_TRUE(e2e::XEkraniHazir());

    e2e::PencereOrtami o;
    ASSERT_NE(o.relayPortu, 0);
    // The station's default backup folder, in the program folder.
    const QString yedekDizini = ProgramKlasoru() + QStringLiteral("Yedek/");
    auto& f = o.f;
    auto& odakta = o.odakta;

    QStringList yedektenOnce, gerYuklemedenOnce, sonra;
    QString yedekDurumu, geriYuklemeDurumu;
    bool bagliKaldi = false, saatIsliyor = false;

    Senaryo* s = nullptr;
    // The row of the manual backup (the automatic one of the login may have
    // a row of its own when the minute changed in between).
    auto manuelSatir = []() -> QTreeWidgetItem* {
        QTreeWidget* l = cocuk<QTreeWidget>("MVIBRestoreF", "ListView1");
        for (int i = 0; l && i < l->topLevelItemCount(); ++i)
            if (l->topLevelItem(i)->text(0) == QStringLiteral("Manuel Yedekleme"))
                return l->topLevelItem(i);
        return nullptr;
    };
    QStringList otomatikYedek;
    std::vector<Senaryo::Adim> adimlar = e2e::yoneticiGirisi(s, *f, odakta, [&] {
        // The administrator's first login on the server workstation took
        // the automatic backup.
        otomatikYedek = QDir(yedekDizini).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        movementEkle(QStringLiteral("34YDK01"));
        yedektenOnce = plakalar();
    });
    for (auto& a : yedekMenusu(s, *f, "Yedekleme1"))
        adimlar.push_back(std::move(a));
    adimlar.insert(adimlar.end(), {
        {"the backup window is open",
         [&] { return s->xdotoolTamam() && cocuk<QAbstractButton>("MVIBYedekF", "CheckBoxUzerineYaz"); },
         // Within the minute of the automatic backup its folder is there:
         // the backup may write over it.
         [&] {
             // On the box itself: a check box row is wider than its box and text.
             QAbstractButton* k = cocuk<QAbstractButton>("MVIBYedekF", "CheckBoxUzerineYaz");
             s->xdotool(tikla(k, QRect(0, 0, k->height(), k->height())));
         }},
        {"the overwrite box is ticked",
         [&] {
             QAbstractButton* k = cocuk<QAbstractButton>("MVIBYedekF", "CheckBoxUzerineYaz");
             return s->xdotoolTamam() && k && k->isChecked();
         },
         [&] { s->xdotool(tikla(cocuk<QAbstractButton>("MVIBYedekF", "BitBtn1"))); }},
        {"the backup is done",
         [&] {
             QLabel* l = cocuk<QLabel>("MVIBYedekF", "Label4");
             QAbstractButton* k = cocuk<QAbstractButton>("MVIBYedekF", "BitBtn2");
             return s->xdotoolTamam() && l && k && k->isEnabled() &&
                    l->text() == QStringLiteral("Yedekleme işlemi tamamlandı...");
         },
         [&] {
             yedekDurumu = cocuk<QLabel>("MVIBYedekF", "Label4")->text();
             // A movement of after the backup: the restore takes it away.
             movementEkle(QStringLiteral("34YDK02"));
             gerYuklemedenOnce = plakalar();
             s->xdotool(tikla(cocuk<QAbstractButton>("MVIBYedekF", "BitBtn2")));
         }},
    });
    for (auto& a : yedekMenusu(s, *f, "GeriYukle"))
        adimlar.push_back(std::move(a));
    adimlar.insert(adimlar.end(), {
        {"the restore window lists the manual backup",
         [&] { return s->xdotoolTamam() && manuelSatir(); },
         [&] {
             QTreeWidget* l = cocuk<QTreeWidget>("MVIBRestoreF", "ListView1");
             s->xdotool(tikla(l->viewport(), l->visualItemRect(manuelSatir())));
         }},
        {"the backup is chosen",
         [&] {
             QTreeWidget* l = cocuk<QTreeWidget>("MVIBRestoreF", "ListView1");
             return s->xdotoolTamam() && l && l->currentItem() && l->currentItem() == manuelSatir();
         },
         [&] {
             // The restore asks before it replaces the databases: Evet.
             o.kutu.enqueue(ui::Messages::Answer::Yes);
             s->xdotool(tikla(cocuk<QAbstractButton>("MVIBRestoreF", "BitBtn1")));
         }},
        {"the restore is done",
         [&] {
             QLabel* l = cocuk<QLabel>("MVIBRestoreF", "Label4");
             QAbstractButton* k = cocuk<QAbstractButton>("MVIBRestoreF", "BitBtn2");
             return s->xdotoolTamam() && l && k && k->isEnabled() &&
                    l->text() == QStringLiteral("Geri Yükleme işlemi tamamlandı...");
         },
         [&] {
             geriYuklemeDurumu = cocuk<QLabel>("MVIBRestoreF", "Label4")->text();
             s->xdotool(tikla(cocuk<QAbstractButton>("MVIBRestoreF", "BitBtn2")));
         }},
        {"the program is back on the restored database",
         [&] {
             return s->xdotoolTamam() && !QApplication::activeModalWidget() && D_Genel->Vandrel_DB.connected() &&
                    f->TimerSAAT->isActive();
         },
         [&] {
             bagliKaldi = D_Genel->Hareket_Ds.active() && D_Genel->Ayar_Ds.active() && D_Genel->Personel_Ds.active();
             saatIsliyor = f->TimerSAAT->isActive();
             sonra = plakalar();
         }},
    });

    Senaryo senaryo(std::move(adimlar));
    s = &senaryo;
    QString durum;
    senaryo.Vazgec = [&durum] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            durum = w->objectName();
            if (QLabel* l = w->findChild<QLabel*>(QStringLiteral("Label4")))
                durum += QStringLiteral(", status \"%1\"").arg(l->text());
            w->close();
        }
    };
    ASSERT_TRUE(o.calistir(senaryo, 400000));
    ASSERT_TRUE(senaryo.hata().isEmpty()) << senaryo.hata().toStdString() << "\n  window: " << durum.toStdString()
                                          << "\n  boxes: " << o.kutuMetinleri().join(" | ").toStdString();

    EXPECT_EQ(otomatikYedek.size(), 1) << "no automatic backup at the administrator's login";
    EXPECT_TRUE(QFileInfo::exists(IniDizini() + QStringLiteral("Yedek.VKD")));
    EXPECT_EQ(yedektenOnce, QStringList{"34YDK01"});
    EXPECT_EQ(gerYuklemedenOnce, (QStringList{"34YDK01", "34YDK02"}));
    EXPECT_EQ(sonra, QStringList{"34YDK01"}) << "the restore did not bring the backup's rows back";
    EXPECT_TRUE(bagliKaldi) << "the shared datasets were not reopened after the restore";
    EXPECT_TRUE(saatIsliyor);
    // The backup's own folder and files.
    const QStringList klasorler = QDir(yedekDizini).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    ASSERT_FALSE(klasorler.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(yedekDizini + klasorler.last() + QStringLiteral("/VANDREL.IBK")));
    // The one box was the restore's question, with Hayır as its default.
    ASSERT_EQ(o.kutu.count(), 1) << o.kutuMetinleri().join(" | ").toStdString();
    EXPECT_TRUE(o.kutu.last().text.startsWith(QStringLiteral("Seçilen yedekleme geri yüklenecek")))
        << o.kutu.last().text.toStdString();
    EXPECT_EQ(o.kutu.last().defaultAnswer, ui::Messages::Answer::No);
    EXPECT_EQ(o.kutu.pending(), 0);
}

} // namespace
