#!/usr/bin/env python3
"""Runs climb.py for many levels, two at a time by default, following the plan in plan.py: each
round gives every level that has no board at its wanted count yet one more climb, with the next
kind of board on its list and a new seed. Levels that the plan rates by their lower bound are
climbed by it.

usage: campaign.py --solver PATH --molecules data/molecules.txt --out DIR [--levels 1-44]
                   [--jobs 2] [--seconds 900] [--rounds 4]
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


def best_count(out, level):
    best = 0
    for path in glob.glob(os.path.join(out, f"level{level:02d}-*.txt")):
        best = max(best, kit.read_design(path)["rating"])
    return best


def levels_of(text):
    wanted = []
    for part in text.split(","):
        lo, _, hi = part.partition("-")
        wanted += list(range(int(lo), int(hi or lo) + 1))
    return wanted


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--solver", required=True)
    ap.add_argument("--molecules", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--levels", default="1-44")
    ap.add_argument("--jobs", type=int, default=2)
    ap.add_argument("--seconds", type=float, default=900, help="time for one climb")
    ap.add_argument("--rounds", type=int, default=4)
    ap.add_argument("--first-round", type=int, default=0)
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)

    def climb(job):
        level, style, seed = job
        target, rows, cols, _, nodes, rating = PLAN[level]
        log = open(os.path.join(args.out, f"level{level:02d}.log"), "a")
        subprocess.run([sys.executable, os.path.join(HERE, "climb.py"), "--solver", args.solver, "--molecules",
                        args.molecules, "--level", str(level), "--style", style, "--size", f"{rows}x{cols}",
                        "--target", str(target), "--max", str(target + (1 if target >= 10 else 0)), "--nodes", str(nodes), "--seconds",
                        str(args.seconds), "--seed", str(seed), "--rate", rating, "--out", args.out],
                       stdout=log, stderr=log)
        print(f"level {level} {style} seed {seed}: best so far {best_count(args.out, level)}", flush=True)

    for round_number in range(args.first_round, args.first_round + args.rounds):
        jobs = []
        for level in levels_of(args.levels):
            target, _, _, styles, _, _ = PLAN[level]
            if best_count(args.out, level) >= target:
                continue
            jobs.append((level, styles[round_number % len(styles)], round_number + 1))
        if not jobs:
            break
        with ThreadPoolExecutor(args.jobs) as pool:
            list(pool.map(climb, jobs))
    return 0


if __name__ == "__main__":
    sys.exit(main())
