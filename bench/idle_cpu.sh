#!/usr/bin/env bash
# Measures the processor time the real window uses while it rests on the board, under a private
# Xvfb: the name given (so that the name box's caret no longer blinks), then 10 s with nothing
# pressed, in three cases, each started afresh:
#   additions  the game as it starts, its additions on
#   classic    the game with --classic
#   hinted     the additions on, a hint asked for twice (its count, then its move drawn as an
#              arrow) and its answer come, then the rest
# The figure is the process's user and system time from /proc/PID/stat over the rest (in clock
# ticks, so its resolution is one tick over 10 s: 0.1 % at the usual 100 ticks a second), with
# the scheduler's nanoseconds of every thread (/proc/PID/task/*/schedstat) beside it for a finer
# look and the number of times the threads woke up.
#
# usage: bench/idle_cpu.sh
# Environment: VELMOR_BIN (default build/app/velmor), ROUNDS (default 3), SCREEN (default
# 1920x1080, where the window opens at 1.876 times and the screen draws at its own pixels),
# REST (seconds of rest, default 10).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

velmor=$(realpath "${VELMOR_BIN:-build/app/velmor}")
rounds=${ROUNDS:-3}
screen=${SCREEN:-1920x1080}
rest=${REST:-10}

# shellcheck source=tests/window/x_display.sh
source "$root/tests/window/x_display.sh"
# shellcheck source=bench/process_stats.sh
source "$root/bench/process_stats.sh"
begin_work "idle_cpu"

[ -x "$velmor" ] || fail "$velmor is missing: build the target velmor first"
for tool in Xvfb xdotool xdpyinfo import convert; do
  command -v "$tool" >/dev/null || fail "$tool is missing: run scripts/setup.sh"
done

gamedir="$work/game"
bash scripts/prepare_game_dir.sh "$(dirname "$(dirname "$velmor")")" "$gamedir" >/dev/null
[ -f "$gamedir/dazodar.wav" ] || fail "the game directory lacks the generated files: build the target velmor_assets"
start_display "$screen"
ticks=$(getconf CLK_TCK)

# User plus system time of process $1, in clock ticks (fields 14 and 15 of /proc/PID/stat; the
# name in field 2 may hold blanks, so the fields are counted after its closing parenthesis).
stat_ticks() {
  local line
  line=$(<"/proc/$1/stat")
  line=${line##*) }
  # shellcheck disable=SC2086
  set -- $line
  echo $((${12} + ${13}))
}

# One start of the game in case $1; prints "ticks_percent sched_percent wakeups_per_s".
measure() {
  local mode=$1 args=() t0 t1 n0 n1 w0 w1
  [ "$mode" = classic ] && args=(--classic)
  rm -rf "${work:?}/home"
  mkdir -p "$work/home"
  start_game_window "$gamedir" env HOME="$work/home" "$velmor" "${args[@]}"
  sleep 1
  # Keys reach the window that has the focus, as a player's would.
  xdotool windowfocus --sync "$wid" >/dev/null 2>&1 || true
  # The name box has the focus at the start; Enter gives the name and puts the keyboard on the board.
  xdotool key Return
  if [ "$mode" = hinted ]; then
    sleep 0.5
    xdotool key i
    # Level 1's hint is proven in a few milliseconds; the answer has long come after this.
    sleep 2
    xdotool key i
    sleep 0.5
    # The rest is measured only with the hint's arrow on the screen.
    import -window "$wid" "png:$work/hinted.png"
    local body
    body=$(convert "$work/hinted.png" -fill black +opaque 'rgb(255,240,120)' -fill white -opaque 'rgb(255,240,120)' \
      -format '%[fx:int(mean*w*h)]' info:)
    [ "$body" -gt 0 ] || fail "no hint's arrow on the screen after two presses of I"
  fi
  # The caret's last blink and anything the keys set going are over after this.
  sleep 3
  kill -0 "$game_pid" 2>/dev/null || fail "the game ended: $(cat "$work/game.log")"
  t0=$(stat_ticks "$game_pid")
  n0=$(cpu_ns "$game_pid")
  w0=$(switches "$game_pid")
  sleep "$rest"
  t1=$(stat_ticks "$game_pid")
  n1=$(cpu_ns "$game_pid")
  w1=$(switches "$game_pid")
  kill "$game_pid" 2>/dev/null || true
  wait "$game_pid" 2>/dev/null || true
  game_pid=""
  awk -v t0="$t0" -v t1="$t1" -v n0="$n0" -v n1="$n1" -v w0="$w0" -v w1="$w1" -v hz="$ticks" -v s="$rest" \
    'BEGIN { printf "%.2f %.4f %.1f\n", (t1 - t0) / hz / s * 100, (n1 - n0) / (s * 1e9) * 100, (w1 - w0) / s }'
}

for mode in additions classic hinted; do : >"$work/$mode.txt"; done
for round in $(seq "$rounds"); do
  for mode in additions classic hinted; do
    measure "$mode" >>"$work/$mode.txt"
  done
  echo "idle_cpu: round $round of $rounds done" >&2
done

echo "Xvfb $screen, ${rest} s at rest on the board, $rounds rounds each; clock tick $((1000 / ticks)) ms"
printf '%-10s  %-34s  %-28s  %s\n' "case" "processor, /proc/PID/stat (%)" "scheduler, all threads (%)" "wake-ups per s"
for mode in additions classic hinted; do
  awk -v name="$mode" '
    { a[NR] = $1; b[NR] = $2; c[NR] = $3 }
    END {
      la = a[1]; ha = a[1]; lb = b[1]; hb = b[1]; lc = c[1]; hc = c[1]
      for (i = 2; i <= NR; i++) {
        if (a[i] < la) la = a[i]; if (a[i] > ha) ha = a[i]
        if (b[i] < lb) lb = b[i]; if (b[i] > hb) hb = b[i]
        if (c[i] < lc) lc = c[i]; if (c[i] > hc) hc = c[i]
      }
      printf "%-10s  %-34s  %-28s  %s\n", name, sprintf("%.2f to %.2f", la, ha), sprintf("%.4f to %.4f", lb, hb),
        sprintf("%.1f to %.1f", lc, hc)
    }' "$work/$mode.txt"
done
