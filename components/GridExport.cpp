/*
 * Exports the visible columns of a grid's dataset to a file and opens it: ExceleAktar writes
 * tab-separated text and HTMLyeAktar writes an HTML table. Both walk the dataset from its first
 * record with the controls disabled, and step a progress bar on the grid's status bar after each
 * record. They encode the lines as Windows-1254, or as UTF-16 little-endian when the grid's
 * Azerice flag is set. The file is then passed to the opener, which setOpener can replace for the
 * whole process. An inactive dataset makes both return an empty string without writing anything.
 */
#include "components/GridExport.h"

#include "platform/devices/ProgramBaslatici.h"

#include "components/MVProgress.h"
#include "components/MVRXDBGrid.h"
#include "data/MvGenelU.h"
#include "platform/db/DataSet.h"
#include "platform/text/Cp1254.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QStatusBar>

#include <memory>
#include <vector>

namespace gridexport {

namespace {

// The shared opener is empty until setOpener fills it, and while it is empty open falls back to
// dev::programBaslat.
Opener& opener() {
    static Opener o;
    return o;
}

void open(const QString& program, const QStringList& arguments) {
    if (opener())
        opener()(program, arguments);
    else
        dev::programBaslat(program, arguments);
}

// The desktop's opener: the program the desktop gives to the file's type.
const QString kDesktopOpener = QStringLiteral("xdg-open");

// The label panels of a status bar, in the order they were added.
QList<QLabel*> panels(QStatusBar* bar) {
    // Only direct children are searched, so labels nested inside other status bar widgets are not
    // counted as panels.
    return bar ? bar->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly) : QList<QLabel*>();
}

// The number a panel shows; 0 for any other text.
int panelNumber(const QString& text) {
    // Leading spaces are dropped before parsing, so " 125" gives 125 while "125 kayıt" gives 0.
    QString t = text;
    while (!t.isEmpty() && t[0].isSpace())
        t.remove(0, 1);
    bool ok = false;
    const int n = t.toInt(&ok);
    return ok ? n : 0;
}

// The progress bar on the grid's status bar while an export walks the data.
class Progress {
public:
    Progress(TMVRXDBGrid& grid, const QString& statement) : bar_(grid.StatusBar) {
        if (!bar_)
            return;
        const QList<QLabel*> p = panels(bar_);
        progress_ = std::make_unique<TMVProgress>(bar_);
        progress_->setObjectName(QStringLiteral("MVProgress"));
        progress_->setGeometry(230, 2, bar_->width() - 232, bar_->height() - 2);
        // The bar's maximum is the number on the second panel, for example 1250 for "1250", and 0
        // when there is no second panel.
        progress_->SetMax(p.size() > 1 ? panelNumber(p[1]->text()) : 0);
        progress_->SetForeColor(QColor(0, 0, 255));   // $FF0000
        progress_->SetPosition(0);
        progress_->SetStatement(statement);
        progress_->show();
    }
    ~Progress() {
        progress_.reset();
        if (bar_) {
            const QList<QLabel*> p = panels(bar_);
            if (!p.isEmpty())
                p[0]->setText(p[0]->text());
        }
    }
    void step() {
        if (progress_)
            progress_->SetPosition(progress_->Position() + 1);
        // pending events run, but no user input reaches the form while its
        // dataset is walked
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }

private:
    // QPointer becomes null if the status bar is destroyed, for instance while processEvents runs,
    // so the destructor checks the pointer before using the bar.
    QPointer<QStatusBar> bar_;
    std::unique_ptr<TMVProgress> progress_;
};

struct Shown {
    QString caption;
    db::Field* field = nullptr;
    Qt::Alignment alignment;
};

// The visible columns with their fields. Fields are looked up by name, so a
// column whose field the dataset lacks is an error, not a blank column.
std::vector<Shown> visibleColumns(TMVRXDBGrid& grid) {
    std::vector<Shown> out;
    db::DataSetBase& ds = *grid.dataSet();
    for (int i = 0; i < grid.columnCount(); ++i) {
        const TColumn& c = grid.column(i);
        if (!c.Visible)
            continue;
        out.push_back({c.Title.Caption, &ds.fieldByName(c.FieldName), grid.columnAlignment(i)});
    }
    return out;
}

// Walks the dataset from its first record to its end with the views and
// the after-scroll handler off; the handler runs once afterwards.
template <class PerRecord>
void walk(db::DataSetBase& ds, PerRecord perRecord) {
    // The handler is copied before it is cleared, so it can be restored and called afterwards.
    const db::DataSetBase::Handler afterScroll = ds.afterScroll;
    {
        ds.afterScroll = nullptr;
        ds.disableControls();
        // The guard restores state when the block is left in any way, including when perRecord or
        // next throws, so the controls are re-enabled and the handler put back. The handler it
        // refers to is the copy above, which outlives the guard.
        struct Restore {
            db::DataSetBase& ds;
            const db::DataSetBase::Handler& handler;
            ~Restore() {
                ds.enableControls();
                ds.afterScroll = handler;
            }
        } restore{ds, afterScroll};
        ds.first();
        while (!ds.eof() && ds.recNo() >= 0) {
            perRecord();
            ds.next();
        }
    }
    // The after-scroll handler runs once, on the record where the walk stopped, and only when the
    // walk finished without throwing.
    if (afterScroll)
        afterScroll(ds);
}

// CRLF is replaced first, so a Windows line break becomes one space rather than two.
QString oneLine(QString s) {
    s.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    s.replace(u'\r', u' ');
    s.replace(u'\n', u' ');
    s.replace(u'\t', u' ');
    return s;
}

// Each line ends in CRLF. The wide form passes each line through AzeriHarfCevir, writes the FF FE
// byte-order mark, and then stores each UTF-16 unit low byte first.
QByteArray encode(const QStringList& lines, bool wide) {
    if (!wide) {
        QString all;
        for (const QString& l : lines)
            all += l + QStringLiteral("\r\n");
        return text::toCp1254(all);
    }
    QString all;
    for (const QString& l : lines)
        all += AzeriHarfCevir(l) + QStringLiteral("\r\n");
    QByteArray out("\xFF\xFE", 2);
    for (const QChar c : all) {
        out.append(static_cast<char>(c.unicode() & 0xFF));
        out.append(static_cast<char>(c.unicode() >> 8));
    }
    return out;
}

bool writeFile(const QString& name, const QByteArray& bytes) {
    QFile f(name);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // Success needs every byte written, a flush that succeeds, and no error left after closing.
    const bool ok = f.write(bytes) == bytes.size() && f.flush();
    f.close();
    return ok && f.error() == QFileDevice::NoError;
}

// Open in the spreadsheet program: it keeps a lock file beside it.
bool openElsewhere(const QString& name) {
    const QFileInfo fi(name);
    // For "/tmp/rapor1.txt" this checks for "/tmp/.~lock.rapor1.txt#".
    return QFileInfo::exists(fi.absolutePath() + QStringLiteral("/.~lock.") + fi.fileName() + u'#');
}

void makeFolder(const QString& basePath) {
    // Only the folder part is created, so "/home/x/aktar/rapor" makes "/home/x/aktar"; a failure
    // shows up later when the file cannot be written.
    const QString folder = QFileInfo(basePath).absolutePath();
    QDir().mkpath(folder);
}

} // namespace

