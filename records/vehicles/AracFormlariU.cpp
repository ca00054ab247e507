/*
 * Registers, in the main window's form hooks, openers for the parked-vehicle list, the car-wash
 * sale and the fee window, plus callbacks for the difference fee and the plate-recognition panels.
 * Each wash or fee form is created on the main window, shown modally and deleted by a scope guard.
 * Last, an F2 window action is added that opens the vehicle list through these hooks, unless an
 * action named "AracBul" already exists, so a second call adds no second shortcut.
 */
#include "records/vehicles/AracFormlariU.h"

#include "data/GenelForm.h"
#include "records/KayitPenceresiU.h"
#include "platform/ui/SilentAbort.h"
#include "records/vehicles/A_AracAraU.h"
#include "records/vehicles/K_UcretAlU.h"
#include "records/vehicles/K_YikamaU.h"

#include <QAction>
#include <QLineEdit>
#include <QScopeGuard>

void AracFormlariniBagla(TKayitPenceresi& AnaPencere) {
    TFormKancalari& Formlar = AnaPencere.FormKancalari();
    TKayitPenceresi* f = &AnaPencere;
    Formlar.Acicilar[QStringLiteral("TA_AracAraF")] = [f] { AracAraGoster(*f); };
    Formlar.Acicilar[QStringLiteral("TK_YikamaF")] = [f] {
        auto* form = new TK_YikamaF(*f, YikamaTuruMetni, f->Pencere());
        // The guard deletes the form on any exit from the lambda, a throw from ModalGoster
        // included.
        auto sil = qScopeGuard([form] { delete form; });
        ModalGoster(form);
    };
    Formlar.Acicilar[QStringLiteral("TK_UcretAlF")] = [f] {
        auto* form = new TK_UcretAlF(*f, f->Pencere());
        auto sil = qScopeGuard([form] { delete form; });
        ModalGoster(form);
    };
    Formlar.FarkUcretiAl = [f](const QString& Plaka, const QString& Aciklama, double Tutar) {
        auto* form = new TK_UcretAlF(*f, f->Pencere());
        auto sil = qScopeGuard([form] { delete form; });
        // The form is prepared before it is shown; the caller learns only whether it was accepted.
        form->HemenCikisHazirla(Plaka, Aciklama, Tutar);
        return ModalGoster(form) == QDialog::Accepted;
    };
    // The plate-recognition panels: "Ücret Al" takes the unread or unknown
    // exit plate's fee by hand; "PTS Kontrol" and "Düzenle" open the list of
    // plate readings, on the pending entry when there is one.
    Formlar.PtsUcretAl = [f](const QString& Plaka, std::function<bool()> HalaEkranda) {
        auto* form = new TK_UcretAlF(*f, f->Pencere());
        auto sil = qScopeGuard([form] { delete form; });
        form->PlakaKilitle(Plaka);
        // The caller's check moves into the form, after the plate is locked and before showing.
        form->HalaEkranda = std::move(HalaEkranda);
        return ModalGoster(form) == QDialog::Accepted;
    };
    // Opens the list in PTS mode, limited to movement Kod.
    Formlar.PtsAracAraAc = [f](int Kod) { AracAraGoster(*f, true, Kod); };

    // "Parktaki Araçlar (F2)": the window's own action.
    if (!AnaPencere.Pencere()->findChild<QAction*>(QStringLiteral("AracBul"))) {
        auto* a = new QAction(QStringLiteral("Parktaki Araçlar (F2)"), f->Pencere());
        a->setObjectName(QStringLiteral("AracBul"));
        a->setShortcut(QKeySequence(Qt::Key_F2));
        // F2 fires only while the main window is the active window.
        a->setShortcutContext(Qt::WindowShortcut);
        QObject::connect(a, &QAction::triggered, f->Pencere(),
                         [f] { ui::runGuarded([f] { f->FormAc(QStringLiteral("TA_AracAraF")); }); });
        AnaPencere.Pencere()->addAction(a);
    }
}
