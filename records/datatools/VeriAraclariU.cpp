/*
 * Wires the data tools into the main window and holds the helpers they share. VeriAraclariniBagla
 * registers an opener per form class name in the window's form hooks, installs KesintiSonrasiOnar
 * as the window's interruption mender, and connects the take-over menu item. The take-over keeps a
 * fixed order: the server-administrator check, releasing this program's database attachments, the
 * take-over window, then logging the session out so the next login attaches to whatever file is
 * live. VeriArsivi builds a new TVeriArsivi from the backup component's service parameters on
 * every call.
 */
#include "records/datatools/VeriAraclariU.h"

#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "data/GenelForm.h"
#include "data/MVIBYedek.h"
#include "data/MvKPassWordU.h"
#include "records/KayitPenceresiU.h"
#include "platform/sys/ProgramFolders.h"
#include "platform/ui/SilentAbort.h"
#include "records/datatools/K_UpgradeU.h"
#include "records/datatools/K_VandrelUpgradeU.h"
#include "records/datatools/K_YTLCeviriU.h"

#include <QAction>
#include <QDebug>

QString AcilacakArsiv;

TVeriArsivi VeriArsivi() {
    TVeriArsivi a;
    // The backup component is set up before its service parameters are copied into the archive.
    KayitPenceresi->YedekAyarla();
    a.Servis = KayitPenceresi->YedekBileseni()->ServisParametreleri();
    a.Veritabani = sys::ProgramFolders::resolve(DataDizini(), QStringLiteral("VANDREL.FDB"));
    a.Klasor = DataDizini() + QStringLiteral("YEDEKVERI");
    return a;
}

void SunucuYetkilisiKontrol(QWidget* Kontrol) {
    // The null check comes first, so the login is read only from a window that exists; either case
    // raises the guard.
    KosulluHata(!KayitPenceresi || !KayitPenceresi->GirisBileseni().SysdbaSunucu,
                QStringLiteral("Bu işlem yalnızca sunucu bilgisayarda Yetkili olarak oturum açıldığında "
                               "yapılabilir."),
                1, Kontrol);
}

void VeritabaniniBirak() {
    if (KayitPenceresi)
        KayitPenceresi->GirisRelayiDurdur();
    if (!D_Genel)
        return;
    for (db::Database* d : {&D_Genel->Vandrel_DB, &D_Genel->PlakaDosya_DB, &D_Genel->PlakaView_DB}) {
        if (!d->connected())
            continue;
        // A disconnect that throws is followed by forceClose, so the loop still goes on to the
        // remaining databases.
        try {
            d->disconnect();
        } catch (const std::exception& e) {
            qWarning().noquote() << "Disconnect failed, connection dropped:" << e.what();
            d->forceClose();
        }
    }
}

void KesintiSonrasiOnar() {
    try {
        if (VeriArsivi().KesintidenSonra())
            qWarning().noquote() << "A data tool cut off earlier was mended: the database is online again";
    } catch (const std::exception& e) {
        // The login that follows says what to do when it stays shut.
        qWarning().noquote() << "The database could not be mended after an interrupted data tool:" << e.what();
    }
}

void VeriAraclariniBagla(TKayitPenceresi& AnaPencere) {
    TFormKancalari& Formlar = AnaPencere.FormKancalari();
    AnaPencere.KesintiOnariciKoy([] { KesintiSonrasiOnar(); });
    // The flag is cleared before the modal window opens and read after it closes, so only a
    // request made during this showing logs the session out.
    Formlar.Acicilar[QStringLiteral("TK_UpgradeF")] = [&AnaPencere] {
        TK_UpgradeF::OturumKapatilacak = false;
        FormAcGoster(K_UpgradeF, true);
        if (TK_UpgradeF::OturumKapatilacak)
            AnaPencere.OturumuKapatClick();
    };
    Formlar.Acicilar[QStringLiteral("TK_YTLCeviriF")] = [] { FormAcGoster(K_YTLCeviriF, true); };
    // The take-over: the databases are let go first, and the session
    // logs in again afterwards.
    auto devral = [&AnaPencere] {
        SunucuYetkilisiKontrol(nullptr);
        VeritabaniniBirak();
        FormAcGoster(K_VandrelUpgradeF, true);
        AnaPencere.OturumuKapatClick();
    };
    Formlar.Acicilar[QStringLiteral("TK_VandrelUpgradeF")] = devral;
    // The menu path runs the same take-over through ui::runGuarded; the hook entry calls it
    // directly.
    if (QAction* a = AnaPencere.MenuOgesi(QStringLiteral("Vandrel1Upgrade1")))
        QObject::connect(a, &QAction::triggered, AnaPencere.Pencere(), [devral] { ui::runGuarded(devral); });
}
