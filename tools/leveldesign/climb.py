#!/usr/bin/env python3
"""Makes one level by climbing: from a board of a given kind with the molecule's atoms scattered
on it, it tries small changes (an atom moved to another cell, two atoms swapped, a wall cell
added or taken away) and keeps each change after which velmor-solve still proves the level within
the node limit, the optimal number of moves has not dropped, and no more than a quarter of the
atoms start where the solution leaves them. At an equal count a change is kept only if the proof
stays cheap, so the climb wanders over equal boards without drifting towards slow ones.

With --rate bound it makes a level too long to prove instead: the molecule is taken apart by
backward moves chosen to raise the solver's lower bound at the start to the wanted count; the
moves played forward are a solution.

usage: climb.py --solver PATH --molecules data/molecules.txt --level N --style STYLE
                --size ROWSxCOLS --target MOVES [--max MOVES] [--nodes N] [--seconds S]
                [--seed S] [--rate proof|bound] --out DIR
Writes DIR/levelNN-STYLE-SEED.txt whenever the level gets longer: a comment line with the
optimal count and the positions searched, the board, "+", the molecule, "=", and the moves. For a
level rated by its lower bound the comment line ends with "bound B", and the moves are the best
solution found.
"""
import argparse
import os
import random
import sys
import time

import boards
import levelkit as kit


def scatter(rng, grid, molecule):
    floor = [(r, c) for r, row in enumerate(grid) for c, ch in enumerate(row) if ch == "0"]
    codes = [ch for _, _, ch in kit.molecule_cells(molecule)]
    g = [row[:] for row in grid]
    for (r, c), ch in zip(rng.sample(floor, len(codes)), codes):
        g[r][c] = ch
    return g


def scramble(rng, grid, molecule, moves):
    """The molecule assembled somewhere and taken apart by backward slides: an atom resting
    against an obstacle may have come from any free cell behind it on that line. Atoms that
    have not moved yet are preferred, so that few stay where the molecule needs them."""
    rows, cols = len(grid), len(grid[0])
    cells = kit.molecule_cells(molecule)
    height = max(r for r, _, _ in cells) + 1
    width = max(c for _, c, _ in cells) + 1
    spots = [(dr, dc) for dr in range(1, rows - height) for dc in range(1, cols - width)
             if all(grid[r + dr][c + dc] == "0" for r, c, _ in cells)]
    if not spots:
        return None
    dr, dc = rng.choice(spots)
    g = [row[:] for row in grid]
    moved = {}
    for r, c, ch in cells:
        g[r + dr][c + dc] = ch
        moved[(r + dr, c + dc)] = False
    last = None
    for _ in range(moves):
        options = []
        for (r, c), was in moved.items():
            if (r, c) == last:
                continue
            for (sr, sc) in kit.DIRS.values():
                if g[r + sr][c + sc] == "0":
                    continue
                k = 1
                while g[r - k * sr][c - k * sc] == "0":
                    options.append(((r, c), (r - k * sr, c - k * sc), 1 if was else 6))
                    k += 1
        if not options:
            break
        frm, to, _ = rng.choices(options, [w for _, _, w in options])[0]
        g[to[0]][to[1]], g[frm[0]][frm[1]] = g[frm[0]][frm[1]], "0"
        moved.pop(frm)
        moved[to] = True
        last = to
    return g


def mutate(rng, grid, style, wall_share):
    rows, cols = len(grid), len(grid[0])
    g = [row[:] for row in grid]
    atoms = list(kit.atoms_of(g).items())
    floor = [(r, c) for r in range(1, rows - 1) for c in range(1, cols - 1) if g[r][c] == "0"]
    roll = rng.random()
    if roll < wall_share:
        r, c = rng.randrange(1, rows - 1), rng.randrange(1, cols - 1)
        if g[r][c] not in "01" or (r, c) == (1, 1):
            return None
        cells = {(r, c)}
        if style == "mirrored":
            for mirror in mirrors(g):
                cells |= {mirror(rr, cc) for rr, cc in cells}
        value = "0" if g[r][c] == "1" else "1"
        for rr, cc in cells:
            if g[rr][cc] not in "01" or (rr, cc) == (1, 1):
                return None
            g[rr][cc] = value
        return g if kit.connected_floor(g) else None
    if roll < wall_share + (1 - wall_share) * 0.2 and len({ch for _, ch in atoms}) > 1:
        (a, ca), (b, cb) = rng.sample(atoms, 2)
        if ca == cb:
            return None
        g[a[0]][a[1]], g[b[0]][b[1]] = cb, ca
        return g
    for _ in range(rng.choice([1, 1, 1, 2])):
        (r, c), ch = rng.choice(list(kit.atoms_of(g).items()))
        nr, nc = rng.choice(floor)
        if g[nr][nc] != "0":
            continue
        g[nr][nc], g[r][c] = ch, "0"
        floor = [(rr, cc) for rr in range(1, rows - 1) for cc in range(1, cols - 1) if g[rr][cc] == "0"]
    return g


