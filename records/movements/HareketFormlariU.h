#pragma once
// Hands the movement list (general and daily report) to the main window.
class TKayitPenceresi;

void HareketFormlariniBagla(TKayitPenceresi& AnaPencere);
