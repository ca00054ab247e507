#pragma once
// Hands the tow and police cards, their searches and the account reports
// and movement cards of tow trucks and subscribers to the main window.
class TAnaF;

void HesapFormlariniBagla(TAnaF& AnaF);
