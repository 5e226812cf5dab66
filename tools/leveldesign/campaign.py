#!/usr/bin/env python3
"""Runs climb.py for many levels, two at a time by default, following the plan in plan.py: each
round gives every chosen level that has no design reaching its goal yet one more climb, with the
next kind of board on its list and a new seed.

usage: campaign.py --solver PATH --levels FILE --out DIR [--only 35-44] [--jobs 2]
                   [--seconds 900] [--rounds 4] [--unlike FILE]
FILE gives each level's molecule (and, with --unlike, the boards a new one must not resemble).
"""
import argparse
import glob
import os
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

import levelkit as kit
from plan import PLAN

HERE = os.path.dirname(os.path.abspath(__file__))


def reached(out, level):
    """Whether a design of the level in `out` reaches the plan's goal."""
    plan = PLAN[level]
    goal = kit.Goal("%d-%d" % plan["moves"], plan["detours"], design=plan["design"])
    return any(goal.of(kit.read_design(path)) == 0
               for path in glob.glob(os.path.join(out, f"level{level:02d}-*.json")))


def levels_of(text):
    wanted = []
    for part in text.split(","):
        lo, _, hi = part.partition("-")
        wanted += list(range(int(lo), int(hi or lo) + 1))
    return wanted


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--solver", required=True)
    ap.add_argument("--levels", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--only", default="1-44", help="the levels to climb, e.g. 22,25,35-44")
    ap.add_argument("--jobs", type=int, default=2)
    ap.add_argument("--seconds", type=float, default=900, help="time for one climb")
    ap.add_argument("--rounds", type=int, default=4)
    ap.add_argument("--first-round", type=int, default=0)
    ap.add_argument("--unlike", help="a level file whose boards the new ones must not resemble")
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)

    def climb(job):
        level, kind, seed = job
        plan = PLAN[level]
        low, high = plan["moves"]
        command = [sys.executable, os.path.join(HERE, "climb.py"), "--solver", args.solver, "--levels", args.levels,
                   "--level", str(level), "--kind", kind, "--size", plan["size"], "--moves", f"{low}-{high}",
                   "--detours", str(plan["detours"]), "--nodes", str(plan["nodes"]), "--seconds", str(args.seconds),
                   "--seed", str(seed), "--out", args.out]
        if args.unlike:
            command += ["--unlike", args.unlike]
        if plan["design"]:
            command += ["--design"]
        with open(os.path.join(args.out, f"level{level:02d}.log"), "a") as log:
            subprocess.run(command, stdout=log, stderr=log)
        print(f"level {level} {kind} seed {seed}: {'goal reached' if reached(args.out, level) else 'not yet'}",
              flush=True)

    for round_number in range(args.first_round, args.first_round + args.rounds):
        jobs = [(level, PLAN[level]["kinds"][round_number % len(PLAN[level]["kinds"])], round_number + 1)
                for level in levels_of(args.only) if not reached(args.out, level)]
        if not jobs:
            break
        with ThreadPoolExecutor(args.jobs) as pool:
            list(pool.map(climb, jobs))
    return 0


if __name__ == "__main__":
    sys.exit(main())
