#pragma once
// The schema upgrade items of the main database, in the order they run.
//
// An item is a named list of lines. Line 0 is the probe: a statement that
// succeeds only when the item is already applied. The other lines are the
// body, one complete SQL statement each, except a line reading "***" (after
// trimming), which is a commit point. "PXW_TURK" in a body line stands for
// the configured collation.
//
// Each body creates the object its probe looks for after all its other
// schema statements and the statements that fill its other new columns, so
// an item that stops half way still fails its probe and is completed at the
// next connect; statements that fill the probed column, and the item's
// marker generator, follow it.
#include <QString>
#include <QStringList>
#include <vector>

struct GuncellemeMaddesi {
    QString ad;
    QStringList satirlar;
};

// The items of this build (the login component's StrUpdateSql).
const std::vector<GuncellemeMaddesi>& GuncellemeMaddeleri();
