#!/usr/bin/env python3
"""The level-design pipeline on two small boards, as tools/leveldesign/README.md runs it on the
whole file: each level climbed to a wanted optimum, the level file assembled, every level proven
again with its solution stored, and the table of docs/levels.md printed from the solver's report;
and unwind.py's long levels, each proven by the solver in no more moves than it took the atoms back.

usage: pipeline_test.py VELMOR_SOLVE
"""
import json
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPTS = os.path.join(HERE, "..", "..", "tools", "leveldesign")
SOLVER = None

# Two small levels numbered 1 and 2 of the game (water and methane), whose boards the climbs
# make longer: both are solved in fewer moves than the climbs are asked for.
BASE = [
    ("WATER", ["1111111", "1000001", "1020001", "10L0301", "1000001", "1000001", "1111111"], ["2L3"]),
    ("METHANE", ["11111111", "10000001", "10050001", "102A0031", "10040001", "10000001", "10000001", "11111111"],
     ["050", "2A3", "040"]),
]
WANTED = {1: (4, 6, "islands", "7x7"), 2: (6, 8, "rooms", "8x8")}


def run(args, ok=(0,)):
    done = subprocess.run(args, capture_output=True, text=True, timeout=600)
    if done.returncode not in ok:
        raise AssertionError(f"{' '.join(args)} exited with {done.returncode}:\n{done.stdout}\n{done.stderr}")
    return done.stdout


def script(name, *args):
    return run([sys.executable, os.path.join(SCRIPTS, name)] + list(args))


def report(path, *args):
    objects = [json.loads(line) for line in run([SOLVER, path, "--json"] + list(args), ok=(0, 1)).splitlines()]
    return [o for o in objects if "level" in o], next((o for o in objects if "file" in o), None)


class Pipeline(unittest.TestCase):
    def test_two_levels_climbed_assembled_proven_and_tabled(self):
        with tempfile.TemporaryDirectory(prefix="pipeline-test-") as work:
            base = os.path.join(work, "BASE.TXT")
            with open(base, "w", newline="") as f:
                for name, board, molecule in BASE:
                    f.write("".join(line + "\r\n" for line in [f"* {name}"] + board + ["+"] + molecule))
            base_solutions = os.path.join(work, "base-solutions.txt")
            run([SOLVER, base, "--solutions", base_solutions])
            designs = os.path.join(work, "designs")
            for n, (low, high, kind, size) in WANTED.items():
                out = script("climb.py", "--solver", SOLVER, "--levels", base, "--level", str(n), "--kind", kind,
                             "--size", size, "--moves", f"{low}-{high}", "--nodes", "200000", "--seconds", "120",
                             "--seed", "3", "--reach", "3", "--unlike", base, "--out", designs)
                self.assertIn("reached the goal", out)

            new = os.path.join(work, "NEW.TXT")
            climbed = os.path.join(work, "climbed.txt")
            record = os.path.join(work, "chosen.txt")
            script("assemble.py", "--solver", SOLVER, "--levels", base, "--solutions", base_solutions, "--out", new,
                   "--climbed", climbed, "--record", record, designs)
            with open(new, newline="") as f:
                headers = [line for line in f.read().split("\r\n") if line.startswith("*")]
            self.assertEqual(headers, ["* 1.WATER", "* 2.METHANE"])

            # The proof that stores the solutions; a file of two levels breaks only the rule that
            # the game's file holds 44.
            solutions = os.path.join(work, "solutions.txt")
            levels, whole = report(new, "--check", "--against", climbed, "--solutions", solutions)
            self.assertEqual([p["rule"] for p in whole["problems"]], ["level_count"])
            for level in levels:
                low, high, _, _ = WANTED[level["level"]]
                self.assertTrue(level["ok"], level["problems"])
                self.assertEqual(level["status"], "solved")
                self.assertTrue(low <= level["optimum"] <= high, level["optimum"])
                self.assertNotEqual(level["board"], BASE[level["level"] - 1][1])
                self.assertGreaterEqual(level["distinct_share"], 0.7)

            final = os.path.join(work, "report.json")
            with open(final, "w") as f:
                f.write(run([SOLVER, new, "--all-rules", "--against", solutions, "--json"], ok=(0, 1)))
            table = script("levels_table.py", final, record)
            levels, _ = report(new, "--against", solutions)
            for level in levels:
                self.assertEqual(level["stored"]["moves"], level["moves"])
                row = f"| {level['level']} | {level['name']} | {level['rows']} x {level['columns']} | " \
                      f"{level['atoms']} | {WANTED[level['level']][2]} | {level['optimum']} | " \
                      f"{level['simple_bound']} | {level['detours']} |"
                self.assertIn(row, table)

    def test_unwound_levels_are_solved_within_the_moves_taken_back(self):
        with tempfile.TemporaryDirectory(prefix="pipeline-test-") as work:
            base = os.path.join(work, "BASE.TXT")
            name, board, molecule = BASE[1]
            with open(base, "w", newline="") as f:
                f.write("".join(line + "\r\n" for line in [f"* {name}"] + board + ["+"] + molecule))
            designs = os.path.join(work, "designs")
            out = script("unwind.py", "--solver", SOLVER, "--levels", base, "--level", "1", "--kind", "islands",
                         "--size", "9x9", "--moves", "6-12", "--nodes", "200000", "--seconds", "15", "--seed", "2",
                         "--out", designs)
            # Played forward, the backward moves solve the level, so no proven optimum exceeds them.
            proven = 0
            for line in out.splitlines():
                words = line.replace(",", "").split()
                if "solved" in words:
                    proven += "breaks" not in words
                    taken_back = int(words[words.index("back") + 2])
                    optimum = int(words[words.index("optimum") + 1])
                    self.assertLessEqual(optimum, taken_back, line)
                    self.assertGreaterEqual(taken_back, 6, line)
            self.assertGreater(proven, 0, out)
            written = sorted(os.listdir(designs))
            self.assertEqual(len(written), proven)
            with open(os.path.join(designs, written[0])) as f:
                design = json.load(f)
            self.assertEqual(design["molecule"], molecule)
            self.assertEqual(len(design["moves"]), design["optimum"])


class GoalTest(unittest.TestCase):
    """How far a judged level is from what is wanted, the detours weighed as asked."""

    def test_distance_counts_moves_detours_and_distinct_moves(self):
        sys.path.insert(0, SCRIPTS)
        import levelkit as kit

        cases = [
            # (moves wanted, detours wanted, weight, optimum, detours, distinct share, distance)
            ("35-37", 12, 1, 36, 12, 1.0, 0),
            ("35-37", 12, 1, 30, 10, 1.0, 5 + 2),
            ("35-37", 12, 3, 30, 10, 1.0, 5 + 6),
            ("35-37", 12, 3, 35, 6, 1.0, 18),    # a level lengthened at the cost of its detours
            ("35-37", 12, 3, 38, 13, 1.0, 1),
            ("30", 0, 3, 30, 0, 0.5, 6),         # 15 of 30 moves distinct: 21 wanted
        ]
        for moves, detours, weight, optimum, have, share, distance in cases:
            goal = kit.Goal(moves, detours, 0.7, detour_weight=weight)
            self.assertEqual(goal.distance(optimum, have, share), distance, (moves, detours, weight, optimum, have))


if __name__ == "__main__":
    SOLVER = os.path.abspath(sys.argv.pop(1))
    unittest.main()
