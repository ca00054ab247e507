#pragma once
class TAnaF;
// Hands the contact list and card to the main window's form openers.
void TelefonFormlariniBagla(TAnaF& AnaF);
