#!/usr/bin/env bash
# Installs, builds and runs the whole test suite.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/setup.sh"
bash "$top/scripts/build.sh" "$top/build"
cd "$top/build"
# Test databases need no durability: eatmydata turns their fsyncs into no-ops.
eatmydata ctest --output-on-failure -j"$(nproc)" --timeout 600
