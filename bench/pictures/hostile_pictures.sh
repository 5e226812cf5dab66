#!/usr/bin/env bash
# Measures what a folder of huge valid pictures costs the start: velmor-headless starts (level 1,
# the score file, all 74 pictures) in a copy of the game directory, once with the game's own
# pictures and once with every picture a valid 4096 x 4096 BMP of 24 bits, and prints the peak
# memory and the elapsed time of each, with the lines of the error box that name the pictures.
#
# usage: bench/pictures/hostile_pictures.sh BUILD_DIR
#   BUILD_DIR  a build with velmor-headless and the generated pictures (build/gamedir)
set -euo pipefail
build=$(cd "${1:?usage: hostile_pictures.sh BUILD_DIR}" && pwd)
root="$(cd "$(dirname "$0")/../.." && pwd)"
driver="$build/tools/headless/velmor-headless"
[ -x "$driver" ] || { echo "build velmor-headless first" >&2; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/velmor-pictures-XXXXXX")
trap 'rm -rf "$work"' EXIT

pictures=(ab{00..41}.bmp for{01..25}.bmp for{40..43}.bmp button.bmp dazodar.bmp finish.bmp)

# Starts the game in $1 and prints the peak memory in MB and the elapsed seconds.
measure() {
  local what=$1 dir=$2 out kb seconds
  out=$(cd "$dir" && printf 'state\n' | /usr/bin/time -f '%M %e' "$driver" 2>&1 >"$work/state.json" | tail -n 1)
  read -r kb seconds <<<"$out"
  printf '%-44s %8.1f MB %7.2f s\n' "$what" "$(echo "$kb / 1024" | bc -l)" "$seconds"
}

bash "$root/scripts/prepare_game_dir.sh" "$build" "$work/own" >/dev/null
measure "the game's own pictures" "$work/own"

# One 48 MB file under all 74 names (hard links, so the disk holds it once).
cp -r "$work/own" "$work/huge"
convert -size 4096x4096 gradient:red-blue -type TrueColor BMP3:"$work/huge.bmp"
for name in "${pictures[@]}"; do
  ln -f "$work/huge.bmp" "$work/huge/$name"
done
measure "${#pictures[@]} pictures of 4096 x 4096 pixels" "$work/huge"
# The error box, as the driver's state dump holds it: which pictures were refused and why.
grep -o '"[^"]*not loaded[^"]*"' "$work/state.json" | head -n 1 | cut -c 1-200 || true
