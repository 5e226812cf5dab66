"""Shared pieces of the level-design scripts: molecules, boards, the solver and the level rules.

A board is a list of lists of one-character strings: "1" wall, "0" floor, anything else an atom.
Rows and columns are counted from 0 here; the solver's moves count them from 1.
"""
import os
import subprocess
import tempfile

# The level names of the side panel, in level order, for the level file's header lines.
NAMES = [
    "WATER", "METHANE", "METHANOL", "ETHENE", "PROPENE", "ETHANOL", "PROPANOL", "ETHANAL", "PROPANONE",
    "METHANOIC ACID", "ETHANOIC ACID", "TRANS-2-BUTENE", "CIS-2-BUTENE", "DIMETHYL ETHER", "BUTANOL",
    "METHYLPROPANOL", "PROPANETRIOL", "TETRAFLUOROETHANE", "ETHYL ETHANOATE", "AMMONIA", "ETHANEDIOIC ACID",
    "METHANAL", "METHYLPENTANE", "PROPANAL", "ETHYNE", "WATER", "METHANE", "METHANOL", "ETHYLENE", "PROPYLENE",
    "ETHANAL", "ETHANOL", "ACETIC ACID", "DIMETHYL ETHER", "FORMALDEHYDE", "ACETONE", "TRANS-2-BUTENE",
    "BUTANOL", "PROPANAL", "PYRAN", "CYCLOBUTANE", "ETHANE", "LACTIC ACID", "GLYCERIN",
]

# The two rounds of the level file: counts rise within each.
ROUNDS = [(1, 25), (26, 44)]

DIRS = {"U": (-1, 0), "D": (1, 0), "L": (0, -1), "R": (0, 1)}


def read_molecules(path):
    """The molecule drawing of every level, from data/molecules.txt."""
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


def read_level_file(path):
    """The levels of a level file: a list of (board rows, molecule rows)."""
    levels = []
    section = None
    for line in open(path, newline="").read().split("\r\n"):
        if line.startswith("*"):
            levels.append(([], []))
            section = 0
        elif section == 0 and line.startswith("+"):
            section = 1
        elif section is not None and line and not line.startswith("#"):
            levels[-1][section].append(line)
    return levels


def grid_of(rows):
    return [list(row) for row in rows]


def text_of(grid):
    return ["".join(row) for row in grid]


def atoms_of(grid):
    return {(r, c): ch for r, row in enumerate(grid) for c, ch in enumerate(row) if ch not in "01"}


def molecule_cells(molecule):
    return [(r, c, ch) for r, row in enumerate(molecule) for c, ch in enumerate(row) if ch != "0"]


def slide(grid, r, c, d):
    """Plays one move on the grid in place; returns the cell where the atom stops."""
    dr, dc = DIRS[d]
    ch = grid[r][c]
    while grid[r + dr][c + dc] == "0":
        grid[r][c] = "0"
        r, c = r + dr, c + dc
        grid[r][c] = ch
    return r, c


def parse_move(text):
    row, rest = text[1:].split("c")
    return int(row) - 1, int(rest[:-1]) - 1, rest[-1]


def play(grid, moves):
    g = [row[:] for row in grid]
    for m in moves:
        r, c, d = parse_move(m)
        slide(g, r, c, d)
    return g


def atoms_left_in_place(grid, moves):
    """How many atoms stand at the start where the solution leaves an atom of their kind."""
    end = play(grid, moves)
    return sum(1 for (r, c), ch in atoms_of(grid).items() if end[r][c] == ch)


def quarter_rule_holds(grid, moves):
    return 4 * atoms_left_in_place(grid, moves) <= len(atoms_of(grid))


def mirror_symmetric(grid):
    """Whether the walls read the same mirrored left to right or top to bottom."""
    walls = [[ch == "1" for ch in row] for row in grid]
    return walls == [row[::-1] for row in walls] or walls == walls[::-1]


def connected_floor(grid):
    """Whether every cell that is not a wall can be reached from every other one by steps."""
    cells = [(r, c) for r, row in enumerate(grid) for c, ch in enumerate(row) if ch != "1"]
    if not cells:
        return False
    seen = {cells[0]}
    stack = [cells[0]]
    while stack:
        r, c = stack.pop()
        for dr, dc in DIRS.values():
            n = (r + dr, c + dc)
            if grid[n[0]][n[1]] != "1" and n not in seen:
                seen.add(n)
                stack.append(n)
    return len(seen) == len(cells)


