// Reading the three file kinds into a workbook of cell texts.
#include "platform/sheet/Spreadsheet.h"

#include "platform/devices/ProgramBaslatici.h"
#include "platform/sheet/XlsCerceve.h"
#include "platform/text/Turkish.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QHash>
#include <QLocale>
#include <QXmlStreamReader>

#include <zip.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <set>

namespace sheet {

namespace {

const QString kTrue = QStringLiteral("DOĞRU");
const QString kFalse = QStringLiteral("YANLIŞ");

// No part of a workbook is allowed to unpack beyond this: the text of a
// sheet of kMaxCells cells fits several times over.
constexpr qint64 kMaxPartSize = qint64(256) << 20;

// A limit as the messages show it: "2.000.000".
QString binlik(qint64 n) { return QLocale(QLocale::Turkish, QLocale::Turkey).toString(n); }

// Every text a reader keeps goes through here: its row and column are
// checked against what the file's format allows, and the texts of the
// whole workbook are counted against kMaxCells before they are made, so a
// repeat over a whole sheet is refused before it takes any memory.
class Keeper {
public:
    Keeper(const QString& path, qint64 maxRows, qint64 maxColumns)
        : path_(path), maxRows_(maxRows), maxColumns_(maxColumns) {}

    void check(qint64 row, qint64 column) const {
        if (row < 1 || column < 1 || row > maxRows_ || column > maxColumns_)
            throw Error(path_ + QStringLiteral(" dosyasında izin verilen alanın dışında bir hücre var: satır %1, "
                                               "sütun %2 (bu tür dosyada en çok %3 satır, %4 sütun olabilir).")
                                    .arg(row)
                                    .arg(column)
                                    .arg(binlik(maxRows_))
                                    .arg(binlik(maxColumns_)));
    }
    void reserve(qint64 n) {
        if (n > kMaxCells - cells_)
            throw Error(path_ + QStringLiteral(" dosyasında okunamayacak kadar çok dolu hücre var (en çok %1 hücre "
                                               "okunabilir).")
                                    .arg(binlik(kMaxCells)));
        cells_ += n;
    }
    void put(Sheet& sheet, qint64 row, qint64 column, const QString& text) {
        if (text.isEmpty())
            return;
        check(row, column);
        reserve(1);
        sheet.setText(static_cast<int>(row), static_cast<int>(column), text);
    }
    const QString& path() const { return path_; }

private:
    QString path_;
    qint64 maxRows_, maxColumns_;
    qint64 cells_ = 0;
};

class ZipReader {
public:
    explicit ZipReader(const QString& path) {
        int err = 0;
        zip_ = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
        if (!zip_)
            throw Error(path + QStringLiteral(" dosyası okunamadı (bozuk ya da hesap tablosu değil)."));
    }
    ~ZipReader() { zip_discard(zip_); }
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    bool has(const QString& name) const { return zip_name_locate(zip_, name.toUtf8().constData(), 0) >= 0; }

    QByteArray part(const QString& name) const {
        zip_file_t* f = zip_fopen(zip_, name.toUtf8().constData(), 0);
        if (!f)
            throw Error(QStringLiteral("Dosyada %1 bölümü bulunamadı.").arg(name));
        QByteArray out;
        char buf[65536];
        for (;;) {
            const zip_int64_t n = zip_fread(f, buf, sizeof buf);
            if (n < 0) {
                zip_fclose(f);
                throw Error(QStringLiteral("Dosyanın %1 bölümü okunamadı.").arg(name));
            }
            if (n == 0)
                break;
            if (out.size() + n > kMaxPartSize) {
                zip_fclose(f);
                throw Error(QStringLiteral("Dosyanın %1 bölümü çok büyük.").arg(name));
            }
            out.append(buf, static_cast<qsizetype>(n));
        }
        zip_fclose(f);
        return out;
    }

private:
    zip_t* zip_ = nullptr;
};

void xmlError(const QXmlStreamReader& x, const QString& part) {
    if (x.hasError())
        throw Error(QStringLiteral("Dosyanın %1 bölümü okunamadı: %2").arg(part, x.errorString()));
}

// The text of the element the reader stands on, child elements' texts
// included, except those named in `skip`; the reader ends on its end tag.
QString elementText(QXmlStreamReader& x, const QSet<QString>& skip = {}) {
    QString out;
    int depth = 1;
    while (depth > 0 && !x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            if (skip.contains(x.name().toString()))
                x.skipCurrentElement();
            else
                ++depth;
        } else if (x.isEndElement()) {
            --depth;
        } else if (x.isCharacters()) {
            out += x.text();
        }
    }
    return out;
}

// ------------------------------------------------------------------ xlsx

// A format code shows a date or time when, outside quoted texts and
// escapes, it has a day, month, year, hour or second placeholder.
bool dateFormatCode(const QString& code) {
    bool quoted = false;
    for (int i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == u'"') {
            quoted = !quoted;
        } else if (quoted) {
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            ++i;
        } else if (c == u'[') {
            const int end = code.indexOf(u']', i);
            const QString inner = code.mid(i + 1, end - i - 1).toLower();
            // elapsed hours/minutes/seconds are times; colours and conditions are not
            if (inner == u"h" || inner == u"hh" || inner == u"m" || inner == u"mm" || inner == u"s" || inner == u"ss")
                return true;
            if (end < 0)
                return false;
            i = end;
        } else {
            const QChar l = c.toLower();
            if (l == u'd' || l == u'm' || l == u'y' || l == u'h' || l == u's')
                return true;
        }
    }
    return false;
}

