#!/usr/bin/env python3
"""Gives a climbed level a second place for its molecule: for every place where the molecule's
atoms would stand on at most --walls interior wall cells, those walls are taken away and the
board is judged by velmor-solve as the level it is meant to be. Writes the boards that keep every
figure of the last levels (levelkit.DESIGN_LIMITS, at least --detours detours, an optimum in
--moves, at least 70 % distinct moves), the most detours first, as designs beside the one read:
DESIGN-openN.json.

A climb rates one place for the molecule as a single step from its goal, so it often ends on a
board that is right in everything else; taking away the one or two walls that close a second
place changes the board least.

usage: open_places.py --solver S --design DESIGN.json [--walls 2] [--moves 35-40] [--detours 8]
                      [--nodes N] [--plan-positions N] [--threads 2]
"""
import argparse
import os
import sys
from concurrent.futures import ThreadPoolExecutor

import levelkit as kit


def openings(board, molecule, most):
    """The sets of interior wall cells (row, column from 0) that close a place of the molecule,
    each of at most `most` cells; a place that needs an outer wall taken away is left out."""
    rows, cols = len(board), len(board[0])
    cells = [(r, c) for r, row in enumerate(molecule) for c, ch in enumerate(row) if ch != "0"]
    top, left = min(r for r, _ in cells), min(c for _, c in cells)
    bottom, right = max(r for r, _ in cells), max(c for _, c in cells)
    found = []
    for dr in range(1 - top, rows - 1 - bottom):
        for dc in range(1 - left, cols - 1 - right):
            walls = sorted((r + dr, c + dc) for r, c in cells if board[r + dr][c + dc] == "1")
            if 1 <= len(walls) <= most and walls not in found:
                found.append(walls)
    return found


def keeps_figures(m, low, high, detours):
    limits = kit.DESIGN_LIMITS
    return (m["optimum"] is not None and low <= m["optimum"] <= high and m["detours"] >= detours
            and m["distinct_share"] >= 0.7 and m["plans"] is not None and not m["plans_more_than_limit"]
            and m["plans"] <= limits["plans"] and m["solo_walk"] <= limits["solo_walk"]
            and m["alternation"] <= limits["alternation"] and m["placements"] >= limits["placements"])


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--solver", required=True)
    ap.add_argument("--design", required=True, help="a design written by climb.py")
    ap.add_argument("--walls", type=int, default=2, help="the most wall cells taken away for a place")
    ap.add_argument("--moves", default="35-40", help="the optimum wanted, LOW-HIGH")
    ap.add_argument("--detours", type=int, default=8)
    ap.add_argument("--nodes", type=int, default=20000000, help="the solver's limit of positions a board")
    ap.add_argument("--plan-positions", type=int, default=16000000)
    ap.add_argument("--threads", type=int, default=2, help="boards judged at once")
    args = ap.parse_args()
    low, _, high = args.moves.partition("-")
    low, high = int(low), int(high or low)
    design = kit.read_design(args.design)
    solver = kit.Solver(args.solver, plan_positions=args.plan_positions)

    def judge(walls):
        board = [list(row) for row in design["board"]]
        for r, c in walls:
            board[r][c] = "0"
        level = {"board": ["".join(row) for row in board], "molecule": design["molecule"], "name": design.get("name")}
        return walls, level, solver.judge(level, design["level"], args.nodes)

    kept = []
    with ThreadPoolExecutor(args.threads) as pool:
        for walls, level, report in pool.map(judge, openings(design["board"], design["molecule"], args.walls)):
            m = kit.measures(report)
            ok = not kit.kept_rules(report) and keeps_figures(m, low, high, args.detours)
            print(walls, "not proven" if m["optimum"] is None else
                  {k: m[k] for k in ("optimum", "detours", "plans", "solo_walk", "alternation", "placements")},
                  "kept" if ok else "", flush=True)
            if ok:
                kept.append((m, level))
    kept.sort(key=lambda k: -k[0]["detours"])
    stem = os.path.splitext(args.design)[0]
    for i, (m, level) in enumerate(kept):
        out = {k: v for k, v in design.items() if k != "path"}
        out.update(level)
        out.update(m)
        kit.write_design(f"{stem}-open{i}.json", out)
        print(f"{stem}-open{i}.json: {m['optimum']} moves, {m['detours']} detours")
    return 0 if kept else 1


if __name__ == "__main__":
    sys.exit(main())
