/*
 * Extracts, from a BIFF8 workbook stored in a compound file, the cell texts that contain a NUL
 * character, keyed by worksheet, row and column. oku hands the open file to Bilesik, which checks
 * the header, loads the FAT and returns the Workbook stream; the file is then closed and the
 * stream's records are walked. Shared strings holding a NUL are kept by index from the globals'
 * SST, and worksheet LABELSST and LABEL cells either look those up or parse their own text through
 * Parcalar and metinOku, with metinYap turning it into UTF-8. A failure ends the walk and keeps
 * what was found so far; an unreadable file or a BOF that is not BIFF8 gives an empty map.
 */
#include "xlsokuyucu/NulMetinler.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace nulmetin {

namespace {

// Ends a sector chain in the FAT and mini FAT; kokBas also keeps it until a root entry is seen, so
// a file without a root entry never reads a mini stream.
constexpr std::uint32_t kZincirSonu = 0xFFFFFFFE;
// Cap of 2^30 bytes (1 GiB) on the directory, mini stream, mini FAT and Workbook chains; a
// Workbook entry declaring more is refused outright.
constexpr std::uint64_t kEnBuyukAkis = std::uint64_t(1) << 30;

// Little-endian reads from raw bytes; the caller must make sure 2 or 4 bytes are there. Example:
// bytes 0x34 0x12 give 0x1234.
std::uint16_t u16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t u32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// The compound file: its sectors read as they are asked for.
class Bilesik {
public:
    // Borrows the handle without closing it; oku closes the file only after this object's scope
    // ends.
    explicit Bilesik(std::FILE* f) : f_(f) {}

    // Loads the whole FAT into fat_; calismaKitabi is only meaningful after this returned true,
    // and any failed read or check returns false.
    bool ac() {
        unsigned char h[512];
        if (!oku(0, h, sizeof h) || std::memcmp(h, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) != 0)
            return false;
        // The sector size is 1 << shift: 9 gives 512 bytes, 12 gives 4096; any other shift is
        // refused.
        const unsigned kaydirma = u16(h + 0x1E);
        if (kaydirma != 9 && kaydirma != 12)
            return false;
        sektor_ = std::size_t(1) << kaydirma;
        // The mini sector shift must be 6, matching the fixed 64-byte miniSektor_.
        if (u16(h + 0x20) != 6)
            return false;
        miniSektor_ = 64;
        const std::uint32_t fatSayisi = u32(h + 0x2C);
        ilkDizin_ = u32(h + 0x30);
        miniSinir_ = u32(h + 0x38);
        ilkMiniFat_ = u32(h + 0x3C);
        std::uint32_t difat = u32(h + 0x44);
        const std::uint32_t difatSayisi = u32(h + 0x48);
        if (std::fseek(f_, 0, SEEK_END) != 0)
            return false;
        const long boy = std::ftell(f_);
        if (boy <= 0)
            return false;
        // Counts whole sector-sized blocks in the file, header included; sektorOku rejects any
        // number at or above it, so a FAT entry pointing outside the file ends the read.
        toplamSektor_ = static_cast<std::uint64_t>(boy) / sektor_;
        if (fatSayisi > toplamSektor_)
            return false;
        std::vector<std::uint32_t> fatSektorleri;
        // The header holds up to 109 FAT sector numbers from 0x4C on; only fatSayisi of them are
        // taken.
        for (unsigned i = 0; i < 109 && fatSektorleri.size() < fatSayisi; ++i)
            fatSektorleri.push_back(u32(h + 0x4C + 4 * i));
        std::vector<unsigned char> s(sektor_);
        // Further FAT sector numbers come from the DIFAT chain: each DIFAT sector gives sektor_/4
        // - 1 entries (127 for 512-byte sectors), and its last 4 bytes name the next DIFAT sector.
        for (std::uint32_t i = 0; i < difatSayisi && fatSektorleri.size() < fatSayisi; ++i) {
            if (!sektorOku(difat, s.data()))
                return false;
            for (std::size_t k = 0; k + 1 < sektor_ / 4 && fatSektorleri.size() < fatSayisi; ++k)
                fatSektorleri.push_back(u32(s.data() + 4 * k));
            difat = u32(s.data() + sektor_ - 4);
        }
        // fat_ maps every sector number to the next one in its chain; each 512-byte FAT sector
        // adds 128 entries.
        fat_.reserve(fatSektorleri.size() * (sektor_ / 4));
        for (const std::uint32_t n : fatSektorleri) {
            if (!sektorOku(n, s.data()))
                return false;
            for (std::size_t k = 0; k < sektor_ / 4; ++k)
                fat_.push_back(u32(s.data() + 4 * k));
        }
        return true;
    }

