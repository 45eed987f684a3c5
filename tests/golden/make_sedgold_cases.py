#!/usr/bin/env python3
"""Writes the infiles of the profile-evolution golden cases.

Each case is one combination of options on a short run (two records of a
quarter or half hour), so that the whole program runs in a fraction of a
second. The lines come from tools/infile_lines.py (case_head: comment lines,
option flags, DX, GAMMA, sediment, RWH and stone lines).
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../tools"))
from infile_lines import I, S, V, case_head, sediment, write_infile  # noqa: E402

here = os.path.dirname(os.path.abspath(__file__))

def case(name, lines):
    write_infile(os.path.join(here, name), lines)

# The sand of every case but the stone slope: D50 0.25 mm, Wf 0.033 m/s,
# Sg 2.65; eB 0.005, EFB 0.01, SLP 0.4 (and SLPOT with overtopping); TANPHI
# 0.63, BLP 0.002.
def sand(slpot=None):
    return sediment(0.25, 0.033, 2.65, 0.005, 0.01, 0.4, 0.63, 0.002, slpot=slpot)

# A sand beach eroded under a fixed storm tide: no overtopping, no roller.
case("beach_erosion", case_head(
    ["Beach erosion under a fixed water level of +0.6 m",
     "Profile evolution, no overtopping, no roller, two 30-minute records"],
    dx=0.5, gamma=0.7, sand=sand(), IPROFL=1) + [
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
case("dune_erosion", case_head(
    ["Dune crest +2.3 m under a 1.6 m surge: overtopping and dune erosion"],
    dx=0.5, gamma=0.7, sand=sand(0.2), rwh=0.01, IPROFL=1, IOVER=1) + [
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
case("hard_bottom", case_head(
    ["Sand 3 cm thick over a rock outcrop at the shoreline, ISEDAV=1"],
    dx=1.0, gamma=0.7, sand=sand(), IPROFL=1, ISEDAV=1) + [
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
case("oblique_longshore", case_head(
    ["Barred beach, waves at 15 and 25 degrees: longshore sand transport"],
    dx=1.0, gamma=0.6, sand=sand(), IPROFL=1, IRLR=1) + [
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
case("stone_damage", case_head(
    ["Stone armour 1:2 over an impermeable core, IPRM=1: damage S"],
    dx=0.05, gamma=0.8, stone=(0.4, 0.035), IPROFL=1, IPRM=1,
    sand=sediment(40.0, 0.6, 2.65, 0.005, 0.01, 0.4, 0.84, 0.002)) + [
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
