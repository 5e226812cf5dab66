#!/usr/bin/env bash
# Two games in one folder win level 1 at the same moment, round after round: each game plays all
# but the last key of the stored solution, and when both are there the last key goes to both at
# once. Afterwards the high-score file holds both players' records, and a reader that looks at
# the file the whole time never finds it torn.
#
# usage: two_games_win_test.sh VELMOR_HEADLESS BUILD_DIR [ROUNDS]
set -euo pipefail
driver=${1:?usage: two_games_win_test.sh VELMOR_HEADLESS BUILD_DIR [ROUNDS]}
build=${2:?usage: two_games_win_test.sh VELMOR_HEADLESS BUILD_DIR [ROUNDS]}
rounds=${3:-20}
root="$(cd "$(dirname "$0")/../.." && pwd)"

work=$(mktemp -d "${TMPDIR:-/tmp}/velmor-two-games-XXXXXX")
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "two games: $*" >&2
  exit 1
}

game="$work/game"
bash "$root/scripts/prepare_game_dir.sh" "$build" "$game" >/dev/null
keys=$(bash "$root/scripts/solution_keys.sh" "$root/data/solutions.txt" 1)
all_but_last=$(printf '%s\n' "$keys" | sed '$d')
last=$(printf '%s\n' "$keys" | tail -n 1)
headers=$(grep -c '^\*' "$root/data/VELMORRES.TXT")

# A whole score file ends its last line and holds every header, the end header last.
whole() {
  local bytes=$1
  [ -s "$bytes" ] || return 1
  [ "$(tail -c 2 "$bytes" | od -An -c | tr -d ' ')" = '\r\n' ] || return 1
  [ "$(grep -c '^\*' "$bytes")" = "$headers" ] || return 1
  [ "$(tail -n 1 "$bytes" | tr -d '\r')" = '*End' ]
}

# The records in level 1's table: the lines between the first and the second header.
level1_records() {
  tr -d '\r' <"$1" | awk '/^\*/ { n++; next } n == 1 { print }'
}

# Waits until a game's output holds its state line, that is until it has carried out every
# command before that line.
wait_for_state() {
  local out=$1
  for _ in $(seq 600); do
    grep -q '^{' "$out" 2>/dev/null && return 0
    sleep 0.05
  done
  fail "a game did not reach the last move within 30 s: $(cat "$out" "$out.err" 2>/dev/null)"
}

for round in $(seq "$rounds"); do
  cp "$root/data/VELMORRES.TXT" "$game/VELMORRES.TXT"
  pids=()
  for player in A B; do
    mkfifo "$work/in$player"
    (cd "$game" && exec "$driver" <"$work/in$player" >"$work/out$player" 2>"$work/out$player.err") &
    pids+=($!)
  done
  exec 5>"$work/inA" 6>"$work/inB"
  printf 'type A%s\nkey Enter\nkey Space\n%s\nstate\n' "$round" "$all_but_last" >&5
  printf 'type B%s\nkey Enter\nkey Space\n%s\nstate\n' "$round" "$all_but_last" >&6
  wait_for_state "$work/outA"
  wait_for_state "$work/outB"
  # The winning key to both; then the victory screen closes on its timer and the result is saved.
  printf '%s\nwait 20000\n' "$last" >&5
  printf '%s\nwait 20000\n' "$last" >&6
  exec 5>&- 6>&-

  looks=0
  while kill -0 "${pids[0]}" 2>/dev/null || kill -0 "${pids[1]}" 2>/dev/null; do
    # cat opens the file once; cp would give up on a file renamed over between its own two looks.
    cat "$game/VELMORRES.TXT" >"$work/look" 2>/dev/null || fail "round $round: the score file was gone"
    whole "$work/look" || fail "round $round: a torn score file: $(od -c "$work/look" | tail -n 5)"
    looks=$((looks + 1))
  done
  for i in 0 1; do
    wait "${pids[$i]}" || fail "round $round: a game ended with status $?: $(cat "$work"/out*.err)"
  done
  pids=()
  rm -f "$work/inA" "$work/inB"

  whole "$game/VELMORRES.TXT" || fail "round $round: the score file is not whole at the end"
  records=$(level1_records "$game/VELMORRES.TXT")
  # grep reads the whole list here: bash's printf writes it a line at a time, and a grep -q that
  # stopped at the first line would leave printf writing into a closed pipe, which pipefail
  # reports as a failed check although the line was found.
  for player in A B; do
    printf '%s\n' "$records" | grep "^$player$round " >/dev/null ||
      fail "round $round: the record of player $player$round is missing; level 1 holds: $records"
  done
  [ "$(printf '%s\n' "$records" | grep -c .)" = 2 ] ||
    fail "round $round: level 1 should hold two records, it holds: $records"
  # No temporary file is left beside the score file.
  leftovers=$(find "$game" -maxdepth 1 -name 'VELMORRES.TXT?*' ! -name '*.lock' | head -n 3)
  [ -z "$leftovers" ] || fail "round $round: files left behind: $leftovers"
done
echo "two games: $rounds rounds, both records kept every time"