    // The stream "Workbook" whole; empty when there is none or it is broken.
    std::string calismaKitabi() {
        std::string dizin;
        if (!zincir(fat_, ilkDizin_, sektor_, kEnBuyukAkis, dizin, false))
            return {};
        std::uint32_t kokBas = kZincirSonu;
        std::uint64_t kokBoy = 0;
        // Directory entries are 128 bytes each; a trailing partial entry is ignored.
        for (std::size_t e = 0; e + 128 <= dizin.size(); e += 128) {
            const auto* p = reinterpret_cast<const unsigned char*>(dizin.data() + e);
            const unsigned tur = p[0x42];
            const std::uint32_t bas = u32(p + 0x74);
            // Only the low 32 bits of the stream size are read.
            const std::uint64_t boy = u32(p + 0x78);
            // The mini stream is located only once the root entry (type 5) has been passed; a
            // Workbook entry met before it is read through the regular FAT.
            if (tur == 5) {
                kokBas = bas;
                kokBoy = boy;
                continue;
            }
            // A stream entry (type 2) whose name takes 18 bytes, that is 8 UTF-16 units plus the
            // terminating zero, spelling workbook in any case; the first match is the one
            // returned.
            if (tur != 2 || u16(p + 0x40) != 18 || !adWorkbook(p))
                continue;
            if (boy > kEnBuyukAkis)
                return {};
            std::string akis;
            // Streams below the mini cutoff live in 64-byte mini sectors inside the mini stream,
            // so the mini stream and the mini FAT are each read whole through the FAT first.
            if (boy < miniSinir_ && kokBas != kZincirSonu && kokBoy > 0) {
                std::string mini;
                std::vector<std::uint32_t> miniFat;
                std::string miniFatBaytlari;
                if (!zincir(fat_, kokBas, sektor_, kEnBuyukAkis, mini, false) ||
                    !zincir(fat_, ilkMiniFat_, sektor_, kEnBuyukAkis, miniFatBaytlari, false))
                    return {};
                for (std::size_t k = 0; k + 4 <= miniFatBaytlari.size(); k += 4)
                    miniFat.push_back(u32(reinterpret_cast<const unsigned char*>(miniFatBaytlari.data() + k)));
                // zincir reads mini sectors through miniVeri_, so it points at the local mini only
                // for this call and is cleared before mini goes out of scope.
                miniVeri_ = &mini;
                const bool tamam = zincir(miniFat, bas, miniSektor_, boy, akis, true);
                miniVeri_ = nullptr;
                if (!tamam)
                    return {};
            } else if (!zincir(fat_, bas, sektor_, boy, akis, false)) {
                return {};
            }
            // Chains deliver whole sectors, so the result is trimmed to the declared size; a chain
            // shorter than that size keeps what it gave.
            akis.resize(static_cast<std::size_t>(std::min<std::uint64_t>(boy, akis.size())));
            return akis;
        }
        return {};
    }

private:
    // Compares the entry name's first 8 UTF-16 units with workbook; OR-ing 0x20 turns ASCII
    // capitals into lower case, e.g. 'W' 0x57 becomes 'w' 0x77, and units above 0x7F fail.
    static bool adWorkbook(const unsigned char* p) {
        const char* ad = "workbook";
        for (int i = 0; i < 8; ++i) {
            const std::uint16_t c = u16(p + 2 * i);
            if (c > 0x7F || (c | 0x20) != static_cast<unsigned char>(ad[i]))
                return false;
        }
        return true;
    }

    // A short read counts as failure, so a truncated sector is never returned.
    bool oku(std::uint64_t konum, unsigned char* hedef, std::size_t n) {
        return std::fseek(f_, static_cast<long>(konum), SEEK_SET) == 0 && std::fread(hedef, 1, n, f_) == n;
    }
    bool sektorOku(std::uint32_t n, unsigned char* hedef) {
        if (n >= toplamSektor_)
            return false;
        // Sector n starts after the header's one sector-sized block: with 512-byte sectors, sector
        // 0 is at byte 512 and sector 3 at byte 2048.
        return oku((std::uint64_t(n) + 1) * sektor_, hedef, sektor_);
    }

