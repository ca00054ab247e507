#pragma once
// The permission keys of the whole program, in the order of the rights
// tree: each key with the key of its parent node (empty for the root) and
// the caption the tree shows. PERSONEL.YETKILER stores the keys of a staff
// member's checked nodes, each followed by CR LF.
#include <QString>
#include <QStringList>

#include <vector>

struct TYetkiTanimi {
    const char* Anahtar;
    const char* Ust;
    const char* Baslik;   // UTF-8
};

// The 64 nodes of the rights tree, parents before their children.
const std::vector<TYetkiTanimi>& YetkiTanimlari();

// The lines of a YETKILER text (CR LF, LF or CR separated; empty lines
// dropped).
QStringList YetkiSatirlari(const QString& Yetkiler);

// Key fragments of the quick-rights buttons. Deleting rights are the keys
// ending in "SILME": a bare "SIL" would also take HASILAT_RAPORLARI_GORME,
// the revenue reports, which is a viewing right.
inline constexpr char kSilmeYetkisi[] = "SILME";
inline constexpr char kEklemeYetkisi[] = "EKLE";
inline constexpr char kDuzenlemeYetkisi[] = "DUZENLE";
inline constexpr char kGormeYetkisi[] = "GORME";
