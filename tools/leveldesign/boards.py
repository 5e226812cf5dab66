"""Board generators, one per kind of board: rooms behind dividing walls with doors, corridors,
dead-end pockets along the walls, open halls with few pillars, scattered islands, and mirrored
pillars.

Each returns a grid (a list of lists of "1" and "0") closed by walls, whose floor is in one piece
and whose cell at row 2, column 2 (counted from 1) is floor, so that the game's cursor starts
inside the room. Whether a board makes a good level is for the solver to say; these only propose.
"""
import random

KINDS = ["rooms", "corridors", "maze", "pockets", "halls", "islands", "mirrored", "dock"]

STEPS = ((-1, 0), (1, 0), (0, -1), (0, 1))


def connected_floor(grid):
    """Whether every cell that is not a wall can be reached from every other one by steps."""
    cells = [(r, c) for r, row in enumerate(grid) for c, ch in enumerate(row) if ch != "1"]
    if not cells:
        return False
    seen = {cells[0]}
    stack = [cells[0]]
    while stack:
        r, c = stack.pop()
        for dr, dc in STEPS:
            n = (r + dr, c + dc)
            if grid[n[0]][n[1]] != "1" and n not in seen:
                seen.add(n)
                stack.append(n)
    return len(seen) == len(cells)


def blank(rows, cols):
    return [["1" if r in (0, rows - 1) or c in (0, cols - 1) else "0" for c in range(cols)] for r in range(rows)]


def usable(grid):
    return grid[1][1] == "0" and connected_floor(grid)


def rooms(rng, rows, cols):
    """Dividing walls from wall to wall, each with one or two doors, and a few pillars."""
    grid = blank(rows, cols)
    used_rows, used_cols = set(), set()
    for _ in range(rng.choice([1, 2, 2, 3])):
        horizontal = rng.random() < 0.5
        span = rows if horizontal else cols
        options = [i for i in range(3, span - 3) if not any(abs(i - j) < 3 for j in (used_rows if horizontal else used_cols))]
        if not options:
            continue
        at = rng.choice(options)
        (used_rows if horizontal else used_cols).add(at)
        length = cols if horizontal else rows
        cells = [(at, i) if horizontal else (i, at) for i in range(1, length - 1)]
        trial = [row[:] for row in grid]
        for r, c in cells:
            trial[r][c] = "1"
        # Doors where the wall meets open floor on both sides.
        doors = rng.sample(range(1, length - 1), rng.choice([1, 2, 2]))
        for d in doors:
            r, c = (at, d) if horizontal else (d, at)
            trial[r][c] = "0"
        if usable(trial):
            grid = trial
    pillars(rng, grid, rng.randint(1, 4))
    return grid


