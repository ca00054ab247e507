// Writing a workbook as ".xlsx" (libxlsxwriter) or ".ods" (libzip).
#include "platform/sheet/Spreadsheet.h"

#include <QFile>
#include <QFileInfo>
#include <QXmlStreamWriter>

#include <xlsxwriter.h>
#include <zip.h>

#include <cstdio>
#include <list>
#include <map>
#include <set>

namespace sheet {

namespace {

// The cells a merge covers, but for its first one.
std::set<std::pair<int, int>> coveredCells(const Sheet& s) {
    // Every cell of each merge but its top-left one: rows 2–3 by columns 1–2 give (2,2), (3,1) and
    // (3,2). The set drops duplicates where merges overlap.
    std::set<std::pair<int, int>> out;
    for (const Range& m : s.merges())
        for (int r = m.firstRow; r <= m.lastRow; ++r)
            for (int c = m.firstColumn; c <= m.lastColumn; ++c)
                if (r != m.firstRow || c != m.firstColumn)
                    out.insert({r, c});
    return out;
}

// The extent written: texts, looks and merges.
std::pair<int, int> extent(const Sheet& s) {
    // Styled empty cells and merge ends widen the extent past the last text, so their looks and
    // merges are still written.
    int rows = s.lastRow(), columns = s.lastColumn();
    for (const auto& [rc, style] : s.styles()) {
        rows = std::max(rows, rc.first);
        columns = std::max(columns, rc.second);
    }
    for (const Range& m : s.merges()) {
        rows = std::max(rows, m.lastRow);
        columns = std::max(columns, m.lastColumn);
    }
    return {rows, columns};
}

// The width in characters a fitted column takes: its longest line, plus one.
double fittedWidth(const Sheet& s, int column) {
    // Scans rows 1 to lastRow and splits each text on newlines: "ab\ncdef" gives 4 + 1 = 5, and a
    // column with no text gives 1.
    int longest = 0;
    for (int r = 1, last = s.lastRow(); r <= last; ++r)
        for (const QString& line : s.text(r, column).split(u'\n'))
            longest = std::max(longest, static_cast<int>(line.size()));
    return longest + 1;
}

std::map<int, double> widthsInPixels(const Sheet& s) {
    // Fitted columns override any set width: a fitted width of 5 becomes 5 × 7.5 = 37.5 pixels.
    std::map<int, double> out = s.columnWidths;
    for (int c : s.fittedColumns)
        out[c] = fittedWidth(s, c) * 7.5;
    return out;
}

// Renames the finished temporary file over the target.
void replaceWith(const QString& temporary, const QString& path) {
    // On failure the temporary is removed, so no half-written file is left beside the target.
    if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(temporary);
        throw Error(path + QStringLiteral(" dosyası yazılamadı."));
    }
}

QString temporaryName(const QString& path) {
    const QFileInfo fi(path);
    // The temporary sits in the target's own folder, so the final rename stays inside one folder.
    return fi.absolutePath() + QStringLiteral("/.~") + fi.fileName() + QStringLiteral(".yaziliyor");
}

// ------------------------------------------------------------------ xlsx

class XlsxFormats {
public:
    explicit XlsxFormats(lxw_workbook* wb) : wb_(wb) {}
    // One lxw_format per distinct CellStyle, found again through formats_; a null style gives
    // nullptr. The map needs CellStyle to be ordered.
    lxw_format* get(const CellStyle* style) {
        if (!style)
            return nullptr;
        auto it = formats_.find(*style);
        if (it != formats_.end())
            return it->second;
        lxw_format* f = workbook_add_format(wb_);
        if (!style->numberFormat.isEmpty())
            format_set_num_format(f, style->numberFormat.toUtf8().constData());
        if (style->fontSize > 0)
            format_set_font_size(f, style->fontSize);
        if (!style->fontName.isEmpty())
            format_set_font_name(f, style->fontName.toUtf8().constData());
        if (style->fontColor)
            format_set_font_color(f, *style->fontColor);
        if (style->backColor)
            format_set_bg_color(f, *style->backColor);
        // General sets no alignment, leaving the library default.
        switch (style->align) {
        case HAlign::Left: format_set_align(f, LXW_ALIGN_LEFT); break;
        case HAlign::Center: format_set_align(f, LXW_ALIGN_CENTER); break;
        case HAlign::Right: format_set_align(f, LXW_ALIGN_RIGHT); break;
        case HAlign::General: break;
        }
        if (style->bold)
            format_set_bold(f);
        if (style->italic)
            format_set_italic(f);
        if (style->underline)
            format_set_underline(f, LXW_UNDERLINE_SINGLE);
        formats_.emplace(*style, f);
        return f;
    }

private:
    lxw_workbook* wb_;
    std::map<CellStyle, lxw_format*> formats_;
};

// Turns a libxlsxwriter error into an Error that carries the library's own text.
void check(lxw_error e, const QString& path) {
    if (e != LXW_NO_ERROR)
        throw Error(path + QStringLiteral(" dosyası yazılamadı: ") + QString::fromUtf8(lxw_strerror(e)));
}

// Cells are written row by row over the extent; merged areas are skipped there and written by
// worksheet_merge_range with the first cell's text and look. Any throw closes the workbook and
// removes the temporary before rethrowing.
void writeXlsx(const Workbook& book, const QString& path, const QString& temporary) {
    lxw_workbook* wb = workbook_new(QFile::encodeName(temporary).constData());
    if (!wb)
        throw Error(path + QStringLiteral(" dosyası yazılamadı."));
    try {
        XlsxFormats formats(wb);
        for (const Sheet& s : book.sheets) {
            // An empty name passes nullptr so libxlsxwriter picks the default name; a name it
            // rejects yields no worksheet and an error.
            lxw_worksheet* ws = workbook_add_worksheet(wb, s.name().isEmpty() ? nullptr : s.name().toUtf8().constData());
            if (!ws)
                throw Error(QStringLiteral("Geçersiz sayfa adı: ") + s.name());
            const auto covered = coveredCells(s);
            std::set<std::pair<int, int>> mergeStarts;
            for (const Range& m : s.merges())
                mergeStarts.insert({m.firstRow, m.firstColumn});
            const auto [rows, columns] = extent(s);
            for (int r = 1; r <= rows; ++r) {
                for (int c = 1; c <= columns; ++c) {
                    // Both merge starts and covered cells are left to the merge loop below.
                    if (covered.count({r, c}) || mergeStarts.count({r, c}))
                        continue;
                    const QString t = s.text(r, c);
                    lxw_format* f = formats.get(s.findStyle(r, c));
                    // Text is written as a string; an empty cell with a look becomes a blank that
                    // keeps the look, and an empty cell without one is not written.
                    if (!t.isEmpty())
                        check(worksheet_write_string(ws, static_cast<lxw_row_t>(r - 1), static_cast<lxw_col_t>(c - 1),
                                                     t.toUtf8().constData(), f),
                              path);
                    else if (f)
                        check(worksheet_write_blank(ws, static_cast<lxw_row_t>(r - 1), static_cast<lxw_col_t>(c - 1), f),
                              path);
                }
            }
            for (const Range& m : s.merges())
                check(worksheet_merge_range(ws, static_cast<lxw_row_t>(m.firstRow - 1),
                                            static_cast<lxw_col_t>(m.firstColumn - 1),
                                            static_cast<lxw_row_t>(m.lastRow - 1),
                                            static_cast<lxw_col_t>(m.lastColumn - 1),
                                            s.text(m.firstRow, m.firstColumn).toUtf8().constData(),
                                            formats.get(s.findStyle(m.firstRow, m.firstColumn))),
                      path);
            // Widths go back to characters by the same 7.5, so a fitted column is set to its
            // longest line plus one.
            for (const auto& [c, px] : widthsInPixels(s))
                check(worksheet_set_column(ws, static_cast<lxw_col_t>(c - 1), static_cast<lxw_col_t>(c - 1), px / 7.5,
                                           nullptr),
                      path);
            for (const auto& [r, px] : s.rowHeights)
                check(worksheet_set_row(ws, static_cast<lxw_row_t>(r - 1), px * 0.75, nullptr), path);
        }
    } catch (...) {
        workbook_close(wb);
        QFile::remove(temporary);
        throw;
    }
    // A failure while closing also removes the temporary before check throws.
    const lxw_error e = workbook_close(wb);
    if (e != LXW_NO_ERROR) {
        QFile::remove(temporary);
        check(e, path);
    }
}

// ------------------------------------------------------------------- ods

const char* const kNs[][2] = {
    {"office", "urn:oasis:names:tc:opendocument:xmlns:office:1.0"},
    {"style", "urn:oasis:names:tc:opendocument:xmlns:style:1.0"},
    {"text", "urn:oasis:names:tc:opendocument:xmlns:text:1.0"},
    {"table", "urn:oasis:names:tc:opendocument:xmlns:table:1.0"},
    {"fo", "urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"},
};

// A screen pixel is 4000/141 hundredths of a millimetre in the sizes of
// OpenDocument columns and rows (141 pixels: 4 cm).
QString cm(double pixels) { return QString::number(pixels * 4.0 / 141.0, 'f', 3) + QStringLiteral("cm"); }

// Keeps the low 24 bits as six zero-padded hex digits: 0xFF8000 gives "#ff8000", 0x0000FF gives
// "#0000ff".
QString colour(unsigned rgb) { return QStringLiteral("#%1").arg(rgb & 0xFFFFFF, 6, 16, QLatin1Char('0')); }

// A paragraph's text with runs of blanks and tabs as ODF writes them.
void writeParagraph(QXmlStreamWriter& w, const QString& line) {
    // Tabs become text:tab; a run of spaces becomes one text:s when it starts or ends the line or
    // is longer than one, with text:c for the count. "a  b" gives "a", <text:s text:c="2"/>, "b",
    // while single inner spaces stay in the text.
    w.writeStartElement(QStringLiteral("text:p"));
    QString run;
    for (int i = 0; i < line.size();) {
        if (line[i] == u'\t') {
            w.writeCharacters(run);
            run.clear();
            w.writeEmptyElement(QStringLiteral("text:tab"));
            ++i;
        } else if (line[i] == u' ' && (i == 0 || i + 1 == line.size() || line[i + 1] == u' ')) {
            int n = 0;
            while (i + n < line.size() && line[i + n] == u' ')
                ++n;
            w.writeCharacters(run);
            run.clear();
            w.writeEmptyElement(QStringLiteral("text:s"));
            if (n > 1)
                w.writeAttribute(QStringLiteral("text:c"), QString::number(n));
            i += n;
        } else {
            run += line[i++];
        }
    }
    w.writeCharacters(run);
    w.writeEndElement();
}

// Two passes: distinct cell looks, column widths and row heights of all sheets are first gathered
// and named co, ro and ce in key order, then each sheet's body looks up those names, so equal
// values share one style.
QByteArray odsContent(const Workbook& book) {
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("office:document-content"));
    for (const auto& ns : kNs)
        w.writeAttribute(QStringLiteral("xmlns:") + QLatin1String(ns[0]), QLatin1String(ns[1]));
    w.writeAttribute(QStringLiteral("office:version"), QStringLiteral("1.2"));

