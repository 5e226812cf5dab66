#!/usr/bin/env bash
# Plants known faults in a scratch copy of the tree, one at a time, and tells for each whether the
# tests catch it: the fault is written into its file, the test programs that should see it are
# built again and run, and the file is put back. A fault that no test catches means a rule that no
# test guards. The tree itself is never changed.
#
# usage: scripts/mutants.sh [--dir DIR] [--jobs N] [--list] [NUMBER...]
#   --dir DIR   the scratch copy and its build (default: /tmp/velmor-mutants, kept for the next
#               run, which then builds only what changed since)
#   --jobs N    parallel compile jobs (default 4)
#   --list      print the faults and stop
#   NUMBER...   plant only these faults (as --list numbers them)
# Exit status: 0 when every fault was caught, 1 when one survived or could not be planted.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
scratch=/tmp/velmor-mutants
jobs=4
list=0
only=()
while [ $# -gt 0 ]; do
  case "$1" in
    --dir) scratch=${2:?--dir needs a folder}; shift 2 ;;
    --jobs) jobs=${2:?--jobs needs a number}; shift 2 ;;
    --list) list=1; shift ;;
    -h|--help) sed -n '2,13p' "$0"; exit 0 ;;
    [0-9]*) only+=("$1"); shift ;;
    *) echo "mutants: unknown argument $1" >&2; exit 2 ;;
  esac
done

# --- The faults --------------------------------------------------------------------------------
# Each: what it breaks, the file, the test programs that should catch it, the exact text of the
# file (found exactly once) and what it becomes.
names=() files=() programs=() froms=() tos=()
fault() { names+=("$1"); files+=("$2"); programs+=("$3"); froms+=("$4"); tos+=("$5"); }

fault "the slide one cell short" game/slide.cpp "velmor_game_tests velmor_app_tests" \
  'return SlidePath{from, dir, Slide(LevelBoard{state}, from, dir).Length};' \
  'const int length = Slide(LevelBoard{state}, from, dir).Length; return SlidePath{from, dir, length > 0 ? length - 1 : 0};'
fault "the match takes the bottom border" game/match.cpp "velmor_game_tests velmor_app_tests" \
  'boardRow >= state.BoardRows' \
  'boardRow > state.BoardRows'
fault "a seventh record kept" scores/record.cpp "velmor_scores_tests velmor_app_tests" \
  'if (table.size() < kRecordsKept) {' \
  'if (table.size() <= kRecordsKept) {'
fault "the journal skipped where no new file can be made" scores/safe_replace.cpp "velmor_scores_tests" \
  'if (renamed.NoTempFile) {' \
  'if (false && renamed.NoTempFile) {'
fault "a press on another atom does not replace the selection" app/mouse.cpp "velmor_app_tests" \
  'if (!onCursor && game::IsAtom(game::BoardCell(State, row, col))) {' \
  'if (!onCursor && State.Selected == 0 && game::IsAtom(game::BoardCell(State, row, col))) {'
fault "the cursor marker one pixel wider" draw/cursor_marker.cpp "velmor_draw_tests velmor_app_tests" \
  'canvas.Ellipse(game::MarkerLeft(col), game::MarkerTop(row), game::MarkerLeft(col) + game::kMarkerSize,' \
  'canvas.Ellipse(game::MarkerLeft(col), game::MarkerTop(row), game::MarkerLeft(col) + game::kMarkerSize + 1,'
fault "one web key wrong (ArrowDown by its place)" platform/web/web_keys.cpp "velmor_web_tests" \
  $'    {"ArrowDown", keys::kKeyDown},\n    {"ArrowUp", keys::kKeyUp},' \
  $'    {"ArrowDown", keys::kKeyUp},\n    {"ArrowUp", keys::kKeyUp},'
fault "an inadmissible bound (a distance of 2 counted as 3)" solver/lower_bound.cpp "velmor_levels_tests" \
  'row[p / kLanes][p % kLanes] = static_cast<std::int16_t>(pb.Distance(target, cell));' \
  'row[p / kLanes][p % kLanes] = static_cast<std::int16_t>(pb.Distance(target, cell) == 2 ? 3 : pb.Distance(target, cell));'
fault "a whole journal ignored by the reader" scores/safe_replace.cpp "velmor_scores_tests" \
  'const std::optional<Journal> journal = FindJournal(fd.Get(), static_cast<std::uint64_t>(before.st_size), error);' \
  'FindJournal(fd.Get(), static_cast<std::uint64_t>(before.st_size), error); const std::optional<Journal> journal;'
fault "the cursor steps past the right edge" game/cursor.cpp "velmor_game_tests velmor_app_tests" \
  'if (state.CursorCol < state.BoardWidth) ++state.CursorCol;' \
  'if (state.CursorCol <= state.BoardWidth) ++state.CursorCol;'
fault "the marker's background saved one row low" draw/cursor_marker.cpp "velmor_draw_tests velmor_app_tests" \
  'canvas.Pixel(game::MarkerLeft(col) - 1 + i, game::MarkerTop(row) - 1 + j)' \
  'canvas.Pixel(game::MarkerLeft(col) - 1 + i, game::MarkerTop(row) + j)'
fault "moves counted after the win" app/slide.cpp "velmor_app_tests" \
  'const bool counted = path.Length > 0 && State.Solved == 0;' \
  'const bool counted = path.Length > 0;'

