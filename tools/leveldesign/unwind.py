#!/usr/bin/env python3
"""Makes long levels that the solver proves quickly: the molecule is put together on a board of
one kind and taken apart again by backward moves, one atom after the other, each backward move
taking its atom one run further from its place. Played forward, every atom then needs exactly as
many moves as it has runs to go, each ending where a wall or an atom already stops it, so the
optimum sits at the simple bound and the search has little to prove; the length comes from the
board (long corridors) rather than from detours.

This is the one script that works out slides itself, and only backwards, to propose a start: the
solver judges every candidate (its optimum, its moves, every rule of a single level), and only
what it proves is written. Backward moves that an earlier atom already makes forward are allowed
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

DIRECTIONS = [(-1, 0), (1, 0), (0, -1), (0, 1)]


def runs_from(walls, target):
    """The fewest straight runs from each floor cell to `target`, stopping anywhere, with only the
    walls in the way (what the solver calls the runs between two cells)."""
    dist = {target: 0}
    frontier = [target]
    while frontier:
        following = []
        for r, c in frontier:
            for dr, dc in DIRECTIONS:
                rr, cc = r + dr, c + dc
                while walls[rr][cc] != "1":
                    if (rr, cc) not in dist:
                        dist[(rr, cc)] = dist[(r, c)] + 1
                        following.append((rr, cc))
                    rr, cc = rr + dr, cc + dc
        frontier = following
    return dist


class Unwinding:
    """One taking apart of the molecule on one board: which cells are taken, the forward moves
    made so far, and how many of them may repeat an earlier one."""

    def __init__(self, walls, reuse):
        self.walls = walls
        self.taken = {}
        self.used = set()
        self.reuse = reuse

    def blocked(self, cell):
        return self.walls[cell[0]][cell[1]] == "1" or cell in self.taken

    def backward(self, dist, cell, path):
        """The cells an atom at `cell` may have come from one run further away: a forward slide
        from there stops at `cell`, since the cell beyond it is blocked."""
        found = []
        for dr, dc in DIRECTIONS:
            if not self.blocked((cell[0] + dr, cell[1] + dc)):
                continue
            q = (cell[0] - dr, cell[1] - dc)
            while not self.blocked(q):
                if dist.get(q) == dist[cell] + 1 and q not in path and ((q, dr, dc) not in self.used or self.reuse > 0):
                    found.append(q)
                q = (q[0] - dr, q[1] - dc)
        return found

    def longest(self, rng, dist, start, steps, budget=400):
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
            options = self.backward(dist, path[-1], path)
            rng.shuffle(options)
            for q in options:
                tried += 1
                path.append(q)
                walk(path)
                path.pop()

        walk([start])
        return best

    def keep(self, path):
        for k in range(1, len(path)):
            (pr, pc), (qr, qc) = path[k - 1], path[k]
            move = (path[k], (pr > qr) - (pr < qr), (pc > qc) - (pc < qc))
            if move in self.used:
                self.reuse -= 1
            self.used.add(move)


def unwind(rng, walls, molecule, steps, reuse):
    """The board with the molecule taken apart on a random free spot, and the moves its atoms
    were taken back by; None where the molecule fits nowhere or row 2, column 2 is a wall."""
    rows, cols = len(walls), len(walls[0])
    cells = [(r, c, ch) for r, row in enumerate(molecule) for c, ch in enumerate(row) if ch != "0"]
    height = max(r for r, _, _ in cells) + 1
    width = max(c for _, c, _ in cells) + 1
    spots = [(dr, dc) for dr in range(1, rows - height) for dc in range(1, cols - width)
             if all(walls[r + dr][c + dc] == "0" for r, c, _ in cells)]
    if not spots:
        return None
    dr, dc = rng.choice(spots)
    targets = [(r + dr, c + dc, ch) for r, c, ch in cells]
    state = Unwinding(walls, reuse)
    state.taken = {(r, c): ch for r, c, ch in targets}
    dists = {(r, c): runs_from(walls, (r, c)) for r, c, _ in targets}
    remaining = list(range(len(targets)))
    total = 0
    starts = {}
    # Atoms are taken back one at a time, each the one of a few that goes furthest: played
    # forward, the last one taken back is the first to move, while the others still wait at
    # their starts and the ones taken back before it stand on the molecule.
    while remaining:
        rng.shuffle(remaining)
        best = None
        for i in remaining[:6]:
            r, c, ch = targets[i]
            del state.taken[(r, c)]
            path = state.longest(rng, dists[(r, c)], (r, c), steps)
            state.taken[(r, c)] = ch
            if best is None or len(path) > len(best[1]):
                best = (i, path)
        i, path = best
        state.keep(path)
        r, c, ch = targets[i]
        del state.taken[(r, c)]
        state.taken[path[-1]] = ch
        starts[i] = path[-1]
        total += len(path) - 1
        remaining.remove(i)
    grid = [list(row) for row in walls]
    for i, (r, c) in starts.items():
        grid[r][c] = targets[i][2]
    if grid[1][1] == "1":
        return None
    return grid, total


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
        made = None
        for _ in range(args.tries):
            made = unwind(rng, walls, molecule, args.steps, args.reuse)
            if made and low <= made[1] <= high:
                break
            made = None
        if not made:
            continue
        grid, total = made
        level = {"name": given["name"], "board": ["".join(row) for row in grid], "molecule": molecule}
        report = solver.judge(level, args.level, args.nodes)
        candidates += 1
        proven = report["status"] == "solved" and not kit.kept_rules(report)
        print(f"level {args.level} {args.kind} {args.seed}: candidate {candidates} taken back in {total} moves: "
              f"{report['status']}, optimum {report['optimum']}, {report['detours']} detours, "
              f"{report['positions']} positions, lower bound {report['lower_bound']}, simple bound {report['simple_bound']}" + ("" if proven else f", breaks {kit.kept_rules(report)}"),
              flush=True)
        if proven:
            ident = args.seed * 1000 + candidates
            design = {"level": args.level, "name": given["name"], "kind": args.kind, "seed": ident,
                      "board": level["board"], "molecule": molecule}
            design.update(kit.measures(report))
            kit.write_design(os.path.join(args.out, f"level{args.level:02d}-{args.kind}-{ident}.json"), design)
    return 0


if __name__ == "__main__":
    sys.exit(main())
