#!/usr/bin/env python3
"""Makes long levels that the solver proves quickly: the molecule is put together on a board of
one kind and taken apart again by backward moves, one atom after the other, each backward move
taking its atom one run further from its place. Played forward, every atom then needs exactly as
many moves as it has runs to go, each ending where a wall or an atom already stops it, so the
optimum sits at the simple bound and the search has little to prove; the length comes from the
board (long corridors) rather than from detours.

Where a slide stops and how many runs lie between two cells come from the solver (--slides,
--runs), which also judges every candidate (its optimum, its moves, every rule of a single
level); only what it proves is written. Backward moves that an earlier atom already makes forward are allowed
only a few times (--reuse), so that the atoms do not all travel the same route one after another.

usage: unwind.py --solver PATH --levels FILE --level N --kind KIND --size ROWSxCOLUMNS
                 --moves LOW-HIGH [--steps S] [--reuse R] [--nodes N] [--seconds S] [--seed S] --out DIR
Writes DIR/levelNN-KIND-ID.json (the format climb.py writes, ID = seed x 1000 + candidate number)
for every candidate the solver proves within --nodes positions.
"""
import argparse
import os
import random
import sys
import time

import boards
import levelkit as kit

class Unwinding:
    """One taking apart of the molecule on one board: which cells are taken, the forward moves
    made so far, and how many of them may repeat an earlier one."""

    def __init__(self, walls, molecule, targets, reuse):
        self.walls = walls
        self.molecule = molecule
        self.targets = targets
        self.taken = {(r, c): ch for r, c, ch in targets}
        self.used = set()
        self.reuse = reuse
        self.remaining = list(range(len(targets)))
        self.starts = {}
        self.total = 0
        self.few = []

    def board(self, without):
        """The board with the atoms on their taken cells, less the one on `without`."""
        grid = [list(row) for row in self.walls]
        for (r, c), ch in self.taken.items():
            if (r, c) != without:
                grid[r][c] = ch
        return {"board": ["".join(row) for row in grid], "molecule": self.molecule}

    def backward(self, onto, dist, cell, path):
        """The cells an atom at `cell` may have come from one run further away: a forward slide
        from there stops at `cell`."""
        return [q for q, step in onto.get(cell, [])
                if dist.get(q) == dist[cell] + 1 and q not in path
                and ((q,) + step not in self.used or self.reuse > 0)]

    def longest(self, rng, onto, dist, start, steps, budget=400):
        """The longest chain of backward moves from `start` found by a depth-first search of at
        most `budget` cells, each move one run further away, at most `steps` moves."""
        best = [start]
        tried = 0

        def walk(path):
            nonlocal best, tried
            if len(path) > len(best):
                best = list(path)
            if len(path) - 1 >= steps or tried > budget:
                return
            options = self.backward(onto, dist, path[-1], path)
            rng.shuffle(options)
            for q in options:
                tried += 1
                path.append(q)
                walk(path)
                path.pop()

        walk([start])
        return best

    def choose(self, rng):
        """The few atoms of which the next one is taken back, and their places."""
        rng.shuffle(self.remaining)
        self.few = self.remaining[:6]
        return [(self.targets[i][0], self.targets[i][1]) for i in self.few]

    def take_back(self, rng, arrivals, runs, steps):
        """Takes back the one of the chosen atoms that goes furthest, `arrivals` saying for each
        where slides stop without it: played forward, the last one taken back is the first to
        move, while the others still wait at their starts and the ones taken back before it stand
        on the molecule."""
        best = None
        for i, onto in zip(self.few, arrivals):
            r, c, _ = self.targets[i]
            path = self.longest(rng, onto, runs[(r, c)], (r, c), steps)
            if best is None or len(path) > len(best[1]):
                best = (i, path)
        i, path = best
        for k in range(1, len(path)):
            (pr, pc), (qr, qc) = path[k - 1], path[k]
            move = (path[k], (pr > qr) - (pr < qr), (pc > qc) - (pc < qc))
            if move in self.used:
                self.reuse -= 1
            self.used.add(move)
        r, c, ch = self.targets[i]
        del self.taken[(r, c)]
        self.taken[path[-1]] = ch
        self.starts[i] = path[-1]
        self.total += len(path) - 1
        self.remaining.remove(i)

    def grid(self):
        grid = [list(row) for row in self.walls]
        for i, (r, c) in self.starts.items():
            grid[r][c] = self.targets[i][2]
        return grid


def arrivals_of(solver, number, boards_wanted):
    """For each board, seen from an atom that is not on it: for every cell, the forward slides
    that stop on it, as {cell: [(from, step)]}. One run of the solver answers for all."""
    found = []
    for stops, _ in solver.slides(boards_wanted, number):
        onto = {}
        for start, ends in stops.items():
            for step, stop in ends.items():
                onto.setdefault(stop, []).append((start, step))
        found.append(onto)
    return found