if [ "$list" = 1 ]; then
  for i in "${!names[@]}"; do printf '%2d  %s (%s)\n' $((i + 1)) "${names[$i]}" "${files[$i]}"; done
  exit 0
fi
if [ ${#only[@]} -eq 0 ]; then
  for i in "${!names[@]}"; do only+=($((i + 1))); done
fi

# --- The scratch copy ----------------------------------------------------------------------------
# The tree's files as they stand, uncommitted changes included. A file that did not change keeps
# its time, so that a second run builds only what changed; one that did gets the time of the copy,
# never its own, which may be older than what the last run built from its earlier contents.
src="$scratch/src"
build="$scratch/build"
mkdir -p "$src"
(cd "$root" && git ls-files -z --cached --others --exclude-standard) | python3 -c '
import os, shutil, sys
root, dest = sys.argv[1], sys.argv[2]
for name in sys.stdin.buffer.read().split(b"\0"):
    if not name:
        continue
    name = name.decode()
    a, b = os.path.join(root, name), os.path.join(dest, name)
    if not os.path.isfile(a) or os.path.islink(a):
        continue
    with open(a, "rb") as f:
        data = f.read()
    if os.path.exists(b):
        with open(b, "rb") as f:
            if f.read() == data:
                continue
    os.makedirs(os.path.dirname(b), exist_ok=True)
    shutil.copy(a, b)
' "$root" "$src"

all_programs=$(printf '%s\n' "${programs[@]}" | tr ' ' '\n' | sort -u | tr '\n' ' ')
echo "mutants: building the test programs in $build ($all_programs)"
cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMOR_BUILD_BENCH=OFF >"$scratch/configure.log" 2>&1 ||
  { echo "mutants: the configuration failed, see $scratch/configure.log" >&2; exit 1; }

build_programs() {  # build_programs PROGRAM... ; the log in $scratch/build.log
  cmake --build "$build" -j"$jobs" --target "$@" >"$scratch/build.log" 2>&1
}
program_path() { find "$build/tests" -type f -name "$1" -perm -u+x | head -n 1; }
# run_programs PROGRAM...: prints the failed tests, one a line; status 1 when any failed.
run_programs() {
  local failed=0 program path
  for program in "$@"; do
    path=$(program_path "$program")
    [ -n "$path" ] || { echo "$program: not built"; failed=1; continue; }
    # The tests make their files in scratch folders of their own; they run from the build folder.
    if ! (cd "$(dirname "$path")" && "$path" --gtest_brief=1 >"$scratch/run.log" 2>&1); then
      failed=1
      grep -E '^\[  FAILED  \] [A-Za-z_0-9]+\.[A-Za-z_0-9/]+' "$scratch/run.log" | grep -v ' listed below' |
        sed -E 's/^\[  FAILED  \] ([^ ]+).*/\1/' | sort -u | sed "s/^/$program: /" || true
      grep -q '^\[  FAILED  \]' "$scratch/run.log" || echo "$program: ended without its report (a crash or an abort)"
    fi
  done
  return $failed
}

# shellcheck disable=SC2086
build_programs $all_programs || { echo "mutants: the unchanged tree does not build, see $scratch/build.log" >&2; exit 1; }
# shellcheck disable=SC2086
if ! baseline=$(run_programs $all_programs); then
  echo "mutants: the unchanged tree fails its tests, so no fault can be judged:" >&2
  echo "$baseline" >&2
  exit 1
fi

# --- Planting ----------------------------------------------------------------------------------
plant() {  # plant FILE FROM TO: status 2 when FROM is not found exactly once
  python3 -c '
import sys
path, old, new = sys.argv[1], sys.argv[2], sys.argv[3]
text = open(path, encoding="utf-8").read()
if text.count(old) != 1:
    sys.exit(2)
open(path, "w", encoding="utf-8").write(text.replace(old, new))
' "$1" "$2" "$3"
}

caught=0
survived=0
unplanted=0
for n in "${only[@]}"; do
  i=$((n - 1))
  [ "$i" -ge 0 ] && [ "$i" -lt ${#names[@]} ] || { echo "mutants: there is no fault $n" >&2; exit 2; }
  file="$src/${files[$i]}"
  cp "$file" "$scratch/original"
  printf '%2d  %-58s ' "$n" "${names[$i]}"
  if ! plant "$file" "${froms[$i]}" "${tos[$i]}"; then
    echo "NOT PLANTED: the text to change is not in ${files[$i]} exactly once"
    unplanted=$((unplanted + 1))
    continue
  fi
  # shellcheck disable=SC2086
  if ! build_programs ${programs[$i]}; then
    echo "NOT PLANTED: the changed ${files[$i]} does not build (see $scratch/build.log)"
    unplanted=$((unplanted + 1))
  # shellcheck disable=SC2086
  elif failures=$(run_programs ${programs[$i]}); then
    echo "SURVIVED"
    survived=$((survived + 1))
  else
    echo "caught by"
    # The first few tests that failed; a fault in a rule many tests rely on fails dozens.
    echo "$failures" | head -n 5 | sed 's/^/        /'
    more=$(($(echo "$failures" | wc -l) - 5))
    [ "$more" -le 0 ] || echo "        and $more more"
    caught=$((caught + 1))
  fi
  # Put back with a new time, so that the next build compiles the file again.
  cp "$scratch/original" "$file"
  touch "$file"
done

echo "mutants: $caught caught, $survived survived, $unplanted not planted"
[ "$survived" -eq 0 ] && [ "$unplanted" -eq 0 ]
