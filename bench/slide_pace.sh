#!/usr/bin/env bash
# The pace of a slide on screen: runs the window test of a ten-cell slide (tests/window/
# slide_frames.sh, a grabber reading the row from a private Xvfb as fast as it answers) ROUNDS
# times at each factor and prints, for each run, the mean time between the slide's pictures, its
# standard deviation and the extremes. Every one of the 40 places of the atom reaches the screen
# once in each run (the test fails otherwise); a machine busy with other work stretches single
# pauses, which shows as a larger spread.
#
# With PEER naming another build of the game (one that shows each picture as soon as it is
# drawn), its runs take turns with this build's in the same run.
#
# On a machine busy with other work, NICE (for example -10, which needs the right to raise a
# priority) runs both games at that priority, so that the others' work stretches their pauses less.
#
# usage: bench/slide_pace.sh [FACTOR...]   (default: 1 2; ROUNDS=3 by default)
# Environment: VELMOR_BUILD (default build), ROUNDS, PEER (a velmor binary), NICE.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${VELMOR_BUILD:-build}")
factors=("$@")
[ ${#factors[@]} -gt 0 ] || factors=(1 2)
rounds=${ROUNDS:-3}
for tool in "$build/app/velmor" "$build/tests/window/velmor-grab-frames"; do
  [ -x "$tool" ] || { echo "slide_pace: $tool is missing: build the game and its window tests first" >&2; exit 1; }
done
games=("$build/app/velmor")
[ -z "${PEER:-}" ] || games+=("$(realpath "$PEER")")
labels=(this peer)
if [ -n "${NICE:-}" ]; then
  wrappers=$(mktemp -d)
  trap 'rm -rf "$wrappers"' EXIT
  for i in "${!games[@]}"; do
    printf '#!/bin/sh\nexec nice -n %s %s "$@"\n' "$NICE" "${games[$i]}" >"$wrappers/${labels[$i]}"
    chmod +x "$wrappers/${labels[$i]}"
    games[i]="$wrappers/${labels[$i]}"
  done
fi
for factor in "${factors[@]}"; do
  for round in $(seq "$rounds"); do
    for i in "${!games[@]}"; do
      game=${games[$i]}
      which=${labels[$i]}
      bash tests/window/slide_frames.sh "$game" "$build" "$build/tests/window/velmor-grab-frames" "$factor" >/dev/null
      echo "factor $factor, run $round, $which: $(grep '^slide intervals' "$build/tests/window/slide_frames_$factor/analysis.txt")"
    done
  done
done
