#!/bin/sh
# The speed figures of the vehicle flow, the lists and the reports in one
# run, one program after the other, each printing its times and its work
# counts (statements, commits, pages fetched) as it goes.
#
# Usage: bench/olcumler.sh [build folder]   (default: build)
# Sizes from the environment (the defaults are the large ones; building the
# data takes minutes on a loaded machine):
#   VANDREL_BENCH_HAREKET  movements of the large cases       (2000000)
#   VANDREL_BENCH_ABONE    subscribers of the large list case (100000)
#   VANDREL_BENCH_OKUMA    plate readings of the burst         (1000)
set -eu
b=${1:-build}/bench
hareket=${VANDREL_BENCH_HAREKET:-2000000}
abone=${VANDREL_BENCH_ABONE:-100000}
export VANDREL_BENCH_HAREKET="$hareket" VANDREL_BENCH_OKUMA="${VANDREL_BENCH_OKUMA:-1000}"

echo "== entry and exit: 20,000 against $hareket movements, the session of 600"
"$b/bench_aracislem" --buyuk "$hareket" --adet 200 --oturum 600
echo "== plate reading to barrier command, from outside through sockets"
"$b/bench_pts"
echo "== vehicles in the park, $hareket movements"
VANDREL_BENCH_SATIR="$hareket" "$b/bench_parktaki"
echo "== subscriber list: 10,000 and $abone subscribers"
VANDREL_BENCH_ABONE=10000 "$b/bench_abone"
VANDREL_BENCH_ABONE="$abone" "$b/bench_abone"
echo "== reports: tickets, the 1,000-page list and its preview"
"$b/bench_rapor" --adet 100 --sayfa 1000
echo "== PDF: a 100-page list"
"$b/bench_pdf" --sayfa 100
