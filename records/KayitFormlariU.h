#pragma once
// The record forms (subscribers, tariffs, vehicles in the park, staff) are
// handed to the main window here: their openers go into TAnaF::Formlar.Acicilar
// and the window's form slots (prepaid tariff choice, difference fee, subscriber
// warnings) are filled. The program calls this once after making the window;
// tests that drive the window with the forms do the same.
class TAnaF;

void KayitFormlariniBagla(TAnaF& AnaF);
