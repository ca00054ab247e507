#pragma once
// Hands the bulk SMS window to the main window: "TK_TopluSMSF" (main menu:
// filter cleared and run), "TK_TopluSMSF.Listelenenler" (the subscriber
// list's rows) and "TK_TopluSMSF.Hatirlat" (subscriptions ending or ended
// within the warning days).
class TKayitPenceresi;

void SmsFormlariniBagla(TKayitPenceresi& AnaPencere);
