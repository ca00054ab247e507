#include "vehicleflow/FisSablonU.h"

namespace {

// A value reaches the printer as text: control characters in it (ESC,
// form feed, ...) would be printer commands, so they are left out.
QString kontrolsuz(QString Metin) {
    Metin.removeIf([](QChar c) { return c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() <= 0x9F); });
    return Metin;
}

} // namespace

QString FisSablonuDoldur(const QString& Sablon,
                         const std::function<std::optional<QString>(const QString& Ad)>& Deger) {
    QString sonuc;
    sonuc.reserve(Sablon.size());
    const qsizetype boy = Sablon.size();
    qsizetype i = 0;
    while (i < boy) {
        const qsizetype ac = Sablon.indexOf(u'[', i);
        if (ac < 0) {
            sonuc += QStringView(Sablon).mid(i);
            break;
        }
        sonuc += QStringView(Sablon).mid(i, ac - i);
        // the name runs to the first bracket after the opening one; a "["
        // there means this one opens no placeholder (the next one may)
        qsizetype son = ac + 1;
        while (son < boy && Sablon[son] != u']' && Sablon[son] != u'[')
            ++son;
        if (son < boy && Sablon[son] == u']') {
            if (const std::optional<QString> d = Deger(Sablon.mid(ac + 1, son - ac - 1))) {
                sonuc += kontrolsuz(*d);
                i = son + 1;
                continue;
            }
        }
        sonuc += u'[';
        i = ac + 1;
    }
    return sonuc;
}
