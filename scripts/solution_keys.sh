#!/usr/bin/env bash
# Prints the velmor-headless commands that play a level's stored solution by keys, as a player
# would, from the moment the level has started: before each move the cursor goes to row 1,
# column 1 (it stops at the border) and counts out to the atom, Enter picks the atom up and the
# arrow slides it; from the second move on, Enter first puts down the atom slid before.
# One command a line; the last line is the arrow of the winning move.
#
# usage: scripts/solution_keys.sh SOLUTIONS_FILE LEVEL
set -euo pipefail
solutions=${1:?usage: solution_keys.sh SOLUTIONS_FILE LEVEL}
level=${2:?usage: solution_keys.sh SOLUTIONS_FILE LEVEL}
[ -r "$solutions" ] || { echo "solution_keys: $solutions: cannot be read" >&2; exit 1; }

awk -v level="$level" -v file="$solutions" '
  $1 == level && $2 != "bound" {
    found = 1
    for (i = 3; i <= NF; i++) {
      if ($i !~ /^r[0-9]+c[0-9]+[UDLR]$/) {
        print file ": level " level ": a move that cannot be read: " $i > "/dev/stderr"
        exit 1
      }
      split(substr($i, 2), rc, "c")
      row = rc[1] + 0
      col = rc[2] + 0
      d = substr($i, length($i), 1)
      arrow = (d == "U") ? "Up" : (d == "D") ? "Down" : (d == "L") ? "Left" : "Right"
      if (i > 3) print "key Enter"
      for (k = 0; k < 16; k++) print "key Up"
      for (k = 0; k < 15; k++) print "key Left"
      for (k = 1; k < row; k++) print "key Down"
      for (k = 1; k < col; k++) print "key Right"
      print "key Enter"
      print "key " arrow
    }
    exit 0
  }
  END {
    if (!found) {
      print file ": no stored solution of level " level > "/dev/stderr"
      exit 1
    }
  }' "$solutions"
