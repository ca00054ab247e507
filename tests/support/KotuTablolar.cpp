/*
 * Writes hostile spreadsheet files for tests. Each zip part is a Bolum, a list of pieces that are
 * each repeated kez times. zipYaz hands every part to libzip through an Akis stream that kaynak
 * drives, so the repeated bytes are produced only while libzip compresses them in zip_close. xlsx
 * and ods wrap a caller's Bolum in the fixed package parts of one sheet or table named S, and the
 * builders below fill that Bolum with long or deeply nested text. The .xls path is separate: biff
 * builds a BIFF8 workbook stream in memory and bilesikDosya wraps it in a compound file holding
 * that one stream.
 */
#include "tests/support/KotuTablolar.h"

#include <QFile>

#include <zip.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <stdexcept>

namespace kotutablo {

namespace {

// Feeds libzip the pieces of one part as it reads them.
struct Akis {
    // A copy of the part's pieces, owned together with the Akis by libzip until ZIP_SOURCE_FREE.
    Bolum bolum;
    // Read position: parca is the current piece, kez how many whole copies of it are done, and
    // konum the byte offset inside the copy being written.
    std::size_t parca = 0;
    qint64 kez = 0;
    qsizetype konum = 0;
    // The error state reported on ZIP_SOURCE_ERROR; zipYaz initialises it and ZIP_SOURCE_FREE
    // finishes it.
    zip_error_t hata;

