// XlsOkuyucu: reads one Excel 97-2003 file through libfreexl and writes its
// sheets and cells to standard output as the frames of
// platform/sheet/XlsCerceve.h. The program runs it as a child of its own
// with limits on memory and time, so a damaged file that misleads the
// library ends this process only.
//
//   XlsOkuyucu FILE
//
// A text libfreexl would cut at a NUL character is handed over whole, as
// the file holds it (see NulMetinler.h).
//
// Exit status 0 when the frames end with 'E' or 'R', 2 on a wrong call,
// 3 when standard output cannot be written.
#include "platform/sheet/XlsCerceve.h"
#include "xlsokuyucu/NulMetinler.h"

#include <freexl.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

namespace {

namespace f = sheet::xlscerceve;

class Output {
public:
    std::string buf;

    void flush() {
        if (!buf.empty() && std::fwrite(buf.data(), 1, buf.size(), stdout) != buf.size())
            failed = true;
        buf.clear();
    }
    void flushIfFull() {
        if (buf.size() >= (1u << 16))
            flush();
    }
    bool failed = false;
};

// A text cut to what a cell keeps (the library hands it over whole).
void text(std::string& out, const char* s) {
    f::putText(out, s ? s : "", s ? std::strlen(s) : 0);
}

// How far the rows of the file are read, per mille, when it changed.
class Progress {
public:
    void sheets(unsigned int count) { count_ = count ? count : 1; }
    void at(Output& out, unsigned int sheet, unsigned int row, unsigned int rows) {
        const unsigned int part = rows ? static_cast<unsigned int>(1000ull * row / rows) : 1000;
        const unsigned int permille = static_cast<unsigned int>((1000ull * sheet + part) / count_);
        if (permille == last_)
            return;
        last_ = permille;
        out.buf += static_cast<char>(f::Progress);
        f::putU16(out.buf, static_cast<std::uint16_t>(permille));
        out.flush();
    }

private:
    unsigned int count_ = 1;
    unsigned int last_ = ~0u;
};

int refuse(Output& out, f::Reason why) {
    out.buf += static_cast<char>(f::Refused);
    out.buf += static_cast<char>(why);
    out.flush();
    return out.failed ? 3 : 0;
}

struct Handle {
    const void* h = nullptr;
    ~Handle() {
        if (h)
            freexl_close(h);
    }
};

int readFile(const char* path, Output& out) {
    Handle xls;
    const int opened = freexl_open(path, &xls.h);
    if (opened == FREEXL_INSUFFICIENT_MEMORY)
        return refuse(out, f::OutOfMemory);
    if (opened != FREEXL_OK)
        return refuse(out, f::Unreadable);
    unsigned int info = 0;
    if (freexl_get_info(xls.h, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED)
        return refuse(out, f::Encrypted);
    unsigned int count = 0;
    if (freexl_get_info(xls.h, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK)
        return refuse(out, f::Unreadable);
    // the texts libfreexl would hand over cut at a NUL, read whole
    const std::map<nulmetin::Hucre, nulmetin::Metin> nulMetinler = nulmetin::oku(path, f::kMaxCellText);
    Progress progress;
    progress.sheets(count);
    for (unsigned int i = 0; i < count && i <= 0xFFFF; ++i) {
        const char* name = nullptr;
        const unsigned short index = static_cast<unsigned short>(i);
        if (freexl_get_worksheet_name(xls.h, index, &name) != FREEXL_OK ||
            freexl_select_active_worksheet(xls.h, index) != FREEXL_OK)
            return refuse(out, f::Unreadable);
        out.buf += static_cast<char>(f::Sheet);
        text(out.buf, name);
        unsigned int rows = 0;
        unsigned short columns = 0;
        if (freexl_worksheet_dimensions(xls.h, &rows, &columns) != FREEXL_OK)
            return refuse(out, f::Unreadable);
        if (rows > f::kMaxRows || columns > f::kMaxColumns)
            return refuse(out, f::Unreadable);
        for (unsigned int r = 0; r < rows; ++r) {
            progress.at(out, i, r, rows);
            for (unsigned short c = 0; c < columns; ++c) {
                FreeXL_CellValue v;
                const int got = freexl_get_cell_value(xls.h, r, c, &v);
                if (got == FREEXL_INSUFFICIENT_MEMORY)
                    return refuse(out, f::OutOfMemory);
                if (got != FREEXL_OK)
                    return refuse(out, f::Unreadable);
                std::uint8_t kind = 0;
                switch (v.type) {
                case FREEXL_CELL_INT: kind = f::Int; break;
                case FREEXL_CELL_DOUBLE: kind = f::Double; break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT: kind = f::Text; break;
                case FREEXL_CELL_DATE: kind = f::Date; break;
                case FREEXL_CELL_DATETIME: kind = f::DateTime; break;
                case FREEXL_CELL_TIME: kind = f::Time; break;
                default: continue;   // an empty cell
                }
                out.buf += static_cast<char>(f::Cell);
                f::putU32(out.buf, r);
                f::putU16(out.buf, c);
                out.buf += static_cast<char>(kind);
                if (kind == f::Int) {
                    f::putU32(out.buf, 8);
                    f::putU64(out.buf, static_cast<std::uint64_t>(static_cast<std::int64_t>(v.value.int_value)));
                } else if (kind == f::Double) {
                    std::uint64_t bits = 0;
                    std::memcpy(&bits, &v.value.double_value, sizeof bits);
                    f::putU32(out.buf, 8);
                    f::putU64(out.buf, bits);
                } else if (const auto whole = kind == f::Text ? nulMetinler.find({i, r, c}) : nulMetinler.end();
                           whole != nulMetinler.end()) {
                    f::putText(out.buf, whole->second.utf8.data(), whole->second.utf8.size());
                    f::putCut(out.buf, whole->second.uzunluk);
                } else {
                    text(out.buf, v.value.text_value);
                    if (v.value.text_value)
                        f::putCut(out.buf, f::utf8Length(v.value.text_value, std::strlen(v.value.text_value)));
                }
                out.flushIfFull();
                if (out.failed)
                    return 3;
            }
        }
    }
    out.buf += static_cast<char>(f::End);
    out.flush();
    return out.failed ? 3 : 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("XlsOkuyucu FILE\n", stderr);
        return 2;
    }
    Output out;
    out.buf.append(f::kMagic, sizeof f::kMagic);
    out.flush();
    try {
        return readFile(argv[1], out);
    } catch (const std::bad_alloc&) {
        out.buf.clear();
        return refuse(out, f::OutOfMemory);
    }
}