    // The sectors of the chain from `bas` (in `tablo`), at most `enFazla`
    // bytes; a loop or a sector outside the file is a broken chain.
    bool zincir(const std::vector<std::uint32_t>& tablo, std::uint32_t bas, std::size_t boy, std::uint64_t enFazla,
                std::string& cikti, bool mini) {
        std::vector<unsigned char> s(boy);
        std::uint64_t adim = 0;
        for (std::uint32_t n = bas; n != kZincirSonu; n = tablo[n]) {
            // A number beyond the table stops the walk, and so does taking more steps than the
            // table has entries, which only a looping chain can do.
            if (n >= tablo.size() || ++adim > tablo.size())
                return false;
            if (mini) {
                // Mini sector n is bytes n*64 to n*64+63 of the mini stream; e.g. sector 5 is
                // bytes 320 to 383.
                const std::uint64_t konum = std::uint64_t(n) * boy;
                if (!miniVeri_ || konum + boy > miniVeri_->size())
                    return false;
                cikti.append(miniVeri_->data() + konum, boy);
            } else {
                if (!sektorOku(n, s.data()))
                    return false;
                cikti.append(reinterpret_cast<const char*>(s.data()), boy);
            }
            // Stops once enFazla bytes are gathered, possibly overshooting by less than one
            // sector; this still counts as success.
            if (cikti.size() >= enFazla)
                break;
        }
        return true;
    }

