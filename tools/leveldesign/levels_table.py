#!/usr/bin/env python3
"""Prints the table of the levels and their difficulty curve for docs/levels.md, from the JSON
report of velmor-solve (one object a line) and the choice record that names each board's kind.

usage: levels_table.py REPORT.json [chosen.txt]
where REPORT.json is written by
    velmor-solve data/DAZODAR.TXT --all-rules --against data/solutions.txt --json > REPORT.json
Every number comes from the report: the optimum, the simple bound, the detours, the share of
distinct moves of the stored optimal solution, the plans among the optimal solutions, the
longest solo walk and alternation of the stored solution, and the places the molecule fits in;
then the curve of the optimum in each round, the detours of the last ten levels and the slopes of
their lines.
"""
import json
import sys

import levelkit as kit


def plan_text(lv):
    """The plans as the table gives them: the count, "more than N" beyond the solver's limit, or
    that the count gave up after its positions."""
    if lv["plans"] is None:
        return f"not counted ({lv['plan_positions'] - 1} positions)" if lv["plan_positions"] else "not counted"
    return f"more than {lv['plans']}" if lv["plans_more_than_limit"] else str(lv["plans"])


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    levels = []
    whole = None
    for line in open(sys.argv[1]):
        if line.strip():
            obj = json.loads(line)
            if "level" in obj:
                levels.append(obj)
            elif "file" in obj:
                whole = obj
    kinds = {}
    if len(sys.argv) > 2:
        for line in open(sys.argv[2]):
            words = line.split()
            if words and not line.startswith("#"):
                kinds[int(words[0])] = words[1]
    print("| Level | Name | Board | Atoms | Kind of board | Optimum | Simple bound | Detours | Distinct moves "
          "| Plans | Solo walk | Alternation | Placements |")
    print("|---|---|---|---|---|---|---|---|---|---|---|---|---|")
    rating = {}
    for lv in levels:
        n = lv["level"]
        stored = lv.get("stored") or {}
        share = stored.get("distinct_share", lv["distinct_share"])
        optimum = lv["optimum"] if lv["proven"] else f"not proven (at least {lv['lower_bound']})"
        detours = lv["detours"] if lv["detours"] is not None else f"at least {lv['detours_at_least']}"
        rating[n] = lv["optimum"] if lv["proven"] else lv["lower_bound"]
        plans = plan_text(lv)
        print(f"| {n} | {lv['name']} | {lv['rows']} x {lv['columns']} | {lv['atoms']} | {kinds.get(n, '')} | "
              f"{optimum} | {lv['simple_bound']} | {detours} | {round(100 * share)} % | {plans} | "
              f"{lv['solo_walk']} | {lv['alternation']} | {lv['placements']} |")
    print()
    print("```")
    for first, last in kit.ROUNDS:
        for n in range(first, last + 1):
            if n in rating:
                print(f"{n:3d} {rating[n]:3d} " + "#" * rating[n])
        print()
    print("```")
    # The detours of the last ten levels, and the slopes of the lines the solver draws through
    # them and through their optimum.
    last = kit.ROUNDS[-1][1]
    detours = {lv["level"]: lv["detours"] for lv in levels if last - 9 <= lv["level"] <= last}
    if detours and all(d is not None for d in detours.values()):
        print()
        print("```")
        for n in sorted(detours):
            print(f"{n:3d} {detours[n]:3d} " + "#" * detours[n])
        print("```")
    if whole is not None and whole.get("detour_curve"):
        curve = whole["detour_curve"]
        print()
        print(f"The least-squares line through the detours of levels {last - 9} to {last} has a slope of "
              f"{curve['detours_slope']:+.2f} detours a level, the one through their optimum "
              f"{curve['optimum_slope']:+.2f} moves a level.")
    if whole is not None:
        broken = [p["problem"] for p in whole["problems"]] + \
            [f"level {lv['level']}: {p['problem']}" for lv in levels for p in lv["problems"]]
        print()
        print(f"{whole['mirror_symmetric']} of {whole['levels']} boards are mirror-symmetric; the most alike "
              f"boards are levels {whole['most_alike']['levels'][0]} and {whole['most_alike']['levels'][1]}, "
              f"which share {round(100 * whole['most_alike']['share'])} % of their interior cells.")
        for p in broken:
            print(f"- {p}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
