#!/usr/bin/env bash
# Measures how fast the driver fuzz target runs scripts: a fixed number of runs from its seed
# corpus and a fixed seed (as the test command's short run does), into a scratch corpus, and the
# runs per second of processor time (user and system) that took.
#
# usage: bench/fuzz/driver_speed.sh [RUNS] [BUILD_FUZZ_DIR]
#   RUNS            how many scripts (default 1000)
#   BUILD_FUZZ_DIR  a build made by scripts/fuzz.sh (default build-fuzz)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
runs=${1:-1000}
build=$(cd "${2:-$root/build-fuzz}" && pwd)
binary="$build/tests/fuzz/velmor_fuzz_driver"
[ -x "$binary" ] || { echo "build velmor_fuzz_driver first (scripts/fuzz.sh builds it)" >&2; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/velmor-driver-speed-XXXXXX")
trap 'rm -rf "$work"' EXIT

export ASAN_OPTIONS="quarantine_size_mb=16:malloc_context_size=8"
mkdir "$work/corpus"
/usr/bin/time -f '%U %S' -o "$work/time" "$binary" -runs="$runs" -seed=1 -max_len=4096 -rss_limit_mb=2048 \
  -print_final_stats=1 "$work/corpus" "$root/tests/fuzz/corpus/velmor_fuzz_driver" >"$work/log" 2>&1 ||
  { tail -n 30 "$work/log" >&2; exit 1; }
read -r user system <"$work/time"
executed=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$work/log" | awk '{ print $2 }')
awk -v n="$executed" -v u="$user" -v s="$system" \
  'BEGIN { printf "%d scripts in %.1f s of processor time (%.1f user, %.1f system): %.0f a second\n", n, u + s, u, s, n / (u + s) }'
