#!/usr/bin/env bash
# Sets the machine up, builds the game, prepares its game directory and starts it there; its
# arguments (--scale N, for one) go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --game

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target velmor velmor_assets
bash scripts/prepare_game_dir.sh build run
cd run
exec ../build/app/velmor "$@"
