#!/usr/bin/env python3
"""Makes one level by climbing: a board of one kind holding the level's molecule, then small
changes (an atom moved to another cell, two atoms swapped, a wall cell added or taken away), each
judged by velmor-solve as the level it is meant to be, until the level has what is wanted of it.

What is wanted: an optimum within --moves, at least --detours detours (the optimum minus the
simple bound), at least --distinct of an optimal solution's moves distinct, proven within --nodes
positions, and every rule the solver judges for a single level kept (sealed walls, exactly the
molecule's atoms, row 2 column 2 open, no more than a quarter of the atoms pre-placed). A change
is kept when the solver proves it and it comes nearer to what is wanted; at an equal distance
only while the proof stays cheap, so the climb wanders over equal boards without drifting
towards slow ones. With --unlike FILE the board must also share no more than three quarters of
its interior cells with any other level of FILE.

usage: climb.py --solver PATH --levels FILE --level N --kind KIND --size ROWSxCOLUMNS
                --moves LOW[-HIGH] [--detours D] [--nodes N] [--seconds S] [--seed S]
                [--start DESIGN | --start-from-file] [--unlike FILE] --out DIR
The molecule is level N's in FILE (read through the solver). Writes DIR/levelNN-KIND-SEED.json
whenever the level comes nearer to what is wanted: the board, the molecule and the solver's
measures (optimum, simple bound, detours, distinct share, positions searched, moves).
"""
import argparse
import os
import random
import signal
import sys
import time

import boards
import levelkit as kit


def molecule_cells(molecule):
    return [(r, c, ch) for r, row in enumerate(molecule) for c, ch in enumerate(row) if ch != "0"]


def atoms_of(grid):
    return {(r, c): ch for r, row in enumerate(grid) for c, ch in enumerate(row) if ch not in "01"}


def spread(rng, board, molecule, reach):
    """The molecule's atoms on the board: the molecule put together on a free spot, then every
    atom carried to a free cell at most `reach` steps (along rows and columns, as the crow flies)
    from its place, so that the solver finds a level of about that many moves to start from."""
    rows, cols = len(board), len(board[0])
    cells = molecule_cells(molecule)
    height = max(r for r, _, _ in cells) + 1
    width = max(c for _, c, _ in cells) + 1
    spots = [(dr, dc) for dr in range(1, rows - height) for dc in range(1, cols - width)
             if all(board[r + dr][c + dc] == "0" for r, c, _ in cells)]
    if not spots:
        return None
    dr, dc = rng.choice(spots)
    grid = [row[:] for row in board]
    free = {(r, c) for r in range(rows) for c in range(cols) if board[r][c] == "0"}
    for r, c, _ in cells:
        free.discard((r + dr, c + dc))
    for r, c, ch in cells:
        near = sorted(cell for cell in free if 0 < abs(cell[0] - r - dr) + abs(cell[1] - c - dc) <= reach)
        if not near:
            return None
        to = rng.choice(near)
        free.discard(to)
        grid[to[0]][to[1]] = ch
    return grid


def mirrors(grid):
    rows, cols = len(grid), len(grid[0])
    walls = {(r, c) for r in range(rows) for c in range(cols) if grid[r][c] == "1"}
    found = []
    if all((r, cols - 1 - c) in walls for r, c in walls):
        found.append(lambda r, c: (r, cols - 1 - c))
    if all((rows - 1 - r, c) in walls for r, c in walls):
        found.append(lambda r, c: (rows - 1 - r, c))
    return found


def mutate(rng, grid, kind, wall_share):
    """One small change of the board, or None where the change would break the board's floor into
    pieces or touch the cursor's cell. Mirrored boards change their walls in mirrored pairs."""
    rows, cols = len(grid), len(grid[0])
    g = [row[:] for row in grid]
    atoms = list(atoms_of(g).items())
    floor = [(r, c) for r in range(1, rows - 1) for c in range(1, cols - 1) if g[r][c] == "0"]
    roll = rng.random()
    if roll < wall_share:
        r, c = rng.randrange(1, rows - 1), rng.randrange(1, cols - 1)
        if g[r][c] not in "01" or (r, c) == (1, 1):
            return None
        cells = {(r, c)}
        if kind == "mirrored":
            for mirror in mirrors(g):
                cells |= {mirror(rr, cc) for rr, cc in cells}
        value = "0" if g[r][c] == "1" else "1"
        for rr, cc in cells:
            if g[rr][cc] not in "01" or (rr, cc) == (1, 1):
                return None
            g[rr][cc] = value
        return g if boards.connected_floor(g) else None
    if roll < wall_share + (1 - wall_share) * 0.2 and len({ch for _, ch in atoms}) > 1:
        (a, ca), (b, cb) = rng.sample(atoms, 2)
        if ca == cb:
            return None
        g[a[0]][a[1]], g[b[0]][b[1]] = cb, ca
        return g
    for _ in range(rng.choice([1, 1, 1, 2])):
        (r, c), ch = rng.choice(list(atoms_of(g).items()))
        nr, nc = rng.choice(floor)
        if g[nr][nc] != "0":
            continue
        g[nr][nc], g[r][c] = ch, "0"
        floor = [(rr, cc) for rr in range(1, rows - 1) for cc in range(1, cols - 1) if g[rr][cc] == "0"]
    return g