    // Rewinds to the first byte, so each ZIP_SOURCE_OPEN reads the part from its start.
    void basa() {
        parca = 0;
        kez = 0;
        konum = 0;
    }
    // Fills up to yer bytes across piece and repeat boundaries and returns how many it wrote; it
    // returns 0 once every piece is used up, which libzip takes as the end of the data. Example:
    // piece {"ab", 3} with yer 5 copies ab, ab, a and returns 5, leaving kez 2 and konum 1; the
    // next call writes the last b and moves on.
    zip_int64_t oku(char* hedef, zip_uint64_t yer) {
        zip_uint64_t yazilan = 0;
        while (yazilan < yer && parca < bolum.size()) {
            const Parca& p = bolum[parca];
            // A piece whose repeats are done is skipped. An empty text is skipped too, since it
            // would copy 0 bytes forever. The counters are reset for the next piece.
            if (kez >= p.kez || p.metin.isEmpty()) {
                ++parca;
                kez = 0;
                konum = 0;
                continue;
            }
            // Copies no more than the room left and no more than the rest of the current copy.
            const zip_uint64_t n = std::min<zip_uint64_t>(yer - yazilan, static_cast<zip_uint64_t>(p.metin.size() - konum));
            std::memcpy(hedef + yazilan, p.metin.constData() + konum, n);
            yazilan += n;
            konum += static_cast<qsizetype>(n);
            // One whole copy is finished, so the next copy of the same text starts at offset 0.
            if (konum == p.metin.size()) {
                konum = 0;
                ++kez;
            }
        }
        return static_cast<zip_int64_t>(yazilan);
    }
};

// The libzip source callback: ud is the Akis given to zip_source_function. Each command returns a
// byte count or 0, and an unknown command returns -1.
zip_int64_t kaynak(void* ud, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
    auto* a = static_cast<Akis*>(ud);
    switch (cmd) {
    case ZIP_SOURCE_OPEN: a->basa(); return 0;
    case ZIP_SOURCE_READ: return a->oku(static_cast<char*>(data), len);
    case ZIP_SOURCE_CLOSE: return 0;
    // Only the modification time is marked valid; with no size given, libzip reads until oku
    // returns 0.
    case ZIP_SOURCE_STAT: {
        auto* st = static_cast<zip_stat_t*>(data);
        zip_stat_init(st);
        st->mtime = std::time(nullptr);
        st->valid |= ZIP_STAT_MTIME;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR: return zip_error_to_data(&a->hata, data, len);
    // libzip owns the Akis once the source is made, and it is deleted here only.
    case ZIP_SOURCE_FREE:
        zip_error_fini(&a->hata);
        delete a;
        return 0;
    // Lists exactly the commands handled above; -1 ends the list.
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default: return -1;
    }
}

// One piece, written once.
Bolum tek(const QByteArray& metin) { return {{metin, 1}}; }

// Appends b's pieces after a's; a is taken by value, so the caller's Bolum is left unchanged.
Bolum ekle(Bolum a, const Bolum& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

// Creates or empties the file at yol, adds each named part as a deflated stream and returns yol;
// any libzip failure throws std::runtime_error.
QString zipYaz(const QString& yol, const std::vector<std::pair<QByteArray, Bolum>>& bolumler) {
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(yol).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z)
        throw std::runtime_error("zip açılamadı");
    for (const auto& [ad, bolum] : bolumler) {
        auto* a = new Akis{bolum, 0, 0, 0, {}};
        zip_error_init(&a->hata);
        zip_source_t* s = zip_source_function(z, kaynak, a);
        // Part names are flagged as UTF-8; adding the part does not read its data yet.
        const zip_int64_t i = zip_file_add(z, ad.constData(), s, ZIP_FL_ENC_UTF_8);
        if (i < 0)
            throw std::runtime_error("zip bölümü eklenemedi");
        // Deflate at level 1, the fastest setting.
        zip_set_file_compression(z, static_cast<zip_uint64_t>(i), ZIP_CM_DEFLATE, 1);
    }
    // The Akis streams are read and compressed here, one part after another, which is the only
    // time their text is produced.
    if (zip_close(z) != 0)
        throw std::runtime_error("zip yazılamadı");
    return yol;
}

// The worksheet part is sayfa between fixed opening and closing tags. The relationships always
// name sharedStrings.xml, but that part is written only when paylasilan has pieces.
QString xlsx(const QString& yol, const Bolum& sayfa, const Bolum& paylasilan) {
    std::vector<std::pair<QByteArray, Bolum>> b = {
        {"[Content_Types].xml",
         tek("<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
             "<Default Extension=\"xml\" ContentType=\"application/xml\"/></Types>")},
        {"xl/workbook.xml",
         tek("<?xml version=\"1.0\"?><workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
             "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
             "<sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>")},
        {"xl/_rels/workbook.xml.rels",
         tek("<?xml version=\"1.0\"?><Relationships "
             "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
             "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
             "Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" "
             "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" "
             "Target=\"sharedStrings.xml\"/></Relationships>")},
        {"xl/worksheets/sheet1.xml",
         ekle(ekle(tek("<?xml version=\"1.0\"?><worksheet "
                       "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"),
                   sayfa),
              tek("</sheetData></worksheet>"))}};
    if (!paylasilan.empty())
        b.push_back({"xl/sharedStrings.xml",
                     ekle(ekle(tek("<?xml version=\"1.0\"?><sst "
                                   "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"),
                               paylasilan),
                          tek("</sst>"))});
    return zipYaz(yol, b);
}

// The mimetype part comes first; content.xml wraps tablo in one table named S.
QString ods(const QString& yol, const Bolum& tablo) {
    return zipYaz(
        yol, {{"mimetype", tek("application/vnd.oasis.opendocument.spreadsheet")},
              {"content.xml",
               ekle(ekle(tek("<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content "
                             "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                             "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
                             "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body>"
                             "<office:spreadsheet><table:table table:name=\"S\">"),
                         tablo),
                    tek("</table:table></office:spreadsheet></office:body></office:document-content>"))}});
}

namespace {

// The pieces of uzunMetin: whole blocks of 64 KiB repeated, then the rest.
Bolum uzunMetinParcalari(qint64 karakter) {
    Bolum b;
    // The first piece holds up to 1,000 characters: bas - 2 a's, then the two-character, four-byte
    // ğş, giving bas characters when bas is at least 2. Example: karakter 200,000 gives 998 a's
    // plus ğş (1,002 bytes), then kalan 199,000, which is 3 blocks of 65,536 and 2,392 more b's.
    const qint64 bas = std::min<qint64>(karakter, 1000);
    b.push_back({QByteArray(std::max<qint64>(bas - 2, 0), 'a') + QByteArray("ğş").left(bas >= 2 ? 4 : 0), 1});
    qint64 kalan = karakter - bas;
    const QByteArray blok(65536, 'b');
    // Whole blocks go in as one piece repeated, so the single 64 KiB text is the only copy held.
    if (kalan >= blok.size())
        b.push_back({blok, kalan / blok.size()});
    kalan %= blok.size();
    if (kalan > 0)
        b.push_back({QByteArray(kalan, 'b'), 1});
    return b;
}

} // namespace

// Unlike the pieces used inside the files, this builds the whole text in memory by appending each
// piece kez times.
QByteArray uzunMetin(qint64 karakter) {
    QByteArray out;
    for (const Parca& p : uzunMetinParcalari(karakter))
        for (qint64 i = 0; i < p.kez; ++i)
            out += p.metin;
    return out;
}

// A1 is a shared-text cell pointing at index 0, the single <si> built from the long text.
QString tekUzunMetin(const QString& yol, qint64 karakter) {
    return xlsx(yol,
                tek("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"inlineStr\"><is><t>Veli</t></is></c>"
                    "<c r=\"C1\" t=\"inlineStr\"><is><t>34 UZN 1</t></is></c></row>"),
                ekle(ekle(tek("<si><t>"), uzunMetinParcalari(karakter)), tek("</t></si>")));
}

// The cell text is built once, and each row repeats that one piece sutun times. Example: satir
// 100, sutun 50 and karakter 100,000 unpack to 500 million characters of cell text.
QString uzunHucreler(const QString& yol, int satir, int sutun, qint64 karakter) {
    const QByteArray hucre = "<c t=\"inlineStr\"><is><t>" + uzunMetin(karakter) + "</t></is></c>";
    Bolum sayfa;
    for (int r = 0; r < satir; ++r) {
        sayfa.push_back({"<row>", 1});
        sayfa.push_back({hucre, sutun});
        sayfa.push_back({"</row>", 1});
    }
    return xlsx(yol, sayfa);
}

// Only the opening and closing run tags carry a count, so any depth costs five pieces.
QString derinXlsx(const QString& yol, qint64 derinlik) {
    return xlsx(yol, {{"<row><c t=\"inlineStr\"><is>", 1}, {"<r>", derinlik}, {"x", 1}, {"</r>", derinlik},
                      {"</is></c></row>", 1}});
}

// The same shape as derinXlsx with spans inside one paragraph.
QString derinOds(const QString& yol, qint64 derinlik) {
    return ods(yol, {{"<table:table-row><table:table-cell office:value-type=\"string\"><text:p>", 1},
                     {"<text:span>", derinlik},
                     {"x", 1},
                     {"</text:span>", derinlik},
                     {"</text:p></table:table-cell></table:table-row>", 1}});
}

QString uzunOds(const QString& yol, qint64 karakter) {
    return ods(yol, ekle(ekle(tek("<table:table-row><table:table-cell office:value-type=\"string\"><text:p>"),
                              uzunMetinParcalari(karakter)),
                         tek("</text:p></table:table-cell></table:table-row>")));
}

namespace {

// Little-endian, low byte first, as every BIFF and compound-file field written here.
void u16(QByteArray& b, quint16 v) {
    b += char(v & 0xFF);
    b += char(v >> 8);
}

void u32(QByteArray& b, quint32 v) {
    for (int i = 0; i < 4; ++i)
        b += char((v >> (8 * i)) & 0xFF);
}

// A BIFF record is its type, a 16-bit data length, then the data; veri must stay below 65,536
// bytes for the length to fit.
void kayit(QByteArray& b, quint16 tur, const QByteArray& veri) {
    u16(b, tur);
    u16(b, static_cast<quint16>(veri.size()));
    b += veri;
}

QByteArray bof(quint16 tur) {
    QByteArray v;
    u16(v, 0x0600);   // BIFF8
    u16(v, tur);      // 5: workbook globals, 0x10: worksheet
    u16(v, 0x0DBB);
    u16(v, 0x07CC);
    u32(v, 0);
    u32(v, 0x06);
    return v;
}

// The workbook stream: globals (code page, the sheet, the shared text),
// then the sheet's cells.
QByteArray biff(const QByteArray& metin, int satir, int sutun) {
    QByteArray g;
    kayit(g, 0x0809, bof(0x0005));
    QByteArray cp;
    u16(cp, 1252);
    kayit(g, 0x0042, cp);
    QByteArray sayfa;
    u32(sayfa, 0);   // the sheet's offset, set below
    sayfa += char(0);
    sayfa += char(0);
    sayfa += char(1);   // "S", 8-bit characters
    sayfa += char(0);
    sayfa += 'S';
    // The record's 4-byte header comes first, so its offset field starts 4 bytes past the current
    // end of g.
    const qsizetype sayfaKonumu = g.size() + 4;
    kayit(g, 0x0085, sayfa);
    QByteArray sst;
    // The total use count is one per cell, with one unique text: a 16-bit length, a flag byte of
    // 0, then the bytes of metin.
    u32(sst, static_cast<quint32>(satir) * static_cast<quint32>(sutun));
    u32(sst, 1);
    u16(sst, static_cast<quint16>(metin.size()));
    sst += char(0);
    sst += metin;
    kayit(g, 0x00FC, sst);
    kayit(g, 0x000A, {});

    // The globals end here after their end record, so this is where the sheet's BOF starts; the
    // value is patched into the sheet record's offset, low byte first.
    const quint32 bas = static_cast<quint32>(g.size());
    for (int i = 0; i < 4; ++i)
        g[sayfaKonumu + i] = char((bas >> (8 * i)) & 0xFF);
    kayit(g, 0x0809, bof(0x0010));
    // The sheet's row and column bounds, from 0 up to satir and sutun.
    QByteArray boyut;
    u32(boyut, 0);
    u32(boyut, static_cast<quint32>(satir));
    u16(boyut, 0);
    u16(boyut, static_cast<quint16>(sutun));
    u16(boyut, 0);
    kayit(g, 0x0200, boyut);
    // Each cell record is row, column, format 0 and text index 0, so every cell shows metin.
    for (int r = 0; r < satir; ++r)
        for (int c = 0; c < sutun; ++c) {
            QByteArray h;
            u16(h, static_cast<quint16>(r));
            u16(h, static_cast<quint16>(c));
            u16(h, 0);
            u32(h, 0);
            kayit(g, 0x00FD, h);
        }
    kayit(g, 0x000A, {});
    return g;
}

// A compound file of 512-byte sectors holding the one stream "Workbook"
// (at least 4,096 bytes, so kept in whole sectors): the FAT sectors first,
// then the directory, then the stream.
QByteArray bilesikDosya(const QByteArray& akis) {
    // kSon ends a chain, kBos marks an unused sector or entry, and kFat marks a sector holding the
    // table itself.
    constexpr quint32 kSon = 0xFFFFFFFE, kBos = 0xFFFFFFFF, kFat = 0xFFFFFFFD;
    const quint32 akisSektor = static_cast<quint32>((akis.size() + 511) / 512);
    quint32 fat = 1;
    // Each FAT sector maps 128 sectors, and the table must cover its own sectors, the one
    // directory sector and the stream. Example: a 100,000-byte stream needs 196 sectors; 1 FAT
    // sector maps 128 < 198, while 2 map 256 ≥ 199, so fat is 2.
    while (fat * 128 < fat + 1 + akisSektor)
        ++fat;
    QByteArray d;
    d += QByteArray::fromHex("D0CF11E0A1B11AE1");
    d += QByteArray(16, 0);
    u16(d, 0x003E);
    u16(d, 0x0003);
    u16(d, 0xFFFE);
    u16(d, 9);
    u16(d, 6);
    d += QByteArray(6, 0);
    u32(d, 0);
    // The FAT sector count, then the directory's first sector, which sits right after the FAT
    // sectors.
    u32(d, fat);
    u32(d, fat);   // the directory
    u32(d, 0);
    u32(d, 0x1000);
    u32(d, kSon);
    u32(d, 0);
    u32(d, kSon);
    u32(d, 0);
    // The header's 109 slots list the FAT sectors 0 to fat - 1; the other slots stay unused.
    for (quint32 i = 0; i < 109; ++i)
        u32(d, i < fat ? i : kBos);
    QByteArray tablo;
    for (quint32 i = 0; i < fat; ++i)
        u32(tablo, kFat);
    // The directory is a one-sector chain. The stream's sectors from fat + 1 on each point to the
    // next, and the last one ends the chain.
    u32(tablo, kSon);
    for (quint32 i = 0; i < akisSektor; ++i)
        u32(tablo, i + 1 < akisSektor ? fat + 2 + i : kSon);
    // Padded so the table fills its fat sectors exactly.
    while (tablo.size() < qsizetype(fat) * 512)
        u32(tablo, kBos);
    d += tablo;
    // One 128-byte directory entry: the name as UTF-16 in 64 bytes, its byte length with the
    // terminator (Workbook: 18), the type, a byte of 1, two empty sibling links, the child, zeroed
    // fields, the first sector and the size.
    auto girdi = [](const QString& ad, quint8 tur, quint32 cocuk, quint32 sektor, quint32 boy) {
        QByteArray e;
        for (const QChar c : ad)
            u16(e, c.unicode());
        e += QByteArray(64 - e.size(), 0);
        u16(e, ad.isEmpty() ? 0 : static_cast<quint16>((ad.size() + 1) * 2));
        e += char(tur);
        e += char(1);
        u32(e, kBos);
        u32(e, kBos);
        u32(e, cocuk);
        e += QByteArray(16 + 4 + 16, 0);
        u32(e, sektor);
        u32(e, boy);
        u32(e, 0);
        return e;
    };
    // The root entry's only child is the Workbook entry, index 1; the two empty entries fill the
    // directory's 512-byte sector.
    d += girdi(QStringLiteral("Root Entry"), 5, 1, kSon, 0);
    d += girdi(QStringLiteral("Workbook"), 2, kBos, fat + 1, static_cast<quint32>(akis.size()));
    d += girdi(QString(), 0, kBos, 0, 0);
    d += girdi(QString(), 0, kBos, 0, 0);
    d += akis;
    // Padded to a whole sector, matching the sectors the FAT chain covers.
    d += QByteArray(qsizetype(akisSektor) * 512 - akis.size(), 0);
    return d;
}

} // namespace

// Builds the whole file in memory and writes it in one call; a failed open or write throws.
QString xlsPaylasilan(const QString& yol, const QByteArray& metin, int satir, int sutun) {
    QFile f(yol);
    if (!f.open(QIODevice::WriteOnly) || f.write(bilesikDosya(biff(metin, satir, sutun))) < 0)
        throw std::runtime_error("xls yazılamadı");
    return yol;
}

} // namespace kotutablo
