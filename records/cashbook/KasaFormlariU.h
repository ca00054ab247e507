#pragma once
// Hands the cash list (general and daily) and the cash card to the main
// window, and the cash list's totals row to the report hooks ("KASAALT").
class TKayitPenceresi;

void KasaFormlariniBagla(TKayitPenceresi& AnaPencere);
