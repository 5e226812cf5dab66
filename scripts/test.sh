#!/usr/bin/env bash
# Sets the machine up, builds everything and runs every test: the unit and handler tests, and
# again in a Debug build with the debug checks on and under AddressSanitizer and
# UndefinedBehaviorSanitizer, the real window under Xvfb, and each fuzz target for a short, fixed
# number of runs.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

# The layout of the sources first: it takes a second and names every file that drifted.
bash scripts/check_format.sh

jobs=$(nproc)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"
(cd build && ctest --output-on-failure -j"$jobs")

# The unit and handler tests again in a Debug build, with the debug checks (assert) on and under
# AddressSanitizer and UndefinedBehaviorSanitizer. Only their programs are built here.
cmake -S . -B build-asan -DVELMOR_SANITIZE=ON -DVELMOR_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build-asan -j"$jobs" --target velmor_unit_tests
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --output-on-failure -j"$jobs" -L unit)

# The fuzz targets, built with clang, each for a short, fixed number of inputs.
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DVELMOR_FUZZ=ON -DVELMOR_BUILD_TESTS=OFF -DVELMOR_BUILD_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j"$jobs" --target velmor_fuzz_level velmor_fuzz_scores velmor_fuzz_bmp velmor_fuzz_driver
(cd build-fuzz && ctest --output-on-failure -L fuzz)
