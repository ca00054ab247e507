#!/usr/bin/env bash
# Installs, builds and starts Vandrel2 on the program folder given as $1
# (default: ~/Vandrel). A missing database there is created on first start.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
home=${1:-$HOME/Vandrel}
bash "$top/scripts/setup.sh"
bash "$top/scripts/build.sh" "$top/build"
mkdir -p "$home"
# the Firebird install notes live in the program folder
cp "$top/build/bin/FIREBIRD2_1KURULUM.TXT" "$home/"
export VANDREL_HOME=$home
exec "$top/build/bin/Vandrel2" "${@:2}"
