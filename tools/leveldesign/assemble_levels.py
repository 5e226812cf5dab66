#!/usr/bin/env python3
"""Writes the level file from the designed levels, one "*" header per level, CR LF line ends.

usage: assemble_levels.py DESIGN_DIR OUTPUT_FILE
DESIGN_DIR holds level01.txt to level44.txt as written by design_levels.py.
"""
import os
import sys

NAMES = [
    "WATER", "METHANE", "METHANOL", "ETHENE", "PROPENE", "ETHANOL", "PROPANOL", "ETHANAL", "PROPANONE",
    "METHANOIC ACID", "ETHANOIC ACID", "TRANS-2-BUTENE", "CIS-2-BUTENE", "DIMETHYL ETHER", "BUTANOL",
    "METHYLPROPANOL", "PROPANETRIOL", "TETRAFLUOROETHANE", "ETHYL ETHANOATE", "AMMONIA", "ETHANEDIOIC ACID",
    "METHANAL", "METHYLPENTANE", "PROPANAL", "ETHYNE", "WATER", "METHANE", "METHANOL", "ETHYLENE", "PROPYLENE",
    "ETHANAL", "ETHANOL", "ACETIC ACID", "DIMETHYL ETHER", "FORMALDEHYDE", "ACETONE", "TRANS-2-BUTENE",
    "BUTANOL", "PROPANAL", "PYRAN", "CYCLOBUTANE", "ETHANE", "LACTIC ACID", "GLYCERIN",
]


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    design_dir, output = sys.argv[1], sys.argv[2]
    lines = ["Velmor levels: a board, a \"+\" line, then the molecule; \"0\" floor, \"1\" wall.",
             "Atom codes are listed in docs/atoms.md."]
    for n, name in enumerate(NAMES, start=1):
        path = os.path.join(design_dir, f"level{n:02d}.txt")
        body = [l for l in open(path).read().splitlines() if l and not l.startswith("#")]
        lines.append(f"* {n} {name}")
        lines += body
    with open(output, "w", newline="") as f:
        f.write("".join(l + "\r\n" for l in lines))
    return 0


if __name__ == "__main__":
    sys.exit(main())
