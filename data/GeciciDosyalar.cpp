/*
 * Keeps a process-wide set of noted temporary-copy paths: GeciciDosyaKaydet fills it, and
 * GeciciDosyalariSil deletes the files still present and then empties it.
 */
#include "data/GeciciDosyalar.h"

#include <QFile>
#include <QSet>

namespace {

QSet<QString>& kayitlar() {
    static QSet<QString> s;
    return s;
}

} // namespace

void GeciciDosyaKaydet(const QString& Yol) {
    if (!Yol.isEmpty())
        kayitlar().insert(Yol);
}

int GeciciDosyalariSil() {
    int silinen = 0;
    for (const QString& yol : std::as_const(kayitlar()))
        if (QFile::exists(yol) && QFile::remove(yol))
            ++silinen;
    kayitlar().clear();
    return silinen;
}
