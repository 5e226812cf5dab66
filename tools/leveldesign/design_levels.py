#!/usr/bin/env python3
"""Level design helper: makes candidate boards for a molecule and keeps those the solver rates.

A board is drawn from symmetric wall pieces (pillars, bars, corners and walls with doors) so that
it reads as rooms and corridors. The molecule is assembled on it and then taken apart by random
backward slides, which keeps every candidate solvable; velmor-solve then finds the optimal move
count, and the candidate closest to the wanted count wins.

usage: design_levels.py --solver PATH --molecules data/molecules.txt --level N --target MOVES
                        [--rows R --cols C] [--tries T] [--seed S] [--nodes N]
Prints the chosen level (board, "+", molecule) and its optimal move count.
"""
import argparse
import os
import random
import subprocess
import sys
import tempfile


def read_molecules(path):
    molecules = {}
    current = None
    for line in open(path, encoding="ascii"):
        line = line.rstrip("\r\n")
        if line.startswith("*"):
            current = []
            for word in line[1:].split():
                if word.isdigit():
                    molecules[int(word)] = current
        elif current is not None and line:
            current.append(line)
    return molecules


PIECES = [
    [(0, 0)],
    [(0, 0), (0, 1)],
    [(0, 0), (1, 0)],
    [(0, 0), (0, 1), (0, 2)],
    [(0, 0), (1, 0), (2, 0)],
    [(0, 0), (0, 1), (1, 0)],
    [(0, 0), (0, 1), (1, 1)],
    [(0, 0), (1, 0), (1, 1)],
    [(0, 1), (1, 0), (1, 1)],
]


def mirror_cells(cells, rows, cols, symmetry):
    out = set(cells)
    for r, c in cells:
        if symmetry in ("lr", "both"):
            out.add((r, cols - 1 - c))
        if symmetry in ("ud", "both"):
            out.add((rows - 1 - r, c))
        if symmetry in ("rot", "both"):
            out.add((rows - 1 - r, cols - 1 - c))
    return out


def connected(grid):
    rows, cols = len(grid), len(grid[0])
    floor = [(r, c) for r in range(rows) for c in range(cols) if grid[r][c] == "0"]
    if not floor:
        return False
    seen = {floor[0]}
    stack = [floor[0]]
    while stack:
        r, c = stack.pop()
        for dr, dc in ((1, 0), (-1, 0), (0, 1), (0, -1)):
            n = (r + dr, c + dc)
            if grid[n[0]][n[1]] == "0" and n not in seen:
                seen.add(n)
                stack.append(n)
    return len(seen) == len(floor)


def make_board(rng, rows, cols, density):
    grid = [["1" if r in (0, rows - 1) or c in (0, cols - 1) else "0" for c in range(cols)] for r in range(rows)]
    symmetry = rng.choice(["lr", "ud", "rot", "both", "rot"])
    # Sometimes a dividing wall with doors makes two rooms.
    if rng.random() < 0.5 and rows >= 9:
        r = rng.randrange(3, rows - 3)
        doors = set(rng.sample(range(1, cols - 1), 2 if cols > 8 else 1))
        cells = [(r, c) for c in range(1, cols - 1) if c not in doors]
        trial = [row[:] for row in grid]
        for rr, cc in mirror_cells(cells, rows, cols, "lr"):
            trial[rr][cc] = "1"
        if connected(trial):
            grid = trial
    elif rng.random() < 0.5 and cols >= 9:
        c = rng.randrange(3, cols - 3)
        doors = set(rng.sample(range(1, rows - 1), 2 if rows > 8 else 1))
        cells = [(r, c) for r in range(1, rows - 1) if r not in doors]
        trial = [row[:] for row in grid]
        for rr, cc in mirror_cells(cells, rows, cols, "ud"):
            trial[rr][cc] = "1"
        if connected(trial):
            grid = trial
    interior = (rows - 2) * (cols - 2)
    wanted = int(interior * density)
    walls = sum(row.count("1") for row in grid[1:-1]) - 2 * (rows - 2)
    attempts = 0
    while walls < wanted and attempts < 400:
        attempts += 1
        piece = rng.choice(PIECES)
        r0 = rng.randrange(1, rows - 1)
        c0 = rng.randrange(1, cols - 1)
        cells = [(r0 + dr, c0 + dc) for dr, dc in piece]
        if any(not (1 <= r < rows - 1 and 1 <= c < cols - 1) for r, c in cells):
            continue
        cells = mirror_cells(cells, rows, cols, symmetry)
        trial = [row[:] for row in grid]
        for r, c in cells:
            trial[r][c] = "1"
        if connected(trial):
            grid = trial
            walls = sum(row.count("1") for row in grid[1:-1]) - 2 * (rows - 2)
    return grid


