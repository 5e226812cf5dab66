#!/usr/bin/env bash
# Builds the game as a web page into build-web/: velmor.html, its script, its WebAssembly, the
# hint worker's script and WebAssembly, the packed game directory and music, the icons, the web app manifest, the help and the service
# worker. The folder is the whole page and can be copied to any static web host.
#   scripts/build_web.sh           the set-up (scripts/setup.sh: the toolchain and the libraries of
#                                  build-web-deps/, when missing), then the page
#   scripts/build_web.sh --deps    only the libraries: FreeType for WebAssembly from Debian's source
# The native build's asset generator makes the pictures and the music (in build/ unless
# VELMOR_NATIVE_BUILD names another build folder).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

deps="$root/build-web-deps"
out="$root/build-web"
native="${VELMOR_NATIVE_BUILD:-$root/build}"
jobs=${VELMOR_JOBS:-$(nproc)}

# Debian's emscripten runs its JavaScript parts with the machine's Node, which finds Debian's
# Node modules (acorn) only when told where they are.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"

# FreeType as Debian ships it, built for WebAssembly without the optional libraries it can use
# (they are not there for WebAssembly, and the game's fonts need none of them). Kept in
# build-web-deps/freetype until that folder is removed.
build_freetype() {
  local prefix="$deps/freetype"
  local modules="$root/platform/web/freetype_modules.h"
  # Built again when the list of modules changes.
  if [ -f "$prefix/lib/libfreetype.a" ] && cmp -s "$modules" "$prefix/freetype_modules.h"; then
    return
  fi
  rm -rf "$prefix"
  echo "build_web: building FreeType for WebAssembly into $prefix"
  local work="$deps/freetype-build"
  rm -rf "$work"
  mkdir -p "$work"
  # Through a private apt configuration of its own: the machine's source lists stay as they are.
  bash "$root/scripts/fetch_source_package.sh" freetype "$work" >/dev/null ||
    { echo "build_web: apt cannot fetch FreeType's source package" >&2; exit 1; }
  # Unpacked with Debian's patches, so that the glyphs come out as the system's FreeType draws them.
  (cd "$work" && dpkg-source -x ./freetype_*.dsc src >"$work/unpack.log" 2>&1) || { cat "$work/unpack.log" >&2; exit 1; }
  emcmake cmake -S "$work/src" -B "$work/build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DBUILD_SHARED_LIBS=OFF -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON \
    -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_BROTLI=ON \
    "-DCMAKE_C_FLAGS=-DFT_CONFIG_MODULES_H=\"<freetype_modules.h>\" -I$root/platform/web" >"$work/configure.log" 2>&1 ||
    { cat "$work/configure.log" >&2; exit 1; }
  cmake --build "$work/build" -j"$jobs" >"$work/build.log" 2>&1 || { tail -40 "$work/build.log" >&2; exit 1; }
  cmake --install "$work/build" >/dev/null
  cp "$modules" "$prefix/freetype_modules.h"
  rm -rf "$work"
}

if [ "${1:-}" = "--deps" ]; then
  mkdir -p "$deps"
  build_freetype
  exit 0
fi

# Whatever the machine lacks first (the set-up builds the libraries above as well); the test
# command has done it already.
if [ "${VELMOR_SETUP_DONE:-0}" != 1 ]; then
  bash "$root/scripts/setup.sh"
fi

# The pictures and music from the native build's generator, up to date.
if [ ! -f "$native/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$native" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$native" -j"$jobs" --target velmor_assets >/dev/null

# The program, compiled in a build folder of its own.
objects="$root/build-web-obj"
emcmake cmake -S "$root" -B "$objects" -DCMAKE_BUILD_TYPE=Release -DVELMOR_WEB_FREETYPE="$deps/freetype" >/dev/null
cmake --build "$objects" -j"$jobs" --target velmor_web velmor_hint_worker

# The page: the program, the HTML around it and the packed game directory with the fonts.
stage="$objects/gamedir"
rm -rf "$stage"
mkdir -p "$stage"
# The pictures at the game's own size only: the page enlarges them itself, and the larger
# versions (NAME.2x.bmp and so on) would make the download many times longer.
find "$native/gamedir" -maxdepth 1 -type f ! -name '*.[0-9]x.bmp' -exec cp {} "$stage/" \;
cp "$root/data/DAZODAR.TXT" "$root/data/VELMORRES.TXT" "$root/data/solutions.txt" "$stage/"
rm -rf "$out"
mkdir -p "$out"
/usr/bin/python3 "$root/platform/web/pack_game_dir.py" "$stage" "$root/platform/web/web_font_files.h" \
  "$out/velmor-game.pack" "$out/velmor-music.pack"
cp "$objects/app/velmor.js" "$objects/app/velmor.wasm" "$out/"
# The hint worker's script and module, which the page starts after its first picture.
cp "$objects/platform/web/velmor-hints.js" "$objects/platform/web/velmor-hints.wasm" "$out/"
/usr/bin/python3 "$root/platform/web/make_icons.py" "$stage/velmor_icon.bmp" "$out"
cp "$root/platform/web/help.html" "$root/platform/web/velmor.webmanifest" "$out/"
# The large files take their contents' hash into their names, so that a browser may keep them for
# good; the page, its service worker and the list of names say which they are.
/usr/bin/python3 "$root/platform/web/name_page_files.py" "$root/platform/web" "$out"
echo "build_web: the page is in $out (scripts/serve_web.sh serves it)"
