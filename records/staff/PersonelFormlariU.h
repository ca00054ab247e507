#pragma once
// Hands the staff forms to the main window: the staff card, the rights form
// and the password change open from their menu items.
class TKayitPenceresi;

void PersonelFormlariniBagla(TKayitPenceresi& AnaPencere);