bool builtinDateFormat(int id) {
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58);
}

QString attr(const QXmlStreamReader& x, QLatin1StringView name) {
    for (const QXmlStreamAttribute& a : x.attributes())
        if (a.name() == name)
            return a.value().toString();
    return QString();
}

QString joinPath(const QString& base, const QString& target) {
    if (target.startsWith(u'/'))
        return target.mid(1);
    const int slash = base.lastIndexOf(u'/');
    return QDir::cleanPath((slash < 0 ? QString() : base.left(slash + 1)) + target);
}

struct Relationship {
    QString id, type, target;
};

// The relationships of `part`, targets as part names.
std::vector<Relationship> relationships(const ZipReader& zip, const QString& part) {
    const int slash = part.lastIndexOf(u'/');
    const QString rels = part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
    std::vector<Relationship> out;
    if (!zip.has(rels))
        return out;
    QXmlStreamReader x(zip.part(rels));
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == u"Relationship" && attr(x, QLatin1StringView("TargetMode")) != u"External")
            out.push_back({attr(x, QLatin1StringView("Id")), attr(x, QLatin1StringView("Type")),
                           joinPath(part, attr(x, QLatin1StringView("Target")))});
    }
    xmlError(x, rels);
    return out;
}

QString officeDocument(const ZipReader& zip) {
    QXmlStreamReader x(zip.part(QStringLiteral("_rels/.rels")));
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == u"Relationship" &&
            attr(x, QLatin1StringView("Type")).endsWith(QLatin1StringView("/officeDocument")))
            return joinPath(QString(), attr(x, QLatin1StringView("Target")));
    }
    xmlError(x, QStringLiteral("_rels/.rels"));
    return QStringLiteral("xl/workbook.xml");
}

std::vector<QString> sharedStrings(const ZipReader& zip, const QString& part) {
    std::vector<QString> out;
    if (part.isEmpty() || !zip.has(part))
        return out;
    QXmlStreamReader x(zip.part(part));
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == u"si") {
            // more texts than a workbook may hold cells are no workbook's
            if (static_cast<qint64>(out.size()) >= kMaxCells)
                throw Error(QStringLiteral("Dosyanın %1 bölümünde okunamayacak kadar çok metin var.").arg(part));
            out.push_back(elementText(x, {QStringLiteral("rPh"), QStringLiteral("phoneticPr")}));
        }
    }
    xmlError(x, part);
    return out;
}

// For each cell format (index of cellXfs): whether it shows dates.
std::vector<bool> dateStyles(const ZipReader& zip, const QString& part) {
    std::vector<bool> out;
    if (part.isEmpty() || !zip.has(part))
        return out;
    QHash<int, bool> custom;
    bool inCellXfs = false;
    QXmlStreamReader x(zip.part(part));
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            if (x.name() == u"numFmt")
                custom.insert(attr(x, QLatin1StringView("numFmtId")).toInt(),
                              dateFormatCode(attr(x, QLatin1StringView("formatCode"))));
            else if (x.name() == u"cellXfs")
                inCellXfs = true;
            else if (inCellXfs && x.name() == u"xf") {
                const int id = attr(x, QLatin1StringView("numFmtId")).toInt();
                out.push_back(custom.contains(id) ? custom.value(id) : builtinDateFormat(id));
            }
        } else if (x.isEndElement() && x.name() == u"cellXfs") {
            inCellXfs = false;
        }
    }
    xmlError(x, part);
    return out;
}

