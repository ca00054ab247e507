#pragma once
// Hands the data tools to the main window: the new period's window with
// its archives ("TK_UpgradeF"), the take-over of the previous generation's
// database ("TK_VandrelUpgradeF", also from its menu item) and the currency
// conversion ("TK_YTLCeviriF"); and what these windows share.
#include "records/datatools/VeriArsiviU.h"

#include <QString>

class TKayitPenceresi;

void VeriAraclariniBagla(TKayitPenceresi& AnaPencere);

// The file name of the archive last chosen with "Seçili Yedeği Aç".
extern QString AcilacakArsiv;

// The archives of this installation: the data folder's main database and
// its folder "YEDEKVERI", through the services of the main window's backup
// component.
TVeriArsivi VeriArsivi();
// The validation guard unless the administrator is logged in on the server
// workstation: only there may the database file be copied or replaced.
void SunucuYetkilisiKontrol(QWidget* Kontrol);
// Mends what a data tool cut off by a crash left behind (see
// TVeriArsivi::KesintidenSonra); a failure is logged, never thrown.
void KesintiSonrasiOnar();
// Ends this program's attachments to the main database and the picture
// databases (the next login attaches again).
void VeritabaniniBirak();
