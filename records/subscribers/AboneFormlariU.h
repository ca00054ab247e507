#pragma once
// Hands the subscriber forms to the main window: the card and the list as
// menu windows, the expired-subscription warning as the plate exit's hook.
class TKayitPenceresi;

void AboneFormlariniBagla(TKayitPenceresi& AnaPencere);
