#pragma once
// The copies of stored files that the program wrote into its TEMP folder
// for the desktop to open, print or edit: noted as they are written and
// removed when the program closes (the desktop's program may still hold
// them until then).
#include <QString>

// Notes a copy written into the TEMP folder; an empty path is ignored.
void GeciciDosyaKaydet(const QString& Yol);
// Removes every copy noted since the start (or the last call) that is
// still there; returns how many it removed. A copy that cannot be removed
// is left and forgotten.
int GeciciDosyalariSil();
