#!/usr/bin/env bash
# Measures what the real window costs, under a private Xvfb: the time from starting the program to
# its window being mapped, its resident memory 1.5 s after that, and the processor time it uses
# over the 5 s after that and over the 5 s after those, when nothing moves on screen any more
# (the game's name box holds the keyboard focus at the start, and its caret blinks for 5 s after
# the window shows). Given a peer command, the peer is measured the same way in the same run, the
# two taking turns, so that both see the same machine.
#
# usage: bench/window_metrics.sh [PEER_COMMAND [ARGS...]]
#   for example: bench/window_metrics.sh /usr/bin/xclock
#   (any other small program with a window of its own; xclock comes with Debian's x11-apps)
# Environment: VELMOR_BIN (default build/app/velmor), ROUNDS (default 5), SCREEN (default 1024x768,
# where the game's window opens at 1.37 times its picture; VELMOR_SCALE=1 keeps it at 692 x 533).
#
# The window is looked for every few milliseconds (xdotool's own --sync looks only twice a
# second). The processor time is the sum of every thread's scheduler time (nanoseconds), so that
# even a thread waking a few times a second shows.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

velmor=$(realpath "${VELMOR_BIN:-build/app/velmor}")
rounds=${ROUNDS:-5}
screen=${SCREEN:-1024x768}
peer=("$@")

# shellcheck source=tests/window/x_display.sh
source "$root/tests/window/x_display.sh"
# shellcheck source=bench/process_stats.sh
source "$root/bench/process_stats.sh"
begin_work "window_metrics"

[ -x "$velmor" ] || fail "$velmor is missing: build the target velmor first"
for tool in Xvfb xdotool xdpyinfo; do
  command -v "$tool" >/dev/null || fail "$tool is missing: run scripts/setup.sh"
done
if [ ${#peer[@]} -gt 0 ] && ! command -v "${peer[0]}" >/dev/null; then
  fail "${peer[0]} is missing; install the package that holds it (xclock: apt-get install x11-apps)"
fi

# The game plays in a prepared game directory, as the run command starts it.
gamedir="$work/game"
bash scripts/prepare_game_dir.sh "$(dirname "$(dirname "$velmor")")" "$gamedir" >/dev/null
[ -f "$gamedir/dazodar.wav" ] || fail "the game directory lacks the generated files: build the target velmor_assets"
mkdir -p "$work/home"
start_display "$screen"

now_us() { echo "${EPOCHREALTIME/./}"; }

# Measures one start of the command given; prints "map_ms rss_mb cpu_percent idle_cpu_percent
# idle_wakeups_per_s".
measure() {
  local start mapped rss cpu0 cpu1 cpu2 sw1 sw2
  start=$(now_us)
  (cd "$gamedir" && exec env HOME="$work/home" "$@") >"$work/program.log" 2>&1 &
  game_pid=$!
  pid=$game_pid
  mapped=""
  for _ in $(seq 5000); do
    if xdotool search --onlyvisible --pid "$pid" >/dev/null 2>&1; then
      mapped=$(now_us)
      break
    fi
    kill -0 "$pid" 2>/dev/null || fail "$1 ended before its window showed: $(cat "$work/program.log")"
    sleep 0.002
  done
  [ -n "$mapped" ] || fail "$1 showed no window"
  sleep 1.5
  rss=$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status")
  cpu0=$(cpu_ns "$pid")
  sleep 5
  cpu1=$(cpu_ns "$pid")
  sw1=$(switches "$pid")
  sleep 5
  cpu2=$(cpu_ns "$pid")
  sw2=$(switches "$pid")
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  game_pid=""
  awk -v s="$start" -v m="$mapped" -v r="$rss" -v c0="$cpu0" -v c1="$cpu1" -v c2="$cpu2" -v w1="$sw1" -v w2="$sw2" \
    'BEGIN { printf "%.0f %.1f %.3f %.3f %.1f\n", (m - s) / 1000, r / 1024, (c1 - c0) / 5e9 * 100, (c2 - c1) / 5e9 * 100, (w2 - w1) / 5 }'
}

: >"$work/velmor.txt"
: >"$work/peer.txt"
for round in $(seq "$rounds"); do
  measure "$velmor" >>"$work/velmor.txt"
  if [ ${#peer[@]} -gt 0 ]; then
    measure "${peer[@]}" >>"$work/peer.txt"
  fi
  echo "window_metrics: round $round of $rounds done" >&2
done

# One line per program: the median of each figure, with the smallest and largest.
summarise() {
  [ -s "$2" ] || return 0
  awk -v name="$1" '
    { for (c = 1; c <= 5; c++) v[c, NR] = $c }
    END {
      split("%.0f %.1f %.2f %.2f %.1f", fmt, " ")
      line = sprintf("%-20s", name)
      for (c = 1; c <= 5; c++) {
        # A few rounds only: an insertion sort does.
        for (i = 1; i <= NR; i++) {
          x = v[c, i]
          for (j = i - 1; j >= 1 && s[j] > x; j--) s[j + 1] = s[j]
          s[j + 1] = x
        }
        med = NR % 2 ? s[(NR + 1) / 2] : (s[NR / 2] + s[NR / 2 + 1]) / 2
        cell = sprintf(fmt[c] " (" fmt[c] " to " fmt[c] ")", med, s[1], s[NR])
        line = line sprintf("  %-21s", cell)
        delete s
      }
      print line
    }' "$2"
}
echo "Xvfb $screen, $rounds rounds each; median (smallest to largest)"
printf '%-20s  %-21s  %-21s  %-21s  %-21s  %-21s\n' "program" "window mapped (ms)" "resident (MB)" \
  "CPU 1.5-6.5 s (%)" "idle CPU 6.5-11.5 s" "idle wake-ups per s"
summarise "velmor" "$work/velmor.txt"
summarise "${peer[*]:-}" "$work/peer.txt"
