#!/usr/bin/env python3
"""Writes the infiles of the end-to-end benchmark cases (bench/cases/<case>/infile).

Same fixed-column layout as examples/make_infiles.py: integer lines in
columns 1-8, value lines of 11-column fields, series lines with an 11-column
time field, 70-character comment lines. Every real carries its decimal point.
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../tools"))
from infile_lines import C, I, S, V, write_infile  # noqa: E402

here = os.path.dirname(os.path.abspath(__file__))

def write(name, lines):
    write_infile(os.path.join(here, name), lines)

# 12-hour storm on a barred beach backed by a dune: 500 m at DX = 0.25 m
# (2001 nodes), profile evolution, overtopping, roller. The surge rises to
# +1.6 m at hour 7 and falls; waves build to 2.4 m rms and decay.
hours = range(1, 13)
surge = [0.4 + 1.2 * math.sin(math.pi * (h - 0.5) / 12.0) ** 2 for h in hours]
hrms = [1.2 + 1.2 * math.sin(math.pi * (h - 0.5) / 12.0) ** 2 for h in hours]
tp = [9.0 + 3.0 * math.sin(math.pi * (h - 0.5) / 12.0) for h in hours]
write("storm_dune", [
    I(2),
    C("Barred beach with a dune, 12-hour storm, DX 0.25 m, 2001 nodes"),
    C("Profile evolution, overtopping and roller; surge peaks at +1.6 m"),
    I(1),            # IPROFL
    I(0),            # ISEDAV
    I(0),            # IPRM
    I(1),            # IOVER
    I(0),            # IWTRAN
    I(0),            # IPND
    I(0),            # INFILT
    I(0),            # IWCI
    I(1),            # IRLR
    I(0),            # IWND
    I(0),            # IDEDY
    V(0.25),         # DX
    V(0.7),          # GAMMA
    V(0.3, 0.04, 2.65),           # D50 (mm), Wf, Sg
    V(0.005, 0.01, 0.4, 0.1),     # eB, EFB, SLP, SLPOT
    V(0.63, 0.002),               # TANPHI, BLP
    V(0.01),         # RWH
    I(1),            # IJOINT
    I(12),           # NWAVE
    I(12),           # NSURG
] + [S(3600.0 * h, tp[h - 1], hrms[h - 1], 0.0, surge[h - 1], 0.0) for h in hours] + [
    I(9),            # NBINP
    V(0.0, -8.0),
    V(200.0, -4.5, 0.002),
    V(280.0, -2.6, 0.002),   # bar crest
    V(320.0, -3.4, 0.002),   # trough
    V(400.0, 0.0, 0.002),
    V(440.0, 1.5, 0.002),    # berm
    V(465.0, 4.2, 0.002),    # dune crest
    V(480.0, 3.8, 0.002),
    V(500.0, 2.5, 0.002),
])

# Long laboratory basin on a fixed bottom: 90 m at DX = 0.01 m (9001 nodes),
# oblique waves with roller, 24 records of 10 minutes with a slowly turning
# wave angle and a small water level change.
recs = range(1, 25)
write("lab_oblique", [
    I(1),
    C("Fixed-bottom lab basin, 9001 nodes, oblique waves with roller"),
    I(0),            # IPROFL
    I(0),            # IPRM
    I(0),            # IOVER
    I(0),            # IWCI
    I(1),            # IRLR
    I(0),            # IWND
    I(0),            # IDEDY
    V(0.01),         # DX
    V(0.7),          # GAMMA
    I(1),            # IJOINT
    I(24),           # NWAVE
    I(24),           # NSURG
] + [S(600.0 * r, 2.0 + 0.02 * r, 0.12 + 0.004 * r, 0.0,
       0.02 * math.sin(math.pi * r / 12.0), 5.0 + 0.5 * r) for r in recs] + [
    I(6),            # NBINP
    V(0.0, -1.2),
    V(20.0, -1.0, 0.004),
    V(50.0, -0.45, 0.004),
    V(60.0, -0.55, 0.004),   # bar and trough
    V(84.0, 0.0, 0.004),
    V(90.0, 0.3, 0.004),
])
