#!/usr/bin/env python3
"""Level design helper: makes one level of the level file longer by small changes the solver rates.

Random backward slides rarely give boards whose shortest solution is beyond twenty-odd moves, so
this climbs instead: it moves one atom to another floor cell, or adds or takes away a wall cell
(with its mirror images, so that the board keeps the symmetry it has), and keeps the change when
the solver still proves the board within the node limit and the optimal count has not dropped.
Changes that make the proof much dearer at the same count are refused, which keeps the level
quick to check.

usage: deepen_level.py --solver PATH --levels data/DAZODAR.TXT --level N --out FILE
                       [--target MOVES] [--max MOVES] [--nodes N] [--seconds S] [--seed S]
Writes FILE (board, "+", molecule, with the optimal move count in a comment, as design_levels.py
does) whenever the board gets longer.
"""
import argparse
import random
import sys
import time

from design_levels import connected, solve


def read_level(path, number):
    lines = open(path, encoding="ascii").read().splitlines()
    starts = [i for i, line in enumerate(lines) if line.startswith("*")]
    start = starts[number - 1] + 1
    end = starts[number] if number < len(starts) else len(lines)
    body = [line for line in lines[start:end] if line]
    plus = body.index("+")
    return [list(row) for row in body[:plus]], body[plus + 1:]


def symmetries(grid):
    rows, cols = len(grid), len(grid[0])
    walls = {(r, c) for r in range(rows) for c in range(cols) if grid[r][c] == "1"}
    found = []
    if all((r, cols - 1 - c) in walls for r, c in walls):
        found.append(lambda r, c: (r, cols - 1 - c))
    if all((rows - 1 - r, c) in walls for r, c in walls):
        found.append(lambda r, c: (rows - 1 - r, c))
    if all((rows - 1 - r, cols - 1 - c) in walls for r, c in walls):
        found.append(lambda r, c: (rows - 1 - r, cols - 1 - c))
    return found


def mutate(rng, grid):
    rows, cols = len(grid), len(grid[0])
    board = [row[:] for row in grid]
    atoms = [(r, c) for r in range(rows) for c in range(cols) if board[r][c] not in "01"]
    floor = [(r, c) for r in range(1, rows - 1) for c in range(1, cols - 1) if board[r][c] == "0"]
    if rng.random() < 0.6:
        # One or two atoms go to other floor cells.
        for _ in range(rng.choice([1, 1, 2])):
            r, c = rng.choice(atoms)
            nr, nc = rng.choice(floor)
            board[nr][nc], board[r][c] = board[r][c], "0"
            atoms = [(r, c) for r in range(rows) for c in range(cols) if board[r][c] not in "01"]
            floor = [(r, c) for r in range(1, rows - 1) for c in range(1, cols - 1) if board[r][c] == "0"]
        return board
    r, c = rng.randrange(1, rows - 1), rng.randrange(1, cols - 1)
    cells = {(r, c)}
    for mirror in symmetries(grid):
        cells |= {mirror(rr, cc) for rr, cc in cells}
    value = "0" if board[r][c] == "1" else "1"
    for rr, cc in cells:
        if board[rr][cc] not in "01":
            return None
        board[rr][cc] = value
    floorish = [["0" if ch not in "1" else "1" for ch in row] for row in board]
    return board if connected(floorish) else None


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--solver", required=True)
    ap.add_argument("--levels", required=True, help="the level file to start from")
    ap.add_argument("--level", type=int, required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--target", type=int, default=36, help="stop once the optimum reaches this")
    ap.add_argument("--max", type=int, default=45, help="refuse boards longer than this")
    ap.add_argument("--nodes", type=int, default=4000000)
    ap.add_argument("--seconds", type=float, default=900)
    ap.add_argument("--seed", type=int, default=1)
    args = ap.parse_args()
    rng = random.Random(args.seed)
    grid, molecule = read_level(args.levels, args.level)
    best, searched, _ = solve(args.solver, ["".join(r) for r in grid], molecule, args.nodes)
    print(f"start: {best} moves, {searched} nodes", flush=True)
    stop = time.time() + args.seconds
    while time.time() < stop and best < args.target:
        board = mutate(rng, grid)
        if board is None:
            continue
        n, count, _ = solve(args.solver, ["".join(r) for r in board], molecule, args.nodes)
        if n is None or n == 0 or n > args.max or n < best:
            continue
        # At the same count only a proof that stays cheap is taken, so the climb drifts freely
        # across equal boards without drifting into ones that are slow to check.
        if n == best and count > max(2 * searched, args.nodes // 8):
            continue
        grew = n > best
        grid, best, searched = board, n, count
        if grew:
            print(f"{best} moves, {searched} nodes", flush=True)
            with open(args.out, "w") as f:
                f.write(f"# optimal {best} nodes {searched}\n" + "\n".join("".join(r) for r in grid) + "\n+\n" +
                        "\n".join(molecule) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
