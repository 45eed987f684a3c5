#!/usr/bin/env python3
"""Writes the infiles of the end-to-end benchmark cases (bench/cases/<case>/infile).

The lines come from tools/infile_lines.py (case_head: comment lines, option
flags, DX, GAMMA, sediment and RWH lines).
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../tools"))
from infile_lines import I, S, V, case_head, sediment, write_infile  # noqa: E402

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
write("storm_dune", case_head(
    ["Barred beach with a dune, 12-hour storm, DX 0.25 m, 2001 nodes",
     "Profile evolution, overtopping and roller; surge peaks at +1.6 m"],
    dx=0.25, gamma=0.7, rwh=0.01, IPROFL=1, IOVER=1, IRLR=1,
    sand=sediment(0.3, 0.04, 2.65, 0.005, 0.01, 0.4, 0.63, 0.002, slpot=0.1)) + [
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
write("lab_oblique", case_head(
    ["Fixed-bottom lab basin, 9001 nodes, oblique waves with roller"],
    dx=0.01, gamma=0.7, IRLR=1) + [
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
