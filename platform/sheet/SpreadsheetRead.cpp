// Reading the three file kinds into a workbook of cell texts: each file
// is read apart, by a reader program in a child process under limits
// (XlsOkuyucu for ".xls", TabloOkuyucu for ".xlsx" and ".ods"), and its
// frames are taken in here as they come.
#include "platform/sheet/Spreadsheet.h"

#include "platform/devices/ProgramBaslatici.h"
#include "platform/sheet/XlsCerceve.h"
#include "platform/text/Turkish.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <cmath>
#include <csignal>
#include <cstring>
#include <new>
#include <optional>

namespace sheet {

namespace f = xlscerceve;

namespace {

// A limit as the messages show it: "2.000.000".
QString binlik(qint64 n) { return QLocale(QLocale::Turkish, QLocale::Turkey).toString(n); }

// Builds the message for a workbook with more than kMaxCells filled cells, with the limit grouped
// by binlik; Keeper, a TooManyCells refusal and a reader whose output passed its byte limit all
// report with it.
QString tooManyCells(const QString& path) {
    return path + QStringLiteral(" dosyasında okunamayacak kadar çok dolu hücre var (en çok %1 hücre okunabilir).")
                      .arg(binlik(kMaxCells));
}

// Row and column arrive 1-based, as the user counts them; Keeper passes its own limits here, and
// an OutOfRange refusal passes the two numbers it parsed from the refusal detail.
QString outsideTheSheet(const QString& path, qint64 row, qint64 column, qint64 maxRows, qint64 maxColumns) {
    return path + QStringLiteral(" dosyasında izin verilen alanın dışında bir hücre var: satır %1, sütun %2 (bu tür "
                                 "dosyada en çok %3 satır, %4 sütun olabilir).")
                      .arg(row)
                      .arg(column)
                      .arg(binlik(maxRows))
                      .arg(binlik(maxColumns));
}

// Every text kept goes through here: its row and column are checked
// against what the file's format allows, and the texts of the whole
// workbook, cells and characters, are counted before they are made.
class Keeper {
public:
    // FrameStream builds this with the same row and column limits it picked for the file's kind,
    // so both layers judge cells by one rule.
    Keeper(const QString& path, qint64 maxRows, qint64 maxColumns)
        : path_(path), maxRows_(maxRows), maxColumns_(maxColumns) {}

