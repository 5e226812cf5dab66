#!/usr/bin/env bash
# Measures what putting one frame on screen costs in the real window at several sizes, under a
# private Xvfb: the game's picture composed, enlarged into the window's surface and handed to the
# display server (velmor_present_bench, a Google Benchmark). It gives the wall-clock time of a
# frame, the program's processor time and the server's (server_cpu_ms); on a busy machine the
# wall-clock time stretches, and the two processor times added up are what a frame costs.
#
# BM_PresentFrame shows the drawing made at the window's own pixels with every pixel changed (a
# level's start), BM_PresentSlideFrame the same with one cell changed (each picture of a slide, a
# move of the cursor), of which only that part is copied in and handed on, and
# BM_PresentFrameEnlarged the form's picture enlarged (--classic), side by side in the same run.
# 1.876 is a full HD screen's height and 4.05 a 4K screen's (3840 x 2160).
#
# usage: bench/present_time.sh [FACTOR...]    (default: 1 1.5 1.876 2 2.026 3 4.05)
# Environment: VELMOR_PRESENT_BENCH (default build/bench/platform/velmor_present_bench), and
# BENCH_ARGS for the benchmark, for example BENCH_ARGS=--benchmark_repetitions=5.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

bench=$(realpath "${VELMOR_PRESENT_BENCH:-build/bench/platform/velmor_present_bench}")
factors=("$@")
[ ${#factors[@]} -gt 0 ] || factors=(1 1.5 1.876 2 2.026 3 4.05)

# shellcheck source=tests/window/x_display.sh
source "$root/tests/window/x_display.sh"
begin_work "present_time"
[ -x "$bench" ] || fail "$bench is missing: build the target velmor_present_bench first"
command -v Xvfb >/dev/null || fail "Xvfb is missing: run scripts/setup.sh"
start_display 3840x2160

for factor in "${factors[@]}"; do
  # shellcheck disable=SC2086
  VELMOR_SCALE=$factor VELMOR_SERVER_PID=$xvfb_pid "$bench" --benchmark_min_time=0.5 ${BENCH_ARGS:-} 2>&1 |
    grep -E '^BM_' | sed "s/^/factor $factor: /"
done
