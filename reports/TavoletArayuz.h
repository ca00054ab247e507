#pragma once
// What the program and the print library libTavolet.so agree on: the
// signature of the library's export "Execute", the file name it is loaded
// by, the paper name both sides compute for a custom page, and the media a
// page size is printed on.
//
// Execute(PrinterName, Copies, Mode, PageWidth, PageLength, Pages):
// - PrinterName: UTF-8, zero-terminated; the print queue (empty: the
//   default printer);
// - Copies: how many times the pages print, one job;
// - Mode: kTavoletOnizleme shows the pages first (printing from there),
//   kTavoletYazdir prints them; any other value does nothing;
// - PageWidth, PageLength: the paper in millimetres, unrounded;
// - Pages: zero-terminated; each page's metafile (EMF) in Base64, joined
//   by "|||" (see reports/EmfYazici.h).
// The result is true when the pages were shown or the job was taken by the
// print server, false when nothing was output.
#include <QSizeF>
#include <QString>

#include <cstdint>

namespace rapor {

using TExecuteProc = bool (*)(const char* PrinterName, std::int32_t Copies, std::int32_t Mode,
                              long double PageWidth, long double PageLength, const char* Pages);

inline constexpr char kTavoletDosyasi[] = "libTavolet.so";
inline constexpr char kTavoletFonksiyonu[] = "Execute";
inline constexpr std::int32_t kTavoletOnizleme = 1;
inline constexpr std::int32_t kTavoletYazdir = 2;

// The paper of a custom page: "RIROVEZOZU_" + length + "X" + width, each in
// whole millimetres, rounded to the nearest and a half to the even one
// (82.5 x 150 mm: "RIROVEZOZU_150X82").
QString tavoletKagitAdi(long double genislikMm, long double uzunlukMm);

// The media option of a print job on paper of `mm` (width by length): the
// name of a standard size the paper is, otherwise "Custom.<w>x<h>mm", so
// the size goes with the job and no printer setting changes.
QString kagitMedyasi(const QSizeF& mm);

} // namespace rapor
