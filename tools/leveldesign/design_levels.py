#!/usr/bin/env python3
"""Level design helper: makes candidate boards for a molecule and keeps those the solver rates.

A board is drawn from symmetric wall pieces (pillars, bars, corners and walls with doors) so that
it reads as rooms and corridors. The molecule is assembled on it and then taken apart by random
backward slides, which keeps every candidate solvable; velmor-solve then finds the optimal move
count, and the candidate closest to the wanted count wins.

usage: design_levels.py --solver PATH --molecules data/molecules.txt --out DIR [--levels 1-44]
                        [--tries T] [--nodes N] [--seed S] [--jobs J] [--redo]
Writes DIR/levelNN.txt (board, "+", molecule, with the optimal move count in a comment) for each
level; assemble_levels.py then writes the level file.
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
    [(0, 0)],
    [(0, 0), (0, 1), (0, 2), (0, 3)],
    [(0, 0), (1, 0), (2, 0), (3, 0)],
    [(0, 0), (0, 1), (0, 2), (1, 0), (2, 0)],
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
    symmetry = rng.choice(["lr", "lr", "both", "ud", "rot"])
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
        # Pieces start on every other row and column, which lines them up like built walls.
        r0 = rng.randrange(1, rows - 1)
        c0 = rng.randrange(1, cols - 1)
        if rng.random() < 0.7:
            r0 -= (r0 + 1) % 2
            c0 -= (c0 + 1) % 2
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


def rook_distances(grid, start):
    """Least straight-line moves from start to every cell for an atom that could stop anywhere."""
    dist = {start: 0}
    queue = [start]
    for cell in queue:
        for dr, dc in ((1, 0), (-1, 0), (0, 1), (0, -1)):
            r, c = cell[0] + dr, cell[1] + dc
            while grid[r][c] != "1":
                if (r, c) not in dist:
                    dist[(r, c)] = dist[cell] + 1
                    queue.append((r, c))
                r, c = r + dr, c + dc
    return dist


def scramble(rng, grid, atoms, moves, greed=0.0):
    """Backward slides: an atom resting against an obstacle may have come from any free cell
    behind it along that line. With greed above 0 the slides that carry an atom further from
    its place in the molecule are preferred, which makes the solution long without making it
    hard to prove."""
    rows, cols = len(grid), len(grid[0])
    pos = dict(atoms)  # cell -> code
    home = {cell: cell for cell in atoms}  # current cell -> the atom's cell in the molecule
    away = {cell: rook_distances(grid, cell) for cell in atoms}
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
        weights = []
        for frm, to, k in options:
            d = away[home[frm]]
            gain = d.get(to, 0) - d.get(frm, 0)
            weights.append((1 + k) * (1 + greed * max(gain, 0)) ** 3)
        (frm, to, _) = rng.choices(options, weights)[0]
        pos[to] = pos.pop(frm)
        home[to] = home.pop(frm)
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
                             timeout=900).stdout
    finally:
        os.unlink(name)
    first = out.splitlines()[0] if out else ""
    if " moves," in first and "gave up" not in first:
        return int(first.split(":")[1].split()[0]), int(first.split(",")[1].split()[0]), first
    return None, None, first


def design(solver, molecule, level, target, rows, cols, tries, seed, nodes, density, log, random_max=6, greed=0.0,
           keep=None):
    """Tries up to `tries` candidates; returns (moves, nodes, board, molecule) of the best. `keep`,
    when given, is called with each new best, so that a long run stopped early loses nothing."""
    rng = random.Random(seed * 1000 + level)
    best = None
    tolerance = max(1, target // 10)
    for attempt in range(tries):
        r = rows or rng.randint(8, 12)
        c = cols or rng.randint(8, 12)
        grid = make_board(rng, r, c, density * rng.uniform(0.7, 1.3))
        spots = placements(grid, molecule)
        if not spots:
            continue
        goal = rng.choice(spots)
        if len(goal) <= random_max:
            # With few atoms the shortest way is found at once, so any scattering will do and
            # long solutions come from the walls alone.
            moves = 0
            free = [(rr, cc) for rr in range(1, r - 1) for cc in range(1, c - 1) if grid[rr][cc] == "0"]
            pos = dict(zip(rng.sample(free, len(goal)), [ch for _, _, ch in goal]))
        else:
            moves = max(2, int(target * rng.uniform(0.9, 2.2)))
            pos = scramble(rng, grid, {(rr, cc): ch for rr, cc, ch in goal}, moves, greed)
        board = [row[:] for row in grid]
        for (rr, cc), ch in pos.items():
            board[rr][cc] = ch
        b, m = level_text(board, molecule)
        n, searched, line = solve(solver, b, m, nodes)
        log(f"level {level} try {attempt}: {r}x{c} scramble {moves}: {line}")
        if n is None or n == 0:
            continue
        score = abs(n - target) + (0 if searched < nodes // 4 else 2)
        if best is None or score < best[0]:
            best = (score, n, searched, b, m)
            if keep is not None:
                keep(best[1:])
        if abs(n - target) <= tolerance and searched < nodes // 4:
            break
    return None if best is None else best[1:]


def design_one(job):
    solver, molecules_path, level, outdir, tries, nodes, seed, random_max, greed, density = job
    target, rows, cols = SCHEDULE[level]
    molecule = read_molecules(molecules_path)[level]
    logpath = os.path.join(outdir, f"level{level:02d}.log")
    with open(logpath, "a") as logf:
        def log(text):
            logf.write(text + "\n")
            logf.flush()
        found = design(solver, molecule, level, target, rows, cols, tries, seed, nodes, density, log, random_max, greed,
                       lambda best: write_design(outdir, level, best))
    return level, None if found is None else found[0]


def write_design(outdir, level, found):
    n, searched, b, m = found
    with open(os.path.join(outdir, f"level{level:02d}.txt"), "w") as f:
        f.write(f"# optimal {n} nodes {searched}\n" + "\n".join(b) + "\n+\n" + "\n".join(m) + "\n")


# The plan of the level file: for each level its wanted optimal move count and board size.
# Early levels are small and short; the second round of known molecules (26 to 39) and the last
# five ask for far more moves.
SCHEDULE = {
    1: (3, 7, 8), 2: (5, 8, 8), 3: (6, 8, 9), 4: (7, 8, 9), 5: (8, 9, 9),
    6: (9, 9, 10), 7: (10, 9, 11), 8: (10, 9, 10), 9: (11, 10, 10), 10: (11, 9, 10),
    11: (12, 10, 10), 12: (13, 10, 11), 13: (14, 10, 11), 14: (14, 10, 11), 15: (15, 10, 12),
    16: (16, 12, 11), 17: (17, 11, 12), 18: (16, 10, 10), 19: (18, 10, 12), 20: (15, 10, 10),
    21: (18, 10, 11), 22: (15, 10, 10), 23: (20, 12, 12), 24: (19, 11, 11), 25: (17, 10, 11),
    26: (17, 11, 11), 27: (20, 11, 12), 28: (21, 12, 12), 29: (22, 11, 12), 30: (23, 12, 12),
    31: (23, 12, 12), 32: (24, 12, 13), 33: (25, 12, 13), 34: (25, 12, 13), 35: (22, 12, 12),
    36: (27, 13, 13), 37: (27, 13, 13), 38: (28, 13, 14), 39: (28, 13, 13), 40: (30, 13, 13),
    41: (34, 13, 13), 42: (34, 13, 13), 43: (37, 14, 14), 44: (40, 14, 14),
}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--solver", required=True)
    ap.add_argument("--molecules", required=True)
    ap.add_argument("--out", required=True, help="folder for one file per designed level")
    ap.add_argument("--levels", default="1-44", help="levels to design, e.g. 1-10 or 3,7")
    ap.add_argument("--tries", type=int, default=30)
    ap.add_argument("--nodes", type=int, default=1500000)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--jobs", type=int, default=2)
    ap.add_argument("--redo", action="store_true", help="design levels again that already have a file")
    ap.add_argument("--random-max", type=int, default=6, help="scatter molecules of up to this many atoms at random")
    ap.add_argument("--greed", type=float, default=0.0, help="prefer backward slides that carry atoms away")
    ap.add_argument("--density", type=float, default=0.16, help="share of the inside covered by wall pieces")
    args = ap.parse_args()
    wanted = []
    for part in args.levels.split(","):
        lo, _, hi = part.partition("-")
        wanted += list(range(int(lo), int(hi or lo) + 1))
    os.makedirs(args.out, exist_ok=True)
    jobs = [(args.solver, args.molecules, n, args.out, args.tries, args.nodes, args.seed, args.random_max, args.greed, args.density) for n in wanted
            if args.redo or not os.path.exists(os.path.join(args.out, f"level{n:02d}.txt"))]
    import multiprocessing
    with multiprocessing.Pool(args.jobs) as pool:
        for level, n in pool.imap_unordered(design_one, jobs):
            print(f"level {level}: {'no candidate' if n is None else str(n) + ' moves'}", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
