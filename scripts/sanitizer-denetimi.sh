#!/usr/bin/env bash
# A check run by hand (not part of the test suite): the readers of files
# that come from outside, built once more with AddressSanitizer and
# UndefinedBehaviorSanitizer, read the damaged inputs the tests keep.
#   - the spreadsheet reader (".xls" through the reader program XlsOkuyucu
#     of the build, ".xlsx", ".ods") reads every file under
#     tests/platform/sheet/data and 20,000 randomly damaged copies of the
#     reader program's frames;
#   - the metafile writer records the pages of the damaged layouts under
#     tests/reports/data.
# Needs a finished build (default: build/). Any sanitizer report ends the
# run with a non-zero status.
#   bash scripts/sanitizer-denetimi.sh [BUILD_DIR]
set -euo pipefail
kok=$(cd "$(dirname "$0")/.." && pwd)
b=$(cd "${1:-$kok/build}" && pwd)
gecici=$(mktemp -d)
trap 'rm -rf "$gecici"' EXIT
cd "$kok"

bayrak=(-std=c++20 -O1 -g -fPIC -fsanitize=address,undefined -fno-sanitize-recover=all -I. -I/usr/include/firebird)
export ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 QT_QPA_PLATFORM=offscreen

g++ "${bayrak[@]}" $(pkg-config --cflags Qt6Core libzip) scripts/sanitizer/HesapTablosuDenetimi.cpp \
    platform/sheet/Spreadsheet.cpp platform/sheet/SpreadsheetRead.cpp platform/devices/ProgramBaslatici.cpp \
    platform/text/*.cpp -o "$gecici/tablo" $(pkg-config --libs Qt6Core libzip)
"$gecici/tablo" "$b/bin" tests/platform/sheet/data/*.xls tests/platform/sheet/data/*.xlsx \
    tests/platform/sheet/data/*.ods

kitap=()
for l in reports components data platform_ui platform_db platform_sheet platform_devices platform_ini platform_text \
    platform_sys; do
    case $l in platform_*) kitap+=("$b/platform/libvandrel_$l.a") ;; *) kitap+=("$b/$l/libvandrel_$l.a") ;; esac
done
qt=(Qt6PrintSupport Qt6Widgets Qt6Gui Qt6Network Qt6SerialPort Qt6Core)
g++ "${bayrak[@]}" $(pkg-config --cflags "${qt[@]}") -c reports/EmfYazici.cpp -o "$gecici/EmfYazici.o"
# the archives twice over: they refer to each other
g++ "${bayrak[@]}" $(pkg-config --cflags "${qt[@]}") scripts/sanitizer/EmfDenetimi.cpp "$gecici/EmfYazici.o" \
    "${kitap[@]}" "${kitap[@]}" -lfbclient -lcups -lzip -lxlsxwriter -lz -ljpeg $(pkg-config --libs "${qt[@]}") \
    -o "$gecici/emf"
for l in tests/reports/data/*.mlf; do
    echo "$l: $("$gecici/emf" "$l")"
done
