#!/usr/bin/env python3
"""Prints the Markdown table of the levels for docs/levels.md.

usage: levels_table.py DAZODAR.TXT solutions.txt
"""
import sys


def main():
    levels = []
    section = None
    for line in open(sys.argv[1], newline="").read().split("\r\n"):
        if line.startswith("*"):
            levels.append({"name": line[1:].strip().split(" ", 1)[1], "board": [], "molecule": []})
            section = "board"
        elif section == "board" and line.startswith("+"):
            section = "molecule"
        elif section and line:
            levels[-1][section].append(line)
    moves = {}
    for line in open(sys.argv[2]):
        if line.strip() and not line.startswith("#"):
            words = line.split()
            moves[int(words[0])] = int(words[1])
    print("| Level | Molecule | Board (rows x columns) | Atoms | Optimal moves |")
    print("|---|---|---|---|---|")
    for n, level in enumerate(levels, start=1):
        atoms = sum(1 for row in level["board"] for ch in row if ch not in "01")
        print(f"| {n} | {level['name'].title()} | {len(level['board'])} x {len(level['board'][0])} | {atoms} | {moves[n]} |")
    return 0


if __name__ == "__main__":
    sys.exit(main())