def mirrors(grid):
    rows, cols = len(grid), len(grid[0])
    walls = {(r, c) for r in range(rows) for c in range(cols) if grid[r][c] == "1"}
    found = []
    if all((r, cols - 1 - c) in walls for r, c in walls):
        found.append(lambda r, c: (r, cols - 1 - c))
    if all((rows - 1 - r, c) in walls for r, c in walls):
        found.append(lambda r, c: (rows - 1 - r, c))
    return found


def write(path, grid, molecule, result, style, seed):
    with open(path + ".tmp", "w") as f:
        f.write(f"# moves {result.count} nodes {result.nodes} style {style} seed {seed}\n")
        f.write("\n".join(kit.text_of(grid)) + "\n+\n" + "\n".join(molecule) + "\n=\n" + " ".join(result.moves) + "\n")
    os.replace(path + ".tmp", path)


def acceptable(grid, result):
    return result.status == "solved" and result.count > 0 and kit.quarter_rule_holds(grid, result.moves)


def write_found(path, grid, molecule, result, bound, style, seed):
    """A level rated by its lower bound: the file says the bound and holds the best solution found."""
    with open(path + ".tmp", "w") as f:
        f.write(f"# moves {result.count} nodes {result.nodes} style {style} seed {seed} bound {bound}\n")
        f.write("\n".join(kit.text_of(grid)) + "\n+\n" + "\n".join(molecule) + "\n=\n" + " ".join(result.moves) + "\n")
    os.replace(path + ".tmp", path)


def find_solution(args, grid, molecule):
    """A solution of the board by weighted A*, trying the weights in turn; None if none is found
    within the node limit or it leaves too many atoms in place."""
    for weight in args.weights:
        result = kit.solve(args.solver, kit.text_of(grid), molecule, args.find_nodes, weight=weight)
        if result.status in ("found", "solved") and result.count > 0:
            return result if kit.quarter_rule_holds(grid, result.moves) else None
        if result.status == "unsolvable":
            return None
    return None


def complete(grid, molecule):
    """Whether the atoms stand in the molecule's pattern somewhere on the board."""
    cells = kit.molecule_cells(molecule)
    r0, c0, first = cells[0]
    rows, cols = len(grid), len(grid[0])
    # Only where an atom of the molecule's first kind stands can the pattern begin.
    for (r, c), ch in kit.atoms_of(grid).items():
        dr, dc = r - r0, c - c0
        if ch == first and all(0 <= rr + dr < rows and 0 <= cc + dc < cols and grid[rr + dr][cc + dc] == code
                               for rr, cc, code in cells):
            return True
    return False


def wins_at_last_move(grid, molecule, moves):
    """Whether every move shifts an atom and the molecule is complete after the last one only."""
    g = [row[:] for row in grid]
    for m in moves:
        if complete(g, molecule):
            return False
        r, c, d = kit.parse_move(m)
        if g[r][c] in "01" or kit.slide(g, r, c, d) == (r, c):
            return False
    return complete(g, molecule)


def backward_moves(grid):
    """Every move that could have led to this position: an atom resting against an obstacle may
    have come from any empty cell behind it on that line. Yields (from, to, forward move)."""
    for (r, c) in kit.atoms_of(grid):
        for d, (sr, sc) in kit.DIRS.items():
            if grid[r + sr][c + sc] == "0":
                continue
            k = 1
            while grid[r - k * sr][c - k * sc] == "0":
                fr, fc = r - k * sr, c - k * sc
                yield (r, c), (fr, fc), f"r{fr + 1}c{fc + 1}{d}"
                k += 1


