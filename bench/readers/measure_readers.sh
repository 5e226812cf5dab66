#!/usr/bin/env bash
# Measures what reading large level and high-score files costs the game: the peak memory and the
# time of a start (level count, level 1, score file) and of showing and saving the high-score
# panel, with velmor-headless on a copy of the game directory.
#
# usage: bench/readers/measure_readers.sh BUILD_DIR
#   BUILD_DIR  a build with velmor-headless and the generated pictures (build/gamedir)
set -euo pipefail
build=$(cd "${1:?usage: measure_readers.sh BUILD_DIR}" && pwd)
root="$(cd "$(dirname "$0")/../.." && pwd)"
driver="$build/tools/headless/velmor-headless"
[ -x "$driver" ] || { echo "build velmor-headless first" >&2; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/velmor-readers-XXXXXX")
trap 'rm -rf "$work"' EXIT

# Runs a script in a fresh copy of the game directory holding the given level and score files and
# prints the peak memory in MB and the elapsed seconds. A fifth argument is a text that the score
# file must hold afterwards, to show that the save did happen.
measure() {
  local what=$1 levels=$2 scores=$3 script=$4 saved=${5:-}
  local dir="$work/game"
  rm -rf "$dir"
  bash "$root/scripts/prepare_game_dir.sh" "$build" "$dir" >/dev/null
  cp "$levels" "$dir/DAZODAR.TXT"
  if [ -n "$scores" ]; then cp "$scores" "$dir/VELMORRES.TXT"; fi
  local out kb seconds
  out=$(cd "$dir" && printf '%b' "$script" | /usr/bin/time -f '%M %e' "$driver" 2>&1 >/dev/null | tail -n 1)
  read -r kb seconds <<<"$out"
  printf '%-58s %8.1f MB %7.2f s\n' "$what" "$(echo "$kb / 1024" | bc -l)" "$seconds"
  if [ -n "$saved" ] && ! grep -q "$saved" "$dir/VELMORRES.TXT"; then
    echo "  the score file does not hold \"$saved\": the save did not happen" >&2
    exit 1
  fi
}

levels="$root/data/DAZODAR.TXT"
scores="$root/data/VELMORRES.TXT"
python3 - "$work" "$levels" <<'PY'
import sys
work, levels = sys.argv[1], sys.argv[2]
real = open(levels, 'rb').read()
size = 50 * 1024 * 1024
# The real levels, then 50 MB of comment lines after the last level's "#": the whole file is read.
body = real + b'#\r\n' + (b'a comment line after the levels\r\n' * (size // 33 + 1))
open(f'{work}/levels_comments.txt', 'wb').write(body[:size])
# The real levels, then 50 MB of empty lines: the most lines a file of that size can hold.
open(f'{work}/levels_empty_lines.txt', 'wb').write((real + b'\r' * size)[:size])
# One line of 50 MB before the levels.
open(f'{work}/levels_one_line.txt', 'wb').write(b'x' * size + b'\r\n' + real)
# A score file of 10 MB: 44 levels, each with a long section of records of `length` characters
# (a name, then the moves in 5 places).
def records(name, length):
    lines = []
    per_level = (10 * 1024 * 1024) // (length + 2) // 44
    for level in range(1, 45):
        lines.append(b'*Level %d' % level)
        lines += [(b'P%06d' % i).ljust(length - 5) + (b'%5d' % (i % 99999)) for i in range(per_level)]
    lines.append(b'*End')
    open(f'{work}/{name}', 'wb').write(b''.join(l + b'\r\n' for l in lines))
records('scores_records.txt', 15)
# Records of 16 characters, the longest line the game keeps: such a line is too long to be held
# inside its string and costs an allocation of its own.
records('scores_long_records.txt', 16)
# A score file of 10 MB of empty lines after the headers.
head = b''.join(b'*Level %d\r\n' % l for l in range(1, 45)) + b'*End\r\n'
open(f'{work}/scores_empty_lines.txt', 'wb').write(head + b'\r' * (10 * 1024 * 1024 - len(head)))
PY

start='paint\n'
panel='key Enter\nkey H\n'
# Level 1 won by the keys a player presses for its stored solution, and the record saved: the
# whole file is written again.
win="type Bench
key Enter
key Space
$(bash "$root/scripts/solution_keys.sh" "$root/data/solutions.txt" 1)
wait 20000
"
echo "what                                                         peak memory    time"
measure "start, the shipped files" "$levels" "$scores" "$start"
measure "start, 50 MB level file of comment lines" "$work/levels_comments.txt" "$scores" "$start"
measure "start, 50 MB level file of empty lines" "$work/levels_empty_lines.txt" "$scores" "$start"
measure "start, 50 MB level file of one long line" "$work/levels_one_line.txt" "$scores" "$start"
measure "start, 10 MB score file of records" "$levels" "$work/scores_records.txt" "$start"
measure "start and save the panel, 10 MB score file of records" "$levels" "$work/scores_records.txt" "$panel"
measure "start, win level 1 and save, 10 MB score file of records" "$levels" "$work/scores_records.txt" "$win" "Bench"
measure "start, 10 MB score file of 16-character records" "$levels" "$work/scores_long_records.txt" "$start"
measure "start, win level 1 and save, the same file" "$levels" "$work/scores_long_records.txt" "$win" "Bench"
measure "start, 10 MB score file of empty lines (refused)" "$levels" "$work/scores_empty_lines.txt" "$start"
