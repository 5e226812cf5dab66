#!/usr/bin/env bash
# Two builds of velmor-solve side by side: each level searched by one and then the other, round
# after round, so that the load of a shared machine falls on both alike. Prints each level's
# positions searched and the least processor time of each build over the rounds, and the totals.
#
#   bench/solver/compare_solvers.sh BEFORE AFTER [LEVELS] [ROUNDS] [NODES] [LEVEL_FILE]
#
# BEFORE, AFTER  two velmor-solve programs (any version: only the text output is read)
# LEVELS         the levels, as "23 31 34" (default: every level of the file)
# ROUNDS         how many times each level is searched by each (default 3)
# NODES          the node limit a level (default 50000000, the check's)
# LEVEL_FILE     the level file (default data/DAZODAR.TXT)
set -euo pipefail
cd "$(dirname "$0")/../.."

usage="usage: compare_solvers.sh BEFORE AFTER [LEVELS] [ROUNDS] [NODES] [LEVEL_FILE]"
before=${1:?$usage}
after=${2:?$usage}
file=${6:-data/DAZODAR.TXT}
levels=${3:-$(seq 1 "$(grep -c '^\*' "$file")")}
rounds=${4:-3}
nodes=${5:-50000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One search of one level on one thread: prints the processor time (user and system) and the
# positions searched, which the first line of the text output names.
search() {
  local solver=$1 level=$2
  /usr/bin/time -f '%U %S' -o "$work/time" "$solver" "$file" --level "$level" --threads 1 --nodes "$nodes" \
    >"$work/out" 2>/dev/null || true
  local positions
  positions=$(head -n 1 "$work/out" | sed -n 's/.* \([0-9][0-9]*\) nodes.*/\1/p')
  echo "$(awk '{print $1 + $2}' "$work/time") ${positions:-?}"
}

least() { awk -v a="$1" -v b="$2" 'BEGIN { print (a == "" || b < a) ? b : a }'; }

printf '%6s %12s %9s %12s %9s %7s\n' level positions before_s positions after_s speedup
total_before=0
total_after=0
for level in $levels; do
  best_before=""
  best_after=""
  for _ in $(seq "$rounds"); do
    read -r cpu positions_before < <(search "$before" "$level")
    best_before=$(least "$best_before" "$cpu")
    read -r cpu positions_after < <(search "$after" "$level")
    best_after=$(least "$best_after" "$cpu")
  done
  printf '%6s %12s %9.2f %12s %9.2f %7.2f\n' "$level" "$positions_before" "$best_before" "$positions_after" \
    "$best_after" "$(awk -v a="$best_before" -v b="$best_after" 'BEGIN { print (b > 0 ? a / b : 0) }')"
  total_before=$(awk -v a="$total_before" -v b="$best_before" 'BEGIN { print a + b }')
  total_after=$(awk -v a="$total_after" -v b="$best_after" 'BEGIN { print a + b }')
done
printf 'total: %.2f s before, %.2f s after, the least of %s rounds of each\n' "$total_before" "$total_after" "$rounds"
