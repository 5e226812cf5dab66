#!/usr/bin/env python3
"""Writes the level file from the designed levels, one "*" header per level, CR LF line ends.

usage: assemble_levels.py OUTPUT_FILE DESIGN_DIR...
Each DESIGN_DIR holds levelNN.txt files as written by design_levels.py. Where several folders
hold a design of the same level, the one nearest to the planned move count wins (a level that
needs over three million positions searched counts as two moves further off), the quicker to prove
on a tie.
"""
import os
import sys

from design_levels import SCHEDULE

NAMES = [
    "WATER", "METHANE", "METHANOL", "ETHENE", "PROPENE", "ETHANOL", "PROPANOL", "ETHANAL", "PROPANONE",
    "METHANOIC ACID", "ETHANOIC ACID", "TRANS-2-BUTENE", "CIS-2-BUTENE", "DIMETHYL ETHER", "BUTANOL",
    "METHYLPROPANOL", "PROPANETRIOL", "TETRAFLUOROETHANE", "ETHYL ETHANOATE", "AMMONIA", "ETHANEDIOIC ACID",
    "METHANAL", "METHYLPENTANE", "PROPANAL", "ETHYNE", "WATER", "METHANE", "METHANOL", "ETHYLENE", "PROPYLENE",
    "ETHANAL", "ETHANOL", "ACETIC ACID", "DIMETHYL ETHER", "FORMALDEHYDE", "ACETONE", "TRANS-2-BUTENE",
    "BUTANOL", "PROPANAL", "PYRAN", "CYCLOBUTANE", "ETHANE", "LACTIC ACID", "GLYCERIN",
]


def main():
    if len(sys.argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    output, design_dirs = sys.argv[1], sys.argv[2:]
    lines = ["Velmor levels: a board, a \"+\" line, then the molecule; \"0\" floor, \"1\" wall.",
             "Atom codes are listed in docs/atoms.md."]
    for n, name in enumerate(NAMES, start=1):
        candidates = []
        for folder in design_dirs:
            path = os.path.join(folder, f"level{n:02d}.txt")
            if os.path.exists(path):
                text = open(path).read().splitlines()
                words = text[0].split()
                moves, nodes = int(words[2]), int(words[4])
                # A level that takes the solver long to prove counts as two moves further off.
                candidates.append((abs(moves - SCHEDULE[n][0]) + (2 if nodes > 3000000 else 0), nodes, text[1:]))
        if not candidates:
            print(f"no design of level {n}", file=sys.stderr)
            return 1
        body = min(candidates, key=lambda c: (c[0], c[1]))[2]
        lines.append(f"* {n} {name}")
        lines += body
    with open(output, "w", newline="") as f:
        f.write("".join(l + "\r\n" for l in lines))
    return 0


if __name__ == "__main__":
    sys.exit(main())
