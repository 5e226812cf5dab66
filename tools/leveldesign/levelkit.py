"""What the level-design scripts share: velmor-solve, which reads levels and judges every rule of
them, run with its JSON report; and the writing of level files and of the climbs' designs.

The scripts never read a level file, play a move or judge a rule themselves: they write the
levels they want judged into a file, run the solver on it, and read its JSON objects (one a line,
described in docs/levels.md). A board is a list of row strings: "1" wall, "0" floor, anything else
an atom. Rows and columns are counted from 0 here; the solver's moves count them from 1.
"""
import json
import math
import os
import subprocess
import tempfile

# The rounds of the level file, as the solver's curve rule counts them: the optimal counts rise
# within each.
ROUNDS = [(1, 25), (26, 44)]

# The rules of a finished set of levels that a climbed level must keep on its own (the solver
# judges them; their names are those of its JSON report).
LEVEL_RULES = ("board", "molecule", "atoms", "sealed", "cursor_cell", "not_complete", "solved", "quarter")


# The solver's letters for the four directions, as steps of (row, column).
STEPS = {"U": (-1, 0), "D": (1, 0), "L": (0, -1), "R": (0, 1)}


# The most levels one run of --slides is given.
SLIDES_PER_RUN = 200


class SolverError(Exception):
    pass


def level_text(levels):
    """The text of a level file holding `levels`, each a dict with "board" and "molecule" (lists
    of rows) and an optional "name" for its header line; lines end with CR LF as the game reads
    them."""
    lines = []
    for level in levels:
        lines.append("* " + level["name"] if level.get("name") else "*")
        lines += level["board"] + ["+"] + level["molecule"]
    return "".join(line + "\r\n" for line in lines)


def solutions_text(solutions):
    """The text of a solutions file: `solutions` maps a level's number to its moves."""
    return "".join(f"{n} {len(moves)} {' '.join(moves)}\n" for n, moves in sorted(solutions.items()))


class Solver:
    """velmor-solve, run on levels written to a scratch file; every run returns its JSON objects:
    one for each level, and with --check or --against one for the file."""

    def __init__(self, path, timeout=3600, plan_positions=None):
        self.path = path
        self.timeout = timeout
        # The solver's limit for counting a level's plans, when the default is not wanted: a
        # climb that counts only cheaply steers towards boards whose plans count quickly.
        self.plan_args = ["--plan-positions", str(plan_positions)] if plan_positions else []
        if not os.access(path, os.X_OK):
            raise SolverError(f"{path}: no such program")

    def run(self, levels, args, first=1, against=None):
        """Runs the solver with `args` on a file of `levels` whose first is level `first` of the
        game; `against` maps level numbers to stored moves. Returns (the levels' objects, the
        file's object or None)."""
        with tempfile.TemporaryDirectory(prefix="leveldesign-") as scratch:
            path = os.path.join(scratch, "LEVELS.TXT")
            with open(path, "w", newline="") as f:
                f.write(level_text(levels))
            extra = []
            if against is not None:
                stored = os.path.join(scratch, "solutions.txt")
                with open(stored, "w") as f:
                    f.write(solutions_text(against))
                extra = ["--against", stored]
            return self.run_file(path, args + extra, first)

    def run_file(self, path, args, first=1):
        command = [self.path, path, "--json", "--first", str(first)] + args
        try:
            done = subprocess.run(command, capture_output=True, text=True, timeout=self.timeout)
        except subprocess.TimeoutExpired as e:
            raise SolverError(f"{' '.join(command)}: no answer within {self.timeout} s") from e
        # Exit status 1 means a rule is broken, which the report says; anything else is an error.
        if done.returncode not in (0, 1):
            raise SolverError(f"{' '.join(command)}: {done.stderr.strip()}")
        objects = [json.loads(line) for line in done.stdout.splitlines() if line.strip()]
        levels = [o for o in objects if "level" in o]
        whole = next((o for o in objects if "file" in o), None)
        return levels, whole

    def read(self, path, first=1):
        """The levels of a level file as the solver reads them: number, name, board and molecule,
        with the lower bound and simple bound at the start."""
        return self.run_file(path, ["--bound"], first)[0]

    def bounds(self, levels, first):
        """The lower bound and simple bound at the start of each level, every one numbered `first`
        (so that it is judged as that level of the game); None where the solver cannot search it.
        The solver rates levels with the same walls and molecule one after the other with the same
        tables, so they are passed on in that order."""
        if not levels:
            return []

        def walls(level):
            return ["".join("1" if ch == "1" else "0" for ch in row) for row in level["board"]]

        order = sorted(range(len(levels)), key=lambda i: (walls(levels[i]), levels[i]["molecule"]))
        rated = self.run([levels[i] for i in order], ["--bound"], first)[0]
        found = [None] * len(levels)
        for position, i in enumerate(order):
            found[i] = (rated[position]["lower_bound"], rated[position]["simple_bound"])
        return found

    def judge(self, level, number, nodes, against=None):
        """One level searched and judged as level `number` of the game, with --check and the rules
        of a finished set of levels reported (not enforced): its JSON object."""
        stored = {number: against} if against is not None else None
        levels, _ = self.run([level], ["--check", "--threads", "1", "--nodes", str(nodes)] + self.plan_args, number,
                             stored)
        return levels[0]

    def slides(self, levels, first, runs=False):
        """What the solver's --slides says of each level, numbered from `first`: for each floor
        cell that no atom holds, where an atom standing there would stop in each direction it can
        move, the level's atoms standing still, as {cell: {step: stop}} (the game's own slide
        rule); with `runs`, also the runs between floor cells that the search's bound counts, as
        {to: {from: runs}} (None without). Cells are (row, column) from 0, as the scripts count."""
        objects = []
        # The game reads at most 255 levels from a file, so long lists go in several runs.
        for at in range(0, len(levels), SLIDES_PER_RUN):
            objects += self.run(levels[at:at + SLIDES_PER_RUN], ["--slides"] + (["--runs"] if runs else []), first)[0]
        found = []
        for o in objects:
            stops = {}
            for r, c, letter, stop_r, stop_c in o["slides"]:
                stops.setdefault((r - 1, c - 1), {})[STEPS[letter]] = (stop_r - 1, stop_c - 1)
            table = None
            if runs:
                cells = [(r - 1, c - 1) for r, c in o["floor"]]
                table = {to: {cells[j]: d for j, d in enumerate(row) if d is not None}
                         for to, row in zip(cells, o["runs"])}
            found.append((stops, table))
        return found

    def alike(self, levels, first, number):
        """The file's verdict on how alike its boards are, with level `number` searched only for
        a moment: (whether no two boards share more than three quarters of their interior, the
        two most alike levels and their share)."""
        _, whole = self.run(levels, ["--check", "--level", str(number), "--nodes", "1"], first)
        most = whole["most_alike"]
        return whole["rules"]["interior_share"], most


