#pragma once
// Hands the tow and police cards, their searches and the account reports
// and movement cards of tow trucks and subscribers to the main window.
class TKayitPenceresi;

void HesapFormlariniBagla(TKayitPenceresi& AnaPencere);