    // Empty texts return before any check, so an empty cell outside the sheet is neither an error
    // nor counted. The counters move only after all three checks pass, so a throw leaves them
    // unchanged.
    void put(Sheet& sheet, qint64 row, qint64 column, const QString& text) {
        if (text.isEmpty())
            return;
        if (row < 1 || column < 1 || row > maxRows_ || column > maxColumns_)
            throw Error(outsideTheSheet(path_, row, column, maxRows_, maxColumns_));
        if (cells_ >= kMaxCells)
            throw Error(tooManyCells(path_));
        // Written as limit minus chars_ so the sum is never formed and cannot overflow; chars_
        // never passes kMaxAllText. With 9 characters left, a 10-character text throws and a
        // 9-character one is kept.
        if (text.size() > f::kMaxAllText - chars_)
            throw Error(path_ + QStringLiteral(" dosyasındaki metinler okunamayacak kadar uzun (bütün hücrelerde en "
                                               "çok %1 karakter okunabilir).")
                                    .arg(binlik(f::kMaxAllText)));
        ++cells_;
        chars_ += text.size();
        // Narrowed to int only after row and column were checked against maxRows_ and maxColumns_.
        sheet.setText(static_cast<int>(row), static_cast<int>(column), text);
    }

private:
    QString path_;
    qint64 maxRows_, maxColumns_;
    qint64 cells_ = 0, chars_ = 0;
};

// Without time the text is read as an ISO date; with time it must match "yyyy-MM-dd HH:mm:ss", and
// a value at exactly 00:00:00 is shown as a date alone. Text that does not parse is returned
// unchanged instead of dropped.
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

// A function-local static, so the setting exists on first use from anywhere; empty means
// xlsReaderFolder falls back to the application folder.
QString& xlsReaderFolderSetting() {
    static QString folder;
    return folder;
}

// The catch-all message, worded per kind; refusal and FrameStream fall back to it whenever nothing
// more precise is known.
QString unreadable(const QString& path, FileKind kind) {
    return kind == FileKind::Xls
               ? path + QStringLiteral(" dosyası okunamadı (bozuk ya da Excel 97-2003 dosyası değil).")
               : path + QStringLiteral(" dosyası okunamadı (bozuk ya da hesap tablosu değil).");
}

QString readerEnded(const QString& path, const QString& reader) {
    return path + QStringLiteral(" dosyası okunamadı: dosyayı okuyan %1 programı beklenmedik biçimde sonlandı.")
                      .arg(reader);
}

QString outOfMemory(const QString& path) {
    return path + QStringLiteral(" dosyasını okumaya bellek yetmedi; dosya bozuk ya da çok büyük.");
}

// The message of a reader's refusal; `detail` names where it refused.
QString refusal(const QString& path, FileKind kind, std::uint8_t why, const QString& detail, qint64 maxRows,
                qint64 maxColumns) {
    // Each reason code the reader sends maps to its own message. An unknown code, an OutOfRange
    // detail that is not two numbers, or an Unreadable without detail all end at the generic
    // message below.
    switch (why) {
    case f::Encrypted: return path + QStringLiteral(" dosyası şifreli; okunamaz.");
    case f::OutOfMemory: return outOfMemory(path);
    case f::TooManyCells: return tooManyCells(path);
    case f::TooMuchText:
        return path + QStringLiteral(" dosyasındaki metinler okunamayacak kadar uzun (bütün hücrelerde en çok %1 "
                                     "karakter okunabilir).")
                          .arg(binlik(f::kMaxAllText));
    case f::TooDeep:
        return path + QStringLiteral(" dosyasının %1 bölümünde öğeler çok derin iç içe (en çok %2 düzey okunabilir).")
                          .arg(detail)
                          .arg(f::kMaxDepth);
    case f::OutOfRange: {
        // The detail is "row column", already 1-based: "70000 3" splits into two parts and becomes
        // the out-of-sheet message for row 70000, column 3; any other shape breaks out.
        const QStringList rc = detail.split(u' ');
        if (rc.size() == 2)
            return outsideTheSheet(path, rc[0].toLongLong(), rc[1].toLongLong(), maxRows, maxColumns);
        break;
    }
    case f::BadCellName:
        return path + QStringLiteral(" dosyasında geçersiz ya da izin verilen alanın dışında bir hücre adı var: ") +
               detail;
    case f::MissingPart: return path + QStringLiteral(" dosyasında %1 bölümü bulunamadı.").arg(detail);
    case f::PartTooBig: return path + QStringLiteral(" dosyasının %1 bölümü çok büyük.").arg(detail);
    case f::NoSharedText: return path + QStringLiteral(" dosyasında paylaşılan metin bulunamadı: ") + detail;
    case f::Unreadable:
        if (!detail.isEmpty())
            return path + QStringLiteral(" dosyasının %1 bölümü okunamadı; dosya bozuk.").arg(detail);
        break;
    }
    return unreadable(path, kind);
}

// The frames of a reader program, taken in piece by piece as they come:
// only the frame being read is ever held, and a frame longer than the
// format allows is an error at once.
class FrameStream {
public:
    // An Xls stream is held to the f:: row and column limits, the other kinds to the workbook's
    // own kMaxRows and kMaxColumns, and Keeper receives the same pair.
    FrameStream(const QString& path, FileKind kind)
        : path_(path), kind_(kind), maxRows_(kind == FileKind::Xls ? f::kMaxRows : kMaxRows),
          maxColumns_(kind == FileKind::Xls ? f::kMaxColumns : kMaxColumns), keep_(path, maxRows_, maxColumns_) {}

    // How much of the file the reader has read, per mille; -1 before it said.
    int permille() const { return permille_; }