    // automatic styles: cell looks, column widths, row heights
    std::map<CellStyle, QString> cellStyles;
    std::map<double, QString> columnStyles, rowStyles;
    for (const Sheet& s : book.sheets) {
        for (const auto& [rc, st] : s.styles())
            cellStyles.emplace(st, QString());
        for (const auto& [c, px] : widthsInPixels(s))
            columnStyles.emplace(px, QString());
        for (const auto& [r, px] : s.rowHeights)
            rowStyles.emplace(px, QString());
    }
    w.writeStartElement(QStringLiteral("office:automatic-styles"));
    int n = 0;
    // Names are assigned in map key order, and the body later finds them with .at.
    for (auto& [px, name] : columnStyles) {
        name = QStringLiteral("co%1").arg(++n);
        w.writeStartElement(QStringLiteral("style:style"));
        w.writeAttribute(QStringLiteral("style:name"), name);
        w.writeAttribute(QStringLiteral("style:family"), QStringLiteral("table-column"));
        w.writeEmptyElement(QStringLiteral("style:table-column-properties"));
        w.writeAttribute(QStringLiteral("style:column-width"), cm(px));
        w.writeEndElement();
    }
    n = 0;
    for (auto& [px, name] : rowStyles) {
        name = QStringLiteral("ro%1").arg(++n);
        w.writeStartElement(QStringLiteral("style:style"));
        w.writeAttribute(QStringLiteral("style:name"), name);
        w.writeAttribute(QStringLiteral("style:family"), QStringLiteral("table-row"));
        w.writeEmptyElement(QStringLiteral("style:table-row-properties"));
        w.writeAttribute(QStringLiteral("style:row-height"), cm(px));
        w.writeAttribute(QStringLiteral("style:use-optimal-row-height"), QStringLiteral("false"));
        w.writeEndElement();
    }
    n = 0;
    for (auto& [st, name] : cellStyles) {
        name = QStringLiteral("ce%1").arg(++n);
        w.writeStartElement(QStringLiteral("style:style"));
        w.writeAttribute(QStringLiteral("style:name"), name);
        w.writeAttribute(QStringLiteral("style:family"), QStringLiteral("table-cell"));
        w.writeEmptyElement(QStringLiteral("style:table-cell-properties"));
        if (st.backColor)
            w.writeAttribute(QStringLiteral("fo:background-color"), colour(*st.backColor));
        // General writes no paragraph properties; Right becomes "end" and Left "start".
        if (st.align != HAlign::General) {
            w.writeEmptyElement(QStringLiteral("style:paragraph-properties"));
            w.writeAttribute(QStringLiteral("fo:text-align"), st.align == HAlign::Center  ? QStringLiteral("center")
                                                              : st.align == HAlign::Right ? QStringLiteral("end")
                                                                                          : QStringLiteral("start"));
        }
        w.writeEmptyElement(QStringLiteral("style:text-properties"));
        if (st.fontColor)
            w.writeAttribute(QStringLiteral("fo:color"), colour(*st.fontColor));
        if (st.fontSize > 0)
            w.writeAttribute(QStringLiteral("fo:font-size"), QString::number(st.fontSize) + QStringLiteral("pt"));
        if (!st.fontName.isEmpty())
            w.writeAttribute(QStringLiteral("fo:font-family"), st.fontName);
        if (st.bold)
            w.writeAttribute(QStringLiteral("fo:font-weight"), QStringLiteral("bold"));
        if (st.italic)
            w.writeAttribute(QStringLiteral("fo:font-style"), QStringLiteral("italic"));
        if (st.underline) {
            w.writeAttribute(QStringLiteral("style:text-underline-style"), QStringLiteral("solid"));
            w.writeAttribute(QStringLiteral("style:text-underline-width"), QStringLiteral("auto"));
            w.writeAttribute(QStringLiteral("style:text-underline-color"), QStringLiteral("font-color"));
        }
        w.writeEndElement();
    }
    w.writeEndElement();   // automatic-styles

