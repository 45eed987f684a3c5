#!/usr/bin/env python3
"""Writes the infiles of the profile-evolution golden cases.

Each case is one combination of options on a short run (two records of a
quarter or half hour), so that the whole program runs in a fraction of a
second. Layout as in examples/make_infiles.py: integer lines in columns 1-8,
value lines of 11-column fields, series lines with an 11-column time field,
every real written with its decimal point.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../tools"))
from infile_lines import C, I, S, V, write_infile  # noqa: E402

here = os.path.dirname(os.path.abspath(__file__))

def case(name, lines):
    write_infile(os.path.join(here, name), lines)

SAND = [
    V(0.25, 0.033, 2.65),        # D50 (mm), Wf, Sg
]

# A sand beach eroded under a fixed storm tide: no overtopping, no roller.
case("beach_erosion", [
    I(2),
    C("Beach erosion under a fixed water level of +0.6 m"),
    C("Profile evolution, no overtopping, no roller, two 30-minute records"),
    I(1),            # IPROFL
    I(0),            # ISEDAV
    I(0),            # IPRM
    I(0),            # IOVER
    I(0),            # IWCI
    I(0),            # IRLR
    I(0),            # IWND
    I(0),            # IDEDY
    V(0.5),          # DX
    V(0.7),          # GAMMA
    *SAND,
    V(0.005, 0.01, 0.4),          # eB, EFB, SLP
    V(0.63, 0.002),               # TANPHI, BLP
    I(1),            # IJOINT
    I(2),            # NWAVE
    I(2),            # NSURG
    S(1800.0, 8.0, 1.0, 0.0, 0.6, 0.0),
    S(3600.0, 9.0, 1.3, 0.0, 0.6, 0.0),
    I(4),            # NBINP
    V(0.0, -4.0),
    V(100.0, 0.0, 0.002),
    V(125.0, 1.0, 0.002),
    V(150.0, 1.6, 0.002),
])

# A dune overtopped by a surge close to its crest: the dune face and crest
# erode while water and sand pass the crest.
case("dune_erosion", [
    I(1),
    C("Dune crest +2.3 m under a 1.6 m surge: overtopping and dune erosion"),
    I(1),            # IPROFL
    I(0),            # ISEDAV
    I(0),            # IPRM
    I(1),            # IOVER
    I(0),            # IWTRAN
    I(0),            # IPND
    I(0),            # INFILT
    I(0),            # IWCI
    I(0),            # IRLR
    I(0),            # IWND
    I(0),            # IDEDY
    V(0.5),          # DX
    V(0.7),          # GAMMA
    *SAND,
    V(0.005, 0.01, 0.4, 0.2),     # eB, EFB, SLP, SLPOT
    V(0.63, 0.002),               # TANPHI, BLP
    V(0.01),         # RWH
    I(1),            # IJOINT
    I(2),            # NWAVE
    I(2),            # NSURG
    S(900.0, 8.0, 1.0, 0.0, 1.5, 0.0),
    S(1800.0, 8.0, 1.0, 0.0, 1.6, 0.0),
    I(6),            # NBINP
    V(0.0, -4.0),
    V(80.0, -1.0, 0.002),
    V(110.0, 0.6, 0.002),
    V(122.0, 2.2, 0.002),
    V(128.0, 2.3, 0.002),
    V(145.0, 0.5, 0.002),
])

# A thin sand cover on a rock outcrop around the shoreline: the inner surf
# zone erodes down to the hard bottom and no further.
case("hard_bottom", [
    I(1),
    C("Sand 3 cm thick over a rock outcrop at the shoreline, ISEDAV=1"),
    I(1),            # IPROFL
    I(1),            # ISEDAV
    I(0),            # IPRM
    I(0),            # IOVER
    I(0),            # IWCI
    I(0),            # IRLR
    I(0),            # IWND
    I(0),            # IDEDY
    V(1.0),          # DX
    V(0.7),          # GAMMA
    *SAND,
    V(0.005, 0.01, 0.4),          # eB, EFB, SLP
    V(0.63, 0.002),               # TANPHI, BLP
    I(1),            # IJOINT
    I(2),            # NWAVE
    I(2),            # NSURG
    S(1800.0, 8.0, 1.2, 0.0, 0.5, 0.0),
    S(3600.0, 8.0, 1.2, 0.0, 0.5, 0.0),
    I(4),            # NBINP
    I(5),            # NPINP
    V(0.0, -4.0),
    V(60.0, -2.0, 0.002),
    V(100.0, 0.0, 0.002),
    V(130.0, 1.5, 0.002),
    V(60.0, -2.5),               # hard bottom; point 1 is the first bottom point
    V(95.0, -0.28),
    V(120.0, 0.97),
    V(130.0, 1.0),
])

# Oblique waves on a barred beach: longshore suspended load and bedload.
case("oblique_longshore", [
    I(1),
    C("Barred beach, waves at 15 and 25 degrees: longshore sand transport"),
    I(1),            # IPROFL
    I(0),            # ISEDAV
    I(0),            # IPRM
    I(0),            # IOVER
    I(0),            # IWCI
    I(1),            # IRLR
    I(0),            # IWND
    I(0),            # IDEDY
    V(1.0),          # DX
    V(0.6),          # GAMMA
    *SAND,
    V(0.005, 0.01, 0.4),          # eB, EFB, SLP
    V(0.63, 0.002),               # TANPHI, BLP
    I(1),            # IJOINT
    I(2),            # NWAVE
    I(2),            # NSURG
    S(1800.0, 7.0, 0.9, 0.0, 0.2, 15.0),
    S(3600.0, 7.0, 1.1, 0.0, 0.3, 25.0),
    I(6),            # NBINP
    V(0.0, -5.0),
    V(40.0, -3.0, 0.003),
    V(60.0, -1.8, 0.003),
    V(75.0, -2.4, 0.003),
    V(120.0, 0.0, 0.003),
    V(140.0, 1.5, 0.003),
])

# A stone slope over an impermeable core: the armour is displaced near the
# water line and the damage S is read from the eroded area.
case("stone_damage", [
    I(1),
    C("Stone armour 1:2 over an impermeable core, IPRM=1: damage S"),
    I(1),            # IPROFL
    I(0),            # ISEDAV
    I(1),            # IPRM
    I(0),            # IOVER
    I(0),            # IWCI
    I(0),            # IRLR
    I(0),            # IWND
    I(0),            # IDEDY
    V(0.05),         # DX
    V(0.8),          # GAMMA
    V(40.0, 0.6, 2.65),           # D50 (mm), Wf, Sg
    V(0.005, 0.01, 0.4),          # eB, EFB, SLP
    V(0.84, 0.002),               # TANPHI, BLP
    V(0.4, 0.035),   # NP, DN50
    I(1),            # IJOINT
    I(2),            # NWAVE
    I(2),            # NSURG
    S(600.0, 3.0, 0.25, 0.0, 0.0, 0.0),
    S(1200.0, 3.0, 0.30, 0.0, 0.0, 0.0),
    I(4),            # NBINP
    I(3),            # NPINP
    V(0.0, -1.0),
    V(6.0, -0.8, 0.02),
    V(8.0, 0.2, 0.05),
    V(9.0, 0.4, 0.05),
    V(6.0, -0.9),                # core; point 1 is the first bottom point
    V(9.0, 0.3),
])