struct XlsxContext {
    std::vector<QString> strings;
    std::vector<bool> dateStyle;
    bool date1904 = false;
};

QString xlsxCellText(const XlsxContext& ctx, const QString& type, int style, const QString& value,
                     const QString& inlineText) {
    if (type == u"s") {
        bool ok = false;
        const int i = value.trimmed().toInt(&ok);
        if (!ok || i < 0 || i >= static_cast<int>(ctx.strings.size()))
            throw Error(QStringLiteral("Paylaşılan metin bulunamadı: ") + value);
        return ctx.strings[static_cast<std::size_t>(i)];
    }
    if (type == u"inlineStr")
        return inlineText;
    if (type == u"str" || type == u"e")
        return value;
    if (type == u"b")
        return value.trimmed() == u"1" ? kTrue : kFalse;
    if (type == u"d") {
        const QDateTime dt = QDateTime::fromString(value.trimmed(), Qt::ISODate);
        if (!dt.isValid())
            return value;
        return dt.time() == QTime(0, 0) ? text::formatDate(dt.date()) : text::formatDateTime(dt);
    }
    if (value.isEmpty())
        return QString();
    bool ok = false;
    const double v = value.trimmed().toDouble(&ok);
    if (!ok)
        return value;
    if (style >= 0 && style < static_cast<int>(ctx.dateStyle.size()) && ctx.dateStyle[static_cast<std::size_t>(style)])
        return serialDateText(ctx.date1904 ? v + 1462 : v);
    return numberText(v);
}

void readXlsxSheet(const ZipReader& zip, const QString& part, const XlsxContext& ctx, Sheet& sheet, Keeper& keep) {
    QXmlStreamReader x(zip.part(part));
    qint64 row = 0, column = 0;
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement())
            continue;
        if (x.name() == u"row") {
            bool ok = false;
            const qint64 r = attr(x, QLatin1StringView("r")).toLongLong(&ok);
            row = ok && r > 0 ? r : row + 1;
            column = 0;
        } else if (x.name() == u"c") {
            const QString ref = attr(x, QLatin1StringView("r"));
            if (const auto rc = cellName(ref)) {
                row = rc->first;
                column = rc->second;
            } else if (!ref.trimmed().isEmpty()) {
                throw Error(keep.path() + QStringLiteral(" dosyasında geçersiz ya da izin verilen alanın dışında bir "
                                                         "hücre adı var: ") +
                            ref.left(24));
            } else {
                ++column;
            }
            const QString type = attr(x, QLatin1StringView("t"));
            const QString s = attr(x, QLatin1StringView("s"));
            const int style = s.isEmpty() ? -1 : s.toInt();
            QString value, inlineText;
            while (x.readNextStartElement()) {
                if (x.name() == u"v")
                    value = x.readElementText(QXmlStreamReader::IncludeChildElements);
                else if (x.name() == u"is")
                    inlineText = elementText(x, {QStringLiteral("rPh"), QStringLiteral("phoneticPr")});
                else
                    x.skipCurrentElement();
            }
            keep.put(sheet, row, column, xlsxCellText(ctx, type, style, value, inlineText));
        } else if (x.name() == u"sheetData" || x.name() == u"worksheet") {
        } else {
            x.skipCurrentElement();
        }
    }
    xmlError(x, part);
}