ExportError::ExportError(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}

// The previous opener is returned so a caller can put it back.
Opener setOpener(Opener o) {
    Opener before = std::move(opener());
    opener() = std::move(o);
    return before;
}

// With breaks, tabs and double quotes gone, a cell can neither split a row or column nor open a
// quoted field in the tab-separated text.
QString textCell(const QString& text) {
    QString s = oneLine(text);
    s.remove(u'"');
    return s;
}

QString htmlText(const QString& text) {
    QString s = text;
    // The ampersand is escaped first so the entities added afterwards are not escaped again.
    s.replace(u'&', QStringLiteral("&amp;"));
    s.replace(u'<', QStringLiteral("&lt;"));
    s.replace(u'>', QStringLiteral("&gt;"));
    s.replace(u' ', QStringLiteral("&nbsp"));
    return s;
}

QString ExceleAktar(TMVRXDBGrid& grid, const QString& basePath, quint16 mode, const QString& calcFolder) {
    db::DataSetBase* ds = grid.dataSet();
    if (!ds || !ds->active())
        return QString();
    // The progress bar is created before the mode check, so an unsupported mode throws after the
    // bar appears, and the bar is removed during unwinding.
    Progress progress(grid, QStringLiteral("Excel e Aktarılıyor... "));
    makeFolder(basePath);
    if (mode != 1 && mode != 3)
        throw ExportError(QStringLiteral("Excel.Application başlatılamadı: bu bilgisayarda hesap tablosu otomasyonu yok"));

    const std::vector<Shown> cols = visibleColumns(grid);
    QStringList lines;
    QStringList header;
    for (const Shown& c : cols)
        header << oneLine(c.caption);
    lines << header.join(u'\t');
    walk(*ds, [&] {
        QStringList cells;
        for (const Shown& c : cols)
            cells << textCell(ui::fieldDisplayText(*c.field));
        lines << cells.join(u'\t');
        progress.step();
    });

    const QByteArray bytes = encode(lines, grid.Azerice);
    QString file;
    // Numbered names are tried from 1 up to kMaxFileNumber, skipping files locked by the
    // spreadsheet program or not writable: with rapor1.txt locked the data goes to rapor2.txt.
    for (int n = 1; n <= kMaxFileNumber && file.isEmpty(); ++n) {
        const QString name = basePath + QString::number(n) + QStringLiteral(".txt");
        if (!openElsewhere(name) && writeFile(name, bytes))
            file = name;
    }
    // The message shows the pattern with "N" standing for the number, because no single name was
    // used.
    if (file.isEmpty())
        throw ExportError(QStringLiteral("Aktarım dosyası oluşturulamadı: %1").arg(basePath + QStringLiteral("N.txt")));

    // Mode 1 hands the file to the desktop opener; mode 3 starts scalc from calcFolder with "-o"
    // and the file.
    if (mode == 1)
        open(kDesktopOpener, {file});
    else
        open(QDir(calcFolder).filePath(QStringLiteral("scalc")), {QStringLiteral("-o"), file});
    return file;
}

