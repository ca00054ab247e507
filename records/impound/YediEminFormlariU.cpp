/*
 * Fills the impound rules' function slots and registers the impound forms with the main window's
 * form hooks. The slots are the parking fee of a stay, the write of the payment screen's pending
 * exit row, and the opening of the impound card on a given key. YediEminFormlariniBagla calls
 * YediEminBaglantilari first. It then adds the card and list openers by name and chains its
 * dataset lookup in front of any lookup already set, so lookups for other forms still get an
 * answer.
 */
#include "records/impound/YediEminFormlariU.h"

#include "data/D_GenelU.h"
#include "data/D_YediEminKurallar.h"
#include "data/Genel.h"
#include "data/GenelForm.h"
#include "data/MvGenelU.h"
#include "records/KayitPenceresiU.h"
#include "records/impound/F_YedEminU.h"
#include "records/impound/K_YediEminU.h"
#include "records/payment/K_OdemeU.h"
#include "vehicleflow/UcretHesaplaU.h"

#include <QScopeGuard>

void YediEminBaglantilari() {
    // The fee is 0 when there is no general data module or the tariff cannot be read. Otherwise it
    // is priced from the tariff's values, the entry and exit moments, and the program clock.
    YediEminParkUcreti = [](double Tarife, const QDate& GirisTarihi, const QTime& GirisSaati,
                            const QDate& CikisTarihi, const QTime& CikisSaati) -> double {
        if (!D_Genel)
            return 0;
        TTarife t;
        if (!TarifeOku(*D_Genel, Tarife, t))
            return 0;
        return static_cast<double>(
            UcretHesaplaDegerlerle(t, {GirisTarihi, CikisTarihi, GirisSaati, CikisSaati}, ProgramSaati).Ucret);
    };
    // The payment screen's pending exit row is written inside the impound
    // save and committed with it.
    YediEminOdemeHareketi = [](double Anahtar, double Toplam, const QString& EvrakNo) {
        if (!K_OdemeF)
            return;
        db::DataSet& h = K_OdemeF->HareketIslemDS;
        // The after-post handler is detached so the posts below do not run it. The scope guard
        // puts it back on every return path, including the early ones.
        const auto sonraPost = h.afterPost;
        h.afterPost = nullptr;
        auto geri = qScopeGuard([&h, sonraPost] { h.afterPost = sonraPost; });
        // The screen stays disabled during the write. The guard re-enables it on exit, checking
        // the pointer again.
        K_OdemeF->setEnabled(false);
        auto ac = qScopeGuard([] {
            if (K_OdemeF)
                K_OdemeF->setEnabled(true);
        });
        // A pending edit is posted before TabloAc reopens the dataset on the keyed row.
        if (h.editing())
            h.post();
        TabloAc(h, QStringLiteral("HAREKET"),
                QStringLiteral("BLYEKODU=") + QString::number(static_cast<qint64>(Anahtar)));
        // If no HAREKET row carries this key, nothing is written.
        if (h.isEmpty())
            return;
        h.edit();
        h.fieldByName(QStringLiteral("TOPLAMUCRET")).setValue(Toplam);
        h.fieldByName(QStringLiteral("EVRAKNO")).setValue(EvrakNo);
        h.post();
    };
    YediEminKartiGoster = [](double BLYEKODU, bool Cikis) {
        // These globals exist only while the card is being opened, so the card can read which
        // record to open and in which mode. The guard resets them to -1 and false even if opening
        // throws, so later openings do not inherit them.
        AcilacakYediEminKodu = BLYEKODU;
        YediEminCikisModu = Cikis;
        auto bitir = qScopeGuard([] {
            AcilacakYediEminKodu = -1;
            YediEminCikisModu = false;
        });
        FormAcGoster(K_YediEminF, true);
    };
}

void YediEminFormlariniBagla(TKayitPenceresi& AnaPencere) {
    TFormKancalari& Formlar = AnaPencere.FormKancalari();
    YediEminBaglantilari();
    Formlar.Acicilar[QStringLiteral("TK_YediEminF")] = [] { FormAcGoster(K_YediEminF, true); };
    Formlar.Acicilar[QStringLiteral("TF_YedEminF")] = [] { FormAcGoster(F_YedEminF, true); };
    // The earlier lookup is captured by value. Names this lambda does not handle fall through to
    // it, or to nullptr when there was none.
    auto onceki = Formlar.VeriSeti;
    Formlar.VeriSeti = [onceki](const QString& Form, const QString& VeriSeti) -> db::DataSetBase* {
        if (Form == QLatin1String("F_YedEminF") && VeriSeti == QLatin1String("YedEmin_Q") && F_YedEminF)
            return &F_YedEminF->YedEmin_Q;
        return onceki ? onceki(Form, VeriSeti) : nullptr;
    };
}
