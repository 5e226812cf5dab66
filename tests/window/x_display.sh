# Helpers for the tests and benchmarks that run the real window on a private virtual X display.
# Sourced; begin_work sets up the scratch folder `$work`, `fail MESSAGE` and the clean-up.

xvfb_pid=""
wm_pid=""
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
  if [ -n "$wm_pid" ]; then
    kill "$wm_pid" 2>/dev/null || true
    wait "$wm_pid" 2>/dev/null || true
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

# Starts a small window manager on the display (jwm, with its panel along the bottom edge, which
# the desktop's usable area leaves out) and waits until it has announced itself. On a loaded
# machine that has been seen to take more than ten seconds, and now and then it cannot connect
# although the display answered a moment before; one that has ended is started again.
start_window_manager() {
  jwm >"$work/wm.log" 2>&1 &
  wm_pid=$!
  for _ in $(seq 300); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep 'window id' >/dev/null && return 0
    if ! kill -0 "$wm_pid" 2>/dev/null; then
      jwm >>"$work/wm.log" 2>&1 &
      wm_pid=$!
    fi
    sleep 0.1
  done
  fail "the window manager did not start: $(cat "$work/wm.log")"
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

# Starts the game in folder DIR with the command and arguments that follow, its output in
# $work/game.log, and waits for its window; sets game_pid and wid. A display that has just
# answered can still refuse a connection now and then on a loaded machine, so a game that says it
# could not reach the window system is started again, twice at most.
start_game_window() {
  local dir=$1 attempt
  shift
  for attempt in 1 2 3; do
    (cd "$dir" && exec "$@") >"$work/game.log" 2>&1 &
    game_pid=$!
    if wid=$(wait_for_game_window "$game_pid" "$work/game.log" 2>/dev/null); then return 0; fi
    kill "$game_pid" 2>/dev/null || true
    wait "$game_pid" 2>/dev/null || true
    game_pid=""
    grep -q "cannot start the window system" "$work/game.log" ||
      fail "the game did not show its window: $(cat "$work/game.log")"
    echo "$work_name: attempt $attempt could not reach the display: $(cat "$work/game.log")" >&2
  done
  fail "the game could not reach the display in three attempts"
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

# Waits up to 10 s until window WID shows the game's picture PPM as the platform places and
# enlarges it at the window's present size (made by $scale_picture, velmor-scale-picture); prints
# how many pixels the last screenshot, kept in $work/shot.png, differed in (0 when it came).
wait_for_placed_picture() {
  local wid=$1 picture=$2 width height differing=""
  read -r width height <<<"$(window_size "$wid")"
  "$scale_picture" "$picture" "$work/placed.ppm" "$width" "$height" ||
    fail "could not place the game's picture in $width x $height"
  for _ in $(seq 40); do
    import -window "$wid" "png:$work/shot.png" || fail "could not take a screenshot"
    differing=$(compare -metric AE "$work/shot.png" "$work/placed.ppm" null: 2>&1 || true)
    differing=${differing%% *}
    [ "$differing" = "0" ] && break
    sleep 0.25
  done
  echo "$differing"
}

# For a window that draws at its own pixels (the additions on): waits until window WID shows the
# game's picture PICTURE (a PPM) drawn at the window's size, which differs from the picture
# enlarged only along the edges of text and curves, and prints how far it is from that
# enlargement as the root mean square of the differences, in thousandths of the full range, with
# both softened over a few pixels so that the glyphs' own shapes count for little and what stands
# where counts.
wait_for_drawn_picture() {
  local wid=$1 picture=$2 width height distance=""
  read -r width height <<<"$(window_size "$wid")"
  "$scale_picture" "$picture" "$work/placed.ppm" "$width" "$height" ||
    fail "could not place the game's picture in $width x $height"
  for _ in $(seq 40); do
    import -window "$wid" "png:$work/shot.png" || fail "could not take a screenshot"
    convert "$work/shot.png" -blur 0x2 "$work/shot-soft.ppm"
    convert "$work/placed.ppm" -blur 0x2 "$work/placed-soft.ppm"
    distance=$(compare -metric RMSE "$work/shot-soft.ppm" "$work/placed-soft.ppm" null: 2>&1 || true)
    distance=$(sed -E 's/.*\(([0-9.e-]+)\).*/\1/' <<<"$distance" | awk '{ printf "%d", $1 * 1000 }')
    [ "$distance" -le "${drawn_distance_most:-25}" ] && break
    sleep 0.25
  done
  echo "$distance"
}

# Clicks the form's pixel (X, Y) where window WID shows it.
click_on_picture() {
  local wid=$1 width height point
  read -r width height <<<"$(window_size "$wid")"
  point=$("$scale_picture" --point "$2" "$3" "$width" "$height")
  # shellcheck disable=SC2086
  xdotool mousemove --window "$wid" $point click 1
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