def sealed(grid):
    rows, cols = len(grid), len(grid[0])
    return all(grid[0][c] == "1" and grid[rows - 1][c] == "1" for c in range(cols)) and \
        all(grid[r][0] == "1" and grid[r][cols - 1] == "1" for r in range(rows))


def read_design(path):
    """A level written by climb.py: its rating (the proven optimal count, or for a level rated by
    its lower bound that bound), the header's fields, board, molecule and solution."""
    lines = open(path).read().splitlines()
    words = lines[0].lstrip("# ").split()
    fields = dict(zip(words[0::2], words[1::2]))
    design = {"path": path, "moves": int(fields["moves"]), "nodes": int(fields["nodes"]), "kind": fields["style"],
              "bound": int(fields["bound"]) if "bound" in fields else None,
              "board": lines[1:lines.index("+")],
              "molecule": lines[lines.index("+") + 1:lines.index("=")],
              "solution": lines[lines.index("=") + 1].split()}
    design["rating"] = design["bound"] if design["bound"] is not None else design["moves"]
    return design


def level_text(board, molecule, header="*"):
    return header + "\r\n" + "".join(l + "\r\n" for l in board) + "+\r\n" + "".join(l + "\r\n" for l in molecule)


class SolveResult:
    def __init__(self, status, moves=None, nodes=0, bound=0, seconds=0.0):
        self.status = status  # "solved", "unsolvable", "gave up" or "error"
        self.moves = moves or []
        self.nodes = nodes
        self.bound = bound
        self.seconds = seconds

    @property
    def count(self):
        return len(self.moves) if self.status in ("solved", "found") else None


def solve(solver, board, molecule, nodes, timeout=3600, weight=None):
    """Runs velmor-solve on one level; board and molecule are lists of row strings. With a weight
    it runs weighted A*, whose solution ("found") need not be the shortest."""
    with tempfile.NamedTemporaryFile("w", suffix=".TXT", delete=False, newline="") as f:
        f.write(level_text(board, molecule))
        name = f.name
    try:
        extra = ["--weight", str(weight)] if weight else []
        out = subprocess.run([solver, name, "--threads", "1", "--nodes", str(nodes)] + extra, capture_output=True,
                             text=True, timeout=timeout).stdout
    except subprocess.TimeoutExpired:
        return SolveResult("error")
    finally:
        os.unlink(name)
    lines = out.splitlines()
    if not lines:
        return SolveResult("error")
    first = lines[0]
    words = first.replace(",", "").split()
    if "gave up" in first:
        return SolveResult("gave up", bound=int(words[9]), nodes=int(words[11]))
    if "found" in first:
        # "level 1: found N moves, not proven shortest (lower bound B), X nodes, S s"
        moves = lines[1].split() if len(lines) > 1 else []
        return SolveResult("found", moves, int(words[11]), int(words[10].rstrip(")")), float(words[13]))
    if "unsolvable" in first:
        return SolveResult("unsolvable", nodes=int(words[3]))
    if " moves," in first:
        moves = lines[1].split() if len(lines) > 1 else []
        return SolveResult("solved", moves, int(words[4]), len(moves), float(words[6]))
    return SolveResult("error")


def bounds(solver, levels):
    """The solver's lower bound at the start of each (board, molecule) in `levels`, in one run.
    Levels with the same walls and molecule are passed on one after the other, since the solver
    then rates them with the same tables."""
    if not levels:
        return []
    def walls(board):
        return ["".join("1" if ch == "1" else "0" for ch in row) for row in board]
    order = sorted(range(len(levels)), key=lambda i: (walls(levels[i][0]), levels[i][1]))
    with tempfile.NamedTemporaryFile("w", suffix=".TXT", delete=False, newline="") as f:
        f.write("".join(level_text(*levels[i]) for i in order))
        name = f.name
    try:
        out = subprocess.run([solver, name, "--bound"], capture_output=True, text=True, timeout=3600).stdout
    finally:
        os.unlink(name)
    found = {}
    for line in out.splitlines():
        words = line.replace(":", "").split()
        if len(words) >= 5 and words[2] == "lower":
            found[int(words[1])] = int(words[4])
    rated = [None] * len(levels)
    for position, i in enumerate(order):
        rated[i] = found.get(position + 1)
    return rated
