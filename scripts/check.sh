#!/usr/bin/env bash
# The short loop to run before a commit: the layout of our sources, an incremental build of the
# game, the headless driver and the unit and handler test programs, and those tests. On a built
# tree it takes seconds when a source file changed and a minute or two when a header that much of
# the tree includes did (game/game_state.h: 73 files). It stops at the first step that fails.
#
# usage: scripts/check.sh [BUILD_DIR]
#   BUILD_DIR   the build folder (default build/, configured as a RelWithDebInfo build when it has
#               no configuration yet)
#   VELMOR_JOBS parallel jobs for the build and the tests (default 4)
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build=${1:-$root/build}
jobs=${VELMOR_JOBS:-4}
start=$SECONDS

echo "check: the format"
"$root/scripts/check_format.sh"

if [ ! -f "$build/CMakeCache.txt" ]; then
  echo "check: configuring $build"
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
echo "check: building what changed"
cmake --build "$build" -j"$jobs" --target velmor velmor-headless velmor_unit_tests

echo "check: the unit and handler tests"
(cd "$build" && ctest -L unit -j"$jobs" --output-on-failure --progress)

echo "check: all passed in $((SECONDS - start)) s. Before landing, also run the labels of what the change touches (docs/testing.md)."
