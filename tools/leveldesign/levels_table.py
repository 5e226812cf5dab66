#!/usr/bin/env python3
"""Prints the table of the levels and their difficulty curve for docs/levels.md.

usage: levels_table.py DAZODAR.TXT solutions.txt [chosen.txt]
The optimal counts come from the solutions file; a level stored with a proven lower bound
("LEVEL bound MOVES" lines) is rated by that bound and marked. The kind of board comes from
chosen.txt, which assemble.py writes.
"""
import sys

import levelkit as kit


def main():
    levels = kit.read_level_file(sys.argv[1])
    names = [line[1:].strip().split(" ", 1)[1] for line in open(sys.argv[1], newline="").read().split("\r\n")
             if line.startswith("*")]
    moves, bounds = {}, {}
    for line in open(sys.argv[2]):
        words = line.split()
        if len(words) == 3 and words[1] == "bound":
            bounds[int(words[0])] = int(words[2])
        elif words and not line.startswith("#"):
            moves[int(words[0])] = int(words[1])
    kinds = {}
    if len(sys.argv) > 3:
        for line in open(sys.argv[3]):
            if line.strip() and not line.startswith("#"):
                words = line.split()
                kinds[int(words[0])] = words[1]
    print("| Level | Molecule | Board (rows x columns) | Atoms | Kind of board | Optimal moves, or the proven lower bound |")
    print("|---|---|---|---|---|---|")
    rating = {}
    for n, (board, _) in enumerate(levels, start=1):
        atoms = sum(1 for row in board for ch in row if ch not in "01")
        if n in bounds:
            rating[n] = bounds[n]
            count = f"at least {bounds[n]} (best found {moves[n]})"
        else:
            rating[n] = moves[n]
            count = str(moves[n])
        print(f"| {n} | {names[n - 1].title()} | {len(board)} x {len(board[0])} | {atoms} | {kinds.get(n, '')} | {count} |")
    print()
    print("```")
    for first, last in kit.ROUNDS:
        for n in range(first, last + 1):
            print(f"{n:3d} {rating[n]:3d} " + "#" * rating[n])
        print()
    print("```")
    return 0


if __name__ == "__main__":
    sys.exit(main())
