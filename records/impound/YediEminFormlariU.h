#pragma once
class TKayitPenceresi;
// Registers the impound card and list with the main window by name, and
// gives the impound rules their fee calculation and the payment screen its
// hand-over.
void YediEminFormlariniBagla(TKayitPenceresi& AnaPencere);
// The parts that need no main window: the parking fee of an impound stay,
// the payment screen's hand-over (card and exit row).
void YediEminBaglantilari();