    w.writeStartElement(QStringLiteral("office:body"));
    w.writeStartElement(QStringLiteral("office:spreadsheet"));
    for (const Sheet& s : book.sheets) {
        w.writeStartElement(QStringLiteral("table:table"));
        w.writeAttribute(QStringLiteral("table:name"), s.name());
        const auto [rows, columns] = extent(s);
        const auto widths = widthsInPixels(s);
        // At least one column and, below, one row are written, so a sheet with nothing in it still
        // has a cell.
        for (int c = 1; c <= std::max(columns, 1); ++c) {
            w.writeEmptyElement(QStringLiteral("table:table-column"));
            if (const auto it = widths.find(c); it != widths.end())
                w.writeAttribute(QStringLiteral("table:style-name"), columnStyles.at(it->second));
        }
        const auto covered = coveredCells(s);
        std::map<std::pair<int, int>, const Range*> mergeStarts;
        for (const Range& m : s.merges())
            mergeStarts[{m.firstRow, m.firstColumn}] = &m;
        for (int r = 1; r <= std::max(rows, 1); ++r) {
            w.writeStartElement(QStringLiteral("table:table-row"));
            if (const auto it = s.rowHeights.find(r); it != s.rowHeights.end())
                w.writeAttribute(QStringLiteral("table:style-name"), rowStyles.at(it->second));
            for (int c = 1; c <= std::max(columns, 1); ++c) {
                // Cells hidden by a merge are still written, as covered cells, so each row keeps
                // its full column count.
                if (covered.count({r, c})) {
                    w.writeEmptyElement(QStringLiteral("table:covered-table-cell"));
                    continue;
                }
                w.writeStartElement(QStringLiteral("table:table-cell"));
                if (const CellStyle* st = s.findStyle(r, c))
                    w.writeAttribute(QStringLiteral("table:style-name"), cellStyles.at(*st));
                // The spans count the merge's first row and column: rows 2–4 span 3.
                if (const auto m = mergeStarts.find({r, c}); m != mergeStarts.end()) {
                    w.writeAttribute(QStringLiteral("table:number-columns-spanned"),
                                     QString::number(m->second->lastColumn - m->second->firstColumn + 1));
                    w.writeAttribute(QStringLiteral("table:number-rows-spanned"),
                                     QString::number(m->second->lastRow - m->second->firstRow + 1));
                }
                const QString t = s.text(r, c);
                // Each newline-separated line of the text becomes its own paragraph.
                if (!t.isEmpty()) {
                    w.writeAttribute(QStringLiteral("office:value-type"), QStringLiteral("string"));
                    for (const QString& line : t.split(u'\n'))
                        writeParagraph(w, line);
                }
                w.writeEndElement();
            }
            w.writeEndElement();
        }
        w.writeEndElement();   // table
    }
    w.writeEndDocument();
    return out;
}

