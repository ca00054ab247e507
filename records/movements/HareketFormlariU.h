#pragma once
// Hands the movement list (general and daily report) to the main window.
class TAnaF;

void HareketFormlariniBagla(TAnaF& AnaF);
