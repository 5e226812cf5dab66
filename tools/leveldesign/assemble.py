#!/usr/bin/env python3
"""Writes the level file from the climbed levels: for each level the board nearest to its
planned count (the cheaper proof on a tie), or the one named in a choice file; then checks the
curve and writes chosen.txt, which records where each level came from.

usage: assemble.py --out data/DAZODAR.TXT --solutions CLIMBED.txt DESIGN_DIR... [--choose FILE]
Each DESIGN_DIR holds levelNN-KIND-SEED.txt files written by climb.py. A choice file has lines
"LEVEL FILE" to pick a board by hand. A level's rating is its proven optimal count, or for a
level too long to prove the lower bound at its start. Afterwards run
    velmor-solve data/DAZODAR.TXT --check --nodes 10000000 --against CLIMBED.txt --solutions data/solutions.txt
to prove every level again and store the solutions (for a level rated by its bound, the climb's
solution and the bound the check proves), and levels_table.py for docs/levels.md.
"""
import argparse
import glob
import os
import sys

import levelkit as kit
from plan import PLAN

HERE = os.path.dirname(os.path.abspath(__file__))


def candidates(folders, level):
    return [kit.read_design(path) for folder in folders
            for path in glob.glob(os.path.join(folder, f"level{level:02d}-*.txt"))]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", required=True)
    ap.add_argument("--choose", help="a file of lines 'LEVEL FILE' that pick boards by hand")
    ap.add_argument("--solutions", required=True,
                    help="where to write the climbs' solutions, with a bound line for each level rated by its bound")
    ap.add_argument("folders", nargs="+")
    args = ap.parse_args()
    chosen_by_hand = {}
    if args.choose:
        for line in open(args.choose):
            if line.strip() and not line.startswith("#"):
                level, path = line.split()
                chosen_by_hand[int(level)] = path
    picks = {}
    for n in range(1, len(kit.NAMES) + 1):
        found = candidates(args.folders, n)
        if n in chosen_by_hand:
            found = [c for c in found if os.path.basename(c["path"]) == os.path.basename(chosen_by_hand[n])]
        if not found:
            print(f"no board for level {n}", file=sys.stderr)
            return 1
        target = PLAN[n][0]
        picks[n] = min(found, key=lambda c: (abs(c["rating"] - target), c["bound"] is not None, c["nodes"]))

    problems = []
    for first, last in kit.ROUNDS:
        for n in range(first + 1, last + 1):
            if picks[n]["rating"] < picks[n - 1]["rating"] - 2:
                problems.append(f"level {n} is rated {picks[n]['rating']} moves, more than two fewer than level {n - 1}")
    for n, c in picks.items():
        if not kit.quarter_rule_holds(kit.grid_of(c["board"]), c["solution"]):
            problems.append(f"level {n} starts with more than a quarter of its atoms in place")
    mirrored = sum(kit.mirror_symmetric(kit.grid_of(c["board"])) for c in picks.values())
    if 2 * mirrored > len(picks):
        problems.append(f"{mirrored} of {len(picks)} boards are mirror-symmetric")
    for p in problems:
        print("warning: " + p, file=sys.stderr)

    lines = ["Velmor levels: a board, a \"+\" line, then the molecule; \"0\" floor, \"1\" wall.",
             "Atom codes are listed in docs/atoms.md."]
    for n, name in enumerate(kit.NAMES, start=1):
        lines.append(f"* {n} {name}")
        lines += picks[n]["board"] + ["+"] + picks[n]["molecule"]
    with open(args.out, "w", newline="") as f:
        f.write("".join(line + "\r\n" for line in lines))
    with open(args.solutions, "w") as f:
        f.write("# The climbs' solutions; a level rated by its lower bound has a bound line.\n")
        for n, c in picks.items():
            f.write(f"{n} {len(c['solution'])} {' '.join(c['solution'])}\n")
            if c["bound"] is not None:
                f.write(f"{n} bound {c['bound']}\n")
    with open(os.path.join(HERE, "chosen.txt"), "w") as f:
        f.write("# The climbed board each level of the level file came from: level, kind of board, seed, rating,\n"
                "# and \"bound\" where the rating is the lower bound.\n")
        for n, c in picks.items():
            f.write(f"{n} {c['kind']} {os.path.basename(c['path']).split('-')[-1][:-4]} {c['rating']}"
                    f"{' bound' if c['bound'] is not None else ''}\n")
    for n, c in picks.items():
        rated = f"at least {c['bound']} moves (best found {c['moves']})" if c["bound"] is not None else f"{c['moves']} moves"
        print(f"level {n}: {rated}, planned {PLAN[n][0]}, {c['nodes']} positions, {c['kind']}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
