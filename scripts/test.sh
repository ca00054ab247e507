#!/usr/bin/env bash
# Installs, builds and runs the whole test suite.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/setup.sh"
# The test build keeps the program's optimisation but only line tables for
# debugging, and compiles the test code itself at -O1: most of the build's
# time goes into optimising and describing code that runs once per test.
bash "$top/scripts/build.sh" "$top/build" \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" "-DVANDREL_TEST_CXX_FLAGS=-O1"
cd "$top/build"
# Test databases need no durability: eatmydata turns their fsyncs into no-ops.
eatmydata ctest --output-on-failure -j"$(nproc)" --timeout 600
