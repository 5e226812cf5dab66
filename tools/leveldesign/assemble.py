#!/usr/bin/env python3
"""Writes the level file from the climbed levels: for each level the board nearest to its
planned count (the cheaper proof on a tie), or the one named in a choice file; then checks the
curve and writes chosen.txt, which records where each level came from.

usage: assemble.py --out data/DAZODAR.TXT DESIGN_DIR... [--choose FILE]
Each DESIGN_DIR holds levelNN-KIND-SEED.txt files written by climb.py. A choice file has lines
"LEVEL FILE" to pick a board by hand. Afterwards run
    velmor-solve data/DAZODAR.TXT --check --solutions data/solutions.txt
to prove every level again and store the solutions, and levels_table.py for docs/levels.md.
"""
import argparse
import glob
import os
import sys

import levelkit as kit
from plan import PLAN

HERE = os.path.dirname(os.path.abspath(__file__))


def candidates(folders, level):
    found = []
    for folder in folders:
        for path in glob.glob(os.path.join(folder, f"level{level:02d}-*.txt")):
            lines = open(path).read().splitlines()
            words = lines[0].split()
            found.append({"path": path, "moves": int(words[2]), "nodes": int(words[4]), "kind": words[6],
                          "board": lines[1:lines.index("+")],
                          "molecule": lines[lines.index("+") + 1:lines.index("=")],
                          "solution": lines[lines.index("=") + 1].split()})
    return found


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", required=True)
    ap.add_argument("--choose", help="a file of lines 'LEVEL FILE' that pick boards by hand")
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
        picks[n] = min(found, key=lambda c: (abs(c["moves"] - target), c["nodes"]))

    problems = []
    for first, last in kit.ROUNDS:
        for n in range(first + 1, last + 1):
            if picks[n]["moves"] < picks[n - 1]["moves"] - 2:
                problems.append(f"level {n} takes {picks[n]['moves']} moves, more than two fewer than level {n - 1}")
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
    with open(os.path.join(HERE, "chosen.txt"), "w") as f:
        f.write("# The climbed board each level of the level file came from: level, kind of board, seed, moves.\n")
        for n, c in picks.items():
            f.write(f"{n} {c['kind']} {os.path.basename(c['path']).split('-')[-1][:-4]} {c['moves']}\n")
    for n, c in picks.items():
        print(f"level {n}: {c['moves']} moves (planned {PLAN[n][0]}), {c['nodes']} positions, {c['kind']}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