def placements(grid, molecule):
    rows, cols = len(grid), len(grid[0])
    cells = [(r, c, ch) for r, row in enumerate(molecule) for c, ch in enumerate(row) if ch != "0"]
    out = []
    for dr in range(1, rows - len(molecule)):
        for dc in range(1, cols - len(molecule[0])):
            if all(grid[r + dr][c + dc] == "0" for r, c, _ in cells) and \
               all(1 <= r + dr < rows - 1 and 1 <= c + dc < cols - 1 for r, c, _ in cells):
                out.append([(r + dr, c + dc, ch) for r, c, ch in cells])
    return out


def scramble(rng, grid, atoms, moves):
    """Backward slides: an atom resting against an obstacle may have come from any free cell
    behind it along that line."""
    rows, cols = len(grid), len(grid[0])
    pos = dict(atoms)  # cell -> code
    last = None
    for _ in range(moves):
        options = []
        for (r, c), code in pos.items():
            if (r, c) == last:
                continue
            for dr, dc in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                ahead = (r + dr, c + dc)
                if grid[ahead[0]][ahead[1]] != "1" and ahead not in pos:
                    continue
                k = 1
                while True:
                    back = (r - k * dr, c - k * dc)
                    if grid[back[0]][back[1]] == "1" or back in pos:
                        break
                    options.append(((r, c), back, k))
                    k += 1
        if not options:
            break
        # Prefer long backward slides: they scatter the atoms.
        weights = [1 + k for _, _, k in options]
        (frm, to, _) = rng.choices(options, weights)[0]
        pos[to] = pos.pop(frm)
        last = to
    return pos


def level_text(grid, molecule):
    return ["".join(row) for row in grid], list(molecule)


def solve(solver, board, molecule, nodes):
    with tempfile.NamedTemporaryFile("w", suffix=".TXT", delete=False, newline="") as f:
        f.write("*\r\n" + "".join(l + "\r\n" for l in board) + "+\r\n" + "".join(l + "\r\n" for l in molecule))
        name = f.name
    try:
        out = subprocess.run([solver, name, "--threads", "1", "--nodes", str(nodes)], capture_output=True, text=True,
                             timeout=600).stdout
    finally:
        os.unlink(name)
    first = out.splitlines()[0] if out else ""
    if " moves," in first and "gave up" not in first:
        return int(first.split(":")[1].split()[0]), first
    return None, first


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--solver", required=True)
    ap.add_argument("--molecules", required=True)
    ap.add_argument("--level", type=int, required=True)
    ap.add_argument("--target", type=int, required=True)
    ap.add_argument("--rows", type=int, default=0)
    ap.add_argument("--cols", type=int, default=0)
    ap.add_argument("--tries", type=int, default=12)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--nodes", type=int, default=3000000)
    ap.add_argument("--density", type=float, default=0.16)
    ap.add_argument("--scramble", type=int, default=0)
    args = ap.parse_args()
    molecule = read_molecules(args.molecules)[args.level]
    rng = random.Random(args.seed * 1000 + args.level)
    best = None
    for attempt in range(args.tries):
        rows = args.rows or rng.randint(8, 12)
        cols = args.cols or rng.randint(8, 12)
        grid = make_board(rng, rows, cols, args.density)
        spots = placements(grid, molecule)
        if not spots:
            continue
        goal = rng.choice(spots)
        moves = args.scramble or max(2, int(args.target * rng.uniform(1.0, 1.8)))
        pos = scramble(rng, grid, {(r, c): ch for r, c, ch in goal}, moves)
        board = [row[:] for row in grid]
        for (r, c), ch in pos.items():
            board[r][c] = ch
        b, m = level_text(board, molecule)
        n, line = solve(args.solver, b, m, args.nodes)
        print(f"try {attempt}: {rows}x{cols} scramble {moves}: {line}", file=sys.stderr)
        if n is None or n == 0:
            continue
        score = abs(n - args.target)
        if best is None or score < best[0]:
            best = (score, n, b, m)
        if score == 0:
            break
    if best is None:
        print("no candidate", file=sys.stderr)
        return 1
    _, n, b, m = best
    print(f"# optimal {n}")
    print("\n".join(b))
    print("+")
    print("\n".join(m))
    return 0


if __name__ == "__main__":
    sys.exit(main())
