#!/usr/bin/env bash
# The game as a player installs it: `cmake --install` into a scratch prefix, the desktop entry,
# AppStream metadata, icons and manual page checked by their own validators, and the installed
# program started under Xvfb from a folder without a level file, with a scratch home, where it
# must fill the per-user game directory and show level 1; then the player's own files, --reset-data
# and the permissions of a group's shared folder.
set -euo pipefail

usage="usage: installed_game_test.sh BUILD_DIR HEADLESS_DRIVER WM_CLOSE_BINARY"
build=$(realpath "${1:?$usage}")
headless=$(realpath "${2:?$usage}")
wm_close=$(realpath "${3:?$usage}")
root="$(cd "$(dirname "$0")/../.." && pwd)"

# shellcheck source=tests/window/x_display.sh
source "$root/tests/window/x_display.sh"
begin_work "installed game test"

# --- the installed tree -------------------------------------------------------------------------
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || fail "cmake --install failed: $(cat "$work/install.log")"
data="$prefix/share/velmor"
[ -x "$prefix/bin/velmor" ] || fail "no program at bin/velmor"
for f in DAZODAR.TXT VELMORRES.TXT solutions.txt dazodar.wav dazodar.bmp finish.bmp button.bmp velmor_icon.bmp ab00.bmp \
  ab41.bmp for01.bmp for43.bmp ab00.2x.bmp for43.3x.bmp finish.4x.bmp; do
  [ -f "$data/$f" ] || fail "the installed data lack $f"
done
bitmaps=$(find "$data" -name '*.bmp' ! -name '*.[0-9]x.bmp' | wc -l)
[ "$bitmaps" -eq 75 ] || fail "the installed data hold $bitmaps bitmaps, not the game's 74 and the window icon"
# Each of the 74 at 2, 3 and 4 times, for large screens.
larger=$(find "$data" -name '*.[234]x.bmp' | wc -l)
[ "$larger" -eq 222 ] || fail "the installed data hold $larger larger pictures, not the 74 at three sizes"
cmp -s "$data/VELMORRES.TXT" "$root/data/VELMORRES.TXT" || fail "the installed score table is not the empty one"

desktop="$prefix/share/applications/velmor.desktop"
[ -f "$desktop" ] || fail "no desktop entry at share/applications/velmor.desktop"
desktop-file-validate "$desktop" || fail "desktop-file-validate refuses the desktop entry"
grep -qx 'Exec=velmor' "$desktop" || fail "the desktop entry does not start the program velmor"
grep -qx 'Icon=velmor' "$desktop" || fail "the desktop entry does not name the icon velmor"

metainfo=$(find "$prefix/share/metainfo" -name '*.metainfo.xml')
[ "$(wc -w <<<"$metainfo")" -eq 1 ] || fail "expected one metainfo file, found: $metainfo"
appstreamcli validate --no-net "$metainfo" >"$work/appstream.log" 2>&1 ||
  fail "appstreamcli refuses the metainfo: $(cat "$work/appstream.log")"
grep -q '<launchable type="desktop-id">velmor.desktop</launchable>' "$metainfo" ||
  fail "the metainfo does not launch velmor.desktop"

for size in 16 22 24 32 48 64 128 256; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/velmor.png"
  [ -f "$icon" ] || fail "no ${size}x${size} icon"
  [ "$(identify -format '%wx%h %[channels]' "$icon")" = "${size}x${size} srgba" ] ||
    fail "the ${size}x${size} icon is $(identify -format '%wx%h %[channels]' "$icon"), not a ${size}x${size} picture with transparency"
  # Transparent in the tile's rounded corner, opaque in its middle.
  corner=$(convert "$icon" -format '%[fx:p{0,0}.a]' info:)
  middle=$(convert "$icon" -format "%[fx:p{$((size / 2)),$((size / 2))}.a]" info:)
  awk -v c="$corner" -v m="$middle" 'BEGIN { exit !(c < 0.1 && m == 1) }' || fail "the ${size}x${size} icon's corner alpha is $corner and middle alpha $middle"
done

manpage="$prefix/share/man/man6/velmor.6"
[ -f "$manpage" ] || fail "no manual page at share/man/man6/velmor.6"
warnings=$(LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -z "$manpage" 2>&1)
[ -z "$warnings" ] || fail "groff warns about the manual page: $warnings"
LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$manpage" 2>/dev/null | grep -- '--scale' >/dev/null || fail "the manual page does not describe --scale"

# --- the command line ---------------------------------------------------------------------------
"$prefix/bin/velmor" --version | grep -x 'velmor [0-9.]*' >/dev/null || fail "--version does not print the version"
"$prefix/bin/velmor" --help | grep -- '--dir DIR' >/dev/null || fail "--help does not describe --dir"
status=0
"$prefix/bin/velmor" --scale 9 >/dev/null 2>"$work/usage.log" || status=$?
[ "$status" -eq 2 ] && grep -q '"9"' "$work/usage.log" || fail "--scale 9 gave status $status: $(cat "$work/usage.log")"

