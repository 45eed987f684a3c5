#!/usr/bin/env python3
"""Writes infiles of the golden-file tests in their fixed-column layout.

The examples beside this script are TOML case files (`vorlax infile` writes
their infiles; doc/case-toml.md); this script keeps the golden cases that
have no case file. The lines come from tools/infile_lines.py: case_head
writes the comment lines, option flags, DX, GAMMA and the sediment and
overtopping lines; the records and the bottom points follow here.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../tools"))
from infile_lines import I, S, V, case_head, sediment, write_infile  # noqa: E402

here = os.path.dirname(os.path.abspath(__file__))

# Cases kept with the golden-file tests (tests/golden/<case>/infile).
golden = os.path.join(here, "..", "tests", "golden")

def golden_case(name, lines):
    write_infile(os.path.join(golden, name), lines)

# A low dune overtopped by a storm surge: fixed bottom, wet and dry zone.
golden_case("dune_overtop", case_head(
    ["Low dune, crest +1.2 m, surge 0.8 m: overtopping on a fixed bottom"],
    dx=0.5, gamma=0.7, rwh=0.01, IOVER=1) + [
    I(1),            # IJOINT
    I(1),            # NWAVE
    I(1),            # NSURG
    S(3600.0, 8.0, 1.0, 0.0, 0.8, 0.0),
    I(5),            # NBINP
    V(0.0, -4.0),
    V(80.0, -1.0, 0.004),
    V(110.0, 0.5, 0.004),
    V(120.0, 1.2, 0.004),
    V(135.0, 0.0, 0.004),
])

# A barred beach with a dune under a two-hour storm: profile evolution,
# overtopping and roller.
golden_case("storm_profile", case_head(
    ["Barred beach with dune, two one-hour records, profile evolution"],
    dx=1.0, gamma=0.7, rwh=0.01, IPROFL=1, IOVER=1, IRLR=1,
    sand=sediment(0.3, 0.04, 2.65, 0.005, 0.01, 0.4, 0.63, 0.002, slpot=0.1)) + [
    I(1),            # IJOINT
    I(2),            # NWAVE
    I(2),            # NSURG
    S(3600.0, 8.0, 1.0, 0.0, 0.5, 0.0),
    S(7200.0, 8.0, 1.2, 0.0, 0.8, 0.0),
    I(6),            # NBINP
    V(0.0, -5.0),
    V(60.0, -2.5, 0.002),
    V(80.0, -1.8, 0.002),
    V(100.0, -2.2, 0.002),
    V(150.0, 1.0, 0.002),
    V(165.0, 3.0, 0.002),
])

# An angle outside +-80 degrees in the joint table stops the run.
golden_case("stops_on_angle", case_head(
    ["Wave angle 85 degrees: the run stops while reading"],
    dx=1.0, gamma=0.7) + [
    I(1),            # IJOINT
    I(1),            # NWAVE
    I(1),            # NSURG
    S(3600.0, 8.0, 1.0, 0.0, 0.0, 85.0),
    I(2),            # NBINP
    V(0.0, -4.0),
    V(100.0, 1.0, 0.002),
])
