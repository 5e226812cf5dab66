#!/usr/bin/env bash
# Serves the web page that scripts/build_web.sh made, to this machine only, and prints its address.
#   scripts/serve_web.sh [PORT]     (default 8000; the folder served is build-web/)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="${VELMOR_WEB_DIR:-$root/build-web}"
port="${1:-8000}"
if [ ! -f "$dir/velmor.html" ]; then
  echo "serve_web: there is no page in $dir; scripts/build_web.sh makes it" >&2
  exit 1
fi
exec node "$root/scripts/serve_web.mjs" "$dir" "$port"
