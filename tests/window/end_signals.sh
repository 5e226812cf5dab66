#!/usr/bin/env bash
# The ends the system asks for by signal (SIGTERM at a logout or from kill, SIGINT from Ctrl+C,
# SIGHUP when the terminal goes), in the real window under Xvfb with a window manager: the game
# ends within 3 s of the signal on the board and with an error box of its own on screen. The box
# is the one a save shows when another game holds the score file's lock; the end closes it, and
# the last save the game makes on its way out stores the results that waited for that lock. When
# that lock stays held, the end still comes within 3 s, and says that the results are not saved.
#
# usage: end_signals.sh VELMOR_BINARY BUILD_DIR
set -euo pipefail
usage="usage: end_signals.sh VELMOR_BINARY BUILD_DIR"
game_bin=$(realpath "${1:?$usage}")
build=$(realpath "${2:?$usage}")
root="$(cd "$(dirname "$0")/../.." && pwd)"
# shellcheck source=tests/window/x_display.sh
source "$root/tests/window/x_display.sh"

holder_pid=""
begin_work "end signals"
stop_holder() {
  if [ -n "$holder_pid" ]; then
    kill "$holder_pid" 2>/dev/null || true
    wait "$holder_pid" 2>/dev/null || true
    holder_pid=""
  fi
}
trap 'stop_holder; end_work' EXIT
start_display 1024x768
start_window_manager

# The windows named Velmor on the display, one id a line. xdotool's search misses the message box
# (it carries no class), so the tree of windows is read instead.
velmor_windows() {
  xwininfo -root -tree | awk '/ "Velmor": / { print $1 }'
}

focus_game() {
  for _ in $(seq 50); do
    xdotool windowactivate --sync "$1" >/dev/null 2>&1 || true
    [ "$(xdotool getwindowfocus)" = "$1" ] && return 0
    sleep 0.1
  done
  fail "the game window did not get the focus"
}

# One case: the game in MODE is sent SIGNAL and must be gone within 3 s, with status 0. MODE is
# board, box (the lock is let go right after the signal) or held (the lock stays held).
run_case() {
  local signal=$1 mode=$2 gamedir="$work/$1-$2" status=0 box=""
  bash "$root/scripts/prepare_game_dir.sh" "$build" "$gamedir" >/dev/null
  # A score file without the headers the game adds: any save of it shows, so that a save that
  # did not happen cannot pass for one.
  printf '*a\r\n' >"$gamedir/VELMORRES.TXT"
  # A shell without job control starts its background commands with SIGINT ignored, and the game
  # rightly keeps a signal ignored that it was started with; a player's terminal does not.
  start_game_window "$gamedir" env --default-signal=INT,TERM,HUP SDL_AUDIODRIVER=dummy "$game_bin" --scale 1
  focus_game "$wid"
  if [ "$mode" != board ]; then
    xdotool key Return
    # Another game's save in progress, as the lock on the file and the lock beside it show it;
    # one process holds both until it is ended.
    flock -F -x "$gamedir/VELMORRES.TXT.lock" flock -F -x "$gamedir/VELMORRES.TXT" sleep 120 &
    holder_pid=$!
    for _ in $(seq 50); do
      flock -n "$gamedir/VELMORRES.TXT" true 2>/dev/null || break
      sleep 0.1
    done
    flock -n "$gamedir/VELMORRES.TXT" true 2>/dev/null && fail "$signal: the other game's locks were not taken"
    xdotool key h
    for _ in $(seq 100); do
      box=$(velmor_windows | grep -vx "$(printf '0x%x' "$wid")" | head -n 1) || true
      [ -n "$box" ] && break
      sleep 0.1
    done
    [ -n "$box" ] || fail "$signal: no error box showed while the lock was held: $(cat "$work/game.log")"
    grep -q "another game" "$work/game.log" || fail "$signal: the box was not the one of a save kept waiting: $(cat "$work/game.log")"
  fi

  local start elapsed=0
  start=$(date +%s%N)
  kill -s "$signal" "$game_pid"
  # The other game's save ends at once, so that the last save finds the lock free.
  [ "$mode" = held ] || stop_holder
  while kill -0 "$game_pid" 2>/dev/null && [ "$elapsed" -le 6000 ]; do
    sleep 0.05
    elapsed=$((($(date +%s%N) - start) / 1000000))
  done
  if kill -0 "$game_pid" 2>/dev/null; then
    import -window root "png:$work/still-running.png" 2>/dev/null || true
    fail "$signal in mode $mode: the game still ran 6 s after the signal: $(cat "$work/game.log")"
  fi
  elapsed=$((($(date +%s%N) - start) / 1000000))
  [ "$elapsed" -le 3000 ] ||
    fail "$signal in mode $mode: the game ended only $elapsed ms after the signal: $(cat "$work/game.log")"
  stop_holder
  wait "$game_pid" || status=$?
  game_pid=""
  [ "$status" -eq 0 ] || fail "$signal in mode $mode: the game ended with status $status: $(cat "$work/game.log")"
  if [ "$mode" != board ]; then
    [ -z "$(velmor_windows)" ] || fail "$signal: the error box stayed on screen after the game ended"
    local headers
    headers=$(grep -c '^\*' "$gamedir/VELMORRES.TXT" || true)
    if [ "$mode" = box ]; then
      [ "$headers" -gt 1 ] ||
        fail "$signal: the last save at the end did not happen (the file holds $headers header): $(cat "$work/game.log")"
    else
      grep -q "the last results could not be saved" "$work/game.log" ||
        fail "$signal: the end did not say that the results waiting for the held lock are not saved: $(cat "$work/game.log")"
    fi
  fi
  echo "end signals: $signal in mode $mode ended the game after $elapsed ms"
}

for signal in TERM INT HUP; do
  for mode in board box held; do
    run_case "$signal" "$mode"
  done
done
echo "end signals: passed"
