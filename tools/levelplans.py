"""Floor plans of the shop levels, read by tools/levelgen.py (the legend is at the top of that file).

Rows run from the far end of the level (top, the truck's side) to the start (bottom, nearest the
camera); one character is one unit. Rows are padded to the widest one. Extras in plan cells:
    shop_rows   (first, last): the rows the shop floor covers (walls included)
    themes      the kinds on each shelf's two sides, shelf by shelf; stack_kinds: the floor stacks'
                kinds in plan order (rows top to bottom), repeated
    platforms   raised floors: cells (col0, row0, col1, row1, height), rails, shelves, stacks, bigs
                (stacks and bigs take the plan's stack_kinds and bigs where it gives them)
    ramps       cells (col0, col1, row_low, row_high, height): rises from row_low up to row_high
    truck_height, tally_offset  where the truck stands and where the tally shows goods beside it
"""

TUTORIAL = {
    "scene": "supermarket8 - tutorial",
    "pitch": 0.9,
    "shop_rows": (6, 15),
    "wall": "wall_mint",
    "stripes": [(4, 4), (11, 11)],
    # Short from the doors to the back, with the truck zone right of centre, so that the truck
    # parked beside it and the goods are in view from the start; most goods stand on the floor.
    "plan": """
,,,,,,,,,,,,,,,,
,,,,,,,,,,,,,,,,
,,,,,,,,,,TT,,,,
,,,,,,,,,,,,,,,,
,,,,,,,,,,,,,,,,
,,,,,,,,,,,,,,,,
#####........###
#.ttt...x.x..tt#
#....x..x..x...#
#..xx.x..x.xx..#
#.....x..x.....#
#.SSSS....SSSS.#
#.....x..x.....#
#.C............#
#..............#
####DDDDDDD#####
,,,,,,,,,,,,,,,,
,,,,,,,,,,,,,,,,
,,,,,@,,,,,,,,,,
,,,,,,,,,,,,,,,,
,,,,,,,,,,,,,,,,
""",
    "bounds_front": -8.0,
}

# Short and dense: the dear goods stand in floor stacks along the middle aisle from the doors to the
# truck, where a small crowd runs past them on every trip; the shelves beside it hold cheap goods. The
# stacks hold more than the target, so a first visit is won: nothing stands in the far corners.
SINGLE_ROOM = {
    "scene": "supermarket7 - single room",
    "pitch": 1.6,
    "shop_rows": (7, 21),
    "wall": "wall",
    "stripes": [(5, 5), (16, 16)],
    "themes": [["Apple", "SodaCan"], ["Orange", "SodaCan"], ["WaterBottle", "Apple"], ["SodaCan", "Orange"]],
    "stack_kinds": ["Watermelon", "CardboardBox", "Watermelon", "CardboardBox"],
    "plan": """
,,,,,,,,,,,,,,,,,,,,,,
,,,,,,,,,,,,,,,,,,,,,,
,,,,,,,,,,,,,,,,,,,,,,
,,,,,,,,,,TT,,,,,,,,,,
,,,,,,,,,,,,,,,,,,,,,,
,,,,,,,,,,,,,,,,,,,,,,
,,,,,,,,,,,,,,,,,,,,,,
#######........#######
#.......x....x.......#
#....................#
#.........xx.........#
#...SSSSS....SSSSS...#
#........x..x........#
#....................#
#...SSSSS....SSSSS...#
#.........xx.........#
#....................#
#..CC............CC..#
#....................#
#....................#
#....................#
######DDDDDDDDD#######
,,,,,,,,,,,,,,,,,,,,,,
,,,,,,,,,,,,,,,,,,,,,,
,,,,,,,,,,@,,,,,,,,,,,
,,,,,,,,,,,,,,,,,,,,,,
,,,,,,,,,,,,,,,,,,,,,,
""",
    "bounds_front": -9.0,
}

