#pragma once
// The vehicle forms handed to the main window: the vehicles in the park
// (with its action "Parktaki Araçlar (F2)"), the car-wash sale, the direct
// fee window and the prepaid difference fee.
class TKayitPenceresi;

void AracFormlariniBagla(TKayitPenceresi& AnaPencere);
