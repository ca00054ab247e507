// The plate-recognition panels as the operator sees them on a 1366x768
// screen (an X display of its own, run by tests/e2e/xvfb-calistir.sh with
// XVFB_EKRAN=1366x768x24): the list of entries waiting for confirmation
// and the list of vehicles waiting at the exit each show six rows at
// least, and both panels lie whole inside the window; and a notice with a
// long advice shows all of it.
//
// With VANDREL_EKRAN_GORUNTUSU naming a folder, the screen is saved there
// as a picture, for a person to look at.
#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "components/MvNotify.h"
#include "components/NotifyU.h"
#include "mainwindow/AnaFormU.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/MessageService.h"
#include "tests/e2e/GirisSurucu.h"
#include "tests/e2e/X11Senaryo.h"
#include "tests/support/BosPort.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QTcpServer>
#include <QScreen>
#include <QTableWidget>

using namespace testsupport;

namespace {

QString dikdortgen(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// What is wrong with the two panels now; empty when nothing.
QStringList panelHatalari(TAnaF& f) {
    QStringList h;
    const QRect alan = f.centralWidget()->rect();
    for (QWidget* panel : {f.PanGIRIS, f.panCIKIS}) {
        if (!panel->isVisible()) {
            h << panel->objectName() + QStringLiteral(" is hidden");
            continue;
        }
        const QRect yer(panel->mapTo(f.centralWidget(), QPoint(0, 0)), panel->size());
        if (!alan.contains(yer))
            h << QStringLiteral("%1 %2 outside the window's area %3")
                     .arg(panel->objectName(), dikdortgen(yer), dikdortgen(alan));
    }
    for (QTableWidget* t : {f.GridPtsGiris, f.GridPtsCikis}) {
        const int satir = t->verticalHeader()->defaultSectionSize();
        const int gorunen = t->viewport()->height() / qMax(1, satir);
        if (gorunen < 6)
            h << QStringLiteral("%1 shows %2 rows (%3 pixels for rows of %4)")
                     .arg(t->objectName())
                     .arg(gorunen)
                     .arg(t->viewport()->height())
                     .arg(satir);
        // Whole inside every panel it sits in: a panel cuts off what lies
        // beyond its edge.
        for (QWidget* ust = t->parentWidget(); ust && ust != f.centralWidget()->parentWidget();
             ust = ust->parentWidget()) {
            const QRect yer(t->mapTo(ust, QPoint(0, 0)), t->size());
            if (!ust->rect().contains(yer))
                h << QStringLiteral("%1 %2 cut off by %3 %4")
                         .arg(t->objectName(), dikdortgen(yer), ust->objectName(), dikdortgen(ust->rect()));
        }
    }
    return h;
}

void ekranGoruntusu(const QString& dosyaAdi) {
    const QString klasor = qEnvironmentVariable("VANDREL_EKRAN_GORUNTUSU");
    if (klasor.isEmpty())
        return;
    QDir().mkpath(klasor);
    QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(klasor).filePath(dosyaAdi));
}

TEST(PtsPanelleriGeometri, ThePendingAndWaitingListsShowSixRowsAt1366x768) {
    ASSERT_TRUE(e2e::XEkraniHazir());
    ASSERT_EQ(QGuiApplication::primaryScreen()->geometry().size(), QSize(1366, 768))
        << "run with XVFB_EKRAN=1366x768x24";

    e2e::PencereOrtami o;
    ASSERT_NE(o.relayPortu, 0);
    auto& f = o.f;
    // Plate recognition by the box: entry cameras 1 and 3, exit camera 2,
    // on free loopback ports.
    const std::map<QString, QString> ayarlar = {
        {"PTSKULLAN", "True"},
        {"PTSTIP", "1"},
        {"PTSPORT", QString::number(bosPort())},
        {"PTSGIRISKAMERAID", "1"},
        {"PTSGIRISKAMERA2ID", "3"},
        {"PTSCIKISKAMERAID", "2"},
        {"PTSKUTUPORT", QString::number(bosPort())},
        {"PTSDINLEMEADRESI", "127.0.0.1"},
    };
    ini::IniFile dosya(IniDizini() + QStringLiteral("vandrelayar.Ini"));
    for (const auto& [anahtar, deger] : ayarlar) {
        dosya.writeString(QStringLiteral("MvStored"), anahtar, deger);
        f->FsAyar.WriteValue(anahtar, deger);
    }
    ASSERT_TRUE(dosya.save());

    QStringList hatalar;
    e2e::Senaryo* s = nullptr;
    std::vector<e2e::Senaryo::Adim> adimlar = e2e::yoneticiGirisi(s, *f, o.odakta, [] {});
    adimlar.push_back({"both panels shown",
                       [&] { return f->PanGIRIS->isVisible() && f->panCIKIS->isVisible(); },
                       [&] {
                           QCoreApplication::processEvents();
                           hatalar = panelHatalari(*f);
                           ekranGoruntusu(QStringLiteral("pts-panelleri.png"));
                       }});
    e2e::Senaryo senaryo(std::move(adimlar));
    s = &senaryo;
    senaryo.Vazgec = e2e::girisFormunuKapat(*f);
    const bool bitti = o.calistir(senaryo, 600000);
    const QStringList kutular = o.kutuMetinleri();
    ASSERT_TRUE(bitti) << "the scenario did not end";
    ASSERT_TRUE(senaryo.hata().isEmpty()) << senaryo.hata().toStdString() << "\n  boxes: "
                                          << kutular.join(" | ").toStdString();
    EXPECT_TRUE(hatalar.isEmpty()) << hatalar.join("\n  ").toStdString();
}

} // namespace

