#pragma once
// The tariff forms handed to the main window: the editor's opener and the
// prepaid tariff choice of the prepaid entry.
class TKayitPenceresi;

void TarifeFormlariniBagla(TKayitPenceresi& AnaPencere);