Workbook readXlsx(const QString& path) {
    ZipReader zip(path);
    Keeper keep(path, kMaxRows, kMaxColumns);
    const QString workbookPart =
        zip.has(QStringLiteral("_rels/.rels")) ? officeDocument(zip) : QStringLiteral("xl/workbook.xml");
    XlsxContext ctx;
    QHash<QString, QString> sheetParts;
    QString stringsPart, stylesPart;
    for (const Relationship& r : relationships(zip, workbookPart)) {
        if (r.type.endsWith(QLatin1StringView("/sharedStrings")))
            stringsPart = r.target;
        else if (r.type.endsWith(QLatin1StringView("/styles")))
            stylesPart = r.target;
        else
            sheetParts.insert(r.id, r.target);
    }
    ctx.strings = sharedStrings(zip, stringsPart);
    ctx.dateStyle = dateStyles(zip, stylesPart);

    Workbook book;
    std::vector<QString> parts;
    QXmlStreamReader x(zip.part(workbookPart));
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement())
            continue;
        if (x.name() == u"workbookPr") {
            const QString d = attr(x, QLatin1StringView("date1904"));
            ctx.date1904 = d == u"1" || d == u"true";
        } else if (x.name() == u"sheet") {
            QString id;
            for (const QXmlStreamAttribute& a : x.attributes())
                if (a.name() == u"id")
                    id = a.value().toString();
            book.sheets.emplace_back(attr(x, QLatin1StringView("name")));
            parts.push_back(sheetParts.value(id));
        }
    }
    xmlError(x, workbookPart);
    for (std::size_t i = 0; i < parts.size(); ++i)
        if (!parts[i].isEmpty() && zip.has(parts[i]))   // a chart sheet has no cells
            readXlsxSheet(zip, parts[i], ctx, book.sheets[i], keep);
    return book;
}

// ------------------------------------------------------------------- ods

const QString kOfficeNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
const QString kTableNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
const QString kTextNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");

int repeated(const QXmlStreamReader& x, QLatin1StringView name) {
    const int n = x.attributes().value(kTableNs, name).toInt();
    return n > 0 ? n : 1;
}

// One paragraph's text: <text:s text:c="n"/> blanks, tabs, line breaks,
// spans and links; notes and annotations are not part of the cell's text.
QString paragraphText(QXmlStreamReader& x) {
    QString out;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isEndElement())
            return out;
        if (x.isCharacters()) {
            out += x.text();
        } else if (x.isStartElement()) {
            const auto n = x.name();
            if (n == u"s") {
                const int c = x.attributes().value(kTextNs, QLatin1StringView("c")).toInt();
                out += QString(c > 0 ? c : 1, u' ');
                x.skipCurrentElement();
            } else if (n == u"tab") {
                out += u'\t';
                x.skipCurrentElement();
            } else if (n == u"line-break") {
                out += u'\n';
                x.skipCurrentElement();
            } else if (n == u"note" || n == u"annotation" || n == u"ruby-text") {
                x.skipCurrentElement();
            } else {
                out += paragraphText(x);
            }
        }
    }
    return out;
}

QString odsCellText(QXmlStreamReader& x) {
    const QXmlStreamAttributes a = x.attributes();
    const QString type = a.value(kOfficeNs, QLatin1StringView("value-type")).toString();
    QStringList paragraphs;
    while (x.readNextStartElement()) {
        if (x.name() == u"p" || x.name() == u"h")
            paragraphs << paragraphText(x);
        else
            x.skipCurrentElement();   // annotations, drawings
    }
    const QString shown = paragraphs.join(u'\n');
    if (type == u"float" || type == u"percentage" || type == u"currency") {
        bool ok = false;
        const double v = a.value(kOfficeNs, QLatin1StringView("value")).toDouble(&ok);
        return ok ? numberText(v) : shown;
    }
    if (type == u"date") {
        const QString d = a.value(kOfficeNs, QLatin1StringView("date-value")).toString();
        const QDateTime dt = QDateTime::fromString(d, Qt::ISODate);
        if (d.size() <= 10) {
            const QDate day = QDate::fromString(d, Qt::ISODate);
            return day.isValid() ? text::formatDate(day) : shown;
        }
        if (!dt.isValid())
            return shown;
        return dt.time() == QTime(0, 0) ? text::formatDate(dt.date()) : text::formatDateTime(dt);
    }
    if (type == u"time") {
        // PT10H30M05S
        const QString t = a.value(kOfficeNs, QLatin1StringView("time-value")).toString();
        int h = 0, m = 0;
        double s = 0;
        QString number;
        for (const QChar c : t.mid(2)) {
            if (c.isDigit() || c == u'.') {
                number += c;
            } else {
                if (c == u'H') h = number.toInt();
                else if (c == u'M') m = number.toInt();
                else if (c == u'S') s = number.toDouble();
                number.clear();
            }
        }
        const int total = h * 3600 + m * 60 + static_cast<int>(std::lround(s));
        return text::formatTime(QTime(0, 0).addSecs(total % 86400));
    }
    if (type == u"boolean")
        return a.value(kOfficeNs, QLatin1StringView("boolean-value")) == u"true" ? kTrue : kFalse;
    return shown;
}