    // Pieces may split a frame anywhere: the unread part stays in buf_ and step retries it when
    // more arrives. States move Magic, then Frames, then Refused or Ended, never back.
    void feed(const char* data, qsizetype n) {
        // After a refusal only the first 5 + kMaxDetail bytes are kept: one reason byte, four
        // length bytes and at most kMaxDetail bytes of detail, which is all finish reads.
        if (state_ == State::Refused) {
            // the reason and its detail, whatever follows is dropped
            const qsizetype room = qsizetype(5 + f::kMaxDetail) - tail_.size();
            if (room > 0)
                tail_.append(data, std::min(n, room));
            return;
        }
        // A clean End frame must be the last thing sent; any later byte marks the stream as
        // damaged.
        if (state_ == State::Ended) {
            if (n > 0)
                throw Error(unreadable(path_, kind_));
            return;
        }
        // The consumed prefix is dropped only once it is at least half the buffer, so each byte is
        // moved a bounded number of times while buf_ stays near the size of the frame being read.
        if (pos_ > 0 && pos_ >= buf_.size() / 2) {
            buf_.remove(0, pos_);
            pos_ = 0;
        }
        buf_.append(data, n);
        // step returns false both for an incomplete frame and after End or Refused, which ends
        // this loop either way.
        while (state_ == State::Frames || state_ == State::Magic) {
            if (!step())
                break;
        }
        // The bytes following the Refused frame byte move to tail_, where finish parses the reason
        // and detail.
        if (state_ == State::Refused) {
            tail_ = buf_.mid(pos_);
            buf_.clear();
            pos_ = 0;
        } else if (state_ == State::Ended && pos_ < buf_.size()) {
            throw Error(unreadable(path_, kind_));
        }
    }

    // The workbook, once the reader has ended; the reader's refusal, or a
    // stream cut short, as an Error.
    Workbook finish() {
        // book_ is moved out, so finish gives the workbook once.
        if (state_ == State::Ended)
            return std::move(book_);
        // Reason, length and detail are read in order; if any is missing or the length passes
        // kMaxDetail, refusal gets whatever was read before and words its message from that.
        if (state_ == State::Refused) {
            f::Reader in(tail_.constData(), static_cast<std::size_t>(tail_.size()));
            std::uint8_t why = 0;
            std::uint32_t n = 0;
            const char* detail = nullptr;
            QString text;
            if (in.u8(why) && in.u32(n) && n <= f::kMaxDetail && in.bytes(n, &detail))
                text = QString::fromUtf8(detail, static_cast<qsizetype>(n));
            throw Error(refusal(path_, kind_, why, text, maxRows_, maxColumns_));
        }
        // Still in Magic or Frames: the stream stopped without an End frame.
        throw Error(unreadable(path_, kind_));   // cut short: the reader did not finish
    }

private:
    enum class State { Magic, Frames, Refused, Ended };

