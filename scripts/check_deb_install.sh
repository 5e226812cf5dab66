#!/usr/bin/env bash
# Checks that the Debian package brings everything the game needs on a fresh Debian 12: it makes
# a minimal bookworm system with debootstrap, installs the package there with
# `apt-get install ./velmor_*.deb`, and starts the installed game in it, first with SDL's dummy
# video driver and then in a real window on Xvfb, from a folder without a level file and with a
# fresh home. It downloads a few hundred megabytes and takes minutes, so the test command does
# not run it.
#
# usage: scripts/check_deb_install.sh [PACKAGE.deb]
#   Without a package, one is made with `cpack -G DEB` from the build in build/.
# Needs root, debootstrap and the network to Debian's mirror (MIRROR overrides it).
set -euo pipefail
cd "$(dirname "$0")/.."

mirror=${MIRROR:-http://deb.debian.org/debian}
fail() {
  echo "check_deb_install: FAIL: $*" >&2
  exit 1
}
[ "$(id -u)" -eq 0 ] || fail "debootstrap and chroot need root"
command -v debootstrap >/dev/null || fail "debootstrap is missing: apt-get install debootstrap"

work=$(mktemp -d "${TMPDIR:-/var/tmp}/velmor-deb-check-XXXXXX")
system="$work/system"
cleanup() {
  umount "$system/proc" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

if [ $# -ge 1 ]; then
  deb=$(realpath "$1")
else
  cmake --build build -j"$(nproc)" >/dev/null
  cpack -G DEB --config build/CPackConfig.cmake -B "$work/package" >/dev/null
  deb=$(find "$work/package" -maxdepth 1 -name 'velmor_*.deb')
fi
[ -f "$deb" ] || fail "no package to check"
echo "check_deb_install: package $(basename "$deb"): $(dpkg-deb --field "$deb" Depends)"

echo "check_deb_install: making a minimal Debian 12 in $system"
debootstrap --variant=minbase bookworm "$system" "$mirror" >"$work/debootstrap.log" 2>&1 ||
  fail "debootstrap failed: $(tail -n 20 "$work/debootstrap.log")"
mount -t proc proc "$system/proc"
# Debian's own PATH for users, /usr/games included: the package puts the game there.
in_system() { chroot "$system" env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin:/usr/local/games:/usr/games "$@"; }

cp "$deb" "$system/tmp/"
echo "check_deb_install: apt-get install ./$(basename "$deb")"
in_system sh -c "cd /tmp && apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq ./$(basename "$deb")" \
  >"$work/apt.log" 2>&1 || fail "apt-get install failed: $(tail -n 20 "$work/apt.log")"
grep -E '^(Setting up|Unpacking) ' "$work/apt.log" | wc -l | xargs echo "check_deb_install: packages set up:"

missing=$(in_system ldd /usr/games/velmor | grep 'not found' || true)
[ -z "$missing" ] || fail "libraries the program cannot find: $missing"
in_system fc-match -f '%{family}\n' 'Liberation Sans' | grep 'Liberation Sans' >/dev/null || fail "no Liberation Sans font"
in_system fc-match -f '%{family}\n' 'Liberation Mono' | grep 'Liberation Mono' >/dev/null || fail "no Liberation Mono font"

# Started from an empty folder with a fresh home, as the desktop menu starts it. The game runs
# until it is stopped, so `timeout` ending it (status 124) means it started and kept running.
run_game() {
  local status=0
  in_system sh -c "rm -rf /tmp/home /tmp/start && mkdir -p /tmp/home /tmp/start && cd /tmp/start &&
    HOME=/tmp/home SDL_AUDIODRIVER=dummy $1 timeout 5 velmor" >"$work/game.log" 2>&1 || status=$?
  [ "$status" -eq 124 ] || fail "the game ($1) ended with status $status: $(cat "$work/game.log")"
  [ ! -s "$work/game.log" ] || fail "the game ($1) reported: $(cat "$work/game.log")"
  for f in DAZODAR.TXT VELMORRES.TXT dazodar.wav ab00.bmp finish.bmp; do
    [ -f "$system/tmp/home/.local/share/velmor/$f" ] || fail "the per-user folder lacks $f after a start ($1)"
  done
}
run_game "SDL_VIDEODRIVER=dummy"
echo "check_deb_install: the game starts with the dummy video driver and fills ~/.local/share/velmor"

# A real window on a virtual display. Xvfb and the X tools are only for this check.
in_system sh -c "DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends xvfb x11-utils" \
  >>"$work/apt.log" 2>&1 || fail "could not install Xvfb for the window check"
in_system sh -c "Xvfb :7 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 & echo \$! >/tmp/xvfb.pid; sleep 2"
run_game "DISPLAY=:7" &
game_check=$!
shown=""
for _ in $(seq 40); do
  if in_system sh -c "DISPLAY=:7 xwininfo -root -tree" 2>/dev/null | grep '"Velmor": ' >/dev/null; then
    shown=yes
    break
  fi
  sleep 0.1
done
wait "$game_check" || exit 1
in_system sh -c 'kill $(cat /tmp/xvfb.pid)' || true
[ -n "$shown" ] || fail "no window named Velmor showed on the virtual display"
echo "check_deb_install: the game shows its window on Xvfb"
echo "check_deb_install: PASS"
