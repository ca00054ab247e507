// A stand-in for the print library, for tests: its Execute appends its
// arguments to the file named by TAVOLET_YEDEK_KAYIT, one call a block:
//   PrinterName=<text>
//   Copies=<n>
//   Mode=<n>
//   PageWidth=<mm, 6 decimals>
//   PageLength=<mm, 6 decimals>
//   Pages=<text>
//   .
// and returns false when TAVOLET_YEDEK_SONUC is "0", otherwise true.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" __attribute__((visibility("default"))) bool Execute(const char* PrinterName, std::int32_t Copies,
                                                               std::int32_t Mode, long double PageWidth,
                                                               long double PageLength, const char* Pages) {
    const char* yol = std::getenv("TAVOLET_YEDEK_KAYIT");
    if (yol) {
        if (std::FILE* f = std::fopen(yol, "ab")) {
            std::fprintf(f, "PrinterName=%s\nCopies=%d\nMode=%d\nPageWidth=%.6Lf\nPageLength=%.6Lf\nPages=%s\n.\n",
                         PrinterName ? PrinterName : "(null)", int(Copies), int(Mode), PageWidth, PageLength,
                         Pages ? Pages : "(null)");
            std::fclose(f);
        }
    }
    const char* sonuc = std::getenv("TAVOLET_YEDEK_SONUC");
    return !(sonuc && std::strcmp(sonuc, "0") == 0);
}
