"""The plan of the level file: for each level its wanted optimal move count, board size, the kinds
of board to try, the solver's node limit while climbing, and how the level is rated.

The counts rise through each round: the first round (levels 1 to 25) from 3 to 30, the second
(26 to 44) from 20 to about 55, the last five at 45 or more. Levels that share a molecule picture
share the molecule, so the second round meets the first round's molecules again on larger, harder
boards. The kinds of board alternate so that neighbouring levels look different: rooms behind
dividing walls with doors, corridors, dead-end pockets, scattered islands, and a few mirrored
layouts.

Most levels are rated by their proven optimal count ("proof"). The longest ones cannot be proven
within the check's limits; they are rated by the solver's lower bound at their start ("bound"),
and keep the best solution that weighted A* finds.
"""

# level: (target moves, rows, columns, kinds of board, node limit per candidate, rating)
PLAN = {
    1: (3, 7, 7, ["mirrored", "islands"], 200000, "proof"),
    2: (4, 8, 8, ["rooms", "islands"], 200000, "proof"),
    3: (5, 8, 9, ["pockets", "mirrored"], 200000, "proof"),
    4: (6, 8, 9, ["corridors", "rooms"], 200000, "proof"),
    5: (7, 9, 9, ["islands", "mirrored"], 300000, "proof"),
    6: (8, 9, 10, ["rooms", "pockets"], 300000, "proof"),
    7: (9, 9, 11, ["mirrored", "islands"], 300000, "proof"),
    8: (10, 9, 10, ["corridors", "rooms"], 300000, "proof"),
    9: (11, 10, 10, ["pockets", "islands"], 500000, "proof"),
    10: (12, 9, 10, ["rooms", "corridors"], 500000, "proof"),
    11: (13, 10, 10, ["islands", "mirrored"], 500000, "proof"),
    12: (14, 10, 11, ["mirrored", "rooms"], 500000, "proof"),
    13: (15, 10, 11, ["corridors", "pockets"], 500000, "proof"),
    14: (16, 10, 11, ["rooms", "islands"], 800000, "proof"),
    15: (17, 10, 12, ["pockets", "corridors"], 800000, "proof"),
    16: (18, 12, 11, ["islands", "mirrored"], 800000, "proof"),
    17: (19, 11, 12, ["mirrored", "rooms"], 800000, "proof"),
    18: (20, 10, 10, ["corridors", "pockets"], 800000, "proof"),
    19: (21, 10, 12, ["rooms", "islands"], 1000000, "proof"),
    20: (22, 10, 10, ["pockets", "corridors"], 1000000, "proof"),
    21: (23, 10, 11, ["islands", "rooms"], 1000000, "proof"),
    22: (24, 10, 10, ["corridors", "mirrored"], 1000000, "proof"),
    23: (26, 12, 12, ["rooms", "islands"], 1500000, "proof"),
    24: (28, 11, 11, ["pockets", "corridors"], 1500000, "proof"),
    25: (30, 10, 11, ["corridors", "rooms"], 1500000, "proof"),
    26: (20, 11, 11, ["rooms", "pockets"], 1500000, "proof"),
    27: (22, 11, 12, ["mirrored", "corridors"], 1500000, "proof"),
    28: (24, 12, 12, ["islands", "rooms"], 1500000, "proof"),
    29: (26, 11, 12, ["corridors", "pockets"], 2000000, "proof"),
    30: (28, 12, 12, ["rooms", "mirrored"], 2000000, "proof"),
    31: (30, 12, 12, ["pockets", "islands"], 2000000, "proof"),
    32: (32, 12, 13, ["mirrored", "corridors"], 2000000, "proof"),
    33: (33, 12, 13, ["corridors", "rooms"], 2500000, "proof"),
    34: (34, 12, 13, ["islands", "pockets"], 2500000, "proof"),
    35: (38, 12, 12, ["rooms", "corridors"], 2500000, "proof"),
    36: (38, 13, 13, ["pockets", "rooms"], 3000000, "bound"),
    37: (37, 13, 13, ["corridors", "islands"], 3000000, "proof"),
    38: (40, 13, 14, ["rooms", "pockets"], 3000000, "bound"),
    39: (42, 13, 13, ["corridors", "islands"], 3000000, "bound"),
    40: (45, 14, 14, ["islands", "rooms"], 4000000, "bound"),
    41: (47, 14, 14, ["corridors", "pockets"], 4000000, "bound"),
    42: (49, 14, 14, ["rooms", "corridors"], 4000000, "bound"),
    43: (51, 14, 14, ["pockets", "islands"], 5000000, "bound"),
    44: (54, 14, 14, ["corridors", "rooms"], 5000000, "bound"),
}
