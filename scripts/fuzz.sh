#!/usr/bin/env bash
# Runs the libFuzzer targets (tests/fuzz) from their seed corpus and the game's own data files.
#
#   scripts/fuzz.sh [SECONDS]      builds the targets with clang in build-fuzz/ and runs each one
#                                  for SECONDS (default 60), niced; new inputs stay in
#                                  build-fuzz/corpus/, crashes in build-fuzz/artifacts/
#   scripts/fuzz.sh --runs N [--only TARGET] [--build DIR] [--workers K]
#                                  runs a fixed number of inputs from a fixed seed, as the tests do;
#                                  with --workers, K processes share the N inputs and the corpus,
#                                  each from a seed of its own (a long campaign on several cores)
#   scripts/fuzz.sh --coverage [--only TARGET]
#                                  builds the targets for clang's source-based coverage in
#                                  build-fuzz-coverage/, runs each once over its whole corpus (the
#                                  seeds and what runs found in build-fuzz/corpus/) and prints the
#                                  share of the code under test that the inputs reach; the report
#                                  by file and function is in build-fuzz-coverage/TARGET.txt
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

seconds=60
runs=""
only=""
build=""
coverage=""
workers=1
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=${2:?--runs needs a number}; shift 2 ;;
    --only) only=${2:?--only needs a target}; shift 2 ;;
    --build) build=${2:?--build needs a folder}; shift 2 ;;
    --coverage) coverage=yes; shift ;;
    --workers) workers=${2:?--workers needs a number}; shift 2 ;;
    -h|--help) sed -n '2,17p' "$0"; exit 0 ;;
    *) seconds=$1; shift ;;
  esac
done

if [ "$workers" -gt 1 ] && [ -z "$runs" ]; then
  echo "fuzz: --workers shares the inputs of --runs N among the workers, and needs it" >&2
  exit 2
fi

targets=(velmor_fuzz_level velmor_fuzz_scores velmor_fuzz_bmp velmor_fuzz_driver)
if [ -n "$only" ]; then targets=("$only"); fi

