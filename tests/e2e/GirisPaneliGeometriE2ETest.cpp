// The entry panel as the operator sees it on a 1366x768 screen (an X
// display of its own, run by tests/e2e/xvfb-calistir.sh with
// XVFB_EKRAN=1366x768x24): every control of the panel has at least the
// height it asks for and lies inside its parent, the note box shows two
// lines at least, and no control covers another; also while the red
// re-entry warning shows (a second plate typed within the lock-out).
//
// With VANDREL_EKRAN_GORUNTUSU naming a folder, the screen is saved there
// as a picture at each check, for a person to look at.
#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "mainwindow/AnaFormU.h"
#include "platform/ui/MessageService.h"
#include "tests/e2e/GirisSurucu.h"
#include "tests/e2e/X11Senaryo.h"
#include "tests/support/SqlSatir.h"
#include "tests/support/TempProgram.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStandardPaths>

#include <memory>
#include <vector>

using namespace testsupport;

namespace {

QString ad(const QWidget* w) {
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

QString dikdortgen(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// What is wrong with the entry panel's geometry now; empty when nothing.
QStringList panelHatalari(TAnaF& f) {
    QStringList h;
    QWidget* panel = f.PanPlakaGir;
    // The panel itself and its top panel lie inside the visible part of
    // the window, above the status bar.
    const QRect alan = f.centralWidget()->rect();
    const QRect ust(f.PanelTop->mapTo(f.centralWidget(), QPoint(0, 0)), f.PanelTop->size());
    if (!alan.contains(ust))
        h << QStringLiteral("PanelTop %1 outside the window's area %2").arg(dikdortgen(ust), dikdortgen(alan));
    if (!f.PanelTop->rect().contains(panel->geometry()))
        h << QStringLiteral("PanPlakaGir %1 outside PanelTop %2")
                 .arg(dikdortgen(panel->geometry()), dikdortgen(f.PanelTop->rect()));

    const QList<QWidget*> altlar = panel->findChildren<QWidget*>();
    for (QWidget* w : altlar) {
        if (!w->isVisible() || w->isWindow())
            continue;
        // A control without a size of its own (a viewport) asks for none.
        const QSize ipucu = w->sizeHint();
        if (ipucu.isValid()) {
            const int gereken = std::clamp(ipucu.height(), w->minimumHeight(), w->maximumHeight());
            if (w->height() < gereken)
                h << QStringLiteral("%1 is %2 high, asks for %3").arg(ad(w)).arg(w->height()).arg(gereken);
        }
        if (!w->parentWidget()->rect().contains(w->geometry()))
            h << QStringLiteral("%1 %2 outside %3 %4")
                     .arg(ad(w), dikdortgen(w->geometry()), ad(w->parentWidget()),
                          dikdortgen(w->parentWidget()->rect()));
    }
    // The choices sit inside their group's frame, under its caption.
    for (QAbstractButton* b : f.RadioGroupGiris->findChildren<QAbstractButton*>())
        if (!f.RadioGroupGiris->contentsRect().contains(b->geometry()))
            h << QStringLiteral("choice \"%1\" %2 outside the group's contents %3")
                     .arg(b->text(), dikdortgen(b->geometry()), dikdortgen(f.RadioGroupGiris->contentsRect()));

    // No control of the panel covers another (the subscriber panel covers
    // the fee type and the extra fields on purpose, for three seconds).
    QList<QWidget*> ustler;
    for (QWidget* w : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w->isVisible() && !w->isWindow() && w != f.PanelAbone)
            ustler << w;
    for (int i = 0; i < ustler.size(); ++i)
        for (int j = i + 1; j < ustler.size(); ++j)
            if (ustler[i]->geometry().intersects(ustler[j]->geometry()))
                h << QStringLiteral("%1 %2 overlaps %3 %4")
                         .arg(ad(ustler[i]), dikdortgen(ustler[i]->geometry()), ad(ustler[j]),
                              dikdortgen(ustler[j]->geometry()));

    // The note shows two lines at least.
    QPlainTextEdit* not_ = f.MemoACIKLA;
    const int ikiSatir = 2 * not_->fontMetrics().lineSpacing() + 2 * not_->frameWidth();
    if (not_->height() < ikiSatir)
        h << QStringLiteral("MemoACIKLA is %1 high, two lines need %2").arg(not_->height()).arg(ikiSatir);
    if (not_->viewport()->height() < 2 * not_->fontMetrics().lineSpacing())
        h << QStringLiteral("MemoACIKLA shows %1 pixels of text, two lines need %2")
                 .arg(not_->viewport()->height())
                 .arg(2 * not_->fontMetrics().lineSpacing());
    return h;
}

void ekranGoruntusu(const QString& dosyaAdi) {
    const QString klasor = qEnvironmentVariable("VANDREL_EKRAN_GORUNTUSU");
    if (klasor.isEmpty())
        return;
    QDir().mkpath(klasor);
    QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(klasor).filePath(dosyaAdi));
}

int hareketSayisi() {
    db::Transaction tr(D_Genel->Vandrel_DB);
    db::Statement q(D_Genel->Vandrel_DB, &tr);
    q.prepare("SELECT COUNT(*) FROM HAREKET");
    q.execute();
    const int n = q.fetch() ? q.value(0).toInt() : -1;
    q.close();
    tr.commit();
    return n;
}

TEST(GirisPaneliGeometri, EveryControlOfTheEntryPanelShowsWholeAt1366x768AlsoWithTheLockOutWarning) {
    ASSERT_TRUE(e2e::XEkraniHazir());
    ASSERT_EQ(QGuiApplication::primaryScreen()->geometry().size(), QSize(1366, 768))
        << "run with XVFB_EKRAN=1366x768x24";

    e2e::PencereOrtami o;
    ASSERT_NE(o.relayPortu, 0);
    auto& f = o.f;
    auto& odakta = o.odakta;

    QStringList bos, uyarili;
    QString uyariMetni;
    QElapsedTimer uyariSuresi;

    e2e::Senaryo* s = nullptr;
    std::vector<e2e::Senaryo::Adim> adimlar = e2e::yoneticiGirisi(s, *f, odakta, [&] {
        // A lock-out long enough to outlast the typing of the second plate.
        sqlCalistir(D_Genel->Vandrel_DB, QStringLiteral("UPDATE AYAR SET GIRISBEKLEMESURESI=120, PLAKAKONTROL='0'"));
        YenidenAc(D_Genel->Ayar_Ds);
        s->xdotool({{"windowfocus", QString::number(f->winId())}});
    });
    adimlar.insert(adimlar.end(), {
        {"main window has the keyboard",
         [&] { return s->xdotoolTamam() && f->isActiveWindow(); },
         [&] { s->xdotool(e2e::tikla(f->EditPlaka)); }},
        {"plate box has the keyboard",
         [&] { return s->xdotoolTamam() && odakta(f->EditPlaka) && !f->LabelUYARI->isVisible(); },
         [&] {
             bos = panelHatalari(*f);
             ekranGoruntusu(QStringLiteral("giris-paneli.png"));
             s->xdotool({{"type", "--delay", "20", "34 abc 12"}, {"key", "Return"}});
         }},
        {"vehicle inside, lock-out running",
         [&] { return s->xdotoolTamam() && hareketSayisi() == 1 && GirisBeklemeSayaci > 0; },
         [&] { s->xdotool({{"type", "--delay", "20", "34 abc 13"}, {"key", "Return"}}); }},
        {"second plate refused with the warning",
         [&] {
             return s->xdotoolTamam() && f->LabelUYARI->isVisible() && f->EditPlaka->text().isEmpty() &&
                    hareketSayisi() == 1;
         },
         [&] { uyariSuresi.start(); }},
        {"the window laid out again",
         [&] { return uyariSuresi.elapsed() > 500; },
         [&] {
             uyarili = panelHatalari(*f);
             uyariMetni = f->LabelUYARI->text();
             ekranGoruntusu(QStringLiteral("giris-paneli-uyari.png"));
         }},
    });
    e2e::Senaryo senaryo(std::move(adimlar));
    s = &senaryo;
    senaryo.Vazgec = e2e::girisFormunuKapat(*f);
    const bool bitti = o.calistir(senaryo, 600000);
    const QStringList kutular = o.kutuMetinleri();
    ASSERT_TRUE(bitti) << "the scenario did not end";
    ASSERT_TRUE(senaryo.hata().isEmpty()) << senaryo.hata().toStdString() << "\n  boxes: "
                                          << kutular.join(" | ").toStdString();

    EXPECT_TRUE(bos.isEmpty()) << bos.join("\n  ").toStdString();
    EXPECT_TRUE(uyarili.isEmpty()) << uyarili.join("\n  ").toStdString();
    EXPECT_TRUE(uyariMetni.contains(QStringLiteral("yeni bir giriş yapamazsınız"))) << uyariMetni.toStdString();
    EXPECT_TRUE(kutular.isEmpty()) << kutular.join(" | ").toStdString();
}

} // namespace