QString HTMLyeAktar(TMVRXDBGrid& grid, const QString& basePath) {
    db::DataSetBase* ds = grid.dataSet();
    if (!ds || !ds->active())
        return QString();
    // Unlike the text export, HTML goes to one fixed name, basePath with ".html", which is
    // overwritten without a lock check.
    Progress progress(grid, QStringLiteral("HTML e Aktarılıyor... "));
    makeFolder(basePath);

    const std::vector<Shown> cols = visibleColumns(grid);
    QStringList lines;
    lines << QStringLiteral("<HTML>")
          << QStringLiteral("<STYLE TYPE=\"TEXT/CSS\"> TD {HEIGHT:12PX;FONT-FAMILY:TAHOMA;FONT-SIZE:12PX;"
                            "BORDER-RIGHT:#000000 1px Solid;BORDER-BOTTOM:#000000 1px Solid}  "
                            ".ALIGNRIGHT {TEXT-ALIGN : RIGHT} .ALIGNCENTER {TEXT-ALIGN:CENTER} </STYLE>")
          << QStringLiteral("<title>Rapor</title>") << QStringLiteral("<BODY>")
          << QStringLiteral("<TABLE BORDER= \"0\" CELLSPACING=\"0\" CELLPADDING=\"3\" "
                            "style=\"BORDER-LEFT:#000000 1px Solid;BORDER-TOP:#000000 1px Solid\">");
    QString header = QStringLiteral("<TR style=\"BACKGROUND=silver; color:black\">");
    for (const Shown& c : cols)
        header += QStringLiteral("<TD><strong>") + htmlText(c.caption) + QStringLiteral("</strong></TD>");
    lines << header + QStringLiteral("</TR>");
    walk(*ds, [&] {
        QString cells;
        for (const Shown& c : cols) {
            const QString t = ui::fieldDisplayText(*c.field);
            // An empty or single-space value still gets a cell holding a non-breaking space
            // instead of an empty cell.
            if (t.isEmpty() || t == QStringLiteral(" ")) {
                cells += QStringLiteral("<TD>&nbsp</TD>");
                continue;
            }
            // Right alignment is checked first, so it wins over centring; any other alignment
            // gives a plain cell.
            if (c.alignment & Qt::AlignRight)
                cells += QStringLiteral("<TD class=ALIGNRIGHT>");
            else if (c.alignment & Qt::AlignHCenter)
                cells += QStringLiteral("<TD class=ALIGNCENTER>");
            else
                cells += QStringLiteral("<TD>");
            cells += htmlText(t) + QStringLiteral("</TD>");
        }
        // Every double quote in the row is removed, including ones inside cell text; the class
        // attributes are written without quotes, so they are not affected.
        cells.remove(u'"');
        lines << QStringLiteral("<TR>") + cells + QStringLiteral("</TR>");
        progress.step();
    });
    lines << QStringLiteral("</TABLE> </BODY> </HTML>");

    const QString file = basePath + QStringLiteral(".html");
    if (!writeFile(file, encode(lines, grid.Azerice)))
        throw ExportError(QStringLiteral("Aktarım dosyası oluşturulamadı: %1").arg(file));
    open(kDesktopOpener, {file});
    return file;
}

} // namespace gridexport
