#pragma once
class TKayitPenceresi;
// Hands the contact list and card to the main window's form openers.
void TelefonFormlariniBagla(TKayitPenceresi& AnaPencere);
