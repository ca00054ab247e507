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
    Bolum bolum;
    std::size_t parca = 0;
    qint64 kez = 0;
    qsizetype konum = 0;
    zip_error_t hata;

    void basa() {
        parca = 0;
        kez = 0;
        konum = 0;
    }
    zip_int64_t oku(char* hedef, zip_uint64_t yer) {
        zip_uint64_t yazilan = 0;
        while (yazilan < yer && parca < bolum.size()) {
            const Parca& p = bolum[parca];
            if (kez >= p.kez || p.metin.isEmpty()) {
                ++parca;
                kez = 0;
                konum = 0;
                continue;
            }
            const zip_uint64_t n = std::min<zip_uint64_t>(yer - yazilan, static_cast<zip_uint64_t>(p.metin.size() - konum));
            std::memcpy(hedef + yazilan, p.metin.constData() + konum, n);
            yazilan += n;
            konum += static_cast<qsizetype>(n);
            if (konum == p.metin.size()) {
                konum = 0;
                ++kez;
            }
        }
        return static_cast<zip_int64_t>(yazilan);
    }
};

zip_int64_t kaynak(void* ud, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
    auto* a = static_cast<Akis*>(ud);
    switch (cmd) {
    case ZIP_SOURCE_OPEN: a->basa(); return 0;
    case ZIP_SOURCE_READ: return a->oku(static_cast<char*>(data), len);
    case ZIP_SOURCE_CLOSE: return 0;
    case ZIP_SOURCE_STAT: {
        auto* st = static_cast<zip_stat_t*>(data);
        zip_stat_init(st);
        st->mtime = std::time(nullptr);
        st->valid |= ZIP_STAT_MTIME;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR: return zip_error_to_data(&a->hata, data, len);
    case ZIP_SOURCE_FREE:
        zip_error_fini(&a->hata);
        delete a;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default: return -1;
    }
}

Bolum tek(const QByteArray& metin) { return {{metin, 1}}; }

Bolum ekle(Bolum a, const Bolum& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

QString zipYaz(const QString& yol, const std::vector<std::pair<QByteArray, Bolum>>& bolumler) {
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(yol).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z)
        throw std::runtime_error("zip açılamadı");
    for (const auto& [ad, bolum] : bolumler) {
        auto* a = new Akis{bolum, 0, 0, 0, {}};
        zip_error_init(&a->hata);
        zip_source_t* s = zip_source_function(z, kaynak, a);
        const zip_int64_t i = zip_file_add(z, ad.constData(), s, ZIP_FL_ENC_UTF_8);
        if (i < 0)
            throw std::runtime_error("zip bölümü eklenemedi");
        zip_set_file_compression(z, static_cast<zip_uint64_t>(i), ZIP_CM_DEFLATE, 1);
    }
    if (zip_close(z) != 0)
        throw std::runtime_error("zip yazılamadı");
    return yol;
}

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
    const qint64 bas = std::min<qint64>(karakter, 1000);
    b.push_back({QByteArray(std::max<qint64>(bas - 2, 0), 'a') + QByteArray("ğş").left(bas >= 2 ? 4 : 0), 1});
    qint64 kalan = karakter - bas;
    const QByteArray blok(65536, 'b');
    if (kalan >= blok.size())
        b.push_back({blok, kalan / blok.size()});
    kalan %= blok.size();
    if (kalan > 0)
        b.push_back({QByteArray(kalan, 'b'), 1});
    return b;
}

} // namespace

QByteArray uzunMetin(qint64 karakter) {
    QByteArray out;
    for (const Parca& p : uzunMetinParcalari(karakter))
        for (qint64 i = 0; i < p.kez; ++i)
            out += p.metin;
    return out;
}

QString tekUzunMetin(const QString& yol, qint64 karakter) {
    return xlsx(yol,
                tek("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"inlineStr\"><is><t>Veli</t></is></c>"
                    "<c r=\"C1\" t=\"inlineStr\"><is><t>34 UZN 1</t></is></c></row>"),
                ekle(ekle(tek("<si><t>"), uzunMetinParcalari(karakter)), tek("</t></si>")));
}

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

QString derinXlsx(const QString& yol, qint64 derinlik) {
    return xlsx(yol, {{"<row><c t=\"inlineStr\"><is>", 1}, {"<r>", derinlik}, {"x", 1}, {"</r>", derinlik},
                      {"</is></c></row>", 1}});
}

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

} // namespace kotutablo