// Lists the package root with the spreadsheet media type, and content.xml.
const char kManifest[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" manifest:version=\"1.2\">\n"
    " <manifest:file-entry manifest:full-path=\"/\" manifest:version=\"1.2\" "
    "manifest:media-type=\"application/vnd.oasis.opendocument.spreadsheet\"/>\n"
    " <manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>\n"
    "</manifest:manifest>\n";

// The parts are mimetype first, stored uncompressed, then the manifest and the content. A failure
// at any step discards the archive and removes the temporary.
void writeOds(const Workbook& book, const QString& path, const QString& temporary) {
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(temporary).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z)
        throw Error(path + QStringLiteral(" dosyası yazılamadı."));
    // libzip reads the buffers when the archive is closed
    std::list<QByteArray> parts;
    // Buffers go into a std::list, whose elements stay put as others are added, so each pointer
    // handed to libzip stays valid until close. A source is freed here only when zip_file_add did
    // not take it.
    auto add = [&](const char* name, QByteArray data, bool stored) {
        parts.push_back(std::move(data));
        zip_source_t* src = zip_source_buffer(z, parts.back().constData(), static_cast<zip_uint64_t>(parts.back().size()), 0);
        const zip_int64_t i = src ? zip_file_add(z, name, src, ZIP_FL_ENC_UTF_8) : -1;
        if (i < 0) {
            if (src)
                zip_source_free(src);
            return false;
        }
        return !stored || zip_set_file_compression(z, static_cast<zip_uint64_t>(i), ZIP_CM_STORE, 0) == 0;
    };
    const bool ok = add("mimetype", "application/vnd.oasis.opendocument.spreadsheet", true) &&
                    add("META-INF/manifest.xml", QByteArray(kManifest), false) &&
                    add("content.xml", odsContent(book), false);
    if (!ok || zip_close(z) != 0) {
        zip_discard(z);
        QFile::remove(temporary);
        throw Error(path + QStringLiteral(" dosyası yazılamadı."));
    }
}

} // namespace

// An empty workbook and ".xls" targets are refused before anything is written; the file is built
// under its temporary name and renamed over the target only once complete.
void write(const Workbook& book, const QString& path) {
    if (book.sheets.empty())
        throw Error(QStringLiteral("Çalışma kitabında sayfa yok."));
    const FileKind kind = kindOf(path);
    if (kind == FileKind::Xls)
        throw Error(QStringLiteral("Excel 97-2003 (.xls) dosyaları yalnızca okunabilir; ") + path +
                    QStringLiteral(" yazılamaz."));
    const QString temporary = temporaryName(path);
    if (kind == FileKind::Xlsx)
        writeXlsx(book, path, temporary);
    else
        writeOds(book, path, temporary);
    replaceWith(temporary, path);
}

} // namespace sheet
