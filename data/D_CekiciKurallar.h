#pragma once
// Record rules of the tow side: tow-truck firms and their trucks, police
// teams and their officers, and the account movements (HESAP) of tow trucks
// and subscribers. Bound to the data module's datasets when it is made.
#include <QString>

class TD_Genel;

void CekiciKurallariniBagla(TD_Genel& Dm);

// An amount as a money column keeps it: rounded to cents, a half away from
// zero (HESAP.ALACAK is a single-precision column, which cannot hold more
// than about seven digits).
double KurusaYuvarla(double Tutar);

// The sum of a money column in SQL, each value first rounded to cents and
// the sum taken in exact decimals (never in single precision). NULL counts
// as 0.
QString ParaToplami(const QString& Alan);
