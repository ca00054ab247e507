#pragma once
class TKayitPenceresi;
// Hands the spreadsheet import form to the main window's form openers.
void AktarimFormlariniBagla(TKayitPenceresi& AnaPencere);