def proven(report):
    """Whether the solver proved the level's optimum and every rule of a single level holds."""
    return report["status"] == "solved" and report["optimum"] and not kit.kept_rules(report)


class Climb:
    def __init__(self, args):
        self.args = args
        self.solver = kit.Solver(args.solver, plan_positions=args.plan_positions)
        self.rng = random.Random(args.seed * 1009 + args.level)
        self.goal = kit.Goal(args.moves, args.detours, args.distinct, args.design, args.detour_weight)
        found = [lv for lv in self.solver.read(args.levels) if lv["level"] == args.level]
        if not found:
            raise SystemExit(f"climb.py: {args.levels} holds no level {args.level}")
        self.given = found[0]
        self.molecule = self.given["molecule"]
        self.name = self.given["name"]
        self.unlike = self.solver.read(args.unlike) if args.unlike else None
        os.makedirs(args.out, exist_ok=True)
        self.path = os.path.join(args.out, f"level{args.level:02d}-{args.kind}-{args.seed}.json")
        self.stop = time.time() + args.seconds
        self.tries = 0

    def level(self, grid):
        return {"name": self.name, "board": ["".join(row) for row in grid], "molecule": self.molecule}

    def judge(self, grid, nodes=None):
        self.tries += 1
        return self.solver.judge(self.level(grid), self.args.level, nodes or self.args.nodes)

    def unlike_others(self, grid):
        """Whether the board shares no more than three quarters of its interior with any other
        level of the --unlike file (the level's own place there taken by this board)."""
        if self.unlike is None:
            return True
        levels = [self.level(grid) if lv["level"] == self.args.level else lv for lv in self.unlike]
        ok, most = self.solver.alike(levels, 1, self.args.level)
        if ok or most is None:
            return True
        # The file may break the rule elsewhere already; only a pair with this level counts.
        if self.args.level not in most["levels"]:
            return all(self.solver.alike([lv, self.level(grid)], 1, 2)[0] for lv in self.unlike
                       if lv["level"] != self.args.level)
        return False

    def distance(self, grid, report):
        """How far a proven level is from what is wanted, a board too much like another level's
        counting one more."""
        return self.goal.of(report) + (0 if self.unlike_others(grid) else 1)

    def write(self, grid, report):
        design = {"level": self.args.level, "name": self.name, "kind": self.args.kind, "seed": self.args.seed,
                  "board": ["".join(row) for row in grid], "molecule": self.molecule}
        design.update(kit.measures(report))
        kit.write_design(self.path, design)

    def say(self, text):
        print(f"level {self.args.level} {self.args.kind} {self.args.seed}: {text}", flush=True)

    def start(self):
        """A first board that the solver proves within the limit, from the given design, from the
        level file, or made afresh."""
        if self.args.start:
            design = kit.read_design(self.args.start)
            grid = [list(row) for row in design["board"]]
            return grid, self.judge(grid)
        if self.args.start_from_file:
            grid = [list(row) for row in self.given["board"]]
            return grid, self.judge(grid)
        rows, cols = map(int, self.args.size.lower().split("x"))
        reach = self.args.reach
        best = (None, None)
        made = 0
        while time.time() < self.stop and made < self.args.starts:
            board = boards.make(self.args.kind, self.rng, rows, cols, self.molecule)
            grid = spread(self.rng, board, self.molecule, reach)
            if grid is None:
                continue
            report = self.judge(grid, min(self.args.nodes, self.args.start_nodes))
            if proven(report):
                made += 1
                if best[0] is None or self.distance(grid, report) < self.distance(*best):
                    best = (grid, report)
                    self.say(f"a start of {report['optimum']} moves, {report['detours']} detours, "
                             f"{report['positions']} positions")
            elif report["status"] == "gave_up":
                # Levels too hard to prove at once start nearer to their molecule.
                reach = max(2, reach - 1)
        return best

    def run(self):
        grid, current = self.start()
        if grid is None or not proven(current):
            self.say("no start found")
            return 1
        now = self.distance(grid, current)
        best, best_distance = current, now
        self.write(grid, best)
        self.say(f"start at {current['optimum']} moves, {current['detours']} detours, "
                 f"{current['positions']} positions")
        # The gap between the optimum and the lower bound at the start, to guess the optimum of a
        # changed board from its lower bound.
        gap = current["optimum"] - self.solver.bounds([self.level(grid)], self.args.level)[0][0]
        args = self.args
        while time.time() < self.stop and (best_distance > 0 or args.polish):
            batch = [c for c in (mutate(self.rng, grid, args.kind, args.walls) for _ in range(args.batch))
                     if c is not None]
            rated = self.solver.bounds([self.level(c) for c in batch], args.level)
            order = []
            for i, (lower, simple) in enumerate(rated):
                if lower is None or simple is None or lower >= 255:
                    continue
                guess = lower + gap
                order.append((self.goal.distance(guess, guess - simple, current["distinct_share"]),
                              self.rng.random(), i))
            order.sort()
            # A change is searched no longer than a few times the current level's proof: a climb
            # grows its levels' proofs step by step, and most changes that would cost far more
            # are given up on early.
            limit = min(args.nodes, max(args.nodes // 16, args.growth * current["positions"]))
            for _, _, i in order[:args.tries]:
                candidate = batch[i]
                report = self.judge(candidate, limit)
                if not proven(report):
                    continue
                distance = self.distance(candidate, report)
                if distance > now:
                    continue
                if distance == now:
                    # At an equal distance, a polishing climb wants more detours; every climb
                    # keeps the proof cheap.
                    if args.polish and now == 0 and report["detours"] < current["detours"]:
                        continue
                    if report["positions"] > max(2 * current["positions"], args.nodes // 16):
                        continue
                grid, current, now = candidate, report, distance
                gap = current["optimum"] - self.solver.bounds([self.level(grid)], args.level)[0][0]
                rank = (now, -current["detours"] if args.polish else 0, current["positions"])
                if rank < (best_distance, -best["detours"] if args.polish else 0, best["positions"]):
                    if now < best_distance or current["detours"] > best["detours"]:
                        self.say(f"{current['optimum']} moves, {current['detours']} detours, "
                                 f"{round(100 * current['distinct_share'])} % distinct, "
                                 f"{current['positions']} positions after {self.tries} tries")
                    best, best_distance = current, now
                    self.write(grid, best)
                break
        self.say(f"done at {best['optimum']} moves, {best['detours']} detours, {best['positions']} positions, "
                 f"{'reached' if best_distance == 0 else 'short of'} the goal")
        return 0


def main():
    # Ended from outside, the climb stops the solver it waits for (subprocess.run does so on any
    # exception).
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--solver", required=True, help="velmor-solve")
    ap.add_argument("--levels", required=True, help="the level file that gives the level's molecule")
    ap.add_argument("--level", type=int, required=True)
    ap.add_argument("--kind", choices=boards.KINDS, required=True)
    ap.add_argument("--size", default="12x12", help="rows x columns of a board made afresh, e.g. 12x13")
    ap.add_argument("--moves", required=True, help="the wanted optimum, or a range LOW-HIGH")
    ap.add_argument("--detours", type=int, default=0, help="the fewest detours wanted")
    ap.add_argument("--detour-weight", type=int, default=1,
                    help="what each missing detour counts in the distance from the goal, against one a move")
    ap.add_argument("--distinct", type=float, default=0.7, help="the least share of distinct moves wanted")
    ap.add_argument("--nodes", type=int, default=2000000, help="the solver's limit of positions a candidate")
    ap.add_argument("--start-nodes", type=int, default=2000000, help="the limit for a fresh board's first proof")
    ap.add_argument("--growth", type=int, default=4, help="a change is searched up to this many times the positions "
                    "of the current level's proof")
    ap.add_argument("--seconds", type=float, default=600)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--walls", type=float, default=0.25, help="share of changes that add or take away a wall")
    ap.add_argument("--batch", type=int, default=40, help="changes rated at once by the lower bound")
    ap.add_argument("--tries", type=int, default=4, help="of these, how many the solver proves at most a round")
    ap.add_argument("--reach", type=int, default=6, help="how far a fresh board's atoms start from their places")
    ap.add_argument("--starts", type=int, default=1, help="fresh boards proven, of which the climb starts from "
                    "the nearest to the goal")
    ap.add_argument("--start", help="a design written by this script to go on from")
    ap.add_argument("--start-from-file", action="store_true", help="go on from level N's board in the level file")
    ap.add_argument("--unlike", help="a level file whose other boards this one must not resemble")
    ap.add_argument("--design", action="store_true", help="want the last levels' figures too: few plans, no long "
                    "walks or turn-taking, more than one place for the molecule")
    ap.add_argument("--plan-positions", type=int, help="the solver's limit for counting a candidate's plans")
    ap.add_argument("--polish", action="store_true", help="once the goal is reached, go on raising the detours")
    ap.add_argument("--out", required=True)
    return Climb(ap.parse_args()).run()


if __name__ == "__main__":
    sys.exit(main())