def climb_by_bound_backwards(args, rng, molecule, path):
    """For levels too long to prove, with molecules too large for weighted A* to solve every few
    steps: the molecule is assembled on a board and taken apart by
    backward moves, each step choosing among a batch of them one that raises the solver's lower
    bound at the start most. The moves played forward are then a solution, so the level needs no
    proof of solvability; it is rated by its lower bound, which must reach the wanted count."""
    rows, cols = map(int, args.size.lower().split("x"))
    stop = time.time() + args.seconds
    most = args.max if args.max is not None else args.target + 2
    cells = kit.molecule_cells(molecule)
    height = max(r for r, _, _ in cells) + 1
    width = max(c for _, c, _ in cells) + 1
    best = None  # (bound, grid, moves)
    start = kit.read_design(args.start) if args.start else None
    while time.time() < stop and (best is None or best[0] < args.target):
        if start:
            # Going on from a level written before, taken apart further.
            grid, moves, bound = kit.grid_of(start["board"]), list(start["solution"]), start["rating"]
            start = None
        else:
            board = boards.make(args.style, rng, rows, cols)
            spots = [(dr, dc) for dr in range(1, rows - height) for dc in range(1, cols - width)
                     if all(board[r + dr][c + dc] == "0" for r, c, _ in cells)]
            if not spots:
                continue
            dr, dc = rng.choice(spots)
            grid = [row[:] for row in board]
            for r, c, ch in cells:
                grid[r + dr][c + dc] = ch
            moves = []
            bound = 0
        stalled = 0
        while time.time() < stop and len(moves) < args.target * 4 and stalled < args.target:
            options = list(backward_moves(grid))
            if not options:
                break
            tried = []
            for frm, to, move in rng.sample(options, min(args.batch, len(options))):
                g = [row[:] for row in grid]
                g[to[0]][to[1]], g[frm[0]][frm[1]] = g[frm[0]][frm[1]], "0"
                tried.append((g, [move] + moves))
            # Walls added or taken away where the moves still solve the level as they are.
            for _ in range(args.batch // 8):
                g = mutate(rng, grid, args.style, 1.0)
                if g is not None and wins_at_last_move(g, molecule, moves):
                    tried.append((g, moves))
            rated = kit.bounds(args.solver, [(kit.text_of(g), molecule) for g, _ in tried])
            scored = [(b, i) for i, b in enumerate(rated) if b is not None and b <= most]
            if not scored:
                break
            top = max(b for b, _ in scored)
            grid, moves = tried[rng.choice([i for b, i in scored if b == top])]
            moves = list(moves)
            stalled = stalled + 1 if top <= bound else 0
            bound = top
            if (best is None or bound > best[0]) and kit.quarter_rule_holds(grid, moves) and \
                    wins_at_last_move(grid, molecule, moves):
                best = (bound, [row[:] for row in grid], list(moves))
                write_found(path, grid, molecule, kit.SolveResult("found", moves), bound, args.style, args.seed)
                print(f"level {args.level} {args.style} {args.seed}: lower bound {bound}, "
                      f"a solution of {len(moves)} moves", flush=True)
                if bound >= args.target:
                    break
    if best is None:
        print(f"level {args.level}: no board found", flush=True)
        return 1
    bound, grid, moves = best
    # A shorter solution by weighted A*, where one is found within its limit.
    found = find_solution(args, grid, molecule)
    if found is not None and found.count < len(moves) and wins_at_last_move(grid, molecule, found.moves):
        moves = found.moves
    write_found(path, grid, molecule, kit.SolveResult("found", moves), bound, args.style, args.seed)
    print(f"level {args.level} {args.style} {args.seed}: done at lower bound {bound}, "
          f"a solution of {len(moves)} moves", flush=True)
    return 0


def climb_by_bound_verified(args, rng, molecule, path):
    """For levels too long to prove, with molecules small enough for weighted A* to solve their
    boards quickly: a board is changed as in the exact climb, rated by the lower bound at its
    start alone, and every few steps weighted A* must still find a solution, or the climb goes
    back to the last board where it did. The level is rated by its lower bound."""
    rows, cols = map(int, args.size.lower().split("x"))
    stop = time.time() + args.seconds
    most = args.max if args.max is not None else args.target + 2
    atoms = len(kit.molecule_cells(molecule))
    while True:
        if time.time() > stop:
            print(f"level {args.level}: no start found", flush=True)
            return 1
        board = boards.make(args.style, rng, rows, cols)
        if sum(row.count("0") for row in board) < 2 * atoms:
            continue
        grid = scramble(rng, board, molecule, max(atoms, args.target))
        if grid is None:
            continue
        found = find_solution(args, grid, molecule)
        if found is not None:
            break
    bound = kit.bounds(args.solver, [(kit.text_of(grid), molecule)])[0]
    safe, safe_bound, safe_found = grid, bound, found
    best_bound = None
    print(f"level {args.level} {args.style} {args.seed}: start at lower bound {bound}, "
          f"a solution of {found.count} moves", flush=True)
    while time.time() < stop:
        batch = [c for c in (mutate(rng, grid, args.style, args.walls) for _ in range(args.batch)) if c is not None]
        rated = kit.bounds(args.solver, [(kit.text_of(c), molecule) for c in batch])
        fitting = [b for b in rated if b is not None and b <= most]
        top = max(fitting, default=None)
        if top is None or top < bound:
            continue
        grid = rng.choice([c for c, b in zip(batch, rated) if b == top])
        bound = top
        if bound < min(args.target, safe_bound + args.step):
            continue
        found = find_solution(args, grid, molecule)
        if found is None:
            grid, bound = safe, safe_bound
            continue
        safe, safe_bound, safe_found = grid, bound, found
        if best_bound is None or safe_bound > best_bound:
            best_bound = safe_bound
            write_found(path, safe, molecule, safe_found, safe_bound, args.style, args.seed)
            print(f"level {args.level} {args.style} {args.seed}: lower bound {safe_bound}, "
                  f"a solution of {safe_found.count} moves", flush=True)
        if safe_bound >= args.target:
            break
    if best_bound is None:
        write_found(path, safe, molecule, safe_found, safe_bound, args.style, args.seed)
    print(f"level {args.level} {args.style} {args.seed}: done at lower bound {safe_bound}", flush=True)
    return 0


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--solver", required=True)
    ap.add_argument("--molecules", required=True)
    ap.add_argument("--level", type=int, required=True)
    ap.add_argument("--style", choices=boards.STYLES, required=True)
    ap.add_argument("--size", required=True, help="rows x columns, e.g. 12x13")
    ap.add_argument("--target", type=int, required=True, help="stop once the optimum reaches this")
    ap.add_argument("--max", type=int, default=None, help="refuse levels longer than this (default target + 2)")
    ap.add_argument("--nodes", type=int, default=2000000, help="the solver's node limit per candidate")
    ap.add_argument("--seconds", type=float, default=600)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--walls", type=float, default=0.25, help="share of changes that add or take away a wall")
    ap.add_argument("--start", help="a file written by this script to go on from")
    ap.add_argument("--rough", type=int, default=None,
                    help="first raise the solver's lower bound alone up to this, which is quick (default target - target/6)")
    ap.add_argument("--batch", type=int, default=40, help="changes rated at once by the lower bound")
    ap.add_argument("--tries", type=int, default=4, help="of these, how many the solver proves at most per round")
    ap.add_argument("--rate", choices=["proof", "bound"], default="proof",
                    help="rate boards by proven optimal counts, or by the lower bound for levels too long to prove")
    ap.add_argument("--weights", default="3,5", help="with --rate bound: weights of A* tried in turn")
    ap.add_argument("--step", type=int, default=3, help="with --rate bound: the bound's rise between solution checks")
    ap.add_argument("--backwards-from", type=int, default=12,
                    help="with --rate bound: molecules of this many atoms and more are taken apart backwards")
    ap.add_argument("--find-nodes", type=int, default=100000, help="with --rate bound: node limit of weighted A*")
    ap.add_argument("--out", required=True)
    args = ap.parse_args()
    args.weights = [float(w) for w in args.weights.split(",")]
    most = args.max if args.max is not None else args.target + 2
    rng = random.Random(args.seed * 1009 + args.level)
    molecule = kit.read_molecules(args.molecules)[args.level]
    rows, cols = map(int, args.size.lower().split("x"))
    os.makedirs(args.out, exist_ok=True)
    path = os.path.join(args.out, f"level{args.level:02d}-{args.style}-{args.seed}.txt")
    stop = time.time() + args.seconds
    if args.rate == "bound" and len(kit.molecule_cells(molecule)) >= args.backwards_from:
        return climb_by_bound_backwards(args, rng, molecule, path)
    if args.rate == "bound":
        return climb_by_bound_verified(args, rng, molecule, path)

    if args.start:
        lines = open(args.start).read().splitlines()
        grid = kit.grid_of(lines[1:lines.index("+")])
        current = kit.solve(args.solver, kit.text_of(grid), molecule, args.nodes)
    else:
        attempt = 0
        while True:
            attempt += 1
            board = boards.make(args.style, rng, rows, cols)
            if sum(row.count("0") for row in board) < 2 * len(kit.molecule_cells(molecule)):
                continue
            # Large molecules scattered at random take long to prove; they start from the
            # molecule taken apart by about as many backward slides as the level should take.
            if len(kit.molecule_cells(molecule)) >= 8 or attempt > 3:
                grid = scramble(rng, board, molecule, max(len(kit.molecule_cells(molecule)), args.target))
                if grid is None:
                    continue
            else:
                grid = scatter(rng, board, molecule)
            current = kit.solve(args.solver, kit.text_of(grid), molecule, args.nodes)
            if acceptable(grid, current) or time.time() > stop:
                break
    if not acceptable(grid, current):
        print(f"level {args.level}: no start found", flush=True)
        return 1
    # First the rough climb: the lower bound alone, many changes rated in one run of the solver,
    # the best kept. Boards met on the way are kept too, so that the exact climb can go back to
    # one it can still prove.
    rough = args.rough if args.rough is not None else args.target * 2 // 3
    if not args.start and current.count < rough:
        bound = kit.bounds(args.solver, [(kit.text_of(grid), molecule)])[0]
        steps = [grid]
        while bound < rough and time.time() < stop:
            batch = [c for c in (mutate(rng, grid, args.style, args.walls) for _ in range(args.batch)) if c is not None]
            rated = kit.bounds(args.solver, [(kit.text_of(c), molecule) for c in batch])
            top = max((b for b in rated if b is not None and b < 256), default=None)
            if top is None or top < bound:
                continue
            choices = [c for c, b in zip(batch, rated) if b == top]
            grid = rng.choice(choices)
            if top > bound:
                steps.append(grid)
                print(f"level {args.level} {args.style} {args.seed}: lower bound {top}", flush=True)
            bound = top
        # The exact climb starts from the latest board the solver proves within the limit,
        # found by halving the boards met.
        low, high = 0, len(steps) - 1
        while low <= high:
            mid = (low + high + 1) // 2
            result = kit.solve(args.solver, kit.text_of(steps[mid]), molecule, args.nodes)
            if acceptable(steps[mid], result) and result.count >= current.count:
                grid, current = steps[mid], result
                low = mid + 1
            else:
                high = mid - 1
            if low > high or mid == 0:
                break
        print(f"level {args.level} {args.style} {args.seed}: exact climb from {current.count} moves, "
              f"{current.nodes} nodes", flush=True)
    best = current
    write(path, grid, molecule, best, args.style, args.seed)
    # The exact climb: each round rates a batch of changes by the lower bound and has the
    # solver prove the most promising few. A level may also start too long, and then climbs down.
    def off(count):
        return 0 if args.target <= count <= most else min(abs(count - args.target), abs(count - most))

    tries = 0
    while time.time() < stop and off(best.count) > 0:
        batch = [c for c in (mutate(rng, grid, args.style, args.walls) for _ in range(args.batch)) if c is not None]
        rated = kit.bounds(args.solver, [(kit.text_of(c), molecule) for c in batch])
        order = sorted((-off(b) if b is not None and b < 256 else -1000, rng.random(), i) for i, b in enumerate(rated))
        order.reverse()
        for closeness, _, i in order[:args.tries]:
            if closeness == -1000:
                break
            candidate = batch[i]
            tries += 1
            result = kit.solve(args.solver, kit.text_of(candidate), molecule, args.nodes)
            if not acceptable(candidate, result) or off(result.count) > off(current.count):
                continue
            if off(result.count) == off(current.count) and result.nodes > max(2 * current.nodes, args.nodes // 8):
                continue
            grid, current = candidate, result
            if off(current.count) < off(best.count) or (off(current.count) == off(best.count) and current.nodes < best.nodes):
                closer = off(current.count) < off(best.count)
                best = current
                write(path, grid, molecule, best, args.style, args.seed)
                if closer:
                    print(f"level {args.level} {args.style} {args.seed}: {best.count} moves, {best.nodes} nodes "
                          f"after {tries} tries", flush=True)
            break
    print(f"level {args.level} {args.style} {args.seed}: done at {best.count} moves, {best.nodes} nodes", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
