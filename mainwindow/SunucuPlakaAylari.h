#pragma once
// The server workstation of client workstations makes this month's and the
// next month's picture file ahead: at its login and, called every minute,
// at the turn of the month. Each problem is told once by a notification.
class TAnaF;

// Ilk: the login (the months are made again even when made before).
void SunucuPlakaAylari(TAnaF& F, bool Ilk = false);