# A per-user folder that cannot be made is a clear message naming it, not a crash. No display
# here, so no message box waits for a click.
mkdir -p "$work/blocked-home"
echo "not a folder" >"$work/blocked-home/file"
status=0
(cd "$work" && env -u DISPLAY HOME="$work/blocked-home" XDG_DATA_HOME="$work/blocked-home/file" \
  "$prefix/bin/velmor") >/dev/null 2>"$work/blocked.log" || status=$?
[ "$status" -eq 1 ] || fail "an unusable data folder gave status $status: $(cat "$work/blocked.log")"
grep -qF "$work/blocked-home/file/velmor" "$work/blocked.log" || fail "the message does not name the folder: $(cat "$work/blocked.log")"

# --- the first start from the desktop -----------------------------------------------------------
home="$work/home"
start="$work/start"
mkdir -p "$home" "$start"
user_dir="$home/data/velmor"

# The game's own picture of level 1 from the installed data, drawn by the headless driver.
cp -r "$data" "$work/headless"
(cd "$work/headless" && printf 'shot %s\n' "$work/level1.png" | "$headless" >/dev/null) ||
  fail "the headless driver could not draw level 1"

start_display 1024x768
# Starts the installed game as a player would, from $start, with a scratch home; as --classic
# plays it, so that its window is the picture that the headless driver (also --classic) draws.
run_installed() {
  start_game_window "$start" env HOME="$home" XDG_DATA_HOME="$home/data" SDL_AUDIODRIVER=dummy VELMOR_SCALE=1 \
    "$prefix/bin/velmor" --classic
}

run_installed
differing=$(wait_for_picture "$wid" "$work/level1.png" 1)
[ "$differing" = "0" ] || fail "the installed game's window differs from level 1's picture in $differing pixels"
[ ! -s "$work/game.log" ] || fail "the installed game reported errors: $(cat "$work/game.log")"
close_game "$wm_close" "$wid" "$game_pid"

[ -z "$(ls -A "$start")" ] || fail "the game wrote into the folder it was started in: $(ls -A "$start")"
for f in "$data"/*; do
  cmp -s "$f" "$user_dir/$(basename "$f")" || fail "the per-user folder lacks the installed $(basename "$f")"
done

# A second start keeps the player's high scores and brings back a lost picture.
printf '*\r\nAlice        7\r\n' >"$user_dir/VELMORRES.TXT"
cp "$user_dir/VELMORRES.TXT" "$work/scores.txt"
rm "$user_dir/ab05.bmp"
run_installed
close_game "$wm_close" "$wid" "$game_pid"
cmp -s "$work/scores.txt" "$user_dir/VELMORRES.TXT" || fail "the second start changed the high-score file"
cmp -s "$data/ab05.bmp" "$user_dir/ab05.bmp" || fail "the second start did not bring back ab05.bmp"

# --- the player's own files ---------------------------------------------------------------------
# A level file the player edited is kept, and the player is told once. Started without a display,
# so that neither the notice nor the window waits; the game then ends for want of a window.
start_without_display() {
  (cd "$start" && env -u DISPLAY HOME="$home" XDG_DATA_HOME="$home/data" SDL_AUDIODRIVER=dummy "$prefix/bin/velmor" "$@") \
    >"$work/own.log" 2>&1 || true
}
printf 'my own levels\r\n' >"$user_dir/DAZODAR.TXT"
start_without_display
grep -q "You play your own DAZODAR.TXT from $user_dir" "$work/own.log" || fail "no word of the player's own level file: $(cat "$work/own.log")"
start_without_display
! grep -q "your own" "$work/own.log" || fail "the player was told about the own level file twice: $(cat "$work/own.log")"
[ "$(cat "$user_dir/DAZODAR.TXT")" = $'my own levels\r' ] || fail "the player's level file was replaced"
# --reset-data puts the installed file back and leaves the high scores alone.
start_without_display --reset-data
grep -qx "velmor: put back the installed DAZODAR.TXT in $user_dir" "$work/own.log" || fail "--reset-data said: $(cat "$work/own.log")"
cmp -s "$data/DAZODAR.TXT" "$user_dir/DAZODAR.TXT" || fail "--reset-data did not put the installed level file back"
cmp -s "$work/scores.txt" "$user_dir/VELMORRES.TXT" || fail "--reset-data changed the high-score file"

# A folder shared by a group (umask 002): every copy is writable by the group, so each player
# of the group can save in it.
(umask 002 && "$prefix/bin/velmor" --reset-data --dir "$work/shared" >/dev/null) || fail "could not fill a shared folder"
for f in "$data"/*; do
  mode=$(stat -c %a "$work/shared/$(basename "$f")")
  [ "$mode" = 664 ] || fail "$(basename "$f") was copied with mode $mode under umask 002"
done
echo "installed game test: passed"
