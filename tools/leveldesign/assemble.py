#!/usr/bin/env python3
"""Writes a level file from a base level file and climbed levels: each level that has climbed
designs gets, of them, the board that keeps its round's curve (no level more than two moves below
the longest before it in its round) nearest to the planned counts; every other level keeps its
board from the base file. Header lines carry the names the game's table gives the levels (read
through the solver). Also writes the climbs' solutions beside the base file's stored ones, and
records where each board came from in the choice record (chosen.txt).

usage: assemble.py --solver PATH --levels BASE --solutions BASE_SOLUTIONS --out NEW
                   --climbed CLIMBED [--choose FILE] [--record chosen.txt] DESIGN_DIR...
A choice file has lines "LEVEL DESIGN" that pick a design by its file name. Afterwards
    velmor-solve NEW --check --against CLIMBED --solutions SOLUTIONS
proves every level again and stores its optimal solution.
"""
import argparse
import glob
import os
import sys

import levelkit as kit

HERE = os.path.dirname(os.path.abspath(__file__))


def read_record(path):
    """The choice record: for each level the kind of board, the seed and the design it came from."""
    record = {}
    if path and os.path.exists(path):
        for line in open(path):
            words = line.split()
            if words and not line.startswith("#"):
                record[int(words[0])] = words[1:]
    return record


def curve_choice(options, first, last, planned):
    """One option per level of a round such that none is more than two moves below the longest
    before it in the round, as near to the planned counts as can be: a search over the levels
    that keeps, for every longest-so-far, the cheapest choice. None if no choice keeps the curve."""
    best = {0: (0, [])}  # the longest so far -> (distance from the plan, choices)
    for n in range(first, last + 1):
        step = {}
        for longest, (cost, path) in best.items():
            for option in options[n]:
                moves = option["optimum"]
                if moves < longest - 2:
                    continue
                key = max(longest, moves)
                total = cost + abs(moves - planned.get(n, moves))
                if key not in step or total < step[key][0]:
                    step[key] = (total, path + [option])
        if not step:
            return None
        best = step
    return min(best.values(), key=lambda o: o[0])[1]


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--solver", required=True)
    ap.add_argument("--levels", required=True, help="the base level file")
    ap.add_argument("--solutions", required=True, help="the base level file's stored solutions")
    ap.add_argument("--first", type=int, default=1, help="the game's number of the base file's first level")
    ap.add_argument("--out", required=True, help="the level file to write")
    ap.add_argument("--climbed", required=True, help="where to write the solutions of the new file's levels")
    ap.add_argument("--choose", help="a file of lines 'LEVEL DESIGN' that pick designs by hand")
    ap.add_argument("--record", default=os.path.join(HERE, "chosen.txt"), help="the choice record to bring up to date")
    ap.add_argument("folders", nargs="*")
    args = ap.parse_args()
    solver = kit.Solver(args.solver)

    # The base file as the solver reads it, with its stored solutions (searched for one position
    # only: the stored moves are all that is wanted here).
    base, _ = solver.run_file(args.levels, ["--against", args.solutions, "--nodes", "1"], args.first)
    record = read_record(args.record)
    picked = {}
    if args.choose:
        for line in open(args.choose):
            if line.strip() and not line.startswith("#"):
                level, name = line.split()
                picked[int(level)] = os.path.basename(name)
    designs = {}
    for folder in args.folders:
        for path in sorted(glob.glob(os.path.join(folder, "level*.json"))):
            design = kit.read_design(path)
            n = design["level"]
            if design.get("optimum") and (n not in picked or picked[n] == os.path.basename(path)):
                designs.setdefault(n, []).append(design)
    for n, name in picked.items():
        if n not in designs:
            print(f"assemble.py: no design {name} for level {n}", file=sys.stderr)
            return 1

    options = {}
    for level in base:
        n = level["level"]
        stored = level.get("stored") or {}
        moves = stored.get("moves") or []
        # A level still rated by a proven lower bound keeps that bound beside its best solution.
        kept = {"level": n, "board": level["board"], "molecule": level["molecule"],
                "optimum": stored.get("bound") or len(moves), "moves": moves, "bound": stored.get("bound"),
                "kept": True}
        options[n] = designs.get(n, [kept])
    planned = {n: min(o["optimum"] for o in opts) for n, opts in options.items()}
    try:
        from plan import PLAN
        planned.update({n: p["moves"][0] for n, p in PLAN.items() if n in options})
    except ImportError:
        pass
    chosen = {}
    numbers = sorted(options)
    for first, last in kit.ROUNDS:
        first, last = max(first, numbers[0]), min(last, numbers[-1])
        if first > last:
            continue
        path = curve_choice(options, first, last, planned)
        if path is None:
            print(f"assemble.py: warning: levels {first} to {last} cannot rise without a drop of more than two",
                  file=sys.stderr)
            path = [min(options[n], key=lambda o: abs(o["optimum"] - planned[n])) for n in range(first, last + 1)]
        chosen.update(zip(range(first, last + 1), path))

    names = {level["level"]: level["name"] for level in base}
    levels = [{"name": names[n], "board": chosen[n]["board"], "molecule": chosen[n]["molecule"]} for n in numbers]
    for level in base:
        if chosen[level["level"]]["molecule"] != level["molecule"]:
            print(f"assemble.py: the design for level {level['level']} has another molecule than the base file",
                  file=sys.stderr)
            return 1
    preamble = ["Velmor levels: a board, a \"+\" line, then the molecule; \"0\" floor, \"1\" wall.",
                "Atom codes are listed in docs/atoms.md."]
    with open(args.out, "w", newline="") as f:
        f.write("".join(line + "\r\n" for line in preamble) + kit.level_text(levels))
    with open(args.climbed, "w") as f:
        f.write("# The solutions the levels were made with, for velmor-solve --check --against.\n")
        f.write(kit.solutions_text({n: chosen[n]["moves"] for n in numbers}))
        f.write("".join(f"{n} bound {chosen[n]['bound']}\n" for n in numbers if chosen[n].get("bound")))
    for n in numbers:
        if not chosen[n].get("kept"):
            record[n] = [chosen[n]["kind"], str(chosen[n]["seed"]), os.path.basename(chosen[n]["path"])]
    if args.record:
        with open(args.record, "w") as f:
            f.write("# Where each board of the level file came from: level, kind of board, the climb's seed and its\n"
                    "# design file (\"-\" for boards made before the designs were kept as JSON).\n")
            for n in sorted(record):
                f.write(" ".join([str(n)] + record[n]) + "\n")
    for n in numbers:
        origin = "kept" if chosen[n].get("kept") else os.path.basename(chosen[n]["path"])
        print(f"level {n}: {chosen[n]['optimum']} moves ({origin})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
