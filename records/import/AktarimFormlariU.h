#pragma once
class TAnaF;
// Hands the spreadsheet import form to the main window's form openers.
void AktarimFormlariniBagla(TAnaF& AnaF);