namespace {

// The notice that the login relay cannot listen (its port taken by
// another program) shows its whole advice on the 1366x768 screen.
TEST(BildirimGeometri, TheRelayPortNoticeShowsItsWholeAdviceAt1366x768) {
    ASSERT_TRUE(e2e::XEkraniHazir());
    ASSERT_EQ(QGuiApplication::primaryScreen()->geometry().size(), QSize(1366, 768))
        << "run with XVFB_EKRAN=1366x768x24";

    e2e::PencereOrtami o;
    ASSERT_NE(o.relayPortu, 0);
    auto& f = o.f;
    // Another program holds the relay's port.
    QTcpServer baskasi;
    ASSERT_TRUE(baskasi.listen(QHostAddress::AnyIPv4, o.relayPortu));

    QStringList hatalar;
    QString metin;
    e2e::Senaryo* s = nullptr;
    std::vector<e2e::Senaryo::Adim> adimlar = e2e::yoneticiGirisi(s, *f, o.odakta, [] {});
    adimlar.push_back({"the notice has grown",
                       [&] {
                           for (TNotifyForm* p : f->MvNotify1->Pencereler())
                               if (p->Durum == TNotifyForm::Bekliyor)
                                   return true;
                           return false;
                       },
                       [&] {
                           TNotifyForm* p = f->MvNotify1->Pencereler().front();
                           metin = p->LabelNotify->text();
                           QLabel* l = p->LabelNotify;
                           if (l->height() < l->heightForWidth(l->width()))
                               hatalar << QStringLiteral("the text needs %1 pixels, has %2")
                                              .arg(l->heightForWidth(l->width()))
                                              .arg(l->height());
                           if (!p->rect().contains(l->geometry()))
                               hatalar << QStringLiteral("the text lies outside the notice");
                           if (!QGuiApplication::primaryScreen()->availableGeometry().contains(p->geometry()))
                               hatalar << QStringLiteral("the notice lies outside the screen");
                           ekranGoruntusu(QStringLiteral("role-portu-bildirimi.png"));
                       }});
    e2e::Senaryo senaryo(std::move(adimlar));
    s = &senaryo;
    senaryo.Vazgec = e2e::girisFormunuKapat(*f);
    const bool bitti = o.calistir(senaryo, 600000);
    ASSERT_TRUE(bitti) << "the scenario did not end";
    ASSERT_TRUE(senaryo.hata().isEmpty()) << senaryo.hata().toStdString();
    EXPECT_TRUE(metin.contains(QStringLiteral("istemcilerde de aynı port girilmelidir"))) << metin.toStdString();
    EXPECT_TRUE(hatalar.isEmpty()) << hatalar.join("\n  ").toStdString();
}

} // namespace