# A front room and a back room joined by a wide opening; floor stacks of dear goods line the way from
# the doors to the truck, and two televisions wait on that way just inside the back door, where a crowd
# on its way to the truck runs into them. The shelves along the sides hold a few cheap goods.
TWO_ROOMS = {
    "scene": "supermarket6 - 2 rooms",
    "bigs": ["Television"],
    "pitch": 2.2,
    "shop_rows": (7, 26),
    "wall": "wall_blue",
    "wall_by_row": {16: "wall_pink"},
    "stripes": [(6, 6), (19, 19)],
    "themes": [["Apple", "SodaCan"], ["Orange", "Apple"], ["SodaCan", "Orange"], ["Apple", "Orange"],
               ["Orange", "SodaCan"], ["Apple", "SodaCan"]],
    "stack_kinds": ["Watermelon", "CardboardBox", "CerealBox", "CardboardBox"],
    "plan": """
,,,,,,,,,,,,,,,,,,,,,,,,,,
,,,,,,,,,,,,,,,,,,,,,,,,,,
,,,,,,,,,,,,,,,,,,,,,,,,,,
,,,,,,,,,,,,TT,,,,,,,,,,,,
,,,,,,,,,,,,,,,,,,,,,,,,,,
,,,,,,,,,,,,,,,,,,,,,,,,,,
,,,,,,,,,,,,,,,,,,,,,,,,,,
#########........#########
#.........B....B.........#
#.......x.....x..........#
#..........xx............#
#.SSSSSS.........SSSSSSS.#
#.........x..x...........#
#.SSSSSS.........SSSSSSS.#
#..........xx............#
#........................#
#######..........#########
#........................#
#.SSSSS...x..x....SSSSS..#
#........................#
#..........xx............#
#........................#
#........................#
#...CC..............CC...#
#........................#
#........................#
#########DDDDDDDD#########
,,,,,,,,,,,,,,,,,,,,,,,,,,
,,,,,,,,,,,,,,,,,,,,,,,,,,
,,,,,,,,,,,,@,,,,,,,,,,,,,
,,,,,,,,,,,,,,,,,,,,,,,,,,
,,,,,,,,,,,,,,,,,,,,,,,,,,
""",
    "bounds_front": -9.0,
}

# The main hall with an upper floor across its far half (ramps up on both sides), a side room off
# the east wall, and jump pads that throw the crowd up onto a low stage of big goods; two televisions
# wait on the way just inside the back door. The way from the doors to the truck stays three or more
# wide everywhere, for a big crowd.
MULTILEVEL = {
    "scene": "supermarket4 - multilevel, with side room",
    "bigs": ["Television"],
    "pitch": 1.7,
    "wall_height": 4.0,
    "shop_rows": (7, 40),
    "wall": "wall_pink",
    "stripes": [(7, 7), (14, 14)],
    "plan": """
,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,
,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,
,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,
,,,,,,,,,,,TT,,,,,,,,,,,,,,,,,,,
,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,
,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,
,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,
########........################
#.........B....B.......#.......#
#......................#.SSSSS.#
#......................#.......#
#......................#.......#
#......................#.SSSSS.#
#......................#.......#
#......................#.......#
#......................#.tttt..#
#......................#.......#
#......................#.......#
#..............................#
#..............................#
#......................#.......#
#...SSS....xx....SSS...#.xx.xx.#
#......................#.......#
#......................#.......#
#...SSS..........SSS...#.......#
#.........JJJJ.........#.......#
#.........JJJJ.........#########
#......................#,,,,,,,,
#.tttt............tttt.#,,,,,,,,
#......................#,,,,,,,,
#......................#,,,,,,,,
#...CC....CC....CC.....#,,,,,,,,
#......................#,,,,,,,,
#......................#,,,,,,,,
#......................#,,,,,,,,
#......................#,,,,,,,,
#......................#,,,,,,,,
#......................#,,,,,,,,
#......................#,,,,,,,,
#......................#,,,,,,,,
#######DDDDDDDDD########,,,,,,,,
,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,
,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,
,,,,,,,,,,,@,,,,,,,,,,,,,,,,,,,,
,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,
,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,
""",
    # Upper floor over the far third of the hall, left and right of the central way to the truck,
    # with ramps coming down toward the start; a low stage behind the jump pads.
    "platforms": [
        {"name": "Upper Floor West", "cells": (1, 8, 7, 16, 2.4),
         "rails": [("east", 8, 16)], "shelves": [(2, 10, 5, False)], "stacks": [(6, 9), (6, 15)]},
        {"name": "Upper Floor East", "cells": (16, 8, 22, 16, 2.4),
         "rails": [("west", 8, 16)], "shelves": [(21, 10, 5, False)], "stacks": [(17, 9), (17, 15)]},
        {"name": "Stage", "cells": (10, 23, 13, 24, 0.8), "stacks": [(10, 23), (13, 23)], "bigs": [(12, 24, "Fridge")]},
    ],
    "ramps": [
        {"name": "Ramp West", "cells": (2, 4, 22, 17, 2.4)},
        {"name": "Ramp East", "cells": (19, 21, 22, 17, 2.4)},
    ],
    "bounds_front": -9.0,
}