    // One frame from buf_ at pos_; false when it has not fully come yet.
    bool step() {
        f::Reader in(buf_.constData() + pos_, static_cast<std::size_t>(buf_.size() - pos_));
        const QString broken = unreadable(path_, kind_);
        const std::size_t before = in.left();
        auto took = [&] { pos_ += static_cast<qsizetype>(before - in.left()); };
        if (state_ == State::Magic) {
            const char* magic = nullptr;
            // The magic must match byte for byte before any frame is trusted.
            if (!in.bytes(sizeof f::kMagic, &magic))
                return false;
            if (std::memcmp(magic, f::kMagic, sizeof f::kMagic) != 0)
                throw Error(broken);
            took();
            state_ = State::Frames;
            return true;
        }
        std::uint8_t frame = 0;
        if (!in.u8(frame))
            return false;
        switch (frame) {
        case f::End:
            took();
            state_ = State::Ended;
            return false;
        case f::Refused:
            took();
            state_ = State::Refused;
            return false;
        // A Cut gives the full length of the text of the last kept cell; it is ignored when that
        // cell was empty or no sheet exists, and capped at 2^50 before it becomes a qint64.
        case f::Cut: {
            std::uint64_t n = 0;
            if (!in.u64(n))
                return false;
            took();
            if (lastRow_ > 0 && !book_.sheets.empty())
                book_.sheets.back().setFullLength(lastRow_, lastColumn_,
                                                  static_cast<qint64>(std::min<std::uint64_t>(n, 1ull << 50)));
            return true;
        }
        // Progress is clamped to 1000 per mille, whatever the reader sends.
        case f::Progress: {
            std::uint16_t p = 0;
            if (!in.u16(p))
                return false;
            took();
            permille_ = std::min<int>(p, 1000);
            return true;
        }
        // The name length is checked against kMaxText before its bytes are awaited, so an
        // oversized length fails at once instead of growing buf_. The sheet count is capped at
        // 0xFFFF.
        case f::Sheet: {
            std::uint32_t n = 0;
            const char* name = nullptr;
            if (!in.u32(n))
                return false;
            if (n > f::kMaxText)
                throw Error(broken);
            if (!in.bytes(n, &name))
                return false;
            if (book_.sheets.size() >= 0xFFFF)
                throw Error(broken);
            book_.sheets.emplace_back(QString::fromUtf8(name, static_cast<qsizetype>(n)));
            // Reset so a Cut that follows never lands on a cell of the previous sheet.
            lastRow_ = lastColumn_ = 0;
            took();
            return true;
        }
        case f::Cell: break;
        default: throw Error(broken);
        }
        // A cell before any Sheet frame has nowhere to go.
        if (book_.sheets.empty())
            throw Error(broken);
        std::uint32_t row = 0, n = 0;
        std::uint16_t column = 0;
        std::uint8_t kind = 0;
        const char* value = nullptr;
        // A cell frame holds a u32 row, a u16 column, a u8 kind and a u32 length followed by that
        // many bytes; row and column are 0-based here.
        if (!in.u32(row) || !in.u16(column) || !in.u8(kind) || !in.u32(n))
            return false;
        if (n > f::kMaxText)
            throw Error(broken);
        if (!in.bytes(n, &value))
            return false;
        took();
        QString t;
        switch (kind) {
        // The numeric kinds carry exactly 8 bytes decoded as one u64: Int reinterprets it as
        // signed, Double and Serial copy its bits into a double, and a non-finite double marks the
        // stream as damaged.
        case f::Int:
        case f::Double:
        case f::Serial: {
            if (n != 8)
                throw Error(broken);
            f::Reader number(value, 8);
            std::uint64_t bits = 0;
            number.u64(bits);
            if (kind == f::Int) {
                t = QString::number(static_cast<qint64>(bits));
                break;
            }
            double d = 0;
            std::memcpy(&d, &bits, sizeof d);
            if (!std::isfinite(d))
                throw Error(broken);
            t = kind == f::Serial ? serialDateText(d) : numberText(d);
            break;
        }
        // Text and Time are kept as sent; Date and DateTime go through xlsDate.
        case f::Text:
        case f::Time: t = QString::fromUtf8(value, static_cast<qsizetype>(n)); break;
        case f::Date: t = xlsDate(QString::fromUtf8(value, static_cast<qsizetype>(n)), false); break;
        case f::DateTime: t = xlsDate(QString::fromUtf8(value, static_cast<qsizetype>(n)), true); break;
        default: throw Error(broken);
        }
        // Converted to the 1-based row and column that Keeper and Sheet use.
        keep_.put(book_.sheets.back(), qint64(row) + 1, qint64(column) + 1, t);
        // Zero when the text was empty, since Keeper kept nothing, so a Cut that follows is
        // ignored.
        lastRow_ = t.isEmpty() ? 0 : static_cast<int>(row) + 1;
        lastColumn_ = static_cast<int>(column) + 1;
        return true;
    }