def kept_rules(report):
    """The rules of LEVEL_RULES that a judged level breaks."""
    return [rule for rule in LEVEL_RULES if report["rules"].get(rule) is False]


def measures(report):
    """What the climbs and the tables read of a judged level: its optimum (None unless proven),
    simple bound, detours, share of distinct moves, positions searched and its moves."""
    return {"optimum": report["optimum"], "simple_bound": report["simple_bound"], "detours": report["detours"],
            "distinct_share": report["distinct_share"], "positions": report["positions"],
            "lower_bound": report["lower_bound"], "moves": report["moves"],
            "placements": report["placements"], "plans": report.get("plans"),
            "plans_more_than_limit": report.get("plans_more_than_limit"),
            "solo_walk": report.get("solo_walk"), "alternation": report.get("alternation")}


def read_design(path):
    """A level written by climb.py: its number, kind of board, seed, board, molecule and the
    solver's measures of it."""
    with open(path) as f:
        design = json.load(f)
    design["path"] = path
    return design


def write_design(path, design):
    with open(path + ".tmp", "w") as f:
        json.dump({k: v for k, v in design.items() if k != "path"}, f, indent=1)
        f.write("\n")
    os.replace(path + ".tmp", path)


# What the last levels keep beyond their length and detours (the solver's figures of a level's
# solutions): few plans, no long walk of one atom, no long turn-taking of two, and more than one
# place to build the molecule in.
DESIGN_LIMITS = {"plans": 4, "solo_walk": 5, "alternation": 6, "placements": 2}


class Goal:
    """What is wanted of a level, and how far a judged level is from it: the moves it lacks or has
    too many, the detours it lacks (each counting `detour_weight`) and the distinct moves it
    lacks, added up. `moves` is the
    wanted optimum or a range "LOW-HIGH". With `design`, the figures of DESIGN_LIMITS count as
    well: each plan, walked move and turn beyond its limit one more, a plan count that is not
    known (more than the solver counts) as many as the limit allows, and one place for the
    molecule one more."""

    def __init__(self, moves, detours=0, distinct=0.7, design=False, detour_weight=1):
        low, _, high = str(moves).partition("-")
        self.low = int(low)
        self.high = int(high) if high else self.low
        self.detours = detours
        self.distinct = distinct
        self.design = design
        # How much each missing detour counts against a move too few or too many: above one, a
        # climb that lengthens a deep level gives up no detour for a move.
        self.detour_weight = detour_weight

    def distance(self, optimum, detours, distinct_share):
        d = max(0, self.low - optimum) + max(0, optimum - self.high)
        d += self.detour_weight * max(0, self.detours - detours)
        d += max(0, math.ceil(self.distinct * optimum - 1e-9) - round(distinct_share * optimum))
        return d

    def design_distance(self, measured):
        limits = DESIGN_LIMITS
        plans = measured.get("plans")
        if plans is None or measured.get("plans_more_than_limit"):
            d = 2 * limits["plans"]
        else:
            d = max(0, plans - limits["plans"])
        d += max(0, (measured.get("solo_walk") or 0) - limits["solo_walk"])
        d += max(0, (measured.get("alternation") or 0) - limits["alternation"])
        d += max(0, limits["placements"] - (measured.get("placements") or 0))
        return d

    def of(self, measured):
        """The distance of a judged level (the solver's report, or a design with its measures)."""
        d = self.distance(measured["optimum"], measured["detours"], measured["distinct_share"])
        return d + (self.design_distance(measured) if self.design else 0)
