"""The plan of the level file: for each level the optimal move counts wanted, the fewest detours,
the size of a board made afresh, the kinds of board to try in turn, and the solver's limit of
positions for a candidate's proof.

The counts rise through each round: the first round (levels 1 to 25) from 3 to 30, the second
(26 to 44) from about 20 to the high thirties. Levels that share a molecule picture share the
molecule, so the second round meets the first round's molecules again on larger, harder boards.
The first round's levels after level 20 need at least three detours (moves beyond what the atoms
would need if each could stop anywhere). The last ten levels need at least eight each within at
most forty moves, few plans, no long walks or turn-taking and two places for the molecule
(climb.py --design): they are hard because the way is hidden, not because it is long, so their
lengths stay level and their detours rise. Their proofs must stay within the limit, since the
whole file is proven in a few minutes. The kinds alternate so that
neighbouring levels look different: rooms behind dividing walls with doors, corridors, dead-end
pockets, open halls with few pillars, scattered islands and a few mirrored layouts.
"""


def level(moves, size, kinds, nodes=2000000, detours=0):
    low, high = moves if isinstance(moves, tuple) else (moves, moves)
    return {"moves": (low, high), "detours": detours, "size": size, "kinds": kinds, "nodes": nodes,
            "design": detours >= 8}


PLAN = {
    1: level(3, "7x7", ["mirrored", "islands"]),
    2: level(4, "8x8", ["rooms", "islands"]),
    3: level(5, "8x9", ["pockets", "mirrored"]),
    4: level(6, "8x9", ["corridors", "rooms"]),
    5: level(7, "9x9", ["islands", "mirrored"]),
    6: level(8, "9x10", ["rooms", "pockets"]),
    7: level(9, "9x11", ["mirrored", "islands"]),
    8: level(11, "9x10", ["corridors", "rooms"]),
    9: level(12, "10x10", ["pockets", "islands"]),
    10: level(13, "9x10", ["rooms", "corridors"]),
    11: level(14, "10x10", ["islands", "mirrored"]),
    12: level(15, "10x11", ["mirrored", "rooms"]),
    13: level(15, "10x11", ["corridors", "pockets"]),
    14: level(17, "10x11", ["rooms", "islands"]),
    15: level(17, "10x12", ["corridors", "pockets"]),
    16: level(20, "12x11", ["mirrored", "islands"]),
    17: level(20, "11x12", ["mirrored", "rooms"]),
    18: level(20, "10x10", ["corridors", "pockets"]),
    19: level(22, "10x12", ["islands", "rooms"]),
    20: level(23, "10x10", ["pockets", "corridors"]),
    21: level(23, "10x11", ["islands", "rooms"], 2000000, 3),
    22: level((24, 25), "10x10", ["corridors", "rooms"], 2000000, 3),
    23: level((24, 29), "12x12", ["islands", "rooms"], 4000000, 3),
    24: level(29, "11x11", ["pockets", "corridors"], 2000000, 3),
    25: level((30, 31), "10x11", ["rooms", "corridors"], 2000000, 3),
    26: level(21, "11x11", ["rooms", "pockets"]),
    27: level(22, "11x12", ["mirrored", "corridors"]),
    28: level(24, "12x12", ["islands", "rooms"]),
    29: level(26, "11x12", ["corridors", "pockets"]),
    30: level(28, "12x12", ["rooms", "mirrored"]),
    31: level(30, "12x12", ["pockets", "islands"]),
    32: level((31, 33), "12x13", ["mirrored", "corridors"], 4000000),
    33: level((32, 34), "12x13", ["corridors", "rooms"], 4000000),
    34: level((33, 35), "12x13", ["islands", "pockets"], 4000000),
    35: level((35, 37), "12x12", ["rooms", "pockets"], 4000000, 8),
    36: level((35, 37), "12x12", ["pockets", "rooms"], 4000000, 8),
    37: level((35, 37), "12x12", ["rooms", "pockets"], 4000000, 8),
    38: level((35, 37), "12x12", ["pockets", "rooms"], 4000000, 9),
    39: level((35, 37), "12x12", ["pockets", "rooms"], 4000000, 9),
    40: level((35, 37), "12x12", ["rooms", "pockets"], 4000000, 9),
    41: level((35, 37), "12x12", ["pockets", "rooms"], 4000000, 10),
    42: level((35, 38), "12x12", ["pockets", "rooms"], 4000000, 10),
    43: level((35, 38), "12x12", ["pockets", "rooms"], 4000000, 10),
    44: level((35, 40), "12x12", ["pockets", "rooms"], 4000000, 11),
}