    std::FILE* f_;
    std::size_t sektor_ = 512, miniSektor_ = 64;
    std::uint64_t toplamSektor_ = 0;
    std::uint32_t ilkDizin_ = 0, miniSinir_ = 4096, ilkMiniFat_ = kZincirSonu;
    std::vector<std::uint32_t> fat_;
    const std::string* miniVeri_ = nullptr;
};

// Appends one code point as 1 to 4 UTF-8 bytes chosen by its range; e.g. 0xE9 gives 0xC3 0xA9.
void utf8Ekle(std::string& o, std::uint32_t c) {
    if (c < 0x80) {
        o += static_cast<char>(c);
    } else if (c < 0x800) {
        o += static_cast<char>(0xC0 | (c >> 6));
        o += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        o += static_cast<char>(0xE0 | (c >> 12));
        o += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        o += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        o += static_cast<char>(0xF0 | (c >> 18));
        o += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        o += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        o += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// A text's UTF-16 units to UTF-8, cut to `enFazla` characters.
Metin metinYap(const std::vector<std::uint16_t>& birimler, std::uint64_t uzunluk, std::size_t enFazla) {
    // uzunluk keeps the record's full character count even when the text is cut; a surrogate pair
    // counts as one character, so enFazla characters can need 2*enFazla units, the number
    // karakterler keeps.
    Metin m;
    m.uzunluk = uzunluk;
    std::size_t karakter = 0;
    for (std::size_t i = 0; i < birimler.size() && karakter < enFazla; ++i, ++karakter) {
        std::uint32_t c = birimler[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < birimler.size() && birimler[i + 1] >= 0xDC00 &&
            birimler[i + 1] <= 0xDFFF) {
            // Example: 0xD83D followed by 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (birimler[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            // A surrogate without its partner becomes U+FFFD.
            c = 0xFFFD;
        }
        utf8Ekle(m.utf8, c);
    }
    return m;
}

// The bytes of a record and the CONTINUE records after it, read across
// their boundaries.
class Parcalar {
public:
    // Pieces point into the Workbook stream, which must outlive this object; they are read in the
    // order added.
    void ekle(const unsigned char* p, std::size_t n) { parcalar_.push_back({p, n}); }

    // i_ is the current piece and k_ the offset in it; exhausted pieces are skipped, so a number
    // can span a record boundary byte by byte.
    bool bayt(std::uint8_t& b) {
        if (!ilerle())
            return false;
        b = parcalar_[i_].p[k_++];
        return true;
    }
    bool u16Oku(std::uint16_t& v) {
        std::uint8_t a = 0, b = 0;
        if (!bayt(a) || !bayt(b))
            return false;
        v = static_cast<std::uint16_t>(a | (b << 8));
        return true;
    }
    bool u32Oku(std::uint32_t& v) {
        std::uint16_t a = 0, b = 0;
        if (!u16Oku(a) || !u16Oku(b))
            return false;
        v = a | (std::uint32_t(b) << 16);
        return true;
    }
    bool atla(std::uint64_t n) {
        while (n > 0) {
            if (!ilerle())
                return false;
            const std::size_t al = static_cast<std::size_t>(std::min<std::uint64_t>(n, parcalar_[i_].n - k_));
            k_ += al;
            n -= al;
        }
        return true;
    }
    // The characters of a text: at the start of a CONTINUE record within
    // them comes a new byte saying whether they are stored in 8 or 16 bits.
    bool karakterler(std::uint32_t sayi, bool genis, std::vector<std::uint16_t>& cikti, bool& nulVar,
                     std::size_t enFazla) {
        while (sayi > 0) {
            // A character never straddles pieces: each following piece opens with its own flag
            // byte, whose bit 0 sets the width for the rest of the text regardless of the width it
            // began with.
            if (k_ >= parcalar_[i_].n) {
                if (i_ + 1 >= parcalar_.size())
                    return false;
                ++i_;
                k_ = 0;
                std::uint8_t bayrak = 0;
                if (!bayt(bayrak))
                    return false;
                genis = (bayrak & 1) != 0;
            }
            const std::size_t birim = genis ? 2 : 1;
            // Half a 16-bit character left at the end of a piece makes the text broken.
            if (parcalar_[i_].n - k_ < birim)
                return false;
            const unsigned char* p = parcalar_[i_].p + k_;
            const std::uint16_t c = genis ? u16(p) : p[0];
            k_ += birim;
            --sayi;
            // Every unit is checked, including those beyond the kept cap, so a NUL anywhere in the
            // text is found.
            if (c == 0)
                nulVar = true;
            // Units past the cap are dropped but still consumed, so the position ends after the
            // text.
            if (cikti.size() < enFazla * 2)
                cikti.push_back(c);
        }
        return true;
    }

private:
    // Moves to the next piece with bytes left; false once every piece is used up.
    bool ilerle() {
        while (i_ < parcalar_.size() && k_ >= parcalar_[i_].n) {
            ++i_;
            k_ = 0;
        }
        return i_ < parcalar_.size();
    }
    struct Parca {
        const unsigned char* p;
        std::size_t n;
    };
    std::vector<Parca> parcalar_;
    std::size_t i_ = 0, k_ = 0;
};

// One text of the BIFF8 kind (character count, flags, runs), from `p`.
bool metinOku(Parcalar& p, std::vector<std::uint16_t>& birimler, std::uint32_t& sayi, bool& nulVar,
              std::size_t enFazla) {
    std::uint16_t n = 0;
    std::uint8_t bayrak = 0;
    if (!p.u16Oku(n) || !p.bayt(bayrak))
        return false;
    std::uint16_t bicim = 0;
    std::uint32_t ses = 0;
    // Flag 0x08 announces a u16 rich-text run count and 0x04 a u32 extended-data size; both come
    // before the characters and are skipped after them, e.g. 3 runs and 10 extended bytes skip 22
    // bytes.
    if ((bayrak & 0x08) && !p.u16Oku(bicim))
        return false;
    if ((bayrak & 0x04) && !p.u32Oku(ses))
        return false;
    sayi = n;
    if (!p.karakterler(n, (bayrak & 1) != 0, birimler, nulVar, enFazla))
        return false;
    return p.atla(std::uint64_t(bicim) * 4 + ses);
}

} // namespace

std::map<Hucre, Metin> oku(const char* yol, std::size_t enFazlaKarakter) {
    std::map<Hucre, Metin> sonuc;
    std::FILE* f = std::fopen(yol, "rb");
    if (!f)
        return sonuc;
    std::string akis;
    {
        // The compound reader finishes with the file inside this scope; an unopenable or broken
        // file leaves akis empty and the result empty.
        Bilesik b(f);
        if (b.ac())
            akis = b.calismaKitabi();
    }
    std::fclose(f);
    const auto* v = reinterpret_cast<const unsigned char*>(akis.data());
    const std::size_t boy = akis.size();

    // the shared texts that hold a NUL, by their index
    std::map<std::uint32_t, Metin> paylasilan;
    // derinlik tracks BOF/EOF nesting; only records at depth 1 are handled, so substreams nested
    // inside a sheet are skipped.
    int derinlik = 0;
    bool genel = true;   // the workbook globals, before the first sheet
    unsigned int sayfa = 0;
    bool sayfada = false;
    // Each record is a 2-byte type, a 2-byte length and that many bytes; a record running past the
    // stream's end stops the walk, keeping what was found.
    for (std::size_t k = 0; k + 4 <= boy;) {
        const std::uint16_t tur = u16(v + k);
        const std::size_t n = u16(v + k + 2);
        const std::size_t veri = k + 4;
        if (veri + n > boy)
            break;
        k = veri + n;
        if (tur == 0x0809) {   // BOF
            // Version 0x0600 marks BIFF8; any other version discards all results found so far.
            if (n < 4 || u16(v + veri) != 0x0600)
                return {};   // not BIFF8
            ++derinlik;
            // After the globals, a substream of type 0x0010 is a worksheet; other kinds are walked
            // but give no cells.
            if (derinlik == 1 && !genel) {
                sayfada = u16(v + veri + 2) == 0x0010;
            }
            continue;
        }
        if (tur == 0x000A) {   // EOF
            // The first top-level substream closed is the globals; after it only worksheets
            // advance sayfa, so sheet numbers count worksheets from 0 and skip other substreams.
            if (--derinlik <= 0) {
                derinlik = 0;
                if (!genel && sayfada)
                    ++sayfa;
                genel = false;
                sayfada = false;
            }
            continue;
        }
        if (derinlik != 1)
            continue;
        if (genel && tur == 0x00FC && n >= 8) {   // SST, and its CONTINUE records
            Parcalar p;
            // The SST body starts 8 bytes in, after two u32 counts; the one at offset 4, the
            // unique-string count, sets how many strings are read.
            p.ekle(v + veri + 8, n - 8);
            std::size_t s = k;
            // The strings run on into the CONTINUE records directly after the SST; they are
            // gathered here, and the main loop later passes over them as a type it does not
            // handle.
            while (s + 4 <= boy && u16(v + s) == 0x003C) {
                const std::size_t m = u16(v + s + 2);
                if (s + 4 + m > boy)
                    break;
                p.ekle(v + s + 4, m);
                s += 4 + m;
            }
            const std::uint32_t adet = u32(v + veri + 4);
            for (std::uint32_t i = 0; i < adet; ++i) {
                std::vector<std::uint16_t> birimler;
                std::uint32_t sayi = 0;
                bool nulVar = false;
                // A broken string ends the table, keeping the strings before it; i is the SST
                // position that LABELSST cells refer to.
                if (!metinOku(p, birimler, sayi, nulVar, enFazlaKarakter))
                    break;
                // Only texts with a NUL are kept, so a cell whose shared string has none never
                // enters the result.
                if (nulVar)
                    paylasilan[i] = metinYap(birimler, sayi, enFazlaKarakter);
            }
            continue;
        }
        if (!sayfada)
            continue;
        // LABELSST holds row at 0, column at 2, format index at 4 and SST index at 6, hence the
        // 10-byte minimum.
        if (tur == 0x00FD && n >= 10) {   // LABELSST
            const auto i = paylasilan.find(u32(v + veri + 6));
            if (i != paylasilan.end())
                sonuc[{sayfa, u16(v + veri), u16(v + veri + 2)}] = i->second;
        } else if (tur == 0x0204 && n >= 9) {   // LABEL
            Parcalar p;
            // LABEL carries its own text after row, column and format index, 6 bytes in; 9 bytes
            // leave room for the length and the flag byte.
            p.ekle(v + veri + 6, n - 6);
            std::vector<std::uint16_t> birimler;
            std::uint32_t sayi = 0;
            bool nulVar = false;
            if (metinOku(p, birimler, sayi, nulVar, enFazlaKarakter) && nulVar)
                sonuc[{sayfa, u16(v + veri), u16(v + veri + 2)}] = metinYap(birimler, sayi, enFazlaKarakter);
        }
    }
    return sonuc;
}

} // namespace nulmetin