def unwind(rng, solver, number, walls, molecule, steps, reuse, count):
    """`count` takings apart of the molecule on the board, each on a random free spot: the
    boards with the atoms at their starts and the moves they were taken back by. They go on side
    by side, so that one run of the solver tells where the slides stop for all of them at each
    step. Empty where the molecule fits nowhere."""
    rows, cols = len(walls), len(walls[0])
    cells = [(r, c, ch) for r, row in enumerate(molecule) for c, ch in enumerate(row) if ch != "0"]
    height = max(r for r, _, _ in cells) + 1
    width = max(c for _, c, _ in cells) + 1
    spots = [(dr, dc) for dr in range(1, rows - height) for dc in range(1, cols - width)
             if all(walls[r + dr][c + dc] == "0" for r, c, _ in cells)]
    if not spots:
        return []
    states = []
    for _ in range(count):
        dr, dc = rng.choice(spots)
        states.append(Unwinding(walls, molecule, [(r + dr, c + dc, ch) for r, c, ch in cells], reuse))
    # The runs depend on the walls alone: one table serves every taking apart.
    _, runs = solver.slides([{"board": ["".join(row) for row in walls], "molecule": molecule}], number, runs=True)[0]
    for _ in cells:
        chosen = [state.choose(rng) for state in states]
        wanted = [state.board(place) for state, places in zip(states, chosen) for place in places]
        arrivals = arrivals_of(solver, number, wanted)
        at = 0
        for state, places in zip(states, chosen):
            state.take_back(rng, arrivals[at:at + len(places)], runs, steps)
            at += len(places)
    return [(state.grid(), state.total) for state in states]


def judge(solver, args, given, grid, total, candidates):
    """Has the solver judge one taking apart, and writes it as a design when it is proven."""
    molecule = given["molecule"]
    level = {"name": given["name"], "board": ["".join(row) for row in grid], "molecule": molecule}
    report = solver.judge(level, args.level, args.nodes)
    proven = report["status"] == "solved" and not kit.kept_rules(report)
    print(f"level {args.level} {args.kind} {args.seed}: candidate {candidates} taken back in {total} moves: "
          f"{report['status']}, optimum {report['optimum']}, {report['detours']} detours, "
          f"{report['positions']} positions, lower bound {report['lower_bound']}, "
          f"simple bound {report['simple_bound']}" + ("" if proven else f", breaks {kit.kept_rules(report)}"),
          flush=True)
    if proven:
        ident = args.seed * 1000 + candidates
        design = {"level": args.level, "name": given["name"], "kind": args.kind, "seed": ident,
                  "board": level["board"], "molecule": molecule}
        design.update(kit.measures(report))
        kit.write_design(os.path.join(args.out, f"level{args.level:02d}-{args.kind}-{ident}.json"), design)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--solver", required=True, help="velmor-solve")
    ap.add_argument("--levels", required=True, help="the level file that gives the level's molecule")
    ap.add_argument("--level", type=int, required=True)
    ap.add_argument("--kind", choices=boards.KINDS, required=True)
    ap.add_argument("--size", default="14x14", help="rows x columns, e.g. 13x14")
    ap.add_argument("--moves", required=True, help="the wanted length of the backward moves, LOW-HIGH")
    ap.add_argument("--steps", type=int, default=9, help="the most backward moves of one atom")
    ap.add_argument("--reuse", type=int, default=10, help="how many moves may repeat an earlier atom's")
    ap.add_argument("--tries", type=int, default=200, help="takings apart tried on one board")
    ap.add_argument("--nodes", type=int, default=3000000, help="the solver's limit of positions a candidate")
    ap.add_argument("--seconds", type=float, default=120)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--out", required=True)
    args = ap.parse_args()
    solver = kit.Solver(args.solver)
    found = [lv for lv in solver.read(args.levels) if lv["level"] == args.level]
    if not found:
        raise SystemExit(f"unwind.py: {args.levels} holds no level {args.level}")
    given = found[0]
    molecule = given["molecule"]
    low, _, high = args.moves.partition("-")
    low, high = int(low), int(high or low)
    rng = random.Random(args.seed)
    rows, cols = map(int, args.size.lower().split("x"))
    os.makedirs(args.out, exist_ok=True)
    stop = time.time() + args.seconds
    candidates = 0
    while time.time() < stop:
        walls = [["1" if ch == "1" else "0" for ch in row] for row in boards.make(args.kind, rng, rows, cols, molecule)]
        made = [m for m in unwind(rng, solver, args.level, walls, molecule, args.steps, args.reuse, args.tries)
                if low <= m[1] <= high]
        # Every taking apart of the wanted length is judged, the board's in turn.
        for grid, total in made:
            if time.time() >= stop:
                break
            candidates += 1
            judge(solver, args, given, grid, total, candidates)
    return 0


if __name__ == "__main__":
    sys.exit(main())
