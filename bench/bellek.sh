#!/bin/sh
# The memory of the built Vandrel2 over a long run of plate readings
# (bench_bellek): one workstation, then two, each row of the run (time,
# readings so far, entries and exits opened, resident memory, open files,
# threads, and the database server's counts for the workstation: statements
# held prepared, server memory, records inserted and updated, indexed and
# sequential reads, page fetches) kept in <output folder>/bellek-<n>.txt,
# with the machine's load beside it.
#
# Usage: bench/bellek.sh [build folder] [output folder]   (build, ./bellek-cikti)
#   VANDREL_BENCH_OKUMA   readings of each run               (100000)
#   VANDREL_BENCH_HIZ     readings a second over all         (30)
#   BELLEK_ISTASYONLAR    workstation counts to run, in turn  ("1 2"; empty: none)
#   BELLEK_HEAPTRACK      1: a shorter run of one workstation under heaptrack
#                         as well, with heaptrack_print's summary of what is
#                         still held at its end (peak and leaked memory by
#                         where it was allocated) in heaptrack.txt
set -eu
b=${1:-build}/bench
cikti=${2:-./bellek-cikti}
mkdir -p "$cikti"
for n in ${BELLEK_ISTASYONLAR-1 2}; do
    echo "== $n workstation(s); load: $(cat /proc/loadavg)" | tee "$cikti/bellek-$n.txt"
    VANDREL_BENCH_ISTASYON=$n "$b/bench_bellek" 2>"$cikti/bellek-$n.err" | tee -a "$cikti/bellek-$n.txt" || true
    echo "== end; load: $(cat /proc/loadavg)" | tee -a "$cikti/bellek-$n.txt"
done
if [ "${BELLEK_HEAPTRACK:-0}" = 1 ]; then
    iz="$cikti/heaptrack"
    mkdir -p "$iz"
    # heaptrack's own files, found as the heaptrack script finds them
    ht=$(dirname "$(readlink -f "$(command -v heaptrack)")")/../lib/heaptrack
    VANDREL_BENCH_ISTASYON=1 VANDREL_BENCH_OKUMA=${BELLEK_HEAPTRACK_OKUMA:-20000} VANDREL_BENCH_HEAPTRACK="$iz" \
        VANDREL_BENCH_HEAPTRACK_KITAPLIK="$ht/libheaptrack_preload.so" \
        "$b/bench_bellek" >"$cikti/heaptrack-run.txt" 2>&1 || true
    yorumcu=$ht/libexec/heaptrack_interpret
    "$yorumcu" <"$iz/vandrel2.0.raw" | gzip >"$iz/vandrel2.0.gz"
    heaptrack_print --print-leaks 1 --print-peaks 1 --print-allocators 0 --print-temporary 0 \
        "$iz/vandrel2.0.gz" >"$cikti/heaptrack.txt"
fi