# The truck waits up on a high platform behind the shop; a wide, gentle ramp climbs to it from the
# middle of the shop. The way from the doors to the ramp is twelve wide, between two long shelves
# whose faces towards it hold dear goods, with floor stacks along it; the side aisles hold cheaper
# shelves, and a television and a few stacks wait up on the platform beside the truck zone.
HIGH_PLATFORM = {
    "scene": "supermarket9 - car on high platform",
    "bigs": ["Television"],
    "pitch": 1.7,
    "shop_rows": (9, 33),
    "wall": "wall_mint",
    "stripes": [(7, 7), (18, 18)],
    "themes": [["Apple", "SodaCan"], ["Orange", "WaterBottle"], ["SodaCan", "Orange"], ["WaterBottle", "Apple"],
               ["MilkCarton", "CerealBox"], ["CerealBox", "MilkCarton"]],
    "stack_kinds": ["Watermelon", "CardboardBox", "CerealBox", "CardboardBox"],
    "plan": """
,,,,,,,,,,,,,,,,,,,,,,,,,,
,,,,,,,,,,,,,,,,,,,,,,,,,,
,,,,,,,,,,,,,,,,,,,,,,,,,,
,,,,,,,,,,,,,,,,,,,,,,,,,,
,,,,,,,,,,,,TT,,,,,,,,,,,,
,,,,,,,,,,,,,,,,,,,,,,,,,,
,,,,,,,,,,,,,,,,,,,,,,,,,,
,,,,,,,,,,,,,,,,,,,,,,,,,,
,,,,,,,,,,,,,,,,,,,,,,,,,,
#######............#######
#........................#
#.tttt..............tttt.#
#........................#
#........................#
#.SSSS..............SSSS.#
#........................#
#........................#
#.SSSS..............SSSS.#
#........................#
#........................#
#.......x........x.......#
#.....S....x..x....S.....#
#.....S............S.....#
#.....S.x........x.S.....#
#.....S............S.....#
#.....S....x..x....S.....#
#.....S............S.....#
#.....S.x........x.S.....#
#.tttt..............tttt.#
#........................#
#..CC................CC..#
#........................#
#........................#
#########DDDDDDDD#########
,,,,,,,,,,,,,,,,,,,,,,,,,,
,,,,,,,,,,,,,,,,,,,,,,,,,,
,,,,,,,,,,,,@,,,,,,,,,,,,,
,,,,,,,,,,,,,,,,,,,,,,,,,,
,,,,,,,,,,,,,,,,,,,,,,,,,,
""",
    # The platform covers the loading dock behind the back wall; the ramp climbs from the shop floor
    # through the wide opening in the back wall onto it, with rails along the dock's edge beside it.
    # The truck stands behind the zone, past the play area's far edge, on a deck of its own that
    # reaches back to where it waits before it first backs in; the far rail leaves it a gap. The
    # stacks beside the zone stand a cell clear of it: goods that start in it fly before play.
    "platforms": [
        {"name": "High Platform", "cells": (4, 0, 21, 8, 3.0),
         "rails": [("west", 0, 8), ("east", 0, 8), ("north", 4, 10), ("north", 15, 21), ("south", 4, 6),
                   ("south", 19, 21)],
         "stacks": [(18, 2), (18, 6), (6, 7)], "bigs": [(19, 4)]},
        {"name": "Truck Deck", "cells": (10, -12, 15, -1, 3.0)},
    ],
    "ramps": [{"name": "Ramp", "cells": (7, 18, 19, 9, 3.0)}],
    "truck_height": 3.0,
    "bounds_front": -9.0,
}

LEVELS = [TUTORIAL, SINGLE_ROOM, TWO_ROOMS, MULTILEVEL, HIGH_PLATFORM]