# The code each target is there to test, for its coverage figures.
sources_under_test() {
  case "$1" in
    velmor_fuzz_level) echo game/level_file.cpp game/text_lines.cpp ;;
    velmor_fuzz_scores) echo scores/*.cpp game/text_lines.cpp ;;
    velmor_fuzz_bmp) echo platform/bitmap.cpp ;;
    # The game window's code: the command line, the game directory and the entry are not its.
    velmor_fuzz_driver) ls app/*.cpp draw/*.cpp tools/headless/driver*.cpp | grep -v -e command_line -e game_directory -e main ;;
  esac
}

if [ -n "$coverage" ]; then
  cov="$root/build-fuzz-coverage"
  bash scripts/setup.sh
  CC=clang CXX=clang++ cmake -S . -B "$cov" -DVELMOR_FUZZ=ON -DVELMOR_FUZZ_COVERAGE=ON -DVELMOR_BUILD_TESTS=OFF \
    -DVELMOR_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  nice -n 10 cmake --build "$cov" -j"$(nproc)" --target "${targets[@]}"
  printf '%-20s %8s %10s %8s  %s\n' target lines functions regions "of the code under test"
  for target in "${targets[@]}"; do
    corpora=("$root/tests/fuzz/corpus/$target")
    if [ -d "$root/build-fuzz/corpus/$target" ]; then corpora+=("$root/build-fuzz/corpus/$target"); fi
    rm -f "$cov/$target.profraw"
    # -runs=0 runs every input of the corpus once, and nothing more.
    LLVM_PROFILE_FILE="$cov/$target.profraw" nice -n 10 "$cov/tests/fuzz/$target" -runs=0 -rss_limit_mb=2048 \
      "${corpora[@]}" >"$cov/$target.log" 2>&1 || { echo "fuzz: $target failed on its corpus, see $cov/$target.log" >&2; exit 1; }
    llvm-profdata merge -sparse "$cov/$target.profraw" -o "$cov/$target.profdata"
    # shellcheck disable=SC2046
    sources=$(sources_under_test "$target")
    # shellcheck disable=SC2086
    llvm-cov report -show-functions -Xdemangler=c++filt "$cov/tests/fuzz/$target" -instr-profile="$cov/$target.profdata" \
      $sources >"$cov/$target.txt"
    # shellcheck disable=SC2086
    llvm-cov report "$cov/tests/fuzz/$target" -instr-profile="$cov/$target.profdata" $sources |
      awk -v t="$target" -v s="$(echo $sources | cut -c 1-60)" '$1 == "TOTAL" { printf "%-20s %8s %10s %8s  %s\n", t, $10, $7, $4, s }'
  done
  exit 0
fi

if [ -n "$build" ]; then
  # The driver target works in a folder of its own, so every path handed to libFuzzer is absolute.
  build="$(cd "$build" && pwd)"
else
  build="$root/build-fuzz"
  bash scripts/setup.sh
  CC=clang CXX=clang++ cmake -S . -B "$build" -DVELMOR_FUZZ=ON -DVELMOR_BUILD_TESTS=OFF -DVELMOR_BUILD_BENCH=OFF \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  nice -n 10 cmake --build "$build" -j"$(nproc)" --target "${targets[@]}"
fi

# The longest input each target is given: enough for several levels, a score file of a few
# hundred lines, a picture of some thousands of pixels, a long script. Longer inputs mostly
# repeat what shorter ones hold and slow every run down.
max_len() {
  case "$1" in
    velmor_fuzz_bmp) echo 16384 ;;
    *) echo 4096 ;;
  esac
}

# The game's own files that each target starts from, besides the crafted seeds.
own_files() {
  case "$1" in
    velmor_fuzz_level) echo "$root/data/DAZODAR.TXT" ;;
    velmor_fuzz_scores) echo "$root/data/VELMORRES.TXT" ;;
    velmor_fuzz_bmp) ls "$root"/build/gamedir/*.bmp 2>/dev/null | head -n 20 || true ;;
  esac
}

# A small quarantine lets freed memory be used again soon: fresh pages cost more than the checks.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}quarantine_size_mb=16:malloc_context_size=8"

status=0
for target in "${targets[@]}"; do
  binary="$build/tests/fuzz/$target"
  [ -x "$binary" ] || { echo "fuzz: $binary is not built" >&2; exit 1; }
  corpus="$build/corpus/$target"
  artifacts="$build/artifacts"
  mkdir -p "$corpus" "$artifacts"
  for f in $(own_files "$target"); do
    cp -f "$f" "$corpus/own-$(basename "$f")"
  done
  options=(-max_len="$(max_len "$target")" -timeout=20 -rss_limit_mb=2048 -print_final_stats=1
           -artifact_prefix="$artifacts/$target-")
  if [ -z "$runs" ]; then
    options+=(-max_total_time="$seconds")
  fi
  log="$build/$target.log"
  echo "fuzz: $target"
  if [ -n "$runs" ] && [ "$workers" -gt 1 ]; then
    # Each worker runs its share of the inputs from its own seed; they share the corpus folder,
    # which libFuzzer reads again now and then, so what one finds the others go on from.
    share=$(( (runs + workers - 1) / workers ))
    rm -f "$build/$target".worker*.log
    pids=()
    for w in $(seq 1 "$workers"); do
      nice -n 10 "$binary" "${options[@]}" -runs="$share" -seed="$w" "$corpus" "$root/tests/fuzz/corpus/$target" \
        >"$build/$target.worker$w.log" 2>&1 &
      pids+=($!)
    done
    failed=""
    for w in $(seq 1 "$workers"); do
      wait "${pids[$((w - 1))]}" || failed="$failed $w"
    done
    cat "$build/$target".worker*.log >"$log"
    total=$(grep -h '^stat::number_of_executed_units' "$build/$target".worker*.log | awk '{ s += $2 } END { print s + 0 }')
    echo "  $workers workers, $total inputs in all"
    if [ -n "$failed" ]; then
      echo "fuzz: $target found a problem (worker$failed); the input is in $artifacts, the reports are" \
        "$build/$target.worker*.log" >&2
      for w in $failed; do tail -n 60 "$build/$target.worker$w.log" >&2; done
      status=1
    fi
    continue
  fi
  if [ -n "$runs" ]; then
    # A fixed number of inputs from a fixed seed, so that a test run is the same each time.
    options+=(-runs="$runs" -seed=1)
  fi
  if nice -n 10 "$binary" "${options[@]}" "$corpus" "$root/tests/fuzz/corpus/$target" >"$log" 2>&1; then
    grep -E '^(stat::number_of_executed_units|stat::average_exec_per_sec|Done )' "$log" | sed 's/^/  /'
  else
    echo "fuzz: $target found a problem; the input is in $artifacts, the report:" >&2
    tail -n 60 "$log" >&2
    status=1
  fi
done
exit $status