def corridors(rng, rows, cols, openness=None):
    """A maze of corridors one cell wide on every other row and column, with walls knocked
    through in places so that some corridors meet in small halls."""
    grid = [["1"] * cols for _ in range(rows)]
    cells = [(r, c) for r in range(1, rows - 1, 2) for c in range(1, cols - 1, 2)]
    start = rng.choice(cells)
    grid[start[0]][start[1]] = "0"
    stack = [start]
    seen = {start}
    while stack:
        r, c = stack[-1]
        steps = [(dr, dc) for dr, dc in ((2, 0), (-2, 0), (0, 2), (0, -2))
                 if (r + dr, c + dc) in cells and (r + dr, c + dc) not in seen]
        if not steps:
            stack.pop()
            continue
        dr, dc = rng.choice(steps)
        grid[r + dr // 2][c + dc // 2] = "0"
        grid[r + dr][c + dc] = "0"
        seen.add((r + dr, c + dc))
        stack.append((r + dr, c + dc))
    # An even number of rows or columns leaves a strip by the outer wall: open parts of it.
    for r in range(1, rows - 1):
        for c in range(1, cols - 1):
            if (r == rows - 2 and rows % 2 == 0) or (c == cols - 2 and cols % 2 == 0):
                if rng.random() < 0.5:
                    grid[r][c] = "0"
    openness = rng.uniform(0.15, 0.4) if openness is None else openness
    for r in range(1, rows - 1):
        for c in range(1, cols - 1):
            if grid[r][c] == "1" and rng.random() < openness:
                grid[r][c] = "0"
    if not usable(grid):
        return corridors(rng, rows, cols, openness)
    return grid


def maze(rng, rows, cols):
    """Long corridors one cell wide with hardly a loop, and one hall where a molecule fits: the
    atoms travel far, one behind the other, and meet where the molecule is built."""
    grid = corridors(rng, rows, cols, rng.choice([0.0, 0.03, 0.06]))
    height, width = rng.randint(4, 5), rng.randint(5, 6)
    top, left = rng.randrange(1, rows - 1 - height), rng.randrange(1, cols - 1 - width)
    for r in range(top, top + height):
        for c in range(left, left + width):
            grid[r][c] = "0"
    return grid


def dock(rng, rows, cols, molecule):
    """An open room with a dock: a chamber in the molecule's exact shape, walled in, with one to
    three doors. The molecule can only be built in the dock, and an atom stops on its cell only
    against a wall of the dock or an atom already there, so the order in which the atoms come in
    is the puzzle."""
    cells = [(r, c) for r, row in enumerate(molecule) for c, ch in enumerate(row) if ch != "0"]
    height, width = len(molecule), len(molecule[0])
    for _ in range(100):
        grid = rng.choice([rooms, halls, pockets])(rng, rows, cols)
        top, left = rng.randrange(2, rows - 2 - height), rng.randrange(2, cols - 2 - width)
        for r in range(top - 1, top + height + 1):
            for c in range(left - 1, left + width + 1):
                grid[r][c] = "1"
        for r, c in cells:
            grid[top + r][left + c] = "0"
        ring = sorted({(top + r + dr, left + c + dc) for r, c in cells for dr, dc in STEPS
                       if grid[top + r + dr][left + c + dc] == "1"})
        doors = [cell for cell in ring if 0 < cell[0] < rows - 1 and 0 < cell[1] < cols - 1]
        for r, c in rng.sample(doors, min(len(doors), rng.choice([1, 2, 2, 3]))):
            grid[r][c] = "0"
        if usable(grid):
            return grid
    raise ValueError("no dock fits the board")


def along_side(side, i, k, rows, cols):
    """The cell i along one side of the board, k cells in from its border wall."""
    if side == "top":
        return 1 + k, i
    if side == "bottom":
        return rows - 2 - k, i
    if side == "left":
        return i, 1 + k
    return i, cols - 2 - k


def pockets(rng, rows, cols):
    """An open room whose walls are thick in places, with dead ends one cell wide cut into
    them, where an atom that slides in goes to the very end."""
    grid = blank(rows, cols)
    # Thick wall along some of the sides.
    small = min(rows, cols) < 11
    for side in rng.sample(["top", "bottom", "left", "right"], rng.randint(2, 3 if small else 4)):
        depth = 1 if small else rng.choice([2, 3])
        for i in range(1, (cols if side in ("top", "bottom") else rows) - 1):
            for k in range(depth):
                r, c = along_side(side, i, k, rows, cols)
                grid[r][c] = "1"
        # Dead ends cut into it.
        length = cols if side in ("top", "bottom") else rows
        for i in rng.sample(range(2, length - 2), max(1, (length - 4) // 3)):
            for k in range(depth):
                r, c = along_side(side, i, k, rows, cols)
                grid[r][c] = "0"
    grid[1][1] = "0"
    if grid[1][2] == "1" and grid[2][1] == "1":
        grid[1][2] = "0"
        grid[1][3] = "0" if cols > 4 else grid[1][3]
    pillars(rng, grid, rng.randint(1, 3))
    if not usable(grid):
        return pockets(rng, rows, cols)
    return grid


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
    [(0, 0), (0, 1), (1, 0), (1, 1)],
    [(0, 0), (0, 1), (0, 2), (1, 2)],
    [(0, 0), (1, 0), (2, 0), (2, 1)],
]


def pillars(rng, grid, count, mirror=None):
    rows, cols = len(grid), len(grid[0])
    for _ in range(count * 10):
        if count == 0:
            break
        piece = rng.choice(PIECES)
        r0, c0 = rng.randrange(1, rows - 1), rng.randrange(1, cols - 1)
        cells = {(r0 + dr, c0 + dc) for dr, dc in piece}
        if mirror == "lr":
            cells |= {(r, cols - 1 - c) for r, c in cells}
        elif mirror == "ud":
            cells |= {(rows - 1 - r, c) for r, c in cells}
        elif mirror == "both":
            cells |= {(rows - 1 - r, cols - 1 - c) for r, c in cells} | {(r, cols - 1 - c) for r, c in cells} | \
                {(rows - 1 - r, c) for r, c in cells}
        if any(not (1 <= r < rows - 1 and 1 <= c < cols - 1) or grid[r][c] != "0" for r, c in cells):
            continue
        trial = [row[:] for row in grid]
        for r, c in cells:
            trial[r][c] = "1"
        if usable(trial):
            grid[:] = trial
            count -= 1


def islands(rng, rows, cols):
    """Wall pieces scattered without any symmetry."""
    grid = blank(rows, cols)
    pillars(rng, grid, int((rows - 2) * (cols - 2) * rng.uniform(0.05, 0.09)))
    return grid


def halls(rng, rows, cols):
    """An open hall with a few single pillars and short bars, where atoms slide far and need each
    other to stop."""
    grid = blank(rows, cols)
    pillars(rng, grid, max(2, int((rows - 2) * (cols - 2) * rng.uniform(0.02, 0.04))))
    return grid


def mirrored(rng, rows, cols):
    """Pillars and bars mirrored left to right or top to bottom."""
    grid = blank(rows, cols)
    pillars(rng, grid, int((rows - 2) * (cols - 2) * rng.uniform(0.03, 0.05)), rng.choice(["lr", "ud", "both"]))
    return grid


def make(style, rng, rows, cols, molecule=None):
    if style == "dock":
        return dock(rng, rows, cols, molecule)
    return {"rooms": rooms, "corridors": corridors, "maze": maze, "pockets": pockets, "halls": halls,
            "islands": islands, "mirrored": mirrored}[style](rng, rows, cols)


if __name__ == "__main__":
    # A look at one board: boards.py KIND [SEED [ROWSxCOLUMNS]]
    import sys
    rng = random.Random(int(sys.argv[2]) if len(sys.argv) > 2 else 1)
    size = sys.argv[3] if len(sys.argv) > 3 else "12x13"
    for line in make(sys.argv[1], rng, *map(int, size.split("x"))):
        print("".join(line))
