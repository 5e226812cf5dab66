# Helpers for the tests and benchmarks that run the real window on a private virtual X display.
# Sourced; begin_work sets up the scratch folder `$work`, `fail MESSAGE` and the clean-up.

xvfb_pid=""
game_pid=""

# Makes the scratch folder $work and arranges that on exit the game ($game_pid), the display and
# the folder go. NAME starts every failure message.
begin_work() {
  work_name=$1
  work=$(mktemp -d "${TMPDIR:-/tmp}/velmor-${1// /-}-XXXXXX")
  trap end_work EXIT
}

end_work() {
  if [ -n "$game_pid" ] && kill -0 "$game_pid" 2>/dev/null; then
    kill "$game_pid" 2>/dev/null || true
    wait "$game_pid" 2>/dev/null || true
  fi
  stop_display
  rm -rf "$work"
}

fail() {
  echo "$work_name: $*" >&2
  exit 1
}

# Starts Xvfb with a screen of WIDTHxHEIGHT and points DISPLAY at it. Xvfb picks a display number
# that no other X server holds and says when it is ready, so tests running at once never race.
start_display() {
  Xvfb -displayfd 3 -screen 0 "${1}x24" -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    sleep 0.1
  done
  [ -s "$work/display" ] || fail "Xvfb named no display"
  export DISPLAY=":$(tr -d '[:space:]' <"$work/display")"
  xdpyinfo >/dev/null 2>&1 || fail "the virtual display $DISPLAY did not come up"
}

stop_display() {
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
  fi
}

# Prints the id of the game's window once it shows, waiting up to 20 s; fails when the process
# PID ends first. LOG is where the game's output goes, quoted in the failure.
wait_for_game_window() {
  local pid=$1 log=$2 wid=""
  for _ in $(seq 200); do
    wid=$(xdotool search --onlyvisible --name '^Velmor$' 2>/dev/null | head -n 1) || true
    [ -n "$wid" ] && break
    kill -0 "$pid" 2>/dev/null || fail "the game ended before its window showed: $(cat "$log")"
    sleep 0.1
  done
  [ -n "$wid" ] || fail "no window named Velmor appeared within 20 s: $(cat "$log")"
  echo "$wid"
}

# The window's inside size as "WIDTH HEIGHT".
window_size() {
  xwininfo -id "$1" | awk '/^ *Width:/ { w = $2 } /^ *Height:/ { h = $2 } END { print w " " h }'
}

# How many pixels of a screenshot of the window at scale N differ from the game's own 692 x 533
# picture enlarged by repeating every pixel N x N times: 0 when the window shows exactly that
# picture with no blur.
pixels_differing() {
  local shot=$1 picture=$2 scale=$3 result
  convert "$picture" -sample "$((692 * scale))x$((533 * scale))!" "$work/enlarged.png"
  result=$(compare -metric AE "$shot" "$work/enlarged.png" null: 2>&1 || true)
  echo "${result%% *}"
}

# Takes screenshots of window WID until it shows PICTURE at scale N, for up to 10 s; prints how
# many pixels the last one differed in (0 when it came).
wait_for_picture() {
  local wid=$1 picture=$2 scale=$3 differing=""
  for _ in $(seq 40); do
    sleep 0.25
    import -window "$wid" "png:$work/shot.png" || fail "could not take a screenshot"
    differing=$(pixels_differing "$work/shot.png" "$picture" "$scale")
    [ "$differing" = "0" ] && break
  done
  echo "$differing"
}

# Ends the game by closing its window as a window manager would, and checks that it ended well.
close_game() {
  local wm_close=$1 wid=$2 pid=$3 status=0
  "$wm_close" "$wid"
  for _ in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && fail "the game did not end when its window was closed"
  wait "$pid" || status=$?
  game_pid=""
  [ "$status" -eq 0 ] || fail "the game ended with status $status"
}