    QString path_;
    FileKind kind_;
    qint64 maxRows_, maxColumns_;
    Keeper keep_;
    Workbook book_;
    State state_ = State::Magic;
    QByteArray buf_, tail_;
    qsizetype pos_ = 0;
    int permille_ = -1;
    int lastRow_ = 0, lastColumn_ = 0;   // the cell a cut length belongs to
};

// A reader program's limits: the largest file the program should ever
// read fits in them several times over.
dev::TCocukSinirlari readerLimits() {
    // A gibibyte of memory, one minute and 512 MiB of output.
    dev::TCocukSinirlari l;
    l.bellekBayt = qint64(1) << 30;
    l.sureMs = 60000;
    l.ciktiBayt = qint64(512) << 20;
    return l;
}

// The reader's output goes piece by piece through take into frames; take records any error in
// failed and returns false to report it. A recorded error wins over the run's status, and a clean
// exit leaves the verdict to finish.
Workbook readApart(const QString& path, FileKind kind, const Watch& watch) {
    const QString name = kind == FileKind::Xls ? QStringLiteral("XlsOkuyucu") : QStringLiteral("TabloOkuyucu");
    const QString program = QDir(xlsReaderFolder()).absoluteFilePath(name);
    const QString file = QFileInfo(path).absoluteFilePath();
    // XlsOkuyucu takes only the file; TabloOkuyucu is told "xlsx" or "ods" first.
    const QStringList arguments = kind == FileKind::Xls    ? QStringList{file}
                                  : kind == FileKind::Xlsx ? QStringList{QStringLiteral("xlsx"), file}
                                                           : QStringList{QStringLiteral("ods"), file};
    const dev::TCocukSinirlari limits = readerLimits();
    FrameStream frames(path, kind);
    std::optional<Error> failed;
    auto take = [&](const QByteArray& piece) {
        try {
            frames.feed(piece.constData(), piece.size());
            return true;
        } catch (const Error& e) {
            failed = e;
        } catch (const std::bad_alloc&) {
            failed = Error(outOfMemory(path));
        }
        return false;
    };
    // With no watch, wait stays empty.
    std::function<bool()> wait;
    if (watch)
        wait = [&] { return watch(frames.permille()); };
    const dev::TCocukSonucu r = dev::sinirliAkit(program, arguments, limits, take, wait);
    if (failed)
        throw *failed;
    using D = dev::TCocukSonucu::Durum;
    switch (r.durum) {
    case D::Baslamadi:
        throw Error(QStringLiteral("Hesap tablosu dosyalarını okuyan %1 programı başlatılamadı; program "
                                   "kurulumunu denetleyiniz.")
                        .arg(QDir::toNativeSeparators(program)));
    case D::SureDoldu:
        // The seconds are derived from the same limits given to the run, so the message cannot
        // drift from the real limit.
        throw Error(path + QStringLiteral(" dosyası %1 saniyede okunamadı; dosya bozuk olabilir.")
                               .arg(limits.sureMs / 1000));
    // Output past ciktiBayt is reported as too many cells.
    case D::CiktiTasti: throw Error(tooManyCells(path));
    case D::Durduruldu: throw Error(path + QStringLiteral(" dosyasının okunması durduruldu."));
    case D::Coktu:
        // The reader crashed on the file (a library led astray by a damaged
        // file); any other signal (killed from outside) says nothing of the
        // file, which is not called damaged then.
        if (r.cikisKodu == SIGSEGV || r.cikisKodu == SIGBUS || r.cikisKodu == SIGFPE || r.cikisKodu == SIGILL ||
            r.cikisKodu == SIGABRT)
            throw Error(unreadable(path, kind));
        throw Error(readerEnded(path, name));
    // A nonzero exit means the reader failed; a zero exit still lets finish throw the reader's
    // refusal or a cut-short stream.
    case D::Bitti:
        if (r.cikisKodu != 0)
            throw Error(readerEnded(path, name));
        break;
    }
    return frames.finish();
}

} // namespace

// An empty setting falls back to the application's own folder.
QString xlsReaderFolder() {
    const QString& folder = xlsReaderFolderSetting();
    return folder.isEmpty() ? QCoreApplication::applicationDirPath() : folder;
}

void setXlsReaderFolder(const QString& folder) { xlsReaderFolderSetting() = folder; }

// The whole buffer is fed as one piece under the Xls limits, so it passes the same checks as a
// live reader's output.
Workbook xlsFromFrames(const QByteArray& frames, const QString& path) {
    FrameStream stream(path, FileKind::Xls);
    stream.feed(frames.constData(), frames.size());
    return stream.finish();
}

// A missing file is reported before any reader starts; the kind comes from contentKindOf, and
// running out of memory anywhere below becomes the out-of-memory message.
Workbook read(const QString& path, const Watch& watch) {
    if (!QFile::exists(path))
        throw Error(path + QStringLiteral(" dosyası bulunamadı."));
    try {
        return readApart(path, contentKindOf(path), watch);
    } catch (const std::bad_alloc&) {
        throw Error(outOfMemory(path));
    }
}

} // namespace sheet
