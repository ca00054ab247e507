#pragma once
// The record forms of every area are handed to the main window here: their
// openers go into the window's form slots (TFormKancalari::Acicilar,
// records/FormAciciU.h) and the other slots (prepaid tariff choice,
// difference fee, subscriber warnings...) are filled. The program calls this
// once after making the window; tests that drive the window with the forms
// do the same.
class TKayitPenceresi;

void KayitFormlariniBagla(TKayitPenceresi& AnaPencere);
