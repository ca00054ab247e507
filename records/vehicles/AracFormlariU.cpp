#include "records/vehicles/AracFormlariU.h"

#include "data/GenelForm.h"
#include "mainwindow/AnaFormU.h"
#include "platform/ui/SilentAbort.h"
#include "records/vehicles/A_AracAraU.h"
#include "records/vehicles/K_UcretAlU.h"
#include "records/vehicles/K_YikamaU.h"

#include <QAction>
#include <QLineEdit>
#include <QScopeGuard>

void AracFormlariniBagla(TAnaF& AnaF) {
    TAnaF* f = &AnaF;
    AnaF.Formlar.Acicilar[QStringLiteral("TA_AracAraF")] = [f] { AracAraGoster(*f); };
    AnaF.Formlar.Acicilar[QStringLiteral("TK_YikamaF")] = [f] {
        auto* form = new TK_YikamaF(*f, YikamaTuruMetni, f);
        auto sil = qScopeGuard([form] { delete form; });
        ModalGoster(form);
    };
    AnaF.Formlar.Acicilar[QStringLiteral("TK_UcretAlF")] = [f] {
        auto* form = new TK_UcretAlF(*f, f);
        auto sil = qScopeGuard([form] { delete form; });
        ModalGoster(form);
    };
    AnaF.Formlar.FarkUcretiAl = [f](const QString& Plaka, const QString& Aciklama, double Tutar) {
        auto* form = new TK_UcretAlF(*f, f);
        auto sil = qScopeGuard([form] { delete form; });
        form->HemenCikisHazirla(Plaka, Aciklama, Tutar);
        return ModalGoster(form) == QDialog::Accepted;
    };
    // The plate-recognition panels: "Ücret Al" takes the unread or unknown
    // exit plate's fee by hand; "PTS Kontrol" and "Düzenle" open the list of
    // plate readings, on the pending entry when there is one.
    AnaF.Formlar.PtsUcretAl = [f](const QString& Plaka) {
        auto* form = new TK_UcretAlF(*f, f);
        auto sil = qScopeGuard([form] { delete form; });
        form->PlakaKilitle(Plaka);
        return ModalGoster(form) == QDialog::Accepted;
    };
    AnaF.Formlar.PtsAracAraAc = [f](int Kod) { AracAraGoster(*f, true, Kod); };

    // "Parktaki Araçlar (F2)": the window's own action.
    if (!AnaF.findChild<QAction*>(QStringLiteral("AracBul"))) {
        auto* a = new QAction(QStringLiteral("Parktaki Araçlar (F2)"), f);
        a->setObjectName(QStringLiteral("AracBul"));
        a->setShortcut(QKeySequence(Qt::Key_F2));
        a->setShortcutContext(Qt::WindowShortcut);
        QObject::connect(a, &QAction::triggered, f,
                         [f] { ui::runGuarded([f] { f->FormAc(QStringLiteral("TA_AracAraF")); }); });
        AnaF.addAction(a);
    }
}
