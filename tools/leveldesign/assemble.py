#!/usr/bin/env python3
"""Writes the level file from the climbed levels: for each round the boards nearest to their
planned counts that rise without a drop of more than two moves (or the one named in a choice
file); then checks the curve and writes chosen.txt, which records where each level came from.
With --solver and --nodes, the levels made by their lower bound are first searched as the check
will search them, and rated by the optimum or the bound that search proves.

usage: assemble.py --out data/DAZODAR.TXT --solutions CLIMBED.txt DESIGN_DIR... [--choose FILE]
                   [--solver PATH --nodes 50000000]
Each DESIGN_DIR holds levelNN-KIND-SEED.txt files written by climb.py. A choice file has lines
"LEVEL FILE" to pick a board by hand. A level's rating is its proven optimal count, or for a
level too long to prove the lower bound at its start. Afterwards run
    velmor-solve data/DAZODAR.TXT --check --against CLIMBED.txt --solutions data/solutions.txt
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


def rate_by_search(solver, candidate, nodes):
    """Rates a level made by its lower bound as the check will: the solver searches it up to the
    check's node limit, and either proves it (rated by the optimum, stored with it) or rates it by
    the bound proven when it gave up."""
    result = kit.solve(solver, candidate["board"], candidate["molecule"], nodes)
    if result.status == "solved":
        candidate.update(rating=result.count, moves=result.count, bound=None, solution=result.moves)
    elif result.status == "gave up":
        candidate.update(rating=max(candidate["rating"], result.bound))


def curve(found, first, last):
    """One board per level of a round such that no level is rated more than two moves below the
    level before, as near to the planned counts as can be: a shortest path over the levels,
    whose steps cost how far each board is from its plan. None if no such choice exists."""
    best = {id(c): (abs(c["rating"] - PLAN[first][0]), [c]) for c in found[first]}
    for n in range(first + 1, last + 1):
        step = {}
        for c in found[n]:
            options = [(cost, path) for cost, path in best.values() if c["rating"] >= path[-1]["rating"] - 2]
            if options:
                cost, path = min(options, key=lambda o: o[0])
                step[id(c)] = (cost + abs(c["rating"] - PLAN[n][0]), path + [c])
        if not step:
            return None
        best = step
    return min(best.values(), key=lambda o: o[0])[1]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", required=True)
    ap.add_argument("--choose", help="a file of lines 'LEVEL FILE' that pick boards by hand")
    ap.add_argument("--solutions", required=True,
                    help="where to write the climbs' solutions, with a bound line for each level rated by its bound")
    ap.add_argument("--solver", help="with --nodes: velmor-solve, to rate the levels made by their bound as the check will")
    ap.add_argument("--nodes", type=int, default=0, help="the check's node limit a level")
    ap.add_argument("folders", nargs="+")
    args = ap.parse_args()
    chosen_by_hand = {}
    if args.choose:
        for line in open(args.choose):
            if line.strip() and not line.startswith("#"):
                level, path = line.split()
                chosen_by_hand[int(level)] = path
    found = {}
    for n in range(1, len(kit.NAMES) + 1):
        found[n] = candidates(args.folders, n)
        if n in chosen_by_hand:
            found[n] = [c for c in found[n] if os.path.basename(c["path"]) == os.path.basename(chosen_by_hand[n])]
        if not found[n]:
            print(f"no board for level {n}", file=sys.stderr)
            return 1
        if args.nodes:
            for c in found[n]:
                if c["bound"] is not None:
                    rate_by_search(args.solver, c, args.nodes)
    picks = {}
    for first, last in kit.ROUNDS:
        path = curve(found, first, last)
        if path is None:
            print(f"warning: levels {first} to {last} cannot rise without a drop of more than two", file=sys.stderr)
            path = [min(found[n], key=lambda c: abs(c["rating"] - PLAN[n][0])) for n in range(first, last + 1)]
        picks.update(zip(range(first, last + 1), path))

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
        rated = f"at least {c['rating']} moves (best found {c['moves']})" if c["bound"] is not None else f"{c['moves']} moves"
        print(f"level {n}: {rated}, planned {PLAN[n][0]}, {c['nodes']} positions, {c['kind']}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
