#!/usr/bin/env bash
# Checks that every C and C++ source of ours is laid out as .clang-format says. With --fix it
# rewrites the files that differ instead; with file names it checks only those.
set -euo pipefail
cd "$(dirname "$0")/.."

fix=0
if [ "${1:-}" = "--fix" ]; then
  fix=1
  shift
fi
if [ $# -gt 0 ]; then
  files=("$@")
else
  mapfile -t files < <(git ls-files '*.cpp' '*.h' '*.c')
fi

if [ $fix -eq 1 ]; then
  clang-format -i "${files[@]}"
  exit 0
fi

# clang-format names each file and line that differs; the exit status says whether any did.
if ! clang-format --dry-run --Werror "${files[@]}"; then
  echo "check_format: the files above are not laid out as .clang-format says;" \
       "scripts/check_format.sh --fix FILE... rewrites them" >&2
  exit 1
fi
