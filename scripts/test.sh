#!/usr/bin/env bash
# Sets the machine up, builds everything and runs every test: the unit and handler tests, the
# readers under AddressSanitizer and UndefinedBehaviorSanitizer, and the real window under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

jobs=$(nproc)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"
(cd build && ctest --output-on-failure -j"$jobs")

# The readers of outside input, again with the sanitizers on.
cmake -S . -B build-asan -DVELMOR_SANITIZE=ON -DVELMOR_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug >/dev/null
# Only the tests of the readers are built here; the list grows with the readers.
sanitized_targets=(velmor_game_tests)
for t in velmor_scores_tests velmor_platform_tests velmor_robustness_tests; do
  if grep -q "add_executable($t" -r tests 2>/dev/null; then sanitized_targets+=("$t"); fi
done
cmake --build build-asan -j"$jobs" --target "${sanitized_targets[@]}"
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --output-on-failure -j"$jobs" -L sanitize)
