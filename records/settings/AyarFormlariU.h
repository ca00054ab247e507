#pragma once
// The settings forms handed to the main window: the station settings, the
// program settings, the barrier settings, the barrier log and the lane
// choice of the entry barrier.
class TKayitPenceresi;

void AyarFormlariniBagla(TKayitPenceresi& AnaPencere);