// Repeated rows and cells that hold nothing (the filler a spreadsheet
// program writes up to the sheet's last row and column) are only counted;
// a repeated text is checked against the limits as a whole before one copy
// of it is kept.
void readOdsTable(QXmlStreamReader& x, Sheet& sheet, Keeper& keep) {
    qint64 row = 0;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isEndElement() && x.name() == u"table")
            return;
        if (!x.isStartElement())
            continue;
        if (x.name() == u"table-row") {
            const qint64 rowRepeat = repeated(x, QLatin1StringView("number-rows-repeated"));
            qint64 column = 0;
            std::vector<std::pair<qint64, QString>> cells;   // column, text
            while (x.readNextStartElement()) {
                if (x.name() == u"table-cell" || x.name() == u"covered-table-cell") {
                    const qint64 colRepeat = repeated(x, QLatin1StringView("number-columns-repeated"));
                    const QString t = odsCellText(x);
                    if (!t.isEmpty()) {
                        keep.check(row + 1, column + colRepeat);
                        keep.reserve(colRepeat);
                        for (qint64 i = 0; i < colRepeat; ++i)
                            cells.emplace_back(column + i + 1, t);
                    }
                    column += colRepeat;
                } else {
                    x.skipCurrentElement();
                }
            }
            if (!cells.empty()) {
                keep.check(row + rowRepeat, cells.back().first);
                // the first copy was counted with its cells
                keep.reserve((rowRepeat - 1) * static_cast<qint64>(cells.size()));
                for (qint64 i = 0; i < rowRepeat; ++i)
                    for (const auto& [c, t] : cells)
                        sheet.setText(static_cast<int>(row + i + 1), static_cast<int>(c), t);
            }
            row += rowRepeat;
        } else if (x.name() == u"table-column" || x.name() == u"shapes" || x.name() == u"named-expressions" ||
                   x.name() == u"table-source" || x.name() == u"scenario" || x.name() == u"forms") {
            x.skipCurrentElement();
        }
        // table-header-rows, table-rows and table-row-group hold rows: walk in
    }
}

Workbook readOds(const QString& path) {
    ZipReader zip(path);
    Keeper keep(path, kMaxRows, kMaxColumns);
    Workbook book;
    QXmlStreamReader x(zip.part(QStringLiteral("content.xml")));
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == u"table" && x.namespaceUri() == kTableNs) {
            book.sheets.emplace_back(x.attributes().value(kTableNs, QLatin1StringView("name")).toString());
            readOdsTable(x, book.sheets.back(), keep);
        }
    }
    xmlError(x, QStringLiteral("content.xml"));
    return book;
}

// ------------------------------------------------------------------- xls

QString xlsDate(const QString& s, bool withTime) {
    if (!withTime) {
        const QDate d = QDate::fromString(s, Qt::ISODate);
        return d.isValid() ? text::formatDate(d) : s;
    }
    const QDateTime dt = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dt.isValid())
        return s;
    return dt.time() == QTime(0, 0) ? text::formatDate(dt.date()) : text::formatDateTime(dt);
}

const QString kXlsReader = QStringLiteral("XlsOkuyucu");

QString& xlsReaderFolderSetting() {
    static QString folder;
    return folder;
}

QString xlsUnreadable(const QString& path) {
    return path + QStringLiteral(" dosyası okunamadı (bozuk ya da Excel 97-2003 dosyası değil).");
}

QString outOfMemory(const QString& path) {
    return path + QStringLiteral(" dosyasını okumaya bellek yetmedi; dosya bozuk ya da çok büyük.");
}

// The reader program's limits: a whole sheet of the format fits in them
// several times over.
dev::TCocukSinirlari xlsLimits() {
    dev::TCocukSinirlari l;
    l.bellekBayt = qint64(1) << 30;
    l.sureMs = 60000;
    l.ciktiBayt = qint64(256) << 20;
    return l;
}

