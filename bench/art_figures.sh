#!/usr/bin/env bash
# Prints the figures behind the art's rules, as the asset tests measure them on the generated
# pictures: every atom body's contrast against the floor, every letter's against its body, the
# wall's against the floor, the molecule pictures' scale, and where each level's molecule stands
# under its name (offsets in pixels, from the names as the game's own fonts measure them).
#
# usage: bench/art_figures.sh [BUILD_DIR]   (build by default; configured first if need be)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build=$(realpath -m "${1:-$root/build}")
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" -j"$(nproc)" --target velmor_assets_tests >/dev/null
# The tests print their figures only when asked to, and fail as usual where a rule is broken.
VELMOR_ART_FIGURES=1 "$build/tests/assets/velmor_assets_tests" \
  --gtest_filter='SpriteRules.Every*:SpriteRules.Walls*:PanelPictures.*' --gtest_brief=1
