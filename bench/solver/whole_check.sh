#!/usr/bin/env bash
# The levels test's whole check timed: velmor-solve on the shipped level file with every rule of a
# finished set of levels, the stored solutions and the waivers that tests/levels/CMakeLists.txt
# gives, on two threads. Prints the wall time and the processor time of each program given, one
# after the other in the same run, so that two builds (before and after a change) meet the same
# load; the limit the test must keep is five minutes on two cores.
#
#   bench/solver/whole_check.sh SOLVER [SOLVER...]
set -euo pipefail
cd "$(dirname "$0")/../.."
[ $# -ge 1 ] || { sed -n '2,8p' "$0" >&2; exit 2; }

# The waivers exactly as the test passes them: every "--waive ARG" of the test's command.
mapfile -t waivers < <(grep -o -- '--waive [^ )]*' tests/levels/CMakeLists.txt | tr ' ' '\n')
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for solver in "$@"; do
  status=0
  /usr/bin/time -f '%e %U %S' -o "$work/time" "$solver" data/DAZODAR.TXT --all-rules \
    --against data/solutions.txt --threads 2 "${waivers[@]}" >"$work/out" 2>&1 || status=$?
  read -r wall user sys <"$work/time"
  verdict=$([ "$status" -eq 0 ] && echo "every rule kept" || echo "exit status $status")
  printf '%s: %s s wall, %s s processor (user %s, system %s), %s\n' "$solver" "$wall" \
    "$(awk -v u="$user" -v s="$sys" 'BEGIN { printf "%.2f", u + s }')" "$user" "$sys" "$verdict"
done
