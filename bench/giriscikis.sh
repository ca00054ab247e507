#!/bin/sh
# Entries against exits at the unattended plate lane under load
# (bench_pts): each run writes the movements of years (2,000,000 by
# default), times 1,000 subscriber exits one by one, then a steady stream
# of 10 readings a second (one in four an entry, automatically confirmed
# after a one-second delay). Each run reports the entries' and the exits'
# reading-to-barrier median and p99, the entries' p99 beyond the delay as a
# multiple of the exits' p99, the statements prepared and executed and the
# commits per reading, and the machine's load at its start and end.
#
# Usage: bench/giriscikis.sh [build folder] [output folder]   (build, ./giriscikis-cikti)
#   GIRISCIKIS_KOSU        plain runs, one after the other          (3)
#   GIRISCIKIS_MESGUL      busy processes of a last run beside it,
#                          each a shell loop at nice 0; 0: no such run (8)
#   VANDREL_BENCH_HAREKET  movements in the database              (2000000)
#   VANDREL_BENCH_AKIS_SANIYE  seconds of the stream              (180)
# The summary lines of every run are gathered in <output>/ozet.txt.
set -eu
b=${1:-build}/bench
cikti=${2:-./giriscikis-cikti}
mkdir -p "$cikti"
export VANDREL_BENCH_HAREKET="${VANDREL_BENCH_HAREKET:-2000000}"
export VANDREL_BENCH_AKIS_SANIYE="${VANDREL_BENCH_AKIS_SANIYE:-180}"
kosu=${GIRISCIKIS_KOSU:-3}
mesgul=${GIRISCIKIS_MESGUL:-8}

ozet() {
    echo "== $1" >>"$cikti/ozet.txt"
    grep -E "load average|p99|times|work" "$2" >>"$cikti/ozet.txt" || true
}

i=1
while [ "$i" -le "$kosu" ]; do
    stdbuf -oL "$b/bench_pts" >"$cikti/kosu-$i.txt" 2>"$cikti/kosu-$i.err" || true
    ozet "run $i" "$cikti/kosu-$i.txt"
    i=$((i + 1))
done
if [ "$mesgul" -gt 0 ]; then
    pids=""
    j=0
    while [ "$j" -lt "$mesgul" ]; do
        sh -c 'while :; do :; done' &
        pids="$pids $!"
        j=$((j + 1))
    done
    trap 'kill $pids 2>/dev/null || true' EXIT INT TERM
    stdbuf -oL "$b/bench_pts" >"$cikti/mesgul.txt" 2>"$cikti/mesgul.err" || true
    kill $pids 2>/dev/null || true
    trap - EXIT INT TERM
    ozet "beside $mesgul busy processes" "$cikti/mesgul.txt"
fi
cat "$cikti/ozet.txt"
