/*
 * Fills the main window's form hooks with the settings windows. Each opener builds its dialog on
 * the stack, parented to the main window, and publishes it through its global pointer while exec
 * runs modally. It clears that pointer once exec returns. The barrier lane chooser is installed
 * the same way, and the dataset lookup is chained so that earlier answers still work.
 */
#include "records/settings/AyarFormlariU.h"

#include "data/GenelForm.h"
#include "data/OturumU.h"
#include "records/KayitPenceresiU.h"
#include "records/settings/F_BariyerLogU.h"
#include "records/settings/K_BariyerAyarU.h"
#include "records/settings/K_BariyerSecU.h"
#include "records/settings/K_OzelAyarlarU.h"
#include "records/settings/K_PrgAyarU.h"

void AyarFormlariniBagla(TKayitPenceresi& AnaPencere) {
    TFormKancalari& Formlar = AnaPencere.FormKancalari();
    // The openers capture the window as a raw pointer, so AnaPencere must still exist whenever one
    // of them runs.
    TKayitPenceresi* f = &AnaPencere;
    Formlar.Acicilar[QStringLiteral("TK_OzelAyarlarF")] = [f] {
        TK_OzelAyarlarF form(*f, f->Pencere());
        K_OzelAyarlarF = &form;
        form.exec();
        // Reset after exec returns so that the global never points at the destroyed stack object.
        K_OzelAyarlarF = nullptr;
    };
    Formlar.Acicilar[QStringLiteral("TK_PrgAyarF")] = [f] {
        TK_PrgAyarF form(*f, f->Pencere());
        K_PrgAyarF = &form;
        form.exec();
        K_PrgAyarF = nullptr;
    };
    Formlar.Acicilar[QStringLiteral("TK_BariyerAyarF")] = [f] {
        TK_BariyerAyarF form(ProgramOturumu().FsAyarBariyer, f->Pencere());
        K_BariyerAyarF = &form;
        form.exec();
        K_BariyerAyarF = nullptr;
    };
    Formlar.Acicilar[QStringLiteral("TF_BariyerLogF")] = [f] {
        TF_BariyerLogF form(f->Pencere());
        F_BariyerLogF = &form;
        form.exec();
        F_BariyerLogF = nullptr;
    };
    Formlar.BariyerSec = [f] { return TK_BariyerSecF::Sec(f->Pencere()); };
    // The barrier log's own dataset for its print, beside any window that
    // answered before.
    auto onceki = Formlar.VeriSeti;
    Formlar.VeriSeti = [onceki](const QString& Form, const QString& VeriSeti) -> db::DataSetBase* {
        // Answers only while the log window is open, because F_BariyerLogF is null at any other
        // time.
        if (Form == QLatin1String("F_BariyerLogF") && VeriSeti == QLatin1String("BariyerLog_Q") && F_BariyerLogF)
            return &F_BariyerLogF->BariyerLog_Q;
        return onceki ? onceki(Form, VeriSeti) : nullptr;
    };
}
