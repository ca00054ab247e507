#pragma once
// Tolerant readers of a dataset's fields for the record rules: a dataset
// whose select text a form replaced may lack a column; it reads as NULL, an
// empty text or 0 then.
#include "platform/db/DataSet.h"

#include <QString>
#include <QVariant>

namespace alanoku {

inline QVariant deger(db::DataSetBase& ds, const char* ad) {
    db::Field* f = ds.findField(QString::fromLatin1(ad));
    return f ? f->value() : QVariant();
}

inline QString metin(db::DataSetBase& ds, const char* ad) {
    db::Field* f = ds.findField(QString::fromLatin1(ad));
    return f ? f->asString() : QString();
}

inline double sayi(db::DataSetBase& ds, const char* ad) {
    db::Field* f = ds.findField(QString::fromLatin1(ad));
    return f ? f->asFloat() : 0.0;
}

} // namespace alanoku
