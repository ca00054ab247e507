#!/usr/bin/env bash
# Runs a command on an X display of its own: a new Xvfb on a free display
# number (chosen by the server itself, so runs side by side do not collide),
# ended together with the command. The command's exit status is returned.
# XVFB_EKRAN sets the screen (width x height x depth; default 1280x1024x24).
set -euo pipefail
command -v Xvfb >/dev/null || { echo "xvfb-calistir: Xvfb is missing: run scripts/setup.sh" >&2; exit 1; }
[ $# -gt 0 ] || { echo "usage: xvfb-calistir.sh command [args...]" >&2; exit 2; }

gecici=$(mktemp -d)
xpid=
bitir() {
    if [ -n "$xpid" ]; then
        kill "$xpid" 2>/dev/null || true
        wait "$xpid" 2>/dev/null || true
    fi
    rm -rf "$gecici"
}
trap bitir EXIT

mkfifo "$gecici/ekran"
Xvfb -displayfd 3 -screen 0 "${XVFB_EKRAN:-1280x1024x24}" -nolisten tcp 3>"$gecici/ekran" 2>"$gecici/xvfb.log" &
xpid=$!
ekran=
read -r -t 30 ekran <"$gecici/ekran" || true
if [ -z "$ekran" ]; then
    cat "$gecici/xvfb.log" >&2
    echo "xvfb-calistir: Xvfb did not start" >&2
    exit 1
fi
set +e
DISPLAY=":$ekran" "$@"
durum=$?
set -e
exit "$durum"