Workbook readXls(const QString& path) {
    const QString program = QDir(xlsReaderFolder()).absoluteFilePath(kXlsReader);
    const dev::TCocukSinirlari limits = xlsLimits();
    const dev::TCocukSonucu r = dev::sinirliCalistir(program, {QFileInfo(path).absoluteFilePath()}, limits);
    using D = dev::TCocukSonucu::Durum;
    switch (r.durum) {
    case D::Baslamadi:
        throw Error(QStringLiteral("Excel 97-2003 dosyalarını okuyan %1 programı başlatılamadı; program "
                                   "kurulumunu denetleyiniz.")
                        .arg(QDir::toNativeSeparators(program)));
    case D::SureDoldu:
        throw Error(path + QStringLiteral(" dosyası %1 saniyede okunamadı; dosya bozuk olabilir.")
                               .arg(limits.sureMs / 1000));
    case D::CiktiTasti:
        throw Error(path + QStringLiteral(" dosyasında okunamayacak kadar çok dolu hücre var (en çok %1 hücre "
                                          "okunabilir).")
                               .arg(binlik(kMaxCells)));
    case D::Coktu: throw Error(xlsUnreadable(path));
    case D::Bitti:
        if (r.cikisKodu != 0)
            throw Error(xlsUnreadable(path));
        break;
    }
    return xlsFromFrames(r.cikti, path);
}

} // namespace

QString xlsReaderFolder() {
    const QString& folder = xlsReaderFolderSetting();
    return folder.isEmpty() ? QCoreApplication::applicationDirPath() : folder;
}

void setXlsReaderFolder(const QString& folder) { xlsReaderFolderSetting() = folder; }

Workbook xlsFromFrames(const QByteArray& frames, const QString& path) {
    namespace f = xlscerceve;
    f::Reader in(frames.constData(), static_cast<std::size_t>(frames.size()));
    const QString broken = xlsUnreadable(path);
    const char* magic = nullptr;
    if (!in.bytes(sizeof f::kMagic, &magic) || std::memcmp(magic, f::kMagic, sizeof f::kMagic) != 0)
        throw Error(broken);
    Keeper keep(path, f::kMaxRows, f::kMaxColumns);
    Workbook book;
    for (;;) {
        std::uint8_t frame = 0;
        if (!in.u8(frame))
            throw Error(broken);   // cut short: the reader did not finish
        if (frame == f::End) {
            if (in.left() != 0)
                throw Error(broken);
            return book;
        }
        if (frame == f::Refused) {
            std::uint8_t why = 0;
            in.u8(why);
            if (why == f::Encrypted)
                throw Error(path + QStringLiteral(" dosyası şifreli; okunamaz."));
            if (why == f::OutOfMemory)
                throw Error(outOfMemory(path));
            throw Error(broken);
        }
        if (frame == f::Sheet) {
            std::uint32_t n = 0;
            const char* name = nullptr;
            if (!in.u32(n) || n > f::kMaxText || !in.bytes(n, &name))
                throw Error(broken);
            book.sheets.emplace_back(QString::fromUtf8(name, static_cast<qsizetype>(n)));
            continue;
        }
        if (frame != f::Cell || book.sheets.empty())
            throw Error(broken);
        std::uint32_t row = 0, n = 0;
        std::uint16_t column = 0;
        std::uint8_t kind = 0;
        const char* value = nullptr;
        if (!in.u32(row) || !in.u16(column) || !in.u8(kind) || !in.u32(n) || n > f::kMaxText || !in.bytes(n, &value))
            throw Error(broken);
        const QString raw = QString::fromUtf8(value, static_cast<qsizetype>(n));
        QString t;
        switch (kind) {
        case f::Int:
        case f::Double: {
            if (n != 8)
                throw Error(broken);
            f::Reader number(value, 8);
            std::uint64_t bits = 0;
            number.u64(bits);
            if (kind == f::Int) {
                t = QString::number(static_cast<qint64>(bits));
            } else {
                double d = 0;
                std::memcpy(&d, &bits, sizeof d);
                if (!std::isfinite(d))
                    throw Error(broken);
                t = numberText(d);
            }
            break;
        }
        case f::Text:
        case f::Time: t = raw; break;
        case f::Date: t = xlsDate(raw, false); break;
        case f::DateTime: t = xlsDate(raw, true); break;
        default: throw Error(broken);
        }
        keep.put(book.sheets.back(), qint64(row) + 1, qint64(column) + 1, t);
    }
}

Workbook read(const QString& path) {
    if (!QFile::exists(path))
        throw Error(path + QStringLiteral(" dosyası bulunamadı."));
    try {
        switch (kindOf(path)) {
        case FileKind::Xls: return readXls(path);
        case FileKind::Xlsx: return readXlsx(path);
        case FileKind::Ods: return readOds(path);
        }
    } catch (const std::bad_alloc&) {
        throw Error(outOfMemory(path));
    }
    return {};
}

} // namespace sheet
